#pragma once

// The Device Settings save without a widget: the checks of the page's fields
// in their fixed order (the first failing one is reported, with the edits to
// mark), and the settings map that the save sends (request kind 28) and keeps
// for the configuration export.
//
// Both read a PageState: the texts, check states, visibility and values of
// the page's widgets by object name, as the page collects them when Save is
// pressed (or as a configuration import would give them), and the connected
// device's names. "Shown" is the widget's visibility on screen: a check runs
// only for a field that is shown, and some map keys follow it too.
//
// A numeric text that does not convert fails its range check with the range
// message; no text that is not a number is ever taken as 0 by a check.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include "core/readbaseline.h"
#include "pages/sensor/core/sensorlimits.h"

#include <optional>

struct GET_DEVICE_SETTING_INFO;

namespace SensorSave {

struct WidgetState {
    QString text;        // line edits, labels, the current text of a combo box
    bool shown = false;  // visible with all its parents
    bool checked = false;
    int value = 0;       // spin boxes; the current index of a combo box
    // The user changed it since the settings were read: only then do the
    // page's ranges apply to it (an unchanged value goes back as read).
    bool changed = true;
};

struct PageState {
    QHash<QString, WidgetState> widgets;
    // Of the connected device's status record.
    QString productName;
    QString modelName;   // product name joined with the part number
    QString pn;
    bool nfcMode = false;
    // What the last settings record showed, by edit: the text shown and
    // the device's units (seconds) it stands for. An edit still showing that
    // text is the device's value, and a save writes those units back (the
    // page shows whole minutes where the device may hold any second). By
    // request key, the values no row shows ("thresholdGreater2" and
    // "thresholdLess2" in the page's order), which a save that computes none
    // writes back as they were, with their Celsius bounds under "celsius/"
    // and the key, for a bound the user left as read; and under "held/" and the key the rule's
    // four bounds in the device's order, which a bound left blank keeps.
    struct ReadValue {
        QString text;
        qint64 units = 0;
    };
    QHash<QString, ReadValue> read;

    // The named widget's state; an empty, hidden one for a name not collected.
    const WidgetState &operator[](const char *name) const;
    const WidgetState &operator[](const QString &name) const;
};

// Every widget of the sensor settings form that the checks and the map read,
// by object name. The region combo of the LoRaWAN page, also read, is
// regionCombo.
QStringList formWidgetNames();
extern const char *const regionCombo;

// The first failing check: the edits to mark and the message to show. An
// empty message means every check passed.
struct Failure {
    QStringList marked;
    QString message;
    // The edit the message is about, where the check knows it (the bound
    // of a pair at fault); empty: the first marked edit whose number the
    // message's range explains, else the first marked.
    QString field;
    bool passed() const { return message.isEmpty(); }
};
Failure check(const PageState &page);

// The edits whose marks a save clears before it checks.
QStringList checkedEdits();

// The pair of threshold texts (upper first) against the bounds (as texts).
// An empty text is not set; two unset texts fail; a set text must be a
// number within the bounds; two set texts must differ.
bool checkThresholdPair(const QString &first, const QString &second, const QString &max, const QString &min);
// What is wrong with such a pair, if anything: neither text set, the first
// or the second set to no number within the bounds (the first checked
// first), or both set to the same number.
enum class PairFault { None, NeitherSet, First, Second, Equal };
PairFault thresholdPairFault(const QString &first, const QString &second, const QString &max, const QString &min);

// Range of the report interval in minutes, for the device's names.
struct Range {
    double low;
    double high;
    QString message;
};
Range reportIntervalRange(const QString &productName, const QString &modelName);
// Temperature threshold bounds (low, high as texts) by model name and unit.
QStringList temperatureBounds(const QString &modelName, bool celsius);
// The liquid-level upper bound and the distance bounds by part number.
QString liquidBound(const QString &pn);
QStringList distanceBounds(const QString &pn);

// The bounds (low and high, as texts, in the page's units) the threshold
// row of stem ("Soil", "Co2") takes for the display model name, the part
// number and the unit shown, held to what the device keeps of them; empty
// for a stem without bounds of its own.
QStringList thresholdBounds(const QString &stem, const QString &modelName, const QString &pn, bool celsius);

// One row of the calibration limits table.
struct CalibrationLimit {
    const char *edit;
    bool integer;     // read as a signed 32-bit integer, else as a double
    double low;
    double high;
    const char *message;
};
// The rows in the order checked; the temperature row depends on whether the
// display model name holds "D4". The last two are the RK44-D4's pair.
QVector<CalibrationLimit> calibrationLimits(const QString &modelName);

// The range a save takes for a numeric edit, in the page's units: the
// page's own range for the device's names, the unit shown and the part
// number, held to what the device keeps (SensorLimits::held); the device's
// own where the page has none. Nothing for an edit without a description.
std::optional<SensorLimits::Range> limitOf(const PageState &page, const QString &edit);

// A collecting interval typed into its row's edit, in minutes the sensor
// keeps as whole seconds, against the row's range (1-30, 2-30 for CO2):
// Taken, a number the save takes (1.5 is 90 s); Partial, on the way to one
// as typed ("", "0", "0.", "1."); Refused, one no further digit makes one
// the save takes, with why: the range for a number outside it (0.5 is 30 s,
// under the least; 31), the range with "whole seconds only" for one inside
// that is no whole second (1.01), nothing for a text of no number's form
// (the edit's own rule names its character). Nothing for another edit.
enum class IntervalTyping { Taken, Partial, Refused };
std::optional<IntervalTyping> typedInterval(const QString &edit, const QString &text, QString *why);

// What a settings record shows, for PageState::read.
QHash<QString, PageState::ReadValue> readValues(const GET_DEVICE_SETTING_INFO &record);

// The settings map of a page that passed its checks.
QVariantMap settingsMap(const PageState &page);
// The widgets the user sets each key of a settings read with.
const QVector<ReadBaseline::Source> &sources();
// The map as the configuration export keeps it: the password keys are kept,
// with empty values.
QVariantMap exportCopy(const QVariantMap &settings);

} // namespace SensorSave
