#pragma once

// The controller's if/then commands on the wire: the bits of the head
// record's masks, the trigger, level and threshold codes, the requests one
// command map turns into, and the way back from the device's records to a
// command map. The tables are data in commandcodec.cpp.

#include "link/devicefield.h"
#include "link/parameterids.h"

#include <QByteArray>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

#include <cstdint>

namespace CommandCodec {

// Condition bits of the head record.
enum ConditionBit : uint32_t {
    COND_INPUT1_FALLING = 0x1,
    COND_INPUT1_RISING = 0x2,
    COND_INPUT1_HIGH = 0x4,
    COND_INPUT1_LOW = 0x8,
    COND_INPUT1_CHANGE = 0x10,
    COND_INPUT2_FALLING = 0x20,
    COND_INPUT2_RISING = 0x40,
    COND_INPUT2_HIGH = 0x80,
    COND_INPUT2_LOW = 0x100,
    COND_INPUT2_CHANGE = 0x200,
    COND_MESSAGE = 0x400,
    COND_TIME = 0x800,
    COND_SIGNAL_WEAK = 0x1000,
    COND_RESTART = 0x2000,
    COND_ANALOG1 = 0x4000,
    COND_ANALOG2 = 0x8000,
    COND_MODBUS_FIRST = 0x10000,  // shifted left by channel - 1, channels 1 to 8
};

// Action bits of the head record.
enum ActionBit : uint32_t {
    ACT_OUTPUT1 = 0x1,
    ACT_OUTPUT2 = 0x2,
    ACT_MESSAGE = 0x4,
    ACT_RESTART = 0x8,
    ACT_ALARM = 0x10,
};

// The "index" codes of the condition and action maps.
enum ConditionType {
    CONDITION_NONE = 0,
    CONDITION_TIME = 1,
    CONDITION_SIGNAL_WEAK = 2,
    CONDITION_INPUT1 = 3,
    CONDITION_INPUT2 = 4,
    CONDITION_DIGITAL_INPUT1_OR_2 = 5,   // one input suffices (any-mask)
    CONDITION_DIGITAL_INPUT1_AND_2 = 6,  // both inputs must trigger (all-mask)
    CONDITION_MESSAGE = 7,
    CONDITION_RESTART = 8,
    CONDITION_ANALOG1 = 9,
    CONDITION_ANALOG2 = 10,
    CONDITION_MODBUS = 11,
};
enum ActionType {
    ACTION_NONE = 0,
    ACTION_STATUS_MESSAGE = 1,
    ACTION_CUSTOM_MESSAGE = 2,
    ACTION_ALARM = 3,
    ACTION_OUTPUT1 = 4,
    ACTION_OUTPUT2 = 5,
    ACTION_RESTART = 6,
};

// The text of the status message action; a message text holding it reads
// back as a status message.
extern const char *const StatusMessageText;

// Input trigger ("inputLevel" 0 to 4) to the bits of input 1 and input 2;
// 0 for any other trigger.
uint32_t inputBits(int trigger, int input);
// Output level ("level" 0 to 3) to the device's level byte. A level the
// editor never stores goes as 0, the output's inactive state.
uint8_t levelByte(int level);
// The device's level byte back to "level"; -1 for a byte no level gives.
int levelFromByte(uint8_t byte);
// The thresholds a mode sends: which of above and below.
struct ThresholdUse {
    bool above;
    bool below;
};
ThresholdUse analogThresholds(int mode);   // "analogStatus"
ThresholdUse modbusThresholds(int mode);   // "mudbusStatus"

// What the device holds of each key of the condition and action maps: the
// times 32-bit, the codes one byte, the thresholds floats, the texts at
// most 253 Latin-1 bytes (the reads take them back as Latin-1).
const RequestField *commandField(const QString &key);

// A command map's integer: numbers and their texts that are whole numbers
// (a float or a text with a fraction only when the fraction is zero); 0 for
// anything else. Wider than 32 bits: 0.
uint32_t integer(const QVariant &value);

// One request of a command write, in send order.
struct Request {
    enum Kind { Time, Input, TriggerText, Analog, Modbus, Output, MessageText, Head };
    Kind kind = Head;
    uint8_t number = 0;  // input, output, analog input or Modbus channel
    TimeCondition time;
    InputCondition input;
    AnalogCondition analog;
    ModbusCondition modbus;
    OutputAction output;
    QByteArray text;
    CommandHead head;
};
// The requests of one command map ("if_cbx" and the three action maps):
// the condition's, each action slot's, then the head record. A command
// without a condition is its head record alone, enable 0. A value the
// device cannot hold as given sets *misfit to its setting (untranslated,
// "dvpThread" context) and the requests are not to be sent.
QVector<Request> plan(const QVariantMap &command, const char **misfit = nullptr);

// ---- The way back ----

// The condition "index" a head record's masks stand for (0 when none), and
// the Modbus channel of index 11.
struct ConditionMatch {
    int index = 0;
    int channel = 0;
};
ConditionMatch matchCondition(uint32_t allMask, uint32_t anyMask);

// The actions of an action mask as they fill the three slots: Output1,
// Output2, message, restart, alarm; at most three. A message slot is
// ACTION_CUSTOM_MESSAGE until its text says otherwise.
QVector<int> actionSlots(uint32_t actionMask);

// Map entries of the device's records.
void putInput(QVariantMap &condition, const InputCondition &v);
void putAnalog(QVariantMap &condition, const AnalogCondition &v);
void putModbus(QVariantMap &condition, const ModbusCondition &v);
void putTime(QVariantMap &condition, const TimeCondition &v);
QVariantMap outputMap(int index, const OutputAction &v);
QVariantMap messageMap(const QByteArray &text);

} // namespace CommandCodec
