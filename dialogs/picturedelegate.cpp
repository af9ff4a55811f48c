#include "picturedelegate.h"

#include <QPainter>

PictureDelegate::PictureDelegate(const QString &iconPath, QObject *parent)
    : QItemDelegate(parent)
    , iconPath(iconPath)
    , icon(iconPath)
{
}

void PictureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QRect &cell = option.rect;
    const QPixmap scaled = icon.scaled(kIconWidth, kIconHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int x = cell.left() + (cell.right() - cell.left() + 1) / 2 - kIconWidth / 2;
    const int y = cell.top() + (cell.bottom() - cell.top() + 1) / 2 - kIconHeight / 2;
    painter->drawPixmap(x, y, scaled);
}

bool PictureDelegate::editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &)
{
    return false;
}
