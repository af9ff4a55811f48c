// The command list through both files and back through a controller: saved
// as ".dat" and ".txt" (the frames from a conversion-only command write),
// opened again, written to the simulated controller and read back. The
// commands and their milliseconds come back as they were saved.

#include "tests/worker/workerrig.h"

#include "link/timingpolicy.h"
#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandmap.h"
#include "worker/commandcodec.h"
#include "worker/settingspath.h"

#include "simulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using CommandCodec::Request;

namespace {

QVariantMap command(const QVariantMap &condition, const QVariantMap &a1 = {}, const QVariantMap &a2 = {},
                    const QVariantMap &a3 = {})
{
    return {{"if_cbx", condition}, {"then1_cbx", a1}, {"then2_cbx", a2}, {"then3_cbx", a3},
            {"outputmap", QVariantMap{{"outputDelayUnit1", 2}, {"durationUnit1", 0}, {"durationUnit2", 1}}},
            {"saveToDev", true}, {"isOnlyRkp", false}};
}

QVariant ms(double v)
{
    return QVariant(float(v));  // the editor keeps times as floats
}

// What a command map sends to a controller, request by request.
QStringList wire(const QVariantMap &map)
{
    QStringList out;
    for (const Request &r : CommandCodec::plan(map)) {
        switch (r.kind) {
        case Request::Time:
            out << QStringLiteral("time %1:%2 day %3").arg(r.time.hour).arg(r.time.minute).arg(r.time.weekday);
            break;
        case Request::Input:
            out << QStringLiteral("input%1 trigger %2 for %3 lock %4")
                       .arg(r.number).arg(r.input.level).arg(r.input.continueFor).arg(r.input.lockTime);
            break;
        case Request::TriggerText:
            out << "trigger " + QString::fromLatin1(r.text);
            break;
        case Request::Analog:
            out << QStringLiteral("analog%1 %2 for %3 lock %4 %5 %6")
                       .arg(r.number).arg(r.analog.status).arg(r.analog.continueFor).arg(r.analog.lockTime)
                       .arg(double(r.analog.above)).arg(double(r.analog.below));
            break;
        case Request::Modbus:
            out << QStringLiteral("modbus%1 %2 for %3 lock %4 %5 %6")
                       .arg(r.number).arg(r.modbus.status).arg(r.modbus.continueFor).arg(r.modbus.lockTime)
                       .arg(double(r.modbus.above)).arg(double(r.modbus.below));
            break;
        case Request::Output:
            out << QStringLiteral("output%1 level %2 delay %3 duration %4 low %5 high %6")
                       .arg(r.number).arg(r.output.level).arg(r.output.delay).arg(r.output.duration)
                       .arg(r.output.low).arg(r.output.high);
            break;
        case Request::MessageText:
            out << "message " + QString::fromLatin1(r.text);
            break;
        case Request::Head:
            out << QStringLiteral("head %1 all %2 any %3 actions %4")
                       .arg(r.head.enable).arg(r.head.allMask, 0, 16).arg(r.head.anyMask, 0, 16)
                       .arg(r.head.actionMask, 0, 16);
            break;
        }
    }
    return out;
}

} // namespace

class CommandRig : public WorkerRig
{
    Q_OBJECT

public:
    CommandRig()
    {
        connect(worker, &dvpThread::getDevCommand, this, &CommandRig::getDevCommand);
        connect(worker, &dvpThread::sendSmsTxt, this, &CommandRig::sendSmsTxt);
    }

signals:
    void getDevCommand(QVariantList list);
    void sendSmsTxt(QString txt);
};

class TestCommandRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();

private:
    QTemporaryDir settingsDir;
    QTemporaryDir portsDir;
    QTemporaryDir filesDir;
    Simulator *sim = nullptr;
    CommandRig *rig = nullptr;
};

void TestCommandRoundTrip::initTestCase()
{
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    SettingsPath::setDirectory(settingsDir.path());
}

void TestCommandRoundTrip::init()
{
    Timing::setScale(0.01);
    Timing::set(Timing::LinkReplyWait, 1500);
    sim = new Simulator;
    rig = new CommandRig;
}

void TestCommandRoundTrip::cleanup()
{
    delete rig;
    rig = nullptr;
    delete sim;
    sim = nullptr;
    Timing::reset();
}

