// The configuration import through the real window, offscreen, against the
// in-process simulator: a file of each family written into a fresh device and
// read back through the pages, the files refused with nothing sent, a write
// that fails halfway stopping the rest and naming its part, and the sensor's
// password over the NFC reader (cancelled, rejected and asked again), and
// the reader pulled as the sensor takes the import's write. A file never
// changes a password.

#include "tests/support/devicestate.h"
#include "tests/support/namedpipe.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "link/nfcimage.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "pages/lorawan/lorawanpage.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/p4/p4page.h"
#include "pages/sensor/sensorpage.h"
#include "sensorimage.h"
#include "simidentity.h"
#include "worker/loraregisters.h"
#include "worker/records.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

const char kPassword[] = "123456";
const char kMasked[] = "**********";

// The identity of the connected device, as the file names it.
struct Identity {
    QString productName, pn, modelName;
};

Identity identityOf(korvenaMain *window)
{
    const GET_DEVICE_INFO &r = KorvenaMainProbe::lastDeviceInfo(window);
    return {r.productName, r.pn, r.modelName};
}

QVariantMap loraBasic(bool hidePorts)
{
    return {{"deviceName", ""},       {"devEui", kMasked},    {"appEui", "70B3D57ED00000AB"},
            {"appPort", hidePorts ? "" : "85"},               {"rs232Port", hidePorts ? "" : "20"},
            {"workingMode", "0"},      {"joinType", "0"},      {"loraVersion", 1},
            {"appKey", kMasked},       {"networkId", "000000"}, {"devAddr", kMasked},
            {"networkSessionkey", kMasked}, {"appSessionKey", kMasked}, {"datarate", 3},
            {"comfirmMode", "0"},      {"adrMode", "01"},      {"linkwanFreMode", 2}};
}

// The rows of the LoRaWAN Basic tab that the page does not show a family's
// device, holding what the simulated devices hold as they come: a file of
// other values there is asked about.
enum class Kind { P4, D4, Sensor };

QVariantMap withOwnHidden(QVariantMap basic, Kind kind)
{
    switch (kind) {
    case Kind::P4:
        basic.insert("datarate", 5);
        basic.insert("networkId", "000013");
        basic.insert("linkwanFreMode", 0);
        break;
    case Kind::D4:
        basic.insert("datarate", 5);
        basic.insert("networkId", "000013");
        basic.insert("linkwanFreMode", 0);
        break;
    case Kind::Sensor:
        basic.insert("rs232Port", "0");
        basic.insert("datarate", 0);
        basic.insert("loraVersion", 3);
        basic.insert("networkId", "000000");
        basic.insert("linkwanFreMode", 0);
        break;
    }
    return basic;
}

QVariantMap listPlan(const QString &region, const QStringList &hertz)
{
    QVariantMap m{{"channemMask", "00ff"}, {"frequenceName", region}, {"frequenceIndex", 4}, {"fixedFre", false}};
    for (int n = 0; n < 8; ++n)
        m.insert(QStringLiteral("fre%1").arg(n), hertz.at(n));
    return m;
}

QVariantMap apply(const QVariantMap &basic, const QVariantMap &channel, const QString &deviceName)
{
    return {{"basicModify", true},    {"loraBasic", basic},      {"channelModify", true},
            {"loraChannel", channel}, {"advancedModify", false}, {"loraAdvanced", QVariantMap()},
            {"deviceName", deviceName}, {"frequenceName", channel.value("frequenceName", "EU868")},
            {"frequenceIndex", 4},    {"isBackup", "toRecoveryBackup"}};
}

const QStringList kEu868{"868100000", "868300000", "868500000", "867100000",
                         "867300000", "867500000", "867700000", "867900000"};
const QStringList kIn865{"865062500", "865402500", "865985000", "866100000",
                         "866300000", "866500000", "866700000", "866900000"};
const QStringList kAs923{"923200000", "923400000", "922200000", "922400000",
                         "922600000", "922800000", "923000000", "922000000"};

// What a question adds for p4Object()'s bridge port, left empty with the
// bridge off: the simulated node holds port 10.
const char kP4KeptBridgePort[] =
    "\nThe file leaves these values empty; the import writes them as the device holds them:\nSerial: Port: 10";

QVariantMap p4Object(const Identity &id)
{
    const QVariantList rows{QVariantMap{{"num", 1}, {"name0", "flow"}, {"slaveid0", "7"}, {"addr0", "16"},
                                        {"quantity0", "2"}, {"type0", 0}, {"sign0", "0"}, {"value0", ""}}};
    return {{"deviceName", id.productName},
            {"pn", id.pn},
            {"44P4_basic", QVariantMap{{"oldPwd", ""}, {"newPwd", ""}, {"reNewPwd", ""}, {"deviecId", "node 7"},
                                       {"description", "Imported node"}, {"reportingInterval", "1200"},
                                       {"outEn1", 1}, {"outEn2", 0}, {"keepPower", 1}, {"setType", "basic"}}},
            {"44P4_ai", QVariantMap{{"ai1Enable", 1}, {"ai2Enable", 1}, {"ai1type", 1}, {"ai2type", 0},
                                    {"dataCollectInterval", 60}, {"aiPowerTime", 300}, {"setType", "ai"}}},
            {"44P4_gpio", QVariantMap{{"gpio1Enable", 1}, {"gpio2Enable", 1}, {"gpio1Type", 1}, {"gpio2Type", 1},
                                      {"gpio1Pull", 1}, {"gpio2Pull", 0}, {"gpioKeepLastValue", false},
                                      {"setType", "gpio"}}},
            {"44P4_serial",
             QVariantMap{{"serialEnable", 1}, {"baudrate", "19200"}, {"databits", "8"}, {"stopbits", "1"},
                         {"parity", "2"}, {"dataCollectInterval", 60}, {"executionInterval", 150},
                         {"maxRespTime", 700}, {"maxRetryTime", 2}, {"channelData", rows}, {"serialPower", false},
                         {"serialPowerTime", 0}, {"serialRs485BridgeEnable", 0}, {"serialRs485BridgePort", ""},
                         {"serialType", "RS485 (Modbus Master)"}, {"setType", "serial"}}},
            {"lorawan_apply", apply(withOwnHidden(loraBasic(false), Kind::P4), listPlan("EU868", kEu868), "")}};
}

QVariantMap settings(const Identity &id, int reportMinutes)
{
    QVariantMap m{{"productpn", id.modelName},
                  {"oldPwd", ""},
                  {"newPwd", ""},
                  {"reNewPwd", ""},
                  {"autoReport", "1"},
                  {"reportingInterval", reportMinutes * 60},
                  {"tempUint", 0},
                  {"screenAutoSleep", false},
                  {"calibrationTempValue", 0},
                  {"calibrationTempValue2", 0},
                  {"calibrationHumiValue", 0},
                  {"calibrationIllumiValue", ""},
                  {"calibrationCo2Value", ""},
                  {"calibrationConductivityValue", ""},
                  {"calibrationPressureValue", ""},
                  {"calibrationTVOCValue", ""},
                  {"calibrationBarometricValue", 0},
                  {"allowCalibration", "0"},
                  {"tempCalibration", 0},
                  {"humiCalibration", ""},
                  {"thresholdMode", 0},
                  {"deviceName", ""},
                  {"frequenceName", "EU868"},
                  {"frequenceIndex", 4}};
    for (const char *key : {"dataCollectionTemp", "dataCollectionHumi", "dataCollectionActivity",
                            "dataCollectionIllumi", "dataCollectionCo2", "dataCollectionConductivity",
                            "dataCollectionTVOC", "dataCollectionBarometric", "calibrationTempEnable",
                            "calibrationHumiEnable", "calibrationIllumiEnable", "calibrationCo2Enable",
                            "calibrationConductivityEnable", "calibrationPressureEnable", "calibrationTVOCEnable",
                            "calibrationBarometricEnable"})
        m.insert(QLatin1String(key), false);
    return m;
}

// An RK44-D4 whose part-number code is "0001": no channel plan in its file.
QVariantMap d4Object(const Identity &id, int reportMinutes)
{
    return {{"deviceName", id.productName},
            {"pn", id.pn},
            {"deviceSetting", settings(id, reportMinutes)},
            {"lorawan_apply", apply(withOwnHidden(loraBasic(true), Kind::D4), QVariantMap(), "")}};
}

QVariantMap sensorObject(const Identity &id, int reportMinutes)
{
    return {{"deviceName", id.productName},
            {"pn", id.pn},
            {"deviceSetting", settings(id, reportMinutes)},
            {"lorawan_apply",
             apply(withOwnHidden(loraBasic(false), Kind::Sensor), listPlan("EU868", kEu868), id.modelName)}};
}

// key may name a value inside an inner map: "loraBasic/datarate".
void setIn(QVariantMap &device, const QString &map, const QString &key, const QVariant &value)
{
    QVariantMap inner = device.value(map).toMap();
    const int slash = key.indexOf('/');
    if (slash < 0)
        inner.insert(key, value);
    else
        setIn(inner, key.left(slash), key.mid(slash + 1), value);
    device.insert(map, inner);
}

} // namespace

class TestConfigImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void browseFillsThePath();
    void importsP4();
    void importsD4WithoutChannels();
    void importsSensorOverNfc();
    void readerPulledAtTheWriteSaysWhatTheSensorHad_data();
    void readerPulledAtTheWriteSaysWhatTheSensorHad();
    void refusedFilesSendNothing_data();
    void refusedFilesSendNothing();
    void unofferedValuesAreAskedOnce_data();
    void unofferedValuesAreAskedOnce();
    void exportRestoresWhatTheDeviceHeld_data();
    void exportRestoresWhatTheDeviceHeld();
    void filesOfTheEarlierBuildImport_data();
    void filesOfTheEarlierBuildImport();
    void fileOfAnotherDeviceSaysWhatItIsFor_data();
    void fileOfAnotherDeviceSaysWhatItIsFor();
    void namedPipeIsRefusedAtOnce();
    void unreadablePathSaysSo();
    void failedPartStopsTheRest();
    void newConnectionEndsTheImport();
    void nfcCancelSendsNothing();
    void refusedSensorFileAsksNoPassword_data();
    void refusedSensorFileAsksNoPassword();
    void rejectedPasswordImportsAgain_data();
    void rejectedPasswordImportsAgain();
    void refusedBeforeSendingSaysOnlyThat_data();
    void refusedBeforeSendingSaysOnlyThat();
    void passwordChangeIsNotReplayed_data();
    void passwordChangeIsNotReplayed();
    void regionOfTheFile_data();
    void regionOfTheFile();
    void sensorRegionNotOfferedOverNfc();
    void firstReadsSayWhatTheyRead();
    void questionListsWhatTheWriteSends_data();
    void questionListsWhatTheWriteSends();
    void partsListWhatTheWriteSends_data();
    void partsListWhatTheWriteSends();
    void hiddenThresholdTimesAreListedAsWritten_data();
    void hiddenThresholdTimesAreListedAsWritten();
    void channelNameRestoresAsHeld_data();
    void channelNameRestoresAsHeld();
    void tagNamingItsProductKd400Restores_data();
    void tagNamingItsProductKd400Restores();
    void tagChangedElsewhereIsHeldAsItIsNow_data();
    void tagChangedElsewhereIsHeldAsItIsNow();
    void frequencyModeListedIsWrittenAgain_data();
    void frequencyModeListedIsWrittenAgain();

private:
    CabledDevice *connect(const QString &model, const QString &pn = QString(), const QString &firmware = QString());
    // The connected device's own export, read back; empty when it failed.
    QVariantMap ownExport();
    QString write(const QVariantMap &device, const QString &name = QStringLiteral("backup.json"));
    QString writeBytes(const QByteArray &bytes, const QString &name);
    // Types the path and presses Import; waits until every part has run.
    void import(const QString &path);
    // Reads the sensor's tag again and shows the device-settings page.
    void readTag()
    {
        f->child<QPushButton>("nfcReadStatus_btn")->click();
        QVERIFY(f->waitIdle());
        f->child<QPushButton>("deviceSetting_btn")->click();
        QVERIFY(f->waitIdle());
    }
    QString text(const char *edit) { return f->child<QLineEdit>(edit)->text(); }
    QString formText(const char *edit)
    {
        return TestSupport::child<QLineEdit>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), edit)->text();
    }

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
};

void TestConfigImport::init()
{
    f = new WindowFixture;
}

void TestConfigImport::cleanup()
{
    delete f;
    f = nullptr;
}

