// Firmware upgrade, factory reset, clock and power against the cabled device
// simulator over real pseudo-terminals.

#include "tests/support/devicelog.h"
#include "tests/support/testimages.h"
#include "tests/support/workerrig.h"

#include "link/timingpolicy.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

namespace {

// Scans the whole log and lets later matches overwrite earlier ones, so the newest type 5 frame
// with this id wins. The result is empty when nothing matched, so callers compare the size or the
// full bytes before relying on it.
QByteArray lastSetPayload(const CabledDevice *device, int id)
{
    QByteArray payload;
    for (const SimLogEntry &e : device->log())
        if (e.direction == SimLogEntry::In && e.type == 5 && e.id == id)
            payload = e.payload;
    return payload;
}

} // namespace

// Each test takes a simulated device from connected(), emits a request on the rig, waits, then
// compares the rig's signals with the frames that the device logged. Requests run through the
// worker while the signal spies collect here, so results may only be read after settle() or a QTRY
// wait.
class TestWorkerOps : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs once, init() and cleanup() run around
    // each data row, and a slot ending in _data only fills the table for its namesake.
    void initTestCase();
    void init();
    void cleanup();

    void cabledUpgradeSendsDecipheredImage();
    void upgradeFailures_data();
    void upgradeFailures();
    void upgradeWithoutKeySendsNothing();
    void shortImageIsRefused_data();
    void shortImageIsRefused();
    void statusRefreshWaitsForUpgrade();
    void factoryResetLogsInAgain();
    void factoryResetNotAnswered_data();
    void factoryResetNotAnswered();
    void clockCalendarFormInUtc();
    void clockSkippedForModels_data();
    void clockSkippedForModels();
    void cabledSensorClockCarriesZone();
    void cabledPower_data();
    void cabledPower();

private:
    // Lives as long as the test object, so files stay on disk between tests and a reused name is
    // overwritten.
    QTemporaryDir files;
    // Borrowed from the rig and valid only between init() and cleanup(); it is not deleted here.
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;

    // Adds a device, logs in to it and reads its status once. It returns nullptr on failure
    // because the QVERIFY macros cannot be used in a function that returns a value, so each caller
    // checks the pointer first.
    CabledDevice *connected(const QString &model)
    {
        CabledDevice *d = sim->addCabledDevice(model);
        d->setPassword("123456");
        QSignalSpy spy(rig, &WorkerRig::retConnect);
        emit rig->deviceType(WorkerRig::cabled(d->path()));
        rig->settle();
        // A good connection reports two phases, the second with result 0. The size is tested first
        // because at(1) would be out of range on a shorter list.
        if (spy.size() != 2 || spy.at(1).at(1).toInt() != 0)
            return nullptr;
        // The identity that the model tests run on.
        QSignalSpy status(rig, &WorkerRig::getDevStatus);
        emit rig->accessDevice(ACCESS_READ_STATUS, {});
        rig->settle();
        // Drops the frames of the connection itself, so that typeIds() in a test lists only what
        // its own request caused.
        d->clearLog();
        return status.size() == 1 ? d : nullptr;
    }

    // Returns the path of the written file, or an empty string when writing failed.
    QString writeEnciphered(const QByteArray &plain, const QString &name)
    {
        const QString path = files.filePath(name + ".bin");
        return TestImages::writeEnciphered(plain, path) ? path : QString();
    }

    static QVariantList upgradeList(const QString &path)
    {
        QVariantMap map;
        map.insert(QStringLiteral("imageName"), path);
        return {map};
    }

    // An empty key removes the entry instead of storing an empty value. The local QSettings writes
    // its changes out when it is destroyed on return, so the file is up to date before the next
    // request.
    void setImageKey(const QString &key)
    {
        QSettings s(SettingsPath::filePath(), QSettings::IniFormat);
        if (key.isEmpty())
            s.remove(QStringLiteral("Upgrade/imageKey"));
        else
            s.setValue(QStringLiteral("Upgrade/imageKey"), key);
    }
};

