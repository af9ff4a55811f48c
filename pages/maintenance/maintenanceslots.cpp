// The window's name-bound slots of the maintenance page, each handing over to
// the page.

#include "app/korvenamain.h"
#include "pages/maintenance/maintenancepage.h"

void korvenaMain::on_browsUboot_btn_clicked() { maintenancePage->browseBootloader(); }
void korvenaMain::on_upgradeUboot_btn_clicked() { maintenancePage->upgradeBootloader(); }
void korvenaMain::on_reboot_btn_clicked() { maintenancePage->reboot(); }
