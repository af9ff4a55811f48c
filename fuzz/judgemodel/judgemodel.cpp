#include "judgemodel.h"

#include "link/dvpframe.h"
#include "link/linejudge.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace JudgeModel {

void Tally::add(const Tally &t)
{
    operations += t.operations;
    requests += t.requests;
    added += t.added;
    certain += t.certain;
    boxes += t.boxes;
    cannotTell += t.cannotTell;
    refusedChanged += t.refusedChanged;
    shownEarly += t.shownEarly;
    wrongValue += t.wrongValue;
    falseTaken += t.falseTaken;
    lostUpdate += t.lostUpdate;
    wrongName += t.wrongName;
}

namespace {

QByteArray bytesOf(std::initializer_list<uint8_t> values)
{
    QByteArray out;
    for (uint8_t v : values)
        out.append(char(v));
    return out;
}

QByteArray payloadOf(const QByteArray &frame)
{
    const DvpFrame::Parsed p = DvpFrame::parse(reinterpret_cast<const uint8_t *>(frame.constData()), frame.size());
    return p.code == DVP_PARSE_OK ? QByteArray(reinterpret_cast<const char *>(p.payload), p.payloadLength)
                                  : QByteArray();
}

bool isRefusal(const QByteArray &frame)
{
    return frame.size() > 4 && uint8_t(frame.at(1)) == DVP_REPLY_SET && frame.at(4) != 0;
}

bool isValue(const QByteArray &frame)
{
    return frame.size() > 1 && uint8_t(frame.at(1)) == DVP_REPLY_GET;
}

// A value the device keeps: its GET, and whether a page writes it.
struct Value {
    QByteArray get;   // [id, arguments]
    int length = 0;   // of its answer
    bool live = false;
    bool text = false;
};

// The device's values. Few different contents a length, so that answers
// of different values are often alike byte for byte, as a device's zeros
// and defaults are.
const Value kValues[] = {
    {bytesOf({PARAM_MODBUS_CHANNEL, 1}), 24},
    {bytesOf({PARAM_MODBUS_CHANNEL, 2}), 24},
    {bytesOf({PARAM_MODBUS_CHANNEL, 3}), 24},
    {bytesOf({PARAM_MODBUS_CHANNEL, 4}), 24},
    {bytesOf({PARAM_GPIO_CONFIG, 1}), 4},
    {bytesOf({PARAM_GPIO_CONFIG, 2}), 4},
    {bytesOf({PARAM_REPORT_INTERVAL}), 4},
    {bytesOf({PARAM_KEEP_POWER}), 1},
    {bytesOf({PARAM_DESCRIPTION}), 32, false, true},
    {bytesOf({PARAM_SIGNAL_STRENGTH}), 1, true},
    {bytesOf({PARAM_STATUS_DATA}), 24, true},
};
constexpr int kChannel1 = 0, kGpio1 = 4, kGpio2 = 5, kInterval = 6, kKeepPower = 7, kDescription = 8, kSignal = 9,
              kStatus = 10;
constexpr int kVariants = 3;
constexpr int kMostAsks = 4;

// The pages: what each reads, and what its save writes. The status read
// fills no page that saves.
enum Page { Channels, General, Gpio, Status, PageCount };
const QVector<int> &valuesOf(int page)
{
    static const QVector<QVector<int>> pages{
        {kChannel1, kChannel1 + 1, kChannel1 + 2, kChannel1 + 3},
        {kDescription, kInterval, kKeepPower, kSignal},
        {kGpio1, kGpio2},
        {kStatus, kSignal, kInterval},
    };
    return pages.at(page);
}

class Model {
public:
    Model(const Setup &s, Tally *t)
        : setup(s), tally(t), rng(s.seed)
    {
        for (int length : {1, 4, 24, 32}) {
            for (int v = 0; v < kVariants; ++v) {
                QByteArray b(length, '\0');
                if (v > 0) {
                    for (char &c : b)
                        c = char(pick(1, 255));
                }
                if (length == 32)
                    b = QByteArray(v == 0 ? "" : v == 1 ? "pump station" : "north gate").leftJustified(32, '\0');
                variants[length].append(b);
            }
        }
        for (const Value &v : kValues)
            held.insert(v.get, variantOf(v.length));
    }

