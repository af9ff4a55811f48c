#include "configcheck.h"

#include "core/deviceprofile.h"
#include "core/shellformat.h"
#include "pages/lorawan/core/lorawanplans.h"
#include "pages/lorawan/core/lorawanview.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/configformat.h"
#include "pages/p4/core/p4rules.h"
#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/core/sensorrules.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/core/sensorstatusview.h"
#include "worker/channeltable.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QVariantList>

#include <cmath>
#include <functional>

namespace ConfigCheck {

namespace {

// A value the LoRaWAN page gives for a field it hides: the write leaves the
// register as it is.
const char kHidden[] = "NOT VISIBLE VANTIREELVARONA";

QString tr(const char *text)
{
    return QCoreApplication::translate("ConfigCheck", text);
}

// The LoRaWAN identifiers and keys the pages show masked and a file holds
// masked: the import never writes them, and never shows a value of them,
// the file's or the device's.
const char *const kMaskedLoraKeys[] = {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"};

bool maskedLoraKey(const QString &place, const QString &key)
{
    if (place != QLatin1String("lorawan_apply/loraBasic"))
        return false;
    for (const char *masked : kMaskedLoraKeys) {
        if (key == QLatin1String(masked))
            return true;
    }
    return false;
}

using ConfigFormat::isNumber;
using ConfigFormat::isText;

// A number, or a text that reads as one.
std::optional<double> numberOf(const QVariant &v)
{
    double d = 0;
    bool ok = false;
    if (isNumber(v)) {
        d = v.toDouble(&ok);
    } else if (isText(v)) {
        d = ConfigFormat::text(v).trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// A whole number, or a text of decimal digits.
std::optional<qint64> wholeOf(const QVariant &v)
{
    if (isNumber(v)) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    if (isText(v)) {
        bool ok = false;
        const qint64 w = ConfigFormat::text(v).trimmed().toLongLong(&ok, 10);
        if (ok)
            return w;
    }
    return std::nullopt;
}

// A box's state: true or false, 1 or 0, as a number or its text.
std::optional<bool> flagOf(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    const std::optional<qint64> w = wholeOf(v);
    if (w && (*w == 0 || *w == 1))
        return *w == 1;
    if (isText(v)) {
        const QString t = ConfigFormat::text(v).trimmed();
        if (t == QLatin1String("true") || t == QLatin1String("false"))
            return t == QLatin1String("true");
    }
    return std::nullopt;
}

// A switch as the device keeps it: any byte but 0 is on, as the file's true.
// A number no byte holds (256, -1, 1.5) is no switch's value.
std::optional<bool> switchOf(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (const std::optional<qint64> w = wholeOf(v))
        return *w >= 0 && *w <= 255 ? std::optional<bool>(*w != 0) : std::nullopt;
    return flagOf(v);
}

// The text a page field held: a text as it is, a number in plain digits.
// Anything else (a boolean, an object, a list) is no field's text.
std::optional<QString> fieldText(const QVariant &v)
{
    if (isText(v))
        return ConfigFormat::text(v);
    if (isNumber(v)) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

// A file value as the user reads it in a message.
QString shown(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.userType() == QMetaType::QVariantList)
        return tr("a list");
    if (v.userType() == QMetaType::QVariantMap)
        return tr("an object");
    if (!v.isValid() || v.isNull())
        return tr("nothing");
    if (isNumber(v))
        return fieldText(v).value_or(v.toString());
    const QString t = fieldText(v).value_or(v.toString());
    return t.isEmpty() ? tr("an empty text") : QLatin1Char('"') + t + QLatin1Char('"');
}

// Two values that stand for the same device value: equal numbers (a file
// carries every number as a double, a page may hold its text), a switch's
// true and any byte but 0 (only for a switch: true is no number's value),
// or equal texts, lists and objects.
bool same(const QVariant &a, const QVariant &b, bool isSwitch)
{
    if (a.userType() == QMetaType::Bool || b.userType() == QMetaType::Bool) {
        if (!isSwitch)
            return a.userType() == b.userType() && a == b;
        const std::optional<bool> p = switchOf(a);
        const std::optional<bool> q = switchOf(b);
        return p && q && *p == *q;
    }
    const std::optional<double> x = numberOf(a);
    const std::optional<double> y = numberOf(b);
    if (x && y)
        return *x == *y;
    if (a.userType() == QMetaType::QVariantList || a.userType() == QMetaType::QVariantMap)
        return a == b;
    return ConfigFormat::text(a) == ConfigFormat::text(b);
}

// Whether a device field takes a number (else a text: a name, a hex text,
// an address).
bool takesText(const DeviceField *field)
{
    return field && field->kind() != DeviceField::Kind::Integer && field->kind() != DeviceField::Kind::Float;
}

// ---- A value or nothing ----

// A key of the file holds a value or nothing at all: null is never one the
// format writes.
bool isNothing(const QVariant &v)
{
    return !v.isValid() || v.userType() == QMetaType::Nullptr;
}

bool isEmptyText(const QVariant &v)
{
    return isText(v) && ConfigFormat::text(v).trimmed().isEmpty();
}

// The device-settings keys a file holds as an empty text on purpose. A
// threshold bound left empty is no bound (the rule's mode says which); the
// field of a group that is off (its switch in the file) is what the form
// hid or left unfilled, and the device keeps its own value there (the
// import sends what it read, and its question says so). Every other key
// that holds a number or a switch takes no empty text.
struct EmptyOnPurpose {
    const char *place;
    const char *key;
    const char *groupSwitch;  // null: the empty text is the value itself
};

const EmptyOnPurpose kEmptyOnPurpose[] = {
    {"deviceSetting", "thresholdGreater", nullptr},
    {"deviceSetting", "thresholdLess", nullptr},
    {"deviceSetting", "thresholdGreater2", nullptr},
    {"deviceSetting", "thresholdLess2", nullptr},
    {"deviceSetting", "calibrationIllumiValue", "calibrationIllumiEnable"},
    {"deviceSetting", "calibrationCo2Value", "calibrationCo2Enable"},
    {"deviceSetting", "calibrationConductivityValue", "calibrationConductivityEnable"},
    {"deviceSetting", "calibrationPressureValue", "calibrationPressureEnable"},
    {"deviceSetting", "calibrationTVOCValue", "calibrationTVOCEnable"},
    {"deviceSetting", "humiCalibration", "allowCalibration"},
    {"deviceSetting", "thresholdContinue", "thresholdEnable"},
    {"deviceSetting", "thresholdLock", "thresholdEnable"},
    {"44P4_serial", "serialRs485BridgePort", "serialRs485BridgeEnable"},
};

const EmptyOnPurpose *emptyOnPurpose(const QString &place, const QString &key)
{
    for (const EmptyOnPurpose &row : kEmptyOnPurpose) {
        if (place == QLatin1String(row.place) && key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

// The device's own value of a key, where it is one (a read brings numbers).
bool heldValue(const QVariantMap &held, const QString &key)
{
    const QVariant own = held.value(key);
    return !isNothing(own) && !isEmptyText(own) && numberOf(own).has_value();
}

// Whether the map's switch of the group a key's row belongs to is off:
// the page hides the row (or leaves it unfilled) then. A map without the
// switch has the group off.
bool groupOff(const EmptyOnPurpose &row, const QVariantMap &file)
{
    const QString groupSwitch = QLatin1String(row.groupSwitch);
    if (!file.contains(groupSwitch))
        return true;
    const QVariant v = file.value(groupSwitch);
    if (v.userType() == QMetaType::Bool)
        return !v.toBool();
    const std::optional<qint64> w = wholeOf(v);
    return w && *w == 0;
}

// Whether the map's threshold rule uses a bound (either scale's key): the
// page writes mode 1 for a rule with only its lower bound ("less than"),
// 2 for only its upper one, 3 and 4 for both, and 0 for a rule that is off;
// a sensor's rule switched off uses none. A mode that is no whole number
// says nothing, and the bound counts as used: an empty one is then never
// passed over as unused.
bool boundInUse(const QString &key, const QVariantMap &map)
{
    const QVariant enable = map.value(QStringLiteral("thresholdEnable"));
    if (!isNothing(enable) && switchOf(enable) == std::optional<bool>(false))
        return false;
    const std::optional<qint64> mode = wholeOf(map.value(QStringLiteral("thresholdMode")));
    if (!mode)
        return true;
    const bool upper = key.startsWith(QLatin1String("thresholdGreater"));
    switch (*mode) {
    case 0:
        return false;
    case 1:
        return !upper;
    case 2:
        return upper;
    default:
        return true;
    }
}

// A threshold bound's key (a table row without a group switch).
bool isBound(const EmptyOnPurpose &row)
{
    return !row.groupSwitch && QLatin1String(row.key).startsWith(QLatin1String("threshold"));
}

// The empty text of a group's field that is off, or of a threshold bound
// the map's rule does not use, over a value the device holds: it stays as
// the device holds it, never 0 for want of a value.
bool keptAsHeld(const QString &place, const QString &key, const QVariantMap &file, const QVariantMap &held)
{
    const EmptyOnPurpose *row = emptyOnPurpose(place, key);
    if (!row || !isEmptyText(file.value(key)) || !heldValue(held, key))
        return false;
    if (isBound(*row))
        return !boundInUse(key, file);
    return row->groupSwitch && groupOff(*row, file);
}

// ---- Captions ----

// What the user sees of each key, by where it stands in the file.
struct Caption {
    const char *place;
    const char *key;
    const char *caption;
};

const Caption kCaptions[] = {
    {"44P4_basic", "deviecId", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: Device ID")},
    {"44P4_basic", "description", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: Description")},
    {"44P4_basic", "reportingInterval", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: Reporting Interval (s)")},
    {"44P4_basic", "outEn1", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: Interface 1 (Pin2) 3V3 Output")},
    {"44P4_basic", "outEn2", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: Interface 2 (Pin2) 3V3 Output")},
    {"44P4_basic", "keepPower", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: The device returns to the power supply state")},
    {"44P4_basic", "setType", QT_TRANSLATE_NOOP("ConfigCheck", "Basic: the tab it is written to")},
    {"44P4_ai", "ai1Enable", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Input 1 Enable")},
    {"44P4_ai", "ai2Enable", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Input 2 Enable")},
    {"44P4_ai", "ai1type", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Input 1 Analog Input Signal Type")},
    {"44P4_ai", "ai2type", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Input 2 Analog Input Signal Type")},
    {"44P4_ai", "dataCollectInterval", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Data Polling Interval (s)")},
    {"44P4_ai", "aiPowerTime", QT_TRANSLATE_NOOP("ConfigCheck", "AI: Power Output Time Before Collect (ms)")},
    {"44P4_ai", "setType", QT_TRANSLATE_NOOP("ConfigCheck", "AI: the tab it is written to")},
    {"44P4_gpio", "gpio1Enable", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO1 Enable")},
    {"44P4_gpio", "gpio2Enable", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO2 Enable")},
    {"44P4_gpio", "gpio1Type", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO1 Interface Type")},
    {"44P4_gpio", "gpio2Type", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO2 Interface Type")},
    {"44P4_gpio", "gpio1Pull", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO1 Pull")},
    {"44P4_gpio", "gpio2Pull", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: GPIO2 Pull")},
    {"44P4_gpio", "gpioKeepLastValue", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: keep last value when power off")},
    {"44P4_gpio", "setType", QT_TRANSLATE_NOOP("ConfigCheck", "GPIO: the tab it is written to")},
    {"44P4_serial", "serialEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Enable")},
    {"44P4_serial", "serialType", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Interface Type")},
    {"44P4_serial", "baudrate", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Baud Rate")},
    {"44P4_serial", "databits", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Data Bit")},
    {"44P4_serial", "stopbits", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Stop Bit")},
    {"44P4_serial", "parity", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Parity")},
    {"44P4_serial", "dataCollectInterval", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Data Polling Interval (s)")},
    {"44P4_serial", "executionInterval", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Execution Interval (ms)")},
    {"44P4_serial", "maxRespTime", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Max Resp Time (ms)")},
    {"44P4_serial", "maxRetryTime", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Max Retry Times")},
    {"44P4_serial", "serialPower", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Interface 1 (Pin1) 5/9/12V Output")},
    {"44P4_serial", "serialPowerTime", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Power Output Time Before Collect (ms)")},
    {"44P4_serial", "serialRs485BridgeEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Modbus RS485 bridge LoRaWAN")},
    {"44P4_serial", "serialRs485BridgePort", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: Port")},
    {"44P4_serial", "channelData", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: the channel list")},
    {"44P4_serial", "setType", QT_TRANSLATE_NOOP("ConfigCheck", "Serial: the tab it is written to")},
    // A channel row's keys, the row's number put in front.
    {"channelData", "num", QT_TRANSLATE_NOOP("ConfigCheck", "Channel ID")},
    {"channelData", "name", QT_TRANSLATE_NOOP("ConfigCheck", "Name")},
    {"channelData", "slaveid", QT_TRANSLATE_NOOP("ConfigCheck", "Slave ID")},
    {"channelData", "addr", QT_TRANSLATE_NOOP("ConfigCheck", "Register Address")},
    {"channelData", "quantity", QT_TRANSLATE_NOOP("ConfigCheck", "Quantity")},
    {"channelData", "type", QT_TRANSLATE_NOOP("ConfigCheck", "Data Type")},
    {"channelData", "sign", QT_TRANSLATE_NOOP("ConfigCheck", "Sign")},
    {"channelData", "value", QT_TRANSLATE_NOOP("ConfigCheck", "Value")},
    {"lorawan_apply", "basicModify", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: whether the Basic tab is written")},
    {"lorawan_apply", "channelModify", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: whether the Channel tab is written")},
    {"lorawan_apply", "advancedModify", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: whether the Advanced tab is written")},
    {"lorawan_apply", "loraBasic", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: the Basic tab")},
    {"lorawan_apply", "loraChannel", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: the Channel tab")},
    {"lorawan_apply", "frequenceIndex", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN: Support Frequency")},
    {"loraBasic", "devEui", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Device EUI")},
    {"loraBasic", "appEui", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: App EUI")},
    {"loraBasic", "appPort", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Application Port")},
    {"loraBasic", "rs232Port", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: RS232 Port")},
    {"loraBasic", "workingMode", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Class")},
    {"loraBasic", "joinType", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Join Type")},
    {"loraBasic", "loraVersion", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: LoRaWAN Version")},
    {"loraBasic", "appKey", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: App Key")},
    {"loraBasic", "networkId", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Network ID")},
    {"loraBasic", "devAddr", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Device Address")},
    {"loraBasic", "networkSessionkey", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Network Session Key")},
    {"loraBasic", "appSessionKey", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: App Session Key")},
    {"loraBasic", "datarate", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Datarate")},
    {"loraBasic", "comfirmMode", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: Regular and Alarm Report Confirmed")},
    {"loraBasic", "adrMode", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: ADR Mode")},
    {"loraBasic", "linkwanFreMode", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Basic: CN470 Frequency Mode")},
    {"loraChannel", "channemMask", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Channel: the enabled channels")},
    {"loraChannel", "frequenceName", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Channel: Support Frequency")},
    {"loraChannel", "frequenceIndex", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Channel: Support Frequency")},
    {"loraChannel", "fixedFre", QT_TRANSLATE_NOOP("ConfigCheck", "LoRaWAN Channel: the kind of channel plan")},
    {"deviceSetting", "productpn", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: the model the settings are for")},
    {"deviceSetting", "autoReport", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Auto Report")},
    {"deviceSetting", "reportingInterval", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Reporting Interval")},
    {"deviceSetting", "tempUint", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Temperature Unit")},
    {"deviceSetting", "screenAutoSleep", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Screen Smart Mode")},
    {"deviceSetting", "dataCollectionTemp", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Temperature")},
    {"deviceSetting", "dataCollectionHumi", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Humidity")},
    {"deviceSetting", "dataCollectionActivity", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Activity")},
    {"deviceSetting", "dataCollectionIllumi", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Illumination")},
    {"deviceSetting", "dataCollectionCo2", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: CO2")},
    {"deviceSetting", "dataCollectionConductivity", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Conductivity")},
    {"deviceSetting", "dataCollectionTVOC", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: TVOC")},
    {"deviceSetting", "dataCollectionBarometric", QT_TRANSLATE_NOOP("ConfigCheck", "Data Collection: Barometric Pressure")},
    {"deviceSetting", "calibrationTempEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Temperature")},
    {"deviceSetting", "calibrationHumiEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Humidity")},
    {"deviceSetting", "calibrationIllumiEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Illumination")},
    {"deviceSetting", "calibrationCo2Enable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: CO2")},
    {"deviceSetting", "calibrationConductivityEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Conductivity")},
    {"deviceSetting", "calibrationPressureEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Pressure")},
    {"deviceSetting", "calibrationTVOCEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: TVOC")},
    {"deviceSetting", "calibrationBarometricEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Barometric Pressure")},
    {"deviceSetting", "calibrationTempValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Temperature value (0.1 \u00b0C)")},
    {"deviceSetting", "calibrationTempValue2", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Temperature value (0.1 \u00b0F)")},
    {"deviceSetting", "calibrationHumiValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Humidity value (0.5 %)")},
    {"deviceSetting", "calibrationIllumiValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Illumination value")},
    {"deviceSetting", "calibrationCo2Value", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: CO2 value")},
    {"deviceSetting", "calibrationConductivityValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Conductivity value")},
    {"deviceSetting", "calibrationPressureValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Pressure value")},
    {"deviceSetting", "calibrationTVOCValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: TVOC value")},
    {"deviceSetting", "calibrationBarometricValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: Barometric Pressure value (0.1)")},
    {"deviceSetting", "allowCalibration", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Calibration")},
    {"deviceSetting", "tempCalibration", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Temperature Calibration (0.1 \u00b0C)")},
    {"deviceSetting", "humiCalibration", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Humidity Calibration")},
    // The page's one Calibration box switches both; the device keeps a
    // switch of the humidity's own.
    {"deviceSetting", "humiCalibrationEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Device Settings: Calibration of the humidity")},
    {"deviceSetting", "thresholdMode", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: the kind of rule")},
    {"deviceSetting", "abnormalEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Abnormal Value Prevention")},
    {"deviceSetting", "abnormalRange", QT_TRANSLATE_NOOP("ConfigCheck", "Abnormal Value Prevention: range")},
    {"deviceSetting", "abnormalValue", QT_TRANSLATE_NOOP("ConfigCheck", "Abnormal Value Prevention: value")},
    {"deviceSetting", "calibrationSVEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration")},
    {"deviceSetting", "calibrationSVValue", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: value")},
    {"deviceSetting", "calibrationSVValue2", QT_TRANSLATE_NOOP("ConfigCheck", "Calibration: value (\u00b0F)")},
    {"deviceSetting", "thresholdEnable", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold")},
    {"deviceSetting", "thresholdGreater", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: greater than")},
    {"deviceSetting", "thresholdLess", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: less than")},
    {"deviceSetting", "thresholdGreater2", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: greater than (\u00b0F)")},
    {"deviceSetting", "thresholdLess2", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: less than (\u00b0F)")},
    {"deviceSetting", "thresholdDataCollectInterval", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: Data Collecting Interval")},
    {"deviceSetting", "thresholdContinue", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: Continue Time (min)")},
    {"deviceSetting", "thresholdLock", QT_TRANSLATE_NOOP("ConfigCheck", "Threshold: Lock Time (min)")},
};

// A key's caption. place: the map it stands in ("44P4_basic", "loraBasic",
// "channelData"); key without a row's position for a channel row's key.
QString captionOf(const QString &place, const QString &key)
{
    for (const Caption &c : kCaptions) {
        if (place == QLatin1String(c.place) && key == QLatin1String(c.key))
            return tr(c.caption);
    }
    static const QRegularExpression frequency(QStringLiteral("^fre([0-7])$"));
    static const QRegularExpression word(QStringLiteral("^cm([1-6])$"));
    if (place == QLatin1String("loraChannel")) {
        const QRegularExpressionMatch f = frequency.match(key);
        if (f.hasMatch())
            return tr("LoRaWAN Channel: Channel %1 frequency").arg(f.captured(1).toInt());
        const QRegularExpressionMatch w = word.match(key);
        if (w.hasMatch()) {
            const int n = w.captured(1).toInt() - 1;
            return tr("LoRaWAN Channel: channels %1-%2").arg(16 * n).arg(16 * n + 15);
        }
    }
    // A key no caption names: the part of the configuration it belongs to.
    QString part = place;
    if (place == QLatin1String("loraBasic") || place == QLatin1String("loraChannel"))
        part = QStringLiteral("lorawan_apply");
    else if (place == QLatin1String("channelData"))
        part = QStringLiteral("44P4_serial");
    return tr("a value of %1").arg(tr(partName(part).toUtf8().constData()));
}

// A channel row's key ("slaveid2") in its row, counted from 1 as the page
// shows the rows.
QString rowCaption(int row, const QString &key)
{
    int end = key.size();
    while (end > 0 && key.at(end - 1).isDigit())
        --end;
    return tr("Serial: channel row %1, %2").arg(row + 1).arg(captionOf(QStringLiteral("channelData"), key.left(end)));
}

// ---- One map's checks ----

// The checks of one map of the file: the first refusal and the values not
// offered go into the verdict.
class Check
{
public:
    // top: the device object's key of the map; at: where this map stands
    // inside it ("", "loraBasic", "channelData/2"); place: the captions'
    // name of the map. held: what the device holds of the map's keys, as
    // its pages read them.
    Check(Verdict &verdict, const QString &top, const QString &at, const QString &place, const QVariantMap &map,
          const QVariantMap &held)
        : verdict(verdict), top(top), at(at), place(place), m(map), held(held)
    {
        // The fields of a group the map has off stand in rows the page
        // hides: whatever a page rule says of such a field's value, no page
        // shows it, so it is asked about as such (restHidden), one rule for
        // every field of the table of groups. The empty text the format
        // writes there goes as the device's own (overDevice) and is said
        // as kept instead (keptAsTheDeviceHolds).
        for (const EmptyOnPurpose &row : kEmptyOnPurpose) {
            const QString key = QLatin1String(row.key);
            if (row.groupSwitch && formatPlace() == QLatin1String(row.place) && groupOff(row, m)
                && !keptAsHeld(formatPlace(), key, m, held))
                offRows.insert(key);
        }
    }

    // The file's value is the device's own: nothing asks about it.
    bool own(const QString &key) const
    {
        const auto it = held.constFind(key);
        return it != held.constEnd() && m.contains(key) && same(m.value(key), *it, isSwitch(key));
    }
    // Every value the map shares with what was read is the device's own.
    bool allOwn() const
    {
        if (held.isEmpty())
            return false;
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (m.contains(it.key()) && !same(m.value(it.key()), it.value(), isSwitch(it.key())))
                return false;
        }
        return true;
    }
    const QVariantMap &heldValues() const { return held; }
    const QVariantMap &values() const { return m; }
    const QString &topKey() const { return top; }

    bool ok() const { return !verdict.refusal; }

    QString path(const QString &key) const { return at.isEmpty() ? key : at + QLatin1Char('/') + key; }
    QString caption(const QString &key) const
    {
        if (place == QLatin1String("channelData"))
            return rowCaption(at.section(QLatin1Char('/'), 1, 1).toInt(), key);
        return captionOf(place, key);
    }

    // The file cannot be imported: the first reason stands.
    void fail(const QString &key, const QString &reason) { failWith(key, caption(key), reason); }
    // The same for a key of a map inside this one ("loraBasic/appEui"),
    // with its caption.
    void failWith(const QString &key, const QString &caption, const QString &reason)
    {
        if (!verdict.refusal)
            verdict.refusal = Failure{top, path(key), caption, reason};
    }
    // Only the keys for which onlySent() says the model's write sends them
    // are asked about: the user is never asked about a value that the
    // import then leaves out.
    void onlySent(std::function<bool(const QString &)> sent) { sends = std::move(sent); }

    // A value the page does not offer, unless it is the device's own or one
    // the write does not send. A row the page hides offers nothing: its
    // value is asked about as one no page shows (restHidden).
    void notOffered(const QString &key, const QString &offer, const QString &value = QString())
    {
        judge(key);
        if (!offRows.contains(key))
            ask(key, offer, value);
    }

    // The key's value has been held against what a page offers (or found to
    // be one the write does not send on a page at all). A row the page hides
    // is judged by no page's offer.
    void judge(const QString &key)
    {
        if (!offRows.contains(key))
            judged.insert(key);
    }
    // The same for a switch judged by a rule of its own.
    void judgeSwitch(const QString &key)
    {
        judge(key);
        switches.insert(key);
    }
    // Whether the map's write sends the key.
    bool sent(const QString &key) const { return !sends || sends(key); }

    // A value no page shows for the connected device: any value but the
    // device's own is asked about.
    void hidden(const QString &key)
    {
        judged.insert(key);
        if (has(key))
            ask(key, QString());
    }

    // A text the page takes as any text its field holds: what fits is the
    // field's own matter (checked with what the device can hold).
    void anyText(const QString &key)
    {
        judge(key);
        has(key);
    }

    // Every value the write sends that no rule of its page judged: no page
    // shows it for the connected device, so whatever is not the device's
    // own is asked about. One rule for every key: a key no page check names
    // is never written unasked.
    void restHidden()
    {
        if (!sends || !ok())
            return;
        for (auto it = m.begin(); it != m.end(); ++it) {
            const int type = it.value().userType();
            if (judged.contains(it.key()) || type == QMetaType::QVariantMap || type == QMetaType::QVariantList)
                continue;
            if (sends(it.key()))
                hidden(it.key());
        }
    }

    bool has(const QString &key)
    {
        if (m.contains(key))
            return true;
        fail(key, tr("missing from the file"));
        return false;
    }

    QVariant value(const QString &key) const { return m.value(key); }

    // A text a page field held (numbers pass as their digits).
    QString text(const QString &key)
    {
        if (!has(key))
            return QString();
        const std::optional<QString> t = fieldText(value(key));
        if (!t) {
            fail(key, tr("%1 is not a text or a number").arg(shown(value(key))));
            return QString();
        }
        return *t;
    }

    // A value the write needs in its form: one of the texts it knows.
    void exactly(const QString &key, const QString &expected)
    {
        judge(key);
        if (has(key) && ConfigFormat::text(value(key)) != expected)
            fail(key, tr("%1 is not \"%2\"").arg(shown(value(key)), expected));
    }

    // A switch of the file's own (which parts are written): true or false.
    bool switchValue(const QString &key)
    {
        judge(key);
        switches.insert(key);
        if (!has(key))
            return false;
        const std::optional<bool> f = flagOf(value(key));
        if (!f) {
            fail(key, tr("%1 is not true or false").arg(shown(value(key))));
            return false;
        }
        return *f;
    }

    // A whole number, or its digits: anything else (an empty text, a
    // fraction, a box's true) is never sent as some number.
    bool whole(const QString &key)
    {
        if (!has(key))
            return false;
        if (wholeOf(value(key)))
            return true;
        fail(key, tr("%1 is not a whole number").arg(shown(value(key))));
        return false;
    }

    // ---- What the page offers ----

    // A box: on or off.
    bool flag(const QString &key)
    {
        judge(key);
        switches.insert(key);
        if (!has(key))
            return false;
        const std::optional<bool> f = flagOf(value(key));
        if (!f)
            notOffered(key, tr("on or off"));
        return f.value_or(wholeOf(value(key)).value_or(0) != 0);
    }

    // A whole number from low to high; a value that is no number at all is
    // left to what the device can hold.
    qint64 range(const QString &key, qint64 low, qint64 high, const QString &unit = QString())
    {
        judge(key);
        if (!whole(key))
            return 0;
        const std::optional<qint64> w = wholeOf(value(key));
        if (w && (*w < low || *w > high))
            notOffered(key, unit.isEmpty() ? tr("%1 to %2").arg(low).arg(high)
                                           : tr("%1 to %2 %3").arg(low).arg(high).arg(unit));
        return w.value_or(0);
    }

    // A selector's item: its index among count.
    int item(const QString &key, int count)
    {
        judge(key);
        if (!whole(key))
            return 0;
        const std::optional<qint64> w = wholeOf(value(key));
        if (w && (*w < 0 || *w >= count))
            notOffered(key, tr("one of its %1 items").arg(count));
        return int(w.value_or(0));
    }

    // A selector's text among the listed ones.
    QString oneOf(const QString &key, const QStringList &allowed)
    {
        judge(key);
        const QString t = text(key);
        if (ok() && !allowed.contains(t))
            notOffered(key, allowed.join(QStringLiteral(", ")));
        return t;
    }

    // A selector whose write knows only its list's texts (anything else
    // would go as some other item): one of them, or the file is refused.
    QString choice(const QString &key, const QStringList &allowed)
    {
        judge(key);
        if (!has(key))
            return QString();
        const QVariant v = value(key);
        const QString t = isText(v) ? ConfigFormat::text(v) : QString();
        if (!isText(v) || !allowed.contains(t))
            fail(key, tr("%1 is not one of its list's items (%2)").arg(shown(v), allowed.join(QStringLiteral(", "))));
        return t;
    }

    // Every value the write sends is of its setting's kind: a switch takes
    // true or false (or its number), any other setting no true or false, and
    // none a list or an object. A value of another kind is no value of the
    // setting at all: the file is refused by its name, never sent as some
    // number. textual says which of the others take a text.
    void kinds(const std::function<bool(const QString &)> &textual)
    {
        if (!sends || !ok())
            return;
        static const QSet<QString> containers{QStringLiteral("channelData"), QStringLiteral("loraBasic"),
                                              QStringLiteral("loraChannel"), QStringLiteral("loraAdvanced")};
        for (auto it = m.begin(); it != m.end() && ok(); ++it) {
            const QString &key = it.key();
            if (containers.contains(key) || !sends(key))
                continue;
            const int type = it.value().userType();
            if (isNothing(it.value())) {
                fail(key, tr("null, where the setting holds a value"));
            } else if (isEmptyText(it.value()) && !textual(key) && !emptyMeansSomething(key)) {
                fail(key, isSwitch(key) ? tr("an empty text, where the setting is on or off")
                                        : tr("an empty text, where the setting holds a number"));
            } else if (type == QMetaType::QVariantList || type == QMetaType::QVariantMap) {
                fail(key, tr("%1, where the setting holds one value").arg(shown(it.value())));
            } else if (type == QMetaType::Bool && !switches.contains(key)
                       && ConfigFormat::typeOf(formatPlace(), key) != ConfigFormat::Type::Boolean) {
                fail(key, (textual(key) ? tr("%1 is not a text") : tr("%1 is not a number")).arg(shown(it.value())));
            }
        }
    }

    // An empty text the format writes on purpose: a bound left empty, or a
    // field of a group that is off where the device keeps its own value.
    bool emptyMeansSomething(const QString &key) const
    {
        const EmptyOnPurpose *row = emptyOnPurpose(formatPlace(), key);
        if (row && isBound(*row))
            return !boundInUse(key, m);
        return row && (!row->groupSwitch || keptAsHeld(formatPlace(), key, m, held));
    }

    // A key whose values are on and off: judged as a box, or one the file
    // format keeps as true or false.
    bool isSwitch(const QString &key) const
    {
        return switches.contains(key) || ConfigFormat::typeOf(formatPlace(), key) == ConfigFormat::Type::Boolean;
    }

    // The file format's name of the map's place ("44P4_serial/channelData").
    QString formatPlace() const
    {
        if (place == QLatin1String("channelData"))
            return QStringLiteral("44P4_serial/channelData");
        if (place == QLatin1String("loraBasic") || place == QLatin1String("loraChannel"))
            return QStringLiteral("lorawan_apply/") + place;
        return place;
    }

private:
    // Lists the value in the question, unless it is the device's own or one
    // the write does not send; an empty offer says no page shows it.
    void ask(const QString &key, const QString &offer, const QString &value = QString())
    {
        if (!ok() || own(key) || (sends && !sends(key)))
            return;
        verdict.unoffered.append(
            Unoffered{top, path(key), caption(key), value.isEmpty() ? shown(m.value(key)) : value, offer});
    }

    Verdict &verdict;
    QString top;
    QString at;
    QString place;
    QVariantMap m;
    QVariantMap held;
    std::function<bool(const QString &)> sends;
    QSet<QString> judged;
    // The keys of rows the page hides for a group the map has off.
    QSet<QString> offRows;
    // The keys judged as switches: true and false are their values.
    QSet<QString> switches;
};

// The checks of an inner map of c's map (the LoRaWAN tabs, a channel row).
template <typename Fn>
void inner(Verdict &verdict, Check &c, const QString &key, const QString &place, const QVariantMap &held, Fn checks)
{
    if (!c.ok())
        return;
    if (c.value(key).userType() != QMetaType::QVariantMap) {
        c.fail(key, c.value(key).isValid() ? tr("%1 is not an object").arg(shown(c.value(key)))
                                           : tr("missing from the file"));
        return;
    }
    // Its refusals and questions name the map of the device object.
    Check ic(verdict, c.topKey(), c.path(key), place, c.value(key).toMap(), held);
    checks(ic);
}

// ---- RK44-P4 ----

// The analog inputs' polling field is in use on firmware up to 1.44.
bool aiPollInUse(const Device &d)
{
    return ShellFormat::swVerJudge(d.firmware, QStringLiteral("1.44")) != QLatin1String(">");
}

void checkP4Basic(Check &c)
{
    c.exactly(QStringLiteral("setType"), QStringLiteral("basic"));
    c.anyText(QStringLiteral("description"));
    c.range(QStringLiteral("reportingInterval"), 60, 65535, tr("s"));
    c.flag(QStringLiteral("outEn1"));
    c.flag(QStringLiteral("outEn2"));
    c.item(QStringLiteral("keepPower"), 3);
}

void checkP4Ai(Check &c, const Device &d)
{
    c.exactly(QStringLiteral("setType"), QStringLiteral("ai"));
    c.flag(QStringLiteral("ai1Enable"));
    c.flag(QStringLiteral("ai2Enable"));
    c.item(QStringLiteral("ai1type"), 2);
    c.item(QStringLiteral("ai2type"), 2);
    // A field this firmware hides holds what the device last reported: no
    // page offers another value there.
    if (aiPollInUse(d))
        c.range(QStringLiteral("dataCollectInterval"), 5, 3600, tr("s"));
    else
        c.hidden(QStringLiteral("dataCollectInterval"));
    // The map holds 0 while the power output is off.
    c.range(QStringLiteral("aiPowerTime"), 0, 5000, tr("ms"));
}

void checkP4Gpio(Check &c)
{
    c.exactly(QStringLiteral("setType"), QStringLiteral("gpio"));
    c.flag(QStringLiteral("gpio1Enable"));
    c.flag(QStringLiteral("gpio2Enable"));
    c.item(QStringLiteral("gpio1Type"), 2);
    c.item(QStringLiteral("gpio2Type"), 3);
    c.flag(QStringLiteral("gpio1Pull"));
    c.flag(QStringLiteral("gpio2Pull"));
    c.flag(QStringLiteral("gpioKeepLastValue"));
}

// The stem of a channel row's key ("slaveid" of "slaveid2").
QString rowStem(const QString &key)
{
    int end = key.size();
    while (end > 0 && key.at(end - 1).isDigit())
        --end;
    return key.left(end);
}

// Whether the channel table's write sends a row's key: its number and the
// definition's fields (the fetched value stays on the page).
bool rowKeySent(const QString &key)
{
    if (key == QLatin1String("num"))
        return true;
    const QString stem = rowStem(key);
    for (const RequestField &f : ChannelTable::rowFields()) {
        if (stem == QLatin1String(f.key))
            return true;
    }
    return false;
}

void checkChannelRow(Check &rc, int r)
{
    const QString n = QString::number(r);
    auto key = [&n](const char *stem) { return QLatin1String(stem) + n; };
    for (const char *stem : {"name", "slaveid", "addr", "quantity", "type", "sign"})
        rc.has(key(stem));
    if (!rc.has(QStringLiteral("num")))
        return;
    // The number names the channel the row is written to (checked with the
    // whole table); then the page's rows: what its fields and lists take.
    rc.judge(QStringLiteral("num"));
    rc.judge(key("name"));
    if (ConfigFormat::text(rc.value(key("name"))).isEmpty())
        rc.notOffered(key("name"), tr("a name"));
    rc.range(key("slaveid"), 0, 255);
    rc.range(key("addr"), 0, 65534);
    rc.range(key("quantity"), 1, 9);
    rc.judge(key("type"));
    const std::optional<qint64> type = wholeOf(rc.value(key("type")));
    if (type && P4Rules::channelTypeIndex(int(*type)) < 0)
        rc.notOffered(key("type"), tr("one of the data types of its list"));
    rc.flag(key("sign"));
    rc.restHidden();
    rc.kinds([](const QString &k) {
        for (const RequestField &f : ChannelTable::rowFields()) {
            if (rowStem(k) == QLatin1String(f.key))
                return takesText(&f.field);
        }
        return false;
    });
}

// The table as a whole: every row names a channel of the device, and each
// channel takes one row. A row that does not would be written over another
// or not at all, so the file is refused by the row's name.
void checkChannelNumbers(Check &c, const QVariantList &rows)
{
    QHash<qint64, int> rowOf;
    for (int r = 0; r < rows.size() && c.ok(); ++r) {
        const QVariant num = rows.at(r).toMap().value(QStringLiteral("num"));
        const QString at = QStringLiteral("channelData/%1/num").arg(r);
        const QString caption = rowCaption(r, QStringLiteral("num"));
        const std::optional<qint64> n = wholeOf(num);
        if (!n) {
            c.failWith(at, caption, tr("%1 is not a whole number").arg(shown(num)));
            return;
        }
        if (*n < ChannelTable::FirstChannel || *n > ChannelTable::LastChannel) {
            c.failWith(at, caption, tr("%1 is no channel of the device, which has channels %2 to %3")
                                        .arg(*n)
                                        .arg(ChannelTable::FirstChannel)
                                        .arg(ChannelTable::LastChannel));
            return;
        }
        if (rowOf.contains(*n)) {
            c.failWith(at, caption, tr("%1, the channel of row %2 as well: a channel takes one row")
                                        .arg(*n)
                                        .arg(rowOf.value(*n) + 1));
            return;
        }
        rowOf.insert(*n, r);
    }
}

void checkP4Serial(Check &c, Verdict &verdict)
{
    c.exactly(QStringLiteral("setType"), QStringLiteral("serial"));
    c.flag(QStringLiteral("serialEnable"));
    // The write tells the port's type by its text alone: a text its list
    // lacks would make any port an RS485 one.
    c.choice(QStringLiteral("serialType"), {QStringLiteral("RS485 (Modbus Master)"), QStringLiteral("RS232")});
    c.oneOf(QStringLiteral("baudrate"), {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    c.oneOf(QStringLiteral("databits"), {"7", "8"});
    c.oneOf(QStringLiteral("stopbits"), {"1", "2"});
    c.oneOf(QStringLiteral("parity"), {"0", "1", "2"});
    c.flag(QStringLiteral("serialPower"));
    c.flag(QStringLiteral("serialRs485BridgeEnable"));
    if (!c.ok())
        return;
    // A restore writes the port's timing, bridge and channel table whatever
    // its type and switch: the Serial tab offers them with an RS485 port.
    // Its polling field is never shown on the RK44-P4.
    c.hidden(QStringLiteral("dataCollectInterval"));
    c.range(QStringLiteral("executionInterval"), 10, 1000, tr("ms"));
    c.range(QStringLiteral("maxRespTime"), 10, 1000, tr("ms"));
    c.range(QStringLiteral("maxRetryTime"), 0, 5);
    // 0 while the power box is unticked.
    if (flagOf(c.value("serialPower")).value_or(false))
        c.range(QStringLiteral("serialPowerTime"), 1, 5000, tr("ms"));
    else
        c.range(QStringLiteral("serialPowerTime"), 0, 5000, tr("ms"));
    c.judge(QStringLiteral("serialRs485BridgePort"));
    if (c.has(QStringLiteral("serialRs485BridgePort"))) {
        const std::optional<qint64> port = wholeOf(c.value("serialRs485BridgePort"));
        if (port && (*port < 2 || *port > 223 || *port == 85))
            c.notOffered(QStringLiteral("serialRs485BridgePort"), tr("2 to 84 and 86 to 223"));
    }
    if (!c.has(QStringLiteral("channelData")))
        return;
    if (c.value("channelData").userType() != QMetaType::QVariantList) {
        c.fail(QStringLiteral("channelData"), tr("%1 is not a list").arg(shown(c.value("channelData"))));
        return;
    }
    const QVariantList rows = c.value("channelData").toList();
    if (rows.size() > P4Rules::kChannelRows) {
        c.fail(QStringLiteral("channelData"),
               tr("%1 rows, where the device has %2 channels").arg(rows.size()).arg(P4Rules::kChannelRows));
        return;
    }
    const QVariantList heldRows = c.heldValues().value(QStringLiteral("channelData")).toList();
    for (int r = 0; r < rows.size() && c.ok(); ++r) {
        const QString at = QStringLiteral("channelData/%1").arg(r);
        if (rows.at(r).userType() != QMetaType::QVariantMap) {
            c.fail(at, tr("%1 is not an object").arg(shown(rows.at(r))));
            return;
        }
        Check rc(verdict, c.topKey(), at, QStringLiteral("channelData"), rows.at(r).toMap(),
                 heldRows.value(r).toMap());
        rc.onlySent(rowKeySent);
        checkChannelRow(rc, r);
    }
    checkChannelNumbers(c, rows);
}

// ---- LoRaWAN ----

bool keptAsIs(const QString &text)
{
    return text.contains(QLatin1String(ConfigFile::kMasked).left(3)) || text == QLatin1String(kHidden);
}

// A whole number the page offers among values.
void oneOfNumbers(Check &c, const QString &key, std::initializer_list<int> values, const QString &offer)
{
    c.judge(key);
    if (!c.has(key) || keptAsIs(ConfigFormat::text(c.value(key))) || !c.whole(key))
        return;
    const std::optional<qint64> w = wholeOf(c.value(key));
    if (w && std::find(values.begin(), values.end(), int(*w)) == values.end())
        c.notOffered(key, offer);
}

// Whether the LoRaWAN write sends a Basic tab's key: a register's value,
// unless it is masked or a row the page hid when the file was written.
bool loraBasicSent(const QVariantMap &basic, const QString &key)
{
    const LoraRegisters::Field *f = LoraRegisters::field(key);
    return f && f->write != LoraRegisters::WriteForm::None && !keptAsIs(ConfigFormat::text(basic.value(key)));
}

void checkLoraBasic(Check &c, const Device &d)
{
    // The identifiers and keys a file holds masked: the device keeps its
    // own, and a file that gives one (which the import would not write) is
    // refused by its name rather than passed over without a word. The App
    // EUI is written: the field takes any the device can hold.
    // The refusal names the key, never its value: what stands there may be
    // the device's real key.
    for (const char *key : kMaskedLoraKeys) {
        const QString k = QLatin1String(key);
        c.judge(k);
        const QVariant v = c.value(k);
        if (v.isValid() && !(isText(v) && keptAsIs(ConfigFormat::text(v))))
            c.fail(k, tr("a value in the clear, where a configuration file holds it masked (%1): an import leaves "
                         "the device's own")
                          .arg(QLatin1String(ConfigFile::kMasked)));
    }
    c.anyText(QStringLiteral("appEui"));
    // A row the page hides for this device shows no value: the write sends
    // the file's, so any other than the device's own is asked about.
    for (const QString &key : d.loraHidden) {
        if (c.value(key).isValid() && !keptAsIs(ConfigFormat::text(c.value(key))))
            c.hidden(key);
    }
    auto shownRow = [&d, &c](const char *key) {
        return c.value(key).isValid() && !d.loraHidden.contains(QLatin1String(key))
            && !keptAsIs(ConfigFormat::text(c.value(key)));
    };
    c.has(QStringLiteral("networkId"));
    if (shownRow("networkId"))
        c.anyText(QStringLiteral("networkId"));
    for (const char *key : {"appPort", "rs232Port"}) {
        const QString k = QLatin1String(key);
        const QString t = c.text(k);
        if (!c.ok() || !shownRow(key))
            continue;
        c.judge(k);
        const std::optional<qint64> port = wholeOf(t);
        if (port && (*port < 1 || *port > 223))
            c.notOffered(k, tr("1 to 223"));
    }
    if (shownRow("workingMode"))
        oneOfNumbers(c, QStringLiteral("workingMode"), {0, 2}, tr("Class A (0) or Class C (2)"));
    oneOfNumbers(c, QStringLiteral("joinType"), {0, 1}, tr("OTAA (0) or ABP (1)"));
    if (shownRow("loraVersion") && c.whole(QStringLiteral("loraVersion"))) {
        c.judge(QStringLiteral("loraVersion"));
        const std::optional<qint64> version = wholeOf(c.value("loraVersion"));
        bool listed = false;
        for (int joinType : {0, 1})
            for (const LorawanView::VersionItem &item : LorawanView::versionItems(joinType))
                listed = listed || (version && item.value == *version);
        if (version && !listed)
            c.notOffered(QStringLiteral("loraVersion"), tr("one of the versions of its list"));
    }
    if (shownRow("datarate"))
        c.item(QStringLiteral("datarate"), d.dataRates);
    oneOfNumbers(c, QStringLiteral("comfirmMode"), {0, 1, 2, 3}, tr("0 to 3: the two boxes"));
    oneOfNumbers(c, QStringLiteral("adrMode"), {0, 1}, tr("on or off"));
    if (shownRow("linkwanFreMode"))
        oneOfNumbers(c, QStringLiteral("linkwanFreMode"), {1, 2}, tr("its two modes (1 and 2)"));
    const QVariantMap basic = c.values();
    c.onlySent([basic](const QString &key) { return loraBasicSent(basic, key); });
    c.restHidden();
    c.kinds([](const QString &key) {
        const LoraRegisters::Field *f = LoraRegisters::field(key);
        return f && takesText(&f->device);
    });
}

QString megahertz(qint64 hertz)
{
    return QString::number(double(hertz) / 1.0e6, 'f', 6).remove(QRegularExpression(QStringLiteral("0+$")))
               .remove(QRegularExpression(QStringLiteral("\\.$")))
        + QStringLiteral(" MHz");
}

// Whether the LoRaWAN write sends a key of the channel plan: the list's
// frequencies and mask, or the fixed plan's mask words, and the region.
bool loraChannelSent(bool fixedPlan, const QString &key)
{
    static const QRegularExpression listed(QStringLiteral("^(fre[0-7]|channemMask)$"));
    static const QRegularExpression words(QStringLiteral("^cm[1-6]$"));
    return key == QLatin1String("frequenceName") || (fixedPlan ? words : listed).match(key).hasMatch();
}

void checkListPlan(Check &c)
{
    // The region is asked about apart, with what it changes.
    c.judge(QStringLiteral("frequenceName"));
    c.judge(QStringLiteral("channemMask"));
    const QString regionName = c.text(QStringLiteral("frequenceName"));
    const LorawanPlans::Region *region = LorawanPlans::regionNamed(regionName.trimmed());
    if (c.ok() && (!region || region->page != LorawanPlans::ListPage)) {
        c.fail(QStringLiteral("frequenceName"), tr("\"%1\" is no region with a channel list").arg(regionName));
        return;
    }
    c.has(QStringLiteral("frequenceIndex"));
    const QString mask = c.text(QStringLiteral("channemMask"));
    bool hex = false;
    const uint bits = mask.trimmed().toUInt(&hex, 16);
    if (c.ok() && hex && bits > 0xffu)
        c.notOffered(QStringLiteral("channemMask"), tr("channels 1 to 8"));
    for (int n = 0; n < 8 && c.ok(); ++n) {
        const QString key = QStringLiteral("fre%1").arg(n);
        if (!c.has(key))
            return;
        c.judge(key);
        const std::optional<qint64> hertz = wholeOf(c.value(key));
        // A text that is no number is left to what the device can hold.
        if (!hertz)
            continue;
        // The page keeps any frequency of its 100 Hz steps on a disabled
        // channel (0 leaves the slot empty), and one in the region's range
        // on an enabled one: a frequency off those steps is asked about
        // whether its channel is on or not.
        const bool enabled = hex && (bits >> n & 1u) != 0;
        const double mhz = double(*hertz) / 1.0e6;
        if (enabled && (mhz < region->minFrequency || mhz > region->maxFrequency))
            c.notOffered(key,
                         tr("%1 to %2 MHz in %3").arg(region->minFrequency).arg(region->maxFrequency).arg(region->name),
                         megahertz(*hertz));
        else if (*hertz % 100 != 0)
            c.notOffered(key, tr("frequencies in steps of 100 Hz"), megahertz(*hertz));
    }
}

void checkFixedPlan(Check &c)
{
    c.judge(QStringLiteral("frequenceName"));
    const QString regionName = c.text(QStringLiteral("frequenceName"));
    const LorawanPlans::Region *region = LorawanPlans::regionNamed(regionName.trimmed());
    if (c.ok() && (!region || region->page != LorawanPlans::FixedPlanPage)) {
        c.fail(QStringLiteral("frequenceName"), tr("\"%1\" is no region with a fixed plan").arg(regionName));
        return;
    }
    c.has(QStringLiteral("frequenceIndex"));
    for (int k = 0; k < 6 && c.ok(); ++k) {
        const QString key = QStringLiteral("cm%1").arg(k + 1);
        c.judge(key);
        const QString t = c.text(key);
        bool hex = false;
        const uint w = t.trimmed().toUInt(&hex, 16);
        if (!c.ok() || !hex)
            continue;
        // No channel past the region's plan on the page.
        for (int bit = 0; bit < 16; ++bit) {
            if ((w >> bit & 1u) != 0 && 16 * k + bit >= region->channelCount) {
                c.notOffered(key, tr("channels 0 to %1 of %2").arg(region->channelCount - 1).arg(region->name));
                break;
            }
        }
    }
}

void checkApply(Check &c, const Device &d, Verdict &verdict)
{
    const bool basic = c.switchValue(QStringLiteral("basicModify"));
    const bool channel = c.switchValue(QStringLiteral("channelModify"));
    // The file never carries the Advanced tab.
    if (c.switchValue(QStringLiteral("advancedModify")))
        c.fail(QStringLiteral("advancedModify"), tr("true, where a configuration file never writes that tab"));
    const QVariantMap held = c.heldValues();
    if (basic) {
        inner(verdict, c, QStringLiteral("loraBasic"), QStringLiteral("loraBasic"),
              held.value(QStringLiteral("loraBasic")).toMap(), [&d](Check &ic) { checkLoraBasic(ic, d); });
    }
    // An empty plan does not change the channels.
    const QVariant plan = c.value("loraChannel");
    if (channel && !(plan.userType() == QMetaType::QVariantMap && plan.toMap().isEmpty())) {
        inner(verdict, c, QStringLiteral("loraChannel"), QStringLiteral("loraChannel"),
              held.value(QStringLiteral("loraChannel")).toMap(), [](Check &ic) {
                  const bool fixedPlan = ic.switchValue(QStringLiteral("fixedFre"));
                  ic.onlySent([fixedPlan](const QString &key) { return loraChannelSent(fixedPlan, key); });
                  // The device's own plan goes back as it is.
                  if (ic.allOwn() || !ic.ok())
                      return;
                  if (fixedPlan)
                      checkFixedPlan(ic);
                  else
                      checkListPlan(ic);
                  ic.restHidden();
                  // The frequencies are numbers; the mask words and the region texts.
                  static const QRegularExpression frequency(QStringLiteral("^fre[0-7]$"));
                  ic.kinds([](const QString &key) { return !frequency.match(key).hasMatch(); });
              });
    }
}

// ---- Device settings ----

// The parts of a part number before its last one.
QString withoutLastPart(const QString &name)
{
    const int dash = name.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : name.left(dash);
}

SensorSave::CalibrationLimit limitOf(const QVector<SensorSave::CalibrationLimit> &limits, const char *edit)
{
    for (const SensorSave::CalibrationLimit &l : limits) {
        if (qstrcmp(l.edit, edit) == 0)
            return l;
    }
    return {edit, false, -1.0e9, 1.0e9, "no limit"};
}

// A number (or its text) from low to high, in the file's units; an empty
// text is the page's empty field. Text that is no number is left to what
// the device can hold.
void numberRange(Check &c, const QString &key, double low, double high, const QString &offer)
{
    c.judge(key);
    if (!c.has(key))
        return;
    const QVariant v = c.value(key);
    if (isText(v) && ConfigFormat::text(v).trimmed().isEmpty())
        return;
    const std::optional<double> d = numberOf(v);
    if (d && (*d < low || *d > high))
        c.notOffered(key, offer);
}

// A value in use that the file leaves empty: nothing to send for it.
void nonEmpty(Check &c, const QString &key)
{
    const QVariant v = c.value(key);
    if (c.has(key) && isText(v) && ConfigFormat::text(v).trimmed().isEmpty())
        c.fail(key, tr("an empty text, where the device needs a number"));
}

QString limitText(double low, double high, double scale)
{
    return tr("%1 to %2").arg(low * scale).arg(high * scale);
}

// The rows of the Device Settings form the model shows whose stems are
// among stems ("Soil" of "calibrationSettingSoil_frame"), in stems' order.
QStringList shownStems(const Device &d, const char *prefix, std::initializer_list<const char *> stems)
{
    QStringList shown;
    const SensorStatusView::ModelRow *row = SensorStatusView::modelRow(d.modelName);
    if (!row)
        return shown;
    for (const char *stem : stems) {
        const QString frame = QLatin1String(prefix) + QLatin1String(stem) + QLatin1String("_frame");
        if (row->formFrames.contains(frame) && !row->formHidden.contains(frame))
            shown << QLatin1String(stem);
    }
    return shown;
}

// Whether the Device Settings page shows a threshold row's duration or
// lock-time field (frame) to a device of the product name: some kinds'
// rows never do, and the SV500 hides the temperature row's.
bool thresholdTimeShown(const QString &frame, const QString &productName)
{
    for (const char *hidden : SensorRules::hiddenDurationFrames) {
        if (frame == QLatin1String(hidden))
            return false;
    }
    if (productName.contains(QLatin1String("SV500"))) {
        for (const char *hidden : SensorRules::sv500DurationFrames) {
            if (frame == QLatin1String(hidden))
                return false;
        }
    }
    return true;
}

// A temperature in tenths of a degree on the other scale, as the page
// computes its twin: offset is false for a temperature, true for a
// calibration offset (no 32 degrees between the scales).
double otherScale(double tenths, bool fromCelsius, bool offset)
{
    const double freezing = offset ? 0 : 320;
    return fromCelsius ? std::round(tenths * 1.8 + freezing) : std::round((tenths - freezing) / 1.8);
}

// A temperature kept on both scales (twinKey beside key): the page shows
// the one its unit selector names, held to low and high (tenths), and
// computes the other from it. A twin the page would not compute is asked
// about; an empty value (a bound left out) leaves its twin empty too.
void temperaturePair(Check &c, const QString &key, const QString &twinKey, bool celsius, bool offset, double low,
                     double high, const QString &offer)
{
    const QString shownKey = celsius ? key : twinKey;
    const QString otherKey = celsius ? twinKey : key;
    numberRange(c, shownKey, low, high, offer);
    c.judge(otherKey);
    if (!c.ok() || !c.has(otherKey))
        return;
    const QVariant shownValue = c.value(shownKey);
    const QVariant otherValue = c.value(otherKey);
    const bool shownEmpty = isText(shownValue) && ConfigFormat::text(shownValue).trimmed().isEmpty();
    const bool otherEmpty = isText(otherValue) && ConfigFormat::text(otherValue).trimmed().isEmpty();
    const std::optional<double> x = numberOf(shownValue);
    const std::optional<double> y = numberOf(otherValue);
    const QString shownCaption = c.caption(shownKey);
    const bool disagree = (shownEmpty || otherEmpty) ? shownEmpty != otherEmpty
                                                     : x && y && std::fabs(otherScale(*x, celsius, offset) - *y) > 1;
    if (!disagree)
        return;
    // A scale the write does not send (the RK44-D4 keeps its bounds in
    // degrees Celsius alone) and that the file changed would be dropped
    // without a word: the file is refused by that value's name.
    // Where neither goes, neither is judged here.
    for (const QString &key : {shownKey, otherKey}) {
        const QString twin = key == shownKey ? otherKey : shownKey;
        if (!c.sent(key) && c.sent(twin) && !c.own(key)) {
            const QString kept = key == shownKey ? otherKey : shownKey;
            c.fail(key, tr("%1, where %2 holds %3: the \u00b0F and \u00b0C values disagree, and the device keeps only %2")
                            .arg(shown(c.value(key)), c.caption(kept), shown(c.value(kept))));
            return;
        }
    }
    if (shownEmpty || otherEmpty)
        c.notOffered(otherKey, tr("the value it computes from %1").arg(shownCaption));
    else
        c.notOffered(otherKey, tr("%1, computed from %2").arg(otherScale(*x, celsius, offset)).arg(shownCaption));
}

void checkDeviceSetting(Check &c, const Device &d)
{
    // The write picks the sensor's block layout by this name.
    const QString productpn = c.text(QStringLiteral("productpn"));
    // A sensor's settings are for its model and part number, whatever its
    // tag calls the product ("SVKD400-868-KD400-868" on an SV800 of that
    // part number). The export writes the model name the window shows
    // ("SV800-868-KD400-868", whose part after the product is not the part
    // number as the status read gives it, "EU868-KD400-868"): the file's
    // part after its product is held against the connected model name's, or
    // against the part number for a file written in that form.
    const QString fileProduct = productpn.section(QLatin1Char('-'), 0, 0);
    const QString fileRest = withoutLastPart(productpn.section(QLatin1Char('-'), 1));
    const QString deviceRest = withoutLastPart(d.modelName.section(QLatin1Char('-'), 1));
    const bool sensorOfTheModel = ConfigFile::familyOf(d.productName) == ConfigFile::Sensor && !fileRest.isEmpty()
        && (fileRest == deviceRest || fileRest == withoutLastPart(d.pn))
        && ConfigFile::sameSensorModel(fileProduct, d.productName, d.pn);
    if (c.ok() && withoutLastPart(productpn) != withoutLastPart(d.modelName) && !sensorOfTheModel
        && !(ConfigFile::familyOf(d.productName) == ConfigFile::D4 && productpn.contains(d.productName)))
        c.fail(QStringLiteral("productpn"), tr("\"%1\", another model than this %2")
                                                .arg(productpn, ConfigFile::shownModelName(d.modelName)));
    c.flag(QStringLiteral("autoReport"));
    // Seconds in the file, whole minutes on the page.
    const SensorSave::Range range = SensorSave::reportIntervalRange(d.productName, d.modelName);
    c.judge(QStringLiteral("reportingInterval"));
    if (c.has(QStringLiteral("reportingInterval"))) {
        const std::optional<qint64> seconds = wholeOf(c.value("reportingInterval"));
        if (seconds && (*seconds % 60 != 0 || *seconds < range.low * 60 || *seconds > range.high * 60))
            c.notOffered(QStringLiteral("reportingInterval"), tr("%1 to %2 min").arg(range.low).arg(range.high),
                         *seconds % 60 == 0 ? tr("%1 min").arg(*seconds / 60) : tr("%1 s").arg(*seconds));
    }
    const bool celsius = c.item(QStringLiteral("tempUint"), 2) == 0;
    c.flag(QStringLiteral("screenAutoSleep"));
    // The settings block's keys count as far as the model's plan writes them
    // (the RK44-D4 writes no block): the write sends nothing of the others.
    const SensorSettings::ModelPlan &plan = SensorSettings::planFor(productpn);
    const bool blockWritten = !d.productName.contains(QLatin1String("44D4"));
    auto written = [&plan, blockWritten](const char *key) {
        if (!blockWritten)
            return false;
        for (const SensorSettings::SlotFill &f : plan.slotFills) {
            for (const SensorSettings::Source &s : {f.collect, f.enable, f.value, f.value2}) {
                if (s.key && qstrcmp(s.key, key) == 0)
                    return true;
            }
        }
        return false;
    };
    for (const char *key : {"dataCollectionTemp", "dataCollectionHumi", "dataCollectionActivity",
                            "dataCollectionIllumi", "dataCollectionCo2", "dataCollectionConductivity",
                            "dataCollectionTVOC", "dataCollectionBarometric", "calibrationTempEnable",
                            "calibrationHumiEnable", "calibrationIllumiEnable", "calibrationCo2Enable",
                            "calibrationConductivityEnable", "calibrationPressureEnable", "calibrationTVOCEnable",
                            "calibrationBarometricEnable"}) {
        if (written(key))
            c.flag(QLatin1String(key));
    }
    if (!c.ok())
        return;

    const QVector<SensorSave::CalibrationLimit> limits = SensorSave::calibrationLimits(d.modelName);
    // Tenths of a degree on the scale the unit selector names.
    const SensorSave::CalibrationLimit temp = limitOf(limits, "calibrationSettingTemp_lineedit");
    if (written("calibrationTempValue")) {
        c.has(QStringLiteral("calibrationTempValue"));
        c.has(QStringLiteral("calibrationTempValue2"));
        temperaturePair(c, QStringLiteral("calibrationTempValue"), QStringLiteral("calibrationTempValue2"), celsius,
                        true, temp.low * 10, temp.high * 10, limitText(temp.low, temp.high, 10));
    }
    if (written("calibrationHumiValue")) {
        const SensorSave::CalibrationLimit humi = limitOf(limits, "calibrationSettingHumi_lineedit");
        numberRange(c, QStringLiteral("calibrationHumiValue"), humi.low * 2, humi.high * 2,
                    limitText(humi.low, humi.high, 2));
    }
    const struct {
        const char *value;
        const char *edit;
        double scale;
    } values[] = {
        {"calibrationIllumiValue", "calibrationSettingIllumi_lineedit", 1},
        {"calibrationCo2Value", "calibrationSettingCo2_lineedit", 1},
        {"calibrationConductivityValue", "calibrationSettingConductivity_lineedit", 1},
        {"calibrationPressureValue", "calibrationSettingPressure_lineedit", 1},
        {"calibrationTVOCValue", "calibrationSettingTVOC_lineedit", 1},
        {"calibrationBarometricValue", "calibrationSettingBarometric_lineedit", 10},
    };
    for (const auto &v : values) {
        if (!written(v.value))
            continue;
        // A field left empty while its calibration is off goes as 0, as the
        // page sends it; while it is on, an empty text is no value at all.
        const QString enable = QString::fromLatin1(v.value).replace(QLatin1String("Value"), QLatin1String("Enable"));
        if (flagOf(c.value(enable)).value_or(false))
            nonEmpty(c, QLatin1String(v.value));
        const SensorSave::CalibrationLimit limit = limitOf(limits, v.edit);
        numberRange(c, QLatin1String(v.value), limit.low * v.scale, limit.high * v.scale,
                    limitText(limit.low, limit.high, v.scale));
    }

    // The sensor calibration slot and the abnormal-value filter: the row of
    // the quantity the model shows (the temperature keeps both scales).
    const QStringList svStems = shownStems(d, "calibrationSetting", {"Temp", "Soil", "Liquid", "Distance", "PAR"});
    if (c.value("calibrationSVEnable").isValid())
        c.flag(QStringLiteral("calibrationSVEnable"));
    if (c.value("calibrationSVValue").isValid() && !svStems.isEmpty()) {
        const QString edit = QStringLiteral("calibrationSetting%1_lineedit").arg(svStems.first());
        const SensorSave::CalibrationLimit limit = limitOf(limits, edit.toLatin1().constData());
        const SensorLimits::Edit *e = SensorLimits::find(edit);
        const double scale = e ? double(e->perPageUnit) : 1;
        const QString offer = limitText(limit.low, limit.high, scale);
        if (svStems.first() == QLatin1String("Temp") && c.value("calibrationSVValue2").isValid())
            temperaturePair(c, QStringLiteral("calibrationSVValue"), QStringLiteral("calibrationSVValue2"), celsius,
                            true, limit.low * scale, limit.high * scale, offer);
        else
            numberRange(c, QStringLiteral("calibrationSVValue"), limit.low * scale, limit.high * scale, offer);
    }
    if (c.value("abnormalEnable").isValid())
        c.flag(QStringLiteral("abnormalEnable"));
    const SensorStatusView::ModelRow *row = SensorStatusView::modelRow(d.modelName);
    const bool abnormalShown = row && !svStems.isEmpty()
        && !row->formHidden.contains(QStringLiteral("calibrationSetting%1Abnormal_frame").arg(svStems.first()));
    if (abnormalShown) {
        // The spin box takes 10 to 90; the range shows as the device holds
        // it, and no page sets another.
        if (c.value("abnormalValue").isValid())
            c.range(QStringLiteral("abnormalValue"), 10, 90);
        const auto heldRange = c.heldValues().constFind(QStringLiteral("abnormalRange"));
        if (c.value("abnormalRange").isValid() && heldRange != c.heldValues().constEnd())
            c.notOffered(QStringLiteral("abnormalRange"),
                         tr("%1, the device's own").arg(fieldText(*heldRange).value_or(shown(*heldRange))));
    }

    // The RK44-D4's calibration pair: written whether or not it is allowed.
    const bool allowed = c.flag(QStringLiteral("allowCalibration"));
    const SensorSave::CalibrationLimit d4Temp = limitOf(limits, "loraTempCaliVal_lineedit");
    const SensorSave::CalibrationLimit d4Humi = limitOf(limits, "loraHumiCaliVal_lineedit");
    if (allowed && c.sent(QStringLiteral("humiCalibration")))
        nonEmpty(c, QStringLiteral("humiCalibration"));
    numberRange(c, QStringLiteral("tempCalibration"), d4Temp.low * 10, d4Temp.high * 10,
                limitText(d4Temp.low, d4Temp.high, 10));
    numberRange(c, QStringLiteral("humiCalibration"), d4Humi.low, d4Humi.high, limitText(d4Humi.low, d4Humi.high, 1));
    // One box switches both.
    c.judgeSwitch(QStringLiteral("humiCalibrationEnable"));
    if (c.value("humiCalibrationEnable").isValid()) {
        const std::optional<bool> humi = flagOf(c.value("humiCalibrationEnable"));
        if (!humi || *humi != allowed)
            c.notOffered(QStringLiteral("humiCalibrationEnable"),
                         tr("the same as %1").arg(c.caption(QStringLiteral("allowCalibration"))));
    }
    if (c.value("thresholdMode").isValid())
        c.range(QStringLiteral("thresholdMode"), 0, 4);

    // The one threshold rule, as the row of the quantity the model shows
    // writes it: the temperature's bounds on both scales, the others' in the
    // device's unit as the page stores them.
    if (c.value("thresholdEnable").isValid())
        c.flag(QStringLiteral("thresholdEnable"));
    // A bound the file's rule uses and leaves empty is no value at all:
    // refused by its caption before anything is judged of its twin, never
    // sent as 0. One the rule does not use stays as the device holds it
    // (overDevice), said as such (keptAsTheDeviceHolds).
    for (const char *key : {"thresholdGreater", "thresholdLess", "thresholdGreater2", "thresholdLess2"}) {
        const QString k = QLatin1String(key);
        if (c.ok() && c.sent(k) && isEmptyText(c.value(k)) && boundInUse(k, c.values()))
            c.fail(k, tr("an empty text, where the file's threshold rule (kind %1) uses this bound")
                          .arg(fieldText(c.value("thresholdMode")).value_or(shown(c.value("thresholdMode")))));
    }
    const QStringList thresholdStems =
        shownStems(d, "thresholdSetting", {"Temp", "Humi", "Soil", "Liquid", "Distance", "PAR", "Co2",
                                           "Conductivity", "Pressure", "Illumination"});
    const QString stem = thresholdStems.value(0);
    if (stem == QLatin1String("Temp")) {
        const QStringList bounds = SensorSave::temperatureBounds(d.modelName, celsius);
        const double low = bounds.value(0).toDouble();
        const double high = bounds.value(1).toDouble();
        temperaturePair(c, QStringLiteral("thresholdGreater"), QStringLiteral("thresholdGreater2"), celsius, false,
                        low * 10, high * 10, limitText(low, high, 10));
        temperaturePair(c, QStringLiteral("thresholdLess"), QStringLiteral("thresholdLess2"), celsius, false, low * 10,
                        high * 10, limitText(low, high, 10));
    } else if (!stem.isEmpty()) {
        const QStringList bounds = SensorSave::thresholdBounds(stem, d.modelName, d.pn, celsius);
        const SensorLimits::Edit *e = SensorLimits::find(QStringLiteral("threshold%1Grater_lineedit").arg(stem));
        const double scale = e ? double(e->perPageUnit) : 1;
        if (bounds.size() == 2) {
            const double low = bounds.at(0).toDouble();
            const double high = bounds.at(1).toDouble();
            for (const char *key : {"thresholdGreater", "thresholdLess"})
                numberRange(c, QLatin1String(key), low * scale, high * scale, limitText(low, high, scale));
        }
    }
    if (!stem.isEmpty()) {
        // Minutes; the rows of the kinds that keep them short take 0 to 30.
        // Where the row's duration and lock-time fields are hidden (the
        // kinds that have none, the temperature row of an SV500) no page
        // judges them: a value of them is asked about as one no page shows.
        const bool shortTimes = QStringList{"Temp", "Soil", "Liquid", "Distance", "PAR"}.contains(stem);
        const struct {
            const char *key;
            QString frame;
        } times[] = {{"thresholdContinue", QStringLiteral("threshold%1Duration_frame").arg(stem)},
                     {"thresholdLock", QStringLiteral("threshold%1LockTime_frame").arg(stem)}};
        for (const auto &t : times) {
            if (!thresholdTimeShown(t.frame, d.productName))
                continue;
            if (shortTimes)
                numberRange(c, QLatin1String(t.key), 0, 30, limitText(0, 30, 1));
            else
                c.judge(QLatin1String(t.key));
        }
    }
    // A collecting interval under a minute is judged as held values are, by
    // what the device holds: the sensor's image keeps any of its 16 bits
    // (over the reader a backup's 30 s goes onto a sensor of its model, asked
    // about as no page offers it), a cabled sensor's request none under a
    // minute (refused with what the device can hold, below).
    // The row's own interval field offers whole minutes up to 30 (the CO2
    // row from 2): a longer one is a value the sensor holds (its 16 bits
    // keep 60 min) that the page does not offer, asked about by the field's
    // name and range as 30 s is, so that a backup restores onto any unit of
    // its model; never written unasked, never refused for the page's range.
    // Where that field is hidden (another product, a row without one, the
    // rule off) the page writes the reporting interval there, and offers
    // what that takes.
    static const QStringList intervalRows{"Temp", "Soil", "Distance", "Liquid", "PAR", "Co2", "Conductivity"};
    const bool intervalShown = (d.productName.contains(QLatin1String("SV800"))
                                || d.productName.contains(QLatin1String("SV500")))
        && intervalRows.contains(stem) && flagOf(c.value("thresholdEnable")).value_or(false);
    if (!stem.isEmpty() && c.value("thresholdDataCollectInterval").isValid()) {
        const QString key = QStringLiteral("thresholdDataCollectInterval");
        c.judge(key);
        const qint64 least = stem == QLatin1String("Co2") ? 2 : 1;
        const qint64 most = intervalShown ? 30 : range.high;
        const QString offer = tr("%1 to %2 min").arg(least).arg(most);
        const std::optional<qint64> seconds = wholeOf(c.value(key));
        const QString said = seconds && *seconds % 60 == 0 ? tr("%1 min").arg(*seconds / 60) : tr("%1 s").arg(seconds.value_or(0));
        if (seconds && (*seconds % 60 != 0 || *seconds < least * 60 || *seconds > most * 60))
            c.notOffered(key, offer, said);
    }
}

// ---- What the device can hold ----

// The write of each map checks every value it sends against what the
// device holds (the worker's own check, run here before anything is sent);
// the first one that does not fit refuses the file, named by its caption.

bool fits(const DeviceField &field, const QVariant &value, QString *why)
{
    QByteArray unused;
    return field.encode(value, &unused, why);
}

void describedP4(Check &c, const Device &d)
{
    const QVariantMap &m = c.values();
    const char *bad = SettingFields::p4Misfit(m, d.p4Rs232Power);
    if (!bad)
        return;
    QString why;
    for (auto it = m.begin(); it != m.end(); ++it) {
        const RequestField *row = it.key() == QLatin1String(SettingFields::P4PollInterval.key)
            ? &SettingFields::P4PollInterval
            : SettingFields::find(it.key());
        if (row && !fits(row->field, it.value(), &why)) {
            c.fail(it.key(), why);
            return;
        }
    }
    const QVariantList rows = m.value(QStringLiteral("channelData")).toList();
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantMap row = rows.at(r).toMap();
        const QString at = QStringLiteral("channelData/%1/").arg(r);
        if (!fits(ChannelTable::NumberField.field, row.value(QStringLiteral("num")), &why)) {
            c.failWith(at + QStringLiteral("num"), rowCaption(r, QStringLiteral("num")), why);
            return;
        }
        for (const RequestField &f : ChannelTable::rowFields()) {
            const QString key = QLatin1String(f.key) + QString::number(r);
            if (row.contains(key) && !fits(f.field, row.value(key), &why)) {
                c.failWith(at + key, rowCaption(r, key), why);
                return;
            }
        }
    }
    c.fail(QString(), tr("a value the device cannot hold (%1)").arg(QCoreApplication::translate("dvpThread", bad)));
}

void describedLora(Check &c, const Device &d)
{
    // An empty plan does not change the channels, as the import sends it.
    QVariantMap apply = c.values();
    if (apply.value(QStringLiteral("loraChannel")).toMap().isEmpty())
        apply.insert(QStringLiteral("channelModify"), false);
    const LoraLayout layout = LoraRegisters::layoutFor(d.productName);
    QString why;
    const char *bad = LoraRegisters::misfit(apply, layout, &why);
    if (!bad)
        return;
    const QVariantMap basic = apply.value(QStringLiteral("loraBasic")).toMap();
    QByteArray unused;
    if (apply.value(QStringLiteral("basicModify")).toBool()) {
        for (auto it = basic.begin(); it != basic.end(); ++it) {
            const LoraRegisters::Field *f = LoraRegisters::field(it.key());
            const QString text = it.value().toString();
            if (!f || f->write == LoraRegisters::WriteForm::None || text == QLatin1String(LoraRegisters::HiddenValue)
                || text.contains(QLatin1String(LoraRegisters::MaskedMark)))
                continue;
            QString fieldWhy;
            if (!LoraRegisters::encode(*f, it.value(), layout, &unused, &fieldWhy)) {
                c.failWith(QStringLiteral("loraBasic/") + it.key(), captionOf(QStringLiteral("loraBasic"), it.key()),
                           fieldWhy);
                return;
            }
        }
    }
    const QVariantMap channel = apply.value(QStringLiteral("loraChannel")).toMap();
    if (apply.value(QStringLiteral("channelModify")).toBool()) {
        for (auto it = channel.begin(); it != channel.end(); ++it) {
            const QString &key = it.key();
            const DeviceField *field = nullptr;
            if (key.startsWith(QLatin1String("fre")))
                field = &LoraRegisters::ChannelFrequencyField;
            else if (key == QLatin1String("channemMask") || key.startsWith(QLatin1String("cm")))
                field = &LoraRegisters::MaskWordField;
            else if (key == QLatin1String("frequenceName"))
                field = &LoraRegisters::RegionNameField;
            QString fieldWhy;
            if (field && !fits(*field, it.value(), &fieldWhy)) {
                c.failWith(QStringLiteral("loraChannel/") + key, captionOf(QStringLiteral("loraChannel"), key),
                           fieldWhy);
                return;
            }
        }
    }
    c.fail(QString(), why.isEmpty() ? tr("a value the device cannot hold (%1)")
                                          .arg(QCoreApplication::translate("dvpThread", bad))
                                    : why);
}

void describedSensor(Check &c, const Device &d)
{
    const QVariantMap &m = c.values();
    const SensorSettings::ModelPlan &plan =
        SensorSettings::planFor(ConfigFormat::text(m.value(QStringLiteral("productpn"))));
    const bool d4 = d.productName.contains(QLatin1String("44D4"));
    QString why;
    const char *bad = SensorSettings::misfit(m, d4 ? SensorSettings::d4Steps() : plan.steps, plan, &why, d.nfc);
    if (!bad)
        return;
    for (auto it = m.begin(); it != m.end(); ++it) {
        const RequestField *narrow = d.nfc ? SensorSettings::imageField(it.key()) : nullptr;
        const RequestField *f = narrow ? narrow : SensorSettings::requestField(it.key());
        QString fieldWhy;
        if (f && !fits(f->field, it.value(), &fieldWhy)) {
            c.fail(it.key(), fieldWhy);
            return;
        }
    }
    if (!d4) {
        for (const SensorSettings::SlotFill &fill : plan.slotFills) {
            for (const SensorSettings::Source &s : {fill.collect, fill.enable}) {
                QString fieldWhy;
                if (s.key && !fits(SensorSettings::slotSwitchField().field, m.value(QLatin1String(s.key)),
                                   &fieldWhy)) {
                    c.fail(QLatin1String(s.key), fieldWhy);
                    return;
                }
            }
            for (const SensorSettings::Source &s : {fill.value, fill.value2}) {
                QString fieldWhy;
                if (s.key && !fits(SensorSettings::calibrationValueField().field, m.value(QLatin1String(s.key)),
                                   &fieldWhy)) {
                    c.fail(QLatin1String(s.key), fieldWhy);
                    return;
                }
            }
        }
    }
    c.fail(QString(), why.isEmpty() ? tr("a value the device cannot hold (%1)")
                                          .arg(QCoreApplication::translate("dvpThread", bad))
                                    : why);
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

} // namespace

QString partName(const QString &mapKey)
{
    static const struct {
        const char *key;
        const char *name;
    } kParts[] = {
        {"44P4_basic", "the Basic settings"},
        {"44P4_ai", "the analog input settings"},
        {"44P4_gpio", "the GPIO settings"},
        {"44P4_serial", "the serial settings"},
        {"deviceSetting", "the device settings"},
        {"lorawan_apply", "the LoRaWAN settings"},
    };
    for (const auto &p : kParts) {
        if (mapKey == QLatin1String(p.key))
            return QLatin1String(p.name);
    }
    return mapKey;
}

namespace {

// A known region's own name for a text that names it with blanks around it
// or in other letters' case; empty for any other text.
QString regionSpelling(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const LorawanPlans::Region *region : LorawanPlans::regions()) {
        const QString name = QLatin1String(region->name);
        if (trimmed.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

} // namespace

QStringList hiddenLoraBasic(const DeviceProfile &profile, const QString &productName, const QString &modelName)
{
    // The Basic tab's rows that a device may not show, and the key each holds.
    static const struct {
        const char *frame;
        const char *key;
    } kRows[] = {
        {"frame_56", "appPort"},           {"loraRs232Port_frame", "rs232Port"},
        {"loraWorkingMode_frame", "workingMode"}, {"datarate_frame", "datarate"},
        {"networkId_frame", "networkId"}, {"loraVersion_frame", "loraVersion"},
        {"freCN470_frame", "linkwanFreMode"},
    };
    // What the profile sets, then what a sensor's status read shows and
    // hides over it, as the window applies them.
    QHash<QString, bool> visible;
    for (const LorawanView::ProfileView::Row &row : LorawanView::profileView(profile, productName).rows) {
        if (row.applies)
            visible.insert(QLatin1String(row.name), row.visible);
    }
    if (ConfigFile::familyOf(productName) == ConfigFile::Sensor) {
        visible.insert(QStringLiteral("loraVersion_frame"), false);
        if (const SensorStatusView::ModelRow *row = SensorStatusView::modelRow(modelName)) {
            for (const QString &frame : row->statusFrames)
                visible.insert(frame, true);
            for (const QString &frame : SensorStatusView::matchedHiddenFrames)
                visible.insert(frame, false);
        }
    }
    QStringList hidden;
    for (const auto &r : kRows) {
        if (!visible.value(QLatin1String(r.frame), true))
            hidden << QLatin1String(r.key);
    }
    return hidden;
}

RegionPlan importRegion(const QVariantMap &device, const Device &connected)
{
    RegionPlan plan;
    const QVariantMap apply = device.value(QStringLiteral("lorawan_apply")).toMap();
    const QVariantMap channel = apply.value(QStringLiteral("loraChannel")).toMap();
    // Without a channel plan the write sends no region.
    if (!apply.value(QStringLiteral("channelModify")).toBool() || channel.isEmpty())
        return plan;
    const QString text = channel.value(QStringLiteral("frequenceName")).toString();
    plan.name = regionSpelling(text);
    const QString own = regionSpelling(connected.region);
    const LorawanPlans::Region *ownRegion = LorawanPlans::regionNamed(own);
    if (plan.name.isEmpty() || !ownRegion || !ownRegion->group.contains(plan.name)) {
        plan.change = RegionPlan::NotOffered;
        plan.name = text;
        return plan;
    }
    if (plan.name == own)
        plan.change = RegionPlan::NoChange;
    else
        plan.change = connected.regionChangeResets ? RegionPlan::NeedsReset : RegionPlan::Change;
    return plan;
}

QVariantMap withRegionName(QVariantMap device, const QString &name)
{
    const QString applyKey = QStringLiteral("lorawan_apply");
    if (!device.contains(applyKey))
        return device;
    QVariantMap apply = device.value(applyKey).toMap();
    QVariantMap channel = apply.value(QStringLiteral("loraChannel")).toMap();
    if (!channel.isEmpty()) {
        channel.insert(QStringLiteral("frequenceName"), name);
        apply.insert(QStringLiteral("loraChannel"), channel);
    }
    apply.insert(QStringLiteral("frequenceName"), name);
    device.insert(applyKey, apply);
    return device;
}


Verdict check(const QVariantMap &device, const Device &connected)
{
    Verdict verdict;
    const ConfigFile::Family family = ConfigFile::familyOf(connected.productName);
    QStringList keys = ConfigFile::requiredMaps(family);
    if (keys.isEmpty()) {
        verdict.refusal = Failure{QString(), QString(), tr("this device"),
                                  tr("it has no configuration that a file restores")};
        return verdict;
    }
    for (const QString &part : connected.lacked)
        keys.removeAll(part);
    for (const QString &key : keys) {
        // The LoRaWAN map as it is sent: its empty numbers stay on the device.
        // An RK44-P4 page as a restore writes it: whatever its switches say.
        const bool isMap = device.value(key).type() == QVariant::Map;
        const QVariant value = key == QLatin1String("lorawan_apply") && isMap
            ? QVariant(ConfigFile::sentApply(device.value(key).toMap()))
            : key.startsWith(QLatin1String("44P4_")) && isMap ? QVariant(ConfigFile::restoring(device.value(key).toMap()))
                                                              : device.value(key);
        if (value.userType() != QMetaType::QVariantMap) {
            verdict.refusal = Failure{key, QString(), capitalised(tr(partName(key).toUtf8().constData())),
                                      value.isValid() ? tr("%1 is not an object").arg(shown(value))
                                                      : tr("missing from the file")};
            return verdict;
        }
        if (key == QLatin1String("lorawan_apply") && isMap) {
            // Which tabs the file writes, as the file holds it: a switch
            // that is none at all refuses the file, even where an empty
            // channel plan leaves its switch unread.
            Check raw(verdict, key, QString(), key, device.value(key).toMap(), QVariantMap());
            for (const char *modify : {"basicModify", "channelModify", "advancedModify"}) {
                if (raw.values().contains(QLatin1String(modify)))
                    raw.switchValue(QLatin1String(modify));
            }
            if (verdict.refusal) {
                verdict.unoffered.clear();
                return verdict;
            }
        }
        const QVariantMap held = key == QLatin1String("lorawan_apply")
            ? QVariantMap{{QStringLiteral("loraBasic"), connected.held.value(QStringLiteral("loraBasic"))},
                          {QStringLiteral("loraChannel"), connected.held.value(QStringLiteral("loraChannel"))}}
            : connected.held.value(key);
        Check mc(verdict, key, QString(), key, value.toMap(), held);
        // An RK44-P4 page's write sends the keys its page and port take:
        // nothing else is asked about.
        if (key.startsWith(QLatin1String("44P4_"))) {
            const QVariantMap sent = value.toMap();
            const bool withPower = connected.p4Rs232Power;
            mc.onlySent([sent, withPower](const QString &k) { return SettingFields::p4Sends(sent, k, withPower); });
        }
        if (key == QLatin1String("44P4_basic"))
            checkP4Basic(mc);
        else if (key == QLatin1String("44P4_ai"))
            checkP4Ai(mc, connected);
        else if (key == QLatin1String("44P4_gpio"))
            checkP4Gpio(mc);
        else if (key == QLatin1String("44P4_serial"))
            checkP4Serial(mc, verdict);
        else if (key == QLatin1String("deviceSetting")) {
            // The RK44-D4 and each sensor model write their own keys: the
            // data collecting interval, for one, is never written to an
            // RK44-D4, an HB400 or an HB407.
            const SensorSettings::ModelPlan &plan =
                SensorSettings::planFor(ConfigFormat::text(value.toMap().value(QStringLiteral("productpn"))));
            const QVector<SensorSettings::Step> steps =
                connected.productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps;
            mc.onlySent([&plan, steps](const QString &k) { return SensorSettings::writes(steps, plan, k); });
            checkDeviceSetting(mc, connected);
        } else if (key == QLatin1String("lorawan_apply"))
            checkApply(mc, connected, verdict);
        mc.restHidden();
        // Then the kind of every value the map's write sends: the settings
        // of the device-settings map are all numbers.
        mc.kinds([&key](const QString &k) {
            const RequestField *f = key.startsWith(QLatin1String("44P4_")) ? SettingFields::find(k) : nullptr;
            return f && takesText(&f->field);
        });
        // Last, what the device can hold of every value the map's write
        // sends, exactly as the worker will check it.
        if (mc.ok()) {
            if (key.startsWith(QLatin1String("44P4_")))
                describedP4(mc, connected);
            else if (key == QLatin1String("lorawan_apply"))
                describedLora(mc, connected);
            else if (key == QLatin1String("deviceSetting"))
                describedSensor(mc, connected);
        }
        if (verdict.refusal) {
            verdict.unoffered.clear();
            return verdict;
        }
    }
    return verdict;
}

namespace {

// place: the file format's name of the map ("lorawan_apply/loraBasic").
QVariantMap heldOver(QVariantMap map, const QVariantMap &held, const QString &place)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        const auto own = held.constFind(it.key());
        if (own == held.constEnd())
            continue;
        const QString inner = place + QLatin1Char('/') + it.key();
        if (it.value().userType() == QMetaType::QVariantMap && own->userType() == QMetaType::QVariantMap) {
            it.value() = heldOver(it.value().toMap(), own->toMap(), inner);
        } else if (it.value().userType() == QMetaType::QVariantList && own->userType() == QMetaType::QVariantList) {
            // Channel rows, row by row.
            QVariantList rows = it.value().toList();
            const QVariantList heldRows = own->toList();
            for (int r = 0; r < rows.size() && r < heldRows.size(); ++r) {
                if (rows.at(r).userType() == QMetaType::QVariantMap)
                    rows[r] = heldOver(rows.at(r).toMap(), heldRows.at(r).toMap(), inner);
            }
            it.value() = rows;
        } else if (keptAsHeld(place, it.key(), map, held)) {
            // A field the form hid or left unfilled, in a group the file
            // has off: the device keeps its own, never 0 for want of one.
            it.value() = *own;
        } else if (same(it.value(), *own,
                        ConfigFormat::typeOf(place, it.key()) == ConfigFormat::Type::Boolean)) {
            // Only a switch's true stands for its byte: true in a number's
            // key is no value of it, and the check refuses it by its name.
            it.value() = *own;
        }
    }
    // A key the file leaves out (a group the form did not show when the
    // file was written) stays as the device holds it; an empty map (a plan
    // that was not collected) stays empty.
    // A masked identifier or key the file leaves out stays the device's own
    // as a masked one does: it is left out of the write, and its value,
    // which the pages show masked, never stands in the file's place.
    if (!map.isEmpty()) {
        for (auto own = held.begin(); own != held.end(); ++own) {
            if (!map.contains(own.key()))
                map.insert(own.key(), maskedLoraKey(place, own.key()) ? QVariant(QLatin1String(ConfigFile::kMasked))
                                                                      : own.value());
        }
    }
    return map;
}

// The field a text key of an RK44-P4 map is written to (a channel row's
// "name3" by its stem), or null.
const DeviceField *p4TextField(const QString &key, bool row)
{
    const RequestField *found = nullptr;
    if (row) {
        int end = key.size();
        while (end > 0 && key.at(end - 1).isDigit())
            --end;
        for (const RequestField &f : ChannelTable::rowFields()) {
            if (key.left(end) == QLatin1String(f.key))
                found = &f;
        }
    } else {
        found = SettingFields::find(key);
    }
    return found && found->field.kind() == DeviceField::Kind::Text ? &found->field : nullptr;
}

// A file's texts as the device's bytes (DeviceField::fileBytes): an export
// holds what a device held, so a text of the file is judged and written as
// held bytes are, against the field's whole width, whatever unit it goes to.
QVariantMap fileTexts(QVariantMap map, bool row = false)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().userType() == QMetaType::QVariantList) {
            QVariantList rows = it.value().toList();
            for (QVariant &r : rows) {
                if (r.userType() == QMetaType::QVariantMap)
                    r = fileTexts(r.toMap(), true);
            }
            it.value() = rows;
            continue;
        }
        if (it.value().userType() != QMetaType::QString)
            continue;
        if (const DeviceField *field = p4TextField(it.key(), row)) {
            if (const std::optional<QByteArray> bytes = field->fileBytes(it.value().toString()))
                it.value() = *bytes;
        }
    }
    return map;
}

} // namespace

QVariantMap overDevice(QVariantMap device, const Device &connected)
{
    for (auto it = device.begin(); it != device.end(); ++it) {
        if (it.value().userType() != QMetaType::QVariantMap)
            continue;
        if (it.key() == QLatin1String("lorawan_apply")) {
            const QVariantMap held{{QStringLiteral("loraBasic"), connected.held.value(QStringLiteral("loraBasic"))},
                                   {QStringLiteral("loraChannel"), connected.held.value(QStringLiteral("loraChannel"))}};
            it.value() = heldOver(it.value().toMap(), held, it.key());
        } else if (connected.held.contains(it.key())) {
            it.value() = heldOver(it.value().toMap(), connected.held.value(it.key()), it.key());
        }
        if (it.key().startsWith(QLatin1String("44P4_")))
            it.value() = fileTexts(it.value().toMap());
    }
    return device;
}

QList<Unoffered> keptAsTheDeviceHolds(const QVariantMap &file, const Device &connected)
{
    QList<Unoffered> kept;
    const ConfigFile::Family family = ConfigFile::familyOf(connected.productName);
    for (const EmptyOnPurpose &row : kEmptyOnPurpose) {
        const QString place = QLatin1String(row.place);
        const QString key = QLatin1String(row.key);
        if (!ConfigFile::requiredMaps(family).contains(place))
            continue;
        const QVariantMap map = file.value(place).toMap();
        const QVariantMap held = connected.held.value(place);
        // Only what the map's write sends.
        bool sent = false;
        if (place == QLatin1String("deviceSetting")) {
            const SensorSettings::ModelPlan &plan =
                SensorSettings::planFor(ConfigFormat::text(map.value(QStringLiteral("productpn"))));
            sent = SensorSettings::writes(
                connected.productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps,
                plan, key);
        } else {
            sent = SettingFields::p4Sends(ConfigFile::restoring(map), key, connected.p4Rs232Power);
        }
        if (sent && keptAsHeld(place, key, map, held))
            kept.append(Unoffered{place, key, captionOf(place, key),
                                  fieldText(held.value(key)).value_or(shown(held.value(key))), QString()});
    }
    return kept;
}

bool saidAlone(const Unoffered &kept)
{
    const EmptyOnPurpose *row = emptyOnPurpose(kept.map, kept.key);
    return row && isBound(*row);
}

QString captionAt(const QString &map, const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() == 3 && parts.first() == QLatin1String("channelData"))
        return rowCaption(parts.at(1).toInt(), parts.at(2));
    if (parts.size() == 2)
        return captionOf(parts.first(), parts.last());
    return captionOf(map, key);
}

QString refusalText(const Failure &failure)
{
    return tr("Failed Import! %1: %2. Nothing was imported.").arg(capitalised(failure.caption), failure.reason);
}

QString questionText(const QList<Unoffered> &values, const QString &regionFrom, const QString &regionTo,
                     const QList<Unoffered> &kept)
{
    QStringList parts;
    if (!regionTo.isEmpty())
        parts << tr("The file changes the device's LoRaWAN region from %1 to %2.").arg(regionFrom, regionTo);
    if (!values.isEmpty()) {
        QStringList lines;
        for (const Unoffered &u : values) {
            lines << (u.offer.isEmpty() ? tr("%1: %2 (no page shows this value)").arg(u.caption, u.value)
                                        : tr("%1: %2 (the page offers %3)").arg(u.caption, u.value, u.offer));
        }
        parts << tr("This file holds values that the pages do not offer. The device can hold them, and the import "
                    "writes them as the file holds them:\n%1")
                     .arg(lines.join(QLatin1Char('\n')));
    }
    if (!kept.isEmpty()) {
        QStringList lines;
        for (const Unoffered &k : kept)
            lines << tr("%1: %2").arg(k.caption, k.value);
        parts << tr("The file leaves these values empty; the import writes them as the device holds them:\n%1")
                     .arg(lines.join(QLatin1Char('\n')));
    }
    return tr("%1\nImport the file?").arg(parts.join(QLatin1Char('\n')));
}

} // namespace ConfigCheck
