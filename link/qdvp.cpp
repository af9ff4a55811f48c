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
    if (reply && awaitedRequest != 0 && !DvpFrame::answers(awaitedRequest, frame, awaitedLengths)) {
        switch (frame.type) {
        case DVP_REPLY_LOGIN:
        case DVP_REPLY_REBOOT:
        case DVP_REPLY_IMAGE:
        case DVP_REPLY_GET:
        case DVP_REPLY_SET:
        case DVP_REPLY_KEEPALIVE:
        case DVP_REPLY_FACTORY_RESET:
        case DVP_REPLY_RELOAD_LORA:
        case DVP_REPLY_IGNORED:
            return DVP_PARSE_NOT_ANSWER;
        default:
            return DVP_PARSE_BAD_TYPE;
        }
    }

    if (reply && frame.type != DVP_REPLY_IGNORED)
        takenFrame = QByteArray(reinterpret_cast<const char *>(buf), len);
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
            lastLookMs = linkClock.elapsed();
        } else {
            // Bytes found now may have come at any time since the line was
            // last looked at (the worker pauses between its requests).
            if (lineBuf.isEmpty())
                lineBufSinceMs = lastLookMs;
            lineBuf.append(bytes);
            taken += bytes.size();
            lineHeard.start();
        }
        // What the driver holds and the port object has not fetched yet.
        if (!port->waitForReadyRead(0))
            break;
    }
    judgeUnasked();
    return taken;
}

void qdvp::judgeUnasked()
{
    for (;;) {
        const auto *bytes = reinterpret_cast<const uint8_t *>(lineBuf.constData());
        const int length = DvpFrame::announcedLength(bytes, lineBuf.size());
        if (length < 0) {
            // Noise, or the rest of a garbled frame: nothing to judge.
            lineBuf.clear();
            return;
        }
        if (length == 0 || lineBuf.size() < length)
            return;
        noteUnasked(bytes, length, lineBufSinceMs);
        lineBuf.remove(0, length);
    }
}

bool qdvp::laterRequestTakes(qint64 seq, const DvpFrame::Parsed &frame) const
{
    if (!recentAnswers.isEmpty() && recentAnswers.first().seq > seq + 1)
        return true;
    for (const TakenAnswer &a : recentAnswers) {
        if (a.seq > seq && DvpFrame::answers(a.request, frame, a.lengths))
            return true;
    }
    return false;
}

bool qdvp::mayBeRepeated(const TakenAnswer &a) const
{
    return !a.copySeen;
}

void qdvp::keepAnswer(const QByteArray &frame, bool suspect)
{
    const qint64 now = linkClock.elapsed();
    lastAnswerMs = now;
    lastLookMs = now;
    TakenAnswer a{frame, now, awaitedRequest, awaitedLengths};
    a.seq = ++answerSeq;
    a.suspect = suspect;
    recentAnswers.append(a);
    if (recentAnswers.size() > kKeptAnswers)
        recentAnswers.removeFirst();
}

