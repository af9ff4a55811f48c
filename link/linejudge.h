#pragma once

// What a device's line carries, judged against what the link asked of it.
//
// A reply carries no request number, so a frame the device (or a bridge on
// the way) sends twice can only be told by its kind, its length and its
// bytes. The judge cuts the line's bytes into frames however they come (a
// frame in pieces, several in one read, noise between them), gives the
// request waiting the first frame that can be its answer, and counts the
// rest.
//
// Where the line cannot tell a copy from an answer, the device is asked
// again rather than timed. An answer that could be a copy is doubtful: one
// alike, byte for byte, to another request's answer whose copy has not
// come; on a line that has carried a reply no request took, any answer; and
// any answer taken after a doubtful one in its operation (a copy taken in
// place of an answer shifts the answers after it). A doubtful value that
// the device can be asked for again is read again once the line has been
// quiet, and must come back the same (a GET changes nothing on the device);
// a doubtful SET's "taken" is checked by reading back what it wrote. What
// differs ends the operation (checkFinding()). An answer alike to what the
// device is known to hold for the same value needs no check: whichever
// frame it was, it carries the device's value.
//
// The device answers in turn, one answer a request: an own answer left
// over by a copy comes before the answer to any request after it. A check
// that takes such an answer does not come back the same, and the checks go
// latest first, so that a shift along the operation's requests cannot line
// up with itself. What no check covers (a live value, a SET whose value
// has no GET), and a check's own answer, is watched for once, after the
// operation's last request, for as long as the device takes to answer.
//
// No port and no clock of its own: the link hands it the bytes it read and
// the time on its own clock, in milliseconds, so that any order of bytes and
// times can be played through it (the fuzz targets do).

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
        Answered,   // it took its answer (answer())
        // A GET took a reply of its kind whose length no form of its value
        // has (answer()), and nothing it takes came after it: the device
        // answered, with nothing the link reads (an empty reply is its word
        // that it has no such value).
        Misfit,
        Failed,     // bytes that begin no frame, or a broken frame, ended its read
    };

    // What a check found; the first that found anything ends the operation.
    struct Finding {
        enum Kind {
            None,
            // Read again, a value came back otherwise: the GET's parameter
            // and arguments (key).
            Differs,
            // Read back, a SET's value is not what it wrote: the device did
            // not take it (key: the GET of the value).
            NotWritten,
            // A check got no answer it could compare, or took a refusal.
            CannotTell,
        };
        Kind kind = None;
        QByteArray key;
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
    // Till when the line is watched after the operation's last request (the
    // link's clock), or -1 when it needs no watch: every answer it took was
    // its own for all the line tells, or a check settled it.
    qint64 watchUntilMs() const;
    // The operation gives up its watch (another is waiting to run): its last
    // request's own answer may still come until the watch would have ended.
    // The next operation is owed it: it is let pass unasked, and an answer
    // taken before then that it could be is doubtful.
    void yieldWatch();

    // ---- Asking again ----
    // The operation has doubtful answers to check: before it writes, the
    // values it read (beforeWrite); at its end, those and its SETs.
    bool checksDue(bool beforeWrite) const;
    // Till when the line is let settle before the checks go: until the own
    // answer of the last request would have come (the link then waits for
    // the line to have been quiet as well).
    qint64 settleUntilMs() const;
    // The one check due is the read of the latest value again on a line
    // that never repeated: it waits for the last request's own answer, not
    // for the line to have been quiet (no copy has been seen on its way).
    bool onlyProbeDue(bool beforeWrite) const;
    // The GET that checks the latest doubtful answer not checked yet (its
    // parameter and arguments); false when none is left or the operation
    // is uncertain. The next exchange is that check.
    bool nextCheck(bool beforeWrite, QByteArray *getPayload);
    const Finding &checkFinding() const { return finding; }
    // The check nextCheck() gave never went out (a stop): it tells nothing.
    void abandonCheck();
    // Checks that went out in this connection.
    int checksSent() const { return checksMade; }

    // ---- One exchange ----
    // The request about to go out (its type and its payload: a GET's
    // parameter and arguments, a SET's parameter, indexes and data) and the
    // lengths its reply may have: what the line carries is judged against
    // its kind from now on.
    void requestAbout(uint8_t type, const DvpFrame::ReplyLengths &lengths, const QByteArray &payload = QByteArray());
    // It was handed to the line at nowMs, requestBytes long: the first frame
    // that answers it is taken. The device has it whole once its bytes had
    // their time on the line; the device's pace counts from then.
    void requestSent(qint64 nowMs, int requestBytes = 0);
    Phase phase() const { return state; }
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
    // before kPaceKnown answers of the kind and on a line that repeats); 0
    // when the watch is set to 0 (no guard at all). The answer's own time
    // on the line comes on top.
    int turnaroundMs(uint8_t requestType) const;
    // How many answers of a kind make its pace known (see turnaroundMs).
    static constexpr int kPaceKnown = 8;
    // Bounds on what is kept, for the fuzz targets: answers taken, the
    // answers earlier operations that gave up their watch are still owed,
    // and the values known to the device.
    static constexpr int kKeptAnswers = 64;
    static constexpr int kCarriedOwed = 2;
    static constexpr int kKnownValues = 256;
    // A check that came back the same yet alike to another value's answer
    // whose copy had not come is asked once more, and no more.
    static constexpr int kAsksOfAValue = 2;
    static constexpr int kKeptStrays = 32;
    int keptAnswers() const { return answers.size(); }
    int owedCount() const { return owed.size(); }
    int bufferedBytes() const { return buffer.size(); }
    // The bytes the kept answers hold, for the fuzz targets: each its own.
    qint64 keptBytes() const;

private:
    struct TakenAnswer {
        QByteArray frame;
        qint64 atMs = 0;                 // when it was taken
        uint8_t request = 0;             // the request that took it
        QByteArray key;                  // a GET's parameter and arguments
        DvpFrame::ReplyLengths lengths;  // and what it would take
        qint64 seq = 0;                  // its place among all answers taken
        bool copySeen = false;           // its repeat came and went
    };
    // An answer of the operation that a check may settle.
    struct OpAnswer {
        uint8_t request = 0;
        QByteArray payload;   // the request's
        QByteArray frame;     // what it took
        bool doubtful = false;
        bool settled = false;
        // It carried what the device is known to hold: right whatever it was.
        bool knownRight = false;
        bool refused = false;   // a SET's refusal
        // Alike to another value's answer on a line that had not repeated:
        // the operation's probe covers it until the line repeats.
        bool probed = false;
        int asked = 0;          // checks made of it
    };
    // Each answer an exchange of the operation took, checks too, in turn.
    struct Take {
        uint8_t request = 0;
        QByteArray payload;   // a check's: its GET
        QByteArray frame;
        // It may have been a copy: alike to any frame before it; a check's,
        // alike to an answer whose copy could still come when it went out
        // (a check comes back alike to what it checks).
        bool mayBeCopy = false;
        int answer = -1;      // into opAnswers; -1: a check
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

    void readFrames(qint64 nowMs);
    // The frame is alike to an answer taken or a reply no request took:
    // their copy, for all the line tells.
    bool mayBeCopy(const QByteArray &frame) const;
    // A check's answer may be a copy: alike to another value's answer or to
    // a reply no request took, or to one of its own value's whose copy has
    // not come.
    bool checkMayBeCopy(const QByteArray &frame, bool *ofAnother = nullptr) const;
    void take(const QByteArray &frame, const DvpFrame::Parsed &parsed, qint64 nowMs);
    // Whether the answer taken now could be a copy of another request's
    // answer (or of a reply no request took); alikeAny: alike to any answer
    // whose copy has not come.
    bool alikeToAnother(const QByteArray &frame, bool *alikeAny) const;
    // Keeps an answer taken now; doneMs: when it was in whole.
    void keepAnswer(const QByteArray &frame, qint64 doneMs, qint64 nowMs);
    // A frame no request took: the line repeats. A copy of an answer makes
    // the operation's answers doubtful; a reply alike to none is an answer
    // some request left over, and the operation is uncertain. Let pass: no
    // reply of the kind awaited (for a GET also a refusal), and the late
    // answer of a request that gave up on it where no request since could
    // have taken it as its own.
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
    // Every answer of the operation so far becomes doubtful.
    void doubtOperation();
    // A SET of the operation took an answer.
    bool opWrote() const;
    void becomeUncertain();
    // The check that ended: what it took against what it checks.
    void endCheck();
    // The value can be asked again (read again, or a SET's read back).
    static bool canCheck(const OpAnswer &a);
    // It is doubtful, not checked yet, and checked now (beforeWrite: only
    // the values read).
    bool checkable(const OpAnswer &a, bool beforeWrite) const;
    void knowValue(const QByteArray &key, const QByteArray &frame);
    // The latest value of the operation that can be read again; -1: none.
    int probeIndex() const;
    // That value, where the read of it again is due (a line that never
    // repeated, values alike, no refusal); -1: none.
    int probeDue() const;
    // Some answer of the operation is to be asked again now.
    bool anyCheckable(bool beforeWrite) const;
    bool refusedClean() const;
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
    QByteArray requestPayload;
    QByteArray requestKey;
    QByteArray taken;
    // It is alike to an answer whose copy had not come, or to a reply no
    // request took: it may be a copy.
    bool takenMayBeCopy = false;
    // It is alike to an answer whose copy may still come on this line.
    bool takenCopyNow = false;
    // ... to another value's answer whose copy had not come, or to a reply
    // no request took.
    bool takenAnothersNow = false;
    QByteArray misfitHeld;
    qint64 misfitHeldSince = 0;
    qint64 misfitHeldDone = 0;
    qint64 misfitUntil = -1;
    // The type of the last request sent (whose reply kind a stray frame is
    // judged against when none waits).
    uint8_t lastRequest = 0;

    bool lineRepeats = false;
    QVector<TakenAnswer> answers;
    qint64 answerSeq = 0;
    // The last replies no request took, and when they came.
    struct Stray {
        QByteArray frame;
        qint64 atMs = 0;
        // Alike to an answer taken before: its copy, for all the line tells,
        // and of that answer's request.
        bool copy = false;
        uint8_t request = 0;
        QByteArray key;
    };
    QVector<Stray> strays;
    QVector<OwedAnswer> owed;
    Pace getPace, setPace, otherPace;
    // What the device is known to answer a GET (by parameter and
    // arguments): an answer no copy could have stood in for, or one a check
    // settled; forgotten when a SET of the value goes out.
    QHash<QByteArray, QByteArray> known;

    // The operation: uncertain, its exchanges, its last request and answer,
    // and whether it needs a watch.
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
    bool watchNeeded = false;
    // An answer of the operation was doubtful: those after it are as well.
    bool opDoubt = false;
    // On a line that never repeated, a GET took an answer alike to another
    // value's: the latest value read is read again once (probeIndex()).
    bool shiftProbeDue = false;
    bool probing = false;   // the check under way is that probe
    QVector<OpAnswer> opAnswers;
    QVector<Take> takes;
    // A refusal came that no SET of the operation took: the read-backs
    // name the setting the device refused, or the line cannot tell.
    bool refusalOwed = false;
    // On a line that never repeated, a GET took a refusal after a SET of
    // the operation: unless a read-back finds a setting not written, the
    // refusal was the GET's own.
    bool refusalOwnUnlessFound = false;
    // On a line that never repeated, a SET took a refusal after a "taken"
    // of the operation: it is read back, and stands as its own refusal
    // when a value comes back.
    bool refusalReadBack = false;
    // A GET of the operation took a refusal.
    bool getRefused = false;
    // The exchange under way checks opAnswers[checking] (-1: none), by
    // reading it again or reading back what a SET wrote.
    int checking = -1;
    Finding finding;
    int checksMade = 0;
};
