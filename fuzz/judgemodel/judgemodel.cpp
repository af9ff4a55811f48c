#include "judgemodel.h"

#include "link/dvpframe.h"
#include "link/linejudge.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"

#include <QByteArray>
#include <QHash>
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
    checks += t.checks;
    certain += t.certain;
    boxes += t.boxes;
    settingsNamed += t.settingsNamed;
    wrongValue += t.wrongValue;
    wrongLive += t.wrongLive;
    falseTaken += t.falseTaken;
    wrongName += t.wrongName;
    lateOwn += t.lateOwn;
}

namespace {

QByteArray bytesOf(std::initializer_list<uint8_t> values)
{
    QByteArray out;
    for (uint8_t v : values)
        out.append(char(v));
    return out;
}

// A value the device keeps: its GET, and whether a SET writes it.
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

// A frame on the line: when it is in whole, and which request it answers
// (-1: a copy).
struct Arrival {
    QByteArray frame;
    int own = -1;
};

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
                if (length == 32) {
                    // A text: some letters and zeros.
                    b = QByteArray(v == 0 ? "" : v == 1 ? "pump station" : "north gate").leftJustified(32, '\0');
                }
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
    void deviceTakes(uint8_t type, const QByteArray &payload, int exchange);
    void put(qint64 at, const QByteArray &frame, int own);
    bool nextArrivalBy(qint64 until, qint64 *at) const;
    Arrival popArrival();

    // ---- The link, as the link does it ----
    void takeInput();
    void awaitQuietLine();
    void watchUntil(qint64 until);
    void settleDoubt(bool beforeWrite);
    bool watchRepeats();
    // The result: 0, the result byte, or -1 (no answer, or none it reads).
    int exchange(uint8_t type, const QByteArray &payload, bool check = false);

    // ---- The worker ----
    void beginOperation();
    void endOperation(bool failed, const QByteArray &named);
    void readPage(const QVector<int> &values);
    void savePage(const QVector<int> &values);
    void saveGpio();

    Setup setup;
    Tally *tally;
    std::mt19937 rng;
    QHash<int, QVector<QByteArray>> variants;
    QHash<QByteArray, QByteArray> held;   // the device's values
    LineJudge judge;
    std::multimap<qint64, Arrival> line;
    qint64 now = 1000;
    qint64 lastHeard = -1;
    qint64 deviceFreeAt = 0;
    // The operation's requests: what each took, and its own answer.
    struct Sent {
        uint8_t type = 0;
        QByteArray payload;
        QByteArray own;
        QByteArray took;
        int valueIndex = -1;
    };
    QVector<Sent> sent;
    // What each page showed last, where its read ended without doubt.
    QHash<int, QByteArray> shown;
};

void Model::say(const char *what, const QByteArray &bytes) const
{
    if (setup.trace)
        std::fprintf(stderr, "%8lld %-28s %s\n", now, what, bytes.toHex(' ').constData());
}

void Model::put(qint64 at, const QByteArray &frame, int own)
{
    line.insert({at, Arrival{frame, own}});
}

bool Model::nextArrivalBy(qint64 until, qint64 *at) const
{
    if (line.empty() || line.begin()->first > until)
        return false;
    *at = line.begin()->first;
    return true;
}

Arrival Model::popArrival()
{
    Arrival a = line.begin()->second;
    line.erase(line.begin());
    return a;
}

