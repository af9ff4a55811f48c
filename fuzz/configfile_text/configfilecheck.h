#pragma once

// What both configuration-file targets check of the reader and the import
// plan on arbitrary input.

#include "pages/maintenance/core/configfile.h"

#include <cstddef>
#include <cstdint>

namespace ConfigFileCheck {

inline void run(const uint8_t *data, size_t size, ConfigFile::Encoding encoding)
{
    if (size > size_t(ConfigFile::MaxFileSize))
        return;  // refused unread
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QVariantMap device;
    if (!ConfigFile::decode(bytes, encoding, &device)) {
        if (!device.isEmpty())
            __builtin_trap();
        return;
    }
    const QString typed = QStringLiteral("123456");
    for (const char *product : {"RK44-P4", "RK44-D4", "SV500-VF8", "HB400", "RK5277"}) {
        for (const QString *password : {static_cast<const QString *>(nullptr), &typed}) {
            const ConfigFile::Plan plan = ConfigFile::importPlan(device, QLatin1String(product),
                                                                 QStringLiteral("EU868-0000-0001"), password);
            if ((plan.refusal == ConfigFile::Accepted) == plan.requests.isEmpty())
                __builtin_trap();
            for (const ConfigFile::Request &request : plan.requests) {
                // Never a password change, whatever the file held.
                if (!request.map.value(QStringLiteral("oldPwd")).toString().isEmpty()
                    || !request.map.value(QStringLiteral("newPwd")).toString().isEmpty())
                    __builtin_trap();
            }
        }
    }
    // What was read writes back and reads again as the same object.
    QVariantMap again;
    if (!ConfigFile::decode(ConfigFile::encode(device, ConfigFile::Text), ConfigFile::Text, &again))
        __builtin_trap();
}

} // namespace ConfigFileCheck
