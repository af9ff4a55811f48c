// The LoRaWAN page through the real window, offscreen: the reads and which
// tabs their records fill, the Basic and Advanced tabs against simulated
// devices (a LoRaWAN controller, a node and a sensor through the NFC
// reader), the join type, the region plans of the Channel tab and what the
// device profile changes on the page.

#include "pages/lorawan/core/lorawanplans.h"
#include "pages/lorawan/lorawanpage.h"
#include "tests/support/devicelog.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/korvenaresources.h"
#include "dialogs/waitingwnd.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The simulated devices are given this password and connectCabled logs in with the same one, so
// both sides have to use this constant.
const char kPassword[] = "123456";

// Packs a 32-bit value the way plantLoraRegisters is fed here: four bytes, lowest byte first.
// 0x260b1234 becomes 34 12 0b 26, and 1100 (0x044c) becomes 4c 04 00 00.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}


// Values planted in a cabled device, by register, for the controller layout
// (shift 0) or the node layout (the block from 176 moved 10 up).
void plantValues(CabledDevice *device, bool node)
{
    // The data rate goes to register 176 on a controller and 186 on a node, and the registers from
    // 177 to 189 move by the same 10. The RS232 port follows too (204 against 214), while the
    // frame counters at 248 and 252 stay where they are in both layouts.
    const int shift = node ? 10 : 0;
    plantLoraRegisters(device, 0, QByteArray(1, 0));              // working mode: class A
    // Both layouts are planted as ABP: 1 for a controller, 0 for a node. The two device tests then
    // expect the same "ABP" on the page, which fails if the inversion is applied to the wrong kind
    // of device.
    plantLoraRegisters(device, 1, QByteArray(1, node ? 0 : 1));   // ABP (the node stores it inverted)
    plantLoraRegisters(device, 2, QByteArray(1, 0));              // ADR off
    plantLoraRegisters(device, 3, u32(0x123456));                 // network ID
    plantLoraRegisters(device, 7, u32(0x260b1234));               // device address
    plantLoraRegisters(device, 11, QByteArray::fromHex("a1b2c3d4e5f60708"));
    plantLoraRegisters(device, 19, QByteArray::fromHex("70b3d57ed0000abc"));
    plantLoraRegisters(device, 27, QByteArray::fromHex("00112233445566778899aabbccddeeff"));
    plantLoraRegisters(device, 43, QByteArray::fromHex("ffeeddccbbaa99887766554433221100"));
    plantLoraRegisters(device, 59, QByteArray::fromHex("0123456789abcdef0123456789abcdef"));
    plantLoraRegisters(device, 75, u32(1100));
    plantLoraRegisters(device, 79, u32(2200));
    plantLoraRegisters(device, 83, u32(5300));
    plantLoraRegisters(device, 91, QByteArray(1, 16));            // TX power
    plantLoraRegisters(device, 92, QByteArray(1, 99));            // application port
    // The confirm mode works as two bits, alarm in bit 0 and regular uplinks in bit 1. So 2 ticks
    // the regular box and leaves the alarm box clear; the basicFill rows cover 0, 1 and 3.
    plantLoraRegisters(device, 93, QByteArray(1, 2));             // regular uplinks confirmed
    plantLoraRegisters(device, 176 + shift, QByteArray(1, 3));    // data rate
    plantLoraRegisters(device, 177 + shift, u32(923300000));      // RX2 frequency
    plantLoraRegisters(device, 181 + shift, QByteArray(1, 2));    // RX2 data rate
    plantLoraRegisters(device, 182 + shift, u32(100));            // duty cycle
    plantLoraRegisters(device, 186 + shift, QByteArray(1, 1));    // duty cycle switch
    plantLoraRegisters(device, 187 + shift, QByteArray(1, 7));    // join trials
    plantLoraRegisters(device, 188 + shift, QByteArray(1, 2));    // retransmissions
    plantLoraRegisters(device, 189 + shift, u32(33));             // ACK timeout
    plantLoraRegisters(device, node ? 214 : 204, QByteArray(1, 12));  // RS232 port
    // 4660 is 0x1234. The counters are expected in decimal, while the network ID and device
    // address planted above are expected as hexadecimal digits.
    plantLoraRegisters(device, 248, u32(4660));
    plantLoraRegisters(device, 252, u32(22));
}

// A record as a device sends it: numbers as text.
GET_LORA_GENGERAL_INFO deviceRecord(const QString &region, const QStringList &masks = {},
                                    const QStringList &frequencies = {})
{
    // Builds a record with the least the page needs: a region number as text, six mask words,
    // eight frequencies in Hz, join type 0 (OTAA) and an RX2 frequency. Tests change further
    // members afterwards, and the ones they leave alone stay as the record type initialises them.
    GET_LORA_GENGERAL_INFO r;
    r.frequenceIndex = region;
    QString *words[6] = {&r.channemMask, &r.cm1, &r.cm2, &r.cm3, &r.cm4, &r.cm5};
    // Word w holds channels 16*w to 16*w+15, lowest bit first. Words the caller leaves out become
    // "0000", so a short list such as {"0007"} enables channels 0 to 2 and nothing else.
    for (int w = 0; w < 6; ++w)
        *words[w] = masks.value(w, QStringLiteral("0000"));
    QString *fre[8] = {&r.fre0, &r.fre1, &r.fre2, &r.fre3, &r.fre4, &r.fre5, &r.fre6, &r.fre7};
    // A missing frequency becomes an empty string, which the list page shows as "0" for a channel
    // that is off.
    for (int n = 0; n < 8; ++n)
        *fre[n] = frequencies.value(n);
    r.joinType = QStringLiteral("0");
    r.rx2Fre = QStringLiteral("869525000");
    return r;
}

