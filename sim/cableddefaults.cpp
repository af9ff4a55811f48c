// The factory settings and live values of each cabled model.

#include "cableddevice.h"

#include "simparams.h"

#include <QtEndian>

#include <cstring>

namespace {

// Builds a little-endian record field by field.
class Record {
public:
    // size is a starting length, not a limit: put grows the record when a field goes past the end.
    // Bytes that no field sets stay zero.
    explicit Record(int size = 0) : bytes(size, '\0') {}
    Record &u8(int at, int v) { put(at, QByteArray(1, char(v))); return *this; }
    Record &u16(int at, int v)
    {
        QByteArray b(2, '\0');
        qToLittleEndian<quint16>(quint16(v), reinterpret_cast<uchar *>(b.data()));
        put(at, b);
        return *this;
    }
    // Takes qint64 so that both a full unsigned 32-bit value and a negative one fit before the
    // narrowing: -12 is stored as F4 FF FF FF.
    Record &u32(int at, qint64 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(quint32(v), reinterpret_cast<uchar *>(b.data()));
        put(at, b);
        return *this;
    }
    Record &f32(int at, float v)
    {
        quint32 raw;
        std::memcpy(&raw, &v, sizeof raw);
        return u32(at, raw);
    }
    // A text longer than field is cut so that it cannot run into the next field; a shorter one is
    // not padded and leaves the bytes behind it as they were. A text that fills the field has no
    // closing zero.
    Record &text(int at, const char *s, int field)
    {
        put(at, QByteArray(s).left(field));
        return *this;
    }
    Record &raw(int at, const QByteArray &b)
    {
        put(at, b);
        return *this;
    }
    QByteArray bytes;

private:
    void put(int at, const QByteArray &b)
    {
        // Grows first, so that the replace below swaps exactly b.size() bytes and shifts nothing:
        // a two-byte field at 4 of an empty record makes six zero bytes, then overwrites the last
        // two.
        if (bytes.size() < at + b.size())
            bytes.append(QByteArray(at + b.size() - bytes.size(), '\0'));
        bytes.replace(at, b.size(), b);
    }
};

QByteArray idx(int a)
{
    return QByteArray(1, char(a));
}

QByteArray idx(int a, int b)
{
    QByteArray k(1, char(a));
    k.append(char(b));
    return k;
}

// Frequencies are in hertz, and list channel k lies at first + k * step. In KR920's maskWord
// 0x007f bits 0 to 6 are set, which leaves its channel 7 off.
struct RegionPlan {
    const char *name;
    quint32 first;
    quint32 step;
    quint16 maskWord;
    int maskWords;  // words carried in the status block's channel mask
    quint32 rx2;    // the region's RX2 downlink frequency
};

// The row order is data: regionIndex writes a row's position into the LoRa registers and planFor
// falls back to row 4, so a row put in the middle changes both.
const RegionPlan kRegionPlans[] = {
    {"CN470", 470300000, 200000, 0x00ff, 6, 505300000},
    {"EU433", 433175000, 200000, 0x0007, 1, 434665000},
    {"AS923", 923200000, 200000, 0x00ff, 1, 923200000},
    {"AU915", 915200000, 200000, 0xff00, 5, 923300000},
    {"EU868", 868100000, 200000, 0x00ff, 1, 869525000},
    // The eighth list channel (923.5 MHz) lies above the band: it is off.
    {"KR920", 922100000, 200000, 0x007f, 1, 921900000},
    {"IN865", 865062500, 340000, 0x0007, 1, 866550000},
    {"US915", 902300000, 200000, 0x00ff, 5, 923300000},
    {"US915_HYBRID", 902300000, 200000, 0xff00, 5, 923300000},
    {"CN779", 779500000, 200000, 0x0007, 1, 786000000},
    {"RU864", 868900000, 200000, 0x0003, 1, 869100000},
};

const RegionPlan &planFor(const QByteArray &partNumber)
{
    // Takes the part before the first dash, or the whole part number if it has none, and compares
    // it in full, so US915_HYBRID does not match US915.
    const QByteArray region = partNumber.split('-').value(0);
    for (const RegionPlan &p : kRegionPlans) {
        if (region == p.name)
            return p;
    }
    return kRegionPlans[4];
}

int regionIndex(const RegionPlan &p)
{
    // Needs a reference to the table's own row, as planFor returns it; the address of a copy would
    // give a meaningless index. AU915 gives 3.
    return int(&p - kRegionPlans);
}

// Bytes 0 to 52 are common to both forms. The text form then has 64-byte host fields and is 187
// bytes long; the other has four-byte addresses and is 65 bytes long. Port 1 is the RS485 port.
QByteArray serialBlock(const SimModel &m, const SimIdentity &id, int port, bool textForm)
{
    const bool rs485 = port == 1;
    Record r;
    r.u32(0, rs485 ? 9600 : 115200).u8(4, 8).u8(5, 1).u8(6, rs485 ? 2 : 0);
    if (m.family == SimFamily::Node)
        r.u8(8, 0).u8(10, 1);  // RS485, serial power on
    r.u8(9, rs485 ? 1 : 0).u8(10, m.family == SimFamily::Node ? 1 : 0);
    r.u16(11, 60).u16(13, 30).u16(15, 3).u16(17, 1024).u16(19, 50);
    r.text(21, QByteArray("REG-").append(id.serialNumber).constData(), 32);
    if (textForm) {
        r.text(53, "dtu.example.net", 64).u16(117, 6000);
        r.text(119, "198.51.100.7", 64).u16(183, 6001);
        r.u8(185, 0).u8(186, 11);
        r.bytes = r.bytes.leftJustified(187, '\0');
    } else {
        // The address bytes stand in the order they are written, while the port behind them is
        // little-endian: 6000 is 0x1770, stored as 70 17.
        r.raw(53, QByteArray::fromHex("c0000214")).u16(57, 6000);  // 192.0.2.20
        r.raw(59, QByteArray::fromHex("c6336407")).u16(63, 6001);  // 198.51.100.7
        r.bytes = r.bytes.leftJustified(65, '\0');
    }
    return r.bytes;
}

QByteArray statusBlock(const SimModel &m, const RegionPlan &plan)
{
    Record r;
    switch (m.family) {
    case SimFamily::LoraController:
        r = Record(40);
        r.u8(5, m.rssi).u16(6, m.snr).u8(8, 1).u8(9, 3).u8(10, 5).u8(11, 0);
        r.u32(12, plan.first + 2 * plan.step).u8(16, 14).u32(17, -12).u32(21, 4200);
        r.u8(25, 2).u8(26, 7).u8(27, m.uplinkCounter & 0xFF).u8(31, m.downlinkCounter & 0xFF);
        r.u8(35, m.inputLevels).u8(36, m.outputLevels);
        break;
    case SimFamily::CellularController:
        // DTU link states: link 1 connected, link 2 not, at the positions of
        // both address forms.
        r = Record(140);
        r.u8(10, 1).u8(11, 1).u8(17, 0).u8(18, 0).u8(71, 1).u8(138, 0);
        break;
    case SimFamily::Node:
    case SimFamily::Sensor: {
        r = Record(32);
        const bool sensor = m.family == SimFamily::Sensor;
        r.u8(0, m.battery).u8(1, 1);
        if (sensor)
            r.u8(2, 1).u8(3, m.rssi);
        else
            r.u8(2, m.rssi);
        r.u16(4, m.snr).u32(8, m.uplinkCounter).u32(12, m.downlinkCounter);
        const int words = qMin(plan.maskWords, 7);
        r.u16(16, words);
        // The test for k == 0 comes first, so a region with a single word keeps its maskWord.
        // US915 has five: 0x00ff, three zero words, then 0x0002 at offset 26.
        for (int k = 0; k < words; ++k)
            r.u16(18 + 2 * k, k == 0 ? plan.maskWord : (k == words - 1 ? 0x0002 : 0x0000));
        break;
    }
    }
    return r.bytes;
}

QByteArray sensorData(const SimModel &m, const SimIdentity &id)
{
    Record r;
    if (m.family == SimFamily::Node) {
        r = Record(8);
        r.u8(0, m.humidityHalves).u16(2, m.temperatureTenths);
        r.u8(4, m.humidityHalves - 6).u16(6, m.temperatureTenths + 17);
    } else if (id.partNumber.contains("CO2") || id.productName.startsWith("HB40")) {
        r = Record(16);
        r.u16(0, m.temperatureTenths).u16(2, m.humidityHalves).u16(4, 3).u16(6, 412);
        r.u16(8, 856).u16(10, 10132).u16(12, 120);
    } else {
        r = Record(16);
        r.u32(0, m.temperatureTenths).u32(4, m.humidityHalves).u32(8, 27);
    }
    return r.bytes;
}

QByteArray factoryLoraRegisters(const SimModel &m, const SimIdentity &id, const RegionPlan &plan)
{
    // The node layout has mask words 1 to 5 at 96, ahead of the channel table, and the ten bytes
    // they take push back the table and the fields written with shift; controllers hold these
    // words at 205 instead.
    const bool node = SimModels::usesNodeLoraLayout(m);
    Record r(256);
    const QByteArray serial(id.serialNumber);
    r.u8(0, node ? 0 : 2);                    // class A for nodes, C for controllers
    r.u8(1, node ? 0 : 1);                    // OTAA (the node layout stores it inverted)
    r.u8(2, 1);
    r.u32(3, 0x000013);
    // qChecksum gives 16 bits, so the or fills the low half and leaves 0x260b in the high half.
    // The same serial number gives the same value on every load.
    r.u32(7, 0x260b0000u | quint32(qChecksum(serial.constData(), uint(serial.size()))));
    // Three fixed bytes and the last five characters of the serial number as ASCII make eight: a
    // serial ending in 12345 adds 31 32 33 34 35. A shorter serial is filled up with zeros below.
    QByteArray devEui = QByteArray::fromHex("24e124") + serial.right(5).left(5);
    r.raw(11, devEui.left(8).leftJustified(8, '\0'));
    r.raw(19, QByteArray::fromHex("70b3d57ed0000001"));
    r.raw(27, QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c"));
    r.raw(43, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f"));
    r.raw(59, QByteArray::fromHex("5572404c696e6b4c6f52613230313823"));
    r.u32(75, 1000).u32(79, 2000).u32(83, 5000).u32(87, 6000);
    r.u8(91, 14).u8(92, 85).u8(93, 0).u16(94, plan.maskWord);
    const int table = node ? 106 : 96;
    // Each of the eight entries takes five bytes, a frequency and one byte more. For EU868 on a
    // controller, k = 7 writes 868100000 + 1400000 = 869500000 at offset 131.
    for (int k = 0; k < 8; ++k)
        r.u32(table + 5 * k, plan.first + quint32(k) * plan.step).u8(table + 5 * k + 4, 0x50);
    const int shift = node ? 10 : 0;
    r.u8(176 + shift, 5).u32(177 + shift, plan.rx2).u8(181 + shift, 0).u32(182 + shift, 3600);
    r.u8(186 + shift, 0).u8(187 + shift, 3).u8(188 + shift, 3).u32(189 + shift, 60);
    r.u8(193 + shift, 1).u8(194 + shift, 0).u8(195 + shift, regionIndex(plan));
    r.u8(node ? 214 : 204, 10);
    // Mask words 1 to 5 (word 0 is at 94), used by the regions with a fixed
    // plan: there channel 65, in word 4, is on.
    const int masks = node ? 96 : 205;
    // k = 0 is word 1, so k = 3 is word 4, which covers channels 64 to 79; its bit 1 (0x0002) is
    // channel 65.
    for (int k = 0; k < 5; ++k)
        r.u16(masks + 2 * k, k == 3 && plan.maskWords > 1 ? 0x0002 : 0x0000);
    r.u8(215, 0).u8(216, 1);
    r.u32(248, m.uplinkCounter).u32(252, m.downlinkCounter);
    return r.bytes;
}

} // namespace

// Puts the device back to its factory state from deviceModel and ident, which are read but not
// changed here. The store is emptied first, so an entry that is not put again below is gone
// afterwards.
void CabledDevice::loadDefaults()
{
    using namespace SimParams;
    const SimModel &m = deviceModel;
    const SimIdentity &id = ident;
    const QByteArray partNumber = id.effectivePartNumber();
    const RegionPlan &plan = planFor(partNumber);
    const bool textForm = serialBlockSize() == 187;
    // The key is the id byte followed by the index bytes, so idx(1, 1) under 0x07 gives the key 07
    // 01 01. An entry without an index has a one-byte key.
    auto put = [this](quint8 id, const QByteArray &index, const QByteArray &value) {
        store.insert(QByteArray(1, char(id)) + index, value);
    };

    store.clear();
    certificates.clear();
    pendingMode.reset();
    uplinks = 0;
    clockOffsetSecs = -95;  // a little behind, so that setting the clock shows
    timeZoneTenths = 10;

    // Identity
    put(ProtocolVersion, {}, QByteArray(1, char(m.protocolVersion)));
    putIdentity();
    put(StatusData, {}, statusBlock(m, plan));

    // Cellular and SMS
    put(0x0d, {}, QByteArray(1, m.family == SimFamily::CellularController ? 2 : 0));
    put(0x0e, {}, QByteArray(1, char(m.signalAsu)));
    // Bit 0 is input 1 and bit 1 is input 2: inputLevels 2 stores 0 for the first and 1 for the
    // second. The outputs below are split the same way.
    put(0x0f, idx(1), QByteArray(1, char(m.inputLevels & 1)));
    put(0x0f, idx(2), QByteArray(1, char((m.inputLevels >> 1) & 1)));
    put(OutputStatus, idx(1), QByteArray(1, char(m.outputLevels & 1)));
    put(OutputStatus, idx(2), QByteArray(1, char((m.outputLevels >> 1) & 1)));
    put(0x12, {}, QByteArray(1, 2));
    put(0x13, {}, "+8613800100500");
    put(0x14, {}, "1234");
    put(0x15, {}, QByteArray(1, char(m.applicationMode)));
    put(0x16, {}, "*100#");
    put(0x17, {}, Record().u32(0, 30).bytes);   // minutes: the regular report every half hour
    put(0x18, {}, QByteArray(1, 1));
    put(0x19, {}, QByteArray(1, 1));
    put(0x1a, {}, QByteArray(1, 0));
    put(0x1b, {}, QByteArray(1, 0));
    put(0x1c, {}, QByteArray(1, 1));
    put(0x1d, {}, QByteArray(1, 1));
    put(0x1e, {}, QByteArray(1, 0));
    put(0x1f, idx(1), "+4915112345671");
    put(0x1f, idx(2), "+4915112345672");
    put(0x20, idx(1), "+4930901820");

    // Cloud
    put(0x24, {}, "device-endpoint.iot.example.com");
    put(0x28, {}, Record().u32(0, m.family == SimFamily::Sensor ? 1200 : m.family == SimFamily::Node ? 900 : 600).bytes);
    // The controllers report every 600 s and must poll at least a fifth as often.
    const bool controller = m.family == SimFamily::LoraController || m.family == SimFamily::CellularController;
    put(0x29, {}, Record().u32(0, controller ? 120 : 60).bytes);
    // These bounds, 20 and 100 here and 0 and -40 under 0x2b, are repeated as high and low in the
    // analog loop below; change them together.
    put(0x2a, idx(1), Record().f32(0, 20.0f).bytes);
    put(0x2a, idx(2), Record().f32(0, 100.0f).bytes);
    put(0x2b, idx(1), Record().f32(0, 0.0f).bytes);
    put(0x2b, idx(2), Record().f32(0, -40.0f).bytes);
    put(0x2e, {}, Record().u32(0, 120).bytes);
    put(0x33, {}, Record(93).text(0, "internet", 31).text(31, "field", 31).text(62, "apn-pass", 31).bytes);
    put(0x35, {}, Record(176).u8(0, 0).u8(1, 1).text(2, "mqtt.example.net", 64)
                      .text(66, QByteArray(m.key).toLower().append("-01").constData(), 33)
                      .text(99, "field", 33).text(132, "s3cret", 33)
                      .u16(166, 1883).u32(168, 30).u32(172, 60).bytes);
    put(0x36, {}, m.description);
    // The same address is held twice, as four bytes at 138 and as text at 146, and both have to
    // change together.
    put(0x37, {}, Record(274).u8(0, 1).u8(1, 0).u8(2, 0).text(3, "HB", 64).text(67, "OK", 64)
                      .u16(132, 30).u16(134, 5020).u16(136, 5021)
                      .raw(138, QByteArray::fromHex("c000020a")).raw(142, QByteArray::fromHex("00000000"))
                      .text(146, "192.0.2.10", 64).bytes);
    put(0x38, {}, QByteArray(1, m.family == SimFamily::CellularController ? 1 : 0));
    put(0x46, {}, Record(134).u32(0, 1).u16(4, 60).text(6, "k-client", 32).text(38, "a1ProductKey", 32)
                      .text(70, "0123456789abcdef0123456789abcdef", 64).bytes);

    // Serial ports and Modbus
    put(UartConfig, idx(1), serialBlock(m, id, 1, textForm));
    put(UartConfig, idx(2), serialBlock(m, id, 2, textForm));
    put(ModbusChannel, idx(1), Record(24).u8(0, 1).u8(1, 1).u8(2, 2).u8(3, 3).u8(4, 0).u8(5, 0)
                                  .u16(6, 0).text(8, "Flow", 16).bytes);
    put(ModbusChannel, idx(2), Record(24).u8(0, 1).u8(1, 2).u8(2, 1).u8(3, 2).u8(4, 1).u8(5, 0)
                                  .u16(6, 100).text(8, "Pressure", 16).bytes);
    if (id.productName.contains("P4"))
        put(ModbusSettings, {}, Record(12).u16(0, 30).u16(2, 500).u16(4, 3).u16(6, 60).u16(8, 5).u8(10, 0).u8(11, 10).bytes);
    else
        put(ModbusSettings, {}, Record(6).u16(0, 30).u16(2, 500).u16(4, 3).bytes);

    // Commands: command 1 switches output 1 when input 1 goes high: the
    // rising-edge bit of input 1, as its trigger record (level 0) says.
    put(0x05, idx(1), Record(14).u8(0, 1).u32(2, 0x2).u32(6, 0).u32(10, 0x1).bytes);
    put(0x07, idx(1, 1), Record(9).u8(0, 0).u32(1, 5).u32(5, 60).bytes);
    put(0x08, idx(1, 1), Record(17).u8(0, 1).u32(1, 0).u32(5, 10).bytes);
    put(0x09, idx(1), "PUMP ON");
    put(0x0a, idx(1), "Input 1 alarm");

    // Analog inputs: controllers answer the loop current and the scaled
    // value, the node only the value.
    for (int k = 1; k <= 2; ++k) {
        const float mA = m.analogMilliamps[k - 1];
        if (m.family == SimFamily::Node) {
            put(0x2d, idx(k), Record().f32(0, k == 1 ? 3.27f : 0.0f).bytes);
        } else {
            const float high = k == 1 ? 20.0f : 100.0f;
            const float low = k == 1 ? 0.0f : -40.0f;
            // Maps 4 to 20 mA onto low to high. At 12 mA input 1 gives 0 + 8 / 16 * 20 = 10 and
            // input 2 gives -40 + 8 / 16 * 140 = 30. Below 4 mA the result is held at low; above
            // 20 mA it goes on past high.
            const float scaled = mA < 4.0f ? low : low + (mA - 4.0f) / 16.0f * (high - low);
            put(0x2d, idx(k), Record().f32(0, mA).f32(4, scaled).bytes);
        }
    }

    // Nodes and sensors
    put(0x06, {}, Record(112).u8(0, 1).u8(1, 0).u8(2, 1).u16(4, -5).u16(8, 3)
                      .u8(16, 1).u8(18, 0).u8(64, 1).bytes);
    put(0x51, {}, sensorData(m, id));
    // Alarm above 30.0 or below -5.0 after 2 minutes, checked again 10
    // minutes later. The D4 models keep the bounds and the two times in the
    // other order.
    if (QByteArray(m.productName).contains("D4")) {
        // Bounds are signed tenths and times are seconds, so bytes 1 to 8 read CE FF 2C 01 58 02
        // 78 00.
        put(ThresholdRule, idx(1), Record(14).u8(0, 1).u16(1, -50).u16(3, 300).u16(5, 600).u16(7, 120)
                                      .u8(9, 1).u16(10, 800).u16(12, 0).bytes);
    } else {
        put(ThresholdRule, idx(1), Record(14).u8(0, 1).u16(1, 300).u16(3, -50).u16(5, 120).u16(7, 600)
                                      .u8(9, 1).u16(10, 800).u16(12, 0).bytes);
    }
    put(0x53, idx(1), Record(4).u8(0, 1).u8(1, 0).u8(2, 1).u8(3, 0).bytes);
    put(0x53, idx(2), Record(4).u8(0, 1).u8(1, 2).u8(2, 0).u8(3, 1).bytes);
    put(0x54, idx(1), Record(2).u8(0, 1).u8(1, 0).bytes);
    put(0x54, idx(2), Record(2).u8(0, 0).u8(1, 1).bytes);
    put(0x55, {}, Record(4).u16(0, 60).u16(2, 5).bytes);
    put(0x56, {}, Record(2).u16(0, 2).bytes);
    put(0x58, {}, Record(2).u8(0, 1).u8(1, 0).bytes);
    put(Power, {}, QByteArray(1, 1));
    put(0x5a, {}, QByteArray(1, 0));
    put(0x5b, {}, QByteArray(1, 1));
    put(GpioCounter, idx(1), Record(5).u8(0, 0).u32(1, 0).bytes);
    put(GpioCounter, idx(2), Record(5).u8(0, 1).u32(1, 1234).bytes);
    put(0x61, {}, Record(6).u8(0, 1).u16(1, -5).u8(3, 1).u16(4, 20).bytes);
    put(0x62, {}, QByteArray(1, 1));
    put(0x63, {}, Record(4).u8(0, 1).u16(1, 50).u8(3, 3).bytes);

    // Built from the same plan as the status block, so that region, channel mask and frequencies
    // agree between the two.
    lora = factoryLoraRegisters(m, id, plan);
}

// Replaces the five identity entries and touches nothing else: the status block and the LoRa
// registers, which depend on the part number's region, are rebuilt by loadDefaults, not here.
void CabledDevice::putIdentity()
{
    using namespace SimParams;
    store.insert(QByteArray(1, char(ProductName)), ident.productName);
    store.insert(QByteArray(1, char(0x72)), ident.serialNumber);
    store.insert(QByteArray(1, char(0x73)), ident.hardware);
    store.insert(QByteArray(1, char(0x74)), ident.firmware);
    store.insert(QByteArray(1, char(PartNumber)), ident.effectivePartNumber());
}
