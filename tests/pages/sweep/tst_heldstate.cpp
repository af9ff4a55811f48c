// What a device already holds, through the real window against the
// simulator, with the device's bytes read back: values its description says
// it can hold that no page offers. A password it holds is entered by the
// connection dialog, the NFC password dialog and every old-password field,
// typed as a user types it; an unedited save and Write send a held value
// back unchanged; a record answered longer than its layout, up to what its
// read receives, is read, and so is a number answered longer than its size;
// a reply of a length no form of the value has, or an empty one, is named by
// the value, and after an empty one the rest of the page is read; a
// connection whose reads meet such an answer connects and names it, and one
// whose product name names no model takes no layout from it; a text shown at
// the width the device held it is typed back at that width, and pasted back
// once replaced; a text in an 8-bit encoding edited keeps it; a switch of the
// port keeps a typed name waiting until the port is on again. And a key an
// edit refuses is said, printable or not, and a password pasted with its line
// end is refused for it.

#include "tests/support/devicestate.h"
#include "tests/support/pagewalker.h"
#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/editfields.h"
#include "core/fieldcaptions.h"
#include "dialogs/refusalnotice.h"
#include "dialogs/serialportsetting.h"
#include "sensorimage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtEndian>
#include <QtTest>

#include <functional>

namespace {

const char kPassword[] = "123456";
const char kNewPassword[] = "654321";

enum Entry { Typed, Pasted };

// A password a device holds that no page of this program sets, and how a
// user enters it: the characters typed (or pasted: a tab key moves the
// focus) stand for the device's bytes as the dialogs send them.
struct HeldPassword {
    const char *name;
    QByteArray held;
    QString entered;
    Entry entry;
};

const QVector<HeldPassword> &heldPasswords()
{
    static const QVector<HeldPassword> rows = {
        {"soft hyphen", QByteArray("abc\xad" "de"), QString::fromUtf8("abc\u00adde"), Typed},
        {"tab", QByteArray("\tabcde"), QStringLiteral("\tabcde"), Pasted},
        {"blank inside", QByteArray("ab cde"), QStringLiteral("ab cde"), Typed},
        {"hyphen", QByteArray("abc-de"), QStringLiteral("abc-de"), Typed},
        {"C1 control", QByteArray("abc\x85" "de"), QString::fromUtf8("abc\u0085de"), Pasted},
        {"delete character", QByteArray("abc\x7f" "de"), QString::fromUtf8("abc\u007fde"), Pasted},
        // What the dialogs send of a character Latin-1 lacks.
        {"stored from a euro sign", QByteArray("ab?cde"), QString::fromUtf8("ab\u20accde"), Typed},
    };
    return rows;
}

// A page with a change-password box: its model, menu entry (and tab), box,
// the three edits and Save; sensorForm: the edits are the sensor form's.
struct PasswordPage {
    const char *name;
    const char *model;
    const char *menu;
    int tab;  // of tabWidget_4, or -1
    const char *box;
    const char *oldEdit;
    const char *newEdit;
    const char *confirmEdit;
    const char *save;
    bool sensorForm;
};

const PasswordPage kPages[] = {
    {"General", "RK5777", "general_btn", -1, "changePwd_cb", "oldPwd_lineEdit", "newPwd_lineEdit",
     "reNewPwd_lineEdit", "generalSave_btn", false},
    {"serial gateway Basic", "RK5587", "general_btn", -1, "mudbusChangePwd_cb", "mudbusOldPwd_lineedit",
     "mudbusNewPwd_lineedit", "mudbusReNewPwd_lineedit", "mudbusBasicSave_btn", false},
    {"RK44-P4 Basic", "RK44-P4", "general_btn", 0, "p4ChangePwd_cb", "p4OldPwd_lineedit", "p4NewPwd_lineedit",
     "p4ReNewPwd_lineedit", "p4BasicSave_btn", false},
    {"RK44-D4 Device Settings", "RK44-D4", "deviceSetting_btn", -1, "channelChangePwd_cb", "channelOldPwd_lineedit",
     "channelNewPwd_lineedit", "channelReNewPwd_lineedit", "deviceSettingSave_btn", true},
};

QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

// A stored record with bytes put at an offset (the field cleared first).
void putField(CabledDevice *d, quint8 id, int offset, int width, const QByteArray &bytes,
              const QByteArray &index = QByteArray())
{
    QByteArray block = d->param(id, index);
    block.replace(offset, width, QByteArray(width, '\0'));
    block.replace(offset, bytes.size(), bytes);
    d->setParam(id, block, index);
}

using Plant = std::function<void(CabledDevice *)>;

// The widgets a page shows, by name: its layout.
QStringList shownWidgets(QWidget *page)
{
    QStringList out;
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(page))
            out.append(w->objectName());
    }
    out.sort();
    return out;
}

// Eight e-acutes: sixteen bytes of UTF-8, a channel name's whole field.
const QString kFullName = QString(8, QChar(0x00e9));

} // namespace

Q_DECLARE_METATYPE(Plant)

class TestHeldState : public QObject
{
    Q_OBJECT

private slots:
    void init() { f = new WindowFixture; walk = PageWalker(f); }
    void cleanup()
    {
        delete f;
        f = nullptr;
    }

    void loginAndOldPasswordTakeAHeldPassword_data();
    void loginAndOldPasswordTakeAHeldPassword();
    void nfcDialogTakesAHeldPassword_data();
    void nfcDialogTakesAHeldPassword();
    void heldCollectingIntervalGoesBackOverTheReader();
    void heldCollectingIntervalShownAsHeld_data();
    void heldCollectingIntervalShownAsHeld();
    void longerRecordIsRead_data();
    void longerRecordIsRead();
    void replyOfNoLengthIsNamed_data();
    void replyOfNoLengthIsNamed();
    void emptyReplyIsNamedAndTheRestRead_data();
    void emptyReplyIsNamedAndTheRestRead();
    void connectionNamesAnOddAnswer_data();
    void connectionNamesAnOddAnswer();
    void productNameOfNoModelPicksNoLayout_data();
    void productNameOfNoModelPicksNoLayout();
    void regionChangeWithoutFirmwareVersionWritesNothing();
    void fullWidthNameTypedBack_data();
    void fullWidthNameTypedBack();
    void portSwitchKeepsATypedName_data();
    void portSwitchKeepsATypedName();
    void eightBitTextEditedKeepsItsEncoding_data();
    void eightBitTextEditedKeepsItsEncoding();
    void heldFullWidthNamePastedBack_data();
    void heldFullWidthNamePastedBack();
    void heldLatin1NameShortened_data();
    void heldLatin1NameShortened();
    void passwordPastedWithItsLineEnd_data();
    void passwordPastedWithItsLineEnd();
    void everyRefusingFieldHasACaption();
    void refusedKeyIsSaid_data();
    void refusedKeyIsSaid();

private:
    template <typename T>
    T *formChild(bool sensorForm, const char *name)
    {
        if (sensorForm)
            return TestSupport::child<T>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), name);
        return f->child<T>(name);
    }
    QString noticeText(QWidget *window) const
    {
        const QLabel *label = RefusalNotice::noticeOf(window);
        return label && label->isVisible() ? label->text() : QString();
    }
    // The edit's text replaced as a user does it: typed key by key, or
    // pasted whole.
    static void enter(QLineEdit *edit, Entry how, const QString &text);
    // The connection dialog with the password entered: connected and idle.
    bool logIn(CabledDevice *device, Entry how, const QString &password);
    // A cabled device of the model holding the planted values, connected
    // with its password, then showing the fault; null when any step failed.
    CabledDevice *connectPlanted(const QString &model, const Plant &plant = Plant(),
                                 const QString &fault = QString());
    bool open(const char *menu, int tab = -1, const char *tabs = "tabWidget_4");
    QStringList save(const char *button);
    // Save on Device Settings, then Write with the sensor's password entered.
    QStringList saveAndWriteSensor(const QString &password);

    WindowFixture *f = nullptr;
    PageWalker walk;
};

