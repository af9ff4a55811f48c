/*
 * Links line edits, by object name, to the device values they edit, and words the message for a
 * text a field does not take. A table gives each edit an area and a key; fieldOf() looks the name
 * up there and asks DescribedValues for the field behind the pair. From such a field
 * displayLength() derives a character count, and refusal() either finds no complaint or explains
 * one. The table is built once during static initialisation and only read afterwards.
 */
#include "core/editfields.h"

#include "core/rangenotice.h"
#include "core/typedtext.h"
#include "worker/describedvalues.h"

namespace EditFields {

namespace {

// Names are matched exactly, odd spellings included, so a changed letter makes fieldOf() return
// null with no other sign. Different edits may share a value: description_lineEdit and
// p4Description_lineEdit both lead to the description in settings. The area matters as much as the
// key: keepAliveInterval is listed under both settings and rs232, dataCollectInterval under both
// settings and p4.
const QVector<Edit> kFixedEdits = {
    // General page
    {"osh_lineEdit", "settings", "osh"},
    {"osl_lineEdit", "settings", "osl"},
    {"osh2_lineEdit", "settings", "osh2"},
    {"osl2_lineEdit", "settings", "osl2"},
    {"description_lineEdit", "settings", "description"},
    {"awsServerAddr_lineEdit", "settings", "awsServerAddr"},
    {"cloudKeepAliveInterval_lineedit", "settings", "keepAliveInterval"},
    {"cloudReportInterval_lineedit", "settings", "reportingInterval"},
    {"dataPollInterval_lineEdit", "settings", "dataCollectInterval"},
    {"tcpkeepAlive_lineedit", "server", "tcpKeepAlive"},
    {"mqttKeepAliveInterval_lineEdit", "mqtt", "mqttKeepAliveInterval"},
    {"brokerAddr_lineEdit", "mqtt", "brokerAddr"},
    {"brokerPort_lineEdit", "mqtt", "brokerPort"},
    {"connectTimeout_lineEdit", "mqtt", "connectTimeout"},
    {"clientID_lineEdit", "mqtt", "clientID"},
    {"customContent_lineEdit", "server", "customContent"},
    {"heartbeatInterval_lineEdit", "server", "heartbeatInterval"},
    {"responseContent_lineEdit", "server", "responseContent"},
    {"aliyunClientID_lineEdit", "aliyun", "aliyunClientID"},
    {"aliyunProductKey_lineEdit", "aliyun", "aliyunProductKey"},
    {"aliyunDeviceSecret_lineEdit", "aliyun", "aliyunDeviceSecret"},
    {"aliyunKeepAliveInterval_lineEdit", "aliyun", "aliyunKeepAliveInterval"},
    {"serverAddr1_lineedit", "server", "serverAddr1"},
    {"serverPort1_lineedit", "server", "serverPort1"},
    {"serverAddr2_lineedit", "server", "serverAddr2"},
    {"serverPort2_lineedit", "server", "serverPort2"},
    {"newPwd_lineEdit", "settings", "newPwd"},
    {"oldPwd_lineEdit", "settings", "oldPwd"},
    {"msgCenterNum_lineEdit", "settings", "msgCenterNum"},
    {"pinNum_lineEdit", "settings", "pinCode"},
    {"apn_lineEdit", "settings", "apn"},
    {"apnUser_lineEdit", "settings", "apnUser"},
    {"apnPwd_lineEdit", "settings", "apnPwd"},
    {"mattUserCreUsername_linEdit", "mqtt", "mqttUsername"},
    {"mattUserCrePwdlinEdit", "mqtt", "mqttPwd"},
    // Serial gateways: Basic tab
    {"mudbusMqttUserCreUsername_linEdit", "mqtt", "mqttUsername"},
    {"mudbusMqttUserCrePwdlinEdit", "mqtt", "mqttPwd"},
    {"mudbusDescription_lineEdit", "settings", "description"},
    {"mudbusAwsServerAddr_lineEdit", "settings", "awsServerAddr"},
    {"mudbusKeepAliveInterval_lineedit", "settings", "keepAliveInterval"},
    {"mudbusReportInterval_lineedit", "settings", "reportingInterval"},
    {"mudbusDataPollingInterval_lineedit", "settings", "dataCollectInterval"},
    {"mudbusTcpkeepAlive_lineedit", "server", "tcpKeepAlive"},
    {"mudbusBrokerAddr_lineEdit", "mqtt", "brokerAddr"},
    {"mudbusBrokerPort_lineEdit", "mqtt", "brokerPort"},
    {"mudbusClientID_lineEdit", "mqtt", "clientID"},
    {"mudbusConnectTimeout_lineEdit", "mqtt", "connectTimeout"},
    {"mudbusMqttKeepAliveInterval_lineEdit", "mqtt", "mqttKeepAliveInterval"},
    {"mudbusCustomContent_lineEdit", "server", "customContent"},
    {"mudbusHeartbeatInterval_lineEdit", "server", "heartbeatInterval"},
    {"mudbusResponseContent_lineEdit", "server", "responseContent"},
    {"modbusAliyunClientID_lineEdit", "aliyun", "aliyunClientID"},
    {"modbusAliyunKeepAliveInterval_lineEdit", "aliyun", "aliyunKeepAliveInterval"},
    {"modbusAliyunProductKey_lineEdit", "aliyun", "aliyunProductKey"},
    {"modbusAliyunDeviceSecret_lineEdit", "aliyun", "aliyunDeviceSecret"},
    {"mudbusServerAddr1_lineedit", "server", "serverAddr1"},
    {"mudbusServerPort1_lineedit", "server", "serverPort1"},
    {"mudbusServerAddr2_lineedit", "server", "serverAddr2"},
    {"mudbusServerPort2_lineedit", "server", "serverPort2"},
    {"mudbusOldPwd_lineedit", "settings", "oldPwd"},
    {"mudbusNewPwd_lineedit", "settings", "newPwd"},
    {"mudbusPinNum_lineEdit", "settings", "pinCode"},
    {"mudbusAPNUser_lineEdit", "settings", "apnUser"},
    {"mudbusAPNPwd_lineEdit", "settings", "apnPwd"},
    {"mudbusApn_lineEdit", "settings", "apn"},
    // Serial gateways: RS485 and RS232 tabs
    {"rs485BridgePort_lineedit", "rs485", "bridgeLoraWanPort"},
    {"rs232PacketLength_lineedit", "rs232", "packetLength"},
    {"rs232KeepAliveInterval_lineeedit", "rs232", "keepAliveInterval"},
    {"rs232RegisterString_lineedit", "rs232", "registerString"},
    {"rs232ReconnectInterval_lineedit", "rs232", "reconnectInterval"},
    {"rs232ListenPort_lineeedit", "rs232", "linstenPort"},
    {"rs232KeppAliveRetryTimes_lineedit", "rs232", "keppAliveRetryTimes"},
    {"rs232SerialFrameInterval_lineedit", "rs232", "frameInterval"},
    {"rs232ServerAddr1_lineedit", "rs232", "serverAddr1"},
    {"rs232ServerPort1_lineedit", "rs232", "serverPort1"},
    {"rs232ServerAddr2_lineedit", "rs232", "serverAddr2"},
    {"rs232ServerPort2_lineedit", "rs232", "serverPort2"},
    // RK44-P4
    {"p4OldPwd_lineedit", "settings", "oldPwd"},
    {"p4NewPwd_lineedit", "settings", "newPwd"},
    {"p4ReportInterval_lineedit", "settings", "reportingInterval"},
    {"p4Description_lineEdit", "settings", "description"},
    {"p4SerialPowerTime_lineedit", "settings", "serialPowerTime"},
    {"p4SerialDataPollInterval_lineedit", "p4", "dataCollectInterval"},
    {"p4SerialFrameInterval_lineedit", "settings", "executionInterval"},
    {"p4MaxRespTime_lineedit", "settings", "maxRespTime"},
    {"p4MaxRetryTimes_lineedit", "settings", "maxRetryTime"},
    {"p4Rs485BridgePort_lineedit", "settings", "serialRs485BridgePort"},
    {"p4AIPowerTime_lineedit", "settings", "aiPowerTime"},
    {"p4AIDataPolInterval_lineedit", "p4", "dataCollectInterval"},
    // LoRaWAN
    {"deviceEUI_lineedit", "lorawan", "devEui"},
    {"devAddr_lineEdit", "lorawan", "devAddr"},
    {"networkID_lineEdit", "lorawan", "networkId"},
    {"appSessionKey_lineEdit", "lorawan", "appSessionKey"},
    {"appKey_lineEdit", "lorawan", "appKey"},
    {"networkSessionKey_lineEdit", "lorawan", "networkSessionkey"},
    {"loraRs232Port_lineedit", "lorawan", "rs232Port"},
    {"ApplicationPort_lineedit", "lorawan", "appPort"},
    {"appEUI_lineedit", "lorawan", "appEui"},
    {"txPower_lineedit", "lorawan", "txPower"},
    {"joinDelay_lineedit", "lorawan", "joinDelay1"},
    {"receDelay1_lineedit", "lorawan", "receiveDelay1"},
    {"receDelay2_lineedit", "lorawan", "receiveDelay2"},
    {"joinTrials_lineedit", "lorawan", "joinTrials"},
    {"retx_lineedit", "lorawan", "retx"},
    {"ackTimeout_lineedit", "lorawan", "actTimeout"},
    {"dutyCycle_lineedit", "lorawan", "dutyCycle"},
    {"uplinkFrameCounter_lineEdit", "lorawan", "uplinkFrameCounter"},
    {"downlinkFrameCounter_lineEdit", "lorawan", "downlinkFrameCounter"},
    // Modbus channel page: the polling settings (the rows have their own table)
    {"maxRespTime_lineedit", "settings", "maxRespTime"},
    {"maxRetryTimes_lineedit", "settings", "maxRetryTime"},
    {"executionInterval_lineedit", "settings", "executionInterval"},
    // SMS application
    {"keepAliveInterval_lineedit", "settings", "keepAliveInterval"},
    {"ussdPrefix_lineedit", "settings", "ussdPrefix"},
    {"controlCenterNum1", "settings", "ControlCenterNum1"},
    {"controlCenterNum2", "settings", "ControlCenterNum2"},
    {"regularlyReport_lineedit", "settings", "regularlyReportTime"},
    {"reportNumber1", "settings", "reportNum1"},
    {"reportNumber2", "settings", "reportNum2"},
    {"reportNumber3", "settings", "reportNum3"},
    {"reportNumber4", "settings", "reportNum4"},
    {"reportNumber5", "settings", "reportNum5"},
    {"reportNumber6", "settings", "reportNum6"},
};

// The channel rows' edits: 16 rows on the Modbus channel page (the first
// without its number), 8 on the RK44-P4's serial tab.
QVector<Edit> withChannelRows(QVector<Edit> edits)
{
    // Being local, the list is constructed on the first call, so it is ready while kEdits is still
    // being initialised.
    static QList<QByteArray> names;  // the rows' names live as long as the table
    auto add = [&edits](const QByteArray &name, const char *key) {
        // The table stores bare pointers, so the bytes need an owner that outlasts the caller's
        // temporary. A growing list moves its QByteArray objects, not their character data, so
        // pointers taken earlier stay valid.
        names.append(name);
        edits.append({names.last().constData(), "channel", key});
    };
    // Row 1 gives modbusChannelName_lineedit, row 2 modbusChannelName2_lineedit. Four edits for
    // each of 16 rows add 64 entries.
    for (int r = 1; r <= 16; ++r) {
        const QByteArray n = r == 1 ? QByteArray() : QByteArray::number(r);
        add("modbusChannelName" + n + "_lineedit", "name");
        add("modbusChannelSlaveID" + n + "_lineedit", "slaveid");
        add("modbusChannelAddr" + n + "_lineedt", "addr");
        add("modbusChannelDp" + n + "_lineedit", "dp");
    }
    // Here row 1 does carry its number, as in p4ChannelName1_lineedit, and there is no dp edit:
    // three edits for each of 8 rows add 24 entries.
    for (int r = 1; r <= 8; ++r) {
        const QByteArray n = QByteArray::number(r);
        add("p4ChannelName" + n + "_lineedit", "name");
        add("p4ChannelSlaveID" + n + "_lineedit", "slaveid");
        add("p4ChannelAddr" + n + "_lineedt", "addr");
    }
    return edits;
}

// Must stay below kFixedEdits: within one source file such objects are initialised from top to
// bottom, and a call placed earlier would copy a table that is not yet built.
const QVector<Edit> kEdits = withChannelRows(kFixedEdits);

QString digits(qint64 v)
{
    return QString::number(v);
}

} // namespace

const QVector<Edit> &edits()
{
    return kEdits;
}

// Returns null in two cases the caller cannot tell apart: the edit is not in the table, or its
// area and key have no described value. The search stops at the first row with the name, so a
// second row under the same name would never be used. The caller does not own the result.
const DeviceField *fieldOf(const QString &edit, bool textForm)
{
    for (const Edit &e : kEdits) {
        if (edit != QLatin1String(e.edit))
            continue;
        QString area = QLatin1String(e.area);
        // Only these two areas switch to another area name: serverPort1_lineedit is sought in
        // "server", or in "server text" when textForm is set. For other areas textForm changes
        // nothing.
        if (textForm && (area == QLatin1String("server") || area == QLatin1String("rs232")))
            area += QStringLiteral(" text");
        const DescribedValue *v = DescribedValues::find(area, QLatin1String(e.key));
        return v ? &v->field : nullptr;
    }
    return nullptr;
}

// Gives a length in characters, worked out from the field's kind. A Float yields 0 because no
// digit count is derived for it, so 0 must not be read as a real width.
int displayLength(const DeviceField &field)
{
    switch (field.kind()) {
    case DeviceField::Kind::Integer:
        // Both ends are measured because the minus sign counts: for a range of -100 to 50 the
        // minimum takes 4 characters and the maximum 2, so the result is 4.
        return qMax(digits(field.requestMinimum()).size(), digits(field.requestMaximum()).size());
    case DeviceField::Kind::Float:
        return 0;
    case DeviceField::Kind::Text:
    case DeviceField::Kind::AddressText:
        // A text the device holds may fill its whole field.
        return field.fieldBytes();
    case DeviceField::Kind::Address4:
        // Four groups of up to three digits and three dots: 4 * 3 + 3 = 15.
        return 15;
    case DeviceField::Kind::HexNumber:
    case DeviceField::Kind::HexBytes:
        return 2 * field.bytes();
    }
    return 0;
}

namespace {

// A typed number is written out: digits with an optional sign and decimal
// point. The exponent form a file may use ("1e1") is no typed number.
bool writtenOut(const QString &text)
{
    return !text.contains(QLatin1Char('e'), Qt::CaseInsensitive);
}

} // namespace

// No value returned means there is nothing to say, which is not the same as an accepted text: a
// key mask and an empty Address4 end that way even when accepts() turned them down. Each kind but
// Text returns from inside the switch; a Text goes on to the character loop below it.
std::optional<QString> refusal(const DeviceField &field, const QString &text)
{
    // An integer can pass accepts() and still fail here: 1e1 goes on to the Integer message. The
    // form is checked for integers only, since e is also a hex digit and a Float may keep its
    // exponent.
    if (field.accepts(text) && (!field.isInteger() || writtenOut(text)))
        return std::nullopt;
    // The mask a sensor shows for a stored key is never sent.
    const bool hex = field.kind() == DeviceField::Kind::HexBytes || field.kind() == DeviceField::Kind::HexNumber;
    // Three asterisks in a row mark the mask; a text with fewer, such as AB**, goes on to the hex
    // digit check.
    if (hex && text.contains(QLatin1String("***")))
        return std::nullopt;
    switch (field.kind()) {
    case DeviceField::Kind::Integer:
        // A number inside the range is not whole, or between the device's steps.
        return RangeNotice::explained(QStringLiteral("The value you entered is out of the valid range.Valid Range: %1 - %2.")
                                          .arg(field.requestMinimum())
                                          .arg(field.requestMaximum()),
                                      text, field.scale());
    case DeviceField::Kind::Float: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("Invalid value: the field is empty.");
        bool number = false;
        trimmed.toDouble(&number);
        if (!number)
            return QStringLiteral("Invalid value: \"%1\" is not a number.").arg(trimmed);
        return QStringLiteral("Invalid value: %1 is past what the device holds.").arg(trimmed);
    }
    case DeviceField::Kind::HexNumber:
    case DeviceField::Kind::HexBytes: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QStringLiteral("Invalid value: the field is empty.");
        // The first character that is no hex digit, by name; else the count.
        const int refused = TypedText::firstRefused(trimmed, [](const QString &t) {
            for (const QChar c : t) {
                const ushort u = c.unicode();
                if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
                    return false;
            }
            return true;
        });
        // A character outside the basic plane takes two UTF-16 units; both are cut out so that the
        // message does not get half of it.
        if (refused >= 0)
            return TypedText::notTaken(trimmed.mid(refused, trimmed.at(refused).isHighSurrogate() ? 2 : 1));
        // HexBytes asks for an exact count, HexNumber only sets an upper limit; for 4 bytes both
        // messages quote 8.
        return field.kind() == DeviceField::Kind::HexBytes
            ? QStringLiteral("Invalid value: the field takes %1 hex digits.").arg(2 * field.bytes())
            : QStringLiteral("Invalid value: the field takes at most %1 hex digits.").arg(2 * field.bytes());
    }
    case DeviceField::Kind::Address4:
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return QStringLiteral("Please enter a valid address.");
    case DeviceField::Kind::AddressText:
        return QStringLiteral("Please enter a valid address.");
    case DeviceField::Kind::Text:
        break;
    }
    // A text: a character the device cannot store, or too many bytes.
    for (int i = 0; i < text.size(); ++i) {
        // The size is checked before the next unit is read, as a lone high surrogate may end the
        // text; it then counts as one unit.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString c = text.mid(i, length);
        if (!field.accepts(c))
            return QStringLiteral("The device cannot store %1.").arg(TypedText::characterName(c));
        // The loop's own step adds the last 1: a pair at index 4 moves i to 5 here and to 6 in the
        // loop.
        i += length - 1;
    }
    return QStringLiteral("The text is too long: the device keeps at most %1 bytes.").arg(field.bytes());
}

// Takes the held value into account for a Text when keepsHeldEncoding() holds; other cases go to
// the plain form. On the held path editedBytes() alone decides in place of accepts(), and its
// failure is worded as too long, with no character named.
std::optional<QString> refusal(const DeviceField &field, const QString &text, const QVariant &held)
{
    if (field.kind() != DeviceField::Kind::Text || !DeviceField::keepsHeldEncoding(text, held))
        return refusal(field, text);
    if (field.editedBytes(text, held))
        return std::nullopt;
    return QStringLiteral("The text is too long: the device keeps at most %1 bytes.").arg(field.bytes());
}

} // namespace EditFields
