// The serial-gateway page through the real window, offscreen, against the
// simulated gateways: the SMS-family LoRaWAN gateway RK4487, the cellular
// RK5587 (server addresses as text) and RK5787 (addresses as four bytes).
// Each tab's read and display, the RS232 link-status timer, the three saves
// with their checks, maps and refusals, and the device's values written back
// unchanged by a save without edits.

#include "link/timingpolicy.h"
#include "pages/gateway/core/gatewayrules.h"
#include "tests/support/shownforms.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Parameters of the simulated device that the tests set or read.
enum Param : quint8 { ModeParam = 0x15, PollingInterval = 0x29, StatusData = 0x21, UartConfig = 0x03, Password = 0x11 };

// The port number as a single raw byte, the index under which param and setParam address one
// port's UartConfig block. The tests pass 1 for the RS485 port and 2 for the RS232 port, the same
// numbers as the tabs.
QByteArray portIndex(int port)
{
    return QByteArray(1, char(port));
}

// Builds the text of a range refusal: range("1-65535") gives "Attention: Valid Range", a
// full-width colon, "1-65535" and a full stop. The colon is U+FF1A and not an ASCII one, so a
// comparison with a plain ":" would fail.
QString range(const char *bounds)
{
    return QStringLiteral("Attention: Valid Range\uFF1A") + QLatin1String(bounds) + QLatin1Char('.');
}

// What the gateway page shows: every edit's text, every combo's current
// index and text, every check box's state and every label's text, by name.
QMap<QString, QString> snapshot(QWidget *page)
{
    // The widgets' object names are the keys, so the map compares two moments of the same page and
    // not positions or pointers.
    QMap<QString, QString> s;
    for (QLineEdit *e : page->findChildren<QLineEdit *>()) {
        // Edits without a name would all land on one empty key. Names starting with "qt_" belong
        // to edits that Qt creates inside its own widgets, such as the one in a spin box.
        if (!e->objectName().isEmpty() && !e->objectName().startsWith(QLatin1String("qt_")))
            s.insert(e->objectName(), e->text());
    }
    // The index comes first, then a space, then the text. With nothing selected the entry is "-1 "
    // and an empty text, so a lost selection shows up as a difference too. Whoever wants the text
    // alone must cut at the first space.
    for (QComboBox *c : page->findChildren<QComboBox *>())
        s.insert(c->objectName(), QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText());
    // Check boxes are stored by state, not by caption, as "on" or "off", which is also how the
    // expected lists in the data functions write them.
    for (QCheckBox *b : page->findChildren<QCheckBox *>())
        s.insert(b->objectName(), b->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
    // Labels are included so that link states, which the page shows as label text, take part in
    // the comparisons.
    for (QLabel *l : page->findChildren<QLabel *>()) {
        if (!l->objectName().isEmpty())
            s.insert(l->objectName(), l->text());
    }
    return s;
}

// The entries in which two snapshots differ, "name: before -> after".
QStringList differences(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    // Walks the names of the first snapshot. A name missing from the second reads as an empty text
    // there and is reported unless it was empty before; a name found only in the second is not
    // reported.
    QStringList d;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value())
            d << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") + after.value(it.key());
    }
    return d;
}

} // namespace

// Each test follows one pattern: open a model, click a tab so that its record is read, edit or
// alter the simulated device, save, then look at three places: the request log, the message boxes
// and the device's own parameters. Qt Test calls the private slots by itself, and a slot ending in
// _data supplies the rows of the test with the same name.
class TestGatewayPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each row of a test, not just around each function, so
    // one row's edits, faults and boxes cannot reach the next.
    void init();
    void cleanup();

    void tabsShowTheDevicesValues_data();
    void tabsShowTheDevicesValues();
    void profileSetsUpTheTabs_data();
    void profileSetsUpTheTabs();
    void rs232TimerOnlyWithoutLorawan_data();
    void rs232TimerOnlyWithoutLorawan();
    void statusOnlyRecordChangesTheTwoLabels();
    void clickBesideTheTabsIsIgnored();
    void saveWithoutEditsWritesBackWhatWasRead_data();
    void saveWithoutEditsWritesBackWhatWasRead();
    void rs485Save();
    void rs232Save();
    void refusedWritesAreShown_data();
    void refusedWritesAreShown();
    void basicSaveChecksAndMap();
    void passwordTakenOnlyWhenAccepted_data();
    void passwordTakenOnlyWhenAccepted();
    void unlistedModeIsKeptOnSave();
    void checkBoxesShowAndClear();
    void everyNamedWidgetIsOnTheForm();
    void modeFramesOnTheWindow_data();
    void modeFramesOnTheWindow();
    void awsRecordFillsItsRows();
    void unlistedBaudRateIsKeptOnSave();
    void typedValuesReachTheDeviceAsTyped_data();
    void typedValuesReachTheDeviceAsTyped();

private:
    // Connects the model, opens the serial-gateway tabs on the General page
    // and clears the requests seen so far.
    CabledDevice *openGateway(const QString &model);
    // Clicks tab index of the tab bar and waits until its record is shown.
    void clickTab(int index);
    // Presses a button by object name and returns without waiting for the device. The caller must
    // follow with waitIdle, sendMarker or a QTRY check before it looks at the outcome.
    void click(const char *button);
    QWidget *gatewayPage() { return f->child<QWidget>("page_7"); }

    // Owned by the test object, and valid between init and cleanup only.
    WindowFixture *f = nullptr;
};

void TestGatewayPage::init()
{
    // A new fixture means a new window, request log and list of seen boxes.
    f = new WindowFixture;
}

void TestGatewayPage::cleanup()
{
    delete f;
    // Cleared after the delete so that no stale pointer is left between two rows.
    f = nullptr;
}

// Must come before any clickTab, since the tabs have to be on screen to be clicked. It returns
// null when the connection or the page choice fails, so tests wrap the call or its result in
// QVERIFY and stop there.
CabledDevice *TestGatewayPage::openGateway(const QString &model)
{
    CabledDevice *device = f->connectCabled(model);
    if (!device)
        return nullptr;
    // The General menu entry's page; the status record chose its inner view.
    f->child<QStackedWidget>("stackedWidget")->setCurrentIndex(2);
    // The inner view is checked and not set: the window has to pick it itself from the status
    // record. Setting it here would hide a model that was not recognised as a serial gateway.
    if (f->child<QStackedWidget>("general_stackedWidget")->currentIndex() != 1) {
        qWarning("the status record did not choose the serial-gateway tabs");
        return nullptr;
    }
    // Connecting sends requests of its own. Without this a test that compares the whole list of
    // kinds would see them as well.
    f->requests.clear();
    return device;
}

// The QVERIFY here leaves just this helper when it fails. The failure is recorded, but the calling
// test goes on with its next line.
void TestGatewayPage::clickTab(int index)
{
    QTabBar *bar = f->child<QTabWidget>("tabWidget_3")->tabBar();
    // A real click at the centre of the tab, so the bar emits tabBarClicked even when that tab is
    // already the current one. Several tests rely on this to read the same tab a second time.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QVERIFY(f->waitIdle());
}

void TestGatewayPage::click(const char *button)
{
    // Looked up as a QPushButton by its name on the form, so the names passed in must keep the
    // form's spelling exactly.
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
}

// ---- Reads and display ----

