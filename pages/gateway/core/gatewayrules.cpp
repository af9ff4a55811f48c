/*
 * Decides what the gateway page shows, whether its input may be saved and what a save sends. The
 * frame functions return lists of names with a visible flag, to be applied front to back. For each
 * tab a check function returns the first failure as a Verdict, and the matching map function turns
 * the same input into request values, using what the device showed where an edit gives nothing
 * usable. The map functions do not repeat the range tests, so a check must have passed first.
 * readValues() gives the device's side under the same request keys, and sources() ties those keys
 * to widget names.
 */
#include "gatewayrules.h"

#include "link/dottedaddress.h"
#include "pages/general/core/cloudtexts.h"
#include "pages/general/core/saverules.h"
#include "worker/cloudsettings.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace GatewayRules {

namespace {

// The range notices use the full-width colon.
QString rangeMessage(int low, int high)
{
    return QStringLiteral("Valid Range\uFF1A%1-%2.").arg(low).arg(high);
}

const char kRequired[] = "This field is required.";

// Builds every failing verdict here; a default Verdict stands for success. The mark may be empty
// when the message alone has to tell what is wrong, as for a refused password change. The focus
// flag is off unless the caller asks for it.
Verdict fail(const QString &mark, const QString &message, bool focus = false)
{
    Verdict v;
    v.failed = true;
    v.mark = mark;
    v.message = message;
    v.focus = focus;
    return v;
}

// The range checks of every settings save: a text that is no number is
// outside every range.
bool outside(const QString &text, int low, int high)
{
    return !SaveRules::inRange(text, low, high);
}

// A number that no page range tested: its text when that is a whole number
// (any the device's fields hold, 32-bit values included), else what the
// device showed for it (nothing is sent as 0 for a text that is not one).
QString numberOr(const QString &text, const QString &shown)
{
    // The test is on the optional and not on the value in it, so "0" counts as a number and is
    // kept.
    return SaveRules::number(text) ? text : shown;
}

// Narrower than numberOr(): the value must also fit an int. The text 3000000000 is a whole number,
// yet here it gives the shown value.
int intOr(const QString &text, int shown)
{
    bool ok = false;
    const int value = decimal(text, &ok);
    return ok ? value : shown;
}

// A number as sent: as typed (trimmed when asked) when a check tested it (a
// failing text never gets this far) or the edit is in view, where its device
// value's description judges it and a text it cannot hold is refused with
// the page's notice (Page::refusedByDevice), never replaced by another
// value; a hidden one that does not convert sends the shown value.
QString sentNumber(const Field &field, bool checked, const QString &shown, bool trim, bool tabEnabled = true)
{
    const QString text = trim ? field.text.trimmed() : field.text;
    // The tabEnabled argument lets a whole port that is switched off count as out of view. With a
    // shown value of 5, the text "abc" goes out as "5" from a hidden edit, but as "abc" from one
    // that is visible and enabled.
    const bool inView = tabEnabled && field.visible && field.enabled;
    return checked || inView ? text : numberOr(text, shown);
}

// A combo's value as sent: the device's own when the combo shows none.
QString choiceOr(const QString &value, int shown)
{
    // An empty value with a shown 3 gives "3". Both branches give text, so the request holds the
    // same type either way.
    return value.isEmpty() ? QString::number(shown) : value;
}

QString addressOrEmpty(const QString &text, int protocolVersion)
{
    return SaveRules::sentAddress(text, protocolVersion);
}

const char kInvalidAddress[] = "Please enter a valid address.";

// A destination address as the device takes it: in four bytes an address
// as people write it (blanks around the dots included), as text a host name
// or an address with no blank inside (blanks around it are trimmed away).
bool validAddress(const QString &text, int protocolVersion)
{
    // Empty text passes in both forms: it is let through explicitly here, and none_of() below is
    // true for no characters. A destination that is required therefore needs its own test for
    // emptiness, as checkRs232() has for the first one.
    if (!CloudSettings::textAddressForm(protocolVersion))
        return text.trimmed().isEmpty() || DottedAddress::parse(text).has_value();
    const QString trimmed = text.trimmed();
    return std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
}

// A destination port: 1 to 65535, as the General page's ports. An empty
// port, or 0 beside an empty address (or the device's 0.0.0.0, however
// written), is the device's "no destination".
bool validPort(const QString &port, const QString &address)
{
    const QString text = port.trimmed();
    if (text.isEmpty())
        return true;
    // number() gives an optional, and an empty one never equals 0, so "abc" beside an empty
    // address goes on to the range test and fails. "0" beside a real address fails there as well,
    // because the range starts at 1.
    if (SaveRules::noAddress(address) && SaveRules::number(text) == 0)
        return true;
    return !outside(text, 1, 65535);
}

// An emptied port is sent as "0" and not as the shown port, so clearing the edit really removes
// the destination's port. The shown value stands in only for text that is there but is no number.
QString portOrZero(const QString &text, const QString &shown)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("0") : numberOr(trimmed, shown);
}

// The frames modeFrames() hides before it shows those of the chosen mode. A frame that a mode
// turns on has to be listed here too, otherwise it would stay visible after a change to another
// mode.
const char *const kModeFrames[] = {
    "mudbusDescription_lineEdit_frame", "mudbusAwsServerAddr_frame", "mudbusBasic1_frame",
    "mudbusReporting_frame", "mudbusAwsCAFile_frame", "mudbusAwsCliCerFile_frame", "mudbusAwsCliKeyFile_frame",
    "mudbusTcpkeepAlive_frame", "modbusMqttBrokerAddr_frame", "modbusMqttPort_frame", "modbusMqttClientId_frame",
    "modbusMqttConnectTimeout_frame", "modbusMqttKeepAliveInterval_frame", "mudbusCustomHeartbeatCb_frame",
    "mudbusCustomHeartbeat_frame", "mudbusRequireResponseCb_frame", "mudbusResponseContent_frame",
    "mudbusTcpDestIpAddr_frame", "mudbusMqttUserCre_gb", "mudbusMqttTls_gb", "frame_34", "mudbusAzureMode_frame",
    "modbusAliyun_frame", "modbusConnectStr_frame",
};

