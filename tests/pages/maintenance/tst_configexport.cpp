// The configuration export through the real window, offscreen: an RK44-P4 and
// an RK44-D4 on a cable and an SV sensor through the NFC reader, simulated.
// What the file holds (the values the pages show, no password, masked LoRaWAN
// keys), that collecting sends nothing and leaves no trace of a save (no busy
// window, no Apply or Write button, no question, no region change), the text
// and binary forms, what a cancelled, refused or misnamed export leaves in
// place, and that the requests reach the device exactly once afterwards, also
// after an export made before any connection.

#include "pages/lorawan/core/lorawansave.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/exportplan.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/p4/p4page.h"
#include "pages/sensor/sensorpage.h"
#include "tests/support/devicelog.h"
#include "tests/support/fullfilesystem.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/message.h"
#include "dialogs/waitingwnd.h"
#include "simidentity.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kMasked[] = "**********";

// Counts how often a widget is shown.
class ShowCounter : public QObject
{
public:
    int shown = 0;
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestConfigExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void p4FileHoldsWhatThePagesShow();
    void fixedPlanShownIsCollected();
    void d4WithoutChannelSettings();
    void sensorOverNfcLeavesNothingPending();
    void cancelledDialogChangesNothing();
    void refusedSaveKeepsTheOldFile();
    void unknownEndingWritesNothing_data();
    void unknownEndingWritesNothing();
    void exportBeforeAnyConnection();
    void suggestedNameWritesJson();
    void fullDiskKeepsTheOldBackup_data();
    void fullDiskKeepsTheOldBackup();
    void anotherSensorOnTheReaderIsNotExported();
    void firstReadsSayWhatTheyRead();
    void stoppedFirstReadsWriteNothing_data();
    void stoppedFirstReadsWriteNothing();
    void failedFirstReadSaysNothingWasExported_data();
    void failedFirstReadSaysNothingWasExported();

private:
    // A node of the model on a cable, its LoRaWAN keys planted, connected.
    CabledDevice *connectNode(const QString &model, const SimIdentity &identity);
    CabledDevice *connectP4();
    void openPage(const char *menuButton);
    // Presses Export with the path as the dialog's answer (empty: Cancel) and
    // returns the action status it left. The spy and the busy window's
    // showings count from here.
    QString exportTo(const QString &path);
    // No message box came up: none is open (a box shown without waiting
    // stays open until the test's loop runs) and none was answered (a box
    // run modally is answered inside its own loop).
    void expectNoBox();
    // Nothing was sent by the export: a marker afterwards is the only request.
    void expectNothingSent();
    // A request now reaches the device once: one login for the marker.
    void expectOneDelivery(CabledDevice *device);
    QVariantMap readBack(const QString &path);
    QString path(const QString &name) const { return dir.filePath(name); }
    Ui_korvenaMain *ui() const { return KorvenaMainProbe::ui(f->window); }
    QVariantMap &cache() { return f->window->shared().exportCache; }

    WindowFixture *f = nullptr;
    QTemporaryDir dir;
    ShowCounter *busy = nullptr;
};

void TestConfigExport::init()
{
    f = new WindowFixture;
    f->open();
    busy = new ShowCounter(KorvenaMainProbe::waitingWnd(f->window));
}

void TestConfigExport::cleanup()
{
    delete busy;
    busy = nullptr;
    delete f;
    f = nullptr;
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(name));
}

CabledDevice *TestConfigExport::connectNode(const QString &model, const SimIdentity &identity)
{
    CabledDevice *device = f->sim->addCabledDevice(model, identity);
    if (!device)
        return nullptr;
    device->setPassword(kPassword);
    plantLoraRegisters(device, 11, QByteArray::fromHex("a1b2c3d4e5f60708"));                   // device EUI
    plantLoraRegisters(device, 19, QByteArray::fromHex("70b3d57ed0000abc"));                   // application EUI
    plantLoraRegisters(device, 59, QByteArray::fromHex("0123456789abcdef0123456789abcdef"));   // application key
    return f->connectCabled(device, QLatin1String(kPassword)) ? device : nullptr;
}

