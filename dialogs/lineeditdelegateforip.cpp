#include "lineeditdelegateforip.h"

#include <QLineEdit>
#include <QRegExpValidator>

LineEditDelegateForIP::LineEditDelegateForIP(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *LineEditDelegateForIP::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    editor->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("(\\d{1,3}\\.){3}\\d{1,3}")), editor));
    return editor;
}

void LineEditDelegateForIP::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    emit const_cast<LineEditDelegateForIP *>(this)->SolelyModifyIp(index.row());
}

void LineEditDelegateForIP::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