// Returns the texts in list order. The order matters to the callers, because a record moves its
// own region to the front of the region combos.
QStringList items(QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

// The list page's channels as "checked/box enabled/edit enabled/text" rows.
QStringList listRows(Ui_korvenaMain *ui)
{
    // The row number is the channel number, so these two arrays must stay in the same order as
    // each other. A locked default channel reads "x-- 868.1", an unused one "-b- 0" and an extra
    // one in use "xbe 867.1".
    QCheckBox *const boxes[8] = {ui->channel0_cb, ui->channel1_cb, ui->channel2_cb, ui->channel3_cb,
                                 ui->channel4_cb, ui->channel5_cb, ui->channel6_cb, ui->channel7_cb};
    QLineEdit *const edits[8] = {ui->frequency0_lineedit, ui->frequency1_lineedit, ui->frequency2_lineedit,
                                 ui->frequency3_lineedit, ui->frequency4_lineedit, ui->frequency5_lineedit,
                                 ui->frequency6_lineedit, ui->frequency7_lineedit};
    QStringList rows;
    for (int n = 0; n < 8; ++n) {
        // Packing four properties into one string lets a test compare a whole channel at once, and
        // a failure prints the state of box and edit together with the text.
        rows.append(QStringLiteral("%1%2%3 %4")
                        .arg(boxes[n]->isChecked() ? 'x' : '-')
                        .arg(boxes[n]->isEnabled() ? 'b' : '-')
                        .arg(edits[n]->isEnabled() ? 'e' : '-')
                        .arg(edits[n]->text()));
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the slot of
// the same name ending in _data. The tests share nothing but the pointer to the fixture, which is
// made anew around each of them.
class TestLorawanPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void nothingIsReadBeforeAStatusRecord();
    void readsCarryTheTabIndex();
    void tabClickOutsideTheTabsKeepsTheIndex();
    void recordBeforeAStatusRecordShowsDefaults();
    void controllerShowsItsValues();
    void nodeShowsItsValues();
    void sensorShowsMaskedKeys();
    void recordFillsOnlyTheTabsOfItsIndex();
    void pendingTabsAreNotOverwritten();
    void basicFill_data();
    void basicFill();
    void joinTypeSwitchesFieldsAndVersions();
    void regionPlans_data();
    void regionPlans();
    void deviceRecordDefaultChannelStaysChecked();
    void regionDefaultsLeaveTheCombosAlone();
    void regionCombosFollowEachOther();
    void fixedPlanPageSetUp();
    void channelRowsShowTheirWholeText();
    void profileChangesThePage_data();
    void profileChangesThePage();

private:
    // Both accessors look into the window of the current fixture through the probe, so they may be
    // called only once a test has opened the window or connected a device.
    LorawanPage *page() { return KorvenaMainProbe::lorawanPage(f->window); }
    Ui_korvenaMain *ui() { return KorvenaMainProbe::ui(f->window); }
    // A window that has seen a status record of the model, without a device.
    void pretendStatusRead(const QString &productName);

    WindowFixture *f = nullptr;
};

// Qt Test calls this before each test function and before each row of a data-driven one, so no row
// sees widgets or requests left by the row before.
void TestLorawanPage::init()
{
    f = new WindowFixture;
}

void TestLorawanPage::cleanup()
{
    delete f;
    f = nullptr;
    // The style sheet belongs to the application and outlives the fixture.
    // channelRowsShowTheirWholeText sets it, and without this reset the tests after it would run
    // with that styling.
    qApp->setStyleSheet(QString());
}

// Lets a test hand records straight to receiveLora without waiting for a device. The info is taken
// by reference, so the changes reach the window's own copy. No profile is applied here; a test
// that depends on one sets it itself.
void TestLorawanPage::pretendStatusRead(const QString &productName)
{
    f->open();
    GET_DEVICE_INFO &info = KorvenaMainProbe::lastDeviceInfo(f->window);
    info.productName = productName;
    // This flag separates real values from defaults: recordBeforeAStatusRecordShowsDefaults leaves
    // it unset, and there the page ignores what the record holds.
    info.statusRead = true;
}

// Opening the page and clicking a tab without a status record must still show the page, mark its
// menu button and remember the tab, but send no request.
void TestLorawanPage::nothingIsReadBeforeAStatusRecord()
{
    f->open();
    f->child<QPushButton>("lorawan_btn")->click();
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 3);
    QCOMPARE(f->child<QFrame>("lorawan_frame")->styleSheet(),
             QString("color: rgb(255, 255, 255);border:0px;background-color: #313a49;"));
    emit ui()->tabWidget_2->tabBarClicked(2);
    // No device, so a sent request would show here at once.
    QCOMPARE(f->requests.size(), 0);
    // The index moves even though nothing was sent, so a record that arrives later is placed by
    // the tab clicked last.
    QCOMPARE(page()->readIndex(), 2);
}

// Opening the page asks with index -1, which fills all tabs, and a tab click asks with the number
// of that tab: 0 for Basic, 1 for Channel, 2 for Advanced.
void TestLorawanPage::readsCarryTheTabIndex()
{
    QVERIFY(f->connectCabled("RK4442"));
    // Connecting sends requests of its own; they are dropped so that request 0 below is the one
    // from opening the page.
    f->requests.clear();
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());
    // The three clicks come without a wait between them, in an order that is neither rising nor
    // falling. The requests have to come out one per click and in click order.
    for (int tab : {1, 0, 2})
        emit ui()->tabWidget_2->tabBarClicked(tab);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_LORAWAN, ACCESS_READ_LORAWAN, ACCESS_READ_LORAWAN, ACCESS_READ_LORAWAN}));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readIndex", -1}}));
    // Comparing two QVariants can convert between types, so the map comparison above would also
    // accept an index held as another number type. The type is therefore checked by itself.
    QCOMPARE(f->requests.map(0).value("readIndex").type(), QVariant::Int);
    QCOMPARE(f->requests.map(1), (QVariantMap{{"readIndex", 1}}));
    QCOMPARE(f->requests.map(2), (QVariantMap{{"readIndex", 0}}));
    QCOMPARE(f->requests.map(3), (QVariantMap{{"readIndex", 2}}));
    QCOMPARE(page()->readIndex(), 2);
    QVERIFY(!KorvenaMainProbe::waitingWnd(f->window)->isVisible());
}

// A click beside the tabs sends one empty map; the answer fills the tabs of
// the index before.
void TestLorawanPage::tabClickOutsideTheTabsKeepsTheIndex()
{
    // The first click sets the index to 2. The marker "x" in one Advanced and one Basic field then
    // shows which tab the second answer fills: TX power is replaced from register 91, and the
    // application port keeps its "x".
    CabledDevice *device = f->connectCabled("RK4442");
    QVERIFY(device);
    emit ui()->tabWidget_2->tabBarClicked(2);
    QVERIFY(f->waitIdle());
    ui()->txPower_lineedit->setText("x");
    ui()->ApplicationPort_lineedit->setText("x");
    f->requests.clear();
    emit ui()->tabWidget_2->tabBarClicked(-1);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_LORAWAN});
    QCOMPARE(f->requests.requests.at(0).list, QVariantList{QVariantMap()});
    QCOMPARE(page()->readIndex(), 2);
    // The register byte is a char, which may be signed, so it goes through quint8 before it is
    // printed; otherwise a value above 127 could turn negative.
    QCOMPARE(ui()->txPower_lineedit->text(), QString::number(quint8(device->loraRegisters().at(91))));
    QCOMPARE(ui()->ApplicationPort_lineedit->text(), QString("x"));
}

// With no status record, receiveLora shows defaults in place of the record's values: OTAA, an
// empty device EUI and EU868, though the record says join type 1, a device EUI and region 5.
void TestLorawanPage::recordBeforeAStatusRecordShowsDefaults()
{
    f->open();
    // ABP and US915 are chosen first so that the checks can fail: OTAA and EU868 appear below only
    // if the record really puts the page back to its defaults.
    ui()->joinType_cbx->setCurrentIndex(1);
    ui()->supportFre_cbx->setCurrentIndex(ui()->supportFre_cbx->findText("US915"));
    GET_LORA_GENGERAL_INFO r = deviceRecord("5", {"0007"});
    r.joinType = "1";
    r.devEui = "abcdef0123456789";
    page()->receiveLora(r);
    QCOMPARE(ui()->joinType_cbx->currentIndex(), 0);
    QCOMPARE(page()->joinType(), 0);
    QCOMPARE(items(ui()->loraVersion_cbx), (QStringList{"V1.0.2", "V1.0.3", "V1.1.0"}));
    QVERIFY(ui()->deviceEUI_lineedit->text().isEmpty());
    QCOMPARE(ui()->loraChannel_stackedWidget->currentIndex(), 0);
    QCOMPARE(ui()->supportFre2_cbx->currentText(), QString("EU868"));
    QCOMPARE(page()->minFrequency(), 863.0f);
    QCOMPARE(page()->defaultChannels(), (QStringList{"868.1", "868.3", "868.5"}));
}

