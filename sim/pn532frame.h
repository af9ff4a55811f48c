#pragma once

#include <QByteArray>

// The PN532's host frames on its high-speed UART: preamble 00, start code
// 00 FF, LEN, LCS, TFI, data, DCS, postamble 00. LEN counts TFI and data;
// LCS makes LEN + LCS zero and DCS makes TFI + data + DCS zero, modulo 256.
namespace Pn532Frame {

enum : quint8 { HostToReader = 0xD4, ReaderToHost = 0xD5 };

// The frame around TFI and data (TFI first).
QByteArray encode(const QByteArray &tfiAndData);
// A reader answer: TFI D5, the command code plus one, then the data.
QByteArray answer(quint8 command, const QByteArray &data = QByteArray());
QByteArray ack();
QByteArray nack();
// The syntax/application error frame (TFI-less, data 7F).
QByteArray errorFrame();
quint8 checksum(const QByteArray &bytes);

} // namespace Pn532Frame

// Cuts host frames out of a byte stream. Bytes before a start code (the
// wake-up 55 55 00 ... included) are skipped; a frame whose LCS, TFI or DCS
// is wrong is dropped without an answer.
class Pn532FrameParser
{
public:
    enum Kind { None, Command, Ack, Nack, Rejected };

    struct Result
    {
        Kind kind = None;
        QByteArray data; // Command: the bytes after TFI, command code first
    };

    void append(const QByteArray &bytes);
    // Drops a frame that stopped arriving half-way.
    void discardPartial();
    bool hasPartial() const { return !m_buffer.isEmpty(); }
    Result next();

private:
    QByteArray m_buffer;
};
