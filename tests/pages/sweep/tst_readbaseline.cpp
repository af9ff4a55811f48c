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
    CabledDevice *d = f->sim->addCabledDevice(model);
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

QTEST_MAIN(TestReadBaseline)
#include "tst_readbaseline.moc"
