// The General page through the real window, offscreen, against simulated
// controllers: the read each model gets, the record in the widgets, the
// frames of each cloud mode, every check at its boundaries with its message,
// red fields and focus, the request map, the analog units in the settings
// file, the certificate rows after a save, and the device password taken
// only when the device took it.

#include "dialogs/korvenaresources.h"
#include "link/settingsfile.h"
#include "tests/support/typing.h"
#include "tests/support/shownforms.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>


namespace {

// Red fields are recognised by comparing their style sheet with this exact text. If the page's
// error style changes by a single character, the tests find no marked field until this is changed
// with it.
const char kError[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

// The 19 frames a cloud mode shows or hides.
const char *const kModeFrames[] = {
    "description_lineEdit_frame", "awsServerAddr_frame",     "generalKeepAliveInterval_frame",
    "generalReportingIntl_frame", "dataPollInterval_frame",  "awsCAFile_frame",
    "awsCliCerFile_frame",        "awsCliKeyFile_frame",     "tcpkeepAlive_frame",
    "mqtt_frame",                 "customHeartbeatCb_frame", "customHeartbeat_frame",
    "requireResponseCb_frame",    "responseContent_frame",   "tcpDestIpAddr_frame",
    "mqttUserCre_gb",             "mqttTls_gb",              "aliyun_frame",
    "azureMode_frame",
};

} // namespace

// Each test function, and each of its data rows, gets a fresh window from init() and loses it in
// cleanup(). A typical test opens the page with openPage(), edits widgets directly, calls save(),
// and then looks at the recorded requests, the boxes shown and the simulated device. The helpers
// clear the request log after every read, so the requests seen after a save belong to that save.
class TestGeneralPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heldDescriptionTextAndItsBytes_data();
    void heldDescriptionTextAndItsBytes();

    void menuEntrySendsTheModelsRead_data();
    void menuEntrySendsTheModelsRead();
    void recordFieldsAppear();
    void profileEffects_data();
    void profileEffects();
    void modeFrames_data();
    void modeFrames();
    void saveWithoutEditsWritesBackWhatWasRead();
    void requestMapKeysAndTypes();
    void checksAtTheirBoundaries_data();
    void checksAtTheirBoundaries();
    void everySaveClearsTheRedFirst();
    void serverAddressByProtocolVersion_data();
    void serverAddressByProtocolVersion();
    void noScalesWithoutAnalogInputs();
    void analogUnitsInTheSettingsFile();
    void certificateRowsAfterSave_data();
    void certificateRowsAfterSave();
    void passwordTakenOnlyWhenTheDeviceTookIt();
    void typedDescriptionReachesTheDeviceAsShown_data();
    void typedDescriptionReachesTheDeviceAsShown();
    void refusedModeLeavesTheDevicesMode();
    void readOnlyFieldLooksReadOnly();

private:
    // Connects the model, opens the General page and waits for its record.
    bool openPage(const QString &model, int deviceMode = -1);
    // Needs a connected device in the member below, since it clears that device's log. It returns
    // false if the read did not end in exactly one record.
    bool readAgain();
    void selectMode(int mode);
    QStringList shownModeFrames();
    QLineEdit *edit(const char *name) { return f->child<QLineEdit>(name); }
    // QLineEdit's setText does not consult the validator, so tests can put in texts that typing
    // would not allow and reach the page's own checks.
    void setText(const char *name, const QString &text) { edit(name)->setText(text); }
    // Clicks Save and waits until everything it sent has run.
    void save();
    // A valid page in the mode: every field a check of the mode reads holds
    // a value that passes.
    void fillValid(int mode);

    // Owned by this class: created in init() and deleted in cleanup().
    WindowFixture *f = nullptr;
    // Comes from the fixture and is not deleted here. It is null until a test connects a model.
    CabledDevice *device = nullptr;
    // The record of the latest successful read. Each further read overwrites it, so a test that
    // compares before and after has to copy it first.
    GET_GENGERAL_INFO record;
};

void TestGeneralPage::init()
{
    // The signal spy keeps the record as a QVariant, which needs the type registered. Doing so
    // again before every test does no harm.
    qRegisterMetaType<GET_GENGERAL_INFO>();
    f = new WindowFixture;
}

void TestGeneralPage::cleanup()
{
    delete f;
    f = nullptr;
    // The pointer is dropped together with the fixture that supplied it, so a test that forgets to
    // connect starts from null and not from the last test's device.
    device = nullptr;
}

bool TestGeneralPage::openPage(const QString &model, int deviceMode)
{
    device = f->connectCabled(model);
    if (!device)
        return false;
    // -1, the default, leaves the simulated device in the mode it starts with. Otherwise the mode
    // is written as a single byte to parameter 0x15 before the page reads it, so the first record
    // already shows it.
    if (deviceMode >= 0)
        device->setParam(0x15, QByteArray(1, char(deviceMode)));
    return readAgain();
}

// The General menu entry again, and its record.
bool TestGeneralPage::readAgain()
{
    // The spy has to exist before the click, otherwise a record that arrives early would not be
    // counted.
    QSignalSpy records(f->worker(), &dvpThread::getGengeralStatus);
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    // One click must bring exactly one record. None means that the read failed, and two would
    // leave it unclear which one the widgets show.
    if (!f->waitIdle() || records.size() != 1)
        return false;
    record = records.at(0).at(0).value<GET_GENGERAL_INFO>();
    // The read's own requests and device traffic are removed here. That lets later checks demand a
    // list of exactly one write.
    f->requests.clear();
    device->clearLog();
    return true;
}

void TestGeneralPage::selectMode(int mode)
{
    auto *combo = f->child<QComboBox>("cloudApplicationMode_cbx");
    // findData() gives -1 for a mode the model does not offer, and the combo box then has no
    // current item. The LoRaWAN rows rely on this, as their list of modes is empty.
    combo->setCurrentIndex(combo->findData(mode));
}

// The names come back in the order of the table at the top, not in the order of the layout.
// Expected lists have to be written in that same order, because they are compared as lists.
QStringList TestGeneralPage::shownModeFrames()
{
    QStringList shown;
    for (const char *name : kModeFrames) {
        // Visibility is asked relative to the window, so it does not matter whether the window
        // itself is on screen. A frame inside a hidden parent still counts as hidden.
        if (f->child<QWidget>(name)->isVisibleTo(f->window))
            shown << name;
    }
    return shown;
}

void TestGeneralPage::save()
{
    QTest::mouseClick(f->child<QPushButton>("generalSave_btn"), Qt::LeftButton);
    // A failed QVERIFY returns from this helper alone. The calling test is marked as failed but
    // goes on with its next line.
    QVERIFY(f->waitIdle());
}

void TestGeneralPage::fillValid(int mode)
{
    // The mode goes first, so that anything the page changes along with the mode happens before
    // the texts are entered and cannot overwrite them. Fields the mode hides are filled as well.
    selectMode(mode);
    setText("awsServerAddr_lineEdit", "aws.example.net");
    setText("cloudKeepAliveInterval_lineedit", "60");
    setText("cloudReportInterval_lineedit", "300");
    setText("dataPollInterval_lineEdit", "60");
    setText("tcpkeepAlive_lineedit", "20");
    setText("serverPort1_lineedit", "5000");
    // An empty second port is valid and is sent as "0". The empty PIN further down passes in the
    // same way.
    setText("serverPort2_lineedit", "");
    setText("heartbeatInterval_lineEdit", "60");
    setText("mattUserCreUsername_linEdit", "user");
    setText("mattUserCrePwdlinEdit", "secret");
    setText("pinNum_lineEdit", "");
    setText("aliyunClientID_lineEdit", "client");
    setText("aliyunProductKey_lineEdit", "product");
    setText("aliyunDeviceSecret_lineEdit", "devsecret");
    setText("aliyunKeepAliveInterval_lineEdit", "60");
    // Both pairs keep the high end above the low one: 20.00 over 4.00 and 10 over 0. The first low
    // end is not 0, which makes its unit compulsory. The second is 0, so tests may empty that unit
    // without failing the save.
    setText("osh_lineEdit", "20.00");
    setText("osl_lineEdit", "4.00");
    setText("osh2_lineEdit", "10");
    setText("osl2_lineEdit", "0");
    setText("unit_lineEdit", "mA");
    setText("unit2_lineEdit", "V");
}

