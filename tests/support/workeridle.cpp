#include "workeridle.h"

#include "worker/dvpthread.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <memory>

namespace TestSupport {

namespace {

// Shared by the waiting thread and the worker's. The worker may still hold
// it after a wait gave up, so the waiter's side goes through `waiter`,
// cleared under the lock before the waiter goes.
struct IdleQuestion {
    dvpThread *worker = nullptr;
    QMutex lock;
    QObject *waiter = nullptr;
    bool *idle = nullptr;
    QEventLoop *loop = nullptr;
};

// Posts the question to the worker, behind everything already queued to it.
// Run there, it answers only "idle"; while busy it stays silent, and the
// worker's next end-of-request report asks again.
void ask(const std::shared_ptr<IdleQuestion> &question)
{
    QMetaObject::invokeMethod(
        question->worker,
        [question] {
            if (question->worker->isBusy())
                return;
            QMutexLocker locked(&question->lock);
            if (!question->waiter)
                return;
            QMetaObject::invokeMethod(
                question->waiter,
                [question] {
                    *question->idle = true;
                    question->loop->quit();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace

bool waitWorkerIdle(dvpThread *worker, QThread *thread, int timeoutMs)
{
    if (!worker || !thread || !thread->isRunning())
        return true;

    bool idle = false;
    QEventLoop loop;
    // Lives on this thread: the answer is a call queued to it, and calls
    // still queued to it are dropped when it goes.
    QObject waiter;
    auto question = std::make_shared<IdleQuestion>();
    question->worker = worker;
    question->waiter = &waiter;
    question->idle = &idle;
    question->loop = &loop;

    // Direct: run on the worker's thread as it reports, so the question
    // queues behind whatever the worker does next.
    const QMetaObject::Connection onDone = QObject::connect(
        worker, &dvpThread::requestDone, worker, [question] { ask(question); }, Qt::DirectConnection);
    const QMetaObject::Connection onPhase = QObject::connect(
        worker, &dvpThread::retConnect, worker, [question] { ask(question); }, Qt::DirectConnection);
    const QMetaObject::Connection onEnd = QObject::connect(thread, &QThread::finished, &waiter, [&] {
        idle = true;
        loop.quit();
    });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs >= 0)
        bound.start(timeoutMs);

    ask(question);
    // The thread may have ended between the first look and the connection.
    if (thread->isRunning())
        loop.exec();
    else
        idle = true;

    QObject::disconnect(onDone);
    QObject::disconnect(onPhase);
    QObject::disconnect(onEnd);
    QMutexLocker locked(&question->lock);
    question->waiter = nullptr;
    return idle;
}

} // namespace TestSupport
