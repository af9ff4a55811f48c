// The serial-gateway page's widget-free rules: numbers as read, the frames
// of each cloud mode, protocol and model, the three saves' checks at their
// boundaries and their request maps.

#include "pages/gateway/core/gatewayrules.h"

#include <QSet>
#include <QTest>

using namespace GatewayRules;

namespace {

// The full-width colon U+FF1A, not the ASCII one. Messages are compared character for character,
// so an ASCII colon here would make each row built with range() fail.
const QString kColon = QStringLiteral("\uFF1A");

// Builds the notice expected for a numeric field out of range: range("1-120") gives "Valid Range",
// the full-width colon, then "1-120.". The bounds are plain text, so a row states its limits
// independently of the rule it tests.
QString range(const char *bounds)
{
    return QStringLiteral("Valid Range") + kColon + QLatin1String(bounds) + QLatin1Char('.');
}

// The widgets a visibility list leaves shown (the last entry for a name wins).
QSet<QString> shownBy(const QVector<Visibility> &list)
{
    // Starts empty, so a name the list doesn't mention ends up looking the same as a hidden one.
    // Tests that care about the difference walk the list itself.
    QSet<QString> shown;
    for (const Visibility &v : list) {
        // Entries are applied in list order: show followed by hide leaves the name out, hide
        // followed by show leaves it in. Removing a name that isn't there does nothing.
        if (v.visible)
            shown.insert(QLatin1String(v.name));
        else
            shown.remove(QLatin1String(v.name));
    }
    return shown;
}

// Turns a blank-separated list of names into a set, so rows can be compared without regard to
// order. Empty parts are skipped, which makes "" the empty set rather than a set holding one empty
// name; rows that expect nothing shown depend on that.
QSet<QString> set(const char *names)
{
    QSet<QString> s;
    for (const QString &n : QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s.insert(n);
    return s;
}

// Key and value type of every entry.
QMap<QString, int> types(const QVariantMap &map)
{
    // Comparing the resulting map tests the whole shape of a request at once: a key too many, a
    // key too few or a changed type makes it unequal. userType() tells the string "0" from the
    // number 0, which reading the value through toInt() would not.
    QMap<QString, int> t;
    for (auto it = map.begin(); it != map.end(); ++it)
        t.insert(it.key(), it.value().userType());
    return t;
}

// Sets the text alone and leaves the rest at Field's defaults, which the tests count on being
// shown and enabled. A row that needs a disabled field clears that flag afterwards.
Field visible(const QString &text)
{
    Field f;
    f.text = text;
    return f;
}

// The text is kept although the field is hidden, because the request maps still send some hidden
// values: a hidden RS485 port of " 12 " goes out as it stands.
Field hidden(const QString &text)
{
    Field f;
    f.text = text;
    f.visible = false;
    return f;
}

// An RS232 tab as a TCP client shows it, every value in range.
Rs232Input tcpClient()
{
    // The baseline for the RS232 tests. It passes checkRs232() unchanged, so a test that alters
    // one field knows that a failure comes from that field. destinationsVisible stays at its
    // default, under which rs232Map() sends the addresses below.
    Rs232Input in;
    in.enabled = true;
    in.baudrate = QStringLiteral("115200");
    in.databits = QStringLiteral("8");
    in.stopbits = QStringLiteral("1");
    in.parity = QStringLiteral("0");
    // The index and the value are separate inputs and have to be changed together. With index -1
    // the value is ignored and the device's own protocol is sent, as
    // rs232DisabledSendsWithoutChecks() shows.
    in.protocolIndex = 0;
    in.protocol = 0;
    in.keepAlive = visible("60");
    in.retryTimes = visible("3");
    // A TCP client doesn't show its listening port, so this text isn't range-checked here. The
    // listening-port rows switch to protocol 2 to bring it into view.
    in.listenPort = hidden("6000");
    in.packetLength = visible("1024");
    in.frameInterval = visible("50");
    in.reconnect = visible("30");
    // The blanks are deliberate input: rs232MapKeysAndTypes() expects "REG-1" in the request,
    // which shows that the register string is trimmed.
    in.registerString = visible(" REG-1 ");
    in.addr1 = visible("192.0.2.20");
    in.port1 = visible("6000");
    in.addr2 = visible("");
    in.port2 = visible("");
    // Version 18 stands for devices that keep an address as four bytes, version 19 for those that
    // keep it as text. Tests of host names must raise this, since the four-byte form refuses them.
    in.protocolVersion = 18;
    return in;
}

// A basic tab in TCP mode with every visible value in range.
BasicInput tcpBasic()
{
    // The baseline for the basic-tab tests, valid as it stands. Fields of the other modes are
    // hidden, and a row brings one into play by replacing it with a visible one. The version is 19
    // here, unlike the 18 in tcpClient(), so an empty server address goes out empty unless a test
    // lowers it.
    BasicInput in;
    in.mode = CLOUD_MODE_TCP;
    // The model decides some limits: with this name a TCP keep-alive may reach 120, while with
    // RK5787 it stops at 30.
    in.productName = QStringLiteral("RK5587");
    in.protocolVersion = 19;
    in.keepAlive = hidden("");
    // Reporting sits exactly on the limit against polling: 100 is 5 times 20 and passes, while 101
    // with the same polling is refused. Changing either number moves the rows that rely on the
    // other.
    in.reporting = visible("100");
    in.dataPolling = visible("20");
    in.tcpKeepAlive = visible("60");
    in.heartbeatInterval = hidden("");
    in.connectString = hidden("");
    in.awsServerAddr = hidden("");
    in.mqttUsername = hidden("");
    in.mqttPassword = hidden("");
    in.aliyunClientId = hidden("");
    in.aliyunProductKey = hidden("");
    in.aliyunDeviceSecret = hidden("");
    in.aliyunKeepAlive = hidden("");
    in.brokerPort = hidden("1883");
    in.connectTimeout = hidden("30");
    in.mqttKeepAlive = hidden("60");
    return in;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name without the suffix then runs once for each row, reading its columns with
// QFETCH. Column names and types must agree between the two, or the fetch aborts the test. No
// state is kept in members: each test builds its input afresh from the helpers above.
class TestGatewayRules : public QObject
{
    Q_OBJECT

private slots:
    void decimalReadsOnlyWholeNumbers_data();
    void decimalReadsOnlyWholeNumbers();
    void linkStatusStyle();

    void modeFrames_data();
    void modeFrames();
    void protocolFrames_data();
    void protocolFrames();
    void modelFrames_data();
    void modelFrames();

    void rs485Port_data();
    void rs485Port();
    void rs485MapKeysAndTypes();

    void rs232Checks_data();
    void rs232Checks();
    void rs232MapKeysAndTypes();
    void addressesGoAsTheDeviceKeepsThem_data();
    void addressesGoAsTheDeviceKeepsThem();
    void rs232Destinations_data();
    void rs232Destinations();
    void rs232LorawanKeepsItsDestinations_data();
    void rs232LorawanKeepsItsDestinations();
    void rs232DisabledSendsWithoutChecks();

    void basicChecks_data();
    void basicChecks();
    void basicMapKeysAndTypes();
    void basicMapValues();
};

// A failed reading still has a defined value, 0, so the flag is what tells it from a real zero.
// Empty text and blanks count as a successful 0, which is why fields that must not be empty need a
// range or a check of their own.
void TestGatewayRules::decimalReadsOnlyWholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "120" << true << 120;
    QTest::newRow("blanks around") << " 30 " << true << 30;
    QTest::newRow("empty") << "" << true << 0;
    QTest::newRow("blanks") << "  " << true << 0;
    QTest::newRow("plus sum") << "1+2" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    // 99999999999 lies past 2147483647, the largest 32-bit int, so it must be reported as failed
    // and not come back cut down to some other number.
    QTest::newRow("too big for an int") << "99999999999" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
}

void TestGatewayRules::decimalReadsOnlyWholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // Seeded with the opposite of what is expected, so a decimal() that forgets to write its flag
    // fails the comparison instead of passing on a leftover value.
    bool converted = !ok;
    QCOMPARE(decimal(text, &converted), value);
    QCOMPARE(converted, ok);
    // A record's number shows whole, past an int too.
    const bool wide = QByteArray(QTest::currentDataTag()) == "too big for an int";
    // decimalText() normalises where it can: " 30 " becomes "30", and both "" and "abc" become
    // "0". The row too big for an int is the exception, where decimal() gives 0 but the text comes
    // back with all its digits.
    QCOMPARE(decimalText(text), wide ? text : QString::number(value));
}

void TestGatewayRules::linkStatusStyle()
{
    // The GatewayRules:: prefix is needed. Inside a member function the slot of the same name is
    // found first and hides the free function that the using directive brings in. The same holds
    // for modeFrames, protocolFrames and modelFrames below.
    QCOMPARE(GatewayRules::linkStatusStyle("Connected"), QString("color: green;font-size:13px;font-family:'Arial'"));
    // The status is matched with its case: only "Connected" among these three is green, and
    // "connected" in lower case is red just like "Disconnected".
    QCOMPARE(GatewayRules::linkStatusStyle("connected"), QString("color: red;font-size:13px;font-family:'Arial'"));
    QCOMPARE(GatewayRules::linkStatusStyle("Disconnected"), QString("color: red;font-size:13px;font-family:'Arial'"));
}

// Each row gives a cloud mode, the model character and the LoRaWAN flag, with the complete set of
// frames that should be visible. A frame added to a mode must be added here as well, because the
// test compares whole sets.
void TestGatewayRules::modeFrames_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("model3");
    QTest::addColumn<bool>("lora");
    QTest::addColumn<QString>("shown");