// The RK4442 on a cable: every Basic and Advanced value as the device holds
// it, keys in clear.
void TestLorawanPage::controllerShowsItsValues()
{
    // The device is added, given its password and planted before it is connected, so the values
    // are in its registers by the time the page reads them.
    CabledDevice *device = f->sim->addCabledDevice("RK4442");
    QVERIFY(device);
    device->setPassword(kPassword);
    plantValues(device, false);
    QVERIFY(f->connectCabled(device, kPassword));
    // Kept to prove that the read moves this combo. The planted RX2 data rate is 2, and the later
    // check that the combo did not start at 2 rules out a match by chance.
    const int rx2Before = ui()->rx2Datarate_cbx->currentIndex();
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());

    Ui_korvenaMain *u = ui();
    // The EUIs were planted as raw bytes and are shown in upper-case hexadecimal; the keys, the
    // network ID and the device address come out in lower case.
    QCOMPARE(u->deviceEUI_lineedit->text(), QString("A1B2C3D4E5F60708"));
    QCOMPARE(u->appEUI_lineedit->text(), QString("70B3D57ED0000ABC"));
    QCOMPARE(u->ApplicationPort_lineedit->text(), QString("99"));
    QCOMPARE(u->loraRs232Port_lineedit->text(), QString("12"));
    QCOMPARE(u->datarate_cbx->currentIndex(), 3);
    QVERIFY(!u->adrMode_cb->isChecked());
    QCOMPARE(u->appKey_lineEdit->text(), QString("0123456789abcdef0123456789abcdef"));
    QCOMPARE(u->networkID_lineEdit->text(), QString("123456"));
    QCOMPARE(u->devAddr_lineEdit->text(), QString("260b1234"));
    QCOMPARE(u->networkSessionKey_lineEdit->text(), QString("00112233445566778899aabbccddeeff"));
    QCOMPARE(u->appSessionKey_lineEdit->text(), QString("ffeeddccbbaa99887766554433221100"));
    QVERIFY(u->loraRegularConfirmed_cb->isChecked());
    QVERIFY(!u->loraAlarmConfirm_cb->isChecked());
    QCOMPARE(u->joinType_cbx->currentText(), QString("ABP"));
    QCOMPARE(page()->joinType(), 1);
    // isVisibleTo asks whether the row would show if its tab were in front. The answer therefore
    // does not depend on which tab is open, as isVisible would.
    QVERIFY(u->devAddr_frame->isVisibleTo(u->tab_4) && !u->appKey_frame->isVisibleTo(u->tab_4));
    // The RK4442 works in Class C only: class A has no item to show.
    QCOMPARE(items(u->loraWorkingMode_cbx), QStringList{"Class C"});
    QCOMPARE(u->loraWorkingMode_cbx->currentIndex(), -1);
    // A controller's version stays at the join type's first item.
    QCOMPARE(u->loraVersion_cbx->currentText(), QString("V1.0.2"));

    QCOMPARE(u->txPower_lineedit->text(), QString("16"));
    QCOMPARE(u->receDelay1_lineedit->text(), QString("1100"));
    QCOMPARE(u->receDelay2_lineedit->text(), QString("2200"));
    QCOMPARE(u->joinDelay_lineedit->text(), QString("5300"));
    QCOMPARE(u->joinTrials_lineedit->text(), QString("7"));
    QCOMPARE(u->retx_lineedit->text(), QString("2"));
    // The device holds Hz and the page shows MHz without trailing zeros: 923300000 becomes 923.3.
    QCOMPARE(u->rx2ChannelFreq_lineedit->text(), QString("923.3"));
    QCOMPARE(u->rx2Datarate_cbx->currentIndex(), 2);
    QVERIFY(rx2Before != 2);
    QCOMPARE(u->ackTimeout_lineedit->text(), QString("33"));
    QVERIFY(u->dutyCycleSwitch_cb->isChecked());
    QCOMPARE(u->dutyCycle_lineedit->text(), QString("100"));
    QCOMPARE(u->uplinkFrameCounter_lineEdit->text(), QString("4660"));
    QCOMPARE(u->downlinkFrameCounter_lineEdit->text(), QString("22"));
    QVERIFY(!u->loraApply_btn->isVisible());
}

// The RK44-D4 keeps its registers in the node layout; the page shows the
// same values, and the profile hides the rows the node does without.
void TestLorawanPage::nodeShowsItsValues()
{
    // The same values as in the controller test, at node addresses and with the join type
    // inverted. A page that read the node with the controller layout would take the data rate from
    // register 176, where nothing was planted.
    CabledDevice *device = f->sim->addCabledDevice("RK44-D4");
    QVERIFY(device);
    device->setPassword(kPassword);
    plantValues(device, true);
    QVERIFY(f->connectCabled(device, kPassword));
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());

    Ui_korvenaMain *u = ui();
    QCOMPARE(u->deviceEUI_lineedit->text(), QString("A1B2C3D4E5F60708"));
    QCOMPARE(u->joinType_cbx->currentText(), QString("ABP"));
    QCOMPARE(u->devAddr_lineEdit->text(), QString("260b1234"));
    QCOMPARE(u->appKey_lineEdit->text(), QString("0123456789abcdef0123456789abcdef"));
    QCOMPARE(u->datarate_cbx->currentIndex(), 3);
    QCOMPARE(u->loraWorkingMode_cbx->currentText(), QString("Class A"));
    // The RX2 and join trial fields are filled from the record even though this device leaves just
    // two tabs in the tab widget.
    QCOMPARE(u->rx2ChannelFreq_lineedit->text(), QString("923.3"));
    QCOMPARE(u->joinTrials_lineedit->text(), QString("7"));
    QCOMPARE(u->rx2Datarate_cbx->currentIndex(), 2);
    QCOMPARE(u->loraRs232Port_lineedit->text(), QString("12"));
    QCOMPARE(u->uplinkFrameCounter_lineEdit->text(), QString("4660"));
    // The casts give the braced list a single element type whatever class a row has. These rows
    // are hidden by the profile, not by the join type, yet their fields are still filled, as the
    // data rate check above shows.
    for (QWidget *row : {static_cast<QWidget *>(u->loraWorkingMode_frame), static_cast<QWidget *>(u->frame_56),
                         static_cast<QWidget *>(u->loraRs232Port_frame), static_cast<QWidget *>(u->datarate_frame),
                         static_cast<QWidget *>(u->loraVersion_frame)})
        QVERIFY2(!row->isVisibleTo(u->tab_4), qPrintable(row->objectName()));
    QCOMPARE(u->tabWidget_2->count(), 2);
}

// A sensor through the NFC reader: EUIs in upper case, keys masked, the
// version item by its value.
void TestLorawanPage::sensorShowsMaskedKeys()
{
    // The NFC path gives different text from the cable for the same fields: keys and device
    // address come back as asterisks, and the LoRaWAN version is taken from the record instead of
    // staying at the first item.
    NfcReaderOptions options;
    options.model = QStringLiteral("HB400");
    QVERIFY(f->connectNfc(options));
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    f->requests.clear();
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_LORAWAN});

    Ui_korvenaMain *u = ui();
    const QString serial = KorvenaMainProbe::lastDeviceInfo(f->window).serialNumber;
    // The expected EUI is built from the serial number: six fixed digits and ten digits of the
    // serial starting at its second character, 16 hexadecimal digits in all.
    QCOMPARE(u->deviceEUI_lineedit->text(), QString("5CF09B" + serial.mid(1, 10)).toUpper());
    QCOMPARE(u->appEUI_lineedit->text(), QString("24E124C0002A0001"));
    // One asterisk stands for one hexadecimal digit: 32 for a 16-byte key, 8 for the 4-byte device
    // address.
    QCOMPARE(u->appKey_lineEdit->text(), QString(32, '*'));
    QCOMPARE(u->networkSessionKey_lineEdit->text(), QString(32, '*'));
    QCOMPARE(u->appSessionKey_lineEdit->text(), QString(32, '*'));
    QCOMPARE(u->devAddr_lineEdit->text(), QString(8, '*'));
    QCOMPARE(u->joinType_cbx->currentText(), QString("OTAA"));
    QCOMPARE(u->loraVersion_cbx->currentText(), QString("V1.1.0"));
    QCOMPARE(u->ApplicationPort_lineedit->text(), QString("85"));
    QVERIFY(u->adrMode_cb->isChecked());
    QCOMPARE(u->joinTrials_lineedit->text(), QString("3"));
    QCOMPARE(u->retx_lineedit->text(), QString("1"));
    QCOMPARE(u->rx2ChannelFreq_lineedit->text(), QString("869.525"));
    QCOMPARE(u->receDelay1_lineedit->text(), QString("1000"));
    // The first three are the EU868 default channels, checked and locked. The fourth is off: its
    // box can be ticked, but its frequency cannot be edited until then.
    QCOMPARE(listRows(u).mid(0, 4), (QStringList{"x-- 868.1", "x-- 868.3", "x-- 868.5", "-b- 0"}));
    // Sensors have no Advanced tab.
    QCOMPARE(u->tabWidget_2->count(), 2);
}

