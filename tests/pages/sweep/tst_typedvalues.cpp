// What a user types or pastes into the real window, against the simulator:
// the device ends up holding that value, or the window refuses it where the
// user sees it and the device keeps what it had. Every row is entered twice,
// typed key by key and pasted (Ctrl+V), and the device's bytes are read back
// from the simulator.
//
// - four-byte addresses (an RK5787's RS232 destination, an RK5742's General
//   server) in the forms people write;
// - LoRaWAN list channels (an RK4442 on EU868) on one frequency written two
//   ways;
// - pastes past a text's bytes (passwords masked or not, user name, client
//   ID, description of an RK5587) refused with a notice at the edit;
// - characters of several pieces at a description's byte limit;
// - pastes a field's rule refuses (a blank or an exponent after a
//   frequency, a tab, a BEL, digits of another script), whose notice at the
//   edit names that character, and the same keys typed, which the edit
//   leaves out, the device getting what the edit shows;
// - numbers inside a range but not whole or between the device's steps,
//   whose notice says so, and numbers with a character no number holds or a
//   sign the page does not take, whose notice names it and not the range;
// - a value in the form each kind of field shows, with and without
//   decimals: the command editor's times in their units (a field that
//   showed "0.005" s takes "1.5"), a whole number, a channel frequency, a
//   text; the device gets the value the field shows, or the window refuses
//   it where the user sees it, naming what is wrong;
// - Esc in the NFC password dialog;
// - keys an edit refuses (a letter in a PIN, ideographs in a host name, an
//   emoji in a number), each said at the edit before the next key;
// - the command editor's thresholds typed in every form a float shows as;
// - a reporting interval beside a polling interval the model never writes
//   (read-only): no rule between the two binds;
// - a sign before an RX2 frequency, named as the fault.

#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/editfields.h"
#include "link/devicefield.h"
#include "dialogs/passwordverify.h"
#include "core/fieldcaptions.h"
#include "dialogs/refusalnotice.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "pages/commands/commandspage.h"
#include "sensorimage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

enum Entry { Typed, Pasted };

const char *entryName(Entry e)
{
    return e == Typed ? "typed" : "pasted";
}

// The edit's text replaced (or, without replace, added to at its end) as a
// user does it: key by key, or with the paste keys.
void enter(QLineEdit *edit, Entry how, const QString &text, bool replace = true)
{
    if (replace)
        edit->selectAll();
    else
        edit->end(false);
    if (how == Typed) {
        typeText(edit, text);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keySequence(edit, QKeySequence::Paste);
}

// A zero-terminated text of a device block.
QByteArray textAt(const QByteArray &block, int offset, int size)
{
    const QByteArray field = block.mid(offset, size);
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

quint32 u32At(const QByteArray &bytes, int at)
{
    quint32 v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(bytes.at(at + i));
    return v;
}

// The serial-port block's first destination, four bytes (the byte form's
// layout of the device's RS232 settings).
constexpr int kRs232Server1Bytes = 53;
// A LoRaWAN list channel's frequency among the registers, Hz.
constexpr int kChannelRegisters = 96;
constexpr int kChannelStride = 5;

quint16 u16At(const QByteArray &bytes, int at)
{
    return quint16(quint8(bytes.at(at)) | quint8(bytes.at(at + 1)) << 8);
}

// Where command 1 of a controller keeps a time the editor shows: the
// record of input 1's condition or of output 1's action, and the offset of
// the time's four bytes in it.
struct CommandTime {
    const char *field;
    const char *unit;
    quint8 param;
    int offset;
};
const CommandTime kCommandTimes[] = {
    {"continuedSec_lineedit", "continueTime_cbx", 0x07, 1},
    {"lockouttime_lineedit", "setLockoutTime_cbx", 0x07, 5},
    {"delayTimeSec1_lineedit", "delayTimeSec1_cbx", 0x08, 1},
    {"durationSec1_lineedit", "durationSec1_cbx", 0x08, 5},
};

const CommandTime *commandTime(const QString &field)
{
    for (const CommandTime &t : kCommandTimes)
        if (field == QLatin1String(t.field))
            return &t;
    return nullptr;
}

// A command whose every time is 5 ms, each shown in seconds ("0.005"):
// input 1 going active for a while switches output 1 after a delay for a
// while, and a lock-out follows.
QVariantMap fiveMillisecondCommand()
{
    const QVariantMap condition{{"index", 3},          {"inputLevel", 0},   {"continueForSec", 5.0},
                                {"inputContinueUnit", 0}, {"locktimeUnit", 0}, {"setLockTime", 5.0}};
    const QVariantMap output{{"index", 4},    {"level", 0},   {"delay", 5.0}, {"durationWF", 0},
                             {"duration", 5.0}, {"high", 0.0}, {"low", 0.0}};
    return {{"if_cbx", condition},
            {"then1_cbx", output},
            {"then2_cbx", QVariantMap{{"index", 0}}},
            {"then3_cbx", QVariantMap{{"index", 0}}},
            {"outputmap", QVariantMap{{"outputDelayUnit1", 0}, {"durationUnit1", 0}}},
            {"saveToDev", true},
            {"isOnlyRkp", false}};
}

const QString kAccent = QString(QChar(0x0301));
const QString kPump = QString::fromUtf8("\u6cf5");
const QString kJoiner = QString(QChar(0x200D));
const QString kFamily = QString::fromUtf8("\U0001F468") + kJoiner + QString::fromUtf8("\U0001F469") + kJoiner
    + QString::fromUtf8("\U0001F467") + kJoiner + QString::fromUtf8("\U0001F466");
const QString kFlag = QString::fromUtf8("\U0001F1E9\U0001F1EA");

} // namespace

class TestTypedValues : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void addresses_data();
    void addresses();
    void pastesNameTheCulprit_data();
    void pastesNameTheCulprit();
    void channelFrequencies_data();
    void channelFrequencies();
    void refusedPastesAreSeen_data();
    void refusedPastesAreSeen();
    void charactersWhole_data();
    void charactersWhole();
    void noticesSayWhatIsWrong_data();
    void noticesSayWhatIsWrong();
    void shownForms_data();
    void shownForms();
    void escapeClosesThePasswordDialog();
    void typedKeysAreSaid_data();
    void typedKeysAreSaid();
    void thresholdsTakeWhatTheyShow_data();
    void thresholdsTakeWhatTheyShow();
    void reportingBesideAReadOnlyPolling_data();
    void reportingBesideAReadOnlyPolling();
    void signOfAnRx2FrequencyIsNamed();
    void collectingIntervalTyped_data();
    void collectingIntervalTyped();
    void hexFieldsTakeHexDigits_data();
    void hexFieldsTakeHexDigits();
    void emptiedRs232PortIsSaid();

private:
    // Types or pastes into a command editor time showing the stored "0.005"
    // s, in the unit given, saves the command and writes it to the
    // controller.
    void commandTimeEntered(Entry entry, const QString &name, int unit, const QString &text, const QString &shown,
                            const QString &held, const QString &refusal);
    // The window connected to a device of the model; the connection is kept
    // for the rows of one model that follow.
    bool use(const QString &model);
    void click(const char *button) { QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton); }
    void clickTab(const char *tabs, int index);
    // Clicks Save and waits until what it sent, and a marker after it, ran.
    bool save(const char *button);
    QLineEdit *edit(const QString &name) { return f->child<QLineEdit>(name.toLatin1().constData()); }
    QLineEdit *sensorEdit(const char *name)
    {
        return TestSupport::child<QLineEdit>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), name);
    }
    QString noticeText() const
    {
        const QLabel *label = RefusalNotice::noticeOf(f->window);
        return label && label->isVisible() ? label->text() : QString();
    }
    // A refusal of a value of the edit as the window words it: naming the
    // field as the page shows it (core/fieldcaptions.h); a save's box with
    // "Attention: " before it.
    static QString named(const QLineEdit *edit, const QString &refusal)
    {
        const QString box = QStringLiteral("Attention: ");
        if (refusal.startsWith(box))
            return box + FieldCaptions::named(edit->objectName(), refusal.mid(box.size()));
        return FieldCaptions::named(edit->objectName(), refusal);
    }

    WindowFixture *f = nullptr;
    QString connected;
    CabledDevice *device = nullptr;
    NfcSimPort *reader = nullptr;
};

