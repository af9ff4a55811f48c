// A user's operation that writes to a device, met as a user meets it,
// through the real window, the real worker and the simulator, with the
// device's own log read back:
//
// - clicks on every button, menu entry and tab of the window, through the
//   window system, all the time an import, a save or an NFC Write runs
//   (between its parts too): none of them reaches the window, and the write
//   ends whole, as one without clicks does;
// - a close while a slow write runs waits, saying the whole time what it
//   waits for and how far the write is; a second close (the window system's,
//   Alt+F4 on the busy window, the title bar's close button or the busy
//   window's Stop) ends the write after the setting the device is taking,
//   and a box says what the device took before the program ends;
// - the title bar's close button and Alt+F4 reach the window while the busy
//   window shows: a read ends at once, a save and an import are let end;
// - once a close waits, the window takes no input: no key or click starts
//   the import again, over the cable or the NFC reader;
// - a factory reset and a power switch say in the busy window what each of
//   their pauses waits for, as it begins.

#include "tests/support/devicelog.h"
#include "tests/support/importwrites.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/passwordverify.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <qpa/qwindowsysteminterface.h>

#include <functional>

namespace {

const char kPassword[] = "123456";
// A bound on a whole session, for a program that never ends: grown with the
// tests' own and with the work the session asked of the devices.
constexpr int kSessionBound = 60000;
// Far beyond any bound: only a stop ends such a wait.
constexpr int kTenMinutes = 600000;

enum class Write { Import, Save, NfcWrite, NfcImport };
// How the user closes: the window system's close of the main window, the
// title bar's close button through the busy window that covers it (its
// question answered OK), Alt+F4 on the busy window (the window manager's
// close of the window that has the keyboard), the busy window's own button.
enum class Close { WindowSystem, TitleButton, AltF4OnBusyWindow, BusyButton };

void press(QWindow *window, const QPoint &local)
{
    const QPoint global = window->mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
}

void key(QWindow *window, int k)
{
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyPress, k,
                                                                                         Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(window, QEvent::KeyRelease, k,
                                                                                         Qt::NoModifier);
}

// Every button of the window that shows and takes clicks, and every tab of
// its shown tab bars, where a user clicks them; the title bar's buttons
// left out (the close has rows of its own, the minimising hides the window).
QVector<QPoint> clickTargets(korvenaMain *window)
{
    QVector<QPoint> at;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        const QString name = b->objectName();
        if (!b->isVisible() || !b->isEnabled() || name == QLatin1String("close_btn")
            || name.startsWith(QLatin1String("min_btn")))
            continue;
        at.append(b->mapTo(window, b->rect().center()));
    }
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i)
            at.append(bar->mapTo(window, bar->tabRect(i).center()));
    }
    return at;
}

// A message box of the program is on the screen.
bool boxShows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("Message"))
            return true;
    }
    return false;
}

// The SETs the device's log shows read back: each followed at once by a GET
// of its value. A SET counts as taken only once read back.
int setsReadBack(const CabledDevice *device)
{
    const QStringList order = requestOrder(device);
    int readBack = 0;
    for (int i = 0; i + 1 < order.size(); ++i) {
        if (order.at(i).startsWith(QLatin1String("set "))
            && order.at(i + 1) == QLatin1String("get ") + order.at(i).mid(4))
            ++readBack;
    }
    return readBack;
}

// Notes each time the busy window goes while the test watches.
class HideWatch : public QObject
{
public:
    HideWatch(QWidget *watched, std::function<void()> hidden) : watched(watched), hidden(std::move(hidden))
    {
        watched->installEventFilter(this);
    }
    ~HideWatch() override
    {
        if (watched)
            watched->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            hidden();
        return false;
    }

private:
    QPointer<QWidget> watched;
    std::function<void()> hidden;
};

// Notes, as each message box shows, whether the program still runs.
class BoxShown : public QObject
{
public:
    explicit BoxShown(std::function<bool()> running) : running(std::move(running)) { qApp->installEventFilter(this); }
    ~BoxShown() override { qApp->removeEventFilter(this); }
    QList<bool> programRan;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("Message"))
            programRan.append(running());
        return false;
    }

