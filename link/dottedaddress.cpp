/*
 * Turns dotted text into four bytes and back; the canonical form is a parse followed by a fresh
 * print, which drops leading zeros and blanks.
 */
#include "link/dottedaddress.h"

#include <QStringList>

namespace DottedAddress {

std::optional<Bytes> parse(const QString &text)
{
    // Empty parts must be kept: "1.2.3.4." then has five parts and is refused instead of passing
    // as four.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    Bytes bytes{};
    for (int k = 0; k < 4; ++k) {
        const QString part = parts.at(k).trimmed();
        if (part.isEmpty())
            return std::nullopt;
        int value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            // Tested after each digit, value reaches 2559 at most, so a long part cannot overflow.
            value = value * 10 + (c.unicode() - '0');
            // Only leading zeros may follow a value past a byte's.
            if (value > 255)
                return std::nullopt;
        }
        bytes[size_t(k)] = quint8(value);
    }
    return bytes;
}

QString text(const Bytes &bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

QString canonical(const QString &address)
{
    const std::optional<Bytes> bytes = parse(address);
    return bytes ? text(*bytes) : QString();
}

} // namespace DottedAddress