void TestTypedValues::cleanupTestCase()
{
    delete f;
    f = nullptr;
}

bool TestTypedValues::use(const QString &model)
{
    if (f && connected == model) {
        f->boxes.seen.clear();
        f->requests.clear();
        return true;
    }
    delete f;
    f = new WindowFixture;
    connected.clear();
    device = nullptr;
    reader = nullptr;
    if (model.startsWith(QLatin1String("HB")) || model.startsWith(QLatin1String("SV"))) {
        NfcReaderOptions options;
        options.model = model;
        reader = f->connectNfc(options);
        if (!reader)
            return false;
    } else {
        device = f->connectCabled(model);
        if (!device)
            return false;
    }
    connected = model;
    f->boxes.seen.clear();
    f->requests.clear();
    return true;
}

void TestTypedValues::clickTab(const char *tabs, int index)
{
    QTabBar *bar = f->child<QTabWidget>(tabs)->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QVERIFY(f->waitIdle());
}

bool TestTypedValues::save(const char *button)
{
    f->requests.clear();
    f->boxes.seen.clear();
    click(button);
    return f->sendMarker();
}

// ---- Addresses ----

void TestTypedValues::addresses_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");  // what the device holds after Save; empty: refused

    const struct {
        const char *text;
        const char *bytes;
    } rows[] = {
        {"192.168.001.010", "c0a8010a"}, {"010.010.010.010", "0a0a0a0a"}, {"0192.168.1.10", "c0a8010a"},
        {" 192 . 168.1.10 ", "c0a8010a"}, {"192.168.1.10 ", "c0a8010a"},  {"192.168.1.1.1", ""},
        {"1921.168.1.1", ""},
    };
    for (const char *model : {"RK5787", "RK5742"}) {
        for (Entry e : {Typed, Pasted}) {
            for (const auto &r : rows)
                QTest::addRow("%s %s \"%s\"", model, entryName(e), r.text)
                    << model << int(e) << r.text << QByteArray::fromHex(r.bytes);
        }
    }
}

void TestTypedValues::addresses()
{
    QFETCH(QString, model);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QVERIFY(use(model));
    const bool gateway = model == QLatin1String("RK5787");
    QLineEdit *address = nullptr;
    auto deviceBytes = [&] {
        return gateway ? device->param(PARAM_UART_CONFIG, QByteArray(1, 2)).mid(kRs232Server1Bytes, 4)
                       : device->param(PARAM_SERVER_SETTINGS).mid(ServerBlock::Server1Bytes, 4);
    };
    // A device that holds another address first, so that a save shows;
    // planted before the page reads it, as a save writes only over what
    // the page read.
    const QByteArray before = QByteArray::fromHex("0a000001");
    QByteArray planted = gateway ? device->param(PARAM_UART_CONFIG, QByteArray(1, 2))
                                 : device->param(PARAM_SERVER_SETTINGS);
    planted.replace(gateway ? kRs232Server1Bytes : ServerBlock::Server1Bytes, 4, before);
    if (gateway)
        device->setParam(PARAM_UART_CONFIG, planted, QByteArray(1, 2));
    else
        device->setParam(PARAM_SERVER_SETTINGS, planted);
    if (gateway) {
        click("general_btn");
        QVERIFY(f->waitIdle());
        clickTab("tabWidget_3", 2);
        auto *enable = f->child<QCheckBox>("rs232Enable_cb");
        if (!enable->isChecked())
            enable->click();
        QCOMPARE(f->child<QComboBox>("rs232Protocol_cbx")->currentText(), QString("TCP"));
        address = edit("rs232ServerAddr1_lineedit");
    } else {
        click("general_btn");
        QVERIFY(f->waitIdle());
        address = edit("serverAddr1_lineedit");
    }
    QVERIFY(address->isVisible());
    // The page shows what it read: the planted address.
    QCOMPARE(address->text(), QStringLiteral("10.0.0.1"));
    enter(address, Entry(entry), text);
    // Every key and every paste is taken as it came.
    QCOMPARE(address->text(), text);
    QCOMPARE(noticeText(), QString());
    QVERIFY(save(gateway ? "rs232Save_btn" : "generalSave_btn"));
    if (bytes.isEmpty()) {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QTRY_COMPARE(f->boxes.seen, QStringList{named(address, "Attention: Please enter a valid address.")});
        QCOMPARE(deviceBytes().toHex(), before.toHex());
        return;
    }
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), (QList<int>{gateway ? ACCESS_WRITE_SERIAL : ACCESS_WRITE_GENERAL, ACCESS_NONE}));
    QCOMPARE(deviceBytes().toHex(), bytes.toHex());
}

// ---- Refused pastes name their culprit ----

