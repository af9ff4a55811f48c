// A save, an export and an import write what was read plus what the user
// changed, through the real window against the simulator, with the
// device's bytes read back: device values a widget cannot show, hidden
// rows, values outside a page's typing range, 32-bit intervals above 2^31,
// a widget another page set up anew, an export before any page was opened,
// and a sensor whose name holds another model's code. And the user's own
// changes still go out, checked.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/useredits.h"
#include "sensorimage.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

const char kPassword[] = "123456";

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// One LoRaWAN register (controller or node address) set to bytes.
void setRegister(CabledDevice *d, int address, const QByteArray &bytes)
{
    QByteArray index(1, char(address));
    index.append(char(bytes.size()));
    d->setParam(0x50, bytes, index);
}

using Plant = std::function<void(CabledDevice *)>;

// A stored record with bytes put at an offset (the field cleared first).
void putField(CabledDevice *d, quint8 id, int offset, int width, const QByteArray &bytes,
              const QByteArray &index = QByteArray())
{
    QByteArray block = d->param(id, index);
    block.replace(offset, width, QByteArray(width, '\0'));
    block.replace(offset, bytes.size(), bytes);
    d->setParam(id, block, index);
}

// Texts as a Latin-1 or local 8-bit writer leaves them: no UTF-8.
const QByteArray kLatin1Name("Pumpe S\xfc" "d");
const QByteArray kLatin1Full(32, char(0xe9));

// The server block's first address (text form: 64 bytes at 146).
void plantServerText(CabledDevice *d, const QByteArray &address)
{
    d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_TCP)));
    putField(d, 0x37, 146, 64, address);
}

QByteArray f32Bytes(quint32 raw)
{
    return u32(raw);
}

} // namespace

Q_DECLARE_METATYPE(Plant)

class TestReadBaseline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void userChangesAreTold();
    void cabledUneditedSaves_data();
    void cabledUneditedSaves();
    void sensorUneditedSaveAndImport_data();
    void sensorUneditedSaveAndImport();
    void dataRateSurvivesAnotherPagesSetUp_data();
    void dataRateSurvivesAnotherPagesSetUp();
    void exportBeforeAnyPageWasOpened_data();
    void exportBeforeAnyPageWasOpened();
    void sensorNamedLikeAnotherModel_data();
    void sensorNamedLikeAnotherModel();
    void typedValuesStillGoAndAreChecked();
    void derivedValuesFollowWhatTheUserTyped_data();
    void derivedValuesFollowWhatTheUserTyped();
    void derivedSensorValuesFollowWhatTheUserTyped_data();
    void derivedSensorValuesFollowWhatTheUserTyped();
    void thirtyTwoBitNumbersShownAndTyped_data();
    void thirtyTwoBitNumbersShownAndTyped();
    void sensorWithoutFamilyLettersOnTheReader();
    void refusedWriteNamesTheCaption();
    void editedTableKeepsTheOtherRowsBytes();
    void exportWhoseFirstReadFails_data();
    void exportWhoseFirstReadFails();

private:
    // A step of a row's path: "tab:<widget>:<index>" clicks that tab,
    // anything else opens that menu entry.
    bool walkStep(const QString &step);
    // Device Settings opened and the sensor's settings read, as a user's Read.
    bool readSensorSettings();
    // Clicks the save button; the boxes it brought.
    QStringList save(const char *button);
    // Save on Device Settings, then Write with the sensor's password; what
    // went wrong (the boxes of either, or a step that did not end).
    QStringList saveAndWriteSensor();
    QString exportFile();
    void importFile(const QString &path, bool nfc);
    // The fixed bytes of the connected model's sensor settings block.
    DeviceState::Fixed fixedOf(const QString &key, int base = 0);

    WindowFixture *f = nullptr;
    PageWalker walk;
    QTemporaryDir dir;
    int files = 0;
};

void TestReadBaseline::initTestCase()
{
    f = new WindowFixture;
    walk = PageWalker(f);
    f->open();
    QVERIFY(dir.isValid());
}

void TestReadBaseline::cleanupTestCase()
{
    delete f;
    f = nullptr;
}

bool TestReadBaseline::walkStep(const QString &step)
{
    if (step.startsWith(QLatin1String("tab:"))) {
        const QStringList parts = step.split(QLatin1Char(':'));
        walk.clickTab(parts.at(1).toLatin1().constData(), parts.at(2).toInt());
        return true;
    }
    return walk.open(step.toLatin1().constData());
}

bool TestReadBaseline::readSensorSettings()
{
    if (!walk.open("deviceSetting_btn"))
        return false;
    f->child<QPushButton>("nfcReadDevSetting_btn")->click();
    return f->waitIdle();
}

QStringList TestReadBaseline::save(const char *button)
{
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the save did not end")};
    return f->boxes.seen;
}