    // Shared by TCP and UDP. The TCP keep-alive frame is left out because it depends on both mode
    // and model: TCP on a 5 model adds it, while TCP on an 8 model and UDP do not.
    const char *tcp = "mudbusDescription_lineEdit_frame mudbusCustomHeartbeatCb_frame mudbusTcpDestIpAddr_frame "
                      "mudbusReporting_frame frame_34";
    QTest::newRow("none") << 0 << "5" << false << "";
    QTest::newRow("TCP") << 2 << "5" << false << (QString(tcp) + " mudbusTcpkeepAlive_frame");
    QTest::newRow("TCP on an 8 model") << 2 << "8" << false << QString(tcp);
    QTest::newRow("UDP") << 3 << "5" << false << QString(tcp);
    QTest::newRow("AWS") << 4 << "5" << false
                         << "mudbusDescription_lineEdit_frame mudbusBasic1_frame mudbusReporting_frame "
                            "mudbusAwsServerAddr_frame mudbusAwsCAFile_frame mudbusAwsCliCerFile_frame "
                            "mudbusAwsCliKeyFile_frame frame_34";
    QTest::newRow("maker's cloud") << 5 << "5" << false << "mudbusBasic1_frame";
    QTest::newRow("MQTT") << 6 << "5" << false
                          << "mudbusDescription_lineEdit_frame modbusMqttBrokerAddr_frame modbusMqttPort_frame "
                             "modbusMqttClientId_frame modbusMqttConnectTimeout_frame "
                             "modbusMqttKeepAliveInterval_frame mudbusMqttUserCre_gb mudbusMqttTls_gb "
                             "mudbusReporting_frame frame_34";
    QTest::newRow("Aliyun") << 7 << "8" << false
                            << "mudbusDescription_lineEdit_frame mudbusReporting_frame frame_34 modbusAliyun_frame";
    // Azure shows no frames through this rule, the same result as an unknown mode. Its own two
    // frames are still expected in the list, as hidden, which the test checks separately.
    QTest::newRow("Azure") << 8 << "5" << false << "";
    QTest::newRow("unknown") << 11 << "5" << false << "";
    // With the LoRaWAN flag the reporting frame and frame_34 are shown even where the mode itself
    // shows nothing. In the next row they come on top of the frame that mode 5 shows anyway.
    QTest::newRow("LoRaWAN, no mode") << 0 << "4" << true << "mudbusReporting_frame frame_34";
    QTest::newRow("LoRaWAN, maker's cloud") << 5 << "4" << true
                                            << "mudbusBasic1_frame mudbusReporting_frame frame_34";
}

void TestGatewayRules::modeFrames()
{
    QFETCH(int, mode);
    QFETCH(QString, model3);
    QFETCH(bool, lora);
    QFETCH(QString, shown);
    const QVector<Visibility> list = GatewayRules::modeFrames(mode, model3.at(0), lora);
    // An exact comparison, so a frame shown by mistake fails as surely as one that stays hidden.
    QCOMPARE(shownBy(list), set(qPrintable(shown)));
    // Every frame of every mode is set, so nothing of an earlier mode stays.
    QSet<QString> touched;
    // Collects the names whatever their visibility. shownBy() can't serve here, since it drops
    // hidden entries and so can't tell hidden from not mentioned.
    for (const Visibility &v : list)
        touched.insert(QLatin1String(v.name));
    QVERIFY(touched.contains("modbusConnectStr_frame"));
    QVERIFY(touched.contains("mudbusAzureMode_frame"));
    // Without the LoRaWAN flag the cellular group must not appear in the list at all, so applying
    // a mode leaves its visibility alone. With the flag it is listed, and listed as hidden.
    QCOMPARE(touched.contains("mudbusCellularSetting_gb"), lora);
    if (lora)
        QVERIFY(!shownBy(list).contains("mudbusCellularSetting_gb"));
}

// The rows name the frames that are hidden, the shorter list; the test subtracts them from the
// full set of eight. Protocols 0 and 1 are the clients and keep the destination frame, 2 and 3 are
// the servers and keep the listening port instead.
void TestGatewayRules::protocolFrames_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("model3");
    QTest::addColumn<QString>("hiddenFrames");
    QTest::newRow("TCP") << 0 << "5" << "rs232ListenPort_frame";
    QTest::newRow("UDP") << 1 << "5"
                         << "rs232ListenPort_frame rs232KeepAliveInterval_frame rs232KeepAliveRetryTimes_frame "
                            "reconnectionInterval_frame";
    QTest::newRow("TCP server") << 2 << "5" << "reconnectionInterval_frame rs232RegisterString_frame destIpAddr_frame";
    // The same protocol on a 7 model hides one frame more, the keep-alive retry count.
    QTest::newRow("TCP server, 7 model")
        << 2 << "7" << "reconnectionInterval_frame rs232RegisterString_frame destIpAddr_frame "
                       "rs232KeepAliveRetryTimes_frame";
    QTest::newRow("UDP server") << 3 << "5"
                                << "rs232KeepAliveInterval_frame rs232KeepAliveRetryTimes_frame "
                                   "reconnectionInterval_frame rs232RegisterString_frame destIpAddr_frame";
    // Index -1, a combo with nothing chosen, hides none of the frames.
    QTest::newRow("no protocol") << -1 << "5" << "";
}

