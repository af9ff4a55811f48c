// The Device Settings page's reactions to clicks and edits: the password
// change rows, what an unchecked collection takes along, the calibration
// previews and the Calibration button, the RK44-D4's own calibration rows and
// the temperature unit switch. Nothing here talks to the device.

#include "pages/useredits.h"
#include "pages/sensor/sensorpage.h"

#include "dialogs/message.h"
#include "pages/pagehost.h"
#include "pages/sensor/core/sensornumbers.h"
#include "pages/sensor/core/sensorrules.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"
#include "worker/modelflags.h"

#include <QCoreApplication>

using namespace SensorRules;

namespace {

// Looks strings up in the "korvenaMain" context, the one the main window's texts use, instead of
// the context tr() would take from SensorPage.
QString trMain(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

} // namespace

// Clears all three edits whichever way the box goes, so a half-typed password never outlives the
// switch. openPage() relies on this when it passes false.
void SensorPage::changePasswordClicked(bool checked)
{
    sensorForm->channelOldPwd_lineedit->clear();
    sensorForm->channelNewPwd_lineedit->clear();
    sensorForm->channelReNewPwd_lineedit->clear();
    sensorForm->channelChangePwd_cb->setChecked(checked);
    sensorForm->channelChangePwd_frame_2->setVisible(checked);
    sensorForm->channelChangePwd_frame_3->setVisible(checked);
    sensorForm->channelChangePwd_frame->setVisible(checked);
    // The sensor's NFC write does not ask for the old password.
    if (host.connectionState().nfcMode())
        sensorForm->channelChangePwd_frame_2->hide();
}

// The row must be a valid index into the calibration lists, since at() does no recovery.
// setChecked() does not emit clicked(), and the calibration text itself is kept.
void SensorPage::uncheckCalibration(int row)
{
    calibrationCbList.at(row)->setChecked(false);
    calibrationDataFrames.at(row)->hide();
}

void SensorPage::uncheckBox(const char *box, const char *frame)
{
    form<QCheckBox>(box)->setChecked(false);
    formWidget(frame)->hide();
}

// Only tells the user; both callers uncheck the offending box themselves right after this call.
void SensorPage::refuseCollectionOff()
{
    auto *box = new Message(host.hostWindow(), trMain("Attention"), trMain(collectionFirstText), MESSAGE_NOTICE,
                            MESSAGE_BUTTONS_OK);
    box->show();
}

// Goes through every dependency, not just the box that was clicked. The result depends on the
// boxes' present states alone, so running it again changes nothing.
void SensorPage::collectionClicked()
{
    for (const CollectionDependency &d : collectionDependencies()) {
        if (form<QCheckBox>(d.box)->isChecked())
            continue;
        // The combined box only counts where the model offers it: a hidden
        // combined box would take along rows that the separate boxes allow.
        if (d.calibrationRows.size() > 1 && !formWidget(d.frame)->isVisible())
            continue;
        for (int row : d.calibrationRows)
            uncheckCalibration(row);
        // Null for a collection that has no threshold to take along.
        if (d.thresholdBox)
            uncheckBox(d.thresholdBox, d.thresholdFrame);
    }
}

// The guards run before anything else is touched: the first calibration whose collection is off is
// unchecked, and the handler ends there, without resetting a value or refreshing the threshold
// frames.
void SensorPage::calibrationClicked(int row)
{
    const bool combined = sensorForm->dataCollectionTempHumi_frame->isVisible();
    for (const CalibrationGuard &g : calibrationGuards(combined)) {
        if (formWidget(g.frame)->isVisible() && !form<QCheckBox>(g.box)->isChecked()
            && calibrationCbList.at(g.row)->isChecked()) {
            refuseCollectionOff();
            uncheckCalibration(g.row);
            return;
        }
    }
    // A negative row runs the checks without resetting an edit. The new text reaches the final
    // value through the connected preview; an edit that already reads 0 emits no textChanged.
    if (row >= 0)
        calibrationLineeditList.at(row)->setText(QStringLiteral("0"));
    sensorForm->calibrationSettingDistance_btn->hide();
    sensorForm->calibrationSettingPAR_btn->hide();
    sensorForm->calibrationSettingSoil_btn->hide();
    if (host.shared().lastDeviceInfo.productName.contains(QLatin1String("HB")))
        sensorForm->calibrationSettingTempAbnormal_frame->hide();
    thresholdClicked();
}

// Also run by receiveSettings() and calibrationClicked(), because it hides frames again that a
// record or a checked box has shown. The collect interval frames are set before the guards, so a
// refusal still leaves them right for the model.
void SensorPage::thresholdClicked()
{
    const QString &product = host.shared().lastDeviceInfo.productName;
    const bool sv = product.contains(QLatin1String("SV800")) || product.contains(QLatin1String("SV500"));
    for (const char *frame : svCollectIntervalFrames)
        formWidget(frame)->setVisible(sv);

    // isVisible() is also false while a parent page is hidden, so a record that arrives with the
    // form off screen is not refused here.
    for (const ThresholdGuard &g : thresholdGuards()) {
        if (formWidget(g.collectionFrame)->isVisible() && !form<QCheckBox>(g.collectionBox)->isChecked()
            && form<QCheckBox>(g.thresholdBox)->isChecked()) {
            refuseCollectionOff();
            uncheckBox(g.thresholdBox, g.thresholdFrame);
            return;
        }
    }
    for (const char *frame : hiddenDurationFrames)
        formWidget(frame)->hide();
    if (product.contains(QLatin1String("SV500"))) {
        for (const char *frame : sv500DurationFrames)
            formWidget(frame)->hide();
    }
}

// Without a raw reading there is nothing to add a calibration to, so the final label keeps its
// text. Otherwise the final value is worked out afresh from the raw label, and typing digit by
// digit does not accumulate.
void SensorPage::calibrationEdited(int row)
{
    if (row < 0 || calibrationCrvLabelList.at(row)->text().isEmpty())
        return;
    const QString value = finalValue(calibrationLineeditList.at(row)->text(), calibrationCrvLabelList.at(row)->text());
    calibrationFvLabelList.at(row)->setText(value);
    // A sensor that is off keeps its Status page text; only the form's own final label follows the
    // edit.
    if (ui.nfcDevStatus_label->text().contains(QLatin1String("Off")))
        return;
    // mirrors() is indexed in the calibration lists' order. A row without a unit of its own takes
    // the form's current temperature unit: 21.5 with °C is shown as 21.5°C.
    const Mirror &mirror = mirrors().at(row);
    const QString unit = mirror.unit ? QString::fromUtf8(mirror.unit)
                                     : sensorForm->calibrationSettingTempUnit_label2->text().trimmed();
    if (auto *label = qobject_cast<QLabel *>(windowWidget(mirror.statusLabel)))
        label->setText(value + unit);
}

// Starts from the raw label, not the final value, so a second press works from the same input.
// Setting the text also updates the final value through the preview.
void SensorPage::calibrateClicked(int row)
{
    calibrationLineeditList.at(row)->setText(zeroingCalibration(calibrationCrvLabelList.at(row)->text()));
}

// For the P4 family both frames stay as they are, whatever the box says.
void SensorPage::allowCalibrationClicked(bool checked)
{
    if (controllerFamily(host.shared().lastDeviceInfo.productName) == ControllerFamily::P4)
        return;
    sensorForm->loraTempCalibration_frame->setVisible(checked);
    sensorForm->loraHumiCalibration_frame->setVisible(checked);
}

// Works from the current reading on each edit, never from the previous final value, so corrections
// do not pile up.
void SensorPage::d4TemperatureEdited(const QString &text)
{
    sensorForm->loraTempCaliFinal_label->setText(
        SensorNumbers::d4TemperatureFinal(sensorForm->loraTempCaliCurrent_label->text(), text));
}

void SensorPage::d4HumidityEdited(const QString &text)
{
    sensorForm->loraHumiCaliFinal_label->setText(
        SensorNumbers::d4HumidityFinal(sensorForm->loraHumiCaliCurrent_label->text(), text));
}

// The six labels must change together: calibrationEdited() and showSensorSettings() read one of
// them back as the unit now shown.
void SensorPage::showUnit(const QString &unit)
{
    for (QLabel *label : {sensorForm->calibrationSettingTempUnit_label_1, sensorForm->calibrationSettingTempUnit_label2,
                          sensorForm->calibrationSettingTempUnit_label_3, sensorForm->calibrationSettingTempUnit_label_4,
                          sensorForm->thresholdTemGraterUnit_label, sensorForm->thresholdTemLessUnit_label})
        label->setText(unit);
}

// Takes the number from the final-value label and the unit from the combo, so both must already
// agree when it is called.
void SensorPage::mirrorTemperature()
{
    if (ui.nfcDevStatus_label->text().contains(QLatin1String("Off")))
        ui.temperature_label->setText(QStringLiteral("-"));
    else
        ui.temperature_label->setText(sensorForm->calibrationSettingTempFV_label->text()
                                      + sensorForm->loraTempUnit_cbx->currentText().trimmed());
}

// Expects the combo on the new unit and the labels still in the old one. A second run for the same
// unit would convert twice, 25 to 77 and then to 170.6, which is why showSensorSettings()
// disconnects the switch before setting the combo.
void SensorPage::unitChanged()
{
    // The shown values are converted, not previewed again. They stand for the
    // same temperatures: the conversion is no change of the user's, and an
    // untouched value still goes back in both units as the sensor holds it.
    UserEdits::ProgramChange sameValues;
    // Otherwise filling the calibration edit below would start a preview that adds the new unit's
    // calibration to a raw value still in the old unit.
    disconnectPreview(Temperature);
    const QString unitText = sensorForm->loraTempUnit_cbx->currentText();
    const bool toFahrenheit = unitText.contains(QLatin1Char('F'));
    if (toFahrenheit || unitText.contains(QLatin1Char('C'))) {
        auto convert = toFahrenheit ? &SensorNumbers::fahrenheitText : &SensorNumbers::celsiusText;
        showUnit(toFahrenheit ? QStringLiteral("\u00b0F") : QStringLiteral("\u00b0C"));
        QLabel *finalLabel = sensorForm->calibrationSettingTempFV_label;
        finalLabel->setText(convert(finalLabel->text()));
        const char *key = toFahrenheit ? "calibrationF" : "calibrationC";
        // A calibration is a difference, so the conversion for temperatures does not fit it: +1 °C
        // is +1.8 °F, not 33.8. The record's own text for the unit is used.
        sensorForm->calibrationSettingTemp_lineedit->setText(tempCalibrationMap.value(QLatin1String(key)).toString());
        QLabel *rawLabel = sensorForm->calibrationSettingTempCRV_label;
        rawLabel->setText(convert(rawLabel->text()));
        // Over, then below, the order of each pair in heldTempBounds. While a record is being
        // shown these texts are provisional: receiveSettings() stores the new pairs afterwards and
        // fills both edits again.
        QLineEdit *const bounds[] = {sensorForm->thresholdTempGrater_lineedit, sensorForm->thresholdTempLess_lineedit};
        for (int i = 0; i < 2; ++i) {
            QLineEdit *bound = bounds[i];
            // A bound the user left as read shows what the sensor holds in
            // the new unit, which the save writes back: its own twin, not a
            // conversion that may differ from it. A typed bound is converted.
            if (!UserEdits::changed(bound) && heldTempBounds.size() == 2)
                bound->setText(heldTempBounds.at(toFahrenheit ? 1 : 0).at(i));
            else if (!bound->text().isEmpty())
                bound->setText(convert(bound->text()));
        }
    }
    // Must follow the conversion of the final label, which it copies.
    mirrorTemperature();
    connectPreview(Temperature);
}

void SensorPage::connectPreview(int row)
{
    if (previewConnections.size() <= row)
        previewConnections.resize(row + 1);
    // A second connection would run the preview twice for each change, so connecting a connected
    // row does nothing.
    if (previewConnections.at(row))
        return;
    previewConnections[row] = connect(calibrationLineeditList.at(row), &QLineEdit::textChanged, this,
                                      [this, row] { calibrationEdited(row); });
}

void SensorPage::disconnectPreview(int row)
{
    if (row < previewConnections.size()) {
        disconnect(previewConnections.at(row));
        // The emptied entry tests false, which lets connectPreview() connect the row again.
        previewConnections[row] = QMetaObject::Connection();
    }
}

void SensorPage::connectUnitSwitch()
{
    if (unitSwitchConnection)
        return;
    // The signal also fires when code changes the index, not only when the user does.
    unitSwitchConnection = connect(sensorForm->loraTempUnit_cbx, QOverload<int>::of(&QComboBox::currentIndexChanged),
                                   this, &SensorPage::unitChanged);
}

void SensorPage::disconnectUnitSwitch()
{
    disconnect(unitSwitchConnection);
    unitSwitchConnection = QMetaObject::Connection();
}
