// The main window closed by the window system (Alt+F4, a window manager's
// close) at any moment of a user's session: while a device is awaited,
// during a login, a factory reset, a slow read or an NFC exchange, with a
// box or one of the program's dialogs open, during a firmware upgrade. The
// close comes through the platform as the window system delivers it, inside
// the application's own loop as the program's main() runs it, and the event
// loop runs on afterwards as a user's does. Also the busy window, which the
// window system cannot close while a read runs.

#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "tests/support/devicelog.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "pages/page.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <thread>

namespace {

// Each exchange under way at the close waits far beyond the close's bound:
// only waits that look at the stop request end it in time.
constexpr int kTenMinutes = 600000;
// As long as a user's event loop surely runs on after the close: a report
// the worker queued before it stopped would arrive within it.
constexpr int kUserLoopAfterClose = 1000;
// A bound on the whole session, for a program that never ends.
constexpr int kSessionBound = 60000;

enum class During {
    SilentDevice,
    Login,
    FactoryReset,
    SlowRead,
    NfcExchange,
    FailureBox,
    CloseQuestion,
    PasswordDialog,
    SerialDialog,
};

// The program's windows still on the screen.
QStringList shownWindows()
{
    QStringList shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() != Qt::Desktop)
            shown.append(QString::fromLatin1(w->metaObject()->className()));
    }
    return shown;
}

// A page of the window's side that notes the worker's end-of-request
// reports reaching it once the close has begun.
class ReportProbe : public Page
{
public:
    explicit ReportProbe(korvenaMain *window)
        : Page(*KorvenaMainProbe::ui(window), *window, window)
    {
    }
    void addWorkerRows(WorkerRows &rows) override
    {
        rows.fromWorker(&dvpThread::requestDone, this, &ReportProbe::note);
    }
    void note(int kind, bool) { if (closing) late.append(kind); }

    bool closing = false;
    QList<int> late;
};

} // namespace

Q_DECLARE_METATYPE(During)

class TestShellClose : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closeAtAnyMoment_data();
    void closeAtAnyMoment();
    void closeWaitsForUpgrade();
    void busyWindowStaysWhileReading();

private:
    // Runs the application's loop as main() does: trigger starts the user's
    // action; once ready() holds, the window system closes the main window.
    // Returns the application's exit code, -1 when the bound passed first.
    int closeDuring(const std::function<void()> &trigger, const std::function<bool()> &ready);
    // The event loop runs on for ms, as a user's does.
    static void keepRunning(int ms);

    WindowFixture *f = nullptr;
    ReportProbe *probe = nullptr;
    // Taken by closeDuring() at the close.
    int boxesAtClose = 0;
    int passwordsAtClose = 0;
    qint64 closeMs = -1;
    qint64 endMs = -1;
};

void TestShellClose::init()
{
    boxesAtClose = 0;
    passwordsAtClose = 0;
    closeMs = -1;
    endMs = -1;
    f = new WindowFixture;
    probe = new ReportProbe(f->open());
    KorvenaMainProbe::addPage(f->window, probe);
}

void TestShellClose::cleanup()
{
    delete f;
    f = nullptr;
}

void TestShellClose::keepRunning(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int TestShellClose::closeDuring(const std::function<void()> &trigger, const std::function<bool()> &ready)
{
    korvenaMain *window = f->window;
    QElapsedTimer clock;
    QTimer closer;
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (!ready())
            return;
        closer.stop();
        boxesAtClose = f->boxes.seen.size();
        passwordsAtClose = f->password.asked.size();
        // A report the worker sent just before the close, still queued for
        // the window when it comes.
        dvpThread *worker = KorvenaMainProbe::dvpWorker(window);
        std::thread([worker] { emit worker->requestDone(ACCESS_NONE, false); }).join();
        probe->closing = true;
        clock.start();
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
            window->windowHandle());
        closeMs = clock.elapsed();
    });
    QTimer bound;
    bound.setSingleShot(true);
    connect(&bound, &QTimer::timeout, this, [] { QCoreApplication::exit(-1); });
    bound.start(kSessionBound);
    // Inside the loop: a trigger that opens a box or a dialog waits in it,
    // and the close comes while it does.
    QTimer::singleShot(0, this, [&] {
        closer.start();
        trigger();
    });
    const int code = QApplication::exec();
    endMs = clock.isValid() ? clock.elapsed() : -1;
    return code;
}