void qdvp::noteUnasked(const uint8_t *buf, int len, qint64 arrivedMs)
{
    const DvpFrame::Parsed frame = DvpFrame::parse(buf, len);
    if (frame.code != DVP_PARSE_OK || (frame.type & DVP_REPLY_FLAG) == 0 || frame.type == DVP_REPLY_IGNORED)
        return;
    lineRepeats = true;
    // Only a reply of the kind of the request waiting, or (none waiting) of
    // the last one sent, could have stood in for an answer; a frame of
    // another kind is a wrong answer, not one too many.
    // A GET also takes a refusal (a result reply), which counts as well.
    const bool refusal = DvpFrame::answers(DVP_FRAME_GET, frame) && frame.type != DVP_REPLY_GET;
    const auto counts = [&](uint8_t request) {
        return request != 0
            && (frame.type == uint8_t(request | DVP_REPLY_FLAG) || (request == DVP_FRAME_GET && refusal));
    };
    const bool awaitedKind = counts(awaitedRequest != 0 ? awaitedRequest : lastRequestType);
    if (!awaitedKind)
        return;
    // The late answer of a request that gave up on it: one reply for one
    // request, unless a request since would have taken it (then it may be
    // that request's own answer, left over because it took the late one).
    for (int i = 0; i < owedAnswers.size(); ++i) {
        const OwedAnswer &o = owedAnswers.at(i);
        if (DvpFrame::answers(o.type, frame, o.lengths) && !laterRequestTakes(o.after, frame)) {
            owedAnswers.remove(i);
            return;
        }
    }
    // A copy of an answer taken shortly before, that no request took: a
    // repeat that changed nothing. The window is twice the quiet interval,
    // as the time a frame is found lags the time it came by the worker's
    // own scheduling.
    // The frame may as well be the own answer of a request that took a copy
    // in place of it: of a request taken since the original (which would
    // take it), or of the one that took the original itself (alike to its
    // own answer) at the end of a chain that began with a request that
    // took a copy. Then it is no repeat that changed nothing.
    const QByteArray bytes(reinterpret_cast<const char *>(buf), len);
    const int windowMs = 2 * Timing::ms(Timing::LinkLineQuiet);
    bool suspectTaken = false;
    for (const TakenAnswer &a : recentAnswers)
        suspectTaken = suspectTaken || (a.suspect && a.seq > opStartSeq);
    for (int i = recentAnswers.size() - 1; i >= 0 && !suspectTaken; --i) {
        TakenAnswer &a = recentAnswers[i];
        if (a.frame != bytes || arrivedMs - a.atMs >= windowMs)
            continue;
        if (!laterRequestTakes(a.seq, frame)) {
            a.copySeen = true;
            return;
        }
    }
    uncertain = true;
}

void qdvp::prepareLine()
{
    // Whatever waits on the line is no answer to the request about to go
    // out: a reply that came after its own request gave up, the rest of a
    // garbled answer, noise, or a reply repeated by a bridge. It is judged
    // as unasked and dropped. A frame under way is let finish (within the
    // quiet interval), so that the answer is not read from its middle.
    // The request then goes at once: a repeat that comes after it is told
    // by the count of replies (noteUnasked), not by waiting for it. Only on
    // a line that has carried a reply no request took, and only before a
    // request that an answer of the last LinkLineQuiet would answer as
    // well, the line is let fall quiet first: there a repeat up to 20 ms
    // late is let come and go rather than end the operation uncertain.
    takeInput();
    if (!lineBuf.isEmpty()) {
        const QDeadlineTimer bound = Timing::deadline(Timing::ms(Timing::LinkLineQuiet));
        while (!lineBuf.isEmpty() && waitReadable(bound))
            takeInput();
        lineBuf.clear();
    }
    if (lineRepeats && recentAnswerFits())
        awaitQuietLine();
}

bool qdvp::recentAnswerFits() const
{
    if (awaitedRequest == 0)
        return false;
    const qint64 now = linkClock.elapsed();
    const int quietMs = Timing::ms(Timing::LinkLineQuiet);
    for (const TakenAnswer &a : recentAnswers) {
        if (now - a.atMs >= quietMs)
            continue;
        const DvpFrame::Parsed frame = DvpFrame::parse(reinterpret_cast<const uint8_t *>(a.frame.constData()),
                                                       a.frame.size());
        if (DvpFrame::answers(awaitedRequest, frame, awaitedLengths))
            return true;
    }
    return false;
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
    lineBuf.clear();
}

void qdvp::beginOperation()
{
    if (waits() && port->isOpen()) {
        // Left from an earlier operation: it can be no answer of this one.
        const bool was = uncertain;
        takeInput();
        uncertain = was;
        lineBuf.clear();
    }
    uncertain = false;
    owedAnswers.clear();
    untoldMisfits.clear();
    opWrites = 0;
    opExchanges = 0;
    lastAnswerMs = -1;
    lastRequestType = 0;
    opStartSeq = answerSeq;
}

