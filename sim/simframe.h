#pragma once

// The device's view of the cable framing: 7E | type | length (LE16, whole
// frame) | payload | 7E. A device finds frames by their length field, not by
// looking for the next 7E, because 7E is not escaped inside a payload.

#include <QByteArray>
#include <QElapsedTimer>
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
// cannot start a frame are skipped one at a time; an unfinished frame that
// sat longer than the gap is dropped when new bytes arrive, as a device's
// receive time-out would.
class Receiver {
public:
    explicit Receiver(int staleGapMs = 200) : staleGapMs(staleGapMs) {}
    QList<Frame> feed(const QByteArray &bytes);
    int pending() const { return buffer.size(); }
    int skippedBytes() const { return skipped; }
    void reset();

private:
    QByteArray buffer;
    QElapsedTimer lastByte;
    int staleGapMs;
    int skipped = 0;
};

} // namespace SimFrame
