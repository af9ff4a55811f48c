#pragma once

// Reads the parts of the settings pages that a configuration export or
// import needs and no read has brought yet, through the pages' own reads,
// and tells once the last of them has ended, and how.

#include "core/requestledger.h"

#include <functional>

class ReadLedger;

class PartReader
{
public:
    // The pages' reads: every RK44-P4 tab, every LoRaWAN tab, the device
    // settings. Each sends one request, which ends with the function given.
    struct Reads {
        std::function<void(RequestEnded)> p4;
        std::function<void(RequestEnded)> lorawan;
        std::function<void(RequestEnded)> deviceSettings;
    };
    void setReads(Reads reads) { sources = std::move(reads); }

    // Sends the reads of the parts (ReadLedger::Part) the ledger does not
    // hold filled; false, with nothing sent, when none was needed. Once the
    // last of them has ended, whenRead hears how: Done when every read ended
    // well, otherwise the gravest other end (Closing before Lost and NotSent,
    // those before Failed and Refused).
    bool readMissing(unsigned parts, const ReadLedger &ledger, RequestEnded whenRead);
    // Sends the reads of the parts, filled or not (after a write of them);
    // nothing waits for them.
    void readAgain(unsigned parts);
    bool waiting() const { return left > 0; }
    // The reads sent so far end unheard.
    void forget();

private:
    bool send(unsigned parts, const ReadLedger *ledger, RequestEnded whenRead);
    void readEnded(int ofRound, RequestEnd end);

    Reads sources;
    // Each send is a round; an end of an earlier round changes nothing.
    int round = 0;
    int left = 0;
    RequestEnd gravest = RequestEnd::Done;
    RequestEnded whenRead;
};
