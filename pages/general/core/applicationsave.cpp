/*
 * Judges an SMS application save and turns its plain Fields into the request map, touching no
 * widget. validate has to come first: it returns the first rule that fails, while request checks
 * nothing itself and falls back to 0 or empty text. readValues puts a device record under the keys
 * that request uses, and sources names the widgets behind each key, so that a value read can be
 * matched with the widgets that change it. A key renamed in one of these three has to be renamed
 * in the others.
 */
#include "applicationsave.h"

#include "pages/general/core/saverules.h"
#include "worker/records.h"

#include <QtGlobal>

namespace ApplicationSave {

namespace {

// The literals hold full-width colons, so they must be decoded as UTF-8. The result is still the
// untranslated source text.
QString message(const char *text)
{
    return QString::fromUtf8(text);
}

// Blanks alone count as empty, and so does a list without entries.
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
    // An empty optional equals no mode, so with no current item neither the USSD rules nor the
    // no-cloud rule below applies.
    const bool ussd = f.mode == CLOUD_MODE_USSD;
    // Each rule runs once the user changed one of the values it looks at.
    const bool modeChanged = f.changed("applicationMode_cbx");
    const bool controlChanged = modeChanged || f.changed("controllBySms_cb") || f.changed("controlCenterNum1")
        || f.changed("controlCenterNum2");
    // Ticking the report box counts as a change here, so a page with reports newly on and no
    // number is caught although no number was edited.
    bool numbersChanged = modeChanged || f.changed("ReportBySMS_cb");
    for (const char *number : {"reportNumber1", "reportNumber2", "reportNumber3", "reportNumber4", "reportNumber5",
                               "reportNumber6"})
        numbersChanged = numbersChanged || f.changed(number);
    if (ussd && (modeChanged || f.changed("ussdPrefix_lineedit")) && f.ussdPrefix.trimmed().isEmpty())
        return Failure{QString(), QStringLiteral("ussdPrefix_lineedit"), true, true};
    // This check and the next ask for no change, only for USSD mode and a field on screen. The
    // upper bound also keeps the thousandfold value in request small: 30 gives 30000.
    if (ussd && f.ackTimeoutShown && !SaveRules::inRange(f.ackTimeout, 5, 30))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Range：5-30.")), QStringLiteral("ackTimeout_lineEdit"), true, true};
    if (ussd && f.maxRetriesShown && !SaveRules::inRange(f.maxRetries, 1, 5))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Range：1-5.")), QStringLiteral("maxRetries_lineEdit"), true, true};
    // With no cloud mode, no SMS control and no SMS reports, nothing on this page would reach the
    // device any more; analog models are exempt. No single field is at fault, so none is marked
    // red.
    if ((modeChanged || f.changed("controllBySms_cb") || f.changed("ReportBySMS_cb")) && f.mode == CLOUD_MODE_NONE
        && !f.analogModel && !f.controlledBySms && !f.reportBySms)
        return Failure{message(QT_TRANSLATE_NOOP(
                           "korvenaMain",
                           "Failed to save. This configuration carries the risk of leaving the device out of control.")),
                       QString(), false, false};
    // One number that is not blank is enough, in either field.
    if (controlChanged && f.controlledBySms && allEmpty({f.controlCenter1, f.controlCenter2}))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Please enter a control center number at least.")), QString(), false, false};
    if (numbersChanged && f.reportBySms && allEmpty(f.reportNumbers))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Failed to save, please enter at least one phone number for SMS receives.")),
                       QString(), false, false};
    // What counts is that the edit is on screen, not that the box is ticked. Ticking the box
    // triggers the check too, so an old time is judged again: 1400 passes, 1401 is refused.
    if ((f.changed("regularlyReport_lineedit") || f.changed("regularlyReport_cb")) && f.regularReportShown
        && !SaveRules::inRange(f.regularReportTime, 1, kRegularReportMax))
        return Failure{message(QT_TRANSLATE_NOOP("korvenaMain", "Failed to save. Valid value: 1 - 1400.")), QStringLiteral("regularlyReport_lineedit"),
                       false, false};
    return std::nullopt;
}