CabledDevice *TestConfigExport::connectP4()
{
    // Firmware 1.44: a region other than the device's would be asked about
    // on a real save.
    SimIdentity identity;
    identity.set(QStringLiteral("firmware"), QStringLiteral("0144"));
    return connectNode(QStringLiteral("RK44-P4"), identity);
}

void TestConfigExport::openPage(const char *menuButton)
{
    f->child<QPushButton>(menuButton)->click();
    QVERIFY(f->waitIdle());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
}

QString TestConfigExport::exportTo(const QString &path)
{
    f->files.next << path;
    f->requests.clear();
    busy->shown = 0;
    ui()->actionStatus->clear();
    f->child<QPushButton>("exportConfig_btn")->click();
    // Over the reader the sensor is checked first, and the export ends with
    // that request (the fixture holds the action status for a minute).
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    if (!QTest::qWaitFor([exporter] { return exporter->lastOutcome() != ConfigExport::Reading; },
                         TestTime::ms(30000)))
        return QStringLiteral("still waiting");
    return ui()->actionStatus->text();
}

void TestConfigExport::expectNoBox()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!(qobject_cast<Message *>(w) && w->isVisible()), qPrintable(w->windowTitle()));
    QCOMPARE(f->boxes.seen, QStringList());
}

void TestConfigExport::expectNothingSent()
{
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
}

void TestConfigExport::expectOneDelivery(CabledDevice *device)
{
    device->clearLog();
    f->requests.clear();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(typeIds(device), QStringList{"1"});
}

QVariantMap TestConfigExport::readBack(const QString &path)
{
    QVariantMap device;
    if (!ConfigFile::readFile(path, &device))
        qWarning("%s does not read back", qPrintable(path));
    return device;
}