void TestGatewayRules::protocolFrames()
{
    QFETCH(int, protocol);
    QFETCH(QString, model3);
    QFETCH(QString, hiddenFrames);
    // The packet-length and serial-frame entries are hidden in no row, so they are expected to be
    // visible whatever the protocol.
    const QSet<QString> all = set("rs232ListenPort_frame rs232KeepAliveInterval_frame rs232KeepAliveRetryTimes_frame "
                                  "rs232PacketLen_frame rs232SerialFrame_frame reconnectionInterval_frame "
                                  "rs232RegisterString_frame destIpAddr_frame");
    QCOMPARE(shownBy(GatewayRules::protocolFrames(protocol, model3.at(0))), all - set(qPrintable(hiddenFrames)));
}

// Unlike the mode table, both lists here are partial. A frame that appears in neither column of a
// row isn't tested for that model.
void TestGatewayRules::modelFrames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("gateway");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hiddenFrames");
    QTest::newRow("SMS LoRaWAN gateway") << "RK4487" << true << "mudbusReporting_frame mudbusCellularSetting_gb"
                                         << "mudbusAppModel_frame mudbusBasic1_frame mudbusApn_frame "
                                            "mudbusAPNPwd_frame mudbusAPNUser_frame";
    QTest::newRow("cellular gateway")
        << "RK5587" << true
        << "mudbusAppModel_frame mudbusBasic1_frame mudbusReporting_frame mudbusApn_frame mudbusAPNPwd_frame "
           "mudbusAPNUser_frame mudbusNetType_frame MudbusPinCode_frame mudbusAwsServerAddr_frame "
           "mudbusAwsCAFile_frame mudbusAwsCliCerFile_frame mudbusAwsCliKeyFile_frame mudbusCellularSetting_gb"
        << "";
    QTest::newRow("Aliyun gateway") << "RK5887" << true << "mudbusBasic1_frame mudbusAwsServerAddr_frame"
                                    << "mudbusNetType_frame MudbusPinCode_frame";
    // A name of two characters has no model digits to read. The rule must cope with that, and
    // still shows the cellular group.
    QTest::newRow("short name") << "RK" << false << "mudbusCellularSetting_gb" << "";
}

void TestGatewayRules::modelFrames()
{
    QFETCH(QString, model);
    QFETCH(bool, gateway);
    QFETCH(QString, shown);
    QFETCH(QString, hiddenFrames);
    const QVector<Visibility> list = GatewayRules::modelFrames(model, gateway);
    const QSet<QString> visibleNow = shownBy(list);
    // set() returns copies of the names, so the loop doesn't depend on the temporary buffer that
    // qPrintable() makes for the call.
    for (const QString &name : set(qPrintable(shown)))
        QVERIFY2(visibleNow.contains(name), qPrintable(name));
    for (const QString &name : set(qPrintable(hiddenFrames))) {
        QVERIFY2(!visibleNow.contains(name), qPrintable(name));
        // From here to the end of the loop body "set" is this flag and hides the helper function.
        // The call in the loop header isn't affected, because it is evaluated once before the
        // body's scope begins.
        bool set = false;
        for (const Visibility &v : list)
            set = set || name == QLatin1String(v.name);
        // Being absent from visibleNow isn't enough: a frame the list never mentions would keep
        // the visibility it had under an earlier model. The flag proves that the list hides it
        // explicitly.
        QVERIFY2(set, qPrintable(name + " is left as it was"));
    }
}

// The allowed ports are 2 to 84 and 86 to 223, so 85 is a hole in the middle. The rows test both
// sides of each edge: 1 and 2, 84 and 85, 85 and 86, 223 and 224.
void TestGatewayRules::rs485Port_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("fails");
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("2") << "2" << true << false;
    QTest::newRow("84") << "84" << true << false;
    QTest::newRow("85") << "85" << true << true;
    QTest::newRow("86") << "86" << true << false;
    QTest::newRow("223") << "223" << true << false;
    QTest::newRow("224") << "224" << true << true;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("not a number") << "1+2" << true << true;
    // 0 would be refused if it were shown. It passes here because the bridge is off and its field
    // hidden.
    QTest::newRow("hidden 0") << "0" << false << false;
}

void TestGatewayRules::rs485Port()
{
    QFETCH(QString, port);
    QFETCH(bool, shown);
    QFETCH(bool, fails);
    Rs485Input in;
    // The bridge switch and the visibility of its port field move together, so the table covers
    // bridge on with the field shown and bridge off with it hidden, but not the mixed cases.
    in.bridge = shown;
    in.bridgePort = shown ? visible(port) : hidden(port);
    const Verdict v = checkRs485(in);
    QCOMPARE(v.failed, fails);
    if (fails) {
        // This notice has its own wording with an ASCII colon and two ranges, so range() can't
        // build it.
        QCOMPARE(v.message, QString("Port Range: 2-84,86-223."));
        QCOMPARE(v.mark, QString("rs485BridgePort_lineedit"));
    }
}

void TestGatewayRules::rs485MapKeysAndTypes()
{
    Rs485Input in;
    in.enabled = true;
    in.baudrate = QStringLiteral("9600");
    in.databits = QStringLiteral("8");
    in.stopbits = QStringLiteral("1");
    in.parity = QStringLiteral("2");
    in.bridge = false;
    in.bridgePort = hidden(" 12 ");
    // The shown member holds the device's own settings, which the map falls back on when a field
    // has nothing usable. The values 40 and 2400 differ from the 12 and 9600 entered above, so the
    // source of a sent value can be told.
    in.shown.bridgeLoraWanPort = QStringLiteral("40");
    in.shown.rs485BaudRate = 2400;
    const QVariantMap map = rs485Map(in);
    const int s = QMetaType::QString;
    // The parentheses around the QMap keep the preprocessor from splitting the macro's arguments
    // at the commas inside it. Apart from readIndex, everything is sent as a string, even the on
    // and off flags.
    QCOMPARE(types(map), (QMap<QString, int>{{"readIndex", QMetaType::Int}, {"enable", s}, {"baudrate", s},
                                              {"databits", s}, {"stopbits", s}, {"parity", s},
                                              {"bridgeLoraWanEnable", s}, {"bridgeLoraWanPort", s}}));
    // readIndex differs between the three requests: 0 for the basic tab, 1 for RS485 and 2 for
    // RS232.
    QCOMPARE(map.value("readIndex").toInt(), 1);
    QCOMPARE(map.value("enable").toString(), QString("1"));
    QCOMPARE(map.value("bridgeLoraWanEnable").toString(), QString("0"));
    // As typed while the bridge is off.
    QCOMPARE(map.value("bridgeLoraWanPort").toString(), QString(" 12 "));
    // A hidden port that is no number keeps the device's, never 0.
    in.bridgePort = hidden("1+2");
    QCOMPARE(rs485Map(in).value("bridgeLoraWanPort").toString(), QString("40"));
    // A baud rate the combo shows none of stays the device's, never 0.
    QCOMPARE(rs485Map(in).value("baudrate").toString(), QString("9600"));
    in.baudrate.clear();
    QCOMPARE(rs485Map(in).value("baudrate").toString(), QString("2400"));
}

