// The RK44-P4 page through the real window, offscreen, against the simulated
// node on firmware 1.44 and 2.00: the page read on opening, each tab saved
// and read back, the serial port's type change with the node's restart, the
// counter, the fetch flashes, the channel rows, the configuration export and
// the new password.

#include "pages/p4/p4page.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/message.h"
#include "dialogs/waitingwnd.h"
#include "worker/records.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
// Part number group 2 "0001": the counter input and the RS232 power output.
const char kPartNumber[] = "EU868-0080-0001-0000-0000";

// Parameter numbers of the simulated node. The port, the channels and the GPIO settings are
// reached with a further byte that names which one, such as 1 for the first channel.
enum SimParam : quint8 {
    Firmware = 0x74, PartNumber = 0x75, GpioConfig = 0x53, AiSettings = 0x55,
    Description = 0x36, SerialPort = 0x03, ChannelDefinition = 0x2f,
};

// Rows count from 0 here and from 1 in the widget names: row 2 with "p4Channel%d_frame" gives
// "p4Channel3_frame". The pattern must hold exactly one %d.
QString rowName(const char *pattern, int row)
{
    return QString::asprintf(pattern, row + 1);
}

// Every message box shown so far has been answered (and noted).
bool noBoxOpen()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Message *>(w) && w->isVisible())
            return false;
    }
    return true;
}

} // namespace

// Each test connects a node with connectP4(), opens the page and then acts through the widgets.
// Results are read in three places: the requests the window sent, the widgets, and what the
// simulated node holds afterwards.
class TestP4Page : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openingReadsEveryTab_data();
    void openingReadsEveryTab();
    void profileShapesTheTabs_data();
    void profileShapesTheTabs();
    void basicSavesAndReadsBack();
    void aiSavesAndReadsBack_data();
    void aiSavesAndReadsBack();
    void gpioSavesAndTheCounterAnswers();
    void serialSavesItsChannels();
    void serialTabEndsWithItsLastRow_data();
    void serialTabEndsWithItsLastRow();
    void portTypeChangeRestartsTheNode();
    void counterButtonsFollowTheAnswers();
    void counterButtonsComeBackOnEveryEnd_data();
    void counterButtonsComeBackOnEveryEnd();
    void flashIsNotRestartedWhileShowing();
    void channelFetch();
    void answersFillTheTabAskedLast();
    void singleItemAnswers();
    void channelCacheIsTheVisibleRows_data();
    void channelCacheIsTheVisibleRows();
    void failedCheckSendsNothing();
    void exportCollectsWithoutSending_data();
    void exportCollectsWithoutSending();
    void passwordTakenOnlyWhenAccepted();
    void typedTextReachesTheDeviceAsShown_data();
    void typedTextReachesTheDeviceAsShown();
    void unlistedSerialValuesAreKeptOnSave();

private:
    CabledDevice *connectP4(const char *firmware = "0200", const char *partNumber = kPartNumber);
    P4Page *page() const { return KorvenaMainProbe::p4Page(f->window); }
    void openPage();
    void clickTab(int index);
    // As a user's click: the button's clicked signal, with a check box's new state.
    void click(const char *button) { f->child<QAbstractButton>(button)->click(); }
    QLineEdit *edit(const char *name) { return f->child<QLineEdit>(name); }
    QComboBox *combo(const char *name) { return f->child<QComboBox>(name); }
    QVariantList visibleRows();

    WindowFixture *f = nullptr;
    CabledDevice *device = nullptr;
};

// A new window and simulator for each test and each data row, so no cache, password or message box
// is carried over.
void TestP4Page::init()
{
    f = new WindowFixture;
}

// The device came from the fixture's simulator, so the pointer is dropped here and not deleted.
void TestP4Page::cleanup()
{
    delete f;
    f = nullptr;
    device = nullptr;
}

// Firmware and part number are set before the connection, because the page takes its shape from
// them. Gives null if the node cannot be added or the log-in fails, which the callers check with
// QVERIFY.
CabledDevice *TestP4Page::connectP4(const char *firmware, const char *partNumber)
{
    device = f->sim->addCabledDevice(QStringLiteral("RK44-P4"));
    if (!device)
        return nullptr;
    device->setPassword(kPassword);
    device->setParam(Firmware, firmware);
    device->setParam(PartNumber, partNumber);
    if (!f->connectCabled(device, QLatin1String(kPassword)))
        return nullptr;
    return device;
}

// A failing check in here ends this helper and not the calling test, although the test still
// counts as failed.
void TestP4Page::openPage()
{
    page()->openPage();
    QVERIFY(f->waitIdle());
}

// Tabs by index: 0 Basic, 1 Serial, 2 GPIO, 3 AI. A click, even on the tab already open, asks the
// node for that tab again. This does not wait for the answer; callers that need the values call
// waitIdle() afterwards.
void TestP4Page::clickTab(int index)
{
    QTabBar *bar = f->child<QTabWidget>("tabWidget_4")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The channel rows as the window shows them, as the cache would hold them.
QVariantList TestP4Page::visibleRows()
{
    // Built from the widgets alone, without the page's own table, so comparing it with
    // channelCache() shows whether the two agree.
    QVariantList rows;
    for (int r = 0; r < 8; ++r) {
        // isHidden() asks whether the row itself was hidden. isVisible() would be false for each
        // row while another tab is in front. The first row's frame has a name of its own.
        const bool inUse = r == 0 ? !f->child<QWidget>("p4ChannelData1_frame")->isHidden()
                                  : !f->open()->findChild<QWidget *>(rowName("p4Channel%d_frame", r))->isHidden();
        if (!inUse)
            break;
        auto w = [this](const QString &name) { return f->open()->findChild<QWidget *>(name); };
        const QString s = QString::number(r);
        const auto *id = qobject_cast<QComboBox *>(w(rowName("p4ChannelId%d_cbx", r)));
        const auto *type = qobject_cast<QComboBox *>(w(rowName("p4ChannelType%d_cbx", r)));
        // The first row's sign box and value field carry no number in their names, unlike those of
        // rows 2 to 8.
        const auto *sign = qobject_cast<QCheckBox *>(w(r == 0 ? QString("p4ChannelSign_cb") : rowName("p4ChannelSign%d_cb", r)));
        const auto *value = qobject_cast<QLineEdit *>(
            w(r == 0 ? QString("p4ChannelCurVal_lineedit") : rowName("p4ChannelCurVal%d_lineedit", r)));
        auto text = [&](const char *pattern) { return qobject_cast<QLineEdit *>(w(rowName(pattern, r)))->text(); };
        // Keys and value types must be those of the cache. A row without an id gives 0, and so
        // does a type the combo does not list, where the cache keeps the device's code; such rows
        // cannot be compared this way.
        rows << QVariantMap{{"num", id->currentText().toInt()},
                            {"name" + s, text("p4ChannelName%d_lineedit")},
                            {"slaveid" + s, text("p4ChannelSlaveID%d_lineedit")},
                            {"addr" + s, text("p4ChannelAddr%d_lineedt")},
                            {"quantity" + s, text("p4ChannelNum%d_lineedit")},
                            {"type" + s, type->currentData().toInt()},
                            {"sign" + s, sign->isChecked() ? "1" : "0"},
                            {"value" + s, value->text()},
                            {"frameid", rowName("p4ChannelDel%d_btn", r)}};
    }
    return rows;
}

void TestP4Page::openingReadsEveryTab_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<bool>("aiPollShown");
    QTest::newRow("01.44") << QByteArray("0144") << true;
    QTest::newRow("02.00") << QByteArray("0200") << false;
}

