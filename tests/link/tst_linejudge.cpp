// The link's judge of what the line carries, fed bytes by hand: how it cuts
// them into frames, which frame a request takes, what counts as a stray and
// what that makes of the line (doubtful, and repeating only where a stray
// copies a reply it carried), and what a request that gave up is owed.

#include "link/linejudge.h"

#include <QtTest>

namespace {

using Phase = LineJudge::Phase;

QByteArray frame(uint8_t type, const QByteArray &payload = QByteArray())
{
    return DvpFrame::build(type, payload);
}

// The report interval's GET: a number, answered in 4 bytes or more, up to
// what its read receives (32).
const QByteArray kIntervalGet(1, '\x28');
// Three LoRaWAN registers from the first: answered in exactly 3 bytes.
const QByteArray kThreeRegistersGet("\x50\x00\x03", 3);
// An id the parameter table lacks: a reply of any length is its answer.
const QByteArray kUnknownGet(1, '\xee');
// A SET of the report interval.
const QByteArray kIntervalSet("\x28\x3c\x00\x00\x00", 5);

QByteArray interval(uint8_t v)
{
    return frame(DVP_REPLY_GET, QByteArray(1, char(v)) + QByteArray(3, '\0'));
}

const QByteArray kAnswer = interval(60);
const QByteArray kOtherAnswer = interval(90);
const QByteArray kThirdAnswer = interval(120);
// GET replies of no form of the interval: too short, empty, too long.
const QByteArray kNoForm = frame(DVP_REPLY_GET, QByteArray("\x3c\x00", 2));
const QByteArray kEmpty = frame(DVP_REPLY_GET);
const QByteArray kTooLong = frame(DVP_REPLY_GET, QByteArray(33, '\x01'));
const QByteArray kThreeRegisters = frame(DVP_REPLY_GET, QByteArray("\x01\x02\x03", 3));
const QByteArray kTaken = frame(DVP_REPLY_SET, QByteArray(1, '\0'));
const QByteArray kRefused = frame(DVP_REPLY_SET, QByteArray(1, '\1'));
// A result reply with no result byte: its closing delimiter reads as one.
const QByteArray kBareResult = frame(DVP_REPLY_SET);
const QByteArray kLoggedIn = frame(DVP_REPLY_LOGIN, QByteArray(1, '\0'));
const QByteArray kLoginRefused = frame(DVP_REPLY_LOGIN, QByteArray(1, '\1'));
const QByteArray kAlive = frame(DVP_REPLY_KEEPALIVE);
const QByteArray kImageTaken = frame(DVP_REPLY_IMAGE, QByteArray(1, '\0'));
const QByteArray kLoraReloaded = frame(DVP_REPLY_RELOAD_LORA, QByteArray(1, '\0'));
const QByteArray kIgnored = frame(DVP_REPLY_IGNORED);
// Another host's request on a shared line.
const QByteArray kHostsGet = frame(DVP_FRAME_GET, kIntervalGet);
// Bytes that begin no frame.
const QByteArray kNoise = QByteArray::fromHex("13a55aff00");

DvpFrame::ReplyLengths lengthsOf(const QByteArray &getPayload)
{
    return DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(getPayload.constData()), getPayload.size());
}

// The strays as {get, refused, taken, other}.
QList<int> counted(const LineJudge::Strays &s)
{
    return {s.get, s.refused, s.taken, s.other};
}

QList<int> none()
{
    return {0, 0, 0, 0};
}

// One connection's line, driven as the link drives it.
struct Line {
    LineJudge judge;

    void ask(uint8_t type, const QByteArray &payload = QByteArray())
    {
        judge.requestAbout(type, type == DVP_FRAME_GET ? lengthsOf(payload) : DvpFrame::ReplyLengths());
        judge.requestSent();
    }
    // One read's bytes, whether or not a request waits.
    void comes(const QByteArray &bytes) { judge.bytesRead(bytes); }
    void comesInReads(const QList<QByteArray> &reads)
    {
        for (const QByteArray &r : reads)
            comes(r);
    }
    void ends(bool lineStays = true) { judge.exchangeEnded(lineStays); }
    QList<int> strays() const { return counted(judge.strays()); }
};

// The frames a script may name.
QByteArray named(const QString &name)
{
    static const QHash<QString, QByteArray> frames{
        {QStringLiteral("answer"), kAnswer},
        {QStringLiteral("other answer"), kOtherAnswer},
        {QStringLiteral("third answer"), kThirdAnswer},
        {QStringLiteral("no form"), kNoForm},
        {QStringLiteral("three registers"), kThreeRegisters},
        {QStringLiteral("taken"), kTaken},
        {QStringLiteral("refused"), kRefused},
        {QStringLiteral("logged in"), kLoggedIn},
        {QStringLiteral("alive"), kAlive},
        {QStringLiteral("noise"), kNoise},
    };
    return frames.value(name);
}

