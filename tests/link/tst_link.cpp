// The link's frames, reply handling and request primitives, and the byte
// layout of every parameter operation, against a scripted device on a real
// pseudo-terminal.

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "ptypeer.h"
#include "tests/support/testtime.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <functional>

using LinkOp = std::function<int(qdvp &)>;
Q_DECLARE_METATYPE(LinkOp)

namespace {

QByteArray hx(const char *text)
{
    return PtyPeer::hex(text);
}

QByteArray ok85()
{
    return hx("7e 85 06 00 00 7e");
}

// Answers every request the way a well-behaved device would: GET from the
// table of replies, SET and image frames accepted, login with "123456".
struct FakeDevice {
    QMap<QByteArray, QByteArray> getReplies;   // GET payload -> reply payload
    QList<QByteArray> operator()(const QByteArray &f) const
    {
        const uint8_t type = uint8_t(f.at(1));
        const QByteArray payload = f.mid(4, f.size() - 5);
        switch (type) {
        case DVP_FRAME_LOGIN:
            return {PtyPeer::frame(DVP_REPLY_LOGIN, QByteArray(1, payload == "123456" ? 0 : 1))};
        case DVP_FRAME_GET:
            if (getReplies.contains(payload))
                return {PtyPeer::frame(DVP_REPLY_GET, getReplies.value(payload))};
            if (getReplies.contains(payload.left(1)))
                return {PtyPeer::frame(DVP_REPLY_GET, getReplies.value(payload.left(1)))};
            // A register range: that many registers.
            if (payload.size() >= 3 && uint8_t(payload.at(0)) == PARAM_LORA_REGISTERS)
                return {PtyPeer::frame(DVP_REPLY_GET, QByteArray(uint8_t(payload.at(2)), '\0'))};
            return {PtyPeer::frame(DVP_REPLY_GET, {})};
        case DVP_FRAME_SET:
            return {ok85()};
        case DVP_FRAME_IMAGE:
            return {PtyPeer::frame(DVP_REPLY_IMAGE, QByteArray(1, 0))};
        case DVP_FRAME_KEEPALIVE:
            return {PtyPeer::frame(DVP_REPLY_KEEPALIVE, {})};
        case DVP_FRAME_FACTORY_RESET:
            return {PtyPeer::frame(DVP_REPLY_FACTORY_RESET, {})};
        default:
            return {};
        }
    }
};

SerialInfo settingsFor(const QString &path)
{
    SerialInfo s;
    s.portName = path;
    s.baudrate = 115200;
    s.databits = 8;
    s.parity = 0;
    s.stopbits = 1;
    return s;
}

} // namespace

class TestLink : public QObject {
    Q_OBJECT
private slots:
    void replyLengthsFromTable_data();
    void replyLengthsFromTable();
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { Timing::reset(); }

    // Frames and the dispatcher, without a port
    void buildFrame_data();
    void buildFrame();
    void dispatch_data();
    void dispatch();
    void requestFrameFromPortIsDropped();
    void loopbackAnswersLocallyAndReloadStaysUnanswered();
    void captureOnlyRecordsWithoutSending();
    void hexLogSwitching();
    void keepAliveEndsCaptureOnly();

    // Each reply answers its own request
    void replyOfAnotherKind_data();
    void replyOfAnotherKind();
    void lateReplyCostsOnlyItsRequest();
    void silentGetEndsTheOperationsReads_data();
    void silentGetEndsTheOperationsReads();
    void replyTooMany_data();
    void replyTooMany();
    void earlierOperationsAnswerTaken();
    void readBackOfAnotherValue_data();
    void readBackOfAnotherValue();
    void valuesCompareAsTheDeviceHoldsThem_data();
    void valuesCompareAsTheDeviceHoldsThem();
    void readBackHoldsWhatWasWritten_data();
    void readBackHoldsWhatWasWritten();
    void answerOfNoValueIsCheckedBeforeItIsNamed_data();
    void answerOfNoValueIsCheckedBeforeItIsNamed();
    void copiesOfTheSettlingsKindUnsettleIt_data();
    void copiesOfTheSettlingsKindUnsettleIt();

    // Frames judged one at a time
    void framesInOneRead_data();
    void framesInOneRead();
    void hungUpPortFailsAtOnce();

    // Replies over the port
    void silentDevice();
    void splitReply_data();
    void splitReply();
    void strayTrailingByte();
    void ignoredReplyTimesOut();
    void setResult_data();
    void setResult();
    void login_data();
    void login();
    void rebootAndReloadReadNothing();
    void powerOffDoesNotWait();
    void replyLongerThanCapacityIsCut();

    // Request bytes of the operations
    void requestBytes_data();
    void requestBytes();
    void overlongTextsAreRefused_data();
    void overlongTextsAreRefused();
    void certificateBlocks_data();
    void certificateBlocks();
    void certificateReadStopsAtZero();

    // Decoding of replies
    void productName_data();
    void productName();
    void productNameFailureEmptiesRawName();
    void partNumber_data();
    void partNumber();
    void softwareVersion();
    void modelVariants_data();
    void modelVariants();
    void replyForms_data();
    void replyForms();

private:
    void answer(const FakeDevice &device) { peer->setScript(device); }
    // A device that will not answer: the reply wait is run out, so it is a
    // short one of its own rather than a bound.
    static void runOutShortly() { Timing::set(Timing::LinkReplyWait, 300); }
    // A bound on the answer of a device that answers: the wait ends with
    // the answer, however long the bound.
    static void boundAnswers() { Timing::set(Timing::LinkReplyWait, TestTime::ms(2000)); }
    // Nothing reached the port before a keep-alive sent now, which is the
    // only frame the peer then has.
    void verifyNothingSentBefore();
    void setProduct(const QByteArray &raw);

    PtyPeer *peer = nullptr;
    qdvp *link = nullptr;
};

void TestLink::initTestCase()
{
    Timing::reset();
    Timing::setScale(0.01);
    // A bound on a frame's bytes leaving, not a pause (a hundredth of it
    // is 30 ms, which a busy machine's scheduler alone outlasts).
    Timing::set(Timing::LinkWriteWait, TestTime::ms(3000));
}

void TestLink::init()
{
    boundAnswers();
    peer = new PtyPeer;
    QVERIFY(peer->isOpen());
    link = new qdvp;
    QVERIFY(link->initSerialPort(settingsFor(peer->path())));
    answer(FakeDevice());
}

void TestLink::cleanup()
{
    delete link;
    link = nullptr;
    delete peer;
    peer = nullptr;
}

void TestLink::setProduct(const QByteArray &raw)
{
    FakeDevice d;
    d.getReplies.insert(QByteArray(1, char(PARAM_PRODUCT_NAME)), raw);
    answer(d);
    QByteArray name;
    QCOMPARE(link->dvp_get_product_name(&name), 0);
    QCOMPARE(link->productNameText(), QString::fromLatin1(raw));
    answer(FakeDevice());
}

void TestLink::verifyNothingSentBefore()
{
    QCOMPARE(link->dvp_send_keepalive(), 0);
    QCOMPARE(peer->frames(), QList<QByteArray>{hx("7e 06 05 00 7e")});
}

// ---- Frames and the dispatcher ----

void TestLink::buildFrame_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("empty") << 6 << QByteArray() << hx("7e 06 05 00 7e");
    QTest::newRow("protocol version GET") << 4 << hx("70") << hx("7e 04 06 00 70 7e");
    QTest::newRow("SET 0x1a = 1") << 5 << hx("1a 01") << hx("7e 05 07 00 1a 01 7e");
    QByteArray big(300, 'x');
    QTest::newRow("300-byte payload") << 3 << big << hx("7e 03 31 01") + big + hx("7e");
}

void TestLink::buildFrame()
{
    QFETCH(int, type);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    QByteArray out(payload.size() + 5, '\0');
    const uint16_t total = link->dvp_build_frame(payload.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(payload.constData()),
                                                 uint16_t(payload.size()), reinterpret_cast<uint8_t *>(out.data()), uint8_t(type));
    QCOMPARE(int(total), frame.size());
    QCOMPARE(out, frame);
}

void TestLink::dispatch_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("replyLength");

    QTest::newRow("SET accepted") << hx("7e 85 06 00 00 7e") << 0 << true << 0 << 0;
    QTest::newRow("SET refused") << hx("7e 85 06 00 01 7e") << 0 << true << 1 << 0;
    QTest::newRow("SET reply without result") << hx("7e 85 05 00 7e") << 0 << true << 0x7e << 0;
    QTest::newRow("empty GET reply") << hx("7e 84 05 00 7e") << 0 << true << 0 << 0;
    QTest::newRow("keep-alive reply") << hx("7e 86 05 00 7e") << 0 << true << 0 << 0;
    QTest::newRow("reload reply") << hx("7e 90 05 00 7e") << 0 << true << 0 << 0;
    QTest::newRow("ignored reply") << hx("7e f6 06 00 00 7e") << 0 << false << 0 << 0;
    QByteArray longest = PtyPeer::frame(DVP_REPLY_GET, QByteArray(314, 'a'));
    QTest::newRow("319-byte reply") << longest << 0 << true << 0 << 314;
    QByteArray tooLong = PtyPeer::frame(DVP_REPLY_GET, QByteArray(315, 'a'));
    QTest::newRow("320-byte reply") << tooLong << 3 << false << 0 << 0;
    QTest::newRow("last byte not a delimiter") << hx("7e 85 06 00 00 00") << 2 << false << 0 << 0;
    QTest::newRow("stray trailing byte") << hx("7e 85 06 00 00 7e 55") << 2 << false << 0 << 0;
    QTest::newRow("two frames") << hx("7e 85 06 00 00 7e 7e 85 06 00 00 7e") << 3 << false << 0 << 0;
    QTest::newRow("length field too short") << hx("7e 85 04 00 7e") << 3 << false << 0 << 0;
    QTest::newRow("lone delimiter") << hx("7e") << 3 << false << 0 << 0;
    QTest::newRow("empty buffer") << QByteArray() << 2 << false << 0 << 0;
    QTest::newRow("reload request type") << hx("7e 10 05 00 7e") << 4 << false << 0 << 0;
    QTest::newRow("unknown type") << hx("7e 99 05 00 7e") << 4 << false << 0 << 0;
}