void TestP4Page::openingReadsEveryTab()
{
    QFETCH(QByteArray, firmware);
    QFETCH(bool, aiPollShown);
    QVERIFY(connectP4(firmware.constData()));
    // The connection may have sent requests of its own; from here on the list holds the page's
    // alone.
    f->requests.clear();
    page()->openPage();
    // Checked before waiting: the request and the waiting window must be there as soon as
    // openPage() returns.
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_P4_PAGE});
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readIndex", -1}}));
    QVERIFY(!KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QVERIFY(f->waitIdle());
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    // No single tab was asked for, so the index stays -1 until a tab is clicked.
    QCOMPARE(page()->tabIndex(), -1);
    QCOMPARE(f->child<QWidget>("stackedWidget")->property("currentIndex").toInt(), 2);

    // Basic, GPIO, AI and Serial from the one answer.
    QCOMPARE(edit("p4ReportInterval_lineedit")->text(), QString("900"));
    QCOMPARE(edit("p4DeviceName_lineEdit")->text(), KorvenaMainProbe::lastDeviceInfo(f->window).serialNumber);
    // This part number has the counter input, so GPIO 2 shows the counter's fields and not the
    // pull choice.
    QCOMPARE(combo("p4GPIOType2_cbx")->currentText(), QString("Counter"));
    QVERIFY(!f->child<QWidget>("p4GPIOCounterValue2_frame")->isHidden());
    QVERIFY(f->child<QWidget>("p4GPIOPower2_frame")->isHidden());
    QCOMPARE(edit("p4GPIOCounterKeepLast2_lineedit")->text(), QString("1234"));
    QCOMPARE(edit("p4GPIOStatus1_lineedit")->text().isEmpty(), false);
    QCOMPARE(edit("p4AIDataPolInterval_lineedit")->text(), QString("60"));
    QCOMPARE(edit("p4AIStatus1_lineedit")->text(), QString("3.27 mA"));
    // Hidden is compared and not visible, since the AI tab is not in front and its fields are not
    // visible in either case.
    QCOMPARE(f->child<QWidget>("p4DataPollingInterval_frame")->isHidden(), !aiPollShown);
    QVERIFY(f->child<QWidget>("p4SerialDataPollInterval_frame")->isHidden());
    QCOMPARE(edit("p4MaxRespTime_lineedit")->text(), QString("500"));
    // The data behind the item is what a save sends, so that is checked and not the label.
    QCOMPARE(combo("p4SerialDatabit_cbx")->currentData().toString(), QString("8"));
    QCOMPARE(page()->channelCache().size(), 2);
    QCOMPARE(edit("p4ChannelName1_lineedit")->text(), QString("Flow"));
    QCOMPARE(edit("p4ChannelName2_lineedit")->text(), QString("Pressure"));
    QVERIFY(f->child<QWidget>("p4Channel3_frame")->isHidden());
    // With the two channels read, the table and the widgets must agree before anything is edited.
    QCOMPARE(page()->channelCache(), visibleRows());
}

void TestP4Page::profileShapesTheTabs_data()
{
    QTest::addColumn<QByteArray>("partNumber");
    QTest::addColumn<bool>("counter");
    QTest::newRow("group 2 0001: counter, RS232 power") << QByteArray(kPartNumber) << true;
    QTest::newRow("group 2 0000: neither") << QByteArray("EU868-0080-0000-0000-0000") << false;
}

// The part number decides whether GPIO 2 may count and whether RS232 has a power output.
void TestP4Page::profileShapesTheTabs()
{
    QFETCH(QByteArray, partNumber);
    QFETCH(bool, counter);
    QVERIFY(connectP4("0200", partNumber.constData()));
    if (!counter) {
        // A node without the input has GPIO 2 as a digital input.
        device->setParam(GpioConfig, QByteArray::fromHex("01000100"), QByteArray(1, 2));
    }
    openPage();
    QCOMPARE(combo("p4GPIOType2_cbx")->findText("Counter") >= 0, counter);
    // "Counter" is the third choice, and the other two stay without it.
    QCOMPARE(combo("p4GPIOType2_cbx")->count(), counter ? 3 : 2);
    QCOMPARE(f->child<QWidget>("p4GPIOCounterKeepLast2_frame")->isHidden(), !counter);
    clickTab(1);
    QVERIFY(f->waitIdle());
    // Index 1 is RS232, where the power fields depend on the part number. Index 0, RS485, shows
    // them for both variants.
    combo("p4SerialType_cbx")->setCurrentIndex(1);
    QCOMPARE(f->child<QWidget>("p4SerialPower_frame")->isHidden(), !counter);
    combo("p4SerialType_cbx")->setCurrentIndex(0);
    QVERIFY(!f->child<QWidget>("p4SerialPower_frame")->isHidden());
}

void TestP4Page::basicSavesAndReadsBack()
{
    QVERIFY(connectP4());
    openPage();
    // The blanks at both ends are there to be cut: the request must carry "pump house".
    edit("p4Description_lineEdit")->setText(" pump house ");
    edit("p4ReportInterval_lineedit")->setText("1200");
    combo("p4keepPower_cbx")->setCurrentIndex(2);
    const bool out1 = f->child<QCheckBox>("outEn1_cb")->isChecked();
    click("outEn1_cb");
    f->requests.clear();
    click("p4BasicSave_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    // Kinds of values matter as well as names: the interval goes as the text typed, the two
    // outputs as 0 or 1, and the password fields go empty because no password change was opened.
    const QVariantMap expected{{"oldPwd", ""},
                               {"newPwd", ""},
                               {"reNewPwd", ""},
                               {"deviecId", edit("p4DeviceName_lineEdit")->text()},
                               {"description", "pump house"},
                               {"reportingInterval", "1200"},
                               {"outEn1", out1 ? 0 : 1},
                               {"outEn2", f->child<QCheckBox>("outEn2_cb")->isChecked() ? 1 : 0},
                               {"keepPower", 2},
                               {"setType", "basic"}};
    QCOMPARE(f->requests.map(0), expected);
    // A save also leaves its map in the export cache, under the tab's key.
    QCOMPARE(f->window->shared().exportCache.value("44P4_basic").toMap(), expected);
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen, QStringList());

    // Emptied first, so the values seen after the next read can only have come from the node.
    edit("p4Description_lineEdit")->clear();
    edit("p4ReportInterval_lineedit")->clear();
    combo("p4keepPower_cbx")->setCurrentIndex(0);
    clickTab(0);
    QVERIFY(f->waitIdle());
    QCOMPARE(edit("p4Description_lineEdit")->text(), QString("pump house"));
    QCOMPARE(edit("p4ReportInterval_lineedit")->text(), QString("1200"));
    QCOMPARE(combo("p4keepPower_cbx")->currentIndex(), 2);
    QCOMPARE(f->child<QCheckBox>("outEn1_cb")->isChecked(), !out1);
}

void TestP4Page::aiSavesAndReadsBack_data()
{
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<int>("poll");
    QTest::newRow("01.44, polling interval shown") << QByteArray("0144") << 30;
    QTest::newRow("02.00, polling interval hidden") << QByteArray("0200") << 60;
}

