// The sensor settings requests (kinds 27 and 28): against the cabled
// simulator (SV and HB sensors on a cable, the RK44-D4) and against the
// PN532 simulator, where the write edits the sensor's image and commits it
// through the tag. Scales, write orders per model, and round trips.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "worker/sensorsettings.h"
#include "worker/settingspath.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The one-byte key that selects one rule under 0x52: index(1) is the byte 01 that also shows up in
// the log as "get 52 01".
QByteArray index(int n)
{
    return QByteArray(1, char(n));
}

// Writes the low byte first, in two's complement: -15 becomes F1 FF at offset and offset + 1. The
// masks let one helper serve signed calibrations and unsigned times alike, so 65535 goes in as FF
// FF. The array must already reach offset + 1.
void putI16(QByteArray &b, int offset, int v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// Every value of the settings page, as raw device integers.
QVariantMap settingsMap(const QString &productpn)
{
    // The threshold times are the exception to raw units: thresholdContinue 3 and thresholdLock 15
    // are minutes and go out as 180 and 900 seconds. Most numbers differ from each other and from
    // what the simulators start with, so a value that lands in the wrong slot, or is never
    // written, shows up on reading back. Change one here and the hex strings in the write tests
    // must follow.
    return {{"productpn", productpn},
            {"reportingInterval", 1800},
            {"thresholdDataCollectInterval", 120},
            {"screenAutoSleep", 1},
            {"tempUint", 1},
            {"dataCollectionTemp", 1},
            {"calibrationTempEnable", true},
            {"calibrationTempValue", -15},
            {"calibrationTempValue2", -27},
            {"dataCollectionHumi", 1},
            {"calibrationHumiEnable", true},
            {"calibrationHumiValue", 9},
            {"dataCollectionActivity", 0},
            {"dataCollectionConductivity", 1},
            {"calibrationConductivityEnable", false},
            {"calibrationConductivityValue", 33},
            {"dataCollectionIllumi", 1},
            {"calibrationIllumiEnable", true},
            {"calibrationIllumiValue", -120},
            {"dataCollectionCo2", 1},
            {"calibrationCo2Enable", true},
            {"calibrationCo2Value", 40},
            {"dataCollectionBarometric", 0},
            {"calibrationBarometricEnable", true},
            {"calibrationBarometricValue", 235},
            {"dataCollectionTVOC", 1},
            {"calibrationTVOCEnable", false},
            {"calibrationTVOCValue", -3},
            {"calibrationPressureEnable", true},
            {"calibrationPressureValue", 250},
            {"calibrationSVEnable", true},
            {"calibrationSVValue", -44},
            {"calibrationSVValue2", -79},
            {"abnormalEnable", 1},
            {"abnormalRange", 500},
            {"abnormalValue", 4},
            {"thresholdMode", 2},
            {"thresholdEnable", 1},
            {"thresholdGreater", 350},
            {"thresholdLess", -100},
            {"thresholdGreater2", 900},
            {"thresholdLess2", -5},
            {"thresholdContinue", 3},
            {"thresholdLock", 15},
            {"autoReport", 1},
            {"allowCalibration", 1},
            {"tempCalibration", -12},
            {"humiCalibration", 30}};
}

// Takes the scale from the worker's own read table, first entry of that name, so a round trip
// checked through it proves where a value is stored, not that the scale is right; the literal
// texts in readCabled() and readScalesSlotZero() pin the scales. For example calibrationTemp with
// -15 gives "-1.5".
QString scaled(const char *member, int raw)
{
    for (const auto &c : SensorSettings::calibrationReads())
        if (qstrcmp(c.name, member) == 0)
            return c.scale.text(int16_t(raw));
    // A name missing from the table gives a text no reading has, so the comparison fails instead
    // of passing on an empty string.
    return QStringLiteral("?");
}

} // namespace

// Each test connects a simulated device through the rig, sends a request built from settingsMap(),
// and then checks three sides: the requests the device logged, the signals the worker emitted, and
// the bytes the device holds afterwards. A slot whose name ends in _data fills the table for the
// test of the same name, so the two must be renamed together.
class TestDispatchSensor : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around every data row, not just every function, so each row
    // starts with a fresh rig and simulator and no row sees the settings or password an earlier
    // one wrote.
    void init();
    void cleanup();

    void readCabled_data();
    void readCabled();
    void readScalesSlotZero_data();
    void readScalesSlotZero();
    void writeOrder_data();
    void writeOrder();
    void writeD4Fields();
    void writeSensorFields();
    void passwordChange_data();
    void passwordChange();
    void cabledRoundTrip_data();
    void cabledRoundTrip();
    void nfcWriteEditsImageThenCommits();
    void nfcRoundTrip_data();
    void nfcRoundTrip();
    void sensorWrongPassword();
    void nfcNoTagWritesNothing();

