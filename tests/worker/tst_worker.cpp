// The worker against the cabled device simulator over real pseudo-terminals:
// connection phases, the status read per model, the dispatcher's frame and
// the queueing of requests that arrive during a wait.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <ctime>

namespace {

} // namespace

// Drives the worker through a WorkerRig: a test adds a simulated cabled device, connects to it,
// emits a request and lets the rig settle, then compares the signals the worker gave with the
// frames the device logged. Functions ending in _data supply the rows, and QtTest runs init and
// cleanup around every row, so no device, fault or worker state passes from one row to the next.
// Faults and shortened waits are set after the connect when just the request under test should
// meet them. The spies have to exist before the request is emitted, or its reports would be
// missed.
class TestWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectPhases_data();
    void connectPhases();
    void statusRecord_data();
    void statusRecord();
    void failedRequiredReadGivesOneReport_data();
    void failedRequiredReadGivesOneReport();
    void monitorStartsForNamedModels_data();
    void monitorStartsForNamedModels();
    void flagsDoNotLeakIntoNextDevice();
    void outOfRangeKindSendsOnlyLogin_data();
    void outOfRangeKindSendsOnlyLogin();
    void entryLoginFailureReportsDisconnect_data();
    void entryLoginFailureReportsDisconnect();
    void requestDoneSaysEachOutcome_data();
    void requestDoneSaysEachOutcome();
    void reconnectLogsInTwice();
    void rebootWaitsThenKeepAlive();
    void rebootWithoutKeepAliveReportsConnect();
    void requestDuringWaitRunsAfterIt();
    void failureTakesItsOperationBack_data();
    void failureTakesItsOperationBack();
    void guiThreadRunsWhileDeviceIsSilent();
    void analogInputsWithUnits();
    void deviceClockText_data();
    void deviceClockText();

private:
    // Gives connectPhases a path that is sure not to exist: the directory is fresh and nothing is
    // ever created in it.
    QTemporaryDir portsDir;
    // Borrowed from the rig, which cleanup deletes; it is cleared together with rig and is not
    // deleted on its own.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // Adds a device to the current rig's simulator but does not connect to it, so a test can still
    // plant a parameter or a fault that the very first login or read will meet. The password is
    // the one connectPhases sends in its rows that should log in.
    CabledDevice *device(const QString &model)
    {
        CabledDevice *d = sim->addCabledDevice(model);
        d->setPassword("123456");
        return d;
    }
};

// Runs once, before the first rig and its worker thread exist, so the zone is in place before any
// of them converts a time. Kolkata is five and a half hours ahead of UTC all year, with no summer
// time to blur the difference.
void TestWorker::initTestCase()
{
    // Away from UTC, so that a device clock taken in the wrong zone shows.
    qputenv("TZ", "Asia/Kolkata");
    // Makes the C library take up the changed TZ variable; setting the variable alone need not
    // affect conversions in a process that has already read its zone.
    tzset();
}

void TestWorker::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

// The pointers are cleared after the delete so that nothing can reach the old rig or its simulator
// between two tests.
void TestWorker::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

// The expected text lists the retConnect reports in order, each as "phase,result" and separated by
// spaces. A port that will not open gives the single pair 0,6, as the login phase is never
// reached; in the other rows the port opens (0,0) and the second pair tells how the login ended.
void TestWorker::connectPhases_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("phases");
    QTest::newRow("portWillNotOpen") << "portWillNotOpen" << "0,6";
    QTest::newRow("cabledLogin") << "cabledLogin" << "0,0 1,0";
    QTest::newRow("wrongPassword") << "wrongPassword" << "0,0 1,1";
    QTest::newRow("silentDevice") << "silentDevice" << "0,0 1,6";
}

