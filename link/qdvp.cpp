// Frames, the reply state and the request primitives of the device link.

#include "qdvp.h"

#include "link/monitorserialport.h"
#include "link/timingpolicy.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>

#include <cstring>

qdvp::qdvp(QObject *parent)
    : QObject(parent)
{
    // The image progress may also be delivered to another thread.
    qRegisterMetaType<uint32_t>("uint32_t");
    linkClock.start();
    port = new QSerialPort(this);
    // Queued: a hang-up is reported from inside the port's own read
    // notification, where the port must not be closed under its feet.
    connect(port, &QSerialPort::errorOccurred, this, &qdvp::onPortError, Qt::QueuedConnection);

    monitorThread = new QThread(this);
    monitorThread->setObjectName(QStringLiteral("port monitor"));
    monitor = new MonitorSerialPort;
    connect(this, &qdvp::sendDataToMonitorSerial, monitor, &MonitorSerialPort::receiveDataFromMain);
    connect(monitor, &MonitorSerialPort::notifySerialChange, this, &qdvp::onSerialStatusChangeFromMonitor);
    connect(monitorThread, &QThread::started, monitor, &MonitorSerialPort::monitorSerialStart);
    monitor->moveToThread(monitorThread);
}

qdvp::~qdvp()
{
    if (port->isOpen())
        port->close();
    if (monitorThread->isRunning()) {
        QMetaObject::invokeMethod(monitor, &MonitorSerialPort::stop, Qt::BlockingQueuedConnection);
        monitorThread->quit();
        monitorThread->wait();
    }
    delete monitor;
}

uint16_t qdvp::dvp_build_frame(const uint8_t *payload, uint16_t len, uint8_t *out, uint8_t type)
{
    return DvpFrame::build(payload, len, out, type);
}

void qdvp::clearReplyState()
{
    replyType = 0;
    replyResult = 0;
    replyArrived = false;
    std::memset(replyData, 0, sizeof replyData);
    replyLength = 0;
}

int qdvp::dvp_dispatch_frame(const uint8_t *buf, int len)
{
    const DvpFrame::Parsed frame = DvpFrame::parse(buf, len);
    if (frame.code != DVP_PARSE_OK)
        return frame.code;

    // While an exchange waits, only its own reply may fill the reply state:
    // a login reply is no SET's answer, a GET reply no SET's either.
    const bool reply = (frame.type & DVP_REPLY_FLAG) != 0;
    if (reply && awaitedRequest != 0 && !DvpFrame::answers(awaitedRequest, frame, awaitedLengths))
        return DvpFrame::knownReply(frame.type) ? DVP_PARSE_NOT_ANSWER : DVP_PARSE_BAD_TYPE;

    switch (frame.type) {
    case DVP_REPLY_LOGIN:
    case DVP_REPLY_IMAGE:
    case DVP_REPLY_SET:
        // A result reply without payload yields its closing delimiter (a failure).
        replyType = frame.type;
        replyArrived = true;
        replyResult = buf[4];
        break;
    case DVP_REPLY_REBOOT:
    case DVP_REPLY_KEEPALIVE:
    case DVP_REPLY_FACTORY_RESET:
    case DVP_REPLY_RELOAD_LORA:
        replyType = frame.type;
        replyArrived = true;
        replyResult = 0;
        break;
    case DVP_REPLY_GET:
        // parse() bounds the payload by the longest accepted frame (314 bytes).
        replyLength = uint16_t(frame.payloadLength);
        std::memcpy(replyData, frame.payload, size_t(frame.payloadLength));
        replyType = frame.type;
        replyArrived = true;
        break;
    case DVP_REPLY_IGNORED:
        break;
    case DVP_FRAME_LOGIN:
    case DVP_FRAME_REBOOT:
    case DVP_FRAME_IMAGE:
    case DVP_FRAME_GET:
    case DVP_FRAME_SET:
    case DVP_FRAME_KEEPALIVE:
    case DVP_FRAME_FACTORY_RESET:
        // Only loopback mode has a local device to answer; a request frame
        // arriving from the port is someone else's traffic and is dropped.
        if (mode == DVP_MODE_LOOPBACK)
            dvp_local_request(frame.type, frame.payload, frame.payloadLength);
        break;
    default:
        return DVP_PARSE_BAD_TYPE;
    }
    return DVP_PARSE_OK;
}