// A session on the line, step by step: "get", "get registers", "set",
// "login" send that request; "ends" ends the exchange with the line still
// there, "line gone" without it; any other step is a frame by name (named())
// that comes in one read.
void play(Line &line, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step == QLatin1String("get"))
            line.ask(DVP_FRAME_GET, kIntervalGet);
        else if (step == QLatin1String("get registers"))
            line.ask(DVP_FRAME_GET, kThreeRegistersGet);
        else if (step == QLatin1String("set"))
            line.ask(DVP_FRAME_SET, kIntervalSet);
        else if (step == QLatin1String("login"))
            line.ask(DVP_FRAME_LOGIN, QByteArray("123456"));
        else if (step == QLatin1String("ends"))
            line.ends(true);
        else if (step == QLatin1String("line gone"))
            line.ends(false);
        else {
            const QByteArray bytes = named(step);
            QVERIFY2(!bytes.isEmpty(), qPrintable(QStringLiteral("no frame named \"%1\"").arg(step)));
            line.comes(bytes);
        }
    }
}

QList<QByteArray> byteByByte(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (const char c : bytes)
        out << QByteArray(1, c);
    return out;
}

} // namespace

class TestLineJudge : public QObject
{
    Q_OBJECT

private slots:
    void framesCutHoweverTheBytesCome_data();
    void framesCutHoweverTheBytesCome();
    void aRequestTakesOnlyAReplyOfItsKind_data();
    void aRequestTakesOnlyAReplyOfItsKind();
    void aReplyOfNoFormGivesWayToAnAnswerBehindIt_data();
    void aReplyOfNoFormGivesWayToAnAnswerBehindIt();
    void straysCountedByKind_data();
    void straysCountedByKind();
    void aStrayMarksTheLineUntilItIsForgotten();
    void whatCameBehindTheAnswerIsJudgedAtTheEnd_data();
    void whatCameBehindTheAnswerIsJudgedAtTheEnd();
    void aRequestThatGaveUpIsOwedItsAnswer_data();
    void aRequestThatGaveUpIsOwedItsAnswer();
    void aStrayRepeatsOnlyWhereItCopies_data();
    void aStrayRepeatsOnlyWhereItCopies();
    void lineTime_data();
    void lineTime();
};

