/*
 * Decides which request keys a write sends, from a table that gives each key one device condition
 * and a bit mask of cloud modes. The general table is built once on first use, and the serial
 * table is derived from it, so a change to a general row also reaches the serial write unless the
 * derivation overrides it. writes() looks up the key's row and needs both the mode and the device
 * condition to hold, and written() applies that test to a whole request. A key without a row
 * passes, so leaving a key out of the table means it is sent, not blocked.
 */
#include "worker/generalwrites.h"

#include "worker/cloudsettings.h"
#include "worker/records.h"

#include <QVector>

namespace GeneralWrites {

namespace {

// Which devices carry a setting.
enum class Carrier {
    // Used only by the serial table, for the reporting interval.
    Always,
    Polling,          // the data polling interval
    ReportOrSeries5,  // a reporting interval
    NoReport,         // the cellular network type and PIN
    Series5,
    Sms,
    Analog,
};

// The mode must be 0 to 31, as a wider shift is undefined; writes() checks this before it calls.
// Mode 3 gives binary 1000.
constexpr unsigned modeBit(int mode) { return 1u << unsigned(mode); }
// Any mode: the setting is written whatever the cloud mode.
constexpr unsigned kAnyMode = ~0u;

// A key is sent only when both its carrier and its modes allow it.
struct Row {
    QString key;
    Carrier carrier;
    unsigned modes;
};

// Adds the block's keys as Series5 rows. A key already in the table keeps its carrier and modes,
// so the order of the calls decides which modes a shared key gets.
void addBlock(QVector<Row> &rows, const QVector<CloudSettings::BlockField> &fields, unsigned modes)
{
    for (const CloudSettings::BlockField &f : fields) {
        const QString key = QLatin1String(f.value.key);
        bool known = false;
        for (const Row &r : rows)
            known = known || r.key == key;
        if (!known)
            rows.append({key, Carrier::Series5, modes});
    }
}

const QVector<Row> &generalTable()
{
    // Built on the first call and not changed afterwards, which keeps the row pointers from
    // rowOf() valid.
    static const QVector<Row> rows = [] {
        const unsigned serverModes = modeBit(CLOUD_MODE_TCP) | modeBit(CLOUD_MODE_UDP);
        QVector<Row> r = {
            {QStringLiteral("dataCollectInterval"), Carrier::Polling, kAnyMode},
            {QStringLiteral("reportingInterval"), Carrier::ReportOrSeries5, kAnyMode},
            {QStringLiteral("pinCode"), Carrier::NoReport, kAnyMode},
            {QStringLiteral("networkType"), Carrier::NoReport, kAnyMode},
            {QStringLiteral("applicationMode"), Carrier::Series5, kAnyMode},
            {QStringLiteral("apn"), Carrier::Series5, kAnyMode},
            {QStringLiteral("apnUser"), Carrier::Series5, kAnyMode},
            {QStringLiteral("apnPwd"), Carrier::Series5, kAnyMode},
            {QStringLiteral("keepAliveInterval"), Carrier::Series5,
             modeBit(CLOUD_MODE_AWS) | modeBit(CLOUD_MODE_IOT_CLOUD)},
            {QStringLiteral("awsServerAddr"), Carrier::Series5, modeBit(CLOUD_MODE_AWS)},
            // The description travels with the server and MQTT blocks only.
            {QStringLiteral("description"), Carrier::Series5, serverModes | modeBit(CLOUD_MODE_MQTT)},
            {QStringLiteral("smsCodeType"), Carrier::Sms, kAnyMode},
            {QStringLiteral("msgCenterNum"), Carrier::Sms, kAnyMode},
            {QStringLiteral("osh"), Carrier::Analog, kAnyMode},
            {QStringLiteral("osl"), Carrier::Analog, kAnyMode},
            {QStringLiteral("osh2"), Carrier::Analog, kAnyMode},
            {QStringLiteral("osl2"), Carrier::Analog, kAnyMode},
        };
        // Both address forms name the same keys.
        addBlock(r, CloudSettings::serverFields(false), serverModes);
        // With the same keys as the call before, this adds nothing; it would pick up a key that
        // only this address form has.
        addBlock(r, CloudSettings::serverFields(true), serverModes);
        addBlock(r, CloudSettings::mqttFields(), modeBit(CLOUD_MODE_MQTT));
        addBlock(r, CloudSettings::aliyunFields(), modeBit(CLOUD_MODE_ALIYUN));
        return r;
    }();
    return rows;
}

// The serial gateways' Basic write: the General write's settings but for
// the APN, written with the network type and PIN, a reporting interval on
// every model, no SMS coding and no analog scales, and the regular report
// time of the SMS models.
const QVector<Row> &serialBasicTable()
{
    static const QVector<Row> rows = [] {
        QVector<Row> r;
        // The loop takes each row by value, so the changes below do not reach the general table.
        for (Row row : generalTable()) {
            // Of the SMS settings only the coding is dropped; msgCenterNum stays.
            if (row.key == QLatin1String("smsCodeType") || row.carrier == Carrier::Analog)
                continue;
            // The prefix catches apn, apnUser and apnPwd together and moves them from the series 5
            // condition to that of networkType and pinCode.
            if (row.key.startsWith(QLatin1String("apn")))
                row.carrier = Carrier::NoReport;
            if (row.key == QLatin1String("reportingInterval"))
                row.carrier = Carrier::Always;
            r.append(row);
        }
        r.append({QStringLiteral("regularlyReportTime"), Carrier::Sms, kAnyMode});
        return r;
    }();
    return rows;
}

const QVector<Row> &table(Write write)
{
    return write == Write::SerialBasic ? serialBasicTable() : generalTable();
}

// Null means that the table does not name the key, which writes() takes as permission to send it.
const Row *rowOf(const QString &key, Write write)
{
    for (const Row &r : table(write)) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

bool carries(Carrier carrier, const Device &d)
{
    switch (carrier) {
    case Carrier::Always: return true;
    case Carrier::Polling: return d.pollingInterval;
    // A device with both flags sends the reporting interval but, by the next case, neither network
    // type nor PIN.
    case Carrier::ReportOrSeries5: return d.reportInterval || d.series5;
    case Carrier::NoReport: return !d.reportInterval;
    case Carrier::Series5: return d.series5;
    case Carrier::Sms: return d.sms;
    case Carrier::Analog: return d.analogInput;
    }
    return false;
}

} // namespace

bool pollingInterval(const QString &productName)
{
    // The size test guards the index and lets names of four characters or fewer count as having
    // the interval.
    return !(productName.size() > 4 && productName.at(4) == QLatin1Char('4'));
}

Device deviceOf(const QString &productName, bool sms)
{
    const ModelFlags flags = modelFlags(productName);
    Device d;
    d.reportInterval = flags.reportInterval;
    d.series5 = flags.series5;
    d.analogInput = flags.analogInput;
    d.pollingInterval = pollingInterval(productName);
    d.sms = sms;
    return d;
}

bool rules(const QString &key, Write write)
{
    return rowOf(key, write) != nullptr;
}

bool writes(const QString &key, const Device &device, int mode, Write write)
{
    const Row *row = rowOf(key, write);
    if (!row)
        return true;
    // Rows for any mode are tested first, so they pass even with a mode such as -1. For the other
    // rows the range check keeps the shift defined and turns a mode outside 0 to 31 into a
    // refusal.
    const bool inMode = row->modes == kAnyMode || (mode >= 0 && mode < 32 && (row->modes & modeBit(mode)));
    return inMode && carries(row->carrier, device);
}

QVariantMap written(const QVariantMap &request, const Device &device, int mode, Write write)
{
    // The request itself stays unchanged, and kept values are copied as they are, without a check
    // of their content.
    QVariantMap out;
    for (auto it = request.begin(); it != request.end(); ++it) {
        if (writes(it.key(), device, mode, write))
            out.insert(it.key(), it.value());
    }
    return out;
}

} // namespace GeneralWrites
