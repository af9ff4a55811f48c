/*
 * Gives a cell a line edit for a serial number and tells listeners about the editing through
 * signals. setEditorData() notes the row that lineEditChanged() later reports with a full-length
 * text.
 */
#include "lineeditdelegate.h"

#include <QLineEdit>
#include <QRegExpValidator>

namespace {
constexpr int kSerialNumberLength = 12;
}

LineEditDelegate::LineEditDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *LineEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-Z]{0,12}")), editor));
    connect(editor, &QLineEdit::textChanged, this, &LineEditDelegate::lineEditChanged);
    return editor;
}

void LineEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Set before setText(), whose textChanged runs lineEditChanged() at once: a cell that already
    // holds 12 characters is reported with this row.
    currentRow = index.row();
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    emit const_cast<LineEditDelegate *>(this)->SnCurrentRow(index.row());
}

void LineEditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void LineEditDelegate::lineEditChanged(QString sn)
{
    // Shorter texts are not reported, so clearing a cell sends nothing.
    if (sn.length() == kSerialNumberLength)
        emit SnTextChange(currentRow, sn);
}
