/*
 * Gives a cell a combo box as its editor: the view has it created and placed, fills it from the
 * model's edit text, and on commit writes the chosen text back.
 */
#include "cbxdelegate.h"

#include <QComboBox>

CBXDelegate::CBXDelegate(const QStringList &items, QObject *parent)
    : QStyledItemDelegate(parent)
    , items(items)
{
}

QWidget *CBXDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QComboBox(parent);
    editor->addItems(items);
    return editor;
}

void CBXDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *combo = static_cast<QComboBox *>(editor);
    // findText returns -1 for a text not in the list, which leaves the combo with nothing
    // selected.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
}

void CBXDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The model receives the text, not its position in the list.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

void CBXDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                       const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
