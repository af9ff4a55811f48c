// The controller's if/then commands: write (3) and read (4). What a command
// map turns into on the wire, and back, is commandcodec.cpp.

#include "worker/dvpthread.h"

#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/commandcodec.h"

using CommandCodec::Request;

namespace {

// The controller keeps 8 commands.
constexpr int kCommandCount = 8;
// The command number travels as one byte.
constexpr int kMostCommands = 255;

int send(::qdvp *link, uint8_t n, const Request &r)
{
    switch (r.kind) {
    case Request::Time:
        return link->dvp_set_command_time_condition(n, r.time);
    case Request::Input:
        return link->dvp_set_command_input_condition(n, r.number, r.input);
    case Request::TriggerText:
        return link->dvp_set_command_trigger_text(n, r.text);
    case Request::Analog:
        return link->dvp_set_command_analog_condition(n, r.number, r.analog);
    case Request::Modbus:
        return link->dvp_set_command_modbus_condition(n, r.number, r.modbus);
    case Request::Output:
        return link->dvp_set_command_output_action(n, r.number, r.output);
    case Request::MessageText:
        return link->dvp_set_command_message_text(n, r.text);
    case Request::Head:
        return link->dvp_set_command(n, r.head);
    }
    return 1;
}

// How a command's read ended: every part read, a part the device answered
// with no value of it (its other parts read all the same), or a request
// that got no answer at all (the read ends there).
enum class CommandRead { Whole, Lacking, Unanswered };

// Reads command n into a command map. Every record starts zeroed, so
// nothing of another command can stand in for an unanswered one. The head
// record decides which parts there are: without it, none is read.
CommandRead readCommand(::qdvp *link, uint8_t n, QVariantMap *command)
{
    using namespace CommandCodec;
    bool lacking = false;
    // A part that failed: true where the read ends (no answer came); one
    // the device answered is read past, the command not whole.
    const auto ends = [&](int result) {
        lacking = lacking || result != 0;
        return result != 0 && !link->replyHasArrived();
    };
    CommandHead head;
    if (link->dvp_get_command(n, &head) != 0)
        return link->replyHasArrived() ? CommandRead::Lacking : CommandRead::Unanswered;
    QVariantMap condition;
    if (head.enable == 0) {
        condition.insert(QStringLiteral("index"), int(CONDITION_NONE));
        command->insert(QStringLiteral("if_cbx"), condition);
        return CommandRead::Whole;
    }

    const ConditionMatch match = matchCondition(head.allMask, head.anyMask);
    switch (match.index) {
    case CONDITION_NONE:
        break;
    case CONDITION_TIME: {
        TimeCondition time;
        time.flag = 0;
        if (ends(link->dvp_get_command_time_condition(n, &time)))
            return CommandRead::Unanswered;
        // A time record that is switched off leaves the condition unnamed.
        if (time.flag != 0)
            putTime(condition, time);
        break;
    }
    case CONDITION_MESSAGE: {
        QByteArray text;
        if (ends(link->dvp_get_command_trigger_text(n, &text)))
            return CommandRead::Unanswered;
        condition.insert(QStringLiteral("index"), match.index);
        condition.insert(QStringLiteral("ussd"), QString::fromLatin1(text));
        break;
    }
    case CONDITION_MODBUS:
        condition.insert(QStringLiteral("index"), match.index);
        condition.insert(QStringLiteral("mudbusChannelStatus"), match.channel);
        break;
    default:
        condition.insert(QStringLiteral("index"), match.index);
        break;
    }

    switch (condition.value(QStringLiteral("index")).toInt()) {
    case CONDITION_INPUT1:
    case CONDITION_INPUT2:
    case CONDITION_DIGITAL_INPUT1_OR_2:
    case CONDITION_DIGITAL_INPUT1_AND_2: {
        // Both-input conditions hold one trigger for both: input 1's record.
        const uint8_t input = condition.value(QStringLiteral("index")).toInt() == CONDITION_INPUT2 ? 2 : 1;
        InputCondition v;
        if (ends(link->dvp_get_command_input_condition(n, input, &v)))
            return CommandRead::Unanswered;
        putInput(condition, v);
        break;
    }
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        const uint8_t analog = condition.value(QStringLiteral("index")).toInt() == CONDITION_ANALOG1 ? 1 : 2;
        AnalogCondition v;
        if (ends(link->dvp_get_command_analog_condition(n, analog, &v)))
            return CommandRead::Unanswered;
        putAnalog(condition, v);
        break;
    }
    case CONDITION_MODBUS: {
        ModbusCondition v;
        if (ends(link->dvp_get_command_modbus_condition(n, uint8_t(match.channel), &v)))
            return CommandRead::Unanswered;
        putModbus(condition, v);
        break;
    }
    default:
        condition.insert(QStringLiteral("setLockTime"), 0);
        break;
    }

