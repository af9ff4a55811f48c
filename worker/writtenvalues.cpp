/*
 * Lists the values a write sends on its own account, as two kinds of table, each row carrying its
 * reason. Derived values are a constant table that sourceOf searches by request kind and key.
 * Fixed bytes are built from code: those of the sensor block are read out of the SensorSettings
 * model plans, so they follow a change to a plan, while the channel and automatic report bytes are
 * written out here by hand. fixed() joins both sorts into one list, built on first use. The rows
 * hold plain char pointers and own nothing, so their texts must be literals or other storage that
 * outlives them.
 */
#include "worker/writtenvalues.h"

#include "link/parameterids.h"
#include "worker/records.h"
#include "worker/sensorsettings.h"

#include <algorithm>

namespace WrittenValues {

namespace {

const char kFahrenheit[] =
    "the sensor keeps each temperature in tenths of a degree Celsius and, beside it, of a degree Fahrenheit; the "
    "page shows one unit and writes the other as its conversion";

const QVector<Derived> kDerived = {
    {ACCESS_WRITE_SENSOR_SETTINGS, "thresholdGreater2", "thresholdGreater", kFahrenheit},
    {ACCESS_WRITE_SENSOR_SETTINGS, "thresholdLess2", "thresholdLess", kFahrenheit},
    {ACCESS_WRITE_SENSOR_SETTINGS, "calibrationTempValue2", "calibrationTempValue", kFahrenheit},
    {ACCESS_WRITE_SENSOR_SETTINGS, "calibrationSVValue2", "calibrationSVValue", kFahrenheit},
    {ACCESS_WRITE_SENSOR_SETTINGS, "thresholdDataCollectInterval", "reportingInterval",
     "while the threshold rows hide their collecting interval, a sensor that keeps one (not the RK44-D4) collects "
     "at its reporting interval"},
    {ACCESS_WRITE_SENSOR_SETTINGS, "humiCalibrationEnable", "allowCalibration",
     "the RK44-D4's page has one box for its temperature and humidity calibration: the humidity's switch follows "
     "it"},
    {ACCESS_WRITE_SERIAL, "regularlyReportTime", "reportingInterval",
     "a serial gateway's Basic tab has no regular report time of its own: with SMS it reports regularly at its "
     "reporting interval"},
};

const char kNoCalibration[] =
    "the reading of the slot (the activity count) takes no calibration: the write sets its value to 0";

const char kSwitchOn[] =
    "the plan of the model has no switch for it on the page: the sensor takes the reading whenever it runs, so "
    "the write sets the switch on";

} // namespace

const QVector<Derived> &derived()
{
    return kDerived;
}

const char *sourceOf(int kind, const QString &key)
{
    // Kind and key must both match: "regularlyReportTime" gives "reportingInterval" for
    // ACCESS_WRITE_SERIAL, but null for ACCESS_WRITE_SENSOR_SETTINGS.
    for (const Derived &d : kDerived) {
        if (d.kind == kind && key == QLatin1String(d.key))
            return d.source;
    }
    return nullptr;
}

QVector<Fixed> fixedSensorBytes(const QString &productpn)
{
    using namespace SensorSettingsBlock;
    QVector<Fixed> out;
    const SensorSettings::ModelPlan &plan = SensorSettings::planFor(productpn);
    // A fill without a key has only its constant to write, so that byte is fixed; a fill with a
    // key is left out. Offsets count from the start of the block, hence the slot's base.
    for (const SensorSettings::SlotFill &fill : plan.slotFills) {
        const int base = SlotSize * fill.slot;
        if (!fill.collect.key)
            out.append({"sensor settings block: a slot's collection switch", base + CollectEnable,
                        fill.collect.constant, kSwitchOn});
        if (!fill.enable.key)
            out.append({"sensor settings block: a slot's calibration switch", base + CalibrationEnable,
                        fill.enable.constant, kSwitchOn});
        if (!fill.value.key) {
            // Little-endian, as the slot holds it.
            const int v = fill.value.constant;
            // Split into one row per byte, as a Fixed covers a single byte: 300 (0x012c) would
            // give 44 here and 1 in the next row.
            out.append({"sensor settings block: a slot's calibration value", base + Calibration, v & 0xff,
                        kNoCalibration});
            out.append({"sensor settings block: a slot's calibration value", base + Calibration + 1, (v >> 8) & 0xff,
                        kNoCalibration});
        }
    }
    return out;
}

Fixed nodeChannelDecimalPlaces()
{
    // ChannelTable::DecimalPlaces::Zero.
    return {"RK44-P4 Modbus channel definition: its decimal places", 5, 0,
            "the node's serial tab has no decimal places: its channel table is always written with 0"};
}

QVector<Fixed> autoReportOn()
{
    // Little-endian 2, as qdvp::dvp_set_auto_report sends it.
    const char *where = "RK44-D4 automatic report switch (parameter 0x56)";
    const char *reason = "the device reads any non-zero value as on and the page shows on or off: an on switch is "
                         "always written as 2 (off as 0)";
    return {{where, 0, 2, reason}, {where, 1, 0, reason}};
}

const QVector<Fixed> &fixed()
{
    // Built once, at the first call, and then shared; callers get a reference to the same list.
    static const QVector<Fixed> all = [] {
        QVector<Fixed> rows{nodeChannelDecimalPlaces()};
        rows += autoReportOn();
        for (const SensorSettings::ModelPlan &plan : SensorSettings::modelPlans()) {
            // A plan is looked up again by the first of its name parts, or by an empty name if it
            // has none.
            const QString name = plan.contains.isEmpty() ? QString() : QLatin1String(plan.contains.first());
            for (const Fixed &f : fixedSensorBytes(name)) {
                // Plans can share a slot's fixed byte. A row counts as present when offset and
                // record text both match; the text is compared by content, since equal literals
                // may have different addresses.
                if (std::none_of(rows.begin(), rows.end(), [&f](const Fixed &r) {
                        return r.offset == f.offset && qstrcmp(r.where, f.where) == 0;
                    }))
                    rows.append(f);
            }
        }
        return rows;
    }();
    return all;
}

} // namespace WrittenValues
