/*
 * Simulates a device on a serial cable. Received bytes go through bytesReceived to the receiver,
 * which cuts them into frames; handleFrame logs each frame, lets the active faults act on it, and
 * has answer() work out the reply, which is queued for writing once the lock is released.
 * Parameter values live in one store, read through answerGet and written through applySet, while
 * LoRa registers, certificates, password and clock offset are kept apart from it. The state mutex
 * guards all of this: the public accessors take it themselves, whereas helpers such as answer,
 * applySet, takeFault and startRestart expect the caller to hold it.
 */
#include "cableddevice.h"

#include "simparams.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <QTimer>
#include <QtEndian>

namespace {

const QByteArray kImageBegin = QByteArrayLiteral("elvarona image begin@");
const QByteArray kImageEnd = QByteArrayLiteral("elvarona image end@");
// Caps both a GET answer and the list of Modbus values, so neither makes a longer payload than
// this.
constexpr int kMaxReplyPayload = 314;
// Reading and writing certificates both turn a block number into a file offset with this size, so
// the two must go on sharing it.
constexpr int kCertBlock = 128;

// The password field holds 6 characters; the device compares the way two
// C strings compare over at most that many, so a NUL ends either early.
bool passwordMatches(const QByteArray &given, const QByteArray &stored)
{
    // With "123456" stored, "123456789" matches because comparison stops after six characters,
    // while "123" fails at the fourth, where a NUL meets '4'.
    for (int i = 0; i < 6; ++i) {
        const char a = i < given.size() ? given.at(i) : '\0';
        const char b = i < stored.size() ? stored.at(i) : '\0';
        if (a != b)
            return false;
        if (a == '\0')
            return true;
    }
    return true;
}

// Builds a store key: the parameter id as the first byte, then the index bytes. A key therefore
// has at least one byte, which storedValues relies on when it reads the id back from position 0.
QByteArray key(quint8 id, const QByteArray &index)
{
    return QByteArray(1, char(id)) + index;
}

// Gives exactly the size asked for, cutting long input as well as filling short input with zeros.
// A size of 0 empties the array, which the certificate upload uses to start a file afresh.
QByteArray padded(QByteArray bytes, int size)
{
    if (bytes.size() > size)
        bytes.truncate(size);
    else
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Too few bytes give 0, which looks the same as a stored zero, so the callers check the length or
// pad to four bytes first.
quint32 le32(const QByteArray &b, int at)
{
    if (b.size() < at + 4)
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData() + at));
}

QByteArray le32Bytes(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data()));
    return b;
}

} // namespace

// For a received GET or SET the payload still begins with the id, so the id shows twice in the
// line. An id below 0 prints as "--", and the trim drops the blank left by an empty payload.
QString SimLogEntry::toString() const
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(direction == In ? QStringLiteral("in") : QStringLiteral("out"))
        .arg(type, 2, 16, QLatin1Char('0'))
        .arg(id < 0 ? QStringLiteral("--") : QStringLiteral("%1").arg(id, 2, 16, QLatin1Char('0')))
        .arg(QString::fromLatin1(payload.toHex()))
        .trimmed();
}

CabledDevice::CabledDevice(const SimModel &model, const QString &portName, QObject *parent)
    : CabledDevice(model, SimIdentity(), portName, parent)
{
}

CabledDevice::CabledDevice(const SimModel &model, const SimIdentity &identity, const QString &portName,
                           QObject *parent)
    : SimPort(portName, parent), deviceModel(model), ident(identity.over(modelIdentity(model)))
{
    loginPassword = QByteArrayLiteral("123456");
    loadDefaults();
    // The silence watch of the port and the stale gap of the receiver must hold the same time;
    // setReceiveTimeout changes both together for the same reason.
    watchLineSilence(receiver.staleGap());
}

SimIdentity CabledDevice::modelIdentity(const SimModel &model)
{
    SimIdentity id;
    id.productName = model.productName;
    id.partNumber = model.partNumber;
    id.firmware = model.softwareVersion;
    id.hardware = model.hardwareVersion;
    id.serialNumber = model.serialNumber;
    return id;
}

SimIdentity CabledDevice::identity() const
{
    QMutexLocker l(&state);
    return ident;
}

void CabledDevice::setIdentity(const SimIdentity &identity)
{
    QMutexLocker l(&state);
    ident = identity.over(ident);
    putIdentity();
}

QString CabledDevice::description() const
{
    return QStringLiteral("Simulated %1 on a cable").arg(QLatin1String(deviceModel.key));
}

QByteArray CabledDevice::password() const
{
    QMutexLocker l(&state);
    return loginPassword;
}

void CabledDevice::setPassword(const QByteArray &password)
{
    QMutexLocker l(&state);
    loginPassword = password;
}

// Reads through answerGet, so the value has the form a GET would give, but without login, faults
// or the reply length cap. An unknown id and an empty value both come back as an empty array.
QByteArray CabledDevice::param(quint8 id, const QByteArray &index) const
{
    QMutexLocker l(&state);
    return answerGet(id, index).value_or(QByteArray());
}

// Plants a value from the simulator's side. Read-only parameters and the ids listed below go
// straight into the store, because applySet would refuse a status block or a Modbus reading and
// would change just the region field of a part number. Everything else takes the path of a SET,
// except that a new application mode is stored at once without a restart.
void CabledDevice::setParam(quint8 id, const QByteArray &data, const QByteArray &index)
{
    QMutexLocker l(&state);
    const SimParams::Entry *entry = SimParams::find(id);
    if (entry && entry->kind == SimParams::Kind::ReadOnly) {
        store.insert(key(id, index), data);
        return;
    }
    if (id == SimParams::StatusData || id == SimParams::ProductName || id == SimParams::PartNumber
        || id == SimParams::ModbusValue) {
        store.insert(key(id, index), data);
        return;
    }
    applySet(id, index + data);
}

