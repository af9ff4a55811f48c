#include "filechooser.h"

#include "app/core/filefilters.h"

#include <QFileDialog>

namespace {

// Every filter list passes FileFilters::forDialog on its way into the
// dialog: the pages keep their texts, the dialog lists the files they name.
class DialogChooser : public FileChooser
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, folder, FileFilters::forDialog(filter));
    }
    QString saveFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, folder, FileFilters::forDialog(filter));
    }
    QString saveFileNameAndFilter(QWidget *parent, const QString &caption, const QString &folder,
                                  const QString &filter, QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, folder, FileFilters::forDialog(filter), selectedFilter);
    }
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, folder);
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
