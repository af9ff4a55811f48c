#pragma once

// What a device's line carries, judged against what the link asked of it.
//
// A reply carries no request number, so all it says of its request is its
// kind and its length. The judge cuts the line's bytes into frames however
// they come (a frame in pieces, several in one read, noise between them),
// gives the request waiting the first frame of its kind and of a length its
// value can have, and counts every other reply as a stray: a reply no
// request took.
//
// On a line that never carried a stray, an answer of its request's kind and
// length is its answer: nothing is asked twice and nothing is timed. Once a
// stray has come, what the line carries is doubtful, and the link asks the
// device again rather than trusting what came: the judge only keeps the
// count. The line is said to repeat answers (a bridge that sends frames
// twice, another program on a shared line) only when a stray copies a reply
// it carried a little before (one of its last few), whole, or is the
// answer a copy pushed out (a copy taken as a later request's answer
// shifts every answer after it by one, and the last request's own comes as
// a stray that fits it). A stray that copies
// nothing (a reply of another kind where an answer belongs) leaves the line
// doubtful and says nothing of repeats; so does a copy that came while a
// request waited whose own answer then never came: it stood in its place.
//
// A request that gave up on its answer (its wait ran out, the line still
// there) is owed that answer: it may still come and stand in for a later
// request's. It is owed until a request of another kind takes its own
// answer (the device answers in turn: the late one would have come first),
// or until it comes, as a stray that fits it.
//
// No port and no clock of its own: the link hands it the bytes it read, so
// that any order of bytes can be played through it (the fuzz targets do).

#include "link/dvpframe.h"

#include <QByteArray>
#include <QVector>

#include <cstdint>

class LineJudge {
public:
    // Why the last exchange took no answer, where the line told: noise (bytes
    // that begin no frame, or a broken frame), or a reply of another kind (a
    // stray that copied nothing) in place of its answer.
    enum class Cause { None, Noise, OtherKind };

    enum class Phase {
        Idle,       // no request waits: a reply is one no request asked for
        Reading,    // a request went out and waits for its answer
        Answered,   // it took its answer (answer())
        // A GET took a reply of its kind whose length no form of its value
        // has (answer()): the device answered, with nothing the link reads
        // (an empty reply is its word that it has no such value).
        Misfit,
        Failed,     // bytes that begin no frame, or a broken frame, ended its read
    };

    // Replies no request took, since the connection was made, by what they
    // could have answered.
    struct Strays {
        int get = 0;        // GET replies, of any length
        int refused = 0;    // result replies that refuse (a SET's, or a GET's refusal)
        int taken = 0;      // SET replies that say "taken"
        int other = 0;      // the other kinds (login, keep-alive, ...)
        int all() const { return get + refused + taken + other; }
    };

    // A new connection: nothing of the last line counts.
    void forgetLine();
    // The line's rate: a byte's time on it, from the baud rate and the bits
    // a byte takes (start, data, parity, stop).
    void setLineRate(int baud, int bitsPerByte);
    // How long bytes take on the line, rounded up to whole milliseconds.
    int lineTimeMs(int bytes) const;

    // ---- One exchange ----
    // The request about to go out, and the lengths its reply may have (a
    // GET's, from its parameter): what the line carries is judged against
    // its kind from now on.
    void requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths = DvpFrame::ReplyLengths());
    // It was handed to the line: the first frame that answers it is taken.
    void requestSent();
    Phase phase() const { return state; }
    // The whole frame the request took (Answered, Misfit).
    const QByteArray &answer() const { return taken; }
    // The exchange is over. A request that took nothing while the line
    // stays is owed its answer.
    void exchangeEnded(bool lineStays);

    // ---- The line's bytes ----
    void bytesRead(const QByteArray &bytes);
    // Judges the whole frames that wait, as no request's answer.
    void judgeWaiting();
    // Bytes of a frame are in and the rest is still to come.
    bool frameUnderWay() const { return !buffer.isEmpty(); }
    void dropUnderWay() { buffer.clear(); }
    int bufferedBytes() const { return buffer.size(); }

    // ---- The line ----
    const Strays &strays() const { return seen; }
    // The line has carried a stray that copies a reply it carried: it
    // repeats answers.
    bool repeats() const { return repeatSeen; }
    // A request gave up on its answer, which may still come.
    bool answerOwed() const { return owedType != 0; }
    // A frame the line carries may not be the answer of the request that
    // takes it: the line carried a reply no request took that was no late
    // answer owed (a copy or not), or an answer is owed.
    bool doubtful() const { return strayed || repeatSeen || owedType != 0; }
    // Why the last exchange that ended took no answer (None when it took
    // one, or when nothing but silence came).
    Cause lastCause() const { return cause; }

private:
    void readFrames();
    // A whole frame the request waiting takes is among the bytes not judged yet.
    bool fittingAnswerWaits() const;
    void take(const QByteArray &frame, const DvpFrame::Parsed &p, Phase phase);
    void noteStray(const QByteArray &frame, const DvpFrame::Parsed &p);
    // A reply the line carried, kept as one a copy may come of.
    void carried(const QByteArray &frame);

    // Bytes no frame has taken yet.
    QByteArray buffer;
    Phase state = Phase::Idle;
    uint8_t awaited = 0;
    DvpFrame::ReplyLengths awaitedLengths;
    QByteArray taken;

    Strays seen;
    bool repeatSeen = false;
    // A stray that was no late answer owed has come.
    bool strayed = false;
    // The last replies the line carried, the newest first: a bridge sends its
    // copy a little later, and on a quick line a few exchanges may go
    // between.
    static constexpr int kRecentReplies = 16;
    QVector<QByteArray> recent;
    // A request took a copy of the reply before it as its answer (or an
    // answer alike to it), a request of this type and lengths the last to
    // take one: a stray that fits it may be the own answer pushed out.
    bool copyTaken = false;
    uint8_t lastTakenType = 0;
    DvpFrame::ReplyLengths lastTakenLengths;
    // A copy came while the request waited: a repeat once the request takes
    // its own answer, none if it takes none.
    bool copyPending = false;
    // A stray that copied nothing came while the request waited.
    bool otherKindDuring = false;
    Cause cause = Cause::None;
    // The request type that gave up on its answer, and its reply lengths.
    uint8_t owedType = 0;
    DvpFrame::ReplyLengths owedLengths;

    // A byte's time on the line, in microseconds (115200 baud, 8N1).
    int byteTimeUs = 87;
};