QByteArray CabledDevice::loraRegisters() const
{
    QMutexLocker l(&state);
    return lora;
}

// Leaves out read-only entries and values that are live or belong to the identity, so that what
// remains is settings. Keys are the store keys in hex, which cannot clash with the added name
// "lora".
QMap<QString, QByteArray> CabledDevice::storedValues() const
{
    QMutexLocker l(&state);
    QMap<QString, QByteArray> values;
    for (auto it = store.cbegin(); it != store.cend(); ++it) {
        const SimParams::Entry *entry = SimParams::find(quint8(it.key().at(0)));
        if (entry && entry->kind == SimParams::Kind::ReadOnly)
            continue;
        const quint8 id = quint8(it.key().at(0));
        if (id == SimParams::StatusData || id == SimParams::ModbusValue || id == SimParams::GpioCounter
            || id == SimParams::ProductName || id == SimParams::PartNumber)
            continue;
        values.insert(QString::fromLatin1(it.key().toHex()), it.value());
    }
    values.insert(QStringLiteral("lora"), lora);
    return values;
}

QMap<QString, QByteArray> CabledDevice::settingsSnapshot() const
{
    // storedValues takes the lock itself, so it runs before this method does.
    QMap<QString, QByteArray> out = storedValues();
    QMutexLocker l(&state);
    for (auto it = certificates.begin(); it != certificates.end(); ++it)
        out.insert(QStringLiteral("certificate %1").arg(it.key(), 2, 16, QLatin1Char('0')), it.value());
    out.insert(QStringLiteral("password"), loginPassword);
    out.insert(QStringLiteral("clock"), QByteArray::number(clockOffsetSecs) + ' ' + QByteArray::number(timeZoneTenths));
    return out;
}

// Loads the defaults without a restart, unlike the factory reset frame, which also starts one.
void CabledDevice::restoreFactorySettings()
{
    QMutexLocker l(&state);
    loadDefaults();
}

bool CabledDevice::addFault(const QString &fault, QString *error)
{
    SimFault f;
    if (!SimFault::parse(fault, &f, error))
        return false;
    QMutexLocker l(&state);
    activeFaults.append(f);
    return true;
}

void CabledDevice::clearFaults()
{
    QMutexLocker l(&state);
    activeFaults.clear();
    // A cleared device answers as it should: an answer held back goes too,
    // and one powered off is on again.
    heldReply.clear();
    poweredOff = false;
}

QStringList CabledDevice::faults() const
{
    QMutexLocker l(&state);
    QStringList names;
    // A used-up fault stays in the list with 0 remaining until clearFaults, so it has to be
    // filtered out here.
    for (const SimFault &f : activeFaults) {
        if (f.remaining != 0)
            names.append(f.text);
    }
    return names;
}

// Sets how long the device stays deaf once a restart has begun. setRestartDelay sets the pause
// before a mode change begins one.
void CabledDevice::setRestartTime(int ms)
{
    QMutexLocker l(&state);
    restartMs = ms;
}

void CabledDevice::setRestartDelay(int ms)
{
    QMutexLocker l(&state);
    restartDelayMs = ms;
}

bool CabledDevice::isRestarting() const
{
    QMutexLocker l(&state);
    // The deadline is negative until a first restart sets it, and afterwards it simply passes;
    // nothing has to run for the restart to end.
    return restartUntilMs >= 0 && nowMs() < restartUntilMs;
}

QList<SimLogEntry> CabledDevice::log() const
{
    QMutexLocker l(&state);
    return entries;
}

QStringList CabledDevice::logLines() const
{
    QMutexLocker l(&state);
    QStringList lines;
    for (const SimLogEntry &e : entries)
        lines.append(e.toString());
    return lines;
}

void CabledDevice::clearLog()
{
    QMutexLocker l(&state);
    entries.clear();
}

// Counts in the log, so requests that clearLog removed or the size limit dropped are not included.
// A negative id counts the type whatever its id.
int CabledDevice::requestCount(quint8 type, int id) const
{
    QMutexLocker l(&state);
    int n = 0;
    for (const SimLogEntry &e : entries) {
        if (e.direction == SimLogEntry::In && e.type == type && (id < 0 || e.id == id))
            ++n;
    }
    return n;
}

int CabledDevice::requestsHeard() const
{
    QMutexLocker l(&state);
    return heard;
}

// Gives the longest delay the active faults can add, without using any of them up. Slow faults of
// 200 and 500 ms with a Wander of 100 ms give 600. Which requests a fault applies to is not looked
// at.
int CabledDevice::answerDelayMs() const
{
    QMutexLocker l(&state);
    int slow = 0;
    int wander = 0;
    for (const SimFault &f : activeFaults) {
        if (f.remaining == 0)
            continue;
        if (f.kind == SimFault::Slow)
            slow = qMax(slow, f.value);
        else if (f.kind == SimFault::Wander)
            wander = qMax(wander, f.value);
    }
    return slow + wander;
}

QByteArray CabledDevice::receivedImage() const
{
    QMutexLocker l(&state);
    return image;
}

