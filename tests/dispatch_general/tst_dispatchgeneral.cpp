// The General page's kinds (9, 10, 16, 25) and the Application page's kinds
// (23, 24) against the cabled simulator over real pseudo-terminals.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include <QFile>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Runs the worker's requests for the General and Application pages against a simulated device and
// checks what went over the line, what was reported and what came back. A test gets its device
// from attached(), which logs in, reads the status and clears the request log, then sends a
// settings map through the rig. It compares the log, where "1" is a login, "4:28" a read of value
// 0x28 and "5:28" a write of it, with an exact sequence. Signal spies collect errors, waiting-box
// changes and records. The fields() functions turn records into maps so that compareSubset can
// check just the members a row names.
QVariantMap generalMap(int mode)
{
    // Carries the settings of every cloud mode at once; the mode decides which of them the worker
    // sends. The device name and the passwords are empty, which leaves them out of the write, so
    // tests of those insert their own.
    return {
        {"deviceName", ""}, {"oldPwd", ""}, {"newPwd", ""}, {"reNewPwd", ""}, {"unit", 0},
        {"dataCollectInterval", 120}, {"reportingInterval", 900}, {"pinCode", "4321"}, {"networkType", 1},
        {"applicationMode", mode}, {"keepAliveInterval", 300}, {"awsServerAddr", "abc.iot.example.com"},
        {"tcpKeepAlive", 1}, {"customHeartbeatMode", 1}, {"requireResponse", 1}, {"customContent", "PING"},
        {"responseContent", "PONG"}, {"heartbeatInterval", 600}, {"serverAddr1", "192.0.2.44"},
        {"serverPort1", 5020}, {"serverAddr2", "198.51.100.9"}, {"serverPort2", 5021},
        {"mqttTlsEnable", 1}, {"mqttUserCre", 1}, {"brokerAddr", "broker.example.net"}, {"clientID", "gw-7"},
        {"mqttUsername", "operator"}, {"mqttPwd", "Mq77-secret"}, {"brokerPort", 8883}, {"connectTimeout", 45},
        {"mqttKeepAliveInterval", 75}, {"aliyunQoS", 1}, {"aliyunKeepAliveInterval", 90},
        {"aliyunClientID", "ali-client"}, {"aliyunProductKey", "a1Key"}, {"aliyunDeviceSecret", "Al1-secret"},
        {"description", "North gate"}, {"apn", "iot.apn"}, {"apnUser", "apnuser"}, {"apnPwd", "Apn-secret"},
        {"msgCenterNum", "+4917000000"}, {"smsCodeType", 1}, {"osh", 12.5}, {"osl", 2.25}, {"osh2", 50.0},
        {"osl2", -10.0},
    };
}

// Each value keeps the type it has in the record, number or text, so expected values are written
// in that type: dataCollectInterval as 120, but reportingInterval as "900".
QVariantMap fields(const GET_GENGERAL_INFO &g)
{
    return {
        {"description", g.description}, {"networkType", g.networkType}, {"msgCenterNum", g.msgCenterNum},
        {"smsCodeType", g.smsCodeType}, {"pinCode", g.pinCode}, {"applicationMode", g.applicationMode},
        {"keepAliveInterval", g.keepAliveInterval}, {"reportingInterval", g.reportingInterval}, {"apn", g.apn},
        {"apnUser", g.apnUser}, {"apnPwd", g.apnPwd}, {"awsServerAddr", g.awsServerAddr},
        {"dataCollectInterval", g.dataCollectInterval}, {"osh", g.osh}, {"osl", g.osl}, {"osh2", g.osh2},
        {"osl2", g.osl2}, {"tcpKeepAlive", g.tcpKeepAlive}, {"brokerAddr", g.brokerAddr},
        {"brokerPort", g.brokerPort}, {"clientID", g.clientID}, {"connectTimeout", g.connectTimeout},
        {"mqttKeepAliveInterval", g.mqttKeepAliveInterval}, {"customHeartbeatMode", g.customHeartbeatMode},
        {"customContent", g.customContent}, {"heartbeatInterval", g.heartbeatInterval},
        {"requireResponse", g.requireResponse}, {"responseContent", g.responseContent},
        {"serverAddr1", g.serverAddr1}, {"serverPort1", g.serverPort1}, {"serverStatus1", g.serverStatus1},
        {"serverAddr2", g.serverAddr2}, {"serverPort2", g.serverPort2}, {"serverStatus2", g.serverStatus2},
        {"mqttUsername", g.mqttUsername}, {"mqttPwd", g.mqttPwd}, {"mqttUserCre", g.mqttUserCre},
        {"mqttTlsEnable", g.mqttTlsEnable}, {"caFilePath", g.caFilePath}, {"cliCerFilePath", g.cliCerFilePath},
        {"cliKeyFilePath", g.cliKeyFilePath}, {"aliyunClientID", g.aliyunClientID},
        {"aliyunProductKey", g.aliyunProductKey}, {"aliyunDeviceSecret", g.aliyunDeviceSecret},
        {"aliyunKeepAliveInterval", g.aliyunKeepAliveInterval}, {"aliyunQoS", g.aliyunQoS},
    };
}

QVariantMap fields(const GET_APPLICATION_INFO &a)
{
    return {
        {"applicationMode", a.applicationMode}, {"ussdPrefix", a.ussdPrefix},
        {"keepAliveInterval", a.keepAliveInterval}, {"ControlledBySMS", a.ControlledBySMS},
        {"ControlCenterNum1", a.ControlCenterNum1}, {"ControlCenterNum2", a.ControlCenterNum2},
        {"replyControlSucc", a.replyControlSucc}, {"replyControlFail", a.replyControlFail},
        {"regularlyReportTime", a.regularlyReportTime}, {"anyChangeReport", a.anyChangeReport},
        {"reportBySMS", a.reportBySMS}, {"contentFormat", a.contentFormat}, {"reportNum1", a.reportNum1},
        {"reportNum2", a.reportNum2}, {"reportNum3", a.reportNum3}, {"reportNum4", a.reportNum4},
        {"reportNum5", a.reportNum5}, {"reportNum6", a.reportNum6},
    };
}

// Every expected member with its value in the record, listed on mismatch.
void compareSubset(const QVariantMap &got, const QVariantMap &expected)
{
    // All mismatches are gathered before failing, so one run shows every member that is wrong.
    QStringList wrong;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // A key that fields() does not supply counts as wrong too; otherwise a misspelt name could
        // compare an empty value and hide the mistake.
        if (!got.contains(it.key()) || got.value(it.key()) != it.value())
            wrong.append(QStringLiteral("%1: got '%2', want '%3'")
                             .arg(it.key(), got.value(it.key()).toString(), it.value().toString()));
    }
    // QFAIL returns from this helper only. The test is marked as failed, but the calling function
    // runs on after the call.
    if (!wrong.isEmpty())
        QFAIL(qPrintable(wrong.join(QLatin1String("; "))));
}

QVariantMap applicationMap(int mode, int controlled, int bySms)
{
    // Report number 4 is empty on purpose: the write still sends all six numbers, so an old number
    // is overwritten with nothing.
    return {{"applicationMode", mode}, {"ussdPrefix", "*123#"}, {"keepAliveInterval", 240},
            {"ControlledBySMS", controlled}, {"ControlCenterNum1", "+4911111"}, {"ControlCenterNum2", "+4922222"},
            {"replyControlSucc", 1}, {"replyControlFail", 0}, {"regularlyReportTime", 3600},
            {"anyChangeReport", 1}, {"reportBySMS", bySms}, {"contentFormat", 1}, {"reportNum1", "+491"},
            {"reportNum2", "+492"}, {"reportNum3", "+493"}, {"reportNum4", ""}, {"reportNum5", "+495"},
            {"reportNum6", "+496"}, {"ackEnable", 1}, {"ackTimeout", 5}, {"ackRetry", 2}, {"regularlyReport", 1}};
}

// Messages of the program during a test; a secret must never show in them.
QStringList *capturedMessages = nullptr;
// Qt takes a plain function as message handler, so the list is reached through the global pointer.
// With no list set, a message is dropped.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (capturedMessages)
        capturedMessages->append(text);
}

} // namespace