void qdvp::dvp_send_pkt(const uint8_t *buf, uint16_t len)
{
    if (mode == DVP_MODE_LOOPBACK) {
        dvp_dispatch_frame(buf, len);
        return;
    }
    if (hexLogOn) {
        hexLog.append(QLatin1Char('\n'));
        hexLog.append(DvpFrame::hex(buf, len));
    }
    if (captureOnly)
        return;
    if (!port->isOpen()) {
        qDebug() << __LINE__ << "dvp_send_pkt" << "SerialPort CLOSED";
        return;
    }
    prepareLine();
    // A lost request shows only as a time-out of its reply.
    port->write(reinterpret_cast<const char *>(buf), len);
    waitBytesWritten(Timing::ms(Timing::LinkWriteWait));
}

int qdvp::takeInput()
{
    int taken = 0;
    for (;;) {
        if (!port->isOpen())
            break;
        const QByteArray bytes = port->readAll();
        if (bytes.isEmpty()) {
            judge.foundEmpty(linkClock.elapsed());
        } else {
            judge.bytesRead(bytes, linkClock.elapsed(), false);
            taken += bytes.size();
            lineHeard.start();
            ++readsHeard;
        }
        // What the driver holds and the port object has not fetched yet.
        if (!port->waitForReadyRead(0))
            break;
    }
    judge.judgeWaiting();
    return taken;
}

void qdvp::prepareLine()
{
    // Whatever waits on the line is no answer to the request about to go
    // out: a reply that came after its own request gave up, the rest of a
    // garbled answer, noise, or a reply repeated by a bridge. It is judged
    // as unasked and dropped. A frame under way is let finish (within the
    // quiet interval), so that the answer is not read from its middle.
    // The request then goes at once. Only on a line that has carried a
    // reply no request took, and only before a request that an answer of
    // the last LinkLineQuiet would answer as well, the line is let fall
    // quiet first: a repeat up to 20 ms late comes and goes, and no check
    // has to tell it apart.
    takeInput();
    if (judge.frameUnderWay()) {
        const QDeadlineTimer bound = Timing::deadline(Timing::ms(Timing::LinkLineQuiet));
        while (judge.frameUnderWay() && waitReadable(bound))
            takeInput();
        judge.dropUnderWay();
    }
    if (judge.repeats() && judge.recentAnswerFits(linkClock.elapsed()))
        awaitQuietLine();
}

void qdvp::awaitQuietLine()
{
    // The request waits until the line has been silent for LinkLineQuiet
    // since the last byte it carried, judging whatever comes meanwhile. A
    // line that never falls silent is given at most one reply wait.
    takeInput();
    if (!lineHeard.isValid())
        return;
    const int quietMs = Timing::ms(Timing::LinkLineQuiet);
    const QDeadlineTimer bound = Timing::deadline(Timing::ms(Timing::LinkReplyWait));
    for (;;) {
        const qint64 leftMs = quietMs - lineHeard.elapsed();
        if (leftMs <= 0 || bound.hasExpired() || !port->isOpen() || Timing::stopRequested())
            break;
        port->clearError();
        if (port->waitForReadyRead(int(qMin<qint64>(leftMs, Timing::StepMs)))) {
            takeInput();
            continue;
        }
        const auto error = port->error();
        if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && handlePortHangUp())
            break;
    }
    judge.dropUnderWay();
}

void qdvp::beginOperation()
{
    // Left from an earlier operation: it can be no answer of this one. What
    // of it is whole is judged (a copy seen, the line seen to repeat), then
    // dropped.
    if (waits() && port->isOpen())
        takeInput();
    judge.beginOperation(linkClock.elapsed());
    untoldMisfits.clear();
    getUnanswered = false;
    inOperation = true;
    opWrites = 0;
    watchYielded = false;
}

bool qdvp::watchLine(qint64 until)
{
    // A request waiting to run (watchYield) takes the line at once: the
    // watch is given up.
    for (;;) {
        if (!port->isOpen() || Timing::stopRequested())
            break;
        takeInput();
        const qint64 leftMs = until - linkClock.elapsed();
        if (leftMs <= 0)
            break;
        if (watchYield && watchYield())
            return false;
        port->clearError();
        const int stepMs = watchYield ? kYieldLookMs : Timing::StepMs;
        if (port->waitForReadyRead(int(qMin<qint64>(leftMs, stepMs))))
            continue;
        const auto error = port->error();
        if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && handlePortHangUp())
            break;
    }
    // A frame that began within the watch is let finish, as the line
    // carries it.
    if (until >= 0 && judge.frameUnderWay()) {
        const QDeadlineTimer bound =
            Timing::deadline(qMax(Timing::ms(Timing::LinkLineQuiet), judge.lineTimeMs(DVP_MAX_FRAME)));
        while (judge.frameUnderWay() && waitReadable(bound))
            takeInput();
    }
    return true;
}

