// The byte-limited edits and the address edits in a real line edit: typing
// stops where the device's bytes end, a character is taken or refused whole
// whether typed key by key or pasted, a paste the edit refuses (by the keys,
// the context menu or a drop; into a masked edit too) is refused whole with
// a notice beside the edit while the edit keeps its text and selection, the
// notice names the character where the text went wrong (an invisible one by
// its name or code), and an address edit never turns what was typed into
// another address.

#include "app/fieldsetup.h"
#include "dialogs/addressvalidator.h"
#include "dialogs/bytelimitvalidator.h"
#include "dialogs/refusalnotice.h"
#include "link/timingpolicy.h"
#include "pages/formindex.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegExpValidator>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

const QString kAccent = QString(QChar(0x0301));
const QString kPump = QString::fromUtf8("\u6cf5");
const QString kJoiner = QString(QChar(0x200D));
const QString kFamily = QString::fromUtf8("\U0001F468") + kJoiner + QString::fromUtf8("\U0001F469") + kJoiner
    + QString::fromUtf8("\U0001F467") + kJoiner + QString::fromUtf8("\U0001F466");
const QString kFlag = QString::fromUtf8("\U0001F1E9\U0001F1EA");
const QString kTooLong32 = QStringLiteral("The text is too long: the device keeps at most 32 bytes.");

enum Entry { Typed, PastedByKeys, PastedByMenu, Dropped, Committed, PastedByMiddleButton };

// The edit watched by a notice of its own, and focused; or untouched: one
// of a window's edits, watched as the main window watches them, that never
// had the focus (another edit has it) nor anything put into it.
enum Watch { WatchedFocused, Untouched };

// A window with one edit watched as the main window watches its edits.
struct Rig {
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    RefusalNotice *notice = nullptr;

    explicit Rig(Watch watch = WatchedFocused)
    {
        // Wide enough to show every text whole, so that a drop at its right
        // end lands after the text.
        window.resize(900, 200);
        edit->setGeometry(10, 10, 850, 24);
        if (watch == WatchedFocused) {
            notice = new RefusalNotice(&window);
            notice->watch(edit);
            window.show();
            edit->setFocus();
            return;
        }
        edit->setObjectName(QStringLiteral("untouched_lineedit"));
        auto *elsewhere = new QLineEdit(&window);
        elsewhere->setObjectName(QStringLiteral("elsewhere_lineedit"));
        elsewhere->setGeometry(10, 100, 850, 24);
        FieldSetup::watchRefusals(FormIndex(&window), &window);
        window.show();
        elsewhere->setFocus();
    }
    QLabel *label() const { return RefusalNotice::noticeOf(&window); }
    bool noticeShown() const { return label() && label()->isVisible(); }
    QString noticeText() const { return noticeShown() ? label()->text() : QString(); }

    void enter(Entry how, const QString &text)
    {
        switch (how) {
        case Typed:
            typeText(edit, text);
            break;
        case PastedByKeys:
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(edit, QKeySequence::Paste);
            break;
        case PastedByMenu: {
            QGuiApplication::clipboard()->setText(text);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(edit, &event);
            auto *menu = edit->findChild<QMenu *>();
            QVERIFY(menu);
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(QLineEdit::tr("&Paste")))
                    action->trigger();
            }
            menu->close();
            break;
        }
        case Dropped: {
            QMimeData data;
            data.setText(text);
            const QPoint at(edit->width() - 5, edit->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(edit, &drop);
            break;
        }
        case Committed: {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(edit, &commit);
            break;
        }
        case PastedByMiddleButton:
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
            QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(edit->width() - 5, edit->height() / 2));
            break;
        }
    }
};

} // namespace