    void connect();
    void operation();

private:
    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); }
    bool chance(int percent) { return pick(0, 99) < percent; }
    QByteArray variantOf(int length) { return variants[length].at(pick(0, kVariants - 1)); }
    void say(const char *what, const QByteArray &bytes = QByteArray()) const;

    // ---- The line and the device ----
    // The device has the request, and answers it in turn; the own answer's
    // frame.
    QByteArray deviceTakes(uint8_t type, const QByteArray &payload);
    bool nextArrivalBy(qint64 until, qint64 *at) const;
    QByteArray popArrival();

    // ---- The link, as it does it ----
    void takeInput();
    // One request on the line; true when it took an answer (judge.answer()).
    bool exchange(uint8_t type, const QByteArray &payload, bool added);
    bool askOnLine(const QByteArray &get, bool added, bool *metRefusal);
    bool askGet(const QByteArray &get, QByteArray *frame, bool added, bool *metRefusal = nullptr);
    // The values the operation took (GETs answered with one).
    QSet<QByteArray> readKeys;
    // A SET and its read-back.
    enum class Written { Taken, Named, Unanswered, Uncertain };
    Written setChecked(const QByteArray &set);
    bool settle(bool ending = false);
    void becomeUncertain(bool named, const QByteArray &key);

    // ---- The worker ----
    void beginOperation();
    void noteLineRepeats();
    void readPage(int page);
    void savePage(int page);
    void saveGpio();
    // The check before a write of these values; false when it refused.
    bool checkBeforeWrite(int page, const QVector<int> &values);
    void keepAnswer(int page, const QByteArray &get, const QByteArray &payload)
    {
        pageAnswers[page].insert(get, {payload, false});
    }

    Setup setup;
    Tally *tally;
    std::mt19937 rng;
    QHash<int, QVector<QByteArray>> variants;
    QHash<QByteArray, QByteArray> held;   // the device's values
    LineJudge judge;
    std::multimap<qint64, QByteArray> line;
    qint64 now = 1000;
    qint64 deviceFreeAt = 0;
    // The device's own answers to the SETs of the operation, by their payload.
    QVector<QPair<QByteArray, bool>> setOutcomes;   // [SET payload, refused]

    // The link's operation.
    bool uncertain = false;
    bool namedSetting = false;   // a SET failed by name
    QByteArray namedKey;
    bool opUnanswered = false;
    // The last exchange took an answer of its kind at another length: the
    // device's answer at no form of the value, which is no value.
    bool tookMisfit = false;
    int opWrites = 0;
    LineJudge::Strays inStepAt;
    int sinceInStep = 0;
    bool refusedSinceInStep = false;
    QVector<QPair<QByteArray, QByteArray>> askedOnce;
    QHash<QByteArray, QByteArray> readBeforeWrite;

    // The worker's.
    struct PageAnswer {
        QByteArray payload;
        bool lineRepeatedSince = false;
    };
    QHash<int, QHash<QByteArray, PageAnswer>> pageAnswers;
    QVector<QByteArray> lastReadKeys;
    bool lineRepeatTold = false;
    // The window's: what each page shows, where its read ended well, and
    // what the user typed over it since (it stays typed until the page is
    // read again, a save that failed included).
    QHash<int, QHash<int, QByteArray>> shown;
    QHash<int, QHash<int, QByteArray>> typed;
    int lastReadPage = -1;
};

void Model::say(const char *what, const QByteArray &bytes) const
{
    if (setup.trace)
        std::fprintf(stderr, "%8lld %-28s %s\n", now, what, bytes.toHex(' ').constData());
}