QByteArray CabledDevice::imageDigest(QCryptographicHash::Algorithm algorithm) const
{
    QMutexLocker l(&state);
    return QCryptographicHash::hash(image, algorithm).toHex();
}

SimImageInfo CabledDevice::imageInfo() const
{
    QMutexLocker l(&state);
    return info;
}

bool CabledDevice::imageComplete() const
{
    QMutexLocker l(&state);
    return imageState == ImageState::Done;
}

int CabledDevice::imageDataFrames() const
{
    QMutexLocker l(&state);
    return dataFrames;
}

int CabledDevice::skippedBytes() const
{
    QMutexLocker l(&state);
    return receiver.skippedBytes();
}

void CabledDevice::setReceiveTimeout(int ms)
{
    {
        QMutexLocker l(&state);
        receiver.setStaleGap(ms);
    }
    watchLineSilence(ms);
}

void CabledDevice::lineSilent(qint64 silentMs)
{
    // The receive time-out runs out as the device sees the silence, not
    // only when the next bytes come.
    QMutexLocker l(&state);
    receiver.silence(silentMs);
}

int CabledDevice::partialFrameBytes() const
{
    QMutexLocker l(&state);
    return receiver.pending();
}

int CabledDevice::cutFrames() const
{
    QMutexLocker l(&state);
    return receiver.cutFrames();
}

void CabledDevice::logFrame(SimLogEntry::Direction direction, quint8 type, int id, const QByteArray &payload)
{
    // A long session (the command line left running) keeps the recent part.
    constexpr int kLogLimit = 50000;
    // At 50000 entries the oldest 5000 go in one step, so the costly shift of the list does not
    // happen for each new frame.
    if (entries.size() >= kLogLimit)
        entries.erase(entries.begin(), entries.begin() + kLogLimit / 10);
    // Kept as a separate count because the log loses entries to trimming and clearLog, while this
    // total does not.
    if (direction == SimLogEntry::In)
        ++heard;
    SimLogEntry e;
    e.direction = direction;
    e.type = type;
    e.id = id;
    e.payload = payload;
    entries.append(e);
}

// Finds the first fault of this kind that matches the request and uses up one turn of it. With
// skip 2 and remaining 1, two matching requests pass, the third gets the fault and remaining drops
// to 0; a negative remaining is not counted down. The pointer leads into activeFaults, so use it
// only while the lock is held and the list is unchanged.
SimFault *CabledDevice::takeFault(SimFault::Kind kind, quint8 type, int id)
{
    for (SimFault &f : activeFaults) {
        if (f.kind == kind && f.matches(type, id)) {
            if (f.skip > 0) {
                --f.skip;
                continue;
            }
            if (f.remaining > 0)
                --f.remaining;
            return &f;
        }
    }
    return nullptr;
}

// Needs the lock held. It sets a deadline instead of waiting: handleFrame ignores requests until
// then, and a further restart moves the deadline on. The login is lost, so the host has to log in
// again.
void CabledDevice::startRestart()
{
    restartUntilMs = nowMs() + restartMs;
    loggedIn = false;
    // The mode the device took is the one it starts in.
    if (pendingMode) {
        store.insert(key(SimParams::ApplicationMode, {}), *pendingMode);
        pendingMode.reset();
    }
}

// Called with the lock held, so the timer, which fires later from the event loop, takes the lock
// itself. If a second mode arrives before the timer fires, it replaces the first; the first timer
// puts it to work and the second then finds nothing pending.
void CabledDevice::scheduleModeRestart(const QByteArray &mode)
{
    pendingMode = mode;
    if (restartDelayMs <= 0) {
        startRestart();
        return;
    }
    // A restart that something else began first has put the mode to work.
    QTimer::singleShot(restartDelayMs, this, [this] {
        QMutexLocker l(&state);
        if (pendingMode)
            startRestart();
    });
}

void CabledDevice::setLoginRequired(bool on)
{
    QMutexLocker l(&state);
    loginRequired = on;
}

bool CabledDevice::isLoggedIn() const
{
    QMutexLocker l(&state);
    return loggedIn;
}

void CabledDevice::setDeviceBaud(int baud)
{
    QMutexLocker l(&state);
    ownBaud = baud;
}

int CabledDevice::deviceBaud() const
{
    QMutexLocker l(&state);
    return ownBaud;
}

void CabledDevice::bytesReceived(const QByteArray &bytes)
{
    // Read before the lock is taken, because deviceBaud locks too. A baud of 0 or less means the
    // device accepts whatever speed the line has.
    const int own = deviceBaud();
    const bool garbled = own > 0 && lineBaud() != own;
    QList<SimFrame::Frame> frames;
    {
        QMutexLocker l(&state);
        // At the wrong speed the bytes make no frame, and a frame begun earlier is dropped with
        // them, so that it cannot join up with bytes that come after the speed is right again.
        if (garbled) {
            receiver.reset();
            return;  // framing errors only
        }
        // Frames are collected under the lock and handled after it is released, since handleFrame
        // takes the lock for itself.
        frames = receiver.feed(bytes, lineIdleMs());
    }
    // Frames that came in one read behind one that pulled the cable were
    // still on their way when the line went: the device takes none of them,
    // however late this thread came to read them.
    for (const SimFrame::Frame &f : frames) {
        if (!isPresent())
            break;
        handleFrame(f);
    }
}

