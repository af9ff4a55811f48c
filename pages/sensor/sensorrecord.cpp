// The Device Settings page's menu entry and its settings record.

#include "pages/sensor/sensorpage.h"

#include "pages/pagehost.h"
#include "pages/sensor/core/sensornumbers.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "worker/sensorsettings.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"

#include <QCoreApplication>
#include <QSpinBox>

using namespace SensorSettingsView;

namespace {

QString trMain(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

} // namespace

void SensorPage::openPage()
{
    host.openMenuPage(4, QStringLiteral("deviceSettings_frame"));
    changePasswordClicked(false);
    const GET_DEVICE_INFO &last = host.shared().lastDeviceInfo;
    if (host.connectionState().nfcMode() || !last.statusRead)
        return;
    // The status read and the settings read are one read. The page shows
    // the device's settings again only once it ends well: a status read that
    // fails takes the settings read after it back, and a Save of what the
    // page showed before would go over whatever the device holds now.
    if (isD4(last.productName))
        host.shared().readLedger.unfill(ReadLedger::SensorSettings);
    host.beginRead(QT_TRANSLATE_NOOP("korvenaMain", "Device Settings"));
    // The status read comes first; a sensor's status view then asks for the
    // settings, the RK44-D4 is asked here.
    ui.nfcReadStatus_btn->click();
    if (isD4(last.productName))
        host.sendRequest(ACCESS_READ_SENSOR_SETTINGS, QVariantList());
}

void SensorPage::readSettings(RequestEnded ended)
{
    host.sendRequest(ACCESS_READ_SENSOR_SETTINGS, QVariantList(), std::move(ended));
}

void SensorPage::receiveSettings(const GET_DEVICE_SETTING_INFO &record)
{
    const GET_DEVICE_INFO &last = host.shared().lastDeviceInfo;
    const Shown shown = show(record);
    readTimes = SensorSave::readValues(record);
    sensorForm->loraReportingInterval_lineedit->setText(shown.reportMinutes);

    if (isD4(last.productName))
        showD4Settings(shown);
    else
        showSensorSettings(shown);

    heldTempBounds = {temperatureBounds(shown, 0), temperatureBounds(shown, 1)};
    showTemperatureThreshold(shown);
    if (last.productName.contains(QLatin1String("HB")))
        sensorForm->calibrationSettingTempAbnormal_frame->hide();
    thresholdClicked();

    partRead(ReadLedger::SensorSettings, SensorSettings::readValues(record, last.modelName));

    // A connection's first settings record ends its connection step.
    if (host.connectionState().deviceConnected)
        host.setDeviceConnected(false);
    host.showBusy(false);
}

void SensorPage::showD4Settings(const Shown &shown)
{
    sensorForm->intelligentReport_cb->setChecked(shown.autoReport);
    sensorForm->loraAllowCalibration_cb->setChecked(shown.allowCalibration);
    allowCalibrationClicked(shown.allowCalibration);
    // The previews of the final values follow.
    sensorForm->loraTempCaliVal_lineedit->setText(shown.d4TempCalibration);
    sensorForm->loraHumiCaliVal_lineedit->setText(shown.d4HumiCalibration);
}

void SensorPage::showSensorSettings(const Shown &shown)
{
    const GET_DEVICE_INFO &last = host.shared().lastDeviceInfo;
    const bool on = SensorNumbers::whole(last.powerStatus) == 1;

    const QVector<CollectionRow> &collection = collectionRows();
    for (int i = 0; i < collection.size(); ++i)
        form<QCheckBox>(collection[i].box)->setChecked(shown.collected[i]);
    sensorForm->dataCollectionTempHumi_cb->setChecked(shown.tempHumiCollected);

    if (hasDisplayKey(last.modelName)) {
        sensorForm->screenAutoSleep_cb->setChecked(shown.screenAutoSleep);
        for (int i = 0; i < collection.size(); ++i) {
            QWidget *label = windowWidget(collection[i].statusLabel);
            if (on && !shown.collected[i])
                qobject_cast<QLabel *>(label)->setText(trMain("Disabled"));
            label->setEnabled(shown.collected[i]);
        }
    }

    // Calibration rows. The previews stay off while the edits are filled, so
    // that a fresh reading in a final-value label is not overwritten by a
    // preview from the previous record's raw value; the raw values are then
    // worked out from the readings.
    const QVector<CalibrationRow> &calibration = calibrationRows();
    for (int i = 0; i < calibration.size(); ++i)
        form<QCheckBox>(calibration[i].box)->setChecked(shown.calibrationEnabled[i]);
    for (int i = 0; i < calibration.size(); ++i)
        formWidget(calibration[i].dataFrame)->setVisible(shown.calibrationEnabled[i]);
    for (int i = 0; i < calibrationLineeditList.size(); ++i)
        disconnectPreview(i);
    for (int i = 0; i < calibration.size(); ++i)
        form<QLineEdit>(calibration[i].edit)->setText(shown.calibrationValues[i]);
    for (int i = 0; i < calibrationLineeditList.size(); ++i)
        connectPreview(i);
    for (const CalibrationRow &row : calibration) {
        const QString finalValue = form<QLabel>(row.finalLabel)->text();
        form<QLabel>(row.rawLabel)->setText(rawValue(finalValue, form<QLineEdit>(row.edit)->text()));
    }

    const QVector<AbnormalRow> &abnormal = abnormalRows();
    for (int i = 0; i < abnormal.size(); ++i) {
        form<QCheckBox>(abnormal[i].box)->setChecked(shown.abnormalEnabled);
        formWidget(abnormal[i].dataFrame)->setVisible(shown.abnormalEnabled);
        form<QLabel>(abnormal[i].maxLabel)->setText(shown.abnormalMax[i]);
        form<QSpinBox>(abnormal[i].spin)->setValue(shown.abnormalValue);
    }

    const QVector<ThresholdRow> &thresholds = thresholdRows();
    for (int i = 0; i < thresholds.size(); ++i) {
        const ThresholdRow &row = thresholds[i];
        form<QCheckBox>(row.box)->setChecked(shown.thresholdEnabled);
        formWidget(row.dataFrame)->setVisible(shown.thresholdEnabled);
        form<QLineEdit>(row.over)->setText(shown.over[i]);
        form<QLineEdit>(row.below)->setText(shown.below[i]);
        form<QLineEdit>(row.interval)->setText(shown.collectInterval);
        form<QLineEdit>(row.duration)->setText(shown.rule.continueTime);
        form<QLineEdit>(row.lock)->setText(shown.rule.lockTime);
    }

    tempCalibrationMap.insert(QStringLiteral("calibrationC"), shown.calibrationC);
    tempCalibrationMap.insert(QStringLiteral("calibrationF"), shown.calibrationF);

    disconnectUnitSwitch();
    sensorForm->loraTempUnit_cbx->setCurrentIndex(shown.tempUnit);
    if (shown.tempUnit == 1) {
        unitChanged();
    } else if (shown.tempUnit == 0) {
        // The numbers are in degrees Celsius already, but what says the unit
        // may still say Fahrenheit from an earlier record.
        const QString unit = sensorForm->loraTempUnit_cbx->currentText().trimmed();
        if (sensorForm->calibrationSettingTempUnit_label2->text().trimmed() != unit) {
            showUnit(unit);
            mirrorTemperature();
        }
    }
    if (on && !shown.collected[0])
        ui.temperature_label->setText(trMain("Disabled"));
    connectUnitSwitch();

    if (last.statusRead) {
        const int current = ui.stackedWidget->currentIndex();
        if (current == 3) {
            // The LoRaWAN page's Read ends with its settings read again.
            ui.lorawan_btn->click();
            ui.stackedWidget->setCurrentIndex(3);
        } else if (current != 4) {
            ui.stackedWidget->setCurrentIndex(1);
        }
    }
}

void SensorPage::showTemperatureThreshold(const Shown &shown)
{
    const ThresholdRow &row = temperatureRow();
    sensorForm->thresholdSettingTemp_cb->setChecked(shown.temperatureChecked);
    sensorForm->thresholdSettingTempData_frame->setVisible(shown.temperatureChecked);
    const QStringList bounds = temperatureBounds(shown, sensorForm->loraTempUnit_cbx->currentIndex());
    form<QLineEdit>(row.over)->setText(bounds.at(0));
    form<QLineEdit>(row.below)->setText(bounds.at(1));
    form<QLineEdit>(row.interval)->setText(shown.collectInterval);
    form<QLineEdit>(row.duration)->setText(shown.rule.continueTime);
    form<QLineEdit>(row.lock)->setText(shown.rule.lockTime);
}