bool qdvp::watchRepeats()
{
    if (!waits() || opExchanges == 0 || lastAnswerMs < 0)
        return uncertain;
    const qint64 until = lastAnswerMs + Timing::ms(Timing::LinkRepeatWatch);
    for (;;) {
        if (!port->isOpen() || Timing::stopRequested())
            break;
        takeInput();
        const qint64 leftMs = until - linkClock.elapsed();
        if (leftMs <= 0)
            break;
        port->clearError();
        if (port->waitForReadyRead(int(qMin<qint64>(leftMs, Timing::StepMs))))
            continue;
        const auto error = port->error();
        if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && handlePortHangUp())
            break;
    }
    return uncertain;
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
    // more than one frame: the bytes are cut into frames by their length
    // fields, and each frame is judged alone, all within one reply deadline.
    QDeadlineTimer until = Timing::deadline(Timing::ms(Timing::LinkReplyWait));
    lineBuf.clear();
    // A GET's reply of no form of its value, no late answer of another
    // request: the GET's own, unless an answer the GET takes follows it
    // within LinkRepeatWatch (then it is judged as unasked: a copy, a
    // shifted answer, or one too many).
    QByteArray misfitFrame;
    qint64 misfitSinceMs = 0;
    // What came before the GET's own answer, or before a read that ends on
    // noise or a broken frame, is judged as unasked.
    auto judgeMisfit = [&] {
        if (!misfitFrame.isEmpty())
            noteUnasked(reinterpret_cast<const uint8_t *>(misfitFrame.constData()), misfitFrame.size(), misfitSinceMs);
        misfitFrame.clear();
    };
    while (waitReadable(until)) {
        const QByteArray bytes = port->readAll();
        if (lineBuf.isEmpty())
            lineBufSinceMs = linkClock.elapsed();
        lineBuf.append(bytes);
        lineHeard.start();
        for (;;) {
            const auto *data = reinterpret_cast<const uint8_t *>(lineBuf.constData());
            const int length = DvpFrame::announcedLength(data, lineBuf.size());
            // Bytes that begin no frame end the read, as they always did:
            // the request fails as if no reply had come.
            if (length < 0) {
                lineBuf.clear();
                judgeMisfit();
                return;
            }
            if (length == 0 || lineBuf.size() < length)
                break;
            const int code = dvp_dispatch_frame(data, length);
            // A frame that answers another request (a late or repeated
            // reply, a device's reply of the wrong kind, a 0xF6 frame) or
            // none at all is not this request's answer: the wait goes on
            // for it, and the frame is judged as unasked. A GET's reply of
            // a length no form of its value has, which is no late or
            // repeated answer, is the GET's own: the device answered, with
            // nothing the link reads (mayBeOwnMisfit). Whatever follows the
            // answer is judged as unasked; the rest of a frame under way
            // is left for the next request's line check.
            if (code == DVP_PARSE_NOT_ANSWER) {
                if (misfitFrame.isEmpty() && mayBeOwnMisfit(data, length)) {
                    misfitFrame = QByteArray(reinterpret_cast<const char *>(data), length);
                    misfitSinceMs = lineBufSinceMs;
                    const QDeadlineTimer settle = Timing::deadline(Timing::ms(Timing::LinkRepeatWatch));
                    if (settle.deadline() < until.deadline())
                        until = settle;
                } else {
                    noteUnasked(data, length, lineBufSinceMs);
                }
            }
            // The GET's own answer came after it.
            if (replyArrived)
                judgeMisfit();
            if (replyArrived) {
                const qint64 now = linkClock.elapsed();
                if (!takenFrame.isEmpty()) {
                    bool likeEarlier = false;
                    for (TakenAnswer &a : recentAnswers) {
                        if (a.frame == takenFrame && mayBeRepeated(a)) {
                            likeEarlier = true;
                            a.copySeen = true;   // the one copy it may be
                        }
                    }
                    const bool settles = awaitedRequest == DVP_FRAME_GET || awaitedRequest == DVP_FRAME_SET;
                    if (likeEarlier && lineRepeats && settles) {
                        lineBuf.remove(0, length);
                        lineBufSinceMs = now;
                        settleLikeAnswer(Timing::deadline(Timing::ms(Timing::LinkRepeatWatch)));
                        return;
                    }
                    // Only a GET's or SET's answer carries what a shift
                    // of answers changes (a login's or keep-alive's carries
                    // its result alone).
                    keepAnswer(takenFrame, likeEarlier && settles);
                }
                lineBuf.remove(0, length);
                lineBufSinceMs = now;
                lastLookMs = now;
                judgeUnasked();
                return;
            }
            if (code != DVP_PARSE_OK && code != DVP_PARSE_NOT_ANSWER) {
                lineBuf.clear();
                judgeMisfit();
                return;
            }
            lineBuf.remove(0, length);
            lineBufSinceMs = linkClock.elapsed();
        }
    }
    // Nothing the GET takes followed the frame of no form: it was the GET's
    // own answer (a device answers within LinkRepeatWatch).
    if (!misfitFrame.isEmpty() && !replyArrived && port->isOpen() && !Timing::stopRequested()) {
        takeMisfit(misfitFrame);
        bool likeEarlier = false;
        for (TakenAnswer &a : recentAnswers) {
            if (a.frame == misfitFrame && mayBeRepeated(a)) {
                likeEarlier = true;
                a.copySeen = true;
            }
        }
        keepAnswer(misfitFrame, likeEarlier);
        lastLookMs = linkClock.elapsed();
    }
}