CabledDevice *TestConfigImport::connect(const QString &model, const QString &pn, const QString &firmware)
{
    SimIdentity id;
    if (!pn.isEmpty())
        id.set("pn", pn);
    if (!firmware.isEmpty())
        id.set("firmware", firmware);
    CabledDevice *device = f->sim->addCabledDevice(model, id);
    if (!device)
        return nullptr;
    device->setPassword(kPassword);
    if (!f->connectCabled(device, QLatin1String(kPassword)))
        return nullptr;
    return device;
}

QVariantMap TestConfigImport::ownExport()
{
    const QString own = dir.filePath(QStringLiteral("own.json"));
    f->files.next << own;
    f->child<QPushButton>("exportConfig_btn")->click();
    if (!f->waitIdle()
        || KorvenaMainProbe::maintenancePage(f->window)->configExport()->lastOutcome() != ConfigExport::Written)
        return QVariantMap();
    QVariantMap device;
    ConfigFile::readFile(own, &device);
    return device;
}

QString TestConfigImport::writeBytes(const QByteArray &bytes, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString TestConfigImport::write(const QVariantMap &device, const QString &name)
{
    return writeBytes(ConfigFile::encode(device, ConfigFile::encodingOf(name)), name);
}

void TestConfigImport::import(const QString &path)
{
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    QVERIFY(f->waitIdle());
}

void TestConfigImport::browseFillsThePath()
{
    f->open();
    QLineEdit *edit = f->child<QLineEdit>("importConfigFile_lineEdit");
    edit->setText("/old/backup.json");
    f->files.next << QString() << "/new/backup.dat";
    f->child<QPushButton>("importConfigBrowse_btn")->click();
    QCOMPARE(edit->text(), QString("/old/backup.json"));
    f->child<QPushButton>("importConfigBrowse_btn")->click();
    QCOMPARE(edit->text(), QString("/new/backup.dat"));
    QCOMPARE(f->files.asked.size(), 2);
    QCOMPARE(f->files.asked.at(0).kind, FileAnswerer::Open);
    QCOMPARE(f->files.asked.at(0).caption, QString("Open file"));
    QCOMPARE(f->files.asked.at(0).start, QString("./"));
    QCOMPARE(f->files.asked.at(0).filter, QString("File (*.json);; File (*.dat);; ALL (*.*)"));
}

void TestConfigImport::importsP4()
{
    QVERIFY(connect("RK44-P4"));
    const QVariantMap device = p4Object(identityOf(f->window));
    const QString path = write(device, "p4.dat");
    QVERIFY(!path.isEmpty());
    f->requests.clear();
    // Blanks around a typed path are not part of it.
    import("  " + path + " ");
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE,
                                              ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(writeMap(f->requests, 0).value("setType").toString(), QString("basic"));
    QCOMPARE(writeMap(f->requests, 3).value("setType").toString(), QString("serial"));

    // Read back through the pages.
    KorvenaMainProbe::p4Page(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("p4ReportInterval_lineedit"), QString("1200"));
    QCOMPARE(text("p4Description_lineEdit"), QString("Imported node"));
    QCOMPARE(text("p4AIPowerTime_lineedit"), QString("300"));
    QCOMPARE(f->child<QComboBox>("p4AIInput1Type_cbx")->currentIndex(), 1);
    QCOMPARE(f->child<QComboBox>("p4GPIOType2_cbx")->currentIndex(), 1);
    QCOMPARE(f->child<QComboBox>("p4SerialBaudRate_cbx")->currentText(), QString("19200"));
    QCOMPARE(text("p4MaxRespTime_lineedit"), QString("700"));
    QCOMPARE(text("p4ChannelName1_lineedit"), QString("flow"));
    QCOMPARE(text("p4ChannelSlaveID1_lineedit"), QString("7"));
    KorvenaMainProbe::lorawanPage(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("appEUI_lineedit"), QString("70B3D57ED00000AB"));
    QCOMPARE(text("ApplicationPort_lineedit"), QString("85"));
    QCOMPARE(text("frequency3_lineedit"), QString("867.1"));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
}

void TestConfigImport::importsD4WithoutChannels()
{
    CabledDevice *d4 = connect("RK44-D4", "KR920-0000-0000-0000-0001");
    QVERIFY(d4);
    const QVariantMap device = d4Object(identityOf(f->window), 25);
    const QString path = write(device);
    f->requests.clear();
    import(path);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    // An empty plan leaves the channels as they are; a cable adds no password.
    QCOMPARE(writeMap(f->requests, 1).value("channelModify").toBool(), false);
    QVERIFY(!writeMap(f->requests, 0).contains("password"));
    QVERIFY(!writeMap(f->requests, 1).contains("writeToFlash"));

    f->child<QPushButton>("deviceSetting_btn")->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(formText("loraReportingInterval_lineedit"), QString("25"));
    KorvenaMainProbe::lorawanPage(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("appEUI_lineedit"), QString("70B3D57ED00000AB"));
}

void TestConfigImport::importsSensorOverNfc()
{
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    const QString path = write(sensorObject(identityOf(f->window), 45));
    f->requests.clear();
    f->password.enter(kPassword);
    import(path);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->password.asked.at(0).operation, QString("importConfig_btn"));
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(writeMap(f->requests, 0).value("writeToFlash").toBool(), false);
    QCOMPARE(writeMap(f->requests, 1).value("writeToFlash").toBool(), true);
    QCOMPARE(writeMap(f->requests, 1).value("password").toString(), QString(kPassword));

    // A fresh read of the tag shows what the sensor now holds.
    readTag();
    QCOMPARE(formText("loraReportingInterval_lineedit"), QString("45"));
    KorvenaMainProbe::lorawanPage(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("appEUI_lineedit"), QString("70B3D57ED00000AB"));
    QCOMPARE(text("frequency4_lineedit"), QString("867.3"));
}

namespace {

// When the reader goes during the import's write of the sensor's image.
enum class ReaderPull {
    AtTheWriteSetUp,     // the write's first request to the reader: nothing reached the sensor
    AsTheSensorTakesIt,  // in place of the answer to the write's last chunk: the sensor has it whole
    AwaitingTheAnswer,   // the sensor has it whole and answers late
    AfterTheFirstReply,  // at the first request after the sensor's answer to the message's header
    AfterTheAnswer,      // in the pause after the program read the sensor's answer to the whole write
};

} // namespace

Q_DECLARE_METATYPE(ReaderPull)

void TestConfigImport::readerPulledAtTheWriteSaysWhatTheSensorHad_data()
{
    QTest::addColumn<ReaderPull>("pull");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("holdsTheFile");   // the sensor holds the file's values after

    const QString lost = QStringLiteral("Attention: The connection to the NFC reader was lost. ");
    QTest::newRow("at the write's set-up")
        << ReaderPull::AtTheWriteSetUp
        << lost + "Import stopped: the LoRaWAN settings could not be written. Nothing was written to the device; the "
                  "parts after it were not sent."
        << false;
    QTest::newRow("as the sensor takes the write")
        << ReaderPull::AsTheSensorTakesIt
        << lost + "The settings were on their way to the sensor as the reader went: whether it took them cannot be "
                  "told. Connect again and read the sensor to see what it holds."
        << true;
    QTest::newRow("awaiting the sensor's answer")
        << ReaderPull::AwaitingTheAnswer
        << lost + "The sensor had the whole settings but did not answer: it may hold them. Connect again and read "
                  "the sensor to see what it holds."
        << true;
    QTest::newRow("after the sensor's answer to the header")
        << ReaderPull::AfterTheFirstReply
        << lost + "Import stopped: the LoRaWAN settings could not be written. Nothing was written to the device; the "
                  "parts after it were not sent."
        << false;
    QTest::newRow("after the sensor's answer to the write")
        << ReaderPull::AfterTheAnswer << lost + "The sensor answered the write: it holds the settings." << true;
}

// The reader pulled as the import writes the sensor's image: one box says
// what the sensor had of the write, never that nothing was written when it
// had it, and the sensor agrees with the box.
void TestConfigImport::readerPulledAtTheWriteSaysWhatTheSensorHad()
{
    QFETCH(ReaderPull, pull);
    QFETCH(QString, box);
    QFETCH(bool, holdsTheFile);

    // The sensor's answers are polled for long enough to wait for a late one.
    f->timing.set(Timing::TagReadStep, 10);
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    NfcReaderDevice *sensor = reader->device();
    const QString path = write(sensorObject(identityOf(f->window), 45));
    QVERIFY(int(sensor->image().reportInterval()) != 45 * 60);
    const QByteArray before = sensor->image().paramBlock();
    const auto holdsFile = [sensor] {
        const SensorImage image = sensor->image();
        return image.reportInterval() == 45 * 60
               && image.paramBlock().mid(SensorImage::BlockLoraRegisters + 19, 8).toHex().toUpper() == "70B3D57ED00000AB";
    };

    // The import reads the sensor, then asks the password; the fault is
    // put in place as it asks, so that it meets the write and not the reads.
    const auto armed = [sensor, reader, pull] {
        switch (pull) {
        case ReaderPull::AtTheWriteSetUp:
            sensor->clearLogs();
            reader->vanishAtRequest(1);
            break;
        case ReaderPull::AsTheSensorTakesIt:
            sensor->setFault(QStringLiteral("readerPulledAtWriteMessage"));
            break;
        case ReaderPull::AwaitingTheAnswer: {
            NfcSensor::Timing timing = sensor->sensorTiming();
            timing.replyMs = 400;
            timing.processMs = 400;
            sensor->setSensorTiming(timing);
            break;
        }
        case ReaderPull::AfterTheFirstReply:
            sensor->setFault(QStringLiteral("readerPulledAfterReply"));
            break;
        case ReaderPull::AfterTheAnswer:
            break;
        }
        return true;
    };
    f->password.steps.append({PasswordAnswerer::Enter, QString::fromLatin1(kPassword), armed});
    // The sensor has the whole image, and its answer is late.
    const auto awaited = [sensor] {
        for (const NfcSensor::Message &m : sensor->messageLog()) {
            if (m.direction == NfcSensor::DirWrite && m.command == NfcSensor::WriteParams && !m.data.isEmpty())
                return true;
        }
        return false;
    };
    // The program read the sensor's answer to the whole write, and pauses
    // before it releases the tag.
    const auto answered = [sensor] {
        const QStringList requests = sensor->requestSummaries();
        for (const NfcSensor::Message &m : sensor->messageLog()) {
            if (m.direction == NfcSensor::DirWrite && m.command == NfcSensor::WriteParams && !m.data.isEmpty()
                && m.finalStatus >= 0)
                return !requests.isEmpty() && requests.last() == QLatin1String("InCommunicateThru FAST_READ F0-FF");
        }
        return false;
    };
    std::function<bool()> there;
    if (pull == ReaderPull::AwaitingTheAnswer)
        there = awaited;
    if (pull == ReaderPull::AfterTheAnswer) {
        f->timing.set(Timing::NfcWriteDonePause, TestTime::ms(2000));
        there = answered;
    }

    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    if (there) {
        QVERIFY(f->waitFor(there));
        reader->vanish();
    }
    QVERIFY(f->waitFor([&] { return !reader->isPresent(); }));
    QVERIFY(f->waitIdle());
    QVERIFY(f->waitFor([&] { return !f->boxes.seen.isEmpty(); }));
    QVERIFY(f->waitIdle());

    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("serialStatus_label"),
             QStringLiteral("The device is disconnected from the computer. Please reconnect."));
    // The sensor agrees with the box.
    QCOMPARE(holdsFile(), holdsTheFile);
    if (!holdsTheFile)
        QCOMPARE(sensor->image().paramBlock(), before);
}