void TestShellClose::closeAtAnyMoment_data()
{
    QTest::addColumn<During>("during");
    QTest::newRow("silent device awaited, General") << During::SilentDevice;
    QTest::newRow("login wait of a silent device") << During::Login;
    QTest::newRow("factory-reset wait") << During::FactoryReset;
    QTest::newRow("slow read, General") << During::SlowRead;
    QTest::newRow("NFC exchange") << During::NfcExchange;
    QTest::newRow("a read's failure box open") << During::FailureBox;
    QTest::newRow("close question open") << During::CloseQuestion;
    QTest::newRow("NFC password dialog open") << During::PasswordDialog;
    QTest::newRow("serial dialog open") << During::SerialDialog;
}

void TestShellClose::closeAtAnyMoment()
{
    QFETCH(During, during);
    korvenaMain *window = f->window;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    const auto click = [this](const char *name) {
        QTest::mouseClick(f->child<QAbstractButton>(name), Qt::LeftButton);
    };
    std::function<void()> trigger;
    std::function<bool()> ready;
    CabledDevice *rk = nullptr;
    NfcSimPort *reader = nullptr;

    switch (during) {
    case During::SilentDevice:
    case During::SlowRead:
    case During::FailureBox:
        rk = f->connectCabled(QStringLiteral("RK4442"));
        QVERIFY(rk);
        if (during == During::FailureBox) {
            f->boxes.answer = BoxAnswerer::LeaveOpen;
            QVERIFY(rk->addFault(QStringLiteral("refuse-get")));
        } else {
            Timing::set(Timing::LinkReplyWait, kTenMinutes);
            QVERIFY(rk->addFault(during == During::SilentDevice ? QStringLiteral("silent")
                                                                : QStringLiteral("slow=3000@get")));
        }
        rk->clearLog();
        trigger = [=] { click("general_btn"); };
        if (during == During::FailureBox)
            ready = [this] { return !f->boxes.seen.isEmpty(); };
        else
            ready = [=] { return busy->isVisible() && !requestHeads(rk).isEmpty(); };
        break;
    case During::Login:
        rk = f->sim->addCabledDevice(QStringLiteral("RK4442"));
        QVERIFY(rk);
        rk->setPassword("123456");
        Timing::set(Timing::LinkReplyWait, kTenMinutes);
        QVERIFY(rk->addFault(QStringLiteral("silent@login")));
        window->loadConfig();
        trigger = [=] {
            QVERIFY(TestSupport::saveInDialog(window, rk->name(), CONN_SERIAL, QStringLiteral("123456")));
        };
        ready = [=] { return busy->isVisible() && requestHeads(rk).contains(QStringLiteral("in 01")); };
        break;
    case During::FactoryReset:
        rk = f->connectCabled(QStringLiteral("RK4442"));
        QVERIFY(rk);
        Timing::set(Timing::ResetPause, kTenMinutes);
        // The reset question, answered OK.
        f->boxes.next << BoxAnswerer::PressOk;
        trigger = [=] {
            click("upgrade_btn");
            click("reset_btn");
        };
        ready = [=] { return rk->requestCount(SimFrame::FactoryReset) > 0; };
        break;
    case During::NfcExchange:
        reader = f->connectNfc();
        QVERIFY(reader);
        // The tag found, the reader settling: a wait inside the exchange.
        Timing::set(Timing::ReaderTagSettle, kTenMinutes);
        reader->device()->clearLogs();
        trigger = [=] { click("nfcReadStatus_btn"); };
        ready = [=] {
            return busy->isVisible()
                   && reader->device()->requestSummaries().join('\n').contains(QStringLiteral("InListPassiveTarget"));
        };
        break;
    case During::CloseQuestion:
        QVERIFY(f->connectCabled(QStringLiteral("RK4442")));
        QVERIFY(SettingsFile().askAgain(SettingsFile::CloseQuestion));
        f->boxes.next << BoxAnswerer::LeaveOpen;
        trigger = [=] { click("close_btn"); };
        ready = [this] { return !f->boxes.seen.isEmpty(); };
        break;
    case During::PasswordDialog: {
        QVERIFY(f->connectNfc());
        f->password.leaveOpen();
        // The reset question first, answered OK; then the sensor's password.
        f->boxes.next << BoxAnswerer::PressOk;
        PasswordVerify *dialog = KorvenaMainProbe::passwordVerify(window);
        trigger = [=] {
            click("upgrade_btn");
            click("reset_btn");
        };
        ready = [=] { return dialog->isVisible() && !f->password.asked.isEmpty(); };
        break;
    }
    case During::SerialDialog: {
        SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window);
        trigger = [=] { click("serialInfobtn"); };
        ready = [=] { return dialog->isVisible(); };
        break;
    }
    }

    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    const int code = closeDuring(trigger, ready);
    QCOMPARE(code, 0);
    keepRunning(kUserLoopAfterClose);

    QVERIFY(window->isHidden());
    QCOMPARE(shownWindows(), QStringList());
    QVERIFY(thread.isNull());
    // No report reached the window's side after the close, neither one
    // queued before it nor one of the request the close stopped.
    QCOMPARE(probe->late, QList<int>());
    // Nothing opened after the close: no box, no password dialog.
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
    QCOMPARE(f->password.asked.size(), passwordsAtClose);
    // The figures, for the record: the goal is 300 ms.
    qInfo("close handled in %lld ms, the application's loop ended %lld ms after the close", closeMs, endMs);
}