void TestGatewayPage::tabsShowTheDevicesValues_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("shown");  // "widget=value", a combo by its current text

    // The simulated gateways hold the same port settings, so the values common to the models stand
    // in one list for each port, and the rows add what a single model shows beyond them.
    const QStringList rs485{"rs485Enabel_cb=on", "rs485BaudRate_cbx=9600", "rs485Databit_cbx=8 bits",
                            "rs485Stopbit_cbx=1 bits", "rs485Parity_cbx=Even"};
    const QStringList rs232{"rs232Enable_cb=off", "rs232BaudRate_cbx=115200", "rs232Databit_cbx=8 bits",
                            "rs232Parity_cbx=None", "rs232KeepAliveInterval_lineeedit=60",
                            "rs232ReconnectInterval_lineedit=30", "rs232KeppAliveRetryTimes_lineedit=3",
                            "rs232PacketLength_lineedit=1024", "rs232SerialFrameInterval_lineedit=50"};
    QTest::newRow("RK5587 basic") << "RK5587" << 0
                                  << QStringList{"mudbusApplicationMode_cbx=MQTT", "mudbusBrokerAddr_lineEdit=mqtt.example.net",
                                                 "mudbusBrokerPort_lineEdit=1883", "mudbusClientID_lineEdit=rk5587-01",
                                                 "mudbusMqttUserCreUsername_linEdit=field",
                                                 "mudbusApn_lineEdit=internet", "mudbusAPNUser_lineEdit=field",
                                                 "mudbusReportInterval_lineedit=600",
                                                 "mudbusKeepAliveInterval_lineedit=120",
                                                 "mudbusDataPollingInterval_lineedit=120",
                                                 "mudbusDescription_lineEdit=Energy meters hall",
                                                 "mudbusPinNum_lineEdit=1234"};
    QTest::newRow("RK5587 RS485") << "RK5587" << 1
                                  << (rs485 + QStringList{"rs485Bridge_cb=off", "rs485BridgePort_lineedit=11"});
    QTest::newRow("RK5587 RS232") << "RK5587" << 2
                                  << (rs232 + QStringList{"rs232Protocol_cbx=TCP",
                                                          "rs232RegisterString_lineedit=REG-RK55870C20110905",
                                                          "rs232ServerAddr1_lineedit=dtu.example.net",
                                                          "rs232ServerPort1_lineedit=6000",
                                                          "rs232ListenPort_lineeedit=6000",
                                                          "rs232ServerAddr2_lineedit=198.51.100.7",
                                                          "rs232ServerPort2_lineedit=6001",
                                                          "rs232ServerStatus1_label=Connected",
                                                          "rs232ServerStatus2_label=Disconnected"});
    // This model stores its addresses as four bytes, yet the edits must show the same kind of
    // dotted text as on the model that stores text.
    QTest::newRow("RK5787 RS232") << "RK5787" << 2
                                  << (rs232 + QStringList{"rs232ServerAddr1_lineedit=192.0.2.20",
                                                          "rs232ServerPort1_lineedit=6000",
                                                          "rs232ServerAddr2_lineedit=198.51.100.7",
                                                          "rs232ServerPort2_lineedit=6001"});
    QTest::newRow("RK4487 basic") << "RK4487" << 0
                                  << QStringList{"mudbusReportInterval_lineedit=600",
                                                 "mudbusDataPollingInterval_lineedit=120"};
    QTest::newRow("RK4487 RS485") << "RK4487" << 1 << rs485;
    QTest::newRow("RK4487 RS232") << "RK4487" << 2 << rs232;
}

void TestGatewayPage::tabsShowTheDevicesValues()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(QStringList, shown);
    // The returned device pointer is used as a truth value here, because this test needs nothing
    // more from the device.
    QVERIFY(openGateway(model));
    // Another tab first, so that the clicked one changes the current tab.
    clickTab(tab == 0 ? 1 : 0);
    // The first click has made a read of its own, which must not count in the exact list compared
    // below.
    f->requests.clear();
    clickTab(tab);
    // One click must cause one read and nothing else, and its map must carry the index of the
    // clicked tab alone.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_SERIAL}));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readIndex", tab}}));
    // The index the pages share has to follow the click as well, since it tells which tab's record
    // was asked for last.
    QCOMPARE(KorvenaMainProbe::pageShared(f->window).serialTabIndex, tab);
    QVERIFY(f->boxes.seen.isEmpty());

    const QMap<QString, QString> now = snapshot(gatewayPage());
    for (const QString &item : shown) {
        // The name is the part before the first "=", and the wanted value is everything after it,
        // so a value could itself contain an "=".
        const QString name = item.section('=', 0, 0);
        const QString want = item.section('=', 1);
        QVERIFY2(now.contains(name), qPrintable(name));
        QString got = now.value(name);
        // Snapshot entries of combos start with the index. Cutting at the first space turns an
        // entry such as "3 8 bits" into "8 bits", with the space inside the text kept.
        if (name.endsWith(QLatin1String("_cbx")))
            got = got.section(' ', 1);
        // The widget's name is added to both sides so that a failed comparison says which field
        // was wrong, not just which two texts differed.
        QCOMPARE(got + " (" + name + ")", want + " (" + name + ")");
    }
    if (tab == 2) {
        // The LoRaWAN gateway's status block carries no link states.
        if (model != QLatin1String("RK4487")) {
            QCOMPARE(f->labelText("rs232ServerStatus1_label"), QString("Connected"));
            // The style is computed from the status text by the rules, so the label's look is
            // compared with the rule and not with a copy of its colours.
            QCOMPARE(f->child<QLabel>("rs232ServerStatus1_label")->styleSheet(),
                     GatewayRules::linkStatusStyle("Connected"));
            QCOMPARE(f->child<QLabel>("rs232ServerStatus2_label")->styleSheet(),
                     GatewayRules::linkStatusStyle("Disconnected"));
        }
        // A disabled port disables its fields.
        QVERIFY(!f->child<QLineEdit>("rs232PacketLength_lineedit")->isEnabled());
    }
}

void TestGatewayPage::profileSetsUpTheTabs_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("modes");
    QTest::addColumn<QStringList>("networkTypes");
    QTest::addColumn<QStringList>("shownFrames");
    QTest::addColumn<QStringList>("hiddenFrames");
    // Both lists are compared entry by entry and in order, so a mode or network type that is
    // added, dropped or moved fails this row.
    QTest::newRow("RK5587") << "RK5587" << QStringList{"Elvarona Cloud", "AWS", "TCP", "UDP", "MQTT"}
                            << QStringList{"Auto", "3G First", "3G Only", "2G First", "2G Only"}
                            << QStringList{"mudbusAppModel_frame", "mudbusApn_frame", "mudbusCellularSetting_gb",
                                           "mudbusNetType_frame"}
                            << QStringList();
    // Two empty lists: on this model the combos must hold no entries at all, which fits their
    // frames being among the hidden ones.
    QTest::newRow("RK4487") << "RK4487" << QStringList() << QStringList()
                            << QStringList{"mudbusReporting_frame", "frame_34"}
                            << QStringList{"mudbusAppModel_frame", "mudbusApn_frame", "mudbusBasic1_frame",
                                           "mudbusCellularSetting_gb", "mudbusAwsServerAddr_frame"};
}

