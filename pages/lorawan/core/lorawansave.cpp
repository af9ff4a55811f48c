#include "lorawansave.h"

#include "core/fieldcaptions.h"
#include "core/typedtext.h"
#include "link/devicefield.h"
#include "pages/lorawan/core/lorawanplans.h"
#include "worker/describedvalues.h"
#include "worker/loraregisters.h"
#include "worker/modelflags.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <set>

namespace LorawanSave {

namespace {

const char kInvalid[] = "Invalid value.";
const char kDecimals[] = "Please enter a frequency with no more than 4 decimal places.";
const char kHints[] = "Please enter the enabled channel index according to the hints.";
const char kMasked[] = "***";
const char kExportMask[] = "**********";

Refusal refuse(const char *message, const QStringList &fields = {})
{
    return {QLatin1String(message), fields};
}

// The captions of edits, as a sentence names them: "A", "A and B", "A, B
// and C".
QString captionsOf(const QStringList &edits)
{
    QStringList captions;
    for (const QString &edit : edits)
        captions.append(FieldCaptions::of(edit));
    if (captions.size() < 2)
        return captions.value(0);
    const QString last = captions.takeLast();
    return captions.join(QLatin1String(", ")) + QLatin1String(" and ") + last;
}

// Empty edits the save needs: the page's "Invalid value.", with the fields
// and what is wrong with them. empty: the edits named; marked: the edits
// given the red border.
Refusal emptyRefusal(const QStringList &empty, const QStringList &marked)
{
    const QString verb = empty.size() > 1 ? QStringLiteral("are") : QStringLiteral("is");
    return {QStringLiteral("%1: %2 %3 empty.").arg(QLatin1String(kInvalid).chopped(1), captionsOf(empty), verb), marked};
}
Refusal emptyRefusal(const QStringList &empty)
{
    return emptyRefusal(empty, empty);
}

// The first character of text that is none of what a field takes (its
// first code point that takes fails), by name; empty when each is taken.
QString firstNotTaken(const QString &text, const std::function<bool(QChar)> &takes)
{
    for (int i = 0; i < text.size(); ++i) {
        if (takes(text.at(i)))
            continue;
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        return TypedText::characterName(text.mid(i, length));
    }
    return QString();
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The fixed plan's channel list that does not follow the hints: the field
// named, and, as the page has always done, not marked.
Refusal hintsRefusal()
{
    return {FieldCaptions::named(QStringLiteral("fixedLoraChannelEnableIndex_lineedit"), QLatin1String(kHints)), {}};
}

// A key field that holds something other than hexadecimal digits.
Refusal notHex(const char *edit, const QString &text)
{
    return {QStringLiteral("%1: %2 takes hexadecimal digits (0-9, A-F) only, not %3.")
                .arg(QLatin1String(kInvalid).chopped(1), FieldCaptions::of(QLatin1String(edit)),
                     firstNotTaken(text, isHexDigit)),
            {QLatin1String(edit)}};
}

// A number field whose text is no number of the page's form: the first
// character no such number holds, or the text itself.
Refusal notANumber(const char *edit, const QString &text, bool decimals)
{
    const QString trimmed = text.trimmed();
    const QString character = firstNotTaken(trimmed, [decimals](QChar c) {
        return isDecimalDigit(c) || (decimals && c == QLatin1Char('.'));
    });
    const QString caption = FieldCaptions::of(QLatin1String(edit));
    const QString invalid = QLatin1String(kInvalid).chopped(1);
    if (trimmed.isEmpty())
        return emptyRefusal({QLatin1String(edit)});
    if (!character.isEmpty())
        return {QStringLiteral("%1: %2 does not take %3.").arg(invalid, caption, character), {QLatin1String(edit)}};
    if (!decimals && !trimmed.isEmpty())
        return {QStringLiteral("%1: %2 is past what %3 holds.").arg(invalid, trimmed, caption), {QLatin1String(edit)}};
    return {QStringLiteral("%1: \"%2\" is not a number of %3.").arg(invalid, trimmed, caption), {QLatin1String(edit)}};
}

// A whole number written in decimal digits (surrounding blanks allowed).
bool wholeNumber(const QString &text, qint64 *value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

// A port: a number from 1 to 223.
bool validPort(const QString &text)
{
    qint64 v = 0;
    return wholeNumber(text, &v) && v >= 1 && v <= 223;
}

// At most a whole number, or a text that is not one.
bool overLimit(const QString &text, qint64 limit)
{
    qint64 v = 0;
    return !wholeNumber(text, &v) || v < 0 || v > limit;
}

// Hexadecimal digits only. The edits also let blanks through, and a blank
// would otherwise reach the device as a zero nibble.
bool hexDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
}

// A key field the device takes as typed: visible, and not the mask a sensor
// shows for a stored key (that one is left unwritten).
bool hexRefused(const Field &f)
{
    return f.visible && !f.text.contains(QLatin1String(kMasked)) && !hexDigits(f.text);
}

// A frequency in MHz with more decimals than the device's 100 Hz steps carry
// (trailing zeros carry nothing).
bool tooManyDecimals(const QString &megahertz)
{
    QString text = megahertz.trimmed();
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text.size() - point - 1 > 4;
}

QString hexWord(quint32 word)
{
    return QString::number(word & 0xffff, 16).rightJustified(4, QLatin1Char('0'));
}

// The band edges (MHz) of each region index; the RX2 downlink lies inside.
struct Band {
    int index;
    double low, high;
};
const Band kBands[] = {
    {LorawanPlans::RegionCN470, 470, 510},       {LorawanPlans::RegionEU433, 433.175, 434.665},
    {LorawanPlans::RegionAS923, 915, 928},       {LorawanPlans::RegionAU915, 915, 928},
    {LorawanPlans::RegionEU868, 863, 870},       {LorawanPlans::RegionKR920, 920.9, 923.3},
    {LorawanPlans::RegionIN865, 865, 867},       {LorawanPlans::RegionUS915, 902, 928},
    {LorawanPlans::RegionUS915Hybrid, 902, 928}, {LorawanPlans::RegionCN779, 779, 787},
    {LorawanPlans::RegionRU864, 864, 870},
};

QString number6(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// ---- What each tab read ----

namespace {

// The record's text of each key that the read brought (an empty member is a
// register the read did not bring).
void putRead(QVariantMap &m, const GET_LORA_GENGERAL_INFO &record, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const LoraRegisters::Field *f = LoraRegisters::field(QLatin1String(key));
        if (f && !(record.*(f->member)).isEmpty())
            m.insert(QLatin1String(key), record.*(f->member));
    }
}

QStringList channelWidgets(int n)
{
    return {QStringLiteral("channel%1_cb").arg(n), QStringLiteral("frequency%1_lineedit").arg(n),
            QStringLiteral("channelAll_cb"), QStringLiteral("supportFre_cbx"), QStringLiteral("supportFre2_cbx")};
}

} // namespace

QVariantMap basicValues(const GET_LORA_GENGERAL_INFO &record)
{
    QVariantMap m;
    putRead(m, record,
            {"devEui", "appEui", "appPort", "rs232Port", "workingMode", "joinType", "loraVersion", "appKey",
             "networkId", "devAddr", "networkSessionkey", "appSessionKey", "datarate", "comfirmMode", "adrMode",
             "linkwanFreMode"});
    // As the tab shows them: the same bytes.
    for (const char *key : {"devEui", "appEui"}) {
        if (m.contains(QLatin1String(key)))
            m.insert(QLatin1String(key), m.value(QLatin1String(key)).toString().toUpper());
    }
    return m;
}

QVariantMap advancedValues(const GET_LORA_GENGERAL_INFO &record)
{
    QVariantMap m;
    putRead(m, record,
            {"txPower", "joinDelay1", "receiveDelay1", "receiveDelay2", "joinTrials", "retx", "rx2Datarate",
             "actTimeout", "dutyCycleSwitch", "dutyCycle", "uplinkFrameCounter", "downlinkFrameCounter"});
    // The record holds Hz; the request carries units of 100 Hz, exactly.
    const LoraRegisters::Field *rx2 = LoraRegisters::field(QStringLiteral("rx2Fre"));
    const std::optional<qint64> hz = DeviceField::unsignedInt(4).units(record.rx2Fre);
    if (!record.rx2Fre.isEmpty() && hz)
        m.insert(QStringLiteral("rx2Fre"), rx2->device.requestText(*hz));
    return m;
}

QVariantMap channelValues(const GET_LORA_GENGERAL_INFO &record, const QString &regionName, int regionIndex)
{
    QVariantMap m;
    const QString *frequencies[8] = {&record.fre0, &record.fre1, &record.fre2, &record.fre3,
                                     &record.fre4, &record.fre5, &record.fre6, &record.fre7};
    for (int n = 0; n < 8; ++n) {
        if (!frequencies[n]->isEmpty())
            m.insert(QStringLiteral("fre%1").arg(n), *frequencies[n]);
    }
    // The list plan's mask is the fixed plan's first word.
    const QString *words[6] = {&record.channemMask, &record.cm1, &record.cm2, &record.cm3, &record.cm4, &record.cm5};
    if (!record.channemMask.isEmpty()) {
        // In the list plan's own form where it holds it (its eight channels).
        bool ok = false;
        const uint word = record.channemMask.toUInt(&ok, 16);
        m.insert(QStringLiteral("channemMask"),
                 ok && word <= 0xff ? QStringLiteral("00") + QString::number(word, 16) : record.channemMask);
    }
    for (int k = 0; k < 6; ++k) {
        if (!words[k]->isEmpty())
            m.insert(QStringLiteral("cm%1").arg(k + 1), *words[k]);
    }
    m.insert(QStringLiteral("frequenceName"), regionName.trimmed());
    m.insert(QStringLiteral("frequenceIndex"), regionIndex);
    return m;
}

const QVector<ReadBaseline::Source> &basicSources()
{
    static const QVector<ReadBaseline::Source> rows = {
        {"devEui", {"deviceEUI_lineedit"}},
        {"appEui", {"appEUI_lineedit"}},
        {"appPort", {"ApplicationPort_lineedit"}},
        {"rs232Port", {"loraRs232Port_lineedit"}},
        {"workingMode", {"loraWorkingMode_cbx"}},
        {"joinType", {"joinType_cbx"}},
        // The join type picks the version list.
        {"loraVersion", {"loraVersion_cbx", "joinType_cbx"}},
        {"appKey", {"appKey_lineEdit"}},
        {"networkId", {"networkID_lineEdit"}},
        {"devAddr", {"devAddr_lineEdit"}},
        {"networkSessionkey", {"networkSessionKey_lineEdit"}},
        {"appSessionKey", {"appSessionKey_lineEdit"}},
        {"datarate", {"datarate_cbx"}},
        {"comfirmMode", {"loraRegularConfirmed_cb", "loraAlarmConfirm_cb"}},
        {"adrMode", {"adrMode_cb"}},
        {"linkwanFreMode", {"freCN470_cbx"}},
    };
    return rows;
}

const QVector<ReadBaseline::Source> &advancedSources()
{
    static const QVector<ReadBaseline::Source> rows = {
        {"txPower", {"txPower_lineedit"}},
        {"joinDelay1", {"joinDelay_lineedit"}},
        {"receiveDelay1", {"receDelay1_lineedit"}},
        {"receiveDelay2", {"receDelay2_lineedit"}},
        {"joinTrials", {"joinTrials_lineedit"}},
        {"retx", {"retx_lineedit"}},
        {"rx2Datarate", {"rx2Datarate_cbx"}},
        {"rx2Fre", {"rx2ChannelFreq_lineedit"}},
        {"actTimeout", {"ackTimeout_lineedit"}},
        {"dutyCycleSwitch", {"dutyCycleSwitch_cb"}},
        {"dutyCycle", {"dutyCycle_lineedit"}},
        {"uplinkFrameCounter", {"uplinkFrameCounter_lineEdit"}},
        {"downlinkFrameCounter", {"downlinkFrameCounter_lineEdit"}},
    };
    return rows;
}

const QVector<ReadBaseline::Source> &channelSources()
{
    static const QVector<ReadBaseline::Source> rows = [] {
        QVector<ReadBaseline::Source> r;
        static QList<QByteArray> keys;  // the keys live as long as the table
        QStringList everyChannel;
        for (int n = 0; n < 8; ++n) {
            keys.append(QByteArray("fre") + QByteArray::number(n));
            r.append({keys.last().constData(), channelWidgets(n)});
            everyChannel += channelWidgets(n);
        }
        everyChannel.removeDuplicates();
        r.append({"channemMask", everyChannel});
        const QStringList fixedPlan{QStringLiteral("fixedLoraChannelEnableIndex_lineedit"),
                                    QStringLiteral("supportFre_cbx"), QStringLiteral("supportFre2_cbx")};
        for (int k = 1; k <= 6; ++k) {
            keys.append(QByteArray("cm") + QByteArray::number(k));
            r.append({keys.last().constData(), k == 1 ? fixedPlan + everyChannel : fixedPlan});
        }
        r.append({"frequenceName", {QStringLiteral("supportFre_cbx"), QStringLiteral("supportFre2_cbx")}});
        r.append({"frequenceIndex", {QStringLiteral("supportFre_cbx"), QStringLiteral("supportFre2_cbx")}});
        return r;
    }();
    return rows;
}

QString rangeMessage(const QString &low, const QString &high)
{
    return QStringLiteral("The value you entered is out of the valid range.Valid Range: %1 - %2").arg(low, high);
}

// ---- Basic tab ----

QList<Refusal> checkBasic(const BasicInput &in)
{
    const QString portRange = rangeMessage(QStringLiteral("1"), QStringLiteral("223")) + QLatin1Char('.');
    if (in.devEui.visible && in.devEui.text.size() < 16)
        return {refuse("Please enter a 16 character device EUI.", {"deviceEUI_lineedit"})};
    if (hexRefused(in.devEui))
        return {notHex("deviceEUI_lineedit", in.devEui.text)};
    if (in.appEui.visible && in.appEui.text.size() < 16)
        return {refuse("Please enter a 16 character App EUI.", {"appEUI_lineedit"})};
    if (hexRefused(in.appEui))
        return {notHex("appEUI_lineedit", in.appEui.text)};
    if (in.appPort.visible && in.appPort.text.isEmpty())
        return {emptyRefusal({QStringLiteral("ApplicationPort_lineedit")})};
    if (in.appPort.visible && !validPort(in.appPort.text))
        return {{portRange, {"ApplicationPort_lineedit"}}};
    if (in.rs232Port.visible && in.rs232Port.text.isEmpty())
        return {emptyRefusal({QStringLiteral("loraRs232Port_lineedit")})};
    if (in.rs232Port.visible && !validPort(in.rs232Port.text))
        return {{portRange, {"loraRs232Port_lineedit"}}};

    if (in.joinTypeIndex == 1) {
        const std::pair<const Field *, const char *> keys[] = {
            {&in.devAddr, "devAddr_lineEdit"},
            {&in.networkSessionKey, "networkSessionKey_lineEdit"},
            {&in.appSessionKey, "appSessionKey_lineEdit"},
        };
        QStringList empty;
        // The network ID is sent as a number: an empty one is not zero.
        if (in.networkId.visible && in.networkId.text.trimmed().isEmpty())
            empty.append(QStringLiteral("networkID_lineEdit"));
        for (const auto &key : keys) {
            if (key.first->visible && key.first->text.isEmpty())
                empty.append(QLatin1String(key.second));
        }
        if (!empty.isEmpty())
            return {emptyRefusal(empty)};
        auto wrongLength = [](const Field &f, int length) {
            return f.visible && f.text.size() != length && !f.text.contains(QLatin1String(kMasked));
        };
        if (wrongLength(in.devAddr, 8))
            return {refuse("Please enter a 8 character device address.", {"devAddr_lineEdit"})};
        if (wrongLength(in.networkSessionKey, 32))
            return {refuse("Please enter a 32 character netnwork session key.", {"networkSessionKey_lineEdit"})};
        if (wrongLength(in.appSessionKey, 32))
            return {refuse("Please enter a 32 character application session key.", {"appSessionKey_lineEdit"})};
        const std::pair<const Field *, const char *> hexFields[] = {
            {&in.networkId, "networkID_lineEdit"}, keys[0], keys[1], keys[2]};
        for (const auto &key : hexFields) {
            if (hexRefused(*key.first))
                return {notHex(key.second, key.first->text)};
        }
    } else {
        // No red border here, as the page has always done.
        if (in.appKey.visible && in.appKey.text.isEmpty())
            return {emptyRefusal({QStringLiteral("appKey_lineEdit")}, {})};
        if (in.appKey.visible && in.appKey.text.size() != 32)
            return {refuse("Please enter a 32 character application key.", {"appKey_lineEdit"})};
        if (hexRefused(in.appKey))
            return {notHex("appKey_lineEdit", in.appKey.text)};
    }
    return {};
}

QVariantMap basicSection(const BasicInput &in)
{
    QVariantMap m;
    m.insert(QStringLiteral("deviceName"), in.deviceName.trimmed());
    m.insert(QStringLiteral("devEui"), in.devEui.text.trimmed());
    m.insert(QStringLiteral("appEui"), in.appEui.text.trimmed());
    m.insert(QStringLiteral("appPort"), in.appPort.text.trimmed());
    m.insert(QStringLiteral("rs232Port"), in.rs232Port.text.trimmed());
    m.insert(QStringLiteral("workingMode"),
             in.keptWorkingMode ? QString::number(*in.keptWorkingMode)
                                     : QLatin1String(in.workingModeText == QLatin1String("Class A") ? "0" : "2"));
    m.insert(QStringLiteral("joinType"), QString::number(in.keptJoinType.value_or(in.joinTypeIndex)));
    m.insert(QStringLiteral("loraVersion"), in.loraVersion);
    m.insert(QStringLiteral("appKey"), in.appKey.text);
    m.insert(QStringLiteral("networkId"), in.networkId.text.trimmed());
    m.insert(QStringLiteral("devAddr"), in.devAddr.text.trimmed());
    m.insert(QStringLiteral("networkSessionkey"), in.networkSessionKey.text.trimmed());
    m.insert(QStringLiteral("appSessionKey"), in.appSessionKey.text.trimmed());
    m.insert(QStringLiteral("datarate"), in.datarate);
    m.insert(QStringLiteral("comfirmMode"),
             QString::number(in.keptConfirmMode.value_or((in.regularConfirmed ? 2 : 0) | (in.alarmConfirmed ? 1 : 0))));
    m.insert(QStringLiteral("adrMode"),
             in.keptAdr ? QString::number(*in.keptAdr) : QLatin1String(in.adr ? "01" : "00"));
    const bool same = !in.sameFrequencyText.isEmpty() && in.cn470ModeText.contains(in.sameFrequencyText);
    m.insert(QStringLiteral("linkwanFreMode"), in.keptCn470Mode.value_or(same ? 1 : 2));
    return m;
}

QVariantMap sentSection(const QVariantMap &section, const QSet<QString> &changed)
{
    QVariantMap sent = section;
    for (auto it = section.begin(); it != section.end(); ++it) {
        if (LoraRegisters::movesItself(it.key()) && !changed.contains(it.key()))
            sent.remove(it.key());
    }
    return sent;
}

QVariantMap exportCopy(const QVariantMap &basicSection)
{
    QVariantMap copy = basicSection;
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"})
        copy.insert(QLatin1String(key), QLatin1String(kExportMask));
    return copy;
}

// ---- Advanced tab ----

const char *const kAdvancedEdits[9] = {
    "txPower_lineedit",   "joinDelay_lineedit", "receDelay1_lineedit",     "receDelay2_lineedit", "joinTrials_lineedit",
    "retx_lineedit",      "rx2ChannelFreq_lineedit", "ackTimeout_lineedit", "dutyCycle_lineedit",
};

namespace {
constexpr qint64 kRx2StepsPerMegahertz = 10000;
}

double rx2Units(const QString &megahertz)
{
    // MHz in units of 100 Hz: four decimals, read exactly.
    const std::optional<qint64> units = DeviceField::unsignedInt(7, kRx2StepsPerMegahertz).units(megahertz);
    return units ? double(*units) : 0.0;
}

qint64 typedSteps(const QString &edit)
{
    return edit == QLatin1String("rx2ChannelFreq_lineedit") ? kRx2StepsPerMegahertz : 0;
}

bool regionBand(int regionIndex, double *low, double *high)
{
    for (const Band &b : kBands) {
        if (b.index == regionIndex) {
            *low = b.low;
            *high = b.high;
            return true;
        }
    }
    return false;
}

QList<Refusal> checkAdvanced(const AdvancedInput &in)
{
    // What the user did not change goes back as the device holds it.
    auto checked = [&in](const char *edit) { return !in.untouched.contains(QLatin1String(edit)); };
    const QString *texts[9] = {&in.txPower, &in.joinDelay, &in.receiveDelay1, &in.receiveDelay2, &in.joinTrials,
                               &in.retx,    &in.rx2Frequency, &in.ackTimeout, &in.dutyCycle};
    QList<Refusal> empty;
    for (int i = 0; i < 9; ++i) {
        if (texts[i]->isEmpty() && checked(kAdvancedEdits[i]))
            empty.append(emptyRefusal({QLatin1String(kAdvancedEdits[i])}));
    }
    if (!empty.isEmpty())
        return empty;

    const struct {
        const QString *text;
        qint64 limit;
        const char *field;
    } ranges[] = {
        {&in.txPower, 20, "txPower_lineedit"},
        {&in.receiveDelay1, 3600000, "receDelay1_lineedit"},
        {&in.receiveDelay2, 3600000, "receDelay2_lineedit"},
        {&in.joinTrials, 255, "joinTrials_lineedit"},
    };
    for (const auto &r : ranges) {
        if (checked(r.field) && overLimit(*r.text, r.limit))
            return {{rangeMessage(QStringLiteral("0"), QString::number(r.limit)) + QLatin1Char('.'),
                     {QLatin1String(r.field)}}};
    }

    // The RX2 frequency: a positive number of MHz with at most four decimals
    // (the device takes 100 Hz steps), inside the region's band.
    static const QRegularExpression frequency(QStringLiteral("^\\s*([0-9]+(\\.[0-9]+)?|\\.[0-9]+)\\s*$"));
    const bool bounded = in.bandLow <= in.bandHigh;
    const double rx2 = in.rx2Frequency.trimmed().toDouble();
    const bool rx2Checked = checked("rx2ChannelFreq_lineedit");
    if (rx2Checked
        && (!frequency.match(in.rx2Frequency).hasMatch() || rx2 <= 0
            || (bounded && (rx2 < in.bandLow || rx2 > in.bandHigh)))) {
        if (!bounded)
            return {notANumber("rx2ChannelFreq_lineedit", in.rx2Frequency, true)};
        return {{rangeMessage(number6(in.bandLow), number6(in.bandHigh)), {QStringLiteral("rx2ChannelFreq_lineedit")}}};
    }
    if (rx2Checked && tooManyDecimals(in.rx2Frequency))
        return {refuse(kDecimals, {QStringLiteral("rx2ChannelFreq_lineedit")})};

    // The other numbers have no range, but are numbers.
    const std::pair<const QString *, const char *> wholes[] = {
        {&in.joinDelay, "joinDelay_lineedit"},
        {&in.retx, "retx_lineedit"},
        {&in.ackTimeout, "ackTimeout_lineedit"},
        {&in.uplinkFrameCounter, "uplinkFrameCounter_lineEdit"},
        {&in.downlinkFrameCounter, "downlinkFrameCounter_lineEdit"},
    };
    // A number written with a point is left to the registers' check below,
    // whose range the page then explains ("whole numbers only").
    static const QRegularExpression pointed(QStringLiteral("^\\s*([0-9]+\\.[0-9]*|\\.[0-9]+)\\s*$"));
    for (const auto &w : wholes) {
        if (checked(w.second) && overLimit(*w.first, 0xffffffffLL) && !pointed.match(*w.first).hasMatch())
            return {notANumber(w.second, *w.first, false)};
    }
    // The page's form of a number: digits with a point and decimals, no
    // exponent, no sign.
    static const QRegularExpression decimal(QStringLiteral("^\\s*([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$"));
    if (!decimal.match(in.dutyCycle).hasMatch() && checked("dutyCycle_lineedit"))
        return {notANumber("dutyCycle_lineedit", in.dutyCycle, true)};
    // Last, what the registers hold: a number past its register, or with a
    // fraction it cannot keep, is refused with the register's range.
    const struct {
        const QString *text;
        const char *key;
        const char *field;
    } registers[] = {
        {&in.txPower, "txPower", "txPower_lineedit"},
        {&in.joinDelay, "joinDelay1", "joinDelay_lineedit"},
        {&in.receiveDelay1, "receiveDelay1", "receDelay1_lineedit"},
        {&in.receiveDelay2, "receiveDelay2", "receDelay2_lineedit"},
        {&in.joinTrials, "joinTrials", "joinTrials_lineedit"},
        {&in.retx, "retx", "retx_lineedit"},
        {&in.ackTimeout, "actTimeout", "ackTimeout_lineedit"},
        {&in.dutyCycle, "dutyCycle", "dutyCycle_lineedit"},
        {&in.uplinkFrameCounter, "uplinkFrameCounter", "uplinkFrameCounter_lineEdit"},
        {&in.downlinkFrameCounter, "downlinkFrameCounter", "downlinkFrameCounter_lineEdit"},
    };
    for (const auto &r : registers) {
        const DescribedValue *v = DescribedValues::find(QStringLiteral("lorawan"), QLatin1String(r.key));
        if (v && checked(r.field) && !v->field.accepts(r.text->trimmed()))
            return {{rangeMessage(QString::number(v->field.requestMinimum()), QString::number(v->field.requestMaximum()))
                         + QLatin1Char('.'),
                     {QLatin1String(r.field)}}};
    }
    return {};
}

QVariantMap advancedSection(const AdvancedInput &in)
{
    QVariantMap m;
    m.insert(QStringLiteral("uplinkFrameCounter"), in.uplinkFrameCounter.trimmed());
    m.insert(QStringLiteral("downlinkFrameCounter"), in.downlinkFrameCounter.trimmed());
    m.insert(QStringLiteral("txPower"), in.txPower);
    m.insert(QStringLiteral("joinDelay1"), in.joinDelay);
    m.insert(QStringLiteral("receiveDelay1"), in.receiveDelay1);
    m.insert(QStringLiteral("receiveDelay2"), in.receiveDelay2);
    m.insert(QStringLiteral("joinTrials"), in.joinTrials);
    m.insert(QStringLiteral("retx"), in.retx);
    m.insert(QStringLiteral("rx2Datarate"), in.rx2Datarate);
    // An unedited frequency goes back in the device's own Hz, which may lie
    // between two 100 Hz steps.
    const std::optional<qint64> deviceHz = DeviceField::unsignedInt(4).units(in.deviceRx2Hz);
    if (!in.deviceRx2Hz.isEmpty() && deviceHz && in.rx2Frequency == in.shownRx2Frequency)
        m.insert(QStringLiteral("rx2Fre"), double(*deviceHz) / 100.0);
    else
        m.insert(QStringLiteral("rx2Fre"), rx2Units(in.rx2Frequency));
    m.insert(QStringLiteral("actTimeout"), in.ackTimeout);
    m.insert(QStringLiteral("dutyCycleSwitch"), in.keptDutyCycleSwitch ? QString::number(*in.keptDutyCycleSwitch)
                                                                             : QLatin1String(in.dutyCycleSwitch ? "01" : "00"));
    m.insert(QStringLiteral("dutyCycle"), in.dutyCycle);
    return m;
}

// ---- Channel list ----

QString channelHertzText(const QString &megahertz)
{
    // Exactly: the checks allow four decimals, the device's 100 Hz steps.
    const std::optional<qint64> units = DeviceField::unsignedInt(7, 10000).units(megahertz);
    return QString::number(units.value_or(0)) + QStringLiteral("00");
}

QList<Refusal> checkList(const ListInput &in)
{
    // Channels the user did not change go back as the device holds them.
    const bool anyChanged =
        std::any_of(in.channels.begin(), in.channels.end(), [](const ListChannel &c) { return c.changed; });
    if (!anyChanged)
        return {};
    const bool any = std::any_of(in.channels.begin(), in.channels.end(), [](const ListChannel &c) { return c.checked; });
    if (!any)
        return {refuse("Please enable at least one channel.")};
    const QString range = rangeMessage(number6(in.minFrequency), number6(in.maxFrequency));
    // A refusal marks the channels it is about, so that the user sees which.
    auto edit = [](int n) { return QStringLiteral("frequency%1_lineedit").arg(n); };
    for (int n = 0; n < in.channels.size(); ++n) {
        const ListChannel &c = in.channels.at(n);
        if (!c.changed)
            continue;
        bool ok = false;
        const float mhz = c.text.trimmed().toFloat(&ok);
        // Every channel is sent, so every text must be a number; the checked
        // ones must also lie in the region's range.
        if (!ok || (c.checked && (mhz > in.maxFrequency || mhz < in.minFrequency)))
            return {{range, {edit(n)}}};
        // The device keeps 100 Hz steps; a finer frequency would be cut.
        if (tooManyDecimals(c.text))
            return {refuse(kDecimals, {edit(n)})};
    }
    // Two enabled channels on one frequency, however each is written
    // ("868.1", "868.10", "0868.1"): the device's units decide, not the texts.
    for (int a = 0; a < in.channels.size(); ++a) {
        for (int b = a + 1; b < in.channels.size(); ++b) {
            const ListChannel &x = in.channels.at(a);
            const ListChannel &y = in.channels.at(b);
            if ((x.changed || y.changed) && x.checked && y.checked
                && channelHertzText(x.text) == channelHertzText(y.text))
                return {refuse("The values you entered cannot be repeated.", {edit(a), edit(b)})};
        }
    }
    return {};
}

QVariantMap listSection(const ListInput &in)
{
    QVariantMap m;
    uint mask = 0;
    for (int n = 0; n < in.channels.size(); ++n) {
        m.insert(QStringLiteral("fre%1").arg(n), channelHertzText(in.channels.at(n).text));
        if (in.channels.at(n).checked)
            mask |= 1u << n;
    }
    m.insert(QStringLiteral("channemMask"), QStringLiteral("00") + QString::number(mask, 16));
    m.insert(QStringLiteral("frequenceName"), in.regionName.trimmed());
    m.insert(QStringLiteral("frequenceIndex"), in.regionIndex);
    m.insert(QStringLiteral("fixedFre"), false);
    return m;
}

// ---- Fixed plan ----

bool lessThanByInt(const QString &a, const QString &b)
{
    return a.toInt() < b.toInt();
}

QList<Refusal> parseFixedPlan(const QString &text, const QString &regionName, FixedPlan *plan)
{
    if (text.isEmpty())
        return {refuse("Please enable at least one channel.")};

    // The highest channel the region numbers; no region goes past 95.
    int highest = 95;
    const char *limitMessage = "Only allows values in the range 0-95.";
    if (regionName.contains(QLatin1String("US915")) || regionName.contains(QLatin1String("AU915"))) {
        highest = 71;
        limitMessage = "Only allows values in the range 0-71.";
    }
    auto index = [](const QString &piece, int *value) {
        // Digits only: an empty piece or letters are not an index.
        if (piece.isEmpty()
            || !std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
            return false;
        // Any number past the plans stands as one too big.
        qint64 v = 0;
        *value = wholeNumber(piece, &v) && v < 1000 ? int(v) : 1000;
        return true;
    };

    QString normal = text;
    normal.replace(QChar(0xFF0C), QLatin1Char(','));
    std::set<int> enabled;
    for (const QString &part : normal.split(QLatin1Char(','))) {
        if (part.toUpper() == QLatin1String("ALL"))
            continue;
        if (part.contains(QLatin1Char('-'))) {
            const QStringList ends = part.split(QLatin1Char('-'));
            int first = 0;
            int last = 0;
            if (ends.size() != 2 || !index(ends.at(0), &first) || !index(ends.at(1), &last))
                return {hintsRefusal()};
            // Both ends are checked first, so a huge range fails at once.
            if (first > highest || last > highest)
                return {refuse(limitMessage)};
            for (int n = first; n <= last; ++n)
                enabled.insert(n);
            continue;
        }
        int n = 0;
        if (!index(part, &n))
            return {hintsRefusal()};
        if (n > highest)
            return {refuse(limitMessage)};
        enabled.insert(n);
    }

    // "ALL" enables every channel of the region's plan.
    if (normal.toUpper().contains(QLatin1String("ALL"))) {
        const LorawanPlans::Region *region = LorawanPlans::regionNamed(regionName.trimmed());
        const int count =
            region && region->page == LorawanPlans::FixedPlanPage ? region->channelCount : highest + 1;
        for (int n = 0; n < count && n <= highest; ++n)
            enabled.insert(n);
    }
    if (enabled.empty())
        return {hintsRefusal()};

    quint32 words[6] = {};
    for (int n : enabled)
        words[n / 16] |= 1u << (n % 16);
    plan->words.clear();
    for (quint32 w : words)
        plan->words.append(hexWord(w));
    return {};
}

QVariantMap fixedPlanSection(const FixedPlan &plan, const QString &regionName, int regionIndex)
{
    QVariantMap m;
    for (int k = 0; k < 6; ++k)
        m.insert(QStringLiteral("cm%1").arg(k + 1), plan.words.value(k, QStringLiteral("0000")));
    m.insert(QStringLiteral("frequenceName"), regionName.trimmed());
    m.insert(QStringLiteral("frequenceIndex"), regionIndex);
    m.insert(QStringLiteral("fixedFre"), true);
    return m;
}

// ---- Both channel saves ----

bool asksBeforeRegionChange(const QString &productName, const QString &firmware)
{
    if (isSensorName(productName))
        return false;
    return !(isRk44Node(productName) && firmware.section(QLatin1Char('.'), 0, 0).toInt() > 1);
}

// ---- Write maps ----

QVariantMap writeMap(Section section, const QVariantMap &sectionMap)
{
    QVariantMap m;
    m.insert(QStringLiteral("basicModify"), section == Basic);
    m.insert(QStringLiteral("channelModify"), section == Channel);
    m.insert(QStringLiteral("advancedModify"), section == Advanced);
    const char *key = section == Basic ? "loraBasic" : section == Channel ? "loraChannel" : "loraAdvanced";
    m.insert(QLatin1String(key), sectionMap);
    return m;
}

QVariantMap applyMap(const Pending &p, const QString &deviceName, const QString &regionName, int regionIndex)
{
    QVariantMap m;
    m.insert(QStringLiteral("basicModify"), p.basic);
    if (p.basic)
        m.insert(QStringLiteral("loraBasic"), p.basicMap);
    m.insert(QStringLiteral("channelModify"), p.channel);
    if (p.channel)
        m.insert(QStringLiteral("loraChannel"), p.channelMap);
    m.insert(QStringLiteral("advancedModify"), p.advanced);
    if (p.advanced)
        m.insert(QStringLiteral("loraAdvanced"), p.advancedMap);
    m.insert(QStringLiteral("deviceName"), deviceName.trimmed());
    m.insert(QStringLiteral("frequenceName"), regionName.trimmed());
    m.insert(QStringLiteral("frequenceIndex"), regionIndex);
    return m;
}

} // namespace LorawanSave
