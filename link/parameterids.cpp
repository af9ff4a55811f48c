#include "parameterids.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>
#include <cstring>

namespace ParameterIds {

namespace {

using L = ParamLayout;

// id, name, GET arguments, reply, reply size, capacity, SET indexes, SET data, SET size.
// The ids 0x22, 0x23, 0x34 and 0x40 to 0x45 have no caller in the program and
// are left out.
const QVector<ParameterId> kTable = {
    {0x01, "PARAM_DEVICE_NAME", -1, L::None, 0, 64, 0, L::Empty, 0},
    {0x02, "PARAM_02", -1, L::None, 0, 0, 0, L::None, 0},  // answered only by the local responder
    {0x03, "PARAM_UART_CONFIG", 1, L::Record, 187, 320, 1, L::Record, 187},
    {0x05, "PARAM_COMMAND", 1, L::Record, 14, 32, 1, L::Record, 14},
    {0x06, "PARAM_SENSOR_SETTINGS", 0, L::Record, 112, 256, 0, L::Record, 112},
    {0x07, "PARAM_COMMAND_INPUT_CONDITION", 2, L::Record, 9, 32, 2, L::Record, 9},
    {0x08, "PARAM_COMMAND_OUTPUT_ACTION", 2, L::Record, 17, 32, 2, L::Record, 17},
    {0x09, "PARAM_COMMAND_TRIGGER_TEXT", 1, L::WholeText, 320, 0, 1, L::WholeText, 253},
    {0x0a, "PARAM_COMMAND_MESSAGE_TEXT", 1, L::WholeText, 320, 0, 1, L::WholeText, 253},
    {0x0b, "PARAM_DEVICE_TIME", 0, L::Record, 8, 32, 0, L::Record, 8},
    {0x0c, "PARAM_COMMAND_TIME_CONDITION", 1, L::Record, 9, 32, 1, L::Record, 9},
    {0x0d, "PARAM_GSM_STATUS", 0, L::Byte, 1, 320, 0, L::None, 0},
    {0x0e, "PARAM_SIGNAL_STRENGTH", 0, L::Byte, 1, 320, 0, L::None, 0},
    {0x0f, "PARAM_INPUT_STATUS", 1, L::Byte, 1, 320, 0, L::None, 0},
    {0x10, "PARAM_OUTPUT_STATUS", 1, L::Byte, 1, 320, 0, L::None, 0},
    {0x11, "PARAM_PASSWORD", -1, L::None, 0, 0, 0, L::Record, 12},
    {0x12, "PARAM_NETWORK_TYPE", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x13, "PARAM_SMS_CENTER_NUMBER", 0, L::Text, 32, 64, 0, L::WholeText, 254},
    {0x14, "PARAM_PIN_CODE", 0, L::Text, 8, 64, 0, L::WholeText, 254},
    {0x15, "PARAM_APPLICATION_MODE", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x16, "PARAM_USSD_PREFIX", 0, L::Text, 16, 64, 0, L::WholeText, 254},
    {0x17, "PARAM_REGULAR_REPORT_TIME", 0, L::U32, 4, 64, 0, L::U32, 4},
    {0x18, "PARAM_REPLY_CONTROL_SUCCESS", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x19, "PARAM_REPLY_CONTROL_FAIL", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1a, "PARAM_ANY_CHANGE_REPORT", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1b, "PARAM_SMS_ENCODING", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1c, "PARAM_REPORT_BY_SMS", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1d, "PARAM_CONTROLLED_BY_SMS", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1e, "PARAM_CONTENT_FORMAT", 0, L::Byte, 1, 64, 0, L::Byte, 1},
    {0x1f, "PARAM_REPORT_NUMBER", 1, L::Text, 16, 64, 1, L::WholeText, 253},
    {0x20, "PARAM_CONTROL_CENTER_NUMBER", 1, L::Text, 16, 64, 1, L::WholeText, 253},
    {0x21, "PARAM_STATUS_DATA", 0, L::Raw, 256, 256, 0, L::None, 0},  // or offset and count
    {0x24, "PARAM_SERVER_ADDRESS", 0, L::WholeText, 256, 256, 0, L::WholeText, 254},
    {0x25, "PARAM_CA_CERT", 1, L::Raw, 128, 256, 1, L::Raw, 128},
    {0x26, "PARAM_CLIENT_CERT", 1, L::Raw, 128, 256, 1, L::Raw, 128},
    {0x27, "PARAM_CLIENT_KEY", 1, L::Raw, 128, 256, 1, L::Raw, 128},
    {0x28, "PARAM_REPORT_INTERVAL", 0, L::U32, 4, 32, 0, L::U32, 4},
    {0x29, "PARAM_COLLECT_INTERVAL", 0, L::U32, 4, 32, 0, L::U32, 4},
    {0x2a, "PARAM_ANALOG_SCALE_HIGH", 1, L::Float, 4, 32, 1, L::Float, 4},
    {0x2b, "PARAM_ANALOG_SCALE_LOW", 1, L::Float, 4, 32, 1, L::Float, 4},
    {0x2c, "PARAM_COMMAND_ANALOG_CONDITION", 2, L::Record, 17, 32, 2, L::Record, 17},
    {0x2d, "PARAM_AI_VALUE", 1, L::Record, 8, 32, 0, L::None, 0},  // value, or current and value
    {0x2e, "PARAM_KEEPALIVE_INTERVAL", 0, L::U32, 4, 32, 0, L::U32, 4},
    {0x2f, "PARAM_MODBUS_CHANNEL", 1, L::Record, 24, 64, 1, L::Record, 24},
    {0x30, "PARAM_MODBUS_SETTINGS", 0, L::Record, 12, 64, 0, L::Record, 12},
    {0x31, "PARAM_COMMAND_MODBUS_CONDITION", 2, L::Record, 17, 64, 2, L::Record, 17},
    {0x33, "PARAM_APN", 0, L::Record, 93, 128, 0, L::Record, 93},
    {0x35, "PARAM_MQTT_SETTINGS", 0, L::Record, 176, 320, 0, L::Record, 176},
    {0x36, "PARAM_DESCRIPTION", 0, L::Text, 32, 320, 0, L::WholeText, 32},
    {0x37, "PARAM_SERVER_SETTINGS", 0, L::Record, 274, 320, 0, L::Record, 274},
    {0x38, "PARAM_CONNECTION_STATUS", 0, L::Byte, 1, 32, 0, L::None, 0},
    {0x46, "PARAM_ALIYUN_SETTINGS", 0, L::Record, 134, 320, 0, L::Record, 134},
    {0x50, "PARAM_LORA_REGISTERS", 2, L::Raw, 256, 256, 2, L::Raw, 255},
    {0x51, "PARAM_SENSOR_DATA", 0, L::Raw, 16, 256, 0, L::None, 0},
    {0x52, "PARAM_THRESHOLD_RULE", 1, L::Record, 14, 256, 1, L::Record, 14},
    {0x53, "PARAM_GPIO_CONFIG", 1, L::Record, 4, 32, 1, L::Record, 4},
    {0x54, "PARAM_AI_CONFIG", 1, L::Record, 2, 32, 1, L::Record, 2},
    {0x55, "PARAM_AI_SETTINGS", 0, L::Record, 4, 32, 0, L::Record, 4},
    {0x56, "PARAM_AUTO_REPORT", 0, L::U16, 2, 32, 0, L::U16, 2},
    {0x57, "PARAM_MODBUS_VALUE", 1, L::Raw, 320, 0, 0, L::None, 0},  // or the ad hoc form
    {0x58, "PARAM_OUTPUT_ENABLE", 0, L::Record, 2, 32, 0, L::Record, 2},
    {0x59, "PARAM_POWER", 0, L::Byte, 1, 32, 0, L::Byte, 1},
    {0x5a, "PARAM_KEEP_POWER", 0, L::Byte, 1, 32, 0, L::Byte, 1},
    {0x5b, "PARAM_POWER_FLAG", -1, L::None, 0, 0, 0, L::None, 0},  // answered only by the local responder
    {0x60, "PARAM_GPIO_COUNTER", 1, L::Record, 5, 320, 1, L::U32, 4},
    {0x61, "PARAM_TEMP_HUMI_CALIBRATION", 0, L::Record, 6, 64, 0, L::Record, 6},
    {0x62, "PARAM_SCREEN_AUTO_SLEEP", 0, L::Byte, 1, 32, 0, L::Byte, 1},
    {0x63, "PARAM_ABNORMAL_FILTER", 0, L::Record, 4, 256, 0, L::Record, 4},
    {0x70, "PARAM_PROTOCOL_VERSION", 0, L::Byte, 1, 32, 0, L::None, 0},
    {0x71, "PARAM_PRODUCT_NAME", 0, L::WholeText, 320, 320, 0, L::None, 0},
    {0x72, "PARAM_SERIAL_NUMBER", 0, L::Raw, 16, 0, 0, L::None, 0},
    {0x73, "PARAM_HARDWARE_VERSION", 0, L::Raw, 4, 0, 0, L::None, 0},
    {0x74, "PARAM_SOFTWARE_VERSION", 0, L::Raw, 4, 0, 0, L::None, 0},
    {0x75, "PARAM_PART_NUMBER", 0, L::WholeText, 32, 32, 0, L::WholeText, 30},  // SET: LoRaWAN region name
};

} // namespace

const QVector<ParameterId> &table()
{
    return kTable;
}

const ParameterId *find(uint8_t id)
{
    auto it = std::lower_bound(kTable.cbegin(), kTable.cend(), id,
                               [](const ParameterId &row, uint8_t v) { return row.id < v; });
    return (it != kTable.cend() && it->id == id) ? &*it : nullptr;
}

QVector<int> replyForms(uint8_t id)
{
    // The records known in more than one form, and raw replies of a known
    // size: every length beside the row's own size.
    struct Forms {
        uint8_t id;
        std::initializer_list<int> lengths;
    };
    static const Forms kForms[] = {
        // calendar form, time form
        {PARAM_DEVICE_TIME, {DEVICE_TIME_SIZE}},
        // the value alone, or the current and the value
        {PARAM_AI_VALUE, {4}},
        // without and with the "P4" fields
        {PARAM_MODBUS_SETTINGS, {MODBUS_SETTINGS_SIZE}},
        // the "D4" layout's bounds and times, and the sensors' rule with its tail
        {PARAM_THRESHOLD_RULE, {THRESHOLD_RULE_D4_SET, 17}},
        // the three sensor-data reads
        {PARAM_SENSOR_DATA, {8, 14}},
    };
    // Ranges: the serial-port block in its byte form (up to 117 bytes) and
    // its text form, or longer up to what its read receives (cut to the
    // text form); a channel whose name comes cut short or long; a fixed
    // text field, or a version, that comes longer than its field (cut).
    // A range without an end ends at the row's capacity.
    struct Range {
        uint8_t id;
        int from, to;
    };
    static const Range kRanges[] = {
        {PARAM_UART_CONFIG, UART_CONFIG_BYTE_FORM, 0},
        {PARAM_MODBUS_CHANNEL, MODBUS_CHANNEL_HEAD, 64},
        {PARAM_HARDWARE_VERSION, 4, 64},
        {PARAM_SOFTWARE_VERSION, 4, 64},
    };
    QVector<int> out;
    const ParameterId *row = find(id);
    if (row == nullptr || row->getArgs < 0)
        return out;
    for (const Range &r : kRanges) {
        if (r.id == id) {
            const int to = r.to > 0 ? r.to : std::max<int>(r.from, row->capacity);
            for (int n = r.from; n <= to; ++n)
                out.append(n);
            return out;
        }
    }
    switch (row->reply) {
    case ParamLayout::Byte:
        // One byte: the form every such value has, and what lets a line
        // that repeats tell the many one-byte reads' answers from a late
        // copy of a longer one.
        out.append(row->replySize);
        break;
    case ParamLayout::U16:
    case ParamLayout::U32:
    case ParamLayout::Float:
        // A number, or more (a firmware that answers a wider field), up to
        // what its read receives: the read takes its first bytes.
    case ParamLayout::Record:
        // A record, or more (a firmware that appends a field), up to what
        // its read receives: read and cut to the record.
        for (int n = row->replySize; n <= std::max<int>(row->replySize, row->capacity); ++n)
            out.append(n);
        break;
    case ParamLayout::Text:
        // A field, or more (cut to the field), up to the receive buffer.
        for (int n = row->replySize; n <= std::max<int>(row->replySize, row->capacity); ++n)
            out.append(n);
        break;
    case ParamLayout::Raw:
        // Raw bytes have a size only where the table of forms names it.
        if (id != PARAM_SENSOR_DATA)
            return out;
        out.append(row->replySize);
        break;
    default:
        return out;
    }
    for (const Forms &f : kForms) {
        if (f.id == id)
            out.append(QVector<int>(f.lengths));
    }
    return out;
}

namespace {

// Values a second read does not bring back: the clock, the counter, the
// status and the levels and measurements move on their own.
bool readOnceOnly(uint8_t id)
{
    static const uint8_t kIds[] = {
        PARAM_DEVICE_TIME,     PARAM_GPIO_COUNTER, PARAM_GSM_STATUS,  PARAM_SIGNAL_STRENGTH,
        PARAM_INPUT_STATUS,    PARAM_OUTPUT_STATUS, PARAM_STATUS_DATA, PARAM_AI_VALUE,   PARAM_CONNECTION_STATUS,
        PARAM_SENSOR_DATA,     PARAM_MODBUS_VALUE,
    };
    return std::find(std::begin(kIds), std::end(kIds), id) != std::end(kIds);
}

// SETs whose data a GET of the same id and indexes does not answer back as
// written, and why; heldBefore: the GET still answers the value the SET
// replaces, so a write can find out whether the device holds what a page
// read before it writes.
struct UnlikeWrite {
    uint8_t id;
    bool heldBefore;
    const char *why;
};
const UnlikeWrite kUnlikeWrites[] = {
    {PARAM_POWER, false, "a command: the GET answers the power state, which the switch changes"},
    {PARAM_GPIO_COUNTER, false, "an action on the counter (a reset), not a value it holds"},
    {PARAM_UART_CONFIG, true, "sent in the form the page writes, answered in the form the device converts it to"},
    {PARAM_THRESHOLD_RULE, true, "the RK44-D4 takes the rule in another layout than it answers"},
    {PARAM_PART_NUMBER, false, "the SET writes the LoRaWAN region name; the GET answers the part number"},
    {PARAM_DEVICE_TIME, false, "the clock moves on its own"},
};

const UnlikeWrite *unlikeWrite(uint8_t id)
{
    for (const UnlikeWrite &u : kUnlikeWrites) {
        if (u.id == id)
            return &u;
    }
    return nullptr;
}

// The GET [id, indexes] of a SET's value, where the id's GET takes the
// SET's indexes as its arguments; empty otherwise.
QByteArray sameKeyGet(const QByteArray &setPayload)
{
    if (setPayload.isEmpty())
        return QByteArray();
    const ParameterId *row = find(uint8_t(setPayload.at(0)));
    if (row == nullptr || row->getArgs < 0 || row->getArgs != row->setIndexes || row->set == ParamLayout::None
        || row->set == ParamLayout::Empty || setPayload.size() < 1 + row->setIndexes)
        return QByteArray();
    return setPayload.left(1 + row->setIndexes);
}

} // namespace

bool readsAgain(const QByteArray &getPayload)
{
    if (getPayload.isEmpty())
        return false;
    const uint8_t id = uint8_t(getPayload.at(0));
    const ParameterId *row = find(id);
    return row != nullptr && row->getArgs >= 0 && !readOnceOnly(id) && getPayload.size() >= 1 + row->getArgs;
}

QByteArray readBackOf(const QByteArray &setPayload)
{
    const QByteArray get = sameKeyGet(setPayload);
    if (get.isEmpty() || readOnceOnly(uint8_t(get.at(0))) || unlikeWrite(uint8_t(get.at(0))))
        return QByteArray();
    return get;
}

QByteArray heldValueOf(const QByteArray &setPayload)
{
    const QByteArray get = sameKeyGet(setPayload);
    if (get.isEmpty())
        return QByteArray();
    const UnlikeWrite *unlike = unlikeWrite(uint8_t(get.at(0)));
    if (unlike ? !unlike->heldBefore : readOnceOnly(uint8_t(get.at(0))))
        return QByteArray();
    return get;
}

bool holdsWrittenValue(const QByteArray &getPayload)
{
    if (getPayload.isEmpty())
        return false;
    const uint8_t id = uint8_t(getPayload.at(0));
    const ParameterId *row = find(id);
    if (row == nullptr || row->getArgs < 0 || row->getArgs != row->setIndexes || row->set == ParamLayout::None
        || row->set == ParamLayout::Empty)
        return false;
    const UnlikeWrite *unlike = unlikeWrite(id);
    return unlike ? unlike->heldBefore : !readOnceOnly(id);
}

bool sameValue(const QByteArray &getPayload, const QByteArray &setPayload)
{
    if (getPayload.isEmpty() || setPayload.isEmpty() || getPayload.at(0) != setPayload.at(0))
        return false;
    if (uint8_t(getPayload.at(0)) == PARAM_LORA_REGISTERS) {
        if (getPayload.size() < 3 || setPayload.size() < 3)
            return false;
        const int getFrom = uint8_t(getPayload.at(1));
        const int setFrom = uint8_t(setPayload.at(1));
        return getFrom < setFrom + uint8_t(setPayload.at(2)) && setFrom < getFrom + uint8_t(getPayload.at(2));
    }
    const QByteArray get = sameKeyGet(setPayload);
    return !get.isEmpty() && getPayload.startsWith(get);
}

namespace {

// The texts and floats inside the records: a text ends at its first zero
// byte (what follows is no part of it), and a float is the number it holds.
struct RecordField {
    uint8_t id;
    int offset;
    int size;   // a text's field; 4 for a float
    bool isFloat;
};
const RecordField kRecordFields[] = {
    {PARAM_COMMAND_ANALOG_CONDITION, 9, 4, true},
    {PARAM_COMMAND_ANALOG_CONDITION, 13, 4, true},
    {PARAM_COMMAND_MODBUS_CONDITION, 9, 4, true},
    {PARAM_COMMAND_MODBUS_CONDITION, 13, 4, true},
    {PARAM_MODBUS_CHANNEL, MODBUS_CHANNEL_HEAD, MODBUS_CHANNEL_NAME, false},
    {PARAM_APN, 0, APN_FIELD, false},
    {PARAM_APN, APN_FIELD, APN_FIELD, false},
    {PARAM_APN, 2 * APN_FIELD, APN_FIELD, false},
    {PARAM_MQTT_SETTINGS, MqttBlock::Broker, MqttBlock::BrokerSize, false},
    {PARAM_MQTT_SETTINGS, MqttBlock::ClientId, MqttBlock::ClientIdSize, false},
    {PARAM_MQTT_SETTINGS, MqttBlock::UserName, MqttBlock::UserNameSize, false},
    {PARAM_MQTT_SETTINGS, MqttBlock::Password, MqttBlock::PasswordSize, false},
    {PARAM_SERVER_SETTINGS, ServerBlock::Heartbeat, ServerBlock::HeartbeatSize, false},
    {PARAM_SERVER_SETTINGS, ServerBlock::Response, ServerBlock::ResponseSize, false},
    {PARAM_SERVER_SETTINGS, ServerBlock::Server1Text, ServerBlock::AddressTextSize, false},
    {PARAM_SERVER_SETTINGS, ServerBlock::Server2Text, ServerBlock::AddressTextSize, false},
    {PARAM_ALIYUN_SETTINGS, AliyunBlock::ClientId, AliyunBlock::ClientIdSize, false},
    {PARAM_ALIYUN_SETTINGS, AliyunBlock::ProductKey, AliyunBlock::ProductKeySize, false},
    {PARAM_ALIYUN_SETTINGS, AliyunBlock::DeviceSecret, AliyunBlock::DeviceSecretSize, false},
};
// The serial-port block's texts, by its form.
const RecordField kUartByteFormTexts[] = {
    {PARAM_UART_CONFIG, 21, 32, false},
};
const RecordField kUartTextFormTexts[] = {
    {PARAM_UART_CONFIG, 21, 32, false},
    {PARAM_UART_CONFIG, 53, 64, false},
    {PARAM_UART_CONFIG, 119, 64, false},
};

QByteArray upToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// A text as the value it is: its bytes up to the first zero; kept, also
// without the blanks the device may trim from its end.
QByteArray textForm(const QByteArray &bytes, ValueCompare how)
{
    QByteArray text = upToZero(bytes);
    if (how == ValueCompare::AsKept) {
        while (text.endsWith(' '))
            text.chop(1);
    }
    return text;
}

// A float's four bytes as the number they hold: every NaN one NaN; kept,
// -0.0 as 0.0 too.
QByteArray floatForm(const QByteArray &bytes, ValueCompare how)
{
    QByteArray b = bytes.leftJustified(4, '\0', true);
    float v = 0;
    std::memcpy(&v, b.constData(), sizeof v);
    if (std::isnan(v))
        return QByteArrayLiteral("nan");
    if (how == ValueCompare::AsKept && v == 0.0f)
        return QByteArray(4, '\0');
    return b;
}

// Zero bytes past a record's own size are no part of it.
QByteArray recordBytes(const QByteArray &bytes, int size)
{
    QByteArray b = bytes.leftJustified(size, '\0');
    int end = b.size();
    while (end > size && b.at(end - 1) == '\0')
        --end;
    b.truncate(end);
    return b;
}

// A record with its texts and floats as values: each field's form in turn,
// then the record's bytes outside them.
template <std::size_t N>
QByteArray recordForm(const QByteArray &bytes, int size, const RecordField (&fields)[N], uint8_t id, ValueCompare how)
{
    QByteArray record = recordBytes(bytes, size);
    QByteArray form;
    for (const RecordField &f : fields) {
        if (f.id != id)
            continue;
        const QByteArray field = record.mid(f.offset, f.size);
        const QByteArray value = f.isFloat ? floatForm(field, how) : textForm(field, how);
        form += QByteArray::number(value.size()) + ':' + value;
        record.replace(f.offset, field.size(), QByteArray(field.size(), '\0'));
    }
    return form + '|' + record;
}

} // namespace

QByteArray valueForm(const QByteArray &get, const QByteArray &payload, ValueCompare how)
{
    if (get.isEmpty())
        return payload;
    const uint8_t id = uint8_t(get.at(0));
    const ParameterId *row = find(id);
    if (row == nullptr)
        return payload;
    switch (row->reply) {
    case ParamLayout::Byte:
    case ParamLayout::U16:
    case ParamLayout::U32:
        // A number is its own width: a wider answer's first bytes.
        return payload.leftJustified(row->replySize, '\0', true);
    case ParamLayout::Float:
        return floatForm(payload, how);
    case ParamLayout::Text:
        return textForm(payload.left(row->replySize), how);
    case ParamLayout::WholeText:
        return textForm(payload, how);
    case ParamLayout::Record:
        if (id == PARAM_UART_CONFIG) {
            // Its two forms are two values, each padded to its own size.
            if (payload.size() > UART_CONFIG_TEXT_FORM_ABOVE)
                return 'T' + recordForm(payload, UART_CONFIG_TEXT_FORM, kUartTextFormTexts, id, how);
            return 'B' + recordForm(payload, UART_CONFIG_BYTE_FORM, kUartByteFormTexts, id, how);
        }
        return recordForm(payload, row->replySize, kRecordFields, id, how);
    case ParamLayout::Raw:
        // LoRaWAN registers: the bytes of the range asked.
        if (id == PARAM_LORA_REGISTERS && get.size() >= 3)
            return payload.leftJustified(uint8_t(get.at(2)), '\0', true);
        return payload;
    default:
        return payload;
    }
}

bool sameHeldValue(const QByteArray &get, const QByteArray &a, const QByteArray &b, ValueCompare how)
{
    return a == b || valueForm(get, a, how) == valueForm(get, b, how);
}

bool wholeRecord(const QByteArray &get, const QByteArray &setData)
{
    const ParameterId *row = get.isEmpty() ? nullptr : find(uint8_t(get.at(0)));
    if (row == nullptr)
        return false;
    if (row->id == PARAM_UART_CONFIG)
        return setData.size() >= UART_CONFIG_BYTE_FORM;
    return row->reply != ParamLayout::Record || setData.size() >= row->replySize;
}

bool readBackHolds(const QByteArray &setPayload, const QByteArray &replyPayload)
{
    const QByteArray get = readBackOf(setPayload);
    if (get.isEmpty())
        return false;
    const ParameterId *row = find(uint8_t(get.at(0)));
    const QByteArray data = setPayload.mid(get.size());
    // The Modbus settings without their "P4" fields, from a device that
    // keeps none: the fields it keeps.
    if (row->id == PARAM_MODBUS_SETTINGS && replyPayload.size() == MODBUS_SETTINGS_SIZE)
        return data.startsWith(replyPayload);
    // A record the device answers longer than it was written keeps its
    // tail (a field its firmware appends): what was written is its start.
    QByteArray reply = replyPayload;
    if (row->reply == ParamLayout::Record && reply.size() > data.size() && data.size() >= row->replySize)
        reply.truncate(data.size());
    return sameHeldValue(get, data, reply, ValueCompare::AsKept);
}

bool stillHolds(const QByteArray &get, const QByteArray &read, const QByteArray &now)
{
    return sameHeldValue(get, read, now, ValueCompare::AsShown);
}

} // namespace ParameterIds