void Model::deviceTakes(uint8_t type, const QByteArray &payload, int exchange)
{
    // The device has the request once it is in over the line, and answers
    // one request at a time, in turn.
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
    if (late > judge.turnaroundMs(type))
        ++tally->lateOwn;
    QByteArray answer;
    switch (type) {
    case DVP_FRAME_LOGIN:
        answer = DvpFrame::build(DVP_REPLY_LOGIN, QByteArray(1, '\0'));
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
        answer = DvpFrame::build(DVP_REPLY_SET, QByteArray(1, refused ? '\1' : '\0'));
        break;
    }
    default:
        return;
    }
    const qint64 done = std::max(in + late, deviceFreeAt) + judge.lineTimeMs(answer.size());
    deviceFreeAt = done;
    put(done, answer, exchange);
    if (exchange >= 0)
        sent[exchange].own = answer;
    if (setup.trace)
        std::fprintf(stderr, "         own answer at %lld (%d late)\n", done, late);
    if (chance(setup.repeatPercent)) {
        const qint64 at = done + pick(0, setup.repeatMaxMs);
        put(at, answer, -1);
        if (setup.trace)
            std::fprintf(stderr, "         its copy at %lld\n", at);
    }
}

// ---- The link ----

void Model::takeInput()
{
    // What the port holds, read without waiting: it may have come at any
    // time since the line was last looked at.
    qint64 at = 0;
    bool any = false;
    while (nextArrivalBy(now, &at)) {
        const QByteArray frame = popArrival().frame;
        say("  found", frame);
        judge.bytesRead(frame, now, false);
        any = true;
    }
    if (any)
        lastHeard = now;
    else
        judge.foundEmpty(now);
    judge.judgeWaiting();
}

void Model::awaitQuietLine()
{
    takeInput();
    if (lastHeard < 0)
        return;
    const qint64 bound = now + Timing::ms(Timing::LinkReplyWait);
    for (;;) {
        const qint64 quietAt = lastHeard + Timing::ms(Timing::LinkLineQuiet);
        if (quietAt <= now || now >= bound)
            break;
        qint64 at = 0;
        if (nextArrivalBy(quietAt, &at)) {
            now = std::max(now, at);
            takeInput();
            continue;
        }
        now = quietAt;
    }
    judge.dropUnderWay();
}

void Model::watchUntil(qint64 until)
{
    for (;;) {
        takeInput();
        if (until - now <= 0)
            break;
        qint64 at = 0;
        if (nextArrivalBy(until, &at))
            now = std::max(now, at);
        else
            now = until;
    }
}

void Model::settleDoubt(bool beforeWrite)
{
    if (!judge.checksDue(beforeWrite))
        return;
    watchUntil(judge.settleUntilMs());
    if (!judge.onlyProbeDue(beforeWrite))
        awaitQuietLine();
    QByteArray get;
    while (judge.nextCheck(beforeWrite, &get)) {
        ++tally->checks;
        exchange(DVP_FRAME_GET, get, true);
    }
}

bool Model::watchRepeats()
{
    for (int round = 0; round < 3; ++round) {
        settleDoubt(false);
        watchUntil(judge.watchUntilMs());
        if (!judge.checksDue(false))
            break;
    }
    return judge.uncertain();
}

