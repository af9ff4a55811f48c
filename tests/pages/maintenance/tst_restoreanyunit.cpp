// A restore through the real window, offscreen, against the simulator's
// devices, judged on their bytes and on every box the import shows: a file
// that leaves out a masked LoRaWAN identifier or key restores, and no box
// ever shows the device's own; a sensor's backup restores onto any unit of
// its model, whatever its tag calls the product, a held value that no page
// offers asked about by name; an empty threshold bound is refused by its
// name where the rule uses it, or kept as the device holds it, and said; a
// cabled import reads again what it is about to replace.

#include "tests/support/configfiles.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"

#include "link/parameterids.h"
#include "pages/maintenance/core/configfile.h"
#include "sensorimage.h"
#include "simidentity.h"
#include "worker/records.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kQuestion[] = "Attention: This file holds values that the pages do not offer.";

// The LoRaWAN identifiers and keys the pages show masked: the file's key,
// and where the device keeps the value among its LoRaWAN registers.
struct Secret {
    const char *key;
    int offset;
    int length;
};
const Secret kSecrets[] = {
    {"devAddr", 7, 4},  {"devEui", 11, 8},         {"networkSessionkey", 27, 16},
    {"appKey", 59, 16}, {"appSessionKey", 43, 16},
};

// The sensor's threshold rule in its image: on, its mode, and the upper
// bound (tenths), as a user set it on the sensor's page.
void setRule(SensorImage &image, int mode, qint16 greater, qint16 less = 0)
{
    image.setBlockByte(SensorImage::BlockThreshold, quint8(mode));
    image.setBlockU16(SensorImage::BlockThreshold + 1, quint16(greater));
    image.setBlockU16(SensorImage::BlockThreshold + 3, quint16(less));
    image.setBlockByte(SensorImage::BlockThreshold + 9, mode == 0 ? 0 : 1);
}

// Every form a value of the registers can be shown in: its hex in either
// byte order, either case.
QStringList shownForms(const QByteArray &bytes)
{
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    return {QString::fromLatin1(bytes.toHex()), QString::fromLatin1(reversed.toHex())};
}

} // namespace

class TestRestoreAnyUnit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void maskedKeyLeftOutKeepsTheDevicesOwn_data();
    void maskedKeyLeftOutKeepsTheDevicesOwn();
    void keyInTheClearIsRefusedByName_data();
    void keyInTheClearIsRefusedByName();
    void longCollectingIntervalIsAsked_data();
    void longCollectingIntervalIsAsked();
    void emptyBoundIsSaid_data();
    void emptyBoundIsSaid();
    void backupAcrossProductNames_data();
    void backupAcrossProductNames();
    void ownBackupOfAnOddlyNamedUnit_data();
    void ownBackupOfAnOddlyNamedUnit();
    void cabledImportReadsWhatItReplaces_data();
    void cabledImportReadsWhatItReplaces();

private:
    QVariantMap exportOwn();
    QString write(const QVariantMap &device, const QString &name);
    QStringList importFile(const QString &path, BoxAnswerer::Answer answer, bool nfc = false);
    void readTag();

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
    int files = 0;
};

void TestRestoreAnyUnit::init()
{
    f = new WindowFixture;
    QVERIFY(dir.isValid());
}

void TestRestoreAnyUnit::cleanup()
{
    delete f;
    f = nullptr;
}

QVariantMap TestRestoreAnyUnit::exportOwn()
{
    const QString path = dir.filePath(QStringLiteral("own%1.json").arg(++files));
    QVariantMap device;
    if (exportThroughWindow(*f, path))
        ConfigFile::readFile(path, &device);
    return device;
}