// On 1.44 the test types 30 into the polling interval. On 2.00 the field is hidden, and the save
// has to send the 60 the node already held.
void TestP4Page::aiSavesAndReadsBack()
{
    QFETCH(QByteArray, firmware);
    QFETCH(int, poll);
    QVERIFY(connectP4(firmware.constData()));
    openPage();
    clickTab(3);
    QVERIFY(f->waitIdle());
    combo("p4AIInput1Type_cbx")->setCurrentIndex(1);
    // isVisible() works here because the AI tab has been opened, so the field's own state decides.
    if (edit("p4AIDataPolInterval_lineedit")->isVisible())
        edit("p4AIDataPolInterval_lineedit")->setText("30");
    // The node's output is on: switching it off says nothing, on again the notice.
    QVERIFY(f->child<QCheckBox>("p4AIPower_cb")->isChecked());
    // Two clicks, off and on again. Exactly one notice is expected below, which shows that
    // switching off said nothing. The power time is shown only while the output is on.
    click("p4AIPower_cb");
    QVERIFY(f->child<QWidget>("p4AIPowerTime_frame")->isHidden());
    click("p4AIPower_cb");
    QTRY_VERIFY(!f->boxes.seen.isEmpty());
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen,
                 QStringList{"Attention: Note: With this feature being enabled, the power consumption will increase."});
    QVERIFY(!f->child<QWidget>("p4AIPowerTime_frame")->isHidden());
    edit("p4AIPowerTime_lineedit")->setText("250");
    f->requests.clear();
    click("p4AISave_btn");
    QVERIFY(f->waitIdle());
    // The input type goes as its combo index, and the intervals as numbers and not as text.
    const QVariantMap expected{{"ai1Enable", f->child<QCheckBox>("p4AIInput1Enable_cb")->isChecked() ? 1 : 0},
                               {"ai2Enable", f->child<QCheckBox>("p4AIInput2Enable_cb")->isChecked() ? 1 : 0},
                               {"ai1type", 1},
                               {"ai2type", combo("p4AIInput2Type_cbx")->currentIndex()},
                               {"dataCollectInterval", poll},
                               {"aiPowerTime", 250},
                               {"setType", "ai"}};
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    QCOMPARE(f->requests.map(0), expected);

    // Other values are put in before the tab is read again, so a read that did nothing would be
    // noticed.
    combo("p4AIInput1Type_cbx")->setCurrentIndex(0);
    edit("p4AIPowerTime_lineedit")->clear();
    clickTab(3);
    QVERIFY(f->waitIdle());
    QCOMPARE(combo("p4AIInput1Type_cbx")->currentIndex(), 1);
    QCOMPARE(edit("p4AIDataPolInterval_lineedit")->text(), QString::number(poll));
    QCOMPARE(edit("p4AIPowerTime_lineedit")->text(), QString("250"));
    // Input 1 now has type 1 and is shown in volts; on opening it was shown in mA.
    QVERIFY(edit("p4AIStatus1_lineedit")->text().endsWith(" V"));
}

void TestP4Page::gpioSavesAndTheCounterAnswers()
{
    QVERIFY(connectP4());
    openPage();
    clickTab(2);
    QVERIFY(f->waitIdle());
    // GPIO 1 with type 1 has no pull choice, so that frame goes, but its setting is still sent
    // with the save.
    combo("p4GPIOType1_cbx")->setCurrentIndex(1);
    QVERIFY(f->child<QWidget>("p4GPIOPower1_frame")->isHidden());
    combo("p4GPIOPower2_cbx")->setCurrentIndex(1);
    const bool keep = f->child<QCheckBox>("p4GPIOCounterKeepLast2_cb")->isChecked();
    click("p4GPIOCounterKeepLast2_cb");
    // Left disabled by a counter request that failed: the save's answer gives
    // them back.
    f->child<QWidget>("p4GPIOCounterRefresh2_btn")->setEnabled(false);
    f->requests.clear();
    click("p4GPIOSave_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    const QVariantMap map = f->requests.map(0);
    // The pull value runs opposite to the combo: index 0 is sent as 1 and index 1 as 0, which is
    // why GPIO 2, set to index 1 above, goes as 0.
    const QVariantMap expected{{"gpio1Enable", f->child<QCheckBox>("p4GPIO1Enable_cb")->isChecked() ? 1 : 0},
                               {"gpio2Enable", f->child<QCheckBox>("p4GPIO2Enable_cb")->isChecked() ? 1 : 0},
                               {"gpio1Type", 1},
                               {"gpio2Type", 2},
                               {"gpio1Pull", combo("p4GPIOPower1_cbx")->currentIndex() == 0 ? 1 : 0},
                               {"gpio2Pull", 0},
                               {"gpioKeepLastValue", !keep},
                               {"setType", "gpio"}};
    QCOMPARE(map, expected);
    // Comparing the maps would let an int 1 pass for true, so the type of this value is checked by
    // itself.
    QCOMPARE(map.value("gpioKeepLastValue").userType(), int(QMetaType::Bool));
    QVERIFY(f->child<QWidget>("p4GPIOCounterRefresh2_btn")->isEnabled());

    // Set back to the other type, so that the read has something to correct.
    combo("p4GPIOType1_cbx")->setCurrentIndex(0);
    clickTab(2);
    QVERIFY(f->waitIdle());
    QCOMPARE(combo("p4GPIOType1_cbx")->currentIndex(), 1);
    QCOMPARE(combo("p4GPIOPower2_cbx")->currentIndex(), 1);
    QCOMPARE(f->child<QCheckBox>("p4GPIOCounterKeepLast2_cb")->isChecked(), !keep);
}

// The last shown row depends on the port type: the channel table ends in frame_49, while RS232 has
// its own save row.
void TestP4Page::serialTabEndsWithItsLastRow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("lastRow");
    QTest::newRow("two channels") << QString() << "frame_49";
    QTest::newRow("a third channel added") << "p4ChannelAdd2_btn" << "frame_49";
    QTest::newRow("RS232, no channel table") << "rs232" << "p4Rs232Save_frame";
}

// Scrolled to its end, the Serial tab shows its last shown row at the
// bottom of the view, not an empty view below it.
void TestP4Page::serialTabEndsWithItsLastRow()
{
    QFETCH(QString, action);
    QFETCH(QString, lastRow);
    QVERIFY(connectP4());
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    // "rs232" stands for a change of the port type; any other text that is not empty is the name
    // of a button to click.
    if (action == QLatin1String("rs232"))
        combo("p4SerialType_cbx")->setCurrentIndex(1);
    else if (!action.isEmpty())
        click(qPrintable(action));
    auto *area = f->child<QScrollArea>("p4Serial_scrollArea");
    QWidget *last = f->child<QWidget>(qPrintable(lastRow));
    // The position of a hidden row would say nothing, so both must be visible before measuring.
    QVERIFY(area->isVisible() && last->isVisible());
    QScrollBar *bar = area->verticalScrollBar();
    // The gap between the last row and the end of the view, scrolled to
    // the end; the heights follow the rows once their layouts have run.
    auto gap = [&] {
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        return area->viewport()->height() - last->mapTo(area->viewport(), QPoint(0, last->height())).y();
    };
    // Up to 40 pixels of margin are allowed. If nothing can be scrolled, the content fits the view
    // and a larger gap is no error. The check is repeated until the layouts have settled.
    QTRY_VERIFY2(gap() >= 0 && (bar->maximum() == 0 || gap() <= 40),
                 qPrintable(QStringLiteral("%1 pixels below %2, scroll range %3")
                                .arg(gap()).arg(lastRow).arg(bar->maximum())));
}

