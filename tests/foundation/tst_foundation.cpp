// The platform seams: records across threads, the timing policy's defaults,
// the port directory with a real pseudo-terminal, and the settings path.

#include "link/portdirectory.h"
#include "link/timingpolicy.h"
#include "tests/support/testtime.h"
#include "worker/records.h"
#include "worker/settingspath.h"

#include <QFile>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Emits on one thread; the receiver lives on another.
class Sender : public QObject {
    Q_OBJECT
signals:
    // Records travel by value: a queued connection copies the arguments into an event, so the
    // receiver never touches the sender's own record.
    void serialInfo(SerialInfo s);
    void deviceInfo(GET_DEVICE_INFO d);
};

// Each slot stores the record it was given together with the id of the thread it ran on, which
// lets the test check both the contents and where the delivery took place.
class Receiver : public QObject {
    Q_OBJECT
public:
    SerialInfo lastSerial;
    GET_DEVICE_INFO lastDevice;
    Qt::HANDLE thread = nullptr;
public slots:
    void onSerialInfo(SerialInfo s)
    {
        lastSerial = s;
        thread = QThread::currentThreadId();
    }
    void onDeviceInfo(GET_DEVICE_INFO d)
    {
        lastDevice = d;
        thread = QThread::currentThreadId();
    }
};

class TestFoundation : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test function. A queued signal can carry a custom
    // type only if Qt's meta-type system knows it, so registration has to come before
    // recordsCrossThreads.
    void initTestCase() { registerRecordTypes(); }
    // Runs after every test function and every data row, failed ones included, so a scale or
    // override set by timingScale can't shift the defaults another test reads.
    void cleanup() { Timing::reset(); }

    void recordsCrossThreads();
    void timingDefaults_data();
    void timingDefaults();
    void timingScale();
    void announcementParsing_data();
    void announcementParsing();
    void announcedPtyOpensAndExchanges();
    void locationOfAName_data();
    void locationOfAName();
    void settingsPathFollowsOverride();
};

void TestFoundation::recordsCrossThreads()
{
    QThread thread;
    Receiver receiver;
    // From here the receiver's queued slots run in the event loop of that thread. The move needs
    // an object without a parent, and the receiver is declared after the thread so that it is
    // destroyed first.
    receiver.moveToThread(&thread);
    Sender sender;
    connect(&sender, &Sender::serialInfo, &receiver, &Receiver::onSerialInfo, Qt::QueuedConnection);
    connect(&sender, &Sender::deviceInfo, &receiver, &Receiver::onDeviceInfo, Qt::QueuedConnection);
    thread.start();

    // The numeric fields get different values (115200, 8, 2, 1), so two fields swapped on the way
    // would fail a comparison.
    SerialInfo s;
    s.portName = QStringLiteral("/dev/pts/7");
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 2;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    s.type = CONN_NFC;
    emit sender.serialInfo(s);
    // The emit only posts an event and returns before the slot has run, so this first comparison
    // retries until the record arrives. The later ones check once.
    QTRY_COMPARE(receiver.lastSerial.portName, s.portName);
    QCOMPARE(receiver.lastSerial.baudrate, 115200);
    QCOMPARE(receiver.lastSerial.databits, 8);
    QCOMPARE(receiver.lastSerial.parity, 2);
    QCOMPARE(receiver.lastSerial.stopbits, 1);
    QCOMPARE(receiver.lastSerial.password, s.password);
    QCOMPARE(receiver.lastSerial.type, int(CONN_NFC));
    // A direct call would have run the slot on this thread and recorded this thread's id.
    QVERIFY(receiver.thread != QThread::currentThreadId());

    // The second record mixes kinds of fields: plain text, text with a non-ASCII degree sign,
    // integers and a flag.
    GET_DEVICE_INFO d;
    d.productName = QStringLiteral("4442");
    d.temperature = QStringLiteral("23.5\u00b0C");
    d.applicationMode = CLOUD_MODE_MQTT;
    d.int28 = 19;
    d.statusRead = true;
    d.str67 = QStringLiteral("last");
    emit sender.deviceInfo(d);
    QTRY_COMPARE(receiver.lastDevice.productName, d.productName);
    QCOMPARE(receiver.lastDevice.temperature, d.temperature);
    QCOMPARE(receiver.lastDevice.applicationMode, int(CLOUD_MODE_MQTT));
    QCOMPARE(receiver.lastDevice.int28, 19);
    QCOMPARE(receiver.lastDevice.statusRead, true);
    QCOMPARE(receiver.lastDevice.str67, d.str67);

    // quit() only asks the event loop to end. The wait makes sure the thread has finished before
    // its QThread object goes out of scope, since destroying a running QThread aborts the program.
    thread.quit();
    QVERIFY(thread.wait(TestTime::ms(5000)));
}

