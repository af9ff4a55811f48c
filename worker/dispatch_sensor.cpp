// The sensor settings requests of the NFC sensors and the RK44-D4: read (27)
// and write (28). On an NFC connection the link answers from the sensor's
// image, so the write edits the image and, when asked to, commits it to the
// sensor through the tag. The block layout, scales and write orders are data
// in sensorsettings.cpp.

#include "worker/dvpthread.h"
#include "worker/modelflags.h"

#include "link/qdvp.h"
#include "worker/settingfields.h"
#include "worker/sensorsettings.h"

using namespace SensorSettings;

namespace {

constexpr uint8_t kThresholdRule = 1;

// A request value the write has checked, in the device's units (inImage:
// as the sensor's NFC image keeps it, as the check took it).
qint64 units(const QVariantMap &m, const char *key, bool inImage = false)
{
    return deviceUnits(m, key, inImage);
}

bool isD4(const QString &productName)
{
    return controllerFamily(productName) == ControllerFamily::D4;
}

} // namespace

void dvpThread::kindReadSensorSettings(const QVariantList &)
{
    // No read is reported on its own: a failed one shows the zero of its
    // buffer, and the request ends as failed, so the page does not take
    // the record for the sensor's settings.
    GET_DEVICE_SETTING_INFO record;
    uint32_t reportInterval = 0;
    noteRead(qdvp->dvp_get_report_interval(&reportInterval));
    record.reportingInterval = QString::number(reportInterval);
    uint8_t screenSleep = 0;
    noteRead(qdvp->dvp_get_screen_auto_sleep(&screenSleep));
    record.screenAutoSleep = QString::number(screenSleep);

    QByteArray block(SensorSettingsBlock::Size, '\0');
    const int blockRead = qdvp->dvp_get_sensor_settings(&block);
    noteRead(blockRead);
    if (blockRead == 0)
        record.settingsBlock = block;
    decodeBlock(block, productName.contains(QLatin1String("HB")), &record);

    AbnormalFilter filter;
    noteRead(qdvp->dvp_get_abnormal_filter(&filter));
    record.abnormal.enable = QString::number(filter.enable);
    record.abnormal.range = QString::number(filter.range);
    record.abnormal.value = QString::number(filter.value);

    uint32_t collectInterval = 0;
    noteRead(qdvp->dvp_get_collect_interval(&collectInterval));
    record.thresholdDataCollectInterval = QString::number(collectInterval);

    ThresholdRule rule;
    noteRead(qdvp->dvp_get_threshold_rule(kThresholdRule, &rule));
    record.threshold.mode = QString::number(rule.mode);
    record.threshold.enable = QString::number(rule.enable);
    record.threshold.greater = QString::number(rule.greater);
    record.threshold.less = QString::number(rule.less);
    record.threshold.greater2 = QString::number(rule.greater2);
    record.threshold.less2 = QString::number(rule.less2);
    // In minutes, exactly: a device time that is no whole number of minutes
    // shows its fraction rather than being cut to one.
    record.threshold.continueTime = requestField(QStringLiteral("thresholdContinue"))->field.requestText(rule.continueTime);
    record.threshold.lockTime = requestField(QStringLiteral("thresholdLock"))->field.requestText(rule.lockTime);

    if (isD4(productName)) {
        bool autoReport = false;
        noteRead(qdvp->dvp_get_auto_report(&autoReport));
        record.autoReport = QString::number(autoReport ? 1 : 0);
        TempHumiCalibration calibration;
        noteRead(qdvp->dvp_get_temp_humi_calibration(&calibration));
        record.allowCalibration = QString::number(calibration.tempEnable);
        record.tempCalibration = QString::number(calibration.temp);
        record.humiCalibration = QString::number(calibration.humi);
        record.humiCalibrationEnable = QString::number(calibration.humiEnable);
    }
    if (!operationCertain())
        return;
    emit getDeviceSettingStatus(record);
}