QString TestRestoreAnyUnit::write(const QVariantMap &device, const QString &name)
{
    // The bytes as given: the program's own writer would put back the
    // masked lines a test takes out.
    const QString path = dir.filePath(QStringLiteral("%1-%2").arg(++files).arg(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    const QByteArray bytes = ConfigFile::encode(device, ConfigFile::Text);
    return file.write(bytes) == bytes.size() && file.flush() ? path : QString();
}

QStringList TestRestoreAnyUnit::importFile(const QString &path, BoxAnswerer::Answer answer, bool nfc)
{
    return importThroughWindow(*f, path, answer, nfc ? QLatin1String(kPassword) : QString());
}

void TestRestoreAnyUnit::readTag()
{
    f->child<QPushButton>("nfcReadStatus_btn")->click();
    QVERIFY(f->waitIdle());
}

void TestRestoreAnyUnit::maskedKeyLeftOutKeepsTheDevicesOwn_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("asked");  // the file also holds a value no page offers: a question comes
    for (const Secret &s : kSecrets)
        QTest::addRow("RK44-D4, without %s", s.key) << "RK44-D4" << false << s.key << false;
    QTest::newRow("RK44-D4, without appKey, asked") << "RK44-D4" << false << "appKey" << true;
    QTest::newRow("SV500-VF8, without appKey") << "SV500-VF8" << true << "appKey" << false;
    QTest::newRow("SV500-VF8, without devEui") << "SV500-VF8" << true << "devEui" << false;
    QTest::newRow("SV500-VF8, without appKey, asked") << "SV500-VF8" << true << "appKey" << true;
}

// A backup whose masked identifier or key line was taken out: the device
// keeps its own, the rest is written, and no box shows any of the device's
// identifiers and keys (before, the refusal quoted the real key).
void TestRestoreAnyUnit::maskedKeyLeftOutKeepsTheDevicesOwn()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(QString, key);
    QFETCH(bool, asked);
    NfcSimPort *reader = nullptr;
    CabledDevice *node = nullptr;
    if (nfc) {
        NfcReaderOptions options;
        options.model = model;
        options.password = kPassword;
        reader = f->connectNfc(options);
        QVERIFY(reader);
        readTag();
    } else {
        node = f->sim->addCabledDevice(model, SimIdentity());
        QVERIFY(node);
        node->setPassword(kPassword);
        QVERIFY(f->connectCabled(node, kPassword));
    }
    auto registers = [reader, node] {
        return reader ? reader->device()->image().paramBlock().mid(SensorImage::BlockLoraRegisters, 256)
                      : node->loraRegisters();
    };
    QVariant file = exportOwn();
    QVERIFY(!file.toMap().isEmpty());
    QVariantMap apply = file.toMap().value("lorawan_apply").toMap();
    QVariantMap basic = apply.value("loraBasic").toMap();
    QCOMPARE(basic.value(key).toString(), QString(ConfigFile::kMasked));
    basic.remove(key);
    apply.insert("loraBasic", basic);
    setInFile(file, {"lorawan_apply"}, apply);
    if (asked) {
        // The RK44-D4's page shows no port; the sensor's calibration value
        // is past the page's range.
        if (nfc)
            setInFile(file, {"deviceSetting", "calibrationSVValue"}, -32768);
        else
            setInFile(file, {"lorawan_apply", "loraBasic", "appPort"}, "250");
    }
    const QByteArray before = registers();
    QStringList held;
    for (const Secret &s : kSecrets)
        held << shownForms(before.mid(s.offset, s.length));
    const QStringList boxes = importFile(write(file.toMap(), "without.json"), BoxAnswerer::PressOk, nfc);
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    for (const QString &box : boxes) {
        QVERIFY2(box.startsWith(kQuestion), qPrintable(box));
        for (const QString &value : held)
            QVERIFY2(!box.contains(value, Qt::CaseInsensitive), qPrintable(box));
    }
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(boxes.join(" / ")));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    const QByteArray after = registers();
    for (const Secret &s : kSecrets)
        QCOMPARE(after.mid(s.offset, s.length).toHex(), before.mid(s.offset, s.length).toHex());
}