// Used the other way round from kModeFrames: protocolFrames() shows all of these first and then
// hides what the protocol does not use. A frame hidden for one protocol must be listed here, or
// nothing would bring it back for the next.
const char *const kProtocolFrames[] = {
    "rs232ListenPort_frame", "rs232KeepAliveInterval_frame", "rs232KeepAliveRetryTimes_frame",
    "rs232PacketLen_frame", "rs232SerialFrame_frame", "reconnectionInterval_frame", "rs232RegisterString_frame",
    "destIpAddr_frame",
};

// Appends without looking for an earlier entry of the same name. The functions below rely on this
// to override a first, general entry with a later one, so the list must be applied in order, with
// the last entry for a name deciding.
void add(QVector<Visibility> &list, std::initializer_list<const char *> names, bool visible)
{
    for (const char *name : names)
        list.append({name, visible});
}

} // namespace

// These are the ten names checkRs232() can put into a verdict. The strings, odd spellings
// included, have to stay identical there, here and in sources(), as they are compared as plain
// text and no compiler check ties them together.
const char *const kRs232Marked[10] = {
    "rs232ListenPort_lineeedit",        "rs232KeepAliveInterval_lineeedit", "rs232KeppAliveRetryTimes_lineedit",
    "rs232PacketLength_lineedit",       "rs232SerialFrameInterval_lineedit", "rs232ReconnectInterval_lineedit",
    "rs232ServerAddr1_lineedit",        "rs232ServerPort1_lineedit",        "rs232ServerAddr2_lineedit",
    "rs232ServerPort2_lineedit",
};

// These are the twelve names checkBasic() can put into a verdict. Its failures for the password
// and for the three Aliyun texts carry an empty mark and so have no entry.
const char *const kBasicMarked[12] = {
    "modbusConnectStr_lineEdit",         "mudbusAwsServerAddr_lineEdit",      "mudbusDataPollingInterval_lineedit",
    "mudbusReportInterval_lineedit",     "mudbusKeepAliveInterval_lineedit",  "mudbusMqttUserCreUsername_linEdit",
    "mudbusMqttUserCrePwdlinEdit",       "mudbusHeartbeatInterval_lineEdit",  "mudbusTcpkeepAlive_lineedit",
    "modbusAliyunKeepAliveInterval_lineEdit", "mudbusServerPort1_lineedit",       "mudbusServerPort2_lineedit",
};

QString linkStatusStyle(const QString &text)
{
    // The comparison is exact and case-sensitive: any other text, an empty one included, gets the
    // red style.
    return text == QLatin1String("Connected") ? QStringLiteral("color: green;font-size:13px;font-family:'Arial'")
                                              : QStringLiteral("color: red;font-size:13px;font-family:'Arial'");
}

// Converts text to an int without wrapping: the number is read in 64 bits and refused when it does
// not fit. A failure returns 0, which is also the result for the text "0", so a caller that must
// tell them apart has to pass ok. The pointer may be null, as in the calls that follow a range
// test.
int decimal(const QString &text, bool *ok)
{
    const std::optional<qint64> value = SaveRules::number(text);
    const bool converted = value && *value >= std::numeric_limits<int>::min()
        && *value <= std::numeric_limits<int>::max();
    if (ok)
        *ok = converted;
    return converted ? int(*value) : 0;
}

// Rewrites a number as plain decimal text; text that is no number becomes "0". It stays in 64 bits
// because decimal() would refuse a large unsigned value: 4294967295 comes back unchanged here but
// would be 0 there.
QString decimalText(const QString &text)
{
    // Every value a device field holds, 32-bit unsigned included.
    return QString::number(SaveRules::number(text).value_or(0));
}

QString emptyAddress(int protocolVersion)
{
    // Version 18 is the last that gets the dotted zero address; 19 is the first with the other
    // form.
    return protocolVersion <= 18 ? QStringLiteral("0.0.0.0") : QString(QLatin1String(""));
}

// Lists the frame states for a cloud mode. All mode frames are hidden first, so the result does
// not depend on the mode shown before, and the entries of the mode follow and override that. The
// LoRa entries come last and override both.
QVector<Visibility> modeFrames(int mode, QChar model3, bool loraDevice)
{
    QVector<Visibility> list;
    for (const char *name : kModeFrames)
        list.append({name, false});
    switch (mode) {
    case CLOUD_MODE_TCP:
    case CLOUD_MODE_UDP:
        add(list, {"mudbusDescription_lineEdit_frame", "mudbusCustomHeartbeatCb_frame", "mudbusTcpDestIpAddr_frame",
                   "mudbusReporting_frame", "frame_34"},
            true);
        // TCP keep-alive: TCP only, and not on the '8' models.
        if (mode == CLOUD_MODE_TCP && model3 != QLatin1Char('8'))
            add(list, {"mudbusTcpkeepAlive_frame"}, true);
        break;
    case CLOUD_MODE_AWS:
        add(list, {"mudbusDescription_lineEdit_frame", "mudbusBasic1_frame", "mudbusReporting_frame",
                   "mudbusAwsServerAddr_frame", "mudbusAwsCAFile_frame", "mudbusAwsCliCerFile_frame",
                   "mudbusAwsCliKeyFile_frame", "frame_34"},
            true);
        break;
    case CLOUD_MODE_IOT_CLOUD:
        add(list, {"mudbusBasic1_frame"}, true);
        break;
    case CLOUD_MODE_MQTT:
        add(list, {"mudbusDescription_lineEdit_frame", "modbusMqttBrokerAddr_frame", "modbusMqttPort_frame",
                   "modbusMqttClientId_frame", "modbusMqttConnectTimeout_frame", "modbusMqttKeepAliveInterval_frame",
                   "mudbusMqttUserCre_gb", "mudbusMqttTls_gb", "mudbusReporting_frame", "frame_34"},
            true);
        break;
    case CLOUD_MODE_ALIYUN:
        add(list, {"mudbusDescription_lineEdit_frame", "mudbusReporting_frame", "frame_34", "modbusAliyun_frame"},
            true);
        break;
    // A mode without a case of its own adds nothing, so the frames of kModeFrames stay hidden
    // apart from what the LoRa entries show.
    default:
        break;
    }
    // Must stay after the switch. In CLOUD_MODE_IOT_CLOUD, for example, the reporting frame and
    // frame_34 are still hidden at this point, and a LoRa device shows them all the same. The two
    // names hidden here are not in kModeFrames, so for other devices this list leaves their state
    // alone.
    if (loraDevice) {
        add(list, {"mudbusCellularSetting_gb", "mudbusDeviceName_frame"}, false);
        add(list, {"mudbusReporting_frame", "frame_34"}, true);
    }
    return list;
}

