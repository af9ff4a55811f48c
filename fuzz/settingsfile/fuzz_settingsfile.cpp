// "config.ini" is a text file anyone may edit by hand; whatever it holds,
// every reader of the settings file class gives a usable value, and every
// write is made or refused as the class promises: made, the file reads as
// it did with the written keys changed and read back; refused, the file is
// as it was. A file in the form the settings library itself writes always
// takes a write, and the file keeps its shape (its byte-order mark, its
// CR LF line ends). Input: a flags byte, then the file text, a serial number
// and a unit text, separated by 0xFF bytes.
//   bit 0: store the unit for the serial number (input 1 or 2 by bit 1);
//   bit 2: store the unit text as the image key;
//   bit 3: store units of a command row (bits 4 to 6).
#include "link/settingsfile.h"

#include <QDataStream>
#include <QFile>
#include <QMap>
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A value as its stream bytes: equal to itself whatever it holds (a stored
// NaN is not, as a value).
QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// Every key the settings library reads from the text, with its value, read
// under a name it has never cached.
QVariantMap reading(const QTemporaryDir &dir, const QByteArray &text)
{
    static int copies = 0;
    const QString copy = dir.filePath(QStringLiteral("reading%1.ini").arg(copies++));
    {
        QFile f(copy);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            std::abort();
    }
    QVariantMap keys;
    {
        QSettings settings(copy, QSettings::IniFormat);
        const QStringList all = settings.allKeys();
        for (const QString &key : all)
            keys.insert(key, settings.value(key));
    }
    QFile::remove(copy);
    return keys;
}

// One write, held to the promise: made, the file reads as before with the
// written keys (full names) changed to the texts given; refused, the file
// is byte for byte as it was.
template <typename Write>
bool checkWrite(const QTemporaryDir &dir, const QString &path, const QMap<QString, QString> &written, Write write)
{
    const QByteArray text = fileBytes(path);
    QVariantMap expected = reading(dir, text);
    const bool stored = write();
    const QByteArray now = fileBytes(path);
    if (!stored) {
        if (now != text)
            std::abort();
        return false;
    }
    // The file keeps its shape: a byte-order mark stays first, and a file
    // whose lines all end in CR LF gets no line of another ending.
    const QByteArray mark("\xEF\xBB\xBF");
    if (text.startsWith(mark) && !now.startsWith(mark))
        std::abort();
    const auto crlfOnly = [](const QByteArray &t) {
        return t.contains("\r\n") && t.count('\n') == t.count("\r\n") && t.count('\r') == t.count("\r\n");
    };
    if (crlfOnly(text) && !crlfOnly(now))
        std::abort();
    const QVariantMap after = reading(dir, now);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (after.value(it.key()).toString() != it.value())
            std::abort();
        expected.insert(it.key(), after.value(it.key()));
    }
    if (after.keys() != expected.keys())
        std::abort();
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (streamed(it.value()) != streamed(expected.value(it.key())))
            std::abort();
    }
    return true;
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

    if (flags & 1) {
        // A device's serial number names one key of the unit group, never a
        // group of its own, and the unit reads back.
        const int input = (flags & 2) ? 2 : 1;
        const QString unitKey = QStringLiteral("AiUnit/") + SettingsFile::aiUnitKey(input, serial);
        if (checkWrite(dir, path, {{unitKey, unit}}, [&] { return settings.setAiUnit(input, serial, unit); })
            && settings.aiUnit(input, serial) != unit)
            std::abort();

        // The same keys in the library's own form take the write.
        const QString canonical = dir.filePath(QStringLiteral("canonical%1.ini").arg(runs));
        {
            QSettings original(path, QSettings::IniFormat);
            QSettings library(canonical, QSettings::IniFormat);
            const QStringList keys = original.allKeys();
            for (const QString &k : keys)
                library.setValue(k, original.value(k));
        }
        SettingsFile own(canonical);
        if (!checkWrite(dir, canonical, {{unitKey, unit}}, [&] { return own.setAiUnit(input, serial, unit); }))
            std::abort();
        QFile::remove(canonical);
    }
    if (flags & 4) {
        if (checkWrite(dir, path, {{QStringLiteral("Upgrade/imageKey"), unit}},
                       [&] { return settings.setImageKey(unit); })) {
            if (settings.imageKey() != unit)
                std::abort();
            if (QFile::permissions(path) & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup))
                std::abort();
        }
    }
    if (flags & 8) {
        // A command row's units go in beside whatever the file holds.
        const int row = (flags >> 4) & 7;
        const int index = unit.size() % 5;
        const QString group = SettingsFile::commandUnitsGroup(row) + QLatin1Char('/');
        const bool stored = checkWrite(
            dir, path,
            {{group + unitKeys.at(0), QString::number(index)}, {group + unitKeys.at(1), QString::number(index + 1)}},
            [&] { return settings.setCommandUnits(row, {{unitKeys.at(0), index}, {unitKeys.at(1), index + 1}}); });
        if (stored
            && (settings.commandUnit(row, unitKeys.at(0)).toInt() != index
                || settings.commandUnit(row, unitKeys.at(1)).toInt() != index + 1))
            std::abort();
    }
    QFile::remove(path);
    return 0;
}