// Handles one request in two stages. Under the lock it logs the frame, picks the faults and builds
// the bytes to send; after it, the writes are queued, the signal is emitted and the cable may be
// pulled. The order of the fault checks matters, because a fault is used up only when its check is
// reached.
void CabledDevice::handleFrame(const SimFrame::Frame &frame)
{
    const bool parameterRequest = frame.type == SimFrame::Get || frame.type == SimFrame::Set;
    // A GET or SET with no payload also gets -1, which answer() then refuses. Other frame types
    // carry no id.
    const int id = parameterRequest && !frame.payload.isEmpty() ? quint8(frame.payload.at(0)) : -1;

    QList<QByteArray> writes;
    int delayMs = 0;
    int splitGapMs = 0;
    int vanishForMs = -1;
    int repeatGapMs = -1;
    QByteArray repeated;
    {
        QMutexLocker l(&state);
        logFrame(SimLogEntry::In, frame.type, id, frame.payload);
        // Checked before the deaf test, so the very request that triggers the power-off goes
        // unanswered. It can be used up during a restart, while the faults further down cannot.
        if (!poweredOff && takeFault(SimFault::PowerOff, frame.type, id))
            poweredOff = true;
        // Worked out before answer() runs, so a request that itself starts a restart, such as a
        // factory reset, still gets its own answer, and deafness begins with the next frame.
        const bool deaf = (restartUntilMs >= 0 && nowMs() < restartUntilMs) || poweredOff;
        if (deaf) {
            // a restarting device, or one powered off, hears nothing
        } else if (const SimFault *gone = takeFault(SimFault::Vanish, frame.type, id)) {
            vanishForMs = gone->value;
        } else if (const SimFault *other = takeFault(SimFault::ReplyKind, frame.type, id)) {
            // The request left undone, and a frame of another kind on the
            // line where its answer belongs: a result byte of 0 reads as
            // "taken" to a link that looks at nothing but that byte.
            const QByteArray payload(1, '\0');
            logFrame(SimLogEntry::Out, quint8(other->value), id, payload);
            writes.append(SimFrame::build(quint8(other->value), payload));
        } else if (!takeFault(SimFault::Silent, frame.type, id)) {
            Outcome out = answer(frame, id);
            // A firmware that answers a value at another length than the
            // program's layout: longer (a field appended), shorter, or empty
            // (the value is one it does not have).
            if (out.answered && out.type == (SimFrame::Get | SimFrame::ReplyFlag)) {
                if (const SimFault *length = takeFault(SimFault::ReplyLength, frame.type, id))
                    out.payload = out.payload.leftJustified(length->value, '\0', true);
            }
            if (out.answered) {
                // Logged before the line faults below, so the log shows the answer the device made
                // and not the damaged, doubled or delayed bytes on the wire. A changed reply
                // length does show.
                logFrame(SimLogEntry::Out, out.type, id, out.payload);
                QByteArray bytes = SimFrame::build(out.type, out.payload);
                // The request has been carried out by now; only its answer is swapped. As the swap
                // comes first, the garbage, stray byte and doubling below apply to the swapped
                // frame too.
                if (takeFault(SimFault::ReplyF6, frame.type, id))
                    bytes = SimFrame::build(SimFrame::Ignored);
                if (takeFault(SimFault::Garbage, frame.type, id))
                    bytes.prepend(QByteArray::fromHex("13a55aff0081c3"));
                if (takeFault(SimFault::StrayByte, frame.type, id))
                    bytes.append('\0');
                if (takeFault(SimFault::ConcatReplies, frame.type, id))
                    bytes += bytes;
                // The copy is taken before a held answer is put in front, so the repeat carries
                // this request's answer alone. It is dropped if this answer is held back in turn.
                if (const SimFault *repeat = takeFault(SimFault::Repeat, frame.type, id)) {
                    repeatGapMs = qMax(0, repeat->value);
                    repeated = bytes;
                }
                // An answer held back earlier goes out ahead of this one in the same write. If
                // this answer is held too, both wait together for the next one.
                bytes.prepend(heldReply);
                heldReply.clear();
                if (takeFault(SimFault::HoldReply, frame.type, id)) {
                    heldReply = bytes;
                    bytes.clear();
                }
                if (const SimFault *slow = takeFault(SimFault::Slow, frame.type, id))
                    delayMs = slow->value;
                // The upper bound of bounded() is exclusive, hence the + 1: a Wander of 30 adds 0
                // to 30 ms on top of any Slow delay.
                if (const SimFault *wander = takeFault(SimFault::Wander, frame.type, id))
                    delayMs += int(wanderRandom.bounded(quint32(qMax(0, wander->value)) + 1));
                if (bytes.isEmpty()) {
                    // held back
                } else if (const SimFault *split = takeFault(SimFault::SplitReply, frame.type, id)) {
                    // At least 1 ms keeps the halves at different times. Seven bytes go as 3 and
                    // 4; with a delay of 200 and a gap of 50 they are queued at 200 and 250 ms.
                    splitGapMs = qMax(1, split->value);
                    const int half = bytes.size() / 2;
                    writes.append(bytes.left(half));
                    writes.append(bytes.mid(half));
                } else {
                    writes.append(bytes);
                }
            }
        }
    }
    for (int i = 0; i < writes.size(); ++i)
        queueWrite(writes.at(i), delayMs + i * splitGapMs);
    if (repeatGapMs >= 0 && !writes.isEmpty())
        queueWriteAfterGap(repeated, repeatGapMs);
    // Emitted with the lock released, as a directly connected slot may call the getters, which
    // take it. It also comes for requests the device did not hear or answer.
    emit requestHandled(frame.type, id);
    if (vanishForMs >= 0) {
        {
            QMutexLocker l(&state);
            receiver.reset();
        }
        // The frame receiver was emptied first, so half a frame from before the pull cannot run
        // into bytes sent after the return. A time of 0 leaves the device gone until something
        // else brings it back.
        vanish();
        if (vanishForMs > 0)
            QTimer::singleShot(vanishForMs, this, &SimPort::comeBack);
    }
}