// Without a device a tab click does no more than move the read index, which lets the test steer
// where the next record goes.
void TestLorawanPage::recordFillsOnlyTheTabsOfItsIndex()
{
    pretendStatusRead("RK4442");
    GET_LORA_GENGERAL_INFO r = deviceRecord("4", {"0007"});
    r.appPort = "7";
    r.txPower = "9";
    emit ui()->tabWidget_2->tabBarClicked(0);
    page()->receiveLora(r);
    QCOMPARE(ui()->ApplicationPort_lineedit->text(), QString("7"));
    QVERIFY(ui()->txPower_lineedit->text() != "9");

    emit ui()->tabWidget_2->tabBarClicked(2);
    // The application port changes in the record as well, so the 7 that stays on the Basic tab
    // shows that index 2 left it alone. The next step does the same with the TX power for index 1.
    r.appPort = "8";
    page()->receiveLora(r);
    QCOMPARE(ui()->ApplicationPort_lineedit->text(), QString("7"));
    QCOMPARE(ui()->txPower_lineedit->text(), QString("9"));

    emit ui()->tabWidget_2->tabBarClicked(1);
    r.txPower = "10";
    page()->receiveLora(r);
    QCOMPARE(ui()->txPower_lineedit->text(), QString("9"));
    QCOMPARE(ui()->supportFre_cbx->currentText(), QString("EU868"));
}

// A tab saved over NFC and not yet written keeps the user's values, and
// Apply stays for it; a record with nothing pending hides Apply.
void TestLorawanPage::pendingTabsAreNotOverwritten()
{
    // The three flags in the window's shared state each guard one tab. No tab has been clicked, so
    // the records here are meant for all tabs and just the flags hold one back.
    pretendStatusRead("SV500");
    f->window->shared().loraBasicModify = true;
    ui()->loraApply_btn->show();
    ui()->ApplicationPort_lineedit->setText("7");
    GET_LORA_GENGERAL_INFO r = deviceRecord("10", {"0003"}, {"868900000", "869100000"});
    r.appPort = "8";
    r.txPower = "11";
    page()->receiveLora(r);
    QCOMPARE(ui()->ApplicationPort_lineedit->text(), QString("7"));
    QCOMPARE(ui()->txPower_lineedit->text(), QString("11"));
    QCOMPARE(ui()->supportFre_cbx->currentText(), QString("RU864"));
    // isHidden reports the button's own state. isVisible would also depend on its parents, and the
    // LoRaWAN page has not been opened in this test.
    QVERIFY(!ui()->loraApply_btn->isHidden());

    // The flags are turned round: Basic now takes the 8 from the record, while Advanced keeps 11
    // against the record's 12 and the region stays RU864 against the record's 4, which is EU868.
    f->window->shared().loraBasicModify = false;
    f->window->shared().loraAdvancedModify = true;
    f->window->shared().loraChannelModify = true;
    r.txPower = "12";
    r.frequenceIndex = "4";
    page()->receiveLora(r);
    QCOMPARE(ui()->ApplicationPort_lineedit->text(), QString("8"));
    QCOMPARE(ui()->txPower_lineedit->text(), QString("11"));
    QCOMPARE(ui()->supportFre_cbx->currentText(), QString("RU864"));
    QVERIFY(!ui()->loraApply_btn->isHidden());

    // With no flag left the same record hides Apply. Up to here one pending tab was enough to keep
    // the button.
    f->window->shared().loraAdvancedModify = false;
    f->window->shared().loraChannelModify = false;
    page()->receiveLora(r);
    QVERIFY(ui()->loraApply_btn->isHidden());
}

// Each row names the record fields to change and the widgets to look at as "name=value" text, so a
// new case needs no code as long as its names are known to basicFill.
void TestLorawanPage::basicFill_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("fields");   // field=value of the record
    QTest::addColumn<QStringList>("shown");    // widget=shown text (or index)

    QTest::newRow("confirm 0") << "RK44-D4" << "0000" << QStringList{"comfirmMode=0"}
                               << QStringList{"regular=0", "alarm=0"};
    QTest::newRow("confirm 1") << "RK44-D4" << "0000" << QStringList{"comfirmMode=1"}
                               << QStringList{"regular=0", "alarm=1"};
    QTest::newRow("confirm 3") << "RK44-D4" << "0000" << QStringList{"comfirmMode=3"}
                               << QStringList{"regular=1", "alarm=1"};
    QTest::newRow("confirm empty") << "RK44-D4" << "0000" << QStringList{"comfirmMode="}
                                   << QStringList{"regular=0", "alarm=0"};
    // 2 names neither join type, so the page keeps the ABP that basicFill put there first, both in
    // the combo and in joinType().
    QTest::newRow("join 2 keeps ABP") << "RK44-D4" << "0000" << QStringList{"joinType=2"}
                                      << QStringList{"join=ABP", "loraJoinType=1"};
    // An empty data rate falls back to the first item, here "0-SF12". The next row shows the other
    // case, where a number without an item is appended as its own item at index 6, after the six
    // rates 0 to 5.
    QTest::newRow("empty data rate") << "RK44-D4" << "0000" << QStringList{"datarate="}
                                     << QStringList{"datarate=0-SF12"};
    // A rate the list does not name shows its number, after the list's rates.
    QTest::newRow("data rate without item") << "RK44-D4" << "0000" << QStringList{"datarate=9"}
                                            << QStringList{"datarate=9", "datarateIndex=6"};
    QTest::newRow("working mode empty") << "RK44-D4" << "0000" << QStringList{"workingMode="}
                                        << QStringList{"class=Class A"};
    QTest::newRow("working mode 2") << "RK44-D4" << "0000" << QStringList{"workingMode=2"}
                                    << QStringList{"class=Class C"};
    // The CN470 combo follows the record only for variant 0001, where mode 1 gives index 0 and
    // mode 2 gives index 1. With variant 0000 the index 1 set beforehand stays.
    QTest::newRow("CN470 mode kept") << "RK44-D4" << "0000" << QStringList{"linkwanFreMode=1"}
                                     << QStringList{"cn470=1"};
    QTest::newRow("CN470 same") << "RK44-D4" << "0001" << QStringList{"linkwanFreMode=1"}
                                << QStringList{"cn470=0"};
    QTest::newRow("CN470 different") << "RK44-D4" << "0001" << QStringList{"linkwanFreMode=2"}
                                     << QStringList{"cn470=1"};
    // The version is looked up by item data, and the data depends on the join type. Under ABP
    // V1.0.3 carries 3 and no item carries 2, so version 2 selects nothing; under OTAA 2 is V1.0.3
    // and 3 is V1.1.0. The device address is masked for this product although the record carries
    // one.
    QTest::newRow("sensor ABP version 2") << "SV500" << "0000" << QStringList{"joinType=1", "loraVersion=2"}
                                          << QStringList{"versionIndex=-1", "devAddr=********"};
    QTest::newRow("sensor ABP version 3") << "SV500" << "0000" << QStringList{"joinType=1", "loraVersion=3"}
                                          << QStringList{"version=V1.0.3"};
    // For a cabled product the record's version 3 is ignored and the combo stays at its first
    // item, and the device address is shown in clear.
    QTest::newRow("cabled version stays") << "RK44-D4" << "0000" << QStringList{"loraVersion=3"}
                                          << QStringList{"version=V1.0.2", "devAddr=26011f00"};
    QTest::newRow("rx2 in MHz") << "RK44-D4" << "0000" << QStringList{"rx2Fre=869525000"}
                                << QStringList{"rx2=869.525"};
    // Every 100 Hz step the device holds, so that a save sends it back.
    QTest::newRow("rx2 to 100 Hz") << "RK44-D4" << "0000" << QStringList{"rx2Fre=869525100"}
                                   << QStringList{"rx2=869.5251"};
    QTest::newRow("rx2 whole MHz") << "RK44-D4" << "0000" << QStringList{"rx2Fre=923000000"}
                                   << QStringList{"rx2=923"};
    // Text that does not parse as a number counts as 0 Hz and is shown as "0".
    QTest::newRow("rx2 not a number") << "RK44-D4" << "0000" << QStringList{"rx2Fre=abc"}
                                      << QStringList{"rx2=0"};
    QTest::newRow("rx2 rate 5") << "RK44-D4" << "0000" << QStringList{"rx2Datarate=5"}
                                << QStringList{"rx2Datarate=5"};
    // The RX2 list names the rates 0 to 5. A rate beyond them is shown as its bare number, so the
    // value the device holds is not replaced by a listed one.
    QTest::newRow("rx2 rate 6 kept") << "RK44-D4" << "0000" << QStringList{"rx2Datarate=6"}
                                     << QStringList{"rx2DatarateText=6"};
    QTest::newRow("rx2 rate 8 kept") << "RK44-D4" << "0000" << QStringList{"rx2Datarate=8"}
                                     << QStringList{"rx2DatarateText=8"};
}

