// The worker with the NFC reader: connection and reader phases, the status
// read from the sensor's image, the image write's command byte, and the
// sensor operations (upgrade, factory reset, clock, power), against the
// PN532 simulator over a real pseudo-terminal.

#include "tests/support/devicelog.h"
#include "tests/support/workerrig.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/aescipher.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <ctime>

namespace {

// The worker gets this key through the settings that init writes, and the tests encipher their
// images with it. Both sides must use the same one, or the sensor would not end up with the plain
// image.
const QString kTestImageKey = QStringLiteral("Kv7#test-key!01z");

// Builds the argument list of a request: one map that holds the password among its entries. The
// map is taken by value, so the caller's stays as it was, and a password already in it is
// replaced.
QVariantList withPassword(const QString &password, QVariantMap map = {})
{
    map.insert(QStringLiteral("password"), password);
    return {map};
}

} // namespace

// A test here usually connects the reader, reads the sensor's image, sets a fault or swaps the
// sensor, and then sends one request and compares signals with the simulated sensor's state. Spies
// on the request are made after the preparation, so that they hold nothing of it.
class TestWorkerNfc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectSendsNothing();
    void requestDoneTakesSuccessReportAsSuccess_data();
    void requestDoneTakesSuccessReportAsSuccess();
    void statusPhases_data();
    void statusPhases();
    void statusShowsImageReadings();
    void statusShowsImageLinkValues();
    void upgradeWritesImage();
    void upgradeWithWrongPassword();
    void upgradeFailureIsReported_data();
    void upgradeFailureIsReported();
    void matchDevice_data();
    void matchDevice();
    void factoryReset_data();
    void factoryReset();
    void clockCarriesZone();
    void power_data();
    void power();
    void commandTakenButUnanswered_data();
    void commandTakenButUnanswered();
    void imageWriteCommandByte_data();
    void imageWriteCommandByte();
    void anotherSensorIsNotWritten_data();
    void anotherSensorIsNotWritten();
    void statusReadTellsAnotherSensor();
    void failedReadKeepsHeldImage();

private:
    // One directory serves the whole run. Rows that use the same file name simply overwrite the
    // file, as WriteOnly truncates it.
    QTemporaryDir files;
    // A shortcut to the rig's simulator, valid as long as the rig is; cleanup deletes only the
    // rig.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;
    // Set by connectReader and null before it. sensorState and writeMessages use it unchecked, so
    // a test has to connect first.
    NfcSimPort *reader = nullptr;

    // Adds a simulated reader for the model and connects the worker to its path. It returns true
    // only if the port and login phases came in this order, both with 0, and nothing else came
    // with them.
    bool connectReader(const QString &model = QStringLiteral("SV500-VF8"))
    {
        NfcReaderOptions options;
        options.model = model;
        reader = sim->addNfcReader(options);
        if (!reader)
            return false;
        QSignalSpy phases(rig, &WorkerRig::retConnect);
        emit rig->deviceType(WorkerRig::nfc(reader->path()));
        rig->settle();
        // The spy named phases hides the helper of the same name, hence the leading colons.
        return ::phases(phases) == (QList<QPair<int, int>>{{CONNECT_PORT, 0}, {CONNECT_LOGIN, 0}});
    }

    // An enciphered sensor image (32-byte header with an "SV" tag and 3000
    // data bytes); plain receives the deciphered bytes.
    QString writeSensorImage(const QString &name, QByteArray *plainOut = nullptr)
    {
        // The length 8 is needed: without it the array would end at the first zero and hold just
        // the five letters. The parts add up to 4 + 8 + 8 + 12 = 32 bytes.
        QByteArray plain = QByteArray::fromHex("01000000") + QByteArray("SV500\0\0\0", 8)
                           + QByteArray::fromHex("0a0000000b000000") + QByteArray(12, '\0');
        // The bytes step by 13 modulo 256, so byte 20 is 260 - 256 = 4. As 13 is odd, the pattern
        // repeats only after 256 bytes, which makes a lost or misplaced piece show up in the
        // comparison.
        for (int i = 0; i < 3000; ++i)
            plain.append(char((i * 13) & 0xff));
        const QString plainPath = files.filePath(name + ".plain");
        QFile f(plainPath);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(plain);
        // The cipher opens the file by its path, so the data must have left the buffer before
        // that.
        f.close();
        QByteArray enciphered;
        // In spite of its name the call works in the direction it is given, here enciphering. An
        // empty path returned from this method stands for a failure of the cipher or of a file.
        if (!AesCipher(kTestImageKey).decryptImageFile(AesCipher::Encipher, plainPath, enciphered))
            return QString();
        const QString path = files.filePath(name + ".bin");
        QFile g(path);
        if (!g.open(QIODevice::WriteOnly))
            return QString();
        g.write(enciphered);
        g.close();
        if (plainOut)
            *plainOut = plain;
        return path;
    }

    // What a write could change on the sensor: its parameter block with
    // its CRC, and the counts of the commands that carry no block.
    struct SensorState {
        QByteArray block;
        int resets = 0;
        int clockSets = 0;
        int firmwares = 0;
        bool powerOn = false;
        // A field added to the struct must be added here too, or a write that changes it would
        // pass unnoticed in anotherSensorIsNotWritten.
        bool operator==(const SensorState &o) const
        {
            return block == o.block && resets == o.resets && clockSets == o.clockSets && firmwares == o.firmwares
                   && powerOn == o.powerOn;
        }
    };
    // Takes the state from the simulated sensor itself, not from the worker's copy. The values
    // must follow the order of the struct's fields: three of them are plain ints, so two swapped
    // ones would still compile. The 4 extra bytes take in the CRC behind the block.
    SensorState sensorState() const
    {
        NfcReaderDevice *d = reader->device();
        return {d->image().bytes().mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4), d->factoryResetCount(),
                d->timeSetCount(), d->firmwareCount(), d->powerOn()};
    }
    // Counts the writes in the message log. Tests that expect none clear the log first, so that
    // the count covers their own request.
    int writeMessages() const
    {
        int n = 0;
        for (const NfcSensor::Message &m : reader->device()->messageLog())
            n += m.direction == NfcSensor::DirWrite ? 1 : 0;
        return n;
    }

    // Besides telling whether one record came, this leaves the sensor's image with the worker. The
    // write operations compare the sensor on the reader with that image, so tests of them call
    // this first.
    bool readImage()
    {
        QSignalSpy status(rig, &WorkerRig::getDevStatus);
        emit rig->accessDevice(ACCESS_READ_STATUS, {});
        rig->settle();
        return status.size() == 1;
    }
};