// QtTest calls init and cleanup around every test function and every row of its table, so no
// password, stored value or earlier page read carries over to the next row. Only the temporary
// directory lives as long as the class.
class TestDispatchGeneral : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeGeneralOrder();
    void writeGeneralSameModeNeitherWaitsNorLogsIn();
    void writeGeneralLoraControllerReloads();
    void emptySmsCentreIsNotSent_data();
    void emptySmsCentreIsNotSent();
    void refusedWriteLeavesTheWorkerAsItWas();
    void failedLoginAfterModeChangeGoesOn_data();
    void failedLoginAfterModeChangeGoesOn();
    void writeGeneralRoundTrip_data();
    void writeGeneralRoundTrip();
    void writeGeneralErrors_data();
    void writeGeneralErrors();
    void writeChecksWhatThePageRead_data();
    void writeChecksWhatThePageRead();
    void writeGeneralRefusesWhatDoesNotFit_data();
    void writeGeneralRefusesWhatDoesNotFit();
    void textsGoInTheEncodingTheyAreReadWith();
    void refusedPasswordKeepsTheOldOne();
    void readGeneralOrder();
    void readGeneralErrors_data();
    void readGeneralErrors();
    void readGeneralWithoutSeries5LeavesCloudEmpty();
    void serverStatus_data();
    void serverStatus();
    void serverStatusNeedsDataCapability();
    void certificateBlocks_data();
    void certificateBlocks();
    void certificateErrors_data();
    void certificateErrors();
    void clientKeyIsReadInItsFirstBlockOnly();
    void writeApplicationOrder_data();
    void writeApplicationOrder();
    void writeApplicationErrors_data();
    void writeApplicationErrors();
    void applicationRoundTrip();
    void readApplicationErrors_data();
    void readApplicationErrors();
    void readApplicationSmsOnly();

private:
    // Removed with the test object. Rows that write the same file name replace each other's file.
    QTemporaryDir files;
    // Borrowed from rig and valid only as long as rig is.
    Simulator *sim = nullptr;
    // Created in init and deleted in cleanup.
    WorkerRig *rig = nullptr;

    // A connected device of model whose status has been read; rename gives
    // the product name it reports (for a flag no stock model has).
    CabledDevice *attached(const QString &model, const QByteArray &rename = QByteArray())
    {
        CabledDevice *d = sim->addCabledDevice(model);
        if (!d)
            return nullptr;
        // Set before attach, which has to log in. Tests that change the password give this one as
        // the old password.
        d->setPassword("123456");
        // The reported name has to be in place before the status is read, because the worker takes
        // the model and its capabilities from that reading.
        if (!rename.isEmpty())
            d->setParam(0x71, rename);
        if (!rig->attach(d))
            return nullptr;
        // Drops the requests of connecting and reading the status. Expected sequences therefore
        // begin with the "1" of the tested request's own login.
        d->clearLog();
        return d;
    }
    // Gives the path of the written file, or an empty string when it could not be opened or not
    // all bytes were taken. The file is closed when f goes out of scope, before the worker opens
    // it.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile f(files.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
            return QString();
        return f.fileName();
    }
    // Reads the General page through the worker. ok is true only when exactly one record came;
    // otherwise the record returned is a default one, so callers check ok before they trust its
    // members.
    GET_GENGERAL_INFO readGeneral(bool *ok)
    {
        QSignalSpy spy(rig, &WorkerRig::getGengeralStatus);
        rig->request(ACCESS_READ_GENERAL);
        *ok = spy.size() == 1;
        return *ok ? spy.at(0).at(0).value<GET_GENGERAL_INFO>() : GET_GENGERAL_INFO();
    }
};

void TestDispatchGeneral::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestDispatchGeneral::cleanup()
{
    // The simulator pointer came from the rig, so it is cleared along with it and not deleted
    // separately.
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestDispatchGeneral::writeGeneralOrder()
{
    // A byte-form cellular controller (protocol 16) in MQTT mode, moved to TCP.
    CabledDevice *d = attached("RK5277");
    QVERIFY(d);
    // Taken before the write, to show afterwards which bytes of the server block were left alone.
    const QByteArray held = d->param(0x37);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    // The scale values 0x2a and 0x2b appear twice in the sequence because there are two analog
    // inputs, each written as high, then low. The device name and password are empty, so neither
    // 5:01 nor 5:11 appears.
    rig->request(ACCESS_WRITE_GENERAL, generalMap(CLOUD_MODE_TCP));
    QCOMPARE(errorTexts(error), QStringList());
    // The server block is read first: what the map does not cover stays.
    // Each SET is read back; the mode last: the device restarts on it, so
    // it is read back after the login the restart needs.
    QCOMPARE(typeIds(d).join(' '),
             QStringLiteral("1 5:29 4:29 5:14 4:14 5:12 4:12 5:28 4:28 4:37 5:36 4:36 5:37 4:37 5:33 4:33 5:13 4:13 "
                            "5:1b 4:1b 5:2a 4:2a 5:2b 4:2b 5:2a 4:2a 5:2b 4:2b 5:15 1 4:15 6"));
    // A write that ends well hides the waiting box once. One that fails sends no such signal, as
    // writeGeneralErrors checks.
    QCOMPARE(visibility(waiting), QList<bool>{false});
    // The byte form: both servers as four bytes with their ports.
    const QByteArray block = d->param(0x37);
    QCOMPARE(block.mid(138, 8), QByteArray::fromHex("c000022cc6336409"));
    // The ports stand low byte first: 9c13 is 5020 (0x139c) and 9d13 is 5021 (0x139d).
    QCOMPARE(block.mid(134, 4), QByteArray::fromHex("9c139d13"));
    // The text form's bytes, which the byte form does not use, stay.
    QCOMPARE(block.mid(146, 128), held.mid(146, 128));
}

void TestDispatchGeneral::writeGeneralSameModeNeitherWaitsNorLogsIn()
{
    CabledDevice *d = attached("RK5777");  // in TCP mode
    QVERIFY(d);
    rig->request(ACCESS_WRITE_GENERAL, generalMap(CLOUD_MODE_TCP));
    // The device already holds TCP mode, so the mode is not written and there is no restart to log
    // in after: the single login is the one that opens the request.
    QCOMPARE(d->requestCount(5, 0x15), 0);
    QCOMPARE(d->requestCount(1), 1);
}

void TestDispatchGeneral::writeGeneralLoraControllerReloads()
{
    // A reporting interval instead of PIN and network type, no data polling
    // interval ('4' at character 4), and the LoRaWAN reload at the end.
    CabledDevice *d = attached("RK4442");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, generalMap(CLOUD_MODE_TCP));
    QCOMPARE(errorTexts(error), QStringList());
    // The map still carries server, APN and mode values, but none of 5:37, 5:33 and 5:15 is sent
    // to this model. Request 16 is the reload, and 6 the keep-alive that closes a good write.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 5:28 4:28 5:13 4:13 5:1b 4:1b 16 6"));
    QCOMPARE(visibility(waiting), QList<bool>{false});
}

// Two pages write the SMS centre number, and both have to leave an empty one out.
void TestDispatchGeneral::emptySmsCentreIsNotSent_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    QVariantMap serial = generalMap(CLOUD_MODE_TCP);
    // Selects the tab of the serial page whose settings are written, here the basic one.
    serial.insert("readIndex", 0);
    QTest::newRow("general page") << int(ACCESS_WRITE_GENERAL) << generalMap(CLOUD_MODE_TCP);
    QTest::newRow("serial gateway basic tab") << int(ACCESS_WRITE_SERIAL) << serial;
}

void TestDispatchGeneral::emptySmsCentreIsNotSent()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    // An empty number means that the device's own is kept. Sending it would erase the number the
    // device needs for its SMS.
    map.insert("msgCenterNum", "");
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(kind, map);
    QCOMPARE(errorTexts(error), QStringList());
    QCOMPARE(d->requestCount(5, 0x13), 0);
    // Still the number the simulated device started with.
    QVERIFY(d->param(0x13).startsWith("+8613800100500"));
}

