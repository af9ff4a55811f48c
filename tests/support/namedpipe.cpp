/*
 * Makes a FIFO in a temporary folder and keeps a thread that tries its write end every graceMs, so
 * that a blocked reader is let go. The thread runs only if the FIFO was made, and the destructor
 * stops and joins it.
 */
#include "namedpipe.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

NamedPipe::NamedPipe(const QString &name, int graceMs)
{
    pipePath = dir.filePath(name);
    isMade = dir.isValid() && ::mkfifo(QFile::encodeName(pipePath).constData(), 0600) == 0;
    if (isMade)
        watcher = std::thread([this, graceMs] { watch(graceMs); });
}

NamedPipe::~NamedPipe()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Set under the lock, so the change cannot fall between the watcher's test of stopping and
        // its wait, where the wake-up would be lost.
        stopping = true;
    }
    stopped.notify_all();
    if (watcher.joinable())
        watcher.join();
}

void NamedPipe::watch(int graceMs)
{
    const QByteArray path = QFile::encodeName(pipePath);
    std::unique_lock<std::mutex> guard(lock);
    while (!stopping) {
        // The predicate ends the wait early on stopping and makes it go on after a spurious
        // wake-up.
        stopped.wait_for(guard, std::chrono::milliseconds(graceMs), [this] { return stopping; });
        if (stopping)
            break;
        // Without a reader waiting this fails at once (ENXIO); with one it
        // lets that reader's open return.
        const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            writerNeeded = true;
            ::close(fd);
        }
    }
}
