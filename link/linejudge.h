#pragma once

// What a device's line carries, judged against what the link asked of it.
//
// A reply carries no request number, so a frame the device (or a bridge on
// the way) sends twice can only be told by its kind, its length and its
// bytes. The judge cuts the line's bytes into frames however they come (a
// frame in pieces, several in one read, noise between them), gives the
// request waiting the first frame that can be its answer, and counts the
// rest: a reply of a kind the operation's requests take that no request
// took means that one of them may have taken another's answer, and the
// operation is uncertain.
//
// A late repeat is a byte-for-byte copy of an earlier answer. A request that
// takes an answer alike to an earlier one whose copy has not come may have
// taken that copy: its own answer is then still to come, one turnaround of
// the device after the request went out, and so is that of each request
// after it that took its predecessor's. A device answers one request at one
// length: on a line that repeats, a GET answered with another length than it
// was before in this connection is weighed the same way. Only an operation
// that took such an answer (or one a request that gave up could still be
// owed) is watched after its last request, for as long as this device takes
// to answer: the slowest of its recent answers of that kind, measured in
// this connection, and a margin. Every other operation is certain once its
// last answer is in.
//
// No port and no clock of its own: the link hands it the bytes it read and
// the time on its own clock, in milliseconds, so that any order of bytes and
// times can be played through it (the fuzz target does).

#include "link/dvpframe.h"

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <array>
#include <cstdint>

class LineJudge {
public:
    enum class Phase {
        Idle,       // no request waits: a reply is one no request asked for
        Reading,    // a request went out and waits for its answer
        // It took an answer alike to an earlier one (or, a GET, of another
        // length than it was answered with before), and reads on for its own.
        Settling,
        Answered,   // it took its answer (answer())
        // A GET took a reply of its kind whose length no form of its value
        // has (answer()), and nothing it takes came after it: the device
        // answered, with nothing the link reads (an empty reply is its word
        // that it has no such value).
        Misfit,
        Failed,     // bytes that begin no frame, or a broken frame, ended its read
    };

    // A new connection: nothing of the last line counts, its pace neither.
    void forgetLine();
    // The line's rate: a byte's time on it, from the baud rate and the bits
    // a byte takes (start, data, parity, stop).
    void setLineRate(int baud, int bitsPerByte);
    // How long bytes take on the line, rounded up to whole milliseconds.
    int lineTimeMs(int bytes) const;

    // ---- One operation (a read, a save, an export's reads) ----
    // Starts one at nowMs. Whatever waits unread is dropped (the link has
    // judged what it read before), and the operation is certain.
    void beginOperation(qint64 nowMs);
    bool uncertain() const { return isUncertain; }
    // The requests of the operation that went out.
    int exchanges() const { return opExchanges; }
    // Till when the line is watched after the operation's last request
    // (the link's clock), or -1 when it needs no watch: it took no answer
    // that could be a copy of an earlier one or the late answer of a
    // request that gave up.
    qint64 watchUntilMs() const;
    // A GET of the operation took an answer alike to an earlier one whose
    // copy had not come: before the operation writes (what it read may go
    // back to the device), the line is watched for that GET's own answer.
    bool readWatchOwed() const { return readSuspect; }
    void readWatched() { readSuspect = false; }
    // The operation gives up its watch (another is waiting to run): its last
    // request's own answer may still come until the watch would have ended.
    // The next operation is owed it: it is let pass unasked, and an answer
    // taken before then that it could be needs that operation watched.
    void yieldWatch();