// A write whose check refuses it (another program changed a value it would
// replace) leaves the worker as it was: its plan ran the password change as
// the write would, and the next request still logs in with the password the
// device holds.
void TestDispatchGeneral::refusedWriteLeavesTheWorkerAsItWas()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    // This read is what the later write is checked against. Without it the worker has no earlier
    // value to compare and no reason to refuse.
    rig->request(ACCESS_READ_GENERAL);
    QCOMPARE(done.size(), 1);
    QVERIFY(done.last().at(1).toBool());
    // Changes the reporting interval behind the worker's back, to 901 (0x385, low byte first).
    d->setParam(0x28, QByteArray::fromHex("85030000"));
    QVariantMap map = generalMap(CLOUD_MODE_TCP);
    // The old password is the right one, so the password change itself would succeed. Only the
    // changed interval stands in its way.
    map.insert("oldPwd", "123456");
    map.insert("newPwd", "654321");
    map.insert("reNewPwd", "654321");
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, map);
    QCOMPARE(errorTexts(error), QStringList{QStringLiteral("%1,%2,Reporting Interval").arg(CHANGED_ON_DEVICE).arg(CMDERR_CHANGED)});
    QCOMPARE(d->password(), QByteArray("123456"));
    // Counts writes of every value, so neither the password nor any setting was sent before the
    // refusal.
    QCOMPARE(d->requestCount(0x05), 0);

    rig->request(ACCESS_READ_GENERAL);
    // Three requests have ended: the first read, the refused write and this read. The last one
    // succeeds only if the worker still logs in with the old password.
    QCOMPARE(done.size(), 3);
    QVERIFY2(done.last().at(1).toBool(), qPrintable(errorTexts(error).join(" / ")));
}

void TestDispatchGeneral::failedLoginAfterModeChangeGoesOn_data()
{
    QTest::addColumn<bool>("loginRequired");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QString>("ending");
    // Back from its restart, a device that answers without a login holds
    // the new mode: read back, the write ends well.
    QTest::newRow("a device that answers without a login") << false << "" << "5:2b 4:2b 5:15 1 4:15 6";
    // One that answers nothing but a login, the login refused: the mode was
    // taken and its read-back goes unanswered; said so by the setting.
    QTest::newRow("a device locked until a login")
        << true << QStringLiteral("%1,%2,Application Mode").arg(SET_TAKEN_UNREAD).arg(CMDERR_SET_FIELD)
        << "4:2a 5:2b 4:2b 5:15 1 4:15";
}

void TestDispatchGeneral::failedLoginAfterModeChangeGoesOn()
{
    QFETCH(bool, loginRequired);
    QFETCH(QString, errors);
    QFETCH(QString, ending);
    CabledDevice *d = attached("RK5777");  // in TCP mode
    QVERIFY(d);
    // Decides whether the device answers the read-back of the mode although the login before it
    // was refused.
    d->setLoginRequired(loginRequired);
    // The device refuses the login that follows the new mode.
    connect(d, &CabledDevice::requestHandled, d, [d](int type, int id) {
        // The fault is added only once the new mode has been written, so the login that opens the
        // request passes and the next one is refused, once. The direct connection runs this as the
        // signal is emitted, without waiting for an event loop, so the fault is there before that
        // login arrives.
        if (type == 5 && id == 0x15)
            d->addFault(QStringLiteral("refuse-login*1"));
    }, Qt::DirectConnection);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, generalMap(CLOUD_MODE_MQTT));
    QCOMPARE(errorTexts(error).join(" / "), errors);
    // The mode is read back after the login, refused or not.
    QCOMPARE(typeIds(d).mid(typeIds(d).size() - 6).join(' '), ending);
    // The waiting box is hidden in both rows, also when the write ends with an error after the
    // mode was taken.
    QCOMPARE(visibility(waiting).first(), false);
    // The device holds the new mode in both rows. The refused login affects only the reading back,
    // which is why the error says taken but unread.
    QCOMPARE(d->param(0x15), QByteArray(1, char(CLOUD_MODE_MQTT)));
}

void TestDispatchGeneral::writeGeneralRoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("rename");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("expected");
    // What each mode reads back whatever its cloud settings are. Scale values come back as text
    // with two decimals, so 12.5 is expected as "12.50".
    const QVariantMap common{{"reportingInterval", "900"}, {"apn", "iot.apn"}, {"apnUser", "apnuser"},
                             {"apnPwd", "Apn-secret"}, {"dataCollectInterval", 120}, {"pinCode", "4321"},
                             {"networkType", 1}, {"msgCenterNum", "+4917000000"}, {"smsCodeType", 1},
                             {"osh", "12.50"}, {"osl", "2.25"}, {"osh2", "50.00"}, {"osl2", "-10.00"}};
    // Adds the common values to a row's own. They are inserted last, so a key present in both
    // takes the common value.
    auto with = [&common](QVariantMap more) {
        for (auto it = common.begin(); it != common.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    // The two server states are not in the map that is written. They come from the device, and
    // show that the read fills them in beside the written settings.
    QTest::newRow("TCP, byte form") << "RK5277" << QByteArray() << 2
        << with({{"applicationMode", 2}, {"serverAddr1", "192.0.2.44"}, {"serverPort1", "5020"},
                 {"serverAddr2", "198.51.100.9"}, {"serverPort2", "5021"}, {"customContent", "PING"},
                 {"responseContent", "PONG"}, {"heartbeatInterval", "600"}, {"tcpKeepAlive", "1"},
                 {"requireResponse", "1"}, {"description", "North gate"}, {"serverStatus1", "Connected"},
                 {"serverStatus2", "Disconnected"}});
    // This model takes the addresses as text, yet the page gets the same strings back as from the
    // byte form.
    QTest::newRow("UDP, text form") << "RK5777" << QByteArray() << 3
        << with({{"applicationMode", 3}, {"serverAddr1", "192.0.2.44"}, {"serverPort1", "5020"},
                 {"serverAddr2", "198.51.100.9"}, {"serverPort2", "5021"}, {"description", "North gate"}});
    QTest::newRow("AWS") << "RK5777" << QByteArray() << 4
        << with({{"applicationMode", 4}, {"keepAliveInterval", "300"}, {"awsServerAddr", "abc.iot.example.com"}});
    QTest::newRow("own cloud") << "RK5777" << QByteArray() << 5
        << with({{"applicationMode", 5}, {"keepAliveInterval", "300"}});
    QTest::newRow("MQTT") << "RK5777" << QByteArray() << 6
        << with({{"applicationMode", 6}, {"brokerAddr", "broker.example.net"}, {"brokerPort", "8883"},
                 {"clientID", "gw-7"}, {"mqttUsername", "operator"}, {"mqttPwd", "Mq77-secret"},
                 {"connectTimeout", "45"}, {"mqttKeepAliveInterval", "75"}, {"mqttUserCre", "1"},
                 {"mqttTlsEnable", "1"}, {"description", "North gate"}});
    // No stock model of the simulator offers Aliyun, so an RK5777 reports the name 5877 to make
    // the worker treat it as one that does.
    QTest::newRow("Aliyun") << "RK5777" << QByteArray("5877") << 7
        << with({{"applicationMode", 7}, {"aliyunQoS", "1"}, {"aliyunKeepAliveInterval", "90"},
                 {"aliyunClientID", "ali-client"}, {"aliyunProductKey", "a1Key"},
                 {"aliyunDeviceSecret", "Al1-secret"}});
    QTest::newRow("Azure") << "RK5777" << QByteArray() << 8 << with({{"applicationMode", 8}});
}

// Writes the whole page in one mode, reads it again and compares. All messages printed in between
// are collected to show that no password or secret is among them.
void TestDispatchGeneral::writeGeneralRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, rename);
    QFETCH(int, mode);
    QFETCH(QVariantMap, expected);
    CabledDevice *d = attached(model, rename);
    QVERIFY(d);

    QStringList messages;
    // The pointer is set before the handler is installed and cleared after the old one is back, so
    // the handler finds the list for as long as it is in use.
    capturedMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, generalMap(mode));
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    // Restored before any check below. A failing check returns from the function, which would
    // leave the handler installed with a pointer to a list that no longer exists.
    qInstallMessageHandler(previous);
    capturedMessages = nullptr;

    QCOMPARE(errorTexts(error), QStringList());
    QVERIFY(ok);
    compareSubset(fields(gdi), expected);
    // The secrets reached the device and came back, and nothing said them.
    for (const QString &m : messages) {
        for (const char *secret : {"Mq77-secret", "Apn-secret", "Al1-secret"})
            QVERIFY2(!m.contains(QLatin1String(secret)), qPrintable(m));
    }
    // Modes without a block of their own send none.
    if (mode == CLOUD_MODE_AZURE || mode == CLOUD_MODE_IOT_CLOUD) {
        // The server block, the MQTT block, the Aliyun block and the AWS address.
        for (int id : {0x37, 0x35, 0x46, 0x24})
            QCOMPARE(d->requestCount(5, id), 0);
    }
}

