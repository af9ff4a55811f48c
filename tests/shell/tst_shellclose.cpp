// The main window closed by the window system (Alt+F4, a window manager's
// close) at any moment of a user's session: while a device is awaited,
// during a login, a factory reset, a slow read or an NFC exchange, with a
// box or one of the program's dialogs open, during a firmware upgrade. The
// close comes through the platform as the window system delivers it, inside
// the application's own loop as the program's main() runs it, and the event
// loop runs on afterwards as a user's does. Also the busy window, through
// which no click or key reaches the window while a read runs; a close
// during a cloud download, which goes without a word and without its
// partial file; an
// upgrade that fails while the close waits for it, said before the end; and
// Qt's own file dialog, open over the window when the close comes.

#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "tests/support/devicelog.h"
#include "tests/support/httpsserver.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/filechooser.h"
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
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Each exchange under way at the close waits far beyond the close's bound:
// only waits that look at the stop request end it in time.
constexpr int kTenMinutes = 600000;
// As long as a user's event loop surely runs on after the close: a report
// the worker queued before it stopped would arrive within it.
constexpr int kUserLoopAfterClose = 1000;
// A bound on the whole session, for a program that never ends: grown with the
// tests' own and with the work the session asked of the devices.
constexpr int kSessionBound = 60000;

// The worker held on its own thread at the first progress of an image's data
// frames, until let go or asked to stop: a close the test makes then comes in
// the middle of the upgrade, and finds it there, however late a busy machine
// lets the window's thread run.
class UpgradeHold
{
public:
    explicit UpgradeHold(dvpThread *worker, QThread *workerThread)
    {
        const std::shared_ptr<State> state = this->state;
        connection = QObject::connect(
            worker, &dvpThread::upgradeProgress, worker,
            [state, workerThread](int progress) {
                // A percentage of the image sent, on the worker's own thread.
                if (progress < 4 || progress > 98 || QThread::currentThread() != workerThread
                    || state->held.loadAcquire() != 0)
                    return;
                state->held.storeRelease(1);
                // Held until let go, or until the program stops its worker
                // (a close that ends the program at once).
                while (!state->gate.tryAcquire(1, Timing::StepMs)) {
                    if (Timing::stopRequested())
                        return;
                }
            },
            Qt::DirectConnection);
    }
    ~UpgradeHold()
    {
        QObject::disconnect(connection);
        let();
    }
    UpgradeHold(const UpgradeHold &) = delete;
    UpgradeHold &operator=(const UpgradeHold &) = delete;

    bool isHeld() const { return state->held.loadAcquire() != 0; }
    void let()
    {
        if (!state->let) {
            state->let = true;
            state->gate.release();
        }
    }

private:
    // Shared with the worker's thread, which may wake after the hold has gone.
    struct State
    {
        QAtomicInt held = 0;
        QSemaphore gate;
        bool let = false;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
    QMetaObject::Connection connection;
};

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

// Notes, as each message box shows, what running() says then.
class BoxShowNote : public QObject
{
public:
    explicit BoxShowNote(std::function<bool()> running) : running(std::move(running))
    {
        qApp->installEventFilter(this);
    }
    ~BoxShowNote() override { qApp->removeEventFilter(this); }

    QList<bool> programRan;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<Message *>(watched))
            programRan.append(running());
        return false;
    }

private:
    std::function<bool()> running;
};

} // namespace

Q_DECLARE_METATYPE(During)

// ctest runs the functions in three runs named in tests/shell/CMakeLists.txt:
// a new function goes into one of them.
class TestShellClose : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void closeAtAnyMoment_data();
    void closeAtAnyMoment();
    void closeWaitsForUpgrade_data();
    void closeWaitsForUpgrade();
    void closeWaitsForAFailedUpgradeAndSaysIt_data();
    void closeWaitsForAFailedUpgradeAndSaysIt();
    void closeDuringACloudDownload();
    void closeWithAFileDialogOpen_data();
    void closeWithAFileDialogOpen();
    void busyWindowStaysWhileReading();
    void closeLetsASaveEnd_data();
    void closeLetsASaveEnd();
    void closeDuringASavesCheck_data();
    void closeDuringASavesCheck();
    void closeLetsAnImportEnd_data();
    void closeLetsAnImportEnd();