void TestWorker::connectPhases()
{
    QFETCH(QString, fixture);
    QFETCH(QString, phases);
    // The device is made for every fixture, including the one that swaps in a path that does not
    // exist, so the rows differ in nothing but the path, the password or the fault.
    CabledDevice *d = device("RK4442");
    QString path = d->path();
    QString password = QStringLiteral("123456");
    if (fixture == QLatin1String("portWillNotOpen"))
        path = portsDir.filePath("no-such-port");
    else if (fixture == QLatin1String("wrongPassword"))
        password = QStringLiteral("654321");
    else if (fixture == QLatin1String("silentDevice"))
        QVERIFY(d->addFault("silent@login"));

    // Unlike most tests here, this one does not go through connectTo: it emits the connect request
    // itself so that a failing connect can be watched phase by phase.
    QSignalSpy spy(rig, &WorkerRig::retConnect);
    emit rig->deviceType(WorkerRig::cabled(path, password));
    rig->settle();
    QStringList got;
    // The global qualifier is needed: the fetched column is a local variable of the same name and
    // hides the helper function.
    for (const auto &p : ::phases(spy))
        got.append(QStringLiteral("%1,%2").arg(p.first).arg(p.second));
    QCOMPARE(got.join(' '), phases);
}

// A row names just the fields it wants checked; a field left out is not compared. An expected
// empty text is a real check, namely that the model leaves that field blank. An empty planted
// block means the simulator's own status block is used.
void TestWorker::statusRecord_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("plantedStatusBlock");
    QTest::addColumn<QVariantMap>("expected");
    // Builds the expected map from a braced list of pairs, so the values in one row can mix texts
    // and integers.
    auto m = [](std::initializer_list<std::pair<QString, QVariant>> l) {
        QVariantMap map;
        for (const auto &p : l)
            map.insert(p.first, p.second);
        return map;
    };
    // The uplink counter is expected cut to its low byte: 3812 is 14 * 256 + 228, so the text is
    // "228". The RK44-P4 row, by contrast, expects a counter of 5021, which does not fit in one
    // byte.
    QTest::newRow("RK4442") << "RK4442" << QByteArray()
                            << m({{"productName", "RK4442"},
                                  {"serialNumber", "RK44420A21060017"},
                                  {"pn", "EU868-6000-0000"},
                                  {"modelName", "RK4442-EU868-6000-0000"},
                                  {"swver", "01.26"},
                                  {"hwver", "1.1"},
                                  {"int28", 21},
                                  {"rssi", "-87"},
                                  {"snr", "75"},
                                  {"uplinkCounter", QString::number(3812 & 0xff)},
                                  {"downlinkCounter", "211"},
                                  // Two inputs and two outputs from the status block.
                                  {"inputStatus", "High/Low"},
                                  {"outputStatus", "Low/High"},
                                  {"powerStatus", "1"},
                                  // The controller block carries no channel mask.
                                  {"channelMask", ""}});
    QTest::newRow("RK4487") << "RK4487" << QByteArray()
                            << m({{"productName", "RK4487"},
                                  {"hwver", "2.0"},
                                  {"rssi", "-101"},
                                  {"snr", "-45"},
                                  // One input and one output.
                                  {"inputStatus", "High"},
                                  {"outputStatus", "Low"}});
    QTest::newRow("RK5277") << "RK5277" << QByteArray()
                            << m({{"productName", "RK5277"},
                                  {"hwver", "1.02"},
                                  {"swver", "01.18"},
                                  {"applicationMode", 6},
                                  {"signalLevel", "23asu(-67dbm)"},
                                  // Read one by one: input 1 high, output 1 low.
                                  {"inputStatus", "High "},
                                  {"outputStatus", "Low "},
                                  {"analog1Status", "8.00mA"},
                                  {"analog2Status", "16.50mA"},
                                  // Scale values per input, low and high.
                                  {"osl", "0.00"},
                                  {"osh", "20.00"},
                                  {"osl2", "-40.00"},
                                  {"osh2", "100.00"},
                                  {"rssi", ""}});
    // Temperatures carry both scales in one text, the second worked out from the first: 21.5 * 9 /
    // 5 + 32 = 70.7, and 23.2 gives 73.76, so the number of decimals follows the value.
    QTest::newRow("RK44-P4") << "RK44-P4" << QByteArray()
                             << m({{"productName", "RK44P4"},
                                   {"battery", "87%"},
                                   {"rssi", "-76"},
                                   {"uplinkCounter", "5021"},
                                   {"temperature", "21.5°C (70.7 °F)"},
                                   {"humidity", "48%"},
                                   // The second sensor of the node form.
                                   {"str48", "23.2°C (73.76 °F)"},
                                   {"str49", "45%"},
                                   {"inputStatus", ""},
                                   // EU868: one mask word; the pulse counter of GPIO 2.
                                   {"channelMask", "00ff"},
                                   {"counterValue", "1234"},
                                   {"powerStatus", "1"}});
    // A temperature below zero checks that the sign survives the conversion: -10.5 * 9 / 5 + 32 =
    // 13.1. The mask 007f has its seven lowest bits set, so the eighth channel is dropped.
    QTest::newRow("RK44-D4") << "RK44-D4" << QByteArray()
                             << m({{"productName", "RK44D4"},
                                   {"battery", "64%"},
                                   {"temperature", "-10.5°C (13.1 °F)"},
                                   {"humidity", "65%"},
                                   {"snr", "31"},
                                   // KR920: the eighth list channel lies above the band.
                                   {"channelMask", "007f"},
                                   // Only the RK44-P4 reads a pulse counter.
                                   {"counterValue", ""}});
    QTest::newRow("SV500") << "SV500" << QByteArray()
                           << m({{"productName", "SV500"},
                                 {"serialNumber", "SV500G0023010027"},
                                 {"battery", "91%"},
                                 {"powerStatus", "1"},
                                 {"rssi", "-68"},
                                 {"uplinkCounter", "14012"},
                                 // Long form: 32-bit values.
                                 {"temperature", "23.1"},
                                 {"humidity", "59"},
                                 {"activity", "27"},
                                 {"co2", ""},
                                 {"channelMask", "00ff"}});
    QTest::newRow("HB407") << "HB407" << QByteArray()
                           << m({{"productName", "HB407"},
                                 {"battery", "78%"},
                                 // Short form: 16-bit words.
                                 {"temperature", "21.2"},
                                 {"humidity", "48.5"},
                                 {"co2", "856"},
                                 {"barometric", "1013.2"},
                                 {"tvoc", "120"},
                                 // IN865: one mask word.
                                 {"channelMask", "0007"}});
    // A node block with two mask words (positions 18 and 20): the last word
    // comes first in the text.
    {
        // Each mask word has its low byte first. Bytes 18 and 19 are ff 00, which is the word
        // 00ff; bytes 20 and 21 are 00 ff, which is ff00. With the last word in front the text is
        // ff0000ff; swapped bytes would give 00ffff00 and swapped words 00ffff00's mirror, so this
        // pattern shows either mistake.
        QByteArray block(32, '\0');
        block[0] = char(100);
        block[1] = 1;
        // The signal strength is a signed byte: -70 is stored as 0xba and has to come back as
        // "-70", not as 186.
        block[2] = char(-70);
        block[16] = 2;
        block[18] = char(0xff);
        block[21] = char(0xff);
        QTest::newRow("RK44-D4 two mask words") << "RK44-D4" << block
                                                << m({{"battery", "100%"},
                                                      {"rssi", "-70"},
                                                      {"channelMask", "ff0000ff"}});
    }
}

