// The Status page through the real window, offscreen, against the simulated
// devices: what a connection's status record sets up (menu, views, values,
// the busy window, the follow-up reads), the refresh, and the Read, clock
// and power requests with the NFC password prompt.

#include "link/timingpolicy.h"
#include "pages/status/core/statusmodel.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/waitingwnd.h"
#include "worker/records.h"

#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

const char kPassword[] = "123456";

// The simulator's parameters that say who a cabled device is.
enum IdentityParam : quint8 { ProductCode = 0x71, SerialNumber = 0x72, Firmware = 0x74, PartNumber = 0x75 };

// The simulated model each tested model is played by, and the model code it
// then says it has.
struct ModelPlay {
    const char *model;
    const char *playedBy;
    const char *code;
};
const ModelPlay kModelPlays[] = {
    {"RK5777", "RK5777", "5777"}, {"RK5877", "RK5777", "5877"}, {"RK4742", "RK5277", "4742"},
    {"RK5587", "RK5277", "5587"}, {"RK4442", "RK4442", "4442"}, {"RK4477", "RK4442", "4477"},
    {"RK4487", "RK4487", "4487"}, {"RK44-D4", "RK44-D4", nullptr}, {"RK44-P4", "RK44-P4", nullptr},
};

// A cabled device of the model, saying it is who the items say
// ("firmware=0105", "pn=EU868-0000-0001").
CabledDevice *addDevice(WindowFixture &f, const QString &model, const QStringList &items)
{
    const ModelPlay *play = nullptr;
    for (const ModelPlay &p : kModelPlays) {
        if (model == QLatin1String(p.model))
            play = &p;
    }
    if (!play) {
        qWarning("no play for %s", qPrintable(model));
        return nullptr;
    }
    CabledDevice *device = f.sim->addCabledDevice(QLatin1String(play->playedBy));
    if (!device)
        return nullptr;
    device->setPassword(kPassword);
    if (play->code)
        device->setParam(ProductCode, play->code);
    for (const QString &item : items) {
        const QByteArray value = item.section('=', 1).toLatin1();
        if (item.startsWith(QLatin1String("firmware=")))
            device->setParam(Firmware, value);
        else if (item.startsWith(QLatin1String("pn=")))
            device->setParam(PartNumber, value);
    }
    return device;
}

QString text(const QByteArray &param)
{
    return QString::fromLatin1(param.left(param.indexOf('\0') < 0 ? param.size() : param.indexOf('\0')));
}

int countKind(const RequestSpy &spy, int kind)
{
    return spy.kinds().count(kind);
}

QString version(const QByteArray &field)
{
    return QString::fromLatin1(field.left(2) + '.' + field.mid(2, 2));
}

} // namespace

class TestStatusPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionSetsUpTheModel_data();
    void connectionSetsUpTheModel();
    void unpoweredLorawanShowsDashes();
    void sensorModelIsWhatTheTagCarries_data();
    void sensorModelIsWhatTheTagCarries();
    void us915GetsFourDataRates();
    void gatewayReadsItsChannelsOncePerRecord();
    void statusEntryStartsTheRefresh();
    void statusEntryOverNfcSendsNothing();
    void cabledClockAndPower();
    void nfcRequests_data();
    void nfcRequests();
    void rejectedPasswordIsAskedAgain_data();
    void rejectedPasswordIsAskedAgain();
    void tabsGoByTitle();

private:
    WindowFixture *f = nullptr;
};

void TestStatusPage::init()
{
    f = new WindowFixture;
}

void TestStatusPage::cleanup()
{
    delete f;
    f = nullptr;
}

