// What the line's quiet interval costs a user's reads: every read page and
// tab of the RK5587, RK44-P4, RK5277 and RK4742, a status read, and the
// RK44-P4 export's reads and file, through
// the real window and worker at full default timing against the in-process
// simulator (115200 baud, paced), each step timed with LinkLineQuiet as
// shipped and at 0, side by side and alternating in one run (the median of
// the runs). Goal: <= 1.15 x the same step at 0 for a step of five requests
// or more, at most 30 ms more for a shorter one.
//
//   bench_linequiet [runs]   runs per step and interval (3)
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "link/timingpolicy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Step {
    QString name;
    std::function<void()> read;
    // Run before each timed run, when given; false ends the benchmark.
    std::function<bool()> prepare;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, std::atoi(argv[1])) : 3;
    const int shipped = Timing::table().at(Timing::LinkLineQuiet).defaultMs;
    std::printf("%-44s %5s %10s %10s %7s   %s\n", "step", "GETs", "quiet", "at 0", "ratio", "goal");
    QTemporaryDir exports;
    int exported = 0;
    int misses = 0;
    for (const char *model : {"RK5587", "RK44-P4", "RK5277", "RK4742"}) {
        WindowFixture f;
        CabledDevice *d = f.connectCabled(QString::fromLatin1(model));
        if (!d) {
            std::fprintf(stderr, "%s: no connection\n", model);
            return 1;
        }
        d->setLinePacing(true);
        Timing::reset();   // full default timing from here on
        PageWalker walk(&f, PageWalker::SaveScope::CurrentPage);
        std::vector<Step> steps;
        steps.push_back({QStringLiteral("%1 status").arg(QLatin1String(model)), [&f] {
                             QTest::mouseClick(f.child<QPushButton>("status_btn"), Qt::LeftButton);
                         }});
        for (const char *entry : {"general_btn", "application_btn", "lorawan_btn", "channel_btn", "deviceSetting_btn"}) {
            if (!f.child<QPushButton>(entry)->isVisibleTo(f.window) || !walk.open(entry))
                continue;
            walk.eachTab([&](QTabWidget *tabs, int index) {
                steps.push_back({QStringLiteral("%1 %2").arg(QLatin1String(model), PageWalker::place(entry, tabs, index)),
                                 walk.readAgain(entry, tabs, index)});
            });
        }
        if (qstrcmp(model, "RK44-P4") == 0) {
            // The export reads what the device holds and writes its file.
            // It reads only what no read has brought since the connection:
            // each run connects again first (not timed).
            steps.push_back({QStringLiteral("RK44-P4 export, its reads and file"),
                             [&f, &exports, &exported] {
                                 f.files.next << exports.filePath(QStringLiteral("e%1.json").arg(++exported));
                                 QTest::mouseClick(f.child<QPushButton>("upgrade_btn"), Qt::LeftButton);
                                 f.child<QPushButton>("exportConfig_btn")->click();
                             },
                             [&f, d] { return f.connectCabled(d, QStringLiteral("123456")); }});
        }
        for (const Step &s : steps) {
            std::vector<double> quiet, none;
            int gets = 0;
            for (int r = 0; r < runs; ++r) {
                for (const int q : {shipped, 0}) {
                    if (s.prepare) {
                        Timing::reset();
                        if (!s.prepare()) {
                            std::fprintf(stderr, "%s: no connection\n", qPrintable(s.name));
                            return 1;
                        }
                        Timing::reset();
                    }
                    Timing::set(Timing::LinkLineQuiet, q);
                    const int before = d->requestCount(SimFrame::Get);
                    QElapsedTimer t;
                    t.start();
                    s.read();
                    if (!f.waitIdle(60000)) {
                        std::fprintf(stderr, "%s: did not end\n", qPrintable(s.name));
                        return 1;
                    }
                    (q ? quiet : none).push_back(t.nsecsElapsed() / 1e6);
                    gets = d->requestCount(SimFrame::Get) - before;
                }
            }
            const double a = median(quiet), b = median(none);
            const bool longStep = gets >= 5;
            const bool met = longStep ? a <= 1.15 * b : a <= b + 30;
            misses += met ? 0 : 1;
            std::printf("%-44s %5d %8.1f ms %8.1f ms %6.2fx   %s%s\n", qPrintable(s.name.left(44)), gets, a, b,
                        b > 0 ? a / b : 0.0, longStep ? "<= 1.15x" : "<= +30 ms", met ? "" : "  MISSED");
        }
        Timing::set(Timing::LinkLineQuiet, shipped);
    }
    std::printf("%d steps missed their goal\n", misses);
    return 0;
}
