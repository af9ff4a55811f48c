// The link's judge of what the line carries, played with times of its own:
// how long an operation is watched after its last request (as long as this
// device takes to answer, and only where an answer could be a copy), and
// what a late repeat, a slow device's own late answer or a reply cut into
// pieces do to it.

#include "link/linejudge.h"
#include "link/timingpolicy.h"

#include <QtTest>

namespace {

QByteArray frame(uint8_t type, const QByteArray &payload)
{
    return DvpFrame::build(type, payload);
}

QByteArray number(uint8_t v)
{
    return frame(DVP_REPLY_GET, QByteArray(1, char(v)) + QByteArray(3, '\0'));
}

const QByteArray kTaken = frame(DVP_REPLY_SET, QByteArray(1, '\0'));
const QByteArray kRefused = frame(DVP_REPLY_SET, QByteArray(1, '\1'));

// One line, its clock in milliseconds, and the requests the link sends on it.
struct Line {
    LineJudge judge;
    qint64 now = 1000;
    qint64 sentAt = -1;

    void request(uint8_t type, const QByteArray &payload = QByteArray())
    {
        const DvpFrame::ReplyLengths lengths =
            type == DVP_FRAME_GET
                ? DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()), payload.size())
                : DvpFrame::ReplyLengths();
        judge.requestAbout(type, lengths, type == DVP_FRAME_GET ? payload : QByteArray());
        judge.judgeWaiting();
        judge.requestSent(now);
        sentAt = now;
    }
    // Bytes that come in at ms on the line's clock (the link waiting).
    void comes(qint64 ms, const QByteArray &bytes)
    {
        now = qMax(now, ms);
        judge.bytesRead(bytes, now, true);
    }
    // The exchange ends: a read on that found nothing else ends first.
    void ends()
    {
        if (judge.phase() == LineJudge::Phase::Settling) {
            now = qMax(now, judge.settleUntilMs());
            judge.settleEnded(now);
        }
        judge.exchangeEnded(true, now);
    }
    // A GET of the report interval answered with answer after ms.
    QByteArray get(qint64 ms, const QByteArray &answer)
    {
        request(DVP_FRAME_GET, QByteArray(1, '\x28'));
        comes(sentAt + ms, answer);
        const QByteArray taken = judge.phase() == LineJudge::Phase::Answered ? judge.answer() : QByteArray();
        ends();
        return taken;
    }
    void set(qint64 ms, const QByteArray &answer)
    {
        request(DVP_FRAME_SET, QByteArray("\x15\x02", 2));
        comes(sentAt + ms, answer);
        ends();
    }
};

} // namespace

class TestLineJudge : public QObject
{
    Q_OBJECT

private slots:
    void init() { Timing::reset(); }
    void cleanupTestCase() { Timing::reset(); }

    void watchOnlyWhereACopyCouldHide_data();
    void watchOnlyWhereACopyCouldHide();
    void watchLastsTheDevicesTurnaround_data();
    void watchLastsTheDevicesTurnaround();
    void slowDevicesOwnAnswerMakesItUncertain_data();
    void slowDevicesOwnAnswerMakesItUncertain();
    void paceOfEachKind();
    void repeatingLineReadsOnForItsOwnAnswer();
    void framesInAnyPieces();
    void watchSetToZeroIsNoGuard();
    void watchGivenUpIsOwedToTheNextOperation();
    void strayOfNoFormOnARepeatingLine();
    void misfitsOwnLateAnswerInTheNextOperation();
    void promptDeviceAnsweringLateOnARepeatingLine();
    void readAlikeToAnEarlierOneIsWatchedBeforeAWrite();
    void answerOfAnotherLengthOnARepeatingLine_data();
    void answerOfAnotherLengthOnARepeatingLine();
    void lateCopyOfAnotherGetsAnswerWhileSettling_data();
    void lateCopyOfAnotherGetsAnswerWhileSettling();
};