void TestTypedValues::pastesNameTheCulprit_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");  // pasted: the notice at the edit, which keeps its text
    QTest::addColumn<QString>("shown");   // typed: what the edit takes of the keys, and the device gets

    const QString arabic15 = QString::fromUtf8("\u0661\u0665");
    const QString control7 = QStringLiteral("The field does not take the control character U+0007.");
    const QString tab = QStringLiteral("The field does not take the tab character.");
    // In the order of the connections the rows before and after use.
    QTest::newRow("pasted BEL after a server address")
        << "RK5742" << int(Pasted) << "serverAddr1_lineedit" << "10.0.0.2\a" << control7 << "";
    QTest::newRow("pasted BEL into a server port")
        << "RK5742" << int(Pasted) << "serverPort1_lineedit" << "\a" << control7 << "";
    QTest::newRow("pasted full-width port") << "RK5742" << int(Pasted) << "serverPort1_lineedit"
                                            << QString::fromUtf8("\uff18\uff10")
                                            << QString::fromUtf8("The field does not take the digit \"\uff18\" of "
                                                                 "another script.")
                                            << "";
    for (Entry e : {Pasted, Typed}) {
        const bool pasted = e == Pasted;
        QTest::addRow("%s channel frequency with a trailing blank", entryName(e))
            << "RK4442" << int(e) << "frequency3_lineedit" << "867.5 "
            << (pasted ? "The field does not take the blank." : "") << (pasted ? "" : "867.5");
        QTest::addRow("%s channel frequency with an exponent", entryName(e))
            << "RK4442" << int(e) << "frequency3_lineedit" << "867.5e0"
            << (pasted ? "The field does not take the character \"e\"." : "") << (pasted ? "" : "867.50");
    }
    QTest::newRow("pasted tab into a channel frequency")
        << "RK4442" << int(Pasted) << "frequency3_lineedit" << "\t" << tab << "";
    QTest::newRow("pasted BEL into a channel frequency")
        << "RK4442" << int(Pasted) << "frequency3_lineedit" << "\a" << control7 << "";
    QTest::newRow("pasted tab into retransmissions") << "RK4442" << int(Pasted) << "retx_lineedit" << "\t" << tab << "";
    QTest::newRow("pasted BEL into retransmissions")
        << "RK4442" << int(Pasted) << "retx_lineedit" << "\a" << control7 << "";
    QTest::newRow("pasted Arabic-Indic retransmissions")
        << "RK4442" << int(Pasted) << "retx_lineedit" << arabic15
        << QString::fromUtf8("The field does not take the digit \"\u0661\" of another script.") << "";
}

void TestTypedValues::pastesNameTheCulprit()
{
    QFETCH(QString, model);
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    QFETCH(QString, shown);
    QVERIFY(use(model));
    const bool channel = name.startsWith(QLatin1String("frequency"));
    if (model == QLatin1String("RK5742")) {
        click("general_btn");
        QVERIFY(f->waitIdle());
    } else {
        click("lorawan_btn");
        QVERIFY(f->waitIdle());
        clickTab("tabWidget_2", channel ? 1 : 2);
        if (channel) {
            auto *box = f->child<QCheckBox>("channel3_cb");
            if (!box->isChecked())
                box->click();
        }
    }
    QLineEdit *field = edit(name);
    QVERIFY(field->isVisible() && field->isEnabled());
    const QString before = field->text();
    const QMap<QString, QByteArray> settings = device->settingsSnapshot();
    enter(field, Entry(entry), text);

    if (entry == Pasted) {
        // Refused whole, in view, naming what the field does not take; the
        // edit keeps its text and nothing goes to the device.
        QCOMPARE(field->text(), before);
        QCOMPARE(noticeText(), named(field, notice));
        f->requests.clear();
        QVERIFY(f->sendMarker());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(device->settingsSnapshot(), settings);
        return;
    }
    // Typed: the edit leaves the key out, and the device gets the value the
    // edit shows.
    QCOMPARE(field->text(), shown);
    QVERIFY(save("generalChannelSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_LORAWAN, ACCESS_NONE}));
    const quint32 hz = quint32(qRound64(shown.toDouble() * 1e6));
    QCOMPARE(u32At(device->loraRegisters(), kChannelRegisters + kChannelStride * 3), hz);
}

// ---- LoRaWAN list channels ----

void TestTypedValues::channelFrequencies_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("typed");  // "channel=MHz", into the channels' edits in order
    QTest::addColumn<bool>("repeated");
    for (Entry e : {Typed, Pasted}) {
        const char *how = entryName(e);
        for (const char *same : {"868.10", "0868.1", "868.1000"})
            QTest::addRow("%s channel 3 \"%s\" beside channel 0's 868.1", how, same)
                << int(e) << QStringList{QStringLiteral("3=") + same} << true;
        QTest::addRow("%s 867.5 and 867.50", how) << int(e) << QStringList{"3=867.5", "4=867.50"} << true;
        QTest::addRow("%s 867.5 and 867.7", how) << int(e) << QStringList{"3=867.5", "4=867.7"} << false;
    }
}

void TestTypedValues::channelFrequencies()
{
    QFETCH(int, entry);
    QFETCH(QStringList, typed);
    QFETCH(bool, repeated);
    QVERIFY(use("RK4442"));
    click("lorawan_btn");
    QVERIFY(f->waitIdle());
    clickTab("tabWidget_2", 1);
    QCOMPARE(f->child<QComboBox>("supportFre_cbx")->currentText(), QString("EU868"));
    QCOMPARE(edit("frequency0_lineedit")->text(), QString("868.1"));
    const QByteArray before = device->loraRegisters();
    for (const QString &t : typed) {
        const QString channel = t.section('=', 0, 0);
        auto *box = f->child<QCheckBox>(qPrintable("channel" + channel + "_cb"));
        if (!box->isChecked())
            box->click();
        QLineEdit *frequency = edit("frequency" + channel + "_lineedit");
        enter(frequency, Entry(entry), t.section('=', 1));
        QCOMPARE(frequency->text(), t.section('=', 1));
    }
    QVERIFY(save("generalChannelSave_btn"));
    if (repeated) {
        // Named by the first channel it marks.
        QTRY_COMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.first().startsWith(QLatin1String("Attention: Channel "))
                     && f->boxes.seen.first().endsWith(QLatin1String(": The values you entered cannot be repeated.")),
                 qPrintable(f->boxes.seen.first()));
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(device->loraRegisters().toHex(), before.toHex());
        return;
    }
    QCOMPARE(f->boxes.seen, QStringList());
    const QByteArray after = device->loraRegisters();
    for (const QString &t : typed) {
        const int channel = t.section('=', 0, 0).toInt();
        const quint32 hz = quint32(qRound64(t.section('=', 1).toDouble() * 1e6));
        QCOMPARE(u32At(after, kChannelRegisters + kChannelStride * channel), hz);
    }
}

// ---- Pastes past a text's bytes ----

void TestTypedValues::refusedPastesAreSeen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    QTest::newRow("MQTT password (masked)") << "mudbusMqttUserCrePwdlinEdit" << int(PARAM_MQTT_SETTINGS)
                                            << int(MqttBlock::Password) << int(MqttBlock::PasswordSize);
    QTest::newRow("APN password (masked)") << "mudbusAPNPwd_lineEdit" << int(PARAM_APN) << 2 * APN_FIELD << APN_FIELD;
    QTest::newRow("MQTT user name") << "mudbusMqttUserCreUsername_linEdit" << int(PARAM_MQTT_SETTINGS)
                                    << int(MqttBlock::UserName) << int(MqttBlock::UserNameSize);
    QTest::newRow("client ID") << "mudbusClientID_lineEdit" << int(PARAM_MQTT_SETTINGS) << int(MqttBlock::ClientId)
                               << int(MqttBlock::ClientIdSize);
    QTest::newRow("description") << "mudbusDescription_lineEdit" << int(PARAM_DESCRIPTION) << 0 << 33;
}

