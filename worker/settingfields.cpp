/*
 * Maps each request key to its display name and to the width or encoding the device keeps it in,
 * and answers from that one table whether a value fits and what the device gets for it. Lookups
 * run through a hash built once over the table; integer(), text() and floatValue() take the row
 * and convert the map's value by its field. For the RK44-P4 pages, pageRows() picks the rows a
 * write carries from the page name, the serial type, the restore mark and some of the values
 * themselves. p4Misfit() and p4Sends() both work on that list, so what is checked and what counts
 * as sent stay in step. Entered passwords are handled apart from the table, as a list of byte
 * forms to try.
 */
#include "worker/settingfields.h"

#include "worker/channeltable.h"

#include <QHash>

#include <algorithm>

namespace SettingFields {

namespace {

using D = DeviceField;
constexpr D::Encoding Utf8 = D::Encoding::Utf8;

// The device's text fields are read back as UTF-8; each holds as many bytes
// as its read takes (a full field needs no terminator there).
const RequestField kRows[] = {
    // General and serial-gateway settings
    {"dataCollectInterval", QT_TRANSLATE_NOOP("dvpThread", "Data Polling Interval"), D::unsignedInt(4)},
    {"reportingInterval", QT_TRANSLATE_NOOP("dvpThread", "Reporting Interval"), D::unsignedInt(4)},
    {"keepAliveInterval", QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Interval"), D::unsignedInt(4)},
    {"pinCode", QT_TRANSLATE_NOOP("dvpThread", "PIN Code"), D::text(8, Utf8)},
    {"networkType", QT_TRANSLATE_NOOP("dvpThread", "Network Type"), D::unsignedInt(1)},
    {"applicationMode", QT_TRANSLATE_NOOP("dvpThread", "Application Mode"), D::unsignedInt(1)},
    {"awsServerAddr", QT_TRANSLATE_NOOP("dvpThread", "Server Address"), D::text(254, Utf8)},
    {"apn", QT_TRANSLATE_NOOP("dvpThread", "APN"), D::text(APN_FIELD, Utf8)},
    {"apnUser", QT_TRANSLATE_NOOP("dvpThread", "APN User"), D::text(APN_FIELD, Utf8)},
    {"apnPwd", QT_TRANSLATE_NOOP("dvpThread", "APN Password"), D::text(APN_FIELD, Utf8)},
    {"msgCenterNum", QT_TRANSLATE_NOOP("dvpThread", "SMS Center Number"), D::text(32, Utf8)},
    {"smsCodeType", QT_TRANSLATE_NOOP("dvpThread", "SMS Encoding Method"), D::unsignedInt(1)},
    {"description", QT_TRANSLATE_NOOP("dvpThread", "Description"), D::text(32, Utf8)},
    {"osh", QT_TRANSLATE_NOOP("dvpThread", "Analog Input 1 Osh"), D::float32()},
    {"osl", QT_TRANSLATE_NOOP("dvpThread", "Analog Input 1 Osl"), D::float32()},
    {"osh2", QT_TRANSLATE_NOOP("dvpThread", "Analog Input 2 Osh"), D::float32()},
    {"osl2", QT_TRANSLATE_NOOP("dvpThread", "Analog Input 2 Osl"), D::float32()},
    // SMS application
    {"ussdPrefix", QT_TRANSLATE_NOOP("dvpThread", "USSD Prefix"), D::text(16, Utf8)},
    {"ControlledBySMS", QT_TRANSLATE_NOOP("dvpThread", "Receive SMS Command"), D::unsignedInt(1)},
    {"ControlCenterNum1", QT_TRANSLATE_NOOP("dvpThread", "Control Center Number 1"), D::text(16, Utf8)},
    {"ControlCenterNum2", QT_TRANSLATE_NOOP("dvpThread", "Control Center Number 2"), D::text(16, Utf8)},
    {"replyControlSucc", QT_TRANSLATE_NOOP("dvpThread", "Successful Setup Confirmation"), D::unsignedInt(1)},
    {"replyControlFail", QT_TRANSLATE_NOOP("dvpThread", "Setup Failure Confirmation"), D::unsignedInt(1)},
    {"regularlyReportTime", QT_TRANSLATE_NOOP("dvpThread", "Regular Report Interval"), D::unsignedInt(4)},
    {"anyChangeReport", QT_TRANSLATE_NOOP("dvpThread", "Any Changes Report"), D::unsignedInt(1)},
    {"reportBySMS", QT_TRANSLATE_NOOP("dvpThread", "Report by SMS"), D::unsignedInt(1)},
    {"contentFormat", QT_TRANSLATE_NOOP("dvpThread", "SMS Messaging Format"), D::unsignedInt(1)},
    {"reportNum1", QT_TRANSLATE_NOOP("dvpThread", "Report Number 1"), D::text(16, Utf8)},
    {"reportNum2", QT_TRANSLATE_NOOP("dvpThread", "Report Number 2"), D::text(16, Utf8)},
    {"reportNum3", QT_TRANSLATE_NOOP("dvpThread", "Report Number 3"), D::text(16, Utf8)},
    {"reportNum4", QT_TRANSLATE_NOOP("dvpThread", "Report Number 4"), D::text(16, Utf8)},
    {"reportNum5", QT_TRANSLATE_NOOP("dvpThread", "Report Number 5"), D::text(16, Utf8)},
    {"reportNum6", QT_TRANSLATE_NOOP("dvpThread", "Report Number 6"), D::text(16, Utf8)},
    // RK44-P4 pages
    {"outEn1", QT_TRANSLATE_NOOP("dvpThread", "Output 1"), D::unsignedInt(1)},
    {"outEn2", QT_TRANSLATE_NOOP("dvpThread", "Output 2"), D::unsignedInt(1)},
    {"keepPower", QT_TRANSLATE_NOOP("dvpThread", "The device returns to the power supply state"), D::unsignedInt(1)},
    {"aiPowerTime", QT_TRANSLATE_NOOP("dvpThread", "Power Output Time Before Collect"), D::unsignedInt(2)},
    {"ai1Enable", QT_TRANSLATE_NOOP("dvpThread", "AI1"), D::unsignedInt(1)},
    {"ai1type", QT_TRANSLATE_NOOP("dvpThread", "AI1 Type"), D::unsignedInt(1)},
    {"ai2Enable", QT_TRANSLATE_NOOP("dvpThread", "AI2"), D::unsignedInt(1)},
    {"ai2type", QT_TRANSLATE_NOOP("dvpThread", "AI2 Type"), D::unsignedInt(1)},
    {"gpio1Enable", QT_TRANSLATE_NOOP("dvpThread", "GPIO1"), D::unsignedInt(1)},
    {"gpio1Type", QT_TRANSLATE_NOOP("dvpThread", "GPIO1 Type"), D::unsignedInt(1)},
    {"gpio1Pull", QT_TRANSLATE_NOOP("dvpThread", "GPIO1 Pull"), D::unsignedInt(1)},
    {"gpio2Enable", QT_TRANSLATE_NOOP("dvpThread", "GPIO2"), D::unsignedInt(1)},
    {"gpio2Type", QT_TRANSLATE_NOOP("dvpThread", "GPIO2 Type"), D::unsignedInt(1)},
    {"gpio2Pull", QT_TRANSLATE_NOOP("dvpThread", "GPIO2 Pull"), D::unsignedInt(1)},
    {"gpioKeepLastValue", QT_TRANSLATE_NOOP("dvpThread", "Keep Last Value"), D::unsignedInt(1)},
    {"serialEnable", QT_TRANSLATE_NOOP("dvpThread", "Serial Port"), D::unsignedInt(1)},
    {"baudrate", QT_TRANSLATE_NOOP("dvpThread", "Baud Rate"), D::unsignedInt(4)},
    {"databits", QT_TRANSLATE_NOOP("dvpThread", "Data Bit"), D::unsignedInt(1)},
    {"stopbits", QT_TRANSLATE_NOOP("dvpThread", "Stop Bit"), D::unsignedInt(1)},
    {"parity", QT_TRANSLATE_NOOP("dvpThread", "Parity"), D::unsignedInt(1)},
    {"serialPower", QT_TRANSLATE_NOOP("dvpThread", "Serial Power"), D::unsignedInt(1)},
    {"executionInterval", QT_TRANSLATE_NOOP("dvpThread", "Execution Interval"), D::unsignedInt(2)},
    {"maxRespTime", QT_TRANSLATE_NOOP("dvpThread", "Max Resp Time"), D::unsignedInt(2)},
    {"maxRetryTime", QT_TRANSLATE_NOOP("dvpThread", "Max Retry Times"), D::unsignedInt(2)},
    {"serialPowerTime", QT_TRANSLATE_NOOP("dvpThread", "Power Output Time Before Collect"), D::unsignedInt(2)},
    {"serialRs485BridgeEnable", QT_TRANSLATE_NOOP("dvpThread", "Modbus RS485 bridge LoRaWAN"), D::unsignedInt(1)},
    {"serialRs485BridgePort", QT_TRANSLATE_NOOP("dvpThread", "RS485 Bridge Port"), D::unsignedInt(1)},
    // The counter's action goes as a 32-bit word; only these three exist.
    {"start", QT_TRANSLATE_NOOP("dvpThread", "Counter"), D::bounded(4, COUNTER_ACTION_CLEAR, COUNTER_ACTION_START)},
};

// The hash holds pointers into kRows, which lives as long as the program, so a row handed out by
// find() stays valid and can be kept in lists.
const QHash<QString, const RequestField *> &index()
{
    // Built on the first call by the lambda and only read after that; C++ makes this
    // initialisation of a local static happen once even with several threads calling.
    static const QHash<QString, const RequestField *> byKey = [] {
        QHash<QString, const RequestField *> h;
        // The loop variable has to be a reference: &r is stored, and the address of a loop copy
        // would dangle. If two rows had the same key, insert() would keep the later one.
        for (const RequestField &r : kRows)
            h.insert(QLatin1String(r.key), &r);
        return h;
    }();
    return byKey;
}

} // namespace

const DeviceField PasswordField = DeviceField::text(PASSWORD_FIELD, DeviceField::Encoding::Latin1);
const DeviceField HeldPasswordField = DeviceField::text(PASSWORD_FIELD, DeviceField::Encoding::Latin1Entered);

// Reorders the forms but never adds one: a known form that this text does not produce is ignored.
// For "abcdé" the forms are five Latin-1 bytes, then six UTF-8 bytes; if known is the six-byte
// form, at is 1 and that form moves to the front.
QVector<QByteArray> enteredPasswordForms(const QString &text, const QByteArray &known)
{
    QVector<QByteArray> forms = DeviceField::enteredForms(text, PASSWORD_FIELD);
    const int at = known.isEmpty() ? -1 : forms.indexOf(known);
    // Covers two cases at once: -1 means nothing known or no match, 0 means the form is already
    // first. Neither needs a move.
    if (at > 0)
        forms.move(at, 0);
    return forms;
}

// Order does not matter here, so no known form is passed. "abcde" gives only five bytes and is
// refused, while "abcdé" passes through its six-byte UTF-8 form.
bool enteredPasswordWhole(const QString &text)
{
    const QVector<QByteArray> forms = enteredPasswordForms(text);
    return std::any_of(forms.cbegin(), forms.cend(),
                       [](const QByteArray &form) { return form.size() == PASSWORD_FIELD; });
}

// Shares its key with a 32-bit row of kRows and is not in the index, so find(), row() and
// integer() give the 32-bit row for "dataCollectInterval". Code that needs the 16-bit limit must
// name this object: 70000 fits four bytes but not two.
const RequestField P4PollInterval{"dataCollectInterval", QT_TRANSLATE_NOOP("dvpThread", "Data Polling Interval"),
                                  DeviceField::unsignedInt(2)};

const RequestField *find(const QString &key)
{
    return index().value(key, nullptr);
}

// For keys known to be in kRows. Q_ASSERT_X is compiled out of release builds, where the pointer
// is dereferenced unchecked, so a key that comes from outside belongs in find() instead.
const RequestField &row(const char *key)
{
    const RequestField *r = find(QLatin1String(key));
    Q_ASSERT_X(r, "SettingFields::row", key);
    return *r;
}

QVector<const RequestField *> rows(std::initializer_list<const char *> keys)
{
    QVector<const RequestField *> out;
    for (const char *key : keys) {
        // A misspelt key is dropped without a message, and the value then vanishes from both the
        // check and the list of sent keys. Keep the literals in pageRows() identical to those in
        // kRows.
        if (const RequestField *r = find(QLatin1String(key)))
            out.append(r);
    }
    return out;
}

std::optional<qint64> integer(const QVariantMap &map, const char *key)
{
    return row(key).field.units(map.value(QLatin1String(key)));
}

std::optional<QByteArray> text(const QVariantMap &map, const char *key)
{
    // Through encode(): bytes the device held go back as they are.
    QByteArray bytes;
    // A failed encode gives nullopt, not an empty array, so a caller can tell a refused value from
    // a text of no bytes.
    if (!row(key).field.encode(map.value(QLatin1String(key)), &bytes))
        return std::nullopt;
    return bytes;
}

namespace {

// The serial page's write sends the Modbus settings and the channel table:
// for an enabled RS485 port, and for any port in a restore.
bool pollsChannels(const QVariantMap &m, bool rs232)
{
    // A serialEnable that integer() cannot give counts as enabled, so the timing values and
    // channels are still checked. On RS485, serialEnable 0 gives false unless the request is a
    // restore; RS232 gives true only for a restore.
    return restoring(m) || (!rs232 && integer(m, "serialEnable").value_or(1) != 0);
}

// The rows of a P4 page's write, by its "setType".
QVector<const RequestField *> pageRows(const QString &page, const QVariantMap &m, bool rs232, bool withPower)
{
    // The order of the keys matters: p4Misfit() reports the first one that does not fit.
    if (page == QLatin1String("basic"))
        return rows({"outEn1", "outEn2", "description", "reportingInterval", "keepPower"});
    if (page == QLatin1String("ai")) {
        // Added by address, because rows() would find the 32-bit row under the same key.
        QVector<const RequestField *> out{&P4PollInterval};
        return out + rows({"aiPowerTime", "ai1Enable", "ai1type", "ai2Enable", "ai2type"});
    }
    if (page == QLatin1String("gpio")) {
        QVector<const RequestField *> out =
            rows({"gpio1Enable", "gpio1Type", "gpio1Pull", "gpio2Enable", "gpio2Type", "gpio2Pull"});
        // Type 2 is the counter, the one type for which the page itself sends the keep-last value.
        // A type that does not fit yields an empty optional, which is unequal to 2, so the row
        // stays out.
        if (restoring(m) || integer(m, "gpio2Type") == std::optional<qint64>(qint64(2)))
            out += rows({"gpioKeepLastValue"});
        return out;
    }
    if (page == QLatin1String("serial")) {
        QVector<const RequestField *> out =
            rows({"serialEnable", "baudrate", "databits", "stopbits", "parity"});
        // A restore overrides the port type but not withPower: a node without the power switch is
        // not sent the row even then.
        if ((rs232 || restoring(m)) && withPower)
            out += rows({"serialPower"});
        if (pollsChannels(m, rs232)) {
            out += rows({"executionInterval", "maxRespTime", "maxRetryTime"});
            out.append(&P4PollInterval);
            out += rows({"serialPowerTime", "serialRs485BridgeEnable", "serialRs485BridgePort"});
        }
        return out;
    }
    // An unknown or absent setType yields no rows, so p4Misfit() returns null and p4Sends() false
    // for it.
    return {};
}


} // namespace

bool restoring(const QVariantMap &request)
{
    // Without the key, value() gives an invalid QVariant, which toBool() turns into false: the
    // request counts as a page's own write.
    return request.value(QLatin1String(RestoreKey)).toBool();
}

const char *p4Misfit(const QVariantMap &m, bool withPower)
{
    const QString page = m.value(QStringLiteral("setType")).toString();
    // Any type text without "232", an absent one included, is treated as RS485.
    const bool rs232 = m.value(QStringLiteral("serialType")).toString().contains(QLatin1String("232"));
    const RequestField *bad = RequestFields::firstMisfit(m, pageRows(page, m, rs232, withPower));
    if (bad)
        return bad->setting;
    // The table is looked at only after every single value has fitted, and under the same
    // condition that adds the timing rows in pageRows().
    const bool channels = page == QLatin1String("serial") && pollsChannels(m, rs232);
    if (channels)
        return ChannelTable::misfit(m.value(QStringLiteral("channelData")).toList(), ChannelTable::DecimalPlaces::Zero);
    return nullptr;
}

// The answer depends on the request's values as well as on the key: gpioKeepLastValue is sent with
// gpio2Type 2 but not with gpio2Type 1, unless restoring.
bool p4Sends(const QVariantMap &m, const QString &key, bool withPower)
{
    const QString page = m.value(QStringLiteral("setType")).toString();
    const bool rs232 = m.value(QStringLiteral("serialType")).toString().contains(QLatin1String("232"));
    // The serial type picks the port the write goes to.
    if (page == QLatin1String("serial") && key == QLatin1String("serialType"))
        return true;
    for (const RequestField *r : pageRows(page, m, rs232, withPower)) {
        if (key == QLatin1String(r->key))
            return true;
    }
    return false;
}

// Goes through row(), so the key must be in kRows; the rows declared as float32() there are osh,
// osl, osh2 and osl2.
std::optional<float> floatValue(const QVariantMap &map, const char *key)
{
    return row(key).field.floatValue(map.value(QLatin1String(key)));
}

} // namespace SettingFields
