// The window's name-bound slots of the RK44-P4 page, each handing over to the
// page.

#include "app/korvenamain.h"
#include "pages/p4/p4page.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

void korvenaMain::onRecvP4GengeralStatus(GET_P4_GENGERAL_INFO get_device_info) { p4Page->receive(get_device_info); }
// tabBarClicked comes from a user's click, also on the tab already shown, so clicking it again
// reads it again; a tab change made in code does not pass here. The index is -1 when the click
// meets no tab.
void korvenaMain::on_tabWidget_4_tabBarClicked(int index) { p4Page->readTab(index); }
void korvenaMain::on_p4GPIOFetch1_btn_clicked() { p4Page->fetchGpio1(); }
void korvenaMain::on_p4GPIOFetch2_btn_clicked() { p4Page->fetchGpio2(); }
void korvenaMain::on_p4AIFetch1_btn_clicked() { p4Page->fetchAi1(); }
void korvenaMain::on_p4AIFetch2_btn_clicked() { p4Page->fetchAi2(); }
void korvenaMain::on_p4GPIOCounterRefresh2_btn_clicked() { p4Page->refreshCounter(); }
void korvenaMain::on_p4GPIOCounterStart2_btn_clicked() { p4Page->startStopCounter(); }
void korvenaMain::on_p4GPIOCounterClear2_btn_clicked() { p4Page->clearCounter(); }
// Unlike a click, currentIndexChanged also fires when code changes the selection, and with -1 when
// the box is emptied.
void korvenaMain::on_p4GPIOType1_cbx_currentIndexChanged(int index) { p4Page->gpio1TypeChanged(index); }
void korvenaMain::on_p4GPIOType2_cbx_currentIndexChanged(int index) { p4Page->gpio2TypeChanged(index); }
// The button's signal drops the result; only a direct caller of the slot gets it.
bool korvenaMain::on_p4BasicSave_btn_clicked() { return p4Page->saveBasic(); }
bool korvenaMain::on_p4AISave_btn_clicked() { return p4Page->saveAi(); }
bool korvenaMain::on_p4GPIOSave_btn_clicked() { return p4Page->saveGpio(); }
// clicked does not fire on setChecked, so setting the box in code does not run this.
void korvenaMain::on_p4ChangePwd_cb_clicked(bool checked) { p4Page->changePasswordClicked(checked); }
void korvenaMain::on_p4AIPower_cb_clicked() { p4Page->aiPowerClicked(); }
void korvenaMain::on_p4SerialType_cbx_currentIndexChanged(int index) { p4Page->serialTypeChanged(index); }
void korvenaMain::on_p4SerialPower_cb_clicked(bool checked) { p4Page->serialPowerClicked(checked); }
void korvenaMain::on_p4SerialEnable_cb_clicked(bool checked) { p4Page->serialEnableClicked(checked); }
// Two save buttons end in the same saveSerial; this slot passes its result on, the next one drops
// it.
bool korvenaMain::on_modbusChannelSave_btn_2_clicked() { return p4Page->saveSerial(); }
void korvenaMain::on_p4Rs232Save_btn_clicked() { p4Page->saveSerial(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void P4Page::addWorkerRows(WorkerRows &rows)
{
    // The onRecv name lacks the on_ prefix that Qt's binding by name needs, so this slot needs a
    // row.
    rows.fromWorker(&dvpThread::getP4GengeralStatus, &korvenaMain::onRecvP4GengeralStatus);
}