// Each row makes the device fail one write and names the last write that may then appear in the
// log. In the report, -1 stands for a refused write and -3 for one that got no answer.
void TestDispatchGeneral::writeGeneralErrors_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("lastRequest");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::newRow("device name") << "RK5777" << 3 << "refuse-set@0x01" << "5:01" << "-1,4,device name";
    QTest::newRow("data polling") << "RK5777" << 3 << "refuse-set@0x29" << "5:29" << "-1,4,Data Polling Interval";
    QTest::newRow("PIN") << "RK5777" << 3 << "refuse-set@0x14" << "5:14" << "-1,4,PIN Code";
    QTest::newRow("network type") << "RK5777" << 3 << "refuse-set@0x12" << "5:12" << "-1,4,Network Type";
    QTest::newRow("reporting") << "RK5777" << 3 << "refuse-set@0x28" << "5:28" << "-1,4,Reporting Interval";
    QTest::newRow("keep-alive AWS") << "RK5777" << 4 << "refuse-set@0x2e" << "5:2e" << "-1,4,Keep Alive Interval";
    QTest::newRow("keep-alive own cloud") << "RK5777" << 5 << "refuse-set@0x2e" << "5:2e"
                                          << "-1,4,Keep Alive Interval";
    QTest::newRow("AWS address") << "RK5777" << 4 << "refuse-set@0x24" << "5:24" << "-1,4,Server Address";
    QTest::newRow("server block") << "RK5777" << 3 << "refuse-set@0x37" << "5:37" << "-1,4,Server Settings";
    QTest::newRow("MQTT block") << "RK5777" << 6 << "refuse-set@0x35" << "5:35" << "-1,4,MQTT Settings";
    QTest::newRow("Aliyun block") << "5877" << 7 << "refuse-set@0x46" << "5:46" << "-1,4,Aliyun Settings";
    QTest::newRow("APN") << "RK5777" << 3 << "refuse-set@0x33" << "5:33" << "-1,4,APN";
    QTest::newRow("SMS centre") << "RK5777" << 3 << "refuse-set@0x13" << "5:13" << "-1,4,SMS Center Number";
    QTest::newRow("SMS encoding") << "RK5777" << 3 << "refuse-set@0x1b" << "5:1b" << "-1,4,SMS Encoding Method";
    QTest::newRow("osh1") << "RK5777" << 3 << "refuse-set@0x2a" << "5:2a" << "-1,4,Analog Input 1 Osh";
    QTest::newRow("osl1") << "RK5777" << 3 << "refuse-set@0x2b" << "5:2b" << "-1,4,Analog Input 1 Osl";
    // The "+1" lets the first write of 0x2a pass, so the fault hits the second analog input and
    // the report has to name input 2.
    QTest::newRow("osh2") << "RK5777" << 3 << "refuse-set@0x2a+1" << "5:2a" << "-1,4,Analog Input 2 Osh";
    QTest::newRow("osl2") << "RK5777" << 3 << "refuse-set@0x2b+1" << "5:2b" << "-1,4,Analog Input 2 Osl";
    QTest::newRow("application mode") << "RK5777" << 3 << "refuse-set@0x15" << "5:15" << "-1,4,Application Mode";
    QTest::newRow("unanswered APN") << "RK5777" << 3 << "silent@set:0x33" << "5:33" << "-3,4,APN";
    // Taken, and the device keeps what it held: only the read-back shows
    // it, and the SET fails by name as a refused one does.
    QTest::newRow("APN taken, not kept") << "RK5777" << 3 << "keep-nothing@0x33" << "5:33" << "-1,4,APN";
    QTest::newRow("osh2 taken, not kept") << "RK5777" << 3 << "keep-nothing@0x2a+1" << "5:2a"
                                          << "-1,4,Analog Input 2 Osh";
    QTest::newRow("server block taken, not kept") << "RK5777" << 3 << "keep-nothing@0x37" << "5:37"
                                                  << "-1,4,Server Settings";
}

void TestDispatchGeneral::writeGeneralErrors()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QString, fault);
    QFETCH(QString, lastRequest);
    QFETCH(QString, report);
    // 5877 is a name to report and not a model the simulator has, so the row runs on an RK5777
    // that is renamed.
    const bool renamed = model == QLatin1String("5877");
    CabledDevice *d = attached(renamed ? QStringLiteral("RK5777") : model, renamed ? model.toLatin1() : QByteArray());
    QVERIFY(d);
    // Stays null for faults the simulator handles itself. Otherwise it is a flag shared with the
    // hook on the device, telling whether the write was really dropped.
    std::shared_ptr<std::atomic<bool>> dropped;
    // Keep-nothing rows are carried out by dropSetAfter and not by addFault. "keep-nothing@0x2a+1"
    // gives the id 0x2a and one write to let pass; without "+1" the second part is empty and reads
    // as 0.
    const QRegularExpressionMatch keepsNothing =
        QRegularExpression(QStringLiteral("^keep-nothing@0x([0-9a-f]{2})(?:\\+(\\d))?$")).match(fault);
    if (keepsNothing.hasMatch())
        dropped = dropSetAfter(d, keepsNothing.captured(1).toInt(nullptr, 16), keepsNothing.captured(2).toInt());
    else
        QVERIFY(d->addFault(fault));
    QVariantMap map = generalMap(mode);
    // The other values come from generalMap, where the name is empty. Without one here, 5:01 would
    // never be sent and the device name row could not fail.
    map.insert("deviceName", "gateway");
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, map);
    // Makes sure that the row tested what it says: if no write was dropped, a matching error would
    // prove nothing.
    if (dropped)
        QVERIFY(*dropped);
    QCOMPARE(errorTexts(error), QStringList{report});
    QCOMPARE(lastWriteThenReadsOnly(d), lastRequest);
    // On a line that never repeated a refusal is the SET's own: nothing
    // follows it. A SET taken and not kept ends with its read-back.
    QCOMPARE(typeIds(d).last(), dropped ? QLatin1String("4:") + lastRequest.mid(2) : lastRequest);
    // A failed write does not hide the waiting box by this signal; it sends only the error.
    QCOMPARE(visibility(waiting), QList<bool>());
}

void TestDispatchGeneral::writeChecksWhatThePageRead_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<bool>("restore");  // a configuration import's write
    QTest::newRow("the device holds what the page read") << false << false;
    QTest::newRow("reporting interval changed on the device since the read") << true << false;
    // A restore writes what its file carries, whatever the device holds.
    QTest::newRow("a restore over a value changed since the read") << true << true;
}

// A save after the page's read first asks for each value it replaces that
// the page read, and writes only when the device still holds what the page
// read; otherwise nothing at all.
void TestDispatchGeneral::writeChecksWhatThePageRead()
{
    QFETCH(bool, changedSince);
    QFETCH(bool, restore);
    CabledDevice *d = attached("RK5777");  // in TCP mode: no mode change, no login after
    QVERIFY(d);
    bool ok = false;
    // Gives the worker the values that the later write is checked against.
    readGeneral(&ok);
    QVERIFY(ok);
    const QByteArray reporting = d->param(0x28);
    if (changedSince) {
        // Flipping the lowest bit gives a value that differs by one from whatever the device held,
        // so the test needs no knowledge of the starting value.
        QByteArray other = reporting;
        other[0] = char(other.at(0) ^ 1);
        d->setParam(0x28, other);
    }
    // Taken after the change above, so that the comparison at the end concerns the write alone.
    const QMap<QString, QByteArray> before = d->storedValues();
    d->clearLog();
    QSignalSpy error(rig, &WorkerRig::commandError);
    QVariantMap map = generalMap(CLOUD_MODE_TCP);
    // Marks the write as a restore, which skips the comparison with the earlier read.
    if (restore)
        map.insert("restore", true);
    rig->request(ACCESS_WRITE_GENERAL, map);
    if (restore) {
        QCOMPARE(errorTexts(error), QStringList());
        // No check: the write alone, which reads the server block itself.
        QCOMPARE(typeIds(d).join(' '),
                 QStringLiteral("1 5:29 4:29 5:14 4:14 5:12 4:12 5:28 4:28 4:37 5:36 4:36 5:37 4:37 5:33 4:33 "
                                "5:13 4:13 5:1b 4:1b 5:2a 4:2a 5:2b 4:2b 5:2a 4:2a 5:2b 4:2b 6"));
        // 900 (0x384) from the map, low byte first: the restore has replaced the value changed
        // since the read.
        QCOMPARE(d->param(0x28).left(4), QByteArray::fromHex("84030000"));
    } else if (changedSince) {
        // The check stops at the first difference. The values before it (0x29, 0x14 and 0x12)
        // matched, and those after 0x28 are not asked for.
        QCOMPARE(errorTexts(error), QStringList{"1,19,Reporting Interval"});
        // Checked up to the value that changed, and nothing written.
        QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:29 4:14 4:12 4:28"));
        QCOMPARE(d->storedValues(), before);
    } else {
        QCOMPARE(errorTexts(error), QStringList());
        // The checks in the order of the values written, then the write;
        // its own read of the server block takes the check's answer.
        // (Whether a keep-alive goes before the first SET is the line's
        // matter, not this check's.)
        const QString checks = QStringLiteral("1 4:29 4:14 4:12 4:28 4:36 4:37 4:33 4:13 4:1b 4:2a 4:2b 4:2a 4:2b");
        // The check covers every value the write will replace, both analog inputs included, before
        // the first SET. The write then has no 4:37 ahead of 5:36, as it has without a check.
        QStringList requests = typeIds(d);
        requests.removeAll(QStringLiteral("6"));
        QCOMPARE(requests.join(' '),
                 checks + QStringLiteral(" 5:29 4:29 5:14 4:14 5:12 4:12 5:28 4:28 5:36 4:36 5:37 4:37 5:33 4:33 "
                                         "5:13 4:13 5:1b 4:1b 5:2a 4:2a 5:2b 4:2b 5:2a 4:2a 5:2b 4:2b"));
    }
}