void TestStatusPage::connectionSetsUpTheModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("identity");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("powerButton");
    QTest::addColumn<QString>("modelText");

    const QStringList plain{"status_frame", "general_frame", "setting_frame", "upgrade_frame"};
    const QStringList lora{"status_frame", "general_frame", "setting_frame", "upgrade_frame", "lorawan_frame"};
    const QStringList gateway{"status_frame", "general_frame", "setting_frame", "upgrade_frame", "channel_frame"};
    const QStringList d4{"status_frame", "upgrade_frame", "lorawan_frame", "deviceSettings_frame"};
    const QStringList p4{"status_frame", "general_frame", "upgrade_frame", "lorawan_frame"};

    QTest::newRow("RK5777") << "RK5777" << QStringList() << plain << 0 << false << "RK5777";
    QTest::newRow("RK4477") << "RK4477" << QStringList() << lora << 1 << false << "RK4477-EU868";
    QTest::newRow("RK5877") << "RK5877" << QStringList() << plain << 0 << false << "RK5877";
    QTest::newRow("RK4742") << "RK4742" << QStringList() << (QStringList{"application_frame"} + plain) << 0 << false
                            << "RK4742";
    QTest::newRow("RK4442") << "RK4442" << QStringList() << lora << 1 << false << "RK4442-EU868";
    QTest::newRow("RK5587") << "RK5587" << QStringList() << gateway << 0 << false << "RK5587";
    QTest::newRow("RK4487") << "RK4487" << QStringList() << (gateway + QStringList{"lorawan_frame"}) << 1 << false
                            << "RK4487-US915";
    QTest::newRow("RK44-D4 01.05") << "RK44-D4" << QStringList{"firmware=0105", "pn=KR920-0000-D4-0000-0000"} << d4 << 1 << false
                                   << "RK44-D4-KR920";
    QTest::newRow("RK44-D4 02.00") << "RK44-D4" << QStringList{"firmware=0200", "pn=KR920-0000-D4-0000-0000"} << d4 << 1 << true
                                   << "RK44-D4-KR920";
    QTest::newRow("RK44-P4 01.44") << "RK44-P4" << QStringList{"firmware=0144", "pn=EU868-0000-0001"} << p4 << 1
                                   << false << "RK44-P4-EU868-DC";
    QTest::newRow("RK44-P4 02.00") << "RK44-P4" << QStringList{"firmware=0200", "pn=EU868-0000-0001"} << p4 << 1
                                   << true << "RK44-P4-EU868-DC";
}

// The connection's status record: the menu entries of the model, the view
// with the simulator's values, the power button where the model has one,
// and the busy window gone.
void TestStatusPage::connectionSetsUpTheModel()
{
    QFETCH(QString, model);
    QFETCH(QStringList, identity);
    QFETCH(QStringList, menu);
    QFETCH(int, view);
    QFETCH(bool, powerButton);
    QFETCH(QString, modelText);

    CabledDevice *device = addDevice(*f, model, identity);
    QVERIFY(device);
    // Switched off: a node without power control is shown as on all the same.
    const bool node = model.startsWith(QLatin1String("RK44-"));
    if (node && !powerButton)
        device->setParam(0x59, QByteArray(1, 0));
    QVERIFY(f->connectCabled(device, kPassword));
    korvenaMain *w = f->window;
    const GET_DEVICE_INFO &record = KorvenaMainProbe::lastDeviceInfo(w);

    QStringList shown = TestSupport::visibleMenuFrames(w);
    std::sort(shown.begin(), shown.end());
    std::sort(menu.begin(), menu.end());
    QCOMPARE(shown, menu);
    QCOMPARE(f->child<QStackedWidget>("status_stackedWidget")->currentIndex(), view);
    QCOMPARE(!f->child<QWidget>("nfcStatus_frame")->isHidden(), powerButton);

    const QString serial = text(device->param(SerialNumber));
    const QString firmware = version(device->param(Firmware));
    QVERIFY(!serial.isEmpty());
    if (view == 1) {
        QCOMPARE(f->labelText("modelValue_label_2"), modelText);
        QCOMPARE(f->labelText("serialNumberValue_label_2"), serial);
        QCOMPARE(f->labelText("firmwareVer_label_2"), firmware);
        // The nodes without power control read as on.
        QCOMPARE(f->labelText("uplinkCounter_label"), record.uplinkCounter);
        QVERIFY(f->labelText("uplinkCounter_label") != QLatin1String("-"));
    } else {
        QCOMPARE(f->labelText("modelValue_label"), modelText);
        QCOMPARE(f->labelText("serialNumberValue_label"), serial);
        QCOMPARE(f->labelText("firmwareVer_label"), firmware);
        QCOMPARE(f->labelText("pnValue_label"), record.pn);
        QVERIFY(!record.pn.isEmpty());
    }
    QCOMPARE(f->labelText("modelNameNow_label"), modelText);
    QCOMPARE(f->labelText("firmwareVerNow_label"), firmware);
    QCOMPARE(f->labelText("swver"), firmware);

    const bool gateway = model == QLatin1String("RK5587") || model == QLatin1String("RK4487");
    // A serial gateway's connection step ends with its channel list, which
    // the channel page receives; the others end with the status record.
    QCOMPARE(countKind(f->requests, ACCESS_READ_CHANNELS), gateway ? 1 : 0);
    QVERIFY(KorvenaMainProbe::waitingWnd(w)->isHidden());
    QVERIFY(!KorvenaMainProbe::deviceConnected(w));
}

