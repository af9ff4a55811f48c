/*
 * Builds and reshapes the list of command maps that is edited, filled from a device read and
 * written back. The key lists at the top decide which entries are handled: the functions below
 * loop over them, so a unit key added there is also read from and stored to the settings file. A
 * device read passes through fromDeviceRead(), which joins each received map with the units stored
 * for the same row, and replaceReadRows() puts the result into the list. The position in the list
 * is the only link between a command and its stored units, so rows must keep their order.
 */
#include "pages/commands/core/commandmap.h"

#include "worker/requestvalue.h"

namespace Commands {

namespace {

} // namespace

const QStringList &conditionKeys()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // last six keys are the ones conditionUnitKeys() returns; a unit key added to one list belongs
    // in the other.
    static const QStringList keys{
        "index", "timeisDay", "timeisTime", "continueForSec", "setLockTime", "inputLevel", "ussd",
        "continueForSecAnalog", "analogStatus", "continueForSecMudbus", "mudbusStatus", "mudbusChannelStatus",
        "aboveValue", "belowValue", "inputContinueUnit", "locktimeUnit", "inputContinueAnalogUnit",
        "locktimeAnalogUnit", "inputContinueMudbusUnit", "locktimeMudbusUnit",
    };
    return keys;
}

const QStringList &actionKeys()
{
    static const QStringList keys{"index", "level", "delay", "durationWF", "duration", "high", "low", "ussd"};
    return keys;
}

const QStringList &actionSlotKeys()
{
    static const QStringList keys{"then1_cbx", "then2_cbx", "then3_cbx"};
    return keys;
}

const QStringList &conditionUnitKeys()
{
    static const QStringList keys{"inputContinueUnit",  "locktimeUnit",           "inputContinueAnalogUnit",
                                  "locktimeAnalogUnit", "inputContinueMudbusUnit", "locktimeMudbusUnit"};
    return keys;
}

const QStringList &outputUnitKeys()
{
    static const QStringList keys{"outputDelayUnit1", "durationUnit1", "outputDelayUnit2", "durationUnit2"};
    return keys;
}

bool isTimeKey(const QString &key)
{
    static const QStringList keys{"continueForSec", "setLockTime", "continueForSecAnalog", "continueForSecMudbus",
                                  "delay",          "duration",    "durationWF",           "high",
                                  "low"};
    return keys.contains(key);
}

QString timeText(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    // Text is handled apart so that text which is no number comes back unchanged, blanks included.
    // Blanks around a number do not matter: " 1500 " gives "1500".
    if (value.type() == QVariant::String) {
        const QString text = value.toString();
        bool number = false;
        text.trimmed().toDouble(&number);
        return number ? QString::number(RequestValue::whole(value)) : text;
    }
    bool number = false;
    value.toDouble(&number);
    return number ? QString::number(RequestValue::whole(value)) : value.toString();
}

QVariantList emptyList()
{
    QVariantList list;
    for (int i = 0; i < CommandCount; ++i)
        list.append(QVariantMap());
    return list;
}

void toNormalForm(QVariantList &list, bool forFile)
{
    static const QStringList maps{"if_cbx", "then1_cbx", "then2_cbx", "then3_cbx", "outputmap"};
    for (QVariant &element : list) {
        QVariantMap command = element.toMap();
        // toMap() gives an empty map for a missing key and for a value that is no map, so each key
        // exists afterwards.
        for (const QString &key : maps)
            command.insert(key, command.value(key).toMap());
        command.insert(QStringLiteral("saveToDev"), forFile || command.value(QStringLiteral("saveToDev")).toBool());
        command.insert(QStringLiteral("isOnlyRkp"), forFile);
        // toMap() returned a copy, so the changes reach the list only through this assignment.
        element = command;
    }
}

QVariantList fromDeviceRead(const QVariantList &received, const SettingsFile &settings)
{
    QVariantList rows;
    for (int i = 0; i < received.size(); ++i) {
        const QVariantMap in = received.at(i).toMap();
        // The units are inserted over the received condition, so a stored unit replaces a received
        // one of the same key.
        QVariantMap condition = in.value(QStringLiteral("if_cbx")).toMap();
        QVariantMap units;
        // Units as text, as the list keeps units read back with a command:
        // "" when the key is absent.
        const QVariantMap stored = settings.commandUnits(i, conditionUnitKeys() + outputUnitKeys());
        for (const QString &key : conditionUnitKeys())
            condition.insert(key, stored.value(key).toString());
        for (const QString &key : outputUnitKeys())
            units.insert(key, stored.value(key).toString());

        QVariantMap row;
        row.insert(QStringLiteral("if_cbx"), condition);
        for (const QString &slot : actionSlotKeys())
            row.insert(slot, in.value(slot).toMap());
        row.insert(QStringLiteral("outputmap"), units);
        rows.append(row);
    }
    return rows;
}

void replaceReadRows(QVariantList &list, const QVariantList &rows)
{
    // Brought to full length first, so that list[j] below is a valid index even when the list came
    // in empty. Rows beyond the eighth are ignored.
    while (list.size() < CommandCount)
        list.append(QVariantMap());
    while (list.size() > CommandCount)
        list.removeLast();
    for (int j = 0; j < CommandCount && j < rows.size(); ++j)
        list[j] = rows.at(j);
}

QVariantMap outputUnits(const SettingsFile &settings, int row)
{
    QVariantMap units;
    const QVariantMap stored = settings.commandUnits(row, outputUnitKeys());
    for (const QString &key : outputUnitKeys())
        units.insert(key, stored.value(key).toInt());
    return units;
}

bool storeOutputUnits(SettingsFile &settings, const QVariantList &list)
{
    bool written = true;
    for (int i = 0; i < list.size(); ++i) {
        // A row without "outputmap" stores four zeros, since value() of a missing key converts to
        // 0.
        const QVariantMap units = list.at(i).toMap().value(QStringLiteral("outputmap")).toMap();
        QVariantMap row;
        for (const QString &key : outputUnitKeys())
            row.insert(key, units.value(key).toInt());
        // The call stands left of && so that it runs even after a failure: one row that cannot be
        // written does not keep the later rows from being stored.
        written = settings.setCommandUnits(i, row) && written;
    }
    return written;
}

} // namespace Commands
