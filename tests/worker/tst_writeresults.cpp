// Every request kind that writes, through the real worker against the
// simulator, with the device refusing or leaving unanswered the write's
// first SET: the request reports the setting by name, sends nothing after it
// and ends as failed; and a read whose result the page does not report on
// its own ends as failed when it fails, without a box.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include <QtTest>

namespace {

QVariantMap loraAdvanced()
{
    return {{"txPower", "10"},         {"joinDelay1", "5000"},  {"receiveDelay1", "1000"},
            {"receiveDelay2", "2000"}, {"joinTrials", "3"},     {"retx", "1"},
            {"rx2Datarate", 0},        {"rx2Fre", "8695250"},   {"actTimeout", "60"},
            {"dutyCycle", "0"},        {"dutyCycleSwitch", 0},  {"uplinkFrameCounter", "0"},
            {"downlinkFrameCounter", "0"}};
}

QVariantMap regionChange()
{
    QVariantMap channel{{"fixedFre", false},   {"frequenceName", "IN865"}, {"frequenceIndex", 6},
                        {"channemMask", "0007"}, {"fre0", "865062500"}, {"fre1", "865402500"},
                        {"fre2", "865985000"}};
    for (int n = 3; n < 8; ++n)
        channel.insert(QStringLiteral("fre%1").arg(n), "0");
    return {{"channelModify", true}, {"loraChannel", channel}};
}

} // namespace

class TestWriteResults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedSetEndsTheRequest_data();
    void failedSetEndsTheRequest();
    void regionChangeResetUnanswered_data();
    void regionChangeResetUnanswered();
    void refusedReadIsNamedAndEndsAsFailed_data();
    void refusedReadIsNamedAndEndsAsFailed();

private:
    WorkerRig *rig = nullptr;
};

void TestWriteResults::init()
{
    // An unanswered request waits out the rig's reply wait, a bound that a
    // busy machine's answers stay within.
    rig = new WorkerRig;
}

void TestWriteResults::cleanup()
{
    delete rig;
    rig = nullptr;
}