void TestFoundation::timingDefaults_data()
{
    // The enum value travels as a plain int, which QFETCH can read without a meta-type for
    // Timing::Wait; timingDefaults casts it back.
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("expected");
    // The device's documented timings, listed once.
    const QList<QPair<Timing::Wait, int>> documented = {
        {Timing::LinkWriteWait, 3000},       {Timing::LinkReplyWait, 9000},
        {Timing::UpgradeFrameGap, 400},
        {Timing::UpgradeReopenPause, 5000},  {Timing::UpgradeEndPause, 1000},
        {Timing::UpgradeDonePause, 9000},    {Timing::MonitorPeriod, 1000},
        {Timing::ReaderWritePause, 5},       {Timing::ReaderWriteWait, 3000},
        {Timing::ReaderReadWait, 3000},      {Timing::ReaderTagSettle, 1500},
        {Timing::ReaderSamSettle, 1000},     {Timing::ReaderRetryPause, 10},
        {Timing::ReaderReleasePause, 1000},  {Timing::TagWriteStep, 1},
        {Timing::TagReadStep, 10},           {Timing::NfcReadEndPause, 300},
        {Timing::NfcHeaderPause, 10},        {Timing::NfcFirstReplyPause, 200},
        {Timing::NfcFirstChunkPause, 10},    {Timing::NfcChunkPause, 50},
        {Timing::NfcFinalReplyWait, 1500},   {Timing::NfcFirmwarePause, 1500},
        {Timing::NfcUpgradePause, 1000},     {Timing::ResetPause, 2000},
        {Timing::ResetPortClosed, 8000},     {Timing::ResetPortOpen, 10000},
        {Timing::NfcResetPause, 8000},       {Timing::NfcPowerPause, 7000},
        {Timing::NfcRegionChangePause, 1000}, {Timing::NfcWriteDonePause, 1000},
        {Timing::RebootKeepAlivePause, 5000}, {Timing::PowerOnPause, 4000},
        {Timing::PowerOffPause, 2000},       {Timing::PowerOffPortClosed, 8000},
        {Timing::RegionNamePause, 100},      {Timing::RebootPause, 8000},
        {Timing::ReloadPause, 3000},         {Timing::ModeChangePause, 8000},
        {Timing::StatusRefresh, 10000},
        {Timing::StatusRefreshAfterPowerOn, 15000}, {Timing::DtuStatusRefresh, 30000},
        {Timing::StatusTextClear, 3000},     {Timing::WorkerShutdownWait, 5000},
        {Timing::WorkerIdlePoll, 10},        {Timing::CloudReplyWait, 30000},
        {Timing::FetchFlashFade, 100},       {Timing::FetchFlashHold, 3000},
        {Timing::RefusalNoticeShown, 4000},
    };
    // One row per wait, so a changed default fails under its own name. This test checks a new
    // wait's value only once it has a row in the list above.
    for (const auto &d : documented)
        QTest::newRow(qPrintable(Timing::name(d.first))) << int(d.first) << d.second;
}

