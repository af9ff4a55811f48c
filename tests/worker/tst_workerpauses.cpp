// The pauses the worker gives a device (after a reset, a power switch, a
// restart, a reload, an image) say what they wait for: every one over a
// second tells the busy window its words as it begins, before the next
// pause, against the simulators over real pseudo-terminals.

#include "tests/support/testimages.h"
#include "tests/support/workerrig.h"

#include "link/timingpolicy.h"
#include "worker/settingspath.h"
#include "worker/workerpauses.h"

#include "simulator.h"

#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kResetStarting = QStringLiteral("Waiting for the device to reset to its factory settings...");
const QString kResetRestart = QStringLiteral("Waiting for the device to restart after the factory reset...");
const QString kRestart = QStringLiteral("Waiting for the device to restart...");

// The waits of the timing policy that are not the worker's pauses: the
// link's and the reader's own, the window's timers, the cloud service and
// the window's shutdown. Every other wait over a second is a pause with
// words; a new wait is one or the other.
const QVector<Timing::Wait> kNotWorkerPauses = {
    Timing::LinkWriteWait, Timing::LinkReplyWait, Timing::MonitorPeriod,
    Timing::ReaderWriteWait, Timing::ReaderReadWait, Timing::ReaderTagSettle,
    Timing::NfcFinalReplyWait, Timing::NfcFirmwarePause,
    Timing::StatusRefresh, Timing::StatusRefreshAfterPowerOn, Timing::DtuStatusRefresh, Timing::StatusTextClear,
    Timing::FetchFlashHold, Timing::RefusalNoticeShown,
    Timing::CloudReplyWait, Timing::WorkerShutdownWait,
};

// The General page's settings with a new application mode for a device in
// TCP mode.
QVariantMap generalWithMode(int mode)
{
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

// The node's serial port page with a new port type, which the node takes
// only on a restart.
QVariantMap nodeSerialPage(const QString &type)
{
    return {{"setType", "serial"},      {"serialType", type},          {"serialEnable", 1},
            {"baudrate", 19200},        {"databits", 8},               {"stopbits", 2},
            {"parity", 1},              {"serialPower", true},         {"executionInterval", 40},
            {"maxRespTime", 900},       {"maxRetryTime", 2},           {"dataCollectInterval", 120},
            {"serialPowerTime", 7},     {"serialRs485BridgeEnable", 1}, {"serialRs485BridgePort", 12},
            {"channelData", QVariantList()}};
}

} // namespace

class TestWorkerPauses : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyLongWaitIsAPauseWithWords_data();
    void everyLongWaitIsAPauseWithWords();
    void pausesSayTheirWords_data();
    void pausesSayTheirWords();
    void pulledReaderEndsThePause_data();
    void pulledReaderEndsThePause();

private:
    WorkerRig *rig = nullptr;
    QTemporaryDir files;
    // The pauses the worker took, by their waits' names, and the words it
    // said, each as the worker said it: in the order of both.
    QMutex logMutex;
    QStringList log;

    void logTrace(const QVector<Timing::Wait> &waits);
    QString upgradeImage();
};

void TestWorkerPauses::init()
{
    rig = new WorkerRig;
    log.clear();
}

void TestWorkerPauses::cleanup()
{
    delete rig;
    rig = nullptr;
}

void TestWorkerPauses::logTrace(const QVector<Timing::Wait> &waits)
{
    QMutexLocker lock(&logMutex);
    for (Timing::Wait w : waits)
        log.append(Timing::name(w));
}

QString TestWorkerPauses::upgradeImage()
{
    QSettings s(SettingsPath::filePath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("Upgrade/imageKey"), TestImages::testKey());
    const QString path = files.filePath(QStringLiteral("image.bin"));
    return TestImages::writeEnciphered(TestImages::controllerImage(3000), path) ? path : QString();
}

