#include "pages/maintenance/partreader.h"

#include "app/core/readledger.h"
#include "worker/records.h"

bool PartReader::readMissing(unsigned parts, const ReadLedger &ledger)
{
    return send(parts, &ledger);
}

void PartReader::readAgain(unsigned parts)
{
    send(parts, nullptr);
}

bool PartReader::send(unsigned parts, const ReadLedger *ledger)
{
    running.clear();
    struct Group {
        unsigned parts;
        int kind;
        const std::function<void()> *read;
    };
    const Group groups[] = {
        {ReadLedger::P4Basic | ReadLedger::P4Serial | ReadLedger::P4Gpio | ReadLedger::P4Ai, ACCESS_READ_P4_PAGE,
         &sources.p4},
        {ReadLedger::LoraBasic | ReadLedger::LoraChannel, ACCESS_READ_LORAWAN, &sources.lorawan},
        {ReadLedger::SensorSettings, ACCESS_READ_SENSOR_SETTINGS, &sources.deviceSettings},
    };
    for (const Group &g : groups) {
        const unsigned wanted = parts & g.parts;
        if (wanted == ReadLedger::NoPart || (ledger && ledger->filled(wanted)) || !*g.read)
            continue;
        running.append(g.kind);
        (*g.read)();
    }
    return !running.isEmpty();
}

bool PartReader::done(int kind)
{
    return running.removeOne(kind) && running.isEmpty();
}
