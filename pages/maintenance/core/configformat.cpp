/*
 * Converts a device's configuration maps to the value types of the JSON file, and lists where an
 * object read from a file departs from those types. Both jobs take a key's type from one table,
 * kRows, through typeOf. For conversion, typedMap and typedValue call each other down through
 * objects and lists, and inType converts the plain values at the bottom. The check, mismatchesIn,
 * walks a QJsonObject along the same places but collects messages and changes nothing. A value
 * that cannot be converted keeps its content, so the check can name it once it is in JSON.
 */
#include "configformat.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QLocale>
#include <QTextCodec>
#include <QVariantList>

#include <cmath>

namespace ConfigFormat {

namespace {

using T = Type;

// A place and a key together select a type, so one key may have different types in different maps:
// reportingInterval is a text in 44P4_basic and a number in deviceSetting. A nested map needs an
// Object or List row in its parent as well as rows of its own; without the parent's row its values
// are never typed.
struct Row {
    const char *place;
    const char *key;  // a channel row's keys: the stem before the position
    Type type;
};

// The file's keys and their types, map by map.
const Row kRows[] = {
    {"", "deviceName", T::Text},
    {"", "pn", T::Text},
    {"", "44P4_basic", T::Object},
    {"", "44P4_ai", T::Object},
    {"", "44P4_gpio", T::Object},
    {"", "44P4_serial", T::Object},
    {"", "deviceSetting", T::Object},
    {"", "lorawan_apply", T::Object},

    {"44P4_basic", "oldPwd", T::Text},
    {"44P4_basic", "newPwd", T::Text},
    {"44P4_basic", "reNewPwd", T::Text},
    {"44P4_basic", "deviecId", T::Text},
    {"44P4_basic", "description", T::Text},
    {"44P4_basic", "reportingInterval", T::Text},
    {"44P4_basic", "outEn1", T::Number},
    {"44P4_basic", "outEn2", T::Number},
    {"44P4_basic", "keepPower", T::Number},
    {"44P4_basic", "setType", T::Text},

    {"44P4_ai", "ai1Enable", T::Number},
    {"44P4_ai", "ai2Enable", T::Number},
    {"44P4_ai", "ai1type", T::Number},
    {"44P4_ai", "ai2type", T::Number},
    {"44P4_ai", "dataCollectInterval", T::Number},
    {"44P4_ai", "aiPowerTime", T::Number},
    {"44P4_ai", "setType", T::Text},

    {"44P4_gpio", "gpio1Enable", T::Number},
    {"44P4_gpio", "gpio2Enable", T::Number},
    {"44P4_gpio", "gpio1Type", T::Number},
    {"44P4_gpio", "gpio2Type", T::Number},
    {"44P4_gpio", "gpio1Pull", T::Number},
    {"44P4_gpio", "gpio2Pull", T::Number},
    {"44P4_gpio", "gpioKeepLastValue", T::Boolean},
    {"44P4_gpio", "setType", T::Text},

    {"44P4_serial", "serialEnable", T::Number},
    {"44P4_serial", "baudrate", T::Text},
    {"44P4_serial", "databits", T::Text},
    {"44P4_serial", "stopbits", T::Text},
    {"44P4_serial", "parity", T::Text},
    {"44P4_serial", "dataCollectInterval", T::Number},
    {"44P4_serial", "executionInterval", T::Number},
    {"44P4_serial", "maxRespTime", T::Number},
    {"44P4_serial", "maxRetryTime", T::Number},
    {"44P4_serial", "channelData", T::List},
    {"44P4_serial", "serialPower", T::Boolean},
    {"44P4_serial", "serialPowerTime", T::Number},
    {"44P4_serial", "serialRs485BridgeEnable", T::Number},
    {"44P4_serial", "serialRs485BridgePort", T::Text},
    {"44P4_serial", "serialType", T::Text},
    {"44P4_serial", "setType", T::Text},

    // A row keeps the form of where its list last came from: the table's
    // texts, or the device's numbers; either is the format's.
    {"44P4_serial/channelData", "num", T::Number},
    {"44P4_serial/channelData", "name", T::Text},
    {"44P4_serial/channelData", "value", T::Text},
    {"44P4_serial/channelData", "slaveid", T::TextOrNumber},
    {"44P4_serial/channelData", "addr", T::TextOrNumber},
    {"44P4_serial/channelData", "quantity", T::TextOrNumber},
    {"44P4_serial/channelData", "type", T::Number},
    {"44P4_serial/channelData", "sign", T::TextOrNumber},
    {"44P4_serial/channelData", "frameid", T::Text},

    {"deviceSetting", "productpn", T::Text},
    {"deviceSetting", "oldPwd", T::Text},
    {"deviceSetting", "newPwd", T::Text},
    {"deviceSetting", "reNewPwd", T::Text},
    {"deviceSetting", "autoReport", T::Text},
    {"deviceSetting", "reportingInterval", T::Number},
    {"deviceSetting", "tempUint", T::Number},
    {"deviceSetting", "screenAutoSleep", T::Boolean},
    {"deviceSetting", "dataCollectionTemp", T::Boolean},
    {"deviceSetting", "dataCollectionHumi", T::Boolean},
    {"deviceSetting", "dataCollectionActivity", T::Boolean},
    {"deviceSetting", "dataCollectionIllumi", T::Boolean},
    {"deviceSetting", "dataCollectionCo2", T::Boolean},
    {"deviceSetting", "dataCollectionConductivity", T::Boolean},
    {"deviceSetting", "dataCollectionTVOC", T::Boolean},
    {"deviceSetting", "dataCollectionBarometric", T::Boolean},
    {"deviceSetting", "calibrationTempEnable", T::Boolean},
    {"deviceSetting", "calibrationHumiEnable", T::Boolean},
    {"deviceSetting", "calibrationIllumiEnable", T::Boolean},
    {"deviceSetting", "calibrationCo2Enable", T::Boolean},
    {"deviceSetting", "calibrationConductivityEnable", T::Boolean},
    {"deviceSetting", "calibrationPressureEnable", T::Boolean},
    {"deviceSetting", "calibrationTVOCEnable", T::Boolean},
    {"deviceSetting", "calibrationBarometricEnable", T::Boolean},
    {"deviceSetting", "calibrationTempValue", T::Number},
    {"deviceSetting", "calibrationTempValue2", T::Number},
    {"deviceSetting", "calibrationHumiValue", T::Number},
    {"deviceSetting", "calibrationIllumiValue", T::Text},
    {"deviceSetting", "calibrationCo2Value", T::Text},
    {"deviceSetting", "calibrationConductivityValue", T::Text},
    {"deviceSetting", "calibrationPressureValue", T::Text},
    {"deviceSetting", "calibrationTVOCValue", T::Text},
    {"deviceSetting", "calibrationBarometricValue", T::Number},
    {"deviceSetting", "allowCalibration", T::Text},
    {"deviceSetting", "tempCalibration", T::Number},
    {"deviceSetting", "humiCalibration", T::Text},
    {"deviceSetting", "thresholdMode", T::Number},
    {"deviceSetting", "deviceName", T::Text},
    {"deviceSetting", "frequenceName", T::Text},
    {"deviceSetting", "frequenceIndex", T::Number},
    {"deviceSetting", "abnormalEnable", T::Boolean},
    {"deviceSetting", "abnormalRange", T::Number},
    {"deviceSetting", "abnormalValue", T::Number},
    {"deviceSetting", "calibrationSVEnable", T::Boolean},
    {"deviceSetting", "calibrationSVValue", T::Number},
    {"deviceSetting", "calibrationSVValue2", T::Number},
    {"deviceSetting", "thresholdEnable", T::Boolean},
    // The temperature group keeps its bounds in tenths of a degree (or the
    // empty text for none), the others as the device's unit's text; which
    // group a file's bounds are of, its keys do not tell.
    {"deviceSetting", "thresholdGreater", T::TextOrNumber},
    {"deviceSetting", "thresholdLess", T::TextOrNumber},
    {"deviceSetting", "thresholdGreater2", T::NumberOrEmpty},
    {"deviceSetting", "thresholdLess2", T::NumberOrEmpty},
    {"deviceSetting", "thresholdDataCollectInterval", T::Number},
    {"deviceSetting", "thresholdContinue", T::Text},
    {"deviceSetting", "thresholdLock", T::Text},

    {"lorawan_apply", "basicModify", T::Boolean},
    {"lorawan_apply", "loraBasic", T::Object},
    {"lorawan_apply", "channelModify", T::Boolean},
    {"lorawan_apply", "loraChannel", T::Object},
    {"lorawan_apply", "advancedModify", T::Boolean},
    {"lorawan_apply", "loraAdvanced", T::Object},
    {"lorawan_apply", "deviceName", T::Text},
    {"lorawan_apply", "frequenceName", T::Text},
    {"lorawan_apply", "frequenceIndex", T::Number},
    {"lorawan_apply", "isBackup", T::Text},

    {"lorawan_apply/loraBasic", "deviceName", T::Text},
    {"lorawan_apply/loraBasic", "devEui", T::Text},
    {"lorawan_apply/loraBasic", "appEui", T::Text},
    {"lorawan_apply/loraBasic", "appPort", T::Text},
    {"lorawan_apply/loraBasic", "rs232Port", T::Text},
    {"lorawan_apply/loraBasic", "workingMode", T::Text},
    {"lorawan_apply/loraBasic", "joinType", T::Text},
    {"lorawan_apply/loraBasic", "loraVersion", T::Number},
    {"lorawan_apply/loraBasic", "appKey", T::Text},
    {"lorawan_apply/loraBasic", "networkId", T::Text},
    {"lorawan_apply/loraBasic", "devAddr", T::Text},
    {"lorawan_apply/loraBasic", "networkSessionkey", T::Text},
    {"lorawan_apply/loraBasic", "appSessionKey", T::Text},
    {"lorawan_apply/loraBasic", "datarate", T::Number},
    {"lorawan_apply/loraBasic", "comfirmMode", T::Text},
    {"lorawan_apply/loraBasic", "adrMode", T::Text},
    {"lorawan_apply/loraBasic", "linkwanFreMode", T::Number},

    {"lorawan_apply/loraChannel", "fre0", T::Text},
    {"lorawan_apply/loraChannel", "fre1", T::Text},
    {"lorawan_apply/loraChannel", "fre2", T::Text},
    {"lorawan_apply/loraChannel", "fre3", T::Text},
    {"lorawan_apply/loraChannel", "fre4", T::Text},
    {"lorawan_apply/loraChannel", "fre5", T::Text},
    {"lorawan_apply/loraChannel", "fre6", T::Text},
    {"lorawan_apply/loraChannel", "fre7", T::Text},
    {"lorawan_apply/loraChannel", "channemMask", T::Text},
    {"lorawan_apply/loraChannel", "cm1", T::Text},
    {"lorawan_apply/loraChannel", "cm2", T::Text},
    {"lorawan_apply/loraChannel", "cm3", T::Text},
    {"lorawan_apply/loraChannel", "cm4", T::Text},
    {"lorawan_apply/loraChannel", "cm5", T::Text},
    {"lorawan_apply/loraChannel", "cm6", T::Text},
    {"lorawan_apply/loraChannel", "frequenceName", T::Text},
    {"lorawan_apply/loraChannel", "frequenceIndex", T::Number},
    {"lorawan_apply/loraChannel", "fixedFre", T::Boolean},
};

// Where the channel rows stand: their keys end in the row's position.
const char kChannelRows[] = "44P4_serial/channelData";

// A channel row's key without its position: "slaveid2" is "slaveid".
QString stem(const QString &key)
{
    // All trailing digits go, so "slaveid12" also gives "slaveid". A channel row's key in the
    // table therefore must not end in a digit itself, or it could never be found.
    int end = key.size();
    while (end > 0 && key.at(end - 1).isDigit())
        --end;
    return key.left(end);
}

// A number as the file writes it: whole numbers without a fraction.
QVariant numberValue(const QVariant &v)
{
    // Callers pass only values of a number type, because toLongLong at the end gives 0 for a
    // variant it cannot convert.
    if (v.userType() == QMetaType::Double || v.userType() == QMetaType::Float) {
        const double d = v.toDouble();
        // The limit lies just below 2^53, so the cast to qint64 is exact and cannot overflow. 12.0
        // becomes 12, while 12.5, infinity and larger whole values stay doubles.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        return d;
    }
    // A large unsigned value may not fit a signed 64-bit integer, so above the limit it becomes a
    // double, which may round it.
    if (v.userType() == QMetaType::ULongLong || v.userType() == QMetaType::ULong)
        return v.toULongLong() <= quint64(9.0e15) ? QVariant(qint64(v.toULongLong())) : QVariant(v.toDouble());
    return v.toLongLong();
}

// A number's text: plain digits for a whole number, else the shortest text
// that reads back as the same number.
QString numberText(const QVariant &v)
{
    // Going through numberValue first makes 5.0 print as "5", the same as the integer 5.
    const QVariant n = numberValue(v);
    if (n.userType() == QMetaType::LongLong)
        return QString::number(n.toLongLong());
    // Fractions come here, 0.1 as "0.1", and so do whole values too large for numberValue to make
    // integers, which can appear with an exponent.
    return QString::number(n.toDouble(), 'g', QLocale::FloatingPointShortest);
}

// A text that is a number: whole numbers of decimal digits, or a finite
// decimal number. Nothing for any other text, the empty one too.
std::optional<QVariant> parsedNumber(const QString &raw)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Whole numbers are tried first because a double would round long ones: "9007199254740993"
    // keeps its last digit this way. The fixed base 10 reads "010" as 10 and refuses "0x10".
    const qint64 whole = t.toLongLong(&ok, 10);
    if (ok)
        return QVariant(whole);
    const double d = t.toDouble(&ok);
    if (ok && std::isfinite(d))
        return numberValue(d);
    return std::nullopt;
}

// Booleans are handled before isNumber, which does not count them as numbers: true becomes 1.
QVariant asNumber(const QVariant &v)
{
    if (v.userType() == QMetaType::Bool)
        return qint64(v.toBool() ? 1 : 0);
    if (isNumber(v))
        return numberValue(v);
    if (isText(v)) {
        if (const std::optional<QVariant> n = parsedNumber(text(v)))
            return *n;
        // Text that is no number, the empty text included, is kept rather than turned into 0, so
        // mismatches can report it as "text, not number".
        return text(v);
    }
    return v;
}

// A switch: the device's byte, any value but 0 on, as the pages show it.
QVariant asBoolean(const QVariant &v)
{
    // The order runs from the exact type to looser forms; whatever fits none of them comes out
    // with its content unchanged.
    if (v.userType() == QMetaType::Bool)
        return v;
    if (isNumber(v))
        return v.toDouble() != 0;
    if (isText(v)) {
        const QString t = text(v).trimmed();
        // Only these lower-case words count, after trimming. Other spellings such as "True" are no
        // number either and stay text.
        if (t == QLatin1String("true") || t == QLatin1String("false"))
            return t == QLatin1String("true");
        // Compares the parsed number with zero, so "0", "00" and "0.0" are all off and "2" is on.
        // QVariant's own toBool would take "0.0", and even "abc", as true.
        if (const std::optional<QVariant> n = parsedNumber(t))
            return n->toDouble() != 0;
        return text(v);
    }
    return v;
}

// A boolean becomes "1" or "0", where QVariant's toString would give "true" or "false". Numbers go
// through numberText, so 9600.0 becomes "9600". Anything else, a null value or a map for example,
// is returned as it is.
QVariant asText(const QVariant &v)
{
    if (isText(v))
        return text(v);
    if (v.userType() == QMetaType::Bool)
        return QString(v.toBool() ? QLatin1String("1") : QLatin1String("0"));
    if (isNumber(v))
        return numberText(v);
    return v;
}

// Converts one plain value and never descends. typedValue has already dealt with real maps and
// lists, so Object and List get here only with a value of another shape, which is kept for
// mismatches to name.
QVariant inType(Type type, const QVariant &v)
{
    switch (type) {
    case T::Text:
        return asText(v);
    case T::Number:
        return asNumber(v);
    case T::Boolean:
        return asBoolean(v);
    case T::NumberOrEmpty:
        // A bound of blanks only is reduced to the empty text, since matches accepts exactly ""
        // and not " ". Any other text has to be a number.
        if (isText(v) && text(v).trimmed().isEmpty())
            return QString();
        return asNumber(v);
    case T::TextOrNumber:
        // Neither of the two allowed forms is a boolean, so a boolean becomes the number 1 or 0.
        if (v.userType() == QMetaType::Bool)
            return qint64(v.toBool() ? 1 : 0);
        if (v.userType() == QMetaType::QByteArray)
            return text(v);
        // A number stays a number and a text stays a text, without parsing: 3.0 becomes 3, but "3"
        // remains "3".
        if (isNumber(v))
            return numberValue(v);
        return v;
    case T::Object:
    case T::List:
        return v;
    }
    return v;
}

// Device texts anywhere below a value the format does not list.
QVariant textsOnly(const QVariant &v)
{
    // Only byte arrays change; numbers, booleans and existing texts keep their type. Maps and
    // lists are edited as local copies, so the caller's value is untouched.
    if (v.userType() == QMetaType::QByteArray)
        return text(v);
    if (v.userType() == QMetaType::QVariantMap) {
        QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            it.value() = textsOnly(it.value());
        return m;
    }
    if (v.userType() == QMetaType::QVariantList) {
        QVariantList l = v.toList();
        for (QVariant &item : l)
            item = textsOnly(item);
        return l;
    }
    return v;
}

// Declared ahead because typedValue and typedMap call each other.
QVariantMap typedMap(const QString &place, const QVariantMap &map);

QVariant typedValue(const QString &place, const QString &key, const QVariant &value)
{
    // Builds the place of the map below this key, in the spelling the table uses. The top level
    // adds no slash: "lorawan_apply" first, then "lorawan_apply/loraBasic".
    const QString inner = place.isEmpty() ? key : place + QLatin1Char('/') + key;
    const std::optional<Type> type = typeOf(place, key);
    if (!type)
        return textsOnly(value);
    // The value must really be a map. A text under an Object key falls through to inType and comes
    // back unconverted.
    if (*type == T::Object && value.userType() == QMetaType::QVariantMap)
        return typedMap(inner, value.toMap());
    if (*type == T::List && value.userType() == QMetaType::QVariantList) {
        QVariantList rows = value.toList();
        // Every row is typed at the list's own place, without its index, so one set of table rows
        // serves them all. In a row with "num2" as "5" and "slaveid2" as "3", the first becomes
        // the number 5 and the second stays "3". An entry that is not a map only has its bytes
        // decoded.
        for (QVariant &row : rows)
            row = row.userType() == QMetaType::QVariantMap ? QVariant(typedMap(inner, row.toMap())) : textsOnly(row);
        return rows;
    }
    // Bytes are decoded before the conversion, so even a map or list found where a plain value
    // belongs leaves with no byte arrays inside.
    return inType(*type, textsOnly(value));
}

QVariantMap typedMap(const QString &place, const QVariantMap &map)
{
    QVariantMap out;
    // Each key goes over under its full name, "slaveid2" and not its stem, and unlisted keys are
    // carried along, so no entry is lost.
    for (auto it = map.begin(); it != map.end(); ++it)
        out.insert(it.key(), typedValue(place, it.key(), it.value()));
    return out;
}

// Uses the same words as typeName, so that both halves of a message read alike.
QString jsonTypeName(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String: return QStringLiteral("text");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::Bool: return QStringLiteral("boolean");
    case QJsonValue::Object: return QStringLiteral("object");
    case QJsonValue::Array: return QStringLiteral("list");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// The switch has no default label, so a compiler that checks enum switches can point out a Type
// added without a name here.
QString typeName(Type t)
{
    switch (t) {
    case T::Text: return QStringLiteral("text");
    case T::Number: return QStringLiteral("number");
    case T::Boolean: return QStringLiteral("boolean");
    case T::Object: return QStringLiteral("object");
    case T::List: return QStringLiteral("list");
    case T::NumberOrEmpty: return QStringLiteral("number or empty text");
    case T::TextOrNumber: return QStringLiteral("text or number");
    }
    return QString();
}

// Compares without converting: "5" is not a Number and 1 is not a Boolean, though inType would
// convert both. A JSON null matches no type.
bool matches(Type t, const QJsonValue &v)
{
    switch (t) {
    case T::Text: return v.isString();
    case T::Number: return v.isDouble();
    case T::Boolean: return v.isBool();
    case T::Object: return v.isObject();
    case T::List: return v.isArray();
    case T::NumberOrEmpty: return v.isDouble() || (v.isString() && v.toString().isEmpty());
    case T::TextOrNumber: return v.isDouble() || v.isString();
    }
    return false;
}

// place: where the map stands in the format; shown: where it stands in
// this file ("44P4_serial/channelData/2").
void mismatchesIn(const QString &place, const QString &shown, const QJsonObject &object, QStringList *out)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A key the table does not list is passed over, together with everything below it. Keys
        // absent from the object are not reported either.
        const std::optional<Type> type = typeOf(place, it.key());
        if (!type)
            continue;
        const QString inner = place.isEmpty() ? it.key() : place + QLatin1Char('/') + it.key();
        // The two paths part below a list: inner stays without the row's index, for the lookup in
        // the table, while this one carries it, for the message.
        const QString at = shown.isEmpty() ? it.key() : shown + QLatin1Char('/') + it.key();
        if (!matches(*type, it.value())) {
            *out << QStringLiteral("%1: %2, not %3").arg(at, jsonTypeName(it.value()), typeName(*type));
            // Goes on to the next key because a value of the wrong shape has nothing to descend
            // into; one message covers it.
            continue;
        }
        if (*type == T::Object)
            mismatchesIn(inner, at, it.value().toObject(), out);
        if (*type == T::List) {
            const QJsonArray rows = it.value().toArray();
            // Rows count from 0, so a fault in the third row reads like
            // "44P4_serial/channelData/2/slaveid2: boolean, not text or number".
            for (int r = 0; r < rows.size(); ++r) {
                const QString row = at + QLatin1Char('/') + QString::number(r);
                if (rows.at(r).isObject())
                    mismatchesIn(inner, row, rows.at(r).toObject(), out);
                else
                    *out << QStringLiteral("%1: %2, not object").arg(row, jsonTypeName(rows.at(r)));
            }
        }
    }
}

} // namespace

