// The message box: its answers and the "Don't display this again" keys.

#include "tests/support/testtime.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/message.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the message box as a user would and checks its answers, its buttons, its check-box row,
// its dragging and what it leaves in the settings. Each data row gets a fresh settings directory
// from init(), so nothing stored by one row reaches the next. Tests that need an answer go through
// execWith, which blocks in exec() while a queued callback calls act() on the box. setKeyState
// prepares the stored keys before the box is made, and keyState reads them back once it has
// closed.
class TestMessage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initKorvenaResources(); }
    void init();
    void cleanup();

    void answersAndStoredKeys_data();
    void answersAndStoredKeys();
    void checkRowFollowsKey_data();
    void checkRowFollowsKey();
    void buttonSets_data();
    void buttonSets();
    void titleBarDrag_data();
    void titleBarDrag();

private:
    // Made in init() and deleted in cleanup(), which Qt Test runs around every data row. A
    // QTemporaryDir held by value would give all rows the same directory.
    QTemporaryDir *dir = nullptr;
};

namespace {

// OkTicked, Cancel and Escape tick the check box before they answer; OkUnticked and TipOk leave it
// alone. The data columns carry these values as int, since the enum is not registered as a
// metatype.
enum Action { OkTicked, OkUnticked, Cancel, Escape, TipOk };

// Only a visible box counts, so one that is closed but not yet deleted is passed over.
Message *openBox()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<Message *>(w); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Runs exec() on the box and, once it is up, lets `inside` act on it.
int execWith(Message *box, const std::function<void(Message *)> &inside)
{
    // Must be queued before exec(), which does not return until the box closes. The timer fires
    // only once an event loop runs, here the one inside exec(), when the box is already up.
    QTimer::singleShot(0, [inside] {
        Message *shown = openBox();
        // A failing QVERIFY returns without a value, which compiles here because the lambda
        // returns void; in execWith itself, which returns int, it would not.
        QVERIFY(shown);
        inside(shown);
    });
    return box->exec();
}

void act(Message *box, Action action)
{
    switch (action) {
    case OkTicked:
        box->findChild<QCheckBox *>("displayAgain_cb")->setChecked(true);
        QTest::mouseClick(box->findChild<QPushButton *>("question_okBtn"), Qt::LeftButton);
        break;
    case OkUnticked:
        QTest::mouseClick(box->findChild<QPushButton *>("question_okBtn"), Qt::LeftButton);
        break;
    // The tick is set first to show that Cancel drops it: a key that was "true" must still be
    // "true" afterwards. setChecked also works while the check-box row is hidden.
    case Cancel:
        box->findChild<QCheckBox *>("displayAgain_cb")->setChecked(true);
        QTest::mouseClick(box->findChild<QPushButton *>("question_cancelBtn"), Qt::LeftButton);
        break;
    case Escape:
        box->findChild<QCheckBox *>("displayAgain_cb")->setChecked(true);
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case TipOk:
        QTest::mouseClick(box->findChild<QPushButton *>("tip_okBtn"), Qt::LeftButton);
        break;
    }
}

// "true", "false" or "absent": the state of a key in group CloseTipAgain.
QString keyState(const QString &key)
{
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    settings.beginGroup("CloseTipAgain");
    // Asked first because value() of a missing key converts to false, which would make "absent"
    // look like "false".
    if (!settings.contains(key))
        return "absent";
    return settings.value(key).toBool() ? "true" : "false";
}

void setKeyState(const QString &key, const QString &state)
{
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    settings.beginGroup("CloseTipAgain");
    if (state == "absent")
        settings.remove(key);
    else
        settings.setValue(key, state == "true");
}

// The keys of the three confirmation kinds. Tests set and check all of them, so a write to the
// wrong key shows up.
const QStringList kAllKeys = {"again", "deleteCommand", "reset"};

} // namespace

void TestMessage::init()
{
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    SettingsPath::setDirectory(dir->path());
}

void TestMessage::cleanup()
{
    // The settings path leaves the directory before the directory is deleted; deleting the
    // QTemporaryDir also removes the files in it.
    SettingsPath::setDirectory(QString());
    delete dir;
    dir = nullptr;
}

