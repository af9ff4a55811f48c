#include "windowfixture.h"

#include "animationclock.h"
#include "windowprobe.h"
#include "workeridle.h"

#include "core/errorreports.h"
#include "core/windowfit.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/serialportsetting.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/settingspath.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <cmath>

namespace TestSupport {

QString labelText(QWidget *parent, const char *name)
{
    return child<QLabel>(parent, name)->text();
}

QStringList visibleMenuFrames(korvenaMain *window)
{
    static const char *const frames[] = {
        "application_frame", "status_frame",  "general_frame", "setting_frame",
        "upgrade_frame",     "channel_frame", "lorawan_frame", "deviceSettings_frame",
    };
    QStringList out;
    for (const char *name : frames) {
        if (!child<QWidget>(window, name)->isHidden())
            out.append(QLatin1String(name));
    }
    return out;
}

bool saveInDialog(korvenaMain *window, const QString &portName, int type, const QString &password)
{
    SerialPortSetting *dialog = KorvenaMainProbe::serialSetting(window);
    auto *ports = child<QComboBox>(dialog, "serialPort_cbx");
    child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(type);
    const int index = ports->findText(portName);
    if (index < 0) {
        qWarning("port %s is not listed", qPrintable(portName));
        return false;
    }
    ports->setCurrentIndex(index);
    child<QLineEdit>(dialog, "loginPwd_lineedit")->setText(password);
    QTest::mouseClick(child<QPushButton>(dialog, "save_btn"), Qt::LeftButton);
    return true;
}

} // namespace TestSupport

namespace {

// Connection texts of the serial page.
const char kCabledConnected[] = " Serial port is connected.";
const char kNfcConnected[] = " NFC is connected.";

} // namespace

WindowFixture::WindowFixture()
{
    initKorvenaResources();
    // The action status stays while a test reads it.
    timing.set(Timing::StatusTextClear, 60000);
    // Only a test's own requests go out: the periodic status reads (cabled,
    // after a power-on, and gateway) come ten minutes apart, however slowly
    // the test runs. A test of the refresh itself sets its own interval.
    timing.set(Timing::StatusRefresh, 600000);
    timing.set(Timing::StatusRefreshAfterPowerOn, 600000);
    timing.set(Timing::DtuStatusRefresh, 600000);
    // Bounds on an answer, not pauses: generous for a busy machine, and
    // grown with the tests' own bounds on a slower one.
    timing.set(Timing::LinkReplyWait, TestTime::ms(2000));
    timing.set(Timing::ReaderReadWait, TestTime::ms(2000));
    SettingsPath::setDirectory(settingsDir.path());
    // Set before the simulator exists: it announces its ports there, and the
    // serial dialog lists them from there.
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    sim = new Simulator;
    // The offscreen platform's one screen is 800 x 600, smaller than any
    // desktop the window meets; there the window is fitted as on a screen
    // of 1600 x 1000 (the pictures' X server), so that it keeps the form's
    // size. Under an X server its screen counts. A test of the fit sets
    // its own area before the window is made.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        WindowFit::setScreenArea(QRect(0, 0, 1600, 1000));
}

WindowFixture::~WindowFixture()
{
    delete window;
    window = nullptr;
    // The password field's clear-button fade outlives the window by up to
    // 160 ms; it must not outlive the test.
    AnimationClock::endAll();
    delete sim;
    SettingsPath::setDirectory(QString());
    WindowFit::setScreenArea(QRect());
}

korvenaMain *WindowFixture::open()
{
    if (!window) {
        window = new korvenaMain;
        requests.attach(window);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the main window was not exposed");
    }
    return window;
}

SerialPortSetting *WindowFixture::serialDialog()
{
    return KorvenaMainProbe::serialSetting(open());
}

dvpThread *WindowFixture::worker()
{
    return KorvenaMainProbe::dvpWorker(open());
}

QThread *WindowFixture::workerThread()
{
    return KorvenaMainProbe::workerThread(open());
}

bool WindowFixture::connectCabled(CabledDevice *device, const QString &password)
{
    open();
    // The dialog lists the ports present when the settings were last loaded.
    if (serialDialog()->findChild<QComboBox *>(QStringLiteral("serialPort_cbx"))->findText(device->name()) < 0)
        window->loadConfig();
    if (!TestSupport::saveInDialog(window, device->name(), CONN_SERIAL, password))
        return false;
    const QString want = QString::fromLatin1(kCabledConnected);
    if (!waitFor([&] { return labelText("serialStatus_label") == want; })) {
        qWarning("not connected: %s", qPrintable(labelText("serialStatus_label")));
        return false;
    }
    return waitIdle();
}

bool WindowFixture::logIn(CabledDevice *device, const std::function<void(QLineEdit *)> &enterPassword)
{
    open();
    SerialPortSetting *dialog = serialDialog();
    auto *ports = TestSupport::child<QComboBox>(dialog, "serialPort_cbx");
    if (ports->findText(device->name()) < 0)
        window->loadConfig();
    enterPassword(TestSupport::child<QLineEdit>(dialog, "loginPwd_lineedit"));
    TestSupport::child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(CONN_SERIAL);
    const int index = ports->findText(device->name());
    if (index < 0) {
        qWarning("port %s is not listed", qPrintable(device->name()));
        return false;
    }
    ports->setCurrentIndex(index);
    boxes.seen.clear();
    QTest::mouseClick(TestSupport::child<QPushButton>(dialog, "save_btn"), Qt::LeftButton);
    const QString connected = QString::fromLatin1(kCabledConnected);
    if (!waitFor([&] { return labelText("serialStatus_label") == connected || !boxes.seen.isEmpty(); })
        || !waitIdle() || !boxes.seen.isEmpty() || labelText("serialStatus_label") != connected) {
        qWarning("not connected: %s", qPrintable(boxes.seen.join(QLatin1String(" / "))));
        return false;
    }
    return true;
}

