/*
 * Carries raw bytes over a serial line opened non-blocking and in raw mode. exchange() writes a
 * frame and then collects input until completeAnswer() finds an ACK and a full frame or the time
 * is up. An fd of -1 means closed, and the read and write loops then end at once.
 */
#include "nfcline.h"

#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

NfcLine::~NfcLine()
{
    close();
}

bool NfcLine::open(const QString &path)
{
    close();
    fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    termios tio {};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetspeed(&tio, B115200);
    tcsetattr(fd, TCSANOW, &tio);
    tcflush(fd, TCIOFLUSH);
    return true;
}

void NfcLine::close()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void NfcLine::write(const QByteArray &bytes)
{
    int done = 0;
    // The descriptor does not block, so a full output buffer gives EAGAIN and the rest is tried
    // again; errors other than that and EINTR drop it.
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += int(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

QByteArray NfcLine::readFor(int ms)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    while (fd >= 0) {
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, int(n));
    }
    return got;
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
    // 6 bytes of ACK, 5 up to LCS, LEN itself, then DCS and the closing zero: an answer with LEN 6
    // makes 19.
    const int total = ack.size() + 5 + len + 2;
    return bytes.size() >= total ? total : 0;
}

} // namespace

QByteArray NfcLine::readAnswer(int ms)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Input that does not begin with the ACK never counts as complete, so it is collected until ms
    // has passed.
    while (fd >= 0 && completeAnswer(got) == 0) {
        const int left = ms - int(t.elapsed());
        if (left <= 0)
            break;
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, left) <= 0)
            continue;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got.append(buf, int(n));
    }
    return got;
}

QByteArray NfcLine::exchange(const QByteArray &frame, int ms)
{
    write(frame);
    return readAnswer(ms);
}