// Runs once before the tests. A zone with a half hour lets clockCarriesZone tell tenths of an hour
// from whole hours, and tzset makes the C library take up the new value.
void TestWorkerNfc::initTestCase()
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
}

void TestWorkerNfc::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
    // The settings object is a temporary, so its destructor writes the key to the file at the end
    // of this statement, before a test can start an upgrade.
    QSettings(SettingsPath::filePath(), QSettings::IniFormat).setValue("Upgrade/imageKey", kTestImageKey);
}

// sim and reader are cleared along with the rig, so a row that forgot to connect meets a null
// pointer and not the reader of the row before.
void TestWorkerNfc::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
    reader = nullptr;
}

// Connecting opens the port and logs in without a word to the reader; the worker merely switches
// to loopback mode with an NFC session. The reader is first spoken to when a request needs it.
void TestWorkerNfc::connectSendsNothing()
{
    QVERIFY(connectReader());
    QVERIFY(reader->device()->requestLog().isEmpty());
    bool loopback = false;
    // The worker's members are read on the worker through onWorker, not from the test. The lambda
    // writes to a local by reference, so the value is looked at after the call.
    rig->onWorker([&] { loopback = rig->worker->qdvp->dvpMode() == DVP_MODE_LOOPBACK && rig->worker->nfcSession; });
    QVERIFY(loopback);
}

// The phases are written as "phase,result", with 0 for success. The first failure ends the list:
// without a tag the reader still answers (2,0), the tag is not found (3,1), and the read phase 4
// never comes.
void TestWorkerNfc::statusPhases_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("phases");
    QTest::addColumn<bool>("record");
    QTest::newRow("sensor read") << "" << "2,0 3,0 4,0" << true;
    QTest::newRow("noReader") << "silentReader" << "2,1" << false;
    QTest::newRow("noTag") << "noTag" << "2,0 3,1" << false;
    QTest::newRow("readFailed") << "badCrc" << "2,0 3,0 4,1" << false;
    // Nothing arrived: the untouched (all-zero) image must not pass for the
    // sensor's, or a later write would send it back.
    QTest::newRow("readRefused") << "refuseRead" << "2,0 3,0 4,1" << false;
}

void TestWorkerNfc::statusPhases()
{
    QFETCH(QString, fault);
    QFETCH(QString, phases);
    QFETCH(bool, record);
    QVERIFY(connectReader());
    // The fault is set after the connection, so that it strikes the status read. An empty name
    // stands for the undisturbed read.
    if (!fault.isEmpty())
        QVERIFY(reader->device()->setFault(fault));
    QSignalSpy connectSpy(rig, &WorkerRig::retConnect);
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QStringList got;
    for (const auto &p : ::phases(connectSpy))
        got.append(QStringLiteral("%1,%2").arg(p.first).arg(p.second));
    QCOMPARE(got.join(' '), phases);
    QCOMPARE(status.size(), record ? 1 : 0);
    // A failed status read is told by its phase alone; an error report on top would tell it twice.
    QCOMPARE(errors.size(), 0);
    if (record)
        QVERIFY(status.at(0).at(0).value<GET_DEVICE_INFO>().statusRead);
}

void TestWorkerNfc::statusShowsImageReadings()
{
    QVERIFY(connectReader("SV500-VF8"));
    // Reading 1 non-zero: decoding the image's 16-bit words as 32-bit values
    // would merge readings 0 and 1.
    reader->device()->editImage([](SensorImage &image) {
        // The readings are raw values with a scale of their own: 231 is shown as 23.1, in tenths,
        // 98 as 49, in halves, and 7 as it is.
        image.setReading(0, 231);
        image.setReading(1, 98);
        image.setReading(2, 7);
    });
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QCOMPARE(status.size(), 1);
    const GET_DEVICE_INFO gdi = status.at(0).at(0).value<GET_DEVICE_INFO>();
    QCOMPARE(gdi.productName, QStringLiteral("SV500"));
    QCOMPARE(gdi.serialNumber, reader->device()->image().serialNumber());
    QCOMPARE(gdi.temperature, QStringLiteral("23.1"));
    QCOMPARE(gdi.humidity, QStringLiteral("49"));
    QCOMPARE(gdi.activity, QStringLiteral("7"));
    QCOMPARE(gdi.powerStatus, QString::number(reader->device()->image().bytes().at(2)));
    // The status read ran against the image: nothing but reader traffic.
    QString productName;
    // The record went to the window; this checks that the worker kept the product name for itself
    // as well.
    rig->onWorker([&] { productName = rig->worker->productName; });
    QCOMPARE(productName, QStringLiteral("SV500"));
}