// Lists the frame states that follow from the model name, whose third and fourth characters select
// the variant. General entries come first, and those for a serial gateway follow to override them.
QVector<Visibility> modelFrames(const QString &name, bool serialGateway)
{
    // The size tests keep at() inside the name. A shorter name gives a null QChar, which equals
    // none of the digits: such a model counts as neither SMS nor LoRa, and its network type and
    // PIN frames are shown.
    const QChar c2 = name.size() > 2 ? name.at(2) : QChar();
    const QChar c3 = name.size() > 3 ? name.at(3) : QChar();
    const bool smsFamily = c2 == QLatin1Char('4');
    const bool lora = c3 == QLatin1Char('4');
    QVector<Visibility> list;
    // The SMS family has no cloud mode, keep-alive, report interval or APN.
    add(list, {"mudbusAppModel_frame", "mudbusBasic1_frame", "mudbusReporting_frame", "mudbusApn_frame",
               "mudbusAPNPwd_frame", "mudbusAPNUser_frame"},
        !smsFamily);
    // The '8' models take neither a network type nor a PIN.
    add(list, {"mudbusNetType_frame", "MudbusPinCode_frame"}, c3 != QLatin1Char('8'));
    add(list, {"mudbusCellularSetting_gb"}, true);
    // Without a serial gateway the list ends here and has no entry for the AWS address and
    // certificate frames, so their state is left as it was.
    if (!serialGateway)
        return list;
    add(list, {"mudbusBasic1_frame", "mudbusReporting_frame"}, !smsFamily);
    // Both branches override the SMS rule above. A LoRa gateway shows the reporting frame even
    // when the third character is '4'. Any other serial gateway of that family gets the basic and
    // APN frames back, while its reporting frame stays hidden.
    if (lora) {
        add(list, {"mudbusReporting_frame"}, true);
    } else {
        add(list, {"mudbusAwsServerAddr_frame", "mudbusBasic1_frame", "mudbusAwsCAFile_frame",
                   "mudbusAwsCliCerFile_frame", "mudbusAwsCliKeyFile_frame", "mudbusApn_frame", "mudbusAPNPwd_frame",
                   "mudbusAPNUser_frame"},
            true);
    }
    return list;
}

// Lists the RS232 frame states for a protocol. It starts from everything visible and only hides,
// the reverse of modeFrames(), so a protocol without a case shows all frames.
QVector<Visibility> protocolFrames(int protocol, QChar model3)
{
    QVector<Visibility> list;
    for (const char *name : kProtocolFrames)
        list.append({name, true});
    // Protocols 0 and 1 keep the destinations and hide the listen port; 2 and 3 do the opposite.
    // The packet length and serial frame rows are hidden by none of them.
    switch (protocol) {
    case 0:
        add(list, {"rs232ListenPort_frame"}, false);
        break;
    case 1:
        add(list, {"rs232ListenPort_frame", "rs232KeepAliveInterval_frame", "rs232KeepAliveRetryTimes_frame",
                   "reconnectionInterval_frame"},
            false);
        break;
    case 2:
        add(list, {"reconnectionInterval_frame", "rs232RegisterString_frame", "destIpAddr_frame"}, false);
        // On a '7' model the retry count goes as well, while the keep-alive interval stays
        // visible.
        if (model3 == QLatin1Char('7'))
            add(list, {"rs232KeepAliveRetryTimes_frame"}, false);
        break;
    case 3:
        add(list, {"rs232KeepAliveInterval_frame", "rs232KeepAliveRetryTimes_frame", "reconnectionInterval_frame",
                   "rs232RegisterString_frame", "destIpAddr_frame"},
            false);
        break;
    default:
        break;
    }
    return list;
}

// ---- RS485 ----

Verdict checkRs485(const Rs485Input &in)
{
    // A hidden port is not tested. rs485Map() passes this same flag as "checked", so the two
    // conditions have to change together; otherwise an untested text would be sent as if it had
    // passed.
    if (in.bridgePort.visible) {
        // 2 to 223 without 85.
        if (outside(in.bridgePort.text, 2, 223) || decimal(in.bridgePort.text) == 85)
            return fail(QStringLiteral("rs485BridgePort_lineedit"), QStringLiteral("Port Range: 2-84,86-223."));
    }
    return Verdict();
}