// Fills the full set of keys whatever the mode. The ack timeout is multiplied by 1000 on the way,
// so "5" is sent as 5000.
QVariantMap request(const Fields &f)
{
    QVariantMap m;
    m.insert(QStringLiteral("applicationMode"), f.mode.value_or(0));
    m.insert(QStringLiteral("ussdPrefix"), f.ussdPrefix.trimmed());
    m.insert(QStringLiteral("keepAliveInterval"), f.keepAliveInterval.trimmed());
    // Sent as the text "1" or "0", unlike the check boxes further down, which go as numbers.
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
    // An unticked report sends 0 whatever the edit still holds: "60" with the box off becomes 0.
    // The value therefore depends on two widgets, and sources lists both for this key.
    m.insert(QStringLiteral("regularlyReportTime"),
             f.regularReport ? int(SaveRules::number(f.regularReportTime).value_or(0)) : 0);
    m.insert(QStringLiteral("anyChangeReport"), f.anyChangeReport ? 1 : 0);
    m.insert(QStringLiteral("reportBySMS"), f.reportBySms ? 1 : 0);
    m.insert(QStringLiteral("contentFormat"), f.contentFormat);
    // value(i) gives an empty string past the end of the list, so six keys are sent even when
    // fewer numbers are held. Index 0 becomes reportNum1.
    for (int i = 0; i < 6; ++i)
        m.insert(QStringLiteral("reportNum%1").arg(i + 1), f.reportNumbers.value(i).trimmed());
    return m;
}

QVariantMap readValues(const GET_APPLICATION_INFO &r, bool smsRead, bool regularReportRead)
{
    QVariantMap m;
    m.insert(QStringLiteral("applicationMode"), r.applicationMode);
    // Either kind of read brings the time, so this stands ahead of the early return.
    if (regularReportRead || smsRead)
        m.insert(QStringLiteral("regularlyReportTime"), r.regularlyReportTime);
    if (!smsRead)
        return m;
    // Kept as text because request sends this key as text; the two forms have to agree to be
    // comparable.
    m.insert(QStringLiteral("keepAliveInterval"), QString::number(r.keepAliveInterval));
    m.insert(QStringLiteral("ControlledBySMS"), r.ControlledBySMS);
    m.insert(QStringLiteral("replyControlSucc"), r.replyControlSucc);
    m.insert(QStringLiteral("replyControlFail"), r.replyControlFail);
    m.insert(QStringLiteral("anyChangeReport"), r.anyChangeReport);
    m.insert(QStringLiteral("reportBySMS"), r.reportBySMS);
    m.insert(QStringLiteral("contentFormat"), r.contentFormat);
    // The texts as the device holds them, each one its read brought (the
    // USSD prefix only on the models with USSD).
    ReadBaseline::overlay(m, r.held);
    return m;
}

// Built on first use and kept for the life of the program, so the reference stays valid.
// ackEnable, ackTimeout, ackRetry and regularlyReport have no row here.
const QVector<ReadBaseline::Source> &sources()
{
    static const QVector<ReadBaseline::Source> rows = {
        {"applicationMode", {"applicationMode_cbx"}},
        {"ussdPrefix", {"ussdPrefix_lineedit"}},
        {"keepAliveInterval", {"keepAliveInterval_lineedit"}},
        {"ControlledBySMS", {"controllBySms_cb"}},
        {"ControlCenterNum1", {"controlCenterNum1"}},
        {"ControlCenterNum2", {"controlCenterNum2"}},
        {"replyControlSucc", {"replyControlSucc_cb"}},
        {"replyControlFail", {"replyControlFail_cb"}},
        {"regularlyReportTime", {"regularlyReport_lineedit", "regularlyReport_cb"}},
        {"anyChangeReport", {"anyChangeReport_cb"}},
        {"reportBySMS", {"ReportBySMS_cb"}},
        {"contentFormat", {"contentFormat_cbx"}},
        {"reportNum1", {"reportNumber1"}},
        {"reportNum2", {"reportNumber2"}},
        {"reportNum3", {"reportNumber3"}},
        {"reportNum4", {"reportNumber4"}},
        {"reportNum5", {"reportNumber5"}},
        {"reportNum6", {"reportNumber6"}},
    };
    return rows;
}

} // namespace ApplicationSave