// The list column is what travels with the read request. It is empty for the plain controller;
// otherwise it is one map with the index of the tab to read, where -1 asks for all tabs.
void TestGeneralPage::menuEntrySendsTheModelsRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantList>("list");
    QTest::newRow("plain controller: an empty list") << "RK5777" << 0 << int(ACCESS_READ_GENERAL) << QVariantList();
    QTest::newRow("serial gateway on its RS232 tab")
        << "RK5587" << 2 << int(ACCESS_READ_SERIAL) << QVariantList{QVariantMap{{"readIndex", 2}}};
    QTest::newRow("RK44-P4: all tabs") << "RK44-P4" << 0 << int(ACCESS_READ_P4_PAGE)
                                       << QVariantList{QVariantMap{{"readIndex", -1}}};
}

// Connects the model without openPage(), because that helper clears the request log and the first
// request is the very thing examined here.
void TestGeneralPage::menuEntrySendsTheModelsRead()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(int, kind);
    QFETCH(QVariantList, list);
    QVERIFY(f->connectCabled(model));
    // The tab is chosen before the menu entry is clicked, since the serial gateway's read index
    // has to follow the tab that is current at that moment.
    f->child<QTabWidget>("tabWidget_3")->setCurrentIndex(tab);
    // Ticked beforehand, so that finding it clear later proves that opening the page reset it.
    f->child<QCheckBox>("p4ChangePwd_cb")->setChecked(true);
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(!f->requests.requests.isEmpty());
    // The request is looked at straight after the click, without waiting for the worker. It must
    // already be recorded when the click returns.
    QCOMPARE(f->requests.requests.at(0).kind, kind);
    QCOMPARE(f->requests.requests.at(0).list, list);
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 2);
    // These two checks have to run before waitIdle(). They describe the page between the click and
    // the arrival of the record, and the record may enable the channel rows again.
    if (kind == ACCESS_READ_P4_PAGE) {
        // The RK44-P4 page opened itself: its password box and its channel
        // rows after the first start over until the record arrives.
        QVERIFY(!f->child<QCheckBox>("p4ChangePwd_cb")->isChecked());
        QVERIFY(!f->child<QWidget>("p4Channel2_frame")->isEnabled());
    }
    QVERIFY(f->waitIdle());
    if (kind == ACCESS_READ_SERIAL)
        QCOMPARE(f->window->shared().serialTabIndex, tab);
}

// The simulated RK5777's record, field by field, in its widgets.
void TestGeneralPage::recordFieldsAppear()
{
    QVERIFY(openPage("RK5777"));
    // The simulated device's own starting mode, as no mode was passed to openPage().
    QCOMPARE(record.applicationMode, int(CLOUD_MODE_TCP));
    QCOMPARE(f->child<QComboBox>("cloudApplicationMode_cbx")->currentData().toInt(), int(CLOUD_MODE_TCP));
    // Each row pairs a widget with the text it has to show. The two intervals pass through a
    // number first, so that they are compared in plain decimal form, whatever form the record's
    // text has. The name is printed when a row fails.
    const std::pair<const char *, QString> shown[] = {
        {"cloudKeepAliveInterval_lineedit", QString::number(record.keepAliveInterval.toInt())},
        {"cloudReportInterval_lineedit", QString::number(record.reportingInterval.toInt())},
        {"apn_lineEdit", record.apn},
        {"apnUser_lineEdit", record.apnUser},
        {"apnPwd_lineEdit", record.apnPwd},
        {"description_lineEdit", record.description},
        {"tcpkeepAlive_lineedit", record.tcpKeepAlive},
        {"brokerAddr_lineEdit", record.brokerAddr},
        {"brokerPort_lineEdit", record.brokerPort},
        {"clientID_lineEdit", record.clientID},
        {"serverAddr1_lineedit", record.serverAddr1},
        {"serverPort1_lineedit", record.serverPort1},
        {"serverAddr2_lineedit", record.serverAddr2},
        {"serverPort2_lineedit", record.serverPort2},
        {"customContent_lineEdit", record.customContent},
        {"heartbeatInterval_lineEdit", record.heartbeatInterval},
        {"mattUserCreUsername_linEdit", record.mqttUsername},
        {"aliyunClientID_lineEdit", record.aliyunClientID},
        {"msgCenterNum_lineEdit", record.msgCenterNum},
        {"pinNum_lineEdit", record.pinCode},
        {"dataPollInterval_lineEdit", QString::number(record.dataCollectInterval)},
        {"osh_lineEdit", record.osh},
        {"osl_lineEdit", record.osl},
        {"osh2_lineEdit", record.osh2},
        {"osl2_lineEdit", record.osl2},
    };
    for (const auto &row : shown)
        QVERIFY2(edit(row.first)->text() == row.second, row.first);
    // The scale as the device sends it, not a number read as 0.
    QCOMPARE(record.osh, QString("20.00"));
    // Guards the table above: had the description been empty, an edit that was never filled would
    // have matched it too.
    QVERIFY(!record.description.isEmpty());
    QCOMPARE(f->labelText("serverStatus1_label"), record.serverStatus1);
    // The colour follows the status text, green for exactly "Connected" and red for anything else,
    // so the expected style is derived from the record and not fixed.
    const QString style = record.serverStatus1 == QLatin1String("Connected")
                              ? "color: green;font-size:13px;font-family:'Arial'"
                              : "color: red;font-size:13px;font-family:'Arial'";
    QCOMPARE(f->child<QLabel>("serverStatus1_label")->styleSheet(), style);
    // The simulated RK5777 holds network type 2, which its list ("2G" only)
    // does not offer: no item is current.
    QCOMPARE(record.networkType, 2);
    // A value the list does not offer leaves the box without a current item. Falling back to the
    // first item would show a network type that the device does not hold.
    QCOMPARE(f->child<QComboBox>("networkType_cbx")->currentIndex(), -1);
    QCOMPARE(f->child<QComboBox>("smsCodeType_cbx")->currentData().toInt(), record.smsCodeType);
    // Units: nothing stored for this device yet.
    QCOMPARE(edit("unit_lineEdit")->text(), QString("mA"));
    // "mA" is what the page shows when no unit is stored for a device.
    QCOMPARE(edit("unit2_lineEdit")->text(), QString("mA"));
    // The maker's cloud, AWS, TCP, UDP and MQTT from the feature mask F400.
    auto *modes = f->child<QComboBox>("cloudApplicationMode_cbx");
    QStringList items;
    for (int i = 0; i < modes->count(); ++i)
        items << QString("%1=%2").arg(modes->itemText(i)).arg(modes->itemData(i).toInt());
    // Compares text, stored value and order together. The numbers after "=" are the mode values
    // that the boundary rows further down use as plain integers.
    QCOMPARE(items, (QStringList{"Elvarona Cloud=5", "AWS=4", "TCP=2", "UDP=3", "MQTT=6"}));
}

void TestGeneralPage::profileEffects_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("cellular");   // network type and PIN
    QTest::addColumn<bool>("apn");
    QTest::addColumn<bool>("analog");
    QTest::newRow("RK5777: features F400, analog") << "RK5777"
                                                   << QStringList{"Elvarona Cloud", "AWS", "TCP", "UDP", "MQTT"}
                                                   << true << true << true << true;
    // The APN row is shown although the network type and the PIN are not, which is why the APN has
    // a column of its own.
    QTest::newRow("RK5842: features E000, Aliyun") << "RK5842" << QStringList{"TCP", "UDP", "MQTT", "Aliyun"} << false
                                                   << false << true << false;
    // A LoRaWAN device has no cellular group at all.
    QTest::newRow("RK4477: LoRaWAN") << "RK4477" << QStringList() << false << false << false << true;
}

