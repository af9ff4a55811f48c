// The password dialog, its shake, and the re-run of the operation whose
// password the sensor rejected.

#include "tests/support/animationclock.h"
#include "tests/support/shownforms.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "core/reentrytable.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/passwordreentry.h"
#include "dialogs/passwordverify.h"
#include "dialogs/refusalnotice.h"
#include "link/settingsfile.h"
#include "sim/nfcreaderdevice.h"
#include "sim/nfcsimport.h"
#include "sim/sensorimage.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

class TestPasswordVerify : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initKorvenaResources(); }
    void init();
    void cleanup();

    void acceptsOnlySixCharacters_data();
    void acceptsOnlySixCharacters();
    void escapeClosesAsCancel_data();
    void escapeClosesAsCancel();
    void closeButtonRejects();
    void pastedPasswordIsTakenWhole_data();
    void pastedPasswordIsTakenWhole();
    void startsWithTheConfiguredPassword_data();
    void startsWithTheConfiguredPassword();
    void setPasswordFillsTheFieldAsHeld();
    void shakeComesBackToWhereItWas();
    void lastLineKeepsClearOfTheBottomEdge_data();
    void lastLineKeepsClearOfTheBottomEdge();
    void titleBarDrag_data();
    void titleBarDrag();

    void reentryTable_data();
    void reentryTable();
    void rejectedLoraWriteIsResentWithTheNewPassword();
    void sensorWritePasswordEntered_data();
    void sensorWritePasswordEntered();

private:
    QTemporaryDir *dir = nullptr;
};

namespace {

QLineEdit *field(PasswordVerify &dlg)
{
    return dlg.findChild<QLineEdit *>("pwd_lineedit");
}

QLabel *wrongNote(PasswordVerify &dlg)
{
    return dlg.findChild<QLabel *>("wrongPwd_label");
}

// Runs exec() and lets `inside` act once the dialog is up.
int execWith(PasswordVerify &dlg, const std::function<void()> &inside)
{
    QTimer::singleShot(0, &dlg, inside);
    return dlg.exec();
}

void typeAndConfirm(PasswordVerify &dlg, const QString &text, bool byButton = false)
{
    field(dlg)->setText(text);
    if (byButton)
        QTest::mouseClick(dlg.findChild<QPushButton *>("enter_btn"), Qt::LeftButton);
    else
        QTest::keyClick(field(dlg), Qt::Key_Return);
}

void finishShake(PasswordVerify &dlg)
{
    auto *animation = dlg.findChild<QPropertyAnimation *>();
    QVERIFY(animation);
    QCOMPARE(animation->duration(), 500);
    animation->setCurrentTime(animation->totalDuration());
    QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
}

} // namespace

void TestPasswordVerify::init()
{
    dir = new QTemporaryDir;
    SettingsFile::setDirectory(dir->path());
}

void TestPasswordVerify::cleanup()
{
    // The field's clear-button fade ends with the test.
    AnimationClock::endAll();
    SettingsFile::setDirectory(QString());
    delete dir;
}

void TestPasswordVerify::acceptsOnlySixCharacters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("six digits, Return") << "123456" << false << true << "123456";
    QTest::newRow("six digits, Enter") << "123456" << true << true << "123456";
    QTest::newRow("six signs") << "a!B#c$" << false << true << "a!B#c$";
    QTest::newRow("five") << "12345" << false << false << "";
    QTest::newRow("five, Enter") << "12345" << true << false << "";
    QTest::newRow("empty") << "" << false << false << "";
    // The sensor's password, whatever set it: a blank, a hyphen, a soft
    // hyphen, a tab and a character Latin-1 lacks are its characters, kept
    // as typed (the blank not trimmed).
    QTest::newRow("leading blank kept") << " 12345" << false << true << " 12345";
    QTest::newRow("trailing blank kept") << "12345 " << true << true << "12345 ";
    QTest::newRow("hyphen kept") << "123-45" << false << true << "123-45";
    QTest::newRow("soft hyphen kept") << QString::fromUtf8("abc\u00adde") << false << true
                                      << QString::fromUtf8("abc\u00adde");
    QTest::newRow("tab kept") << "abc\tde" << true << true << "abc\tde";
    QTest::newRow("euro sign kept") << QString::fromUtf8("ab\u20accde") << false << true
                                    << QString::fromUtf8("ab\u20accde");
    // What the pages store: an 8-bit letter and a non-breaking space, as typed.
    QTest::newRow("non-breaking space at the end kept")
        << QString::fromUtf8("abcde\u00a0") << false << true << QString::fromUtf8("abcde\u00a0");
    QTest::newRow("8-bit letters") << QString::fromUtf8("\u00e4bcd\u00e9f") << true << true
                                   << QString::fromUtf8("\u00e4bcd\u00e9f");
    // Five characters whose UTF-8 bytes are a password's six: another
    // program may have stored it so, and the user knows it as typed.
    QTest::newRow("five, six bytes of UTF-8") << QString::fromUtf8("ab\u00e9cd") << false << true
                                              << QString::fromUtf8("ab\u00e9cd");
    QTest::newRow("five, seven bytes of UTF-8") << QString::fromUtf8("ab\u00e9c\u00e9") << false << false << "";
}

