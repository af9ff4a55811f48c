// The link's judge of what the line carries, played with times of its own:
// which answers could be copies and are asked again, what a check that
// comes back otherwise or takes another frame makes of the operation, how
// long an operation is watched after its last request (as long as this
// device takes to answer, once), and what a reply cut into pieces, a
// request that gave up or a reply of no form do to it. Last, the model of
// a device on a line that repeats (fuzz/judgemodel) at each lateness: no
// operation that ends without doubt took another request's answer.

#include "fuzz/judgemodel/judgemodel.h"
#include "link/linejudge.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"

#include <QtTest>

namespace {

QByteArray frame(uint8_t type, const QByteArray &payload)
{
    return DvpFrame::build(type, payload);
}

// A four-byte value's answer (the report interval, a GPIO record).
QByteArray number(uint8_t v)
{
    return frame(DVP_REPLY_GET, QByteArray(1, char(v)) + QByteArray(3, '\0'));
}

const QByteArray kTaken = frame(DVP_REPLY_SET, QByteArray(1, '\0'));
const QByteArray kRefused = frame(DVP_REPLY_SET, QByteArray(1, '\1'));
const QByteArray kInterval(1, '\x28');
const QByteArray kCollect(1, '\x29');
const QByteArray kGpio1("\x53\x01", 2);
const QByteArray kGpio2("\x53\x02", 2);
const QByteArray kGpio3("\x53\x03", 2);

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
        judge.requestAbout(type, lengths, payload);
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
    // Bytes found on the line at ms, no request waiting.
    void found(qint64 ms, const QByteArray &bytes)
    {
        now = qMax(now, ms);
        judge.bytesRead(bytes, now, false);
    }
    void ends()
    {
        if (judge.phase() == LineJudge::Phase::Reading)
            judge.readEnded(now, true);
        judge.exchangeEnded(true, now);
    }
    // A GET of payload answered with answer after ms; what it took.
    QByteArray get(qint64 ms, const QByteArray &answer, const QByteArray &payload = kInterval)
    {
        request(DVP_FRAME_GET, payload);
        comes(sentAt + ms, answer);
        const QByteArray took = judge.phase() == LineJudge::Phase::Answered ? judge.answer() : QByteArray();
        ends();
        return took;
    }
    void set(qint64 ms, const QByteArray &answer, const QByteArray &payload = QByteArray("\x15\x02", 2))
    {
        request(DVP_FRAME_SET, payload);
        comes(sentAt + ms, answer);
        ends();
    }
    // The line carries a reply no request took: it repeats from now on.
    void repeats()
    {
        get(2, number(90), kCollect);
        found(now + 5, number(90));
        QVERIFY(judge.repeats());
        now += 1000;
    }
    // The checks the judge asks for, in order (beforeWrite: those before a
    // SET), each answered by answerOf after 2 ms; their payloads.
    QList<QByteArray> checks(bool beforeWrite, const std::function<QByteArray(const QByteArray &)> &answerOf)
    {
        QList<QByteArray> asked;
        QByteArray get;
        while (judge.nextCheck(beforeWrite, &get)) {
            asked << get;
            request(DVP_FRAME_GET, get);
            comes(sentAt + 2, answerOf(get));
            ends();
        }
        return asked;
    }
};

} // namespace

class TestLineJudge : public QObject
{
    Q_OBJECT

private slots:
    void init() { Timing::reset(); }
    void cleanupTestCase() { Timing::reset(); }

    void askedAgainWhereACopyCouldHide_data();
    void askedAgainWhereACopyCouldHide();
    void aCopyTakenOnACleanLineIsFound();
    void whatAChecksAnswerTells_data();
    void whatAChecksAnswerTells();
    void checkAlikeToAnotherValuesAnswer_data();
    void checkAlikeToAnotherValuesAnswer();
    void checksGoLatestFirst();
    void leftOverAnswerAfterAMatchingCheck();
    void refusalTakenByAnotherRequest_data();
    void refusalTakenByAnotherRequest();
    void setRefusedAfterATakenOnACleanLine_data();
    void setRefusedAfterATakenOnACleanLine();
    void readModifyWriteOnACleanLine();
    void watchLastsTheDevicesTurnaround_data();
    void watchLastsTheDevicesTurnaround();
    void paceOfEachKind();
    void framesInAnyPieces();
    void keptAnswersHoldTheirOwnBytes();
    void watchSetToZeroIsNoGuard();
    void watchGivenUpIsOwedToTheNextOperation();
    void strayOfNoFormOnARepeatingLine();
    void replyOfNoFormAlikeToAnEarlierAnswer();
    void modelOfALineThatRepeats_data();
    void modelOfALineThatRepeats();
};