// What the status record's profile does to the page: the cloud modes on
// offer, the SMS widgets, the cellular rows and the analog group.
void TestGeneralPage::profileEffects()
{
    QFETCH(QString, model);
    QFETCH(QStringList, modes);
    QFETCH(bool, sms);
    QFETCH(bool, cellular);
    QFETCH(bool, apn);
    QFETCH(bool, analog);
    QVERIFY(openPage(model));
    auto *combo = f->child<QComboBox>("cloudApplicationMode_cbx");
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The texts are compared as a list, so an extra mode or a different order fails too.
    QCOMPARE(items, modes);
    auto shown = [this](const char *name) { return f->child<QWidget>(name)->isVisibleTo(f->window); };
    QCOMPARE(shown("msgCenterNum_lineEdit"), sms);
    QCOMPARE(shown("smsCodeType_cbx"), sms);
    QCOMPARE(shown("networkType_cbx"), cellular);
    QCOMPARE(shown("pinNum_lineEdit"), cellular);
    QCOMPARE(shown("apn_lineEdit"), apn);
    QCOMPARE(shown("adcSetting_gb"), analog);
    // Without any mode on offer the frame around the choice goes as well, so its expected state is
    // derived from the list and has no column.
    QCOMPARE(shown("cloudMode_frame"), !modes.isEmpty());
}

// With fromDevice false, the mode is picked in the combo box after a normal read. With true, it is
// put into the device first, so the frames follow from the record. The frames are listed in the
// order in which shownModeFrames() returns them.
void TestGeneralPage::modeFrames_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fromDevice");
    QTest::addColumn<QStringList>("frames");
    // The RK5777 is an analog model: the data-polling frame stays hidden.
    const QStringList tcp{"description_lineEdit_frame", "generalReportingIntl_frame", "tcpkeepAlive_frame",
                          "customHeartbeatCb_frame", "tcpDestIpAddr_frame"};
    QTest::newRow("TCP") << "RK5777" << int(CLOUD_MODE_TCP) << false << tcp;
    QTest::newRow("UDP") << "RK5777" << int(CLOUD_MODE_UDP) << false
                         << QStringList{"description_lineEdit_frame", "generalReportingIntl_frame",
                                        "customHeartbeatCb_frame", "tcpDestIpAddr_frame"};
    QTest::newRow("AWS") << "RK5777" << int(CLOUD_MODE_AWS) << false
                         << QStringList{"description_lineEdit_frame", "awsServerAddr_frame",
                                        "generalKeepAliveInterval_frame", "generalReportingIntl_frame",
                                        "awsCAFile_frame", "awsCliCerFile_frame", "awsCliKeyFile_frame"};
    // The maker's cloud shows a single frame of the nineteen. Even the description and the
    // reporting interval are hidden.
    QTest::newRow("maker's cloud") << "RK5777" << int(CLOUD_MODE_IOT_CLOUD) << false
                                   << QStringList{"generalKeepAliveInterval_frame"};
    QTest::newRow("MQTT") << "RK5777" << int(CLOUD_MODE_MQTT) << false
                          << QStringList{"description_lineEdit_frame", "generalReportingIntl_frame", "mqtt_frame",
                                         "mqttUserCre_gb", "mqttTls_gb"};
    // The RK5842 has no analog group, so its data-polling frame does appear here, unlike in the
    // RK5777 rows.
    QTest::newRow("Aliyun") << "RK5842" << int(CLOUD_MODE_ALIYUN) << true
                            << QStringList{"description_lineEdit_frame", "generalReportingIntl_frame",
                                           "dataPollInterval_frame", "aliyun_frame"};
    // The same mode as the first row, but without the TCP keep-alive frame: what is shown depends
    // on the model as well as on the mode.
    QTest::newRow("TCP on an Aliyun model") << "RK5842" << int(CLOUD_MODE_TCP) << true
                                            << QStringList{"description_lineEdit_frame", "generalReportingIntl_frame",
                                                           "customHeartbeatCb_frame", "tcpDestIpAddr_frame"};
    QTest::newRow("none") << "RK5777" << int(CLOUD_MODE_NONE) << true << QStringList();
    // Azure IoT Hub is no mode of this page: the page stays as the TCP
    // record left it.
    QTest::newRow("Azure IoT Hub") << "RK5777" << int(CLOUD_MODE_AZURE) << true << QStringList();
}

// There are three ways through: the mode picked by hand, the mode read from the device, and Azure,
// which needs a page that already shows another mode. The Azure row's empty list is a placeholder
// that is replaced below.
void TestGeneralPage::modeFrames()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(bool, fromDevice);
    QFETCH(QStringList, frames);
    if (!fromDevice) {
        QVERIFY(openPage(model));
        selectMode(mode);
    } else if (mode == CLOUD_MODE_AZURE) {
        QVERIFY(openPage(model, CLOUD_MODE_TCP));
        const QStringList before = shownModeFrames();
        // Makes sure that the TCP frames really were on show. Otherwise "unchanged" could be
        // satisfied by a page that shows nothing.
        QVERIFY(before.contains("tcpDestIpAddr_frame"));
        device->setParam(0x15, QByteArray(1, char(mode)));
        QVERIFY(readAgain());
        // The record does carry the Azure mode, so it is the page that leaves the combo box on
        // TCP, not a read that brought the old value.
        QCOMPARE(record.applicationMode, mode);
        QCOMPARE(f->child<QComboBox>("cloudApplicationMode_cbx")->currentData().toInt(), int(CLOUD_MODE_TCP));
        // The mode frames do not run; only the cloud frames every cloud
        // record shows come back (the keep-alive frame among them).
        frames = before;
        // Position 1 follows from the order of the table: the description comes first, the AWS
        // address is hidden in TCP mode, and the keep-alive frame stands before the reporting
        // frame.
        frames.insert(1, "generalKeepAliveInterval_frame");
    } else {
        QVERIFY(openPage(model, mode));
        QCOMPARE(record.applicationMode, mode);
        // No current item is expected exactly when the device's mode is "none". For every other
        // mode the box must have one.
        QCOMPARE(f->child<QComboBox>("cloudApplicationMode_cbx")->currentIndex() < 0, mode == CLOUD_MODE_NONE);
    }
    QCOMPARE(shownModeFrames(), frames);
}

void TestGeneralPage::saveWithoutEditsWritesBackWhatWasRead()
{
    QVERIFY(openPage("RK5777"));
    // A copy, because the second read overwrites the member.
    const GET_GENGERAL_INFO before = record;
    save();
    // A save without edits must raise no box, so the values the device itself supplied have to get
    // past the page's checks.
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    const QVariantMap sent = f->requests.map(0);
    // The scales as the device holds them: their four bytes (20.0 and 0.0).
    QCOMPARE(sent.value("osh").toByteArray().toHex(), QByteArray("0000a041"));
    QCOMPARE(sent.value("osl").toByteArray().toHex(), QByteArray("00000000"));

    // Read again: the device holds what it held.
    QVERIFY(readAgain());
    const GET_GENGERAL_INFO after = record;
    QCOMPARE(after.applicationMode, before.applicationMode);
    QCOMPARE(after.keepAliveInterval, before.keepAliveInterval);
    QCOMPARE(after.reportingInterval, before.reportingInterval);
    QCOMPARE(after.apn, before.apn);
    QCOMPARE(after.apnUser, before.apnUser);
    QCOMPARE(after.apnPwd, before.apnPwd);
    QCOMPARE(after.description, before.description);
    QCOMPARE(after.serverAddr1, before.serverAddr1);
    QCOMPARE(after.serverPort1, before.serverPort1);
    QCOMPARE(after.serverAddr2, before.serverAddr2);
    QCOMPARE(after.serverPort2, before.serverPort2);
    QCOMPARE(after.tcpKeepAlive, before.tcpKeepAlive);
    QCOMPARE(after.customHeartbeatMode, before.customHeartbeatMode);
    QCOMPARE(after.dataCollectInterval, before.dataCollectInterval);
    QCOMPARE(after.osh, before.osh);
    QCOMPARE(after.osl, before.osl);
    QCOMPARE(after.osh2, before.osh2);
    QCOMPARE(after.osl2, before.osl2);
    // The most telling of these comparisons: the device's network type is not in the combo box,
    // which had no current item during the save. The device must keep its 2 all the same.
    QCOMPARE(after.networkType, before.networkType);
    QCOMPARE(after.smsCodeType, before.smsCodeType);
    QCOMPARE(after.msgCenterNum, before.msgCenterNum);
}