void TestRestoreAnyUnit::keyInTheClearIsRefusedByName_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("devicesOwn");  // the file holds the device's own value, else another
    QTest::newRow("App Key, the device's own") << "appKey" << "App Key" << true;
    QTest::newRow("App Key, another") << "appKey" << "App Key" << false;
    QTest::newRow("Device EUI, the device's own") << "devEui" << "Device EUI" << true;
    QTest::newRow("App Session Key, another") << "appSessionKey" << "App Session Key" << false;
}

// A file that holds an identifier or key in the clear (a hand-edited one)
// is refused by the key's name and why; neither its value nor the device's
// is shown, and nothing is sent.
void TestRestoreAnyUnit::keyInTheClearIsRefusedByName()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QFETCH(bool, devicesOwn);
    CabledDevice *node = f->sim->addCabledDevice("RK44-D4", SimIdentity());
    QVERIFY(node);
    node->setPassword(kPassword);
    QVERIFY(f->connectCabled(node, kPassword));
    QVariant file = exportOwn();
    QVERIFY(!file.toMap().isEmpty());
    const QByteArray before = node->loraRegisters();
    const Secret *secret = nullptr;
    for (const Secret &s : kSecrets) {
        if (key == QLatin1String(s.key))
            secret = &s;
    }
    QVERIFY(secret);
    const QString value = devicesOwn ? QString::fromLatin1(before.mid(secret->offset, secret->length).toHex())
                                     : QStringLiteral("0123456789abcdef0123456789abcdef").left(2 * secret->length);
    setInFile(file, {"lorawan_apply", "loraBasic", key}, value);
    const QStringList boxes = importFile(write(file.toMap(), "clear.json"), BoxAnswerer::PressOk);
    QCOMPARE(boxes, QStringList{QStringLiteral("Attention: Failed Import! LoRaWAN Basic: %1: a value in the clear, where "
                                               "a configuration file holds it masked (**********): an import leaves "
                                               "the device's own. Nothing was imported.")
                                    .arg(caption)});
    QVERIFY(!boxes.first().contains(value, Qt::CaseInsensitive));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(node->loraRegisters().toHex(), before.toHex());
}

void TestRestoreAnyUnit::longCollectingIntervalIsAsked_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fixture");  // an earlier build's file of the model; empty: the sensor's own export
    QTest::addColumn<QString>("offer");
    for (const char *model : {"SV500-VF8", "SV500-CO2", "SV500-PAR", "SV500-TYW70"}) {
        const QString offer = QLatin1String(model) == QLatin1String("SV500-CO2") ? "2 to 30 min" : "1 to 30 min";
        QTest::addRow("%s, its own export", model) << model << QString() << offer;
        QTest::addRow("%s, an earlier build's file", model)
            << model << QStringLiteral("%1_nfc.json").arg(model) << offer;
    }
}

// A sensor collecting every 60 min under its threshold rule (the page offers
// up to 30): its backup, or an earlier build's file of such a sensor, onto a
// factory sensor of its model. The question names the interval and what the
// page offers (before, the file was refused whole); Cancel writes nothing,
// OK writes it.
void TestRestoreAnyUnit::longCollectingIntervalIsAsked()
{
    QFETCH(QString, model);
    QFETCH(QString, fixture);
    QFETCH(QString, offer);
    NfcReaderOptions options;
    options.model = model;
    options.password = kPassword;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    QVariant file;
    if (fixture.isEmpty()) {
        reader->device()->editImage([](SensorImage &image) {
            setRule(image, 2, 250);
            image.setBlockU16(SensorImage::BlockCollectInterval, 3600);
        });
        readTag();
        file = exportOwn();
    } else {
        QVariantMap earlier;
        QVERIFY(ConfigFile::readFile(QFINDTESTDATA("fixtures/5041bcc/" + fixture), &earlier));
        file = earlier;
        setInFile(file, {"deviceSetting", "thresholdEnable"}, true);
        setInFile(file, {"deviceSetting", "thresholdDataCollectInterval"}, 3600);
    }
    QCOMPARE(file.toMap().value("deviceSetting").toMap().value("thresholdDataCollectInterval").toInt(), 3600);
    // A factory sensor of the model in its place.
    SimIdentity other;
    other.set("serial", "6F23B22003790002");
    QVERIFY(reader->device()->swapSensor(model, other));
    readTag();
    const QString path = write(file.toMap(), "restore.json");
    const QByteArray before = reader->device()->image().paramBlock();
    const QStringList asked = importFile(path, BoxAnswerer::PressCancel);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(kQuestion), qPrintable(asked.first()));
    QVERIFY2(asked.first().contains(
                 QStringLiteral("Threshold: Data Collecting Interval: 60 min (the page offers %1)").arg(offer)),
             qPrintable(asked.first()));
    QCOMPARE(reader->device()->image().paramBlock().toHex(), before.toHex());
    QCOMPARE(importFile(path, BoxAnswerer::PressOk, true), asked);
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(f->labelText("actionStatus")));
    QCOMPARE(reader->device()->image().collectInterval(), quint16(3600));
}