// A value the device cannot hold as given fails the whole write, named,
// before its first byte: the device's log holds the entry login alone.
void TestDispatchGeneral::writeGeneralRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    // Four characters of three bytes each, six times: 72 bytes, though only 24 characters.
    const QString chinese24 = QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7").repeated(6);
    // This model stores addresses as four bytes, so a host name has no place there. The RK5777
    // takes names and refuses only those that are too long.
    QTest::newRow("host name as four bytes") << "RK5277" << 2 << "serverAddr2" << QVariant("cloud.example.net")
                                             << "-1,4,Server Address 2";
    QTest::newRow("three-part address") << "RK5277" << 2 << "serverAddr1" << QVariant("1.2.3") << "-1,4,Server Address 1";
    QTest::newRow("trailing dot") << "RK5277" << 3 << "serverAddr1" << QVariant("192.168.1.") << "-1,4,Server Address 1";
    QTest::newRow("70-character host") << "RK5777" << 2 << "serverAddr1" << QVariant(QString(70, 'h'))
                                       << "-1,4,Server Address 1";
    QTest::newRow("heartbeat of 72 bytes") << "RK5777" << 2 << "customContent" << QVariant(chinese24)
                                           << "-1,4,Custom Heartbeat Content";
    QTest::newRow("broker of 72 bytes") << "RK5777" << 6 << "brokerAddr" << QVariant(chinese24) << "-1,4,Broker Address";
    QTest::newRow("description of 33 bytes") << "RK5777" << 2 << "description" << QVariant(QString(33, 'd'))
                                             << "-1,4,Description";
    // One past the largest 32-bit number. Cut to 32 bits it would be sent as 0.
    QTest::newRow("reporting 2^32") << "RK5777" << 2 << "reportingInterval" << QVariant("4294967296")
                                    << "-1,4,Reporting Interval";
    QTest::newRow("polling 1.5") << "RK5777" << 2 << "dataCollectInterval" << QVariant("1.5")
                                 << "-1,4,Data Polling Interval";
    QTest::newRow("heartbeat interval 65536") << "RK5777" << 2 << "heartbeatInterval" << QVariant(65536)
                                              << "-1,4,Heartbeat Interval";
    // The user name has 31 bytes in the APN value, as textsGoInTheEncodingTheyAreReadWith shows by
    // its offset.
    QTest::newRow("APN user past 31 bytes") << "RK5777" << 2 << "apnUser" << QVariant(QString(32, 'u')) << "-1,4,APN User";
    QTest::newRow("PIN past 8 bytes") << "RK5777" << 2 << "pinCode" << QVariant("123456789") << "-1,4,PIN Code";
    // A valid number, but beyond the largest float of about 3.4e38.
    QTest::newRow("osh not a float") << "RK5777" << 2 << "osh" << QVariant("1e40") << "-1,4,Analog Input 1 Osh";
    QTest::newRow("Aliyun product key 17") << "5877" << 7 << "aliyunProductKey" << QVariant(QString(17, 'k'))
                                           << "-1,4,Product Key";
    // A password that does not fit is reported with code 5 and no setting name, like one the
    // device refuses.
    QTest::newRow("password of 7") << "RK5777" << 2 << "newPwd" << QVariant("1234567") << "-1,5,";
}

void TestDispatchGeneral::writeGeneralRefusesWhatDoesNotFit()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, report);
    const bool renamed = model == QLatin1String("5877");
    CabledDevice *d = attached(renamed ? QStringLiteral("RK5777") : model, renamed ? model.toLatin1() : QByteArray());
    QVERIFY(d);
    QVariantMap map = generalMap(mode);
    // Adds one more setting that fits, so a write that sent the good values before it found the
    // bad one would show in the log.
    map.insert("deviceName", "gateway");
    // The right old password is given, which leaves the length of the new one as the only reason
    // to refuse.
    if (key == QLatin1String("newPwd"))
        map.insert("oldPwd", "123456");
    map.insert(key, value);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, map);
    QCOMPARE(errorTexts(error), QStringList{report});
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1"));
}

// Texts go in UTF-8, the encoding the read takes them back with, up to the
// last byte of their fields.
void TestDispatchGeneral::textsGoInTheEncodingTheyAreReadWith()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    // Several texts whose byte count differs from their character count. The heartbeat is 20
    // characters of three bytes plus "abc", which makes 63 bytes and fills its field up to the
    // closing zero; the response fills its own with 63 plain characters.
    const QVariantMap texts{{"apnUser", QString::fromUtf8("\u5bc6\u7801abc")},
                            {"apnPwd", QString::fromUtf8("b\u00e9n\u00e9dicte")},
                            {"description", QString::fromUtf8("\u6cf5\u7ad9\u4e00\u53f7\u6cf5\u7ad9\u4e00\u53f7ab")},
                            {"customContent", QString::fromUtf8("\u6cf5\u7ad9").repeated(10) + QStringLiteral("abc")},
                            {"responseContent", QString(63, QLatin1Char('r'))}};
    QVariantMap map = generalMap(CLOUD_MODE_TCP);
    for (auto it = texts.begin(); it != texts.end(); ++it)
        map.insert(it.key(), it.value());
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, map);
    QCOMPARE(errorTexts(error), QStringList());
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    QVERIFY(ok);
    compareSubset(fields(gdi), texts);
    // Checks the stored bytes as well, since a write and a read that shared a wrong encoding would
    // still agree. The APN takes the first 31 bytes of the value and the user name the next 31,
    // padded with zeros.
    QCOMPARE(d->param(0x33).mid(31, 31), QString::fromUtf8("\u5bc6\u7801abc").toUtf8().leftJustified(31, '\0'));
}

void TestDispatchGeneral::refusedPasswordKeepsTheOldOne()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QVariantMap map = generalMap(CLOUD_MODE_TCP);
    map.insert("oldPwd", "999999");  // not the device's: refused
    map.insert("newPwd", "abcdef");
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_GENERAL, map);
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});
    // 5:11 is the write of the password. It goes ahead of the other settings, and its refusal ends
    // the write before any of them is sent.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 5:11"));
    // Later requests log in with the password that still holds.
    rig->request(ACCESS_NONE);
    // The spy keeps earlier errors, so an unchanged list means that the second request logged in
    // without a new one.
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});

    // An accepted change is what the next login uses.
    map.insert("oldPwd", "123456");
    // The map still holds "abcdef" as the new password. Now that the old one is right, the whole
    // page is written and the worker has to remember the new password for later logins.
    rig->request(ACCESS_WRITE_GENERAL, map);
    QCOMPARE(d->password(), QByteArray("abcdef"));
    rig->request(ACCESS_NONE);
    QCOMPARE(errorTexts(error), QStringList{"-1,5,"});
}

