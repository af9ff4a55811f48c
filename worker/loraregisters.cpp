#include "worker/loraregisters.h"

#include "worker/dvpthread.h"
#include "worker/requestvalue.h"

#include <QtEndian>

namespace LoraRegisters {

const char *const HiddenValue = "NOT VISIBLE VANTIREELVARONA";
const char *const MaskedMark = "***";

namespace {

using R = GET_LORA_GENGERAL_INFO;
using W = WriteForm;
using F = ReadForm;

// The node layout moves the channel table (and everything behind it up to
// the region index) 10 registers up to make room for mask words 2 to 6. The
// write goes to each layout's own address, as the read does: the node's
// registers 177 to 189 and 204 are its channel slots, data rate and RX2.
const QVector<Field> kFields = {
    {"workingMode", &R::workingMode, 0, 0, 1, W::HexInOrder, F::Decimal},
    {"joinType", &R::joinType, 1, 1, 1, W::JoinType, F::JoinType},
    {"adrMode", &R::adrMode, 2, 2, 1, W::Decimal, F::Decimal},
    {"networkId", &R::networkId, 3, 3, 4, W::HexReversed, F::Hex06},
    {"devAddr", &R::devAddr, 7, 7, 4, W::HexReversed, F::Hex08},
    {"devEui", &R::devEui, 11, 11, 8, W::HexInOrder, F::HexBytes},
    {"appEui", &R::appEui, 19, 19, 8, W::HexInOrder, F::HexBytes},
    {"networkSessionkey", &R::networkSessionkey, 27, 27, 16, W::HexInOrder, F::HexBytes},
    {"appSessionKey", &R::appSessionKey, 43, 43, 16, W::HexInOrder, F::HexBytes},
    {"appKey", &R::appKey, 59, 59, 16, W::HexInOrder, F::HexBytes},
    {"receiveDelay1", &R::receiveDelay1, 75, 75, 4, W::Decimal, F::Decimal},
    {"receiveDelay2", &R::receiveDelay2, 79, 79, 4, W::Decimal, F::Decimal},
    {"joinDelay1", &R::joinDelay1, 83, 83, 4, W::Decimal, F::Decimal},
    {"str14", &R::str14, 87, 87, 4, W::None, F::Decimal},
    {"txPower", &R::txPower, 91, 91, 1, W::Decimal, F::Decimal},
    {"appPort", &R::appPort, 92, 92, 1, W::Decimal, F::Decimal},
    {"comfirmMode", &R::comfirmMode, 93, 93, 1, W::Decimal, F::Decimal},
    {"channemMask", &R::channemMask, 94, 94, 2, W::HexReversed, F::Hex04},
    {"datarate", &R::datarate, 176, 186, 1, W::Decimal, F::Decimal},
    {"rx2Fre", &R::rx2Fre, 177, 187, 4, W::Rx2Hz, F::Decimal},
    {"rx2Datarate", &R::rx2Datarate, 181, 191, 1, W::Decimal, F::Decimal},
    {"dutyCycle", &R::dutyCycle, 182, 192, 4, W::Decimal, F::Decimal},
    {"dutyCycleSwitch", &R::dutyCycleSwitch, 186, 196, 1, W::Decimal, F::Decimal},
    {"joinTrials", &R::joinTrials, 187, 197, 1, W::Decimal, F::Decimal},
    {"retx", &R::retx, 188, 198, 1, W::Decimal, F::Decimal},
    {"actTimeout", &R::actTimeout, 189, 199, 4, W::Decimal, F::Decimal},
    {"str37", &R::str37, 193, 203, 1, W::None, F::Decimal},
    {"str38", &R::str38, 194, 204, 1, W::None, F::Decimal},
    {"frequenceIndex", &R::frequenceIndex, 195, 205, 1, W::None, F::Decimal},
    {"rs232Port", &R::rs232Port, 204, 214, 1, W::Decimal, F::Decimal},
    {"linkwanFreMode", &R::linkwanFreMode, 215, 215, 1, W::Decimal, F::Decimal},
    {"loraVersion", &R::loraVersion, 216, 216, 1, W::HexInOrder, F::Decimal},
    {"uplinkFrameCounter", &R::uplinkFrameCounter, 248, 248, 4, W::Decimal, F::Decimal},
    {"downlinkFrameCounter", &R::downlinkFrameCounter, 252, 252, 4, W::Decimal, F::Decimal},
};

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
QString GET_LORA_GENGERAL_INFO::*const kMaskWordMembers[5] = {
    &R::cm1, &R::cm2, &R::cm3, &R::cm4, &R::cm5,
};

const QVector<RegionChangeRow> kRegionChangeRows = {
    {{"HB", "SV"}, RegionChangeRule::RebootWhenCabled},
    {{"44D4", "44P4"}, RegionChangeRule::ByFirmwareMajor},
    {{nullptr, nullptr}, RegionChangeRule::FactoryReset},
};

QByteArray littleEndian32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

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
    for (const char *name : {"44D4", "44P4", "SV", "HB"})
        if (productName.contains(QLatin1String(name)))
            return LoraLayout::Node;
    return LoraLayout::Controller;
}

const QVector<Field> &fields()
{
    return kFields;
}

const Field *field(const QString &key)
{
    for (const Field &f : kFields)
        if (key == QLatin1String(f.key))
            return &f;
    return nullptr;
}

int address(const Field &f, LoraLayout layout)
{
    return layout == LoraLayout::Node ? f.node : f.controller;
}

const QVector<BasicKey> &basicWriteOrder()
{
    return kBasicWriteOrder;
}

const QVector<const char *> &advancedWriteOrder()
{
    return kAdvancedWriteOrder;
}

QByteArray encode(const Field &f, const QVariant &value, LoraLayout layout)
{
    // Hex texts are converted into a cleared 256-byte buffer and the
    // register's length is sent, so a short text leaves zeros behind it.
    uint8_t buffer[RegisterCount] = {};
    switch (f.write) {
    case WriteForm::None:
        return QByteArray();
    case WriteForm::HexInOrder:
        dvpThread::stringToHex(value.toString(), buffer, RegisterCount);
        return QByteArray(reinterpret_cast<const char *>(buffer), f.size);
    case WriteForm::HexReversed:
        dvpThread::stringToHexReverse(value.toString(), buffer, RegisterCount);
        return QByteArray(reinterpret_cast<const char *>(buffer), f.size);
    case WriteForm::Decimal:
    case WriteForm::JoinType: {
        qint64 v = RequestValue::whole(value);
        if (f.write == WriteForm::JoinType && layout == LoraLayout::Node)
            v = 1 - v;
        const QByteArray bytes = littleEndian32(quint32(v));
        return bytes.left(f.size);
    }
    case WriteForm::Rx2Hz:
        // The page sends the frequency in units of 100 Hz; the register holds Hz.
        return littleEndian32(quint32(RequestValue::whole(value) * 100)).left(f.size);
    }
    return QByteArray();
}

QString decode(const Field &f, const uint8_t *bytes, LoraLayout layout)
{
    const quint32 word = f.size >= 4 ? qFromLittleEndian<quint32>(bytes) : 0;
    switch (f.read) {
    case ReadForm::Decimal:
        if (f.size == 1)
            return QString::number(bytes[0]);
        return QString::number(qint32(word));
    case ReadForm::JoinType:
        return QString::number(layout == LoraLayout::Node ? 1 - int(bytes[0]) : int(bytes[0]));
    case ReadForm::Hex06:
        return QString::asprintf("%06x", word);
    case ReadForm::Hex08:
        return QString::asprintf("%08x", word);
    case ReadForm::HexBytes:
        return dvpThread::hexToString(bytes, f.size);
    case ReadForm::Hex04:
        return QString::asprintf("%04x", unsigned(qFromLittleEndian<quint16>(bytes)));
    }
    return QString();
}

const QVector<ReadRange> &readRanges()
{
    return kReadRanges;
}

void fillRecord(GET_LORA_GENGERAL_INFO &r, const QByteArray &image, const QByteArray &valid, LoraLayout layout)
{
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
        if (allValid(valid, at, 4))
            r.*(kFreMembers[i]) = QString::number(qFromLittleEndian<qint32>(regs + at));
    }
    const int words = maskWordsAddress(layout);
    for (int i = 0; i < 5; ++i) {
        const int at = words + 2 * i;
        if (allValid(valid, at, 2))
            r.*(kMaskWordMembers[i]) = QString::asprintf("%04x", unsigned(qFromLittleEndian<quint16>(regs + at)));
    }
}

