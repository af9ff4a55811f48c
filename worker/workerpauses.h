#pragma once

// Every pause the worker gives a device (after a reset, a power switch, a
// restart, a reload, an image), with the wait of the timing policy it
// lasts and the words the busy window shows meanwhile. A pause whose wait
// is over a second by default says what it waits for: the user is not left
// before a silent busy window for seconds. dvpThread::pauseFor() is the one
// way the worker takes them.

#include "link/timingpolicy.h"

#include <QString>
#include <QVector>

namespace WorkerPauses {

enum Pause {
    ResetStarting,        // after the factory reset request
    ResetRestartClosed,   // the device restarting, its port closed meanwhile
    ResetRestartOpen,     // the device restarting, its port left open
    NfcResetRestart,      // after an NFC factory reset
    NfcPowerOn,
    NfcPowerOff,
    PowerOn,              // after the cabled power-on request
    PowerOff,             // after the cabled power-off request
    PowerOffClosed,       // the device powering off, its port closed meanwhile
    RebootKeepAlive,      // after the reboot request, before the keep-alive
    Restart,              // after a restart a write asked for, before the login again
    Reload,               // after the reload request a write ends with
    ModeChange,           // after a new application mode, before the login again
    RegionName,           // after writing the LoRaWAN region name
    UpgradeLoader,        // the port closed while the device starts its loader
    UpgradeEnd,           // before the image's end marker
    UpgradeCheck,         // after the end marker, before the result
    NfcRegionChange,      // before an image write that changed the region
    NfcWriteDone,         // after an accepted image write
    PauseCount
};

// What a lost port does to a pause. A device that restarts or powers off
// may drop its line on the way: the port monitor opens it again as it comes
// back, or the worker after the pause, and a pause cut short there would
// meet a device still restarting. Such a pause runs its whole time. A
// pulled NFC reader comes back to nothing the sensor still does: the pause
// after the sensor's answer ends with it.
enum PortLoss {
    RunsItsTime,
    EndsWithPort,
};

struct Row {
    Pause pause;
    Timing::Wait wait;
    // What the busy window says while it lasts; null for a pause of a second
    // or less, which says nothing.
    const char *words;
    PortLoss portLoss;
};

// The table of every pause, in enum order.
const QVector<Row> &table();
const Row &row(Pause pause);

// A wait longer than this by default says what it waits for.
constexpr int SilentUpToMs = 1000;
bool saysWords(Timing::Wait wait);

// The pause's words, translated; empty for one that says none.
QString words(Pause pause);

} // namespace WorkerPauses
