#include "dialogrun.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <utility>

namespace {

bool ending = false;
// The dialogs waiting in exec(), and what runs once none does.
int waitCount = 0;
struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};
QVector<Waiter> whenNone;
// Told as the first wait begins and as the last one ends.
QVector<Waiter> watchers;

void tellWatchers()
{
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(), [](const Waiter &w) { return w.context.isNull(); }),
                   watchers.end());
    const QVector<Waiter> now = watchers;
    for (const Waiter &w : now) {
        if (w.context)
            w.then();
    }
}

// Runs w soon, unless a dialog has begun to wait meanwhile: then once that
// wait has ended.
void runSoon(Waiter w)
{
    QObject *context = w.context.data();
    if (!context)
        return;
    QTimer::singleShot(0, context, [w]() mutable {
        if (waitCount > 0) {
            whenNone.append(std::move(w));
            return;
        }
        w.then();
    });
}

void runWhenNone()
{
    for (Waiter &w : std::exchange(whenNone, QVector<Waiter>()))
        runSoon(std::move(w));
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
    // Counted from before the show: showing may already deliver events.
    if (++waitCount == 1)
        tellWatchers();
    dialog->show();
    if (dialog->isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (--waitCount == 0) {
        tellWatchers();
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

bool waiting()
{
    return waitCount > 0;
}

void watchWaits(QObject *context, std::function<void()> changed)
{
    watchers.append({context, std::move(changed)});
}

void whenNoneWaits(QObject *context, std::function<void()> then)
{
    whenNone.append({context, std::move(then)});
    if (waitCount == 0)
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