int maskWordsAddress(LoraLayout layout)
{
    return layout == LoraLayout::Node ? 96 : 205;
}

int channelTableAddress(LoraLayout layout)
{
    return layout == LoraLayout::Node ? 106 : 96;
}

QByteArray maskWord(const QVariant &hexText)
{
    uint8_t bytes[2] = {};
    dvpThread::stringToHexReverse(hexText.toString(), bytes, 2);
    return QByteArray(reinterpret_cast<const char *>(bytes), 2);
}

QByteArray fixedPlanWords(const QVariantMap &channel)
{
    QByteArray words;
    for (const char *key : {"cm2", "cm3", "cm4", "cm5", "cm6"})
        words += maskWord(channel.value(QLatin1String(key)));
    return words;
}

QByteArray listPlan(const QVariantMap &channel, LoraLayout layout)
{
    const int table = channelTableAddress(layout) - MaskWordAddress;
    QByteArray plan(table + ChannelSlots * ChannelSlotSize, '\0');
    plan.replace(0, 2, maskWord(channel.value(QStringLiteral("channemMask"))));
    for (int i = 0; i < ListedChannels; ++i) {
        const qint64 hz = RequestValue::whole(channel.value(QStringLiteral("fre%1").arg(i)));
        if (hz == 0)
            continue;
        QByteArray slot = littleEndian32(quint32(hz));
        slot.append(char(ChannelSlotMark));
        plan.replace(table + i * ChannelSlotSize, ChannelSlotSize, slot);
    }
    return plan;
}

const QVector<RegionChangeRow> &regionChangeRows()
{
    return kRegionChangeRows;
}

RegionChangeRule regionChangeRule(const QString &productName)
{
    for (const RegionChangeRow &row : kRegionChangeRows) {
        if (!row.names[0])
            return row.rule;
        for (const char *name : row.names)
            if (name && productName.contains(QLatin1String(name)))
                return row.rule;
    }
    return RegionChangeRule::FactoryReset;
}

int firmwareMajor(const QString &firmwareVersion)
{
    return firmwareVersion.section(QLatin1Char('.'), 0, 0).toInt();
}

void applyRegionChange(EndingFlags &flags, const QString &productName, const QString &firmwareVersion, bool cabled)
{
    switch (regionChangeRule(productName)) {
    case RegionChangeRule::RebootWhenCabled:
        flags.factoryReset = false;
        if (cabled)
            flags.reboot = true;
        break;
    case RegionChangeRule::ByFirmwareMajor:
        if (firmwareMajor(firmwareVersion) <= 1) {
            flags.factoryReset = true;
        } else {
            flags.reboot = true;
            flags.factoryReset = false;
        }
        break;
    case RegionChangeRule::FactoryReset:
        flags.factoryReset = true;
        break;
    }
}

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
