#pragma once

// Which parts of the settings pages show what the device holds. A part is
// filled once a read of it has ended well; while such a read runs, and after
// one that failed on the way (a reported failure, or a read whose result the
// page does not report on its own, see dvpThread::noteRead), it is not. A
// save of a part that is not filled would send the form's defaults, or the
// zeros of a failed read, as if they were the device's settings: the pages
// refuse it with unreadText().
//
// The window feeds it the worker's requestStarted and requestDone; the
// requests are run one after the other, so each end belongs to the last
// start.

#include <QVariant>

class ReadLedger
{
public:
    enum Part : unsigned {
        NoPart = 0,
        General = 1u << 0,
        Application = 1u << 1,
        GatewayBasic = 1u << 2,
        GatewayRs485 = 1u << 3,
        GatewayRs232 = 1u << 4,
        P4Basic = 1u << 5,
        P4Serial = 1u << 6,
        P4Gpio = 1u << 7,
        P4Ai = 1u << 8,
        ModbusChannels = 1u << 9,
        LoraBasic = 1u << 10,
        LoraChannel = 1u << 11,
        LoraAdvanced = 1u << 12,
        SensorSettings = 1u << 13,
    };

    // The parts a request of the kind reads, by its map's "readIndex" (the
    // tab, -1 for all of them); none for a kind that reads no settings part.
    static unsigned partsRead(int kind, const QVariant &readIndex);

    // The text of the box a refused save shows (translation context
    // "korvenaMain").
    static const char *unreadText();

    void started(int kind, const QVariant &readIndex);
    void done(int kind, bool ok);
    // True when every one of the parts is filled.
    bool filled(unsigned parts) const { return parts != NoPart && (filledParts & parts) == parts; }
    // A request of the worker has started and not yet ended.
    bool running() const { return runningKind >= 0; }
    // The parts are read again from now on: until a read of them ends well,
    // they do not show what the device holds (a read of a page whose part
    // comes after another request, which may fail first).
    void unfill(unsigned parts) { filledParts &= ~parts; }
    // The running read brought nothing of the parts (the device lacks a
    // value of them): they are not filled when it ends well.
    void leaveOut(unsigned parts)
    {
        runningParts &= ~parts;
        lackedParts |= parts;
    }
    // The parts the device lacked at their last read (leaveOut): an export
    // writes the others and says so, an import holds a file against them.
    unsigned lacked() const { return lackedParts; }
    // The parts the last read that ended well filled no longer show what the
    // device holds (the line has repeated answers since): they are no
    // longer filled. True when that read filled a part.
    bool unfillLastRead();
    // A new connection: nothing is filled.
    void forget();

private:
    unsigned filledParts = NoPart;
    unsigned lastFilled = NoPart;
    unsigned lackedParts = NoPart;
    int runningKind = -1;
    unsigned runningParts = NoPart;
};
