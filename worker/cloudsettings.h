#pragma once

// The cloud blocks (server, MQTT, Aliyun) and the serial-port blocks of the
// General page and the serial gateways: built from a request map, read back
// into a record, and the link-state texts. Kinds 9/10 and 17/18 share them.

#include "link/devicefield.h"
#include "link/parameterids.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <optional>

class qdvp;

namespace CloudSettings {

// Server addresses travel as text above this protocol version, as four
// address bytes up to it.
constexpr int kLastByteFormVersion = 18;
inline bool textAddressForm(int protocolVersion) { return protocolVersion > kLastByteFormVersion; }

// A value of a block: its request key, setting and description, and the
// offset of its bytes in the block.
struct BlockField {
    RequestField value;
    int offset;
    int width = 0;  // a text's whole field, cleared before the text goes in; 0: the value's own bytes
};

// The fields of each block, in block order. The server addresses are four
// bytes up to protocol version 18 and texts above.
const QVector<BlockField> &serverFields(bool textForm);
const QVector<BlockField> &mqttFields();
const QVector<BlockField> &aliyunFields();
// The fields of the serial-port blocks' request keys: the RS485 tab's
// (port 1) and the RS232 tab's (port 2), by address form.
const QVector<BlockField> &rs485Fields();
const QVector<BlockField> &rs232Fields(bool textForm);

// The first field whose request value does not fit, or null.
const BlockField *misfit(const QVariantMap &map, const QVector<BlockField> &fields, QString *why = nullptr);

// The server block (274 bytes) with the map's server keys put in; empty
// when a value does not fit (an address that is not complete, a text too
// long). held is the block the device holds (read before the write): what
// the keys do not cover (the other address form, the reserved bytes) stays
// as it was; without it the block starts zeroed.
QByteArray serverBlock(const QVariantMap &map, bool textForm, const QByteArray &held = QByteArray());
// The MQTT block (176 bytes) from the map's MQTT keys, likewise.
QByteArray mqttBlock(const QVariantMap &map, const QByteArray &held = QByteArray());
// The Aliyun block (134 bytes) from the map's Aliyun keys, likewise.
QByteArray aliyunBlock(const QVariantMap &map, const QByteArray &held = QByteArray());

// The serial-port blocks of the serial gateways' RS485 (port 1) and RS232
// (port 2) tabs, in the address form given: the block the device holds
// (base) with the tab's values put in, so that what the tab does not show
// stays as it was; nothing when a value does not fit.
std::optional<UartConfig> rs485Config(const QVariantMap &map, bool textForm = true,
                                      const UartConfig &base = UartConfig());
std::optional<UartConfig> rs232Config(const QVariantMap &map, bool textForm, const UartConfig &base = UartConfig());

// Members of a record filled from a block; Record is GET_GENGERAL_INFO or
// GET_MUDBUS_GENGERAL_INFO, which name these members alike. A block shorter
// than its layout reads as zeros past its end.
template <typename Record> void readServerBlock(Record &r, const QByteArray &block, bool textForm);
template <typename Record> void readMqttBlock(Record &r, const QByteArray &block);
template <typename Record> void readAliyunBlock(Record &r, const QByteArray &block);

// Reads the description, server block, link states and MQTT block (when
// withData) and the Aliyun block (when withAliyun) into the record, in that
// order; the secret-holding buffers are wiped after use. A refused read
// leaves its members empty; false when a settings read (not the link
// states) went unanswered or was refused.
template <typename Record>
bool readCloudSettings(qdvp *link, Record &r, bool textForm, bool withData, bool withAliyun);

// The server link states of the connection-status byte: bit 0 server 1,
// bit 1 server 2; a value above 3 gives two empty texts.
QPair<QString, QString> serverLinkStates(uint8_t value);

// A DTU link state byte: 1 is "Connected", anything else "Disconnected".
QString dtuLinkState(uint8_t value);

// Where the two DTU link states sit in the status block.
struct DtuStatePositions {
    int link1;
    int link2;
};
// The settings read of the RS232 tab, by address form.
DtuStatePositions dtuPositionsForSettings(bool textForm);
// The periodic link-state poll, whatever the address form.
DtuStatePositions dtuPositionsForPoll();

// The byte at pos, 0 past the end.
uint8_t byteAt(const QByteArray &bytes, int pos);

// What the read brought of a block: every field the block holds whole,
// under its request key, as DeviceField::heldValue gives it.
void keepBlock(QVariantMap &held, const QByteArray &block, const QVector<BlockField> &fields);
// What the read brought of a single setting (SettingFields' row of key).
void keepSetting(QVariantMap &held, const char *key, const QByteArray &bytes);

// A device text as a page shows it (DeviceField::shownText): the bytes up
// to the first zero byte, never past width.
QString deviceText(const QByteArray &bytes, int offset, int width);

// Overwrites a buffer that held a secret, then empties it.
void wipe(QByteArray &bytes);

} // namespace CloudSettings
