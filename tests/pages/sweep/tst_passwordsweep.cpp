// A device's password, set on every page that sets one and asked for by every
// dialog that asks for one, through the real window against the simulator.
// Each character class is typed key by key and pasted into the new password
// and its confirmation; then Save (and, through the NFC reader, Write). The
// page either refuses it in view (a notice at the edit for a key or a paste
// it does not take, a box for a save it does not make) and the device keeps
// its password, or the device holds the password's bytes and the dialog
// that asks for it takes it as typed: the connection dialog logs in with it,
// and the NFC password dialog writes the sensor with it.

#include "tests/support/typing.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/refusalnotice.h"
#include "dialogs/serialportsetting.h"
#include "link/dvpframe.h"
#include "sensorimage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>

namespace {

enum Entry { Typed, Pasted };

// A page that sets a password: the model it is tried on, the menu entry that
// opens it, its change-password box, its three edits (no old one through the
// NFC reader) and its Save button; sensor: the edits are the sensor form's.
struct PasswordPage {
    const char *name;
    const char *model;
    const char *menu;
    const char *box;
    const char *oldEdit;
    const char *newEdit;
    const char *confirmEdit;
    const char *save;
    bool sensorForm;
    bool nfc;
};

const PasswordPage kPages[] = {
    {"General", "RK5777", "general_btn", "changePwd_cb", "oldPwd_lineEdit", "newPwd_lineEdit", "reNewPwd_lineEdit",
     "generalSave_btn", false, false},
    {"serial gateway Basic", "RK5587", "general_btn", "mudbusChangePwd_cb", "mudbusOldPwd_lineedit",
     "mudbusNewPwd_lineedit", "mudbusReNewPwd_lineedit", "mudbusBasicSave_btn", false, false},
    {"RK44-P4 Basic", "RK44-P4", "general_btn", "p4ChangePwd_cb", "p4OldPwd_lineedit", "p4NewPwd_lineedit",
     "p4ReNewPwd_lineedit", "p4BasicSave_btn", false, false},
    {"RK44-D4 Device Settings", "RK44-D4", "deviceSetting_btn", "channelChangePwd_cb", "channelOldPwd_lineedit",
     "channelNewPwd_lineedit", "channelReNewPwd_lineedit", "deviceSettingSave_btn", true, false},
    {"HB400 Device Settings", "HB400", "deviceSetting_btn", "channelChangePwd_cb", nullptr, "channelNewPwd_lineedit",
     "channelReNewPwd_lineedit", "deviceSettingSave_btn", true, true},
};

const char kFirstPassword[] = "123456";

} // namespace

class TestPasswordSweep : public QObject
{
    Q_OBJECT

private slots:
    void init() { f = new WindowFixture; }
    void cleanup()
    {
        delete f;
        f = nullptr;
    }
    void setThenAsked_data();
    void setThenAsked();
    void heldAsUtf8LogsInTypedAsKnown_data();
    void heldAsUtf8LogsInTypedAsKnown();
    void heldInAnyFormEnteredAndChanged_data();
    void heldInAnyFormEnteredAndChanged();
    void wrongPasswordStaysWrong_data();
    void wrongPasswordStaysWrong();
    void unansweredChangeTriesNoOtherForm();

private:
    template <typename T>
    T *formChild(const PasswordPage &page, const char *name)
    {
        if (page.sensorForm)
            return TestSupport::child<T>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), name);
        return f->child<T>(name);
    }
    // The edit's text replaced as a user does it; for each key or paste the
    // edit refused, the notice shown at the edit right after (empty: none).
    QStringList enter(QLineEdit *edit, Entry how, const QString &text);
    QString noticeText() const
    {
        const QLabel *label = RefusalNotice::noticeOf(f->window);
        return label && label->isVisible() ? label->text() : QString();
    }
    // The connection dialog, its login password typed key by key: connected
    // and idle.
    bool logInTyped(CabledDevice *device, const QString &password);
    // The same, the password typed or pasted (a line break cannot be typed).
    bool logIn(CabledDevice *device, Entry how, const QString &password);

    WindowFixture *f = nullptr;
};