void TestLineJudge::askedAgainWhereACopyCouldHide_data()
{
    // What the operation took, on a clean line or one that has repeated:
    // the values asked again before it writes, those at its end, and
    // whether it is watched after its last request.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("repeating");
    QTest::addColumn<int>("beforeWrite");
    QTest::addColumn<int>("atEnd");
    QTest::addColumn<bool>("watched");
    QTest::newRow("clean: values never seen") << "distinct" << false << 0 << 0 << false;
    QTest::newRow("clean: a value alike to another's") << "alike other" << false << 1 << 1 << true;
    QTest::newRow("clean: two values alike to another's, one read again") << "many alike" << false << 1 << 1 << true;
    QTest::newRow("clean: the same value read again") << "same again" << false << 0 << 0 << true;
    QTest::newRow("clean: two SETs taken (every taken is alike)") << "two sets" << false << 0 << 0 << true;
    QTest::newRow("clean: a login answered as before") << "logins" << false << 0 << 0 << false;
    QTest::newRow("clean: an answer a request that gave up may be owed") << "owed" << false << 1 << 1 << true;
    QTest::newRow("repeating: values never seen") << "distinct" << true << 2 << 2 << true;
    QTest::newRow("repeating: two SETs taken") << "two sets" << true << 0 << 2 << true;
    QTest::newRow("repeating: a status block, live") << "live" << true << 0 << 0 << true;
    QTest::newRow("repeating: values the device is known to hold") << "known" << true << 0 << 0 << true;
}

