// The SMS application settings of the controllers: write (23) and read (24).
// The mode and USSD steps of the write and the read report failures without
// a field name; the write's further settings are reported by name.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "worker/cloudsettings.h"
#include "worker/settingfields.h"

using CloudSettings::deviceText;
using CloudSettings::keepSetting;

namespace {

constexpr int kNumberField = 16;
constexpr int kUssdField = 16;
constexpr int kReportNumbers = 6;

const char *const kReportNumberKeys[kReportNumbers] = {"reportNum1", "reportNum2", "reportNum3",
                                                       "reportNum4", "reportNum5", "reportNum6"};

} // namespace

void dvpThread::kindWriteApplication(const QVariantList &list)
{
    const QVariantMap map = requestMap(list);
    auto refused = [this](int result, const QString &desc) {
        if (result == 0)
            return false;
        report(-1, CMDERR_SET_FIELD, desc);
        return true;
    };
    auto number = [&map](const char *key) { return SettingFields::integer(map, key).value_or(0); };
    auto bytes = [&map](const char *key) { return SettingFields::text(map, key).value_or(QByteArray()); };
    // A setting the request does not hold is not written: the device keeps
    // its own (a page sends only what a read brought or the user changed).
    auto has = [&map](const char *key) { return map.contains(QLatin1String(key)); };
    const int mode = has("applicationMode") ? int(number("applicationMode")) : int(applicationMode);
    const qint64 controlled = number("ControlledBySMS");
    const qint64 bySms = number("reportBySMS");

    // Every value the write sends is checked before the first byte goes.
    {
        QVector<const RequestField *> rows = SettingFields::rows({"applicationMode"});
        if (supportUssd || supportSms) {
            if (mode == CLOUD_MODE_USSD)
                rows += SettingFields::rows({"ussdPrefix"});
            else if (mode == CLOUD_MODE_IOT_CLOUD)
                rows += SettingFields::rows({"keepAliveInterval"});
            rows += SettingFields::rows({"ControlledBySMS"});
            if (controlled != 0)
                rows += SettingFields::rows({"ControlCenterNum1", "ControlCenterNum2"});
            rows += SettingFields::rows({"replyControlSucc", "replyControlFail", "regularlyReportTime",
                                         "anyChangeReport", "reportBySMS"});
            if (bySms != 0)
                rows += SettingFields::rows({"contentFormat", "reportNum1", "reportNum2", "reportNum3", "reportNum4",
                                             "reportNum5", "reportNum6"});
        }
        if (supportElaws)
            rows += SettingFields::rows({"regularlyReportTime"});
        if (const RequestField *bad = RequestFields::firstMisfit(map, rows)) {
            report(-1, CMDERR_SET_FIELD, tr(bad->setting));
            return;
        }
    }

    // A new mode restarts the device: the write waits for it and logs in
    // again before its next setting.
    if (has("applicationMode") && writeApplicationMode(mode) != 0) {
        report(-1, CMDERR_SET_APPLICATION, QString());
        return;
    }

    const uint32_t reportTime = uint32_t(number("regularlyReportTime"));
    // One SET of a byte setting, when the request holds it.
    auto setFlag = [&](int (::qdvp::*set)(uint8_t), const char *key, const char *caption) {
        return has(key) && refused((qdvp->*set)(uint8_t(number(key))), tr(caption));
    };
    if (supportUssd || supportSms) {
        int result = 0;
        if (mode == CLOUD_MODE_USSD && has("ussdPrefix"))
            result = qdvp->dvp_set_ussd_prefix(bytes("ussdPrefix"));
        else if (mode == CLOUD_MODE_IOT_CLOUD && has("keepAliveInterval"))
            result = qdvp->dvp_set_report_interval(uint32_t(number("keepAliveInterval")));
        if (result != 0) {
            report(-1, CMDERR_SET_APPLICATION, QString());
            return;
        }

        // Each further setting that the device refuses ends the write with
        // its name; nothing after it is sent.
        if (setFlag(&::qdvp::dvp_set_controlled_by_sms, "ControlledBySMS", QT_TR_NOOP("Receive SMS Command")))
            return;
        if (controlled != 0) {
            if ((has("ControlCenterNum1")
                 && refused(qdvp->dvp_set_control_center_number(1, bytes("ControlCenterNum1")),
                            tr("Control Center Number 1")))
                || (has("ControlCenterNum2")
                    && refused(qdvp->dvp_set_control_center_number(2, bytes("ControlCenterNum2")),
                               tr("Control Center Number 2"))))
                return;
        }
        if (setFlag(&::qdvp::dvp_set_reply_control_success, "replyControlSucc",
                    QT_TR_NOOP("Successful Setup Confirmation"))
            || setFlag(&::qdvp::dvp_set_reply_control_fail, "replyControlFail", QT_TR_NOOP("Setup Failure Confirmation"))
            || (has("regularlyReportTime")
                && refused(qdvp->dvp_set_regular_report_time(reportTime), tr("Regular Report Interval")))
            || setFlag(&::qdvp::dvp_set_any_change_report, "anyChangeReport", QT_TR_NOOP("Any Changes Report")))
            return;
        if (setFlag(&::qdvp::dvp_set_report_by_sms, "reportBySMS", QT_TR_NOOP("Report by SMS")))
            return;
        if (bySms != 0) {
            if (setFlag(&::qdvp::dvp_set_content_format, "contentFormat", QT_TR_NOOP("SMS Messaging Format")))
                return;
            for (int n = 0; n < kReportNumbers; ++n) {
                if (has(kReportNumberKeys[n])
                    && refused(qdvp->dvp_set_report_number(uint8_t(n + 1), bytes(kReportNumberKeys[n])),
                               tr("Report Number %1").arg(n + 1)))
                    return;
            }
        }
    }
    if (supportElaws && has("regularlyReportTime")
        && refused(qdvp->dvp_set_regular_report_time(reportTime), tr("Regular Report Interval")))
        return;
    emit waitingVisible(false);
}

