#include "maintenancepage.h"

#include "app/core/reentrytable.h"
#include "dialogs/filechooser.h"
#include "link/settingsfile.h"
#include "pages/maintenance/core/maintenancerequests.h"
#include "pages/pagehost.h"
#include "ui_korvenaMain.h"

MaintenancePage::MaintenancePage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void MaintenancePage::addReentryOperations(ReentryTable &operations)
{
    operations.add(QStringLiteral("reset_btn"), [this] { reenterFactoryReset(); });
}

void MaintenancePage::browseBootloader()
{
    const QString path = FileChooser::current().openFileName(
        host.hostWindow(), tr("Choose bootloader file"), host.rememberedFolder(QStringLiteral("ubootFilePath")),
        QStringLiteral("File (*.bin);"));
    if (path.isEmpty())
        return;
    SettingsFile().setFolder(SettingsFile::UbootFolder, MaintenanceRequests::folderOf(path));
    ui.browseUboot_lineedit->setText(path);
    ui.updateStatusUboot_label->clear();
}

void MaintenancePage::upgradeBootloader()
{
    if (MaintenanceRequests::noFileChosen(ui.browseUboot_lineedit->text()))
        ui.updateStatusUboot_label->setText(tr("Please choose bootloader"));
}

void MaintenancePage::reboot()
{
}

void MaintenancePage::reenterFactoryReset()
{
    QString password;
    if (!host.askNfcPassword(QStringLiteral("reset_btn"), password))
        return;
    host.showBusy(true);
    host.sendRequest(ACCESS_FACTORY_RESET, MaintenanceRequests::factoryReset(password));
}