void TestP4Page::serialSavesItsChannels()
{
    QVERIFY(connectP4());
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    QCOMPARE(page()->channelCache().size(), 2);
    // The Add button of row 2, the last row in use, brings the third row into view.
    click("p4ChannelAdd2_btn");
    QVERIFY(!f->child<QWidget>("p4Channel3_frame")->isHidden());
    QComboBox *id = combo("p4ChannelId3_cbx");
    QCOMPARE(id->currentIndex(), -1);
    id->setCurrentIndex(id->findText("5"));
    // The choice in row 3 must take "5" out of the other rows' lists at once.
    QVERIFY(combo("p4ChannelId1_cbx")->findText("5") < 0);
    edit("p4ChannelName3_lineedit")->setText("Level");
    edit("p4ChannelSlaveID3_lineedit")->setText("4");
    edit("p4ChannelAddr3_lineedt")->setText("7");
    combo("p4ChannelType3_cbx")->setCurrentIndex(5);   // Holding Register(INT16)
    combo("p4SerialBaudRate_cbx")->setCurrentIndex(combo("p4SerialBaudRate_cbx")->findText("19200"));
    // The edits must be in the table before any save, as each widget passes its change on by
    // itself.
    QCOMPARE(page()->channelCache(), visibleRows());

    f->requests.clear();
    // The save button of the RS485 layout; RS232 has one of its own.
    click("modbusChannelSave_btn_2");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    QVariantMap map = f->requests.map(0);
    // The rows are compared with the widgets and then taken out, so the remaining port settings
    // can be compared as one map.
    QCOMPARE(map.value("channelData").toList(), visibleRows());
    map.remove("channelData");
    // Apart from the baud rate these are values the node held before. The polling interval of 60
    // is sent although its field is hidden.
    const QVariantMap expected{{"serialEnable", 1},
                               {"baudrate", "19200"},
                               {"databits", "8"},
                               {"stopbits", combo("p4SerialStopbit_cbx")->currentData().toString()},
                               {"parity", combo("p4SerialParity_cbx")->currentData().toString()},
                               {"dataCollectInterval", 60},
                               {"executionInterval", 30},
                               {"maxRespTime", 500},
                               {"maxRetryTime", 3},
                               {"serialPower", f->child<QCheckBox>("p4SerialPower_cb")->isChecked()},
                               {"serialPowerTime", 5},
                               {"serialRs485BridgeEnable", 0},
                               {"serialRs485BridgePort", "10"},
                               {"serialType", "RS485 (Modbus Master)"},
                               {"setType", "serial"}};
    QCOMPARE(map, expected);
    QCOMPARE(f->window->shared().exportCache.value("44P4_serial").toMap().value("channelData").toList().size(), 3);

    // Reads the tab again: the third channel must come back from the node with its id, name and
    // type.
    clickTab(1);
    QVERIFY(f->waitIdle());
    QCOMPARE(page()->channelCache().size(), 3);
    QCOMPARE(combo("p4ChannelId3_cbx")->currentText(), QString("5"));
    QCOMPARE(edit("p4ChannelName3_lineedit")->text(), QString("Level"));
    // Index 5 was picked above and carries type code 3; the code is what the node keeps.
    QCOMPARE(combo("p4ChannelType3_cbx")->currentData().toInt(), 3);
    QCOMPARE(combo("p4SerialBaudRate_cbx")->currentText(), QString("19200"));
    QCOMPARE(page()->channelCache(), visibleRows());
}

void TestP4Page::portTypeChangeRestartsTheNode()
{
    QVERIFY(connectP4());
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    combo("p4SerialType_cbx")->setCurrentIndex(1);
    // The RS232 layout: no channels, no Modbus timing, its own Save; this
    // variant keeps the power output.
    QVERIFY(f->child<QWidget>("p4ChannelSet_gb")->isHidden());
    QVERIFY(f->child<QWidget>("p4MaxRetryTimes_frame")->isHidden());
    QVERIFY(!f->child<QWidget>("p4Rs232Save_frame")->isHidden());
    QVERIFY(!f->child<QWidget>("p4SerialPower_frame")->isHidden());
    // A hidden field is not checked.
    edit("p4MaxRetryTimes_lineedit")->setText("9");
    // Both logs are emptied here, so the counts below belong to this one save and what follows
    // from it.
    device->clearLog();
    f->requests.clear();
    click("p4Rs232Save_btn");
    // The wait also covers the restart and the new log-in, which the window does within the same
    // save request.
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    QCOMPARE(f->requests.map(0).value("serialType").toString(), QString("RS232"));
    QCOMPARE(device->requestCount(0x02), 1);   // the restart
    QCOMPARE(device->requestCount(0x01), 2);   // the request's log-in and the one after the restart
    QTRY_VERIFY(noBoxOpen());
    // The connection goes away and comes back during the restart, and the user must see no message
    // about it.
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QStringLiteral(" / "))));

    // Back to RS485 without saving; the read must bring RS232 again, which shows that the node
    // kept it.
    combo("p4SerialType_cbx")->setCurrentIndex(0);
    clickTab(1);
    QVERIFY(f->waitIdle());
    QCOMPARE(combo("p4SerialType_cbx")->currentText(), QString("RS232"));
    QVERIFY(f->child<QWidget>("p4ChannelSet_gb")->isHidden());
}

void TestP4Page::counterButtonsFollowTheAnswers()
{
    QVERIFY(connectP4());
    openPage();
    const char *const buttons[] = {"p4GPIOCounterRefresh2_btn", "p4GPIOCounterStart2_btn", "p4GPIOCounterClear2_btn"};
    // The three buttons as text in the order of the array, so "010" would mean that only Start is
    // enabled. One comparison then shows which button is wrong.
    auto enabled = [&] {
        QString e;
        for (const char *b : buttons)
            e += f->child<QWidget>(b)->isEnabled() ? '1' : '0';
        return e;
    };
    // The counter is running when the page opens, so the button offers to stop it.
    QCOMPARE(f->child<QPushButton>("p4GPIOCounterStart2_btn")->text(), QString("Stop"));

    f->requests.clear();
    click("p4GPIOCounterStart2_btn");
    // Disabled before any answer, so a second press cannot send another request meanwhile.
    QCOMPARE(enabled(), QString("000"));
    QVERIFY(f->waitIdle());
    QCOMPARE(enabled(), QString("111"));
    // The first press, made while the button reads "Stop", goes as read type 6 with start 1, and
    // the answer turns the label to "Start".
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readType", 6}, {"start", 1}}));
    QCOMPARE(f->child<QPushButton>("p4GPIOCounterStart2_btn")->text(), QString("Start"));

    click("p4GPIOCounterRefresh2_btn");
    QCOMPARE(enabled(), QString("000"));
    QVERIFY(f->waitIdle());
    QCOMPARE(enabled(), QString("111"));
    // A refresh brings the count and must not turn the label round.
    QCOMPARE(f->child<QPushButton>("p4GPIOCounterStart2_btn")->text(), QString("Start"));
    QCOMPARE(page()->flash(P4Page::CounterFlash)->state(), QAbstractAnimation::Running);

    click("p4GPIOCounterClear2_btn");
    QCOMPARE(enabled(), QString("000"));
    QVERIFY(f->waitIdle());
    QCOMPARE(enabled(), QString("111"));
    QCOMPARE(edit("p4GPIOCounterKeepLast2_lineedit")->text(), QString("0"));
    // All three go as item reads, even start/stop and clear, which change the counter: type 5
    // refreshes, 6 starts or stops, 7 clears.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_P4_ITEM, ACCESS_READ_P4_ITEM, ACCESS_READ_P4_ITEM}));
    QCOMPARE(f->requests.map(1), (QVariantMap{{"readType", 5}}));
    QCOMPARE(f->requests.map(2), (QVariantMap{{"readType", 7}}));
}

