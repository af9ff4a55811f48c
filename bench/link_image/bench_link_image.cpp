// A whole cabled firmware upgrade through the worker, at the default waits,
// against a simulated controller whose line runs at 115200 baud and which
// takes the host's bytes no faster than that line carries them. Timed from the
// request to the worker's "done": the re-login, the begin marker, the port
// closed and reopened, the info frame, the data frames with their gaps and
// keep-alives, the end marker and the pause after it.
//
// Printed beside it: the bytes on the wire at 11520 bytes a second plus the
// mandated waits, which no program can beat. Goal: 1.0 <= ratio <= 1.03.
//
// The loop mode runs the same upgrade again and again, with every core kept
// busy by spinning processes of its own, and checks each image the device
// received against the one sent: an image that arrived damaged must never
// end in "done". A failed run prints what the device received (bytes and
// data frames, the first offset that differs, the bytes its receiver threw
// away, the frames it heard). Goal: every run intact and done, or failed and
// reported so; no damaged image reported done.
//
// Run: build/bench/link_image/bench_link_image [data bytes (32768)]
//      build/bench/link_image/bench_link_image --loop RUNS [--busy N (cores)] [data bytes]

#include "link/timingpolicy.h"
#include "simulator.h"
#include "worker/aescipher.h"
#include "worker/dvpthread.h"
#include "worker/records.h"
#include "worker/settingspath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kImageKey = QStringLiteral("Kv7#bench-key!01");
const int kBaud = 115200;
// A frame's delimiters, type and length around its payload.
const int kFrameOverhead = 5;
// Result replies (login, image frames): one result byte.
const int kResultReply = kFrameOverhead + 1;
const int kKeepAliveEvery = 30;
// A fifth-series controller with a software version takes 1000-byte chunks.
const int kChunk = 1000;

void putU32(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

struct Run {
    int result = 0;          // the worker's last upgrade progress code
    double seconds = 0;      // request to result
    bool intact = false;
    int bytesReceived = 0;   // image data bytes the device kept
    int framesReceived = 0;  // data frames the device kept
    int firstDifference = -1;
    int skippedBytes = 0;    // bytes the device's receiver threw away
    int imageFrames = 0;     // image frames (markers, info, data) the device heard
    int keepAlives = 0;
};

// One upgrade against a fresh simulated device and a fresh worker.
Run upgradeOnce(const QString &imagePath, const QByteArray &plainData, int expectedFrames)
{
    Run run;
    Simulator sim;
    sim.setLinePacing(true);
    CabledDevice *device = sim.addCabledDevice(QStringLiteral("RK5277"));
    if (!device) {
        std::fprintf(stderr, "no simulated device\n");
        run.result = 1;
        return run;
    }
    device->setPassword("123456");

    QThread thread;
    auto *worker = new dvpThread;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, worker, &dvpThread::threadStart);
    thread.start();

    SerialInfo s;
    s.portName = device->path();
    s.baudrate = kBaud;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    s.password = QStringLiteral("123456");
    s.type = CONN_SERIAL;

    QEventLoop loop;
    QElapsedTimer clock;
    int step = 0;  // 0 connecting, 1 status read, 2 upgrade
    QObject::connect(worker, &dvpThread::retConnect, &loop, [&](int ret, int ok) {
        if (ret != CONNECT_LOGIN)
            return;
        if (ok != 0) {
            std::fprintf(stderr, "login failed: %d\n", ok);
            run.result = 1;
            loop.quit();
            return;
        }
        // The status read tells the worker the model, which sets the frame size.
        step = 1;
        QMetaObject::invokeMethod(worker, [worker] { worker->getInfo(ACCESS_READ_STATUS, {}); });
    });
    QObject::connect(worker, &dvpThread::getDevStatus, &loop, [&](GET_DEVICE_INFO) {
        if (step != 1)
            return;
        step = 2;
        QVariantMap map;
        map.insert(QStringLiteral("imageName"), imagePath);
        device->clearLog();
        clock.start();
        QMetaObject::invokeMethod(worker, [worker, map] { worker->getInfo(ACCESS_UPGRADE, {map}); });
    });
    QObject::connect(worker, &dvpThread::upgradeProgress, &loop, [&](int progress) {
        if (progress >= 0)
            return;
        run.seconds = double(clock.nsecsElapsed()) / 1e9;
        run.result = progress;
        loop.quit();
    });
    QObject::connect(worker, &dvpThread::commandError, &loop, [&](int count, int type, const QString &) {
        std::fprintf(stderr, "worker error %d (kind %d)\n", count, type);
    });
    QMetaObject::invokeMethod(worker, [worker, s] { worker->connectToDevice(s); });
    loop.exec();
    thread.requestInterruption();
    thread.quit();
    thread.wait();
    delete worker;

    const QByteArray received = device->receivedImage();
    run.bytesReceived = received.size();
    run.framesReceived = device->imageDataFrames();
    run.intact = received == plainData && run.framesReceived == expectedFrames;
    const int common = int(std::min(received.size(), plainData.size()));
    for (int i = 0; i < common && run.firstDifference < 0; ++i) {
        if (received.at(i) != plainData.at(i))
            run.firstDifference = i;
    }
    if (run.firstDifference < 0 && received.size() != plainData.size())
        run.firstDifference = common;
    run.skippedBytes = device->skippedBytes();
    run.imageFrames = device->requestCount(0x03);
    run.keepAlives = device->requestCount(0x06);
    return run;
}