void TestLorawanPage::basicFill()
{
    QFETCH(QString, product);
    QFETCH(QString, variant);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, shown);

    pretendStatusRead(product);
    // Starts from the profile the window already has and changes two members, so the rest stays as
    // the window set it. The variant must be in place before the records arrive, because it
    // decides whether the CN470 mode is used.
    DeviceProfile profile = f->window->profile();
    profile.loraDevice = true;
    profile.oemVersion = variant;
    f->window->setProfile(profile);
    Ui_korvenaMain *u = ui();
    // What the page showed before: ABP, CN470 mode 1, RX2 rate 4.
    GET_LORA_GENGERAL_INFO before = deviceRecord("4", {"0007"});
    before.joinType = "1";
    before.rx2Datarate = "4";
    page()->receiveLora(before);
    // Index 1 differs from what mode 1 would select, so the row "CN470 same" can be told apart
    // from a combo that was never touched.
    u->freCN470_cbx->setCurrentIndex(1);

    // This record is ABP too, with a device address. A row that says nothing about the join type
    // is therefore tested with the ABP version list and the device address field in use.
    GET_LORA_GENGERAL_INFO r = deviceRecord("4", {"0007"});
    r.devAddr = "26011f00";
    r.joinType = "1";
    for (const QString &field : fields) {
        const QString name = field.section('=', 0, 0);
        // The value is all that follows the first equals sign, so "comfirmMode=" yields an empty
        // string, which is how the rows for empty fields are written.
        const QString value = field.section('=', 1);
        // The map points into the record itself, so writing through it sets the member. The check
        // after it stops on an unknown name, for which value() would return a null pointer.
        const QMap<QString, QString *> members = {
            {"comfirmMode", &r.comfirmMode}, {"joinType", &r.joinType},       {"datarate", &r.datarate},
            {"workingMode", &r.workingMode}, {"linkwanFreMode", &r.linkwanFreMode},
            {"loraVersion", &r.loraVersion}, {"rx2Fre", &r.rx2Fre},           {"rx2Datarate", &r.rx2Datarate},
        };
        QVERIFY2(members.contains(name), qPrintable(name));
        *members.value(name) = value;
    }
    page()->receiveLora(r);

    // Each name stands for one property of one widget, turned into text so that a single
    // comparison serves all rows. An unknown name fails the row instead of passing unchecked.
    for (const QString &item : shown) {
        const QString name = item.section('=', 0, 0);
        const QString value = item.section('=', 1);
        QString actual;
        if (name == "regular")
            actual = QString::number(u->loraRegularConfirmed_cb->isChecked());
        else if (name == "alarm")
            actual = QString::number(u->loraAlarmConfirm_cb->isChecked());
        else if (name == "join")
            actual = u->joinType_cbx->currentText();
        else if (name == "loraJoinType")
            actual = QString::number(page()->joinType());
        else if (name == "datarate")
            actual = u->datarate_cbx->currentText();
        else if (name == "datarateIndex")
            actual = QString::number(u->datarate_cbx->currentIndex());
        else if (name == "class")
            actual = u->loraWorkingMode_cbx->currentText();
        else if (name == "cn470")
            actual = QString::number(u->freCN470_cbx->currentIndex());
        else if (name == "version")
            actual = u->loraVersion_cbx->currentText();
        else if (name == "versionIndex")
            actual = QString::number(u->loraVersion_cbx->currentIndex());
        else if (name == "devAddr")
            actual = u->devAddr_lineEdit->text();
        else if (name == "rx2")
            actual = u->rx2ChannelFreq_lineedit->text();
        else if (name == "rx2Datarate")
            actual = QString::number(u->rx2Datarate_cbx->currentIndex());
        else if (name == "rx2DatarateText")
            actual = u->rx2Datarate_cbx->currentText();
        else
            QFAIL(qPrintable(name));
        QCOMPARE(actual, value);
    }
}

void TestLorawanPage::joinTypeSwitchesFieldsAndVersions()
{
    f->open();
    Ui_korvenaMain *u = ui();
    // Changing the combo is enough to switch the fields; no record is involved. ABP shows the
    // network ID, device address and two session keys and hides the application key, and OTAA does
    // the reverse.
    u->joinType_cbx->setCurrentIndex(1);
    QCOMPARE(items(u->loraVersion_cbx), (QStringList{"V1.0.2", "V1.0.3"}));
    // The same version text carries different data under the two join types: V1.0.3 is 3 for ABP
    // and 2 for OTAA. Code that uses the number has to know the join type.
    QCOMPARE(u->loraVersion_cbx->itemData(1).toInt(), 3);
    QVERIFY(u->devAddr_lineEdit->isEnabled() && u->networkSessionKey_lineEdit->isEnabled()
            && u->appSessionKey_lineEdit->isEnabled());
    QVERIFY(u->appKey_frame->isHidden());
    for (QWidget *w : {static_cast<QWidget *>(u->networkId_frame), static_cast<QWidget *>(u->devAddr_frame),
                       static_cast<QWidget *>(u->networkSessionKey_frame),
                       static_cast<QWidget *>(u->appSessionKey_frame)})
        QVERIFY(!w->isHidden());

    u->joinType_cbx->setCurrentIndex(0);
    QCOMPARE(items(u->loraVersion_cbx), (QStringList{"V1.0.2", "V1.0.3", "V1.1.0"}));
    QCOMPARE(u->loraVersion_cbx->itemData(1).toInt(), 2);
    QCOMPARE(u->loraVersion_cbx->itemData(2).toInt(), 3);
    // Refilling the list selects its first item again, so a version chosen under the other join
    // type is not carried over.
    QCOMPARE(u->loraVersion_cbx->currentIndex(), 0);
    QVERIFY(!u->devAddr_lineEdit->isEnabled() && !u->networkSessionKey_lineEdit->isEnabled()
            && !u->appSessionKey_lineEdit->isEnabled());
    QVERIFY(!u->appKey_frame->isHidden());
    for (QWidget *w : {static_cast<QWidget *>(u->networkId_frame), static_cast<QWidget *>(u->devAddr_frame),
                       static_cast<QWidget *>(u->networkSessionKey_frame),
                       static_cast<QWidget *>(u->appSessionKey_frame)})
        QVERIFY(w->isHidden());
}