void TestCommandRoundTrip::roundTrip_data()
{
    QTest::addColumn<QVariantList>("list");
    // Actions stand in the order a read fills the slots (Output1, Output2,
    // message, restart, alarm), so the read gives them back where they were.
    QVariantList a;
    a << command({{"index", 1}, {"timeisDay", 3}, {"timeisTime", "07:05"}, {"setLockTime", 0}},
                 {{"index", 4}, {"level", 0}, {"delay", ms(1500000)}, {"duration", ms(3600000)}, {"durationWF", 0},
                  {"high", ms(0)}, {"low", ms(0)}},
                 {{"index", 1}});
    a << command({{"index", 2}, {"setLockTime", 0}}, {{"index", 5}, {"level", 2}, {"duration", ms(2500)}},
                 {{"index", 6}}, {{"index", 3}});
    a << command({{"index", 3}, {"inputLevel", 0}, {"continueForSec", ms(5000)}, {"setLockTime", ms(1200000)},
                  {"inputContinueUnit", 0}, {"locktimeUnit", 2}},
                 {{"index", 2}, {"ussd", "@home"}});
    a << command({{"index", 4}, {"inputLevel", 1}, {"continueForSec", ms(1000000)}, {"setLockTime", ms(0)}},
                 {{"index", 4}, {"level", 3}, {"high", ms(200)}, {"low", ms(300)}});
    a << command({{"index", 5}, {"inputLevel", 3}, {"continueForSec", ms(0)}, {"setLockTime", ms(60000)}},
                 {{"index", 4}, {"level", 1}}, {{"index", 5}, {"level", 0}}, {{"index", 2}, {"ussd", "open, now"}});
    a << command({{"index", 6}, {"inputLevel", 4}, {"setLockTime", ms(1000000)}}, {{"index", 6}});
    a << command({{"index", 7}, {"ussd", "open, now"}, {"setLockTime", 0}}, {{"index", 3}});
    a << command({{"index", 8}, {"setLockTime", 0}}, {{"index", 5}, {"level", 1}, {"delay", ms(2000)}},
                 {{"index", 1}}, {{"index", 3}});
    QTest::newRow("conditions 1 to 8, every action kind") << a;

    QVariantList b;
    b << command({{"index", 9}, {"analogStatus", 2}, {"aboveValue", "20.5"}, {"belowValue", "3.25"},
                  {"continueForSecAnalog", ms(1500000)}, {"setLockTime", ms(2000000)}},
                 {{"index", 4}, {"level", 0}, {"duration", ms(4000000)}});
    b << command({{"index", 10}, {"analogStatus", 0}, {"aboveValue", "-12.75"}, {"belowValue", ""},
                  {"continueForSecAnalog", ms(0)}, {"setLockTime", ms(0)}},
                 {{"index", 2}, {"ussd", "@@double, and a comma"}});
    b << command({{"index", 11}, {"mudbusChannelStatus", "3"}, {"mudbusStatus", 4}, {"aboveValue", 2},
                  {"belowValue", 1}, {"continueForSecMudbus", ms(1234.6)}, {"setLockTime", ms(3000000)}},
                 {{"index", 5}, {"level", 3}});
    b << command({{"index", 11}, {"mudbusChannelStatus", "8"}, {"mudbusStatus", 0}, {"setLockTime", 0}},
                 {{"index", 3}});
    b << command({{"index", 5}, {"inputLevel", 0}, {"continueForSec", ms(1500000)}, {"setLockTime", ms(0)}},
                 {{"index", 1}});
    b << command({{"index", 6}, {"inputLevel", 3}, {"setLockTime", ms(0)}}, {{"index", 4}, {"level", 0}},
                 {{"index", 5}, {"level", 1}, {"delay", ms(1000000)}});
    b << QVariantMap();                        // never set
    b << QVariantMap{{"saveToDev", true}};     // deleted
    QTest::newRow("analog, Modbus and two-input conditions, empty rows") << b;
}

