// The judge's model (fuzz/judgemodel) played as a test: a device that knows
// its own answers, on lines that repeat none, some or all of them, at each
// lateness, through the judge and the link's and the worker's rules. Each
// row runs a set of seeds on connections of 1, 3, 10 and 100 operations.

#include "fuzz/judgemodel/judgemodel.h"

#include "link/timingpolicy.h"

#include <QtTest>

class TestJudgeModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { Timing::reset(); }
    void promisesHold_data();
    void promisesHold();
    void cleanLineAsksNothingTwice();
};

void TestJudgeModel::promisesHold_data()
{
    QTest::addColumn<int>("lateness");   // JudgeModel::Lateness
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("repeatPercent");
    QTest::addColumn<int>("repeatMaxMs");
    // How many operations may end saying the line cannot tell, at most, in
    // a hundred: a program that stopped reading and saving on such a line
    // fails the row. A line that repeats every answer, later than the device
    // answers, may leave every operation unable to tell (100: no bound).
    // Once the line has repeated, a stray that comes while an operation puts
    // the line in step leaves that operation unable to tell: a device whose
    // lateness varies meets that in about a quarter of them.
    QTest::addColumn<int>("mostUntold");
    const struct {
        const char *name;
        JudgeModel::Lateness lateness;
        int lateMs;
    } lates[] = {
        {"prompt", JudgeModel::Lateness::Constant, 0},
        {"40 ms late", JudgeModel::Lateness::Constant, 40},
        {"300 ms late", JudgeModel::Lateness::Constant, 300},
        {"0-300 ms late", JudgeModel::Lateness::Varying, 300},
        {"prompt, now and then 300 ms late", JudgeModel::Lateness::Spiky, 300},
    };
    for (const auto &l : lates) {
        QTest::addRow("%s, a twentieth repeated within 20 ms", l.name)
            << int(l.lateness) << l.lateMs << 5 << 20 << 35;
        QTest::addRow("%s, a third repeated within 50 ms", l.name) << int(l.lateness) << l.lateMs << 30 << 50 << 90;
        QTest::addRow("%s, every answer repeated within 500 ms", l.name)
            << int(l.lateness) << l.lateMs << 100 << 500 << 100;
    }
}

void TestJudgeModel::promisesHold()
{
    QFETCH(int, lateness);
    QFETCH(int, lateMs);
    QFETCH(int, repeatPercent);
    QFETCH(int, repeatMaxMs);
    QFETCH(int, mostUntold);
    JudgeModel::Tally all;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        JudgeModel::Setup s;
        s.seed = seed * 7919;
        s.lateness = JudgeModel::Lateness(lateness);
        s.lateMs = lateMs;
        s.repeatPercent = repeatPercent;
        s.repeatMaxMs = repeatMaxMs;
        s.refusePercent = 20;
        s.changePercent = 10;
        static const int kOperations[] = {1, 3, 10, 100};
        s.operations = kOperations[seed % 4];
        const JudgeModel::Tally t = JudgeModel::run(s);
        // Whatever the line does: no refused SET told taken, nothing written
        // back over what the device held when the save began.
        QVERIFY2(t.falseTaken == 0 && t.lostUpdate == 0, qPrintable(JudgeModel::describe(s)));
        // Copies that come within 50 ms: no value shown wrongly by a read
        // that ended after the line's first stray.
        if (repeatMaxMs <= 50)
            QVERIFY2(t.wrongValue == 0, qPrintable(JudgeModel::describe(s)));
        all.add(t);
    }
    qInfo("%lld operations: %lld ended well, %lld said the line could not tell, %lld refused a save over a changed "
          "value; %lld values shown wrongly before the line's first stray, %lld after",
          all.operations, all.certain, all.cannotTell, all.refusedChanged, all.shownEarly, all.wrongValue);
    // The line is still read and saved: not every operation ends saying it
    // cannot tell.
    if (mostUntold < 100)
        QVERIFY(all.certain > 0);
    QVERIFY2(all.cannotTell * 100 <= all.operations * mostUntold,
             qPrintable(QStringLiteral("%1 of %2 could not tell").arg(all.cannotTell).arg(all.operations)));
}

void TestJudgeModel::cleanLineAsksNothingTwice()
{
    // A line that never repeats: every operation ends well or on the
    // device's own refusal or change, and the link adds nothing but the
    // checks before a save's SETs and the read-backs after them.
    JudgeModel::Tally all;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        JudgeModel::Setup s;
        s.seed = seed;
        s.lateness = JudgeModel::Lateness::Varying;
        s.lateMs = 300;
        s.repeatPercent = 0;
        s.changePercent = 10;
        s.operations = 100;
        all.add(JudgeModel::run(s));
    }
    QCOMPARE(all.cannotTell, 0LL);
    QCOMPARE(all.shownEarly + all.wrongValue + all.falseTaken + all.lostUpdate + all.wrongName, 0LL);
    QVERIFY(all.refusedChanged > 0);
    // At most one GET before and one after each SET of a save, nothing for a read.
    QVERIFY2(all.added <= all.requests, qPrintable(QString::number(double(all.added) / double(all.requests))));
}

QTEST_GUILESS_MAIN(TestJudgeModel)
#include "tst_judgemodel.moc"
