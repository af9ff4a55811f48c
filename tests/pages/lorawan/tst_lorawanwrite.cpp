// The LoRaWAN page's saves through the real window, offscreen: a cabled save
// reaches the simulated device and a read shows it again; over the NFC
// reader the saves wait for Apply, which asks for the sensor's password,
// asks again after a rejection and sends nothing when the dialog is closed;
// the refused saves, the channel boxes and the region question.

#include "pages/lorawan/lorawanpage.h"
#include "tests/support/devicelog.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/fieldcaptions.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/waitingwnd.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const QString kErrorStyle = QStringLiteral("border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'");

quint32 registerU32(const QByteArray &registers, int at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(registers.at(at + i));
    return v;
}

quint16 registerU16(const QByteArray &registers, int at)
{
    return quint16(quint8(registers.at(at)) | quint8(registers.at(at + 1)) << 8);
}

QByteArray sensorRegisters(NfcSimPort *nfc, int from, int count)
{
    const SensorImage image = nfc->device()->image();
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char(image.loraRegister(from + i)));
    return bytes;
}

} // namespace

class TestLorawanWrite : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cabledBasicSaveReachesTheDevice();
    void cabledAdvancedSaveReachesTheDevice();
    void cabledChannelListSave();
    void regionQuestion_data();
    void regionQuestion();
    void cabledFixedPlanSave();
    void refusedSaveSendsNothing();
    void nfcSavesWaitForApply();
    void rejectedPasswordAsksAgain();
    void closedPasswordDialogSendsNothing();
    void checkAllAndOneBox();
    void unshownDeviceValuesAreKept();
    void unlistedRateShowsItsNumber();
    void abpChecksFollowTheCombo();
    void typedValuesReachTheDeviceAsTyped_data();
    void typedValuesReachTheDeviceAsTyped();
    void typedKeyReachesTheSensorAsTyped_data();
    void typedKeyReachesTheSensorAsTyped();

private:
    Ui_korvenaMain *ui() { return KorvenaMainProbe::ui(f->window); }
    LorawanPage *page() { return KorvenaMainProbe::lorawanPage(f->window); }
    // The LoRaWAN page opened and read, its tab tab current.
    void openPage(int tab);
    bool save(const char *slot);

    WindowFixture *f = nullptr;
};

void TestLorawanWrite::init()
{
    f = new WindowFixture;
}

void TestLorawanWrite::cleanup()
{
    delete f;
    f = nullptr;
}

void TestLorawanWrite::openPage(int tab)
{
    f->child<QPushButton>("lorawan_btn")->click();
    QVERIFY(f->waitIdle());
    ui()->tabWidget_2->setCurrentIndex(tab);
    f->requests.clear();
}

bool TestLorawanWrite::save(const char *slot)
{
    bool result = false;
    QMetaObject::invokeMethod(f->window, slot, Q_RETURN_ARG(bool, result));
    return result;
}

