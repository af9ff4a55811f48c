/*
 * Keeps a sensor's memory as one flat byte array of fixed size, with typed access by offset. The
 * block functions count from the start of the parameter block; the accessors give 0 or an empty
 * text for reads out of range and drop such writes. A model fills a new image, recordJoin() and
 * recordUplink() then move the radio state on, and applyIdentity() and identity() convert between
 * a readable identity and the stored fields. The plain block and image setters leave the stored
 * CRC alone, so updateCrc() has to follow the last change to the parameter block.
 */
#include "sensorimage.h"

#include "sensormodel.h"
#include "simidentity.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QtEndian>

namespace {

quint32 crcTableEntry(quint32 index)
{
    quint32 c = index;
    for (int k = 0; k < 8; ++k)
        c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    return c;
}

struct CrcTable
{
    quint32 entries[256];
    CrcTable()
    {
        for (quint32 i = 0; i < 256; ++i)
            entries[i] = crcTableEntry(i);
    }
};

constexpr int kRssi = -71;
constexpr int kSnr = 9;
// How far the link's readings stray from one uplink to the next: the same
// run every time.
const int kRssiSteps[] = {0, -2, 1, -3, 2, -1};
const int kSnrSteps[] = {0, 5, -3, 8, -6, 2};

// Live status block of a sensor (32 bytes): battery, join state, power,
// RSSI, SNR, frame counters and the channel-mask words.
void fillStatusBlock(QByteArray &bytes, bool powered)
{
    uchar *s = reinterpret_cast<uchar *>(bytes.data()) + SensorImage::InfoStatus;
    s[0] = 92;                       // battery percent
    s[1] = powered ? 1 : 0;          // joined
    s[2] = powered ? 1 : 0;          // power
    s[3] = static_cast<uchar>(kRssi);
    qToLittleEndian<qint16>(kSnr, s + 4);
    qToLittleEndian<qint32>(1287, s + 8);
    qToLittleEndian<qint32>(43, s + 12);
    qToLittleEndian<quint16>(1, s + 16);
    qToLittleEndian<quint16>(0x00FF, s + 18);
}

// LoRaWAN registers of an EU868 node: keys, delays, channels, region.
void fillLoraRegisters(SensorImage &img, const SensorModel &model)
{
    // The setBlock calls take offsets within the parameter block and need base added;
    // setLoraRegister takes the bare register number.
    const int base = SensorImage::BlockLoraRegisters;
    img.setLoraRegister(0, 0);                  // working mode
    img.setLoraRegister(1, 1);                  // join: OTAA (the node layout holds 1 - join type)
    img.setLoraRegister(2, 1);                  // ADR
    const QByteArray serial(model.serialNumber);
    // A fixed three-byte prefix and ten digits of the serial number, from its second character on,
    // make the eight bytes. A shorter serial number leaves the tail at zero.
    const QByteArray devEui = QByteArray::fromHex("5CF09B" + serial.mid(1, 10));
    for (int i = 0; i < 8; ++i)
        img.setLoraRegister(11 + i, static_cast<quint8>(i < devEui.size() ? devEui.at(i) : 0));
    const QByteArray appEui = QByteArray::fromHex("24E124C0002A0001");
    for (int i = 0; i < 8; ++i)
        img.setLoraRegister(19 + i, static_cast<quint8>(appEui.at(i)));
    const QByteArray appKey = QByteArray::fromHex("55F4FDDE981F580B51D34A922307BE46");
    for (int i = 0; i < 16; ++i)
        img.setLoraRegister(59 + i, static_cast<quint8>(appKey.at(i)));
    img.setBlockU32(base + 75, 1000);           // RX1 delay
    img.setBlockU32(base + 79, 2000);           // RX2 delay
    img.setBlockU32(base + 83, 5000);           // join delay 1
    img.setLoraRegister(91, 0);                 // TX power
    img.setLoraRegister(92, 85);                // application port
    img.setLoraRegister(93, 0);                 // unconfirmed uplinks
    img.setBlockU16(base + 94, 0x0007);         // channel mask word 1
    const quint32 channels[3] = {868100000u, 868300000u, 868500000u};
    for (int c = 0; c < 3; ++c) {
        // A channel takes five bytes, a 32-bit frequency in Hz and one byte more: channel 1 has
        // its frequency at 111 and its last byte at 115.
        img.setBlockU32(base + 106 + 5 * c, channels[c]);
        img.setLoraRegister(106 + 5 * c + 4, 0x50);
    }
    img.setLoraRegister(186, 0);                // data rate
    img.setBlockU32(base + 187, 869525000u);    // RX2 frequency
    img.setLoraRegister(191, 0);                // RX2 data rate
    img.setLoraRegister(197, 3);                // join trials
    img.setLoraRegister(198, 1);                // retransmissions
    img.setLoraRegister(SensorImage::RegisterRegion, 4); // EU868
    img.setLoraRegister(216, 3);                // LoRaWAN version
    // The same start values as fillStatusBlock() writes at s + 8 and s + 12, so both copies of the
    // frame counters begin equal in a new image.
    img.setBlockU32(base + 248, 1287);
    img.setBlockU32(base + 252, 43);
}

} // namespace

