#include "worker/channeltable.h"

#include "link/devicetext.h"
#include "worker/requestvalue.h"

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

QString key(const char *word, int position)
{
    return QLatin1String(word) + QString::number(position);
}

int number(const QVariantMap &row, const char *word, int position)
{
    return int(RequestValue::whole(row.value(key(word, position))));
}

ModbusChannel definitionOf(const QVariantMap &row, int position, DecimalPlaces dp)
{
    ModbusChannel def;
    def.inUse = 1;
    def.slaveId = uint8_t(number(row, "slaveid", position));
    def.address = uint16_t(number(row, "addr", position));
    def.quantity = uint8_t(number(row, "quantity", position));
    def.dataType = uint8_t(number(row, "type", position));
    def.isSigned = uint8_t(number(row, "sign", position));
    def.decimalPlaces = dp == DecimalPlaces::FromRow ? uint8_t(number(row, "dp", position)) : 0;
    // The device keeps 15 name bytes and a terminating zero, in UTF-8 as the
    // read takes them; a character that does not fit whole is left out.
    const QByteArray name =
        DeviceText::utf8Within(row.value(key("name", position)).toString(), MODBUS_CHANNEL_NAME - 1);
    std::memcpy(def.name, name.constData(), size_t(name.size()));
    def.name[name.size()] = '\0';
    return def;
}

} // namespace

QVector<ChannelWrite> planWrites(const QVariantList &rows, DecimalPlaces dp)
{
    QVector<uint8_t> free;
    for (int n = FirstChannel; n <= LastChannel; ++n)
        free.append(uint8_t(n));

    QVector<ChannelWrite> out;
    ModbusChannel last;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const uint8_t channel = uint8_t(RequestValue::whole(row.value(QStringLiteral("num"))));
        // The page sends one empty row for an empty table.
        if (channel == 0)
            continue;
        // By number, not by text: a "03" must not free the channel just written.
        free.removeOne(channel);
        last = definitionOf(row, i, dp);
        out.append({channel, last});
    }
    for (const uint8_t n : qAsConst(free)) {
        ModbusChannel unused = last;
        unused.inUse = 0;
        out.append({n, unused});
    }
    return out;
}

QVariantMap rowMap(int position, int number, const ModbusChannel &def, DecimalPlaces dp)
{
    QVariantMap row;
    row.insert(key("name", position), QString::fromUtf8(def.name, int(strnlen(def.name, MODBUS_CHANNEL_NAME))));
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
    if (isSigned != 1)
        return QString::number(raw);
    if (isFloatType(dataType)) {
        float f = 0;
        std::memcpy(&f, &raw, sizeof f);
        return QString::asprintf("%.2f", double(f));
    }
    if (isInt32Type(dataType))
        return QString::number(int32_t(raw));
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
    const int count = qMin<int>(b[3], (reply.size() - kHead) / 4);
    QStringList values;
    for (int k = 0; k < count; ++k) {
        const uint32_t raw = qFromLittleEndian<quint32>(b + kHead + 4 * k);
        const double v = rawValueText(isSigned, type, raw).toDouble() / divisor;
        values.append(QString::number(v, 'g', 6));
    }
    return values.join(QLatin1Char(','));
}

} // namespace ChannelTable
