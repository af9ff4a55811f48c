#include "configcheck.h"

#include "core/shellformat.h"
#include "pages/lorawan/core/lorawanplans.h"
#include "pages/lorawan/core/lorawansave.h"
#include "pages/lorawan/core/lorawanview.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/p4/core/p4rules.h"
#include "pages/sensor/core/sensorsave.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QRegularExpression>
#include <QVariantList>

#include <array>
#include <cmath>

namespace ConfigCheck {

namespace {

// A value the LoRaWAN page gives for a field it hides: the write leaves the
// register as it is.
const char kHidden[] = "NOT VISIBLE VANTIREELVARONA";

bool isNumber(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &v)
{
    return v.userType() == QMetaType::QString;
}

// A number, or a text that reads as one.
std::optional<double> numberOf(const QVariant &v)
{
    double d = 0;
    bool ok = false;
    if (isNumber(v)) {
        d = v.toDouble(&ok);
    } else if (isText(v)) {
        d = v.toString().trimmed().toDouble(&ok);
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
        const qint64 w = v.toString().trimmed().toLongLong(&ok, 10);
        if (ok)
            return w;
    }
    return std::nullopt;
}

// The text a page field held: a text as it is, a number in plain digits.
// Anything else (a boolean, an object, a list) is no field's text.
std::optional<QString> fieldText(const QVariant &v)
{
    if (isText(v))
        return v.toString();
    if (isNumber(v)) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    return std::nullopt;
}

// Two values that stand for the same device value: equal numbers (a file
// carries every number as a double), or equal texts, lists and objects.
bool same(const QVariant &a, const QVariant &b)
{
    const std::optional<double> x = numberOf(a);
    const std::optional<double> y = numberOf(b);
    if (x && y)
        return *x == *y;
    if (a.userType() == QMetaType::QVariantList || a.userType() == QMetaType::QVariantMap)
        return a == b;
    return a.toString() == b.toString();
}

// The first failure of one map's checks.
class Check
{
public:
    // held: what the device holds of the map's keys, as its pages read them.
    Check(const QString &mapKey, const QVariantMap &map, const QVariantMap &held = QVariantMap())
        : mapKey(mapKey), m(map), held(held)
    {
    }

    // The file's value is the device's own: no page rule looks at it (the
    // description still does, last).
    bool own(const char *key) const
    {
        const auto it = held.constFind(QLatin1String(key));
        return it != held.constEnd() && m.contains(QLatin1String(key)) && same(m.value(QLatin1String(key)), *it);
    }
    // Every value the map shares with what was read is the device's own.
    bool allOwn() const
    {
        if (held.isEmpty())
            return false;
        for (auto it = held.begin(); it != held.end(); ++it) {
            if (m.contains(it.key()) && !same(m.value(it.key()), it.value()))
                return false;
        }
        return true;
    }
    const QVariantMap &heldValues() const { return held; }

    bool ok() const { return !first; }
    const std::optional<Failure> &failure() const { return first; }

    void fail(const QString &key, const QString &reason)
    {
        if (!first)
            first = Failure{mapKey, key, reason};
    }

    bool has(const char *key)
    {
        if (m.contains(QLatin1String(key)))
            return true;
        fail(QLatin1String(key), QStringLiteral("missing"));
        return false;
    }

    QVariant value(const char *key) const { return m.value(QLatin1String(key)); }

    // A text a page field held (numbers pass as their digits).
    QString text(const char *key)
    {
        if (!has(key))
            return QString();
        const std::optional<QString> t = fieldText(value(key));
        if (!t) {
            fail(QLatin1String(key), QStringLiteral("not a text or number"));
            return QString();
        }
        return *t;
    }

    void string(const char *key)
    {
        if (has(key) && !isText(value(key)) && !own(key))
            fail(QLatin1String(key), QStringLiteral("not a text"));
    }

    bool boolean(const char *key)
    {
        if (!has(key))
            return false;
        if (own(key))
            return numberOf(value(key)).value_or(value(key).toBool() ? 1 : 0) != 0;
        if (value(key).userType() != QMetaType::Bool) {
            fail(QLatin1String(key), QStringLiteral("not true or false"));
            return false;
        }
        return value(key).toBool();
    }