bool qdvp::settleDoubt(bool beforeWrite)
{
    // A device that fell silent in the operation answers no check: its
    // read ended there, and what it took before is neither shown nor
    // written back.
    if (!waits() || getUnanswered || !judge.checksDue(beforeWrite))
        return true;
    // The line is let settle first: the own answer of the last request, if
    // it took a copy, comes now and not in the middle of the checks, and so
    // does a copy that is still on its way. On a line that never repeated,
    // the read again of the latest value waits for that own answer only:
    // no copy has been seen to be on its way.
    if (!watchLine(judge.settleUntilMs()))
        return false;
    if (!judge.onlyProbeDue(beforeWrite))
        awaitQuietLine();
    // The checks are exchanges of their own: what the operation's last
    // exchange left in the reply state stays for its caller.
    const uint32_t keptType = replyType;
    const uint32_t keptResult = replyResult;
    const bool keptArrived = replyArrived;
    const uint16_t keptLength = replyLength;
    const bool keptUnanswered = setUnanswered;
    const AnswerMisfit keptMisfit = misfit;
    QByteArray keptData(reinterpret_cast<const char *>(replyData), sizeof replyData);
    QByteArray get;
    checkingAgain = true;
    while (port->isOpen() && !Timing::exchangesStopped() && judge.nextCheck(beforeWrite, &get))
        exchange(DVP_FRAME_GET, reinterpret_cast<const uint8_t *>(get.constData()), uint16_t(get.size()),
                 DVP_REQUEST_BUFFER);
    checkingAgain = false;
    // A check that never went out tells nothing.
    judge.abandonCheck();
    std::memcpy(replyData, keptData.constData(), sizeof replyData);
    // The reply may have held a secret (the client key): the copy goes.
    std::fill(keptData.begin(), keptData.end(), '\0');
    replyType = keptType;
    replyResult = keptResult;
    replyArrived = keptArrived;
    replyLength = keptLength;
    setUnanswered = keptUnanswered;
    misfit = keptMisfit;
    return true;
}

bool qdvp::watchRepeats()
{
    if (!waits())
        return judge.uncertain();
    // Doubtful answers are asked again; then, if the operation took an
    // answer that could be a copy, nor the late answer of a request that
    // gave up, the line is watched until its last request's own answer
    // would have come (once). A read the window makes on its own gives
    // both up for a request waiting to run, and what it watched for is owed
    // to the next operation.
    // A copy the watch finds makes what the operation took doubtful again:
    // that is asked again, and the line watched after it.
    for (int round = 0; round < kSettleRounds; ++round) {
        if (!settleDoubt(false) || !watchLine(judge.watchUntilMs())) {
            judge.yieldWatch();
            watchYielded = true;
            break;
        }
        if (!judge.checksDue(false))
            break;
    }
    return judge.uncertain();
}

void qdvp::discardInput()
{
    if (!port->isOpen())
        return;
    // The driver's queue and what the port object already holds.
    port->clear(QSerialPort::Input);
    if (port->bytesAvailable() > 0)
        port->readAll();
}

void qdvp::waitBytesWritten(int ms)
{
    const QDeadlineTimer until = Timing::deadline(ms);
    while (port->isOpen() && port->bytesToWrite() > 0 && !Timing::stopRequested()) {
        const int step = Timing::stepMs(until);
        if (step <= 0)
            return;
        if (!port->waitForBytesWritten(step) && port->error() != QSerialPort::TimeoutError)
            return;
    }
}

bool qdvp::waitReadable(const QDeadlineTimer &until)
{
    for (;;) {
        if (!port->isOpen() || Timing::stopRequested())
            return false;
        const int step = Timing::stepMs(until);
        if (step <= 0)
            return false;
        port->clearError();
        if (port->waitForReadyRead(step))
            return true;
        const auto error = port->error();
        if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && handlePortHangUp())
            return false;
    }
}