private:
    // sim and reader are borrowed: cleanup() deletes the rig alone and then clears all the
    // pointers. reader stays null until connectReader() has been called.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;
    NfcSimPort *reader = nullptr;

    // Sends the read request and waits for its single answer. The spy has to exist before the
    // request is emitted or the answer could be missed. No answer, or more than one, returns false
    // and leaves *r as it was, so callers wrap the call in QVERIFY before looking at any field.
    bool read(GET_DEVICE_SETTING_INFO *r)
    {
        QSignalSpy spy(rig, &WorkerRig::getDeviceSettingStatus);
        emit rig->accessDevice(ACCESS_READ_SENSOR_SETTINGS, {});
        rig->settle();
        if (spy.size() != 1)
            return false;
        *r = spy.at(0).at(0).value<GET_DEVICE_SETTING_INFO>();
        return true;
    }

    // A reader holding the model's tag, connected, its image read by a status request.
    bool connectReader(const QString &model)
    {
        reader = rig->connectedReader(model);
        return reader != nullptr;
    }
};

void TestDispatchSensor::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestDispatchSensor::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
    reader = nullptr;
}

void TestDispatchSensor::readCabled_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("requests");

    const QStringList sensor{"get 28", "get 62", "get 06", "get 63", "get 29", "get 52 01"};
    // SV and HB sensors are asked the same six things in the same order; the RK44-D4 adds 56 and
    // 61 at the end for its auto report and its own calibration fields.
    QTest::newRow("SV sensor") << "SV500" << sensor;
    QTest::newRow("HB sensor") << "HB407" << sensor;
    // Each value asked once.
    QTest::newRow("RK44-D4") << "RK44-D4" << (QStringList(sensor) << "get 56" << "get 61");
}

