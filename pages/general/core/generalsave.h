#pragma once

// The General page's save, without widgets: what the page reads of its
// fields, the checks in their order (the first failing one wins), and the
// request map of kind ACCESS_WRITE_GENERAL.

#include "core/readbaseline.h"
#include "worker/records.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace GeneralSave {

// What a save reads of the page. Texts and states are keyed by the widgets'
// object names.
struct Fields {
    int mode = 0;                        // the cloud mode (CLOUD_MODE_*), 0 without a current item
    QHash<QString, QString> text;        // every line edit the save reads
    QSet<QString> visible;               // the checked widgets and frames now on screen
    QSet<QString> enabled;               // ... and not disabled (nor any frame around them)
    QSet<QString> readOnly;              // the line edits that show a value the user cannot change
    bool changePassword = false;         // changePwd_cb
    bool customHeartbeat = false;        // customHeartbeat_cb visible and checked
    bool requireResponse = false;        // requireResponse_cb visible and checked
    bool mqttTls = false;                // mqttTlsEnable_cb
    bool mqttUserCredentials = false;    // mqttUserCreEnable_cb
    int networkType = 0;                 // current item data, 0 without one
    int smsCodeType = 0;
    QString aliyunQoS;                   // current text of aliyunQoS_cbx

    QString productName;
    int protocolVersion = 0;             // the device's; up to 18 an empty address is sent as "0.0.0.0"
    bool analogModel = false;
    bool aliyunModel = false;
    // The fields (and the frames standing for them) the user has not
    // changed: their values go back as read, and no check looks at them.
    QSet<QString> untouched;

    QString value(const char *name) const { return text.value(QLatin1String(name)); }
    // On screen and changed by the user: what the checks look at.
    bool shown(const char *name) const { return visible.contains(QLatin1String(name)) && !unchanged(name); }
    bool unchanged(const char *name) const { return untouched.contains(QLatin1String(name)); }
};

// A refused save: the notice (untranslated, context "korvenaMain"), the
// fields to mark red in order, and the field to focus (empty: none).
struct Failure {
    QString message;
    QStringList red;
    QString focus;
    bool operator==(const Failure &o) const { return message == o.message && red == o.red && focus == o.focus; }
};

// The line edits a save returns to the normal look before its checks.
const QStringList &resetEdits();
// The widgets whose visibility (and enabled state) the checks read.
const QStringList &gatingWidgets();

std::optional<Failure> validate(const Fields &fields);

// The request map; the scale keys only for analog models.
QVariantMap request(const Fields &fields);
// The request without the SMS settings where the page does not show them:
// a device the status calls no SMS model (or an Aliyun model) may still
// take them from the worker, and a refusal would name a field the user
// cannot see. Unsent, the device keeps what it holds.
QVariantMap withoutUnshown(QVariantMap request, const Fields &fields);

// The request values of a General record, under the request map's keys, and
// the widgets the user sets each with. The numbers a read brings only for
// some models (productName, sms: the model has SMS) are taken only then.
QVariantMap readValues(const GET_GENGERAL_INFO &record, const QString &productName, bool sms);
const QVector<ReadBaseline::Source> &sources();
// The frames a check reads for the field whose row they are.
const QVector<QPair<const char *, const char *>> &framesOfFields();

// The analog scale pair as sent: both fields reading 0 send "4" and "20".
struct Scale {
    QString low;
    QString high;
};
Scale scale(const QString &lowText, const QString &highText);

} // namespace GeneralSave