// Each row changes a single field of the valid tcpClient() and states the widget to be marked and
// the notice; an empty mark means the input passes. Limits are tested on both sides where the
// table holds a pair, such as 120 and 121. The marks are compared letter for letter, so spellings
// like "lineeedit" and "KeppAlive" must stay equal to the names the rules return.
void TestGatewayRules::rs232Checks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("message");

    // A null string serves for both mark and message. QString compares null and empty as equal, so
    // it matches either form from the verdict.
    const QString none;
    QTest::newRow("keep-alive 0") << "keepAlive" << "0" << 0 << "rs232KeepAliveInterval_lineeedit" << range("1-120");
    QTest::newRow("keep-alive 1") << "keepAlive" << "1" << 0 << none << none;
    QTest::newRow("keep-alive 120") << "keepAlive" << "120" << 0 << none << none;
    QTest::newRow("keep-alive 121") << "keepAlive" << "121" << 0 << "rs232KeepAliveInterval_lineeedit"
                                    << range("1-120");
    QTest::newRow("keep-alive not a number") << "keepAlive" << "1+2" << 0 << "rs232KeepAliveInterval_lineeedit"
                                             << range("1-120");
    // 500 is far outside 1-120 yet passes, because a keep-alive has no meaning for UDP. The test
    // forces the field visible for this row, so hiding can't be what lets it through.
    QTest::newRow("keep-alive 500 under UDP") << "keepAlive" << "500" << 1 << none << none;
    QTest::newRow("retry 2") << "retry" << "2" << 0 << "rs232KeppAliveRetryTimes_lineedit" << range("3-10");
    QTest::newRow("retry 3") << "retry" << "3" << 0 << none << none;
    QTest::newRow("retry 10") << "retry" << "10" << 0 << none << none;
    QTest::newRow("retry 11") << "retry" << "11" << 0 << "rs232KeppAliveRetryTimes_lineedit" << range("3-10");
    // The listening-port rows use protocol 2, since the port is shown for a server and hidden for
    // protocol 0, where it would go untested.
    QTest::newRow("listen 0") << "listen" << "0" << 2 << "rs232ListenPort_lineeedit" << range("1-65535");
    QTest::newRow("listen 65535") << "listen" << "65535" << 2 << none << none;
    QTest::newRow("listen 65536") << "listen" << "65536" << 2 << "rs232ListenPort_lineeedit" << range("1-65535");
    QTest::newRow("packet 1024") << "packet" << "1024" << 0 << none << none;
    QTest::newRow("packet 1025") << "packet" << "1025" << 0 << "rs232PacketLength_lineedit" << range("1-1024");
    QTest::newRow("frame 9") << "frame" << "9" << 0 << "rs232SerialFrameInterval_lineedit" << range("10-65535");
    QTest::newRow("frame 10") << "frame" << "10" << 0 << none << none;
    QTest::newRow("frame 65535") << "frame" << "65535" << 0 << none << none;
    QTest::newRow("frame 65536") << "frame" << "65536" << 0 << "rs232SerialFrameInterval_lineedit"
                                 << range("10-65535");
    QTest::newRow("reconnect 9") << "reconnect" << "9" << 0 << "rs232ReconnectInterval_lineedit" << range("10-60");
    QTest::newRow("reconnect 61") << "reconnect" << "61" << 0 << "rs232ReconnectInterval_lineedit" << range("10-60");
    QTest::newRow("reconnect empty") << "reconnect" << "" << 0 << "rs232ReconnectInterval_lineedit"
                                     << range("10-60");
    QTest::newRow("first address empty") << "addr1" << "" << 0 << "rs232ServerAddr1_lineedit"
                                         << "Please add at least one destination IP addresses.";
    // A first port left empty is marked and said, as an empty required field is.
    QTest::newRow("first port empty") << "port1" << "" << 0 << "rs232ServerPort1_lineedit"
                                      << "This field is required.";
    QTest::newRow("second destination never tested") << "addr2" << "" << 0 << none << none;
    // Blanks alone are no address; a blank inside one is no host name.
    // "@text": a device that keeps its addresses as text (version 19).
    const QString invalid = QStringLiteral("Please enter a valid address.");
    QTest::newRow("first address of blanks") << "addr1" << "   " << 0 << "rs232ServerAddr1_lineedit"
                                             << "Please add at least one destination IP addresses.";
    QTest::newRow("first address with a blank") << "addr1@text" << "a b" << 0 << "rs232ServerAddr1_lineedit"
                                                 << invalid;
    QTest::newRow("first address, blanks around") << "addr1@text" << " dtu.example.net " << 0 << none << none;
    QTest::newRow("second address with a blank") << "addr2@text" << "a b" << 0 << "rs232ServerAddr2_lineedit"
                                                  << invalid;
    // In the text form an address is not taken apart, so "001" is accepted here and later sent
    // unchanged.
    QTest::newRow("text form keeps leading zeros") << "addr1@text" << "192.168.001.010" << 0 << none << none;
    // Four bytes: an address as people write it, or refused with its notice.
    QTest::newRow("four bytes, leading zeros") << "addr1" << "192.168.001.010" << 0 << none << none;
    // Leading zeros don't make a part octal: 010 means ten, and the address goes out as
    // 10.10.10.10.
    QTest::newRow("four bytes, all zeros") << "addr1" << "010.010.010.010" << 0 << none << none;
    // The value of a part counts, not its number of digits: 0192 is 192 and passes, while 1921
    // below is past 255 and is refused.
    QTest::newRow("four bytes, four digits") << "addr1" << "0192.168.1.10" << 0 << none << none;
    QTest::newRow("four bytes, blanks around the dots") << "addr1" << "192 . 168 .1.10 " << 0 << none << none;
    QTest::newRow("four bytes, five parts") << "addr1" << "192.168.1.1.1" << 0 << "rs232ServerAddr1_lineedit"
                                            << invalid;
    QTest::newRow("four bytes, second of five parts") << "addr2" << "192.168.1.1.1" << 0
                                                      << "rs232ServerAddr2_lineedit" << invalid;
    QTest::newRow("four bytes, part past 255") << "addr1" << "192.168.1.1921" << 0 << "rs232ServerAddr1_lineedit"
                                               << invalid;
    QTest::newRow("four bytes, host name") << "addr1" << " dtu.example.net " << 0 << "rs232ServerAddr1_lineedit"
                                           << invalid;
    QTest::newRow("four bytes, blank inside a part") << "addr1" << "19 2.168.1.1" << 0 << "rs232ServerAddr1_lineedit"
                                                     << invalid;
    // The device keeps a port in 16 bits: a larger one would wrap.
    QTest::newRow("first port 70000") << "port1" << "70000" << 0 << "rs232ServerPort1_lineedit" << range("1-65535");
    // 65536 is the first number that no longer fits in 16 bits and would wrap to 0, as 70000 would
    // to 4464. This row uses protocol 1 to show that UDP clients are checked too.
    QTest::newRow("first port 65536") << "port1" << "65536" << 1 << "rs232ServerPort1_lineedit" << range("1-65535");
    QTest::newRow("first port 0") << "port1" << "0" << 0 << "rs232ServerPort1_lineedit" << range("1-65535");
    QTest::newRow("first port 65535") << "port1" << "65535" << 0 << none << none;
    QTest::newRow("first port letters") << "port1" << "60x" << 0 << "rs232ServerPort1_lineedit" << range("1-65535");
    QTest::newRow("second port 99999") << "port2" << "99999" << 0 << "rs232ServerPort2_lineedit" << range("1-65535");
    // Port 0 is allowed for the second destination as long as there is no address, since that pair
    // is how "none" is written. The next rows give the same port "00", an all-zero address and
    // then a real address, and only the last is refused.
    QTest::newRow("second port 0, no address") << "port2" << "0" << 0 << none << none;
    QTest::newRow("second port 00, no address") << "port2" << "00" << 0 << none << none;
    QTest::newRow("second port 0, address 000.0.0.0") << "port2+none" << "0" << 0 << none << none;
    QTest::newRow("second port 0 with an address") << "port2+addr" << "0" << 0 << "rs232ServerPort2_lineedit"
                                                   << range("1-65535");
    // 70000 passes under protocol 2 because a server hides its destinations, and what is hidden
    // isn't tested.
    QTest::newRow("ports not checked as a server") << "port1" << "70000" << 2 << none << none;
}

