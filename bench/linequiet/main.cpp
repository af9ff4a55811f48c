// What a user's steps cost on a clean line (no reply that no request took
// since the connection): every read page and tab of the RK5587, RK44-P4,
// RK5277 and RK4742 read and saved unedited, a status read, the connection
// and its first status report, a click that lands during the periodic status
// read, and the RK44-P4 export's reads and file, through the real window and
// worker at full default timing against the in-process simulator (115200
// baud, paced). Per step: the requests the device got, by kind (GET, SET,
// keep-alive, login, any other), for a save the GETs before its first SET
// (the check that the device still holds what the page read, a
// read-modify-write's own reads) and the read-backs (a GET right after a SET
// of its value: a read the save makes of its own after its first SET is not
// one), and the keep-alives before its first SET; and the median time of
// the runs. The click is timed
// from the click to its first request at the device.
//
// Goals. A read sends exactly the requests a link with no guard sends and
// takes at most 2 % more time: that is weighed against a build that can
// still turn its guard off (side_by_side.py). A save costs at most one GET
// before and one GET after each SET, and at most one keep-alive before its
// first SET (a write that read anything before it says so on a line that
// never repeated; shown apart, so a reader sees it). This program checks the
// save goal on every run itself: a save that breaks it is named on stderr,
// and the program exits with 1 once every step was measured.
//
//   bench_linequiet [runs] [model]   runs per step (9); one model only
// (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "tests/support/pagewalker.h"
#include "tests/support/windowfixture.h"

#include "app/korvenamain.h"
#include "link/timingpolicy.h"
#include "simframe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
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

struct Step {
    QString name;
    // The timed part; it returns the milliseconds it took, or a negative
    // value when it did not end.
    std::function<double()> run;
    // Run before each timed run, not timed; false ends the benchmark.
    std::function<bool()> prepare;
    bool save = false;
};

// A request as the device took it: its kind, and the parameter id of a GET
// or SET (-1 for another kind).
struct Taken {
    int type;
    int id;
};

// The requests of one run of a step, by kind.
struct Tally {
    int all = 0;
    int get = 0;
    int set = 0;
    int keepAlive = 0;
    int login = 0;
    int other = 0;
    // A save's: GETs before its first SET and from it on, keep-alives before it.
    int getsBefore = 0;
    int getsAfter = 0;
    int keepAlivesBefore = 0;

    // In the order the device took them: a save that breaks its goal says them.
    QString order;

    explicit Tally(const std::vector<Taken> &requests)
    {
        QStringList said;
        int lastSetId = -1;
        for (const Taken &r : requests) {
            ++all;
            const bool beforeSet = set == 0;
            said << requestText(r);
            switch (r.type) {
            case SimFrame::Get:
                ++get;
                // After the first SET, what the guard adds is the read-back
                // right after a SET of the value; a read the save makes of
                // its own (the RK44-P4 counter after its GPIO save) is the
                // save's, sent without a guard too.
                if (beforeSet)
                    ++getsBefore;
                else if (r.id == lastSetId)
                    ++getsAfter;
                lastSetId = -1;
                break;
            case SimFrame::Set:
                ++set;
                lastSetId = r.id;
                break;
            case SimFrame::KeepAlive:
                ++keepAlive;
                keepAlivesBefore += beforeSet ? 1 : 0;
                break;
            case SimFrame::Login:
                ++login;
                break;
            default:
                ++other;
            }
        }
        order = said.join(QStringLiteral(", "));
    }

    static QString requestText(const Taken &r)
    {
        const auto withId = [&r](const char *kind) {
            return QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(r.id, 2, 16, QLatin1Char('0'));
        };
        switch (r.type) {
        case SimFrame::Get:
            return withId("get");
        case SimFrame::Set:
            return withId("set");
        case SimFrame::KeepAlive:
            return QStringLiteral("keep-alive");
        case SimFrame::Login:
            return QStringLiteral("login");
        default:
            return QStringLiteral("type %1").arg(r.type, 2, 16, QLatin1Char('0'));
        }
    }

    // The order says every count as well.
    bool operator==(const Tally &o) const { return order == o.order; }