void TestWorkerNfc::statusShowsImageLinkValues()
{
    QVERIFY(connectReader("SV500-VF8"));
    // The information block: the sensor's status block (battery, join,
    // power, rssi, snr, counters, mask words). Its clock is the sensor's own,
    // which runs with the host's.
    reader->device()->editImage([](SensorImage &image) {
        // The record adds the percent sign: 77 is shown as "77%".
        image.setImageByte(0, 77);
        image.setImageByte(1, 1);
        image.setImageByte(2, 0);
        // Signal values are signed bytes. -61 is stored as 195 and -25 as 231, so decoding them
        // without the sign would show those numbers instead.
        image.setImageByte(3, quint8(-61));
        image.setImageByte(4, quint8(-25));
        image.setImageByte(5, 0xff);
        // 40001 lies above 32767, so a counter cut to a signed 16-bit value would come out
        // negative and fail.
        image.setImageU32(8, 40001);
        image.setImageU32(12, 12);
        image.setImageByte(16, 2);
        image.setImageByte(17, 0);
        // These four bytes, ff 00 00 ff, are shown as the mask ff0000ff.
        image.setImageByte(18, 0xff);
        image.setImageByte(19, 0x00);
        image.setImageByte(20, 0x00);
        image.setImageByte(21, 0xff);
    });
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QCOMPARE(status.size(), 1);
    const GET_DEVICE_INFO gdi = status.at(0).at(0).value<GET_DEVICE_INFO>();
    QCOMPARE(gdi.battery, QStringLiteral("77%"));
    QCOMPARE(gdi.joinStatus, QStringLiteral("1"));
    QCOMPARE(gdi.powerStatus, QStringLiteral("0"));
    QCOMPARE(gdi.rssi, QStringLiteral("-61"));
    QCOMPARE(gdi.snr, QStringLiteral("-25"));
    QCOMPARE(gdi.uplinkCounter, QStringLiteral("40001"));
    QCOMPARE(gdi.downlinkCounter, QStringLiteral("12"));
    QCOMPARE(gdi.channelMask, QStringLiteral("ff0000ff"));
    // Unix time shown in the PC's local time.
    const QDateTime shown = QDateTime::fromString(gdi.deviceTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A text in another format gives an invalid date, so the format is checked before the distance
    // to the present.
    QVERIFY2(shown.isValid(), qPrintable(gdi.deviceTime));
    // A minute leaves room for a slow run, yet a zone left out or applied twice would be off by
    // 5.5 hours, or 19800 seconds.
    QVERIFY2(qAbs(shown.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(gdi.deviceTime));
}

void TestWorkerNfc::upgradeWritesImage()
{
    QVERIFY(connectReader());
    QVERIFY(readImage());
    QByteArray plain;
    // The plain image has 32 + 3000 = 3032 bytes, 8 more than a multiple of 16. The sensor is
    // therefore expected to hold 8 zeros behind it, 3040 bytes in all.
    const QString path = writeSensorImage(QStringLiteral("sv"), &plain);
    QVERIFY(!path.isEmpty());

    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap map;
    map.insert(QStringLiteral("imageName"), path);
    emit rig->accessDevice(ACCESS_UPGRADE, withPassword(QStringLiteral("123456"), map));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() < 0, TestTime::ms(30000));
    rig->settle();
    const QList<int> codes = ints(progress);
    QCOMPARE(codes.first(), 1);
    // 99 has to come right before the final code, so the success is the last thing reported and
    // nothing follows it.
    QCOMPARE(codes.mid(codes.size() - 2), (QList<int>{99, UPGRADE_DONE}));
    QCOMPARE(errors.size(), 0);
    // The whole deciphered file, header included; the enciphered file holds
    // whole blocks, so the plain image arrives with its zero padding.
    QCOMPARE(reader->device()->firmware(), plain + QByteArray(16 - plain.size() % 16, '\0'));
}

// The simulated sensor takes 123456 and refuses other passwords. The refusal comes from the
// sensor, so the image is a real enciphered file and the upgrade gets as far as asking it.
void TestWorkerNfc::upgradeWithWrongPassword()
{
    QVERIFY(connectReader());
    QVERIFY(readImage());
    // 64 bytes are four whole cipher blocks. Nothing of them may arrive, so they need no sensor
    // header.
    QByteArray plain(64, 'i');
    const QString plainPath = files.filePath("w.plain");
    QFile f(plainPath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(plain);
    f.close();
    QByteArray enciphered;
    QVERIFY(AesCipher(kTestImageKey).decryptImageFile(AesCipher::Encipher, plainPath, enciphered));
    const QString path = files.filePath("w.bin");
    QFile g(path);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(enciphered);
    g.close();
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap map;
    map.insert(QStringLiteral("imageName"), path);
    emit rig->accessDevice(ACCESS_UPGRADE, withPassword(QStringLiteral("999999"), map));
    // A refused password is told by an error report, so the wait is for that and not for a final
    // progress code.
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, TestTime::ms(30000));
    rig->settle();
    // The pairs hold the code first and the kind of report second; 3 is the code the NFC writes
    // give for a refused password.
    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{3, CMDERR_NFC_WRITE}}));
    QVERIFY(!ints(progress).contains(UPGRADE_DONE));
    QCOMPARE(reader->device()->firmwareCount(), 0);
}

