// The main window and its dialogs under a real window manager (openbox on an
// X server of the test's own), where the window manager, not the program,
// decides which window is above which and which one has the keyboard: the
// serial and password dialogs stay in front of the window that waits for
// them and keep the keyboard when the user clicks the window, open over it,
// stay where they were after a rejected password, and a window manager's
// close still ends the program while they show. Clicks and keys go through
// the X server, as a user's do.

#include "tests/support/filedialogwatcher.h"
#include "tests/support/topwindows.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"
#include "tests/support/xsession.h"

#include "dialogs/filechooser.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "worker/settingspath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace TestSupport;

namespace {

XSession *session = nullptr;

// Counts the presses that reach a window, whatever it does with them.
class PressCount : public QObject
{
public:
    explicit PressCount(QWindow *window) : window(window) { window->installEventFilter(this); }
    ~PressCount() override
    {
        if (window)
            window->removeEventFilter(this);
    }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }

private:
    QPointer<QWindow> window;
};

} // namespace

class TestShellWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serialDialogStaysInFront_data();
    void serialDialogStaysInFront();
    void serialDialogOpensOverTheWindow();
    void passwordDialogKeepsTheKeyboard();
    void wrongPasswordKeepsTheDialogsPlace();
    void windowManagerCloseEndsTheProgram_data();
    void windowManagerCloseEndsTheProgram();
    void saveQuestionNamesTheFileInFront_data();
    void saveQuestionNamesTheFileInFront();
    void closeReachesTheWindowUnderTheBusyWindow_data();
    void closeReachesTheWindowUnderTheBusyWindow();

private:
    WindowFixture *f = nullptr;
    XProbe *x = nullptr;

    void saveAPort();
    // A click on the main window where no dialog lies (its empty menu), as
    // a user makes it; returns once the window has had the press.
    bool clickTheWindow();
    // The dialog is above the main window and has the keyboard.
    bool inFront(QWidget *dialog);
    bool shown(QWidget *dialog);
};

void TestShellWm::initTestCase()
{
    if (!session->running())
        QSKIP(session->reason().constData());
}

void TestShellWm::init()
{
    f = new WindowFixture;
    x = new XProbe;
    QVERIFY(x->connected());
}

void TestShellWm::cleanup()
{
    delete f;
    f = nullptr;
    delete x;
    x = nullptr;
}

void TestShellWm::saveAPort()
{
    // A settings file from an earlier run: the serial dialog comes at start.
    QSettings settings(SettingsPath::filePath(), QSettings::IniFormat);
    settings.setValue("SerialPortInfo/portName", "COM9");
    settings.setValue("SerialPortInfo/type", 0);
}

bool TestShellWm::shown(QWidget *dialog)
{
    return QTest::qWaitFor([dialog] { return dialog->isVisible() && dialog->windowHandle()->isExposed(); }, TestTime::ms(10000));
}

bool TestShellWm::clickTheWindow()
{
    korvenaMain *window = f->window;
    PressCount count(window->windowHandle());
    const QRect onScreen = x->geometry(window->winId());
    x->click(onScreen.bottomLeft() + QPoint(40, -40));
    return QTest::qWaitFor([&count] { return count.presses > 0; }, TestTime::ms(10000));
}

bool TestShellWm::inFront(QWidget *dialog)
{
    const unsigned long main = f->window->winId();
    const unsigned long own = dialog->winId();
    return QTest::qWaitFor(
        [&] { return x->stackPosition(own) > x->stackPosition(main) && x->hasKeyboard(own); }, TestTime::ms(10000));
}

void TestShellWm::serialDialogStaysInFront_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::newRow("at start, with a settings file") << true;
    QTest::newRow("from its button") << false;
}