void qdvp::dvp_read_reply()
{
    if (!port->isOpen())
        return;
    // USB adapters may hand a reply over in pieces, and a read may hold
    // more than one frame: the judge cuts the bytes into frames by their
    // length fields and judges each alone, all within one reply deadline.
    // Bytes that begin no frame end the read, as they always did: the
    // request fails as if no reply had come. A GET's reply of a length no
    // form of its value has, which is no late answer of another request, is
    // the GET's own unless an answer the GET takes follows it within the
    // device's turnaround (LineJudge::misfitUntilMs).
    const QDeadlineTimer until = Timing::deadline(Timing::ms(Timing::LinkReplyWait));
    for (;;) {
        const LineJudge::Phase phase = judge.phase();
        if (phase == LineJudge::Phase::Answered || phase == LineJudge::Phase::Failed)
            break;
        QDeadlineTimer wait = until;
        if (judge.misfitUntilMs() >= 0) {
            const QDeadlineTimer misfitWait =
                Timing::deadline(int(qMax<qint64>(0, judge.misfitUntilMs() - linkClock.elapsed())));
            if (misfitWait.deadline() < wait.deadline())
                wait = misfitWait;
        }
        if (!waitReadable(wait))
            break;
        const QByteArray bytes = port->readAll();
        lineHeard.start();
        ++readsHeard;
        judge.bytesRead(bytes, linkClock.elapsed(), true);
    }
    // Nothing the GET takes followed a frame of no form: it was the GET's own.
    if (judge.phase() == LineJudge::Phase::Reading)
        judge.readEnded(linkClock.elapsed(), port->isOpen() && !Timing::stopRequested());
    if (judge.phase() == LineJudge::Phase::Misfit) {
        takeMisfit(judge.answer());
    } else if (judge.phase() == LineJudge::Phase::Answered) {
        const QByteArray &answer = judge.answer();
        dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
    }
}