private:
    std::function<bool()> running;
};

} // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(Close)

class TestShellOperation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clicksDuringAWrite_data();
    void clicksDuringAWrite();
    void clickAsThePasswordIsGiven();
    void secondCloseStopsASlowWrite_data();
    void secondCloseStopsASlowWrite();
    void closeReachesTheWindowWhileBusy_data();
    void closeReachesTheWindowWhileBusy();
    void noInputOnceTheCloseWaits_data();
    void noInputOnceTheCloseWaits();
    void busyWindowSaysThePauses_data();
    void busyWindowSaysThePauses();

private:
    // The write's device connected and its page ready; for an import, the
    // device's own export in a file.
    bool prepare(Write write);
    // What the user does to start the write.
    void start(Write write);
    // The device's SETs so far (the tag's messages for a sensor).
    int writesOnDevice() const;
    // Runs the application's loop as main() does: trigger starts the
    // user's action, tick runs every 5 ms. The application's exit code,
    // -1 when the bound (boundMs, grown with the work the session asked of
    // the devices: WindowFixture::WorkBound) passed first.
    int session(const std::function<void()> &trigger, const std::function<void()> &tick, int boundMs = kSessionBound);
    void closeBy(Close how);

    WindowFixture *f = nullptr;
    CabledDevice *rk = nullptr;
    NfcSimPort *reader = nullptr;
    QTemporaryDir files;
    QString importPath;
};

void TestShellOperation::init()
{
    f = new WindowFixture;
    f->open();
    rk = nullptr;
    reader = nullptr;
}

void TestShellOperation::cleanup()
{
    delete f;
    f = nullptr;
}

bool TestShellOperation::prepare(Write write)
{
    switch (write) {
    case Write::Import:
    case Write::NfcImport:
        if (write == Write::Import) {
            rk = f->connectCabled(QStringLiteral("RK44-P4"));
            if (!rk)
                return false;
        } else {
            reader = f->connectNfc();
            if (!reader)
                return false;
        }
        importPath = files.filePath(write == Write::Import ? QStringLiteral("p4.json") : QStringLiteral("sv.json"));
        QFile::remove(importPath);
        f->files.next << importPath;
        QTest::mouseClick(f->child<QAbstractButton>("upgrade_btn"), Qt::LeftButton);
        f->child<QAbstractButton>("exportConfig_btn")->click();
        if (!f->waitIdle() || !QFile::exists(importPath))
            return false;
        f->child<QLineEdit>("importConfigFile_lineEdit")->setText(importPath);
        return true;
    case Write::Save:
        rk = f->connectCabled(QStringLiteral("RK4442"));
        if (!rk)
            return false;
        QTest::mouseClick(f->child<QAbstractButton>("lorawan_btn"), Qt::LeftButton);
        if (!f->waitIdle())
            return false;
        f->child<QLineEdit>("ApplicationPort_lineedit")->setText(QStringLiteral("42"));
        f->child<QLineEdit>("devAddr_lineEdit")->setText(QStringLiteral("26011111"));
        return true;
    case Write::NfcWrite:
        reader = f->connectNfc();
        if (!reader)
            return false;
        QTest::mouseClick(f->child<QAbstractButton>("deviceSetting_btn"), Qt::LeftButton);
        if (!f->waitIdle())
            return false;
        f->child<QLineEdit>("loraReportingInterval_lineedit")->setText(QStringLiteral("17"));
        QTest::mouseClick(f->child<QAbstractButton>("deviceSettingSave_btn"), Qt::LeftButton);
        return f->waitIdle() && !f->child<QAbstractButton>("nfcWriteDevSetting_btn")->isHidden();
    }
    return false;
}

void TestShellOperation::start(Write write)
{
    switch (write) {
    case Write::Import:
        f->child<QAbstractButton>("importConfig_btn")->click();
        break;
    case Write::NfcImport:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QAbstractButton>("importConfig_btn")->click();
        break;
    case Write::Save:
        f->child<QAbstractButton>("generalBasicSave_btn")->click();
        break;
    case Write::NfcWrite:
        f->password.enter(QString::fromLatin1(kPassword));
        f->child<QAbstractButton>("nfcWriteDevSetting_btn")->click();
        break;
    }
}

