/*
 * Decides from a device's names, versions and power state which frames concern its model and what
 * texts its status labels get, without touching a widget. The product name and part number are
 * joined into a model name, and modelRow() finds the first table row whose key that name contains.
 * The reading tables tie labels to fields of the status record, and readingText() and
 * calibrationValueText() turn a field's value into label text according to powered(). Apart from
 * the constant tables and lists there is no shared state.
 */
#include "pages/sensor/core/sensorstatusview.h"

#include "core/shellformat.h"

#include <QCoreApplication>

namespace SensorStatusView {

// Puts exactly one dash between the parts when the part number has at most one leading dash: "ABC"
// with "868" or "-868" gives "ABC-868". An empty part number leaves a trailing dash, "ABC-".
QString modelName(const QString &productName, const QString &pn)
{
    if (pn.startsWith(QLatin1Char('-')))
        return productName + pn;
    return productName + QLatin1Char('-') + pn;
}

// Unlike modelName(), this leaves no dangling dash: "868--" is joined as "868", and a part number
// that is empty or all dashes returns the carried name unchanged.
QString shownModelName(const QString &carriedName, const QString &pn)
{
    QString part = pn;
    // Only trailing dashes go; a leading one is left for modelName() to deal with.
    while (part.endsWith(QLatin1Char('-')))
        part.chop(1);
    if (part.isEmpty())
        return carriedName;
    return modelName(carriedName, part);
}

// Except for loraVersion_frame, every status frame named in modelRows() is also in this list.
// Hiding therefore has to come before a model's frames are shown, or it would take them away
// again. Being a namespace-scope object, the list may still be empty to code that runs during
// another source file's static initialisation.
const QStringList hiddenStatusFrames = {
    "pnStatus_frame",      "loraTimeValue_frame", "temperature_frame", "humidity_frame",    "activity_frame",
    "luminance_frame",     "co2_frame",           "conductivity_frame", "pressure_frame",   "tvoc_frame",
    "soilMoisture_frame",  "par_frame",           "distanceLevel_frame", "barometric_frame", "waterLevel_frame",
    "voltage_frame",       "channelMask_frame",   "counterValue_frame", "loraChannel_frame", "loraDatarate_frame",
    "loraRx2dr_frame",     "channelName_frame",   "loraAnalog1_frame",  "loraAnalog2_frame", "frame_52",
    "frame_53",            "nfcDeviceTime_frame",
};

// Holds every settings frame that modelRows() names, so the same order applies: hide first, then
// show. Some entries, such as calibrationD4_frame, intelligentReport_frame,
// screenAutoSleepMode_frame and the H2S frames, are named by no model row, so a matching row alone
// does not bring them up.
const QStringList hiddenFormFrames = {
    "loraTempUnit_frame",
    "screenAutoSleep_frame",
    "screenAutoSleepMode_frame",
    "intelligentReport_frame",
    "dataCollectionSetting_gb",
    "dataCollectionTemp_frame",
    "dataCollectionHumi_frame",
    "dataCollectionActivity_frame",
    "dataCollectionIllumi_frame",
    "dataCollectionCo2_frame",
    "dataCollectionConductivity_frame",
    "dataCollectionTVOC_frame",
    "dataCollectionBarometric_frame",
    "dataCollectionTempHumi_frame",
    "calibrationSettingTemp_frame",
    "calibrationSettingHumi_frame",
    "calibrationSettingIllumi_frame",
    "calibrationSettingCo2_frame",
    "calibrationSettingConductivity_frame",
    "calibrationSettingPressure_frame",
    "calibrationSettingTVOC_frame",
    "calibrationSettingBarometric_frame",
    "calibrationSettingSoil_frame",
    "calibrationSettingLiquid_frame",
    "calibrationSettingDistance_frame",
    "calibrationSettingPAR_frame",
    "calibrationSettingH2S_frame",
    "calibrationD4_frame",
    "thresholdSettingTemp_frame",
    "thresholdSettingHumi_frame",
    "thresholdSettingSoil_frame",
    "thresholdSettingLiquid_frame",
    "thresholdSettingDistance_frame",
    "thresholdSettingPAR_frame",
    "thresholdSettingCo2_frame",
    "thresholdSettingH2S_frame",
    "thresholdSettingIllumination_frame",
    "thresholdSettingConductivity_frame",
    "thresholdSettingPressure_frame",
};

// Four of these, loraTimeValue_frame, loraChannel_frame, loraDatarate_frame and loraRx2dr_frame,
// are in hiddenStatusFrames as well; the other five are only here. No model row names any of them.
const QStringList matchedHiddenFrames = {
    "loraWorkingMode_frame", "datarate_frame",    "loraRs232Port_frame", "networkId_frame",  "loraAlarmConfirm_frame",
    "loraTimeValue_frame",   "loraChannel_frame", "loraDatarate_frame",  "loraRx2dr_frame",
};

// The order matters because modelRow() takes the first key found in the name. "KD400" contains
// "D4", so its row must stay ahead of the D4 row. The PM25 row lists no frames, yet it still makes
// such a model a known one. Only the HB400 and HB407 rows set a display; the others leave that
// member at its default.
const QVector<ModelRow> &modelRows()
{
    static const QVector<ModelRow> rows = {
        {"VF8", {"soilMoisture_frame"}, {"calibrationSettingSoil_frame", "thresholdSettingSoil_frame"}, {}},
        {"WQN",
         {"distanceLevel_frame"},
         {"calibrationSettingDistance_frame", "thresholdSettingDistance_frame"},
         {}},
        {"FJR", {"waterLevel_frame"}, {"calibrationSettingLiquid_frame", "thresholdSettingLiquid_frame"}, {}},
        {"PAR", {"par_frame"}, {"calibrationSettingPAR_frame", "thresholdSettingPAR_frame"}, {}},
        {"CO2",
         {"co2_frame", "temperature_frame", "humidity_frame", "barometric_frame"},
         {"loraTempUnit_frame", "dataCollectionSetting_gb", "dataCollectionCo2_frame",
          "dataCollectionBarometric_frame", "dataCollectionTempHumi_frame", "calibrationSettingTemp_frame",
          "calibrationSettingHumi_frame", "calibrationSettingCo2_frame", "calibrationSettingBarometric_frame",
          "thresholdSettingCo2_frame"},
         {"calibrationSettingTempAbnormal_frame"}},
        {"TYW70",
         {"conductivity_frame", "temperature_frame", "humidity_frame"},
         {"loraTempUnit_frame", "dataCollectionSetting_gb", "dataCollectionConductivity_frame",
          "dataCollectionTempHumi_frame", "calibrationSettingTemp_frame", "calibrationSettingHumi_frame",
          "calibrationSettingConductivity_frame", "thresholdSettingConductivity_frame"},
         {"calibrationSettingTempAbnormal_frame"}},
        {"PM25", {}, {}, {}},
        {"KD400",
         {"temperature_frame"},
         {"loraTempUnit_frame", "calibrationSettingTemp_frame", "thresholdSettingTemp_frame"},
         {}},
        {"BXH",
         {"luminance_frame"},
         {"calibrationSettingIllumi_frame", "thresholdSettingIllumination_frame"},
         {}},
        {"JJ", {"pressure_frame"}, {"calibrationSettingPressure_frame", "thresholdSettingPressure_frame"}, {}},
        {"HB400",
         {"temperature_frame", "humidity_frame", "activity_frame", "luminance_frame", "nfcDeviceTime_frame",
          "loraVersion_frame"},
         {"loraTempUnit_frame", "dataCollectionSetting_gb", "dataCollectionTemp_frame", "dataCollectionHumi_frame",
          "dataCollectionActivity_frame", "dataCollectionIllumi_frame", "calibrationSettingTemp_frame",
          "calibrationSettingHumi_frame", "calibrationSettingIllumi_frame", "thresholdSettingTemp_frame"},
         {},
         ModelRow::Hb400Display},
        {"HB407",
         {"temperature_frame", "humidity_frame", "activity_frame", "luminance_frame", "co2_frame", "tvoc_frame",
          "barometric_frame", "nfcDeviceTime_frame", "loraVersion_frame"},
         {"screenAutoSleep_frame", "loraTempUnit_frame", "dataCollectionSetting_gb", "dataCollectionTemp_frame",
          "dataCollectionHumi_frame", "dataCollectionActivity_frame", "dataCollectionIllumi_frame",
          "dataCollectionCo2_frame", "dataCollectionTVOC_frame", "dataCollectionBarometric_frame",
          "calibrationSettingTemp_frame", "calibrationSettingHumi_frame", "calibrationSettingIllumi_frame",
          "calibrationSettingCo2_frame", "calibrationSettingTVOC_frame", "calibrationSettingBarometric_frame",
          "thresholdSettingTemp_frame"},
         {},
         ModelRow::Hb407Display},
        {"D4",
         {"temperature_frame", "humidity_frame"},
         {"loraTempUnit_frame", "calibrationSettingTemp_frame", "calibrationSettingHumi_frame",
          "thresholdSettingTemp_frame"},
         {"calibrationSettingTempAbnormal_frame"}},
    };
    return rows;
}

// Returns a pointer into the static table, valid for the rest of the program and not to be
// deleted, or null when no key matches, which a caller has to test for. Matching minds case and
// covers the whole name, part number included.
const ModelRow *modelRow(const QString &modelName)
{
    for (const ModelRow &row : modelRows()) {
        // For "KD400-868" the loop ends at the KD400 row and never reaches D4.
        if (modelName.contains(QLatin1String(row.key)))
            return &row;
    }
    return nullptr;
}

// The unit text carries its own leading space where one is wanted, because readingText() appends
// it as it stands. Soil moisture, distance and water level come from str66, str64 and str63;
// calibrationReadings() repeats that assignment, so a change to it belongs in both tables.
const QVector<Reading> &readings()
{
    using R = GET_DEVICE_INFO;
    static const QVector<Reading> rows = {
        {"temperature_label", &R::temperature, "\u00b0C"},
        {"humidity_label", &R::humidity, "%"},
        {"soilMoisture_label", &R::str66, "%"},
        {"distanceLevel_label", &R::str64, " m"},
        {"par_label", &R::par, " \u03bcmol\u00b7m\u207b\u00b2\u00b7s\u207b\u00b9"},
        {"waterLevel_label", &R::str63, " m"},
        {"activity_label", &R::activity, ""},
        {"luminance_label", &R::illuminance, " lux"},
        {"co2_label", &R::co2, " ppm"},
        {"conductivity_label", &R::conductivity, " us/cm"},
        {"pressure_label", &R::pressure, " kPa"},
        {"tvoc_label", &R::tvoc, " ppb"},
        {"barometric_label", &R::barometric, " hPa"},
        {"battery_label", &R::battery, ""},
        {"channelMask_label", &R::channelMask, ""},
        {"uplinkCounter_label", &R::uplinkCounter, ""},
        {"downlinkCounter_label", &R::downlinkCounter, ""},
        {"nfcDeviceTime_label", &R::deviceTime, ""},
    };
    return rows;
}

// Lists the same labels in the same order as the final-value labels of
// SensorSettingsView::calibrationRows(). There are no units here, which leaves the label a bare
// number that a calibration value can be subtracted from.
const QVector<CalibrationReading> &calibrationReadings()
{
    using R = GET_DEVICE_INFO;
    static const QVector<CalibrationReading> rows = {
        {"calibrationSettingTempFV_label", &R::temperature},
        {"calibrationSettingHumiFV_label", &R::humidity},
        {"calibrationSettingIllumiFV_label", &R::illuminance},
        {"calibrationSettingCo2FV_label", &R::co2},
        {"calibrationSettingConductivityFV_label", &R::conductivity},
        {"calibrationSettingPressureFV_label", &R::pressure},
        {"calibrationSettingTVOCFV_label", &R::tvoc},
        {"calibrationSettingBarometricFV_label", &R::barometric},
        {"calibrationSettingSoilFV_label", &R::str66},
        {"calibrationSettingLiquidFV_label", &R::str63},
        {"calibrationSettingDistanceFV_label", &R::str64},
        {"calibrationSettingPARFV_label", &R::par},
    };
    return rows;
}

// Only a text that reads as the decimal number 1 counts as powered, so "01" does too. An empty or
// non-numeric text does not convert and means unpowered.
bool powered(const QString &powerStatus)
{
    bool ok = false;
    // The conversion has to stand left of the && because it is what fills ok.
    return powerStatus.toInt(&ok, 10) == 1 && ok;
}

// Without power the value is ignored and a dash without a unit is shown, so a leftover reading
// does not look current. With power, "23" and "%" give "23%".
QString readingText(const QString &value, const QString &unit, bool powered)
{
    return powered ? value + unit : QStringLiteral("-");
}

// Gives an empty text, not the dash of readingText(), when there is no usable number. Only the
// exact word "error" is caught; any other text passes through.
QString calibrationValueText(const QString &value, bool powered)
{
    if (!powered || value == QLatin1String("error"))
        return QString();
    return value;
}

// Skips the serial number's first character and takes up to ten after it: "A1234567890" gives
// "5CF09B1234567890", the 16 hex digits of a 64-bit DevEUI. A serial number shorter than eleven
// characters gives a shorter result, and an empty one the prefix alone.
QString devEui(const QString &serialNumber)
{
    return QStringLiteral("5CF09B") + serialNumber.mid(1, 10);
}

// Returns four lines, of which only the first depends on the model: names that start with "SV" get
// the wording without the screen. "SV" further inside a name does not count.
QString unitTip(const QString &modelName)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; the lookup happens in translate()
    // below. Context and text, trailing space included, are the lookup key, so an edited text
    // shows untranslated until the translations are updated.
    const char *first = modelName.startsWith(QLatin1String("SV"))
                            ? QT_TRANSLATE_NOOP("korvenaMain", "Set the temperature unit displayed on the status page. ")
                            : QT_TRANSLATE_NOOP("korvenaMain",
                                                "Set the temperature unit displayed on the screen and status page. ");
    const char *const rest[] = {
        QT_TRANSLATE_NOOP("korvenaMain", "Note: "),
        QT_TRANSLATE_NOOP("korvenaMain", "1. The temperature reported by the device is mainly the value of \u00b0C. "),
        QT_TRANSLATE_NOOP("korvenaMain", "2. After changing the temperature unit, it is necessary to modify the value "
                                         "of relevant threshold setting."),
    };
    // Translating on each call, and not once into a static, lets the tip follow the language
    // installed at that moment.
    QStringList lines{QCoreApplication::translate("korvenaMain", first)};
    for (const char *line : rest)
        lines << QCoreApplication::translate("korvenaMain", line);
    return lines.join(QLatin1Char('\n'));
}

