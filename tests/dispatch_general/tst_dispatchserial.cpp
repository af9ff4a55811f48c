// The serial gateways' kinds (17, 18, 19) against the cabled simulator over
// real pseudo-terminals, in both address forms: the byte form of protocol
// version 16 (RK5277) and the text form of version 20 (RK5777).

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include <QtTest>

namespace {

// A complete save of the basic tab (readIndex 0), with the fields for the TCP/UDP, own cloud, AWS,
// MQTT and Aliyun settings all present at once. The mode passed in is what changes the requests:
// mode 4 leads to SETs of 2e, 28 and 24, mode 2 on the same model to 36 and 37. The round-trip
// tests expect these very values back, so a change here has to be carried into their expected
// maps.
QVariantMap basicMap(int mode)
{
    return {
        {"readIndex", 0}, {"applicationMode", mode}, {"keepAliveInterval", 300}, {"reportingInterval", 600},
        {"awsServerAddr", "abc.iot.example.com"}, {"dataCollectInterval", 120}, {"msgCenterNum", "+4917000000"},
        {"oldPwd", ""}, {"newPwd", ""}, {"reNewPwd", ""}, {"pinCode", "4321"}, {"networkType", 1},
        {"apn", "iot.apn"}, {"apnUser", "apnuser"}, {"apnPwd", "Apn-secret"}, {"description", "Pump house"},
        {"tcpKeepAlive", 1}, {"customHeartbeatMode", 1}, {"requireResponse", 0}, {"customContent", "PING"},
        {"responseContent", "PONG"}, {"heartbeatInterval", 600}, {"serverAddr1", "192.0.2.44"},
        {"serverPort1", 5020}, {"serverAddr2", "198.51.100.9"}, {"serverPort2", 5021},
        {"brokerAddr", "broker.example.net"}, {"clientID", "gw-9"}, {"mqttUsername", "operator"},
        {"mqttPwd", "Mq77-secret"}, {"brokerPort", 8883}, {"connectTimeout", 45}, {"mqttKeepAliveInterval", 75},
        {"mqttUserCre", 1}, {"mqttTlsEnable", 0}, {"aliyunClientID", "ali-client"}, {"aliyunProductKey", "a1Key"},
        {"aliyunDeviceSecret", "Al1-secret"}, {"aliyunKeepAliveInterval", 90}, {"aliyunQoS", 1},
    };
}

// A save of the RS485 tab (readIndex 1). The bridge fields are filled although the byte form has
// no place for them; rs485RoundTrip counts on this to show that they come back as 0 and empty
// there, and as 1 and 42 in the text form.
QVariantMap rs485Map()
{
    return {{"readIndex", 1}, {"enable", 1}, {"baudrate", 19200}, {"databits", 8}, {"stopbits", 2}, {"parity", 1},
            {"bridgeLoraWanEnable", 1}, {"bridgeLoraWanPort", 42}};
}

// A save of the RS232 tab (readIndex 2). The two server ports and the listening port all differ,
// so the port read back shows which of them was sent: 6100 for a protocol that connects, 7100 for
// one that listens. The bridge flag is set on purpose, as this tab must not pass it on to the
// device.
QVariantMap rs232Map(int protocol, const QString &address1, const QString &address2)
{
    return {{"readIndex", 2}, {"enable", 1}, {"baudrate", 38400}, {"databits", 7}, {"stopbits", 1},
            {"parity", 2}, {"protocol", protocol}, {"keepAliveInterval", 90}, {"keppAliveRetryTimes", 4},
            {"packetLength", 512}, {"frameInterval", 20}, {"reconnectInterval", 15}, {"registerString", "REG-77"},
            {"serverAddr1", address1}, {"serverPort1", 6100}, {"serverAddr2", address2}, {"serverPort2", 6101},
            {"linstenPort", 7100}, {"bridgeLoraWanEnable", 1}};
}

// Lays the record out as a map under its member names, so that one record can be compared in part
// by compareSubset or as a whole against an empty record. A member that is not listed here escapes
// both comparisons, so a new member of the record needs its line here too.
QVariantMap fields(const GET_MUDBUS_GENGERAL_INFO &g)
{
    return {
        {"networkType", g.networkType}, {"pinCode", g.pinCode}, {"applicationMode", g.applicationMode},
        {"keepAliveInterval", g.keepAliveInterval}, {"dataCollectInterval", g.dataCollectInterval},
        {"reportingInterval", g.reportingInterval}, {"apn", g.apn}, {"apnUser", g.apnUser}, {"apnPwd", g.apnPwd},
        {"awsServerAddr", g.awsServerAddr}, {"rs485Enable", g.rs485Enable}, {"rs485BaudRate", g.rs485BaudRate},
        {"rs485Databit", g.rs485Databit}, {"rs485Stopbit", g.rs485Stopbit}, {"rs485Parity", g.rs485Parity},
        {"bridgeLoraWanEnable", g.bridgeLoraWanEnable}, {"bridgeLoraWanPort", g.bridgeLoraWanPort},
        {"rs232Enable", g.rs232Enable}, {"rs232BaudRate", g.rs232BaudRate}, {"rs232Databit", g.rs232Databit},
        {"rs232Stopbit", g.rs232Stopbit}, {"rs232Parity", g.rs232Parity}, {"rs232Protocol", g.rs232Protocol},
        {"rs232KeepAliveInterval", g.rs232KeepAliveInterval},
        {"rs232KeppAliveRetryTimes", g.rs232KeppAliveRetryTimes}, {"rs232PacketLength", g.rs232PacketLength},
        {"rs232SerialFrameInterval", g.rs232SerialFrameInterval},
        {"rs232ReconnectInterval", g.rs232ReconnectInterval}, {"rs232RegisterString", g.rs232RegisterString},
        {"rs232ServerAddr1", g.rs232ServerAddr1}, {"rs232ServerPort1", g.rs232ServerPort1},
        {"serverStatus1", g.serverStatus1}, {"rs232ServerAddr2", g.rs232ServerAddr2},
        {"rs232ServerPort2", g.rs232ServerPort2}, {"serverStatus2", g.serverStatus2},
        {"rs232ServerStatus1", g.rs232ServerStatus1}, {"rs232ServerStatus2", g.rs232ServerStatus2},
        {"rs232StatusOnly", g.rs232StatusOnly}, {"description", g.description}, {"tcpKeepAlive", g.tcpKeepAlive},
        {"brokerAddr", g.brokerAddr}, {"brokerPort", g.brokerPort}, {"clientID", g.clientID},
        {"connectTimeout", g.connectTimeout}, {"mqttKeepAliveInterval", g.mqttKeepAliveInterval},
        {"customHeartbeatMode", g.customHeartbeatMode}, {"customContent", g.customContent},
        {"heartbeatInterval", g.heartbeatInterval}, {"requireResponse", g.requireResponse},
        {"responseContent", g.responseContent}, {"serverAddr1", g.serverAddr1}, {"serverPort1", g.serverPort1},
        {"serverAddr2", g.serverAddr2}, {"serverPort2", g.serverPort2}, {"mqttUsername", g.mqttUsername},
        {"mqttPwd", g.mqttPwd}, {"mqttUserCre", g.mqttUserCre}, {"mqttTlsEnable", g.mqttTlsEnable},
        {"caFilePath", g.caFilePath}, {"cliCerFilePath", g.cliCerFilePath}, {"cliKeyFilePath", g.cliKeyFilePath},
        {"aliyunClientID", g.aliyunClientID}, {"aliyunProductKey", g.aliyunProductKey},
        {"aliyunDeviceSecret", g.aliyunDeviceSecret}, {"aliyunKeepAliveInterval", g.aliyunKeepAliveInterval},
        {"aliyunQoS", g.aliyunQoS},
    };
}

// The requests without the keep-alives that put the line in step.
QStringList withoutKeepAlives(QStringList requests)
{
    requests.removeAll(QStringLiteral("type 06"));
    return requests;
}

// Checks only the keys named in the expected map; other fields of the record may hold anything.
// The values are compared as variants, so write the expected value in the type of the field: text
// for a text member such as bridgeLoraWanPort, a number for rs485BaudRate. How a number compares
// with text depends on the major version of Qt.
void compareSubset(const QVariantMap &got, const QVariantMap &expected)
{
    QStringList wrong;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A key that fields() does not know counts as wrong too, so a misspelt name in an expected
        // map cannot pass unnoticed.
        if (!got.contains(it.key()) || got.value(it.key()) != it.value())
            wrong.append(QStringLiteral("%1: got '%2', want '%3'")
                             .arg(it.key(), got.value(it.key()).toString(), it.value().toString()));
    }
    // All differences are reported in one failure. QFAIL returns from this helper alone: the test
    // is marked as failed, but the caller goes on with its next checks.
    if (!wrong.isEmpty())
        QFAIL(qPrintable(wrong.join(QLatin1String("; "))));
}

} // namespace