QByteArray Model::deviceTakes(uint8_t type, const QByteArray &payload)
{
    const QByteArray request = DvpFrame::build(type, payload);
    const qint64 in = now + judge.lineTimeMs(request.size());
    int late = 0;
    switch (setup.lateness) {
    case Lateness::Constant:
        late = setup.lateMs;
        break;
    case Lateness::Varying:
        late = pick(0, setup.lateMs);
        break;
    case Lateness::Spiky:
        late = chance(10) ? setup.lateMs : 0;
        break;
    }
    QByteArray answer;
    switch (type) {
    case DVP_FRAME_LOGIN:
        answer = DvpFrame::build(DVP_REPLY_LOGIN, QByteArray(1, '\0'));
        break;
    case DVP_FRAME_KEEPALIVE:
        answer = DvpFrame::build(DVP_REPLY_KEEPALIVE, QByteArray());
        break;
    case DVP_FRAME_GET:
        answer = DvpFrame::build(DVP_REPLY_GET, held.value(payload));
        break;
    case DVP_FRAME_SET: {
        const bool refused = chance(setup.refusePercent);
        if (!refused) {
            const QByteArray get = ParameterIds::readBackOf(payload);
            QByteArray data = payload.mid(get.size());
            const QByteArray before = held.value(get);
            if (data.size() < before.size())
                data = data.leftJustified(before.size(), '\0');
            held.insert(get, data);
        }
        setOutcomes.append({payload, refused});
        answer = DvpFrame::build(DVP_REPLY_SET, QByteArray(1, refused ? '\1' : '\0'));
        break;
    }
    default:
        return QByteArray();
    }
    const qint64 done = std::max(in + late, deviceFreeAt) + judge.lineTimeMs(answer.size());
    deviceFreeAt = done;
    line.insert({done, answer});
    if (setup.trace)
        std::fprintf(stderr, "         own answer at %lld (%d late)\n", done, late);
    if (chance(setup.repeatPercent)) {
        const qint64 at = done + pick(0, setup.repeatMaxMs);
        line.insert({at, answer});
        if (setup.trace)
            std::fprintf(stderr, "         its copy at %lld\n", at);
    }
    return answer;
}

bool Model::nextArrivalBy(qint64 until, qint64 *at) const
{
    if (line.empty() || line.begin()->first > until)
        return false;
    *at = line.begin()->first;
    return true;
}

QByteArray Model::popArrival()
{
    const QByteArray frame = line.begin()->second;
    line.erase(line.begin());
    return frame;
}

// ---- The link ----

void Model::takeInput()
{
    qint64 at = 0;
    while (nextArrivalBy(now, &at)) {
        const QByteArray frame = popArrival();
        say("  found", frame);
        judge.bytesRead(frame);
    }
}

bool Model::exchange(uint8_t type, const QByteArray &payload, bool added)
{
    // The host's own pace between requests.
    now += pick(0, 2);
    takeInput();
    if (added)
        ++tally->added;
    else
        ++tally->requests;
    const DvpFrame::ReplyLengths lengths =
        type == DVP_FRAME_GET
            ? DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()), payload.size())
            : DvpFrame::ReplyLengths();
    judge.requestAbout(type, lengths);
    say(type == DVP_FRAME_GET ? "GET" : type == DVP_FRAME_SET ? "SET" : type == DVP_FRAME_LOGIN ? "login" : "keep-alive",
        payload);
    deviceTakes(type, payload);
    judge.requestSent();
    const qint64 deadline = now + Timing::ms(Timing::LinkReplyWait);
    for (;;) {
        if (judge.phase() != LineJudge::Phase::Reading)
            break;
        qint64 at = 0;
        if (!nextArrivalBy(deadline, &at)) {
            now = std::max(now, deadline);
            break;
        }
        now = std::max(now, at);
        const QByteArray frame = popArrival();
        say("  comes", frame);
        judge.bytesRead(frame);
    }
    const bool answered =
        judge.phase() == LineJudge::Phase::Answered || judge.phase() == LineJudge::Phase::Misfit;
    tookMisfit = judge.phase() == LineJudge::Phase::Misfit;
    judge.exchangeEnded(true);
    ++sinceInStep;
    if (!answered)
        opUnanswered = true;
    if (type == DVP_FRAME_LOGIN && answered && !added) {
        inStepAt = judge.strays();
        sinceInStep = 0;
    }
    if (setup.trace)
        std::fprintf(stderr, "         took %s, repeats %d\n", judge.answer().toHex(' ').constData(),
                     int(judge.repeats()));
    return answered;
}