void TestLorawanWrite::cabledBasicSaveReachesTheDevice()
{
    CabledDevice *device = f->sim->addCabledDevice("RK4442");
    QVERIFY(device);
    device->setPassword(kPassword);
    plantLoraRegisters(device, 1, QByteArray(1, 1));   // ABP on the controller layout
    QVERIFY(f->connectCabled(device, kPassword));
    openPage(0);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->joinType_cbx->currentText(), QString("ABP"));
    u->appEUI_lineedit->setText("0011223344556677");
    u->ApplicationPort_lineedit->setText("42");
    u->appSessionKey_lineEdit->setText("0f0e0d0c0b0a09080706050403020100");
    u->loraAlarmConfirm_cb->setChecked(true);
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    const QVariantMap write = f->requests.map(0);
    QCOMPARE(write.value("basicModify").toBool(), true);
    QCOMPARE(write.value("advancedModify").toBool(), false);
    QCOMPARE(write.value("channelModify").toBool(), false);
    QCOMPARE(write.value("loraBasic").toMap().value("appPort").toString(), QString("42"));

    const QByteArray regs = device->loraRegisters();
    QCOMPARE(regs.mid(19, 8).toHex(), QByteArray("0011223344556677"));
    QCOMPARE(quint8(regs.at(92)), quint8(42));
    QCOMPARE(regs.mid(43, 16).toHex(), QByteArray("0f0e0d0c0b0a09080706050403020100"));
    QCOMPARE(quint8(regs.at(93)), quint8(1));

    // The export's copy hides the keys; the kept map does not.
    const QVariantMap exported = f->window->shared().exportCache.value("lorawan_basic").toMap();
    QCOMPARE(exported.value("appSessionKey").toString(), QString("**********"));
    QCOMPARE(exported.value("devEui").toString(), QString("**********"));
    QCOMPARE(exported.value("appEui").toString(), QString("0011223344556677"));
    QCOMPARE(page()->basicMap().value("appSessionKey").toString(), QString("0f0e0d0c0b0a09080706050403020100"));
    // What the module moves by itself and the user left (its data rate,
    // address and network session key) is not sent: the module keeps its
    // own. The export keeps what the page read of them.
    for (const char *moving : {"datarate", "devAddr", "networkSessionkey"}) {
        QVERIFY2(!page()->basicMap().contains(moving), moving);
        QVERIFY2(exported.contains(moving), moving);
    }

    // A read shows what the device now holds.
    u->ApplicationPort_lineedit->setText("1");
    emit u->tabWidget_2->tabBarClicked(0);
    QVERIFY(f->waitIdle());
    QCOMPARE(u->ApplicationPort_lineedit->text(), QString("42"));
    QCOMPARE(u->appEUI_lineedit->text(), QString("0011223344556677"));
    QVERIFY(u->loraAlarmConfirm_cb->isChecked());
}

void TestLorawanWrite::cabledAdvancedSaveReachesTheDevice()
{
    CabledDevice *device = f->connectCabled("RK4442");
    QVERIFY(device);
    openPage(2);
    Ui_korvenaMain *u = ui();
    u->txPower_lineedit->setText("10");
    u->rx2ChannelFreq_lineedit->setText("869.1");
    u->joinTrials_lineedit->setText("9");
    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    QCOMPARE(f->requests.map(0).value("advancedModify").toBool(), true);
    const QByteArray regs = device->loraRegisters();
    QCOMPARE(quint8(regs.at(91)), quint8(10));
    QCOMPARE(registerU32(regs, 177), quint32(869100000));
    QCOMPARE(quint8(regs.at(187)), quint8(9));
    // The export keeps the whole tab; the save sends it without the frame
    // counters, which the module moves by itself and the user left.
    QVariantMap exported = f->window->shared().exportCache.value("lorawan_advance").toMap();
    QVERIFY(exported.contains("uplinkFrameCounter") && exported.contains("downlinkFrameCounter"));
    exported.remove("uplinkFrameCounter");
    exported.remove("downlinkFrameCounter");
    QCOMPARE(exported, page()->advancedMap());

    u->rx2ChannelFreq_lineedit->clear();
    emit u->tabWidget_2->tabBarClicked(2);
    QVERIFY(f->waitIdle());
    QCOMPARE(u->rx2ChannelFreq_lineedit->text(), QString("869.1"));
    QCOMPARE(u->txPower_lineedit->text(), QString("10"));
}