void TestGeneralPage::requestMapKeysAndTypes()
{
    QVERIFY(openPage("RK5777"));
    fillValid(CLOUD_MODE_MQTT);
    // The two texts are treated differently. The blanks around the broker's address are removed
    // before sending, while those around the description belong to the text and are kept.
    setText("brokerAddr_lineEdit", "  broker.example.net ");
    setText("description_lineEdit", " kept as typed ");
    save();
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    const QVariantMap m = f->requests.map(0);
    // The Aliyun values are not the RK5777's: its read brings none, so only
    // those the user typed go (the QoS, left alone, does not).
    const QStringList texts{
        "oldPwd", "newPwd", "msgCenterNum", "pinCode", "apnUser", "apnPwd", "apn", "description", "awsServerAddr",
        "keepAliveInterval", "reportingInterval", "dataCollectInterval", "tcpKeepAlive", "brokerAddr", "brokerPort",
        "clientID", "connectTimeout", "mqttKeepAliveInterval", "customContent", "heartbeatInterval",
        "responseContent", "mqttUsername", "mqttPwd", "aliyunClientID", "aliyunProductKey", "aliyunDeviceSecret",
        "aliyunKeepAliveInterval", "serverAddr1", "serverAddr2", "serverPort1", "serverPort2", "osl",
        "osh", "osl2", "osh2"};
    const QStringList ints{"applicationMode", "networkType", "smsCodeType"};
    const QStringList bools{"customHeartbeatMode", "requireResponse", "mqttTlsEnable", "mqttUserCre"};
    // QMap returns its keys in ascending order, so the expected keys are sorted too. Comparing the
    // full lists catches an additional key as well as one that is not sent.
    QStringList keys = texts + ints + bools;
    std::sort(keys.begin(), keys.end());
    QCOMPARE(m.keys(), keys);
    // A text (or scale) the user typed goes as text; one left as read as
    // the device's bytes.
    for (const QString &k : texts)
        QVERIFY2(m.value(k).userType() == QMetaType::QString || m.value(k).userType() == QMetaType::QByteArray,
                 qPrintable(k));
    for (const QString &k : ints)
        QVERIFY2(m.value(k).userType() == QMetaType::Int, qPrintable(k));
    // A box the user set goes as true or false; one left as read goes as
    // the device's byte, as its text.
    for (const QString &k : bools)
        QVERIFY2(m.value(k).userType() == QMetaType::Bool
                     || (m.value(k).userType() == QMetaType::QString && m.value(k).toString().toInt() >= 0),
                 qPrintable(k));
    QCOMPARE(m.value("applicationMode").toInt(), int(CLOUD_MODE_MQTT));
    QCOMPARE(m.value("brokerAddr").toString(), QString("broker.example.net"));
    QCOMPARE(m.value("description").toString(), QString(" kept as typed "));
    // The second port was left empty by fillValid(), and empty goes out as "0".
    QCOMPARE(m.value("serverPort2").toString(), QString("0"));
    QCOMPARE(m.value("osh2").toString(), QString("10"));
    // The heartbeat check box is hidden in MQTT mode: false whatever it holds.
    QCOMPARE(m.value("customHeartbeatMode").toBool(), false);
    // The device took the MQTT broker.
    QVERIFY(readAgain());
    QCOMPARE(record.brokerAddr, QString("broker.example.net"));
}