void TestTypedValues::refusedPastesAreSeen()
{
    QFETCH(QString, name);
    QFETCH(int, param);
    QFETCH(int, offset);
    QFETCH(int, size);
    QVERIFY(use("RK5587"));
    click("general_btn");
    QVERIFY(f->waitIdle());
    clickTab("tabWidget_3", 0);
    QLineEdit *field = edit(name);
    QVERIFY(field->isVisible() && field->isEnabled());
    const DeviceField *described = EditFields::fieldOf(name, true);
    QVERIFY(described);
    const int bytes = described->bytes();
    const QByteArray held = textAt(device->param(quint8(param)), offset, size);
    QCOMPARE(field->text().toUtf8(), held);

    // A byte too many: refused whole where the user sees it; the old text
    // stays, selected.
    enter(field, Pasted, QString(bytes + 1, QLatin1Char('k')));
    QCOMPARE(field->text().toUtf8(), held);
    QCOMPARE(field->selectedText().toUtf8(), held);
    QCOMPARE(noticeText(), named(field, QString("The text is too long: the device keeps at most %1 bytes.").arg(bytes)));
    // The same typed: the keys stop at the limit.
    enter(field, Typed, QString(bytes + 1, QLatin1Char('t')));
    QCOMPARE(field->text(), QString(bytes, QLatin1Char('t')));
    // At the limit, pasted: taken, saved, and the device holds it.
    enter(field, Pasted, QString(bytes, QLatin1Char('k')));
    QCOMPARE(field->text(), QString(bytes, QLatin1Char('k')));
    QCOMPARE(noticeText(), QString());
    QVERIFY(save("mudbusBasicSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SERIAL, ACCESS_NONE}));
    QCOMPARE(textAt(device->param(quint8(param)), offset, size), QByteArray(bytes, 'k'));
}

// ---- Characters of several pieces at a byte limit ----

void TestTypedValues::charactersWhole_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("free");
    QTest::addColumn<bool>("taken");
    const struct {
        const char *name;
        QString text;
    } characters[] = {{"pump and accent", kPump + kAccent}, {"family", kFamily}, {"flag", kFlag},
                      {"e and accent", "e" + kAccent}};
    for (Entry e : {Typed, Pasted}) {
        for (const auto &c : characters) {
            const int bytes = c.text.toUtf8().size();
            QTest::addRow("%s %s, room for it", entryName(e), c.name) << int(e) << c.text << bytes << true;
            QTest::addRow("%s %s, a byte short", entryName(e), c.name) << int(e) << c.text << bytes - 1 << false;
        }
    }
}

void TestTypedValues::charactersWhole()
{
    QFETCH(int, entry);
    QFETCH(QString, character);
    QFETCH(int, free);
    QFETCH(bool, taken);
    QVERIFY(use("RK5587"));
    click("general_btn");
    QVERIFY(f->waitIdle());
    clickTab("tabWidget_3", 0);
    QLineEdit *description = edit("mudbusDescription_lineEdit");
    const QString start(32 - free, QLatin1Char('d'));
    description->setText(start);
    enter(description, Entry(entry), character, false);
    const QString expected = taken ? start + character : start;
    QCOMPARE(description->text().toUtf8().toHex(' '), expected.toUtf8().toHex(' '));
    // Refused, typed or pasted, it is said at the edit.
    QCOMPARE(noticeText().isEmpty(), taken);
    QVERIFY(save("mudbusBasicSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(textAt(device->param(PARAM_DESCRIPTION), 0, 33).toHex(' '), expected.toUtf8().toHex(' '));
}

// ---- Notices of numbers inside their range ----

void TestTypedValues::noticesSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atSave");   // refused at Save; else refused whole at the edit, pasted
    QTest::addColumn<QString>("notice");
    // A number inside the range that is not whole or between the steps: the
    // range, and what is wrong, at Save. A character the field's number
    // never holds (a point where it holds whole numbers, a comma, a sign,
    // a digit of another script, an emoji): refused at the edit, naming
    // it. Each names the field. In the order of the connections the rows
    // before and after use.
    const QString emoji = QString::fromUtf8("\U0001F600");
    const struct {
        const char *model;
        const char *what;
        const char *name;
        QString text;
        bool atSave;
        QString notice;
    } rows[] = {
        {"RK5587", "serial gateway report interval", "mudbusReportInterval_lineedit", "600.5", false,
         "The field does not take the character \".\"."},
        {"RK5587", "serial gateway report interval", "mudbusReportInterval_lineedit",
         QString::fromUtf8("\uff16\uff10\uff10"), false,
         QString::fromUtf8("The field does not take the digit \"\uff16\" of another script.")},
        {"RK5587", "serial gateway report interval", "mudbusReportInterval_lineedit",
         QString::fromUtf8("\u0666\u0660\u0660"), false,
         QString::fromUtf8("The field does not take the digit \"\u0666\" of another script.")},
        {"RK4442", "LoRaWAN duty cycle", "dutyCycle_lineedit", "1.5", true,
         "Attention: Valid Range: 0 - 4294967295, whole numbers only."},
        {"RK4442", "LoRaWAN RX2", "rx2ChannelFreq_lineedit", "869,525", false,
         "The field does not take the character \",\"."},
        {"RK4442", "LoRaWAN RX2", "rx2ChannelFreq_lineedit", "+866", false,
         "The field does not take the character \"+\"."},
        {"RK4442", "LoRaWAN RX2", "rx2ChannelFreq_lineedit", QString::fromUtf8("\uff18\uff16\uff16"), false,
         QString::fromUtf8("The field does not take the digit \"\uff18\" of another script.")},
        {"HB400", "sensor report interval", "loraReportingInterval_lineedit", "1.25", true,
         QString::fromUtf8("Attention: Valid Range\uff1a1-1080, whole numbers only.")},
        {"HB400", "sensor report interval", "loraReportingInterval_lineedit", "540" + emoji, false,
         QString("The field does not take the character \"%1\".").arg(emoji)},
        {"HB400", "sensor report interval", "loraReportingInterval_lineedit", QString::fromUtf8("\u0661\u0665"), false,
         QString::fromUtf8("The field does not take the digit \"\u0661\" of another script.")},
        {"HB400", "humidity calibration", "calibrationSettingHumi_lineedit", "1.3", true,
         QString::fromUtf8("Attention: Humidity Valid Range\uff1a-100-100, in steps of 0.5.")},
    };
    for (const auto &r : rows) {
        for (Entry e : {Typed, Pasted}) {
            // Typed, a refused key is said at once and the keys after it go
            // on: a paste shows the edit's refusal whole.
            if (!r.atSave && e == Typed)
                continue;
            QTest::addRow("%s %s %s", entryName(e), r.what, qPrintable(r.text))
                << r.model << int(e) << r.name << r.text << r.atSave << r.notice;
        }
    }
}

void TestTypedValues::noticesSayWhatIsWrong()
{
    QFETCH(QString, model);
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, atSave);
    QFETCH(QString, notice);
    QVERIFY(use(model));
    const bool sensor = reader != nullptr;
    QLineEdit *field = nullptr;
    QByteArray before;
    if (sensor) {
        click("deviceSetting_btn");
        QVERIFY(f->waitIdle());
        if (name.startsWith(QLatin1String("calibration"))) {
            auto *box = TestSupport::child<QCheckBox>(f->child<QWidget>("deviceSetting_stackedWidgetPage"),
                                                      "calibrationSettingHumi_cb");
            if (!box->isChecked())
                box->click();
        }
        field = sensorEdit(name.toLatin1().constData());
        before = reader->device()->image().paramBlock();
    } else if (model == QLatin1String("RK5587")) {
        click("general_btn");
        QVERIFY(f->waitIdle());
        clickTab("tabWidget_3", 0);
        field = edit(name);
    } else {
        click("lorawan_btn");
        QVERIFY(f->waitIdle());
        clickTab("tabWidget_2", 2);
        field = edit(name);
    }
    const QMap<QString, QByteArray> settings = device ? device->settingsSnapshot() : QMap<QString, QByteArray>();
    QVERIFY(field->isVisible());
    // The rows that follow on this connection meet the page as it was.
    const QString shown = field->text();
    auto restore = qScopeGuard([field, shown] { field->setText(shown); });
    enter(field, Entry(entry), text);
    if (!atSave) {
        // Refused whole at the edit, naming the field and the character.
        QCOMPARE(field->text(), shown);
        QCOMPARE(noticeText(), named(field, notice));
        return;
    }
    QCOMPARE(field->text(), text);
    QVERIFY(save(sensor                          ? "deviceSettingSave_btn"
                 : model == QLatin1String("RK5587") ? "mudbusBasicSave_btn"
                                                    : "generalJTNSave_btn"));
    QTRY_COMPARE(f->boxes.seen, QStringList{named(field, notice)});
    QVERIFY(field->styleSheet().contains("225,0,0"));
    if (sensor) {
        // Nothing kept for Write, nothing written.
        QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        QCOMPARE(reader->device()->image().paramBlock().toHex(), before.toHex());
    } else {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(device->settingsSnapshot(), settings);
    }
}

// ---- Each kind of field takes the form it shows ----

void TestTypedValues::shownForms_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("unit");         // a command time's unit (0 s, 1 ms, 2 min); -1 none
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");    // what the edit then shows
    QTest::addColumn<QString>("held");     // what the device then holds (ms, a port, Hz, a text); empty: refused
    QTest::addColumn<QString>("refusal");  // the box at Save, or the notice at the edit, that refuses it

    const QString whole = QStringLiteral("Attention: Invalid value: the device keeps times in whole milliseconds, "
                                         "and %1.");
    const struct {
        const char *model;
        const char *name;
        int unit;
        const char *text;
        const char *held;
        QString refusal;
        bool typedOnly;  // a paste the edit refuses whole instead (the pasted row below says so)
        const char *typedShows;
    } rows[] = {
        // The command editor: times with and without decimals in their unit.
        {"RK4742", "continuedSec_lineedit", 0, "1.5", "1500", "", false, nullptr},
        {"RK4742", "continuedSec_lineedit", 0, "2", "2000", "", false, nullptr},
        {"RK4742", "lockouttime_lineedit", 0, "0.5", "500", "", false, nullptr},
        {"RK4742", "delayTimeSec1_lineedit", 0, "1.0004", "", whole.arg("1.0004 s is 1000.4 ms"), false, nullptr},
        {"RK4742", "delayTimeSec1_lineedit", 1, "1.5", "", whole.arg("1.5 ms is not whole"), false, nullptr},
        {"RK4742", "durationSec1_lineedit", 2, "0.5", "30000", "", false, nullptr},
        {"RK4742", "durationSec1_lineedit", 1, "250", "250", "", false, nullptr},
        // A whole number: the field takes no point, as it shows none.
        {"RK5742", "serverPort1_lineedit", -1, "1883", "1883", "", false, nullptr},
        {"RK5742", "serverPort1_lineedit", -1, "80.5", "805", "", true, "805"},
        // A channel frequency, MHz with and without decimals.
        {"RK4442", "frequency3_lineedit", -1, "867.3", "867300000", "", false, nullptr},
        {"RK4442", "frequency3_lineedit", -1, "867", "867000000", "", false, nullptr},
        // A text, points and all.
        {"RK5587", "mudbusDescription_lineEdit", -1, "Pump 1.5", "Pump 1.5", "", false, nullptr},
        // A sensor's minutes of the device's seconds: the edit takes the
        // decimals it shows, and the save judges the number.
        {"RK44-D4", "thresholdTempLockTime_lineedit", -1, "2", "120", "", false, nullptr},
        {"RK44-D4", "thresholdTempLockTime_lineedit", -1, "1.5", "",
         QString::fromUtf8("Attention: Lock Time: Valid Range\uff1a0-30, whole numbers only."), false, nullptr},
    };
    for (Entry e : {Typed, Pasted}) {
        for (const auto &r : rows) {
            if (e == Pasted && r.typedOnly) {
                QTest::addRow("pasted %s \"%s\"", r.name, r.text)
                    << r.model << int(e) << r.name << r.unit << r.text << QString() << QString()
                    << QStringLiteral("The field does not take the character \".\".");
                continue;
            }
            QTest::addRow("%s %s \"%s\"%s", entryName(e), r.name, r.text,
                          r.unit == 1 ? " ms" : r.unit == 2 ? " min" : "")
                << r.model << int(e) << r.name << r.unit << r.text
                << QString::fromLatin1(r.typedShows ? r.typedShows : r.text) << r.held << r.refusal;
        }
    }
}

