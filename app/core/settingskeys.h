#pragma once

// Keys of "config.ini" that are built from what a device reports. A device's
// serial number goes into the keys of group "AiUnit" ("A" or "B" followed by
// the serial number); the serial number is kept to ASCII letters and digits
// and every other byte of its UTF-8 form is written as %XX, so that no device
// text can name a subgroup ("/") or another group's key.

#include <QString>

namespace SettingsKeys {

inline constexpr const char *kAiUnitGroup = "AiUnit";

// The serial number with everything but ASCII letters and digits as %XX.
QString encodeSerial(const QString &serialNumber);

// "A" + serial number (input 1) or "B" + serial number (input 2), encoded.
QString aiUnitKey(int analogInput, const QString &serialNumber);

} // namespace SettingsKeys