void TestConfigImport::refusedFilesSendNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("box");  // what the user reads: the cause, the caption and the value
    const QVariant none;
    const QString notFile = "Attention: Failed Import! %1 is not a configuration file: %2. Nothing was imported.";
    const QString refused = "Attention: Failed Import! %1: %2. Nothing was imported.";
    QTest::newRow("empty") << "a.json" << QByteArray() << QString() << QString() << none
                           << notFile.arg("a.json", "the file is empty");
    QTest::newRow("object root") << "a.json" << QByteArray("{\"deviceName\":\"RK44-P4\"}") << QString()
                                 << QString() << none << notFile.arg("a.json", "it holds no list of devices");
    QTest::newRow("empty array") << "a.json" << QByteArray("[]") << QString() << QString() << none
                                 << notFile.arg("a.json", "its list of devices is empty");
    QTest::newRow("not json") << "a.json" << QByteArray("[{\"deviceName\":") << QString() << QString() << none
                              << notFile.arg("a.json", "it is not JSON text (unterminated object at byte 15)");
    QTest::newRow("truncated binary") << "a.dat" << QByteArray("qbjs\x01\0\0\0", 8) << QString() << QString()
                                      << none
                                      << notFile.arg("a.dat", "it is not a configuration in the binary form, or "
                                                              "it is damaged");
    QTest::newRow("oversized") << "a.json" << QByteArray(ConfigFile::MaxFileSize + 1, ' ') << QString()
                               << QString() << none << notFile.arg("a.json", "the file is larger than 1 MiB");
    // A sound file that gives one key twice: which value it means it does
    // not say. Named by the key's caption and place in either form, never
    // called damaged.
    const QString twice = "it gives Basic: Reporting Interval (s) (\"44P4_basic/reportingInterval\") twice";
    QTest::newRow("a key twice, text") << "a.json" << QByteArray("key twice") << QString() << QString() << none
                                       << notFile.arg("a.json", twice);
    QTest::newRow("a key twice, binary") << "a.dat" << QByteArray("key twice") << QString() << QString() << none
                                         << notFile.arg("a.dat", twice);
    QTest::newRow("upper-case ending") << "a.JSON" << QByteArray("file") << QString() << QString() << none
                                       << notFile.arg("a.JSON", "its name ends in neither \"json\" nor \"dat\"");
    // A sound file with one value edited by hand into one the device
    // cannot hold: named by its caption, with the value and why.
    QTest::newRow("report interval not a number")
        << "a.json" << QByteArray("file") << "44P4_basic" << "reportingInterval" << QVariant("soon")
        << refused.arg("Basic: Reporting Interval (s)", "\"soon\" is not a whole number");
    QTest::newRow("report interval past 32 bits")
        << "a.dat" << QByteArray("file") << "44P4_basic" << "reportingInterval" << QVariant(4294967296.0)
        << refused.arg("Basic: Reporting Interval (s)", "4294967296 is outside 0 - 4294967295");
    QTest::newRow("channel frequency in MHz")
        << "a.json" << QByteArray("file") << "lorawan_apply" << "loraChannel/fre2" << QVariant("868.5")
        << refused.arg("LoRaWAN Channel: Channel 2 frequency", "868.5 is not a whole number of the device's units");
    QTest::newRow("row slave id past its byte")
        << "a.json" << QByteArray("file") << "44P4_serial" << "channelData" 
        << QVariant(QVariantList{QVariantMap{{"num", 1}, {"name0", "flow"}, {"slaveid0", "300"}, {"addr0", "16"},
                                             {"quantity0", "2"}, {"type0", 0}, {"sign0", "0"}, {"value0", ""}}})
        << refused.arg("Serial: channel row 1, Slave ID", "300 is outside 0 - 255");
    // On this firmware (02.01, which hides the analog polling field) a
    // polling interval outside the device's 16-bit register, which would
    // wrap there.
    QTest::newRow("hidden AI polling interval -5")
        << "a.json" << QByteArray("file") << "44P4_ai" << "dataCollectInterval" << QVariant(-5)
        << refused.arg("AI: Data Polling Interval (s)", "-5 is outside 0 - 65535");
    QTest::newRow("hidden AI polling interval 99999999")
        << "a.json" << QByteArray("file") << "44P4_ai" << "dataCollectInterval" << QVariant(99999999)
        << refused.arg("AI: Data Polling Interval (s)", "99999999 is outside 0 - 65535");
    QTest::newRow("hidden serial polling interval 70000")
        << "a.json" << QByteArray("file") << "44P4_serial" << "dataCollectInterval" << QVariant(70000)
        << refused.arg("Serial: Data Polling Interval (s)", "70000 is outside 0 - 65535");
    QTest::newRow("map missing") << "a.json" << QByteArray("file") << "44P4_gpio" << QString() << none
                                 << refused.arg("The GPIO settings", "missing from the file");
    // A value of another kind than its setting's, as a hand-edited file
    // holds it (not in the format's type), which the device's own
    // value once stood in for (the import said "Success" and wrote
    // nothing), or which the write took for another (any text but RS232 made
    // the port an RS485 one).
    QTest::newRow("true for the report interval")
        << "a.json" << QByteArray("as typed") << "44P4_basic" << "reportingInterval" << QVariant(true)
        << refused.arg("Basic: Reporting Interval (s)", "true is not a whole number");
    QTest::newRow("true for the app port")
        << "a.json" << QByteArray("as typed") << "lorawan_apply" << "loraBasic/appPort" << QVariant(true)
        << refused.arg("LoRaWAN Basic: Application Port", "true is not a text or a number");
    QTest::newRow("true for a slave id")
        << "a.json" << QByteArray("as typed") << "44P4_serial" << "channelData"
        << QVariant(QVariantList{QVariantMap{{"num", 1}, {"name0", "flow"}, {"slaveid0", true}, {"addr0", "16"},
                                             {"quantity0", "2"}, {"type0", 0}, {"sign0", "0"}, {"value0", ""}}})
        << refused.arg("Serial: channel row 1, Slave ID", "true is not a whole number");
    QTest::newRow("a port type no list has")
        << "a.json" << QByteArray("as typed") << "44P4_serial" << "serialType" << QVariant(QString::fromUtf8("Zz9 \u00e9"))
        << refused.arg("Serial: Interface Type",
                       QString::fromUtf8("\"Zz9 \u00e9\" is not one of its list's items (RS485 (Modbus Master), RS232)"));
    QTest::newRow("a number for the port type")
        << "a.json" << QByteArray("as typed") << "44P4_serial" << "serialType" << QVariant(42)
        << refused.arg("Serial: Interface Type", "42 is not one of its list's items (RS485 (Modbus Master), RS232)");
}

void TestConfigImport::refusedFilesSendNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, map);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, box);
    CabledDevice *p4 = connect("RK44-P4");
    QVERIFY(p4);
    QString path;
    if (bytes == "file" || bytes == "as typed") {
        QVariantMap device = p4Object(identityOf(f->window));
        if (key.isEmpty() && value.isValid())
            device.insert(map, value);
        else if (key.isEmpty())
            device.remove(map);
        else
            setIn(device, map, key, value);
        if (bytes == "as typed")
            path = writeBytes(QJsonDocument(QJsonArray{QJsonObject::fromVariantMap(device)}).toJson(), name);
        else
            path = write(device, name);
    } else if (bytes == "key twice") {
        // The Basic map's report interval, then a key that sorts right after
        // it (in the binary form's order too) made a second of it.
        QVariantMap device = p4Object(identityOf(f->window));
        setIn(device, "44P4_basic", "reportingIntervam", "30");
        QByteArray written = ConfigFile::encode(device, ConfigFile::encodingOf(name));
        const int at = written.indexOf("reportingIntervam");
        QVERIFY(at > 0 && written.indexOf("reportingIntervam", at + 1) < 0);
        path = writeBytes(written.replace(at, 17, "reportingInterval"), name);
    } else {
        path = writeBytes(bytes, name);
    }
    QVERIFY(!path.isEmpty());
    f->requests.clear();
    p4->clearLog();
    import(path);
    QCOMPARE(f->boxes.seen, QStringList{box});
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
}

void TestConfigImport::unofferedValuesAreAskedOnce_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("line");   // the question's line for it
    QTest::addColumn<QString>("edit");   // where the P4 or LoRaWAN page shows it once imported
    QTest::addColumn<QString>("shown");
    QTest::newRow("report interval below the page's range")
        << "44P4_basic" << "reportingInterval" << QVariant("30")
        << "Basic: Reporting Interval (s): \"30\" (the page offers 60 to 65535 s)" << "p4ReportInterval_lineedit"
        << "30";
    QTest::newRow("report interval 3000000000 s")
        << "44P4_basic" << "reportingInterval" << QVariant("3000000000")
        << "Basic: Reporting Interval (s): \"3000000000\" (the page offers 60 to 65535 s)"
        << "p4ReportInterval_lineedit" << "3000000000";
    QTest::newRow("retries past the page's")
        << "44P4_serial" << "maxRetryTime" << QVariant(9) << "Serial: Max Retry Times: 9 (the page offers 0 to 5)"
        << "p4MaxRetryTimes_lineedit" << "9";
    QTest::newRow("channel outside the region")
        << "lorawan_apply" << "loraChannel/fre0" << QVariant("902300000")
        << "LoRaWAN Channel: Channel 0 frequency: 902.3 MHz (the page offers 863 to 870 MHz in EU868)"
        << "frequency0_lineedit" << "902.3";
    QTest::newRow("data rate past the list")
        << "lorawan_apply" << "loraBasic/datarate" << QVariant(6)
        << "LoRaWAN Basic: Datarate: 6 (no page shows this value)" << QString() << QString();
    QTest::newRow("LoRaWAN version 99")
        << "lorawan_apply" << "loraBasic/loraVersion" << QVariant(99)
        << "LoRaWAN Basic: LoRaWAN Version: 99 (no page shows this value)" << QString() << QString();
}

// A value the device can hold and the page does not offer is named with
// what the page offers, once, before anything is written: no writes
// nothing; yes writes the file, and the device holds the value.
void TestConfigImport::unofferedValuesAreAskedOnce()
{
    QFETCH(QString, map);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, line);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    CabledDevice *p4 = connect("RK44-P4");
    QVERIFY(p4);
    QVariantMap device = p4Object(identityOf(f->window));
    setIn(device, map, key, value);
    const QString path = write(device);
    const QString question = "Attention: This file holds values that the pages do not offer. The device can hold "
                             "them, and the import writes them as the file holds them:\n" + line +
                             kP4KeptBridgePort + "\nImport the file?";
    const QMap<QString, QByteArray> before = p4->settingsSnapshot();
    f->requests.clear();
    f->boxes.next = {BoxAnswerer::PressCancel};
    import(path);
    QCOMPARE(f->boxes.seen, QStringList{question});
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QVERIFY(p4->settingsSnapshot() == before);

    f->boxes.seen.clear();
    f->requests.clear();
    import(path);
    QCOMPARE(f->boxes.seen, QStringList{question});
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE,
                                                  ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_LORAWAN}));
    if (edit.isEmpty())
        return;
    KorvenaMainProbe::p4Page(f->window)->openPage();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::lorawanPage(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text(edit.toLatin1().constData()), shown);
}

namespace {

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

void TestConfigImport::exportRestoresWhatTheDeviceHeld_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QVariantMap>("held");  // parameter id in hex: the bytes the device holds
    QTest::addColumn<bool>("reset");        // the export goes back after a factory reset
    QTest::addColumn<QString>("line");      // the question's line, or empty: no question
    // The device takes 45 minutes; its page types 1 to 30. Before, the
    // import failed whole, the data rate in the same file too.
    QTest::newRow("RK44-D4 report interval 45 min, after a reset")
        << "RK44-D4" << QString() << QVariantMap{{"28", u32(2700)}} << true
        << "Device Settings: Reporting Interval: 45 min (the page offers 1 to 30 min)";
    QTest::newRow("RK44-P4 report interval 3000000000 s, after a reset")
        << "RK44-P4" << QString() << QVariantMap{{"28", u32(3000000000u)}} << true
        << "Basic: Reporting Interval (s): \"3000000000\" (the page offers 60 to 65535 s)";
    // Polling above reporting, which the Basic tab would not let anyone
    // type: the device's own values, imported back into it, change nothing
    // and ask nothing.
    QTest::newRow("RK44-P4 1.44, its own export: report 300 s, AI polling 600 s")
        << "RK44-P4" << "01.44" << QVariantMap{{"28", u32(300)}, {"55", QByteArray::fromHex("58020000")}} << false
        << QString();
}

