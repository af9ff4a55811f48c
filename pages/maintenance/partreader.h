#pragma once

// Reads the parts of the settings pages that a configuration export or
// import needs and no read has brought yet, through the pages' own reads,
// says which of them it waits for, and tells once they have ended, and how.

#include "core/requestledger.h"

#include <QString>
#include <QVector>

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
    // hold filled; false, with nothing sent, when none was needed. whenRead
    // hears Done once every read has ended well, or the first other end as
    // soon as it comes: nothing is to be done with the reads after it, which
    // end unheard. stepped hears each time a read ended well and the next
    // one is awaited (reading() then names it).
    bool readMissing(unsigned parts, const ReadLedger &ledger, RequestEnded whenRead,
                     std::function<void()> stepped = std::function<void()>());
    // Sends the reads of the parts, filled or not, heard as readMissing()
    // hears them: what the device holds now, whatever was read before.
    // False, with nothing sent, when no part has a read.
    bool readAll(unsigned parts, RequestEnded whenRead, std::function<void()> stepped = std::function<void()>());
    // Sends the reads of the parts, filled or not (after a write of them);
    // nothing waits for them.
    void readAgain(unsigned parts);
    bool waiting() const { return ended < reads.size(); }
    // The reads sent so far end unheard.
    void forget();

    // What the read awaited now reads (translation context "PartReader"):
    // "the LoRaWAN settings"; empty when none is awaited.
    QString reading() const;
    // Its place among the reads sent: 1 for the first.
    int readingNumber() const { return ended + 1; }
    int readCount() const { return reads.size(); }

private:
    struct Group {
        unsigned parts;
        const std::function<void(RequestEnded)> *read;
        const char *name;
    };
    bool send(unsigned parts, const ReadLedger *ledger, RequestEnded whenRead, std::function<void()> stepped);
    void readEnded(int ofRound, RequestEnd end);

    Reads sources;
    // Each send is a round; an end of an earlier round changes nothing.
    int round = 0;
    // The groups of this round's reads, in the order they went out (the
    // worker serves them in that order), and how many have ended.
    QVector<const char *> reads;
    int ended = 0;
    RequestEnded whenRead;
    std::function<void()> stepped;
};