// The Channel tab for device records of each kind of region.
void TestLorawanPage::regionPlans_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QStringList>("frequencies");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("combo");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("shown");   // enabled-index text, or the list rows joined with "|"

    // Four full words and the low half of the fifth make 4*16+8 = 72 channels; six full words make
    // 96.
    const QStringList all72{"FFFF", "FFFF", "FFFF", "FFFF", "00FF", "0000"};
    const QStringList all96{"FFFF", "FFFF", "FFFF", "FFFF", "FFFF", "FFFF"};
    QTest::newRow("EU868 defaults")
        << "4" << QStringList{"0007"} << QStringList{"868100000", "868300000", "868500000"} << 0
        << QStringList{"EU868", "IN865", "RU864"} << 863.0 << 870.0
        << "x-- 868.1|x-- 868.3|x-- 868.5|-b- 0|-b- 0|-b- 0|-b- 0|-b- 0";
    // Mask 0009 has bits 0 and 3 set. Channel 3 is on and can be edited, while channels 1 and 2
    // stay checked and locked although their bits are clear, because they still hold their default
    // frequencies.
    QTest::newRow("EU868 extra channel")
        << "4" << QStringList{"0009"} << QStringList{"868100000", "868300000", "868500000", "867100000"} << 0
        << QStringList{"EU868", "IN865", "RU864"} << 863.0 << 870.0
        << "x-- 868.1|x-- 868.3|x-- 868.5|xbe 867.1|-b- 0|-b- 0|-b- 0|-b- 0";
    // RU864 has two default channels, so the third row is already free. In the EU868 rows above
    // the third is locked.
    QTest::newRow("RU864")
        << "10" << QStringList{"0003"} << QStringList{"868900000", "869100000"} << 0
        << QStringList{"RU864", "EU868", "IN865"} << 864.0 << 870.0
        << "x-- 868.9|x-- 869.1|-b- 0|-b- 0|-b- 0|-b- 0|-b- 0|-b- 0";
    QTest::newRow("IN865 defaults lock")
        << "6" << QStringList{"0007"} << QStringList{"865062500", "865402500", "865985000"} << 0
        << QStringList{"IN865", "RU864", "EU868"} << 865.0 << 867.0
        << "x-- 865.0625|x-- 865.4025|x-- 865.985|-b- 0|-b- 0|-b- 0|-b- 0|-b- 0";
    // Channel 1 holds 922.7 where the region default is 922.3, so it is unlocked and follows its
    // mask bit. Channel 2 is off in mask 0003, but it holds the default 922.5 and so stays checked
    // and locked.
    QTest::newRow("moved default channel unlocks")
        << "5" << QStringList{"0003"} << QStringList{"922100000", "922700000", "922500000"} << 0
        << QStringList{"KR920", "AU915", "US915", "AS923"} << 920.9 << 923.3
        << "x-- 922.1|xbe 922.7|x-- 922.5|-b- 0|-b- 0|-b- 0|-b- 0|-b- 0";
    QTest::newRow("US915 all") << "7" << all72 << QStringList() << 1
                               << QStringList{"US915", "AU915", "AS923", "KR920"} << 902.3 << 914.2 << "0-71";
    QTest::newRow("AU915 all") << "3" << all72 << QStringList() << 1
                               << QStringList{"AU915", "US915", "AS923", "KR920"} << 915.2 << 927.1 << "0-71";
    QTest::newRow("CN470 all") << "0" << all96 << QStringList() << 1 << QStringList{"CN470"} << 470.3 << 489.3
                               << "0-95";
    // With no mask words all channels are off, and the index field is empty.
    QTest::newRow("US915 none") << "7" << QStringList() << QStringList() << 1
                                << QStringList{"US915", "AU915", "AS923", "KR920"} << 902.3 << 914.2 << "";
    // 00aa is 10101010 in binary, which gives the channels 1, 3, 5 and 7. Hexadecimal digits are
    // accepted in either case.
    QTest::newRow("US915 1,3,5,7") << "7" << QStringList{"00aa"} << QStringList() << 1
                                   << QStringList{"US915", "AU915", "AS923", "KR920"} << 902.3 << 914.2
                                   << "1,3,5,7";
    // ff00 in the first word gives 8 to 15, joined into a range. 0002 in the fifth word is bit 1
    // after four words, so 4*16+1 = 65.
    QTest::newRow("US915 8-15,65") << "7" << QStringList{"ff00", "0000", "0000", "0000", "0002"} << QStringList()
                                   << 1 << QStringList{"US915", "AU915", "AS923", "KR920"} << 902.3 << 914.2
                                   << "8-15,65";
    // Region numbers without a plan on this page leave both combos empty, while the frequency
    // limits and the texts fall back to those of CN470. The mask is still read in full: 8000 in
    // the sixth word is channel 5*16+15 = 95.
    QTest::newRow("hybrid 8") << "8" << QStringList{"0003", "0000", "0000", "0000", "0000", "8000"}
                              << QStringList() << 1 << QStringList() << 470.3 << 489.3 << "0-1,95";
    QTest::newRow("CN779 9") << "9" << QStringList{"0001"} << QStringList() << 1 << QStringList() << 470.3 << 489.3
                             << "0";
    QTest::newRow("outside 11") << "11" << all72 << QStringList() << 1 << QStringList() << 470.3 << 489.3 << "0-71";
    // An empty or non-numeric region behaves like region 0, so CN470 appears in the combos, unlike
    // the unknown numbers above that leave them empty.
    QTest::newRow("empty index") << "" << QStringList{"0007"} << QStringList() << 1 << QStringList{"CN470"}
                                 << 470.3 << 489.3 << "0-2";
    QTest::newRow("text index") << "EU" << QStringList{"0007"} << QStringList() << 1 << QStringList{"CN470"}
                                << 470.3 << 489.3 << "0-2";
}