void TestLineJudge::askedAgainWhereACopyCouldHide()
{
    // An answer is doubtful where it could be a copy; a doubtful value is
    // read again (a SET's read back), live values apart. Nothing is asked
    // on a clean line of values that differ, nor of a value the device is
    // known to hold. The device answers each check with what it holds.
    QFETCH(QString, operation);
    QFETCH(bool, repeating);
    QFETCH(int, beforeWrite);
    QFETCH(int, atEnd);
    QFETCH(bool, watched);
    QMap<QByteArray, QByteArray> holds{{kInterval, number(1)}, {kCollect, number(2)}, {kGpio1, number(7)}};
    const auto answerOf = [&holds](const QByteArray &get) { return holds.value(get); };
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(7), kGpio1);
    line.request(DVP_FRAME_LOGIN);
    line.comes(line.now + 3, frame(DVP_REPLY_LOGIN, QByteArray(1, '\0')));
    line.ends();
    if (repeating)
        line.repeats();
    if (operation == QLatin1String("known")) {
        // Read and asked again in an earlier operation: known.
        line.judge.beginOperation(line.now);
        line.get(3, number(1));
        line.get(3, number(2), kCollect);
        QCOMPARE(line.checks(false, answerOf).size(), 2);
        QVERIFY(!line.judge.uncertain());
        line.now += 1000;
    }
    line.judge.beginOperation(line.now);
    if (operation == QLatin1String("distinct") || operation == QLatin1String("known")) {
        line.get(3, number(1));
        line.get(3, number(2), kCollect);
    } else if (operation == QLatin1String("alike other")) {
        holds.insert(kCollect, number(7));
        line.get(3, number(1));
        line.get(3, number(7), kCollect);   // GPIO 1's bytes
    } else if (operation == QLatin1String("many alike")) {
        holds.insert(kInterval, number(7));
        holds.insert(kCollect, number(7));
        line.get(3, number(7));             // GPIO 1's bytes
        line.get(3, number(7), kCollect);   // and again
    } else if (operation == QLatin1String("same again")) {
        line.get(3, number(7), kGpio1);
    } else if (operation == QLatin1String("two sets")) {
        holds.insert(kInterval, number(5));
        holds.insert(kCollect, number(6));
        line.set(3, kTaken, kInterval + number(5).mid(4, 4));
        line.set(3, kTaken, kCollect + number(6).mid(4, 4));
    } else if (operation == QLatin1String("logins")) {
        line.request(DVP_FRAME_LOGIN);
        line.comes(line.now + 3, frame(DVP_REPLY_LOGIN, QByteArray(1, '\0')));
        line.ends();
    } else if (operation == QLatin1String("owed")) {
        line.request(DVP_FRAME_GET, kInterval);
        line.now += 50;
        line.ends();   // gave up
        line.get(3, number(1));
    } else if (operation == QLatin1String("live")) {
        line.get(3, frame(DVP_REPLY_GET, QByteArray(40, '\x05')), QByteArray(1, '\x21'));
    }
    // Only the read of the latest value again on a line that never
    // repeated goes without waiting for a quiet line.
    QCOMPARE(line.judge.onlyProbeDue(false),
             !repeating && (operation == QLatin1String("alike other") || operation == QLatin1String("many alike")));
    Line beforeIt = line;
    QCOMPARE(beforeIt.checks(true, answerOf).size(), beforeWrite);
    QCOMPARE(line.judge.checksDue(false), atEnd > 0);
    QCOMPARE(line.checks(false, answerOf).size(), atEnd);
    QCOMPARE(line.judge.watchUntilMs() >= 0, watched);
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::aCopyTakenOnACleanLineIsFound()
{
    // A line that never repeated: the report interval's answer comes again
    // while the collecting interval waits, and is taken in its place; the
    // collecting interval's own answer is later than any watch. The one
    // read again at the end takes that late answer, and differs.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(1));
    line.request(DVP_FRAME_GET, kCollect);
    line.comes(line.sentAt + 4, number(1));
    QCOMPARE(line.judge.answer(), number(1));
    line.ends();
    QVERIFY(!line.judge.repeats());
    QVERIFY(line.judge.checksDue(false));
    // That read is the one check: it waits for the last request's own
    // answer, not for a quiet line.
    QVERIFY(line.judge.onlyProbeDue(false));
    QByteArray get;
    QVERIFY(line.judge.nextCheck(false, &get));
    QCOMPARE(get, kCollect);
    line.request(DVP_FRAME_GET, get);
    line.comes(line.sentAt + 2, number(2));   // the collecting interval's own, late
    line.ends();
    QVERIFY(!line.judge.nextCheck(false, &get));
    QCOMPARE(line.judge.checkFinding().kind, LineJudge::Finding::Differs);
    QCOMPARE(line.judge.checkFinding().key, kCollect);
    QVERIFY(line.judge.uncertain());

    // A refusal on such a line is its request's own: the operation ends
    // with it, and nothing is read again after it.
    Line refused;
    refused.judge.beginOperation(refused.now);
    refused.get(3, number(1));
    refused.get(3, number(1), kCollect);
    refused.set(3, kRefused);
    QVERIFY(!refused.judge.checksDue(false));
    QVERIFY(!refused.judge.nextCheck(false, &get));
}

void TestLineJudge::whatAChecksAnswerTells_data()
{
    // On a line that has repeated: what the operation took, and what its
    // check brought back; what the operation then is.
    QTest::addColumn<QString>("took");
    QTest::addColumn<QString>("back");
    QTest::addColumn<int>("finding");   // LineJudge::Finding::Kind
    QTest::newRow("read again alike") << "get 1" << "1" << int(LineJudge::Finding::None);
    QTest::newRow("read again otherwise") << "get 1" << "3" << int(LineJudge::Finding::Differs);
    QTest::newRow("read again as another value's answer") << "get 1" << "7" << int(LineJudge::Finding::CannotTell);
    QTest::newRow("read again, refused") << "get 1" << "refused" << int(LineJudge::Finding::CannotTell);
    QTest::newRow("read again, no answer") << "get 1" << "" << int(LineJudge::Finding::CannotTell);
    QTest::newRow("read back what was written") << "set 5" << "5" << int(LineJudge::Finding::None);
    QTest::newRow("read back otherwise") << "set 5" << "3" << int(LineJudge::Finding::NotWritten);
    QTest::newRow("read back as the value read before") << "set 5" << "7" << int(LineJudge::Finding::CannotTell);

    QTest::newRow("read back, a refusal taken") << "set 5" << "refused" << int(LineJudge::Finding::CannotTell);
    QTest::newRow("refused SET, read back as written") << "refused 5" << "5" << int(LineJudge::Finding::CannotTell);
    QTest::newRow("refused SET, read back otherwise") << "refused 5" << "3" << int(LineJudge::Finding::NotWritten);
}