void TestP4Page::counterButtonsComeBackOnEveryEnd_data()
{
    // Clear and Start are settings for the node and Refresh is a read, so each row puts its fault
    // on the kind of request its button causes. The expected text differs between a refusal and
    // silence.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fault");   // the node's fault for the action's request
    QTest::addColumn<QString>("box");     // what the window says; empty: nothing
    QTest::newRow("Clear refused") << "p4GPIOCounterClear2_btn" << "refuse-set*1" << "Attention: Set Counter failed.";
    QTest::newRow("Start refused") << "p4GPIOCounterStart2_btn" << "refuse-set*1" << "Attention: Set Counter failed.";
    // The clear reached the node whole: it may have cleared the counter.
    QTest::newRow("Clear unanswered") << "p4GPIOCounterClear2_btn" << "silent@set*1"
                                      << "Attention: Set Counter failed. The device did not answer that setting, "
                                         "which reached it whole: it may hold the new value. Read the page again "
                                         "to see what the device holds.";
    // The read's failure names the value that was not read.
    QTest::newRow("Refresh unanswered") << "p4GPIOCounterRefresh2_btn" << "silent@get*1"
                                        << "Attention: Read Counter failed. The device did not answer.";
}

void TestP4Page::counterButtonsComeBackOnEveryEnd()
{
    QFETCH(QString, button);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    // Set to 300 before connecting, so the rows in which the node stays silent end soon.
    f->timing.set(Timing::LinkReplyWait, 300);
    QVERIFY(connectP4());
    openPage();
    const char *const buttons[] = {"p4GPIOCounterRefresh2_btn", "p4GPIOCounterStart2_btn", "p4GPIOCounterClear2_btn"};
    auto enabled = [&] {
        QString e;
        for (const char *b : buttons)
            e += f->child<QWidget>(b)->isEnabled() ? '1' : '0';
        return e;
    };

    // Checked, since without the fault the press would succeed and the test would prove nothing.
    QVERIFY(device->addFault(fault));
    // Messages and requests from opening the page are dropped; the lists below must hold this
    // press and the next one alone.
    f->boxes.seen.clear();
    f->requests.clear();
    click(qPrintable(button));
    QCOMPARE(enabled(), QString("000"));
    QVERIFY(f->waitIdle());
    // waitIdle() has returned by now, so the message and the end of the request have both been
    // handled.
    QCOMPARE(f->boxes.seen, box.isEmpty() ? QStringList() : QStringList{box});
    // Given back with the request's end, though no answer came.
    QCOMPARE(enabled(), QString("111"));

    // And they work: the counter answers the next press.
    device->clearFaults();
    click("p4GPIOCounterRefresh2_btn");
    QCOMPARE(enabled(), QString("000"));
    QVERIFY(f->waitIdle());
    QCOMPARE(enabled(), QString("111"));
    // The failed press and the good one, each sent once: the failure was not tried again as a new
    // request.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_P4_ITEM, ACCESS_READ_P4_ITEM}));
    QCOMPARE(f->requests.map(1), (QVariantMap{{"readType", 5}}));
    // The second press succeeded, so no message has been added to the first.
    QCOMPARE(f->boxes.seen, box.isEmpty() ? QStringList() : QStringList{box});
}

void TestP4Page::flashIsNotRestartedWhileShowing()
{
    // Times chosen for the test: the fade is short, and the hold is long enough for a second
    // answer to arrive while the sign still shows.
    f->timing.set(Timing::FetchFlashFade, 100);
    f->timing.set(Timing::FetchFlashHold, 3000);
    QVERIFY(connectP4());
    openPage();
    QParallelAnimationGroup *flash = page()->flash(P4Page::Gpio1Flash);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(f->child<QWidget>("p4GPIOFetchCheck_btn")->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.0);
    // Fade in, hold and fade out: 100 + 3000 + 100.
    QCOMPARE(flash->totalDuration(), 3200);

    f->requests.clear();
    click("p4GPIOFetch1_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readType", 0}}));
    QCOMPARE(flash->state(), QAbstractAnimation::Running);
    // Jumps into the hold, where the sign is fully shown, instead of waiting for it.
    flash->setCurrentTime(1500);
    QCOMPARE(effect->opacity(), 1.0);
    click("p4GPIOFetch1_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(flash->state(), QAbstractAnimation::Running);
    // A restart would have set the time back to 0, so a time of 1500 or more means the running
    // flash went on.
    QVERIFY(flash->currentTime() >= 1500);

    // Once it has ended, the next answer shows it again from the start.
    flash->setCurrentTime(3200);
    QCOMPARE(flash->state(), QAbstractAnimation::Stopped);
    QCOMPARE(effect->opacity(), 0.0);
    click("p4GPIOFetch1_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(flash->state(), QAbstractAnimation::Running);
    // Here a small time is wanted: the ended flash has begun again from its start.
    QVERIFY(flash->currentTime() < 1500);
}

void TestP4Page::channelFetch()
{
    QVERIFY(connectP4());
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    f->requests.clear();
    // The button of row 2. The request counts rows from 1, while channelFlash() below counts from
    // 0, so the same row is 2 in one and 1 in the other.
    click("p4ChannelFetch2_btn");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_P4_ITEM});
    const QVariantMap map = f->requests.map(0);
    QCOMPARE(map.value("readType").toInt(), 4);
    QCOMPARE(map.value("index").toInt(), 2);
    // "name" holds the chosen channel id and not the text of the name field.
    QCOMPARE(map.value("name").toString(), combo("p4ChannelId2_cbx")->currentText());
    QCOMPARE(map.value("frameid").toString(), QString("p4ChannelDel2_btn"));
    QCOMPARE(page()->channelFlash(1)->state(), QAbstractAnimation::Running);
    QCOMPARE(page()->channelCache(), visibleRows());

    // A row without a channel id is not fetched.
    click("p4ChannelAdd2_btn");
    // The row gets a name, so that the missing id is what stops the fetch.
    edit("p4ChannelName3_lineedit")->setText("x");
    f->requests.clear();
    click("p4ChannelFetch3_btn");
    // The marker is a request that does nothing, sent after the click. Finding it alone in the
    // list proves that the click sent none, without waiting for some fixed time.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen.last(), QString("Attention: Channel ID Valid Range\uFF1A1-8."));
}

