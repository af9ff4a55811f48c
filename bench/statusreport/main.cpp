// GUI-thread cost of one status report with the real main window: the CPU
// time of the GUI thread (its own thread CPU clock) and the instructions it
// retires (a hardware counter on the thread; "n/a" where the kernel gives
// none, then run it under callgrind by hand), per report, cabled and over
// NFC, each beside the same figures for an empty slot that gets the same
// records the same way.
//
// The records come from real exchanges with the in-process simulator: an
// RK4442 on a cable, then an SV500 sensor through the NFC reader (its status
// record and the settings record that the status asks for). Then the window's
// requests are cut off from the worker and the records are handed to the
// window's slots again and again; after each hand-over the events it posted
// (layouts, repaints) are processed, inside the measured time, as the event
// loop would. One report before each run is left out of it (see measure()).
// Goals: a cabled report <= 2 ms and <= 5 M instructions, an NFC report
// (status and settings record) <= 5 ms and <= 10 M instructions.
//
//   bench_statusreport [reports]  reports per figure (200)
// (offscreen unless QT_QPA_PLATFORM says otherwise)
//
// Without a hardware counter, count the instructions with callgrind, which
// instruments only the four measured runs and dumps each under its row's name,
// one file per thread:
//   valgrind --tool=callgrind --instr-atstart=no --separate-threads=yes bench_statusreport 20
//   grep -H -e '^desc: Trigger' -e '^summary' callgrind.out.*.*-01
// and divide each summary by the reports per figure. The files are
// callgrind.out.<pid>.<dump>-<thread>; thread 1 is the GUI thread. Without
// --separate-threads the worker's and the simulator's threads are counted
// too.

#include "app/korvenamain.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/serialportsetting.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/records.h"
#include "worker/settingspath.h"

#include "simulator.h"
#include "windowprobe.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVENA_CALLGRIND 1
#endif

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The records handed to the window, and to the empty slots below.
class EmptySlots : public QObject
{
    Q_OBJECT
public slots:
    void onRecvDeviceStatus(GET_DEVICE_INFO) {}
    void onRecvDeviceSettingStatus(GET_DEVICE_SETTING_INFO) {}
};

qint64 threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Instructions retired by the calling thread in user space; -1 without a counter.
class InstructionCounter
{
public:
    InstructionCounter()
    {
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    }
    ~InstructionCounter()
    {
        if (fd >= 0)
            close(fd);
    }
    qint64 read() const
    {
        long long value = 0;
        if (fd < 0 || ::read(fd, &value, sizeof value) != sizeof value)
            return -1;
        return value;
    }

private:
    int fd = -1;
};