// Looks at the stored type, not at whether a conversion would work: the text "5" is no number.
// Bool is left out, so each converter decides for itself what a boolean becomes.
bool isNumber(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Counts byte arrays as text, so callers read the value through text() and not toString(), which
// would not fall back to Latin-1.
bool isText(const QVariant &v)
{
    return v.userType() == QMetaType::QString || v.userType() == QMetaType::QByteArray;
}

std::optional<Type> typeOf(const QString &place, const QString &key)
{
    // Only channel rows lose their digits. Elsewhere the digits belong to the key: cutting
    // "thresholdGreater2" would find "thresholdGreater", which has another type.
    const QString name = place == QLatin1String(kChannelRows) ? stem(key) : key;
    for (const Row &row : kRows) {
        if (place == QLatin1String(row.place) && name == QLatin1String(row.key))
            return row.type;
    }
    return std::nullopt;
}

QString text(const QVariant &value)
{
    // Other types take QVariant's own conversion, which gives an empty text for a map or a list;
    // callers here check isText first.
    if (value.userType() != QMetaType::QByteArray)
        return value.toString();
    const QByteArray bytes = value.toByteArray();
    // A byte-order mark is part of the device's text: kept, not skipped.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    // The state object records malformed input, which would otherwise show only as replacement
    // characters in the result.
    const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Bytes left over mean a sequence cut off at the end, which counts as invalid too.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return decoded;
    // The whole array is decoded again, not just its bad part. C3 A9 is valid and gives "é"; a
    // lone C3 is incomplete and gives "Ã".
    return QString::fromLatin1(bytes);
}

QVariantMap typed(const QVariantMap &device)
{
    // The empty place selects the table's top-level rows.
    return typedMap(QString(), device);
}

// An empty result means that every listed key the walk reached holds its type; it does not mean
// that the object is complete.
QStringList mismatches(const QJsonObject &device)
{
    QStringList out;
    mismatchesIn(QString(), QString(), device, &out);
    return out;
}

} // namespace ConfigFormat
