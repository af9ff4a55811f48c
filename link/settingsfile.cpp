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
#include <QResource>
#include <QSettings>

#include <sys/stat.h>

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

// Writes whole numbers into the settings library's resource images, which
// hold them big-endian.
void appendBigEndian(QByteArray &out, quint64 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// The hash a resource image keeps beside each name, for its lookup.
uint resourceNameHash(const QString &name)
{
    uint h = 0;
    for (const QChar c : name) {
        h = (h << 4) + c.unicode();
        h ^= (h & 0xf0000000) >> 23;
        h &= 0x0fffffff;
    }
    return h;
}

// A resource image (the form the resource compiler writes, version 2) of
// one folder holding one file: the text, with the given modification time.
QByteArray resourceImage(const QString &fileName, const QByteArray &text, quint64 modifiedMs)
{
    constexpr int kHeaderSize = 20;
    constexpr quint16 kDirectory = 0x02;
    constexpr quint16 kAnyCountry = 0;
    constexpr quint16 kLanguageC = 1;
    QByteArray tree;
    // The root: a folder of one entry, node 1.
    appendBigEndian(tree, 0, 4);
    appendBigEndian(tree, kDirectory, 2);
    appendBigEndian(tree, 1, 4);
    appendBigEndian(tree, 1, 4);
    appendBigEndian(tree, 0, 8);
    // The file: its name at 0 in the names, its bytes at 0 in the data.
    appendBigEndian(tree, 0, 4);
    appendBigEndian(tree, 0, 2);
    appendBigEndian(tree, kAnyCountry, 2);
    appendBigEndian(tree, kLanguageC, 2);
    appendBigEndian(tree, 0, 4);
    appendBigEndian(tree, modifiedMs, 8);
    QByteArray data;
    appendBigEndian(data, quint64(text.size()), 4);
    data.append(text);
    QByteArray names;
    appendBigEndian(names, quint64(fileName.size()), 2);
    appendBigEndian(names, resourceNameHash(fileName), 4);
    for (const QChar c : fileName)
        appendBigEndian(names, c.unicode(), 2);

    QByteArray image("qres");
    appendBigEndian(image, 2, 4);
    appendBigEndian(image, kHeaderSize, 4);
    appendBigEndian(image, quint64(kHeaderSize + tree.size()), 4);
    appendBigEndian(image, quint64(kHeaderSize + tree.size() + data.size()), 4);
    return image + tree + data + names;
}

// What the settings library reads from INI text: every key with its value,
// and whether it holds a secret.
struct IniReading {
    QMap<QString, QVariant> values;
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

bool sameValues(const QMap<QString, QVariant> &a, const QMap<QString, QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key())
            return false;
        // Most values read as texts; the others are compared as streamed.
        const QVariant &x = i.value();
        const QVariant &y = j.value();
        if (x.userType() == QMetaType::QString && y.userType() == QMetaType::QString) {
            const QString s = x.toString();
            const QString t = y.toString();
            if (s != t || s.isNull() != t.isNull())
                return false;
        } else if (streamed(x) != streamed(y)) {
            return false;
        }
    }
    return true;
}

// Reads INI text as the settings library reads the file, without a file:
// the library opens only paths, so the text is offered to it as a resource
// built in memory (resources are read as files are). Nothing reaches the
// disk, the secrets in the text included. Each text gets a modification time
// of its own, so that the library's cache of the text read before never
// stands in for it. Called under the write lock.
bool readIni(const QByteArray &text, IniReading *reading)
{
    static const QString root = QStringLiteral("/korvena-settings-check");
    static const QString fileName = QStringLiteral("config.ini");
    // Images the resource system could not let go of stay with it.
    static QList<QByteArray> held;
    static quint64 texts = 0;
    const QByteArray image = resourceImage(fileName, text, ++texts);
    const auto *bytes = reinterpret_cast<const uchar *>(image.constData());
    if (!QResource::registerResource(bytes, root))
        return false;
    {
        QSettings settings(QLatin1Char(':') + root + QLatin1Char('/') + fileName, QSettings::IniFormat);
        // allKeys() first: the library reads every section in one order, so
        // that a key defined twice gets the same value in every reading.
        const QStringList keys = settings.allKeys();
        for (const QString &key : keys)
            reading->values.insert(key, settings.value(key));
        reading->secret = holdsSecret(settings);
    }
    if (!QResource::unregisterResource(bytes, root)) {
        held.append(image);
        return false;
    }
    return true;
}