void TestTypedValues::shownForms()
{
    QFETCH(QString, model);
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, held);
    QFETCH(QString, refusal);
    QVERIFY(use(model));
    if (commandTime(name)) {
        commandTimeEntered(Entry(entry), name, unit, text, shown, held, refusal);
        return;
    }
    const bool channel = name.startsWith(QLatin1String("frequency"));
    const bool gateway = model == QLatin1String("RK5587");
    const bool sensor = name.startsWith(QLatin1String("threshold"));
    click(channel ? "lorawan_btn" : sensor ? "deviceSetting_btn" : "general_btn");
    QVERIFY(f->waitIdle());
    // The threshold rule's record of the cabled sensor: its lock time, in
    // seconds, stands after its bounds.
    const QByteArray rule(1, 1);
    constexpr int kLockSeconds = 5;
    if (sensor) {
        auto *box = f->child<QCheckBox>("thresholdSettingTemp_cb");
        if (!box->isChecked())
            box->click();
        // No continue time: the lock time stands alone.
        enter(f->child<QLineEdit>("thresholdTempContinueTime_lineedit"), Typed, "0");
    } else if (channel) {
        clickTab("tabWidget_2", 1);
        auto *box = f->child<QCheckBox>("channel3_cb");
        if (!box->isChecked())
            box->click();
    } else if (gateway) {
        clickTab("tabWidget_3", 0);
    }
    auto deviceValue = [&]() -> QString {
        if (channel)
            return QString::number(u32At(device->loraRegisters(), kChannelRegisters + kChannelStride * 3));
        if (gateway)
            return QString::fromUtf8(textAt(device->param(PARAM_DESCRIPTION), 0, 33));
        if (sensor)
            return QString::number(u16At(device->param(PARAM_THRESHOLD_RULE, rule), kLockSeconds));
        return QString::number(u16At(device->param(PARAM_SERVER_SETTINGS), ServerBlock::Server1Port));
    };
    QLineEdit *field = edit(name);
    QVERIFY(field->isVisible() && field->isEnabled());
    const QString before = field->text();
    const QString heldBefore = deviceValue();
    const QMap<QString, QByteArray> settings = device->settingsSnapshot();
    enter(field, Entry(entry), text);
    const char *saveButton = channel ? "generalChannelSave_btn"
                             : gateway ? "mudbusBasicSave_btn"
                             : sensor  ? "deviceSettingSave_btn"
                                       : "generalSave_btn";
    if (held.isEmpty() && !shown.isEmpty()) {
        // Taken as it came, refused at Save where the user sees it, naming
        // what is wrong; nothing is sent.
        QCOMPARE(field->text(), shown);
        QVERIFY(save(saveButton));
        QTRY_COMPARE(f->boxes.seen, QStringList{named(field, refusal)});
        QVERIFY(field->styleSheet().contains("225,0,0"));
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(device->settingsSnapshot(), settings);
        return;
    }
    if (held.isEmpty()) {
        // Refused whole where the user sees it, naming the character; the
        // edit keeps its text and nothing is sent.
        QCOMPARE(field->text(), before);
        QCOMPARE(noticeText(), named(field, refusal));
        f->requests.clear();
        QVERIFY(f->sendMarker());
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        QCOMPARE(device->settingsSnapshot(), settings);
        return;
    }
    QCOMPARE(field->text(), shown);
    QCOMPARE(noticeText(), QString());
    QVERIFY(save(saveButton));
    QCOMPARE(f->boxes.seen, QStringList());
    QVERIFY2(held != heldBefore, "the device held the value before");
    QCOMPARE(deviceValue(), held);
}

