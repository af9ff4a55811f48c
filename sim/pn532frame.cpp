/*
 * Builds and parses the byte frames exchanged with the reader. Outgoing bodies run through
 * encode(), which picks the normal or extended header by size, while ACK, NACK and the error frame
 * are constants. Incoming bytes collect in one buffer; next() has to be called until it returns
 * None, since a call hands out at most one frame and leaves the rest for the following call.
 */
#include "pn532frame.h"

namespace Pn532Frame {

// Two's complement of the 8-bit sum: D5 03 sums to D8 and gives 28. A zero sum gives 0, because
// the cast wraps 0x100.
quint8 checksum(const QByteArray &bytes)
{
    quint8 sum = 0;
    for (char c : bytes)
        sum = static_cast<quint8>(sum + static_cast<quint8>(c));
    return static_cast<quint8>(0x100 - sum);
}

QByteArray encode(const QByteArray &tfiAndData)
{
    QByteArray f;
    f.append('\x00').append('\x00').append('\xFF');
    // The one-byte length is used for up to 254 bytes; a body of 255 already takes the extended
    // header.
    if (tfiAndData.size() < 0xFF) {
        const quint8 len = static_cast<quint8>(tfiAndData.size());
        f.append(static_cast<char>(len));
        f.append(static_cast<char>(static_cast<quint8>(0x100 - len)));
    } else {
        // Extended frame: FF FF, then a 16-bit length and its checksum.
        const quint8 lenm = static_cast<quint8>(tfiAndData.size() >> 8);
        const quint8 lenl = static_cast<quint8>(tfiAndData.size());
        f.append('\xFF').append('\xFF');
        f.append(static_cast<char>(lenm)).append(static_cast<char>(lenl));
        f.append(static_cast<char>(static_cast<quint8>(0x100 - static_cast<quint8>(lenm + lenl))));
    }
    f.append(tfiAndData);
    f.append(static_cast<char>(checksum(tfiAndData)));
    f.append('\x00');
    return f;
}

QByteArray answer(quint8 command, const QByteArray &data)
{
    QByteArray body;
    body.append(static_cast<char>(ReaderToHost));
    body.append(static_cast<char>(command + 1));
    body.append(data);
    return encode(body);
}

QByteArray ack()
{
    return QByteArray::fromHex("0000FF00FF00");
}

QByteArray nack()
{
    return QByteArray::fromHex("0000FFFF0000");
}

QByteArray errorFrame()
{
    return QByteArray::fromHex("0000FF01FF7F8100");
}

} // namespace Pn532Frame

void Pn532FrameParser::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

void Pn532FrameParser::discardPartial()
{
    m_buffer.clear();
}

Pn532FrameParser::Result Pn532FrameParser::next()
{
    Result r;
    for (;;) {
        const int start = m_buffer.indexOf(QByteArray::fromRawData("\x00\xFF", 2));
        if (start < 0) {
            // Keep a trailing 00: it may be the first half of a start code.
            m_buffer = m_buffer.endsWith('\x00') ? QByteArray(1, '\x00') : QByteArray();
            return r;
        }
        m_buffer.remove(0, start);
        if (m_buffer.size() < 4)
            return r;
        const quint8 len = static_cast<quint8>(m_buffer.at(2));
        const quint8 lcs = static_cast<quint8>(m_buffer.at(3));
        // ACK and NACK have lengths that fail the checksum test (00 + FF is FF, not 0), so they,
        // like the FF FF marker, must be recognised before it.
        if (len == 0x00 && lcs == 0xFF) {
            m_buffer.remove(0, 4);
            r.kind = Ack;
            return r;
        }
        if (len == 0xFF && lcs == 0x00) {
            m_buffer.remove(0, 4);
            r.kind = Nack;
            return r;
        }
        int headerSize = 4;
        int bodySize = len;
        if (len == 0xFF && lcs == 0xFF) {
            // Extended frame: LENM, LENL and their own checksum follow.
            if (m_buffer.size() < 7)
                return r;
            const quint8 lenm = static_cast<quint8>(m_buffer.at(4));
            const quint8 lenl = static_cast<quint8>(m_buffer.at(5));
            const quint8 elcs = static_cast<quint8>(m_buffer.at(6));
            if (static_cast<quint8>(lenm + lenl + elcs) != 0) {
                m_buffer.remove(0, 2);
                r.kind = Rejected;
                return r;
            }
            headerSize = 7;
            bodySize = lenm << 8 | lenl;
        } else if (static_cast<quint8>(len + lcs) != 0) {
            // Only the start code is dropped, so the search resumes right behind it and can still
            // find a real frame among the following bytes.
            m_buffer.remove(0, 2);
            r.kind = Rejected;
            return r;
        }
        // Nothing is removed until the data checksum has arrived, so a later call starts over on
        // the same frame with more bytes.
        if (m_buffer.size() < headerSize + bodySize + 1)
            return r;
        const QByteArray body = m_buffer.mid(headerSize, bodySize);
        const quint8 dcs = static_cast<quint8>(m_buffer.at(headerSize + bodySize));
        m_buffer.remove(0, headerSize + bodySize + 1);
        // A body needs the TFI and a command code. This is what lets the caller read the first
        // byte of a Command without a size check.
        if (bodySize < 2 || static_cast<quint8>(body.at(0)) != Pn532Frame::HostToReader
            || Pn532Frame::checksum(body) != dcs) {
            r.kind = Rejected;
            return r;
        }
        r.kind = Command;
        r.data = body.mid(1);
        return r;
    }
}
