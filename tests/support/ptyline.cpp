/*
 * Opens a terminal device in raw mode and exchanges binary frames over it within time limits.
 * readSome() is where received bytes enter pending, and the readers take from there: readFrame()
 * removes one frame and keeps the rest, while readChunks() and readReaderAnswer() empty it. Two
 * formats are read, frames between 0x7e bytes that carry their own length, and reader answers that
 * follow a fixed acknowledgement. open() must succeed first; with no descriptor, writes do nothing
 * and reads give only what is already buffered.
 */
#include "ptyline.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

PtyLine::~PtyLine()
{
    close();
}

bool PtyLine::open(const QString &path, int baud, OpenMode mode)
{
    close();
    // O_NOCTTY keeps the device from becoming the process's controlling terminal, and O_NONBLOCK
    // leaves the waiting to poll(), which has a time limit.
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio {};
    tcgetattr(fd, &tio);
    // Without raw mode the terminal layer could echo, translate line ends and hold input back
    // until a line is complete, which would spoil binary frames.
    cfmakeraw(&tio);
    // A baud the switch does not list opens at this speed and does not fail.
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
    if (mode == Flush)
        tcflush(fd, TCIOFLUSH);
    // close() leaves pending alone, so bytes of an earlier line are dropped here, in either mode.
    pending.clear();
    return true;
}

void PtyLine::close()
{
    if (fd >= 0)
        ::close(fd);
    // Makes a second close() harmless and ends the loops that test fd.
    fd = -1;
}

void PtyLine::write(const QByteArray &bytes)
{
    int done = 0;
    // A partial write goes on from done. An interrupted call or a full buffer is tried again;
    // another error ends the write with the rest unsent.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += int(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

// Waits up to left milliseconds for one read. A timeout is no failure and returns true with
// pending unchanged; false means that the read itself failed.
bool PtyLine::readSome(int left)
{
    pollfd p {fd, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0)
        return true;
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0)
        pending.append(buf, int(n));
    return n >= 0 || errno == EAGAIN || errno == EINTR;
}

QList<QByteArray> PtyLine::readChunks(int ms)
{
    QList<QByteArray> chunks;
    // Bytes an earlier readFrame() left over come first, as a chunk of their own, even when ms is
    // 0.
    if (!pending.isEmpty()) {
        chunks.append(pending);
        pending.clear();
    }
    QElapsedTimer t;
    t.start();
    while (fd >= 0) {
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        if (!readSome(left))
            break;
        if (!pending.isEmpty()) {
            chunks.append(pending);
            pending.clear();
        }
    }
    return chunks;
}

QByteArray PtyLine::readFor(int ms)
{
    QByteArray all;
    for (const QByteArray &c : readChunks(ms))
        all += c;
    return all;
}

QByteArray PtyLine::readFrame(int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (pending.size() >= 4) {
            // The length is little-endian and counts the whole frame, so 08 00 means 8 bytes with
            // both 0x7e included. Four bytes must be there before it can be read.
            const int length = quint8(pending.at(2)) | (quint8(pending.at(3)) << 8);
            if (pending.size() >= length) {
                const QByteArray f = pending.left(length);
                pending.remove(0, length);
                return f;
            }
        }
        const int left = ms - int(t.elapsed());
        // Tested after the buffer, so a frame already received is still returned. On a timeout a
        // partial frame stays in pending for the next call.
        if (left <= 0 || fd < 0)
            return {};
        readSome(left);
    }
}

// Returns the next frame in line, so frames left unread from before must be taken out first or one
// of them passes for the answer.
QByteArray PtyLine::exchange(const QByteArray &request, int ms)
{
    write(request);
    return readFrame(ms);
}

QByteArray PtyLine::frame(quint8 type, const QByteArray &payload)
{
    // The 5 covers both 0x7e bytes, the type and the two length bytes: a payload of 3 gives 08 00.
    // A 0x7e inside the payload is not escaped, as the length decides where the frame ends.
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

QByteArray PtyLine::get(quint8 id, const QByteArray &args)
{
    return frame(0x04, QByteArray(1, char(id)) + args);
}

QByteArray PtyLine::set(quint8 id, const QByteArray &data)
{
    return frame(0x05, QByteArray(1, char(id)) + data);
}

QByteArray PtyLine::payloadOf(const QByteArray &frame)
{
    // Undoes frame(): 4 bytes go from the front and 1 from the end, and anything shorter than an
    // empty frame gives an empty payload.
    return frame.size() >= 5 ? frame.mid(4, frame.size() - 5) : QByteArray();
}

namespace {

// Length of ACK plus one whole answer frame at the start of bytes, or 0.
int completeAnswer(const QByteArray &bytes)
{
    static const QByteArray ack = QByteArray::fromHex("0000FF00FF00");
    if (!bytes.startsWith(ack))
        return 0;
    const QByteArray f = bytes.mid(ack.size());
    if (f.size() < 5)
        return 0;
    const int len = static_cast<quint8>(f.at(3));
    // Six bytes of acknowledgement, five up to and including the frame's header, len bytes of data
    // and two that close it: a len of 4 makes 17.
    const int total = ack.size() + 5 + len + 2;
    return bytes.size() >= total ? total : 0;
}

} // namespace

QByteArray PtyLine::readReaderAnswer(int ms)
{
    QElapsedTimer t;
    t.start();
    while (fd >= 0 && completeAnswer(pending) == 0) {
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        readSome(left);
    }
    // Hands out everything received, including bytes past the answer, and after a timeout an
    // incomplete answer or nothing; the caller has to check it.
    const QByteArray got = pending;
    pending.clear();
    return got;
}

QByteArray PtyLine::readerExchange(const QByteArray &frame, int ms)
{
    write(frame);
    return readReaderAnswer(ms);
}

bool PtyLine::logIn(const QByteArray &password)
{
    // Succeeds only if the answer matches byte for byte: 7e 81 06 00 00 7e. A timeout gives an
    // empty array and so counts as refused.
    return exchange(frame(0x01, password)) == frame(0x81, QByteArray(1, '\0'));
}
