// The window's name-bound slots of the maintenance page, each handing over to
// the page.

#include "app/korvenamain.h"
#include "pages/maintenance/configexport.h"
#include "pages/maintenance/maintenancepage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

#include <QNetworkReply>

// Not bound by name: addWorkerRows() connects it to the worker. The number is a percentage or a
// result code, which showUpgradeProgress() tells apart.
void korvenaMain::onUpgradePregressChanged(int progress) { maintenancePage->showUpgradeProgress(progress); }
void korvenaMain::on_upgrade_btn_clicked() { maintenancePage->open(); }
// Qt finds the button through the slot's name at run time, so "brows" must match the widget's
// object name; a slot renamed alone still compiles but no longer gets the click.
void korvenaMain::on_brows_btn_clicked() { maintenancePage->browseImage(); }
void korvenaMain::on_upgradeFirmware_btn_clicked() { maintenancePage->upgradeFirmware(); }
void korvenaMain::on_reset_btn_clicked() { maintenancePage->factoryReset(); }
void korvenaMain::on_browsUboot_btn_clicked() { maintenancePage->browseBootloader(); }
void korvenaMain::on_upgradeUboot_btn_clicked() { maintenancePage->upgradeBootloader(); }
void korvenaMain::on_reboot_btn_clicked() { maintenancePage->reboot(); }
void korvenaMain::on_checkForUpdate_btn_clicked() { maintenancePage->checkForUpdate(); }
void korvenaMain::onProcessFinished(QNetworkReply *reply) { maintenancePage->networkReplyFinished(reply); }
void korvenaMain::on_exportConfig_btn_clicked() { maintenancePage->configExport()->run(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void MaintenancePage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::upgradeProgress, &korvenaMain::onUpgradePregressChanged);
    // Comes before the exporter's row, so that an export left waiting from an earlier connection
    // does not take this worker's requestDone for its own.
    exporter->forgetPending();
    rows.fromWorker(&dvpThread::requestDone, exporter, &ConfigExport::requestDone);
}
