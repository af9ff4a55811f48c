/*
 * Decides whether a list of commands may go out to a controller and, if not, names the first row
 * that stops it. Each marked row with a condition is tested against what the device offers, then
 * laid out as an editor snapshot so that the editor's field rules can judge it, and last compared
 * with the rest of the list. Values equal to those the controller already holds are entered as
 * unedited. No state is kept between calls: the caller builds an Offered from the profile, adds
 * the held commands if it has them, and passes it in with the list.
 */
#include "pages/commands/core/commandcheck.h"

#include "pages/commandeditor/core/editorlists.h"
#include "pages/commands/core/commandmap.h"

#include <QCoreApplication>

using namespace EditorLists;

namespace CommandCheck {

namespace {

// Looks the text up in the "korvenaMain" context; Qt hands back the English source when no
// translation is loaded.
QString tr(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

QString key(const char *name)
{
    return QLatin1String(name);
}

// The editor's field for a stored time: shown (and so checked) when the
// command holds a time there, as whole milliseconds in the "ms" unit. A
// missing time is sent as none, as an opened file's missing keys are.
// Whether the map holds the key as the controller's own map does.
bool heldAsIs(const QVariantMap &map, const QVariantMap &held, const char *key, bool time)
{
    // A key missing on either side counts as not held, so the value is then judged as typed.
    const QString name = QLatin1String(key);
    if (!held.contains(name) || !map.contains(name))
        return false;
    // Times are compared in their timeText form, so a time stored as a number and the same time
    // stored as text match; other values must match character for character.
    return time ? Commands::timeText(map.value(name)) == Commands::timeText(held.value(name))
                : map.value(name).toString() == held.value(name).toString();
}

// With the default empty held map nothing can match, so the time is entered as edited.
void putTime(EditorSnapshot &editor, const QVariantMap &map, const char *stored, const QString &field,
             const QString &unit, const QVariantMap &held = {})
{
    const QString text = Commands::timeText(map.value(QLatin1String(stored)));
    if (text.trimmed().isEmpty())
        return;
    // Reached only for a time that has text: a blank one adds neither a field nor a unit to the
    // snapshot.
    FieldState &f = editor[field];
    f.visible = true;
    f.text = text;
    // The edited flag carries the comparison with the controller's value into the field check.
    f.edited = !heldAsIs(map, held, stored, true);
    FieldState &u = editor[unit];
    u.visible = true;
    // Stored times are already milliseconds, so text, index and data must all name that unit; with
    // another unit the same digits would be judged as a different length of time.
    u.text = QStringLiteral("ms");
    u.index = 1;
    u.data = 1;
}

void putText(EditorSnapshot &editor, const QString &field, const QString &text, bool edited = true)
{
    FieldState &f = editor[field];
    f.visible = true;
    f.text = text;
    f.edited = edited;
}

// The stored key is "setLockTime" for every kind of condition; only the widget names differ from
// page to page, so the caller passes those in.
void putLockout(EditorSnapshot &editor, const QVariantMap &condition, const char *box, const char *field,
                const char *unit, const QVariantMap &held)
{
    FieldState &b = editor[key(box)];
    b.visible = true;
    // The box is derived from the time, since it follows from whether a lockout has text. Box and
    // field therefore agree: checked with a filled field, or unchecked with none.
    b.checked = !Commands::timeText(condition.value(key("setLockTime"))).trimmed().isEmpty();
    putTime(editor, condition, "setLockTime", key(field), key(unit), held);
}

// The part of the controller's command that stands where the map does: the
// same condition, or an action slot with the same action.
QVariantMap heldPart(const QVariantMap &heldCommand, const QString &slot, const QVariantMap &map)
{
    const QVariantMap held = heldCommand.value(slot).toMap();
    // Values are comparable only under the same condition or action code. If the controller's row
    // has analog input 1 and the new command analog input 2, an empty map comes back and each
    // threshold counts as typed, even where the digits are equal.
    return held.value(key("index")) == map.value(key("index")) ? held : QVariantMap();
}

// The editor as it would stand had the user typed the command in: the
// condition's page with its fields, and each action row's page. Values the
// controller holds as they are (heldCommand) stand as the editor shows a
// stored command's.
EditorSnapshot asTyped(const QVariantMap &command, const QVariantMap &heldCommand)
{
    EditorSnapshot editor;
    const QVariantMap condition = command.value(key("if_cbx")).toMap();
    const QVariantMap held = heldPart(heldCommand, key("if_cbx"), condition);
    const int code = condition.value(key("index")).toInt();
    // The code serves as both list position and item data, so the snapshot reads the same
    // whichever of the two is looked at.
    FieldState &list = editor[key("if_cbx")];
    list.visible = true;
    list.index = code;
    list.data = code;

    // Only fields of the chosen condition's page are filled. A condition without a case here has
    // no field of its own to check and leaves just the list entry.
    switch (code) {
    case CONDITION_DIGITAL_INPUT1:
    case CONDITION_DIGITAL_INPUT2:
    case CONDITION_DIGITAL_INPUT1_OR_2:
    case CONDITION_DIGITAL_INPUT1_AND_2:
        putTime(editor, condition, "continueForSec", key("continuedSec_lineedit"), key("continueTime_cbx"), held);
        putLockout(editor, condition, "setLockouTime_cb", "lockouttime_lineedit", "setLockoutTime_cbx", held);
        break;
    case CONDITION_ANALOG1:
    case CONDITION_ANALOG2: {
        const int comparison = condition.value(key("analogStatus")).toInt();
        FieldState &status = editor[key("analogStatus_cbx")];
        status.visible = true;
        status.index = comparison;
        status.data = comparison;
        // The editor keeps "within" as belowValue .. aboveValue.
        const QString above = condition.value(key("aboveValue")).toString();
        const QString below = condition.value(key("belowValue")).toString();
        const bool aboveHeld = heldAsIs(condition, held, "aboveValue", false);
        const bool belowHeld = heldAsIs(condition, held, "belowValue", false);
        // One box serves both single-threshold comparisons, so its text and its held flag must
        // switch together. For "below" with belowValue 4.5 and aboveValue 12 it receives 4.5; for
        // the other comparisons it receives 12.
        putText(editor, key("aboveMa_lineedit"), comparison == ANALOG_BELOW ? below : above,
                !(comparison == ANALOG_BELOW ? belowHeld : aboveHeld));
        // The range boxes are filled whatever the comparison is; the status entry above tells
        // which comparison applies.
        putText(editor, key("withMa1_lineedit"), below, !belowHeld);
        putText(editor, key("withMa2_lineedit"), above, !aboveHeld);
        putTime(editor, condition, "continueForSecAnalog", key("continuedSecAnalog_lineedit"),
                key("continueTimeAnalog_cbx"), held);
        putLockout(editor, condition, "setLockouTimeAnalog_cb", "lockouttimeAnalog_lineedit",
                   "setLockoutTimeAnalog_cbx", held);
        break;
    }
    case CONDITION_MODBUS_CHANNEL: {
        const int comparison = condition.value(key("mudbusStatus")).toInt();
        FieldState &status = editor[key("mudbusStatus_cbx")];
        status.visible = true;
        status.index = comparison;
        status.data = comparison;
        const QString above = condition.value(key("aboveValue")).toString();
        const QString below = condition.value(key("belowValue")).toString();
        const bool aboveHeld = heldAsIs(condition, held, "aboveValue", false);
        const bool belowHeld = heldAsIs(condition, held, "belowValue", false);
        // Same switch as for the analog inputs, but against the channel's own comparison codes,
        // which are a separate set: CHANNEL_BELOW must not be swapped for ANALOG_BELOW.
        putText(editor, key("mudbusAboveMa_lineedit"), comparison == CHANNEL_BELOW ? below : above,
                !(comparison == CHANNEL_BELOW ? belowHeld : aboveHeld));
        putText(editor, key("mudbusWithMa1_lineedit"), below, !belowHeld);
        putText(editor, key("mudbusWithMa2_lineedit"), above, !aboveHeld);
        // No held value is consulted for the channel, so it stands as edited even when the
        // controller has the same one.
        putText(editor, key("mudbusChannelStatus_cbx"), condition.value(key("mudbusChannelStatus")).toString());
        putTime(editor, condition, "continueForSecMudbus", key("continuedSecMudbus_lineedit"),
                key("continueTimeMudbus_cbx"), held);
        putLockout(editor, condition, "setLockouTimeMudbus_cb", "lockouttimeMudbus_lineedit",
                   "setLockoutTimeMudbus_cbx", held);
        break;
    }
    case CONDITION_MESSAGE_RECEIVED:
        putText(editor, key("ifContain_textedit"), condition.value(key("ussd")).toString(),
                !heldAsIs(condition, held, "ussd", false));
        break;
    default:
        break;
    }

    // Each slot is compared with the controller's same slot. An action moved from slot 1 to slot 2
    // finds a different action there, or none, and its values count as typed.
    for (int row = 1; row <= 3; ++row) {
        const QString slot = QStringLiteral("then%1_cbx").arg(row);
        const QVariantMap action = command.value(slot).toMap();
        const QVariantMap heldAction = heldPart(heldCommand, slot, action);
        const int actionCode = action.value(key("index")).toInt();
        // Puts the row number into a widget name: for row 2, "delayTimeSec%1_lineedit" becomes
        // "delayTimeSec2_lineedit".
        auto field = [row](const char *stem) { return QString::fromLatin1(stem).arg(row); };
        if (actionCode == ACTION_OUTPUT1 || actionCode == ACTION_OUTPUT2) {
            putTime(editor, action, "delay", field("delayTimeSec%1_lineedit"), field("delayTimeSec%1_cbx"), heldAction);
            putTime(editor, action, "high", field("highLevelSec%1_lineedit"), field("highLevelSec%1_cbx"), heldAction);
            putTime(editor, action, "duration", field("durationSec%1_lineedit"), field("durationSec%1_cbx"),
                    heldAction);
            putTime(editor, action, "low", field("lowLevelSec%1_lineedit"), field("lowLevelSec%1_cbx"), heldAction);
        } else if (actionCode == ACTION_SEND_CUSTOM_MESSAGE) {
            putText(editor, field("thenContent%1_textedit"), action.value(key("ussd")).toString(),
                    !heldAsIs(action, heldAction, "ussd", false));
        }
    }
    return editor;
}

// Returns an empty string when the command passes. Device support is tested first, so an
// unsupported condition is reported as such before any of its values are judged.
QString refusalOf(const QVariantMap &command, int row, const QVariantList &list, const Offered &offered)
{
    const QVariantMap condition = command.value(key("if_cbx")).toMap();
    const int code = condition.value(key("index")).toInt();
    if (!offered.conditions.contains(code))
        return tr("This device does not support the condition of this command.");
    for (const QString &slot : Commands::actionSlotKeys()) {
        // A missing slot reads as code 0. ACTION_NONE has to be let through explicitly because
        // offeredBy takes it out of the offered set.
        const int action = command.value(slot).toMap().value(key("index")).toInt();
        if (action != ACTION_NONE && !offered.actions.contains(action))
            return tr("This device does not support an action of this command.");
    }
    if (code == CONDITION_MODBUS_CHANNEL
        && !offered.channels.contains(condition.value(key("mudbusChannelStatus")).toString().trimmed()))
        return tr("Please add channels.");

    // A row beyond the held list gives an empty map, so before any read all values are judged as
    // typed ones.
    const EditorSave::FieldCheck fields =
        EditorSave::checkFields(asTyped(command, offered.held.value(row).toMap()), offered.scale);
    if (fields.stop) {
        // The editor names the empty field it marks; here there is none to
        // mark.
        return fields.empty || fields.message.isEmpty() ? tr("A text of this command is empty.") : fields.message;
    }
    // Comes last because it needs the whole list and this row's position in it, to weigh the
    // command against the others.
    return EditorSave::checkCommand(command, list, row);
}

} // namespace

// The held list stays empty here; a caller that wants the controller's own values recognised must
// fill it in afterwards.
Offered offeredBy(const DeviceProfile &profile, const QStringList &channels)
{
    Offered offered;
    for (const Item &item : conditionItems(profile))
        offered.conditions.insert(item.code);
    // "None" is an entry of the editor's list but no condition to send; firstRefused passes over
    // such rows before this set is consulted.
    offered.conditions.remove(CONDITION_NONE);
    // The editor starts with the model's list and rebuilds it from the
    // feature flags on every Save and Cancel: either list's actions are ones
    // a user can give a command.
    for (const Items &items : {statusActionItems(profile), actionItems(profile)})
        for (const Item &item : items)
            offered.actions.insert(item.code);
    offered.actions.remove(ACTION_NONE);
    offered.channels = channels;
    offered.scale = {profile.analogLow1, profile.analogHigh1, profile.analogLow2, profile.analogHigh2};
    return offered;
}

// Goes through the rows in order and stops at the first refusal, so later faulty rows come to
// light only once the earlier ones are put right.
Refusal firstRefused(const QVariantList &list, const Offered &offered)
{
    for (int row = 0; row < list.size(); ++row) {
        const QVariantMap command = list.at(row).toMap();
        if (!command.value(key("saveToDev")).toBool())
            continue;  // not sent
        if (command.value(key("if_cbx")).toMap().value(key("index")).toInt() == CONDITION_NONE)
            continue;  // clears the command on the device
        const QString message = refusalOf(command, row, list, offered);
        if (!message.isEmpty())
            return {row, message};
    }
    return {};
}

// Expects a real refusal: row 0 gives "NO.1", while the passing value -1 would give "NO.0". The
// message is inserted last, so a percent sign in it is not taken for a placeholder.
QString refusalText(const Refusal &refusal)
{
    return tr("Command NO.%1: %2").arg(refusal.row + 1).arg(refusal.message);
}

} // namespace CommandCheck
