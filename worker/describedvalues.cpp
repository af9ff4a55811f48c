/*
 * Builds one flat list that pairs an area and a request-map key with the setting name and device
 * field describing that value. The list is gathered on first use from the LoRaWAN, cloud,
 * settings, channel, sensor and command tables, then kept for the life of the program. Lookups
 * scan it in order, so the area is what separates equal keys of different tables. Limits and names
 * stay in the source tables; here they are only collected.
 */
#include "worker/describedvalues.h"

#include "worker/channeltable.h"
#include "worker/cloudsettings.h"
#include "worker/commandcodec.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

namespace DescribedValues {

namespace {

QVector<DescribedValue> gather()
{
    QVector<DescribedValue> out;
    for (const LoraRegisters::Field &f : LoraRegisters::fields()) {
        // A register without a write form is never part of a request, so it gets no entry.
        if (f.write != LoraRegisters::WriteForm::None)
            out.append({QStringLiteral("lorawan"), QLatin1String(f.key), f.setting, f.device});
    }
    // The macro only marks the text for translation in the dvpThread context; the stored pointer
    // is the untranslated literal, which lives as long as the program, and translating is left to
    // whoever shows it.
    out.append({QStringLiteral("lorawan"), QStringLiteral("cm"), QT_TRANSLATE_NOOP("dvpThread", "Channel"),
                LoraRegisters::MaskWordField});
    out.append({QStringLiteral("lorawan"), QStringLiteral("fre"), QT_TRANSLATE_NOOP("dvpThread", "Channel"),
                LoraRegisters::ChannelFrequencyField});
    out.append({QStringLiteral("lorawan"), QStringLiteral("frequenceName"),
                QT_TRANSLATE_NOOP("dvpThread", "Frequency Plan"), LoraRegisters::RegionNameField});
    // Takes the list by reference, so each call appends a whole block table under one area name.
    auto blocks = [&out](const char *area, const QVector<CloudSettings::BlockField> &fields) {
        for (const CloudSettings::BlockField &f : fields)
            out.append({QLatin1String(area), QLatin1String(f.value.key), f.value.setting, f.value.field});
    };
    // The two address forms are separate areas because the same key may be described differently
    // in each; a lookup has to name the form the device uses.
    blocks("server", CloudSettings::serverFields(false));
    blocks("server text", CloudSettings::serverFields(true));
    blocks("mqtt", CloudSettings::mqttFields());
    blocks("aliyun", CloudSettings::aliyunFields());
    blocks("rs485", CloudSettings::rs485Fields());
    blocks("rs232", CloudSettings::rs232Fields(false));
    blocks("rs232 text", CloudSettings::rs232Fields(true));
    // Only keys named here reach the list: a new row in the settings table stays unknown to find()
    // until its key is added.
    for (const char *key :
         {"dataCollectInterval", "reportingInterval", "keepAliveInterval", "pinCode", "networkType", "applicationMode",
          "awsServerAddr", "apn", "apnUser", "apnPwd", "msgCenterNum", "smsCodeType", "description", "osh", "osl",
          "osh2", "osl2", "ussdPrefix", "ControlledBySMS", "ControlCenterNum1", "ControlCenterNum2",
          "replyControlSucc", "replyControlFail", "regularlyReportTime", "anyChangeReport", "reportBySMS",
          "contentFormat", "reportNum1", "reportNum2", "reportNum3", "reportNum4", "reportNum5", "reportNum6",
          "outEn1", "outEn2", "keepPower", "aiPowerTime", "ai1Enable", "ai1type", "ai2Enable", "ai2type",
          "gpio1Enable", "gpio1Type", "gpio1Pull", "gpio2Enable", "gpio2Type", "gpio2Pull", "gpioKeepLastValue",
          "serialEnable", "baudrate", "databits", "stopbits", "parity", "serialPower", "executionInterval",
          "maxRespTime", "maxRetryTime", "serialPowerTime", "serialRs485BridgeEnable", "serialRs485BridgePort",
          "start"}) {
        const RequestField &r = SettingFields::row(key);
        out.append({QStringLiteral("settings"), QLatin1String(r.key), r.setting, r.field});
    }
    out.append({QStringLiteral("p4"), QLatin1String(SettingFields::P4PollInterval.key), SettingFields::P4PollInterval.setting,
                SettingFields::P4PollInterval.field});
    // The old password is described by the held field and the new one by the stricter-named write
    // field, the same pair the general write checks them against, though both report as
    // "Password".
    out.append({QStringLiteral("settings"), QStringLiteral("oldPwd"), QT_TRANSLATE_NOOP("dvpThread", "Password"),
                SettingFields::HeldPasswordField});
    out.append({QStringLiteral("settings"), QStringLiteral("newPwd"), QT_TRANSLATE_NOOP("dvpThread", "Password"),
                SettingFields::PasswordField});
    for (const RequestField &f : ChannelTable::rowFields())
        out.append({QStringLiteral("channel"), QLatin1String(f.key), f.setting, f.field});
    out.append({QStringLiteral("channel"), QLatin1String(ChannelTable::NumberField.key), ChannelTable::NumberField.setting,
                ChannelTable::NumberField.field});
    // "reportingInterval" is also listed under "settings"; find("sensor", "reportingInterval")
    // gives this table's row, find("settings", "reportingInterval") the other.
    for (const char *key : {"reportingInterval", "autoReport", "allowCalibration", "tempCalibration",
                            "humiCalibration", "screenAutoSleep", "thresholdDataCollectInterval", "abnormalEnable",
                            "abnormalRange", "abnormalValue", "tempUint", "thresholdMode", "thresholdEnable",
                            "thresholdGreater", "thresholdLess", "thresholdGreater2", "thresholdLess2",
                            "thresholdContinue", "thresholdLock"}) {
        // The result is dereferenced at once, so every key in the list above must have a row in
        // the sensor table.
        const RequestField *r = SensorSettings::requestField(QLatin1String(key));
        out.append({QStringLiteral("sensor"), QLatin1String(r->key), r->setting, r->field});
    }
    for (const char *key : {"index", "inputLevel", "mudbusChannelStatus", "timeisDay", "setLockTime",
                            "continueForSec", "continueForSecAnalog", "continueForSecMudbus", "analogStatus",
                            "mudbusStatus", "aboveValue", "belowValue", "ussd", "level", "delay", "duration", "low",
                            "high"}) {
        // The same holds here: each listed key needs a row in the command table.
        const RequestField *r = CommandCodec::commandField(QLatin1String(key));
        out.append({QStringLiteral("command"), QLatin1String(r->key), r->setting, r->field});
    }
    return out;
}

} // namespace

const QVector<DescribedValue> &all()
{
    // Initialised once, even with several threads calling, and const afterwards, so pointers into
    // it stay valid until the program ends.
    static const QVector<DescribedValue> values = gather();
    return values;
}

const DescribedValue *find(const QString &area, const QString &key)
{
    // Iterating by reference matters: the returned address points into the shared list, not at a
    // copy. Both comparisons are case-sensitive and the first match wins.
    for (const DescribedValue &v : all())
        if (v.area == area && v.key == key)
            return &v;
    return nullptr;
}

} // namespace DescribedValues