void TestLineJudge::watchOnlyWhereACopyCouldHide_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("watched");
    QTest::newRow("GETs of answers never seen") << "distinct" << false;
    QTest::newRow("a GET's answer alike to an earlier operation's") << "alike earlier" << true;
    QTest::newRow("two SETs taken (every taken is alike)") << "two sets" << true;
    QTest::newRow("one SET taken") << "one set" << false;
    QTest::newRow("a login answered as before") << "logins" << false;
    QTest::newRow("an answer a request that gave up may be owed") << "owed" << true;
}

void TestLineJudge::watchOnlyWhereACopyCouldHide()
{
    // A late repeat is a byte-for-byte copy of an earlier answer: only an
    // operation that took one that could be such a copy (or the answer a
    // request that gave up is still owed) needs the line watched after it.
    QFETCH(QString, operation);
    QFETCH(bool, watched);
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(7));
    line.request(DVP_FRAME_LOGIN);
    line.comes(line.now + 3, frame(DVP_REPLY_LOGIN, QByteArray(1, '\0')));
    line.ends();
    line.judge.beginOperation(line.now);
    if (operation == QLatin1String("distinct")) {
        line.get(3, number(1));
        line.get(3, number(2));
    } else if (operation == QLatin1String("alike earlier")) {
        line.get(3, number(1));
        line.get(3, number(7));
    } else if (operation == QLatin1String("two sets")) {
        line.set(3, kTaken);
        line.set(3, kTaken);
    } else if (operation == QLatin1String("one set")) {
        line.set(3, kTaken);
    } else if (operation == QLatin1String("logins")) {
        line.request(DVP_FRAME_LOGIN);
        line.comes(line.now + 3, frame(DVP_REPLY_LOGIN, QByteArray(1, '\0')));
        line.ends();
    } else if (operation == QLatin1String("owed")) {
        line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
        line.now += 50;
        line.ends();   // gave up
        line.get(3, number(1));
    }
    QCOMPARE(line.judge.watchUntilMs() >= 0, watched);
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::watchLastsTheDevicesTurnaround_data()
{
    QTest::addColumn<int>("lateMs");    // how late the device answers
    QTest::addColumn<int>("answers");   // the answers before the watch
    for (const int answers : {2, LineJudge::kPaceKnown}) {
        const char *when = answers < LineJudge::kPaceKnown ? "first answers" : "pace known";
        QTest::addRow("at once, %s", when) << 2 << answers;
        QTest::addRow("40 ms late, %s", when) << 40 << answers;
        QTest::addRow("150 ms late, %s", when) << 150 << answers;
        QTest::addRow("300 ms late, %s", when) << 300 << answers;
    }
}

void TestLineJudge::watchLastsTheDevicesTurnaround()
{
    // After the operation's last request, as long as this device has taken
    // to answer in this connection and a quarter of that again (at least
    // the margin set, and the quiet interval while the connection has shown
    // few answers): its own answer, left over, comes within it.
    QFETCH(int, lateMs);
    QFETCH(int, answers);
    Line line;
    line.judge.beginOperation(line.now);
    for (int i = 0; i < answers; ++i)
        line.get(lateMs, number(1));
    // The device's part: the time to the answer in whole, less its time on
    // the line; the watch lasts that and a margin, and the answer's own
    // time on the line.
    const int onLine = line.judge.lineTimeMs(number(1).size());
    const int pace = lateMs - onLine;
    QCOMPARE(line.judge.paceMs(DVP_FRAME_GET), pace);
    int floor = Timing::ms(Timing::LinkRepeatWatch);
    if (answers < LineJudge::kPaceKnown)
        floor = qMax(floor, Timing::ms(Timing::LinkLineQuiet));
    const int margin = qMax(floor, pace / 4);
    QCOMPARE(line.judge.watchUntilMs(), line.sentAt + pace + margin + onLine);
}