// An RK44-P4 with its pages read: the file holds the four tab maps and the
// apply map with the values the pages show, no password though one was typed,
// and the LoRaWAN keys masked though the page shows them; nothing was sent,
// no busy window, no question, the region selector as it was. The same
// values in the binary form read back equal.
void TestConfigExport::p4FileHoldsWhatThePagesShow()
{
    CabledDevice *device = connectP4();
    QVERIFY(device);
    openPage("general_btn");
    openPage("lorawan_btn");
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->deviceEUI_lineedit->text().toLower(), QString("a1b2c3d4e5f60708"));
    // A region of its own on the Channel tab, which a real save would ask about.
    if (u->supportFre_cbx->currentIndex() == 0)
        u->supportFre_cbx->setCurrentIndex(1);
    const int region = u->supportFre_cbx->currentIndex();
    const QString regionName = u->supportFre_cbx->currentText();
    // A password typed but never saved.
    f->child<QCheckBox>("p4ChangePwd_cb")->click();
    u->p4OldPwd_lineedit->setText(kPassword);
    u->p4NewPwd_lineedit->setText("654321");
    u->p4ReNewPwd_lineedit->setText("654321");

    const QString file = path("p4.json");
    QCOMPARE(exportTo(file), QString("Success"));
    QCOMPARE(busy->shown, 0);
    expectNoBox();
    QCOMPARE(u->supportFre_cbx->currentIndex(), region);
    QCOMPARE(u->stackedWidget->currentIndex(), 9);
    QVERIFY(u->loraApply_btn->isHidden());
    expectNothingSent();
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString(kPassword));
    QCOMPARE(device->password(), QByteArray(kPassword));

    const QVariantMap saved = readBack(file);
    QCOMPARE(sorted(saved.keys()), (QStringList{"44P4_ai", "44P4_basic", "44P4_gpio", "44P4_serial", "deviceName",
                                                "lorawan_apply", "pn"}));
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    QVERIFY(last.productName.contains("P4"));
    QCOMPARE(saved.value("deviceName").toString(), last.productName);
    QCOMPARE(saved.value("pn").toString(), last.pn);

    const QVariantMap basic = saved.value("44P4_basic").toMap();
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        QVERIFY2(basic.contains(key), key);
        QCOMPARE(basic.value(key).toString(), QString());
    }
    QVERIFY(!u->p4ReportInterval_lineedit->text().isEmpty());
    QCOMPARE(basic.value("reportingInterval").toString(), u->p4ReportInterval_lineedit->text().trimmed());
    QCOMPARE(basic.value("deviecId").toString(), u->p4DeviceName_lineEdit->text().trimmed());
    QCOMPARE(saved.value("44P4_ai").toMap().value("ai1type").toInt(), u->p4AIInput1Type_cbx->currentIndex());
    QCOMPARE(saved.value("44P4_gpio").toMap().value("gpio2Type").toInt(), u->p4GPIOType2_cbx->currentIndex());
    const QVariantMap serial = saved.value("44P4_serial").toMap();
    QCOMPARE(serial.value("baudrate").toString(), u->p4SerialBaudRate_cbx->currentText());
    // The table as the node holds it: the rows the page shows.
    const QVariantList rows = serial.value("channelData").toList();
    const QVariantList shown = KorvenaMainProbe::p4Page(f->window)->channelCache();
    QVERIFY(!rows.isEmpty());
    QCOMPARE(rows.size(), shown.size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rows.at(r).toMap().value("num"), shown.at(r).toMap().value("num"));

    const QVariantMap apply = saved.value("lorawan_apply").toMap();
    QCOMPARE(apply.value("basicModify"), QVariant(true));
    QCOMPARE(apply.value("channelModify"), QVariant(true));
    QCOMPARE(apply.value("advancedModify"), QVariant(false));
    QCOMPARE(apply.value("loraAdvanced").toMap(), QVariantMap());
    QCOMPARE(apply.value("isBackup").toString(), QString("toRecoveryBackup"));
    QCOMPARE(apply.value("deviceName").toString(), QString());
    QCOMPARE(apply.value("frequenceIndex").toInt(), region);
    QCOMPARE(apply.value("frequenceName").toString(), regionName.trimmed());
    const QVariantMap loraBasic = apply.value("loraBasic").toMap();
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"})
        QCOMPARE(loraBasic.value(key).toString(), QString(kMasked));
    QCOMPARE(loraBasic.value("appEui").toString().toLower(), QString("70b3d57ed0000abc"));
    const QVariantMap channel = apply.value("loraChannel").toMap();
    QCOMPARE(channel.value("fixedFre"), QVariant(false));
    QCOMPARE(channel.value("frequenceIndex").toInt(), region);
    QCOMPARE(channel.value("fre0").toString(), LorawanSave::channelHertzText(u->frequency0_lineedit->text()));
    // The cache keeps what the file holds until the next export.
    QCOMPARE(saved, cache());

    // The binary form of the same values.
    const QString binary = path("p4.dat");
    QCOMPARE(exportTo(binary), QString("Success"));
    expectNothingSent();
    QVERIFY(contents(file).startsWith('['));
    QVERIFY(!contents(binary).startsWith('['));
    QCOMPARE(readBack(binary), saved);

    expectOneDelivery(device);
}

