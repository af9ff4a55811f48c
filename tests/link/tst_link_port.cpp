// The firmware image stream and the serial port's control and monitor,
// against the cabled device simulator over real pseudo-terminals.

#include "link/monitorserialport.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "simulator.h"
#include "tests/support/testtime.h"
#include "worker/settingspath.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <pty.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

SerialInfo settingsFor(const QString &path)
{
    SerialInfo s;
    s.portName = path;
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    return s;
}

QByteArray imageOf(int size)
{
    QByteArray b;
    for (int i = 0; i < size; ++i)
        b.append(char((i * 31 + i / 256) & 0xff));
    return b;
}

// CPU time of the calling thread: the one the link and its port live on,
// where a storm of port errors would spin.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

class TestLinkPort : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Firmware image
    void chunkSizeRule_data();
    void chunkSizeRule();
    void framesOfASmallImage();
    void beginCloseReopenInfoSequence();
    void keepAliveCadence_data();
    void keepAliveCadence();
    void pacingValue_data();
    void pacingValue();
    void pacingIsSlept();
    void gapStartsOnceTheFrameLeft();
    void interruptionStopsBetweenFrames_data();
    void interruptionStopsBetweenFrames();
    void infoFrameTag_data();
    void infoFrameTag();

    // Port and monitor
    void presenceMatching_data();
    void presenceMatching();
    void initReopensWithNewSettings();
    void pulledAnnouncementClosesAndReopens();
    void monitoringOffLeavesThePortToTheCaller();
    void hangUpIsOneDisconnection_data();
    void hangUpIsOneDisconnection();

private:
    bool connectTo(const QString &model, const QByteArray &rawName = {});
    QString announcementOf(const CabledDevice *d) const;
    int sendWholeImage(const QByteArray &image);

    QTemporaryDir portsDir;
    QTemporaryDir settingsDir;
    Simulator *sim = nullptr;
    CabledDevice *device = nullptr;
    qdvp *link = nullptr;
};

void TestLinkPort::initTestCase()
{
    QVERIFY(portsDir.isValid());
    qputenv(PortDirectory::kDirectoryVariable, portsDir.path().toLocal8Bit());
    SettingsPath::setDirectory(settingsDir.path());
    Timing::reset();
    Timing::setScale(0.01);
    // A bound on the simulator's answers, which ends with the answer; a
    // keep-alive left unanswered on purpose waits it out twice. As generous
    // as the other link tests': at a second, the end marker's answer came
    // late on a busy machine, after the simulator took in the image.
    Timing::set(Timing::LinkReplyWait, TestTime::ms(2000));
    // So is the wait for a frame's bytes to leave (a hundredth of it is
    // 30 ms, which a busy machine's scheduler alone outlasts).
    Timing::set(Timing::LinkWriteWait, TestTime::ms(3000));
    Timing::set(Timing::UpgradeFrameGap, 1);
    sim = new Simulator(this);
}

void TestLinkPort::cleanupTestCase()
{
    Timing::reset();
    SettingsPath::setDirectory(QString());
}

void TestLinkPort::init()
{
    QFile::remove(SettingsPath::filePath());
}

void TestLinkPort::cleanup()
{
    delete link;
    link = nullptr;
    device = nullptr;
}

bool TestLinkPort::connectTo(const QString &model, const QByteArray &rawName)
{
    device = sim->addCabledDevice(model);
    if (device == nullptr)
        return false;
    if (!rawName.isEmpty())
        device->setParam(0x71, rawName);
    link = new qdvp;
    if (!link->initSerialPort(settingsFor(device->path())))
        return false;
    // The device answers nothing but a login until it is logged in.
    const QByteArray password("123456");
    if (link->dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())) != 0)
        return false;
    QByteArray name;
    if (link->dvp_get_product_name(&name) != 0)
        return false;
    device->clearLog();
    return true;
}

QString TestLinkPort::announcementOf(const CabledDevice *d) const
{
    for (const QString &f : QDir(portsDir.path()).entryList({"*.port"})) {
        QFile file(portsDir.filePath(f));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(d->path().toUtf8()))
            return portsDir.filePath(f);
    }
    return QString();
}