void TestStatusPage::sensorModelIsWhatTheTagCarries_data()
{
    QTest::addColumn<QString>("model");       // the simulated sensor
    QTest::addColumn<QStringList>("identity");
    QTest::addColumn<QString>("shown");       // the Model the window shows
    QTest::addColumn<QString>("pn");          // the part number it reads
    QTest::newRow("SV500-VF8") << "SV500-VF8" << QStringList() << "SV500-868-VF8-868" << "EU868-VF8-868";
    // The tag names its product "KD400" alone: it was shown as
    // "SVKD400-868-", a prefix it does not carry glued on, and a part
    // number read by the HB sensors' layout that left a hyphen dangling.
    QTest::newRow("a tag named KD400") << "SV800-KD400" << QStringList{"product=KD400"} << "KD400-868-KD400-868"
                                       << "EU868-KD400-868";
    QTest::newRow("a tag named 500") << "SV500-PAR" << QStringList{"product=500"} << "500-868-PAR-868"
                                     << "EU868-PAR-868";
}

// The Model on the Status and Maintenance pages is built from what the tag
// carries: its own product name and its part number (its region as a band,
// its four-digit groups left out), one hyphen between.
void TestStatusPage::sensorModelIsWhatTheTagCarries()
{
    QFETCH(QString, model);
    QFETCH(QStringList, identity);
    QFETCH(QString, shown);
    QFETCH(QString, pn);
    NfcReaderOptions options;
    options.model = model;
    for (const QString &item : identity)
        QVERIFY(options.identity.set(item.section('=', 0, 0), item.section('=', 1)));
    QVERIFY(f->connectNfc(options));
    const GET_DEVICE_INFO &record = KorvenaMainProbe::lastDeviceInfo(f->window);
    QCOMPARE(record.pn, pn);
    QCOMPARE(f->labelText("modelValue_label_2"), shown);
    QCOMPARE(f->labelText("modelNameNow_label"), shown);
    // Still read as the sensor it is.
    QVERIFY(record.productName.contains("SV"));
    QVERIFY(!f->child<QWidget>("deviceSettings_frame")->isHidden());
}

void TestStatusPage::unpoweredLorawanShowsDashes()
{
    CabledDevice *device = addDevice(*f, "RK44-P4", {"firmware=0200"});
    QVERIFY(device);
    device->setParam(0x59, QByteArray(1, 0));
    QVERIFY(f->connectCabled(device, kPassword));

    for (const char *label : {"joinStatus_label", "rssiSnr_label", "channel_label", "datarate_label", "rx2dr_label",
                              "uplinkCounter_label", "downlinkCounter_label", "temperature_label", "humidity_label",
                              "battery_label", "channelMask_label", "counterValue_label"})
        QVERIFY2(f->labelText(label) == QLatin1String("-"), label);
    QCOMPARE(f->labelText("nfcDevStatus_label"), QString("Off"));
    QCOMPARE(f->child<QLabel>("nfcDevStatus_label")->styleSheet(),
             QString("font-size:13px;font-family:\"Arial\";color: rgb(255, 0, 0);"));
    QCOMPARE(f->child<QLabel>("joinStatus_label")->styleSheet(), QString());
    QCOMPARE(f->child<QPushButton>("nfcStatusPower_btn")->text(), QString("Power On"));
    QVERIFY(!f->child<QWidget>("nfcDevStatus_frame")->isHidden());

    // Switching on asks for the opposite of what the button shows.
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("nfcStatusPower_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds().value(0), int(ACCESS_POWER));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"powerOn", true}}));
}

void TestStatusPage::us915GetsFourDataRates()
{
    CabledDevice *device = addDevice(*f, "RK4487", {});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    QVERIFY(f->window->profile().us915);
    const QStringList rates = StatusModel::dataRateItems(f->window->profile().us915);
    QCOMPARE(rates.size(), 4);
    const GET_DEVICE_INFO &record = KorvenaMainProbe::lastDeviceInfo(f->window);
    // The simulated RK4487 reports DR5, which the four items do not name:
    // its number is shown.
    QCOMPARE(record.datarate, QString("5"));
    QCOMPARE(f->labelText("datarate_label"), QString("5"));
    QCOMPARE(f->labelText("pnValue_label_2"), record.pn);
}

// Every status record of a serial gateway, the refresh's included, asks for
// the channel list exactly once.
void TestStatusPage::gatewayReadsItsChannelsOncePerRecord()
{
    CabledDevice *device = addDevice(*f, "RK5587", {});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    QCOMPARE(countKind(f->requests, ACCESS_READ_CHANNELS), 1);

    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_CHANNELS}));
    QCOMPARE(f->requests.map(1), (QVariantMap{{"closeWaitPage", false}}));

    f->requests.clear();
    emit KorvenaMainProbe::statusRefreshTimer(f->window)->timeout({});
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_CHANNELS}));
}

