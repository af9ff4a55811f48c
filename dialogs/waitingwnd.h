#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QHideEvent;
class QKeyEvent;
class QMouseEvent;
class QMovie;

namespace Ui {
class WaitingWnd;
}

// The busy window: a half-transparent, application-modal overlay of the main
// window's size playing the waiting animation while a device request runs.
// Dragging it moves the main window along (through mouseClickChanged).
// A wait that may be stopped (an export's first reads) says under the
// animation what it waits for and offers Cancel (Esc too); both go when the
// window hides. It covers the main window's title bar, whose close button
// shows through it: a click there, and a close from the window system
// (Alt+F4 on it), are the main window's.
class WaitingWnd : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingWnd(QWidget *parent = nullptr);
    ~WaitingWnd() override;

    // What the window waits for, under the animation, and whether its
    // button is offered: Cancel, or button's text where given ("Stop");
    // empty text and false: neither. taskText() gives the words as set.
    void setTask(const QString &text, bool cancellable, const QString &button = QString());
    QString taskText() const;
    // Where the main window's close button lies under it, in its own
    // coordinates.
    void setCloseArea(const QRect &area) { closeArea = area; }

signals:
    void mouseClickChanged(QPoint pos);
    // The user pressed Cancel (or Esc) while it was offered.
    void cancelClicked();
    // A click on the main window's close button, which shows through it.
    void closeButtonClicked();
    // The window system closed it (Alt+F4 while it has the keyboard): the
    // main window's close.
    void closeRequested();

protected:
    // Only the program hides it, once the request has ended: a close from the
    // window system (Alt+F4, a window manager's close) leaves it up and is
    // told as closeRequested.
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Ui::WaitingWnd *ui;
    QMovie *movie;
    QRect closeArea;
    // The left button went down on the close button's place.
    bool closePressed = false;
    // The task's words as given; the label shows them wrapped whole.
    QString task;
};