QStringList TestPasswordSweep::enter(QLineEdit *edit, Entry how, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    if (how == Pasted) {
        const QString before = edit->text();
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(edit, QKeySequence::Paste);
        return edit->text() == before ? QStringList{noticeText()} : QStringList();
    }
    // Key by key: each key the edit does not take is said before the next.
    QStringList said;
    edit->clear();
    for (const uint c : text.toUcs4()) {
        const QString before = edit->text();
        typeText(edit, QString::fromUcs4(&c, 1));
        if (edit->text() == before)
            said << noticeText();
    }
    return said;
}

bool TestPasswordSweep::logInTyped(CabledDevice *device, const QString &password)
{
    bool typed = true;
    const bool connected = f->logIn(device, [&](QLineEdit *login) {
        login->clear();
        typeText(login, password);
        typed = login->text() == password;
        if (!typed)
            qWarning("the login field holds %s", qPrintable(login->text()));
    });
    return typed && connected;
}

bool TestPasswordSweep::logIn(CabledDevice *device, Entry how, const QString &password)
{
    bool entered = true;
    const bool connected = f->logIn(device, [&](QLineEdit *login) {
        login->setText(QStringLiteral("xxxxxx"));
        const QStringList notices = enter(login, how, password);
        entered = login->text() == password;
        if (!entered)
            qWarning("the login field holds %s: %s", qPrintable(login->text()), qPrintable(notices.join(" / ")));
    });
    return entered && connected;
}

void TestPasswordSweep::setThenAsked_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    // What the device holds after Save (and Write): empty when the page
    // refuses the password and the device keeps its first one.
    QTest::addColumn<QString>("stored");

    struct Class {
        const char *name;
        QString text;
        QString typedStored;   // null: the class is only pasted (a tab moves the focus)
        QString pastedStored;
    };
    const QString none = QStringLiteral("");
    const QString onlyPasted;
    const Class classes[] = {
        {"letters and digits", "ab12CD", "ab12CD", "ab12CD"},
        {"signs", "a!B#c$", "a!B#c$", "a!B#c$"},
        {"8-bit letters", QString::fromUtf8("\u00e4bcd\u00e9f"), QString::fromUtf8("\u00e4bcd\u00e9f"),
         QString::fromUtf8("\u00e4bcd\u00e9f")},
        {"non-breaking space last", QString::fromUtf8("abcde\u00a0"), QString::fromUtf8("abcde\u00a0"),
         QString::fromUtf8("abcde\u00a0")},
        {"non-breaking space first", QString::fromUtf8("\u00a0abcde"), QString::fromUtf8("\u00a0abcde"),
         QString::fromUtf8("\u00a0abcde")},
        {"blank inside", "ab cde", none, none},
        {"blank first", " abcde", none, none},
        {"blank last", "abcde ", none, none},
        {"hyphen", "abc-de", none, none},
        {"tab first", "\tabcde", onlyPasted, none},
        {"letter beyond Latin-1", QString::fromUtf8("abcde\u0142"), none, none},
        {"ideograph", QString::fromUtf8("abcde\u6cf5"), none, none},
        {"5 characters", "abcde", none, none},
        // Typed, the seventh key is refused at the edit, which holds six.
        {"7 characters", "abcdefg", "abcdef", none},
    };
    for (int p = 0; p < int(std::size(kPages)); ++p) {
        for (const Class &c : classes) {
            if (!c.typedStored.isNull())
                QTest::addRow("%s, %s, typed", kPages[p].name, c.name) << p << int(Typed) << c.text << c.typedStored;
            QTest::addRow("%s, %s, pasted", kPages[p].name, c.name) << p << int(Pasted) << c.text << c.pastedStored;
        }
    }
}

