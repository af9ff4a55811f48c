// The command list through both files and back through a controller: saved
// as ".dat" and ".txt" (the frames from a conversion-only command write),
// opened again, written to the simulated controller and read back. The
// commands and their milliseconds come back as they were saved.

#include "tests/commands/commandfixture.h"
#include "tests/support/workerrig.h"

#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/commands/core/commandfiles.h"
#include "pages/commands/core/commandmap.h"

#include "simulator.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace CommandFixture;

class TestCommandRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();

private:
    QTemporaryDir filesDir;
    Simulator *sim = nullptr;
    WorkerRig *rig = nullptr;
};

void TestCommandRoundTrip::init()
{
    rig = new WorkerRig;
    sim = rig->sim;
}

void TestCommandRoundTrip::cleanup()
{
    delete rig;
    rig = nullptr;
    sim = nullptr;
}

void TestCommandRoundTrip::roundTrip_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::newRow("conditions 1 to 8, every action kind") << conditionsOneToEight();
    QTest::newRow("analog, Modbus and two-input conditions, empty rows") << analogModbusAndEmpty();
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

    SettingsFile settings;
    QSignalSpy text(rig, &WorkerRig::sendSmsTxt);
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
    QVERIFY(Commands::storeOutputUnits(settings, saved));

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
    QSignalSpy read(rig, &WorkerRig::getDevCommand);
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