int Model::exchange(uint8_t type, const QByteArray &payload, bool check)
{
    if (type == DVP_FRAME_SET) {
        settleDoubt(true);
        if (judge.uncertain())
            return -1;
    }
    // The host's own pace between requests.
    now += pick(0, 2);
    const DvpFrame::ReplyLengths lengths =
        type == DVP_FRAME_GET
            ? DvpFrame::replyLengths(reinterpret_cast<const uint8_t *>(payload.constData()), payload.size())
            : DvpFrame::ReplyLengths();
    judge.requestAbout(type, lengths, payload);
    takeInput();
    if (judge.repeats() && judge.recentAnswerFits(now))
        awaitQuietLine();
    int index = -1;
    if (!check) {
        index = sent.size();
        Sent s;
        s.type = type;
        s.payload = payload;
        sent.append(s);
        ++tally->requests;
    }
    say(check ? "check" : type == DVP_FRAME_GET ? "GET" : type == DVP_FRAME_SET ? "SET" : "request", payload);
    deviceTakes(type, payload, index);
    judge.requestSent(now, DvpFrame::build(type, payload).size());
    const qint64 deadline = now + Timing::ms(Timing::LinkReplyWait);
    for (;;) {
        const LineJudge::Phase phase = judge.phase();
        if (phase == LineJudge::Phase::Answered || phase == LineJudge::Phase::Failed)
            break;
        qint64 wait = deadline;
        if (judge.misfitUntilMs() >= 0)
            wait = std::min(wait, judge.misfitUntilMs());
        qint64 at = 0;
        if (!nextArrivalBy(wait, &at)) {
            now = std::max(now, wait);
            break;
        }
        now = std::max(now, at);
        lastHeard = now;
        const QByteArray frame = popArrival().frame;
        say("  comes", frame);
        judge.bytesRead(frame, now, true);
    }
    if (judge.phase() == LineJudge::Phase::Reading)
        judge.readEnded(now, true);
    int result = -1;
    if (judge.phase() == LineJudge::Phase::Answered) {
        const QByteArray &answer = judge.answer();
        if (index >= 0)
            sent[index].took = answer;
        const DvpFrame::Parsed p =
            DvpFrame::parse(reinterpret_cast<const uint8_t *>(answer.constData()), answer.size());
        result = p.type == DVP_REPLY_GET ? 0 : p.payloadLength > 0 ? p.payload[0] : -1;
    }
    judge.exchangeEnded(true, now);
    if (setup.trace)
        std::fprintf(stderr, "         result %d, uncertain %d, finding %d\n", result, int(judge.uncertain()),
                     int(judge.checkFinding().kind));
    return result;
}

// ---- The worker ----

void Model::beginOperation()
{
    say("== operation");
    takeInput();
    judge.beginOperation(now);
    sent.clear();
    // Every cabled request logs in again first.
    exchange(DVP_FRAME_LOGIN, QByteArray("123456"));
}

void Model::endOperation(bool failed, const QByteArray &named)
{
    ++tally->operations;
    // The one report: a failure or the end is told once the line has been
    // watched, and the checks have settled what they could.
    const bool uncertain = watchRepeats();
    const LineJudge::Finding &f = judge.checkFinding();
    QByteArray setting = named;
    bool box = failed || uncertain;
    if (f.kind == LineJudge::Finding::NotWritten)
        setting = f.key;
    else if (uncertain)
        setting.clear();
    if (setup.trace)
        std::fprintf(stderr, "         == ends: failed %d, uncertain %d, finding %d, named %s\n", int(failed),
                     int(uncertain), int(f.kind), setting.toHex().constData());
    if (!box) {
        ++tally->certain;
        for (const Sent &s : sent) {
            if (s.type == DVP_FRAME_LOGIN || s.took == s.own)
                continue;
            if (s.type == DVP_FRAME_SET) {
                ++tally->falseTaken;
                if (setup.trace)
                    std::fprintf(stderr, "         !! FALSE TAKEN %s\n", s.payload.toHex(' ').constData());
                continue;
            }
            bool live = false;
            for (const Value &v : kValues)
                live = live || (v.get == s.payload && v.live);
            ++(live ? tally->wrongLive : tally->wrongValue);
            if (setup.trace)
                std::fprintf(stderr, "         !! WRONG %s: took %s own %s\n", live ? "live" : "value",
                             s.took.toHex(' ').constData(), s.own.toHex(' ').constData());
        }
        return;
    }
    ++tally->boxes;
    if (setting.isEmpty())
        return;
    // A box that names a setting: the device refused a SET of it.
    ++tally->settingsNamed;
    const QByteArray refused = DvpFrame::build(DVP_REPLY_SET, QByteArray(1, '\1'));
    bool right = false;
    for (const Sent &s : sent)
        right = right || (s.type == DVP_FRAME_SET && s.payload.left(setting.size()) == setting && s.own == refused);
    if (!right) {
        ++tally->wrongName;
        if (setup.trace)
            std::fprintf(stderr, "         !! WRONG NAME\n");
    }
}

