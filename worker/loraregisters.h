#pragma once

// The LoRaWAN module's register space as the LoRaWAN requests see it: 256
// one-byte registers in two layouts (controllers, and the RK44 nodes with the
// SV/HB sensors), the fields with their addresses and conversions, the read
// ranges, the two channel plans, and how a write ends. The same map is the
// layout of the register block of a sensor's NFC parameter image.

#include "link/devicefield.h"
#include "worker/records.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

enum class LoraLayout {
    Controller,
    Node,  // RK44-D4, RK44-P4, SV and HB: the channel table sits 10 registers higher
};

namespace LoraRegisters {

constexpr int RegisterCount = 256;

// A "loraBasic" value equal to this text leaves its register untouched.
extern const char *const HiddenValue;
// Keys whose value the page shows masked ("***") are not written then.
extern const char *const MaskedMark;

LoraLayout layoutFor(const QString &productName);

// How the write turns a request value into register bytes; what fits is the
// field's DeviceField.
enum class WriteForm {
    None,         // read only
    HexInOrder,   // hex text, two digits a byte, in text order
    HexReversed,  // hex text of a number, stored little-endian
    Decimal,      // an unsigned integer, little-endian
    JoinType,     // decimal; the node layout stores 1 minus the value
    Rx2Hz,        // the page's units of 100 Hz, stored in Hz
};

// How the read turns register bytes into record text.
enum class ReadForm {
    Decimal,   // unsigned, one or four bytes
    JoinType,  // decimal; the node layout reads 1 minus the register
    Hex06,     // "%06x" of the 4 bytes as an unsigned number
    Hex08,     // "%08x" of the 4 bytes
    HexBytes,  // every byte as two lower-case hex digits
    Hex04,     // "%04x" of a 16-bit word
};

struct Field {
    const char *key;  // request-map key, named like the record member
    QString GET_LORA_GENGERAL_INFO::*member;
    int controller;   // address on the controller layout
    int node;         // address on the node layout
    int size;
    WriteForm write;
    ReadForm read;
    const char *setting;  // the name a refused write gives ("Set %1 failed.")
    DeviceField device;   // what the register holds of a request value
};

// Every single field of the register space (the channel table and mask
// words 2 to 6 are the channel plans' own, below).
const QVector<Field> &fields();
const Field *field(const QString &key);
int address(const Field &f, LoraLayout layout);

// The fields the module moves by itself: its data rate (under ADR), its
// frame counters (at each uplink and downlink), and the device address and
// session keys a join gives it. A save writes one only where the user
// changed it (the request then holds its key); otherwise the module keeps
// its own, never the page's older copy, and no check refuses the save for
// it.
bool movesItself(const QString &key);
// Whether every register of [from, from + count) belongs to such a field.
bool movesItself(int from, int count, LoraLayout layout);
// The registers of those fields, as [address, count] pairs.
QVector<QPair<int, int>> movingRanges(LoraLayout layout);
// The single field a register belongs to, or null (the channel plans'
// registers, a register of no field).
const Field *fieldAt(int address, LoraLayout layout);
// The name of what a register holds, as a refusal says it (source text of
// the "dvpThread" context): its field's setting, the channel table's or the
// mask words'; null for a register of none of them.
const char *settingAt(int address, LoraLayout layout);

// "loraBasic" keys in write order, up to "comfirmMode"; masked: skipped when
// the value holds MaskedMark. "linkwanFreMode" and "joinType" follow with
// rules of their own.
struct BasicKey {
    const char *key;
    bool masked;
};
const QVector<BasicKey> &basicWriteOrder();
// "loraAdvanced" keys in write order.
const QVector<const char *> &advancedWriteOrder();

// The bytes a field's register receives for a request value; false (and
// nothing in *out) when the value does not fit the register.
bool encode(const Field &f, const QVariant &value, LoraLayout layout, QByteArray *out, QString *why = nullptr);
// The same, or an empty array when the value does not fit.
QByteArray encode(const Field &f, const QVariant &value, LoraLayout layout);
// The record text of a field from its register bytes (size bytes).
QString decode(const Field &f, const uint8_t *bytes, LoraLayout layout);

// ---- Reads ----
struct ReadRange {
    int controller, controllerCount;
    int node, nodeCount;
    bool required;  // a failure ends the read with "Lora Information"
};
// In request order: two blocks, then the single reads.
const QVector<ReadRange> &readRanges();

// Fills every field of r from the register image whose bytes are all valid;
// the others stay empty.
void fillRecord(GET_LORA_GENGERAL_INFO &r, const QByteArray &image, const QByteArray &valid, LoraLayout layout);

// ---- Channel plans ----
constexpr int MaskWordAddress = 94;       // channel mask word 1
constexpr int ChannelSlots = 16;
constexpr int ChannelSlotSize = 5;
constexpr int ListedChannels = 8;          // "fre0" to "fre7"
constexpr uint8_t ChannelSlotMark = 0x50;  // the fifth byte of a used slot
int maskWordsAddress(LoraLayout layout);    // mask words 2 to 6
int channelTableAddress(LoraLayout layout);

// A mask word: four hex digits at most, its 2 register bytes little-endian.
extern const DeviceField MaskWordField;
// A list channel's frequency in Hz ("fre0" to "fre7"); 0 leaves the slot empty.
extern const DeviceField ChannelFrequencyField;
// The region name the channel saves send ("frequenceName").
extern const DeviceField RegionNameField;

// A mask word's hex text as its 2 register bytes; empty when it is no mask word.
QByteArray maskWord(const QVariant &hexText);
// The fixed plan's mask words 2 to 6 ("cm2" to "cm6"), 10 bytes; empty when
// one is no mask word.
QByteArray fixedPlanWords(const QVariantMap &channel);
// The list plan from register 94: mask word 1 ("channemMask"), on the node
// layout mask words 2 to 6, and the 16 slots ("fre0" to "fre7"). 82 bytes on
// the controller layout, 92 on the node; empty when a value does not fit.
// held is what the registers hold there (read before the write): the mask
// words 2 to 6, the last 8 slots and a listed slot whose frequency stays
// are written back as held; without it they are zeros.
QByteArray listPlan(const QVariantMap &channel, LoraLayout layout, const QByteArray &held = QByteArray());

// The setting of the first value a LoRaWAN write of this map would send that
// does not fit its registers (untranslated, "dvpThread" context), or null
// when every one fits. The write sends nothing then.
const char *misfit(const QVariantMap &request, LoraLayout layout, QString *why = nullptr);

// ---- Endings ----
enum class Ending {
    None,
    FactoryReset,
    Reboot,  // a reboot request and its wait; nothing through the NFC reader
    Reload,  // the reload request and its wait
};

// What a region change asks of the device, by the family its product name
// names.
enum class RegionChangeRule {
    RebootWhenCabled,  // the sensor restarts into the new region itself
    ByFirmwareMajor,   // firmware 1.x only takes a region with a factory reset
    FactoryReset,
};
RegionChangeRule regionChangeRule(const QString &productName);
// The firmware version's number before its first ".", 0 when it has none.
int firmwareMajor(const QString &firmwareVersion);

struct EndingFlags {
    bool reload = false;
    bool reboot = false;
    bool factoryReset = false;
};
// Sets reboot and factory reset for a region change of the model.
void applyRegionChange(EndingFlags &flags, const QString &productName, const QString &firmwareVersion,
                       bool cabled);
// The first ending that applies.
Ending endingFor(const EndingFlags &flags);

} // namespace LoraRegisters
