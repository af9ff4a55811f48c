/*
 * Works as a queue: sent appends at the back, and end takes from the front only when the kind
 * matches. In between, the marking methods set flags on the front entry, so a report must be
 * recorded before end removes that entry. dropOperation instead flags entries wherever they stand
 * but leaves them in the queue, so later ends still meet their requests in order.
 */
#include "core/requestledger.h"

#include <utility>

void RequestLedger::beginConnection()
{
    entries.clear();
    heard = false;
}

void RequestLedger::connectionHeard()
{
    heard = true;
}

void RequestLedger::sent(int kind, RequestEnded ended, const char *readName, int operation)
{
    Entry entry;
    entry.operation = operation;
    entry.kind = kind;
    entry.ended = std::move(ended);
    entry.readName = readName;
    entries.append(std::move(entry));
}

void RequestLedger::refuseRunning()
{
    if (!entries.isEmpty())
        entries.first().refused = true;
}

void RequestLedger::reportRunning()
{
    if (!entries.isEmpty())
        entries.first().reported = true;
}

void RequestLedger::footerSaidRunning()
{
    if (!entries.isEmpty())
        entries.first().footerSaid = true;
}

void RequestLedger::boxRunning()
{
    if (!entries.isEmpty())
        entries.first().boxed = true;
}

bool RequestLedger::end(int kind, bool ok, Entry *entry, RequestEnd *how)
{
    // Until connectionHeard, an end is ignored even if its kind matches; a late end of the earlier
    // connection would otherwise take a new request of the same kind.
    if (!heard || entries.isEmpty() || entries.first().kind != kind)
        return false;
    Entry taken = entries.takeFirst();
    if (how) {
        *how = ok ? RequestEnd::Done : (taken.refused ? RequestEnd::Refused : RequestEnd::Failed);
        // Dropped wins over the other outcomes, even when ok is true.
        if (taken.dropped)
            *how = RequestEnd::Dropped;
    }
    if (entry)
        *entry = std::move(taken);
    return true;
}

QVector<RequestLedger::Entry> RequestLedger::takeAll()
{
    return std::exchange(entries, QVector<Entry>());
}

bool RequestLedger::holds(int kind) const
{
    for (const Entry &e : entries) {
        if (e.kind == kind)
            return true;
    }
    return false;
}

bool RequestLedger::dropOperation(int operation)
{
    bool any = false;
    // 0 marks requests without an operation, so it must not drop all of those.
    if (operation == 0)
        return any;
    for (Entry &e : entries) {
        if (e.operation == operation) {
            e.dropped = true;
            any = true;
        }
    }
    return any;
}

void RequestLedger::stopRunning()
{
    if (!entries.isEmpty())
        entries.first().stopped = true;
}

bool RequestLedger::holdsOperation(int operation) const
{
    for (const Entry &e : entries) {
        if (e.operation == operation && !e.dropped)
            return true;
    }
    return false;
}

bool RequestLedger::holdsWhere(bool (*kindTest)(int kind)) const
{
    for (const Entry &e : entries) {
        if (!e.dropped && kindTest(e.kind))
            return true;
    }
    return false;
}
