#pragma once

// The General page of the plain RK controllers (stacked page 2, inner page 0
// of general_stackedWidget) and the Application page (stacked page 8): the
// cellular, cloud, password and analog settings, the TLS file rows, and the
// SMS control and report settings.

#include "pages/general/certificaterows.h"
#include "pages/page.h"

class GeneralPage : public Page
{
    Q_OBJECT

public:
    GeneralPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;

    // The TLS file rows of the General page and of the serial-gateway basic tab.
    CertificateRows &certificates() { return certificateRows; }

private:
    CertificateRows certificateRows;
};