// A region of fixed sub-bands shows the fixed plan on the Channel tab: that
// plan is what the file holds, in its own form.
void TestConfigExport::fixedPlanShownIsCollected()
{
    SimIdentity identity;
    identity.set(QStringLiteral("firmware"), QStringLiteral("0200"));
    identity.set(QStringLiteral("pn"), QStringLiteral("US915-0080-0001-0000-0000"));
    QVERIFY(connectNode(QStringLiteral("RK44-P4"), identity));
    openPage("general_btn");
    openPage("lorawan_btn");
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 1);
    QVERIFY(!u->fixedLoraChannelEnableIndex_lineedit->text().isEmpty());

    // The simulated node enables channel 81, beyond the region's 72, which
    // the plan's check refuses; the user's edit is what the file gets.
    u->fixedLoraChannelEnableIndex_lineedit->setText("0-7,17,64");

    const QString file = path("us915.json");
    QCOMPARE(exportTo(file), QString("Success"));
    expectNoBox();
    expectNothingSent();
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 1);

    const QVariantMap channel = readBack(file).value("lorawan_apply").toMap().value("loraChannel").toMap();
    QCOMPARE(sorted(channel.keys()),
             (QStringList{"cm1", "cm2", "cm3", "cm4", "cm5", "cm6", "fixedFre", "frequenceIndex", "frequenceName"}));
    QCOMPARE(channel.value("fixedFre"), QVariant(true));
    QCOMPARE(channel.value("frequenceName").toString(), u->supportFre2_cbx->currentText().trimmed());
    QCOMPARE(channel.value("frequenceIndex").toInt(), u->supportFre2_cbx->currentIndex());
    const QStringList words{channel.value("cm1").toString(), channel.value("cm2").toString(),
                            channel.value("cm3").toString(), channel.value("cm4").toString(),
                            channel.value("cm5").toString(), channel.value("cm6").toString()};
    QCOMPARE(words, (QStringList{"00ff", "0002", "0000", "0000", "0001", "0000"}));
}

// An RK44-D4 whose part number's fifth group is "0001" has no channel
// settings: only the LoRaWAN Basic tab and the device settings are collected,
// and the file says the channels do not change.
void TestConfigExport::d4WithoutChannelSettings()
{
    SimIdentity identity;
    identity.set(QStringLiteral("oem"), QStringLiteral("0001"));
    CabledDevice *device = connectNode(QStringLiteral("RK44-D4"), identity);
    QVERIFY(device);
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(f->window).pn.split('-').value(4), QString("0001"));
    openPage("lorawan_btn");
    openPage("deviceSetting_btn");
    QCOMPARE(ui()->tabWidget_2->count(), 1);
    // An edited value goes into the file.
    f->child<QLineEdit>("thresholdTempLockTime_lineedit")->setText("20");
    // A channel plan saved before stays out of a file that has none.
    cache().insert("lorawan_channel", QVariantMap{{"fre0", "868100000"}});

    const QString file = path("d4.dat");
    const QString status = exportTo(file);
    expectNoBox();
    QCOMPARE(status, QString("Success"));
    QCOMPARE(busy->shown, 0);
    expectNothingSent();

    const QVariantMap saved = readBack(file);
    QCOMPARE(sorted(saved.keys()), (QStringList{"deviceName", "deviceSetting", "lorawan_apply", "pn"}));
    QCOMPARE(saved.value("deviceName").toString(), KorvenaMainProbe::lastDeviceInfo(f->window).productName);
    const QVariantMap apply = saved.value("lorawan_apply").toMap();
    QCOMPARE(apply.value("loraChannel").toMap(), QVariantMap());
    QCOMPARE(apply.value("channelModify"), QVariant(false));
    QCOMPARE(apply.value("loraBasic").toMap().value("devEui").toString(), QString(kMasked));
    const QVariantMap settings = saved.value("deviceSetting").toMap();
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        QVERIFY2(settings.contains(key), key);
        QCOMPARE(settings.value(key).toString(), QString());
    }
    const auto *interval = f->child<QLineEdit>("loraReportingInterval_lineedit");
    QVERIFY(!interval->text().isEmpty());
    QCOMPARE(settings.value("reportingInterval").toInt(), interval->text().toInt() * 60);
    QCOMPARE(settings.value("deviceName").toString(), QString());
    QCOMPARE(settings.value("thresholdLock").toString(), QString("20"));
    QCOMPARE(saved, cache());

    expectOneDelivery(device);
}

