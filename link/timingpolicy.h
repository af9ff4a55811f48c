#pragma once

// Every wait and time-out of the link, the worker and the window's timers.
// The defaults are the device's documented timings; tests shrink them with
// setScale() or set() so that nothing waits real seconds.
//
// A wait lasts at least its value: it runs against a deadline on the
// monotonic clock, never a coarse timer that may fire early. It is taken in
// steps of at most StepMs, between which it looks whether its thread was asked
// to stop (QThread::requestInterruption); a stopped wait ends at once.

#include <QString>
#include <QVector>

#include <atomic>

namespace Timing {

enum Wait {
    // Link frames
    LinkWriteWait,          // wait for a frame's bytes to be written
    LinkReplyWait,          // wait for the first bytes of a reply
    LinkLineQuiet,          // how long a frame under way is let finish before a request goes out
    // Firmware image on the link
    UpgradeFrameGap,        // gap between two data frames when "upgradeWait" is unset
    UpgradeReopenPause,     // port closed between begin marker and info frame
    UpgradeEndPause,        // before the end marker
    UpgradeDonePause,       // after the end marker, before the result
    // Port monitor
    MonitorPeriod,
    // PN532 reader
    ReaderWritePause,       // before every write to the reader
    ReaderWriteWait,        // wait for the bytes to be written
    ReaderReadWait,         // wait for the reader's answer bytes
    ReaderTagSettle,        // after a tag was found
    ReaderSamSettle,        // after SAM configuration
    ReaderRetryPause,       // after a failed attempt
    ReaderReleasePause,     // after a release the reader answered
    TagWriteStep,           // poll step while waiting to write the SRAM
    TagReadStep,            // poll step while waiting to read the SRAM
    // NFC tag messages
    NfcReadEndPause,        // end of every read exchange
    NfcHeaderPause,         // after the header, before the first reply
    NfcFirstReplyPause,     // after an accepted first reply
    NfcFirstChunkPause,     // before the first data chunk
    NfcChunkPause,          // before a data chunk
    NfcFinalReplyWait,      // before the final reply when "recvLastAck" is unset
    NfcFirmwarePause,       // firmware: between the 32-byte message and the rest
    NfcUpgradePause,        // NFC upgrade: plain sleep before the image write
    // Worker and dispatcher
    ResetPause,             // after the reset request
    ResetPortClosed,        // port closed while the device restarts
    ResetPortOpen,          // restart wait with the port left open
    NfcResetPause,          // after an NFC factory reset
    NfcPowerPause,          // after an NFC power switch
    NfcRegionChangePause,   // before an image write that changed the region
    NfcWriteDonePause,      // after an accepted image write
    RebootKeepAlivePause,   // reboot request, then keep-alive
    PowerOnPause,           // after the power-on request
    PowerOffPause,          // after the power-off request
    PowerOffPortClosed,     // port closed while the device powers off
    RegionNamePause,        // after writing the LoRaWAN region name
    RebootPause,            // after a reboot request, before re-login
    ReloadPause,            // after the LoRaWAN reload request
    ModeChangePause,        // after a new application mode, before re-login
    // Window timers
    StatusRefresh,
    StatusRefreshAfterPowerOn,
    DtuStatusRefresh,
    StatusTextClear,
    FetchFlashFade,         // a fetch check mark fading in, and again out
    FetchFlashHold,         // ... and shown between
    RefusalNoticeShown,     // the notice beside an edit that refused a paste or a drop
    // Cloud firmware service
    CloudReplyWait,         // a query or download that receives nothing for this long is given up
    // Window shutdown
    WorkerShutdownWait,     // the closing window's first wait for the worker thread
    WorkerIdlePoll,         // poll step while the closing window waits for the worker to go idle

    WaitCount
};

struct Entry {
    Wait wait;
    const char *name;
    int defaultMs;
};

// The table of every wait with its default, in enum order.
const QVector<Entry> &table();

// The wait in milliseconds: the set value, or the default times the scale.
// A wait whose default is above zero never scales below 1 ms.
int ms(Wait wait);

// Scales every wait that has not been set explicitly. 1.0 restores the defaults.
void setScale(double factor);
double scale();

// Overrides one wait; reset() forgets every override and the scale.
void set(Wait wait, int milliseconds);
void reset();

QString name(Wait wait);

// The longest step of a wait between two looks at the thread's stop request.
constexpr int StepMs = 100;

// True when the calling thread was asked to stop (never for the main thread).
bool stopRequested();

// The work the calling thread runs now (one request) can be stopped alone by
// another thread, through a flag that thread raises: nothing new goes on the
// line, and what is on it is let end (a setting is answered, or its wait
// runs out), so that no late answer of it meets the next request. The
// calling thread names the flag it watches, once; null watches none.
void watchWorkStop(const std::atomic<bool> *flag);
// True when nothing new is to go on the line: the thread or its work was
// asked to stop.
bool exchangesStopped();

// Sleeps ms milliseconds, never less, in steps of at most StepMs. Returns
// false, at once, when the thread is asked to stop before the time is up.
bool sleepMs(int ms);

} // namespace Timing

#include <QDeadlineTimer>

namespace Timing {

// A deadline on the monotonic clock for a wait of ms milliseconds.
QDeadlineTimer deadline(int ms);

// The next step of a wait towards its deadline: at most StepMs, at least
// 1 ms while time is left (rounded up, so the step never ends early), 0 when
// the deadline has passed.
int stepMs(const QDeadlineTimer &deadline);

} // namespace Timing