void TestLineJudge::framesCutHoweverTheBytesCome_data()
{
    // Bytes found on the line before a GET of the report interval goes,
    // the reads that come while it waits; what it then is, what it took,
    // the strays counted and whether a frame is under way.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("strays");
    QTest::addColumn<bool>("underWay");
    const int answered = int(Phase::Answered);
    const int failed = int(Phase::Failed);
    const int reading = int(Phase::Reading);
    QTest::newRow("whole answer in one read") << QByteArray() << QList<QByteArray>{kAnswer} << answered << kAnswer
                                              << none() << false;
    QTest::newRow("answer a byte at a time") << QByteArray() << byteByByte(kAnswer) << answered << kAnswer << none()
                                             << false;
    QTest::newRow("answer cut inside its length field")
        << QByteArray() << QList<QByteArray>{kAnswer.left(3), kAnswer.mid(3)} << answered << kAnswer << none() << false;
    QTest::newRow("answer cut before its closing delimiter")
        << QByteArray() << QList<QByteArray>{kAnswer.left(8), kAnswer.mid(8)} << answered << kAnswer << none() << false;
    QTest::newRow("a login reply and the answer in one read")
        << QByteArray() << QList<QByteArray>{kLoggedIn + kAnswer} << answered << kAnswer << QList<int>{0, 0, 0, 1}
        << false;
    QTest::newRow("a login reply and the answer cut across reads")
        << QByteArray()
        << QList<QByteArray>{kLoggedIn.left(4), kLoggedIn.mid(4) + kAnswer.left(2), kAnswer.mid(2)} << answered
        << kAnswer << QList<int>{0, 0, 0, 1} << false;
    QTest::newRow("another host's request before the answer")
        << QByteArray() << QList<QByteArray>{kHostsGet + kAnswer} << answered << kAnswer << none() << false;
    QTest::newRow("0xF6 before the answer") << QByteArray() << QList<QByteArray>{kIgnored + kAnswer} << answered
                                            << kAnswer << none() << false;
    QTest::newRow("the answer and the head of the next frame")
        << QByteArray() << QList<QByteArray>{kAnswer + kTaken.left(3)} << answered << kAnswer << none() << true;
    QTest::newRow("only the answer's head so far")
        << QByteArray() << QList<QByteArray>{kAnswer.left(5)} << reading << QByteArray() << none() << true;
    QTest::newRow("a stray found before the request went")
        << kTaken << QList<QByteArray>{kAnswer} << answered << kAnswer << QList<int>{0, 0, 1, 0} << false;
    QTest::newRow("a frame's head left before the request went")
        << kLoggedIn.left(3) << QList<QByteArray>{kAnswer} << answered << kAnswer << none() << false;
    QTest::newRow("noise before the answer") << QByteArray() << QList<QByteArray>{kNoise + kAnswer} << failed
                                             << QByteArray() << none() << false;
    QTest::newRow("noise in a read of its own") << QByteArray() << QList<QByteArray>{kNoise} << failed
                                                << QByteArray() << none() << false;
    QTest::newRow("noise behind a stray in the same read")
        << QByteArray() << QList<QByteArray>{kLoggedIn + kNoise + kAnswer} << failed << QByteArray()
        << QList<int>{0, 0, 0, 1} << false;
    QTest::newRow("a frame that does not close with a delimiter")
        << QByteArray() << QList<QByteArray>{kAnswer.left(8) + QByteArray(1, '\x01')} << failed << QByteArray()
        << none() << false;
    QTest::newRow("a length field too long for any frame")
        << QByteArray() << QList<QByteArray>{QByteArray::fromHex("7e8440017e")} << failed << QByteArray() << none()
        << false;
    QTest::newRow("a length field shorter than a frame")
        << QByteArray() << QList<QByteArray>{QByteArray::fromHex("7e8404007e")} << failed << QByteArray() << none()
        << false;
    QTest::newRow("a reply of a type no request has")
        << QByteArray() << QList<QByteArray>{frame(0xa0, QByteArray(4, '\0'))} << failed << QByteArray() << none()
        << false;
    QTest::newRow("a request of a type no host sends")
        << QByteArray() << QList<QByteArray>{frame(0x08, QByteArray(4, '\0'))} << failed << QByteArray() << none()
        << false;
}

void TestLineJudge::framesCutHoweverTheBytesCome()
{
    QFETCH(QByteArray, before);
    QFETCH(QList<QByteArray>, reads);
    QFETCH(int, phase);
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, strays);
    QFETCH(bool, underWay);
    Line line;
    line.comes(before);
    line.ask(DVP_FRAME_GET, kIntervalGet);
    for (int i = 0; i < reads.size(); ++i) {
        // Until its last read, the request still waits.
        QCOMPARE(line.judge.phase(), Phase::Reading);
        line.comes(reads.at(i));
    }
    QCOMPARE(int(line.judge.phase()), phase);
    QCOMPARE(line.judge.answer(), answer);
    QCOMPARE(line.strays(), strays);
    QCOMPARE(line.judge.frameUnderWay(), underWay);
}

