#include "core/readnames.h"

#include "worker/records.h"

#include <QCoreApplication>

#include <iterator>

namespace {

// One read kind: the names of what it reads by the value under its
// selector (the tab or the item, from 0), and the name of a read of all of
// them (selector -1, or no selector at all).
struct ReadKind {
    int kind;
    const char *selector;
    const char *byIndex[6];
    const char *all;
};

const ReadKind kReadKinds[] = {
    {ACCESS_READ_GENERAL, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "General")},
    {ACCESS_READ_APPLICATION, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "Application")},
    {ACCESS_READ_COMMANDS, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "Command")},
    // The tabs of the serial gateway's page, by their titles.
    {ACCESS_READ_SERIAL,
     "readIndex",
     {QT_TRANSLATE_NOOP("korvenaMain", "Basic"), QT_TRANSLATE_NOOP("korvenaMain", "RS485"),
      QT_TRANSLATE_NOOP("korvenaMain", "RS232")},
     QT_TRANSLATE_NOOP("korvenaMain", "Basic")},
    // The RK44-P4 tabs, by their titles.
    {ACCESS_READ_P4_PAGE,
     "readIndex",
     {QT_TRANSLATE_NOOP("korvenaMain", "Basic"), QT_TRANSLATE_NOOP("korvenaMain", "Serial"),
      QT_TRANSLATE_NOOP("korvenaMain", "GPIO"), QT_TRANSLATE_NOOP("korvenaMain", "AI")},
     QT_TRANSLATE_NOOP("korvenaMain", "Basic, Serial, GPIO and AI")},
    // One item of the RK44-P4's GPIO, AI and Serial tabs; the counter's
    // start and stop is a write, and says its own failure.
    {ACCESS_READ_P4_ITEM,
     "readType",
     {QT_TRANSLATE_NOOP("korvenaMain", "GPIO1 Status"), QT_TRANSLATE_NOOP("korvenaMain", "GPIO2 Status"),
      QT_TRANSLATE_NOOP("korvenaMain", "AI1 Value"), QT_TRANSLATE_NOOP("korvenaMain", "AI2 Value"),
      QT_TRANSLATE_NOOP("korvenaMain", "Channel Value"), QT_TRANSLATE_NOOP("korvenaMain", "Counter")},
     nullptr},
    {ACCESS_READ_LORAWAN,
     "readIndex",
     {QT_TRANSLATE_NOOP("korvenaMain", "Basic"), QT_TRANSLATE_NOOP("korvenaMain", "Channel"),
      QT_TRANSLATE_NOOP("korvenaMain", "Advanced")},
     QT_TRANSLATE_NOOP("korvenaMain", "LoRaWAN")},
    {ACCESS_READ_CHANNELS, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "Channel")},
    {ACCESS_READ_CHANNEL_VALUE, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "Channel Value")},
    {ACCESS_READ_SENSOR_SETTINGS, nullptr, {}, QT_TRANSLATE_NOOP("korvenaMain", "Device Settings")},
};

} // namespace

namespace ReadNames {

const char *name(int kind, const QVariantMap &map)
{
    for (const ReadKind &k : kReadKinds) {
        if (k.kind != kind)
            continue;
        if (!k.selector)
            return k.all;
        const QVariant selector = map.value(QLatin1String(k.selector));
        bool number = false;
        const int index = selector.toInt(&number);
        if (!selector.isValid() || (number && index == -1))
            return k.all;
        if (!number || index < 0 || index >= int(std::size(k.byIndex)))
            return nullptr;
        return k.byIndex[index];
    }
    return nullptr;
}

QString failureText(const char *name)
{
    return QCoreApplication::translate("korvenaMain", "Read %1 failed.")
        .arg(QCoreApplication::translate("korvenaMain", name));
}

} // namespace ReadNames