// Connects, runs one status read and compares the record the rig kept from it. The planted block
// goes into the device before the connect, so no read can see the simulator's own block first.
void TestWorker::statusRecord()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, plantedStatusBlock);
    QFETCH(QVariantMap, expected);
    CabledDevice *d = device(model);
    if (!plantedStatusBlock.isEmpty())
        d->setParam(0x21, plantedStatusBlock);
    QVERIFY(rig->connectTo(d));
    QVERIFY(rig->readStatus());
    const GET_DEVICE_INFO gdi = rig->lastStatus;
    QVERIFY(gdi.statusRead);
    // Lets a row name a text field by its key. The two integer fields, int28 and applicationMode,
    // are not in this map and are compared on their own in the loop below; a new text field needs
    // an entry here before a row can use it.
    const QMap<QString, QString> texts = {
        {"productName", gdi.productName}, {"serialNumber", gdi.serialNumber}, {"pn", gdi.pn},
        {"modelName", gdi.modelName},     {"swver", gdi.swver},               {"hwver", gdi.hwver},
        {"rssi", gdi.rssi},               {"snr", gdi.snr},                   {"uplinkCounter", gdi.uplinkCounter},
        {"downlinkCounter", gdi.downlinkCounter}, {"inputStatus", gdi.inputStatus},
        {"outputStatus", gdi.outputStatus}, {"powerStatus", gdi.powerStatus}, {"signalLevel", gdi.signalLevel},
        {"analog1Status", gdi.analog1Status}, {"analog2Status", gdi.analog2Status}, {"battery", gdi.battery},
        {"temperature", gdi.temperature}, {"humidity", gdi.humidity},         {"activity", gdi.activity},
        {"co2", gdi.co2},                 {"barometric", gdi.barometric},     {"tvoc", gdi.tvoc},
        {"channelMask", gdi.channelMask}, {"counterValue", gdi.counterValue},
        {"osl", gdi.osl},                 {"osh", gdi.osh},                   {"osl2", gdi.osl2},
        {"osh2", gdi.osh2},               {"str48", gdi.str48},               {"str49", gdi.str49},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (it.key() == QLatin1String("int28")) {
            QCOMPARE(gdi.int28, it.value().toInt());
        } else if (it.key() == QLatin1String("applicationMode")) {
            QCOMPARE(gdi.applicationMode, it.value().toInt());
        } else {
            // Without this check a mistyped key would pass whenever the expected text is empty,
            // because value() returns an empty string for a key the map does not hold.
            QVERIFY2(texts.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(texts.value(it.key()), it.value().toString());
        }
    }
    // The worker kept what later requests rely on.
    QString productName, firmware;
    // The worker's fields are read in a call run through onWorker instead of directly from the
    // test's thread. The lambda fills local variables by reference, so the comparison below relies
    // on the call having finished when onWorker returns.
    rig->onWorker([&] {
        productName = rig->worker->productName;
        firmware = rig->worker->firmwareVersion;
    });
    QCOMPARE(productName, gdi.productName);
    QCOMPARE(firmware, gdi.swver);
}