void TestDispatchGeneral::readGeneralOrder()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    QVERIFY(ok);
    // No certificate stored: their empty blocks are read up to the limit of
    // two, the key only in its first block. Blocks answered alike are each
    // their own answer: every value is asked once.
    QCOMPARE(typeIds(d).join(' '),
             QStringLiteral("1 4:15 4:2e 4:28 4:33 4:25 4:25 4:26 4:26 4:27 4:24 4:36 4:37 4:38 4:35 4:14 4:12 "
                            "4:29 4:13 4:1b 4:2b 4:2b 4:2a 4:2a"));
    // The log texts above do not show which input a scale read is for. This one does: the last
    // request is the high value of input 2.
    QCOMPARE(requestOrder(d, true).last(), QStringLiteral("get 2a 02"));
    // Nothing was written in this test, so these are values the simulated device starts with.
    compareSubset(fields(gdi), {{"applicationMode", 2}, {"serverAddr1", "192.0.2.10"}, {"serverPort1", "5020"},
                                {"osh", "20.00"}, {"osl2", "-40.00"}, {"caFilePath", ""},
                                {"awsServerAddr", "device-endpoint.iot.example.com"}});
}

void TestDispatchGeneral::readGeneralErrors_data()
{
    // Every value refused: named in the one box as the request ends, the
    // rest read, and the record comes (the request has failed all the same).
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    // Builds the text for one refused value. Several refused values share one message with "reads"
    // and "them", so those rows spell it out.
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::newRow("application mode") << "refuse-get@0x15" << refused("Application Mode");
    QTest::newRow("keep-alive") << "refuse-get@0x2e" << refused("Keep Alive Interval");
    QTest::newRow("reporting") << "refuse-get@0x28" << refused("Reporting Interval");
    QTest::newRow("AWS address") << "refuse-get@0x24" << refused("Server Address");
    QTest::newRow("network type") << "refuse-get@0x12" << refused("Network Type");
    QTest::newRow("data polling") << "refuse-get@0x29" << refused("Data Collecting Interval");
    QTest::newRow("SMS centre") << "refuse-get@0x13" << refused("SMS Center Number");
    QTest::newRow("SMS encoding") << "refuse-get@0x1b" << refused("SMS Encoding Method");
    // Without a count the fault refuses every read of 0x2b. Both inputs are affected, and they
    // have to appear in one message, not in two.
    QTest::newRow("osl, both inputs") << "refuse-get@0x2b"
        << "2,18,The device refused the reads of Analog Scale Low 1 and Analog Scale Low 2: it may not have them.";
    QTest::newRow("osh, both inputs") << "refuse-get@0x2a"
        << "2,18,The device refused the reads of Analog Scale High 1 and Analog Scale High 2: it may not have "
           "them.";
    // With "+1" the first read passes, so only the second input is named.
    QTest::newRow("osl2") << "refuse-get@0x2b+1" << refused("Analog Scale Low 2");
    QTest::newRow("osh2") << "refuse-get@0x2a+1" << refused("Analog Scale High 2");
    QTest::newRow("APN") << "refuse-get@0x33" << refused("APN");
    QTest::newRow("server block") << "refuse-get@0x37" << refused("Server Settings");
    QTest::newRow("PIN") << "refuse-get@0x14" << refused("PIN Code");
}

void TestDispatchGeneral::readGeneralErrors()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    // Added after attached(), so that connecting and reading the status are not disturbed by it.
    QVERIFY(d->addFault(fault));
    QSignalSpy error(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    QCOMPARE(errorTexts(error), QStringList{report});
    // The record has to come in spite of the refusal, so that the page can show the values that
    // were read.
    QVERIFY(ok);
    QCOMPARE(visibility(waiting), QList<bool>());
    if (fault.endsWith(QLatin1String("0x33"))) {
        // The APN, its user and its password are one value on the device, so one refusal leaves
        // all of them empty.
        QCOMPARE(gdi.apn, QString());
        QCOMPARE(gdi.apnPwd, QString());
    } else if (fault.endsWith(QLatin1String("0x37"))) {
        QCOMPARE(gdi.serverAddr1, QString());  // the text form of a zeroed block
        // The port reads "0" and not empty, because a refused block is still decoded as one of
        // zeros.
        QCOMPARE(gdi.serverPort1, QStringLiteral("0"));
    }
}

void TestDispatchGeneral::readGeneralWithoutSeries5LeavesCloudEmpty()
{
    CabledDevice *d = attached("RK4442");
    QVERIFY(d);
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    QVERIFY(ok);
    // The mode was never asked for, so it keeps the 0 of an empty record, as the texts keep their
    // empty strings.
    QCOMPARE(gdi.applicationMode, 0);
    QCOMPARE(gdi.serverAddr1, QString());
    QCOMPARE(gdi.apn, QString());
    // A LoRaWAN controller has a reporting interval, not PIN and network
    // type; with SMS its centre number and encoding, which its save writes.
    // Each asked once.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:28 4:29 4:13 4:1b"));
    QCOMPARE(gdi.reportingInterval, QStringLiteral("600"));
}

// The state is one byte with a bit for each server: bit 0 for the first, bit 1 for the second. For
// 7, which is above 3, no state is shown.
void TestDispatchGeneral::serverStatus_data()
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

void TestDispatchGeneral::serverStatus()
{
    QFETCH(int, value);
    QFETCH(QString, first);
    QFETCH(QString, second);
    CabledDevice *d = attached("RK5277");
    QVERIFY(d);
    d->setParam(0x38, QByteArray(1, char(value)));
    QSignalSpy spy(rig, &WorkerRig::getGengeralStatus);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_READ_SERVER_STATUS);
    // The short status request reads 0x38 and nothing else, so it can be repeated without loading
    // the line with the whole page.
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1 4:38"));
    QCOMPARE(spy.size(), 1);
    const GET_GENGERAL_INFO gdi = spy.at(0).at(0).value<GET_GENGERAL_INFO>();
    QCOMPARE(gdi.serverStatus1, first);
    QCOMPARE(gdi.serverStatus2, second);
    // The record comes through the same signal as a full read, but only its two states are filled.
    // A receiver must not take the empty members for settings of the device.
    QCOMPARE(gdi.serverAddr1, QString());
    QCOMPARE(visibility(waiting), QList<bool>());

    // The full read shows the same states.
    bool ok = false;
    const GET_GENGERAL_INFO full = readGeneral(&ok);
    QVERIFY(ok);
    QCOMPARE(full.serverStatus1, first);
    QCOMPARE(full.serverStatus2, second);
}

void TestDispatchGeneral::serverStatusNeedsDataCapability()
{
    CabledDevice *d = attached("RK4487");  // SMS only
    QVERIFY(d);
    QSignalSpy spy(rig, &WorkerRig::getGengeralStatus);
    rig->request(ACCESS_READ_SERVER_STATUS);
    // No record comes at all for a model without data, and after the login nothing is asked of the
    // device.
    QCOMPARE(spy.size(), 0);
    QCOMPARE(typeIds(d).join(' '), QStringLiteral("1"));
}

void TestDispatchGeneral::certificateBlocks_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QString>("pathKey");
    QTest::addColumn<int>("id");
    // The member of the General record that is not empty while the device holds such a file.
    QTest::addColumn<QString>("marker");
    QTest::newRow("CA") << "CA" << "caFilePath" << 0x25 << "caFilePath";
    QTest::newRow("client certificate") << "Client Certificate" << "cliCerFilePath" << 0x26 << "cliCerFilePath";
    QTest::newRow("client key") << "Client Key" << "cliKeyFilePath" << 0x27 << "cliKeyFilePath";
}