void TestPasswordSweep::setThenAsked()
{
    QFETCH(int, page);
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const PasswordPage &p = kPages[page];

    CabledDevice *device = nullptr;
    NfcSimPort *reader = nullptr;
    if (p.nfc) {
        reader = f->connectNfc(QString::fromLatin1(p.model));
        QVERIFY(reader);
    } else {
        device = f->connectCabled(QString::fromLatin1(p.model));
        QVERIFY(device);
    }
    auto heldPassword = [&] {
        if (device)
            return device->password();
        SensorImage image;
        reader->device()->editImage([&](SensorImage &i) { image = i; });
        return image.password();
    };
    QCOMPARE(heldPassword(), QByteArray(kFirstPassword));

    QTest::mouseClick(f->child<QPushButton>(p.menu), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *box = formChild<QCheckBox>(p, p.box);
    QVERIFY(box->isVisible());
    if (!box->isChecked())
        box->click();
    QVERIFY(box->isChecked());
    if (p.oldEdit) {
        QLineEdit *oldEdit = formChild<QLineEdit>(p, p.oldEdit);
        enter(oldEdit, Typed, QString::fromLatin1(kFirstPassword));
        QCOMPARE(oldEdit->text(), QString::fromLatin1(kFirstPassword));
    }
    for (const char *name : {p.newEdit, p.confirmEdit}) {
        QLineEdit *edit = formChild<QLineEdit>(p, name);
        QVERIFY(edit->isVisible());
        const QStringList notices = enter(edit, Entry(entry), text);
        // A key or a paste the edit does not take is said at the edit.
        if (edit->text() != text)
            QVERIFY2(!notices.isEmpty(), qPrintable(QStringLiteral("%1 holds %2").arg(name, edit->text())));
        QVERIFY2(!notices.contains(QString()), qPrintable(QStringLiteral("%1: a refusal unsaid").arg(name)));
    }
    const QString taken = formChild<QLineEdit>(p, p.newEdit)->text();

    f->boxes.seen.clear();
    f->requests.clear();
    QTest::mouseClick(formChild<QPushButton>(p, p.save), Qt::LeftButton);
    QVERIFY(f->sendMarker());
    if (stored.isEmpty()) {
        // Refused in view, and the device keeps its password.
        QCOMPARE(f->boxes.seen.size(), 1);
        QVERIFY2(f->boxes.seen.at(0).startsWith(QLatin1String("Attention: ")), qPrintable(f->boxes.seen.at(0)));
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
        if (p.nfc)
            QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        QCOMPARE(heldPassword(), QByteArray(kFirstPassword));
        return;
    }
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(taken, stored);
    if (!p.nfc) {
        // The device holds the password's bytes, and the connection dialog
        // logs in with it typed.
        QCOMPARE(heldPassword(), stored.toLatin1());
        QVERIFY(logInTyped(device, stored));
        return;
    }
    // Through the reader the Write sends it, under the first password.
    f->password.enter(QString::fromLatin1(kFirstPassword));
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen, QStringList());
    QCOMPARE(heldPassword(), stored.toLatin1());
    // A later write: the password dialog takes the new password typed, and
    // the sensor takes the write.
    box->click();
    QVERIFY(!box->isChecked());
    f->requests.clear();
    QTest::mouseClick(formChild<QPushButton>(p, p.save), Qt::LeftButton);
    QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    f->password.enter(stored);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(QLatin1Char('|'))));
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(1).answer, PasswordAnswerer::Enter);
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_SENSOR_SETTINGS});
    QCOMPARE(f->requests.map(0).value("password").toString(), stored);
    QCOMPARE(heldPassword(), stored.toLatin1());
}

// A password another program stored as its UTF-8 bytes: the user types it
// as they know it, and the login sends the bytes the device holds.
void TestPasswordSweep::heldAsUtf8LogsInTypedAsKnown_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a letter of two bytes") << QByteArray("ab\xc3\xa9" "cd") << QString::fromUtf8("ab\u00e9cd");
    QTest::newRow("a sign of three bytes") << QByteArray("\xe2\x82\xac" "123") << QString::fromUtf8("\u20ac123");
    // Its Latin-1 reading is six bytes the device holds as well.
    QTest::newRow("typed as its Latin-1 reading") << QByteArray("ab\xc3\xa9" "cd")
                                                  << QString::fromLatin1("ab\xc3\xa9" "cd");
    // Six Latin-1 bytes go as such, never as eight of UTF-8.
    QTest::newRow("8-bit letters held as Latin-1") << QByteArray("\xe4" "bcd\xe9" "f")
                                                   << QString::fromUtf8("\u00e4bcd\u00e9f");
}