QStringList TestReadBaseline::saveAndWriteSensor()
{
    const QStringList saved = save("deviceSettingSave_btn");
    if (!saved.isEmpty())
        return saved;
    f->password.enter(QLatin1String(kPassword));
    f->child<QPushButton>("nfcWriteDevSetting_btn")->click();
    if (!f->waitIdle())
        return {QStringLiteral("the write did not end")};
    return f->boxes.seen;
}

QString TestReadBaseline::exportFile()
{
    const QString path = dir.filePath(QStringLiteral("backup%1.json").arg(++files));
    f->files.next << path;
    f->boxes.seen.clear();
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle())
        return QString();
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    return exporter->lastOutcome() == ConfigExport::Written ? path : QString();
}

void TestReadBaseline::importFile(const QString &path, bool nfc)
{
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    if (nfc)
        f->password.enter(QLatin1String(kPassword));
    f->boxes.seen.clear();
    f->child<QPushButton>("importConfig_btn")->click();
    QVERIFY(f->waitIdle());
}

DeviceState::Fixed TestReadBaseline::fixedOf(const QString &key, int base)
{
    return DeviceState::fixedSensorBlock(f->window->shared().lastDeviceInfo.modelName, key, base);
}

// The program's own changes are nobody's; a change outside them is the user's.
void TestReadBaseline::userChangesAreTold()
{
    QLineEdit edit;
    QComboBox combo;
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    UserEdits::watch(&edit);
    UserEdits::watch(&combo);
    {
        UserEdits::ProgramChange program;
        edit.setText(QStringLiteral("shown"));
        combo.setCurrentIndex(1);
    }
    QVERIFY(!UserEdits::changed(&edit));
    QVERIFY(!UserEdits::changed(&combo));
    typeText(&edit, QStringLiteral("x"));
    QVERIFY(UserEdits::changed(&edit));
    QVERIFY(!UserEdits::changed(&combo));
    combo.setCurrentIndex(0);
    QVERIFY(UserEdits::changed(&combo));
    UserEdits::forget({&edit, &combo});
    QVERIFY(!UserEdits::changed(&edit) && !UserEdits::changed(&combo));
}