// An export restores what the device held, whatever its pages offer: after
// a factory reset the device holds the file's values again (the LoRaWAN data
// rate of the same file too); into the device itself it changes nothing.
void TestConfigImport::exportRestoresWhatTheDeviceHeld()
{
    QFETCH(QString, model);
    QFETCH(QString, firmware);
    QFETCH(QVariantMap, held);
    QFETCH(bool, reset);
    QFETCH(QString, line);
    CabledDevice *device = connect(model, QString(), firmware);
    QVERIFY(device);
    for (auto it = held.begin(); it != held.end(); ++it)
        device->setParam(quint8(it.key().toUInt(nullptr, 16)), it.value().toByteArray());
    // A data rate of the LoRaWAN Basic tab's list, not the factory's.
    QByteArray regs = device->loraRegisters();
    const int datarate = 186;
    regs[datarate] = char(regs.at(datarate) == 3 ? 2 : 3);
    device->setParam(0x50, regs.mid(128, 128), QByteArray::fromHex("8080"));
    QVERIFY(f->connectCabled(device, kPassword));
    const QMap<QString, QByteArray> before = device->settingsSnapshot();

    const QString path = dir.filePath("held.json");
    f->files.next << path;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QVERIFY(QFile::exists(path));
    if (reset) {
        device->restoreFactorySettings();
        QVERIFY(device->settingsSnapshot() != before);
        QVERIFY(f->connectCabled(device, kPassword));
    }
    f->boxes.seen.clear();
    f->requests.clear();
    import(path);
    if (line.isEmpty()) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    } else {
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().contains("\n" + line + "\n"), qPrintable(f->boxes.seen.first()));
    }
    QVERIFY(writeKinds(f->requests).contains(ACCESS_WRITE_LORAWAN));
    for (auto it = held.begin(); it != held.end(); ++it)
        QCOMPARE(device->param(quint8(it.key().toUInt(nullptr, 16))).toHex(), it.value().toByteArray().toHex());
    QCOMPARE(device->loraRegisters().at(datarate), regs.at(datarate));
    // The channel table's write marks the numbers no row uses as free, as
    // they were; nothing else changes.
    if (!reset) {
        const QStringList changed =
            DeviceState::differences(before, device->settingsSnapshot(), DeviceState::fixedNodeChannels());
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join('\n')));
    }
}

void TestConfigImport::filesOfTheEarlierBuildImport_data()
{
    QTest::addColumn<QString>("path");
    const QDir fixtures(QFINDTESTDATA("fixtures/5041bcc"));
    const QStringList names = fixtures.entryList({"*.json"}, QDir::Files, QDir::Name);
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
}

// What the build of 5041bcc exported ("<model>_<cable or nfc>[_<firmware>]")
// imports into a fresh device of its model: no refusal, every part written.
void TestConfigImport::filesOfTheEarlierBuildImport()
{
    QFETCH(QString, path);
    const QStringList parts = QFileInfo(path).completeBaseName().split('_');
    QVERIFY(parts.size() >= 2);
    const QString model = parts.at(0);
    const bool nfc = parts.at(1) == "nfc";
    if (nfc) {
        NfcReaderOptions options;
        options.model = model;
        options.password = kPassword;
        QVERIFY(f->connectNfc(options));
        f->password.enter(kPassword);
    } else {
        QVERIFY(connect(model, QString(), parts.value(2)));
    }
    f->requests.clear();
    import(path);
    // Its values may hold what the pages do not offer this device (the
    // question then comes first); nothing is refused.
    for (const QString &box : f->boxes.seen)
        QVERIFY2(box.startsWith("Attention: This file holds values that the pages do not offer."), qPrintable(box));
    const QList<int> kinds = writeKinds(f->requests);
    if (model == "RK44-P4")
        QCOMPARE(kinds, (QList<int>{ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE,
                                    ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_LORAWAN}));
    else
        QCOMPARE(kinds, (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
}

void TestConfigImport::fileOfAnotherDeviceSaysWhatItIsFor_data()
{
    QTest::addColumn<QString>("connected");  // the model connected, with its part number
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("written");    // the model and part number the file was written for
    QTest::addColumn<QString>("writtenPn");
    QTest::addColumn<QString>("box");  // the models named as the window writes them
    // The file's region is another than the device's: before, the box
    // spoke of the region, as if only that stood in the way. The file names
    // the model as the device reports it ("RK44P4").
    QTest::newRow("an RK44-P4 file into an RK44-D4")
        << "RK44-D4" << "KR920-0000-0000-0000-0001" << "RK44P4" << "EU868-0000-0000-0000-0000"
        << "Attention: This file is for an RK44-P4; this device is an RK44-D4. Nothing was imported.";
    QTest::newRow("an RK44-D4 file into an RK44-P4")
        << "RK44-P4" << "" << "RK44D4" << "KR920-0000-0000-0000-0001"
        << "Attention: This file is for an RK44-D4; this device is an RK44-P4. Nothing was imported.";
    // A model no file configures: that is the cause, not the file's region.
    QTest::newRow("an RK44-P4 file into an RK5777")
        << "RK5777" << "" << "RK44-P4" << "EU868-0000-0000-0000-0000"
        << "Attention: Failed Import! This device has no configuration that a file restores. Nothing was imported.";
    QTest::newRow("a file naming no device") << "RK44-P4" << "" << "" << ""
                                             << "Attention: This file names no device; this device is an RK44-P4. "
                                                "Nothing was imported.";
}

// A file written for another model (or family) is refused with a box that
// names what it is for and what the device is, before any of its settings
// is looked at; nothing is sent.
void TestConfigImport::fileOfAnotherDeviceSaysWhatItIsFor()
{
    QFETCH(QString, connected);
    QFETCH(QString, pn);
    QFETCH(QString, written);
    QFETCH(QString, writtenPn);
    QFETCH(QString, box);
    QVERIFY(connect(connected, pn));
    const Identity other{written, writtenPn, written};
    QVariantMap device = written.contains("D4") ? d4Object(other, 25) : p4Object(other);
    if (written.isEmpty())
        device.remove("deviceName");
    const QString path = write(device);
    f->requests.clear();
    import(path);
    QVERIFY(!identityOf(f->window).productName.isEmpty());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
}

// A named pipe chosen or typed as the file is refused at once, as a file that
// cannot be opened: opening it waited for a writer, and the window froze.
void TestConfigImport::namedPipeIsRefusedAtOnce()
{
    QVERIFY(connect("RK44-P4"));
    NamedPipe pipe(QStringLiteral("backup.json"));
    QVERIFY(pipe.made());
    f->requests.clear();
    import(pipe.path());
    QVERIFY2(!pipe.writerWasNeeded(), "the import waited for something to write to the pipe");
    QCOMPARE(f->boxes.seen,
             QStringList{"Attention: Config file open failed: " + pipe.path() + ": it is a named pipe, not a file."});
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
}

void TestConfigImport::unreadablePathSaysSo()
{
    QVERIFY(connect("RK44-P4"));
    f->requests.clear();
    import(dir.filePath("missing.json"));
    import(QString());
    QCOMPARE(f->boxes.seen,
             (QStringList{"Attention: Config file open failed: " + dir.filePath("missing.json") +
                              ": No such file or directory.",
                          "Attention: Config file open failed: no file is named. Choose one with Browse."}));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
}

void TestConfigImport::failedPartStopsTheRest()
{
    CabledDevice *p4 = connect("RK44-P4");
    QVERIFY(p4);
    const QString path = write(p4Object(identityOf(f->window)));
    // The serial part's channel row is refused: the LoRaWAN part never goes.
    QVERIFY(p4->addFault("refuse-set@set:0x2f"));
    f->requests.clear();
    import(path);
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE, ACCESS_WRITE_P4_PAGE,
                                              ACCESS_WRITE_P4_PAGE, ACCESS_NONE}));
    // One box: the device's own report, then the import's, which names the part.
    QCOMPARE(f->boxes.seen, (QStringList{"Attention: Set Channel failed. The settings before it were written to the "
                                         "device. Import stopped: the serial settings could not be written. The "
                                         "parts before it were written; the parts after it were not sent."}));
    // The parts before it are on the device.
    KorvenaMainProbe::p4Page(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("p4ReportInterval_lineedit"), QString("1200"));
}

void TestConfigImport::newConnectionEndsTheImport()
{
    QVERIFY(connect("RK44-P4"));
    // The pages have read the parts the file writes; the import reads them
    // again before its first part goes.
    for (const char *entry : {"general_btn", "lorawan_btn"}) {
        f->child<QPushButton>(entry)->click();
        QVERIFY(f->waitIdle());
    }
    const QString path = write(p4Object(identityOf(f->window)));
    CabledDevice *other = f->sim->addCabledDevice("RK44-P4");
    QVERIFY(other);
    other->setPassword(kPassword);
    const QByteArray reportBefore = other->param(0x28);
    f->requests.clear();
    // The first part is on its way when the user connects to another device.
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    QVERIFY(f->waitFor([this] { return writeKinds(f->requests).contains(ACCESS_WRITE_P4_PAGE); }));
    QVERIFY(f->connectCabled(other, kPassword));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests).count(ACCESS_WRITE_P4_PAGE), 1);
    QVERIFY(!writeKinds(f->requests).contains(ACCESS_WRITE_LORAWAN));
    QCOMPARE(other->param(0x28), reportBefore);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
}

void TestConfigImport::nfcCancelSendsNothing()
{
    QVERIFY(f->connectNfc());
    const QString path = write(sensorObject(identityOf(f->window), 45));
    f->requests.clear();
    f->password.pressClose();
    import(path);
    QCOMPARE(f->password.asked.size(), 1);
    QVERIFY(f->boxes.seen.isEmpty());
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
}

void TestConfigImport::refusedSensorFileAsksNoPassword_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("box");
    QTest::newRow("past 32 bits") << 4294967296.0
                                  << "Attention: Failed Import! Device Settings: Reporting Interval: 4294967296 is "
                                     "outside 0 - 65535. Nothing was imported.";
    // The sensor's image keeps it in 16 bits: 1200 minutes came out as 107.
    QTest::newRow("past the image's 16 bits") << 72000.0
                                              << "Attention: Failed Import! Device Settings: Reporting Interval: "
                                                 "72000 is outside 0 - 65535. Nothing was imported.";
}

void TestConfigImport::refusedSensorFileAsksNoPassword()
{
    QFETCH(double, seconds);
    QFETCH(QString, box);
    QVERIFY(f->connectNfc());
    QVariantMap device = sensorObject(identityOf(f->window), 45);
    setIn(device, "deviceSetting", "reportingInterval", seconds);
    const QString path = write(device);
    f->requests.clear();
    import(path);
    QCOMPARE(f->password.asked.size(), 0);
    QCOMPARE(f->boxes.seen, QStringList{box});
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
}

void TestConfigImport::rejectedPasswordImportsAgain_data()
{
    QTest::addColumn<int>("reportMinutes");
    QTest::addColumn<bool>("asked");  // a value the page does not offer: the question, once
    QTest::newRow("values the page offers") << 45 << false;
    QTest::newRow("a report interval past the page's range") << 1080 + 12 << true;
}

void TestConfigImport::rejectedPasswordImportsAgain()
{
    QFETCH(int, reportMinutes);
    QFETCH(bool, asked);
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    const QString path = write(sensorObject(identityOf(f->window), reportMinutes));
    f->requests.clear();
    f->password.enter("000000");
    f->password.enter(kPassword);
    import(path);
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(1).operation, QString("importConfig_btn"));
    QVERIFY(f->password.asked.at(1).wrongPassword);
    // The whole file again, with the new password; no failure said, and
    // what was answered for the file stands.
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN,
                                              ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(writeMap(f->requests, 3).value("password").toString(), QString(kPassword));
    if (asked) {
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().contains(
                     QString("Device Settings: Reporting Interval: %1 min (the page offers 2 to 1080 min)")
                         .arg(reportMinutes)),
                 qPrintable(f->boxes.seen.first()));
    } else {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    }
    readTag();
    QCOMPARE(formText("loraReportingInterval_lineedit"), QString::number(reportMinutes));
}

void TestConfigImport::refusedBeforeSendingSaysOnlyThat_data()
{
    QTest::addColumn<QString>("change");  // what happens at the reader after the file was written
    QTest::addColumn<QString>("box");
    QTest::newRow("another sensor put on the reader")
        << "swap"
        << "Attention: The sensor on the NFC reader has changed. Nothing was written to it; the new sensor is read now.";
    // The import reads the tag first: its read says what stopped it, and
    // that nothing was imported.
    QTest::newRow("the tag taken away") << "tag out"
                                        << "Attention: Please put the NFC antenna close to the NFC reader. Nothing "
                                           "was imported.";
}

