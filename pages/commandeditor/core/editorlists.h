#pragma once

// The command editor's item lists and the small rules of its condition side
// that need no widget: which conditions and actions a device is offered,
// the triggers, the comparisons of a Modbus channel, the filter of the
// message texts and the local-time hint beside the time condition.

#include "core/deviceprofile.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <QVector>

namespace EditorLists {

// The codes the editor's combos carry as item data.
enum ConditionType {
    CONDITION_NONE = 0,
    CONDITION_TIME = 1,
    CONDITION_SIGNAL_WEAK = 2,
    CONDITION_DIGITAL_INPUT1 = 3,
    CONDITION_DIGITAL_INPUT2 = 4,
    CONDITION_DIGITAL_INPUT1_OR_2 = 5,
    CONDITION_DIGITAL_INPUT1_AND_2 = 6,
    CONDITION_MESSAGE_RECEIVED = 7,
    CONDITION_DEVICE_RESTARTS = 8,
    CONDITION_ANALOG1 = 9,
    CONDITION_ANALOG2 = 10,
    CONDITION_MODBUS_CHANNEL = 11,
};
enum InputTrigger {
    TRIGGER_RISING_EDGE = 0,
    TRIGGER_FALLING_EDGE = 1,
    TRIGGER_ANY_EDGE = 2,
    TRIGGER_HIGH_LEVEL = 3,
    TRIGGER_LOW_LEVEL = 4,
};
enum ActionType {
    ACTION_NONE = 0,
    ACTION_SEND_STATUS_MESSAGE = 1,
    ACTION_SEND_CUSTOM_MESSAGE = 2,
    ACTION_SEND_ALARM = 3,
    ACTION_OUTPUT1 = 4,
    ACTION_OUTPUT2 = 5,
    ACTION_RESTART_DEVICE = 6,
};
enum AnalogComparison { ANALOG_ABOVE = 0, ANALOG_BELOW = 1, ANALOG_WITHIN = 2 };
enum ChannelComparison { CHANNEL_FALSE = 0, CHANNEL_TRUE = 1, CHANNEL_ABOVE = 2, CHANNEL_BELOW = 3, CHANNEL_WITHIN = 4 };

// One combo item: its text and its code (item data).
struct Item {
    QString text;
    int code = 0;
    bool operator==(const Item &other) const { return text == other.text && code == other.code; }
};
using Items = QVector<Item>;

// The texts the panels look items up by.
QString restartText();        // "Restart the device"
QString followInputText();    // "will follow the input to change"
QString statusMessageText();  // "Send a status message"
QString customMessageText();  // "Send a custom message"

// The condition items a device offers: the form's twelve, less those the
// model has not (its inputs, cellular or LoRaWAN link, application page).
Items conditionItems(const DeviceProfile &profile);
// The action items a device offers until the editor first rebuilds its
// lists: the form's seven, less those the model or its features lack.
Items statusActionItems(const DeviceProfile &profile);
// The action items the editor rebuilds its three lists with (Save and
// Cancel): built from the feature flags alone, in code order.
Items actionItems(const DeviceProfile &profile);

// The five triggers of a digital input, in code order.
Items triggerItems();

// The message actions offered again to a row that lost them: "Send a
// custom message" alone on a LoRaWAN device, both on one with SMS or USSD,
// none otherwise.
Items messageItems(const DeviceProfile &profile);

// A channel row of the Modbus channel page as the condition side reads it.
struct ChannelRow {
    QString name;
    QString number;  // the current text of the row's channel-number combo
    int typeCode = 0;
};
// The type code of the channel shown as currentText ("%1(%2)" of name and
// number); the last matching row decides. Without a match: fallback.
int channelType(const QVector<ChannelRow> &rows, const QString &currentText, int fallback);
// The comparisons a channel of that type offers: "false" and "true" for a
// bit channel (coil, discrete input), "above", "below" and "within" for a
// register, none for an unknown type.
Items channelComparisonItems(int typeCode);

// The message texts: letters, digits, blank, comma, hyphen, '!', '.', '#',
// '*', at most 60 of them.
constexpr int MessageLimit = 60;
bool messageCharAllowed(QChar c);
struct FilteredText {
    QString text;
    int cursor = 0;
};
// What a message edit holds after the user typed or pasted with the cursor
// left at cursor: every refused character before the cursor dropped (the
// cursor goes to the leftmost drop), then, past 60 characters, the surplus
// directly before the cursor cut (the cursor goes to the cut). Characters
// after the cursor are not examined.
FilteredText filterMessage(const QString &text, int cursor);

// The hint beside the time condition: the UTC time of day converted to the
// computer's zone on the given date, with the day as chosen ("Every Day"
// reads "day").
QString localTimeHint(const QTime &utc, const QDate &date, const QTimeZone &zone, const QString &dayText);

} // namespace EditorLists
