#pragma once

// The device's parameter ids: one table row per id with its GET arguments,
// reply layout, receive capacity and SET layout, and the records that the
// multi-field ids carry, with their wire encoders and decoders.
//
// Every decoder takes the reply's bytes and its length and never reads past
// them; a field the reply does not reach reads as zero.

#include <QByteArray>
#include <QVector>

#include <cstdint>

enum ParameterIdCode : uint8_t {
    PARAM_DEVICE_NAME = 0x01,
    PARAM_02 = 0x02,
    PARAM_UART_CONFIG = 0x03,
    PARAM_COMMAND = 0x05,
    PARAM_SENSOR_SETTINGS = 0x06,
    PARAM_COMMAND_INPUT_CONDITION = 0x07,
    PARAM_COMMAND_OUTPUT_ACTION = 0x08,
    PARAM_COMMAND_TRIGGER_TEXT = 0x09,
    PARAM_COMMAND_MESSAGE_TEXT = 0x0a,
    PARAM_DEVICE_TIME = 0x0b,
    PARAM_COMMAND_TIME_CONDITION = 0x0c,
    PARAM_GSM_STATUS = 0x0d,
    PARAM_SIGNAL_STRENGTH = 0x0e,
    PARAM_INPUT_STATUS = 0x0f,
    PARAM_OUTPUT_STATUS = 0x10,
    PARAM_PASSWORD = 0x11,
    PARAM_NETWORK_TYPE = 0x12,
    PARAM_SMS_CENTER_NUMBER = 0x13,
    PARAM_PIN_CODE = 0x14,
    PARAM_APPLICATION_MODE = 0x15,
    PARAM_USSD_PREFIX = 0x16,
    PARAM_REGULAR_REPORT_TIME = 0x17,
    PARAM_REPLY_CONTROL_SUCCESS = 0x18,
    PARAM_REPLY_CONTROL_FAIL = 0x19,
    PARAM_ANY_CHANGE_REPORT = 0x1a,
    PARAM_SMS_ENCODING = 0x1b,
    PARAM_REPORT_BY_SMS = 0x1c,
    PARAM_CONTROLLED_BY_SMS = 0x1d,
    PARAM_CONTENT_FORMAT = 0x1e,
    PARAM_REPORT_NUMBER = 0x1f,
    PARAM_CONTROL_CENTER_NUMBER = 0x20,
    PARAM_STATUS_DATA = 0x21,
    PARAM_SERVER_ADDRESS = 0x24,
    PARAM_CA_CERT = 0x25,
    PARAM_CLIENT_CERT = 0x26,
    PARAM_CLIENT_KEY = 0x27,
    PARAM_REPORT_INTERVAL = 0x28,
    PARAM_COLLECT_INTERVAL = 0x29,
    PARAM_ANALOG_SCALE_HIGH = 0x2a,
    PARAM_ANALOG_SCALE_LOW = 0x2b,
    PARAM_COMMAND_ANALOG_CONDITION = 0x2c,
    PARAM_AI_VALUE = 0x2d,
    PARAM_KEEPALIVE_INTERVAL = 0x2e,
    PARAM_MODBUS_CHANNEL = 0x2f,
    PARAM_MODBUS_SETTINGS = 0x30,
    PARAM_COMMAND_MODBUS_CONDITION = 0x31,
    PARAM_APN = 0x33,
    PARAM_MQTT_SETTINGS = 0x35,
    PARAM_DESCRIPTION = 0x36,
    PARAM_SERVER_SETTINGS = 0x37,
    PARAM_CONNECTION_STATUS = 0x38,
    PARAM_ALIYUN_SETTINGS = 0x46,
    PARAM_LORA_REGISTERS = 0x50,
    PARAM_SENSOR_DATA = 0x51,
    PARAM_THRESHOLD_RULE = 0x52,
    PARAM_GPIO_CONFIG = 0x53,
    PARAM_AI_CONFIG = 0x54,
    PARAM_AI_SETTINGS = 0x55,
    PARAM_AUTO_REPORT = 0x56,
    PARAM_MODBUS_VALUE = 0x57,
    PARAM_OUTPUT_ENABLE = 0x58,
    PARAM_POWER = 0x59,
    PARAM_KEEP_POWER = 0x5a,
    PARAM_POWER_FLAG = 0x5b,
    PARAM_GPIO_COUNTER = 0x60,
    PARAM_TEMP_HUMI_CALIBRATION = 0x61,
    PARAM_SCREEN_AUTO_SLEEP = 0x62,
    PARAM_ABNORMAL_FILTER = 0x63,
    PARAM_PROTOCOL_VERSION = 0x70,
    PARAM_PRODUCT_NAME = 0x71,
    PARAM_SERIAL_NUMBER = 0x72,
    PARAM_HARDWARE_VERSION = 0x73,
    PARAM_SOFTWARE_VERSION = 0x74,
    PARAM_PART_NUMBER = 0x75,
};

