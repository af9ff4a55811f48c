/*
 * Makes writes fail on purpose, either by a size limit on the process's files or by a tiny tmpfs
 * that can be filled or made read-only. Both classes undo their change in the destructor, and only
 * if it took effect.
 */
#include "fullfilesystem.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    if (getrlimit(RLIMIT_FSIZE, &previous) != 0)
        return;
    // Ignored before the limit is set, as the signal's default action would end the process at the
    // first write past it.
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again.
    limit.rlim_cur = rlim_t(bytes);
    set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    if (!set)
        std::signal(SIGXFSZ, previousHandler);
}

FileSizeLimit::~FileSizeLimit()
{
    if (!set)
        return;
    // The limit goes first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

SmallFileSystem::SmallFileSystem(int kibibytes)
{
    if (!dir.isValid()) {
        why = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k";
    if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        why = QStringLiteral("cannot mount a small file system here (%1); the failing flush covers the case")
                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    isMounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    // Runs before the member dir is destroyed and removes its folder. MNT_DETACH lets the unmount
    // succeed even with files still open.
    if (isMounted)
        ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::makeReadOnly()
{
    return isMounted
        && ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

bool SmallFileSystem::fill()
{
    if (!isMounted)
        return false;
    const int fd = ::open(QFile::encodeName(filePath(QStringLiteral("filler"))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(512, 'x');
    bool full = false;
    // The bound ends the loop after at most 2^20 blocks of 512 bytes, 512 MiB.
    for (int i = 0; i < 1 << 20 && !full; ++i) {
        ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
        if (n < 0)
            full = errno == ENOSPC;
        else if (n < block.size())
            continue;  // the next write shows the end
    }
    // The last bytes a page holds back.
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}