void TestWorkerPauses::everyLongWaitIsAPauseWithWords_data()
{
    QTest::addColumn<int>("wait");
    for (const Timing::Entry &e : Timing::table()) {
        if (e.defaultMs > WorkerPauses::SilentUpToMs && !kNotWorkerPauses.contains(e.wait))
            QTest::newRow(e.name) << int(e.wait);
    }
}

// A wait over a second that is not the link's or the window's is a pause of
// the worker's, and each of its pauses has words.
void TestWorkerPauses::everyLongWaitIsAPauseWithWords()
{
    QFETCH(int, wait);
    int pauses = 0;
    for (const WorkerPauses::Row &row : WorkerPauses::table()) {
        if (row.wait != wait)
            continue;
        ++pauses;
        QVERIFY2(!WorkerPauses::words(row.pause).isEmpty(), qPrintable(QString::number(row.pause)));
        QVERIFY(WorkerPauses::words(row.pause).endsWith(QLatin1String("...")));
    }
    QVERIFY2(pauses > 0, "a wait over a second that no pause of the worker takes, nor the link or the window");
}

void TestWorkerPauses::pausesSayTheirWords_data()
{
    QTest::addColumn<QString>("device");    // a cabled model, or "nfc" for a reader with a sensor
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QStringList>("expected");  // pauses and words, in the order the worker took and said them

    QTest::newRow("factory reset, port closed for the restart")
        << "RK5277" << int(ACCESS_FACTORY_RESET) << QVariantMap()
        << QStringList{"ResetPause", kResetStarting, "ResetPortClosed", kResetRestart};
    QTest::newRow("factory reset, port left open") << "RK4742" << int(ACCESS_FACTORY_RESET) << QVariantMap()
                                                   << QStringList{"ResetPause", kResetStarting, "ResetPortOpen",
                                                                  kResetRestart};
    QTest::newRow("NFC factory reset")
        << "nfc" << int(ACCESS_FACTORY_RESET) << QVariantMap{{"password", "123456"}}
        << QStringList{"NfcResetPause", "Waiting for the sensor to restart after the factory reset..."};
    QTest::newRow("power on") << "RK44-P4" << int(ACCESS_POWER) << QVariantMap{{"powerOn", 1}}
                              << QStringList{"PowerOnPause", "Waiting for the device to switch on..."};
    QTest::newRow("power off") << "RK44-P4" << int(ACCESS_POWER) << QVariantMap{{"powerOn", 0}}
                               << QStringList{"PowerOffPause", "Waiting for the device to switch off...",
                                              "PowerOffPortClosed", "Waiting for the device to switch off..."};
    QTest::newRow("NFC power off") << "nfc" << int(ACCESS_POWER)
                                   << QVariantMap{{"password", "123456"}, {"powerOn", false}}
                                   << QStringList{"NfcPowerPause", "Waiting for the sensor to switch off..."};
    QTest::newRow("reboot") << "RK4442" << int(ACCESS_REBOOT) << QVariantMap()
                            << QStringList{"RebootKeepAlivePause", kRestart};
    QTest::newRow("node restart for a new port type")
        << "RK44-P4" << int(ACCESS_WRITE_P4_PAGE) << nodeSerialPage(QStringLiteral("RS232"))
        << QStringList{"RebootPause", kRestart};
    QTest::newRow("reload after the channels") << "RK4442" << int(ACCESS_WRITE_CHANNELS)
                                               << QVariantMap{{"channelData", QVariantList()}}
                                               << QStringList{"ReloadPause",
                                                              "Waiting for the device to take the new settings..."};
    QTest::newRow("new application mode")
        << "RK5777" << int(ACCESS_WRITE_GENERAL) << generalWithMode(CLOUD_MODE_MQTT)
        << QStringList{"ModeChangePause", "Waiting for the device to restart in the new application mode..."};
    // The pause before the end marker is under a second: it says nothing.
    QTest::newRow("upgrade") << "RK5277" << int(ACCESS_UPGRADE) << QVariantMap()
                             << QStringList{"UpgradeReopenPause",
                                            "Waiting for the device to get ready for the new firmware...",
                                            "UpgradeEndPause", "UpgradeDonePause",
                                            "Waiting for the device to check the new firmware..."};
}

