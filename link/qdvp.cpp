// Frames, the reply state and the request primitives of the device link.

#include "qdvp.h"

#include "link/monitorserialport.h"
#include "link/timingpolicy.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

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
    // A write's plan sends nothing.
    if (planOn)
        return;
    if (mode == DVP_MODE_LOOPBACK) {
        dvp_dispatch_frame(buf, len);
        return;
    }
    // The log holds the caller's frames: what the link asks on its own (a
    // value again, a read-back, a check, the line put in step) is none of
    // them.
    if (hexLogOn && linkAsking == 0) {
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
        if (!bytes.isEmpty()) {
            judge.bytesRead(bytes);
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
    // quiet interval), so that the answer is not read from its middle. The
    // request then goes at once.
    takeInput();
    if (judge.frameUnderWay()) {
        const QDeadlineTimer bound = Timing::deadline(Timing::ms(Timing::LinkLineQuiet));
        while (judge.frameUnderWay() && waitReadable(bound))
            takeInput();
        judge.dropUnderWay();
    }
}

void qdvp::beginOperation()
{
    // Left from an earlier operation: it can be no answer of this one. What
    // of it is whole is judged (a stray seen, the line seen to repeat), then
    // dropped.
    if (waits() && port->isOpen())
        takeInput();
    untoldMisfits.clear();
    untoldRefusals.clear();
    getUnanswered = false;
    inOperation = true;
    opWrites = 0;
    finding = Finding();
    opUnanswered = false;
    opCause = LineJudge::Cause::None;
    inStepAt = judge.strays();
    sinceInStep = 0;
    refusedSinceInStep = false;
    askedOnce.clear();
    opAnswers.clear();
    opWritten.clear();
    opWrittenUnread.clear();
    opWrittenUnconfirmed.clear();
    readBeforeWrite.clear();
    takenUnread = false;
    readBackHeldForRestart = false;
    heldForRestart.clear();
}

void qdvp::becomeUncertain(Finding::Kind kind, const QByteArray &key)
{
    if (finding.kind == Finding::None)
        finding = {kind, key};
}

bool qdvp::putInStep()
{
    // The device answers in turn: a keep-alive's answer comes after every
    // answer it owes a request before it, and those come as strays (no
    // keep-alive takes them). A repeated keep-alive answer may stand in for
    // the first one's own: the login after it comes later still, and what
    // the first one left over comes before it; then a keep-alive again, for
    // a repeated login answer standing in for the login's own. Each of the
    // three must take a repeat for what is owed to go unseen.
    const uint8_t kinds[] = {DVP_FRAME_KEEPALIVE, DVP_FRAME_LOGIN, DVP_FRAME_KEEPALIVE};
    for (const uint8_t kind : kinds) {
        const bool login = kind == DVP_FRAME_LOGIN && !lastLogin.isEmpty();
        const QByteArray password = login ? lastLogin : QByteArray();
        exchange(login ? DVP_FRAME_LOGIN : DVP_FRAME_KEEPALIVE, reinterpret_cast<const uint8_t *>(password.constData()),
                 uint16_t(password.size()), login ? DVP_SHORT_REQUEST_BUFFER : DVP_REQUEST_BUFFER);
        if (!replyArrived)
            return false;
    }
    return true;
}

bool qdvp::readsInStep()
{
    // What the write read before its first SET and goes by (what it checked
    // the device still holds, a record it writes back changed) took its own
    // answers on a line that never repeated, unless one of them took a
    // repeat not yet seen for one: that answer's own then comes before the
    // keep-alive's. One keep-alive says so before anything is written; a
    // line that shows it repeats is settled then. A write that read no
    // setting (the clock after the device's name) needs none.
    const bool goesBy = !readBeforeWrite.isEmpty()
                        || std::any_of(opAnswers.cbegin(), opAnswers.cend(), [](const QPair<QByteArray, QByteArray> &a) {
                               return ParameterIds::holdsWrittenValue(a.first);
                           });
    if (!waits() || planOn || !inOperation || judge.doubtful() || sinceInStep == 0 || !goesBy)
        return true;
    const LinkAsking asking(this);
    settling = true;
    exchange(DVP_FRAME_KEEPALIVE, nullptr, 0, DVP_REQUEST_BUFFER);
    settling = false;
    return replyArrived;
}

bool qdvp::settleOperation(bool endingWell)
{
    return settle(endingWell ? Settling::EndingWell : Settling::Failure);
}

bool qdvp::settle(Settling why)
{
    if (!waits() || planOn || !inOperation)
        return !operationUncertain();
    // A setting found not written on a line that repeats is named only where
    // the line is then put in step without a stray: two copies alike may
    // have stood in for its read-back.
    const bool notWrittenFound = finding.kind == Finding::NotWritten;
    if (operationUncertain() && !notWrittenFound)
        return false;
    // What came after the last answer and waits on the port is judged first:
    // a stray among it says the line repeats.
    if (port->isOpen())
        takeInput();
    // A write about to end well on a line that never repeated: its SETs'
    // answers and their read-backs were their own unless one took a repeat
    // not yet seen for one, whose own answer then comes before a
    // keep-alive's. One keep-alive says so before the write is called done.
    // The same for a value the device answered with none, before it is
    // named by a read going on past it or by the failure it ended an
    // operation on: that answer is of the GET's kind but not of its length,
    // and may be a later copy of another request's, the GET's own still on
    // the way. (A failure sends nothing else after it; before a SET, and
    // while a read goes on past a refusal, nothing goes here.)
    const bool answeredNoValue = !untoldRefusals.isEmpty() || !untoldMisfits.isEmpty();
    const bool keepAlive = why == Settling::EndingWell ? (opWrites > 0 || answeredNoValue)
                                                       : why == Settling::Failure && answeredNoValue;
    if (keepAlive && !judge.doubtful() && sinceInStep > 0 && !opUnanswered && port->isOpen()
        && !Timing::exchangesStopped() && judge.strays().all() == inStepAt.all()) {
        const LinkAsking asking(this);
        KeptReply kept = keepReply();
        settling = true;
        exchange(DVP_FRAME_KEEPALIVE, nullptr, 0, DVP_REQUEST_BUFFER);
        settling = false;
        const bool answered = replyArrived;
        restoreReply(kept);
        if (!answered)
            return true;
        sinceInStep = 0;
    }
    const bool strayCame = judge.strays().all() != inStepAt.all();
    // A line that never repeated: every answer was its request's own.
    if (!judge.doubtful() && !strayCame)
        return !operationUncertain();
    // Nothing taken since the line was last put in step; or nothing more to
    // learn: a device that left a request unanswered (its failure is the
    // operation's news, and it would leave the checks unanswered too), a
    // line gone, a stop.
    if ((sinceInStep == 0 && !strayCame) || opUnanswered || !port->isOpen() || Timing::exchangesStopped())
        return !operationUncertain();
    // The checks are exchanges of their own: what the operation's last
    // exchange left in the reply state stays for its caller.
    KeptReply kept = keepReply();

    bool certain = true;
    const LinkAsking asking(this);
    settling = true;
    // What was asked once, before the line showed it repeats, is asked again
    // as every GET now is, and must come back the same bytes.
    // (A write that found a setting not written is past such checks.)
    QVector<QPair<QByteArray, QByteArray>> once = std::exchange(askedOnce, {});
    if (notWrittenFound)
        once.clear();
    for (const QPair<QByteArray, QByteArray> &asked : qAsConst(once)) {
        askOnLine(asked.first, nullptr);
        if (!replyArrived || judge.answer() != asked.second) {
            becomeUncertain(replyArrived && !operationUncertain() ? Finding::Differs : Finding::CannotTell,
                            asked.first);
            certain = false;
            break;
        }
    }
    // Every answer owed to a request before it comes before the keep-alives'
    // answers. Two asks in a row that agree are the value's own where no more
    // than one answer was left over: more strays of a GET's kind, or a
    // refusal no request took (some SET's own?), and the line cannot tell; so
    // too a "taken" no request took where a SET was refused (it may have been
    // that SET's own).
    // A repeat of the kind of those that put the line in step, seen since
    // the line was last in step (the operation's login, or its last
    // settling), says that copies of such answers are on their way: one
    // may stand in for one of them, their own answers still owed behind
    // the values' (a copy of the last settling's keep-alive taken as this
    // one's, while the device was late with every answer).
    const int barriersBefore = inStepAt.other;
    if (certain && !putInStep())
        certain = false;
    const LineJudge::Strays now = judge.strays();
    if (certain
        && (now.other != barriersBefore || now.get - inStepAt.get > 1 || now.refused != inStepAt.refused
            || (refusedSinceInStep && now.taken != inStepAt.taken)))
        certain = false;
    settling = false;
    if (!certain && notWrittenFound)
        finding.kind = Finding::CannotTell;
    else if (!certain)
        becomeUncertain(Finding::CannotTell, QByteArray());
    inStepAt = now;
    sinceInStep = 0;
    refusedSinceInStep = false;

    restoreReply(kept);
    return !operationUncertain();
}

qdvp::KeptReply qdvp::keepReply() const
{
    return {replyType,     replyResult, replyArrived, replyLength,
            setUnanswered, misfit,      QByteArray(reinterpret_cast<const char *>(replyData), sizeof replyData)};
}

void qdvp::restoreReply(KeptReply &kept)
{
    std::memcpy(replyData, kept.data.constData(), sizeof replyData);
    // The reply may have held a secret (the client key): the copy goes.
    std::fill(kept.data.begin(), kept.data.end(), '\0');
    replyType = kept.type;
    replyResult = kept.result;
    replyArrived = kept.arrived;
    replyLength = kept.length;
    setUnanswered = kept.unanswered;
    misfit = kept.misfit;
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

namespace {
std::atomic<quint64> lineWaitsRunOut{0};
} // namespace

quint64 qdvp::waitsRunOut()
{
    return lineWaitsRunOut.load();
}

bool qdvp::waitReadable(const QDeadlineTimer &until)
{
    for (;;) {
        if (!port->isOpen() || Timing::stopRequested())
            return false;
        const int step = Timing::stepMs(until);
        if (step <= 0) {
            ++lineWaitsRunOut;
            return false;
        }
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
    // Bytes that begin no frame end the read: the request fails as if no
    // reply had come.
    const QDeadlineTimer until = Timing::deadline(Timing::ms(Timing::LinkReplyWait));
    for (;;) {
        const LineJudge::Phase phase = judge.phase();
        if (phase != LineJudge::Phase::Reading)
            break;
        if (!waitReadable(until))
            break;
        const QByteArray bytes = port->readAll();
        lineHeard.start();
        ++readsHeard;
        judge.bytesRead(bytes);
    }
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
}

QVector<qdvp::AnswerMisfit> qdvp::takeAnswerMisfits()
{
    QVector<AnswerMisfit> out;
    out.swap(untoldMisfits);
    return out;
}

QVector<QByteArray> qdvp::takeRefusedGets()
{
    return std::exchange(untoldRefusals, QVector<QByteArray>());
}

void qdvp::forgetOddAnswers(const QByteArray &get)
{
    if (get.isEmpty())
        return;
    const auto sameGet = [&get](const AnswerMisfit &m) { return m.id == uint8_t(get.at(0)) && m.args == get.mid(1); };
    untoldMisfits.erase(std::remove_if(untoldMisfits.begin(), untoldMisfits.end(), sameGet), untoldMisfits.end());
    untoldRefusals.removeAll(get);
    // Only the last answer of the GET is the value the operation took: one
    // before it, asked again where the line shows it repeats, would come
    // back otherwise and make the operation uncertain for nothing it used.
    int last = -1;
    for (int i = 0; i < askedOnce.size(); ++i) {
        if (askedOnce.at(i).first == get)
            last = i;
    }
    for (int i = last - 1; i >= 0; --i) {
        if (askedOnce.at(i).first == get)
            askedOnce.remove(i);
    }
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
    getRefused = false;
    const QByteArray request(reinterpret_cast<const char *>(payload), len);
    if (planOn) {
        // A write's plan: nothing goes out, and every request is taken; a
        // GET gets what a page read of the value, or nothing.
        if (type == DVP_FRAME_SET) {
            ++opWrites;
            planned.append(request);
        }
        replyArrived = true;
        replyType = uint8_t(type | DVP_REPLY_FLAG);
        if (type == DVP_FRAME_GET && planHeld) {
            const QByteArray held = planHeld(request);
            replyLength = uint16_t(qMin<int>(held.size(), DVP_MAX_REPLY_PAYLOAD));
            std::memcpy(replyData, held.constData(), replyLength);
        }
        return 0;
    }
    // A thread asked to stop, or a request stopped alone, starts no new
    // exchange on the line.
    if (waits() && Timing::exchangesStopped())
        return DVP_ERR_TIMEOUT;
    if (waits() && type == DVP_FRAME_SET) {
        ++opWrites;
        takenUnread = false;
        // Before a SET, what the operation read and may write back is
        // settled where the line has shown it repeats; an operation that may
        // have taken a wrong answer writes nothing. Those checks are
        // exchanges of their own: the SET's reply state starts afresh after
        // them.
        const bool inStep = (opWrites != 1 || readsInStep()) && settle(Settling::WhatCame) && !operationUncertain();
        clearReplyState();
        setUnanswered = false;
        misfit = AnswerMisfit();
        if (!inStep)
            return DVP_ERR_TIMEOUT;
        // What the operation read of the value it now writes is no longer
        // what the device holds: nothing to ask again of it.
        const QByteArray written = ParameterIds::heldValueOf(request);
        readBeforeWrite.remove(written);
        askedOnce.erase(std::remove_if(askedOnce.begin(), askedOnce.end(),
                                       [&](const QPair<QByteArray, QByteArray> &asked) {
                                           return ParameterIds::sameValue(asked.first, request);
                                       }),
                        askedOnce.end());
    }
    // A device that left a GET of the operation unanswered is silent: the
    // read ends there, rather than wait once more for every value after it.
    if (waits() && type == DVP_FRAME_GET && getUnanswered)
        return DVP_ERR_TIMEOUT;
    awaitedRequest = type;
    awaitedGet = type == DVP_FRAME_GET ? request : QByteArray();
    awaitedLengths = (type == DVP_FRAME_GET && waits()) ? DvpFrame::replyLengths(payload, len)
                                                        : DvpFrame::ReplyLengths();
    const bool waited = waits();
    if (waited)
        judge.requestAbout(type, awaitedLengths);
    const quint64 heardBefore = readsHeard;
    dvp_send_pkt(frame, total);
    if (waited)
        judge.requestSent();
    // In loopback mode the responder answered before dvp_send_pkt returned:
    // its result byte is the answer, a refusal included (the responder
    // keeps no value it refuses, so a refusal passed off as taken would
    // call an edit kept that the written image does not hold). Without a
    // reply (capture-only, or an id the responder never answers) nothing
    // was judged.
    const int result = waited ? dvp_wait_reply() : (replyArrived ? int(replyResult) : 0);
    if (waited) {
        judge.exchangeEnded(port->isOpen() && !Timing::stopRequested());
        if (opCause == LineJudge::Cause::None)
            opCause = judge.lastCause();
        ++sinceInStep;
        if (!replyArrived && port->isOpen() && !Timing::stopRequested())
            opUnanswered = true;
        // The login that begins an operation finds the line in step: what
        // the device owed a request before it came before its answer.
        if (type == DVP_FRAME_LOGIN && replyArrived && !settling) {
            lastLogin = request;
            inStepAt = judge.strays();
            sinceInStep = 0;
        }
    }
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
    return result;
}

QByteArray qdvp::takenValue() const
{
    if (!replyArrived || replyType != DVP_REPLY_GET || replyResult != 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(replyData), replyLength);
}

int qdvp::askOnLine(const QByteArray &get, bool *metRefusal)
{
    const auto refusal = [](const QByteArray &frame) {
        return frame.size() > 1 && uint8_t(frame.at(1)) == DVP_REPLY_SET;
    };
    const auto send = [&] {
        return exchange(DVP_FRAME_GET, reinterpret_cast<const uint8_t *>(get.constData()), uint16_t(get.size()),
                        DVP_REQUEST_BUFFER);
    };
    int r = send();
    // A link used outside an operation (a bare exchange) takes each answer
    // as it comes.
    if (!waits() || planOn || !inOperation || !replyArrived)
        return r;
    // A line that never repeated: the answer of its kind and length is the
    // GET's own.
    if (!judge.doubtful()) {
        askedOnce.append({get, judge.answer()});
        return r;
    }
    // A line that repeats: asked until two answers in a row are alike. A
    // request that took an answer not its own leaves its own over, which
    // the next takes: under one such shift, the second of two alike answers
    // is the value's own (settleOperation() tells whether there was more).
    QByteArray previous = judge.answer();
    bool refused = refusal(previous);
    const LinkAsking asking(this);
    for (int asks = 1; asks < kMostAsks; ++asks) {
        r = send();
        if (!replyArrived)
            return r;
        const QByteArray now = judge.answer();
        if (now == previous) {
            if (metRefusal)
                *metRefusal = refused && !refusal(now);
            return r;
        }
        refused = refused || refusal(now);
        previous = now;
    }
    becomeUncertain(Finding::CannotTell, get);
    replyArrived = false;
    return DVP_ERR_TIMEOUT;
}

int qdvp::askGet(const QByteArray &get, bool *metRefusal)
{
    // What a check before the write took stands for the write's own read of
    // the same value, until a SET of it: the device was asked once for it.
    if (waits() && !planOn) {
        const auto held = readBeforeWrite.constFind(get);
        if (held != readBeforeWrite.constEnd()) {
            clearReplyState();
            dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(held->constData()), held->size());
            return 0;
        }
    }
    const int r = askOnLine(get, metRefusal);
    if (!waits() || planOn)
        return r;
    if (r == DVP_ERR_MISFIT && misfit.valid)
        untoldMisfits.append(misfit);
    // A refusal is the device's answer too: the value is one it keeps from
    // the program, said by its name with the misfits. On a line that
    // repeats it may be another request's: it names no value there.
    getRefused = r != 0 && replyArrived && replyType == DVP_REPLY_SET && !judge.doubtful();
    if (getRefused && !untoldRefusals.contains(get))
        untoldRefusals.append(get);
    const QByteArray value = takenValue();
    if (r == 0 && replyType == DVP_REPLY_GET)
        opAnswers.append({get, value});
    return r;
}

int qdvp::readCurrent(const QByteArray &get, QByteArray *payload)
{
    const LinkAsking asking(this);
    const bool doubtedBefore = judge.doubtful() || readBeforeWrite.contains(get);
    int r = askGet(get);
    // The line's first stray came while the value was asked once: the
    // answer taken may be another request's. Asked again as the line now
    // asks, until two answers agree.
    if (!doubtedBefore && judge.doubtful())
        r = askGet(get);
    if (r != 0 || replyType != DVP_REPLY_GET)
        return r != 0 ? r : 1;
    *payload = takenValue();
    readBeforeWrite.insert(get, DvpFrame::build(DVP_REPLY_GET, *payload));
    return 0;
}

int qdvp::checkWritten(const QByteArray &set, int result)
{
    const LinkAsking asking(this);
    const bool holdForRestart = std::exchange(readBackHeldForRestart, false);
    if (!waits() || planOn || !inOperation)
        return result == 0 ? 0 : 1;
    if (result == DVP_ERR_TIMEOUT || operationUncertain())
        return 1;
    const QByteArray get = ParameterIds::readBackOf(set);
    const bool repeating = judge.doubtful();
    if (result != 0) {
        refusedSinceInStep = true;
        // On a line that never repeated a refusal is the SET's own; with no
        // read-back, it stands on any line.
        if (!repeating || get.isEmpty())
            return 1;
        // On a line that repeats it may be another request's: the device
        // tells what it holds. Not what was written: the SET failed,
        // whichever refusal it took. What was written: the device may have
        // refused a value it held already, or taken it.
        const int r = askGet(get);
        if (r == 0 && replyType == DVP_REPLY_GET && !ParameterIds::readBackHolds(set, takenValue()))
            becomeUncertain(Finding::NotWritten, get);
        else
            becomeUncertain(Finding::CannotTell, get);
        return 1;
    }
    if (get.isEmpty()) {
        const QByteArray key = ParameterIds::heldValueOf(set);
        if (!key.isEmpty())
            opWrittenUnread.append({key, set.mid(key.size())});
        return 0;
    }
    // Taken, and the operation stopped before its read-back could go: the
    // device's own answer is all there is, and it said taken.
    if (Timing::exchangesStopped()) {
        opWrittenUnconfirmed.append({get, set.mid(get.size())});
        return 0;
    }
    // A device that restarts on taking this value answers nothing until it
    // is back: the read-back goes once the caller has waited for it and
    // logged in again (readBackAfterRestart).
    if (holdForRestart) {
        heldForRestart = set;
        return 0;
    }
    return readBackTaken(set, get, repeating);
}

int qdvp::readBackAfterRestart()
{
    const LinkAsking asking(this);
    readBackHeldForRestart = false;
    const QByteArray set = std::exchange(heldForRestart, QByteArray());
    if (set.isEmpty() || !waits() || planOn || !inOperation)
        return 0;
    if (operationUncertain())
        return 1;
    clearReplyState();
    setUnanswered = false;
    takenUnread = false;
    if (Timing::exchangesStopped()) {
        const QByteArray get = ParameterIds::readBackOf(set);
        opWrittenUnconfirmed.append({get, set.mid(get.size())});
        return 0;
    }
    return readBackTaken(set, ParameterIds::readBackOf(set), judge.doubtful());
}

int qdvp::readBackTaken(const QByteArray &set, const QByteArray &get, bool repeating)
{
    // Taken: the setting is read back and must hold what was written. A
    // refusal the read-back takes may be the SET's own answer, a "taken"
    // having stood in for it: the value is asked once more, and where it
    // holds what was written the line cannot tell whether the device
    // refused a value it held already.
    bool metRefusal = false;
    int r = askGet(get, &metRefusal);
    if (!operationUncertain() && replyArrived && replyType == DVP_REPLY_SET) {
        metRefusal = true;
        r = askGet(get);
    }
    if (r == 0 && replyType == DVP_REPLY_GET) {
        const QByteArray value = takenValue();
        if (!ParameterIds::readBackHolds(set, value)) {
            // The device holds another value: it did not take this one.
            if (repeating) {
                becomeUncertain(Finding::NotWritten, get);
                return 1;
            }
            // On a line that never repeated, the line's first copy of an
            // earlier answer of this length can stand in for the
            // read-back's own: the device is asked once more, and only the
            // same value twice names the setting.
            const int again = askGet(get);
            if (operationUncertain())
                return 1;
            if (!replyArrived) {
                noteTakenUnread(set, get);
                return 1;
            }
            if (again == 0 && replyType == DVP_REPLY_GET && takenValue() == value) {
                if (judge.doubtful())
                    becomeUncertain(Finding::NotWritten, get);
                return 1;
            }
            becomeUncertain(Finding::CannotTell, get);
            return 1;
        }
        if (metRefusal) {
            becomeUncertain(Finding::CannotTell, get);
            return 1;
        }
        opWritten.append({get, value});
        return 0;
    }
    if (operationUncertain())
        return 1;
    // The read-back went unanswered: the device said it took the value,
    // and what it holds now cannot be told.
    if (!replyArrived) {
        noteTakenUnread(set, get);
        return 1;
    }
    // Answered at no form of the value, or refused again: whose answer the
    // "taken" was, and what the device holds, the line cannot tell (a GET
    // takes a reply of its kind of any length as its own, so a shifted
    // answer of another value's length stops here).
    becomeUncertain(Finding::CannotTell, get);
    return 1;
}

void qdvp::noteTakenUnread(const QByteArray &set, const QByteArray &get)
{
    takenUnread = port->isOpen() && !Timing::stopRequested();
    ++takenWrites;
    opWrittenUnconfirmed.append({get, set.mid(get.size())});
}

int qdvp::dvp_get_param(uint8_t *dst, int capacity, const uint8_t *payload, uint16_t len)
{
    if (len > DVP_MAX_REQUEST_PAYLOAD)
        return 1;
    const bool waited = waits();
    if (askGet(QByteArray(reinterpret_cast<const char *>(payload), len)) != 0 && waited)
        return 1;
    if (dst != nullptr && capacity > 0)
        std::memcpy(dst, replyData, size_t(qMin<int>(replyLength, capacity)));
    return 0;
}

int qdvp::dvp_set_param(const uint8_t *payload, uint16_t len)
{
    if (len > DVP_MAX_REQUEST_PAYLOAD)
        return 1;
    const QByteArray set(reinterpret_cast<const char *>(payload), len);
    const int result = exchange(DVP_FRAME_SET, payload, len, DVP_REQUEST_BUFFER);
    if (!waits() || planOn)
        return result != 0 ? 1 : 0;
    const int r = checkWritten(set, result);
    if (r == 0) {
        ++takenWrites;
        // The device logs in with the new password from now on.
        if (uint8_t(set.at(0)) == PARAM_PASSWORD && set.size() > PASSWORD_FIELD) {
            const QByteArray newPassword = set.mid(1 + PASSWORD_FIELD, PASSWORD_FIELD);
            const int zero = newPassword.indexOf('\0');
            lastLogin = zero < 0 ? newPassword : newPassword.left(zero);
        }
        emit writeTaken();
    }
    return r;
}

void qdvp::beginPlan(std::function<QByteArray(const QByteArray &)> held)
{
    planOn = true;
    planHeld = std::move(held);
    planned.clear();
    opWrites = 0;
}

QVector<QByteArray> qdvp::endPlan()
{
    planOn = false;
    readBackHeldForRestart = false;
    heldForRestart.clear();
    planHeld = {};
    // The write itself counts its own SETs.
    opWrites = 0;
    clearReplyState();
    return std::exchange(planned, {});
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
