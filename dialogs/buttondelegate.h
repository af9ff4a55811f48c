#pragma once

#include <QMap>
#include <QModelIndex>
#include <QStyledItemDelegate>

#include <memory>

class QStyleOptionButton;

// Two buttons per cell: a start/stop toggle and a "Y" button. Releasing the
// mouse on the toggle flips its text and reports the new one.
class ButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ButtonDelegate(QObject *parent = nullptr);
    ~ButtonDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    void startBurnClicked(int row, int column, QString btnText);

private:
    struct CellButtons;
    CellButtons &buttonsOf(const QModelIndex &index) const;

    mutable QMap<QModelIndex, std::shared_ptr<CellButtons>> buttons;
};
