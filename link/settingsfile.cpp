#include "link/settingsfile.h"

#include "link/savedfile.h"
#include "link/serialinfo.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QTemporaryFile>

namespace {

QMutex directoryMutex;
// Writers copy, edit and replace the file: one at a time in this process.
QMutex writeMutex;
QString directoryOverride;

const char kSerialPortGroup[] = "SerialPortInfo";
const char kNfcDelayGroup[] = "NFCDelay";
const char kCloseTipGroup[] = "CloseTipAgain";
const char kFolderGroup[] = "ImageFilePath";
const char kAiUnitGroup[] = "AiUnit";
const char kUpgradeGroup[] = "Upgrade";
const char kImageKey[] = "imageKey";
const char kNfcReaderGroup[] = "NFCReader";
const char kCloudGroup[] = "CloudFirmware";

const char *const kQuestionKeys[] = {"again", "deleteCommand", "reset"};
const char *const kFolderKeys[] = {"imageFilePath", "ubootFilePath", "caFilePath", "cliCerFilePath",
                                   "cliKeyFilePath"};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;

QString latin1(const char *text)
{
    return QString::fromLatin1(text);
}

bool holdsSecret(QSettings &settings)
{
    // A key present at all counts, empty or not: it is where a secret goes.
    return settings.contains(latin1(kUpgradeGroup) + QLatin1Char('/') + latin1(kImageKey))
           || settings.contains(latin1(kNfcReaderGroup) + QStringLiteral("/defaultPassword"));
}

// What the settings library reads from INI text: every key with its value,
// and whether it holds a secret. The text is read under a name the library
// has never cached. False when the text cannot be put in a scratch file.
struct IniReading {
    QMap<QString, QByteArray> keys;  // each value as its stream bytes
    bool secret = false;
};

// A value in a form that compares equal to itself whatever it holds (a
// stored NaN does not, as a value).
QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

bool readIni(const QByteArray &bytes, IniReading *reading)
{
    QTemporaryFile scratch;
    if (!scratch.open() || scratch.write(bytes) != bytes.size() || !scratch.flush())
        return false;
    scratch.close();
    QSettings settings(scratch.fileName(), QSettings::IniFormat);
    // allKeys() first: the library reads every section in one order, so
    // that a key defined twice gets the same value in every reading.
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        reading->keys.insert(key, streamed(settings.value(key)));
    reading->secret = holdsSecret(settings);
    return true;
}

// One key as the settings library writes it into a section: its header
// ("[TimeCbx0]"), the line ("locktimeUnit=2") and the value the library
// reads back from that line.
struct EncodedKey {
    QByteArray header;
    QByteArray key;
    QByteArray line;
    QByteArray readBack;  // streamed
};

bool encodeKey(const QString &group, const QString &key, const QVariant &value, EncodedKey *out)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    scratch.close();
    {
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        settings.beginGroup(group);
        settings.setValue(key, value);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    // "[group]\nkey=value\n": the escapes never let a line break into the
    // key or the value.
    const QByteArray text = written.readAll();
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 2 || !lines.at(0).startsWith('[') || !lines.at(0).endsWith(']')
        || lines.at(1).indexOf('=') <= 0)
        return false;
    out->header = lines.at(0).mid(1, lines.at(0).size() - 2);
    out->line = lines.at(1);
    out->key = out->line.left(out->line.indexOf('='));
    // Read from the text, not from the library's cached copy of what it
    // wrote, which still holds the value as given (a bool, an int).
    IniReading reading;
    const QString name = group + QLatin1Char('/') + key;
    if (!readIni(text, &reading) || reading.keys.size() != 1 || !reading.keys.contains(name))
        return false;
    out->readBack = reading.keys.value(name);
    return true;
}