// The rows differ in how far the upgrade got before the fault. The result is the last progress
// code, and the image count shows whether the sensor holds the image even though the worker never
// heard so.
void TestWorkerNfc::upgradeFailureIsReported_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("phases");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("images");  // the whole images the sensor took
    // The pre-check fails: its phase says why, and the upgrade ends without
    // a result of its own (nothing was sent).
    QTest::newRow("noTag") << "noTag" << "2,0 3,1" << int(UPGRADE_NOT_STARTED) << 0;
    // Reader and tag are found, so both phases succeed, and the fault strikes only once the
    // transfer is under way.
    QTest::newRow("tagRemovedMidWrite") << "tagRemovedMidWrite" << "2,0 3,0" << int(UPGRADE_TRANSFER_FAILED) << 0;
    // The image's header goes unanswered: the image never goes.
    QTest::newRow("noFinalReply") << "noFinalReply" << "2,0 3,0" << int(UPGRADE_TRANSFER_FAILED) << 0;
    // The header answered, the whole image taken and never answered: the
    // sensor may be installing it, which is no failed transfer.
    QTest::newRow("noImageReply") << "noImageReply" << "2,0 3,0" << int(UPGRADE_UNANSWERED) << 1;
}

void TestWorkerNfc::upgradeFailureIsReported()
{
    QFETCH(QString, fault);
    QFETCH(QString, phases);
    QFETCH(int, result);
    QFETCH(int, images);
    QVERIFY(connectReader());
    QVERIFY(readImage());
    const QString path = writeSensorImage(QStringLiteral("f"));
    QVERIFY(!path.isEmpty());
    // Set after readImage, which needs a working tag and without which there would be no image to
    // match the sensor with.
    QVERIFY(reader->device()->setFault(fault));
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy connectSpy(rig, &WorkerRig::retConnect);
    QVariantMap map;
    map.insert(QStringLiteral("imageName"), path);
    emit rig->accessDevice(ACCESS_UPGRADE, withPassword(QStringLiteral("123456"), map));
    // A negative code ends the wait, except for UPGRADE_NFC_STARTED, which tells of the start and
    // is no result.
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() < 0
                                 && progress.last().at(0).toInt() != UPGRADE_NFC_STARTED,
                             TestTime::ms(30000));
    rig->settle();
    const QList<int> codes = ints(progress);
    QCOMPARE(codes.last(), result);
    QVERIFY(!codes.contains(UPGRADE_DONE));
    // In a good upgrade 99 comes just before the success code, so a failed or unanswered one must
    // not get there.
    QVERIFY(!codes.contains(99));
    QStringList got;
    for (const auto &p : ::phases(connectSpy))
        got.append(QStringLiteral("%1,%2").arg(p.first).arg(p.second));
    QCOMPARE(got.join(' '), phases);
    // These failures are told by a phase or a progress code. An error report comes with a refused
    // password, as in upgradeWithWrongPassword.
    QCOMPARE(errors.size(), 0);
    QCOMPARE(reader->device()->firmwareCount(), images);
}

void TestWorkerNfc::matchDevice_data()
{
    QTest::addColumn<QString>("deviceName");  // empty: the sensor's own model name
    QTest::addColumn<QString>("frequenceName");
    QTest::addColumn<int>("result");
    QTest::newRow("match") << "" << "US915" << 0;
    // This row has the right region with a wrong model, the next one the right model with a wrong
    // region, so either mismatch alone must be enough to refuse.
    QTest::newRow("wrongModel") << "HB407-US915-FT" << "US915" << 9;
    QTest::newRow("wrongRegion") << "" << "EU868" << 9;
    // With no name asked for and none known for the sensor's region, two empty names would be
    // equal. That must not count as a match.
    QTest::newRow("region index without a name") << "" << "" << 9;
}

