#pragma once

// The rows that pages add to the connection set between the main window and
// the worker. The connection flow removes the whole set when a connection
// ends or a new one starts, and makes it again for every connection: first
// the window's own rows (requests, error reports, phase reports, the busy
// window, the thread's start and end), then each page's rows, page by page in
// the order the pages were registered. Each worker signal has one receiver,
// so that order is not visible.
//
// A page adds its rows in Page::addWorkerRows, defined beside the window's
// forwarders to the page in app/slots/<page>slots.cpp, which includes
// "app/korvenamain.h" (with "worker/dvpthread.h"), as the rows name them:
//
//     void StatusPage::addWorkerRows(WorkerRows &rows)
//     {
//         rows.fromWorker(&dvpThread::getDevStatus, &korvenaMain::onRecvDeviceStatus);
//     }

#include "pages/useredits.h"

#include <QMetaObject>
#include <QObject>
#include <QVector>

#include <functional>
#include <memory>
#include <type_traits>

class dvpThread;
class korvenaMain;

class WorkerRows
{
public:
    // live: the connection set's token; a report queued while it held and
    // delivered after the set was removed goes nowhere. runningDropped: the
    // request the worker runs belongs to an operation that has ended (the
    // user asked again); what it still reads or reports goes nowhere
    // either, so that a page shows only the attempt the user waits for.
    // The worker reports a request's records and progress before its end,
    // so the request that runs is the one they come from.
    WorkerRows(dvpThread *worker, korvenaMain *window, std::shared_ptr<const bool> live,
               std::function<bool()> runningDropped)
        : worker(worker), window(window), live(std::move(live)), runningDropped(std::move(runningDropped))
    {
    }

    // A worker signal to a slot of the window (its onRecv... forwarder).
    // What a report changes on the pages is the program's doing, never the
    // user's (UserEdits).
    template <typename Signal, typename Slot>
    void fromWorker(Signal signal, Slot slot)
    {
        korvenaMain *to = window;
        made.append(QObject::connect(worker, signal, window,
                                     [to, slot, live = live, dropped = runningDropped](auto &&...report) {
            if (!*live || dropped())
                return;
            UserEdits::ProgramChange program;
            std::invoke(slot, to, report...);
        }));
    }

    // A worker signal to any other receiver that lives as long as the window.
    template <typename Signal, typename Receiver, typename Slot>
    void fromWorker(Signal signal, Receiver *receiver, Slot slot)
    {
        made.append(QObject::connect(worker, signal, receiver,
                                     [receiver, slot, live = live, dropped = runningDropped](auto &&...report) {
            if (!*live || dropped())
                return;
            UserEdits::ProgramChange program;
            if constexpr (std::is_member_function_pointer_v<Slot>)
                std::invoke(slot, receiver, report...);
            else
                slot(report...);
        }));
        addReceiver(receiver);
    }

    // The rows made so far, in order.
    const QVector<QMetaObject::Connection> &rows() const { return made; }
    // The receivers of the rows other than the window, each once: a close
    // drops the reports still queued to them.
    const QVector<QObject *> &receivers() const { return reached; }

private:
    void addReceiver(QObject *receiver)
    {
        if (!reached.contains(receiver))
            reached.append(receiver);
    }

    dvpThread *worker;
    korvenaMain *window;
    std::shared_ptr<const bool> live;
    std::function<bool()> runningDropped;
    QVector<QMetaObject::Connection> made;
    QVector<QObject *> reached;
};
