// Feeds arbitrary bytes to the ".dat" command file reader as a file the user
// chose would reach it, then renders whatever it accepted, as opening a
// command file does.

#include "pages/commands/core/commanddescription.h"
#include "pages/commands/core/commandfiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(CommandFiles::MaxDatFileSize))
        return 0;  // refused unread by the opening
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const CommandFiles::Opened opened = CommandFiles::parseDat(bytes);
    if (!opened.ok) {
        if (!opened.commands.isEmpty())
            __builtin_trap();
        return 0;
    }
    if (opened.commands.size() != 8 || opened.count < 1 || opened.count > 8)
        __builtin_trap();

    Commands::CommandNames names;
    names.conditions.insert(3, QStringLiteral("Digital Input1"));
    names.channels << QStringLiteral("Lift");
    for (const QVariant &command : opened.commands) {
        const QVariantMap map = command.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            for (const QVariant &value : it.value().toMap())
                if (value.type() != QVariant::String)
                    __builtin_trap();
        Commands::describeCommand(map, names);
    }
    return 0;
}