void TestDispatchGeneral::certificateBlocks()
{
    QFETCH(QString, fileType);
    QFETCH(QString, pathKey);
    QFETCH(int, id);
    QFETCH(QString, marker);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QByteArray pem = "-----BEGIN-----\n";
    // The letters repeat every 26 bytes, which does not divide 128, so blocks sent twice or in the
    // wrong order would differ from the expected ones.
    while (pem.size() < 300)
        pem.append(char('A' + pem.size() % 26));
    pem.truncate(300);
    const QString path = writeFile(QStringLiteral("file.pem"), pem);
    QVERIFY(!path.isEmpty());

    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_CERT_FILE, {{"fileType", fileType}, {"delete", false}, {pathKey, path}});
    QCOMPARE(errorTexts(error), QStringList());
    // The waiting box is shown while the file is sent and hidden afterwards. A page write only
    // hides it.
    QCOMPARE(visibility(waiting), (QList<bool>{true, false}));
    // Two full blocks and 44 bytes, each behind its block number.
    const QList<QByteArray> sent = setPayloads(d, id);
    // 300 bytes make blocks of 128, 128 and 44. The last goes out at its own length, without
    // padding.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.at(0), QByteArray(1, '\0') + pem.left(128));
    QCOMPARE(sent.at(1), QByteArray(1, '\1') + pem.mid(128, 128));
    QCOMPARE(sent.at(2), QByteArray(1, '\2') + pem.mid(256));
    bool ok = false;
    QCOMPARE(fields(readGeneral(&ok)).value(marker).toString().isEmpty(), false);
    QVERIFY(ok);

    // Erasing is one block of 128 zero bytes, and reads back as no file.
    d->clearLog();
    // The path leads nowhere, which shows that erasing does not open the file.
    rig->request(ACCESS_CERT_FILE, {{"fileType", fileType}, {"delete", true}, {pathKey, "/no/such/file"}});
    QCOMPARE(errorTexts(error), QStringList());
    // Block number 0 followed by 128 zero bytes, 129 in all.
    QCOMPARE(setPayloads(d, id), QList<QByteArray>{QByteArray(129, '\0')});
    QCOMPARE(fields(readGeneral(&ok)).value(marker).toString(), QString());
}

void TestDispatchGeneral::certificateErrors_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::addColumn<QList<bool>>("waiting");
    QTest::addColumn<int>("sets");
    // When the file cannot be used, the box is shown but no hiding signal follows; the error comes
    // instead. Once a block has been sent, as in the refusedBlock row, the box is hidden as well.
    QTest::newRow("missingFile") << "missingFile" << "-1,12,CA File Open" << QList<bool>{true} << 0;
    // 32768 bytes are refused before the first block, with the same text as a file that cannot be
    // opened.
    QTest::newRow("fileOf32KiB") << "fileOf32KiB" << "-1,12,Client Key File Open" << QList<bool>{true} << 0;
    QTest::newRow("refusedBlock") << "refusedBlock" << "-1,12,Client Certificate Update"
                                  << QList<bool>{true, false} << 1;
    // Erasing an unknown type sends nothing and reports nothing, while sending a file of an
    // unknown type is an error that names the type as given.
    QTest::newRow("unknownTypeErase") << "unknownTypeErase" << "" << QList<bool>{true, false} << 0;
    QTest::newRow("unknownTypeFile") << "unknownTypeFile" << "-1,12,PEM File Open" << QList<bool>{true} << 0;
}

void TestDispatchGeneral::certificateErrors()
{
    QFETCH(QString, fixture);
    QFETCH(QString, report);
    QFETCH(QList<bool>, waiting);
    QFETCH(int, sets);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QVariantMap map;
    if (fixture == QLatin1String("missingFile")) {
        // The file is never created; only its path is made up.
        map = {{"fileType", "CA"}, {"caFilePath", files.filePath("missing.pem")}};
    } else if (fixture == QLatin1String("fileOf32KiB")) {
        const QString path = writeFile("big.key", QByteArray(32768, 'k'));
        QVERIFY(!path.isEmpty());
        map = {{"fileType", "Client Key"}, {"cliKeyFilePath", path}};
    } else if (fixture == QLatin1String("refusedBlock")) {
        const QString path = writeFile("client.pem", QByteArray(300, 'c'));
        QVERIFY(d->addFault("refuse-set@0x26"));
        map = {{"fileType", "Client Certificate"}, {"cliCerFilePath", path}};
    } else if (fixture == QLatin1String("unknownTypeErase")) {
        map = {{"fileType", "PEM"}, {"delete", true}};
    } else {
        // The file exists and holds a byte, so the unknown type is what fails here and not the
        // file.
        map = {{"fileType", "PEM"}, {"caFilePath", writeFile("x.pem", "x")}};
    }
    QSignalSpy waitingSpy(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_CERT_FILE, map);
    QCOMPARE(errorTexts(error), report.isEmpty() ? QStringList() : QStringList{report});
    QCOMPARE(visibility(waitingSpy), waiting);
    // Counts the writes of all values. The 300 bytes of the refused row would need three blocks,
    // so one write shows that the first refusal ends the sending.
    QCOMPARE(d->requestCount(5), sets);
}

void TestDispatchGeneral::clientKeyIsReadInItsFirstBlockOnly()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    const QString path = writeFile("client.key", QByteArray(600, 'k'));
    rig->request(ACCESS_CERT_FILE, {{"fileType", "Client Key"}, {"cliKeyFilePath", path}});
    // 600 bytes make four blocks of 128 and one of 88.
    QCOMPARE(d->requestCount(5, 0x27), 5);
    d->clearLog();
    bool ok = false;
    const GET_GENGERAL_INFO gdi = readGeneral(&ok);
    QVERIFY(ok);
    // One block is enough to tell that a key is there, so the record holds a marker text and not
    // the key itself. The other two files may take a second block.
    QCOMPARE(gdi.cliKeyFilePath, QStringLiteral("key"));
    QCOMPARE(d->requestCount(4, 0x27), 1);
}

void TestDispatchGeneral::writeApplicationOrder_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("requests");
    // Both control numbers (0x20) and all six report numbers (0x1f) are written, the empty fourth
    // one included. The report interval 0x17 goes twice, once among the SMS settings and once at
    // the end.
    QTest::newRow("USSD, control and reports by SMS")
        << "RK5777" << applicationMap(CLOUD_MODE_USSD, 1, 1)
        << "1 5:15 1 4:15 5:16 4:16 5:1d 4:1d 5:20 4:20 5:20 4:20 5:18 4:18 5:19 4:19 5:17 4:17 5:1a 4:1a 5:1c 4:1c "
           "5:1e 4:1e 5:1f 4:1f 5:1f 4:1f 5:1f 4:1f 5:1f 4:1f 5:1f 4:1f 5:1f 4:1f 5:17 4:17";
    // This mode writes the interval 0x28 where USSD writes its prefix 0x16. With control and
    // reports by SMS off, the control numbers, content format and report numbers are left out.
    QTest::newRow("own cloud, SMS off")
        << "RK5777" << applicationMap(CLOUD_MODE_IOT_CLOUD, 0, 0)
        << "1 5:15 1 4:15 5:28 4:28 5:1d 4:1d 5:18 4:18 5:19 4:19 5:17 4:17 5:1a 4:1a 5:1c 4:1c 5:17 4:17";
    // On the SMS-only model the second write of 0x17 at the end is missing.
    QTest::newRow("TCP, SMS only device")
        << "RK4487" << applicationMap(CLOUD_MODE_TCP, 0, 0)
        << "1 5:15 1 4:15 5:1d 4:1d 5:18 4:18 5:19 4:19 5:17 4:17 5:1a 4:1a 5:1c 4:1c";
    // A new mode restarts the device: the write waits for it, logs in again
    // and reads the mode back before its next setting. The mode the device
    // holds goes again without a restart.
    QTest::newRow("TCP held, no restart")
        << "RK5777" << applicationMap(CLOUD_MODE_TCP, 0, 0)
        << "1 5:15 4:15 5:1d 4:1d 5:18 4:18 5:19 4:19 5:17 4:17 5:1a 4:1a 5:1c 4:1c 5:17 4:17";
    // Without SMS only the mode is left to write, although the map turns on control and reports by
    // SMS.
    QTest::newRow("device without SMS") << "RK44-D4" << applicationMap(CLOUD_MODE_USSD, 1, 1) << "1 5:15 1 4:15";
}

void TestDispatchGeneral::writeApplicationOrder()
{
    QFETCH(QString, model);
    QFETCH(QVariantMap, map);
    QFETCH(QString, requests);
    CabledDevice *d = attached(model);
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_APPLICATION, map);
    // The write's own requests, then the keep-alive of a write that ended well.
    QCOMPARE(typeIds(d).join(' '), requests + QStringLiteral(" 6"));
    QCOMPARE(errorTexts(error), QStringList());
    QCOMPARE(visibility(waiting), QList<bool>{false});
}

