// Plays a script of the line's life through the link's judge of frames: a
// request going out, the device's bytes coming in pieces of any size (frames
// split, joined, cut across reads, sent again, noise between them), time
// passing, a request giving up, an operation beginning and its watch. The
// judge must keep what it promises whatever comes: a request takes only a
// frame that answers it, nothing waits unjudged but a frame under way, what
// it keeps stays bounded, and the watch ends within the device's pace.
//
// Script, one byte an operation (the rest its arguments; the input running
// out reads as zeros):
//   0  an operation begins
//   1  a request goes out: kind, [GET: a check the judge asks for, or
//      parameter bytes; SET: parameter, indexes and data], delay before
//      it, its length
//   2  raw bytes: count, the bytes, delay, whether the link was waiting
//   3  a reply frame in pieces: type, payload length, payload, pieces, delays
//   4  one of the last frames again: which, delay, whether waiting
//   5  time passes (a read on, or the wait after a reply of no form, ends)
//   6  the exchange ends: whether the line stays
//   7  the watch after the operation, or given up for another's request
//   8  the line found empty
//   9  a setting: the line forgotten, the watch's margin, the quiet
//      interval, a frame under way dropped, or the line's rate

#include "link/dvpframe.h"
#include "link/linejudge.h"
#include "link/timingpolicy.h"

#include <QByteArray>
#include <QVector>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

class Script {
public:
    Script(const uint8_t *data, size_t size) : at(data), end(data + size) {}
    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    QByteArray bytes(int n)
    {
        const int take = int(std::min<std::ptrdiff_t>(n, end - at));
        QByteArray out(reinterpret_cast<const char *>(at), take);
        at += take;
        out.append(QByteArray(n - take, '\0'));
        return out;
    }

private:
    const uint8_t *at;
    const uint8_t *end;
};

const uint8_t kRequests[] = {DVP_FRAME_LOGIN, DVP_FRAME_GET, DVP_FRAME_SET, DVP_FRAME_KEEPALIVE,
                             DVP_FRAME_FACTORY_RESET};
const uint8_t kReplies[] = {DVP_REPLY_LOGIN,     DVP_REPLY_REBOOT,        DVP_REPLY_IMAGE,
                            DVP_REPLY_GET,       DVP_REPLY_SET,           DVP_REPLY_KEEPALIVE,
                            DVP_REPLY_FACTORY_RESET, DVP_REPLY_RELOAD_LORA, DVP_REPLY_IGNORED};