bool Model::askOnLine(const QByteArray &get, bool added, bool *metRefusal)
{
    if (!exchange(DVP_FRAME_GET, get, added))
        return false;
    if (!judge.doubtful()) {
        askedOnce.append({get, judge.answer()});
        return true;
    }
    QByteArray previous = judge.answer();
    bool refused = isRefusal(previous);
    for (int asks = 1; asks < kMostAsks; ++asks) {
        if (!exchange(DVP_FRAME_GET, get, true))
            return false;
        const QByteArray taken = judge.answer();
        if (taken == previous) {
            if (metRefusal)
                *metRefusal = refused && !isRefusal(taken);
            return true;
        }
        refused = refused || isRefusal(taken);
        previous = taken;
    }
    becomeUncertain(false, get);
    return false;
}

bool Model::askGet(const QByteArray &get, QByteArray *frame, bool added, bool *metRefusal)
{
    const auto cached = readBeforeWrite.constFind(get);
    if (cached != readBeforeWrite.constEnd()) {
        *frame = *cached;
        return true;
    }
    const bool r = askOnLine(get, added, metRefusal);
    *frame = judge.answer();
    // An answer at no form is the device's, and no value of it.
    if (r && tookMisfit) {
        frame->clear();
        return true;
    }
    if (r && isValue(*frame))
        readKeys.insert(get);
    return r;
}

void Model::becomeUncertain(bool named, const QByteArray &key)
{
    if (uncertain)
        return;
    uncertain = true;
    namedSetting = named;
    namedKey = key;
}

Model::Written Model::setChecked(const QByteArray &set)
{
    ++opWrites;
    // Before the first SET, on a line that never repeated, one keep-alive
    // after what the write read; before every SET, the line settled where
    // it has shown it repeats.
    const bool goesBy = !readBeforeWrite.isEmpty()
                        || std::any_of(readKeys.cbegin(), readKeys.cend(),
                                       [](const QByteArray &get) { return ParameterIds::holdsWrittenValue(get); });
    if (opWrites == 1 && !judge.doubtful() && sinceInStep > 0 && goesBy
        && !exchange(DVP_FRAME_KEEPALIVE, QByteArray(), true))
        return Written::Unanswered;
    if (!settle() || uncertain)
        return Written::Uncertain;
    readBeforeWrite.remove(ParameterIds::heldValueOf(set));
    askedOnce.erase(std::remove_if(askedOnce.begin(), askedOnce.end(),
                                   [&](const QPair<QByteArray, QByteArray> &a) {
                                       return ParameterIds::sameValue(a.first, set);
                                   }),
                    askedOnce.end());
    if (!exchange(DVP_FRAME_SET, set, false))
        return Written::Unanswered;
    const bool refusal = isRefusal(judge.answer());
    const QByteArray get = ParameterIds::readBackOf(set);
    const bool repeating = judge.doubtful();
    QByteArray frame;
    if (refusal) {
        refusedSinceInStep = true;
        if (!repeating)
            return Written::Named;
        const bool notHolding =
            askGet(get, &frame, true) && isValue(frame) && !ParameterIds::readBackHolds(set, payloadOf(frame));
        becomeUncertain(notHolding, get);
        return Written::Uncertain;
    }
    bool metRefusal = false;
    bool answered = askGet(get, &frame, true, &metRefusal);
    if (!uncertain && answered && isRefusal(frame)) {
        metRefusal = true;
        answered = askGet(get, &frame, true);
    }
    if (answered && isValue(frame)) {
        if (!ParameterIds::readBackHolds(set, payloadOf(frame))) {
            if (repeating) {
                becomeUncertain(true, get);
                return Written::Uncertain;
            }
            // A clean line: asked once more, the same value twice names it.
            QByteArray again;
            const bool answeredAgain = askGet(get, &again, true);
            if (uncertain)
                return Written::Uncertain;
            if (!answeredAgain)
                return Written::Unanswered;
            if (again == frame) {
                if (judge.doubtful()) {
                    becomeUncertain(true, get);
                    return Written::Uncertain;
                }
                return Written::Named;
            }
            becomeUncertain(false, get);
            return Written::Uncertain;
        }
        if (metRefusal) {
            becomeUncertain(false, get);
            return Written::Uncertain;
        }
        return Written::Taken;
    }
    if (uncertain)
        return Written::Uncertain;
    if (!answered)
        return Written::Unanswered;
    becomeUncertain(false, get);
    return Written::Uncertain;
}

