/*
 * Escapes a serial number byte by byte and prefixes the analog input's letter to form a settings
 * key.
 */
#include "app/core/settingskeys.h"

namespace SettingsKeys {

QString encodeSerial(const QString &serialNumber)
{
    QString out;
    const QByteArray utf8 = serialNumber.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        // Unsigned, so that a byte above 0x7F, such as 0xC3, becomes %C3 and is not sign-extended.
        const uchar u = uchar(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (plain)
            out.append(QLatin1Char(c));
        else
            out.append(QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

QString aiUnitKey(int analogInput, const QString &serialNumber)
{
    // Any input other than 2 gets "A".
    return (analogInput == 2 ? QStringLiteral("B") : QStringLiteral("A")) + encodeSerial(serialNumber);
}

} // namespace SettingsKeys