// The mode column holds plain mode values: 2 TCP, 3 UDP, 4 AWS, 5 the maker's cloud, 6 MQTT and 7
// Aliyun, with 0 for the LoRaWAN model, which offers none. Bounds are tested from both sides where
// possible, such as 3600 accepted and 3601 refused. An empty focus column means that the check
// must not move the focus to a field it marks.
void TestGeneralPage::checksAtTheirBoundaries_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("edits");     // "field=text"
    QTest::addColumn<QString>("message");       // empty: the save goes through
    QTest::addColumn<QStringList>("red");
    QTest::addColumn<QString>("focus");

    const QString keepAlive = "Keep Alive Interval Range：1-3600.";
    const QString report = "Report Interval Range：1-86400.";
    const QString osh = "The value of Osh must be bigger than the value of Osl.";
    const QString scale = "Valid Range：-65535-65535.";
    const QString numbers = "Only numbers and decimal point are allowed.";
    const QString required = "This field is required.";
    // The return type is spelled out because a plain lambda would return the row by value, and the
    // columns would then be streamed into a copy.
    auto row = [](const char *name) -> QTestData & { return QTest::newRow(name); };

    row("1 AWS address empty") << "RK5777" << 4 << QStringList{"awsServerAddr_lineEdit="} << required
                               << QStringList{"awsServerAddr_lineEdit"} << "";
    row("3 keep-alive 0") << "RK5777" << 4 << QStringList{"cloudKeepAliveInterval_lineedit=0"} << keepAlive
                          << QStringList{"cloudKeepAliveInterval_lineedit"} << "cloudKeepAliveInterval_lineedit";
    row("3 keep-alive 1") << "RK5777" << 4 << QStringList{"cloudKeepAliveInterval_lineedit=1"} << "" << QStringList()
                          << "";
    row("3 keep-alive 3600") << "RK5777" << 4 << QStringList{"cloudKeepAliveInterval_lineedit=3600"} << ""
                             << QStringList() << "";
    row("3 keep-alive 3601") << "RK5777" << 4 << QStringList{"cloudKeepAliveInterval_lineedit=3601"} << keepAlive
                             << QStringList{"cloudKeepAliveInterval_lineedit"} << "cloudKeepAliveInterval_lineedit";
    // A text with a character no number holds: the character, not the range.
    row("3 keep-alive not a number") << "RK5777" << 5 << QStringList{"cloudKeepAliveInterval_lineedit=1+2"}
                                     << "The field does not take the character \"+\"."
                                     << QStringList{"cloudKeepAliveInterval_lineedit"}
                                     << "cloudKeepAliveInterval_lineedit";
    // Empty reads as 0, one below the lower bound, so it gets the range message and not the one
    // for a required field.
    row("5 report empty") << "RK5777" << 2 << QStringList{"cloudReportInterval_lineedit="} << report
                          << QStringList{"cloudReportInterval_lineedit"} << "cloudReportInterval_lineedit";
    row("5 report 86400") << "RK5777" << 2 << QStringList{"cloudReportInterval_lineedit=86400"} << ""
                          << QStringList() << "";
    row("5 report 86401") << "RK5777" << 2 << QStringList{"cloudReportInterval_lineedit=86401"} << report
                          << QStringList{"cloudReportInterval_lineedit"} << "cloudReportInterval_lineedit";
    // The upper limit depends on the model: 30 for the RK5777 and 120 for the RK5242. The value
    // 31, refused further down for the first, lies well inside the range of the second.
    row("6 TCP keep-alive 30 on a 7 model") << "RK5777" << 2 << QStringList{"tcpkeepAlive_lineedit=30"} << ""
                                            << QStringList() << "";
    row("6 TCP keep-alive 0 on a 7 model") << "RK5777" << 2 << QStringList{"tcpkeepAlive_lineedit=0"}
                                           << "Valid Range：1-30." << QStringList{"tcpkeepAlive_lineedit"} << "";
    row("7 TCP keep-alive 120") << "RK5242" << 2 << QStringList{"tcpkeepAlive_lineedit=120"} << "" << QStringList()
                                << "";
    row("7 TCP keep-alive 121") << "RK5242" << 2 << QStringList{"tcpkeepAlive_lineedit=121"} << "Valid Range：1-120."
                                << QStringList{"tcpkeepAlive_lineedit"} << "";
    row("7 TCP keep-alive 0") << "RK5242" << 2 << QStringList{"tcpkeepAlive_lineedit=0"} << "Valid Range：1-120."
                              << QStringList{"tcpkeepAlive_lineedit"} << "";
    row("6 TCP keep-alive 31 on a 7 model") << "RK5777" << 2 << QStringList{"tcpkeepAlive_lineedit=31"}
                                            << "Valid Range：1-30." << QStringList{"tcpkeepAlive_lineedit"} << "";
    row("8 port 65535") << "RK5777" << 2 << QStringList{"serverPort1_lineedit=65535"} << "" << QStringList() << "";
    row("8 port 65536") << "RK5777" << 2 << QStringList{"serverPort1_lineedit=65536"} << "Valid Range：1-65535."
                        << QStringList{"serverPort1_lineedit"} << "";
    row("9 port not a number") << "RK5777" << 3 << QStringList{"serverPort2_lineedit=1+2"}
                               << "The field does not take the character \"+\"."
                               << QStringList{"serverPort2_lineedit"} << "";
    // The edits are applied in the order listed. The box comes first, so that the heartbeat is
    // switched on before its interval is entered.
    row("10 heartbeat 3601") << "RK5777" << 2
                             << QStringList{"customHeartbeat_cb=1", "heartbeatInterval_lineEdit=3601"}
                             << "Valid Range：1-3600." << QStringList{"heartbeatInterval_lineEdit"} << "";
    row("11 MQTT user empty") << "RK5777" << 6 << QStringList{"mqttUserCreEnable_cb=1", "mattUserCreUsername_linEdit="}
                              << required << QStringList{"mattUserCreUsername_linEdit"} << "";
    // The same empty user name as in the row above, but with the credentials switched off it is
    // not checked.
    row("11 MQTT user empty, credentials off") << "RK5777" << 6
                                               << QStringList{"mqttUserCreEnable_cb=0", "mattUserCreUsername_linEdit="}
                                               << "" << QStringList() << "";
    row("12 MQTT password empty") << "RK5777" << 6 << QStringList{"mqttUserCreEnable_cb=1", "mattUserCrePwdlinEdit="}
                                  << required << QStringList{"mattUserCrePwdlinEdit"} << "";
    // A PIN that fails is announced in the box but not marked, so no red field is expected.
    row("16 PIN of 3") << "RK5777" << 2 << QStringList{"pinNum_lineEdit=123"} << "Please enter a valid PIN code."
                       << QStringList() << "";
    // Blanks alone count as no PIN and pass, although "123", also three characters long, is
    // refused.
    row("16 PIN of 3 blanks") << "RK5777" << 2 << QStringList{"pinNum_lineEdit=   "} << "" << QStringList() << "";
    row("16 PIN of 4") << "RK5777" << 2 << QStringList{"pinNum_lineEdit=1234"} << "" << QStringList() << "";
    row("a letters in osh") << "RK5777" << 2 << QStringList{"osh_lineEdit=2x"} << numbers
                            << QStringList{"osh_lineEdit"} << "";
    // "1e3" is a valid number to many parsers, but the letter is refused before any range is
    // looked at.
    row("a exponent in osl") << "RK5777" << 2 << QStringList{"osl_lineEdit=1e3"} << numbers
                             << QStringList{"osl_lineEdit"} << "";
    row("c minus after the digits") << "RK5777" << 2 << QStringList{"osh_lineEdit=5-"}
                                    << "The field does not take the character \"-\"."
                                    << QStringList{"osh_lineEdit"} << "";
    // One below the lower limit. The message gives the range and not the characters, since a
    // leading minus is allowed.
    row("e below -65535") << "RK5777" << 2 << QStringList{"osl_lineEdit=-65536"} << scale
                          << QStringList{"osl_lineEdit"} << "";
    // Digits and points are all permitted characters, so the text gets past the character rule. It
    // still has no value as a number, and that is reported as out of range.
    row("e two points") << "RK5777" << 2 << QStringList{"osh_lineEdit=1.2.3"} << scale
                        << QStringList{"osh_lineEdit"} << "";
    // Equal ends are refused too: the high one has to be strictly bigger. Both fields are marked,
    // since either could be the one to change.
    row("g equal") << "RK5777" << 2 << QStringList{"osh_lineEdit=10", "osl_lineEdit=10"} << osh
                   << QStringList{"osl_lineEdit", "osh_lineEdit"} << "";
    // The whole parts are the same, so the pair is out of order by its fractions alone.
    row("g decimals") << "RK5777" << 2 << QStringList{"osh_lineEdit=4.50", "osl_lineEdit=4.75"} << osh
                      << QStringList{"osl_lineEdit", "osh_lineEdit"} << "";
    // The exception to the strict order: a pair of zeros passes. GeneralSave::scale() replaces
    // such a pair with 4 and 20 when it is sent.
    row("g both 0") << "RK5777" << 2 << QStringList{"osh_lineEdit=0.00", "osl_lineEdit=0.00"} << "" << QStringList()
                    << "";
    row("a pair 2") << "RK5777" << 2 << QStringList{"osh2_lineEdit=abc"} << numbers << QStringList{"osh2_lineEdit"}
                    << "";
    // The low end is 4 and therefore needs a unit. The next row has a low end of 0 and the same
    // empty unit, and it passes.
    row("36 unit of pair 1") << "RK5777" << 2 << QStringList{"osh_lineEdit=20.00", "osl_lineEdit=4.00", "unit_lineEdit="}
                             << required << QStringList{"unit_lineEdit"} << "";
    row("36 low 0 needs no unit") << "RK5777" << 2
                                  << QStringList{"osh_lineEdit=20", "osl_lineEdit=0", "unit_lineEdit="} << ""
                                  << QStringList() << "";
    row("37 unit of pair 2") << "RK5777" << 2
                             << QStringList{"osh2_lineEdit=20", "osl2_lineEdit=4", "unit2_lineEdit="} << required
                             << QStringList{"unit2_lineEdit"} << "";
    // The general keep-alive frame is hidden in Aliyun mode on this model, so 29 is not judged.
    // Given the same mode and value with the frame shown, GeneralSave::validate() refuses it.
    row("2 Aliyun keep-alive 29") << "RK5842" << 7 << QStringList{"cloudKeepAliveInterval_lineedit=29"} << ""
                                  << QStringList() << "";
    // The RK5842 never writes its polling interval, which it shows
    // read-only: the rule between the two binds only where both change.
    row("4 reporting 600 beside a read-only polling 100") << "RK5842" << 7
                                            << QStringList{"cloudReportInterval_lineedit=600",
                                                           "dataPollInterval_lineEdit=100"}
                                            << "" << QStringList() << "";
    row("4 reporting 600 over polling 120") << "RK5842" << 7
                                            << QStringList{"cloudReportInterval_lineedit=600",
                                                           "dataPollInterval_lineEdit=120"}
                                            << "" << QStringList() << "";
    // The same 600 and 100 that pass on the RK5842 are refused here, where the rule between the
    // two intervals applies. Only the reporting interval is marked and focused.
    row("4 reporting 600 over polling 100 on a LoRaWAN model")
        << "RK4477" << 0 << QStringList{"cloudReportInterval_lineedit=600", "dataPollInterval_lineEdit=100"}
        << "The interval between Reporting Interval and Data Polling Interval should be small."
        << QStringList{"cloudReportInterval_lineedit"} << "cloudReportInterval_lineedit";
    // 121 would be refused wherever the field is shown, as its widest range ends at 120. It passes
    // here because the RK5842 has no such frame in TCP mode.
    row("TCP keep-alive hidden on an 8 model") << "RK5842" << 2 << QStringList{"tcpkeepAlive_lineedit=121"} << "" << QStringList()
                                << "";
    // The three Aliyun texts have messages of their own and mark no field, unlike the keep-alive
    // interval two rows on.
    row("17 Aliyun client ID") << "RK5842" << 7 << QStringList{"aliyunClientID_lineEdit="} << "Please enter Client ID."
                               << QStringList() << "";
    row("18 Aliyun product key") << "RK5842" << 7 << QStringList{"aliyunProductKey_lineEdit="}
                                 << "Please enter Product Key." << QStringList() << "";
    row("19 Aliyun device secret") << "RK5842" << 7 << QStringList{"aliyunDeviceSecret_lineEdit="}
                                   << "Please enter Device Secret." << QStringList() << "";
    row("20 Aliyun keep-alive 0") << "RK5842" << 7 << QStringList{"aliyunKeepAliveInterval_lineEdit=0"}
                                  << "Valid Range：1-3600." << QStringList{"aliyunKeepAliveInterval_lineEdit"} << "";
    row("21 polling 3601 on a LoRaWAN analog model") << "RK4477" << 0 << QStringList{"dataPollInterval_lineEdit=3601"} << "Valid Range：1-3600."
                           << QStringList{"dataPollInterval_lineEdit"} << "dataPollInterval_lineEdit";
}