namespace ParamCodec {

namespace {

// A record's bytes copied into a zeroed buffer of its own size, so that a
// short reply reads as zeros and a long one is never read past the record.
template <int N>
std::array<uint8_t, N> take(const uint8_t *buf, int len)
{
    std::array<uint8_t, N> b{};
    if (buf != nullptr && len > 0)
        std::memcpy(b.data(), buf, size_t(std::min(len, N)));
    return b;
}

void putU8(QByteArray &out, uint8_t v)
{
    out.append(char(v));
}

void copyText(char *dst, int dstSize, const uint8_t *src, int field)
{
    // dst has room for field + 1; the text ends at its first zero byte.
    const int n = std::min(field, dstSize - 1);
    std::memcpy(dst, src, size_t(n));
    dst[n] = '\0';
}

} // namespace

uint16_t u16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t u32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

float f32(const uint8_t *p)
{
    const uint32_t bits = u32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void putU16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void putU32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

void putF32(QByteArray &out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putU32(out, bits);
}

QByteArray field(const QByteArray &text, int size)
{
    if (text.size() > size)
        return QByteArray();
    QByteArray f = text;
    f.append(QByteArray(size - f.size(), '\0'));
    return f;
}

DeviceDateTime decodeDateTime(const uint8_t *buf, int len)
{
    const auto b = take<DEVICE_DATETIME_SIZE>(buf, len);
    DeviceDateTime v;
    v.second = b[0];
    v.minute = b[1];
    v.hour = b[2];
    v.day = b[3];
    v.month = b[4];
    v.year = u16(&b[5]);
    v.weekday = b[7];
    return v;
}

QByteArray encodeDateTime(const DeviceDateTime &v)
{
    QByteArray out;
    putU8(out, v.second);
    putU8(out, v.minute);
    putU8(out, v.hour);
    putU8(out, v.day);
    putU8(out, v.month);
    putU16(out, v.year);
    putU8(out, v.weekday);
    return out;
}

DeviceTime decodeTime(const uint8_t *buf, int len)
{
    const auto b = take<DEVICE_TIME_SIZE>(buf, len);
    DeviceTime v;
    v.unixTime = u32(&b[0]);
    v.zoneTenths = int16_t(u16(&b[4]));
    return v;
}

QByteArray encodeTime(const DeviceTime &v)
{
    QByteArray out;
    putU32(out, v.unixTime);
    putU16(out, uint16_t(v.zoneTenths));
    return out;
}

UartConfig decodeUartConfig(const uint8_t *buf, int len)
{
    const auto b = take<UART_CONFIG_TEXT_FORM>(buf, len);
    UartConfig v;
    v.textForm = len > UART_CONFIG_TEXT_FORM_ABOVE;
    v.baudrate = u32(&b[0]);
    v.databits = b[4];
    v.stopbits = b[5];
    v.parity = b[6];
    v.reserved7 = b[7];
    v.portType = b[8];
    v.enable = b[9];
    v.dtuProtocol = b[10];
    v.keepAliveInterval = u16(&b[11]);
    v.reconnectInterval = u16(&b[13]);
    v.keepAliveRetry = u16(&b[15]);
    v.packetLength = u16(&b[17]);
    v.frameInterval = u16(&b[19]);
    copyText(v.registerString, sizeof v.registerString, &b[21], 32);
    if (v.textForm) {
        copyText(v.server1Text, sizeof v.server1Text, &b[53], 64);
        v.server1Port = u16(&b[117]);
        copyText(v.server2Text, sizeof v.server2Text, &b[119], 64);
        v.server2Port = u16(&b[183]);
        v.bridgeEnable = b[185];
        v.bridgePort = b[186];
    } else {
        std::memcpy(v.server1Bytes, &b[53], 4);
        v.server1Port = u16(&b[57]);
        std::memcpy(v.server2Bytes, &b[59], 4);
        v.server2Port = u16(&b[63]);
    }
    return v;
}

QByteArray encodeUartConfig(const UartConfig &v, bool textForm)
{
    QByteArray out;
    putU32(out, v.baudrate);
    putU8(out, v.databits);
    putU8(out, v.stopbits);
    putU8(out, v.parity);
    putU8(out, v.reserved7);
    putU8(out, v.portType);
    putU8(out, v.enable);
    putU8(out, v.dtuProtocol);
    putU16(out, v.keepAliveInterval);
    putU16(out, v.reconnectInterval);
    putU16(out, v.keepAliveRetry);
    putU16(out, v.packetLength);
    putU16(out, v.frameInterval);
    out.append(field(QByteArray(v.registerString), 32));
    if (textForm) {
        out.append(field(QByteArray(v.server1Text), 64));
        putU16(out, v.server1Port);
        out.append(field(QByteArray(v.server2Text), 64));
        putU16(out, v.server2Port);
        putU8(out, v.bridgeEnable);
        putU8(out, v.bridgePort);
    } else {
        out.append(reinterpret_cast<const char *>(v.server1Bytes), 4);
        putU16(out, v.server1Port);
        out.append(reinterpret_cast<const char *>(v.server2Bytes), 4);
        putU16(out, v.server2Port);
    }
    return out;
}

CommandHead decodeCommandHead(const uint8_t *buf, int len)
{
    const auto b = take<COMMAND_HEAD_SIZE>(buf, len);
    CommandHead v;
    v.enable = b[0];
    v.reserved = b[1];
    v.allMask = u32(&b[2]);
    v.anyMask = u32(&b[6]);
    v.actionMask = u32(&b[10]);
    return v;
}

QByteArray encodeCommandHead(const CommandHead &v)
{
    QByteArray out;
    putU8(out, v.enable);
    putU8(out, v.reserved);
    putU32(out, v.allMask);
    putU32(out, v.anyMask);
    putU32(out, v.actionMask);
    return out;
}

InputCondition decodeInputCondition(const uint8_t *buf, int len)
{
    const auto b = take<CONDITION9_SIZE>(buf, len);
    InputCondition v;
    v.level = b[0];
    v.continueFor = u32(&b[1]);
    v.lockTime = u32(&b[5]);
    return v;
}

QByteArray encodeInputCondition(const InputCondition &v)
{
    QByteArray out;
    putU8(out, v.level);
    putU32(out, v.continueFor);
    putU32(out, v.lockTime);
    return out;
}

OutputAction decodeOutputAction(const uint8_t *buf, int len)
{
    const auto b = take<CONDITION17_SIZE>(buf, len);
    OutputAction v;
    v.level = b[0];
    v.delay = u32(&b[1]);
    v.duration = u32(&b[5]);
    v.low = u32(&b[9]);
    v.high = u32(&b[13]);
    return v;
}

QByteArray encodeOutputAction(const OutputAction &v)
{
    QByteArray out;
    putU8(out, v.level);
    putU32(out, v.delay);
    putU32(out, v.duration);
    putU32(out, v.low);
    putU32(out, v.high);
    return out;
}

TimeCondition decodeTimeCondition(const uint8_t *buf, int len)
{
    const auto b = take<CONDITION9_SIZE>(buf, len);
    TimeCondition v;
    v.flag = b[0];
    v.second = b[1];
    v.minute = b[2];
    v.hour = b[3];
    v.day = b[4];
    v.month = b[5];
    v.year = u16(&b[6]);
    v.weekday = b[8];
    return v;
}

QByteArray encodeTimeCondition(const TimeCondition &v)
{
    QByteArray out;
    putU8(out, 1);
    putU8(out, v.second);
    putU8(out, v.minute);
    putU8(out, v.hour);
    putU8(out, v.day);
    putU8(out, v.month);
    putU16(out, v.year);
    putU8(out, v.weekday);
    return out;
}

AnalogCondition decodeAnalogCondition(const uint8_t *buf, int len)
{
    const auto b = take<CONDITION17_SIZE>(buf, len);
    AnalogCondition v;
    v.status = b[0];
    v.lockTime = u32(&b[1]);
    v.continueFor = u32(&b[5]);
    v.above = f32(&b[9]);
    v.below = f32(&b[13]);
    return v;
}

QByteArray encodeAnalogCondition(const AnalogCondition &v)
{
    QByteArray out;
    putU8(out, v.status);
    putU32(out, v.lockTime);
    putU32(out, v.continueFor);
    putF32(out, v.above);
    putF32(out, v.below);
    return out;
}

ModbusCondition decodeModbusCondition(const uint8_t *buf, int len)
{
    const auto b = take<CONDITION17_SIZE>(buf, len);
    ModbusCondition v;
    v.status = b[0];
    v.continueFor = u32(&b[1]);
    v.lockTime = u32(&b[5]);
    v.above = f32(&b[9]);
    v.below = f32(&b[13]);
    return v;
}

QByteArray encodeModbusCondition(const ModbusCondition &v)
{
    QByteArray out;
    putU8(out, v.status);
    putU32(out, v.continueFor);
    putU32(out, v.lockTime);
    putF32(out, v.above);
    putF32(out, v.below);
    return out;
}

ModbusChannel decodeModbusChannel(const uint8_t *buf, int len)
{
    const auto b = take<MODBUS_CHANNEL_HEAD + MODBUS_CHANNEL_NAME>(buf, len);
    ModbusChannel v;
    v.inUse = b[0];
    v.slaveId = b[1];
    v.quantity = b[2];
    v.dataType = b[3];
    v.isSigned = b[4];
    v.decimalPlaces = b[5];
    v.address = u16(&b[6]);
    // The name ends at its first zero byte or where the reply ends: the
    // device answers it without its padding, and a reply of 8 bytes is a
    // channel without a name.
    const int nameBytes = std::clamp(len - MODBUS_CHANNEL_HEAD, 0, MODBUS_CHANNEL_NAME);
    copyText(v.name, sizeof v.name, &b[MODBUS_CHANNEL_HEAD], nameBytes);
    return v;
}

QByteArray encodeModbusChannel(const ModbusChannel &v)
{
    QByteArray out;
    putU8(out, v.inUse);
    putU8(out, v.slaveId);
    putU8(out, v.quantity);
    putU8(out, uint8_t(v.dataType));
    putU8(out, v.isSigned);
    putU8(out, v.decimalPlaces);
    putU16(out, v.address);
    // The 16-byte field, zero-padded; a name that fills it has no zero byte,
    // as the device reads it by the field's width.
    const QByteArray name(v.name, int(strnlen(v.name, sizeof v.name)));
    if (name.size() > MODBUS_CHANNEL_NAME)
        return QByteArray();
    out.append(field(name, MODBUS_CHANNEL_NAME));
    return out;
}

ModbusSettings decodeModbusSettings(const uint8_t *buf, int len, bool p4)
{
    const auto b = take<MODBUS_SETTINGS_P4_SIZE>(buf, len);
    ModbusSettings v;
    v.executionInterval = u16(&b[0]);
    v.maxResponseTime = u16(&b[2]);
    v.maxRetry = u16(&b[4]);
    if (p4) {
        v.pollInterval = u16(&b[6]);
        v.powerTime = u16(&b[8]);
        v.bridgeEnable = b[10];
        v.bridgePort = b[11];
    }
    return v;
}

QByteArray encodeModbusSettings(const ModbusSettings &v, bool p4)
{
    QByteArray out;
    putU16(out, v.executionInterval);
    putU16(out, v.maxResponseTime);
    putU16(out, v.maxRetry);
    if (p4) {
        putU16(out, v.pollInterval);
        putU16(out, v.powerTime);
        putU8(out, v.bridgeEnable);
        putU8(out, v.bridgePort);
    }
    return out;
}

ThresholdRule decodeThresholdRule(const uint8_t *buf, int len, bool d4)
{
    const auto b = take<THRESHOLD_RULE_SIZE>(buf, len);
    ThresholdRule v;
    v.mode = b[0];
    if (d4) {
        v.less = int16_t(u16(&b[1]));
        v.greater = int16_t(u16(&b[3]));
        v.lockTime = u16(&b[5]);
        v.continueTime = u16(&b[7]);
    } else {
        v.greater = int16_t(u16(&b[1]));
        v.less = int16_t(u16(&b[3]));
        v.continueTime = u16(&b[5]);
        v.lockTime = u16(&b[7]);
    }
    v.enable = b[9];
    v.greater2 = int16_t(u16(&b[10]));
    v.less2 = int16_t(u16(&b[12]));
    return v;
}

QByteArray encodeThresholdRule(const ThresholdRule &v, bool d4)
{
    QByteArray out;
    putU8(out, v.mode);
    if (d4) {
        putU16(out, uint16_t(v.less));
        putU16(out, uint16_t(v.greater));
        putU16(out, v.lockTime);
        putU16(out, v.continueTime);
        return out;  // the "D4" models take bytes 1-8 only
    }
    putU16(out, uint16_t(v.greater));
    putU16(out, uint16_t(v.less));
    putU16(out, v.continueTime);
    putU16(out, v.lockTime);
    putU8(out, v.enable);
    putU16(out, uint16_t(v.greater2));
    putU16(out, uint16_t(v.less2));
    return out;
}

GpioConfig decodeGpioConfig(const uint8_t *buf, int len)
{
    const auto b = take<4>(buf, len);
    return {b[0], b[1], b[2], b[3]};
}

QByteArray encodeGpioConfig(const GpioConfig &v)
{
    QByteArray out;
    putU8(out, v.enable);
    putU8(out, v.type);
    putU8(out, v.pull);
    putU8(out, v.keepLast);
    return out;
}

AiConfig decodeAiConfig(const uint8_t *buf, int len)
{
    const auto b = take<2>(buf, len);
    return {b[0], b[1]};
}

QByteArray encodeAiConfig(const AiConfig &v)
{
    QByteArray out;
    putU8(out, v.enable);
    putU8(out, v.type);
    return out;
}

AiSettings decodeAiSettings(const uint8_t *buf, int len)
{
    const auto b = take<4>(buf, len);
    return {u16(&b[0]), u16(&b[2])};
}

QByteArray encodeAiSettings(const AiSettings &v)
{
    QByteArray out;
    putU16(out, v.pollInterval);
    putU16(out, v.powerTime);
    return out;
}

TempHumiCalibration decodeTempHumi(const uint8_t *buf, int len)
{
    const auto b = take<6>(buf, len);
    TempHumiCalibration v;
    v.tempEnable = b[0];
    v.temp = int16_t(u16(&b[1]));
    v.humiEnable = b[3];
    v.humi = int16_t(u16(&b[4]));
    return v;
}

QByteArray encodeTempHumi(const TempHumiCalibration &v)
{
    QByteArray out;
    putU8(out, v.tempEnable);
    putU16(out, uint16_t(v.temp));
    putU8(out, v.humiEnable);
    putU16(out, uint16_t(v.humi));
    return out;
}

AbnormalFilter decodeAbnormalFilter(const uint8_t *buf, int len)
{
    const auto b = take<4>(buf, len);
    AbnormalFilter v;
    v.enable = b[0];
    v.range = u16(&b[1]);
    v.value = b[3];
    return v;
}

QByteArray encodeAbnormalFilter(const AbnormalFilter &v)
{
    QByteArray out;
    putU8(out, v.enable);
    putU16(out, v.range);
    putU8(out, v.value);
    return out;
}

} // namespace ParamCodec