    // What a save spends beyond its goal; empty when it keeps to it.
    QString saveGoalBroken() const
    {
        QStringList broken;
        if (getsBefore > set)
            broken << QStringLiteral("%1 GETs before its first SET for %2 SETs").arg(getsBefore).arg(set);
        if (getsAfter > set)
            broken << QStringLiteral("%1 read-backs for %2 SETs").arg(getsAfter).arg(set);
        if (keepAlivesBefore > 1)
            broken << QStringLiteral("%1 keep-alives before its first SET").arg(keepAlivesBefore);
        return broken.join(QStringLiteral(", "));
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, std::atoi(argv[1])) : 9;
    std::printf("%-46s %5s %4s %4s %5s %5s %5s %6s %5s %8s %11s   %s\n", "step", "reqs", "GET", "SET", "alive", "login",
                "other", "before", "after", "alive1st", "median", "save goal");
    QTemporaryDir exports;
    int exported = 0;
    int broken = 0;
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
        // Every request the device takes, its kind, and when the n-th of them came.
        QMutex taken;
        std::vector<Taken> types;
        std::atomic<int> handled{0};
        std::atomic<int> markAt{-1};
        std::atomic<qint64> markedNs{-1};
        QElapsedTimer clock;
        clock.start();
        QObject::connect(
            d, &CabledDevice::requestHandled, d,
            [&](int type, int id) {
                {
                    QMutexLocker l(&taken);
                    types.push_back({type, id});
                }
                if (++handled == markAt.load())
                    markedNs = clock.nsecsElapsed();
            },
            Qt::DirectConnection);
        const auto takenSince = [&](std::size_t from) {
            QMutexLocker l(&taken);
            return std::vector<Taken>(types.begin() + qint64(qMin(from, types.size())), types.end());
        };
        const auto takenSoFar = [&] {
            QMutexLocker l(&taken);
            return types.size();
        };
        // The fixture shrinks the timing policy for tests; a user has its defaults.
        Timing::reset();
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
        steps.push_back({QStringLiteral("%1 click during the status refresh").arg(QLatin1String(model)),
                         [&, refreshRequests, refreshMs] {
                             // A click on the General page three quarters into
                             // the refresh, timed to its first request at the
                             // device.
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
                         }});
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
                // for a tab's read, on the tab for its save (which a save
                // needs read: it checks what the device holds against it).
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
            std::vector<double> times;
            std::vector<Tally> tallies;
            QStringList boxes;
            for (int r = 0; r < runs; ++r) {
                Timing::reset();
                if (s.prepare && !s.prepare()) {
                    std::fprintf(stderr, "%s: no connection\n", qPrintable(s.name));
                    return 1;
                }
                f.boxes.seen.clear();
                const std::size_t from = takenSoFar();
                const double ms = s.run();
                if (ms < 0) {
                    std::fprintf(stderr, "%s: did not end\n", qPrintable(s.name));
                    return 1;
                }
                times.push_back(ms);
                tallies.emplace_back(takenSince(from));
                for (const QString &box : qAsConst(f.boxes.seen))
                    if (!boxes.contains(box))
                        boxes << box;
            }
            // Every run is judged; the line shows the last run's requests,
            // and says so when another run's differed.
            const Tally &shown = tallies.back();
            const bool steady =
                std::all_of(tallies.cbegin(), tallies.cend(), [&shown](const Tally &t) { return t == shown; });
            QString goal;
            if (s.save) {
                for (const Tally &t : tallies) {
                    const QString why = t.saveGoalBroken();
                    if (!why.isEmpty()) {
                        goal = QStringLiteral("BROKEN");
                        std::fprintf(stderr, "%s: breaks the save goal: %s (%s)\n", qPrintable(s.name), qPrintable(why),
                                     qPrintable(t.order));
                        ++broken;
                        break;
                    }
                }
                if (goal.isEmpty())
                    goal = QStringLiteral("met");
            }
            if (!steady)
                goal += QStringLiteral(" (requests differ between runs)");
            const auto saveColumn = [&s](int n) { return s.save ? QByteArray::number(n) : QByteArray("-"); };
            std::printf("%-46s %5d %4d %4d %5d %5d %5d %6s %5s %8s %8.1f ms   %s\n", qPrintable(s.name.left(46)),
                        shown.all, shown.get, shown.set, shown.keepAlive, shown.login, shown.other,
                        saveColumn(shown.getsBefore).constData(), saveColumn(shown.getsAfter).constData(),
                        saveColumn(shown.keepAlivesBefore).constData(), median(times), qPrintable(goal.trimmed()));
            for (const QString &box : qAsConst(boxes))
                std::fprintf(stderr, "%s: a box came: %s\n", qPrintable(s.name), qPrintable(box));
            std::fflush(stdout);
        }
    }
    std::printf("%d saves broke their goal\n", broken);
    return broken == 0 ? 0 : 1;
}
