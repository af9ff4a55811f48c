#pragma once

// Two ways to make a file write fail as it does on a full disk, for showing
// that a file is written whole or not at all.
//
//   FileSizeLimit limit(16);        // this process may grow no file past 16 bytes
//   ... the save: its bytes sit in Qt's buffer and fail when it is flushed ...
//
//   SmallFileSystem fs;             // a tmpfs of 64 KiB on a temporary folder
//   if (!fs.mounted()) QSKIP(qPrintable(fs.reason()));
//   ... write the good files into fs.path() ...
//   QVERIFY(fs.fill());             // no byte left
//   ... the save ...

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

// While it lives, no file of this process grows past the given size: a
// write(2) beyond it fails with EFBIG (SIGXFSZ is ignored meanwhile). Files
// already larger keep their content; only writes past the size fail.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return set; }

private:
    rlimit previous{};
    bool set = false;
    void (*previousHandler)(int) = nullptr;
};

// A real small file system: tmpfs mounted on a temporary folder, unmounted
// when it goes. Mounting needs the right to (root); without it mounted()
// is false and reason() says why.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kibibytes = 64);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool mounted() const { return isMounted; }
    QString reason() const { return why; }
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const { return dir.filePath(name); }
    // Takes every free byte with a filler file ("filler"); true once a write
    // failed for want of space.
    bool fill();
    // From now on nothing on it may be written, as on a program installed
    // on a read-only disk; true when the file system took the change.
    bool makeReadOnly();

private:
    QTemporaryDir dir;
    bool isMounted = false;
    QString why;
};
