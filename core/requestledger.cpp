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

void RequestLedger::sent(int kind, RequestEnded ended, const char *readName)
{
    Entry entry;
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

bool RequestLedger::end(int kind, bool ok, Entry *entry, RequestEnd *how)
{
    if (!heard || entries.isEmpty() || entries.first().kind != kind)
        return false;
    Entry taken = entries.takeFirst();
    if (how)
        *how = ok ? RequestEnd::Done : (taken.refused ? RequestEnd::Refused : RequestEnd::Failed);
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