private:
    // Runs the application's loop as main() does: trigger starts the user's
    // action; once ready() holds, the window system closes the main window,
    // or (byTitleButton) the user clicks the title bar's close button, the
    // press and release coming through the window system as a mouse's do.
    // afterClose runs right after the close was delivered, in the same turn
    // of the loop. Returns the application's exit code, -1 when the bound
    // (boundMs, grown with the work the session asked of the devices:
    // WindowFixture::WorkBound) passed first.
    int closeDuring(const std::function<void()> &trigger, const std::function<bool()> &ready,
                    int boundMs = kSessionBound, bool byTitleButton = false, bool staleReport = true,
                    const std::function<void()> &afterClose = {});
    // The event loop runs on for ms, as a user's does.
    static void keepRunning(int ms);
    // The file imported through the maintenance page, as a user does.
    static void importFile(WindowFixture &fixture, const QString &path);

    WindowFixture *f = nullptr;
    ReportProbe *probe = nullptr;
    // Taken by closeDuring() at the close.
    int boxesAtClose = 0;
    int passwordsAtClose = 0;
    qint64 closeMs = -1;
    qint64 endMs = -1;
    // The export an import row imports, made once for all of them.
    QTemporaryDir importFiles;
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

int TestShellClose::closeDuring(const std::function<void()> &trigger, const std::function<bool()> &ready,
                                int boundMs, bool byTitleButton, bool staleReport,
                                const std::function<void()> &afterClose)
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
        // (A worker sends none in the middle of a request: a close during a
        // write whose failure is yet to come is made without it.)
        dvpThread *worker = KorvenaMainProbe::dvpWorker(window);
        if (staleReport)
            std::thread([worker] { emit worker->requestDone(ACCESS_NONE, false); }).join();
        probe->closing = true;
        clock.start();
        if (byTitleButton) {
            QWidget *button = f->child<QWidget>("close_btn");
            QWindow *own = window->windowHandle();
            const QPoint local = button->mapTo(window, button->rect().center());
            const QPoint global = own->mapToGlobal(local);
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                own, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
            QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
                own, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
        } else {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
                window->windowHandle());
        }
        closeMs = clock.elapsed();
        if (afterClose)
            afterClose();
    });
    // The bound follows the work the session asks of the devices.
    WindowFixture::LoopBound bound(f, boundMs);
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

void TestShellClose::closeWaitsForUpgrade_data()
{
    QTest::addColumn<bool>("byTitleButton");
    QTest::newRow("the window system's close") << false;
    // The title bar's own close did nothing: the window took no input
    // while the upgrade window showed, and its question would have been
    // covered by it.
    QTest::newRow("the title bar's close button") << true;
}