// The fetched column named page hides the member function page(), which is why the calls here go
// through this->.
void TestLorawanPage::regionPlans()
{
    QFETCH(QString, region);
    QFETCH(QStringList, masks);
    QFETCH(QStringList, frequencies);
    QFETCH(int, page);
    QFETCH(QStringList, combo);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, shown);

    pretendStatusRead("RK4442");
    Ui_korvenaMain *u = ui();
    this->page()->receiveLora(deviceRecord(region, masks, frequencies));
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), page);
    QCOMPARE(items(u->supportFre_cbx), combo);
    QCOMPARE(items(u->supportFre2_cbx), combo);
    // A region from the plans sits first in its own combo and is selected. With an empty list
    // there is nothing to select and the index is -1.
    QCOMPARE(u->supportFre_cbx->currentIndex(), combo.isEmpty() ? -1 : 0);
    QCOMPARE(u->supportFre2_cbx->currentIndex(), combo.isEmpty() ? -1 : 0);
    QCOMPARE(this->page()->minFrequency(), float(low));
    QCOMPARE(this->page()->maxFrequency(), float(high));
    // The list page and the fixed-plan page show different widgets, so the test splits here. A
    // list region must also have default channels, and a fixed plan must have none.
    if (page == 0) {
        QCOMPARE(listRows(u).join('|'), shown);
        QVERIFY(!this->page()->defaultChannels().isEmpty());
        return;
    }
    QVERIFY(this->page()->defaultChannels().isEmpty());
    QCOMPARE(u->fixedLoraChannelEnableIndex_lineedit->text(), shown);
    // The expected texts come from the plan table itself. When the combo is empty the page falls
    // back to CN470, and the lookup does the same.
    const LorawanPlans::Region *plan = LorawanPlans::regionNamed(combo.value(0, "CN470"));
    QCOMPARE(u->loraFixedChannelNote_label->text(), plan->note);
    const bool cn470 = plan->index == LorawanPlans::RegionCN470;
    // CN470 has six blocks of 16 channels, so the sixth box is used for it alone. The other fixed
    // plans end at channel 71, and their fifth block covers 64 to 71 where that of CN470 covers 64
    // to 79.
    QCOMPARE(u->freFre_gb_6->isHidden(), !cn470);
    QCOMPARE(u->fixedFrequency_lineedit_6->text(), QString(cn470 ? "486.3 - 489.3" : ""));
    QCOMPARE(u->fixedFrequency_lineedit->text(), QString::fromLatin1(plan->subBands.at(0).frequency));
    QCOMPARE(u->fixedInterval_lineedit_5->text(), QString::fromLatin1(plan->subBands.at(4).spacing));
    QCOMPARE(u->fixedBW_lineedit_5->text(), QString::fromLatin1(plan->subBands.at(4).bandwidth));
    QCOMPARE(u->label_299->text(), QString(cn470 ? "64 - 79" : "64 - 71"));
}

// The device's mask leaves a default channel off; the region defaults shown
// while the combos were refilled keep it checked.
void TestLorawanPage::deviceRecordDefaultChannelStaysChecked()
{
    pretendStatusRead("RK4442");
    // Mask 0005 sets bits 0 and 2, so channel 1 is the one the device has off. It holds the
    // default 868.3 and is still expected as checked and locked.
    page()->receiveLora(deviceRecord("4", {"0005"}, {"868100000", "868300000", "868500000"}));
    QCOMPARE(listRows(ui()).mid(0, 3), (QStringList{"x-- 868.1", "x-- 868.3", "x-- 868.5"}));
}

void TestLorawanPage::regionDefaultsLeaveTheCombosAlone()
{
    pretendStatusRead("RK4442");
    page()->receiveLora(deviceRecord("4", {"0007"}, {"868100000", "868300000", "868500000"}));
    // setLoraChannelData is called directly, past receiveLora. It changes the channel rows and the
    // frequency limits to KR920 but must leave the combos with the EU868 list; the combos belong
    // to the path of a device record.
    page()->setLoraChannelData(LorawanPlans::defaultRecord("KR920"));
    QCOMPARE(items(ui()->supportFre_cbx), (QStringList{"EU868", "IN865", "RU864"}));
    QCOMPARE(page()->minFrequency(), 920.9f);
    QCOMPARE(listRows(ui()).mid(0, 4), (QStringList{"x-- 922.1", "x-- 922.3", "x-- 922.5", "-b- 0"}));
}

// Choosing a region in either combo shows its defaults and moves the other.
void TestLorawanPage::regionCombosFollowEachOther()
{
    pretendStatusRead("RK4442");
    Ui_korvenaMain *u = ui();
    // Mask 0001 starts the page from a state other than a region default, so the rows checked
    // after the choice can come only from the defaults of the chosen region.
    page()->receiveLora(deviceRecord("4", {"0001"}, {"868100000", "868300000", "868500000"}));
    // The combo holds EU868, IN865, RU864 in this order, so index 2 is RU864. A choice by the user
    // does not reorder the list, which is why index 1 is still IN865 a few lines down.
    u->supportFre_cbx->setCurrentIndex(2);
    QCOMPARE(u->supportFre2_cbx->currentText(), QString("RU864"));
    QCOMPARE(page()->defaultChannels(), (QStringList{"868.9", "869.1"}));
    QCOMPARE(listRows(u).mid(0, 3), (QStringList{"x-- 868.9", "x-- 869.1", "-b- 0"}));
    u->supportFre2_cbx->setCurrentIndex(1);
    QCOMPARE(u->supportFre_cbx->currentText(), QString("IN865"));
    QCOMPARE(page()->minFrequency(), 865.0f);

    page()->receiveLora(deviceRecord("7", {"FFFF", "FFFF", "FFFF", "FFFF", "00FF"}));
    // US915 and AU915 are fixed plans, AS923 and KR920 are channel lists, and all four share one
    // combo. Choosing among them therefore has to switch the stacked page as well, here to 0 and
    // with AU915 back to 1.
    u->supportFre2_cbx->setCurrentIndex(u->supportFre2_cbx->findText("KR920"));
    QCOMPARE(u->supportFre_cbx->currentText(), QString("KR920"));
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 0);
    u->supportFre_cbx->setCurrentIndex(u->supportFre_cbx->findText("AU915"));
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 1);
    // The defaults of a fixed plan enable all of its channels, here 72 of them.
    QCOMPARE(u->fixedLoraChannelEnableIndex_lineedit->text(), QString("0-71"));
    QCOMPARE(u->fixedFrequency_lineedit->text(), QString("915.2 - 918.2"));
}

// The channel list of a list-plan region, styled as the program styles it:
// each row's frequency and data-rate lists are tall enough for their text,
// and the data-rate lists, shown for reading only, read in black.
void TestLorawanPage::channelRowsShowTheirWholeText()
{
    // Set before the device is connected and the page laid out, so the heights measured below are
    // those of the styled widgets.
    qApp->setStyleSheet(applicationStyleSheet());
    CabledDevice *device = f->sim->addCabledDevice("RK4442");   // EU868: the list page
    QVERIFY(device);
    device->setPassword(kPassword);
    QVERIFY(f->connectCabled(device, kPassword));
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());
    Ui_korvenaMain *u = ui();
    QTabBar *tabs = u->tabWidget_2->tabBar();
    // A real click brings the Channel tab to the front. Emitting tabBarClicked, as the other tests
    // do, would not change the current tab, and the checks for visible fields need it shown.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QVERIFY(f->waitIdle());
    QVERIFY(u->channel_scrollArea->isVisible());
    for (int k = 0; k < 8; ++k) {
        const QString n = QString::number(k);
        QList<QWidget *> fields{f->child<QLineEdit>(qPrintable("frequency" + n + "_lineedit"))};
        for (const char *stem : {"maxDatarate", "minDatarate"}) {
            // The widget names differ only by channel number, so they are put together here:
            // minDatarate3_cbx for channel 3, for example.
            auto *combo = f->child<QComboBox>(qPrintable(QLatin1String(stem) + n + "_cbx"));
            fields.append(combo);
            QVERIFY(!combo->isEnabled());
            // The combo is disabled, so the colour comes from the disabled group of its palette.
            // Lightness runs from 0 for black to 255 for white, and a value under 80 accepts
            // near-black but not the usual grey of a disabled control.
            const QColor text = combo->palette().color(QPalette::Disabled, QPalette::ButtonText);
            QVERIFY2(text.lightness() < 80, qPrintable(combo->objectName() + ' ' + text.name()));
        }
        for (QWidget *field : fields) {
            // The field has to hold one line of its own font and two pixels more. Below that the
            // text would be cut off at the top or bottom.
            QVERIFY2(field->isVisible() && field->height() >= field->fontMetrics().height() + 2,
                     qPrintable(QStringLiteral("%1 %2 high").arg(field->objectName()).arg(field->height())));
        }
    }
}

