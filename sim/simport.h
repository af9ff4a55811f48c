#pragma once

// One simulated device's end of a serial line: a pseudo-terminal whose slave
// side the program opens like a serial port. The simulator keeps a slave
// descriptor of its own open, so the program may close and reopen the port
// (as it does around an upgrade or a reset) without the line going away.
//
// The program opens path(): a symbolic link to the pseudo-terminal that stays
// the same when the device vanishes and comes back on a new pseudo-terminal.
// When the port directory is set, the port is announced there as a
// "<name>.port" file (name=<name>, path=<the link>) and withdrawn while the
// device is away.
//
// A SimPort lives on the simulator's I/O thread. The public functions may be
// called from any thread. Subclasses get the host's bytes in bytesReceived()
// (on the I/O thread) and answer with queueWrite(); every queued chunk goes
// out in one write().

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class QSocketNotifier;
class QTimer;

class SimPort : public QObject {
    Q_OBJECT
public:
    explicit SimPort(const QString &name, QObject *parent = nullptr);
    ~SimPort() override;

    QString name() const;
    QString path() const;        // what the program opens (stable across vanish/come back)
    QString ptyPath() const;     // the pseudo-terminal behind it now ("" while away)
    bool isPresent() const;

    // Line-rate pacing: the device takes the host's bytes from its
    // pseudo-terminal no faster than the baud rate the program set carries
    // them (8N1, 10 bits a byte), so a host that writes faster than the line
    // fills the pseudo-terminal and then blocks, as on a real port; replies
    // leave as fast as the line carries them, once their request is in.
    void setLinePacing(bool on);
    bool linePacing() const;
    int lineBaud() const;        // the baud rate the program set on the port

    // Close the line as an unplugged cable would, and plug it in again.
    void vanish();
    void comeBack();

    // Unsolicited bytes on the line (noise, a stray answer), one write().
    void sendRaw(const QByteArray &bytes);

    // Writes queued and not yet made: a slow answer waits here until due.
    int queuedWrites();
    // Unasked writes (a repeated answer) that went out, and that were
    // dropped because this thread came to them late: later than lateMs
    // (2 by default) past their time.
    int unaskedWritesSent();
    int unaskedWritesDropped();
    void setUnaskedLateness(int lateMs);
    // The most an unasked write that went out was late past its time, in
    // ms (0 when none was late or none went out).
    int unaskedWritesMostLateMs();

    // Set up by the host on the I/O thread: where the link lives and where
    // the port is announced (may be empty).
    bool start(const QString &linkDirectory, const QString &announceDirectory);
    void stop();

    // Runs fn on this object's thread and waits for it.
    void runOnIoThread(const std::function<void()> &fn);

    // What a LoRaWAN device does by itself, on a command: an uplink (its
    // frame counters and live link values move) and an OTAA join (a new
    // session). False, with nothing changed, on a device without a LoRaWAN
    // radio.
    virtual bool uplink() { return false; }
    virtual bool join() { return false; }
    // uplink() every ms on the I/O thread; 0 (the default) stops it.
    void setUplinkEvery(int ms);

protected:
    virtual void bytesReceived(const QByteArray &bytes) = 0;
    // Inside bytesReceived(): how long the line was silent before these
    // bytes began, in line time, as far as the device saw it. Bytes that
    // waited in the pseudo-terminal while the device took earlier ones
    // followed those without a gap: 0. A silence counts past the watched
    // limit (watchLineSilence()) only when the device looked at the line
    // after the limit and found nothing: a pseudo-terminal does not say
    // when its bytes came, and bytes found after this thread waited for a
    // core may have come long before it looked.
    qint64 lineIdleMs() const { return idleBeforeUs / 1000; }
    // The silence the device watches the line for (its receive time-out):
    // once the line has stayed silent this long after the last bytes, seen
    // by a look at the line that found nothing, lineSilent() says so.
    // 0: no watch, a silence counts as this thread measured it.
    void watchLineSilence(int ms);
    // On the I/O thread: the line has been silent silentMs since its last
    // bytes, seen as it was.
    virtual void lineSilent(qint64 silentMs) { Q_UNUSED(silentMs) }
    virtual QString description() const;
    virtual QString manufacturer() const;
    // Queues one write, delayMs after the bytes received so far have come in
    // over the line.
    void queueWrite(const QByteArray &bytes, int delayMs = 0);
    // Queues bytes nobody asked for (a repeated answer) to follow the writes
    // queued so far after gapMs of silence on the line; paced, they go out
    // as their first byte would come in, so the host sees the silence end on
    // time. Writes queued after them (answers to later requests) are not
    // held back: they go at their own time, before the repeat if that is
    // sooner. When this thread comes to them late (a loaded machine) they
    // are dropped: sent late, they would end a longer silence than gapMs,
    // which is another fault.
    void queueWriteAfterGap(const QByteArray &bytes, int gapMs);
    void dropQueuedWrites();
    qint64 nowMs() const { return clock.elapsed(); }

private:
    struct Pending {
        qint64 dueMs;
        QByteArray bytes;
        bool unasked = false;   // see queueWriteAfterGap()
    };

    bool openLine();
    void closeLine();
    void announce();
    void withdraw();
    void onReadable();
    void resumeReading();
    bool readSlice(qint64 startUs);
    bool readUnpaced();
    void checkSilence();
    void armSilenceCheck();
    qint64 seenIdleUs(qint64 measuredUs) const;
    void flushDue();
    qint64 lineTimeMs(qint64 bytes) const;
    qint64 lineTimeUs(qint64 bytes) const;
    qint64 nowUs() const { return clock.nsecsElapsed() / 1000; }

    mutable QMutex lock;
    QString portName;
    QString linkPath;
    QString announcePath;
    QString slavePath;
    int masterFd = -1;
    int slaveFd = -1;
    bool pacing = false;
    QSocketNotifier *notifier = nullptr;
    QTimer *writeTimer = nullptr;
    QTimer *readTimer = nullptr;   // paced: when the line may carry the next bytes
    QTimer *silenceTimer = nullptr; // when the watched silence is due to be seen
    QTimer *uplinkTimer = nullptr;
    std::deque<Pending> queue;
    QElapsedTimer clock;
    qint64 inFreeAtUs = 0;   // when the bytes received so far have all come in
    qint64 idleBeforeUs = 0; // see lineIdleMs()
    int silenceLimitMs = 0;  // see watchLineSilence()
    qint64 quietFromUs = -1; // when the last bytes came in
    bool quietSeen = false;  // a look since then found the line silent past the limit
    qint64 outFreeAtMs = 0;  // when the answers queued so far have all gone out
    int unaskedLateMs = 2;
    int unaskedSent = 0;
    int unaskedDropped = 0;
    qint64 unaskedMostLate = 0;
    qint64 lastDueMs = 0;
};
