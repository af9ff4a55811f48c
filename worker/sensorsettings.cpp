/*
 * Translates sensor settings between the raw settings block, the record a page shows and the
 * request map a save sends. On a read, decodeBlock turns the block's bytes into display text, and
 * readValues gives what was read back under its request keys. On a write, planFor picks the steps
 * and slots from the product text, misfit checks the request against them, and encodeBlock lays
 * the slot values over a base block. Constant tables drive these paths, so a key, slot or field
 * changed in one has to agree with the others.
 */
#include "worker/sensorsettings.h"

#include "link/parameterids.h"

#include <QtEndian>

#include <cmath>

namespace SensorSettings {

namespace {

using namespace SensorSettingsBlock;

constexpr Scale kTenths{Scale::Divide, 10};
// One raw step is half a displayed unit: raw 5 shows as 2.5, and toRaw gets 5 back from 2.5 / 0.5.
constexpr Scale kHalves{Scale::Multiply, 0.5};
constexpr Scale kUnits{Scale::Divide, 1};
constexpr Scale kHundredths{Scale::Divide, 100};
constexpr Scale kThousandths{Scale::Divide, 1000};

// Outside the HB models several quantities share slot 0, and decodeBlock fills all of their
// members from the same bytes, each by its own scale. Raw 250 there reads 25 by kTenths, 125 by
// kHalves and 0.25 by kThousandths, so a member means something only on a model that measures that
// quantity.
const QVector<CalibrationRead> kCalibrationReads = {
    {"calibrationTemp", &GET_DEVICE_SETTING_INFO::calibrationTemp, 0, 0, kTenths, true},
    {"calibrationHumi", &GET_DEVICE_SETTING_INFO::calibrationHumi, 1, 1, kHalves, false},
    {"calibrationIllumi", &GET_DEVICE_SETTING_INFO::calibrationIllumi, 0, 3, kUnits, false},
    {"calibrationCo2", &GET_DEVICE_SETTING_INFO::calibrationCo2, 4, 4, kUnits, false},
    {"calibrationConductivity", &GET_DEVICE_SETTING_INFO::calibrationConductivity, 2, 2, kUnits, false},
    {"calibrationTVOC", &GET_DEVICE_SETTING_INFO::calibrationTVOC, 6, 6, kUnits, false},
    {"calibrationBarometric", &GET_DEVICE_SETTING_INFO::calibrationBarometric, 5, 5, kTenths, false},
    {"calibrationSoil", &GET_DEVICE_SETTING_INFO::calibrationSoil, 0, 0, kHalves, false},
    {"calibrationPressure", &GET_DEVICE_SETTING_INFO::calibrationPressure, 0, 0, kUnits, false},
    {"calibrationLiquid", &GET_DEVICE_SETTING_INFO::calibrationLiquid, 0, 0, kHundredths, false},
    {"calibrationDistance", &GET_DEVICE_SETTING_INFO::calibrationDistance, 0, 0, kThousandths, false},
    {"calibrationPAR", &GET_DEVICE_SETTING_INFO::calibrationPAR, 0, 0, kTenths, false},
};

// The collection switches: request key (the record member's name), member,
// slot, slot on the HB models.
struct CollectRead {
    const char *key;
    // A pointer to member lets one loop in decodeBlock fill a different string for each row.
    QString GET_DEVICE_SETTING_INFO::*member;
    int slot;
    int hbSlot;
};
// Only illuminance changes place: it is in slot 0 elsewhere and in slot 3 on the HB models, where
// slot 0 is left to the temperature.
const CollectRead kCollectReads[] = {
    {"dataCollectionTemp", &GET_DEVICE_SETTING_INFO::dataCollectionTemp, 0, 0},
    {"dataCollectionHumi", &GET_DEVICE_SETTING_INFO::dataCollectionHumi, 1, 1},
    {"dataCollectionActivity", &GET_DEVICE_SETTING_INFO::dataCollectionActivity, 2, 2},
    {"dataCollectionIllumi", &GET_DEVICE_SETTING_INFO::dataCollectionIllumi, 0, 3},
    {"dataCollectionCo2", &GET_DEVICE_SETTING_INFO::dataCollectionCo2, 4, 4},
    {"dataCollectionConductivity", &GET_DEVICE_SETTING_INFO::dataCollectionConductivity, 2, 2},
    {"dataCollectionTVOC", &GET_DEVICE_SETTING_INFO::dataCollectionTVOC, 6, 6},
    {"dataCollectionBarometric", &GET_DEVICE_SETTING_INFO::dataCollectionBarometric, 5, 5},
};

// A Source without a key stands for its constant. As a second value, kNone also tells encodeBlock
// that the slot has none, and those two bytes stay as the base block has them.
constexpr Source kNone{nullptr, 0};
// For a switch that has no request key: encodeBlock writes 1 for it whatever the request holds.
constexpr Source kOn{nullptr, 1};

// The sources are, in order, the collection switch, the calibration switch, the value and the
// second value. The 0 beside a key is no fallback for a key the request lacks: valueOf takes the
// constant only when the key is null.
const SlotFill kTempSlot{0, {"dataCollectionTemp", 0}, {"calibrationTempEnable", 0}, {"calibrationTempValue", 0},
                         {"calibrationTempValue2", 0}};
const SlotFill kHumiSlot{1, {"dataCollectionHumi", 0}, {"calibrationHumiEnable", 0}, {"calibrationHumiValue", 0},
                         kNone};

// The HB models and the CO2 sensors fill every slot alike.
const QVector<SlotFill> kAllSlots = {
    kTempSlot,
    kHumiSlot,
    {2, {"dataCollectionActivity", 0}, kOn, {nullptr, 0}, kNone},
    {3, {"dataCollectionIllumi", 0}, {"calibrationIllumiEnable", 0}, {"calibrationIllumiValue", 0}, kNone},
    {4, {"dataCollectionCo2", 0}, {"calibrationCo2Enable", 0}, {"calibrationCo2Value", 0}, kNone},
    {5, {"dataCollectionBarometric", 0}, {"calibrationBarometricEnable", 0}, {"calibrationBarometricValue", 0},
     kNone},
    {6, {"dataCollectionTVOC", 0}, {"calibrationTVOCEnable", 0}, {"calibrationTVOCValue", 0}, kNone},
};

// misfit walks the steps in this order and stops at the first value that does not fit, so the
// order decides which setting is named when several are wrong.
const QVector<Step> kSensorSteps = {Step::ReportInterval, Step::CollectInterval, Step::SettingsBlock,
                                    Step::ThresholdRule};

// planFor takes the first plan with a matching text, so order counts: a product text holding both
// "CO2" and "D4" gets the CO2 plan. The plan without texts can match nothing and serves as the
// fallback by being last; a new plan has to go before it.
const QVector<ModelPlan> kModelPlans = {
    {"HB400/HB407",
     {"HB400", "HB407"},
     {Step::ReportInterval, Step::ScreenAutoSleep, Step::SettingsBlock, Step::ThresholdRule},
     kAllSlots},
    {"CO2", {"CO2"}, kSensorSteps, kAllSlots},
    {"TYW70",
     {"TYW70"},
     kSensorSteps,
     {kTempSlot, kHumiSlot,
      {2, {"dataCollectionConductivity", 0}, {"calibrationConductivityEnable", 0},
       {"calibrationConductivityValue", 0}, kNone}}},
    {"BXH", {"BXH"}, kSensorSteps,
     {{0, kOn, {"calibrationIllumiEnable", 0}, {"calibrationIllumiValue", 0}, kNone}}},
    {"JJ", {"JJ"}, kSensorSteps,
     {{0, kOn, {"calibrationPressureEnable", 0}, {"calibrationPressureValue", 0}, kNone}}},
    {"D4", {"D4"}, kSensorSteps,
     {{0, kOn, {"calibrationTempEnable", 0}, {"calibrationTempValue", 0}, {"calibrationTempValue2", 0}},
      {1, kOn, {"calibrationHumiEnable", 0}, {"calibrationHumiValue", 0}, kNone}}},
    {"other",
     {},
     {Step::ReportInterval, Step::CollectInterval, Step::AbnormalFilter, Step::SettingsBlock, Step::ThresholdRule},
     {{0, kOn, {"calibrationSVEnable", 0}, {"calibrationSVValue", 0}, {"calibrationSVValue2", 0}}}},
};

// There is no SettingsBlock step here, so writes and misfit ignore the slots of the plan passed
// with these steps; the two calibrations go as request fields of their own.
const QVector<Step> kD4Steps = {Step::ReportInterval, Step::AutoReport, Step::TempHumiCalibration,
                                Step::NodeThresholdRule};

// A byte past the end reads 0, so a short or empty block decodes to zeros rather than reading
// outside the array. The unsigned cast keeps a byte such as 0xC8 at 200 where char is signed.
uint8_t byteAt(const QByteArray &block, int offset)
{
    return offset < block.size() ? uint8_t(block.at(offset)) : 0;
}

// The low byte comes first and the sign is restored last: bytes 9C FF make 0xFF9C, which is -100,
// or -10 when shown by kTenths.
int16_t i16At(const QByteArray &block, int offset)
{
    return int16_t(uint16_t(byteAt(block, offset) | byteAt(block, offset + 1) << 8));
}

using D = DeviceField;
// The threshold times are minutes in the request and seconds in a 16-bit field: 5 minutes are 300
// seconds, and 1092 minutes (65520 seconds) is the longest whole-minute time that fits.
constexpr int kSecondsPerMinute = 60;
// A cabled sensor refuses a data-collection interval under a minute, so
// such a value is never sent to one.
constexpr qint64 kLeastCollectInterval = 60;

// Each key returned by stepKeys needs a row here, because misfit passes over a key it cannot find
// and deviceUnits reads it as 0. The row for tempUint has to stay, since encodeBlock uses that
// lookup without a null check. QT_TRANSLATE_NOOP only marks a name for translation, so misfit
// returns it untranslated.
const QVector<RequestField> kRequestFields = {
    {"reportingInterval", QT_TRANSLATE_NOOP("dvpThread", "Reporting Interval"), D::unsignedInt(4)},
    {"autoReport", QT_TRANSLATE_NOOP("dvpThread", "Auto Report"), D::unsignedInt(1)},
    {"allowCalibration", QT_TRANSLATE_NOOP("dvpThread", "Calibration"), D::unsignedInt(1)},
    {"tempCalibration", QT_TRANSLATE_NOOP("dvpThread", "Temperature Calibration"), D::signedInt(2)},
    {"humiCalibration", QT_TRANSLATE_NOOP("dvpThread", "Humidity Calibration"), D::signedInt(2)},
    {"humiCalibrationEnable", QT_TRANSLATE_NOOP("dvpThread", "Calibration"), D::unsignedInt(1)},
    {"screenAutoSleep", QT_TRANSLATE_NOOP("dvpThread", "Screen Auto Sleep"), D::unsignedInt(1)},
    {"thresholdDataCollectInterval", QT_TRANSLATE_NOOP("dvpThread", "Data Collect Interval"),
     D::bounded(4, kLeastCollectInterval, 0xffffffffLL)},
    {"abnormalEnable", QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value Filter"), D::unsignedInt(1)},
    {"abnormalRange", QT_TRANSLATE_NOOP("dvpThread", "Abnormal Range"), D::unsignedInt(2)},
    {"abnormalValue", QT_TRANSLATE_NOOP("dvpThread", "Abnormal Value"), D::unsignedInt(1)},
    {"tempUint", QT_TRANSLATE_NOOP("dvpThread", "Temperature Unit"), D::unsignedInt(1)},
    {"thresholdMode", QT_TRANSLATE_NOOP("dvpThread", "Threshold Mode"), D::unsignedInt(1)},
    {"thresholdEnable", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::unsignedInt(1)},
    {"thresholdGreater", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::signedInt(2)},
    {"thresholdLess", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::signedInt(2)},
    {"thresholdGreater2", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::signedInt(2)},
    {"thresholdLess2", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::signedInt(2)},
    {"thresholdContinue", QT_TRANSLATE_NOOP("dvpThread", "Threshold Continue Time"), D::unsignedInt(2, kSecondsPerMinute)},
    {"thresholdLock", QT_TRANSLATE_NOOP("dvpThread", "Threshold Lock Time"), D::unsignedInt(2, kSecondsPerMinute)},
};

// The sensor's NFC image keeps these in 16 bits, where a cable's request
// carries 32: over the reader a wider value would lose its upper half.
// The sensor's image holds any interval of its 16 bits: one under a minute
// that a sensor holds (earlier builds wrote them) goes back as it is.
const QVector<RequestField> kImageFields = {
    {"reportingInterval", QT_TRANSLATE_NOOP("dvpThread", "Reporting Interval"), D::unsignedInt(2)},
    {"thresholdDataCollectInterval", QT_TRANSLATE_NOOP("dvpThread", "Data Collect Interval"), D::unsignedInt(2)},
};

// The slot values of the settings block: switches one byte, calibration
// values raw and signed 16-bit.
const RequestField kSwitchField{nullptr, QT_TRANSLATE_NOOP("dvpThread", "Sensor Settings"), D::unsignedInt(1)};
// It has no key because the calibration values of all slots share it. The limits apply to the raw
// number: a temperature calibration shown as 21.5 has to be in the request as 215.
const RequestField kCalibrationField{nullptr, QT_TRANSLATE_NOOP("dvpThread", "Calibration"), D::signedInt(2)};

// An empty result means that the field could not convert the request's value; a constant source
// cannot fail.
std::optional<qint64> valueOf(const QVariantMap &request, const Source &s, const RequestField &as)
{
    return s.key ? as.field.units(request.value(QLatin1String(s.key))) : std::optional<qint64>(s.constant);
}

// Only the low 16 bits are stored, so callers pass values that kCalibrationField has already
// accepted. -100 is stored as 9C FF, which i16At reads back. The block must already reach offset +
// 1.
void putI16(QByteArray &block, int offset, qint64 v)
{
    qToLittleEndian<quint16>(uint16_t(v), reinterpret_cast<uchar *>(block.data() + offset));
}

// The keys each step sends.
QVector<const char *> stepKeys(Step step)
{
    switch (step) {
    case Step::ReportInterval:
        return {"reportingInterval"};
    case Step::AutoReport:
        return {"autoReport"};
    case Step::TempHumiCalibration:
        return {"allowCalibration", "tempCalibration", "humiCalibration", "humiCalibrationEnable"};
    case Step::ScreenAutoSleep:
        return {"screenAutoSleep"};
    case Step::CollectInterval:
        return {"thresholdDataCollectInterval"};
    case Step::AbnormalFilter:
        return {"abnormalEnable", "abnormalRange", "abnormalValue"};
    // Only the key that every model shares is listed. The slot keys depend on the plan, so writes
    // and misfit add them when they meet this step.
    case Step::SettingsBlock:
        return {"tempUint"};
    case Step::ThresholdRule:
        return {"thresholdMode", "thresholdEnable", "thresholdGreater", "thresholdLess", "thresholdGreater2",
                "thresholdLess2", "thresholdContinue", "thresholdLock"};
    // Unlike ThresholdRule, this sends neither an enable switch nor the second pair of limits, so
    // misfit does not check those keys for a node.
    case Step::NodeThresholdRule:
        return {"thresholdMode", "thresholdGreater", "thresholdLess", "thresholdContinue", "thresholdLock"};
    }
    // A step without a case sends no keys, so writes and misfit find nothing in it.
    return {};
}

} // namespace

double Scale::toDisplay(int16_t raw) const
{
    return op == Divide ? double(raw) / factor : double(raw) * factor;
}

// Rounding comes before the cast because products such as 0.29 * 100 land just under the whole
// number and would be cut to 28. The clamp keeps the cast in range: 4000 by kTenths would be 40000
// and becomes 32767.
int16_t Scale::toRaw(double display) const
{
    const double raw = std::round(op == Divide ? display * factor : display / factor);
    return int16_t(qBound(-32768.0, raw, 32767.0));
}

// Six significant digits show any 16-bit raw value exactly at the scales above; the longest is a
// half such as 16383.5. The 'g' format drops trailing zeros, so raw 250 by kTenths gives "25".
QString Scale::text(int16_t raw) const
{
    return QString::number(toDisplay(raw), 'g', 6);
}

const QVector<CalibrationRead> &calibrationReads()
{
    return kCalibrationReads;
}

// Every table member is filled whatever the model, and an empty block gives "0" texts, not empty
// ones. The record must not be null. Its settingsBlock is not set here, though readValues takes
// the slot values from it.
void decodeBlock(const QByteArray &block, bool hb, GET_DEVICE_SETTING_INFO *record)
{
    record->tempUint = QString::number(byteAt(block, TempUnit));
    for (const CollectRead &c : kCollectReads)
        record->*c.member = QString::number(byteAt(block, SlotSize * (hb ? c.hbSlot : c.slot) + CollectEnable));
    for (const CalibrationRead &c : kCalibrationReads) {
        const int base = SlotSize * (hb ? c.hbSlot : c.slot);
        CALIBRATION_ITEM &item = record->*c.member;
        item.enable = QString::number(byteAt(block, base + CalibrationEnable));
        item.value = c.scale.text(i16At(block, base + Calibration));
        // Without a second value the member keeps what it held, and the bytes at that offset are
        // not interpreted.
        if (c.hasValue2)
            item.value2 = c.scale.text(i16At(block, base + SecondCalibration));
    }
}

const QVector<ModelPlan> &modelPlans()
{
    return kModelPlans;
}

// The match is case-sensitive and may be anywhere in the text. The reference points into a
// constant table, so it stays valid while the program runs.
const ModelPlan &planFor(const QString &productpn)
{
    const QVector<ModelPlan> &plans = modelPlans();
    for (const ModelPlan &p : plans) {
        for (const char *text : p.contains) {
            if (productpn.contains(QLatin1String(text)))
                return p;
        }
    }
    return plans.last();
}

const QVector<Step> &d4Steps()
{
    return kD4Steps;
}

// Gives the cable-width field, or null for a key not in the table. Slot keys such as
// calibrationTempValue are not there: they are checked through the two shared slot fields instead.
const RequestField *requestField(const QString &key)
{
    for (const RequestField &f : kRequestFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

const RequestField &calibrationValueField()
{
    return kCalibrationField;
}

const RequestField &slotSwitchField()
{
    return kSwitchField;
}

// Calibration values come from the block and not from the record's items, because a request
// carries them raw: the record may show "21.5" where the map gets 215.
QVariantMap readValues(const GET_DEVICE_SETTING_INFO &record, const QString &productpn)
{
    QVariantMap m;
    // An empty text means the read did not bring the value, so its key is left out and cannot be
    // mistaken for a real 0.
    auto put = [&m](const char *key, const QString &text) {
        if (!text.isEmpty())
            m.insert(QLatin1String(key), text);
    };
    put("reportingInterval", record.reportingInterval);
    put("screenAutoSleep", record.screenAutoSleep);
    put("thresholdDataCollectInterval", record.thresholdDataCollectInterval);
    put("abnormalEnable", record.abnormal.enable);
    put("abnormalRange", record.abnormal.range);
    put("abnormalValue", record.abnormal.value);
    put("thresholdMode", record.threshold.mode);
    put("thresholdEnable", record.threshold.enable);
    put("thresholdGreater", record.threshold.greater);
    put("thresholdLess", record.threshold.less);
    put("thresholdGreater2", record.threshold.greater2);
    put("thresholdLess2", record.threshold.less2);
    put("thresholdContinue", record.threshold.continueTime);
    put("thresholdLock", record.threshold.lockTime);
    put("autoReport", record.autoReport);
    put("allowCalibration", record.allowCalibration);
    put("tempCalibration", record.tempCalibration);
    put("humiCalibration", record.humiCalibration);
    put("humiCalibrationEnable", record.humiCalibrationEnable);

    const QByteArray &block = record.settingsBlock;
    // A block that is cut short contributes nothing, not even the slots it does hold; the values
    // put above are still returned.
    if (block.size() < Size)
        return m;
    m.insert(QStringLiteral("tempUint"), kSwitchField.field.decode(block.mid(TempUnit, 1)));
    for (const SlotFill &f : planFor(productpn).slotFills) {
        const int base = SlotSize * f.slot;
        // Pairs each source of the slot with its offset and with the field that gives its width
        // and sign. The references are good for this pass of the loop only.
        const struct {
            const Source &source;
            int offset;
            const RequestField &as;
        } fields[] = {
            {f.collect, base + CollectEnable, kSwitchField},
            {f.enable, base + CalibrationEnable, kSwitchField},
            {f.value, base + Calibration, kCalibrationField},
            {f.value2, base + SecondCalibration, kCalibrationField},
        };
        for (const auto &field : fields) {
            // A source without a key is a constant that no request names, so there is no key to
            // report it under.
            if (field.source.key)
                m.insert(QLatin1String(field.source.key), field.as.field.decode(block.mid(field.offset, field.as.field.bytes())));
        }
    }
    return m;
}

// Tells whether a save made of these steps would send the key. The plan's slots count only when
// SettingsBlock is among the steps: calibrationTempValue is in the D4 plan, yet with d4Steps the
// answer is false.
bool writes(const QVector<Step> &steps, const ModelPlan &plan, const QString &key)
{
    for (const Step step : steps) {
        for (const char *k : stepKeys(step)) {
            if (key == QLatin1String(k))
                return true;
        }
        if (step != Step::SettingsBlock)
            continue;
        for (const SlotFill &fill : plan.slotFills) {
            for (const Source &s : {fill.collect, fill.enable, fill.value, fill.value2}) {
                if (s.key && key == QLatin1String(s.key))
                    return true;
            }
        }
    }
    return false;
}

// An unknown key and a value the field cannot convert both give 0, which looks like a real 0, so
// misfit has to pass the request first, with the same inImage.
qint64 deviceUnits(const QVariantMap &request, const char *key, bool inImage)
{
    const RequestField *narrow = inImage ? imageField(QLatin1String(key)) : nullptr;
    const RequestField *f = narrow ? narrow : requestField(QLatin1String(key));
    return f ? f->field.units(request.value(QLatin1String(key))).value_or(0) : 0;
}

// Null means that the image has no narrower form of the key, and callers then fall back to
// requestField.
const RequestField *imageField(const QString &key)
{
    for (const RequestField &f : kImageFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

// Returns the name of the first setting that does not fit, or null when all do. inImage changes
// the verdict for the two intervals: a collection interval of 30 is refused for a cable but fits
// the image, while 70000 fits the cable's 32 bits and not the image's 16. The reason in why comes
// from encode, so a slot value that fails leaves it as the caller passed it.
const char *misfit(const QVariantMap &request, const QVector<Step> &steps, const ModelPlan &plan, QString *why,
                   bool inImage)
{
    for (const Step step : steps) {
        for (const char *key : stepKeys(step)) {
            const RequestField *narrow = inImage ? imageField(QLatin1String(key)) : nullptr;
            const RequestField *f = narrow ? narrow : requestField(QLatin1String(key));
            // encode is called for its verdict and its reason; the bytes are dropped.
            QByteArray unused;
            if (f && !f->field.encode(request.value(QLatin1String(key)), &unused, why))
                return f->setting;
        }
        if (step != Step::SettingsBlock)
            continue;
        for (const SlotFill &fill : plan.slotFills) {
            if (!valueOf(request, fill.collect, kSwitchField) || !valueOf(request, fill.enable, kSwitchField))
                return kSwitchField.setting;
            if (!valueOf(request, fill.value, kCalibrationField)
                || (fill.value2.key && !valueOf(request, fill.value2, kCalibrationField)))
                return kCalibrationField.setting;
        }
    }
    return nullptr;
}

// Returns a block of exactly Size bytes, or an empty array when any value cannot be converted, so
// a caller never gets a half-filled one. Bytes that the plan does not cover keep their base
// values: with the BXH plan only slot 0 and the temperature unit are written.
QByteArray encodeBlock(const QVariantMap &request, const ModelPlan &plan, const QByteArray &base)
{
    QByteArray block = base.left(Size);
    // A short base is filled up with zeros, so the writes below stay inside the array; an empty
    // base starts as all zeros.
    block.append(QByteArray(Size - block.size(), '\0'));
    const std::optional<qint64> unit = requestField(QStringLiteral("tempUint"))->field.units(request.value(QStringLiteral("tempUint")));
    if (!unit)
        return QByteArray();
    block[TempUnit] = char(uint8_t(*unit));
    for (const SlotFill &f : plan.slotFills) {
        // This base is the slot's byte offset and hides the parameter, whose bytes are already in
        // block.
        const int base = SlotSize * f.slot;
        const std::optional<qint64> collect = valueOf(request, f.collect, kSwitchField);
        const std::optional<qint64> enable = valueOf(request, f.enable, kSwitchField);
        const std::optional<qint64> value = valueOf(request, f.value, kCalibrationField);
        // The 0 only lets a slot without a second value pass the check below; it is not written.
        const std::optional<qint64> value2 =
            f.value2.key ? valueOf(request, f.value2, kCalibrationField) : std::optional<qint64>(0);
        if (!collect || !enable || !value || !value2)
            return QByteArray();
        block[base + CollectEnable] = char(uint8_t(*collect));
        block[base + CalibrationEnable] = char(uint8_t(*enable));
        putI16(block, base + Calibration, *value);
        if (f.value2.key)
            putI16(block, base + SecondCalibration, *value2);
    }
    return block;
}

} // namespace SensorSettings