void TestTypedValues::commandTimeEntered(Entry entry, const QString &name, int unit, const QString &text,
                                         const QString &shown, const QString &held, const QString &refusal)
{
    const CommandTime *time = commandTime(name);
    CommandsPage *commands = KorvenaMainProbe::commandsPage(f->window);
    auto *stack = f->child<QStackedWidget>("stackedWidget");
    if (stack->currentIndex() == 7)
        click("settingEditCancel_btn");
    click("setting_btn");
    QVERIFY(f->waitIdle());
    // The controller holds the command, read as the list's read brings it.
    commands->replaceCommand(0, fiveMillisecondCommand());
    click("saveToDevice_btn");
    QVERIFY(f->waitIdle());
    const QByteArray index("\x01\x01", 2);
    const QByteArray record = device->param(time->param, index);
    QCOMPARE(u32At(record, time->offset), 5u);

    auto *table = f->child<QTableView>("tableView");
    emit table->clicked(commands->model()->index(0, 2));
    QCOMPARE(stack->currentIndex(), 7);
    QLineEdit *field = edit(name);
    auto *unitCombo = f->child<QComboBox>(time->unit);
    QVERIFY(field->isVisible());
    // What the field showed a moment before: a figure with decimals.
    QCOMPARE(field->text(), QString("0.005"));
    QCOMPARE(unitCombo->currentText(), QString("s"));
    unitCombo->setCurrentIndex(unit);
    enter(field, entry, text);
    // Typed or pasted, the edit takes the figure as it came.
    QCOMPARE(field->text(), shown);
    QCOMPARE(noticeText(), QString());
    f->boxes.seen.clear();
    click("settingEditSave_btn");
    if (!held.isEmpty()) {
        QCOMPARE(f->boxes.seen, QStringList());
        QCOMPARE(stack->currentIndex(), 6);
        QVERIFY(save("saveToDevice_btn"));
        QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_COMMANDS, ACCESS_NONE}));
        QCOMPARE(f->boxes.seen.filter(QStringLiteral("fail"), Qt::CaseInsensitive), QStringList());
        QCOMPARE(QString::number(u32At(device->param(time->param, index), time->offset)), held);
        return;
    }
    // Refused in view, naming what the device cannot hold; the editor stays
    // with the figure marked, the list keeps the command and the
    // controller its bytes.
    QTRY_COMPARE(f->boxes.seen, QStringList{named(field, refusal)});
    QCOMPARE(stack->currentIndex(), 7);
    QVERIFY(field->styleSheet().contains("225,0,0"));
    QCOMPARE(commands->commands().value(0).toMap().value("then1_cbx").toMap().value("delay").toDouble(), 5.0);
    f->requests.clear();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(device->param(time->param, index).toHex(), record.toHex());
}

// ---- The NFC password dialog ----

