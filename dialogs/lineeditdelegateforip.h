#pragma once

#include <QStyledItemDelegate>

// Edits an IPv4 address in dotted form.
class LineEditDelegateForIP : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LineEditDelegateForIP(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void SolelyModifyIp(int index);
};