    const QVector<int> actions = actionSlots(head.actionMask);
    const char *const slotKeys[] = {"then1_cbx", "then2_cbx", "then3_cbx"};
    command->insert(QStringLiteral("if_cbx"), condition);
    for (int slot = 0; slot < 3; ++slot) {
        QVariantMap action;
        const int index = slot < actions.size() ? actions.at(slot) : int(ACTION_NONE);
        switch (index) {
        case ACTION_NONE:
            break;
        case ACTION_OUTPUT1:
        case ACTION_OUTPUT2: {
            OutputAction v;
            if (ends(link->dvp_get_command_output_action(n, index == ACTION_OUTPUT1 ? 1 : 2, &v)))
                return CommandRead::Unanswered;
            action = outputMap(index, v);
            break;
        }
        case ACTION_CUSTOM_MESSAGE: {
            QByteArray text;
            if (ends(link->dvp_get_command_message_text(n, &text)))
                return CommandRead::Unanswered;
            action = messageMap(text);
            break;
        }
        default:
            action.insert(QStringLiteral("index"), index);
            break;
        }
        command->insert(QLatin1String(slotKeys[slot]), action);
    }
    return lacking ? CommandRead::Lacking : CommandRead::Whole;
}

} // namespace

void dvpThread::kindWriteCommands(const QVariantList &list)
{
    const int count = qMin(list.size(), kMostCommands);
    // Every command's values are checked before the first byte goes: one the
    // device cannot hold as given fails the whole write, named by command.
    for (int i = 0; i < count; ++i) {
        const QVariantMap command = list.at(i).toMap();
        if (!command.value(QStringLiteral("saveToDev")).toBool())
            continue;
        const char *misfit = nullptr;
        CommandCodec::plan(command, &misfit);
        if (misfit) {
            report(-1, CMDERR_SET_FIELD, tr("Command %1 %2").arg(i + 1).arg(tr(misfit)));
            return;
        }
    }
    // The frames are kept as text either way: the command text file is made
    // of them, whether or not they went to the device.
    qdvp->dvp_set_hex_log(true);
    for (int i = 0; i < count; ++i) {
        const QVariantMap command = list.at(i).toMap();
        qdvp->dvp_set_no_send(command.value(QStringLiteral("isOnlyRkp")).toBool());
        if (!command.value(QStringLiteral("saveToDev")).toBool())
            continue;
        // Every request is examined, the head record's too: a command whose
        // condition did not take is not enabled, and nothing after it is sent.
        for (const Request &r : CommandCodec::plan(command)) {
            if (send(qdvp, uint8_t(i + 1), r) != 0) {
                report(-1, CMDERR_SET_COMMAND, QString());
                qdvp->dvp_set_hex_log(false);
                qdvp->dvp_set_no_send(false);
                return;
            }
        }
    }
    if (hasReportInterval) {
        qdvp->dvp_set_lora_reload_config();
        pauseFor(WorkerPauses::Reload);
    }
    const QString text = qdvp->dvp_take_hex_log();
    qdvp->dvp_set_no_send(false);
    emit sendSmsTxt(text);
    emit waitingVisible(false);
}

void dvpThread::kindReadCommands(const QVariantList &)
{
    qdvp->dvp_set_no_send(false);
    QVariantList commands;
    bool whole = true;
    for (int n = 1; n <= kCommandCount; ++n) {
        QVariantMap command;
        const CommandRead read = readCommand(qdvp, uint8_t(n), &command);
        if (read == CommandRead::Whole) {
            commands.append(command);
            continue;
        }
        // A part the device answered with no value of it is named as the
        // request ends, and the other commands are read; silence or a line
        // that went ends the read.
        if (read == CommandRead::Unanswered) {
            report(-1, CMDERR_READ_COMMAND, QString());
            return;
        }
        whole = false;
    }
    if (!whole) {
        report(-1, CMDERR_READ_COMMAND, QString());
        return;
    }
    // A table with a command not read whole would save over what the
    // device holds: it is shown only whole.
    if (!operationCertain())
        return;
    emit getDevCommand(commands);
}
