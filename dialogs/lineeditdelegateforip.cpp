/*
 * Edits an address cell in a line edit checked by an AddressValidator. setEditorData() fills the
 * editor and announces the row; setModelData() writes back only what DottedAddress can put into
 * its canonical form.
 */
#include "lineeditdelegateforip.h"

#include "dialogs/addressvalidator.h"
#include "link/dottedaddress.h"

#include <QLineEdit>

LineEditDelegateForIP::LineEditDelegateForIP(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *LineEditDelegateForIP::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &) const
{
    auto *editor = new QLineEdit(parent);
    // The editor owns its validator, so both go together.
    editor->setValidator(new AddressValidator(editor));
    return editor;
}

void LineEditDelegateForIP::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    // Sent after the text is in place. The view also calls this method when the data of a cell
    // with an open editor changes, so one edit can announce its row more than once.
    emit const_cast<LineEditDelegateForIP *>(this)->SolelyModifyIp(index.row());
}

void LineEditDelegateForIP::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The cell keeps an address in its own form ("192.168.001.010" is
    // 192.168.1.10); a text that is no address leaves the cell as it was.
    const QString address = DottedAddress::canonical(static_cast<QLineEdit *>(editor)->text());
    if (!address.isEmpty())
        model->setData(index, address, Qt::EditRole);
}

void LineEditDelegateForIP::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}