void TestWorkerNfc::matchDevice()
{
    QFETCH(QString, deviceName);
    QFETCH(QString, frequenceName);
    QFETCH(int, result);
    QVERIFY(connectReader());
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QCOMPARE(status.size(), 1);
    const QString modelName = status.at(0).at(0).value<GET_DEVICE_INFO>().modelName;
    QVERIFY(modelName.startsWith(QStringLiteral("SV500-")));
    // The sensor moves to another region after the image was read: the match
    // must read it again, not trust the image at hand.
    const quint8 region = frequenceName.isEmpty() ? 8 : 7;
    // The edit goes straight to the simulated sensor, so the worker's image is now out of date.
    // Index 7 is US915: the first row matches only if the worker reads again, and the EU868 row
    // fails by its region.
    reader->device()->editImage([region](SensorImage &image) {
        image.setBlockByte(SensorImage::BlockLoraRegisters + SensorImage::RegisterRegion, region);
    });

    QVariantMap map;
    // Using the name just read keeps the matching rows independent of how the worker puts a model
    // name together.
    map.insert(QStringLiteral("deviceName"), deviceName.isEmpty() ? modelName : deviceName);
    map.insert(QStringLiteral("frequenceName"), frequenceName);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // No row expects -100, so a call that never ran cannot pass for a result.
    int got = -100;
    // Called directly on the worker, because a request through accessDevice would not hand back
    // the return value.
    rig->onWorker([&] { got = rig->worker->nfcMatchDevice(withPassword(QStringLiteral("123456"), map)); });
    rig->settle();
    QCOMPARE(got, result);
    if (result == 0) {
        QVERIFY(errors.isEmpty());
    } else {
        // One refusal makes one report, and its code is the 9 that the call returned.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), 9);
        QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_NFC_WRITE));
        QCOMPARE(errors.at(0).at(2).toString(), QStringLiteral("Failed.Unmatched device model or LoRa frequency."));
    }
}

void TestWorkerNfc::factoryReset_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("resets");
    QTest::newRow("accepted") << "123456" << 1;
    QTest::newRow("sensorWrongPassword") << "000000" << 0;
}

void TestWorkerNfc::factoryReset()
{
    QFETCH(QString, password);
    QFETCH(int, resets);
    QVERIFY(connectReader());
    // A write goes only to the sensor whose image was read.
    QVERIFY(readImage());
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    emit rig->accessDevice(ACCESS_FACTORY_RESET, withPassword(password));
    rig->settle();
    QCOMPARE(reader->device()->factoryResetCount(), resets);
    // Both phases succeed even with the wrong password: the worker finds reader and tag first, and
    // the refusal comes afterwards from the sensor.
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_NFC_READER, 0}, {CONNECT_NFC_TAG, 0}}));
    // The NFC reset reports neither RESET_DONE nor a login.
    QVERIFY(progress.isEmpty());
    if (resets)
        QVERIFY(errors.isEmpty());
    else
        QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{3, CMDERR_NFC_WRITE}}));
}

void TestWorkerNfc::requestDoneTakesSuccessReportAsSuccess_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::newRow("accepted") << "123456" << true;
    QTest::newRow("sensorWrongPassword") << "000000" << false;
}

// Either password leads to exactly one error report, so the success flag of requestDone cannot
// come from whether a report was sent. It has to follow the code in it, where 0 means done.
void TestWorkerNfc::requestDoneTakesSuccessReportAsSuccess()
{
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QVERIFY(connectReader());
    QVERIFY(readImage());
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    // Both outcomes come as an error report: 0 for the clock taken.
    emit rig->accessDevice(ACCESS_SYNC_TIME, withPassword(password));
    rig->settle();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ACCESS_SYNC_TIME));
    QCOMPARE(done.at(0).at(1).toBool(), ok);
}

void TestWorkerNfc::clockCarriesZone()
{
    QVERIFY(connectReader());
    QVERIFY(readImage());
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    // The count is compared with its value before the request, so the test does not depend on the
    // sensor starting at zero.
    const int before = reader->device()->timeSetCount();
    emit rig->accessDevice(ACCESS_SYNC_TIME, withPassword(QStringLiteral("123456")));
    rig->settle();
    QCOMPARE(reader->device()->timeSetCount(), before + 1);
    // UTC+5:30 in tenths of an hour.
    QCOMPARE(int(reader->device()->sensorZone()), 55);
    // Both times are made signed 64-bit values before they are subtracted, so a sensor clock
    // slightly behind gives a small negative number and not a huge one. Three seconds allow for
    // the transfer.
    QVERIFY(qAbs(qint64(reader->device()->sensorClock()) - QDateTime::currentSecsSinceEpoch()) <= 3);
    // Success is reported as error kind 15 with 0: the window shows the time.
    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{0, CMDERR_NFC_TIME_SYNC}}));
    QCOMPARE(waiting.size(), 1);
}

void TestWorkerNfc::power_data()
{
    QTest::addColumn<bool>("powerOn");
    QTest::addColumn<QString>("password");
    // In spite of its name this is a result code, compared with that of the CONNECT_POWER phase: 0
    // for switched, 3 for refused.
    QTest::addColumn<int>("ok");
    QTest::addColumn<int>("pauses");   // the pauses given the sensor to switch, as the worker counts its waits
    QTest::newRow("on") << true << "123456" << 0 << 1;
    QTest::newRow("off") << false << "123456" << 0 << 1;
    // A refused switch switched nothing: no pause for it.
    QTest::newRow("sensorWrongPassword") << true << "000000" << 3 << 0;
    QTest::newRow("sensorWrongPassword, off") << false << "000000" << 3 << 0;
}

