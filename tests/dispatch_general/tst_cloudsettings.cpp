// The cloud and serial-port blocks as the device takes them: field offsets,
// text limits, the two address forms and the link-state texts.

#include "worker/cloudsettings.h"
#include "worker/records.h"

#include <QtTest>

using namespace CloudSettings;

// Checks the conversion between a page's settings map and the blocks the device stores for
// servers, MQTT, Aliyun and the serial ports. The tests call the CloudSettings functions directly,
// with no worker and no device. Most build a block and compare bytes at fixed offsets; some then
// read it back into a record, so a field moved on both sides alike still fails on the offsets.
// Slots ending in _data fill the table for the slot of the same name, which runs once per row and
// fetches the columns by name. The class has no members, so the tests depend on no order.
class TestCloudSettings : public QObject
{
    Q_OBJECT

private slots:
    void serverBlockAddresses_data();
    void serverBlockAddresses();
    void serverBlockTextsEndBeforeTheirLastByte();
    void valuesPastTheirFieldsAreRefused_data();
    void valuesPastTheirFieldsAreRefused();
    void mqttBlockLayout();
    void aliyunFieldsMayFillWithoutTerminator();
    void rs232ListeningPort_data();
    void rs232ListeningPort();
    void serverBlockReadsBack_data();
    void serverBlockReadsBack();
    void serverLinkStates_data();
    void serverLinkStates();
    void dtuStatePositions();
};

void TestCloudSettings::serverBlockAddresses_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("address");
    // The four-byte form of the address. It is all zero when the protocol takes addresses as text,
    // so each row pins down both places an address could go.
    QTest::addColumn<QByteArray>("bytes");   // at 138
    QTest::addColumn<int>("port");           // at 134
    QTest::addColumn<QByteArray>("text");    // at 146
    QTest::newRow("v18 zero address") << 18 << "0.0.0.0" << QByteArray(4, '\0') << 5020 << QByteArray();
    QTest::newRow("v18 address") << 18 << "192.0.2.10" << QByteArray::fromHex("c000020a") << 5020 << QByteArray();
    QTest::newRow("v19 host name") << 19 << "example.com" << QByteArray(4, '\0') << 5020 << QByteArray("example.com");
    // From protocol 19 a dotted address is not turned into four bytes either: it is stored as the
    // text it was typed as, just like a host name.
    QTest::newRow("v19 address as text") << 19 << "192.0.2.10" << QByteArray(4, '\0') << 5020
                                         << QByteArray("192.0.2.10");
}

void TestCloudSettings::serverBlockAddresses()
{
    QFETCH(int, protocol);
    QFETCH(QString, address);
    QFETCH(QByteArray, bytes);
    QFETCH(int, port);
    QFETCH(QByteArray, text);
    const QVariantMap map{{"serverAddr1", address}, {"serverPort1", 5020}, {"heartbeatInterval", 600},
                          {"serverAddr2", textAddressForm(protocol) ? "" : "0.0.0.0"}};
    const QByteArray block = serverBlock(map, textAddressForm(protocol));
    // Checked first because the reads below use fixed offsets: at() must not be called past the
    // end, and mid() would just return fewer bytes.
    QCOMPARE(block.size(), int(ServerBlock::Size));
    QCOMPARE(block.mid(138, 4), bytes);
    // Ports are stored low byte first: 5020 is 0x139c, so 0x9c stands at 134 and 0x13 at 135. The
    // quint8 casts keep 0x9c from becoming a negative number where char is signed.
    QCOMPARE(quint8(block.at(134)) | quint8(block.at(135)) << 8, port);
    // Padding the expected text to 64 bytes also proves that the rest of the field is zero, and
    // for the byte form that the whole text field is empty.
    QCOMPARE(block.mid(146, 64), text.leftJustified(64, '\0'));
    QCOMPARE(quint8(block.at(132)) | quint8(block.at(133)) << 8, 600);
}