class TestByteLimitValidator : public QObject
{
    Q_OBJECT

private slots:
    void typedTextStopsAtTheLimit_data();
    void typedTextStopsAtTheLimit();
    void charactersTakenWhole_data();
    void charactersTakenWhole();
    void refusedPasteIsSeen_data();
    void refusedPasteIsSeen();
    void refusalNamesTheCulprit_data();
    void refusalNamesTheCulprit();
    void typedCharacterIsRefusedInView_data();
    void typedCharacterIsRefusedInView();
    void firstEntryIntoAnUntouchedEditIsSeen_data();
    void firstEntryIntoAnUntouchedEditIsSeen();
    void noticeGoes();
    void pasteLongerThanTheEditIsRefusedWhole();
    void addressEditKeepsWhatWasTyped_data();
    void addressEditKeepsWhatWasTyped();
};

void TestByteLimitValidator::typedTextStopsAtTheLimit_data()
{
    QTest::addColumn<QString>("pattern");   // empty: any text
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");

    const QString names = QStringLiteral("^[0-9a-zA-Z\\x{4e00}-\\x{9fa5}\\-_, ]+$");
    QTest::newRow("description, 300 letters") << "" << 32 << QString(300, 'x') << QString(32, 'x');
    QTest::newRow("description, 48 Chinese") << "" << 32 << QString::fromUtf8("泵站一号").repeated(12)
                                            << QString::fromUtf8("泵站一号泵站一号泵站");
    QTest::newRow("name, Chinese") << names << 15 << QString::fromUtf8("泵站一号泵站二号")
                                   << QString::fromUtf8("泵站一号泵");
    QTest::newRow("name, pattern still applies") << names << 15 << "Pump#1" << "Pump1";
    QTest::newRow("name, Latin") << names << 15 << "Pump station 12 north" << "Pump station 12";
}

void TestByteLimitValidator::typedTextStopsAtTheLimit()
{
    QFETCH(QString, pattern);
    QFETCH(int, maxBytes);
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QLineEdit edit;
    ByteLimitValidator::install(&edit, pattern.isEmpty() ? new ByteLimitValidator(maxBytes, &edit)
                                                         : new ByteLimitValidator(QRegularExpression(pattern), maxBytes, &edit));
    typeText(&edit, typed);
    QCOMPARE(edit.text(), held);
    QVERIFY(edit.text().toUtf8().size() <= maxBytes);
}

void TestByteLimitValidator::charactersTakenWhole_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("free");     // bytes left of 32 before the entry
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("taken");

    const struct {
        const char *name;
        QString text;
        int bytes;
    } characters[] = {
        {"pump and accent", kPump + kAccent, 5},
        {"e and accent", "e" + kAccent, 3},
        {"flag", kFlag, 8},
        {"family", kFamily, 25},
    };
    const struct {
        const char *name;
        Entry entry;
    } entries[] = {{"typed", Typed}, {"pasted", PastedByKeys}, {"pasted from the menu", PastedByMenu},
                   {"dropped", Dropped}};
    for (const auto &e : entries) {
        for (const auto &c : characters) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2, fits").arg(e.name, c.name)))
                << int(e.entry) << c.bytes << c.text << true;
            // Every shortfall down to a single byte: nothing of it stays.
            for (int free = 1; free < c.bytes; ++free)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2, %3 bytes free").arg(e.name, c.name).arg(free)))
                    << int(e.entry) << free << c.text << false;
        }
    }
}

void TestByteLimitValidator::charactersTakenWhole()
{
    QFETCH(int, entry);
    QFETCH(int, free);
    QFETCH(QString, entered);
    QFETCH(bool, taken);
    Rig rig;
    // The form's length beside the bytes, as on the description edits: a
    // length the line edit itself would cut a paste at.
    rig.edit->setMaxLength(32);
    ByteLimitValidator::install(rig.edit, new ByteLimitValidator(32, rig.edit));
    const QString before = QString(32 - free, QLatin1Char('a'));
    rig.edit->setText(before);
    rig.enter(Entry(entry), entered);
    QCOMPARE(rig.edit->text().toUtf8().toHex(' '), (taken ? before + entered : before).toUtf8().toHex(' '));
    // A refused paste, drop or key is said beside the edit.
    const bool said = !taken;
    QCOMPARE(rig.noticeShown(), said);
    if (said)
        QCOMPARE(rig.noticeText(), kTooLong32);
}