void TestShellClose::closeWaitsForUpgrade()
{
    QFETCH(bool, byTitleButton);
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
    // Frames on the line and the worker held after one: the upgrade is
    // under way, and stays there until the close has been handled.
    UpgradeHold hold(KorvenaMainProbe::dvpWorker(window), thread);
    const auto ready = [&] { return upgrade->isVisible() && hold.isHeld() && rk->imageDataFrames() >= 1; };
    // Right after the close: the close waited, and said so. Then the
    // upgrade goes on.
    const auto afterClose = [&] {
        stayedForTheUpgrade = window->isVisible() && upgrade->isVisible() && note->isVisible() && thread
                              && !rk->imageComplete();
        hold.let();
    };
    const int code = closeDuring(trigger, ready, kSessionBound, byTitleButton, true, afterClose);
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

void TestShellClose::closeWaitsForAFailedUpgradeAndSaysIt_data()
{
    closeWaitsForUpgrade_data();
}

void TestShellClose::closeWaitsForAFailedUpgradeAndSaysIt()
{
    QFETCH(bool, byTitleButton);
    korvenaMain *window = f->window;
    SettingsFile().setImageKey(TestImages::testKey());
    QTemporaryDir images;
    const QString path = images.filePath(QStringLiteral("4442/RK4442.bin"));
    QVERIFY(TestImages::writeEnciphered(TestImages::controllerImage(8000), path));
    CabledDevice *rk = f->connectCabled(QStringLiteral("RK4442"));
    QVERIFY(rk);
    Timing::set(Timing::UpgradeFrameGap, 50);
    UpgradeWnd *upgrade = KorvenaMainProbe::upgradeWnd(window);
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);

    const auto trigger = [=] {
        QTest::mouseClick(f->child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QLineEdit>("browse_lineedit")->setText(path);
        QTest::mouseClick(f->child<QAbstractButton>("upgradeFirmware_btn"), Qt::LeftButton);
    };
    // The worker held after a data frame until the close has been handled.
    UpgradeHold hold(KorvenaMainProbe::dvpWorker(window), thread);
    const auto ready = [&] { return upgrade->isVisible() && hold.isHeld() && rk->imageDataFrames() >= 1; };
    // Once the close waits, the device stops answering, and then the
    // upgrade goes on: the image's end is never taken. Its reply wait then
    // runs out soon: nothing is to end it.
    bool silenced = false;
    const auto afterClose = [&] {
        silenced = window->isVisible() && !rk->imageComplete() && rk->addFault(QStringLiteral("silent"));
        Timing::set(Timing::LinkReplyWait, TestTime::ms(300));
        hold.let();
    };
    // The box says the result while the program still runs.
    BoxShowNote note([=] { return window->isVisible() && thread; });
    const int code = closeDuring(trigger, ready, kSessionBound, byTitleButton, true, afterClose);
    QCOMPARE(code, 0);
    QVERIFY(silenced);
    keepRunning(kUserLoopAfterClose);

    QVERIFY(!rk->imageComplete());
    // The failure, said once, before the program ended; then nothing more.
    QCOMPARE(f->boxes.seen.mid(boxesAtClose),
             QStringList{"Attention: Sorry,update failure:the device stopped taking the image, or the connection to it was lost."});
    QCOMPARE(note.programRan, QList<bool>{true});
    QVERIFY(window->isHidden());
    QCOMPARE(shownWindows(), QStringList());
    QVERIFY(thread.isNull());
}

void TestShellClose::closeDuringACloudDownload()
{
    korvenaMain *window = f->window;
    // The service offers a newer image whose download stalls after its
    // first bytes; nothing gives it up while the test runs.
    f->timing.set(Timing::CloudReplyWait, kTenMinutes);
    TestCa::instance().trust();
    HttpsServer server;
    QVERIFY(server.start(TestCa::instance().serverCertificate, TestCa::instance().serverKey));
    SettingsFile().setCloudServiceAddress(server.base());
    const QByteArray image(64 * 1024, 'k');
    HttpsServer::Response stalled = HttpsServer::Response::ok(image, "application/octet-stream");
    stalled.mode = HttpsServer::Response::HangMidway;
    stalled.breakAfter = 4096;
    server.serve("/files/fw.bin", stalled);
    server.serve("/v1/things/S1/firmware",
                 HttpsServer::Response::json(QStringLiteral(R"({"url":"%1/files/fw.bin","md5":"0","version":"v1.8",)"
                                                            R"("filename":"fw"})")
                                                 .arg(server.base())
                                                 .toUtf8()));
    GET_DEVICE_INFO &device = KorvenaMainProbe::lastDeviceInfo(window);
    device.serialNumber = QStringLiteral("S1");
    device.productName = QStringLiteral("SV500");
    f->child<QLabel>("firmwareVerNow_label")->setText(QStringLiteral("01.07"));
    const QString part = QDir(SettingsFile::firmwareDownloadFolder()).filePath(QStringLiteral("fw.bin.part"));

    const auto trigger = [=] { f->child<QAbstractButton>("checkForUpdate_btn")->click(); };
    // The image is on its way: the server has its request, and the partial
    // file is made.
    const auto ready = [&] { return server.requests.size() == 2 && QFileInfo::exists(part); };
    const int code = closeDuring(trigger, ready);
    QCOMPARE(code, 0);
    keepRunning(kUserLoopAfterClose);

    QVERIFY(window->isHidden());
    QCOMPARE(shownWindows(), QStringList());
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
    // The cancelled download left nothing in the download folder.
    QVERIFY(!QFileInfo::exists(part));
    // The window goes as the program's end deletes it: nothing of the
    // download reaches its pages on the way.
    delete f->window;
    f->window = nullptr;
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
}

void TestShellClose::closeWithAFileDialogOpen_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Browse, firmware image") << "brows_btn";
    QTest::newRow("import, configuration file") << "importConfigBrowse_btn";
    QTest::newRow("export, configuration file") << "exportConfig_btn";
    QTest::newRow("certificate file") << "awsCASelectFile_btn";
    QTest::newRow("command file, open") << "openFromFile_btn";
    QTest::newRow("command file, save") << "saveToFile_btn";
}