void TestGatewayRules::rs232Checks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, protocol);
    QFETCH(QString, mark);
    QFETCH(QString, message);
    Rs232Input in = tcpClient();
    in.protocolIndex = protocol;
    in.protocol = protocol;
    // The frames each protocol shows, as the page has them.
    const QSet<QString> shown = shownBy(GatewayRules::protocolFrames(protocol, QLatin1Char('5')));
    in.keepAlive.visible = shown.contains("rs232KeepAliveInterval_frame");
    in.retryTimes.visible = shown.contains("rs232KeepAliveRetryTimes_frame");
    in.listenPort.visible = shown.contains("rs232ListenPort_frame");
    in.reconnect.visible = shown.contains("reconnectionInterval_frame");
    in.destinationsVisible = shown.contains("destIpAddr_frame");
    // The four destination fields sit in one frame, so they follow its visibility together.
    in.addr1.visible = in.port1.visible = in.addr2.visible = in.port2.visible = in.destinationsVisible;
    // UDP still shows the keep-alive edit here: the protocol alone rules it out.
    if (field == QLatin1String("keepAlive") && protocol == 1)
        in.keepAlive.visible = true;

    // The suffix has to be handled before the lookup below, which compares most names exactly.
    // chop(5) removes "@text", so "addr1@text" becomes "addr1".
    if (field.endsWith(QLatin1String("@text"))) {
        in.protocolVersion = 19;
        field.chop(5);
    }
    // Selects the field the row writes to. Only port2 is matched by its beginning, because its
    // "+addr" and "+none" suffixes are still needed further down. A name that matches nothing
    // falls through to addr2, so a typing error in a new row would silently test the second
    // address.
    Field *f = field == "keepAlive" ? &in.keepAlive
        : field == "retry"          ? &in.retryTimes
        : field == "listen"         ? &in.listenPort
        : field == "packet"         ? &in.packetLength
        : field == "frame"          ? &in.frameInterval
        : field == "reconnect"      ? &in.reconnect
        : field == "addr1"          ? &in.addr1
        : field == "port1"          ? &in.port1
        : field.startsWith("port2") ? &in.port2
                                    : &in.addr2;
    // The suffix gives the second address a value, while the row's text goes to the port. Together
    // they test port 0 once with a real destination and once with one that is all zeros, which
    // counts as none.
    if (field == QLatin1String("port2+addr"))
        in.addr2.text = QStringLiteral("198.51.100.7");
    if (field == QLatin1String("port2+none"))
        in.addr2.text = QStringLiteral("000.0.0.0");
    f->text = text;
    const Verdict v = checkRs232(in);
    // In this table a refusal always comes with a mark, so the mark alone says whether failure is
    // expected. basicChecks() can't do this, as some of its notices have no mark.
    QCOMPARE(v.failed, !mark.isEmpty());
    QCOMPARE(v.mark, mark);
    QCOMPARE(v.message, message);
    // None of these verdicts asks for the focus, unlike several of the basic tab's.
    QVERIFY(!v.focus);
    // The same input with the port disabled is never tested.
    in.enabled = false;
    QVERIFY(!checkRs232(in).failed);
}

void TestGatewayRules::rs232MapKeysAndTypes()
{
    const QVariantMap map = rs232Map(tcpClient());
    const int s = QMetaType::QString;
    const int i = QMetaType::Int;
    // The types are uneven and part of the request's form: the keep-alive interval is an int while
    // its retry count is a string. The keys "keppAliveRetryTimes" and "linstenPort" must keep this
    // spelling to match what rs232Map() writes.
    QCOMPARE(types(map), (QMap<QString, int>{{"readIndex", i}, {"enable", s}, {"baudrate", s}, {"databits", s},
                                              {"stopbits", s}, {"parity", s}, {"protocol", i},
                                              {"keepAliveInterval", i}, {"keppAliveRetryTimes", s},
                                              {"packetLength", s}, {"frameInterval", s}, {"reconnectInterval", i},
                                              {"registerString", s}, {"linstenPort", s}, {"serverAddr1", s},
                                              {"serverAddr2", s}, {"serverPort1", s}, {"serverPort2", s}}));
    QCOMPARE(map.value("readIndex").toInt(), 2);
    QCOMPARE(map.value("keepAliveInterval").toInt(), 60);
    QCOMPARE(map.value("registerString").toString(), QString("REG-1"));
    QCOMPARE(map.value("databits").toString(), QString("8"));
    QCOMPARE(map.value("serverAddr1").toString(), QString("192.0.2.20"));
    QCOMPARE(map.value("serverPort1").toString(), QString("6000"));
    // An empty second destination goes out as the device's "none".
    QCOMPARE(map.value("serverAddr2").toString(), QString("0.0.0.0"));
    QCOMPARE(map.value("serverPort2").toString(), QString("0"));
}

void TestGatewayRules::rs232Destinations_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("address");
    QTest::newRow("version 18") << 18 << "0.0.0.0";
    QTest::newRow("version 19") << 19 << "";
}

void TestGatewayRules::rs232Destinations()
{
    QFETCH(int, version);
    QFETCH(QString, address);
    // A server protocol hides the destinations: whatever they hold, the
    // defaults go out.
    Rs232Input in = tcpClient();
    in.protocolIndex = in.protocol = 2;
    in.destinationsVisible = false;
    in.protocolVersion = version;
    const QVariantMap map = rs232Map(in);
    QCOMPARE(map.value("serverAddr1").toString(), address);
    QCOMPARE(map.value("serverAddr2").toString(), address);
    QCOMPARE(map.value("serverPort1").toString(), QString("0"));
    QCOMPARE(map.value("serverPort2").toString(), QString("0"));
    QCOMPARE(map.value("protocol").toInt(), 2);
}

