// The Modbus channel page through the real window, offscreen, against the
// simulated serial gateways: the table read after connecting and from the
// menu, the command editor's channel combo, add and delete, exclusive channel
// numbers, the register type rules, a value fetch with its flash, the save
// with its range checks, and a save read back.

#include "link/timingpolicy.h"
#include "pages/modbus/modbuspage.h"
#include "tests/support/channelreplies.h"
#include "tests/support/typing.h"
#include "tests/support/shownforms.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/windowfit.h"
#include "dialogs/waitingwnd.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QParallelAnimationGroup>
#include <QStackedWidget>
#include <QToolButton>
#include <QtEndian>
#include <QtTest>

namespace {

const char kPassword[] = "123456";
const char kRed[] =
    "background-color: rgb(255, 255, 255);border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

// The simulator's parameters behind the table.
enum ChannelParam : quint8 { ProductCode = 0x71, ChannelDefinition = 0x2f, PollingSettings = 0x30, ChannelValue = 0x57 };

struct Channel {
    int number;
    QByteArray name;
    int slave;
    int address;
    int quantity;
    int type;
    int sign;
    int dp;
};

QByteArray definition(int inUse, const Channel &c)
{
    QByteArray b(24, '\0');
    b[0] = char(inUse);
    b[1] = char(c.slave);
    b[2] = char(c.quantity);
    b[3] = char(c.type);
    b[4] = char(c.sign);
    b[5] = char(c.dp);
    b[6] = char(c.address & 0xFF);
    b[7] = char(c.address >> 8);
    b.replace(8, c.name.size(), c.name);
    return b.left(24);
}

QByteArray index(int n)
{
    return QByteArray(1, char(n));
}

// A serial gateway holding exactly these channels. The RK5587 is played by
// the simulated RK5277 saying it is one.
CabledDevice *gateway(WindowFixture &f, const QString &model, const QList<Channel> &channels)
{
    const bool played = model == QLatin1String("RK5587");
    CabledDevice *d = f.sim->addCabledDevice(played ? QStringLiteral("RK5277") : model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    if (played)
        d->setParam(ProductCode, "5587");
    for (int n = 1; n <= 8; ++n)
        d->setParam(ChannelDefinition, definition(0, {n, "", 0, 0, 0, 0, 0, 0}), index(n));
    for (const Channel &c : channels)
        d->setParam(ChannelDefinition, definition(1, c), index(c.number));
    // Interval 30, response 500, retries 3.
    d->setParam(PollingSettings, QByteArray::fromHex("1e00f4010300"));
    return d;
}

const QList<Channel> kThree = {
    {1, "A", 1, 10, 1, 2, 0, 0},
    {3, "B", 2, 20, 2, 3, 1, 1},
    {5, "C", 3, 30, 2, 7, 1, 2},
};

QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

} // namespace

class TestModbusPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionEndsWithTheTable_data();
    void connectionEndsWithTheTable();
    void menuEntryReadsTheTable();
    void statusReadsFollowTheDevice();
    void scrollRangeFollowsTheRows();
    void addedRowComesIntoView();
    void rowEditsTakeTheirCharacters();
    void cloudModeOnlySaysSo_data();
    void cloudModeOnlySaysSo();
    void deleteAndAdd();
    void numbersStayExclusive();
    void readAgainLeavesNoStaleRow_data();
    void readAgainLeavesNoStaleRow();
    void typeRules_data();
    void typeRules();
    void fetchShowsOneValue();
    void failedFetchEmptiesTheValue();
    void longValueShowsWhole();
    void saveThenReadShowsTheSameChannels();
    void refusedTableLeavesTheEditorsChannels();
    void emptyTable();
    void rangeChecks_data();
    void rangeChecks();
    void lastRowFailureIsShown();
    void typedNameReachesTheDeviceAsShown_data();
    void typedNameReachesTheDeviceAsShown();
    void unlistedTypeIsKeptOnSave();

private:
    // Connects to the gateway and opens the channel page; the table is shown
    // and the requests forgotten.
    bool openWith(const QString &model, const QList<Channel> &channels);

    QComboBox *combo(const char *stem, int r)
    {
        return f->child<QComboBox>(qPrintable(QString::fromLatin1(stem) + (r == 1 ? QString() : QString::number(r))
                                              + QLatin1String("_cbx")));
    }
    QLineEdit *edit(const char *stem, const char *end, int r)
    {
        return f->child<QLineEdit>(
            qPrintable(QString::fromLatin1(stem) + (r == 1 ? QString() : QString::number(r)) + QLatin1String(end)));
    }
    QComboBox *number(int r) { return combo("modbusChannelId", r); }
    QComboBox *type(int r) { return combo("modbusChannelType", r); }
    QLineEdit *name(int r) { return edit("modbusChannelName", "_lineedit", r); }
    QLineEdit *slave(int r) { return edit("modbusChannelSlaveID", "_lineedit", r); }
    QLineEdit *address(int r) { return edit("modbusChannelAddr", "_lineedt", r); }
    QLineEdit *quantity(int r) { return edit("modbusChannelNum", "_lineedit", r); }
    QLineEdit *decimals(int r) { return edit("modbusChannelDp", "_lineedit", r); }
    QLineEdit *value(int r) { return edit("modbusChannelCurVal", "_lineedit", r); }
    QCheckBox *sign(int r)
    {
        return f->child<QCheckBox>(qPrintable(QStringLiteral("modbusChannelSign%1_cb").arg(r == 1 ? QString()
                                                                                               : QString::number(r))));
    }
    QWidget *frame(int r) { return f->child<QWidget>(qPrintable(QStringLiteral("modbusChannel%1_frame").arg(r))); }
    QToolButton *button(const char *kind, int r)
    {
        return f->child<QToolButton>(qPrintable(QStringLiteral("modbusChannel%1%2_btn").arg(kind).arg(r)));
    }
    ModbusChannelPage *page() { return KorvenaMainProbe::modbusChannelPage(f->window); }
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void selectType(int r, int code) { type(r)->setCurrentIndex(type(r)->findData(code)); }
    int shownRows()
    {
        int n = 0;
        for (int r = 1; r <= 8; ++r)
            n += frame(r)->isVisible() ? 1 : 0;
        return n;
    }