void TestMessage::answersAndStoredKeys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("after");

    const QList<QPair<int, QString>> confirmations = {
        {MESSAGE_CONFIRM_CLOSE, "again"},
        {MESSAGE_CONFIRM_DELETE, "deleteCommand"},
        {MESSAGE_CONFIRM_RESET, "reset"},
    };
    // OK stores the opposite of the tick: ticked gives "false", unticked gives "true", even where
    // the key was "false" or absent before. Cancel and Escape store nothing, so the "after" column
    // repeats "before".
    for (const auto &c : confirmations) {
        const QByteArray k = c.second.toLatin1();
        QTest::newRow(k + " asked, OK ticked") << c.first << c.second << "true" << int(OkTicked) << 1 << "false";
        QTest::newRow(k + " asked, OK unticked") << c.first << c.second << "true" << int(OkUnticked) << 1 << "true";
        QTest::newRow(k + " asked, Cancel") << c.first << c.second << "true" << int(Cancel) << 0 << "true";
        QTest::newRow(k + " asked, Escape") << c.first << c.second << "true" << int(Escape) << 0 << "true";
        QTest::newRow(k + " not asked, Cancel") << c.first << c.second << "false" << int(Cancel) << 0 << "false";
        QTest::newRow(k + " not asked, OK") << c.first << c.second << "false" << int(OkUnticked) << 1 << "true";
        QTest::newRow(k + " absent, Escape") << c.first << c.second << "absent" << int(Escape) << 0 << "absent";
        QTest::newRow(k + " absent, OK") << c.first << c.second << "absent" << int(OkUnticked) << 1 << "true";
    }
    // Plain notices and results never write, whatever the tick.
    QTest::newRow("notice, OK ticked") << int(MESSAGE_NOTICE) << "" << "" << int(OkTicked) << 1 << "";
    QTest::newRow("notice, Cancel") << int(MESSAGE_NOTICE) << "" << "" << int(Cancel) << 0 << "";
    QTest::newRow("result, OK ticked") << int(MESSAGE_RESULT) << "" << "" << int(OkTicked) << 1 << "";
    QTest::newRow("result, Escape") << int(MESSAGE_RESULT) << "" << "" << int(Escape) << 0 << "";
}

void TestMessage::answersAndStoredKeys()
{
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(int, action);
    QFETCH(int, result);
    QFETCH(QString, after);

    // The other keys are set to a value the box must not touch.
    for (const QString &k : kAllKeys)
        setKeyState(k, k == key ? before : "true");

    // The box deletes itself, so the QPointer only watches it and turns null when it goes; a plain
    // pointer would dangle after exec().
    QPointer<Message> box = new Message(nullptr, "Tips", "Sure?", kind, MESSAGE_BUTTONS_OK_CANCEL, false);
    QCOMPARE(execWith(box, [action](Message *b) { act(b, Action(action)); }), result);
    QVERIFY(box.isNull());  // deleted once closed

    // In the notice and result rows no key matches, so all three must still read "true".
    for (const QString &k : kAllKeys)
        QCOMPARE(keyState(k), k == key ? after : QString("true"));
}

void TestMessage::checkRowFollowsKey_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("showCheck");
    QTest::addColumn<bool>("rowShown");

    // For a confirmation the stored key alone decides: "true" shows the row although showCheck is
    // false, while "false" or a missing key hides it although showCheck is true. A notice follows
    // showCheck and ignores the keys.
    QTest::newRow("delete, asked") << int(MESSAGE_CONFIRM_DELETE) << "true" << false << true;
    QTest::newRow("delete, not asked, showCheck") << int(MESSAGE_CONFIRM_DELETE) << "false" << true << false;
    QTest::newRow("close, absent, showCheck") << int(MESSAGE_CONFIRM_CLOSE) << "absent" << true << false;
    QTest::newRow("reset, absent") << int(MESSAGE_CONFIRM_RESET) << "absent" << false << false;
    QTest::newRow("notice, showCheck") << int(MESSAGE_NOTICE) << "true" << true << true;
    QTest::newRow("notice") << int(MESSAGE_NOTICE) << "true" << false << false;
    QTest::newRow("result") << int(MESSAGE_RESULT) << "true" << false << false;
}

void TestMessage::checkRowFollowsKey()
{
    QFETCH(int, kind);
    QFETCH(QString, state);
    QFETCH(bool, showCheck);
    QFETCH(bool, rowShown);

    for (const QString &k : kAllKeys)
        setKeyState(k, state);
    QPointer<Message> box = new Message(nullptr, "Tips", "Text", kind, MESSAGE_BUTTONS_OK_CANCEL, showCheck);
    // A child reports itself visible only once its window is shown, so the row cannot be checked
    // before this.
    box->show();
    QCOMPARE(box->findChild<QFrame *>("displayAgain_frame")->isVisible(), rowShown);
    QVERIFY(!box->findChild<QCheckBox *>("displayAgain_cb")->isChecked());
    box->close();
    // Without exec() the deletion may wait for the event loop, so this check retries instead of
    // expecting the box to be gone at once.
    QTRY_VERIFY(box.isNull());
}