// Kolkata is UTC+5:30 without daylight saving, so the expected zone value is the same all year,
// and a local time sent in place of UTC would be hours off. tzset() makes the C library read the
// changed variable.
void TestWorkerOps::initTestCase()
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
}

void TestWorkerOps::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
    // Set again for every test, because upgradeWithoutKeySendsNothing() removes the key from the
    // settings.
    setImageKey(TestImages::testKey());
}

// Qt Test calls this after a failed test too, so the rig is released even when a QVERIFY returned
// early.
void TestWorkerOps::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestWorkerOps::cabledUpgradeSendsDecipheredImage()
{
    CabledDevice *d = connected("RK5277");
    QVERIFY(d);
    // 50 frames of 1000 bytes: progress in steps of 2 percent.
    const QByteArray plain = TestImages::controllerImage(50000);
    const QString path = writeEnciphered(plain, "rk5277");
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_UPGRADE, upgradeList(path));
    // Codes below zero end an upgrade, whether it succeeded or failed; stages and percentages are
    // positive. The isEmpty() test guards last().
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() < 0, TestTime::ms(30000));
    const QList<int> codes = ints(progress);
    QCOMPARE(codes.mid(0, 3), (QList<int>{1, 2, 3}));
    QCOMPARE(codes.mid(codes.size() - 2), (QList<int>{99, UPGRADE_DONE}));
    // Cuts off the three stage codes in front and the two closing codes behind, five in all. What
    // remains runs from 4 to 98, so no percentage can be mistaken for stage 1, 2 or 3.
    const QList<int> percents = codes.mid(3, codes.size() - 5);
    QCOMPARE(percents.first(), 4);
    QCOMPARE(percents.last(), 98);
    for (int i = 1; i < percents.size(); ++i)
        QVERIFY(percents.at(i) > percents.at(i - 1));
    QCOMPARE(errors.size(), 0);

    QVERIFY(d->imageComplete());
    // The data part after the 16-byte header, deciphered.
    QCOMPARE(d->receivedImage(), plain.mid(16));
    // The header travels apart from the data: three 32-bit numbers and a four-letter tag make up
    // the 16 bytes that mid(16) left out above.
    const SimImageInfo info = d->imageInfo();
    QCOMPARE(info.first, quint32(0x11223344));
    QCOMPARE(info.tag, QByteArray("RK44"));
    QCOMPARE(info.valueA, quint32(0xa1a2a3a4));
    QCOMPARE(info.valueB, quint32(0xb1b2b3b4));
}

// The codes column holds the stages expected before the closing code, without percentages. An
// unreadable file fails before stage 1 is reported.
void TestWorkerOps::upgradeFailures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QList<int>>("codes");
    QTest::newRow("beginRefused") << "beginRefused" << QList<int>{1, UPGRADE_BEGIN_FAILED};
    QTest::newRow("headerRefused") << "headerRefused" << QList<int>{1, 2, UPGRADE_TRANSFER_FAILED};
    QTest::newRow("keepAlivesRefused") << "keepAlivesRefused" << QList<int>{1, 2, 3, UPGRADE_TRANSFER_FAILED};
    QTest::newRow("endRefused") << "endRefused" << QList<int>{1, 2, 3, 99, UPGRADE_TRANSFER_FAILED};
    QTest::newRow("unreadableFile") << "unreadableFile" << QList<int>{UPGRADE_FILE_ERROR};
}