    WindowFixture *f = nullptr;
    CabledDevice *device = nullptr;
};

void TestModbusPage::init()
{
    f = new WindowFixture;
}

void TestModbusPage::cleanup()
{
    delete f;
    f = nullptr;
    device = nullptr;
}

bool TestModbusPage::openWith(const QString &model, const QList<Channel> &channels)
{
    device = gateway(*f, model, channels);
    if (!device || !f->connectCabled(device, kPassword))
        return false;
    click(f->child<QPushButton>("channel_btn"));
    if (!f->waitIdle())
        return false;
    f->requests.clear();
    return f->child<QStackedWidget>("stackedWidget")->currentIndex() == 5;
}

void TestModbusPage::connectionEndsWithTheTable_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("lorawan");
    QTest::newRow("RK5587") << "RK5587" << false;
    QTest::newRow("RK4487") << "RK4487" << true;
}

// The status record asks for the table; its answer ends the connection step
// (busy window gone), fills the command editor's channel combo and the
// status page's channel names. A LoRaWAN gateway fixes every quantity at 1.
void TestModbusPage::connectionEndsWithTheTable()
{
    QFETCH(QString, model);
    QFETCH(bool, lorawan);
    device = gateway(*f, model, {{3, "Pump", 4, 100, 2, 3, 0, 1}, {6, "Flow", 5, 200, 1, 2, 0, 0}});
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    korvenaMain *w = f->window;

    QVERIFY(f->requests.kinds().contains(ACCESS_READ_CHANNELS));
    QVERIFY(KorvenaMainProbe::waitingWnd(w)->isHidden());
    QVERIFY(!KorvenaMainProbe::deviceConnected(w));

    QComboBox *channels = f->child<QComboBox>("mudbusChannelStatus_cbx");
    QCOMPARE(items(channels), (QStringList{"Pump(3)", "Flow(6)"}));
    QCOMPARE(channels->itemData(0).toString(), QString("3"));
    QCOMPARE(channels->itemData(1).toString(), QString("6"));
    QCOMPARE(f->labelText("channelNameStatus_label"), QString("Pump,Flow"));
    QCOMPARE(f->labelText("channelNameStatus_label_2"), QString("Pump,Flow"));
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));

    // The editor's view of the rows.
    const QVector<ModbusChannels::ChannelEntry> entries = page()->channelEntries();
    QCOMPARE(entries.size(), 8);
    QCOMPARE(entries.at(0).name, QString("Pump"));
    QCOMPARE(entries.at(0).number, QString("3"));
    QCOMPARE(entries.at(0).type, 3);
    QCOMPARE(entries.at(1).type, 2);

    // Rows 3 to 8 are not in use (their frames disabled); their own edits count.
    for (int r = 1; r <= 8; ++r) {
        QCOMPARE(quantity(r)->isEnabledTo(frame(r)), !lorawan);
        if (lorawan && r > 2)
            QCOMPARE(quantity(r)->text(), QString("1"));
    }
}

void TestModbusPage::menuEntryReadsTheTable()
{
    device = gateway(*f, "RK5587", kThree);
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    f->requests.clear();
    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->waitIdle());

    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_CHANNELS});
    QCOMPARE(f->requests.map(0), (QVariantMap{{"closeWaitPage", true}}));
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 5);
    QCOMPARE(f->labelText("upTo8Channels_label_3"), QString("Up to 8 channels"));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QCOMPARE(f->child<QLineEdit>("executionInterval_lineedit")->text(), QString("30"));
    QCOMPARE(f->child<QLineEdit>("maxRespTime_lineedit")->text(), QString("500"));
    QCOMPARE(f->child<QLineEdit>("maxRetryTimes_lineedit")->text(), QString("3"));

    QCOMPARE(shownRows(), 3);
    QCOMPARE(items(number(1)), (QStringList{"1", "2", "4", "6", "7", "8"}));
    QCOMPARE(items(number(2)), (QStringList{"2", "3", "4", "6", "7", "8"}));
    QCOMPARE(number(3)->currentText(), QString("5"));
    QCOMPARE(name(2)->text(), QString("B"));
    QCOMPARE(address(2)->text(), QString("20"));
    QCOMPARE(type(2)->currentText(), QString("Holding Register(INT16)"));
    QVERIFY(sign(2)->isChecked() && sign(2)->isEnabled());
    QCOMPARE(decimals(2)->text(), QString("1"));
    // Input float: signed and fixed so; the device's decimal places stand.
    QCOMPARE(type(3)->currentText(), QString("Input Register(Float)"));
    QVERIFY(sign(3)->isChecked() && !sign(3)->isEnabled());
    QCOMPARE(decimals(3)->text(), QString("2"));
    // Only the last row adds; every shown row deletes.
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(button("Add", r)->isVisible(), r == 3);
        QVERIFY(button("Del", r)->isVisible());
    }

    // The list follows the rows, keyed by position, with texts and the frame.
    const QVariantList maps = page()->rowMaps();
    QCOMPARE(maps.size(), 3);
    const QVariantMap second = maps.at(1).toMap();
    QCOMPARE(second.value("num"), QVariant(3));
    QCOMPARE(second.value("name1"), QVariant("B"));
    QCOMPARE(second.value("slaveid1"), QVariant("2"));
    QCOMPARE(second.value("type1"), QVariant(3));
    QCOMPARE(second.value("sign1"), QVariant("1"));
    QCOMPARE(second.value("frameid"), QVariant("modbusChannelDel2_btn"));
    QCOMPARE(page()->deletedIndex(), -1);
}