// Each row plants a value once found changed or refused, saves the pages
// the way a user does and reads the device's bytes back.
void TestReadBaseline::cabledUneditedSaves_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<QStringList>("steps");  // entry, then "tab:<widget>:<index>" or a save button

    const quint32 wide = 3000000000u;
    QTest::newRow("cabled SV500: collecting interval 60 s, not shown")
        << "SV500" << Plant([](CabledDevice *d) { d->setParam(0x29, u32(60)); })
        << QStringList{"deviceSetting_btn", "deviceSettingSave_btn"};
    QTest::newRow("cabled HB407: factory CO2 thresholds outside the page's range")
        << "HB407" << Plant([](CabledDevice *) {})
        << QStringList{"deviceSetting_btn", "deviceSettingSave_btn"};
    QTest::newRow("RK44-D4: threshold below only, upper bound 30.0 held")
        << "RK44-D4" << Plant([](CabledDevice *d) {
               // Mode 1 (below only), on; the node's layout: less, greater, lock, continue.
               d->setParam(0x52, QByteArray::fromHex("0164002c0100000000"), QByteArray(1, 1));
           })
        << QStringList{"deviceSetting_btn", "deviceSettingSave_btn"};
    for (const char *model : {"RK5777", "RK5277"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 General: intervals above 2^31").arg(QLatin1String(model))))
            << model << Plant([wide](CabledDevice *d) {
                   d->setParam(0x2e, u32(wide));
                   d->setParam(0x28, u32(wide));
                   d->setParam(0x29, u32(wide));
               })
            << QStringList{"general_btn", "generalSave_btn"};
    }
    QTest::newRow("RK5587 gateway Basic: intervals above 2^31, regular report time its own")
        << "RK5587" << Plant([wide](CabledDevice *d) {
               d->setParam(0x2e, u32(wide));
               d->setParam(0x28, u32(wide));
               d->setParam(0x29, u32(wide));
               d->setParam(0x17, u32(7200));
           })
        << QStringList{"general_btn", "tab:tabWidget_3:0", "mudbusBasicSave_btn"};
    QTest::newRow("RK4742 SMS application: regular report above 2^31, report by SMS 3")
        << "RK4742" << Plant([wide](CabledDevice *d) {
               d->setParam(0x17, u32(wide));
               d->setParam(0x28, u32(wide));
               d->setParam(0x1c, QByteArray(1, 3));
           })
        << QStringList{"application_btn", "applicationSave_btn"};
    QTest::newRow("RK44-P4 Basic: reporting interval above 2^31")
        << "RK44-P4" << Plant([wide](CabledDevice *d) { d->setParam(0x28, u32(wide)); })
        << QStringList{"general_btn", "tab:tabWidget_4:0", "p4BasicSave_btn"};
    QTest::newRow("RK4442 LoRaWAN Channel: a channel at 868100050 Hz")
        << "RK4442" << Plant([](CabledDevice *d) {
               setRegister(d, 96, u32(868100050) + QByteArray(1, 0x50));
           })
        << QStringList{"lorawan_btn", "tab:tabWidget_2:1", "generalChannelSave_btn"};
    // Texts whose bytes are no UTF-8, as read back byte for byte.
    QTest::newRow("RK5777 General TCP: description, heartbeat, APN user, MQTT client ID in Latin-1")
        << "RK5777" << Plant([](CabledDevice *d) {
               d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_TCP)));
               d->setParam(0x36, kLatin1Name);
               putField(d, 0x37, 3, 64, kLatin1Name);
               putField(d, 0x33, 31, 31, kLatin1Name);
               putField(d, 0x35, 66, 33, kLatin1Name);
           })
        << QStringList{"general_btn", "generalSave_btn"};
    QTest::newRow("RK5777 General TCP: a description of 32 Latin-1 bytes")
        << "RK5777" << Plant([](CabledDevice *d) {
               d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_TCP)));
               d->setParam(0x36, kLatin1Full);
           })
        << QStringList{"general_btn", "generalSave_btn"};
    QTest::newRow("RK5587 gateway Basic MQTT: description, client ID in Latin-1, 32-bit times above 2^31")
        << "RK5587" << Plant([wide](CabledDevice *d) {
               d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_MQTT)));
               d->setParam(0x36, kLatin1Full);
               putField(d, 0x35, 66, 33, kLatin1Name);
               putField(d, 0x35, 168, 4, u32(wide));
               putField(d, 0x35, 172, 4, u32(4294967295u));
           })
        << QStringList{"general_btn", "tab:tabWidget_3:0", "mudbusBasicSave_btn"};
    QTest::newRow("RK5587 RS232: register string in Latin-1, filling its 32 bytes")
        << "RK5587" << Plant([](CabledDevice *d) { putField(d, 0x03, 21, 32, QByteArray(32, char(0xfc)), QByteArray(1, 2)); })
        << QStringList{"general_btn", "tab:tabWidget_3:2", "rs232Save_btn"};
    QTest::newRow("RK5587 Modbus channels: a name in Latin-1, one filling its 16 bytes")
        << "RK5587" << Plant([](CabledDevice *d) {
               putField(d, 0x2f, 8, 16, kLatin1Name, QByteArray(1, 1));
               putField(d, 0x2f, 8, 16, QByteArray("Druckleitung-Ost"), QByteArray(1, 2));
           })
        << QStringList{"channel_btn", "modbusChannelSave_btn"};
    QTest::newRow("RK44-P4 Basic: description in Latin-1")
        << "RK44-P4" << Plant([](CabledDevice *d) { d->setParam(0x36, kLatin1Full); })
        << QStringList{"general_btn", "tab:tabWidget_4:0", "p4BasicSave_btn"};
    // Server addresses kept as text that a user could not type.
    const struct {
        const char *name;
        QByteArray bytes;
    } addresses[] = {
        {"bücher.example", QString::fromUtf8("b\u00fccher.example").toUtf8()},
        {"例え.jp", QString::fromUtf8("\u4f8b\u3048.jp").toUtf8()},
        {"a 64-byte name", QByteArray("gateway-") + QByteArray(45, 'h') + "example.net"},
        {"10.1", QByteArray("10.1")},
    };
    for (const auto &a : addresses) {
        const QByteArray bytes = a.bytes;
        QTest::newRow(qPrintable(QStringLiteral("RK5777 General TCP: server address %1").arg(QString::fromUtf8(a.name))))
            << "RK5777" << Plant([bytes](CabledDevice *d) { plantServerText(d, bytes); })
            << QStringList{"general_btn", "generalSave_btn"};
        QTest::newRow(qPrintable(QStringLiteral("RK5587 gateway Basic TCP: server address %1").arg(QString::fromUtf8(a.name))))
            << "RK5587" << Plant([bytes](CabledDevice *d) { plantServerText(d, bytes); })
            << QStringList{"general_btn", "tab:tabWidget_3:0", "mudbusBasicSave_btn"};
    }
    // Analog scales no typed number gives: erased flash, the infinities, -0.0.
    for (const char *model : {"RK5277", "RK4477"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 General: analog scales NaN, +inf, -inf, -0.0").arg(QLatin1String(model))))
            << model << Plant([](CabledDevice *d) {
                   d->setParam(0x2a, f32Bytes(0xffffffffu), QByteArray(1, 1));
                   d->setParam(0x2b, f32Bytes(0x7f800000u), QByteArray(1, 1));
                   d->setParam(0x2a, f32Bytes(0xff800000u), QByteArray(1, 2));
                   d->setParam(0x2b, f32Bytes(0x80000000u), QByteArray(1, 2));
               })
            << QStringList{"general_btn", "generalSave_btn"};
    }
    // A mode the model's page does not list, with the block that belongs to it.
    QTest::newRow("RK5777 General: application mode 7 and its Aliyun block")
        << "RK5777" << Plant([](CabledDevice *d) {
               d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_ALIYUN)));
               QByteArray aliyun(134, '\0');
               aliyun.replace(0, 4, u32(1));
               aliyun.replace(4, 2, QByteArray::fromHex("3c00"));
               aliyun.replace(6, 9, "client-07");
               aliyun.replace(38, 11, "a1B2c3D4e5F");
               aliyun.replace(70, 32, QByteArray(32, 's'));
               d->setParam(0x46, aliyun);
           })
        << QStringList{"general_btn", "generalSave_btn"};
    // The SMS settings of a model with SMS but no USSD.
    QTest::newRow("RK4742 without USSD: Application, SMS control, replies, regular report, report by SMS on")
        << "RK4742,pn=EU868-4000-0000" << Plant([](CabledDevice *d) {
               d->setParam(0x15, QByteArray(1, 0));
               d->setParam(0x1d, QByteArray(1, 1));
               d->setParam(0x18, QByteArray(1, 1));
               d->setParam(0x19, QByteArray(1, 1));
               d->setParam(0x17, u32(30));
               d->setParam(0x1c, QByteArray(1, 1));
           })
        << QStringList{"application_btn", "applicationSave_btn"};
    QTest::newRow("RK4442 LoRaWAN Basic and Advanced: TX power 22, port 224")
        << "RK4442" << Plant([](CabledDevice *d) {
               setRegister(d, 91, QByteArray(1, 22));
               setRegister(d, 92, QByteArray(1, char(224)));
           })
        << QStringList{"lorawan_btn", "tab:tabWidget_2:0", "generalBasicSave_btn", "tab:tabWidget_2:2",
                       "generalJTNSave_btn"};
}

