#include "dialogrun.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <utility>

namespace {

bool ending = false;
// The dialogs waiting in exec(), and what runs once none does.
int waiting = 0;
struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};
QVector<Waiter> whenNone;

void runWhenNone()
{
    for (Waiter &w : std::exchange(whenNone, QVector<Waiter>())) {
        if (w.context)
            QTimer::singleShot(0, w.context.data(), std::move(w.then));
    }
}

// Ends the wait when the dialog is hidden by the program, answered or not
// (a window manager's minimising hides it only spontaneously).
class HideWatch : public QObject
{
public:
    explicit HideWatch(QEventLoop *loop) : loop(loop) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *loop;
};

} // namespace

namespace DialogRun {

int exec(QDialog *dialog)
{
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    if (ending) {
        if (deleteOnClose)
            delete dialog;
        return QDialog::Rejected;
    }
    // Kept until the wait is over, whatever closes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setResult(QDialog::Rejected);
    QPointer<QDialog> guard(dialog);
    QEventLoop loop;
    HideWatch watch(&loop);
    dialog->installEventFilter(&watch);
    dialog->show();
    if (dialog->isVisible()) {
        ++waiting;
        loop.exec(QEventLoop::DialogExec);
        if (--waiting == 0)
            runWhenNone();
    }
    if (!guard)
        return QDialog::Rejected;
    dialog->removeEventFilter(&watch);
    // The loop also ends when the application quits: nothing stays up then.
    if (dialog->isVisible())
        dialog->hide();
    const int result = dialog->result();
    if (deleteOnClose)
        delete dialog;
    return result;
}

void whenNoneWaits(QObject *context, std::function<void()> then)
{
    whenNone.append({context, std::move(then)});
    if (waiting == 0)
        runWhenNone();
}

void endProgram()
{
    ending = true;
}

void startProgram()
{
    ending = false;
}

bool programEnding()
{
    return ending;
}

} // namespace DialogRun