// An SV sensor through the NFC reader: the saves leave nothing pending for
// Apply or Write, ask no password, and the file carries the sensor's model
// name inside its maps.
void TestConfigExport::sensorOverNfcLeavesNothingPending()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("SV500-CO2");
    options.password = kPassword;
    QVERIFY(f->connectNfc(options));
    openPage("lorawan_btn");
    Ui_korvenaMain *u = ui();
    SensorPage *sensor = KorvenaMainProbe::sensorPage(f->window);
    QVERIFY(u->loraApply_btn->isHidden());
    QVERIFY(u->nfcWriteDevSetting_btn->isHidden());
    const QVariantMap writeMapBefore = sensor->nfcWriteMap;

    const QString file = path("sv.json");
    QCOMPARE(exportTo(file), QString("Success"));
    // The one request: the check of the sensor on the reader.
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(f->requests.map(0), (QVariantMap{{"checkSensor", true}}));
    f->requests.clear();
    expectNoBox();
    QVERIFY(f->password.asked.isEmpty());
    QVERIFY(u->loraApply_btn->isHidden());
    QVERIFY(u->nfcWriteDevSetting_btn->isHidden());
    const PageShared &shared = f->window->shared();
    QVERIFY(!shared.loraBasicModify);
    QVERIFY(!shared.loraChannelModify);
    QVERIFY(!shared.loraAdvancedModify);
    QCOMPARE(sensor->nfcWriteMap, writeMapBefore);
    expectNothingSent();

    const QVariantMap saved = readBack(file);
    QCOMPARE(sorted(saved.keys()), (QStringList{"deviceName", "deviceSetting", "lorawan_apply", "pn"}));
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    QCOMPARE(saved.value("deviceName").toString(), last.productName);
    QVERIFY(last.modelName.startsWith(last.productName));
    const QVariantMap apply = saved.value("lorawan_apply").toMap();
    QCOMPARE(apply.value("deviceName").toString(), last.modelName);
    QCOMPARE(apply.value("loraBasic").toMap().value("deviceName").toString(), last.modelName);
    QCOMPARE(apply.value("loraBasic").toMap().value("devEui").toString(), QString(kMasked));
    QCOMPARE(apply.value("channelModify"), QVariant(true));
    QVERIFY(!apply.value("loraChannel").toMap().isEmpty());
    const QVariantMap settings = saved.value("deviceSetting").toMap();
    QCOMPARE(settings.value("deviceName").toString(), last.modelName);
    QCOMPARE(settings.value("productpn").toString(), last.modelName);
    QCOMPARE(settings.value("newPwd").toString(), QString());
}

// Cancel in the dialog: the export cache, an existing file and the page stay
// as they were, and nothing is reported. The dialog proposes the product,
// part number and date.
void TestConfigExport::cancelledDialogChangesNothing()
{
    QVERIFY(connectP4());
    openPage("general_btn");
    const QString file = path("backup.json");
    QVERIFY(writeBytes(file, "previous backup\n"));
    const QVariantMap before{{"44P4_basic", QVariantMap{{"reportingInterval", "77"}}}};
    cache() = before;
    const int page = ui()->stackedWidget->currentIndex();

    QCOMPARE(exportTo(QString()), QString());
    expectNothingSent();
    QCOMPARE(cache(), before);
    QCOMPARE(contents(file), QByteArray("previous backup\n"));
    QCOMPARE(ui()->stackedWidget->currentIndex(), page);
    QCOMPARE(f->files.asked.size(), 1);
    const FileAnswerer::Asked asked = f->files.asked.at(0);
    QCOMPARE(int(asked.kind), int(FileAnswerer::Save));
    QCOMPARE(asked.parent, static_cast<QWidget *>(f->window));
    QCOMPARE(asked.caption, QString("Save File"));
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    QCOMPARE(asked.start, "./" + last.productName + "-" + last.pn + "_" + QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(asked.filter, QString("File (*.json);; File (*.dat);; ALL (*.*)"));
}

// A value the analog-input tab refuses: the window stays on that tab with
// its message, the old file is left byte for byte, the later tabs are not
// collected, and the requests reach the device again afterwards, once, also
// after the next connection.
void TestConfigExport::refusedSaveKeepsTheOldFile()
{
    CabledDevice *device = connectP4();
    QVERIFY(device);
    openPage("general_btn");
    openPage("lorawan_btn");
    const QString file = path("backup.json");
    QVERIFY(writeBytes(file, "previous backup\n"));
    ui()->p4AIDataPolInterval_lineedit->setText("1");

    QCOMPARE(exportTo(file), QString("Failed"));
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Data Polling Interval Range\uFF1A5-3600."});
    QCOMPARE(contents(file), QByteArray("previous backup\n"));
    QCOMPARE(ui()->stackedWidget->currentIndex(), 2);
    QCOMPARE(ui()->tabWidget_4->currentIndex(), 3);
    QCOMPARE(sorted(cache().keys()), QStringList{"44P4_basic"});
    QCOMPARE(busy->shown, 0);
    expectNothingSent();
    expectOneDelivery(device);
    // The row put back belongs to the connection set: a new connection
    // replaces it instead of adding a second one.
    QVERIFY(f->connectCabled(device, QLatin1String(kPassword)));
    expectOneDelivery(device);
}

void TestConfigExport::unknownEndingWritesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("capital DAT") << "backup.DAT";
    QTest::newRow("capital JSON") << "backup.JSON";
    QTest::newRow("another ending") << "backup.txt";
}

