#pragma once

#include <QLineEdit>

// A line edit that selects its whole text when it gets the focus or is
// clicked, so that a value is retyped rather than edited.
class MyLineedit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MyLineedit(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