// Each test sends requests through the worker rig to a simulated device and then looks at three
// things: the requests in the device's log, the signals the rig emitted, and the values the device
// holds. In the short log form 1 is the login, 6 a keep-alive, 4:xx a read and 5:xx a write of
// parameter xx. Tests start with attached(), which leaves the log empty, so an expected order
// begins with the login of the request under test.
class TestDispatchSerial : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and, for a test with data, around
    // each row. Every row therefore gets a new rig and simulator, and faults, passwords and stored
    // values do not pass from one row to the next.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its _data slot by name and calls that one first to build the
    // table. The columns are fetched by name and type, so a QFETCH has to match its addColumn in
    // both.
    void writeBasicOrder_data();
    void writeBasicOrder();
    void writeErrors_data();
    void writeErrors();
    void refusedPasswordKeepsTheOldOne();
    void writeChecksWhatThePageRead_data();
    void writeChecksWhatThePageRead();
    void basicRoundTrip_data();
    void basicRoundTrip();
    void rs485RoundTrip_data();
    void rs485RoundTrip();
    void rs232RoundTrip_data();
    void rs232RoundTrip();
    void tabsRefuseWhatDoesNotFit_data();
    void tabsRefuseWhatDoesNotFit();
    void registerStringInUtf8();
    void dtuLinkStates_data();
    void dtuLinkStates();
    void readAllTabsInOrder();
    void otherTabIndexes();
    void readErrors_data();
    void readErrors();
    void uncertainStatusReadKeepsTheLayout();

private:
    // Borrowed from the rig, which owns it; valid only between init and cleanup.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // Adds a device of the given model, connects the rig to it and hands it back with an empty
    // log, or null when either step fails; callers check that with QVERIFY. The simulator keeps
    // the device, so callers do not delete it.
    CabledDevice *attached(const QString &model, const QByteArray &rename = QByteArray())
    {
        CabledDevice *d = sim->addCabledDevice(model);
        if (!d)
            return nullptr;
        // The password must be set before the rig attaches. The password test builds on it: 123456
        // is the old password that the device accepts.
        d->setPassword("123456");
        // A rename has to happen before the attach, so that the rig meets the device under its new
        // name. This is how the Aliyun rows get a 5877 out of a simulated RK5777.
        if (!rename.isEmpty())
            d->setParam(0x71, rename);
        if (!rig->attach(d))
            return nullptr;
        // What the attach itself asked is dropped here; otherwise it would stand in front of every
        // expected order.
        d->clearLog();
        return d;
    }
    // Reads one tab, or all of them with -1, and returns the record that the rig emitted. The spy
    // is looked at as soon as request() returns, so the record has to be out by then. Exactly one
    // record counts as success; with none or several, ok is false and an empty record comes back.
    GET_MUDBUS_GENGERAL_INFO readTab(int tab, bool *ok)
    {
        QSignalSpy spy(rig, &WorkerRig::getMudbusGengeralStatus);
        rig->request(ACCESS_READ_SERIAL, {{"readIndex", tab}});
        *ok = spy.size() == 1;
        return *ok ? spy.at(0).at(0).value<GET_MUDBUS_GENGERAL_INFO>() : GET_MUDBUS_GENGERAL_INFO();
    }
};

