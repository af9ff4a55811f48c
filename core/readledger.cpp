/*
 * Keeps, as bit masks, which settings parts have been read well. started() turns the request into
 * its parts and takes them out of the filled ones, leaveOut() may drop some while it runs, and
 * done() adds what remains. The calls must come in that order, one request at a time, because only
 * one running request is remembered.
 */
#include "core/readledger.h"

#include "worker/records.h"

#include <QtGlobal>

namespace {

// One read kind: the parts of its tabs in readIndex order, and all of them
// for readIndex -1.
struct ReadKind {
    int kind;
    // Places not listed are zero, which is NoPart: index 3 of ACCESS_READ_LORAWAN passes the range
    // check and still reads nothing.
    unsigned byIndex[4];
    bool tabbed;
};

const ReadKind kReadKinds[] = {
    {ACCESS_READ_GENERAL, {ReadLedger::General}, false},
    {ACCESS_READ_APPLICATION, {ReadLedger::Application}, false},
    {ACCESS_READ_SERIAL, {ReadLedger::GatewayBasic, ReadLedger::GatewayRs485, ReadLedger::GatewayRs232}, true},
    {ACCESS_READ_P4_PAGE, {ReadLedger::P4Basic, ReadLedger::P4Serial, ReadLedger::P4Gpio, ReadLedger::P4Ai}, true},
    {ACCESS_READ_CHANNELS, {ReadLedger::ModbusChannels}, false},
    {ACCESS_READ_LORAWAN, {ReadLedger::LoraBasic, ReadLedger::LoraChannel, ReadLedger::LoraAdvanced}, true},
    {ACCESS_READ_SENSOR_SETTINGS, {ReadLedger::SensorSettings}, false},
};

} // namespace

unsigned ReadLedger::partsRead(int kind, const QVariant &readIndex)
{
    for (const ReadKind &k : kReadKinds) {
        if (k.kind != kind)
            continue;
        if (!k.tabbed)
            return k.byIndex[0];
        // The LoRaWAN page fills nothing new for a read without a tab.
        if (!readIndex.isValid())
            return NoPart;
        bool number = false;
        const int index = readIndex.toInt(&number);
        if (!number)
            return NoPart;
        unsigned all = NoPart;
        for (unsigned part : k.byIndex)
            all |= part;
        if (index == -1)
            return all;
        if (index < 0 || index >= 4)
            return NoPart;
        return k.byIndex[index];
    }
    return NoPart;
}

const char *ReadLedger::unreadText()
{
    return QT_TRANSLATE_NOOP("korvenaMain",
                             "The settings shown were not read from the device: the read failed or has not ended. "
                             "Nothing was saved. Open the page again to read them.");
}

void ReadLedger::started(int kind, const QVariant &readIndex)
{
    runningKind = kind;
    runningParts = partsRead(kind, readIndex);
    // Whether the device lacks a part is found anew by each read of it, so an earlier leaveOut()
    // no longer counts.
    lackedParts &= ~runningParts;
    // While it runs the page may show anything: the form's defaults, or a
    // part of what the read brought.
    filledParts &= ~runningParts;
}

void ReadLedger::done(int kind, bool ok)
{
    // A failed read adds nothing, and since started() has already cleared its parts, they stay
    // unfilled.
    if (kind == runningKind && ok && runningParts != NoPart) {
        filledParts |= runningParts;
        lastFilled = runningParts;
    }
    runningKind = -1;
    runningParts = NoPart;
}

bool ReadLedger::unfillLastRead()
{
    // Taken before lastFilled is cleared: a second call without a new good read returns false.
    const bool had = lastFilled != NoPart;
    filledParts &= ~lastFilled;
    lastFilled = NoPart;
    return had;
}

void ReadLedger::forget()
{
    lackedParts = NoPart;
    filledParts = NoPart;
    lastFilled = NoPart;
    runningKind = -1;
    runningParts = NoPart;
}