void TestWorkerOps::upgradeFailures()
{
    QFETCH(QString, fixture);
    QFETCH(QList<int>, codes);
    CabledDevice *d = connected("RK5277");
    QVERIFY(d);
    // Silent frames wait out the reply window.
    Timing::set(Timing::LinkReplyWait, 500);
    // Pauses long enough for a keep-alive.
    Timing::set(Timing::UpgradeReopenPause, 300);
    Timing::set(Timing::UpgradeEndPause, 300);
    // The size fixes the fault positions below: 40000 less the 16-byte header is 39984 bytes, or
    // 40 data frames. Counting from the begin marker as 0, the header is 1, the data 2 to 41 and
    // the end marker 42. Another size needs another offset.
    QString path = writeEnciphered(TestImages::controllerImage(40000), "image");
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    // The fault waits for its frame on the device's side, whatever the
    // threads' order: the image's frames are the begin marker, the header,
    // 40 data frames of up to 1000 bytes,
    // then the end marker.
    if (fixture == QLatin1String("beginRefused"))
        QVERIFY(d->addFault("silent@image*1"));
    else if (fixture == QLatin1String("headerRefused"))
        QVERIFY(d->addFault("silent@image+1*1"));
    else if (fixture == QLatin1String("keepAlivesRefused"))
        QVERIFY(d->addFault("silent@keepalive"));
    else if (fixture == QLatin1String("endRefused"))
        QVERIFY(d->addFault("silent@image+42*1"));
    else if (fixture == QLatin1String("unreadableFile"))
        path = files.filePath("missing.bin");
    emit rig->accessDevice(ACCESS_UPGRADE, upgradeList(path));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(0).toInt() < 0, TestTime::ms(30000));
    rig->settle();
    QList<int> got;
    // Keeps stages, 99 and the negative closing codes, and drops the percentages: 1, 2, 3, 50, 99
    // and a failure come out without the 50.
    for (int code : ints(progress))
        if (code <= 3 || code == 99)
            got.append(code);
    QCOMPARE(got, codes);
    if (fixture == QLatin1String("unreadableFile"))
        QCOMPARE(typeIds(d), QStringList{"1"});
    // The whole image was heard before the end marker went unanswered.
    if (fixture == QLatin1String("endRefused"))
        QCOMPARE(d->receivedImage(), TestImages::controllerImage(40000).mid(16));
}

void TestWorkerOps::upgradeWithoutKeySendsNothing()
{
    CabledDevice *d = connected("RK5277");
    QVERIFY(d);
    const QString path = writeEnciphered(TestImages::controllerImage(2000), "nokey");
    // Done after the image is written, so the file is in order and the absent key is the only
    // obstacle.
    setImageKey(QString());
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_UPGRADE, upgradeList(path));
    rig->settle();
    // One report of the cause; the upgrade only ends, with no file error.
    QCOMPARE(ints(progress), QList<int>{UPGRADE_NOT_STARTED});
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_FILE));
    QVERIFY(errors.at(0).at(2).toString().contains(QLatin1String("imageKey")));
    // Only the request's login reached the device.
    QCOMPARE(typeIds(d), QStringList{"1"});
}

// 15 is the longest length that still falls short of the 16-byte header.
void TestWorkerOps::shortImageIsRefused_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("15 bytes") << 15;
}

void TestWorkerOps::shortImageIsRefused()
{
    QFETCH(int, length);
    CabledDevice *d = connected("RK5277");
    QVERIFY(d);
    // Written as is: shorter than the 16-byte header.
    const QString path = files.filePath("short.bin");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(length, 'x'));
    // Closing flushes the buffer before the worker opens the file; otherwise the 15 byte row could
    // look like an empty file.
    f.close();
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    emit rig->accessDevice(ACCESS_UPGRADE, upgradeList(path));
    rig->settle();
    QCOMPARE(ints(progress), QList<int>{UPGRADE_FILE_ERROR});
    QCOMPARE(typeIds(d), QStringList{"1"});
}