bool qdvp::mayBeOwnMisfit(const uint8_t *buf, int len) const
{
    if (awaitedRequest != DVP_FRAME_GET)
        return false;
    const DvpFrame::Parsed frame = DvpFrame::parse(buf, len);
    if (frame.code != DVP_PARSE_OK || frame.type != DVP_REPLY_GET)
        return false;
    // The late answer of a request that gave up on it is that request's.
    for (const OwedAnswer &o : owedAnswers) {
        if (DvpFrame::answers(o.type, frame, o.lengths) && !laterRequestTakes(o.after, frame))
            return false;
    }
    return true;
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
    takenFrame = frame;
    untoldMisfits.append(misfit);
}

QVector<qdvp::AnswerMisfit> qdvp::takeAnswerMisfits()
{
    QVector<AnswerMisfit> out;
    out.swap(untoldMisfits);
    return out;
}

void qdvp::settleLikeAnswer(const QDeadlineTimer &until)
{
    // The request took F, alike to an answer taken before whose repeat has
    // not come. If F is that repeat, the request's own answer is still to
    // come, within the device's turnaround: a frame the request would take
    // that differs from F is it, unless it is alike to an earlier answer
    // too (a repeat as well, for all the line tells: the operation is
    // uncertain). A frame alike to F is the repeat (of F or of the earlier
    // answer), and ends the wait.
    const QByteArray first = takenFrame;
    const uint32_t type = replyType, result = replyResult;
    const uint16_t length = replyLength;
    QByteArray data(reinterpret_cast<const char *>(replyData), sizeof replyData);
    for (;;) {
        while (!lineBuf.isEmpty()) {
            const auto *bytes = reinterpret_cast<const uint8_t *>(lineBuf.constData());
            const int n = DvpFrame::announcedLength(bytes, lineBuf.size());
            if (n < 0) {
                lineBuf.clear();
                break;
            }
            if (n == 0 || lineBuf.size() < n)
                break;
            const QByteArray frame(reinterpret_cast<const char *>(bytes), n);
            const DvpFrame::Parsed parsed = DvpFrame::parse(bytes, n);
            lineBuf.remove(0, n);
            if (frame == first) {
                keepAnswer(first, false);
                return;   // the repeat: F stands
            }
            if (DvpFrame::answers(awaitedRequest, parsed, awaitedLengths)) {
                // A copy comes within LinkRepeatWatch of its original.
                const qint64 since = linkClock.elapsed() - Timing::ms(Timing::LinkRepeatWatch);
                bool alikeEarlier = false;
                for (const TakenAnswer &a : recentAnswers)
                    alikeEarlier = alikeEarlier || (a.frame == frame && a.atMs >= since && mayBeRepeated(a));
                if (alikeEarlier) {
                    uncertain = true;
                    keepAnswer(first, false);
                    lineBufSinceMs = linkClock.elapsed();
                    judgeUnasked();
                    return;
                }
                // The request's own answer: F was the repeat.
                replyArrived = false;
                dvp_dispatch_frame(reinterpret_cast<const uint8_t *>(frame.constData()), n);
                keepAnswer(frame, false);
                lineBufSinceMs = linkClock.elapsed();
                judgeUnasked();
                return;
            }
            noteUnasked(reinterpret_cast<const uint8_t *>(frame.constData()), n, lineBufSinceMs);
        }
        // What came while the thread was kept from running still counts.
        if (!waitReadable(until)
            && !(port->isOpen() && !Timing::stopRequested() && (port->bytesAvailable() > 0 || port->waitForReadyRead(0))))
            break;
        const QByteArray more = port->readAll();
        if (lineBuf.isEmpty())
            lineBufSinceMs = linkClock.elapsed();
        lineBuf.append(more);
        lineHeard.start();
    }
    // Nothing else came: F was the request's own answer (a device answers
    // within LinkRepeatWatch, as the watch after an operation assumes).
    replyType = type;
    replyResult = result;
    replyLength = length;
    std::memcpy(replyData, data.constData(), sizeof replyData);
    replyArrived = true;
    keepAnswer(first, false);
}

