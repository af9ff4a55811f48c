// A restore through the real window, offscreen, judged on the device's own
// bytes: what the file carries is written whatever the page's switches show
// (an RK44-P4 whose RS485 port is off or RS232 gets its timing and channel
// table back), a single calibration value and a port no page shows are
// asked about by what the window shows, a channel table that names one
// channel twice or one the device does not have is refused by its row with
// nothing written, a sensor that took the write and did not answer may hold
// it, and a device's own export (or an earlier build's file of it) with
// values under the page's minimums goes back with 0 bytes changed.

#include "tests/support/configfiles.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "link/parameterids.h"
#include "pages/maintenance/core/configfile.h"
#include "sensorimage.h"
#include "simframe.h"
#include "simidentity.h"
#include "worker/records.h"
#include "worker/sensorsettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kQuestion[] = "Attention: This file holds values that the pages do not offer.";

// The parameter ids of the SETs a cabled unit took, in order.
QList<int> setIds(const QList<SimLogEntry> &log)
{
    QList<int> ids;
    for (const SimLogEntry &e : log) {
        if (e.direction == SimLogEntry::In && e.type == SimFrame::Set)
            ids << e.id;
    }
    return ids;
}

// Where two byte blocks differ, as "offset: before -> after".
QStringList changedBytes(const QByteArray &before, const QByteArray &after)
{
    QStringList changed;
    for (int i = 0; i < qMax(before.size(), after.size()); ++i) {
        if (before.mid(i, 1) != after.mid(i, 1))
            changed << QStringLiteral("%1: %2 -> %3")
                           .arg(i)
                           .arg(QString::fromLatin1(before.mid(i, 1).toHex()), QString::fromLatin1(after.mid(i, 1).toHex()));
    }
    return changed;
}

QByteArray channelIndex(int n)
{
    return QByteArray(1, char(n));
}

// A channel definition of the node in use: slave, name.
QByteArray channelRecord(QByteArray record, int slave, const QByteArray &name)
{
    record[0] = 1;
    record[1] = char(slave);
    record.replace(MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME, name.leftJustified(MODBUS_CHANNEL_NAME, '\0'));
    return record;
}

} // namespace

class TestRestoreRows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void disabledPortGetsWhatTheFileCarries_data();
    void disabledPortGetsWhatTheFileCarries();
    void channelTableIsJudgedWhole_data();
    void channelTableIsJudgedWhole();
    void singleCalibrationValueIsAsked_data();
    void singleCalibrationValueIsAsked();
    void portNoPageShowsIsAskedAsSuch();
    void sensorThatTookTheWriteMayHoldIt();
    void heldValuesGoBack_data();
    void heldValuesGoBack();

private:
    // Exports the connected device through the window; its device object.
    QVariantMap exportOwn();
    QString write(const QVariantMap &device, const QString &name);
    // Imports path, answering a question with answer (and the password over
    // the reader); the boxes shown.
    QStringList importFile(const QString &path, BoxAnswerer::Answer answer, bool nfc = false);
    void readTag();

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
    int files = 0;
};

void TestRestoreRows::init()
{
    f = new WindowFixture;
    QVERIFY(dir.isValid());
}

void TestRestoreRows::cleanup()
{
    delete f;
    f = nullptr;
}

QVariantMap TestRestoreRows::exportOwn()
{
    const QString path = dir.filePath(QStringLiteral("own%1.json").arg(++files));
    QVariantMap device;
    if (exportThroughWindow(*f, path))
        ConfigFile::readFile(path, &device);
    return device;
}

QString TestRestoreRows::write(const QVariantMap &device, const QString &name)
{
    const QString path = dir.filePath(name);
    return ConfigFile::writeFile(path, device) ? path : QString();
}

QStringList TestRestoreRows::importFile(const QString &path, BoxAnswerer::Answer answer, bool nfc)
{
    return importThroughWindow(*f, path, answer, nfc ? QLatin1String(kPassword) : QString());
}

void TestRestoreRows::readTag()
{
    f->child<QPushButton>("nfcReadStatus_btn")->click();
    QVERIFY(f->waitIdle());
}

void TestRestoreRows::disabledPortGetsWhatTheFileCarries_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("rs232");  // else RS485, switched off
    for (const char *firmware : {"01.44", "02.01"}) {
        QTest::addRow("%s, RS485 port off", firmware) << firmware << false;
        QTest::addRow("%s, RS232 port", firmware) << firmware << true;
    }
}