void TestDispatchSensor::readCabled()
{
    QFETCH(QString, model);
    QFETCH(QStringList, requests);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The block is seven slots of 16 bytes. Within a slot, byte 0 is the collection switch, byte 2
    // the calibration switch and bytes 4-5 the value; slot 0 also keeps the temperature unit in
    // byte 1 and a second value at byte 8. So humidity, slot 1, has its value at 16 + 4 = 20.
    QByteArray block(112, '\0');
    block[0] = 1;
    block[1] = 1;
    block[2] = 1;
    putI16(block, 4, -15);
    putI16(block, 8, -27);
    block[16] = 1;
    block[18] = 1;
    putI16(block, 20, 9);
    block[32] = 1;
    putI16(block, 36, 33);
    // Slot 3 is set to differ from slot 0 in both switch and value (off and 400 against on and
    // -15), so the illuminance checks below can tell which of the two slots a model was read from.
    block[48] = 0;
    block[50] = 1;
    putI16(block, 52, 400);
    block[64] = 1;
    putI16(block, 68, 40);
    putI16(block, 84, 235);
    block[96] = 1;
    putI16(block, 100, -3);
    d->setParam(0x06, block);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    // Joined into one string so that a failure prints both complete orders rather than the first
    // entry that differs.
    QCOMPARE(requestOrder(d, true).join(','), requests.join(','));
    // Reading settings must not raise the busy window; only the write tests expect waitingVisible.
    QCOMPARE(waiting.size(), 0);

    const bool hb = model.startsWith("HB");
    const bool d4 = model == "RK44-D4";
    QCOMPARE(r.reportingInterval, d4 ? QStringLiteral("900") : QStringLiteral("1200"));
    QCOMPARE(r.screenAutoSleep, QStringLiteral("1"));
    QCOMPARE(r.tempUint, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionTemp, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionHumi, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionActivity, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionConductivity, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionCo2, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionBarometric, QStringLiteral("0"));
    QCOMPARE(r.dataCollectionTVOC, QStringLiteral("1"));
    QCOMPARE(r.calibrationTemp.enable, QStringLiteral("1"));
    // The same kind of raw integer is scaled per quantity: -15 reads as -1.5 for temperature, 9 as
    // 4.5 for humidity (halves), 235 as 23.5 for pressure of the air, while conductivity, CO2 and
    // TVOC are shown unscaled.
    QCOMPARE(r.calibrationTemp.value, QStringLiteral("-1.5"));
    QCOMPARE(r.calibrationTemp.value2, QStringLiteral("-2.7"));
    QCOMPARE(r.calibrationHumi.value, QStringLiteral("4.5"));
    // A quantity without a second value reads as an empty text, not as "0", although the bytes at
    // that place in its slot are zero.
    QCOMPARE(r.calibrationHumi.value2, QString());
    QCOMPARE(r.calibrationConductivity.value, QStringLiteral("33"));
    QCOMPARE(r.calibrationCo2.value, QStringLiteral("40"));
    QCOMPARE(r.calibrationBarometric.value, QStringLiteral("23.5"));
    QCOMPARE(r.calibrationTVOC.value, QStringLiteral("-3"));
    // Illuminance: slot 3 on the HB models, otherwise the primary slot.
    QCOMPARE(r.dataCollectionIllumi, hb ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(r.calibrationIllumi.value, hb ? QStringLiteral("400") : QStringLiteral("-15"));
    QCOMPARE(r.abnormal.enable, QStringLiteral("1"));
    QCOMPARE(r.abnormal.range, QStringLiteral("50"));
    QCOMPARE(r.abnormal.value, QStringLiteral("3"));
    QCOMPARE(r.thresholdDataCollectInterval, QStringLiteral("60"));
    QCOMPARE(r.threshold.mode, QStringLiteral("1"));
    QCOMPARE(r.threshold.enable, QStringLiteral("1"));
    QCOMPARE(r.threshold.greater2, QStringLiteral("800"));
    QCOMPARE(r.threshold.less2, QStringLiteral("0"));
    // The RK44-D4 keeps the bounds and the times the other way round on the
    // wire; every model's rule reads the same.
    QCOMPARE(r.threshold.greater, QStringLiteral("300"));
    QCOMPARE(r.threshold.less, QStringLiteral("-50"));
    QCOMPARE(r.threshold.continueTime, QStringLiteral("2"));
    QCOMPARE(r.threshold.lockTime, QStringLiteral("10"));
    // The last four fields belong to the RK44-D4. On other models they stay empty, which keeps
    // "not asked for" apart from a real 0.
    QCOMPARE(r.autoReport, d4 ? QStringLiteral("1") : QString());
    QCOMPARE(r.allowCalibration, d4 ? QStringLiteral("1") : QString());
    QCOMPARE(r.tempCalibration, d4 ? QStringLiteral("-5") : QString());
    QCOMPARE(r.humiCalibration, d4 ? QStringLiteral("20") : QString());
}

void TestDispatchSensor::readScalesSlotZero_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("continueSeconds");
    QTest::addColumn<QStringList>("texts");   // temp, soil, liquid, distance, pressure, PAR, continue

    // Six calibrations share the value in slot 0 and differ only in scale. Raw -15 gives tenths
    // -1.5, halves -7.5, hundredths -0.15, thousandths -0.015, unscaled -15 and tenths again -1.5;
    // the time is seconds divided by 60, so 150 reads as 2.5.
    QTest::newRow("raw -15, 150 s") << -15 << 150
                                    << QStringList{"-1.5", "-7.5", "-0.15", "-0.015", "-15", "-1.5", "2.5"};
    // Minutes exactly: a time that is no whole number of minutes is not cut to one.
    QTest::newRow("raw 1, 59 s") << 1 << 59
                                 << QStringList{"0.1", "0.5", "0.01", "0.001", "1", "0.1", "0.9833333333333333"};
    // The upper ends of both fields. A calibration is a signed 16-bit number and stops at 32767,
    // but the time is unsigned: 65535 / 60 = 1092.25, where a signed reading would turn it into -1
    // second.
    QTest::newRow("raw 32767, 65535 s")
        << 32767 << 65535 << QStringList{"3276.7", "16383.5", "327.67", "32.767", "32767", "3276.7", "1092.25"};
    QTest::newRow("raw 0, 120 s") << 0 << 120 << QStringList{"0", "0", "0", "0", "0", "0", "2"};
}