// The record does not say which tab it holds: it fills the tab asked last,
// whatever was asked when it was sent.
void TestP4Page::answersFillTheTabAskedLast()
{
    QVERIFY(connectP4());
    openPage();
    // Two tabs clicked without waiting, so the first answer is still to come when the second tab
    // is asked for.
    clickTab(1);
    clickTab(2);
    // The index changes with the click and not with the answer.
    QCOMPARE(page()->tabIndex(), 2);
    QVERIFY(f->waitIdle());
    // A Serial answer arriving now lands on the GPIO tab.
    GET_P4_GENGERAL_INFO serial;
    serial.description = "not shown";
    serial.gpio1Type = 1;
    serial.gpio2Type = 0;
    serial.gpio1Status = "1";
    serial.serialType = 1;
    // Handed to the window directly, as if it had come from the node. It has fields for Basic,
    // GPIO and Serial, to show which of them are used.
    f->window->onRecvP4GengeralStatus(serial);
    QCOMPARE(combo("p4GPIOType1_cbx")->currentIndex(), 1);
    QCOMPARE(edit("p4GPIOStatus1_lineedit")->text(), QString("High"));
    // Type 0 for GPIO 2 brings back the pull choice and hides the counter.
    QVERIFY(!f->child<QWidget>("p4GPIOPower2_frame")->isHidden());
    QVERIFY(f->child<QWidget>("p4GPIOCounterValue2_frame")->isHidden());
    // The description and the port type in the same record must not reach their tabs, because GPIO
    // was asked last.
    QVERIFY(edit("p4Description_lineEdit")->text() != QString("not shown"));
    QCOMPARE(combo("p4SerialType_cbx")->currentIndex(), 0);
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
}

void TestP4Page::singleItemAnswers()
{
    QVERIFY(connectP4());
    openPage();
    // The mark tells a single value from a whole tab, and the read type tells which value it is.
    auto answer = [this](int readType) {
        GET_P4_GENGERAL_INFO r;
        r.readMode = SINGLE_READ_MARK;
        r.readType = readType;
        return r;
    };
    GET_P4_GENGERAL_INFO ai = answer(2);
    ai.ai1Value = "12.5";
    // The record carries a bare number. The unit comes from the type the combo shows when the
    // answer arrives, so the same record reads first as V and then as mA.
    combo("p4AIInput1Type_cbx")->setCurrentIndex(1);
    f->window->onRecvP4GengeralStatus(ai);
    QCOMPARE(edit("p4AIStatus1_lineedit")->text(), QString("12.5 V"));
    combo("p4AIInput1Type_cbx")->setCurrentIndex(0);
    f->window->onRecvP4GengeralStatus(ai);
    QCOMPARE(edit("p4AIStatus1_lineedit")->text(), QString("12.5 mA"));

    GET_P4_GENGERAL_INFO gpio = answer(1);
    f->window->onRecvP4GengeralStatus(gpio);
    // A record without a status shows a dash and not an empty field.
    QCOMPARE(edit("p4GPIOStatus2_lineedit")->text(), QString("——"));

    // Start/stop toggles what the button shows, whatever the record holds.
    QPushButton *start = f->child<QPushButton>("p4GPIOCounterStart2_btn");
    const QString before = start->text();
    GET_P4_GENGERAL_INFO toggled = answer(6);
    // Both answers carry the same state, yet the label changes with each, so two of them lead back
    // to where it began.
    toggled.counterState = "1";
    f->window->onRecvP4GengeralStatus(toggled);
    QVERIFY(start->text() != before);
    f->window->onRecvP4GengeralStatus(toggled);
    QCOMPARE(start->text(), before);

    // A channel value that could not be read: the value goes, the flag is
    // disabled, the flash still runs.
    clickTab(1);
    QVERIFY(f->waitIdle());
    edit("p4ChannelCurVal_lineedit")->setText("17");
    GET_P4_GENGERAL_INFO none = answer(4);
    // Rows in a record count from 1, so this is the first row, which channelFlash() knows as 0.
    none.index = 1;
    none.valid = 0;
    // This value must not be shown, as the record says it is not valid.
    none.value = "99";
    f->window->onRecvP4GengeralStatus(none);
    QCOMPARE(edit("p4ChannelCurVal_lineedit")->text(), QString());
    QVERIFY(!f->child<QWidget>("p4ChannelFetchFlag1_btn")->isEnabled());
    QCOMPARE(page()->channelFlash(0)->state(), QAbstractAnimation::Running);
    GET_P4_GENGERAL_INFO read = answer(4);
    read.index = 1;
    // A value other than 0 or 1, to show that anything but 0 counts as valid here.
    read.valid = 6;
    // Type and sign come as text; "5" is a type code and has to be turned into the combo item that
    // carries it.
    read.type = "5";
    read.sign = "1";
    read.value = "2.50";
    f->window->onRecvP4GengeralStatus(read);
    QCOMPARE(edit("p4ChannelCurVal_lineedit")->text(), QString("2.50"));
    QCOMPARE(combo("p4ChannelType1_cbx")->currentData().toInt(), 5);
    QVERIFY(f->child<QCheckBox>("p4ChannelSign_cb")->isChecked());
    QVERIFY(f->child<QWidget>("p4ChannelFetchFlag1_btn")->isEnabled());
    QCOMPARE(page()->channelCache(), visibleRows());
    // Row numbers outside 1 to 8 match no row.
    GET_P4_GENGERAL_INFO stray = read;
    // One past the last row; neither the table nor the widgets may change.
    stray.index = 9;
    f->window->onRecvP4GengeralStatus(stray);
    QCOMPARE(page()->channelCache(), visibleRows());
}

void TestP4Page::channelCacheIsTheVisibleRows_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 3") << 3u;
    QTest::newRow("seed 2024") << 2024u;
}

// Random actions on the real widgets, each followed by a comparison of the page's table with what
// the rows show, so a signal that fails to reach the table is found at the step where it happens.
void TestP4Page::channelCacheIsTheVisibleRows()
{
    QFETCH(quint32, seed);
    QVERIFY(connectP4());
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    QRandomGenerator g(seed);
    const QStringList names{"", "Flow", "Level 2", "x"};
    QWidget *window = f->open();
    auto rowWidget = [window](const char *pattern, int r) { return window->findChild<QWidget *>(rowName(pattern, r)); };
    for (int step = 0; step < 150; ++step) {
        const int used = visibleRows().size();
        // With no row in use this gives row 0, so that Delete can also be pressed on an empty
        // table.
        const int row = int(g.bounded(qMax(used, 1)));
        QString op;
        // The actions that need a row leave the step early when there is none; Add and Delete run
        // in each state.
        switch (g.bounded(6)) {
        case 0: {
            // The Add button in view.
            const int last = qMax(used, 1) - 1;
            op = "add";
            // Each row has its own Add button and the last used row's is the one a user sees; with
            // an empty table it is the first row's.
            qobject_cast<QAbstractButton *>(rowWidget("p4ChannelAdd%d_btn", last))->click();
            break;
        }
        case 1:
            op = QString("delete %1").arg(row + 1);
            qobject_cast<QAbstractButton *>(rowWidget("p4ChannelDel%d_btn", row))->click();
            break;
        case 2: {
            if (used == 0)
                continue;
            auto *id = qobject_cast<QComboBox *>(rowWidget("p4ChannelId%d_cbx", row));
            // A list can run empty: ids that other rows took and gave up again stay missing until
            // the lists are filled anew.
            if (id->count() == 0)
                continue;
            const int index = int(g.bounded(id->count()));
            op = QString("row %1 id %2").arg(row + 1).arg(id->itemText(index));
            id->setCurrentIndex(index);
            break;
        }
        case 3: {
            if (used == 0)
                continue;
            const QString text = names.at(int(g.bounded(names.size())));
            op = QString("row %1 name '%2'").arg(row + 1).arg(text);
            qobject_cast<QLineEdit *>(rowWidget("p4ChannelName%d_lineedit", row))->setText(text);
            break;
        }
        case 4: {
            if (used == 0)
                continue;
            const int index = int(g.bounded(12));
            op = QString("row %1 type %2").arg(row + 1).arg(index);
            qobject_cast<QComboBox *>(rowWidget("p4ChannelType%d_cbx", row))->setCurrentIndex(index);
            break;
        }
        case 5: {
            if (used == 0)
                continue;
            auto *sign = window->findChild<QCheckBox *>(row == 0 ? QString("p4ChannelSign_cb")
                                                                 : rowName("p4ChannelSign%d_cb", row));
            if (!sign->isEnabled())
                continue;
            op = QString("row %1 sign").arg(row + 1);
            // A click and not setChecked(), so the box sends the clicked signal as it does for a
            // user.
            sign->click();
            break;
        }
        }
        const QByteArray where = QString("step %1: %2").arg(step).arg(op).toUtf8();
        QVERIFY2(page()->channelCache() == visibleRows(), where.constData());
    }
}