void TestPasswordSweep::heldAsUtf8LogsInTypedAsKnown()
{
    QFETCH(QByteArray, held);
    QFETCH(QString, typed);
    CabledDevice *device = f->connectCabled(QStringLiteral("RK5777"));
    QVERIFY(device);
    device->setPassword(held);
    QVERIFY(logInTyped(device, typed));
    QCOMPARE(device->password(), held);
}

// A password another tool set, in the form it set it: its Latin-1 bytes
// (as the device's protocol sends a password), its UTF-8 bytes, or with a
// line break in it. The user enters it as they know it at the connection,
// then in the page's old-password field, and changes it: the device holds
// the new password, and the window keeps it as the device's.
namespace {

enum HeldForm { Latin1Five, Latin1Four, Latin1Three, Utf8Five, Utf8Four, LineBreak };

struct HeldPassword {
    const char *name;
    QByteArray bytes;
    QString text;
    Entry entry;
};

HeldPassword heldPassword(int form)
{
    switch (HeldForm(form)) {
    case Latin1Five:
        return {"five letters held as Latin-1", QByteArray("abcd\xe9"), QString::fromUtf8("abcd\u00e9"), Typed};
    case Latin1Four:
        return {"four held as Latin-1", QByteArray("ab\xe9\xe9"), QString::fromUtf8("ab\u00e9\u00e9"), Typed};
    case Latin1Three:
        return {"three held as Latin-1", QByteArray("\xe9\xe9\xe9"), QString::fromUtf8("\u00e9\u00e9\u00e9"), Typed};
    case Utf8Five:
        return {"five letters held as UTF-8", QByteArray("abcd\xc3\xa9"), QString::fromUtf8("abcd\u00e9"), Typed};
    case Utf8Four:
        return {"a sign held as UTF-8", QByteArray("\xe2\x82\xac" "123"), QString::fromUtf8("\u20ac" "123"), Typed};
    case LineBreak:
        return {"a line break, pasted", QByteArray("ab\ncd1"), QStringLiteral("ab\ncd1"), Pasted};
    }
    return {};
}

const char kNewPassword[] = "ab12CD";

} // namespace

void TestPasswordSweep::heldInAnyFormEnteredAndChanged_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("form");
    for (int p = 0; p < int(std::size(kPages)); ++p) {
        if (kPages[p].nfc)
            continue;
        for (int form = Latin1Five; form <= LineBreak; ++form)
            QTest::addRow("%s, %s", kPages[p].name, heldPassword(form).name) << p << form;
    }
}

void TestPasswordSweep::heldInAnyFormEnteredAndChanged()
{
    QFETCH(int, page);
    QFETCH(int, form);
    const PasswordPage &p = kPages[page];
    const HeldPassword held = heldPassword(form);
    CabledDevice *device = f->sim->addCabledDevice(QString::fromLatin1(p.model));
    QVERIFY(device);
    device->setPassword(held.bytes);
    QVERIFY(logIn(device, held.entry, held.text));
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), held.text);

    QTest::mouseClick(f->child<QPushButton>(p.menu), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *box = formChild<QCheckBox>(p, p.box);
    if (!box->isChecked())
        box->click();
    QVERIFY(box->isChecked());
    QLineEdit *oldEdit = formChild<QLineEdit>(p, p.oldEdit);
    const QStringList notices = enter(oldEdit, held.entry, held.text);
    QVERIFY2(notices.isEmpty(), qPrintable(notices.join(" / ")));
    QCOMPARE(oldEdit->text(), held.text);
    for (const char *name : {p.newEdit, p.confirmEdit})
        enter(formChild<QLineEdit>(p, name), Typed, QString::fromLatin1(kNewPassword));

    f->boxes.seen.clear();
    QTest::mouseClick(formChild<QPushButton>(p, p.save), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.filter("Attention").isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(device->password(), QByteArray(kNewPassword));
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString::fromLatin1(kNewPassword));
}