void TestLorawanWrite::cabledChannelListSave()
{
    CabledDevice *device = f->connectCabled("RK4442");
    QVERIFY(device);
    openPage(1);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 0);
    QCOMPARE(u->supportFre_cbx->currentText(), QString("EU868"));
    // The simulated plan enables all eight channels.
    QVERIFY(u->channel7_cb->isChecked() && u->frequency7_lineedit->isEnabled());
    u->channel7_cb->click();
    QVERIFY(!u->frequency7_lineedit->isEnabled());
    u->frequency3_lineedit->setText("867.1");
    QVERIFY(save("on_generalChannelSave_btn_clicked"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    const QVariantMap channel = f->requests.map(0).value("loraChannel").toMap();
    QCOMPARE(channel.value("fre3").toString(), QString("867100000"));
    QCOMPARE(channel.value("channemMask").toString(), QString("007f"));
    QCOMPARE(channel.value("frequenceName").toString(), QString("EU868"));
    const QByteArray regs = device->loraRegisters();
    QCOMPARE(registerU32(regs, 96 + 5 * 3), quint32(867100000));
    QCOMPARE(registerU16(regs, 94), quint16(0x007f));

    u->channel7_cb->setChecked(true);
    u->frequency3_lineedit->clear();
    emit u->tabWidget_2->tabBarClicked(1);
    QVERIFY(f->waitIdle());
    QVERIFY(!u->channel7_cb->isChecked());
    QCOMPARE(u->frequency3_lineedit->text(), QString("867.1"));
}

// A region other than the device's: a controller asks first; Cancel puts
// the region back and sends nothing.
void TestLorawanWrite::regionQuestion_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestLorawanWrite::regionQuestion()
{
    QFETCH(bool, ok);
    QVERIFY(f->connectCabled("RK4442"));
    openPage(1);
    Ui_korvenaMain *u = ui();
    u->supportFre_cbx->setCurrentIndex(u->supportFre_cbx->findText("IN865"));
    f->boxes.next = {ok ? BoxAnswerer::PressOk : BoxAnswerer::PressCancel};
    QCOMPARE(save("on_generalChannelSave_btn_clicked"), ok);
    QVERIFY(f->sendMarker());
    QCOMPARE(f->boxes.seen,
             QStringList{"Attention: To make changes of frequency take effect，the module will automatically reset."});
    if (ok) {
        QCOMPARE(f->requests.kinds().mid(0, 2), (QList<int>{ACCESS_WRITE_LORAWAN, ACCESS_NONE}));
        QCOMPARE(f->requests.map(0).value("loraChannel").toMap().value("frequenceName").toString(), QString("IN865"));
        QCOMPARE(f->requests.map(0).value("loraChannel").toMap().value("frequenceIndex").toInt(), 1);
        // The module restarts for its new region, and the window connects again.
        QVERIFY(f->waitIdle());
    } else {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(u->supportFre_cbx->currentText(), QString("EU868"));
        QCOMPARE(page()->minFrequency(), 863.0f);
        QVERIFY(!f->window->shared().exportCache.contains("lorawan_channel"));
    }
}

void TestLorawanWrite::cabledFixedPlanSave()
{
    CabledDevice *device = f->connectCabled("RK4487");
    QVERIFY(device);
    openPage(1);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->loraChannel_stackedWidget->currentIndex(), 1);
    QCOMPARE(u->supportFre2_cbx->currentText(), QString("US915"));
    u->fixedLoraChannelEnableIndex_lineedit->setText("8-15,65");
    QVERIFY(save("on_fixedFreSave_btn_clicked"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    const QVariantMap channel = f->requests.map(0).value("loraChannel").toMap();
    QCOMPARE(channel.value("fixedFre").toBool(), true);
    QCOMPARE(channel.value("cm1").toString(), QString("ff00"));
    QCOMPARE(channel.value("cm5").toString(), QString("0002"));
    QCOMPARE(f->window->shared().exportCache.value("lorawan_channel").toMap(), channel);

    u->fixedLoraChannelEnableIndex_lineedit->clear();
    emit u->tabWidget_2->tabBarClicked(1);
    QVERIFY(f->waitIdle());
    QCOMPARE(u->fixedLoraChannelEnableIndex_lineedit->text(), QString("8-15,65"));
    Q_UNUSED(device);
}

// A refused save marks its field, says why and sends and keeps nothing.
void TestLorawanWrite::refusedSaveSendsNothing()
{
    QVERIFY(f->connectCabled("RK4442"));
    openPage(0);
    Ui_korvenaMain *u = ui();
    u->ApplicationPort_lineedit->setText("224");
    QVERIFY(!save("on_generalBasicSave_btn_clicked"));
    ui()->tabWidget_2->setCurrentIndex(2);
    u->txPower_lineedit->clear();
    u->retx_lineedit->clear();
    u->rx2ChannelFreq_lineedit->setText("abc");
    QVERIFY(!save("on_generalJTNSave_btn_clicked"));
    u->txPower_lineedit->setText("14");
    u->retx_lineedit->setText("1");
    QVERIFY(!save("on_generalJTNSave_btn_clicked"));
    ui()->tabWidget_2->setCurrentIndex(1);
    u->fixedLoraChannelEnableIndex_lineedit->setText("5-3");
    QVERIFY(!save("on_fixedFreSave_btn_clicked"));
    QVERIFY(f->sendMarker());
    QTRY_COMPARE(f->boxes.seen.size(), 5);
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    // The boxes are shown at once; they are answered in any order.
    QStringList seen = f->boxes.seen;
    // Each names its field.
    QStringList expected{"Attention: Application Port: The value you entered is out of the valid range.Valid Range: 1 - 223.",
                         "Attention: Invalid value: TXPower is empty.", "Attention: Invalid value: ReTx is empty.",
                         "Attention: RX2 Channel Frequency: The field does not take the character \"a\".",
                         "Attention: Enabled Channels: Please enter the enabled channel index according to the hints."};
    seen.sort();
    expected.sort();
    QCOMPARE(seen, expected);
    QCOMPARE(u->ApplicationPort_lineedit->styleSheet(), kErrorStyle);
    QCOMPARE(u->rx2ChannelFreq_lineedit->styleSheet(), kErrorStyle);
    QVERIFY(u->txPower_lineedit->styleSheet() != kErrorStyle);
    QVERIFY(f->window->shared().exportCache.isEmpty());
    QVERIFY(page()->basicMap().isEmpty() && page()->advancedMap().isEmpty() && page()->channelMap().isEmpty());
}

// Through the NFC reader the saves only keep their sections; Apply writes
// them with the password, and the sensor then holds the new values but not
// the masked keys.
void TestLorawanWrite::nfcSavesWaitForApply()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("HB400");
    NfcSimPort *nfc = f->connectNfc(options);
    QVERIFY(nfc);
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    const QByteArray keysBefore = sensorRegisters(nfc, 27, 48);
    openPage(0);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->appKey_lineEdit->text(), QString(32, '*'));
    u->ApplicationPort_lineedit->setText("42");
    // The sensor status view hides the RS232 port row; until then the field
    // shows the register's 0.
    u->loraRs232Port_lineedit->setText("10");
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    u->txPower_lineedit->setText("5");
    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QVERIFY(f->window->shared().loraBasicModify && f->window->shared().loraAdvancedModify);
    QVERIFY(!f->window->shared().loraChannelModify);
    QVERIFY(u->loraApply_btn->isVisible());

    f->requests.clear();
    f->password.enter(kPassword);
    u->loraApply_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    const QVariantMap apply = f->requests.map(0);
    QCOMPARE(apply.value("password").toString(), QString(kPassword));
    QCOMPARE(apply.value("writeToFlash").toBool(), true);
    QCOMPARE(apply.value("basicModify").toBool(), true);
    QCOMPARE(apply.value("advancedModify").toBool(), true);
    QCOMPARE(apply.value("channelModify").toBool(), false);
    QVERIFY(!apply.contains("loraChannel"));
    QCOMPARE(apply.value("frequenceName").toString(), QString("EU868"));
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->password.asked.at(0).operation, QString("loraApply_btn"));
    QVERIFY(!u->loraApply_btn->isVisible());
    QVERIFY(!f->window->shared().loraBasicModify && !f->window->shared().loraAdvancedModify);

    QCOMPARE(nfc->device()->image().loraRegister(92), quint8(42));
    QCOMPARE(nfc->device()->image().loraRegister(91), quint8(5));
    // The masked keys were not written.
    QCOMPARE(sensorRegisters(nfc, 27, 48), keysBefore);
}

