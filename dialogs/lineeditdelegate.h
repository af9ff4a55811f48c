/*
 * An item delegate that reports through signals which row is being edited and each full-length
 * text in its editor, without waiting for the editor to close.
 */
#pragma once

#include <QStyledItemDelegate>

// Edits a 12-character serial number; reports it once all 12 are typed.
class LineEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit LineEditDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void SnTextChange(int index, QString snText);
    void SnCurrentRow(int row);

private slots:
    void lineEditChanged(QString sn);

private:
    // Mutable because the const setEditorData() writes it; -1 until an editor is first filled.
    mutable int currentRow = -1;
};
