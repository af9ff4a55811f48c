#include "fieldrules.h"

#include "link/devicetext.h"

#include <QRegularExpression>

namespace FieldRules {

namespace {

QStringList names(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QVariantList indexes(int count)
{
    QVariantList values;
    for (int i = 0; i < count; ++i)
        values << i;
    return values;
}

const QVector<ComboValues> &commandAndSmsCombos()
{
    // The level values keep the trailing blank of two of them: the command
    // editor writes them to the device as they stand.
    static const QVariantList levels = {QStringLiteral("will be activate "), QStringLiteral("will be de-activate "),
                                        QStringLiteral("will change state"),
                                        QStringLiteral("will follow the input to change")};
    static const QVector<ComboValues> rows = {
        {QStringLiteral("inputLevel_cbx"), indexes(5), false, false},
        {QStringLiteral("level1_cbx"), levels, true, true},
        {QStringLiteral("level2_cbx"), levels, true, true},
        {QStringLiteral("level3_cbx"), levels, true, true},
        {QStringLiteral("if_cbx"), indexes(12), false, false},
        {QStringLiteral("then1_cbx"), indexes(7), false, false},
        {QStringLiteral("then2_cbx"), indexes(7), false, false},
        {QStringLiteral("then3_cbx"), indexes(7), false, false},
        // Data coding schemes of the SMS standard: 7-bit default alphabet, 8-bit data, UCS2.
        {QStringLiteral("smsCodeType_cbx"), {0, 4, 8}, false, false},
        {QStringLiteral("applicationMode_cbx"), {1, 0}, false, false},
        {QStringLiteral("contentFormat_cbx"), {0, 1}, false, false},
    };
    return rows;
}

const QVector<ComboValues> &serialLineCombos()
{
    // The serial line values are strings in the device's own coding
    // (parity 0 none, 1 odd, 2 even), unlike the serial dialog's.
    static const QVariantList dataBits = {QStringLiteral("7"), QStringLiteral("8")};
    static const QVariantList stopBits = {QStringLiteral("1"), QStringLiteral("2")};
    static const QVariantList parity = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    static const QVector<ComboValues> rows = {
        {QStringLiteral("mudbusStatus_cbx"), indexes(5), false, false},
        {QStringLiteral("rs485Databit_cbx"), dataBits, false, false},
        {QStringLiteral("rs485Stopbit_cbx"), stopBits, false, false},
        {QStringLiteral("rs485Parity_cbx"), parity, false, false},
        {QStringLiteral("rs232Databit_cbx"), dataBits, false, false},
        {QStringLiteral("rs232Stopbit_cbx"), stopBits, false, false},
        {QStringLiteral("rs232Parity_cbx"), parity, false, false},
        {QStringLiteral("rs232Protocol_cbx"), indexes(4), false, false},
    };
    return rows;
}

const QVector<ComboValues> &timeUnitCombos()
{
    // Items "s", "ms", "min": each unit's length in milliseconds.
    static const QVector<ComboValues> rows = [] {
        QVector<ComboValues> list;
        for (const QString &combo : names(
                 "continueTime_cbx setLockoutTime_cbx continueTimeAnalog_cbx setLockoutTimeAnalog_cbx "
                 "continueTimeMudbus_cbx setLockoutTimeMudbus_cbx "
                 "delayTimeSec1_cbx durationSec1_cbx highLevelSec1_cbx lowLevelSec1_cbx "
                 "delayTimeSec2_cbx durationSec2_cbx highLevelSec2_cbx lowLevelSec2_cbx "
                 "delayTimeSec3_cbx durationSec3_cbx highLevelSec3_cbx lowLevelSec3_cbx"))
            list.append({combo, {1000, 1, 60000}, false, false});
        return list;
    }();
    return rows;
}

const QVector<ValidatorRule> &inputRuleValidators()
{
    static const QVector<ValidatorRule> rows = {
        {digitsPattern(),
         names("keepAliveInterval_lineedit durationWaveform1_lineedit durationWaveform2_lineedit "
               "durationWaveform3_lineedit txPower_lineedit "
               "receDelay1_lineedit receDelay2_lineedit joinTrials_lineedit retx_lineedit "
               "ackTimeout_lineedit ApplicationPort_lineedit rs232KeepAliveInterval_lineeedit "
               "rs232KeppAliveRetryTimes_lineedit rs232PacketLength_lineedit "
               "rs232SerialFrameInterval_lineedit rs232ReconnectInterval_lineedit serverPort1_lineedit "
               "serverPort2_lineedit brokerPort_lineEdit connectTimeout_lineEdit "
               "mqttKeepAliveInterval_lineEdit heartbeatInterval_lineEdit mudbusHeartbeatInterval_lineEdit "
               "aliyunKeepAliveInterval_lineEdit modbusAliyunKeepAliveInterval_lineEdit")},
        {safeTextPattern(),
         names("responseContent_lineEdit customContent_lineEdit brokerAddr_lineEdit clientID_lineEdit "
               "description_lineEdit awsServerAddr_lineEdit mudbusDescription_lineEdit "
               "mudbusAwsServerAddr_lineEdit mudbusClientID_lineEdit mudbusCustomContent_lineEdit "
               "mudbusResponseContent_lineEdit")},
        // Hex digits only: a blank is no digit, and the save would refuse it.
        {QStringLiteral("^[0-9a-fA-F]+$"),
         names("deviceEUI_lineedit appEUI_lineedit networkID_lineEdit devAddr_lineEdit "
               "networkSessionKey_lineEdit appSessionKey_lineEdit appKey_lineEdit")},
        {QStringLiteral("^[0-9a-zA-Z ]+$"),
         names("deviceName_lineEdit aliyunClientID_lineEdit aliyunProductKey_lineEdit "
               "aliyunDeviceSecret_lineEdit modbusAliyunClientID_lineEdit modbusAliyunProductKey_lineEdit "
               "modbusAliyunDeviceSecret_lineEdit")},
        {QStringLiteral("^[0-9a-zA-Z. -]+$"), names("apn_lineEdit mudbusApn_lineEdit")},
        {passwordPattern(),
         names("newPwd_lineEdit reNewPwd_lineEdit mudbusNewPwd_lineedit mudbusReNewPwd_lineedit "
               "p4NewPwd_lineedit p4ReNewPwd_lineedit")},
        // The old password is the one the device holds: entered as it was set.
        {heldPasswordPattern(), names("oldPwd_lineEdit mudbusOldPwd_lineedit p4OldPwd_lineedit")},
        {decimalPattern(), names("dutyCycle_lineedit")},
        {digitsPattern(), names("pinNum_lineEdit")},
        {decimalPattern(),
         names("frequency0_lineedit frequency1_lineedit frequency2_lineedit frequency3_lineedit "
               "frequency4_lineedit frequency5_lineedit frequency6_lineedit frequency7_lineedit")},
        // The RX2 frequency is a number of MHz as the channels' are: a key
        // its save would refuse (a sign, a comma) is refused at the edit.
        {decimalPattern(), names("rx2ChannelFreq_lineedit")},
        // The command editor's times show a figure in their unit, with
        // decimals where it has them ("1.5" s), and take what they show;
        // Save takes the figure exactly or says why the device cannot.
        {decimalPattern(),
         names("continuedSec_lineedit lockouttime_lineedit continuedSecAnalog_lineedit "
               "lockouttimeAnalog_lineedit continuedSecMudbus_lineedit lockouttimeMudbus_lineedit "
               "delayTimeSec1_lineedit highLevelSec1_lineedit durationSec1_lineedit lowLevelSec1_lineedit "
               "delayTimeSec2_lineedit highLevelSec2_lineedit durationSec2_lineedit lowLevelSec2_lineedit "
               "delayTimeSec3_lineedit highLevelSec3_lineedit durationSec3_lineedit lowLevelSec3_lineedit")},
    };
    return rows;
}

const QVector<ValidatorRule> &phoneNumberValidators()
{
    static const QVector<ValidatorRule> rows = {
        {QStringLiteral("^[0-9+]+$"),
         names("controlCenterNum1 controlCenterNum2 reportNumber1 reportNumber2 reportNumber3 "
               "reportNumber4 reportNumber5 reportNumber6")},
        // Intervals are numbers, not phone numbers: a plus would be taken at
        // the key and refused by Save.
        {digitsPattern(), names("cloudKeepAliveInterval_lineedit cloudReportInterval_lineedit")},
    };
    return rows;
}

} // namespace

const QVector<ComboValues> &comboValues(Block block)
{
    static const QVector<ComboValues> none;
    switch (block) {
    case CommandAndSmsCodes:
        return commandAndSmsCombos();
    case SerialLineCodes:
        return serialLineCombos();
    case TimeUnitsAndInputRules:
        return timeUnitCombos();
    case SecretsAndPhoneNumbers:
        break;
    }
    return none;
}

const QStringList &noContextMenuFields(Block block)
{
    static const QStringList none;
    // PIN and passwords offer no copy or paste menu.
    static const QStringList secrets =
        names("pinNum_lineEdit oldPwd_lineEdit newPwd_lineEdit reNewPwd_lineEdit mudbusOldPwd_lineedit "
              "mudbusNewPwd_lineedit mudbusReNewPwd_lineedit");
    return block == SecretsAndPhoneNumbers ? secrets : none;
}

int byteLimit(const QString &field)
{
    // The controllers' descriptions: 32 bytes on the device.
    static const QStringList descriptions{QStringLiteral("description_lineEdit"),
                                          QStringLiteral("mudbusDescription_lineEdit")};
    return descriptions.contains(field) ? DeviceText::kDescriptionBytes : 0;
}

const QVector<ValidatorRule> &validatorRules(Block block)
{
    static const QVector<ValidatorRule> none;
    switch (block) {
    case TimeUnitsAndInputRules:
        return inputRuleValidators();
    case SecretsAndPhoneNumbers:
        return phoneNumberValidators();
    case CommandAndSmsCodes:
    case SerialLineCodes:
        break;
    }
    return none;
}

QString digitsPattern()
{
    return QStringLiteral("^[0-9]+$");
}

QString passwordPattern()
{
    // Visible ASCII but the blank and the hyphen, and visible Latin-1 but the
    // soft hyphen. A non-breaking space is a character of its own that can
    // be typed, which the devices keep as the byte 0xA0; the tab and the
    // other control characters cannot be typed into the dialogs that ask
    // for a password.
    return QStringLiteral("^[!-,.-~\u00a0-\u00ac\u00ae-\u00ff]*$");
}

QString heldPasswordPattern()
{
    // Any character, the line ends and the other control characters
    // included (the zero character the byte limits refuse). Read alike by
    // QRegExp and QRegularExpression.
    return QStringLiteral("^[\\s\\S]*$");
}

const char *passwordLengthNotice()
{
    return QT_TRANSLATE_NOOP("korvenaMain", "The password has 6 characters.");
}

bool passwordCharacters(const QString &text)
{
    static const QRegularExpression rule(passwordPattern());
    return rule.match(text).hasMatch();
}

const char *passwordCharactersNotice()
{
    return QT_TRANSLATE_NOOP("korvenaMain",
                             "A password holds no blank, no hyphen and no character the device cannot keep.");
}

QString decimalPattern()
{
    return QStringLiteral("^([0-9]+|[0-9]*[.][0-9]+)$");
}

QString safeTextPattern()
{
    return QStringLiteral("^[^\"<>#'^%{}|!]*$");
}

} // namespace FieldRules
