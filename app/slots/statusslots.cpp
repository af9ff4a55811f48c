// The window's name-bound slots of the Status page, each handing over to the
// page.

#include "app/korvenamain.h"
#include "pages/status/statuspage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

void korvenaMain::on_status_btn_clicked() { statusPage->openPage(); }
void korvenaMain::on_nfcReadStatus_btn_clicked() { statusPage->readStatus(); }
void korvenaMain::on_nfcDeviceTimeSync_btn_clicked() { statusPage->timeSync(); }
void korvenaMain::on_nfcStatusPower_btn_clicked() { statusPage->powerSwitch(); }
void korvenaMain::onRecvDeviceStatus(GET_DEVICE_INFO get_device_info) { statusPage->receiveStatus(get_device_info); }

// The page's rows of the connection set: worker signals to the forwarders above.
void StatusPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getDevStatus, &korvenaMain::onRecvDeviceStatus);
}
