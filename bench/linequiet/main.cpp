// What the line's guard against repeated answers costs a user: every read
// page and tab of the RK5587, RK44-P4, RK5277 and RK4742 read and saved
// unedited, a status read, the connection and its first status report, a
// click that lands during the periodic status read, and the RK44-P4 export's
// reads and file, through the real window and worker at full default timing
// against the in-process simulator (115200 baud, paced). Each step is timed
// with the guard as shipped (LinkLineQuiet and LinkRepeatWatch) and with no
// guard at all (both at 0), side by side and alternating in one run (the
// median of the runs). Goals: <= 1.15 x the step without a guard for a step
// of five requests or more, at most 15 ms more for a shorter one; a save may
// pay one watch besides (the device's turnaround for a SET, as the link
// measured it). The click is timed from the click to its first request at
// the device.
//
//   bench_linequiet [runs] [model]   runs per step and side (9); one model only
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "app/korvenamain.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/dvpthread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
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

// The two sides: the guard as shipped, and none at all.
void guard(bool on)
{
    Timing::reset();
    if (!on) {
        Timing::set(Timing::LinkLineQuiet, 0);
        Timing::set(Timing::LinkRepeatWatch, 0);
    }
}

struct Step {
    QString name;
    // The timed part; it returns the milliseconds it took, or a negative
    // value when it did not end.
    std::function<double()> run;
    // Run before each timed run, not timed; false ends the benchmark.
    std::function<bool()> prepare;
    bool save = false;
    // Timed to its first request: a wait, at most 15 ms more.
    bool firstRequestOnly = false;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, std::atoi(argv[1])) : 9;
    std::printf("%-46s %5s %10s %10s %7s   %s\n", "step", "reqs", "shipped", "no guard", "ratio", "goal");
    QTemporaryDir exports;
    int exported = 0;
    int misses = 0;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (const char *model : {"RK5587", "RK44-P4", "RK5277", "RK4742"}) {
        if (!only.isEmpty() && only != model)
            continue;
        WindowFixture f;
        CabledDevice *d = f.connectCabled(QString::fromLatin1(model));
        if (!d) {
            std::fprintf(stderr, "%s: no connection\n", model);
            return 1;
        }
        d->setLinePacing(true);
        // Every request the device takes, and when the n-th of them came.
        std::atomic<int> handled{0};
        std::atomic<int> markAt{-1};
        std::atomic<qint64> markedNs{-1};
        QElapsedTimer clock;
        clock.start();
        QObject::connect(
            d, &CabledDevice::requestHandled, d,
            [&](int, int) {
                if (++handled == markAt.load())
                    markedNs = clock.nsecsElapsed();
            },
            Qt::DirectConnection);
        guard(true);
        PageWalker walk(&f, PageWalker::SaveScope::CurrentPage);
        const auto timed = [&f](const std::function<void()> &act) {
            QElapsedTimer t;
            t.start();
            act();
            return f.waitIdle(60000) ? t.nsecsElapsed() / 1e6 : -1.0;
        };
        std::vector<Step> steps;
        steps.push_back({QStringLiteral("%1 status").arg(QLatin1String(model)), [&] {
                             return timed([&f] { QTest::mouseClick(f.child<QPushButton>("status_btn"), Qt::LeftButton); });
                         }});
        // The periodic status read, as the status page's timer makes it: how
        // many requests it takes, and how long.
        QTimer *refresh = f.window->pageTimer(PageHost::StatusRefreshTimer);
        const auto refreshNow = [refresh] {
            refresh->setSingleShot(true);
            refresh->start(0);
        };
        QTest::mouseClick(f.child<QPushButton>("status_btn"), Qt::LeftButton);
        f.waitIdle(60000);
        int refreshRequests = handled.load();
        QElapsedTimer refreshTime;
        refreshTime.start();
        refreshNow();
        f.waitIdle(60000);
        const int refreshMs = int(refreshTime.elapsed());
        refreshRequests = handled.load() - refreshRequests;
        Step click{QStringLiteral("%1 click during the status refresh").arg(QLatin1String(model)),
                   [&, refreshRequests, refreshMs] {
                       // A click on the General page three quarters into the
                       // refresh, timed to its first request at the device.
                       const int before = handled.load();
                       markedNs = -1;
                       refreshNow();
                       QTest::qWait(qMax(1, refreshMs * 3 / 4));
                       markAt = qMax(before + refreshRequests, handled.load()) + 1;
                       const qint64 click = clock.nsecsElapsed();
                       QTest::mouseClick(f.child<QPushButton>("general_btn"), Qt::LeftButton);
                       const bool ended = f.waitIdle(60000);
                       refresh->setSingleShot(false);
                       refresh->stop();
                       return ended && markedNs >= click ? (markedNs - click) / 1e6 : -1.0;
                   },
                   [&f] {
                       QTest::mouseClick(f.child<QPushButton>("status_btn"), Qt::LeftButton);
                       return f.waitIdle(60000);
                   }};
        click.firstRequestOnly = true;
        steps.push_back(click);
        steps.push_back({QStringLiteral("%1 connection and status report").arg(QLatin1String(model)),
                         [&f, d] {
                             QElapsedTimer t;
                             t.start();
                             return f.connectCabled(d, QStringLiteral("123456")) ? t.nsecsElapsed() / 1e6 : -1.0;
                         }});
        for (const char *entry : {"general_btn", "application_btn", "lorawan_btn", "channel_btn", "deviceSetting_btn"}) {
            if (!f.child<QPushButton>(entry)->isVisibleTo(f.window) || !walk.open(entry))
                continue;
            walk.eachTab([&](QTabWidget *tabs, int index) {
                const QString place = PageWalker::place(entry, tabs, index);
                // The page shown first, not timed: on another of its tabs
                // for a tab's read, on the tab for its save.
                const auto show = [&f, &walk, entry, tabs](int tab) {
                    if (!walk.open(entry))
                        return false;
                    if (tabs && tabs->currentIndex() != tab)
                        walk.clickTab(tabs, tab);
                    return f.waitIdle(60000);
                };
                const int other = tabs && tabs->count() > 1 ? (index == 0 ? 1 : 0) : index;
                // A click on the tab, or on the menu entry again, reads it.
                const std::function<void()> read = tabs ? std::function<void()>([tabs, index] {
                    QTabBar *bar = tabs->tabBar();
                    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
                })
                                                        : walk.readAgain(entry, nullptr, index);
                steps.push_back({QStringLiteral("%1 %2").arg(QLatin1String(model), place),
                                 [&timed, read] { return timed(read); }, [show, other] { return show(other); }});
                if (!walk.shownSaveButton())
                    return;
                Step save{QStringLiteral("%1 %2 save").arg(QLatin1String(model), place),
                          [&timed, &walk] {
                              return timed([&walk] { QTest::mouseClick(walk.shownSaveButton(), Qt::LeftButton); });
                          },
                          [show, index] { return show(index); }};
                save.save = true;
                steps.push_back(save);
            });
        }
        if (qstrcmp(model, "RK44-P4") == 0) {
            // The export reads what the device holds and writes its file.
            // It reads only what no read has brought since the connection:
            // each run connects again first (not timed).
            steps.push_back({QStringLiteral("RK44-P4 export, its reads and file"),
                             [&] {
                                 return timed([&f, &exports, &exported] {
                                     f.files.next << exports.filePath(QStringLiteral("e%1.json").arg(++exported));
                                     QTest::mouseClick(f.child<QPushButton>("upgrade_btn"), Qt::LeftButton);
                                     f.child<QPushButton>("exportConfig_btn")->click();
                                 });
                             },
                             [&f, d] { return f.connectCabled(d, QStringLiteral("123456")); }});
        }
        for (const Step &s : steps) {
            std::vector<double> shipped, none;
            int requests = 0;
            int watchMs = 0;
            for (int r = 0; r < runs; ++r) {
                for (const bool on : {true, false}) {
                    guard(on);
                    if (s.prepare && !s.prepare()) {
                        std::fprintf(stderr, "%s: no connection\n", qPrintable(s.name));
                        return 1;
                    }
                    const int before = handled.load();
                    const double ms = s.run();
                    if (ms < 0) {
                        std::fprintf(stderr, "%s: did not end\n", qPrintable(s.name));
                        return 1;
                    }
                    (on ? shipped : none).push_back(ms);
                    // The requests of the guard as shipped (its checks too).
                    if (on)
                        requests = handled.load() - before;
                    if (on && s.save) {
                        // One watch of this device after a SET, as the link has it.
                        dvpThread *worker = f.worker();
                        QMetaObject::invokeMethod(
                            worker, [worker, &watchMs] { watchMs = worker->qdvp->lineJudge().turnaroundMs(DVP_FRAME_SET); },
                            Qt::BlockingQueuedConnection);
                    }
                }
            }
            guard(true);
            const double a = median(shipped), b = median(none);

            const bool longStep = requests >= 5 && !s.firstRequestOnly;
            const double allowed = (longStep ? 1.15 * b : b + 15) + (s.save ? watchMs : 0);
            const bool met = a <= allowed;
            misses += met ? 0 : 1;
            const QString goal = QString::fromLatin1(longStep ? "<= 1.15x" : "<= +15 ms")
                                 + (s.save ? QStringLiteral(" + %1 ms").arg(watchMs) : QString());
            std::printf("%-46s %5d %8.1f ms %8.1f ms %6.2fx   %s%s\n", qPrintable(s.name.left(46)), requests, a, b,
                        b > 0 ? a / b : 0.0, qPrintable(goal), met ? "" : "  MISSED");
            std::fflush(stdout);
        }
    }
    std::printf("%d steps missed their goal\n", misses);
    return 0;
}