// Carries out a request and returns its answer; an Outcome not marked answered means silence on
// the line. The lock must be held. In a result answer, 0 stands for taken and 1 for refused.
CabledDevice::Outcome CabledDevice::answer(const SimFrame::Frame &frame, int id)
{
    Outcome out;
    const quint8 replyType = frame.type | SimFrame::ReplyFlag;
    // A locked device answers only a login and a keep-alive.
    if (loginRequired && !loggedIn && frame.type != SimFrame::Login && frame.type != SimFrame::KeepAlive)
        return out;
    auto result = [&](int r) {
        out.answered = true;
        out.type = replyType;
        out.payload = QByteArray(1, char(r));
    };
    switch (frame.type) {
    case SimFrame::Login: {
        const bool accepted = !takeFault(SimFault::RefuseLogin, frame.type, id)
                              && passwordMatches(frame.payload, loginPassword);
        // A refused login does not end a session that is already open; that happens in
        // startRestart.
        loggedIn = loggedIn || accepted;
        result(accepted ? 0 : 1);
        break;
    }
    case SimFrame::Reboot:
        startRestart();
        break;
    case SimFrame::Image:
        out = answerImage(frame.payload);
        break;
    case SimFrame::Get: {
        if (id < 0 || takeFault(SimFault::RefuseGet, frame.type, id)) {
            // A device refuses a GET with a result answer, the only answer
            // that makes the program's read fail.
            out.answered = true;
            out.type = SimFrame::Set | SimFrame::ReplyFlag;
            out.payload = QByteArray(1, '\1');
            break;
        }
        // An id the device does not know, or a GET without its index, gets
        // an empty answer.
        const std::optional<QByteArray> data = answerGet(quint8(id), frame.payload.mid(1));
        out.answered = true;
        out.type = replyType;
        out.payload = data.value_or(QByteArray()).left(kMaxReplyPayload);
        break;
    }
    case SimFrame::Set: {
        if (id < 0 || takeFault(SimFault::RefuseSet, frame.type, id)) {
            result(1);
            break;
        }
        // A firmware that acknowledges a setting it does not take.
        if (takeFault(SimFault::IgnoreSet, frame.type, id)) {
            result(0);
            break;
        }
        // Another application mode is taken, then put to work by a restart;
        // the mode the device holds already changes nothing.
        QByteArray data = frame.payload.mid(1);
        if (takeFault(SimFault::OwnForm, frame.type, id))
            data = ownForm(quint8(id), data);
        // Compares one byte, and a mode that was never stored counts as 0. The new mode reaches
        // the store when the restart begins, so until then a GET still reads the old one. Sensors
        // skip this and store the mode through applySet without a restart.
        if (id == SimParams::ApplicationMode && deviceModel.family != SimFamily::Sensor && !data.isEmpty()
            && data.left(1) != padded(store.value(key(SimParams::ApplicationMode, {})), 1)) {
            result(0);
            scheduleModeRestart(data.left(1));
            break;
        }
        const int r = applySet(quint8(id), data);
        // A negative result means the device sends no answer at all, as when it is switched off.
        if (r >= 0)
            result(r);
        break;
    }
    case SimFrame::KeepAlive:
        out.answered = true;
        out.type = replyType;
        break;
    case SimFrame::FactoryReset:
        out.answered = true;
        out.type = replyType;
        loadDefaults();
        startRestart();
        break;
    default:
        // The LoRaWAN reload and unknown types get no answer.
        break;
    }
    return out;
}

// Takes an image through its states: the begin marker, one info frame, data frames, the end
// marker. The markers are tested before the state, so a begin starts over from anywhere. Data
// frames get no answer, and neither does other content outside a transfer.
CabledDevice::Outcome CabledDevice::answerImage(const QByteArray &payload)
{
    Outcome out;
    auto result = [&](int r) {
        out.answered = true;
        out.type = SimFrame::Image | SimFrame::ReplyFlag;
        out.payload = QByteArray(1, char(r));
    };
    if (payload == kImageBegin) {
        imageState = ImageState::AwaitInfo;
        image.clear();
        info = SimImageInfo();
        dataFrames = 0;
        // The receiver's count of cut frames runs on over its lifetime, so its value is noted here
        // and a difference at the end marker shows a loss during this transfer.
        cutBeforeImage = receiver.cutFrames();
        result(0);
    } else if (payload == kImageEnd) {
        if (imageState == ImageState::Receiving && receiver.cutFrames() != cutBeforeImage) {
            // A device that lost part of the image on the way (a frame its
            // receive time-out cut) keeps its old firmware and says so.
            imageState = ImageState::Idle;
            result(1);
        } else if (imageState == ImageState::Receiving) {
            imageState = ImageState::Done;
            result(0);
            startRestart();  // the new firmware starts
        } else {
            result(1);
        }
    } else if (imageState == ImageState::AwaitInfo) {
        // Sensors carry an 8-byte image tag, the others a 4-byte one.
        const int tagSize = deviceModel.family == SimFamily::Sensor ? 8 : 4;
        // That makes 20 bytes for a sensor and 16 for the others. For a sensor the tag fills bytes
        // 4 to 11 and the two values start at 12 and 16; otherwise they start at 8 and 12. A wrong
        // size leaves the state as it is, so the info frame can be sent again.
        if (payload.size() != 12 + tagSize) {
            result(1);
        } else {
            info.first = le32(payload, 0);
            info.tag = payload.mid(4, tagSize);
            info.valueA = le32(payload, 4 + tagSize);
            info.valueB = le32(payload, 8 + tagSize);
            imageState = ImageState::Receiving;
            result(0);
        }
    } else if (imageState == ImageState::Receiving) {
        image.append(payload);
        ++dataFrames;
    }
    return out;
}