void TestShellClose::closeWithAFileDialogOpen()
{
    QFETCH(QString, button);
    korvenaMain *window = f->window;
    // Qt's own file dialog, as the program runs it.
    FileChooser::setCurrent(nullptr);
    const auto dialogShown = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog *>(w) && w->isVisible())
                return true;
        }
        return false;
    };
    const auto trigger = [=] {
        // Pressed as a user does; the button's page need not show for it.
        f->child<QAbstractButton>(qPrintable(button))->click();
    };
    // Without the close, the program would wait in the dialog for good: the
    // bound only keeps a failing run short.
    const int code = closeDuring(trigger, dialogShown, 15000);
    QCOMPARE(code, 0);
    keepRunning(kUserLoopAfterClose);

    QVERIFY(window->isHidden());
    QCOMPARE(shownWindows(), QStringList());
    QCOMPARE(f->boxes.seen.size(), boxesAtClose);
}

void TestShellClose::busyWindowStaysWhileReading()
{
    korvenaMain *window = f->window;
    CabledDevice *gateway = f->connectCabled(QStringLiteral("RK5587"));
    QVERIFY(gateway);
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    // The read's first answer late: the read runs on while the user presses
    // below, and the answers after it come at once.
    QVERIFY(gateway->addFault(QStringLiteral("slow=%1@get*1").arg(TestTime::ms(800))));
    gateway->clearLog();
    f->requests.clear();
    QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
    QTRY_VERIFY(busy->isVisible() && !requestHeads(gateway).isEmpty());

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

    QVERIFY(f->waitIdle());
    QVERIFY(busy->isHidden());
    QCOMPARE(tabs->currentIndex(), tabBefore);
    QVERIFY(!f->requests.kinds().contains(ACCESS_READ_STATUS));
    QVERIFY(!requestOrder(gateway).join(' ').contains(QStringLiteral("set")));

    // The same press once the read has ended reaches the tab.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, tabAt);
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(f->waitIdle());
}


namespace {

QStringList changedSettings(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    QStringList keys;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) != it.value())
            keys << it.key();
    }
    return keys;
}

} // namespace

namespace {

struct Save {
    const char *name;
    const char *model;
    const char *menu;
    QStringList typed;   // "edit=text"
    const char *save;
};

const Save kSaves[] = {
    {"RK4442 LoRaWAN Basic", "RK4442", "lorawan_btn",
     {"ApplicationPort_lineedit=42", "devAddr_lineEdit=26011111"}, "generalBasicSave_btn"},
    {"RK5277 General", "RK5277", "general_btn", {"dataPollInterval_lineEdit=61"}, "generalSave_btn"},
    {"RK5587 gateway Basic", "RK5587", "general_btn", {"mudbusDescription_lineEdit=Energy meters hall 2"},
     "mudbusBasicSave_btn"},
    {"RK44-D4 settings", "RK44-D4", "deviceSetting_btn", {"loraReportingInterval_lineedit=20"},
     "deviceSettingSave_btn"},
};

// The save's page read and the values typed, as a user does.
bool openAndType(WindowFixture &f, const QString &menu, const QStringList &typed)
{
    QTest::mouseClick(f.child<QAbstractButton>(qPrintable(menu)), Qt::LeftButton);
    if (!f.waitIdle())
        return false;
    for (const QString &t : typed)
        f.child<QLineEdit>(qPrintable(t.section('=', 0, 0)))->setText(t.section('=', 1));
    return true;
}

// What a save or an import does on a device of the model without a close:
// its SETs, as the device logs them, the settings they change, and the
// boxes it brought (none, when it went well).
struct WholeWrite {
    int sets = 0;
    QStringList changed;
    QStringList said;
};

// The device answers the SET that goes out after `answered` SETs late, and
// every other one at once: a close that waits for the count is delivered
// while that SET runs, even on a loaded machine.
QString lateSetAfter(int answered)
{
    return QStringLiteral("slow=%1@set+%2*1").arg(TestTime::ms(1000)).arg(answered);
}

// Where a device that stops answering is tried: after the first SET, and
// after the last SET but one.
bool silentRowAt(int at, int sets)
{
    return at < sets && (at == 1 || at == sets - 1);
}

} // namespace