// Builds the RS485 request from input that checkRs485() has accepted. The settings last shown by
// the device fill in for a combo without a value and for a hidden port that is no number.
QVariantMap rs485Map(const Rs485Input &in)
{
    QVariantMap map;
    const GET_MUDBUS_GENGERAL_INFO &s = in.shown;
    map.insert(QStringLiteral("readIndex"), int(SERIAL_TAB_RS485));
    // The switches of the serial tabs go as the texts "1" and "0", while basicMap() sends its
    // check boxes as bools.
    map.insert(QStringLiteral("enable"), in.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    map.insert(QStringLiteral("baudrate"), choiceOr(in.baudrate, s.rs485BaudRate));
    map.insert(QStringLiteral("databits"), choiceOr(in.databits, s.rs485Databit));
    map.insert(QStringLiteral("stopbits"), choiceOr(in.stopbits, s.rs485Stopbit));
    map.insert(QStringLiteral("parity"), choiceOr(in.parity, s.rs485Parity));
    map.insert(QStringLiteral("bridgeLoraWanEnable"), in.bridge ? QStringLiteral("1") : QStringLiteral("0"));
    // Not tested while the bridge is off: a port that is no number keeps the device's.
    map.insert(QStringLiteral("bridgeLoraWanPort"),
               sentNumber(in.bridgePort, in.bridgePort.visible, s.bridgeLoraWanPort, false));
    return map;
}

// ---- RS232 ----

namespace {

// Which of the RS232 numbers a save with this input tests.
struct Rs232Tested {
    // rs232Tested() fills these by position. All are bools, so a changed order here would still
    // compile and would silently tie a flag to the wrong number.
    bool keepAlive, retry, listen, packet, frame, reconnect;
};

Rs232Tested rs232Tested(const Rs232Input &in)
{
    // The keep-alive and retry ranges are tested for the first protocol in the combo only. The
    // index is compared here, not the protocol value, which rs232Map() uses to decide about the
    // destinations.
    const bool tcp = in.protocolIndex == 0;
    return {in.enabled && tcp && in.keepAlive.visible, in.enabled && tcp && in.retryTimes.visible,
            in.enabled && in.listenPort.visible,      in.enabled && in.packetLength.visible,
            in.enabled && in.frameInterval.visible,   in.enabled && in.reconnect.visible};
}

} // namespace

// Tests the RS232 input in a fixed order and stops at the first failure, so the user sees one
// notice at a time. With the port switched off nothing is tested and the save may go on whatever
// the edits hold; rs232Map() then puts the device's values in place of number texts that do not
// convert.
Verdict checkRs232(const Rs232Input &in)
{
    if (!in.enabled)
        return Verdict();
    // The same flags are worked out again in rs232Map(), so a number counts as checked there
    // exactly when its range was tested here.
    const Rs232Tested t = rs232Tested(in);
    if (t.keepAlive && outside(in.keepAlive.text, 1, 120))
        return fail(QStringLiteral("rs232KeepAliveInterval_lineeedit"), rangeMessage(1, 120));
    if (t.retry && outside(in.retryTimes.text, 3, 10))
        return fail(QStringLiteral("rs232KeppAliveRetryTimes_lineedit"), rangeMessage(3, 10));
    if (t.listen && outside(in.listenPort.text, 1, 65535))
        return fail(QStringLiteral("rs232ListenPort_lineeedit"), rangeMessage(1, 65535));
    if (t.packet && outside(in.packetLength.text, 1, 1024))
        return fail(QStringLiteral("rs232PacketLength_lineedit"), rangeMessage(1, 1024));
    if (t.frame && outside(in.frameInterval.text, 10, 65535))
        return fail(QStringLiteral("rs232SerialFrameInterval_lineedit"), rangeMessage(10, 65535));
    if (t.reconnect && outside(in.reconnect.text, 10, 60))
        return fail(QStringLiteral("rs232ReconnectInterval_lineedit"), rangeMessage(10, 60));
    // Blanks alone are no address: the save sends the address trimmed.
    if (in.addr1.visible && in.addr1.text.trimmed().isEmpty())
        return fail(QStringLiteral("rs232ServerAddr1_lineedit"),
                    QStringLiteral("Please add at least one destination IP addresses."));
    // Needs its own test because validPort() accepts an empty port as "no destination". The second
    // destination has no such test and may be left empty.
    if (in.port1.visible && in.port1.text.isEmpty())
        return fail(QStringLiteral("rs232ServerPort1_lineedit"), QLatin1String(kRequired));
    // The pairs point into the caller's input, which outlives them. Both addresses are tested
    // before either port, so a bad second address is reported ahead of a bad first port.
    const std::pair<const Field *, const char *> destinations[] = {
        {&in.addr1, "rs232ServerAddr1_lineedit"}, {&in.addr2, "rs232ServerAddr2_lineedit"}};
    for (const auto &d : destinations) {
        if (d.first->visible && !validAddress(d.first->text, in.protocolVersion))
            return fail(QLatin1String(d.second), QLatin1String(kInvalidAddress));
    }
    const std::pair<const Field *, const char *> ports[] = {
        {&in.port1, "rs232ServerPort1_lineedit"}, {&in.port2, "rs232ServerPort2_lineedit"}};
    // The index joins each port with its own address, so the two tables must keep the same order.
    // The address is needed because port 0 is accepted only beside an empty one.
    for (int i = 0; i < 2; ++i) {
        if (ports[i].first->visible && !validPort(ports[i].first->text, destinations[i].first->text))
            return fail(QLatin1String(ports[i].second), rangeMessage(1, 65535));
    }
    return Verdict();
}

// Builds the RS232 request, also for a port that is switched off. It expects input that
// checkRs232() has accepted, since a number flagged as tested is sent as typed.
QVariantMap rs232Map(const Rs232Input &in)
{
    const Rs232Tested t = rs232Tested(in);
    const GET_MUDBUS_GENGERAL_INFO &s = in.shown;
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), int(SERIAL_TAB_RS232));
    map.insert(QStringLiteral("enable"), in.enabled ? QStringLiteral("1") : QStringLiteral("0"));
    map.insert(QStringLiteral("baudrate"), choiceOr(in.baudrate, s.rs232BaudRate));
    map.insert(QStringLiteral("databits"), choiceOr(in.databits, s.rs232Databit));
    map.insert(QStringLiteral("stopbits"), choiceOr(in.stopbits, s.rs232Stopbit));
    map.insert(QStringLiteral("parity"), choiceOr(in.parity, s.rs232Parity));
    // A negative index means the combo has no selection; the device then keeps its own protocol.
    map.insert(QStringLiteral("protocol"), in.protocolIndex < 0 ? s.rs232Protocol : in.protocol);
    // Sent as an int, while the retry count, packet length and frame interval go as text. An
    // untested text that is no number falls back: an empty edit with a shown interval of 60 sends
    // 60.
    map.insert(QStringLiteral("keepAliveInterval"),
               t.keepAlive ? QVariant(decimal(in.keepAlive.text)) : intOr(in.keepAlive.text, s.rs232KeepAliveInterval));
    // Passing in.enabled makes every edit of a switched-off port count as out of view. Its text is
    // then kept only if it is a whole number, and the device's value goes out otherwise.
    map.insert(QStringLiteral("keppAliveRetryTimes"),
               sentNumber(in.retryTimes, t.retry, QString::number(s.rs232KeppAliveRetryTimes), true, in.enabled));
    map.insert(QStringLiteral("packetLength"),
               sentNumber(in.packetLength, t.packet, QString::number(s.rs232PacketLength), true, in.enabled));
    map.insert(QStringLiteral("frameInterval"),
               sentNumber(in.frameInterval, t.frame, QString::number(s.rs232SerialFrameInterval), true, in.enabled));
    map.insert(QStringLiteral("reconnectInterval"),
               t.reconnect ? QVariant(decimal(in.reconnect.text)) : intOr(in.reconnect.text, s.rs232ReconnectInterval));
    map.insert(QStringLiteral("registerString"), in.registerString.text.trimmed());
    // The listen port shares the device's field with the first destination's port.
    map.insert(QStringLiteral("linstenPort"), sentNumber(in.listenPort, t.listen, s.rs232ServerPort1, true, in.enabled));

    // Here the protocol value counts, not the index. On a LoRa device the destinations of
    // protocols 0 and 1 are sent even when their frame is not visible; on other devices the
    // visibility alone decides.
    const bool client = in.protocol == 0 || in.protocol == 1;
    const bool destinations = in.destinationsVisible || (in.loraDevice && client);
    // Without destinations both addresses are sent in the empty form that fits the protocol
    // version, so leftover text in hidden edits does not reach the device.
    auto address = [&](const Field &f) {
        return destinations ? SaveRules::sentAddress(f.text, in.protocolVersion) : emptyAddress(in.protocolVersion);
    };
    // Matches the address rule, so an address and its port are dropped together. With destinations
    // in use " 502 " gives "502", an empty edit gives "0" and a text that is no number gives the
    // shown port. Without destinations the result is "0" whatever was typed.
    auto port = [&](const Field &f, const QString &shown) {
        const QString text = f.text.trimmed();
        if (!destinations || text.isEmpty())
            return QStringLiteral("0");
        return numberOr(text, shown);
    };
    map.insert(QStringLiteral("serverAddr1"), address(in.addr1));
    map.insert(QStringLiteral("serverAddr2"), address(in.addr2));
    map.insert(QStringLiteral("serverPort1"), port(in.port1, s.rs232ServerPort1));
    map.insert(QStringLiteral("serverPort2"), port(in.port2, s.rs232ServerPort2));
    return map;
}

