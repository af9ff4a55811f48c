/*
 * Turns a mask of settings parts into at most three page reads and follows them to a single
 * outcome. send() drops the round before, queues the groups that are needed and then fires them.
 * Each end comes back through readEnded(), which either reports a step or closes the round with
 * the result. The round number each read's callback carries tells a current end from one of a
 * dropped round.
 */
#include "pages/maintenance/partreader.h"

#include "core/readledger.h"
#include "worker/records.h"

#include <QCoreApplication>

bool PartReader::readMissing(unsigned parts, const ReadLedger &ledger, RequestEnded whenRead,
                             std::function<void()> stepped)
{
    return send(parts, &ledger, std::move(whenRead), std::move(stepped));
}

bool PartReader::readAll(unsigned parts, RequestEnded whenRead, std::function<void()> stepped)
{
    return send(parts, nullptr, std::move(whenRead), std::move(stepped));
}

void PartReader::readAgain(unsigned parts)
{
    send(parts, nullptr, RequestEnded(), std::function<void()>());
}

void PartReader::forget()
{
    // Moving the round on is what silences the reads still out: their callbacks carry the old
    // number, and readEnded() drops them.
    ++round;
    reads.clear();
    ended = 0;
    whenRead = RequestEnded();
    stepped = std::function<void()>();
}

QString PartReader::reading() const
{
    if (!waiting())
        return QString();
    return QCoreApplication::translate("PartReader", reads.at(ended));
}

bool PartReader::send(unsigned parts, const ReadLedger *ledger, RequestEnded whenEnded,
                      std::function<void()> whenStepped)
{
    // This comes before the check for needed reads, so even a call that returns false has ended
    // the earlier round unheard.
    forget();
    const Group groups[] = {
        {ReadLedger::P4Basic | ReadLedger::P4Serial | ReadLedger::P4Gpio | ReadLedger::P4Ai, &sources.p4,
         QT_TRANSLATE_NOOP("PartReader", "the Basic, Serial, GPIO and AI tabs")},
        {ReadLedger::LoraBasic | ReadLedger::LoraChannel, &sources.lorawan,
         QT_TRANSLATE_NOOP("PartReader", "the LoRaWAN settings")},
        {ReadLedger::SensorSettings, &sources.deviceSettings, QT_TRANSLATE_NOOP("PartReader", "the device settings")},
    };
    QVector<const Group *> wanted;
    for (const Group &g : groups) {
        // One read serves a whole group: asking for the Basic and the GPIO part sends the p4 read
        // once.
        const unsigned those = parts & g.parts;
        // A part the device lacked at its last read is read past.
        if (those == ReadLedger::NoPart || (ledger && ledger->filled(those & ~ledger->lacked())) || !*g.read)
            continue;
        wanted.append(&g);
    }
    if (wanted.isEmpty())
        return false;
    // Every read is counted before the first goes out, so that no end can
    // find the count short.
    for (const Group *g : qAsConst(wanted))
        reads.append(g->name);
    whenRead = std::move(whenEnded);
    stepped = std::move(whenStepped);
    // Fixed before the first read goes out. Should a read fail within its own call, the round
    // moves on and the remaining reads still carry the old number.
    const int thisRound = round;
    for (const Group *g : qAsConst(wanted))
        (*g->read)([this, thisRound](RequestEnd end) { readEnded(thisRound, end); });
    return true;
}

void PartReader::readEnded(int ofRound, RequestEnd end)
{
    if (ofRound != round || !waiting())
        return;
    ++ended;
    // With three reads, the first two good ends leave ended at 1 and 2 and call stepped; the third
    // makes it 3 and falls through to the outcome.
    if (end == RequestEnd::Done && waiting()) {
        if (stepped)
            stepped();
        return;
    }
    // The last read ended well, or one did not: that is the outcome, and
    // the reads still out end unheard.
    const RequestEnded heard = std::move(whenRead);
    // The state is cleared before the callback runs, so that the callback can start a new round
    // without having it wiped here.
    forget();
    if (heard)
        heard(end);
}