void TestFoundation::timingDefaults()
{
    QFETCH(int, wait);
    QFETCH(int, expected);
    // The table must hold one entry per enum value, and each entry must sit at the index equal to
    // its own value. An entry added out of order fails the next comparison even when its number is
    // right.
    QCOMPARE(Timing::table().size(), int(Timing::WaitCount));
    QCOMPARE(int(Timing::table().at(wait).wait), wait);
    QCOMPARE(Timing::ms(Timing::Wait(wait)), expected);
}

void TestFoundation::timingScale()
{
    // Scaling multiplies the default: 9000 ms at 0.01 gives 90 ms. The 5 ms pause would come to
    // 0.05 ms and is raised to 1.
    Timing::setScale(0.01);
    QCOMPARE(Timing::ms(Timing::LinkReplyWait), 90);
    QCOMPARE(Timing::ms(Timing::ReaderWritePause), 1);  // never below 1 ms
    // An explicit value is returned as given, not scaled: 25 stays 25 although the scale is still
    // 0.01.
    Timing::set(Timing::LinkReplyWait, 25);
    QCOMPARE(Timing::ms(Timing::LinkReplyWait), 25);
    // Reset must drop both the override and the scale; with the scale left in place the next line
    // would read 90.
    Timing::reset();
    QCOMPARE(Timing::ms(Timing::LinkReplyWait), 9000);
}

void TestFoundation::announcementParsing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("description");
    QTest::newRow("full") << QByteArray("name=/dev/pts/3\npath=/dev/pts/3\nmanufacturer=Sim\ndescription=USB-SERIAL CH340\n")
                          << true << "/dev/pts/3" << "/dev/pts/3" << "Sim" << "USB-SERIAL CH340";
    // Only the name is required. A missing path takes the name's value, and the other two fields
    // stay empty.
    QTest::newRow("path defaults to name") << QByteArray("name=/dev/pts/4\n") << true << "/dev/pts/4" << "/dev/pts/4"
                                           << "" << "";
    // Spaces around the key and the value are trimmed. Lines without an equals sign, or with
    // nothing before it, are skipped and don't spoil the rest.
    QTest::newRow("blanks and junk lines") << QByteArray("  name = /dev/pts/5 \n#x\nnoequals\n=v\n")
                                           << true << "/dev/pts/5" << "/dev/pts/5" << "" << "";
    // A path alone is refused, because the fallback works from name to path and not the other way.
    QTest::newRow("no name") << QByteArray("path=/dev/pts/6\n") << false << "" << "" << "" << "";
}

void TestFoundation::announcementParsing()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    PortEntry e;
    QCOMPARE(PortDirectory::parseAnnouncement(text, &e), ok);
    // For refused text only the return value matters; the row's remaining columns are fillers and
    // are not compared.
    if (!ok)
        return;
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, manufacturer);
    QFETCH(QString, description);
    QCOMPARE(e.name, name);
    QCOMPARE(e.systemLocation, path);
    QCOMPARE(e.manufacturer, manufacturer);
    QCOMPARE(e.description, description);
}