void TestConfigImport::refusedBeforeSendingSaysOnlyThat()
{
    QFETCH(QString, change);
    QFETCH(QString, box);
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    NfcReaderDevice *sensor = reader->device();
    const QString path = write(sensorObject(identityOf(f->window), 45));
    f->child<QPushButton>("upgrade_btn")->click();
    QVERIFY(f->waitIdle());
    if (change == QLatin1String("swap")) {
        SimIdentity other;
        QVERIFY(other.set(QStringLiteral("serial"), QStringLiteral("BBBB000000000002")));
        QVERIFY(sensor->swapSensor(QStringLiteral("SV500-VF8"), other));
    } else {
        sensor->setTagPresent(false);
    }
    const auto parameters = [sensor] { return sensor->image().bytes().mid(NFC_PARAM_OFFSET, NFC_PARAM_SIZE + 4); };
    const QByteArray before = parameters();
    sensor->clearLogs();
    f->password.enter(kPassword);
    import(path);

    // Nothing reached the sensor, and one box says why: the import adds
    // nothing of its own about parts written.
    for (const NfcSensor::Message &m : sensor->messageLog())
        QCOMPARE(int(m.direction), int(NfcSensor::DirRead));
    QCOMPARE(parameters(), before);
    QCOMPARE(f->boxes.seen, QStringList{box});
}

void TestConfigImport::passwordChangeIsNotReplayed_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("map");
    QTest::newRow("p4 basic") << "RK44-P4" << "44P4_basic";
    QTest::newRow("d4 settings") << "RK44-D4" << "deviceSetting";
}

void TestConfigImport::passwordChangeIsNotReplayed()
{
    QFETCH(QString, model);
    QFETCH(QString, map);
    CabledDevice *device = connect(model, model.contains("D4") ? "KR920-0000-0000-0000-0001" : QString());
    QVERIFY(device);
    const Identity id = identityOf(f->window);
    QVariantMap object = model.contains("P4") ? p4Object(id) : d4Object(id, 20);
    setIn(object, map, "oldPwd", kPassword);
    setIn(object, map, "newPwd", "654321");
    setIn(object, map, "reNewPwd", "654321");
    const QString path = write(object);
    f->requests.clear();
    import(path);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QVERIFY(writeKinds(f->requests).size() >= 2);
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"})
        QCOMPARE(writeMap(f->requests, 0).value(key).toString(), QString());
    QCOMPARE(device->password(), QByteArray(kPassword));
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString(kPassword));
    // The device still takes the old password.
    f->requests.clear();
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QVERIFY(f->boxes.seen.isEmpty());
}

void TestConfigImport::regionOfTheFile_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("region");     // the file's channel plan's region, as written
    QTest::addColumn<QStringList>("plan");   // its frequencies in Hz
    QTest::addColumn<QString>("box");        // the refusal, or empty: imported
    QTest::addColumn<QString>("holds");      // the region the device holds afterwards
    QTest::addColumn<QString>("question");   // asked before anything is written, or empty

    const QString notOffered = "Attention: The configuration file is for the LoRaWAN region \"%1\", which this "
                               "device cannot be set to. Nothing was imported.";
    const QString resets = "Attention: The configuration file is for the LoRaWAN region %1; the device is set to "
                           "%2. Changing the region resets the device, which would discard the imported settings. "
                           "Change the region on the LoRaWAN page first, then import the file again. Nothing was "
                           "imported.";
    const QString eu868 = "EU868-0000-0000-0000-0000";
    QTest::newRow("P4 1.44: its own region with a trailing blank") << "RK44-P4" << eu868 << "01.44" << "EU868 "
                                                                   << kEu868 << QString() << "EU868" << QString();
    QTest::newRow("P4 1.44: its own region in small letters") << "RK44-P4" << eu868 << "01.44" << " eu868"
                                                              << kEu868 << QString() << "EU868" << QString();
    QTest::newRow("P4: a region the page never offers it") << "RK44-P4" << eu868 << "01.44" << "AS923" << kAs923
                                                           << notOffered.arg("AS923") << "EU868" << QString();
    QTest::newRow("P4 1.44: an offered region, whose change resets it")
        << "RK44-P4" << eu868 << "01.44" << "IN865" << kIn865 << resets.arg("IN865", "EU868") << "EU868" << QString();
    QTest::newRow("P4 2.01: an offered region, changed without a reset")
        << "RK44-P4" << eu868 << "02.01" << "IN865" << kIn865 << QString() << "IN865"
        << "Attention: The file changes the device's LoRaWAN region from EU868 to IN865.\nImport the file?";
    QTest::newRow("D4 KR920: an EU868 plan") << "RK44-D4" << "KR920-0000-0000-0000-0000" << "01.05" << "EU868"
                                             << kEu868 << notOffered.arg("EU868") << "KR920" << QString();
    QTest::newRow("P4: no region at all") << "RK44-P4" << eu868 << "01.44" << "  " << kEu868 << notOffered.arg("  ")
                                          << "EU868" << QString();
}

// The region a file names passes the LoRaWAN page's own rules: the device's
// own region however it is spelled is no change, a region the page does not
// offer the device is refused whole, and a change that resets the device (and
// would discard what the import wrote before it) is refused with the way
// round it, and a change the page would make is asked about first. Whatever
// is refused or answered no sends nothing; whatever goes leaves the file's
// values on the device.
void TestConfigImport::regionOfTheFile()
{
    QFETCH(QString, model);
    QFETCH(QString, pn);
    QFETCH(QString, firmware);
    QFETCH(QString, region);
    QFETCH(QStringList, plan);
    QFETCH(QString, box);
    QFETCH(QString, holds);
    QFETCH(QString, question);

    CabledDevice *device = connect(model, pn, firmware);
    QVERIFY(device);
    const Identity id = identityOf(f->window);
    QVariantMap object = model == "RK44-P4" ? p4Object(id) : d4Object(id, 25);
    QVariantMap applyMap = object.value("lorawan_apply").toMap();
    applyMap = apply(applyMap.value("loraBasic").toMap(), listPlan(region, plan), "");
    object.insert("lorawan_apply", applyMap);
    const QString path = write(object);
    const QMap<QString, QByteArray> before = device->settingsSnapshot();
    // The P4 file leaves the bridge port of its bridge that is off empty:
    // the question says the device keeps its own.
    if (model == "RK44-P4" && !question.isEmpty())
        question.insert(question.lastIndexOf("\nImport the file?"), kP4KeptBridgePort);
    if (!question.isEmpty()) {
        f->requests.clear();
        f->boxes.next = {BoxAnswerer::PressCancel};
        import(path);
        QCOMPARE(f->boxes.seen, QStringList{question});
        QVERIFY(f->sendMarker());
        QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
        QVERIFY(device->settingsSnapshot() == before);
        f->boxes.seen.clear();
    }
    f->requests.clear();
    import(path);
    QVERIFY(f->sendMarker());
    const QString heldRegion = QString::fromLatin1(device->param(0x75)).section('-', 0, 0);
    QCOMPARE(heldRegion, holds);
    QCOMPARE(device->requestCount(SimFrame::FactoryReset), 0);
    if (!box.isEmpty()) {
        QCOMPARE(f->boxes.seen, QStringList{box});
        QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
        QCOMPARE(device->settingsSnapshot(), before);
        return;
    }
    QCOMPARE(f->boxes.seen, question.isEmpty() ? QStringList() : QStringList{question});
    QCOMPARE(device->requestCount(SimFrame::Set, 0x75), holds == id.pn.section('-', 0, 0) ? 0 : 1);
    // The file's values are on the device.
    KorvenaMainProbe::lorawanPage(f->window)->openPage();
    QVERIFY(f->waitIdle());
    QCOMPARE(text("appEUI_lineedit"), QString("70B3D57ED00000AB"));
    QCOMPARE(text("frequency3_lineedit"), QString::number(plan.at(3).toLongLong() / 1.0e6));
}

// Over the NFC reader the same: an SV500 of EU868 refuses an AS923 plan
// before its password is asked, and its tag is not written.
void TestConfigImport::sensorRegionNotOfferedOverNfc()
{
    NfcSimPort *reader = f->connectNfc();
    QVERIFY(reader);
    QVariantMap object = sensorObject(identityOf(f->window), 45);
    object.insert("lorawan_apply", apply(loraBasic(false), listPlan("AS923", kAs923), identityOf(f->window).modelName));
    const QString path = write(object);
    const QByteArray before = reader->device()->image().paramBlock();
    f->requests.clear();
    import(path);
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: The configuration file is for the LoRaWAN region \"AS923\", which "
                                        "this device cannot be set to. Nothing was imported."});
    QCOMPARE(f->password.asked.size(), 0);
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(reader->device()->image().paramBlock(), before);
}

// The import of pages not read yet reads them first: the busy window says
// so and offers Cancel, which ends the import with nothing sent; a read
// that fails says what was not read and that nothing was imported, in one
// box, and nothing is written.
void TestConfigImport::firstReadsSayWhatTheyRead()
{
    CabledDevice *p4 = connect("RK44-P4");
    QVERIFY(p4);
    const QString path = write(p4Object(identityOf(f->window)));
    const QByteArray reportBefore = p4->param(0x28);
    QVERIFY(p4->addFault("slow=1500@get:0x36*1"));
    f->requests.clear();
    f->child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    f->child<QPushButton>("importConfig_btn")->click();
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(f->window);
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->taskText(),
             QString("Reading the Basic, Serial, GPIO and AI tabs from the device before the import (1 of 2)..."));
    auto *cancel = busy->findChild<QPushButton *>("cancel_btn");
    QVERIFY(cancel && cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!busy->isVisible());
    QVERIFY(f->sendMarker());
    QVERIFY(!writeKinds(f->requests).contains(ACCESS_WRITE_P4_PAGE));
    QVERIFY(!writeKinds(f->requests).contains(ACCESS_WRITE_LORAWAN));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));

    // The LoRaWAN part was read with the rest; now its registers are refused.
    KorvenaMainProbe::pageShared(f->window).readLedger.forget();
    QVERIFY(p4->addFault("refuse-get@0x50"));
    f->requests.clear();
    import(path);
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: The device refused the read of LoRaWAN Settings: it may not have it. "
                                        "Nothing was imported."});
    QVERIFY(!writeKinds(f->requests).contains(ACCESS_WRITE_P4_PAGE));
    QVERIFY(!writeKinds(f->requests).contains(ACCESS_WRITE_LORAWAN));
    QCOMPARE(p4->param(0x28), reportBefore);
    QVERIFY(!busy->isVisible());
}

void TestConfigImport::tagNamingItsProductKd400Restores_data()
{
    QTest::addColumn<QString>("fileName");  // the file's "deviceName"; empty: as exported
    QTest::newRow("its own export") << QString();
    // Files an earlier build wrote carry the whole model name.
    QTest::newRow("an export naming the whole model") << "SVKD400-868-KD400-868";
}

// A sensor whose tag names its product "KD400" is read as "SVKD400", a
// name holding "D4": it is a sensor all the same (the window's table of
// models), and restores its own export, one value edited, as any sensor
// does: its password is asked, both parts written over the reader, the tag
// holds the edited value and the import says "Success".
void TestConfigImport::tagNamingItsProductKd400Restores()
{
    QFETCH(QString, fileName);
    NfcReaderOptions options;
    options.model = QStringLiteral("SV800-KD400");
    options.password = kPassword;
    options.identity.set("product", "KD400");
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    QCOMPARE(identityOf(f->window).productName, QString("SVKD400"));
    readTag();
    QVariantMap device = ownExport();
    QCOMPARE(device.value("deviceName").toString(), QString("SVKD400"));
    if (!fileName.isEmpty())
        device.insert("deviceName", fileName);
    QVariantMap settings = device.value("deviceSetting").toMap();
    // A value its page offers (1 to 30 min): no question.
    settings.insert("reportingInterval", 25 * 60);
    device.insert("deviceSetting", settings);
    const QString path = write(device, "edited.json");

    f->child<QLabel>("actionStatus")->clear();
    f->boxes.seen.clear();
    f->password.asked.clear();
    f->password.enter(kPassword);
    f->requests.clear();
    import(path);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(writeMap(f->requests, 1).value("writeToFlash").toBool(), true);
    QCOMPARE(reader->device()->image().reportInterval(), quint16(25 * 60));
    QCOMPARE(f->child<QLabel>("actionStatus")->text(), QString("Success"));
}

void TestConfigImport::tagChangedElsewhereIsHeldAsItIsNow_data()
{
    QTest::addColumn<bool>("fileHoldsTheTags");  // the file holds what the tag was changed to
    QTest::newRow("the file holds what the tag held before") << false;
    QTest::newRow("the file holds what the tag holds now") << true;
}