// ---- Basic ----

namespace {

// Tells which numbers of the basic tab checkBasic() tests. The fields are filled by position in
// basicTested(), so both orders must agree.
struct BasicTested {
    bool keepAlive, reporting, polling, tcpKeepAlive, heartbeat, aliyunKeepAlive;
};

BasicTested basicTested(const BasicInput &in)
{
    // Each flag repeats the condition that guards the matching range test in checkBasic(). If one
    // changes without the other, basicMap() would treat an untested text as checked. The Aliyun
    // interval needs the model as well as a visible edit.
    return {in.keepAlive.visible, in.reporting.visible, in.dataPolling.visible, in.tcpKeepAlive.visible,
            in.heartbeatInterval.visible, in.aliyunModel && in.aliyunKeepAlive.visible};
}

// Counts from 0, so 3 is the fourth character. A name that is too short gives false instead of
// being read past its end; the position must not be negative.
bool modelCharIs(const QString &name, int at, char c)
{
    return at < name.size() && name.at(at) == QLatin1Char(c);
}

} // namespace

// Tests the basic tab in a fixed order and returns the first failure. Number ranges are tested
// only for visible edits, as a hidden one cannot be corrected by the user and basicMap() has a
// fallback for it. The verdicts from the connection string up to the polling interval ask for the
// focus; the later ones only mark the edit or give a message.
Verdict checkBasic(const BasicInput &in)
{
    // Comes before everything else, so a refused password change stops the save even when the
    // other values are fine. Without a requested change the three password texts are not looked
    // at.
    if (in.changePassword) {
        const SaveRules::PasswordVerdict v = SaveRules::checkPasswordChange(in.oldPwd, in.newPwd, in.reNewPwd);
        if (v != SaveRules::PasswordAccepted)
            return fail(QString(), QLatin1String(SaveRules::passwordMessage(v)));
    }

    if (in.connectString.visible && in.connectString.text.isEmpty())
        return fail(QStringLiteral("modbusConnectStr_lineEdit"), QLatin1String(kRequired), true);
    if (in.awsServerAddr.visible && in.awsServerAddr.text.isEmpty())
        return fail(QStringLiteral("mudbusAwsServerAddr_lineEdit"), QLatin1String(kRequired), true);
    if (in.keepAlive.visible) {
        // The limits depend on the mode: 20 is accepted in the other modes but refused for Aliyun,
        // and 1200 is the last value Aliyun takes. The notice is built from the same two
        // variables, so it cannot differ from the test.
        const bool aliyun = in.mode == CLOUD_MODE_ALIYUN;
        const int low = aliyun ? 30 : 1;
        const int high = aliyun ? 1200 : 3600;
        if (outside(in.keepAlive.text, low, high))
            return fail(QStringLiteral("mudbusKeepAliveInterval_lineedit"), rangeMessage(low, high), true);
    }
    if (in.reporting.visible && outside(in.reporting.text, 1, 86400))
        return fail(QStringLiteral("mudbusReportInterval_lineedit"), rangeMessage(1, 86400), true);
    if (in.dataPolling.visible && outside(in.dataPolling.text, 1, 3600))
        return fail(QStringLiteral("mudbusDataPollingInterval_lineedit"), rangeMessage(1, 3600), true);
    // Runs after both range tests, so decimal() gets real numbers here and its 0 for a failed
    // conversion cannot occur. Reporting may be at most five times polling: a polling interval of
    // 60 allows reporting up to 300, and 301 is refused. The polling edit is the one marked.
    if (in.dataPolling.visible && in.reporting.visible
        && qint64(decimal(in.reporting.text)) > 5 * qint64(decimal(in.dataPolling.text)))
        return fail(QStringLiteral("mudbusDataPollingInterval_lineedit"),
                    QStringLiteral("The interval between Reporting Interval and Data Polling Interval should be small."),
                    true);
    if (in.tcpKeepAlive.visible) {
        // A '7' as the fourth character of the product name lowers the limit from 120 to 30. A
        // shorter name gets 120.
        const int high = modelCharIs(in.productName, 3, '7') ? 30 : 120;
        if (outside(in.tcpKeepAlive.text, 1, high))
            return fail(QStringLiteral("mudbusTcpkeepAlive_lineedit"), rangeMessage(1, high));
    }
    if (in.heartbeatInterval.visible && outside(in.heartbeatInterval.text, 1, 3600))
        return fail(QStringLiteral("mudbusHeartbeatInterval_lineEdit"), rangeMessage(1, 3600));
    // A disabled edit may stay empty; the name is required only when the user can type one. The
    // password below follows the same rule.
    if (in.mqttUsername.visible && in.mqttUsername.enabled && in.mqttUsername.text.isEmpty())
        return fail(QStringLiteral("mudbusMqttUserCreUsername_linEdit"), QLatin1String(kRequired));
    if (in.mqttPassword.visible && in.mqttPassword.enabled && in.mqttPassword.text.isEmpty())
        return fail(QStringLiteral("mudbusMqttUserCrePwdlinEdit"), QLatin1String(kRequired));
    // Only a destination that was changed is tested, so a port the device itself delivered cannot
    // block the saving of other settings.
    if (in.serverPortsVisible) {
        const std::pair<const QString *, const QString *> servers[] = {{&in.serverPort1, &in.serverAddr1},
                                                                       {&in.serverPort2, &in.serverAddr2}};
        // The three tables are read with one index, so entry 0 must mean the first server in each
        // and entry 1 the second.
        const char *const names[] = {"mudbusServerPort1_lineedit", "mudbusServerPort2_lineedit"};
        const bool changed[] = {in.server1Changed, in.server2Changed};
        for (int i = 0; i < 2; ++i) {
            if (changed[i] && !validPort(*servers[i].first, *servers[i].second))
                return fail(QLatin1String(names[i]), rangeMessage(1, 65535));
        }
    }
    // The Aliyun edits count only on a model that has them. The first three failures have no mark,
    // so their messages name the missing value instead; the interval has an edit to mark.
    if (in.aliyunModel) {
        if (in.aliyunClientId.visible && in.aliyunClientId.text.isEmpty())
            return fail(QString(), QStringLiteral("Please enter Client ID."));
        if (in.aliyunProductKey.visible && in.aliyunProductKey.text.isEmpty())
            return fail(QString(), QStringLiteral("Please enter Product Key."));
        if (in.aliyunDeviceSecret.visible && in.aliyunDeviceSecret.text.isEmpty())
            return fail(QString(), QStringLiteral("Please enter Device Secret."));
        if (in.aliyunKeepAlive.visible && outside(in.aliyunKeepAlive.text, 1, 3600))
            return fail(QStringLiteral("modbusAliyunKeepAliveInterval_lineEdit"), rangeMessage(1, 3600));
    }
    return Verdict();
}