// What a GET reply or a SET's data holds.
enum class ParamLayout : uint8_t {
    None,       // no such operation
    Empty,      // the id alone (SET) or a result-only reply (GET)
    Byte,
    U16,
    U32,
    Float,
    Text,       // a fixed, zero-padded text field of `size` bytes
    WholeText,  // the whole reply, or the SET's bytes alone, at most `size` bytes
    Record,     // a fixed record of `size` bytes (with the forms noted in its row)
    Raw,        // raw bytes, at most `size`
};

struct ParameterId {
    uint8_t id;
    const char *name;
    int8_t getArgs;        // one-byte GET arguments; -1 = no GET
    ParamLayout reply;
    int16_t replySize;     // bytes of the reply's field or record
    int16_t capacity;      // receive buffer of the GET; 0 = the caller's buffer
    int8_t setIndexes;     // one-byte indexes before the SET's data
    ParamLayout set;
    int16_t setSize;       // bytes of the SET's data (for texts: the most)
};

namespace ParameterIds {

// Every id with an operation, in id order.
const QVector<ParameterId> &table();

// The row of an id, or null when the link has no operation for it.
const ParameterId *find(uint8_t id);

// Every payload length a GET reply of the id can have, from its row: a byte
// its size; a number, a fixed text field or a record its size or more, up
// to the row's capacity (the read cuts it), with the other forms the record
// is known in. Empty when the length is open (a whole text, raw
// bytes of any length, no GET).
QVector<int> replyForms(uint8_t id);

// How two answers of one GET [id, arguments] are held to be the same value.
enum class ValueCompare {
    // As a read shows the value: a number by its width, a text up to its
    // first zero byte (within its field), a record with zero bytes past its
    // size and the bytes after each text's end no part of it, every NaN
    // the same float. An answer padded with zeros is the same value.
    AsShown,
    // As the device keeps what was written to it: besides, a text without
    // the blanks the device may trim from its end, and -0.0 as 0.0.
    AsKept,
};
// The value an answer (or a SET's data) of the GET holds, in a form that
// compares as above.
QByteArray valueForm(const QByteArray &get, const QByteArray &payload, ValueCompare how);
bool sameHeldValue(const QByteArray &get, const QByteArray &a, const QByteArray &b, ValueCompare how);

// Whether the device, answering the GET [id, arguments] with now, still
// holds the value an earlier answer (read) to it said.
bool stillHolds(const QByteArray &get, const QByteArray &read, const QByteArray &now);

// Asking the device again. A GET changes nothing on the device, so a value
// read twice comes back the same, but for a live one (the clock, a counter,
// the status, a level or a measurement).
// Whether a GET of this payload [id, arguments] reads a value that a second
// read must bring back the same.
bool readsAgain(const QByteArray &getPayload);
// The GET [id, indexes] that reads back what a SET of this payload [id,
// indexes, data] wrote; empty when none does (no GET, another layout, a
// value that moves on its own, a command rather than a value: the table of
// such writes in parameterids.cpp says why for each).
QByteArray readBackOf(const QByteArray &setPayload);
// The GET [id, indexes] that answers the value a SET of this payload
// replaces, in the form a page read it: the read-backs and the values the
// device keeps in another form than the SET sends; empty for a command, a
// moving value, another value or no GET.
QByteArray heldValueOf(const QByteArray &setPayload);
// Whether a GET of this payload [id, arguments] reads a value some SET
// replaces (heldValueOf of that SET would be this GET): a setting, not an
// identity, a moving value or a value only a command changes.
bool holdsWrittenValue(const QByteArray &getPayload);
// Whether a GET of this payload [id, arguments] reads anything a SET of
// setPayload writes: the same value, or LoRaWAN registers that overlap.
bool sameValue(const QByteArray &getPayload, const QByteArray &setPayload);
// Whether a SET's data (after [id, indexes]) covers the whole value a GET
// of get answers: a record written in part (the RK44-D4's threshold rule)
// does not.
bool wholeRecord(const QByteArray &get, const QByteArray &setData);
// Whether a read-back's reply payload holds what the SET wrote, as the
// device keeps it (ValueCompare::AsKept): a record the device answers
// longer keeps its tail, one answered shorter its zero bytes.
bool readBackHolds(const QByteArray &setPayload, const QByteArray &replyPayload);

} // namespace ParameterIds

