#include "linejudge.h"

#include <algorithm>

namespace {

DvpFrame::Parsed parsed(const QByteArray &frame)
{
    return DvpFrame::parse(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
}

int announced(const QByteArray &bytes)
{
    return DvpFrame::announcedLength(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

} // namespace

void LineJudge::setLineRate(int baud, int bitsPerByte)
{
    if (baud > 0 && bitsPerByte > 0)
        byteTimeUs = int(std::max<qint64>(1, (qint64(bitsPerByte) * 1000000 + baud - 1) / baud));
}

int LineJudge::lineTimeMs(int bytes) const
{
    return int((qint64(std::max(0, bytes)) * byteTimeUs + 999) / 1000);
}

void LineJudge::forgetLine()
{
    const int rate = byteTimeUs;
    *this = LineJudge();
    byteTimeUs = rate;
}

void LineJudge::requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths)
{
    awaited = type;
    awaitedLengths = lengths;
    state = Phase::Idle;
    taken.clear();
}

void LineJudge::requestSent()
{
    // What waited was judged before the request went out; a frame under way
    // was let finish or dropped.
    buffer.clear();
    state = Phase::Reading;
    copyPending = false;
    otherKindDuring = false;
}

void LineJudge::exchangeEnded(bool lineStays)
{
    if ((state == Phase::Reading || state == Phase::Failed) && lineStays && awaited != 0) {
        owedType = awaited;
        owedLengths = awaitedLengths;
    }
    cause = state == Phase::Failed                          ? Cause::Noise
            : state == Phase::Reading && otherKindDuring ? Cause::OtherKind
                                                           : Cause::None;
    // A copy that came while the request waited for an answer that never
    // came may have been sent in its place: no repeat is known of it.
    if (copyPending && state == Phase::Reading && cause == Cause::None)
        cause = Cause::OtherKind;
    copyPending = false;
    otherKindDuring = false;
    awaited = 0;
    awaitedLengths = DvpFrame::ReplyLengths();
    state = Phase::Idle;
    // What came with the answer is no request's.
    judgeWaiting();
}

void LineJudge::bytesRead(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    buffer.append(bytes);
    if (state == Phase::Reading)
        readFrames();
    else
        judgeWaiting();
}

void LineJudge::readFrames()
{
    // A read may hold more than one frame, or a part of one: the bytes are
    // cut into frames by their length fields, and each is judged alone.
    for (;;) {
        const int length = announced(buffer);
        // Bytes that begin no frame end the read: the request fails as if
        // no reply had come.
        if (length < 0) {
            buffer.clear();
            state = Phase::Failed;
            return;
        }
        if (length == 0 || buffer.size() < length)
            return;
        // A frame's bytes in an allocation of their own: cut from what a read
        // returned, it would hold on to the whole block of that read.
        const QByteArray frame(buffer.constData(), length);
        const DvpFrame::Parsed p = parsed(frame);
        if (p.code != DVP_PARSE_OK) {
            buffer.clear();
            state = Phase::Failed;
            return;
        }
        const bool reply = (p.type & DVP_REPLY_FLAG) != 0;
        if (reply ? !DvpFrame::knownReply(p.type) : !DvpFrame::knownRequest(p.type)) {
            buffer.clear();
            state = Phase::Failed;
            return;
        }
        buffer.remove(0, length);
        if (reply && DvpFrame::answers(awaited, p, awaitedLengths)) {
            take(frame, p, Phase::Answered);
            return;
        }
        // A GET reply of a length no form of the value has: the GET's own
        // answer (the device has no such value, or keeps it in another
        // layout), unless an answer it takes came right behind it in the
        // same bytes. On a line that repeats the link asks again, as for
        // every answer.
        if (awaited == DVP_FRAME_GET && p.type == DVP_REPLY_GET && !fittingAnswerWaits()) {
            take(frame, p, Phase::Misfit);
            return;
        }
        // A reply of another kind (a late or repeated one, a 0xF6 frame) or
        // none at all (another host's request) is not this request's answer:
        // the wait goes on for its own.
        if (reply)
            noteStray(frame, p);
    }
}

bool LineJudge::fittingAnswerWaits() const
{
    QByteArray rest = buffer;
    for (;;) {
        const int length = announced(rest);
        if (length <= 0 || rest.size() < length)
            return false;
        const DvpFrame::Parsed p = DvpFrame::parse(reinterpret_cast<const uint8_t *>(rest.constData()), length);
        if (p.code != DVP_PARSE_OK)
            return false;
        if ((p.type & DVP_REPLY_FLAG) != 0 && DvpFrame::answers(awaited, p, awaitedLengths))
            return true;
        rest.remove(0, length);
    }
}

void LineJudge::take(const QByteArray &frame, const DvpFrame::Parsed &p, Phase phase)
{
    taken = frame;
    state = phase;
    // The request has its answer: a copy that came while it waited was one.
    if (copyPending) {
        copyPending = false;
        repeatSeen = true;
    }
    if (recent.contains(frame))
        copyTaken = true;
    lastTakenType = awaited;
    lastTakenLengths = awaitedLengths;
    carried(frame);
    // The device answers in turn: an answer owed to a request that could not
    // have taken this frame would have come before it.
    if (owedType != 0 && !DvpFrame::answers(owedType, p, owedLengths)
        && !(owedType == DVP_FRAME_GET && p.type == DVP_REPLY_GET))
        owedType = 0;
}

void LineJudge::judgeWaiting()
{
    for (;;) {
        const int length = announced(buffer);
        if (length < 0) {
            // Noise, or the rest of a garbled frame: nothing to judge.
            buffer.clear();
            return;
        }
        if (length == 0 || buffer.size() < length)
            return;
        const QByteArray frame(buffer.constData(), length);
        buffer.remove(0, length);
        const DvpFrame::Parsed p = parsed(frame);
        if (p.code == DVP_PARSE_OK && (p.type & DVP_REPLY_FLAG) != 0 && DvpFrame::knownReply(p.type))
            noteStray(frame, p);
    }
}

void LineJudge::carried(const QByteArray &frame)
{
    recent.prepend(frame);
    if (recent.size() > kRecentReplies)
        recent.removeLast();
}

void LineJudge::noteStray(const QByteArray &frame, const DvpFrame::Parsed &p)
{
    // The device's "ignored" frame answers no request: it shifts nothing.
    if (p.type == DVP_REPLY_IGNORED)
        return;
    // A copy of a reply the line carried a little before, or the own answer
    // of the last request to take one, pushed out by a copy taken earlier.
    const bool copy = recent.contains(frame)
                      || (copyTaken && lastTakenType != 0 && DvpFrame::answers(lastTakenType, p, lastTakenLengths));
    carried(frame);
    if (p.type == DVP_REPLY_GET)
        ++seen.get;
    else if (p.type == DVP_REPLY_SET || p.type == DVP_REPLY_LOGIN || p.type == DVP_REPLY_IMAGE)
        ++(p.payloadLength > 0 && p.payload[0] == 0 ? (p.type == DVP_REPLY_SET ? seen.taken : seen.other)
                                                    : (p.type == DVP_REPLY_SET ? seen.refused : seen.other));
    else
        ++seen.other;
    // The late answer of a request that gave up on it is no repeat.
    if (owedType != 0 && DvpFrame::answers(owedType, p, owedLengths)) {
        owedType = 0;
        return;
    }
    strayed = true;
    if (!copy) {
        if (state == Phase::Reading)
            otherKindDuring = true;
        return;
    }
    // While a request waits, the copy may stand in place of its answer (a
    // device that sent the frame there): it is a repeat once the request
    // takes its own.
    if (state == Phase::Reading)
        copyPending = true;
    else
        repeatSeen = true;
}