void TestLink::dispatch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(bool, arrived);
    QFETCH(int, result);
    QFETCH(int, replyLength);
    QCOMPARE(link->dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size()), code);
    QCOMPARE(link->replyHasArrived(), arrived);
    QCOMPARE(int(link->lastReplyResult()), result);
    QCOMPARE(int(link->lastReplyLength()), replyLength);
    if (arrived)
        QCOMPARE(int(link->lastReplyType()), int(uint8_t(bytes.at(1))));
}

void TestLink::requestFrameFromPortIsDropped()
{
    // A keep-alive request arriving from the port in serial mode is someone
    // else's traffic: accepted, unanswered, and the reply state untouched.
    const QByteArray request = hx("7e 06 05 00 7e");
    QCOMPARE(link->dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(request.constData()), request.size()), 0);
    QVERIFY(!link->replyHasArrived());
    verifyNothingSentBefore();

    // In loopback mode the same frame reaches the local responder, which answers it.
    link->dvp_set_mode(DVP_MODE_LOOPBACK);
    QCOMPARE(link->dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(request.constData()), request.size()), 0);
    QVERIFY(link->replyHasArrived());
    QCOMPARE(int(link->lastReplyType()), int(DVP_REPLY_KEEPALIVE));
}

void TestLink::loopbackAnswersLocallyAndReloadStaysUnanswered()
{
    link->dvp_set_mode(DVP_MODE_LOOPBACK);
    QCOMPARE(link->dvp_send_keepalive(), 0);
    QCOMPARE(int(link->lastReplyType()), int(DVP_REPLY_KEEPALIVE));

    QCOMPARE(link->dvp_set_lora_reload_config(), 0);
    QVERIFY(!link->replyHasArrived());
    QCOMPARE(int(link->lastReplyType()), 0);

    // Nothing of this reached the port.
    link->dvp_set_mode(DVP_MODE_SERIAL);
    verifyNothingSentBefore();
}

void TestLink::captureOnlyRecordsWithoutSending()
{
    link->dvp_set_no_send(true);
    link->dvp_set_hex_log(true);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_set_any_change_report(1), 0);
    uint8_t value = 0x55;
    QCOMPARE(link->dvp_get_any_change_report(&value), 0);
    // A wait for an answer would have lasted the reply wait.
    QVERIFY(clock.elapsed() < Timing::ms(Timing::LinkReplyWait));
    QCOMPARE(link->dvp_take_hex_log(), QStringLiteral("\n7e0507001a017e\n7e0406001a7e"));
    link->dvp_set_no_send(false);
    verifyNothingSentBefore();
}

void TestLink::hexLogSwitching()
{
    link->dvp_set_no_send(true);
    link->dvp_set_hex_log(true);
    link->dvp_set_network_type(2);
    QCOMPARE(link->dvp_take_hex_log(), QStringLiteral("\n7e05070012027e"));
    // Taking leaves the text; the log is off, so a further frame is not added.
    link->dvp_set_network_type(3);
    QCOMPARE(link->dvp_take_hex_log(), QStringLiteral("\n7e05070012027e"));
    // Turning it on again empties it.
    link->dvp_set_hex_log(true);
    link->dvp_set_hex_log(true);
    QCOMPARE(link->dvp_take_hex_log(), QString());
}

void TestLink::keepAliveEndsCaptureOnly()
{
    link->dvp_set_no_send(true);
    QCOMPARE(link->dvp_send_keepalive(), 0);
    QVERIFY(!link->isCaptureOnly());
    QCOMPARE(peer->lastFrame(), hx("7e 06 05 00 7e"));
}

// ---- Each reply answers its own request ----

void TestLink::replyOfAnotherKind_data()
{
    QTest::addColumn<LinkOp>("op");
    QTest::addColumn<QList<QByteArray>>("replies");   // written in turn for the request
    QTest::addColumn<int>("result");                  // a GET's: the value read, -1 when it failed

    const LinkOp set = [](qdvp &l) { return l.dvp_set_application_mode(2); };
    const LinkOp get = [](qdvp &l) {
        uint32_t v = 77;
        const int r = l.dvp_get_report_interval(&v);
        return r == 0 ? int(v) : (v == 77 ? -1 : -2);   // a failed GET leaves its output alone
    };
    const QByteArray login0 = hx("7e 81 06 00 00 7e");
    const QByteArray get0 = hx("7e 84 06 00 00 7e");
    const QByteArray interval = PtyPeer::frame(DVP_REPLY_GET, hx("10 27 00 00"));   // 10000
    const QByteArray refused = hx("7e 85 06 00 01 7e");
    const int timeout = int(DVP_ERR_TIMEOUT);

    QTest::newRow("SET answered by a login reply") << set << QList<QByteArray>{login0} << 1;
    QTest::newRow("SET answered by a GET reply") << set << QList<QByteArray>{get0} << 1;
    QTest::newRow("SET answered by a keep-alive reply") << set << QList<QByteArray>{hx("7e 86 05 00 7e")} << 1;
    QTest::newRow("SET: a login reply, then its own") << set << QList<QByteArray>{login0, ok85()} << 0;
    QTest::newRow("SET: a 0xF6 frame, then its own") << set << QList<QByteArray>{hx("7e f6 06 00 00 7e"), ok85()}
                                                     << 0;
    QTest::newRow("SET: a GET reply, then its refusal") << set << QList<QByteArray>{get0, refused} << 1;
    QTest::newRow("GET answered by a SET reply") << get << QList<QByteArray>{ok85()} << -1;
    QTest::newRow("GET answered by a login reply") << get << QList<QByteArray>{login0} << -1;
    // The device refuses a GET with a result reply: that fails it at once.
    QTest::newRow("GET refused with a SET reply") << get << QList<QByteArray>{refused} << -1;
    QTest::newRow("GET: a SET reply, then its own") << get << QList<QByteArray>{ok85(), interval} << 10000;
    QTest::newRow("login answered by a SET reply")
        << LinkOp([](qdvp &l) { return l.dvp_login(reinterpret_cast<const uint8_t *>("123456"), 6); })
        << QList<QByteArray>{ok85()} << timeout;
    QTest::newRow("keep-alive answered by a SET reply")
        << LinkOp([](qdvp &l) { return l.dvp_send_keepalive(); }) << QList<QByteArray>{ok85()} << 1;
    QTest::newRow("factory reset answered by a login reply")
        << LinkOp([](qdvp &l) { return l.dvp_send_factory_reset(); }) << QList<QByteArray>{login0} << 1;
    QTest::newRow("factory reset answered by its own")
        << LinkOp([](qdvp &l) { return l.dvp_send_factory_reset(); }) << QList<QByteArray>{hx("7e 87 05 00 7e")}
        << 0;
    QTest::newRow("image begin answered by a SET reply")
        << LinkOp([](qdvp &l) { return l.dvp_send_image_begin(); }) << QList<QByteArray>{ok85()} << timeout;
    QTest::newRow("image begin answered by its own")
        << LinkOp([](qdvp &l) { return l.dvp_send_image_begin(); }) << QList<QByteArray>{hx("7e 83 06 00 00 7e")}
        << 0;
}

void TestLink::replyOfAnotherKind()
{
    QFETCH(LinkOp, op);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, result);
    peer->setScript([replies](const QByteArray &) { return replies; });
    // A request whose own answer never comes runs its wait out.
    const bool answered = QByteArray(QTest::currentDataTag()).contains("its own");
    if (!answered)
        runOutShortly();
    const int writesBefore = link->writesTaken();
    QCOMPARE(op(*link), result);
    // A wait that ran out may end before the peer has read the frame.
    QTRY_COMPARE(peer->frameCount(), 1);
    // Only a SET the device answered as taken counts as written.
    const bool setTaken = QByteArray(QTest::currentDataTag()).startsWith("SET") && result == 0;
    QCOMPARE(link->writesTaken() - writesBefore, setTaken ? 1 : 0);
}

void TestLink::lateReplyCostsOnlyItsRequest()
{
    // A GET the device answers only once the link has given up on it.
    peer->setScript({});
    runOutShortly();
    uint32_t interval = 77;
    QCOMPARE(link->dvp_get_report_interval(&interval), 1);
    peer->send(PtyPeer::frame(DVP_REPLY_GET, hx("10 27 00 00")));   // 10000, late

    // The next GET takes its own answer, not the one left on the line.
    boundAnswers();
    FakeDevice d;
    d.getReplies.insert(hx("28"), hx("3c 00 00 00"));   // 60
    answer(d);
    QCOMPARE(link->dvp_get_report_interval(&interval), 0);
    QCOMPARE(interval, 60u);

    // A SET taken late is not the answer of the next SET, which the device refuses.
    peer->setScript({});
    runOutShortly();
    QCOMPARE(link->dvp_set_application_mode(2), 1);
    peer->send(ok85());
    boundAnswers();
    peer->setScript([](const QByteArray &) { return QList<QByteArray>{hx("7e 85 06 00 01 7e")}; });
    QCOMPARE(link->dvp_set_application_mode(3), 1);
    QCOMPARE(peer->frameCount(), 4);
    // One late answer for each request that gave up: the line does not repeat.
    QVERIFY(!link->lineJudge().repeats());
}

void TestLink::silentGetEndsTheOperationsReads_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");   // what the line carries for the first GET
    QTest::addColumn<bool>("silent");
    QTest::newRow("nothing at all") << QList<QByteArray>{} << true;
    // A line that carries bytes has a device on it: the read goes on.
    QTest::newRow("noise") << QList<QByteArray>{hx("13 a5")} << false;
}

