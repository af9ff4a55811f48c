/*
 * Converts channel rows to and from keyed maps, lays a list of such maps into eight rows, and
 * checks field texts against their ranges. rowMap() and rowFromMap() share one key convention, a
 * word with a suffix, so a map must be read under the suffix it was written with. refreshRows()
 * builds on that: it walks the rows, works out each one's suffix and shares out the channel
 * numbers. The checks return an index or a code, which a separate function turns into the
 * translated message.
 */
#include "modbuschannels.h"

#include "link/devicefield.h"

#include <QCoreApplication>

namespace ModbusChannels {

namespace {

// key("addr", 2) gives "addr2", the address key of the map at list position 2.
QString key(const char *word, int suffix)
{
    return QLatin1String(word) + QString::number(suffix);
}

QString textOf(const QVariantMap &map, const char *word, int suffix)
{
    return map.value(key(word, suffix)).toString();
}

// A whole decimal number, surrounding blanks ignored; false for anything else.
bool wholeNumber(const QString &text, int *out)
{
    // On failure, which includes a number too large for an int, *out keeps its value; callers set
    // their own default first.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        *out = v;
    return ok;
}

struct Range {
    int low;
    int high;
    const char *message;
};

// Indexed by PollingField, so the order must follow that enum. The limits also stand in the
// message texts, and both have to change together.
const Range pollingRanges[PollingFieldCount] = {
    {0, 600, QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：0-600.")},
    {10, 1000, QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：10-1000.")},
    {0, 5, QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：0-5.")},
};

QString translated(const char *text)
{
    return QCoreApplication::translate("ModbusChannelPage", text);
}

// An empty polling setting reads as 0; anything else must be a number.
bool pollingPasses(const QString &text, const Range &range)
{
    // The 0 of an empty text still has to pass the range: it does for 0-600 and 0-5, but fails for
    // 10-1000.
    int v = 0;
    if (!text.trimmed().isEmpty() && !wholeNumber(text, &v))
        return false;
    return v >= range.low && v <= range.high;
}

// Unlike pollingPasses(), this fails an empty text, since wholeNumber() finds no number in it.
bool inRange(const QString &text, int low, int high)
{
    int v = 0;
    return wholeNumber(text, &v) && v >= low && v <= high;
}

} // namespace

QStringList channelNumbers()
{
    QStringList numbers;
    for (int n = 1; n <= RowCount; ++n)
        numbers.append(QString::number(n));
    return numbers;
}

// The order is that of the combo items, not of the codes: item 3 has code 6. Going from a code to
// an item therefore takes typeIndex().
const RegisterType registerTypes[12] = {
    {"Coil", 0},
    {"Discrete", 1},
    {"Input Register(INT16)", 2},
    {"Input Register(INT32)", 6},
    {"Input Register(Float)", 7},
    {"Holding Register(INT16)", 3},
    {"Holding Register(INT32)", 4},
    {"Holding Register(Float)", 5},
    {"Input Register(INT32 with upper 16 bits)", 8},
    {"Input Register(INT32 with lower 16 bits)", 9},
    {"Holding Register(INT32 with upper 16 bits)", 10},
    {"Holding Register(INT32 with lower 16 bits)", 11},
};

int typeIndex(int code)
{
    for (int i = 0; i < 12; ++i) {
        if (registerTypes[i].code == code)
            return i;
    }
    return -1;
}

// Codes without a branch here, -1 among them, keep the defaults of TypeRule, which leave both
// fields free.
TypeRule typeRule(int code)
{
    TypeRule rule;
    if (code == 0 || code == 1) {
        rule.sign = TypeRule::SignOffFixed;
        rule.decimals = TypeRule::DecimalsOffCleared;
    } else if (code == 5 || code == 7) {
        rule.sign = TypeRule::SignOnFixed;
        rule.decimals = TypeRule::DecimalsKept;
    }
    return rule;
}

bool quantityRuleApplies(const QString &productName)
{
    return productName.contains(QLatin1String("4487"));
}

bool singleQuantityType(int code)
{
    return code >= 4;
}

QVariantMap rowMap(const Row &row, int suffix)
{
    // A row with no number chosen is stored as 0. Read back it becomes "0", which is not among the
    // numbers "1" to "8", so the row again shows none.
    int number = 0;
    if (!wholeNumber(row.number, &number))
        number = 0;
    QVariantMap map;
    map.insert(QStringLiteral("num"), number);
    // Surrounding blanks are not part of a name, on the device or in the
    // command editor's list.
    map.insert(key("name", suffix), row.name.trimmed());
    map.insert(key("slaveid", suffix), row.slaveId);
    map.insert(key("addr", suffix), row.address);
    map.insert(key("quantity", suffix), row.quantity);
    map.insert(key("type", suffix), row.type);
    map.insert(key("sign", suffix), row.sign ? QStringLiteral("1") : QStringLiteral("0"));
    map.insert(key("dp", suffix), row.decimals);
    map.insert(key("value", suffix), row.value);
    map.insert(QStringLiteral("frameid"), row.frameId);
    return map;
}

bool truthValue(const QVariant &value)
{
    // Texts and numbers follow different rules: the text "0.0" is true because only "0", "false"
    // and an empty text are false, while the number 0.0 is false. A missing key arrives as an
    // invalid value and is false.
    switch (value.userType()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false"));
    }
    case QMetaType::Bool:
        return value.toBool();
    default:
        return value.isValid() && value.toDouble() != 0;
    }
}

Row rowFromMap(const QVariantMap &map, int suffix)
{
    Row row;
    row.number = numberText(map);
    // A name the device holds shows as what it is, whatever its bytes.
    row.name = DeviceField::shownText(map.value(key("name", suffix)));
    row.slaveId = textOf(map, "slaveid", suffix);
    row.address = textOf(map, "addr", suffix);
    row.quantity = textOf(map, "quantity", suffix);
    // Without the key this is 0, the code of Coil, and not the 2 a fresh Row starts with.
    row.type = map.value(key("type", suffix)).toInt();
    row.sign = truthValue(map.value(key("sign", suffix)));
    row.decimals = textOf(map, "dp", suffix);
    row.value = textOf(map, "value", suffix);
    row.frameId = map.value(QStringLiteral("frameid")).toString();
    return row;
}

QString numberText(const QVariantMap &map)
{
    return QString::number(map.value(QStringLiteral("num")).toInt());
}

int removeRowMap(QVariantList &maps, const QString &frameId)
{
    int removedAt = -1;
    // Going backwards keeps the positions still to be visited valid after a removal, and leaves
    // the lowest removed position in removedAt.
    for (int i = maps.size() - 1; i >= 0; --i) {
        const QVariantMap map = maps.at(i).toMap();
        // The contains() test keeps a map without the key from matching an empty frameId.
        if (map.contains(QStringLiteral("frameid")) && map.value(QStringLiteral("frameid")).toString() == frameId) {
            maps.removeAt(i);
            removedAt = i;
        }
    }
    return removedAt;
}

// Position and key suffix part after a delete. With maps of suffixes 0, 1 and 2 and the middle one
// removed, the list holds suffixes 0 and 2 at positions 0 and 1. Row 0 reads suffix 0; for row 1,
// k is 1, equals deletedIndex and moves on to 2, so "name2" is found.
QVector<RefreshedRow> refreshRows(const QVariantList &maps, const QVector<bool> &inUse, int deletedIndex)
{
    QVector<RefreshedRow> rows(RowCount);
    for (RefreshedRow &r : rows)
        r.numbers = channelNumbers();

    // The number each row shows; null while it shows none.
    QVector<QString> shown(RowCount);
    int k = 0;
    for (int i = 0; i < RowCount; ++i) {
        RefreshedRow &r = rows[i];
        if (!inUse.value(i)) {
            r.inUse = false;
            r.numbers.clear();
            r.current = -1;
            r.row = Row();
            continue;
        }
        r.inUse = true;
        // A row in use beyond the end of the list gets an empty map, and so number "0", empty
        // texts and type 0.
        const QVariantMap map = maps.value(i).toMap();
        if (deletedIndex == k)
            ++k;
        const QString number = numberText(map);
        // A row that already shows the number keeps it: of two maps with one
        // number, the first row shows it and the later one none.
        for (int other = 0; other < RowCount; ++other) {
            if (other != i && shown.value(other) != number)
                rows[other].numbers.removeOne(number);
        }
        // If rows 0 and 1 both hold 3, row 0 has by now taken "3" out of row 1's list, so row 1
        // fails this test and stays without a number.
        if (r.numbers.contains(number))
            shown[i] = number;
        r.row = rowFromMap(map, k);
        ++k;
    }
    // Indexes are looked up only after the last removal, since removals shift them: "5" stands at
    // index 4 in a full list, but at 3 once another row has taken "2".
    for (int i = 0; i < RowCount; ++i)
        rows[i].current = rows[i].numbers.indexOf(shown.at(i));
    return rows;
}

int firstPollingFailure(const QString &executionInterval, const QString &maxResponseTime,
                        const QString &maxRetries, const QVector<bool> &unchanged)
{
    const QString texts[PollingFieldCount] = {executionInterval, maxResponseTime, maxRetries};
    for (int f = 0; f < PollingFieldCount; ++f) {
        // A list shorter than the polling fields, such as the empty default, counts the fields it
        // lacks as changed, so they are checked.
        if (unchanged.value(f, false))
            continue;
        if (!pollingPasses(texts[f], pollingRanges[f]))
            return f;
    }
    return -1;
}

// The three polling keys must match those in sources(), and all four the request keys used by the
// page's save(), because a save is merged with these values key by key.
QVariantMap readValues(const GET_CHANNEL_MUDBUS &record)
{
    return {
        {QStringLiteral("executionInterval"), QString::number(record.executionInterval)},
        {QStringLiteral("maxRespTime"), QString::number(record.maxRespTime)},
        {QStringLiteral("maxRetryTime"), QString::number(record.maxRetryTime)},
        {QStringLiteral("channelData"), record.channelData},
    };
}

// Pairs each request key with the object name of its edit; the names differ for the retries,
// "maxRetryTime" against "maxRetryTimes_lineedit". The rows have no entry because the page follows
// their changes itself.
const QVector<ReadBaseline::Source> &sources()
{
    static const QVector<ReadBaseline::Source> rows = {
        {"executionInterval", {"executionInterval_lineedit"}},
        {"maxRespTime", {"maxRespTime_lineedit"}},
        {"maxRetryTime", {"maxRetryTimes_lineedit"}},
    };
    return rows;
}

QString pollingMessage(int field)
{
    if (field < 0 || field >= PollingFieldCount)
        return QString();
    return translated(pollingRanges[field].message);
}

RowError rowFieldError(RowField field, const QString &text)
{
    switch (field) {
    case ChannelNumberField:
        return inRange(text, 1, RowCount) ? NoRowError : ChannelNumberError;
    case NameField:
        // Blanks alone are no name: the name goes to the device trimmed.
        return text.trimmed().isEmpty() ? NameError : NoRowError;
    case SlaveIdField:
        return inRange(text, 0, 255) ? NoRowError : SlaveIdError;
    case AddressField:
        return inRange(text, 0, 65534) ? NoRowError : AddressError;
    case QuantityField:
        return inRange(text, 1, 9) ? NoRowError : QuantityError;
    case DecimalsField:
        return inRange(text, 0, 5) ? NoRowError : DecimalsError;
    }
    return NoRowError;
}

// The limits are written out in these texts, so a new limit in rowFieldError() or another RowCount
// needs its text changed here as well.
QString rowErrorMessage(RowError error)
{
    switch (error) {
    case NameError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage",
                                            "Only 0-9, a-z, A-Z, Chinese characters, hyphen (-), uderscore (_) and "
                                            "blanks are allowed."));
    case SlaveIdError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：0-255."));
    case AddressError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：0-65534."));
    case QuantityError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：1-9."));
    case DecimalsError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：0-5."));
    case ChannelNumberError:
        return translated(QT_TRANSLATE_NOOP("ModbusChannelPage", "Valid Range：1-8."));
    case NoRowError:
        break;
    }
    return QString();
}

// Both values go into one arg() call, which fills the places in a single pass; chained calls would
// also replace a "%2" that is part of the name.
QString comboText(const QString &name, const QString &number)
{
    return QStringLiteral("%1(%2)").arg(name, number);
}

QVector<ComboEntry> comboEntries(const QVector<ChannelEntry> &channels)
{
    QVector<ComboEntry> entries;
    for (const ChannelEntry &c : channels)
        entries.append({comboText(c.name, c.number), c.number});
    return entries;
}

// For display only: a name may itself contain a comma, and an empty name leaves nothing between
// two commas, so the text can't be split back reliably.
QString channelNamesText(const QVector<ChannelEntry> &channels)
{
    QStringList names;
    for (const ChannelEntry &c : channels)
        names.append(c.name);
    return names.join(QLatin1Char(','));
}

} // namespace ModbusChannels