void qdvp::takeMisfit(const QByteArray &frame)
{
    const DvpFrame::Parsed parsed = DvpFrame::parse(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
    misfit.valid = true;
    misfit.id = awaitedGet.isEmpty() ? 0 : uint8_t(awaitedGet.at(0));
    misfit.args = awaitedGet.mid(1);
    misfit.length = parsed.payloadLength;
    // The device answered; nothing of the answer is read.
    replyType = DVP_REPLY_GET;
    replyResult = DVP_ERR_MISFIT;
    replyLength = 0;
    replyArrived = true;
    // A check's answer of no form is what the check found, not a value's.
    if (!checkingAgain)
        untoldMisfits.append(misfit);
}

QVector<qdvp::AnswerMisfit> qdvp::takeAnswerMisfits()
{
    QVector<AnswerMisfit> out;
    out.swap(untoldMisfits);
    return out;
}

int qdvp::dvp_wait_reply()
{
    // One wait: the read waits up to LinkReplyWait for the reply, and what
    // it did not bring nothing else brings (only a read fills the reply
    // state), so a silent device costs one reply wait. A stop request ends
    // it at once; a port that is closed (pulled, or closed by its hang-up
    // during the read) brings nothing, and every request after it fails at
    // once until the port is open again.
    dvp_read_reply();
    return replyArrived ? int(replyResult) : DVP_ERR_TIMEOUT;
}

int qdvp::exchange(uint8_t type, const uint8_t *payload, uint16_t len, int bufferSize)
{
    uint8_t frame[DVP_REQUEST_BUFFER] = {};
    Q_ASSERT(bufferSize <= DVP_REQUEST_BUFFER && len + DVP_FRAME_OVERHEAD <= bufferSize);
    const uint16_t total = dvp_build_frame(payload, len, frame, type);
    clearReplyState();
    setUnanswered = false;
    misfit = AnswerMisfit();
    // A thread asked to stop, or a request stopped alone, starts no new
    // exchange on the line.
    if (waits() && Timing::exchangesStopped())
        return DVP_ERR_TIMEOUT;
    if (waits() && type == DVP_FRAME_SET) {
        ++opWrites;
        // What the operation read and may write back, where it could have
        // been a copy, is read again first: before this SET is awaited, as
        // the checks are exchanges of their own.
        settleDoubt(true);
        // An operation that may have taken a wrong answer writes nothing more.
        if (judge.uncertain())
            return DVP_ERR_TIMEOUT;
    }
    // A device that left a GET of the operation unanswered is silent: the
    // read ends there, rather than wait once more for every value after it.
    if (waits() && type == DVP_FRAME_GET && getUnanswered)
        return DVP_ERR_TIMEOUT;
    awaitedRequest = type;
    awaitedGet = type == DVP_FRAME_GET ? QByteArray(reinterpret_cast<const char *>(payload), len) : QByteArray();
    awaitedLengths = (type == DVP_FRAME_GET && waits()) ? DvpFrame::replyLengths(payload, len)
                                                        : DvpFrame::ReplyLengths();
    const bool waited = waits();
    if (waited)
        judge.requestAbout(type, awaitedLengths, QByteArray(reinterpret_cast<const char *>(payload), len));
    const quint64 heardBefore = readsHeard;
    dvp_send_pkt(frame, total);
    if (waited)
        judge.requestSent(linkClock.elapsed(), total);
    // In loopback mode the responder answered before dvp_send_pkt returned:
    // its result byte is the answer, a refusal included (the responder
    // keeps no value it refuses, so a refusal passed off as taken would
    // call an edit kept that the written image does not hold). Without a
    // reply (capture-only, or an id the responder never answers) nothing
    // was judged.
    const int result = waited ? dvp_wait_reply() : (replyArrived ? int(replyResult) : 0);
    if (waited)
        judge.exchangeEnded(port->isOpen(), linkClock.elapsed());
    // A stop ends the wait, not the device's turn: only a wait that ran out
    // tells that no answer came.
    setUnanswered = waited && type == DVP_FRAME_SET && !replyArrived && port->isOpen() && !Timing::stopRequested();
    // Silence is a wait that heard nothing at all: a line that carried
    // noise or a late answer meanwhile has a device on it.
    if (waited && inOperation && type == DVP_FRAME_GET && !replyArrived && readsHeard == heardBefore
        && port->isOpen() && !Timing::exchangesStopped())
        getUnanswered = true;
    awaitedRequest = 0;
    awaitedLengths = DvpFrame::ReplyLengths();
    awaitedGet.clear();
    if (waited && type == DVP_FRAME_SET && result == 0) {
        ++takenWrites;
        emit writeTaken();
    }
    return result;
}

int qdvp::dvp_get_param(uint8_t *dst, int capacity, const uint8_t *payload, uint16_t len)
{
    if (len > DVP_MAX_REQUEST_PAYLOAD)
        return 1;
    const bool waited = waits();
    if (exchange(DVP_FRAME_GET, payload, len, DVP_REQUEST_BUFFER) != 0 && waited)
        return 1;
    if (dst != nullptr && capacity > 0)
        std::memcpy(dst, replyData, size_t(qMin<int>(replyLength, capacity)));
    return 0;
}

int qdvp::dvp_set_param(const uint8_t *payload, uint16_t len)
{
    if (len > DVP_MAX_REQUEST_PAYLOAD)
        return 1;
    return exchange(DVP_FRAME_SET, payload, len, DVP_REQUEST_BUFFER) != 0 ? 1 : 0;
}

int qdvp::dvp_login(const uint8_t *password, uint16_t len)
{
    // The 64-byte frame buffer holds at most 59 password bytes.
    if (len > DVP_SHORT_REQUEST_BUFFER - DVP_FRAME_OVERHEAD)
        return 1;
    return exchange(DVP_FRAME_LOGIN, password, len, DVP_SHORT_REQUEST_BUFFER);
}

int qdvp::dvp_send_reboot_request()
{
    uint8_t frame[DVP_FRAME_OVERHEAD];
    const uint16_t total = dvp_build_frame(nullptr, 0, frame, DVP_FRAME_REBOOT);
    clearReplyState();
    dvp_send_pkt(frame, total);
    return 0;
}

int qdvp::dvp_set_lora_reload_config()
{
    uint8_t frame[DVP_FRAME_OVERHEAD];
    const uint16_t total = dvp_build_frame(nullptr, 0, frame, DVP_FRAME_RELOAD_LORA);
    clearReplyState();
    dvp_send_pkt(frame, total);
    return 0;
}

int qdvp::dvp_send_keepalive()
{
    captureOnly = false;
    return exchange(DVP_FRAME_KEEPALIVE, nullptr, 0, DVP_REQUEST_BUFFER) == 0 ? 0 : 1;
}

int qdvp::dvp_send_factory_reset()
{
    return exchange(DVP_FRAME_FACTORY_RESET, nullptr, 0, DVP_REQUEST_BUFFER) == 0 ? 0 : 1;
}

int qdvp::dvp_get_status_block(uint8_t offset, uint8_t count, uint8_t *dst, int capacity)
{
    const uint8_t payload[3] = {PARAM_STATUS_DATA, offset, count};
    return dvp_get_param(dst, capacity, payload, sizeof payload);
}

int qdvp::dvp_get_lora_registers(uint8_t addr, uint8_t count, uint8_t *dst, int capacity)
{
    const uint8_t payload[3] = {PARAM_LORA_REGISTERS, addr, count};
    return dvp_get_param(dst, capacity, payload, sizeof payload);
}

void qdvp::dvp_set_mode(int newMode)
{
    mode = newMode == DVP_MODE_LOOPBACK ? DVP_MODE_LOOPBACK : DVP_MODE_SERIAL;
}

void qdvp::dvp_set_hex_log(bool on)
{
    hexLogOn = on;
    if (on)
        hexLog.clear();
}

void qdvp::dvp_set_no_send(bool on)
{
    captureOnly = on;
}

QString qdvp::dvp_take_hex_log()
{
    hexLogOn = false;
    return hexLog;
}