bool Model::settle(bool ending)
{
    // A setting found not written on a line that repeats stands only where
    // the line is then put in step without a stray.
    const bool notWrittenFound = uncertain && namedSetting;
    if (uncertain && !notWrittenFound)
        return false;
    takeInput();
    // A write that ends on a line that never repeated: one keep-alive.
    if (ending && opWrites > 0 && !judge.doubtful() && sinceInStep > 0 && !opUnanswered
        && judge.strays().all() == inStepAt.all()) {
        if (!exchange(DVP_FRAME_KEEPALIVE, QByteArray(), true))
            return true;
        sinceInStep = 0;
    }
    const bool strayCame = judge.strays().all() != inStepAt.all();
    if (!judge.doubtful() && !strayCame)
        return !uncertain;
    if ((sinceInStep == 0 && !strayCame) || opUnanswered)
        return !uncertain;
    bool certain = true;
    QVector<QPair<QByteArray, QByteArray>> once = std::exchange(askedOnce, {});
    if (notWrittenFound)
        once.clear();
    for (const QPair<QByteArray, QByteArray> &asked : qAsConst(once)) {
        const bool answered = askOnLine(asked.first, true, nullptr);
        if (!answered || judge.answer() != asked.second) {
            becomeUncertain(false, asked.first);
            certain = false;
            break;
        }
    }
    // A keep-alive, a login and a keep-alive, as the link sends them; a
    // repeat of their kind seen since the line was last in step may stand
    // in for one of them.
    const int barriersBefore = inStepAt.other;
    certain = certain && exchange(DVP_FRAME_KEEPALIVE, QByteArray(), true);
    certain = certain && exchange(DVP_FRAME_LOGIN, QByteArray("123456"), true);
    certain = certain && exchange(DVP_FRAME_KEEPALIVE, QByteArray(), true);
    const LineJudge::Strays after = judge.strays();
    if (certain
        && (after.other != barriersBefore || after.get - inStepAt.get > 1 || after.refused != inStepAt.refused
            || (refusedSinceInStep && after.taken != inStepAt.taken)))
        certain = false;
    if (!certain && notWrittenFound)
        namedSetting = false;
    else if (!certain)
        becomeUncertain(false, QByteArray());
    inStepAt = after;
    sinceInStep = 0;
    refusedSinceInStep = false;
    return !uncertain;
}

// ---- The worker ----

void Model::beginOperation()
{
    ++tally->operations;
    // The device changes a value on its own now and then (its keys, another
    // program).
    if (chance(setup.changePercent)) {
        const int v = pick(0, kDescription);
        held.insert(kValues[v].get, variantOf(kValues[v].length));
        say("== the device changes", kValues[v].get);
    }
    say("== operation");
    takeInput();
    uncertain = false;
    namedSetting = false;
    namedKey.clear();
    opUnanswered = false;
    opWrites = 0;
    inStepAt = judge.strays();
    sinceInStep = 0;
    refusedSinceInStep = false;
    askedOnce.clear();
    readBeforeWrite.clear();
    setOutcomes.clear();
    readKeys.clear();
    noteLineRepeats();
    // Every cabled request logs in again first.
    exchange(DVP_FRAME_LOGIN, QByteArray("123456"), false);
}

