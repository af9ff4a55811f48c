/*
 * Paints the same captioned push button in each cell and reports a mouse release there through
 * TalkingClicked; paint and editorEvent share no state, only the cell rectangle the view passes
 * in.
 */
#include "buttondelegate3.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleOptionButton>

ButtonDelegate3::ButtonDelegate3(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void ButtonDelegate3::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(2, 2, -2, -2);
    button.text = tr("\u901a\u8bdd");  // "talk"
    button.state = QStyle::State_Enabled;
    // Without a widget in the option, the application's style draws the button instead.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

bool ButtonDelegate3::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    // The test takes the whole cell, so a release on the 2-pixel margin around the drawn button
    // counts too.
    if (event->type() == QEvent::MouseButtonRelease
        && option.rect.contains(static_cast<QMouseEvent *>(event)->pos())) {
        emit TalkingClicked(index.row());
        return true;
    }
    return false;
}