void TestDispatchSensor::readScalesSlotZero()
{
    QFETCH(int, raw);
    QFETCH(int, continueSeconds);
    QFETCH(QStringList, texts);
    CabledDevice *d = rig->connectedDevice("SV500");
    QVERIFY(d);
    QByteArray block(112, '\0');
    putI16(block, 4, raw);
    d->setParam(0x06, block);
    // A stored rule is 14 bytes without its index: mode at 0, greater at 1, less at 3, continue
    // time at 5, lock time at 7, enable at 9, greater2 at 10 and less2 at 12. Only the continue
    // time matters here.
    QByteArray rule(14, '\0');
    putI16(rule, 5, continueSeconds);
    d->setParam(0x52, rule, index(1));
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    QCOMPARE((QStringList{r.calibrationTemp.value, r.calibrationSoil.value, r.calibrationLiquid.value,
                          r.calibrationDistance.value, r.calibrationPressure.value, r.calibrationPAR.value,
                          r.threshold.continueTime}),
             texts);
}

void TestDispatchSensor::writeOrder_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("productpn");
    QTest::addColumn<QStringList>("order");

    // Every SET read back but the threshold rule's, which the RK44-D4 takes
    // in another layout than it answers.
    QTest::newRow("RK44-D4") << "RK44-D4" << "KR920-0000-D4"
                             << QStringList{"set 28", "get 28", "set 56", "get 56", "set 61", "get 61", "set 52"};
    // The settings block is read before it is written: the bytes no slot of
    // the model's plan writes stay the sensor's own.
    const QStringList hb{"set 28", "get 28", "set 62", "get 62", "get 06", "set 06", "get 06", "set 52"};
    const QStringList sv{"set 28", "get 28", "set 29", "get 29", "get 06", "set 06", "get 06", "set 52"};
    // The first string picks the simulated device, the second the product number sent with the
    // settings. HB400 is tried on a HB407, and the SV rows share one SV500, so the differences
    // between those rows come from productpn alone.
    QTest::newRow("HB400") << "HB407" << "EU868-HB400" << hb;
    QTest::newRow("HB407") << "HB407" << "HB407" << hb;
    QTest::newRow("CO2") << "SV500" << "EU868-CO2-868" << sv;
    QTest::newRow("TYW70") << "SV500" << "EU868-TYW70-868" << sv;
    QTest::newRow("BXH") << "SV500" << "EU868-BXH-868" << sv;
    QTest::newRow("JJ") << "SV500" << "EU868-JJ-868" << sv;
    // On an SV500, D4 in the middle of the product number gets the ordinary sensor order, without
    // the 56 and 61 requests of the RK44-D4.
    QTest::newRow("D4 probe") << "SV500" << "EU868-D4-868" << sv;
    // Products outside the named ones also get the abnormal settings, 63, between 29 and the
    // settings block. The named SV products and the HB models are not sent it.
    QTest::newRow("any other") << "SV500" << "EU868-VF8-868"
                               << QStringList{"set 28", "get 28", "set 29", "get 29", "set 63", "get 63", "get 06",
                                              "set 06", "get 06", "set 52"};
}

void TestDispatchSensor::writeOrder()
{
    QFETCH(QString, model);
    QFETCH(QString, productpn);
    QFETCH(QStringList, order);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap m = settingsMap(productpn);
    m.insert("oldPwd", "123456");   // no new password: no change
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    // The write's requests, then the keep-alive of a write that ended well.
    QCOMPARE(requestOrder(d), order + QStringList{"type 06"});
    QCOMPARE(errors.size(), 0);
    // A write that ends well raises the busy window once and lowers it once, in that order.
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    // Every write reached the device's store.
    QCOMPARE(d->param(0x28).left(4), QByteArray::fromHex("08070000"));
}

// Compares the exact bytes of the requests particular to the RK44-D4, then checks that
// out-of-range fields stop the write.
void TestDispatchSensor::writeD4Fields()
{
    CabledDevice *d = rig->connectedDevice("RK44-D4");
    QVERIFY(d);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, settingsMap("KR920-0000-D4"));
    // Auto report on, the allow byte twice.
    QCOMPARE(setPayloads(d, 0x56).first().toHex(), QByteArray("0200"));
    // Allow byte 01, temperature calibration F4 FF = -12, allow byte 01 again, humidity
    // calibration 1E 00 = 30.
    QCOMPARE(setPayloads(d, 0x61).first().toHex(), QByteArray("01f4ff011e00"));
    // The D4 rule: mode, less, greater, lock and continue time in seconds.
    QCOMPARE(setPayloads(d, 0x52).first().toHex(), QByteArray("01" "02" "9cff" "5e01" "8403" "b400"));

    QVariantMap off = settingsMap("KR920-0000-D4");
    off.insert("autoReport", 0);
    // first() below takes the oldest payload in the log, so without clearing it would return the
    // "0200" of the write before.
    d->clearLog();
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, off);
    QCOMPARE(setPayloads(d, 0x56).first().toHex(), QByteArray("0000"));

    // A value past its field is refused, named, before anything is sent:
    // 256 is not "off" by its low byte, nor is a calibration of 40000 cut.
    for (const auto &bad : {std::make_pair("autoReport", QVariant(256)), std::make_pair("tempCalibration", QVariant(40000)),
                            std::make_pair("thresholdLock", QVariant(1093)), std::make_pair("thresholdContinue", QVariant("0.001"))}) {
        QVariantMap wrong = settingsMap("KR920-0000-D4");
        wrong.insert(bad.first, bad.second);
        d->clearLog();
        QSignalSpy errors(rig, &WorkerRig::commandError);
        rig->request(ACCESS_WRITE_SENSOR_SETTINGS, wrong);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_SET_FIELD));
        QCOMPARE(d->requestCount(5), 0);
    }
}