// Each row starts from a page that passes every check of its mode, changes
// a field or two, and saves: either one notice with its marks and focus and
// nothing sent, or the write.
void TestGeneralPage::checksAtTheirBoundaries()
{
    QFETCH(QString, model);
    QFETCH(int, mode);
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    QFETCH(QStringList, red);
    QFETCH(QString, focus);
    QVERIFY(openPage(model));
    fillValid(mode);
    for (const QString &e : edits) {
        const QString name = e.section('=', 0, 0);
        const QString value = e.section('=', 1);
        // The ending of the name decides how an edit is applied: "_cb" is a check box that takes 1
        // or 0, and anything else is a line edit.
        if (name.endsWith("_cb")) {
            auto *box = f->child<QCheckBox>(qPrintable(name));
            // A click toggles, so it is made only when the box is not yet in the wanted state.
            // Clicking, unlike setting the state, also runs what the page does on a user's click.
            if (box->isChecked() != (value == "1"))
                box->click();
            QCOMPARE(box->isChecked(), value == "1");
        } else {
            setText(qPrintable(name), value);
        }
    }
    // Takes the focus off the fields, so that a focused field afterwards can be put down to the
    // save.
    f->window->setFocus();
    save();
    if (message.isEmpty()) {
        QCOMPARE(f->boxes.seen, QStringList());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
        return;
    }
    // The box names the field it marks.
    QTRY_VERIFY2(f->boxes.seen.size() == 1 && ShownForms::namedBoxes(red, message).contains(f->boxes.seen.first()),
                 qPrintable(f->boxes.seen.join(QLatin1String(" / "))));
    // The marker is a request of the test's own. If it is the only entry in the log once it has
    // arrived, the refused save sent nothing before it, not even late.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QStringList marked;
    // Searches every line edit of the window and not just the expected ones, so a red mark left on
    // an unrelated field fails the row.
    for (QLineEdit *e : f->window->findChildren<QLineEdit *>()) {
        if (e->styleSheet() == QLatin1String(kError))
            marked << e->objectName();
    }
    // The fields are found in the order of the widget tree, which has nothing to do with the order
    // in the table. Both sides are sorted so that only the set of names counts.
    std::sort(marked.begin(), marked.end());
    QStringList wanted = red;
    std::sort(wanted.begin(), wanted.end());
    QCOMPARE(marked, wanted);
    if (!focus.isEmpty())
        QCOMPARE(f->window->focusWidget(), f->child<QWidget>(qPrintable(focus)));
    else
        QVERIFY(!f->window->focusWidget() || !red.contains(f->window->focusWidget()->objectName()));
}

void TestGeneralPage::everySaveClearsTheRedFirst()
{
    QVERIFY(openPage("RK5777"));
    fillValid(CLOUD_MODE_TCP);
    // Above 65535, so this save is refused and leaves the field red for the second one to clear.
    setText("serverPort1_lineedit", "70000");
    save();
    QCOMPARE(edit("serverPort1_lineedit")->styleSheet(), QString(kError));
    setText("serverPort1_lineedit", "7000");
    save();
    QVERIFY(edit("serverPort1_lineedit")->styleSheet() != QLatin1String(kError));
    // The log was not cleared between the two saves. A single write therefore also proves that the
    // first save sent nothing.
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
}

void TestGeneralPage::serverAddressByProtocolVersion_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("noAddress");
    QTest::addColumn<bool>("hostNames");
    QTest::newRow("version 16") << "RK5742" << "0.0.0.0" << false;
    QTest::newRow("version 20") << "RK5777" << "" << true;
}

// Up to version 18 the device takes "0.0.0.0" for no address and the
// address fields take only IPv4 addresses; later versions take the empty
// text and host names.
void TestGeneralPage::serverAddressByProtocolVersion()
{
    QFETCH(QString, model);
    QFETCH(QString, noAddress);
    QFETCH(bool, hostNames);
    QVERIFY(openPage(model));
    const QValidator *validator = edit("serverAddr1_lineedit")->validator();
    QVERIFY(validator);
    QString host = "host.example.net";
    int pos = 0;
    // validate() takes both arguments by reference and may change them, hence the named variables.
    // The version 16 model must not accept the host name as complete, while the version 20 model
    // must.
    QCOMPARE(validator->validate(host, pos) == QValidator::Acceptable, hostNames);
    QString ip = "10.0.0.1";
    QCOMPARE(validator->validate(ip, pos), QValidator::Acceptable);

    fillValid(CLOUD_MODE_TCP);
    setText("serverAddr1_lineedit", "");
    // A blank counts as no address, just like the empty text in the first field. Both must arrive
    // as the version's own form of "no address".
    setText("serverAddr2_lineedit", " ");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    QCOMPARE(f->requests.map(0).value("serverAddr1").toString(), noAddress);
    QCOMPARE(f->requests.map(0).value("serverAddr2").toString(), noAddress);
}

void TestGeneralPage::noScalesWithoutAnalogInputs()
{
    QVERIFY(openPage("RK4742"));
    const QString config = KorvenaMainProbe::configFilePath(f->window);
    QFile file(config);
    // A file that cannot be opened counts as empty here. It has to open after the save, so the
    // comparison at the end is between real contents.
    const QByteArray before = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    const QVariantMap m = f->requests.map(0);
    // The keys have to be absent altogether. An empty value would still ask for a scale to be
    // written on a model that has none.
    for (const char *key : {"osl", "osh", "osl2", "osh2"})
        QVERIFY2(!m.contains(key), key);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The settings file holds the analog units, and a save on this model must leave it byte for
    // byte as it was.
    QCOMPARE(file.readAll(), before);
}