// The productName column is what the worker must still hold after the failure: empty when the
// product name itself was refused, and RK4442 when a later read failed, because the name had been
// read by then.
void TestWorker::failedRequiredReadGivesOneReport_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("type");
    // A refusal on a port that stays: the device is there, and said no.
    QTest::newRow("product name") << "refuse-get@0x71" << "" << READ_REFUSED << int(CMDERR_LINK_LOST);
    QTest::newRow("serial number") << "refuse-get@0x72" << "RK4442" << READ_REFUSED << int(CMDERR_LINK_LOST);
    QTest::newRow("status block") << "refuse-get@0x21" << "RK4442" << READ_REFUSED << int(CMDERR_LINK_LOST);
    // A device that does not answer is silent, not gone: the port is there.
    QTest::newRow("silent clock") << "silent@get:0x0b*1" << "RK4442" << READ_UNANSWERED << int(CMDERR_READ_FIELD);
}

// A status read that fails on a value it cannot do without gives exactly one commandError and no
// getDevStatus, so the receiver never gets a half-filled record.
void TestWorker::failedRequiredReadGivesOneReport()
{
    QFETCH(QString, fault);
    QFETCH(QString, productName);
    QFETCH(int, count);
    QFETCH(int, type);
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    QString error;
    // Added after the connect, so the fault meets the status read and not the connection. The
    // error text explains a rule the simulator does not accept.
    QVERIFY2(d->addFault(fault, &error), qPrintable(error));
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QCOMPARE(status.size(), 0);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), count);
    QCOMPARE(errors.at(0).at(1).toInt(), type);
    // These reports carry no description; the count and type alone tell what went wrong.
    QCOMPARE(errors.at(0).at(2).toString(), QString());
    QString kept;
    rig->onWorker([&] { kept = rig->worker->productName; });
    QCOMPARE(kept, productName);
}

// The hardware version alone does not decide: RK4442 and RK44-D4 both have 1.1, yet the monitor
// starts just for the second.
void TestWorker::monitorStartsForNamedModels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("started");
    QTest::newRow("RK4442 hw 1.1") << "RK4442" << false;
    QTest::newRow("RK5277 hw 1.02") << "RK5277" << false;
    QTest::newRow("RK4487 hw 2.0") << "RK4487" << true;
    QTest::newRow("RK5777 hw 2.1") << "RK5777" << true;
    QTest::newRow("RK44-P4") << "RK44-P4" << true;
    QTest::newRow("RK44-D4 hw 1.1") << "RK44-D4" << true;
    QTest::newRow("SV500 hw 1.0") << "SV500" << true;
    QTest::newRow("HB407 hw 1.0") << "HB407" << true;
}