void TestShellClose::closeLetsASaveEnd_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("save");
    // The close comes once this many of the save's SETs have gone out.
    QTest::addColumn<int>("closeAt");
    // The device answers no SET after those: the save fails there.
    QTest::addColumn<bool>("silentAfter");
    // The same save without a close, on a device of the model.
    QTest::addColumn<int>("wholeSets");
    QTest::addColumn<QStringList>("wholeChanged");
    QTest::addColumn<QStringList>("wholeSaid");

    for (const Save &save : kSaves) {
        // The positions come from the save itself, as the device logs it.
        WholeWrite whole;
        {
            WindowFixture fixture;
            fixture.open();
            CabledDevice *device = fixture.connectCabled(QString::fromLatin1(save.model));
            if (device && openAndType(fixture, QString::fromLatin1(save.menu), save.typed)) {
                const QMap<QString, QByteArray> before = device->settingsSnapshot();
                const int setsBefore = device->requestCount(SimFrame::Set);
                QTest::mouseClick(fixture.child<QAbstractButton>(save.save), Qt::LeftButton);
                if (fixture.waitIdle()) {
                    whole.sets = device->requestCount(SimFrame::Set) - setsBefore;
                    whole.changed = changedSettings(before, device->settingsSnapshot());
                }
                whole.said = fixture.boxes.seen;
            }
        }
        const auto row = [&](int at, bool silentAfter) {
            QTest::addRow("%s, close after SET %d of %d%s", save.name, at, whole.sets,
                          silentAfter ? ", the device silent then" : "")
                << QString::fromLatin1(save.model) << QString::fromLatin1(save.menu) << save.typed
                << QString::fromLatin1(save.save) << at << silentAfter << whole.sets << whole.changed << whole.said;
        };
        // A save that did not run whole still gets its row, which says so.
        for (int at = 1; at <= qMax(1, whole.sets); ++at)
            row(at, false);
        for (int at = 1; at < whole.sets; ++at) {
            if (silentRowAt(at, whole.sets))
                row(at, true);
        }
    }
}

