#pragma once

#include <QByteArray>
#include <QString>

struct SensorModel;
struct SimIdentity;

// The sensor's 1158-byte parameter image: a 128-byte information block with
// the live readings, the 1024-byte parameter block with identity and
// settings, the parameter block's CRC, a reserved byte and the command byte
// the PC sends back with a write. Multi-byte values are little-endian.
class SensorImage
{
public:
    enum Layout {
        ImageSize = 1158,
        InfoSize = 128,
        ParamOffset = 128,
        ParamSize = 1024,
        CrcOffset = 0x480,
        ReservedOffset = 1156,
        CommandOffset = 1157,
        // Information block.
        InfoStatus = 0,
        InfoStatusSize = 32,
        InfoClock = 32,
        InfoReadings = 36,
        // Parameter block, counted from the block's start.
        BlockProductName = 0,
        BlockSerial = 10,
        BlockHardware = 27,
        BlockSoftware = 32,
        BlockLongName = 46,
        BlockPn64 = 64,
        BlockPn69 = 69,
        BlockPn72 = 72,
        BlockPn77 = 77,
        BlockPn82 = 82,
        BlockPn87 = 87,
        BlockSv92 = 92,
        BlockSv101 = 101,
        BlockSv110 = 110,
        BlockSv119 = 119,
        BlockPassword = 141,
        BlockSetting02 = 148,
        BlockPower = 151,
        BlockThreshold = 384,
        BlockCollectInterval = 448,
        BlockReportInterval = 450,
        BlockScreenSleep = 452,
        BlockAbnormal = 454,
        BlockOutputEnable = 460,
        BlockSensorSettings = 512,
        BlockLoraRegisters = 768,
        RegisterAdr = 2,
        RegisterDevAddr = 7,
        RegisterSessionKeys = 27,   // network key, then application key: 32 bytes
        RegisterDataRate = 186,
        RegisterUplinks = 248,
        RegisterDownlinks = 252,
        RegisterRegion = 205
    };

    SensorImage();
    explicit SensorImage(const SensorModel &model);

    // CRC-32 with the reflected IEEE polynomial, started from the caller's
    // seed and not inverted at the end; the image uses seed 0.
    static quint32 crc32(quint32 seed, const char *data, int len);
    static quint32 crc32(quint32 seed, const QByteArray &data);

    const QByteArray &bytes() const { return m_bytes; }
    void setBytes(const QByteArray &bytes);
    QByteArray paramBlock() const { return m_bytes.mid(ParamOffset, ParamSize); }

    quint32 storedCrc() const;
    quint32 computedCrc() const;
    void updateCrc();

    // Field access by block offset (parameter block) or image offset.
    quint8 blockByte(int offset) const;
    void setBlockByte(int offset, quint8 value);
    quint16 blockU16(int offset) const;
    void setBlockU16(int offset, quint16 value);
    quint32 blockU32(int offset) const;
    void setBlockU32(int offset, quint32 value);
    QByteArray blockText(int offset, int size) const;
    void setBlockText(int offset, int size, const QByteArray &text);
    quint8 imageByte(int offset) const;
    void setImageByte(int offset, quint8 value);
    quint32 imageU32(int offset) const;
    void setImageU32(int offset, quint32 value);

    QString productName() const;
    QString serialNumber() const;
    QByteArray password() const { return blockText(BlockPassword, 6); }
    void setPassword(const QByteArray &password) { setBlockText(BlockPassword, 6, password); }
    bool powerOn() const { return blockByte(BlockPower) == 1; }
    void setPowerOn(bool on);
    quint16 reportInterval() const { return blockU16(BlockReportInterval); }
    quint16 collectInterval() const { return blockU16(BlockCollectInterval); }
    quint8 loraRegister(int reg) const { return blockByte(BlockLoraRegisters + reg); }
    void setLoraRegister(int reg, quint8 value) { setBlockByte(BlockLoraRegisters + reg, value); }
    quint8 regionIndex() const { return loraRegister(RegisterRegion); }
    quint32 reading(int index) const { return imageU32(InfoReadings + 4 * index); }
    void setReading(int index, quint32 value) { setImageU32(InfoReadings + 4 * index, value); }
    quint32 clock() const { return imageU32(InfoClock); }
    void setClock(quint32 unixTime) { setImageU32(InfoClock, unixTime); }
    quint8 commandByte() const { return imageByte(CommandOffset); }

    // What the sensor does by itself on its network. An uplink, the n-th
    // since the last join: the uplink frame counter counts up, the downlink
    // one on every other uplink (a downlink came), the data rate moves to
    // the next of 0-5 with ADR on, and the status block shows the counters
    // and a fresh RSSI and SNR. A join: a new device address and session
    // keys drawn from seed, both counters from 0, the status block joined.
    void recordUplink(int n);
    void recordJoin(quint32 seed);

    // The identity fields of the parameter block. An SV sensor's part number
    // is region-probe[-...]-band, an HB sensor's region-0000-0000-0000-OEM;
    // a part number given whole is spread over the same fields, and an OEM
    // code goes to the HB layout's last group (an SV layout has none: false).
    SimIdentity identity(bool sv) const;
    bool applyIdentity(const SimIdentity &identity, bool sv, QString *error = nullptr);

    // The parameter block a factory reset brings back: the model's settings
    // with the identity of this image kept and the given password.
    void resetSettings(const SensorModel &model, const QByteArray &password);

private:
    void fillSettings(const SensorModel &model);

    QByteArray m_bytes;
};
