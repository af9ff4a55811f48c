// Plays a script of the line's life through the link's judge of frames: a
// request going out, the device's bytes coming in pieces of any size (frames
// split, joined, cut across reads, sent again, noise between them), a
// request giving up. The judge must keep what it promises whatever comes: a
// request takes only a frame of its kind (a GET: of a length its value has,
// or any other GET reply as one of no form, or a refusal), nothing waits
// unjudged but a frame under way, a reply no request took is counted and
// makes the line repeat unless it is the late answer owed, and the counts
// only grow.
//
// Script, one byte an operation (the rest its arguments; the input running
// out reads as zeros):
//   1  a request goes out: kind, [GET: parameter bytes]
//   2  raw bytes: count, the bytes
//   3  a reply frame in pieces: type, payload length, payload, pieces
//   4  one of the last frames again
//   6  the exchange ends: whether the line stays
//   9  a setting: the line forgotten, a frame under way dropped, or the
//      line's rate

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

void checkJudge(const LineJudge &judge, const Exchange &ex, const LineJudge::Strays &before)
{
    // Nothing waits but a frame under way: every whole frame was judged.
    check(judge.bufferedBytes() < DVP_MAX_FRAME);
    const LineJudge::Strays &now = judge.strays();
    check(now.get >= before.get && now.refused >= before.refused && now.taken >= before.taken
          && now.other >= before.other);
    // A line that repeats is doubtful, for good; one whose strays were all
    // late answers owed may be clean again.
    check(!judge.repeats() || judge.doubtful());
    if (judge.phase() == LineJudge::Phase::Answered) {
        // Only a frame that answers the request is taken.
        check(ex.open);
        const QByteArray &answer = judge.answer();
        const DvpFrame::Parsed p =
            DvpFrame::parse(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
        check(p.code == DVP_PARSE_OK && DvpFrame::answers(ex.type, p, ex.lengths));
    }
    if (judge.phase() == LineJudge::Phase::Misfit) {
        // A GET's reply of its kind that no form of its value has.
        check(ex.open && ex.type == DVP_FRAME_GET);
        const QByteArray &answer = judge.answer();
        const DvpFrame::Parsed p =
            DvpFrame::parse(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
        check(p.code == DVP_PARSE_OK && p.type == DVP_REPLY_GET && !DvpFrame::answers(ex.type, p, ex.lengths));
    }
    if (!ex.open)
        check(judge.phase() == LineJudge::Phase::Idle);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Timing::reset();
    Script script(data, size > 4096 ? 4096 : size);
    LineJudge judge;
    Exchange ex;
    QVector<QByteArray> sent;   // the last frames the line carried, for repeats
    const auto endExchange = [&](bool lineStays) {
        if (!ex.open)
            return;
        judge.exchangeEnded(lineStays);
        ex.open = false;
    };
    while (!script.done()) {
        const LineJudge::Strays before = judge.strays();
        switch (script.byte() % 10) {
        case 1: {
            endExchange(true);
            ex.type = kRequests[script.byte() % sizeof kRequests];
            ex.lengths = DvpFrame::ReplyLengths();
            if (ex.type == DVP_FRAME_GET) {
                const QByteArray payload = script.bytes(1 + script.byte() % 3);
                ex.lengths = DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()),
                                                    payload.size());
            }
            judge.requestAbout(ex.type, ex.lengths);
            judge.judgeWaiting();
            judge.requestSent();
            ex.open = true;
            break;
        }
        case 2:
            judge.bytesRead(script.bytes(script.byte() % 64));
            break;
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
                judge.bytesRead(frame.mid(from, to - from));
                from = to;
            }
            break;
        }
        case 4:
            if (!sent.isEmpty())
                judge.bytesRead(sent.at(script.byte() % sent.size()));
            break;
        case 6:
            endExchange(script.byte() & 1);
            break;
        case 9:
            switch (script.byte() % 3) {
            case 0:
                endExchange(false);
                judge.forgetLine();
                check(!judge.doubtful() && judge.strays().all() == 0);
                break;
            case 1:
                judge.dropUnderWay();
                break;
            default:
                judge.setLineRate(300 + script.byte() * 500, 10 + script.byte() % 3);
                break;
            }
            break;
        default:
            break;
        }
        // The line forgotten starts its counts again.
        checkJudge(judge, ex, judge.strays().all() == 0 ? judge.strays() : before);
    }
    Timing::reset();
    return 0;
}
