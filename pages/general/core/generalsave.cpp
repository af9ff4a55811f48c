/*
 * Checks the fields of a General page save and builds the request map from them, working on a
 * plain Fields value. validate runs numbered checks in a fixed order and returns the first
 * failure; request then copies the fields without judging them, and withoutUnshown can take the
 * SMS settings that are not on screen out of its result. In the other direction, readValues puts a
 * device record under the same keys, and sources ties each key to the widget that edits it. Widget
 * names are the link between all of these, so a renamed widget has to be renamed in every list and
 * call here.
 */
#include "generalsave.h"

#include "pages/general/core/cloudtexts.h"
#include "pages/general/core/saverules.h"
#include "worker/modelflags.h"
#include "worker/records.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <limits>

namespace GeneralSave {

namespace {

// Called with a message alone it marks no field and moves no focus, as the password, PIN and
// Aliyun text checks do. The messages hold full-width characters, hence the UTF-8 decoding.
Failure fail(const char *message, QStringList red = {}, const QString &focus = QString())
{
    return Failure{QString::fromUtf8(message), red, focus};
}

// A text too short to have a character at i gives false instead of reading past its end.
bool charAtIs(const QString &text, int i, char c)
{
    return i < text.size() && text.at(i) == QLatin1Char(c);
}

// The analog checks a to g of one pair.
std::optional<Failure> checkPair(const Fields &f, const char *highName, const char *lowName)
{
    // A scale pair the user did not touch goes back as read.
    if (f.unchanged(highName) && f.unchanged(lowName))
        return std::nullopt;
    // Both values are fetched even when just one was typed, because the order check at the end
    // needs the pair.
    const QString high = f.value(highName);
    const QString low = f.value(lowName);
    const QString highKey = QLatin1String(highName);
    const QString lowKey = QLatin1String(lowName);
    // Removes digits, points and minus signs and calls whatever is left stray. "1e3" leaves "e"
    // and a blank leaves itself, so both are refused; an empty text is not stray. The place of the
    // signs is not judged here.
    auto strayCharacters = [](const QString &t) {
        QString rest = t;
        rest.remove(QRegularExpression(QStringLiteral("[0-9.-]")));
        return !t.isEmpty() && !rest.isEmpty();
    };
    const char *onlyNumbers = QT_TRANSLATE_NOOP("korvenaMain", "Only numbers and decimal point are allowed.");
    const char *range = QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：-65535-65535.");
    // The typing rules judge what the user typed; the other value of the
    // pair is the device's (a scale no typed number gives, NaN included).
    const bool highTyped = !f.unchanged(highName);
    // The checks below go rule by rule, high before low in each. With a stray letter in the low
    // value and a high value out of range, the letter is reported first.
    const bool lowTyped = !f.unchanged(lowName);
    if (highTyped && strayCharacters(high))
        return fail(onlyNumbers, {highKey});
    if (lowTyped && strayCharacters(low))
        return fail(onlyNumbers, {lowKey});
    // Refuses "5-3" but lets "-5" through. A second minus after a leading one, as in "-5-3", is
    // left to the number check that follows.
    auto misplacedMinus = [](const QString &t) { return t.contains(QLatin1Char('-')) && !t.startsWith(QLatin1Char('-')); };
    if (highTyped && misplacedMinus(high))
        return fail(range, {highKey});
    if (lowTyped && misplacedMinus(low))
        return fail(range, {lowKey});
    // A text that is no number has no value and is out of range.
    auto outOfRange = [](const QString &t) {
        // Both limits are allowed: 65535 and -65535 pass, 65535.5 does not.
        const std::optional<double> v = SaveRules::decimal(t);
        return !v || *v > 65535 || *v < -65535;
    };
    if (highTyped && outOfRange(high))
        return fail(range, {highKey});
    if (lowTyped && outOfRange(low))
        return fail(range, {lowKey});
    // The order of the pair, between two numbers.
    const std::optional<double> hv = SaveRules::decimal(high);
    const std::optional<double> lv = SaveRules::decimal(low);
    // Reached with a missing value when the untouched side came from the device as something that
    // is no number. There is no order to judge then, so the typed side is accepted by itself.
    if (!hv || !lv)
        return std::nullopt;
    const double h = *hv;
    const double l = *lv;
    // The high end must be strictly greater: 20 over 4 passes, 4 over 4 is refused. Two zeros are
    // let through because scale() replaces them with the default 4 and 20. Both fields are marked,
    // as either could be the wrong one.
    if (!(h == 0 && l == 0) && h <= l)
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "The value of Osh must be bigger than the value of Osl."),
                    {lowKey, highKey});
    return std::nullopt;
}

