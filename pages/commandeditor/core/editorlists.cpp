/*
 * Builds the lists of coded items that a device profile allows for the command editor's combos,
 * and holds the text rules of its condition side. conditionItems and statusActionItems copy a full
 * list and drop the codes the profile rules out, while actionItems adds up its list from feature
 * flags. Removals and left-out items shift positions, so an item is known by its code and not by
 * its place in the list. filterMessage takes its character test and length from EditorFields,
 * whose own test calls messageCharAllowed here, so the two files depend on each other in both
 * directions.
 */
#include "pages/commandeditor/core/editorlists.h"

#include "pages/commandeditor/core/editorfields.h"

#include <QCoreApplication>
#include <QDateTime>

namespace EditorLists {

namespace {

// The form's lists, item i carrying code i.
const Items &formConditions()
{
    // Built once, on the first call. Callers work on a copy, and QVector's copy on write leaves
    // this list whole when they remove items.
    static const Items items{
        {QString(), CONDITION_NONE},
        {QStringLiteral("Time(0 time zone)"), CONDITION_TIME},
        {QStringLiteral("The signal is weak"), CONDITION_SIGNAL_WEAK},
        {QStringLiteral("Digital Input1"), CONDITION_DIGITAL_INPUT1},
        {QStringLiteral("Digital Input2"), CONDITION_DIGITAL_INPUT2},
        {QStringLiteral("Digital Input1 or Digital Input2"), CONDITION_DIGITAL_INPUT1_OR_2},
        {QStringLiteral("Digital Input1 and Digital Input2"), CONDITION_DIGITAL_INPUT1_AND_2},
        {QStringLiteral("Received an message"), CONDITION_MESSAGE_RECEIVED},
        {QStringLiteral("The device restarts "), CONDITION_DEVICE_RESTARTS},
        {QStringLiteral("Analog1"), CONDITION_ANALOG1},
        {QStringLiteral("Analog2"), CONDITION_ANALOG2},
        {QStringLiteral("Channel"), CONDITION_MODBUS_CHANNEL},
    };
    return items;
}

const Items &formActions()
{
    static const Items items{
        {QString(), ACTION_NONE},
        {statusMessageText(), ACTION_SEND_STATUS_MESSAGE},
        {customMessageText(), ACTION_SEND_CUSTOM_MESSAGE},
        {QStringLiteral("Send an alarm"), ACTION_SEND_ALARM},
        {QStringLiteral("Output1"), ACTION_OUTPUT1},
        {QStringLiteral("Output2"), ACTION_OUTPUT2},
        {restartText(), ACTION_RESTART_DEVICE},
    };
    return items;
}

// Drops the first item with each given code. A code the list does not hold is passed over, so
// callers may name one that an earlier rule has already removed.
void removeCodes(Items &items, std::initializer_list<int> codes)
{
    for (int code : codes) {
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).code == code) {
                items.remove(i);
                // The removal moves the later items down by one, so the scan for this code ends
                // here and the next code starts again from the front.
                break;
            }
        }
    }
}

// The model groups that lack inputs, outputs or channels.
bool inGroup(const DeviceProfile &p, DeviceProfile::ModelGroup group)
{
    return p.modelGroup == group;
}

} // namespace

QString restartText() { return QStringLiteral("Restart the device"); }
QString followInputText() { return QStringLiteral("will follow the input to change"); }
QString statusMessageText() { return QStringLiteral("Send a status message"); }
QString customMessageText() { return QStringLiteral("Send a custom message"); }

Items conditionItems(const DeviceProfile &p)
{
    Items items = formConditions();
    if (p.cloudModel)
        removeCodes(items, {CONDITION_MESSAGE_RECEIVED});
    if (p.loraModelCode)
        removeCodes(items, {CONDITION_SIGNAL_WEAK});
    // The three groups exclude one another, and a model in none of them keeps its inputs, analogs
    // and channel. For the analog group the codes 4, 5, 6 and 11 go, which leaves 0 to 3 and 7 to
    // 10, less what the rules above took.
    if (inGroup(p, DeviceProfile::AnalogGroup))
        removeCodes(items, {CONDITION_DIGITAL_INPUT2, CONDITION_DIGITAL_INPUT1_AND_2, CONDITION_DIGITAL_INPUT1_OR_2,
                            CONDITION_MODBUS_CHANNEL});
    else if (inGroup(p, DeviceProfile::DigitalInputGroup))
        removeCodes(items, {CONDITION_ANALOG1, CONDITION_ANALOG2, CONDITION_MODBUS_CHANNEL});
    else if (inGroup(p, DeviceProfile::SerialGatewayGroup))
        removeCodes(items, {CONDITION_DIGITAL_INPUT2, CONDITION_DIGITAL_INPUT1_AND_2, CONDITION_DIGITAL_INPUT1_OR_2,
                            CONDITION_ANALOG1, CONDITION_ANALOG2});
    return items;
}

Items statusActionItems(const DeviceProfile &p)
{
    Items items = formActions();
    if (p.cloudModel)
        removeCodes(items, {ACTION_SEND_CUSTOM_MESSAGE, ACTION_SEND_STATUS_MESSAGE});
    // On a device that is also a cloud model the status message is already gone, and this removal
    // then changes nothing.
    if (p.loraModelCode)
        removeCodes(items, {ACTION_SEND_STATUS_MESSAGE});
    if (inGroup(p, DeviceProfile::AnalogGroup) || inGroup(p, DeviceProfile::SerialGatewayGroup))
        removeCodes(items, {ACTION_OUTPUT2});
    if (!p.dataSupported)
        removeCodes(items, {ACTION_SEND_ALARM});
    return items;
}

