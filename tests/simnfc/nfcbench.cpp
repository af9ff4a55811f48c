/*
 * Builds PN532 frames and 64-byte message headers as raw bytes, takes the answers apart again, and
 * plays the host through HostSide. readMessage() and writeMessage() pass blocks to readBlock() and
 * writeBlock(), which go down through thru(), command() and wire() to the caller's exchange
 * function. Before a block moves, waitFor() polls the tag's status register through nsReg() and
 * calls tick() between polls, so exchange must be set first and tick has to let time pass.
 * Failures come back as empty arrays, marker texts, -1 or an invalid Reply.
 */
#include "nfcbench.h"

#include <QtEndian>

namespace nfcbench {

quint8 sum(const QByteArray &b)
{
    quint8 s = 0;
    for (char c : b)
        s = static_cast<quint8>(s + static_cast<quint8>(c));
    return s;
}

QByteArray hostFrame(const QByteArray &commandAndData)
{
    // D4 counts towards LEN, and LEN is one byte, so commandAndData may hold 254 bytes at most.
    QByteArray body = QByteArray(1, '\xD4') + commandAndData;
    QByteArray f = QByteArray::fromHex("0000FF");
    f.append(static_cast<char>(body.size()));
    f.append(static_cast<char>(0x100 - body.size()));
    f.append(body);
    // For 4A 01 00 the body sums to 0x11F, kept as 0x1F, so DCS is 0xE1 and the two add up to 0
    // modulo 256.
    f.append(static_cast<char>(0x100 - sum(body)));
    f.append('\0');
    return f;
}

const QByteArray &ackFrame()
{
    static const QByteArray ack = QByteArray::fromHex("0000FF00FF00");
    return ack;
}

QByteArray answerData(const QByteArray &wire, bool *ok)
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
    // Bytes after the frame leave ok false although the data is still returned; command() then
    // reports the answer as malformed.
    if (ok)
        *ok = f.size() == 5 + len + 2;
    return body.mid(1);
}

QByteArray requestHeader(quint8 direction, quint8 command, quint32 length, const QByteArray &password,
                         quint32 unixTime, qint16 zone)
{
    // Bytes not set below stay zero, which also pads a password shorter than six.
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

Reply parseReply(const QByteArray &block)
{
    Reply r;
    r.valid = block.size() >= 14 && block.startsWith(QByteArray::fromHex("4D3C2B1A78563412"))
        && block.at(8) == 1;
    if (r.valid) {
        r.status = static_cast<quint8>(block.at(9));
        // Signed, so an echoed 0x80000000 arrives negative and readMessage() then fetches no data.
        r.length = qFromLittleEndian<qint32>(block.constData() + 10);
    }
    return r;
}

quint32 crc32Seed0(const QByteArray &data)
{
    quint32 crc = 0;
    for (char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

QByteArray paramsForWrite(const QByteArray &image, quint8 commandByte)
{
    // 1024 parameter bytes, 4 of CRC and 2 single bytes make 1030; image must hold at least 1157
    // bytes.
    QByteArray data = image.mid(128, 1024);
    QByteArray crc(4, '\0');
    qToLittleEndian<quint32>(crc32Seed0(data), reinterpret_cast<uchar *>(crc.data()));
    data += crc;
    data.append(image.at(1156));
    data.append(static_cast<char>(commandByte));
    return data;
}

QByteArray HostSide::wire(const QByteArray &commandAndData)
{
    return exchange(hostFrame(commandAndData));
}

QByteArray HostSide::command(const QByteArray &commandAndData)
{
    bool ok = false;
    const QByteArray data = answerData(wire(commandAndData), &ok);
    return ok ? data : QByteArray("<malformed>");
}

QByteArray HostSide::thru(const QByteArray &tagCommand)
{
    const QByteArray a = command(QByteArray(1, '\x42') + tagCommand);
    if (a.isEmpty() || static_cast<quint8>(a.at(0)) != 0x43)
        return QByteArray("<bad answer>");
    return a.mid(1);
}

int HostSide::nsReg()
{
    // The answer is a status byte and one 4-byte page, so index 3 is the page's third byte.
    const QByteArray a = thru(QByteArray::fromHex("3AEDED"));
    if (a.size() != 5 || a.at(0) != 0)
        return -1;
    return static_cast<quint8>(a.at(3));
}

bool HostSide::select()
{
    command(QByteArray::fromHex("1401"));
    return command(QByteArray::fromHex("4A0100")).startsWith(QByteArray::fromHex("4B01"));
}

bool HostSide::waitFor(quint8 mask, int maxPolls)
{
    for (int i = 0; i < maxPolls; ++i) {
        const int ns = nsReg();
        if (ns >= 0 && (ns & mask) == mask)
            return true;
        tick();
    }
    return false;
}

bool HostSide::writeBlock(const QByteArray &block)
{
    if (!waitFor(0x21))
        return false;
    // The last piece of a 1030-byte write has 6 bytes and gets 58 zeros, as the fast write here
    // covers a whole 64-byte block.
    QByteArray padded = block.left(64);
    padded.append(QByteArray(64 - padded.size(), '\0'));
    return thru(QByteArray::fromHex("A6F0FF") + padded) == QByteArray(1, '\0');
}

QByteArray HostSide::readBlock(int maxPolls)
{
    if (!waitFor(0x29, maxPolls))
        return QByteArray();
    const QByteArray a = thru(QByteArray::fromHex("3AF0FF"));
    return a.size() == 65 && a.at(0) == 0 ? a.mid(1) : QByteArray();
}

Reply HostSide::readMessage(quint8 command, QByteArray *data)
{
    Reply r;
    data->clear();
    if (!writeBlock(requestHeader(ReadDir, command, 0)))
        return r;
    r = parseReply(readBlock());
    // 1156 bytes take 18 full blocks and a nineteenth of which 4 bytes count; a missing block ends
    // the loop with data shorter than r.length.
    for (int got = 0; r.valid && r.status == 0 && got < r.length; got += 64) {
        const QByteArray chunk = readBlock();
        if (chunk.isEmpty())
            break;
        data->append(chunk.left(qMin(64, r.length - got)));
    }
    return r;
}

HostSide::WriteResult HostSide::writeMessage(quint8 command, const QByteArray &data, const QByteArray &password,
                         quint32 unixTime, qint16 zone)
{
    WriteResult w;
    if (!writeBlock(requestHeader(WriteDir, command, data.size(), password, unixTime, zone)))
        return w;
    w.first = parseReply(readBlock());
    // The data goes out only when the first reply echoes its exact length; a message without data
    // is finished here, with finalSeen still false.
    if (!w.first.valid || w.first.status != 0 || w.first.length != data.size() || data.isEmpty())
        return w;
    for (int off = 0; off < data.size(); off += 64) {
        if (!writeBlock(data.mid(off, 64)))
            return w;
    }
    const QByteArray fin = readBlock();
    w.finalSeen = !fin.isEmpty();
    w.final = parseReply(fin);
    return w;
}

} // namespace nfcbench