std::optional<QByteArray> CabledDevice::answerGet(quint8 id, const QByteArray &args) const
{
    return storedAnswer(id, args);
}

int CabledDevice::serialBlockSize() const
{
    // The server addresses as text came with protocol 19.
    return deviceModel.protocolVersion > 18 ? 187 : 65;
}

// Looks up a value by the parameter's kind, then by id for the special ones. No value at all means
// an unknown id or a missing index, whereas an empty array is a real, empty answer. Bytes after
// the index are ignored except by the parameters that read them from args below.
std::optional<QByteArray> CabledDevice::storedAnswer(quint8 id, const QByteArray &args) const
{
    using namespace SimParams;
    const Entry *entry = find(id);
    if (!entry || args.size() < entry->indexBytes)
        return std::nullopt;
    const QByteArray k = key(id, args.left(entry->indexBytes));
    switch (entry->kind) {
    case Kind::Fixed:
    case Kind::KeepTail:
    case Kind::TextField:
        return padded(store.value(k), entry->size);
    case Kind::Whole:
    case Kind::ReadOnly:
        // An entry size of 0 marks a value without a fixed length, which is answered just as long
        // as it was stored.
        if (!store.contains(k))
            return entry->size ? QByteArray(entry->size, '\0') : QByteArray();
        return entry->size ? padded(store.value(k), entry->size) : store.value(k);
    case Kind::NamedRecord: {
        const QByteArray record = padded(store.value(k), entry->size);
        // The record is stored at full size, but its name is sent without the zeros behind it, so
        // the answer's length varies with the name.
        QByteArray name = record.mid(kNameAt);
        const int nul = name.indexOf('\0');
        if (nul >= 0)
            name.truncate(nul);
        return record.left(kNameAt) + name;
    }
    case Kind::Special:
        break;
    }
    switch (id) {
    case DeviceName:
        return QByteArray();
    case UartConfig:
        // Answered in the device's own form, whatever form was set.
        if (!store.contains(k))
            return QByteArray();
        return padded(store.value(k), serialBlockSize());
    case DeviceTime:
        return readClock();
    case OutputStatus:
    case Power:
        return padded(store.value(k), 1);
    case StatusData: {
        // The status block is answered whole, also to a read of a range: the
        // program decodes the range read at the block's own positions.
        QByteArray block = store.value(k);
        // The length check protects the writes to bytes 35 and 36. Just this copy is changed, not
        // the stored block. Bit 0 is the first line and bit 1 the second, so both on gives 3 and
        // the second alone gives 2.
        if (deviceModel.family == SimFamily::LoraController && block.size() > 36) {
            // The live input and output levels, as the single reads give them.
            auto level = [this](quint8 levelId, int n) {
                const QByteArray v = store.value(key(levelId, QByteArray(1, char(n))));
                return !v.isEmpty() && v.at(0) ? 1 : 0;
            };
            block[35] = char(level(0x0f, 1) | level(0x0f, 2) << 1);
            block[36] = char(level(OutputStatus, 1) | level(OutputStatus, 2) << 1);
        }
        return block;
    }
    case CaCert:
    case ClientCert:
    case ClientKey: {
        // A 300-byte file reads as blocks of 128, 128 and 44 bytes, and block 3 comes back empty
        // because mid() past the end gives nothing.
        const int block = quint8(args.at(0));
        return certificates.value(id).mid(block * kCertBlock, kCertBlock);
    }
    case LoraRegisters: {
        if (args.size() < 2)
            return std::nullopt;
        // A read running past the last register is answered short, whereas a SET past it is
        // refused.
        return lora.mid(quint8(args.at(0)), quint8(args.at(1)));
    }
    case ModbusValue:
        return modbusValue(args);
    case GpioCounter:
        return padded(store.value(k), 5);
    case PartNumber:
        return store.value(k);
    default:
        return std::nullopt;
    }
}

// Rewrites the data of a SET into the form this device would keep, for the OwnForm fault. The
// index bytes are still in front and must be left alone, so changes begin behind them.
QByteArray CabledDevice::ownForm(quint8 id, QByteArray data) const
{
    using namespace SimParams;
    const Entry *entry = find(id);
    if (!entry)
        return data;
    const int at = entry->indexBytes;
    // The analog scales are floats: one NaN, and no negative zero.
    if (id == 0x2a || id == 0x2b) {
        if (data.size() < at + 4)
            return data;
        float v = 0;
        std::memcpy(&v, data.constData() + at, sizeof v);
        // A NaN is unequal to itself, so it needs this test. Negative zero equals 0.0f, so the
        // bytes 00 00 00 80 become four zeros in the branch below.
        if (std::isnan(v))
            data.replace(at, 4, QByteArray::fromHex("0000c07f"));
        else if (v == 0.0f)
            data.replace(at, 4, QByteArray(4, '\0'));
        return data;
    }
    // A text keeps no blanks at its end.
    if (entry->kind == Kind::TextField || (entry->kind == Kind::Whole && id != UartConfig && id != ModbusSettings)) {
        // The text is cut at its first NUL before the blanks go, or zeros behind the blanks would
        // hide them: "ab", two blanks and a NUL become "ab".
        QByteArray text = data.mid(at);
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        while (text.endsWith(' '))
            text.chop(1);
        return data.left(at) + text;
    }
    return data;
}