void TestLink::silentGetEndsTheOperationsReads()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, silent);
    link->beginOperation();
    peer->setScript([replies](const QByteArray &) { return replies; });
    runOutShortly();
    uint32_t interval = 77;
    QCOMPARE(link->dvp_get_report_interval(&interval), 1);
    QCOMPARE(link->isGetUnanswered(), silent);

    // A silent device's operation sends no GET after it: the next fails at
    // once, without a reply wait (a minute here).
    Timing::set(Timing::LinkReplyWait, silent ? 60000 : TestTime::ms(2000));
    FakeDevice d;
    d.getReplies.insert(hx("28"), hx("3c 00 00 00"));   // 60
    answer(d);
    QCOMPARE(link->dvp_get_report_interval(&interval), silent ? 1 : 0);
    QCOMPARE(interval, silent ? 77u : 60u);
    // After noise, the first GET's answer may still come: the second is
    // asked until two answers agree.
    QTRY_COMPARE(peer->frameCount(), silent ? 1 : 3);
    // The next operation reads again.
    link->beginOperation();
    interval = 0;
    QCOMPARE(link->dvp_get_report_interval(&interval), 0);
    QCOMPARE(interval, 60u);
    QVERIFY(!link->isGetUnanswered());
}

void TestLink::replyTooMany_data()
{
    QTest::addColumn<QList<QByteArray>>("replies");   // written at once for the one GET
    // What the line carries is doubtful from then on (none of those frames
    // copies a reply it carried: the line is not said to repeat).
    QTest::addColumn<bool>("doubtful");
    QTest::addColumn<bool>("uncertain");              // the operation cannot tell what it took
    const QByteArray interval = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));   // 60
    QTest::newRow("its own answer alone") << QList<QByteArray>{interval} << false << false;
    // A refusal no request took may be a SET's own answer: the line cannot tell.
    QTest::newRow("its own answer, then a refusal")
        << QList<QByteArray>{interval, hx("7e 85 06 00 01 7e")} << true << true;
    // The empty reply is taken as the GET's answer of no form; the value
    // after it, no request's: the line is doubtful, and the GET is asked until
    // two answers in a row agree. The device answers 60.
    QTest::newRow("an empty GET reply, then its own")
        << QList<QByteArray>{hx("7e 84 05 00 7e"), interval} << true << false;
    // One reply left over: asked again, the value comes back as taken.
    QTest::newRow("its own answer, then another of its length")
        << QList<QByteArray>{interval, PtyPeer::frame(DVP_REPLY_GET, hx("10 27 00 00"))} << true << false;
}

void TestLink::replyTooMany()
{
    // One GET of an operation, and the frames the line carries for it; the
    // device answers every later request as a device that holds 60 does.
    QFETCH(QList<QByteArray>, replies);
    QFETCH(bool, doubtful);
    QFETCH(bool, uncertain);
    QByteArray all;
    for (const QByteArray &r : replies)
        all += r;
    auto first = std::make_shared<std::atomic<bool>>(true);
    FakeDevice d;
    d.getReplies.insert(hx("28"), hx("3c 00 00 00"));
    peer->setScript([all, first, d](const QByteArray &f) {
        if (first->exchange(false))
            return QList<QByteArray>{all};
        return d(f);
    });
    link->beginOperation();
    uint32_t v = 0;
    link->dvp_get_report_interval(&v);
    QCOMPARE(link->settleOperation(), !uncertain);
    QCOMPARE(link->lineJudge().doubtful(), doubtful);
    QVERIFY(!link->lineJudge().repeats());
    if (!uncertain)
        QCOMPARE(v, 60u);
}

void TestLink::earlierOperationsAnswerTaken()
{
    // An answer of an earlier operation comes again while the next one
    // runs, and that operation's first GET takes it: each GET after it
    // reads its predecessor's answer, and the last GET's own answer, left
    // over, comes with the answer that GET took: the line's first stray.
    // What the operation asked once is asked again, twice in a row, and
    // the second GET's 2 does not come back: the operation is uncertain.
    const auto number = [](uint8_t v) { return PtyPeer::frame(DVP_REPLY_GET, QByteArray(1, char(v)) + hx("00 00 00")); };
    const QList<QByteArray> writes{number(1), number(1), number(2), number(3) + number(3)};
    auto request = std::make_shared<std::atomic<int>>(0);
    peer->setScript([writes, request, number](const QByteArray &f) {
        if (uint8_t(f.at(1)) == DVP_FRAME_KEEPALIVE)
            return QList<QByteArray>{PtyPeer::frame(DVP_REPLY_KEEPALIVE, {})};
        const int n = (*request)++;
        return QList<QByteArray>{n < writes.size() ? writes.at(n) : number(3)};
    });
    uint32_t v = 0;
    link->beginOperation();
    QCOMPARE(link->dvp_get_report_interval(&v), 0);
    QCOMPARE(v, 1u);
    QVERIFY(link->settleOperation());

    link->beginOperation();
    QList<uint32_t> read;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(link->dvp_get_report_interval(&v), 0);
        read << v;
    }
    QCOMPARE(read, (QList<uint32_t>{1, 2, 3}));
    QVERIFY(link->lineJudge().repeats());
    QVERIFY(!link->settleOperation());
    QCOMPARE(int(link->operationFinding().kind), int(qdvp::Finding::Differs));
}

// A SET taken whose read-back finds another value names the setting only
// where the device tells that value twice and the line is in step; a copy of
// an earlier answer standing in for the read-back leaves the write unable to
// tell.
void TestLink::readBackOfAnotherValue_data()
{
    QTest::addColumn<bool>("lineRepeated");      // a stray before the write
    QTest::addColumn<QList<QByteArray>>("readBacks");   // the frames for each read-back GET in turn
    QTest::addColumn<QByteArray>("keepAlive");   // what comes before the first keep-alive's answer
    QTest::addColumn<int>("finding");             // qdvp::Finding::Kind
    QTest::addColumn<int>("readBackGets");
    QTest::addColumn<bool>("taken");
    const QByteArray held = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));      // 60
    const QByteArray written = PtyPeer::frame(DVP_REPLY_GET, hx("78 00 00 00"));   // 120
    // A line that never repeated: the device tells 60 twice, the setting is
    // named as refused.
    QTest::newRow("clean line, the device keeps its value")
        << false << QList<QByteArray>{held, held} << QByteArray() << int(qdvp::Finding::None) << 2 << false;
    // The line's first copy (an earlier 60) comes for the read-back, its own
    // 120 later: asked again, the device tells otherwise.
    QTest::newRow("clean line, a copy stands in for the read-back")
        << false << QList<QByteArray>{held, written, written} << QByteArray() << int(qdvp::Finding::CannotTell) << 2
        << false;
    // The copy and the read-back's own answer in the same bytes: the line
    // repeats, and the value is asked until two answers agree: 120 held.
    QTest::newRow("clean line, a copy and the own answer at once")
        << false << QList<QByteArray>{held + written, written, written} << QByteArray()
        << int(qdvp::Finding::None) << 3 << true;
    // A line that repeats: two asks agree on 60, and the line is put in step
    // without a stray: named.
    QTest::newRow("repeating line, the device keeps its value")
        << true << QList<QByteArray>{held, held} << QByteArray() << int(qdvp::Finding::NotWritten) << 2 << false;
    // Two copies of 60 came for the two asks; the device's own answers come
    // before the keep-alive's: the line cannot tell.
    QTest::newRow("repeating line, two copies stand in for the read-back")
        << true << QList<QByteArray>{held, held} << written + written << int(qdvp::Finding::CannotTell) << 2
        << false;
}

void TestLink::readBackOfAnotherValue()
{
    QFETCH(bool, lineRepeated);
    QFETCH(QList<QByteArray>, readBacks);
    QFETCH(QByteArray, keepAlive);
    QFETCH(int, finding);
    QFETCH(int, readBackGets);
    QFETCH(bool, taken);
    const QByteArray held = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));
    auto gets = std::make_shared<std::atomic<int>>(0);
    auto getsBefore = std::make_shared<std::atomic<int>>(0);
    auto setDone = std::make_shared<std::atomic<bool>>(false);
    auto keepAlivesAfter = std::make_shared<std::atomic<int>>(0);
    peer->setScript([=](const QByteArray &f) {
        const uint8_t type = uint8_t(f.at(1));
        if (type == DVP_FRAME_SET) {
            setDone->store(true);
            return QList<QByteArray>{ok85()};
        }
        if (type == DVP_FRAME_GET) {
            if (!setDone->load()) {
                // The read before the write; where the line has repeated, a
                // stray after its first answer.
                return QList<QByteArray>{lineRepeated && (*getsBefore)++ == 0 ? held + held : held};
            }
            const int n = (*gets)++;
            return QList<QByteArray>{n < readBacks.size() ? readBacks.at(n) : held};
        }
        if (type == DVP_FRAME_KEEPALIVE) {
            const QByteArray answer = PtyPeer::frame(DVP_REPLY_KEEPALIVE, {});
            const bool first = setDone->load() && (*keepAlivesAfter)++ == 0;
            return QList<QByteArray>{first ? keepAlive + answer : answer};
        }
        if (type == DVP_FRAME_LOGIN)
            return QList<QByteArray>{PtyPeer::frame(DVP_REPLY_LOGIN, QByteArray(1, 0))};
        return QList<QByteArray>{};
    });
    link->beginOperation();
    uint32_t v = 0;
    QCOMPARE(link->dvp_get_report_interval(&v), 0);
    QCOMPARE(link->lineJudge().repeats(), lineRepeated);
    QCOMPARE(link->dvp_set_report_interval(120) == 0, taken);
    QCOMPARE(gets->load(), readBackGets);
    // The operation's end puts the line in step where it repeats.
    link->settleOperation();
    QCOMPARE(int(link->operationFinding().kind), finding);
}

