/*
 * Keeps the constant table of the worker's pauses and answers lookups in it. A pause's enum value
 * is its position in the table, so row() indexes directly, and words() goes through row() and
 * translates what it finds there. saysWords() judges a wait by the timing policy's default alone
 * and does not look at the rows.
 */
#include "workerpauses.h"

#include <QCoreApplication>

namespace WorkerPauses {

namespace {

// The rows must follow the order of the Pause enum with none left out: NfcPowerOn is 4 and so has
// to be the fifth row. A new pause needs its enum value before PauseCount and its row at the same
// place here.
const QVector<Row> kTable = {
    {ResetStarting, Timing::ResetPause,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to reset to its factory settings..."), RunsItsTime},
    {ResetRestartClosed, Timing::ResetPortClosed,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to restart after the factory reset..."), RunsItsTime},
    {ResetRestartOpen, Timing::ResetPortOpen,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to restart after the factory reset..."), RunsItsTime},
    // The sensor answered the reset already; without the reader nothing is
    // left to wait for.
    {NfcResetRestart, Timing::NfcResetPause,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the sensor to restart after the factory reset..."), EndsWithPort},
    {NfcPowerOn, Timing::NfcPowerPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the sensor to switch on..."),
     EndsWithPort},
    {NfcPowerOff, Timing::NfcPowerPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the sensor to switch off..."),
     EndsWithPort},
    {PowerOn, Timing::PowerOnPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to switch on..."),
     RunsItsTime},
    {PowerOff, Timing::PowerOffPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to switch off..."),
     RunsItsTime},
    {PowerOffClosed, Timing::PowerOffPortClosed,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to switch off..."), RunsItsTime},
    // A restarting device may leave its port and come back: the monitor
    // opens it again within the pause.
    {RebootKeepAlive, Timing::RebootKeepAlivePause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to restart..."),
     RunsItsTime},
    {Restart, Timing::RebootPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to restart..."),
     RunsItsTime},
    {Reload, Timing::ReloadPause, QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to take the new settings..."),
     RunsItsTime},
    {ModeChange, Timing::ModeChangePause,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to restart in the new application mode..."), RunsItsTime},
    {RegionName, Timing::RegionNamePause, nullptr, RunsItsTime},
    {UpgradeLoader, Timing::UpgradeReopenPause,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to get ready for the new firmware..."), RunsItsTime},
    {UpgradeEnd, Timing::UpgradeEndPause, nullptr, RunsItsTime},
    {UpgradeCheck, Timing::UpgradeDonePause,
     QT_TRANSLATE_NOOP("dvpThread", "Waiting for the device to check the new firmware..."), RunsItsTime},
    {NfcRegionChange, Timing::NfcRegionChangePause, nullptr, RunsItsTime},
    {NfcWriteDone, Timing::NfcWriteDonePause, nullptr, RunsItsTime},
};

} // namespace

const QVector<Row> &table()
{
    // Catches a row forgotten or added without its enum value; like the assertion in row(), it is
    // checked only in builds that keep Q_ASSERT.
    Q_ASSERT(kTable.size() == PauseCount);
    return kTable;
}

// The reference points into the constant table and stays good while the program runs. PauseCount
// is not a pause and has no row.
const Row &row(Pause pause)
{
    const Row &r = table().at(pause);
    // The size check cannot see two rows swapped; this one does, where a pause would otherwise
    // take another's wait and words.
    Q_ASSERT(r.pause == pause);
    return r;
}

bool saysWords(Timing::Wait wait)
{
    // The limit itself is still silent: a default of 1000 ms gives false, 1001 gives true.
    return Timing::table().at(wait).defaultMs > SilentUpToMs;
}

QString words(Pause pause)
{
    const Row &r = row(pause);
    // Null words, as RegionName has, come out as an empty string.
    return r.words ? QCoreApplication::translate("dvpThread", r.words) : QString();
}

} // namespace WorkerPauses
