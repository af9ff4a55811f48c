#include "simport.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct BaudRow {
    speed_t code;
    int baud;
};

// A paced line hands the device its bytes in slices of this much line time.
constexpr qint64 kSliceUs = 5000;

const BaudRow kBaudRates[] = {
    {B1200, 1200},     {B2400, 2400},     {B4800, 4800},     {B9600, 9600},
    {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
    {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

int baudOf(speed_t code)
{
    for (const BaudRow &row : kBaudRates) {
        if (row.code == code)
            return row.baud;
    }
    return 0;
}

} // namespace

SimPort::SimPort(const QString &name, QObject *parent)
    : QObject(parent), portName(name)
{
    clock.start();
}

SimPort::~SimPort()
{
    closeLine();
    withdraw();
}

QString SimPort::name() const
{
    QMutexLocker l(&lock);
    return portName;
}

QString SimPort::path() const
{
    QMutexLocker l(&lock);
    return linkPath;
}

QString SimPort::ptyPath() const
{
    QMutexLocker l(&lock);
    return slavePath;
}

bool SimPort::isPresent() const
{
    QMutexLocker l(&lock);
    return masterFd >= 0;
}

void SimPort::setLinePacing(bool on)
{
    QMutexLocker l(&lock);
    pacing = on;
}

bool SimPort::linePacing() const
{
    QMutexLocker l(&lock);
    return pacing;
}

int SimPort::lineBaud() const
{
    QMutexLocker l(&lock);
    if (slaveFd < 0)
        return 0;
    termios tio {};
    if (tcgetattr(slaveFd, &tio) != 0)
        return 0;
    return baudOf(cfgetospeed(&tio));
}

QString SimPort::description() const
{
    return QStringLiteral("Simulated device");
}

QString SimPort::manufacturer() const
{
    return QStringLiteral("Korvena Sim");
}

void SimPort::runOnIoThread(const std::function<void()> &fn)
{
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
}

void SimPort::setUplinkEvery(int ms)
{
    runOnIoThread([this, ms] {
        if (!uplinkTimer) {
            uplinkTimer = new QTimer(this);
            connect(uplinkTimer, &QTimer::timeout, this, [this] { uplink(); });
        }
        if (ms > 0)
            uplinkTimer->start(ms);
        else
            uplinkTimer->stop();
    });
}

bool SimPort::start(const QString &linkDirectory, const QString &announceDirectory)
{
    bool ok = false;
    runOnIoThread([&] {
        if (!writeTimer) {
            writeTimer = new QTimer(this);
            writeTimer->setSingleShot(true);
            writeTimer->setTimerType(Qt::PreciseTimer);
            connect(writeTimer, &QTimer::timeout, this, &SimPort::flushDue);
            readTimer = new QTimer(this);
            readTimer->setSingleShot(true);
            readTimer->setTimerType(Qt::PreciseTimer);
            connect(readTimer, &QTimer::timeout, this, &SimPort::resumeReading);
            silenceTimer = new QTimer(this);
            silenceTimer->setSingleShot(true);
            silenceTimer->setTimerType(Qt::PreciseTimer);
            connect(silenceTimer, &QTimer::timeout, this, &SimPort::checkSilence);
        }
        {
            QMutexLocker l(&lock);
            linkPath = QDir(linkDirectory).filePath(portName);
            // The simulator gives each port a name no other announces.
            if (!announceDirectory.isEmpty())
                announcePath = QDir(announceDirectory).filePath(portName + QStringLiteral(".port"));
        }
        ok = openLine();
        if (ok)
            announce();
    });
    return ok;
}

void SimPort::stop()
{
    runOnIoThread([this] {
        withdraw();
        closeLine();
        QFile::remove(linkPath);
    });
}

void SimPort::vanish()
{
    runOnIoThread([this] {
        withdraw();
        closeLine();
        QFile::remove(linkPath);
    });
}

void SimPort::comeBack()
{
    runOnIoThread([this] {
        if (masterFd >= 0)
            return;
        if (openLine())
            announce();
    });
}

void SimPort::sendRaw(const QByteArray &bytes)
{
    runOnIoThread([this, bytes] { queueWrite(bytes); });
}

bool SimPort::openLine()
{
    int master = -1;
    int slave = -1;
    termios tio {};
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    cfsetspeed(&tio, B9600);
    if (openpty(&master, &slave, nullptr, &tio, nullptr) != 0)
        return false;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    const QString slaveName = QString::fromLocal8Bit(ttyname(slave));

    QFile::remove(linkPath);
    if (!QFile::link(slaveName, linkPath)) {
        ::close(master);
        ::close(slave);
        return false;
    }
    {
        QMutexLocker l(&lock);
        masterFd = master;
        slaveFd = slave;
        slavePath = slaveName;
    }
    notifier = new QSocketNotifier(master, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SimPort::onReadable);
    return true;
}

void SimPort::closeLine()
{
    if (notifier) {
        // The line may close from inside the notifier's own signal.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    queue.clear();
    if (writeTimer)
        writeTimer->stop();
    if (readTimer)
        readTimer->stop();
    if (silenceTimer)
        silenceTimer->stop();
    quietFromUs = -1;
    quietSeen = false;
    QMutexLocker l(&lock);
    if (masterFd >= 0)
        ::close(masterFd);
    if (slaveFd >= 0)
        ::close(slaveFd);
    masterFd = -1;
    slaveFd = -1;
    slavePath.clear();
}

void SimPort::announce()
{
    if (announcePath.isEmpty())
        return;
    // Written whole and renamed into place, so the program never reads half of it.
    QSaveFile f(announcePath);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Listed under its short name; the program opens the link behind it.
    const QString text = QStringLiteral("name=%1\npath=%2\nmanufacturer=%3\ndescription=%4\n")
                             .arg(portName, linkPath, manufacturer(), description());
    f.write(text.toUtf8());
    f.commit();
}

void SimPort::withdraw()
{
    if (!announcePath.isEmpty())
        QFile::remove(announcePath);
}

void SimPort::onReadable()
{
    if (linePacing()) {
        // New bytes on an idle line start coming in now.
        readSlice(qMax(nowUs(), inFreeAtUs));
        return;
    }
    readUnpaced();
}

bool SimPort::readUnpaced()
{
    QByteArray received;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd, buf, sizeof buf);
        if (n > 0) {
            received.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (received.isEmpty())
        return false;
    // An unpaced line carries bytes at once: its silences are the host's.
    const qint64 now = nowUs();
    idleBeforeUs = quietFromUs < 0 ? 0 : seenIdleUs(now - quietFromUs);
    quietFromUs = now;
    quietSeen = false;
    armSilenceCheck();
    bytesReceived(received);
    return true;
}

void SimPort::watchLineSilence(int ms)
{
    {
        QMutexLocker l(&lock);
        silenceLimitMs = qMax(0, ms);
    }
    runOnIoThread([this] { armSilenceCheck(); });
}

qint64 SimPort::seenIdleUs(qint64 measuredUs) const
{
    QMutexLocker l(&lock);
    if (silenceLimitMs <= 0 || quietSeen)
        return measuredUs;
    return qMin(measuredUs, qint64(silenceLimitMs) * 1000);
}

void SimPort::armSilenceCheck()
{
    int limitMs;
    {
        QMutexLocker l(&lock);
        limitMs = silenceLimitMs;
    }
    if (!silenceTimer || masterFd < 0 || quietFromUs < 0 || quietSeen || limitMs <= 0) {
        if (silenceTimer)
            silenceTimer->stop();
        return;
    }
    // A millisecond past the limit: a silence of exactly the limit is still
    // within it.
    const qint64 dueUs = quietFromUs + (qint64(limitMs) + 1) * 1000;
    silenceTimer->start(int(qMax<qint64>(0, (dueUs - nowUs() + 999) / 1000)));
}

void SimPort::checkSilence()
{
    int limitMs;
    {
        QMutexLocker l(&lock);
        limitMs = silenceLimitMs;
    }
    if (masterFd < 0 || quietFromUs < 0 || quietSeen || limitMs <= 0)
        return;
    const qint64 now = nowUs();
    if (now - quietFromUs <= qint64(limitMs) * 1000) {
        armSilenceCheck();
        return;
    }
    // A paced line still carrying earlier bytes is not silent; the reader
    // looks again when they are in.
    if (readTimer && readTimer->isActive()) {
        silenceTimer->start(readTimer->remainingTime() + 1);
        return;
    }
    // The device looks at the line. Bytes already there came while this
    // thread was away, at a time nobody can tell: they are taken as having
    // come in time, as on the line they well may have.
    const bool found = linePacing() ? readSlice(qMax(now, inFreeAtUs)) : readUnpaced();
    if (found)
        return;
    quietSeen = true;
    lineSilent((now - quietFromUs) / 1000);
}

void SimPort::resumeReading()
{
    // Bytes that waited in the pseudo-terminal while the line was busy
    // follow the earlier ones without a gap.
    if (masterFd >= 0 && !readSlice(inFreeAtUs) && notifier)
        notifier->setEnabled(true);
}

bool SimPort::readSlice(qint64 startUs)
{
    // Only what the line carries in one slice; the rest stays in the
    // pseudo-terminal, whose buffer fills until the host's writes block.
    const qint64 baud = lineBaud() > 0 ? lineBaud() : 9600;
    const int slice = int(qMax<qint64>(1, baud * kSliceUs / 10000000));
    QByteArray received(slice, Qt::Uninitialized);
    ssize_t n;
    do {
        n = ::read(masterFd, received.data(), size_t(slice));
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (notifier)
            notifier->setEnabled(true);
        return false;
    }
    received.truncate(int(n));
    idleBeforeUs = seenIdleUs(qMax<qint64>(0, startUs - inFreeAtUs));
    inFreeAtUs = startUs + lineTimeUs(n);
    quietFromUs = inFreeAtUs;
    quietSeen = false;
    armSilenceCheck();
    // Nothing more is taken until these bytes have had their line time.
    if (notifier)
        notifier->setEnabled(false);
    if (readTimer)
        readTimer->start(int(qMax<qint64>(0, (inFreeAtUs - nowUs() + 999) / 1000)));
    bytesReceived(received);
    return true;
}

qint64 SimPort::lineTimeUs(qint64 bytes) const
{
    // 8N1: ten bit times a byte. Kept exact (no rounded bit time), so a
    // paced line runs at its nominal rate, not a few percent fast.
    const qint64 baud = lineBaud() > 0 ? lineBaud() : 9600;
    return (bytes * 10 * 1000000 + baud - 1) / baud;
}

qint64 SimPort::lineTimeMs(qint64 bytes) const
{
    return (lineTimeUs(bytes) + 999) / 1000;
}

void SimPort::queueWrite(const QByteArray &bytes, int delayMs)
{
    if (masterFd < 0 || bytes.isEmpty())
        return;
    const qint64 now = nowMs();
    qint64 due = now + delayMs;
    if (linePacing()) {
        // Full duplex: an answer starts once its request has come in over
        // the line (behind whatever came before it) and the line out is free.
        const qint64 inFreeAtMs = (inFreeAtUs + 999) / 1000;
        const qint64 replyMs = lineTimeMs(bytes.size());
        const qint64 start = qMax(qMax(due, inFreeAtMs + delayMs), outFreeAtMs);
        outFreeAtMs = start + replyMs;
        due = outFreeAtMs;
    }
    due = qMax(due, lastDueMs);  // the line keeps the order of writes
    lastDueMs = due;
    // A repeat queued before it and due later does not hold it back.
    auto at = std::upper_bound(queue.begin(), queue.end(), due,
                               [](qint64 t, const Pending &p) { return t < p.dueMs; });
    queue.insert(at, {due, bytes});
    flushDue();
}

void SimPort::queueWriteAfterGap(const QByteArray &bytes, int gapMs)
{
    if (masterFd < 0 || bytes.isEmpty())
        return;
    const qint64 now = nowMs();
    qint64 due = qMax(now, lastDueMs) + gapMs;
    if (linePacing()) {
        // The host sees the silence end with the first byte: the bytes go
        // out as it comes in.
        const qint64 start = qMax(now, qMax(outFreeAtMs, lastDueMs) + gapMs);
        due = start + lineTimeMs(1);
    }
    // The repeat keeps its own time: the device answers the requests that
    // come meanwhile at once, so their answers may go before it.
    auto at = std::upper_bound(queue.begin(), queue.end(), due,
                               [](qint64 t, const Pending &p) { return t < p.dueMs; });
    queue.insert(at, {due, bytes, true});
    flushDue();
}

int SimPort::queuedWrites()
{
    int count = 0;
    runOnIoThread([this, &count] { count = int(queue.size()); });
    return count;
}

void SimPort::dropQueuedWrites()
{
    queue.clear();
    if (writeTimer)
        writeTimer->stop();
}

int SimPort::unaskedWritesSent()
{
    int n = 0;
    runOnIoThread([this, &n] { n = unaskedSent; });
    return n;
}

void SimPort::setUnaskedLateness(int lateMs)
{
    runOnIoThread([this, lateMs] { unaskedLateMs = qMax(0, lateMs); });
}

int SimPort::unaskedWritesMostLateMs()
{
    int n = 0;
    runOnIoThread([this, &n] { n = int(unaskedMostLate); });
    return n;
}

int SimPort::unaskedWritesDropped()
{
    int n = 0;
    runOnIoThread([this, &n] { n = unaskedDropped; });
    return n;
}

void SimPort::flushDue()
{
    const qint64 now = nowMs();
    while (!queue.empty() && queue.front().dueMs <= now) {
        const Pending next = queue.front();
        queue.pop_front();
        // Bytes nobody asked for go only on time: later, they would come
        // after a silence longer than the one they were made to end.
        if (next.unasked) {
            if (now > next.dueMs + unaskedLateMs) {
                ++unaskedDropped;
                continue;
            }
            ++unaskedSent;
            unaskedMostLate = qMax(unaskedMostLate, now - next.dueMs);
        }
        const QByteArray bytes = next.bytes;
        if (masterFd >= 0) {
            ssize_t n;
            do {
                n = ::write(masterFd, bytes.constData(), size_t(bytes.size()));
            } while (n < 0 && errno == EINTR);
        }
    }
    if (!queue.empty() && writeTimer)
        writeTimer->start(int(qMax<qint64>(0, queue.front().dueMs - now)));
}
