#pragma once

// The one way the pages ask the user for a file: the program's chooser runs
// Qt's file dialogs; a test puts its own chooser in place to pick paths
// without a dialog.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class FileChooser
{
public:
    virtual ~FileChooser() = default;

    // A file to open; empty when the user cancelled. Arguments as for
    // QFileDialog::getOpenFileName.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    // A file name to save under; empty when the user cancelled. Arguments as
    // for QFileDialog::getSaveFileName. Without an answer of its own a
    // chooser answers Cancel.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                                 const QString &filter);
    // The files a save writes under the name the user gave (with its
    // ending): the name alone, or a set made from it (a command file and
    // its SMS form).
    using WrittenFiles = std::function<QStringList(const QString &name)>;

    // The same, also telling through selectedFilter which of the filters the
    // user chose; a chooser that cannot tell leaves it empty (the first).
    // The name comes with its ending: the chosen filter's when the user gave
    // none (SavedFile::withFilterSuffix), added before the dialog closes, so
    // that every one of written(name) (the name alone without written) that
    // exists was named to the user, who chose to replace it. Without an
    // answer of its own a chooser answers as saveFileName does.
    virtual QString saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &folder,
                                          const QString &filter, QString *selectedFilter,
                                          const WrittenFiles &written = WrittenFiles());
    // An existing folder; empty when the user cancelled. Arguments as for
    // QFileDialog::getExistingDirectory. Without an answer of its own a
    // chooser answers Cancel.
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder);

    // The chooser in use: Qt's file dialogs unless a test set another.
    static FileChooser &current();
    // Tests: the chooser to use from now on; nullptr restores Qt's dialogs.
    // The caller keeps ownership.
    static void setCurrent(FileChooser *chooser);
};