// One click on the main window beside the dialog: the dialog stays above
// the window that waits for it, and keeps the keyboard.
void TestShellWm::serialDialogStaysInFront()
{
    QFETCH(bool, atStart);
    if (atStart)
        saveAPort();
    korvenaMain *window = f->open();
    SerialPortSetting *dialog = f->serialDialog();
    if (!atStart) {
        QVERIFY(!dialog->isVisible());
        auto *button = f->child<QPushButton>("serialInfobtn");
        x->click(x->geometry(window->winId()).topLeft() + button->mapTo(window, button->rect().center()));
    }
    QVERIFY(shown(dialog));
    QVERIFY(inFront(dialog));

    QVERIFY(clickTheWindow());
    QVERIFY2(inFront(dialog), "the main window covered the dialog it waits for, or took the keyboard");
    // The keys reach the dialog's field.
    auto *password = child<QLineEdit>(dialog, "loginPwd_lineedit");
    password->clear();
    x->type("abc123");
    QTRY_COMPARE_WITH_TIMEOUT(password->text(), QString("abc123"), TestTime::ms(5000));
    dialog->hide();
}

// At a second start the dialog opens over the window, not where the window
// manager puts a window of its own: on a 1920 x 1080 screen it covered the
// window's minimise button.
void TestShellWm::serialDialogOpensOverTheWindow()
{
    saveAPort();
    korvenaMain *window = f->open();
    SerialPortSetting *dialog = f->serialDialog();
    QVERIFY(shown(dialog));
    const QRect main = x->geometry(window->winId());
    QTRY_VERIFY_WITH_TIMEOUT((x->geometry(dialog->winId()).center() - main.center()).manhattanLength() <= 4,
                             TestTime::ms(5000));
    QVERIFY(main.contains(x->geometry(dialog->winId())));
    for (const char *name : {"min_btn", "close_btn"}) {
        auto *button = f->child<QWidget>(name);
        const QRect buttonOnScreen(main.topLeft() + button->mapTo(window, QPoint()), button->size());
        QVERIFY2(!x->geometry(dialog->winId()).intersects(buttonOnScreen), name);
    }
}

// The password dialog, asked by a page, keeps the keyboard when the user
// clicks the main window: the password typed next goes into its field.
void TestShellWm::passwordDialogKeepsTheKeyboard()
{
    korvenaMain *window = f->open();
    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);
    // The test answers the dialog itself.
    f->password.leaveOpen();
    bool inFrontAfterClick = false;
    bool typed = false;
    QTimer::singleShot(0, this, [&] {
        inFrontAfterClick = shown(dialog) && inFront(dialog) && clickTheWindow() && inFront(dialog);
        auto *field = child<QLineEdit>(dialog, "pwd_lineedit");
        field->clear();
        x->type("654321");
        typed = QTest::qWaitFor([field] { return field->text() == QLatin1String("654321"); }, TestTime::ms(5000));
        // Entered either way, so that the dialog's wait ends.
        if (!typed)
            field->setText("654321");
        QTest::mouseClick(child<QPushButton>(dialog, "enter_btn"), Qt::LeftButton);
    });
    QString password;
    const bool accepted = window->askNfcPassword(QStringLiteral("nfcWriteDevSetting_btn"), password);
    QVERIFY2(inFrontAfterClick, "the main window covered the password dialog or took the keyboard");
    QVERIFY2(typed, "the keys typed went elsewhere than the password field");
    QVERIFY(accepted);
    QCOMPARE(password, QString("654321"));
}

// A rejected password shakes the dialog where it was and leaves it there;
// it came to rest at the screen's corner before, and later 3 pixels up and
// left of its place on every try.
void TestShellWm::wrongPasswordKeepsTheDialogsPlace()
{
    korvenaMain *window = f->open();
    PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);
    f->password.leaveOpen();
    f->password.leaveOpen();
    QRect before;
    QTimer::singleShot(0, this, [&] {
        if (shown(dialog))
            before = x->geometry(dialog->winId());
        child<QLineEdit>(dialog, "pwd_lineedit")->setText("123456");
        QTest::mouseClick(child<QPushButton>(dialog, "enter_btn"), Qt::LeftButton);
    });
    QString password;
    QVERIFY(window->askNfcPassword(QStringLiteral("noOperationOfThisName"), password));
    QVERIFY(before.isValid());
    QVERIFY(x->geometry(window->winId()).contains(before));

    // As the window does when the sensor rejects the password.
    window->nfcReinputPwd();
    QVERIFY(shown(dialog));
    auto *shake = dialog->findChild<QPropertyAnimation *>();
    QVERIFY(shake);
    QTRY_COMPARE_WITH_TIMEOUT(shake->state(), QAbstractAnimation::Stopped, TestTime::ms(5000));
    // At rest where it stood, as the shake ends.
    QTRY_COMPARE_WITH_TIMEOUT(x->geometry(dialog->winId()).topLeft(), before.topLeft(), TestTime::ms(5000));
    QTest::mouseClick(child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
}