void TestLineJudge::aRequestTakesOnlyAReplyOfItsKind_data()
{
    // A request, one reply while it waits: whether it took it (and as what)
    // or waits on, and the stray the reply then counts as.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QList<int>>("strays");
    const int get = DVP_FRAME_GET;
    const int answered = int(Phase::Answered);
    const int misfit = int(Phase::Misfit);
    const int reading = int(Phase::Reading);
    QTest::newRow("GET, a number's answer") << get << kIntervalGet << kAnswer << answered << none();
    QTest::newRow("GET, its longest form") << get << kIntervalGet << frame(DVP_REPLY_GET, QByteArray(32, '\x01'))
                                           << answered << none();
    QTest::newRow("GET, shorter than a number") << get << kIntervalGet << kNoForm << misfit << none();
    QTest::newRow("GET, empty") << get << kIntervalGet << kEmpty << misfit << none();
    QTest::newRow("GET, longer than its read") << get << kIntervalGet << kTooLong << misfit << none();
    QTest::newRow("GET of three registers, three bytes") << get << kThreeRegistersGet << kThreeRegisters << answered
                                                         << none();
    QTest::newRow("GET of three registers, a number") << get << kThreeRegistersGet << kAnswer << misfit << none();
    QTest::newRow("GET of an unknown id, empty") << get << kUnknownGet << kEmpty << answered << none();
    QTest::newRow("GET, refused") << get << kIntervalGet << kRefused << answered << none();
    QTest::newRow("GET, a result with no result byte") << get << kIntervalGet << kBareResult << answered << none();
    QTest::newRow("GET, a SET's taken") << get << kIntervalGet << kTaken << reading << QList<int>{0, 0, 1, 0};
    QTest::newRow("GET, a login reply") << get << kIntervalGet << kLoggedIn << reading << QList<int>{0, 0, 0, 1};
    QTest::newRow("GET, a keep-alive reply") << get << kIntervalGet << kAlive << reading << QList<int>{0, 0, 0, 1};
    QTest::newRow("GET, 0xF6") << get << kIntervalGet << kIgnored << reading << none();
    QTest::newRow("GET, another host's GET") << get << kIntervalGet << kHostsGet << reading << none();
    QTest::newRow("SET, taken") << int(DVP_FRAME_SET) << kIntervalSet << kTaken << answered << none();
    QTest::newRow("SET, refused") << int(DVP_FRAME_SET) << kIntervalSet << kRefused << answered << none();
    QTest::newRow("SET, a GET reply") << int(DVP_FRAME_SET) << kIntervalSet << kAnswer << reading
                                      << QList<int>{1, 0, 0, 0};
    QTest::newRow("SET, an empty GET reply") << int(DVP_FRAME_SET) << kIntervalSet << kEmpty << reading
                                             << QList<int>{1, 0, 0, 0};
    QTest::newRow("SET, a login reply") << int(DVP_FRAME_SET) << kIntervalSet << kLoggedIn << reading
                                        << QList<int>{0, 0, 0, 1};
    QTest::newRow("login, logged in") << int(DVP_FRAME_LOGIN) << QByteArray("123456") << kLoggedIn << answered
                                      << none();
    QTest::newRow("login, a SET's taken") << int(DVP_FRAME_LOGIN) << QByteArray("123456") << kTaken << reading
                                          << QList<int>{0, 0, 1, 0};
    QTest::newRow("keep-alive, alive") << int(DVP_FRAME_KEEPALIVE) << QByteArray() << kAlive << answered << none();
    QTest::newRow("keep-alive, a GET reply") << int(DVP_FRAME_KEEPALIVE) << QByteArray() << kAnswer << reading
                                             << QList<int>{1, 0, 0, 0};
}

void TestLineJudge::aRequestTakesOnlyAReplyOfItsKind()
{
    // A reply it took (an answer of no form included) is no stray, and the
    // line does not repeat; one it did not take leaves it waiting.
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, reply);
    QFETCH(int, phase);
    QFETCH(QList<int>, strays);
    Line line;
    line.ask(uint8_t(type), payload);
    line.comes(reply);
    QCOMPARE(int(line.judge.phase()), phase);
    QCOMPARE(line.judge.answer(), phase == int(Phase::Reading) ? QByteArray() : reply);
    QCOMPARE(line.strays(), strays);
    // A reply of another kind on a fresh line copies nothing it carried:
    // what comes is doubtful, and the line is not said to repeat.
    const bool stray = strays != none();
    QVERIFY(!line.judge.repeats());
    QCOMPARE(line.judge.doubtful(), stray);
    QVERIFY(!line.judge.frameUnderWay());
    // Its own answer, behind the one it did not take, is still taken.
    if (phase == int(Phase::Reading)) {
        const QByteArray own = type == DVP_FRAME_GET ? kAnswer
                               : type == DVP_FRAME_SET ? kTaken
                               : type == DVP_FRAME_LOGIN ? kLoggedIn
                                                         : kAlive;
        line.comes(own);
        QCOMPARE(line.judge.phase(), Phase::Answered);
        QCOMPARE(line.judge.answer(), own);
        QCOMPARE(line.strays(), strays);
    }
}

