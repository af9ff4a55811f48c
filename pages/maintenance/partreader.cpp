#include "pages/maintenance/partreader.h"

#include "core/readledger.h"
#include "worker/records.h"

#include <QVector>

namespace {

int gravity(RequestEnd end)
{
    switch (end) {
    case RequestEnd::Done:
        return 0;
    case RequestEnd::Failed:
    case RequestEnd::Refused:
        return 1;
    case RequestEnd::Lost:
    case RequestEnd::NotSent:
        return 2;
    case RequestEnd::Closing:
        return 3;
    }
    return 3;
}

} // namespace

bool PartReader::readMissing(unsigned parts, const ReadLedger &ledger, RequestEnded whenRead)
{
    return send(parts, &ledger, std::move(whenRead));
}

void PartReader::readAgain(unsigned parts)
{
    send(parts, nullptr, RequestEnded());
}

void PartReader::forget()
{
    ++round;
    left = 0;
    whenRead = RequestEnded();
}

bool PartReader::send(unsigned parts, const ReadLedger *ledger, RequestEnded ended)
{
    forget();
    struct Group {
        unsigned parts;
        const std::function<void(RequestEnded)> *read;
    };
    const Group groups[] = {
        {ReadLedger::P4Basic | ReadLedger::P4Serial | ReadLedger::P4Gpio | ReadLedger::P4Ai, &sources.p4},
        {ReadLedger::LoraBasic | ReadLedger::LoraChannel, &sources.lorawan},
        {ReadLedger::SensorSettings, &sources.deviceSettings},
    };
    QVector<const std::function<void(RequestEnded)> *> reads;
    for (const Group &g : groups) {
        const unsigned wanted = parts & g.parts;
        if (wanted == ReadLedger::NoPart || (ledger && ledger->filled(wanted)) || !*g.read)
            continue;
        reads.append(g.read);
    }
    if (reads.isEmpty())
        return false;
    // Every read is counted before the first goes out, so that no end can
    // find the count short.
    left = reads.size();
    gravest = RequestEnd::Done;
    whenRead = std::move(ended);
    const int thisRound = round;
    for (const auto *read : qAsConst(reads))
        (*read)([this, thisRound](RequestEnd end) { readEnded(thisRound, end); });
    return true;
}

void PartReader::readEnded(int ofRound, RequestEnd end)
{
    if (ofRound != round || left == 0)
        return;
    if (gravity(end) > gravity(gravest))
        gravest = end;
    if (--left > 0)
        return;
    const RequestEnded ended = std::move(whenRead);
    whenRead = RequestEnded();
    if (ended)
        ended(gravest);
}
