/*
 * Probes the file system after a failed write to pick one of three sentences, then puts it in a
 * box. The checks run from the file to its folder, so the first obstacle found is the one named.
 */
#include "settingsnotice.h"

#include "dialogs/message.h"
#include "link/settingsfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace SettingsNotice {

QString text(const QString &what, const QString &path)
{
    const QFileInfo file(path);
    // A file that does not exist yet is no obstacle by itself; the folder then decides.
    if (file.exists() && !file.isWritable())
        return QCoreApplication::translate("SettingsNotice", "%1: config.ini may not be written.").arg(what);
    // The file is replaced whole, through a new file beside it.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return QCoreApplication::translate("SettingsNotice", "%1: the folder of config.ini may not be written.")
            .arg(what);
    // Reached when both permissions look fine, so this cause is inferred, not tested.
    return QCoreApplication::translate("SettingsNotice",
                                       "%1: config.ini refused the change (a quote left open, or a full disk).")
        .arg(what);
}

void notStored(QWidget *parent, const QString &what)
{
    auto *box = new Message(parent, QCoreApplication::translate("SettingsNotice", "Attention"),
                            text(what, SettingsFile::defaultPath()), MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->show();
}

} // namespace SettingsNotice
