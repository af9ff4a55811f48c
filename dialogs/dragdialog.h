#pragma once

#include <QDialog>

// A frameless tool dialog that follows a left-button drag started anywhere on it.
class DragDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DragDialog(QWidget *parent = nullptr);
};
