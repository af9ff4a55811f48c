/*
 * Converts a settings record, whose items arrive as texts, into the scaled texts and flags the
 * page displays. show() works in one pass: it copies the threshold rule, puts its bounds in page
 * order, then walks the row tables and appends one entry per row, so each list in Shown runs
 * parallel to its table by index. temperatureBounds() is asked separately, with the finished Shown
 * and a unit index. The tables are constant and built on first call; nothing else is kept between
 * calls.
 */
#include "pages/sensor/core/sensorsettingsview.h"

#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensornumbers.h"
#include "worker/modelflags.h"

#include <utility>

using namespace SensorNumbers;

namespace SensorSettingsView {

namespace {

bool on(const QString &text)
{
    return whole(text) != 0;
}

QString bound(const QString &raw, bool divide, double factor)
{
    const double x = number(raw);
    return g6(divide ? x / factor : x * factor);
}

} // namespace

bool isD4(const QString &productName)
{
    return controllerFamily(productName) == ControllerFamily::D4;
}

// Looks for the key anywhere in the name and minds upper and lower case, so a part number joined
// to the product name does not disturb the match.
bool hasDisplayKey(const QString &modelName)
{
    for (const char *key : {"HB400", "HB407", "CO2", "TYW70"}) {
        if (modelName.contains(QLatin1String(key)))
            return true;
    }
    return false;
}

// The order here is the order of Shown::collected. Inserting a row shifts every later entry, so a
// reader has to pair the list with this table and not with fixed indexes.
const QVector<CollectionRow> &collectionRows()
{
    using R = GET_DEVICE_SETTING_INFO;
    static const QVector<CollectionRow> rows = {
        {"dataCollectionTemp_cb", &R::dataCollectionTemp, "temperature_label"},
        {"dataCollectionHumi_cb", &R::dataCollectionHumi, "humidity_label"},
        {"dataCollectionActivity_cb", &R::dataCollectionActivity, "activity_label"},
        {"dataCollectionIllumi_cb", &R::dataCollectionIllumi, "luminance_label"},
        {"dataCollectionCo2_cb", &R::dataCollectionCo2, "co2_label"},
        {"dataCollectionConductivity_cb", &R::dataCollectionConductivity, "conductivity_label"},
        {"dataCollectionTVOC_cb", &R::dataCollectionTVOC, "tvoc_label"},
        {"dataCollectionBarometric_cb", &R::dataCollectionBarometric, "barometric_label"},
    };
    return rows;
}

const QVector<CalibrationRow> &calibrationRows()
{
    using R = GET_DEVICE_SETTING_INFO;
// The box is passed in full because it does not always follow the stem: the TVOC row has stem
// "TVOC" but box "calibrationSettingTvoc_cb".
#define KORVENA_CAL_ROW(member, stem, box)                                                                     \
    {                                                                                                          \
        &R::member, box, "calibrationSetting" stem "Data_frame", "calibrationSetting" stem "_lineedit",         \
            "calibrationSetting" stem "FV_label", "calibrationSetting" stem "CRV_label"                         \
    }
    static const QVector<CalibrationRow> rows = {
        KORVENA_CAL_ROW(calibrationTemp, "Temp", "calibrationSettingTemp_cb"),
        KORVENA_CAL_ROW(calibrationHumi, "Humi", "calibrationSettingHumi_cb"),
        KORVENA_CAL_ROW(calibrationIllumi, "Illumi", "calibrationSettingIllumi_cb"),
        KORVENA_CAL_ROW(calibrationCo2, "Co2", "calibrationSettingCo2_cb"),
        KORVENA_CAL_ROW(calibrationConductivity, "Conductivity", "calibrationSettingConductivity_cb"),
        KORVENA_CAL_ROW(calibrationPressure, "Pressure", "calibrationSettingPressure_cb"),
        KORVENA_CAL_ROW(calibrationTVOC, "TVOC", "calibrationSettingTvoc_cb"),
        KORVENA_CAL_ROW(calibrationBarometric, "Barometric", "calibrationSettingBarometric_cb"),
        KORVENA_CAL_ROW(calibrationSoil, "Soil", "calibrationSettingSoil_cb"),
        KORVENA_CAL_ROW(calibrationLiquid, "Liquid", "calibrationSettingLiquid_cb"),
        KORVENA_CAL_ROW(calibrationDistance, "Distance", "calibrationSettingDistance_cb"),
        KORVENA_CAL_ROW(calibrationPAR, "PAR", "calibrationSettingPAR_cb"),
    };
#undef KORVENA_CAL_ROW
    return rows;
}

// The net scales differ per row: Temp and PAR show the range times 10, Soil times 50, Liquid
// unchanged and Distance times 0.1.
const QVector<AbnormalRow> &abnormalRows()
{
#define KORVENA_ABNORMAL_ROW(stem, first, divide, second)                                                      \
    {                                                                                                          \
        "calibrationSetting" stem "Abnormal_cb", "calibrationSetting" stem "AbnormalData_frame",                \
            "calibrationSetting" stem "AbnormalMax_label", "calibrationSetting" stem "AbnormalValue_sb", first, \
            divide, second                                                                                     \
    }
    static const QVector<AbnormalRow> rows = {
        KORVENA_ABNORMAL_ROW("Temp", 100, true, 10),   KORVENA_ABNORMAL_ROW("Soil", 100, false, 0.5),
        KORVENA_ABNORMAL_ROW("Liquid", 100, true, 100), KORVENA_ABNORMAL_ROW("Distance", 10, true, 100),
        KORVENA_ABNORMAL_ROW("PAR", 100, true, 10),
    };
#undef KORVENA_ABNORMAL_ROW
    return rows;
}

// Builds the names from the stem, with "Grater" spelled as it stands in the edits' names. It stays
// defined past thresholdRows() because temperatureRow() expands it too.
#define KORVENA_THRESHOLD_ROW(stem, divide, factor)                                                            \
    {                                                                                                          \
        "thresholdSetting" stem "_cb", "thresholdSetting" stem "Data_frame", "threshold" stem "Grater_lineedit", \
            "threshold" stem "Less_lineedit", "threshold" stem "CollectInterval_lineedit",                      \
            "threshold" stem "ContinueTime_lineedit", "threshold" stem "LockTime_lineedit", divide, factor      \
    }

// Raw 120 shows as 60 in the Humi row, 250 as 2.5 in Liquid and 1500 as 1.5 in Distance. The order
// is that of Shown::over and Shown::below.
const QVector<ThresholdRow> &thresholdRows()
{
    static const QVector<ThresholdRow> rows = {
        KORVENA_THRESHOLD_ROW("Humi", false, 0.5),      KORVENA_THRESHOLD_ROW("Soil", false, 0.5),
        KORVENA_THRESHOLD_ROW("Liquid", true, 100),     KORVENA_THRESHOLD_ROW("Distance", true, 1000),
        KORVENA_THRESHOLD_ROW("PAR", true, 10),         KORVENA_THRESHOLD_ROW("Co2", false, 1),
        KORVENA_THRESHOLD_ROW("Conductivity", false, 1), KORVENA_THRESHOLD_ROW("Pressure", false, 1),
        KORVENA_THRESHOLD_ROW("Illumination", false, 1),
    };
    return rows;
}

// show() does not visit this row. temperatureBounds() writes the same divide-by-10 scale as a
// literal, so the two have to change together.
const ThresholdRow &temperatureRow()
{
    static const ThresholdRow row = KORVENA_THRESHOLD_ROW("Temp", true, 10);
    return row;
}

#undef KORVENA_THRESHOLD_ROW

// The bounds must be exchanged before any row is scaled, since everything after reads s.rule; the
// record itself stays as delivered. The collecting interval needs SensorLimits to describe
// thresholdTempCollectInterval_lineedit, because the result of find() is dereferenced unchecked,
// and a text that is no integer counts as 0 seconds there.
Shown show(const GET_DEVICE_SETTING_INFO &record)
{
    Shown s;
    s.reportMinutes = wholeMinutes(record.reportingInterval);
    s.rule = record.threshold;
    s.mode = whole(s.rule.mode);
    if (s.mode == 3) {
        // The device keeps this mode's bounds the other way round.
        std::swap(s.rule.greater, s.rule.less);
        // The second pair holds the bounds for the other temperature unit. Without this swap, over
        // and below would trade places when the unit changes.
        std::swap(s.rule.greater2, s.rule.less2);
    }

    for (const CollectionRow &row : collectionRows())
        s.collected << on(record.*row.field);
    // The combined box is on only when both quantities are collected; one alone leaves it off.
    s.tempHumiCollected = on(record.dataCollectionTemp) && on(record.dataCollectionHumi);
    s.screenAutoSleep = on(record.screenAutoSleep);

    for (const CalibrationRow &row : calibrationRows()) {
        s.calibrationEnabled << on((record.*row.item).enable);
        s.calibrationValues << (record.*row.item).value;
    }

    s.abnormalEnabled = on(record.abnormal.enable);
    for (const AbnormalRow &row : abnormalRows()) {
        // A range of "2" gives 200 first, then 20 in the Temp row (divided by 10) and 100 in the
        // Soil row (times 0.5).
        const double x = number(record.abnormal.range) * row.first;
        s.abnormalMax << g6(row.divide ? x / row.second : x * row.second);
    }
    s.abnormalValue = whole(record.abnormal.value);

    s.thresholdEnabled = on(s.rule.enable);
    for (const ThresholdRow &row : thresholdRows()) {
        // Mode 1 has no upper bound and mode 2 no lower one. With mode 1 and less "60", the Humi
        // row gets an empty over and a below of 30; the empty text keeps "not set" apart from a
        // bound of 0.
        s.over << (s.mode == 1 ? QString() : bound(s.rule.greater, row.divide, row.factor));
        s.below << (s.mode == 2 ? QString() : bound(s.rule.less, row.divide, row.factor));
    }
    // Exactly: the save takes the text back to the device's seconds.
    s.collectInterval = SensorLimits::text(*SensorLimits::find(QStringLiteral("thresholdTempCollectInterval_lineedit")),
                                           record.thresholdDataCollectInterval.trimmed().toLongLong());
    s.tempUnit = whole(record.tempUint);
    // Both units come from the record as delivered; neither is computed from the other.
    s.calibrationC = number(record.calibrationTemp.value);
    s.calibrationF = number(record.calibrationTemp.value2);

    // The rule's enable plays no part here: enable "0" with mode 2 checks the temperature row
    // while the nine others stay off.
    s.temperatureChecked = s.mode != 0;

    s.autoReport = on(record.autoReport);
    s.allowCalibration = on(record.allowCalibration);
    s.d4TempCalibration = g6(number(record.tempCalibration) / 10);
    s.d4HumiCalibration = record.humiCalibration;
    return s;
}

// Expects a Shown from show(), whose bounds are already exchanged for mode 3; swapping them again
// here would undo that.
QStringList temperatureBounds(const Shown &shown, int unitIndex)
{
    // Every index but 0 selects the second pair of bounds.
    const bool celsius = unitIndex == 0;
    const QString over = shown.mode == 1 ? QString() : bound(celsius ? shown.rule.greater : shown.rule.greater2, true, 10);
    const QString below = shown.mode == 2 ? QString() : bound(celsius ? shown.rule.less : shown.rule.less2, true, 10);
    QStringList bounds{over, below};
    // 999.9 stands for "no bound".
    for (QString &b : bounds) {
        // The comparison is made on the scaled text, so it is a raw 9999 that ends up empty. It
        // has to follow the division by 10.
        if (b == QLatin1String("999.9"))
            b.clear();
    }
    return bounds;
}

// Both texts must be in the same unit, which is why Shown carries the temperature calibration
// twice. A final value of "25.5" with a calibration of "0.5" gives 25.
QString rawValue(const QString &finalValue, const QString &calibration)
{
    return g6(number(finalValue) - number(calibration));
}

} // namespace SensorSettingsView