void TestHeldState::enter(QLineEdit *edit, Entry how, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (how == Pasted) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
        return;
    }
    // The first key replaces what the edit showed, as a user's does.
    typeText(edit, text);
}

bool TestHeldState::logIn(CabledDevice *device, Entry how, const QString &password)
{
    bool entered = true;
    const bool connected = f->logIn(device, [&](QLineEdit *login) {
        enter(login, how, password);
        entered = login->text() == password;
        if (!entered)
            qWarning("the login field holds \"%s\"", qPrintable(login->text()));
    });
    return entered && connected;
}

CabledDevice *TestHeldState::connectPlanted(const QString &model, const Plant &plant, const QString &fault)
{
    CabledDevice *d = f->sim->addCabledDevice(model);
    if (!d)
        return nullptr;
    d->setPassword(kPassword);
    if (plant)
        plant(d);
    if (!f->connectCabled(d, QLatin1String(kPassword)))
        return nullptr;
    // After the connection's own reads.
    return fault.isEmpty() || d->addFault(fault) ? d : nullptr;
}

bool TestHeldState::open(const char *menu, int tab, const char *tabs)
{
    if (!walk.open(menu))
        return false;
    if (tab >= 0)
        walk.clickTab(tabs, tab);
    return f->waitIdle();
}

QStringList TestHeldState::save(const char *button)
{
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>(button), Qt::LeftButton);
    if (!f->waitIdle())
        return {QStringLiteral("the save did not end")};
    return f->boxes.seen;
}

QStringList TestHeldState::saveAndWriteSensor(const QString &password)
{
    const QStringList saved = save("deviceSettingSave_btn");
    if (!saved.isEmpty())
        return saved;
    f->password.enter(password);
    f->child<QPushButton>("nfcWriteDevSetting_btn")->click();
    if (!f->waitIdle())
        return {QStringLiteral("the write did not end")};
    return f->boxes.seen;
}

// The connection dialog logs in with a password the device holds, entered
// as typed; the page's old-password field takes it too, and the device
// takes the new password under it.
void TestHeldState::loginAndOldPasswordTakeAHeldPassword_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("entry");
    for (int p = 0; p < int(std::size(kPages)); ++p) {
        for (const HeldPassword &h : heldPasswords()) {
            // Every class on the first page; on the others the two that
            // only the description of what a device holds takes.
            const bool few = QByteArray(h.name) == "soft hyphen" || QByteArray(h.name) == "stored from a euro sign";
            if (p > 0 && !few)
                continue;
            QTest::addRow("%s, %s", kPages[p].name, h.name) << p << h.held << h.entered << int(h.entry);
        }
    }
}

void TestHeldState::loginAndOldPasswordTakeAHeldPassword()
{
    QFETCH(int, page);
    QFETCH(QByteArray, held);
    QFETCH(QString, entered);
    QFETCH(int, entry);
    const PasswordPage &p = kPages[page];

    CabledDevice *device = f->sim->addCabledDevice(QLatin1String(p.model));
    QVERIFY(device);
    device->setPassword(held);
    QVERIFY(logIn(device, Entry(entry), entered));

    QVERIFY(open(p.menu, p.tab));
    auto *box = formChild<QCheckBox>(p.sensorForm, p.box);
    QVERIFY(box->isVisible());
    if (!box->isChecked())
        box->click();
    QLineEdit *oldEdit = formChild<QLineEdit>(p.sensorForm, p.oldEdit);
    enter(oldEdit, Entry(entry), entered);
    QCOMPARE(oldEdit->text(), entered);
    for (const char *name : {p.newEdit, p.confirmEdit})
        enter(formChild<QLineEdit>(p.sensorForm, name), Typed, QLatin1String(kNewPassword));
    const QStringList boxes = save(p.save);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(device->password(), QByteArray(kNewPassword));
}

// The NFC password dialog takes a password the sensor holds, entered as
// typed, and the sensor takes an unedited write under it, its bytes as
// they were.
void TestHeldState::nfcDialogTakesAHeldPassword_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("entered");
    for (const HeldPassword &h : heldPasswords()) {
        // The dialog types what it is given; a tab comes as a character.
        QTest::addRow("%s", h.name) << h.held << h.entered;
    }
}