void TestLineJudge::whatAChecksAnswerTells()
{
    // Back the same, the value stands; otherwise the device holds another
    // value (named) unless what came back could be a copy itself (GPIO 1's
    // record, read before), then the line cannot tell. A read-back that
    // finds a SET's value not written names the setting.
    QFETCH(QString, took);
    QFETCH(QString, back);
    QFETCH(int, finding);
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(7), kGpio1);
    line.repeats();
    line.judge.beginOperation(line.now);
    const int value = took.section(QLatin1Char(' '), 1).toInt();
    if (took.startsWith(QLatin1String("get"))) {
        line.get(3, number(uint8_t(value)), kGpio2);
    } else {
        const QByteArray payload = kGpio2 + QByteArray(1, char(value)) + QByteArray(3, '\0');
        line.set(3, took.startsWith(QLatin1String("refused")) ? kRefused : kTaken, payload);
    }
    QByteArray get;
    QVERIFY(line.judge.nextCheck(false, &get));
    QCOMPARE(get, kGpio2);
    line.request(DVP_FRAME_GET, get);
    if (back == QLatin1String("refused"))
        line.comes(line.sentAt + 2, kRefused);
    else if (!back.isEmpty())
        line.comes(line.sentAt + 2, number(uint8_t(back.toInt())));
    else
        line.now += 9000;
    line.ends();
    QCOMPARE(int(line.judge.checkFinding().kind), finding);
    QCOMPARE(line.judge.uncertain(), finding != int(LineJudge::Finding::None));
    if (finding == int(LineJudge::Finding::Differs) || finding == int(LineJudge::Finding::NotWritten))
        QCOMPARE(line.judge.checkFinding().key, kGpio2);
    QVERIFY(!line.judge.nextCheck(false, &get));
}

void TestLineJudge::checkAlikeToAnotherValuesAnswer_data()
{
    // On a line that has repeated, GPIO 1 and GPIO 2 both read as 7 in one
    // operation, no copy of either come: each check that comes back 7 may
    // be the other's copy, so each is asked once more. What the device
    // answers GPIO 2's checks, in turn; the checks asked; what then.
    QTest::addColumn<bool>("written");   // GPIO 2's 7 written by a SET, read back
    QTest::addColumn<QList<int>>("gpio2Answers");
    QTest::addColumn<QList<QByteArray>>("asked");
    QTest::addColumn<int>("finding");
    QTest::newRow("both hold 7") << false << QList<int>{7, 7} << QList<QByteArray>{kGpio2, kGpio2, kGpio1, kGpio1}
                                 << int(LineJudge::Finding::None);
    // The first check took GPIO 1's copy; GPIO 2's own answer, late past
    // any bound, comes to the second.
    QTest::newRow("GPIO 2 holds 3, its own answer late") << false << QList<int>{7, 3} << QList<QByteArray>{kGpio2, kGpio2}
                                                         << int(LineJudge::Finding::Differs);
    // A read-back as written, in GPIO 1's bytes and longer than a number:
    // asked once more too; the second that comes back otherwise finds the
    // value not written.
    QTest::newRow("7 written to GPIO 2, read back as written twice")
        << true << QList<int>{7, 7} << QList<QByteArray>{kGpio2, kGpio2, kGpio1, kGpio1}
        << int(LineJudge::Finding::None);
    QTest::newRow("7 written to GPIO 2, its own read-back late and otherwise")
        << true << QList<int>{7, 3} << QList<QByteArray>{kGpio2, kGpio2} << int(LineJudge::Finding::NotWritten);
}