// The sensor rejects the first password: the dialog asks again and Apply
// runs once more with the new password and the same sections, which stay
// pending until the sensor has taken them.
void TestLorawanWrite::rejectedPasswordAsksAgain()
{
    NfcReaderOptions options;
    options.model = QStringLiteral("HB400");
    NfcSimPort *nfc = f->connectNfc(options);
    QVERIFY(nfc);
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    openPage(2);
    ui()->txPower_lineedit->setText("7");
    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    f->password.enter("654321");
    f->password.enter(kPassword);
    ui()->loraApply_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(1).operation, QString("loraApply_btn"));
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_LORAWAN, ACCESS_WRITE_LORAWAN}));
    QCOMPARE(f->requests.map(0).value("password").toString(), QString("654321"));
    QCOMPARE(f->requests.map(0).value("advancedModify").toBool(), true);
    const QVariantMap again = f->requests.map(1);
    QCOMPARE(again.value("password").toString(), QString(kPassword));
    QCOMPARE(again.value("advancedModify").toBool(), true);
    QCOMPARE(again.value("basicModify").toBool(), false);
    QCOMPARE(again.value("loraAdvanced"), f->requests.map(0).value("loraAdvanced"));
    QCOMPARE(nfc->device()->image().loraRegister(91), quint8(7));
    QVERIFY(!ui()->loraApply_btn->isVisible());
    QVERIFY(!f->window->shared().loraAdvancedModify);
}

