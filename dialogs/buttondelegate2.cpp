/*
 * Draws a push button straight into each cell, with no widget behind it, and turns a mouse release
 * inside the cell into LogClicked with that row.
 */
#include "buttondelegate2.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionButton>

ButtonDelegate2::ButtonDelegate2(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ButtonDelegate2::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionButton button;
    // The button sits 2 pixels inside the cell on each side: a 100 by 30 cell gets a 96 by 26
    // button.
    button.rect = option.rect.adjusted(2, 2, -2, -2);
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool ButtonDelegate2::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // The event type is tested first because the cast to QMouseEvent holds only for mouse events.
    if (event->type() == QEvent::MouseButtonRelease
        && option.rect.contains(static_cast<QMouseEvent *>(event)->pos())) {
        emit LogClicked(index.row());
        return true;
    }
    return false;
}