int TestShellOperation::writesOnDevice() const
{
    if (rk)
        return rk->requestCount(SimFrame::Set);
    int writes = 0;
    for (const NfcSensor::Message &m : reader->device()->messageLog()) {
        if (m.direction == NfcSensor::DirWrite && m.command == NfcSensor::WriteParams)
            ++writes;
    }
    return writes;
}

int TestShellOperation::session(const std::function<void()> &trigger, const std::function<void()> &tick, int boundMs)
{
    QTimer ticker;
    ticker.setInterval(5);
    connect(&ticker, &QTimer::timeout, this, tick);
    // The bound follows the work the session asks of the devices.
    WindowFixture::LoopBound bound(f, boundMs);
    QTimer::singleShot(0, this, [&] {
        ticker.start();
        trigger();
    });
    return QApplication::exec();
}

void TestShellOperation::closeBy(Close how)
{
    korvenaMain *window = f->window;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    switch (how) {
    case Close::WindowSystem:
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window->windowHandle());
        break;
    case Close::AltF4OnBusyWindow:
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(busy->windowHandle());
        break;
    case Close::TitleButton: {
        // The click lands where the user sees the close button: on the
        // busy window over it, when that shows.
        QWidget *button = f->child<QWidget>("close_btn");
        const QPoint global = button->mapToGlobal(button->rect().center());
        QWindow *target = busy->isVisible() ? busy->windowHandle() : window->windowHandle();
        press(target, target->mapFromGlobal(global));
        break;
    }
    case Close::BusyButton:
        if (auto *stop = busy->findChild<QAbstractButton *>(QStringLiteral("cancel_btn")); stop && stop->isVisible())
            QTest::mouseClick(stop, Qt::LeftButton);
        break;
    }
}

void TestShellOperation::clicksDuringAWrite_data()
{
    QTest::addColumn<Write>("write");
    QTest::newRow("RK44-P4 import of its own export") << Write::Import;
    QTest::newRow("RK4442 LoRaWAN Basic save") << Write::Save;
    QTest::newRow("sensor Write over the NFC reader") << Write::NfcWrite;
}

