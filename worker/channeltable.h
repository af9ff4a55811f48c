#pragma once

// The Modbus channel table as the channel pages and the node's serial page
// exchange it with the worker: row maps, the order of the channel-definition
// writes, and the texts of a channel's live values.

#include "link/devicefield.h"
#include "link/parameterids.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <optional>

#include <cstdint>

namespace ChannelTable {

// The channel numbers the pages use.
constexpr int FirstChannel = 1;
constexpr int LastChannel = 8;

// Whether the "dp" + i key travels with a row: the gateways' channel page
// carries decimal places, the node's serial page does not (its channels are
// always written with 0 decimal places).
enum class DecimalPlaces { FromRow, Zero };

// One write of a channel definition.
struct ChannelWrite {
    uint8_t channel = 0;
    ModbusChannel definition;
};

// What a channel definition holds of a row's keys ("name", "slaveid",
// "addr", "quantity", "type", "sign", "dp", each followed by the row's
// position in the list), and of its "num": 0 (no channel) or 1 to 8.
const QVector<RequestField> &rowFields();
extern const RequestField NumberField;

// The setting of the first value of the rows that a channel definition
// cannot hold (untranslated, "dvpThread" context), or null.
const char *misfit(const QVariantList &rows, DecimalPlaces dp, QString *why = nullptr);

// The writes that put a table on the device: every row in list order under
// its own "num", then each number 1 to 8 that no row used, ascending, marked
// free (inUse 0) and otherwise repeating the last definition written (zeros
// when none was). A row whose "num" is missing or 0 names no channel and is
// left out, so nothing is ever written to channel 0. Nothing when a value
// does not fit (see misfit).
std::optional<QVector<ChannelWrite>> planWrites(const QVariantList &rows, DecimalPlaces dp);

// The row map of a channel read from the device, at its position in the list.
QVariantMap rowMap(int position, int number, const ModbusChannel &def, DecimalPlaces dp);

// A 32-bit register value as text, by the reply's signed flag and data type:
// unsigned unless signed; signed floats with two decimals; signed 32-bit
// types whole; any other signed type by its low 16 bits.
QString rawValueText(uint8_t isSigned, uint8_t dataType, uint32_t raw);

// The values of a by-channel value reply (signed flag, data type, decimal
// places, quantity, then quantity 32-bit values), each scaled by its decimal
// places and joined by ","; at most the values the reply holds.
QString scaledValues(const QByteArray &reply);

} // namespace ChannelTable
