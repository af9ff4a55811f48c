#include "linejudge.h"

#include "link/timingpolicy.h"

#include <algorithm>

namespace {

// Only a GET's or SET's answer carries what a shift of answers changes (a
// login's or keep-alive's carries its result alone).
bool carriesValue(uint8_t request)
{
    return request == DVP_FRAME_GET || request == DVP_FRAME_SET;
}

DvpFrame::Parsed parsed(const QByteArray &frame)
{
    return DvpFrame::parse(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
}

int announced(const QByteArray &bytes)
{
    return DvpFrame::announcedLength(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size());
}

} // namespace

void LineJudge::Pace::add(int ms)
{
    samples[size_t(next)] = std::max(0, ms);
    next = (next + 1) % int(samples.size());
    count = std::min(count + 1, int(samples.size()));
}

int LineJudge::Pace::slowest() const
{
    int most = 0;
    for (int i = 0; i < count; ++i)
        most = std::max(most, samples[size_t(i)]);
    return most;
}

LineJudge::Pace &LineJudge::paceOf(uint8_t requestType)
{
    return requestType == DVP_FRAME_GET ? getPace : requestType == DVP_FRAME_SET ? setPace : otherPace;
}

const LineJudge::Pace &LineJudge::paceOf(uint8_t requestType) const
{
    return requestType == DVP_FRAME_GET ? getPace : requestType == DVP_FRAME_SET ? setPace : otherPace;
}

int LineJudge::paceMs(uint8_t requestType) const
{
    const Pace &own = paceOf(requestType);
    if (own.count > 0)
        return own.slowest();
    return std::max({getPace.slowest(), setPace.slowest(), otherPace.slowest()});
}

void LineJudge::setLineRate(int baud, int bitsPerByte)
{
    if (baud > 0 && bitsPerByte > 0)
        byteTimeUs = int(std::max<qint64>(1, (qint64(bitsPerByte) * 1000000 + baud - 1) / baud));
}

int LineJudge::lineTimeMs(int bytes) const
{
    return int((qint64(std::max(0, bytes)) * byteTimeUs + 999) / 1000);
}

int LineJudge::turnaroundMs(uint8_t requestType) const
{
    return turnaroundWithin(requestType, 0);
}

int LineJudge::settleMs(uint8_t requestType) const
{
    // Only a line seen to repeat reads on: there the own answer's lateness
    // is weighed against a copy's, and a busy device or host that answers
    // later than its pace would leave the copy standing. The margin is at
    // least the quiet interval there.
    return turnaroundWithin(requestType, Timing::ms(Timing::LinkLineQuiet));
}

int LineJudge::turnaroundWithin(uint8_t requestType, int leastMarginMs) const
{
    const int margin = Timing::ms(Timing::LinkRepeatWatch);
    if (margin <= 0)
        return 0;
    // The device's own answers wander around their pace (a busy device, a
    // loaded host reading them): a quarter of the pace again, and never less
    // than the margin set. Until the connection has shown kPaceKnown answers
    // of the kind, their slowest says little of the next: the margin is at
    // least the quiet interval.
    const int pace = paceMs(requestType);
    const Pace &own = paceOf(requestType);
    const int known = own.count > 0 ? own.count : getPace.count + setPace.count + otherPace.count;
    int floor = std::max(margin, leastMarginMs);
    if (known < kPaceKnown)
        floor = std::max(floor, Timing::ms(Timing::LinkLineQuiet));
    return pace + std::max(floor, pace / 4);
}

void LineJudge::forgetLine()
{
    const int rate = byteTimeUs;
    *this = LineJudge();
    byteTimeUs = rate;
}

void LineJudge::beginOperation(qint64 nowMs)
{
    buffer.clear();
    isUncertain = false;
    // What an earlier operation that gave up its watch is still owed stays
    // owed until its time is up; the rest was that operation's.
    owed.erase(std::remove_if(owed.begin(), owed.end(),
                              [nowMs](const OwedAnswer &o) { return o.untilMs < 0 || o.untilMs < nowMs; }),
               owed.end());
    opExchanges = 0;
    lastSentMs = -1;
    lastAnswerMs = -1;
    lastSentType = 0;
    lastRequest = 0;
    opStartSeq = answerSeq;
    watchNeeded = false;
    readSuspect = false;
}

qint64 LineJudge::watchUntilMs() const
{
    if (!watchNeeded || opExchanges == 0 || lastAnswerMs < 0 || lastSentMs < 0)
        return -1;
    // On a line seen to repeat, as long as a request reads on for its own.
    const int turnaround = lineRepeats ? settleMs(lastSentType) : turnaroundMs(lastSentType);
    if (turnaround <= 0)
        return -1;
    return lastSentMs + turnaround + lineTimeMs(lastSentFrame);
}

void LineJudge::yieldWatch()
{
    const qint64 until = watchUntilMs();
    if (until < 0)
        return;
    OwedAnswer o;
    o.type = lastSentType;
    o.lengths = lastSentLengths;
    o.after = answerSeq;
    o.untilMs = until;
    carryOwed(o);
    watchNeeded = false;
}

void LineJudge::carryOwed(const OwedAnswer &o)
{
    // The oldest of those owed so goes first (its time is the nearest to up).
    int carried = 0;
    for (int i = owed.size() - 1; i >= 0; --i) {
        if (owed.at(i).untilMs >= 0 && ++carried >= kCarriedOwed)
            owed.remove(i);
    }
    owed.append(o);
}

void LineJudge::requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths, const QByteArray &getPayload)
{
    awaited = type;
    awaitedLengths = lengths;
    state = Phase::Idle;
    taken.clear();
    requestKey = type == DVP_FRAME_GET ? getPayload : QByteArray();
    // How long its own answer will be: a result alone, or a GET's longest
    // form; what the same GET answered last time, where that is shorter
    // (its answer is watched for from its first bytes, and a line that hands
    // a frame over whole hands it over after its time on the line). A field
    // or record read "its size or more, up to the receive capacity" is
    // answered at its size but by a firmware that appends to it: its size
    // counts, not the capacity.
    expectedFrame = DVP_FRAME_OVERHEAD + 1;
    if (type == DVP_FRAME_GET) {
        expectedFrame = DVP_MAX_FRAME;
        if (!lengths.any) {
            for (int n = DVP_MAX_REPLY_PAYLOAD; n >= 0; --n) {
                if (lengths.lengths.test(size_t(n))) {
                    int size = n;
                    while (size > 0 && lengths.lengths.test(size_t(size - 1)))
                        --size;
                    expectedFrame = std::max(size, 1) + DVP_FRAME_OVERHEAD;
                    break;
                }
            }
        }
        // A device answers the same request at the same length, but for a
        // text that changed since: what the margin does not cover of that
        // comes whole too late only on a line that hands frames over whole.
        const auto last = answerLengths.constFind(requestKey);
        if (last != answerLengths.constEnd())
            expectedFrame = std::min(expectedFrame, *last);
    }
}