// With seed 0 a block of zeros has CRC 0, so the stored CRC of this blank image already matches
// without updateCrc().
SensorImage::SensorImage()
    : m_bytes(ImageSize, '\0')
{
}

SensorImage::SensorImage(const SensorModel &model)
    : m_bytes(ImageSize, '\0')
{
    const QByteArray product(model.productName);
    if (product.size() > 4) {
        // Names longer than the short field are reported through the long one.
        setBlockText(BlockProductName, 4, "0000");
        setBlockText(BlockLongName, 8, product);
    } else {
        setBlockText(BlockProductName, 4, product);
    }
    setBlockText(BlockSerial, 16, model.serialNumber);
    setBlockText(BlockHardware, 4, model.hardware);
    setBlockText(BlockSoftware, 4, model.software);
    setBlockText(BlockPn69, 3, "EU");
    setBlockText(BlockPn72, 5, "868");
    if (model.isSv()) {
        setBlockText(BlockSv92, 9, "EU868");
        setBlockText(BlockSv101, 9, model.probe);
    } else {
        setBlockText(BlockPn64, 5, "0000");
        setBlockText(BlockPn77, 5, "0000");
        setBlockText(BlockPn82, 5, "0000");
        setBlockText(BlockPn87, 5, model.oemCode);
    }
    fillSettings(model);
    setPassword("123456");
    for (int i = 0; i < 7; ++i)
        setReading(i, model.readings[i]);
    setClock(static_cast<quint32>(QDateTime::currentSecsSinceEpoch()));
    fillStatusBlock(m_bytes, true);
    setPowerOn(true);
    // Must stay last, because the lines above write to the block that the CRC covers.
    updateCrc();
}

void SensorImage::fillSettings(const SensorModel &model)
{
    setBlockByte(BlockSetting02, 0);
    setBlockU16(BlockCollectInterval, 300);
    setBlockU16(BlockReportInterval, 600);
    setBlockByte(BlockScreenSleep, model.hasScreen ? 1 : 0);
    // Bit k of collectSlots becomes the first byte of slot k, whose settings start 16 * k bytes
    // on: 0x05 enables slots 0 and 2.
    for (int slot = 0; slot < 7; ++slot)
        setBlockByte(BlockSensorSettings + 16 * slot, (model.collectSlots >> slot) & 1);
    fillLoraRegisters(*this, model);
}

// n must not be negative, as its remainder indexes the step tables. With n = 7 the step is 1,
// which gives RSSI -71 - 2 = -73 and SNR 9 + 5 = 14. An even n also counts a downlink.
void SensorImage::recordUplink(int n)
{
    const int reg = BlockLoraRegisters;
    setBlockU32(reg + RegisterUplinks, blockU32(reg + RegisterUplinks) + 1);
    if (n % 2 == 0)
        setBlockU32(reg + RegisterDownlinks, blockU32(reg + RegisterDownlinks) + 1);
    if (loraRegister(RegisterAdr) != 0)
        setLoraRegister(RegisterDataRate, quint8((loraRegister(RegisterDataRate) + 1) % 6));
    const int step = n % int(sizeof kRssiSteps / sizeof kRssiSteps[0]);
    uchar *s = reinterpret_cast<uchar *>(m_bytes.data()) + InfoStatus;
    s[3] = static_cast<uchar>(kRssi + kRssiSteps[step]);
    qToLittleEndian<qint16>(qint16(kSnr + kSnrSteps[step]), s + 4);
    qToLittleEndian<quint32>(blockU32(reg + RegisterUplinks), s + 8);
    qToLittleEndian<quint32>(blockU32(reg + RegisterDownlinks), s + 12);
}