// The status page's reads keep the rows, the editor's combo and the channel
// names in step with the device, also while another page is on screen.
void TestModbusPage::statusReadsFollowTheDevice()
{
    device = gateway(*f, "RK5587", kThree);
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    for (int r = 1; r <= 3; ++r)
        QVERIFY(frame(r)->isEnabled());
    QVERIFY(!frame(4)->isEnabled());

    device->setParam(ChannelDefinition, definition(0, kThree.at(0)), index(1));
    device->setParam(ChannelDefinition, definition(0, kThree.at(2)), index(5));
    f->requests.clear();
    click(f->child<QPushButton>("status_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_CHANNELS}));
    QVERIFY(frame(1)->isEnabled());
    QVERIFY(!frame(2)->isEnabled() && !frame(3)->isEnabled());
    QCOMPARE(name(1)->text(), QString("B"));
    QCOMPARE(items(f->child<QComboBox>("mudbusChannelStatus_cbx")), QStringList{"B(3)"});
    QCOMPARE(f->labelText("channelNameStatus_label"), QString("B"));
    QCOMPARE(page()->rowMaps().size(), 1);
}

// The scroll range ends just below the Save button, after the rows shown.
void TestModbusPage::scrollRangeFollowsTheRows()
{
    QVERIFY(openWith("RK5587", kThree));
    QWidget *content = f->child<QWidget>("mudbusChannel_scrollAreaWidget");
    QWidget *saveFrame = f->child<QWidget>("frame_20");
    const auto bottomOfSave = [&] { return saveFrame->mapTo(content, QPoint(0, saveFrame->height())).y(); };
    const int three = content->height();
    QCOMPARE(three, bottomOfSave());
    for (int r = 3; r < 8; ++r)
        click(button("Add", r));
    QCOMPARE(shownRows(), 8);
    // Eight rows: the last keeps its add button, which adds nothing.
    QVERIFY(button("Add", 8)->isVisible());
    click(button("Add", 8));
    QCOMPARE(shownRows(), 8);
    QCOMPARE(content->height(), bottomOfSave());
    QVERIFY(content->height() >= three + 5 * frame(4)->minimumHeight());
}

// On a desktop at 200 % the window is smaller than its form and its page
// area scrolls: each row the add button makes comes into view, its name
// field (where the user types next) where a click reaches it.
void TestModbusPage::addedRowComesIntoView()
{
    WindowFit::setScreenArea(QRect(0, 0, 800, 500));
    QVERIFY(openWith("RK5587", kThree));
    korvenaMain *window = f->window;
    QVERIFY(KorvenaMainProbe::pageArea(window));
    const auto reachable = [window](QWidget *w) {
        const QPoint middle = w->mapTo(window, w->rect().center());
        return window->rect().contains(middle) && window->childAt(middle) == w;
    };
    for (int r = 3; r < 8; ++r) {
        // Scrolled back to the top, as after a look at the first rows.
        KorvenaMainProbe::pageArea(window)->verticalScrollBar()->setValue(0);
        f->child<QScrollArea>("mudbusChannel_scrollArea")->verticalScrollBar()->setValue(0);
        QVERIFY(button("Add", r)->isVisible());
        button("Add", r)->click();
        QCOMPARE(shownRows(), r + 1);
        QTRY_VERIFY2(reachable(name(r + 1)), qPrintable(QString("row %1 is out of view").arg(r + 1)));
    }
}

// Names take letters, digits, CJK ideographs, hyphen, underscore, comma and
// blank; the numeric fields digits and plus signs. Rows 9 to 16 never show.
void TestModbusPage::rowEditsTakeTheirCharacters()
{
    QVERIFY(openWith("RK5587", kThree));
    name(1)->clear();
    QTest::keyClicks(name(1), "Ab-_, 1!#.");
    QCOMPARE(name(1)->text(), QString("Ab-_, 1"));
    // Typed keys are ASCII here: the ideographs go to the validator itself.
    int at = 0;
    QString ideographs = QString::fromUtf8("\xe6\xb3\xb5 \xe4\xb8\x80\xe9\xbe\xa5");
    QCOMPARE(name(1)->validator()->validate(ideographs, at), QValidator::Acceptable);
    QString beyond = QString::fromUtf8("\xe9\xbe\xa6");
    QVERIFY(name(1)->validator()->validate(beyond, at) != QValidator::Acceptable);
    name(1)->setText(name(1)->text() + ideographs);
    for (QLineEdit *numeric : {slave(1), address(1), decimals(1)}) {
        numeric->clear();
        // Whole numbers: no letter, no sign.
        QTest::keyClicks(numeric, "1a+2-");
        QCOMPARE(numeric->text(), QString("12"));
    }
    QVERIFY(value(1)->isReadOnly());
    for (int r = 9; r <= 16; ++r)
        QVERIFY(frame(r)->isHidden());
    QCOMPARE(page()->rowMaps().at(0).toMap().value("name0"), QVariant("Ab-_, 1" + ideographs));
}

void TestModbusPage::cloudModeOnlySaysSo_data()
{
    QTest::addColumn<bool>("cloudModel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cloud mode on a cloud model") << true << int(CLOUD_MODE_IOT_CLOUD) << false;
    QTest::newRow("cloud mode on an SMS model") << false << int(CLOUD_MODE_IOT_CLOUD) << true;
    QTest::newRow("another mode") << true << int(CLOUD_MODE_MQTT) << true;
}

void TestModbusPage::cloudModeOnlySaysSo()
{
    QFETCH(bool, cloudModel);
    QFETCH(int, mode);
    QFETCH(bool, opens);
    device = gateway(*f, "RK5587", kThree);
    QVERIFY(device);
    QVERIFY(f->connectCabled(device, kPassword));
    DeviceProfile profile = f->window->profile();
    profile.cloudModel = cloudModel;
    profile.deviceApplicationMode = mode;
    f->window->setProfile(profile);
    f->requests.clear();
    const int before = f->child<QStackedWidget>("stackedWidget")->currentIndex();

    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->sendMarker());
    if (opens) {
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_CHANNELS, ACCESS_NONE}));
        QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 5);
        QVERIFY(f->boxes.seen.isEmpty());
    } else {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), before);
        QTRY_COMPARE(f->boxes.seen,
                     QStringList{"Attention: You have enabled Cloud Mode, now you can only configure your device on "
                                 "IoT Cloud."});
    }
}