void TestWorkerNfc::power()
{
    QFETCH(bool, powerOn);
    QFETCH(QString, password);
    QFETCH(int, ok);
    QFETCH(int, pauses);
    QVERIFY(connectReader());
    QVERIFY(readImage());
    // The sensor starts in the opposite state, so that a switch shows. The edit passes the worker
    // by, which is why the image is read once more afterwards.
    reader->device()->editImage([powerOn](SensorImage &image) { image.setPowerOn(!powerOn); });
    QVERIFY(readImage());
    // Takes out the waits recorded so far and drops them, so that the count below covers only the
    // power request.
    rig->onWorker([&] { rig->worker->takeWaitTrace(); });
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QVariantMap map;
    map.insert(QStringLiteral("powerOn"), powerOn);
    emit rig->accessDevice(ACCESS_POWER, withPassword(password, map));
    rig->settle();
    // Unlike the factory reset, a power request ends with a phase of its own, and that phase
    // carries the refusal too.
    QCOMPARE(::phases(phases),
             (QList<QPair<int, int>>{{CONNECT_NFC_READER, 0}, {CONNECT_NFC_TAG, 0}, {CONNECT_POWER, ok}}));
    // A refused switch leaves the sensor in its starting state, the opposite of what was asked:
    // asked for on with 000000, it stays off.
    const bool expectedPower = ok == 0 ? powerOn : !powerOn;
    QCOMPARE(reader->device()->powerOn(), expectedPower);
    // The image's power flag follows, as the local responder answers it.
    int flag = -1;
    // The flag is read from the worker's own image. A worker that changed only the sensor, or
    // changed its image in spite of a refusal, would fail here.
    rig->onWorker([&] { flag = rig->worker->nfcImage[NFC_PARAM_OFFSET + 151]; });
    QCOMPARE(flag, expectedPower ? 1 : 0);
    QVector<Timing::Wait> waits;
    rig->onWorker([&] { waits = rig->worker->takeWaitTrace(); });
    QCOMPARE(int(std::count(waits.cbegin(), waits.cend(), Timing::NfcPowerPause)), pauses);
    if (ok == 0)
        QVERIFY(errors.isEmpty());
    else
        QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{3, CMDERR_NFC_WRITE}}));
}

void TestWorkerNfc::commandTakenButUnanswered_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");   // the kind of report that tells it
    QTest::newRow("factory reset") << int(ACCESS_FACTORY_RESET) << int(CMDERR_NFC_WRITE);
    QTest::newRow("power off") << int(ACCESS_POWER) << int(CMDERR_NFC_WRITE);
    // The clock reports under its own kind, for success and for a missing answer alike; the other
    // two use the kind of the NFC writes.
    QTest::newRow("clock") << int(ACCESS_SYNC_TIME) << int(CMDERR_NFC_TIME_SYNC);
}

// The sensor acts on the command and never answers, the reader still there:
// one report says that it took the command unanswered, not that it failed
// (no failed reset, no power phase), and the request ends as not done.
void TestWorkerNfc::commandTakenButUnanswered()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QVERIFY(connectReader());
    QVERIFY(readImage());
    const SensorState before = sensorState();
    // The power row switches the sensor off, which would show nothing if it were off already.
    QVERIFY(before.powerOn);
    QVERIFY(reader->device()->setFault(QStringLiteral("noCommandReply")));
    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    QVariantMap map;
    // The entry goes along with each kind, but only the power request may act on it; the other
    // rows expect the sensor to stay on.
    map.insert(QStringLiteral("powerOn"), false);
    emit rig->accessDevice(kind, withPassword(QStringLiteral("123456"), map));
    rig->settle();

    // Exactly one report with a code of its own, so the window can tell a command with unknown
    // outcome from one refused with code 3.
    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{NFC_WRITE_UNANSWERED, type}}));
    QVERIFY(progress.isEmpty());
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_NFC_READER, 0}, {CONNECT_NFC_TAG, 0}}));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false);
    // The sensor acted.
    SensorState expected = before;
    expected.resets += kind == ACCESS_FACTORY_RESET ? 1 : 0;
    expected.clockSets += kind == ACCESS_SYNC_TIME ? 1 : 0;
    // Off for the power request and still on for the others, which started switched on as checked
    // above.
    expected.powerOn = kind != ACCESS_POWER;
    const SensorState after = sensorState();
    // Compared field by field and not with the struct's operator, because that would include the
    // parameter block, about which this test makes no claim.
    QCOMPARE(after.resets, expected.resets);
    QCOMPARE(after.clockSets, expected.clockSets);
    QCOMPARE(after.powerOn, expected.powerOn);
}

void TestWorkerNfc::imageWriteCommandByte_data()
{
    // An empty name keeps the region the sensor already has.
    QTest::addColumn<QString>("newRegion");
    QTest::addColumn<QString>("joinType");
    QTest::addColumn<QString>("lastJoinType");
    QTest::addColumn<int>("commandByte");
    // The page stored the new region name in the image first (SET 0x75).
    QTest::newRow("region changed") << "US915" << "0" << "1" << 3;
    // The two join columns do not count alike: "0" against a last value of "1" is the same join,
    // and "1" against "1" in the next row is a changed one. Comparing them for equality would turn
    // both results round.
    QTest::newRow("same region, same join") << "" << "0" << "1" << 1;
    QTest::newRow("same region, join changed") << "" << "1" << "1" << 2;
    // A join field that is not shown, with no earlier value to compare, counts as unchanged and
    // gives 1.
    QTest::newRow("hidden join, none before") << "" << "NOT VISIBLE VANTIREELVARONA" << "" << 1;
}