int TestLinkPort::sendWholeImage(const QByteArray &image)
{
    const uint8_t tag[8] = {'T', 'A', 'G', '1', 'T', 'A', 'G', '2'};
    const uint32_t a = 0x01020304, b = uint32_t(image.size());
    if (link->dvp_send_image_begin() != 0 || link->dvp_send_image_info(0x11, tag, &a, &b) != 0)
        return -1;
    const int r = link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size()));
    if (r != 0)
        return r;
    return link->dvp_send_image_end();
}

// ---- Firmware image ----

void TestLinkPort::chunkSizeRule_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("rawName");
    QTest::addColumn<QByteArray>("version");   // held by the device; "-" = not read
    QTest::addColumn<int>("chunk");
    QTest::newRow("second character 4") << "RK4442" << QByteArray() << QByteArray("-") << 1000;
    QTest::newRow("5xxx with a software version") << "RK5277" << QByteArray() << QByteArray("0118") << 1000;
    QTest::newRow("5xxx, version not read") << "RK5277" << QByteArray() << QByteArray("-") << 128;
    QTest::newRow("5xxx, version of zero bytes") << "RK5277" << QByteArray() << QByteArray(4, '\0') << 128;
    QTest::newRow("SV sensor") << "SV500" << QByteArray() << QByteArray("-") << 1000;
    QTest::newRow("HB sensor") << "HB407" << QByteArray() << QByteArray("-") << 1000;
    QTest::newRow("other controller") << "RK5277" << QByteArray("6277") << QByteArray("0118") << 128;
    QTest::newRow("single character 5 with a version") << "RK5277" << QByteArray("5") << QByteArray("0101") << 1000;
    QTest::newRow("single character 4") << "RK5277" << QByteArray("4") << QByteArray("-") << 128;
}

void TestLinkPort::chunkSizeRule()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, rawName);
    QFETCH(QByteArray, version);
    QFETCH(int, chunk);
    QVERIFY(connectTo(model, rawName));
    if (version != "-") {
        device->setParam(0x74, version);
        QByteArray sw;
        QCOMPARE(link->dvp_get_product_swver(&sw), 0);
    }
    QCOMPARE(link->imageChunkSize(), chunk);

    // A whole image goes over in chunks of that size and arrives intact.
    const QByteArray image = imageOf(2500);
    device->clearLog();
    QCOMPARE(sendWholeImage(image), 0);
    QVERIFY(device->imageComplete());
    QCOMPARE(device->receivedImage(), image);
    QList<int> sizes;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction == SimLogEntry::In && e.type == DVP_FRAME_IMAGE)
            sizes.append(e.payload.size());
    }
    // begin marker, info, the data frames, end marker
    QCOMPARE(sizes.first(), 21);
    QCOMPARE(sizes.last(), 19);
    const QList<int> data = sizes.mid(2, sizes.size() - 3);
    QCOMPARE(data.size(), (image.size() + chunk - 1) / chunk);
    for (int i = 0; i + 1 < data.size(); ++i)
        QCOMPARE(data.at(i), chunk);
    QCOMPARE(data.last(), image.size() - (data.size() - 1) * chunk);
}

void TestLinkPort::framesOfASmallImage()
{
    QVERIFY(connectTo("RK5277"));
    QCOMPARE(link->imageChunkSize(), 128);
    QSignalSpy progress(link, &qdvp::getImageSize);
    const QByteArray image = imageOf(129);
    QCOMPARE(link->dvp_send_image_begin(), 0);
    const uint8_t tag[4] = {1, 2, 3, 4};
    const uint32_t a = 0, b = 129;
    QCOMPARE(link->dvp_send_image_info(7, tag, &a, &b), 0);
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), 129), 0);
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.at(0).at(0).value<uint32_t>(), 128u);
    QCOMPARE(progress.at(1).at(0).value<uint32_t>(), 129u);
    QTRY_COMPARE(device->imageDataFrames(), 2);
    // The last data frame: 7E 03 06 00 xx 7E.
    const QList<SimLogEntry> log = device->log();
    QCOMPARE(log.last().payload, image.right(1));

    // An empty image sends nothing.
    device->clearLog();
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), 0), 0);
    // Nothing before a keep-alive that the device answers.
    QCOMPARE(link->dvp_send_keepalive(), 0);
    QCOMPARE(device->requestCount(DVP_FRAME_KEEPALIVE), 1);
    QCOMPARE(device->requestCount(DVP_FRAME_IMAGE), 0);
}