void dvpThread::kindWriteSensorSettings(const QVariantList &list)
{
    const QVariantMap m = requestMap(list);
    emit waitingVisible(true);
    const bool commit = nfcSession && m.value(QStringLiteral("writeToFlash")).toBool();
    if (commit && checkDevBeforeOpt(true) != 0) {
        // The reader check reported (through retConnect, or the setting the
        // sensor holds otherwise than read); nothing is written.
        qdvp->pn532_deinit();
        return;
    }

    const QString newPwd = m.value(QStringLiteral("newPwd")).toString();
    const QString oldPwd = m.value(QStringLiteral("oldPwd")).toString();
    const ModelPlan &plan = planFor(m.value(QStringLiteral("productpn")).toString());
    const QVector<Step> &steps = isD4(productName) ? d4Steps() : plan.steps;
    // Every value is checked before the first byte goes (into the sensor's
    // image over the reader, or to a cabled device).
    const bool passwordFits =
        newPwd.isEmpty() || (SettingFields::HeldPasswordField.accepts(oldPwd) && SettingFields::PasswordField.accepts(newPwd));
    const char *bad = misfit(m, steps, plan, nullptr, nfcSession);
    if (!passwordFits || bad) {
        if (commit)
            qdvp->pn532_deinit();
        if (!passwordFits)
            report(-1, CMDERR_PASSWORD, QString());
        else
            report(-1, CMDERR_SET_FIELD, tr(bad));
        return;
    }

    if (!newPwd.isEmpty()) {
        if (setPasswordFromHeld(oldPwd, *SettingFields::PasswordField.textBytes(newPwd)) != 0) {
            report(-1, CMDERR_PASSWORD, QString());
            return;
        }
        if (!planning)
            loginPassword = newPwd;
        // Over the reader the sensor has the new password only once it took
        // the written image.
        if (!nfcSession)
            emit passwordChanged(newPwd);
    }

    // Every SET is judged: the first one the sensor refuses or leaves
    // unanswered ends the write with its setting's name, and nothing after
    // it is sent (over the reader the image is then not written either).
    for (const Step step : steps) {
        int result = 0;
        QString desc;
        switch (step) {
        case Step::ReportInterval:
            result = qdvp->dvp_set_report_interval(uint32_t(units(m, "reportingInterval", nfcSession)));
            desc = tr("Reporting Interval");
            break;
        case Step::AutoReport:
            result = qdvp->dvp_set_auto_report(units(m, "autoReport") != 0);
            desc = tr("Auto Report");
            break;
        case Step::TempHumiCalibration: {
            TempHumiCalibration calibration;
            calibration.tempEnable = uint8_t(units(m, "allowCalibration"));
            calibration.temp = int16_t(units(m, "tempCalibration"));
            // One box on the page switches both; a map that names the
            // humidity's own switch keeps it.
            calibration.humiEnable = m.contains(QStringLiteral("humiCalibrationEnable"))
                ? uint8_t(units(m, "humiCalibrationEnable"))
                : calibration.tempEnable;
            calibration.humi = int16_t(units(m, "humiCalibration"));
            result = qdvp->dvp_set_temp_humi_calibration(calibration);
            desc = tr("Calibration");
            break;
        }
        case Step::ScreenAutoSleep:
            result = qdvp->dvp_set_screen_auto_sleep(uint8_t(units(m, "screenAutoSleep")));
            desc = tr("Screen Smart Mode");
            break;
        case Step::CollectInterval:
            result = qdvp->dvp_set_collect_interval(uint32_t(units(m, "thresholdDataCollectInterval", nfcSession)));
            desc = tr("Data Collecting Interval");
            break;
        case Step::AbnormalFilter: {
            AbnormalFilter filter;
            filter.enable = uint8_t(units(m, "abnormalEnable"));
            filter.range = uint16_t(units(m, "abnormalRange"));
            filter.value = uint8_t(units(m, "abnormalValue"));
            result = qdvp->dvp_set_abnormal_filter(filter);
            desc = tr("Abnormal Value Prevention");
            break;
        }
        case Step::SettingsBlock: {
            // The bytes no slot of the plan writes stay the sensor's own: a
            // block that cannot be read first is not written over.
            QByteArray held(SensorSettingsBlock::Size, '\0');
            desc = tr("Sensor Settings");
            result = qdvp->dvp_get_sensor_settings(&held);
            const QByteArray block = result == 0 ? encodeBlock(m, plan, held) : QByteArray();
            if (!block.isEmpty())
                result = qdvp->dvp_set_sensor_settings(block);
            break;
        }
        case Step::ThresholdRule:
        case Step::NodeThresholdRule: {
            // The link lays the rule out as the model keeps it.
            ThresholdRule rule;
            rule.mode = uint8_t(units(m, "thresholdMode"));
            rule.enable = uint8_t(units(m, "thresholdEnable"));
            rule.greater = int16_t(units(m, "thresholdGreater"));
            rule.less = int16_t(units(m, "thresholdLess"));
            rule.greater2 = int16_t(units(m, "thresholdGreater2"));
            rule.less2 = int16_t(units(m, "thresholdLess2"));
            // The device's seconds of the request's minutes.
            rule.continueTime = uint16_t(units(m, "thresholdContinue"));
            rule.lockTime = uint16_t(units(m, "thresholdLock"));
            result = qdvp->dvp_set_threshold_rule(kThresholdRule, rule);
            desc = tr("Threshold Settings");
            break;
        }
        }
        if (setRefused(result, desc)) {
            if (commit)
                qdvp->pn532_deinit();
            return;
        }
    }

    if (commit) {
        if (nfcWriteFlash(list, false) && !newPwd.isEmpty())
            emit passwordChanged(newPwd);
    } else {
        emit waitingVisible(false);
    }
}
