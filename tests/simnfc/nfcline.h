#pragma once

// The test's end of the reader's serial line: the pseudo-terminal opened
// with plain POSIX calls, PN532 frames written and read as raw bytes.

#include <QByteArray>
#include <QList>
#include <QString>

class NfcLine
{
public:
    NfcLine() = default;
    ~NfcLine();
    NfcLine(const NfcLine &) = delete;
    NfcLine &operator=(const NfcLine &) = delete;

    bool open(const QString &path);
    void close();

    void write(const QByteArray &bytes);
    // Everything that arrives within ms.
    QByteArray readFor(int ms);
    // Reads until an ACK and one complete answer frame have arrived (or only
    // as much as came within ms), and returns all of it.
    QByteArray readAnswer(int ms = 1000);
    QByteArray exchange(const QByteArray &frame, int ms = 1000);

private:
    int fd = -1;
};
