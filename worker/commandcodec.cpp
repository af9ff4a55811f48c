/*
 * Translates between a command as the editor's map holds it, one condition with three action
 * slots, and the requests and masks the device works with. On the way out, plan looks each part up
 * in static tables, appends its detail request and gathers the bits in a head record that goes
 * last. Values pass through a Reader, which puts zero or an empty text where one does not fit,
 * remembers the first such setting and carries on. On the way back, matchCondition and actionSlots
 * turn the head's masks into indexes, and the put and map functions fill maps from the detail
 * records. Both directions share the trigger and level tables, so a changed row there changes
 * both.
 */
#include "worker/commandcodec.h"


#include <QStringList>

namespace CommandCodec {

// Stands in for a text when the action is the status message: plan sends it and messageMap looks
// for it. With another wording, commands already stored in a device would read back as custom
// messages.
const char *const StatusMessageText = "@status message@";

namespace {

// Input trigger to bits: input 1, input 2.
struct TriggerBits {
    uint32_t input1;
    uint32_t input2;
};
// The row number is the trigger as the map keeps it under "inputLevel", and plan also sends that
// number as the input record's level. Rows therefore cannot be reordered without changing what
// stored commands mean.
const TriggerBits kTriggerBits[] = {
    {COND_INPUT1_RISING, COND_INPUT2_RISING},    // 0 goes active
    {COND_INPUT1_FALLING, COND_INPUT2_FALLING},  // 1 goes inactive
    {COND_INPUT1_CHANGE, COND_INPUT2_CHANGE},    // 2 changes state
    {COND_INPUT1_HIGH, COND_INPUT2_HIGH},        // 3 is active
    {COND_INPUT1_LOW, COND_INPUT2_LOW},          // 4 is inactive
};
constexpr int kTriggerCount = int(sizeof kTriggerBits / sizeof kTriggerBits[0]);
// The level triggers hold as long as the level does: no duration.
bool isLevelTrigger(int trigger)
{
    return trigger == 3 || trigger == 4;
}

// Output level to the device's level byte; the device's byte 2 is never made.
const uint8_t kLevelBytes[] = {1, 0, 4, 3};
constexpr int kLevelCount = int(sizeof kLevelBytes / sizeof kLevelBytes[0]);

// Indexed by the mode that also goes out as the record's status. An unused threshold is neither
// read nor checked by plan, which sends 0.0 for it.
const ThresholdUse kAnalogThresholds[] = {
    {true, false},  // 0 above
    {false, true},  // 1 below
    {true, true},   // 2 within
};
// The same idea for Modbus, but with two true/false modes in front, so "above" is mode 2 here and
// mode 0 in the analog table. The two mode numbers cannot be exchanged.
const ThresholdUse kModbusThresholds[] = {
    {false, false},  // 0 false
    {false, false},  // 1 true
    {true, false},   // 2 above
    {false, true},   // 3 below
    {true, true},    // 4 within
};

// The condition step: which mask the bits go to and where they come from.
enum class BitSource { None, Fixed, Input1, Input2, BothInputs, ModbusChannel };
enum class ConditionRequest { None, Time, Input1, Input2, BothInputs, TriggerText, Analog1, Analog2, Modbus };
// One row for each condition index that plan can build. A new condition needs a row here for the
// write and, for the read, a way to be recognised in matchCondition, usually a row in
// kConditionMasks.
struct ConditionStep {
    int index;
    BitSource source;
    uint32_t bits;  // BitSource::Fixed
    // True sends the bits to the head's any-mask, false to its all-mask; the other mask keeps its
    // initial value.
    bool anyMask;
    ConditionRequest request;
};
// Rows with a source other than Fixed carry 0 as their bits, because plan works the bits out from
// the trigger or the channel.
const ConditionStep kConditionSteps[] = {
    {CONDITION_TIME, BitSource::Fixed, COND_TIME, false, ConditionRequest::Time},
    {CONDITION_SIGNAL_WEAK, BitSource::Fixed, COND_SIGNAL_WEAK, false, ConditionRequest::None},
    {CONDITION_INPUT1, BitSource::Input1, 0, false, ConditionRequest::Input1},
    {CONDITION_INPUT2, BitSource::Input2, 0, false, ConditionRequest::Input2},
    // "Or" fires on either input: the any-mask. "And" needs both: the all-mask.
    {CONDITION_DIGITAL_INPUT1_OR_2, BitSource::BothInputs, 0, true, ConditionRequest::BothInputs},
    {CONDITION_DIGITAL_INPUT1_AND_2, BitSource::BothInputs, 0, false, ConditionRequest::BothInputs},
    {CONDITION_MESSAGE, BitSource::Fixed, COND_MESSAGE, false, ConditionRequest::TriggerText},
    {CONDITION_RESTART, BitSource::Fixed, COND_RESTART, false, ConditionRequest::None},
    {CONDITION_ANALOG1, BitSource::Fixed, COND_ANALOG1, false, ConditionRequest::Analog1},
    {CONDITION_ANALOG2, BitSource::Fixed, COND_ANALOG2, false, ConditionRequest::Analog2},
    {CONDITION_MODBUS, BitSource::ModbusChannel, 0, false, ConditionRequest::Modbus},
};

// The action step: its bit and its request.
enum class ActionRequest { None, StatusText, CustomText, Output1, Output2 };
// Pairs an action index with its bit in the head's action mask and the detail request it needs, if
// it needs one.
struct ActionStep {
    int index;
    uint32_t bit;
    ActionRequest request;
};
// Both message actions set ACT_MESSAGE, so the mask alone cannot tell them apart; the text sent
// with them does.
const ActionStep kActionSteps[] = {
    {ACTION_STATUS_MESSAGE, ACT_MESSAGE, ActionRequest::StatusText},
    {ACTION_CUSTOM_MESSAGE, ACT_MESSAGE, ActionRequest::CustomText},
    {ACTION_ALARM, ACT_ALARM, ActionRequest::None},
    {ACTION_OUTPUT1, ACT_OUTPUT1, ActionRequest::Output1},
    {ACTION_OUTPUT2, ACT_OUTPUT2, ActionRequest::Output2},
    {ACTION_RESTART, ACT_RESTART, ActionRequest::None},
};

// The read hands the action bits to the slots in this order.
const struct {
    // The status message has no row: its bit is the custom message's too, and messageMap settles
    // which one it is once the text is known.
    uint32_t bit;
    int index;
} kActionReadOrder[] = {
    {ACT_OUTPUT1, ACTION_OUTPUT1},
    {ACT_OUTPUT2, ACTION_OUTPUT2},
    {ACT_MESSAGE, ACTION_CUSTOM_MESSAGE},
    {ACT_RESTART, ACTION_RESTART},
    {ACT_ALARM, ACTION_ALARM},
};
// Matches the three slots then1_cbx to then3_cbx that plan reads.
constexpr int kSlots = 3;

// Whole head-record masks and the condition they stand for; the first match
// wins. Modbus channels and the any-mask are matched after these.
const struct {
    // Compared for equality with the whole all-mask, not tested bit by bit, so one extra bit makes
    // a row fail. The two-input rows pair the same trigger on both inputs; input 1 rising with
    // input 2 falling matches none of them.
    uint32_t mask;
    int index;
} kConditionMasks[] = {
    {COND_TIME, CONDITION_TIME},
    {COND_MESSAGE, CONDITION_MESSAGE},
    {COND_INPUT1_FALLING, CONDITION_INPUT1},
    {COND_INPUT1_RISING, CONDITION_INPUT1},
    {COND_INPUT1_HIGH, CONDITION_INPUT1},
    {COND_INPUT1_LOW, CONDITION_INPUT1},
    {COND_INPUT1_CHANGE, CONDITION_INPUT1},
    {COND_INPUT2_FALLING, CONDITION_INPUT2},
    {COND_INPUT2_RISING, CONDITION_INPUT2},
    {COND_INPUT2_HIGH, CONDITION_INPUT2},
    {COND_INPUT2_LOW, CONDITION_INPUT2},
    {COND_INPUT2_CHANGE, CONDITION_INPUT2},
    {COND_INPUT1_FALLING | COND_INPUT2_FALLING, CONDITION_DIGITAL_INPUT1_AND_2},
    {COND_INPUT1_RISING | COND_INPUT2_RISING, CONDITION_DIGITAL_INPUT1_AND_2},
    {COND_INPUT1_HIGH | COND_INPUT2_HIGH, CONDITION_DIGITAL_INPUT1_AND_2},
    {COND_INPUT1_LOW | COND_INPUT2_LOW, CONDITION_DIGITAL_INPUT1_AND_2},
    {COND_INPUT1_CHANGE | COND_INPUT2_CHANGE, CONDITION_DIGITAL_INPUT1_AND_2},
    {COND_SIGNAL_WEAK, CONDITION_SIGNAL_WEAK},
    {COND_RESTART, CONDITION_RESTART},
    {COND_ANALOG1, CONDITION_ANALOG1},
    {COND_ANALOG2, CONDITION_ANALOG2},
};
constexpr int kModbusChannels = 8;

using D = DeviceField;

// Reader finds a value's description here by its key. A key it asks for that has no row counts as
// a misfit, so a new setting needs a row before plan can read it.
const RequestField kCommandFields[] = {
    {"index", QT_TRANSLATE_NOOP("dvpThread", "Command"), D::unsignedInt(1)},
    {"inputLevel", QT_TRANSLATE_NOOP("dvpThread", "Input Trigger"), D::unsignedInt(1)},
    {"mudbusChannelStatus", QT_TRANSLATE_NOOP("dvpThread", "Modbus Channel"), D::unsignedInt(1)},
    {"timeisDay", QT_TRANSLATE_NOOP("dvpThread", "Day"), D::unsignedInt(1)},
    {"setLockTime", QT_TRANSLATE_NOOP("dvpThread", "Lockout Time"), D::unsignedInt(4)},
    {"continueForSec", QT_TRANSLATE_NOOP("dvpThread", "Continue Time"), D::unsignedInt(4)},
    {"continueForSecAnalog", QT_TRANSLATE_NOOP("dvpThread", "Continue Time"), D::unsignedInt(4)},
    {"continueForSecMudbus", QT_TRANSLATE_NOOP("dvpThread", "Continue Time"), D::unsignedInt(4)},
    {"analogStatus", QT_TRANSLATE_NOOP("dvpThread", "Analog Condition"), D::unsignedInt(1)},
    {"mudbusStatus", QT_TRANSLATE_NOOP("dvpThread", "Modbus Condition"), D::unsignedInt(1)},
    {"aboveValue", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::float32()},
    {"belowValue", QT_TRANSLATE_NOOP("dvpThread", "Threshold"), D::float32()},
    // The frame's 8-bit payload length leaves 253 bytes for a text.
    {"ussd", QT_TRANSLATE_NOOP("dvpThread", "Message Text"), D::text(253, D::Encoding::Latin1)},
    {"level", QT_TRANSLATE_NOOP("dvpThread", "Output Level"), D::unsignedInt(1)},
    {"delay", QT_TRANSLATE_NOOP("dvpThread", "Delay Time"), D::unsignedInt(4)},
    {"duration", QT_TRANSLATE_NOOP("dvpThread", "Duration"), D::unsignedInt(4)},
    {"low", QT_TRANSLATE_NOOP("dvpThread", "Low Level Time"), D::unsignedInt(4)},
    {"high", QT_TRANSLATE_NOOP("dvpThread", "High Level Time"), D::unsignedInt(4)},
    // The waveform counter: the device keeps it in the duration field.
    {"durationWF", QT_TRANSLATE_NOOP("dvpThread", "Counter"), D::unsignedInt(4)},
};
// A time of day, "hh:mm".
const RequestField kHourField{"timeisTime", QT_TRANSLATE_NOOP("dvpThread", "Time"), D::bounded(1, 0, 23)};
// Hour and minute are the two halves of one setting and share its key and name, so a misfit in
// either can be reported through kHourField. Neither is in kCommandFields, and commandField does
// not find "timeisTime".
const RequestField kMinuteField{"timeisTime", QT_TRANSLATE_NOOP("dvpThread", "Time"), D::bounded(1, 0, 59)};

// An absent key gives an invalid QVariant; the field's own description then decides whether that
// fits.
QVariant key(const QVariantMap &map, const char *name)
{
    return map.value(QLatin1String(name));
}

// Reads a map's values through their descriptions and keeps the first
// setting that did not fit.
struct Reader {
    // Stays null while everything fits. Otherwise it points to an untranslated string literal,
    // which outlives the Reader and must not be freed; the text is marked for translation in the
    // "dvpThread" context.
    const char *misfit = nullptr;

