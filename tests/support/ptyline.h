#pragma once

// The test's end of a simulated serial line: the pseudo-terminal opened with
// plain POSIX calls, bytes written and read raw. Deliberately nothing of the
// program's own link code, so that it checks the simulator and the link
// from outside.
//
// A cabled device's line speaks 0x7E frames (frame(), get(), set(),
// readFrame(), exchange()); a PN532 reader's line speaks ACK plus answer
// frames (readReaderAnswer(), readerExchange()).

#include "testtime.h"

#include <QByteArray>
#include <QList>
#include <QString>

class PtyLine
{
public:
    enum OpenMode { Keep, Flush };

    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine &) = delete;
    PtyLine &operator=(const PtyLine &) = delete;

    // Flush drops whatever the line holds already, both ways.
    bool open(const QString &path, int baud = 115200, OpenMode mode = Keep);
    void close();
    bool isOpen() const { return fd >= 0; }

    void write(const QByteArray &bytes);
    // Everything that arrives within ms, as the separate reads it came in.
    QList<QByteArray> readChunks(int ms);
    QByteArray readFor(int ms);

    // ---- Cabled devices ----
    // One frame by its length field, or empty after ms (a bound: see testtime.h).
    QByteArray readFrame(int ms = TestTime::ms(2000));
    // Write a request and read one frame back.
    QByteArray exchange(const QByteArray &request, int ms = TestTime::ms(2000));
    // Logs in with the password, as a device answers nothing else before;
    // true when it answered "accepted".
    bool logIn(const QByteArray &password = QByteArrayLiteral("123456"));

    static QByteArray frame(quint8 type, const QByteArray &payload = {});
    static QByteArray get(quint8 id, const QByteArray &args = {});
    static QByteArray set(quint8 id, const QByteArray &data);
    // The payload of a frame (no checks beyond its length).
    static QByteArray payloadOf(const QByteArray &frame);

    // ---- PN532 reader ----
    // Reads until an ACK and one complete answer frame have arrived (or only
    // as much as came within ms, a bound as readFrame's), and returns all of it.
    QByteArray readReaderAnswer(int ms = TestTime::ms(1000));
    QByteArray readerExchange(const QByteArray &frame, int ms = TestTime::ms(1000));

private:
    // Reads what is there within left ms into pending; false on a dead line.
    bool readSome(int left);

    int fd = -1;
    QByteArray pending;
};