// Over the reader the import holds the file against what the sensor's tag
// holds now, not against what the program read or wrote of it before: the
// tag's RS232 port, which no page shows a sensor, changed elsewhere after
// the program read it. A file of the old value is asked about (and, told
// no, sends nothing); a file of the tag's own value is not.
void TestConfigImport::tagChangedElsewhereIsHeldAsItIsNow()
{
    QFETCH(bool, fileHoldsTheTags);
    NfcSimPort *reader = f->connectNfc(QStringLiteral("SV500-VF8"));
    QVERIFY(reader);
    readTag();
    QVariantMap device = ownExport();
    QVERIFY(!device.isEmpty());
    const int port = SensorImage::BlockLoraRegisters
        + LoraRegisters::address(*LoraRegisters::field(QStringLiteral("rs232Port")), LoraLayout::Node);
    const quint8 before = reader->device()->image().paramBlock().at(port);
    const quint8 elsewhere = before == 250 ? 251 : 250;
    reader->device()->editImage([port, elsewhere](SensorImage &image) {
        image.setBlockByte(port, elsewhere);
        image.updateCrc();
    });
    if (fileHoldsTheTags) {
        QVariantMap apply = device.value("lorawan_apply").toMap();
        QVariantMap basic = apply.value("loraBasic").toMap();
        basic.insert("rs232Port", QString::number(elsewhere));
        apply.insert("loraBasic", basic);
        device.insert("lorawan_apply", apply);
    }
    const QString path = write(device, "held.json");

    f->boxes.seen.clear();
    f->boxes.next = {BoxAnswerer::PressCancel};
    f->password.enter(kPassword);
    f->requests.clear();
    import(path);
    f->boxes.next.clear();
    if (fileHoldsTheTags) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
        QCOMPARE(writeKinds(f->requests), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_LORAWAN}));
        QCOMPARE(quint8(reader->device()->image().paramBlock().at(port)), elsewhere);
        return;
    }
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString question = f->boxes.seen.first();
    QVERIFY2(question.contains(QStringLiteral("LoRaWAN Basic: RS232 Port: \"%1\" (no page shows this value)").arg(before)),
             qPrintable(question));
    QVERIFY(f->sendMarker());
    QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
    QCOMPARE(quint8(reader->device()->image().paramBlock().at(port)), elsewhere);
}

QTEST_MAIN(TestConfigImport)
namespace {

// Where a row's value lies on the device: a cabled device's parameter (its
// id in hex), or an offset into a sensor's parameter block.
struct Place {
    QString param;
    int blockOffset = -1;
    int size = 0;
};

// Listed: asked about, then written; Offered: a value the page offers,
// written without a question; NotListed: never asked about, never written.
enum Listing { Listed, Offered, NotListed, Refused };

// What an import of an edited file showed, by the row's listing: the
// question, then the value written (Listed); the value written without a
// question (Offered); nothing said, the device keeping its own (NotListed);
// or one refusal that starts with refusal, before anything was sent
// (Refused). bytes reads the row's value on the device now, before is what
// it read before the import. markerSent: a known request went out after
// the import already, else a refusal sends one to show the order.
void checkListing(WindowFixture *f, Listing listing, const QString &refusal, const std::function<QByteArray()> &bytes,
                  const QByteArray &before, const QByteArray &written, bool markerSent)
{
    const QString question = "Attention: This file holds values that the pages do not offer.";
    switch (listing) {
    case Refused:
        // One box, before anything is sent.
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().startsWith(refusal), qPrintable(f->boxes.seen.first()));
        QVERIFY2(f->boxes.seen.first().endsWith(" Nothing was imported."), qPrintable(f->boxes.seen.first()));
        if (!markerSent)
            QVERIFY(f->sendMarker());
        QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
        QCOMPARE(bytes().toHex(), before.toHex());
        return;
    case Listed:
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().startsWith(question), qPrintable(f->boxes.seen.first()));
        QCOMPARE(bytes().toHex(), written.toHex());
        return;
    case Offered:
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
        QCOMPARE(bytes().toHex(), written.toHex());
        return;
    case NotListed:
        // The device's own export with a value its write never sends: no
        // question, nothing said, and the device keeps its own.
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
        QVERIFY(!writeKinds(f->requests).isEmpty());
        QCOMPARE(bytes().toHex(), before.toHex());
        return;
    }
}

} // namespace

Q_DECLARE_METATYPE(Listing)

void TestConfigImport::questionListsWhatTheWriteSends_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QString>("key");       // in the device settings map
    QTest::addColumn<QVariant>("value");    // what the edited export holds
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<QString>("param");     // cabled: the parameter the key is written to
    QTest::addColumn<int>("offset");        // over the reader: its offset in the parameter block
    QTest::addColumn<QByteArray>("written"); // the bytes there after OK to a listed value

    const int collect = SensorImage::BlockCollectInterval;
    const int sleep = SensorImage::BlockScreenSleep;
    const QString interval = QStringLiteral("thresholdDataCollectInterval");
    // A collecting interval is judged by what the device holds: the sensor's
    // image keeps any of its 16 bits (a backup's interval under a minute is
    // asked about, as no page offers it, and written); a cabled sensor takes
    // none under a minute, and the file is refused before anything is sent.
    for (int seconds : {0, 1, 59}) {
        QByteArray held(2, '\0');
        qToLittleEndian<quint16>(quint16(seconds), held.data());
        QTest::addRow("SV500-VF8 reader, interval %d s", seconds)
            << "SV500-VF8" << true << interval << QVariant(seconds) << Listed << QString() << collect << held;
        QTest::addRow("SV500 cable, interval %d s", seconds)
            << "SV500" << false << interval << QVariant(seconds) << Refused << "29" << -1 << QByteArray();
    }
    QTest::newRow("SV500 cable, interval 30 s")
        << "SV500" << false << interval << QVariant(30) << Refused << "29" << -1 << QByteArray();
    // The page offers whole minutes: 90 s is asked about, and written.
    QTest::newRow("SV500-VF8 reader, interval 90 s")
        << "SV500-VF8" << true << interval << QVariant(90) << Listed << QString() << collect
        << QByteArray::fromHex("5a00");
    QTest::newRow("SV500 cable, interval 90 s")
        << "SV500" << false << interval << QVariant(90) << Listed << "29" << -1 << QByteArray::fromHex("5a000000");
    // Models whose write never sends the interval are never asked about it.
    for (const char *model : {"HB400", "HB407"}) {
        for (int seconds : {0, 90, 600}) {
            QTest::addRow("%s reader, interval %d s", model, seconds)
                << model << true << interval << QVariant(seconds) << NotListed << QString() << collect << QByteArray();
        }
    }
    QTest::newRow("HB407 cable, interval 90 s")
        << "HB407" << false << interval << QVariant(90) << NotListed << "29" << -1 << QByteArray();
    QTest::newRow("RK44-D4, interval 3000000002")
        << "RK44-D4" << false << interval << QVariant(3000000002.0) << NotListed << "29" << -1 << QByteArray();
    QTest::newRow("RK44-D4, interval 90 s")
        << "RK44-D4" << false << interval << QVariant(90) << NotListed << "29" << -1 << QByteArray();
    // The screen switch: only the HB models write it (an HB400 comes with
    // it on, a sensor without a screen with it off).
    QTest::newRow("HB400 reader, screen switch off")
        << "HB400" << true << "screenAutoSleep" << QVariant(false) << Offered << QString() << sleep
        << QByteArray::fromHex("00");
    QTest::newRow("SV500-VF8 reader, screen switch on")
        << "SV500-VF8" << true << "screenAutoSleep" << QVariant(true) << NotListed << QString() << sleep
        << QByteArray();
    // The temperature unit lives in the settings block, which the RK44-D4
    // does not have.
    QTest::newRow("SV500 cable, temperature unit item 2")
        << "SV500" << false << "tempUint" << QVariant(2) << Listed << "06" << 1 << QByteArray::fromHex("02");
    QTest::newRow("RK44-D4, temperature unit item 2")
        << "RK44-D4" << false << "tempUint" << QVariant(2) << NotListed << "06" << 1 << QByteArray();
    // A calibration slot: the HB models write the humidity one, a sensor
    // of one quantity does not.
    const int humidity = SensorImage::BlockSensorSettings + SensorSettingsBlock::SlotSize
        + SensorSettingsBlock::Calibration;
    QTest::newRow("HB400 reader, humidity calibration 101")
        << "HB400" << true << "calibrationHumiValue" << QVariant(202) << Listed << QString() << humidity
        << QByteArray::fromHex("ca00");
    QTest::newRow("SV500-VF8 reader, humidity calibration 101")
        << "SV500-VF8" << true << "calibrationHumiValue" << QVariant(202) << NotListed << QString() << humidity
        << QByteArray();
    // The reporting interval: every model writes it.
    QTest::newRow("RK44-D4, report interval 45 min")
        << "RK44-D4" << false << "reportingInterval" << QVariant(2700) << Listed << "28" << -1
        << QByteArray::fromHex("8c0a0000");
    QTest::newRow("HB400 reader, report interval 90 s")
        << "HB400" << true << "reportingInterval" << QVariant(90) << Listed << QString()
        << int(SensorImage::BlockReportInterval) << QByteArray::fromHex("5a00");
}

// The question lists a value only if the import's write sends it, and the
// write sends every value it listed: each row edits one value of the
// device's own export, imports it with OK to any question, and reads the
// device's bytes back.
void TestConfigImport::questionListsWhatTheWriteSends()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(Listing, listing);
    QFETCH(QString, param);
    QFETCH(int, offset);
    QFETCH(QByteArray, written);

    CabledDevice *cabled = nullptr;
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
        readTag();
    } else {
        cabled = connect(model);
        QVERIFY(cabled);
    }
    const int width = written.isEmpty() ? (nfc ? 2 : 4) : written.size();
    auto bytes = [&]() -> QByteArray {
        if (reader)
            return reader->device()->image().paramBlock().mid(offset, width);
        return cabled->param(quint8(param.toUInt(nullptr, 16))).mid(qMax(offset, 0), width);
    };

    // The device's own export, one value edited.
    const QString own = dir.filePath(QStringLiteral("own.json"));
    f->files.next << own;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::maintenancePage(f->window)->configExport()->lastOutcome(), ConfigExport::Written);
    QVariantMap device;
    QVERIFY(ConfigFile::readFile(own, &device));
    QVariantMap settings = device.value("deviceSetting").toMap();
    QVERIFY2(settings.contains(key), qPrintable(key));
    settings.insert(key, value);
    device.insert("deviceSetting", settings);
    const QString path = write(device, "edited.json");

    const QByteArray before = bytes();
    f->boxes.seen.clear();
    f->boxes.next = {BoxAnswerer::PressOk};
    if (nfc)
        f->password.enter(kPassword);
    f->requests.clear();
    import(path);
    f->boxes.next.clear();
    checkListing(f, listing, "Attention: Failed Import! Threshold: Data Collecting Interval: ", bytes, before,
                 written, false);
}

namespace {

// The value at a path of the device object ("44P4_serial/channelData/0/slaveid0").
bool setAt(QVariant &node, QStringList path, const QVariant &value)
{
    if (path.isEmpty()) {
        node = value;
        return true;
    }
    const QString step = path.takeFirst();
    if (node.userType() == QMetaType::QVariantMap) {
        QVariantMap m = node.toMap();
        if (!m.contains(step))
            return false;
        QVariant child = m.value(step);
        if (!setAt(child, path, value))
            return false;
        m.insert(step, child);
        node = m;
        return true;
    }
    if (node.userType() == QMetaType::QVariantList) {
        QVariantList l = node.toList();
        bool number = false;
        const int i = step.toInt(&number);
        if (!number || i < 0 || i >= l.size())
            return false;
        QVariant child = l.at(i);
        if (!setAt(child, path, value))
            return false;
        l[i] = child;
        node = l;
        return true;
    }
    return false;
}

} // namespace