void TestMessage::buttonSets_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("ok/cancel, OK") << int(MESSAGE_BUTTONS_OK_CANCEL) << int(OkUnticked) << 1;
    QTest::newRow("ok/cancel, Cancel") << int(MESSAGE_BUTTONS_OK_CANCEL) << int(Cancel) << 0;
    // The single OK button answers 0, the same as Escape; only OK of the two-button set answers 1.
    QTest::newRow("ok, OK") << int(MESSAGE_BUTTONS_OK) << int(TipOk) << 0;
    QTest::newRow("ok, Escape") << int(MESSAGE_BUTTONS_OK) << int(Escape) << 0;
    // A value that is neither constant must give the single-button set.
    QTest::newRow("any other value, OK") << 7 << int(TipOk) << 0;
}

void TestMessage::buttonSets()
{
    QFETCH(int, buttons);
    QFETCH(int, action);
    QFETCH(int, result);

    auto *box = new Message(nullptr, "Tips", "Text", MESSAGE_NOTICE, buttons, false);
    const bool question = buttons == MESSAGE_BUTTONS_OK_CANCEL;
    // The visibility checks run inside the callback because the buttons are shown only while
    // exec() runs; act() then closes the box.
    const int answer = execWith(box, [question, action](Message *b) {
        QCOMPARE(b->findChild<QPushButton *>("question_okBtn")->isVisible(), question);
        QCOMPARE(b->findChild<QPushButton *>("question_cancelBtn")->isVisible(), question);
        QCOMPARE(b->findChild<QPushButton *>("tip_okBtn")->isVisible(), !question);
        act(b, Action(action));
    });
    QCOMPARE(answer, result);
    // init() started with an empty directory, so a settings file here would mean that the notice
    // had written something.
    QVERIFY(!QFileInfo::exists(SettingsPath::filePath()));
}

void TestMessage::titleBarDrag_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("follows");
    QTest::newRow("title bar, left") << QPoint(60, 20) << int(Qt::LeftButton) << true;
    // The bar takes presses from y 3 to y 36 inclusive. The rows try both edges and the pixels
    // just beyond them, 2 and 37.
    QTest::newRow("title bar top edge") << QPoint(60, 3) << int(Qt::LeftButton) << true;
    QTest::newRow("title bar bottom edge") << QPoint(60, 36) << int(Qt::LeftButton) << true;
    QTest::newRow("below title bar") << QPoint(60, 37) << int(Qt::LeftButton) << false;
    QTest::newRow("on the frame line") << QPoint(60, 2) << int(Qt::LeftButton) << false;
    QTest::newRow("title bar, right") << QPoint(60, 20) << int(Qt::RightButton) << false;
}

void TestMessage::titleBarDrag()
{
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(bool, follows);

    QPointer<Message> box = new Message(nullptr, "Tips", "Text", MESSAGE_NOTICE, MESSAGE_BUTTONS_OK, false);
    box->move(100, 100);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    // Read after the window is exposed, because the window system may place it elsewhere than
    // move() asked.
    const QPoint start = box->pos();

    QMouseEvent down(QEvent::MouseButtonPress, press, box->mapToGlobal(press), Qt::MouseButton(button),
                     Qt::MouseButton(button), Qt::NoModifier);
    // sendEvent delivers straight to the box and returns when it is handled, so the position can
    // be compared without waiting.
    QApplication::sendEvent(box, &down);
    // A press at (60, 20) moves to (90, 35), so a box that follows goes from (100, 100) to (130,
    // 115).
    const QPoint to = press + QPoint(30, 15);
    QMouseEvent move(QEvent::MouseMove, to, box->mapToGlobal(to), Qt::NoButton, Qt::MouseButton(button),
                     Qt::NoModifier);
    QApplication::sendEvent(box, &move);
    QCOMPARE(box->pos(), follows ? start + QPoint(30, 15) : start);

    // After any release a move changes nothing.
    QMouseEvent up(QEvent::MouseButtonRelease, to, box->mapToGlobal(to), Qt::MouseButton(button), Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(box, &up);
    // Taken after the release, so the last check holds both for rows that moved the box and for
    // rows that did not.
    const QPoint settled = box->pos();
    const QPoint further = QPoint(5, 5);  // in the box's own coordinates after the move
    // No button is held in this move. If the drag from (60, 20) were still running, going to (5,
    // 5) would shift the box by (-55, -15).
    QMouseEvent again(QEvent::MouseMove, further, box->mapToGlobal(further), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &again);
    QCOMPARE(box->pos(), settled);
    box->close();
}

QTEST_MAIN(TestMessage)
#include "tst_message.moc"