// The logical lines of INI text as the settings library cuts them: blank
// lines and comments (a ';' first on a line, to the next '\n') are skipped;
// a line break inside double quotes or after a backslash does not end a
// line; a ';' outside quotes does.
struct IniLine {
    int start = 0;
    int end = 0;      // exclusive
    int equals = -1;  // the first '=' outside quotes, or -1
};

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool nextIniLine(const QByteArray &text, int *pos, IniLine *line)
{
    const int size = text.size();
    bool quoted = false;
    int equals = -1;
    int start = *pos;
    while (start < size && isIniSpace(text.at(start)))
        ++start;
    int i = start;
    while (i < size) {
        const char c = text.at(i++);
        if (c == '=') {
            if (!quoted && equals < 0)
                equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1)
                ++start;
            else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The escaped character is part of the line, a line break too
            // (with its partner of a two-byte line end).
            if (i < size) {
                const char escaped = text.at(i++);
                if (i < size) {
                    const char next = text.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                // The library's comment runs to the next '\n' only.
                while (i < size && text.at(i) != '\n')
                    ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    *pos = i;
    line->start = start;
    line->end = i;
    line->equals = equals;
    return i > start;
}

// The name between a section line's brackets, as the library takes it.
QByteArray sectionName(const QByteArray &text, const IniLine &line)
{
    const int close = text.indexOf(']', line.start);
    const QByteArray name = (close < 0 || close >= line.end) ? text.mid(line.start + 1, line.end - line.start - 1)
                                                             : text.mid(line.start + 1, close - line.start - 1);
    return name.trimmed();
}

// Puts one key's line into the text and leaves every other byte as it was:
// the last line of that key in a section of that name is replaced; without
// one the line goes after the last line of the section's last occurrence,
// and without such a section a new section ends the text.
void spliceKey(QByteArray &text, const EncodedKey &encoded)
{
    int pos = 0;
    IniLine line;
    bool inGroup = false;
    IniLine lastOfKey;
    bool keyFound = false;
    int afterSection = -1;  // end of the last line that belongs to the group
    while (nextIniLine(text, &pos, &line)) {
        if (text.at(line.start) == '[') {
            inGroup = sectionName(text, line) == encoded.header;
            if (inGroup)
                afterSection = line.end;
            continue;
        }
        if (!inGroup)
            continue;
        afterSection = line.end;
        if (line.equals < 0)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        if (text.mid(line.start, keyEnd - line.start) == encoded.key) {
            lastOfKey = line;
            keyFound = true;
        }
    }
    if (keyFound) {
        text.replace(lastOfKey.start, lastOfKey.end - lastOfKey.start, encoded.line);
        return;
    }
    if (afterSection >= 0) {
        // After the rest of that physical line (a comment, say).
        int at = afterSection;
        while (at < text.size() && text.at(at) != '\n' && text.at(at) != '\r')
            ++at;
        text.insert(at, '\n' + encoded.line);
        return;
    }
    if (!text.isEmpty()) {
        if (!text.endsWith('\n') && !text.endsWith('\r'))
            text.append('\n');
        text.append('\n');
    }
    text.append('[' + encoded.header + "]\n" + encoded.line + '\n');
}

} // namespace

QString SettingsFile::defaultPath()
{
    QMutexLocker lock(&directoryMutex);
    const QString dir = directoryOverride.isEmpty() ? QCoreApplication::applicationDirPath() : directoryOverride;
    return QDir(dir).filePath(QStringLiteral("config.ini"));
}

void SettingsFile::setDirectory(const QString &dir)
{
    QMutexLocker lock(&directoryMutex);
    directoryOverride = dir;
}

SettingsFile::SettingsFile() : path(defaultPath()) {}

SettingsFile::SettingsFile(const QString &filePath) : path(filePath) {}

bool SettingsFile::exists() const
{
    return QFileInfo::exists(path);
}

QVariant SettingsFile::read(const QString &group, const QString &key) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value;
}

bool SettingsFile::write(const QString &group, const QList<QPair<QString, QVariant>> &values)
{
    // The file is edited as text: each written key's line is replaced or
    // added and every other byte stays, so a file edited by hand keeps its
    // keys as they were read (the settings library's own save would write
    // the whole file again in its own shape, and move or rename some of
    // them), and keeps its comments too. The edit is checked with the
    // library: the new text must read as the old one with the written keys
    // changed, or the file is left as it was and the write fails. The new
    // text then replaces the file whole (the library's own save reports
    // success when a full disk cut the file short).
    QMutexLocker lock(&writeMutex);
    QByteArray before;
    QDateTime previousTime;
    const bool existed = exists();
    if (existed) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly))
            return false;
        previousTime = QFileInfo(current).lastModified();
        before = current.readAll();
    }
    IniReading expected;
    if (!readIni(before, &expected))
        return false;
    QByteArray text = before;
    for (const auto &value : values) {
        EncodedKey encoded;
        if (!encodeKey(group, value.first, value.second, &encoded))
            return false;
        spliceKey(text, encoded);
        expected.keys.insert(group + QLatin1Char('/') + value.first, encoded.readBack);
    }
    IniReading after;
    if (!readIni(text, &after) || after.keys != expected.keys)
        return false;
    // A file that holds a secret, or was made private, is never readable by
    // others, not even while it is written.
    const bool ownerOnly = after.secret || (existed && !(QFile::permissions(path) & kOthers));
    if (!SavedFile::write(path, text, ownerOnly ? SavedFile::OwnerOnly : SavedFile::Shared))
        return false;
    // Readers in this process keep the file's text while its size and time
    // stay as they were: a new file of the same size, written within the
    // same millisecond, must not look unchanged.
    if (previousTime.isValid()) {
        QFile written(path);
        const QDateTime now = QFileInfo(path).lastModified();
        if (now <= previousTime && written.open(QIODevice::ReadWrite))
            written.setFileTime(previousTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
    return true;
}

void SettingsFile::keepSecretsPrivate() const
{
    // An image key or NFC password added by hand to a file that others may
    // read is narrowed to the owner as soon as the program looks at the file.
    if (!exists() || !(QFile::permissions(path) & kOthers))
        return;
    QSettings settings(path, QSettings::IniFormat);
    if (holdsSecret(settings))
        QFile::setPermissions(path, kOwnerOnly);
}

int SettingsFile::positiveMs(const QString &group, const QString &key, int fallbackMs) const
{
    bool ok = false;
    const int ms = read(group, key).toInt(&ok);
    return (ok && ms > 0) ? ms : fallbackMs;
}

QString SettingsFile::savedPortName() const
{
    return read(latin1(kSerialPortGroup), QStringLiteral("portName")).toString().trimmed();
}

int SettingsFile::savedConnectionType() const
{
    bool ok = false;
    const int type = read(latin1(kSerialPortGroup), QStringLiteral("type")).toInt(&ok);
    return ok && (type == CONN_SERIAL || type == CONN_NFC) ? type : -1;
}

bool SettingsFile::saveSerialPort(const SerialPort &port)
{
    return write(latin1(kSerialPortGroup), {{QStringLiteral("baudrate"), port.baudrate},
                                     {QStringLiteral("parity"), port.parity},
                                     {QStringLiteral("databits"), port.databits},
                                     {QStringLiteral("stopbits"), port.stopbits},
                                     {QStringLiteral("portName"), port.portName},
                                     {QStringLiteral("type"), port.type}});
}

int SettingsFile::upgradeWaitMs(int fallbackMs) const
{
    return positiveMs(latin1(kSerialPortGroup), QStringLiteral("upgradeWait"), fallbackMs);
}

int SettingsFile::finalReplyWaitMs(int fallbackMs) const
{
    return positiveMs(latin1(kNfcDelayGroup), QStringLiteral("recvLastAck"), fallbackMs);
}

const char *SettingsFile::questionKey(Question question)
{
    return kQuestionKeys[question];
}

bool SettingsFile::askAgain(Question question) const
{
    return read(latin1(kCloseTipGroup), latin1(questionKey(question))).toBool();
}

bool SettingsFile::setAskAgain(Question question, bool ask)
{
    return write(latin1(kCloseTipGroup), {{latin1(questionKey(question)), ask}});
}

bool SettingsFile::writeFirstRunQuestions()
{
    QList<QPair<QString, QVariant>> values;
    for (const char *key : kQuestionKeys)
        values.append({latin1(key), true});
    return write(latin1(kCloseTipGroup), values);
}

const char *SettingsFile::folderKey(Folder folder)
{
    return kFolderKeys[folder];
}

QString SettingsFile::folder(Folder folder) const
{
    return read(latin1(kFolderGroup), latin1(folderKey(folder))).toString();
}

bool SettingsFile::setFolder(Folder folder, const QString &path)
{
    return write(latin1(kFolderGroup), {{latin1(folderKey(folder)), path}});
}

QString SettingsFile::encodeSerial(const QString &serialNumber)
{
    QString out;
    const QByteArray utf8 = serialNumber.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const uchar u = uchar(c);
        const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (plain)
            out.append(QLatin1Char(c));
        else
            out.append(QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

QString SettingsFile::aiUnitKey(int analogInput, const QString &serialNumber)
{
    return (analogInput == 2 ? QStringLiteral("B") : QStringLiteral("A")) + encodeSerial(serialNumber);
}

QString SettingsFile::aiUnit(int analogInput, const QString &serialNumber) const
{
    return read(latin1(kAiUnitGroup), aiUnitKey(analogInput, serialNumber)).toString();
}

bool SettingsFile::setAiUnit(int analogInput, const QString &serialNumber, const QString &unit)
{
    return write(latin1(kAiUnitGroup), {{aiUnitKey(analogInput, serialNumber), unit}});
}

QString SettingsFile::imageKey() const
{
    const QString key = read(latin1(kUpgradeGroup), latin1(kImageKey)).toString();
    keepSecretsPrivate();
    return key;
}

bool SettingsFile::setImageKey(const QString &key)
{
    return write(latin1(kUpgradeGroup), {{latin1(kImageKey), key}});
}

QString SettingsFile::defaultPassword() const
{
    const QString password = read(latin1(kNfcReaderGroup), QStringLiteral("defaultPassword")).toString();
    keepSecretsPrivate();
    return password;
}

bool SettingsFile::setDefaultPassword(const QString &password)
{
    return write(latin1(kNfcReaderGroup), {{QStringLiteral("defaultPassword"), password}});
}

QString SettingsFile::cloudServiceAddress() const
{
    return read(latin1(kCloudGroup), QStringLiteral("serviceAddress")).toString().trimmed();
}

bool SettingsFile::setCloudServiceAddress(const QString &address)
{
    return write(latin1(kCloudGroup), {{QStringLiteral("serviceAddress"), address}});
}

bool SettingsFile::cloudAllowOtherDownloadHosts() const
{
    return read(latin1(kCloudGroup), QStringLiteral("allowOtherDownloadHosts")).toBool();
}

bool SettingsFile::setCloudAllowOtherDownloadHosts(bool allow)
{
    return write(latin1(kCloudGroup), {{QStringLiteral("allowOtherDownloadHosts"), allow}});
}

QString SettingsFile::firmwareDownloadFolder()
{
    return QFileInfo(defaultPath()).dir().filePath(QStringLiteral("firmware"));
}

QString SettingsFile::commandUnitsGroup(int row)
{
    return QStringLiteral("TimeCbx%1").arg(row);
}

QVariant SettingsFile::commandUnit(int row, const QString &key) const
{
    return read(commandUnitsGroup(row), key);
}

bool SettingsFile::setCommandUnit(int row, const QString &key, int unitIndex)
{
    return write(commandUnitsGroup(row), {{key, unitIndex}});
}

QVariantMap SettingsFile::commandUnits(int row, const QStringList &keys) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(commandUnitsGroup(row));
    QVariantMap units;
    for (const QString &key : keys)
        units.insert(key, settings.value(key));
    settings.endGroup();
    return units;
}

bool SettingsFile::setCommandUnits(int row, const QVariantMap &units)
{
    QList<QPair<QString, QVariant>> values;
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        values.append({it.key(), it.value()});
    return write(commandUnitsGroup(row), values);
}