// Every button, menu entry and tab clicked through the window system, over
// and over while the write runs and at once whenever the busy window goes
// before its end: nothing reaches the window, and the write ends whole, the
// device holding what the same write without clicks leaves.
void TestShellOperation::clicksDuringAWrite()
{
    QFETCH(Write, write);
    korvenaMain *window = f->window;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    // The footer keeps the outcome until the test has read it.
    Timing::set(Timing::StatusTextClear, kTenMinutes);
    QVERIFY(prepare(write));

    // The same write without clicks first, for what it leaves and sends.
    int wholeWrites = 0;
    QMap<QString, QByteArray> whole;
    QList<int> wholeKinds;
    if (write != Write::NfcWrite) {
        const int before = writesOnDevice();
        f->requests.clear();
        start(write);
        QVERIFY(f->waitIdle());
        QCOMPARE(f->boxes.seen, QStringList());
        wholeWrites = writesOnDevice() - before;
        whole = rk->settingsSnapshot();
        wholeKinds = f->requests.kinds();
        QVERIFY(wholeWrites > 1);
        // Slow enough for clicks to come between its SETs, also where a
        // loaded machine runs the clicker's timer late.
        QVERIFY(rk->addFault(QStringLiteral("slow=%1@set").arg(TestTime::ms(40))));
    } else {
        NfcSensor::Timing timing = reader->device()->sensorTiming();
        timing.pickupMs = 40;
        reader->device()->setSensorTiming(timing);
        wholeWrites = 1;
        wholeKinds = {ACCESS_WRITE_SENSOR_SETTINGS};
    }
    const int before = writesOnDevice();
    f->requests.clear();
    f->boxes.seen.clear();
    const int filesAsked = f->files.asked.size();
    const int passwordsAsked = f->password.asked.size();

    bool running = false;
    int clickRounds = 0;
    // Until the device holds the whole write: a click after the write has
    // ended is the user's next action.
    const auto written = [&] {
        return rk ? writesOnDevice() - before >= wholeWrites
                  : int(reader->device()->image().reportInterval()) == 17 * 60;
    };
    const auto clickEverything = [&] {
        if (!running || written())
            return;
        ++clickRounds;
        for (const QPoint &at : clickTargets(window))
            press(window->windowHandle(), at);
        key(window->windowHandle(), Qt::Key_Return);
    };
    // Dropped with it: the clicks still queued when the row ends.
    QObject clicks;
    QTimer clicker;
    clicker.setInterval(10);
    connect(&clicker, &QTimer::timeout, &clicks, clickEverything);
    // The moment the busy window goes before the write's end: a user's
    // click gets there first.
    HideWatch gaps(busy, [&] { QTimer::singleShot(0, &clicks, clickEverything); });
    // And each step of the write, as the device takes it: the clicks follow
    // the write, not only the clicker's timer, which a loaded machine runs
    // late.
    if (rk) {
        connect(rk, &CabledDevice::requestHandled, &clicks, [&](int type, int) {
            if (type == SimFrame::Set)
                clickEverything();
        }, Qt::QueuedConnection);
    }
    running = true;
    clicker.start();
    start(write);
    QVERIFY(f->waitIdle());
    running = false;
    clicker.stop();
    // The premise: clicks reached the window while the write ran. A GUI
    // thread kept from its core through the whole write runs none in time.
    if (clickRounds == 0)
        QSKIP("premise not met: no click reached the window while the write ran");

    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(f->files.asked.size(), filesAsked);
    QCOMPARE(f->password.asked.size(), passwordsAsked + (write == Write::NfcWrite ? 1 : 0));
    QCOMPARE(f->requests.kinds(), wholeKinds);
    QCOMPARE(writesOnDevice() - before, wholeWrites);
    if (rk) {
        rk->clearFaults();
        QVERIFY(rk->settingsSnapshot() == whole);
    } else {
        QCOMPARE(int(reader->device()->image().reportInterval()), 17 * 60);
    }
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    QVERIFY(!busy->isVisible());
}

// The user gives the password of a sensor's Write and clicks a menu entry
// at once: the click comes after the dialog has gone, before the Write has
// its answer. It reaches nothing, and the Write alone goes out; once the
// Write has ended, the same click opens the page.
void TestShellOperation::clickAsThePasswordIsGiven()
{
    QVERIFY(prepare(Write::NfcWrite));
    korvenaMain *window = f->window;
    QWidget *entry = f->child<QWidget>("lorawan_btn");
    QVERIFY(entry->isVisible());
    const QPoint at = entry->mapTo(window, entry->rect().center());
    HideWatch clickAtOnce(KorvenaMainProbe::passwordVerify(window), [&] { press(window->windowHandle(), at); });
    f->requests.clear();
    start(Write::NfcWrite);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_WRITE_SENSOR_SETTINGS});
    QCOMPARE(int(reader->device()->image().reportInterval()), 17 * 60);
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    QVERIFY(f->boxes.seen.isEmpty());

    press(window->windowHandle(), at);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_READ_LORAWAN}));
}

void TestShellOperation::secondCloseStopsASlowWrite_data()
{
    QTest::addColumn<Write>("write");
    // How late the device answers each SET, at a tenth of a user's time.
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<Close>("second");

    QTest::newRow("import, each SET 2 s late, closed again by the window system")
        << Write::Import << 200 << Close::WindowSystem;
    QTest::newRow("import, each SET 5 s late, the busy window's Stop") << Write::Import << 500 << Close::BusyButton;
    QTest::newRow("save, each SET 2 s late, Alt+F4 on the busy window") << Write::Save << 200 << Close::AltF4OnBusyWindow;
    QTest::newRow("save, each SET 5 s late, the title bar's close button") << Write::Save << 500 << Close::TitleButton;
}