void TestGatewayPage::profileSetsUpTheTabs()
{
    QFETCH(QString, model);
    QFETCH(QStringList, modes);
    QFETCH(QStringList, networkTypes);
    QFETCH(QStringList, shownFrames);
    QFETCH(QStringList, hiddenFrames);
    QVERIFY(openGateway(model));
    // isVisible, used further down, is true only when the widget and all its parents are shown, so
    // the basic tab has to be open first.
    clickTab(0);
    auto *modeCombo = f->child<QComboBox>("mudbusApplicationMode_cbx");
    QStringList items;
    for (int i = 0; i < modeCombo->count(); ++i)
        items << modeCombo->itemText(i);
    QCOMPARE(items, modes);
    auto *network = f->child<QComboBox>("mudbusNetworkType_cbx");
    QStringList types;
    for (int i = 0; i < network->count(); ++i)
        types << network->itemText(i);
    // An extra entry fails this as surely as a missing one, because the whole list is compared.
    QCOMPARE(types, networkTypes);
    for (const QString &name : shownFrames)
        QVERIFY2(f->child<QWidget>(qPrintable(name))->isVisible(), qPrintable(name));
    for (const QString &name : hiddenFrames)
        QVERIFY2(!f->child<QWidget>(qPrintable(name))->isVisible(), qPrintable(name));
}

void TestGatewayPage::rs232TimerOnlyWithoutLorawan_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("runs");
    QTest::newRow("RK5587") << "RK5587" << true;
    QTest::newRow("RK4487") << "RK4487" << false;
}

void TestGatewayPage::rs232TimerOnlyWithoutLorawan()
{
    QFETCH(QString, model);
    QFETCH(bool, runs);
    // Pins the table's default at 30000 ms, which is 30 seconds. The running timer is compared
    // with Timing::ms further down, so the default and the value in force are checked separately.
    QCOMPARE(Timing::table().at(Timing::DtuStatusRefresh).defaultMs, 30000);
    QVERIFY(openGateway(model));
    // Fetched before the first click, so the same timer object is followed through its starts and
    // stops.
    QTimer *timer = KorvenaMainProbe::rs232StatusTimer(f->window);
    clickTab(2);
    QCOMPARE(timer->isActive(), runs);
    if (runs) {
        QCOMPARE(timer->interval(), Timing::ms(Timing::DtuStatusRefresh));
        QVERIFY(!timer->isSingleShot());
        // A tick on the RS232 tab asks for the link states of that tab.
        f->requests.clear();
        // The slot is invoked by name instead of waiting half a minute for a real tick. It runs at
        // once, and the request it queues is awaited by the next line.
        QMetaObject::invokeMethod(f->window, "onRs232DTUExitSlot");
        QVERIFY(f->waitIdle());
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_DTU_STATUS}));
        // Index 2 is the RS232 tab, the one whose link states are wanted.
        QCOMPARE(f->requests.map(0), (QVariantMap{{"readIndex", 2}}));
    }
    // Every tab click stops it first; only the RS232 tab starts it again.
    clickTab(1);
    QVERIFY(!timer->isActive());
    if (runs) {
        // Starting again after a stop is checked apart from the first start, since a timer left
        // stopped would go unnoticed on the tab.
        clickTab(2);
        QVERIFY(timer->isActive());
        // On another tab the tick sends an empty map.
        f->child<QTabWidget>("tabWidget_3")->setCurrentIndex(0);
        // setCurrentIndex moves to the basic tab without a click on the bar, so the stop that
        // belongs to a tab click does not happen and the tick can be tried there.
        f->requests.clear();
        QMetaObject::invokeMethod(f->window, "onRs232DTUExitSlot");
        QVERIFY(f->waitIdle());
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_DTU_STATUS}));
        // Still one status request, but without a readIndex. This is the difference from the tick
        // on the RS232 tab above.
        QCOMPARE(f->requests.map(0), QVariantMap());
    }
}

void TestGatewayPage::statusOnlyRecordChangesTheTwoLabels()
{
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    // Both tabs are read first, so the snapshot holds real values from the basic and the RS232
    // record and not just empty fields.
    clickTab(0);
    clickTab(2);
    // Edits the user made stay; only the link states change.
    f->child<QLineEdit>("rs232PacketLength_lineedit")->setText("77");
    // Leaves the RS232 tab without a click. The two labels must then change even while another tab
    // is in front.
    f->child<QTabWidget>("tabWidget_3")->setCurrentIndex(1);
    // Taken after the edit, so the typed 77 is part of what has to survive the status record.
    const QMap<QString, QString> before = snapshot(gatewayPage());
    QCOMPARE(before.value("rs232ServerStatus1_label"), QString("Connected"));
    QCOMPARE(before.value("rs232ServerStatus2_label"), QString("Disconnected"));
    // Link 1 drops, link 2 comes up: the status block the other way round.
    QByteArray status = device->param(StatusData);
    // All bytes that are 1 become 0 and the others stay. This takes away the old link states
    // wherever they stand in the block, before the new ones are set below.
    for (int i = 0; i < status.size(); ++i)
        status[i] = status.at(i) == 1 ? char(0) : status.at(i);
    status[17] = 1;
    status[18] = 1;
    status[138] = 1;
    device->setParam(StatusData, status);
    // The tick is what fetches the changed block. Setting the parameter alters the simulated
    // device alone, and the page learns of it by asking.
    QMetaObject::invokeMethod(f->window, "onRs232DTUExitSlot");
    QVERIFY(f->waitIdle());
    // Only the last request is looked at, because the log still holds the two tab reads from the
    // start of the test.
    QCOMPARE(f->requests.kinds().last(), int(ACCESS_READ_DTU_STATUS));
    QMap<QString, QString> after = snapshot(gatewayPage());
    QCOMPARE(after.value("rs232ServerStatus1_label"), QString("Disconnected"));
    QCOMPARE(after.value("rs232ServerStatus2_label"), QString("Connected"));
    QCOMPARE(f->child<QLabel>("rs232ServerStatus2_label")->styleSheet(), GatewayRules::linkStatusStyle("Connected"));
    // The two labels that may change are put back to their old text. Any difference still left
    // then comes from a widget the status record had no business to touch.
    after.insert("rs232ServerStatus1_label", before.value("rs232ServerStatus1_label"));
    after.insert("rs232ServerStatus2_label", before.value("rs232ServerStatus2_label"));
    {
        const QStringList d = differences(before, after);
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("; "))));
    }
}

void TestGatewayPage::clickBesideTheTabsIsIgnored()
{
    QVERIFY(openGateway("RK5587"));
    clickTab(2);
    QTimer *timer = KorvenaMainProbe::rs232StatusTimer(f->window);
    QVERIFY(timer->isActive());
    f->requests.clear();
    const QMap<QString, QString> before = snapshot(gatewayPage());
    // -1 is the index QTabWidget reports when a click on the bar hits no tab. The signal is
    // emitted by hand, since that spot is hard to hit reliably with a mouse position.
    QMetaObject::invokeMethod(f->child<QTabWidget>("tabWidget_3"), "tabBarClicked", Q_ARG(int, -1));
    // The marker is a request of kind ACCESS_NONE that goes in behind whatever was queued before.
    // Finding it alone in the log proves that the click sent nothing, which waiting for a while
    // could not prove.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    QCOMPARE(KorvenaMainProbe::pageShared(f->window).serialTabIndex, 2);
    // A tab click stops the timer first, so a timer still running shows that the handler left
    // before it did anything.
    QVERIFY(timer->isActive());
    {
        const QStringList d = differences(before, snapshot(gatewayPage()));
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("; "))));
    }
}

// ---- Saves ----