void TestCloudSettings::serverBlockTextsEndBeforeTheirLastByte()
{
    // 63 characters are the longest text a 64-byte field takes, since its last byte stays zero to
    // end the string.
    const QString longest(63, QLatin1Char('x'));
    const QVariantMap map{{"customContent", longest}, {"responseContent", longest}, {"serverAddr2", longest}};
    // The text form is asked for so that serverAddr2 lands as text at 210, directly after the 64
    // bytes of the first address at 146.
    const QByteArray block = serverBlock(map, true);
    QCOMPARE(block.mid(3, 64), QByteArray(63, 'x') + '\0');
    QCOMPARE(block.mid(67, 64), QByteArray(63, 'x') + '\0');
    QCOMPARE(block.mid(210, 64), QByteArray(63, 'x') + '\0');
}

// A value the block cannot hold as given gives no block at all: nothing is
// cut, wrapped or re-encoded, and the setting is named.
void TestCloudSettings::valuesPastTheirFieldsAreRefused_data()
{
    // Names the block to build. A trailing "text" selects the text address form of the server
    // block, so the test gets both choices from this one column.
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("setting");
    // Only 24 characters, but each takes three bytes in UTF-8, so a limit counted in characters
    // would let 72 bytes into a field for 63.
    const QString chinese24 = QString::fromUtf8("泵站一号").repeated(6);  // 72 bytes
    QTest::newRow("heartbeat 64 bytes") << "server text" << "customContent" << QVariant(QString(64, 'x'))
                                        << "Custom Heartbeat Content";
    QTest::newRow("heartbeat 24 Chinese characters") << "server text" << "customContent" << QVariant(chinese24)
                                                     << "Custom Heartbeat Content";
    QTest::newRow("response 24 Chinese characters") << "server" << "responseContent" << QVariant(chinese24)
                                                    << "Response Content";
    QTest::newRow("70-character host name") << "server text" << "serverAddr1" << QVariant(QString(70, 'h'))
                                            << "Server Address 1";
    QTest::newRow("incomplete address, byte form") << "server" << "serverAddr1" << QVariant("1.2.3")
                                                   << "Server Address 1";
    QTest::newRow("trailing dot, byte form") << "server" << "serverAddr2" << QVariant("192.168.1.")
                                             << "Server Address 2";
    QTest::newRow("host name, byte form") << "server" << "serverAddr1" << QVariant("example.com")
                                          << "Server Address 1";
    // The text form takes host names, yet a dotted address that stops after three numbers is still
    // refused and not passed on as a name.
    QTest::newRow("incomplete address, text form") << "server text" << "serverAddr2" << QVariant("192.168.1.")
                                                   << "Server Address 2";
    QTest::newRow("port 65536") << "server" << "serverPort1" << QVariant("65536") << "Server Port 1";
    // The keep-alive has one byte, so 255 is its highest value and 256 would wrap to 0.
    QTest::newRow("TCP keep-alive 256") << "server" << "tcpKeepAlive" << QVariant(256) << "TCP Keep Alive";
    QTest::newRow("broker 24 Chinese characters") << "mqtt" << "brokerAddr" << QVariant(chinese24) << "Broker Address";
    QTest::newRow("client id 33") << "mqtt" << "clientID" << QVariant(QString(33, 'c')) << "Client ID";
    QTest::newRow("broker port 70000") << "mqtt" << "brokerPort" << QVariant(70000) << "Broker Port";
    // One more than the 16 characters that aliyunFieldsMayFillWithoutTerminator stores. The limit
    // is the key's own: the space reserved for it in the block is 32 bytes.
    QTest::newRow("product key 17") << "aliyun" << "aliyunProductKey" << QVariant(QString(17, 'p')) << "Product Key";
    // This interval has two bytes. Wrapped, 70000 would become 70000 - 65536 = 4464, a plausible
    // but wrong value. The MQTT interval has four bytes and takes 70000.
    QTest::newRow("Aliyun keep-alive 70000") << "aliyun" << "aliyunKeepAliveInterval" << QVariant(70000)
                                             << "Keep Alive Interval";
    QTest::newRow("register string 32") << "rs232" << "registerString" << QVariant(QString(32, 'r')) << "Register String";
    QTest::newRow("register string in Chinese") << "rs232" << "registerString"
                                                << QVariant(QString::fromUtf8("泵站一号").repeated(3))
                                                << "Register String";
    QTest::newRow("RS232 address 1.2.3") << "rs232" << "serverAddr1" << QVariant("1.2.3") << "Server Address 1";
    // A fraction is refused, not rounded or cut to 9600.
    QTest::newRow("RS485 baud rate as a fraction") << "rs485" << "baudrate" << QVariant("9600.5") << "Baud Rate";
}

