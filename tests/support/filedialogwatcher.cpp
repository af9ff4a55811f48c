/*
 * Finds an open file dialog by polling, turns it to the wanted folder, notes what it lists and
 * answers it. Each tick of the timer takes look() one stage further: find the dialog, wait for the
 * folder to load, then read the list and answer. Polling lets this go on while the dialog's own
 * event loop holds up the code that opened it.
 */
#include "filedialogwatcher.h"

#include "testtime.h"
#include "topwindows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

FileDialogWatcher::FileDialogWatcher(const QString &folder, QObject *parent)
    : QObject(parent), folder(QDir(folder).absolutePath())
{
    poll.setInterval(5);
    connect(&poll, &QTimer::timeout, this, &FileDialogWatcher::look);
    poll.start();
}

void FileDialogWatcher::look()
{
    if (answered)
        return;
    if (!dialog) {
        for (QWidget *w : TopWindows::shown()) {
            auto *d = qobject_cast<QFileDialog *>(w);
            if (d && d->isVisible()) {
                dialog = d;
                break;
            }
        }
        if (!dialog)
            return;
        auto *model = dialog->findChild<QFileSystemModel *>();
        if (!model)
            qFatal("a file dialog without its file model (a platform's own dialog?)");
        // Connected before setDirectory(), so the signal for the folder cannot be missed. Both
        // paths are made absolute, as they are compared as text.
        connect(model, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
            if (QDir(path).absolutePath() == folder)
                loaded = true;
        });
        dialog->setDirectory(folder);
        sinceSeen.start();
        return;
    }
    // The time counts from when the dialog was seen; waiting for one to open has no limit here.
    if (!loaded && sinceSeen.elapsed() > TestTime::ms(15000)) {
        timedOut = answered = true;
        poll.stop();
        dialog->reject();
        return;
    }
    if (!loaded)
        return;
    // The list as the dialog shows it: the rows of its list view under the
    // folder, those a user can pick.
    auto *view = dialog->findChild<QListView *>(QStringLiteral("listView"));
    const QAbstractItemModel *rows = view->model();
    const QModelIndex root = view->rootIndex();
    // The view's model has not taken in all rows yet, so a later tick tries again.
    if (rows->canFetchMore(root))
        return;
    title = dialog->windowTitle();
    filters.clear();
    auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types && i < types->count(); ++i)
        filters << types->itemText(i);
    listed.clear();
    for (int r = 0; r < rows->rowCount(root); ++r) {
        const QModelIndex index = rows->index(r, 0, root);
        const QFileInfo info(QDir(folder).filePath(index.data().toString()));
        if (info.isFile() && (rows->flags(index) & Qt::ItemIsEnabled))
            listed << index.data().toString();
    }
    // No second look while the caller's step runs (it may wait for events).
    poll.stop();
    if (beforeAnswer)
        beforeAnswer(dialog);
    answered = true;
    if (choose.isEmpty()) {
        dialog->reject();
    } else {
        dialog->selectFile(QDir(folder).filePath(choose));
        // Typed into the name field, then Return, as a user at the keyboard.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Replaces whatever selectFile() left in the name field, so Return accepts exactly this
        // name.
        name->setText(choose);
        QTest::keyClick(name, Qt::Key_Return);
    }
}