// An RK44-P4 whose RS485 port is off (or RS232) with channels "Pump A"
// (slave 17) and "Tank level" and an execution interval of 1234 ms:
// exported, reset to factory settings, imported. The unit holds the file's
// channel table and timing again: it uses them once the port is on.
void TestRestoreRows::disabledPortGetsWhatTheFileCarries()
{
    QFETCH(QString, firmware);
    QFETCH(bool, rs232);
    SimIdentity id;
    id.set("firmware", firmware);
    CabledDevice *p4 = f->sim->addCabledDevice("RK44-P4", id);
    QVERIFY(p4);
    p4->setPassword(kPassword);
    p4->setParam(PARAM_MODBUS_CHANNEL, channelRecord(p4->param(PARAM_MODBUS_CHANNEL, channelIndex(1)), 17, "Pump A"),
                 channelIndex(1));
    p4->setParam(PARAM_MODBUS_CHANNEL,
                 channelRecord(p4->param(PARAM_MODBUS_CHANNEL, channelIndex(2)), 2, "Tank level"), channelIndex(2));
    QByteArray settings = p4->param(PARAM_MODBUS_SETTINGS);
    settings[0] = char(1234 & 0xff);
    settings[1] = char(1234 >> 8);
    p4->setParam(PARAM_MODBUS_SETTINGS, settings);
    QByteArray port = p4->param(PARAM_UART_CONFIG, channelIndex(1));
    port[8] = char(rs232 ? 1 : 0);  // the port type
    port[9] = char(rs232 ? 1 : 0);  // the enable byte
    p4->setParam(PARAM_UART_CONFIG, port, channelIndex(1));
    const QMap<QString, QByteArray> source = p4->storedValues();
    QVERIFY(f->connectCabled(p4, kPassword));
    const QVariantMap file = exportOwn();
    QVERIFY(!file.isEmpty());
    QCOMPARE(file.value("44P4_serial").toMap().value("executionInterval").toInt(), 1234);

    p4->restoreFactorySettings();
    QVERIFY(f->connectCabled(p4, kPassword));
    const QString path = write(file, "restore.json");
    // Cancel writes nothing; OK writes the file.
    QMap<QString, QByteArray> before = p4->storedValues();
    const QStringList asked = importFile(path, BoxAnswerer::PressCancel);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(kQuestion), qPrintable(asked.first()));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(p4->storedValues(), before);
    p4->clearLog();
    QCOMPARE(importFile(path, BoxAnswerer::PressOk), asked);
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(f->labelText("actionStatus")));
    const QList<int> sets = setIds(p4->log());
    QVERIFY(sets.contains(PARAM_MODBUS_SETTINGS));
    QCOMPARE(sets.count(PARAM_MODBUS_CHANNEL), 8);
    QCOMPARE(p4->param(PARAM_MODBUS_SETTINGS).toHex(), source.value("30").toHex());
    const QMap<QString, QByteArray> after = p4->storedValues();
    for (int n = 1; n <= 2; ++n)
        QCOMPARE(after.value(QStringLiteral("2f0%1").arg(n)).toHex(), source.value(QStringLiteral("2f0%1").arg(n)).toHex());
    for (int n = 3; n <= 8; ++n)
        QCOMPARE(int(p4->param(PARAM_MODBUS_CHANNEL, channelIndex(n)).at(0)), 0);
    // The port as the file holds it: still off, or RS232.
    QCOMPARE(p4->param(PARAM_UART_CONFIG, channelIndex(1)).mid(8, 2).toHex(), port.mid(8, 2).toHex());
}

void TestRestoreRows::channelTableIsJudgedWhole_data()
{
    QTest::addColumn<QVariantMap>("edits");  // path in the device object -> value
    QTest::addColumn<QString>("box");
    QTest::newRow("two rows for channel 1")
        << QVariantMap{{"44P4_serial/channelData/1/num", 1}}
        << "Attention: Failed Import! Serial: channel row 2, Channel ID: 1, the channel of row 1 as well: a channel "
           "takes one row. Nothing was imported.";
    QTest::newRow("a row for channel 0")
        << QVariantMap{{"44P4_serial/channelData/1/num", 0}}
        << "Attention: Failed Import! Serial: channel row 2, Channel ID: 0 is no channel of the device, which has "
           "channels 1 to 8. Nothing was imported.";
    QTest::newRow("a row for channel 9, with a value no page offers")
        << QVariantMap{{"44P4_serial/channelData/0/num", 9}, {"44P4_serial/executionInterval", 5}}
        << "Attention: Failed Import! Serial: channel row 1, Channel ID: 9 is no channel of the device, which has "
           "channels 1 to 8. Nothing was imported.";
}

