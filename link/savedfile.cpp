#include "link/savedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SavedFile {

bool write(const QString &path, const QByteArray &bytes, Access access, QIODevice::OpenMode mode, QString *error)
{
    QSaveFile file(path);
    auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | mode))
        return fail();
    // Narrowed before the first byte goes in; the new file keeps this when
    // it takes the name.
    if (access == OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail();
    if (file.write(bytes) != bytes.size())
        return fail();
    // The bytes may still sit in the buffer; a full disk shows here.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fail();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A name beside path that nothing holds yet.
QString besideName(const QString &path, const char *tag)
{
    return QStringLiteral("%1.%2-%3").arg(path, QLatin1String(tag)).arg(QRandomGenerator::global()->generate(), 8, 16,
                                                                         QLatin1Char('0'));
}

// The file a save replaces for a path, decided as QSaveFile decides it for
// write(), so that a pair and a single file treat what is there alike: a
// folder or an existing file the user may not write is refused; a link is
// kept and the file it leads to takes the new content; the new file gets
// the permissions of the one it replaces.
struct Target {
    QString path;  // the file that takes the new content
    bool exists = false;
    QFileDevice::Permissions permissions;
};

bool resolveTarget(const QString &path, Target *target, QString *error)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        *error = QStringLiteral("%1 is a folder").arg(info.fileName());
        return false;
    }
    if (info.exists() && !info.isWritable()) {
        *error = QStringLiteral("the existing %1 may not be written").arg(info.fileName());
        return false;
    }
    target->path = path;
    if (info.isSymLink()) {
        QFileInfo link(path);
        int depth = 128;
        while (--depth && link.isSymLink())
            link.setFile(link.symLinkTarget());
        if (depth > 0)
            target->path = link.filePath();
    }
    target->exists = info.exists();
    target->permissions = info.permissions();
    return true;
}

// Creates a new file beside the target (never one that exists, never through
// a link) and writes the bytes into it, flushed to the disk, with the
// permissions it is to have. Its name, or empty with error set.
QString writeBeside(const Part &part, const Target &target, QString *error)
{
    // Owner-only from its creation when it holds a secret or replaces a file
    // whose permissions it takes once written; otherwise as the user's mask
    // allows.
    const mode_t mode = (part.access == OwnerOnly || target.exists) ? 0600 : 0666;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = besideName(target.path, "new");
        const int fd = ::open(nativePath(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = lastError();
            return QString();
        }
        const char *at = part.bytes.constData();
        qint64 left = part.bytes.size();
        bool ok = true;
        while (ok && left > 0) {
            const ssize_t n = ::write(fd, at, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            at += n > 0 ? n : 0;
            left -= n > 0 ? n : 0;
        }
        // A full disk may show only when the data reaches it.
        ok = ok && ::fsync(fd) == 0;
        if (!ok)
            *error = lastError();
        ok = ::close(fd) == 0 && ok;
        if (ok && target.exists && part.access != OwnerOnly && !QFile::setPermissions(name, target.permissions)) {
            ok = false;
            *error = QStringLiteral("the permissions of %1 cannot be kept").arg(QFileInfo(target.path).fileName());
        }
        if (!ok) {
            if (error->isEmpty())
                *error = lastError();
            ::unlink(nativePath(name).constData());
            return QString();
        }
        return name;
    }
    *error = QStringLiteral("no free temporary name");
    return QString();
}

// Copies the file at path, bytes and permissions, into a new file named
// copy; where a file system keeps no second name for a file (FAT, exFAT).
bool copyAside(const QByteArray &path, const QByteArray &copy, QString *error)
{
    const int from = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (from < 0) {
        *error = lastError();
        return false;
    }
    struct stat st {};
    if (::fstat(from, &st) != 0) {
        *error = lastError();
        ::close(from);
        return false;
    }
    const int to = ::open(copy.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (to < 0) {
        *error = lastError();
        ::close(from);
        return false;
    }
    bool ok = true;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
    }
    // The copy stands in for the file: put back, it reads as the file did.
    ok = ok && ::fchmod(to, st.st_mode & 07777) == 0 && ::fsync(to) == 0;
    if (!ok)
        *error = lastError();
    ok = ::close(to) == 0 && ok;
    ::close(from);
    if (!ok) {
        if (error->isEmpty())
            *error = lastError();
        ::unlink(copy.constData());
    }
    return ok;
}

// Keeps the file at path under a second name until the new files have
// theirs: a hard link where the file system has them, a copy where it has
// not (USB sticks' FAT and exFAT refuse links).
bool keepAside(const QByteArray &path, const QByteArray &kept, QString *error)
{
    if (::link(path.constData(), kept.constData()) == 0)
        return true;
    return copyAside(path, kept, error);
}

} // namespace

bool writeTogether(const QVector<Part> &parts, QString *error)
{
    QString why;
    QVector<Target> targets;
    for (const Part &part : parts) {
        Target target;
        if (!resolveTarget(part.path, &target, &why)) {
            if (error)
                *error = why;
            return false;
        }
        targets << target;
    }

    QStringList written;
    auto dropWritten = [&written] {
        for (const QString &name : qAsConst(written))
            ::unlink(nativePath(name).constData());
    };
    for (int i = 0; i < parts.size(); ++i) {
        const QString name = writeBeside(parts.at(i), targets.at(i), &why);
        if (name.isEmpty()) {
            dropWritten();
            if (error)
                *error = why;
            return false;
        }
        written << name;
    }

    // Every new content is on the disk. The old files are kept under a
    // second name until every new one has its name.
    QStringList kept;
    int replaced = 0;
    bool ok = true;
    for (int i = 0; ok && i < parts.size(); ++i) {
        const QByteArray target = nativePath(targets.at(i).path);
        QString keptName;
        if (::access(target.constData(), F_OK) == 0) {
            keptName = besideName(targets.at(i).path, "old");
            if (!keepAside(target, nativePath(keptName), &why)) {
                ok = false;
                break;
            }
        }
        kept << keptName;
        if (std::rename(nativePath(written.at(i)).constData(), target.constData()) != 0) {
            ok = false;
            why = lastError();
            break;
        }
        ++replaced;
    }
    if (!ok) {
        // The files already replaced get their old content back; a file
        // that did not exist before goes again.
        for (int i = 0; i < replaced; ++i) {
            const QByteArray target = nativePath(targets.at(i).path);
            if (kept.at(i).isEmpty())
                ::unlink(target.constData());
            else
                std::rename(nativePath(kept.at(i)).constData(), target.constData());
        }
        for (int i = replaced; i < kept.size(); ++i) {
            if (!kept.at(i).isEmpty())
                ::unlink(nativePath(kept.at(i)).constData());
        }
        for (int i = replaced; i < written.size(); ++i)
            ::unlink(nativePath(written.at(i)).constData());
        if (error)
            *error = why;
        return false;
    }
    for (const QString &name : qAsConst(kept)) {
        if (!name.isEmpty())
            ::unlink(nativePath(name).constData());
    }
    return true;
}

QString withFilterSuffix(const QString &name, const QString &filters, const QString &selectedFilter)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    QString filter = selectedFilter;
    if (filter.isEmpty())
        filter = filters.split(QStringLiteral(";;")).value(0);
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    if (!match.hasMatch())
        return name;
    return name + QLatin1Char('.') + match.captured(1);
}

} // namespace SavedFile
