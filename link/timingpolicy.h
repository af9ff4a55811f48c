#pragma once

// Every wait and time-out of the link, the worker and the window's timers.
// The defaults are the device's documented timings; tests shrink them with
// setScale() or set() so that nothing waits real seconds.

#include <QString>
#include <QVector>

namespace Timing {

enum Wait {
    // Link frames
    LinkWriteWait,          // wait for a frame's bytes to be written
    LinkReplyWait,          // wait for the first bytes of a reply
    LinkReplyPoll,          // one poll step of the reply flag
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
    // Window shutdown
    WorkerShutdownWait,     // the longest the closing window waits for the worker thread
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

} // namespace Timing
