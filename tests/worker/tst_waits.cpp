// The waits of the timing policy at their full values: none ends before its
// time, and every one ends at once when its thread is asked to stop.

#include "link/timingpolicy.h"
#include "tests/support/testtime.h"
#include "worker/dvpthread.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The worker's wait (a local event loop) and the link's wait (a plain sleep).
bool workerWait(int ms)
{
    dvpThread worker;
    return worker.delayMs(ms);
}

bool linkWait(int ms)
{
    return Timing::sleepMs(ms);
}

using WaitFunction = bool (*)(int);

} // namespace

class TestWaits : public QObject
{
    Q_OBJECT

private slots:
    void init() { Timing::reset(); }
    void cleanup() { Timing::reset(); }

    void fullScaleWaitsNeverEndEarly();
    void stopRequestEndsWait_data();
    void stopRequestEndsWait();
    void stepsAreBounded_data();
    void stepsAreBounded();
};

void TestWaits::fullScaleWaitsNeverEndEarly()
{
    // The pause after a reset request, the port closed after the image begin
    // marker, and the wait after an NFC power switch: a coarse timer ended
    // these up to 5 % early. A lower bound only, which no load can break; all
    // six run side by side so the test costs the longest one.
    const Timing::Wait waits[] = {Timing::ResetPause, Timing::UpgradeReopenPause, Timing::NfcPowerPause};
    QCOMPARE(Timing::ms(Timing::ResetPause), 2000);
    QCOMPARE(Timing::ms(Timing::UpgradeReopenPause), 5000);
    QCOMPARE(Timing::ms(Timing::NfcPowerPause), 7000);

    struct Run {
        QString label;
        int ms = 0;
        WaitFunction wait = nullptr;
        std::atomic<qint64> elapsedNs{-1};
        std::atomic<bool> completed{false};
    };
    std::vector<std::unique_ptr<Run>> runs;
    for (Timing::Wait w : waits) {
        for (WaitFunction f : {workerWait, linkWait}) {
            auto run = std::make_unique<Run>();
            run->label = Timing::name(w) + (f == workerWait ? " (worker)" : " (link)");
            run->ms = Timing::ms(w);
            run->wait = f;
            runs.push_back(std::move(run));
        }
    }
    std::vector<std::unique_ptr<QThread>> threads;
    for (auto &run : runs) {
        Run *r = run.get();
        threads.emplace_back(QThread::create([r] {
            QElapsedTimer clock;
            clock.start();
            r->completed = r->wait(r->ms);
            r->elapsedNs = clock.nsecsElapsed();
        }));
        threads.back()->start();
    }
    for (auto &t : threads)
        QVERIFY(t->wait(TestTime::ms(60000)));
    for (auto &run : runs) {
        const QString what = QStringLiteral("%1: %2 ns for %3 ms").arg(run->label).arg(run->elapsedNs.load()).arg(run->ms);
        QVERIFY2(run->completed, qPrintable(what));
        QVERIFY2(run->elapsedNs >= qint64(run->ms) * 1000000, qPrintable(what));
    }
}

void TestWaits::stopRequestEndsWait_data()
{
    QTest::addColumn<bool>("worker");
    QTest::newRow("worker delay") << true;
    QTest::newRow("link sleep") << false;
}

void TestWaits::stopRequestEndsWait()
{
    QFETCH(bool, worker);
    // A minute, far longer than the bounded wait below: only a wait that
    // looks at the stop request lets the thread end in time.
    const int ms = 60000;
    QSemaphore started;
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> thread(QThread::create([&] {
        started.release();
        result = (worker ? workerWait : linkWait)(ms) ? 1 : 0;
    }));
    thread->start();
    started.acquire();
    thread->requestInterruption();
    QVERIFY(thread->wait(TestTime::ms(10000)));
    // Ended by the stop request, not by its time.
    QCOMPARE(result.load(), 0);
}

void TestWaits::stepsAreBounded_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<int>("firstStep");
    QTest::newRow("long wait") << 9000 << Timing::StepMs;
    QTest::newRow("short wait") << 40 << 40;
    QTest::newRow("no wait") << 0 << 0;
}

void TestWaits::stepsAreBounded()
{
    QFETCH(int, waitMs);
    QFETCH(int, firstStep);
    const QDeadlineTimer until = Timing::deadline(waitMs);
    const int step = Timing::stepMs(until);
    // A short wait's step is what is left, rounded up: never a step short.
    if (firstStep > 0 && firstStep < Timing::StepMs)
        QVERIFY(step > firstStep - 5 && step <= firstStep);
    else
        QCOMPARE(step, firstStep);
}

QTEST_GUILESS_MAIN(TestWaits)
#include "tst_waits.moc"
