// Longest event-loop stall of the GUI thread with the real main window
// (its widgets, painted 60 times a second) and the real worker on its thread,
// at full timing, in three phases against the in-process simulator: 200 status
// reads of a responsive controller, one status read of a silent one (the
// link's one reply wait, about 9 s), and 5 status reads of a sensor
// through the NFC reader. A 1 ms precise timer on the GUI thread measures the
// gaps. Goal: longest stall <= 30 ms.
// A baseline of the same timer with an idle worker comes first, so that what
// the machine's scheduler costs can be told from what the exchanges cost.
// On a loaded machine most of a gap is time the GUI thread spent ready but
// waiting for a core; the kernel counts that wait per thread (schedstat), so
// each gap is also given net of it: what is left is time the thread was
// blocked or busy, which is what the program itself can cause.
//
//   bench_guistall [seconds]  baseline of that length (5 s), then the three phases
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "app/korvenamain.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/message.h"
#include "dialogs/serialportsetting.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/records.h"
#include "worker/settingspath.h"

#include "simulator.h"
#include "windowprobe.h"

#include <QApplication>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Nanoseconds the calling thread has waited on a run queue so far; -1 when
// the kernel does not tell.
qint64 runQueueWaitNs()
{
    std::FILE *f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f)
        return -1;
    unsigned long long running = 0, waiting = 0;
    const int n = std::fscanf(f, "%llu %llu", &running, &waiting);
    std::fclose(f);
    return n == 2 ? qint64(waiting) : -1;
}

