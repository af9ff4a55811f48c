#pragma once

// The Application page's save, without widgets: its seven checks in order
// and the request map of kind ACCESS_WRITE_APPLICATION.

#include "core/readbaseline.h"
#include "worker/records.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace ApplicationSave {

struct Fields {
    // Current item data of applicationMode_cbx; no current item has none.
    std::optional<int> mode;
    QString ussdPrefix;
    QString keepAliveInterval;
    bool ackRequest = false;
    QString ackTimeout;
    bool ackTimeoutShown = false;
    QString maxRetries;
    bool maxRetriesShown = false;
    bool controlledBySms = false;
    QString controlCenter1;
    QString controlCenter2;
    bool replySuccess = false;
    bool replyFailure = false;
    bool regularReport = false;
    QString regularReportTime;
    bool regularReportShown = false;  // regularlyReport_lineedit on screen
    bool anyChangeReport = false;
    bool reportBySms = false;
    QVariant contentFormat;           // current item data of contentFormat_cbx
    QStringList reportNumbers;        // the six report numbers
    bool analogModel = false;
    // The widgets the user has not changed: their values go back as read,
    // and the checks that look only at them do not run.
    QSet<QString> untouched;
    bool changed(const char *widget) const { return !untouched.contains(QLatin1String(widget)); }
};

// A refused save: the notice (untranslated, context "korvenaMain"; empty:
// none), the field marked red and its focus, and whether the page scrolls
// to its top.
struct Failure {
    QString message;
    QString red;
    bool focus = false;
    bool scrollToTop = false;
};

// The regular report interval's upper bound. The message names 1400, the
// edit takes four digits; the bound the message names is the one enforced.
constexpr int kRegularReportMax = 1400;

std::optional<Failure> validate(const Fields &fields);
QVariantMap request(const Fields &fields);

// The request values of an SMS application record (smsRead: the record holds
// the SMS settings; regularReportRead: it holds the regular report time),
// and the widgets the user sets each with.
QVariantMap readValues(const GET_APPLICATION_INFO &record, bool smsRead, bool regularReportRead);
const QVector<ReadBaseline::Source> &sources();

} // namespace ApplicationSave
