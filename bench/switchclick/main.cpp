// The serial dialog's Save that changes device, on the GUI thread: an
// RK4442 connected on a cable, then the reader of an SV500-VF8 sensor chosen
// in the dialog and Save clicked. The window puts its form back as a first
// connection meets it, the settings file records the port, and the frame
// that follows is laid out and painted. Beside it, in the same run, the same
// Save in a fresh window: a first connection's click.
//
// Measured from the click to the painted frame: the GUI thread's own CPU
// time and the wall time, medians of rounds (each round a new window with
// its own simulator: first click, wait for the sensor, connect the RK4442,
// switch click); and the instructions the GUI thread retires, counted by
// callgrind on another run of this program. Printed: each figure, switch
// click / first click (goal <= 1.5: what a switch restores on top of a
// first connection's click, within one frame), and the switch click's wall
// time (goal <= 16 ms on an idle machine).
//
//   bench_switchclick [rounds (7)]
//   bench_switchclick --instructions [rounds (2)]   callgrind only
//   bench_switchclick --instructions --against OTHER [rounds (2)]
//       callgrind only, this build and OTHER in the same run, and the
//       switch click's this / OTHER (goal <= 1.0)
//   bench_switchclick --against OTHER [runs (3)]
//       the same figures for this build and OTHER (this benchmark built from
//       an earlier commit), runs alternating, and this / OTHER for each
//       (goal <= 1.0 against the commit the switch is to cost no more than)
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "dialogs/korvenaresources.h"
#include "dialogs/serialportsetting.h"
#include "link/serialinfo.h"

#include "simulator.h"
#include "windowfixture.h"
#include "windowprobe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KORVENA_CALLGRIND 1
#endif