// ---- Records of the multi-field ids (wire order in the comments) ----

// 0x0b calendar form: second, minute, hour, day, month, 16-bit year, day of week.
struct DeviceDateTime {
    uint8_t second = 0, minute = 0, hour = 0, day = 0, month = 0;
    uint16_t year = 0;
    uint8_t weekday = 0;
};
constexpr int DEVICE_DATETIME_SIZE = 8;

// 0x0b time form: Unix seconds, time zone in tenths of an hour.
struct DeviceTime {
    uint32_t unixTime = 0;
    int16_t zoneTenths = 0;
};
constexpr int DEVICE_TIME_SIZE = 6;

// 0x03 serial-port block, byte form (65 bytes) or text form (187 bytes).
struct UartConfig {
    uint32_t baudrate = 0;
    uint8_t databits = 0, stopbits = 0, parity = 0, reserved7 = 0;
    uint8_t portType = 0;      // reserved byte 8; the node model's port type
    uint8_t enable = 0;
    uint8_t dtuProtocol = 0;   // the node model's serial power switch
    uint16_t keepAliveInterval = 0, reconnectInterval = 0, keepAliveRetry = 0, packetLength = 0,
             frameInterval = 0;
    char registerString[33] = {};   // 32-byte field, always terminated here
    uint8_t server1Bytes[4] = {}, server2Bytes[4] = {};  // byte form
    char server1Text[65] = {}, server2Text[65] = {};     // text form
    uint16_t server1Port = 0, server2Port = 0;
    uint8_t bridgeEnable = 0, bridgePort = 0;            // text form only
    bool textForm = false;
};
constexpr int UART_CONFIG_BYTE_FORM = 65;
constexpr int UART_CONFIG_TEXT_FORM = 187;
constexpr int UART_CONFIG_TEXT_FORM_ABOVE = 117;  // a longer reply is the text form

// 0x05 command head.
struct CommandHead {
    uint8_t enable = 0, reserved = 0;
    uint32_t allMask = 0, anyMask = 0, actionMask = 0;
};
constexpr int COMMAND_HEAD_SIZE = 14;