// Two answers of one GET are one value where they differ only in how the
// device sent it: zeros past its field or record, bytes after a text's end,
// one NaN for another; as the device keeps what was written, also a text's
// trailing blanks and -0.0 for 0.0. Anything else is another value.
void TestLink::valuesCompareAsTheDeviceHoldsThem_data()
{
    QTest::addColumn<QByteArray>("get");
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("asShown");
    QTest::addColumn<bool>("asKept");
    const auto text = [](const QByteArray &t, int size) { return t.leftJustified(size, '\0'); };
    const QByteArray channel = hx("01 01 02 03 00 00 0a 00") + "Flow";
    const QByteArray nan1 = hx("00 00 c0 7f"), nan2 = hx("01 00 c0 ff");
    QTest::newRow("description padded one byte past its field")
        << hx("36") << text("Site A", 32) << text("Site A", 33) << true << true;
    QTest::newRow("description, another text") << hx("36") << text("Site A", 32) << text("Site B", 32) << false
                                               << false;
    QTest::newRow("description, a trailing blank") << hx("36") << text("Site A ", 32) << text("Site A", 32) << false
                                                   << true;
    QTest::newRow("description, bytes after its end") << hx("36") << QByteArray("Site\0xyz", 8) << text("Site", 32)
                                                      << true << true;
    QTest::newRow("channel as long as its name, and padded") << hx("2f 01") << channel << text(channel, 24) << true
                                                             << true;
    QTest::newRow("channel padded past its record") << hx("2f 01") << text(channel, 24) << text(channel, 25) << true
                                                    << true;
    QTest::newRow("channel, another name") << hx("2f 01") << channel << text(channel.left(8) + "Flux", 24) << false
                                           << false;
    QTest::newRow("channel, another slave") << hx("2f 01") << channel << hx("01 02 02 03 00 00 0a 00") + "Flow"
                                            << false << false;
    QTest::newRow("serial block, text form padded")
        << hx("03 01") << text("\x80", 187) << text("\x80", 188) << true << true;
    QTest::newRow("serial block, the byte form and the text form")
        << hx("03 01") << text("\x80", 65) << text("\x80", 187) << false << false;
    QTest::newRow("Modbus settings padded") << hx("30") << hx("0a00e8030500 1e00 f401 0109") << hx("0a00e8030500 1e00 f401 0109 00")
                                            << true << true;
    QTest::newRow("GPIO padded") << hx("53 02") << hx("00020101") << hx("0002010100") << true << true;
    QTest::newRow("a number answered wider") << hx("28") << hx("3c000000") << hx("3c00000000") << true << true;
    QTest::newRow("a number, another") << hx("28") << hx("3c000000") << hx("3d000000") << false << false;
    QTest::newRow("one NaN for another") << hx("2a 01") << nan1 << nan2 << true << true;
    QTest::newRow("-0.0 and 0.0") << hx("2a 01") << hx("00 00 00 80") << hx("00 00 00 00") << false << true;
    QTest::newRow("a float in a record, NaN") << hx("2c 01 01") << hx("00 00000000 00000000") + nan1 + nan2
                                              << hx("00 00000000 00000000") + nan2 + nan1 << true << true;
    QTest::newRow("MQTT broker with a trailing blank")
        << hx("35") << text(QByteArray(2, '\1') + "broker.example ", 176) << text(QByteArray(2, '\1') + "broker.example", 176)
        << false << true;
    QTest::newRow("LoRaWAN registers, one byte another") << hx("50 5c 02") << hx("0102") << hx("0103") << false
                                                         << false;
}

void TestLink::valuesCompareAsTheDeviceHoldsThem()
{
    QFETCH(QByteArray, get);
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, asShown);
    QFETCH(bool, asKept);
    QCOMPARE(ParameterIds::sameHeldValue(get, a, b, ParameterIds::ValueCompare::AsShown), asShown);
    QCOMPARE(ParameterIds::sameHeldValue(get, b, a, ParameterIds::ValueCompare::AsShown), asShown);
    QCOMPARE(ParameterIds::sameHeldValue(get, a, b, ParameterIds::ValueCompare::AsKept), asKept);
    QCOMPARE(ParameterIds::stillHolds(get, a, b), asShown);
}

// A read-back holds what its SET wrote as the device keeps it: a channel
// answered up to its name's end, a record answered with a tail of its own,
// Modbus settings from a device that keeps no "P4" fields.
void TestLink::readBackHoldsWhatWasWritten_data()
{
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("holds");
    const QByteArray head = hx("01 01 02 03 00 00 0a 00");
    const QByteArray nameField = QByteArray("Flow").leftJustified(16, '\0');
    QTest::newRow("channel, the name to its end") << hx("2f 01") + head + nameField << head + "Flow" << true;
    QTest::newRow("channel, the whole record") << hx("2f 01") + head + nameField << head + nameField << true;
    QTest::newRow("channel, another name") << hx("2f 01") + head + nameField << head + "Flo" << false;
    QTest::newRow("channel, a name filling its field")
        << hx("2f 01") + head + "pump station 01x" << head + "pump station 01x" << true;
    QTest::newRow("threshold rule: no read-back, the D4 answers another layout") << hx("52 01") + hx("02c800ceff3c0078000164000000")
                                                << hx("02c800ceff3c0078000164000000 000000") << false;
    QTest::newRow("Modbus settings without the P4 fields") << hx("30") + hx("0a00e8030500 1e00 f401 0109")
                                                           << hx("0a00e8030500") << true;
    QTest::newRow("a text written with a trailing blank") << hx("36") + QByteArray("Site ") << QByteArray("Site")
                                                          << true;
    QTest::newRow("-0.0 kept as 0.0") << hx("2b 01") + hx("00000080") << hx("00000000") << true;
    QTest::newRow("a record with a tail of its own") << hx("53 02") + hx("00020101") << hx("0002010107") << true;
}

void TestLink::readBackHoldsWhatWasWritten()
{
    QFETCH(QByteArray, set);
    QFETCH(QByteArray, reply);
    QFETCH(bool, holds);
    QCOMPARE(ParameterIds::readBackHolds(set, reply), holds);
}

// A GET answered at a length no form of its value has, or refused, on a
// line that never repeated: the answer may be a later copy of another
// request's, the GET's own still on the way. Before it is named, by a read
// that goes on past it or by the failure of a write that ends on it (before
// or after its first SET), one keep-alive goes: its answer alone and the
// line is in step; the GET's own before it, and the operation cannot tell.
void TestLink::answerOfNoValueIsCheckedBeforeItIsNamed_data()
{
    QTest::addColumn<int>("op");                // 0 a write's check, 1 a read, 2 a write's GET after a SET
    QTest::addColumn<QByteArray>("taken");      // what the line carries for the GET
    QTest::addColumn<QByteArray>("keepAlive");  // what comes before the keep-alive's answer
    QTest::addColumn<bool>("certain");
    const QByteArray misfit = PtyPeer::frame(DVP_REPLY_GET, hx("01 02 03"));
    const QByteArray refused = hx("7e 85 06 00 01 7e");
    const QByteArray own = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));   // 60
    const struct {
        const char *name;
        QByteArray taken;
    } answers[] = {{"answered at 3 bytes", misfit}, {"refused", refused}};
    const char *ops[] = {"a write's check", "a read", "a write's GET after a SET"};
    for (int op = 0; op < 3; ++op) {
        for (const auto &a : answers) {
            QTest::addRow("%s, %s by the device", ops[op], a.name) << op << a.taken << QByteArray() << true;
            QTest::addRow("%s, %s by a copy, its own after it", ops[op], a.name) << op << a.taken << own << false;
        }
    }
}

void TestLink::answerOfNoValueIsCheckedBeforeItIsNamed()
{
    QFETCH(int, op);
    QFETCH(QByteArray, taken);
    QFETCH(QByteArray, keepAlive);
    QFETCH(bool, certain);
    const QByteArray own = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));
    const QByteArray written = PtyPeer::frame(DVP_REPLY_GET, hx("78 00 00 00"));   // 120
    const bool afterSet = op == 2;
    // The GET under test is the first, or the one after the SET's read-back.
    auto gets = std::make_shared<std::atomic<int>>(0);
    auto keepAlives = std::make_shared<std::atomic<int>>(0);
    peer->setScript([=](const QByteArray &f) {
        const uint8_t type = uint8_t(f.at(1));
        if (type == DVP_FRAME_SET)
            return QList<QByteArray>{ok85()};
        if (type == DVP_FRAME_GET) {
            const int n = (*gets)++;
            if (afterSet && n == 0)
                return QList<QByteArray>{written};
            return QList<QByteArray>{n == (afterSet ? 1 : 0) ? taken : own};
        }
        if (type == DVP_FRAME_KEEPALIVE) {
            const QByteArray answer = PtyPeer::frame(DVP_REPLY_KEEPALIVE, {});
            return QList<QByteArray>{(*keepAlives)++ == 0 ? keepAlive + answer : answer};
        }
        return QList<QByteArray>{};
    });
    link->beginOperation();
    const QByteArray get = hx("28");
    const QByteArray getFrame = hx("7e 04 06 00 28 7e");
    QList<QByteArray> before;
    if (afterSet) {
        QCOMPARE(link->dvp_set_report_interval(120), 0);
        before << hx("7e 05 0a 00 28 78 00 00 00 7e") << getFrame;
    }
    QByteArray now;
    uint32_t v = 0;
    const int r = op == 1 ? link->dvp_get_report_interval(&v) : link->readCurrent(get, &now);
    QVERIFY(r != 0);
    QVERIFY(link->hasAnswerMisfits() || link->hasRefusedGets());
    // A write's failure settles it as the report of any failure does; a
    // read going on past the value, as it is about to show the rest.
    QCOMPARE(link->settleOperation(op == 1), certain);
    // The GET's own answer after it is a stray: the line is doubtful. The
    // frame taken copies nothing this line carried: no repeat is said.
    QCOMPARE(link->lineJudge().doubtful(), !certain);
    QVERIFY(!link->lineJudge().repeats());
    const QList<QByteArray> frames = peer->frames();
    const QList<QByteArray> expected = before + QList<QByteArray>{getFrame, hx("7e 06 05 00 7e")};
    QVERIFY2(frames.size() >= expected.size(), qPrintable(QString::number(frames.size())));
    QCOMPARE(frames.mid(0, expected.size()), expected);
    if (certain)
        QCOMPARE(frames.size(), expected.size());
    else
        QVERIFY(link->operationFinding().kind != qdvp::Finding::None);
}

