#include "imagedownload.h"

#include "cloudfirmware.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ImageDownload::~ImageDownload()
{
    if (running) {
        running->abort();
        running->deleteLater();
    }
    if (file.isOpen()) {
        file.close();
        QFile::remove(part);
    }
}

bool ImageDownload::start(QNetworkAccessManager *manager, const QUrl &url, const QString &folder,
                          const QString &name, int idleMs)
{
    final = QDir(folder).filePath(name);
    part = final + QStringLiteral(".part");
    writeFailed = false;
    taken = 0;
    storeWhy.clear();
    if (!QDir().mkpath(folder)) {
        // Why, in the system's words where it has them.
        const QFileInfo held(folder);
        if (held.exists() && !held.isDir())
            storeWhy = QStringLiteral("a file holds the folder's name");
        else if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
            storeWhy = QString::fromLocal8Bit(std::strerror(errno));
        if (!storeWhy.isEmpty())
            return false;
    }
    // A left-over part, or whatever else holds the name (a link included:
    // the link goes, not what it points at), is removed; the part is then
    // made new, and an open never follows a link planted in between.
    const QByteArray path = QFile::encodeName(part);
    if (::unlink(path.constData()) != 0 && errno != ENOENT) {
        storeWhy = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        storeWhy = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    file.setFileName(part);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        storeWhy = file.errorString();
        ::unlink(path.constData());
        return false;
    }
    running = manager->get(QNetworkRequest(url));
    CloudFirmware::limitIdleTime(running, idleMs);
    return true;
}

namespace {

// What the reply holds before it goes to the file. The network hands the
// image over in pieces of a few kilobytes; a write for each piece cost the
// download more than the network did.
constexpr qint64 kWriteBlock = qint64(256) << 10;

} // namespace

void ImageDownload::takeData()
{
    if (!running || !file.isOpen())
        return;
    // The reply keeps what arrived until a block is there; the rest goes
    // when it has finished.
    if (!running->isFinished() && running->bytesAvailable() < kWriteBlock)
        return;
    // Written only once the answer is known to be a success.
    const int status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299 || running->error() != QNetworkReply::NoError)
        return;
    const QByteArray data = running->readAll();
    taken += data.size();
    if (writeFailed)
        return;
    // Written to the file's own descriptor: a short write is tried again,
    // so that a full disk ends with the system's reason, not a count.
    const char *at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(file.handle(), at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            writeFailed = true;
            storeWhy = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
            return;
        }
        at += n;
        left -= n;
    }
#ifdef Q_OS_LINUX
    // The disk may start on the block now, while the rest arrives: the sync
    // at the end then waits for little more than the last block. Only a
    // hint; the sync still checks every byte.
    const off_t end = ::lseek(file.handle(), 0, SEEK_CUR);
    if (end >= data.size())
        ::sync_file_range(file.handle(), end - data.size(), data.size(), SYNC_FILE_RANGE_WRITE);
#endif
}

qint64 ImageDownload::arrived() const
{
    return taken + (running ? running->bytesAvailable() : 0);
}

qint64 ImageDownload::expected() const
{
    if (!running)
        return -1;
    bool known = false;
    const qint64 length = running->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    return known ? length : -1;
}

bool ImageDownload::finish(QByteArray *errorBody)
{
    if (!running)
        return false;
    const bool ok = !CloudFirmware::failed(running);
    if (ok)
        takeData();
    QNetworkReply *reply = running;
    running = nullptr;
    const QByteArray rest = (ok || !reply->isOpen()) ? QByteArray() : reply->readAll();
    reply->deleteLater();
    bool written = ok && !writeFailed;
    if (written && ::fsync(file.handle()) != 0) {
        // The last bytes reach the disk only here: a full disk may show now.
        written = false;
        storeWhy = QString::fromLocal8Bit(std::strerror(errno));
    }
    file.close();
    if (!written) {
        QFile::remove(part);
        if (errorBody)
            *errorBody = rest;
        return false;
    }
    return true;
}

bool ImageDownload::commit(const QString &partPath, const QString &finalPath)
{
    if (!QFile::exists(partPath))
        return false;
    if (!QFile::exists(finalPath))
        return QFile::rename(partPath, finalPath);
    // The image already there is set aside, not removed, until the new one
    // has its name: a rename that fails puts it back.
    const QString kept = finalPath + QStringLiteral(".old");
    QFile::remove(kept);
    if (!QFile::rename(finalPath, kept))
        return false;
    if (!QFile::rename(partPath, finalPath)) {
        QFile::rename(kept, finalPath);
        return false;
    }
    QFile::remove(kept);
    return true;
}
