#include "generalpage.h"

GeneralPage::GeneralPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent), certificateRows(host, this)
{
}

void GeneralPage::setUp(SetUpStep step)
{
    if (step == CertificateButtonsStep)
        certificateRows.connectButtons();
}