// A line that repeats, an operation's GET asked until two answers agree,
// then put in step by a keep-alive, a login and a keep-alive that the
// device answers at once. A copy of such an answer no request took, come
// during the operation before they went, says that more may be on their
// way: one could stand in for theirs (a device late with every answer,
// the copies of the last settling's answers taken for this one's). The
// operation cannot tell; without it, it settles.
void TestLink::copiesOfTheSettlingsKindUnsettleIt_data()
{
    QTest::addColumn<QByteArray>("stray");   // what comes before the second ask's answer
    QTest::addColumn<bool>("certain");
    QTest::newRow("nothing") << QByteArray() << true;
    QTest::newRow("a copy of a login's answer") << PtyPeer::frame(DVP_REPLY_LOGIN, QByteArray(1, 0)) << false;
    QTest::newRow("a copy of a keep-alive's answer") << PtyPeer::frame(DVP_REPLY_KEEPALIVE, {}) << false;
}

void TestLink::copiesOfTheSettlingsKindUnsettleIt()
{
    QFETCH(QByteArray, stray);
    QFETCH(bool, certain);
    const QByteArray interval = PtyPeer::frame(DVP_REPLY_GET, hx("3c 00 00 00"));   // 60
    auto gets = std::make_shared<std::atomic<int>>(0);
    FakeDevice d;
    d.getReplies.insert(hx("28"), hx("3c 00 00 00"));
    peer->setScript([=](const QByteArray &f) {
        if (uint8_t(f.at(1)) == DVP_FRAME_GET) {
            // The first answer comes twice (the line repeats, and the first
            // operation asks again); the stray before the second
            // operation's first answer.
            const int n = (*gets)++;
            if (n == 0)
                return QList<QByteArray>{interval + interval};
            if (n == 2)
                return QList<QByteArray>{stray + interval};
            return QList<QByteArray>{interval};
        }
        return d(f);
    });
    // The line shows it repeats in an operation of its own.
    link->beginOperation();
    uint32_t v = 0;
    QCOMPARE(link->dvp_get_report_interval(&v), 0);
    link->beginOperation();
    QVERIFY(link->lineJudge().repeats());
    QCOMPARE(link->dvp_get_report_interval(&v), 0);
    QCOMPARE(v, 60u);
    QCOMPARE(gets->load(), 4);
    QCOMPARE(link->settleOperation(), certain);
    QCOMPARE(link->operationFinding().kind == qdvp::Finding::CannotTell, !certain);
}

// ---- The lengths a GET's reply may have ----

void TestLink::replyLengthsFromTable_data()
{
    QTest::addColumn<QByteArray>("getPayload");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<QList<int>>("stray");
    // An empty reply answers no GET of a known length: a late copy of one
    // would otherwise stand in for any of them.
    // A number, or longer up to what its read receives (the read takes its
    // first bytes); never shorter.
    QTest::newRow("report interval: a number, or longer") << hx("28") << QList<int>{4, 5, 24, 32}
                                                          << QList<int>{0, 1, 3, 33, 93};
    QTest::newRow("regular report time: a number, or longer") << hx("17") << QList<int>{4, 8, 64}
                                                              << QList<int>{0, 2, 3, 65};
    QTest::newRow("record: never empty") << hx("33") << QList<int>{93} << QList<int>{0};
    QTest::newRow("channel: never empty") << hx("2f 01") << QList<int>{8} << QList<int>{0};
    QTest::newRow("keep-alive interval") << hx("2e") << QList<int>{4, 8} << QList<int>{93, 1, 33};
    // A record, or longer up to what its read receives (cut to the record).
    QTest::newRow("APN: its record, or longer") << hx("33") << QList<int>{93, 94, 128} << QList<int>{4, 24, 92, 129};
    QTest::newRow("channel: head and name, cut short or long") << hx("2f 01") << QList<int>{8, 16, 24, 30}
                                                               << QList<int>{4, 7};
    QTest::newRow("serial port: byte, byte with tail and text forms, or longer")
        << hx("03 01") << QList<int>{65, 117, 118, 187, 188, 314} << QList<int>{0, 4, 24, 64};
    QTest::newRow("clock: calendar and time forms") << hx("0b") << QList<int>{6, 8, 9, 32} << QList<int>{4, 7, 33};
    QTest::newRow("analog value: value, or current and value") << hx("2d 01") << QList<int>{4, 8} << QList<int>{1, 6};
    QTest::newRow("Modbus settings: with and without the P4 fields") << hx("30") << QList<int>{6, 12, 24, 64}
                                                                     << QList<int>{4, 8, 65};
    QTest::newRow("byte") << hx("1a") << QList<int>{1} << QList<int>{0, 2, 4};
    QTest::newRow("text field: its field, or longer") << hx("13") << QList<int>{32, 40, 64} << QList<int>{4, 31};
    QTest::newRow("MQTT block") << hx("35") << QList<int>{176, 180, 314} << QList<int>{93, 175};
    QTest::newRow("sensor data: three reads") << hx("51") << QList<int>{8, 14, 16} << QList<int>{4, 24};
    QTest::newRow("LoRaWAN registers: the count asked") << hx("50 10 08") << QList<int>{8} << QList<int>{0, 4, 9};
    QTest::newRow("whole text: any") << hx("71") << QList<int>{0, 4, 93, 314} << QList<int>{};
    QTest::newRow("status block: any") << hx("21") << QList<int>{1, 200} << QList<int>{};
    QTest::newRow("certificate block: any") << hx("25 00") << QList<int>{5, 128} << QList<int>{};
}

void TestLink::replyLengthsFromTable()
{
    QFETCH(QByteArray, getPayload);
    QFETCH(QList<int>, taken);
    QFETCH(QList<int>, stray);
    const DvpFrame::ReplyLengths lengths = DvpFrame::replyLengths(
        reinterpret_cast<const uint8_t *>(getPayload.constData()), getPayload.size());
    for (const int n : taken) {
        const QByteArray f = DvpFrame::build(DVP_REPLY_GET, QByteArray(n, '\x11'));
        const DvpFrame::Parsed p = DvpFrame::parse(reinterpret_cast<const uint8_t *>(f.constData()), f.size());
        QVERIFY2(DvpFrame::answers(DVP_FRAME_GET, p, lengths), qPrintable(QString::number(n)));
    }
    for (const int n : stray) {
        const QByteArray f = DvpFrame::build(DVP_REPLY_GET, QByteArray(n, '\x11'));
        const DvpFrame::Parsed p = DvpFrame::parse(reinterpret_cast<const uint8_t *>(f.constData()), f.size());
        QVERIFY2(!DvpFrame::answers(DVP_FRAME_GET, p, lengths), qPrintable(QString::number(n)));
    }
}

// ---- Frames judged one at a time ----

void TestLink::framesInOneRead_data()
{
    QTest::addColumn<LinkOp>("op");
    QTest::addColumn<QByteArray>("bytes");   // written at once for the request
    QTest::addColumn<int>("result");         // a GET's: the value read, -1 when it failed

    const LinkOp set = [](qdvp &l) { return l.dvp_set_application_mode(2); };
    const LinkOp get = [](qdvp &l) {
        uint32_t v = 77;
        const int r = l.dvp_get_report_interval(&v);
        return r == 0 ? int(v) : (v == 77 ? -1 : -2);
    };
    // Four LoRaWAN registers from 0x20, read as one little-endian number.
    const LinkOp registers = [](qdvp &l) {
        uint8_t b[320] = {};
        const int r = l.dvp_get_lora_registers(0x20, 4, b, sizeof b);
        return r == 0 ? int(qFromLittleEndian<quint32>(b)) : -1;
    };
    const QByteArray login0 = hx("7e 81 06 00 00 7e");
    const QByteArray f6 = hx("7e f6 06 00 00 7e");
    const QByteArray refused = hx("7e 85 06 00 01 7e");
    const QByteArray interval = PtyPeer::frame(DVP_REPLY_GET, hx("10 27 00 00"));   // 10000
    const QByteArray four = PtyPeer::frame(DVP_REPLY_GET, hx("2a 00 00 00"));       // 42

    QTest::newRow("SET: a 0xF6 frame and its own") << set << f6 + ok85() << 0;
    QTest::newRow("SET: a login reply and its own") << set << login0 + ok85() << 0;
    QTest::newRow("SET: its own, repeated") << set << ok85() + ok85() << 0;
    // The first answer counts; the acceptance after it is stray.
    QTest::newRow("SET: its refusal and an acceptance") << set << refused + ok85() << 1;
    QTest::newRow("GET: its own, repeated") << get << interval + interval << 10000;
    QTest::newRow("GET: a SET reply, its own and a stray byte") << get << ok85() + interval + hx("00") << 10000;
    QTest::newRow("GET: its own and the start of another") << get << interval + hx("7e 84 09") << 10000;
    QTest::newRow("registers: a reply of three and its own")
        << registers << PtyPeer::frame(DVP_REPLY_GET, hx("01 02 03")) + four << 42;
    QTest::newRow("registers: a reply of five and its own")
        << registers << PtyPeer::frame(DVP_REPLY_GET, hx("01 02 03 04 05")) + four << 42;
    QTest::newRow("registers: only a reply of five") << registers << PtyPeer::frame(DVP_REPLY_GET, hx("01 02 03 04 05"))
                                                     << -1;
    QTest::newRow("registers: only an empty reply") << registers << hx("7e 84 05 00 7e") << -1;
    QTest::newRow("registers: refused") << registers << refused << -1;
    // Bytes that begin no frame end the read.
    QTest::newRow("GET: noise, then its own") << get << hx("13 a5") + interval << -1;
}

void TestLink::framesInOneRead()
{
    QFETCH(LinkOp, op);
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    peer->setScript([bytes](const QByteArray &) { return QList<QByteArray>{bytes}; });
    const bool answered = !QByteArray(QTest::currentDataTag()).startsWith("registers: only")
        && !QByteArray(QTest::currentDataTag()).startsWith("GET: noise");
    if (!answered)
        runOutShortly();
    QCOMPARE(op(*link), result);

    // Nothing of those bytes is taken as the next request's answer.
    boundAnswers();
    FakeDevice d;
    d.getReplies.insert(hx("28"), hx("3c 00 00 00"));   // 60
    answer(d);
    uint32_t next = 0;
    QCOMPARE(link->dvp_get_report_interval(&next), 0);
    QCOMPARE(next, 60u);
    QCOMPARE(peer->frameCount(), 2);
}

