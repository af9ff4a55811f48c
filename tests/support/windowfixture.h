#pragma once

// The real main window offscreen, with the real worker on its thread,
// connected to the in-process simulator in one call, and everything a page
// test needs around it: the timing policy shrunk (restored when the fixture
// goes), a settings file and a port directory of its own, answerers for the
// message boxes, the password dialog and the file dialogs, and a spy on the
// window's requests.
//
//   WindowFixture f;                                   // in init(); delete in cleanup()
//   CabledDevice *rk = f.connectCabled("RK5277");     // dialog saved, status read, worker idle
//   QVERIFY(rk);
//   f.requests.clear();
//   QTest::mouseClick(f.child<QPushButton>("general_btn"), Qt::LeftButton);
//   QVERIFY(f.waitIdle());
//   QCOMPARE(f.requests.kinds(), (QList<int>{ACCESS_READ_GENERAL}));
//   QCOMPARE(f.boxes.seen, QStringList{"Attention: ..."});
//
// "Nothing was sent" is shown by a known request afterwards: sendMarker()
// sends ACCESS_NONE (which reaches a cabled device as a login alone, and a
// sensor not at all) and waits until the worker is idle; whatever the action
// had queued ran before it, so it shows in the spy and the device's log.
//
//   f.password.pressClose();
//   ... the action ...
//   f.sendMarker();
//   QCOMPARE(f.requests.kinds(), (QList<int>{ACCESS_NONE}));

#include "answerers.h"
#include "fileanswerer.h"
#include "requestspy.h"
#include "scopedtiming.h"

#include "app/korvenamain.h"
#include "worker/records.h"

#include "simulator.h"

// The widgets page tests reach most, for child<T>().
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class QLineEdit;
class QThread;
class SerialPortSetting;
class dvpThread;

namespace TestSupport {

// A named child of the given type; a test fails loudly on a missing one.
template <typename T>
T *child(QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

QString labelText(QWidget *parent, const char *name);

// The eight menu frames that a device's status read shows, those shown.
QStringList visibleMenuFrames(korvenaMain *window);

// Picks the port, connection type and password in the serial dialog and
// presses its Save, as a user does. False when the port is not listed.
bool saveInDialog(korvenaMain *window, const QString &portName, int type, const QString &password);

} // namespace TestSupport

class WindowFixture : public QObject
{
    Q_OBJECT

public:
    WindowFixture();
    ~WindowFixture() override;

    // The window, made and shown on the first call.
    korvenaMain *open();

    // A cabled device of the model (password "123456") connected through the
    // serial dialog; returns once the window shows " Serial port is
    // connected.", the connection's status read has run and the worker is
    // idle. Null (with a warning saying why) when that did not happen.
    CabledDevice *connectCabled(const QString &model);
    // The same for an already added device, with the password typed.
    bool connectCabled(CabledDevice *device, const QString &password);
    // The connection dialog as a user fills it: the device's port and
    // "General" picked, the login password put in by enterPassword (typed,
    // pasted) and Save pressed. True once the window shows the device
    // connected, no box came and the worker is idle; false (with a warning)
    // otherwise.
    bool logIn(CabledDevice *device, const std::function<void(QLineEdit *login)> &enterPassword);
    // An NFC reader holding a sensor's tag (options.model), connected as
    // " NFC is connected." and idle.
    NfcSimPort *connectNfc(const NfcReaderOptions &options = NfcReaderOptions());
    // The same for a tag of the model, its other options the reader's defaults.
    NfcSimPort *connectNfc(const QString &model)
    {
        NfcReaderOptions options;
        options.model = model;
        return connectNfc(options);
    }

    // Waits until the worker has run everything sent to it, its reports were
    // handled by the window, and the window sent nothing new meanwhile. A
    // window without a running worker is idle. False after timeoutMs (a
    // bound: see testtime.h); by default the bound follows the work: 15 s,
    // the lateness the row's faults set (answerDelayMs()) on each request
    // the devices heard meanwhile, and each wait for an answer that ran out
    // (qdvp::waitsRunOut()) at the timing policy's length, the base and the
    // lateness grown by the test time factor.
    static constexpr int kFollowWork = -1;
    static constexpr int kIdleBaseMs = 15000;
    bool waitIdle(int timeoutMs = kFollowWork);
    // Waits until the condition holds, bounded as waitIdle() is by default,
    // from baseMs. False when the bound passed first.
    bool waitFor(const std::function<bool()> &condition, int baseMs = kIdleBaseMs);
    // A bound that follows the work from the moment it is made, as
    // waitIdle()'s does by default: baseMs and the lateness of what the
    // devices were asked since, grown by the test time factor, and the
    // waits for an answer that ran out meanwhile. For a wait the fixture
    // does not run itself (a session of the application's own loop).
    class WorkBound
    {
    public:
        explicit WorkBound(Simulator *sim, int baseMs = kIdleBaseMs);
        // The bound now, from the start; it grows as the devices are asked more.
        qint64 ms() const;
        // What is left of it (0 or less once it has passed).
        qint64 left() const { return ms() - clock.elapsed(); }
        bool passed() const { return left() <= 0; }

        QElapsedTimer clock;

    private:
        // The requests' lateness, not yet grown.
        qint64 lateMs() const;
        // The waits for an answer run out, each at the policy's length.
        qint64 runOutMs() const;

        Simulator *sim;
        int baseMs;
        quint64 runOutBefore;
        QHash<CabledDevice *, int> heardBefore;
    };
    // A session of the application's own loop (QApplication::exec()),
    // bounded as WorkBound is from the moment this is made: once the bound
    // has passed it exits the loop with kLoopBoundPassed. Looked at every
    // 100 ms until stop() or its end.
    class LoopBound
    {
    public:
        static constexpr int kLoopBoundPassed = -1;
        explicit LoopBound(const WindowFixture *fixture, int baseMs = kIdleBaseMs);
        void stop() { timer.stop(); }

    private:
        WorkBound work;
        QTimer timer;
    };
    // Sends ACCESS_NONE through the window and waits until the worker is idle.
    bool sendMarker();
    // The line gone (pulled, or closed by a fault): waits until the window
    // has taken the loss whole. The serial page's notice comes first, from
    // a report of its own as the worker notices; the connection's end (its
    // requests ended, the Connect.. frame, the menus gone) comes with a
    // later one, which a test that goes on at the notice can overtake. True
    // once the page says so and the worker's reports have been handled;
    // false (with a warning) after timeoutMs (a bound: see testtime.h).
    bool waitForLineGone(int timeoutMs = TestTime::ms(15000));
    template <typename T>
    T *child(const char *name) { return TestSupport::child<T>(open(), name); }
    QString labelText(const char *name) { return TestSupport::labelText(open(), name); }
    // The footer says that the last operation failed: "Failed", or the
    // failed connection's "Fail".
    bool footerSaysFailure()
    {
        const QString footer = labelText("actionStatus");
        return footer == QLatin1String("Failed") || footer == QLatin1String("Fail");
    }

    // The window's parts that tests reach past the form.
    SerialPortSetting *serialDialog();
    dvpThread *worker();
    QThread *workerThread();

    ScopedTiming timing;
    QTemporaryDir settingsDir;
    QTemporaryDir portsDir;
    Simulator *sim = nullptr;
    BoxAnswerer boxes;
    PasswordAnswerer password;
    FileAnswerer files;
    korvenaMain *window = nullptr;
    // Attached to the window when it is made.
    RequestSpy requests;
};