void TestDispatchGeneral::writeApplicationErrors_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::addColumn<QString>("lastRequest");
    // A refused mode, USSD prefix or reporting interval is reported with code 7 and no name; the
    // settings after them have code 4 and their name.
    QTest::newRow("application mode") << 2 << "refuse-set@0x15" << "-1,7," << "5:15";
    QTest::newRow("USSD prefix") << 1 << "refuse-set@0x16" << "-1,7," << "5:16";
    QTest::newRow("reporting interval") << 5 << "refuse-set@0x28" << "-1,7," << "5:28";
    // The settings after the mode and USSD steps are reported by name, and
    // the write ends there.
    QTest::newRow("control by SMS") << 2 << "refuse-set@0x1d" << "-1,4,Receive SMS Command" << "5:1d";
    QTest::newRow("control centre number") << 2 << "refuse-set@0x20" << "-1,4,Control Center Number 1" << "5:20";
    QTest::newRow("regular report") << 2 << "refuse-set@0x17" << "-1,4,Regular Report Interval" << "5:17";
    QTest::newRow("report number") << 2 << "refuse-set@0x1f" << "-1,4,Report Number 1" << "5:1f";
}

void TestDispatchGeneral::writeApplicationErrors()
{
    QFETCH(int, mode);
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(QString, lastRequest);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QVERIFY(d->addFault(fault));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy error(rig, &WorkerRig::commandError);
    // Control and reports by SMS are both on, since otherwise the control and report numbers would
    // not be sent and their rows could not fail.
    rig->request(ACCESS_WRITE_APPLICATION, applicationMap(mode, 1, 1));
    QCOMPARE(errorTexts(error), report.isEmpty() ? QStringList() : QStringList{report});
    QCOMPARE(lastWriteThenReadsOnly(d), lastRequest);
    QCOMPARE(visibility(waiting), report.isEmpty() ? QList<bool>{false} : QList<bool>());
}

void TestDispatchGeneral::applicationRoundTrip()
{
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_APPLICATION, applicationMap(CLOUD_MODE_USSD, 1, 1));
    // Leaves only the requests of the read in the log. The spies for the record and the waiting
    // box are created after the write for the same reason.
    d->clearLog();
    QSignalSpy spy(rig, &WorkerRig::getApplicationStatus);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    rig->request(ACCESS_READ_APPLICATION);
    QCOMPARE(errorTexts(error), QStringList());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(visibility(waiting), QList<bool>());
    // The empty report numbers answered alike are answers each: nothing is
    // asked twice.
    QCOMPARE(typeIds(d).join(' '),
             QStringLiteral("1 4:15 4:16 4:28 4:1d 4:20 4:20 4:18 4:19 4:17 4:1a 4:1c 4:1e "
                            "4:1f 4:1f 4:1f 4:1f 4:1f 4:1f 4:17"));
    // The switches are held as numbers in the record and compare equal to true and false. The
    // report time is text, so it is expected as "3600".
    compareSubset(fields(spy.at(0).at(0).value<GET_APPLICATION_INFO>()),
                  {{"applicationMode", 1}, {"ussdPrefix", "*123#"}, {"ControlledBySMS", true},
                   {"ControlCenterNum1", "+4911111"}, {"ControlCenterNum2", "+4922222"},
                   {"replyControlSucc", true}, {"replyControlFail", false}, {"regularlyReportTime", "3600"},
                   {"anyChangeReport", true}, {"reportBySMS", true}, {"contentFormat", 1}, {"reportNum1", "+491"},
                   {"reportNum4", ""}, {"reportNum6", "+496"}});
}

void TestDispatchGeneral::readApplicationErrors_data()
{
    // Every value refused: named in the one box, the rest read, and the
    // record comes (the request has failed all the same).
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");
    // Same wording as for the General page: a single refused value is named on its own, several
    // are listed in one message.
    const auto refused = [](const char *name) {
        return QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(QLatin1String(name));
    };
    QTest::newRow("application mode") << "refuse-get@0x15" << refused("Application Mode");
    QTest::newRow("USSD prefix") << "refuse-get@0x16" << refused("USSD Prefix");
    QTest::newRow("reporting interval") << "refuse-get@0x28" << refused("Reporting Interval");
    QTest::newRow("content format") << "refuse-get@0x1e" << refused("Content Format");
    QTest::newRow("regular report time") << "refuse-get@0x17" << refused("Regular Report Interval");
    // The interval 0x17 is read twice on this model. Whether both reads are refused, as in the row
    // before, or just the second, the setting is named once.
    QTest::newRow("regular report time, second read") << "refuse-get@0x17+1" << refused("Regular Report Interval");
    QTest::newRow("control by SMS") << "refuse-get@0x1d" << refused("Controlled By SMS");
    QTest::newRow("second control centre number") << "refuse-get@0x20+1" << refused("Control Center Number 2");
    QTest::newRow("reply on success") << "refuse-get@0x18" << refused("Reply Control Success");
    QTest::newRow("reply on failure") << "refuse-get@0x19" << refused("Reply Control Fail");
    QTest::newRow("report on change") << "refuse-get@0x1a" << refused("Any Change Report");
    QTest::newRow("report by SMS") << "refuse-get@0x1c" << refused("Report By SMS");
    // With "*1" only the first read of 0x20 is refused, the counterpart of "+1", which spares the
    // first. The test then checks that the second number still arrives.
    QTest::newRow("first control centre number") << "refuse-get@0x20*1" << refused("Control Center Number 1");
    QTest::newRow("report number") << "refuse-get@0x1f"
                                   << "2,18,The device refused the reads of Report Number 1, Report Number 2, Report "
                                      "Number 3, Report Number 4, Report Number 5 and Report Number 6: it may not "
                                      "have them.";
}

void TestDispatchGeneral::readApplicationErrors()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    CabledDevice *d = attached("RK5777");
    QVERIFY(d);
    // Stores a second control number, so that it can be told from an empty one when the first is
    // refused. The last argument is its index on the device.
    d->setParam(0x20, "+4922222", QByteArray(1, '\2'));
    QVERIFY(d->addFault(fault));
    QSignalSpy spy(rig, &WorkerRig::getApplicationStatus);
    QSignalSpy error(rig, &WorkerRig::commandError);
    rig->request(ACCESS_READ_APPLICATION);
    QCOMPARE(errorTexts(error), QStringList{report});
    QCOMPARE(spy.size(), 1);
    // Shows that a refused number stays empty and that the one after it does not move into its
    // place.
    if (fault.contains(QLatin1String("0x20*1"))) {
        const GET_APPLICATION_INFO gai = spy.at(0).at(0).value<GET_APPLICATION_INFO>();
        QCOMPARE(gai.ControlCenterNum1, QString());
        QCOMPARE(gai.ControlCenterNum2, QStringLiteral("+4922222"));
    }
}

void TestDispatchGeneral::readApplicationSmsOnly()
{
    CabledDevice *d = attached("RK4487");  // SMS without the USSD capability
    QVERIFY(d);
    QSignalSpy spy(rig, &WorkerRig::getApplicationStatus);
    rig->request(ACCESS_READ_APPLICATION);
    // The SMS settings a save writes, all but the USSD prefix, each asked
    // once.
    QCOMPARE(typeIds(d).join(' '),
             QStringLiteral("1 4:15 4:28 4:1d 4:20 4:20 4:18 4:19 4:17 4:1a 4:1c 4:1e 4:1f 4:1f 4:1f 4:1f 4:1f 4:1f"));
    // The six reads of 0x1f look alike in the log texts, so the last is checked to be for number
    // 6.
    QCOMPARE(requestOrder(d, true).last(), QStringLiteral("get 1f 06"));
    QCOMPARE(spy.size(), 1);
    const GET_APPLICATION_INFO gai = spy.at(0).at(0).value<GET_APPLICATION_INFO>();
    QCOMPARE(gai.ussdPrefix, QString());
    // held lists the values that the device really gave. A prefix that was not asked for must be
    // absent there, as its empty text alone could also be an answer.
    QVERIFY(!gai.held.contains(QStringLiteral("ussdPrefix")));
    QCOMPARE(gai.ControlledBySMS, 1);
    QCOMPARE(gai.reportBySMS, 1);
    QCOMPARE(gai.regularlyReportTime, QStringLiteral("30"));
    // Here the value is kept as the bytes of the device's answer, beside the decoded member.
    QCOMPARE(gai.held.value(QStringLiteral("reportNum1")).toByteArray(), QByteArray("+4915112345671"));
}

// Runs without a graphical interface, so the tests need no display. The moc output is included
// below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TestDispatchGeneral)
#include "tst_dispatchgeneral.moc"
