// The sensor settings form's set-up is generated: one function of some five
// thousand lines, compiled without optimisation (see CMakeLists.txt).

#include "forms/sensorform.h"
#include "ui_DeviceSettingModel.h"

void SensorFormDeleter::operator()(Ui_DeviceSettingModel *form) const
{
    delete form;
}

SensorFormRecord buildSensorForm(QWidget *host)
{
    SensorFormRecord form(new Ui_DeviceSettingModel);
    form->setupUi(host);
    return form;
}