void TestDispatchSerial::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestDispatchSerial::cleanup()
{
    // Deleting the rig ends the simulator as well, so sim is only cleared and not deleted. Qt Test
    // calls cleanup after a failed test too.
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestDispatchSerial::writeBasicOrder_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("requests");
    // RK5277 is in MQTT mode, RK5777 in TCP mode.
    // A block write reads the device's block first: what the map does not
    // cover stays as it was; one keep-alive then says the line is in step
    // before the first SET. Every SET is read back at once, but a new
    // application mode, on which the device restarts: it is read back after
    // the restart and the login. A write that ends well sends one more
    // keep-alive.
    QTest::newRow("TCP, mode changed")
        << "RK5277" << 2
        << "1 4:37 6 5:36 4:36 5:37 4:37 5:29 4:29 5:13 4:13 5:17 4:17 5:14 4:14 5:12 4:12 5:33 4:33 5:28 4:28 "
           "5:15 1 4:15 6";
    // In AWS mode 28 is written with the mode's own settings, between 2e and 24, and again after
    // the APN, where the other modes write it for the first time. Parameter 24 is written in no
    // other row of this table.
    QTest::newRow("AWS writes the reporting interval twice")
        << "RK5777" << 4
        << "1 5:2e 4:2e 5:28 4:28 5:24 4:24 5:29 4:29 5:13 4:13 5:17 4:17 5:14 4:14 5:12 4:12 5:33 4:33 5:28 4:28 "
           "5:15 1 4:15 6";
    QTest::newRow("MQTT") << "RK5777" << 6
                          << "1 4:35 6 5:35 4:35 5:36 4:36 5:29 4:29 5:13 4:13 5:17 4:17 5:14 4:14 5:12 4:12 5:33 4:33 "
                             "5:28 4:28 5:15 1 4:15 6";
    QTest::newRow("own cloud") << "RK5777" << 5
                               << "1 5:2e 4:2e 5:29 4:29 5:13 4:13 5:17 4:17 5:14 4:14 5:12 4:12 5:33 4:33 5:28 4:28 "
                                  "5:15 1 4:15 6";
    // The RK5777 is in TCP mode already, so 5:15 is left out, and with it the restart, the second
    // login and the late read of 15. The rest is the order of the first row.
    QTest::newRow("same mode: no mode, no login")
        << "RK5777" << 2
        << "1 4:37 6 5:36 4:36 5:37 4:37 5:29 4:29 5:13 4:13 5:17 4:17 5:14 4:14 5:12 4:12 5:33 4:33 5:28 4:28 6";
    // This model is sent only 13, 17 and 28. The map's mode and server fields lead to no request
    // at all, not even to the read of block 37 that TCP mode causes elsewhere.
    QTest::newRow("LoRaWAN controller") << "RK4442" << 2 << "1 5:13 4:13 5:17 4:17 5:28 4:28 6";
}

void TestDispatchSerial::writeBasicOrder()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QString, requests);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SERIAL, basicMap(mode));
    // Checked before the order, so that a request that failed shows its error text rather than a
    // long difference between two logs.
    QCOMPARE(errorTexts(error), QStringList());
    QCOMPARE(typeIds(d).join(' '), requests);
    // A write that ends well emits waitingVisible once, with false. On a failure the signal does
    // not come at all, as writeErrors checks.
    QCOMPARE(visibility(waiting), QList<bool>{false});
    // The reporting interval goes to the regular report time as well.
    QCOMPARE(setPayloads(d, 0x17), QList<QByteArray>{QByteArray::fromHex("58020000")});
    // The payload sent is checked above, the value held afterwards here. 600 is 0x0258, and as
    // four bytes with the lowest first that gives 58 02 00 00.
    QCOMPARE(d->param(0x28), QByteArray::fromHex("58020000"));
}

// Each row makes one SET of a save fail and names the report expected for it. The report starts
// with -1 when the device refuses and with -3 when it does not answer, and ends with the name of
// the setting. The maps are chosen so that the save really reaches the parameter: 35 needs mode 6,
// 46 mode 7 and 24 mode 4.
void TestDispatchSerial::writeErrors_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("lastRequest");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::newRow("keep-alive") << "RK5777" << basicMap(4) << "refuse-set@0x2e" << "5:2e" << "-1,4,Keep Alive Interval";
    // The same parameter as in the later row "reporting", at another place in the order. In mode 4
    // the refusal meets the early write of 28, in mode 3 the one after the APN; both must be
    // reported under the same name.
    QTest::newRow("AWS reporting") << "RK5777" << basicMap(4) << "refuse-set@0x28" << "5:28" << "-1,4,Reporting Interval";
    QTest::newRow("AWS address") << "RK5777" << basicMap(4) << "refuse-set@0x24" << "5:24" << "-1,4,Server Address";
    QTest::newRow("server block") << "RK5777" << basicMap(3) << "refuse-set@0x37" << "5:37" << "-1,4,Server Settings";
    QTest::newRow("MQTT block") << "RK5777" << basicMap(6) << "refuse-set@0x35" << "5:35" << "-1,4,MQTT Settings";
    QTest::newRow("Aliyun block") << "5877" << basicMap(7) << "refuse-set@0x46" << "5:46" << "-1,4,Aliyun Settings";
    QTest::newRow("data polling") << "RK5777" << basicMap(3) << "refuse-set@0x29" << "5:29" << "-1,4,Data Polling Interval";
    QTest::newRow("SMS centre") << "RK5777" << basicMap(3) << "refuse-set@0x13" << "5:13" << "-1,4,SMS Center Number";
    // Parameter 17 takes its value from the map's reporting interval, so its refusal is reported
    // under that name, just like a refusal of 28.
    QTest::newRow("regular report") << "RK5777" << basicMap(3) << "refuse-set@0x17" << "5:17" << "-1,4,Reporting Interval";
    QTest::newRow("PIN") << "RK5777" << basicMap(3) << "refuse-set@0x14" << "5:14" << "-1,4,PIN Code";
    QTest::newRow("network type") << "RK5777" << basicMap(3) << "refuse-set@0x12" << "5:12" << "-1,4,Network Type";
    QTest::newRow("APN") << "RK5777" << basicMap(3) << "refuse-set@0x33" << "5:33" << "-1,4,APN";
    QTest::newRow("reporting") << "RK5777" << basicMap(3) << "refuse-set@0x28" << "5:28" << "-1,4,Reporting Interval";
    QTest::newRow("application mode") << "RK5777" << basicMap(3) << "refuse-set@0x15" << "5:15" << "-1,4,Application Mode";
    QTest::newRow("RS485 block") << "RK5777" << rs485Map() << "refuse-set@0x03" << "5:03" << "-1,4,RS485 Settings";
    QTest::newRow("RS232 block") << "RK5277" << rs232Map(0, "192.0.2.1", "192.0.2.2") << "refuse-set@0x03" << "5:03"
                                 << "-1,4,RS232 Settings";
    QTest::newRow("unanswered RS232 block") << "RK5777" << rs232Map(0, "a", "b") << "silent@set:0x03" << "5:03"
                                            << "-3,4,RS232 Settings";
}