// A close once the device has the second SET of a slow write: the program
// waits, and the busy window says the whole time that it closes once the
// device has taken what is written, and how far the write is. A second
// close while the third SET runs ends the write once it is answered:
// nothing more goes out, a box says what the device took (the settings
// read back as written) before the program ends, and the program ends.
void TestShellOperation::secondCloseStopsASlowWrite()
{
    QFETCH(Write, write);
    QFETCH(int, lateMs);
    QFETCH(Close, second);
    korvenaMain *window = f->window;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    QVERIFY(prepare(write));
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    const int late = TestTime::ms(lateMs);
    Timing::set(Timing::LinkReplyWait, late + TestTime::ms(3000));
    QVERIFY(rk->addFault(QStringLiteral("slow=%1@set").arg(late)));
    const int before = writesOnDevice();
    const int readBackBefore = setsReadBack(rk);
    f->boxes.seen.clear();

    enum { Writing, FirstClose, SecondClose } phase = Writing;
    int atSecondClose = -1;
    QStringList said;           // the busy window's words after the first close, as they changed
    QStringList bare;           // a moment after the first close without them
    BoxShown box([&] { return window->isVisible() && thread; });
    const auto tick = [&] {
        const int writes = writesOnDevice() - before;
        if (phase != Writing && window->isVisible()) {
            const QString text = busy->isVisible() ? busy->taskText() : QString();
            // The words stand until the box that ends the close shows.
            if (text.isEmpty() && !boxShows() && f->boxes.seen.isEmpty())
                bare.append(QStringLiteral("after %1 SETs").arg(writes));
            else if (!text.isEmpty() && (said.isEmpty() || said.last() != text))
                said.append(text);
        }
        if (phase == Writing && writes >= 2) {
            phase = FirstClose;
            closeBy(Close::WindowSystem);
        } else if (phase == FirstClose && writes >= 3) {
            phase = SecondClose;
            atSecondClose = writes;
            closeBy(second);
        }
    };
    const int code = session([&] { start(write); }, tick);
    QCOMPARE(code, 0);
    rk->clearFaults();
    QVERIFY(window->isHidden());
    QVERIFY(thread.isNull());
    QVERIFY(atSecondClose >= 3);
    const int took = writesOnDevice() - before;
    // The SET in flight at the second close, and nothing after it.
    QVERIFY2(took <= atSecondClose + 1, qPrintable(QStringLiteral("%1 SETs, the second close at %2").arg(took).arg(atSecondClose)));

    // The close said what it waited for the whole time, and how far the
    // write was, in words that changed as it went on.
    QVERIFY2(bare.isEmpty(), qPrintable(bare.join(", ")));
    QVERIFY2(said.size() >= 2, qPrintable(said.join(" / ")));
    QVERIFY2(said.first().contains("The program closes once the device has taken"), qPrintable(said.first()));
    const QRegularExpression howFar(write == Write::Import ? QStringLiteral("\\(\\d+ of \\d+\\).*\\d+ settings? so far")
                                                           : QStringLiteral("\\d+ settings? so far"));
    QVERIFY2(said.first().contains(howFar), qPrintable(said.first()));

    // One box, said while the program still ran: what the device took.
    QCOMPARE(box.programRan, QList<bool>{true});
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString told = f->boxes.seen.first();
    // What the device took: every SET read back as written, as the device's
    // log shows it (the two before the third at least), and the SET in
    // flight at the second close where the device answered it taken before
    // its read-back could go; never a SET that did not reach the device.
    const int readBack = setsReadBack(rk) - readBackBefore;
    QVERIFY2(readBack >= 2, qPrintable(QStringLiteral("%1 of %2 SETs read back").arg(readBack).arg(took)));
    const QRegularExpression tookWords(QStringLiteral("the device took (\\d+) setting"));
    const QRegularExpressionMatch m = tookWords.match(told);
    QVERIFY2(m.hasMatch(), qPrintable(told));
    const int saidTaken = m.captured(1).toInt();
    QVERIFY2(saidTaken >= readBack && saidTaken <= took,
             qPrintable(QStringLiteral("said %1, read back %2, reached the device %3: %4")
                            .arg(saidTaken).arg(readBack).arg(took).arg(told)));
    QVERIFY2(told.contains(QStringLiteral("not sent")), qPrintable(told));
}