void TestHeldState::nfcDialogTakesAHeldPassword()
{
    QFETCH(QByteArray, held);
    QFETCH(QString, entered);
    NfcSimPort *reader = f->connectNfc(QStringLiteral("SV500-VF8"));
    QVERIFY(reader);
    reader->device()->editImage([&](SensorImage &image) {
        image.setPassword(held);
        image.updateCrc();
    });
    QVERIFY(open("deviceSetting_btn"));
    f->child<QPushButton>("nfcReadDevSetting_btn")->click();
    QVERIFY(f->waitIdle());
    const QByteArray before = reader->device()->image().paramBlock();

    const QStringList boxes = saveAndWriteSensor(entered);
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    const DeviceState::Fixed fixed = DeviceState::fixedSensorBlock(
        f->window->shared().lastDeviceInfo.modelName, QStringLiteral("image"), SensorImage::BlockSensorSettings);
    const QStringList problems = DeviceState::differences({{QStringLiteral("image"), before}},
                                                          {{QStringLiteral("image"), reader->device()->image().paramBlock()}},
                                                          fixed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(reader->device()->image().password(), held);
}

// A collecting interval of 30 s in the tag, under the page's least 60: an
// unedited Save and Write sends it back; a save that changed only the
// reporting interval writes too, the hidden collecting interval following
// the reporting interval typed.
void TestHeldState::heldCollectingIntervalGoesBackOverTheReader()
{
    NfcSimPort *reader = f->connectNfc(QStringLiteral("SV500-VF8"));
    QVERIFY(reader);
    reader->device()->editImage([](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockCollectInterval, 30);
        image.updateCrc();
    });
    QVERIFY(open("deviceSetting_btn"));
    f->child<QPushButton>("nfcReadDevSetting_btn")->click();
    QVERIFY(f->waitIdle());
    const QByteArray before = reader->device()->image().paramBlock();
    const DeviceState::Fixed fixed = DeviceState::fixedSensorBlock(
        f->window->shared().lastDeviceInfo.modelName, QStringLiteral("image"), SensorImage::BlockSensorSettings);
    auto changes = [&] {
        return DeviceState::differences({{QStringLiteral("image"), before}},
                                        {{QStringLiteral("image"), reader->device()->image().paramBlock()}}, fixed);
    };

    QStringList boxes = saveAndWriteSensor(QLatin1String(kPassword));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QStringList problems = changes();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(reader->device()->image().collectInterval(), quint16(30));

    // Only the reporting interval edited.
    auto *report = formChild<QLineEdit>(true, "loraReportingInterval_lineedit");
    QVERIFY(report->isVisible());
    const QString other = report->text() == QLatin1String("20") ? QStringLiteral("30") : QStringLiteral("20");
    enter(report, Typed, other);
    boxes = saveAndWriteSensor(QLatin1String(kPassword));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    // The hidden collecting interval follows the reporting interval typed.
    QCOMPARE(int(reader->device()->image().reportInterval()), other.toInt() * 60);
    QCOMPARE(int(reader->device()->image().collectInterval()), other.toInt() * 60);
}

// A sensor whose page shows the collecting interval (in minutes) and holds
// one under a minute: every threshold row that shows it shows the minutes
// it is, never "0" and in the shortest decimal that is them ("0.1", not
// "0.10000000000000001"), and an unedited Save and Write sends it back as
// held.
void TestHeldState::heldCollectingIntervalShownAsHeld_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("shown");
    for (const char *model : {"SV500-PAR", "SV500-CO2", "SV500-TYW70", "SV800-KD400"}) {
        QTest::addRow("%s, 30 s", model) << model << 30 << "0.5";
        QTest::addRow("%s, 45 s", model) << model << 45 << "0.75";
        QTest::addRow("%s, 6 s", model) << model << 6 << "0.1";
        // A third of a minute has no short decimal: the field holds the
        // minutes to the last digit it keeps, and the save takes them back
        // to the held seconds.
        QTest::addRow("%s, 20 s", model) << model << 20 << "";
    }
}

void TestHeldState::heldCollectingIntervalShownAsHeld()
{
    QFETCH(QString, model);
    QFETCH(int, seconds);
    QFETCH(QString, shown);
    NfcSimPort *reader = f->connectNfc(model);
    QVERIFY(reader);
    reader->device()->editImage([seconds](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockCollectInterval, quint16(seconds));
        // The threshold rule on (its rows show the interval): mode 3, over
        // 1500 and below 3000 raw, 10 and 20 minutes, switch at +9.
        image.setBlockByte(SensorImage::BlockThreshold, 3);
        image.setBlockU16(SensorImage::BlockThreshold + 1, 1500);
        image.setBlockU16(SensorImage::BlockThreshold + 3, 3000);
        image.setBlockU16(SensorImage::BlockThreshold + 5, 600);
        image.setBlockU16(SensorImage::BlockThreshold + 7, 1200);
        image.setBlockByte(SensorImage::BlockThreshold + 9, 1);
        image.updateCrc();
    });
    QVERIFY(open("deviceSetting_btn"));
    f->child<QPushButton>("nfcReadDevSetting_btn")->click();
    QVERIFY(f->waitIdle());

    QStringList shownRows;
    for (const char *stem : {"Temp", "Soil", "Liquid", "Distance", "PAR", "Co2", "Conductivity"}) {
        const QByteArray name = QByteArray("threshold") + stem + "CollectInterval_lineedit";
        auto *edit = formChild<QLineEdit>(true, name.constData());
        if (!edit->isVisible())
            continue;
        shownRows << QLatin1String(stem);
        if (shown.isEmpty())
            QVERIFY2(edit->text().startsWith(QLatin1String("0.333")), qPrintable(edit->text()));
        else
            QCOMPARE(edit->text(), shown);
    }
    QVERIFY2(!shownRows.isEmpty(), qPrintable(model));

    const QByteArray before = reader->device()->image().paramBlock();
    const DeviceState::Fixed fixed = DeviceState::fixedSensorBlock(
        f->window->shared().lastDeviceInfo.modelName, QStringLiteral("image"), SensorImage::BlockSensorSettings);
    const QStringList boxes = saveAndWriteSensor(QLatin1String(kPassword));
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    const QStringList problems = DeviceState::differences(
        {{QStringLiteral("image"), before}}, {{QStringLiteral("image"), reader->device()->image().paramBlock()}}, fixed);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(int(reader->device()->image().collectInterval()), seconds);
}

// A record the device answers longer than its layout, within what the
// read receives, is read and cut: the page shows it, and an unedited save
// changes none of the device's bytes.
void TestHeldState::longerRecordIsRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("tabs");   // the page's tab widget, or empty
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("save");

    const Plant mqtt = [](CabledDevice *d) {
        d->setParam(0x15, QByteArray(1, char(CLOUD_MODE_MQTT)));
        putField(d, 0x35, 2, 64, "broker.example.net");
    };
    for (int length : {177, 180, 314}) {
        QTest::addRow("RK5277 General: MQTT block answered with %d bytes", length)
            << "RK5277" << QStringLiteral("reply-length=%1@get:0x35").arg(length) << mqtt << "general_btn" << ""
            << -1 << "brokerAddr_lineEdit" << "broker.example.net" << "generalSave_btn";
    }
    QTest::newRow("RK5277 General: APN answered with its read's 128 bytes")
        << "RK5277" << "reply-length=128@get:0x33"
        << Plant([](CabledDevice *d) { putField(d, 0x33, 0, 31, "iot.example"); }) << "general_btn" << "" << -1
        << "apn_lineEdit"
        << "iot.example" << "generalSave_btn";
    // A number answered longer than its size, within what its read
    // receives: its first bytes.
    QTest::newRow("RK44-P4 Basic: reporting interval answered with 8 bytes")
        << "RK44-P4" << "reply-length=8@get:0x28" << Plant([](CabledDevice *d) { d->setParam(0x28, u32(1234)); })
        << "general_btn" << "tabWidget_4" << 0 << "p4ReportInterval_lineedit" << "1234" << "p4BasicSave_btn";
    QTest::newRow("RK4742 Application: regular report time answered with its read's 64 bytes")
        << "RK4742" << "reply-length=64@get:0x17" << Plant([](CabledDevice *d) { d->setParam(0x17, u32(4321)); })
        << "application_btn" << "" << -1 << "regularlyReport_lineedit" << "4321" << "applicationSave_btn";
    // The serial-port block longer than its text form: the text form, cut.
    QTest::newRow("RK5587 RS485: serial-port block answered with 200 bytes")
        << "RK5587" << "reply-length=200@get:0x03"
        << Plant([](CabledDevice *d) { putField(d, 0x03, 186, 1, QByteArray(1, char(42)), QByteArray(1, 1)); })
        << "general_btn" << "tabWidget_3" << 1 << "rs485BridgePort_lineedit" << "42" << "rs485Save_btn";
}