void TestDispatchSerial::writeErrors()
{
    QFETCH(QString, model);
    QFETCH(QVariantMap, map);
    QFETCH(QString, fault);
    QFETCH(QString, lastRequest);
    QFETCH(QString, report);
    // 5877 is not added as a model of its own. The device is created as an RK5777 and renamed,
    // while the other rows use their model as it is.
    const bool renamed = model == QLatin1String("5877");
    CabledDevice *d = attached(renamed ? QStringLiteral("RK5777") : model, renamed ? model.toLatin1() : QByteArray());
    QVERIFY(d);
    // The fault is set only after the attach, so it meets the save alone. The return value is
    // checked because a fault that was not taken would leave the row testing an undisturbed write.
    QVERIFY(d->addFault(fault));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SERIAL, map);
    QCOMPARE(errorTexts(error), QStringList{report});
    // The failed SET has to be the last write in the log: a save stops at its first error, and the
    // settings that follow it in the order stay as they were.
    QCOMPARE(lastWriteThenReadsOnly(d), lastRequest);
    QCOMPARE(visibility(waiting), QList<bool>());
}

void TestDispatchSerial::refusedPasswordKeepsTheOldOne()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QVariantMap map = basicMap(CLOUD_MODE_TCP);
    // The device was given 123456 by attached(), so it refuses this change, which goes out as
    // parameter 11.
    map.insert("oldPwd", "999999");
    map.insert("newPwd", "abcd");
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SERIAL, map);
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});
    QCOMPARE(typeIds(d).last(), QStringLiteral("5:11"));
    // A request without a task of its own still logs in. No further error means that the login
    // passed with the old password, so the refused new one was not taken over. The spy keeps
    // collecting through the whole test, which is why the list must still hold the one error from
    // before.
    rig->request(ACCESS_NONE);
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});

    // Accepted: a 4-character password travels padded, and logs in next time.
    map.insert("oldPwd", "123456");
    d->clearLog();
    rig->request(ACCESS_WRITE_SERIAL, map);
    // The payload is 12 bytes, six for each password: 123456, then abcd with two zero bytes. The
    // length is given explicitly because the text would otherwise end at the first zero.
    QCOMPARE(setPayloads(d, 0x11), QList<QByteArray>{QByteArray("123456abcd\0\0", 12)});
    // This login uses the new password. A list that has not grown shows that both the device and
    // the rig changed over to it.
    rig->request(ACCESS_NONE);
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});
}

void TestDispatchSerial::writeChecksWhatThePageRead_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::newRow("the device holds what the tab read") << false;
    QTest::newRow("RS232 port changed on the device since the read") << true;
}

// The serial-port block is not read back (the device answers it in another
// form than it takes it), but it is still the value the tab read: a save
// after the read writes it only while the device holds what the tab read.
void TestDispatchSerial::writeChecksWhatThePageRead()
{
    QFETCH(bool, changedSince);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    bool ok = false;
    // The read has to come before the save, because it sets the value that the save is checked
    // against. Without it there would be nothing to compare and the changed device would not be
    // noticed.
    readTab(2, &ok);
    QVERIFY(ok);
    // Parameter 03 is stored once per serial port; the extra byte picks the port, here 2 for
    // RS232.
    const QByteArray read = d->param(0x03, QByteArray(1, 2));
    if (changedSince) {
        QByteArray other = read;
        // Flips the lowest bit of a single byte, so the block keeps its length and differs as
        // little as it can. A difference this small must already stop the save.
        other[1] = char(other.at(1) ^ 1);
        d->setParam(0x03, other, QByteArray(1, 2));
    }
    // Taken after the change above, so the comparison further down sees only what the save itself
    // did to the device.
    const QMap<QString, QByteArray> before = d->storedValues();
    d->clearLog();
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SERIAL, rs232Map(0, QStringLiteral("192.0.2.99"), QStringLiteral("198.51.100.1")));
    if (changedSince) {
        QCOMPARE(errorTexts(error), QStringList{"1,19,Serial Port Settings"});
        // The check alone: nothing written.
        QCOMPARE(requestOrder(d, true), QStringList{"get 03 02"});
        QCOMPARE(d->storedValues(), before);
    } else {
        QCOMPARE(errorTexts(error), QStringList());
        // The check's answer is the block the write reads to keep what the
        // map does not cover: asked once, then written. (Whether a keep-alive
        // goes between is the line's matter, not this check's.)
        QCOMPARE(withoutKeepAlives(requestOrder(d, true)), (QStringList{"get 03 02", "set 03 02"}));
    }
}

