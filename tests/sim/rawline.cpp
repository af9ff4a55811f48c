/*
 * Opens a terminal in raw, non-blocking mode and exchanges length-delimited frames over it. Reads
 * wait in poll, no longer than the caller's milliseconds, while writes retry until the bytes are
 * out. The readers share the pending buffer: readFrame leaves there what it read beyond a frame,
 * and readChunks hands that out first.
 */
#include "rawline.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

RawLine::~RawLine()
{
    close();
}

bool RawLine::open(const QString &path, int baud)
{
    close();
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio {};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    // A rate the switch does not list runs at 115200.
    speed_t speed = B115200;
    switch (baud) {
    case 1200: speed = B1200; break;
    case 9600: speed = B9600; break;
    case 19200: speed = B19200; break;
    case 460800: speed = B460800; break;
    default: break;
    }
    cfsetspeed(&tio, speed);
    tcsetattr(fd, TCSANOW, &tio);
    // Leftovers of the previous session would be read as the start of the next frame.
    pending.clear();
    return true;
}

void RawLine::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void RawLine::write(const QByteArray &bytes)
{
    int done = 0;
    while (fd >= 0 && done < bytes.size()) {
        // A full terminal buffer gives a short count or EAGAIN, so the loop goes on from done;
        // another error drops the rest unreported.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += int(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

QList<QByteArray> RawLine::readChunks(int ms)
{
    QList<QByteArray> chunks;
    if (!pending.isEmpty()) {
        chunks.append(pending);
        pending.clear();
    }
    QElapsedTimer t;
    t.start();
    while (fd >= 0) {
        // Recomputed on each pass, so early wake-ups do not stretch the total wait.
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            chunks.append(QByteArray(buf, int(n)));
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return chunks;
}

QByteArray RawLine::readFor(int ms)
{
    QByteArray all;
    for (const QByteArray &c : readChunks(ms))
        all += c;
    return all;
}

QByteArray RawLine::readFrame(int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (pending.size() >= 4) {
            // The length counts the whole frame, low byte first: 7E 84 06 00 10 7E gives 6. A 7E
            // inside the payload therefore ends nothing.
            const int length = quint8(pending.at(2)) | (quint8(pending.at(3)) << 8);
            if (pending.size() >= length) {
                const QByteArray f = pending.left(length);
                pending.remove(0, length);
                return f;
            }
        }
        const int left = ms - int(t.elapsed());
        if (left <= 0 || fd < 0)
            return {};
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            pending.append(buf, int(n));
    }
}

QByteArray RawLine::exchange(const QByteArray &request, int ms)
{
    // Pending is not cleared here, so a frame left unread from before is returned first.
    write(request);
    return readFrame(ms);
}

QByteArray RawLine::frame(quint8 type, const QByteArray &payload)
{
    // Two delimiters, the type and two length bytes make the 5: a one-byte payload gives 6.
    const int length = payload.size() + 5;
    QByteArray f;
    f.append('\x7e');
    f.append(char(type));
    f.append(char(length & 0xff));
    f.append(char(length >> 8));
    f.append(payload);
    f.append('\x7e');
    return f;
}

QByteArray RawLine::get(quint8 id, const QByteArray &args)
{
    return frame(0x04, QByteArray(1, char(id)) + args);
}

QByteArray RawLine::set(quint8 id, const QByteArray &data)
{
    return frame(0x05, QByteArray(1, char(id)) + data);
}

QByteArray RawLine::payloadOf(const QByteArray &frame)
{
    // A timed-out read's empty result gives an empty payload.
    return frame.size() >= 5 ? frame.mid(4, frame.size() - 5) : QByteArray();
}
