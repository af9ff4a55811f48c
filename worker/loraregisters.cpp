/*
 * Maps LoRa settings to device registers and back for two register layouts. One field table holds
 * each setting's record member, its address in either layout, its size and its text forms;
 * encode(), decode(), fillRecord() and the address lookups all work from it. Channel slots and the
 * further mask words lie outside that table and have their own address functions. misfit() tries a
 * whole request against the same encoders and names the first setting that does not fit. The last
 * functions settle how a region change turns into a reset, a reboot or a reload.
 */
#include "worker/loraregisters.h"

#include <algorithm>

#include "worker/dvpthread.h"
#include "worker/modelflags.h"

#include <QtEndian>

namespace LoraRegisters {

// A Basic value equal to this text is not checked by misfit(), as it stands for a value that was
// not shown.
const char *const HiddenValue = "NOT VISIBLE VANTIREELVARONA";
// Counts anywhere in the text, but only for the keys flagged as masked in kBasicWriteOrder.
const char *const MaskedMark = "***";

namespace {

using R = GET_LORA_GENGERAL_INFO;
using W = WriteForm;
using F = ReadForm;

// The node layout moves the channel table (and everything behind it up to
// the region index) 10 registers up to make room for mask words 2 to 6. The
// write goes to each layout's own address, as the read does: the node's
// registers 177 to 189 and 204 are its channel slots, data rate and RX2.
using D = DeviceField;

// Every number the registers hold is unsigned: one byte, or four bytes
// little-endian. The RX2 frequency travels in the page's units of 100 Hz
// and is stored in Hz, so a request value may carry a fraction of those
// units as long as it is a whole number of Hz.
const QVector<Field> kFields = {
    {"workingMode", &R::workingMode, 0, 0, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Working Mode"), D::unsignedInt(1)},
    {"joinType", &R::joinType, 1, 1, 1, W::JoinType, F::JoinType, QT_TRANSLATE_NOOP("dvpThread", "Join Type"), D::unsignedInt(1)},
    {"adrMode", &R::adrMode, 2, 2, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "ADR"), D::unsignedInt(1)},
    {"networkId", &R::networkId, 3, 3, 4, W::HexReversed, F::Hex06, QT_TRANSLATE_NOOP("dvpThread", "Network ID"), D::hexNumber(4)},
    {"devAddr", &R::devAddr, 7, 7, 4, W::HexReversed, F::Hex08, QT_TRANSLATE_NOOP("dvpThread", "Device Address"), D::hexNumber(4)},
    {"devEui", &R::devEui, 11, 11, 8, W::HexInOrder, F::HexBytes, QT_TRANSLATE_NOOP("dvpThread", "Device EUI"), D::hexBytes(8)},
    {"appEui", &R::appEui, 19, 19, 8, W::HexInOrder, F::HexBytes, QT_TRANSLATE_NOOP("dvpThread", "App EUI"), D::hexBytes(8)},
    {"networkSessionkey", &R::networkSessionkey, 27, 27, 16, W::HexInOrder, F::HexBytes,
     QT_TRANSLATE_NOOP("dvpThread", "Network Session Key"), D::hexBytes(16)},
    {"appSessionKey", &R::appSessionKey, 43, 43, 16, W::HexInOrder, F::HexBytes,
     QT_TRANSLATE_NOOP("dvpThread", "Application Session Key"), D::hexBytes(16)},
    {"appKey", &R::appKey, 59, 59, 16, W::HexInOrder, F::HexBytes, QT_TRANSLATE_NOOP("dvpThread", "Application Key"), D::hexBytes(16)},
    {"receiveDelay1", &R::receiveDelay1, 75, 75, 4, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Receive Delay1"), D::unsignedInt(4)},
    {"receiveDelay2", &R::receiveDelay2, 79, 79, 4, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Receive Delay2"), D::unsignedInt(4)},
    {"joinDelay1", &R::joinDelay1, 83, 83, 4, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Join Delay1"), D::unsignedInt(4)},
    {"str14", &R::str14, 87, 87, 4, W::None, F::Decimal, nullptr, D()},
    {"txPower", &R::txPower, 91, 91, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "TX Power"), D::unsignedInt(1)},
    {"appPort", &R::appPort, 92, 92, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Application Port"), D::unsignedInt(1)},
    {"comfirmMode", &R::comfirmMode, 93, 93, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Confirmed Mode"), D::unsignedInt(1)},
    {"channemMask", &R::channemMask, 94, 94, 2, W::HexReversed, F::Hex04, QT_TRANSLATE_NOOP("dvpThread", "Channel Mask"), D::hexNumber(2)},
    {"datarate", &R::datarate, 176, 186, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Data Rate"), D::unsignedInt(1)},
    {"rx2Fre", &R::rx2Fre, 177, 187, 4, W::Rx2Hz, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "RX2 Channel Frequency"),
     D::unsignedInt(4, 100)},
    {"rx2Datarate", &R::rx2Datarate, 181, 191, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "RX2 Datarate"), D::unsignedInt(1)},
    {"dutyCycle", &R::dutyCycle, 182, 192, 4, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Duty Cycle"), D::unsignedInt(4)},
    {"dutyCycleSwitch", &R::dutyCycleSwitch, 186, 196, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Duty Cycle Switch"),
     D::unsignedInt(1)},
    {"joinTrials", &R::joinTrials, 187, 197, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "Join Trials"), D::unsignedInt(1)},
    {"retx", &R::retx, 188, 198, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "ReTx"), D::unsignedInt(1)},
    {"actTimeout", &R::actTimeout, 189, 199, 4, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "ACK Timeout"), D::unsignedInt(4)},
    {"str37", &R::str37, 193, 203, 1, W::None, F::Decimal, nullptr, D()},
    {"str38", &R::str38, 194, 204, 1, W::None, F::Decimal, nullptr, D()},
    {"frequenceIndex", &R::frequenceIndex, 195, 205, 1, W::None, F::Decimal, nullptr, D()},
    {"rs232Port", &R::rs232Port, 204, 214, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "RS232 Port"), D::unsignedInt(1)},
    {"linkwanFreMode", &R::linkwanFreMode, 215, 215, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "CN470 Frequency Mode"),
     D::unsignedInt(1)},
    {"loraVersion", &R::loraVersion, 216, 216, 1, W::Decimal, F::Decimal, QT_TRANSLATE_NOOP("dvpThread", "LoRaWAN Version"), D::unsignedInt(1)},
    {"uplinkFrameCounter", &R::uplinkFrameCounter, 248, 248, 4, W::Decimal, F::Decimal,
     QT_TRANSLATE_NOOP("dvpThread", "Uplink Frame Counter"), D::unsignedInt(4)},
    {"downlinkFrameCounter", &R::downlinkFrameCounter, 252, 252, 4, W::Decimal, F::Decimal,
     QT_TRANSLATE_NOOP("dvpThread", "Downlink Frame Counter"), D::unsignedInt(4)},
};

// The flag marks keys whose text may come back masked. misfit() walks this order, so with several
// bad values the earliest one here is reported. Every key must exist in kFields, because its row
// is used without a null check.
const QVector<BasicKey> kBasicWriteOrder = {
    {"devEui", true},       {"appEui", false},           {"appPort", false},
    {"rs232Port", false},   {"workingMode", false},      {"loraVersion", false},
    {"appKey", true},       {"networkId", false},        {"devAddr", true},
    {"networkSessionkey", true}, {"appSessionKey", true}, {"datarate", false},
    {"adrMode", false},     {"comfirmMode", false},
};

const QVector<const char *> kAdvancedWriteOrder = {
    "txPower", "joinDelay1", "receiveDelay1", "receiveDelay2", "joinTrials", "retx", "rx2Datarate",
    "rx2Fre", "actTimeout", "dutyCycle", "dutyCycleSwitch", "uplinkFrameCounter", "downlinkFrameCounter",
};

// Each row gives start and count for the controller, then for the node. Both second blocks end at
// the region index: 96 + 100 - 1 = 195 and 106 + 100 - 1 = 205. A field added to kFields must lie
// inside one of these ranges to be read.
const QVector<ReadRange> kReadRanges = {
    {0, 96, 0, 106, true},     // block 1: identity, keys, delays, mask word 1 (node: words 2 to 6)
    {96, 100, 106, 100, true}, // block 2: channel table up to the region index
    {215, 1, 215, 1, false},   // CN470 frequency mode
    {216, 1, 216, 1, false},   // LoRaWAN version
    {248, 8, 248, 8, false},   // frame counters
    {204, 1, 214, 1, false},   // serial port
    {205, 10, 96, 10, false},  // mask words 2 to 6
};

QString GET_LORA_GENGERAL_INFO::*const kFreMembers[ListedChannels] = {
    &R::fre0, &R::fre1, &R::fre2, &R::fre3, &R::fre4, &R::fre5, &R::fre6, &R::fre7,
};
// These take the five words at maskWordsAddress(), numbered 2 to 6 in the read table above; word 1
// is the field channemMask. The record's cm1 is therefore not the first mask word.
QString GET_LORA_GENGERAL_INFO::*const kMaskWordMembers[5] = {
    &R::cm1, &R::cm2, &R::cm3, &R::cm4, &R::cm5,
};

// A range that leaves the array counts as not valid, so callers need no bounds check of their own
// on the valid map. One unread byte is enough to reject the whole range.
bool allValid(const QByteArray &valid, int from, int count)
{
    if (from < 0 || from + count > valid.size())
        return false;
    for (int i = from; i < from + count; ++i)
        if (!valid.at(i))
            return false;
    return true;
}

} // namespace