void TestByteLimitValidator::refusedPasteIsSeen_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("notice");
    const QString password = QString(40, 'p');
    for (bool masked : {false, true}) {
        const QString kind = masked ? QStringLiteral("masked") : QStringLiteral("plain");
        QTest::newRow(qPrintable(kind + ", keys, 40 letters")) << int(PastedByKeys) << masked << password << kTooLong32;
        QTest::newRow(qPrintable(kind + ", menu, 40 letters")) << int(PastedByMenu) << masked << password << kTooLong32;
        QTest::newRow(qPrintable(kind + ", dropped, 40 letters")) << int(Dropped) << masked << password << kTooLong32;
        // A masked edit names none of the pasted characters.
        QTest::newRow(qPrintable(kind + ", keys, a blank the pattern refuses"))
            << int(PastedByKeys) << masked << "new pass"
            << (masked ? QString("The field does not take a character of this text.")
                       : QString("The field does not take the blank."));
        QTest::newRow(qPrintable(kind + ", keys, a character the encoding lacks"))
            << int(PastedByKeys) << masked << QString::fromUtf8("p\u6cf5ss")
            << (masked ? QString("The device cannot store a character of this text.")
                       : QString::fromUtf8("The device cannot store the character \"\u6cf5\"."));
    }
}

void TestByteLimitValidator::refusedPasteIsSeen()
{
    QFETCH(int, entry);
    QFETCH(bool, masked);
    QFETCH(QString, pasted);
    QFETCH(QString, notice);
    Rig rig;
    if (masked)
        rig.edit->setEchoMode(QLineEdit::Password);
    // A password as the device keeps it: 32 bytes of Latin-1, no blank.
    ByteLimitValidator::install(rig.edit, new ByteLimitValidator(QRegularExpression("^[^ ]*$"),
                                                                 DeviceField::text(32, DeviceField::Encoding::Latin1),
                                                                 rig.edit));
    rig.edit->setText("oldpass");
    rig.edit->selectAll();
    rig.enter(Entry(entry), pasted);
    QCOMPARE(rig.edit->text(), QString("oldpass"));
    QVERIFY(rig.noticeShown());
    QCOMPARE(rig.noticeText(), notice);
    // Beside the edit, in the window.
    QVERIFY(rig.label()->geometry().top() >= rig.edit->geometry().bottom());
    if (entry != Dropped)
        QCOMPARE(rig.edit->selectedText(), QString("oldpass"));
    // A paste that fits goes in whole and takes the notice away.
    rig.edit->selectAll();
    rig.enter(Entry(entry), QString(8, 'n'));
    QCOMPARE(rig.edit->text(), entry == Dropped ? QString("oldpass") + QString(8, 'n') : QString(8, 'n'));
    if (entry != Dropped)
        QVERIFY(!rig.noticeShown());
}