void TestLinkPort::beginCloseReopenInfoSequence()
{
    QVERIFY(connectTo("RK4442"));
    const QByteArray image = imageOf(5000);
    QCOMPARE(link->dvp_send_image_begin(), 0);

    // The caller closes the port around the device's preparation pause.
    link->dvp_set_auto_monitor(false);
    link->auto_close_serialport();
    QVERIFY(!link->serialPort()->isOpen());
    QTest::qWait(Timing::ms(Timing::UpgradeReopenPause));
    link->auto_reopen_serialport();
    QVERIFY(link->serialPort()->isOpen());
    link->dvp_set_auto_monitor(true);

    const uint8_t tag[4] = {'R', 'K', '4', '4'};
    const uint32_t a = 0xdeadbeef, b = uint32_t(image.size());
    QCOMPARE(link->dvp_send_image_info(0x5000, tag, &a, &b), 0);
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size())), 0);
    QTest::qWait(Timing::ms(Timing::UpgradeEndPause));
    QCOMPARE(link->dvp_send_image_end(), 0);

    QVERIFY(device->imageComplete());
    QCOMPARE(device->imageDigest(), QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    QCOMPARE(device->imageInfo().first, 0x5000u);
    QCOMPARE(device->imageInfo().tag, QByteArray("RK44"));
    QCOMPARE(device->imageInfo().valueA, 0xdeadbeefu);
    QCOMPARE(device->imageInfo().valueB, 5000u);
}

void TestLinkPort::keepAliveCadence_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("dataFrames");
    QTest::addColumn<int>("keepAlives");
    QTest::addColumn<QString>("order");   // of data frames (d) and keep-alives (k)
    const QString thirty(30, 'd');
    QTest::newRow("every keep-alive answered") << QString() << 0 << 61 << 2 << thirty + "k" + thirty + "kd";
    QTest::newRow("refused twice, then accepted") << QString("silent@keepalive*2") << 0 << 61 << 4
                                                  << thirty + "kkk" + thirty + "kd";
    QTest::newRow("refused three times") << QString("silent@keepalive*3") << 1 << 30 << 3 << thirty + "kkk";
}

void TestLinkPort::keepAliveCadence()
{
    QFETCH(QString, fault);
    QFETCH(int, result);
    QFETCH(int, dataFrames);
    QFETCH(int, keepAlives);
    QFETCH(QString, order);
    QVERIFY(connectTo("RK5277"));   // 128-byte chunks
    const QByteArray image = imageOf(61 * 128);
    QCOMPARE(link->dvp_send_image_begin(), 0);
    const uint8_t tag[4] = {};
    const uint32_t a = 0, b = 0;
    QCOMPARE(link->dvp_send_image_info(0, tag, &a, &b), 0);
    if (!fault.isEmpty())
        QVERIFY(device->addFault(fault));
    device->clearLog();
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size())),
             result);
    QTRY_COMPARE(device->imageDataFrames(), dataFrames);
    QCOMPARE(device->requestCount(DVP_FRAME_KEEPALIVE), keepAlives);

    // Keep-alives come after the 30th and the 60th data frame, never between.
    QString seen;
    for (const SimLogEntry &e : device->log()) {
        if (e.direction == SimLogEntry::In)
            seen += e.type == DVP_FRAME_KEEPALIVE ? 'k' : 'd';
    }
    QCOMPARE(seen, order);
}

void TestLinkPort::pacingValue_data()
{
    QTest::addColumn<QString>("value");    // "-" = key absent
    QTest::addColumn<int>("ms");
    const int policy = 1;   // UpgradeFrameGap as set for this test
    QTest::newRow("absent") << "-" << policy;
    QTest::newRow("zero") << "0" << policy;
    QTest::newRow("not a number") << "soon" << policy;
    QTest::newRow("negative") << "-5" << policy;
    QTest::newRow("fifty") << "50" << 50;
    QTest::newRow("one") << "1" << 1;
}