void LineJudge::requestSent(qint64 nowMs, int requestBytes)
{
    // What waited was judged before the request went out; a frame under way
    // was let finish or dropped.
    buffer.clear();
    misfitHeld.clear();
    state = Phase::Reading;
    sentAtMs = nowMs + lineTimeMs(requestBytes);
    lastSentMs = sentAtMs;
    lastSentType = awaited;
    lastSentLengths = awaitedLengths;
    lastSentFrame = expectedFrame;
    lastRequest = awaited;
    ++opExchanges;
}

void LineJudge::exchangeEnded(bool lineStays, qint64 nowMs)
{
    if (state == Phase::Settling)
        settleEnded(nowMs);
    misfitHeld.clear();
    if ((state == Phase::Reading || state == Phase::Failed) && lineStays && awaited != 0)
        owed.append({awaited, awaitedLengths, answerSeq});
    // A GET that ended on a reply of no form may have taken a stray: its own
    // answer, if it has one, may still come within its reply wait, also
    // while a later operation runs.
    if (state == Phase::Misfit && lineStays && awaited != 0) {
        OwedAnswer o{awaited, awaitedLengths, answerSeq};
        o.untilMs = std::max(nowMs, sentAtMs + Timing::ms(Timing::LinkReplyWait));
        carryOwed(o);
    }
    awaited = 0;
    awaitedLengths = DvpFrame::ReplyLengths();
    state = Phase::Idle;
}

void LineJudge::bytesRead(const QByteArray &bytes, qint64 nowMs, bool waited)
{
    if (bytes.isEmpty())
        return;
    // Bytes found without waiting may have come at any time since the line
    // was last looked at (the worker pauses between its requests).
    if (buffer.isEmpty())
        bufferSinceMs = waited ? nowMs : lastLookMs;
    buffer.append(bytes);
    switch (state) {
    case Phase::Reading:
        readFrames(nowMs);
        break;
    case Phase::Settling:
        settleFrames(nowMs);
        break;
    default:
        judgeWaiting();
        break;
    }
}