// A hand-edited table whose rows name one channel twice, or a channel the
// device does not have: refused by the row, before anything is sent; the
// device's bytes stay as they were.
void TestRestoreRows::channelTableIsJudgedWhole()
{
    QFETCH(QVariantMap, edits);
    QFETCH(QString, box);
    CabledDevice *p4 = f->sim->addCabledDevice("RK44-P4", SimIdentity());
    QVERIFY(p4);
    p4->setPassword(kPassword);
    QVERIFY(f->connectCabled(p4, kPassword));
    QVariant file = exportOwn();
    QCOMPARE(file.toMap().value("44P4_serial").toMap().value("channelData").toList().size(), 2);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        setInFile(file, it.key().split('/'), it.value());
    const QMap<QString, QByteArray> before = p4->storedValues();
    QCOMPARE(importFile(write(file.toMap(), "edited.json"), BoxAnswerer::PressOk), QStringList{box});
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(p4->storedValues(), before);
}

void TestRestoreRows::singleCalibrationValueIsAsked_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("offer");
    QTest::newRow("SV500-VF8") << "SV500-VF8" << "-32000 to 32000";
    QTest::newRow("SV500-FJR") << "SV500-FJR" << "-32700 to 32700";
    QTest::newRow("SV500-PAR") << "SV500-PAR" << "-32760 to 32760";
}

// A sensor's single calibration value at -32768, which the device holds and
// the page does not offer: asked about like every other such value; Cancel
// writes nothing, OK writes it.
void TestRestoreRows::singleCalibrationValueIsAsked()
{
    QFETCH(QString, model);
    QFETCH(QString, offer);
    NfcReaderOptions options;
    options.model = model;
    options.password = kPassword;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    readTag();
    QVariant file = exportOwn();
    QVERIFY(file.toMap().value("deviceSetting").toMap().contains("calibrationSVValue"));
    setInFile(file, {"deviceSetting", "calibrationSVValue"}, -32768);
    const QString path = write(file.toMap(), "edited.json");
    const QByteArray before = reader->device()->image().paramBlock();
    const QStringList asked = importFile(path, BoxAnswerer::PressCancel);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(QStringLiteral("Calibration: value: -32768 (the page offers %1)").arg(offer)),
             qPrintable(asked.first()));
    QCOMPARE(reader->device()->image().paramBlock().toHex(), before.toHex());
    QCOMPARE(importFile(path, BoxAnswerer::PressOk, true), asked);
    const int at = SensorImage::BlockSensorSettings + SensorSettingsBlock::Calibration;
    QCOMPARE(reader->device()->image().paramBlock().mid(at, 2).toHex(), QByteArray("0080"));
}

// An RK44-D4 file with a LoRaWAN port of 250: the RK44-D4's page does not
// show the port, and the question says so rather than naming a range.
void TestRestoreRows::portNoPageShowsIsAskedAsSuch()
{
    CabledDevice *d4 = f->sim->addCabledDevice("RK44-D4", SimIdentity());
    QVERIFY(d4);
    d4->setPassword(kPassword);
    QVERIFY(f->connectCabled(d4, kPassword));
    QVariant file = exportOwn();
    setInFile(file, {"lorawan_apply", "loraBasic", "appPort"}, "250");
    const QStringList asked = importFile(write(file.toMap(), "edited.json"), BoxAnswerer::PressOk);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("LoRaWAN Basic: Application Port: \"250\" (no page shows this value)"),
             qPrintable(asked.first()));
    QVERIFY2(!asked.first().contains("the page offers"), qPrintable(asked.first()));
    QCOMPARE(d4->loraRegisters().mid(92, 1).toHex(), QByteArray("fa"));
}

