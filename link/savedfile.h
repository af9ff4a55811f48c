#pragma once

// Files the user keeps (command files, configuration exports, downloaded
// images, the settings file) are written whole or not at all: an existing
// file is replaced only once the new content is completely on disk, and is
// left as it was when anything on the way fails. A failure is returned, so
// that the user is never told "Success" for a file that is not there.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QVector>

namespace SavedFile {

// Who may read a written file: the user's default, or the owner alone for
// a file that holds a secret (a password, a key). An owner-only file is
// never readable by others, not even while it is being written.
enum Access { Shared, OwnerOnly };

// Writes bytes to path through a temporary file beside it. Every write and
// the final flush are checked before the temporary file takes the name:
// QSaveFile::commit() alone reports success when its closing flush failed
// (a full disk), and would then put a cut file in place of the old one.
// mode may add QIODevice::Text (line ends as the platform writes them).
bool write(const QString &path, const QByteArray &bytes, Access access = Shared,
           QIODevice::OpenMode mode = QIODevice::NotOpen, QString *error = nullptr);

// One file of a set written together.
struct Part {
    QString path;
    QByteArray bytes;
    Access access = Shared;
};

// Writes files that belong together (a command file and its SMS form) as
// one: each goes whole into a new temporary file beside its path first;
// only once every one of them is complete do they take their names, and
// when one cannot, those already replaced get their old content back. So
// either every path holds its new content, or every path is as it was, on
// file systems without hard links (FAT, exFAT) too. What is at a path is
// treated as write() treats it: a folder or a file the user may not write
// refuses the whole set, a link stays and the file it leads to is written,
// and a replaced file keeps its permissions (an OwnerOnly part is the
// owner's alone all the same).
bool writeTogether(const QVector<Part> &parts, QString *error = nullptr);

// The name a save dialog returned, with the extension of the filter the
// user chose added when the name's file part has none (a dialog that is not
// the platform's own adds none). selectedFilter empty means the first of
// filters ("File (*.json);; File (*.dat);; ALL (*.*)"); a filter without a
// plain extension ("*.*") adds nothing, and so does an empty name.
QString withFilterSuffix(const QString &name, const QString &filters, const QString &selectedFilter);

} // namespace SavedFile