void TestLineJudge::slowDevicesOwnAnswerMakesItUncertain_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("gapMs");   // silence between the first answer and its repeat
    QTest::newRow("40 ms late, repeat 10 ms") << 40 << 10;
    QTest::newRow("150 ms late, repeat 30 ms") << 150 << 30;
    QTest::newRow("300 ms late, repeat 100 ms") << 300 << 100;
}

void TestLineJudge::slowDevicesOwnAnswerMakesItUncertain()
{
    // Three records read from a device lateMs late; the first comes again
    // gapMs after it, while the second's read waits: the second read takes
    // it, the third the second's record, and the third's own record comes
    // lateMs after the third request, past any fixed watch shorter than the
    // device's pace, but within this one.
    QFETCH(int, lateMs);
    QFETCH(int, gapMs);
    Line line;
    line.judge.beginOperation(line.now);
    QCOMPARE(line.get(lateMs, number(1)), number(1));
    QCOMPARE(line.get(gapMs, number(1)), number(1));   // the repeat
    const qint64 secondSent = line.sentAt;
    QCOMPARE(line.get(secondSent + lateMs - line.now, number(2)), number(2));   // the second's own
    QVERIFY(!line.judge.uncertain());
    const qint64 until = line.judge.watchUntilMs();
    QVERIFY(until >= line.sentAt + lateMs);
    // The third's own record, as late as the device answers.
    line.now = line.sentAt + lateMs;
    line.judge.bytesRead(number(3), line.now, true);
    QVERIFY(line.now <= until);
    QVERIFY(line.judge.uncertain());
}

void TestLineJudge::paceOfEachKind()
{
    // A device that answers GETs at once and SETs 150 ms late: a save's
    // last SET is watched for as long as a SET takes, a read's last GET for
    // as long as a GET does.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(1));
    line.set(150, kTaken);
    line.set(150, kTaken);
    const int setPace = 150 - line.judge.lineTimeMs(kTaken.size());
    QCOMPARE(line.judge.paceMs(DVP_FRAME_SET), setPace);
    QCOMPARE(line.judge.watchUntilMs(), line.sentAt + setPace + setPace / 4 + line.judge.lineTimeMs(kTaken.size()));
    line.judge.beginOperation(line.now);
    for (int i = 2; i <= LineJudge::kPaceKnown; ++i)   // the GETs' pace known
        line.get(3, number(uint8_t(i)));
    line.get(3, number(1));
    const int getPace = 3 - line.judge.lineTimeMs(number(1).size());
    QCOMPARE(line.judge.paceMs(DVP_FRAME_GET), getPace);
    QCOMPARE(line.judge.watchUntilMs(), line.sentAt + getPace + Timing::ms(Timing::LinkRepeatWatch)
                                            + line.judge.lineTimeMs(number(1).size()));
}