// The same seed gives the same sequence of draws, so a run can be repeated. If the first draw
// equals the current session, for instance because a seed is used twice in a row, the loop takes
// the next one.
void SensorImage::recordJoin(quint32 seed)
{
    const int reg = BlockLoraRegisters;
    // Address, 20 bytes in between and two 16-byte keys, which is why the old keys are found at 24
    // and 40 below. This relies on the key registers starting 24 bytes after the address.
    const QByteArray before = m_bytes.mid(ParamOffset + reg + RegisterDevAddr, 4 + 20 + 32);
    QRandomGenerator session(seed);
    // A new session differs from the old in its address and both keys.
    do {
        setBlockU32(reg + RegisterDevAddr, 0x26000000u | (session.generate() & 0x01ffffffu));
        for (int i = 0; i < 32; ++i)
            setLoraRegister(RegisterSessionKeys + i, quint8(session.bounded(256)));
    } while (blockU32(reg + RegisterDevAddr) == qFromLittleEndian<quint32>(before.constData())
             || m_bytes.mid(ParamOffset + reg + RegisterSessionKeys, 16) == before.mid(24, 16)
             || m_bytes.mid(ParamOffset + reg + RegisterSessionKeys + 16, 16) == before.mid(40, 16));
    setBlockU32(reg + RegisterUplinks, 0);
    setBlockU32(reg + RegisterDownlinks, 0);
    uchar *s = reinterpret_cast<uchar *>(m_bytes.data()) + InfoStatus;
    s[1] = 1;
    qToLittleEndian<quint32>(0, s + 8);
    qToLittleEndian<quint32>(0, s + 12);
}

// Wipes and refills the parameter block from BlockPassword on, while what lies before it is
// carried over as the identity. The power state is read before the wipe and put back afterwards,
// so a reset does not switch the sensor on or off.
void SensorImage::resetSettings(const SensorModel &model, const QByteArray &password)
{
    const QByteArray identity = m_bytes.mid(ParamOffset, BlockPassword);
    const bool powered = powerOn();
    for (int i = ParamOffset + BlockPassword; i < ParamOffset + ParamSize; ++i)
        m_bytes[i] = '\0';
    m_bytes.replace(ParamOffset, identity.size(), identity);
    fillSettings(model);
    setPassword(password);
    setPowerOn(powered);
    updateCrc();
}