void TestHeldState::longerRecordIsRead()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(Plant, plant);
    QFETCH(QString, menu);
    QFETCH(QString, tabs);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    QFETCH(QString, save);
    CabledDevice *d = connectPlanted(model, plant, fault);
    QVERIFY(d);
    const QMap<QString, QByteArray> before = d->storedValues();

    f->boxes.seen.clear();
    QVERIFY(open(menu.toLatin1().constData(), tab, tabs.toLatin1().constData()));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1String(" / "))));
    QCOMPARE(f->child<QLineEdit>(edit.toLatin1().constData())->text(), shown);

    const QStringList boxes = this->save(save.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    const QStringList problems = DeviceState::differences(before, d->storedValues());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A reply of a length no form of the value has is a wrong reply: its box
// names the value whose answer did not fit, and the page is not filled.
void TestHeldState::replyOfNoLengthIsNamed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("value");
    QTest::newRow("description answered with 6 of its 32 bytes") << "reply-length=6@get:0x36" << "Description";
    QTest::newRow("MQTT block answered short of its layout") << "reply-length=175@get:0x35" << "MQTT";
    QTest::newRow("keep-alive interval answered with 3 of its 4 bytes") << "reply-length=3@get:0x2e"
                                                                        << "Keep Alive Interval";
    QTest::newRow("keep-alive interval answered past what its read receives") << "reply-length=33@get:0x2e"
                                                                              << "Keep Alive Interval";
}

void TestHeldState::replyOfNoLengthIsNamed()
{
    QFETCH(QString, fault);
    QFETCH(QString, value);
    CabledDevice *d = connectPlanted(QStringLiteral("RK5277"),
                                     [](CabledDevice *held) { held->setParam(0x36, QByteArray(32, 'd')); }, fault);
    QVERIFY(d);
    const QMap<QString, QByteArray> before = d->storedValues();

    f->boxes.seen.clear();
    QVERIFY(open("general_btn"));
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString box = f->boxes.seen.at(0);
    QVERIFY2(box.contains(QStringLiteral("answer to %1 did not fit").arg(value)), qPrintable(box));
    QVERIFY2(!box.contains(QLatin1String("twice")), qPrintable(box));
    // Nothing of the page goes back on what was not read.
    const QStringList boxes = save("generalSave_btn");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(DeviceState::differences(before, d->storedValues()), QStringList());
}

// An empty reply is the device saying it does not have the value: said at
// once by the value's name, and the rest of the page is read and shown.
void TestHeldState::emptyReplyIsNamedAndTheRestRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<QString>("edit");   // read after the missing value
    QTest::addColumn<QString>("shown");

    const Plant description = [](CabledDevice *d) { d->setParam(0x36, "pump house"); };
    QTest::newRow("RK5277 General: keep-alive interval")
        << "RK5277" << "general_btn" << "reply-length=0@get:0x2e" << "Keep Alive Interval" << description
        << "description_lineEdit" << "pump house";
    QTest::newRow("RK5277 General: MQTT block")
        << "RK5277" << "general_btn" << "reply-length=0@get:0x35" << "MQTT" << Plant([](CabledDevice *d) {
               d->setParam(0x29, u32(123));
           })
        << "dataPollInterval_lineEdit" << "123";
    QTest::newRow("RK44-P4 Basic: reporting interval")
        << "RK44-P4" << "general_btn" << "reply-length=0@get:0x28" << "Reporting Interval" << description
        << "p4Description_lineEdit" << "pump house";
    // Read on past the value: the device's log shows the reads after it.
    const Plant none;
    QTest::newRow("RK5587 gateway: keep-alive interval")
        << "RK5587" << "general_btn" << "reply-length=0@get:0x2e" << "Keep Alive Interval" << none << "" << "";
    QTest::newRow("RK4742 Application: reply control success")
        << "RK4742" << "application_btn" << "reply-length=0@get:0x18" << "Reply Control Success" << none << "" << "";
    QTest::newRow("RK4487 Modbus channels: channel 2")
        << "RK4487" << "channel_btn" << "reply-length=0@get:0x2f+1*1" << "Channel 2" << none << "" << "";
    QTest::newRow("cabled SV500 Device Settings: screen smart mode")
        << "SV500" << "deviceSetting_btn" << "reply-length=0@get:0x62" << "Screen Smart Mode" << none << "" << "";
    QTest::newRow("RK44-D4 Device Settings: reporting interval")
        << "RK44-D4" << "deviceSetting_btn" << "reply-length=0@get:0x28" << "Reporting Interval" << none << "" << "";
}

void TestHeldState::emptyReplyIsNamedAndTheRestRead()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(QString, fault);
    QFETCH(QString, value);
    QFETCH(Plant, plant);
    QFETCH(QString, edit);
    QFETCH(QString, shown);
    CabledDevice *d = connectPlanted(model, plant, fault);
    QVERIFY(d);
    d->clearLog();

    f->boxes.seen.clear();
    QVERIFY(open(menu.toLatin1().constData()));
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString box = f->boxes.seen.at(0);
    QVERIFY2(box.contains(QStringLiteral("does not have %1").arg(value)), qPrintable(box));
    QVERIFY2(!box.contains(QLatin1String("twice")), qPrintable(box));
    // The read went on: a GET after the one answered empty.
    const int id = QRegularExpression(QStringLiteral("get:0x([0-9a-f]+)")).match(fault).captured(1).toInt(nullptr, 16);
    const QList<SimLogEntry> log = d->log();
    int empty = -1;
    for (int i = 0; i < log.size(); ++i) {
        const SimLogEntry &e = log.at(i);
        if (e.direction == SimLogEntry::Out && e.type == 0x84 && e.id == id && e.payload.isEmpty())
            empty = i;
    }
    QVERIFY2(empty >= 0, qPrintable(d->logLines().join(QLatin1Char('\n'))));
    bool readOn = false;
    for (int i = empty + 1; i < log.size(); ++i)
        readOn = readOn || (log.at(i).direction == SimLogEntry::In && log.at(i).type == 0x04);
    QVERIFY2(readOn, qPrintable(d->logLines().join(QLatin1Char('\n'))));
    if (!edit.isEmpty())
        QCOMPARE(f->child<QLineEdit>(edit.toLatin1().constData())->text(), shown);
}