void TestStatusPage::statusEntryStartsTheRefresh()
{
    CabledDevice *device = addDevice(*f, "RK4742", {});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    korvenaMain *w = f->window;
    QTimer *refresh = KorvenaMainProbe::statusRefreshTimer(w);
    QTimer *rs232 = KorvenaMainProbe::rs232StatusTimer(w);
    QVERIFY(!refresh->isActive());
    rs232->start(60000);

    f->requests.clear();
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_STATUS}));
    QCOMPARE(f->requests.map(0), QVariantMap());
    QVERIFY(refresh->isActive());
    QCOMPARE(refresh->interval(), Timing::ms(Timing::StatusRefresh));
    QCOMPARE(Timing::table().at(Timing::StatusRefresh).defaultMs, 10000);
    QVERIFY(!rs232->isActive());
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    QCOMPARE(f->child<QWidget>("status_frame")->styleSheet(),
             QString("color: rgb(255, 255, 255);border:0px;background-color: #313a49;"));

    // Each timeout reads the status once, without the busy window.
    f->requests.clear();
    emit refresh->timeout({});
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS}));
    QVERIFY(KorvenaMainProbe::waitingWnd(w)->isHidden());
}

void TestStatusPage::statusEntryOverNfcSendsNothing()
{
    QVERIFY(f->connectNfc());
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("status_btn"), Qt::LeftButton);
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(f->window)->isActive());
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
}

void TestStatusPage::cabledClockAndPower()
{
    CabledDevice *device = addDevice(*f, "RK44-D4", {"firmware=0200"});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    const QString model = KorvenaMainProbe::lastDeviceInfo(f->window).productName;
    QVERIFY(!model.isEmpty());

    f->requests.clear();
    QMetaObject::invokeMethod(f->window, "on_nfcDeviceTimeSync_btn_clicked");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds().value(0), int(ACCESS_SYNC_TIME));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"productName", model}}));

    // On: the button reads "Power Off", which asks to switch off; the
    // refresh stops.
    QCOMPARE(f->child<QPushButton>("nfcStatusPower_btn")->text(), QString("Power Off"));
    KorvenaMainProbe::statusRefreshTimer(f->window)->start(60000);
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("nfcStatusPower_btn"), Qt::LeftButton);
    QCOMPARE(f->requests.kinds().value(0), int(ACCESS_POWER));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"powerOn", false}}));
    QVERIFY(!KorvenaMainProbe::statusRefreshTimer(f->window)->isActive());
    QVERIFY(f->password.asked.isEmpty());
}

void TestStatusPage::nfcRequests_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("map");

    QTest::newRow("read") << "nfcReadStatus_btn" << false << int(ACCESS_READ_STATUS) << QVariantMap();
    QTest::newRow("clock") << "nfcDeviceTimeSync_btn" << true << int(ACCESS_SYNC_TIME)
                           << QVariantMap{{"password", kPassword}};
    QTest::newRow("clock, cancelled") << "nfcDeviceTimeSync_btn" << false << -1 << QVariantMap();
    QTest::newRow("power") << "nfcStatusPower_btn" << true << int(ACCESS_POWER)
                           << QVariantMap{{"powerOn", false}, {"password", kPassword}};
    QTest::newRow("power, cancelled") << "nfcStatusPower_btn" << false << -1 << QVariantMap();
}

