#pragma once

#include <QItemDelegate>
#include <QPixmap>

// Draws one icon, 23 x 30, centred in each cell it serves, and nothing else.
// Clicks pass on to the view, whose owner decides what a click on the icon does.
class PictureDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit PictureDelegate(const QString &iconPath, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    static constexpr int kIconWidth = 23;
    static constexpr int kIconHeight = 30;

private:
    QString iconPath;
    QPixmap icon;
};