void LineJudge::readFrames(qint64 nowMs)
{
    // A read may hold more than one frame, or a part of one: the bytes are
    // cut into frames by their length fields, and each is judged alone.
    for (;;) {
        const int length = announced(buffer);
        // Bytes that begin no frame end the read: the request fails as if
        // no reply had come.
        if (length < 0) {
            buffer.clear();
            judgeHeldMisfit();
            state = Phase::Failed;
            return;
        }
        if (length == 0 || buffer.size() < length)
            return;
        const QByteArray frame = buffer.left(length);
        const DvpFrame::Parsed p = parsed(frame);
        if (p.code != DVP_PARSE_OK) {
            buffer.clear();
            judgeHeldMisfit();
            state = Phase::Failed;
            return;
        }
        const bool reply = (p.type & DVP_REPLY_FLAG) != 0;
        if (reply && DvpFrame::answers(awaited, p, awaitedLengths)) {
            // Its own answer came after a held reply of no form: that one
            // was a copy, a shifted answer, or one reply too many.
            judgeHeldMisfit();
            take(frame, p, nowMs);
            return;
        }
        if (reply ? !DvpFrame::knownReply(p.type) : !DvpFrame::knownRequest(p.type)) {
            buffer.clear();
            judgeHeldMisfit();
            state = Phase::Failed;
            return;
        }
        // A frame that answers another request (a late or repeated reply, a
        // device's reply of the wrong kind, a 0xF6 frame) or none at all
        // (another host's request) is not this request's answer: the wait
        // goes on for it, and a reply is judged as unasked. A GET's reply of
        // a length no form of its value has, which is no late answer of
        // another request, is held: the GET's own, unless an answer the GET
        // takes follows it within the device's turnaround.
        if (reply && misfitHeld.isEmpty() && mayBeOwnMisfit(frame, p)) {
            misfitHeld = frame;
            misfitHeldSince = bufferSinceMs;
            misfitHeldDone = nowMs;
            misfitUntil = std::max(nowMs, sentAtMs + turnaroundMs(awaited) + lineTimeMs(expectedFrame));
        } else if (reply) {
            noteUnasked(frame, bufferSinceMs);
        }
        buffer.remove(0, length);
        bufferSinceMs = nowMs;
    }
}

void LineJudge::take(const QByteArray &frame, const DvpFrame::Parsed &p, qint64 nowMs)
{
    buffer.remove(0, frame.size());
    const qint64 arrived = bufferSinceMs;
    bufferSinceMs = nowMs;
    bool likeEarlier = false;
    for (TakenAnswer &a : answers) {
        if (a.frame == frame && !a.copySeen) {
            likeEarlier = true;
            a.copySeen = true;   // the one copy it may be
        }
    }
    const bool settles = carriesValue(awaited);
    // A device answers one request at one length, as it did before in this
    // connection (but for a text that changed since): on a line that
    // repeats, an answer of another length may be another request's,
    // whose copy came in the gap, and is weighed like a copy.
    if ((likeEarlier || lengthIsNew(frame.size())) && lineRepeats && settles) {
        // On a line that repeats: the request reads on for an answer of its
        // own, as long as the device takes to answer.
        state = Phase::Settling;
        taken = frame;
        takenAlike = likeEarlier;
        takenArrivedMs = arrived;
        takenDoneMs = nowMs;
        settleUntil = sentAtMs + settleMs(awaited) + lineTimeMs(expectedFrame);
        settleFrames(nowMs);
        return;
    }
    // Taken in place of a request's own answer, a copy leaves that answer
    // over; so does the late answer of a request that gave up.
    if (owedWouldTake(p, arrived))
        watchNeeded = true;
    keepAnswer(frame, nowMs, nowMs, likeEarlier && settles);
    taken = frame;
    state = Phase::Answered;
    // Whatever follows the answer is judged as unasked; the rest of a frame
    // under way waits for the next look.
    judgeWaiting();
}