void Model::noteLineRepeats()
{
    if (lineRepeatTold || !judge.repeats())
        return;
    lineRepeatTold = true;
    if (lastReadPage >= 0) {
        for (const QByteArray &key : qAsConst(lastReadKeys)) {
            const auto it = pageAnswers[lastReadPage].find(key);
            if (it != pageAnswers[lastReadPage].end())
                it->lineRepeatedSince = true;
        }
        // The window: the last read's page no longer shows what the device holds.
        shown.remove(lastReadPage);
    }
    say("== the line repeats");
}

void Model::readPage(int page)
{
    beginOperation();
    const QHash<QByteArray, QByteArray> before = held;
    QHash<int, QByteArray> took;
    bool failed = false;
    for (int v : valuesOf(page)) {
        QByteArray frame;
        if (!askGet(kValues[v].get, &frame, false) || !isValue(frame)) {
            failed = true;
            break;
        }
        took.insert(v, payloadOf(frame));
    }
    const bool certain = settle(true);
    noteLineRepeats();
    if (failed || !certain) {
        ++tally->boxes;
        if (!certain)
            ++tally->cannotTell;
        return;
    }
    ++tally->certain;
    // What the page shows, against what the device held: the value as the
    // link reads it from the answer (a number's first bytes of a longer
    // answer, a record cut to its size), not the answer's bytes.
    for (auto it = took.constBegin(); it != took.constEnd(); ++it) {
        const QByteArray &get = kValues[it.key()].get;
        if (ParameterIds::stillHolds(get, before.value(get), it.value()))
            continue;
        ++(judge.repeats() ? tally->wrongValue : tally->shownEarly);
        if (setup.trace)
            std::fprintf(stderr, "         !! %s SHOWN WRONG %s: %s, holds %s\n", judge.repeats() ? "" : "(early)",
                         kValues[it.key()].get.toHex(' ').constData(), it.value().toHex(' ').constData(),
                         before.value(kValues[it.key()].get).toHex(' ').constData());
    }
    if (page == Status)
        return;
    shown.insert(page, took);
    typed.remove(page);
    lastReadPage = page;
    lastReadKeys.clear();
    for (auto it = took.constBegin(); it != took.constEnd(); ++it) {
        keepAnswer(page, kValues[it.key()].get, it.value());
        lastReadKeys.append(kValues[it.key()].get);
    }
}

bool Model::checkBeforeWrite(int page, const QVector<int> &values)
{
    const QHash<QByteArray, PageAnswer> answers = pageAnswers.value(page);
    for (int v : values) {
        const QByteArray &get = kValues[v].get;
        const auto answer = answers.constFind(get);
        if (answer == answers.constEnd())
            continue;
        if (answer->lineRepeatedSince)
            return false;
        QByteArray frame;
        const bool answered = askGet(get, &frame, true);
        if (uncertain || !answered || !isValue(frame) || payloadOf(frame) != answer->payload) {
            if (answered && !uncertain)
                ++tally->refusedChanged;
            return false;
        }
        readBeforeWrite.insert(get, frame);
    }
    noteLineRepeats();
    for (int v : values) {
        const auto answer = pageAnswers.value(page).constFind(kValues[v].get);
        if (answer != pageAnswers.value(page).constEnd() && answer->lineRepeatedSince)
            return false;
    }
    return true;
}

