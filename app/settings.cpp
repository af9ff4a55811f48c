// The settings file "config.ini": the settings load and the two buttons that
// run it.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "app/core/portorder.h"
#include "dialogs/serialportsetting.h"
#include "link/portdirectory.h"
#include "worker/settingspath.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// The question keys of group "CloseTipAgain", written as true on the first run.
const char *const kQuestionKeys[] = {"again", "deleteCommand", "reset"};

} // namespace

void korvenaMain::loadConfig()
{
    const QList<PortEntry> ports = PortOrder::listed(PortDirectory::ports());

    configFilePath = SettingsPath::filePath();
    QString savedPortName;
    // First run or not is decided by the file itself, before anything reads it.
    const bool exists = QFileInfo::exists(configFilePath);
    QSettings settings(configFilePath, QSettings::IniFormat);
    if (exists) {
        settings.beginGroup(QStringLiteral("SerialPortInfo"));
        savedPortName = settings.value(QStringLiteral("portName")).toString().trimmed();
        settings.endGroup();

        settings.beginGroup(QStringLiteral("ImageFilePath"));
        imageFilePath = settings.value(QStringLiteral("imageFilePath")).toString();
        ubootFilePath = settings.value(QStringLiteral("ubootFilePath")).toString();
        caFilePath = settings.value(QStringLiteral("caFilePath")).toString();
        cliCerFilePath = settings.value(QStringLiteral("cliCerFilePath")).toString();
        cliKeyFilePath = settings.value(QStringLiteral("cliKeyFilePath")).toString();
        settings.endGroup();

        serialSetting->show();
    } else {
        settings.beginGroup(QStringLiteral("CloseTipAgain"));
        for (const char *key : kQuestionKeys)
            settings.setValue(QLatin1String(key), true);
        settings.endGroup();
        settings.sync();
    }

    serialSetting->setPorts(ports, savedPortName);
}

void korvenaMain::on_serialInfobtn_clicked()
{
    loadConfig();
    serialSetting->setWindowTitle(tr("SerialPort Information"));
    serialSetting->show();
}

void korvenaMain::on_reconnectSerial_btn_clicked()
{
    ui->serialInfobtn->show();
    ui->reconnect_frame->hide();
    loadConfig();
}
