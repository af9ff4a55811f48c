#pragma once

// A simulated device holding a random state within the descriptions of
// what it holds (link/devicefield.h): the widest numbers (32-bit values
// past 2^31), the ends of the ranges, list values and modes no page lists,
// texts of several-byte characters that fill their fields, texts filling
// the whole field without a zero byte, texts in an 8-bit encoding that is no
// UTF-8, host names beyond ASCII and incomplete addresses, floats that are
// NaN, infinite or -0.0, hidden rows' values, every optional block (SMS,
// Aliyun), the LoRaWAN registers and channel plan, the cloud and serial-port
// blocks, the sensor settings and rule.
// What the read-baseline sweep plants before the pages read it.
//
// Live values, identities, passwords, certificates, commands and the
// LoRaWAN region stay as the simulator made them: no page writes them.

#include <QMap>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class CabledDevice;
class SensorImage;

namespace DeviceState {

// The settings a cabled device keeps, each drawn anew (textForm: the
// device's server addresses are texts, protocol version above 18; d4Rule:
// its threshold rule is in the RK44-D4's layout).
// typedTexts: the description and the channel names as a page types them
// (for a device whose configuration file carries them: a restore of texts in
// other encodings or filling their fields is the import's own matter).
void plantCabled(CabledDevice *device, bool textForm, bool d4Rule, QRandomGenerator &random,
                 bool typedTexts = false);

// The settings of a sensor's parameter image (the CRC is left to the caller).
void plantSensor(SensorImage &image, QRandomGenerator &random);

// The bytes a write always sets (worker/writtenvalues.h), by record and
// offset: the sensor settings block of the model (its display model name)
// under key, offsets counted from base.
using Fixed = QMap<QString, QMap<int, int>>;
Fixed fixedSensorBlock(const QString &modelName, const QString &key, int base = 0);
// The RK44-P4's channel definitions ("2f01" to "2f08").
Fixed fixedNodeChannels();
// The RK44-D4's automatic report ("56") when the device held it on (any
// non-zero value): an off switch has no fixed bytes, it stays 0.
Fixed fixedAutoReport(const QByteArray &held);

// Whole records a save rewrites by design, by key, each with its reason;
// and whether a record the device never held may come back as zeros (a
// command slot is written empty: an empty record is what it read as).
struct Rewrites {
    QMap<QString, QString> records;
    bool unheldAsZeros = false;
};

// What changed between two stored states, by key and byte ("06 changed at
// 34: 00 -> 01"); a byte of fixed that now holds its value does not count,
// nor a record of rewrites, nor a free channel slot that stays free (the
// channel table's write marks every number no row uses as unused,
// repeating the last definition).
QStringList differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                        const Fixed &fixed = Fixed(), const Rewrites &rewrites = Rewrites());

} // namespace DeviceState