void TestLorawanWrite::closedPasswordDialogSendsNothing()
{
    QVERIFY(f->connectNfc());
    KorvenaMainProbe::waitingWnd(f->window)->hide();
    openPage(2);
    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    f->password.pressClose();
    ui()->loraApply_btn->click();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QVERIFY(ui()->loraApply_btn->isVisible());
    QVERIFY(f->window->shared().loraAdvancedModify);
    // A second click asks again.
    f->password.pressClose();
    ui()->loraApply_btn->click();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE, ACCESS_NONE}));
}

void TestLorawanWrite::checkAllAndOneBox()
{
    QVERIFY(f->connectCabled("RK4442"));
    openPage(1);
    Ui_korvenaMain *u = ui();
    QCheckBox *const boxes[8] = {u->channel0_cb, u->channel1_cb, u->channel2_cb, u->channel3_cb,
                                 u->channel4_cb, u->channel5_cb, u->channel6_cb, u->channel7_cb};
    QLineEdit *const edits[8] = {u->frequency0_lineedit, u->frequency1_lineedit, u->frequency2_lineedit,
                                 u->frequency3_lineedit, u->frequency4_lineedit, u->frequency5_lineedit,
                                 u->frequency6_lineedit, u->frequency7_lineedit};
    // The device's own channels beside the defaults start off.
    for (int n = 3; n < 8; ++n)
        boxes[n]->setChecked(false);
    u->channelAll_cb->click();
    for (int n = 0; n < 8; ++n) {
        QVERIFY(boxes[n]->isChecked());
        QCOMPARE(edits[n]->isEnabled(), n >= 3);
        QCOMPARE(boxes[n]->isEnabled(), n >= 3);
    }
    boxes[4]->click();
    QVERIFY(!u->channelAll_cb->isChecked());
    QVERIFY(!edits[4]->isEnabled());
    boxes[4]->click();
    QVERIFY(u->channelAll_cb->isChecked());
    QVERIFY(edits[4]->isEnabled());
    u->channelAll_cb->click();
    for (int n = 0; n < 8; ++n)
        QCOMPARE(boxes[n]->isChecked(), n < 3);
}

