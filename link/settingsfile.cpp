#include "link/settingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

namespace {

QMutex directoryMutex;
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
    bool secret = false;
    for (const auto &value : values)
        secret = secret || (group == latin1(kUpgradeGroup) && value.first == latin1(kImageKey));
    if (secret && !exists()) {
        // Create the file private before the key goes in: QSettings then
        // writes through a temporary file that takes the same permissions.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.setPermissions(kOwnerOnly);
    }
    bool written = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.beginGroup(group);
        for (const auto &value : values)
            settings.setValue(value.first, value.second);
        settings.endGroup();
        settings.sync();
        written = settings.status() == QSettings::NoError;
    }
    keepImageKeyPrivate();
    return written;
}

void SettingsFile::keepImageKeyPrivate() const
{
    // A key added by hand to a file that others may read is narrowed to the
    // owner as soon as the program reads or writes the file.
    if (!exists() || !(QFile::permissions(path) & kOthers))
        return;
    if (read(latin1(kUpgradeGroup), latin1(kImageKey)).isValid())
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
    keepImageKeyPrivate();
    return key;
}

void SettingsFile::setImageKey(const QString &key)
{
    write(latin1(kUpgradeGroup), {{latin1(kImageKey), key}});
}

QString SettingsFile::defaultPassword() const
{
    return read(latin1(kNfcReaderGroup), QStringLiteral("defaultPassword")).toString();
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