void TestLink::hungUpPortFailsAtOnce()
{
    // A device that goes away: every request after it fails at once, not
    // each after a reply wait on the closed port (a minute here).
    Timing::set(Timing::LinkReplyWait, 60000);
    QSignalSpy lost(link, &qdvp::portLost);
    peer->hangUp();
    QElapsedTimer clock;
    clock.start();
    uint32_t interval = 77;
    QCOMPARE(link->dvp_get_report_interval(&interval), 1);
    QCOMPARE(link->dvp_set_application_mode(2), 1);
    QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>("123456"), 6), int(DVP_ERR_TIMEOUT));
    QCOMPARE(link->dvp_send_keepalive(), 1);
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(link->isPortLost());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(interval, 77u);
}

// ---- Replies over the port ----

void TestLink::silentDevice()
{
    peer->setScript({});
    runOutShortly();
    QElapsedTimer clock;
    clock.start();
    uint8_t v = 0x33;
    QCOMPARE(link->dvp_get_gsm_status(&v), 1);
    QCOMPARE(int(v), 0x33);  // a failed GET leaves the output alone
    QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>("123456"), 6), int(DVP_ERR_TIMEOUT));
    QCOMPARE(link->dvp_send_keepalive(), 1);
    // The test's deadline, not the device's nine seconds each.
    QVERIFY2(clock.elapsed() < TestTime::ms(5000), qPrintable(QString::number(clock.elapsed())));
    QTRY_COMPARE(peer->frameCount(), 3);
}

void TestLink::splitReply_data()
{
    QTest::addColumn<QList<int>>("cuts");
    QTest::newRow("first byte alone") << QList<int>{1};
    QTest::newRow("header, then payload") << QList<int>{4};
    QTest::newRow("closing delimiter alone") << QList<int>{8};
    QTest::newRow("three pieces") << QList<int>{2, 6};
}

void TestLink::splitReply()
{
    QFETCH(QList<int>, cuts);
    const QByteArray reply = PtyPeer::frame(DVP_REPLY_GET, hx("10 27 00 00"));   // 10000
    peer->setScript([reply, cuts](const QByteArray &) {
        QList<QByteArray> chunks;
        int from = 0;
        for (int cut : cuts) {
            chunks.append(reply.mid(from, cut - from));
            from = cut;
        }
        chunks.append(reply.mid(from));
        return chunks;
    });
    uint32_t interval = 0;
    QCOMPARE(link->dvp_get_report_interval(&interval), 0);
    QCOMPARE(interval, 10000u);
}

void TestLink::strayTrailingByte()
{
    // A frame and one stray byte read together: the frame is judged alone
    // and answers; the byte after it is dropped.
    peer->setScript([](const QByteArray &) { return QList<QByteArray>{hx("7e 84 06 00 05 7e 00")}; });
    uint8_t v = 0;
    QCOMPARE(link->dvp_get_network_type(&v), 0);
    QCOMPARE(int(v), 5);
    // The next exchange takes its own answer.
    answer(FakeDevice());
    peer->clearFrames();
    verifyNothingSentBefore();
}

void TestLink::ignoredReplyTimesOut()
{
    peer->setScript([](const QByteArray &) { return QList<QByteArray>{hx("7e f6 06 00 00 7e")}; });
    runOutShortly();
    QCOMPARE(link->dvp_set_network_type(1), 1);
    QVERIFY(!link->replyHasArrived());
}

void TestLink::setResult_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << hx("7e 85 06 00 00 7e") << 0;
    QTest::newRow("refused") << hx("7e 85 06 00 01 7e") << 1;
    QTest::newRow("no result byte") << hx("7e 85 05 00 7e") << 1;
}

void TestLink::setResult()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    peer->setScript([reply](const QByteArray &) { return QList<QByteArray>{reply}; });
    QCOMPARE(link->dvp_set_application_mode(2), result);
    QCOMPARE(peer->lastFrame(), hx("7e 05 07 00 15 02 7e"));
}

void TestLink::login_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("result");
    QTest::newRow("accepted") << QByteArray("123456") << false << 0;
    QTest::newRow("refused") << QByteArray("654321") << false << 1;
    QTest::newRow("no reply") << QByteArray("123456") << true << int(DVP_ERR_TIMEOUT);
}

void TestLink::login()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, silent);
    QFETCH(int, result);
    if (silent) {
        peer->setScript({});
        runOutShortly();
    }
    QCOMPARE(link->dvp_login(reinterpret_cast<const uint8_t *>(password.constData()), uint16_t(password.size())),
             result);
    // The password bytes are the whole payload, without length or terminator.
    QCOMPARE(peer->lastFrame(), hx("7e 01 0b 00") + password + hx("7e"));
}

void TestLink::rebootAndReloadReadNothing()
{
    // The device answers both; the link does not read either answer.
    peer->setScript([](const QByteArray &f) {
        return QList<QByteArray>{PtyPeer::frame(uint8_t(uint8_t(f.at(1)) | DVP_REPLY_FLAG), {})};
    });
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_send_reboot_request(), 0);
    QCOMPARE(link->dvp_set_lora_reload_config(), 0);
    // A wait for an answer would have lasted the reply wait.
    QVERIFY(clock.elapsed() < Timing::ms(Timing::LinkReplyWait));
    QVERIFY(!link->replyHasArrived());
    QTRY_COMPARE(peer->frameCount(), 2);
    QCOMPARE(peer->frames().at(0), hx("7e 02 05 00 7e"));
    QCOMPARE(peer->frames().at(1), hx("7e 10 05 00 7e"));

    // The reload's answer is still waiting in the port, unread. The reboot's
    // is there before it unless it had come in before the reload went out,
    // which takes a quiet line: then it was dropped as stray.
    const QByteArray reload = hx("7e 90 05 00 7e");
    QByteArray pending = link->serialPort()->readAll();
    while (!pending.endsWith(reload) && link->serialPort()->waitForReadyRead(TestTime::ms(2000)))
        pending += link->serialPort()->readAll();
    QVERIFY2(pending == reload || pending == hx("7e 82 05 00 7e") + reload, pending.toHex(' ').constData());
}

void TestLink::powerOffDoesNotWait()
{
    peer->setScript({});
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(link->dvp_set_power(0), 0);
    // A wait for an answer would have lasted the reply wait.
    QVERIFY(clock.elapsed() < Timing::ms(Timing::LinkReplyWait));
    QTRY_COMPARE(peer->lastFrame(), hx("7e 05 07 00 59 00 7e"));

    // Switching on is an ordinary SET that waits for its answer.
    runOutShortly();
    QCOMPARE(link->dvp_set_power(1), 1);
    QCOMPARE(peer->lastFrame(), hx("7e 05 07 00 59 01 7e"));
    boundAnswers();
    answer(FakeDevice());
    QCOMPARE(link->dvp_set_power(1), 0);
}

void TestLink::replyLongerThanCapacityIsCut()
{
    // The hardware version's buffer holds 4 bytes; a longer reply is cut.
    FakeDevice d;
    d.getReplies.insert(hx("73"), QByteArray("V2.10-extra"));
    answer(d);
    QByteArray hw;
    QCOMPARE(link->dvp_get_hardware_version(&hw), 0);
    QCOMPARE(hw, QByteArray("V2.1"));
}

// ---- Request bytes ----