void TestWriteResults::failedSetEndsTheRequest_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("report");  // "count,type,desc" of the one commandError
    QTest::addColumn<int>("setsBefore");  // SETs the device took before the failed one

    const QString field = QString::number(CMDERR_SET_FIELD);
    QTest::newRow("general, refused") << "RK5277" << int(ACCESS_WRITE_GENERAL)
                                      << QVariantMap{{"dataCollectInterval", 61}, {"reportingInterval", 600}}
                                      << "refuse-set*1" << "-1," + field + ",Data Polling Interval" << 0;
    QTest::newRow("general, unanswered") << "RK5277" << int(ACCESS_WRITE_GENERAL)
                                         << QVariantMap{{"dataCollectInterval", 61}, {"reportingInterval", 600}}
                                         << "silent@set" << "-3," + field + ",Data Polling Interval" << 0;
    QTest::newRow("P4 basic") << "RK44-P4" << int(ACCESS_WRITE_P4_PAGE)
                              << QVariantMap{{"setType", "basic"}, {"reportingInterval", 1200}, {"outEn1", 1}, {"outEn2", 0}}
                              << "refuse-set*1" << "-1," + field + ",Digital Output" << 0;
    QTest::newRow("P4 basic, the description refused") << "RK44-P4" << int(ACCESS_WRITE_P4_PAGE)
                                                       << QVariantMap{{"setType", "basic"}, {"outEn1", 0}, {"outEn2", 0}, {"description", "x"}}
                                                       << "refuse-set@0x36" << "-1," + field + ",Description" << 1;
    QTest::newRow("P4 GPIO") << "RK44-P4" << int(ACCESS_WRITE_P4_PAGE) << QVariantMap{{"setType", "gpio"}}
                             << "refuse-set*1" << "-1," + field + ",GPIO 1" << 0;
    QTest::newRow("P4 AI, the second input refused") << "RK44-P4" << int(ACCESS_WRITE_P4_PAGE)
                                                     << QVariantMap{{"setType", "ai"}} << "refuse-set+2*1"
                                                     << "-1," + field + ",Analog Input 2" << 2;
    QTest::newRow("P4 counter cleared") << "RK44-P4" << int(ACCESS_READ_P4_ITEM) << QVariantMap{{"readType", 7}}
                                        << "refuse-set*1" << "-1," + field + ",Counter" << 0;
    QTest::newRow("LoRaWAN Advanced") << "RK4442" << int(ACCESS_WRITE_LORAWAN)
                                      << QVariantMap{{"advancedModify", true}, {"loraAdvanced", loraAdvanced()}}
                                      << "refuse-set*1" << "-1," + field + ",TXPower" << 0;
    QTest::newRow("LoRaWAN Advanced, the sixth register unanswered")
        << "RK4442" << int(ACCESS_WRITE_LORAWAN)
        << QVariantMap{{"advancedModify", true}, {"loraAdvanced", loraAdvanced()}} << "silent@set+5"
        << "-3," + field + ",ReTx" << 5;
    QTest::newRow("LoRaWAN Advanced, the sixth register answered with a login reply")
        << "RK4442" << int(ACCESS_WRITE_LORAWAN)
        << QVariantMap{{"advancedModify", true}, {"loraAdvanced", loraAdvanced()}} << "reply-kind=0x81@set+5*1"
        << QString::number(SET_OTHER_KIND) + "," + field + ",ReTx" << 5;
    QTest::newRow("RK44-D4 settings, the calibration answered with a GET reply")
        << "RK44-D4" << int(ACCESS_WRITE_SENSOR_SETTINGS)
        << QVariantMap{{"productpn", "RK44-D4"}, {"reportingInterval", 1200}} << "reply-kind=0x84@set+2*1"
        << QString::number(SET_OTHER_KIND) + "," + field + ",Calibration" << 2;
    QTest::newRow("LoRaWAN region refused") << "RK4442" << int(ACCESS_WRITE_LORAWAN) << regionChange()
                                            << "refuse-set@0x75" << "-1," + field + ",Support Frequency" << 1;
    QTest::newRow("Modbus polling") << "RK5587" << int(ACCESS_WRITE_CHANNELS)
                                    << QVariantMap{{"executionInterval", 2000}, {"maxRespTime", 500},
                                                   {"maxRetryTime", 3}}
                                    << "refuse-set*1" << "-1," + field + ",Modbus Settings" << 0;
    QTest::newRow("RK44-D4 settings") << "RK44-D4" << int(ACCESS_WRITE_SENSOR_SETTINGS)
                                      << QVariantMap{{"productpn", "RK44-D4"}, {"reportingInterval", 1200}}
                                      << "refuse-set*1" << "-1," + field + ",Reporting Interval" << 0;
    QTest::newRow("clock") << "RK4742" << int(ACCESS_SYNC_TIME) << QVariantMap{{"productName", "RK4742"}}
                           << "refuse-set@0x0b" << "-1," + field + ",Device Time" << 0;
}

void TestWriteResults::failedSetEndsTheRequest()
{
    QFETCH(QString, model);
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(int, setsBefore);

    CabledDevice *device = rig->connectedDevice(model);
    QVERIFY(device);
    QVERIFY(device->addFault(fault));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    QSignalSpy taken(rig, &WorkerRig::writeTaken);
    rig->request(kind, map);
    QCOMPARE(errorTexts(errors), QStringList{report});
    // Each SET before the failed one was taken, and told as taken.
    QCOMPARE(taken.size(), setsBefore);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), kind);
    QCOMPARE(done.at(0).at(1).toBool(), false);
    // The failed SET was the last one sent; no reset, no reboot after it.
    QCOMPARE(device->requestCount(SimFrame::Set), setsBefore + 1);
    QCOMPARE(device->requestCount(SimFrame::FactoryReset), 0);
    QCOMPARE(device->requestCount(SimFrame::Reboot), 0);
}

