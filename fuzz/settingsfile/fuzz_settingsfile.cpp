// "config.ini" is a text file anyone may edit by hand; whatever it holds,
// every reader of the settings file class gives a usable value, and a write
// into it reads back. Input: a flags byte, then the file text, a serial
// number and a unit text, separated by 0xFF bytes.
//   bit 0: store the unit for the serial number (input 1 or 2 by bit 1);
//   bit 2: store the unit text as the image key;
//   bit 3: store units of a command row (bits 4 to 6).
#include "link/settingsfile.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

bool isAsciiSpace(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 9 && c.unicode() <= 13);
}

// Text as a user would type it into a field: no control characters.
QString typed(const QByteArray &bytes)
{
    QString out;
    for (const QChar c : QString::fromUtf8(bytes))
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            out.append(c);
    return out;
}

// The key part for a serial number: letters and digits, or %XX of a byte,
// and it decodes back to the number's UTF-8 bytes.
void checkEncodedSerial(const QString &serial)
{
    const QString encoded = SettingsFile::encodeSerial(serial);
    QByteArray decoded;
    for (int i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        if (c == QLatin1Char('%')) {
            bool ok = false;
            const QString hex = encoded.mid(i + 1, 2);
            const int byte = hex.toInt(&ok, 16);
            if (!ok || hex.size() != 2 || hex != hex.toUpper())
                std::abort();
            decoded.append(char(byte));
            i += 2;
        } else if (c.isLetterOrNumber() && c.unicode() < 0x80) {
            decoded.append(char(c.unicode()));
        } else {
            std::abort();
        }
    }
    if (decoded != serial.toUtf8())
        std::abort();
}

QSet<QString> groups(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    const QStringList list = settings.childGroups();
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;  // lives for the whole run, removed at its end
    static int runs = 0;
    if (size < 1 || size > 16384 || !dir.isValid())
        return 0;
    const uint8_t flags = data[0];
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char *>(data + 1), int(size - 1)).split(char(0xFF));
    const QByteArray text = parts.value(0);
    const QString serial = QString::fromUtf8(parts.value(1));
    const QString unit = typed(parts.value(2));

    // A new name each time, so no cached copy of an earlier file is read.
    const QString path = dir.filePath(QStringLiteral("config%1.ini").arg(runs++));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            std::abort();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // A file QSettings cannot parse may refuse writes (whether it does
    // depends on what QSettings cached of it), so only a well-formed one is
    // held to its writes reading back.
    bool wellFormed = false;
    {
        QSettings probe(path, QSettings::IniFormat);
        probe.allKeys();
        wellFormed = probe.status() == QSettings::NoError;
    }

    SettingsFile settings(path);
    const QString port = settings.savedPortName();
    if (!port.isEmpty() && (isAsciiSpace(port.front()) || isAsciiSpace(port.back())))
        std::abort();
    if (settings.upgradeWaitMs(77) < 1 || settings.finalReplyWaitMs(55) < 1)
        std::abort();
    for (auto q : {SettingsFile::CloseQuestion, SettingsFile::DeleteCommandQuestion, SettingsFile::ResetQuestion})
        settings.askAgain(q);
    for (auto f : {SettingsFile::ImageFolder, SettingsFile::UbootFolder, SettingsFile::CaFolder,
                   SettingsFile::ClientCertFolder, SettingsFile::ClientKeyFolder})
        settings.folder(f);
    settings.aiUnit(1, serial);
    settings.aiUnit(2, serial);
    settings.defaultPassword();
    const QStringList unitKeys = {QStringLiteral("inputContinueUnit"), QStringLiteral("locktimeUnit")};
    for (int row = 0; row < 8; ++row) {
        settings.commandUnit(row, unitKeys.at(1));
        // Every key asked for is in the answer, absent ones invalid.
        const QVariantMap units = settings.commandUnits(row, unitKeys);
        if (units.size() != unitKeys.size() || !units.contains(unitKeys.at(0)) || !units.contains(unitKeys.at(1)))
            std::abort();
    }
    const QString key = settings.imageKey();
    // A file that holds the key is left to its owner alone.
    if (!key.isEmpty() && (QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup)))
        std::abort();
    checkEncodedSerial(serial);

    if ((flags & 1) && wellFormed) {
        // A device's serial number names one key of the unit group, never a
        // group of its own, and the unit reads back.
        const QSet<QString> before = groups(path);
        const int input = (flags & 2) ? 2 : 1;
        settings.setAiUnit(input, serial, unit);
        if (settings.aiUnit(input, serial) != unit)
            std::abort();
        QSet<QString> after = groups(path);
        after.remove(QStringLiteral("AiUnit"));
        if (!before.contains(after))
            std::abort();
    }
    if ((flags & 4) && wellFormed) {
        settings.setImageKey(unit);
        if (settings.imageKey() != unit)
            std::abort();
        if (QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup))
            std::abort();
    }
    if (flags & 8) {
        // A command row's units go in beside whatever the file holds.
        const int row = (flags >> 4) & 7;
        const int index = unit.size() % 5;
        const bool stored = settings.setCommandUnits(row, {{unitKeys.at(0), index}, {unitKeys.at(1), index + 1}});
        if (wellFormed && !stored)
            std::abort();
        if (stored
            && (settings.commandUnit(row, unitKeys.at(0)).toInt() != index
                || settings.commandUnit(row, unitKeys.at(1)).toInt() != index + 1))
            std::abort();
        // A refused write leaves the file as it was.
        QFile f(path);
        if (!stored && (!f.open(QIODevice::ReadOnly) || f.readAll() != text))
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