void TestGeneralPage::analogUnitsInTheSettingsFile()
{
    QVERIFY(openPage("RK5777"));
    // The units are stored under the device's serial number, so an empty serial would make the
    // lookups below meaningless.
    const QString serial = KorvenaMainProbe::lastDeviceInfo(f->window).serialNumber;
    QVERIFY(!serial.isEmpty());
    fillValid(CLOUD_MODE_TCP);
    setText("unit_lineEdit", " V ");
    // Allowed, because the second pair's low end is 0 and needs no unit.
    setText("unit2_lineEdit", "");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    // Reads through a fresh SettingsFile, so the value comes from what was stored and not from the
    // page. The blanks around the "V" are gone.
    QCOMPARE(SettingsFile().aiUnit(1, serial), QString("V"));
    QCOMPARE(SettingsFile().aiUnit(2, serial), QString());
    // Shown again when the page opens.
    setText("unit_lineEdit", "x");
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // The "x" typed over the unit was not saved, so opening the page replaces it with the stored
    // "V".
    QCOMPARE(edit("unit_lineEdit")->text(), QString("V"));
    // The stored unit is empty, and an empty unit is shown as the default "mA", the same as when
    // nothing was stored.
    QCOMPARE(edit("unit2_lineEdit")->text(), QString("mA"));
}

void TestGeneralPage::certificateRowsAfterSave_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<bool>("awsFrames");
    QTest::addColumn<bool>("tlsFrames");
    QTest::newRow("AWS") << int(CLOUD_MODE_AWS) << false << true << false;
    QTest::newRow("MQTT with TLS") << int(CLOUD_MODE_MQTT) << true << false << true;
    QTest::newRow("MQTT without TLS") << int(CLOUD_MODE_MQTT) << false << false << false;
    // The TLS box is ticked but the mode is TCP, so both groups must stay disabled: the box counts
    // in MQTT mode alone.
    QTest::newRow("TCP") << int(CLOUD_MODE_TCP) << true << false << false;
}

void TestGeneralPage::certificateRowsAfterSave()
{
    QFETCH(int, mode);
    QFETCH(bool, tls);
    QFETCH(bool, awsFrames);
    QFETCH(bool, tlsFrames);
    QVERIFY(openPage("RK5777"));
    fillValid(mode);
    f->child<QCheckBox>("mqttTlsEnable_cb")->setChecked(tls);
    // One name is entered, in the MQTT row for the client key. The AWS row for the same kind stays
    // empty, which shows below that the two rows share the state of their Delete buttons.
    setText("mqttTlsCliKeyFile_lineEdit", "key");
    setText("awsCliKeyFile_lineEdit", "");
    setText("awsCAFile_lineEdit", "");
    setText("mqttTlsCAFile_lineEdit", "");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    for (const char *kind : {"CA", "CliCer", "CliKey"}) {
        // isEnabled() also takes the parents into account, which is what matters for the user
        // here. All three kinds of a group must switch together.
        QCOMPARE(f->child<QWidget>(qPrintable(QString("aws%1File_frame").arg(kind)))->isEnabled(), awsFrames);
        QCOMPARE(f->child<QWidget>(qPrintable(QString("mqttTls%1File_frame").arg(kind)))->isEnabled(), tlsFrames);
    }
    // A name in one row of a kind switches both of its Delete buttons on;
    // a kind without names keeps them off.
    // (Each button's own state: a disabled frame disables what it holds.)
    auto own = [this](const char *name) {
        QWidget *w = f->child<QWidget>(name);
        // Asks for the state relative to the direct parent. In TCP mode, for example, the frames
        // are disabled, and a plain isEnabled() would report every button as off.
        return w->isEnabledTo(w->parentWidget());
    };
    QVERIFY(own("awsCliKeyDelFile_btn"));
    QVERIFY(own("mqttTlsCliKeyDelFile_btn"));
    QVERIFY(!own("awsCADelFile_btn"));
    QVERIFY(!own("mqttTlsCADelFile_btn"));
}

// The window logs in with a new password only once the device took it: a
// failed check and a refused change leave it as it was.
void TestGeneralPage::passwordTakenOnlyWhenTheDeviceTookIt()
{
    QVERIFY(openPage("RK5777"));
    // A reference to the window's own value, not a copy, so each comparison below sees the
    // password the window holds at that moment.
    QString &password = KorvenaMainProbe::devicePassword(f->window);
    QCOMPARE(password, QString("123456"));
    fillValid(CLOUD_MODE_TCP);
    auto change = [this](const QString &oldPwd, const QString &newPwd, const QString &again) {
        // The click ticks the box only because it starts clear, so this helper is meant to be
        // called once per page. The later attempts refill the three fields directly.
        f->child<QCheckBox>("changePwd_cb")->click();
        QVERIFY(f->child<QCheckBox>("changePwd_cb")->isChecked());
        setText("oldPwd_lineEdit", oldPwd);
        setText("newPwd_lineEdit", newPwd);
        setText("reNewPwd_lineEdit", again);
    };

    // Passes the password checks, fails a later one: nothing sent, nothing taken.
    change("123456", "654321", "654321");
    // Three characters fail the PIN check, which comes after the password checks. The new password
    // is therefore already approved when the save is refused.
    setText("pinNum_lineEdit", "123");
    save();
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Please enter a valid PIN code."});
    QCOMPARE(password, QString("123456"));
    QCOMPARE(f->requests.size(), 0);
    setText("pinNum_lineEdit", "");

    // Blanks around a new password are refused.
    setText("newPwd_lineEdit", "65432 ");
    setText("reNewPwd_lineEdit", "65432 ");
    save();
    QCOMPARE(f->boxes.seen.last(), QString("Attention: New Password: A password holds no blank, no hyphen and no character the device "
                                           "cannot keep."));
    QCOMPARE(f->requests.size(), 0);

    // The device refuses a wrong old password.
    setText("oldPwd_lineEdit", "111111");
    setText("newPwd_lineEdit", "654321");
    setText("reNewPwd_lineEdit", "654321");
    save();
    // This time a write was sent, unlike in the two attempts before, where the page stopped the
    // save itself.
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    QTRY_COMPARE(f->boxes.seen.last(), QString("Attention: Password Error"));
    QCOMPARE(password, QString("123456"));
    // Both sides must still agree on the old password. If the window had adopted the new one at
    // once, its next login would fail.
    QCOMPARE(device->password(), QByteArray("123456"));

    // Taken.
    f->requests.clear();
    setText("oldPwd_lineEdit", "123456");
    setText("newPwd_lineEdit", "654321");
    setText("reNewPwd_lineEdit", "654321");
    save();
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    QCOMPARE(device->password(), QByteArray("654321"));
    QCOMPARE(password, QString("654321"));
}

// The description typed and saved: the edit takes no more than the device's
// 32 bytes (UTF-8), cut between characters, and the device then holds what it
// shows, which a read shows again.
void TestGeneralPage::typedDescriptionReachesTheDeviceAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    // Each letter takes one byte, so exactly 32 of the 300 fit.
    QTest::newRow("300 letters") << QString(300, 'd') << QString(32, 'd');
    // Each of these characters takes three bytes in UTF-8. Ten make 30, and an eleventh would need
    // 33, so the text ends two bytes short of the limit and is not cut inside a character.
    QTest::newRow("48 Chinese") << QString::fromUtf8("泵站一号").repeated(12) << QString::fromUtf8("泵站一号泵站一号泵站");
    // "Hall 3 " takes 7 bytes and eight characters add 24, which makes 31. A ninth would bring it
    // to 34.
    QTest::newRow("mixed") << QString::fromUtf8("Hall 3 泵站一号泵站一号泵站一号")
                           << QString::fromUtf8("Hall 3 泵站一号泵站一号");
}

void TestGeneralPage::typedDescriptionReachesTheDeviceAsShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QVERIFY(openPage("RK5777"));
    QLineEdit *description = edit("description_lineEdit");
    QVERIFY(description->isVisibleTo(f->window));
    description->clear();
    typeText(description, typed);
    // Compared before the save: the limit has to work while typing, so that the user sees what
    // will be stored.
    QCOMPARE(description->text(), held);
    save();
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_GENERAL});
    QCOMPARE(QString::fromUtf8(device->param(0x36)), held);
    // Emptied so that the text found after the read can only have come from the device.
    description->clear();
    QVERIFY(readAgain());
    QCOMPARE(description->text(), held);
}