void TestRestoreAnyUnit::emptyBoundIsSaid_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");      // the sensor's rule; -1: the RK44-D4's own (kind 1, the lower bound)
    QTest::addColumn<QString>("bound");  // the key the file leaves empty
    QTest::addColumn<QString>("box");   // the refusal; empty: the bound is kept, and said
    QTest::newRow("RK44-D4, the bound its rule uses")
        << "RK44-D4" << -1 << "thresholdLess"
        << "Attention: Failed Import! Threshold: less than: an empty text, where the file's threshold rule (kind 1) "
           "uses this bound. Nothing was imported.";
    QTest::newRow("RK44-D4, the bound its rule leaves unused") << "RK44-D4" << -1 << "thresholdGreater" << QString();
    QTest::newRow("SV500-VF8, both bounds in use, the upper empty")
        << "SV500-VF8" << 4 << "thresholdGreater"
        << "Attention: Failed Import! Threshold: greater than: an empty text, where the file's threshold rule (kind "
           "4) uses this bound. Nothing was imported.";
    QTest::newRow("SV500-VF8, the upper bound alone, the lower empty")
        << "SV500-VF8" << 2 << "thresholdLess" << QString();
    QTest::newRow("SV500-VF8, the rule off, the lower empty") << "SV500-VF8" << 0 << "thresholdLess" << QString();
}

// A device's own export with one threshold bound made an empty text. Where
// the file's rule uses it, the import is refused by the bound's caption and
// nothing is sent (before, 0 was written: an alarm at 0.0 \u00b0C). Where
// the rule leaves it unused or is off, the device keeps its own value, and
// the question says so; not one byte of the rule changes.
void TestRestoreAnyUnit::emptyBoundIsSaid()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QString, bound);
    QFETCH(QString, box);
    const bool nfc = mode >= 0;
    NfcSimPort *reader = nullptr;
    CabledDevice *node = nullptr;
    if (nfc) {
        NfcReaderOptions options;
        options.model = model;
        options.password = kPassword;
        reader = f->connectNfc(options);
        QVERIFY(reader);
        reader->device()->editImage([mode](SensorImage &image) { setRule(image, mode, 400, 120); });
        readTag();
    } else {
        node = f->sim->addCabledDevice(model, SimIdentity());
        QVERIFY(node);
        node->setPassword(kPassword);
        QVERIFY(f->connectCabled(node, kPassword));
    }
    auto bytes = [reader, node] {
        return reader ? reader->device()->image().paramBlock().toHex()
                      : node->param(PARAM_THRESHOLD_RULE, QByteArray(1, 1)).toHex();
    };
    QVariant file = exportOwn();
    const QVariant held = file.toMap().value("deviceSetting").toMap().value(bound);
    QVERIFY(held.isValid());
    setInFile(file, {"deviceSetting", bound}, QString());
    const QString path = write(file.toMap(), "bound.json");
    const QByteArray before = bytes();
    if (!box.isEmpty()) {
        QCOMPARE(importFile(path, BoxAnswerer::PressOk, nfc), QStringList{box});
        QVERIFY(f->sendMarker());
        QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
        QCOMPARE(bytes(), before);
        return;
    }
    const QStringList asked = importFile(path, BoxAnswerer::PressOk, nfc);
    QCOMPARE(asked.size(), 1);
    const QString caption = bound == "thresholdLess" ? "Threshold: less than" : "Threshold: greater than";
    QVERIFY2(asked.first().contains(QStringLiteral("The file leaves these values empty; the import writes them as the "
                                                   "device holds them:\n%1: %2\n")
                                        .arg(caption, held.toString())),
             qPrintable(asked.first()));
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(f->labelText("actionStatus")));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(bytes(), before);
}