void TestGatewayPage::saveWithoutEditsWritesBackWhatWasRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("enablePort");
    // Three models with four cases each make twelve rows. The fourth repeats the RS232 save with
    // the port switched on, where the fields are enabled and get checked.
    for (const char *model : {"RK5587", "RK5787", "RK4487"}) {
        QTest::addRow("%s basic", model) << model << 0 << false;
        QTest::addRow("%s RS485", model) << model << 1 << false;
        QTest::addRow("%s RS232", model) << model << 2 << false;
        QTest::addRow("%s RS232 enabled", model) << model << 2 << true;
    }
}

void TestGatewayPage::saveWithoutEditsWritesBackWhatWasRead()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(bool, enablePort);
    CabledDevice *device = openGateway(model);
    QVERIFY(device);
    if (enablePort) {
        // The RS232 port on, so that the save checks every shown field.
        QByteArray block = device->param(UartConfig, portIndex(2));
        // Changed in the device before the tab is read, so the page shows an enabled port as
        // something it read and not as an edit by the user.
        block[9] = 1;
        device->setParam(UartConfig, block, portIndex(2));
    }
    // Goes to another tab first so that the click on the wanted one also changes the current tab.
    clickTab(tab == 0 ? 1 : 0);
    clickTab(tab);
    const QMap<QString, QString> read = snapshot(gatewayPage());
    // The raw bytes are kept beside the snapshot. Two different blocks could look the same on the
    // page, so the shown values alone would not prove that nothing was altered.
    const QByteArray rs232Before = device->param(UartConfig, portIndex(2));
    f->requests.clear();
    click(tab == 0 ? "mudbusBasicSave_btn" : tab == 1 ? "rs485Save_btn" : "rs232Save_btn");
    QVERIFY(f->waitIdle());
    // Values that came from the device must pass the page's own checks. A box here would mean that
    // a user could not save an untouched tab.
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    // The save must carry the index of its own tab, since all three saves use the same kind of
    // request.
    QCOMPARE(f->requests.map(0).value("readIndex").toInt(), tab);
    // Read again: the device shows what it showed before the save.
    clickTab(tab);
    {
        const QStringList d = differences(read, snapshot(gatewayPage()));
        QVERIFY2(d.isEmpty(), qPrintable(d.join(QStringLiteral("; "))));
    }
    if (tab == 2) {
        // Every byte the RS232 port's settings use is as it was, in the
        // device's own address form (the bridge bytes belong to RS485).
        const QByteArray after = device->param(UartConfig, portIndex(2));
        // Bytes 0 to 184 are compared. rs485Save finds the bridge switch in byte 185 and its port
        // in byte 186, so the comparison stops just short of them.
        QCOMPARE(after.size(), rs232Before.size());
        QCOMPARE(after.left(185), rs232Before.left(185));
    }
}

void TestGatewayPage::rs485Save()
{
    // The LoRaWAN gateway shows its bridge box also while the bridge is off.
    CabledDevice *device = openGateway("RK4487");
    QVERIFY(device);
    clickTab(1);
    // Switches the bridge on, after which its port edit has to be on screen. A hidden edit would
    // make the check that follows meaningless.
    f->child<QCheckBox>("rs485Bridge_cb")->click();
    auto *port = f->child<QLineEdit>("rs485BridgePort_lineedit");
    QVERIFY(port->isVisible());
    // 85 is the one number between the two allowed ranges, 2 to 84 and 86 to 223, so a check of
    // the outer limits alone would let it pass.
    port->setText("85");
    f->requests.clear();
    click("rs485Save_btn");
    QTRY_COMPARE(f->boxes.seen, (QStringList{"Attention: RS485 Bridge Port: Port Range: 2-84,86-223."}));
    // A refusal has to stop the save completely, so the marker must be the sole request in the
    // log.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    QCOMPARE(port->styleSheet(), QString("border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'"));

    // Another tab's index stays until a save passes.
    clickTab(2);
    // Back to the RS485 tab without a click. A click would read the record again and replace the
    // edits, and it would also set the shared index to 1 before the save could do so.
    f->child<QTabWidget>("tabWidget_3")->setCurrentIndex(1);
    port->setText("86");
    f->requests.clear();
    click("rs485Save_btn");
    QVERIFY(f->waitIdle());
    // The red border from the refused attempt must be gone once the value passes.
    QVERIFY(!port->styleSheet().contains("225,0,0"));
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    const QVariantMap map = f->requests.map(0);
    // The switch and the port travel as text, not as a bool and a number.
    QCOMPARE(map.value("bridgeLoraWanEnable"), QVariant("1"));
    QCOMPARE(map.value("bridgeLoraWanPort"), QVariant("86"));
    // The combo shows "8 bits", but the map carries just the number.
    QCOMPARE(map.value("databits"), QVariant("8"));
    // The parity goes out as a code: "Even" on the tab is "2" in the map.
    QCOMPARE(map.value("parity"), QVariant("2"));
    // It was 2 after the click on the RS232 tab, and the accepted save has moved it to 1.
    QCOMPARE(KorvenaMainProbe::pageShared(f->window).serialTabIndex, 1);
    const QByteArray block = device->param(UartConfig, portIndex(1));
    // The cast through quint8 keeps a byte above 127 from turning negative where char is signed.
    QCOMPARE(int(quint8(block.at(185))), 1);
    QCOMPARE(int(quint8(block.at(186))), 86);
}

void TestGatewayPage::rs232Save()
{
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    clickTab(2);
    // The simulated port starts disabled with its fields greyed out, so it must be switched on
    // before they can be edited.
    f->child<QCheckBox>("rs232Enable_cb")->click();
    QVERIFY(f->child<QLineEdit>("rs232PacketLength_lineedit")->isEnabled());

    auto *keepAlive = f->child<QLineEdit>("rs232KeepAliveInterval_lineeedit");
    // One above the upper limit of 120. The limit itself is used next, and must pass.
    keepAlive->setText("121");
    f->requests.clear();
    click("rs232Save_btn");
    const QString keepAliveRange = QStringLiteral("Attention: Keep Alive Interval: Valid Range\uFF1A1-120.");
    // The list of boxes grows through the test, so each later comparison includes the earlier
    // ones.
    QTRY_COMPARE(f->boxes.seen, QStringList{keepAliveRange});
    // An empty first port is marked, and said to be required.
    keepAlive->setText("120");
    auto *port1 = f->child<QLineEdit>("rs232ServerPort1_lineedit");
    port1->clear();
    click("rs232Save_btn");
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen,
             (QStringList{keepAliveRange, QStringLiteral("Attention: Destination Port 1: This field is required.")}));
    // Covers both refused attempts at once, because the log has not been cleared between them.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    QVERIFY(port1->styleSheet().contains("225,0,0"));
    // Each save marks afresh: the field that was corrected loses its border while the newly
    // refused one gets it.
    QVERIFY(!keepAlive->styleSheet().contains("225,0,0"));

    // As a UDP server the destinations are hidden: the device's "none" goes.
    port1->setText("7000");
    auto *protocol = f->child<QComboBox>("rs232Protocol_cbx");
    // Entry 3 is the UDP server, and the same number is what the save sends as the protocol.
    protocol->setCurrentIndex(3);
    QVERIFY(!f->child<QWidget>("destIpAddr_frame")->isVisible());
    QVERIFY(f->child<QWidget>("rs232ListenPort_frame")->isVisible());
    f->child<QLineEdit>("rs232ListenPort_lineeedit")->setText("5100");
    f->requests.clear();
    click("rs232Save_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    const QVariantMap map = f->requests.map(0);
    // The count catches a key that was added or lost, which the checks of single values below
    // would miss.
    QCOMPARE(map.size(), 18);
    QCOMPARE(map.value("protocol"), QVariant(3));
    QCOMPARE(map.value("enable"), QVariant("1"));
    QCOMPARE(map.value("linstenPort"), QVariant("5100"));
    // Protocol version 19: host names, so an empty address.
    QCOMPARE(map.value("serverAddr1"), QVariant(""));
    // The edit still holds the 7000 typed above, but a hidden destination does not go out as
    // typed: the port is sent as "0".
    QCOMPARE(map.value("serverPort1"), QVariant("0"));
    // Reads the tab again, so the values checked next come from the device and not from the edits
    // left on the page.
    clickTab(2);
    QCOMPARE(protocol->currentText(), QString("UDP Server"));
    QCOMPARE(f->child<QLineEdit>("rs232ListenPort_lineeedit")->text(), QString("5100"));
    QVERIFY(f->child<QCheckBox>("rs232Enable_cb")->isChecked());
    Q_UNUSED(device);
}