void TestPasswordVerify::acceptsOnlySixCharacters()
{
    QFETCH(QString, typed);
    QFETCH(bool, byButton);
    QFETCH(bool, accepted);
    QFETCH(QString, stored);

    PasswordVerify dlg;
    const int result = execWith(dlg, [&] {
        typeAndConfirm(dlg, typed, byButton);
        if (dlg.isVisible()) {
            // Refused in words beside the field, not as a wrong password;
            // then leave.
            QVERIFY(!wrongNote(dlg)->isVisible());
            const QLabel *notice = RefusalNotice::noticeOf(&dlg);
            QVERIFY(notice && notice->isVisible());
            QCOMPARE(notice->text(), QStringLiteral("The password has 6 characters."));
            QTest::mouseClick(dlg.findChild<QPushButton *>("close_btn"), Qt::LeftButton);
        }
    });
    if (accepted) {
        const QLabel *notice = RefusalNotice::noticeOf(&dlg);
        QVERIFY(!notice || notice->isHidden());
    }
    QCOMPARE(result, accepted ? 1 : 0);
    QCOMPARE(dlg.password, stored);
}

void TestPasswordVerify::escapeClosesAsCancel_data()
{
    QTest::addColumn<bool>("inField");
    QTest::newRow("Escape in the password field") << true;
    QTest::newRow("Escape on the dialog") << false;
}

void TestPasswordVerify::escapeClosesAsCancel()
{
    QFETCH(bool, inField);
    PasswordVerify dlg;
    dlg.shake();
    bool returnLeftItOpen = false;
    bool closedByEscape = false;
    const int result = execWith(dlg, [&] {
        field(dlg)->setText("123456");
        // Return on the dialog itself presses nothing.
        QTest::keyClick(&dlg, Qt::Key_Return);
        returnLeftItOpen = dlg.isVisible();
        if (inField)
            QTest::keyClick(field(dlg), Qt::Key_Escape);
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        closedByEscape = !dlg.isVisible();
        // Left open: closed here, so that the test fails instead of waiting.
        if (!closedByEscape)
            QTest::mouseClick(dlg.findChild<QPushButton *>("close_btn"), Qt::LeftButton);
    });
    QVERIFY(returnLeftItOpen);
    QVERIFY(closedByEscape);
    QCOMPARE(result, 0);
    QVERIFY(!dlg.isVisible());
    QVERIFY(wrongNote(dlg)->isHidden());
}

// A pasted password is taken whole or refused in view: never cut to the
// field's six characters, which would be a password nobody meant.
void TestPasswordVerify::pastedPasswordIsTakenWhole_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("notice");   // empty: none
    const QString tooLong = QStringLiteral("The text is too long: the field takes at most 6 characters.");
    QTest::newRow("six") << "987654" << "987654" << "";
    QTest::newRow("seven") << "9876543" << "123456" << tooLong;
    QTest::newRow("a line of twenty") << "98765432109876543210" << "123456" << tooLong;
    // A sensor may hold a line break, which no key types: a paste of six
    // characters with one is the password as pasted; a whole password
    // copied with its line end is seven, and too long.
    QTest::newRow("five and a line feed") << "98765\n" << "98765\n" << "";
    QTest::newRow("a line break inside") << "98\n765" << "98\n765" << "";
    QTest::newRow("a line separator") << QString::fromUtf8("98765\u2028") << QString::fromUtf8("98765\u2028") << "";
    QTest::newRow("six and a line feed") << "987654\n" << "123456" << tooLong;
    QTest::newRow("six, carriage return and line feed") << "987654\r\n" << "123456" << tooLong;
}

void TestPasswordVerify::pastedPasswordIsTakenWhole()
{
    QFETCH(QString, pasted);
    QFETCH(QString, held);
    QFETCH(QString, notice);
    PasswordVerify dlg;
    dlg.setPassword("123456");
    dlg.show();
    field(dlg)->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(field(dlg), QKeySequence::Paste);
    QCOMPARE(field(dlg)->text(), held);
    const QLabel *shown = RefusalNotice::noticeOf(&dlg);
    QCOMPARE(shown && shown->isVisible() ? shown->text() : QString(), notice);
    dlg.hide();
}