// A connection whose reads meet a value the device answers empty or at a
// length no form of it has connects all the same, as a page's read does: the
// box names the value, the rest is read, the menus are the device's. A save
// after it writes back only what the device held.
void TestHeldState::connectionNamesAnOddAnswer_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");   // in place before the connection
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("menu");    // then read, and saved unedited
    QTest::addColumn<QString>("save");

    const QString empty = QStringLiteral("Attention: The device does not have %1: it answered the read of it empty.");
    const QString misfit = QStringLiteral("Attention: The device's answer to %1 did not fit: the program reads no "
                                          "answer of that length there.");
    const struct {
        const char *id;
        const char *name;
        int misfitLength;
    } values[] = {
        {"0x73", "Hardware Version", 2},   {"0x74", "Firmware Version", 3}, {"0x15", "Application Mode", 2},
        {"0x0b", "Device Time", 7},        {"0x0d", "GSM Status", 2},      {"0x0e", "Signal Strength", 4},
        {"0x0f", "Input Status 1", 2},     {"0x10", "Output Status 1", 2}, {"0x2d", "Analog Input Value 1", 6},
        {"0x2b", "Analog Scale Low 1", 2}, {"0x2a", "Analog Scale High 1", 33},
    };
    for (const auto &v : values) {
        QTest::addRow("RK5277, %s answered empty", v.name)
            << "RK5277" << QStringLiteral("reply-length=0@get:%1*1").arg(v.id) << empty.arg(v.name) << "general_btn"
            << "generalSave_btn";
        QTest::addRow("RK5277, %s answered with %d bytes", v.name, v.misfitLength)
            << "RK5277" << QStringLiteral("reply-length=%1@get:%2*1").arg(v.misfitLength).arg(v.id)
            << misfit.arg(v.name) << "general_btn" << "generalSave_btn";
    }
    QTest::newRow("RK4742, its second input answered empty")
        << "RK4742" << "reply-length=0@get:0x0f+1*1" << empty.arg("Input Status 2") << "application_btn"
        << "applicationSave_btn";
    QTest::newRow("RK4742, its second output answered empty")
        << "RK4742" << "reply-length=0@get:0x10+1*1" << empty.arg("Output Status 2") << "application_btn"
        << "applicationSave_btn";
    QTest::newRow("RK44-P4, its firmware version answered empty")
        << "RK44-P4" << "reply-length=0@get:0x74*1" << empty.arg("Firmware Version") << "general_btn"
        << "p4BasicSave_btn";
}

void TestHeldState::connectionNamesAnOddAnswer()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(QString, box);
    QFETCH(QString, menu);
    QFETCH(QString, save);

    // The menus a connection of the model shows.
    QVERIFY(connectPlanted(model));
    const QStringList menus = TestSupport::visibleMenuFrames(f->window);
    QVERIFY(!menus.isEmpty());
    cleanup();
    init();

    CabledDevice *d = f->sim->addCabledDevice(model);
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(d->addFault(fault));
    f->open();
    QVERIFY(TestSupport::saveInDialog(f->window, d->name(), CONN_SERIAL, QLatin1String(kPassword)));
    QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(15000));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral(" Serial port is connected."));
    QCOMPARE(TestSupport::visibleMenuFrames(f->window), menus);
    // The program's own read named what the device answered; nothing the
    // user did failed.
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    QCOMPARE(f->window->shared().lastDeviceInfo.serialNumber, QString::fromLatin1(d->param(0x72)));

    const QMap<QString, QByteArray> before = d->storedValues();
    f->boxes.seen.clear();
    QVERIFY(open(menu.toLatin1().constData()));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1String(" / "))));
    const QStringList boxes = this->save(save.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    const QStringList problems = DeviceState::differences(before, d->storedValues());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Every page's layout and plan follow the product name: a read of it that
// names no model (answered empty, or cut short) ends with the name's box,
// the window keeps the device's layout, and nothing is written from it.
void TestHeldState::productNameOfNoModelPicksNoLayout_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("atConnection");   // else: added once connected
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("menus");          // the connection shows the device's menus
    QTest::addColumn<int>("sets");            // the SETs the device got: the clock, set from a name of a model

    const QString empty = QStringLiteral("Attention: The device does not have Product Name: it answered the read "
                                         "of it empty.");
    const QString misfit = QStringLiteral("Attention: The device's answer to Product Name did not fit: the program "
                                          "reads no answer of that length there.");
    // The Device Settings read: its status read, then the settings.
    QTest::newRow("RK44-D4 Device Settings, the name answered empty")
        << "RK44-D4" << "reply-length=0@get:0x71*1" << false << empty << true << 0;
    QTest::newRow("RK44-D4 Device Settings, the name answered with 3 bytes")
        << "RK44-D4" << "reply-length=3@get:0x71*1" << false << misfit << true << 0;
    // The connection: its clock setting reads the name first, then its
    // status read.
    QTest::newRow("RK4742 connection, the clock setting's name answered empty")
        << "RK4742" << "reply-length=0@get:0x71*1" << true << empty << true << 0;
    QTest::newRow("RK4742 connection, the status read's name answered with 3 bytes")
        << "RK4742" << "reply-length=3@get:0x71+1*1" << true << misfit << false << 1;
    QTest::newRow("RK4742 connection, every read of the name answered empty")
        << "RK4742" << "reply-length=0@get:0x71" << true << empty << false << 0;
}

void TestHeldState::productNameOfNoModelPicksNoLayout()
{
    QFETCH(QString, model);
    QFETCH(QString, fault);
    QFETCH(bool, atConnection);
    QFETCH(QString, box);
    QFETCH(bool, menus);
    QFETCH(int, sets);

    CabledDevice *d = nullptr;
    if (atConnection) {
        d = f->sim->addCabledDevice(model);
        QVERIFY(d);
        d->setPassword(kPassword);
        QVERIFY(d->addFault(fault));
        f->open();
        QVERIFY(TestSupport::saveInDialog(f->window, d->name(), CONN_SERIAL, QLatin1String(kPassword)));
        QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(15000));
        QVERIFY(f->waitIdle());
        QCOMPARE(f->boxes.seen, QStringList{box});
        QCOMPARE(TestSupport::visibleMenuFrames(f->window).isEmpty(), !menus);
        // No clock was set from a name of no model, and nothing else written.
        QCOMPARE(d->requestCount(0x05), sets);
        QCOMPARE(d->requestCount(0x05, 0x0b), sets);
        if (!menus)
            QVERIFY(f->window->shared().lastDeviceInfo.productName.isEmpty());
        return;
    }

    d = connectPlanted(model);
    QVERIFY(d);
    auto *page = f->child<QWidget>("deviceSetting_stackedWidgetPage");
    QVERIFY(open("deviceSetting_btn"));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1String(" / "))));
    const QStringList layout = shownWidgets(page);
    const QMap<QString, QByteArray> before = d->storedValues();

    QVERIFY(d->addFault(fault));
    f->boxes.seen.clear();
    QVERIFY(open("deviceSetting_btn"));
    QCOMPARE(f->boxes.seen, QStringList{box});
    QCOMPARE(shownWidgets(page), layout);
    QCOMPARE(f->window->shared().lastDeviceInfo.productName, QStringLiteral("RK44D4"));

    // Save, unedited: whatever it says, the device holds what it held.
    save("deviceSettingSave_btn");
    const QStringList problems = DeviceState::differences(before, d->storedValues());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// How an RK44-P4 puts a region change in force (a reboot, or a factory