void TestReadBaseline::cabledUneditedSaves()
{
    QFETCH(QString, model);
    QFETCH(Plant, plant);
    QFETCH(QStringList, steps);
    // A model and the identity items that replace its own ("pn=...").
    const QStringList items = model.split(QLatin1Char(','));
    SimIdentity identity;
    for (const QString &item : items.mid(1))
        QVERIFY(identity.set(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)));
    CabledDevice *d = f->sim->addCabledDevice(items.first(), identity);
    QVERIFY(d);
    d->setPassword(kPassword);
    plant(d);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    const QMap<QString, QByteArray> before = d->storedValues();

    QStringList problems;
    for (const QString &step : steps) {
        if (step.endsWith(QLatin1String("_btn")) && step.contains(QLatin1String("Save"))) {
            problems += save(step.toLatin1().constData());
        } else {
            QVERIFY(walkStep(step));
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral(" / "))));
    // The device holds what it held, but for the switches its plan sets.
    problems = DeviceState::differences(before, d->storedValues(), fixedOf(QStringLiteral("06")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestReadBaseline::sensorUneditedSaveAndImport_data()
{
    QTest::addColumn<QString>("model");
    for (const char *model : {"SV500-VF8", "SV500-PAR", "SV500-WQN", "SV500-CO2", "SV500-TYW70", "SV500-BXH",
                              "SV800-KD400", "SV800-D4"})
        QTest::newRow(model) << model;
}

// The collecting interval 300 s (its row hidden while the threshold rows
// are off) and an abnormal-value filter of 0, which the spin box cannot
// show: an unedited Save and Write, and the import of the sensor's own
// export, leave them as they are.
void TestReadBaseline::sensorUneditedSaveAndImport()
{
    QFETCH(QString, model);
    NfcSimPort *reader = f->connectNfc(model);
    QVERIFY(reader);
    reader->device()->editImage([](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockCollectInterval, 300);
        image.setBlockU16(SensorImage::BlockReportInterval, 600);
        image.setBlockByte(SensorImage::BlockAbnormal + 3, 0);
        image.updateCrc();
    });
    QVERIFY(readSensorSettings());
    const QByteArray before = reader->device()->image().paramBlock();

    const QStringList boxes = saveAndWriteSensor();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const DeviceState::Fixed fixed = fixedOf(QStringLiteral("image"), SensorImage::BlockSensorSettings);
    auto image = [reader] { return QMap<QString, QByteArray>{{QStringLiteral("image"), reader->device()->image().paramBlock()}}; };
    const QMap<QString, QByteArray> held{{QStringLiteral("image"), before}};
    QStringList problems = DeviceState::differences(held, image(), fixed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

    const QString path = exportFile();
    QVERIFY(!path.isEmpty());
    importFile(path, true);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    problems = DeviceState::differences(held, image(), fixed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestReadBaseline::dataRateSurvivesAnotherPagesSetUp_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("datarateRegister");
    QTest::newRow("RK44-D4") << "RK44-D4" << 186;
    QTest::newRow("cabled SV500") << "SV500" << 186;
    QTest::newRow("cabled HB407") << "HB407" << 186;
}

// LoRaWAN opened, then Device Settings (whose status read sets the data
// rates up anew), then the export: the file holds the device's data rate,
// and importing it changes nothing.
void TestReadBaseline::dataRateSurvivesAnotherPagesSetUp()
{
    QFETCH(QString, model);
    QFETCH(int, datarateRegister);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    setRegister(d, datarateRegister, QByteArray(1, 5));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    const QMap<QString, QByteArray> before = d->storedValues();

    QVERIFY(walk.open("lorawan_btn"));
    QVERIFY(walk.open("deviceSetting_btn"));
    QVERIFY(walk.open("upgrade_btn"));
    const QString path = exportFile();
    QVERIFY2(!path.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVariantMap device;
    QVERIFY(ConfigFile::readFile(file, &device));
    const QVariantMap basic = device.value(QStringLiteral("lorawan_apply")).toMap().value(QStringLiteral("loraBasic")).toMap();
    QCOMPARE(basic.value(QStringLiteral("datarate")).toInt(), 5);

    importFile(path, false);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QStringList problems = DeviceState::differences(before, d->storedValues(), fixedOf(QStringLiteral("06")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestReadBaseline::exportBeforeAnyPageWasOpened_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("RK44-P4") << "RK44-P4";
    QTest::newRow("RK44-D4") << "RK44-D4";
    QTest::newRow("NFC SV500-VF8") << "SV500-VF8";
}

// The export reads first what no page has read, with the busy window, and
// writes the device's values; importing the file changes nothing.
void TestReadBaseline::exportBeforeAnyPageWasOpened()
{
    QFETCH(QString, model);
    const bool nfc = model.contains(QLatin1Char('-')) && !model.startsWith(QLatin1String("RK"));
    CabledDevice *d = nullptr;
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
    } else {
        d = f->sim->addCabledDevice(model);
        QVERIFY(d);
        d->setPassword(kPassword);
        QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    }
    auto bytes = [&]() {
        return d ? d->storedValues() : QMap<QString, QByteArray>{{QStringLiteral("image"), reader->device()->image().paramBlock()}};
    };
    const auto before = bytes();
    const QString path = exportFile();
    QVERIFY2(!path.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QVERIFY(!KorvenaMainProbe::waitingWnd(f->window)->isVisible());
    importFile(path, nfc);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    const QStringList problems = DeviceState::differences(
        before, bytes(), d ? fixedOf(QStringLiteral("06")) : fixedOf(QStringLiteral("image"), SensorImage::BlockSensorSettings));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestReadBaseline::sensorNamedLikeAnotherModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("product");
    QTest::newRow("SV800-KD400 named so") << "SV800-KD400" << "SV800-KD400";
    QTest::newRow("SV800-D4 named so") << "SV800-D4" << "SV800-D4";
}

// A sensor whose product name holds "D4" is read as a sensor, its settings
// are saved and written, and its threshold rule keeps the sensors' layout.
void TestReadBaseline::sensorNamedLikeAnotherModel()
{
    QFETCH(QString, model);
    QFETCH(QString, product);
    NfcReaderOptions options;
    options.model = model;
    QVERIFY(options.identity.set(QStringLiteral("product"), product));
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    reader->device()->editImage([](SensorImage &image) {
        // The rule on, over 30.0 and below 10.0 °C, 60 s and 120 s.
        const int rule = SensorImage::BlockThreshold;
        image.setBlockByte(rule, 4);
        image.setBlockU16(rule + 1, 300);
        image.setBlockU16(rule + 3, 100);
        image.setBlockU16(rule + 5, 60);
        image.setBlockU16(rule + 7, 120);
        image.setBlockByte(rule + 9, 1);
        image.setBlockU16(rule + 10, 860);
        image.setBlockU16(rule + 12, 500);
        image.updateCrc();
    });
    QVERIFY(readSensorSettings());
    QCOMPARE(f->child<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("30"));
    const QByteArray before = reader->device()->image().paramBlock();

    const QStringList boxes = saveAndWriteSensor();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const QByteArray after = reader->device()->image().paramBlock();
    QCOMPARE(after.mid(SensorImage::BlockThreshold, THRESHOLD_RULE_SIZE).toHex(),
             before.mid(SensorImage::BlockThreshold, THRESHOLD_RULE_SIZE).toHex());
}

// What the user types still goes, and the page's ranges still hold for it.
void TestReadBaseline::typedValuesStillGoAndAreChecked()
{
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK4442"));
    QVERIFY(d);
    d->setPassword(kPassword);
    setRegister(d, 91, QByteArray(1, 22));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walk.open("lorawan_btn"));
    walk.clickTab("tabWidget_2", 2);
    QLineEdit *tx = f->child<QLineEdit>("txPower_lineedit");
    QCOMPARE(tx->text(), QStringLiteral("22"));
    // Typed past the page's range: refused, nothing sent.
    tx->selectAll();
    typeText(tx, QStringLiteral("21"));
    QCOMPARE(save("generalJTNSave_btn").size(), 1);
    QCOMPARE(quint8(d->loraRegisters().at(91)), quint8(22));
    // Typed within it: written.
    tx->selectAll();
    typeText(tx, QStringLiteral("14"));
    QVERIFY2(save("generalJTNSave_btn").isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QCOMPARE(quint8(d->loraRegisters().at(91)), quint8(14));
}

void TestReadBaseline::derivedValuesFollowWhatTheUserTyped_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("steps");  // entry, then "tab:<widget>:<index>"
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("save");
    QTest::addColumn<int>("derivedParam");
    QTest::addColumn<quint32>("derived");

    // Untouched, the regular report time goes back as read
    // (cabledUneditedSaves); a typed reporting interval carries it along.
    QTest::newRow("RK5587 gateway Basic: the regular report time follows a typed reporting interval")
        << "RK5587" << QStringList{"general_btn", "tab:tabWidget_3:0"} << "mudbusReportInterval_lineedit" << "900"
        << "mudbusBasicSave_btn" << 0x17 << quint32(900);
}

void TestReadBaseline::derivedValuesFollowWhatTheUserTyped()
{
    QFETCH(QString, model);
    QFETCH(QStringList, steps);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, save);
    QFETCH(int, derivedParam);
    QFETCH(quint32, derived);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setParam(0x29, u32(60));
    d->setParam(0x17, u32(7200));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    for (const QString &step : steps)
        QVERIFY(walkStep(step));
    QLineEdit *line = f->window->findChild<QLineEdit *>(edit);
    QVERIFY(line);
    line->selectAll();
    typeText(line, typed);
    const QStringList boxes = this->save(save.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    QCOMPARE(d->param(derivedParam), u32(derived));
}

void TestReadBaseline::derivedSensorValuesFollowWhatTheUserTyped_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QPoint>>("expected");  // (offset in the parameter block, 16-bit value)

    // Planted: collecting interval 300 s, reporting 600 s; the temperature
    // rule 30.0 / 10.0 °C, its Fahrenheit copies 99.9 / 77.7 (not the
    // conversions). Only what follows a typed value changes.
    const int rule = SensorImage::BlockThreshold;
    QTest::newRow("SV500-VF8: the hidden collecting interval follows a typed reporting interval")
        << "SV500-VF8" << "loraReportingInterval_lineedit" << "20"
        << QList<QPoint>{{SensorImage::BlockCollectInterval, 1200}, {SensorImage::BlockReportInterval, 1200}};
    QTest::newRow("HB400: the Fahrenheit copy follows a typed upper bound, the lower one's stays")
        << "HB400" << "thresholdTempGrater_lineedit" << "35"
        << QList<QPoint>{{rule + 1, 350}, {rule + 10, 950}, {rule + 3, 100}, {rule + 12, 777},
                         {SensorImage::BlockReportInterval, 600}};
    QTest::newRow("HB400: a typed reporting interval leaves the Fahrenheit copies as read")
        << "HB400" << "loraReportingInterval_lineedit" << "20"
        << QList<QPoint>{{SensorImage::BlockReportInterval, 1200}, {rule + 10, 999}, {rule + 12, 777}};
}

void TestReadBaseline::derivedSensorValuesFollowWhatTheUserTyped()
{
    QFETCH(QString, model);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QList<QPoint>, expected);
    NfcSimPort *reader = f->connectNfc(model);
    QVERIFY(reader);
    reader->device()->editImage([](SensorImage &image) {
        const int rule = SensorImage::BlockThreshold;
        image.setBlockU16(SensorImage::BlockCollectInterval, 300);
        image.setBlockU16(SensorImage::BlockReportInterval, 600);
        const bool temperature = image.productName().startsWith(QLatin1String("HB"));
        image.setBlockByte(rule, temperature ? 4 : 0);
        image.setBlockByte(rule + 9, temperature ? 1 : 0);
        image.setBlockU16(rule + 1, 300);
        image.setBlockU16(rule + 3, 100);
        image.setBlockU16(rule + 10, 999);
        image.setBlockU16(rule + 12, 777);
        image.updateCrc();
    });
    QVERIFY(readSensorSettings());
    QLineEdit *line = f->window->findChild<QLineEdit *>(edit);
    QVERIFY(line && line->isVisibleTo(f->window));
    line->selectAll();
    typeText(line, typed);
    const QStringList boxes = saveAndWriteSensor();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const SensorImage image = reader->device()->image();
    for (const QPoint &e : expected)
        QVERIFY2(image.blockU16(e.x()) == e.y(), qPrintable(QStringLiteral("offset %1: %2, expected %3")
                                                                  .arg(e.x()).arg(image.blockU16(e.x())).arg(e.y())));
}

void TestReadBaseline::exportWhoseFirstReadFails_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("deviceGoes");
    QTest::newRow("the read unanswered") << "silent@get*1" << false;
    QTest::newRow("the line gone during the read") << "vanish@get*1" << true;
}

// An export that reads first and whose read does not end well writes no
// file; when the device went, the serial page says so. Either way the busy
// window goes, and when the device is still there the next export reads
// again and writes the file.
void TestReadBaseline::exportWhoseFirstReadFails()
{
    QFETCH(QString, fault);
    QFETCH(bool, deviceGoes);
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QString error;
    QVERIFY2(d->addFault(fault, &error), qPrintable(error));

    const QString path = dir.filePath(QStringLiteral("unread%1.json").arg(++files));
    f->files.next << path;
    f->boxes.seen.clear();
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    f->child<QPushButton>("exportConfig_btn")->click();
    QCOMPARE(exporter->lastOutcome(), ConfigExport::Reading);
    QTRY_VERIFY_WITH_TIMEOUT(exporter->lastOutcome() != ConfigExport::Reading, TestTime::ms(30000));
    QCOMPARE(exporter->lastOutcome(), ConfigExport::Unread);
    QVERIFY(!QFile::exists(path));
    QTRY_VERIFY(!KorvenaMainProbe::waitingWnd(f->window)->isVisible());
    if (deviceGoes) {
        QTRY_COMPARE_WITH_TIMEOUT(f->labelText("serialStatus_label"),
                                  QStringLiteral("The device is disconnected from the computer. Please reconnect."),
                                  TestTime::ms(15000));
        return;
    }
    QVERIFY(f->waitIdle());
    const QString again = exportFile();
    QVERIFY2(!again.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));
    QVERIFY(QFile::exists(again));
}

// The MQTT numbers of the gateway's Basic tab and the General page: a
// device's 32-bit value shows whole, a typed one up to 4294967295 goes as
// typed, and a text that is no written-out number is refused in view with
// nothing sent.
void TestReadBaseline::thirtyTwoBitNumbersShownAndTyped_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("offset");   // in the MQTT block
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("stored");  // -1: refused
    const QStringList gateway{"general_btn", "tab:tabWidget_3:0"};
    const QStringList general{"general_btn"};
    QTest::newRow("gateway connect time-out 2147483648")
        << "RK5587" << gateway << "mudbusConnectTimeout_lineEdit" << 168 << 4 << "2147483648" << qint64(2147483648LL);
    QTest::newRow("gateway keep-alive 4294967295")
        << "RK5587" << gateway << "mudbusMqttKeepAliveInterval_lineEdit" << 172 << 4 << "4294967295"
        << qint64(4294967295LL);
    QTest::newRow("gateway connect time-out 1e1")
        << "RK5587" << gateway << "mudbusConnectTimeout_lineEdit" << 168 << 4 << "1e1" << qint64(-1);
    QTest::newRow("gateway broker port 1e1")
        << "RK5587" << gateway << "mudbusBrokerPort_lineEdit" << 166 << 2 << "1e1" << qint64(-1);
    QTest::newRow("gateway connect time-out 4294967296")
        << "RK5587" << gateway << "mudbusConnectTimeout_lineEdit" << 168 << 4 << "4294967296" << qint64(-1);
    QTest::newRow("General connect time-out 3000000001")
        << "RK5777" << general << "connectTimeout_lineEdit" << 168 << 4 << "3000000001" << qint64(3000000001LL);
}

