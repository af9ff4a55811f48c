// The settings file "config.ini": the settings load and the two buttons that
// run it.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/portorder.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/settingsnotice.h"
#include "link/portdirectory.h"
#include "link/settingsfile.h"

#include <QTimer>
#include <QWindow>

void korvenaMain::loadConfig()
{
    const QList<PortEntry> ports = PortOrder::listed(PortDirectory::ports());

    configFilePath = SettingsFile::defaultPath();
    SettingsFile settings(configFilePath);
    QString savedPortName;
    int savedType = -1;
    // First run or not is decided by the file itself, before anything reads it.
    if (settings.exists()) {
        settings.keepSecretsPrivate();
        savedPortName = settings.savedPortName();
        savedType = settings.savedConnectionType();
        imageFilePath = settings.folder(SettingsFile::ImageFolder);
        ubootFilePath = settings.folder(SettingsFile::UbootFolder);
        caFilePath = settings.folder(SettingsFile::CaFolder);
        cliCerFilePath = settings.folder(SettingsFile::ClientCertFolder);
        cliKeyFilePath = settings.folder(SettingsFile::ClientKeyFolder);
        showSerialDialog();
    } else if (!settings.writeFirstRunQuestions()) {
        // The program may run from a folder the user cannot write (installed
        // read-only): nothing chosen in it is kept. Said once the window
        // shows, over it.
        QTimer::singleShot(0, this, [this] {
            if (!closing)
                SettingsNotice::notStored(this, tr("No choice is remembered from one start to the next"));
        });
    }

    serialSetting->setPorts(ports, savedPortName, savedType);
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
    // the screen. At start the dialog waits for the window (eventFilter), so
    // that it opens over the window rather than wherever the window manager
    // puts a window of its own.
    if (!isVisible() || !windowHandle() || !windowHandle()->isExposed()) {
        serialDialogAtExpose = true;
        return;
    }
    serialDialogAtExpose = false;
    placeOverWindow(serialSetting);
    serialSetting->show();
    serialSetting->raise();
    serialSetting->activateWindow();
}

void korvenaMain::on_reconnectSerial_btn_clicked()
{
    ui->serialInfobtn->show();
    ui->reconnect_frame->hide();
    loadConfig();
}
