/*
 * Translates between setting maps and the fixed-layout byte blocks in which the device keeps its
 * server, MQTT, Aliyun and serial-port settings. Tables of BlockField tie each map key to an
 * encoding, an offset and, for texts, a field width, and the same tables serve checking, writing
 * and reading. A write starts from the bytes the device already holds, and fill lays the map's
 * values over them. A read goes through readCloudSettings, which fetches the blocks, puts display
 * texts into the record and keeps the field values in its held map under the same keys. Server
 * addresses come in a four-byte form and a text form, so the textForm flag must match the block at
 * hand.
 */
#include "worker/cloudsettings.h"

#include "link/qdvp.h"
#include "worker/dvpthread.h"
#include "worker/records.h"
#include "worker/settingfields.h"

#include <QSet>
#include <QStringList>

#include <cstring>

namespace CloudSettings {

namespace {

using D = DeviceField;
constexpr D::Encoding Utf8 = D::Encoding::Utf8;

// A text's description knows its whole field: what the device holds there
// may fill it, while a typed text keeps room for its zero byte.
QVector<BlockField> withFieldWidths(QVector<BlockField> fields)
{
    for (BlockField &f : fields) {
        // Width 0 marks a number or a four-byte address, whose size comes from its encoding alone.
        if (f.width > 0 && f.value.field.isText())
            f.value.field = f.value.field.inField(f.width);
    }
    return fields;
}

// Texts the device keeps in these blocks are read back as UTF-8, so they are
// written in it. A text ends at a zero byte, so one that must end inside its
// field holds a byte less than the field.
const QVector<BlockField> kServerByteForm = withFieldWidths({
    {{"tcpKeepAlive", QT_TRANSLATE_NOOP("dvpThread", "TCP Keep Alive"), D::unsignedInt(1)}, ServerBlock::TcpKeepAlive},
    {{"customHeartbeatMode", QT_TRANSLATE_NOOP("dvpThread", "Custom Heartbeat"), D::unsignedInt(1)}, ServerBlock::HeartbeatMode},
    {{"requireResponse", QT_TRANSLATE_NOOP("dvpThread", "Require Response"), D::unsignedInt(1)}, ServerBlock::RequireResponse},
    {{"customContent", QT_TRANSLATE_NOOP("dvpThread", "Custom Heartbeat Content"), D::text(ServerBlock::HeartbeatSize - 1, Utf8)},
     ServerBlock::Heartbeat, ServerBlock::HeartbeatSize},
    {{"responseContent", QT_TRANSLATE_NOOP("dvpThread", "Response Content"), D::text(ServerBlock::ResponseSize - 1, Utf8)},
     ServerBlock::Response, ServerBlock::ResponseSize},
    {{"heartbeatInterval", QT_TRANSLATE_NOOP("dvpThread", "Heartbeat Interval"), D::unsignedInt(2)}, ServerBlock::HeartbeatInterval},
    {{"serverPort1", QT_TRANSLATE_NOOP("dvpThread", "Server Port 1"), D::unsignedInt(2)}, ServerBlock::Server1Port},
    {{"serverPort2", QT_TRANSLATE_NOOP("dvpThread", "Server Port 2"), D::unsignedInt(2)}, ServerBlock::Server2Port},
    {{"serverAddr1", QT_TRANSLATE_NOOP("dvpThread", "Server Address 1"), D::address4()}, ServerBlock::Server1Bytes},
    {{"serverAddr2", QT_TRANSLATE_NOOP("dvpThread", "Server Address 2"), D::address4()}, ServerBlock::Server2Bytes},
});

// Derives a text-form table from a byte-form one: the two address entries become texts of up to
// textBytes bytes at their new offsets, in fields one byte wider for the ending zero. Other
// entries keep their offsets, so a layout in which the longer addresses push something back needs
// a further step, as in rs232TextForm.
QVector<BlockField> textFormOf(QVector<BlockField> fields, const char *address1, int at1, const char *address2, int at2,
                               int textBytes)
{
    for (BlockField &f : fields) {
        // The new entry is built in full before it is assigned, so it can take the key and setting
        // from the entry it replaces.
        if (qstrcmp(f.value.key, address1) == 0)
            f = {{f.value.key, f.value.setting, D::addressText(textBytes)}, at1, textBytes + 1};
        else if (qstrcmp(f.value.key, address2) == 0)
            f = {{f.value.key, f.value.setting, D::addressText(textBytes)}, at2, textBytes + 1};
    }
    return withFieldWidths(fields);
}

// The number widths here pair with the readers in readMqttBlock: two bytes for the port with
// u16Text, four for the timeout and keep alive with u32Text. Change a width and its reader
// together.
const QVector<BlockField> kMqttFields = withFieldWidths({
    {{"mqttTlsEnable", QT_TRANSLATE_NOOP("dvpThread", "TLS"), D::unsignedInt(1)}, MqttBlock::TlsEnable},
    {{"mqttUserCre", QT_TRANSLATE_NOOP("dvpThread", "User Credentials"), D::unsignedInt(1)}, MqttBlock::UserEnable},
    {{"brokerAddr", QT_TRANSLATE_NOOP("dvpThread", "Broker Address"), D::text(MqttBlock::BrokerSize - 1, Utf8)}, MqttBlock::Broker,
     MqttBlock::BrokerSize},
    {{"clientID", QT_TRANSLATE_NOOP("dvpThread", "Client ID"), D::text(MqttBlock::ClientIdSize - 1, Utf8)}, MqttBlock::ClientId,
     MqttBlock::ClientIdSize},
    {{"mqttUsername", QT_TRANSLATE_NOOP("dvpThread", "Username"), D::text(MqttBlock::UserNameSize - 1, Utf8)}, MqttBlock::UserName,
     MqttBlock::UserNameSize},
    {{"mqttPwd", QT_TRANSLATE_NOOP("dvpThread", "Password"), D::text(MqttBlock::PasswordSize - 1, Utf8)}, MqttBlock::Password,
     MqttBlock::PasswordSize},
    {{"brokerPort", QT_TRANSLATE_NOOP("dvpThread", "Broker Port"), D::unsignedInt(2)}, MqttBlock::BrokerPort},
    {{"connectTimeout", QT_TRANSLATE_NOOP("dvpThread", "Connect Timeout"), D::unsignedInt(4)}, MqttBlock::ConnectTimeout},
    {{"mqttKeepAliveInterval", QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Interval"), D::unsignedInt(4)}, MqttBlock::KeepAlive},
});

// The client id and the device secret may fill their fields without a
// terminator; the device reads them by their field width. The product key
// holds 16 of its field's 32 bytes.
const QVector<BlockField> kAliyunFields = withFieldWidths({
    {{"aliyunQoS", QT_TRANSLATE_NOOP("dvpThread", "QoS"), D::unsignedInt(4)}, AliyunBlock::Qos},
    {{"aliyunKeepAliveInterval", QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Interval"), D::unsignedInt(2)}, AliyunBlock::KeepAlive},
    {{"aliyunClientID", QT_TRANSLATE_NOOP("dvpThread", "Client ID"), D::text(AliyunBlock::ClientIdSize, Utf8)}, AliyunBlock::ClientId,
     AliyunBlock::ClientIdSize},
    {{"aliyunProductKey", QT_TRANSLATE_NOOP("dvpThread", "Product Key"), D::text(16, Utf8)}, AliyunBlock::ProductKey,
     AliyunBlock::ProductKeySize},
    {{"aliyunDeviceSecret", QT_TRANSLATE_NOOP("dvpThread", "Device Secret"), D::text(AliyunBlock::DeviceSecretSize, Utf8)},
     AliyunBlock::DeviceSecret, AliyunBlock::DeviceSecretSize},
});

// The serial-port block's offsets (the layout of ParamCodec::encodeUartConfig).
namespace Uart {
// The two forms share the offsets up to 52 and part at 53. In the byte form an address takes 4
// bytes and a port 2, so server 2's port ends at 64. In the text form each address takes 64 bytes:
// 53 + 64 puts port 1 at 117, server 2 starts at 119, its port is at 183, and the bridge bytes
// follow at 185 and 186.
enum : int { Baudrate = 0, Databits = 4, Stopbits = 5, Parity = 6, Enable = 9, DtuProtocol = 10, KeepAlive = 11,
             Reconnect = 13, Retry = 15, PacketLength = 17, FrameInterval = 19, RegisterString = 21,
             RegisterStringSize = 32, Server1Bytes = 53, Server1BytePort = 57, Server2Bytes = 59,
             Server2BytePort = 63, Server1Text = 53, Server1TextPort = 117, Server2Text = 119, Server2TextPort = 183,
             AddressTextSize = 64, BridgeEnable = 185, BridgePort = 186 };
}

// One table serves both forms, since its entries lie either before offset 53, where the layouts
// agree, or at the bridge bytes, which fill skips when the block ends before them.
const QVector<BlockField> kRs485Fields = {
    {{"baudrate", QT_TRANSLATE_NOOP("dvpThread", "Baud Rate"), D::unsignedInt(4)}, Uart::Baudrate},
    {{"databits", QT_TRANSLATE_NOOP("dvpThread", "Data Bits"), D::unsignedInt(1)}, Uart::Databits},
    {{"stopbits", QT_TRANSLATE_NOOP("dvpThread", "Stop Bits"), D::unsignedInt(1)}, Uart::Stopbits},
    {{"parity", QT_TRANSLATE_NOOP("dvpThread", "Parity"), D::unsignedInt(1)}, Uart::Parity},
    {{"enable", QT_TRANSLATE_NOOP("dvpThread", "Enable"), D::unsignedInt(1)}, Uart::Enable},
    {{"bridgeLoraWanEnable", QT_TRANSLATE_NOOP("dvpThread", "Modbus RS485 bridge LoRaWAN"), D::unsignedInt(1)}, Uart::BridgeEnable},
    {{"bridgeLoraWanPort", QT_TRANSLATE_NOOP("dvpThread", "RS485 Bridge Port"), D::unsignedInt(1)}, Uart::BridgePort},
};

// Keys are compared letter by letter with those of the map, so spellings such as
// "keppAliveRetryTimes" and "linstenPort" must stay the same on both sides. The entries
// "serverPort1" and "linstenPort" share one offset, and rs232Config leaves one of them out of each
// write.
const QVector<BlockField> kRs232ByteForm = withFieldWidths({
    {{"baudrate", QT_TRANSLATE_NOOP("dvpThread", "Baud Rate"), D::unsignedInt(4)}, Uart::Baudrate},
    {{"databits", QT_TRANSLATE_NOOP("dvpThread", "Data Bits"), D::unsignedInt(1)}, Uart::Databits},
    {{"stopbits", QT_TRANSLATE_NOOP("dvpThread", "Stop Bits"), D::unsignedInt(1)}, Uart::Stopbits},
    {{"parity", QT_TRANSLATE_NOOP("dvpThread", "Parity"), D::unsignedInt(1)}, Uart::Parity},
    {{"enable", QT_TRANSLATE_NOOP("dvpThread", "Enable"), D::unsignedInt(1)}, Uart::Enable},
    {{"protocol", QT_TRANSLATE_NOOP("dvpThread", "Protocol"), D::unsignedInt(1)}, Uart::DtuProtocol},
    {{"keepAliveInterval", QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Interval"), D::unsignedInt(2)}, Uart::KeepAlive},
    {{"reconnectInterval", QT_TRANSLATE_NOOP("dvpThread", "Reconnect Interval"), D::unsignedInt(2)}, Uart::Reconnect},
    {{"keppAliveRetryTimes", QT_TRANSLATE_NOOP("dvpThread", "Keep Alive Retry Times"), D::unsignedInt(2)}, Uart::Retry},
    {{"packetLength", QT_TRANSLATE_NOOP("dvpThread", "Packet Length"), D::unsignedInt(2)}, Uart::PacketLength},
    {{"frameInterval", QT_TRANSLATE_NOOP("dvpThread", "Serial Frame Interval"), D::unsignedInt(2)}, Uart::FrameInterval},
    // A zero byte ends the register string inside its 32-byte field.
    {{"registerString", QT_TRANSLATE_NOOP("dvpThread", "Register String"), D::text(Uart::RegisterStringSize - 1, Utf8)},
     Uart::RegisterString, Uart::RegisterStringSize},
    {{"serverAddr1", QT_TRANSLATE_NOOP("dvpThread", "Server Address 1"), D::address4()}, Uart::Server1Bytes},
    {{"serverPort1", QT_TRANSLATE_NOOP("dvpThread", "Server Port 1"), D::unsignedInt(2)}, Uart::Server1BytePort},
    {{"serverAddr2", QT_TRANSLATE_NOOP("dvpThread", "Server Address 2"), D::address4()}, Uart::Server2Bytes},
    {{"serverPort2", QT_TRANSLATE_NOOP("dvpThread", "Server Port 2"), D::unsignedInt(2)}, Uart::Server2BytePort},
    // As a TCP or UDP server the device listens on the port of server 1.
    {{"linstenPort", QT_TRANSLATE_NOOP("dvpThread", "Listen Port"), D::unsignedInt(2)}, Uart::Server1BytePort},
});

// textFormOf moves the addresses only. The ports have to move as well: the byte-form offset 57 of
// port 1 lies inside the first address text, which runs from 53 to 116.
QVector<BlockField> rs232TextForm()
{
    QVector<BlockField> fields = textFormOf(kRs232ByteForm, "serverAddr1", Uart::Server1Text, "serverAddr2",
                                            Uart::Server2Text, Uart::AddressTextSize - 1);
    for (BlockField &f : fields) {
        // Both keys name the same two bytes, so they have to move together.
        if (qstrcmp(f.value.key, "serverPort1") == 0 || qstrcmp(f.value.key, "linstenPort") == 0)
            f.offset = Uart::Server1TextPort;
        else if (qstrcmp(f.value.key, "serverPort2") == 0)
            f.offset = Uart::Server2TextPort;
    }
    return fields;
}

// An absent key gives an invalid QVariant, so callers test contains first to tell "not sent" from
// a value.
QVariant valueOf(const QVariantMap &map, const BlockField &f)
{
    return map.value(QLatin1String(f.value.key));
}

// Puts the bytes of every field the map holds at its offset of the block;
// a field the map does not hold keeps the block's bytes (the device's own,
// read before the write). False when a value does not fit (nothing is kept
// of the block then).
bool fill(QByteArray &block, const QVariantMap &map, const QVector<BlockField> &fields, const QSet<QString> &skip = {})
{
    // Entries are applied in table order, so where two share an offset and neither is skipped, the
    // later one wins.
    for (const BlockField &f : fields) {
        // The byte form has no room for the bridge bytes.
        if (skip.contains(QLatin1String(f.value.key)) || f.offset >= block.size()
            || !map.contains(QLatin1String(f.value.key)))
            continue;
        QByteArray bytes;
        // The larger of the encoded size and the field width must fit, because the whole field is
        // cleared below. The register string at 21 with width 32 thus needs a block of at least 53
        // bytes, however short the text.
        if (!f.value.field.encode(valueOf(map, f), &bytes) || f.offset + qMax(bytes.size(), f.width) > block.size()) {
            // Fields filled earlier may include a password, and the empty block keeps a
            // half-filled one from being used.
            wipe(block);
            return false;
        }
        // Clears the rest of the field, or a shorter text without its own zero would run on into
        // the old one: "abc" over "abcdef" would read back as "abcdef".
        if (f.width > 0)
            block.replace(f.offset, f.width, QByteArray(f.width, '\0'));
        // Replaces as many bytes as it puts in, so the block keeps its size and later offsets stay
        // valid.
        block.replace(f.offset, bytes.size(), bytes);
        wipe(bytes);
    }
    return true;
}

QString dottedAddress(const QByteArray &bytes, int offset)
{
    return QString::asprintf("%d.%d.%d.%d", byteAt(bytes, offset), byteAt(bytes, offset + 1),
                             byteAt(bytes, offset + 2), byteAt(bytes, offset + 3));
}

// Lowest byte first: 00 C2 01 00 gives 0x0001C200, which is 115200.
quint32 u32At(const QByteArray &bytes, int offset)
{
    quint32 v = 0;
    // The byte is widened to quint32 before the shift, since a top byte of 0x80 or more moved up
    // 24 bits would not fit a signed int.
    for (int i = 0; i < 4; ++i)
        v |= quint32(byteAt(bytes, offset + i)) << (8 * i);
    return v;
}

// Lowest byte first, and the shift binds tighter than the or: 5B 07 gives 0x075B, which is 1883.
int u16At(const QByteArray &bytes, int offset)
{
    return byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8;
}

// Four-byte fields hold unsigned numbers.
QString u32Text(const QByteArray &bytes, int offset)
{
    return QString::number(u32At(bytes, offset));
}

QString u16Text(const QByteArray &bytes, int offset)
{
    return QString::number(u16At(bytes, offset));
}

QString u8Text(const QByteArray &bytes, int offset)
{
    return QString::number(byteAt(bytes, offset));
}

// The serial-port record of a filled block in the layout of its form.
UartConfig configOf(const QByteArray &block, bool textForm)
{
    UartConfig cfg = ParamCodec::decodeUartConfig(reinterpret_cast<const uint8_t *>(block.constData()), block.size());
    // Set after decoding, so the record states the form the caller used to lay out the block.
    cfg.textForm = textForm;
    return cfg;
}

} // namespace

// The text table is built on the first call and lives until the program ends, so references to it,
// and the entry pointers misfit returns, stay usable.
const QVector<BlockField> &serverFields(bool textForm)
{
    static const QVector<BlockField> text =
        textFormOf(kServerByteForm, "serverAddr1", ServerBlock::Server1Text, "serverAddr2", ServerBlock::Server2Text,
                   ServerBlock::AddressTextSize - 1);
    return textForm ? text : kServerByteForm;
}

const QVector<BlockField> &mqttFields()
{
    return kMqttFields;
}

const QVector<BlockField> &aliyunFields()
{
    return kAliyunFields;
}

const QVector<BlockField> &rs485Fields()
{
    return kRs485Fields;
}

// As with serverFields, the text table is built once on first use and then shared by later calls.
const QVector<BlockField> &rs232Fields(bool textForm)
{
    static const QVector<BlockField> text = rs232TextForm();
    return textForm ? text : kRs232ByteForm;
}

// Returns the first entry in table order whose value does not encode, or null when those present
// fit. The pointer leads into the table passed in, so that table must outlive it.
const BlockField *misfit(const QVariantMap &map, const QVector<BlockField> &fields, QString *why)
{
    for (const BlockField &f : fields) {
        // A value the request does not hold stays the device's.
        if (!map.contains(QLatin1String(f.value.key)))
            continue;
        QByteArray bytes;
        if (!f.value.field.encode(valueOf(map, f), &bytes, why))
            return &f;
        // The encoded bytes served the test only and may be a password, so they are cleared before
        // they are released.
        wipe(bytes);
    }
    return nullptr;
}

namespace {

// The block a write starts from: the device's own, when it was read whole.
QByteArray baseBlock(const QByteArray &held, int size)
{
    // Offsets are fixed, so a block of another size, such as the empty one of a failed read, is
    // replaced by zeros as a whole. Fields the map lacks are then written as zero instead of
    // keeping the device's value.
    return held.size() == size ? held : QByteArray(size, '\0');
}

} // namespace

// Either form uses a block of the same size; only the address entries differ. An empty result
// means that a value did not fit, and must not be sent as a block.
QByteArray serverBlock(const QVariantMap &map, bool textForm, const QByteArray &held)
{
    QByteArray block = baseBlock(held, ServerBlock::Size);
    return fill(block, map, serverFields(textForm)) ? block : QByteArray();
}

QByteArray mqttBlock(const QVariantMap &map, const QByteArray &held)
{
    QByteArray block = baseBlock(held, MqttBlock::Size);
    // The held block shares its bytes with the copy until fill first changes it, at which point
    // the copy detaches; the caller's array stays as it was.
    return fill(block, map, kMqttFields) ? block : QByteArray();
}

QByteArray aliyunBlock(const QVariantMap &map, const QByteArray &held)
{
    QByteArray block = baseBlock(held, AliyunBlock::Size);
    return fill(block, map, kAliyunFields) ? block : QByteArray();
}

// Encodes the base record, lays the map over it and decodes the result, so settings that
// kRs485Fields does not list, such as the server addresses, come from base. Returns nothing when a
// value does not fit.
std::optional<UartConfig> rs485Config(const QVariantMap &map, bool textForm, const UartConfig &base)
{
    // Only the text form carries the bridge bytes; the byte form drops them.
    QByteArray block = ParamCodec::encodeUartConfig(base, textForm);
    if (!fill(block, map, kRs485Fields))
        return std::nullopt;
    return configOf(block, textForm);
}

std::optional<UartConfig> rs232Config(const QVariantMap &map, bool textForm, const UartConfig &base)
{
    QByteArray block = ParamCodec::encodeUartConfig(base, textForm);
    // As a TCP or UDP server the device listens on the port of server 1,
    // which then goes in place of that server's port.
    const int protocol = map.value(QStringLiteral("protocol")).toInt();
    // The protocol is read from the map, not from base, so the map must carry it for a listening
    // device: an absent key reads as 0 and selects "serverPort1".
    const bool listens = protocol == 2 || protocol == 3;
    // Exactly one of the two keys for the shared port bytes is skipped. With protocol 2 or 3
    // "linstenPort" is written there, otherwise "serverPort1"; with both let through, the later
    // table entry would overwrite the other.
    const QSet<QString> skip{listens ? QStringLiteral("serverPort1") : QStringLiteral("linstenPort")};
    if (!fill(block, map, rs232Fields(textForm), skip))
        return std::nullopt;
    return configOf(block, textForm);
}

namespace {

// The shown text of a field the block holds; empty past the block's end.
QString shownAt(const QByteArray &block, int offset, int width)
{
    return deviceText(block, offset, width);
}

} // namespace

// The reading counterpart of fill: cuts each field out of the block and stores it under the key a
// write would use. Fields are tested one by one, so a block cut short still yields those that lie
// wholly inside it. When two keys share an offset, both receive the same bytes.
void keepBlock(QVariantMap &held, const QByteArray &block, const QVector<BlockField> &fields)
{
    for (const BlockField &f : fields) {
        // Numbers and four-byte addresses have no width of their own, so their encoded size is
        // used.
        const int width = f.width > 0 ? f.width : f.value.field.bytes();
        // A block the read did not bring whole brings none of its values.
        if (f.offset < 0 || f.offset + width > block.size())
            continue;
        held.insert(QLatin1String(f.value.key), f.value.field.heldValue(block.mid(f.offset, width)));
    }
}

// Copes with an empty block after a failed read: numbers become "0" and texts empty. The held map
// gains no entry then, which is what tells a missing value from a real zero.
template <typename Record> void readServerBlock(Record &r, const QByteArray &block, bool textForm)
{
    using namespace ServerBlock;
    r.tcpKeepAlive = u8Text(block, TcpKeepAlive);
    r.customHeartbeatMode = u8Text(block, HeartbeatMode);
    r.requireResponse = u8Text(block, RequireResponse);
    r.customContent = shownAt(block, Heartbeat, HeartbeatSize);
    r.responseContent = shownAt(block, Response, ResponseSize);
    r.heartbeatInterval = u16Text(block, HeartbeatInterval);
    r.serverPort1 = u16Text(block, Server1Port);
    r.serverPort2 = u16Text(block, Server2Port);
    if (textForm) {
        r.serverAddr1 = shownAt(block, Server1Text, AddressTextSize);
        r.serverAddr2 = shownAt(block, Server2Text, AddressTextSize);
    } else {
        r.serverAddr1 = dottedAddress(block, Server1Bytes);
        r.serverAddr2 = dottedAddress(block, Server2Bytes);
    }
    // Takes the table of the same form as the texts above; the other one would cut the addresses
    // from the wrong offsets.
    keepBlock(r.held, block, serverFields(textForm));
}

template <typename Record> void readMqttBlock(Record &r, const QByteArray &block)
{
    using namespace MqttBlock;
    r.mqttTlsEnable = u8Text(block, TlsEnable);
    r.mqttUserCre = u8Text(block, UserEnable);
    r.brokerAddr = shownAt(block, Broker, BrokerSize);
    r.clientID = shownAt(block, ClientId, ClientIdSize);
    r.mqttUsername = shownAt(block, UserName, UserNameSize);
    r.mqttPwd = shownAt(block, Password, PasswordSize);
    r.brokerPort = u16Text(block, BrokerPort);
    r.connectTimeout = u32Text(block, ConnectTimeout);
    r.mqttKeepAliveInterval = u32Text(block, KeepAlive);
    keepBlock(r.held, block, kMqttFields);
}

template <typename Record> void readAliyunBlock(Record &r, const QByteArray &block)
{
    using namespace AliyunBlock;
    r.aliyunQoS = u32Text(block, Qos);
    r.aliyunKeepAliveInterval = u16Text(block, KeepAlive);
    r.aliyunClientID = shownAt(block, ClientId, ClientIdSize);
    // Reads the whole field, although a typed key may take only 16 of its bytes, so a longer one
    // held by the device is shown in full.
    r.aliyunProductKey = shownAt(block, ProductKey, ProductKeySize);
    r.aliyunDeviceSecret = shownAt(block, DeviceSecret, DeviceSecretSize);
    keepBlock(r.held, block, kAliyunFields);
}

// Reads the parts asked for and leaves the record's other members untouched. A failed read does
// not stop the next ones; the result is true only if the description and each block requested were
// answered.
template <typename Record>
bool readCloudSettings(qdvp *link, Record &r, bool textForm, bool withData, bool withAliyun)
{
    bool answered = true;
    if (withData) {
        QByteArray description, server, mqtt;
        const bool described = link->dvp_get_description(&description) == 0;
        answered = described && answered;
        r.description = deviceText(description, 0, 32);
        // Kept only after an answer, so that an empty array from a failed read does not pass for
        // the device's own description.
        if (described)
            keepSetting(r.held, "description", description);
        // The call stands left of the && on purpose: the other way round, an earlier failure would
        // short-circuit it and the block would not be requested.
        answered = link->dvp_get_server_settings(&server) == 0 && answered;
        readServerBlock(r, server, textForm);
        // The link status does not count towards the result. Starting from 0 means that a call
        // which leaves it alone shows both servers as "Disconnected".
        uint8_t links = 0;
        link->dvp_get_connection_status(&links);
        const auto states = serverLinkStates(links);
        r.serverStatus1 = states.first;
        r.serverStatus2 = states.second;
        answered = link->dvp_get_mqtt_settings(&mqtt) == 0 && answered;
        readMqttBlock(r, mqtt);
        // The block holds the broker password, so it is cleared once its values are in the record.
        wipe(mqtt);
    }
    if (withAliyun) {
        QByteArray aliyun;
        answered = link->dvp_get_aliyun_settings(&aliyun) == 0 && answered;
        readAliyunBlock(r, aliyun);
        // Cleared for the same reason: this block holds the device secret.
        wipe(aliyun);
    }
    return answered;
}

// The templates are defined in this source file, so other sources can link only against the
// instantiations listed here. A further record type needs its own line for each template it uses.
template void readServerBlock(GET_GENGERAL_INFO &, const QByteArray &, bool);
template void readServerBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &, bool);
template void readMqttBlock(GET_GENGERAL_INFO &, const QByteArray &);
template void readMqttBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &);
template void readAliyunBlock(GET_GENGERAL_INFO &, const QByteArray &);
template void readAliyunBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &);
template bool readCloudSettings(qdvp *, GET_GENGERAL_INFO &, bool, bool, bool);
template bool readCloudSettings(qdvp *, GET_MUDBUS_GENGERAL_INFO &, bool, bool, bool);

// Bit 0 stands for server 1 and bit 1 for server 2, so 2 gives "Disconnected" and "Connected". A
// value above 3 gives two empty texts, neither state being claimed.
QPair<QString, QString> serverLinkStates(uint8_t value)
{
    if (value > 3)
        return {};
    const QString connected = QStringLiteral("Connected");
    const QString disconnected = QStringLiteral("Disconnected");
    return {(value & 1) ? connected : disconnected, (value & 2) ? connected : disconnected};
}

// Only 1 counts as connected; unlike in serverLinkStates, other values are not told apart from 0.
QString dtuLinkState(uint8_t value)
{
    return value == 0x01 ? QStringLiteral("Connected") : QStringLiteral("Disconnected");
}

// The positions depend on the address form, so textForm must be that of the reply they are applied
// to.
DtuStatePositions dtuPositionsForSettings(bool textForm)
{
    static const DtuStatePositions byteForm{11, 18};
    static const DtuStatePositions textFormPositions{71, 138};
    return textForm ? textFormPositions : byteForm;
}

// Poll replies have a single pair for both forms, each position one lower than in the byte form of
// the settings.
DtuStatePositions dtuPositionsForPoll()
{
    static const DtuStatePositions poll{10, 17};
    return poll;
}

// Positions outside the array give 0, which lets the readers above work on short blocks without
// checks of their own. The cast matters where char is signed: 0xC0 would otherwise come out as
// -64.
uint8_t byteAt(const QByteArray &bytes, int pos)
{
    return pos >= 0 && pos < bytes.size() ? uint8_t(bytes.at(pos)) : 0;
}

// Shows a field up to its first zero byte, or the whole field when it has none, as with a text
// that fills its width. A field that runs past the array is cut at the array's end, and one that
// starts beyond it gives an empty text.
QString deviceText(const QByteArray &bytes, int offset, int width)
{
    if (offset < 0 || offset >= bytes.size() || width <= 0)
        return QString();
    const QByteArray field = bytes.mid(offset, width);
    const int zero = field.indexOf('\0');
    return DeviceField::shownText(zero < 0 ? field : field.left(zero));
}

// For settings that stand outside the block tables, such as the description: the encoding comes
// from the SettingFields row of the key.
void keepSetting(QVariantMap &held, const char *key, const QByteArray &bytes)
{
    held.insert(QLatin1String(key), SettingFields::row(key).field.heldValue(bytes));
}

// Zeroes the bytes before letting them go, as clear alone would leave them in freed memory.
// QByteArray shares its storage and data() detaches first, so another array still sharing these
// bytes keeps them and needs its own wipe.
void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        // Through a volatile pointer, so the stores are not dropped as dead.
        volatile char *p = bytes.data();
        for (int i = 0; i < bytes.size(); ++i)
            p[i] = 0;
    }
    bytes.clear();
}

} // namespace CloudSettings