void Model::savePage(int page)
{
    // A page whose read did not end well refuses its save, sending nothing.
    if (!shown.contains(page))
        return;
    const QHash<int, QByteArray> read = shown.value(page);
    QVector<int> values;
    for (int v : valuesOf(page)) {
        if (!kValues[v].live)
            values.append(v);
    }
    beginOperation();
    const QHash<QByteArray, QByteArray> before = held;
    QHash<QByteArray, bool> unedited;   // SET payload -> sent as the page read it
    QByteArray failureKey;              // the setting a failure named
    bool failed = !checkBeforeWrite(page, values);
    QVector<QByteArray> written;
    for (int i = 0; !failed && i < values.size(); ++i) {
        const int v = values.at(i);
        if (chance(30))
            typed[page].insert(v, variantOf(kValues[v].length));
        const bool edited = typed.value(page).contains(v);
        QByteArray data = edited ? typed.value(page).value(v) : read.value(v);
        if (kValues[v].text) {
            const int zero = data.indexOf('\0');
            data = zero < 0 ? data : data.left(zero);
        }
        const QByteArray set = kValues[v].get + data;
        unedited.insert(set, !edited);
        const Written w = setChecked(set);
        if (w != Written::Taken) {
            failed = true;
            if (w == Written::Named)
                failureKey = kValues[v].get;
            break;
        }
        written.append(set);
    }
    // The failure is named once the line is settled: on a line that cannot
    // tell, the box says that instead. Only a write about to end well sends
    // its last keep-alive.
    const bool certain = settle(!failed);
    noteLineRepeats();
    // Lost updates: a SET the device took that sent the page's read back
    // over another value the device held when the save began.
    for (const QPair<QByteArray, bool> &o : qAsConst(setOutcomes)) {
        if (o.second || !unedited.value(o.first))
            continue;
        const QByteArray get = ParameterIds::readBackOf(o.first);
        const QByteArray was = before.value(get);
        const QByteArray data = o.first.mid(get.size());
        if (was != data.leftJustified(was.size(), '\0')) {
            ++tally->lostUpdate;
            if (setup.trace)
                std::fprintf(stderr, "         !! LOST UPDATE %s over %s\n", o.first.toHex(' ').constData(),
                             was.toHex(' ').constData());
        }
    }
    const bool box = failed || !certain || uncertain;
    if (!box) {
        ++tally->certain;
        for (const QPair<QByteArray, bool> &o : qAsConst(setOutcomes)) {
            if (!o.second)
                continue;
            ++tally->falseTaken;
            if (setup.trace)
                std::fprintf(stderr, "         !! FALSE TAKEN %s\n", o.first.toHex(' ').constData());
        }
        // The page shows what it saved; the worker keeps what was read back.
        QHash<int, QByteArray> now = read;
        for (const QByteArray &set : qAsConst(written)) {
            const QByteArray get = ParameterIds::readBackOf(set);
            for (int v : values) {
                if (kValues[v].get == get)
                    now.insert(v, held.value(get));
            }
            keepAnswer(page, get, held.value(get));
        }
        shown.insert(page, now);
        typed.remove(page);
        return;
    }
    // What a failed save wrote and read back is what the device holds.
    if (!uncertain) {
        for (const QByteArray &set : qAsConst(written))
            keepAnswer(page, ParameterIds::readBackOf(set), held.value(ParameterIds::readBackOf(set)));
    }
    ++tally->boxes;
    if (uncertain && !namedSetting)
        ++tally->cannotTell;
    // The box names a setting where the failure was named and the line did
    // not turn out uncertain, or where a read-back found another value.
    const QByteArray namedKey = uncertain ? (namedSetting ? this->namedKey : QByteArray()) : failureKey;
    if (namedKey.isEmpty())
        return;
    // A box that names a setting: the device did not take a SET of it.
    bool right = false;
    for (const QPair<QByteArray, bool> &o : qAsConst(setOutcomes))
        right = right || (o.first.startsWith(namedKey) && (o.second || held.value(namedKey) != o.first.mid(namedKey.size())));
    if (!right) {
        ++tally->wrongName;
        if (setup.trace)
            std::fprintf(stderr, "         !! WRONG NAME\n");
    }
}