void TestByteLimitValidator::refusalNamesTheCulprit_data()
{
    QTest::addColumn<QString>("validator");  // "decimal", "digits", "name", "address"
    QTest::addColumn<QString>("before");     // the edit's text, selected when the entry replaces it (a drop
                                             // lands after it)
    QTest::addColumn<bool>("replace");       // false: the entry goes after the text
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("notice");

    const QString emoji = QString::fromUtf8("\U0001F600");
    const struct {
        const char *name;
        Entry entry;
    } entries[] = {{"keys", PastedByKeys}, {"menu", PastedByMenu}, {"dropped", Dropped}};
    for (const auto &e : entries) {
        auto row = [&e](const char *what) { return qPrintable(QStringLiteral("%1, %2").arg(e.name, what)); };
        // The blank or the exponent, never the point before them.
        QTest::newRow(row("frequency, trailing blank"))
            << "decimal" << "" << true << int(e.entry) << "868.1 " << "The field does not take the blank.";
        QTest::newRow(row("frequency, exponent")) << "decimal" << "" << true << int(e.entry) << "868.1e0"
                                                  << "The field does not take the character \"e\".";
        // A character the field takes, in a place it does not.
        QTest::newRow(row("frequency, second point after the text"))
            << "decimal" << "868.1" << false << int(e.entry) << ".5" << "The number has a second point.";
        // Invisible characters by their names or codes.
        QTest::newRow(row("digits, BEL")) << "digits" << "15" << true << int(e.entry) << "\a"
                                          << "The field does not take the control character U+0007.";
        QTest::newRow(row("digits, tab")) << "digits" << "15" << true << int(e.entry) << "\t"
                                          << "The field does not take the tab character.";
        QTest::newRow(row("frequency, tab after the text")) << "decimal" << "868.1" << false << int(e.entry) << "\t"
                                                            << "The field does not take the tab character.";
        QTest::newRow(row("name, zero-width blank")) << "name" << "Pump" << false << int(e.entry)
                                                     << QString(QChar(0x200b))
                                                     << "The field does not take the invisible character U+200B.";
        QTest::newRow(row("address, BEL")) << "address" << "10.0.0.1" << true << int(e.entry) << "10.0.0.2\a"
                                           << "The field does not take the control character U+0007.";
        // Digits of another script, and what follows a number.
        QTest::newRow(row("digits, full-width"))
            << "digits" << "15" << true << int(e.entry) << QString::fromUtf8("\uff11\uff15")
            << QString::fromUtf8("The field does not take the digit \"\uff11\" of another script.");
        QTest::newRow(row("digits, Arabic-Indic"))
            << "digits" << "15" << true << int(e.entry) << QString::fromUtf8("\u0661\u0665")
            << QString::fromUtf8("The field does not take the digit \"\u0661\" of another script.");
        QTest::newRow(row("digits, emoji")) << "digits" << "15" << true << int(e.entry) << "540" + emoji
                                            << QString("The field does not take the character \"%1\".").arg(emoji);
        QTest::newRow(row("digits, sign")) << "digits" << "15" << true << int(e.entry) << "+866"
                                           << "The field does not take the character \"+\".";
    }
}

void TestByteLimitValidator::refusalNamesTheCulprit()
{
    QFETCH(QString, validator);
    QFETCH(QString, before);
    QFETCH(bool, replace);
    QFETCH(int, entry);
    QFETCH(QString, entered);
    QFETCH(QString, notice);
    Rig rig;
    // The validators the window's number, name and address edits have.
    if (validator == QLatin1String("decimal"))
        rig.edit->setValidator(new QRegExpValidator(QRegExp("^[0-9]+([.]{1}[0-9]+){0,1}$"), rig.edit));
    else if (validator == QLatin1String("digits"))
        rig.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("^[0-9]+$"), rig.edit));
    else if (validator == QLatin1String("name"))
        ByteLimitValidator::install(rig.edit, new ByteLimitValidator(QRegularExpression("^[0-9a-zA-Z_ -]+$"), 15,
                                                                     rig.edit));
    else
        AddressValidator::install(rig.edit, false);
    rig.edit->setText(before);
    if (replace)
        rig.edit->selectAll();
    else
        rig.edit->end(false);
    rig.enter(Entry(entry), entered);
    QCOMPARE(rig.edit->text(), before);
    QCOMPARE(rig.noticeText(), notice);
}