Items actionItems(const DeviceProfile &p)
{
    Items items{{QString(), ACTION_NONE}};
    // The message items carry codes 1 and 2, so they must come before the alarm (3) and the
    // outputs (4 and 5) to keep the list in code order.
    items += messageItems(p);
    if (p.dataSupported)
        items.append({QStringLiteral("Send an alarm"), ACTION_SEND_ALARM});
    items.append({QStringLiteral("Output1"), ACTION_OUTPUT1});
    if (p.ioVariant == 4)
        items.append({QStringLiteral("Output2"), ACTION_OUTPUT2});
    items.append({restartText(), ACTION_RESTART_DEVICE});
    return items;
}

Items messageItems(const DeviceProfile &p)
{
    // Tested first, so a LoRaWAN device gets the custom message alone even if its SMS or USSD flag
    // is set.
    if (p.loraDevice)
        return {{customMessageText(), ACTION_SEND_CUSTOM_MESSAGE}};
    if (p.smsSupported || p.ussdSupported)
        return {{statusMessageText(), ACTION_SEND_STATUS_MESSAGE}, {customMessageText(), ACTION_SEND_CUSTOM_MESSAGE}};
    return {};
}

Items triggerItems()
{
    static const Items items{
        {QStringLiteral("goes active (rising edge-triggered)"), TRIGGER_RISING_EDGE},
        {QStringLiteral("goes inactive (falling edge-triggered)"), TRIGGER_FALLING_EDGE},
        {QStringLiteral("changes state(trigger on rising or falling edge)"), TRIGGER_ANY_EDGE},
        {QStringLiteral("is active (high level triggered)"), TRIGGER_HIGH_LEVEL},
        {QStringLiteral("is inactive (low level triggered)"), TRIGGER_LOW_LEVEL},
    };
    return items;
}

int channelType(const QVector<ChannelRow> &rows, const QString &currentText, int fallback)
{
    int type = fallback;
    for (const ChannelRow &row : rows) {
        // One arg call fills both places, so a name that itself contains "%2" stays as it is. A
        // row with name "pump" and number "3" matches the text "pump(3)".
        if (QStringLiteral("%1(%2)").arg(row.name, row.number) == currentText)
            type = row.typeCode;
    }
    return type;
}

Items channelComparisonItems(int typeCode)
{
    // Types 0 and 1 are the coil and the discrete input; 2 to 11 registers.
    if (typeCode == 0 || typeCode == 1)
        return {{QStringLiteral("false"), CHANNEL_FALSE}, {QStringLiteral("true"), CHANNEL_TRUE}};
    if (typeCode >= 2 && typeCode <= 11)
        return {{QStringLiteral("above"), CHANNEL_ABOVE},
                {QStringLiteral("below"), CHANNEL_BELOW},
                {QStringLiteral("within"), CHANNEL_WITHIN}};
    return {};
}

bool messageCharAllowed(QChar c)
{
    // Plain code ranges are compared instead of asking QChar for a letter or digit, which would
    // also let through accented letters and the digits of other scripts.
    const ushort u = c.unicode();
    if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
        return true;
    switch (u) {
    case ' ':
    case ',':
    case '-':
    case '!':
    case '.':
    case '#':
    case '*':
        return true;
    default:
        return false;
    }
}

FilteredText filterMessage(const QString &text, int cursor)
{
    // The characters and the length are those the device's text takes too.
    static const int limit = EditorFields::typedLength(*EditorFields::find(QStringLiteral("ifContain_textedit")));
    // The cursor is brought into the text first, as the loop below reads the character just before
    // it.
    FilteredText out{text, qBound(0, cursor, text.size())};
    // Going backwards keeps the positions still to be read valid after a removal. With "a$b$c" and
    // the cursor at 5, the drop at 3 and then the one at 1 leave "abc" with the cursor at 1.
    for (int i = out.cursor - 1; i >= 0; --i) {
        if (!EditorFields::messageCharAllowed(out.text.at(i))) {
            out.text.remove(i, 1);
            out.cursor = i;
        }
    }
    // Counted after the drops, so refused characters do not use up the length. With a limit of 60,
    // 65 characters and the cursor at 63, the surplus is 5 and positions 58 to 62 go; with the
    // cursor at 2 the cut starts at 0 and takes positions 0 to 4.
    const int surplus = out.text.size() - limit;
    if (surplus > 0) {
        // Typing and pasting always leave the surplus before the cursor; a
        // text put in whole (a loaded command) may not, and then the cut
        // reaches past it.
        const int start = qMax(0, out.cursor - surplus);
        out.text.remove(start, surplus);
        out.cursor = start;
    }
    return out;
}

QString localTimeHint(const QTime &utc, const QDate &date, const QTimeZone &zone, const QString &dayText)
{
    // The date matters although the hint does not show it: a zone with daylight saving has a
    // different offset in summer and in winter.
    const QDateTime instant(date, utc, Qt::UTC);
    const QString local = instant.toTimeZone(zone).toString(QStringLiteral("hh:mm"));
    const QString day = dayText.contains(QLatin1String("Every")) ? QStringLiteral("day") : dayText;
    // The source text is the key of the translation lookup, so a change to it here loses the
    // translation unless the translation files change with it.
    return QCoreApplication::translate("korvenaMain",
                                       "The acition you have set will be triggered at %1 Every %2 (based on your "
                                       "computer clock)")
        .arg(local, day);
}

} // namespace EditorLists