    // ---- One exchange ----
    // The request about to go out (its type, and a GET's parameter and
    // arguments) and the lengths its reply may have: what the line carries
    // is judged against its kind from now on.
    void requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths, const QByteArray &getPayload = QByteArray());
    // It was handed to the line at nowMs, requestBytes long: the first frame
    // that answers it is taken. The device has it whole once its bytes had
    // their time on the line; the device's pace counts from then.
    void requestSent(qint64 nowMs, int requestBytes = 0);
    Phase phase() const { return state; }
    // Settling: till when the request reads on for an answer of its own.
    qint64 settleUntilMs() const { return settleUntil; }
    // Settling, and no other answer came: the frame it took stands.
    void settleEnded(qint64 nowMs);
    // Reading, a GET holds a reply of its kind of no form of its value that
    // is no late answer of another request: till when it waits for one it
    // takes, after which the held one is its own; -1 when it holds none.
    qint64 misfitUntilMs() const { return misfitHeld.isEmpty() ? -1 : misfitUntil; }
    // Reading, and the wait is over (its time, or a reply of no form's
    // time, is up): a held reply of no form is the GET's own (Misfit),
    // unless the line is gone or the wait was stopped.
    void readEnded(qint64 nowMs, bool lineStays);
    // The whole frame the request took (Answered).
    const QByteArray &answer() const { return taken; }
    // The exchange is over (its answer taken, or its wait given up): a
    // request that took nothing is owed its answer while the line stays.
    void exchangeEnded(bool lineStays, qint64 nowMs);

    // ---- The line's bytes ----
    // Bytes read at nowMs. waited: the link was waiting on the line, so they
    // came just now; otherwise they may have come at any time since the line
    // was last found empty (foundEmpty).
    void bytesRead(const QByteArray &bytes, qint64 nowMs, bool waited);
    void foundEmpty(qint64 nowMs) { lastLookMs = nowMs; }
    // Judges the whole frames that wait, as no request's answer.
    void judgeWaiting();
    // Bytes of a frame are in and the rest is still to come.
    bool frameUnderWay() const { return !buffer.isEmpty(); }
    void dropUnderWay() { buffer.clear(); }

    // ---- The line ----
    // The line has carried a reply no request took, in this connection.
    bool repeats() const { return lineRepeats; }
    // An answer of the last LinkLineQuiet would answer the request about to go out.
    bool recentAnswerFits(qint64 nowMs) const;
    // The slowest of the device's recent answers to requests of this type:
    // from the request going out to the answer's last byte, less the time
    // the answer took on the line (any type's when none of this type was
    // answered yet); 0 before any answer.
    int paceMs(uint8_t requestType) const;
    // How long after a request of this type went out its own answer may
    // start to come in whole: the pace and a margin (at least
    // LinkRepeatWatch, and a quarter of the pace; at least LinkLineQuiet
    // before kPaceKnown answers of the kind); 0 when the watch is set to
    // 0 (no guard at all). The answer's own time on the line comes on top.
    int turnaroundMs(uint8_t requestType) const;
    // How many answers of a kind make its pace known (see turnaroundMs).
    static constexpr int kPaceKnown = 8;
    // Bounds on what is kept, for the fuzz target: answers taken, and the
    // answers earlier operations that gave up their watch are still owed.
    static constexpr int kKeptAnswers = 64;
    static constexpr int kCarriedOwed = 2;
    int keptAnswers() const { return answers.size(); }
    int owedCount() const { return owed.size(); }
    int bufferedBytes() const { return buffer.size(); }