void TestShellOperation::closeReachesTheWindowWhileBusy_data()
{
    QTest::addColumn<Write>("write");   // Save and Import write; NfcWrite stands for a read here
    QTest::addColumn<bool>("read");
    QTest::addColumn<Close>("how");

    QTest::newRow("a read, the title bar's close button") << Write::Save << true << Close::TitleButton;
    QTest::newRow("a read, Alt+F4") << Write::Save << true << Close::AltF4OnBusyWindow;
    QTest::newRow("a save, the title bar's close button") << Write::Save << false << Close::TitleButton;
    QTest::newRow("a save, Alt+F4") << Write::Save << false << Close::AltF4OnBusyWindow;
    QTest::newRow("an import between its parts, the title bar's close button")
        << Write::Import << false << Close::TitleButton;
    QTest::newRow("a Write over the NFC reader, the title bar's close button")
        << Write::NfcWrite << false << Close::TitleButton;
}

// The title bar's close button and Alt+F4 while the busy window covers the
// window: a read ends at once, with the program; a save and an import are
// let end whole, then the program ends.
void TestShellOperation::closeReachesTheWindowWhileBusy()
{
    QFETCH(Write, write);
    QFETCH(bool, read);
    QFETCH(Close, how);
    korvenaMain *window = f->window;
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(window);
    QVERIFY(prepare(write));
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);

    int wholeWrites = 0;
    if (write == Write::NfcWrite) {
        // The sensor takes the Write's data slowly.
        NfcSensor::Timing timing = reader->device()->sensorTiming();
        timing.pickupMs = 40;
        reader->device()->setSensorTiming(timing);
        wholeWrites = 1;
    } else if (!read) {
        const int before = writesOnDevice();
        start(write);
        QVERIFY(f->waitIdle());
        wholeWrites = writesOnDevice() - before;
        QVERIFY(wholeWrites > 1);
        QVERIFY(rk->addFault(QStringLiteral("slow=%1@set").arg(TestTime::ms(30))));
    } else {
        // The read's first answer would come after ten minutes.
        Timing::set(Timing::LinkReplyWait, kTenMinutes);
        QVERIFY(rk->addFault(QStringLiteral("slow=%1@get").arg(kTenMinutes)));
    }
    const int before = writesOnDevice();
    // The import reads its parts before it writes them: between its parts
    // is once its second write has gone out.
    const int importWritesBefore = writeKinds(f->requests).size();
    f->boxes.seen.clear();
    bool closed = false;
    const auto tick = [&] {
        if (closed || !busy->isVisible())
            return;
        if (read ? rk->requestCount(SimFrame::Get) == 0
                 : write == Write::Import ? writeKinds(f->requests).size() < importWritesBefore + 2
                                          : writesOnDevice() == before)
            return;
        closed = true;
        closeBy(how);
    };
    const auto trigger = [&] {
        if (read) {
            rk->clearLog();
            QTest::mouseClick(f->child<QAbstractButton>("general_btn"), Qt::LeftButton);
        } else {
            start(write);
        }
    };
    const int code = session(trigger, tick);
    QCOMPARE(code, 0);
    QVERIFY(closed);
    QVERIFY(window->isHidden());
    QVERIFY(thread.isNull());
    if (rk)
        rk->clearFaults();
    if (!read)
        QCOMPARE(writesOnDevice() - before, wholeWrites);
    if (write == Write::NfcWrite)
        QCOMPARE(int(reader->device()->image().reportInterval()), 17 * 60);
    // Only the close question, when the title bar's button asked it.
    QCOMPARE(f->boxes.seen.size(), how == Close::TitleButton ? 1 : 0);
}

void TestShellOperation::noInputOnceTheCloseWaits_data()
{
    QTest::addColumn<Write>("write");
    QTest::newRow("cabled import") << Write::Import;
    QTest::newRow("import over the NFC reader") << Write::NfcImport;
}