void TestWorker::monitorStartsForNamedModels()
{
    QFETCH(QString, model);
    QFETCH(bool, started);
    CabledDevice *d = device(model);
    QVERIFY(rig->connectTo(d));
    // monitor_enable hands the watched port to the monitor.
    int handedOver = 0;
    rig->onWorker([&] {});
    // With this object as the context, Qt runs the lambda in the test's thread even when the
    // signal comes from another one, so the plain int counter is touched by one thread only.
    connect(rig->worker->qdvp, &qdvp::sendDataToMonitorSerial, this, [&handedOver] { ++handedOver; });
    QVERIFY(rig->readStatus());
    // The number of hand-overs is left open; the row asks just whether there was one at all.
    QCOMPARE(handedOver > 0, started);
}

// Connects to two devices in turn with the same worker. RK4442 sets a count of four digital
// channels, two inputs and two outputs, and the RK44-P4 after it must bring that back to zero; a
// count left over would make the worker ask the second device for channels it does not have.
void TestWorker::flagsDoNotLeakIntoNextDevice()
{
    CabledDevice *first = device("RK4442");
    CabledDevice *second = device("RK44-P4");
    QVERIFY(rig->connectTo(first));
    QVERIFY(rig->readStatus());
    int io = -1;
    rig->onWorker([&] { io = rig->worker->digitalIoCount; });
    QCOMPARE(io, 4);

    QVERIFY(rig->connectTo(second));
    // Cleared after the connect so that the request counts below cover the status read alone.
    second->clearLog();
    QVERIFY(rig->readStatus());
    const GET_DEVICE_INFO gdi = rig->lastStatus;
    rig->onWorker([&] { io = rig->worker->digitalIoCount; });
    QCOMPARE(io, 0);
    // No input or output reads for a model without digital channels.
    QCOMPARE(second->requestCount(4, 0x0f), 0);
    QCOMPARE(second->requestCount(4, 0x10), 0);
    QCOMPARE(gdi.inputStatus, QString());
}

void TestWorker::outOfRangeKindSendsOnlyLogin_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("29") << 29;
    QTest::newRow("-1") << -1;
    QTest::newRow("6 none") << int(ACCESS_NONE);
}

// A request logs in before its kind is looked at, so a kind with no work behind it still costs one
// login frame. It must then end without a report, neither an error nor a connection phase.
void TestWorker::outOfRangeKindSendsOnlyLogin()
{
    QFETCH(int, kind);
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    emit rig->accessDevice(kind, {});
    rig->settle();
    QCOMPARE(typeIds(d), QStringList{"1"});
    QCOMPARE(errors.size(), 0);
    QCOMPARE(phases.size(), 0);
}

void TestWorker::entryLoginFailureReportsDisconnect_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("count");

    // Refused, or no answer, the port still there: nothing of the request
    // went out.
    QTest::newRow("login refused") << "refuse-login" << DISCONNECTED_LOGIN_REFUSED;
    QTest::newRow("login unanswered") << "silent@login" << DISCONNECTED_LOGIN_UNANSWERED;
}

// A request whose own login fails stops there. The reboot is a good probe: its frame would show in
// the log as a 2 after the login's 1.
void TestWorker::entryLoginFailureReportsDisconnect()
{
    QFETCH(QString, fault);
    QFETCH(int, count);

    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    // Shortened after the connect, which keeps its normal time; the unanswered login then runs out
    // after 150 ms.
    Timing::set(Timing::LinkReplyWait, 150);
    QVERIFY(d->addFault(fault));
    d->clearLog();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    emit rig->accessDevice(ACCESS_REBOOT, {});
    rig->settle();
    QCOMPARE(typeIds(d), QStringList{"1"});
    // One signal, and it carries false: the waiting display is taken down even though the request
    // did nothing.
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), false);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), count);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_DISCONNECTED));
}

