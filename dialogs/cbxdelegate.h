/*
 * Declares a delegate whose overrides work on one editor: createEditor makes the combo box that
 * the other three are then handed.
 */
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Edits a cell by choosing one of a fixed list of texts.
class CBXDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CBXDelegate(const QStringList &items, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Relies on the editor being the QComboBox from createEditor, as setEditorData does.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    // Set once by the constructor; its order is the order in the drop-down.
    QStringList items;
};