void TestLinkPort::pacingValue()
{
    QFETCH(QString, value);
    QFETCH(int, ms);
    if (value != "-") {
        QSettings s(SettingsPath::filePath(), QSettings::IniFormat);
        s.setValue(QStringLiteral("SerialPortInfo/upgradeWait"), value);
    }
    QCOMPARE(qdvp::upgradeWaitMs(), ms);
    // Unset, the pause is the policy's (400 ms unscaled).
    Timing::set(Timing::UpgradeFrameGap, 400);
    QCOMPARE(qdvp::upgradeWaitMs(), value == "50" || value == "1" ? ms : 400);
    Timing::set(Timing::UpgradeFrameGap, 1);
}

void TestLinkPort::pacingIsSlept()
{
    QVERIFY(connectTo("RK5277"));
    const QByteArray image = imageOf(10 * 128);
    QElapsedTimer clock;

    Timing::set(Timing::UpgradeFrameGap, 15);
    clock.start();
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size())), 0);
    QVERIFY2(clock.elapsed() >= 10 * 15, qPrintable(QString::number(clock.elapsed())));

    {
        QSettings s(SettingsPath::filePath(), QSettings::IniFormat);
        s.setValue(QStringLiteral("SerialPortInfo/upgradeWait"), 40);
    }
    clock.restart();
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size())), 0);
    QVERIFY2(clock.elapsed() >= 10 * 40, qPrintable(QString::number(clock.elapsed())));
    Timing::set(Timing::UpgradeFrameGap, 1);
}

void TestLinkPort::gapStartsOnceTheFrameLeft()
{
    // The simulator here takes bytes at once; only the link's own wait for
    // each frame's time on the line makes the stream last this long.
    QVERIFY(connectTo("RK5277"));
    QVERIFY(!device->linePacing());
    const int chunk = link->imageChunkSize();
    const int frames = 10;
    const QByteArray image = imageOf(frames * chunk);
    const int gap = 15;
    Timing::set(Timing::UpgradeFrameGap, gap);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size())), 0);
    const qint64 elapsedNs = clock.nsecsElapsed();
    Timing::set(Timing::UpgradeFrameGap, 1);
    // 8N1: ten bits a byte; five bytes of framing around each chunk.
    const qint64 frameNs = qint64(chunk + 5) * 10 * 1000000000 / link->serialPort()->baudRate();
    QVERIFY2(elapsedNs >= frames * (frameNs + qint64(gap) * 1000000), qPrintable(QString::number(elapsedNs)));
}

void TestLinkPort::interruptionStopsBetweenFrames_data()
{
    QTest::addColumn<int>("stopAfter");   // bytes sent when the program starts to close
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("frames");
    QTest::newRow("mid-image") << 256 << 1 << 2;
    QTest::newRow("after the last frame") << 10 * 128 << 0 << 10;
}

void TestLinkPort::interruptionStopsBetweenFrames()
{
    QFETCH(int, stopAfter);
    QFETCH(int, result);
    QFETCH(int, frames);
    CabledDevice *rk = sim->addCabledDevice("RK5277");
    QVERIFY(rk);
    const QByteArray image = imageOf(10 * 128);
    int r = -1;
    // As on the worker thread when the window closes: the thread is asked to
    // stop while the image goes over.
    QThread *thread = QThread::create([&] {
        qdvp link;
        if (!link.initSerialPort(settingsFor(rk->path())))
            return;
        const QByteArray password("123456");
        if (link.dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())) != 0)
            return;
        const uint8_t tag[4] = {1, 2, 3, 4};
        const uint32_t a = 0, b = uint32_t(image.size());
        if (link.dvp_send_image_begin() != 0 || link.dvp_send_image_info(7, tag, &a, &b) != 0)
            return;
        QObject::connect(&link, &qdvp::getImageSize, [stopAfter](uint32_t sent) {
            if (int(sent) >= stopAfter)
                QThread::currentThread()->requestInterruption();
        });
        r = link.dvp_send_upgrade_image(reinterpret_cast<const uchar *>(image.constData()), uint32_t(image.size()));
    });
    thread->start();
    QVERIFY(thread->wait(TestTime::ms(10000)));
    delete thread;
    QCOMPARE(r, result);
    // Whole frames only: the one on the line when the stop came was finished.
    QTRY_COMPARE(rk->imageDataFrames(), frames);
    QVERIFY(!rk->imageComplete());
}

