/*
 * An item delegate for address cells that announces the row whenever its editor is filled, and
 * stores the text in the model itself rather than leaving that to the base class.
 */
#pragma once

#include <QStyledItemDelegate>

// Edits a four-byte address in dotted form, as people write it
// (dialogs/addressvalidator.h).
class LineEditDelegateForIP : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LineEditDelegateForIP(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    // Carries the row alone, not the column or the text.
    void SolelyModifyIp(int index);
};