// Looks for the misfit twice: misfit must name the setting, and the function that builds the block
// must give nothing for the same map.
void TestCloudSettings::valuesPastTheirFieldsAreRefused()
{
    QFETCH(QString, block);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, setting);
    // Every other value fits.
    QVariantMap map{{"serverAddr1", "192.0.2.1"}, {"serverAddr2", "0.0.0.0"}};
    const bool text = block.endsWith(QLatin1String("text"));
    // The byte form starts with two valid addresses. The text form starts with an empty map, so
    // the row's value is the only one given there.
    if (text)
        map = {};
    map.insert(key, value);
    // A name that matches none of the cases ends up with the RS232 fields, so a new kind of block
    // needs a case here and in the chain below.
    const QVector<BlockField> &fields = block.startsWith(QLatin1String("server")) ? serverFields(text)
                                        : block == QLatin1String("mqtt")       ? mqttFields()
                                        : block == QLatin1String("aliyun")     ? aliyunFields()
                                        : block == QLatin1String("rs485")      ? rs485Fields()
                                                                               : rs232Fields(false);
    const BlockField *bad = misfit(map, fields);
    QVERIFY(bad);
    QCOMPARE(QString::fromLatin1(bad->value.setting), setting);
    // The byte blocks report a refusal as an empty array, the two serial-port configurations as an
    // empty optional.
    if (block.startsWith(QLatin1String("server")))
        QVERIFY(serverBlock(map, text).isEmpty());
    else if (block == QLatin1String("mqtt"))
        QVERIFY(mqttBlock(map).isEmpty());
    else if (block == QLatin1String("aliyun"))
        QVERIFY(aliyunBlock(map).isEmpty());
    else if (block == QLatin1String("rs485"))
        QVERIFY(!rs485Config(map));
    else
        QVERIFY(!rs232Config(map, false));
}

// Fixes the offsets of the MQTT block: two flags, the broker at 2, the client ID at 66, the user
// name at 99, the password at 132 and the numbers from 166 on.
void TestCloudSettings::mqttBlockLayout()
{
    const QVariantMap map{{"mqttTlsEnable", 1}, {"mqttUserCre", 1}, {"brokerAddr", "mqtt.example.net"},
                          {"clientID", QString(32, QLatin1Char('c'))}, {"mqttUsername", "field"},
                          {"mqttPwd", "s3cret"}, {"brokerPort", 8883}, {"connectTimeout", 30},
                          {"mqttKeepAliveInterval", 70000}};
    const QByteArray b = mqttBlock(map);
    QCOMPARE(b.size(), 176);
    QCOMPARE(b.left(2), QByteArray::fromHex("0101"));
    // The zero byte after each text is part of the comparison, so a text that is not ended fails
    // here. The client ID has all of its 32 characters plus that byte.
    QCOMPARE(b.mid(2, 17), QByteArray("mqtt.example.net") + '\0');
    QCOMPARE(b.mid(66, 33), QByteArray(32, 'c') + '\0');
    QCOMPARE(b.mid(99, 6), QByteArray("field") + '\0');
    QCOMPARE(b.mid(132, 7), QByteArray("s3cret") + '\0');
    // 8883 is 0x22b3 and takes two bytes, low byte first. The timeout and the keep-alive after it
    // take four bytes each: 70000 is 0x00011170, stored as 70 11 01 00.
    QCOMPARE(b.mid(166, 2), QByteArray::fromHex("b322"));
    QCOMPARE(b.mid(168, 4), QByteArray::fromHex("1e000000"));
    QCOMPARE(b.mid(172, 4), QByteArray::fromHex("70110100"));

    GET_GENGERAL_INFO gdi;
    // The record holds the numbers as text, so 8883 comes back as "8883".
    readMqttBlock(gdi, b);
    QCOMPARE(gdi.clientID, QString(32, QLatin1Char('c')));
    QCOMPARE(gdi.mqttPwd, QStringLiteral("s3cret"));
    QCOMPARE(gdi.brokerPort, QStringLiteral("8883"));
    QCOMPARE(gdi.mqttKeepAliveInterval, QStringLiteral("70000"));
    QCOMPARE(gdi.mqttTlsEnable, QStringLiteral("1"));
}

