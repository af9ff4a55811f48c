#pragma once

// Files the user names (a configuration to import, a command file, a
// firmware image, a certificate) are opened only when they are regular
// files. Opening a named pipe for reading waits until something writes to
// it, and a device such as /dev/zero never ends: either would hold the
// window or the worker for as long as that lasts.

#include <QFile>
#include <QString>

namespace RegularFile {

// Opens path for reading into file (its name set to path) when it is a
// regular file, or a link to one. Anything else is refused at once, without
// waiting for a writer; false then, with why set when given (the cause in
// the user's words: "it is a named pipe, not a file", the system's own text
// for a file that does not open). The file is
// looked at through a descriptor opened without waiting, then opened by its
// name, and taken only while the name still leads to the same file.
bool openForReading(QFile &file, const QString &path, QString *why = nullptr);

} // namespace RegularFile
