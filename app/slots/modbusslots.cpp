// The window's name-bound slots of the Modbus channel page, each handing over
// to the page.

#include "app/korvenamain.h"
#include "pages/modbus/modbuspage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

void korvenaMain::on_channel_btn_clicked() { modbusChannelPage->openPage(); }
void korvenaMain::on_modbusChannelSave_btn_clicked() { modbusChannelPage->save(); }
void korvenaMain::onRecvMudbusChannelStatus(GET_CHANNEL_MUDBUS get_device_info) { modbusChannelPage->receiveChannels(get_device_info); }

// The page's rows of the connection set: worker signals to the forwarders above.
void ModbusChannelPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getMudbusChannelStatus, &korvenaMain::onRecvMudbusChannelStatus);
}
