#pragma once

#include <QStyledItemDelegate>

// Makes the cells it serves uneditable: no editor, and a view that takes no focus.
class EmptyDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit EmptyDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