std::string firstLine(const std::string &path)
{
    std::string line;
    if (std::FILE *f = std::fopen(path.c_str(), "r")) {
        char buf[256] = {};
        if (std::fgets(buf, sizeof buf, f))
            line = buf;
        std::fclose(f);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Looks at the GUI thread from outside whenever it has not ticked for 30 ms
// and notes where it is: its scheduler state (R running or ready, S or D
// sleeping), the kernel function it sleeps in and its system call. A thread
// that is blocked by the program shows it here; one that only waits for a
// core shows R.
class StallWatch
{
public:
    explicit StallWatch(long tid)
        : taskDir("/proc/self/task/" + std::to_string(tid) + "/")
    {
    }
    ~StallWatch() { stop(); }
    void start()
    {
        lastTick = steadyMs();
        watcher = std::thread([this] { run(); });
    }
    void stop()
    {
        running = false;
        if (watcher.joinable())
            watcher.join();
    }
    void ticked() { lastTick = steadyMs(); }
    void setPhase(const char *name) { phase = name; }
    void print()
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const std::string &n : notes)
            std::printf("  %s\n", n.c_str());
    }

private:
    void run()
    {
        qint64 noted = -1;
        while (running) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const qint64 last = lastTick;
            if (steadyMs() - last <= 30 || noted == last)
                continue;
            noted = last;
            const std::string stat = firstLine(taskDir + "stat");
            const size_t close = stat.rfind(')');
            const char state = close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
            std::lock_guard<std::mutex> lock(mutex);
            if (notes.size() < 40)
                notes.push_back(std::string(phase) + ": state " + state + ", wchan " + firstLine(taskDir + "wchan")
                                + ", syscall " + firstLine(taskDir + "syscall").substr(0, 24));
        }
    }

    const std::string taskDir;
    std::atomic<qint64> lastTick {0};
    std::atomic<bool> running {true};
    std::atomic<const char *> phase {"baseline"};
    std::thread watcher;
    std::mutex mutex;
    std::vector<std::string> notes;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int baselineMs = argc > 1 ? qMax(1, std::atoi(argv[1])) * 1000 : 5000;
    QTemporaryDir portsDir;
    QTemporaryDir settingsDir;
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    SettingsPath::setDirectory(settingsDir.path());
    Timing::reset();

    Simulator sim;
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK4442"));
    NfcSimPort *reader = sim.addNfcReader();
    if (!device || !reader) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    device->setPassword("123456");

    // As the program starts: resources, the application's style sheet, the window.
    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    korvenaMain window;
    window.show();
    KorvenaMainProbe::serialSetting(&window)->hide();
    // The boxes the window shows (the silent device's report) are answered
    // as a user would, a moment after they open.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<Message *>(w);
            if (!box || !box->isVisible())
                continue;
            for (const char *name : {"tip_okBtn", "question_okBtn"}) {
                auto *b = box->findChild<QPushButton *>(QLatin1String(name));
                if (b && b->isVisible()) {
                    b->click();
                    break;
                }
            }
        }
    });
    boxes.start(200);
    // The window repaints as a busy screen would.
    QTimer paint;
    paint.setTimerType(Qt::PreciseTimer);
    QObject::connect(&paint, &QTimer::timeout, [&window] { window.repaint(); });
    paint.start(16);

    struct Stalls {
        qint64 longest = 0;
        qint64 ticks = 0;
        qint64 over30 = 0;
        qint64 longestOwn = -1;  // net of run-queue waits; -1 unknown
        qint64 ownOver30 = 0;
        void add(qint64 gapNs, qint64 queuedNs)
        {
            const qint64 gap = gapNs / 1000000;
            longest = qMax(longest, gap);
            over30 += gap > 30 ? 1 : 0;
            if (queuedNs >= 0) {
                const qint64 own = qMax<qint64>(0, gapNs - queuedNs) / 1000000;
                longestOwn = qMax(longestOwn, own);
                ownOver30 += own > 30 ? 1 : 0;
            }
            ++ticks;
        }
    };
    Stalls baseline, statusReads, silent, nfcReads;
    Stalls *current = &baseline;
    QElapsedTimer sinceTick;
    QElapsedTimer total;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    qint64 lastQueued = -1;
    StallWatch watch(long(syscall(SYS_gettid)));
    QObject::connect(&tick, &QTimer::timeout, [&] {
        watch.ticked();
        const qint64 queued = runQueueWaitNs();
        const qint64 queuedDelta = queued >= 0 && lastQueued >= 0 ? queued - lastQueued : -1;
        lastQueued = queued;
        current->add(sinceTick.nsecsElapsed(), queuedDelta);
        sinceTick.restart();
    });
    auto report = [](const char *what, const Stalls &s, qint64 ms) {
        std::printf("%-32s %6lld ms, %6lld ticks, longest stall %4lld ms, stalls over 30 ms: %lld\n", what, ms,
                    s.ticks, s.longest, s.over30);
        if (s.longestOwn >= 0)
            std::printf("%-32s longest stall net of run-queue waits %4lld ms, over 30 ms: %lld\n", "", s.longestOwn,
                        s.ownOver30);
    };

    SerialInfo cabled;
    cabled.portName = device->path();
    cabled.baudrate = 115200;
    cabled.databits = 8;
    cabled.stopbits = 1;
    cabled.password = QStringLiteral("123456");
    cabled.type = CONN_SERIAL;
    SerialInfo nfc = cabled;
    nfc.portName = reader->path();
    nfc.type = CONN_NFC;

    // Phases: 0 connecting, 1 baseline, 2 status reads, 3 silent device,
    // 4 NFC connection, 5 NFC reads.
    int phase = 0;
    int reads = 0;
    const int kStatusReads = 200;
    const int kNfcReads = 5;
    QMetaObject::Connection records, errors;
    auto readStatus = [&window] { emit window.accessDevice(ACCESS_READ_STATUS, QVariantList()); };
    auto watchWorker = [&] {
        // The worker's reports, beside the window's own slots.
        records = QObject::connect(KorvenaMainProbe::dvpWorker(&window), &dvpThread::getDevStatus, &app, [&](GET_DEVICE_INFO) {
            if (phase == 0) {
                // Connected and the first status read done: the worker is idle.
                phase = 1;
                sinceTick.start();
                lastQueued = runQueueWaitNs();
                total.start();
                tick.start(1);
                watch.start();
                QTimer::singleShot(baselineMs, &app, [&] {
                    report("baseline (worker idle):", baseline, total.restart());
                    phase = 2;
                    reads = 0;
                    current = &statusReads;
                    watch.setPhase("status reads");
                    readStatus();
                });
            } else if (phase == 2) {
                if (++reads < kStatusReads) {
                    readStatus();
                    return;
                }
                report("200 status reads:", statusReads, total.restart());
                phase = 3;
                current = &silent;
                watch.setPhase("silent device");
                device->addFault(QStringLiteral("silent"));
                readStatus();
            } else if (phase == 4) {
                phase = 5;
                reads = 0;
                current = &nfcReads;
                watch.setPhase("NFC reads");
                total.restart();
                readStatus();
            } else if (phase == 5) {
                if (++reads < kNfcReads) {
                    readStatus();
                    return;
                }
                report("5 NFC status reads:", nfcReads, total.elapsed());
                app.quit();
            }
        });
        errors = QObject::connect(KorvenaMainProbe::dvpWorker(&window), &dvpThread::commandError, &app, [&](int, int, const QString &) {
            if (phase != 3)
                return;
            report("silent-device status read:", silent, total.restart());
            device->clearFaults();
            phase = 4;
            current = &baseline;  // the connection itself is not a phase
            // As the serial dialog's Save does.
            QTimer::singleShot(500, &app, [&] { emit KorvenaMainProbe::serialSetting(&window)->sendSerialInfo(nfc); });
        });
    };
    watchWorker();
    emit KorvenaMainProbe::serialSetting(&window)->sendSerialInfo(cabled);

    const int rc = app.exec();
    tick.stop();
    watch.stop();
    Stalls all;
    for (const Stalls *s : {&statusReads, &silent, &nfcReads}) {
        all.longest = qMax(all.longest, s->longest);
        all.longestOwn = qMax(all.longestOwn, s->longestOwn);
    }
    std::printf("longest stall during the exchanges %lld ms (net of run-queue waits %lld ms), idle baseline %lld ms "
                "(goal: longest stall <= 30 ms)\n",
                all.longest, all.longestOwn, baseline.longest);
    std::printf("where the GUI thread was in its stalls over 30 ms:\n");
    watch.print();
    return rc;
}