void TestGatewayRules::addressesGoAsTheDeviceKeepsThem_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("four bytes, leading zeros") << 18 << "192.168.001.010" << "192.168.1.10";
    QTest::newRow("four bytes, all parts with zeros") << 18 << "010.010.010.010" << "10.10.10.10";
    QTest::newRow("four bytes, four digits") << 18 << "0192.168.1.10" << "192.168.1.10";
    QTest::newRow("four bytes, blanks around") << 18 << " 192 . 168.1.10 " << "192.168.1.10";
    QTest::newRow("four bytes, empty") << 18 << "" << "0.0.0.0";
    QTest::newRow("text, leading zeros as typed") << 19 << "192.168.001.010" << "192.168.001.010";
    QTest::newRow("text, host name trimmed") << 19 << " dtu.example.net " << "dtu.example.net";
    QTest::newRow("text, empty") << 19 << "" << "";
}

void TestGatewayRules::addressesGoAsTheDeviceKeepsThem()
{
    QFETCH(int, version);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    Rs232Input rs232 = tcpClient();
    rs232.protocolVersion = version;
    // The same text goes through both request maps, so the RS232 and the basic tab are held to one
    // conversion. A change to the address form has to reach both.
    rs232.addr2.text = typed;
    QCOMPARE(rs232Map(rs232).value("serverAddr2").toString(), sent);
    // Everything else stays at its default; basicMap() needs no further field to convert an
    // address.
    BasicInput basic;
    basic.protocolVersion = version;
    basic.serverAddr1 = typed;
    QCOMPARE(basicMap(basic).value("serverAddr1").toString(), sent);
}

// The LoRaWAN gateways hide the destinations for every protocol: as a
// client they send what the device holds, as a server the defaults.
void TestGatewayRules::rs232LorawanKeepsItsDestinations_data()
{
    // Protocols 0 and 1 are the clients, 2 and 3 the servers. The expected address is the one
    // tcpClient() put in, or the version 18 default.
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::newRow("TCP client") << 0 << "192.0.2.20" << "6000";
    QTest::newRow("UDP") << 1 << "192.0.2.20" << "6000";
    QTest::newRow("TCP server") << 2 << "0.0.0.0" << "0";
    QTest::newRow("UDP server") << 3 << "0.0.0.0" << "0";
}

void TestGatewayRules::rs232LorawanKeepsItsDestinations()
{
    QFETCH(int, protocol);
    QFETCH(QString, address);
    QFETCH(QString, port);
    Rs232Input in = tcpClient();
    in.loraDevice = true;
    in.protocolIndex = in.protocol = protocol;
    in.destinationsVisible = false;
    in.addr1.visible = in.port1.visible = false;
    // The checks must pass with the destinations hidden, or a LoRaWAN gateway could be refused for
    // a field its user can't see.
    QVERIFY(!checkRs232(in).failed);
    const QVariantMap map = rs232Map(in);
    QCOMPARE(map.value("serverAddr1").toString(), address);
    QCOMPARE(map.value("serverPort1").toString(), port);
    // Without the LoRaWAN flag a hidden frame always sends the defaults.
    in.loraDevice = false;
    QCOMPARE(rs232Map(in).value("serverAddr1").toString(), QString("0.0.0.0"));
}

// A disabled port skips the checks, so texts that would otherwise be refused reach rs232Map().
// This pins down what becomes of them: a number is sent whatever its range, empty becomes 0, and a
// text that is no number gives way to the device's value.
void TestGatewayRules::rs232DisabledSendsWithoutChecks()
{
    Rs232Input in = tcpClient();
    in.enabled = false;
    in.keepAlive.text = QStringLiteral("500");
    in.reconnect.text = QString();
    in.packetLength.text = QStringLiteral("1+2");
    // 25 is expected not to be sent: an empty interval reads as a valid 0, so the fallback doesn't
    // apply. It does apply to the packet length, where "1+2" can't be read and 512 takes its
    // place.
    in.shown.rs232ReconnectInterval = 25;
    in.shown.rs232PacketLength = 512;
    QVERIFY(!checkRs232(in).failed);
    const QVariantMap map = rs232Map(in);
    QCOMPARE(map.value("enable").toString(), QString("0"));
    // 500 is outside 1-120 but is still sent as it is. The map neither clamps nor replaces an
    // out-of-range number.
    QCOMPARE(map.value("keepAliveInterval").toInt(), 500);
    QCOMPARE(map.value("reconnectInterval").toInt(), 0);
    // A text that is no number is never sent as 0: the device's value goes back.
    QCOMPARE(map.value("packetLength").toString(), QString("512"));

    // Combos that show none of the device's values send the device's.
    in.baudrate.clear();
    in.parity.clear();
    // The protocol value is 0, which is also the valid number for TCP. Only the index of -1 says
    // that nothing is chosen, so the request must carry the device's 3.
    in.protocolIndex = -1;
    in.protocol = 0;
    in.shown.rs232BaudRate = 2400;
    in.shown.rs232Parity = 1;
    in.shown.rs232Protocol = 3;
    const QVariantMap kept = rs232Map(in);
    QCOMPARE(kept.value("baudrate").toString(), QString("2400"));
    QCOMPARE(kept.value("parity").toString(), QString("1"));
    QCOMPARE(kept.value("protocol").toInt(), 3);
    // The fallback works field by field: the data bits still have a choice, so 8 is sent and not
    // replaced along with the others.
    QCOMPARE(kept.value("databits").toString(), QString("8"));
}