// A file's modification time in whole milliseconds, as the settings library
// compares it.
qint64 modifiedMs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// The text of the last write in this process, and how the library reads it.
struct LastWrite {
    QString path;
    QByteArray text;
    IniReading reading;
};

LastWrite &lastWrite()
{
    static LastWrite last;
    return last;
}

// One key as the settings library writes it into a section: its header
// ("[TimeCbx0]"), the key ("locktimeUnit") and the line ("locktimeUnit=2"),
// and the text the library reads back from that line.
struct EncodedKey {
    QByteArray header;
    QByteArray key;
    QByteArray line;
    QString readBack;
};

// A group or key name as the library writes it: letters, digits, '_', '-'
// and '.' as they are, '/' as '\', every other character as %XX or %UXXXX.
QByteArray escapedIniKey(const QString &name)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '/') {
            out.append('\\');
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
                   || u == '.') {
            out.append(char(u));
        } else if (u <= 0xff) {
            out.append('%').append(hex[u >> 4]).append(hex[u & 0xf]);
        } else {
            out.append("%U");
            for (int shift = 12; shift >= 0; shift -= 4)
                out.append(hex[(u >> shift) & 0xf]);
        }
    }
    return out;
}

// A text value as the library writes it without a text codec: printable
// ASCII as it is; quotes and backslashes escaped; control characters by
// their C escapes; anything else as \x and its hex code, and a hex digit
// right after such a code escaped too, so that it does not join the code.
// Quoted when it holds ';', ',' or '=' or begins or ends with a blank.
QByteArray escapedIniText(const QString &text)
{
    QByteArray out;
    bool needsQuotes = false;
    bool afterHexCode = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == ';' || u == ',' || u == '=')
            needsQuotes = true;
        const bool hexDigit = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (afterHexCode && hexDigit) {
            out.append("\\x").append(QByteArray::number(u, 16));
            continue;
        }
        afterHexCode = false;
        switch (u) {
        case 0:
            out.append("\\0");
            afterHexCode = true;
            break;
        case '\a': out.append("\\a"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\v': out.append("\\v"); break;
        case '"':
        case '\\':
            out.append('\\').append(char(u));
            break;
        default:
            if (u < 0x20 || u >= 0x7f) {
                out.append("\\x").append(QByteArray::number(u, 16));
                afterHexCode = true;
            } else {
                out.append(char(u));
            }
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// The values this class writes (numbers, switches, texts) are written by
// the library as their text; other kinds are not written here.
bool encodeKey(const QString &group, const QString &key, const QVariant &value, EncodedKey *out)
{
    switch (value.userType()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        break;
    default:
        return false;
    }
    if (group.isEmpty() || key.isEmpty())
        return false;
    out->header = escapedIniKey(group);
    // The library keeps [General] for keys outside any group.
    if (out->header.compare("general", Qt::CaseInsensitive) == 0)
        out->header.prepend('%');
    out->key = escapedIniKey(key);
    out->readBack = value.toString();
    // A text that begins with '@' would read as a typed value: the library
    // doubles the '@'; and it marks a text that holds a NUL as a text.
    QString text = out->readBack;
    if (text.contains(QChar::Null))
        text = QStringLiteral("@String(") + text + QLatin1Char(')');
    else if (text.startsWith(QLatin1Char('@')))
        text.prepend(QLatin1Char('@'));
    out->line = out->key + '=' + escapedIniText(text);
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

// A byte-order mark that an editor put before the first line: the library
// skips it, and so does the scan of the lines, or the first section would
// not be found and a second one of its name would be added.
const char kUtf8Mark[] = "\xEF\xBB\xBF";

int textStart(const QByteArray &text)
{
    return text.startsWith(kUtf8Mark) ? int(qstrlen(kUtf8Mark)) : 0;
}

// The line end the file already uses (that of its first line), so that a
// file kept with CR LF by a Windows editor does not end up mixed; a file
// without any line end yet gets the library's own.
QByteArray lineEndOf(const QByteArray &text)
{
    const int at = text.indexOf('\r');
    const int lf = text.indexOf('\n');
    if (at < 0 || (lf >= 0 && lf < at))
        return QByteArrayLiteral("\n");
    return text.mid(at + 1, 1) == "\n" ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
}

// Puts one key's line into the text and leaves every other byte as it was:
// the last line of that key in a section of that name is replaced; without
// one the line goes after the last line of the section's last occurrence,
// and without such a section a new section ends the text. New lines end as
// the file's lines do.
void spliceKey(QByteArray &text, const EncodedKey &encoded)
{
    const QByteArray eol = lineEndOf(text);
    int pos = textStart(text);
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
        text.insert(at, eol + encoded.line);
        return;
    }
    if (text.size() > textStart(text)) {
        if (!text.endsWith('\n') && !text.endsWith('\r'))
            text.append(eol);
        text.append(eol);
    }
    text.append('[' + encoded.header + ']' + eol + encoded.line + eol);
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
    // library, on the texts in memory: the new text must read as the old one
    // with the written keys changed, or the file is left as it was and the
    // write fails. The new text then replaces the file whole, through one
    // temporary file (the library's own save reports success when a full
    // disk cut the file short).
    QMutexLocker lock(&writeMutex);
    const QByteArray nativePath = QFile::encodeName(path);
    struct stat was {};
    const bool existed = ::stat(nativePath.constData(), &was) == 0;
    QByteArray before;
    if (existed) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly) || ::fstat(current.handle(), &was) != 0)
            return false;
        before = current.readAll();
    }
    // The file as this process last wrote it, the usual case, was read then.
    IniReading expected;
    LastWrite &last = lastWrite();
    if (last.path == path && last.text == before)
        expected = last.reading;
    else if (!readIni(before, &expected))
        return false;
    QByteArray text = before;
    QMap<QString, QString> readBacks;  // each written key in full, the text it must read back as
    for (const auto &value : values) {
        EncodedKey encoded;
        if (!encodeKey(group, value.first, value.second, &encoded))
            return false;
        spliceKey(text, encoded);
        const QString name = group + QLatin1Char('/') + value.first;
        readBacks.insert(name, encoded.readBack);
        expected.values.remove(name);
    }
    IniReading after;
    if (!readIni(text, &after))
        return false;
    QMap<QString, QVariant> others = after.values;
    for (auto it = readBacks.cbegin(); it != readBacks.cend(); ++it) {
        const QVariant readBack = others.take(it.key());
        if (readBack.userType() != QMetaType::QString || readBack.toString() != it.value())
            return false;
    }
    if (!sameValues(others, expected.values))
        return false;
    // A file that holds a secret, or was made private, is never readable by
    // others, not even while it is written.
    const bool ownerOnly = after.secret || (existed && !(was.st_mode & (S_IRWXG | S_IRWXO)));
    if (!SavedFile::write(path, text, ownerOnly ? SavedFile::OwnerOnly : SavedFile::Shared))
        return false;
    last.path = path;
    last.text = text;
    last.reading = after;
    // Readers in this process keep the file's text while its size and time
    // stay as they were: a new file of the same size, written within the
    // same millisecond, must not look unchanged.
    struct stat now {};
    if (existed && ::stat(nativePath.constData(), &now) == 0 && modifiedMs(now) <= modifiedMs(was)) {
        QFile written(path);
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs(was) + 1, Qt::UTC),
                                QFileDevice::FileModificationTime);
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