void TestReadBaseline::thirtyTwoBitNumbersShownAndTyped()
{
    QFETCH(QString, model);
    QFETCH(QStringList, path);
    QFETCH(QString, edit);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QString, typed);
    QFETCH(qint64, stored);
    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_MQTT)));
    putField(d, 0x35, 168, 4, u32(3000000000u));
    putField(d, 0x35, 172, 4, u32(3000000000u));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    for (const QString &step : path)
        QVERIFY(walkStep(step));
    const bool gateway = model == QLatin1String("RK5587");

    // Shown whole, not through an int.
    QCOMPARE(f->child<QLineEdit>("mudbusConnectTimeout_lineEdit")->isVisibleTo(f->window), gateway);
    const char *timeout = gateway ? "mudbusConnectTimeout_lineEdit" : "connectTimeout_lineEdit";
    QCOMPARE(f->child<QLineEdit>(timeout)->text(), QStringLiteral("3000000000"));

    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    field->setFocus();
    field->selectAll();
    typeText(field, typed);
    if (field->text() != typed) {
        // A key no number of the page's form holds (the "e" of "1e1") is
        // refused at the edit: the edit never holds the text.
        QCOMPARE(stored, qint64(-1));
        QCOMPARE(field->text(), QString(typed).remove(QLatin1Char('e')));
        return;
    }
    const QMap<QString, QByteArray> before = d->storedValues();
    const QStringList boxes = save(gateway ? "mudbusBasicSave_btn" : "generalSave_btn");
    const QByteArray mqtt = d->storedValues().value(QStringLiteral("35"));
    if (stored < 0) {
        // Refused in view: a box says why, and nothing changed.
        QVERIFY2(!boxes.isEmpty(), "no box for a text the device cannot hold");
        QCOMPARE(d->storedValues(), before);
        return;
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    QByteArray expected(width, '\0');
    for (int i = 0; i < width; ++i)
        expected[i] = char((quint64(stored) >> (8 * i)) & 0xff);
    QCOMPARE(mqtt.mid(offset, width).toHex(), expected.toHex());
    // Nothing else of the device changed.
    QStringList problems = DeviceState::differences(before, d->storedValues());
    problems = problems.filter(QRegularExpression(QStringLiteral("^(?!35 )")));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A tag whose product name holds neither "SV" nor "HB" is a sensor all the
// same: its settings are read, shown and written back byte for byte.
void TestReadBaseline::sensorWithoutFamilyLettersOnTheReader()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("SV800-KD400");
    options.password = QByteArray(kPassword);
    options.identity.productName = "KD400";
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    reader->device()->editImage([](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockReportInterval, 600);
        image.updateCrc();
    });
    QVERIFY(readSensorSettings());
    const QByteArray before = reader->device()->image().paramBlock();
    // Shown as a sensor's settings: the report interval in minutes.
    QLineEdit *report = f->window->findChild<QLineEdit *>(QStringLiteral("loraReportingInterval_lineedit"));
    QVERIFY(report);
    QCOMPARE(report->text(), QStringLiteral("10"));

    const QStringList boxes = saveAndWriteSensor();
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const DeviceState::Fixed fixed = fixedOf(QStringLiteral("image"), SensorImage::BlockSensorSettings);
    const QStringList problems =
        DeviceState::differences({{QStringLiteral("image"), before}},
                                 {{QStringLiteral("image"), reader->device()->image().paramBlock()}}, fixed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A write the device refuses is told by the caption the user sees.
void TestReadBaseline::refusedWriteNamesTheCaption()
{
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5277"));
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walkStep(QStringLiteral("general_btn")));
    QVERIFY(d->addFault(QStringLiteral("refuse-set@0x2a")));
    const QStringList boxes = save("generalSave_btn");
    d->clearFaults();
    QVERIFY2(boxes.join(QLatin1Char(' ')).contains(QLatin1String("Set Analog Input 1 Osh failed.")),
             qPrintable(boxes.join(QStringLiteral(" / "))));
}