void TestDispatchSensor::writeSensorFields()
{
    CabledDevice *d = rig->connectedDevice("SV500");
    QVERIFY(d);
    // Taken before the write, because the expected block further down is this one with a few bytes
    // changed. Read afterwards, it would compare the device with itself.
    const QByteArray held = d->param(0x06);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, settingsMap("EU868-VF8-868"));
    QCOMPARE(setPayloads(d, 0x28).first().toHex(), QByteArray("08070000"));
    QCOMPARE(setPayloads(d, 0x29).first().toHex(), QByteArray("78000000"));
    // Enable 01, range F401 = 500, value 04, packed without padding; the NFC image places the
    // range one byte later.
    QCOMPARE(setPayloads(d, 0x63).first().toHex(), QByteArray("01f40104"));
    // Only the unit and slot 0 (collection on, calibration switch, value,
    // second value); every other byte stays the sensor's.
    QByteArray block = held;
    block[0] = 1;
    block[1] = 1;
    block[2] = 1;
    // For this product slot 0 carries the SV calibration pair, -44 and -79, not the temperature
    // pair -15 and -27 that the same map also holds. The CO2, humidity and other values in the map
    // are not sent for it.
    putI16(block, 4, -44);
    putI16(block, 8, -79);
    QCOMPARE(setPayloads(d, 0x06).first().toHex(), block.toHex());
    // Rule 1, the other models' layout; 3 minutes go as 180 s.
    QCOMPARE(setPayloads(d, 0x52).first().toHex(),
             QByteArray("01" "02" "5e01" "9cff" "b400" "8403" "01" "8403" "fbff"));
}

void TestDispatchSensor::passwordChange_data()
{
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("newPwd");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("devicePassword");

    // The password is not read back; the settings after it are, and the
    // keep-alive of a write that ended well comes last.
    const QStringList settings{"set 28", "get 28", "set 29", "get 29", "set 63", "get 63",
                               "get 06", "set 06", "get 06", "set 52", "type 06"};
    QTest::newRow("changed") << "123456" << "abc123" << (QStringList{"set 11"} + settings) << -1
                             << QByteArray("abc123");
    // The password change goes first, so a refusal stops everything: no setting is written and no
    // keep-alive follows. An error of -1 in the other rows means that none is expected.
    QTest::newRow("refused") << "999999" << "abc123" << QStringList{"set 11"} << int(CMDERR_PASSWORD)
                             << QByteArray("123456");
    // With an empty new password the old one is not checked at all: 999999 is wrong, yet the
    // settings are written and the device password stays.
    QTest::newRow("no new password") << "999999" << "" << settings << -1 << QByteArray("123456");
}

void TestDispatchSensor::passwordChange()
{
    QFETCH(QString, oldPwd);
    QFETCH(QString, newPwd);
    QFETCH(QStringList, order);
    QFETCH(int, error);
    QFETCH(QByteArray, devicePassword);
    CabledDevice *d = rig->connectedDevice("SV500");
    QVERIFY(d);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap m = settingsMap("EU868-VF8-868");
    m.insert("oldPwd", oldPwd);
    m.insert("newPwd", newPwd);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(requestOrder(d), order);
    QCOMPARE(d->password(), devicePassword);
    if (error >= 0) {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), -1);
        QCOMPARE(errors.at(0).at(1).toInt(), error);
        QCOMPARE(errors.at(0).at(2).toString(), QString());
        // After an error there is no second waitingVisible; a closing signal follows only a write
        // that ended well.
        QCOMPARE(waiting.size(), 1);
    } else {
        QCOMPARE(errors.size(), 0);
        QCOMPARE(waiting.size(), 2);
    }
    // The next request logs in with whatever the device now holds.
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    // Reconnecting shows which password the worker kept. It has to adopt the new one after a
    // successful change and hold on to the old one after a refusal; either mistake would make this
    // login fail.
    rig->request(ACCESS_RECONNECT, {});
    QCOMPARE(phases.size(), 1);
    QCOMPARE(phases.at(0).at(1).toInt(), 0);
}