// Deleting row 2 of three moves row 3's channel up and keys the list 0 and
// 1; Cancel changes nothing; deleting the last row leaves row 1's buttons,
// and add brings its data part back.
void TestModbusPage::deleteAndAdd()
{
    QVERIFY(openWith("RK5587", kThree));
    f->boxes.next = {BoxAnswerer::PressCancel};
    const QVariantList before = page()->rowMaps();
    click(button("Del", 1));
    QCOMPARE(f->boxes.seen.value(0), QString("Attention: Do you want to delete this channel?"));
    QCOMPARE(page()->rowMaps(), before);
    QCOMPARE(shownRows(), 3);

    click(button("Del", 2));
    QCOMPARE(shownRows(), 2);
    QVERIFY(!frame(3)->isEnabled());
    QCOMPARE(name(1)->text(), QString("A"));
    QCOMPARE(name(2)->text(), QString("C"));
    QCOMPARE(number(2)->currentText(), QString("5"));
    QCOMPARE(type(2)->currentText(), QString("Input Register(Float)"));
    QVERIFY(button("Add", 2)->isVisible());
    QVERIFY(!button("Add", 1)->isVisible());
    QVariantList maps = page()->rowMaps();
    QCOMPARE(maps.size(), 2);
    QCOMPARE(maps.at(0).toMap().value("name0"), QVariant("A"));
    QCOMPARE(maps.at(1).toMap().value("name1"), QVariant("C"));
    QCOMPARE(maps.at(1).toMap().value("num"), QVariant(5));
    QVERIFY(!maps.at(1).toMap().contains("name2"));
    QCOMPARE(page()->deletedIndex(), -1);
    // Channel 3 is free again for both rows.
    QVERIFY(items(number(1)).contains("3") && items(number(2)).contains("3"));

    click(button("Del", 1));
    QCOMPARE(name(1)->text(), QString("C"));
    QCOMPARE(shownRows(), 1);
    click(button("Del", 1));
    QVERIFY(!f->child<QWidget>("mudbusbusChannelData1_widget")->isVisible());
    QVERIFY(button("Add", 1)->isVisible());
    QVERIFY(button("Del", 1)->isVisible());
    QCOMPARE(page()->rowMaps(), QVariantList());

    click(button("Add", 1));
    QVERIFY(f->child<QWidget>("mudbusbusChannelData1_widget")->isVisible());
    QCOMPARE(number(1)->currentIndex(), -1);
    QCOMPARE(name(1)->text(), QString());
    QCOMPARE(type(1)->currentText(), QString("Input Register(INT16)"));
    QCOMPARE(page()->rowMaps().size(), 1);
    QCOMPARE(page()->rowMaps().at(0).toMap().value("num"), QVariant(0));
    click(button("Add", 1));
    QCOMPARE(shownRows(), 2);
    QVERIFY(button("Add", 2)->isVisible());
    QCOMPARE(page()->rowMaps().size(), 2);
}

void TestModbusPage::readAgainLeavesNoStaleRow_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("freeQuantity");   // what a row of no channel shows
    QTest::newRow("RK5587") << "RK5587" << QString();
    QTest::newRow("RK4487") << "RK4487" << "1";
}

