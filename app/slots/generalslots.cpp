// The window's name-bound slots of the General and Application pages, each
// handing over to the page.

#include "app/korvenamain.h"
#include "pages/general/generalpage.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"

using CertificateFiles::CaFile;
using CertificateFiles::ClientCertificate;
using CertificateFiles::ClientKey;

void korvenaMain::on_general_btn_clicked() { generalPage->openGeneral(); }
// Not bound by name, since "on" is not followed by an underscore: it depends on its row in
// addWorkerRows below, and without that row no record would reach receiveGeneral through it.
void korvenaMain::onRecvGengeralStatus(GET_GENGERAL_INFO info) { generalPage->receiveGeneral(info); }
// Runs on each change of the index, by code too, but not when the entry already shown is chosen
// again.
void korvenaMain::on_cloudApplicationMode_cbx_currentIndexChanged(int) { generalPage->cloudModeChanged(); }
// The checkbox slots here listen to clicked, which setChecked does not emit. Code that sets a box
// must therefore bring the dependent state up to date itself.
void korvenaMain::on_changePwd_cb_clicked(bool checked) { generalPage->changePasswordClicked(checked); }
void korvenaMain::on_requireResponse_cb_clicked(bool checked) { generalPage->requireResponseClicked(checked); }
void korvenaMain::on_customHeartbeat_cb_clicked(bool checked) { generalPage->customHeartbeatClicked(checked); }
void korvenaMain::on_mqttUserCreEnable_cb_clicked(bool checked) { generalPage->mqttUserCredentialsClicked(checked); }
void korvenaMain::on_mqttTlsEnable_cb_clicked(bool checked) { generalPage->mqttTlsClicked(checked); }
void korvenaMain::on_generalSave_btn_clicked() { generalPage->saveGeneral(); }

// The nine certificate buttons share one object, and the constant passed tells it which file is
// meant. A click on awsCliKeyDelFile_btn, for example, ends in remove(ClientKey). Button and
// constant must stay paired, since a wrong constant would still compile and act on another file.
void korvenaMain::on_awsCASelectFile_btn_clicked() { generalPage->certificates().select(CaFile); }
void korvenaMain::on_awsCAImportFile_btn_clicked() { generalPage->certificates().import(CaFile); }
void korvenaMain::on_awsCADelFile_btn_clicked() { generalPage->certificates().remove(CaFile); }
void korvenaMain::on_awsCliCerSelectFile_btn_clicked() { generalPage->certificates().select(ClientCertificate); }
void korvenaMain::on_awsCliCerImportFile_btn_clicked() { generalPage->certificates().import(ClientCertificate); }
void korvenaMain::on_awsCliCerDelFile_btn_clicked() { generalPage->certificates().remove(ClientCertificate); }
void korvenaMain::on_awsCliKeySelectFile_btn_clicked() { generalPage->certificates().select(ClientKey); }
void korvenaMain::on_awsCliKeyImportFile_btn_clicked() { generalPage->certificates().import(ClientKey); }
void korvenaMain::on_awsCliKeyDelFile_btn_clicked() { generalPage->certificates().remove(ClientKey); }

void korvenaMain::on_application_btn_clicked() { generalPage->openApplication(); }
// Takes a different record type from onRecvGengeralStatus, so the two halves of generalPage are
// filled independently, each by its own worker signal.
void korvenaMain::onRecvApplicatonStatus(GET_APPLICATION_INFO info) { generalPage->receiveApplication(info); }
void korvenaMain::on_applicationMode_cbx_currentIndexChanged(int) { generalPage->applicationModeChanged(); }
void korvenaMain::on_controllBySms_cb_clicked(bool checked) { generalPage->controlBySmsClicked(checked); }
void korvenaMain::on_regularlyReport_cb_clicked(bool checked) { generalPage->regularReportClicked(checked); }
void korvenaMain::on_ReportBySMS_cb_clicked(bool checked) { generalPage->reportBySmsClicked(checked); }
void korvenaMain::on_ackRequest_cb_clicked(bool checked) { generalPage->ackRequestClicked(checked); }
void korvenaMain::on_applicationSave_btn_clicked() { generalPage->saveApplication(); }

// The page's rows of the connection set: worker signals to the forwarders above.
void GeneralPage::addWorkerRows(WorkerRows &rows)
{
    // The page names the window's slots rather than its own methods, so a new record needs both a
    // row here and a forwarder above.
    rows.fromWorker(&dvpThread::getGengeralStatus, &korvenaMain::onRecvGengeralStatus);
    rows.fromWorker(&dvpThread::getApplicationStatus, &korvenaMain::onRecvApplicatonStatus);
}
