/*
 * Maps the sensor's parameter image: one table gives each field's area, offset and size, and the
 * functions below turn these into image positions. The CRC functions read, compute, compare and
 * store the checksum that follows the parameter block. They hold no state and work on the caller's
 * buffer without checking its length or for null, so the caller must pass a whole image. After the
 * last edit to the block, storeCrc() has to run, or crcMatches() will no longer hold.
 */
#include "nfcimage.h"

#include "nfcmessage.h"

#include <QtEndian>

namespace NfcImage {

namespace {

// Rows must stay in the order of the Field enum, because field() uses the enum value as the index;
// a swapped pair would silently give wrong offsets.
const QVector<FieldInfo> kFields = {
    {StatusData, "live status data", Info, 0, 32},
    {DeviceTime, "sensor clock", Info, 32, 4},
    {Readings, "sensor readings", Info, 36, 28},
    {ProductName, "product name", Block, 0, 4},
    {SerialNumber, "serial number", Block, 10, 16},
    {HardwareVersion, "hardware version", Block, 27, 4},
    {SoftwareVersion, "software version", Block, 32, 4},
    {LongProductName, "long product name", Block, 46, 8},
    {PartField64, "part number 64", Block, 64, 5},
    {PartField69, "part number 69", Block, 69, 3},
    {PartField72, "part number 72", Block, 72, 5},
    {PartField77, "part number 77", Block, 77, 5},
    {PartField82, "part number 82", Block, 82, 5},
    {PartField87, "part number 87", Block, 87, 5},
    {SvPartField92, "part number 92", Block, 92, 9},
    {SvPartField101, "part number 101", Block, 101, 9},
    {SvPartField110, "part number 110", Block, 110, 9},
    {SvPartField119, "part number 119", Block, 119, 9},
    {Password, "sensor password", Block, 141, 6},
    {Setting02, "setting 02", Block, 148, 1},
    {PowerFlag, "power flag", Block, 151, 1},
    {SerialPortRecords, "serial-port records", Block, 152, 3 * SerialPortRecordStride},
    {ThresholdRule1, "threshold rule 1", Block, 384, 14},
    {CollectInterval, "data collection interval", Block, 448, 2},
    {ReportInterval, "reporting interval", Block, 450, 2},
    {ScreenAutoSleep, "screen auto-sleep", Block, 452, 1},
    {FilterFirst, "abnormal-value filter byte", Block, 454, 1},
    {FilterValue, "abnormal-value filter value", Block, 456, 2},
    {FilterLast, "abnormal-value filter last byte", Block, 458, 1},
    {OutputEnables, "output enables", Block, 460, 2},
    {SensorSettings, "sensor settings block", Block, 512, 112},
    {GpioRecords, "GPIO records", Block, 512, 2 * GpioRecordStride},
    {AnalogInputs, "analog inputs", Block, 540, 2 * AnalogInputStride},
    {AnalogSettings, "analog-input settings", Block, 536, 4},
    {ModbusSettings, "Modbus settings", Block, 556, 12},
    {ModbusChannels, "Modbus channels", Block, 568, 16 * ModbusChannelStride},
    {LoraRegisters, "LoRaWAN register window", Block, 768, 256},
    {LoraRegion, "LoRaWAN region index", Block, 768 + LoraRegionRegister, 1},
};

} // namespace

const QVector<FieldInfo> &fields()
{
    // Catches a missing or extra row in debug builds only, and says nothing about their order.
    Q_ASSERT(kFields.size() == FieldCount);
    return kFields;
}

const FieldInfo &field(Field f)
{
    return kFields.at(f);
}

int imageOffset(const FieldInfo &info)
{
    // LoraRegion, for example, is at 768 + 205 = 973 in the block, so at 128 + 973 = 1101 in the
    // image.
    return info.area == Block ? NFC_PARAM_OFFSET + info.offset : info.offset;
}

uint32_t storedCrc(const uint8_t *image)
{
    return qFromLittleEndian<quint32>(image + NFC_CRC_OFFSET);
}

uint32_t blockCrc(const uint8_t *image)
{
    // Covers image bytes 128 to 1151; the CRC itself starts at 1152, so storing it doesn't change
    // the result.
    return nfc_crc32(0, image + NFC_PARAM_OFFSET, NFC_PARAM_SIZE);
}

bool crcMatches(const uint8_t *image)
{
    return storedCrc(image) == blockCrc(image);
}

void storeCrc(uint8_t *image)
{
    qToLittleEndian<quint32>(blockCrc(image), image + NFC_CRC_OFFSET);
}

QByteArray sensorIdentity(const uint8_t *image)
{
    QByteArray identity;
    for (const Field f : {ProductName, SerialNumber}) {
        const FieldInfo &info = field(f);
        // The explicit size keeps NUL padding, so the identity is always 4 + 16 = 20 bytes.
        identity.append(reinterpret_cast<const char *>(image + imageOffset(info)), info.size);
    }
    return identity;
}

} // namespace NfcImage