// Over the NFC reader: Read sends one status read; the clock and power ask
// for the sensor's password first, and a closed dialog sends nothing.
void TestStatusPage::nfcRequests()
{
    QFETCH(QString, button);
    QFETCH(bool, enter);
    QFETCH(int, kind);
    QFETCH(QVariantMap, map);

    QVERIFY(f->connectNfc());
    f->child<QPushButton>("nfcStatusPower_btn")->setText("Power Off");
    if (enter)
        f->password.enter(kPassword);
    else
        f->password.pressClose();
    // The sensor's record has no view yet, so the connection leaves the busy
    // window up; what counts is that a cancelled prompt does not show it.
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    f->requests.clear();
    QMetaObject::invokeMethod(f->window, qPrintable("on_" + button + "_clicked"));
    QVERIFY(f->sendMarker());

    if (kind < 0) {
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
        QCOMPARE(f->password.asked.size(), 1);
        QCOMPARE(f->password.asked.at(0).operation, button);
        QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
        return;
    }
    // After the power request the window reads the status again.
    QCOMPARE(f->requests.kinds().mid(0, 1), QList<int>{kind});
    QCOMPARE(countKind(f->requests, kind), 1);
    QCOMPARE(f->requests.map(0), map);
    QCOMPARE(f->password.asked.size(), button == QLatin1String("nfcReadStatus_btn") ? 0 : 1);
}

void TestStatusPage::rejectedPasswordIsAskedAgain_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");
    QTest::newRow("clock") << "nfcDeviceTimeSync_btn" << int(ACCESS_SYNC_TIME);
    QTest::newRow("power") << "nfcStatusPower_btn" << int(ACCESS_POWER);
}

// The sensor refuses the password (result 3): the dialog asks again in its
// wrong-password state and the request goes out again with the new one.
void TestStatusPage::rejectedPasswordIsAskedAgain()
{
    QFETCH(QString, button);
    QFETCH(int, kind);

    QVERIFY(f->connectNfc());
    f->child<QPushButton>("nfcStatusPower_btn")->setText("Power Off");
    f->password.enter("654321");
    f->password.enter(kPassword);
    f->requests.clear();
    QMetaObject::invokeMethod(f->window, qPrintable("on_" + button + "_clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(f->password.asked.size(), 2, TestTime::ms(15000));
    QVERIFY(f->sendMarker());

    QCOMPARE(f->requests.kinds().mid(0, 2), (QList<int>{kind, kind}));
    QCOMPARE(countKind(f->requests, kind), 2);
    QCOMPARE(f->requests.map(0).value("password").toString(), QString("654321"));
    QCOMPARE(f->requests.map(1).value("password").toString(), QString(kPassword));
    QCOMPARE(f->password.asked.at(1).operation, button);
    QVERIFY(f->password.asked.at(1).wrongPassword);
}

// An OEM device takes the LoRaWAN tabs Channel and Advanced away, whatever
// order they stand in, and the maintenance page's "Backup and Reset" goes for
// the controllers' groups.
void TestStatusPage::tabsGoByTitle()
{
    f->open();
    auto *lorawanTabs = f->child<QTabWidget>("tabWidget_2");
    // As if an earlier device had moved them: Advanced before Channel.
    lorawanTabs->tabBar()->moveTab(2, 1);
    QCOMPARE(lorawanTabs->tabText(1), QString("Advanced"));

    CabledDevice *device = addDevice(*f, "RK4477", {"pn=EU868-4080-0000-0000-0001"});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    QCOMPARE(f->window->profile().oemVersion, QString("0001"));
    QCOMPARE(lorawanTabs->count(), 1);
    QCOMPARE(lorawanTabs->tabText(0), QString("Basic"));
    auto *maintenanceTabs = f->child<QTabWidget>("tabWidget_5");
    QCOMPARE(maintenanceTabs->count(), 1);
    QCOMPARE(maintenanceTabs->tabText(0), QString("Upgrade"));
}

QTEST_MAIN(TestStatusPage)
#include "tst_statuspage.moc"