void TestConfigImport::partsListWhatTheWriteSends_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QVariantMap>("edits");  // path in the device object -> what the edited export holds
    QTest::addColumn<Listing>("listing");     // of the edited value (the others are the page's own)
    QTest::addColumn<QString>("param");       // cabled: the parameter in hex, or "lora" for its registers
    QTest::addColumn<QByteArray>("index");    // the parameter's index
    QTest::addColumn<int>("offset");          // into the parameter, the registers or a sensor's parameter block
    QTest::addColumn<QByteArray>("written");  // the bytes there after OK to a listed value
    QTest::addColumn<QVariantMap>("plant");   // cabled, before connecting: "id/index/offset" (hex) -> a byte
    const QByteArray none;
    const QByteArray one(1, '\x01');
    const QByteArray two(1, '\x02');
    const QByteArray port(1, '\x01');
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    auto edit = [](const char *path, const QVariant &v) { return QVariantMap{{QLatin1String(path), v}}; };

    // RK44-P4, Basic tab.
    QTest::newRow("RK44-P4 basic, report interval 30 s")
        << "RK44-P4" << false << edit("44P4_basic/reportingInterval", 30) << Listed << "28" << none << 0 << hex("1e000000") << QVariantMap();
    QTest::newRow("RK44-P4 basic, keep power item 3")
        << "RK44-P4" << false << edit("44P4_basic/keepPower", 3) << Listed << "5a" << none << 0 << hex("03") << QVariantMap();
    QTest::newRow("RK44-P4 basic, output 1 as 2")
        << "RK44-P4" << false << edit("44P4_basic/outEn1", 2) << Listed << "58" << none << 0 << hex("02") << QVariantMap();
    QTest::newRow("RK44-P4 basic, output 2 as 2")
        << "RK44-P4" << false << edit("44P4_basic/outEn2", 2) << Listed << "58" << none << 1 << hex("02") << QVariantMap();
    // AI tab.
    QTest::newRow("RK44-P4 ai, AI1 as 2")
        << "RK44-P4" << false << edit("44P4_ai/ai1Enable", 2) << Listed << "54" << one << 0 << hex("02") << QVariantMap();
    QTest::newRow("RK44-P4 ai, AI2 type item 2")
        << "RK44-P4" << false << edit("44P4_ai/ai2type", 2) << Listed << "54" << two << 1 << hex("02") << QVariantMap();
    QTest::newRow("RK44-P4 ai, power time 6000 ms")
        << "RK44-P4" << false << edit("44P4_ai/aiPowerTime", 6000) << Listed << "55" << none << 2 << hex("7017") << QVariantMap();
    // GPIO tab.
    QTest::newRow("RK44-P4 gpio, GPIO1 type item 2")
        << "RK44-P4" << false << edit("44P4_gpio/gpio1Type", 2) << Listed << "53" << one << 1 << hex("02") << QVariantMap();
    QTest::newRow("RK44-P4 gpio, GPIO2 type item 3")
        << "RK44-P4" << false << edit("44P4_gpio/gpio2Type", 3) << Listed << "53" << two << 1 << hex("03") << QVariantMap();
    QTest::newRow("RK44-P4 gpio, GPIO2 pull as 2")
        << "RK44-P4" << false << edit("44P4_gpio/gpio2Pull", 2) << Listed << "53" << two << 2 << hex("02") << QVariantMap();
    // The keep-last byte goes only with GPIO 2 as a counter.
    QVariantMap counter = edit("44P4_gpio/gpioKeepLastValue", 2);
    counter.insert(QStringLiteral("44P4_gpio/gpio2Type"), 2);
    // A switch of the file: any number but 0 stands for on, as the
    // device's own byte does; the unit holds it off.
    const QVariantMap keepOff{{QStringLiteral("53/02/3"), 0}};
    QTest::newRow("RK44-P4 gpio, keep last as 2, counter")
        << "RK44-P4" << false << counter << Offered << "53" << two << 3 << hex("01") << keepOff;
    QVariantMap input = edit("44P4_gpio/gpioKeepLastValue", 2);
    input.insert(QStringLiteral("44P4_gpio/gpio2Type"), 0);
    // A restore writes it whatever GPIO 2 is (the node keeps it for when
    // GPIO 2 counts).
    QTest::newRow("RK44-P4 gpio, keep last as 2, input")
        << "RK44-P4" << false << input << Offered << "53" << two << 3 << hex("01") << keepOff;
    // Serial tab: an enabled RS485 port.
    QVariantMap rs485{{QStringLiteral("44P4_serial/serialEnable"), true},
                      {QStringLiteral("44P4_serial/serialType"), QStringLiteral("RS485 (Modbus Master)")}};
    auto on485 = [&rs485](const char *path, const QVariant &v) {
        QVariantMap m = rs485;
        m.insert(QLatin1String(path), v);
        return m;
    };
    QTest::newRow("RK44-P4 serial, baud rate 300")
        << "RK44-P4" << false << on485("44P4_serial/baudrate", "300") << Listed << "03" << port << 0 << hex("2c010000") << QVariantMap();
    QTest::newRow("RK44-P4 serial, parity 3")
        << "RK44-P4" << false << on485("44P4_serial/parity", "3") << Listed << "03" << port << 6 << hex("03") << QVariantMap();
    QTest::newRow("RK44-P4 serial, execution interval 5 ms")
        << "RK44-P4" << false << on485("44P4_serial/executionInterval", 5) << Listed << "30" << none << 0 << hex("0500") << QVariantMap();
    QTest::newRow("RK44-P4 serial, retries 6")
        << "RK44-P4" << false << on485("44P4_serial/maxRetryTime", 6) << Listed << "30" << none << 4 << hex("0600") << QVariantMap();
    QVariantMap bridge = on485("44P4_serial/serialRs485BridgePort", 85);
    bridge.insert(QStringLiteral("44P4_serial/serialRs485BridgeEnable"), true);
    QTest::newRow("RK44-P4 serial, bridge port 85")
        << "RK44-P4" << false << bridge << Listed << "30" << none << 11 << hex("55") << QVariantMap();
    QTest::newRow("RK44-P4 serial, channel 1 quantity 10")
        << "RK44-P4" << false << on485("44P4_serial/channelData/0/quantity0", 10) << Listed << "2f" << one
        << 2 << hex("0a") << QVariantMap();
    QTest::newRow("RK44-P4 serial, data bits 6")
        << "RK44-P4" << false << on485("44P4_serial/databits", "6") << Listed << "03" << port << 4 << hex("06")
        << QVariantMap();
    QTest::newRow("RK44-P4 serial, stop bits 3")
        << "RK44-P4" << false << on485("44P4_serial/stopbits", "3") << Listed << "03" << port << 5 << hex("03")
        << QVariantMap();
    QTest::newRow("RK44-P4 serial, response time 2000 ms")
        << "RK44-P4" << false << on485("44P4_serial/maxRespTime", 2000) << Listed << "30" << none << 2 << hex("d007")
        << QVariantMap();
    QVariantMap powered = on485("44P4_serial/serialPowerTime", 6000);
    powered.insert(QStringLiteral("44P4_serial/serialPower"), true);
    QTest::newRow("RK44-P4 serial, power time 6000 ms")
        << "RK44-P4" << false << powered << Listed << "30" << none << 8 << hex("7017") << QVariantMap();
    QVariantMap unpowered = on485("44P4_serial/serialPowerTime", 6000);
    unpowered.insert(QStringLiteral("44P4_serial/serialPower"), false);
    QTest::newRow("RK44-P4 serial, power time 6000 ms, power off")
        << "RK44-P4" << false << unpowered << Listed << "30" << none << 8 << hex("7017") << QVariantMap();
    QTest::newRow("RK44-P4 serial, channel 1 address 65535")
        << "RK44-P4" << false << on485("44P4_serial/channelData/0/addr0", 65535) << Listed << "2f" << one << 6
        << hex("ffff") << QVariantMap();
    QTest::newRow("RK44-P4 serial, channel 1 empty name")
        << "RK44-P4" << false << on485("44P4_serial/channelData/0/name0", "") << Listed << "2f" << one
        << int(MODBUS_CHANNEL_HEAD) << QByteArray(MODBUS_CHANNEL_NAME, '\0') << QVariantMap();
    QTest::newRow("RK44-P4 serial, channel 1 data type 99")
        << "RK44-P4" << false << on485("44P4_serial/channelData/0/type0", 99) << Listed << "2f" << one << 3
        << hex("63") << QVariantMap();
    // The power switch of a port that has one: a restore writes it with an
    // RS485 port too (the page's own save only with an RS232 one).
    QTest::newRow("RK44-P4 serial, RS485 power as 2")
        << "RK44-P4" << false << on485("44P4_serial/serialPower", 2) << Offered << "03" << port << 10 << hex("01")
        << QVariantMap{{QStringLiteral("03/01/a"), 0}};
    // An RS232 port with a power output (this unit's part number says it
    // has one): the power time goes with the
    // Modbus settings of an enabled RS485 port only.
    const QVariantMap rs232{{QStringLiteral("44P4_serial/serialType"), QStringLiteral("RS232")},
                            {QStringLiteral("44P4_serial/serialPowerTime"), 6000},
                            {QStringLiteral("44P4_serial/serialPower"), true}};
    QTest::newRow("RK44-P4 serial, RS232 power time 6000 ms")
        << "RK44-P4" << false << rs232 << Listed << "30" << none << 8 << hex("7017") << QVariantMap();
    // LoRaWAN registers, on every model with an export.
    const struct {
        const char *model;
        bool nfc;
    } lora[] = {{"RK44-P4", false}, {"RK44-D4", false}, {"SV500", false}, {"SV500-VF8", true}, {"HB400", true}};
    for (const auto &m : lora) {
        const QString param = m.nfc ? QString() : QStringLiteral("lora");
        const int base = m.nfc ? int(SensorImage::BlockLoraRegisters) : 0;
        QTest::addRow("%s LoRaWAN, working mode 1", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/workingMode", 1) << Listed << param << none
            << base + 0 << hex("01") << QVariantMap();
        QTest::addRow("%s LoRaWAN, confirmed mode 4", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/comfirmMode", 4) << Listed << param << none
            << base + 93 << hex("04") << QVariantMap();
        QTest::addRow("%s LoRaWAN, ADR 2", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/adrMode", 2) << Listed << param << none
            << base + 2 << hex("02") << QVariantMap();
        QTest::addRow("%s LoRaWAN, version 9", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/loraVersion", 9) << Listed << param << none
            << base + 216 << hex("09") << QVariantMap();
        QTest::addRow("%s LoRaWAN, CN470 mode 3", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/linkwanFreMode", 3) << Listed << param << none
            << base + 215 << hex("03") << QVariantMap();
        QTest::addRow("%s LoRaWAN, data rate 15", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/datarate", 15) << Listed << param << none
            << base + 186 << hex("0f") << QVariantMap();
        // A join type the node's register cannot hold (it keeps 1 - type):
        // refused before anything is sent.
        QTest::addRow("%s LoRaWAN, join type 2", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/joinType", 2) << Refused << param << none
            << base + 1 << none << QVariantMap();
        QTest::addRow("%s LoRaWAN, channel mask 1ff", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraChannel/channemMask", "1ff") << Listed << param << none
            << base + 94 << hex("ff01") << QVariantMap();
        // The ports: a page that hides one (the RK44-D4 both, a sensor the
        // serial one) offers no value there; the write sends the file's.
        QTest::addRow("%s LoRaWAN, application port 224", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/appPort", 224) << Listed << param << none
            << base + 92 << hex("e0") << QVariantMap();
        QTest::addRow("%s LoRaWAN, serial port 250", m.model)
            << m.model << m.nfc << edit("lorawan_apply/loraBasic/rs232Port", 250) << Listed << param << none
            << base + 214 << hex("fa") << QVariantMap();
    }
}

// Every part of a configuration file: each row edits values of the device's
// own export, imports it with OK to any question, and reads the device's
// bytes back. A listed value is written; a value not listed is not.
void TestConfigImport::partsListWhatTheWriteSends()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(QVariantMap, edits);
    QFETCH(Listing, listing);
    QFETCH(QString, param);
    QFETCH(QByteArray, index);
    QFETCH(int, offset);
    QFETCH(QByteArray, written);
    QFETCH(QVariantMap, plant);

    CabledDevice *cabled = nullptr;
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
        readTag();
    } else {
        cabled = f->sim->addCabledDevice(model, SimIdentity());
        QVERIFY(cabled);
        cabled->setPassword(kPassword);
        for (auto it = plant.begin(); it != plant.end(); ++it) {
            const QStringList at = it.key().split('/');
            const quint8 id = quint8(at.value(0).toUInt(nullptr, 16));
            const QByteArray where = QByteArray::fromHex(at.value(1).toLatin1());
            QByteArray record = cabled->param(id, where);
            const int byte = at.value(2).toInt(nullptr, 16);
            QVERIFY(byte < record.size());
            record[byte] = char(it.value().toInt());
            cabled->setParam(id, record, where);
        }
        QVERIFY(f->connectCabled(cabled, QLatin1String(kPassword)));
    }
    const int width = written.isEmpty() ? 1 : written.size();
    auto bytes = [&]() -> QByteArray {
        if (reader)
            return reader->device()->image().paramBlock().mid(offset, width);
        if (param == QLatin1String("lora"))
            return cabled->loraRegisters().mid(offset, width);
        const quint8 id = quint8(param.toUInt(nullptr, 16));
        QByteArray value = cabled->param(id, index);
        // A channel record is answered up to its name's end: its name field
        // holds zeros past it.
        if (id == PARAM_MODBUS_CHANNEL)
            value = value.leftJustified(MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME, '\0');
        return value.mid(offset, width);
    };

    const QString own = dir.filePath(QStringLiteral("own.json"));
    f->files.next << own;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::maintenancePage(f->window)->configExport()->lastOutcome(), ConfigExport::Written);
    QVariantMap device;
    QVERIFY(ConfigFile::readFile(own, &device));
    QVariant root(device);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        QVERIFY2(setAt(root, it.key().split('/'), it.value()), qPrintable(it.key()));
    const QString path = write(root.toMap(), "edited.json");

    const QByteArray before = bytes();
    f->boxes.seen.clear();
    f->boxes.next = {BoxAnswerer::PressOk};
    if (nfc)
        f->password.enter(kPassword);
    f->requests.clear();
    import(path);
    f->boxes.next.clear();
    QVERIFY(f->sendMarker());
    checkListing(f, listing, "Attention: Failed Import! ", bytes, before, written, true);
}

void TestConfigImport::hiddenThresholdTimesAreListedAsWritten_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QVariantMap>("edits");     // in the device-settings map of the device's own export
    QTest::addColumn<QStringList>("lines");     // the question's values; none: no question
    QTest::addColumn<int>("offset");            // of the rule's two times, in the record or the parameter block
    QTest::addColumn<QByteArray>("written");    // their bytes after OK; empty: as the device held them
    const int image = SensorImage::BlockThreshold;
    // 7 and 9 minutes as the device's seconds: the rule keeps the duration
    // then the lock time, the RK44-D4's the other way round.
    const QByteArray times = QByteArray::fromHex("a4011c02");
    const QByteArray d4Times = QByteArray::fromHex("1c02a401");
    const QVariantMap off{{"thresholdEnable", false}, {"thresholdContinue", "7"}, {"thresholdLock", "9"}};
    const QVariantMap on{{"thresholdEnable", true}, {"thresholdContinue", "7"}, {"thresholdLock", "9"}};
    const QVariantMap left{{"thresholdEnable", false}, {"thresholdContinue", ""}, {"thresholdLock", ""}};
    const QVariantMap given{{"thresholdContinue", "7"}, {"thresholdLock", "9"}};
    const QStringList both{"Threshold: Continue Time (min): \"7\" (no page shows this value)",
                           "Threshold: Lock Time (min): \"9\" (no page shows this value)"};
    // The rule off: the page hides the row, times and all.
    QTest::newRow("SV500-VF8 reader, rule off") << "SV500-VF8" << true << off << both << image + 5 << times;
    QTest::newRow("SV800-KD400 reader, rule off") << "SV800-KD400" << true << off << both << image + 5 << times;
    QTest::newRow("RK44-D4, rule off") << "RK44-D4" << false << off << both << 5 << d4Times;
    QTest::newRow("SV500 cable, rule off") << "SV500" << false << off << both << 5 << times;
    // A row that has no duration or lock time (the CO2 row's).
    QTest::newRow("SV500-CO2 reader, a row without times") << "SV500-CO2" << true << given << both << image + 5
                                                           << times;
    // The rule on: the page shows and offers both.
    QTest::newRow("SV500-VF8 reader, rule on") << "SV500-VF8" << true << on << QStringList() << image + 5 << times;
    QTest::newRow("SV800-KD400 reader, rule on") << "SV800-KD400" << true << on << QStringList() << image + 5
                                                 << times;
    // Left empty with the rule off: the device keeps its own, unasked.
    QTest::newRow("SV500-VF8 reader, rule off, times left empty")
        << "SV500-VF8" << true << left << QStringList() << image + 5 << QByteArray();
}

// A backup holding a threshold duration and lock time where the page hides
// their rows: the import sends them, so its question lists them, as the
// file holds them, and nothing else; answered no, nothing is sent; answered
// yes, the device holds them. Each row edits the device's own export and
// reads the device's bytes back.
void TestConfigImport::hiddenThresholdTimesAreListedAsWritten()
{
    QFETCH(QString, model);
    QFETCH(bool, nfc);
    QFETCH(QVariantMap, edits);
    QFETCH(QStringList, lines);
    QFETCH(int, offset);
    QFETCH(QByteArray, written);

    CabledDevice *cabled = nullptr;
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc(model);
        QVERIFY(reader);
        readTag();
    } else {
        cabled = connect(model);
        QVERIFY(cabled);
    }
    auto bytes = [&]() -> QByteArray {
        if (reader)
            return reader->device()->image().paramBlock().mid(offset, 4);
        return cabled->param(PARAM_THRESHOLD_RULE, QByteArray(1, '\x01')).mid(offset, 4);
    };
    QVariantMap device = ownExport();
    QVERIFY(!device.isEmpty());
    QVariantMap settings = device.value("deviceSetting").toMap();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        QVERIFY2(settings.contains(it.key()), qPrintable(it.key()));
        settings.insert(it.key(), it.value());
    }
    device.insert("deviceSetting", settings);
    const QString path = write(device, "hidden.json");
    const QByteArray before = bytes();
    QCOMPARE(before.size(), 4);
    if (!written.isEmpty())
        QVERIFY2(before != written, qPrintable(before.toHex()));

    const QString head = "Attention: This file holds values that the pages do not offer. The device can hold them, "
                         "and the import writes them as the file holds them:\n";
    if (!lines.isEmpty()) {
        // No: nothing is sent (over the reader, no password is asked).
        f->boxes.seen.clear();
        f->boxes.next = {BoxAnswerer::PressCancel};
        f->requests.clear();
        import(path);
        f->boxes.next.clear();
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().startsWith(head + lines.join('\n') + "\nImport the file?"),
                 qPrintable(f->boxes.seen.first()));
        QVERIFY(f->sendMarker());
        QCOMPARE(writeKinds(f->requests), QList<int>{ACCESS_NONE});
        QCOMPARE(bytes().toHex(), before.toHex());
        QVERIFY(f->password.asked.isEmpty());
    }
    // Yes (or no question at all): the device holds what the file gives.
    f->boxes.seen.clear();
    f->boxes.next = {BoxAnswerer::PressOk};
    if (nfc)
        f->password.enter(kPassword);
    f->requests.clear();
    import(path);
    f->boxes.next.clear();
    if (lines.isEmpty()) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    } else {
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().startsWith(head + lines.join('\n') + "\nImport the file?"),
                 qPrintable(f->boxes.seen.first()));
    }
    QVERIFY(!writeKinds(f->requests).isEmpty());
    QCOMPARE(bytes().toHex(), (written.isEmpty() ? before : written).toHex());
}

