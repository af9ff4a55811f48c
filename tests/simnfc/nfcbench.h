#pragma once

// Host-side helpers for talking to the simulated reader in raw bytes: the
// frames are built here from the PN532's published format, independently of
// the simulator's own frame code, and answers are taken apart the same way.

#include <QByteArray>
#include <QtEndian>

namespace nfcbench {

inline quint8 sum(const QByteArray &b)
{
    quint8 s = 0;
    for (char c : b)
        s = static_cast<quint8>(s + static_cast<quint8>(c));
    return s;
}

// 00 00 FF LEN LCS D4 data DCS 00
inline QByteArray hostFrame(const QByteArray &commandAndData)
{
    QByteArray body = QByteArray(1, '\xD4') + commandAndData;
    QByteArray f = QByteArray::fromHex("0000FF");
    f.append(static_cast<char>(body.size()));
    f.append(static_cast<char>(0x100 - body.size()));
    f.append(body);
    f.append(static_cast<char>(0x100 - sum(body)));
    f.append('\0');
    return f;
}

inline const QByteArray &ackFrame()
{
    static const QByteArray ack = QByteArray::fromHex("0000FF00FF00");
    return ack;
}

// The answer frame's bytes after TFI D5 (answer code first), or empty when
// the frame is malformed. The leading ACK is expected and skipped.
inline QByteArray answerData(const QByteArray &wire, bool *ok = nullptr)
{
    if (ok)
        *ok = false;
    if (!wire.startsWith(ackFrame()))
        return QByteArray();
    const QByteArray f = wire.mid(6);
    if (f.size() < 7 || !f.startsWith(QByteArray::fromHex("0000FF")))
        return QByteArray();
    const quint8 len = static_cast<quint8>(f.at(3));
    if (static_cast<quint8>(len + static_cast<quint8>(f.at(4))) != 0 || f.size() < 5 + len + 2)
        return QByteArray();
    const QByteArray body = f.mid(5, len);
    if (static_cast<quint8>(body.at(0)) != 0xD5)
        return QByteArray();
    if (static_cast<quint8>(sum(body) + static_cast<quint8>(f.at(5 + len))) != 0)
        return QByteArray();
    if (ok)
        *ok = f.size() == 5 + len + 2;
    return body.mid(1);
}

enum { ReadDir = 1, WriteDir = 2 };

inline QByteArray requestHeader(quint8 direction, quint8 command, quint32 length,
                                const QByteArray &password = QByteArray(),
                                quint32 unixTime = 0, qint16 zone = 0)
{
    uchar h[64] = {0x4D, 0x3C, 0x2B, 0x1A, 0x78, 0x56, 0x34, 0x12, 1};
    h[9] = direction;
    h[10] = command;
    qToLittleEndian<quint32>(length, h + 11);
    for (int i = 0; i < 6 && i < password.size(); ++i)
        h[15 + i] = static_cast<uchar>(password.at(i));
    qToLittleEndian<quint32>(unixTime, h + 21);
    qToLittleEndian<qint16>(zone, h + 25);
    return QByteArray(reinterpret_cast<const char *>(h), sizeof h);
}

struct Reply
{
    bool valid = false;
    quint8 status = 0xFF;
    qint32 length = 0;
};

inline Reply parseReply(const QByteArray &block)
{
    Reply r;
    r.valid = block.size() >= 14 && block.startsWith(QByteArray::fromHex("4D3C2B1A78563412"))
        && block.at(8) == 1;
    if (r.valid) {
        r.status = static_cast<quint8>(block.at(9));
        r.length = qFromLittleEndian<qint32>(block.constData() + 10);
    }
    return r;
}

// The standard reflected CRC-32 table, written out here on its own so the
// tests do not lean on the simulator's implementation.
inline quint32 crc32Seed0(const QByteArray &data)
{
    quint32 crc = 0;
    for (char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

} // namespace nfcbench
