#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QHideEvent;
class QKeyEvent;
class QMovie;

namespace Ui {
class WaitingWnd;
}

// The busy window: a half-transparent, application-modal overlay of the main
// window's size playing the waiting animation while a device request runs.
// Dragging it moves the main window along (through mouseClickChanged).
// A wait that may be stopped (an export's first reads) says under the
// animation what it waits for and offers Cancel (Esc too); both go when the
// window hides.
class WaitingWnd : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingWnd(QWidget *parent = nullptr);
    ~WaitingWnd() override;

    // What the window waits for, under the animation, and whether Cancel is
    // offered; empty text and false: neither. taskText() gives the words as
    // set.
    void setTask(const QString &text, bool cancellable);
    QString taskText() const;

signals:
    void mouseClickChanged(QPoint pos);
    // The user pressed Cancel (or Esc) while it was offered.
    void cancelClicked();

protected:
    // Only the program hides it, once the request has ended: a close from the
    // window system (Alt+F4, a window manager's close) leaves it up.
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::WaitingWnd *ui;
    QMovie *movie;
    // The task's words as given; the label shows them wrapped whole.
    QString task;
};
