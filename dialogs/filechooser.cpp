#include "filechooser.h"

#include "core/filefilters.h"
#include "dialogs/dialogrun.h"
#include "link/savedfile.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

#include <utility>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("FileChooser", text);
}

// Qt's own file dialog for a save. Its own overwrite question looks at the
// name as typed, before an ending is added, and at that one file; this one
// adds the chosen filter's ending before it closes and asks, by name, about
// every existing file the save will replace.
class SaveDialog : public QFileDialog
{
public:
    SaveDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
               FileChooser::WrittenFiles written)
        : QFileDialog(parent, caption, start, filter), filters(filter), written(std::move(written))
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite);
        // The ending follows the filter, so the name field's completion
        // and the platform's own dialog show the file that is written.
        connect(this, &QFileDialog::filterSelected, this,
                [this](const QString &chosen) { setDefaultSuffix(FileFilters::suffixOf(chosen)); });
    }

    // The name as the user confirmed it, with its ending.
    QString chosen;

    void accept() override
    {
        // The chosen filter's ending, whichever way the filter was chosen.
        setDefaultSuffix(FileFilters::suffixOf(selectedNameFilter()));
        const QString typed = selectedFiles().value(0);
        // A folder typed or picked is opened by the dialog itself.
        if (typed.isEmpty() || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString name = SavedFile::withFilterSuffix(typed, filters, selectedNameFilter());
        if (!replaceConfirmed(name))
            return;
        chosen = name;
        QFileDialog::accept();
    }

private:
    bool replaceConfirmed(const QString &name)
    {
        const QStringList files = written ? written(name) : QStringList{name};
        QStringList writes;
        QStringList existing;
        for (const QString &path : files) {
            const QFileInfo file(path);
            writes << file.fileName();
            if (file.exists() || file.isSymLink())
                existing << file.fileName();
        }
        if (existing.isEmpty())
            return true;
        QString question;
        if (writes.size() > 1)
            question = translated("The save writes %1.").arg(FileFilters::namesInProse(writes)) + QLatin1Char('\n');
        question += existing.size() > 1
                        ? translated("%1 already exist.\nDo you want to replace them?")
                              .arg(FileFilters::namesInProse(existing))
                        : translated("%1 already exists.\nDo you want to replace it?").arg(existing.first());
        QMessageBox box(QMessageBox::Warning, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        // Not modal, as the program's other questions (DialogRun); the file
        // dialog's own parts take no input meanwhile (the dialog itself
        // stays enabled: the question, its child, would go with it).
        box.setWindowModality(Qt::NonModal);
        QList<QPointer<QWidget>> parts;
        for (QWidget *part : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!part->isWindow() && part->isEnabled()) {
                parts << part;
                part->setEnabled(false);
            }
        }
        const int answer = DialogRun::exec(&box);
        for (const QPointer<QWidget> &part : qAsConst(parts)) {
            if (part)
                part->setEnabled(true);
        }
        return answer == QMessageBox::Yes;
    }

    QString filters;
    FileChooser::WrittenFiles written;
};

// Qt's own file dialog, run as the program runs its other dialogs
// (DialogRun): not modal, so that a close of the main window from the
// window system still reaches it, and the close answers the dialog as a
// Cancel does. Set up as Qt's static functions set it up.
QStringList runDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                      QFileDialog::AcceptMode accept, QFileDialog::FileMode mode, QString *selectedFilter = nullptr)
{
    QFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowModality(Qt::NonModal);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (DialogRun::exec(&dialog) != QDialog::Accepted)
        return QStringList();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles();
}

QString runSaveDialog(QWidget *parent, const QString &caption, const QString &start, const QString &filter,
                      QString *selectedFilter, const FileChooser::WrittenFiles &written)
{
    SaveDialog dialog(parent, caption, start, filter, written);
    dialog.setWindowModality(Qt::NonModal);
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    dialog.setDefaultSuffix(FileFilters::suffixOf(dialog.selectedNameFilter()));
    if (DialogRun::exec(&dialog) != QDialog::Accepted)
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.chosen;
}

// Every filter list passes FileFilters::forDialog on its way into the
// dialog: the pages keep their texts, the dialog lists the files they name.
class DialogChooser : public FileChooser
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return runDialog(parent, caption, folder, FileFilters::forDialog(filter), QFileDialog::AcceptOpen,
                         QFileDialog::ExistingFile)
            .value(0);
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return runSaveDialog(parent, caption, folder, FileFilters::forDialog(filter), nullptr, WrittenFiles());
    }
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter, QString *selectedFilter,
                                  const WrittenFiles &written) override
    {
        return runSaveDialog(parent, caption, folder, FileFilters::forDialog(filter), selectedFilter, written);
    }
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder) override
    {
        return runDialog(parent, caption, folder, QString(), QFileDialog::AcceptOpen, QFileDialog::Directory)
            .value(0);
    }
};

FileChooser *installed = nullptr;

} // namespace

QString FileChooser::saveFileName(QWidget *, const QString &, const QString &, const QString &)
{
    return QString();
}

QString FileChooser::saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &folder,
                                           const QString &filter, QString *selectedFilter, const WrittenFiles &)
{
    if (selectedFilter)
        selectedFilter->clear();
    return saveFileName(parent, caption, folder, filter);
}

QString FileChooser::existingDirectory(QWidget *, const QString &, const QString &)
{
    return QString();
}

FileChooser &FileChooser::current()
{
    static DialogChooser dialogs;
    return installed ? *installed : dialogs;
}

void FileChooser::setCurrent(FileChooser *chooser)
{
    installed = chooser;
}