void TestP4Page::failedCheckSendsNothing()
{
    QVERIFY(connectP4());
    openPage();
    // One below the lowest interval allowed, which is 60.
    edit("p4ReportInterval_lineedit")->setText("59");
    f->requests.clear();
    click("p4BasicSave_btn");
    // Had the save sent anything, it would stand before the marker in the list.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Reporting Interval: Report Interval Range\uFF1A60-65535."});
    QCOMPARE(edit("p4ReportInterval_lineedit")->styleSheet(),
             QString("border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'"));
    // A save that fails its check must not leave the refused values for an export either.
    QVERIFY(!f->window->shared().exportCache.contains("44P4_basic"));

    // Two failing rows: both marked, the last named.
    clickTab(1);
    QVERIFY(f->waitIdle());
    // The errors are in two rows and two kinds of field: row 2 without a name, and row 1 with a
    // slave id above the range.
    edit("p4ChannelName2_lineedit")->clear();
    edit("p4ChannelSlaveID1_lineedit")->setText("300");
    f->requests.clear();
    click("modbusChannelSave_btn_2");
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen.last(), QString("Attention: Channel row 2: Name: Only 0-9, a-z, A-Z, Chinese characters, "
                                           "hyphen (-), uderscore (_) and blanks are allowed."));
    // The row fields have a white background in their error style, which the fields of the Basic
    // tab do not.
    const QString rowError =
        "background-color: rgb(255, 255, 255);border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";
    QCOMPARE(edit("p4ChannelName2_lineedit")->styleSheet(), rowError);
    QCOMPARE(edit("p4ChannelSlaveID1_lineedit")->styleSheet(), rowError);
    // A good field in the same row as a bad one stays unmarked.
    QVERIFY(edit("p4ChannelAddr1_lineedt")->styleSheet() != rowError);

    // A row's number with a character no number holds: that character is
    // named, not the range, on a save and on a fetch.
    const QString plus = QStringLiteral("Attention: Channel row 1: Slave ID: The field does not take the character \"+\".");
    // Repairs row 2, so that the slave id of row 1 is the one error left.
    edit("p4ChannelName2_lineedit")->setText("n");
    edit("p4ChannelSlaveID1_lineedit")->setText("1+2");
    f->requests.clear();
    click("modbusChannelSave_btn_2");
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen.last(), plus);
    // Emptied so the fetch has to show the message itself; the same text is already there from the
    // save.
    f->boxes.seen.clear();
    f->requests.clear();
    click("p4ChannelFetch1_btn");
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen, QStringList{plus});
}

void TestP4Page::exportCollectsWithoutSending_data()
{
    // An empty "typed" leaves the field as read, and an empty "failure" means that the export must
    // succeed.
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("failure");
    // The node's AI polling interval at 0, out of the page's range: left as
    // the node holds it, it goes as it is (firmware after 1.44 does not use
    // it and hides it); typed out of range where it is shown, it stops the
    // export.
    QTest::newRow("01.44, the node's own 0") << QByteArray("0144") << QString() << QString();
    QTest::newRow("01.44, 3 typed") << QByteArray("0144") << QString("3")
                                    << QString("Attention: Data Polling Interval Range\uFF1A5-3600.");
    QTest::newRow("02.00") << QByteArray("0200") << QString() << QString();
}

void TestP4Page::exportCollectsWithoutSending()
{
    QFETCH(QByteArray, firmware);
    QFETCH(QString, typed);
    QFETCH(QString, failure);
    QVERIFY(connectP4(firmware.constData()));
    // Written before the page opens, so the page reads the 0 as the node's own value and not as an
    // edit.
    device->setParam(AiSettings, QByteArray::fromHex("00000500"));
    openPage();
    QCOMPARE(edit("p4AIDataPolInterval_lineedit")->text(), QString("0"));
    if (!typed.isEmpty())
        edit("p4AIDataPolInterval_lineedit")->setText(typed);
    // A password typed but not saved reaches neither the device nor the file.
    click("p4ChangePwd_cb");
    edit("p4OldPwd_lineedit")->setText(kPassword);
    edit("p4NewPwd_lineedit")->setText("654321");
    edit("p4ReNewPwd_lineedit")->setText("654321");

    f->requests.clear();
    // Collecting runs the checks of the tabs and fills the export cache, but must send nothing;
    // the marker below proves that.
    const bool collected = page()->collectForExport();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString(kPassword));
    const QVariantMap cache = f->window->shared().exportCache;
    QVERIFY(cache.contains("44P4_basic"));
    QCOMPARE(cache.value("44P4_basic").toMap().value("newPwd").toString(), QString());
    QCOMPARE(cache.value("44P4_basic").toMap().value("oldPwd").toString(), QString());
    // The Basic map is there although the AI check failed. The AI and Serial maps are not, so
    // collecting stops at the first failure.
    if (!failure.isEmpty()) {
        QVERIFY(!collected);
        QTRY_VERIFY(noBoxOpen());
        QCOMPARE(f->boxes.seen, QStringList{failure});
        QVERIFY(!cache.contains("44P4_ai"));
        QVERIFY(!cache.contains("44P4_serial"));
        return;
    }
    QVERIFY(collected);
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen, QStringList());
    // The 0 is out of range but untouched, and goes into the export as it is on both firmware
    // versions.
    QCOMPARE(cache.value("44P4_ai").toMap().value("dataCollectInterval"), QVariant(0));
    QCOMPARE(cache.value("44P4_gpio").toMap().value("setType").toString(), QString("gpio"));
    const QVariantMap serial = cache.value("44P4_serial").toMap();
    QCOMPARE(serial.value("setType").toString(), QString("serial"));
    // The table as the node holds it: the rows the page shows.
    const QVariantList rows = serial.value("channelData").toList();
    // The node's two channels must be there although the Serial tab was not opened in this test;
    // they came with the first read.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.size(), page()->channelCache().size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(rows.at(r).toMap().value("num"), page()->channelCache().at(r).toMap().value("num"));
}