void TestShellWm::windowManagerCloseEndsTheProgram_data()
{
    QTest::addColumn<QString>("open");
    QTest::newRow("serial dialog") << "serial";
    QTest::newRow("password dialog") << "password";
}

// The dialogs are transient windows of the main window now; a close the
// window manager delivers still ends the program while they show.
void TestShellWm::windowManagerCloseEndsTheProgram()
{
    QFETCH(QString, open);
    if (open == "serial")
        saveAPort();
    f->password.leaveOpen();
    korvenaMain *window = f->open();
    QWidget *dialog = open == "serial" ? static_cast<QWidget *>(f->serialDialog())
                                       : static_cast<QWidget *>(KorvenaMainProbe::passwordVerify(window));
    bool closed = false;
    auto closeIt = [&] {
        if (shown(dialog)) {
            x->askToClose(window->winId());
            closed = QTest::qWaitFor([window, dialog] { return !window->isVisible() && !dialog->isVisible(); },
                                     5000);
        }
        // Closed by its own button otherwise, so that the dialog's wait ends.
        if (dialog->isVisible())
            QTest::mouseClick(child<QPushButton>(dialog, "close_btn"), Qt::LeftButton);
    };
    if (open == "serial") {
        closeIt();
    } else {
        QTimer::singleShot(0, this, closeIt);
        QString password;
        QVERIFY(!window->askNfcPassword(QStringLiteral("nfcWriteDevSetting_btn"), password));
    }
    QVERIFY2(closed, "the window stayed open after the window manager's close");
}

void TestShellWm::saveQuestionNamesTheFileInFront_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("question");
    QTest::newRow("export") << "RK44-P4" << "exportConfig_btn" << "backup.json" << "backup"
                            << "backup.json already exists.\nDo you want to replace it?";
    QTest::newRow("command files") << "RK4742" << "saveToFile_btn" << "site1.dat" << "site1.txt"
                                   << "The save writes site1.txt and site1.dat.\nsite1.dat already exists.\n"
                                      "Do you want to replace it?";
}

// A save dialog, Qt's own, under the window manager: the export's
// "backup" typed where "backup.json" exists, the command list's
// "site1.txt" where "site1.dat" exists. The dialog asks, naming the file,
// in front of the dialog with the keyboard; a click on No keeps the dialog
// and the file. Both were replaced without a question: the dialog's own
// check looked for "backup", and for "site1.txt" alone.
void TestShellWm::saveQuestionNamesTheFileInFront()
{
    QFETCH(QString, model);
    QFETCH(QString, button);
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    QFETCH(QString, question);
    f->open();
    QVERIFY(f->connectCabled(model));
    QTemporaryDir folder;
    const QString backup = QDir(folder.path()).filePath(existing);
    {
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    FileChooser::setCurrent(nullptr);
    FileDialogWatcher dialog(folder.path());
    dialog.choose = typed;
    // The name is typed once the dialog is in front with the keyboard, as a
    // user types it, not as soon as its list is read (the window manager may
    // still be putting it up then): the question the Return brings comes
    // from a dialog that has the keyboard.
    bool filesInFront = false;
    dialog.beforeAnswer = [&](QFileDialog *files) { filesInFront = shown(files) && inFront(files); };
    QString asked;
    bool questionInFront = false;
    bool dialogStayed = false;
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : TopWindows::shown()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            auto *files = box ? qobject_cast<QFileDialog *>(box->parentWidget()) : nullptr;
            if (!files || !box->isVisible())
                continue;
            poll.stop();
            asked = box->text();
            questionInFront = shown(box) && inFront(box)
                              && QTest::qWaitFor([&] { return x->stackPosition(box->winId())
                                                                  > x->stackPosition(files->winId()); },
                                                 TestTime::ms(10000));
            QAbstractButton *no = box->button(QMessageBox::No);
            x->click(x->geometry(box->winId()).topLeft() + no->mapTo(box, no->rect().center()));
            dialogStayed = QTest::qWaitFor([box] { return !box->isVisible(); }, TestTime::ms(5000))
                           && files->isVisible() && files->isEnabled();
            // Answered either way, so that the waits end.
            if (box->isVisible())
                box->reject();
            files->reject();
            return;
        }
    });
    poll.start();
    f->child<QPushButton>(button.toLatin1().constData())->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.answered, TestTime::ms(20000));
    FileChooser::setCurrent(&f->files);
    QVERIFY(!dialog.timedOut);
    QVERIFY2(filesInFront, "the save dialog was not in front with the keyboard");
    QCOMPARE(asked, question);
    QVERIFY2(questionInFront, "the question was not in front of the dialog with the keyboard");
    QVERIFY2(dialogStayed, "No closed the dialog");
    QVERIFY(f->waitIdle());
    QFile file(backup);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{existing});
}