    // A whole number from low to high, as a number or its text.
    qint64 whole(const char *key, qint64 low, qint64 high)
    {
        if (!has(key))
            return 0;
        const std::optional<qint64> w = wholeOf(value(key));
        if (own(key))
            return w.value_or(0);
        if (!w || *w < low || *w > high) {
            fail(QLatin1String(key), QStringLiteral("not a whole number from %1 to %2").arg(low).arg(high));
            return 0;
        }
        return *w;
    }

    // A box: the number 1 or 0.
    bool flag(const char *key) { return whole(key, 0, 1) == 1; }

    // A selector's item: its index.
    int index(const char *key, int count) { return int(whole(key, 0, count - 1)); }

    double number(const char *key, double low, double high)
    {
        if (!has(key))
            return 0;
        const std::optional<double> d = numberOf(value(key));
        if (own(key))
            return d.value_or(0);
        if (!d || *d < low || *d > high) {
            fail(QLatin1String(key), QStringLiteral("not a number from %1 to %2").arg(low).arg(high));
            return 0;
        }
        return *d;
    }

    QString oneOf(const char *key, const QStringList &allowed)
    {
        const QString t = text(key);
        if (ok() && !allowed.contains(t) && !own(key))
            fail(QLatin1String(key), QStringLiteral("not one of %1").arg(allowed.join(QLatin1Char(' '))));
        return t;
    }

private:
    QString mapKey;
    QVariantMap m;
    QVariantMap held;
    std::optional<Failure> first;
};

// ---- RK44-P4 ----

// The RK44-P4 keeps these values in 16-bit registers. A field its page hides
// is not range-checked there, but it only ever holds what the device last
// reported; a file's value outside the register would wrap on the device.
void inRegister(Check &c, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (c.ok())
            c.whole(key, 0, 65535);
    }
}

// The analog inputs' polling field is in use on firmware up to 1.44.
bool aiPollInUse(const Device &d)
{
    return ShellFormat::swVerJudge(d.firmware, QStringLiteral("1.44")) != QLatin1String(">");
}

QString reportText(const QVariantMap &device)
{
    const std::optional<QString> t =
        fieldText(device.value(QStringLiteral("44P4_basic")).toMap().value(QStringLiteral("reportingInterval")));
    return t.value_or(QString());
}

QString aiPollText(const QVariantMap &device)
{
    const std::optional<QString> t =
        fieldText(device.value(QStringLiteral("44P4_ai")).toMap().value(QStringLiteral("dataCollectInterval")));
    return t.value_or(QString());
}

void checkP4Basic(Check &c, const QVariantMap &device, const Device &d)
{
    c.oneOf("setType", {QStringLiteral("basic")});
    c.string("deviecId");
    c.string("description");
    P4Rules::BasicInput in;
    in.reportInterval = {c.text("reportingInterval"), true, !c.own("reportingInterval")};
    in.aiPollInterval = {aiPollText(device), aiPollInUse(d)};
    in.firmware = d.firmware;
    c.flag("outEn1");
    c.flag("outEn2");
    c.index("keepPower", 3);
    if (!c.ok())
        return;
    if (const std::optional<P4Rules::Failure> f = P4Rules::checkBasic(in))
        c.fail(f->mark == P4Rules::Mark::AiPollInterval ? QStringLiteral("44P4_ai/dataCollectInterval")
                                                          : QStringLiteral("reportingInterval"),
               f->message);
}

void checkP4Ai(Check &c, const QVariantMap &device, const Device &d)
{
    c.oneOf("setType", {QStringLiteral("ai")});
    P4Rules::AiInput in;
    in.ai1Enable = c.flag("ai1Enable");
    in.ai2Enable = c.flag("ai2Enable");
    in.ai1Type = c.index("ai1type", 2);
    in.ai2Type = c.index("ai2type", 2);
    in.pollInterval = {c.text("dataCollectInterval"), aiPollInUse(d), !c.own("dataCollectInterval")};
    in.reportInterval = reportText(device);
    const QString powerTime = c.text("aiPowerTime");
    // The map holds 0 while the power output is off.
    in.power = wholeOf(c.value("aiPowerTime")).value_or(1) != 0;
    in.powerTime = {powerTime, in.power, !c.own("aiPowerTime")};
    if (!c.ok())
        return;
    if (const std::optional<P4Rules::Failure> f = P4Rules::checkAi(in))
        c.fail(f->mark == P4Rules::Mark::AiPowerTime ? QStringLiteral("aiPowerTime")
                                                       : QStringLiteral("dataCollectInterval"),
               f->message);
    // A field this firmware hides holds what the device last reported.
    inRegister(c, {"dataCollectInterval", "aiPowerTime"});
}

void checkP4Gpio(Check &c)
{
    c.oneOf("setType", {QStringLiteral("gpio")});
    c.flag("gpio1Enable");
    c.flag("gpio2Enable");
    c.index("gpio1Type", 2);
    c.index("gpio2Type", 3);
    c.flag("gpio1Pull");
    c.flag("gpio2Pull");
    c.boolean("gpioKeepLastValue");
}

void checkChannelRows(Check &c, const QVariantList &rows, bool active)
{
    if (rows.size() > P4Rules::kChannelRows) {
        c.fail(QStringLiteral("channelData"), QStringLiteral("more than %1 rows").arg(P4Rules::kChannelRows));
        return;
    }
    std::array<P4Rules::ChannelRowInput, P4Rules::kChannelRows> inputs;
    for (int r = 0; r < rows.size(); ++r) {
        const QString at = QStringLiteral("channelData/%1").arg(r);
        if (rows.at(r).userType() != QMetaType::QVariantMap) {
            c.fail(at, QStringLiteral("not an object"));
            return;
        }
        const QVariantMap row = rows.at(r).toMap();
        // The keys of a row end in its position.
        const QString n = QString::number(r);
        auto key = [&n](const char *stem) { return QLatin1String(stem) + n; };
        Check rc(QStringLiteral("44P4_serial"), row);
        const QByteArray names[] = {key("name").toLatin1(), key("slaveid").toLatin1(), key("addr").toLatin1(),
                                    key("quantity").toLatin1(), key("type").toLatin1(), key("sign").toLatin1(),
                                    key("value").toLatin1()};
        P4Rules::ChannelRowInput &in = inputs[size_t(r)];
        in.shown = active;
        in.id = QString::number(rc.whole("num", 1, P4Rules::kChannelRows));
        in.name = rc.text(names[0].constData());
        in.slaveId = rc.text(names[1].constData());
        in.address = rc.text(names[2].constData());
        in.quantity = rc.text(names[3].constData());
        if (P4Rules::channelTypeIndex(int(rc.whole(names[4].constData(), 0, 255))) < 0)
            rc.fail(key("type"), QStringLiteral("no channel type"));
        rc.whole(names[5].constData(), 0, 1);
        rc.text(names[6].constData());
        if (!rc.ok()) {
            c.fail(at + QLatin1Char('/') + rc.failure()->key, rc.failure()->reason);
            return;
        }
    }
    const P4Rules::RowCheck check = P4Rules::checkRows(inputs);
    if (!check.message.isEmpty()) {
        const int row = check.marks.isEmpty() ? 0 : check.marks.first().row;
        c.fail(QStringLiteral("channelData/%1").arg(row), check.message);
    }
}

void checkP4Serial(Check &c, const QVariantMap &device, const Device &d)
{
    c.oneOf("setType", {QStringLiteral("serial")});
    P4Rules::SerialInput in;
    in.enable = c.flag("serialEnable");
    in.type = c.oneOf("serialType", {QStringLiteral("RS485 (Modbus Master)"), QStringLiteral("RS232")});
    in.baudRate = c.oneOf("baudrate", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    in.dataBits = c.oneOf("databits", {"7", "8"});
    in.stopBits = c.oneOf("stopbits", {"1", "2"});
    in.parity = c.oneOf("parity", {"0", "1", "2"});
    in.power = c.boolean("serialPower");
    in.bridge = c.flag("serialRs485BridgeEnable");
    if (!c.ok())
        return;
    const bool rs485 = in.type.contains(QLatin1String("485"));
    // The device takes the timing, the bridge and the rows only for an
    // enabled RS485 port.
    const bool active = rs485 && in.enable;
    // The serial polling field is never shown on the RK44-P4.
    in.pollInterval = {c.text("dataCollectInterval"), false, !c.own("dataCollectInterval")};
    in.reportInterval = reportText(device);
    in.executionInterval = {c.text("executionInterval"), active, !c.own("executionInterval")};
    in.responseTime = {c.text("maxRespTime"), active, !c.own("maxRespTime")};
    in.retryCount = {c.text("maxRetryTime"), active, !c.own("maxRetryTime")};
    in.powerTime = {c.text("serialPowerTime"), in.power && (rs485 ? in.enable : d.p4Rs232Power),
                    !c.own("serialPowerTime")};
    in.bridgePort = {c.text("serialRs485BridgePort"), active && in.bridge, !c.own("serialRs485BridgePort")};
    if (!c.has("channelData"))
        return;
    if (c.value("channelData").userType() != QMetaType::QVariantList) {
        c.fail(QStringLiteral("channelData"), QStringLiteral("not a list"));
        return;
    }
    if (!c.ok())
        return;
    if (const std::optional<P4Rules::Failure> f = P4Rules::checkSerialFields(in)) {
        c.fail(QStringLiteral("serial"), f->message);
        return;
    }
    inRegister(c, {"dataCollectInterval", "executionInterval", "maxRespTime", "maxRetryTime", "serialPowerTime"});
    if (!c.ok() || c.own("channelData"))
        return;
    checkChannelRows(c, c.value("channelData").toList(), active);
}

// ---- LoRaWAN ----

bool keptAsIs(const QString &text)
{
    return text.contains(QLatin1String(ConfigFile::kMasked).left(3)) || text == QLatin1String(kHidden);
}

bool hexText(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    return hex.match(text).hasMatch();
}

void checkLoraBasic(Check &c, const Device &d)
{
    const ConfigFile::Family family = ConfigFile::familyOf(d.productName);
    c.string("deviceName");
    LorawanSave::BasicInput in;
    // An identifier or key is written only when it is given in full.
    auto identifier = [&c](const char *key) {
        const QString t = c.text(key);
        const bool given = !keptAsIs(t) && !c.own(key);
        if (given && !hexText(t))
            c.fail(QLatin1String(key), QStringLiteral("not hexadecimal"));
        return LorawanSave::Field{t, given};
    };
    in.devEui = identifier("devEui");
    in.appEui = identifier("appEui");
    in.appKey = identifier("appKey");
    in.devAddr = identifier("devAddr");
    in.networkSessionKey = identifier("networkSessionkey");
    in.appSessionKey = identifier("appSessionKey");
    // The ports: the RK44-D4's page hides both, a sensor's the serial one;
    // a hidden port given must still be a number.
    for (const char *key : {"appPort", "rs232Port"}) {
        const QString t = c.text(key);
        const bool shown = key[0] == 'a' ? family != ConfigFile::D4 : family == ConfigFile::P4;
        const LorawanSave::Field f{t, shown && !keptAsIs(t) && !c.own(key)};
        if (c.ok() && !f.visible && !keptAsIs(t) && !t.isEmpty() && !wholeOf(t))
            c.fail(QLatin1String(key), QStringLiteral("not a number"));
        if (key[0] == 'a')
            in.appPort = f;
        else
            in.rs232Port = f;
    }
    in.networkId = {c.text("networkId"), false};
    // The class, confirm mode, ADR, CN470 mode and version: a value of the
    // tab's widgets, or one the device held that they cannot show, which
    // the tab writes back as it was (one register byte).
    c.whole("workingMode", 0, 255);
    const QString join = c.oneOf("joinType", {"0", "1", QLatin1String(kHidden)});
    in.joinTypeIndex = join == QLatin1String("1") ? 1 : 0;
    // The keys the join type asks for are checked when it is the file's own.
    if (c.own("joinType") && join != QLatin1String("0") && join != QLatin1String("1"))
        in.joinTypeIndex = 0;
    // A version is one of the lists' items (of either join type: a hidden
    // row writes back the device's own).
    const qint64 version = c.whole("loraVersion", 0, 255);
    bool listed = false;
    for (int joinType : {0, 1})
        for (const LorawanView::VersionItem &item : LorawanView::versionItems(joinType))
            listed = listed || item.value == version;
    if (c.ok() && !listed && !c.own("loraVersion"))
        c.fail(QStringLiteral("loraVersion"), QStringLiteral("not a LoRaWAN version"));
    c.whole("datarate", 0, d.dataRates - 1);
    c.whole("comfirmMode", 0, 255);
    c.whole("adrMode", 0, 255);
    c.whole("linkwanFreMode", 0, 255);
    if (!c.ok())
        return;
    const QList<LorawanSave::Refusal> refusals = LorawanSave::checkBasic(in);
    if (!refusals.isEmpty())
        c.fail(refusals.first().fields.value(0, QStringLiteral("loraBasic")), refusals.first().message);
}

void checkListPlan(Check &c)
{
    const QString regionName = c.text("frequenceName");
    const LorawanPlans::Region *region = LorawanPlans::regionNamed(regionName.trimmed());
    if (c.ok() && (!region || region->page != LorawanPlans::ListPage)) {
        c.fail(QStringLiteral("frequenceName"), QStringLiteral("no region with a channel list"));
        return;
    }
    c.whole("frequenceIndex", 0, 255);
    const QString mask = c.text("channemMask");
    static const QRegularExpression maskForm(QStringLiteral("^00[0-9a-f]{1,2}$"));
    if (c.ok() && !maskForm.match(mask).hasMatch())
        c.fail(QStringLiteral("channemMask"), QStringLiteral("not a channel mask"));
    if (!c.ok())
        return;
    const uint bits = mask.mid(2).toUInt(nullptr, 16);
    LorawanSave::ListInput in;
    in.minFrequency = region->minFrequency;
    in.maxFrequency = region->maxFrequency;
    static const QRegularExpression hertz(QStringLiteral("^[0-9]{1,10}$"));
    for (int n = 0; n < 8; ++n) {
        const QByteArray key = QStringLiteral("fre%1").arg(n).toLatin1();
        const QString t = c.text(key.constData());
        if (c.ok() && !hertz.match(t).hasMatch())
            c.fail(QLatin1String(key), QStringLiteral("not a frequency in Hz"));
        if (!c.ok())
            return;
        // The list save's channels are in MHz.
        in.channels.append({(bits >> n & 1u) != 0, QString::number(t.toLongLong() / 1.0e6, 'f', 6)});
    }
    const QList<LorawanSave::Refusal> refusals = LorawanSave::checkList(in);
    if (!refusals.isEmpty())
        c.fail(QStringLiteral("loraChannel"), refusals.first().message);
}

void checkFixedPlan(Check &c)
{
    const QString regionName = c.text("frequenceName");
    const LorawanPlans::Region *region = LorawanPlans::regionNamed(regionName.trimmed());
    if (c.ok() && (!region || region->page != LorawanPlans::FixedPlanPage)) {
        c.fail(QStringLiteral("frequenceName"), QStringLiteral("no region with a fixed plan"));
        return;
    }
    c.whole("frequenceIndex", 0, 255);
    static const QRegularExpression word(QStringLiteral("^[0-9a-f]{4}$"));
    bool any = false;
    for (int k = 0; k < 6; ++k) {
        const QByteArray key = QStringLiteral("cm%1").arg(k + 1).toLatin1();
        const QString t = c.text(key.constData());
        if (c.ok() && !word.match(t).hasMatch())
            c.fail(QLatin1String(key), QStringLiteral("not four hexadecimal digits"));
        if (!c.ok())
            return;
        const uint w = t.toUInt(nullptr, 16);
        // No channel past the region's plan.
        for (int bit = 0; bit < 16; ++bit) {
            if ((w >> bit & 1u) == 0)
                continue;
            if (16 * k + bit >= region->channelCount) {
                c.fail(QLatin1String(key), QStringLiteral("a channel the region does not have"));
                return;
            }
            any = true;
        }
    }
    if (!any)
        c.fail(QStringLiteral("loraChannel"), QStringLiteral("Please enable at least one channel."));
}

// Runs the checks of an inner map of c's map, reporting under c's map with
// the inner key in front.
template <typename Fn>
void inner(Check &c, const char *key, Fn checks)
{
    if (!c.ok())
        return;
    if (c.value(key).userType() != QMetaType::QVariantMap) {
        c.fail(QLatin1String(key), QStringLiteral("not an object"));
        return;
    }
    Check ic(QString(), c.value(key).toMap(), c.heldValues().value(QLatin1String(key)).toMap());
    checks(ic);
    if (!ic.ok())
        c.fail(QLatin1String(key) + QLatin1Char('/') + ic.failure()->key, ic.failure()->reason);
}

void checkApply(Check &c, const Device &d)
{
    c.string("deviceName");
    c.string("frequenceName");
    c.whole("frequenceIndex", -1, 255);
    const bool basic = c.boolean("basicModify");
    const bool channel = c.boolean("channelModify");
    // The file never carries the Advanced tab.
    if (c.boolean("advancedModify"))
        c.fail(QStringLiteral("advancedModify"), QStringLiteral("not false"));
    if (basic)
        inner(c, "loraBasic", [&d](Check &ic) { checkLoraBasic(ic, d); });
    // An empty plan does not change the channels.
    const QVariant plan = c.value("loraChannel");
    if (channel && !(plan.userType() == QMetaType::QVariantMap && plan.toMap().isEmpty())) {
        inner(c, "loraChannel", [](Check &ic) {
            // The device's own plan goes back as it is.
            if (ic.allOwn())
                return;
            if (ic.boolean("fixedFre"))
                checkFixedPlan(ic);
            else if (ic.ok())
                checkListPlan(ic);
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

// A calibration text of the form: a number within the page's limit, or empty
// while its box is off.
void calibrationText(Check &c, const char *key, const char *enable, const SensorSave::CalibrationLimit &limit)
{
    const QString t = c.text(key);
    const bool on = c.boolean(enable);
    if (!c.ok() || (t.isEmpty() && !on) || c.own(key))
        return;
    bool ok = false;
    const double v = limit.integer ? double(t.toInt(&ok, 10)) : t.toDouble(&ok);
    if (!ok || v < limit.low || v > limit.high)
        c.fail(QLatin1String(key), QLatin1String(limit.message));
}

SensorSave::CalibrationLimit limitOf(const QVector<SensorSave::CalibrationLimit> &limits, const char *edit)
{
    for (const SensorSave::CalibrationLimit &l : limits) {
        if (qstrcmp(l.edit, edit) == 0)
            return l;
    }
    return {edit, false, 0, 0, "no limit"};
}

void checkDeviceSetting(Check &c, const Device &d)
{
    // The write picks the sensor's block layout by this name.
    const QString productpn = c.text("productpn");
    if (c.ok() && withoutLastPart(productpn) != withoutLastPart(d.modelName)
        && !(ConfigFile::familyOf(d.productName) == ConfigFile::D4 && productpn.contains(d.productName)))
        c.fail(QStringLiteral("productpn"), QStringLiteral("another model"));
    c.string("deviceName");
    c.string("frequenceName");
    c.whole("frequenceIndex", -1, 255);
    c.oneOf("autoReport", {"0", "1"});
    const SensorSave::Range range = SensorSave::reportIntervalRange(d.productName, d.modelName);
    const qint64 seconds = c.whole("reportingInterval", qint64(range.low * 60), qint64(range.high * 60));
    if (c.ok() && seconds % 60 != 0 && !c.own("reportingInterval"))
        c.fail(QStringLiteral("reportingInterval"), range.message);
    const int unit = c.index("tempUint", 2);
    c.boolean("screenAutoSleep");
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
            c.boolean(key);
    }
    if (!c.ok())
        return;

    const QVector<SensorSave::CalibrationLimit> limits = SensorSave::calibrationLimits(d.modelName);
    // Tenths of a degree on the scale the unit selector named.
    const SensorSave::CalibrationLimit temp = limitOf(limits, "calibrationSettingTemp_lineedit");
    const char *shownTemp = unit == 0 ? "calibrationTempValue" : "calibrationTempValue2";
    if (written("calibrationTempValue")) {
        c.number("calibrationTempValue", -1.0e6, 1.0e6);
        c.number("calibrationTempValue2", -1.0e6, 1.0e6);
        c.number(shownTemp, temp.low * 10, temp.high * 10);
    }
    const SensorSave::CalibrationLimit humi = limitOf(limits, "calibrationSettingHumi_lineedit");
    if (written("calibrationHumiValue"))
        c.number("calibrationHumiValue", humi.low * 2, humi.high * 2);
    const struct {
        const char *value;
        const char *enable;
        const char *edit;
    } texts[] = {
        {"calibrationIllumiValue", "calibrationIllumiEnable", "calibrationSettingIllumi_lineedit"},
        {"calibrationCo2Value", "calibrationCo2Enable", "calibrationSettingCo2_lineedit"},
        {"calibrationConductivityValue", "calibrationConductivityEnable", "calibrationSettingConductivity_lineedit"},
        {"calibrationPressureValue", "calibrationPressureEnable", "calibrationSettingPressure_lineedit"},
        {"calibrationTVOCValue", "calibrationTVOCEnable", "calibrationSettingTVOC_lineedit"},
    };
    for (const auto &t : texts) {
        if (written(t.value))
            calibrationText(c, t.value, t.enable, limitOf(limits, t.edit));
    }
    const SensorSave::CalibrationLimit barometric = limitOf(limits, "calibrationSettingBarometric_lineedit");
    if (written("calibrationBarometricValue"))
        c.number("calibrationBarometricValue", barometric.low * 10, barometric.high * 10);

    // The RK44-D4's calibration pair, in use while it is allowed.
    const bool allowed = c.oneOf("allowCalibration", {"0", "1"}) == QLatin1String("1");
    const SensorSave::CalibrationLimit d4Temp = limitOf(limits, "loraTempCaliVal_lineedit");
    const SensorSave::CalibrationLimit d4Humi = limitOf(limits, "loraHumiCaliVal_lineedit");
    if (allowed)
        c.number("tempCalibration", d4Temp.low * 10, d4Temp.high * 10);
    else
        c.number("tempCalibration", -32768, 32767);
    const QString humiText = c.text("humiCalibration");
    if (c.ok() && (allowed || !humiText.isEmpty()) && !c.own("humiCalibration")) {
        bool ok = false;
        const double v = humiText.toDouble(&ok);
        if (!ok || v < d4Humi.low || v > d4Humi.high)
            c.fail(QStringLiteral("humiCalibration"), QLatin1String(d4Humi.message));
    }
    if (c.value("thresholdMode").isValid())
        c.whole("thresholdMode", 0, 4);

    // The keys of the groups the form showed.
    if (c.value("abnormalEnable").isValid()) {
        c.boolean("abnormalEnable");
        c.number("abnormalRange", -32768, 65535);
        c.whole("abnormalValue", 0, 255);
    }
    if (c.value("calibrationSVEnable").isValid()) {
        c.boolean("calibrationSVEnable");
        c.number("calibrationSVValue", -32768, 32767);
        if (c.value("calibrationSVValue2").isValid())
            c.number("calibrationSVValue2", -32768, 32767);
    }
    if (c.value("thresholdEnable").isValid()) {
        const bool enabled = c.boolean("thresholdEnable");
        // The temperature group keeps tenths of a degree Celsius, the
        // others the device's own unit, scaled to a 16-bit value.
        const bool temperature = c.value("thresholdGreater2").isValid();
        double low = -32768;
        double high = 32767;
        if (temperature) {
            const QStringList bounds = SensorSave::temperatureBounds(d.modelName, true);
            low = bounds.at(0).toDouble() * 10;
            high = bounds.at(1).toDouble() * 10;
        }
        std::optional<double> bound[2];
        const char *keys[2] = {"thresholdGreater", "thresholdLess"};
        for (int k = 0; k < 2; ++k) {
            if (!c.has(keys[k]))
                return;
            const QVariant v = c.value(keys[k]);
            if (isText(v) && v.toString().isEmpty())
                continue;
            bound[k] = numberOf(v);
            if (c.own(keys[k]))
                continue;
            if (!bound[k] || *bound[k] < low || *bound[k] > high) {
                c.fail(QLatin1String(keys[k]), QStringLiteral("not a number from %1 to %2").arg(low).arg(high));
                return;
            }
        }
        const bool ownRule = c.own("thresholdGreater") && c.own("thresholdLess") && c.own("thresholdEnable");
        if (enabled && !bound[0] && !bound[1] && !ownRule)
            c.fail(QStringLiteral("thresholdGreater"), QStringLiteral("no bound given"));
        // The page checks the pair only while the rule is on.
        if (enabled && bound[0] && bound[1] && *bound[0] == *bound[1] && !ownRule)
            c.fail(QStringLiteral("thresholdLess"), QStringLiteral("equal to the other bound"));
        if (temperature) {
            for (const char *key : {"thresholdGreater2", "thresholdLess2"}) {
                const QVariant v = c.value(key);
                if (!(isText(v) && v.toString().isEmpty()))
                    c.number(key, -32768, 32767);
            }
        }
        if (c.value("thresholdDataCollectInterval").isValid()) {
            const qint64 interval = c.whole("thresholdDataCollectInterval", 60, qint64(range.high * 60));
            if (c.ok() && interval % 60 != 0 && !c.own("thresholdDataCollectInterval"))
                c.fail(QStringLiteral("thresholdDataCollectInterval"), QStringLiteral("not whole minutes"));
        }
        // Minutes, held by the device in seconds in 16 bits.
        c.whole("thresholdContinue", 0, 65535 / 60);
        c.whole("thresholdLock", 0, 65535 / 60);
    }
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

std::optional<Failure> check(const QVariantMap &device, const Device &connected)
{
    const ConfigFile::Family family = ConfigFile::familyOf(connected.productName);
    const QStringList keys = ConfigFile::requiredMaps(family);
    if (keys.isEmpty())
        return Failure{QString(), QString(), QStringLiteral("no family")};
    for (const QString &key : keys) {
        const QVariant value = device.value(key);
        if (value.userType() != QMetaType::QVariantMap)
            return Failure{key, QString(), QStringLiteral("not an object")};
        Check mc(key, value.toMap(), key == QLatin1String("lorawan_apply")
                                         ? QVariantMap{{QStringLiteral("loraBasic"), connected.held.value(QStringLiteral("loraBasic"))},
                                                       {QStringLiteral("loraChannel"), connected.held.value(QStringLiteral("loraChannel"))}}
                                         : connected.held.value(key));
        if (key == QLatin1String("44P4_basic"))
            checkP4Basic(mc, device, connected);
        else if (key == QLatin1String("44P4_ai"))
            checkP4Ai(mc, device, connected);
        else if (key == QLatin1String("44P4_gpio"))
            checkP4Gpio(mc);
        else if (key == QLatin1String("44P4_serial"))
            checkP4Serial(mc, device, connected);
        else if (key == QLatin1String("deviceSetting"))
            checkDeviceSetting(mc, connected);
        else if (key == QLatin1String("lorawan_apply"))
            checkApply(mc, connected);
        // Last, what the device holds of every value the map's write sends:
        // a file's value the device cannot hold as given fails the import
        // before anything is sent, as the page's own typing would.
        if (mc.ok()) {
            const QVariantMap m = value.toMap();
            const char *bad = nullptr;
            if (key.startsWith(QLatin1String("44P4_")))
                bad = SettingFields::p4Misfit(m, true);
            else if (key == QLatin1String("lorawan_apply")) {
                // An empty plan does not change the channels, as the import sends it.
                QVariantMap apply = m;
                if (apply.value(QStringLiteral("loraChannel")).toMap().isEmpty())
                    apply.insert(QStringLiteral("channelModify"), false);
                bad = LoraRegisters::misfit(apply, LoraRegisters::layoutFor(connected.productName));
            }
            else if (key == QLatin1String("deviceSetting")) {
                const SensorSettings::ModelPlan &plan = SensorSettings::planFor(m.value(QStringLiteral("productpn")).toString());
                const bool d4 = connected.productName.contains(QLatin1String("44D4"));
                bad = SensorSettings::misfit(m, d4 ? SensorSettings::d4Steps() : plan.steps, plan);
            }
            if (bad)
                mc.fail(key, QStringLiteral("a value the device cannot hold: %1").arg(QLatin1String(bad)));
        }
        if (!mc.ok())
            return mc.failure();
    }
    return std::nullopt;
}

} // namespace ConfigCheck
