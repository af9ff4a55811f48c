#pragma once

#include <QPoint>
#include <QWidget>

class QCloseEvent;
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
    // Only the program hides it, once the request has ended: a close from the
    // window system (Alt+F4, a window manager's close) leaves it up.
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::WaitingWnd *ui;
    QMovie *movie;
};