void TestConfigImport::channelNameRestoresAsHeld_data()
{
    QTest::addColumn<QByteArray>("held");      // the name's bytes on the exported unit
    QTest::addColumn<QByteArray>("restored");  // on the unit the file is imported into
    QTest::addColumn<bool>("reset");           // the same unit after a factory reset, or another unit
    const QByteArray ascii("ABCDEFGHIJKLMNOP");
    const QByteArray utf8 = QString(8, QChar(0xe9)).toUtf8();
    for (bool reset : {true, false}) {
        const char *onto = reset ? "after a reset" : "onto another unit";
        QTest::addRow("ASCII filling the field, %s", onto) << ascii << ascii << reset;
        QTest::addRow("8 x e-acute in UTF-8, %s", onto) << utf8 << utf8 << reset;
    }
    // A file cannot tell a short Latin-1 text from the same characters in
    // UTF-8: it comes back in the devices' own encoding.
    QTest::newRow("short Latin-1, onto another unit")
        << QByteArray(3, char(0xe9)) << QString(3, QChar(0xe9)).toUtf8() << false;
}

// An RK44-P4 (firmware 2.01) channel name fills its 16-byte field: its
// export restores it byte for byte, on the same unit after a reset and on
// another unit.
void TestConfigImport::channelNameRestoresAsHeld()
{
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, restored);
    QFETCH(bool, reset);
    SimIdentity id;
    id.set("firmware", "02.01");
    CabledDevice *p4 = f->sim->addCabledDevice("RK44-P4", id);
    QVERIFY(p4);
    p4->setPassword(kPassword);
    const QByteArray first(1, '\x01');
    // The record as the device answers it, up to its name's end.
    QByteArray record = p4->param(0x2f, first).leftJustified(MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME, '\0');
    QVERIFY(record.at(0) != 0);
    record.replace(MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME, held.leftJustified(MODBUS_CHANNEL_NAME, '\0'));
    p4->setParam(0x2f, record, first);
    QVERIFY(f->connectCabled(p4, kPassword));

    const QString own = dir.filePath(QStringLiteral("own.json"));
    f->files.next << own;
    f->child<QPushButton>("exportConfig_btn")->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::maintenancePage(f->window)->configExport()->lastOutcome(), ConfigExport::Written);

    CabledDevice *target = p4;
    if (reset) {
        p4->restoreFactorySettings();
    } else {
        target = f->sim->addCabledDevice("RK44-P4", id);
        QVERIFY(target);
        target->setPassword(kPassword);
    }
    QVERIFY(f->connectCabled(target, kPassword));
    f->boxes.seen.clear();
    f->boxes.next = {BoxAnswerer::PressOk};
    import(own);
    f->boxes.next.clear();
    for (const QString &box : f->boxes.seen)
        QVERIFY2(!box.contains("Failed Import!"), qPrintable(box));
    QCOMPARE(target->param(0x2f, first).mid(MODBUS_CHANNEL_HEAD).toHex(), restored.toHex());
}

void TestConfigImport::frequencyModeListedIsWrittenAgain_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("RK44-P4") << "RK44-P4";
    QTest::newRow("RK44-D4") << "RK44-D4";
    QTest::newRow("SV500 on its cable") << "SV500";
}

// A file whose CN470 frequency mode the question lists is imported, the
// device's mode is then changed by something else, and the same file is
// imported again: the question lists the mode as written again, and the
// write sends it, whatever the program wrote last.
void TestConfigImport::frequencyModeListedIsWrittenAgain()
{
    QFETCH(QString, model);
    CabledDevice *d = connect(model);
    QVERIFY(d);
    constexpr int kModeRegister = 215;
    QVariant root(ownExport());
    QVERIFY(!root.toMap().isEmpty());
    // A mode the page does not offer: the question lists it.
    QVERIFY(setAt(root, QStringLiteral("lorawan_apply/loraBasic/linkwanFreMode").split('/'), 3));
    const QString path = write(root.toMap(), "mode3.json");
    const QString question = QStringLiteral("Attention: This file holds values that the pages do not offer.");

    for (const char *held : {"", "00", "01"}) {
        if (*held) {
            // Another program sets the device's mode (SET 0x50 [215, 1, mode]).
            d->setParam(PARAM_LORA_REGISTERS, QByteArray::fromHex(QByteArray("d701") + held));
            QCOMPARE(d->loraRegisters().toHex().mid(2 * kModeRegister, 2), QByteArray(held));
        }
        f->boxes.seen.clear();
        f->boxes.next = {BoxAnswerer::PressOk};
        import(path);
        f->boxes.next.clear();
        // The first import asks; a later one asks again where the program
        // holds the device's mode as read, not as it wrote it.
        QVERIFY2(f->boxes.seen.size() <= 1, qPrintable(f->boxes.seen.join('|')));
        if (!*held)
            QCOMPARE(f->boxes.seen.size(), 1);
        if (!f->boxes.seen.isEmpty()) {
            QVERIFY2(f->boxes.seen.first().startsWith(question), qPrintable(f->boxes.seen.first()));
            QVERIFY2(f->boxes.seen.first().contains(QLatin1String("CN470 Frequency Mode")),
                     qPrintable(f->boxes.seen.first()));
        }
        QVERIFY(f->sendMarker());
        QCOMPARE(int(uint8_t(d->loraRegisters().at(kModeRegister))), 3);
    }
}

#include "tst_configimport.moc"

