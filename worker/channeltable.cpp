/*
 * Converts channel tables between the row maps of the pages and ModbusChannel records, and turns
 * raw register values into text. The field list kRowFields drives both directions: it names each
 * key, and its encodings decide what fits. On the way to the device, misfit names the first value
 * that cannot be held, while planWrites builds the ordered writes or nothing. On the way back
 * rowMap builds the row of one channel, and scaledValues renders a live reply through
 * rawValueText.
 */
#include "worker/channeltable.h"

#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace ChannelTable {

namespace {

// Data type codes whose value is a 32-bit integer or a float.
bool isInt32Type(uint8_t type)
{
    return type == 4 || type == 6;
}

bool isFloatType(uint8_t type)
{
    return type == 5 || type == 7;
}

using D = DeviceField;

// The position is the row's index in the list, counted from 0, not its channel number: the third
// row's address is under "addr2".
QString key(const char *word, int position)
{
    return QLatin1String(word) + QString::number(position);
}

// A typed name takes 15 bytes of UTF-8 and a terminating zero; a name the
// device holds may fill the 16-byte field, and goes back as it is.
const QVector<RequestField> kRowFields = {
    {"name", QT_TRANSLATE_NOOP("dvpThread", "Channel Name"),
     D::text(MODBUS_CHANNEL_NAME - 1, D::Encoding::Utf8).inField(MODBUS_CHANNEL_NAME)},
    {"slaveid", QT_TRANSLATE_NOOP("dvpThread", "Slave ID"), D::unsignedInt(1)},
    {"addr", QT_TRANSLATE_NOOP("dvpThread", "Register Address"), D::unsignedInt(2)},
    {"quantity", QT_TRANSLATE_NOOP("dvpThread", "Quantity"), D::unsignedInt(1)},
    {"type", QT_TRANSLATE_NOOP("dvpThread", "Data Type"), D::unsignedInt(1)},
    {"sign", QT_TRANSLATE_NOOP("dvpThread", "Sign"), D::unsignedInt(1)},
    {"dp", QT_TRANSLATE_NOOP("dvpThread", "Decimal Places"), D::unsignedInt(1)},
};

// The word must be a key of kRowFields; with any other the loop runs out into Q_UNREACHABLE, where
// behaviour is undefined.
const RequestField &rowField(const char *word)
{
    for (const RequestField &f : kRowFields)
        if (qstrcmp(f.key, word) == 0)
            return f;
    Q_UNREACHABLE();
}

std::optional<qint64> number(const QVariantMap &row, const char *word, int position)
{
    return rowField(word).field.units(row.value(key(word, position)));
}

std::optional<ModbusChannel> definitionOf(const QVariantMap &row, int position, DecimalPlaces dp)
{
    ModbusChannel def;
    def.inUse = 1;
    const auto slave = number(row, "slaveid", position);
    const auto address = number(row, "addr", position);
    const auto quantity = number(row, "quantity", position);
    const auto type = number(row, "type", position);
    const auto sign = number(row, "sign", position);
    // Without a "dp" key the places count as a present 0, so the completeness test below still
    // passes.
    const auto places = dp == DecimalPlaces::FromRow ? number(row, "dp", position) : std::optional<qint64>(0);
    QByteArray name;
    if (!rowField("name").field.encode(row.value(key("name", position)), &name))
        return std::nullopt;
    if (!slave || !address || !quantity || !type || !sign || !places)
        return std::nullopt;
    def.slaveId = uint8_t(*slave);
    def.address = uint16_t(*address);
    def.quantity = uint8_t(*quantity);
    def.dataType = int(*type);
    def.isSigned = uint8_t(*sign);
    def.decimalPlaces = uint8_t(*places);
    std::memcpy(def.name, name.constData(), size_t(name.size()));
    def.name[name.size()] = '\0';
    return def;
}

} // namespace

const RequestField NumberField{"num", QT_TRANSLATE_NOOP("dvpThread", "Channel"), D::bounded(1, 0, LastChannel)};

const QVector<RequestField> &rowFields()
{
    return kRowFields;
}

const char *misfit(const QVariantList &rows, DecimalPlaces dp, QString *why)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const std::optional<qint64> channel = NumberField.field.units(row.value(QStringLiteral("num")), why);
        if (!channel)
            return NumberField.setting;
        if (*channel == 0)
            continue;
        for (const RequestField &f : kRowFields) {
            // definitionOf takes 0 for rows of this form and ignores the key, so its value must
            // not be judged here either.
            if (dp == DecimalPlaces::Zero && qstrcmp(f.key, "dp") == 0)
                continue;
            QByteArray unused;
            if (!f.field.encode(row.value(key(f.key, i)), &unused, why))
                return f.setting;
        }
    }
    return nullptr;
}

