/*
 * Overwrites the settings a simulated device or sensor image holds with random values, and
 * compares two stored states byte by byte. plantCabled() walks the records the device already
 * stores, redraws those whose parameter id it knows and leaves the registers to plantLora(), while
 * plantSensor() patches one flat image at block offsets. The fixed...() functions build the map of
 * bytes that differences() accepts once they hold a given value. The draws share the caller's
 * generator, so adding, dropping or reordering one changes the state a given seed yields.
 */
#include "tests/support/devicestate.h"

#include "tests/support/devicesample.h"

#include "cableddevice.h"
#include "link/parameterids.h"
#include "sensorimage.h"
#include "worker/channeltable.h"
#include "worker/cloudsettings.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"
#include "worker/writtenvalues.h"

#include <QSet>

namespace DeviceState {

namespace {

using D = DeviceField;

// Puts bytes at an offset of a block, within it.
void put(QByteArray &block, int offset, const QByteArray &bytes)
{
    // A piece that does not fit is dropped whole, not cut, so the block keeps its size. In a block
    // of 10 bytes, 4 bytes fit at offset 6, but at offset 7 nothing is written.
    if (offset < 0 || offset + bytes.size() > block.size())
        return;
    block.replace(offset, bytes.size(), bytes);
}

// A text field of width bytes: cleared, then a text of the description.
void putText(QByteArray &block, int offset, int width, const DeviceField &field, QRandomGenerator &random)
{
    if (offset < 0 || offset + width > block.size())
        return;
    // The sample comes without its padding zeros, so a shorter text would leave the tail of the
    // old one behind: "abc" over "12345" would read "abc45".
    block.replace(offset, width, QByteArray(width, '\0'));
    put(block, offset, DeviceSample::bytes(field, random).left(width));
}

QByteArray randomBytes(int n, QRandomGenerator &random)
{
    QByteArray out(n, '\0');
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

void plantFields(QByteArray &block, const QVector<CloudSettings::BlockField> &fields, QRandomGenerator &random)
{
    for (const CloudSettings::BlockField &f : fields) {
        const DeviceField &field = f.value.field;
        // A text can be shorter than its field and needs the clearing in putText(); the other
        // kinds overwrite their bytes in place. A width above zero given by the block wins over
        // the description's own size.
        if (f.width > 0 || field.isText() || field.kind() == D::Kind::AddressText)
            putText(block, f.offset, f.width > 0 ? f.width : field.bytes(), field, random);
        else
            put(block, f.offset, DeviceSample::bytes(field, random));
    }
}

// The single values by the parameter's layout, and the text ones by the
// description of what the page writes there.
const D *textOf(quint8 id)
{
    // Copies kept for the life of the program, so the returned pointers stay valid after the call.
    static const D description = SettingFields::row("description").field;
    static const D centre = SettingFields::row("msgCenterNum").field;
    static const D pin = SettingFields::row("pinCode").field;
    static const D ussd = SettingFields::row("ussdPrefix").field;
    static const D number = SettingFields::row("reportNum1").field;
    static const D server = SettingFields::row("awsServerAddr").field;
    switch (id) {
    case PARAM_SMS_CENTER_NUMBER: return &centre;
    case PARAM_PIN_CODE: return &pin;
    case PARAM_USSD_PREFIX: return &ussd;
    case PARAM_REPORT_NUMBER:
    case PARAM_CONTROL_CENTER_NUMBER: return &number;
    case PARAM_SERVER_ADDRESS: return &server;
    case PARAM_DESCRIPTION: return &description;
    // plantCabled() dereferences the result, so an id added to its text cases needs a case here
    // too.
    default: return nullptr;
    }
}

void plantLora(CabledDevice *device, QRandomGenerator &random)
{
    QByteArray regs = device->loraRegisters();
    const LoraLayout layout = LoraRegisters::layoutFor(QString::fromLatin1(device->identity().productName));
    for (const LoraRegisters::Field &f : LoraRegisters::fields()) {
        // Registers with no write form keep what the device already has in them.
        if (f.write == LoraRegisters::WriteForm::None)
            continue;
        put(regs, LoraRegisters::address(f, layout), DeviceSample::bytes(f.device, random));
    }
    // The list plan's channels: each slot in use or free.
    const int table = LoraRegisters::channelTableAddress(layout);
    for (int i = 0; i < LoraRegisters::ListedChannels; ++i) {
        QByteArray slot = DeviceSample::bytes(LoraRegisters::ChannelFrequencyField, random);
        // The comparison runs before the append and so sees just the frequency bytes. The
        // frequency 00 00 00 00 gives the mark 0, a free slot; another one gets ChannelSlotMark.
        slot.append(char(slot == QByteArray(4, '\0') ? 0 : LoraRegisters::ChannelSlotMark));
        put(regs, table + i * LoraRegisters::ChannelSlotSize, slot);
    }
    const int words = LoraRegisters::maskWordsAddress(layout);
    for (int i = 0; i < 5; ++i)
        put(regs, words + 2 * i, randomBytes(2, random));
    // One SET for the first block of registers, one for the rest, as the
    // device takes them.
    for (const auto &range : {std::make_pair(0, 128), std::make_pair(128, 128)}) {
        // The index is the first register and the count: 00 80 for registers 0 to 127, then 80 80
        // for 128 to 255.
        QByteArray index;
        index.append(char(range.first));
        index.append(char(range.second));
        device->setParam(PARAM_LORA_REGISTERS, regs.mid(range.first, range.second), index);
    }
}

} // namespace

void plantCabled(CabledDevice *device, bool textForm, bool d4Rule, QRandomGenerator &random, bool typedTexts)
{
    // A copy, so that the setParam() calls in the loop cannot disturb the iteration.
    const QMap<QString, QByteArray> held = device->storedValues();
    for (auto it = held.begin(); it != held.end(); ++it) {
        // This key is a name, not hex; plantLora() plants the registers after the loop.
        if (it.key() == QLatin1String("lora"))
            continue;
        // A key is the parameter id in hex, then the index if there is one: "2f01" gives id 0x2f
        // and index 01, "56" gives id 0x56 and an empty index.
        const QByteArray key = QByteArray::fromHex(it.key().toLatin1());
        const quint8 id = quint8(key.at(0));
        const QByteArray index = key.mid(1);
        // Starts from the stored bytes, so the cases that patch single fields keep what lies
        // between them.
        QByteArray block = it.value();
        switch (id) {
        case PARAM_NETWORK_TYPE:
        case PARAM_APPLICATION_MODE:
        case PARAM_REPLY_CONTROL_SUCCESS:
        case PARAM_REPLY_CONTROL_FAIL:
        case PARAM_ANY_CHANGE_REPORT:
        case PARAM_SMS_ENCODING:
        case PARAM_REPORT_BY_SMS:
        case PARAM_CONTROLLED_BY_SMS:
        case PARAM_CONTENT_FORMAT:
        case PARAM_KEEP_POWER:
        case PARAM_SCREEN_AUTO_SLEEP:
            block = DeviceSample::bytes(D::unsignedInt(1), random);
            break;
        case PARAM_COLLECT_INTERVAL:
            // A sensor holds no data-collection interval under a minute.
            block = DeviceSample::bytes(device->model().family == SimFamily::Sensor
                                            ? SensorSettings::requestField(QStringLiteral("thresholdDataCollectInterval"))->field
                                            : D::unsignedInt(4),
                                        random);
            break;
        case PARAM_REGULAR_REPORT_TIME:
        case PARAM_REPORT_INTERVAL:
        case PARAM_KEEPALIVE_INTERVAL:
            block = DeviceSample::bytes(D::unsignedInt(4), random);
            break;
        case PARAM_AUTO_REPORT:
            block = DeviceSample::bytes(SensorSettings::requestField(QStringLiteral("autoReport"))->field, random);
            block.append('\0');
            break;
        case PARAM_ANALOG_SCALE_HIGH:
        case PARAM_ANALOG_SCALE_LOW:
            block = DeviceSample::bytes(D::float32(), random);
            break;
        case PARAM_SMS_CENTER_NUMBER:
        case PARAM_PIN_CODE:
        case PARAM_USSD_PREFIX:
        case PARAM_REPORT_NUMBER:
        case PARAM_CONTROL_CENTER_NUMBER:
        case PARAM_SERVER_ADDRESS:
        case PARAM_DESCRIPTION:
            block = typedTexts && id == PARAM_DESCRIPTION ? DeviceSample::typedText(*textOf(id), random)
                                                          : DeviceSample::bytes(*textOf(id), random);
            break;
        case PARAM_APN:
            block = QByteArray(APN_SIZE, '\0');
            for (int k = 0; k < 3; ++k)
                putText(block, k * APN_FIELD, APN_FIELD, SettingFields::row("apn").field, random);
            break;
        case PARAM_UART_CONFIG:
            plantFields(block, index == QByteArray(1, 1) ? CloudSettings::rs485Fields()
                                                         : CloudSettings::rs232Fields(textForm),
                        random);
            break;
        case PARAM_SERVER_SETTINGS:
            plantFields(block, CloudSettings::serverFields(textForm), random);
            break;
        case PARAM_MQTT_SETTINGS:
            plantFields(block, CloudSettings::mqttFields(), random);
            break;
        case PARAM_ALIYUN_SETTINGS:
            plantFields(block, CloudSettings::aliyunFields(), random);
            break;
        case PARAM_SENSOR_SETTINGS:
            block = randomBytes(SensorSettingsBlock::Size, random);
            break;
        // Only the start of the stored record is overwritten, and what follows stays. A record
        // shorter than the random bytes is left unchanged, as put() drops what does not fit.
        case PARAM_THRESHOLD_RULE:
            // The RK44-D4 keeps nine bytes of it.
            put(block, 0, randomBytes(d4Rule ? THRESHOLD_RULE_D4_SET : THRESHOLD_RULE_SIZE, random));
            break;
        case PARAM_MODBUS_SETTINGS:
        case PARAM_GPIO_CONFIG:
        case PARAM_AI_CONFIG:
        case PARAM_AI_SETTINGS:
        case PARAM_OUTPUT_ENABLE:
        case PARAM_TEMP_HUMI_CALIBRATION:
        case PARAM_ABNORMAL_FILTER:
            // Numbers only: any bytes are values the device may hold.
            block = randomBytes(block.size(), random);
            break;
        case PARAM_MODBUS_CHANNEL:
            // A row in use keeps its use and type; its numbers and name are new.
            if (block.size() >= MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME && block.at(0) != 0) {
                // Bytes 0 and 3 are passed over. A free row, with 0 in byte 0, does not get here
                // and is written back as it was.
                for (int at : {1, 2, 4, 5})
                    block[at] = char(random.bounded(256));
                put(block, 6, randomBytes(2, random));
                const DeviceField &name = ChannelTable::rowFields().first().field;
                if (typedTexts) {
                    // put() does not clear the field as putText() does, so the old name has to be
                    // wiped first.
                    put(block, MODBUS_CHANNEL_HEAD, QByteArray(MODBUS_CHANNEL_NAME, '\0'));
                    put(block, MODBUS_CHANNEL_HEAD, DeviceSample::typedText(name, random));
                } else {
                    putText(block, MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME, name, random);
                }
            }
            break;
        default:
            // Goes on to the next record and not just out of the switch: setParam() is skipped, so
            // an id not listed above keeps its stored value.
            continue;
        }
        device->setParam(id, block, index);
    }
    plantLora(device, random);
}

// Edits a copy of the image and hands it back in one piece at the end. The registers are placed by
// the Node layout, with no look at a product name as in plantLora().
void plantSensor(SensorImage &image, QRandomGenerator &random)
{
    QByteArray bytes = image.bytes();
    auto at = [](int blockOffset) { return SensorImage::ParamOffset + blockOffset; };
    put(bytes, at(SensorImage::BlockThreshold), randomBytes(THRESHOLD_RULE_SIZE, random));
    // The image holds any 16 bits; one under a minute is planted where a
    // sweep says so (the restore sweep: a backup's 30 s).
    put(bytes, at(SensorImage::BlockCollectInterval), DeviceSample::bytes(D::bounded(2, 60, 0xffff), random));
    put(bytes, at(SensorImage::BlockReportInterval), DeviceSample::bytes(D::unsignedInt(2), random));
    put(bytes, at(SensorImage::BlockScreenSleep), DeviceSample::bytes(D::unsignedInt(1), random));
    put(bytes, at(SensorImage::BlockAbnormal), randomBytes(4, random));
    put(bytes, at(SensorImage::BlockSensorSettings), randomBytes(SensorSettingsBlock::Size, random));
    const int regs = at(SensorImage::BlockLoraRegisters);
    for (const LoraRegisters::Field &f : LoraRegisters::fields()) {
        if (f.write == LoraRegisters::WriteForm::None)
            continue;
        put(bytes, regs + LoraRegisters::address(f, LoraLayout::Node), DeviceSample::bytes(f.device, random));
    }
    const int table = LoraRegisters::channelTableAddress(LoraLayout::Node);
    for (int i = 0; i < LoraRegisters::ListedChannels; ++i) {
        QByteArray slot = DeviceSample::bytes(LoraRegisters::ChannelFrequencyField, random);
        slot.append(char(slot == QByteArray(4, '\0') ? 0 : LoraRegisters::ChannelSlotMark));
        put(bytes, regs + table + i * LoraRegisters::ChannelSlotSize, slot);
    }
    const int words = LoraRegisters::maskWordsAddress(LoraLayout::Node);
    for (int i = 0; i < 5; ++i)
        put(bytes, regs + words + 2 * i, randomBytes(2, random));
    image.setBytes(bytes);
}

// base shifts the offsets for a block that sits inside a larger record: with base 100, a byte
// listed at offset 3 is entered at 103. With no bytes listed for the model the map stays empty, as
// the key is inserted only inside the loop.
Fixed fixedSensorBlock(const QString &modelName, const QString &key, int base)
{
    Fixed fixed;
    for (const WrittenValues::Fixed &v : WrittenValues::fixedSensorBytes(modelName))
        fixed[key].insert(base + v.offset, v.value);
    return fixed;
}

Fixed fixedNodeChannels()
{
    Fixed fixed;
    const WrittenValues::Fixed v = WrittenValues::nodeChannelDecimalPlaces();
    // The eight keys share one offset and value. The padding to two hex digits matters: "2f1"
    // would not match the key "2f01".
    for (int n = 1; n <= 8; ++n)
        fixed[QStringLiteral("2f%1").arg(n, 2, 16, QLatin1Char('0'))].insert(v.offset, v.value);
    return fixed;
}

Fixed fixedAutoReport(const QByteArray &held)
{
    Fixed fixed;
    // An empty record counts as off too, since its count of zeros and its size are both 0.
    if (held.count('\0') == held.size())
        return fixed;
    for (const WrittenValues::Fixed &v : WrittenValues::autoReportOn())
        fixed[QStringLiteral("56")].insert(v.offset, v.value);
    return fixed;
}

// Goes over the keys of both states. A record that one side lacks reads as empty, so it equals an
// empty record on the other side. The lines come in the order of a QSet, which is not a fixed one.
QStringList differences(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after,
                        const Fixed &fixed, const Rewrites &rewrites)
{
    QStringList d;
    QSet<QString> keys;
    for (const QString &k : before.keys())
        keys.insert(k);
    for (const QString &k : after.keys())
        keys.insert(k);
    for (const QString &k : keys) {
        const QByteArray a = before.value(k);
        const QByteArray b = after.value(k);
        if (a == b || rewrites.records.contains(k))
            continue;
        // Only a record that was empty passes here: nothing that becomes 00 00 is accepted, while
        // 01 that becomes 00 is still reported.
        if (rewrites.unheldAsZeros && a.isEmpty() && b.count('\0') == b.size())
            continue;
        // The padding turns an empty record into one zero byte, so a slot missing on one side
        // counts as free and at(0) has a byte to read. A slot that goes from free to used, or
        // back, goes on to the byte comparison.
        if (k.startsWith(QLatin1String("2f")) && a.leftJustified(1, '\0').at(0) == 0
            && b.leftJustified(1, '\0').at(0) == 0)
            continue;
        const QMap<int, int> allowed = fixed.value(k);
        QStringList bytes;
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (i < a.size() && i < b.size() && a.at(i) == b.at(i))
                continue;
            // Only the new value counts, not the old one. The cast matters where char is signed:
            // 0xff would read as -1 and not match 255. With 00 00 before, 01 02 after and 1
            // allowed at offset 0, only "1: 00 -> 02" is reported.
            if (i < b.size() && allowed.contains(i) && quint8(b.at(i)) == allowed.value(i))
                continue;
            bytes << QStringLiteral("%1: %2 -> %3")
                         .arg(i)
                         .arg(QString::fromLatin1(a.mid(i, 1).toHex()))
                         .arg(QString::fromLatin1(b.mid(i, 1).toHex()));
        }
        // A record gives one line, with at most its first twelve changed bytes.
        if (!bytes.isEmpty())
            d << k + QStringLiteral(" changed at ") + bytes.mid(0, 12).join(QStringLiteral(", "));
    }
    return d;
}

} // namespace DeviceState