// A window-system close after any one of a save's SETs went out, that SET
// answered late: the program ends once the save has ended, and the device
// holds the whole save, as a device saved without a close does. A device
// that answers no SET after that one fails the save: its one box, said
// before the program ends, names the SET and says the settings before it
// were written, and the device holds just those.
void TestShellClose::closeLetsASaveEnd()
{
    QFETCH(QString, model);
    QFETCH(QString, menu);
    QFETCH(QStringList, typed);
    QFETCH(QString, save);
    QFETCH(int, closeAt);
    QFETCH(bool, silentAfter);
    QFETCH(int, wholeSets);
    QFETCH(QStringList, wholeChanged);
    QFETCH(QStringList, wholeSaid);
    QVERIFY2(wholeSaid.isEmpty(), qPrintable(wholeSaid.join(" / ")));
    QVERIFY(wholeSets >= 2);
    QVERIFY(!wholeChanged.isEmpty());
    korvenaMain *window = f->window;
    Timing::set(Timing::LinkReplyWait, TestTime::ms(3000));

    CabledDevice *rk = f->connectCabled(model);
    QVERIFY(rk);
    QVERIFY(openAndType(*f, menu, typed));
    const QMap<QString, QByteArray> before = rk->settingsSnapshot();
    const int setsBefore = rk->requestCount(SimFrame::Set);
    if (silentAfter) {
        // The SETs up to the close's are answered, none after; the one left
        // unanswered runs out soon.
        QVERIFY(rk->addFault(QStringLiteral("silent@set+%1").arg(closeAt)));
        Timing::set(Timing::LinkReplyWait, TestTime::ms(600));
    } else {
        QVERIFY(rk->addFault(lateSetAfter(closeAt - 1)));
    }
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    bool waitedAndSaidSo = false;
    QTimer check;
    check.setInterval(5);
    connect(&check, &QTimer::timeout, this, [&] {
        if (closeMs < 0 || waitedAndSaidSo)
            return;
        // The save still runs: its last SET has not been answered yet.
        waitedAndSaidSo = window->isVisible() && busy->isVisible() && !busy->taskText().isEmpty()
                          && rk->requestCount(SimFrame::Set) - setsBefore <= wholeSets;
        check.stop();
    });
    check.start();
    const auto trigger = [&] { QTest::mouseClick(f->child<QAbstractButton>(qPrintable(save)), Qt::LeftButton); };
    const auto ready = [&] { return rk->requestCount(SimFrame::Set) - setsBefore >= closeAt; };
    const int code = closeDuring(trigger, ready, kSessionBound, false, !silentAfter);
    QCOMPARE(code, 0);
    QVERIFY(waitedAndSaidSo);
    rk->clearFaults();
    QVERIFY(window->isHidden());
    const QStringList changed = changedSettings(before, rk->settingsSnapshot());
    if (!silentAfter) {
        QCOMPARE(rk->requestCount(SimFrame::Set) - setsBefore, wholeSets);
        QCOMPARE(changed, wholeChanged);
        QCOMPARE(f->boxes.seen.size(), boxesAtClose);
        return;
    }
    // The save stopped at the first SET not answered, and said so once.
    QCOMPARE(rk->requestCount(SimFrame::Set) - setsBefore, closeAt + 1);
    QCOMPARE(f->boxes.seen.size(), boxesAtClose + 1);
    const QString box = f->boxes.seen.last();
    QVERIFY2(box.startsWith("Attention: Set ") && box.contains(" failed."), qPrintable(box));
    QVERIFY2(box.contains("The settings before it were written to the device."), qPrintable(box));
    // The SET left unanswered reached the device whole: it may hold it.
    QVERIFY2(box.contains("it may hold the new value."), qPrintable(box));
    // What the device holds is what the SETs before it wrote: a part of the
    // whole save, nothing else.
    for (const QString &key : changed)
        QVERIFY2(wholeChanged.contains(key), qPrintable(key));
}

namespace {

// The words of the title bar's close question.
const char kCloseQuestion[] = "Closing the korvena";

QString boxWords(QWidget *box)
{
    return box->findChild<QLabel *>(QStringLiteral("messageTips"))->text();
}

// The close question, while it is open.
Message *openCloseQuestion()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<Message *>(w);
        if (box && box->isVisible() && boxWords(box).contains(kCloseQuestion))
            return box;
    }
    return nullptr;
}

// Notes each box that shows while the close question is open.
class OverQuestion : public QObject
{
public:
    OverQuestion() { qApp->installEventFilter(this); }
    ~OverQuestion() override { qApp->removeEventFilter(this); }

    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<Message *>(watched);
        if (event->type() == QEvent::Show && box) {
            Message *question = openCloseQuestion();
            if (question && question != box)
                shown.append(boxWords(box));
        }
        return false;
    }
};

} // namespace

void TestShellClose::closeDuringASavesCheck_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("passes");    // the check passes, and the save writes
    // The title bar's close: its question is answered OK once the check has ended.
    QTest::addColumn<bool>("question");
    // The check's first GET answered late.
    QTest::newRow("the check passes") << QStringLiteral("slow=%1@get*1").arg(TestTime::ms(1000)) << true << false;
    // The device answers no GET of the check.
    QTest::newRow("the device silent in the check") << QStringLiteral("silent@get") << false << false;
    QTest::newRow("the device silent in the check, the question open")
        << QStringLiteral("silent@get") << false << true;
}

