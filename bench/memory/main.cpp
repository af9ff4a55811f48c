// The program's resident memory over a long session: status reads, saves
// and device switches through the real main window, in one run of the
// program alone. The simulated devices run in a process of their own
// (korvena-sim), and nothing of the test rig that keeps what it sees (the
// request spy, the box answerer) is attached.
//
// Three phases, one after the other: status reads of a connected RK4442 (the
// status page's refresh), saves of its LoRaWAN page (Save, read back by the
// page), and device switches between the RK4442 and an RK5277 (the serial
// dialog's Save, a new connection each time). After every step the resident
// set size (/proc/self/statm) and the heap in use (mallinfo2) are sampled;
// for each phase the growth per step over its second half, by least squares,
// is printed beside its goal: 0 growth once warm, that is <= 0.02 kB a
// status read, <= 0.2 kB a save and <= 0.2 kB a switch. The heap figure
// moves with what the allocator keeps for itself and with the events under
// way when a sample is taken: what stays allocated is better counted by
// heaptrack over two runs of different lengths (docs/measured.md says how).
//
//   bench_memory [status reads (10000)] [saves (500)] [switches (500)]
// (offscreen unless QT_QPA_PLATFORM says otherwise; the program's waits are
// shrunk to a hundredth, as the tests shrink them: the memory a step takes
// does not depend on how long its pauses last)

#include "app/korvenamain.h"
#include "dialogs/korvenaresources.h"
#include "dialogs/serialportsetting.h"
#include "link/portdirectory.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"
#include "worker/settingspath.h"

#include "windowfixture.h"
#include "windowprobe.h"
#include "workeridle.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    double rssKb = 0;
    double heapKb = 0;
};

Sample sample()
{
    Sample s;
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            s.rssKb = fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
    }
    const struct mallinfo2 m = mallinfo2();
    s.heapKb = double(m.uordblks + m.hblkhd) / 1024.0;
    return s;
}

// Growth per step over the second half of the samples, by least squares.
double slope(const std::vector<double> &values)
{
    const size_t from = values.size() / 2;
    const size_t n = values.size() - from;
    if (n < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = from; i < values.size(); ++i) {
        const double x = double(i - from);
        sx += x;
        sy += values[i];
        sxx += x * x;
        sxy += x * values[i];
    }
    const double d = double(n) * sxx - sx * sx;
    return d == 0 ? 0 : (double(n) * sxy - sx * sy) / d;
}

struct Phase {
    const char *name;
    double goalKb;
    std::vector<double> rss;
    std::vector<double> heap;
};

bool runPhase(Phase &phase, int steps, const std::function<bool()> &step)
{
    // The samples' own memory is taken before the first step.
    phase.rss.reserve(size_t(steps));
    phase.heap.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i) {
        if (!step()) {
            std::fprintf(stderr, "%s: step %d did not complete\n", phase.name, i + 1);
            return false;
        }
        // What the step posted (deferred deletes included) before the sample.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const Sample s = sample();
        phase.rss.push_back(s.rssKb);
        phase.heap.push_back(s.heapKb);
        if ((i + 1) % qMax(1, steps / 10) == 0)
            std::fprintf(stderr, "%s: %d of %d, %.0f kB resident\n", phase.name, i + 1, steps, s.rssKb);
    }
    return true;
}

void report(const Phase &p)
{
    const double rss = slope(p.rss);
    const double heap = slope(p.heap);
    std::printf("%-14s %6zu steps  %9.0f kB -> %9.0f kB  %+9.4f kB/step resident  %+9.4f kB/step heap   goal "
                "<= %.2f kB/step: %s\n",
                p.name, p.rss.size(), p.rss.empty() ? 0.0 : p.rss[p.rss.size() / 2],
                p.rss.empty() ? 0.0 : p.rss.back(), rss, heap, p.goalKb, rss <= p.goalKb ? "met" : "NOT MET");
    // The heap in use while connected, at the phase's end: what the link
    // keeps of the answers it judged is part of it.
    std::printf("%-14s heap in use at its end %9.0f kB\n", p.name, p.heap.empty() ? 0.0 : p.heap.back());
}

} // namespace

