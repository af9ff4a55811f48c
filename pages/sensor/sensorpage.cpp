#include "sensorpage.h"

#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"

SensorPage::SensorPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

SensorPage::~SensorPage() = default;

void SensorPage::setUp(SetUpStep step)
{
    switch (step) {
    case SensorFormStep:
        sensorForm = buildSensorForm(ui.deviceSetting_stackedWidgetPage);
        break;
    case LoraAndSensorPagesStep:
        setupDeviceSettingPage();
        break;
    default:
        break;
    }
}