struct Exchange {
    bool open = false;
    uint8_t type = 0;
    DvpFrame::ReplyLengths lengths;
};

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkJudge(const LineJudge &judge, const Exchange &ex, int exchanges, qint64 lastSentMs, qint64 nowMs)
{
    // Nothing waits but a frame under way: every whole frame was judged.
    check(judge.bufferedBytes() < DVP_MAX_FRAME);
    check(judge.keptAnswers() <= LineJudge::kKeptAnswers);
    // Each kept answer holds its own bytes, never a read's whole block.
    check(judge.keptBytes() <= qint64(judge.keptAnswers()) * (DVP_MAX_FRAME + 32));
    check(judge.owedCount() <= exchanges + LineJudge::kCarriedOwed);
    check(judge.exchanges() == exchanges);
    if (judge.phase() == LineJudge::Phase::Answered) {
        // Only a frame that answers the request is taken.
        check(ex.open);
        const QByteArray &answer = judge.answer();
        const DvpFrame::Parsed p =
            DvpFrame::parse(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
        check(p.code == DVP_PARSE_OK && DvpFrame::answers(ex.type, p, ex.lengths));
    }
    if (judge.phase() == LineJudge::Phase::Misfit) {
        // A GET's own reply of its kind that no form of its value has.
        check(ex.open && ex.type == DVP_FRAME_GET);
        const QByteArray &answer = judge.answer();
        const DvpFrame::Parsed p =
            DvpFrame::parse(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
        check(p.code == DVP_PARSE_OK && p.type == DVP_REPLY_GET && !DvpFrame::answers(ex.type, p, ex.lengths));
    }
    if (judge.misfitUntilMs() >= 0)
        check(judge.phase() == LineJudge::Phase::Reading && ex.type == DVP_FRAME_GET);
    // A check ends what it checks, or the operation with what it found.
    if (judge.checkFinding().kind != LineJudge::Finding::None)
        check(judge.uncertain());
    if (!ex.open)
        check(judge.phase() == LineJudge::Phase::Idle);
    // The device's pace is of its answers within a reply wait, and the
    // watch ends within its turnaround.
    const int replyWait = Timing::ms(Timing::LinkReplyWait);
    for (const uint8_t type : kRequests) {
        check(judge.paceMs(type) >= 0 && judge.paceMs(type) <= replyWait);
        check(judge.turnaroundMs(type) <= replyWait + std::max(Timing::ms(Timing::LinkRepeatWatch), replyWait / 2));
    }
    const qint64 until = judge.watchUntilMs();
    check(until == -1
          || (lastSentMs >= 0 && until >= lastSentMs
              && until <= nowMs + 2 * qint64(replyWait) + 255 + judge.lineTimeMs(DVP_MAX_FRAME)
                               + judge.lineTimeMs(255)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Timing::reset();
    Script script(data, size > 4096 ? 4096 : size);
    LineJudge judge;
    Exchange ex;
    QVector<QByteArray> sent;   // the last frames the line carried, for repeats
    qint64 now = 1000;
    qint64 lastSentMs = -1;
    int exchanges = 0;
    const auto endExchange = [&](bool lineStays) {
        if (!ex.open)
            return;
        if (judge.phase() == LineJudge::Phase::Reading)
            judge.readEnded(now, lineStays);
        judge.exchangeEnded(lineStays, now);
        ex.open = false;
    };
    const auto feed = [&](const QByteArray &bytes, bool waited) {
        judge.bytesRead(bytes, now, waited);
    };
    while (!script.done()) {
        switch (script.byte() % 10) {
        case 0:
            endExchange(true);
            judge.judgeWaiting();
            judge.beginOperation(now);
            exchanges = 0;
            lastSentMs = -1;
            break;
        case 1: {
            endExchange(true);
            ex.type = kRequests[script.byte() % sizeof kRequests];
            ex.lengths = DvpFrame::ReplyLengths();
            QByteArray payload;
            const bool asked = ex.type == DVP_FRAME_GET && (script.byte() & 1) && judge.nextCheck(script.byte() & 1, &payload);
            if (ex.type == DVP_FRAME_GET && !asked)
                payload = script.bytes(1 + script.byte() % 3);
            if (ex.type == DVP_FRAME_GET)
                ex.lengths = DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()),
                                                    payload.size());
            if (ex.type == DVP_FRAME_SET)
                payload = script.bytes(1 + script.byte() % 8);
            judge.requestAbout(ex.type, ex.lengths, payload);
            judge.judgeWaiting();
            now += script.byte() % 30;
            judge.recentAnswerFits(now);
            judge.requestSent(now, script.byte());
            ex.open = true;
            lastSentMs = now;
            ++exchanges;
            break;
        }
        case 2: {
            const QByteArray bytes = script.bytes(script.byte() % 64);
            now += script.byte();
            feed(bytes, script.byte() & 1);
            break;
        }
        case 3: {
            const uint8_t pick = script.byte();
            const uint8_t type = pick < 200 ? kReplies[pick % sizeof kReplies] : pick;
            const QByteArray frame = DvpFrame::build(type, script.bytes(script.byte() % 120));
            sent.append(frame);
            if (sent.size() > 8)
                sent.removeFirst();
            const int pieces = 1 + script.byte() % 4;
            int from = 0;
            for (int i = 0; i < pieces; ++i) {
                const int to = i + 1 == pieces ? frame.size() : std::min(frame.size(), from + 1 + script.byte() % 40);
                now += script.byte() % 8;
                feed(frame.mid(from, to - from), true);
                from = to;
            }
            break;
        }
        case 4: {
            const uint8_t which = script.byte();
            now += script.byte();
            const bool waited = script.byte() & 1;
            if (!sent.isEmpty())
                feed(sent.at(which % sent.size()), waited);
            break;
        }
        case 5:
            now += 1 + qint64(script.byte()) * 4;
            if (judge.misfitUntilMs() >= 0 && now >= judge.misfitUntilMs())
                judge.readEnded(now, true);
            break;
        case 6:
            endExchange(script.byte() & 1);
            break;
        case 7: {
            endExchange(true);
            if (script.byte() & 1) {
                judge.yieldWatch();
                check(judge.watchUntilMs() == -1);
                break;
            }
            const qint64 until = judge.watchUntilMs();
            if (until > now)
                now = until;
            judge.judgeWaiting();
            break;
        }
        case 8:
            judge.foundEmpty(now);
            break;
        case 9:
            switch (script.byte() % 5) {
            case 0:
                endExchange(false);
                judge.forgetLine();
                exchanges = 0;
                lastSentMs = -1;
                break;
            case 1:
                Timing::set(Timing::LinkRepeatWatch, script.byte() % 40);
                break;
            case 2:
                Timing::set(Timing::LinkLineQuiet, script.byte() % 60);
                break;
            case 3:
                judge.dropUnderWay();
                break;
            default:
                judge.setLineRate(300 + script.byte() * 500, 10 + script.byte() % 3);
                break;
            }
            break;
        }
        checkJudge(judge, ex, exchanges, lastSentMs, now);
    }
    Timing::reset();
    return 0;
}