void TestLink::requestBytes_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<LinkOp>("op");
    QTest::addColumn<QByteArray>("payload");   // of the last frame sent

    QTest::newRow("device name is the id alone")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_device_name("anything"); }) << hx("01");
    QTest::newRow("password with a 4-character new one")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_password("123456", "abcd"); })
        << hx("11") + "123456" + "abcd" + hx("00 00");
    QTest::newRow("passwords of 6")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_password("123456", "abcdef"); })
        << hx("11") + "123456" + "abcdef";
    QTest::newRow("description of 32 characters")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_description(QByteArray(32, 'd')); })
        << hx("36") + QByteArray(32, 'd');
    QTest::newRow("description of 31 characters")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_description(QByteArray(31, 'd')); })
        << hx("36") + QByteArray(31, 'd');
    QTest::newRow("APN fields")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_apn("internet", "u", "p"); })
        << hx("33") + QByteArray("internet").leftJustified(31, '\0') + QByteArray("u").leftJustified(31, '\0')
               + QByteArray("p").leftJustified(31, '\0');
    QTest::newRow("auto report on")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_auto_report(true); }) << hx("56 02 00");
    QTest::newRow("auto report off")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_auto_report(false); }) << hx("56 00 00");
    QTest::newRow("16 LoRaWAN registers")
        << QByteArray()
        << LinkOp([](qdvp &l) {
               const QByteArray b = hx("000102030405060708090a0b0c0d0e0f");
               return l.dvp_set_lora_registers(reinterpret_cast<const uint8_t *>(b.constData()), 0x20, 16);
           })
        << hx("50 20 10 000102030405060708090a0b0c0d0e0f");
    QTest::newRow("LoRaWAN register u32")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_lora_register_u32(0x11223344, 0x40); })
        << hx("50 40 04 44 33 22 11");
    QTest::newRow("LoRaWAN register u8")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_lora_register_u8(7, 205); }) << hx("50 cd 01 07");
    QTest::newRow("region name")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_lora_region("EU868"); }) << hx("75") + "EU868";
    QTest::newRow("status block range")
        << QByteArray() << LinkOp([](qdvp &l) {
               uint8_t buf[320];
               return l.dvp_get_status_block(5, 30, buf, sizeof buf);
           })
        << hx("21 05 1e");
    QTest::newRow("register range")
        << QByteArray() << LinkOp([](qdvp &l) {
               uint8_t buf[64];
               return l.dvp_get_lora_registers(0x10, 8, buf, sizeof buf);
           })
        << hx("50 10 08");
    QTest::newRow("report number")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_report_number(3, "+4912345"); })
        << hx("1f 03") + "+4912345";
    QTest::newRow("analog scale high")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_analog_scale_high(2, 1.5f); })
        << hx("2a 02 00 00 c0 3f");
    QTest::newRow("device time, time form")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_device_time({0x65000000, -35}); })
        << hx("0b 00 00 00 65 dd ff");
    QTest::newRow("device time, calendar form")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_device_datetime({5, 4, 3, 2, 1, 2024, 6}); })
        << hx("0b 05 04 03 02 01 e8 07 06");
    QTest::newRow("time condition flag always 1")
        << QByteArray() << LinkOp([](qdvp &l) {
               TimeCondition t;
               t.flag = 0;
               t.hour = 12;
               t.year = 2025;
               return l.dvp_set_command_time_condition(4, t);
           })
        << hx("0c 04 01 00 00 0c 00 00 e9 07 00");
    QTest::newRow("analog condition: lock time first")
        << QByteArray() << LinkOp([](qdvp &l) {
               AnalogCondition c;
               c.status = 2;
               c.lockTime = 1;
               c.continueFor = 2;
               c.above = 1.0f;
               c.below = -1.0f;
               return l.dvp_set_command_analog_condition(1, 2, c);
           })
        << hx("2c 01 02 02 01000000 02000000 0000803f 000080bf");
    QTest::newRow("modbus condition: continue-for first")
        << QByteArray() << LinkOp([](qdvp &l) {
               ModbusCondition c;
               c.status = 4;
               c.continueFor = 2;
               c.lockTime = 1;
               return l.dvp_set_command_modbus_condition(8, 3, c);
           })
        << hx("31 08 03 04 02000000 01000000 00000000 00000000");
    QTest::newRow("modbus channel: name of 15")
        << QByteArray() << LinkOp([](qdvp &l) {
               ModbusChannel c;
               c.inUse = 1;
               c.slaveId = 9;
               c.quantity = 2;
               c.dataType = 5;
               c.isSigned = 1;
               c.decimalPlaces = 3;
               c.address = 0x1234;
               qstrncpy(c.name, "ABCDEFGHIJKLMNO", sizeof c.name);
               return l.dvp_set_modbus_channel(c, 4);
           })
        << hx("2f 04 01 09 02 05 01 03 34 12") + QByteArray("ABCDEFGHIJKLMNO") + hx("00");
    QTest::newRow("modbus value, ad hoc")
        << QByteArray() << LinkOp([](qdvp &l) {
               ModbusChannel c;
               c.slaveId = 1;
               c.quantity = 2;
               c.dataType = 4;
               c.isSigned = 1;
               c.address = 0x0102;
               qstrncpy(c.name, "ignored", sizeof c.name);
               QByteArray out;
               return l.dvp_get_modbus_channel_value(6, c, &out, 64);
           })
        << hx("57 06 04 01 02 01 02 01");
    QTest::newRow("uart config, byte form")
        << QByteArray() << LinkOp([](qdvp &l) {
               UartConfig c;
               c.baudrate = 9600;
               return l.dvp_set_uartcfg(c, 2, false);
           })
        << hx("03 02 80 25 00 00") + QByteArray(61, '\0');
    QTest::newRow("uart config, text form")
        << QByteArray() << LinkOp([](qdvp &l) {
               UartConfig c;
               c.bridgeEnable = 1;
               c.bridgePort = 9;
               return l.dvp_set_uartcfg(c, 1, true);
           })
        << hx("03 01") + QByteArray(185, '\0') + hx("01 09");
    QTest::newRow("threshold rule, other models")
        << QByteArray("SV500") << LinkOp([](qdvp &l) {
               ThresholdRule r{1, 100, -100, 5, 6, 1, 200, -200};
               return l.dvp_set_threshold_rule(1, r);
           })
        << hx("52 01 01 6400 9cff 0500 0600 01 c800 38ff");
    QTest::newRow("threshold rule, D4 models")
        << QByteArray("44D4") << LinkOp([](qdvp &l) {
               ThresholdRule r{1, 100, -100, 5, 6, 1, 200, -200};
               return l.dvp_set_threshold_rule(1, r);
           })
        << hx("52 01 01 9cff 6400 0600 0500");
    QTest::newRow("modbus settings, other models")
        << QByteArray("4442") << LinkOp([](qdvp &l) { return l.dvp_set_modbus_settings({1, 2, 3, 4, 5, 6, 7}); })
        << hx("30 0100 0200 0300");
    QTest::newRow("modbus settings, P4 models")
        << QByteArray("44P4") << LinkOp([](qdvp &l) { return l.dvp_set_modbus_settings({1, 2, 3, 4, 5, 6, 7}); })
        << hx("30 0100 0200 0300 0400 0500 06 07");
    QTest::newRow("GPIO counter action")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_gpio_counter(2, COUNTER_ACTION_START); })
        << hx("60 02 02000000");
    QTest::newRow("temperature and humidity calibration")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_temp_humi_calibration({1, -5, 1, 12}); })
        << hx("61 01 fbff 01 0c00");
    QTest::newRow("command trigger text of 253 bytes")
        << QByteArray() << LinkOp([](qdvp &l) { return l.dvp_set_command_trigger_text(1, QByteArray(253, 't')); })
        << hx("09 01") + QByteArray(253, 't');
}

void TestLink::requestBytes()
{
    QFETCH(QByteArray, product);
    QFETCH(LinkOp, op);
    QFETCH(QByteArray, payload);
    if (!product.isEmpty())
        setProduct(product);
    QCOMPARE(op(*link), 0);
    const QByteArray frame = peer->lastFrame();
    QCOMPARE(frame.mid(4, frame.size() - 5), payload);
    QCOMPARE(int(uint8_t(frame.at(2)) | (uint8_t(frame.at(3)) << 8)), payload.size() + 5);
}

void TestLink::overlongTextsAreRefused_data()
{
    QTest::addColumn<LinkOp>("op");
    QTest::newRow("command trigger text of 254 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_command_trigger_text(1, QByteArray(254, 't')); });
    QTest::newRow("command message text of 300 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_command_message_text(2, QByteArray(300, 'm')); });
    QTest::newRow("server address of 255 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_server_address(QByteArray(255, 's')); });
    QTest::newRow("report number of 254 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_report_number(1, QByteArray(254, '1')); });
    QTest::newRow("region name of 31 characters")
        << LinkOp([](qdvp &l) { return l.dvp_set_lora_region(QByteArray(31, 'R')); });
    QTest::newRow("256 LoRaWAN registers") << LinkOp([](qdvp &l) {
        const QByteArray b(256, 'r');
        return l.dvp_set_lora_registers(reinterpret_cast<const uint8_t *>(b.constData()), 0, 256);
    });
    QTest::newRow("MQTT block too long")
        << LinkOp([](qdvp &l) { return l.dvp_set_mqtt_settings(QByteArray(177, 'q')); });
    QTest::newRow("certificate beyond 255 blocks")
        << LinkOp([](qdvp &l) { return l.dvp_set_ca_cert(QByteArray(256 * 128, 'c')); });
    // Nothing is cut to fit its field: a cut password is another password,
    // a cut text another text.
    QTest::newRow("password of 7") << LinkOp([](qdvp &l) { return l.dvp_set_password("1234567", "abcdef"); });
    QTest::newRow("new password of 8") << LinkOp([](qdvp &l) { return l.dvp_set_password("123456", "abcdefgh"); });
    QTest::newRow("description of 33 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_description(QByteArray(33, 'd')); });
    QTest::newRow("APN of 32 bytes")
        << LinkOp([](qdvp &l) { return l.dvp_set_apn(QByteArray(32, 'a'), "u", "p"); });
    // A channel name may fill its 16-byte field (the device reads it by the
    // field's width); one the record cannot hold with its terminator is
    // not sent.
    QTest::newRow("Modbus channel name of 17") << LinkOp([](qdvp &l) {
        ModbusChannel c;
        c.inUse = 1;
        std::memcpy(c.name, "ABCDEFGHIJKLMNOPQ", sizeof c.name);
        return l.dvp_set_modbus_channel(c, 4);
    });
}

void TestLink::overlongTextsAreRefused()
{
    QFETCH(LinkOp, op);
    QCOMPARE(op(*link), 1);
    verifyNothingSentBefore();
}

void TestLink::certificateBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("blockSizes");
    QTest::newRow("256 bytes: two full blocks") << 256 << QList<int>{128, 128};
    QTest::newRow("300 bytes: two full blocks and 44") << 300 << QList<int>{128, 128, 44};
    QTest::newRow("100 bytes: a rest block") << 100 << QList<int>{100};
}

void TestLink::certificateBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, blockSizes);
    QByteArray cert;
    for (int i = 0; i < size; ++i)
        cert.append(char('A' + i % 26));
    QCOMPARE(link->dvp_set_client_cert(cert), 0);
    const QList<QByteArray> frames = peer->frames();
    QCOMPARE(frames.size(), blockSizes.size());
    int offset = 0;
    for (int n = 0; n < frames.size(); ++n) {
        const QByteArray payload = frames.at(n).mid(4, frames.at(n).size() - 5);
        QCOMPARE(payload.left(2), hx("26") + QByteArray(1, char(n)));
        QCOMPARE(payload.mid(2), cert.mid(offset, blockSizes.at(n)));
        offset += blockSizes.at(n);
    }

    // Reading it back from a device that holds it gives the same bytes.
    peer->setScript([cert](const QByteArray &f) {
        const int n = uint8_t(f.at(5));
        return QList<QByteArray>{PtyPeer::frame(DVP_REPLY_GET, cert.mid(n * 128, 128))};
    });
    QByteArray back;
    QCOMPARE(link->dvp_get_client_cert(&back, 2048), 0);
    QCOMPARE(back, cert);
}

void TestLink::certificateReadStopsAtZero()
{
    QByteArray block = QByteArray(40, 'k') + QByteArray(88, '\0');
    peer->setScript([block](const QByteArray &) { return QList<QByteArray>{PtyPeer::frame(DVP_REPLY_GET, block)}; });
    QByteArray out;
    QCOMPARE(link->dvp_get_ca_cert(&out, 2048), 0);
    QCOMPARE(out, QByteArray(40, 'k'));
    QCOMPARE(peer->frameCount(), 1);

    // A silent device: the CA read reports the failing GET, nothing copied.
    peer->setScript({});
    runOutShortly();
    QCOMPARE(link->dvp_get_ca_cert(&out, 256), 1);
    QVERIFY(out.isEmpty());
}

// ---- Decoding ----

void TestLink::productName_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("controller") << QByteArray("4442") << QByteArray("RK4442");
    QTest::newRow("SV sensor") << QByteArray("SV500") << QByteArray("SV500");
    QTest::newRow("HB sensor") << QByteArray("HB12") << QByteArray("HB12");
    QTest::newRow("nine characters") << QByteArray("123456789") << QByteArray("RK12345");
    QTest::newRow("long sensor name") << QByteArray("SV500-LORA") << QByteArray("SV500-L");
    QTest::newRow("text ends at a zero byte") << QByteArray("44P4\0xx", 7) << QByteArray("RK44P4");
}

void TestLink::productName()
{
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, shown);
    FakeDevice d;
    d.getReplies.insert(hx("71"), raw);
    answer(d);
    QByteArray name;
    QCOMPARE(link->dvp_get_product_name(&name), 0);
    QCOMPARE(name, shown);
    QCOMPARE(link->productNameText(), QString::fromLatin1(raw.left(raw.indexOf('\0') < 0 ? raw.size() : raw.indexOf('\0'))));
}

