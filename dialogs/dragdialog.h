#pragma once

#include <QDialog>
#include <QPoint>

// A frameless tool dialog that follows a left-button drag started anywhere on it.
class DragDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DragDialog(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint dragOffset;  // pointer on the screen minus the dialog's position
    bool dragging = false;
};
