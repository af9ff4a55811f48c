#pragma once

// The controller's 8 commands as the tool keeps them: one nested map per
// command (the key names are shared with the editor, the request dispatcher
// and the command files), the form they take before a write, the time values
// as whole milliseconds, and the per-row unit choices kept in the settings
// file's "TimeCbx<row>" groups.

#include "link/settingsfile.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace Commands {

// The controller keeps 8 commands; the list always holds 8 maps.
constexpr int CommandCount = 8;

// The keys of the condition map, in the order the command file holds them.
const QStringList &conditionKeys();
// The keys of an action map, in the same sense.
const QStringList &actionKeys();
// "then1_cbx", "then2_cbx", "then3_cbx".
const QStringList &actionSlotKeys();
// The unit keys of the condition map and those of "outputmap".
const QStringList &conditionUnitKeys();
const QStringList &outputUnitKeys();

// A key whose value is a time in milliseconds (or the waveform counter,
// which is whole as well).
bool isTimeKey(const QString &key);

// A time value as text: a number (the editor stores floats) as a decimal
// integer, rounded as the command write rounds it, so that a 20-minute
// lock-out is written 1200000 and never 1.2e+06; a text that reads as a
// number likewise; an absent value or empty text stays empty; any other text
// is left as it is.
QString timeText(const QVariant &value);

// 8 empty maps: the list after a connection.
QVariantList emptyList();

// The form every map takes before a write, in place: the four sub-maps and
// "outputmap" as maps (empty when absent), "saveToDev" as a bool. A save as
// file marks every command for the device and only builds frames
// ("isOnlyRkp" true); a write to the device keeps "saveToDev" and sends.
void toNormalForm(QVariantList &list, bool forFile);

// The answer of a device read made into list rows: each received map with
// the row's six condition units and four output units from the settings
// file added as text ("" where the file has none). No "saveToDev": a command
// read from the controller is not written again until it is edited.
QVariantList fromDeviceRead(const QVariantList &received, const SettingsFile &settings);

// Puts the rows of a device read into the list: the received rows replace
// theirs, a shorter answer leaves the rows it lacks as they were, and the
// list keeps its 8 entries.
void replaceReadRows(QVariantList &list, const QVariantList &rows);

// The four output units of a row from the settings file, as integers (0 when
// absent or not a number).
QVariantMap outputUnits(const SettingsFile &settings, int row);
// Stores the four output units of every row of the list; false when the
// settings file could not be written.
bool storeOutputUnits(SettingsFile &settings, const QVariantList &list);

} // namespace Commands
