#pragma once

// The Device Settings page's edits whose numbers and texts end in a sensor
// setting, each with the description of the value it becomes
// (worker/sensorsettings.h, worker/settingfields.h) and how many of the
// device's units one unit of the page is. The edits' validators and lengths
// and the save's range checks take their limits from here, so the page
// refuses what the worker would refuse, and where the page's own range is
// wider than what the device holds, the device's limit holds.

#include "link/devicefield.h"

#include <QString>
#include <QVector>

#include <optional>

namespace SensorLimits {

struct Edit {
    const char *edit;       // object name
    const char *key;        // request key of the sensor settings write; "calibration" is a block slot's value,
                            // "password" the password change's
    qint64 perPageUnit;     // request units per unit the page shows (tenths of a degree per degree: 10)
    // A temperature shown in Celsius is kept in Fahrenheit tenths beside it:
    // x °C becomes round(x × otherPerUnit + otherOffset) of the same width.
    qint64 otherPerUnit;
    qint64 otherOffset;
};

// Every described edit of the form.
const QVector<Edit> &edits();
const Edit *find(const QString &edit);

// What the device holds of the edit's value, in the page's units: a number's
// scale is the device units per page unit.
DeviceField field(const Edit &e);

// The device units the edit's number may take (its own field's bounds,
// narrowed where a Celsius temperature's Fahrenheit twin must fit as well).
struct Bounds {
    qint64 low;
    qint64 high;
};
Bounds bounds(const Edit &e, bool celsius);

// The page's text of device units ("1820.4", "32.767").
QString text(const Edit &e, qint64 units);

// The device units of a page text that the device holds: a number whose
// units are whole and within bounds(); nothing otherwise (an empty text is
// no number).
std::optional<qint64> units(const Edit &e, const QString &text, bool celsius);

// The steps the page takes a typed number of the edit in, per page unit:
// whole minutes for the report interval and the threshold times (the page
// reads them as whole numbers), the device's own steps for the others (2 for
// the half percent of a humidity calibration). 60 for the collecting
// interval, which takes any whole second.
qint64 typedSteps(const Edit &e);

// Characters the edit must take to show any value its device field holds.
int displayLength(const Edit &e);

// While typing: Invalid once the number is past the device's bounds (more
// digits only take it further), Acceptable when the device holds it.
enum class Typing { Invalid, Intermediate, Acceptable };
Typing typing(const Edit &e, const QString &text);

// A range of the page (in its units) held to what the device holds: each end
// the narrower of the two. narrowed says the device's limit won.
struct Range {
    double low;
    double high;
    QString lowText;
    QString highText;
    bool narrowed = false;
};
Range held(const Edit &e, double low, double high, bool celsius);

// The page's notice of a range held to the device's: the page's own text
// where the device holds the whole range, else the same text naming the
// device's limits in place of the page's.
QString rangeNotice(const QString &notice, double low, double high, const Range &range);

} // namespace SensorLimits
