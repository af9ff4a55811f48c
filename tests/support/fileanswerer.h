#pragma once

// Answers the pages' file and folder questions without a dialog: while it
// lives it is the program's FileChooser, and hands out the paths queued for
// it in order. With none queued a question is answered as cancelled. Every
// question is noted.
//
//   FileAnswerer files;
//   files.next << "/tmp/x/image.bin";        // or QString() for Cancel
//   ... the page's button ...
//   QCOMPARE(files.asked.at(0).kind, FileAnswerer::Open);
//   QCOMPARE(files.asked.at(0).start, QString("/home/user/images"));

#include "dialogs/filechooser.h"

#include <QList>
#include <QStringList>

class FileAnswerer : public FileChooser
{
public:
    enum Kind { Open, Save, Directory };

    struct Asked {
        Kind kind;
        QWidget *parent;
        QString caption;
        QString start;   // the folder or the proposed path
        QString filter;
    };

    FileAnswerer();
    ~FileAnswerer() override;
    FileAnswerer(const FileAnswerer &) = delete;
    FileAnswerer &operator=(const FileAnswerer &) = delete;

    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &path,
                         const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder) override;

    QStringList next;
    QList<Asked> asked;

private:
    QString answer(Kind kind, QWidget *parent, const QString &caption, const QString &start, const QString &filter);
};