// The device frees two of its three channels (another program, a reset);
// the page read again shows one row, and the rows it freed hold nothing of
// the channels they showed: a row added where one was shows no number,
// register, quantity or value the device no longer holds.
void TestModbusPage::readAgainLeavesNoStaleRow()
{
    QFETCH(QString, model);
    QFETCH(QString, freeQuantity);
    QVERIFY(openWith(model, kThree));
    // Row 2 showed channel 3 (slave 2, register 20, two registers) with a
    // value fetched.
    device->setParam(ChannelValue, valueReply(1, 3, 1, {quint32(125), quint32(7)}), index(3));
    click(f->child<QPushButton>("modbusChannelFetch2_btn"));
    QVERIFY(f->waitIdle());
    QVERIFY2(!value(2)->text().isEmpty(), "premise: row 2 shows a value");
    device->setParam(ChannelDefinition, definition(0, kThree.at(1)), index(3));
    device->setParam(ChannelDefinition, definition(0, kThree.at(2)), index(5));

    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(shownRows(), 1);
    QCOMPARE(name(1)->text(), QString("A"));
    click(button("Add", 1));
    QCOMPARE(shownRows(), 2);
    QCOMPARE(number(2)->currentIndex(), -1);
    const QStringList shown = {name(2)->text(), slave(2)->text(), address(2)->text(), quantity(2)->text(),
                               decimals(2)->text(), value(2)->text()};
    QCOMPARE(shown, (QStringList{QString(), QString(), QString(), freeQuantity, QString(), QString()}));
    QCOMPARE(page()->rowMaps().size(), 2);
    QCOMPARE(page()->rowMaps().at(1).toMap().value("num"), QVariant(0));
}

// A number chosen in one row leaves the others; the number it replaced comes
// back only with the next refresh.
void TestModbusPage::numbersStayExclusive()
{
    QVERIFY(openWith("RK5587", kThree));
    number(1)->setCurrentIndex(number(1)->findText("4"));
    for (int r = 2; r <= 3; ++r) {
        QVERIFY(!items(number(r)).contains("4"));
        QVERIFY(!items(number(r)).contains("1"));
    }
    QCOMPARE(page()->rowMaps().at(0).toMap().value("num"), QVariant(4));

    click(button("Add", 3));
    QCOMPARE(items(number(2)), (QStringList{"1", "2", "3", "6", "7", "8"}));
    QCOMPARE(items(number(4)), (QStringList{"1", "2", "6", "7", "8"}));
}

void TestModbusPage::typeRules_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("rule4487");
    QTest::newRow("RK5587") << "RK5587" << false;
    QTest::newRow("RK4487") << "RK4487" << true;
}

void TestModbusPage::typeRules()
{
    QFETCH(QString, model);
    QFETCH(bool, rule4487);
    QVERIFY(openWith(model, kThree));

    // Coil: no sign, no decimal places; float: signed, decimals still off.
    selectType(2, 0);
    QVERIFY(!sign(2)->isChecked() && !sign(2)->isEnabled());
    QVERIFY(decimals(2)->text().isEmpty() && !decimals(2)->isEnabled());
    selectType(2, 5);
    QVERIFY(sign(2)->isChecked() && !sign(2)->isEnabled());
    QVERIFY(!decimals(2)->isEnabled());
    selectType(2, 2);
    QVERIFY(sign(2)->isEnabled() && decimals(2)->isEnabled());
    QCOMPARE(page()->rowMaps().at(1).toMap().value("type1"), QVariant(2));

    // The "4487" quantity rule: 32-bit types read one value.
    quantity(1)->setEnabled(true);
    quantity(1)->setText("2");
    selectType(1, 4);
    QCOMPARE(quantity(1)->text(), rule4487 ? QString("1") : QString("2"));
    QCOMPARE(quantity(1)->isEnabled(), !rule4487);
    selectType(1, 3);
    QVERIFY(quantity(1)->isEnabled());
    QCOMPARE(quantity(1)->text(), rule4487 ? QString("1") : QString("2"));
    QCOMPARE(page()->rowMaps().at(0).toMap().value("quantity0"), QVariant(quantity(1)->text()));
}

