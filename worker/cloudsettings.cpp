#include "worker/cloudsettings.h"

#include "link/qdvp.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QStringList>

#include <cstring>

namespace CloudSettings {

namespace {

// A text field of a zeroed block: at most maxBytes of text, and whatever room
// the field has left stays zero, which ends the text on the device.
void putText(QByteArray &block, int offset, const QByteArray &text, int maxBytes)
{
    const QByteArray cut = text.left(maxBytes);
    block.replace(offset, cut.size(), cut);
}

void putU8(QByteArray &block, int offset, int value)
{
    block[offset] = char(value & 0xff);
}

void putU16(QByteArray &block, int offset, int value)
{
    block[offset] = char(value & 0xff);
    block[offset + 1] = char((value >> 8) & 0xff);
}

void putU32(QByteArray &block, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        block[offset + i] = char((value >> (8 * i)) & 0xff);
}

quint32 u32At(const QByteArray &bytes, int offset)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(byteAt(bytes, offset + i)) << (8 * i);
    return v;
}

int u16At(const QByteArray &bytes, int offset)
{
    return byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8;
}

QString u32Text(const QByteArray &bytes, int offset)
{
    return QString::number(qint32(u32At(bytes, offset)));
}

QString u16Text(const QByteArray &bytes, int offset)
{
    return QString::number(u16At(bytes, offset));
}

QString u8Text(const QByteArray &bytes, int offset)
{
    return QString::number(byteAt(bytes, offset));
}

// Four address bytes, first part first, from an IPv4 text.
void putAddressBytes(uint8_t out[4], const QString &address)
{
    const QStringList parts = address.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        out[i] = uint8_t(parts.at(i).toInt());
}

QString dottedAddress(const QByteArray &bytes, int offset)
{
    return QString::asprintf("%d.%d.%d.%d", byteAt(bytes, offset), byteAt(bytes, offset + 1),
                             byteAt(bytes, offset + 2), byteAt(bytes, offset + 3));
}

// One server of the server block: its address in the form the device takes,
// and its port; an address the byte form cannot carry leaves both zero.
void putServer(QByteArray &block, bool textForm, const QString &address, int port, int bytesAt, int textAt,
               int portAt)
{
    if (textForm) {
        putText(block, textAt, address.toLocal8Bit(), ServerBlock::AddressTextSize - 1);
    } else {
        if (!dvpThread::isValidIp(address))
            return;
        uint8_t bytes[4] = {};
        putAddressBytes(bytes, address);
        block.replace(bytesAt, 4, reinterpret_cast<const char *>(bytes), 4);
    }
    putU16(block, portAt, port);
}

// The same rule for the serial-port block's servers.
void putUartServer(UartConfig &cfg, bool textForm, int server, const QString &address, int port)
{
    uint8_t *bytes = server == 1 ? cfg.server1Bytes : cfg.server2Bytes;
    char *text = server == 1 ? cfg.server1Text : cfg.server2Text;
    uint16_t &portField = server == 1 ? cfg.server1Port : cfg.server2Port;
    if (textForm) {
        const QByteArray cut = address.toLocal8Bit().left(ServerBlock::AddressTextSize - 1);
        std::memcpy(text, cut.constData(), size_t(cut.size()));
    } else {
        if (!dvpThread::isValidIp(address))
            return;
        putAddressBytes(bytes, address);
    }
    portField = uint16_t(port);
}

int num(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toInt();
}

QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

} // namespace

QByteArray serverBlock(const QVariantMap &map, bool textForm)
{
    using namespace ServerBlock;
    QByteArray block(Size, '\0');
    putU8(block, TcpKeepAlive, num(map, "tcpKeepAlive"));
    putU8(block, HeartbeatMode, num(map, "customHeartbeatMode"));
    putU8(block, RequireResponse, num(map, "requireResponse"));
    putText(block, Heartbeat, text(map, "customContent").toLocal8Bit(), HeartbeatSize - 1);
    putText(block, Response, text(map, "responseContent").toLocal8Bit(), ResponseSize - 1);
    putU16(block, HeartbeatInterval, num(map, "heartbeatInterval"));
    putServer(block, textForm, text(map, "serverAddr1"), num(map, "serverPort1"), Server1Bytes, Server1Text,
              Server1Port);
    putServer(block, textForm, text(map, "serverAddr2"), num(map, "serverPort2"), Server2Bytes, Server2Text,
              Server2Port);
    return block;
}

