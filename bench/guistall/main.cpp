// Longest event-loop stall of a GUI thread while the worker waits out a
// silent device at full timing (the link's reply wait and polls, about 18 s).
// The GUI thread here is this program's main thread with a 1 ms timer; the
// worker runs on its own thread as in the program. Goal: <= 30 ms.
// A baseline of the same timer with an idle worker comes first, so that what
// the machine's scheduler costs can be told from what the exchange costs.
// On a loaded machine most of a gap is time the GUI thread spent ready but
// waiting for a core; the kernel counts that wait per thread (schedstat), so
// each gap is also given net of it: what is left is time the thread was
// blocked or busy, which is what the program itself can cause.
//
//   bench_guistall [seconds]  baseline of that length (5 s), then one status read of a silent device

#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/records.h"

#include "simulator.h"

#include <QCoreApplication>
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
    QCoreApplication app(argc, argv);
    const int baselineMs = argc > 1 ? qMax(1, std::atoi(argv[1])) * 1000 : 5000;
    registerRecordTypes();
    QTemporaryDir portsDir;
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    Timing::reset();

    Simulator sim;
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK4442"));
    if (!device) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    device->setPassword("123456");
    device->addFault(QStringLiteral("silent@get:0x71"));

    QThread thread;
    auto *worker = new dvpThread;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
    thread.start();

    SerialInfo s;
    s.portName = device->path();
    s.baudrate = 115200;
    s.databits = 8;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    s.type = CONN_SERIAL;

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
    Stalls baseline, exchange;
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
        std::printf("%-28s %6lld ms, %6lld ticks, longest stall %4lld ms, stalls over 30 ms: %lld\n", what, ms,
                    s.ticks, s.longest, s.over30);
        if (s.longestOwn >= 0)
            std::printf("%-28s longest stall net of run-queue waits %4lld ms, over 30 ms: %lld\n", "", s.longestOwn,
                        s.ownOver30);
    };

    QObject::connect(worker, &dvpThread::retConnect, &app, [&](int ret, int ok) {
        if (ret != CONNECT_LOGIN)
            return;
        if (ok != 0) {
            std::fprintf(stderr, "login failed: %d\n", ok);
            app.exit(1);
            return;
        }
        sinceTick.start();
        lastQueued = runQueueWaitNs();
        total.start();
        tick.start(1);
        watch.start();
        QTimer::singleShot(baselineMs, &app, [&] {
            report("baseline (worker idle):", baseline, total.restart());
            current = &exchange;
            watch.setPhase("exchange");
            QMetaObject::invokeMethod(worker, [worker] { worker->getInfo(ACCESS_READ_STATUS, {}); },
                                      Qt::QueuedConnection);
        });
    });
    QObject::connect(worker, &dvpThread::commandError, &app, [&](int, int type, const QString &) {
        tick.stop();
        report("silent-device status read:", exchange, total.elapsed());
        std::printf("goal: longest stall during the exchange <= 30 ms (net of run-queue waits on a loaded machine)\n");
        watch.stop();
        std::printf("where the GUI thread was in its stalls over 30 ms:\n");
        watch.print();
        app.exit(type == CMDERR_LINK_LOST ? 0 : 1);
    });
    QMetaObject::invokeMethod(worker, [worker, s] { worker->connectToDevice(s); }, Qt::QueuedConnection);

    const int rc = app.exec();
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    delete worker;
    return rc;
}