namespace {

const char kFirst[] = "first-click";
const char kSwitch[] = "switch-click";

qint64 threadCpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Click {
    double wallMs = 0;
    double cpuMs = 0;
};

// The frame a click asks for: layouts, the window system's answers (a window
// shown is exposed) and the repaints. Reports of the worker that arrive
// meanwhile wait: they are the new connection's, not the click's.
void showFrame()
{
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWindowSystemInterface::sendWindowSystemEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// Chooses the port and its type in the serial dialog, as a user does before
// the click.
bool choose(korvenaMain *window, const QString &portName, int type)
{
    QWidget *dialog = KorvenaMainProbe::serialSetting(window);
    TestSupport::child<QComboBox>(dialog, "type_cbx")->setCurrentIndex(type);
    auto *ports = TestSupport::child<QComboBox>(dialog, "serialPort_cbx");
    const int index = ports->findText(portName);
    if (index < 0)
        return false;
    ports->setCurrentIndex(index);
    TestSupport::child<QLineEdit>(dialog, "loginPwd_lineedit")->clear();
    return true;
}

Click click(korvenaMain *window, const char *name)
{
    auto *save = TestSupport::child<QPushButton>(KorvenaMainProbe::serialSetting(window), "save_btn");
    Click c;
    QElapsedTimer wall;
    const qint64 cpu = threadCpuNs();
    wall.start();
#ifdef KORVENA_CALLGRIND
    CALLGRIND_ZERO_STATS;
    CALLGRIND_START_INSTRUMENTATION;
#endif
    QTest::mouseClick(save, Qt::LeftButton);
    showFrame();
#ifdef KORVENA_CALLGRIND
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(name);
#else
    Q_UNUSED(name)
#endif
    c.wallMs = wall.nsecsElapsed() / 1e6;
    c.cpuMs = (threadCpuNs() - cpu) / 1e6;
    return c;
}

bool waitConnected(WindowFixture &f, const char *text)
{
    return QTest::qWaitFor([&] { return f.labelText("serialStatus_label") == QLatin1String(text); }, 60000)
        && f.waitIdle(60000);
}

// One round in a new window; false when a connection did not come up.
bool round(Click *first, Click *switched)
{
    WindowFixture f;
    NfcReaderOptions options;
    options.model = QStringLiteral("SV500-VF8");
    NfcSimPort *reader = f.sim->addNfcReader(options);
    CabledDevice *controller = f.sim->addCabledDevice(QStringLiteral("RK4442"));
    if (!reader || !controller)
        return false;
    controller->setPassword("123456");
    korvenaMain *window = f.open();
    if (!choose(window, reader->name(), CONN_NFC)) {
        window->loadConfig();
        if (!choose(window, reader->name(), CONN_NFC))
            return false;
    }
    *first = click(window, kFirst);
    if (!waitConnected(f, " NFC is connected."))
        return false;
    if (!f.connectCabled(controller, QStringLiteral("123456")))
        return false;
    if (!choose(window, reader->name(), CONN_NFC))
        return false;
    *switched = click(window, kSwitch);
    return waitConnected(f, " NFC is connected.");
}

// The figures of one run, as a child run prints them for its parent.
struct Figures {
    double firstWall = 0, firstCpu = 0, switchWall = 0, switchCpu = 0;
    double firstInstructions = -1, switchInstructions = -1;  // millions; -1 not counted
};

int measureRun(int rounds)
{
    std::vector<double> firstWall, firstCpu, switchWall, switchCpu;
    for (int i = 0; i < rounds; ++i) {
        Click first, switched;
        if (!round(&first, &switched)) {
            std::fprintf(stderr, "round %d: a connection did not come up\n", i + 1);
            return 1;
        }
        firstWall.push_back(first.wallMs);
        firstCpu.push_back(first.cpuMs);
        switchWall.push_back(switched.wallMs);
        switchCpu.push_back(switched.cpuMs);
    }
    std::printf("figures %.3f %.3f %.3f %.3f\n", median(firstWall), median(firstCpu), median(switchWall),
                median(switchCpu));
    return 0;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a build of this benchmark as a child and reads the figures it prints.
bool runChild(const QString &program, int rounds, Figures *out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--run"), QString::number(rounds)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (words.size() != 5 || words.at(0) != "figures")
        return false;
    out->firstWall = words.at(1).toDouble();
    out->firstCpu = words.at(2).toDouble();
    out->switchWall = words.at(3).toDouble();
    out->switchCpu = words.at(4).toDouble();
    return true;
}

// The GUI thread's instructions per click, in millions, from a run of the
// program under callgrind: each click is one dump, one file per thread;
// thread 1 is the GUI thread.
bool countInstructions(const QString &program, int rounds, Figures *out)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return false;
    QTemporaryDir dir;
    QProcess child;
    // What callgrind says of the system calls it does not know is noise here.
    child.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
    child.setProcessEnvironment(env);
    child.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                           QStringLiteral("--instr-atstart=no"),
                           QStringLiteral("--separate-threads=yes"),
                           QStringLiteral("--callgrind-out-file=") + dir.filePath(QStringLiteral("cg.out")),
                           program, QStringLiteral("--run"), QString::number(rounds)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    std::map<std::string, std::vector<double>> counts;
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("cg.out.*-01")}, QDir::Files);
    for (const QString &name : files) {
        const QByteArray text = readAll(dir.filePath(name));
        std::string trigger;
        double total = -1;
        for (const QByteArray &line : text.split('\n')) {
            // The instructions of the dump: its summary, or its totals when
            // the summary is left at nought.
            if (line.startsWith("desc: Trigger: Client Request: "))
                trigger = line.mid(31).trimmed().toStdString();
            else if (line.startsWith("summary: ") || line.startsWith("totals: "))
                total = std::max(total, line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble());
        }
        if (!trigger.empty() && total >= 0)
            counts[trigger].push_back(total / 1e6);
    }
    if (counts[kFirst].empty() || counts[kSwitch].empty())
        return false;
    out->firstInstructions = median(counts[kFirst]);
    out->switchInstructions = median(counts[kSwitch]);
    return true;
}

void printFigures(const char *who, const Figures &f)
{
    std::printf("%-12s first click %7.2f ms wall %7.2f ms CPU", who, f.firstWall, f.firstCpu);
    if (f.firstInstructions >= 0)
        std::printf(" %7.2f M instr", f.firstInstructions);
    std::printf(" | switch click %7.2f ms wall %7.2f ms CPU", f.switchWall, f.switchCpu);
    if (f.switchInstructions >= 0)
        std::printf(" %7.2f M instr", f.switchInstructions);
    std::printf("\n");
}