void TestLineJudge::aReplyOfNoFormGivesWayToAnAnswerBehindIt_data()
{
    // Reads while a GET of the report interval waits: what it takes, and
    // the strays once the exchange ended.
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<int>("phase");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("strays");
    const int answered = int(Phase::Answered);
    const int misfit = int(Phase::Misfit);
    QTest::newRow("no form alone") << QList<QByteArray>{kNoForm} << misfit << kNoForm << none();
    QTest::newRow("empty alone") << QList<QByteArray>{kEmpty} << misfit << kEmpty << none();
    QTest::newRow("no form, then its answer in the same read")
        << QList<QByteArray>{kNoForm + kAnswer} << answered << kAnswer << QList<int>{1, 0, 0, 0};
    QTest::newRow("empty, then its answer in the same read")
        << QList<QByteArray>{kEmpty + kAnswer} << answered << kAnswer << QList<int>{1, 0, 0, 0};
    QTest::newRow("no form, then a refusal in the same read")
        << QList<QByteArray>{kNoForm + kRefused} << answered << kRefused << QList<int>{1, 0, 0, 0};
    QTest::newRow("no form, a login reply, then its answer in the same read")
        << QList<QByteArray>{kNoForm + kLoggedIn + kAnswer} << answered << kAnswer << QList<int>{1, 0, 0, 1};
    QTest::newRow("no form, then a SET's taken in the same read")
        << QList<QByteArray>{kNoForm + kTaken} << misfit << kNoForm << QList<int>{0, 0, 1, 0};
    QTest::newRow("no form twice in the same read")
        << QList<QByteArray>{kNoForm + kEmpty} << misfit << kNoForm << QList<int>{1, 0, 0, 0};
    QTest::newRow("no form, then noise") << QList<QByteArray>{kNoForm + kNoise} << misfit << kNoForm << none();
    QTest::newRow("no form, its answer in the next read")
        << QList<QByteArray>{kNoForm, kAnswer} << misfit << kNoForm << QList<int>{1, 0, 0, 0};
    QTest::newRow("no form, its answer behind it not whole yet")
        << QList<QByteArray>{kNoForm + kAnswer.left(6), kAnswer.mid(6)} << misfit << kNoForm
        << QList<int>{1, 0, 0, 0};
    QTest::newRow("the answer, then a reply of no form")
        << QList<QByteArray>{kAnswer + kNoForm} << answered << kAnswer << QList<int>{1, 0, 0, 0};
}

void TestLineJudge::aReplyOfNoFormGivesWayToAnAnswerBehindIt()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(int, phase);
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, strays);
    Line line;
    line.ask(DVP_FRAME_GET, kIntervalGet);
    line.comesInReads(reads);
    QCOMPARE(int(line.judge.phase()), phase);
    QCOMPARE(line.judge.answer(), answer);
    line.ends();
    QCOMPARE(line.strays(), strays);
    // None of those strays copies a reply the line carried.
    QVERIFY(!line.judge.repeats());
    QCOMPARE(line.judge.doubtful(), strays != none());
    // The GET took its answer, of a form or not: nothing is owed it.
    QVERIFY(!line.judge.answerOwed());
}

void TestLineJudge::straysCountedByKind_data()
{
    // One reply that no request takes, found on the line with no request
    // waiting or come while a SET waits: how it is counted.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("strays");
    QTest::newRow("GET reply") << kAnswer << QList<int>{1, 0, 0, 0};
    QTest::newRow("empty GET reply") << kEmpty << QList<int>{1, 0, 0, 0};
    QTest::newRow("GET reply of no form") << kTooLong << QList<int>{1, 0, 0, 0};
    QTest::newRow("refusal") << kRefused << QList<int>{0, 1, 0, 0};
    QTest::newRow("result with no result byte") << kBareResult << QList<int>{0, 1, 0, 0};
    QTest::newRow("login refused") << kLoginRefused << QList<int>{0, 0, 0, 1};
    QTest::newRow("logged in") << kLoggedIn << QList<int>{0, 0, 0, 1};
    QTest::newRow("image block taken") << kImageTaken << QList<int>{0, 0, 0, 1};
    QTest::newRow("keep-alive") << kAlive << QList<int>{0, 0, 0, 1};
    QTest::newRow("LoRa settings reloaded") << kLoraReloaded << QList<int>{0, 0, 0, 1};
    QTest::newRow("0xF6") << kIgnored << none();
    QTest::newRow("another host's request") << kHostsGet << none();
}

void TestLineJudge::straysCountedByKind()
{
    // Every reply counts, but the device's "ignored" frame and another
    // host's request; and one that counts makes the line doubtful. On a
    // fresh line it copies nothing: the line is not said to repeat.
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, strays);
    const bool counts = strays != none();
    {
        Line idle;
        idle.comes(reply);
        QCOMPARE(idle.strays(), strays);
        QVERIFY(!idle.judge.repeats());
        QCOMPARE(idle.judge.doubtful(), counts);
        QVERIFY(!idle.judge.frameUnderWay());
    }
    {
        // Come while a request of another kind waits.
        Line waiting;
        const bool loginReply = reply.at(1) == char(DVP_REPLY_LOGIN);
        waiting.ask(loginReply ? DVP_FRAME_SET : DVP_FRAME_LOGIN, loginReply ? kIntervalSet : QByteArray("123456"));
        waiting.comes(reply);
        QCOMPARE(waiting.judge.phase(), Phase::Reading);
        QCOMPARE(waiting.strays(), strays);
        QVERIFY(!waiting.judge.repeats());
        QCOMPARE(waiting.judge.doubtful(), counts);
    }
}