void TestRestoreAnyUnit::backupAcrossProductNames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("from");  // the product name the backed-up sensor's tag holds; empty: the model's
    QTest::addColumn<QString>("onto");  // the restored sensor's
    QTest::newRow("SV800-KD400: SV800 onto KD400") << "SV800-KD400" << "SV800" << "KD400";
    QTest::newRow("SV800-KD400: KD400 onto SV800") << "SV800-KD400" << "KD400" << "SV800";
    QTest::newRow("SV800-KD400: KD400 onto KD400") << "SV800-KD400" << "KD400" << "KD400";
    QTest::newRow("SV800-KD400: SV800 onto SV800") << "SV800-KD400" << "SV800" << "SV800";
}

// A sensor's backup, exported through the window, onto another unit of its
// model and part number whose tag names the product otherwise: it restores
// (before, "another model than this SV800-KD400-868"), and the sensor holds
// the file's reporting interval.
void TestRestoreAnyUnit::backupAcrossProductNames()
{
    QFETCH(QString, model);
    QFETCH(QString, from);
    QFETCH(QString, onto);
    NfcReaderOptions options;
    options.model = model;
    options.password = kPassword;
    options.identity.set("product", from);
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    readTag();
    QVariant file = exportOwn();
    QVERIFY(!file.toMap().isEmpty());
    const int minutes = file.toMap().value("deviceSetting").toMap().value("reportingInterval").toInt() / 60 + 1;
    setInFile(file, {"deviceSetting", "reportingInterval"}, minutes * 60);
    SimIdentity other;
    other.set("product", onto);
    other.set("serial", "6F23B22003790002");
    QVERIFY(reader->device()->swapSensor(model, other));
    readTag();
    const QStringList boxes = importFile(write(file.toMap(), "backup.json"), BoxAnswerer::PressOk, true);
    for (const QString &box : boxes)
        QVERIFY2(box.startsWith(kQuestion), qPrintable(box));
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(boxes.join(" / ")));
    QCOMPARE(reader->device()->image().reportInterval(), quint16(minutes * 60));
}

void TestRestoreAnyUnit::ownBackupOfAnOddlyNamedUnit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QString>("product");  // the product name the unit holds
    QTest::newRow("SV800-D4 tag named RK44-D4") << "SV800-D4" << true << "RK44-D4";
    QTest::newRow("cabled RK44-D4 named SV800-D4") << "RK44-D4" << false << "SV800-D4";
}

