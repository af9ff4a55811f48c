#pragma once

// The password used for an NFC sensor until the user types another: in the
// serial dialog's NFC connection record and as the password dialog's first
// text. It is the user's own setting in "config.ini" (group "NFCReader", key
// "defaultPassword"); the program carries no built-in value, so while the key
// is absent or empty the user types the sensor's password.

#include <QString>

namespace DefaultPassword {

inline constexpr const char *kGroup = "NFCReader";
inline constexpr const char *kKey = "defaultPassword";

// The stored value, or an empty text.
QString value();

} // namespace DefaultPassword
