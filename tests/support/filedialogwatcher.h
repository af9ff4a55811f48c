#pragma once

// Qt's own file dialog, as the program opens it, read and answered as a user
// would: while the watcher lives, the next file dialog that opens is turned
// to a folder, the files it lists there are noted once the folder is read,
// and it is answered by choosing a file or by Cancel. Use it with the
// program's real chooser (no FileAnswerer in place).
//
//   FileDialogWatcher dialog(folder);
//   dialog.choose = "image-RK4442.bin";          // empty: Cancel
//   QTest::mouseClick(browseButton, Qt::LeftButton);
//   QTRY_VERIFY(dialog.answered);
//   QCOMPARE(dialog.listed, (QStringList{"image-RK4442.bin", "image-RK4487.bin"}));

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QFileDialog;

class FileDialogWatcher : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogWatcher(const QString &folder, QObject *parent = nullptr);

    // The file to choose in the folder; empty for Cancel.
    QString choose;
    // Called with the dialog once its listing is read, before the answer
    // (a picture of it, say).
    std::function<void(QFileDialog *)> beforeAnswer;

    bool answered = false;
    // The folder was not read within the watcher's bound: the dialog was
    // cancelled so that the test goes on (and fails) instead of waiting.
    bool timedOut = false;
    // What the dialog showed: its title, the filters of "Files of type", the
    // files listed in the folder (folders left out), in the dialog's order.
    QString title;
    QStringList filters;
    QStringList listed;

private:
    void look();

    QString folder;
    QPointer<QFileDialog> dialog;
    bool loaded = false;
    QTimer poll;
    QElapsedTimer sinceSeen;
};