// An edit of one channel row sends the table from its rows: the other rows'
// names go back as the device holds them (Latin-1, a name filling its
// field), the edited value as typed.
void TestReadBaseline::editedTableKeepsTheOtherRowsBytes()
{
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK5587"));
    QVERIFY(d);
    d->setPassword(kPassword);
    putField(d, 0x2f, 8, 16, kLatin1Name, QByteArray(1, 1));
    putField(d, 0x2f, 8, 16, QByteArray("Druckleitung-Ost"), QByteArray(1, 2));
    QVERIFY(f->connectCabled(d, QLatin1String(kPassword)));
    QVERIFY(walkStep(QStringLiteral("channel_btn")));
    auto *slave = f->child<QLineEdit>("modbusChannelSlaveID2_lineedit");
    QVERIFY(slave->isVisibleTo(f->window));
    slave->setFocus();
    slave->selectAll();
    typeText(slave, QStringLiteral("17"));
    const QMap<QString, QByteArray> before = d->storedValues();
    const QStringList boxes = save("modbusChannelSave_btn");
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QStringLiteral(" / "))));
    const QMap<QString, QByteArray> after = d->storedValues();
    QCOMPARE(after.value(QStringLiteral("2f01")).mid(8, 16).toHex(), before.value(QStringLiteral("2f01")).mid(8, 16).toHex());
    QCOMPARE(after.value(QStringLiteral("2f02")).mid(8, 16), QByteArray("Druckleitung-Ost"));
    QCOMPARE(int(quint8(after.value(QStringLiteral("2f02")).at(1))), 17);
}

QTEST_MAIN(TestReadBaseline)
#include "tst_readbaseline.moc"