void Model::saveGpio()
{
    // The GPIO save: each record read, the page's fields changed in it,
    // written back; then the counter.
    if (!shown.contains(Gpio))
        return;
    beginOperation();
    const QHash<QByteArray, QByteArray> before = held;
    bool failed = !checkBeforeWrite(Gpio, {kGpio1, kGpio2});
    QHash<QByteArray, bool> unedited;
    for (int v : {kGpio1, kGpio2}) {
        if (failed)
            break;
        QByteArray frame;
        if (!askGet(kValues[v].get, &frame, false) || !isValue(frame)) {
            failed = true;
            break;
        }
        QByteArray record = payloadOf(frame).left(4);
        const bool edited = chance(40);
        if (edited)
            record[0] = char(pick(0, 1));
        const QByteArray set = kValues[v].get + record;
        unedited.insert(set, !edited);
        if (setChecked(set) != Written::Taken) {
            failed = true;
            break;
        }
    }
    if (!failed) {
        QByteArray frame;
        askGet(kValues[kSignal].get, &frame, false);
    }
    const bool certain = settle(!failed);
    noteLineRepeats();
    for (const QPair<QByteArray, bool> &o : qAsConst(setOutcomes)) {
        if (o.second || !unedited.value(o.first))
            continue;
        const QByteArray get = ParameterIds::readBackOf(o.first);
        if (before.value(get) != o.first.mid(get.size())) {
            ++tally->lostUpdate;
            if (setup.trace)
                std::fprintf(stderr, "         !! LOST UPDATE %s over %s\n", o.first.toHex(' ').constData(),
                             before.value(get).toHex(' ').constData());
        }
    }
    if (!failed && certain && !uncertain) {
        ++tally->certain;
        for (const QPair<QByteArray, bool> &o : qAsConst(setOutcomes)) {
            tally->falseTaken += o.second ? 1 : 0;
            if (o.second && setup.trace)
                std::fprintf(stderr, "         !! FALSE TAKEN %s\n", o.first.toHex(' ').constData());
        }
        QHash<int, QByteArray> now;
        for (int v : {kGpio1, kGpio2}) {
            keepAnswer(Gpio, kValues[v].get, held.value(kValues[v].get));
            now.insert(v, held.value(kValues[v].get));
        }
        shown.insert(Gpio, now);
        return;
    }
    ++tally->boxes;
    if (uncertain)
        ++tally->cannotTell;
}

void Model::connect()
{
    judge.forgetLine();
    // The connection: its login, and the status read.
    readPage(Status);
}

void Model::operation()
{
    switch (pick(0, 6)) {
    case 0:
        readPage(Channels);
        break;
    case 1:
        readPage(General);
        break;
    case 2:
        readPage(Gpio);
        break;
    case 3:
        readPage(Status);
        break;
    case 4:
        savePage(Channels);
        break;
    case 5:
        savePage(General);
        break;
    default:
        saveGpio();
        break;
    }
    // The user's pace between operations.
    now += pick(0, 600);
}

} // namespace

Tally run(const Setup &setup)
{
    Tally tally;
    Model model(setup, &tally);
    model.connect();
    for (int i = 0; i < setup.operations; ++i)
        model.operation();
    return tally;
}

Setup fromBytes(const uint8_t *data, size_t size)
{
    const auto byte = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };
    Setup s;
    s.seed = uint32_t(byte(0)) | uint32_t(byte(1)) << 8 | uint32_t(byte(2)) << 16 | uint32_t(byte(3)) << 24;
    static const int kLates[] = {0, 40, 80, 160, 300};
    static const Lateness kKinds[] = {Lateness::Constant, Lateness::Varying, Lateness::Spiky};
    s.lateness = kKinds[byte(4) % 3];
    s.lateMs = kLates[byte(5) % 5];
    if (s.lateness != Lateness::Constant && s.lateMs == 0)
        s.lateMs = 300;
    s.repeatPercent = byte(6) % 101;
    static const int kCopyMs[] = {500, 20, 50};
    s.repeatMaxMs = kCopyMs[byte(10) % 3];
    s.refusePercent = byte(7) % 51;
    s.changePercent = byte(9) % 21;
    static const int kOperations[] = {1, 3, 10, 100};
    s.operations = kOperations[byte(8) % 4];
    return s;
}

QString describe(const Setup &s)
{
    static const char *const kinds[] = {"constant", "varying", "spiky"};
    return QStringLiteral("seed %1, %2 %3 ms late, %4 % repeated up to %5 ms, %6 % refused, %7 % changed, %8 operations")
        .arg(s.seed)
        .arg(QLatin1String(kinds[int(s.lateness)]))
        .arg(s.lateMs)
        .arg(s.repeatPercent)
        .arg(s.repeatMaxMs)
        .arg(s.refusePercent)
        .arg(s.changePercent)
        .arg(s.operations);
}

} // namespace JudgeModel