// Stores the value of a SET, with the index bytes at the front of data. Returns 0 when taken, 1
// when refused, and -1 when the device goes down without an answer. The lock must be held. A
// refused value leaves what was stored untouched.
int CabledDevice::applySet(quint8 id, const QByteArray &data)
{
    using namespace SimParams;
    const Entry *entry = find(id);
    if (!entry || data.size() < entry->indexBytes)
        return 1;
    const QByteArray k = key(id, data.left(entry->indexBytes));
    const QByteArray value = data.mid(entry->indexBytes);
    // Sensors take no data-collection interval under a minute.
    if (id == 0x29 && deviceModel.family == SimFamily::Sensor && le32(padded(value, 4), 0) < 60)
        return 1;
    switch (entry->kind) {
    case Kind::Fixed:
    case Kind::NamedRecord:
        store.insert(k, padded(value, entry->size));
        return 0;
    case Kind::KeepTail: {
        QByteArray stored = padded(store.value(k), entry->size);
        // Overwrites just the start and keeps the rest: 09 set over 01 02 03 04 leaves 09 02 03
        // 04.
        stored.replace(0, qMin(value.size(), int(entry->size)), value.left(entry->size));
        store.insert(k, stored);
        return 0;
    }
    case Kind::TextField: {
        QByteArray text = value.left(entry->size);
        const int nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        // Kept without padding; storedAnswer fills it with zeros to the entry's size when it is
        // read.
        store.insert(k, text);
        return 0;
    }
    case Kind::Whole:
        store.insert(k, value);
        return 0;
    case Kind::ReadOnly:
        return 1;
    case Kind::Special:
        break;
    }
    switch (id) {
    case DeviceName:
        // Acknowledged but not kept, and a GET of it is answered empty.
        return 0;
    case UartConfig:
        store.insert(k, value);
        return 0;
    case DeviceTime:
        return writeClock(data) ? 0 : 1;
    case OutputStatus:
        if (value.isEmpty())
            return 1;
        store.insert(k, value.left(1));
        return 0;
    case Password: {
        if (data.size() < 12)
            return 1;
        // The data is the old password and the new one, six bytes each. Here the zeros count: for
        // a password "abc" the old field must be "abc" and three NULs, while passwordMatches
        // ignores what follows the first NUL.
        if (data.left(6) != padded(loginPassword, 6))
            return 1;
        QByteArray next = data.mid(6, 6);
        const int nul = next.indexOf('\0');
        if (nul >= 0)
            next.truncate(nul);
        loginPassword = next;
        return 0;
    }
    case CaCert:
    case ClientCert:
    case ClientKey: {
        // Block 0 starts a new file; later blocks extend it.
        const int block = quint8(data.at(0));
        QByteArray &file = certificates[id];
        // Brings the file to the block's start before appending. Block 0 therefore empties it,
        // block 1 sent again drops all that followed, and a skipped block is filled with zeros:
        // block 2 on a 100-byte file first pads it to 256.
        file = padded(file, block * kCertBlock);
        file.append(value.left(kCertBlock));
        return 0;
    }
    case LoraRegisters: {
        if (data.size() < 2)
            return 1;
        const int address = quint8(data.at(0));
        const int count = quint8(data.at(1));
        // Both checks come before the replace, so exactly count bytes are swapped for count others
        // and the register array keeps its size.
        if (data.size() < 2 + count || address + count > lora.size())
            return 1;
        lora.replace(address, count, data.mid(2, count));
        return 0;
    }
    case Power:
        if (value.isEmpty())
            return 1;
        store.insert(k, value.left(1));
        // Powering off cuts the device before it can answer.
        return value.at(0) == 0 ? -1 : 0;
    case GpioCounter: {
        if (value.size() < 4)
            return 1;
        // One flag byte followed by a four-byte count. Command 0 clears the count and keeps the
        // flag, 1 sets the flag to 0, and 2 sets it to 1 without touching the count.
        QByteArray counter = padded(store.value(k), 5);
        switch (le32(value, 0)) {
        case 0:
            counter.replace(1, 4, le32Bytes(0));
            break;
        case 1:
            counter[0] = 0;
            break;
        case 2:
            counter[0] = 1;
            break;
        default:
            return 1;
        }
        store.insert(k, counter);
        return 0;
    }
    case PartNumber:
        return setRegion(value) ? 0 : 1;
    default:
        return 1;
    }
}