// The answer to a fetch changes its own row only and flashes its flag for
// the policy's fade-in, hold and fade-out.
void TestModbusPage::fetchShowsOneValue()
{
    QVERIFY(openWith("RK5587", kThree));
    f->timing.set(Timing::FetchFlashFade, 40);
    f->timing.set(Timing::FetchFlashHold, 600);
    // Holding INT16, signed, one decimal, one value: -1.0.
    device->setParam(ChannelValue, valueReply(1, 3, 1, {quint32(-10)}), index(5));
    value(1)->setText("old");

    click(f->child<QPushButton>("modbusChannelFetch3_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_CHANNEL_VALUE});
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readType", 2}, {"index", 3}, {"name", "5"}}));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());

    QCOMPARE(value(3)->text(), QString("-1"));
    QCOMPARE(type(3)->currentText(), QString("Holding Register(INT16)"));
    QVERIFY(sign(3)->isChecked() && sign(3)->isEnabled());
    QCOMPARE(decimals(3)->text(), QString("1"));
    QCOMPARE(quantity(3)->text(), QString("1"));
    QCOMPARE(value(1)->text(), QString("old"));
    QCOMPARE(name(3)->text(), QString("C"));
    QCOMPARE(page()->rowMaps().at(2).toMap().value("value2"), QVariant("-1"));
    QCOMPARE(page()->rowMaps().at(2).toMap().value("type2"), QVariant(3));

    QToolButton *flag = button("FetchFlag", 3);
    QVERIFY(flag->isEnabled());
    QParallelAnimationGroup *flash = page()->flashAnimation(3);
    QCOMPARE(flash->duration(), 680);
    QCOMPARE(flash->state(), QAbstractAnimation::Running);
    QCOMPARE(page()->flashAnimation(2)->state(), QAbstractAnimation::Stopped);
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(flag->graphicsEffect());
    QVERIFY(opacity);
    flash->setCurrentTime(40 + 300);
    QCOMPARE(opacity->opacity(), 1.0);
    flash->setCurrentTime(680);
    QCOMPARE(flash->state(), QAbstractAnimation::Stopped);
    QCOMPARE(opacity->opacity(), 0.0);

    // With the policy's own values the flash lasts 3.2 s.
    f->timing.set(Timing::FetchFlashFade, Timing::table().at(Timing::FetchFlashFade).defaultMs);
    f->timing.set(Timing::FetchFlashHold, Timing::table().at(Timing::FetchFlashHold).defaultMs);
    click(f->child<QPushButton>("modbusChannelFetch3_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(flash->duration(), 3200);
    QCOMPARE(flash->state(), QAbstractAnimation::Running);
}

void TestModbusPage::failedFetchEmptiesTheValue()
{
    QVERIFY(openWith("RK5587", kThree));
    device->addFault("silent@get:0x57*1");
    value(2)->setText("12");
    // The flash as the page starts it: a GUI thread kept from its core may
    // come to look only after the flash has run its course.
    qRegisterMetaType<QAbstractAnimation::State>();
    QSignalSpy flashed(page()->flashAnimation(2), &QAbstractAnimation::stateChanged);
    click(f->child<QPushButton>("modbusChannelFetch2_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.map(0), (QVariantMap{{"readType", 2}, {"index", 2}, {"name", "3"}}));
    QCOMPARE(value(2)->text(), QString());
    QVERIFY(!button("FetchFlag", 2)->isEnabled());
    QVERIFY(!flashed.isEmpty());
    QCOMPARE(flashed.first().first().value<QAbstractAnimation::State>(), QAbstractAnimation::Running);
    // The rest of the row stays.
    QCOMPARE(name(2)->text(), QString("B"));
    QCOMPARE(type(2)->currentText(), QString("Holding Register(INT16)"));
}

// A value wider than the form's narrow field (two registers) shows whole:
// the field takes room from the row's end, the row's buttons stay where a
// click reaches them, and a shorter value gives the room back.
void TestModbusPage::longValueShowsWhole()
{
    QVERIFY(openWith("RK4487", {{1, "A", 1, 10, 2, 2, 0, 0}}));
    QLineEdit *field = value(1);
    const int formWidth = field->width();
    const int formPixels = QFontInfo(field->font()).pixelSize();
    device->setParam(ChannelValue, valueReply(0, 2, 0, {1234, 1018}), index(1));
    click(f->child<QPushButton>("modbusChannelFetch1_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(field->text(), QString("1234,1018"));
    // Every character inside the field, in type that still reads.
    field->ensurePolished();
    QTRY_VERIFY2(QFontMetrics(field->font()).horizontalAdvance(field->text()) + 6 <= field->width(),
                 qPrintable(QString("%1 in %2").arg(QFontMetrics(field->font()).horizontalAdvance(field->text()))
                                .arg(field->width())));
    QVERIFY(QFontInfo(field->font()).pixelSize() * 10 >= formPixels * 7);
    QCOMPARE(field->cursorPosition(), 0);
    QCOMPARE(field->toolTip(), QString("1234,1018"));
    // Nothing of the row moved under another part or out of it.
    QWidget *window = f->window;
    for (QWidget *part : {static_cast<QWidget *>(f->child<QPushButton>("modbusChannelFetch1_btn")),
                          static_cast<QWidget *>(field), static_cast<QWidget *>(button("Del", 1))}) {
        const QPoint middle = part->mapTo(window, part->rect().center());
        QVERIFY2(window->childAt(middle) == part || part->isAncestorOf(window->childAt(middle)),
                 qPrintable(part->objectName()));
    }
    const QRect fetch = f->child<QPushButton>("modbusChannelFetch1_btn")->geometry();
    QVERIFY(fetch.right() < f->child<QWidget>("mudbusbusChannelData1_widget")->width());

    // A short value: the form's field again.
    device->setParam(ChannelValue, valueReply(0, 2, 0, {7, 8}), index(1));
    click(f->child<QPushButton>("modbusChannelFetch1_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(field->text(), QString("7,8"));
    QTRY_COMPARE(field->width(), formWidth);
    field->ensurePolished();
    QCOMPARE(QFontInfo(field->font()).pixelSize(), formPixels);
}

// Edits, a new row and new polling settings go to the device; reading the
// table back shows the same channels.
// A table save whose channel write the device refuses: the box names it,
// and the command editor offers the channels the device last showed, not
// the table that did not reach it.
void TestModbusPage::refusedTableLeavesTheEditorsChannels()
{
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 2, 0, 0}, {3, "B", 2, 20, 2, 3, 1, 1}}));
    name(1)->setText("Tank");
    QVERIFY(device->addFault("refuse-set@0x2f*1"));
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    // The polling settings went before it.
    QCOMPARE(f->boxes.seen,
             QStringList{"Attention: Set Channel failed. The settings before it were written to the device."});
    QCOMPARE(items(f->child<QComboBox>("mudbusChannelStatus_cbx")), (QStringList{"A(1)", "B(3)"}));
}

void TestModbusPage::saveThenReadShowsTheSameChannels()
{
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 2, 0, 0}, {3, "B", 2, 20, 2, 3, 1, 1}}));
    name(1)->setText("Tank");
    decimals(2)->setText("3");
    click(button("Add", 2));
    number(3)->setCurrentIndex(number(3)->findText("6"));
    name(3)->setText("New");
    slave(3)->setText("4");
    address(3)->setText("100");
    quantity(3)->setText("2");
    selectType(3, 4);
    decimals(3)->setText("0");
    f->child<QLineEdit>("executionInterval_lineedit")->setText(" 50 ");
    f->child<QLineEdit>("maxRespTime_lineedit")->setText("200");
    f->child<QLineEdit>("maxRetryTimes_lineedit")->setText("2");

    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_CHANNELS});
    const QVariantMap sent = f->requests.map(0);
    QCOMPARE(sent.value("executionInterval"), QVariant("50"));
    QCOMPARE(sent.value("maxRespTime"), QVariant("200"));
    QCOMPARE(sent.value("maxRetryTime"), QVariant("2"));
    const QVariantList rows = sent.value("channelData").toList();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).toMap().value("num"), QVariant(6));
    QCOMPARE(rows.at(2).toMap().value("name2"), QVariant("New"));
    QCOMPARE(rows, page()->rowMaps());
    QCOMPARE(items(f->child<QComboBox>("mudbusChannelStatus_cbx")), (QStringList{"Tank(1)", "B(3)", "New(6)"}));
    QVERIFY(f->boxes.seen.isEmpty());
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());

    f->requests.clear();
    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_CHANNELS});
    QCOMPARE(page()->rowMaps(), rows);
    QCOMPARE(f->child<QLineEdit>("executionInterval_lineedit")->text(), QString("50"));
    QCOMPARE(f->child<QLineEdit>("maxRespTime_lineedit")->text(), QString("200"));
    QCOMPARE(f->child<QLineEdit>("maxRetryTimes_lineedit")->text(), QString("2"));
    QCOMPARE(shownRows(), 3);
}