void TestPasswordVerify::closeButtonRejects()
{
    PasswordVerify dlg;
    dlg.shake();
    QVERIFY(!wrongNote(dlg)->isHidden());
    const int result = execWith(dlg, [&] {
        field(dlg)->setText("123456");
        QTest::mouseClick(dlg.findChild<QPushButton *>("close_btn"), Qt::LeftButton);
    });
    QCOMPARE(result, 0);
    QVERIFY(wrongNote(dlg)->isHidden());
}

void TestPasswordVerify::startsWithTheConfiguredPassword_data()
{
    QTest::addColumn<QString>("configured");
    QTest::newRow("configured") << "112233";
    QTest::newRow("none") << "";
}

void TestPasswordVerify::startsWithTheConfiguredPassword()
{
    QFETCH(QString, configured);
    if (!configured.isEmpty())
        SettingsFile().setDefaultPassword(configured);
    PasswordVerify dlg;
    QCOMPARE(dlg.password, configured);
    QCOMPARE(field(dlg)->text(), configured);
    QCOMPARE(field(dlg)->echoMode(), QLineEdit::Password);
    QCOMPARE(field(dlg)->maxLength(), 6);
    QVERIFY(wrongNote(dlg)->isHidden());
}

void TestPasswordVerify::setPasswordFillsTheFieldAsHeld()
{
    // A device password that ends in a non-breaking space stays whole.
    PasswordVerify dlg;
    const QString held = QString::fromUtf8("65432\u00a0");
    dlg.setPassword(held);
    QCOMPARE(dlg.password, held);
    QCOMPARE(field(dlg)->text(), held);
    dlg.setOperation("loraApply_btn");
    QCOMPARE(dlg.operation, QString("loraApply_btn"));
}

// A rejected password shakes the dialog about its place and leaves it
// there, however often the user mistypes, and whether or not the last shake
// had ended. It came to rest 3 pixels up and left of its start before, and
// five tries took it 15 pixels away.
void TestPasswordVerify::shakeComesBackToWhereItWas()
{
    PasswordVerify dlg;
    dlg.move(400, 300);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.pos();
    field(dlg)->setText("123456");

    dlg.shake();
    QVERIFY(wrongNote(dlg)->isVisible());
    QVERIFY(field(dlg)->text().isEmpty());
    auto *animation = dlg.findChild<QPropertyAnimation *>();
    animation->setCurrentTime(50);  // the second key: 6 right and 6 down of the start
    QCOMPARE(dlg.pos(), start + QPoint(6, 6));
    finishShake(dlg);
    QCOMPARE(dlg.pos(), start);

    for (int attempt = 2; attempt <= 5; ++attempt) {
        dlg.shake();
        finishShake(dlg);
        QCOMPARE(dlg.pos(), start);
    }

    // A shake that begins while the last one still runs shakes about the
    // same place, not about where the last one had taken the dialog.
    dlg.shake();
    animation->setCurrentTime(150);
    QVERIFY(dlg.pos() != start);
    dlg.shake();
    finishShake(dlg);
    QCOMPARE(dlg.pos(), start);
    QCOMPARE(dlg.findChildren<QPropertyAnimation *>().size(), 1);  // one animation, reused
}

void TestPasswordVerify::lastLineKeepsClearOfTheBottomEdge_data()
{
    QTest::addColumn<bool>("wrong");  // after a rejected password
    QTest::newRow("asked") << false;
    QTest::newRow("asked again") << true;
}

// The note at the dialog's foot is whole and clear of the bottom edge, as
// the lines above it are clear of theirs. Its last line sat on the edge.
void TestPasswordVerify::lastLineKeepsClearOfTheBottomEdge()
{
    QFETCH(bool, wrong);
    qApp->setStyleSheet(applicationStyleSheet());
    PasswordVerify dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (wrong) {
        dlg.shake();
        finishShake(dlg);
    }
    auto *note = TestSupport::child<QLabel>(&dlg, "pwdNote_label");
    QVERIFY(note->isVisible());
    const QFontMetrics metrics = note->fontMetrics();
    // Aligned to the top of its row: the text ends a line's height below.
    const int textBottom = note->mapTo(&dlg, QPoint(0, 0)).y() + metrics.height();
    QVERIFY2(dlg.height() - textBottom >= 8,
             qPrintable(QStringLiteral("%1 pixels below the note").arg(dlg.height() - textBottom)));
    QVERIFY(note->height() >= metrics.height());
    QVERIFY(metrics.horizontalAdvance(note->text()) <= note->width());
    // The border lines run along the dialog's edges.
    QCOMPARE(TestSupport::child<QWidget>(&dlg, "line_2")->geometry().center().y(), dlg.height());
    qApp->setStyleSheet(QString());
}