void TestDispatchSensor::cabledRoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("productpn");
    QTest::newRow("CO2 sensor, every slot") << "SV500" << "EU868-CO2-868";
    QTest::newRow("HB407") << "HB407" << "HB407";
    QTest::newRow("RK44-D4") << "RK44-D4" << "KR920-0000-D4";
}

void TestDispatchSensor::cabledRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QString, productpn);
    CabledDevice *d = rig->connectedDevice(model);
    QVERIFY(d);
    // The rule's enable byte off first: the RK44-D4's rule write does not carry it.
    QByteArray rule = d->param(0x52, index(1));
    // Byte 9 is the enable byte, which the simulator starts with set. Once cleared, a "1" read
    // back must come from the write, and the RK44-D4's "0" shows that its rule write leaves the
    // byte alone.
    rule[9] = 0;
    d->setParam(0x52, rule, index(1));
    const QVariantMap m = settingsMap(productpn);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    const bool d4 = model == "RK44-D4";
    const bool hb = model.startsWith("HB");
    QCOMPARE(r.reportingInterval, QStringLiteral("1800"));
    QCOMPARE(r.threshold.mode, QStringLiteral("2"));
    QCOMPARE(r.threshold.enable, d4 ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(r.threshold.greater, QStringLiteral("350"));
    QCOMPARE(r.threshold.less, QStringLiteral("-100"));
    QCOMPARE(r.threshold.continueTime, QStringLiteral("3"));
    QCOMPARE(r.threshold.lockTime, QStringLiteral("15"));
    // The RK44-D4 is sent no settings block, collection interval or second bounds, so the checks
    // below this branch would only see the simulator's starting values.
    if (d4) {
        QCOMPARE(r.autoReport, QStringLiteral("1"));
        QCOMPARE(r.allowCalibration, QStringLiteral("1"));
        QCOMPARE(r.tempCalibration, QStringLiteral("-12"));
        QCOMPARE(r.humiCalibration, QStringLiteral("30"));
        return;
    }
    QCOMPARE(r.threshold.greater2, QStringLiteral("900"));
    QCOMPARE(r.threshold.less2, QStringLiteral("-5"));
    QCOMPARE(r.screenAutoSleep, QStringLiteral("1"));
    // HB models are not sent request 29, so they still show the simulator's 60 instead of the 120
    // in the map.
    QCOMPARE(r.thresholdDataCollectInterval, hb ? QStringLiteral("60") : QStringLiteral("120"));
    QCOMPARE(r.tempUint, QStringLiteral("1"));
    QCOMPARE(r.dataCollectionTemp, QStringLiteral("1"));
    QCOMPARE(r.calibrationTemp.enable, QStringLiteral("1"));
    QCOMPARE(r.calibrationTemp.value, scaled("calibrationTemp", -15));
    QCOMPARE(r.calibrationTemp.value2, scaled("calibrationTemp", -27));
    QCOMPARE(r.calibrationHumi.value, scaled("calibrationHumi", 9));
    QCOMPARE(r.dataCollectionActivity, QStringLiteral("0"));
    QCOMPARE(r.calibrationCo2.value, QStringLiteral("40"));
    QCOMPARE(r.calibrationBarometric.enable, QStringLiteral("1"));
    QCOMPARE(r.calibrationBarometric.value, QStringLiteral("23.5"));
    QCOMPARE(r.dataCollectionTVOC, QStringLiteral("1"));
    // Switching a calibration off does not drop its value: the switch reads 0 and -3 is still
    // stored.
    QCOMPARE(r.calibrationTVOC.enable, QStringLiteral("0"));
    QCOMPARE(r.calibrationTVOC.value, QStringLiteral("-3"));
    // On the HB407 illuminance has its own slot and returns -120. On the CO2 sensor it is read
    // from slot 0, which this write filled with the temperature's raw -15.
    QCOMPARE(r.calibrationIllumi.value, hb ? QStringLiteral("-120") : scaled("calibrationIllumi", -15));
}