void printRatio(const char *what, double a, double b, double goal)
{
    std::printf("  %-44s %.3f (goal <= %.1f)\n", what, b > 0 ? a / b : 0.0, goal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initKorvenaResources();
    const QString styleSheet = applicationStyleSheet();
    if (!styleSheet.isEmpty())
        app.setStyleSheet(styleSheet);
    const QStringList args = app.arguments().mid(1);
    const auto number = [&args](int at, int fallback) {
        const int given = args.value(at).toInt();
        return given > 0 ? given : fallback;
    };
    const QString self = QCoreApplication::applicationFilePath();

    if (args.value(0) == QLatin1String("--run"))
        return measureRun(number(1, 1));

    if (args.value(0) == QLatin1String("--instructions")) {
        // --instructions [--against OTHER] [rounds]
        const bool against = args.value(1) == QLatin1String("--against");
        const QString other = against ? args.value(2) : QString();
        if (against && other.isEmpty()) {
            std::fprintf(stderr, "--against needs the other build's benchmark\n");
            return 1;
        }
        const int rounds = number(against ? 3 : 1, 2);
        Figures f;
        if (!countInstructions(self, rounds, &f)) {
            std::fprintf(stderr, "callgrind gave no counts\n");
            return 1;
        }
        std::printf("GUI-thread instructions (callgrind): first click %.2f M, switch click %.2f M\n",
                    f.firstInstructions, f.switchInstructions);
        printRatio("switch click / first click, instructions", f.switchInstructions, f.firstInstructions, 1.5);
        if (against) {
            Figures o;
            if (!countInstructions(other, rounds, &o)) {
                std::fprintf(stderr, "callgrind gave no counts for %s\n", qPrintable(other));
                return 1;
            }
            std::printf("%s: first click %.2f M, switch click %.2f M\n", qPrintable(other), o.firstInstructions,
                        o.switchInstructions);
            printRatio("switch click, this build / other, instructions", f.switchInstructions,
                       o.switchInstructions, 1.0);
        }
        return 0;
    }

    if (args.value(0) == QLatin1String("--against")) {
        const QString other = args.value(1);
        const int runs = number(2, 3);
        std::vector<double> thisWall, otherWall, thisCpu, otherCpu, thisInstr, otherInstr;
        for (int i = 0; i < runs; ++i) {
            // Alternating, so that a change of the machine's load falls on both.
            for (const QString &program : {other, self}) {
                Figures f;
                if (!runChild(program, 3, &f) || !countInstructions(program, 1, &f)) {
                    std::fprintf(stderr, "%s failed\n", qPrintable(program));
                    return 1;
                }
                printFigures(program == self ? "this build" : "other", f);
                std::fflush(stdout);
                (program == self ? thisWall : otherWall).push_back(f.switchWall);
                (program == self ? thisCpu : otherCpu).push_back(f.switchCpu);
                (program == self ? thisInstr : otherInstr).push_back(f.switchInstructions);
            }
        }
        std::printf("switch click, this build / %s, medians of %d runs:\n", qPrintable(other), runs);
        printRatio("GUI-thread instructions", median(thisInstr), median(otherInstr), 1.0);
        printRatio("GUI-thread CPU time", median(thisCpu), median(otherCpu), 1.0);
        printRatio("wall time", median(thisWall), median(otherWall), 1.0);
        return 0;
    }

    Figures f;
    if (!runChild(self, number(0, 7), &f)) {
        std::fprintf(stderr, "the measured run failed\n");
        return 1;
    }
    const bool counted = countInstructions(self, 2, &f);
    std::printf("Save in the serial dialog, RK4442 -> SV500-VF8 over NFC, to the painted frame; medians\n");
    printFigures("this build", f);
    if (counted)
        printRatio("switch click / first click, GUI instructions", f.switchInstructions, f.firstInstructions, 1.5);
    printRatio("switch click / first click, GUI CPU time", f.switchCpu, f.firstCpu, 1.5);
    printRatio("switch click / first click, wall time", f.switchWall, f.firstWall, 1.5);
    std::printf("  %-44s %.2f ms (goal <= 16 ms on an idle machine)\n", "switch click, wall time", f.switchWall);
    return 0;
}
