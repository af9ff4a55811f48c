// The window's name-bound slots of the LoRaWAN page, each handing over to the
// page.

#include "app/korvenamain.h"
#include "pages/lorawan/lorawanpage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

// Passes the LoRaWAN widgets' signals and the worker's record to lorawanPage, which does the work.
// The save slots hand back the page's bool, which a signal ignores, so it serves only code that
// calls them directly.
void korvenaMain::on_lorawan_btn_clicked() { lorawanPage->openPage(); }
// Qt gives -1 when the click hits no tab, and fires for the current tab too.
void korvenaMain::on_tabWidget_2_tabBarClicked(int index) { lorawanPage->tabBarClicked(index); }
void korvenaMain::onRecvLoraGengeralStatus(GET_LORA_GENGERAL_INFO get_device_info) { lorawanPage->receiveLora(get_device_info); }
void korvenaMain::on_joinType_cbx_currentIndexChanged(int index) { lorawanPage->joinTypeChanged(index); }
// The page gets the entry's text, not its index, so rewording an entry changes what regionChosen
// receives; a cleared box gives an empty text.
void korvenaMain::on_supportFre_cbx_currentIndexChanged(const QString &name) { lorawanPage->regionChosen(name); }
void korvenaMain::on_supportFre2_cbx_currentIndexChanged(const QString &name) { lorawanPage->region2Chosen(name); }
bool korvenaMain::on_generalBasicSave_btn_clicked() { return lorawanPage->saveBasic(); }
bool korvenaMain::on_generalJTNSave_btn_clicked() { return lorawanPage->saveAdvanced(); }
void korvenaMain::on_channelAll_cb_clicked(bool checked) { lorawanPage->checkAllChannels(checked); }
// sender() is read here because the window is the receiver; called directly, outside a signal, it
// would give null.
void korvenaMain::onCheckChannelAllClicked() { lorawanPage->channelBoxClicked(sender()); }
bool korvenaMain::on_generalChannelSave_btn_clicked() { return lorawanPage->saveChannelList(); }
bool korvenaMain::on_fixedFreSave_btn_clicked() { return lorawanPage->saveFixedPlan(); }
void korvenaMain::on_loraApply_btn_clicked() { lorawanPage->apply(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void LorawanPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getLoraGengeralStatus, &korvenaMain::onRecvLoraGengeralStatus);
}