struct Figures {
    double cpuMs = 0;         // median per report
    double cpuMeanMs = 0;
    double instructions = -1; // median per report; -1 unknown
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Figures measure(const char *name, int reports, const InstructionCounter &counter, const std::function<void()> &report)
{
    // One report first, unmeasured: what only the first one does (widgets
    // polished when first shown) is not what every report costs.
    report();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
#ifdef KORVENA_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#else
    Q_UNUSED(name)
#endif
    std::vector<double> cpu, instructions;
    double sum = 0;
    for (int i = 0; i < reports; ++i) {
        const qint64 i0 = counter.read();
        const qint64 t0 = threadCpuNs();
        report();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const qint64 t1 = threadCpuNs();
        const qint64 i1 = counter.read();
        cpu.push_back((t1 - t0) / 1e6);
        sum += (t1 - t0) / 1e6;
        if (i0 >= 0 && i1 >= 0)
            instructions.push_back(double(i1 - i0));
    }
#ifdef KORVENA_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(name);
    CALLGRIND_STOP_INSTRUMENTATION;
#endif
    Figures f;
    f.cpuMs = median(cpu);
    f.cpuMeanMs = reports > 0 ? sum / reports : 0;
    if (!instructions.empty())
        f.instructions = median(instructions);
    return f;
}

void printRow(const char *what, const Figures &f, const char *goal)
{
    char count[32];
    if (f.instructions < 0)
        std::snprintf(count, sizeof count, "n/a");
    else
        std::snprintf(count, sizeof count, "%.2f M", f.instructions / 1e6);
    std::printf("%-44s %8.3f ms %8.3f ms %12s   %s\n", what, f.cpuMs, f.cpuMeanMs, count, goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reports = argc > 1 ? qMax(1, std::atoi(argv[1])) : 200;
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

    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    korvenaMain window;
    window.show();
    KorvenaMainProbe::serialSetting(&window)->hide();
    EmptySlots empty;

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

    const InstructionCounter counter;
    GET_DEVICE_INFO cabledRecord, nfcRecord;
    GET_DEVICE_SETTING_INFO settingsRecord;
    Figures cabledWindow, cabledEmpty, nfcWindow, nfcEmpty;
    int step = 0;  // 0 cabled connection, 1 NFC connection, 2 NFC settings record
    dvpThread *worker = KorvenaMainProbe::dvpWorker(&window);
    auto cutOff = [&] {
        // From here on the window's requests reach nobody: only the records
        // handed over below are processed.
        QObject::disconnect(&window, &korvenaMain::accessDevice, KorvenaMainProbe::dvpWorker(&window), nullptr);
    };
    auto handOver = [&](const char *slot, const char *type, const void *record, QObject *to) {
        QMetaObject::invokeMethod(to, slot, Qt::DirectConnection, QGenericArgument(type, record));
    };

    QObject::connect(worker, &dvpThread::getDevStatus, &app, [&](GET_DEVICE_INFO record) {
        if (step == 0) {
            cabledRecord = record;
            step = 1;
            // After the window has taken the first record itself.
            QTimer::singleShot(0, &app, [&] {
                cutOff();
                cabledWindow = measure("cabled-window", reports, counter, [&] {
                    handOver("onRecvDeviceStatus", "GET_DEVICE_INFO", &cabledRecord, &window);
                });
                cabledEmpty = measure("cabled-empty", reports, counter, [&] {
                    handOver("onRecvDeviceStatus", "GET_DEVICE_INFO", &cabledRecord, &empty);
                });
                emit KorvenaMainProbe::serialSetting(&window)->sendSerialInfo(nfc);
            });
        } else if (step == 1) {
            nfcRecord = record;
            step = 2;
        }
    });
    QObject::connect(worker, &dvpThread::getDeviceSettingStatus, &app, [&](GET_DEVICE_SETTING_INFO record) {
        if (step != 2)
            return;
        settingsRecord = record;
        step = 3;
        QTimer::singleShot(0, &app, [&] {
            cutOff();
            nfcWindow = measure("nfc-window", reports, counter, [&] {
                handOver("onRecvDeviceStatus", "GET_DEVICE_INFO", &nfcRecord, &window);
                handOver("onRecvDeviceSettingStatus", "GET_DEVICE_SETTING_INFO", &settingsRecord, &window);
            });
            nfcEmpty = measure("nfc-empty", reports, counter, [&] {
                handOver("onRecvDeviceStatus", "GET_DEVICE_INFO", &nfcRecord, &empty);
                handOver("onRecvDeviceSettingStatus", "GET_DEVICE_SETTING_INFO", &settingsRecord, &empty);
            });
            app.quit();
        });
    });
    emit KorvenaMainProbe::serialSetting(&window)->sendSerialInfo(cabled);
    const int rc = app.exec();
    if (step != 3) {
        std::fprintf(stderr, "the simulated exchanges did not complete\n");
        return 1;
    }

    std::printf("GUI thread per status report, %d reports each (%s, %s)\n", reports,
                qPrintable(cabledRecord.productName), qPrintable(nfcRecord.productName));
    std::printf("%-44s %11s %11s %12s   %s\n", "", "CPU median", "CPU mean", "instructions", "goal");
    printRow("cabled status record, main window", cabledWindow, "<= 2 ms, <= 5 M instructions");
    printRow("cabled status record, empty slot", cabledEmpty, "");
    printRow("NFC status + settings record, main window", nfcWindow, "<= 5 ms, <= 10 M instructions");
    printRow("NFC status + settings record, empty slot", nfcEmpty, "");
    if (nfcWindow.instructions < 0)
        std::printf("instructions: n/a, no hardware counter for this thread; count them with callgrind (see the "
                    "head of bench/statusreport/main.cpp)\n");
    return rc;
}

#include "main.moc"
