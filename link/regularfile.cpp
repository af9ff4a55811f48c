#include "link/regularfile.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

bool openForReading(QFile &file, const QString &path, QString *why)
{
    auto fail = [why](const QString &text) {
        if (why)
            *why = text;
        return false;
    };
    file.close();
    if (path.isEmpty())
        return fail(QCoreApplication::translate("RegularFile", "no file is named"));
    // Looked at without waiting: a pipe's open would block until a writer
    // comes.
    const QByteArray native = QFile::encodeName(path);
    const int probe = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat looked {};
    const bool statted = ::fstat(probe, &looked) == 0;
    if (!statted || !S_ISREG(looked.st_mode)) {
        ::close(probe);
        if (statted && S_ISDIR(looked.st_mode))
            return fail(QCoreApplication::translate("RegularFile", "it is a folder, not a file"));
        if (statted && S_ISFIFO(looked.st_mode))
            return fail(QCoreApplication::translate("RegularFile", "it is a named pipe, not a file"));
        return fail(QCoreApplication::translate("RegularFile", "it is a device or a socket, not a file"));
    }
    // Opened by its name, so that the file keeps it (readers tell a file's
    // form by its name), and only while the name still leads to the file
    // looked at.
    file.setFileName(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    struct stat now {};
    const bool same = opened && ::fstat(file.handle(), &now) == 0 && now.st_dev == looked.st_dev
        && now.st_ino == looked.st_ino;
    ::close(probe);
    if (!same) {
        const QString text = opened ? QStringLiteral("the file changed while it was opened") : file.errorString();
        file.close();
        return fail(text);
    }
    return true;
}

} // namespace RegularFile