CabledDevice *WindowFixture::connectCabled(const QString &model)
{
    CabledDevice *device = sim->addCabledDevice(model);
    if (!device) {
        qWarning("the simulator has no model %s", qPrintable(model));
        return nullptr;
    }
    device->setPassword("123456");
    return connectCabled(device, QStringLiteral("123456")) ? device : nullptr;
}

NfcSimPort *WindowFixture::connectNfc(const NfcReaderOptions &options)
{
    NfcSimPort *reader = sim->addNfcReader(options);
    if (!reader) {
        qWarning("no NFC reader");
        return nullptr;
    }
    open();
    if (serialDialog()->findChild<QComboBox *>(QStringLiteral("serialPort_cbx"))->findText(reader->name()) < 0)
        window->loadConfig();
    if (!TestSupport::saveInDialog(window, reader->name(), CONN_NFC, QString()))
        return nullptr;
    const QString want = QString::fromLatin1(kNfcConnected);
    if (!waitFor([&] { return labelText("serialStatus_label") == want; })) {
        qWarning("not connected: %s", qPrintable(labelText("serialStatus_label")));
        return nullptr;
    }
    return waitIdle() ? reader : nullptr;
}

WindowFixture::WorkBound::WorkBound(Simulator *sim, int baseMs)
    : sim(sim), baseMs(baseMs), runOutBefore(qdvp::waitsRunOut())
{
    clock.start();
    if (!sim)
        return;
    for (SimPort *port : sim->ports()) {
        if (auto *device = qobject_cast<CabledDevice *>(port))
            heardBefore.insert(device, device->requestsHeard());
    }
}

qint64 WindowFixture::WorkBound::lateMs() const
{
    // A program that asks for ever earns no more than this.
    constexpr qint64 kMost = 1000;
    qint64 sum = 0;
    if (sim) {
        for (SimPort *port : sim->ports()) {
            if (auto *device = qobject_cast<CabledDevice *>(port)) {
                // A device added since counts from 0.
                const qint64 asked =
                    qBound(qint64(0), qint64(device->requestsHeard() - heardBefore.value(device, 0)), kMost);
                sum += asked * device->answerDelayMs();
            }
        }
    }
    return sum;
}

qint64 WindowFixture::WorkBound::runOutMs() const
{
    // A program that waits on a silent line for ever earns no more than
    // this many waits.
    constexpr qint64 kMostWaits = 40;
    const qint64 runOut = qBound(qint64(0), qint64(qdvp::waitsRunOut() - runOutBefore), kMostWaits);
    return runOut * qMax(Timing::ms(Timing::LinkReplyWait), Timing::ms(Timing::ReaderReadWait));
}

qint64 WindowFixture::WorkBound::ms() const
{
    // The policy's waits for an answer are grown with the tests' bounds
    // already (ScopedTiming); the devices' lateness is not.
    return TestTime::ms(baseMs) + qint64(std::llround(lateMs() * TestTime::factor())) + runOutMs();
}

WindowFixture::LoopBound::LoopBound(const WindowFixture *fixture, int baseMs) : work(fixture->sim, baseMs)
{
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
        if (work.passed())
            QCoreApplication::exit(kLoopBoundPassed);
    });
    timer.start();
}

bool WindowFixture::waitFor(const std::function<bool()> &condition, int baseMs)
{
    const WorkBound bound(sim, baseMs);
    constexpr qint64 kSliceMs = 500;
    for (;;) {
        if (condition())
            return true;
        const qint64 left = bound.left();
        if (left <= 0)
            return false;
        if (QTest::qWaitFor(condition, int(qMin(left, kSliceMs))))
            return true;
    }
}

bool WindowFixture::waitIdle(int timeoutMs)
{
    open();
    const WorkBound work(sim);
    const QElapsedTimer &waited = work.clock;
    const bool followWork = timeoutMs < 0;
    const auto bound = [&]() -> qint64 { return followWork ? work.ms() : timeoutMs; };
    // Followed in slices: the bound grows as the devices are asked more.
    constexpr qint64 kSliceMs = 500;
    for (;;) {
        const int sentBefore = requests.size();
        for (;;) {
            const qint64 left = bound() - waited.elapsed();
            if (left <= 0) {
                qWarning("the worker was still busy after %lld ms", waited.elapsed());
                return false;
            }
            if (TestSupport::waitWorkerIdle(worker(), workerThread(), int(followWork ? qMin(left, kSliceMs) : left)))
                break;
        }
        // The worker's reports have reached the window; its reactions may
        // have sent more, or be posted still.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (requests.size() == sentBefore)
            return true;
        if (waited.elapsed() >= bound()) {
            qWarning("the window kept sending requests for %lld ms", waited.elapsed());
            return false;
        }
    }
}

bool WindowFixture::waitForLineGone(int timeoutMs)
{
    open();
    const QDeadlineTimer deadline(timeoutMs);
    const QString gone = QString::fromLatin1(ErrorReports::kDisconnectedText);
    if (!QTest::qWaitFor([&] { return labelText("serialStatus_label") == gone; }, timeoutMs)) {
        qWarning("the serial page still says \"%s\"", qPrintable(labelText("serialStatus_label")));
        return false;
    }
    // The idle answer comes behind every report the worker sent before it:
    // the connection's end among them.
    return waitIdle(qMax(1, int(deadline.remainingTime())));
}

bool WindowFixture::sendMarker()
{
    emit open()->accessDevice(ACCESS_NONE, QVariantList());
    return waitIdle();
}
