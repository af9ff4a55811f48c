#include "applicationsave.h"

#include "pages/general/core/saverules.h"
#include "worker/records.h"

#include <QtGlobal>

namespace ApplicationSave {

namespace {

QString message(const char *text)
{
    return QString::fromUtf8(text);
}

bool allEmpty(const QStringList &texts)
{
    for (const QString &t : texts) {
        if (!t.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::optional<Failure> validate(const Fields &f)
{
    const bool ussd = f.mode == CLOUD_MODE_USSD;
    if (ussd && f.ussdPrefix.trimmed().isEmpty())
        return Failure{QString(), QStringLiteral("ussdPrefix_lineedit"), true, true};
    if (ussd && f.ackTimeoutShown && !SaveRules::inRange(f.ackTimeout, 5, 30))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Range：5-30.")), QStringLiteral("ackTimeout_lineEdit"), true, true};
    if (ussd && f.maxRetriesShown && !SaveRules::inRange(f.maxRetries, 1, 5))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Range：1-5.")), QStringLiteral("maxRetries_lineEdit"), true, true};
    if (f.mode == CLOUD_MODE_NONE && !f.analogModel && !f.controlledBySms && !f.reportBySms)
        return Failure{message(QT_TRANSLATE_NOOP(
                           "korvenaMain",
                           "Failed to save. This configuration carries the risk of leaving the device out of control.")),
                       QString(), false, false};
    if (f.controlledBySms && allEmpty({f.controlCenter1, f.controlCenter2}))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Please enter a control center number at least.")), QString(), false, false};
    if (f.reportBySms && allEmpty(f.reportNumbers))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Failed to save, please enter at least one phone number for SMS receives.")),
                       QString(), false, false};
    if (f.regularReportShown && !SaveRules::inRange(f.regularReportTime, 1, kRegularReportMax))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Failed to save. Valid value: 1 - 1400.")), QStringLiteral("regularlyReport_lineedit"),
                       false, false};
    return std::nullopt;
}

QVariantMap request(const Fields &f)
{
    QVariantMap m;
    m.insert(QStringLiteral("applicationMode"), f.mode.value_or(0));
    m.insert(QStringLiteral("ussdPrefix"), f.ussdPrefix.trimmed());
    m.insert(QStringLiteral("keepAliveInterval"), f.keepAliveInterval.trimmed());
    m.insert(QStringLiteral("ackEnable"), f.ackRequest ? QStringLiteral("1") : QStringLiteral("0"));
    // A shown timeout passed its range check; a hidden one is sent as the
    // number it holds (0 when it holds none).
    m.insert(QStringLiteral("ackTimeout"), int(SaveRules::number(f.ackTimeout).value_or(0) * 1000));
    m.insert(QStringLiteral("ackRetry"), f.maxRetries.trimmed());
    m.insert(QStringLiteral("ControlledBySMS"), f.controlledBySms ? 1 : 0);
    m.insert(QStringLiteral("ControlCenterNum1"), f.controlCenter1.trimmed());
    m.insert(QStringLiteral("ControlCenterNum2"), f.controlCenter2.trimmed());
    m.insert(QStringLiteral("replyControlSucc"), f.replySuccess ? 1 : 0);
    m.insert(QStringLiteral("replyControlFail"), f.replyFailure ? 1 : 0);
    m.insert(QStringLiteral("regularlyReport"), f.regularReport ? 1 : 0);
    m.insert(QStringLiteral("regularlyReportTime"),
             f.regularReport ? int(SaveRules::number(f.regularReportTime).value_or(0)) : 0);
    m.insert(QStringLiteral("anyChangeReport"), f.anyChangeReport ? 1 : 0);
    m.insert(QStringLiteral("reportBySMS"), f.reportBySms ? 1 : 0);
    m.insert(QStringLiteral("contentFormat"), f.contentFormat);
    for (int i = 0; i < 6; ++i)
        m.insert(QStringLiteral("reportNum%1").arg(i + 1), f.reportNumbers.value(i).trimmed());
    return m;
}

} // namespace ApplicationSave