// Asks for a unit once a scale is really set. It runs after checkPair has accepted both pairs.
std::optional<Failure> checkUnit(const Fields &f, const char *highName, const char *lowName, const char *unitName)
{
    // A change to any one of the three fields reopens the check, so clearing just the unit is
    // caught too.
    if (f.value(highName).isEmpty() || (f.unchanged(highName) && f.unchanged(lowName) && f.unchanged(unitName)))
        return std::nullopt;
    const double h = SaveRules::decimal(f.value(highName)).value_or(0);
    const double l = SaveRules::decimal(f.value(lowName)).value_or(0);
    // A zero at either end waives the unit: 4 to 20 needs one, 0 to 100 does not. A text without a
    // value counts as zero.
    if (h != 0 && l != 0 && f.value(unitName).isEmpty())
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "This field is required."), {QLatin1String(unitName)});
    return std::nullopt;
}

} // namespace

// The uneven spellings, such as "mattUserCrePwdlinEdit", are the ones validate, request and
// sources use as well. Correcting one here alone would break the match.
const QStringList &resetEdits()
{
    static const QStringList names{
        "awsServerAddr_lineEdit",     "osh_lineEdit",          "osl_lineEdit",
        "dataPollInterval_lineEdit",  "cloudKeepAliveInterval_lineedit", "cloudReportInterval_lineedit",
        "deviceName_lineEdit",        "osh2_lineEdit",         "osl2_lineEdit",
        "unit_lineEdit",              "unit2_lineEdit",        "tcpkeepAlive_lineedit",
        "serverAddr1_lineedit",       "serverPort1_lineedit",  "serverAddr2_lineedit",
        "serverPort2_lineedit",       "heartbeatInterval_lineEdit", "mattUserCreUsername_linEdit",
        "mattUserCrePwdlinEdit",      "aliyunKeepAliveInterval_lineEdit",
    };
    return names;
}

// Covers each name that validate passes to shown() or looks up as visible, and the two SMS widgets
// of withoutUnshown. A check added there on another widget needs its name here. The keep-alive
// interval is represented by its frame, not by its edit.
const QStringList &gatingWidgets()
{
    static const QStringList names{
        "awsServerAddr_lineEdit",     "generalKeepAliveInterval_frame", "cloudReportInterval_lineedit",
        "dataPollInterval_lineEdit",  "tcpkeepAlive_lineedit",   "serverPort1_lineedit",
        "serverPort2_lineedit",       "heartbeatInterval_lineEdit", "mattUserCreUsername_linEdit",
        "mattUserCrePwdlinEdit",      "aliyunClientID_lineEdit", "aliyunProductKey_lineEdit",
        "aliyunDeviceSecret_lineEdit", "aliyunKeepAliveInterval_lineEdit", "msgCenterNum_lineEdit",
        "smsCodeType_cbx",
    };
    return names;
}

// Takes the map by value, so the caller's own map keeps its entries. Leaving a key out differs
// from sending it empty: the request then says nothing about that setting.
QVariantMap withoutUnshown(QVariantMap request, const Fields &f)
{
    static const QPair<const char *, const char *> kSms[] = {
        {"msgCenterNum", "msgCenterNum_lineEdit"},
        {"smsCodeType", "smsCodeType_cbx"},
    };
    for (const auto &setting : kSms) {
        if (!f.visible.contains(QLatin1String(setting.second)))
            request.remove(QLatin1String(setting.first));
    }
    return request;
}