void TestLinkPort::infoFrameTag_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("payload");
    QTest::newRow("controller: 4-byte tag") << "RK4442" << 16;
    QTest::newRow("SV sensor: 8-byte tag") << "SV500" << 20;
    QTest::newRow("HB sensor: 8-byte tag") << "HB407" << 20;
}

void TestLinkPort::infoFrameTag()
{
    QFETCH(QString, model);
    QFETCH(int, payload);
    QVERIFY(connectTo(model));
    QCOMPARE(link->dvp_send_image_begin(), 0);
    const uint8_t tag[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    const uint32_t a = 1, b = 2;
    QCOMPARE(link->dvp_send_image_info(3, tag, &a, &b), 0);
    const QList<SimLogEntry> log = device->log();
    QCOMPARE(log.at(0).payload, QByteArray("elvarona image begin@"));
    QCOMPARE(log.at(2).payload.size(), payload);
    QCOMPARE(device->imageInfo().tag, QByteArray("abcdefgh").left(payload - 12));
}

// ---- Port and monitor ----

void TestLinkPort::presenceMatching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<bool>("present");
    // The list: A by Acme, B by Other, C without a manufacturer.
    QTest::newRow("same entry") << "A" << "Acme" << true;
    QTest::newRow("name only elsewhere with that maker") << "B" << "Acme" << false;
    QTest::newRow("name missing, maker present") << "D" << "Acme" << false;
    QTest::newRow("empty remembered maker matches any") << "C" << "" << true;
    QTest::newRow("entry without maker, maker remembered") << "C" << "Acme" << false;
    QTest::newRow("empty remembered maker, name missing") << "D" << "" << false;
}

void TestLinkPort::presenceMatching()
{
    QFETCH(QString, name);
    QFETCH(QString, manufacturer);
    QFETCH(bool, present);
    const QList<PortEntry> ports = {{"A", "/dev/a", "Acme", ""}, {"B", "/dev/b", "Other", ""}, {"C", "/dev/c", "", ""}};
    QCOMPARE(MonitorSerialPort::isPresent(ports, name, manufacturer), present);
}

void TestLinkPort::initReopensWithNewSettings()
{
    QVERIFY(connectTo("RK5277"));
    QVERIFY(!link->openedPortInfo().manufacturer.isEmpty());
    SerialInfo s = settingsFor(device->path());
    s.baudrate = 9600;
    QVERIFY(link->initSerialPort(s));
    QVERIFY(link->serialPort()->isOpen());
    QCOMPARE(link->serialPort()->baudRate(), 9600);
    QTRY_COMPARE(device->lineBaud(), 9600);
    uint8_t v = 0;
    QCOMPARE(link->dvp_get_protocol_version(&v), 0);

    SerialInfo missing = settingsFor(portsDir.path() + "/no-such-port");
    QVERIFY(!link->initSerialPort(missing));
    QCOMPARE(link->openedPortInfo().name, device->name());   // a failed open keeps the description

    // A port that no list shows opens, and leaves nothing for the monitor to watch.
    int master = -1, slave = -1;
    char name[128] = {};
    QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
    QVERIFY(link->initSerialPort(settingsFor(QString::fromLocal8Bit(name))));
    QVERIFY(link->openedPortInfo().name.isEmpty());
    link->serialPort()->close();
    ::close(master);
    ::close(slave);
}

void TestLinkPort::pulledAnnouncementClosesAndReopens()
{
    QVERIFY(connectTo("RK5277"));
    QSignalSpy notices(link->portMonitor(), &MonitorSerialPort::notifySerialChange);
    link->monitor_enable();

    // Find and withdraw the announcement: the port is "pulled".
    const QString announcement = announcementOf(device);
    QVERIFY(!announcement.isEmpty());
    QFile file(announcement);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    QTest::qWait(5 * Timing::ms(Timing::MonitorPeriod));
    QCOMPARE(notices.size(), 0);   // present: nothing to say
    QVERIFY(QFile::remove(announcement));

    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(notices.at(0).at(0).toBool(), true);
    QTRY_VERIFY(!link->serialPort()->isOpen());
    QTest::qWait(10 * Timing::ms(Timing::MonitorPeriod));
    QCOMPARE(notices.size(), 1);   // exactly one notice

    // Plugged in again: one notice and the port open and working.
    QFile back(announcement);
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.write(text);
    back.close();
    QTRY_COMPARE(notices.size(), 2);
    QCOMPARE(notices.at(1).at(0).toBool(), false);
    QTRY_VERIFY(link->serialPort()->isOpen());
    QTest::qWait(10 * Timing::ms(Timing::MonitorPeriod));
    QCOMPARE(notices.size(), 2);
    uint8_t v = 0;
    QCOMPARE(link->dvp_get_protocol_version(&v), 0);
}