void TestLineJudge::aStrayMarksTheLineUntilItIsForgotten()
{
    // One copy of an answer; then every exchange is clean: the line still
    // repeats, up to the next connection.
    Line line;
    play(line, {"get", "answer", "ends", "answer"});
    QVERIFY(line.judge.repeats());
    QVERIFY(line.judge.doubtful());
    QVERIFY(!line.judge.answerOwed());
    play(line, {"get", "answer", "ends", "set", "taken", "ends", "login", "logged in", "ends", "get", "no form",
                "ends"});
    QVERIFY(line.judge.repeats());
    QVERIFY(line.judge.doubtful());
    QCOMPARE(line.strays(), (QList<int>{1, 0, 0, 0}));

    // A new connection, with an answer owed and a frame under way: nothing
    // of it counts.
    play(line, {"get", "ends"});
    line.comes(kAnswer.left(5));
    QVERIFY(line.judge.answerOwed());
    line.judge.forgetLine();
    QVERIFY(!line.judge.repeats());
    QVERIFY(!line.judge.doubtful());
    QVERIFY(!line.judge.answerOwed());
    QVERIFY(!line.judge.frameUnderWay());
    QCOMPARE(line.strays(), none());
    QCOMPARE(line.judge.phase(), Phase::Idle);

    // And the line is judged afresh: a clean exchange keeps it clean, the
    // next copy marks it again.
    play(line, {"get", "answer", "ends"});
    QVERIFY(!line.judge.repeats());
    QCOMPARE(line.judge.answer(), kAnswer);
    play(line, {"answer"});
    QVERIFY(line.judge.repeats());
    QCOMPARE(line.strays(), (QList<int>{1, 0, 0, 0}));
}

void TestLineJudge::whatCameBehindTheAnswerIsJudgedAtTheEnd_data()
{
    // A request, the read that holds its answer and bytes behind it, the
    // bytes found after the exchange ended; the strays then, and whether a
    // frame is under way at the end.
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QList<int>>("strays");
    QTest::addColumn<bool>("underWay");
    QTest::addColumn<bool>("copy");   // a stray copies the answer: the line repeats
    const int get = DVP_FRAME_GET;
    const int set = DVP_FRAME_SET;
    QTest::newRow("GET, a copy of its answer") << get << kAnswer + kAnswer << kAnswer << QByteArray()
                                               << QList<int>{1, 0, 0, 0} << false << true;
    QTest::newRow("GET, another value's answer") << get << kAnswer + kOtherAnswer << kAnswer << QByteArray()
                                                 << QList<int>{1, 0, 0, 0} << false << false;
    QTest::newRow("GET, a refusal") << get << kAnswer + kRefused << kAnswer << QByteArray() << QList<int>{0, 1, 0, 0}
                                    << false << false;
    QTest::newRow("SET, a refusal behind its taken") << set << kTaken + kRefused << kTaken << QByteArray()
                                                     << QList<int>{0, 1, 0, 0} << false << false;
    QTest::newRow("SET, a taken behind its taken") << set << kTaken + kTaken << kTaken << QByteArray()
                                                   << QList<int>{0, 0, 1, 0} << false << true;
    QTest::newRow("SET, a GET reply and a keep-alive")
        << set << kTaken + kAnswer + kAlive << kTaken << QByteArray() << QList<int>{1, 0, 0, 1} << false << false;
    QTest::newRow("GET, 0xF6") << get << kAnswer + kIgnored << kAnswer << QByteArray() << none() << false << false;
    QTest::newRow("GET, another host's request") << get << kAnswer + kHostsGet << kAnswer << QByteArray() << none()
                                                 << false << false;
    QTest::newRow("GET, noise") << get << kAnswer + kNoise << kAnswer << QByteArray() << none() << false << false;
    QTest::newRow("GET, a copy's head; its rest found later")
        << get << kAnswer + kAnswer.left(6) << kAnswer << kAnswer.mid(6) << QList<int>{1, 0, 0, 0} << false << true;
    QTest::newRow("GET, a copy's head only") << get << kAnswer + kAnswer.left(6) << kAnswer << QByteArray() << none()
                                             << true << false;
}

void TestLineJudge::whatCameBehindTheAnswerIsJudgedAtTheEnd()
{
    QFETCH(int, type);
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, after);
    QFETCH(QList<int>, strays);
    QFETCH(bool, underWay);
    QFETCH(bool, copy);
    Line line;
    line.ask(uint8_t(type), type == DVP_FRAME_GET ? kIntervalGet : kIntervalSet);
    line.comes(read);
    QCOMPARE(line.judge.phase(), Phase::Answered);
    QCOMPARE(line.judge.answer(), answer);
    // Not judged while the exchange lasts.
    QCOMPARE(line.strays(), none());
    QVERIFY(line.judge.frameUnderWay());
    line.ends();
    line.comes(after);
    QCOMPARE(line.strays(), strays);
    QCOMPARE(line.judge.repeats(), copy);
    QCOMPARE(line.judge.doubtful(), strays != none());
    QCOMPARE(line.judge.frameUnderWay(), underWay);
}