void TestDispatchSerial::basicRoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("rename");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("expected");
    const QVariantMap common{{"reportingInterval", "600"}, {"dataCollectInterval", 120}, {"networkType", 1},
                             {"pinCode", "4321"}, {"apn", "iot.apn"}, {"apnUser", "apnuser"},
                             {"apnPwd", "Apn-secret"}};
    // Adds the values that every mode reads back to those of the row. The map is taken by value,
    // so common stays unchanged for the next row; a key present in both would end up with the
    // value from common.
    auto with = [&common](QVariantMap more) {
        for (auto it = common.begin(); it != common.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    // The keep-alive interval is expected as 120 although the map says 300. In this mode the save
    // sends no 2e, so the read returns what the device held before. The two link states are the
    // device's own as well.
    QTest::newRow("TCP, byte form") << "RK5277" << QByteArray() << 2
        << with({{"applicationMode", 2}, {"serverAddr1", "192.0.2.44"}, {"serverPort1", "5020"},
                 {"serverAddr2", "198.51.100.9"}, {"serverPort2", "5021"}, {"description", "Pump house"},
                 {"customContent", "PING"}, {"heartbeatInterval", "600"}, {"serverStatus1", "Connected"},
                 {"serverStatus2", "Disconnected"}, {"keepAliveInterval", "120"}});
    // The AWS address expected here is the device's and not the map's abc.iot.example.com: the
    // address in the map has no effect in UDP mode.
    QTest::newRow("UDP, text form") << "RK5777" << QByteArray() << 3
        << with({{"applicationMode", 3}, {"serverAddr1", "192.0.2.44"}, {"serverAddr2", "198.51.100.9"},
                 {"serverPort2", "5021"}, {"awsServerAddr", "device-endpoint.iot.example.com"}});
    QTest::newRow("AWS") << "RK5777" << QByteArray() << 4
        << with({{"applicationMode", 4}, {"keepAliveInterval", "300"}, {"awsServerAddr", "abc.iot.example.com"}});
    QTest::newRow("MQTT") << "RK5777" << QByteArray() << 6
        << with({{"applicationMode", 6}, {"brokerAddr", "broker.example.net"}, {"brokerPort", "8883"},
                 {"clientID", "gw-9"}, {"mqttUsername", "operator"}, {"mqttPwd", "Mq77-secret"},
                 {"connectTimeout", "45"}, {"mqttKeepAliveInterval", "75"}, {"mqttUserCre", "1"},
                 {"mqttTlsEnable", "0"}});
    QTest::newRow("Aliyun") << "RK5777" << QByteArray("5877") << 7
        << with({{"applicationMode", 7}, {"aliyunClientID", "ali-client"}, {"aliyunProductKey", "a1Key"},
                 {"aliyunDeviceSecret", "Al1-secret"}, {"aliyunKeepAliveInterval", "90"}, {"aliyunQoS", "1"}});
}

void TestDispatchSerial::basicRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, rename);
    QFETCH(int, mode);
    QFETCH(QVariantMap, expected);
    CabledDevice *d = attached(model, rename);
    QVERIFY(d);
    QSignalSpy error(rig, &WorkerRig::commandError);
    // Its errors are checked only after the read below, by the same spy, so one list covers both
    // halves of the round trip.
    rig->request(ACCESS_WRITE_SERIAL, basicMap(mode));
    d->clearLog();
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(0, &ok);
    QCOMPARE(errorTexts(error), QStringList());
    QVERIFY(ok);
    compareSubset(fields(gmi), expected);
    QCOMPARE(gmi.rs232StatusOnly, false);
    QCOMPARE(gmi.rs485BaudRate, 0);  // the other tabs stay unread
    // The client key is asked for its first block only.
    QCOMPARE(d->requestCount(4, 0x27), 1);
}

void TestDispatchSerial::rs485RoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("payload");  // port byte and block
    QTest::addColumn<int>("bridge");
    QTest::addColumn<QString>("bridgePort");
    // The sizes include the port byte in front: 65 bytes of block in the byte form, 187 in the
    // text form.
    QTest::newRow("byte form") << "RK5277" << 66 << 0 << "";
    QTest::newRow("text form") << "RK5777" << 188 << 1 << "42";
}

void TestDispatchSerial::rs485RoundTrip()
{
    QFETCH(QString, model);
    QFETCH(int, payload);
    QFETCH(int, bridge);
    QFETCH(QString, bridgePort);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_WRITE_SERIAL, rs485Map());
    // The block read, a keep-alive, the block written (not read back), the
    // keep-alive of a write that ended well.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:03 6 5:03 6"));
    // value(0) gives an empty array when no SET was logged, so the size check below fails cleanly
    // before a single byte is looked at.
    const QByteArray sent = setPayloads(d, 0x03).value(0);
    QCOMPARE(sent.size(), payload);
    QCOMPARE(sent.at(0), '\1');
    QCOMPARE(sent.at(11), '\0');  // no DTU protocol on the RS485 port
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(1, &ok);
    QVERIFY(ok);
    // The RS232 baud rate must stay 0, as a read of the RS485 tab asks for its own port only. The
    // bridge values depend on the form: 0 and empty from the byte form, 1 and 42 from the text
    // form.
    compareSubset(fields(gmi), {{"rs485Enable", 1}, {"rs485BaudRate", 19200}, {"rs485Databit", 8},
                                {"rs485Stopbit", 2}, {"rs485Parity", 1}, {"bridgeLoraWanEnable", bridge},
                                {"bridgeLoraWanPort", bridgePort}, {"rs232BaudRate", 0}});
    // One signal for the write and one for the read.
    QCOMPARE(visibility(waiting), (QList<bool>{false, false}));
}

void TestDispatchSerial::rs232RoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("address1");
    QTest::addColumn<QString>("address2");
    QTest::addColumn<QVariantMap>("expected");
    QTest::newRow("byte form, TCP") << "RK5277" << 0 << "192.0.2.99" << "198.51.100.1"
        << QVariantMap{{"rs232ServerAddr1", "192.0.2.99"}, {"rs232ServerPort1", "6100"},
                       {"rs232ServerAddr2", "198.51.100.1"}, {"rs232ServerPort2", "6101"}};
    // Protocol 3 listens, so the port sent beside the address is the map's 7100 and not its 6100.
    // The text form does the same for protocol 2 in the last row.
    QTest::newRow("byte form, UDP server listens") << "RK5277" << 3 << "0.0.0.0" << "198.51.100.1"
        << QVariantMap{{"rs232ServerAddr1", "0.0.0.0"}, {"rs232ServerPort1", "7100"}};
    QTest::newRow("text form, host names") << "RK5777" << 1 << "dtu.example.net" << "backup.example.net"
        << QVariantMap{{"rs232ServerAddr1", "dtu.example.net"}, {"rs232ServerPort1", "6100"},
                       {"rs232ServerAddr2", "backup.example.net"}, {"rs232ServerPort2", "6101"}};
    QTest::newRow("text form, TCP server") << "RK5777" << 2 << "dtu.example.net" << ""
        << QVariantMap{{"rs232ServerAddr1", "dtu.example.net"}, {"rs232ServerPort1", "7100"}};
}