// A name ending in neither "json" nor "dat": everything is collected, no
// file is written, and the export says it failed.
void TestConfigExport::unknownEndingWritesNothing()
{
    QFETCH(QString, name);
    QVERIFY(connectP4());
    openPage("general_btn");
    openPage("lorawan_btn");

    QCOMPARE(exportTo(path(name)), QString("Failed"));
    expectNoBox();
    expectNothingSent();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(sorted(cache().keys()), (QStringList{"44P4_ai", "44P4_basic", "44P4_gpio", "44P4_serial", "deviceName",
                                                  "lorawan_apply", "pn"}));
}

// Export pressed before any connection: nothing to collect, nothing written,
// and the connection made afterwards carries each request once.
void TestConfigExport::exportBeforeAnyConnection()
{
    const QString file = path("early.json");
    QCOMPARE(exportTo(file), QString("Failed"));
    QCOMPARE(f->files.asked.size(), 1);
    QCOMPARE(f->files.asked.at(0).start, "./-_" + QDate::currentDate().toString("yyyy-MM-dd"));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(cache(), QVariantMap());
    QCOMPARE(f->requests.kinds(), QList<int>());

    CabledDevice *device = f->connectCabled(QStringLiteral("RK4487"));
    QVERIFY(device);
    expectOneDelivery(device);

    // And once more with the device connected but of no family.
    QCOMPARE(exportTo(file), QString("Failed"));
    QVERIFY(!QFile::exists(file));
    expectNothingSent();
    expectOneDelivery(device);
}

// The dialog's suggested name has no extension, and a dialog that is not
// the platform's own adds none: the export adds the chosen filter's (the
// first, ".json") and writes the text form.
void TestConfigExport::suggestedNameWritesJson()
{
    QVERIFY(connectP4());
    openPage("general_btn");
    openPage("lorawan_btn");
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    const QString name = ExportPlan::defaultName(last.productName, last.pn, QDate::currentDate());
    QVERIFY(!name.contains('.'));

    QCOMPARE(exportTo(path(name)), QString("Success"));
    QCOMPARE(f->files.asked.last().start, "./" + name);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name + ".json"});
    QVERIFY(contents(path(name + ".json")).startsWith('['));
    QCOMPARE(readBack(path(name + ".json")).value("deviceName").toString(), last.productName);
    expectNothingSent();
}

void TestConfigExport::fullDiskKeepsTheOldBackup_data()
{
    QTest::addColumn<bool>("realFileSystem");
    QTest::newRow("flush fails past a file size limit") << false;
    QTest::newRow("full tmpfs") << true;
}

