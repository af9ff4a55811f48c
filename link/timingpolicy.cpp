/*
 * Looks up how long each wait lasts and runs the sleeps of the link and worker threads. A set
 * value wins; otherwise the default from the table is multiplied by one scale for the whole
 * process. Values and scale are atomics, so one thread may look them up while another sets them. A
 * sleep asks its deadline for the time left before each short step, and looks at the thread's stop
 * request in between. A second flag, named per thread, can stop one piece of work and leaves the
 * thread running.
 */
#include "timingpolicy.h"

#include <QThread>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cmath>

namespace Timing {

namespace {

// Each row must stand at the index of its enum value: ms() and name() index by the value and do
// not compare the row's own wait field.
const QVector<Entry> kTable = {
    {LinkWriteWait, "LinkWriteWait", 3000},
    {LinkReplyWait, "LinkReplyWait", 9000},
    // A frame under way when a request is about to go out (the rest of a
    // reply no request took) is let finish this long, so that the request's
    // answer is not read from its middle.
    {LinkLineQuiet, "LinkLineQuiet", 25},
    {UpgradeFrameGap, "UpgradeFrameGap", 400},
    {UpgradeReopenPause, "UpgradeReopenPause", 5000},
    {UpgradeEndPause, "UpgradeEndPause", 1000},
    {UpgradeDonePause, "UpgradeDonePause", 9000},
    {MonitorPeriod, "MonitorPeriod", 1000},
    {ReaderWritePause, "ReaderWritePause", 5},
    {ReaderWriteWait, "ReaderWriteWait", 3000},
    {ReaderReadWait, "ReaderReadWait", 3000},
    {ReaderTagSettle, "ReaderTagSettle", 1500},
    {ReaderSamSettle, "ReaderSamSettle", 1000},
    {ReaderRetryPause, "ReaderRetryPause", 10},
    {ReaderReleasePause, "ReaderReleasePause", 1000},
    {TagWriteStep, "TagWriteStep", 1},
    {TagReadStep, "TagReadStep", 10},
    {NfcReadEndPause, "NfcReadEndPause", 300},
    {NfcHeaderPause, "NfcHeaderPause", 10},
    {NfcFirstReplyPause, "NfcFirstReplyPause", 200},
    {NfcFirstChunkPause, "NfcFirstChunkPause", 10},
    {NfcChunkPause, "NfcChunkPause", 50},
    {NfcFinalReplyWait, "NfcFinalReplyWait", 1500},
    {NfcFirmwarePause, "NfcFirmwarePause", 1500},
    {NfcUpgradePause, "NfcUpgradePause", 1000},
    {ResetPause, "ResetPause", 2000},
    {ResetPortClosed, "ResetPortClosed", 8000},
    {ResetPortOpen, "ResetPortOpen", 10000},
    {NfcResetPause, "NfcResetPause", 8000},
    {NfcPowerPause, "NfcPowerPause", 7000},
    {NfcRegionChangePause, "NfcRegionChangePause", 1000},
    {NfcWriteDonePause, "NfcWriteDonePause", 1000},
    {RebootKeepAlivePause, "RebootKeepAlivePause", 5000},
    {PowerOnPause, "PowerOnPause", 4000},
    {PowerOffPause, "PowerOffPause", 2000},
    {PowerOffPortClosed, "PowerOffPortClosed", 8000},
    {RegionNamePause, "RegionNamePause", 100},
    {RebootPause, "RebootPause", 8000},
    {ReloadPause, "ReloadPause", 3000},
    {ModeChangePause, "ModeChangePause", 8000},
    {StatusRefresh, "StatusRefresh", 10000},
    {StatusRefreshAfterPowerOn, "StatusRefreshAfterPowerOn", 15000},
    {DtuStatusRefresh, "DtuStatusRefresh", 30000},
    {StatusTextClear, "StatusTextClear", 3000},
    {FetchFlashFade, "FetchFlashFade", 100},
    {FetchFlashHold, "FetchFlashHold", 3000},
    {RefusalNoticeShown, "RefusalNoticeShown", 4000},
    {CloudReplyWait, "CloudReplyWait", 30000},
    {WorkerShutdownWait, "WorkerShutdownWait", 5000},
    {WorkerIdlePoll, "WorkerIdlePoll", 10},
};

// -1 means "not set": use the scaled default. Read from the worker and the
// monitor threads, written by tests before they start them.
struct Overrides {
    std::array<std::atomic<int>, WaitCount> value;
    Overrides()
    {
        // 0 is a valid set value, a wait of no time, so every element has to start at -1 to count
        // as not set.
        for (auto &v : value)
            v.store(-1);
    }
};
Overrides overrides;
std::atomic<double> scaleFactor{1.0};

} // namespace

const QVector<Entry> &table()
{
    // Checks only the number of rows, and only in debug builds; two rows in the wrong order would
    // pass.
    Q_ASSERT(kTable.size() == WaitCount);
    return kTable;
}

int ms(Wait wait)
{
    const int set = overrides.value[wait].load();
    if (set >= 0)
        return set;
    const int def = kTable.at(wait).defaultMs;
    const int scaled = int(std::lround(def * scaleFactor.load()));
    // At scale 0.01 a default of 3000 gives 30, while 10 gives 0.1, rounds to 0 and is returned as
    // 1.
    return (def > 0 && scaled < 1) ? 1 : scaled;
}

void setScale(double factor)
{
    // Zero, a negative factor and NaN all fail the comparison and give 1.0.
    scaleFactor.store(factor > 0 ? factor : 1.0);
}

double scale()
{
    return scaleFactor.load();
}

void set(Wait wait, int milliseconds)
{
    // A negative time becomes 0; stored as -1 it would read as not set and bring the default back.
    overrides.value[wait].store(qMax(0, milliseconds));
}

void reset()
{
    for (auto &v : overrides.value)
        v.store(-1);
    scaleFactor.store(1.0);
}

QString name(Wait wait)
{
    return QString::fromLatin1(kTable.at(wait).name);
}

namespace {

// The flag the calling thread's work is watched by (watchWorkStop).
thread_local const std::atomic<bool> *workStop = nullptr;

} // namespace

void watchWorkStop(const std::atomic<bool> *flag)
{
    // Only the pointer is kept, so the flag must live for as long as this thread watches it.
    workStop = flag;
}

bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

bool exchangesStopped()
{
    // sleepMs() looks at the thread's request alone, so a raised work flag does not cut a sleep
    // short.
    return QThread::currentThread()->isInterruptionRequested() || (workStop && workStop->load());
}

QDeadlineTimer deadline(int ms)
{
    // A QDeadlineTimer given -1 never expires, hence the lower bound of 0.
    return QDeadlineTimer(qMax(0, ms), Qt::PreciseTimer);
}

int stepMs(const QDeadlineTimer &deadline)
{
    const qint64 leftNs = deadline.remainingTimeNSecs();
    if (leftNs <= 0)
        return 0;
    // With 1 ns left this gives 1 ms, and with 1.2 ms left 2. Rounded down, the last part would
    // give 0, which means the deadline has passed.
    const qint64 leftMs = (leftNs + 999999) / 1000000;
    return int(qMin<qint64>(leftMs, StepMs));
}

bool sleepMs(int ms)
{
    const QDeadlineTimer until = deadline(ms);
    for (;;) {
        // Looked at before the time left, so a thread already asked to stop gets false even for a
        // wait of 0 ms.
        if (stopRequested())
            return false;
        const qint64 leftNs = until.remainingTimeNSecs();
        if (leftNs <= 0)
            return true;
        // nanosleep sleeps at least what it is asked; the deadline decides.
        const qint64 stepUs = qMin<qint64>((leftNs + 999) / 1000, qint64(StepMs) * 1000);
        QThread::usleep(ulong(stepUs));
    }
}

} // namespace Timing
