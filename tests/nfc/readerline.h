#pragma once

// The simulated PN532 reader (with its sensor's tag) on a pseudo-terminal of
// the simulator, as the program meets it on a serial port. The line can
// reshape the reader's output on its way to the program: split an answer
// over two writes, or replace it, to show how the driver collects and
// judges what arrives.

#include "nfcreaderdevice.h"
#include "simport.h"

#include <QByteArray>
#include <QMutex>

#include <functional>

class ReaderLine : public SimPort
{
    Q_OBJECT

public:
    explicit ReaderLine(const NfcReaderOptions &options, const QString &name = QStringLiteral("NFC"))
        : SimPort(name)
        , reader(options)
    {
        connect(&reader, &NfcReaderDevice::unsolicitedOutput, this,
                [this](const QByteArray &bytes) { queueWrite(bytes); }, Qt::QueuedConnection);
    }

    NfcReaderDevice reader;

    // Splits every answer after `at` bytes; the rest follows gapMs later.
    void splitAnswers(int at, int gapMs)
    {
        QMutexLocker locker(&lock);
        splitAt = at;
        splitGapMs = gapMs;
    }
    // Rewrites the reader's output for the frames it answers (a host frame's
    // command code and the reader's bytes in, the bytes to send out).
    void reshape(std::function<QByteArray(quint8 command, const QByteArray &out)> fn)
    {
        QMutexLocker locker(&lock);
        shape = std::move(fn);
    }

protected:
    void bytesReceived(const QByteArray &bytes) override
    {
        QByteArray out = reader.receiveFromHost(bytes);
        if (out.isEmpty())
            return;
        int at = 0;
        int gap = 0;
        std::function<QByteArray(quint8, const QByteArray &)> fn;
        {
            QMutexLocker locker(&lock);
            at = splitAt;
            gap = splitGapMs;
            fn = shape;
        }
        if (fn)
            out = fn(commandOf(bytes), out);
        if (at > 0 && at < out.size()) {
            queueWrite(out.left(at));
            queueWrite(out.mid(at), gap);
        } else if (!out.isEmpty()) {
            queueWrite(out);
        }
    }
    QString description() const override { return NfcReaderDevice::portDescription(); }
    QString manufacturer() const override { return NfcReaderDevice::portManufacturer(); }

private:
    // The command code of a host frame: the byte after D4.
    static quint8 commandOf(const QByteArray &bytes)
    {
        const int tfi = bytes.indexOf(char(0xD4));
        return (tfi >= 0 && tfi + 1 < bytes.size()) ? quint8(bytes.at(tfi + 1)) : 0;
    }

    QMutex lock;
    int splitAt = 0;
    int splitGapMs = 0;
    std::function<QByteArray(quint8, const QByteArray &)> shape;
};