void TestLineJudge::repeatingLineReadsOnForItsOwnAnswer()
{
    // On a line seen to repeat, a GET that takes an answer alike to an
    // earlier one reads on for as long as the device takes: its own answer,
    // 150 ms late, comes after the copy and is the one it keeps.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(150, number(1));
    line.judge.bytesRead(number(1), line.now + 5, false);   // its repeat, no request waiting
    QVERIFY(line.judge.repeats());
    line.get(150, number(2));
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.sentAt + 10, number(2));   // a copy of the last answer
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Settling);
    const int pace = 150 - line.judge.lineTimeMs(number(2).size());
    QCOMPARE(line.judge.settleUntilMs(), line.sentAt + pace + pace / 4 + line.judge.lineTimeMs(number(2).size()));
    line.comes(line.sentAt + 150, number(3));   // its own
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    QCOMPARE(line.judge.answer(), number(3));
    line.ends();
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::framesInAnyPieces()
{
    // A reply in three pieces, two frames in one read, and noise.
    Line line;
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    const QByteArray answer = number(5);
    line.comes(line.now + 1, answer.left(2));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Reading);
    line.comes(line.now + 1, answer.mid(2, 3));
    line.comes(line.now + 1, answer.mid(5));
    QCOMPARE(line.judge.answer(), answer);
    line.ends();

    // Its own answer and another of its kind in one read: one too many.
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.now + 1, number(6) + number(8));
    QCOMPARE(line.judge.answer(), number(6));
    line.ends();
    QVERIFY(line.judge.uncertain());

    // Bytes that begin no frame end the read; the request is owed its answer.
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.now + 1, QByteArray::fromHex("13a55aff00"));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Failed);
    line.ends();
    QCOMPARE(line.judge.owedCount(), 1);
    line.judge.bytesRead(number(4), line.now + 40, false);   // its late answer: one for one
    QCOMPARE(line.judge.owedCount(), 0);
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::watchSetToZeroIsNoGuard()
{
    // The watch at 0 (a benchmark's side with no guard at all): no watch,
    // and no reading on.
    Timing::set(Timing::LinkRepeatWatch, 0);
    Line line;
    line.judge.beginOperation(line.now);
    line.set(3, kTaken);
    line.set(3, kTaken);
    QCOMPARE(line.judge.watchUntilMs(), qint64(-1));
    QCOMPARE(line.judge.turnaroundMs(DVP_FRAME_SET), 0);
}

void TestLineJudge::watchGivenUpIsOwedToTheNextOperation()
{
    // A read that needed a watch gives it up for the next operation's
    // request: until the watch would have ended, its last request's own
    // answer may still come. Taken by the next operation's request, it
    // needs that operation watched; come unasked, it is the one it was owed.
    for (const bool taken : {true, false}) {
        Line line;
        line.judge.beginOperation(line.now);
        line.get(40, number(1));
        line.get(40, number(1));
        const qint64 until = line.judge.watchUntilMs();
        QVERIFY(until > line.now);
        line.judge.yieldWatch();
        QCOMPARE(line.judge.watchUntilMs(), qint64(-1));
        if (taken) {
            line.judge.beginOperation(line.now);
            line.get(2, number(2));   // the owed answer, for all the line tells
            QVERIFY(line.judge.watchUntilMs() >= 0);
        } else {
            // It comes as the next operation begins: one answer for one request.
            line.now += 10;
            line.judge.bytesRead(number(2), line.now, false);
            line.judge.beginOperation(line.now);
            QCOMPARE(line.judge.owedCount(), 0);
            line.get(3, number(3));
            QCOMPARE(line.judge.watchUntilMs(), qint64(-1));
        }
        QVERIFY(!line.judge.uncertain());
    }
    // Past the time it was owed until, it is owed no more.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(40, number(1));
    line.get(40, number(1));
    const qint64 until = line.judge.watchUntilMs();
    line.judge.yieldWatch();
    line.now = until + 1;
    line.judge.beginOperation(line.now);
    QCOMPARE(line.judge.owedCount(), 0);
}

// A one-byte value's answer: of no form for the report interval.
const QByteArray kOneByte = DvpFrame::build(DVP_REPLY_GET, QByteArray(1, '\xde'));