// Over the reader, a sensor that took the whole write and never answered:
// one box, which says that it may hold the settings and not that nothing
// was written; the sensor holds them.
void TestRestoreRows::sensorThatTookTheWriteMayHoldIt()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("SV500-VF8");
    options.password = kPassword;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    readTag();
    QVariant file = exportOwn();
    const int minutes = file.toMap().value("deviceSetting").toMap().value("reportingInterval").toInt() / 60 + 1;
    setInFile(file, {"deviceSetting", "reportingInterval"}, minutes * 60);
    const QString path = write(file.toMap(), "edited.json");
    QVERIFY(reader->device()->setFault(QStringLiteral("noFinalReply")));
    const QStringList boxes = importFile(path, BoxAnswerer::PressOk, true);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().contains("may hold them"), qPrintable(boxes.first()));
    QVERIFY2(boxes.first().endsWith("Import stopped: the sensor did not confirm that it took the imported settings."),
             qPrintable(boxes.first()));
    QVERIFY2(!boxes.first().contains("Nothing was written"), qPrintable(boxes.first()));
    // The footer says what the sensor did: it took the write, unanswered.
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Taken, not answered"));
    // The sensor took it.
    const QByteArray interval = reader->device()->image().paramBlock().mid(SensorImage::BlockReportInterval, 2);
    QCOMPARE(qFromLittleEndian<quint16>(interval.constData()), quint16(minutes * 60));
}

void TestRestoreRows::heldValuesGoBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("pn");       // the sensor's part number; empty: the model's own
    QTest::addColumn<QString>("fixture");  // an earlier build's file of the model; empty: its own export
    QTest::addColumn<QString>("ending");   // the file's ending
    QTest::newRow("SV500-VF8, its own export") << "SV500-VF8" << QString() << QString() << "json";
    for (const char *model : {"SV500-VF8", "SV500-CO2", "SV800-KD400"}) {
        for (const char *ending : {"json", "dat"})
            QTest::addRow("%s, an earlier build's .%s", model, ending)
                << model << QString() << QStringLiteral("%1_nfc.json").arg(model) << ending;
    }
    // Its part number does not begin with its region; its region register
    // says EU868.
    QTest::newRow("SV500-TYW70 of part number TYW70-0000-868, its own export")
        << "SV500-TYW70" << "TYW70-0000-868" << QString() << "json";
}

// A sensor collecting every 30 s (under the page's minute) restores from its
// own export, or from an earlier build's file of it: at most one question,
// and 0 bytes of its parameter block change.
void TestRestoreRows::heldValuesGoBack()
{
    QFETCH(QString, model);
    QFETCH(QString, pn);
    QFETCH(QString, fixture);
    QFETCH(QString, ending);
    NfcReaderOptions options;
    options.model = model;
    options.password = kPassword;
    if (!pn.isEmpty())
        options.identity.set("pn", pn);
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    QVariantMap file;
    if (!fixture.isEmpty()) {
        // The sensor the earlier build's file was written of: it holds
        // what the file holds.
        readTag();
        QVERIFY(ConfigFile::readFile(QFINDTESTDATA("fixtures/5041bcc/" + fixture), &file));
        QVERIFY(importFile(write(file, "earlier." + ending), BoxAnswerer::PressOk, true).size() <= 1);
        QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
        QVariant edited(file);
        setInFile(edited, {"deviceSetting", "thresholdDataCollectInterval"}, 30);
        file = edited.toMap();
    }
    reader->device()->editImage([](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockCollectInterval, 30);
        image.updateCrc();
    });
    readTag();
    if (fixture.isEmpty())
        file = exportOwn();
    QCOMPARE(file.value("deviceSetting").toMap().value("thresholdDataCollectInterval").toInt(), 30);
    const QString path = write(file, "restore." + ending);
    const QByteArray before = reader->device()->image().paramBlock();
    const QStringList boxes = importFile(path, BoxAnswerer::PressOk, true);
    QVERIFY2(boxes.size() <= 1, qPrintable(boxes.join(" / ")));
    if (!boxes.isEmpty())
        QVERIFY2(boxes.first().startsWith(kQuestion), qPrintable(boxes.first()));
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(f->labelText("actionStatus")));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    const QStringList changed = changedBytes(before, reader->device()->image().paramBlock());
    QVERIFY2(changed.isEmpty(), qPrintable(changed.join("; ")));
}

QTEST_MAIN(TestRestoreRows)
#include "tst_restorerows.moc"
