#pragma once

#include <QStyledItemDelegate>

// One push button per cell; a click on it asks for that row's log.
class ButtonDelegate2 : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ButtonDelegate2(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void LogClicked(int row);
};