void TestLineJudge::aRequestThatGaveUpIsOwedItsAnswer_data()
{
    // A session on the line (play()); then whether an answer is owed,
    // whether a stray that was no owed answer came, whether the line
    // repeats (a stray copied a reply it carried), and the strays counted.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("owed");
    QTest::addColumn<bool>("strayed");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<QList<int>>("strays");
    const QList<int> oneGet{1, 0, 0, 0};
    QTest::newRow("GET gave up") << QStringList{"get", "ends"} << true << false << false << none();
    QTest::newRow("GET failed on noise") << QStringList{"get", "noise", "ends"} << true << false << false << none();
    QTest::newRow("GET answered") << QStringList{"get", "answer", "ends"} << false << false << false << none();
    QTest::newRow("GET answered with no form") << QStringList{"get", "no form", "ends"} << false << false << false << none();
    QTest::newRow("GET gave up as the line went") << QStringList{"get", "line gone"} << false << false << false << none();
    QTest::newRow("GET's late answer found") << QStringList{"get", "ends", "answer"} << false << false << false << oneGet;
    QTest::newRow("GET's late answer while a SET waits")
        << QStringList{"get", "ends", "set", "answer", "taken", "ends"} << false << false << false << oneGet;
    QTest::newRow("GET's late answer found twice")
        << QStringList{"get", "ends", "answer", "answer"} << false << true << true << QList<int>{2, 0, 0, 0};
    QTest::newRow("GET's late answer after the line went")
        << QStringList{"get", "line gone", "answer"} << false << true << false << oneGet;
    QTest::newRow("GET gave up, a reply of no form of it found")
        << QStringList{"get", "ends", "no form"} << true << true << false << oneGet;
    QTest::newRow("GET gave up, a SET's taken found")
        << QStringList{"get", "ends", "taken"} << true << true << false << QList<int>{0, 0, 1, 0};
    // The device answers in turn: an answer the owed one could not be
    // means the owed one will not come.
    QTest::newRow("GET gave up, a SET took its taken") << QStringList{"get", "ends", "set", "taken", "ends"} << false << false << false << none();
    QTest::newRow("GET gave up, a SET took its taken, then the late answer")
        << QStringList{"get", "ends", "set", "taken", "ends", "answer"} << false << true << false << oneGet;
    QTest::newRow("GET gave up, a login took its answer")
        << QStringList{"get", "ends", "login", "logged in", "ends"} << false << false << false << none();
    // What a request took could be the owed answer itself.
    QTest::newRow("GET gave up, the next GET took an answer")
        << QStringList{"get", "ends", "get", "answer", "ends"} << true << false << false << none();
    QTest::newRow("GET gave up, the next GET took an answer, then another came")
        << QStringList{"get", "ends", "get", "answer", "ends", "answer"} << false << false << false << oneGet;
    QTest::newRow("GET gave up, another value's GET took its answer")
        << QStringList{"get", "ends", "get registers", "three registers", "ends"} << true << false << false << none();
    QTest::newRow("GET gave up, the next GET took one of no form")
        << QStringList{"get", "ends", "get", "no form", "ends"} << true << false << false << none();
    QTest::newRow("GET gave up, a SET took a refusal")
        << QStringList{"get", "ends", "set", "refused", "ends"} << true << false << false << none();
    QTest::newRow("GET gave up, a SET took a refusal, then the late answer")
        << QStringList{"get", "ends", "set", "refused", "ends", "answer"} << false << false << false << oneGet;
    QTest::newRow("SET gave up") << QStringList{"set", "ends"} << true << false << false << none();
    QTest::newRow("SET's late taken found") << QStringList{"set", "ends", "taken"} << false << false << false << QList<int>{0, 0, 1, 0};
    QTest::newRow("SET gave up, the next GET took a refusal")
        << QStringList{"set", "ends", "get", "refused", "ends"} << true << false << false << none();
    QTest::newRow("SET gave up, a GET took its answer") << QStringList{"set", "ends", "get", "answer", "ends"}
                                                        << false << false << false << none();
    QTest::newRow("SET gave up, a GET took its answer, then the late taken")
        << QStringList{"set", "ends", "get", "answer", "ends", "taken"} << false << true << false << QList<int>{0, 0, 1, 0};
}