int qdvp::dvp_wait_reply()
{
    dvp_read_reply();
    // Two waits, one after the other: the read above waits up to
    // LinkReplyWait for the reply, then the polls sleep LinkReplyWait more in
    // LinkReplyPoll steps. Nothing fills the reply state while they sleep
    // (the read has returned; in loopback mode the reply came before the
    // request returned), so a device that stays silent costs both: 18 s at
    // the defaults. A stop request ends either wait at once.
    // A port that is closed (pulled, or closed by its hang-up during the
    // read) will bring nothing: the request fails at once, and so does every
    // request after it until the port is open again.
    if (mode == DVP_MODE_SERIAL && !port->isOpen())
        return replyArrived ? int(replyResult) : DVP_ERR_TIMEOUT;
    const int step = Timing::ms(Timing::LinkReplyPoll);
    const int polls = qMax(1, Timing::ms(Timing::LinkReplyWait) / qMax(1, step));
    for (int i = 0; i < polls; ++i) {
        if (replyArrived)
            return int(replyResult);
        if (!Timing::sleepMs(step))
            break;
    }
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
    awaitedRequest = type;
    awaitedGet = type == DVP_FRAME_GET ? QByteArray(reinterpret_cast<const char *>(payload), len) : QByteArray();
    awaitedLengths = (type == DVP_FRAME_GET && waits()) ? DvpFrame::replyLengths(payload, len)
                                                        : DvpFrame::ReplyLengths();
    if (waits() && type == DVP_FRAME_SET) {
        ++opWrites;
        // An operation that may have taken a wrong answer writes nothing more.
        if (uncertain) {
            awaitedRequest = 0;
            return DVP_ERR_TIMEOUT;
        }
    }
    takenFrame.clear();
    dvp_send_pkt(frame, total);
    lastRequestType = type;
    const bool waited = waits();
    if (waited)
        ++opExchanges;
    const int result = waited ? dvp_wait_reply() : 0;
    if (waited && !replyArrived && port->isOpen())
        owedAnswers.append({type, awaitedLengths, answerSeq});
    // A stop ends the wait, not the device's turn: only a wait that ran out
    // tells that no answer came.
    setUnanswered = waited && type == DVP_FRAME_SET && !replyArrived && port->isOpen() && !Timing::stopRequested();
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
    const bool waited = waits();
    const int r = exchange(DVP_FRAME_SET, payload, len, DVP_REQUEST_BUFFER);
    return (waited && r != 0) ? 1 : 0;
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