// Either condition is enough: OEM version exactly "0001", or a major software version above 1.
// "2.0" qualifies and "1.14" does not.
bool hbShowsPowerControl(const QString &oemVersion, const QString &swver)
{
    bool ok = false;
    // The major number is compared as an integer, so "10.2" counts as 10. A text such as "v2.0"
    // does not convert, and then only the OEM version decides.
    const int major = swver.section(QLatin1Char('.'), 0, 0).toInt(&ok, 10);
    return oemVersion == QLatin1String("0001") || (ok && major > 1);
}

// Only the answer ">" counts, so a version judged equal to 1.14 has no display modes.
bool hbHasDisplayModes(const QString &swver)
{
    return ShellFormat::swVerJudge(swver, QStringLiteral("1.14")) == QLatin1String(">");
}

// The items stand in mode order, so index 0 is Mode1. They are translated on each call.
QStringList displayModeItems(ModelRow::Display display)
{
    const char *const hb400[] = {
        QT_TRANSLATE_NOOP("korvenaMain", "Mode1(display time,temperature,humidity)"),
        QT_TRANSLATE_NOOP("korvenaMain", "Mode2(display time,temperature,humidity,luminance)"),
        QT_TRANSLATE_NOOP("korvenaMain", "Mode3(display temperature,humidity,luminance)"),
    };
    const char *const hb407[] = {
        QT_TRANSLATE_NOOP("korvenaMain", "Mode1(display time,temperature,humidity)"),
        QT_TRANSLATE_NOOP("korvenaMain", "Mode2(display time,CO2,temperature,humidity,TVOC,luminance)"),
        QT_TRANSLATE_NOOP("korvenaMain", "Mode3(display CO2,temperature,humidity,TVOC,luminance)"),
    };
    QStringList items;
    // Without this early return, NoDisplay would fall through to the HB407 texts below.
    if (display == ModelRow::NoDisplay)
        return items;
    // Whatever is not Hb400Display takes the HB407 texts, so a further display kind would need a
    // branch of its own.
    const char *const *chosen = display == ModelRow::Hb400Display ? hb400 : hb407;
    // The count is fixed for both arrays. A fourth text would be left out, and an array of two
    // would be read past its end.
    for (int i = 0; i < 3; ++i)
        items << QCoreApplication::translate("korvenaMain", chosen[i]);
    return items;
}

} // namespace SensorStatusView