void TestLink::productNameFailureEmptiesRawName()
{
    setProduct("4442");
    peer->setScript({});
    runOutShortly();
    QByteArray name("kept");
    QCOMPARE(link->dvp_get_product_name(&name), 1);
    QCOMPARE(name, QByteArray("kept"));
    QVERIFY(link->productNameText().isEmpty());
}

void TestLink::partNumber_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("short") << QByteArray("EU868-0123") << false << 0 << QByteArray("EU868-0123");
    QTest::newRow("cut to 25") << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123") << false << 0
                               << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXY");
    QTest::newRow("failure empties it") << QByteArray() << true << 1 << QByteArray();
}

void TestLink::partNumber()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, silent);
    QFETCH(int, result);
    QFETCH(QByteArray, text);
    FakeDevice d;
    d.getReplies.insert(hx("75"), reply);
    if (silent) {
        peer->setScript({});
        runOutShortly();
    } else {
        answer(d);
    }
    QByteArray out("previous");
    QCOMPARE(link->dvp_get_part_number(&out), result);
    QCOMPARE(out, text);
}

void TestLink::softwareVersion()
{
    FakeDevice d;
    d.getReplies.insert(hx("74"), "0312");
    answer(d);
    QByteArray raw;
    QCOMPARE(link->dvp_get_product_swver(&raw), 0);
    QCOMPARE(raw, QByteArray("0312"));
    QCOMPARE(link->softwareVersionText(), QStringLiteral("03.12"));

    // After a failure the version is made from what the output held.
    peer->setScript({});
    runOutShortly();
    raw = "1107";
    QCOMPARE(link->dvp_get_product_swver(&raw), 1);
    QCOMPARE(link->softwareVersionText(), QStringLiteral("11.07"));
    raw.clear();
    QCOMPARE(link->dvp_get_product_swver(&raw), 1);
    QCOMPARE(link->softwareVersionText(), QString());
}

void TestLink::modelVariants_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<int>("pollInterval");     // of the Modbus settings read
    QTest::addColumn<int>("greater");          // of the threshold rule read
    QTest::newRow("P4 reads all twelve bytes") << QByteArray("44P4") << 4 << 100;
    QTest::newRow("others read six, the rest kept") << QByteArray("4442") << 999 << 100;
    QTest::newRow("D4 swaps the bounds") << QByteArray("44D4") << 999 << -100;
}

void TestLink::modelVariants()
{
    QFETCH(QByteArray, product);
    QFETCH(int, pollInterval);
    QFETCH(int, greater);
    setProduct(product);
    FakeDevice d;
    d.getReplies.insert(hx("30"), hx("0100 0200 0300 0400 0500 06 07"));
    d.getReplies.insert(hx("52"), hx("01 6400 9cff 0500 0600 01 c800 38ff"));
    answer(d);
    ModbusSettings m;
    m.pollInterval = 999;
    QCOMPARE(link->dvp_get_modbus_settings(&m), 0);
    QCOMPARE(int(m.executionInterval), 1);
    QCOMPARE(int(m.maxRetry), 3);
    QCOMPARE(int(m.pollInterval), pollInterval);
    ThresholdRule r;
    QCOMPARE(link->dvp_get_threshold_rule(1, &r), 0);
    QCOMPARE(int(r.greater), greater);
    QCOMPARE(int(r.greater2), 200);
}

void TestLink::replyForms_data()
{
    QTest::addColumn<QByteArray>("getPayload");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("expected");

    QByteArray uart117(117, '\0');
    uart117[0] = char(0x80);
    uart117[1] = char(0x25);
    uart117[53] = char(192);
    uart117[54] = char(168);
    uart117[57] = char(0x50);
    QTest::newRow("serial port, 117 bytes: byte form") << hx("03 01") << uart117 << "uart" << "9600 byte 192.168 80";
    QByteArray uart118(118, '\0');
    uart118[0] = char(0x80);
    uart118[1] = char(0x25);
    uart118.replace(53, 9, "host.test");
    QTest::newRow("serial port, 118 bytes: text form") << hx("03 01") << uart118 << "uart" << "9600 text host.test 0";
    // Longer than the text form, up to what the read receives: the text
    // form, cut.
    QByteArray uart200 = uart118.leftJustified(200, '\0');
    uart200[199] = char(0x5a);
    QTest::newRow("serial port, 200 bytes: text form, cut") << hx("03 01") << uart200 << "uart"
                                                            << "9600 text host.test 0";
    // A number answered longer than its size: its first bytes.
    QTest::newRow("report interval, 8 bytes: the first four") << hx("28") << hx("3c 00 00 00 ff ff ff ff")
                                                              << "interval" << "60";
    QTest::newRow("regular report time, 6 bytes: the first four")
        << hx("17") << hx("10 0e 00 00 01 02") << "regular" << "3600";
    QTest::newRow("report interval, 3 bytes: no answer") << hx("28") << hx("3c 00 00") << "interval" << "no answer";

    QTest::newRow("channel of 8 bytes: no name") << hx("2f 01") << hx("01 02 03 04 00 00 10 00") << "channel"
                                                 << "1 2 3 4 16 []";
    QTest::newRow("channel of 30 bytes: first 16 name bytes")
        << hx("2f 01") << hx("01 02 03 04 00 00 10 00") + QByteArray("0123456789abcdefXYZUVW") << "channel"
        << "1 2 3 4 16 [0123456789abcdef]";
    // Shorter than any form of its parameter: a stray frame, no answer.
    QTest::newRow("channel shorter than its head") << hx("2f 01") << hx("01 02") << "channel" << "no answer";

    QTest::newRow("SMS centre: 32-byte field") << hx("13") << QByteArray("+491700000").leftJustified(40, 'x')
                                               << "smsc" << QString("+491700000") + QString(22, 'x');
    QTest::newRow("APN: three fields") << hx("33")
                                       << QByteArray("web").leftJustified(31, '\0') + QByteArray("me").leftJustified(31, '\0')
                                              + QByteArray("pw").leftJustified(31, '\0')
                                       << "apn" << "web|me|pw";
    // The reporting interval's 4 bytes are no APN.
    QTest::newRow("APN: a number's length") << hx("33") << hx("91 9e 2e 05") << "apn" << "no answer";
    QTest::newRow("GPIO counter") << hx("60 01") << hx("01 40 e2 01 00") << "counter" << "1 123456";
    QTest::newRow("auto report") << hx("56") << hx("02 00") << "autoreport" << "on";
    QTest::newRow("status data length") << hx("21") << QByteArray(200, 's') << "status" << "200";
}

void TestLink::replyForms()
{
    QFETCH(QByteArray, getPayload);
    QFETCH(QByteArray, reply);
    QFETCH(QString, what);
    QFETCH(QString, expected);
    FakeDevice d;
    d.getReplies.insert(getPayload, reply);
    answer(d);
    const bool stray = expected == QLatin1String("no answer");
    if (stray)
        runOutShortly();
    const int taken = stray ? 1 : 0;
    QString got = expected;
    if (what == "uart") {
        UartConfig c;
        QCOMPARE(link->dvp_get_uartcfg(1, &c), 0);
        got = c.textForm ? QString("%1 text %2 %3").arg(c.baudrate).arg(c.server1Text).arg(c.server1Port)
                         : QString("%1 byte %2.%3 %4").arg(c.baudrate).arg(c.server1Bytes[0]).arg(c.server1Bytes[1]).arg(c.server1Port);
    } else if (what == "channel") {
        ModbusChannel c;
        QCOMPARE(link->dvp_get_modbus_channel(&c, 1), taken);
        if (!stray)
            got = QString("%1 %2 %3 %4 %5 [%6]").arg(c.inUse).arg(c.slaveId).arg(c.quantity).arg(c.dataType).arg(c.address).arg(c.name);
    } else if (what == "smsc") {
        QByteArray t;
        QCOMPARE(link->dvp_get_sms_center_number(&t), 0);
        got = QString::fromLatin1(t);
    } else if (what == "apn") {
        QByteArray a, u, p;
        QCOMPARE(link->dvp_get_apn(&a, &u, &p), taken);
        if (!stray)
            got = QString::fromLatin1(a + '|' + u + '|' + p);
    } else if (what == "counter") {
        uint32_t count = 0;
        uint8_t state = 0;
        QCOMPARE(link->dvp_get_gpio_counter(1, &count, &state), 0);
        got = QString("%1 %2").arg(state).arg(count);
    } else if (what == "autoreport") {
        bool on = false;
        QCOMPARE(link->dvp_get_auto_report(&on), 0);
        got = on ? "on" : "off";
    } else if (what == "interval" || what == "regular") {
        uint32_t value = 0;
        QCOMPARE(what == "interval" ? link->dvp_get_report_interval(&value) : link->dvp_get_regular_report_time(&value),
                 taken);
        if (!stray)
            got = QString::number(value);
    } else if (what == "status") {
        QByteArray s;
        uint8_t len = 0;
        QCOMPARE(link->dvp_get_status_data(&s, &len), 0);
        got = QString::number(len);
    }
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
