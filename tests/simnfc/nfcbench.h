#pragma once

// Host-side helpers for talking to the simulated reader in raw bytes: the
// frames are built here from the PN532's published format, independently of
// the simulator's own frame code, and answers are taken apart the same way.

#include <QByteArray>

#include <functional>

namespace nfcbench {

enum { ReadDir = 1, WriteDir = 2 };

quint8 sum(const QByteArray &b);
// 00 00 FF LEN LCS D4 data DCS 00
QByteArray hostFrame(const QByteArray &commandAndData);
const QByteArray &ackFrame();
// The answer frame's bytes after TFI D5 (answer code first), or empty when
// the frame is malformed. The leading ACK is expected and skipped; ok tells
// whether nothing followed the frame.
QByteArray answerData(const QByteArray &wire, bool *ok = nullptr);

QByteArray requestHeader(quint8 direction, quint8 command, quint32 length,
                         const QByteArray &password = QByteArray(), quint32 unixTime = 0, qint16 zone = 0);

struct Reply
{
    bool valid = false;
    quint8 status = 0xFF;
    qint32 length = 0;
};
Reply parseReply(const QByteArray &block);

// The standard reflected CRC-32 with seed 0 and no final inversion, written
// out bit by bit so the tests do not lean on the simulator's table.
quint32 crc32Seed0(const QByteArray &data);

// Parameter block, its CRC, the reserved byte and a command byte, as the
// program sends them with a parameter write.
QByteArray paramsForWrite(const QByteArray &image, quint8 commandByte = 1);

// The host's side of the tag message exchange over any byte transport:
// exchange() sends one frame and returns what the reader answered, tick()
// lets time pass between two polls of the status register.
class HostSide
{
public:
    std::function<QByteArray(const QByteArray &)> exchange;
    std::function<void()> tick = [] {};

    QByteArray wire(const QByteArray &commandAndData);
    // The answer's bytes after TFI, or "<malformed>".
    QByteArray command(const QByteArray &commandAndData);
    // InCommunicateThru: the status byte and what follows.
    QByteArray thru(const QByteArray &tagCommand);
    int nsReg();
    bool select();
    bool waitFor(quint8 mask, int maxPolls = 200);
    bool writeBlock(const QByteArray &block);
    QByteArray readBlock(int maxPolls = 200);
    // A read message: the reply header and the data it announces.
    Reply readMessage(quint8 command, QByteArray *data);

    struct WriteResult
    {
        Reply first;
        Reply final;
        bool finalSeen = false;
    };
    WriteResult writeMessage(quint8 command, const QByteArray &data, const QByteArray &password,
                             quint32 unixTime = 0, qint16 zone = 0);
};

} // namespace nfcbench