void dvpThread::kindReadApplication(const QVariantList &)
{
    GET_APPLICATION_INFO gai;
    // A value the device does not have is said, and the rest read.
    auto failed = [this](int result) { return readFails(result, CMDERR_READ_FIELD); };
    // The byte as the device holds it: a page shows any value but 0 as on,
    // and an unchanged one goes back as it was.
    auto readFlag = [this, &failed](int (::qdvp::*get)(uint8_t *), int *out) {
        uint8_t v = 0;
        if (failed((qdvp->*get)(&v)))
            return false;
        *out = v;
        return true;
    };

    uint8_t mode = 0;
    if (readFails(qdvp->dvp_get_application_mode(&mode), CMDERR_READ_FAILED))
        return;
    gai.applicationMode = mode;

    // The models with SMS but no USSD keep the same SMS settings: a save
    // writes them, so the read brings them (all but the USSD prefix).
    if (supportUssd || supportSms) {
        if (supportUssd) {
            QByteArray ussd;
            if (failed(qdvp->dvp_get_ussd_prefix(&ussd)))
                return;
            gai.ussdPrefix = deviceText(ussd, 0, kUssdField);
            keepSetting(gai.held, "ussdPrefix", ussd);
        }

        uint32_t interval = 0;
        if (failed(qdvp->dvp_get_report_interval(&interval)))
            return;
        gai.keepAliveInterval = interval;

        if (!readFlag(&::qdvp::dvp_get_controlled_by_sms, &gai.ControlledBySMS))
            return;
        QByteArray centre1, centre2;
        const int centre1Result = qdvp->dvp_get_control_center_number(1, &centre1);
        noteRead(centre1Result);
        gai.ControlCenterNum1 = deviceText(centre1, 0, kNumberField);
        if (centre1Result == 0)
            keepSetting(gai.held, "ControlCenterNum1", centre1);
        if (failed(qdvp->dvp_get_control_center_number(2, &centre2)))
            return;
        gai.ControlCenterNum2 = deviceText(centre2, 0, kNumberField);
        keepSetting(gai.held, "ControlCenterNum2", centre2);

        if (!readFlag(&::qdvp::dvp_get_reply_control_success, &gai.replyControlSucc)
            || !readFlag(&::qdvp::dvp_get_reply_control_fail, &gai.replyControlFail))
            return;
        uint32_t reportTime = 0;
        if (failed(qdvp->dvp_get_regular_report_time(&reportTime)))
            return;
        gai.regularlyReportTime = SettingFields::row("regularlyReportTime").field.requestText(reportTime);
        if (!readFlag(&::qdvp::dvp_get_any_change_report, &gai.anyChangeReport)
            || !readFlag(&::qdvp::dvp_get_report_by_sms, &gai.reportBySMS))
            return;
        uint8_t format = 0;
        if (failed(qdvp->dvp_get_content_format(&format)))
            return;
        gai.contentFormat = format;

        QString *const numbers[kReportNumbers] = {&gai.reportNum1, &gai.reportNum2, &gai.reportNum3,
                                                  &gai.reportNum4, &gai.reportNum5, &gai.reportNum6};
        for (int n = 0; n < kReportNumbers; ++n) {
            QByteArray number;
            const int result = qdvp->dvp_get_report_number(uint8_t(n + 1), &number);
            noteRead(result);
            *numbers[n] = deviceText(number, 0, kNumberField);
            if (result == 0)
                keepSetting(gai.held, kReportNumberKeys[n], number);
        }
    }

    if (supportElaws) {
        uint32_t reportTime = 0;
        if (failed(qdvp->dvp_get_regular_report_time(&reportTime)))
            return;
        gai.regularlyReportTime = SettingFields::row("regularlyReportTime").field.requestText(reportTime);
    }
    if (!operationCertain())
        return;
    // The mode the device holds, which the next write of it compares with
    // (a new one restarts the device).
    applicationMode = mode;
    emit getApplicationStatus(gai);
}