void TestFoundation::announcedPtyOpensAndExchanges()
{
    int master = -1, slave = -1;
    char path[128] = {};
    QVERIFY(openpty(&master, &slave, path, nullptr, nullptr) == 0);
    // Raw mode stops the terminal layer from echoing, translating or holding back bytes. In the
    // default line mode the reply below would wait for a newline it doesn't contain, and its 0x1a
    // would be taken as the suspend character.
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Set before the first ports() call, so that the listing looks in this temporary directory.
    qputenv(PortDirectory::kDirectoryVariable, dir.path().toLocal8Bit());
    {
        // The inner scope closes the file, and so flushes it, before the listing reads it. No path
        // is written, so systemLocation has to come from the name.
        QFile f(dir.filePath(QStringLiteral("reader.port")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("name=") + QByteArray(path) + "\nmanufacturer=Korvena Sim\ndescription=USB-SERIAL CH340\n");
    }

    const QList<PortEntry> ports = PortDirectory::ports();
    // Searched by name and not by position, so other ports in the list make no difference.
    auto it = std::find_if(ports.begin(), ports.end(), [&](const PortEntry &p) { return p.name == QString(path); });
    QVERIFY(it != ports.end());
    QCOMPARE(it->manufacturer, QStringLiteral("Korvena Sim"));
    QCOMPARE(it->description, QStringLiteral("USB-SERIAL CH340"));

    QSerialPort port;
    port.setPortName(it->systemLocation);
    port.setBaudRate(115200);
    QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));

    const QByteArray request = QByteArray::fromHex("7e0507001a017e");
    QCOMPARE(port.write(request), qint64(request.size()));
    // write() may only fill the port's buffer; this wait pushes the bytes out without a running
    // event loop.
    QVERIFY(port.waitForBytesWritten(1000));
    QByteArray seen(64, '\0');
    ssize_t n = 0;
    // The seven bytes may arrive in several reads, so each read continues at offset n. The loop
    // ends when all are there or after 100 tries.
    for (int i = 0; i < 100 && n < request.size(); ++i) {
        const ssize_t r = ::read(master, seen.data() + n, size_t(seen.size() - n));
        if (r > 0)
            n += r;
        else
            QTest::qWait(5);
    }
    QCOMPARE(seen.left(int(n)), request);

    const QByteArray reply = QByteArray::fromHex("7e0501001a007e");
    QCOMPARE(::write(master, reply.constData(), size_t(reply.size())), ssize_t(reply.size()));
    QByteArray got;
    // The reply may also come in pieces; up to 50 waits of 100 ms bound this at about five
    // seconds.
    for (int i = 0; i < 50 && got.size() < reply.size(); ++i)
        if (port.waitForReadyRead(100))
            got += port.readAll();
    QCOMPARE(got, reply);

    // Withdrawn: the port is no longer listed.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("reader.port"))));
    // A fresh call must notice the removed file, so a list kept from the earlier call would fail
    // here.
    const QList<PortEntry> after = PortDirectory::ports();
    QVERIFY(std::none_of(after.begin(), after.end(), [&](const PortEntry &p) { return p.name == QString(path); }));

    port.close();
    ::close(master);
    ::close(slave);
    // The directory disappears with this function, so later listings must not be pointed at it.
    qunsetenv(PortDirectory::kDirectoryVariable);
}

void TestFoundation::locationOfAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::newRow("announced short name") << "RK4442" << "/tmp/ports/RK4442";
    // Both locations end in RK4442; the suffix exists only in the name, so the location can't be
    // built from the name and must be looked up.
    QTest::newRow("numbered repeat") << "RK4442-2" << "/tmp/other/RK4442";
    QTest::newRow("announced without a path") << "ttyS9" << "ttyS9";
    // A name missing from the list comes back unchanged, as do the path and the lower-case name
    // below.
    QTest::newRow("host port name") << "ttyUSB0" << "ttyUSB0";
    QTest::newRow("a path") << "/dev/pts/4" << "/dev/pts/4";
    QTest::newRow("names are case-sensitive") << "rk4442" << "rk4442";
}

void TestFoundation::locationOfAName()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    // A fixed list keeps the result independent of the ports on the host.
    const QList<PortEntry> announced = {{"RK4442", "/tmp/ports/RK4442", "Korvena Sim", "cable"},
                                        {"RK4442-2", "/tmp/other/RK4442", "Korvena Sim", "cable"},
                                        {"ttyS9", "ttyS9", "Maker", ""}};
    QCOMPARE(PortDirectory::locationOf(announced, name), location);
}

void TestFoundation::settingsPathFollowsOverride()
{
    QTemporaryDir dir;
    SettingsPath::setDirectory(dir.path());
    QCOMPARE(SettingsPath::filePath(), dir.filePath(QStringLiteral("config.ini")));
    // An empty directory brings back the default beside the executable. It also clears the
    // override, which cleanup() does not touch.
    SettingsPath::setDirectory(QString());
    QCOMPARE(SettingsPath::filePath(), QCoreApplication::applicationDirPath() + QStringLiteral("/config.ini"));
}

// Creates a QCoreApplication, which applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