LoraLayout layoutFor(const QString &productName)
{
    return isSensorName(productName) || isRk44Node(productName) ? LoraLayout::Node : LoraLayout::Controller;
}

const QVector<Field> &fields()
{
    return kFields;
}

// The pointer leads into the constant table and is null for an unknown key.
const Field *field(const QString &key)
{
    for (const Field &f : kFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

// Most of the early fields share one address; the data rate is at 176 on a controller and at 186
// on a node.
int address(const Field &f, LoraLayout layout)
{
    return layout == LoraLayout::Node ? f.node : f.controller;
}

namespace {

// Each entry must also be a key in kFields, since movingRanges() uses the row it finds without a
// null check.
const char *const kMovingKeys[] = {
    "datarate",            // ADR moves it at the network's word
    "uplinkFrameCounter",  // one up at every uplink
    "downlinkFrameCounter",
    "devAddr",             // a join gives the device a new address
    "networkSessionkey",   // ... and new session keys
    "appSessionKey",
};

} // namespace

bool movesItself(const QString &key)
{
    for (const char *k : kMovingKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// Pairs of first register and length. On a controller the data rate gives (176, 1) and the uplink
// counter (248, 4).
QVector<QPair<int, int>> movingRanges(LoraLayout layout)
{
    QVector<QPair<int, int>> out;
    for (const char *k : kMovingKeys) {
        const Field *f = field(QLatin1String(k));
        out.append({address(*f, layout), f->size});
    }
    return out;
}

// True only when every register of the span belongs to a moving field; an empty span is false.
bool movesItself(int from, int count, LoraLayout layout)
{
    if (count <= 0)
        return false;
    const QVector<QPair<int, int>> ranges = movingRanges(layout);
    // Testing each register lets a span cross from one moving field into the next. 248 with count
    // 8 covers both frame counters and is true, while 176 with count 2 on a controller is false
    // because 177 belongs to the RX2 frequency.
    for (int at = from; at < from + count; ++at) {
        const bool moving = std::any_of(ranges.begin(), ranges.end(), [at](const QPair<int, int> &r) {
            return at >= r.first && at < r.first + r.second;
        });
        if (!moving)
            return false;
    }
    return true;
}

const Field *fieldAt(int at, LoraLayout layout)
{
    for (const Field &f : kFields) {
        const int from = address(f, layout);
        // Rows without a setting name, such as str14, are passed over, so their registers look
        // like registers without a field.
        if (f.setting && at >= from && at < from + f.size)
            return &f;
    }
    return nullptr;
}

const QVector<BasicKey> &basicWriteOrder()
{
    return kBasicWriteOrder;
}

const QVector<const char *> &advancedWriteOrder()
{
    return kAdvancedWriteOrder;
}

bool encode(const Field &f, const QVariant &value, LoraLayout layout, QByteArray *out, QString *why)
{
    // Rows that are only read are refused here, and why is left unfilled.
    if (f.write == WriteForm::None || !f.device.isValid())
        return false;
    if (f.write == WriteForm::JoinType && layout == LoraLayout::Node) {
        // The node keeps 1 minus the join type: the register's value must fit.
        const std::optional<qint64> v = DeviceField::bounded(4, -0x7fffffffLL, 0x7fffffffLL).units(value, why);
        // Join type 0 is stored as 1 and 1 as 0. A join type of 2 would give -1, which the
        // unsigned byte cannot hold, so it is refused. The bounds on the input keep the
        // subtraction from overflowing.
        return v && f.device.encode(QVariant(1 - *v), out, why);
    }
    return f.device.encode(value, out, why);
}

// An empty array means that the value does not fit or the field is not written.
QByteArray encode(const Field &f, const QVariant &value, LoraLayout layout)
{
    QByteArray bytes;
    return encode(f, value, layout, &bytes) ? bytes : QByteArray();
}

QString decode(const Field &f, const uint8_t *bytes, LoraLayout layout)
{
    // The caller must supply at least f.size bytes. The word is loaded only for fields of four
    // bytes or more, so that a one or two byte field is not read past its end.
    const quint32 word = f.size >= 4 ? qFromLittleEndian<quint32>(bytes) : 0;
    switch (f.read) {
    case ReadForm::Decimal:
        if (f.size == 1)
            return QString::number(bytes[0]);
        return QString::number(word);
    case ReadForm::JoinType:
        // The reverse of the node rule in encode(): a stored 1 reads as 0. The subtraction is
        // signed, so a stored 5 shows as -4.
        return QString::number(layout == LoraLayout::Node ? 1 - int(bytes[0]) : int(bytes[0]));
    case ReadForm::Hex06:
        // Six digits are a minimum, not a limit: 0x13 gives "000013", and a value above 0xffffff
        // prints all its digits.
        return QString::asprintf("%06x", word);
    case ReadForm::Hex08:
        return QString::asprintf("%08x", word);
    case ReadForm::HexBytes:
        return dvpThread::hexToString(bytes, f.size);
    case ReadForm::Hex04:
        // The low byte comes first in the registers: FF 00 gives "00ff".
        return QString::asprintf("%04x", unsigned(qFromLittleEndian<quint16>(bytes)));
    }
    return QString();
}

const QVector<ReadRange> &readRanges()
{
    return kReadRanges;
}

// Fills only the members whose registers were all read. The others keep what the record held, so
// one record can be filled from a partial read without losing earlier values.
void fillRecord(GET_LORA_GENGERAL_INFO &r, const QByteArray &image, const QByteArray &valid, LoraLayout layout)
{
    // Both arrays must cover the full register space, indexed by register address, because the
    // pointer reads below check only the valid map.
    if (image.size() < RegisterCount || valid.size() < RegisterCount)
        return;
    const auto *regs = reinterpret_cast<const uint8_t *>(image.constData());
    for (const Field &f : kFields) {
        const int at = address(f, layout);
        if (allValid(valid, at, f.size))
            r.*(f.member) = decode(f, regs + at, layout);
    }
    // A slot's frequency is its first 4 bytes; the fifth is not looked at.
    const int table = channelTableAddress(layout);
    for (int i = 0; i < ListedChannels; ++i) {
        const int at = table + i * ChannelSlotSize;
        // The frequency is decoded in the unit the registers hold, without the factor of 100 that
        // the rx2Fre field has.
        if (allValid(valid, at, 4))
            r.*(kFreMembers[i]) = ChannelFrequencyField.decode(image.mid(at, 4)).toString();
    }
    const int words = maskWordsAddress(layout);
    // The words lie two bytes apart: 96, 98, 100, 102 and 104 on a node, 205 to 213 on a
    // controller.
    for (int i = 0; i < 5; ++i) {
        const int at = words + 2 * i;
        if (allValid(valid, at, 2))
            r.*(kMaskWordMembers[i]) = QString::asprintf("%04x", unsigned(qFromLittleEndian<quint16>(regs + at)));
    }
}

// On a node the ten bytes run from 96 to 105, directly in front of the channel table at 106. On a
// controller they lie far behind it, so the two cannot be handled as one block there.
int maskWordsAddress(LoraLayout layout)
{
    return layout == LoraLayout::Node ? 96 : 205;
}

int channelTableAddress(LoraLayout layout)
{
    return layout == LoraLayout::Node ? 106 : 96;
}

// Named fields are looked up first, then the channel table and the mask words. Null means that no
// named setting owns the register: 87, which belongs to str14, gives null in both layouts.
const char *settingAt(int at, LoraLayout layout)
{
    if (const Field *f = fieldAt(at, layout))
        return f->setting;
    const int table = channelTableAddress(layout);
    if (at >= table && at < table + ChannelSlots * ChannelSlotSize)
        return QT_TRANSLATE_NOOP("dvpThread", "Channel");
    const int words = maskWordsAddress(layout);
    // Ten registers hold the five words of two bytes each.
    if (at >= words && at < words + 10)
        return QT_TRANSLATE_NOOP("dvpThread", "Channel Mask");
    return nullptr;
}

const DeviceField MaskWordField = DeviceField::hexNumber(2);
const DeviceField ChannelFrequencyField = DeviceField::unsignedInt(4);
// The region name goes as the part-number id's text, which is read back as UTF-8.
const DeviceField RegionNameField = DeviceField::text(30, DeviceField::Encoding::Utf8);

// An empty result means that the text is no valid mask word; callers test for that instead of a
// separate flag.
QByteArray maskWord(const QVariant &hexText)
{
    QByteArray bytes;
    return MaskWordField.encode(hexText, &bytes) ? bytes : QByteArray();
}

// Gives the second to sixth words as one run of bytes, or nothing if one of them is bad. The first
// word, cm1, is left to the caller. The default applies only to a missing key: a key that is
// present with bad text voids the result.
QByteArray fixedPlanWords(const QVariantMap &channel)
{
    QByteArray words;
    for (const char *key : {"cm2", "cm3", "cm4", "cm5", "cm6"}) {
        // A word the map does not name enables no channel.
        const QByteArray word = maskWord(channel.value(QLatin1String(key), QStringLiteral("0")));
        if (word.isEmpty())
            return QByteArray();
        words += word;
    }
    return words;
}

// Builds the bytes from the first mask word to the end of the channel table, with offsets counted
// from MaskWordAddress. Either the whole plan comes back or an empty array, so a caller never gets
// a plan with only some of the requested channels.
QByteArray listPlan(const QVariantMap &channel, LoraLayout layout, const QByteArray &held)
{
    const int table = channelTableAddress(layout) - MaskWordAddress;
    const int size = table + ChannelSlots * ChannelSlotSize;
    // The held bytes serve as the base only when their size matches this layout; otherwise the
    // plan starts from zeros. With a matching base, the slots behind the listed ones and a node's
    // further mask words keep their content.
    QByteArray plan = held.size() == size ? held : QByteArray(size, '\0');
    const QByteArray mask = maskWord(channel.value(QStringLiteral("channemMask")));
    if (mask.isEmpty())
        return QByteArray();
    plan.replace(0, 2, mask);
    for (int i = 0; i < ListedChannels; ++i) {
        QByteArray slot;
        // One frequency that does not encode drops the whole plan, even if the mask and the
        // earlier slots were good.
        if (!ChannelFrequencyField.encode(channel.value(QStringLiteral("fre%1").arg(i)), &slot))
            return QByteArray();
        const int at = table + i * ChannelSlotSize;
        // A slot the plan leaves at its frequency stays as it is.
        if (plan.mid(at, 4) == slot)
            continue;
        // The last byte of a slot goes with its frequency: zero for an emptied slot, the mark for
        // one in use. An unchanged slot never gets here, so its last byte survives even if it
        // differs from the mark.
        slot.append(slot == QByteArray(4, '\0') ? '\0' : char(ChannelSlotMark));
        plan.replace(at, ChannelSlotSize, slot);
    }
    return plan;
}

// Returns the untranslated name of the first setting that does not fit, or null when all the
// checked ones do. It only tries the encoders and discards their bytes. A bad channel plan or
// region name is reported by name alone, without a text in why.
const char *misfit(const QVariantMap &request, LoraLayout layout, QString *why)
{
    QByteArray unused;
    // A key without a row in kFields counts as fitting.
    auto fits = [&](const char *key, const QVariant &value) {
        const Field *f = field(QLatin1String(key));
        return !f || encode(*f, value, layout, &unused, why);
    };
    // Each part of the request is checked only when its own modify flag is set, so stale values in
    // an unused part cannot block a write.
    if (request.value(QStringLiteral("basicModify")).toBool()) {
        const QVariantMap basic = request.value(QStringLiteral("loraBasic")).toMap();
        for (const BasicKey &key : kBasicWriteOrder) {
            // Only keys that move by themselves may be missing; another missing key goes on to the
            // encoder as an empty value.
            if (movesItself(QLatin1String(key.key)) && !basic.contains(QLatin1String(key.key)))
                continue;
            const QVariant value = basic.value(QLatin1String(key.key));
            const QString text = value.toString();
            // The hidden text must match whole, while the mark may stand anywhere. "12***89" is
            // passed over for devEui, which is flagged as masked, but is checked for appEui, which
            // is not.
            if (text == QLatin1String(HiddenValue) || (key.masked && text.contains(QLatin1String(MaskedMark))))
                continue;
            if (!fits(key.key, value))
                return field(QLatin1String(key.key))->setting;
        }
        // These two are not in kBasicWriteOrder, so they need their own check. The hidden text
        // excuses them too, the masked mark does not.
        for (const char *key : {"linkwanFreMode", "joinType"}) {
            const QVariant value = basic.value(QLatin1String(key));
            if (value.toString() != QLatin1String(HiddenValue) && !fits(key, value))
                return field(QLatin1String(key))->setting;
        }
    }
    if (request.value(QStringLiteral("advancedModify")).toBool()) {
        const QVariantMap advanced = request.value(QStringLiteral("loraAdvanced")).toMap();
        // Hidden and masked texts have no special meaning in this part; they are tested like other
        // values.
        for (const char *key : kAdvancedWriteOrder) {
            if (movesItself(QLatin1String(key)) && !advanced.contains(QLatin1String(key)))
                continue;
            if (!fits(key, advanced.value(QLatin1String(key))))
                return field(QLatin1String(key))->setting;
        }
    }
    if (request.value(QStringLiteral("channelModify")).toBool()) {
        const QVariantMap channel = request.value(QStringLiteral("loraChannel")).toMap();
        const char *plan = QT_TRANSLATE_NOOP("dvpThread", "Channel");
        // A fixed plan needs all six mask words to encode, a list plan its mask and every listed
        // frequency. No held bytes are passed to listPlan(), since only success matters here.
        if (channel.value(QStringLiteral("fixedFre")).toBool()) {
            if (maskWord(channel.value(QStringLiteral("cm1"))).isEmpty() || fixedPlanWords(channel).isEmpty())
                return plan;
        } else if (listPlan(channel, layout).isEmpty()) {
            return plan;
        }
        // Checked for both kinds of plan, after the plan itself.
        if (!RegionNameField.accepts(channel.value(QStringLiteral("frequenceName"))))
            return QT_TRANSLATE_NOOP("dvpThread", "Frequency Plan");
    }
    return nullptr;
}

// The sensor test comes first and wins if a name should satisfy both tests. layoutFor() joins the
// same two groups into the node layout, but here they follow different rules.
RegionChangeRule regionChangeRule(const QString &productName)
{
    if (isSensorName(productName))
        return RegionChangeRule::RebootWhenCabled;
    if (isRk44Node(productName))
        return RegionChangeRule::ByFirmwareMajor;
    return RegionChangeRule::FactoryReset;
}

// "2.1.7" gives 2. Text whose first part is no number gives 0, which applyRegionChange() handles
// like version 1.
int firmwareMajor(const QString &firmwareVersion)
{
    return firmwareVersion.section(QLatin1Char('.'), 0, 0).toInt();
}

// Changes flags that may already carry wishes from other settings. Depending on the rule it also
// clears a factory reset asked for earlier, so the order of this call and other changes to the
// flags matters.
void applyRegionChange(EndingFlags &flags, const QString &productName, const QString &firmwareVersion, bool cabled)
{
    switch (regionChangeRule(productName)) {
    case RegionChangeRule::RebootWhenCabled:
        flags.factoryReset = false;
        // Without the cable the reboot flag is left as it was, so a reboot wanted for another
        // reason still happens.
        if (cabled)
            flags.reboot = true;
        break;
    case RegionChangeRule::ByFirmwareMajor:
        // Major version 0 or 1 takes the factory reset; from 2 on a reboot replaces it. "1.9"
        // resets, "2.0" reboots.
        if (firmwareMajor(firmwareVersion) <= 1) {
            flags.factoryReset = true;
        } else {
            // The reset flag must be cleared as well, because endingFor() would otherwise choose
            // the reset over the reboot.
            flags.reboot = true;
            flags.factoryReset = false;
        }
        break;
    case RegionChangeRule::FactoryReset:
        flags.factoryReset = true;
        break;
    }
}

// Several flags may be set at once, but only one ending is chosen: factory reset before reboot,
// reboot before reload.
Ending endingFor(const EndingFlags &flags)
{
    if (flags.factoryReset)
        return Ending::FactoryReset;
    if (flags.reboot)
        return Ending::Reboot;
    if (flags.reload)
        return Ending::Reload;
    return Ending::None;
}

} // namespace LoraRegisters