// A disk that fills while the export writes: the good backup stays as it
// was, no piece of the new one is left, and the export says it failed.
void TestConfigExport::fullDiskKeepsTheOldBackup()
{
    QFETCH(bool, realFileSystem);
    SmallFileSystem fs(64);
    if (realFileSystem && !fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    QVERIFY(connectP4());
    openPage("general_btn");
    openPage("lorawan_btn");
    const QString folder = realFileSystem ? fs.path() : dir.path();
    const QString file = QDir(folder).filePath("backup.json");
    QCOMPARE(exportTo(file), QString("Success"));
    const QByteArray good = contents(file);
    QVERIFY(good.size() > 1000);

    QString status;
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (realFileSystem)
            QVERIFY(fs.fill());
        else
            limit.reset(new FileSizeLimit(256));
        status = exportTo(file);
    }
    QCOMPARE(status, QString("Failed"));
    // One box says why, in the system's words.
    QTRY_COMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).startsWith("Attention: The configuration file was not saved: ")
                 && f->boxes.seen.at(0).length() > int(qstrlen("Attention: The configuration file was not saved: .")),
             qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(contents(file), good);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll("filler");
    QCOMPARE(left, QStringList{"backup.json"});
    expectNothingSent();
}

// Another sensor put on the reader after the pages were read: the export
// checks the tag as a write does, writes no file of the first sensor's
// settings and writes nothing to the new one; one box says why, and the
// window reads the new sensor, whose export then holds its own settings.
void TestConfigExport::anotherSensorOnTheReaderIsNotExported()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("SV500-CO2");
    options.password = kPassword;
    NfcSimPort *reader = f->connectNfc(options);
    QVERIFY(reader);
    openPage("lorawan_btn");
    openPage("deviceSetting_btn");
    const GET_DEVICE_INFO first = KorvenaMainProbe::lastDeviceInfo(f->window);
    SimIdentity other;
    QVERIFY(other.set(QStringLiteral("serial"), QStringLiteral("BBBB000000000002")));
    QVERIFY(reader->device()->swapSensor(QStringLiteral("HB400"), other));

    const QString file = path("first.json");
    QCOMPARE(exportTo(file), QString("Failed"));
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    QCOMPARE(exporter->lastOutcome(), ConfigExport::Unread);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: The sensor on the NFC reader has changed. Nothing was written to "
                                        "it; the new sensor is read now. Nothing was exported."});
    QVERIFY(!QFile::exists(file));
    QCOMPARE(reader->device()->lastCommandByte(), -1);
    // The new sensor is read as on a new connection.
    QVERIFY(f->waitIdle());
    const GET_DEVICE_INFO now = KorvenaMainProbe::lastDeviceInfo(f->window);
    QVERIFY2(now.productName.startsWith("HB"), qPrintable(now.productName));
    QVERIFY(now.serialNumber != first.serialNumber);

    f->boxes.seen.clear();
    const QString second = path("second.json");
    QCOMPARE(exportTo(second), QString("Success"));
    expectNoBox();
    const QVariantMap saved = readBack(second);
    QCOMPARE(saved.value("deviceName").toString(), now.productName);
    QCOMPARE(saved.value("pn").toString(), now.pn);
    QCOMPARE(reader->device()->lastCommandByte(), -1);
}

// An export of pages not read yet reads them first: the busy window says
// which read it waits for, of how many, and offers Cancel; then the file is
// written.
void TestConfigExport::firstReadsSayWhatTheyRead()
{
    CabledDevice *device = connectP4();
    QVERIFY(device);
    // Each read takes a while: its first answer comes late.
    QVERIFY(device->addFault("slow=500@get:0x36*1"));
    QVERIFY(device->addFault("slow=500@get:0x50*1"));
    WaitingWnd *busyWindow = KorvenaMainProbe::waitingWnd(f->window);
    QStringList said;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        const QString text = busyWindow->isVisible() ? busyWindow->taskText() : QString();
        auto *cancel = busyWindow->findChild<QPushButton *>("cancel_btn");
        if (!text.isEmpty() && (said.isEmpty() || said.last() != text) && cancel && cancel->isVisible())
            said.append(text);
    });
    watch.start(5);

    const QString file = path("p4-first.json");
    QCOMPARE(exportTo(file), QString("Success"));
    watch.stop();
    QCOMPARE(said, (QStringList{
                       "Reading the Basic, Serial, GPIO and AI tabs from the device for the export (1 of 2)...",
                       "Reading the LoRaWAN settings from the device for the export (2 of 2)...",
                   }));
    expectNoBox();
    QVERIFY(!busyWindow->isVisible());
    QCOMPARE(busyWindow->taskText(), QString());
    QCOMPARE(readBack(file).value("deviceName").toString(), KorvenaMainProbe::lastDeviceInfo(f->window).productName);
}

