#pragma once

// The sensor settings of the NFC sensors and the RK44-D4 as data: the
// 112-byte settings block with its seven 16-byte slots, how each slot's raw
// calibration value is scaled for the page, which request keys fill which
// slot for each sensor model, and the order of the writes per model.

#include "link/devicefield.h"
#include "worker/records.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <cstdint>

namespace SensorSettings {

// A raw calibration value and the page's number: divided or multiplied by a
// factor (factor 1 leaves it as it is).
struct Scale {
    enum Op { Divide, Multiply };
    Op op = Divide;
    double factor = 1;

    double toDisplay(int16_t raw) const;
    // The raw value of a page number, rounded to the nearest whole raw unit
    // and held to the signed 16-bit range.
    int16_t toRaw(double display) const;
    // The shortest text of the scaled value, at most 6 significant digits.
    QString text(int16_t raw) const;
};

// Where a calibration member of the record is read from, and its scale.
struct CalibrationRead {
    const char *name;   // the record member's name
    CALIBRATION_ITEM GET_DEVICE_SETTING_INFO::*member;
    int slot;           // the slot on the SV sensors and the RK44-D4
    int hbSlot;         // the slot on the HB models
    Scale scale;
    bool hasValue2;     // the second value (temperature only)
};
const QVector<CalibrationRead> &calibrationReads();

// Fills the block's members of the record (the temperature unit, the
// collection switches and every calibration member); hb selects the HB
// models' illuminance slot. A block shorter than 112 bytes reads as zeros
// past its end.
void decodeBlock(const QByteArray &block, bool hb, GET_DEVICE_SETTING_INFO *record);

// One write of the sensor settings request, in order.
enum class Step {
    ReportInterval,        // 0x28
    AutoReport,            // 0x56
    TempHumiCalibration,   // 0x61
    ScreenAutoSleep,       // 0x62
    CollectInterval,       // 0x29
    AbnormalFilter,        // 0x63
    SettingsBlock,         // 0x06
    ThresholdRule,         // 0x52 [1]
    // 0x52 [1] in the RK44-D4's layout: the mode, the two bounds on the
    // device's scale and the two times; no switch and no second scale.
    NodeThresholdRule,
};

// A slot's field: a request key, or a fixed value when key is null.
struct Source {
    const char *key;
    int constant;
};

// One slot filled from the request: collection switch, calibration switch,
// value and second value.
struct SlotFill {
    int slot;
    Source collect;
    Source enable;
    Source value;
    Source value2;
};

// The sensor models by the page's "productpn", tested in table order; the
// last row (no texts) is every other sensor.
struct ModelPlan {
    const char *name;
    QVector<const char *> contains;   // any of these substrings selects the row
    QVector<Step> steps;
    QVector<SlotFill> slotFills;
};
const QVector<ModelPlan> &modelPlans();
const ModelPlan &planFor(const QString &productpn);

// The writes of the RK44-D4: it has no settings block.
const QVector<Step> &d4Steps();

// What the device holds of each request key of the sensor settings write:
// the single values, the block's temperature unit and slot values (its
// calibration values raw, signed 16-bit), and the threshold rule (its two
// times in minutes, kept by the device in 16-bit seconds).
const RequestField *requestField(const QString &key);
// What the device holds of a calibration value of a settings block slot
// (raw, signed 16-bit).
const RequestField &calibrationValueField();
// What the device holds of a switch of a settings block slot (one byte).
const RequestField &slotSwitchField();

// The request values of a settings record, as a write of the sensor model
// (productpn, as planFor takes it) sends them: the single values and the
// threshold rule as read, and the plan's slot values out of the settings
// block, each the inverse of what encodeBlock() puts in. A value the read
// did not bring has no key.
QVariantMap readValues(const GET_DEVICE_SETTING_INFO &record, const QString &productpn);

// The narrower description of a key where the sensor's NFC image keeps it
// (the report and collecting intervals, 16 bits there), or null.
const RequestField *imageField(const QString &key);

// The setting of the first value the steps would send that does not fit
// (untranslated, "dvpThread" context), or null; inImage: the values go into
// the sensor's NFC image (imageField).
const char *misfit(const QVariantMap &request, const QVector<Step> &steps, const ModelPlan &plan,
                   QString *why = nullptr, bool inImage = false);

// Whether the steps send the request key (a single value, the threshold
// rule's, or a slot value of the plan's settings block).
bool writes(const QVector<Step> &steps, const ModelPlan &plan, const QString &key);

// A checked request value in the device's units (0 for a value that does
// not fit: misfit() refuses such a request first); inImage: as the sensor's
// NFC image keeps it (imageField), as misfit() checks it then.
qint64 deviceUnits(const QVariantMap &request, const char *key, bool inImage = false);

// The block a sensor model writes: the block the sensor holds (base, read
// before the write) with the temperature unit and the plan's slots put in,
// so that what the plan does not write stays as it was (a shorter base
// reads as zeros past its end); empty when a value does not fit. The plan's
// constant switches are fixed values (worker/writtenvalues.h).
QByteArray encodeBlock(const QVariantMap &request, const ModelPlan &plan, const QByteArray &base = QByteArray());

} // namespace SensorSettings