void TestWorker::requestDoneSaysEachOutcome_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("errors");
    // Every request reports its end once, with the outcome its own reports
    // gave, and the next request starts clean.
    QTest::newRow("done") << QString() << int(ACCESS_READ_COMMANDS) << true << 0;
    QTest::newRow("entryLoginRefused") << "refuse-login" << int(ACCESS_READ_COMMANDS) << false << 1;
    QTest::newRow("readRefused") << "refuse-get" << int(ACCESS_READ_COMMANDS) << false << 1;
    // The +1 lets the first matching login pass. A reconnect logs in twice, once on entry and once
    // for the reconnect itself, so it is the second login that is refused. That failure shows in
    // requestDone but gives no commandError.
    QTest::newRow("reconnectRefused") << "refuse-login+1" << int(ACCESS_RECONNECT) << false << 0;
    QTest::newRow("kindDoingNothing") << QString() << int(ACCESS_NONE) << true << 0;
}

// Runs the row's request, then one that does nothing but log in. The second must end well, which
// shows that a failed outcome is not carried over into the next request.
void TestWorker::requestDoneSaysEachOutcome()
{
    QFETCH(QString, fault);
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(int, errors);
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    if (!fault.isEmpty())
        QVERIFY(d->addFault(fault));
    QSignalSpy reported(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    // The failing request, then one that works once the fault is gone.
    emit rig->accessDevice(kind, {});
    rig->settle();
    // Has to come before the second request, whose login would otherwise meet a refuse-login rule
    // that is still in force.
    d->clearFaults();
    emit rig->accessDevice(ACCESS_NONE, {});
    rig->settle();
    QCOMPARE(reported.size(), errors);
    QCOMPARE(done.size(), 2);
    // The order matters as well as the outcome: the first end belongs to the failing kind, the
    // second to ACCESS_NONE.
    QCOMPARE(done.at(0).at(0).toInt(), kind);
    QCOMPARE(done.at(0).at(1).toBool(), ok);
    QCOMPARE(done.at(1).at(0).toInt(), int(ACCESS_NONE));
    QCOMPARE(done.at(1).at(1).toBool(), true);
}

// Two login frames reach the device, but the window hears of one phase: the login on entry is not
// reported as a connection phase.
void TestWorker::reconnectLogsInTwice()
{
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    d->clearLog();
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_RECONNECT, {});
    rig->settle();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(typeIds(d), (QStringList{"1", "1"}));
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_LOGIN, 0}}));
    QCOMPARE(errors.size(), 0);
}

// The device must hear login, reboot and keep-alive in that order, with the pause before the last
// one. The time is checked as a lower bound only, so a slow machine cannot fail it.
void TestWorker::rebootWaitsThenKeepAlive()
{
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    d->clearLog();
    Timing::set(Timing::RebootKeepAlivePause, 200);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QElapsedTimer clock;
    clock.start();
    emit rig->accessDevice(ACCESS_REBOOT, {});
    rig->settle();
    QVERIFY(clock.elapsed() >= 200);
    QCOMPARE(typeIds(d), (QStringList{"1", "2", "6"}));
    QCOMPARE(errors.size(), 0);
}

// A reboot whose keep-alive stays unanswered is reported as CMDERR_CONNECT, not as the
// CMDERR_DISCONNECTED of a login that fails on entry: here the login worked and the reboot was
// sent.
void TestWorker::rebootWithoutKeepAliveReportsConnect()
{
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    QVERIFY(d->addFault("silent@keepalive"));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_REBOOT, {});
    rig->settle();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), 0);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_CONNECT));
}

// A local event loop also delivers queued requests, so a status read posted during the reboot's
// wait could start in the middle of it. The frame order at the device shows that the worker holds
// it back until the reboot is over.
void TestWorker::requestDuringWaitRunsAfterIt()
{
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    d->clearLog();
    // Long enough for the status request to arrive while the reboot still waits; with a very short
    // pause the test could pass without two requests ever overlapping.
    Timing::set(Timing::RebootKeepAlivePause, 300);
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->accessDevice(ACCESS_REBOOT, {});
    // Sent once the reboot reached the device, while the reboot waits in its
    // local event loop (a clock's 50 ms could come after the wait on a busy
    // machine).
    QVERIFY(waitForRequest(d, DVP_FRAME_REBOOT));
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    // The status record is the last thing to arrive, so waiting for it covers the rest of the
    // reboot and the whole read queued behind it.
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, TestTime::ms(10000));
    const QStringList got = typeIds(d);
    // login, reboot, keep-alive: the reboot ran to its end before the status
    // read's login and first read.
    QVERIFY(got.size() > 5);
    QCOMPARE(got.mid(0, 5), (QStringList{"1", "2", "6", "1", "4:71"}));
}