// Rows numbered 3 and 1 give writes for 3, 1, then 2, 4, 5, 6, 7 and 8 with inUse 0 and channel
// 1's other values. One value that does not fit drops the whole plan, so no half table comes out.
// A number used by two rows is written twice, in list order.
std::optional<QVector<ChannelWrite>> planWrites(const QVariantList &rows, DecimalPlaces dp)
{
    QVector<uint8_t> free;
    for (int n = FirstChannel; n <= LastChannel; ++n)
        free.append(uint8_t(n));

    QVector<ChannelWrite> out;
    ModbusChannel last;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const std::optional<qint64> channel = NumberField.field.units(row.value(QStringLiteral("num")));
        if (!channel)
            return std::nullopt;
        // The page sends one empty row for an empty table.
        if (*channel == 0)
            continue;
        // By number, not by text: a "03" must not free the channel just written.
        free.removeOne(uint8_t(*channel));
        const std::optional<ModbusChannel> def = definitionOf(row, i, dp);
        if (!def)
            return std::nullopt;
        last = *def;
        out.append({uint8_t(*channel), last});
    }
    for (const uint8_t n : qAsConst(free)) {
        ModbusChannel unused = last;
        unused.inUse = 0;
        out.append({n, unused});
    }
    return out;
}

// strnlen stops at the field's end, so a name that fills its bytes without a zero is not read past
// them.
QVariantMap rowMap(int position, int number, const ModbusChannel &def, DecimalPlaces dp)
{
    QVariantMap row;
    // The name as the device holds it (its bytes): a page shows it by
    // DeviceField::shownText, and it goes back unchanged unless edited.
    row.insert(key("name", position),
               rowField("name").field.heldValue(QByteArray(def.name, int(strnlen(def.name, MODBUS_CHANNEL_NAME)))));
    row.insert(key("slaveid", position), int(def.slaveId));
    row.insert(key("addr", position), int(def.address));
    row.insert(key("quantity", position), int(def.quantity));
    row.insert(key("type", position), def.dataType);
    row.insert(key("sign", position), int(def.isSigned));
    if (dp == DecimalPlaces::FromRow)
        row.insert(key("dp", position), int(def.decimalPlaces));
    row.insert(key("value", position), QString());
    row.insert(QStringLiteral("num"), number);
    return row;
}

QString rawValueText(uint8_t isSigned, uint8_t dataType, uint32_t raw)
{
    // The signed flag is tested before the type, so a float type without it prints its bit pattern
    // as a whole number.
    if (isSigned != 1)
        return QString::number(raw);
    if (isFloatType(dataType)) {
        float f = 0;
        // Copies the bits instead of converting the number: 0x41480000 becomes 12.50.
        std::memcpy(&f, &raw, sizeof f);
        return QString::asprintf("%.2f", double(f));
    }
    if (isInt32Type(dataType))
        return QString::number(int32_t(raw));
    // Only the low half counts, and it carries the sign: 0x0000FFFE gives -2.
    return QString::number(int16_t(uint16_t(raw & 0xFFFF)));
}

QString scaledValues(const QByteArray &reply)
{
    constexpr int kHead = 4;
    if (reply.size() < kHead)
        return QString();
    const auto *b = reinterpret_cast<const uint8_t *>(reply.constData());
    const uint8_t isSigned = b[0];
    const uint8_t type = b[1];
    const double divisor = std::pow(10.0, b[2]);
    // The quantity is capped by the whole values that follow the head: a reply of 14 bytes yields
    // two, even if byte 3 says five.
    const int count = qMin<int>(b[3], (reply.size() - kHead) / 4);
    QStringList values;
    for (int k = 0; k < count; ++k) {
        const uint32_t raw = qFromLittleEndian<quint32>(b + kHead + 4 * k);
        // Scaling starts from the text, so a float is already rounded to two decimals: 1.239
        // becomes 1.24 and, with one decimal place, 0.124. A signed 16-bit 2345 with two places
        // gives 23.45.
        const double v = rawValueText(isSigned, type, raw).toDouble() / divisor;
        // Keeps six significant digits, so 1234567 comes out as 1.23457e+06.
        values.append(QString::number(v, 'g', 6));
    }
    return values.join(QLatin1Char(','));
}

} // namespace ChannelTable
