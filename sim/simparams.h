#pragma once

// The device's parameter ids: how many index bytes precede the data of a GET
// and of a SET, and how the stored value is kept and answered. Ids whose
// behaviour is more than "store what is set, answer what is stored" are
// marked Special and handled by the device itself.

#include <QtGlobal>

namespace SimParams {

enum class Kind {
    Fixed,      // a record of `size` bytes; a shorter SET is padded with zeros
    KeepTail,   // as Fixed, but a shorter SET keeps the stored bytes after it
    TextField,  // a text answered in a zero-padded field of `size` bytes
    Whole,      // answered exactly as stored (texts and variable blocks)
    NamedRecord,// a record of `size` bytes ending in a name field from byte
                // kNameAt: kept as Fixed, answered up to the name's first zero
    ReadOnly,   // live or identity values; a SET is refused
    Special,
};

struct Entry {
    quint8 id;
    const char *name;
    quint8 indexBytes;  // index bytes after the id, the same for GET and SET
    Kind kind;
    quint16 size;
};

// Where the name field of a NamedRecord begins.
constexpr int kNameAt = 8;

// Ids with a special meaning to the device.
enum Id : quint8 {
    DeviceName = 0x01,
    UartConfig = 0x03,
    DeviceTime = 0x0b,
    OutputStatus = 0x10,
    Password = 0x11,
    ApplicationMode = 0x15,
    StatusData = 0x21,
    CaCert = 0x25,
    ClientCert = 0x26,
    ClientKey = 0x27,
    ModbusChannel = 0x2f,
    ModbusSettings = 0x30,
    LoraRegisters = 0x50,
    ThresholdRule = 0x52,
    ModbusValue = 0x57,
    Power = 0x59,
    GpioCounter = 0x60,
    ProtocolVersion = 0x70,
    ProductName = 0x71,
    PartNumber = 0x75,
};

const Entry *find(quint8 id);
const Entry *begin();
const Entry *end();

} // namespace SimParams
