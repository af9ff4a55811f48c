#pragma once

// The test's end of a simulated cable: the pseudo-terminal opened with plain
// POSIX calls, and frames written and read as raw bytes. Deliberately nothing
// of the program's own link code.

#include <QByteArray>
#include <QList>
#include <QString>

class RawLine {
public:
    RawLine() = default;
    ~RawLine();
    RawLine(const RawLine &) = delete;
    RawLine &operator=(const RawLine &) = delete;

    bool open(const QString &path, int baud = 115200);
    void close();
    bool isOpen() const { return fd >= 0; }

    void write(const QByteArray &bytes);
    // Everything that arrives within ms, as the separate reads it came in.
    QList<QByteArray> readChunks(int ms);
    QByteArray readFor(int ms);
    // One frame by its length field, or empty after ms.
    QByteArray readFrame(int ms = 2000);
    // Write a request and read one frame back.
    QByteArray exchange(const QByteArray &request, int ms = 2000);

    static QByteArray frame(quint8 type, const QByteArray &payload = {});
    static QByteArray get(quint8 id, const QByteArray &args = {});
    static QByteArray set(quint8 id, const QByteArray &data);
    // The payload of a frame (no checks beyond its length).
    static QByteArray payloadOf(const QByteArray &frame);

private:
    int fd = -1;
    QByteArray pending;
};