void TestLineJudge::aRequestThatGaveUpIsOwedItsAnswer()
{
    // An owed answer makes what the line carries doubtful, but the line
    // does not repeat for it.
    QFETCH(QStringList, steps);
    QFETCH(bool, owed);
    QFETCH(bool, strayed);
    QFETCH(bool, repeats);
    QFETCH(QList<int>, strays);
    Line line;
    play(line, steps);
    QCOMPARE(line.judge.answerOwed(), owed);
    QCOMPARE(line.judge.repeats(), repeats);
    QCOMPARE(line.judge.doubtful(), owed || strayed);
    QCOMPARE(line.strays(), strays);
}

void TestLineJudge::aStrayRepeatsOnlyWhereItCopies_data()
{
    // A session on the line (play()); then whether the line repeats, whether
    // what it carries is doubtful, and why the last exchange took no answer.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("repeats");
    QTest::addColumn<bool>("doubtful");
    QTest::addColumn<int>("cause");
    const int none = int(LineJudge::Cause::None);
    const int noise = int(LineJudge::Cause::Noise);
    const int otherKind = int(LineJudge::Cause::OtherKind);
    QTest::newRow("a clean exchange") << QStringList{"get", "answer", "ends"} << false << false << none;
    QTest::newRow("a copy of the last reply") << QStringList{"get", "answer", "ends", "answer"} << true << true
                                              << none;
    QTest::newRow("a copy of the reply before the last")
        << QStringList{"get", "answer", "ends", "set", "taken", "ends", "answer"} << true << true << none;
    // The next GET took the copy; each answer after it went one request
    // on, and the last request's own comes as a stray that fits it.
    QTest::newRow("a read shifted by a copy taken")
        << QStringList{"get", "answer", "ends", "get", "answer", "ends", "get", "other answer", "ends",
                       "third answer"}
        << true << true << none;
    // Answers alike taken in turn are no copy a login reply could be.
    QTest::newRow("answers alike, then a login reply no request took")
        << QStringList{"get", "answer", "ends", "get", "answer", "ends", "logged in"} << false << true << none;
    QTest::newRow("a copy while a GET waits, then its own answer")
        << QStringList{"login", "logged in", "ends", "get", "logged in", "answer", "ends"} << true << true << none;
    // The device sent a frame alike to the login's in place of the SET's
    // answer: it stood in that place, no copy is known.
    QTest::newRow("a login reply in place of a SET's answer, after a login")
        << QStringList{"login", "logged in", "ends", "set", "logged in", "ends"} << false << true << otherKind;
    QTest::newRow("a SET's taken in place of a GET's answer")
        << QStringList{"get", "taken", "ends"} << false << true << otherKind;
    QTest::newRow("noise in place of a GET's answer") << QStringList{"get", "noise", "ends"} << false << true
                                                      << noise;
    QTest::newRow("the cause goes with the next exchange")
        << QStringList{"get", "noise", "ends", "set", "taken", "ends"} << false << false << none;
}

void TestLineJudge::aStrayRepeatsOnlyWhereItCopies()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, repeats);
    QFETCH(bool, doubtful);
    QFETCH(int, cause);
    Line line;
    play(line, steps);
    QCOMPARE(line.judge.repeats(), repeats);
    QCOMPARE(line.judge.doubtful(), doubtful);
    QCOMPARE(int(line.judge.lastCause()), cause);
}

void TestLineJudge::lineTime_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("bitsPerByte");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("ms");
    // A byte's time is rounded up to whole microseconds, the total to whole
    // milliseconds: a bound, never short of the line's time.
    QTest::newRow("nothing") << 115200 << 10 << 0 << 0;
    QTest::newRow("one byte at 115200 8N1") << 115200 << 10 << 1 << 1;
    QTest::newRow("a long frame at 115200 8N1") << 115200 << 10 << 319 << 28;
    QTest::newRow("a long frame at 9600 8N1") << 9600 << 10 << 319 << 333;
    QTest::newRow("a long frame at 9600 8E1") << 9600 << 11 << 319 << 366;
    QTest::newRow("a rate of nothing keeps 115200 8N1") << 0 << 10 << 319 << 28;
}

void TestLineJudge::lineTime()
{
    QFETCH(int, baud);
    QFETCH(int, bitsPerByte);
    QFETCH(int, bytes);
    QFETCH(int, ms);
    LineJudge judge;
    judge.setLineRate(baud, bitsPerByte);
    QCOMPARE(judge.lineTimeMs(bytes), ms);
}

QTEST_GUILESS_MAIN(TestLineJudge)
#include "tst_linejudge.moc"