void TestLinkPort::monitoringOffLeavesThePortToTheCaller()
{
    QVERIFY(connectTo("RK5277"));
    QSignalSpy notices(link->portMonitor(), &MonitorSerialPort::notifySerialChange);
    link->monitor_enable();

    // With monitoring on, the caller's close and reopen do nothing.
    link->auto_close_serialport();
    QVERIFY(link->serialPort()->isOpen());

    // With monitoring off, the monitor's notices change nothing on the port.
    link->dvp_set_auto_monitor(false);
    const QString announcement = announcementOf(device);
    QFile file(announcement);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    QVERIFY(QFile::remove(announcement));
    QTRY_COMPARE(notices.size(), 1);
    QTest::qWait(3 * Timing::ms(Timing::MonitorPeriod));
    QVERIFY(link->serialPort()->isOpen());
    QFile back(announcement);
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.write(text);
    back.close();
    QTRY_COMPARE(notices.size(), 2);
    QVERIFY(link->serialPort()->isOpen());

    // The caller closes and reopens itself.
    link->auto_close_serialport();
    QVERIFY(!link->serialPort()->isOpen());
    link->auto_reopen_serialport();
    QVERIFY(link->serialPort()->isOpen());
    uint8_t v = 0;
    QCOMPARE(link->dvp_get_protocol_version(&v), 0);
    link->dvp_set_auto_monitor(true);
    link->auto_close_serialport();   // monitoring on again: nothing happens
    QVERIFY(link->serialPort()->isOpen());
}

void TestLinkPort::hangUpIsOneDisconnection_data()
{
    QTest::addColumn<bool>("onRequest");
    QTest::newRow("line pulled while idle") << false;
    QTest::newRow("line pulled under a request") << true;
}

void TestLinkPort::hangUpIsOneDisconnection()
{
    QFETCH(bool, onRequest);
    QVERIFY(connectTo("RK5277"));
    QSignalSpy notices(link->portMonitor(), &MonitorSerialPort::notifySerialChange);
    QSignalSpy lost(link, &qdvp::portLost);
    link->monitor_enable();
    QTest::qWait(3 * Timing::ms(Timing::MonitorPeriod));

    uint8_t v = 0;
    if (onRequest) {
        // The device's line closes instead of answering.
        QVERIFY(device->addFault(QStringLiteral("vanish@get:0x70*1")));
        QCOMPARE(link->dvp_get_protocol_version(&v), 1);
    } else {
        device->vanish();   // the line hangs up under the open port
    }
    QTRY_VERIFY(!link->serialPort()->isOpen());
    QTRY_COMPARE(notices.size(), 1);
    QCOMPARE(lost.size(), 1);

    // Idle for a while: no error storm, no busy loop.
    const double cpuBefore = threadCpuSeconds();
    QTest::qWait(400);
    const double cpuUsed = threadCpuSeconds() - cpuBefore;
    QVERIFY2(link->portErrorCount() <= 3, qPrintable(QString::number(link->portErrorCount())));
    QVERIFY2(cpuUsed < 0.1, qPrintable(QString::number(cpuUsed)));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(notices.size(), 1);

    // A request on the closed port fails without touching the line.
    QCOMPARE(link->dvp_get_protocol_version(&v), 1);

    // Back again: one notice, the port reopened and working.
    device->comeBack();
    QTRY_COMPARE(notices.size(), 2);
    QTRY_VERIFY(link->serialPort()->isOpen());
    QCOMPARE(link->dvp_get_protocol_version(&v), 0);
}

QTEST_GUILESS_MAIN(TestLinkPort)
#include "tst_link_port.moc"
