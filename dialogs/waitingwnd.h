#pragma once

#include <QPoint>
#include <QWidget>

class QMovie;

namespace Ui {
class WaitingWnd;
}

// The busy window: a half-transparent, application-modal overlay of the main
// window's size playing the waiting animation while a device request runs.
// Dragging it moves the main window along (through mouseClickChanged).
class WaitingWnd : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingWnd(QWidget *parent = nullptr);
    ~WaitingWnd() override;

signals:
    void mouseClickChanged(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool dragging = false;
    QPoint dragOffset;  // pointer on the screen minus the window's position
    Ui::WaitingWnd *ui;
    QMovie *movie;
};
