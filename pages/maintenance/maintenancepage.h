#pragma once

// The maintenance page (stacked page 9, upgrade_page). So far: the bootloader
// row and the reboot button, which the window hides for good at construction
// and which therefore request nothing of the device, and the factory reset's
// second password question after a sensor rejected the first.

#include "pages/page.h"

class MaintenancePage : public Page
{
    Q_OBJECT

public:
    MaintenancePage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void addReentryOperations(ReentryTable &operations) override;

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

    // The factory reset, asked for again after the sensor rejected its
    // password: no confirmation question this time; the password dialog, then
    // the reset request with the new password.
    void reenterFactoryReset();
};