// Values the combos cannot show go back to the device as they were read:
// an RX2 data rate of DR8 on the four US915 items, a LoRaWAN version the
// join type offers no item for, a data rate without an item.
void TestLorawanWrite::unshownDeviceValuesAreKept()
{
    f->open();
    GET_DEVICE_INFO &info = KorvenaMainProbe::lastDeviceInfo(f->window);
    info.productName = "SV500";
    info.statusRead = true;
    DeviceProfile profile;
    profile.loraDevice = true;
    profile.us915 = true;
    f->window->setProfile(profile);
    Ui_korvenaMain *u = ui();
    // Shown first: RX2 data rate 2.
    GET_LORA_GENGERAL_INFO r;
    r.frequenceIndex = "7";
    r.joinType = "1";
    r.rx2Datarate = "2";
    r.rx2Fre = "923300000";
    r.txPower = "14"; r.receiveDelay1 = "1000"; r.receiveDelay2 = "2000"; r.joinDelay1 = "5000";
    r.joinTrials = "3"; r.retx = "1"; r.actTimeout = "60"; r.dutyCycle = "0";
    r.uplinkFrameCounter = "1"; r.downlinkFrameCounter = "2";
    page()->receiveLora(r);
    QCOMPARE(u->rx2Datarate_cbx->currentIndex(), 2);
    r.rx2Datarate = "8";
    r.loraVersion = "2";
    r.datarate = "5";
    page()->receiveLora(r);
    QCOMPARE(u->loraVersion_cbx->currentIndex(), -1);
    // The US915 list names rates 0 to 3: each field shows the device's own
    // number after the region's rates, not a rate of the list.
    QCOMPARE(u->datarate_cbx->count(), 5);
    QCOMPARE(u->datarate_cbx->currentIndex(), 4);
    QCOMPARE(u->datarate_cbx->currentText(), QString("5"));
    QCOMPARE(u->rx2Datarate_cbx->currentText(), QString("8"));
    // The records above stand for a read that ended well.
    ReadLedger &ledger = f->window->shared().readLedger;
    ledger.started(ACCESS_READ_LORAWAN, -1);
    ledger.done(ACCESS_READ_LORAWAN, true);

    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    QCOMPARE(f->requests.map(f->requests.size() - 1).value("loraAdvanced").toMap().value("rx2Datarate").toInt(), 8);
    u->tabWidget_2->setCurrentIndex(0);
    u->deviceEUI_lineedit->setText("0011223344556677");
    u->appEUI_lineedit->setText("0011223344556677");
    u->ApplicationPort_lineedit->setText("85");
    u->loraRs232Port_lineedit->setText("10");
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    const QVariantMap basic = f->requests.map(f->requests.size() - 1).value("loraBasic").toMap();
    QCOMPARE(basic.value("loraVersion").toInt(), 2);
    // The data rate the module moves by itself goes only where the user set
    // it: left as read, the module keeps its own.
    QVERIFY(!basic.contains("datarate"));

    // Picking the device's own number again keeps it; picking a rate of the
    // list sends the pick, and the number's item goes.
    u->datarate_cbx->setCurrentIndex(4);
    emit u->datarate_cbx->activated(4);
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    QVERIFY(!f->requests.map(f->requests.size() - 1).value("loraBasic").toMap().contains("datarate"));
    u->datarate_cbx->setCurrentIndex(3);
    emit u->datarate_cbx->activated(3);
    QCOMPARE(u->datarate_cbx->count(), 4);
    QCOMPARE(u->datarate_cbx->currentText(), QString("3-SF7"));
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    QCOMPARE(f->requests.map(f->requests.size() - 1).value("loraBasic").toMap().value("datarate").toInt(), 3);
    emit u->rx2Datarate_cbx->activated(1);
    u->rx2Datarate_cbx->setCurrentIndex(1);
    QVERIFY(save("on_generalJTNSave_btn_clicked"));
    QCOMPARE(f->requests.map(f->requests.size() - 1).value("loraAdvanced").toMap().value("rx2Datarate").toInt(), 1);
}

// The simulated RK4487 is a US915 controller at data rate 5, which the US915
// list (0-SF10 to 3-SF7) does not name: the Datarate field shows the number,
// and an unedited save leaves the device's data rate as it was.
void TestLorawanWrite::unlistedRateShowsItsNumber()
{
    CabledDevice *device = f->connectCabled("RK4487");
    QVERIFY(device);
    openPage(0);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->datarate_cbx->count(), 5);
    QCOMPARE(u->datarate_cbx->itemText(3), QString("3-SF7"));
    QCOMPARE(u->datarate_cbx->currentText(), QString("5"));
    QVERIFY(u->datarate_cbx->isVisible());

    const QByteArray before = device->loraRegisters();
    QVERIFY(save("on_generalBasicSave_btn_clicked"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    // The data rate, which the module moves by itself, is not sent: the
    // device's (register 176 on the controller's layout) is the 5 it held.
    QVERIFY(!f->requests.map(0).value("loraBasic").toMap().contains("datarate"));
    QCOMPARE(int(before.at(176)), 5);
    QCOMPARE(int(device->loraRegisters().at(176)), 5);

    // Read again, it shows the same.
    emit u->tabWidget_2->tabBarClicked(0);
    QVERIFY(f->waitIdle());
    QCOMPARE(u->datarate_cbx->count(), 5);
    QCOMPARE(u->datarate_cbx->currentText(), QString("5"));
}

// A record read as OTAA, the combo then set to ABP: the ABP keys are
// checked, so empty ones are refused.
void TestLorawanWrite::abpChecksFollowTheCombo()
{
    CabledDevice *device = f->sim->addCabledDevice("RK44-D4");
    QVERIFY(device);
    device->setPassword(kPassword);
    plantLoraRegisters(device, 1, QByteArray(1, 1));   // OTAA on the node layout
    QVERIFY(f->connectCabled(device, kPassword));
    openPage(0);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->joinType_cbx->currentText(), QString("OTAA"));
    QCOMPARE(page()->joinType(), 0);
    u->joinType_cbx->setCurrentIndex(1);
    u->devAddr_lineEdit->clear();
    u->networkSessionKey_lineEdit->clear();
    QVERIFY(!save("on_generalBasicSave_btn_clicked"));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(f->boxes.seen,
             QStringList{"Attention: Invalid value: Device Address and Network Session Key are empty."});
    QCOMPARE(u->devAddr_lineEdit->styleSheet(), kErrorStyle);
    QCOMPARE(u->networkSessionKey_lineEdit->styleSheet(), kErrorStyle);
    QVERIFY(u->appSessionKey_lineEdit->styleSheet() != kErrorStyle);
}

