#include "maintenancepage.h"

#include "core/errorreports.h"
#include "core/reentrytable.h"
#include "pages/maintenance/cloudrow.h"
#include "pages/maintenance/configexport.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "dialogs/settingsnotice.h"
#include "dialogs/upgradewnd.h"
#include "link/settingsfile.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/imagecode.h"
#include "pages/maintenance/core/maintenancerequests.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace {

const char kRedNote[] = "color: rgb(255, 0, 0);font-size:13px;font-family:'Arial'";
const char kPlainNote[] = "font-size:13px;font-family:'Arial'";

} // namespace

MaintenancePage::MaintenancePage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
    , cloud(new CloudRow(
          ui, host, [this](const QVariantMap &request) { sendUpgrade(request); }, this))
    , exporter(new ConfigExport(ui, host, this))
{
}

void MaintenancePage::addReentryOperations(ReentryTable &operations)
{
    operations.add(QStringLiteral("reset_btn"), [this] { reenterFactoryReset(); });
    operations.add(QStringLiteral("upgradeFirmware_btn"), [this] { upgradeFirmware(); });
    // A cloud upgrade asks again with the image it downloaded and checked,
    // not with the file chosen in the row above.
    operations.add(QStringLiteral("checkForUpdate_btn"), [this] { cloud->reenterUpgrade(); });
}

void MaintenancePage::checkForUpdate()
{
    cloud->click();
}

void MaintenancePage::networkReplyFinished(QNetworkReply *reply)
{
    cloud->processFinished(reply);
}

void MaintenancePage::open()
{
    host.openMenuPage(9, QStringLiteral("upgrade_frame"));
}

void MaintenancePage::browseImage()
{
    const QString path = FileChooser::current().openFileName(
        host.hostWindow(), tr("choise Image file"), host.rememberedFolder(QStringLiteral("imageFilePath")),
        QStringLiteral("File (*.bin);"));
    if (path.isEmpty())
        return;
    if (!SettingsFile().setFolder(SettingsFile::ImageFolder, MaintenanceRequests::folderOf(path)))
        SettingsNotice::notStored(host.hostWindow(), tr("The folder of the file chosen is not remembered"));
    ui.browse_lineedit->setText(path);
    ui.updateStatus_label->clear();
}

void MaintenancePage::upgradeFirmware()
{
    const QString path = ui.browse_lineedit->text().trimmed();
    const ImageCode::Verdict verdict =
        ImageCode::check(path, host.shared().lastDeviceInfo.productName, host.profile().loraDevice,
                         !ui.hwver->text().isEmpty());
    if (verdict != ImageCode::Accepted) {
        ui.updateStatus_label->setText(ImageCode::refusalText(verdict));
        ui.updateStatus_label->setStyleSheet(QLatin1String(kRedNote));
        return;
    }
    // A refusal shown for an earlier click no longer holds: the image
    // passed, and its note goes rather than stay beside the upgrade.
    ui.updateStatus_label->setStyleSheet(QLatin1String(kPlainNote));
    ui.updateStatus_label->clear();

    QVariantMap request;
    UpgradeWnd *window = host.upgradeWindow();
    if (host.connectionState().nfcMode()) {
        QString password;
        if (!host.askNfcPassword(QStringLiteral("upgradeFirmware_btn"), password))
            return;
        request.insert(QStringLiteral("password"), password);
        window->setText(tr("Upgrading. Please keep the device close to the NFC reader during the upgrade, the "
                           "device will restart automatically when the upgrade is complete."));
    } else {
        window->setText(tr("Upgrading, please do not power off the device, after the upgrading has completed, "
                           "the device will automactically restart."));
    }
    request.insert(QStringLiteral("imageName"), path);
    sendUpgrade(request);
}

void MaintenancePage::sendUpgrade(const QVariantMap &request)
{
    const int upgrade = ++upgradesSent;
    // One operation from the click to its result; a newer upgrade (a
    // password asked again) ends it.
    const int operation = host.beginOperation();
    host.sendRequest(ACCESS_UPGRADE, QVariantList{request}, [this, upgrade, operation](RequestEnd end) {
        // Its result closed the window already; an upgrade that ended
        // without one (never sent, cut off with the connection) closes it
        // here. A newer upgrade (a password asked again) keeps it.
        if (end != RequestEnd::Closing && upgrade == upgradesSent)
            host.upgradeWindow()->close();
        // The footer says how the upgrade ended, as for a write of its own.
        if (end == RequestEnd::Done)
            host.showActionStatus(QStringLiteral("Success"));
        else if (end == RequestEnd::Failed || end == RequestEnd::Refused)
            host.showActionStatus(QCoreApplication::translate("korvenaMain", ErrorReports::kFailedStatus));
        host.endOperation(operation);
    });
    host.upgradeWindow()->show();
}

void MaintenancePage::showResult(const QString &text)
{
    auto *box = new Message(host.hostWindow(), tr("Attention"), text, MESSAGE_RESULT, MESSAGE_BUTTONS_OK);
    box->exec();
}

void MaintenancePage::showReconnectNotice(const QString &text)
{
    ui.stackedWidget->setCurrentIndex(0);
    ui.serialInfobtn->hide();
    ui.reconnect_frame->show();
    ui.serialStatus_label->setText(text.isEmpty() ? tr("The device is disconnected from the computer. Please reconnect.")
                                                  : text);
    ui.serialStatus_label->setStyleSheet(QLatin1String(kRedNote));
    // The footer shows no versions of a device the window left.
    ui.swver->clear();
    ui.hwver->clear();
}