void TestLineJudge::checkAlikeToAnotherValuesAnswer()
{
    QFETCH(bool, written);
    QFETCH(QList<int>, gpio2Answers);
    QFETCH(QList<QByteArray>, asked);
    QFETCH(int, finding);
    // Where GPIO 2's 7 was written, the answers come longer than a number
    // (a firmware that appends a field): the read-back takes its first bytes.
    const auto answer = [written](uint8_t v) {
        return written ? frame(DVP_REPLY_GET, QByteArray(1, char(v)) + QByteArray(11, '\0')) : number(v);
    };
    Line line;
    line.repeats();
    line.judge.beginOperation(line.now);
    line.get(3, answer(7), kGpio1);
    if (written)
        line.set(3, kTaken, kGpio2 + QByteArray(1, '\x07') + QByteArray(3, '\0'));
    else
        line.get(3, number(7), kGpio2);
    int gpio2Asked = 0;
    const auto answerOf = [&](const QByteArray &get) {
        if (get != kGpio2)
            return answer(7);
        return answer(uint8_t(gpio2Answers.value(gpio2Asked++, 7)));
    };
    QCOMPARE(line.checks(false, answerOf), asked);
    QCOMPARE(int(line.judge.checkFinding().kind), finding);
    QCOMPARE(line.judge.uncertain(), finding != int(LineJudge::Finding::None));
    if (finding != int(LineJudge::Finding::None))
        QCOMPARE(line.judge.checkFinding().key, kGpio2);
}