// Each value typed into its edit and saved with the tab's button: a value the
// device could not hold as typed is refused with nothing sent (a blank in a
// hexadecimal field already at its key); any other is what a read shows
// afterwards.
void TestLorawanWrite::typedValuesReachTheDeviceAsTyped_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("abp");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");   // empty: accepted

    const QString notHex = QStringLiteral("Invalid value: %1 takes hexadecimal digits (0-9, A-F) only, not the blank.");
    const QString decimals = QStringLiteral("Please enter a frequency with no more than 4 decimal places.");
    QTest::newRow("device address with a blank") << 0 << true << "devAddr_lineEdit" << "1234 678" << notHex.arg("Device Address");
    QTest::newRow("device address") << 0 << true << "devAddr_lineEdit" << "1234abcd" << "";
    QTest::newRow("network session key with a blank")
        << 0 << true << "networkSessionKey_lineEdit" << "000102030405060708090a0b0c0d0e 0"
        << notHex.arg("Network Session Key");
    QTest::newRow("network session key")
        << 0 << true << "networkSessionKey_lineEdit" << "000102030405060708090a0b0c0d0eff" << "";
    QTest::newRow("application session key with a blank")
        << 0 << true << "appSessionKey_lineEdit" << "00112233 45566778899aabbccddeeff"
        << notHex.arg("Application Session Key");
    QTest::newRow("App EUI with a blank") << 0 << true << "appEUI_lineedit" << "00112233 4556677"
                                          << notHex.arg("App EUI");
    QTest::newRow("App EUI") << 0 << true << "appEUI_lineedit" << "A0112233F4556677" << "";
    QTest::newRow("empty network ID") << 0 << true << "networkID_lineEdit" << ""
                                        << "Invalid value: Network ID is empty.";
    QTest::newRow("network ID with a blank") << 0 << true << "networkID_lineEdit" << "12 456"
                                               << notHex.arg("Network ID");
    QTest::newRow("network ID") << 0 << true << "networkID_lineEdit" << "12ab56" << "";
    QTest::newRow("application key with a blank")
        << 0 << false << "appKey_lineEdit" << "00112233445566778899aabbccddee 0"
        << notHex.arg("Application Key");
    QTest::newRow("application key") << 0 << false << "appKey_lineEdit" << "00112233445566778899aabbccddeeff" << "";
    // The edit takes 8 characters, so typing stops at a fourth decimal (the
    // check itself is in the page's core tests).
    QTest::newRow("channel, typed past four decimals") << 1 << false << "frequency3_lineedit" << "867.123456"
                                                       << "";
    QTest::newRow("channel, four decimals") << 1 << false << "frequency3_lineedit" << "867.1234" << "";
    QTest::newRow("RX2, five decimals") << 2 << false << "rx2ChannelFreq_lineedit" << "869.52512"
                                             << "RX2 Channel Frequency: " + decimals;
    QTest::newRow("RX2, four decimals") << 2 << false << "rx2ChannelFreq_lineedit" << "869.5251" << "";
}