// 0x07 input condition.
struct InputCondition {
    uint8_t level = 0;
    uint32_t continueFor = 0, lockTime = 0;
};
// 0x08 output action.
struct OutputAction {
    uint8_t level = 0;
    uint32_t delay = 0, duration = 0, low = 0, high = 0;
};
// 0x0c time condition.
struct TimeCondition {
    uint8_t flag = 1, second = 0, minute = 0, hour = 0, day = 0, month = 0;
    uint16_t year = 0;
    uint8_t weekday = 0;
};
// 0x2c analog condition: the lock time comes before the continue-for time.
struct AnalogCondition {
    uint8_t status = 0;
    uint32_t lockTime = 0, continueFor = 0;
    float above = 0, below = 0;
};
// 0x31 Modbus condition: the continue-for time comes before the lock time.
struct ModbusCondition {
    uint8_t status = 0;
    uint32_t continueFor = 0, lockTime = 0;
    float above = 0, below = 0;
};
constexpr int CONDITION9_SIZE = 9;
constexpr int CONDITION17_SIZE = 17;

// 0x2f channel definition (8 bytes and a name of up to 16 bytes).
struct ModbusChannel {
    uint8_t inUse = 0, slaveId = 0, quantity = 0;
    int dataType = 0;
    uint8_t isSigned = 0, decimalPlaces = 0;
    uint16_t address = 0;
    // 16-byte field, always terminated here. The device answers the name
    // up to its first zero byte, so a record of 8 to 24 bytes is whole.
    char name[17] = {};
};
constexpr int MODBUS_CHANNEL_HEAD = 8;
constexpr int MODBUS_CHANNEL_NAME = 16;

// 0x30 Modbus settings; the last four fields only for the "P4" models.
struct ModbusSettings {
    uint16_t executionInterval = 0, maxResponseTime = 0, maxRetry = 0;
    uint16_t pollInterval = 0, powerTime = 0;
    uint8_t bridgeEnable = 0, bridgePort = 0;
};
constexpr int MODBUS_SETTINGS_SIZE = 6;
constexpr int MODBUS_SETTINGS_P4_SIZE = 12;

// 0x52 threshold rule, in the other models' field order; the "D4" models
// swap the bounds and the times on the wire.
struct ThresholdRule {
    uint8_t mode = 0;
    int16_t greater = 0, less = 0;
    uint16_t continueTime = 0, lockTime = 0;
    uint8_t enable = 0;
    int16_t greater2 = 0, less2 = 0;
};
constexpr int THRESHOLD_RULE_SIZE = 14;
constexpr int THRESHOLD_RULE_D4_SET = 9;   // mode and bytes 1-8 of the "D4" layout

struct GpioConfig {
    uint8_t enable = 0, type = 0, pull = 0, keepLast = 0;
};
struct AiConfig {
    uint8_t enable = 0, type = 0;
};
struct AiSettings {
    uint16_t pollInterval = 0, powerTime = 0;
};
struct TempHumiCalibration {
    uint8_t tempEnable = 0;
    int16_t temp = 0;
    uint8_t humiEnable = 0;
    int16_t humi = 0;
};
struct AbnormalFilter {
    uint8_t enable = 0;
    uint16_t range = 0;
    uint8_t value = 0;
};

// Counter actions of SET 0x60.
enum CounterAction {
    COUNTER_ACTION_CLEAR = 0,
    COUNTER_ACTION_STOP = 1,
    COUNTER_ACTION_START = 2,
};

// Field offsets of the blocks that the operations copy whole.
namespace MqttBlock {
enum : int { TlsEnable = 0, UserEnable = 1, Broker = 2, BrokerSize = 64, ClientId = 66, ClientIdSize = 33,
             UserName = 99, UserNameSize = 33, Password = 132, PasswordSize = 33, Reserved = 165,
             BrokerPort = 166, ConnectTimeout = 168, KeepAlive = 172, Size = 176 };
}
namespace ServerBlock {
enum : int { TcpKeepAlive = 0, HeartbeatMode = 1, RequireResponse = 2, Heartbeat = 3, HeartbeatSize = 64,
             Response = 67, ResponseSize = 64, Reserved = 131, HeartbeatInterval = 132, Server1Port = 134,
             Server2Port = 136, Server1Bytes = 138, Server2Bytes = 142, Server1Text = 146, Server2Text = 210,
             AddressTextSize = 64, Size = 274 };
}
namespace AliyunBlock {
enum : int { Qos = 0, KeepAlive = 4, ClientId = 6, ClientIdSize = 32, ProductKey = 38, ProductKeySize = 32,
             DeviceSecret = 70, DeviceSecretSize = 64, Size = 134 };
}
namespace SensorSettingsBlock {
enum : int { SlotSize = 16, Slots = 7, Size = 112, CollectEnable = 0, TempUnit = 1, CalibrationEnable = 2,
             Calibration = 4, SecondCalibration = 8 };
}
constexpr int APN_FIELD = 31;
constexpr int APN_SIZE = 3 * APN_FIELD;
constexpr int PASSWORD_FIELD = 6;
constexpr int CERT_BLOCK = 128;