void TestWriteResults::regionChangeResetUnanswered_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("reports");   // commandError calls, "count,type,desc"
    QTest::addColumn<QList<int>>("progress");   // upgradeProgress calls

    // The reset went out whole on a port that stayed: the device may have
    // reset, as a reset of its own says.
    QTest::newRow("no answer") << "silent@reset" << QStringList{"1," + QString::number(CMDERR_UNANSWERED) + ","}
                               << QList<int>();
    // The port went instead of an answer: the line's loss, and a failed reset.
    QTest::newRow("the port pulled") << "vanish@reset*1" << QStringList{"-1," + QString::number(CMDERR_LINK_LOST) + ","}
                                     << QList<int>{RESET_FAILED};
}

// The factory reset that ends a region change, left unanswered, is said as a
// reset left so, after the region the device took.
void TestWriteResults::regionChangeResetUnanswered()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, reports);
    QFETCH(QList<int>, progress);

    CabledDevice *device = rig->connectedDevice("RK4442");
    QVERIFY(device);
    QVERIFY(device->addFault(fault));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy resets(rig, &WorkerRig::upgradeProgress);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    rig->request(ACCESS_WRITE_LORAWAN, regionChange());
    QCOMPARE(device->requestCount(SimFrame::FactoryReset), 1);
    QCOMPARE(errorTexts(errors), reports);
    QCOMPARE(ints(resets), progress);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false);
}

void TestWriteResults::refusedReadIsNamedAndEndsAsFailed_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("name");

    QTest::newRow("gateway RS485") << "RK5587" << int(ACCESS_READ_SERIAL) << QVariantMap{{"readIndex", 1}}
                                   << "refuse-get@0x03*1" << "Serial Port Settings";
    QTest::newRow("gateway basic, APN") << "RK5587" << int(ACCESS_READ_SERIAL) << QVariantMap{{"readIndex", 0}}
                                        << "refuse-get@0x33*1" << "APN";
    QTest::newRow("general, PIN code") << "RK4742" << int(ACCESS_READ_GENERAL) << QVariantMap() << "refuse-get@0x14*1"
                                       << "PIN Code";
    QTest::newRow("P4 serial, polling") << "RK44-P4" << int(ACCESS_READ_P4_PAGE) << QVariantMap{{"readIndex", 1}}
                                        << "refuse-get@0x30*1" << "Modbus Settings";
    QTest::newRow("Modbus polling") << "RK5587" << int(ACCESS_READ_CHANNELS) << QVariantMap() << "refuse-get@0x30*1"
                                    << "Modbus Settings";
    QTest::newRow("sensor threshold") << "RK44-D4" << int(ACCESS_READ_SENSOR_SETTINGS) << QVariantMap()
                                      << "refuse-get@0x52*1" << "Threshold Settings";
}

// The record still comes (the page shows what it shows), but the request
// ends as failed, so the page takes nothing of it for the device's values;
// the refused value is named in the one report.
void TestWriteResults::refusedReadIsNamedAndEndsAsFailed()
{
    QFETCH(QString, model);
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    QFETCH(QString, fault);
    QFETCH(QString, name);

    CabledDevice *device = rig->connectedDevice(model);
    QVERIFY(device);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    rig->request(kind, map);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), true);
    QVERIFY(device->addFault(fault));
    rig->request(kind, map);
    QCOMPARE(errorTexts(errors),
             QStringList{QStringLiteral("2,18,The device refused the read of %1: it may not have it.").arg(name)});
    QCOMPARE(done.size(), 2);
    QCOMPARE(done.at(1).at(0).toInt(), kind);
    QCOMPARE(done.at(1).at(1).toBool(), false);
}

QTEST_MAIN(TestWriteResults)
#include "tst_writeresults.moc"