void TestDispatchSerial::rs232RoundTrip()
{
    QFETCH(QString, model);
    QFETCH(int, protocol);
    QFETCH(QString, address1);
    QFETCH(QString, address2);
    QFETCH(QVariantMap, expected);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    QSignalSpy error(rig, &WorkerRig::commandError);
    // Fetched before the save, since afterwards the device would return the very bytes that are to
    // be checked.
    const QByteArray held = d->param(0x03, QByteArray(1, 2));
    rig->request(ACCESS_WRITE_SERIAL, rs232Map(protocol, address1, address2));
    QCOMPARE(errorTexts(error), QStringList());
    const QByteArray sent = setPayloads(d, 0x03).value(0);
    QCOMPARE(sent.at(0), '\2');
    // The text form's bridge bytes are never the map's: the tab does not
    // show them, so they go back as the device held them.
    if (sent.size() == 188)
        QCOMPARE(sent.right(2), held.right(2));
    d->clearLog();
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(2, &ok);
    QVERIFY(ok);
    // The tab costs two reads: its port's block and the status block 21, from which the link
    // states come. The RS485 port and the basic settings are not asked for.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:03 4:21"));
    // These values come from rs232Map and are the same in every row, so they are added here; the
    // rows name only what depends on the protocol and the form.
    expected.insert("rs232Enable", 1);
    expected.insert("rs232BaudRate", 38400);
    expected.insert("rs232Databit", 7);
    expected.insert("rs232Parity", 2);
    expected.insert("rs232Protocol", protocol);
    expected.insert("rs232KeepAliveInterval", 90);
    expected.insert("rs232KeppAliveRetryTimes", 4);
    expected.insert("rs232PacketLength", 512);
    expected.insert("rs232SerialFrameInterval", 20);
    expected.insert("rs232ReconnectInterval", 15);
    expected.insert("rs232RegisterString", "REG-77");
    expected.insert("networkType", 0);  // the basic tab stays unread
    compareSubset(fields(gmi), expected);
}

// A value the device cannot hold as given fails the tab's write, named,
// before its first byte: the log holds the entry login alone.
void TestDispatchSerial::tabsRefuseWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    // The limit is 31 bytes, as registerStringInUtf8 shows from the other side.
    QTest::newRow("register string of 40") << "RK5587" << 2 << "registerString" << QVariant(QString(40, 'r'))
                                           << "-1,4,Register String";
    // Twelve characters would pass a limit counted in characters. In UTF-8 each of them takes
    // three bytes, which puts the text over the limit.
    QTest::newRow("register string of 33 bytes in Chinese")
        << "RK5587" << 2 << "registerString" << QVariant(QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7").repeated(3))
        << "-1,4,Register String";
    QTest::newRow("RS232 destination 1.2.3, byte form") << "RK5787" << 2 << "serverAddr1" << QVariant("1.2.3")
                                                       << "-1,4,Server Address 1";
    // The fourth number is empty. The second address is checked like the first and reported under
    // its own name.
    QTest::newRow("RS232 destination with a trailing dot") << "RK5787" << 2 << "serverAddr2" << QVariant("192.168.1.")
                                                          << "-1,4,Server Address 2";
    QTest::newRow("RS232 host of 70, text form") << "RK5587" << 2 << "serverAddr1" << QVariant(QString(70, 'h'))
                                                << "-1,4,Server Address 1";
    // One more than 16 bits can hold, the largest value being 65535; cut down to its low 16 bits
    // it would become 0.
    QTest::newRow("RS232 packet length 65536") << "RK5587" << 2 << "packetLength" << QVariant(65536)
                                              << "-1,4,Packet Length";
    // One more than a single byte can hold. The refusal names the bridge port and not the whole
    // RS485 block.
    QTest::newRow("RS485 bridge port 256") << "RK5587" << 1 << "bridgeLoraWanPort" << QVariant(256)
                                          << "-1,4,RS485 Bridge Port";
    QTest::newRow("basic: host name as four bytes") << "RK5787" << 0 << "serverAddr2" << QVariant("cloud.example.net")
                                                   << "-1,4,Server Address 2";
    // 24 characters, but 72 bytes in UTF-8, so here too it is the encoded length that decides.
    QTest::newRow("basic: heartbeat of 72 bytes")
        << "RK5587" << 0 << "customContent" << QVariant(QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7").repeated(6))
        << "-1,4,Custom Heartbeat Content";
    // An interval has to be a whole number: 1.5 is refused rather than cut or rounded.
    QTest::newRow("basic: reporting 1.5") << "RK5587" << 0 << "reportingInterval" << QVariant("1.5")
                                         << "-1,4,Reporting Interval";
}

void TestDispatchSerial::tabsRefuseWhatDoesNotFit()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, report);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    QVariantMap map = tab == 0 ? basicMap(CLOUD_MODE_TCP)
                    : tab == 1 ? rs485Map()
                               : rs232Map(0, QStringLiteral("192.0.2.99"), QStringLiteral("198.51.100.1"));
    // Replaces one value of a map that is otherwise accepted, so the report can only come from the
    // value under test.
    map.insert(key, value);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SERIAL, map);
    QCOMPARE(errorTexts(error), QStringList{report});
    // Not even the block read that comes before a write has gone out, so the device is left
    // untouched.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1"));
}