// An empty table shows row 1's buttons only and saves as an empty list, which
// frees every channel; a later read with channels shows them again.
void TestModbusPage::emptyTable()
{
    QVERIFY(openWith("RK5587", {}));
    QVERIFY(!f->child<QWidget>("mudbusbusChannelData1_widget")->isVisible());
    QVERIFY(button("Add", 1)->isVisible() && button("Del", 1)->isVisible());
    QCOMPARE(items(number(1)), ModbusChannels::channelNumbers());
    QCOMPARE(number(1)->currentIndex(), -1);
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());

    f->child<QLineEdit>("executionInterval_lineedit")->clear();
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_CHANNELS});
    QCOMPARE(f->requests.map(0).value("executionInterval"), QVariant(""));
    QCOMPARE(f->requests.map(0).value("channelData").toList(), QVariantList());
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(quint8(device->param(ChannelDefinition, index(n)).at(0)), quint8(0));

    device->setParam(ChannelDefinition, definition(1, kThree.at(1)), index(3));
    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->waitIdle());
    QVERIFY(f->child<QWidget>("mudbusbusChannelData1_widget")->isVisible());
    QCOMPARE(shownRows(), 1);
    QCOMPARE(name(1)->text(), QString("B"));
    QCOMPARE(number(1)->currentText(), QString("3"));
}

void TestModbusPage::rangeChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("interval 0") << "executionInterval_lineedit" << "0" << "";
    QTest::newRow("interval 600") << "executionInterval_lineedit" << "600" << "";
    QTest::newRow("interval 601") << "executionInterval_lineedit" << "601" << "Valid Range：0-600.";
    QTest::newRow("interval not a number") << "executionInterval_lineedit" << "1+"
                                           << "The field does not take the character \"+\".";
    QTest::newRow("response 9") << "maxRespTime_lineedit" << "9" << "Valid Range：10-1000.";
    QTest::newRow("response 10") << "maxRespTime_lineedit" << "10" << "";
    QTest::newRow("response 1000") << "maxRespTime_lineedit" << "1000" << "";
    QTest::newRow("response 1001") << "maxRespTime_lineedit" << "1001" << "Valid Range：10-1000.";
    QTest::newRow("retries 5") << "maxRetryTimes_lineedit" << "5" << "";
    QTest::newRow("retries 6") << "maxRetryTimes_lineedit" << "6" << "Valid Range：0-5.";
    QTest::newRow("slave 255") << "modbusChannelSlaveID_lineedit" << "255" << "";
    QTest::newRow("slave 256") << "modbusChannelSlaveID_lineedit" << "256" << "Valid Range：0-255.";
    QTest::newRow("slave not a number") << "modbusChannelSlaveID_lineedit" << "+" << "Valid Range：0-255.";
    QTest::newRow("slave with a plus inside") << "modbusChannelSlaveID_lineedit" << "1+2"
                                              << "The field does not take the character \"+\".";
    QTest::newRow("address 0") << "modbusChannelAddr_lineedt" << "0" << "";
    QTest::newRow("address 65534") << "modbusChannelAddr_lineedt" << "65534" << "";
    QTest::newRow("address 65535") << "modbusChannelAddr_lineedt" << "65535" << "Valid Range：0-65534.";
    QTest::newRow("quantity 0") << "modbusChannelNum_lineedit" << "0" << "Valid Range：1-9.";
    QTest::newRow("quantity 1") << "modbusChannelNum_lineedit" << "1" << "";
    QTest::newRow("quantity 9") << "modbusChannelNum_lineedit" << "9" << "";
    QTest::newRow("dp 5") << "modbusChannelDp_lineedit" << "5" << "";
    QTest::newRow("dp 6") << "modbusChannelDp_lineedit" << "6" << "Valid Range：0-5.";
    QTest::newRow("dp empty") << "modbusChannelDp_lineedit" << "" << "Valid Range：0-5.";
    QTest::newRow("no name") << "modbusChannelName_lineedit" << ""
                             << "Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and blanks are "
                                "allowed.";
    QTest::newRow("no channel") << "modbusChannelId_cbx" << "" << "Valid Range：1-8.";
    QTest::newRow("channel 8") << "modbusChannelId_cbx" << "8" << "";
}

