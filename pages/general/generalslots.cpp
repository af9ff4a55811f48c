// The window's name-bound slots of the General and Application pages, each
// handing over to the page.

#include "app/korvenamain.h"
#include "pages/general/generalpage.h"

using CertificateFiles::CaFile;
using CertificateFiles::ClientCertificate;
using CertificateFiles::ClientKey;

// Qt binds these slots by name when the window is set up, so a slot or its button renamed alone
// loses the click without a compile error. The argument picks the TLS file row; certificates()
// returns a reference, so each call works on the page's own rows.
void korvenaMain::on_awsCASelectFile_btn_clicked() { generalPage->certificates().select(CaFile); }
void korvenaMain::on_awsCAImportFile_btn_clicked() { generalPage->certificates().import(CaFile); }
void korvenaMain::on_awsCADelFile_btn_clicked() { generalPage->certificates().remove(CaFile); }
void korvenaMain::on_awsCliCerSelectFile_btn_clicked() { generalPage->certificates().select(ClientCertificate); }
void korvenaMain::on_awsCliCerImportFile_btn_clicked() { generalPage->certificates().import(ClientCertificate); }
void korvenaMain::on_awsCliCerDelFile_btn_clicked() { generalPage->certificates().remove(ClientCertificate); }
// The key's buttons run the same three calls as the certificates'; only the file constant differs.
void korvenaMain::on_awsCliKeySelectFile_btn_clicked() { generalPage->certificates().select(ClientKey); }
void korvenaMain::on_awsCliKeyImportFile_btn_clicked() { generalPage->certificates().import(ClientKey); }
void korvenaMain::on_awsCliKeyDelFile_btn_clicked() { generalPage->certificates().remove(ClientKey); }