void TestLorawanWrite::typedValuesReachTheDeviceAsTyped()
{
    QFETCH(int, tab);
    QFETCH(bool, abp);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    CabledDevice *device = f->sim->addCabledDevice("RK4442");
    QVERIFY(device);
    device->setPassword(kPassword);
    plantLoraRegisters(device, 1, QByteArray(1, abp ? 1 : 0));   // the join type, controller layout
    QVERIFY(f->connectCabled(device, kPassword));
    openPage(tab);
    Ui_korvenaMain *u = ui();
    QCOMPARE(u->joinType_cbx->currentText(), QString(abp ? "ABP" : "OTAA"));
    const char *buttons[] = {"generalBasicSave_btn", "generalChannelSave_btn", "generalJTNSave_btn"};

    QLineEdit *edit = f->child<QLineEdit>(field.toLatin1().constData());
    QVERIFY(edit->isVisible() && edit->isEnabled());
    edit->clear();
    if (typed.contains(QLatin1Char(' '))) {
        // A hexadecimal field takes no blank at the key: the blank is said
        // at the edit, and the digits around it are what it holds.
        QStringList said;
        for (const QChar c : typed) {
            const QString before = edit->text();
            typeText(edit, QString(c));
            if (edit->text() == before) {
                const QLabel *notice = RefusalNotice::noticeOf(f->window);
                said << (notice && notice->isVisible() ? notice->text() : QString());
            }
        }
        QCOMPARE(said, QStringList{FieldCaptions::named(field, QStringLiteral("The field does not take the blank."))});
        QCOMPARE(edit->text(), QString(typed).remove(QLatin1Char(' ')));
        return;
    }
    typeText(edit, typed);
    typed.truncate(edit->maxLength());
    QCOMPARE(edit->text(), typed);
    QTest::mouseClick(f->child<QPushButton>(buttons[tab]), Qt::LeftButton);
    QVERIFY(f->sendMarker());
    if (!refusal.isEmpty()) {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: " + refusal});
        return;
    }
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_LORAWAN, ACCESS_NONE}));
    QVERIFY(f->boxes.seen.isEmpty());
    // What the device now holds, read again into the cleared edit.
    edit->clear();
    emit u->tabWidget_2->tabBarClicked(tab);
    QVERIFY(f->waitIdle());
    QCOMPARE(edit->text(), typed);
}

// Over the NFC reader: a key with a blank among its digits loses the blank
// at the key and is refused at the tab's save, one digit short, so no Apply
// is offered and the sensor keeps its key; a key of hexadecimal digits
// reaches the sensor as typed.
void TestLorawanWrite::typedKeyReachesTheSensorAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("blank among the digits") << "00112233445566778899aabbccddee 0" << true;
    QTest::newRow("hexadecimal digits") << "00112233445566778899aabbccddeeff" << false;
}

void TestLorawanWrite::typedKeyReachesTheSensorAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    NfcReaderOptions options;
    options.model = QStringLiteral("HB400");
    NfcSimPort *nfc = f->connectNfc(options);
    QVERIFY(nfc);
    const QByteArray keyBefore = sensorRegisters(nfc, 59, 16);
    openPage(0);
    Ui_korvenaMain *u = ui();
    QVERIFY(u->appKey_lineEdit->isVisible());
    u->loraRs232Port_lineedit->setText("10");
    u->appKey_lineEdit->clear();
    typeText(u->appKey_lineEdit, typed);
    // The blank is refused at the key; the key left one digit short is
    // refused by the save.
    QCOMPARE(u->appKey_lineEdit->text(), QString(typed).remove(QLatin1Char(' ')));
    QTest::mouseClick(u->generalBasicSave_btn, Qt::LeftButton);
    if (refused) {
        QTRY_COMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.at(0).startsWith(QLatin1String("Attention: ")), qPrintable(f->boxes.seen.at(0)));
        QVERIFY(!u->loraApply_btn->isVisible());
        QVERIFY(!f->window->shared().loraBasicModify);
        QVERIFY(f->sendMarker());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(sensorRegisters(nfc, 59, 16), keyBefore);
        return;
    }
    QVERIFY(u->loraApply_btn->isVisible());
    f->password.enter(kPassword);
    u->loraApply_btn->click();
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_LORAWAN});
    QVERIFY(f->boxes.seen.isEmpty());
    QCOMPARE(sensorRegisters(nfc, 59, 16).toHex(), typed.toLatin1());
}

QTEST_MAIN(TestLorawanWrite)
#include "tst_lorawanwrite.moc"
