#pragma once

// The Modbus channel page without its widgets: the register types and what
// each does to a row, the row maps that mirror the rows (the keys of
// worker/channeltable: "num" plain, every other field with the map's list
// position appended), how a list of maps is laid back into the rows with the
// channel numbers kept exclusive, the range checks of a save, and the
// entries of the command editor's channel combo.

#include "core/readbaseline.h"
#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

namespace ModbusChannels {

// Rows the page uses; the form has 16, rows 9 to 16 stay hidden.
constexpr int RowCount = 8;
constexpr int FormRowCount = 16;

// The channel numbers each channel-number combo offers, "1" to "8".
QStringList channelNumbers();

// ---- Register types ----

// The type combos' items in index order, with the register type code each
// stands for (the item data).
struct RegisterType {
    const char *text;
    int code;
};
extern const RegisterType registerTypes[12];

// The item index of a type code, -1 when no item has it.
int typeIndex(int code);

// What a row's register type does to its sign box and decimal places.
struct TypeRule {
    enum Sign { SignFree, SignOffFixed, SignOnFixed } sign = SignFree;
    enum Decimals { DecimalsFree, DecimalsOffCleared, DecimalsKept } decimals = DecimalsFree;
};
// Coil and discrete (0, 1): sign off, no decimal places. The two float types
// (5, 7): always signed, decimal places untouched. Every other code, and a
// row without a type: both free.
TypeRule typeRule(int code);

// On a model whose product name contains "4487", the 32-bit and float types
// (codes 4 and above) read one value: the quantity edit is fixed at "1".
bool quantityRuleApplies(const QString &productName);
bool singleQuantityType(int code);

// ---- Row maps ----

// One row as its widgets hold it.
struct Row {
    QString number;    // the channel-number combo's text, empty when none is chosen
    QString name;
    QString slaveId;
    QString address;
    QString quantity;
    int type = 2;      // item data of the type combo ("Input Register(INT16)")
    bool sign = false;
    QString decimals;
    QString value;     // the last fetched value
    QString frameId;   // object name of the row's delete button
};

// The map of a row at the given key suffix, as the page keeps and sends it:
// "num" (int, 0 without a number), the texts under their keys, "type" + i as
// int, "sign" + i as "1" or "0", and "frameid".
QVariantMap rowMap(const Row &row, int suffix);

// A row read back from a map under the given key suffix, whichever kind of
// map it is (the device read's ints or the page's texts). A missing key gives
// an empty text, 0 or false; the sign is false for "0", "false", an empty
// text and the number 0.
Row rowFromMap(const QVariantMap &map, int suffix);

// The map's "num" as decimal text ("0" when it has none).
QString numberText(const QVariantMap &map);

// A value as a truth value, by the rule of the sign above.
bool truthValue(const QVariant &value);

// Removes every map whose "frameid" is frameId; the list position of the
// (first) removed map, -1 when none had it.
int removeRowMap(QVariantList &maps, const QString &frameId);

// ---- Filling the rows from the list ----

// One row as a refresh leaves it.
struct RefreshedRow {
    bool inUse = false;
    // In use: the row's values from its map. Cleared: no channel number, empty
    // name, slave ID, address and decimal places, type 2, sign off; its
    // quantity and value are not given (the widgets keep theirs).
    Row row;
    // The channel-number combo's items and its current item (-1: none).
    QStringList numbers;
    int current = -1;
};

// Lays the maps into the rows. inUse tells, per row, whether it is in use
// (frame enabled and the table not empty). Row r in use takes the map at
// position r - 1, read under key suffix k, where k counts the rows filled so
// far and skips deletedIndex once (the suffix of the map that a delete just
// removed, so the maps behind it still find their keys). Each row's channel
// number is removed from every other row's combo, then chosen in its own when
// that still has it; rows not in use have no items at all.
QVector<RefreshedRow> refreshRows(const QVariantList &maps, const QVector<bool> &inUse, int deletedIndex);

// ---- Save checks ----

// The polling settings, in the order they are checked.
enum PollingField { ExecutionInterval, MaxResponseTime, MaxRetries, PollingFieldCount };

// The first polling setting that fails its range, or -1. An empty text reads
// as 0; a text that is not a whole number fails. A setting the user did not
// change (unchanged, by PollingField) goes back as read and is not checked.
int firstPollingFailure(const QString &executionInterval, const QString &maxResponseTime,
                        const QString &maxRetries, const QVector<bool> &unchanged = {});

// The request values of a channel table read (the polling settings and the
// rows as the device holds them), and the widgets the user sets the polling
// settings with; the rows go back as read while the user changes none.
QVariantMap readValues(const GET_CHANNEL_MUDBUS &record);
const QVector<ReadBaseline::Source> &sources();
QString pollingMessage(int field);

// The row fields, in the order they are checked; each failure has its code.
enum RowField { ChannelNumberField, NameField, SlaveIdField, AddressField, QuantityField, DecimalsField };
enum RowError {
    NoRowError = 0,
    NameError = 1,
    SlaveIdError = 2,
    AddressError = 3,
    QuantityError = 4,
    DecimalsError = 5,
    ChannelNumberError = 6,
};
// The code of a field's text, NoRowError when it passes: a channel number must
// be chosen, a name must not be empty, slave ID 0-255, address 0-65534,
// quantity 1-9, decimal places 0-5; an empty text or one that is not a whole
// number fails.
RowError rowFieldError(RowField field, const QString &text);
QString rowErrorMessage(RowError error);

// ---- The command editor's channel combo ----

// A channel as the command editor sees it: its name, its number as the
// channel-number combo shows it, and its register type code.
struct ChannelEntry {
    QString name;
    QString number;
    int type = 0;
};

// An item of the command editor's channel combo: text "%1(%2)" with the
// name and the number ("Pump(3)"), data the number as text.
struct ComboEntry {
    QString text;
    QString data;
    bool operator==(const ComboEntry &other) const { return text == other.text && data == other.data; }
};
QString comboText(const QString &name, const QString &number);
QVector<ComboEntry> comboEntries(const QVector<ChannelEntry> &channels);

// The status page's channel-name text: the names joined by ",".
QString channelNamesText(const QVector<ChannelEntry> &channels);

} // namespace ModbusChannels