void Model::readPage(const QVector<int> &values)
{
    beginOperation();
    bool failed = false;
    for (int v : values) {
        if (exchange(DVP_FRAME_GET, kValues[v].get) != 0) {
            failed = true;
            break;
        }
    }
    endOperation(failed, QByteArray());
    if (failed || judge.uncertain())
        return;
    for (const Sent &s : sent) {
        for (int v : values) {
            if (kValues[v].get == s.payload && s.type == DVP_FRAME_GET)
                shown.insert(v, s.took.mid(4, s.took.size() - 5));
        }
    }
}

void Model::savePage(const QVector<int> &values)
{
    // What the page shows goes back, and what the user changed.
    for (int v : values) {
        if (!shown.contains(v))
            return;
    }
    beginOperation();
    QByteArray named;
    for (int v : values) {
        QByteArray data = shown.value(v);
        if (chance(30))
            data = variantOf(kValues[v].length);
        if (kValues[v].text) {
            const int zero = data.indexOf('\0');
            data = zero < 0 ? data : data.left(zero);
        }
        if (exchange(DVP_FRAME_SET, kValues[v].get + data) != 0) {
            named = kValues[v].get;
            break;
        }
    }
    endOperation(!named.isEmpty(), named);
    if (!named.isEmpty() || judge.uncertain()) {
        for (int v : values)
            shown.remove(v);
    }
}

void Model::saveGpio()
{
    // Each record read first, the page's fields changed in it, written back;
    // then the counter, as the node's GPIO save does.
    beginOperation();
    QByteArray named;
    for (int v : {kGpio1, kGpio2}) {
        if (exchange(DVP_FRAME_GET, kValues[v].get) != 0) {
            named = kValues[v].get;
            break;
        }
        QByteArray record = sent.last().took.mid(4, 4);
        if (chance(40))
            record[0] = char(pick(0, 1));
        if (exchange(DVP_FRAME_SET, kValues[v].get + record) != 0) {
            named = kValues[v].get;
            break;
        }
    }
    if (named.isEmpty())
        exchange(DVP_FRAME_GET, kValues[kSignal].get);
    endOperation(!named.isEmpty(), named);
}

void Model::connect()
{
    judge.forgetLine();
    // The connection: its login, and the status read.
    readPage({kStatus, kSignal, kKeepPower});
}

void Model::operation()
{
    static const QVector<int> channels{kChannel1, kChannel1 + 1, kChannel1 + 2, kChannel1 + 3};
    static const QVector<int> general{kDescription, kInterval, kKeepPower, kSignal, kGpio1, kGpio2};
    static const QVector<int> generalSaved{kDescription, kInterval, kKeepPower, kGpio1, kGpio2};
    static const QVector<int> status{kStatus, kSignal, kInterval};
    switch (pick(0, 5)) {
    case 0:
        readPage(channels);
        break;
    case 1:
        readPage(general);
        break;
    case 2:
        readPage(status);
        break;
    case 3:
        savePage(channels);
        break;
    case 4:
        savePage(generalSaved);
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
    // The latenesses the promise is held to: constant, or varying from one
    // request to the next (a device prompt but now and then 300 ms late is
    // the long run's own row, bench/judgemodel).
    s.lateness = byte(4) % 2 ? Lateness::Varying : Lateness::Constant;
    s.lateMs = kLates[byte(5) % 5];
    if (s.lateness != Lateness::Constant && s.lateMs == 0)
        s.lateMs = 300;
    s.repeatPercent = byte(6) % 101;
    s.repeatMaxMs = 500;
    s.refusePercent = byte(7) % 51;
    s.operations = 20 + byte(8) % 60;
    return s;
}

QString describe(const Setup &s)
{
    static const char *const kinds[] = {"constant", "varying", "spiky"};
    return QStringLiteral("seed %1, %2 %3 ms late, %4 % repeated up to %5 ms, %6 % refused, %7 operations")
        .arg(s.seed)
        .arg(QLatin1String(kinds[int(s.lateness)]))
        .arg(s.lateMs)
        .arg(s.repeatPercent)
        .arg(s.repeatMaxMs)
        .arg(s.refusePercent)
        .arg(s.operations);
}

} // namespace JudgeModel
