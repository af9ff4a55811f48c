/*
 * Holds the page's click and edit rules as constant tables of widget names, plus the two sums
 * behind a calibration row. The tables only name widgets and rows, so acting on them is the
 * caller's part, and a widget renamed in the form has to be renamed here too. Each table function
 * builds its rows on the first call and returns a reference to that same static object afterwards.
 * Row numbers are Quantity values, which ties the tables to the order of that enum.
 */
#include "pages/sensor/core/sensorrules.h"

#include "pages/sensor/core/sensornumbers.h"

#include <QCoreApplication>

using namespace SensorNumbers;

namespace SensorRules {

const QVector<Mirror> &mirrors()
{
    // Rows carry no index of their own: position is the Quantity value, so the twelve must stay in
    // enum order. Units bring their own leading blank, which "%" does without.
    static const QVector<Mirror> rows = {
        {"temperature_label", nullptr},
        {"humidity_label", "%"},
        {"luminance_label", " lux"},
        {"co2_label", " ppm"},
        {"conductivity_label", " us/cm"},
        {"tvoc_label", " ppb"},
        {"barometric_label", " hPa"},
        {"soilMoisture_label", "%"},
        {"waterLevel_label", " m"},
        {"distanceLevel_label", " m"},
        {"par_label", " \u03bcmol\u00b7m\u207b\u00b2\u00b7s\u207b\u00b9"},
        {"pressure_label", " kPa"},
    };
    return rows;
}

QString finalValue(const QString &calibration, const QString &rawValue)
{
    // A blank or unreadable calibration counts as 0 and leaves the raw value: "-1.5" on "23.4"
    // gives "21.9", "" gives "23.4".
    return g6(number(calibration) + number(rawValue));
}

QString zeroingCalibration(const QString &rawValue)
{
    return g6(0 - number(rawValue));
}

const QVector<CollectionDependency> &collectionDependencies()
{
    // The combined box takes both the temperature and the humidity row along. A null threshold box
    // comes with a null frame, so test it before using either as a name.
    static const QVector<CollectionDependency> rows = {
        {"dataCollectionTemp_cb", "dataCollectionTemp_frame", {Temperature}, "thresholdSettingTemp_cb",
         "thresholdSettingTempData_frame"},
        {"dataCollectionHumi_cb", "dataCollectionHumi_frame", {Humidity}, nullptr, nullptr},
        {"dataCollectionTempHumi_cb", "dataCollectionTempHumi_frame", {Temperature, Humidity}, nullptr, nullptr},
        {"dataCollectionIllumi_cb", "dataCollectionIllumi_frame", {Illumination}, "thresholdSettingIllumination_cb",
         "thresholdSettingIlluminationData_frame"},
        {"dataCollectionCo2_cb", "dataCollectionCo2_frame", {Co2}, "thresholdSettingCo2_cb",
         "thresholdSettingCo2Data_frame"},
        {"dataCollectionConductivity_cb", "dataCollectionConductivity_frame", {Conductivity},
         "thresholdSettingConductivity_cb", "thresholdSettingConductivityData_frame"},
        {"dataCollectionTVOC_cb", "dataCollectionTVOC_frame", {Tvoc}, nullptr, nullptr},
        {"dataCollectionBarometric_cb", "dataCollectionBarometric_frame", {Barometric}, nullptr, nullptr},
    };
    return rows;
}

const QVector<CalibrationGuard> &calibrationGuards(bool combinedShown)
{
    static const QVector<CalibrationGuard> separate = {
        {Temperature, "dataCollectionTemp_frame", "dataCollectionTemp_cb"},
        {Humidity, "dataCollectionHumi_frame", "dataCollectionHumi_cb"},
        {Illumination, "dataCollectionIllumi_frame", "dataCollectionIllumi_cb"},
        {Co2, "dataCollectionCo2_frame", "dataCollectionCo2_cb"},
        {Conductivity, "dataCollectionConductivity_frame", "dataCollectionConductivity_cb"},
        {Tvoc, "dataCollectionTVOC_frame", "dataCollectionTVOC_cb"},
        {Barometric, "dataCollectionBarometric_frame", "dataCollectionBarometric_cb"},
    };
    static const QVector<CalibrationGuard> combined = [] {
        // Taken from the separate table so that the other five guards are written once; writing to
        // the copy leaves that table as it was.
        QVector<CalibrationGuard> rows = separate;
        // These indexes are positions in the separate table, so temperature and humidity must stay
        // its first two rows.
        rows[0] = {Temperature, "dataCollectionTempHumi_frame", "dataCollectionTempHumi_cb"};
        rows[1] = {Humidity, "dataCollectionTempHumi_frame", "dataCollectionTempHumi_cb"};
        return rows;
    }();
    return combinedShown ? combined : separate;
}

const QVector<ThresholdGuard> &thresholdGuards()
{
    // The names repeat those in collectionDependencies(), so a change to one of these quantities
    // belongs in both tables.
    static const QVector<ThresholdGuard> rows = {
        {"dataCollectionTemp_frame", "dataCollectionTemp_cb", "thresholdSettingTemp_cb",
         "thresholdSettingTempData_frame"},
        {"dataCollectionCo2_frame", "dataCollectionCo2_cb", "thresholdSettingCo2_cb", "thresholdSettingCo2Data_frame"},
        {"dataCollectionConductivity_frame", "dataCollectionConductivity_cb", "thresholdSettingConductivity_cb",
         "thresholdSettingConductivityData_frame"},
    };
    return rows;
}

// A const array at namespace scope is private to its source file by default; the header's extern
// declaration is what lets other files link to it, and the sizes in both places must agree.
const char *const svCollectIntervalFrames[7] = {
    "thresholdTempCollectInterval_frame",   "thresholdSoilCollectInterval_frame",
    "thresholdDistanceCollectInterval_frame", "thresholdLiquidCollectInterval_frame",
    "thresholdPARCollectInterval_frame",    "thresholdCo2CollectInterval_frame",
    "thresholdConductivityCollectInterval_frame",
};

// Duration and lock time go in pairs, one pair for each of four quantities.
const char *const hiddenDurationFrames[8] = {
    "thresholdCo2Duration_frame",      "thresholdCo2LockTime_frame",          "thresholdConductivityDuration_frame",
    "thresholdConductivityLockTime_frame", "thresholdPressureDuration_frame", "thresholdPressureLockTime_frame",
    "thresholdIlluminationDuration_frame", "thresholdIlluminationLockTime_frame",
};

const char *const sv500DurationFrames[2] = {"thresholdTempDuration_frame", "thresholdTempLockTime_frame"};

// The macro only marks the text for the translation tools. The pointer holds the source text, to
// be translated in the "korvenaMain" context when shown.
const char *const collectionFirstText = QT_TRANSLATE_NOOP("korvenaMain", "Please enable the collection of this data first.");

} // namespace SensorRules
