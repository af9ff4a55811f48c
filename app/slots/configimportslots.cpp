// The window's name-bound slots of the configuration import, each handing
// over to it.

#include "app/korvenamain.h"
#include "pages/maintenance/configimport.h"

void korvenaMain::on_importConfigBrowse_btn_clicked() { configImport->browse(); }
void korvenaMain::on_importConfig_btn_clicked() { configImport->import(); }