void LineJudge::settleFrames(qint64 nowMs)
{
    // The request took F, alike to an answer taken before whose repeat has
    // not come. If F is that repeat, the request's own answer is still to
    // come, within the device's turnaround: a frame the request would take
    // that differs from F is it, unless it is alike to an earlier answer
    // too (a repeat as well, for all the line tells: the operation is
    // uncertain). A frame alike to F is the repeat (of F or of the earlier
    // answer), and ends the wait.
    while (!buffer.isEmpty()) {
        const int n = announced(buffer);
        if (n < 0) {
            buffer.clear();
            return;
        }
        if (n == 0 || buffer.size() < n)
            return;
        const QByteArray frame = buffer.left(n);
        const DvpFrame::Parsed p = parsed(frame);
        const qint64 arrived = bufferSinceMs;
        buffer.remove(0, n);
        if (frame == taken) {
            // The repeat: F stands.
            keepAnswer(taken, takenDoneMs, nowMs, false);
            state = Phase::Answered;
            judgeWaiting();
            return;
        }
        if (DvpFrame::answers(awaited, p, awaitedLengths)) {
            // Two answers of two lengths: the one of the length this request
            // was answered with before is its own, and the other a stray.
            // Where neither is, the line cannot tell.
            const bool twoLengths = frame.size() != taken.size() && knownLength() >= 0;
            if (twoLengths && !lengthIsNew(taken.size())) {
                noteUnasked(frame, arrived);
                continue;
            }
            bool cannotTell = twoLengths && lengthIsNew(frame.size());
            // A copy of a recent answer, or of another GET's answer whose
            // copy has not come however long ago (a line may repeat late):
            // either may be the request's own answer. One alike only to
            // what this same GET was answered with before is its own.
            const qint64 since =
                nowMs - std::max(turnaroundMs(awaited), 2 * Timing::ms(Timing::LinkLineQuiet));
            for (const TakenAnswer &a : answers) {
                const bool another = awaited == DVP_FRAME_GET && (a.request != awaited || a.key != requestKey);
                cannotTell = cannotTell || (a.frame == frame && !a.copySeen && (a.atMs >= since || another));
            }
            state = Phase::Answered;
            bufferSinceMs = nowMs;
            if (cannotTell) {
                isUncertain = true;
                keepAnswer(taken, takenDoneMs, nowMs, false);
            } else {
                // The request's own answer: F was the repeat, or (alike to
                // no earlier answer) a reply no request took.
                if (!takenAlike)
                    noteUnasked(taken, takenArrivedMs);
                taken = frame;
                keepAnswer(frame, nowMs, nowMs, false);
            }
            judgeWaiting();
            return;
        }
        noteUnasked(frame, arrived);
    }
}

void LineJudge::readEnded(qint64 nowMs, bool lineStays)
{
    if (state != Phase::Reading || misfitHeld.isEmpty() || !lineStays)
        return;
    // Nothing the GET takes followed: the reply of no form was its own.
    bool likeEarlier = false;
    for (TakenAnswer &a : answers) {
        if (a.frame == misfitHeld && !a.copySeen) {
            likeEarlier = true;
            a.copySeen = true;
        }
    }
    taken = misfitHeld;
    misfitHeld.clear();
    keepAnswer(taken, misfitHeldDone, nowMs, likeEarlier);
    state = Phase::Misfit;
}

void LineJudge::judgeHeldMisfit()
{
    if (misfitHeld.isEmpty())
        return;
    const QByteArray frame = misfitHeld;
    misfitHeld.clear();
    noteUnasked(frame, misfitHeldSince);
}

bool LineJudge::mayBeOwnMisfit(const QByteArray &bytes, const DvpFrame::Parsed &frame) const
{
    if (awaited != DVP_FRAME_GET || frame.type != DVP_REPLY_GET)
        return false;
    // On a line that repeats, a copy of an earlier answer whose repeat has
    // not come is that repeat, for all the line tells: it is judged as
    // unasked, and the GET reads on for its own answer.
    if (lineRepeats) {
        for (const TakenAnswer &a : answers) {
            if (a.frame == bytes && !a.copySeen)
                return false;
        }
    }
    for (const OwedAnswer &o : owed) {
        if (DvpFrame::answers(o.type, frame, o.lengths) && !laterRequestTakes(o.after, frame))
            return false;
    }
    return true;
}

