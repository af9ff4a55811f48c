// The window's name-bound slots of the serial-gateway page, each handing
// over to the page.

#include "app/korvenamain.h"
#include "pages/gateway/gatewaypage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

// Passes the gateway tab's widget signals, and the record the worker emits, to gatewayPage. Widget
// slots are connected by Qt through their names, while the record slot is connected through the
// row that addWorkerRows registers. No slot keeps state or checks its argument, so the page
// handles every value as the signal brought it.
void korvenaMain::on_tabWidget_3_tabBarClicked(int index) { gatewayPage->tabBarClicked(index); }
void korvenaMain::onRecvMudbusGengeralStatus(GET_MUDBUS_GENGERAL_INFO info) { gatewayPage->receiveRecord(info); }
// With no underscore after "on", this name is outside Qt's binding by name, so it runs only
// through an explicit connection or a direct call.
void korvenaMain::onRs232DTUExitSlot() { gatewayPage->rs232StatusTick(); }
// currentIndexChanged fires for a change made by code as well as by the user, so filling the box
// can run this too.
void korvenaMain::on_mudbusApplicationMode_cbx_currentIndexChanged(int) { gatewayPage->applicationModeChanged(); }
void korvenaMain::on_rs232Protocol_cbx_currentIndexChanged(int) { gatewayPage->rs232ProtocolChanged(); }
void korvenaMain::on_mudbusAzureMode_cbx_currentIndexChanged(int index) { gatewayPage->azureModeChanged(index); }
void korvenaMain::on_mudbusChangePwd_cb_clicked(bool checked) { gatewayPage->changePasswordClicked(checked); }
void korvenaMain::on_mudbusRequireResponse_cb_clicked(bool checked) { gatewayPage->requireResponseClicked(checked); }
void korvenaMain::on_mudbusCustomHeartbeat_cb_clicked(bool checked) { gatewayPage->customHeartbeatClicked(checked); }
void korvenaMain::on_mudbusMqttUserCreEnable_cb_clicked(bool checked) { gatewayPage->mqttUserCreClicked(checked); }
void korvenaMain::on_mudbusMqttTlsEnable_cb_clicked(bool checked) { gatewayPage->mqttTlsClicked(checked); }
void korvenaMain::on_rs485Enabel_cb_clicked(bool checked) { gatewayPage->rs485EnableClicked(checked); }
void korvenaMain::on_rs232Enable_cb_clicked(bool checked) { gatewayPage->rs232EnableClicked(checked); }
void korvenaMain::on_mudbusBasicSave_btn_clicked() { gatewayPage->saveBasic(); }
void korvenaMain::on_rs485Save_btn_clicked() { gatewayPage->saveRs485(); }
void korvenaMain::on_rs232Save_btn_clicked() { gatewayPage->saveRs232(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void GatewayPage::addWorkerRows(WorkerRows &rows)
{
    // The record reaches the page in two steps: this row leads the signal to the window's slot,
    // which calls receiveRecord.
    rows.fromWorker(&dvpThread::getMudbusGengeralStatus, &korvenaMain::onRecvMudbusGengeralStatus);
}