QByteArray mqttBlock(const QVariantMap &map)
{
    using namespace MqttBlock;
    QByteArray block(Size, '\0');
    putU8(block, TlsEnable, num(map, "mqttTlsEnable"));
    putU8(block, UserEnable, num(map, "mqttUserCre"));
    putText(block, Broker, text(map, "brokerAddr").toLocal8Bit(), BrokerSize - 1);
    putText(block, ClientId, text(map, "clientID").toLocal8Bit(), ClientIdSize - 1);
    putText(block, UserName, text(map, "mqttUsername").toLocal8Bit(), UserNameSize - 1);
    QByteArray password = text(map, "mqttPwd").toLocal8Bit();
    putText(block, Password, password, PasswordSize - 1);
    wipe(password);
    putU16(block, BrokerPort, num(map, "brokerPort"));
    putU32(block, ConnectTimeout, quint32(num(map, "connectTimeout")));
    putU32(block, KeepAlive, quint32(num(map, "mqttKeepAliveInterval")));
    return block;
}

QByteArray aliyunBlock(const QVariantMap &map)
{
    using namespace AliyunBlock;
    QByteArray block(Size, '\0');
    putU32(block, Qos, quint32(num(map, "aliyunQoS")));
    putU16(block, KeepAlive, num(map, "aliyunKeepAliveInterval"));
    // The client id and the device secret may fill their fields without a
    // terminator; the device reads them by their field width.
    putText(block, ClientId, text(map, "aliyunClientID").toLocal8Bit(), ClientIdSize);
    putText(block, ProductKey, text(map, "aliyunProductKey").toLocal8Bit(), 16);
    QByteArray secret = text(map, "aliyunDeviceSecret").toLocal8Bit();
    putText(block, DeviceSecret, secret, DeviceSecretSize);
    wipe(secret);
    return block;
}

UartConfig rs485Config(const QVariantMap &map)
{
    UartConfig cfg;
    cfg.enable = uint8_t(num(map, "enable"));
    cfg.baudrate = uint32_t(num(map, "baudrate"));
    cfg.databits = uint8_t(num(map, "databits"));
    cfg.stopbits = uint8_t(num(map, "stopbits"));
    cfg.parity = uint8_t(num(map, "parity"));
    cfg.dtuProtocol = 0;
    // Only the text form carries the bridge bytes; the byte form drops them.
    cfg.bridgeEnable = uint8_t(num(map, "bridgeLoraWanEnable"));
    cfg.bridgePort = uint8_t(num(map, "bridgeLoraWanPort"));
    return cfg;
}

UartConfig rs232Config(const QVariantMap &map, bool textForm)
{
    UartConfig cfg;
    cfg.enable = uint8_t(num(map, "enable"));
    cfg.baudrate = uint32_t(num(map, "baudrate"));
    cfg.databits = uint8_t(num(map, "databits"));
    cfg.stopbits = uint8_t(num(map, "stopbits"));
    cfg.parity = uint8_t(num(map, "parity"));
    const int protocol = num(map, "protocol");
    cfg.dtuProtocol = uint8_t(protocol);
    cfg.keepAliveInterval = uint16_t(num(map, "keepAliveInterval"));
    cfg.keepAliveRetry = uint16_t(num(map, "keppAliveRetryTimes"));
    cfg.packetLength = uint16_t(num(map, "packetLength"));
    cfg.frameInterval = uint16_t(num(map, "frameInterval"));
    cfg.reconnectInterval = uint16_t(num(map, "reconnectInterval"));
    const QByteArray reg = text(map, "registerString").toLatin1().left(31);
    std::memcpy(cfg.registerString, reg.constData(), size_t(reg.size()));
    putUartServer(cfg, textForm, 1, text(map, "serverAddr1"), num(map, "serverPort1"));
    putUartServer(cfg, textForm, 2, text(map, "serverAddr2"), num(map, "serverPort2"));
    // As a TCP or UDP server the device listens on the port of server 1.
    if (protocol == 2 || protocol == 3)
        cfg.server1Port = uint16_t(num(map, "linstenPort"));
    return cfg;
}

template <typename Record> void readServerBlock(Record &r, const QByteArray &block, bool textForm)
{
    using namespace ServerBlock;
    r.tcpKeepAlive = u8Text(block, TcpKeepAlive);
    r.customHeartbeatMode = u8Text(block, HeartbeatMode);
    r.requireResponse = u8Text(block, RequireResponse);
    r.customContent = deviceText(block, Heartbeat, HeartbeatSize);
    r.responseContent = deviceText(block, Response, ResponseSize);
    r.heartbeatInterval = u16Text(block, HeartbeatInterval);
    r.serverPort1 = u16Text(block, Server1Port);
    r.serverPort2 = u16Text(block, Server2Port);
    if (textForm) {
        r.serverAddr1 = deviceText(block, Server1Text, AddressTextSize);
        r.serverAddr2 = deviceText(block, Server2Text, AddressTextSize);
    } else {
        r.serverAddr1 = dottedAddress(block, Server1Bytes);
        r.serverAddr2 = dottedAddress(block, Server2Bytes);
    }
}