// A close during an import: until the program has ended, Return, Space and
// clicks on Import reach nothing, and the import is not started again.
void TestShellOperation::noInputOnceTheCloseWaits()
{
    QFETCH(Write, write);
    korvenaMain *window = f->window;
    QVERIFY(prepare(write));
    QPointer<QThread> thread = KorvenaMainProbe::workerThread(window);
    if (rk) {
        QVERIFY(rk->addFault(QStringLiteral("slow=%1@set").arg(TestTime::ms(20))));
    } else {
        NfcSensor::Timing timing = reader->device()->sensorTiming();
        timing.pickupMs = 40;
        reader->device()->setSensorTiming(timing);
    }
    f->requests.clear();
    f->boxes.seen.clear();
    const int passwords = f->password.asked.size();
    QAbstractButton *import = f->child<QAbstractButton>("importConfig_btn");
    const QPoint importAt = import->mapTo(window, import->rect().center());
    int imports = 0;
    connect(import, &QAbstractButton::clicked, this, [&] { ++imports; });

    bool closed = false;
    const auto tick = [&] {
        if (!closed) {
            // Once the import writes (over the reader it reads the tag first).
            if (writeKinds(f->requests).isEmpty())
                return;
            closed = true;
            import->setFocus();
            closeBy(Close::WindowSystem);
            return;
        }
        if (!window->isVisible())
            return;
        key(window->windowHandle(), Qt::Key_Return);
        key(window->windowHandle(), Qt::Key_Space);
        press(window->windowHandle(), importAt);
    };
    const int code = session([&] { start(write); }, tick, 30000);
    QCOMPARE(code, 0);
    QVERIFY(closed);
    QVERIFY(thread.isNull());
    // The one press that started it.
    QCOMPARE(imports, 1);
    QCOMPARE(f->password.asked.size(), passwords + (write == Write::NfcImport ? 1 : 0));
}

void TestShellOperation::busyWindowSaysThePauses_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("page");     // the menu entry of the button's page
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("words");  // the busy window's, as each of the pauses begins
    QTest::addColumn<QStringList>("boxes");

    const QString off = QStringLiteral("Waiting for the device to switch off...");
    // The reset's question answered OK, then its outcome.
    QTest::newRow("factory reset") << "RK5277" << "upgrade_btn" << "reset_btn"
                                   << QStringList{"Waiting for the device to reset to its factory settings...",
                                                  "Waiting for the device to restart after the factory reset..."}
                                   << QStringList{"Attention: This operation will reset the device to the factory "
                                                  "default, please backup and save the configuration before running "
                                                  "the reset.",
                                                  "Attention: Reset successfully!"};
    QTest::newRow("power off") << "RK44-P4" << "status_btn" << "nfcStatusPower_btn" << QStringList{off, off}
                               << QStringList();
}

void TestShellOperation::busyWindowSaysThePauses()
{
    QFETCH(QString, model);
    QFETCH(QString, page);
    QFETCH(QString, button);
    QFETCH(QStringList, words);
    QFETCH(QStringList, boxes);

    rk = f->connectCabled(model);
    QVERIFY(rk);
    // The device is back well within the pauses the test gives it.
    rk->setRestartTime(1);
    QTest::mouseClick(f->child<QAbstractButton>(qPrintable(page)), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    f->boxes.seen.clear();
    WaitingWnd *busy = KorvenaMainProbe::waitingWnd(f->window);
    // Delivered after the window's own handling of the same words: what the
    // busy window shows once the window has taken them.
    QStringList shown;
    const QMetaObject::Connection seen =
        connect(f->worker(), &dvpThread::waitingFor, this, [busy, &shown](const QString &) {
            shown.append(busy->isVisible() ? busy->taskText() : QStringLiteral("(no busy window)"));
        });
    f->child<QAbstractButton>(qPrintable(button))->click();
    const bool idle = f->waitIdle();
    disconnect(seen);
    QVERIFY(idle);
    QCOMPARE(shown, words);
    QCOMPARE(f->boxes.seen, boxes);
    QVERIFY(busy->isHidden());
}

QTEST_MAIN(TestShellOperation)
#include "tst_shelloperation.moc"