void TestLineJudge::strayOfNoFormOnARepeatingLine()
{
    // A line that has repeated an answer. A copy of an earlier answer of
    // another length comes while a GET waits: it is that answer's repeat,
    // not the GET's own reply of no form, and the GET reads on for its own
    // answer however late it comes.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(20, number(1));
    line.now += 30;
    line.judge.bytesRead(number(1), line.now, false);   // its repeat: the line repeats
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, QByteArray(1, '\x15'));
    line.comes(line.sentAt + 20, kOneByte);
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    line.ends();
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.sentAt + 10, kOneByte);
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Reading);
    QCOMPARE(line.judge.misfitUntilMs(), qint64(-1));
    line.comes(line.sentAt + 400, number(7));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    QCOMPARE(line.judge.answer(), number(7));
    line.ends();
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::misfitsOwnLateAnswerInTheNextOperation()
{
    // A GET took a reply of no form as its own, as nothing it takes came in
    // the device's turnaround; its own answer comes after all, while the next
    // operation's GET of the same kind waits. That GET may have taken it in
    // place of its own: when its own comes, the operation is uncertain.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(20, number(1));
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.sentAt + 5, kOneByte);
    QVERIFY(line.judge.misfitUntilMs() >= 0);
    line.now = line.judge.misfitUntilMs();
    line.judge.readEnded(line.now, true);
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Misfit);
    line.ends();
    QVERIFY(!line.judge.uncertain());

    line.now += 20;
    line.judge.beginOperation(line.now);
    QCOMPARE(line.get(5, number(2)), number(2));   // the first GET's own answer
    QVERIFY(line.judge.watchUntilMs() > line.now);
    line.comes(line.now + 15, number(3));                 // this GET's own
    QVERIFY(line.judge.uncertain());
}

void TestLineJudge::promptDeviceAnsweringLateOnARepeatingLine()
{
    // A device that has answered at once (a few ms) answers one GET 20 ms
    // late (busy, or its host slow to read) on a line seen to repeat; the
    // GET took a copy first. It reads on for its own answer for the
    // quiet interval at least, and keeps its own.
    Line line;
    line.judge.beginOperation(line.now);
    for (int i = 1; i <= LineJudge::kPaceKnown; ++i)
        line.get(2, number(uint8_t(10 + i)));
    line.judge.bytesRead(number(18), line.now + 1, false);   // a repeat, no request waiting
    QVERIFY(line.judge.repeats());
    line.get(2, number(2));
    line.request(DVP_FRAME_GET, QByteArray(1, '\x28'));
    line.comes(line.sentAt + 1, number(2));   // a copy of the last answer
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Settling);
    QVERIFY(line.judge.settleUntilMs() >= line.sentAt + Timing::ms(Timing::LinkLineQuiet));
    line.comes(line.sentAt + 20, number(3));   // its own
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    QCOMPARE(line.judge.answer(), number(3));
    line.ends();
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::readAlikeToAnEarlierOneIsWatchedBeforeAWrite()
{
    // What a read took may go back to the device: a GET that took an answer
    // alike to an earlier one owes a watch before the operation writes; a
    // SET's "taken", alike to every other, owes none.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(2, number(1));
    QVERIFY(!line.judge.readWatchOwed());
    line.get(2, number(1));
    QVERIFY(line.judge.readWatchOwed());
    line.judge.readWatched();
    QVERIFY(!line.judge.readWatchOwed());
    line.set(2, kTaken);
    line.set(2, kTaken);
    QVERIFY(!line.judge.readWatchOwed());
    QVERIFY(line.judge.watchUntilMs() >= 0);
    line.judge.beginOperation(line.now);
    QVERIFY(!line.judge.readWatchOwed());
}

void TestLineJudge::answerOfAnotherLengthOnARepeatingLine_data()
{
    // A command's head: a record of 14 bytes, read as well when a firmware
    // sends more (up to 32, cut to the record). The device answered command
    // 1's at 14 and, just now, command 2's at 16, on a line that has
    // repeated. What comes for the next read of command 1: own (14, new
    // bytes), alike (14, a copy of its earlier answer), other (a copy of
    // command 2's answer) and third (20 bytes that copy nothing); the
    // answer kept, or none when the operation is uncertain.
    QTest::addColumn<QStringList>("comes");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a copy, another's copy, its own") << QStringList{"alike", "other", "own"} << "own";
    QTest::newRow("another's copy, its own") << QStringList{"other", "own"} << "own";
    QTest::newRow("a copy, another's copy") << QStringList{"alike", "other"} << "alike";
    QTest::newRow("another's copy, a third length") << QStringList{"other", "third"} << "";
    QTest::newRow("a third length, its own") << QStringList{"third", "own"} << "";
    // A stray whose request's own answer is late, or a text that changed
    // since: the line cannot tell.
    QTest::newRow("a third length alone") << QStringList{"third"} << "";
}