void LineJudge::settleEnded(qint64 nowMs)
{
    if (state != Phase::Settling)
        return;
    // Nothing else came: F was the request's own answer. Its own answer
    // may still be later than this device has ever been: the operation's
    // last request is watched for it (a request after this one would take
    // it in place of its own, and so on down to the last).
    // F of another length than this GET was answered with before is a
    // stray whose request's own answer was late, or a text that changed
    // since: the line cannot tell (a read again finds the new length).
    if (lengthIsNew(taken.size()))
        isUncertain = true;
    keepAnswer(taken, takenDoneMs, nowMs, false);
    watchNeeded = true;
    if (awaited == DVP_FRAME_GET)
        readSuspect = true;
    state = Phase::Answered;
}

void LineJudge::keepAnswer(const QByteArray &frame, qint64 doneMs, qint64 nowMs, bool suspect)
{
    lastAnswerMs = nowMs;
    lastLookMs = nowMs;
    TakenAnswer a;
    a.frame = frame;
    a.atMs = nowMs;
    a.request = awaited;
    a.key = requestKey;
    a.lengths = awaitedLengths;
    a.seq = ++answerSeq;
    a.suspect = suspect;
    answers.append(a);
    if (answers.size() > kKeptAnswers)
        answers.removeFirst();
    if (suspect) {
        watchNeeded = true;
        if (awaited == DVP_FRAME_GET)
            readSuspect = true;
    }
    if (awaited == DVP_FRAME_GET)
        answerLengths.insert(requestKey, frame.size());
    // The device's part of the exchange: from the request going out to the
    // answer in whole, less the answer's own time on the line.
    if (sentAtMs >= 0) {
        const qint64 device = doneMs - sentAtMs - lineTimeMs(frame.size());
        paceOf(awaited).add(int(std::clamp<qint64>(device, 0, Timing::ms(Timing::LinkReplyWait))));
    }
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
        noteUnasked(buffer.left(length), bufferSinceMs);
        buffer.remove(0, length);
    }
}

bool LineJudge::laterRequestTakes(qint64 seq, const DvpFrame::Parsed &frame) const
{
    if (!answers.isEmpty() && answers.first().seq > seq + 1)
        return true;
    for (const TakenAnswer &a : answers) {
        if (a.seq > seq && DvpFrame::answers(a.request, frame, a.lengths))
            return true;
    }
    return false;
}

bool LineJudge::owedWouldTake(const DvpFrame::Parsed &frame, qint64 arrivedMs) const
{
    for (const OwedAnswer &o : owed) {
        if ((o.untilMs < 0 || arrivedMs <= o.untilMs) && DvpFrame::answers(o.type, frame, o.lengths))
            return true;
    }
    return false;
}

void LineJudge::noteUnasked(const QByteArray &bytes, qint64 arrivedMs)
{
    const DvpFrame::Parsed frame = parsed(bytes);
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
    if (!counts(awaited != 0 ? awaited : lastRequest))
        return;
    // The late answer of a request that gave up on it: one reply for one
    // request, unless a request since would have taken it (then it may be
    // that request's own answer, left over because it took the late one).
    for (int i = 0; i < owed.size(); ++i) {
        const OwedAnswer &o = owed.at(i);
        if ((o.untilMs < 0 || arrivedMs <= o.untilMs) && DvpFrame::answers(o.type, frame, o.lengths)
            && !laterRequestTakes(o.after, frame)) {
            owed.remove(i);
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
    const int windowMs = 2 * Timing::ms(Timing::LinkLineQuiet);
    bool suspectTaken = false;
    for (const TakenAnswer &a : answers)
        suspectTaken = suspectTaken || (a.suspect && a.seq > opStartSeq);
    for (int i = answers.size() - 1; i >= 0 && !suspectTaken; --i) {
        TakenAnswer &a = answers[i];
        if (a.frame != bytes || arrivedMs - a.atMs >= windowMs)
            continue;
        if (!laterRequestTakes(a.seq, frame)) {
            a.copySeen = true;
            return;
        }
    }
    isUncertain = true;
}

int LineJudge::knownLength() const
{
    return awaited == DVP_FRAME_GET ? answerLengths.value(requestKey, -1) : -1;
}

bool LineJudge::lengthIsNew(int frameSize) const
{
    const int known = knownLength();
    return known >= 0 && frameSize != known;
}

bool LineJudge::recentAnswerFits(qint64 nowMs) const
{
    if (awaited == 0)
        return false;
    const int quietMs = Timing::ms(Timing::LinkLineQuiet);
    for (const TakenAnswer &a : answers) {
        if (nowMs - a.atMs >= quietMs)
            continue;
        if (DvpFrame::answers(awaited, parsed(a.frame), awaitedLengths))
            return true;
    }
    return false;
}