void TestWorkerPauses::pausesSayTheirWords()
{
    QFETCH(QString, device);
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    QFETCH(QStringList, expected);

    if (device == QLatin1String("nfc")) {
        QVERIFY(rig->connectedReader());
    } else {
        CabledDevice *d = rig->connectedDevice(device);
        QVERIFY(d);
        // The device restarts within the pauses the test gives it.
        d->setRestartTime(1);
    }
    if (kind == ACCESS_WRITE_P4_PAGE) {
        // The page as read, before its write.
        QSignalSpy page(rig, &WorkerRig::getP4GengeralStatus);
        rig->request(ACCESS_READ_P4_PAGE, {{"readIndex", 1}});
        QCOMPARE(page.size(), 1);
    }
    if (kind == ACCESS_UPGRADE) {
        const QString path = upgradeImage();
        QVERIFY(!path.isEmpty());
        map.insert(QStringLiteral("imageName"), path);
    }
    rig->onWorker([this] { rig->worker->takeWaitTrace(); });
    // Said on the worker's thread: the pauses taken so far, then the words.
    connect(rig->worker, &dvpThread::waitingFor, rig->worker, [this](const QString &words) {
        logTrace(rig->worker->takeWaitTrace());
        QMutexLocker lock(&logMutex);
        log.append(words);
    }, Qt::DirectConnection);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    emit rig->accessDevice(kind, {map});
    rig->settle();
    QCOMPARE(done.size(), 1);
    QVector<Timing::Wait> rest;
    rig->onWorker([this, &rest] { rest = rig->worker->takeWaitTrace(); });
    logTrace(rest);

    QMutexLocker lock(&logMutex);
    QCOMPARE(log, expected);
    // Whatever the row lists: no pause over a second went without words.
    for (int i = 0; i < log.size(); ++i) {
        for (const Timing::Entry &e : Timing::table()) {
            if (log.at(i) == QLatin1String(e.name) && WorkerPauses::saysWords(e.wait)) {
                QVERIFY2(i + 1 < log.size() && log.at(i + 1).startsWith(QLatin1String("Waiting for ")),
                         qPrintable(log.at(i)));
            }
        }
    }
}

void TestWorkerPauses::pulledReaderEndsThePause_data()
{
    QTest::addColumn<bool>("reset");  // the factory reset, or the power switch
    QTest::addColumn<int>("wait");
    QTest::newRow("NFC factory reset") << true << int(Timing::NfcResetPause);
    QTest::newRow("NFC power off") << false << int(Timing::NfcPowerPause);
}

// The sensor answered and the reader is pulled in the pause after: nothing
// is waited for any more, and the request ends. The pause outlasts the
// test's run; only its end at the lost reader lets the request end.
void TestWorkerPauses::pulledReaderEndsThePause()
{
    QFETCH(bool, reset);
    QFETCH(int, wait);
    NfcSimPort *reader = rig->connectedReader();
    QVERIFY(reader);
    rig->timing.set(Timing::Wait(wait), 600000);
    QStringList said;
    const QMetaObject::Connection pull =
        connect(rig->worker, &dvpThread::waitingFor, this, [reader, &said](const QString &words) {
            said.append(words);
            reader->vanish();
        });
    QSignalSpy done(rig, &WorkerRig::requestDone);
    QVariantMap map{{"password", "123456"}, {"powerOn", false}};
    emit rig->accessDevice(reset ? ACCESS_FACTORY_RESET : ACCESS_POWER, {map});
    const bool ended = QTest::qWaitFor([&done] { return done.size() == 1; }, TestTime::ms(30000));
    disconnect(pull);
    QVERIFY(ended);
    QCOMPARE(said.size(), 1);
    QVERIFY(!reader->isPresent());
}

QTEST_GUILESS_MAIN(TestWorkerPauses)
#include "tst_workerpauses.moc"
