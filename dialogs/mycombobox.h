#pragma once

#include <QComboBox>

// A combo box that ignores the mouse wheel: turning the wheel over a form must
// neither change a setting by accident nor scroll the page behind it.
class MyCombobox : public QComboBox
{
    Q_OBJECT

public:
    explicit MyCombobox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