// A unit whose product name holds a hyphen, its own backup restored onto
// it: the file names the product as the export wrote it, and it restores
// (before, "This file is for an SVRK44-; this device is an SVRK44-.").
void TestRestoreAnyUnit::ownBackupOfAnOddlyNamedUnit()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(QString, product);
    SimIdentity identity;
    identity.set("product", product);
    NfcSimPort *reader = nullptr;
    CabledDevice *node = nullptr;
    if (nfc) {
        NfcReaderOptions options;
        options.model = model;
        options.password = kPassword;
        options.identity = identity;
        reader = f->connectNfc(options);
        QVERIFY(reader);
        readTag();
    } else {
        node = f->sim->addCabledDevice(model, identity);
        QVERIFY(node);
        node->setPassword(kPassword);
        QVERIFY(f->connectCabled(node, kPassword));
    }
    QVariant file = exportOwn();
    QVERIFY(!file.toMap().isEmpty());
    const int minutes = file.toMap().value("deviceSetting").toMap().value("reportingInterval").toInt() / 60 + 1;
    setInFile(file, {"deviceSetting", "reportingInterval"}, minutes * 60);
    const QStringList boxes = importFile(write(file.toMap(), "own.json"), BoxAnswerer::PressOk, nfc);
    for (const QString &box : boxes)
        QVERIFY2(box.startsWith(kQuestion), qPrintable(box));
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(boxes.join(" / ")));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    if (reader)
        QCOMPARE(reader->device()->image().reportInterval(), quint16(minutes * 60));
}

void TestRestoreAnyUnit::cabledImportReadsWhatItReplaces_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("line");  // the question's line of the file's value
    QTest::newRow("RK44-P4, the serial settings: execution interval 5 ms, then 20")
        << "RK44-P4" << "Serial: Execution Interval (ms): 5 (the page offers 10 to 1000 ms)";
    QTest::newRow("RK44-D4, the LoRaWAN settings: application port 250, then 100")
        << "RK44-D4" << "LoRaWAN Basic: Application Port: \"250\" (no page shows this value)";
}

// A unit holding a value no page offers (an RK44-P4's execution interval of
// 5 ms; an RK44-D4's LoRaWAN port 250, a row its page does not show):
// exported, so its parts were read on this connection; then changed by
// something else. The import of the file reads the unit again before it
// holds the file against it: the file's value is asked about, as it is no
// longer the unit's own (before, it went back unasked over the new one),
// Cancel leaves the unit's bytes as they are, OK writes the file's.
void TestRestoreAnyUnit::cabledImportReadsWhatItReplaces()
{
    QFETCH(QString, model);
    QFETCH(QString, line);
    CabledDevice *unit = f->sim->addCabledDevice(model, SimIdentity());
    QVERIFY(unit);
    unit->setPassword(kPassword);
    const bool p4 = model == "RK44-P4";
    // The file's value, then the one the unit is changed to.
    const quint8 held = p4 ? 5 : 250;
    const quint8 changedTo = p4 ? 20 : 100;
    auto set = [unit, p4](quint8 value) {
        if (p4) {
            QByteArray settings = unit->param(PARAM_MODBUS_SETTINGS);
            settings[0] = char(value);
            settings[1] = 0;
            unit->setParam(PARAM_MODBUS_SETTINGS, settings);
        } else {
            QByteArray window(3, '\0');
            window[0] = char(92);  // the application port's register, one byte
            window[1] = char(1);
            window[2] = char(value);
            unit->setParam(PARAM_LORA_REGISTERS, window);
        }
    };
    auto value = [unit, p4] {
        return p4 ? quint8(unit->param(PARAM_MODBUS_SETTINGS).at(0)) : quint8(unit->loraRegisters().at(92));
    };
    set(held);
    QVERIFY(f->connectCabled(unit, kPassword));
    const QVariantMap file = exportOwn();
    QVERIFY(!file.isEmpty());
    set(changedTo);
    const QMap<QString, QByteArray> changed = unit->storedValues();
    const QString path = write(file, "earlier.json");
    const QStringList asked = importFile(path, BoxAnswerer::PressCancel);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith(kQuestion), qPrintable(asked.first()));
    QVERIFY2(asked.first().contains(line), qPrintable(asked.first()));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(unit->storedValues(), changed);
    // Asked and answered, the file goes.
    QCOMPARE(importFile(path, BoxAnswerer::PressOk), asked);
    QVERIFY2(f->labelText("actionStatus") == "Success", qPrintable(f->labelText("actionStatus")));
    QCOMPARE(value(), held);
}

QTEST_MAIN(TestRestoreAnyUnit)
#include "tst_restoreanyunit.moc"