void TestWorkerNfc::imageWriteCommandByte()
{
    QFETCH(QString, newRegion);
    QFETCH(QString, joinType);
    QFETCH(QString, lastJoinType);
    QFETCH(int, commandByte);
    QVERIFY(connectReader());
    QVERIFY(readImage());
    const int sensorRegion = reader->device()->image().regionIndex();
    // The position in the list is the region index. It serves both ways: the sensor's index gives
    // the name to send, and a new name gives the index expected on the sensor, such as 7 for
    // US915.
    const QStringList names = {"CN470", "EU433", "AS923", "AU915", "EU868", "KR920",
                               "IN865", "US915", "US915_HYBRID", "CN779", "RU864"};
    // Index 8 is ruled out because matchDevice_data treats it as one without a name, so no match
    // could succeed with it.
    QVERIFY(sensorRegion >= 0 && sensorRegion < names.size() && sensorRegion != 8);
    // Makes sure that the region row really changes the region; otherwise its 3 would be expected
    // for no reason.
    QVERIFY(names.at(sensorRegion) != newRegion);
    const QString frequenceName = newRegion.isEmpty() ? names.at(sensorRegion) : newRegion;
    QVariantMap basic;
    basic.insert(QStringLiteral("joinType"), joinType);
    QVariantMap map;
    map.insert(QStringLiteral("password"), QStringLiteral("123456"));
    map.insert(QStringLiteral("frequenceName"), frequenceName);
    map.insert(QStringLiteral("loraBasic"), basic);
    // 9 is none of the bytes the rows expect, so a 1, 2 or 3 at the sensor cannot be a copy of it.
    map.insert(QStringLiteral("deviceCmd"), 9);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    rig->onWorker([&] {
        dvpThread *w = rig->worker;
        // The last join type and the new region must be in place before the write, as the command
        // byte is chosen from them. The check comes in between, and unless it returns 0 nothing is
        // written and the comparison below fails.
        w->lastJoinType = lastJoinType;
        if (!newRegion.isEmpty())
            w->qdvp->dvp_set_lora_region(newRegion.toLatin1());
        if (w->checkDevBeforeOpt() == 0)
            w->nfcWriteFlash({map}, true);
    });
    rig->settle();
    QCOMPARE(errors.size(), 0);
    QCOMPARE(reader->device()->lastCommandByte(), commandByte);
    if (!newRegion.isEmpty())
        QCOMPARE(int(reader->device()->image().regionIndex()), int(names.indexOf(newRegion)));
}

void TestWorkerNfc::anotherSensorIsNotWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<QString>("swap");

    QVariantMap settings;
    settings.insert(QStringLiteral("writeToFlash"), true);
    settings.insert(QStringLiteral("reportingInterval"), 1234);
    // A copy of the settings with the two passwords added, so the same request kind is tried both
    // as a plain write and as a password change.
    QVariantMap password = settings;
    password.insert(QStringLiteral("oldPwd"), QStringLiteral("123456"));
    password.insert(QStringLiteral("newPwd"), QStringLiteral("654321"));
    QVariantMap lorawan;
    lorawan.insert(QStringLiteral("writeToFlash"), true);
    lorawan.insert(QStringLiteral("basicModify"), true);
    QVariantMap power;
    power.insert(QStringLiteral("powerOn"), false);
    // Seven operations, each tried with both ways to swap the sensor, give 14 rows.
    const struct {
        const char *name;
        int kind;
        QVariantMap map;
    } operations[] = {
        {"sensor settings Write", ACCESS_WRITE_SENSOR_SETTINGS, settings},
        {"password change", ACCESS_WRITE_SENSOR_SETTINGS, password},
        {"LoRaWAN Apply", ACCESS_WRITE_LORAWAN, lorawan},
        {"upgrade", ACCESS_UPGRADE, QVariantMap()},
        {"factory reset", ACCESS_FACTORY_RESET, QVariantMap()},
        {"clock", ACCESS_SYNC_TIME, QVariantMap()},
        {"power", ACCESS_POWER, power},
    };
    // Another tag, and the same tag with another sensor's identity behind it
    // (the simulator's own way to swap: the serial number changed).
    for (const char *swap : {"another tag", "another serial"}) {
        for (const auto &op : operations)
            QTest::addRow("%s, %s", op.name, swap) << op.kind << op.map << QString::fromLatin1(swap);
    }
}