// reset) follows its firmware's version: with none read, the LoRaWAN
// page's region change writes nothing, and says which value it lacked.
void TestHeldState::regionChangeWithoutFirmwareVersionWritesNothing()
{
    CabledDevice *d = f->sim->addCabledDevice(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    d->setPassword(kPassword);
    QVERIFY(d->addFault(QStringLiteral("reply-length=0@get:0x74")));
    f->open();
    QVERIFY(TestSupport::saveInDialog(f->window, d->name(), CONN_SERIAL, QLatin1String(kPassword)));
    QTRY_VERIFY_WITH_TIMEOUT(!f->boxes.seen.isEmpty(), TestTime::ms(15000));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: The device does not have Firmware Version: it answered the read "
                                        "of it empty."});
    QVERIFY(open("lorawan_btn", 1, "tabWidget_2"));
    auto *region = f->child<QComboBox>("supportFre_cbx");
    const QString held = region->currentText();
    const int other = region->findText(held == QLatin1String("IN865") ? QStringLiteral("EU868") : QStringLiteral("IN865"));
    QVERIFY(other >= 0);
    region->setCurrentIndex(other);
    const int sets = d->requestCount(0x05);
    const QStringList boxes = save("generalChannelSave_btn");
    QVERIFY2(boxes.contains(QStringLiteral("Attention: Read Firmware Version failed.")),
             qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(d->requestCount(0x05), sets);
    QCOMPARE(d->requestCount(0x07), 0);
    QCOMPARE(d->requestCount(0x02), 0);
}

// A name the device holds at the whole width of its field (sixteen bytes
// of UTF-8, which a restore can leave) is typed back: its last character
// deleted and typed again, and the device's bytes stay as they were.
void TestHeldState::fullWidthNameTypedBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("save");
    QTest::newRow("RK5587 Modbus channel") << "RK5587" << "channel_btn" << -1 << "modbusChannelName_lineedit"
                                           << "modbusChannelSave_btn";
    QTest::newRow("RK44-P4 Serial tab channel") << "RK44-P4" << "general_btn" << 1 << "p4ChannelName1_lineedit"
                                                << "modbusChannelSave_btn_2";
}

void TestHeldState::fullWidthNameTypedBack()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, save);
    CabledDevice *d = connectPlanted(
        model, [](CabledDevice *held) { putField(held, 0x2f, 8, 16, kFullName.toUtf8(), QByteArray(1, 1)); });
    QVERIFY(d);
    QVERIFY(open(menu.toLatin1().constData(), tab));
    const QMap<QString, QByteArray> before = d->storedValues();

    auto *name = f->child<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(name->text(), kFullName);
    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), QString(7, QChar(0x00e9)));
    typeText(name, QString(QChar(0x00e9)));
    QCOMPARE(noticeText(f->window), QString());
    QCOMPARE(name->text(), kFullName);

    const QStringList boxes = this->save(save.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(d->param(0x2f, QByteArray(1, 1)).mid(8, 16), kFullName.toUtf8());
    const QStringList problems = DeviceState::differences(before, d->storedValues(), DeviceState::fixedNodeChannels());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A name and a retry count typed into the RK44-P4's Serial tab, whose row
// a switch of the port then turns off or hides (off, off and on again,
// RS232 and back), wait there: while the port's switches take them away a
// save leaves the node's own (the node keeps its name), and once they are
// offered again the save sends them.
void TestHeldState::portSwitchKeepsATypedName_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("sent");
    QTest::newRow("Serial Enable unticked") << "untick" << false;
    QTest::newRow("Serial Enable unticked and ticked again") << "untick tick" << true;
    QTest::newRow("RS232 and back") << "rs232 rs485" << true;
}

void TestHeldState::portSwitchKeepsATypedName()
{
    QFETCH(QString, change);
    QFETCH(bool, sent);
    // The simulated node's port is on, RS485, with a channel named "Flow".
    CabledDevice *d = connectPlanted(QStringLiteral("RK44-P4"));
    QVERIFY(d);
    QVERIFY(open("general_btn", 1));
    auto *name = f->child<QLineEdit>("p4ChannelName1_lineedit");
    auto *retries = f->child<QLineEdit>("p4MaxRetryTimes_lineedit");
    QCOMPARE(name->text(), QStringLiteral("Flow"));
    const QString retriesRead = retries->text();
    const QString retriesTyped = retriesRead == QLatin1String("3") ? QStringLiteral("4") : QStringLiteral("3");
    enter(name, Typed, QStringLiteral("Pump"));
    enter(retries, Typed, retriesTyped);
    QCOMPARE(name->text(), QStringLiteral("Pump"));

    auto *enable = f->child<QCheckBox>("p4SerialEnable_cb");
    auto *type = f->child<QComboBox>("p4SerialType_cbx");
    const int rs485 = type->currentIndex();
    QVERIFY(type->currentText().contains(QLatin1String("485")));
    for (const QString &step : change.split(QLatin1Char(' '))) {
        if (step == QLatin1String("untick") || step == QLatin1String("tick")) {
            QCOMPARE(enable->isChecked(), step == QLatin1String("untick"));
            QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(5, enable->height() / 2));
            QCOMPARE(enable->isChecked(), step == QLatin1String("tick"));
        } else {
            type->setCurrentIndex(step == QLatin1String("rs232") ? type->findText(QStringLiteral("RS232")) : rs485);
        }
        // Greyed or hidden, the typing waits.
        QCOMPARE(name->text(), QStringLiteral("Pump"));
        QCOMPARE(retries->text(), retriesTyped);
    }
    const QStringList boxes = save(type->currentIndex() == rs485 ? "modbusChannelSave_btn_2" : "p4Rs232Save_btn");
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(f->labelText("actionStatus"), QStringLiteral("Success"));
    // The device answers the name up to its end.
    QCOMPARE(d->param(0x2f, QByteArray(1, 1)).mid(8), sent ? QByteArray("Pump") : QByteArray("Flow"));
    // What the node holds now shows: the typed count where it was sent.
    QVERIFY(open("general_btn", 1));
    QCOMPARE(retries->text(), sent ? retriesTyped : retriesRead);
}