// Returns nothing when the save may go ahead. The order of the checks decides which message the
// user sees when several fields are wrong, so a new check should be placed with that in mind. The
// analog checks come last, behind an early return for other models.
std::optional<Failure> validate(const Fields &f)
{
    const char *required = QT_TRANSLATE_NOOP("korvenaMain", "This field is required.");
    // Tests a range by the field's name. Checks 5, 10 and 21 test for an empty text themselves
    // beside it; the others leave an empty text to inRange.
    auto outside = [&f](const char *name, qint64 low, qint64 high) {
        return !SaveRules::inRange(f.value(name), low, high);
    };
    const QString keepAlive = QStringLiteral("cloudKeepAliveInterval_lineedit");
    const QString report = QStringLiteral("cloudReportInterval_lineedit");

    // 1
    if (f.shown("awsServerAddr_lineEdit") && f.value("awsServerAddr_lineEdit").isEmpty())
        return fail(required, {QStringLiteral("awsServerAddr_lineEdit")});
    // 2, 3
    if (f.shown("generalKeepAliveInterval_frame")) {
        // The same edit has a narrower range in Aliyun mode: 20 is refused there and accepted in
        // the other modes.
        if (f.mode == CLOUD_MODE_ALIYUN) {
            if (outside("cloudKeepAliveInterval_lineedit", 30, 1200))
                return fail(QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval Range：30-1200."), {keepAlive},
                            keepAlive);
        } else if (outside("cloudKeepAliveInterval_lineedit", 1, 3600)) {
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Keep Alive Interval Range：1-3600."), {keepAlive}, keepAlive);
        }
    }
    // 4: only between two numbers; a text without a value is left to check 5
    // (or to the data-polling check). It judges two fields, and binds only
    // where the user can change both: a polling interval the model never
    // writes (shown read-only) cannot be made to follow a reporting interval.
    const bool reportShown = f.shown("cloudReportInterval_lineedit");
    // Uses the plain set of visible widgets rather than shown(), since both fields are needed here
    // whichever of them was changed.
    const bool bothOnScreen = f.visible.contains(QStringLiteral("cloudReportInterval_lineedit"))
        && f.visible.contains(QStringLiteral("dataPollInterval_lineEdit"));
    const bool bothChangeable = !f.readOnly.contains(QStringLiteral("cloudReportInterval_lineedit"))
        && !f.readOnly.contains(QStringLiteral("dataPollInterval_lineEdit"));
    // One of the two has to count as shown() for the comparison to run; the other may be just
    // visible.
    if (bothOnScreen && bothChangeable && (reportShown || f.shown("dataPollInterval_lineEdit"))) {
        const std::optional<qint64> r = SaveRules::number(f.value("cloudReportInterval_lineedit"));
        const std::optional<qint64> d = SaveRules::number(f.value("dataPollInterval_lineEdit"));
        // Reporting may take at most five times the polling interval: with polling at 60, a
        // reporting interval of 300 passes and 301 is refused.
        if (r && d && *r > 5 * *d)
            return fail(QT_TRANSLATE_NOOP("korvenaMain",
                                          "The interval between Reporting Interval and Data Polling Interval should be small."),
                        {report}, report);
    }
    // 5
    if (reportShown
        && (f.value("cloudReportInterval_lineedit").trimmed().isEmpty()
            || outside("cloudReportInterval_lineedit", 1, 86400)))
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "Report Interval Range：1-86400."), {report}, report);
    // 6, 7
    if (f.shown("tcpkeepAlive_lineedit")) {
        // The fourth character of the product name picks the limit: a '7' there allows up to 30,
        // while other names, and names shorter than four characters, allow up to 120.
        if (charAtIs(f.productName, 3, '7')) {
            if (outside("tcpkeepAlive_lineedit", 1, 30))
                return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-30."), {QStringLiteral("tcpkeepAlive_lineedit")});
        } else if (outside("tcpkeepAlive_lineedit", 1, 120)) {
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-120."), {QStringLiteral("tcpkeepAlive_lineedit")});
        }
    }
    // 8, 9: an empty port is sent as "0"; only values above the range (or
    // texts without a value) are refused.
    for (const char *port : {"serverPort1_lineedit", "serverPort2_lineedit"}) {
        if (f.shown(port) && outside(port, std::numeric_limits<qint64>::min(), 65535))
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-65535."), {QLatin1String(port)});
    }
    // 10
    if (f.shown("heartbeatInterval_lineEdit")
        && (f.value("heartbeatInterval_lineEdit").isEmpty() || outside("heartbeatInterval_lineEdit", 1, 3600)))
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-3600."), {QStringLiteral("heartbeatInterval_lineEdit")});
    // 11, 12
    for (const char *name : {"mattUserCreUsername_linEdit", "mattUserCrePwdlinEdit"}) {
        // The field must be enabled as well as shown, so credentials that are greyed out may stay
        // empty.
        if (f.shown(name) && f.enabled.contains(QLatin1String(name)) && f.value(name).isEmpty())
            return fail(required, {QLatin1String(name)});
    }
    // 13 to 15, and new passwords with blanks around them
    if (f.changePassword) {
        // Runs only when a password change was asked for. Without this test the password fields
        // would be judged on every save.
        const SaveRules::PasswordVerdict v = SaveRules::checkPasswordChange(
            f.value("oldPwd_lineEdit"), f.value("newPwd_lineEdit"), f.value("reNewPwd_lineEdit"));
        if (v != SaveRules::PasswordAccepted)
            return fail(SaveRules::passwordMessage(v));
    }
    // 16
    const QString pin = f.value("pinNum_lineEdit");
    // An empty or blank PIN passes, as does one the user did not touch. "123" is refused for its
    // length, "1234" passes.
    if (!f.unchanged("pinNum_lineEdit") && pin.size() < 4 && !pin.trimmed().isEmpty())
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "Please enter a valid PIN code."));
    // 17 to 20
    if (f.aliyunModel) {
        // These three report by message alone, without a red field. The interval check after them
        // marks its edit.
        if (f.shown("aliyunClientID_lineEdit") && f.value("aliyunClientID_lineEdit").isEmpty())
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Please enter Client ID."));
        if (f.shown("aliyunProductKey_lineEdit") && f.value("aliyunProductKey_lineEdit").isEmpty())
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Please enter Product Key."));
        if (f.shown("aliyunDeviceSecret_lineEdit") && f.value("aliyunDeviceSecret_lineEdit").isEmpty())
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Please enter Device Secret."));
        if (f.shown("aliyunKeepAliveInterval_lineEdit") && outside("aliyunKeepAliveInterval_lineEdit", 1, 3600))
            return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-3600."),
                        {QStringLiteral("aliyunKeepAliveInterval_lineEdit")});
    }
    // Models without analog inputs are accepted at this point, so a check meant for every model
    // has to stand above this line.
    if (!f.analogModel)
        return std::nullopt;
    // 21
    const QString poll = QStringLiteral("dataPollInterval_lineEdit");
    // Check 4 has already compared this interval with the reporting one. Here the value itself is
    // judged, and a blank is refused explicitly.
    if (f.shown("dataPollInterval_lineEdit")
        && (f.value("dataPollInterval_lineEdit").trimmed().isEmpty() || outside("dataPollInterval_lineEdit", 1, 3600)))
        return fail(QT_TRANSLATE_NOOP("korvenaMain", "Valid Range：1-3600."), {poll}, poll);
    // 22 to 35
    if (std::optional<Failure> pair = checkPair(f, "osh_lineEdit", "osl_lineEdit"))
        return pair;
    // Reached once the first pair is in order; each save attempt reports one failure at most.
    if (std::optional<Failure> pair = checkPair(f, "osh2_lineEdit", "osl2_lineEdit"))
        return pair;
    // 36, 37
    if (std::optional<Failure> unit = checkUnit(f, "osh_lineEdit", "osl_lineEdit", "unit_lineEdit"))
        return unit;
    // The last check's result is the verdict: nothing returned here means the whole page is
    // accepted.
    return checkUnit(f, "osh2_lineEdit", "osl2_lineEdit", "unit2_lineEdit");
}