void TestLineJudge::checksGoLatestFirst()
{
    // Three values read on a line that repeats, then a SET: before it, the
    // three are read again, the latest first; at the end the SET's value
    // is read back. Nothing else.
    Line line;
    line.repeats();
    line.judge.beginOperation(line.now);
    line.get(3, number(1), kInterval);
    line.get(3, number(2), kCollect);
    line.get(3, number(3), kGpio1);
    const auto answerOf = [](const QByteArray &get) {
        return get == kInterval ? number(1) : get == kCollect ? number(2) : number(3);
    };
    QCOMPARE(line.checks(true, answerOf), (QList<QByteArray>{kGpio1, kCollect, kInterval}));
    line.set(3, kTaken, kGpio1 + number(3).mid(4, 4));
    QCOMPARE(line.checks(true, answerOf), QList<QByteArray>());
    QCOMPARE(line.checks(false, answerOf), QList<QByteArray>{kGpio1});
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::leftOverAnswerAfterAMatchingCheck()
{
    // A check may take a copy alike to what it checks; its own answer is
    // then left over and comes after it. An answer of the checked kind that
    // differs from what the check took, come after it, leaves the line
    // unable to tell; a copy alike to it does not.
    for (const bool differs : {true, false}) {
        Line line;
        line.repeats();
        line.judge.beginOperation(line.now);
        line.get(3, number(1), kInterval);
        QCOMPARE(line.checks(false, [](const QByteArray &) { return number(1); }).size(), 1);
        QVERIFY(!line.judge.uncertain());
        // Alike to an earlier answer (the one the line repeated) or to what
        // the check took.
        line.found(line.now + 40, differs ? number(90) : number(1));
        QCOMPARE(line.judge.uncertain(), differs);
    }
}

void TestLineJudge::refusalTakenByAnotherRequest_data()
{
    QTest::addColumn<QString>("takenBy");
    QTest::addColumn<bool>("repeating");
    QTest::newRow("the GET after the SETs, a line that repeats") << "get" << true;
    QTest::newRow("the GET after the SETs, a line that never repeated") << "get" << false;
    QTest::newRow("no request: it comes in the watch") << "none" << false;
    QTest::newRow("no request, a line that repeats") << "none" << true;
}

void TestLineJudge::refusalTakenByAnotherRequest()
{
    // Two SETs, the second taking a copy of the first's "taken"; its own
    // answer, a refusal, comes after it: taken by the next request (a GET
    // takes a refusal, and after a SET of its operation it may be that
    // SET's, on any line), or by none. The SETs are read back:
    // the one that did not write is named (what it holds was not read
    // before, so that no copy of it can be on the way); where both read back
    // as written (unedited values), the line cannot tell, except for a
    // GET's refusal on a line that never repeated: that is the GET's own,
    // as where the device refused the GET itself and took both SETs.
    QFETCH(QString, takenBy);
    QFETCH(bool, repeating);
    const bool getsOwn = takenBy == QLatin1String("get") && !repeating;
    if (getsOwn) {
        Line line;
        line.judge.beginOperation(line.now);
        line.set(3, kTaken, kGpio1 + number(5).mid(4, 4));
        line.set(3, kTaken, kGpio2 + number(9).mid(4, 4));
        line.request(DVP_FRAME_GET, QByteArray(1, '\x0e'));
        line.comes(line.sentAt + 3, kRefused);
        line.ends();
        QVERIFY(line.judge.checksDue(false));
        const QList<QByteArray> asked =
            line.checks(false, [](const QByteArray &get) { return get == kGpio1 ? number(5) : number(9); });
        QCOMPARE(asked, (QList<QByteArray>{kGpio2, kGpio1}));
        QVERIFY(!line.judge.uncertain());
        QCOMPARE(int(line.judge.checkFinding().kind), int(LineJudge::Finding::None));
    }
    for (const bool edited : {true, false}) {
        Line line;
        if (repeating)
            line.repeats();
        line.judge.beginOperation(line.now);
        line.get(3, number(1), kGpio1);
        line.judge.beginOperation(line.now);
        line.set(3, kTaken, kGpio1 + number(1).mid(4, 4));
        const QByteArray second = kGpio2 + number(edited ? 9 : 2).mid(4, 4);
        line.set(3, kTaken, second);   // a copy of the first's
        if (takenBy == QLatin1String("get")) {
            line.request(DVP_FRAME_GET, QByteArray(1, '\x0e'));
            line.comes(line.sentAt + 1, kRefused);
            line.ends();
        } else {
            line.found(line.now + 30, kRefused);
        }
        QVERIFY(line.judge.checksDue(false));
        // The device refused the second: it holds what it held.
        line.checks(false, [](const QByteArray &get) { return get == kGpio1 ? number(1) : number(2); });
        QCOMPARE(line.judge.uncertain(), edited || !getsOwn);
        const LineJudge::Finding &f = line.judge.checkFinding();
        const LineJudge::Finding::Kind unedited = getsOwn ? LineJudge::Finding::None : LineJudge::Finding::CannotTell;
        QCOMPARE(int(f.kind), int(edited ? LineJudge::Finding::NotWritten : unedited));
        if (edited)
            QCOMPARE(f.key, kGpio2);
    }
}

void TestLineJudge::setRefusedAfterATakenOnACleanLine_data()
{
    // The SETs of a save on a line that never repeated, the last refused.
    // shifted: a copy of the first's "taken" stood in for the second's own
    // answer, a refusal, which the third took; the third's own "taken",
    // later than any watch, is what its read-back takes.
    QTest::addColumn<int>("sets");
    QTest::addColumn<bool>("shifted");
    QTest::addColumn<QList<QByteArray>>("asked");
    QTest::addColumn<bool>("uncertain");
    QTest::newRow("the first SET refused: nothing to ask") << 1 << false << QList<QByteArray>() << false;
    QTest::newRow("the second refused by the device") << 2 << false << QList<QByteArray>{kGpio2} << false;
    QTest::newRow("the third took the second's refusal") << 3 << true << QList<QByteArray>{kGpio3} << true;
}

void TestLineJudge::setRefusedAfterATakenOnACleanLine()
{
    // The refused SET is read back: a value coming back is the device's
    // answer after the SET's own (it answers in turn), and the refusal
    // stands as that SET's; anything else may have been its own answer,
    // left over, and the line cannot tell which setting was refused.
    QFETCH(int, sets);
    QFETCH(bool, shifted);
    QFETCH(QList<QByteArray>, asked);
    QFETCH(bool, uncertain);
    const QList<QByteArray> gpios{kGpio1, kGpio2, kGpio3};
    Line line;
    line.judge.beginOperation(line.now);
    for (int i = 0; i < sets; ++i)
        line.set(3, i == sets - 1 ? kRefused : kTaken, gpios.at(i) + number(uint8_t(5 + i)).mid(4, 4));
    QVERIFY(!line.judge.repeats());
    QCOMPARE(line.judge.checksDue(false), !asked.isEmpty());
    // The device holds what it held: 1, 2 and 3.
    const QList<QByteArray> got = line.checks(false, [&](const QByteArray &get) {
        return shifted ? kTaken : number(uint8_t(1 + gpios.indexOf(get)));
    });
    QCOMPARE(got, asked);
    QCOMPARE(line.judge.uncertain(), uncertain);
    QCOMPARE(int(line.judge.checkFinding().kind),
             int(uncertain ? LineJudge::Finding::CannotTell : LineJudge::Finding::None));
}

void TestLineJudge::readModifyWriteOnACleanLine()
{
    // A GPIO save on a clean line: each record read (alike to what the page
    // read of it before), changed, written. Nothing is asked before either
    // write, and the operation is watched once, after its last request.
    Line line;
    line.judge.beginOperation(line.now);
    line.get(3, number(1), kGpio1);
    line.get(3, number(2), kGpio2);
    line.judge.beginOperation(line.now);
    line.get(3, number(1), kGpio1);
    QVERIFY(!line.judge.checksDue(true));
    line.set(3, kTaken, kGpio1 + number(5).mid(4, 4));
    line.get(3, number(2), kGpio2);
    QVERIFY(!line.judge.checksDue(true));
    line.set(3, kTaken, kGpio2 + number(6).mid(4, 4));
    QVERIFY(!line.judge.checksDue(false));
    QVERIFY(line.judge.watchUntilMs() >= line.sentAt);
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
    const int onLine = line.judge.lineTimeMs(number(1).size());
    const int pace = lateMs - onLine;
    QCOMPARE(line.judge.paceMs(DVP_FRAME_GET), pace);
    int floor = Timing::ms(Timing::LinkRepeatWatch);
    if (answers < LineJudge::kPaceKnown)
        floor = qMax(floor, Timing::ms(Timing::LinkLineQuiet));
    const int margin = qMax(floor, pace / 4);
    QCOMPARE(line.judge.watchUntilMs(), line.sentAt + pace + margin + onLine);
    QCOMPARE(line.judge.settleUntilMs(), line.judge.watchUntilMs());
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

void TestLineJudge::framesInAnyPieces()
{
    // A reply in three pieces, two frames in one read, and noise.
    Line line;
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, kInterval);
    const QByteArray answer = number(5);
    line.comes(line.now + 1, answer.left(2));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Reading);
    line.comes(line.now + 1, answer.mid(2, 3));
    line.comes(line.now + 1, answer.mid(5));
    QCOMPARE(line.judge.answer(), answer);
    line.ends();

    // Its own answer and another of its kind in one read: one too many, and
    // alike to no answer: some request's own, left over.
    line.request(DVP_FRAME_GET, kCollect);
    line.comes(line.now + 1, number(6) + number(8));
    QCOMPARE(line.judge.answer(), number(6));
    line.ends();
    QVERIFY(line.judge.uncertain());

    // Bytes that begin no frame end the read; the request is owed its answer.
    line.judge.beginOperation(line.now);
    line.request(DVP_FRAME_GET, kInterval);
    line.comes(line.now + 1, QByteArray::fromHex("13a55aff00"));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Failed);
    line.ends();
    QCOMPARE(line.judge.owedCount(), 1);
    line.found(line.now + 40, number(4));   // its late answer: one for one
    QCOMPARE(line.judge.owedCount(), 0);
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::keptAnswersHoldTheirOwnBytes()
{
    // A read returns a large block; the frames cut from it and kept hold
    // their own bytes, not the block.
    Line line;
    line.judge.beginOperation(line.now);
    for (int i = 0; i < LineJudge::kKeptAnswers; ++i) {
        QByteArray block;
        block.reserve(64 * 1024);
        block.append(number(uint8_t(i)));
        line.request(DVP_FRAME_GET, kInterval);
        line.comes(line.now + 2, block);
        line.ends();
    }
    QCOMPARE(line.judge.keptAnswers(), LineJudge::kKeptAnswers);
    QVERIFY2(line.judge.keptBytes() < 64 * 64,
             qPrintable(QStringLiteral("%1 bytes kept").arg(line.judge.keptBytes())));
}