// One shown row (channel 1) and valid polling settings; one field changed.
void TestModbusPage::rangeChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 2, 0, 0}}));
    QWidget *widget = f->child<QWidget>(qPrintable(field));
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(combo->findText(text));
    else
        static_cast<QLineEdit *>(widget)->setText(text);

    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->sendMarker());
    if (message.isEmpty()) {
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_CHANNELS, ACCESS_NONE}));
        QVERIFY(f->boxes.seen.isEmpty());
        QVERIFY(widget->styleSheet() != QLatin1String(kRed));
    } else {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        // The box names the field it marks.
        QTRY_COMPARE(f->boxes.seen, ShownForms::namedBoxes({widget->objectName()}, message));
        QCOMPARE(widget->styleSheet(), QString(kRed));
    }
}

// Every failing field turns red; the box names the last one. A coil's empty
// decimal places are not checked.
void TestModbusPage::lastRowFailureIsShown()
{
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 0, 0, 0}, {3, "B", 2, 20, 2, 3, 1, 1}}));
    QVERIFY(!decimals(1)->isEnabled());
    QVERIFY(decimals(1)->text().isEmpty() || decimals(1)->text() == QLatin1String("0"));
    decimals(1)->clear();
    name(1)->clear();
    slave(2)->clear();
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QTRY_COMPARE(f->boxes.seen, QStringList{"Attention: Channel row 2: Slave ID: Valid Range：0-255."});
    QCOMPARE(name(1)->styleSheet(), QString(kRed));
    QCOMPARE(slave(2)->styleSheet(), QString(kRed));
    QVERIFY(decimals(1)->styleSheet() != QLatin1String(kRed));
    QVERIFY(name(2)->styleSheet() != QLatin1String(kRed));

    // Mended, they pass and lose their red.
    name(1)->setText("A");
    slave(2)->setText("2");
    f->requests.clear();
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_CHANNELS});
    QVERIFY(name(1)->styleSheet() != QLatin1String(kRed));
    QCOMPARE(f->requests.map(0).value("channelData").toList().at(0).toMap().value("dp0"), QVariant(""));
}

// A name typed into row 1 and saved: blanks alone are refused with nothing
// sent; blanks around a name are dropped; the edit takes no more than the
// device's 15 bytes, cut between characters, and what it holds comes back
// from the device unchanged (in UTF-8 both ways).
void TestModbusPage::typedNameReachesTheDeviceAsShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");       // the edit's text after typing
    QTest::addColumn<QString>("refusal");    // empty: accepted
    QTest::addColumn<QString>("stored");     // the name as the device keeps it, and a read shows it

    const QString names = QStringLiteral(
        "Attention: Channel row 1: Name: Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and blanks "
        "are allowed.");
    QTest::newRow("blanks only") << "   " << "   " << names << "";
    QTest::newRow("blanks around") << " Pump " << " Pump " << "" << "Pump";
    QTest::newRow("Chinese") << QString::fromUtf8("泵站一号泵站二号") << QString::fromUtf8("泵站一号泵") << ""
                             << QString::fromUtf8("泵站一号泵");
    QTest::newRow("Chinese and Latin") << QString::fromUtf8("P2泵站一号") << QString::fromUtf8("P2泵站一号") << ""
                                       << QString::fromUtf8("P2泵站一号");
}

void TestModbusPage::typedNameReachesTheDeviceAsShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 2, 0, 0}}));
    name(1)->clear();
    typeText(name(1), typed);
    QCOMPARE(name(1)->text(), held);
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->sendMarker());
    if (!refusal.isEmpty()) {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QTRY_COMPARE(f->boxes.seen, QStringList{refusal});
        QCOMPARE(device->param(ChannelDefinition, index(1)).mid(8, 1), QByteArray("A"));
        return;
    }
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_CHANNELS, ACCESS_NONE}));
    QVERIFY(f->boxes.seen.isEmpty());
    const QByteArray def = device->param(ChannelDefinition, index(1));
    // The device answers the name up to its end.
    QCOMPARE(QString::fromUtf8(def.mid(8)), stored);
    QCOMPARE(items(f->child<QComboBox>("mudbusChannelStatus_cbx")), QStringList{stored + "(1)"});

    name(1)->clear();
    click(f->child<QPushButton>("channel_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(name(1)->text(), stored);
}

// A register type the combo does not list goes back to the device as it
// was on a save without edits, and so does every other field.
void TestModbusPage::unlistedTypeIsKeptOnSave()
{
    QVERIFY(openWith("RK5587", {{1, "A", 1, 10, 1, 12, 0, 0}, {3, "B", 2, 20, 2, 3, 1, 1}}));
    QCOMPARE(type(1)->currentIndex(), -1);
    const QByteArray before1 = device->param(ChannelDefinition, index(1));
    const QByteArray before3 = device->param(ChannelDefinition, index(3));
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_CHANNELS});
    QCOMPARE(int(device->param(ChannelDefinition, index(1)).at(3)), 12);
    QCOMPARE(device->param(ChannelDefinition, index(1)).toHex(), before1.toHex());
    QCOMPARE(device->param(ChannelDefinition, index(3)).toHex(), before3.toHex());
    // Once a type is picked, the pick is sent.
    selectType(1, 4);
    click(f->child<QPushButton>("modbusChannelSave_btn"));
    QVERIFY(f->waitIdle());
    QCOMPARE(int(device->param(ChannelDefinition, index(1)).at(3)), 4);
}

QTEST_MAIN(TestModbusPage)
#include "tst_modbuspage.moc"
