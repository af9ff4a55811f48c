// The window's name-bound slots of the command page, each handing over to
// the page.

#include "app/korvenamain.h"
#include "pages/commands/commandspage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

void korvenaMain::initCommandTable() { commandsPage->initCommandTable(); }
void korvenaMain::on_readFromDevice_btn_clicked() { commandsPage->readFromDevice(); }
void korvenaMain::on_saveToDevice_btn_clicked() { commandsPage->saveToDevice(); }
void korvenaMain::on_saveToFile_btn_clicked() { commandsPage->saveToFile(); }
void korvenaMain::on_openFromFile_btn_clicked() { commandsPage->openFromFile(); }
void korvenaMain::onRecvDeviceCommand(QVariantList dev_device_info) { commandsPage->receiveCommands(dev_device_info); }
void korvenaMain::onGetSmsTxt(QString txt) { commandsPage->receiveFrames(txt); }

// The page's rows of the connection set: worker signals to the forwarders above.
void CommandsPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getDevCommand, &korvenaMain::onRecvDeviceCommand);
    rows.fromWorker(&dvpThread::sendSmsTxt, &korvenaMain::onGetSmsTxt);
}
