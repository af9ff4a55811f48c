#include "linejudge.h"

#include "link/parameterids.h"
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

// A frame's bytes in an allocation of their own: a frame cut from what a
// read returned would otherwise hold on to the whole block of that read.
QByteArray ownBytes(const QByteArray &frame)
{
    return QByteArray(frame.constData(), frame.size());
}

QByteArray payloadOf(const QByteArray &frame)
{
    const DvpFrame::Parsed p = parsed(frame);
    if (p.code != DVP_PARSE_OK)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(p.payload), p.payloadLength);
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
    // On a line seen to repeat, the own answer's lateness is weighed against
    // a copy's, and a busy device or host that answers later than its pace
    // would leave a copy standing: the margin is at least the quiet interval.
    return turnaroundWithin(requestType, lineRepeats ? Timing::ms(Timing::LinkLineQuiet) : 0);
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
    watchNeeded = false;
    opDoubt = false;
    shiftProbeDue = false;
    opAnswers.clear();
    takes.clear();
    refusalOwed = false;
    refusalOwnUnlessFound = false;
    refusalReadBack = false;
    getRefused = false;
    checking = -1;
    probing = false;
    finding = Finding();
}

qint64 LineJudge::watchUntilMs() const
{
    if (!watchNeeded || opExchanges == 0 || lastAnswerMs < 0 || lastSentMs < 0)
        return -1;
    const int turnaround = turnaroundMs(lastSentType);
    if (turnaround <= 0)
        return -1;
    return lastSentMs + turnaround + lineTimeMs(lastSentFrame);
}