// The setup column is a small command list applied to tcpBasic(): a keyword followed by its
// arguments, several in a row if needed. "report 101 poll 20" sets both intervals, and "report "
// with its trailing blank sets an empty text. The focus column says whether the verdict should
// also ask for the field to take the focus.
void TestGatewayRules::basicChecks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focus");

    const QString none;
    const QString pwd = "New Password: Please enter a 6-character password.";
    const QString oldPwd = "Old Password: Please enter a 6-character password.";
    QTest::newRow("in range") << "" << none << none << false;
    QTest::newRow("old password of 5") << "pwd 12345 abcdef abcdef" << none << oldPwd << false;
    // The two entries differ and the first has 7 characters, so both rules are broken. The
    // mismatch is the one reported, which fixes the order of the tests.
    QTest::newRow("new passwords differ before length") << "pwd 123456 abcdefg abcdef" << none
                                                        << "New Password and Confirm Password do not match." << false;
    QTest::newRow("new password of 7") << "pwd 123456 abcdefg abcdefg" << none << pwd << false;
    // "_abcde" becomes a blank and five letters, exactly 6 characters. The length rule is
    // satisfied, so only the blank can cause the refusal.
    QTest::newRow("new password with a blank") << "pwd 123456 _abcde _abcde" << none
                                               << "New Password: A password holds no blank, no hyphen and no character the device cannot keep." << false;
    QTest::newRow("passwords pass") << "pwd 123456 abcdef abcdef" << none << none << false;
    QTest::newRow("Azure string empty") << "connect " << "modbusConnectStr_lineEdit" << "This field is required."
                                        << true;
    // Blanks count as filled in here, and for the MQTT user name below, while the first RS232
    // address made of blanks is treated as empty.
    QTest::newRow("AWS address of blanks") << "aws ___" << none << none << false;
    QTest::newRow("AWS address empty") << "aws " << "mudbusAwsServerAddr_lineEdit" << "This field is required."
                                       << true;
    // In Aliyun mode the keep-alive must lie in 30-1200; otherwise the range is 1-3600. Hence 29
    // fails here while it would be accepted in the plain "keep" rows.
    QTest::newRow("Aliyun keep-alive 29") << "mode7 keep 29" << "mudbusKeepAliveInterval_lineedit"
                                          << range("30-1200") << true;
    QTest::newRow("Aliyun keep-alive 30") << "mode7 keep 30" << none << none << false;
    QTest::newRow("Aliyun keep-alive 1200") << "mode7 keep 1200" << none << none << false;
    QTest::newRow("Aliyun keep-alive 1201") << "mode7 keep 1201" << "mudbusKeepAliveInterval_lineedit"
                                            << range("30-1200") << true;
    QTest::newRow("keep-alive 0") << "keep 0" << "mudbusKeepAliveInterval_lineedit" << range("1-3600") << true;
    QTest::newRow("keep-alive 3600") << "keep 3600" << none << none << false;
    QTest::newRow("keep-alive 3601") << "keep 3601" << "mudbusKeepAliveInterval_lineedit" << range("1-3600") << true;
    // 86400 is far more than 5 times 1, but the polling field is hidden, so the two intervals
    // aren't compared and only the reporting range counts.
    QTest::newRow("reporting 86400") << "report 86400 poll-hidden 1" << none << none << false;
    QTest::newRow("reporting 86401") << "report 86401" << "mudbusReportInterval_lineedit" << range("1-86400")
                                     << true;
    QTest::newRow("reporting empty") << "report " << "mudbusReportInterval_lineedit" << range("1-86400") << true;
    QTest::newRow("reporting not a number") << "report 1+2" << "mudbusReportInterval_lineedit" << range("1-86400")
                                            << true;
    // The limit itself is allowed: 5 times 20 is 100. One more second in the next row is refused,
    // and the polling field is marked rather than the reporting field.
    QTest::newRow("5 times polling") << "report 100 poll 20" << none << none << false;
    QTest::newRow("over 5 times polling")
        << "report 101 poll 20" << "mudbusDataPollingInterval_lineedit"
        << "The interval between Reporting Interval and Data Polling Interval should be small." << true;
    // This row and the next differ only in the product name: 31 breaks the 1-30 range of a 7 model
    // and fits the 1-120 range of the default RK5587.
    QTest::newRow("TCP keep-alive 31 on a 7 model") << "model RK5787 tcp 31" << "mudbusTcpkeepAlive_lineedit"
                                                    << range("1-30") << false;
    QTest::newRow("TCP keep-alive 31 elsewhere") << "tcp 31" << none << none << false;
    QTest::newRow("TCP keep-alive 121") << "tcp 121" << "mudbusTcpkeepAlive_lineedit" << range("1-120") << false;
    QTest::newRow("TCP keep-alive empty") << "tcp " << "mudbusTcpkeepAlive_lineedit" << range("1-120") << false;
    QTest::newRow("heartbeat 3601") << "heartbeat 3601" << "mudbusHeartbeatInterval_lineEdit" << range("1-3600")
                                    << false;
    QTest::newRow("user name empty, enabled") << "user " << "mudbusMqttUserCreUsername_linEdit"
                                              << "This field is required." << false;
    // An empty required field is refused only while it is enabled; visibility alone doesn't make
    // it required.
    QTest::newRow("user name empty, disabled") << "user-off " << none << none << false;
    QTest::newRow("user name of blanks") << "user ___" << none << none << false;
    QTest::newRow("MQTT password empty") << "mqttpwd " << "mudbusMqttUserCrePwdlinEdit" << "This field is required."
                                         << false;
    // The three Aliyun identity notices name the field in their text and mark no widget. The
    // keep-alive row after them does carry a mark.
    QTest::newRow("Aliyun client ID") << "aliyun id" << none << "Please enter Client ID." << false;
    QTest::newRow("Aliyun product key") << "aliyun key" << none << "Please enter Product Key." << false;
    QTest::newRow("Aliyun secret") << "aliyun secret" << none << "Please enter Device Secret." << false;
    QTest::newRow("Aliyun keep-alive 0") << "aliyun keepalive" << "modbusAliyunKeepAliveInterval_lineEdit"
                                         << range("1-3600") << false;
    QTest::newRow("Aliyun fields on another model") << "aliyun-off" << none << none << false;
    QTest::newRow("hidden Azure string") << "connect-hidden " << none << none << false;
    QTest::newRow("server port 70000") << "server1 host 70000" << "mudbusServerPort1_lineedit" << range("1-65535")
                                       << false;
    QTest::newRow("server port 0 with an address") << "server2 host 0" << "mudbusServerPort2_lineedit"
                                                   << range("1-65535") << false;
    QTest::newRow("server port 0, no address") << "server2 0.0.0.0 0" << none << none << false;
    QTest::newRow("server port empty") << "server1 host " << none << none << false;
    QTest::newRow("server port 65535") << "server2 host 65535" << none << none << false;
    QTest::newRow("server port hidden") << "server1-hidden host 70000" << none << none << false;
}

