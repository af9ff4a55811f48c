#pragma once

// The requests of the window's device connection that have not ended yet, in
// the order they went to the worker. The worker serves them one after the
// other and reports the end of each (dvpThread::requestDone), so an end
// belongs to the oldest request; a connection that goes ends all of them at
// once. That way every request ends exactly once, however it ends, and the
// page that sent it hears how through the function it gave with it: the
// busy window, a disabled button or a pending Write comes back on that one
// report.
//
//     ledger.sent(ACCESS_READ_P4_ITEM, [this](RequestEnd) { buttons back });
//     ... the worker's end:
//     RequestLedger::Entry e;
//     RequestEnd how;
//     if (ledger.end(kind, ok, &e, &how) && e.ended)
//         e.ended(how);

#include <QVector>

#include <functional>

// How a request ended, as its page hears it.
enum class RequestEnd {
    Done,     // it ran to its end and the device took or answered it
    Failed,   // it failed on the way (refused, unanswered, a read that failed); a report said how
    Refused,  // stopped before anything reached the device, and a report said why
    Lost,     // the connection went while it waited or ran: what it did is not known
    NotSent,  // the connection was gone when it was made: nothing was sent
    Closing,  // the window closed first: nothing is to be shown any more
    Dropped,  // its operation ended before it did: taken back unrun, or its outcome is no one's news
};

using RequestEnded = std::function<void(RequestEnd)>;

class RequestLedger
{
public:
    struct Entry {
        int kind = -1;
        RequestEnded ended;
        // A report said that it was stopped before anything reached the device.
        bool refused = false;
        // A report told the user how it went wrong (a box, the serial page).
        bool reported = false;
        // That report was a box (not the serial page's notice alone).
        bool boxed = false;
        // The footer said its failure already (a failed connection phase).
        bool footerSaid = false;
        // What it reads, for a failure no report told (ReadNames); null
        // for a request that is no read the user asked for.
        const char *readName = nullptr;
        // The user's operation it belongs to (0: none), and whether that
        // operation ended before it: its end then shows nothing.
        int operation = 0;
        bool dropped = false;
        // It ran when its operation ended, and the worker was asked to stop
        // it: the failures the stop caused are no one's news.
        bool stopped = false;
    };

    // A new connection of the window: nothing of an earlier one is kept, and
    // the ends the worker still reports before the new connection's first
    // report belong to requests of the earlier one (it serves them before it
    // connects), not to this one's.
    void beginConnection();
    // The worker's first report of the connection (a phase) has arrived.
    void connectionHeard();

    // A request went to the worker, to end with ended (which may be empty).
    void sent(int kind, RequestEnded ended, const char *readName = nullptr, int operation = 0);
    // The operation ended: its requests not ended yet end as Dropped, and
    // what they report shows nothing. True when it had such requests.
    bool dropOperation(int operation);
    // The running request (the oldest) belongs to an operation that ended.
    bool runningDropped() const { return !entries.isEmpty() && entries.first().dropped; }
    // The worker was asked to stop the running request.
    void stopRunning();
    bool runningStopped() const { return !entries.isEmpty() && entries.first().stopped; }
    // What the running request reads (ReadNames); null for none.
    const char *runningReadName() const { return entries.isEmpty() ? nullptr : entries.first().readName; }
    // The kind of the running request; -1 for none.
    int runningKind() const { return entries.isEmpty() ? -1 : entries.first().kind; }
    // The operation of the running request; 0 for none or no request.
    int runningOperation() const { return entries.isEmpty() ? 0 : entries.first().operation; }
    // True when a request of the operation has not ended yet.
    bool holdsOperation(int operation) const;
    // True when a request whose kind passes the test has not ended yet and
    // belongs to no operation that ended.
    bool holdsWhere(bool (*kindTest)(int kind)) const;
    // The running request (the oldest) was stopped before anything reached
    // the device, and the user has been told why.
    void refuseRunning();
    // A report about the running request (the oldest) told the user how it
    // went wrong.
    void reportRunning();
    // ... in a box.
    void boxRunning();
    // The footer said the running request's failure: its end leaves it.
    void footerSaidRunning();

    // The worker's end of a request of the kind: true, with the request
    // taken out and how it ended, when it is the oldest of this connection;
    // false for an end of no request here (an earlier connection's, or a
    // kind that is not the oldest's), which changes nothing.
    bool end(int kind, bool ok, Entry *entry, RequestEnd *how);

    // Every request not ended yet, oldest first; the ledger is empty after.
    QVector<Entry> takeAll();

    bool idle() const { return entries.isEmpty(); }
    // Every request not ended yet, oldest first.
    const QVector<Entry> &waiting() const { return entries; }
    int size() const { return entries.size(); }
    // True when a request of the kind has not ended yet.
    bool holds(int kind) const;

private:
    QVector<Entry> entries;
    bool heard = true;
};