qint64 LineJudge::settleUntilMs() const
{
    if (opExchanges == 0 || lastSentMs < 0)
        return -1;
    return lastSentMs + turnaroundMs(lastSentType) + lineTimeMs(lastSentFrame);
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

// ---- Asking again ----

bool LineJudge::canCheck(const OpAnswer &a)
{
    return a.request == DVP_FRAME_GET ? ParameterIds::readsAgain(a.payload)
                                      : !ParameterIds::readBackOf(a.payload).isEmpty();
}

bool LineJudge::checkable(const OpAnswer &a, bool beforeWrite) const
{
    if (!a.doubtful || a.settled || (beforeWrite && a.request != DVP_FRAME_GET))
        return false;
    if (a.probed && !lineRepeats)
        return false;
    return canCheck(a);
}

bool LineJudge::checksDue(bool beforeWrite) const
{
    // The watch set to 0 is no guard at all (a benchmark's side).
    if (isUncertain || finding.kind != Finding::None || Timing::ms(Timing::LinkRepeatWatch) <= 0)
        return false;
    return (refusalOwed && !beforeWrite) || probeDue() >= 0 || anyCheckable(beforeWrite);
}

bool LineJudge::onlyProbeDue(bool beforeWrite) const
{
    return checksDue(beforeWrite) && !(refusalOwed && !beforeWrite) && probeDue() >= 0 && !anyCheckable(beforeWrite);
}

bool LineJudge::anyCheckable(bool beforeWrite) const
{
    return std::any_of(opAnswers.cbegin(), opAnswers.cend(),
                       [this, beforeWrite](const OpAnswer &a) { return checkable(a, beforeWrite); });
}

int LineJudge::probeDue() const
{
    return shiftProbeDue && !lineRepeats && !refusedClean() ? probeIndex() : -1;
}

void LineJudge::abandonCheck()
{
    if (checking < 0)
        return;
    checking = -1;
    probing = false;
    finding = {Finding::CannotTell, QByteArray()};
    becomeUncertain();
}

bool LineJudge::nextCheck(bool beforeWrite, QByteArray *getPayload)
{
    abandonCheck();
    if (isUncertain || finding.kind != Finding::None)
        return false;
    // The latest first: a shift of answers along the operation does not
    // line up with checks that go the other way.
    for (int i = opAnswers.size() - 1; i >= 0; --i) {
        OpAnswer &a = opAnswers[i];
        if (!checkable(a, beforeWrite))
            continue;
        a.settled = true;
        ++a.asked;
        checking = i;
        ++checksMade;
        *getPayload = a.request == DVP_FRAME_GET ? a.payload : ParameterIds::readBackOf(a.payload);
        return true;
    }
    // A line that never repeated: the latest value read is read again,
    // once, for the shift a copy taken in its place would have made.
    if (shiftProbeDue) {
        const int i = probeDue();
        shiftProbeDue = false;
        if (i >= 0) {
            ++opAnswers[i].asked;
            probing = true;
            checking = i;
            ++checksMade;
            *getPayload = opAnswers.at(i).payload;
            return true;
        }
    }
    // A refusal no SET of the operation took, and no read-back found the
    // setting the device refused: the line cannot tell which. (On a line
    // that never repeated, a GET's refusal after SETs that all read back as
    // written is the GET's own.)
    if (refusalOwed && !beforeWrite) {
        refusalOwed = false;
        if (refusalOwnUnlessFound && !lineRepeats)
            return false;
        finding = {Finding::CannotTell, QByteArray()};
        becomeUncertain();
    }
    return false;
}

bool LineJudge::refusedClean() const
{
    // On a line that never repeated, a refusal is its request's own: the
    // operation ends with it, and the latest value is not read again (a
    // GET's refusal after the operation's SETs has those read back, a SET's
    // after a "taken" of the operation what it wrote).
    return !lineRepeats
           && (getRefused || std::any_of(opAnswers.cbegin(), opAnswers.cend(), [](const OpAnswer &a) { return a.refused; }));
}

int LineJudge::probeIndex() const
{
    for (int i = opAnswers.size() - 1; i >= 0; --i) {
        const OpAnswer &a = opAnswers.at(i);
        if (a.request == DVP_FRAME_GET && !a.refused && canCheck(a))
            return i;
    }
    return -1;
}

void LineJudge::knowValue(const QByteArray &key, const QByteArray &frame)
{
    if (key.isEmpty())
        return;
    if (known.size() >= kKnownValues && !known.contains(key))
        known.clear();
    known.insert(key, ownBytes(frame));
}

void LineJudge::endCheck()
{
    const int index = checking;
    const OpAnswer a = opAnswers.at(index);
    checking = -1;
    const bool probe = probing;
    probing = false;
    if (state == Phase::Answered || state == Phase::Misfit)
        takes.append({DVP_FRAME_GET, a.request == DVP_FRAME_GET ? a.payload : ParameterIds::readBackOf(a.payload),
                      taken, takenCopyNow, -1});
    // A reply of no form read again as the same bytes is the device's own.
    if (a.request == DVP_FRAME_GET && state == Phase::Misfit && taken == a.frame)
        return;
    const bool reply = state == Phase::Answered && parsed(taken).type == DVP_REPLY_GET;
    // What comes back otherwise tells what the device holds, unless it is
    // alike to an answer whose copy has not come (the value as it was read
    // before a SET, too): that copy, for all the line tells.
    const bool tells = reply && !takenMayBeCopy;
    if (a.request == DVP_FRAME_GET) {
        // Read again: the same bytes, whichever frame each was. Had the
        // check taken a copy, its own answer comes after it: the watch and
        // what comes unasked look for it.
        // On a line that repeats, the same bytes alike to another value's
        // answer whose copy had not come (or to a reply no request took):
        // what came may be that copy, and the value's own answer, late
        // past any bound the line has shown, still to come. Asked once
        // more: such an own answer comes before the next answer, and
        // differs.
        if (reply && taken == a.frame && takenAnothersNow && lineRepeats && a.asked < kAsksOfAValue) {
            opAnswers[index].settled = false;
            return;
        }
        if (reply && taken == a.frame) {
            knowValue(a.payload, taken);
            // No shift: what the probe covers stands.
            if (probe) {
                for (OpAnswer &other : opAnswers) {
                    if (other.probed)
                        other.settled = true;
                }
            }
            return;
        }
        finding = {tells ? Finding::Differs : Finding::CannotTell, a.payload};
    } else {
        // Read back: what the SET wrote. A refusal taken here is the own
        // answer of a SET that took a copy, left over: which SET's, the
        // line does not tell.
        const QByteArray get = ParameterIds::readBackOf(a.payload);
        // A refusal on a line that never repeated: a value read back is
        // the device's answer after the SET's own, so the refusal was its
        // own; anything else may have been that own answer, left over.
        if (a.refused && refusalReadBack && !lineRepeats) {
            if (reply)
                return;
            finding = {Finding::CannotTell, get};
            becomeUncertain();
            return;
        }
        const bool holds = reply && ParameterIds::readBackHolds(a.payload, payloadOf(taken));
        // Read back as written from a longer answer than the value's (a
        // number takes a longer record's first bytes) alike to another
        // value's answer whose copy had not come, on a line that repeats:
        // it may be that copy, and the read-back's own answer still to
        // come. Asked once more, as a value is. (A read-back of the
        // value's own length alike to another's is as a device that holds
        // two values alike answers: it stands.)
        const ParameterId *row = get.isEmpty() ? nullptr : ParameterIds::find(uint8_t(get.at(0)));
        const bool longer = row && row->replySize > 0 && payloadOf(taken).size() > row->replySize;
        if (holds && longer && !a.refused && takenAnothersNow && lineRepeats && a.asked < kAsksOfAValue) {
            opAnswers[index].settled = false;
            return;
        }
        if (holds)
            knowValue(get, taken);
        // A SET that took a refusal and holds what it wrote: the refusal
        // was its own of a value the device held already, or another SET's.
        if (holds && !a.refused)
            return;
        finding = {holds || !tells ? Finding::CannotTell : Finding::NotWritten, get};
    }
    becomeUncertain();
}

// ---- One exchange ----

void LineJudge::requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths, const QByteArray &payload)
{
    awaited = type;
    awaitedLengths = lengths;
    state = Phase::Idle;
    taken.clear();
    requestPayload = carriesValue(type) ? payload : QByteArray();
    requestKey = type == DVP_FRAME_GET ? payload : QByteArray();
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
    // Once a SET went out the device may hold its value, taken or not.
    if (awaited == DVP_FRAME_SET && !requestPayload.isEmpty()) {
        const QByteArray key = ParameterIds::readBackOf(requestPayload);
        const char id = requestPayload.at(0);
        for (auto it = known.begin(); it != known.end();) {
            if (key.isEmpty() ? it.key().startsWith(id) : it.key() == key)
                it = known.erase(it);
            else
                ++it;
        }
    }
}