void TestConfigExport::stoppedFirstReadsWriteNothing_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Cancel pressed") << false;
    QTest::newRow("Esc pressed") << true;
}

// The user stops the first reads: no file, no box, no "Failed"; the window
// is the user's again at once; the reads still end on the device, and the
// next export writes the file.
void TestConfigExport::stoppedFirstReadsWriteNothing()
{
    QFETCH(bool, byKey);
    CabledDevice *device = connectP4();
    QVERIFY(device);
    QVERIFY(device->addFault("slow=1500@get:0x36*1"));
    const QString file = path("stopped.json");
    f->files.next << file;
    ConfigExport *exporter = KorvenaMainProbe::maintenancePage(f->window)->configExport();
    ui()->actionStatus->clear();
    f->child<QPushButton>("exportConfig_btn")->click();
    QCOMPARE(exporter->lastOutcome(), ConfigExport::Reading);
    WaitingWnd *busyWindow = KorvenaMainProbe::waitingWnd(f->window);
    QVERIFY(busyWindow->isVisible());
    auto *cancel = busyWindow->findChild<QPushButton *>("cancel_btn");
    QVERIFY(cancel && cancel->isVisible());
    if (byKey)
        QTest::keyClick(busyWindow, Qt::Key_Escape);
    else
        QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(exporter->lastOutcome(), ConfigExport::Cancelled);
    QVERIFY(!busyWindow->isVisible());
    QVERIFY(!exporter->waiting());
    QCOMPARE(ui()->actionStatus->text(), QString());
    QVERIFY(f->waitIdle());
    expectNoBox();
    QVERIFY(!QFile::exists(file));
    QVERIFY(!busyWindow->isVisible());

    QCOMPARE(exportTo(file), QString("Success"));
    QCOMPARE(readBack(file).value("deviceName").toString(), KorvenaMainProbe::lastDeviceInfo(f->window).productName);
}

void TestConfigExport::failedFirstReadSaysNothingWasExported_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("box");
    QTest::newRow("the LoRaWAN registers refused, a failure the worker reports")
        << "refuse-get@0x50"
        << "The device refused the read of LoRaWAN Settings: it may not have it. Nothing was exported.";
    QTest::newRow("the serial port's settings refused, a value of the P4 tabs")
        << "refuse-get@0x03"
        << "The device refused the read of Serial Port Settings: it may not have it. Nothing was exported.";
}

// A first read that fails: one box says what was not read and that nothing
// was exported; the old file stays; the next failure box is the plain one.
void TestConfigExport::failedFirstReadSaysNothingWasExported()
{
    QFETCH(QString, fault);
    QFETCH(QString, box);
    CabledDevice *device = connectP4();
    QVERIFY(device);
    QVERIFY(device->addFault(fault));
    const QString file = path("backup.json");
    QVERIFY(writeBytes(file, "previous backup\n"));

    QCOMPARE(exportTo(file), QString("Failed"));
    QCOMPARE(KorvenaMainProbe::maintenancePage(f->window)->configExport()->lastOutcome(), ConfigExport::Unread);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + box});
    QCOMPARE(contents(file), QByteArray("previous backup\n"));
    QVERIFY(!KorvenaMainProbe::waitingWnd(f->window)->isVisible());

    // The note went with the export.
    f->boxes.seen.clear();
    openPage(fault.endsWith("0x50") ? "lorawan_btn" : "general_btn");
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(!f->boxes.seen.at(0).contains("exported"), qPrintable(f->boxes.seen.at(0)));
}

QTEST_MAIN(TestConfigExport)
#include "tst_configexport.moc"