// Gives the two ends of a scale as they are sent. The low end comes first, the reverse of the
// high-then-low order in checkPair and checkUnit.
Scale scale(const QString &lowText, const QString &highText)
{
    const double low = SaveRules::decimal(lowText).value_or(0);
    const double high = SaveRules::decimal(highText).value_or(0);
    // A text without a value counts as zero, so two empty fields give "4" and "20" as well. A zero
    // at one end alone is kept: "0" and "100" go out unchanged.
    if (low == 0 && high == 0)
        return Scale{QStringLiteral("4"), QStringLiteral("20")};
    // The typed text is sent, not the parsed number, so "1.50" keeps its last digit.
    return Scale{lowText.trimmed(), highText.trimmed()};
}

// Writes its keys whatever the mode and whatever is on screen; only the four scale keys depend on
// the model. The values are taken as they stand, so validate has to have accepted the same Fields
// before.
QVariantMap request(const Fields &f)
{
    QVariantMap m;
    // Sends the text exactly as typed, blanks included. The passwords need this, since a blank may
    // be part of the old one; the description keeps its blanks too.
    auto plain = [&](const char *key, const char *name) { m.insert(QLatin1String(key), f.value(name)); };
    // For values in which blanks around the text carry no meaning, such as addresses, ports and
    // names.
    auto trimmed = [&](const char *key, const char *name) { m.insert(QLatin1String(key), f.value(name).trimmed()); };

    m.insert(QStringLiteral("applicationMode"), f.mode);
    plain("oldPwd", "oldPwd_lineEdit");
    plain("newPwd", "newPwd_lineEdit");
    m.insert(QStringLiteral("networkType"), f.networkType);
    trimmed("msgCenterNum", "msgCenterNum_lineEdit");
    trimmed("pinCode", "pinNum_lineEdit");
    m.insert(QStringLiteral("smsCodeType"), f.smsCodeType);
    trimmed("apnUser", "apnUser_lineEdit");
    trimmed("apnPwd", "apnPwd_lineEdit");
    trimmed("apn", "apn_lineEdit");
    plain("description", "description_lineEdit");
    plain("awsServerAddr", "awsServerAddr_lineEdit");
    plain("keepAliveInterval", "cloudKeepAliveInterval_lineedit");
    plain("reportingInterval", "cloudReportInterval_lineedit");
    plain("dataCollectInterval", "dataPollInterval_lineEdit");
    plain("tcpKeepAlive", "tcpkeepAlive_lineedit");
    m.insert(QStringLiteral("customHeartbeatMode"), f.customHeartbeat);
    trimmed("brokerAddr", "brokerAddr_lineEdit");
    trimmed("brokerPort", "brokerPort_lineEdit");
    trimmed("clientID", "clientID_lineEdit");
    trimmed("connectTimeout", "connectTimeout_lineEdit");
    trimmed("mqttKeepAliveInterval", "mqttKeepAliveInterval_lineEdit");
    trimmed("customContent", "customContent_lineEdit");
    trimmed("heartbeatInterval", "heartbeatInterval_lineEdit");
    m.insert(QStringLiteral("requireResponse"), f.requireResponse);
    trimmed("responseContent", "responseContent_lineEdit");
    m.insert(QStringLiteral("mqttTlsEnable"), f.mqttTls);
    m.insert(QStringLiteral("mqttUserCre"), f.mqttUserCredentials);
    trimmed("mqttUsername", "mattUserCreUsername_linEdit");
    trimmed("mqttPwd", "mattUserCrePwdlinEdit");
    trimmed("aliyunClientID", "aliyunClientID_lineEdit");
    trimmed("aliyunProductKey", "aliyunProductKey_lineEdit");
    trimmed("aliyunDeviceSecret", "aliyunDeviceSecret_lineEdit");
    trimmed("aliyunKeepAliveInterval", "aliyunKeepAliveInterval_lineEdit");
    m.insert(QStringLiteral("aliyunQoS"), f.aliyunQoS);

    for (const auto &server : {std::make_pair("serverAddr1", "serverAddr1_lineedit"),
                               std::make_pair("serverAddr2", "serverAddr2_lineedit")})
        m.insert(QLatin1String(server.first), SaveRules::sentAddress(f.value(server.second), f.protocolVersion));
    for (const auto &server : {std::make_pair("serverPort1", "serverPort1_lineedit"),
                               std::make_pair("serverPort2", "serverPort2_lineedit")}) {
        // Trimmed before the test, so a port of blanks alone also becomes "0".
        const QString port = f.value(server.second).trimmed();
        m.insert(QLatin1String(server.first), port.isEmpty() ? QStringLiteral("0") : port);
    }

    if (f.analogModel) {
        // Both parameters are strings, so swapped arguments would compile and send the scale
        // upside down. Low comes first.
        const Scale one = scale(f.value("osl_lineEdit"), f.value("osh_lineEdit"));
        const Scale two = scale(f.value("osl2_lineEdit"), f.value("osh2_lineEdit"));
        m.insert(QStringLiteral("osl"), one.low);
        m.insert(QStringLiteral("osh"), one.high);
        m.insert(QStringLiteral("osl2"), two.low);
        m.insert(QStringLiteral("osh2"), two.high);
    }
    return m;
}