// Builds the request of the basic tab from input that checkBasic() has accepted. Values of hidden
// edits are included too, since the request holds the full set of keys in every mode; a hidden
// number that does not convert is replaced by the one the device showed.
QVariantMap basicMap(const BasicInput &in)
{
    const BasicTested t = basicTested(in);
    const GET_MUDBUS_GENGERAL_INFO &s = in.shown;
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), int(SERIAL_TAB_BASIC));
    map.insert(QStringLiteral("applicationMode"), in.mode);
    // The passwords are passed on untrimmed, unlike most texts below, because a blank at either
    // end is part of what was typed. They are in the map even when no change was asked for.
    map.insert(QStringLiteral("oldPwd"), in.oldPwd);
    map.insert(QStringLiteral("newPwd"), in.newPwd);
    map.insert(QStringLiteral("reNewPwd"), in.reNewPwd);
    // A network type the combo cannot show stays the device's.
    map.insert(QStringLiteral("networkType"), in.networkTypeShown ? in.networkType : in.shown.networkType);
    map.insert(QStringLiteral("pinCode"), in.pinCode.trimmed());
    map.insert(QStringLiteral("apn"), in.apn.trimmed());
    map.insert(QStringLiteral("apnUser"), in.apnUser.trimmed());
    map.insert(QStringLiteral("apnPwd"), in.apnPwd.trimmed());
    // Two edits share this key and the mode picks one, so text left in the other is not sent. The
    // connection string is trimmed, the server address goes as typed.
    map.insert(QStringLiteral("awsServerAddr"),
               in.mode == CLOUD_MODE_AZURE ? in.connectString.text.trimmed() : in.awsServerAddr.text);
    map.insert(QStringLiteral("description"), in.description);
    map.insert(QStringLiteral("keepAliveInterval"), sentNumber(in.keepAlive, t.keepAlive, s.keepAliveInterval, false));
    // Has to be inserted before "regularlyReportTime" at the end, which copies this entry out of
    // the map. In the other order it would copy an invalid value.
    map.insert(QStringLiteral("reportingInterval"), sentNumber(in.reporting, t.reporting, s.reportingInterval, false));
    map.insert(QStringLiteral("dataCollectInterval"),
               sentNumber(in.dataPolling, t.polling, QString::number(s.dataCollectInterval), false));
    map.insert(QStringLiteral("tcpKeepAlive"), sentNumber(in.tcpKeepAlive, t.tcpKeepAlive, s.tcpKeepAlive, false));
    // A hidden check box counts as off even when it is still ticked from another mode.
    // "requireResponse" below works the same way.
    map.insert(QStringLiteral("customHeartbeatMode"), in.customHeartbeatVisible && in.customHeartbeat);
    map.insert(QStringLiteral("brokerAddr"), in.brokerAddr.trimmed());
    // Passed as not checked because checkBasic() has no range test for it. A visible, enabled edit
    // still sends its text as typed, and any other edit keeps the device's port unless it holds a
    // whole number. The connect timeout and the MQTT keep-alive interval are treated alike.
    map.insert(QStringLiteral("brokerPort"), sentNumber(in.brokerPort, false, s.brokerPort, true));
    map.insert(QStringLiteral("clientID"), in.clientId.trimmed());
    map.insert(QStringLiteral("connectTimeout"), sentNumber(in.connectTimeout, false, s.connectTimeout, true));
    map.insert(QStringLiteral("mqttKeepAliveInterval"),
               sentNumber(in.mqttKeepAlive, false, s.mqttKeepAliveInterval, true));
    map.insert(QStringLiteral("customContent"), in.customContent.trimmed());
    map.insert(QStringLiteral("heartbeatInterval"),
               sentNumber(in.heartbeatInterval, t.heartbeat, s.heartbeatInterval, true));
    map.insert(QStringLiteral("requireResponse"), in.requireResponseVisible && in.requireResponse);
    map.insert(QStringLiteral("responseContent"), in.responseContent.trimmed());
    map.insert(QStringLiteral("mqttTlsEnable"), in.mqttTls);
    map.insert(QStringLiteral("mqttUserCre"), in.mqttUserCre);
    map.insert(QStringLiteral("mqttUsername"), in.mqttUsername.text.trimmed());
    map.insert(QStringLiteral("mqttPwd"), in.mqttPassword.text.trimmed());
    map.insert(QStringLiteral("aliyunClientID"), in.aliyunClientId.text.trimmed());
    map.insert(QStringLiteral("aliyunProductKey"), in.aliyunProductKey.text.trimmed());
    map.insert(QStringLiteral("aliyunDeviceSecret"), in.aliyunDeviceSecret.text.trimmed());
    map.insert(QStringLiteral("aliyunKeepAliveInterval"),
               sentNumber(in.aliyunKeepAlive, t.aliyunKeepAlive, s.aliyunKeepAliveInterval, true));
    map.insert(QStringLiteral("aliyunQoS"), in.aliyunQoS);
    // Both servers are put in without looking at serverPortsVisible, so the contents of these
    // edits are sent even while they are hidden.
    map.insert(QStringLiteral("serverAddr1"), addressOrEmpty(in.serverAddr1, in.protocolVersion));
    map.insert(QStringLiteral("serverAddr2"), addressOrEmpty(in.serverAddr2, in.protocolVersion));
    map.insert(QStringLiteral("serverPort1"), portOrZero(in.serverPort1, s.serverPort1));
    map.insert(QStringLiteral("serverPort2"), portOrZero(in.serverPort2, s.serverPort2));
    // With SMS the gateway reports regularly at its reporting interval
    // (a derived value: worker/writtenvalues.h).
    map.insert(QStringLiteral("regularlyReportTime"), map.value(QStringLiteral("reportingInterval")));
    return map;
}

