/*
 * Builds frames and cuts a byte stream back into them. The receiver keeps unfinished input between
 * feed() calls, and silence() decides when that input is too old to be continued.
 */
#include "simframe.h"

namespace SimFrame {

QByteArray build(quint8 type, const QByteArray &payload)
{
    const int total = payload.size() + kOverhead;
    QByteArray out;
    out.reserve(total);
    out.append(char(kDelimiter));
    out.append(char(type));
    // Low byte first, counting the whole frame: a one-byte payload gives 06 00.
    out.append(char(total & 0xFF));
    out.append(char((total >> 8) & 0xFF));
    out.append(payload);
    out.append(char(kDelimiter));
    return out;
}

void Receiver::reset()
{
    buffer.clear();
}

void Receiver::silence(qint64 lineIdleMs)
{
    if (!buffer.isEmpty() && lineIdleMs > staleGapMs) {
        skipped += buffer.size();
        ++cut;
        buffer.clear();
    }
}

QList<Frame> Receiver::feed(const QByteArray &bytes, qint64 lineIdleMs)
{
    // Must run before the append, or new bytes would complete a stale frame.
    silence(lineIdleMs);
    buffer.append(bytes);

    QList<Frame> frames;
    for (;;) {
        int start = buffer.indexOf(char(kDelimiter));
        if (start < 0) {
            skipped += buffer.size();
            buffer.clear();
            break;
        }
        if (start > 0) {
            skipped += start;
            buffer.remove(0, start);
        }
        if (buffer.size() < kHeaderSize)
            break;
        const int length = quint8(buffer.at(2)) | (quint8(buffer.at(3)) << 8);
        if (length < kOverhead || length > kMaxRequestFrame) {
            // Only the delimiter goes, since a real frame may start within the bytes after it.
            buffer.remove(0, 1);
            ++skipped;
            continue;
        }
        // The partial frame stays buffered for the next call.
        if (buffer.size() < length)
            break;
        if (quint8(buffer.at(length - 1)) != kDelimiter) {
            buffer.remove(0, 1);
            ++skipped;
            continue;
        }
        Frame f;
        f.type = quint8(buffer.at(1));
        f.payload = buffer.mid(kHeaderSize, length - kOverhead);
        frames.append(f);
        buffer.remove(0, length);
    }
    return frames;
}

} // namespace SimFrame
