// Start-up of the program as a user sees it: from the process's start to the
// main window's first paint, and the peak memory (resident set) by then.
// Each run is a fresh process that starts as the program does (platform
// settings, resources, the window, the application style sheet, shown), run 5 times offscreen and 5
// times on an X server (Xvfb, started here when it is installed); medians.
// Goals: <= 350 ms and <= 90 MB. Beside the figures, the median time of each
// step of the start, as a first profile.
//
//   bench_startup [runs (5)]
//   bench_startup --once   one start, prints "<ns at first paint> <peak RSS KiB>"

#include "core/windowfit.h"
#include "app/korvenamain.h"
#include "app/startup.h"
#include "dialogs/korvenaresources.h"
#include "worker/settingspath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <sys/resource.h>

namespace {

qint64 monotonicNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// When each step of the start was over, for the profile printed beside the
// figures: the application, its resources, the window built and styled,
// the window shown, the first paint.
qint64 stepNs[5] = {};

// Notes the end of the window's first paint: the paint event has gone to
// the window and its children in one pass; the zero timer runs after it.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [] {
                rusage usage {};
                getrusage(RUSAGE_SELF, &usage);
                stepNs[4] = monotonicNs();
                std::printf("%lld %ld\n", stepNs[4], usage.ru_maxrss);
                std::fprintf(stderr, "%lld %lld %lld %lld %lld\n", stepNs[0], stepNs[1], stepNs[2], stepNs[3], stepNs[4]);
                std::fflush(stderr);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
    bool seen = false;
};

int once(int argc, char **argv)
{
    prepareApplication();
    QApplication app(argc, argv);
    stepNs[0] = monotonicNs();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    SettingsPath::setDirectory(qEnvironmentVariable("KORVENA_BENCH_SETTINGS"));
    initKorvenaResources();
    // The offscreen platform's one screen is 800 x 600, smaller than the
    // form: the window would fit itself into it with scrolling page areas,
    // which no desktop the program is made for asks. A desktop's free area,
    // as the window tests give it.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        WindowFit::setScreenArea(QRect(0, 0, 1600, 1000));
    stepNs[1] = monotonicNs();
    korvenaMain window;
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    stepNs[2] = monotonicNs();
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    window.raiseSerialDialog();
    stepNs[3] = monotonicNs();
    return app.exec();
}

struct Figures {
    std::vector<double> ms;
    std::vector<double> mb;
    std::vector<double> steps[5];  // ms spent in each step of the start
};

Figures measure(const QString &self, const QProcessEnvironment &env, int runs)
{
    Figures f;
    // One uncounted start first: it writes the settings file, so the counted
    // ones start as a user's later starts do (the serial dialog comes up).
    for (int i = -1; i < runs; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        const qint64 started = monotonicNs();
        p.start(self, {QStringLiteral("--once")});
        if (!p.waitForFinished(60000))
            continue;
        const QList<QByteArray> parts = p.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 2 || i < 0)
            continue;
        f.ms.push_back((parts.at(0).toLongLong() - started) / 1e6);
        f.mb.push_back(parts.at(1).toLongLong() / 1024.0);
        const QList<QByteArray> at = p.readAllStandardError().trimmed().split('\n').last().split(' ');
        if (at.size() == 5) {
            qint64 previous = started;
            for (int s = 0; s < 5; ++s) {
                f.steps[s].push_back((at.at(s).toLongLong() - previous) / 1e6);
                previous = at.at(s).toLongLong();
            }
        }
    }
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

void print(const char *where, const Figures &f)
{
    std::printf("%-10s %zu runs: first paint median %.0f ms (goal <= 350 ms), peak RSS median %.1f MB (goal <= 90 MB)\n",
                where, f.ms.size(), median(f.ms), median(f.mb));
    std::printf("%-10s where the time goes (medians): process and QApplication %.0f ms, resources "
                "%.0f ms, window built and styled %.0f ms, shown %.0f ms, first paint %.0f ms\n",
                "", median(f.steps[0]), median(f.steps[1]), median(f.steps[2]), median(f.steps[3]), median(f.steps[4]));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--once")
        return once(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, std::atoi(argv[1])) : 5;
    const QString self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORVENA_BENCH_SETTINGS"), dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("KORVENA_PORTS_DIR"), dir.path());

    QProcessEnvironment offscreen = env;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    print("offscreen", measure(self, offscreen, runs));

    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("X server   not measured: Xvfb is not installed\n");
        return 0;
    }
    const QString display = QStringLiteral(":%1").arg(90 + QCoreApplication::applicationPid() % 100);
    QProcess server;
    // -noreset: an X server whose last client leaves starts itself over,
    // and the next client waits some 40 ms for it (measured with a bare
    // QApplication); a desktop's server always has clients, so never does.
    server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1600x1000x24"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!server.waitForStarted(10000)) {
        std::printf("X server   not measured: Xvfb did not start\n");
        return 0;
    }
    // The server is up once its socket is there.
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display.mid(1));
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QThread::msleep(50);
    QProcessEnvironment x = env;
    x.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    x.insert(QStringLiteral("DISPLAY"), display);
    print("Xvfb", measure(self, x, runs));
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