// A window-system close while a save reads the device to check that it
// still holds what the page read, before its first SET: the busy window
// says the check and that nothing has been written yet, not a write. A
// check that passes lets the save write before the program ends; one the
// device leaves unanswered says once, before the end, that nothing was
// written, and no SET went.
void TestShellClose::closeDuringASavesCheck()
{
    QFETCH(QString, fault);
    QFETCH(bool, passes);
    QFETCH(bool, question);
    korvenaMain *window = f->window;
    // A late answer is waited for; a silent device's wait runs out soon.
    Timing::set(Timing::LinkReplyWait, TestTime::ms(passes ? 3000 : 600));
    CabledDevice *rk = f->connectCabled(QStringLiteral("RK5277"));
    QVERIFY(rk);
    QVERIFY(openAndType(*f, QStringLiteral("general_btn"), {QStringLiteral("dataPollInterval_lineEdit=61")}));
    const int getsBefore = rk->requestCount(SimFrame::Get);
    const int setsBefore = rk->requestCount(SimFrame::Set);
    QVERIFY(rk->addFault(fault));
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    QString checkWords;
    QTimer check;
    check.setInterval(5);
    connect(&check, &QTimer::timeout, this, [&] {
        if (closeMs < 0 || !checkWords.isEmpty())
            return;
        if (busy->isVisible() && rk->requestCount(SimFrame::Set) == setsBefore)
            checkWords = busy->taskText();
    });
    check.start();
    // The question is answered once the save's end has reached the window
    // (after the window's own row, connected first).
    bool saveEnded = false;
    const QMetaObject::Connection heard = connect(f->worker(), &dvpThread::requestDone, this, [&](int kind, bool) {
        saveEnded |= kind != ACCESS_NONE && kind != ACCESS_READ_STATUS;
    });
    QStringList whileAsked;
    QTimer answer;
    answer.setInterval(5);
    connect(&answer, &QTimer::timeout, this, [&] {
        Message *open = saveEnded ? openCloseQuestion() : nullptr;
        if (!open)
            return;
        answer.stop();
        whileAsked = f->boxes.seen.mid(boxesAtClose);
        QTest::mouseClick(open->findChild<QPushButton *>(QStringLiteral("question_okBtn")), Qt::LeftButton);
    });
    if (question) {
        QVERIFY(SettingsFile().setAskAgain(SettingsFile::CloseQuestion, true));
        f->boxes.next << BoxAnswerer::LeaveOpen;
        answer.start();
    }
    OverQuestion over;
    const auto trigger = [&] { QTest::mouseClick(f->child<QAbstractButton>("generalSave_btn"), Qt::LeftButton); };
    const auto ready = [&] { return rk->requestCount(SimFrame::Get) > getsBefore; };
    const int code = closeDuring(trigger, ready, kSessionBound, question, false);
    check.stop();
    answer.stop();
    disconnect(heard);
    rk->clearFaults();
    QCOMPARE(code, 0);
    QVERIFY(window->isHidden());
    QCOMPARE(over.shown, QStringList());
    int said = 0;
    if (question) {
        // The question alone was open when the save's check ended.
        QCOMPARE(whileAsked.size(), 1);
        QVERIFY2(whileAsked.first().contains(kCloseQuestion), qPrintable(whileAsked.first()));
        said = 1;
    } else {
        QVERIFY2(checkWords.contains("reading the device to check it before writing")
                     && checkWords.contains("Nothing has been written to the device yet.")
                     && !checkWords.contains("Writing"),
                 qPrintable(checkWords));
    }
    if (passes) {
        QVERIFY(rk->requestCount(SimFrame::Set) > setsBefore);
        QCOMPARE(f->boxes.seen.size(), boxesAtClose + said);
        return;
    }
    QCOMPARE(rk->requestCount(SimFrame::Set), setsBefore);
    QCOMPARE(f->boxes.seen.size(), boxesAtClose + said + 1);
    QVERIFY2(f->boxes.seen.last().contains("Nothing was written"), qPrintable(f->boxes.seen.last()));
}

