#pragma once

// The Device Settings page of the NFC sensors and the RK44-D4 (stacked page
// page_13). Its widgets are those of the sensor settings form, which the page
// builds on page 0 of deviceSetting_stackedWidget and keeps for the window's
// life.

#include "forms/sensorform.h"
#include "pages/page.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SensorPage : public Page
{
    Q_OBJECT

public:
    SensorPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);
    ~SensorPage() override;

    // SensorFormStep builds the form; LoraAndSensorPagesStep runs its set-up.
    void setUp(SetUpStep step) override;

    // The sensor settings form, on deviceSetting_stackedWidgetPage.
    SensorFormRecord sensorForm;

    // The twelve calibration rows that the page's handlers reach by index, in
    // one quantity order, so that one index names one quantity in all five
    // lists: Temperature, Humidity, Illumination, CO2, Conductivity, TVOC,
    // Barometric Pressure, Soil Moisture, Liquid Level, Distance / Level, PAR,
    // Pressure. A handler finds the widget that fired in its list and uses the
    // index in the others.
    QList<QCheckBox *> calibrationCbList;
    QList<QLineEdit *> calibrationLineeditList;
    QList<QPushButton *> calibrationBtnList;
    QList<QLabel *> calibrationCrvLabelList;
    QList<QLabel *> calibrationFvLabelList;

private:
    // The form's one-time set-up: input rules, focus and context menus, the
    // hidden NFC Write button, the data frames that follow their switches and
    // the calibration lists.
    void setupDeviceSettingPage();
};