void TestGatewayPage::refusedWritesAreShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("message");
    QTest::newRow("RS485") << 1 << "Attention: Set RS485 Settings failed.";
    QTest::newRow("RS232") << 2 << "Attention: Set RS232 Settings failed.";
}

void TestGatewayPage::refusedWritesAreShown()
{
    QFETCH(int, tab);
    QFETCH(QString, message);
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    clickTab(tab);
    // The fault makes the device refuse a write of parameter 0x03, the port settings. It is added
    // after the tab was read, and the save has no edits, so the refusal is the one thing that can
    // raise a box.
    QVERIFY(device->addFault("refuse-set@0x03"));
    click(tab == 1 ? "rs485Save_btn" : "rs232Save_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{message});
}

void TestGatewayPage::basicSaveChecksAndMap()
{
    QVERIFY(openGateway("RK5587"));
    clickTab(0);
    // MQTT, as read: the user name is required while the credentials are on.
    QVERIFY(f->child<QCheckBox>("mudbusMqttUserCreEnable_cb")->isChecked());
    auto *user = f->child<QLineEdit>("mudbusMqttUserCreUsername_linEdit");
    // Cleared at the very start, though its box comes third. The first two boxes concern the
    // intervals, which shows that the save stops at the first failed check and in which order it
    // goes.
    user->clear();
    auto *reporting = f->child<QLineEdit>("mudbusReportInterval_lineedit");
    // One second above the largest interval, 86400, which is a full day.
    reporting->setText("86401");
    f->requests.clear();
    click("mudbusBasicSave_btn");
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Reporting Interval: Valid Range\uFF1A1-86400."});
    // The refused field also gets the keyboard focus, so the user can correct it at once.
    QCOMPARE(f->window->focusWidget(), reporting);
    reporting->setText("100");
    // Both numbers are allowed on their own, and it is their combination that is refused. With a
    // reporting interval of 100, a polling interval of 19 fails and 20 passes.
    f->child<QLineEdit>("mudbusDataPollingInterval_lineedit")->setText("19");
    click("mudbusBasicSave_btn");
    QTRY_COMPARE(f->boxes.seen.size(), 2);
    QCOMPARE(f->boxes.seen.last(),
             QString("Attention: The interval between Reporting Interval and Data Polling Interval should be small."));
    f->child<QLineEdit>("mudbusDataPollingInterval_lineedit")->setText("20");
    click("mudbusBasicSave_btn");
    QTRY_COMPARE(f->boxes.seen.size(), 3);
    QCOMPARE(f->boxes.seen.last(), QString("Attention: Username: This field is required."));
    QVERIFY(user->styleSheet().contains("225,0,0"));
    QVERIFY(!reporting->styleSheet().contains("225,0,0"));
    QVERIFY(f->sendMarker());
    // Three refused saves, and still nothing was sent before the marker.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));

    user->setText("   ");
    // A client key named on one row: a save enables both its Delete buttons
    // and no other (enabled themselves; their rows' frames follow the mode).
    auto enabled = [this](const char *name) {
        // isEnabledTo asks about the button itself up to its parent. Plain isEnabled would say no
        // whenever the surrounding frame is disabled, and so would mix up the button's state with
        // the mode's.
        QWidget *b = f->child<QPushButton>(name);
        return b->isEnabledTo(b->parentWidget());
    };
    f->child<QLineEdit>("mudbusMqttTlsCliKeyFile_lineEdit")->setText("device.key");
    QVERIFY(!enabled("mudbusAwsCliKeyDelFile_btn"));
    QVERIFY(!enabled("mudbusMqttTlsCliKeyDelFile_btn"));
    f->requests.clear();
    click("mudbusBasicSave_btn");
    QVERIFY(f->waitIdle());
    // Still the three boxes from before, so this save raised none.
    QCOMPARE(f->boxes.seen.size(), 3);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    const QVariantMap map = f->requests.map(0);
    // The Aliyun values are not this model's: its read brings none, and the
    // save sends none of them.
    QCOMPARE(map.size(), 35);
    for (const char *key : {"aliyunClientID", "aliyunProductKey", "aliyunDeviceSecret", "aliyunKeepAliveInterval",
                            "aliyunQoS"})
        QVERIFY2(!map.contains(QLatin1String(key)), key);
    // 6 is the MQTT mode that the device was read in. The map carries the mode's number and not
    // the combo's index.
    QCOMPARE(map.value("applicationMode"), QVariant(6));
    // The regular report time follows the reporting interval typed.
    QCOMPARE(map.value("regularlyReportTime"), map.value("reportingInterval"));
    QCOMPARE(map.value("mqttUsername"), QVariant(""));
    QCOMPARE(map.value("reportingInterval"), QVariant("100"));
    // As the user left it: the device's byte.
    QVERIFY(map.value("mqttUserCre").toBool());
    // The type is checked as well as the presence, because a number sent as text could still
    // compare equal after a conversion.
    QCOMPARE(map.value("networkType").userType(), int(QMetaType::Int));
    // After an accepted save both modes in the profile, the device's and the current one, agree
    // with what was sent.
    QCOMPARE(KorvenaMainProbe::profile(f->window).deviceApplicationMode, 6);
    QCOMPARE(KorvenaMainProbe::profile(f->window).currentApplicationMode, 6);
    // Mode 6: only the TLS rows, as the TLS box says.
    QCOMPARE(f->child<QWidget>("mudbusMqttTlsCAFile_frame")->isEnabled(),
             f->child<QCheckBox>("mudbusMqttTlsEnable_cb")->isChecked());
    QVERIFY(!f->child<QWidget>("mudbusAwsCAFile_frame")->isEnabled());
    QVERIFY(enabled("mudbusAwsCliKeyDelFile_btn"));
    QVERIFY(enabled("mudbusMqttTlsCliKeyDelFile_btn"));
    QVERIFY(!enabled("mudbusMqttTlsCADelFile_btn"));
    QVERIFY(!enabled("mudbusAwsCADelFile_btn"));

    // The maker's cloud disables the channel table's numbers.
    auto *modes = f->child<QComboBox>("mudbusApplicationMode_cbx");
    // Entries are found by the mode number stored with them, since their position in the list
    // depends on the model.
    modes->setCurrentIndex(modes->findData(CLOUD_MODE_IOT_CLOUD));
    QVERIFY(f->child<QLineEdit>("mudbusKeepAliveInterval_lineedit")->isVisible());
    f->requests.clear();
    click("mudbusBasicSave_btn");
    QVERIFY(f->waitIdle());
    // The log was cleared before this second save, so map 0 is its own request and not the earlier
    // one.
    QCOMPARE(f->requests.map(0).value("applicationMode"), QVariant(5));
    QVERIFY(!f->child<QLineEdit>("modbusChannelNum8_lineedit")->isEnabled());
    QCOMPARE(KorvenaMainProbe::profile(f->window).deviceApplicationMode, 5);
}

void TestGatewayPage::passwordTakenOnlyWhenAccepted_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("boxes");
    // An empty fault means that none is added, and the device then takes the new password.
    QTest::newRow("accepted") << "" << "654321" << QStringList();
    // The same edits with the password write refused: one box appears, and both sides keep the old
    // password.
    QTest::newRow("refused") << "refuse-set@0x11" << "123456" << QStringList{"Attention: Password Error"};
}