// Unlike the MQTT texts, the Aliyun texts may use every byte of their field, so a reader has to
// stop at the field's width and cannot rely on a zero byte.
void TestCloudSettings::aliyunFieldsMayFillWithoutTerminator()
{
    const QVariantMap map{{"aliyunClientID", QString(32, QLatin1Char('i'))},
                          {"aliyunProductKey", QString(16, QLatin1Char('p'))},
                          {"aliyunDeviceSecret", QString(64, QLatin1Char('s'))},
                          {"aliyunKeepAliveInterval", 4464}, {"aliyunQoS", 1}};
    const QByteArray b = aliyunBlock(map);
    // Six bytes of numbers, then fields of 32, 32 and 64 bytes.
    QCOMPARE(b.size(), 134);
    QCOMPARE(b.mid(6, 32), QByteArray(32, 'i'));
    QCOMPARE(b.mid(38, 32), QByteArray(16, 'p').leftJustified(32, '\0'));
    QCOMPARE(b.mid(70, 64), QByteArray(64, 's'));
    // 4464 is 0x1170, stored low byte first in two bytes. The QoS before it takes four.
    QCOMPARE(b.mid(4, 2), QByteArray::fromHex("7011"));
    QCOMPARE(b.mid(0, 4), QByteArray::fromHex("01000000"));

    // Read back by field width: the unterminated fields do not run together.
    GET_MUDBUS_GENGERAL_INFO r;
    readAliyunBlock(r, b);
    QCOMPARE(r.aliyunClientID, QString(32, QLatin1Char('i')));
    QCOMPARE(r.aliyunProductKey, QString(16, QLatin1Char('p')));
    QCOMPARE(r.aliyunDeviceSecret, QString(64, QLatin1Char('s')));
    QCOMPARE(r.aliyunKeepAliveInterval, QStringLiteral("4464"));
}

// The rows differ in which port becomes the first server's: protocols 2 and 3 take the listening
// port 7000, while 0 and 1 take the server port 6000.
void TestCloudSettings::rs232ListeningPort_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("textForm");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("port1");
    QTest::newRow("UDP server, no address") << 3 << "0.0.0.0" << false << QByteArray(4, '\0') << 7000;
    QTest::newRow("TCP server") << 2 << "192.0.2.1" << false << QByteArray::fromHex("c0000201") << 7000;
    QTest::newRow("UDP, valid") << 1 << "192.0.2.1" << false << QByteArray::fromHex("c0000201") << 6000;
    QTest::newRow("text form TCP") << 0 << "dtu.example.net" << true << QByteArray(4, '\0') << 6000;
}

void TestCloudSettings::rs232ListeningPort()
{
    QFETCH(int, protocol);
    QFETCH(QString, address);
    QFETCH(bool, textForm);
    QFETCH(QByteArray, bytes);
    QFETCH(int, port1);
    // Both ports are given in every row, so the result shows which one was chosen. The register
    // string has its longest accepted length, 31 characters.
    const QVariantMap map{{"protocol", protocol}, {"serverAddr1", address}, {"serverPort1", 6000},
                          {"linstenPort", 7000}, {"registerString", QString(31, QLatin1Char('r'))},
                          {"keppAliveRetryTimes", 3}, {"bridgeLoraWanEnable", 1},
                          {"serverAddr2", textForm ? "" : "0.0.0.0"}};
    const std::optional<UartConfig> config = rs232Config(map, textForm);
    // QVERIFY leaves the test when there is no configuration, which makes the dereference below
    // valid.
    QVERIFY(config);
    const UartConfig cfg = *config;
    // The length is given explicitly because the address may hold zero bytes, at which a plain
    // string conversion would stop.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(cfg.server1Bytes), 4), bytes);
    QCOMPARE(int(cfg.server1Port), port1);
    QCOMPARE(int(cfg.dtuProtocol), protocol);
    QCOMPARE(QByteArray(cfg.registerString), QByteArray(31, 'r'));
    QCOMPARE(int(cfg.keepAliveRetry), 3);
    QCOMPARE(int(cfg.bridgeEnable), 0);  // the RS232 tab never sends a bridge
    if (textForm)
        QCOMPARE(QByteArray(cfg.server1Text), address.toLatin1());
}

