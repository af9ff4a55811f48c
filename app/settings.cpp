// The settings file "config.ini": the settings load and the two buttons that
// run it.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "app/core/portorder.h"
#include "dialogs/serialportsetting.h"
#include "link/portdirectory.h"
#include "link/settingsfile.h"

void korvenaMain::loadConfig()
{
    const QList<PortEntry> ports = PortOrder::listed(PortDirectory::ports());

    configFilePath = SettingsFile::defaultPath();
    SettingsFile settings(configFilePath);
    QString savedPortName;
    // First run or not is decided by the file itself, before anything reads it.
    if (settings.exists()) {
        settings.keepSecretsPrivate();
        savedPortName = settings.savedPortName();
        imageFilePath = settings.folder(SettingsFile::ImageFolder);
        ubootFilePath = settings.folder(SettingsFile::UbootFolder);
        caFilePath = settings.folder(SettingsFile::CaFolder);
        cliCerFilePath = settings.folder(SettingsFile::ClientCertFolder);
        cliKeyFilePath = settings.folder(SettingsFile::ClientKeyFolder);
        showSerialDialog();
    } else {
        settings.writeFirstRunQuestions();
    }

    serialSetting->setPorts(ports, savedPortName);
}

void korvenaMain::on_serialInfobtn_clicked()
{
    loadConfig();
    serialSetting->setWindowTitle(tr("SerialPort Information"));
    showSerialDialog();
}

void korvenaMain::showSerialDialog()
{
    // Over the shown window, at a place the program asked for: a window
    // manager that places a frameless window itself does not always tell
    // the program where, and the drop-down lists of the dialog, which open
    // at their boxes by the dialog's known place, would open elsewhere on
    // the screen. Before the window is first shown, the window manager
    // places the dialog as it places the window.
    if (isVisible())
        placeOverWindow(serialSetting);
    serialSetting->show();
}

void korvenaMain::on_reconnectSerial_btn_clicked()
{
    ui->serialInfobtn->show();
    ui->reconnect_frame->hide();
    loadConfig();
}
