/*
 * Turns one stored command into an English sentence of the form "If ..., then ...", with up to
 * three actions and an optional lockout line. The condition's code picks a phrase builder, the
 * actions share another, and describeCommand joins the parts and settles the letter case at the
 * end. Times that read as zero are left out, and codes outside a word table give empty or fallback
 * words, so an odd command still yields a sentence. Nothing is kept between calls; the display
 * names come from the caller.
 */
#include "pages/commands/core/commanddescription.h"

#include "core/shellformat.h"
#include "pages/commands/core/commandmap.h"
#include "worker/commandcodec.h"

namespace Commands {

namespace {

using namespace CommandCodec;

// A missing key or text that is no number gives 0, which is also a valid choice in the tables
// below: a condition without "inputLevel" is described as rising edge-triggered.
int integer(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toInt();
}

QString text(const QVariantMap &map, const char *key)
{
    return map.value(QLatin1String(key)).toString();
}

// A time is present when it reads as a non-zero integer.
bool hasTime(const QVariantMap &map, const char *key)
{
    return integer(map, key) != 0;
}

// The number a time shows in a unit. A time the editor stored as a number
// is first written as whole milliseconds: its own text form would be
// 1.2e+06 for 20 minutes, which no unit can show.
QString shown(const QVariantMap &map, const char *key, int unit)
{
    return ShellFormat::formatTime(timeText(map.value(QLatin1String(key))).trimmed(), unit);
}

// Unit codes are 0 for seconds, 1 for milliseconds and 2 for minutes; for another code the number
// stands without a unit.
QString unitWord(int unit)
{
    static const char *const words[] = {"s", "ms", "min"};
    return unit >= 0 && unit < 3 ? QLatin1String(words[unit]) : QString();
}

// Day 0 means every day and 1 to 7 run from Monday to Sunday. The capitals do not survive the
// final lower-casing.
QString dayName(int day)
{
    static const char *const days[] = {"Every Day", "Monday", "Tuesday",  "Wednesday",
                                       "Thursday",  "Friday", "Saturday", "Sunday"};
    return day >= 0 && day < 8 ? QLatin1String(days[day]) : QString();
}

// Pairs the wording of a trigger with the state that must last when the condition also has a time.
// The position in kTriggers is the stored "inputLevel", so entries may not be reordered.
struct Trigger {
    const char *name;
    const char *state;
};
const Trigger kTriggers[] = {
    {"goes active (rising edge-triggered)", "active"},
    {"goes inactive (falling edge-triggered)", "inactive"},
    {"changes state(trigger on rising or falling edge)", "inactive"},
    {"is active (high level triggered)", "active"},
    {"is inactive (low level triggered)", "inactive"},
};
// Taken from the table itself, so the bounds checks of both lookups follow when a row is added.
constexpr int kTriggerCount = int(sizeof kTriggers / sizeof kTriggers[0]);

QString triggerName(int trigger)
{
    return trigger >= 0 && trigger < kTriggerCount ? QLatin1String(kTriggers[trigger].name) : QString();
}

// Unlike triggerName, this falls back to a word, because it is placed in the middle of a phrase.
QString stateWord(int trigger)
{
    return QLatin1String(trigger >= 0 && trigger < kTriggerCount ? kTriggers[trigger].state : "inactive");
}

QString levelPhrase(int level)
{
    // The upper bound below is written out as 4 and must change along with this list.
    static const char *const phrases[] = {"will be activate ", "will be de-activate ", "will change state",
                                          "will follow the input to change"};
    return level >= 0 && level < 4 ? QLatin1String(phrases[level]) : QString();
}

QString analogCondition(const QVariantMap &c, const QString &name)
{
    QString phrase;
    switch (integer(c, "analogStatus")) {
    case 0:
        phrase = "the value of the " + name + " above " + text(c, "aboveValue");
        break;
    case 1:
        phrase = "the value of the " + name + " below " + text(c, "belowValue");
        break;
    case 2:
        // The lower limit is named first: belowValue 4 and aboveValue 12 read "within 4 to 12".
        phrase = "the value of the " + name + " within " + text(c, "belowValue") + " to " + text(c, "aboveValue");
        break;
    default:
        phrase = name + " ";
        break;
    }
    if (hasTime(c, "continueForSecAnalog")) {
        const int unit = integer(c, "inputContinueAnalogUnit");
        // Numbering from %2 is harmless: arg fills the lowest-numbered placeholders first, so the
        // time goes to %2 and the unit to %3.
        phrase += QStringLiteral(" for longer than %2%3").arg(shown(c, "continueForSecAnalog", unit), unitWord(unit));
    }
    return phrase;
}

QString modbusCondition(const QVariantMap &c, const QString &name, const QStringList &channels)
{
    // The stored channel counts from 1 and the list from 0, so 3 picks the third name. A missing
    // or too large number gives an empty name instead of failing.
    const QString channel = channels.value(integer(c, "mudbusChannelStatus") - 1);
    QString phrase;
    // States 0 and 1 describe an on/off channel and use no threshold; 2 to 4 compare a number.
    switch (integer(c, "mudbusStatus")) {
    case 0:
        phrase = "the value of " + channel + " is false ";
        break;
    case 1:
        phrase = "the value of " + channel + " is true ";
        break;
    case 2:
        phrase = "the value of " + channel + " is above " + text(c, "aboveValue");
        break;
    case 3:
        phrase = "the value of " + channel + " is below " + text(c, "belowValue");
        break;
    case 4:
        phrase = "the value of " + channel + " is between " + text(c, "belowValue") + " and " + text(c, "aboveValue");
        break;
    default:
        phrase = name + " ";
        break;
    }
    if (hasTime(c, "continueForSecMudbus")) {
        const int unit = integer(c, "inputContinueMudbusUnit");
        phrase += QStringLiteral(" continuing for %2%3").arg(shown(c, "continueForSecMudbus", unit), unitWord(unit));
    }
    return phrase;
}

QString inputCondition(const QVariantMap &c, const QString &name)
{
    // One trigger code feeds both halves of the phrase. With code 3 the input "is active", and the
    // time part then says "remaining active".
    const int trigger = integer(c, "inputLevel");
    QString phrase = name + " " + triggerName(trigger);
    if (hasTime(c, "continueForSec")) {
        const int unit = integer(c, "inputContinueUnit");
        phrase += QStringLiteral("and remaining %1 for longer than %2%3")
                      .arg(stateWord(trigger), shown(c, "continueForSec", unit), unitWord(unit));
    }
    return phrase;
}

QString conditionPhrase(const QVariantMap &c, const CommandNames &names)
{
    const int code = integer(c, "index");
    // Looked up once for all cases. The names are the caller's, so the same command may read
    // differently when the caller's lists change.
    const QString name = names.conditions.value(code);
    switch (code) {
    case CONDITION_TIME:
        return name + " is " + dayName(integer(c, "timeisDay")) + " at " + text(c, "timeisTime");
    case CONDITION_SIGNAL_WEAK:
    case CONDITION_MESSAGE:
    case CONDITION_RESTART:
        return name + " ";
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2:
        return analogCondition(c, name);
    case CONDITION_MODBUS:
        return modbusCondition(c, name, names.channels);
    // Every code not listed above is described as a digital input, so a new kind of condition
    // needs its own case before this one.
    default:
        return inputCondition(c, name);
    }
}

// The output's delay and duration units come from "outputmap", by output.
QString actionPhrase(const QVariantMap &a, const QVariantMap &units, const QString &name)
{
    const int code = integer(a, "index");
    if (code != ACTION_OUTPUT1 && code != ACTION_OUTPUT2)
        return name + " ";
    // The units follow the output, not the slot: two slots that both drive output 1 show their
    // delays in the same unit.
    const bool first = code == ACTION_OUTPUT1;
    const int delayUnit = integer(units, first ? "outputDelayUnit1" : "outputDelayUnit2");
    const int durationUnit = integer(units, first ? "durationUnit1" : "durationUnit2");

    QString phrase = name + " " + levelPhrase(integer(a, "level"));
    // This time, like "high" and "low" below, is shown in seconds (unit 0); only the delay and the
    // duration have a selectable unit.
    if (hasTime(a, "durationWF"))
        phrase += shown(a, "durationWF", 0) + "s ";
    if (hasTime(a, "delay"))
        phrase += " in " + shown(a, "delay", delayUnit) + unitWord(delayUnit) + " ";
    if (hasTime(a, "duration"))
        phrase += "and it will last for " + shown(a, "duration", durationUnit) + unitWord(durationUnit) + " ";
    if (hasTime(a, "high"))
        phrase += "with activate " + shown(a, "high", 0) + "s ";
    if (hasTime(a, "low"))
        phrase += "and de-activate " + shown(a, "low", 0) + "s ";
    return phrase;
}

} // namespace

QString describeCommand(const QVariantMap &command, const CommandNames &names)
{
    const QVariantMap condition = command.value(QStringLiteral("if_cbx")).toMap();
    // An empty row gives an empty sentence, whatever its action slots hold.
    if (integer(condition, "index") == CONDITION_NONE)
        return QString();
    const QVariantMap units = command.value(QStringLiteral("outputmap")).toMap();
    QVariantMap actions[3];
    for (int k = 0; k < 3; ++k)
        actions[k] = command.value(actionSlotKeys().at(k)).toMap();

    // The first action is written even when it is "none"; the other two are added only when set.
    // Both parts are filled in one pass, so a percent sign in a name is left alone. Each slot has
    // its own list of names.
    QString sentence = QStringLiteral("If %1,\nthen %2")
                           .arg(conditionPhrase(condition, names),
                                actionPhrase(actions[0], units, names.actions[0].value(integer(actions[0], "index"))));
    if (integer(actions[1], "index") != ACTION_NONE) {
        const QString second = actionPhrase(actions[1], units, names.actions[1].value(integer(actions[1], "index")));
        // The phrases end in a space, so both sides are trimmed to keep it from standing before
        // the full stop.
        sentence = QStringLiteral("%1.\nand %2").arg(sentence.trimmed(), second.trimmed());
    }
    if (integer(actions[2], "index") != ACTION_NONE) {
        const QString third = actionPhrase(actions[2], units, names.actions[2].value(integer(actions[2], "index")));
        // Works with or without a second action, as it only closes what has been built so far. The
        // closing full stop comes from this step, so a sentence of one or two actions ends without
        // one.
        sentence = QStringLiteral("%1.\n%2.").arg(sentence.trimmed(), third.trimmed());
    }
    if (hasTime(condition, "setLockTime")) {
        const int unit = hasTime(condition, "continueForSecAnalog") ? integer(condition, "locktimeAnalogUnit")
                                                                    : integer(condition, "locktimeUnit");
        const QString lockout = QStringLiteral("And it will not allowed to trigger again until %1%2 has elapsed.")
                                    .arg(shown(condition, "setLockTime", unit), unitWord(unit));
        // Added after all the actions, on a line of its own, because the lockout concerns the
        // whole command and not the last action.
        sentence = QStringLiteral("%1\n%2").arg(sentence, lockout);
    }
    // Lower case throughout, then every "if" capitalised again: that brings
    // back the leading "If" (and, as the table has always shown, any "if"
    // inside a name).
    return sentence.toLower().replace(QLatin1String("if"), QLatin1String("If"));
}

} // namespace Commands