// Nothing is inverted at the start or end, unlike in the common CRC-32, so a result can be passed
// as the seed for the next piece. Null or empty data gives 0 whatever the seed, and a negative
// length returns the seed.
quint32 SensorImage::crc32(quint32 seed, const char *data, int len)
{
    static const CrcTable table;
    if (!data || len == 0)
        return 0;
    if (len < 0)
        return seed;
    quint32 crc = seed;
    for (int i = 0; i < len; ++i)
        crc = table.entries[(crc ^ static_cast<uchar>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

quint32 SensorImage::crc32(quint32 seed, const QByteArray &data)
{
    return crc32(seed, data.constData(), data.size());
}

// Cuts or zero-pads the input to ImageSize. Other methods point straight into the array and count
// on that fixed size.
void SensorImage::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes.left(ImageSize);
    if (m_bytes.size() < ImageSize)
        m_bytes.append(QByteArray(ImageSize - m_bytes.size(), '\0'));
}

quint32 SensorImage::storedCrc() const
{
    return imageU32(CrcOffset);
}

quint32 SensorImage::computedCrc() const
{
    return crc32(0, m_bytes.constData() + ParamOffset, ParamSize);
}

void SensorImage::updateCrc()
{
    setImageU32(CrcOffset, computedCrc());
}

quint8 SensorImage::blockByte(int offset) const
{
    return imageByte(ParamOffset + offset);
}

void SensorImage::setBlockByte(int offset, quint8 value)
{
    setImageByte(ParamOffset + offset, value);
}

quint16 SensorImage::blockU16(int offset) const
{
    // The limit is the parameter block, not the image, so a value may not run past the block's
    // end: at offset ParamSize - 1 this gives 0.
    if (offset < 0 || offset + 2 > ParamSize)
        return 0;
    return qFromLittleEndian<quint16>(m_bytes.constData() + ParamOffset + offset);
}

void SensorImage::setBlockU16(int offset, quint16 value)
{
    if (offset < 0 || offset + 2 > ParamSize)
        return;
    qToLittleEndian<quint16>(value, m_bytes.data() + ParamOffset + offset);
}

quint32 SensorImage::blockU32(int offset) const
{
    if (offset < 0 || offset + 4 > ParamSize)
        return 0;
    return imageU32(ParamOffset + offset);
}

void SensorImage::setBlockU32(int offset, quint32 value)
{
    if (offset < 0 || offset + 4 > ParamSize)
        return;
    setImageU32(ParamOffset + offset, value);
}

// A field filled to its full size has no terminating zero and is returned whole; otherwise the
// text ends at the first zero.
QByteArray SensorImage::blockText(int offset, int size) const
{
    if (offset < 0 || size < 0 || offset + size > ParamSize)
        return QByteArray();
    QByteArray field = m_bytes.mid(ParamOffset + offset, size);
    const int nul = field.indexOf('\0');
    return nul < 0 ? field : field.left(nul);
}

void SensorImage::setBlockText(int offset, int size, const QByteArray &text)
{
    if (offset < 0 || size < 0 || offset + size > ParamSize)
        return;
    QByteArray field = text.left(size);
    // The zero padding erases the rest of a longer old text: AB written over WXYZ leaves AB and
    // two zeros.
    field.append(QByteArray(size - field.size(), '\0'));
    m_bytes.replace(ParamOffset + offset, size, field);
}

quint8 SensorImage::imageByte(int offset) const
{
    if (offset < 0 || offset >= ImageSize)
        return 0;
    return static_cast<quint8>(m_bytes.at(offset));
}

void SensorImage::setImageByte(int offset, quint8 value)
{
    if (offset < 0 || offset >= ImageSize)
        return;
    m_bytes[offset] = static_cast<char>(value);
}

quint32 SensorImage::imageU32(int offset) const
{
    if (offset < 0 || offset + 4 > ImageSize)
        return 0;
    return qFromLittleEndian<quint32>(m_bytes.constData() + offset);
}

void SensorImage::setImageU32(int offset, quint32 value)
{
    if (offset < 0 || offset + 4 > ImageSize)
        return;
    qToLittleEndian<quint32>(value, m_bytes.data() + offset);
}

QString SensorImage::productName() const
{
    const QByteArray shortName = blockText(BlockProductName, 4);
    // The text 0000 in the short field is the marker that the constructor and applyIdentity() set
    // for names over four characters.
    if (shortName == "0000")
        return QString::fromLatin1(blockText(BlockLongName, 8));
    return QString::fromLatin1(shortName);
}

QString SensorImage::serialNumber() const
{
    return QString::fromLatin1(blockText(BlockSerial, 16));
}

void SensorImage::setPowerOn(bool on)
{
    setBlockByte(BlockPower, on ? 1 : 0);
    // The live status block reports the same state, and a sensor that is
    // off has left its network.
    setImageByte(InfoStatus + 2, on ? 1 : 0);
    setImageByte(InfoStatus + 1, on ? 1 : 0);
}

// Rebuilds the part number from its fields. Without sv the letters and the band form the first
// group and four more always follow, even when empty: EU, 868 and 1234 alone give EU868-1234---.
// With sv, empty groups among the first four are left out and the band comes last.
SimIdentity SensorImage::identity(bool sv) const
{
    SimIdentity id;
    const QByteArray shortName = blockText(BlockProductName, 4);
    id.productName = shortName == "0000" ? blockText(BlockLongName, 8) : shortName;
    id.serialNumber = blockText(BlockSerial, 16);
    id.hardware = blockText(BlockHardware, 4);
    id.firmware = blockText(BlockSoftware, 4);
    QList<QByteArray> groups;
    if (sv) {
        for (int f : {int(BlockSv92), int(BlockSv101), int(BlockSv110), int(BlockSv119)}) {
            const QByteArray g = blockText(f, 9);
            if (!g.isEmpty())
                groups.append(g);
        }
        groups.append(blockText(BlockPn72, 5));
    } else {
        groups.append(blockText(BlockPn69, 3) + blockText(BlockPn72, 5));
        for (int f : {int(BlockPn64), int(BlockPn77), int(BlockPn82), int(BlockPn87)})
            groups.append(blockText(f, 5));
        id.oemCode = blockText(BlockPn87, 5);
    }
    id.partNumber = groups.join('-');
    return id;
}

// Empty members of id leave the stored fields as they are. The checks come before the first write,
// so a refused identity changes nothing; error may be null.
bool SensorImage::applyIdentity(const SimIdentity &id, bool sv, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (sv && !id.oemCode.isEmpty())
        return fail(QStringLiteral("an SV sensor's part number has no OEM group"));
    // Splitting an empty text would yield one empty group and fail the next check, so it is turned
    // into an empty list, which means no change.
    const QList<QByteArray> groups = id.partNumber.isEmpty() ? QList<QByteArray>() : id.partNumber.split('-');
    if (!groups.isEmpty() && groups.size() < 2)
        return fail(QStringLiteral("a sensor's part number has at least two groups"));
    if (sv && groups.size() > 5)
        return fail(QStringLiteral("an SV sensor's part number has at most five groups"));
    if (!sv && groups.size() > 5)
        return fail(QStringLiteral("an HB sensor's part number has at most five groups"));

    if (!id.productName.isEmpty()) {
        if (id.productName.size() > 4) {
            // Names longer than the short field are reported through the long one.
            setBlockText(BlockProductName, 4, "0000");
            setBlockText(BlockLongName, 8, id.productName);
        } else {
            setBlockText(BlockProductName, 4, id.productName);
            setBlockText(BlockLongName, 8, QByteArray());
        }
    }
    if (!id.serialNumber.isEmpty())
        setBlockText(BlockSerial, 16, id.serialNumber);
    if (!id.hardware.isEmpty())
        setBlockText(BlockHardware, 4, id.hardware);
    if (!id.firmware.isEmpty())
        setBlockText(BlockSoftware, 4, id.firmware);
    if (!groups.isEmpty()) {
        if (sv) {
            // region, probe and further groups, then the band last.
            const int fields[] = {BlockSv92, BlockSv101, BlockSv110, BlockSv119};
            // With EU868-X-868 the first two groups go to the first two fields, the other two
            // fields are cleared and 868 goes to the band field. Five groups fill all four fields
            // and the band.
            for (int k = 0; k < 4; ++k)
                setBlockText(fields[k], 9, k < groups.size() - 1 ? groups.at(k) : QByteArray());
            setBlockText(BlockPn72, 5, groups.last());
        } else {
            // "EU868": the letters and the band in their two fields.
            const QByteArray region = groups.at(0);
            int letters = 0;
            // Stops at the first digit: EU868 splits into EU and 868. Without a digit the whole
            // text counts as letters and the band becomes empty.
            while (letters < region.size() && !QChar::fromLatin1(region.at(letters)).isDigit())
                ++letters;
            setBlockText(BlockPn69, 3, region.left(letters));
            setBlockText(BlockPn72, 5, region.mid(letters));
            const int fields[] = {BlockPn64, BlockPn77, BlockPn82, BlockPn87};
            for (int k = 0; k < 4; ++k)
                setBlockText(fields[k], 5, groups.value(k + 1));
        }
    }
    // Comes after the part number, so a given OEM code wins over the fifth group, which goes to
    // the same field.
    if (!id.oemCode.isEmpty())
        setBlockText(BlockPn87, 5, id.oemCode);
    updateCrc();
    return true;
}