int main(int argc, char **argv)
{
    // As the program itself: its diagnostic output goes nowhere.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int statusReads = argc > 1 ? qMax(2, std::atoi(argv[1])) : 10000;
    const int saves = argc > 2 ? qMax(2, std::atoi(argv[2])) : 500;
    const int switches = argc > 3 ? qMax(2, std::atoi(argv[3])) : 500;

    QTemporaryDir portsDir;
    QTemporaryDir settingsDir;
    qputenv("KORVENA_PORTS_DIR", portsDir.path().toLocal8Bit());
    SettingsPath::setDirectory(settingsDir.path());
    Timing::reset();
    Timing::setScale(0.01);
    Timing::set(Timing::LinkReplyWait, 5000);
    Timing::set(Timing::ReaderReadWait, 3000);
    // The periodic refresh waits for the phases, which ask for the reads themselves.
    Timing::set(Timing::StatusRefresh, 24 * 3600 * 1000);
    Timing::set(Timing::StatusRefreshAfterPowerOn, 24 * 3600 * 1000);

    QProcess sim;
    sim.setProgram(QStringLiteral(KORVENA_SIM_PROGRAM));
    sim.setArguments({QStringLiteral("--device"), QStringLiteral("RK4442"), QStringLiteral("--device"),
                      QStringLiteral("RK5277"), QStringLiteral("--no-login-required")});
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start();
    if (!sim.waitForStarted(10000)) {
        std::fprintf(stderr, "korvena-sim did not start\n");
        return 1;
    }
    const bool announced = QTest::qWaitFor([] { return PortDirectory::ports().size() >= 2; }, 20000);
    if (!announced) {
        std::fprintf(stderr, "korvena-sim announced no ports\n");
        return 1;
    }

    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    int rc = 1;
    {
        korvenaMain window;
        window.show();
        dvpThread *worker = KorvenaMainProbe::dvpWorker(&window);
        // Only a count: the window's requests are not kept.
        int sent = 0;
        QObject::connect(&window, &korvenaMain::accessDevice, [&sent] { ++sent; });
        // The worker has run everything, its reports reached the window, and
        // the window asked nothing more meanwhile.
        auto idle = [&] {
            for (;;) {
                const int before = sent;
                if (!TestSupport::waitWorkerIdle(worker, KorvenaMainProbe::workerThread(&window), 60000))
                    return false;
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                if (sent == before)
                    return true;
            }
        };
        // A box would wait for a click: the benchmark says which and stops.
        bool boxShown = false;
        QTimer boxWatch;
        QObject::connect(&boxWatch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->inherits("Message")) {
                    boxShown = true;
                    std::fprintf(stderr, "a box was shown\n");
                    QMetaObject::invokeMethod(w, "close", Qt::QueuedConnection);
                }
            }
        });
        boxWatch.start(50);

        auto connectTo = [&](const char *name) {
            if (!TestSupport::saveInDialog(&window, QLatin1String(name), CONN_SERIAL, QStringLiteral("123456")))
                return false;
            return idle() && !boxShown;
        };
        auto click = [&](const char *button) {
            QTest::mouseClick(TestSupport::child<QPushButton>(&window, button), Qt::LeftButton);
            return idle() && !boxShown;
        };

        Phase status{"status read", 0.02, {}, {}};
        Phase save{"save", 0.2, {}, {}};
        Phase change{"switch", 0.2, {}, {}};
        bool ok = connectTo("RK4442") && click("status_btn")
            && runPhase(status, statusReads, [&] {
                   // What the page's refresh timer does when it runs out.
                   QMetaObject::invokeMethod(KorvenaMainProbe::statusRefreshTimer(&window), "timeout");
                   return idle() && !boxShown;
               })
            && click("lorawan_btn") && runPhase(save, saves, [&] { return click("generalBasicSave_btn"); });
        int next = 0;
        ok = ok && runPhase(change, switches, [&] { return connectTo((next++ % 2) ? "RK4442" : "RK5277"); });
        std::printf("resident memory per step over the second half of each phase (kB; heap: in use by malloc)\n");
        report(status);
        report(save);
        report(change);
        rc = ok ? 0 : 1;
    }
    sim.terminate();
    sim.waitForFinished(5000);
    return rc;
}