// The load on the machine: the 1-minute load average, and how busy each
// core was between two readings of /proc/stat.
double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

struct CoreTimes {
    std::vector<qint64> busy;
    std::vector<qint64> total;
};

CoreTimes coreTimes()
{
    CoreTimes t;
    QFile f(QStringLiteral("/proc/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return t;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // "cpuN user nice system idle iowait irq softirq steal ..."
        if (!line.startsWith("cpu") || line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        qint64 total = 0;
        for (int i = 1; i < fields.size() && i <= 8; ++i)
            total += fields.at(i).toLongLong();
        const qint64 idle = fields.value(4).toLongLong() + fields.value(5).toLongLong();
        t.busy.push_back(total - idle);
        t.total.push_back(total);
    }
    return t;
}

// The least busy core's share of busy time between two readings, in percent.
double leastBusyCore(const CoreTimes &before, const CoreTimes &after)
{
    double least = 100;
    for (size_t i = 0; i < before.busy.size() && i < after.busy.size(); ++i) {
        const qint64 total = after.total[i] - before.total[i];
        if (total > 0)
            least = std::min(least, 100.0 * double(after.busy[i] - before.busy[i]) / double(total));
    }
    return least;
}

int spin()
{
    // A busy loop that ends with the benchmark, however the benchmark ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 0;
    volatile unsigned long n = 0;
    for (;;)
        n = n + 1;
}

void printRun(int index, const Run &r, int dataBytes, int frames, double load, double leastBusy)
{
    std::printf("run %d: result %d after %.2f s, image %s, load %.1f, least busy core %.0f %%", index, r.result,
                r.seconds, r.intact ? "intact" : "DAMAGED", load, leastBusy);
    if (!r.intact || r.result != UPGRADE_DONE) {
        std::printf("; the device kept %d of %d bytes in %d of %d data frames, first difference at %d, its "
                    "receiver threw away %d bytes, it heard %d image frames and %d keep-alives",
                    r.bytesReceived, dataBytes, r.framesReceived, frames, r.firstDifference, r.skippedBytes,
                    r.imageFrames, r.keepAlives);
    }
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--spin")
        return spin();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int loops = 0;
    int busy = QThread::idealThreadCount();
    if (args.value(0) == QLatin1String("--loop")) {
        loops = qMax(1, args.value(1).toInt());
        args = args.mid(2);
        if (args.value(0) == QLatin1String("--busy")) {
            busy = qMax(0, args.value(1).toInt());
            args = args.mid(2);
        }
    }
    const int dataBytes = args.isEmpty() ? 32768 : qMax(1, args.value(0).toInt());
    registerRecordTypes();
    Timing::reset();
    QTemporaryDir dir;
    SettingsPath::setDirectory(dir.path());
    QSettings(SettingsPath::filePath(), QSettings::IniFormat).setValue(QStringLiteral("Upgrade/imageKey"), kImageKey);

    // A controller image: 16-byte header (first value, tag, A, B), then data.
    QByteArray plain;
    putU32(plain, 0x11223344);
    plain.append("RK52", 4);
    putU32(plain, 0xa1a2a3a4);
    putU32(plain, 0xb1b2b3b4);
    for (int i = 0; i < dataBytes; ++i)
        plain.append(char((i * 7 + i / 251) & 0xff));
    const QString plainPath = dir.filePath(QStringLiteral("image.plain"));
    const QString imagePath = dir.filePath(QStringLiteral("image.bin"));
    {
        QFile f(plainPath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(plain);
    }
    QByteArray enciphered;
    AesCipher(kImageKey).decryptImageFile(AesCipher::Encipher, plainPath, enciphered);
    {
        QFile f(imagePath);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(enciphered);
    }
    const QByteArray plainData = plain.mid(16);
    const int frames = (dataBytes + kChunk - 1) / kChunk;

    if (loops > 0) {
        std::vector<std::unique_ptr<QProcess>> spinners;
        for (int i = 0; i < busy; ++i) {
            spinners.push_back(std::make_unique<QProcess>());
            spinners.back()->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--spin")});
        }
        std::printf("%d upgrades of %d bytes in %d frames, RK5277 at %d baud, %d busy processes on %d cores\n",
                    loops, dataBytes, frames, kBaud, busy, QThread::idealThreadCount());
        int good = 0;
        int damagedDone = 0;
        int reportedFailed = 0;
        double loadLow = 1e9;
        double loadHigh = 0;
        double leastBusy = 100;
        for (int i = 1; i <= loops; ++i) {
            const CoreTimes before = coreTimes();
            const Run r = upgradeOnce(imagePath, plainData, frames);
            const double load = loadAverage();
            const double busyShare = leastBusyCore(before, coreTimes());
            loadLow = std::min(loadLow, load);
            loadHigh = std::max(loadHigh, load);
            leastBusy = std::min(leastBusy, busyShare);
            printRun(i, r, dataBytes, frames, load, busyShare);
            if (r.result == UPGRADE_DONE && r.intact)
                ++good;
            else if (r.result == UPGRADE_DONE)
                ++damagedDone;
            else
                ++reportedFailed;
        }
        for (auto &p : spinners) {
            p->kill();
            p->waitForFinished(5000);
        }
        std::printf("%d runs under load average %.1f to %.1f, every core at least %.0f %% busy in each run: "
                    "%d intact and done, %d failed and reported failed, %d damaged but reported done "
                    "(goal 0)\n",
                    loops, loadLow, loadHigh, leastBusy, good, reportedFailed, damagedDone);
        return damagedDone == 0 ? 0 : 1;
    }

    const Run r = upgradeOnce(imagePath, plainData, frames);

    // What had to cross the line, one exchange after another: the re-login,
    // the begin marker, the info frame, the data frames, the keep-alives and
    // the end marker, each request with its reply.
    const int keepAlives = frames / kKeepAliveEvery;
    const double wireBytes = (kFrameOverhead + 6 + kResultReply)                   // login
        + (kFrameOverhead + 21 + kResultReply)                                     // begin marker
        + (kFrameOverhead + 16 + kResultReply)                                     // info frame
        + double(dataBytes) + double(kFrameOverhead) * frames                      // data frames
        + double(keepAlives) * (2 * kFrameOverhead)                                // keep-alives
        + (kFrameOverhead + 19 + kResultReply);                                    // end marker
    const double wire = wireBytes / (kBaud / 10.0);
    const double waits = (Timing::ms(Timing::UpgradeReopenPause) + double(frames) * Timing::ms(Timing::UpgradeFrameGap)
                          + Timing::ms(Timing::UpgradeEndPause) + Timing::ms(Timing::UpgradeDonePause))
        / 1000.0;
    std::printf("RK5277 at %d baud: %d bytes in %d frames of %d, %d keep-alives, result %d, image %s\n", kBaud,
                dataBytes, frames, kChunk, keepAlives, r.result, r.intact ? "intact" : "DAMAGED");
    if (!r.intact)
        printRun(1, r, dataBytes, frames, loadAverage(), -1);
    const double ratio = r.seconds / (wire + waits);
    std::printf("wire %.3f s + mandated waits %.3f s = %.3f s; measured %.3f s\n", wire, waits, wire + waits,
                r.seconds);
    std::printf("ratio %.4f (goal 1.0 <= ratio <= 1.03)\n", ratio);
    return (r.result == UPGRADE_DONE && r.intact) ? 0 : 1;
}