void TestGatewayPage::passwordTakenOnlyWhenAccepted()
{
    QFETCH(QString, fault);
    QFETCH(QString, password);
    QFETCH(QStringList, boxes);
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    clickTab(0);
    // Opens the change fields, which the basic save then takes into account together with the
    // other settings.
    f->child<QCheckBox>("mudbusChangePwd_cb")->click();
    f->child<QLineEdit>("mudbusOldPwd_lineedit")->setText("123456");
    f->child<QLineEdit>("mudbusNewPwd_lineedit")->setText("654321");
    f->child<QLineEdit>("mudbusReNewPwd_lineedit")->setText("654321");
    if (!fault.isEmpty())
        QVERIFY(device->addFault(fault));
    click("mudbusBasicSave_btn");
    // Not before the device has answered.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("123456"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, boxes);
    // The window must hold the password that the device accepted. If it took the new one on a
    // refusal, the two would disagree from then on.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), password);
    QCOMPARE(device->password(), password.toLatin1());
}

void TestGatewayPage::unlistedModeIsKeptOnSave()
{
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    clickTab(0);
    auto *modes = f->child<QComboBox>("mudbusApplicationMode_cbx");
    QCOMPARE(modes->currentText(), QString("MQTT"));
    // The device is switched to Azure IoT Hub, which this model's list lacks.
    device->setParam(ModeParam, QByteArray(1, char(CLOUD_MODE_AZURE)));
    clickTab(0);
    // The combo shows no selection for a mode it does not list. It must not fall back to its first
    // entry, which a save would then write into the device.
    QCOMPARE(modes->currentIndex(), -1);
    f->requests.clear();
    // Saved with nothing selected, so the mode sent has to come from the record that was read.
    click("mudbusBasicSave_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    QCOMPARE(f->requests.map(0).value("applicationMode"), QVariant(int(CLOUD_MODE_AZURE)));
    // Checked in the device as well, to be sure that the number went through the whole write and
    // not just into the map.
    QCOMPARE(int(quint8(device->param(ModeParam).at(0))), int(CLOUD_MODE_AZURE));
    // A mode the user picks is the one saved.
    modes->setCurrentIndex(modes->findData(CLOUD_MODE_TCP));
    f->requests.clear();
    click("mudbusBasicSave_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    QCOMPARE(f->requests.map(0).value("applicationMode"), QVariant(int(CLOUD_MODE_TCP)));
}

void TestGatewayPage::checkBoxesShowAndClear()
{
    QVERIFY(openGateway("RK5587"));
    clickTab(0);
    auto *modes = f->child<QComboBox>("mudbusApplicationMode_cbx");
    auto *heartbeat = f->child<QCheckBox>("mudbusCustomHeartbeat_cb");
    auto *response = f->child<QCheckBox>("mudbusRequireResponse_cb");
    auto *statusTitle = f->child<QWidget>("mudbusServerStatusTitle_label");

    // A password typed into the change fields goes with a new mode.
    f->child<QCheckBox>("mudbusChangePwd_cb")->click();
    // The frame stays open when the mode changes below. Just the text typed into it is cleared, so
    // the box and its fields remain in step.
    QVERIFY(f->child<QWidget>("mudbusChannelChangePwd_frame")->isVisible());
    f->child<QLineEdit>("mudbusOldPwd_lineedit")->setText("123456");
    modes->setCurrentIndex(modes->findData(CLOUD_MODE_UDP));
    QCOMPARE(f->child<QLineEdit>("mudbusOldPwd_lineedit")->text(), QString());
    QVERIFY(f->child<QWidget>("mudbusChannelChangePwd_frame")->isVisible());

    // UDP without a required response shows no link states.
    QVERIFY(!heartbeat->isChecked());
    QVERIFY(!statusTitle->isVisible());
    QVERIFY(!f->child<QWidget>("mudbusRequireResponseCb_frame")->isVisible());
    // Opens the heartbeat rows one step at a time: the heartbeat box brings the response box into
    // view, and the response box then opens its content row and, in UDP mode, the link states.
    heartbeat->click();
    QVERIFY(f->child<QWidget>("mudbusCustomHeartbeat_frame")->isVisible());
    QVERIFY(f->child<QWidget>("mudbusRequireResponseCb_frame")->isVisible());
    QVERIFY(!f->child<QWidget>("mudbusResponseContent_frame")->isVisible());
    response->click();
    QVERIFY(f->child<QWidget>("mudbusResponseContent_frame")->isVisible());
    QVERIFY(statusTitle->isVisible());
    QVERIFY(f->child<QLabel>("mudbusServerStatus1_label")->isVisible());
    // Heartbeat off takes the response with it.
    heartbeat->click();
    // The response box must be unchecked and not merely hidden. Otherwise its content row and the
    // link states would stay although the heartbeat they depend on is off.
    QVERIFY(!response->isChecked());
    QVERIFY(!f->child<QWidget>("mudbusResponseContent_frame")->isVisible());
    QVERIFY(!statusTitle->isVisible());
    // TCP shows the link states without a response.
    modes->setCurrentIndex(modes->findData(CLOUD_MODE_TCP));
    QVERIFY(statusTitle->isVisible());
    QVERIFY(f->child<QWidget>("mudbusTcpkeepAlive_frame")->isVisible());

    // The credentials box enables its two rows.
    modes->setCurrentIndex(modes->findData(CLOUD_MODE_MQTT));
    auto *credentials = f->child<QCheckBox>("mudbusMqttUserCreEnable_cb");
    QVERIFY(credentials->isChecked());
    credentials->click();
    // The whole row is disabled through its frame, so the edit and its title go grey together.
    QVERIFY(!f->child<QWidget>("mudbusMqttUserCreUsername_frame")->isEnabled());
    QVERIFY(!f->child<QWidget>("mudbusMqttUserCrePwd_frame")->isEnabled());

    // The TLS box acts only while the mode last shown or saved is MQTT.
    auto *tls = f->child<QCheckBox>("mudbusMqttTlsEnable_cb");
    auto *tlsFrame = f->child<QWidget>("mudbusMqttTlsCAFile_frame");
    QCOMPARE(KorvenaMainProbe::profile(f->window).currentApplicationMode, int(CLOUD_MODE_MQTT));
    const bool before = tls->isChecked();
    // In MQTT mode the certificate row follows the box, so after one click it is the opposite of
    // the state the box had before.
    tls->click();
    QCOMPARE(tlsFrame->isEnabled(), !before);
    // A copy of the profile with another current mode is handed back to the window, while the
    // combo still shows MQTT. This separates the mode last shown or saved from the one picked.
    DeviceProfile p = KorvenaMainProbe::profile(f->window);
    p.currentApplicationMode = CLOUD_MODE_TCP;
    f->window->setProfile(p);
    // The box returns to its first state, but the row keeps the state from the first click,
    // because the current mode is no longer MQTT.
    tls->click();
    QCOMPARE(tlsFrame->isEnabled(), !before);

    // Azure: the connection string, with the file rows for certificates.
    auto *azure = f->child<QComboBox>("mudbusAzureMode_cbx");
    // The rows are checked with isHidden, which looks at the widget's own flag. This model does
    // not list Azure, so isVisible would be false whatever the combo does.
    f->child<QLineEdit>("modbusConnectStr_lineEdit")->setText("HostName=x");
    azure->setCurrentIndex(1);
    // Changing the Azure mode clears the text, so a connection string does not remain under the
    // other kind of sign-in.
    QCOMPARE(f->child<QLineEdit>("modbusConnectStr_lineEdit")->text(), QString());
    QVERIFY(!f->child<QWidget>("connectStrTip")->isHidden());
    QVERIFY(!f->child<QWidget>("mudbusAwsCAFile_frame")->isHidden());
    azure->setCurrentIndex(0);
    QVERIFY(f->child<QWidget>("connectStrTip")->isHidden());
    QVERIFY(f->child<QWidget>("mudbusAwsCAFile_frame")->isHidden());
    QVERIFY(!f->child<QWidget>("modbusConnectStr_frame")->isHidden());
}

// The frames the rules name are the form's: a misspelt name would silently
// leave a frame as it was.
void TestGatewayPage::everyNamedWidgetIsOnTheForm()
{
    QWidget *window = f->open();
    QStringList names;
    // Goes over the numbers 0 to 8, with and without LoRaWAN, and so also covers modes that a
    // single model does not offer.
    for (int mode = 0; mode <= 8; ++mode) {
        for (bool lora : {false, true}) {
            for (const GatewayRules::Visibility &v : GatewayRules::modeFrames(mode, QLatin1Char('5'), lora))
                names << QLatin1String(v.name);
        }
    }
    for (int protocol = 0; protocol <= 3; ++protocol) {
        for (const GatewayRules::Visibility &v : GatewayRules::protocolFrames(protocol, QLatin1Char('7')))
            names << QLatin1String(v.name);
    }
    for (const char *model : {"RK4487", "RK5587", "RK5887"}) {
        for (const GatewayRules::Visibility &v : GatewayRules::modelFrames(QLatin1String(model), true))
            names << QLatin1String(v.name);
    }
    for (const char *name : GatewayRules::kRs232Marked)
        names << QLatin1String(name);
    for (const char *name : GatewayRules::kBasicMarked)
        names << QLatin1String(name);
    // The same frame appears in many rows, and without this a missing one would be listed again
    // and again.
    names.removeDuplicates();
    QStringList missing;
    for (const QString &name : names) {
        // A failed lookup is collected here, so that one run names all the missing widgets at
        // once.
        if (!window->findChild<QWidget *>(name))
            missing << name;
    }
    QCOMPARE(missing, QStringList());
}

void TestGatewayPage::modeFramesOnTheWindow_data()
{
    QTest::addColumn<int>("mode");
    // These are the five modes in this model's list, as profileSetsUpTheTabs_data has them. For
    // any other mode findData would return -1.
    for (int mode : {CLOUD_MODE_TCP, CLOUD_MODE_UDP, CLOUD_MODE_AWS, CLOUD_MODE_IOT_CLOUD, CLOUD_MODE_MQTT})
        QTest::addRow("mode %d", mode) << mode;
}

// A mode picked on the basic tab shows exactly the frames of its row.
void TestGatewayPage::modeFramesOnTheWindow()
{
    QFETCH(int, mode);
    QVERIFY(openGateway("RK5587"));
    clickTab(0);
    auto *modes = f->child<QComboBox>("mudbusApplicationMode_cbx");
    // From another mode, so that the pick changes the current item.
    modes->setCurrentIndex(modes->findData(mode == CLOUD_MODE_MQTT ? CLOUD_MODE_TCP : CLOUD_MODE_MQTT));
    modes->setCurrentIndex(modes->findData(mode));
    // Makes sure that the pick took effect. Otherwise the frames of the previous mode would be
    // compared with this mode's row.
    QCOMPARE(modes->currentData().toInt(), mode);
    QWidget *tab = f->child<QWidget>("modbusBasicTab");
    // The last entry for a name is the one that holds.
    QMap<QString, bool> shown;
    // Inserting a name a second time replaces the first value, so the map ends up with the state
    // that holds after all entries are applied in order.
    for (const GatewayRules::Visibility &v : GatewayRules::modeFrames(mode, QLatin1Char('5'), false))
        shown.insert(QLatin1String(v.name), v.visible);
    QStringList wrong;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        // isVisibleTo(tab) tells whether the frame would show if the tab did, so the answer does
        // not depend on the window being on screen.
        if (f->child<QWidget>(qPrintable(it.key()))->isVisibleTo(tab) != it.value())
            wrong << it.key();
    }
    // A fixed fact beside the table. The loop above compares the window with the rules, and would
    // still pass if both were wrong in the same way.
    QVERIFY(shown.value("mudbusBasic1_frame") == (mode == CLOUD_MODE_AWS || mode == CLOUD_MODE_IOT_CLOUD));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    // The two heartbeat rows start closed in the TCP and UDP modes.
    if (mode == CLOUD_MODE_TCP || mode == CLOUD_MODE_UDP) {
        QVERIFY(!f->child<QCheckBox>("mudbusCustomHeartbeat_cb")->isChecked());
        QVERIFY(!f->child<QWidget>("mudbusCustomHeartbeat_frame")->isVisibleTo(tab));
    }
}

// A device in AWS mode: its server address shown, only the AWS file rows on.
void TestGatewayPage::awsRecordFillsItsRows()
{
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    // Set before the click, so the first read of the basic tab already brings an AWS record.
    device->setParam(ModeParam, QByteArray(1, char(CLOUD_MODE_AWS)));
    clickTab(0);
    QCOMPARE(f->child<QComboBox>("mudbusApplicationMode_cbx")->currentText(), QString("AWS"));
    QCOMPARE(f->child<QLineEdit>("mudbusAwsServerAddr_lineEdit")->text(), QString("device-endpoint.iot.example.com"));
    QVERIFY(f->child<QWidget>("mudbusAwsServerAddr_frame")->isVisible());
    // The file rows of AWS and of MQTT with TLS are separate frames, and the mode decides which of
    // them can be used.
    QVERIFY(f->child<QWidget>("mudbusAwsCAFile_frame")->isEnabled());
    QVERIFY(!f->child<QWidget>("mudbusMqttTlsCAFile_frame")->isEnabled());
    QCOMPARE(KorvenaMainProbe::profile(f->window).currentApplicationMode, int(CLOUD_MODE_AWS));
    // Another mode's record clears the address it does not carry.
    device->setParam(ModeParam, QByteArray(1, char(CLOUD_MODE_TCP)));
    clickTab(0);
    // The text must be emptied and not just hidden, or the old address would come back into view
    // with the next switch to AWS.
    QCOMPARE(f->child<QLineEdit>("mudbusAwsServerAddr_lineEdit")->text(), QString());
    QVERIFY(!f->child<QWidget>("mudbusAwsCAFile_frame")->isEnabled());
}

// A baud rate the RS232 list lacks shows none, and a save keeps the device's.
void TestGatewayPage::unlistedBaudRateIsKeptOnSave()
{
    CabledDevice *device = openGateway("RK5587");
    QVERIFY(device);
    QByteArray block = device->param(UartConfig, portIndex(2));
    // The rate fills the first four bytes with the lowest one first: 60 09 00 00 is 0x0960, and 9
    // * 256 + 96 = 2400.
    block.replace(0, 4, QByteArray::fromHex("60090000"));  // 2400
    device->setParam(UartConfig, block, portIndex(2));
    clickTab(2);
    QCOMPARE(f->child<QComboBox>("rs232BaudRate_cbx")->currentIndex(), -1);
    f->requests.clear();
    click("rs232Save_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL}));
    // The combo has nothing selected, so this text has to come from the rate that was read.
    QCOMPARE(f->requests.map(0).value("baudrate"), QVariant("2400"));
    QCOMPARE(device->param(UartConfig, portIndex(2)).left(4), QByteArray::fromHex("60090000"));
}

// A destination typed into the basic tab (TCP) or the RS232 tab (TCP
// client) and saved: a port the device's 16 bits cannot hold, or an address
// it cannot use, is refused with nothing sent; anything else is what the
// tab shows when read again.
void TestGatewayPage::typedValuesReachTheDeviceAsTyped_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");   // the box; empty: accepted
    QTest::addColumn<QString>("shown");     // what a read shows afterwards

    const QString ports = range("1-65535");
    // An empty text has two uses: in the refusal column it means accepted, and in the shown column
    // it fills the rows that end at a refusal.
    const QString none;
    for (const char *model : {"RK5587", "RK5787"}) {
        const QString m = QLatin1String(model);
        // 65536 is the first number that does not fit into 16 bits. Cut to 16 bits, 70000 would
        // become 70000 - 65536 = 4464, a port that looks valid but was not typed. Zero fits, and
        // is refused all the same.
        for (const char *port : {"70000", "99999", "65536", "0"}) {
            QTest::addRow("%s RS232 first port %s", model, port)
                << m << 2 << "rs232ServerPort1_lineedit" << port << ports << none;
            QTest::addRow("%s basic first server port %s", model, port)
                << m << 0 << "mudbusServerPort1_lineedit" << port << ports << none;
        }
        QTest::addRow("%s RS232 second port 65536", model)
            << m << 2 << "rs232ServerPort2_lineedit" << "65536" << ports << none;
        // The largest port must pass and come back unchanged, so the limit is tested from both
        // sides.
        QTest::addRow("%s RS232 first port 65535", model)
            << m << 2 << "rs232ServerPort1_lineedit" << "65535" << none << "65535";
        QTest::addRow("%s RS232 second port 1", model) << m << 2 << "rs232ServerPort2_lineedit" << "1" << none << "1";
        QTest::addRow("%s basic second server port 99999", model)
            << m << 0 << "mudbusServerPort2_lineedit" << "99999" << ports << none;
        QTest::addRow("%s basic first server port 65535", model)
            << m << 0 << "mudbusServerPort1_lineedit" << "65535" << none << "65535";
    }
    // Blanks alone count as no address, so the message is the one for a missing destination and
    // not the one for an invalid address.
    QTest::newRow("RK5587 RS232 first address of blanks")
        << "RK5587" << 2 << "rs232ServerAddr1_lineedit" << "   "
        << "Attention: Please add at least one destination IP addresses." << none;
    QTest::newRow("RK5587 RS232 first address with a blank")
        << "RK5587" << 2 << "rs232ServerAddr1_lineedit" << "a b" << "Attention: Please enter a valid address." << none;
    // Blanks around an address are accepted and dropped, while a blank inside one, in the row
    // above, is refused.
    QTest::newRow("RK5587 RS232 first address, blanks around")
        << "RK5587" << 2 << "rs232ServerAddr1_lineedit" << " dtu2.example.net " << none << "dtu2.example.net";
    QTest::newRow("RK5787 RS232 first address") << "RK5787" << 2 << "rs232ServerAddr1_lineedit" << "192.0.2.77"
                                                << none << "192.0.2.77";
    // The description edit takes no more than the device's 32 bytes, and
    // never half a character.
    QTest::newRow("RK5587 description, 48 Chinese")
        << "RK5587" << 0 << "mudbusDescription_lineEdit" << QString::fromUtf8("泵站一号").repeated(12) << none
        << QString::fromUtf8("泵站一号泵站一号泵站");
    // Plain letters take one byte each, so 32 of the 40 fit.
    QTest::newRow("RK5787 description, 40 letters")
        << "RK5787" << 0 << "mudbusDescription_lineEdit" << QString(40, 'h') << none << QString(32, 'h');
}

void TestGatewayPage::typedValuesReachTheDeviceAsTyped()
{
    QFETCH(QString, model);
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, shown);
    QVERIFY(openGateway(model));
    clickTab(tab == 0 ? 1 : 0);
    clickTab(tab);
    if (tab == 0) {
        // The TCP mode shows the server destinations.
        auto *mode = f->child<QComboBox>("mudbusApplicationMode_cbx");
        // The mode is changed on the page and not in the device, so the save sends the new mode
        // together with the typed value.
        mode->setCurrentIndex(mode->findData(int(CLOUD_MODE_TCP)));
        QVERIFY(f->child<QWidget>("mudbusTcpDestIpAddr_frame")->isVisible());
    } else {
        // The port starts disabled. Its edits take no typing until it is switched on.
        f->child<QCheckBox>("rs232Enable_cb")->click();
        QCOMPARE(f->child<QComboBox>("rs232Protocol_cbx")->currentText(), QString("TCP"));
    }
    const char *save = tab == 0 ? "mudbusBasicSave_btn" : "rs232Save_btn";
    auto *edit = f->child<QLineEdit>(field.toLatin1().constData());
    QVERIFY(edit->isVisible());
    // The edit still holds the value that was read, and typing would otherwise be added to it.
    edit->clear();
    // Types through the edit as a user would, so that its limits apply. The 48 Chinese characters
    // take three bytes each in UTF-8: ten of them need 30 bytes, and an eleventh would need 33,
    // more than the 32 there are. Ten remain, with two bytes unused.
    typeText(edit, typed);
    // What the edit took of the typing: a description stops at its bytes.
    QCOMPARE(edit->text(), field.contains("Description") ? shown : typed);
    f->requests.clear();
    click(save);
    // The marker closes the log in both cases: alone after a refusal, and behind the write after
    // an accepted save.
    QVERIFY(f->sendMarker());
    if (!refusal.isEmpty()) {
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
        // The box names the field it marks.
        QTRY_COMPARE(f->boxes.seen, ShownForms::namedBoxes({field}, refusal.mid(int(qstrlen("Attention: ")))));
        // The marked field must be the one that was typed into, not merely some field on the tab.
        QVERIFY(edit->styleSheet().contains("225,0,0"));
        return;
    }
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL, ACCESS_NONE}));
    QVERIFY(f->boxes.seen.isEmpty());
    // Emptied so that the text compared at the end can only have come from the new read.
    edit->clear();
    clickTab(tab == 0 ? 1 : 0);
    clickTab(tab);
    // For the address typed with blanks around it this is the trimmed text, for a long description
    // the part that fitted.
    QCOMPARE(edit->text(), shown);
}

// Supplies the main function with an application object, which the widgets need. The moc file is
// included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TestGatewayPage)
#include "tst_gatewaypage.moc"