void TestTypedValues::escapeClosesThePasswordDialog()
{
    QVERIFY(use("HB400"));
    click("deviceSetting_btn");
    QVERIFY(f->waitIdle());
    QLineEdit *interval = sensorEdit("loraReportingInterval_lineedit");
    enter(interval, Typed, "15");
    QVERIFY(save("deviceSettingSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    auto *write = f->child<QPushButton>("nfcWriteDevSetting_btn");
    QVERIFY(!write->isHidden());
    const QByteArray before = reader->device()->image().paramBlock();

    // Esc in the password field, once the dialog shows; the Write click
    // returns when the dialog has closed. A dialog that Esc leaves open is
    // closed with its close button, so that the test fails instead of
    // waiting.
    f->password.leaveOpen();
    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(f->window);
    QTimer escape;
    escape.setInterval(10);
    bool pressed = false;
    bool closedByEscape = false;
    connect(&escape, &QTimer::timeout, this, [&] {
        if (!dialog->isVisible())
            return;
        escape.stop();
        pressed = true;
        QTest::keyClick(TestSupport::child<QLineEdit>(dialog, "pwd_lineedit"), Qt::Key_Escape);
        closedByEscape = QTest::qWaitFor([&] { return !dialog->isVisible(); }, TestTime::ms(5000));
        if (!closedByEscape)
            QTest::mouseClick(TestSupport::child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
    });
    escape.start();
    click("nfcWriteDevSetting_btn");
    QTRY_VERIFY(pressed);
    QVERIFY(closedByEscape);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(f->sendMarker());
    // Closed as its close button closes it: nothing written, Write stays.
    QCOMPARE(reader->device()->image().paramBlock().toHex(), before.toHex());
    QVERIFY(!write->isHidden());
    QTRY_COMPARE(f->boxes.seen,
                 QStringList{"Attention: The settings were not written to the sensor. Press Write to write them."});
}

// ---- Typed keys ----

void TestTypedValues::typedKeysAreSaid_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("notices");  // one per refused key, in order
    QTest::addColumn<int>("param");            // the device's parameter read back after Save; 0: none

    // A masked edit's notice names none of its characters.
    const QString masked = QStringLiteral("The field does not take a character of this text.");
    QTest::newRow("PIN, a letter") << "RK5777" << "pinNum_lineEdit" << "12a45" << "1245" << QStringList{masked}
                                   << int(PARAM_PIN_CODE);
    QTest::newRow("host name, ideographs")
        << "RK5777" << "serverAddr1_lineedit" << QString::fromUtf8("\u6cf5\u7ad9.example") << ".example"
        << QStringList{QString::fromUtf8("The device cannot store the character \"\u6cf5\"."),
                       QString::fromUtf8("The device cannot store the character \"\u7ad9\".")}
        << 0;
    QTest::newRow("number, an emoji") << "RK5742" << "serverPort1_lineedit" << QString::fromUtf8("80\U0001F600")
                                      << "80"
                                      << QStringList{QString::fromUtf8("The field does not take the character "
                                                                       "\"\U0001F600\".")}
                                      << 0;
}

void TestTypedValues::typedKeysAreSaid()
{
    QFETCH(QString, model);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QStringList, notices);
    QFETCH(int, param);
    QVERIFY(use(model));
    click("general_btn");
    QVERIFY(f->waitIdle());
    QLineEdit *field = edit(name);
    QVERIFY2(field->isVisible() && field->isEnabled(), qPrintable(name));
    field->setFocus();
    field->selectAll();
    // Key by key, as a user types: each key the edit refuses is said at
    // once, before the next key.
    QStringList said;
    const QVector<uint> codePoints = typed.toUcs4();
    for (const uint c : codePoints) {
        const QString before = field->text();
        typeText(field, QString::fromUcs4(&c, 1));
        if (field->text() == before)
            said << noticeText();
    }
    QCOMPARE(field->text(), shown);
    // Each names the field.
    QStringList wanted;
    for (const QString &notice : notices)
        wanted << named(field, notice);
    QCOMPARE(said, wanted);
    if (!param)
        return;
    // The device gets what the edit shows.
    QVERIFY(save("generalSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(textAt(device->param(quint8(param)), 0, 64), shown.toUtf8());
}

// The command editor's thresholds take every figure a float shows as, typed.
void TestTypedValues::thresholdsTakeWhatTheyShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    const QStringList figures{"1000.5", "999.75", "1000.50", DeviceField::floatText(-3.4028235e38f),
                              DeviceField::floatText(-1.17549435e-38f), "-0.000123456789"};
    for (const char *name : {"mudbusAboveMa_lineedit", "mudbusWithMa1_lineedit", "mudbusWithMa2_lineedit",
                             "aboveMa_lineedit", "withMa1_lineedit", "withMa2_lineedit"}) {
        for (const QString &figure : figures)
            QTest::addRow("%s %s", name, qPrintable(figure)) << name << figure;
    }
}

void TestTypedValues::thresholdsTakeWhatTheyShow()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QVERIFY(use("RK5777"));
    QLineEdit *field = edit(name);
    field->clear();
    typeText(field, typed);
    QCOMPARE(field->text(), typed);
}

// ---- A rule between two fields ----

// An RK4442's General page shows its data polling interval read-only (the
// model never writes it): the reporting interval alone is the user's, and
// any in its range is written.
void TestTypedValues::reportingBesideAReadOnlyPolling_data()
{
    QTest::addColumn<QString>("typed");
    for (const char *v : {"601", "900", "1800", "86400"})
        QTest::newRow(v) << v;
}

void TestTypedValues::reportingBesideAReadOnlyPolling()
{
    QFETCH(QString, typed);
    QVERIFY(use("RK4442"));
    click("general_btn");
    QVERIFY(f->waitIdle());
    QLineEdit *polling = edit("dataPollInterval_lineEdit");
    QLineEdit *report = edit("cloudReportInterval_lineedit");
    QVERIFY(polling->isVisible() && polling->isReadOnly());
    QVERIFY(report->isVisible() && !report->isReadOnly());
    const QByteArray pollingBefore = device->param(0x29);
    enter(report, Typed, typed);
    QVERIFY(save("generalSave_btn"));
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(u32At(device->param(PARAM_REPORT_INTERVAL), 0), typed.toUInt());
    QCOMPARE(device->param(0x29).toHex(), pollingBefore.toHex());
}

// ---- Notices ----

void TestTypedValues::signOfAnRx2FrequencyIsNamed()
{
    QVERIFY(use("RK4442"));
    click("lorawan_btn");
    QVERIFY(f->waitIdle());
    clickTab("tabWidget_2", 2);
    QLineEdit *rx2 = edit("rx2ChannelFreq_lineedit");
    QVERIFY(rx2->isVisible());
    const QString shown = rx2->text();
    rx2->setFocus();
    rx2->selectAll();
    typeText(rx2, QStringLiteral("+"));
    // The edit takes no key its save would refuse: the sign is said at once.
    QCOMPARE(rx2->text(), shown);
    QCOMPARE(noticeText(), QString("RX2 Channel Frequency: The field does not take the character \"+\"."));
}

// A sensor's collecting interval in minutes, kept as whole seconds: a key
// that makes a number its save refuses is refused at the key with the
// save's words (the range, or "whole seconds only"), never blaming one
// character and never leaving another number in the field; a number the
// save takes is written as its seconds.
void TestTypedValues::collectingIntervalTyped_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");   // what the edit holds after; empty: what it held
    QTest::addColumn<QString>("notice");  // said at the edit; empty: none
    QTest::addColumn<int>("seconds");     // the tag's after Save and Write; 0: Save refuses; -1: not saved
    const QString range = QString::fromUtf8("Valid Range：1-30.");
    const QString seconds = QString::fromUtf8("Valid Range：1-30, whole seconds only.");
    QTest::newRow("typed 0.5, 30 s") << int(Typed) << "0.5" << "0." << range << 0;
    QTest::newRow("pasted 0.5") << int(Pasted) << "0.5" << "" << range << -1;
    QTest::newRow("typed 0.1, 6 s") << int(Typed) << "0.1" << "0." << range << 0;
    QTest::newRow("pasted 0.1") << int(Pasted) << "0.1" << "" << range << -1;
    QTest::newRow("typed 1.01") << int(Typed) << "1.01" << "1.0" << seconds << -1;
    QTest::newRow("pasted 1.01") << int(Pasted) << "1.01" << "" << seconds << -1;
    QTest::newRow("typed 31") << int(Typed) << "31" << "3" << range << -1;
    QTest::newRow("typed 1.5, 90 s") << int(Typed) << "1.5" << "1.5" << "" << 90;
    QTest::newRow("pasted 1.5") << int(Pasted) << "1.5" << "1.5" << "" << 90;
    QTest::newRow("typed 2.25, 135 s") << int(Typed) << "2.25" << "2.25" << "" << 135;
    // A leading point is a decimal point: half a minute, under the range,
    // refused as such, never taken as 5 minutes.
    QTest::newRow("typed .5") << int(Typed) << ".5" << "." << range << 0;
    QTest::newRow("pasted .5") << int(Pasted) << ".5" << "" << range << -1;
    QTest::newRow("pasted .25") << int(Pasted) << ".25" << "" << range << -1;
}

