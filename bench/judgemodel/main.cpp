// The long run of the judge's model (fuzz/judgemodel): operations on a
// device whose answers the line may repeat 0-500 ms later, at each constant
// lateness (0, 40, 80, 160, 300 ms) and with a lateness that varies request
// to request (0-300 ms) or now and then jumps to 300 ms. Each row runs its
// share of the operations (a seventh) over many seeds, connections of 1, 3,
// 10 and 100 operations, lines that repeat a share of their answers (none,
// 5, 30, all), devices that refuse 10 or 30 % of their SETs and change a
// value on their own before 5 % of the operations. Goal: 0 saves that end
// without a box with a SET the device refused, 0 saves that write back as
// unedited a value the device did not hold when they began, and 0 values
// shown wrongly by a read that ended after the line's first stray; those
// that ended before it are counted.
//
//   bench_judgemodel [operations] [threads] [repeat%] [copy ms]   (12 000 000,
//                    the cores there are, each run's share of repeats in
//                    turn, copies up to 500 ms late; -1 for every share)
//   bench_judgemodel trace SEED ROW [REPEAT% REFUSE% OPERATIONS COPY-MS]   one run, each frame told

#include "fuzz/judgemodel/judgemodel.h"

#include "link/timingpolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Row {
    const char *name;
    JudgeModel::Lateness lateness;
    int lateMs;
};

const Row kRows[] = {
    {"constant 0 ms", JudgeModel::Lateness::Constant, 0},
    {"constant 40 ms", JudgeModel::Lateness::Constant, 40},
    {"constant 80 ms", JudgeModel::Lateness::Constant, 80},
    {"constant 160 ms", JudgeModel::Lateness::Constant, 160},
    {"constant 300 ms", JudgeModel::Lateness::Constant, 300},
    {"varying 0-300 ms", JudgeModel::Lateness::Varying, 300},
    {"prompt, now and then 300 ms", JudgeModel::Lateness::Spiky, 300},
};
const int kRepeats[] = {0, 5, 30, 100};
const int kRefusals[] = {10, 30};
const int kConnections[] = {1, 3, 10, 100};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Timing::reset();
    // bench_judgemodel trace SEED ROW [REPEAT% REFUSE%]: one run, told.
    if (argc > 3 && qstrcmp(argv[1], "trace") == 0) {
        const int r = std::atoi(argv[3]);
        JudgeModel::Setup s;
        s.seed = uint32_t(std::strtoul(argv[2], nullptr, 10));
        s.lateness = kRows[r].lateness;
        s.lateMs = kRows[r].lateMs;
        s.repeatPercent = argc > 4 ? std::atoi(argv[4]) : 30;
        s.refusePercent = argc > 5 ? std::atoi(argv[5]) : 10;
        s.operations = argc > 6 ? std::atoi(argv[6]) : 100;
        s.repeatMaxMs = argc > 7 ? std::atoi(argv[7]) : 500;
        s.trace = true;
        const JudgeModel::Tally t = JudgeModel::run(s);
        std::printf("%s: %lld violations\n", qPrintable(JudgeModel::describe(s)), t.violations());
        return 0;
    }
    const long long total = argc > 1 ? std::atoll(argv[1]) : 12000000LL;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : int(std::max(1u, std::thread::hardware_concurrency()));
    const int rows = int(sizeof kRows / sizeof kRows[0]);
    // One share of repeated answers for every run (a look at what a line of
    // that kind costs), and how late a copy comes at most (500 ms).
    const int onlyRepeat = argc > 3 ? std::atoi(argv[3]) : -1;
    const int repeatMaxMs = argc > 4 ? std::atoi(argv[4]) : 500;
    // Each row runs until it has its share of the operations (a save of a
    // page whose read ended with a box is no operation: fewer than a run's
    // hundred count).
    const long long operationsARow = std::max(1LL, total / rows);
    std::printf("%-30s %10s %10s %9s %9s %8s %7s %7s %7s %7s %7s %7s\n", "lateness", "operations", "certain",
                "boxes", "untold", "added", "early", "wrong", "taken", "lost", "changed", "name");
    long long violations = 0;
    long long operations = 0;
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < rows; ++r) {
        std::atomic<long long> next{0};
        std::atomic<long long> done{0};
        std::atomic<int> shownFindings{0};
        std::mutex lock;
        JudgeModel::Tally tally;
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, r] {
                JudgeModel::Tally own;
                for (long long i = next++; done.load() < operationsARow; i = next++) {
                    JudgeModel::Setup s;
                    s.seed = uint32_t(r * 100000003LL + i);
                    s.lateness = kRows[r].lateness;
                    s.lateMs = kRows[r].lateMs;
                    s.repeatPercent = onlyRepeat >= 0 ? onlyRepeat : kRepeats[i % 4];
                    s.repeatMaxMs = repeatMaxMs;
                    s.refusePercent = kRefusals[(i / 4) % 2];
                    s.operations = kConnections[(i / 8) % 4];
                    const JudgeModel::Tally got = JudgeModel::run(s);
                    if (got.violations() != 0 && ++shownFindings <= 3) {
                        std::lock_guard<std::mutex> l(lock);
                        std::printf("  %s: %lld wrong values, %lld false taken, %lld lost updates\n",
                                    qPrintable(JudgeModel::describe(s)), got.wrongValue, got.falseTaken,
                                    got.lostUpdate);
                    }
                    own.add(got);
                    done += got.operations;
                }
                std::lock_guard<std::mutex> l(lock);
                tally.add(own);
            });
        }
        for (std::thread &t : pool)
            t.join();
        std::printf("%-30s %10lld %10lld %9lld %9lld %8.3f %7lld %7lld %7lld %7lld %7lld %7lld\n", kRows[r].name,
                    tally.operations, tally.certain, tally.boxes, tally.cannotTell,
                    tally.requests > 0 ? double(tally.added) / double(tally.requests) : 0.0, tally.shownEarly,
                    tally.wrongValue, tally.falseTaken, tally.lostUpdate, tally.refusedChanged, tally.wrongName);
        std::fflush(stdout);
        violations += tally.violations();
        operations += tally.operations;
    }
    std::printf("%lld operations in %.0f s; %lld values shown wrongly after the line's first stray, refused SETs "
                "told taken or values written back over what the device held (goal 0)\n",
                operations, clock.elapsed() / 1000.0, violations);
    return violations == 0 ? 0 : 1;
}