void TestP4Page::passwordTakenOnlyWhenAccepted()
{
    QVERIFY(connectP4());
    openPage();
    click("p4ChangePwd_cb");
    QVERIFY(!f->child<QWidget>("p4ChannelChangePwd_frame")->isHidden());
    // The old password must match the one the node was given in connectP4(), or the node would
    // refuse the change.
    edit("p4OldPwd_lineedit")->setText(kPassword);
    edit("p4NewPwd_lineedit")->setText("654321");
    edit("p4ReNewPwd_lineedit")->setText("654321");
    click("p4BasicSave_btn");
    // Nothing is taken before the device answered.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString(kPassword));
    QVERIFY(f->waitIdle());
    // With the node's acceptance both sides change together, the window's copy and the node's own,
    // so later requests can still log in.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("654321"));
    QCOMPARE(device->password(), QByteArray("654321"));

    // The device refuses a wrong old password: the window keeps the one it has.
    edit("p4OldPwd_lineedit")->setText("000000");
    edit("p4NewPwd_lineedit")->setText("111111");
    edit("p4ReNewPwd_lineedit")->setText("111111");
    click("p4BasicSave_btn");
    QVERIFY(f->waitIdle());
    QTRY_VERIFY(noBoxOpen());
    // One message in all, so the accepted change before it was silent.
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Password Error"});
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("654321"));
    // The refused change must leave both sides at the password accepted before.
    QCOMPARE(device->password(), QByteArray("654321"));

    // Toggling the box empties the fields.
    click("p4ChangePwd_cb");
    QVERIFY(edit("p4OldPwd_lineedit")->text().isEmpty());
    QVERIFY(f->child<QWidget>("p4ChannelChangePwd_frame")->isHidden());
}

// The description and a channel name typed and saved: the edits take no more
// than the device keeps (32 and 15 bytes, UTF-8), cut between characters,
// and the device then holds what they show, which a read shows again.
void TestP4Page::typedTextReachesTheDeviceAsShown_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    // The limit is in bytes: 32 Latin letters fit into the description.
    QTest::newRow("description, 300 letters") << 0 << "p4Description_lineEdit" << QString(300, 'd') << QString(32, 'd');
    // These characters take 3 bytes each in UTF-8. Ten make 30 bytes, and an eleventh would make
    // 33, so the text is cut after the tenth.
    QTest::newRow("description, 48 Chinese")
        << 0 << "p4Description_lineEdit" << QString::fromUtf8("泵站一号").repeated(12)
        << QString::fromUtf8("泵站一号泵站一号泵站");
    QTest::newRow("channel name, Chinese") << 1 << "p4ChannelName1_lineedit" << QString::fromUtf8("泵站一号泵站二号")
                                           << QString::fromUtf8("泵站一号泵");
    // 16 letters are typed for a limit of 15, so the last one goes.
    QTest::newRow("channel name, Latin") << 1 << "p4ChannelName1_lineedit" << "Tank-level_north" << "Tank-level_nort";
    // The channel is "Flow": a blank typed after or before it is an edit like
    // a blank after another name.
    QTest::newRow("channel name, the held one and a blank") << 1 << "p4ChannelName1_lineedit" << "Flow " << "Flow ";
    QTest::newRow("channel name, a blank and the held one") << 1 << "p4ChannelName1_lineedit" << " Flow" << " Flow";
    QTest::newRow("channel name, another and a blank") << 1 << "p4ChannelName1_lineedit" << "Flow2 " << "Flow2 ";
}

void TestP4Page::typedTextReachesTheDeviceAsShown()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QVERIFY(connectP4());
    openPage();
    if (tab != 0) {
        clickTab(tab);
        QVERIFY(f->waitIdle());
    }
    QLineEdit *e = edit(field.toLatin1().constData());
    e->clear();
    // Typed as by keys after the field is emptied, so the limit has to work while the text comes
    // in.
    typeText(e, typed);
    // The field must already show the shortened text before the save, so the user sees what will
    // be kept.
    QCOMPARE(e->text(), held);
    f->requests.clear();
    click(tab == 0 ? "p4BasicSave_btn" : "modbusChannelSave_btn_2");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    QTRY_VERIFY(noBoxOpen());
    QCOMPARE(f->boxes.seen, QStringList());
    // Basic keeps its text as a parameter of its own, while the name of channel 1 begins at byte 8
    // of the channel's definition.
    QByteArray stored = tab == 0 ? device->param(Description)
                                 : device->param(ChannelDefinition, QByteArray(1, char(1))).mid(8);
    // The text ends at the first zero byte, or with the field if there is none.
    stored = stored.left(stored.indexOf('\0') < 0 ? stored.size() : stored.indexOf('\0'));
    QCOMPARE(QString::fromUtf8(stored), held);

    // Emptied, then another tab and back: the text shown at the end must have come from the
    // device.
    e->clear();
    clickTab(tab == 0 ? 1 : 0);
    QVERIFY(f->waitIdle());
    clickTab(tab);
    QVERIFY(f->waitIdle());
    QCOMPARE(e->text(), held);
}

// Port settings and a register type that the combos do not list go back to
// the device as they were on a save without edits (an invalid port setting
// is never written in their place).
void TestP4Page::unlistedSerialValuesAreKeptOnSave()
{
    QVERIFY(connectP4());
    // The node's own settings are changed in place, so the other bytes stay as they were and can
    // be compared after the save.
    QByteArray port = device->param(SerialPort, QByteArray(1, char(1)));
    port[4] = char(6);   // data bits
    port[5] = char(3);   // stop bits
    port[6] = char(5);   // parity
    device->setParam(SerialPort, port, QByteArray(1, char(1)));
    QByteArray channel = device->param(ChannelDefinition, QByteArray(1, char(1)));
    channel[3] = char(12);   // a register type the combo does not list
    device->setParam(ChannelDefinition, channel, QByteArray(1, char(1)));
    // Opened only after the changes, since the page has to read these values from the node.
    openPage();
    clickTab(1);
    QVERIFY(f->waitIdle());
    // No item matches, so each combo stands at -1. A save that took the combo's value would have
    // nothing to send for these settings.
    QCOMPARE(combo("p4SerialDatabit_cbx")->currentIndex(), -1);
    QCOMPARE(combo("p4SerialStopbit_cbx")->currentIndex(), -1);
    QCOMPARE(combo("p4SerialParity_cbx")->currentIndex(), -1);
    QCOMPARE(combo("p4ChannelType1_cbx")->currentIndex(), -1);

    f->requests.clear();
    click("modbusChannelSave_btn_2");
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_P4_PAGE});
    const QByteArray after = device->param(SerialPort, QByteArray(1, char(1)));
    // The first seven bytes hold the settings changed above, so equal text means that 6, 3 and 5
    // came through the save untouched.
    QCOMPARE(after.mid(0, 7).toHex(), port.mid(0, 7).toHex());
    QCOMPARE(int(device->param(ChannelDefinition, QByteArray(1, char(1))).at(3)), 12);

    // Picked values are sent.
    combo("p4SerialParity_cbx")->setCurrentIndex(combo("p4SerialParity_cbx")->findData("2"));
    combo("p4ChannelType1_cbx")->setCurrentIndex(5);   // Holding Register(INT16)
    click("modbusChannelSave_btn_2");
    QVERIFY(f->waitIdle());
    // Once an item is picked it replaces the kept value: parity becomes 2, and the type of channel
    // 1 goes from 12 to 3.
    QCOMPARE(int(device->param(SerialPort, QByteArray(1, char(1))).at(6)), 2);
    QCOMPARE(int(device->param(ChannelDefinition, QByteArray(1, char(1))).at(3)), 3);
}

// Unlike the table's test this one needs a full application, because it shows real widgets.
QTEST_MAIN(TestP4Page)
#include "tst_p4page.moc"