void LineJudge::exchangeEnded(bool lineStays, qint64 nowMs)
{
    misfitHeld.clear();
    if (checking >= 0)
        endCheck();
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

// ---- The line's bytes ----

void LineJudge::bytesRead(const QByteArray &bytes, qint64 nowMs, bool waited)
{
    if (bytes.isEmpty())
        return;
    // Bytes found without waiting may have come at any time since the line
    // was last looked at (the worker pauses between its requests).
    if (buffer.isEmpty())
        bufferSinceMs = waited ? nowMs : lastLookMs;
    buffer.append(bytes);
    if (state == Phase::Reading)
        readFrames(nowMs);
    else
        judgeWaiting();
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
        const QByteArray frame = ownBytes(buffer.left(length));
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

bool LineJudge::alikeToAnother(const QByteArray &frame, bool *alikeAny) const
{
    // Another request's answer alike to it may be copied more than once, or
    // answered again and copied again: whether its copy came says nothing.
    // Whether it is a copy or the request's own answer, the line does not
    // tell: no answer's copy counts as come for it.
    bool another = false;
    for (const TakenAnswer &a : answers) {
        if (a.frame != frame)
            continue;
        another = another || a.request != awaited || a.key != requestKey;
        *alikeAny = *alikeAny || !a.copySeen;
    }
    // A reply no request took is some request's too, and its copy may follow.
    for (const Stray &st : strays) {
        if (st.frame != frame)
            continue;
        *alikeAny = true;
        another = another || !st.copy || st.request != awaited || st.key != requestKey;
    }
    return another;
}

bool LineJudge::mayBeCopy(const QByteArray &frame) const
{
    return std::any_of(answers.cbegin(), answers.cend(), [&](const TakenAnswer &a) { return a.frame == frame; })
           || std::any_of(strays.cbegin(), strays.cend(), [&](const Stray &st) { return st.frame == frame; });
}

bool LineJudge::checkMayBeCopy(const QByteArray &frame, bool *ofAnother) const
{
    // Alike to another value's answer, or to a reply no request took that
    // is no copy of this value's: a copy of it, for all the line tells. Alike
    // only to this value's own answers, whose copies came: its own.
    // ofAnother: alike to another value's answer whose copy had not come,
    // or to such a reply: what came may be that copy, not this value.
    bool alike = false;
    for (const TakenAnswer &a : answers) {
        if (a.frame != frame)
            continue;
        const bool others = a.request != awaited || a.key != requestKey;
        alike = alike || others || !a.copySeen;
        if (ofAnother && others && !a.copySeen)
            *ofAnother = true;
    }
    for (const Stray &st : strays) {
        if (st.frame == frame && (!st.copy || st.request != awaited || st.key != requestKey)) {
            alike = true;
            if (ofAnother)
                *ofAnother = true;
        }
    }
    return alike;
}

void LineJudge::take(const QByteArray &frame, const DvpFrame::Parsed &p, qint64 nowMs)
{
    buffer.remove(0, frame.size());
    const qint64 arrived = bufferSinceMs;
    bufferSinceMs = nowMs;
    // Whether it may be a copy, asked before this take counts as one.
    takenMayBeCopy = mayBeCopy(frame);
    takenAnothersNow = false;
    takenCopyNow = checkMayBeCopy(frame, &takenAnothersNow);
    bool alikeAny = false;
    const bool another = alikeToAnother(frame, &alikeAny);
    const bool mayBeOwed = owedWouldTake(p, arrived);
    // Taken in place of a request's own answer, a copy leaves that answer
    // over; so does the late answer of a request that gave up. Every answer
    // of a result alone (a SET's "taken") is alike to the last: on a line
    // that never repeated, only the watch looks for what it may have left.
    if ((alikeAny && carriesValue(awaited)) || mayBeOwed)
        watchNeeded = true;
    if (checking < 0 && carriesValue(awaited)) {
        const bool value = p.type == DVP_REPLY_GET;
        const bool refusal = !value && p.payloadLength > 0 && p.payload[0] != 0;
        // Alike to what the device is known to hold for this value: its
        // value, whichever frame it was.
        const auto held = known.constFind(requestKey);
        const bool knownValue = value && held != known.constEnd() && *held == frame;
        // On a line that never repeated, an answer after a doubtful one is
        // not doubted for it: a shift that began with a copy leaves the
        // copy's own request with an answer of another value, which its
        // check finds.
        // A GET's refusal alike to a SET's answer may be that one's copy:
        // which request the device refused, only the line after it tells.
        // (Alike to another GET's refusal, on a line that never repeated,
        // it is the device's own: it refuses those values alike.)
        const bool alikeSetAnswer = awaited == DVP_FRAME_GET && !value
                                    && std::any_of(answers.cbegin(), answers.cend(), [&](const TakenAnswer &a) {
                                           return a.request == DVP_FRAME_SET && a.frame == frame;
                                       });
        const bool doubtful = !knownValue && (lineRepeats || mayBeOwed || alikeSetAnswer);
        // On a line that never repeated, an answer alike to another value's
        // is not asked again one by one: many values hold the same bytes
        // (empty records). Had it been a copy, every answer after it is
        // shifted by one and the operation's last request's own answer is
        // still to come; one read of the latest value again takes that
        // answer and differs, or the line is seen to repeat (shiftProbeDue).
        const bool alikeOnClean = !doubtful && value && awaited == DVP_FRAME_GET && another;
        // On a line that never repeated, a SET's refusal after a "taken" of
        // the operation: every "taken" is alike to the last, so a copy of
        // one may have stood in for the SET before this one, whose own
        // refusal this SET then took. What it wrote is read back: the
        // device answers in turn, so a value coming back shows that the
        // SET's own answer came before it, and the refusal stands as its
        // own; anything else was that answer, and the line cannot tell.
        const bool refusedAfterTaken =
            !doubtful && refusal && awaited == DVP_FRAME_SET && !lineRepeats && !opDoubt
            && std::any_of(opAnswers.cbegin(), opAnswers.cend(),
                           [](const OpAnswer &a) { return a.request == DVP_FRAME_SET && !a.refused; });
        if (refusedAfterTaken)
            refusalReadBack = true;
        if (doubtful) {
            opDoubt = true;
            watchNeeded = true;
        } else if (alikeOnClean) {
            shiftProbeDue = true;
            watchNeeded = true;
        } else if (value && !isUncertain) {
            knowValue(requestKey, frame);
        }
        // A refusal after an answer that could be a copy may be the own
        // answer that copy left over, of another request: which request the
        // device refused, only asking it tells.
        if (refusal && (lineRepeats || opDoubt))
            doubtOperation();
        // A GET's refusal fails its read: nothing of it to check.
        if (value || awaited == DVP_FRAME_SET) {
            OpAnswer a;
            a.request = awaited;
            a.payload = requestPayload;
            a.frame = frame;
            // Alike on a line that never repeated: the probe covers it while
            // the line has not repeated; once it has, it is read again.
            a.doubtful = doubtful || alikeOnClean || refusedAfterTaken;
            a.settled = !a.doubtful;
            a.probed = alikeOnClean;
            a.knownRight = knownValue;
            a.refused = refusal;
            takes.append({awaited, requestPayload, frame, takenMayBeCopy, int(opAnswers.size())});
            opAnswers.append(a);
        }
    }
    // On a line that repeats, a GET's refusal where the operation wrote, or
    // alike to a refusal that came before: a SET's own answer, for all the
    // line tells, that a copy of a "taken" left over, or that copy. (On a
    // line that never repeated, it is the GET's own unless the operation
    // wrote: see below.)
    if (checking < 0 && awaited == DVP_FRAME_GET && p.type == DVP_REPLY_SET) {
        getRefused = true;
        if ((lineRepeats || opDoubt) && (another || alikeAny || opWrote())) {
            refusalOwed = true;
            doubtOperation();
        } else if (opWrote()) {
            // On a line that never repeated, a GET's refusal after a SET of
            // its operation: every "taken" is alike to the last, so one a
            // copy stood in for leaves its SET's own answer over, a refusal
            // perhaps. The SETs are read back; unless one did not write, the
            // refusal is the GET's own.
            for (OpAnswer &a : opAnswers) {
                if (a.request == DVP_FRAME_SET && !a.refused) {
                    a.doubtful = true;
                    a.settled = false;
                }
            }
            refusalOwed = true;
            refusalOwnUnlessFound = true;
            watchNeeded = true;
        }
    }
    keepAnswer(frame, nowMs, nowMs);
    taken = frame;
    state = Phase::Answered;
    // Whatever follows the answer is judged as unasked; the rest of a frame
    // under way waits for the next look.
    judgeWaiting();
}

bool LineJudge::opWrote() const
{
    return std::any_of(opAnswers.cbegin(), opAnswers.cend(), [](const OpAnswer &a) { return a.request == DVP_FRAME_SET; });
}

void LineJudge::doubtOperation()
{
    opDoubt = true;
    watchNeeded = true;
    // A GET of the operation that took a refusal after it wrote may have
    // taken a SET's.
    if (getRefused && opWrote())
        refusalOwed = true;
    for (OpAnswer &a : opAnswers) {
        // Settled by the probe on a line that had not repeated, never read
        // again itself: it is read again now, as any doubtful value.
        if (a.probed) {
            a.probed = false;
            if (a.settled && a.asked == 0)
                a.settled = false;
            continue;
        }
        if (!a.settled || a.doubtful || a.knownRight)
            continue;
        // Settled without a check, for all the line told then.
        a.doubtful = true;
        a.settled = false;
        const auto held = known.constFind(a.payload);
        if (held != known.constEnd() && *held == a.frame)
            known.remove(a.payload);
    }
}

void LineJudge::becomeUncertain()
{
    isUncertain = true;
    // What the operation took may be another's: nothing of it is known.
    known.clear();
}

void LineJudge::readEnded(qint64 nowMs, bool lineStays)
{
    if (state != Phase::Reading || misfitHeld.isEmpty() || !lineStays)
        return;
    // Nothing the GET takes followed: the reply of no form was its own. Alike
    // to an earlier answer, it may have been that one's copy, and the GET's
    // own answer still to come: it is asked again.
    bool alike = std::any_of(strays.cbegin(), strays.cend(), [this](const Stray &st) { return st.frame == misfitHeld; });
    for (const TakenAnswer &a : answers)
        alike = alike || a.frame == misfitHeld;
    taken = misfitHeld;
    misfitHeld.clear();
    if (checking < 0) {
        OpAnswer a;
        a.request = DVP_FRAME_GET;
        a.payload = requestPayload;
        a.frame = taken;
        a.doubtful = alike || lineRepeats || opDoubt;
        a.settled = !a.doubtful;
        if (a.doubtful) {
            opDoubt = true;
            watchNeeded = true;
            // A live value is not asked again: the line cannot tell.
            if (!canCheck(a))
                becomeUncertain();
        }
        takes.append({DVP_FRAME_GET, requestPayload, taken, true, int(opAnswers.size())});
        opAnswers.append(a);
    }
    keepAnswer(taken, misfitHeldDone, nowMs);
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
    // On a line that repeats, a copy of an earlier answer or of a reply no
    // request took is that copy, for all the line tells: it is judged as
    // unasked, and the GET reads on for its own answer.
    if (lineRepeats) {
        for (const TakenAnswer &a : answers) {
            if (a.frame == bytes)
                return false;
        }
        if (std::any_of(strays.cbegin(), strays.cend(), [&](const Stray &st) { return st.frame == bytes; }))
            return false;
    }
    for (const OwedAnswer &o : owed) {
        if (DvpFrame::answers(o.type, frame, o.lengths) && !laterRequestTakes(o.after, frame))
            return false;
    }
    return true;
}

void LineJudge::keepAnswer(const QByteArray &frame, qint64 doneMs, qint64 nowMs)
{
    lastAnswerMs = nowMs;
    lastLookMs = nowMs;
    TakenAnswer a;
    a.frame = ownBytes(frame);
    a.atMs = nowMs;
    a.request = awaited;
    a.key = requestKey;
    a.lengths = awaitedLengths;
    a.seq = ++answerSeq;
    answers.append(a);
    if (answers.size() > kKeptAnswers)
        answers.removeFirst();
    if (awaited == DVP_FRAME_GET)
        answerLengths.insert(requestKey, frame.size());
    // The device's part of the exchange: from the request going out to the
    // answer in whole, less the answer's own time on the line.
    if (sentAtMs >= 0) {
        const qint64 device = doneMs - sentAtMs - lineTimeMs(frame.size());
        paceOf(awaited).add(int(std::clamp<qint64>(device, 0, Timing::ms(Timing::LinkReplyWait))));
    }
}

qint64 LineJudge::keptBytes() const
{
    qint64 bytes = 0;
    for (const TakenAnswer &a : answers)
        bytes += a.frame.capacity();
    return bytes;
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
        noteUnasked(ownBytes(buffer.left(length)), bufferSinceMs);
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
    // A copy of an answer is copied no more; any other reply's copy may
    // follow.
    Stray stray;
    stray.frame = ownBytes(bytes);
    stray.atMs = arrivedMs;
    for (int i = answers.size() - 1; i >= 0 && !stray.copy; --i) {
        if (answers.at(i).frame == bytes) {
            stray.copy = true;
            stray.request = answers.at(i).request;
            stray.key = answers.at(i).key;
        }
    }
    strays.append(stray);
    if (strays.size() > kKeptStrays)
        strays.removeFirst();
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
    lineRepeats = true;
    // It may be the own answer of a request of the operation that took
    // another frame in its place. Where that can be asked again, it is
    // doubtful; where it cannot (a live value, a SET with no read-back, a
    // check itself), the line cannot tell.
    const auto couldBeOwn = [&](uint8_t request, const QByteArray &payload, const QByteArray &took) {
        if (took == bytes)
            return false;
        const DvpFrame::ReplyLengths lengths =
            request == DVP_FRAME_GET
                ? DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()), payload.size())
                : DvpFrame::ReplyLengths();
        return DvpFrame::answers(request, frame, lengths);
    };
    // The device answers in turn: the own answer of a request that took a
    // copy comes before the answer of any request after it. It may be the
    // latest take's, or an earlier one's where every take after it may have
    // been a copy itself.
    bool ownOfOne = false;
    for (int i = takes.size() - 1; i >= 0; --i) {
        const Take &t = takes.at(i);
        if (couldBeOwn(t.request, t.payload, t.frame)) {
            const OpAnswer *a = t.answer >= 0 ? &opAnswers.at(t.answer) : nullptr;
            if (a == nullptr) {
                // A check is asked no more: the line cannot tell.
                becomeUncertain();
            } else if (!a->knownRight && !(a->settled && a->doubtful)) {
                ownOfOne = true;
                if (!canCheck(*a))
                    becomeUncertain();
            }
        }
        if (!t.mayBeCopy)
            break;
    }
    // A copy of an answer changes nothing by itself, but on such a line any
    // answer the operation took may have been another copy. It is taken for
    // the copy of the latest answer alike whose copy had not come.
    bool alike = false;
    for (int i = answers.size() - 1; i >= 0; --i) {
        TakenAnswer &a = answers[i];
        if (a.frame != bytes)
            continue;
        alike = true;
        if (!a.copySeen) {
            a.copySeen = true;
            break;
        }
    }
    const bool refusal = DvpFrame::answers(DVP_FRAME_GET, frame) && frame.type != DVP_REPLY_GET;
    if (ownOfOne || frame.type == DVP_REPLY_GET || frame.type == DVP_REPLY_SET)
        doubtOperation();
    // A refusal no request took may be the own answer of a SET that took a
    // copy of a "taken" in its place: the device may have refused a setting
    // the operation was told it took.
    if (refusal) {
        refusalOwed = true;
        return;
    }
    // Only a reply of the kind of the request waiting, or (none waiting) of
    // the last one sent, could have stood in for an answer; a frame of
    // another kind is a wrong answer, not one too many.
    const uint8_t request = awaited != 0 ? awaited : lastRequest;
    if (request == 0 || frame.type != uint8_t(request | DVP_REPLY_FLAG) || alike)
        return;
    // Alike to no answer: the own answer of a request that took another in
    // its place, left over.
    becomeUncertain();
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