void TestWorkerNfc::anotherSensorIsNotWritten()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);
    QFETCH(QString, swap);
    QVERIFY(connectReader("SV500-VF8"));
    QVERIFY(readImage());
    // The upgrade gets a proper image file, so that it ends because of the changed sensor and not
    // for want of an image.
    if (kind == ACCESS_UPGRADE)
        map.insert(QStringLiteral("imageName"), writeSensorImage(QStringLiteral("swap")));
    SimIdentity other;
    QVERIFY(other.set(QStringLiteral("serial"), QStringLiteral("BBBB000000000002")));
    // The first way changes the tag's UID as well, which is checked. The second leaves the tag and
    // changes only the serial number behind it, so a worker that compared UIDs alone would miss
    // it.
    if (swap == QLatin1String("another tag")) {
        const QByteArray firstUid = reader->device()->tagUid();
        QVERIFY(reader->device()->swapSensor(QStringLiteral("HB400"), other));
        QVERIFY(reader->device()->tagUid() != firstUid);
    } else {
        QVERIFY(reader->device()->setIdentity(other));
    }
    // Cleared after the swap, so the traffic of connecting and reading is not counted. The state
    // is taken now too, as the swap itself changed it.
    reader->device()->clearLogs();
    const SensorState before = sensorState();

    QSignalSpy errors(rig, &WorkerRig::commandError);
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy done(rig, &WorkerRig::requestDone);
    emit rig->accessDevice(kind, withPassword(QStringLiteral("123456"), map));
    rig->settle();

    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{NFC_SENSOR_CHANGED, CMDERR_NFC_WRITE}}));
    // Only writes are counted: the worker has to read from the sensor to find out that it is
    // another one.
    QCOMPARE(writeMessages(), 0);
    QVERIFY(sensorState() == before);
    // No transfer was tried, so none failed.
    QVERIFY(!ints(progress).contains(UPGRADE_TRANSFER_FAILED));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(1).toBool(), false);
}

void TestWorkerNfc::statusReadTellsAnotherSensor()
{
    QVERIFY(connectReader("HB400"));
    QSignalSpy changed(rig, &WorkerRig::sensorChanged);
    // Both signals write into one list, because two separate spies could not tell which of them
    // came first.
    QStringList order;
    connect(rig, &WorkerRig::sensorChanged, this, [&] { order.append(QStringLiteral("changed")); });
    connect(rig, &WorkerRig::getDevStatus, this, [&] { order.append(QStringLiteral("record")); });
    QVERIFY(readImage());
    QVERIFY(readImage());
    // The same sensor read again is no news.
    QCOMPARE(changed.size(), 0);

    // An empty identity leaves the new sensor with its model's own values.
    QVERIFY(reader->device()->swapSensor(QStringLiteral("SV500-VF8"), SimIdentity()));
    QVERIFY(readImage());
    // Two reads of the first sensor give two plain records. After the swap the change is told
    // before the new record, so a receiver can drop what it holds of the old sensor first.
    QCOMPARE(order, (QStringList{"record", "record", "changed", "record"}));
    QCOMPARE(rig->lastStatus.productName, QStringLiteral("SV500"));

    // The sensor read now is the one written to.
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // Taken after the swap, so it is the count of the sensor now on the reader.
    const int before = reader->device()->timeSetCount();
    emit rig->accessDevice(ACCESS_SYNC_TIME, withPassword(QStringLiteral("123456")));
    rig->settle();
    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{0, CMDERR_NFC_TIME_SYNC}}));
    QCOMPARE(reader->device()->timeSetCount(), before + 1);

    // A new connection holds no image: its first read is no change either.
    changed.clear();
    // This swap would be told as a change like the one before, were it not for the new connection
    // that follows it.
    QVERIFY(reader->device()->swapSensor(QStringLiteral("HB407"), SimIdentity()));
    emit rig->deviceType(WorkerRig::nfc(reader->path()));
    rig->settle();
    QVERIFY(readImage());
    QCOMPARE(changed.size(), 0);
}

void TestWorkerNfc::failedReadKeepsHeldImage()
{
    QVERIFY(connectReader("SV500-VF8"));
    QVERIFY(readImage());
    QByteArray held;
    // Copies the image's bytes on the worker. The copy is the test's own, so later reads cannot
    // change it.
    rig->onWorker([&] { held = QByteArray(reinterpret_cast<const char *>(rig->worker->nfcImage), NFC_IMAGE_SIZE); });

    // Another sensor whose image arrives broken: nothing of it is held, and
    // the window is not told of a change it cannot show.
    QVERIFY(reader->device()->swapSensor(QStringLiteral("HB400"), SimIdentity()));
    // Set after the first read, so the worker already holds a good image that the broken one could
    // spoil.
    QVERIFY(reader->device()->setFault(QStringLiteral("badCrc")));
    QSignalSpy changed(rig, &WorkerRig::sensorChanged);
    QVERIFY(!readImage());
    QCOMPARE(changed.size(), 0);
    QByteArray after;
    rig->onWorker([&] { after = QByteArray(reinterpret_cast<const char *>(rig->worker->nfcImage), NFC_IMAGE_SIZE); });
    // Compared byte for byte, so even a partly stored image would show.
    QCOMPARE(after, held);

    // The held image is still the first sensor's: the one on the reader is
    // not written.
    QVERIFY(reader->device()->setFault(QStringLiteral("badCrc"), false));
    // Drops the traffic of both reads, so that the count of writes below belongs to the clock
    // request.
    reader->device()->clearLogs();
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_SYNC_TIME, withPassword(QStringLiteral("123456")));
    rig->settle();
    // The same report as in anotherSensorIsNotWritten: a failed read does not make the new sensor
    // the one that may be written.
    QCOMPARE(errorPairs(errors), (QList<QPair<int, int>>{{NFC_SENSOR_CHANGED, CMDERR_NFC_WRITE}}));
    QCOMPARE(writeMessages(), 0);
}

// Runs without a display, under a QCoreApplication whose event loop delivers the worker's signals.
// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestWorkerNfc)
#include "tst_workernfc.moc"