// The clock is stored as an offset from the host's UTC time, so it runs on by itself between
// reads. The model decides the form: 6 bytes with seconds since 1970 and the time zone, or 8 bytes
// of calendar fields.
QByteArray CabledDevice::readClock() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(clockOffsetSecs);
    if (SimModels::answersTimeForm(deviceModel)) {
        QByteArray b = le32Bytes(quint32(now.toSecsSinceEpoch()));
        // Low byte first, as a signed 16-bit number: -50 is sent as ce ff, and the qint16 cast in
        // writeClock turns it back into -50.
        b.append(char(timeZoneTenths & 0xFF));
        b.append(char((timeZoneTenths >> 8) & 0xFF));
        return b;
    }
    const QDate d = now.date();
    const QTime t = now.time();
    QByteArray b;
    b.append(char(t.second()));
    b.append(char(t.minute()));
    b.append(char(t.hour()));
    b.append(char(d.day()));
    b.append(char(d.month()));
    // The year 2024 goes out as e8 07. The weekday that follows is Qt's, from 1 for Monday to 7
    // for Sunday.
    b.append(char(d.year() & 0xFF));
    b.append(char((d.year() >> 8) & 0xFF));
    b.append(char(d.dayOfWeek()));
    return b;
}

// The length of the data picks the form, not the model, so a device takes each form whichever one
// it answers. Other lengths are refused.
bool CabledDevice::writeClock(const QByteArray &data)
{
    const qint64 host = QDateTime::currentDateTimeUtc().toSecsSinceEpoch();
    if (data.size() == 8) {
        const int year = quint8(data.at(5)) | (quint8(data.at(6)) << 8);
        const QDate date(year, quint8(data.at(4)), quint8(data.at(3)));
        const QTime time(quint8(data.at(2)), quint8(data.at(1)), quint8(data.at(0)));
        // Checked before the offset is set, so an impossible date such as 30 February is refused
        // and the clock runs on unchanged. The weekday byte is not looked at.
        if (!date.isValid() || !time.isValid())
            return false;
        clockOffsetSecs = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch() - host;
        return true;
    }
    // The 4-byte form carries no time zone and leaves the one already set.
    if (data.size() == 6 || data.size() == 4) {
        clockOffsetSecs = qint64(le32(data, 0)) - host;
        if (data.size() == 6)
            timeZoneTenths = qint16(quint8(data.at(4)) | (quint8(data.at(5)) << 8));
        return true;
    }
    return false;
}

QByteArray CabledDevice::modbusValue(const QByteArray &args) const
{
    if (args.isEmpty())
        return {};
    const quint8 channel = quint8(args.at(0));
    // A reading planted for the channel answers both forms as it stands.
    const QByteArray planted = store.value(key(SimParams::ModbusValue, QByteArray(1, char(channel))));
    if (!planted.isEmpty())
        return planted;
    // A register's value follows from where it is, so that every channel
    // reads something different and stable.
    auto registerValue = [](int slave, int address, int k) {
        // For slave 1, address 10, the first value is 1000 + 30 + 0 + 11 = 1041 and the third,
        // with k = 2, is 1055.
        return quint32(slave * 1000 + address * 3 + k * 7 + 11);
    };
    if (args.size() >= 7) {
        // Ad hoc: channel, data type, slave, address (16-bit), quantity, signed.
        const quint8 type = quint8(args.at(1));
        const int slave = quint8(args.at(2));
        const int address = quint8(args.at(3)) | (quint8(args.at(4)) << 8);
        QByteArray b;
        b.append(args.at(6));
        b.append(char(type));
        b.append(le32Bytes(registerValue(slave, address, 0)));
        return b;
    }
    // A channel that was never defined reads as 24 zeros, so the check of the first byte treats it
    // like one that is switched off, and the reads up to byte 7 stay in range.
    const QByteArray def = padded(store.value(key(SimParams::ModbusChannel, QByteArray(1, char(channel)))), 24);
    if (def.at(0) == 0)
        return QByteArray(4, '\0');
    const int slave = quint8(def.at(1));
    const int quantity = quint8(def.at(2));
    const int address = quint8(def.at(6)) | (quint8(def.at(7)) << 8);
    QByteArray b;
    b.append(def.at(4));   // signed
    b.append(def.at(3));   // data type
    b.append(def.at(5));   // decimal places
    b.append(char(quantity));
    // The four header bytes count towards the limit: a quantity of 80 sends 77 values, 4 + 77 * 4
    // = 312 bytes, because one more would pass 314.
    for (int k = 0; k < quantity && b.size() + 4 <= kMaxReplyPayload; ++k)
        b.append(le32Bytes(registerValue(slave, address, k)));
    return b;
}

bool CabledDevice::setRegion(const QByteArray &name)
{
    // The region is found as a substring, the hybrid plan before its parent.
    const QStringList &regions = SimModels::regionNames();
    QStringList order = regions;
    // "US915" is contained in "US915_HYBRID", so the shorter name would match first if it came
    // first. The move needs both names in the list, since indexOf gives -1 for a missing one.
    order.move(order.indexOf(QStringLiteral("US915_HYBRID")), order.indexOf(QStringLiteral("US915")));
    const QString text = QString::fromLatin1(name);
    int index = -1;
    for (const QString &r : order) {
        if (text.contains(r)) {
            // The index is taken from the original list, not the reordered one, because it is the
            // number written to the LoRa registers below.
            index = regions.indexOf(r);
            break;
        }
    }
    if (index < 0)
        return false;
    const QByteArray k = key(SimParams::PartNumber, {});
    // Just the part before the first dash is replaced, so "EU868-X-Y" becomes "US915-X-Y".
    // Splitting an empty value still gives one field, so fields[0] exists.
    QList<QByteArray> fields = store.value(k).split('-');
    fields[0] = regions.at(index).toLatin1();
    store.insert(k, fields.join('-'));
    // The region is held in the registers as well as in the part number, so both change in the
    // same step; its position depends on the model's register layout.
    lora[SimModels::usesNodeLoraLayout(deviceModel) ? 205 : 195] = char(index);
    return true;
}