void TestGatewayRules::basicChecks()
{
    QFETCH(QString, setup);
    QFETCH(QString, mark);
    QFETCH(QString, message);
    QFETCH(bool, focus);
    BasicInput in = tcpBasic();
    // "_" stands for a blank in the set-up words.
    const QStringList words = setup.split(QLatin1Char(' '));
    // value() returns an empty string past the end of the list, so a keyword without its arguments
    // reads as empty instead of going out of bounds. The replacement works on a copy, and the
    // words themselves keep their underscores.
    auto arg = [&](int i) { return words.value(i).replace(QLatin1Char('_'), QLatin1Char(' ')); };
    // The loop visits the arguments too, not just the keywords. An argument must therefore not be
    // spelled like a keyword or begin with "server", or it would be carried out as a command of
    // its own.
    for (int i = 0; i < words.size(); ++i) {
        const QString w = words.at(i);
        if (w == "pwd") {
            in.changePassword = true;
            in.oldPwd = arg(i + 1);
            in.newPwd = arg(i + 2);
            in.reNewPwd = arg(i + 3);
        } else if (w == "connect") {
            in.connectString = visible(arg(i + 1));
        } else if (w == "connect-hidden") {
            in.connectString = hidden(arg(i + 1));
        } else if (w == "aws") {
            in.awsServerAddr = visible(arg(i + 1));
        } else if (w == "mode7") {
            in.mode = CLOUD_MODE_ALIYUN;
        } else if (w == "keep") {
            // The baseline hides this field, so the keyword both fills it and makes it visible;
            // otherwise its range would go untested.
            in.keepAlive = visible(arg(i + 1));
        } else if (w == "report") {
            in.reporting = visible(arg(i + 1));
        } else if (w == "poll") {
            in.dataPolling = visible(arg(i + 1));
        } else if (w == "poll-hidden") {
            in.dataPolling = hidden(arg(i + 1));
        } else if (w == "model") {
            in.productName = arg(i + 1);
        } else if (w == "tcp") {
            in.tcpKeepAlive = visible(arg(i + 1));
        } else if (w == "heartbeat") {
            in.heartbeatInterval = visible(arg(i + 1));
        } else if (w == "user") {
            in.mqttUsername = visible(arg(i + 1));
        } else if (w == "user-off") {
            in.mqttUsername = visible(arg(i + 1));
            in.mqttUsername.enabled = false;
        } else if (w == "mqttpwd") {
            in.mqttPassword = visible(arg(i + 1));
        } else if (w.startsWith("server")) {
            // "server1-hidden" also begins with "server1", so the suffix affects only the
            // visibility below. Any other ending selects the second server.
            const bool first = w.startsWith("server1");
            (first ? in.serverAddr1 : in.serverAddr2) = arg(i + 1);
            (first ? in.serverPort1 : in.serverPort2) = arg(i + 2);
            in.serverPortsVisible = !w.endsWith("-hidden");
        } else if (w == "aliyun" || w == "aliyun-off") {
            // The model flag decides whether the Aliyun fields are checked at all; "aliyun-off"
            // leaves it false.
            in.aliyunModel = w == "aliyun";
            const QString which = arg(i + 1);
            // Only the field named by the argument is spoiled and the others get acceptable
            // values, so the resulting notice belongs to that one field.
            in.aliyunClientId = visible(which == "id" ? "" : "client");
            in.aliyunProductKey = visible(which == "key" ? "" : "product");
            in.aliyunDeviceSecret = visible(which == "secret" ? "" : "secret");
            in.aliyunKeepAlive = visible(which == "keepalive" ? "0" : "60");
            // Two fields are emptied that would be refused with the model flag set. The row
            // expects no failure, which proves that the flag alone switches these checks off.
            if (w == "aliyun-off") {
                in.aliyunClientId.text.clear();
                in.aliyunKeepAlive.text.clear();
            }
        }
    }
    const Verdict v = checkBasic(in);
    // A failure may come with a notice but no mark, as for the passwords, so either one means that
    // a failure is expected.
    QCOMPARE(v.failed, !mark.isEmpty() || !message.isEmpty());
    QCOMPARE(v.mark, mark);
    QCOMPARE(v.message, message);
    QCOMPARE(v.focus, focus);
}

void TestGatewayRules::basicMapKeysAndTypes()
{
    const QVariantMap map = basicMap(tcpBasic());
    const int s = QMetaType::QString;
    const int i = QMetaType::Int;
    const int b = QMetaType::Bool;
    // The expected shape is built by type, since nearly all keys are strings. That includes the
    // ports and intervals, while the four switches are real booleans, unlike the "0" and "1" of
    // the serial tabs.
    QMap<QString, int> want;
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd", "pinCode", "apn", "apnUser", "apnPwd", "awsServerAddr",
                            "description", "keepAliveInterval", "reportingInterval", "dataCollectInterval",
                            "tcpKeepAlive", "brokerAddr", "brokerPort", "clientID", "connectTimeout",
                            "mqttKeepAliveInterval", "customContent", "heartbeatInterval", "responseContent",
                            "mqttUsername", "mqttPwd", "aliyunClientID", "aliyunProductKey", "aliyunDeviceSecret",
                            "aliyunKeepAliveInterval", "aliyunQoS", "serverAddr1", "serverAddr2", "serverPort1",
                            "serverPort2", "regularlyReportTime"})
        want.insert(QLatin1String(key), s);
    for (const char *key : {"readIndex", "applicationMode", "networkType"})
        want.insert(QLatin1String(key), i);
    for (const char *key : {"customHeartbeatMode", "requireResponse", "mqttTlsEnable", "mqttUserCre"})
        want.insert(QLatin1String(key), b);
    // Guards the lists above: 33 strings, 3 ints and 4 booleans. A key entered twice would simply
    // replace itself in the map, and the total would fall short of 40.
    QCOMPARE(want.size(), 40);
    QCOMPARE(types(map), want);
}

void TestGatewayRules::basicMapValues()
{
    BasicInput in = tcpBasic();
    in.protocolVersion = 18;
    // The description and the APN are both given outer blanks to show the difference: the
    // description keeps them in the request, the APN loses them.
    in.description = QStringLiteral(" site A ");
    in.apn = QStringLiteral(" internet ");
    in.mqttUsername = hidden("   ");
    // A switch is sent as on only if it is set and visible. The heartbeat is set but hidden and
    // goes out false; the response switch is set and shown and goes out true.
    in.customHeartbeat = true;
    in.customHeartbeatVisible = false;
    in.requireResponse = true;
    in.requireResponseVisible = true;
    in.serverPort1 = QStringLiteral(" 5000 ");
    // The second character is the letter O, not a zero, so the text can't be read as a number
    // although it looks like 90.
    in.keepAlive = hidden("9O");
    in.shown.keepAliveInterval = QStringLiteral("90");
    QVariantMap map = basicMap(in);
    QCOMPARE(map.value("readIndex").toInt(), 0);
    QCOMPARE(map.value("applicationMode").toInt(), 2);
    QCOMPARE(map.value("description").toString(), QString(" site A "));
    QCOMPARE(map.value("apn").toString(), QString("internet"));
    QCOMPARE(map.value("mqttUsername").toString(), QString(""));
    QCOMPARE(map.value("customHeartbeatMode").toBool(), false);
    QCOMPARE(map.value("requireResponse").toBool(), true);
    QCOMPARE(map.value("serverAddr1").toString(), QString("0.0.0.0"));
    QCOMPARE(map.value("serverPort1").toString(), QString("5000"));
    QCOMPARE(map.value("serverPort2").toString(), QString("0"));
    // A hidden keep-alive that is no number: the device's goes back.
    QCOMPARE(map.value("keepAliveInterval").toString(), QString("90"));
    in.protocolVersion = 19;
    QCOMPARE(basicMap(in).value("serverAddr2").toString(), QString(""));

    // A network type the combo does not list goes back as the device's.
    in.networkType = 0;
    in.shown.networkType = 2;
    QCOMPARE(basicMap(in).value("networkType").toInt(), 0);
    in.networkTypeShown = false;
    QCOMPARE(basicMap(in).value("networkType").toInt(), 2);

    // Azure: the connection string, trimmed, goes as the server address;
    // any other mode sends the AWS address as typed.
    in.mode = CLOUD_MODE_AZURE;
    // The string is hidden and is sent all the same: the mode decides which field fills
    // awsServerAddr, not the visibility. Both fields are filled, so a wrong choice would show in
    // the result.
    in.connectString = hidden(" HostName=hub ");
    in.awsServerAddr = visible(" aws.example ");
    QCOMPARE(basicMap(in).value("awsServerAddr").toString(), QString("HostName=hub"));
    in.mode = CLOUD_MODE_AWS;
    QCOMPARE(basicMap(in).value("awsServerAddr").toString(), QString(" aws.example "));
}

// Runs the tests on a QCoreApplication, so no display is needed; a rule that came to use a widget
// would not work here. The .moc file has to be included after the class, because a Q_OBJECT class
// defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestGatewayRules)
#include "tst_gatewayrules.moc"