void TestByteLimitValidator::typedCharacterIsRefusedInView_data()
{
    QTest::addColumn<QString>("validator");  // "decimal", "digits", "port" (digits, 5 long), "bare" (none, 5 long) or "name"
    QTest::addColumn<QString>("before");     // the cursor after it
    QTest::addColumn<QString>("typed");      // one key
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("notice");     // empty: none
    QTest::newRow("digits, a point") << "digits" << "80" << "." << "80"
                                     << "The field does not take the character \".\".";
    QTest::newRow("digits, a sign") << "digits" << "15" << "+" << "15" << "The field does not take the character \"+\".";
    QTest::newRow("digits, a full-width digit")
        << "digits" << "15" << QString::fromUtf8("\uff11") << "15"
        << QString::fromUtf8("The field does not take the digit \"\uff11\" of another script.");
    QTest::newRow("frequency, a blank") << "decimal" << "868.1" << " " << "868.1" << "The field does not take the blank.";
    QTest::newRow("digits, a digit") << "digits" << "80" << "5" << "805" << QString();
    QTest::newRow("frequency, a point") << "decimal" << "868" << "." << "868." << QString();
    // At the edit's length: the character a number edit's rule refuses is
    // named first, typed or pasted; an edit without a rule names the length.
    const QString tooLong = QStringLiteral("The text is too long: the field takes at most 5 characters.");
    QTest::newRow("port, a point at its length") << "port" << "5020" << "." << "5020"
                                                 << "The field does not take the character \".\".";
    QTest::newRow("port, pasted past its length with a point") << "port" << "" << "5020.5" << ""
                                                              << "The field does not take the character \".\".";
    QTest::newRow("port, pasted past its length") << "port" << "" << "502055" << "" << tooLong;
    QTest::newRow("bare, a key past its length") << "bare" << "1884." << "5" << "1884." << tooLong;
    QTest::newRow("bare, a key within its length") << "bare" << "188" << "." << "188." << QString();
    // A text edit stops at its limit, and says so.
    QTest::newRow("name, past its bytes") << "name" << "Pump station 12" << "x" << "Pump station 12"
                                          << "The text is too long: the device keeps at most 15 bytes.";
    QTest::newRow("name, a character its rule refuses") << "name" << "Pump" << "#" << "Pump"
                                                        << "The field does not take the character \"#\".";
}

// A key a number edit does not take says why where the user looks, as the
// same character pasted does (a paste past the edit's length names the
// character its rule refuses first); a key past the length of an edit
// without a rule says so too; a key it takes goes in without a word.
void TestByteLimitValidator::typedCharacterIsRefusedInView()
{
    QFETCH(QString, validator);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, notice);
    Rig rig;
    if (validator == QLatin1String("decimal"))
        rig.edit->setValidator(new QRegExpValidator(QRegExp("^[0-9]+([.]{1}[0-9]*){0,1}$"), rig.edit));
    else if (validator == QLatin1String("digits") || validator == QLatin1String("port"))
        rig.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("^[0-9]+$"), rig.edit));
    else if (validator == QLatin1String("name"))
        ByteLimitValidator::install(rig.edit, new ByteLimitValidator(QRegularExpression("^[0-9a-zA-Z_ -]+$"), 15,
                                                                     rig.edit));
    if (validator == QLatin1String("port") || validator == QLatin1String("bare"))
        rig.edit->setMaxLength(5);
    rig.edit->setText(before);
    rig.edit->end(false);
    // Several characters at once come as a paste.
    rig.enter(typed.size() > 1 ? PastedByKeys : Typed, typed);
    QCOMPARE(rig.edit->text(), after);
    QCOMPARE(rig.noticeText(), notice);
}

void TestByteLimitValidator::firstEntryIntoAnUntouchedEditIsSeen_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("shown");     // what the program put in the edit; the entry goes after it
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("notice");
    const QString hash = QStringLiteral("The field does not take the character \"#\".");
    QTest::newRow("typed") << int(Typed) << "Pump" << "#" << hash;
    QTest::newRow("committed by an input method") << int(Committed) << "Pump" << "#" << hash;
    QTest::newRow("pasted by the keys") << int(PastedByKeys) << "Pump" << "#" << hash;
    QTest::newRow("pasted from the menu") << int(PastedByMenu) << "Pump" << "#" << hash;
    QTest::newRow("pasted by the middle button") << int(PastedByMiddleButton) << "Pump" << "#" << hash;
    QTest::newRow("dropped") << int(Dropped) << "Pump" << "#" << hash;
    // A device's value wider than what may be typed is taken as shown, so
    // the first key past it is still refused, and said.
    QTest::newRow("typed after a value shown wider than the bytes")
        << int(Typed) << "Pump station 12345" << "x" << "The text is too long: the device keeps at most 15 bytes.";
}

