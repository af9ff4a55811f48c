#include "filechooser.h"

#include <QFileDialog>

namespace {

class DialogChooser : public FileChooser
{
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
};

FileChooser *installed = nullptr;

} // namespace

FileChooser &FileChooser::current()
{
    static DialogChooser dialogs;
    return installed ? *installed : dialogs;
}

void FileChooser::setCurrent(FileChooser *chooser)
{
    installed = chooser;
}