// A password the device does not hold is wrong after every form of it was
// tried: one try for a text of one form, two where it has a UTF-8 form of
// other bytes; and an old password the device does not hold changes nothing.
void TestPasswordSweep::wrongPasswordStaysWrong_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("tries");
    QTest::newRow("ASCII, one form") << QByteArray("123456") << "123457" << 1;
    QTest::newRow("an accented letter, two forms") << QByteArray("abcd\xe9") << QString::fromUtf8("abcd\u00e8") << 2;
    QTest::newRow("held as UTF-8, two forms") << QByteArray("abcd\xc3\xa9") << QString::fromUtf8("abcd\u00e8") << 2;
    // Its UTF-8 form (eight bytes) does not fit the device's six.
    QTest::newRow("six accented, one form") << QByteArray("ab\xe9\xe9" "cd") << QString::fromUtf8("ab\u00e8\u00e8cd") << 1;
}

void TestPasswordSweep::wrongPasswordStaysWrong()
{
    QFETCH(QByteArray, held);
    QFETCH(QString, typed);
    QFETCH(int, tries);
    CabledDevice *device = f->sim->addCabledDevice(QStringLiteral("RK5777"));
    QVERIFY(device);
    device->setPassword(held);
    QVERIFY(!logIn(device, Typed, typed));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->labelText("serialStatus_label"), QStringLiteral("The password is wrong. Please enter it again."));
    QCOMPARE(device->requestCount(DVP_FRAME_LOGIN), tries);
    QVERIFY(!device->isLoggedIn());

    // Logged in, the same text as the old password changes nothing.
    QVERIFY(logIn(device, Pasted, QString::fromLatin1(held)));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *box = f->child<QCheckBox>("changePwd_cb");
    if (!box->isChecked())
        box->click();
    enter(f->child<QLineEdit>("oldPwd_lineEdit"), Typed, typed);
    QCOMPARE(f->child<QLineEdit>("oldPwd_lineEdit")->text(), typed);
    for (const char *name : {"newPwd_lineEdit", "reNewPwd_lineEdit"})
        enter(f->child<QLineEdit>(name), Typed, QString::fromLatin1(kNewPassword));
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("generalSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->boxes.seen.filter("Attention"), QStringList{"Attention: Password Error"});
    QCOMPARE(device->password(), held);
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString::fromLatin1(held));
}

// A change whose SET goes unanswered may have been taken: the device may
// hold the new password now, so the old password's other form is not sent
// after it (that would be refused and called a wrong password). The
// failure is said as it came, and the window keeps the password it logged
// in with.
void TestPasswordSweep::unansweredChangeTriesNoOtherForm()
{
    const QByteArray held("abcd\xe9");
    CabledDevice *device = f->sim->addCabledDevice(QStringLiteral("RK5777"));
    QVERIFY(device);
    device->setPassword(held);
    const QString text = QString::fromLatin1(held);
    QVERIFY(logIn(device, Typed, text));
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    auto *box = f->child<QCheckBox>("changePwd_cb");
    if (!box->isChecked())
        box->click();
    enter(f->child<QLineEdit>("oldPwd_lineEdit"), Typed, text);
    for (const char *name : {"newPwd_lineEdit", "reNewPwd_lineEdit"})
        enter(f->child<QLineEdit>(name), Typed, QString::fromLatin1(kNewPassword));
    QVERIFY(device->addFault(QStringLiteral("silent@set:0x11*1")));
    device->clearLog();
    f->boxes.seen.clear();
    QTest::mouseClick(f->child<QPushButton>("generalSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    const QStringList boxes = f->boxes.seen.filter("Attention");
    QVERIFY2(boxes.size() == 1 && !boxes.first().contains(QLatin1String("Password Error")), qPrintable(boxes.join(" / ")));
    QCOMPARE(device->requestCount(0x05, 0x11), 1);
    QCOMPARE(device->password(), held);
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), text);
}

QTEST_MAIN(TestPasswordSweep)
#include "tst_passwordsweep.moc"
