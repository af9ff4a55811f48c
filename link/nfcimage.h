#pragma once

// The sensor's parameter image as the PC holds it between reading it through
// the tag and writing it back: a 128-byte information block, the 1024-byte
// parameter block, the block's CRC, a reserved byte and the command byte.
// The fields are data (fields()); everything that reads or writes the image
// takes its offsets from there.

#include <QByteArray>
#include <QVector>

#include <cstdint>

constexpr int NFC_IMAGE_SIZE = 1158;
constexpr int NFC_INFO_SIZE = 128;
constexpr int NFC_PARAM_OFFSET = 128;        // the parameter block in the image
constexpr int NFC_PARAM_SIZE = 1024;
constexpr int NFC_CRC_OFFSET = 0x480;        // CRC-32 of the parameter block
constexpr int NFC_RESERVED_OFFSET = 1156;    // never set by the PC
constexpr int NFC_DEVICE_CMD_OFFSET = 1157;  // `deviceCmd`
// The write sends the image from the parameter block on: the block, its
// CRC, the reserved byte and the command byte.
constexpr int NFC_WRITE_LENGTH = NFC_IMAGE_SIZE - NFC_PARAM_OFFSET;

// Command byte values: what the sensor should make of the written block.
constexpr uint8_t NFC_WRITE_PLAIN = 1;
constexpr uint8_t NFC_WRITE_JOIN_CHANGED = 2;
constexpr uint8_t NFC_WRITE_REGION_CHANGED = 3;

// LoRaWAN region index, as stored in register 205.
enum LoraRegion {
    LORA_REGION_CN470 = 0,
    LORA_REGION_EU433 = 1,
    LORA_REGION_AS923 = 2,
    LORA_REGION_AU915 = 3,
    LORA_REGION_EU868 = 4,
    LORA_REGION_KR920 = 5,
    LORA_REGION_IN865 = 6,
    LORA_REGION_US915 = 7,
    LORA_REGION_US915_HYBRID = 8,
    LORA_REGION_CN779 = 9,
    LORA_REGION_RU864 = 10,
};

namespace NfcImage {

// Which block an offset counts from.
enum Area {
    Info,   // from the image start
    Block,  // from the parameter block (image offset 128)
};

enum Field {
    StatusData,
    DeviceTime,
    Readings,
    ProductName,
    SerialNumber,
    HardwareVersion,
    SoftwareVersion,
    LongProductName,
    PartField64,
    PartField69,
    PartField72,
    PartField77,
    PartField82,
    PartField87,
    SvPartField92,
    SvPartField101,
    SvPartField110,
    SvPartField119,
    Password,
    Setting02,
    PowerFlag,
    SerialPortRecords,
    ThresholdRule1,
    CollectInterval,
    ReportInterval,
    ScreenAutoSleep,
    FilterFirst,
    FilterValue,
    FilterLast,
    OutputEnables,
    SensorSettings,
    GpioRecords,
    AnalogInputs,
    AnalogSettings,
    ModbusSettings,
    ModbusChannels,
    LoraRegisters,
    LoraRegion,

    FieldCount
};

struct FieldInfo {
    Field field;
    const char *name;
    Area area;
    int offset;  // from the start of its area
    int size;    // a record table: the size of all its records
};

// Record tables inside the block: record n starts at offset + stride * (n - first).
constexpr int SerialPortRecordStride = 208;  // records 0, 1, 2
constexpr int GpioRecordStride = 12;         // records 1, 2
constexpr int AnalogInputStride = 8;         // inputs 1, 2 (at 540, 548)
constexpr int ModbusChannelStride = 28;      // channels 1 to 16
constexpr int ModbusChannelNameOffset = 12;
constexpr int ModbusChannelNameSize = 16;
constexpr int LoraRegionRegister = 205;

// The table of fields, in enum order. Several overlap on purpose (the
// sensor's own records do); nothing keeps them apart.
const QVector<FieldInfo> &fields();
const FieldInfo &field(Field f);

// Image offset of a field.
int imageOffset(const FieldInfo &info);

// The CRC stored at NFC_CRC_OFFSET, and the CRC of the parameter block as it
// stands. The image is NFC_IMAGE_SIZE bytes.
uint32_t storedCrc(const uint8_t *image);
uint32_t blockCrc(const uint8_t *image);
bool crcMatches(const uint8_t *image);
// Stores blockCrc() at NFC_CRC_OFFSET.
void storeCrc(uint8_t *image);

// Who the sensor of an image is: the bytes of its product name and serial
// number fields. Two images read from one sensor give the same bytes; the
// PC's edits never touch them.
QByteArray sensorIdentity(const uint8_t *image);

} // namespace NfcImage
