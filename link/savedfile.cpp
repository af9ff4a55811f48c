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

// Creates a new file beside path (never one that exists, never through a
// link) and writes the bytes into it, flushed to the disk. Its name, or empty
// with error set.
QString writeBeside(const Part &part, QString *error)
{
    // Owner-only from its creation; otherwise as the user's mask allows.
    const mode_t mode = part.access == OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = besideName(part.path, "new");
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

} // namespace

bool writeTogether(const QVector<Part> &parts, QString *error)
{
    QString why;
    QStringList written;
    auto dropWritten = [&written] {
        for (const QString &name : qAsConst(written))
            ::unlink(nativePath(name).constData());
    };
    for (const Part &part : parts) {
        const QString name = writeBeside(part, &why);
        if (name.isEmpty()) {
            dropWritten();
            if (error)
                *error = why;
            return false;
        }
        written << name;
    }

    // Every new content is on the disk. The old files are kept under a
    // second name (a hard link, no copy) until every new one has its name.
    QStringList kept;
    int replaced = 0;
    bool ok = true;
    for (int i = 0; ok && i < parts.size(); ++i) {
        const QByteArray target = nativePath(parts.at(i).path);
        QString keptName;
        if (::access(target.constData(), F_OK) == 0) {
            keptName = besideName(parts.at(i).path, "old");
            if (::link(target.constData(), nativePath(keptName).constData()) != 0) {
                ok = false;
                why = lastError();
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
            const QByteArray target = nativePath(parts.at(i).path);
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