void TestShellClose::closeLetsAnImportEnd_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("closeAt");
    QTest::addColumn<bool>("silentAfter");
    // The file imported whole into another unit, without a close.
    QTest::addColumn<int>("wholeSets");
    QTest::addColumn<QStringList>("wholeChanged");
    QTest::addColumn<QStringList>("wholeSaid");

    const QString path = importFiles.filePath(QStringLiteral("p4.json"));
    WholeWrite whole;
    {
        WindowFixture fixture;
        fixture.open();
        CabledDevice *source = fixture.connectCabled(QStringLiteral("RK44-P4"));
        if (source) {
            fixture.files.next << path;
            QTest::mouseClick(fixture.child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
            fixture.child<QAbstractButton>("exportConfig_btn")->click();
            fixture.waitIdle();
        }
        CabledDevice *device = QFile::exists(path) ? fixture.connectCabled(QStringLiteral("RK44-P4")) : nullptr;
        if (device) {
            const QMap<QString, QByteArray> before = device->settingsSnapshot();
            const int setsBefore = device->requestCount(SimFrame::Set);
            importFile(fixture, path);
            if (fixture.waitIdle()) {
                whole.sets = device->requestCount(SimFrame::Set) - setsBefore;
                whole.changed = changedSettings(before, device->settingsSnapshot());
            }
        }
        whole.said = fixture.boxes.seen;
    }
    const auto row = [&](int at, bool silentAfter) {
        QTest::addRow("RK44-P4, close after SET %d of %d%s", at, whole.sets,
                      silentAfter ? ", the device silent then" : "")
            << path << at << silentAfter << whole.sets << whole.changed << whole.said;
    };
    for (int at = 1; at <= qMax(1, whole.sets); ++at)
        row(at, false);
    for (int at = 1; at < whole.sets; ++at) {
        if (silentRowAt(at, whole.sets))
            row(at, true);
    }
}

void TestShellClose::importFile(WindowFixture &fixture, const QString &path)
{
    QTest::mouseClick(fixture.child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
    fixture.child<QLineEdit>("importConfigFile_lineEdit")->setText(path);
    fixture.child<QAbstractButton>("importConfig_btn")->click();
}

// The same for an import, whose parts go one after the other: a close
// after any of its SETs ends the program once the import has written the
// whole file, as an import without a close does. A device that answers no
// SET after that one stops the import: its one box, said before the
// program ends, names the part and what was written, and the device holds
// a part of the file, nothing else.
void TestShellClose::closeLetsAnImportEnd()
{
    QFETCH(QString, path);
    QFETCH(int, closeAt);
    QFETCH(bool, silentAfter);
    QFETCH(int, wholeSets);
    QFETCH(QStringList, wholeChanged);
    QFETCH(QStringList, wholeSaid);
    QVERIFY2(wholeSaid.isEmpty(), qPrintable(wholeSaid.join(" / ")));
    QVERIFY(wholeSets >= 2);
    QVERIFY(!wholeChanged.isEmpty());
    korvenaMain *window = f->window;
    Timing::set(Timing::LinkReplyWait, TestTime::ms(3000));

    CabledDevice *rk = f->connectCabled(QStringLiteral("RK44-P4"));
    QVERIFY(rk);
    const QMap<QString, QByteArray> before = rk->settingsSnapshot();
    const int setsBefore = rk->requestCount(SimFrame::Set);
    if (silentAfter) {
        QVERIFY(rk->addFault(QStringLiteral("silent@set+%1").arg(closeAt)));
        Timing::set(Timing::LinkReplyWait, TestTime::ms(600));
    } else {
        QVERIFY(rk->addFault(lateSetAfter(closeAt - 1)));
    }
    const auto trigger = [&] { importFile(*f, path); };
    const auto ready = [&] { return rk->requestCount(SimFrame::Set) - setsBefore >= closeAt; };
    // The box of a failed part says the outcome while the program still runs.
    BoxShowNote note([=] { return window->isVisible(); });
    const int code = closeDuring(trigger, ready, kSessionBound, false, !silentAfter);
    QCOMPARE(code, 0);
    rk->clearFaults();
    QVERIFY(window->isHidden());
    const QStringList changed = changedSettings(before, rk->settingsSnapshot());
    if (!silentAfter) {
        QCOMPARE(rk->requestCount(SimFrame::Set) - setsBefore, wholeSets);
        QCOMPARE(changed, wholeChanged);
        QCOMPARE(f->boxes.seen.size(), boxesAtClose);
        return;
    }
    QCOMPARE(rk->requestCount(SimFrame::Set) - setsBefore, closeAt + 1);
    QCOMPARE(f->boxes.seen.size(), boxesAtClose + 1);
    QCOMPARE(note.programRan, QList<bool>{true});
    const QString box = f->boxes.seen.last();
    QVERIFY2(box.contains("Import stopped: ") && box.contains("the parts after it were not sent.")
                 && box.contains("it may hold the new value."),
             qPrintable(box));
    for (const QString &key : changed)
        QVERIFY2(wholeChanged.contains(key), qPrintable(key));
}

QTEST_MAIN(TestShellClose)
#include "tst_shellclose.moc"