// Gives the values read from the device for one tab, under the keys the map functions use, so that
// both sides can be matched key by key. A tab that is not known gives an empty map.
QVariantMap readValues(int tab, const GET_MUDBUS_GENGERAL_INFO &r)
{
    QVariantMap m;
    switch (tab) {
    case SERIAL_TAB_BASIC: {
        m.insert(QStringLiteral("applicationMode"), r.applicationMode);
        m.insert(QStringLiteral("networkType"), r.networkType);
        // Turned into text because basicMap() sends this interval as text, while the device
        // structure holds a number.
        m.insert(QStringLiteral("dataCollectInterval"), QString::number(r.dataCollectInterval));
        CloudTexts::insertRead(m, r);
        // Left out when the read brought no value, so that a missing key is not mistaken for an
        // empty setting.
        if (!r.regularlyReportTime.isEmpty())
            m.insert(QStringLiteral("regularlyReportTime"), r.regularlyReportTime);
        break;
    }
    case SERIAL_TAB_RS485:
        // The port's block as the device holds it (the bridge bytes only in
        // the text form's longer block); nothing when its read failed.
        ReadBaseline::overlay(m, r.heldRs485);
        break;
    case SERIAL_TAB_RS232:
        // The block by its request keys: the listen port is the device's
        // first port; the register string as its bytes.
        ReadBaseline::overlay(m, r.heldRs232);
        break;
    default:
        break;
    }
    return m;
}