// The register string is read back as UTF-8, so it goes in UTF-8, up to its
// 31st byte.
void TestDispatchSerial::registerStringInUtf8()
{
    CabledDevice *d = attached("RK5587");
    QVERIFY(d);
    // Ten bytes for nine characters, twelve bytes for four, and 31 plain letters that use the
    // limit to the full. All three go through the same device.
    for (const QString &text : {QString::fromUtf8("Pumpe-S\u00fcd"), QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7"),
                                QString(31, QLatin1Char('r'))}) {
        QVariantMap map = rs232Map(0, QStringLiteral("dtu.example.net"), QString());
        map.insert("registerString", text);
        // A new spy for each text, so an error is tied to the pass that caused it.
        QSignalSpy error(rig, &WorkerRig::commandError);
        rig->request(ACCESS_WRITE_SERIAL, map);
        QCOMPARE(errorTexts(error), QStringList());
        bool ok = false;
        const GET_MUDBUS_GENGERAL_INFO gmi = readTab(2, &ok);
        QVERIFY(ok);
        QCOMPARE(gmi.rs232RegisterString, text);
    }
}

void TestDispatchSerial::dtuLinkStates_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("settings1");
    QTest::addColumn<int>("settings2");
    // These are the positions in the status block from which the settings read takes links 1 and
    // 2. Both differ from 10 and 17, which the poll uses in both forms.
    QTest::newRow("byte form") << "RK5277" << 11 << 18;
    QTest::newRow("text form") << "RK5777" << 71 << 138;
}

void TestDispatchSerial::dtuLinkStates()
{
    QFETCH(QString, model);
    QFETCH(int, settings1);
    QFETCH(int, settings2);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    // Only the positions under test say "1": the settings read sees link 1
    // up and link 2 down; the poll, at 10 and 17, the other way round. A 2
    // is not "Connected".
    QByteArray block(160, '\2');
    for (int pos : {10, 11, 17, 18, 71, 138})
        block[pos] = '\0';
    block[settings1] = '\1';
    block[17] = '\1';
    d->setParam(0x21, block);

    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(2, &ok);
    QVERIFY(ok);
    QCOMPARE(gmi.rs232ServerStatus1, QStringLiteral("Connected"));
    QCOMPARE(gmi.rs232ServerStatus2, QStringLiteral("Disconnected"));
    QCOMPARE(gmi.rs232StatusOnly, false);
    // The two settings positions change places while 10 and 17 stay as they are. The tab must now
    // report the opposite, which proves that it follows these two bytes.
    block[settings2] = '\1';
    block[settings1] = '\0';
    d->setParam(0x21, block);
    const GET_MUDBUS_GENGERAL_INFO swapped = readTab(2, &ok);
    QCOMPARE(swapped.rs232ServerStatus1, QStringLiteral("Disconnected"));
    QCOMPARE(swapped.rs232ServerStatus2, QStringLiteral("Connected"));

    d->clearLog();
    QSignalSpy spy(rig, &WorkerRig::getMudbusGengeralStatus);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    // The poll asks only for the status block. Positions 10 and 17 still hold 0 and 1, hence link
    // 1 down and link 2 up.
    rig->request(ACCESS_READ_DTU_STATUS, {{"readIndex", 2}});
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:21"));
    QCOMPARE(spy.size(), 1);
    const GET_MUDBUS_GENGERAL_INFO poll = spy.at(0).at(0).value<GET_MUDBUS_GENGERAL_INFO>();
    QCOMPARE(poll.rs232ServerStatus1, QStringLiteral("Disconnected"));
    QCOMPARE(poll.rs232ServerStatus2, QStringLiteral("Connected"));
    // This flag tells a poll from a read of the tab, which leaves it false. Without it the empty
    // fields of a poll would look like settings that were read.
    QCOMPARE(poll.rs232StatusOnly, true);
    // Nothing else is filled.
    QVariantMap rest = fields(poll);
    // A record that nobody has filled serves as the measure. Once the two link states and the flag
    // are taken out of both maps, any other field the poll had touched shows up as a difference.
    QVariantMap empty = fields(GET_MUDBUS_GENGERAL_INFO());
    for (const char *key : {"rs232ServerStatus1", "rs232ServerStatus2", "rs232StatusOnly"}) {
        rest.remove(QLatin1String(key));
        empty.remove(QLatin1String(key));
    }
    QCOMPARE(rest, empty);
    // The poll stays silent on the waiting signal, unlike a read of a tab, which emits it once.
    QCOMPARE(visibility(waiting), QList<bool>());
    QCOMPARE(errorTexts(error), QStringList());
}

void TestDispatchSerial::readAllTabsInOrder()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(-1, &ok);
    QVERIFY(ok);
    // No certificate stored: their empty blocks are read up to the limit of
    // 2048 bytes, the key only in its first block.
    const QString emptyCa = QStringLiteral(" 4:25").repeated(16);
    // Sixteen reads for each certificate: 2048 bytes in steps of 128.
    const QString emptyClient = QStringLiteral(" 4:26").repeated(16);
    QCOMPARE(typeIds(d).join(' '),
             QStringLiteral("1 4:15 4:2e 4:28") + emptyCa + emptyClient
                 // With SMS the regular report time the Basic save writes.
                 + QStringLiteral(" 4:27 4:24 4:36 4:37 4:38 4:35 4:12 4:14 4:33 4:29 4:17 4:03 4:03 4:21"));
    // Both serial ports, each asked once; the empty blocks answered alike
    // are answers each.
    QCOMPARE(requestOrder(d, true).filter(QStringLiteral("get 03")), (QStringList{"get 03 01", "get 03 02"}));
    // The device has not been written to, so these are the values it starts with. They are drawn
    // from all three tabs to show that one record gathers them all.
    compareSubset(fields(gmi), {{"applicationMode", 2}, {"rs485BaudRate", 9600}, {"rs232BaudRate", 115200},
                                {"rs232ServerAddr1", "dtu.example.net"}, {"bridgeLoraWanPort", "11"},
                                {"rs232ServerStatus1", "Connected"}, {"rs232ServerStatus2", "Disconnected"},
                                {"serverAddr1", "192.0.2.10"}, {"description", "Substation 12 north"}});
    // One signal for the whole read, not one per tab.
    QCOMPARE(visibility(waiting), QList<bool>{false});
}