void TestLineJudge::watchSetToZeroIsNoGuard()
{
    // The watch at 0 (a benchmark's side with no guard at all): no watch.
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
    // makes that answer doubtful; come unasked, it is the one it was owed.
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
            QVERIFY(line.judge.checksDue(false));
        } else {
            // It comes as the next operation begins: one answer for one request.
            line.found(line.now + 10, number(2));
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
    // another length comes while a GET waits: it is that answer's copy, not
    // the GET's own reply of no form, and the GET reads on for its own
    // answer however late it comes.
    Line line;
    line.repeats();
    line.judge.beginOperation(line.now);
    line.get(20, kOneByte, QByteArray(1, '\x15'));
    line.request(DVP_FRAME_GET, kInterval);
    line.comes(line.sentAt + 10, kOneByte);
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Reading);
    QCOMPARE(line.judge.misfitUntilMs(), qint64(-1));
    line.comes(line.sentAt + 400, number(7));
    QCOMPARE(line.judge.phase(), LineJudge::Phase::Answered);
    QCOMPARE(line.judge.answer(), number(7));
    line.ends();
    QVERIFY(!line.judge.uncertain());
}

void TestLineJudge::replyOfNoFormAlikeToAnEarlierAnswer()
{
    // On a line that never repeated, a reply of no form is the GET's own
    // once nothing it takes follows within the device's turnaround; alike
    // to an earlier answer, it may be that answer's first copy, and the GET
    // is asked again: the same reply again is the device's own; its own
    // answer, come late, is what the check takes.
    for (const bool own : {true, false}) {
        Line line;
        line.judge.beginOperation(line.now);
        line.get(3, kOneByte, QByteArray(1, '\x15'));
        line.request(DVP_FRAME_GET, kInterval);
        line.comes(line.sentAt + 2, kOneByte);
        QVERIFY(line.judge.misfitUntilMs() >= 0);
        line.now = line.judge.misfitUntilMs();
        line.ends();
        QCOMPARE(line.judge.checkFinding().kind, LineJudge::Finding::None);
        QVERIFY(line.judge.checksDue(false));
        QByteArray get;
        QVERIFY(line.judge.nextCheck(false, &get));
        QCOMPARE(get, kInterval);
        line.request(DVP_FRAME_GET, get);
        line.comes(line.sentAt + 2, own ? kOneByte : number(3));
        line.ends();
        QCOMPARE(line.judge.uncertain(), !own);
    }
}