private:
    struct TakenAnswer {
        QByteArray frame;
        qint64 atMs = 0;                 // when it was taken
        uint8_t request = 0;             // the request that took it
        QByteArray key;                  // a GET's parameter and arguments
        DvpFrame::ReplyLengths lengths;  // and what it would take
        qint64 seq = 0;                  // its place among all answers taken
        bool copySeen = false;           // its repeat came and went
        // Alike to an earlier answer whose copy had not come, and taken
        // without reading on: it may be that copy.
        bool suspect = false;
    };
    // A request that gave up on its answer, which may still come, with the
    // number of answers taken before it gave up.
    struct OwedAnswer {
        uint8_t type = 0;
        DvpFrame::ReplyLengths lengths;
        qint64 after = 0;
        // An earlier operation's, owed until then (-1: this operation's).
        qint64 untilMs = -1;
    };
    // The device's recent answer times of one kind of request.
    struct Pace {
        std::array<int, 16> samples{};
        int count = 0;
        int next = 0;
        void add(int ms);
        int slowest() const;
    };

    // The length of the frame the GET about to go out (or waiting) was
    // answered with last in this connection; -1 when none is known.
    int knownLength() const;
    // A frame of that size differs from the length known (none known: no).
    bool lengthIsNew(int frameSize) const;
    void readFrames(qint64 nowMs);
    void settleFrames(qint64 nowMs);
    void take(const QByteArray &frame, const DvpFrame::Parsed &parsed, qint64 nowMs);
    // Keeps an answer taken now; doneMs: when it was in whole.
    void keepAnswer(const QByteArray &frame, qint64 doneMs, qint64 nowMs, bool suspect);
    // A frame no request took: makes the operation uncertain unless it is
    // no reply of the kind awaited (for a GET also a refusal), the late
    // answer of a request that gave up on it, or a copy of a recent answer;
    // the last two only where no request since could have taken it as its
    // own.
    void noteUnasked(const QByteArray &frame, qint64 arrivedMs);
    // Whether a request that took an answer after the seq'th one would take
    // the frame; true as well when those answers are no longer all known.
    bool laterRequestTakes(qint64 seq, const DvpFrame::Parsed &frame) const;
    bool owedWouldTake(const DvpFrame::Parsed &frame, qint64 arrivedMs) const;
    // Keeps an answer owed past the operation (its untilMs set), the
    // number so kept bounded.
    void carryOwed(const OwedAnswer &o);
    // A frame of the GET's kind that it does not take, come while it waits:
    // no late answer of a request that gave up on it (those are owed).
    bool mayBeOwnMisfit(const QByteArray &bytes, const DvpFrame::Parsed &frame) const;
    // The held reply of no form judged as unasked after all.
    void judgeHeldMisfit();
    // How long a request that took an answer alike to an earlier one reads
    // on for its own (Settling).
    int settleMs(uint8_t requestType) const;
    // The pace and a margin of at least leastMarginMs (turnaroundMs).
    int turnaroundWithin(uint8_t requestType, int leastMarginMs) const;
    Pace &paceOf(uint8_t requestType);
    const Pace &paceOf(uint8_t requestType) const;

    // Bytes no frame has taken yet, and when the first of them came.
    QByteArray buffer;
    qint64 bufferSinceMs = 0;
    // When the line was last found empty, or an answer taken.
    qint64 lastLookMs = 0;

    Phase state = Phase::Idle;
    uint8_t awaited = 0;
    DvpFrame::ReplyLengths awaitedLengths;
    qint64 sentAtMs = -1;
    // The longest frame the request's own answer may be.
    int expectedFrame = DVP_MAX_FRAME;
    QByteArray requestKey;
    QByteArray taken;
    qint64 takenDoneMs = 0;
    // Settling: F is alike to an earlier answer (else only of another
    // length than before), and when it began to come.
    bool takenAlike = false;
    qint64 takenArrivedMs = 0;
    QByteArray misfitHeld;
    qint64 misfitHeldSince = 0;
    qint64 misfitHeldDone = 0;
    qint64 misfitUntil = -1;
    qint64 settleUntil = 0;
    // The type of the last request sent (whose reply kind a stray frame is
    // judged against when none waits).
    uint8_t lastRequest = 0;

    bool lineRepeats = false;
    QVector<TakenAnswer> answers;
    qint64 answerSeq = 0;
    QVector<OwedAnswer> owed;
    Pace getPace, setPace, otherPace;

    // The operation: uncertain, its exchanges, its last request and answer,
    // the answers taken before it began, and whether it needs a watch.
    bool isUncertain = false;
    int opExchanges = 0;
    qint64 lastSentMs = -1;
    qint64 lastAnswerMs = -1;
    uint8_t lastSentType = 0;
    DvpFrame::ReplyLengths lastSentLengths;
    int lastSentFrame = DVP_MAX_FRAME;
    // A byte's time on the line, in microseconds (115200 baud, 8N1).
    int byteTimeUs = 87;
    // The length of the last answer of each GET (by parameter and
    // arguments): what an answer of open length will likely be again.
    QHash<QByteArray, int> answerLengths;
    qint64 opStartSeq = 0;
    bool watchNeeded = false;
    bool readSuspect = false;
};