// The login faults are limited to one hit with *1, because the last request must log in
// successfully. The GET faults can stay in force where they have no limit: that last request asks
// for no value.
void TestWorker::failureTakesItsOperationBack_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("report");   // the type of the failure's one report
    QTest::newRow("a GET unanswered") << "silent@get" << int(CMDERR_READ_FIELD);
    // Read on inside its request, which has failed all the same.
    QTest::newRow("a GET refused") << "refuse-get" << int(CMDERR_ANSWER_MISFIT);
    QTest::newRow("a value answered empty") << "reply-length=0*1" << int(CMDERR_ANSWER_MISFIT);
    QTest::newRow("its login unanswered") << "silent@login*1" << int(CMDERR_DISCONNECTED);
    QTest::newRow("its login refused") << "refuse-login*1" << int(CMDERR_DISCONNECTED);
}

// A request of a user's operation fails with more of the operation queued
// behind it: none of them reaches the device, whichever thread runs first.
// A request of no operation, posted after them, is the next the device
// hears.
void TestWorker::failureTakesItsOperationBack()
{
    QFETCH(QString, fault);
    QFETCH(int, report);
    CabledDevice *d = rig->connectedDevice(QStringLiteral("RK5277"));
    QVERIFY(d);
    // A bound that a busy machine's answers stay within: the silent
    // device's wait runs it out, the last request's login is answered in it.
    Timing::set(Timing::LinkReplyWait, TestTime::ms(1000));
    QString error;
    QVERIFY2(d->addFault(fault, &error), qPrintable(error));
    QSignalSpy done(rig, &WorkerRig::requestDone);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // Posted at once, as the window posts an operation's requests.
    dvpThread *worker = rig->worker;
    // Any number does, as long as the three requests share it. It is const with a constant value,
    // which is why the lambda can use it without capturing it.
    const int operation = 7;
    const QList<int> kinds{ACCESS_READ_GENERAL, ACCESS_READ_APPLICATION, ACCESS_READ_SERIAL};
    for (int kind : kinds) {
        // Queued calls to one thread run in the order they were posted, so the worker finds the
        // other requests already waiting, or about to, when the first one fails.
        QMetaObject::invokeMethod(
            worker, [worker, kind] { worker->getOperationRequest(kind, QVariantList(), operation); },
            Qt::QueuedConnection);
    }
    emit rig->accessDevice(ACCESS_NONE, {});
    rig->settle();
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 4, TestTime::ms(10000));
    QList<QPair<int, bool>> ends;
    for (const QList<QVariant> &call : done)
        ends.append({call.at(0).toInt(), call.at(1).toBool()});
    // The two requests taken back still report their end, as not done, so whoever counts the ends
    // gets four for four requests.
    QCOMPARE(ends, (QList<QPair<int, bool>>{{ACCESS_READ_GENERAL, false},
                                             {ACCESS_READ_APPLICATION, false},
                                             {ACCESS_READ_SERIAL, false},
                                             {ACCESS_NONE, true}}));
    // The failed request gives the one report; those taken back add none of their own.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), report);
    // Every cabled request logs in first: the failed one's login, then the
    // last request's, with nothing after it.
    const QStringList heads = requestHeads(d);
    QCOMPARE(heads.count(QStringLiteral("in 01")), 2);
    QCOMPARE(heads.first(), QStringLiteral("in 01"));
    QCOMPARE(heads.last(), QStringLiteral("in 01"));
}

// The timer ticks are handled by this thread's event loop. If the emit or the wait for the device
// blocked the thread, the count would stay near zero.
void TestWorker::guiThreadRunsWhileDeviceIsSilent()
{
    CabledDevice *d = device("RK4442");
    QVERIFY(rig->connectTo(d));
    // Just the first read of the status is silent. The login is still answered, so the failure is
    // an unanswered read and not a disconnect.
    QVERIFY(d->addFault("silent@get:0x71"));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    int ticks = 0;
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
    tick.start(5);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    // The emit returned at once; the worker now waits for the silent device.
    QCOMPARE(errors.size(), 0);
    // Runs the event loop while it waits, which is what gives the timer its chance to fire. Ten
    // ticks of 5 ms stand for about 50 ms of waiting.
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, TestTime::ms(20000));
    QCOMPARE(errors.at(0).at(0).toInt(), READ_UNANSWERED);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_READ_FIELD));
    // The time-out took a while, and this thread kept serving its timer.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