void TestPasswordVerify::titleBarDrag_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("follows");
    QTest::newRow("title bar") << 17 << true;
    QTest::newRow("below the title bar") << 60 << false;
}

void TestPasswordVerify::titleBarDrag()
{
    QFETCH(int, y);
    QFETCH(bool, follows);
    PasswordVerify dlg;
    dlg.move(200, 200);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.pos();
    const QPoint at(100, y);
    QMouseEvent down(QEvent::MouseButtonPress, at, dlg.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&dlg, &down);
    const QPoint to = at + QPoint(12, 8);
    QMouseEvent move(QEvent::MouseMove, to, dlg.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    QCOMPARE(dlg.pos(), follows ? start + QPoint(12, 8) : start);
}

// Each remembered operation re-runs its own action and nothing else.
void TestPasswordVerify::reentryTable_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("rerun");
    QTest::newRow("power") << "nfcStatusPower_btn" << "power";
    QTest::newRow("lorawan write") << "loraApply_btn" << "lora";
    QTest::newRow("firmware upgrade") << "upgradeFirmware_btn" << "upgrade";
    QTest::newRow("factory reset") << "reset_btn" << "reset";
    QTest::newRow("time sync") << "nfcDeviceTimeSync_btn" << "time";
    QTest::newRow("sensor settings") << "nfcWriteDevSetting_btn" << "sensor";
    QTest::newRow("config import") << "importConfig_btn" << "import";
    QTest::newRow("case matters") << "LoraApply_btn" << "";
    QTest::newRow("other button") << "generalSave_btn" << "";
    QTest::newRow("nothing remembered") << "" << "";
}

void TestPasswordVerify::reentryTable()
{
    QFETCH(QString, remembered);
    QFETCH(QString, rerun);

    PasswordVerify dlg;
    dlg.setOperation(remembered);
    QStringList ran;
    ReentryTable operations;
    const QList<QPair<QString, QString>> rows = {
        {"nfcStatusPower_btn", "power"},  {"loraApply_btn", "lora"},
        {"upgradeFirmware_btn", "upgrade"}, {"reset_btn", "reset"},
        {"nfcDeviceTimeSync_btn", "time"}, {"nfcWriteDevSetting_btn", "sensor"},
        {"importConfig_btn", "import"},
    };
    for (const auto &row : rows)
        QVERIFY(operations.add(row.first, [&ran, label = row.second] { ran << label; }));

    QCOMPARE(reenterPassword(&dlg, operations), rerun.isEmpty() ? QString() : remembered);
    QCOMPARE(ran, rerun.isEmpty() ? QStringList() : QStringList{rerun});
    // The dialog is up, shaking, with the note and an empty field.
    QVERIFY(dlg.isVisible());
    QVERIFY(wrongNote(dlg)->isVisible());
    QVERIFY(field(dlg)->text().isEmpty());
    dlg.hide();
}

void TestPasswordVerify::rejectedLoraWriteIsResentWithTheNewPassword()
{
    PasswordVerify dlg;
    // The page's own flow: name the operation, ask, send with the password.
    QStringList sent;
    const auto loraApply = [&] {
        dlg.setOperation("loraApply_btn");
        if (dlg.exec() == QDialog::Accepted)
            sent << dlg.password;
    };
    QTimer::singleShot(0, &dlg, [&] { typeAndConfirm(dlg, "111111"); });
    loraApply();
    QCOMPARE(sent, QStringList{"111111"});

    // The sensor rejects it: the dialog asks again on its own.
    ReentryTable operations;
    operations.add("loraApply_btn", loraApply);
    QTimer::singleShot(0, &dlg, [&] {
        QVERIFY(wrongNote(dlg)->isVisible());
        QVERIFY(field(dlg)->text().isEmpty());
        typeAndConfirm(dlg, "222222");
    });
    QCOMPARE(reenterPassword(&dlg, operations), QString("loraApply_btn"));
    QCOMPARE(sent, (QStringList{"111111", "222222"}));
    QVERIFY(!dlg.isVisible());
    QVERIFY(wrongNote(dlg)->isHidden());
}