void TestWorkerOps::statusRefreshWaitsForUpgrade()
{
    CabledDevice *d = connected("RK5277");
    QVERIFY(d);
    Timing::set(Timing::UpgradeReopenPause, 300);
    const QString path = writeEnciphered(TestImages::controllerImage(3000), "refresh");
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    // The window's status refresh fires while the port is closed for the
    // device's restart into its loader.
    connect(rig, &WorkerRig::upgradeProgress, this, [this](int code) {
        // Three data frames advance about 33 percent each, so 2 can only be the stage code and the
        // refresh is requested once.
        if (code == 2)
            emit rig->accessDevice(ACCESS_READ_STATUS, {});
    });
    emit rig->accessDevice(ACCESS_UPGRADE, upgradeList(path));
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, TestTime::ms(30000));
    // The status has arrived by now, so finding the closing code already last shows that the
    // refresh was held until the upgrade ended.
    QCOMPARE(ints(progress).last(), int(UPGRADE_DONE));
    QCOMPARE(errors.size(), 0);
    QVERIFY(d->imageComplete());
}

void TestWorkerOps::factoryResetLogsInAgain()
{
    CabledDevice *d = connected("RK4442");
    QVERIFY(d);
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    emit rig->accessDevice(ACCESS_FACTORY_RESET, {});
    QTRY_COMPARE_WITH_TIMEOUT(progress.size(), 1, TestTime::ms(20000));
    rig->settle();
    QCOMPARE(ints(progress), QList<int>{RESET_DONE});
    // The leading :: is needed because the local spy named phases hides the helper function. A
    // reset reports a single login phase, unlike the two of a first connection.
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_LOGIN, 0}}));
    QCOMPARE(waiting.size(), 2);
    QCOMPARE(waiting.at(0).at(0).toBool(), true);
    QCOMPARE(waiting.at(1).at(0).toBool(), false);
    // login, reset, login after the restart; no clock for an RK44 model.
    QCOMPARE(typeIds(d), (QStringList{"1", "7", "1"}));
}

void TestWorkerOps::factoryResetNotAnswered_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("portStays");

    // The frame went out whole on a port that stayed: the device may have
    // reset, which is told as such and not as a failed reset.
    QTest::newRow("no answer") << "silent@reset" << true;
    // The port went instead of an answer: a failed reset, as before.
    QTest::newRow("the port pulled") << "vanish@reset*1" << false;
}

void TestWorkerOps::factoryResetNotAnswered()
{
    QFETCH(QString, fault);
    QFETCH(bool, portStays);

    CabledDevice *d = connected("RK4442");
    QVERIFY(d);
    QVERIFY(d->addFault(fault));
    // Shortened only after connected(), so the first login does not run under the shorter wait.
    Timing::set(Timing::LinkReplyWait, 500);
    QSignalSpy progress(rig, &WorkerRig::upgradeProgress);
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QSignalSpy errors(rig, &WorkerRig::commandError);
    emit rig->accessDevice(ACCESS_FACTORY_RESET, {});
    // The rows answer through different signals, an error when the port stays and a progress code
    // when it goes, so either one ends the wait.
    QTRY_VERIFY_WITH_TIMEOUT(progress.size() + errors.size() > 0, TestTime::ms(20000));
    rig->settle();
    // Neither row may report a login phase, since no restart was confirmed.
    QCOMPARE(phases.size(), 0);
    if (portStays) {
        QCOMPARE(progress.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), 1);
        QCOMPARE(errors.at(0).at(1).toInt(), int(CMDERR_UNANSWERED));
    } else {
        QCOMPARE(ints(progress), QList<int>{RESET_FAILED});
    }
}

void TestWorkerOps::clockCalendarFormInUtc()
{
    CabledDevice *d = connected("RK4442");
    QVERIFY(d);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // A controller of neither series 5 nor 44 takes the calendar form.
    rig->onWorker([this] { rig->worker->setDeviceTime({}, QStringLiteral("RK3322")); });
    const QByteArray payload = lastSetPayload(d, 0x0b);
    QCOMPARE(payload.size(), 9);
    const auto b = reinterpret_cast<const quint8 *>(payload.constData());
    // Seconds, minutes, hours, day and month take one byte each from byte 1 on, then the year with
    // its low byte first: 2025 is 0x07e9, sent as e9 07.
    const QDateTime sent(QDate(b[6] | (b[7] << 8), b[5], b[4]), QTime(b[3], b[2], b[1]), Qt::UTC);
    QVERIFY(qAbs(sent.secsTo(before)) <= 2);
    // Qt counts Monday as 1 and Sunday as 7, so Sunday is expected as 7 and not 0.
    QCOMPARE(int(b[8]), sent.date().dayOfWeek());
}