// Inserts a model-dependent value only where the product's flags, or sms for the code type, say it
// applies. The keys are the ones request writes, so the two maps can be set side by side.
QVariantMap readValues(const GET_GENGERAL_INFO &r, const QString &productName, bool sms)
{
    const ModelFlags flags = modelFlags(productName);
    QVariantMap m;
    if (flags.series5)
        m.insert(QStringLiteral("applicationMode"), r.applicationMode);
    if (!flags.reportInterval)
        m.insert(QStringLiteral("networkType"), r.networkType);
    if (sms)
        m.insert(QStringLiteral("smsCodeType"), r.smsCodeType);
    // Turned into text because request sends this interval as the text of its edit.
    m.insert(QStringLiteral("dataCollectInterval"), QString::number(r.dataCollectInterval));
    // The texts, the analog scales and the blocks as the device holds them.
    CloudTexts::insertRead(m, r);
    return m;
}

// Has a row for each key of request except oldPwd and newPwd, which are typed for a change and not
// read from the device. A key added to request needs a row here if a read brings it.
const QVector<ReadBaseline::Source> &sources()
{
    static const QVector<ReadBaseline::Source> rows = {
        {"applicationMode", {"cloudApplicationMode_cbx"}},
        {"networkType", {"networkType_cbx"}},
        {"smsCodeType", {"smsCodeType_cbx"}},
        {"msgCenterNum", {"msgCenterNum_lineEdit"}},
        {"pinCode", {"pinNum_lineEdit"}},
        {"apnUser", {"apnUser_lineEdit"}},
        {"apnPwd", {"apnPwd_lineEdit"}},
        {"apn", {"apn_lineEdit"}},
        {"description", {"description_lineEdit"}},
        {"awsServerAddr", {"awsServerAddr_lineEdit"}},
        {"keepAliveInterval", {"cloudKeepAliveInterval_lineedit"}},
        {"reportingInterval", {"cloudReportInterval_lineedit"}},
        {"dataCollectInterval", {"dataPollInterval_lineEdit"}},
        {"tcpKeepAlive", {"tcpkeepAlive_lineedit"}},
        {"customHeartbeatMode", {"customHeartbeat_cb"}},
        {"brokerAddr", {"brokerAddr_lineEdit"}},
        {"brokerPort", {"brokerPort_lineEdit"}},
        {"clientID", {"clientID_lineEdit"}},
        {"connectTimeout", {"connectTimeout_lineEdit"}},
        {"mqttKeepAliveInterval", {"mqttKeepAliveInterval_lineEdit"}},
        {"customContent", {"customContent_lineEdit"}},
        {"heartbeatInterval", {"heartbeatInterval_lineEdit"}},
        {"requireResponse", {"requireResponse_cb"}},
        {"responseContent", {"responseContent_lineEdit"}},
        {"mqttTlsEnable", {"mqttTlsEnable_cb"}},
        {"mqttUserCre", {"mqttUserCreEnable_cb"}},
        {"mqttUsername", {"mattUserCreUsername_linEdit"}},
        {"mqttPwd", {"mattUserCrePwdlinEdit"}},
        {"aliyunClientID", {"aliyunClientID_lineEdit"}},
        {"aliyunProductKey", {"aliyunProductKey_lineEdit"}},
        {"aliyunDeviceSecret", {"aliyunDeviceSecret_lineEdit"}},
        {"aliyunKeepAliveInterval", {"aliyunKeepAliveInterval_lineEdit"}},
        {"aliyunQoS", {"aliyunQoS_cbx"}},
        {"serverAddr1", {"serverAddr1_lineedit"}},
        {"serverPort1", {"serverPort1_lineedit"}},
        {"serverAddr2", {"serverAddr2_lineedit"}},
        {"serverPort2", {"serverPort2_lineedit"}},
        {"osl", {"osl_lineEdit"}},
        {"osh", {"osh_lineEdit"}},
        {"osl2", {"osl2_lineEdit"}},
        {"osh2", {"osh2_lineEdit"}},
    };
    return rows;
}

// Pairs a frame with the edit inside it, for the one field whose visibility validate asks of the
// frame while it reads the value from the edit.
const QVector<QPair<const char *, const char *>> &framesOfFields()
{
    static const QVector<QPair<const char *, const char *>> frames = {
        {"generalKeepAliveInterval_frame", "cloudKeepAliveInterval_lineedit"},
    };
    return frames;
}

} // namespace GeneralSave