void TestLorawanPage::fixedPlanPageSetUp()
{
    f->open();
    Ui_korvenaMain *u = ui();
    QVERIFY(u->frame_96->isHidden());
    // The validator accepts digits, commas and hyphens, or the word ALL in upper or lower case.
    const QValidator *v = u->fixedLoraChannelEnableIndex_lineedit->validator();
    QVERIFY(v);
    for (QString text : {"0-7,65", "ALL", "all", "1,2"}) {
        // validate() takes the text and the cursor position by reference and may change them, so
        // each round works on its own copies.
        int pos = 0;
        QCOMPARE(v->validate(text, pos), QValidator::Acceptable);
    }
    for (QString text : {"0 7", "x", "0;1", "0.5", "ALL!"}) {
        int pos = 0;
        // Invalid is stricter than Intermediate: a line edit refuses to take input that its
        // validator calls invalid, so these characters cannot be typed at all.
        QCOMPARE(v->validate(text, pos), QValidator::Invalid);
    }
}

// The hidden column lists the rows the profile must hide; every row checked in the test and not
// named there must be showing.
void TestLorawanPage::profileChangesThePage_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("us915");
    QTest::addColumn<bool>("counterInput");
    QTest::addColumn<QString>("oem");
    QTest::addColumn<QStringList>("rates");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QStringList>("hidden");

    // The number before the hyphen is the rate as the device stores it. US915 starts at SF10, so
    // rate 0 means SF10 there and SF12 elsewhere, and the list has four entries instead of six.
    const QStringList six{"0-SF12", "1-SF11", "2-SF10", "3-SF9", "4-SF8", "5-SF7"};
    const QStringList four{"0-SF10", "1-SF9", "2-SF8", "3-SF7"};
    const QStringList both{"Class A", "Class C"};
    QTest::newRow("RK4442") << "RK4442" << int(DeviceProfile::DigitalInputGroup) << false << true << "0000" << six
                            << QStringList{"Class C"} << QStringList{"freCN470_frame", "loraVersion_frame"};
    QTest::newRow("RK4487 US915") << "RK4487" << int(DeviceProfile::SerialGatewayGroup) << true << true << "0000"
                                  << four << QStringList{"Class C"}
                                  << QStringList{"freCN470_frame", "loraVersion_frame"};
    QTest::newRow("RK4477") << "RK4477" << int(DeviceProfile::AnalogGroup) << false << true << "0000" << six
                            << QStringList{"Class C"} << QStringList{"freCN470_frame", "loraVersion_frame"};
    // Same group as the RK4477 row above, but with both classes. The list of working modes
    // therefore depends on the product name and not on the group alone.
    QTest::newRow("RK5777 cellular") << "RK5777" << int(DeviceProfile::AnalogGroup) << false << true << "0000" << six
                                     << both << QStringList{"freCN470_frame", "loraVersion_frame"};
    QTest::newRow("RK44-D4") << "RK44-D4" << int(DeviceProfile::D4Group) << false << true << "0000" << six << both
                             << QStringList{"freCN470_frame", "loraVersion_frame", "loraWorkingMode_frame",
                                            "frame_56", "loraRs232Port_frame", "datarate_frame", "networkId_frame"};
    // Variant 0001 brings the CN470 row into view. Against the RK44-D4 row above, the working
    // mode, frame_56 and RS232 port rows show here too.
    QTest::newRow("RK44-P4 CN470 variant")
        << "RK44-P4" << int(DeviceProfile::P4Group) << false << true << "0001" << six << both
        << QStringList{"loraVersion_frame", "datarate_frame", "networkId_frame"};
    // Identical to the first row except for the counter input, so the extra hidden working mode
    // row comes from that member alone.
    QTest::newRow("no counter input") << "RK4442" << int(DeviceProfile::DigitalInputGroup) << false << false << "0000"
                                      << six << QStringList{"Class C"}
                                      << QStringList{"freCN470_frame", "loraVersion_frame", "loraWorkingMode_frame"};
}

// What each profile sets on the page, after a profile that set the
// opposite: nothing of the earlier device stays.
void TestLorawanPage::profileChangesThePage()
{
    QFETCH(QString, product);
    QFETCH(int, group);
    QFETCH(bool, us915);
    QFETCH(bool, counterInput);
    QFETCH(QString, oem);
    QFETCH(QStringList, rates);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, hidden);

    // networkId_frame is left out of this list and checked at the end, since its visibility
    // depends on the join type as well as on the profile.
    const QStringList rows{"freCN470_frame", "loraVersion_frame", "loraWorkingMode_frame", "frame_56",
                           "loraRs232Port_frame", "datarate_frame"};
    f->open();
    Ui_korvenaMain *u = ui();
    // First a device of the other kind.
    DeviceProfile before;
    before.loraDevice = true;
    before.us915 = !us915;
    // A D4 row is preceded by a digital input device and any other row by a D4 device, which hides
    // the most rows. A row that the second profile fails to show again is then caught.
    before.modelGroup = group == DeviceProfile::D4Group ? DeviceProfile::DigitalInputGroup : DeviceProfile::D4Group;
    before.oemVersion = oem == "0001" ? "0000" : "0001";
    before.counterInput = !counterInput;
    // The product name is stored before setProfile is called because the page uses it beside the
    // profile, as the two analog rows with different class lists show.
    KorvenaMainProbe::lastDeviceInfo(f->window).productName = before.modelGroup == DeviceProfile::D4Group ? "RK44-D4" : "RK4442";
    f->window->setProfile(before);
    // Under OTAA the network ID row is hidden for any device. With ABP chosen it shows unless the
    // profile hides it, so the last check tests the profile and not the join type.
    u->joinType_cbx->setCurrentIndex(1);

    DeviceProfile profile;
    profile.loraDevice = true;
    profile.modelGroup = DeviceProfile::ModelGroup(group);
    profile.us915 = us915;
    profile.counterInput = counterInput;
    profile.oemVersion = oem;
    KorvenaMainProbe::lastDeviceInfo(f->window).productName = product;
    f->window->setProfile(profile);

    QCOMPARE(items(u->datarate_cbx), rates);
    // Both rate combos must be refilled from the new profile. A list left from the first device
    // would have the wrong length, since us915 was the opposite there.
    QCOMPARE(items(u->rx2Datarate_cbx), rates);
    QCOMPARE(items(u->loraWorkingMode_cbx), classes);
    for (const QString &row : rows)
        QVERIFY2(f->child<QWidget>(qPrintable(row))->isHidden() == hidden.contains(row), qPrintable(row));
    QCOMPARE(f->child<QWidget>("networkId_frame")->isHidden(), hidden.contains("networkId_frame"));
}

// Supplies main() with the application object that widgets need and runs all tests of the class.
// The moc file is included after it because a class with Q_OBJECT declared in a source file needs
// its generated code in the same unit.
QTEST_MAIN(TestLorawanPage)
#include "tst_lorawanpage.moc"
