#include "localresponder.h"

#include <QtEndian>

#include <cstring>

namespace LocalResponder {

namespace {

using NfcImage::Area;

// Serial-port record p as the sensor reports it: 65 bytes gathered from its
// 208-byte record. A 32-bit value contributes its low byte only.
const QVector<Piece> kSerialPortReply = {
    {0, 8}, {8, 1}, {12, 1}, {16, 1}, {20, 10}, {172, 32}, {30, 4}, {40, 2}, {35, 4}, {42, 2},
};

// The low 16 bits of the seven 32-bit readings.
const QVector<Piece> kReadings = {
    {36, 2}, {40, 2}, {44, 2}, {48, 2}, {52, 2}, {56, 2}, {60, 2},
};

GetRow plain(uint8_t id, const char *name, Area area, QVector<Piece> pieces)
{
    return {id, name, GetKind::Pieces, area, false, 0, 0, 0, 0, std::move(pieces), GetTail::None, 0};
}

GetRow record(uint8_t id, const char *name, int base, int stride, int first, int last,
              QVector<Piece> pieces, GetTail tail = GetTail::None, int tailSize = 0)
{
    return {id, name, GetKind::Pieces, NfcImage::Block, true, base, stride, first, last,
            std::move(pieces), tail, tailSize};
}

GetRow special(uint8_t id, const char *name, GetKind kind)
{
    return {id, name, kind, NfcImage::Block, false, 0, 0, 0, 0, {}, GetTail::None, 0};
}

const QVector<GetRow> kGetTable = {
    plain(0x02, "PARAM_02", NfcImage::Block, {{148, 1}}),
    record(0x03, "PARAM_UART_CONFIG", 152, NfcImage::SerialPortRecordStride, 0, 2, kSerialPortReply),
    plain(0x06, "PARAM_SENSOR_SETTINGS", NfcImage::Block, {{512, 112}}),
    plain(0x0b, "PARAM_DEVICE_TIME", NfcImage::Info, {{32, 4}}),
    plain(0x21, "PARAM_STATUS_DATA", NfcImage::Info, {{0, 32}}),
    plain(0x28, "PARAM_REPORT_INTERVAL", NfcImage::Block, {{450, 2}}),
    plain(0x29, "PARAM_COLLECT_INTERVAL", NfcImage::Block, {{448, 2}}),
    record(0x2f, "PARAM_MODBUS_CHANNEL", 568, NfcImage::ModbusChannelStride, 1, 16,
           {{0, 3}, {4, 1}, {8, 4}}, GetTail::ChannelName),
    plain(0x30, "PARAM_MODBUS_SETTINGS", NfcImage::Block, {{556, 12}}),
    special(0x50, "PARAM_LORA_REGISTERS", GetKind::Registers),
    plain(0x51, "PARAM_SENSOR_DATA", NfcImage::Info, kReadings),
    record(0x52, "PARAM_THRESHOLD_RULE", 384, 0, 1, 1, {{0, 14}}, GetTail::ZeroBytes, 3),
    record(0x53, "PARAM_GPIO_CONFIG", 512, NfcImage::GpioRecordStride, 1, 2, {{0, 1}, {4, 1}, {8, 1}}),
    record(0x54, "PARAM_AI_CONFIG", 540, NfcImage::AnalogInputStride, 1, 2, {{0, 1}, {4, 1}}),
    plain(0x55, "PARAM_AI_SETTINGS", NfcImage::Block, {{536, 4}}),
    plain(0x58, "PARAM_OUTPUT_ENABLE", NfcImage::Block, {{460, 2}}),
    plain(0x5b, "PARAM_POWER_FLAG", NfcImage::Block, {{151, 1}}),
    plain(0x62, "PARAM_SCREEN_AUTO_SLEEP", NfcImage::Block, {{452, 1}}),
    plain(0x63, "PARAM_ABNORMAL_FILTER", NfcImage::Block, {{454, 1}, {456, 2}, {458, 1}}),
    special(0x70, "PARAM_PROTOCOL_VERSION", GetKind::Constant),
    special(0x71, "PARAM_PRODUCT_NAME", GetKind::ProductName),
    plain(0x72, "PARAM_SERIAL_NUMBER", NfcImage::Block, {{10, 16}}),
    plain(0x73, "PARAM_HARDWARE_VERSION", NfcImage::Block, {{27, 4}}),
    plain(0x74, "PARAM_SOFTWARE_VERSION", NfcImage::Block, {{32, 4}}),
    special(0x75, "PARAM_PART_NUMBER", GetKind::PartNumber),
};

SetRow setPlain(uint8_t id, const char *name, QVector<SetPiece> pieces, bool partial = false,
                int minValue = 0)
{
    return {id, name, SetKind::Pieces, false, 0, 0, 0, 0, std::move(pieces), partial, minValue};
}

SetRow setRecord(uint8_t id, const char *name, int base, int stride, int first, int last,
                 QVector<SetPiece> pieces)
{
    return {id, name, SetKind::Pieces, true, base, stride, first, last, std::move(pieces), false, 0};
}

SetRow setSpecial(uint8_t id, const char *name, SetKind kind)
{
    return {id, name, kind, false, 0, 0, 0, 0, {}, false, 0};
}

const QVector<SetRow> kSetTable = {
    setPlain(0x02, "PARAM_02", {{0, 148, 1, 1}}),
    // Shorter sensor settings leave the rest of the block as it was.
    setPlain(0x06, "PARAM_SENSOR_SETTINGS", {{0, 512, 112, 112}}, true),
    // Old password (not compared), then the new one.
    setPlain(0x11, "PARAM_PASSWORD", {{6, 141, 6, 6}}),
    setPlain(0x28, "PARAM_REPORT_INTERVAL", {{0, 450, 2, 2}}),
    // The tag holds any 16-bit collecting interval (a sensor's own may be
    // under a minute): what is written goes there, or a restore that says it
    // was done would leave another value.
    setPlain(0x29, "PARAM_COLLECT_INTERVAL", {{0, 448, 2, 2}}),
    setSpecial(0x50, "PARAM_LORA_REGISTERS", SetKind::Registers),
    setRecord(0x52, "PARAM_THRESHOLD_RULE", 384, 0, 1, 1, {{1, 0, 14, 14}}),
    // GPIO record: a at +0, b as a 32-bit value at +4, c at +8 and a zero at +9.
    setRecord(0x53, "PARAM_GPIO_CONFIG", 512, NfcImage::GpioRecordStride, 1, 2,
              {{1, 0, 1, 1}, {2, 4, 1, 4}, {3, 8, 1, 2}}),
    setRecord(0x54, "PARAM_AI_CONFIG", 540, NfcImage::AnalogInputStride, 1, 2,
              {{1, 0, 1, 1}, {2, 4, 1, 4}}),
    setPlain(0x55, "PARAM_AI_SETTINGS", {{0, 536, 4, 4}}),
    setPlain(0x58, "PARAM_OUTPUT_ENABLE", {{0, 460, 2, 2}}),
    setPlain(0x62, "PARAM_SCREEN_AUTO_SLEEP", {{0, 452, 1, 1}}),
    setPlain(0x63, "PARAM_ABNORMAL_FILTER", {{0, 454, 1, 1}, {1, 456, 2, 2}, {3, 458, 1, 1}}),
    setSpecial(0x75, "PARAM_PART_NUMBER", SetKind::RegionName),
};

// "US915_HYBRID" holds "US915", so it has to be tried first.
const QVector<RegionName> kRegionNames = {
    {"CN470", LORA_REGION_CN470},
    {"EU433", LORA_REGION_EU433},
    {"AS923", LORA_REGION_AS923},
    {"AU915", LORA_REGION_AU915},
    {"EU868", LORA_REGION_EU868},
    {"KR920", LORA_REGION_KR920},
    {"IN865", LORA_REGION_IN865},
    {"US915_HYBRID", LORA_REGION_US915_HYBRID},
    {"US915", LORA_REGION_US915},
    {"CN779", LORA_REGION_CN779},
    {"RU864", LORA_REGION_RU864},
};

// Where the region name's first five bytes go: the 3-character field takes
// two, the 5-character field at 72 three.
const int kRegionTextTargets[5] = {69, 70, 72, 73, 74};

constexpr int kRegisterWindow = 256;

const GetRow *findGet(uint8_t id)
{
    for (const GetRow &row : kGetTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

const SetRow *findSet(uint8_t id)
{
    for (const SetRow &row : kSetTable)
        if (row.id == id)
            return &row;
    return nullptr;
}

// A NUL-padded text field: up to its first NUL, never past its size.
QByteArray fieldText(const uint8_t *block, int offset, int size)
{
    const auto *start = reinterpret_cast<const char *>(block + offset);
    return QByteArray(start, int(qstrnlen(start, uint(size))));
}

QByteArray fieldText(const uint8_t *block, NfcImage::Field f)
{
    const NfcImage::FieldInfo &info = NfcImage::field(f);
    return fieldText(block, info.offset, info.size);
}

// Appends to a text of at most PartNumberMax characters; what does not fit is
// cut, and once full nothing more is added.
class PartText
{
public:
    bool isEmpty() const { return m_text.isEmpty(); }
    void add(const QByteArray &part)
    {
        if (m_full)
            return;
        const int room = PartNumberMax - m_text.size();
        if (part.size() > room) {
            m_text.append(part.left(room));
            m_full = true;
            return;
        }
        m_text.append(part);
    }
    QByteArray text() const { return m_text; }

private:
    QByteArray m_text;
    bool m_full = false;
};

// A register window [addr, addr + count) cut to the 256 registers.
int registerCount(int addr, int count)
{
    return qBound(0, count, kRegisterWindow - addr);
}

int readPieces(const GetRow &row, const uint8_t *area, int recordBase, uint8_t *reply)
{
    int n = 0;
    for (const Piece &piece : row.pieces) {
        std::memcpy(reply + n, area + recordBase + piece.offset, size_t(piece.size));
        n += piece.size;
    }
    switch (row.tail) {
    case GetTail::None:
        break;
    case GetTail::ZeroBytes:
        std::memset(reply + n, 0, size_t(row.tailSize));
        n += row.tailSize;
        break;
    case GetTail::ChannelName: {
        const QByteArray name = fieldText(area, recordBase + NfcImage::ModbusChannelNameOffset,
                                          NfcImage::ModbusChannelNameSize);
        std::memcpy(reply + n, name.constData(), size_t(name.size()));
        n += name.size();
        break;
    }
    }
    return n;
}

int recordBase(int base, int stride, int first, int index)
{
    return base + stride * (index - first);
}

bool writePieces(const SetRow &row, uint8_t *block, int base, const uint8_t *data, int len)
{
    // Check every piece first, so a short request stores nothing at all.
    if (!row.partial) {
        for (const SetPiece &piece : row.pieces)
            if (piece.dataOffset + piece.size > len)
                return false;
    }
    if (row.minValue > 0) {
        if (len < 2 || qFromLittleEndian<quint16>(data) < row.minValue)
            return false;
    }
    for (const SetPiece &piece : row.pieces) {
        const int n = qBound(0, len - piece.dataOffset, piece.size);
        uint8_t *target = block + base + piece.offset;
        std::memcpy(target, data + piece.dataOffset, size_t(n));
        if (piece.width > piece.size)
            std::memset(target + piece.size, 0, size_t(piece.width - piece.size));
    }
    return true;
}

} // namespace

const QVector<GetRow> &getTable()
{
    return kGetTable;
}

const QVector<SetRow> &setTable()
{
    return kSetTable;
}

const QVector<RegionName> &regionNames()
{
    return kRegionNames;
}

int regionIndex(const QByteArray &text)
{
    for (const RegionName &region : kRegionNames)
        if (text.contains(region.name))
            return region.index;
    return -1;
}

QByteArray buildPartNumberSv(const uint8_t *block)
{
    PartText text;
    text.add(fieldText(block, NfcImage::SvPartField92));
    for (NfcImage::Field f : {NfcImage::SvPartField101, NfcImage::SvPartField110, NfcImage::SvPartField119}) {
        const QByteArray part = fieldText(block, f);
        if (!part.isEmpty())
            text.add("-" + part);
    }
    const QByteArray region = fieldText(block, NfcImage::PartField72);
    if (!region.isEmpty())
        text.add(text.isEmpty() ? region : "-" + region);
    return text.text();
}

QByteArray buildPartNumber(const uint8_t *block)
{
    PartText text;
    text.add(fieldText(block, NfcImage::PartField69));
    text.add(fieldText(block, NfcImage::PartField72));
    // The field at 64 is always added, so after other text an empty one
    // still leaves its "-".
    const QByteArray base = fieldText(block, NfcImage::PartField64);
    text.add(text.isEmpty() ? base : "-" + base);
    for (NfcImage::Field f : {NfcImage::PartField77, NfcImage::PartField82, NfcImage::PartField87}) {
        const QByteArray part = fieldText(block, f);
        if (!part.isEmpty())
            text.add(text.isEmpty() ? part : "-" + part);
    }
    return text.text();
}

bool passwordMatches(const uint8_t *block, const uint8_t *payload, int len)
{
    if (!block)
        return false;
    // Bytes past the payload count as its terminator.
    char given[7] = {};  // six characters and a terminator
    if (payload && len > 0)
        std::memcpy(given, payload, size_t(qMin(len, 6)));
    const NfcImage::FieldInfo &pw = NfcImage::field(NfcImage::Password);
    return std::strncmp(given, reinterpret_cast<const char *>(block + pw.offset), size_t(pw.size)) == 0;
}

int readDeviceParams(const NfcImageView &image, const QString &productName,
                     const uint8_t *payload, int len, uint8_t *reply)
{
    if (!payload || len < 1 || !reply)
        return 0;
    const GetRow *row = findGet(payload[0]);
    if (!row)
        return 0;
    const uint8_t *args = payload + 1;
    const int argc = len - 1;

    switch (row->kind) {
    case GetKind::Constant:
        reply[0] = ProtocolVersion;
        return 1;
    case GetKind::ProductName: {
        if (!image.block)
            return 0;
        const NfcImage::FieldInfo &name = NfcImage::field(NfcImage::ProductName);
        const NfcImage::FieldInfo &longName = NfcImage::field(NfcImage::LongProductName);
        const bool useLong = std::memcmp(image.block + name.offset, "0000", 4) == 0;
        const NfcImage::FieldInfo &f = useLong ? longName : name;
        std::memcpy(reply, image.block + f.offset, size_t(f.size));
        return f.size;
    }
    case GetKind::PartNumber: {
        if (!image.block)
            return 0;
        // The HB layout belongs to the tags that say they are HB sensors; a
        // tag whose name holds neither family (its own name, "KD400") is the
        // SV sensor the worker takes it for, and its part number is laid out
        // as an SV sensor's: read the HB way, a KD400 tag's came out as "EU868-".
        const bool hbLayout = productName.contains(QLatin1String("HB")) && !productName.contains(QLatin1String("SV"));
        const QByteArray text = hbLayout ? buildPartNumber(image.block) : buildPartNumberSv(image.block);
        std::memcpy(reply, text.constData(), size_t(text.size()));
        return text.size();
    }
    case GetKind::Registers: {
        if (!image.block || argc < 2)
            return 0;
        const int addr = args[0];
        const int count = registerCount(addr, args[1]);
        const int window = NfcImage::field(NfcImage::LoraRegisters).offset;
        std::memcpy(reply, image.block + window + addr, size_t(count));
        return count;
    }
    case GetKind::Pieces:
        break;
    }

    const uint8_t *area = row->area == NfcImage::Info ? image.info : image.block;
    if (!area)
        return 0;
    int base = 0;
    if (row->indexed) {
        if (argc < 1)
            return 0;
        const int index = args[0];
        if (index < row->firstIndex || index > row->lastIndex)
            return 0;
        base = recordBase(row->base, row->stride, row->firstIndex, index);
    }
    return readPieces(*row, area, base, reply);
}

int writeDeviceParams(const NfcImageView &image, const uint8_t *payload, int len)
{
    if (!payload || len < 1)
        return 1;
    const SetRow *row = findSet(payload[0]);
    if (!row || !image.block)
        return 1;
    const uint8_t *data = payload + 1;
    const int n = len - 1;

    switch (row->kind) {
    case SetKind::Registers: {
        if (n < 2)
            return 1;
        const int addr = data[0];
        // A window past register 255 is cut there, and so is one that
        // announces more bytes than the request carries.
        const int count = qMin(registerCount(addr, data[1]), n - 2);
        const int window = NfcImage::field(NfcImage::LoraRegisters).offset;
        std::memcpy(image.block + window + addr, data + 2, size_t(count));
        return 0;
    }
    case SetKind::RegionName: {
        const QByteArray raw(reinterpret_cast<const char *>(data), n);
        const QByteArray text(raw.constData(), int(qstrnlen(raw.constData(), uint(raw.size()))));
        const int index = regionIndex(text);
        if (index >= 0)
            image.block[NfcImage::field(NfcImage::LoraRegion).offset] = uint8_t(index);
        for (int i = 0; i < 5; ++i)
            image.block[kRegionTextTargets[i]] = i < text.size() ? uint8_t(text.at(i)) : 0;
        return 0;
    }
    case SetKind::Pieces:
        break;
    }

    int base = 0;
    if (row->indexed) {
        if (n < 1)
            return 1;
        const int index = data[0];
        if (index < row->firstIndex || index > row->lastIndex)
            return 0;
        base = recordBase(row->base, row->stride, row->firstIndex, index);
    }
    return writePieces(*row, image.block, base, data, n) ? 0 : 1;
}

} // namespace LocalResponder