// A description a Latin-1 client left on the device (each byte one
// character, not UTF-8) edited on the page keeps its encoding wherever
// every character typed has a Latin-1 byte: the edit takes a key exactly
// when the save takes the text, and the characters the edit left go back
// as the device held them. A text with a character Latin-1 lacks goes as
// UTF-8 where that fits.
void TestHeldState::eightBitTextEditedKeepsItsEncoding_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("action");   // "replace first", "delete 16", "append <text>"
    QTest::addColumn<QByteArray>("stored");  // what the device holds after the save; empty: refused at the key
    const QByteArray full(32, char(0xe9));
    const QByteArray shortText("Pumpe S\xfc" "d");
    const struct {
        const char *name;
        const char *model;
        const char *menu;
        int tab;
        const char *edit;
        const char *save;
    } pages[] = {
        {"RK5777 General", "RK5777", "general_btn", -1, "description_lineEdit", "generalSave_btn"},
        {"RK44-P4 Basic", "RK44-P4", "general_btn", 0, "p4Description_lineEdit", "p4BasicSave_btn"},
    };
    for (const auto &p : pages) {
        auto row = [&](const char *what) { return QByteArray(p.name) + ", " + what; };
        QTest::newRow(row("32 Latin-1 letters, the first replaced"))
            << p.model << p.menu << p.tab << p.edit << p.save << full << "replace first" << QByteArray("a") + full.mid(1);
        QTest::newRow(row("32 Latin-1 letters, 16 deleted"))
            << p.model << p.menu << p.tab << p.edit << p.save << full << "delete 16" << full.left(16);
        QTest::newRow(row("32 Latin-1 letters, a key past them"))
            << p.model << p.menu << p.tab << p.edit << p.save << full << "append a" << QByteArray();
        QTest::newRow(row("a short Latin-1 text, a letter more"))
            << p.model << p.menu << p.tab << p.edit << p.save << shortText << QString::fromUtf8("append \u00fc")
            << shortText + "\xfc";
        QTest::newRow(row("a short Latin-1 text, a euro sign"))
            << p.model << p.menu << p.tab << p.edit << p.save << shortText << QString::fromUtf8("append \u20ac")
            << QString::fromUtf8("Pumpe S\u00fcd\u20ac").toUtf8();
    }
}

void TestHeldState::eightBitTextEditedKeepsItsEncoding()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, saveButton);
    QFETCH(QByteArray, held);
    QFETCH(QString, action);
    QFETCH(QByteArray, stored);
    CabledDevice *d = connectPlanted(model, [&held](CabledDevice *device) { device->setParam(0x36, held); });
    QVERIFY(d);
    QVERIFY(open(menu.toLatin1().constData(), tab));
    auto *description = f->child<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(description->text(), QString::fromLatin1(held));
    description->setFocus();
    if (action == QLatin1String("replace first")) {
        description->setCursorPosition(0);
        description->cursorForward(true, 1);
        typeText(description, QStringLiteral("a"));
    } else if (action == QLatin1String("delete 16")) {
        description->end(false);
        for (int i = 0; i < 16; ++i)
            QTest::keyClick(description, Qt::Key_Backspace);
    } else {
        description->end(false);
        typeText(description, action.mid(int(qstrlen("append "))));
    }
    if (stored.isEmpty()) {
        // Refused at the key, in view, naming the field and the device's bytes.
        QCOMPARE(description->text(), QString::fromLatin1(held));
        const QString notice = noticeText(f->window);
        QVERIFY2(notice.startsWith(QLatin1String("Description: ")) && notice.contains(QLatin1String("32 bytes")),
                 qPrintable(notice));
        return;
    }
    QCOMPARE(noticeText(f->window), QString());
    const QStringList boxes = save(saveButton.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QByteArray now = d->param(0x36);
    while (now.endsWith('\0'))
        now.chop(1);
    QCOMPARE(now.toHex(' '), stored.toHex(' '));
}

// A channel name the device holds at its field's whole sixteen bytes: a key
// past it is refused at the edit, naming the row's field; once the name is
// replaced by typing, the held name pasted back is taken, and the save
// leaves the device's bytes as they were.
void TestHeldState::heldFullWidthNamePastedBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QByteArray>("full");
    QTest::addColumn<QString>("key");
    // Sixteen bytes of ASCII; of Latin-1, which another program wrote
    // (shown as its Latin-1 characters); and eight é of UTF-8.
    const struct {
        const char *name;
        QByteArray bytes;
        QString key;
    } names[] = {
        {"ASCII", QByteArray("Druckleitung-Ost"), QStringLiteral("x")},
        {"Latin-1", QByteArray("Druckleitung-\xd6st"), QStringLiteral("x")},
        {"e acute x8", QByteArray("\xc3\xa9").repeated(8), QStringLiteral("x")},
    };
    for (const auto &n : names) {
        QTest::addRow("RK5587 Modbus channel, %s", n.name)
            << "RK5587" << "channel_btn" << -1 << "modbusChannelName_lineedit" << "modbusChannelSave_btn" << n.bytes
            << n.key;
        QTest::addRow("RK44-P4 Serial tab channel, %s", n.name)
            << "RK44-P4" << "general_btn" << 1 << "p4ChannelName1_lineedit" << "modbusChannelSave_btn_2" << n.bytes
            << n.key;
    }
}

