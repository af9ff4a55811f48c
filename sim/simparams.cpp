/*
 * Describes each parameter id the device knows: its index bytes, its kind and its size. find()
 * serves a single request by id, while begin() and end() let a caller walk the whole table. The
 * entries are constants with static lifetime, so the returned pointers stay valid and are not to
 * be freed.
 */
#include "simparams.h"

namespace SimParams {

namespace {

// The last number is read according to the kind. For a Fixed entry it is the record length without
// the index bytes: 0x08 takes 2 index bytes and then 17 bytes of data, 19 after the id in a full
// SET. Whole entries have 0, as their length is that of the stored value. The Modbus channel has
// 24 bytes with the name from byte 8, which leaves 16 for the name. Sizes can exceed 255, as the
// 274 of the server settings does, so they do not fit a byte.
const Entry kEntries[] = {
    {0x01, "device name", 0, Kind::Special, 0},
    {0x02, "reserved byte", 0, Kind::Fixed, 1},
    {0x03, "serial port", 1, Kind::Special, 0},
    {0x05, "command head", 1, Kind::Fixed, 14},
    {0x06, "sensor settings", 0, Kind::Fixed, 112},
    {0x07, "command input condition", 2, Kind::Fixed, 9},
    {0x08, "command output action", 2, Kind::Fixed, 17},
    {0x09, "command trigger text", 1, Kind::Whole, 0},
    {0x0a, "command message text", 1, Kind::Whole, 0},
    {0x0b, "device time", 0, Kind::Special, 0},
    {0x0c, "command time condition", 1, Kind::Fixed, 9},
    {0x0d, "cellular state", 0, Kind::ReadOnly, 1},
    {0x0e, "signal strength", 0, Kind::ReadOnly, 1},
    {0x0f, "input level", 1, Kind::ReadOnly, 1},
    {0x10, "output level", 1, Kind::Special, 1},
    {0x11, "password", 0, Kind::Special, 0},
    {0x12, "network type", 0, Kind::Fixed, 1},
    {0x13, "SMS centre number", 0, Kind::TextField, 32},
    {0x14, "PIN code", 0, Kind::TextField, 8},
    {0x15, "application mode", 0, Kind::Fixed, 1},
    {0x16, "USSD prefix", 0, Kind::TextField, 16},
    {0x17, "regular report time", 0, Kind::Fixed, 4},
    {0x18, "reply on control success", 0, Kind::Fixed, 1},
    {0x19, "reply on control failure", 0, Kind::Fixed, 1},
    {0x1a, "report any change", 0, Kind::Fixed, 1},
    {0x1b, "SMS encoding", 0, Kind::Fixed, 1},
    {0x1c, "report by SMS", 0, Kind::Fixed, 1},
    {0x1d, "controlled by SMS", 0, Kind::Fixed, 1},
    {0x1e, "content format", 0, Kind::Fixed, 1},
    {0x1f, "report number", 1, Kind::TextField, 16},
    {0x20, "control centre number", 1, Kind::TextField, 16},
    {0x21, "status block", 0, Kind::Special, 0},
    {0x24, "server address", 0, Kind::Whole, 0},
    {0x25, "CA certificate", 1, Kind::Special, 0},
    {0x26, "client certificate", 1, Kind::Special, 0},
    {0x27, "client key", 1, Kind::Special, 0},
    {0x28, "report interval", 0, Kind::Fixed, 4},
    {0x29, "collect interval", 0, Kind::Fixed, 4},
    {0x2a, "analog scale high", 1, Kind::Fixed, 4},
    {0x2b, "analog scale low", 1, Kind::Fixed, 4},
    {0x2c, "command analog condition", 2, Kind::Fixed, 17},
    {0x2d, "analog value", 1, Kind::ReadOnly, 0},
    {0x2e, "keep-alive interval", 0, Kind::Fixed, 4},
    {0x2f, "Modbus channel", 1, Kind::NamedRecord, 24},
    {0x30, "Modbus settings", 0, Kind::Whole, 0},
    {0x31, "command Modbus condition", 2, Kind::Fixed, 17},
    {0x33, "APN", 0, Kind::Fixed, 93},
    {0x35, "MQTT settings", 0, Kind::Fixed, 176},
    {0x36, "description", 0, Kind::TextField, 32},
    {0x37, "server settings", 0, Kind::Fixed, 274},
    {0x38, "connection status", 0, Kind::ReadOnly, 1},
    {0x46, "Aliyun settings", 0, Kind::Fixed, 134},
    {0x50, "LoRaWAN registers", 0, Kind::Special, 0},
    {0x51, "sensor data", 0, Kind::ReadOnly, 0},
    {0x52, "threshold rule", 1, Kind::KeepTail, 14},
    {0x53, "GPIO config", 1, Kind::Fixed, 4},
    {0x54, "analog input config", 1, Kind::Fixed, 2},
    {0x55, "analog input settings", 0, Kind::Fixed, 4},
    {0x56, "auto report", 0, Kind::Fixed, 2},
    {0x57, "Modbus value", 0, Kind::Special, 0},
    {0x58, "output enable", 0, Kind::Fixed, 2},
    {0x59, "power", 0, Kind::Special, 1},
    {0x5a, "keep power", 0, Kind::Fixed, 1},
    {0x5b, "power flag", 0, Kind::ReadOnly, 0},
    {0x60, "GPIO counter", 1, Kind::Special, 5},
    {0x61, "temperature and humidity calibration", 0, Kind::Fixed, 6},
    {0x62, "screen auto sleep", 0, Kind::Fixed, 1},
    {0x63, "abnormal value filter", 0, Kind::Fixed, 4},
    {0x70, "protocol version", 0, Kind::ReadOnly, 1},
    {0x71, "product name", 0, Kind::ReadOnly, 0},
    {0x72, "serial number", 0, Kind::ReadOnly, 0},
    {0x73, "hardware version", 0, Kind::ReadOnly, 4},
    {0x74, "software version", 0, Kind::ReadOnly, 4},
    {0x75, "part number", 0, Kind::Special, 0},
};

} // namespace

// Returns nullptr for an id without a row; the ids have gaps, such as 0x04 and 0x32. The scan does
// not depend on the rows being sorted, but with a duplicate id only the first row would be found.
const Entry *find(quint8 id)
{
    for (const Entry &s : kEntries) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// With end() this forms a half-open range for a pointer loop: start here and stop when the pointer
// equals end().
const Entry *begin()
{
    return kEntries;
}

// Points one past the last entry and must not be dereferenced.
const Entry *end()
{
    // The count comes from the array's own size, so added rows are included without further
    // change. This works only while kEntries is a real array here; with a pointer, sizeof would
    // give the pointer's size.
    return kEntries + sizeof kEntries / sizeof kEntries[0];
}

} // namespace SimParams
