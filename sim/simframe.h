#pragma once

// The device's view of the cable framing: 7E | type | length (LE16, whole
// frame) | payload | 7E. A device finds frames by their length field, not by
// looking for the next 7E, because 7E is not escaped inside a payload.

#include <QByteArray>
#include <QList>

namespace SimFrame {

constexpr quint8 kDelimiter = 0x7E;
constexpr int kHeaderSize = 4;
constexpr int kOverhead = 5;
// The longest frame a host sends: a firmware chunk of 1000 bytes.
constexpr int kMaxRequestFrame = 1005;

// Request types (host to device) and the reply flag.
enum Type : quint8 {
    Login = 0x01,
    Reboot = 0x02,
    Image = 0x03,
    Get = 0x04,
    Set = 0x05,
    KeepAlive = 0x06,
    FactoryReset = 0x07,
    ReloadLora = 0x10,
    ReplyFlag = 0x80,
    Ignored = 0xF6,
};

QByteArray build(quint8 type, const QByteArray &payload = {});

struct Frame {
    quint8 type = 0;
    QByteArray payload;
    int wireLength() const { return payload.size() + kOverhead; }
};

// Collects bytes as they arrive and hands out whole frames. Bytes that
// cannot start a frame are skipped one at a time; an unfinished frame is
// dropped when the line was silent longer than the gap, as a device's
// receive time-out would: when the silence is seen (silence()), or before
// new bytes that came after it. The silence is the line's (the caller says
// how long it was), not the time the simulator took to come round to the
// bytes: on a loaded machine its thread may wait far longer than that for a
// core while the rest of a frame sits in the pseudo-terminal.
class Receiver {
public:
    explicit Receiver(int staleGapMs = 200) : staleGapMs(staleGapMs) {}
    QList<Frame> feed(const QByteArray &bytes, qint64 lineIdleMs);
    // The line has been silent this long since the last bytes.
    void silence(qint64 lineIdleMs);
    int pending() const { return buffer.size(); }
    void setStaleGap(int ms) { staleGapMs = ms; }
    int staleGap() const { return staleGapMs; }
    int skippedBytes() const { return skipped; }
    // Unfinished frames dropped for the line's silence.
    int cutFrames() const { return cut; }
    void reset();

private:
    QByteArray buffer;
    int staleGapMs;
    int skipped = 0;
    int cut = 0;
};

} // namespace SimFrame