void TestLineJudge::modelOfALineThatRepeats_data()
{
    // A device that knows its own answers, on a line that repeats a share
    // of them 0-500 ms later, at each lateness (fuzz/judgemodel): runs of
    // a hundred operations each (reads, saves of what a read showed, GPIO
    // records read and written back), over lines that repeat none, a
    // twentieth, a third and all of their answers.
    QTest::addColumn<int>("lateness");
    QTest::addColumn<int>("lateMs");
    QTest::newRow("constant 0 ms") << int(JudgeModel::Lateness::Constant) << 0;
    QTest::newRow("constant 40 ms") << int(JudgeModel::Lateness::Constant) << 40;
    QTest::newRow("constant 80 ms") << int(JudgeModel::Lateness::Constant) << 80;
    QTest::newRow("constant 160 ms") << int(JudgeModel::Lateness::Constant) << 160;
    QTest::newRow("constant 300 ms") << int(JudgeModel::Lateness::Constant) << 300;
    QTest::newRow("varying 0-300 ms") << int(JudgeModel::Lateness::Varying) << 300;
    QTest::newRow("prompt, now and then 300 ms") << int(JudgeModel::Lateness::Spiky) << 300;
}

void TestLineJudge::modelOfALineThatRepeats()
{
    // The one promise: an operation that ends without a box took every
    // request's own answer, and a box names only a setting the device did
    // not take. The boxes and checks are counted too: a clean line ends
    // without a box but for the device's refusals.
    QFETCH(int, lateness);
    QFETCH(int, lateMs);
    JudgeModel::Tally all;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        JudgeModel::Setup s;
        s.seed = seed * 7919u + uint32_t(lateMs);
        s.lateness = JudgeModel::Lateness(lateness);
        s.lateMs = lateMs;
        static const int kRepeats[] = {0, 5, 30, 100};
        s.repeatPercent = kRepeats[seed % 4];
        s.refusePercent = seed % 2 ? 10 : 30;
        const JudgeModel::Tally t = JudgeModel::run(s);
        QVERIFY2(t.violations() == 0,
                 qPrintable(QStringLiteral("%1: %2 wrong values, %3 live, %4 refused told taken, %5 wrong names")
                                .arg(JudgeModel::describe(s))
                                .arg(t.wrongValue)
                                .arg(t.wrongLive)
                                .arg(t.falseTaken)
                                .arg(t.wrongName)));
        all.add(t);
    }
    QVERIFY(all.operations >= 24 * 50);
    QVERIFY(all.certain > 0 && all.boxes > 0 && all.checks > 0);
}

QTEST_GUILESS_MAIN(TestLineJudge)
#include "tst_linejudge.moc"
