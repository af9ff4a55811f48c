#include "filechooser.h"

#include "core/filefilters.h"
#include "dialogs/dialogrun.h"

#include <QFileDialog>

namespace {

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
        return runDialog(parent, caption, folder, FileFilters::forDialog(filter), QFileDialog::AcceptSave,
                         QFileDialog::AnyFile)
            .value(0);
    }
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter, QString *selectedFilter) override
    {
        return runDialog(parent, caption, folder, FileFilters::forDialog(filter), QFileDialog::AcceptSave,
                         QFileDialog::AnyFile, selectedFilter)
            .value(0);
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
                                           const QString &filter, QString *selectedFilter)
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
