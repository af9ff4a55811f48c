#pragma once

// The sentence that reads a command back to the user in the command table:
// "If <condition>,\nthen <action>" with the further actions and the lock-out
// on lines of their own. The names of conditions, actions and Modbus
// channels are those the command editor offers for the connected model, so
// they come in with the call.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Commands {

// The editor's lists at the time of rendering: condition code to its item
// text, each action slot's code to its item text, and the Modbus channel
// names (entry 0 is channel 1). A code or position a list lacks gives an
// empty name.
struct CommandNames {
    QHash<int, QString> conditions;
    QHash<int, QString> actions[3];
    QStringList channels;
};

// The description of one command map; empty text for a command without a
// condition.
QString describeCommand(const QVariantMap &command, const CommandNames &names);

} // namespace Commands