void TestWorkerOps::clockSkippedForModels_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("series 5") << "RK5277";
    QTest::newRow("RK44") << "RK4442";
    QTest::newRow("node") << "RK44P4";
}

void TestWorkerOps::clockSkippedForModels()
{
    QFETCH(QString, name);
    CabledDevice *d = connected("RK4442");
    QVERIFY(d);
    rig->onWorker([this, name] { rig->worker->setDeviceTime({}, name); });
    // connected() emptied the log, so an empty list means that not even a login was sent.
    QCOMPARE(typeIds(d), QStringList());
}

void TestWorkerOps::cabledSensorClockCarriesZone()
{
    CabledDevice *d = connected("SV500");
    QVERIFY(d);
    QVariantMap map;
    map.insert(QStringLiteral("password"), QStringLiteral("123456"));
    QSignalSpy waiting(rig, &WorkerRig::waitingVisible);
    emit rig->accessDevice(ACCESS_SYNC_TIME, {map});
    rig->settle();
    const QByteArray payload = lastSetPayload(d, 0x0b);
    QCOMPARE(payload.size(), 7);
    const auto b = reinterpret_cast<const quint8 *>(payload.constData());
    // Seconds since 1970, low byte first. The top byte is widened to quint32 before the shift,
    // since as an int a value of 0x80 or more would turn the result negative.
    const qint64 sent = qint64(b[1] | (b[2] << 8) | (b[3] << 16) | (quint32(b[4]) << 24));
    QVERIFY(qAbs(sent - QDateTime::currentSecsSinceEpoch()) <= 2);
    // UTC+5:30 in tenths of an hour.
    QCOMPARE(int(qint16(b[5] | (b[6] << 8))), 55);
    QCOMPARE(waiting.size(), 1);
}

void TestWorkerOps::cabledPower_data()
{
    QTest::addColumn<int>("powerOn");
    QTest::addColumn<bool>("refused");
    // Despite its name this is the result code expected with CONNECT_POWER: 0 when the device
    // accepts, 1 when it refuses.
    QTest::addColumn<int>("ok");
    QTest::newRow("on") << 1 << false << 0;
    QTest::newRow("on refused") << 1 << true << 1;
    QTest::newRow("off") << 0 << false << 0;
}

void TestWorkerOps::cabledPower()
{
    QFETCH(int, powerOn);
    QFETCH(bool, refused);
    QFETCH(int, ok);
    CabledDevice *d = connected("RK44-P4");
    QVERIFY(d);
    if (refused)
        QVERIFY(d->addFault("refuse-set@0x59"));
    QSignalSpy phases(rig, &WorkerRig::retConnect);
    QVariantMap map;
    map.insert(QStringLiteral("powerOn"), powerOn);
    emit rig->accessDevice(ACCESS_POWER, {map});
    rig->settle();
    QCOMPARE(::phases(phases), (QList<QPair<int, int>>{{CONNECT_POWER, ok}}));
    // The payload is the id byte 0x59 followed by 01 or 00 for the state. A refused request is
    // logged as well, so this holds for every row.
    QCOMPARE(lastSetPayload(d, 0x59), QByteArray::fromHex(powerOn ? "5901" : "5900"));
    // The port is usable afterwards.
    QSignalSpy status(rig, &WorkerRig::getDevStatus);
    emit rig->accessDevice(ACCESS_READ_STATUS, {});
    rig->settle();
    QCOMPARE(status.size(), 1);
}

// Runs with a QCoreApplication, so no display is needed, yet events and queued signals still work.
// The moc include below is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestWorkerOps)
#include "tst_workerops.moc"