void TestShellClose::closeWaitsForUpgrade()
{
    korvenaMain *window = f->window;
    SettingsFile().setImageKey(TestImages::testKey());
    QTemporaryDir images;
    const QString path = images.filePath(QStringLiteral("4442/RK4442.bin"));
    QVERIFY(TestImages::writeEnciphered(TestImages::controllerImage(8000), path));
    CabledDevice *rk = f->connectCabled(QStringLiteral("RK4442"));
    QVERIFY(rk);
    // Long enough for a close to come in the middle.
    Timing::set(Timing::UpgradeFrameGap, 50);
    UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(window);
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    auto *note = upgrade->findChild<QLabel *>(QStringLiteral("closeNote_label"));
    QVERIFY(note);

    bool stayedForTheUpgrade = false;
    const auto trigger = [=] {
        QTest::mouseClick(f->child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QLineEdit>("browse_lineedit")->setText(path);
        QTest::mouseClick(f->child<QAbstractButton>("upgradeFirmware_btn"), Qt::LeftButton);
    };
    // Frames on the line: the upgrade is under way.
    const auto ready = [=] { return upgrade->isVisible() && rk->imageDataFrames() >= 2; };
    // Right after the close, at the next poll: the close waited, and said so.
    QTimer check;
    check.setInterval(5);
    connect(&check, &QTimer::timeout, this, [&] {
        if (closeMs < 0 || stayedForTheUpgrade)
            return;
        stayedForTheUpgrade = window->isVisible() && upgrade->isVisible() && note->isVisible() && thread
                              && !rk->imageComplete();
        check.stop();
    });
    check.start();
    const int code = closeDuring(trigger, ready);
    QCOMPARE(code, 0);
    QVERIFY(stayedForTheUpgrade);
    keepRunning(kUserLoopAfterClose);

    // The upgrade ran to its end, then the program ended, without the
    // result's box.
    QVERIFY(rk->imageComplete());
    QVERIFY(window->isHidden());
    QCOMPARE(shownWindows(), QStringList());
    QVERIFY(thread.isNull());
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
    // The upgrade's own end reached nothing once its result had closed the window.
    QVERIFY(!probe->late.contains(ACCESS_UPGRADE));
}

void TestShellClose::busyWindowStaysWhileReading()
{
    korvenaMain *window = f->window;
    CabledDevice *gateway = f->connectCabled(QStringLiteral("RK5587"));
    QVERIFY(gateway);
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    // Every answer late: the General page's read takes a while.
    QVERIFY(gateway->addFault(QStringLiteral("slow=300@get")));
    gateway->clearLog();
    f->requests.clear();
    QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
    QTRY_VERIFY(busy->isVisible() && !requestHeads(gateway).isEmpty());

    // The window manager's close on the busy window (Alt+F4 on it): it stays.
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(busy->windowHandle());
    QVERIFY(busy->isVisible());
    QVERIFY(!f->workerThread() || f->workerThread()->isRunning());
    // A press on the RS485 tab and on the Status entry, and keys, through the
    // window system: none reaches a widget.
    auto *tabs = f->child<QTabWidget>("tabWidget_3");
    const int tabBefore = tabs->currentIndex();
    QTabBar *bar = tabs->tabBar();
    const QPoint tabAt = bar->mapTo(window, bar->tabRect(1).center());
    QWidget *status = f->child<QWidget>("status_btn");
    const QPoint statusAt = status->mapTo(window, status->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabAt);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, statusAt);
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    QVERIFY(busy->isVisible());

    QVERIFY(f->waitIdle(TestTime::ms(30000)));
    QVERIFY(busy->isHidden());
    QCOMPARE(tabs->currentIndex(), tabBefore);
    QVERIFY(!f->requests.kinds().contains(ACCESS_READ_STATUS));
    QVERIFY(!requestOrder(gateway).join(' ').contains(QStringLiteral("set")));

    // The same press once the read has ended reaches the tab.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabAt);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(f->waitIdle(TestTime::ms(30000)));
}

QTEST_MAIN(TestShellClose)
#include "tst_shellclose.moc"
