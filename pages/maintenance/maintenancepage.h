#pragma once

// The maintenance page (stacked page 9, upgrade_page): the firmware upgrade
// from an image file on the PC or from the firmware service (CloudRow), the
// upgrade window and the results of an upgrade or a factory reset, and the
// factory reset. The bootloader row and
// the reboot button are hidden by the window for good at construction and
// therefore request nothing of the device.

#include "pages/page.h"

class CloudRow;
class ConfigExport;
class QNetworkReply;

class MaintenancePage : public Page
{
    Q_OBJECT

public:
    MaintenancePage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void addReentryOperations(ReentryTable &operations) override;
    void addWorkerRows(WorkerRows &rows) override;
    void forgetDevice() override;
    void windowClosing() override;

    // on_upgrade_btn_clicked: the menu entry.
    void open();
    // on_brows_btn_clicked: chooses the firmware image; its path goes into
    // browse_lineedit, its folder into the settings file ("ImageFilePath" /
    // "imageFilePath"), and updateStatus_label is cleared.
    void browseImage();
    // on_upgradeFirmware_btn_clicked, and the operation "upgradeFirmware_btn"
    // that a rejected NFC password runs again: checks the path against the
    // model's image code, asks for the sensor's password over NFC, sends the
    // upgrade request and shows the upgrade window.
    void upgradeFirmware();
    // onUpgradePregressChanged: a percentage for the upgrade window's bar, or
    // the result of an upgrade or a factory reset.
    void showUpgradeProgress(int progress);
    // on_reset_btn_clicked (reset_btn_2 clicks it too): the question while
    // "CloseTipAgain"/"reset" is true, the password over NFC, the request.
    void factoryReset();

    // on_browsUboot_btn_clicked: chooses a bootloader image; its path goes
    // into browseUboot_lineedit, its folder into the settings file, and
    // updateStatusUboot_label is cleared. Cancelling changes nothing.
    void browseBootloader();
    // on_upgradeUboot_btn_clicked: without a chosen file it says "Please
    // choose bootloader" under the field. The page offers no bootloader
    // upgrade, so nothing is ever sent.
    void upgradeBootloader();
    // on_reboot_btn_clicked: the page offers no reboot; nothing happens.
    void reboot();

    // on_checkForUpdate_btn_clicked: the firmware query, or under "Upgrade
    // Now" the digest check and the upgrade request (see CloudRow).
    void checkForUpdate();
    // Every reply of the window's network access manager (onProcessFinished).
    void networkReplyFinished(QNetworkReply *reply);
    CloudRow *cloudRow() const { return cloud; }

    // on_exportConfig_btn_clicked: the configuration export, which the
    // window gives the other pages' collections (ConfigExport::Sources).
    ConfigExport *configExport() const { return exporter; }

    // The factory reset, asked for again after the sensor rejected its
    // password: no confirmation question this time; the password dialog, then
    // the reset request with the new password.
    void reenterFactoryReset();

private:
    // A result box titled "Attention", run modally.
    void showResult(const QString &text);
    // The serial page with the reconnect button and the text, by default
    // "The device is disconnected from the computer. Please reconnect.".
    void showReconnectNotice(const QString &text = QString());
    // The cloud firmware row back to its idle state.
    void resetCloudRow();
    // Sends the upgrade request (the file row's or the cloud row's) and shows
    // the upgrade window, which goes again with the request's end.
    void sendUpgrade(const QVariantMap &request);

    CloudRow *cloud = nullptr;
    ConfigExport *exporter = nullptr;
    // Upgrade requests sent so far: only the latest one's end closes the
    // upgrade window.
    int upgradesSent = 0;
};