void TestDispatchSerial::otherTabIndexes()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(5, &ok);
    QVERIFY(ok);
    // An index that no tab has is not an error: the rig logs in, reads nothing and still emits a
    // record, which is empty.
    QCOMPARE(fields(gmi), fields(GET_MUDBUS_GENGERAL_INFO()));
    rig->request(ACCESS_WRITE_SERIAL, {{"readIndex", 5}, {"enable", 1}});
    // One login for the read and one for the write. The enable value given with the unknown index
    // never reaches the device.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 1"));
    // Both requests end like successful ones, so the waiting signal comes for each.
    QCOMPARE(visibility(waiting), (QList<bool>{false, false}));
}

void TestDispatchSerial::readErrors_data()
{
    // A value refused is named in the one box, the rest read, and the record
    // comes (the request has failed all the same).
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::addColumn<bool>("recordComes");
    QTest::newRow("application mode") << "refuse-get@0x15" << refused("Application Mode") << true;
    QTest::newRow("keep-alive") << "refuse-get@0x2e" << refused("Keep Alive Interval") << true;
    QTest::newRow("reporting") << "refuse-get@0x28" << refused("Reporting Interval") << true;
    QTest::newRow("AWS address") << "refuse-get@0x24" << refused("Server Address") << true;
    QTest::newRow("network type") << "refuse-get@0x12" << refused("Network Type") << true;
    // A read names parameter 29 "Data Collecting Interval", while a write that fails on it says
    // "Data Polling Interval". The two texts are expected separately.
    QTest::newRow("data polling") << "refuse-get@0x29" << refused("Data Collecting Interval") << true;
    // A value left unanswered is a silent device: told as that, and the
    // window names the read.
    QTest::newRow("unanswered data polling") << "silent@get:0x29" << "-5,6," << false;
    // Both serial ports are read through parameter 03, yet a refusal is reported once for the
    // request and not once per port.
    QTest::newRow("serial port") << "refuse-get@0x03" << refused("Serial Port Settings") << true;
    QTest::newRow("status block") << "refuse-get@0x21" << refused("Status") << true;
    QTest::newRow("APN") << "refuse-get@0x33" << refused("APN") << true;
}

void TestDispatchSerial::readErrors()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(bool, recordComes);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QVERIFY(d->addFault(fault));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO gmi = readTab(-1, &ok);
    // A single report also when the read went on to the end: the parameters after the refused one
    // must not add errors of their own.
    QCOMPARE(errorTexts(error), QStringList{report});
    QCOMPARE(ok, recordComes);
    // The waiting signal goes with the record. When the device falls silent neither of them comes,
    // only the error.
    QCOMPARE(visibility(waiting), recordComes ? QList<bool>{false} : QList<bool>());
    if (fault.endsWith(QLatin1String("0x21"))) {
        // A refused status read leaves zeros: both links read as down.
        QCOMPARE(gmi.rs232ServerStatus1, QStringLiteral("Disconnected"));
        QCOMPARE(gmi.rs232ServerStatus2, QStringLiteral("Disconnected"));
    } else if (fault.endsWith(QLatin1String("0x03"))) {
        // The block was refused, so its fields keep the values of an empty record and nothing is
        // made up for them.
        QCOMPARE(gmi.rs232BaudRate, 0);
        QCOMPARE(gmi.rs232ServerAddr1, QString());
    }
}

// A status read that ends unable to tell, on a failure on its way, leaves
// what it learns of the device as it was: the protocol version it took from
// an answer that may have been another's does not turn the serial-port
// blocks to the other layout (the RS485 tab then lost its bridge fields,
// and its save wrote the block back in the byte form).
void TestDispatchSerial::uncertainStatusReadKeepsTheLayout()
{
    CabledDevice *d = attached(QStringLiteral("RK5777"));
    QVERIFY(d);
    rig->request(ACCESS_WRITE_SERIAL, rs485Map());
    bool ok = false;
    const GET_MUDBUS_GENGERAL_INFO before = readTab(1, &ok);
    QVERIFY(ok);
    // Shows that the text form is in use before anything is disturbed. In the byte form the port
    // would come back empty, and the comparison at the end would prove nothing.
    QCOMPARE(before.bridgeLoraWanPort, QStringLiteral("42"));

    // The serial number's answer twice: the line repeats. The protocol
    // version then answered empty, twice alike; the part number at four
    // lengths in a row: the read cannot tell, and ends there.
    const QStringList faults{"concat-replies@get:0x72*1", "reply-length=0@get:0x70*2",
                             "reply-length=1@get:0x75*1", "reply-length=2@get:0x75+1*1",
                             "reply-length=3@get:0x75+2*1", "reply-length=4@get:0x75+3*1"};
    // In a fault, *n says how many requests it meets and +n how many it lets pass first. The four
    // faults on 75 so take effect one after the other, and four requests in a row get answers of
    // 1, 2, 3 and 4 bytes.
    for (const QString &fault : faults) {
        QString error;
        QVERIFY2(d->addFault(fault, &error), qPrintable(error));
    }
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // The spy is created just before this call, so the single error counted below belongs to the
    // status read alone.
    QVERIFY(!rig->readStatus());
    // The faults have to be gone before the next tab read; a leftover one could disturb it and
    // hide whether the layout was kept.
    d->clearFaults();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_UNCERTAIN));

    const GET_MUDBUS_GENGERAL_INFO after = readTab(1, &ok);
    QVERIFY(ok);
    // 1 and 42 again mean that the block is still read in the text form. Had the rig gone over to
    // the byte form, they would be 0 and empty, as rs485RoundTrip shows.
    QCOMPARE(after.bridgeLoraWanEnable, before.bridgeLoraWanEnable);
    QCOMPARE(after.bridgeLoraWanPort, before.bridgeLoraWanPort);
}

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDispatchSerial)
#include "tst_dispatchserial.moc"
