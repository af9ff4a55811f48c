/*
 * Plays a device on the master end of a pseudo-terminal. A worker thread cuts the incoming bytes
 * into frames, records each one and writes back what the script returns for it. The script and the
 * recorded frames are shared with the caller's threads under one mutex. The descriptors are closed
 * only after the worker has been joined, since it uses the master without a lock.
 */
#include "ptypeer.h"

#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::PtyPeer()
{
    char name[128] = {};
    termios raw{};
    cfmakeraw(&raw);
    // On failure no worker starts and both descriptors stay -1, so isOpen() is false and send()
    // does nothing.
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) {
        master = slave = -1;
        return;
    }
    slavePath = QString::fromLocal8Bit(name);
    worker = std::thread([this] { run(); });
}

PtyPeer::~PtyPeer()
{
    stopping = true;
    if (worker.joinable())
        worker.join();
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

void PtyPeer::setScript(Script s)
{
    std::lock_guard<std::mutex> g(lock);
    script = std::move(s);
}

QList<QByteArray> PtyPeer::frames() const
{
    std::lock_guard<std::mutex> g(lock);
    return received;
}

QByteArray PtyPeer::lastFrame() const
{
    std::lock_guard<std::mutex> g(lock);
    return received.isEmpty() ? QByteArray() : received.last();
}

int PtyPeer::frameCount() const
{
    std::lock_guard<std::mutex> g(lock);
    return received.size();
}

void PtyPeer::clearFrames()
{
    std::lock_guard<std::mutex> g(lock);
    received.clear();
}

void PtyPeer::send(const QByteArray &bytes)
{
    if (master >= 0 && ::write(master, bytes.constData(), size_t(bytes.size())) != bytes.size())
        qWarning("the peer could not write its bytes");
}

void PtyPeer::hangUp()
{
    // Setting the descriptors to -1 afterwards keeps the destructor from closing them twice.
    stopping = true;
    if (worker.joinable())
        worker.join();
    if (master >= 0) {
        ::close(master);
        master = -1;
    }
    if (slave >= 0) {
        ::close(slave);
        slave = -1;
    }
}

QByteArray PtyPeer::frame(uint8_t type, const QByteArray &payload)
{
    QByteArray f;
    // The length counts the whole frame, low byte first: two payload bytes give 7, sent as 07 00.
    const int total = payload.size() + 5;
    f.append(char(0x7e));
    f.append(char(type));
    f.append(char(total & 0xff));
    f.append(char(total >> 8));
    f.append(payload);
    f.append(char(0x7e));
    return f;
}

QByteArray PtyPeer::hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

void PtyPeer::run()
{
    QByteArray pending;
    while (!stopping) {
        pollfd p{master, POLLIN, 0};
        // The short timeout lets the loop notice stopping within about 5 ms on a silent line.
        if (::poll(&p, 1, 5) <= 0)
            continue;
        char buf[4096];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pending.append(buf, int(n));
        // Split the byte stream into frames by their length field.
        for (;;) {
            while (!pending.isEmpty() && uchar(pending.at(0)) != 0x7e)
                pending.remove(0, 1);
            if (pending.size() < 4)
                break;
            const int total = uchar(pending.at(2)) | (uchar(pending.at(3)) << 8);
            // Five bytes is the smallest frame. A shorter length means a false start, so only the
            // marker is dropped and the search resumes.
            if (total < 5) {
                pending.remove(0, 1);
                continue;
            }
            if (pending.size() < total)
                break;
            const QByteArray f = pending.left(total);
            pending.remove(0, total);
            Script s;
            {
                std::lock_guard<std::mutex> g(lock);
                received.append(f);
                // Copied so that the script runs without the lock and may itself call frames() or
                // setScript().
                s = script;
            }
            const QList<QByteArray> chunks = s ? s(f) : QList<QByteArray>();
            for (int i = 0; i < chunks.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(chunkGap.load()));
                const QByteArray &c = chunks.at(i);
                if (::write(master, c.constData(), size_t(c.size())) < 0)
                    break;
            }
        }
    }
}
