#pragma once

// Reads the parts of the settings pages that a configuration export or
// import needs and no read has brought yet, through the pages' own reads,
// and tells when the last of them has ended. Requests run one after the
// other, so their ends come in the order they were sent.

#include <QList>

#include <functional>

class ReadLedger;

class PartReader
{
public:
    // The pages' reads: every RK44-P4 tab, every LoRaWAN tab, the device
    // settings.
    struct Reads {
        std::function<void()> p4;
        std::function<void()> lorawan;
        std::function<void()> deviceSettings;
    };
    void setReads(Reads reads) { sources = std::move(reads); }

    // Sends the reads of the parts (ReadLedger::Part) the ledger does not
    // hold filled; false when none was needed.
    bool readMissing(unsigned parts, const ReadLedger &ledger);
    // Sends the reads of the parts, filled or not (after a write of them).
    void readAgain(unsigned parts);
    // dvpThread::requestDone: true when it ended the last read waited for.
    bool done(int kind);
    bool waiting() const { return !running.isEmpty(); }
    void forget() { running.clear(); }

private:
    bool send(unsigned parts, const ReadLedger *ledger);

    Reads sources;
    QList<int> running;
};
