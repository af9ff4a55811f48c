// The sensor view of the Status page: one SV or HB sensor's status record
// sets the window up for the sensor's model and shows its readings, then the
// sensor's settings are asked for.

#include "pages/sensor/sensorpage.h"

#include "pages/pagehost.h"
#include "pages/sensor/core/sensorstatusview.h"
#include "pages/status/core/statusmodel.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"

#include <QCoreApplication>
#include <QTabWidget>

using namespace SensorStatusView;

namespace {

QString trMain(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}


} // namespace

// The record comes by value because powerStatus may be rewritten below before it is read. The
// steps build on one another: common frames first, then the model's own row, then the values, and
// the settings request last, when the form already fits the model.
void SensorPage::receiveNfcStatus(GET_DEVICE_INFO record)
{
    const QString model = modelName(record.productName, record.pn);
    host.shared().lastDeviceInfo.modelName = model;
    // What the labels call the model is the device's own: a tag named "KD400"
    // is not shown as "SVKD400".
    const QString shownModel =
        shownModelName(record.carriedName.isEmpty() ? record.productName : record.carriedName, record.pn);

    ui.nfcStatus_frame->show();
    ui.nfcLora_frame->show();
    ui.nfcLora_frame_2->show();
    // The device type is the sensor's model, whatever an earlier device left.
    sensorForm->loraDeviceType_frame->show();
    sensorForm->loraDeviceType_cbx->clear();
    sensorForm->loraDeviceType_cbx->addItem(model);

    for (QWidget *frame : {ui.status_frame, ui.lorawan_frame, ui.deviceSettings_frame, ui.upgrade_frame})
        frame->show();
    // These pages and the two lists after them are hidden before the model row is applied, so a
    // frame that an earlier sensor had in view does not stay there when the next one lacks it.
    for (QWidget *frame : {ui.updateReset_frame, ui.general_frame, ui.channel_frame, ui.setting_frame,
                           ui.application_frame})
        frame->hide();

    setWindowVisible(hiddenStatusFrames, false);
    setFormVisible(hiddenFormFrames, false);

    ui.loraVersion_frame->hide();
    QTabWidget *loraTabs = ui.tabWidget_2;
    // Both the count and the caption are checked because this runs for each record: once the tab
    // is gone, index 2 may be missing or belong to another tab, which must stay.
    if (loraTabs->count() > 2 && loraTabs->tabText(2) == trMain("Advanced"))
        loraTabs->removeTab(2);

    // The row is null for a model the table does not know. Such a sensor keeps the common frames
    // shown above and still gets its values filled in below.
    const ModelRow *row = modelRow(model);
    if (row) {
        setWindowVisible(row->statusFrames, true);
        ui.channelMask_frame->show();
        setFormVisible(row->formFrames, true);
        sensorForm->loraReportingInterval_frame->show();
        // Hiding comes after showing, so a form frame named in both lists of the row ends up
        // hidden.
        setFormVisible(row->formHidden, false);
        if (row->display != ModelRow::NoDisplay) {
            if (hbShowsPowerControl(host.profile().oemVersion, record.swver)) {
                ui.nfcDevStatus_frame->show();
                ui.nfcStatus_frame->show();
                ui.nfcReadStatus_btn->hide();
            } else {
                // Without power control the sensor is always on.
                record.powerStatus = QStringLiteral("1");
            }
            if (hbHasDisplayModes(host.shared().lastDeviceInfo.swver)) {
                sensorForm->screenAutoSleep_frame->show();
                sensorForm->screenAutoSleepMode_cbx->clear();
                sensorForm->screenAutoSleepMode_cbx->addItems(displayModeItems(row->display));
            }
        }
        // This has to follow the row's statusFrames and the power control frames, since a frame
        // that is in this list too must end up hidden.
        setWindowVisible(matchedHiddenFrames, false);
        if (host.connectionState().nfcMode())
            sensorForm->channelChangePwd_frame_2->hide();
    }

    sensorForm->adcTip_7->setToolTip(unitTip(model));

    ui.modelValue_label_2->setText(shownModel);
    ui.serialNumberValue_label_2->setText(record.serialNumber);
    ui.devEUI_label->setText(devEui(record.serialNumber));
    ui.firmwareVer_label_2->setText(record.swver);
    ui.hardVer_label_2->setText(record.hwver);

    // Read only now, because a display model without power control had its powerStatus set to "1"
    // above. Taken earlier, such a sensor could be shown as off with dashes for its readings.
    const bool on = powered(record.powerStatus);
    const StatusModel::ValueStyle onStyle = on ? StatusModel::GreenStyle : StatusModel::RedStyle;
    ui.nfcDevStatus_label->setText(on ? trMain("On") : trMain("Off"));
    ui.nfcDevStatus_label->setStyleSheet(StatusModel::styleSheet(onStyle));
    ui.nfcStatusPower_btn->setText(trMain(StatusModel::number(record.powerStatus) == 0 ? "Power On" : "Power Off"));
    if (on) {
        const bool joined = StatusModel::number(record.joinStatus) == 1;
        ui.joinStatus_label->setText(joined ? trMain("Activate") : trMain("De-Activate"));
        ui.joinStatus_label->setStyleSheet(
            StatusModel::styleSheet(joined ? StatusModel::GreenStyle : StatusModel::RedStyle));
        // In the caption's order: "RSSI/SNR".
        ui.rssiSnr_label->setText(record.rssi + QLatin1Char('/') + record.snr);
    } else {
        ui.joinStatus_label->setText(QStringLiteral("-"));
        // An empty style sheet drops the green or red left by an earlier record, so the dash
        // appears in the label's normal colour.
        ui.joinStatus_label->setStyleSheet(QString());
        ui.rssiSnr_label->setText(QStringLiteral("-"));
    }

    // Each row pairs a label's object name with a pointer to a record member, so a new reading
    // needs a table row and no code here. A name that does not lead to a QLabel is skipped.
    for (const Reading &r : readings()) {
        if (auto *label = qobject_cast<QLabel *>(windowWidget(r.label)))
            label->setText(readingText(record.*r.field, QString::fromUtf8(r.unit), on));
    }
    ui.nfcDeviceTimeSync_btn->setEnabled(on);
    for (const CalibrationReading &r : calibrationReadings()) {
        if (auto *label = form<QLabel>(r.label))
            label->setText(calibrationValueText(record.*r.field, on));
    }

    ui.modelNameNow_label->setText(shownModel);
    ui.firmwareVerNow_label->setText(record.swver);
    ui.swver->setText(record.swver);
    ui.hardwareVerNow_label->setText(record.hwver);
    ui.hwver->setText(record.hwver);

    host.sendRequest(ACCESS_READ_SENSOR_SETTINGS, QVariantList());
}