// An NFC write has two stages. With writeToFlash false the worker changes just its own copy of the
// image; with true it applies the settings, checks reader and tag, and sends the image to the
// sensor.
void TestDispatchSensor::nfcWriteEditsImageThenCommits()
{
    QVERIFY(connectReader("SV500-VF8"));
    NfcReaderDevice *sensor = reader->device();
    const QByteArray before = sensor->image().paramBlock();
    // Drops the traffic of connecting, so the empty request log below speaks for the edit alone.
    sensor->clearLogs();

    // Editing: no reader traffic, the sensor keeps its image.
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QVariantMap m = settingsMap("EU868-VF8-868");
    m.insert("writeToFlash", false);
    m.insert("password", "123456");
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(sensor->requestLog().size(), 0);
    QCOMPARE(sensor->image().paramBlock(), before);
    QCOMPARE(phases.size(), 0);
    QCOMPARE(errors.size(), 0);
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);

    // The edited image answers the read.
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    QCOMPARE(r.reportingInterval, QStringLiteral("1800"));
    // The SV value -44 went into slot 0, and the temperature field reads that slot in tenths,
    // hence -4.4.
    QCOMPARE(r.calibrationTemp.value, QStringLiteral("-4.4"));
    QCOMPARE(r.calibrationTemp.value2, QStringLiteral("-7.9"));
    QCOMPARE(r.abnormal.range, QStringLiteral("500"));
    QCOMPARE(r.threshold.continueTime, QStringLiteral("3"));

    // Committing: reader and tag checked, the image sent with the password.
    waiting.clear();
    m.insert("writeToFlash", true);
    // Differs from the 1800 of the first edit, so the image on the sensor must hold the settings
    // of the committing request and not merely the earlier edit.
    m.insert("reportingInterval", 2400);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(errors.size(), 0);
    // phases was still empty after the edit, so both entries belong to the commit: the reader is
    // reported first, then the tag, each with 0 for success.
    QCOMPARE(phases.size(), 2);
    QCOMPARE(phases.at(0).at(0).toInt(), int(CONNECT_NFC_READER));
    QCOMPARE(phases.at(0).at(1).toInt(), 0);
    QCOMPARE(phases.at(1).at(0).toInt(), int(CONNECT_NFC_TAG));
    QCOMPARE(phases.at(1).at(1).toInt(), 0);
    QCOMPARE(waiting.first().at(0).toBool(), true);
    QCOMPARE(waiting.last().at(0).toBool(), false);
    // Messages without data are ignored; at least one that carries data must also carry the
    // password.
    bool passwordSent = false;
    for (const NfcSensor::Message &msg : sensor->messageLog())
        passwordSent = passwordSent || (!msg.data.isEmpty() && msg.password == "123456");
    QVERIFY(passwordSent);

    const SensorImage image = sensor->image();
    QCOMPARE(image.reportInterval(), quint16(2400));
    QCOMPARE(image.collectInterval(), quint16(120));
    // Starts from zeros, unlike the cabled test that starts from the held block, so every byte of
    // the image's settings outside slot 0 has to be zero.
    QByteArray block(112, '\0');
    block[0] = 1;
    block[1] = 1;
    block[2] = 1;
    putI16(block, 4, -44);
    putI16(block, 8, -79);
    QCOMPARE(image.paramBlock().mid(SensorImage::BlockSensorSettings, 112).toHex(), block.toHex());
    QCOMPARE(image.blockByte(SensorImage::BlockAbnormal), quint8(1));
    // In the image the range sits at offset 2, after the enable byte and one more byte, not at
    // offset 1 as in the cabled request 63.
    QCOMPARE(image.blockU16(SensorImage::BlockAbnormal + 2), quint16(500));
    QCOMPARE(image.paramBlock().mid(SensorImage::BlockThreshold, 14).toHex(),
             QByteArray("02" "5e01" "9cff" "b400" "8403" "01" "8403" "fbff"));
    // The checksum stored in the image covers its contents, so a commit that changed the settings
    // and left the old checksum would fail here.
    QCOMPARE(image.storedCrc(), image.computedCrc());
}

void TestDispatchSensor::nfcRoundTrip_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("productpn");
    QTest::newRow("HB400") << "HB400" << "EU868-HB400";
    QTest::newRow("CO2") << "SV500-CO2" << "EU868-CO2-868";
    QTest::newRow("pressure") << "SV500-JJ" << "EU868-JJ-868";
}