// ---- Wire encoders and decoders ----
namespace ParamCodec {

uint16_t u16(const uint8_t *p);
uint32_t u32(const uint8_t *p);
float f32(const uint8_t *p);
void putU16(QByteArray &out, uint16_t v);
void putU32(QByteArray &out, uint32_t v);
void putF32(QByteArray &out, float v);
// A text padded with zero bytes to `field` bytes; a longer text is never
// cut: it gives a null array, which the callers refuse.
QByteArray field(const QByteArray &text, int field);

// Each decoder reads at most len bytes of buf; missing bytes read as zero.
DeviceDateTime decodeDateTime(const uint8_t *buf, int len);
QByteArray encodeDateTime(const DeviceDateTime &v);
DeviceTime decodeTime(const uint8_t *buf, int len);
QByteArray encodeTime(const DeviceTime &v);
UartConfig decodeUartConfig(const uint8_t *buf, int len);   // text form when len > 117
QByteArray encodeUartConfig(const UartConfig &v, bool textForm);
CommandHead decodeCommandHead(const uint8_t *buf, int len);
QByteArray encodeCommandHead(const CommandHead &v);
InputCondition decodeInputCondition(const uint8_t *buf, int len);
QByteArray encodeInputCondition(const InputCondition &v);
OutputAction decodeOutputAction(const uint8_t *buf, int len);
QByteArray encodeOutputAction(const OutputAction &v);
TimeCondition decodeTimeCondition(const uint8_t *buf, int len);
QByteArray encodeTimeCondition(const TimeCondition &v);   // the flag always goes as 1
AnalogCondition decodeAnalogCondition(const uint8_t *buf, int len);
QByteArray encodeAnalogCondition(const AnalogCondition &v);
ModbusCondition decodeModbusCondition(const uint8_t *buf, int len);
QByteArray encodeModbusCondition(const ModbusCondition &v);
ModbusChannel decodeModbusChannel(const uint8_t *buf, int len);
QByteArray encodeModbusChannel(const ModbusChannel &v);   // 24 bytes; null for a name over 15 bytes
ModbusSettings decodeModbusSettings(const uint8_t *buf, int len, bool p4);
QByteArray encodeModbusSettings(const ModbusSettings &v, bool p4);
ThresholdRule decodeThresholdRule(const uint8_t *buf, int len, bool d4);
QByteArray encodeThresholdRule(const ThresholdRule &v, bool d4);
GpioConfig decodeGpioConfig(const uint8_t *buf, int len);
QByteArray encodeGpioConfig(const GpioConfig &v);
AiConfig decodeAiConfig(const uint8_t *buf, int len);
QByteArray encodeAiConfig(const AiConfig &v);
AiSettings decodeAiSettings(const uint8_t *buf, int len);
QByteArray encodeAiSettings(const AiSettings &v);
TempHumiCalibration decodeTempHumi(const uint8_t *buf, int len);
QByteArray encodeTempHumi(const TempHumiCalibration &v);
AbnormalFilter decodeAbnormalFilter(const uint8_t *buf, int len);
QByteArray encodeAbnormalFilter(const AbnormalFilter &v);

} // namespace ParamCodec
