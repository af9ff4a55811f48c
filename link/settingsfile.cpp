#include "link/settingsfile.h"

#include "link/savedfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The INI text holds exactly the expected keys with their values, as text.
bool holdsExactly(const QByteArray &bytes, const QVariantMap &expected)
{
    QTemporaryFile check;
    if (!check.open() || check.write(bytes) != bytes.size() || !check.flush())
        return false;
    check.close();
    QSettings read(check.fileName(), QSettings::IniFormat);
    if (read.status() != QSettings::NoError || read.allKeys().size() != expected.size())
        return false;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant value = read.value(it.key());
        const bool list = it.value().userType() == QMetaType::QStringList
                          || it.value().userType() == QMetaType::QVariantList;
        if (list ? value.toStringList() != it.value().toStringList() : value.toString() != it.value().toString())
            return false;
    }
    return true;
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
    // The settings library edits a scratch copy, which then replaces the
    // file whole: the library's own save reports success when a full disk
    // cut the file short, and would leave that cut file in its place.
    QMutexLocker lock(&writeMutex);
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    QDateTime previousTime;
    if (exists()) {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly))
            return false;
        previousTime = QFileInfo(current).lastModified();
        const QByteArray bytes = current.readAll();
        if (scratch.write(bytes) != bytes.size() || !scratch.flush())
            return false;
    }
    scratch.close();
    bool secret = false;
    QVariantMap expected;
    {
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        settings.beginGroup(group);
        for (const auto &value : values)
            settings.setValue(value.first, value.second);
        settings.endGroup();
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
        secret = holdsSecret(settings);
        for (const QString &key : settings.allKeys())
            expected.insert(key, settings.value(key));
    }
    QFile edited(scratch.fileName());
    if (!edited.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = edited.readAll();
    // The library's save of the scratch copy has the same fault: the copy is
    // read back under a name it has never cached, and must hold every value.
    if (!holdsExactly(bytes, expected))
        return false;
    // A file that holds a secret, or was made private, is never readable by
    // others, not even while it is written.
    const bool ownerOnly = secret || (exists() && !(QFile::permissions(path) & kOthers));
    if (!SavedFile::write(path, bytes, ownerOnly ? SavedFile::OwnerOnly : SavedFile::Shared))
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

bool SettingsFile::holdsSecret(QSettings &settings)
{
    // A key present at all counts, empty or not: it is where a secret goes.
    return settings.contains(latin1(kUpgradeGroup) + QLatin1Char('/') + latin1(kImageKey))
           || settings.contains(latin1(kNfcReaderGroup) + QStringLiteral("/defaultPassword"));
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

void SettingsFile::saveSerialPort(const SerialPort &port)
{
    write(latin1(kSerialPortGroup), {{QStringLiteral("baudrate"), port.baudrate},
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

void SettingsFile::setAskAgain(Question question, bool ask)
{
    write(latin1(kCloseTipGroup), {{latin1(questionKey(question)), ask}});
}

void SettingsFile::writeFirstRunQuestions()
{
    QList<QPair<QString, QVariant>> values;
    for (const char *key : kQuestionKeys)
        values.append({latin1(key), true});
    write(latin1(kCloseTipGroup), values);
}

const char *SettingsFile::folderKey(Folder folder)
{
    return kFolderKeys[folder];
}

QString SettingsFile::folder(Folder folder) const
{
    return read(latin1(kFolderGroup), latin1(folderKey(folder))).toString();
}

void SettingsFile::setFolder(Folder folder, const QString &path)
{
    write(latin1(kFolderGroup), {{latin1(folderKey(folder)), path}});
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

void SettingsFile::setAiUnit(int analogInput, const QString &serialNumber, const QString &unit)
{
    write(latin1(kAiUnitGroup), {{aiUnitKey(analogInput, serialNumber), unit}});
}

QString SettingsFile::imageKey() const
{
    const QString key = read(latin1(kUpgradeGroup), latin1(kImageKey)).toString();
    keepSecretsPrivate();
    return key;
}

void SettingsFile::setImageKey(const QString &key)
{
    write(latin1(kUpgradeGroup), {{latin1(kImageKey), key}});
}

QString SettingsFile::defaultPassword() const
{
    const QString password = read(latin1(kNfcReaderGroup), QStringLiteral("defaultPassword")).toString();
    keepSecretsPrivate();
    return password;
}

void SettingsFile::setDefaultPassword(const QString &password)
{
    write(latin1(kNfcReaderGroup), {{QStringLiteral("defaultPassword"), password}});
}

QString SettingsFile::cloudServiceAddress() const
{
    return read(latin1(kCloudGroup), QStringLiteral("serviceAddress")).toString().trimmed();
}

void SettingsFile::setCloudServiceAddress(const QString &address)
{
    write(latin1(kCloudGroup), {{QStringLiteral("serviceAddress"), address}});
}

bool SettingsFile::cloudAllowOtherDownloadHosts() const
{
    return read(latin1(kCloudGroup), QStringLiteral("allowOtherDownloadHosts")).toBool();
}

void SettingsFile::setCloudAllowOtherDownloadHosts(bool allow)
{
    write(latin1(kCloudGroup), {{QStringLiteral("allowOtherDownloadHosts"), allow}});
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

void SettingsFile::setCommandUnit(int row, const QString &key, int unitIndex)
{
    write(commandUnitsGroup(row), {{key, unitIndex}});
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