void TestShellWm::closeReachesTheWindowUnderTheBusyWindow_data()
{
    QTest::addColumn<bool>("closeButton");
    QTest::newRow("a click on the title bar's close button") << true;
    QTest::newRow("the window manager's close of the busy window (Alt+F4)") << false;
}

// A read of a device that does not answer for ten minutes: the busy window
// covers the main window, title bar included, and has the keyboard. A click
// where the close button shows through it asks the close question in front
// of everything, and OK ends the program; the window manager's close of the
// busy window ends it too. Both did nothing: the busy window took them.
void TestShellWm::closeReachesTheWindowUnderTheBusyWindow()
{
    QFETCH(bool, closeButton);
    korvenaMain *window = f->open();
    CabledDevice *rk = f->connectCabled(QStringLiteral("RK4442"));
    QVERIFY(rk);
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    f->timing.set(Timing::LinkReplyWait, 600000);
    QVERIFY(rk->addFault(QStringLiteral("slow=600000@get")));
    rk->clearLog();
    QTest::mouseClick(f->child<QPushButton>("general_btn"), Qt::LeftButton);
    QVERIFY(shown(busy));
    QTRY_VERIFY_WITH_TIMEOUT(rk->requestCount(SimFrame::Get) > 0, TestTime::ms(10000));
    QVERIFY(QTest::qWaitFor([&] { return x->stackPosition(busy->winId()) > x->stackPosition(window->winId()); },
                            TestTime::ms(10000)));

    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    bool questionInFront = false;
    // The question waits in a loop of its own: it is looked at and answered
    // from inside it, as the user does.
    QTimer poll;
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget *w : TopWindows::shown()) {
            if (!w->inherits("Message"))
                continue;
            poll.stop();
            questionInFront = shown(w) && inFront(w) && !busy->isVisible();
            auto *ok = child<QPushButton>(w, "question_okBtn");
            x->click(x->geometry(w->winId()).topLeft() + ok->mapTo(w, ok->rect().center()));
            // Answered either way, so that its wait ends.
            if (!QTest::qWaitFor([w] { return !w->isVisible(); }, TestTime::ms(5000)))
                static_cast<QDialog *>(w)->reject();
            return;
        }
    });
    if (closeButton) {
        f->boxes.next << BoxAnswerer::LeaveOpen;
        poll.start();
        auto *button = f->child<QWidget>("close_btn");
        x->click(x->geometry(window->winId()).topLeft() + button->mapTo(window, button->rect().center()));
    } else {
        x->askToClose(busy->winId());
    }
    QVERIFY2(QTest::qWaitFor([&] { return !window->isVisible() && thread.isNull(); }, TestTime::ms(10000)),
             "the window stayed open");
    if (closeButton)
        QVERIFY2(questionInFront, "the close question was not in front with the keyboard");
    QVERIFY(!busy->isVisible());
}

int main(int argc, char *argv[])
{
    // Before the application: it connects to the X server the session starts.
    XSession x(QSize(1920, 1080));
    session = &x;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestShellWm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shellwm.moc"