// Supplies a main with a QCoreApplication, so no display is needed. The test functions defined
// after it are still part of the program, as the class declares them, and the moc output is
// included last because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestWorker)
void TestWorker::analogInputsWithUnits()
{
    // Units are kept per serial number; each input shows its scaled value
    // with its unit and the loop current behind it.
    CabledDevice *d = device("RK5277");
    {
        // The settings object is scoped so that its destructor writes the values to the file
        // before the worker reads them. The key is A for the first input or B for the second,
        // followed by the serial number; the AOTHER entry must not be picked up.
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("AiUnit/ARK52770C19090981"), QStringLiteral("°C"));
        settings.setValue(QStringLiteral("AiUnit/BRK52770C19090981"), QStringLiteral("kPa"));
        settings.setValue(QStringLiteral("AiUnit/AOTHER"), QStringLiteral("bar"));
    }
    QVERIFY(rig->connectTo(d));
    // The result is kept and checked only after the units are removed, because a failing QVERIFY
    // returns from the test at once and would leave them in the settings file.
    const bool ok = rig->readStatus();
    const GET_DEVICE_INFO gdi = rig->lastStatus;
    {
        QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
        // Removing the group name removes all the keys below it, the AOTHER entry included.
        settings.remove(QStringLiteral("AiUnit"));
    }
    QVERIFY(ok);
    // 8 mA on 0..20 gives 5; 16.5 mA on -40..100 gives 69.375.
    QCOMPARE(gdi.analog1Status, QStringLiteral("5.00°C(8.00mA)"));
    // The loop runs from 4 to 20 mA, so 16.5 mA is (16.5 - 4) / 16 = 0.78125 of the span. On -40
    // to 100 that is 0.78125 * 140 - 40 = 69.375, shown with two decimals as 69.38.
    QCOMPARE(gdi.analog2Status, QStringLiteral("69.38kPa(16.50mA)"));
}

void TestWorker::deviceClockText_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("keptInUtc");
    // The simulated clocks run in UTC. A series-5 controller keeps UTC and is
    // shown in the PC's time; the others are shown as they read.
    QTest::newRow("RK4442 as read") << "RK4442" << false;
    QTest::newRow("RK5277 from UTC") << "RK5277" << true;
}

// Compares the clock text with one worked out from the host's time. In the test's zone a
// conversion left out or done twice is off by hours, far beyond the 60 s allowed; showing the
// host's own clock would be 95 s off and fail too.
void TestWorker::deviceClockText()
{
    QFETCH(QString, model);
    QFETCH(bool, keptInUtc);
    CabledDevice *d = device(model);
    QVERIFY(rig->connectTo(d));
    QVERIFY(rig->readStatus());
    const GET_DEVICE_INFO gdi = rig->lastStatus;
    const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // The simulator's clock is 95 s behind the host's.
    const QDateTime deviceUtc = QDateTime::currentDateTimeUtc().addSecs(-95);
    // The expected time goes through the same text pattern as the shown one, so both are parsed as
    // plain wall-clock times and their difference does not depend on the zone each came from.
    const QDateTime expected = QDateTime::fromString(
        keptInUtc ? deviceUtc.toLocalTime().toString(pattern) : deviceUtc.toString(pattern), pattern);
    // The pattern is 19 characters long; what follows in localTime is the weekday, checked on its
    // own below.
    const QDateTime shown = QDateTime::fromString(gdi.localTime.left(19), pattern);
    QVERIFY2(shown.isValid(), qPrintable(gdi.localTime));
    QVERIFY2(qAbs(shown.secsTo(expected)) < 60, qPrintable(gdi.localTime + QLatin1String(" / ")
                                                           + expected.toString(pattern)));
    static const char *const weekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                           "Friday", "Saturday", "Sunday"};
    // Qt counts the days from 1 for Monday to 7 for Sunday, hence the minus one. The day is taken
    // from the shown date and not from the host's, so a run around midnight does not fail.
    QCOMPARE(gdi.localTime.mid(19), QStringLiteral(" ") + QLatin1String(weekdays[shown.date().dayOfWeek() - 1]));
}

#include "tst_worker.moc"
