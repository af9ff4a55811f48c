#include "pages/sensor/core/sensorlimits.h"

#include "core/typedtext.h"

#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QtMath>

#include <cmath>

namespace SensorLimits {

namespace {

// Degrees Celsius to Fahrenheit tenths: an offset ×18, a temperature ×18 + 320.
constexpr qint64 kFahrenheitTenths = 18;
constexpr qint64 kFreezingTenths = 320;

QVector<Edit> buildEdits()
{
    QVector<Edit> rows = {
        {"loraReportingInterval_lineedit", "reportingInterval", 60, 0, 0},
        {"channelOldPwd_lineedit", "heldPassword", 1, 0, 0},
        {"channelNewPwd_lineedit", "password", 1, 0, 0},
        {"channelReNewPwd_lineedit", "password", 1, 0, 0},
        // The RK44-D4's own pair: tenths of a degree, and whole percent.
        {"loraTempCaliVal_lineedit", "tempCalibration", 10, 0, 0},
        {"loraHumiCaliVal_lineedit", "humiCalibration", 1, 0, 0},
        // The block slots' calibration values, raw.
        {"calibrationSettingTemp_lineedit", "calibration", 10, kFahrenheitTenths, 0},
        {"calibrationSettingHumi_lineedit", "calibration", 2, 0, 0},
        {"calibrationSettingIllumi_lineedit", "calibration", 1, 0, 0},
        {"calibrationSettingCo2_lineedit", "calibration", 1, 0, 0},
        {"calibrationSettingConductivity_lineedit", "calibration", 1, 0, 0},
        {"calibrationSettingPressure_lineedit", "calibration", 1, 0, 0},
        {"calibrationSettingTVOC_lineedit", "calibration", 1, 0, 0},
        {"calibrationSettingBarometric_lineedit", "calibration", 10, 0, 0},
        {"calibrationSettingSoil_lineedit", "calibration", 2, 0, 0},
        {"calibrationSettingLiquid_lineedit", "calibration", 100, 0, 0},
        {"calibrationSettingDistance_lineedit", "calibration", 1000, 0, 0},
        {"calibrationSettingPAR_lineedit", "calibration", 10, 0, 0},
    };
    // The threshold rows that write the rule: their bounds as stored, their
    // collecting interval in minutes of the device's seconds, and their times
    // in minutes (the request's own unit).
    struct Threshold {
        const char *stem;
        qint64 perUnit;
        qint64 otherPerUnit;
        qint64 otherOffset;
    };
    static const Threshold thresholds[] = {
        {"Temp", 10, kFahrenheitTenths, kFreezingTenths}, {"Soil", 2, 0, 0}, {"Liquid", 100, 0, 0},
        {"Distance", 1000, 0, 0}, {"PAR", 10, 0, 0}, {"Co2", 1, 0, 0}, {"Conductivity", 1, 0, 0},
        {"Pressure", 1, 0, 0}, {"Illumination", 1, 0, 0},
    };
    static QList<QByteArray> names;  // the rows' names live as long as the table
    auto add = [&rows](const QByteArray &name, const char *key, qint64 perUnit, qint64 other, qint64 offset) {
        names.append(name);
        rows.append({names.last().constData(), key, perUnit, other, offset});
    };
    for (const Threshold &t : thresholds) {
        const QByteArray stem = QByteArray("threshold") + t.stem;
        add(stem + "Grater_lineedit", "thresholdGreater", t.perUnit, t.otherPerUnit, t.otherOffset);
        add(stem + "Less_lineedit", "thresholdLess", t.perUnit, t.otherPerUnit, t.otherOffset);
        add(stem + "CollectInterval_lineedit", "thresholdDataCollectInterval", 60, 0, 0);
        add(stem + "ContinueTime_lineedit", "thresholdContinue", 1, 0, 0);
        add(stem + "LockTime_lineedit", "thresholdLock", 1, 0, 0);
    }
    return rows;
}

// A scale whose units every decimal shows exactly (halves, tenths, fifths).
bool showsExactly(qint64 n)
{
    while (n > 1 && n % 2 == 0)
        n /= 2;
    while (n > 1 && n % 5 == 0)
        n /= 5;
    return n == 1;
}

QString pageNumber(double x)
{
    return QString::number(x, 'g', 12);
}

} // namespace

const QVector<Edit> &edits()
{
    static const QVector<Edit> rows = buildEdits();
    return rows;
}

const Edit *find(const QString &edit)
{
    for (const Edit &e : edits())
        if (edit == QLatin1String(e.edit))
            return &e;
    return nullptr;
}

DeviceField field(const Edit &e)
{
    const QLatin1String key(e.key);
    if (key == QLatin1String("password"))
        return SettingFields::PasswordField;
    if (key == QLatin1String("heldPassword"))
        return SettingFields::HeldPasswordField;
    const DeviceField base = key == QLatin1String("calibration")
                                 ? SensorSettings::calibrationValueField().field
                                 : SensorSettings::requestField(key)->field;
    return DeviceField::bounded(base.bytes(), base.minimum(), base.maximum(), base.scale() * e.perPageUnit);
}

Bounds bounds(const Edit &e, bool celsius)
{
    const DeviceField f = field(e);
    Bounds b{f.minimum(), f.maximum()};
    if (!celsius || e.otherPerUnit == 0 || !f.isInteger())
        return b;
    // The twin is as wide as the value: walk each end in until it fits.
    auto twin = [&](qint64 units) {
        return qRound64(double(units) * double(e.otherPerUnit) / double(f.scale()) + double(e.otherOffset));
    };
    while (b.high > b.low && twin(b.high) > f.maximum())
        --b.high;
    while (b.low < b.high && twin(b.low) < f.minimum())
        ++b.low;
    return b;
}

QString text(const Edit &e, qint64 units)
{
    return field(e).requestText(units);
}

std::optional<qint64> units(const Edit &e, const QString &text, bool celsius)
{
    const QString t = text.trimmed();
    const DeviceField f = field(e);
    if (t.isEmpty() || !f.isInteger())
        return std::nullopt;
    const std::optional<qint64> u = f.units(t);
    if (!u)
        return std::nullopt;
    const Bounds b = bounds(e, celsius);
    if (*u < b.low || *u > b.high)
        return std::nullopt;
    return u;
}

qint64 typedSteps(const Edit &e)
{
    const QLatin1String key(e.key);
    if (key == QLatin1String("reportingInterval") || key == QLatin1String("thresholdContinue")
        || key == QLatin1String("thresholdLock"))
        return 1;
    const DeviceField f = field(e);
    return f.isInteger() ? f.scale() : 1;
}

int displayLength(const Edit &e)
{
    const DeviceField f = field(e);
    if (!f.isInteger())
        return f.bytes();
    if (showsExactly(f.scale())) {
        // The widest texts lie at the ends: the most digits, and next to an
        // end the most decimals.
        int widest = 0;
        for (const qint64 u : {f.minimum(), f.minimum() + 1, f.maximum() - 1, f.maximum()})
            widest = qMax(widest, text(e, u).size());
        return widest;
    }
    // Units no decimal shows exactly: the closest double in 17 digits, a
    // point and a leading "0." at most.
    return (f.minimum() < 0 ? 1 : 0) + 20;
}

Typing typing(const Edit &e, const QString &text)
{
    const DeviceField f = field(e);
    // A text only grows: a character the device cannot keep, or a byte
    // past its length, is not taken.
    if (f.isText())
        return f.accepts(text) ? Typing::Acceptable : Typing::Invalid;
    // A number in the one form every number edit of the page takes
    // (TypedText::decimalNumber): no exponent, no plus, whatever the
    // edit's own rule lets through.
    if (!TypedText::mayBecomeNumber(text))
        return Typing::Invalid;
    const std::optional<double> number = TypedText::decimalNumber(text);
    if (!number)
        return Typing::Intermediate;
    if (!f.isInteger())
        return f.accepts(text) ? Typing::Acceptable : Typing::Invalid;
    const QString t = text.trimmed();
    const double x = *number;
    // Digits typed after these only take the number further out.
    if (x * double(f.scale()) > double(f.maximum()) || x * double(f.scale()) < double(f.minimum()))
        return Typing::Invalid;
    return f.units(t) ? Typing::Acceptable : Typing::Intermediate;
}

Range held(const Edit &e, double low, double high, bool celsius)
{
    const Bounds b = bounds(e, celsius);
    const double scale = double(field(e).scale());
    const double deviceLow = double(b.low) / scale;
    const double deviceHigh = double(b.high) / scale;
    Range r{low, high, pageNumber(low), pageNumber(high)};
    if (deviceLow > low) {
        r.low = deviceLow;
        r.lowText = text(e, b.low);
        r.narrowed = true;
    }
    if (deviceHigh < high) {
        r.high = deviceHigh;
        r.highText = text(e, b.high);
        r.narrowed = true;
    }
    return r;
}

QString rangeNotice(const QString &notice, double low, double high, const Range &range)
{
    if (!range.narrowed)
        return notice;
    QString out = notice;
    const QString page = pageNumber(low) + QLatin1Char('-') + pageNumber(high);
    const QString device = range.lowText + QLatin1Char('-') + range.highText;
    if (out.contains(page))
        out.replace(page, device);
    else
        out += QLatin1Char(' ') + device;
    return out;
}

} // namespace SensorLimits