    // A value that does not fit is noted and read as 0, so the caller can go on without a check of
    // its own. The 0 cannot be told from a real one except through misfit.
    qint64 number(const QVariantMap &map, const char *name)
    {
        const RequestField *f = commandField(QLatin1String(name));
        const std::optional<qint64> v = f ? f->field.units(key(map, name)) : std::optional<qint64>();
        if (!v) {
            note(f);
            return 0;
        }
        return *v;
    }
    // Works as number does, with 0.0 in place of a threshold that does not fit.
    float floating(const QVariantMap &map, const char *name)
    {
        const RequestField *f = commandField(QLatin1String(name));
        const std::optional<float> v = f ? f->field.floatValue(key(map, name)) : std::optional<float>();
        if (!v) {
            note(f);
            return 0.0f;
        }
        return *v;
    }
    // An empty result can be an empty text or one that did not fit; only misfit tells which.
    QByteArray text(const QVariantMap &map, const char *name)
    {
        const RequestField *f = commandField(QLatin1String(name));
        const std::optional<QByteArray> v = f ? f->field.textBytes(key(map, name).toString()) : std::optional<QByteArray>();
        if (!v) {
            note(f);
            return QByteArray();
        }
        return *v;
    }
    // Keeps the first misfit only, so the order in which plan reads values decides which setting
    // is reported. A key without a description is reported as "Command".
    void note(const RequestField *f)
    {
        if (!misfit)
            misfit = f ? f->setting : QT_TRANSLATE_NOOP("dvpThread", "Command");
    }
};

// Durations from the device: unchanged, unsigned.
QVariant duration(uint32_t v)
{
    return QVariant(uint(v));
}

// Two decimals, and more where the device's float needs them.
QString threshold(float v)
{
    return DeviceField::floatText(v);
}

} // namespace

// A trigger outside the table gives no bits. Any input number other than 1 is taken as input 2.
uint32_t inputBits(int trigger, int input)
{
    if (trigger < 0 || trigger >= kTriggerCount)
        return 0;
    return input == 1 ? kTriggerBits[trigger].input1 : kTriggerBits[trigger].input2;
}

// Levels 0, 1, 2, 3 become bytes 1, 0, 4, 3. A level out of range gives byte 0, which is also the
// byte of level 1.
uint8_t levelByte(int level)
{
    return level >= 0 && level < kLevelCount ? kLevelBytes[level] : 0;
}

// The reverse lookup: byte 4 gives level 2, while byte 2 is not in the table and gives -1, which
// outputMap relies on to leave the level out.
int levelFromByte(uint8_t byte)
{
    for (int level = 0; level < kLevelCount; ++level)
        if (kLevelBytes[level] == byte)
            return level;
    return -1;
}

// An unknown mode uses neither threshold, so plan sends both as 0.0.
ThresholdUse analogThresholds(int mode)
{
    const int count = int(sizeof kAnalogThresholds / sizeof kAnalogThresholds[0]);
    return mode >= 0 && mode < count ? kAnalogThresholds[mode] : ThresholdUse{false, false};
}

ThresholdUse modbusThresholds(int mode)
{
    const int count = int(sizeof kModbusThresholds / sizeof kModbusThresholds[0]);
    return mode >= 0 && mode < count ? kModbusThresholds[mode] : ThresholdUse{false, false};
}

// Returns a pointer into the static table, valid for the whole run, or null for a key without a
// row.
const RequestField *commandField(const QString &name)
{
    for (const RequestField &f : kCommandFields)
        if (name == QLatin1String(f.key))
            return &f;
    return nullptr;
}

// Reads a value as an unsigned number of up to four bytes; one that does not fit gives 0 with no
// sign of it, unlike Reader, which notes the setting.
uint32_t integer(const QVariant &value)
{
    return uint32_t(DeviceField::unsignedInt(4).units(value).value_or(0));
}

// Returns the list even when a value did not fit, with 0 or an empty text in its place. A caller
// that must not send such a command has to pass misfit and look at it first.
QVector<Request> plan(const QVariantMap &command, const char **misfit)
{
    Reader read;
    // The work sits in a lambda so that the early return for an empty condition still passes
    // through the hand-over of misfit below.
    QVector<Request> requests = [&] {
    QVector<Request> requests;
    const QVariantMap condition = command.value(QStringLiteral("if_cbx")).toMap();
    Request head;
    head.kind = Request::Head;
    const int conditionIndex = int(read.number(condition, "index"));
    // Without a condition the slots are not looked at: the list is the head alone.
    if (conditionIndex == CONDITION_NONE) {
        requests.append(head);  // enable 0, every mask 0
        return requests;
    }

    const ConditionStep *step = nullptr;
    for (const ConditionStep &s : kConditionSteps)
        if (s.index == conditionIndex)
            step = &s;

    if (step) {
        // Trigger, channel and, further down, lockout time are read for each condition that has a
        // row, even one that does not use them, so a misfit in them is reported for a restart
        // condition too.
        const int trigger = int(read.number(condition, "inputLevel"));
        const int channel = int(read.number(condition, "mudbusChannelStatus"));
        uint32_t bits = 0;
        switch (step->source) {
        case BitSource::None:
            break;
        case BitSource::Fixed:
            bits = step->bits;
            break;
        case BitSource::Input1:
            bits = inputBits(trigger, 1);
            break;
        case BitSource::Input2:
            bits = inputBits(trigger, 2);
            break;
        case BitSource::BothInputs:
            // Both inputs share one trigger: trigger 0 gives the rising bits of input 1 and input
            // 2 together.
            bits = inputBits(trigger, 1) | inputBits(trigger, 2);
            break;
        case BitSource::ModbusChannel:
            // Channel 1 takes the first Modbus bit and channel 3 that bit shifted left by 2.
            // Outside 1 to 8 the mask stays 0, which also keeps the shift count from going
            // negative or too large.
            bits = channel >= 1 && channel <= kModbusChannels ? uint32_t(COND_MODBUS_FIRST) << (channel - 1) : 0;
            break;
        }
        (step->anyMask ? head.head.anyMask : head.head.allMask) = bits;

        const uint32_t lockTime = uint32_t(read.number(condition, "setLockTime"));
        Request r;
        switch (step->request) {
        case ConditionRequest::None:
            break;
        case ConditionRequest::Time: {
            r.kind = Request::Time;
            // "07:30" splits into hour 7 and minute 30. A missing part reads as an empty string,
            // and a third part, as in "07:30:15", makes the whole time a misfit.
            const QStringList parts = key(condition, "timeisTime").toString().split(QLatin1Char(':'));
            const std::optional<qint64> hour = kHourField.field.units(parts.value(0));
            const std::optional<qint64> minute = kMinuteField.field.units(parts.value(1));
            if (parts.size() > 2 || !hour || !minute)
                read.note(&kHourField);
            r.time.flag = 1;
            r.time.hour = uint8_t(hour.value_or(0));
            r.time.minute = uint8_t(minute.value_or(0));
            r.time.weekday = uint8_t(read.number(condition, "timeisDay"));
            requests.append(r);
            break;
        }
        case ConditionRequest::Input1:
        case ConditionRequest::Input2:
        case ConditionRequest::BothInputs: {
            r.kind = Request::Input;
            r.input.level = uint8_t(trigger);
            // For a level trigger the duration is not read at all, so a leftover value in the map
            // that does not fit cannot cause a misfit.
            r.input.continueFor = isLevelTrigger(trigger) ? 0 : uint32_t(read.number(condition, "continueForSec"));
            r.input.lockTime = lockTime;
            // Input 1 and the two-input conditions start with number 1. For two inputs the same
            // record is then appended again as number 2, so both inputs get equal level, duration
            // and lockout time.
            r.number = step->request == ConditionRequest::Input2 ? 2 : 1;
            requests.append(r);
            if (step->request == ConditionRequest::BothInputs) {
                r.number = 2;
                requests.append(r);
            }
            break;
        }
        case ConditionRequest::TriggerText:
            r.kind = Request::TriggerText;
            r.text = read.text(condition, "ussd");
            requests.append(r);
            break;
        case ConditionRequest::Analog1:
        case ConditionRequest::Analog2: {
            r.kind = Request::Analog;
            r.number = step->request == ConditionRequest::Analog1 ? 1 : 2;
            const int mode = int(read.number(condition, "analogStatus"));
            const ThresholdUse use = analogThresholds(mode);
            r.analog.status = uint8_t(mode);
            r.analog.lockTime = lockTime;
            r.analog.continueFor = uint32_t(read.number(condition, "continueForSecAnalog"));
            // The mode decides which threshold is read. With analog mode 0 only "aboveValue"
            // counts, and whatever "belowValue" holds is ignored and sent as 0.0.
            r.analog.above = use.above ? read.floating(condition, "aboveValue") : 0.0f;
            r.analog.below = use.below ? read.floating(condition, "belowValue") : 0.0f;
            requests.append(r);
            break;
        }
        case ConditionRequest::Modbus: {
            r.kind = Request::Modbus;
            r.number = uint8_t(channel);  // sent as the map holds it, also outside 1 to 8
            const int mode = int(read.number(condition, "mudbusStatus"));
            const ThresholdUse use = modbusThresholds(mode);
            r.modbus.status = uint8_t(mode);
            r.modbus.continueFor = uint32_t(read.number(condition, "continueForSecMudbus"));
            r.modbus.lockTime = lockTime;
            r.modbus.above = use.above ? read.floating(condition, "aboveValue") : 0.0f;
            r.modbus.below = use.below ? read.floating(condition, "belowValue") : 0.0f;
            requests.append(r);
            break;
        }
        }
    }

    for (const char *slot : {"then1_cbx", "then2_cbx", "then3_cbx"}) {
        const QVariantMap action = command.value(QLatin1String(slot)).toMap();
        const int index = int(read.number(action, "index"));
        for (const ActionStep &a : kActionSteps) {
            if (a.index != index)
                continue;
            // The bits are joined with OR, so two slots with the same action set the bit once but
            // still append a detail request each.
            head.head.actionMask |= a.bit;
            Request r;
            switch (a.request) {
            case ActionRequest::None:
                break;
            case ActionRequest::StatusText:
            case ActionRequest::CustomText:
                r.kind = Request::MessageText;
                // The status message ignores any "ussd" in the slot, so a text left there is
                // neither sent nor checked.
                r.text = a.request == ActionRequest::StatusText ? QByteArray(StatusMessageText)
                                                                : read.text(action, "ussd");
                requests.append(r);
                break;
            case ActionRequest::Output1:
            case ActionRequest::Output2:
                r.kind = Request::Output;
                r.number = a.request == ActionRequest::Output1 ? 1 : 2;
                // The level changes numbering here: the map's level 2 goes out as byte 4.
                r.output.level = levelByte(int(read.number(action, "level")));
                r.output.delay = uint32_t(read.number(action, "delay"));
                r.output.duration = uint32_t(read.number(action, "duration"));
                r.output.low = uint32_t(read.number(action, "low"));
                r.output.high = uint32_t(read.number(action, "high"));
                requests.append(r);
                break;
            }
        }
    }

    // The head can only be finished here, since each slot may have added to its action mask. Being
    // last, it also puts enable 1 after the detail requests in list order.
    head.head.enable = 1;
    requests.append(head);
    return requests;
    }();
    if (misfit)
        *misfit = read.misfit;
    return requests;
}

// Tries the whole-mask rows, then the Modbus channels, then the any-mask, and stops at the first
// match. The any-mask is therefore looked at only when the all-mask stands for nothing known. With
// no match, the result keeps its initial values.
ConditionMatch matchCondition(uint32_t allMask, uint32_t anyMask)
{
    ConditionMatch m;
    for (const auto &row : kConditionMasks) {
        if (row.mask == allMask) {
            m.index = row.index;
            return m;
        }
    }
    for (int c = 1; c <= kModbusChannels; ++c) {
        // Undoes the shift made in plan: the first Modbus bit shifted left by 2 is channel 3.
        if (allMask == uint32_t(COND_MODBUS_FIRST) << (c - 1)) {
            m.index = CONDITION_MODBUS;
            m.channel = c;
            return m;
        }
    }
    for (int trigger = 0; trigger < kTriggerCount; ++trigger) {
        // Needs the bits of both inputs for one and the same trigger; a single input's bit in the
        // any-mask does not match.
        if (anyMask == (kTriggerBits[trigger].input1 | kTriggerBits[trigger].input2)) {
            m.index = CONDITION_DIGITAL_INPUT1_OR_2;
            return m;
        }
    }
    return m;
}

// Fills slots in the table's order, not in the order they were written, since the mask does not
// keep that. Bits beyond the third are dropped: with both outputs, message and alarm set, the
// alarm is left out.
QVector<int> actionSlots(uint32_t actionMask)
{
    QVector<int> filled;
    for (const auto &a : kActionReadOrder) {
        if ((actionMask & a.bit) && filled.size() < kSlots)
            filled.append(a.index);
    }
    return filled;
}

// Does not say which input the record belongs to and leaves "index" to the caller. A second call
// on the same map replaces the values of the first; plan gives both inputs equal values.
void putInput(QVariantMap &condition, const InputCondition &v)
{
    condition.insert(QStringLiteral("inputLevel"), int(v.level));
    condition.insert(QStringLiteral("setLockTime"), duration(v.lockTime));
    condition.insert(QStringLiteral("continueForSec"), duration(v.continueFor));
}

// Both thresholds are stored whatever the mode, so an unused one shows the number the device
// holds. "index" is left to the caller.
void putAnalog(QVariantMap &condition, const AnalogCondition &v)
{
    condition.insert(QStringLiteral("analogStatus"), int(v.status));
    condition.insert(QStringLiteral("aboveValue"), threshold(v.above));
    condition.insert(QStringLiteral("belowValue"), threshold(v.below));
    condition.insert(QStringLiteral("continueForSecAnalog"), duration(v.continueFor));
    condition.insert(QStringLiteral("setLockTime"), duration(v.lockTime));
}

// Shares the threshold and lockout keys with putAnalog, so one map can hold only one of the two
// conditions. The channel is not part of what is stored here; matchCondition gives it.
void putModbus(QVariantMap &condition, const ModbusCondition &v)
{
    condition.insert(QStringLiteral("mudbusStatus"), int(v.status));
    condition.insert(QStringLiteral("aboveValue"), threshold(v.above));
    condition.insert(QStringLiteral("belowValue"), threshold(v.below));
    condition.insert(QStringLiteral("continueForSecMudbus"), duration(v.continueFor));
    condition.insert(QStringLiteral("setLockTime"), duration(v.lockTime));
}

// Unlike the other put functions, this one sets "index" itself.
void putTime(QVariantMap &condition, const TimeCondition &v)
{
    condition.insert(QStringLiteral("index"), int(CONDITION_TIME));
    // Pads to two digits, so 7 and 5 become "07:05", which plan splits at the colon again.
    condition.insert(QStringLiteral("timeisTime"), QString::asprintf("%02d:%02d", int(v.hour), int(v.minute)));
    condition.insert(QStringLiteral("timeisDay"), int(v.weekday));
}

QVariantMap outputMap(int index, const OutputAction &v)
{
    // Zero fields go as int 0, the form the editor stores for "none".
    auto field = [](uint32_t x) { return x == 0 ? QVariant(0) : QVariant(uint(x)); };
    QVariantMap map;
    map.insert(QStringLiteral("index"), index);
    // A byte with no editor level, such as 2, leaves the "level" key out instead of storing a
    // wrong one.
    const int level = levelFromByte(v.level);
    if (level >= 0)
        map.insert(QStringLiteral("level"), level);
    map.insert(QStringLiteral("delay"), field(v.delay));
    map.insert(QStringLiteral("high"), field(v.high));
    map.insert(QStringLiteral("low"), field(v.low));
    // The device keeps the waveform counter in the duration field when its
    // level byte is 2; the write never stores that level.
    if (v.level == 2) {
        // Here the number is a counter, not a time, so "duration" is left out of the map
        // altogether.
        map.insert(QStringLiteral("durationWF"), field(v.duration));
    } else {
        map.insert(QStringLiteral("duration"), field(v.duration));
        map.insert(QStringLiteral("durationWF"), 0);
    }
    return map;
}

// The marker need only occur somewhere in the text for it to count as the status message. The
// bytes are read as Latin-1, the encoding "ussd" is written in, so a custom text comes back
// unchanged.
QVariantMap messageMap(const QByteArray &text)
{
    const QString message = QString::fromLatin1(text);
    QVariantMap map;
    map.insert(QStringLiteral("index"), message.contains(QLatin1String(StatusMessageText))
                                            ? int(ACTION_STATUS_MESSAGE)
                                            : int(ACTION_CUSTOM_MESSAGE));
    map.insert(QStringLiteral("ussd"), message);
    return map;
}

} // namespace CommandCodec
