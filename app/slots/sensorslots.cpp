// The window's name-bound slots of the Device Settings page, each handing
// over to the page.

#include "app/korvenamain.h"
#include "pages/sensor/sensorpage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

void korvenaMain::on_deviceSetting_btn_clicked() { sensorPage->openPage(); }
void korvenaMain::onRecvDeviceSettingStatus(GET_DEVICE_SETTING_INFO get_device_setting_info) { sensorPage->receiveSettings(get_device_setting_info); }
void korvenaMain::on_nfcWriteDevSetting_btn_clicked() { sensorPage->writeSensorSettings(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void SensorPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getDeviceSettingStatus, &korvenaMain::onRecvDeviceSettingStatus);
}
