/*
 * Refuses an editor for each cell and takes focus from the widget passed as parent.
 */
#include "emptydelegate.h"

EmptyDelegate::EmptyDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *EmptyDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    // parent is the view's viewport.
    if (parent)
        parent->setFocusPolicy(Qt::NoFocus);
    // A null editor tells the view there is nothing to open.
    return nullptr;
}