void TestDispatchSensor::nfcRoundTrip()
{
    QFETCH(QString, model);
    QFETCH(QString, productpn);
    QVERIFY(connectReader(model));
    QVariantMap m = settingsMap(productpn);
    m.insert("writeToFlash", true);
    m.insert("password", "123456");
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(errors.size(), 0);

    // A fresh connection reads the image back from the sensor itself.
    rig->restartWorker();
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->deviceType(WorkerRig::nfc(reader->path()));
    rig->settle();
    // The status request loads the image into the new worker and must come before the settings are
    // read.
    rig->request(ACCESS_READ_STATUS, {});
    QCOMPARE(status.size(), 1);
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    QCOMPARE(r.reportingInterval, QStringLiteral("1800"));
    QCOMPARE(r.threshold.greater, QStringLiteral("350"));
    QCOMPARE(r.threshold.less2, QStringLiteral("-5"));
    QCOMPARE(r.threshold.lockTime, QStringLiteral("15"));
    QCOMPARE(r.tempUint, QStringLiteral("1"));
    if (model == "HB400") {
        QCOMPARE(r.screenAutoSleep, QStringLiteral("1"));
        QCOMPARE(r.calibrationIllumi.value, QStringLiteral("-120"));
        QCOMPARE(r.calibrationTemp.value2, QStringLiteral("-2.7"));
        QCOMPARE(r.calibrationHumi.value, QStringLiteral("4.5"));
    } else if (model == "SV500-CO2") {
        QCOMPARE(r.thresholdDataCollectInterval, QStringLiteral("120"));
        QCOMPARE(r.calibrationCo2.value, QStringLiteral("40"));
        QCOMPARE(r.calibrationBarometric.value, QStringLiteral("23.5"));
    } else {
        QCOMPARE(r.calibrationPressure.enable, QStringLiteral("1"));
        QCOMPARE(r.calibrationPressure.value, QStringLiteral("250"));
        QCOMPARE(r.dataCollectionTemp, QStringLiteral("1"));
        // The pressure product has no humidity slot to write, so the map's 9 is left out and the
        // field reads 0. The collection switch above does read 1, because it shares slot 0 with
        // the pressure.
        QCOMPARE(r.calibrationHumi.value, QStringLiteral("0"));
    }
}

void TestDispatchSensor::sensorWrongPassword()
{
    // Connecting and reading the image take no password here; the wrong one first matters when the
    // write is sent.
    QVERIFY(connectReader("SV500-VF8"));
    NfcReaderDevice *sensor = reader->device();
    const QByteArray before = sensor->image().paramBlock();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap m = settingsMap("EU868-VF8-868");
    m.insert("writeToFlash", true);
    m.insert("password", "654321");
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), 3);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_NFC_WRITE));
    // A refused write must leave the sensor's whole parameter block as it was, not partly updated.
    QCOMPARE(sensor->image().paramBlock(), before);
}

void TestDispatchSensor::nfcNoTagWritesNothing()
{
    QVERIFY(connectReader("SV500-VF8"));
    NfcReaderDevice *sensor = reader->device();
    const QByteArray before = sensor->image().paramBlock();
    // The tag goes away after connecting, so the worker already holds an image and the commit has
    // something it could edit before it finds the tag missing.
    sensor->setTagPresent(false);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap m = settingsMap("EU868-VF8-868");
    m.insert("writeToFlash", true);
    m.insert("password", "123456");
    rig->request(ACCESS_WRITE_SENSOR_SETTINGS, m);
    QCOMPARE(phases.size(), 2);
    QCOMPARE(phases.at(1).at(0).toInt(), int(CONNECT_NFC_TAG));
    QVERIFY(phases.at(1).at(1).toInt() != 0);
    // A missing tag is reported through retConnect with a nonzero code, not as a command error; a
    // wrong password is the reverse case.
    QCOMPARE(errors.size(), 0);
    // Only the busy window's opening: the reader's report closes it.
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(sensor->image().paramBlock(), before);
    // Nothing was edited either: the image still reads the sensor's values.
    GET_DEVICE_SETTING_INFO r;
    QVERIFY(read(&r));
    // The simulator's own interval, not the 1800 of the request: the tag check has to come before
    // the edit, or this read would show settings that never reached the sensor.
    QCOMPARE(r.reportingInterval, QStringLiteral("600"));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it for the test to link.
QTEST_MAIN(TestDispatchSensor)
#include "tst_dispatchsensor.moc"