// The window's edits are watched from the first thing that comes to each:
// that first key, commit, paste or drop is refused in view as any later.
void TestByteLimitValidator::firstEntryIntoAnUntouchedEditIsSeen()
{
    QFETCH(int, entry);
    QFETCH(QString, shown);
    QFETCH(QString, entered);
    QFETCH(QString, notice);
    if (entry == PastedByMiddleButton && !QGuiApplication::clipboard()->supportsSelection())
        QSKIP("The platform has no selection to paste with the middle button.");
    Rig rig(Untouched);
    ByteLimitValidator::install(rig.edit, new ByteLimitValidator(QRegularExpression("^[0-9a-zA-Z_ -]+$"), 15,
                                                                 rig.edit));
    rig.edit->setText(shown);
    QVERIFY(!rig.edit->hasFocus());
    rig.enter(Entry(entry), entered);
    QCOMPARE(rig.edit->text(), shown);
    QCOMPARE(rig.noticeText(), notice);
}

void TestByteLimitValidator::noticeGoes()
{
    Timing::set(Timing::RefusalNoticeShown, 50);
    Rig rig;
    ByteLimitValidator::install(rig.edit, new ByteLimitValidator(4, rig.edit));
    rig.enter(PastedByKeys, "toolong");
    QVERIFY(rig.noticeShown());
    QTRY_VERIFY(!rig.noticeShown());
    // A key typed into the edit takes it away too.
    rig.enter(PastedByKeys, "toolong");
    QVERIFY(rig.noticeShown());
    QTest::keyClick(rig.edit, Qt::Key_A);
    QVERIFY(!rig.noticeShown());
    QCOMPARE(rig.edit->text(), QString("a"));
    Timing::reset();
}

void TestByteLimitValidator::pasteLongerThanTheEditIsRefusedWhole()
{
    // An edit without a byte limit: the line edit would cut the paste at its
    // length and keep the start as if it were all.
    Rig rig;
    rig.edit->setMaxLength(16);
    rig.edit->setText("0011223344556677");
    rig.edit->selectAll();
    rig.enter(PastedByKeys, "00112233445566778");
    QCOMPARE(rig.edit->text(), QString("0011223344556677"));
    QCOMPARE(rig.noticeText(), QString("The text is too long: the field takes at most 16 characters."));
    QCOMPARE(rig.edit->selectedText(), QString("0011223344556677"));
    rig.enter(PastedByKeys, "8899aabbccddeeff");
    QCOMPARE(rig.edit->text(), QString("8899aabbccddeeff"));
}

void TestByteLimitValidator::addressEditKeepsWhatWasTyped_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");
    const QStringList rows = {"192.168.001.010", "010.010.010.010", "0192.168.1.10", "192.168.1.1.1",
                              " 192 . 168.1.10 ", "192.168.1.10 ", "1921.168.1.1", "192.168.1.1O0"};
    for (const Entry e : {Typed, PastedByKeys, PastedByMenu}) {
        const char *how = e == Typed ? "typed" : e == PastedByKeys ? "pasted" : "pasted from the menu";
        for (const QString &r : rows) {
            const bool address = r != "192.168.1.1.1" && r != "1921.168.1.1" && r != "192.168.1.1O0";
            QTest::newRow(qPrintable(QStringLiteral("%1 \"%2\"").arg(how, r))) << int(e) << r << address;
        }
    }
}

void TestByteLimitValidator::addressEditKeepsWhatWasTyped()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(bool, acceptable);
    Rig rig;
    rig.edit->setText("10.0.0.1");
    AddressValidator::install(rig.edit, false);
    rig.edit->selectAll();
    rig.enter(Entry(entry), text);
    // Every key and every paste is taken as it came: nothing typed turns
    // into another address; the save says whether it is one.
    QCOMPARE(rig.edit->text(), text);
    QCOMPARE(rig.edit->hasAcceptableInput(), acceptable);
    QVERIFY(!rig.noticeShown());
}

QTEST_MAIN(TestByteLimitValidator)
#include "tst_bytelimitvalidator.moc"