void TestCommandRoundTrip::roundTrip()
{
    QFETCH(QVariantList, list);
    CabledDevice *d = sim->addCabledDevice("RK5277");
    QVERIFY(d);
    d->setPassword("123456");
    QSignalSpy connected(rig, &WorkerRig::retConnect);
    emit rig->deviceType(WorkerRig::cabled(d->path()));
    rig->settle();
    QCOMPARE(connected.size(), 2);
    QCOMPARE(connected.at(1).at(1).toInt(), 0);
    d->clearLog();

    QSettings settings(settingsDir.filePath("config.ini"), QSettings::IniFormat);
    QSignalSpy text(rig, &CommandRig::sendSmsTxt);
    QSignalSpy errors(rig, &WorkerRig::commandError);

    // Save as file: the frames only, then both files and the output units.
    QVariantList saved = list;
    Commands::toNormalForm(saved, true);
    emit rig->accessDevice(ACCESS_WRITE_COMMANDS, saved);
    rig->settle();
    QCOMPARE(errors.size(), 0);
    QCOMPARE(text.size(), 1);
    for (const SimLogEntry &e : d->log())
        QVERIFY2(e.direction != SimLogEntry::In || e.type == 0x01, qPrintable(e.toString()));
    const QString base = filesDir.filePath(QTest::currentDataTag()).replace(' ', '_');
    const QString chunks = CommandFiles::packSmsChunks(text.at(0).at(0).toString());
    QVERIFY(CommandFiles::writeSmsFile(base + ".txt", chunks, "123456"));
    QVERIFY(CommandFiles::writeDatFile(base + ".dat", saved));
    Commands::storeOutputUnits(settings, saved);

    // The ".txt" lines carry exactly the frames, in order.
    QFile txt(base + ".txt");
    QVERIFY(txt.open(QIODevice::ReadOnly | QIODevice::Text));
    QByteArray frames;
    const QList<QByteArray> lines = txt.readAll().split('\n');
    QCOMPARE(lines.last(), QByteArray());
    QCOMPARE(lines.at(lines.size() - 2), QByteArray());
    for (int i = 0; i + 2 < lines.size(); ++i) {
        QVERIFY(lines.at(i).startsWith("123456;"));
        QVERIFY(lines.at(i).size() <= 7 + CommandFiles::SmsChunkMax);
        frames += QByteArray::fromBase64(lines.at(i).mid(7));
    }
    QCOMPARE(frames, QByteArray::fromHex(text.at(0).at(0).toString().remove('\n').toLatin1()));

    // Open the ".dat" again and write it to the controller.
    CommandFiles::Opened opened = CommandFiles::openDatFile(base + ".dat", settings);
    QVERIFY2(opened.ok, qPrintable(opened.error));
    QCOMPARE(opened.commands.size(), 8);
    QVariantList toDevice = opened.commands;
    Commands::toNormalForm(toDevice, false);
    emit rig->accessDevice(ACCESS_WRITE_COMMANDS, toDevice);
    rig->settle();
    QCOMPARE(errors.size(), 0);
    QCOMPARE(d->requestCount(0x05, 0x05), 8);

    // The two-input conditions on the controller: "or" in the any-mask,
    // "and" in the all-mask.
    for (int i = 0; i < 8; ++i) {
        const int index = list.at(i).toMap().value("if_cbx").toMap().value("index").toInt();
        if (index != 5 && index != 6)
            continue;
        const QByteArray head = d->param(0x05, QByteArray(1, char(i + 1)));
        const QByteArray all = head.mid(2, 4), any = head.mid(6, 4);
        QVERIFY2((index == 5 ? all : any) == QByteArray(4, '\0'), qPrintable(head.toHex()));
        QVERIFY2((index == 5 ? any : all) != QByteArray(4, '\0'), qPrintable(head.toHex()));
    }

    // Read back: the same commands, the same milliseconds.
    QSignalSpy read(rig, &CommandRig::getDevCommand);
    emit rig->accessDevice(ACCESS_READ_COMMANDS, {});
    rig->settle();
    QCOMPARE(errors.size(), 0);
    QCOMPARE(read.size(), 1);
    const QVariantList rows = Commands::fromDeviceRead(read.at(0).at(0).toList(), settings);
    QCOMPARE(rows.size(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(wire(rows.at(i).toMap()), wire(list.at(i).toMap()));
        // The output units came back from the settings file.
        const QVariantMap units = rows.at(i).toMap().value("outputmap").toMap();
        const QVariantMap before = list.at(i).toMap().value("outputmap").toMap();
        for (const QString &key : Commands::outputUnitKeys())
            QCOMPARE(units.value(key).toInt(), before.value(key).toInt());
    }
}

QTEST_GUILESS_MAIN(TestCommandRoundTrip)
#include "tst_commandroundtrip.moc"