void TestPasswordVerify::sensorWritePasswordEntered_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("tagPassword");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    // The tag's password "a!B#c$": six characters, the field's limit; one
    // more is past it.
    for (int entry : {ShownForms::Typed, ShownForms::Pasted}) {
        const char *how = ShownForms::entryName(entry);
        QTest::addRow("%s, at the limit", how) << entry << QByteArray("a!B#c$") << "a!B#c$" << true;
        QTest::addRow("%s, one past it", how) << entry << QByteArray("a!B#c$") << "a!B#c$7" << false;
        // Another program stored "abécd" as its six UTF-8 bytes: typed as
        // the user knows it, the write carries those bytes.
        QTest::addRow("%s, held as UTF-8", how)
            << entry << QByteArray("ab\xc3\xa9" "cd") << QString::fromUtf8("ab\u00e9cd") << true;
        // Another tool stored it as Latin-1, as the sensor's protocol sends
        // a password: fewer bytes than its UTF-8 form's six.
        QTest::addRow("%s, five held as Latin-1", how)
            << entry << QByteArray("abcd\xe9") << QString::fromUtf8("abcd\u00e9") << true;
        QTest::addRow("%s, four held as Latin-1", how)
            << entry << QByteArray("ab\xe9\xe9") << QString::fromUtf8("ab\u00e9\u00e9") << true;
        QTest::addRow("%s, three held as Latin-1", how)
            << entry << QByteArray("\xe9\xe9\xe9") << QString::fromUtf8("\u00e9\u00e9\u00e9") << true;
    }
    // No key types a line break: it comes pasted with the rest.
    QTest::addRow("pasted, a line break held") << int(ShownForms::Pasted) << QByteArray("ab\ncd1") << "ab\ncd1"
                                               << true;
}

// Through the real window: a sensor's settings written over the reader, the
// password typed or pasted into the dialog the write opens. The tag takes
// the write only with its own password, so a write it took carried the
// characters entered; a refused entry shows why and writes nothing.
void TestPasswordVerify::sensorWritePasswordEntered()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, tagPassword);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    WindowFixture f;
    NfcReaderOptions options;
    options.model = QStringLiteral("SV500-VF8");
    options.password = tagPassword;
    NfcSimPort *reader = f.connectNfc(options);
    QVERIFY(reader);
    QTest::mouseClick(f.child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f.waitIdle());
    QTest::mouseClick(f.child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f.waitIdle());
    // A change for the write to carry: the report interval a minute on.
    auto *interval = f.child<QLineEdit>("loraReportingInterval_lineedit");
    const QString changed = QString::number(interval->text().toInt() + 1);
    interval->setText(changed);
    const QByteArray before = reader->device()->image().paramBlock();
    QTest::mouseClick(f.child<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f.waitIdle());
    QVERIFY2(f.boxes.seen.isEmpty(), qPrintable(f.boxes.seen.join(" / ")));
    auto *write = f.child<QPushButton>("nfcWriteDevSetting_btn");
    QVERIFY(write->isVisible());

    // The dialog is the test's to answer.
    f.password.leaveOpen();
    PasswordVerify *dlg = KorvenaMainProbe::passwordVerify(f.window);
    QString refusal;
    QString held;
    QStringList problems;
    bool answered = false;
    QTimer::singleShot(0, dlg, [&] {
        if (!QTest::qWaitFor([&] { return dlg->isVisible(); }, TestTime::ms(15000)))
            return;
        field(*dlg)->setFocus();
        refusal = ShownForms::enter(dlg, field(*dlg), ShownForms::Entry(entry), text, "password dialog", &problems);
        held = field(*dlg)->text();
        answered = true;
        QTest::mouseClick(dlg->findChild<QPushButton *>(refusal.isEmpty() ? "enter_btn" : "close_btn"),
                          Qt::LeftButton);
    });
    QTest::mouseClick(write, Qt::LeftButton);
    QVERIFY(f.waitIdle());
    QVERIFY(answered);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    if (!taken) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(held));
        QVERIFY2(ShownForms::namesTheFault(refusal, text, field(*dlg)->maxLength()), qPrintable(refusal));
        QVERIFY(held != text);
        QCOMPARE(reader->device()->image().paramBlock(), before);
        return;
    }
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    QCOMPARE(held, text);
    QVERIFY2(f.boxes.seen.filter("fail", Qt::CaseInsensitive).isEmpty(), qPrintable(f.boxes.seen.join(" / ")));
    QVERIFY(reader->device()->image().paramBlock() != before);
    // What the tag now holds reads back as the interval written.
    interval->setText(QStringLiteral("-"));
    QTest::mouseClick(f.child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f.waitIdle());
    QCOMPARE(interval->text(), changed);
}

QTEST_MAIN(TestPasswordVerify)
#include "tst_passwordverify.moc"