void TestLineJudge::answerOfAnotherLengthOnARepeatingLine()
{
    QFETCH(QStringList, comes);
    QFETCH(QString, kept);
    const auto record = [](int size, char fill) { return frame(DVP_REPLY_GET, QByteArray(size, fill)); };
    const QMap<QString, QByteArray> frames{{"own", record(14, '\x07')},
                                           {"alike", record(14, '\x01')},
                                           {"other", record(16, '\0')},
                                           {"third", record(20, '\x02')}};
    Line line;
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, QByteArray("\x05\x01", 2));
    line.comes(line.sentAt + 3, frames["alike"]);
    line.ends();
    line.get(3, number(9));
    line.judge.bytesRead(number(9), line.now + 1, false);   // its repeat
    QVERIFY(line.judge.repeats());
    line.now += 500;

    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, QByteArray("\x05\x02", 2));
    line.comes(line.sentAt + 3, frames["other"]);
    line.ends();
    line.request(DVP_FRAME_GET, QByteArray("\x05\x01", 2));
    for (int i = 0; i < comes.size(); ++i)
        line.comes(line.sentAt + 3 + 5 * i, frames[comes.at(i)]);
    const QByteArray taken = line.judge.answer();
    line.ends();
    if (kept.isEmpty()) {
        QVERIFY(line.judge.uncertain());
        if (comes == QStringList{"third"}) {
            // Read again: the length it came with the last time stands.
            line.judge.beginOperation(line.now);
            line.request(DVP_FRAME_GET, QByteArray("\x05\x01", 2));
            line.comes(line.sentAt + 3, frames["third"]);
            line.ends();
            QVERIFY(!line.judge.uncertain());
        }
    } else {
        QCOMPARE(taken, frames[kept]);
        QVERIFY(!line.judge.uncertain());
    }
}

void TestLineJudge::lateCopyOfAnotherGetsAnswerWhileSettling_data()
{
    // The line repeats each answer long after it (gapMs). A GET takes an
    // answer alike to an earlier one and reads on; then comes a frame alike
    // to an answer taken gapMs before: the report interval's own earlier
    // answer (the same value read again: its own), or the collecting
    // interval's, whose copy is due (either may be its own: uncertain). A
    // copy of an answer of the last moments may be either's.
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("sameGet");
    QTest::addColumn<bool>("uncertain");
    for (const int gap : {10, 200, 500}) {
        QTest::addRow("%d ms, its own earlier answer", gap) << gap << true << (gap < 50);
        QTest::addRow("%d ms, another GET's answer", gap) << gap << false << true;
    }
}

void TestLineJudge::lateCopyOfAnotherGetsAnswerWhileSettling()
{
    QFETCH(int, gapMs);
    QFETCH(bool, sameGet);
    QFETCH(bool, uncertain);
    const QByteArray report(1, '\x28');
    const QByteArray collect(1, '\x29');
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(1));
    line.judge.bytesRead(number(1), line.now + 1, false);   // its repeat: the line repeats
    line.now += 1000;
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, sameGet ? report : collect);
    line.comes(line.sentAt + 3, number(7));
    line.ends();
    line.now += gapMs - 6;
    line.get(3, number(2));
    line.request(DVP_FRAME_GET, report);
    line.comes(line.sentAt + 1, number(2));   // a copy of the last answer
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Settling);
    line.comes(line.sentAt + 3, number(7));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    QCOMPARE(line.judge.uncertain(), uncertain);
    if (!uncertain)
        QCOMPARE(line.judge.answer(), number(7));
}

QTEST_GUILESS_MAIN(TestLineJudge)
#include "tst_linejudge.moc"