void TestHeldState::heldFullWidthNamePastedBack()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, saveButton);
    QFETCH(QByteArray, full);
    QFETCH(QString, key);
    const QString shown = DeviceField::shownText(full);
    CabledDevice *d = connectPlanted(model, [&full](CabledDevice *held) { putField(held, 0x2f, 8, 16, full, QByteArray(1, 1)); });
    QVERIFY(d);
    QVERIFY(open(menu.toLatin1().constData(), tab));
    const QMap<QString, QByteArray> before = d->storedValues();
    auto *name = f->child<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(name->text(), shown);

    name->setFocus();
    name->end(false);
    typeText(name, key);
    QCOMPARE(name->text(), shown);
    const QString notice = noticeText(f->window);
    QVERIFY2(notice.startsWith(QLatin1String("Channel row 1: Name: ")) && notice.contains(QLatin1String("15 bytes")),
             qPrintable(notice));
    // One more of its own letters is no more taken, and said.
    name->end(false);
    typeText(name, QString::fromUtf8("\u00e9"));
    QCOMPARE(name->text(), shown);
    QVERIFY2(noticeText(f->window).startsWith(QLatin1String("Channel row 1: Name: ")), "the refused key was not said");

    // Replaced, the held name is typed back key by key, and pasted back.
    enter(name, Typed, QStringLiteral("P"));
    QCOMPARE(name->text(), QStringLiteral("P"));
    enter(name, Typed, shown);
    QCOMPARE(name->text(), shown);
    QCOMPARE(noticeText(f->window), QString());
    enter(name, Typed, QStringLiteral("P"));
    QCOMPARE(name->text(), QStringLiteral("P"));
    enter(name, Pasted, shown);
    QCOMPARE(name->text(), shown);
    QCOMPARE(noticeText(f->window), QString());

    const QStringList boxes = save(saveButton.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QCOMPARE(d->param(0x2f, QByteArray(1, 1)).mid(8, 16), full);
    const QStringList problems = DeviceState::differences(before, d->storedValues(), DeviceState::fixedNodeChannels());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// A channel name another program wrote in Latin-1, of letters that take
// two bytes each in UTF-8: one Backspace takes a letter off, with no notice,
// and the save writes the rest in Latin-1, one byte a letter, as the length
// was counted.
void TestHeldState::heldLatin1NameShortened_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<int>("letters");
    for (int n : {9, 15, 16}) {
        QTest::addRow("RK5587 Modbus channel, %d letters", n)
            << "RK5587" << "channel_btn" << -1 << "modbusChannelName_lineedit" << "modbusChannelSave_btn" << n;
        QTest::addRow("RK44-P4 Serial tab channel, %d letters", n)
            << "RK44-P4" << "general_btn" << 1 << "p4ChannelName1_lineedit" << "modbusChannelSave_btn_2" << n;
    }
}

void TestHeldState::heldLatin1NameShortened()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(int, tab);
    QFETCH(QString, edit);
    QFETCH(QString, saveButton);
    QFETCH(int, letters);
    QByteArray held("Dr\xfc");
    while (held.size() < letters)
        held.append('\xe9');
    CabledDevice *d = connectPlanted(model, [&held](CabledDevice *device) {
        putField(device, 0x2f, 8, 16, held, QByteArray(1, 1));
    });
    QVERIFY(d);
    QVERIFY(open(menu.toLatin1().constData(), tab));
    auto *name = f->child<QLineEdit>(edit.toLatin1().constData());
    QCOMPARE(name->text(), QString::fromLatin1(held));

    name->setFocus();
    name->end(false);
    QTest::keyClick(name, Qt::Key_Backspace);
    const QByteArray shorter = held.left(letters - 1);
    QCOMPARE(name->text(), QString::fromLatin1(shorter));
    QCOMPARE(noticeText(f->window), QString());

    const QStringList boxes = save(saveButton.toLatin1().constData());
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1String(" / "))));
    QByteArray written = d->param(0x2f, QByteArray(1, 1)).mid(8, 16);
    while (written.endsWith('\0'))
        written.chop(1);
    QCOMPARE(written, shorter);
}

// A new password pasted with the line end it was copied with is refused
// for the line end, which the notice names with the field, not for its
// length.
void TestHeldState::passwordPastedWithItsLineEnd_data()
{
    QTest::addColumn<int>("page");   // of kPages
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("why");
    const QString lineBreak = QStringLiteral("The field does not take the line break.");
    for (int p : {0, 2, 3}) {
        QTest::addRow("%s, line feed", kPages[p].name) << p << "abc123\n" << lineBreak;
        QTest::addRow("%s, carriage return and line feed", kPages[p].name)
            << p << "abc123\r\n" << "The field does not take the carriage return character.";
        QTest::addRow("%s, a longer one", kPages[p].name) << p << "abcdefgh\n" << lineBreak;
    }
}

void TestHeldState::passwordPastedWithItsLineEnd()
{
    QFETCH(int, page);
    QFETCH(QString, pasted);
    QFETCH(QString, why);
    const PasswordPage &p = kPages[page];
    QVERIFY(connectPlanted(QLatin1String(p.model)));
    QVERIFY(open(p.menu, p.tab));
    auto *box = formChild<QCheckBox>(p.sensorForm, p.box);
    if (!box->isChecked())
        box->click();
    auto *field = formChild<QLineEdit>(p.sensorForm, p.newEdit);
    QVERIFY(field->isVisible());
    field->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(field->text(), QString());
    QCOMPARE(noticeText(f->window), QStringLiteral("New Password: ") + why);
}

// Every edit of the window that can refuse what is typed into it (it has a
// rule, or its save judges a device value) has a caption its refusals name
// it by; the edits of file paths and the read-only ones are not typed into.
void TestHeldState::everyRefusingFieldHasACaption()
{
    f->open();
    const QStringList notTyped{"browse_lineedit", "browseUboot_lineedit", "importConfigFile_lineEdit"};
    QStringList missing;
    int named = 0;
    for (QLineEdit *edit : f->window->findChildren<QLineEdit *>()) {
        const QString name = edit->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || notTyped.contains(name) || edit->isReadOnly())
            continue;
        if (!edit->validator() && !EditFields::fieldOf(name, true))
            continue;
        if (FieldCaptions::of(name).isEmpty())
            missing << name;
        else
            ++named;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
    QVERIFY(named > 200);
}

// A key an edit does not take is said at the edit, whatever the key's
// character: a soft hyphen, a right-to-left mark, a control character.
void TestHeldState::refusedKeyIsSaid_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");
    const struct {
        const char *name;
        QString character;
    } keys[] = {
        {"soft hyphen", QString(QChar(0x00ad))},
        {"right-to-left mark", QString(QChar(0x200f))},
        {"bell", QString(QChar(0x0007))},
        {"C1 control", QString(QChar(0x0085))},
    };
    for (const auto &k : keys) {
        QTest::addRow("new password, %s", k.name) << "newPwd_lineEdit" << k.character;
        QTest::addRow("APN, %s", k.name) << "apn_lineEdit" << k.character;
        QTest::addRow("server port, %s", k.name) << "serverPort1_lineedit" << k.character;
        QTest::addRow("PIN, %s", k.name) << "pinNum_lineEdit" << k.character;
    }
}

void TestHeldState::refusedKeyIsSaid()
{
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QVERIFY(f->connectCabled(QStringLiteral("RK5777")));
    QVERIFY(open("general_btn"));
    auto *box = f->child<QCheckBox>("changePwd_cb");
    if (!box->isChecked())
        box->click();
    auto *field = f->child<QLineEdit>(edit.toLatin1().constData());
    QVERIFY(field->isVisible());
    field->setFocus();
    field->end(false);
    const QString before = field->text();
    typeText(field, key);
    QCOMPARE(field->text(), before);
    QVERIFY2(!noticeText(f->window).isEmpty(), "the refused key was not said");
}

QTEST_MAIN(TestHeldState)
#include "tst_heldstate.moc"