void TestCloudSettings::serverBlockReadsBack_data()
{
    QTest::addColumn<bool>("textForm");
    QTest::addColumn<QString>("address");
    QTest::newRow("byte form") << false << "198.51.100.7";
    QTest::newRow("text form") << true << "cloud.example.net";
}

// Writes a server block and reads it straight back in the same address form. The two ports differ,
// so mixing them up would show.
void TestCloudSettings::serverBlockReadsBack()
{
    QFETCH(bool, textForm);
    QFETCH(QString, address);
    const QVariantMap map{{"tcpKeepAlive", 1}, {"customHeartbeatMode", 1}, {"requireResponse", 1},
                          {"customContent", "PING"}, {"responseContent", "PONG"}, {"heartbeatInterval", 600},
                          {"serverAddr1", address}, {"serverPort1", 5020}, {"serverAddr2", address},
                          {"serverPort2", 5021}};
    GET_GENGERAL_INFO gdi;
    readServerBlock(gdi, serverBlock(map, textForm), textForm);
    QCOMPARE(gdi.serverAddr1, address);
    QCOMPARE(gdi.serverAddr2, address);
    QCOMPARE(gdi.serverPort1, QStringLiteral("5020"));
    QCOMPARE(gdi.serverPort2, QStringLiteral("5021"));
    QCOMPARE(gdi.customContent, QStringLiteral("PING"));
    QCOMPARE(gdi.responseContent, QStringLiteral("PONG"));
    QCOMPARE(gdi.heartbeatInterval, QStringLiteral("600"));
    // The flags are texts in the record, so adding them joins them: three flags that are set give
    // "111".
    QCOMPARE(gdi.tcpKeepAlive + gdi.customHeartbeatMode + gdi.requireResponse, QStringLiteral("111"));

    // A short or missing reply reads as zeros, never past its end.
    GET_GENGERAL_INFO empty;
    readServerBlock(empty, QByteArray(), textForm);
    QCOMPARE(empty.serverAddr1, textForm ? QString() : QStringLiteral("0.0.0.0"));
    QCOMPARE(empty.serverPort1, QStringLiteral("0"));
}

// Bit 0 stands for the first server and bit 1 for the second, so 2 means that only the second is
// connected. 7 lies outside 0 to 3 and gives two empty texts.
void TestCloudSettings::serverLinkStates_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("0") << 0 << "Disconnected" << "Disconnected";
    QTest::newRow("1") << 1 << "Connected" << "Disconnected";
    QTest::newRow("2") << 2 << "Disconnected" << "Connected";
    QTest::newRow("3") << 3 << "Connected" << "Connected";
    QTest::newRow("7") << 7 << "" << "";
}

void TestCloudSettings::serverLinkStates()
{
    QFETCH(int, value);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // The namespace has to be written out: inside this class the plain name finds the test method
    // of the same name first.
    const auto states = CloudSettings::serverLinkStates(uint8_t(value));
    QCOMPARE(states.first, first);
    QCOMPARE(states.second, second);
}

// The link bytes stand in different places depending on the reply and the address form. Those for
// the poll lie one byte before those for the byte-form settings: 10 and 17 against 11 and 18.
void TestCloudSettings::dtuStatePositions()
{
    QCOMPARE(dtuPositionsForSettings(false).link1, 11);
    QCOMPARE(dtuPositionsForSettings(false).link2, 18);
    QCOMPARE(dtuPositionsForSettings(true).link1, 71);
    QCOMPARE(dtuPositionsForSettings(true).link2, 138);
    QCOMPARE(dtuPositionsForPoll().link1, 10);
    QCOMPARE(dtuPositionsForPoll().link2, 17);
    QCOMPARE(dtuLinkState(1), QStringLiteral("Connected"));
    QCOMPARE(dtuLinkState(2), QStringLiteral("Disconnected"));
    // Index 3 is one past the end of three bytes. It reads as 0, so a short reply needs no length
    // check by the caller.
    QCOMPARE(byteAt(QByteArray(3, '\1'), 3), uint8_t(0));
}

QTEST_GUILESS_MAIN(TestCloudSettings)
#include "tst_cloudsettings.moc"