void MaintenancePage::resetCloudRow()
{
    ui.checkUpdateTip_label->clear();
    ui.checkForUpdate_btn->setText(tr("Up to date"));
}

void MaintenancePage::showUpgradeProgress(int progress)
{
    UpgradeWnd *window = host.upgradeWindow();
    switch (progress) {
    case UPGRADE_BEGIN_FAILED:
        window->close();
        // The device did not take the upgrade's begin: neither the file nor
        // an unknown cause.
        showResult(tr("Sorry,update failure:the device did not start the upgrade, or the connection to it was "
                      "lost."));
        break;
    case UPGRADE_DONE: {
        host.detachFromWorker();
        window->onProgressChanged(100);
        window->close();
        window->onProgressChanged(0);
        // The RK44 nodes have no lights to watch; a sensor whose name holds
        // "D4" (a tag naming its product "KD400") is a sensor.
        const ConfigFile::Family family = ConfigFile::familyOf(host.shared().lastDeviceInfo.productName);
        // The page behind the box says what the device does now, not that
        // its port is connected: the window has left it, and it restarts.
        showReconnectNotice(tr("The device is installing its new firmware and will restart. Please reconnect "
                               "once it has restarted."));
        if (family == ConfigFile::D4 || family == ConfigFile::P4)
            showResult(tr("Validation successful! The file starts to programm into the device."));
        else
            showResult(tr("Validation successful! The file starts to programm into the device.When the ACT and "
                          "System lights flicker out, the device upgrade is complete.  "));
        resetCloudRow();
        break;
    }
    case UPGRADE_TRANSFER_FAILED:
    case UPGRADE_UNANSWERED:
        host.detachFromWorker();
        // The image was taken and checked; the device or the line failed
        // on the way. A sensor that took the whole image and did not answer
        // had no failed transfer: it may be installing the image, and what
        // it runs once it has restarted is only known by reading it.
        showResult(progress == UPGRADE_UNANSWERED
                       ? tr("The sensor had the whole image but did not answer: it may be upgrading. Connect again "
                            "once it has restarted and read the sensor to see its version.")
                       : tr("Sorry,update failure:the device stopped taking the image, or the connection to it was "
                            "lost."));
        showReconnectNotice();
        window->close();
        break;
    case UPGRADE_NO_MEMORY:
        window->close();
        showResult(tr("Sorry,update failure:Insufficient space,please clear the data."));
        break;
    case UPGRADE_FILE_ERROR:
        window->close();
        showResult(tr("Sorry,update failure:the image file is not available!"));
        break;
    case UPGRADE_NOT_STARTED:
        // The cause has its own report.
        window->close();
        break;
    case RESET_DONE: {
        showResult(tr("Reset successfully!"));
        // The remembered analog units of this device only.
        const QString serial = host.shared().lastDeviceInfo.serialNumber;
        SettingsFile settings;
        const bool first = settings.setAiUnit(1, serial, QString());
        if (!(settings.setAiUnit(2, serial, QString()) && first))
            SettingsNotice::notStored(host.hostWindow(),
                                      tr("The reset device's analog units are still remembered"));
        resetCloudRow();
        break;
    }
    case RESET_FAILED:
        host.detachFromWorker();
        // The worker's own "hide" after the reset no longer reaches the
        // window once it is detached.
        host.showBusy(false);
        showResult(tr("Fail to reset!"));
        resetCloudRow();
        break;
    case UPGRADE_NFC_STARTED:
        window->show();
        window->onProgressChanged(0);
        host.showBusy(false);
        break;
    default:
        window->onProgressChanged(progress);
        break;
    }
}

void MaintenancePage::factoryReset()
{
    if (SettingsFile().askAgain(SettingsFile::ResetQuestion)) {
        auto *box = new Message(host.hostWindow(), tr("Attention"),
                                tr("This operation will reset the device to the factory default, please backup "
                                   "and save the configuration before running the reset."),
                                MESSAGE_CONFIRM_RESET, MESSAGE_BUTTONS_OK_CANCEL, true);
        if (host.askForConnection(box) != 1)
            return;
    }
    if (host.connectionState().nfcMode()) {
        reenterFactoryReset();
        return;
    }
    host.sendRequest(ACCESS_FACTORY_RESET, QVariantList());
}

void MaintenancePage::browseBootloader()
{
    const QString path = FileChooser::current().openFileName(
        host.hostWindow(), tr("Choose bootloader file"), host.rememberedFolder(QStringLiteral("ubootFilePath")),
        QStringLiteral("File (*.bin);"));
    if (path.isEmpty())
        return;
    if (!SettingsFile().setFolder(SettingsFile::UbootFolder, MaintenanceRequests::folderOf(path)))
        SettingsNotice::notStored(host.hostWindow(), tr("The folder of the file chosen is not remembered"));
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

void MaintenancePage::forgetDevice()
{
    cloud->forgetDevice();
    // An export still reading belongs to the device before.
    exporter->forgetPending();
}

void MaintenancePage::windowClosing()
{
    cloud->cancelTransfers();
}