template <typename Record> void readMqttBlock(Record &r, const QByteArray &block)
{
    using namespace MqttBlock;
    r.mqttTlsEnable = u8Text(block, TlsEnable);
    r.mqttUserCre = u8Text(block, UserEnable);
    r.brokerAddr = deviceText(block, Broker, BrokerSize);
    r.clientID = deviceText(block, ClientId, ClientIdSize);
    r.mqttUsername = deviceText(block, UserName, UserNameSize);
    r.mqttPwd = deviceText(block, Password, PasswordSize);
    r.brokerPort = u16Text(block, BrokerPort);
    r.connectTimeout = u32Text(block, ConnectTimeout);
    r.mqttKeepAliveInterval = u32Text(block, KeepAlive);
}

template <typename Record> void readAliyunBlock(Record &r, const QByteArray &block)
{
    using namespace AliyunBlock;
    r.aliyunQoS = u32Text(block, Qos);
    r.aliyunKeepAliveInterval = u16Text(block, KeepAlive);
    r.aliyunClientID = deviceText(block, ClientId, ClientIdSize);
    r.aliyunProductKey = deviceText(block, ProductKey, ProductKeySize);
    r.aliyunDeviceSecret = deviceText(block, DeviceSecret, DeviceSecretSize);
}

template <typename Record>
bool readCloudSettings(qdvp *link, Record &r, bool textForm, bool withData, bool withAliyun)
{
    bool answered = true;
    if (withData) {
        QByteArray description, server, mqtt;
        answered = link->dvp_get_description(&description) == 0 && answered;
        r.description = deviceText(description, 0, 32);
        answered = link->dvp_get_server_settings(&server) == 0 && answered;
        readServerBlock(r, server, textForm);
        uint8_t links = 0;
        link->dvp_get_connection_status(&links);
        const auto states = serverLinkStates(links);
        r.serverStatus1 = states.first;
        r.serverStatus2 = states.second;
        answered = link->dvp_get_mqtt_settings(&mqtt) == 0 && answered;
        readMqttBlock(r, mqtt);
        wipe(mqtt);
    }
    if (withAliyun) {
        QByteArray aliyun;
        answered = link->dvp_get_aliyun_settings(&aliyun) == 0 && answered;
        readAliyunBlock(r, aliyun);
        wipe(aliyun);
    }
    return answered;
}

template void readServerBlock(GET_GENGERAL_INFO &, const QByteArray &, bool);
template void readServerBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &, bool);
template void readMqttBlock(GET_GENGERAL_INFO &, const QByteArray &);
template void readMqttBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &);
template void readAliyunBlock(GET_GENGERAL_INFO &, const QByteArray &);
template void readAliyunBlock(GET_MUDBUS_GENGERAL_INFO &, const QByteArray &);
template bool readCloudSettings(qdvp *, GET_GENGERAL_INFO &, bool, bool, bool);
template bool readCloudSettings(qdvp *, GET_MUDBUS_GENGERAL_INFO &, bool, bool, bool);

QPair<QString, QString> serverLinkStates(uint8_t value)
{
    if (value > 3)
        return {};
    const QString connected = QStringLiteral("Connected");
    const QString disconnected = QStringLiteral("Disconnected");
    return {(value & 1) ? connected : disconnected, (value & 2) ? connected : disconnected};
}

QString dtuLinkState(uint8_t value)
{
    return value == 0x01 ? QStringLiteral("Connected") : QStringLiteral("Disconnected");
}

DtuStatePositions dtuPositionsForSettings(bool textForm)
{
    static const DtuStatePositions byteForm{11, 18};
    static const DtuStatePositions textFormPositions{71, 138};
    return textForm ? textFormPositions : byteForm;
}

DtuStatePositions dtuPositionsForPoll()
{
    static const DtuStatePositions poll{10, 17};
    return poll;
}

uint8_t byteAt(const QByteArray &bytes, int pos)
{
    return pos >= 0 && pos < bytes.size() ? uint8_t(bytes.at(pos)) : 0;
}

QString deviceText(const QByteArray &bytes, int offset, int width)
{
    if (offset < 0 || offset >= bytes.size() || width <= 0)
        return QString();
    const QByteArray field = bytes.mid(offset, width);
    const int zero = field.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? field : field.left(zero));
}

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
