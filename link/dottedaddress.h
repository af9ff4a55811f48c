#pragma once

// A device's four-byte server address, written as people write it: four
// decimal parts between dots, each 0 to 255. Leading zeros and blanks around
// a part are part of how it is written, not of the address: "192.168.001.010",
// "0192.168.1.10" and " 192 . 168.1.10 " are all 192.168.1.10. Parts are
// decimal, never octal. Anything else (three or five parts, an empty part, a
// blank between two digits, a letter) is no address.

#include <QString>

#include <array>
#include <optional>

namespace DottedAddress {

using Bytes = std::array<quint8, 4>;

// The address's four bytes, first part first; nothing for a text that is no address.
std::optional<Bytes> parse(const QString &text);

// The address as the device shows it ("192.168.1.10"); empty for a text that
// is no address.
QString canonical(const QString &text);
QString text(const Bytes &bytes);

} // namespace DottedAddress
