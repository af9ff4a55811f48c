#pragma once

#include <QStyledItemDelegate>

// One "talk" push button per cell; a click on it reports the row.
class ButtonDelegate3 : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ButtonDelegate3(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void TalkingClicked(int row);
};