// Names, for each request key of a tab, the widgets its value depends on. A key lists several
// widgets when more than one decides about it: the RS232 destinations also name the protocol
// combo, because changing the protocol alone changes what rs232Map() sends for them.
const QVector<ReadBaseline::Source> &sources(int tab)
{
    // The keys must be spelled as in basicMap(). Left out are "readIndex", the three password
    // entries and "regularlyReportTime", which is derived from the reporting interval and has no
    // widget of its own.
    static const QVector<ReadBaseline::Source> basic = {
        {"applicationMode", {"mudbusApplicationMode_cbx"}},
        {"networkType", {"mudbusNetworkType_cbx"}},
        {"pinCode", {"mudbusPinNum_lineEdit"}},
        {"apn", {"mudbusApn_lineEdit"}},
        {"apnUser", {"mudbusAPNUser_lineEdit"}},
        {"apnPwd", {"mudbusAPNPwd_lineEdit"}},
        // Azure IoT Hub keeps its connection string in the server address.
        {"awsServerAddr", {"mudbusAwsServerAddr_lineEdit", "modbusConnectStr_lineEdit", "mudbusApplicationMode_cbx"}},
        {"description", {"mudbusDescription_lineEdit"}},
        {"keepAliveInterval", {"mudbusKeepAliveInterval_lineedit"}},
        {"reportingInterval", {"mudbusReportInterval_lineedit"}},
        {"dataCollectInterval", {"mudbusDataPollingInterval_lineedit"}},
        {"tcpKeepAlive", {"mudbusTcpkeepAlive_lineedit"}},
        {"customHeartbeatMode", {"mudbusCustomHeartbeat_cb"}},
        {"brokerAddr", {"mudbusBrokerAddr_lineEdit"}},
        {"brokerPort", {"mudbusBrokerPort_lineEdit"}},
        {"clientID", {"mudbusClientID_lineEdit"}},
        {"connectTimeout", {"mudbusConnectTimeout_lineEdit"}},
        {"mqttKeepAliveInterval", {"mudbusMqttKeepAliveInterval_lineEdit"}},
        {"customContent", {"mudbusCustomContent_lineEdit"}},
        {"heartbeatInterval", {"mudbusHeartbeatInterval_lineEdit"}},
        {"requireResponse", {"mudbusRequireResponse_cb"}},
        {"responseContent", {"mudbusResponseContent_lineEdit"}},
        {"mqttTlsEnable", {"mudbusMqttTlsEnable_cb"}},
        {"mqttUserCre", {"mudbusMqttUserCreEnable_cb"}},
        {"mqttUsername", {"mudbusMqttUserCreUsername_linEdit"}},
        {"mqttPwd", {"mudbusMqttUserCrePwdlinEdit"}},
        {"aliyunClientID", {"modbusAliyunClientID_lineEdit"}},
        {"aliyunProductKey", {"modbusAliyunProductKey_lineEdit"}},
        {"aliyunDeviceSecret", {"modbusAliyunDeviceSecret_lineEdit"}},
        {"aliyunKeepAliveInterval", {"modbusAliyunKeepAliveInterval_lineEdit"}},
        {"aliyunQoS", {"modbusAliyunQoS_cbx"}},
        {"serverAddr1", {"mudbusServerAddr1_lineedit"}},
        {"serverAddr2", {"mudbusServerAddr2_lineedit"}},
        {"serverPort1", {"mudbusServerPort1_lineedit"}},
        {"serverPort2", {"mudbusServerPort2_lineedit"}},
    };
    // The serial tabs share keys such as "enable" and "baudrate", and the RS232 destinations use
    // the same keys as the basic tab's servers. A key is therefore only unique together with its
    // tab, and the tables cannot be merged.
    static const QVector<ReadBaseline::Source> rs485 = {
        {"enable", {"rs485Enabel_cb"}},
        {"baudrate", {"rs485BaudRate_cbx"}},
        {"databits", {"rs485Databit_cbx"}},
        {"stopbits", {"rs485Stopbit_cbx"}},
        {"parity", {"rs485Parity_cbx"}},
        {"bridgeLoraWanEnable", {"rs485Bridge_cb"}},
        {"bridgeLoraWanPort", {"rs485BridgePort_lineedit"}},
    };
    // The protocol decides which destinations and ports go.
    static const QVector<ReadBaseline::Source> rs232 = {
        {"enable", {"rs232Enable_cb"}},
        {"baudrate", {"rs232BaudRate_cbx"}},
        {"databits", {"rs232Databit_cbx"}},
        {"stopbits", {"rs232Stopbit_cbx"}},
        {"parity", {"rs232Parity_cbx"}},
        {"protocol", {"rs232Protocol_cbx"}},
        {"keepAliveInterval", {"rs232KeepAliveInterval_lineeedit"}},
        {"keppAliveRetryTimes", {"rs232KeppAliveRetryTimes_lineedit"}},
        {"packetLength", {"rs232PacketLength_lineedit"}},
        {"frameInterval", {"rs232SerialFrameInterval_lineedit"}},
        {"reconnectInterval", {"rs232ReconnectInterval_lineedit"}},
        {"registerString", {"rs232RegisterString_lineedit"}},
        {"linstenPort", {"rs232ListenPort_lineeedit", "rs232Protocol_cbx"}},
        {"serverAddr1", {"rs232ServerAddr1_lineedit", "rs232Protocol_cbx"}},
        {"serverAddr2", {"rs232ServerAddr2_lineedit", "rs232Protocol_cbx"}},
        {"serverPort1", {"rs232ServerPort1_lineedit", "rs232Protocol_cbx"}},
        {"serverPort2", {"rs232ServerPort2_lineedit", "rs232Protocol_cbx"}},
    };
    // The function returns a reference, so even the empty result has to be an object that outlives
    // the call.
    static const QVector<ReadBaseline::Source> none;
    switch (tab) {
    case SERIAL_TAB_BASIC:
        return basic;
    case SERIAL_TAB_RS485:
        return rs485;
    case SERIAL_TAB_RS232:
        return rs232;
    default:
        return none;
    }
}

} // namespace GatewayRules