void TestTypedValues::collectingIntervalTyped()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, notice);
    QFETCH(int, seconds);
    QVERIFY(use(QStringLiteral("SV500-PAR")));
    // Five minutes, and the threshold rule on, so that its rows show the
    // interval.
    reader->device()->editImage([](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockCollectInterval, 300);
        image.setBlockByte(SensorImage::BlockThreshold, 3);
        image.setBlockU16(SensorImage::BlockThreshold + 1, 1500);
        image.setBlockU16(SensorImage::BlockThreshold + 3, 3000);
        // No continue or lock time, which an interval would have to divide.
        image.setBlockU16(SensorImage::BlockThreshold + 5, 0);
        image.setBlockU16(SensorImage::BlockThreshold + 7, 0);
        image.setBlockByte(SensorImage::BlockThreshold + 9, 1);
        image.updateCrc();
    });
    click("deviceSetting_btn");
    QVERIFY(f->waitIdle());
    click("nfcReadDevSetting_btn");
    QVERIFY(f->waitIdle());
    QLineEdit *field = nullptr;
    for (const char *stem : {"Temp", "Soil", "Liquid", "Distance", "PAR"}) {
        QLineEdit *e = sensorEdit((QByteArray("threshold") + stem + "CollectInterval_lineedit").constData());
        if (e->isVisible()) {
            field = e;
            break;
        }
    }
    QVERIFY(field);
    QCOMPARE(field->text(), QStringLiteral("5"));
    const QByteArray before = reader->device()->image().paramBlock();
    field->setFocus();
    enter(field, Entry(entry), text);
    QCOMPARE(field->text(), shown.isEmpty() ? QStringLiteral("5") : shown);
    QCOMPARE(noticeText(), notice.isEmpty() ? QString() : named(field, notice));
    if (seconds < 0)
        return;
    QVERIFY(save("deviceSettingSave_btn"));
    if (seconds == 0) {
        // The save refuses what the edit holds with the range; nothing is
        // written.
        QTRY_COMPARE(f->boxes.seen, QStringList{named(field, QStringLiteral("Attention: ") + notice)});
        QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        QCOMPARE(reader->device()->image().paramBlock(), before);
        return;
    }
    QCOMPARE(f->boxes.seen, QStringList());
    f->password.enter(QStringLiteral("123456"));
    click("nfcWriteDevSetting_btn");
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.filter("fail", Qt::CaseInsensitive).isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(int(reader->device()->image().collectInterval()), seconds);
}

// The LoRaWAN keys, EUIs and network ID take hex digits alone, typed or
// pasted: a blank or another character is refused at the edit, by name,
// and the edit keeps what it held.
void TestTypedValues::hexFieldsTakeHexDigits_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("notice");  // empty: taken
    QTest::addColumn<int>("joinType");    // 0 OTAA, 1 ABP: the one that shows the field
    const QString blank = QStringLiteral("The field does not take the blank.");
    const struct {
        const char *name;
        int joinType;
    } fields[] = {{"appKey_lineEdit", 0},        {"appEUI_lineedit", 0},
                  {"networkID_lineEdit", 1},     {"devAddr_lineEdit", 1},
                  {"appSessionKey_lineEdit", 1}, {"networkSessionKey_lineEdit", 1}};
    for (const auto &field : fields) {
        const char *name = field.name;
        for (Entry e : {Typed, Pasted}) {
            QTest::addRow("%s, %s blank", name, entryName(e)) << int(e) << name << "00 11" << blank << field.joinType;
            QTest::addRow("%s, %s letter", name, entryName(e))
                << int(e) << name << "0g" << "The field does not take the character \"g\"." << field.joinType;
            QTest::addRow("%s, %s digits", name, entryName(e)) << int(e) << name << "0aF9" << "" << field.joinType;
        }
    }
}

void TestTypedValues::hexFieldsTakeHexDigits()
{
    QFETCH(int, entry);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, notice);
    QFETCH(int, joinType);
    QVERIFY(use(QStringLiteral("RK4442")));
    click("lorawan_btn");
    QVERIFY(f->waitIdle());
    f->child<QComboBox>("joinType_cbx")->setCurrentIndex(joinType);
    QLineEdit *field = edit(name);
    QVERIFY2(field->isVisible() && field->isEnabled() && !field->isReadOnly(), qPrintable(name));
    field->setFocus();
    field->selectAll();
    field->del();
    QCOMPARE(field->text(), QString());
    if (entry == Typed) {
        QStringList said;
        for (const QChar c : text) {
            const QString before = field->text();
            typeText(field, QString(c));
            if (field->text() == before)
                said << noticeText();
        }
        QCOMPARE(said, notice.isEmpty() ? QStringList() : QStringList{named(field, notice)});
        QString kept = text;
        kept.remove(QRegularExpression(QStringLiteral("[^0-9a-fA-F]")));
        QCOMPARE(field->text(), kept);
        return;
    }
    enter(field, Pasted, text);
    QCOMPARE(field->text(), notice.isEmpty() ? text : QString());
    QCOMPARE(noticeText(), notice.isEmpty() ? QString() : named(field, notice));
}

// An RS232 destination port emptied: the save refuses it in words naming
// the field, not with a red border alone, and nothing is sent.
void TestTypedValues::emptiedRs232PortIsSaid()
{
    QVERIFY(use(QStringLiteral("RK5787")));
    click("general_btn");
    QVERIFY(f->waitIdle());
    clickTab("tabWidget_3", 2);
    auto *enable = f->child<QCheckBox>("rs232Enable_cb");
    if (!enable->isChecked())
        enable->click();
    QLineEdit *port = edit(QStringLiteral("rs232ServerPort1_lineedit"));
    QVERIFY(port->isVisible());
    const QByteArray before = device->param(PARAM_UART_CONFIG, QByteArray(1, 2));
    port->setFocus();
    port->selectAll();
    QTest::keyClick(port, Qt::Key_Delete);
    QCOMPARE(port->text(), QString());
    QVERIFY(save("rs232Save_btn"));
    QTRY_COMPARE(f->boxes.seen, QStringList{named(port, "Attention: This field is required.")});
    QVERIFY(port->styleSheet().contains("225,0,0"));
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(device->param(PARAM_UART_CONFIG, QByteArray(1, 2)), before);
}

QTEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