// A save that switches the device to the maker's cloud, whose mode SET the
// device refuses: the box names it, and the pages that follow the device's
// mode (the Modbus page, the command editor) keep the device's own.
void TestGeneralPage::refusedModeLeavesTheDevicesMode()
{
    QVERIFY(openPage("RK5777", CLOUD_MODE_TCP));
    QCOMPARE(KorvenaMainProbe::profile(f->window).deviceApplicationMode, int(CLOUD_MODE_TCP));
    fillValid(CLOUD_MODE_IOT_CLOUD);
    // The fault applies to one SET of the mode parameter. The first save meets it, and the second,
    // with the page unchanged, goes through.
    QVERIFY(device->addFault("refuse-set@0x15*1"));
    save();
    // Settings written before the mode are not taken back when the mode is refused, and the box
    // has to tell the user so.
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Set Application Mode failed. The settings before it were "
                                        "written to the device."});
    // The mode chosen on the page and the mode the device holds differ at this point. The profile
    // has to follow the device.
    QCOMPARE(KorvenaMainProbe::profile(f->window).deviceApplicationMode, int(CLOUD_MODE_TCP));
    QCOMPARE(device->param(0x15), QByteArray(1, char(CLOUD_MODE_TCP)));

    f->boxes.seen.clear();
    save();
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
    // The profile moves to the new mode once the device has accepted it. The parameter is read
    // directly as well, so the two are known to agree.
    QCOMPARE(KorvenaMainProbe::profile(f->window).deviceApplicationMode, int(CLOUD_MODE_IOT_CLOUD));
    QCOMPARE(device->param(0x15), QByteArray(1, char(CLOUD_MODE_IOT_CLOUD)));
}

void TestGeneralPage::heldDescriptionTextAndItsBytes_data()
{
    QTest::addColumn<QByteArray>("held");    // the device's description
    QTest::addColumn<QStringList>("steps");  // "type:<text>" or "paste:<text>", each over the whole edit
    QTest::addColumn<QByteArray>("sent");    // what the device holds after the save; null: what the edit shows, in UTF-8
    // The literal is split because a hex escape takes every hex digit that follows, and c and d
    // are hex digits. The byte FF is not valid UTF-8, so this text can be shown and written back
    // only as 8-bit text.
    const QByteArray eightBit("ab\xff" "cd");
    // The text typed back to what the read showed is the device's bytes.
    QTest::newRow("8-bit text typed over and back")
        << eightBit << QStringList{"type:xy", QStringLiteral("type:ab\u00ffcd")} << eightBit;
    QTest::newRow("8-bit text pasted back") << eightBit << QStringList{"type:xy", QStringLiteral("paste:ab\u00ffcd")}
                                            << eightBit;
    // Anything else the user types or pastes over a Latin-1 text stays in
    // Latin-1 where every character has a byte there; other texts go as
    // UTF-8.
    QTest::newRow("20 a-umlaut pasted over 32 Latin-1 bytes")
        << QByteArray(32, char(0xe9)) << QStringList{QStringLiteral("paste:") + QString(20, QChar(0xe4))}
        << QByteArray(20, char(0xe4));
    // Typed and pasted texts have to end up the same. In Latin-1 the 20 letters take 20 bytes; in
    // UTF-8 they would take 40 and not fit into 32.
    QTest::newRow("20 a-umlaut typed over 32 Latin-1 bytes")
        << QByteArray(32, char(0xe9)) << QStringList{QStringLiteral("type:") + QString(20, QChar(0xe4))}
        << QByteArray(20, char(0xe4));
    // The euro sign has no Latin-1 byte, so the whole text changes to UTF-8: two bytes for the
    // first letter and three for the sign, five in all.
    QTest::newRow("a euro sign pasted over 32 Latin-1 bytes")
        << QByteArray(32, char(0xe9)) << QStringList{QString::fromUtf8("paste:\u00e4\u20ac")}
        << QString::fromUtf8("\u00e4\u20ac").toUtf8();
    // The held text is UTF-8 already, so the letters take two bytes each and 20 of them exceed the
    // 32 bytes. The null value tells the test to compare with what the edit shows.
    QTest::newRow("20 a-umlaut typed over a UTF-8 text")
        << QString(4, QChar(0xe9)).toUtf8() << QStringList{QStringLiteral("type:") + QString(20, QChar(0xe4))}
        << QByteArray();
}

void TestGeneralPage::heldDescriptionTextAndItsBytes()
{
    QFETCH(QByteArray, held);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, sent);
    // Connects by hand instead of through openPage(), because the description has to be in the
    // device before the page reads it for the first time.
    device = f->connectCabled("RK5777");
    QVERIFY(device);
    device->setParam(0x36, held);
    QVERIFY(readAgain());
    QLineEdit *description = edit("description_lineEdit");
    for (const QString &step : steps) {
        description->setFocus();
        // Everything is selected first, so each step replaces the whole text instead of adding to
        // it.
        description->selectAll();
        // Takes everything after the first colon, so the text of a step may contain colons itself.
        const QString text = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("paste:"))) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(description, text);
        }
    }
    save();
    const QByteArray now = device->param(0x36).left(32);
    // The stored text ends at the first zero byte or, when it fills the field, after 32 bytes.
    // Bytes behind the zero are not part of it and must not enter the comparison.
    const QByteArray stored = now.left(now.indexOf('\0') < 0 ? now.size() : now.indexOf('\0'));
    // Null and empty differ here: null means that the row gives no fixed bytes, while an empty
    // array would be a real expectation.
    if (!sent.isNull()) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('|')));
        QCOMPARE(stored.toHex(), sent.toHex());
        return;
    }
    // Stored as the edit's text in UTF-8, or refused and left as held.
    if (f->boxes.seen.isEmpty())
        QCOMPARE(stored.toHex(), description->text().toUtf8().toHex());
    else
        QCOMPARE(stored.toHex(), held.toHex());
}

// A field the model's save does not write is read-only, and looks it: the
// RK4442's Data Polling Interval was white beside the editable fields, as
// if it took what was typed. Shaded as a disabled field; the fields the
// save writes stay white.
void TestGeneralPage::readOnlyFieldLooksReadOnly()
{
    // The shading is tested with the application's own style sheet in force. It applies to the
    // whole process, so it is set back to empty at the end for the tests that follow.
    qApp->setStyleSheet(applicationStyleSheet());
    QVERIFY(openPage("RK4442"));
    auto background = [](QLineEdit *e) {
        const QImage picture = e->grab().toImage();
        // Samples one pixel near the right edge at half height, where a left-aligned text of
        // moderate length does not reach.
        return picture.pixelColor(picture.width() - 6, picture.height() / 2);
    };
    QLineEdit *polling = edit("dataPollInterval_lineEdit");
    QVERIFY(polling->isVisible());
    // The state is checked apart from the colour, so a failure shows whether the field became
    // editable or just lost its shading.
    QVERIFY(polling->isReadOnly());
    QCOMPARE(background(polling), QColor(240, 240, 240));
    int editable = 0;
    QWidget *page = f->child<QWidget>("page_2");
    for (QLineEdit *e : page->findChildren<QLineEdit *>()) {
        // Right-aligned fields are passed over because their text ends where the pixel is taken.
        // Hidden, disabled and read-only fields are not expected to be white.
        if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || e->alignment() & Qt::AlignRight)
            continue;
        ++editable;
        QVERIFY2(background(e) == QColor(Qt::white), qPrintable(e->objectName() + ' ' + background(e).name()));
    }
    // The Reporting Interval beside it, at least.
    QVERIFY(editable >= 1);
    qApp->setStyleSheet(QString());
}

// These tests need real widgets, so the full application object is created, unlike in the
// widget-free tests. The moc file is included below because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(TestGeneralPage)
#include "tst_generalpage.moc"
