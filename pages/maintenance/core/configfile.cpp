#include "configfile.h"

#include "binaryjson.h"
#include "link/regularfile.h"
#include "link/savedfile.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ConfigFile {

namespace {

const char kP4Basic[] = "44P4_basic";
const char kDeviceSetting[] = "deviceSetting";
const char kApply[] = "lorawan_apply";
const char *const kPasswordKeys[] = {"oldPwd", "newPwd", "reNewPwd"};
const char *const kMaskedKeys[] = {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"};

// The map with its password fields present and empty.
QVariantMap blankPasswords(QVariantMap map)
{
    for (const char *key : kPasswordKeys)
        map.insert(QLatin1String(key), QString());
    return map;
}

// The map with those password fields it has emptied.
QVariantMap blankPresentPasswords(QVariantMap map)
{
    for (const char *key : kPasswordKeys) {
        if (map.contains(QLatin1String(key)))
            map.insert(QLatin1String(key), QString());
    }
    return map;
}

void blankPasswordsOf(QVariantMap &device, const char *key)
{
    if (device.contains(QLatin1String(key)))
        device.insert(QLatin1String(key), blankPasswords(device.value(QLatin1String(key)).toMap()));
}

// An apply map whose channel plan is empty does not change the channels.
QVariantMap normalisedApply(QVariantMap apply)
{
    if (apply.value(QStringLiteral("loraChannel")).toMap().isEmpty())
        apply.insert(QStringLiteral("channelModify"), false);
    return apply;
}

bool isMap(const QVariant &value)
{
    return value.type() == QVariant::Map;
}

QStringList partsBeforeTheLast(const QString &partNumber)
{
    QStringList parts = partNumber.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    parts.removeLast();
    return parts;
}

} // namespace

Encoding encodingOf(const QString &name)
{
    if (name.endsWith(QLatin1String("json"), Qt::CaseSensitive))
        return Text;
    if (name.endsWith(QLatin1String("dat"), Qt::CaseSensitive))
        return Binary;
    return NoEncoding;
}

Family familyOf(const QString &productName)
{
    if (productName.contains(QLatin1String("P4")))
        return P4;
    if (productName.contains(QLatin1String("D4")))
        return D4;
    if (productName.contains(QLatin1String("HB")) || productName.contains(QLatin1String("SV")))
        return Sensor;
    return NoFamily;
}

QStringList requiredMaps(Family family)
{
    switch (family) {
    case P4:
        return {QLatin1String(kP4Basic), QStringLiteral("44P4_ai"), QStringLiteral("44P4_gpio"),
                QStringLiteral("44P4_serial"), QLatin1String(kApply)};
    case D4:
    case Sensor:
        return {QLatin1String(kDeviceSetting), QLatin1String(kApply)};
    case NoFamily:
        break;
    }
    return {};
}

QVariantMap withoutSecrets(QVariantMap device)
{
    blankPasswordsOf(device, kP4Basic);
    blankPasswordsOf(device, kDeviceSetting);
    if (device.contains(QLatin1String(kApply))) {
        QVariantMap apply = normalisedApply(device.value(QLatin1String(kApply)).toMap());
        if (apply.contains(QStringLiteral("loraBasic"))) {
            QVariantMap basic = apply.value(QStringLiteral("loraBasic")).toMap();
            for (const char *key : kMaskedKeys)
                basic.insert(QLatin1String(key), QLatin1String(kMasked));
            apply.insert(QStringLiteral("loraBasic"), basic);
        }
        device.insert(QLatin1String(kApply), apply);
    }
    return device;
}

QByteArray encode(const QVariantMap &device, Encoding encoding)
{
    QJsonDocument document;
    document.setArray(QJsonArray::fromVariantList(QVariantList{device}));
    switch (encoding) {
    case Text:
        return document.toJson(QJsonDocument::Indented);
    case Binary:
        // The binary form is deprecated in Qt 5.15, but files in it exist and
        // must stay readable and writable.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
        return document.toBinaryData();
QT_WARNING_POP
    case NoEncoding:
        break;
    }
    return QByteArray();
}

bool decode(const QByteArray &bytes, Encoding encoding, QVariantMap *device)
{
    device->clear();
    if (bytes.size() > MaxFileSize)
        return false;
    QJsonDocument document;
    switch (encoding) {
    case Text: {
        QJsonParseError error;
        document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return false;
        break;
    }
    case Binary:
        // Not Qt's own reader of this form: crafted sizes crash it.
        document = BinaryJson::read(bytes);
        break;
    case NoEncoding:
        return false;
    }
    if (!document.isArray())
        return false;
    const QJsonArray root = document.array();
    if (root.isEmpty() || !root.at(0).isObject())
        return false;
    *device = root.at(0).toObject().toVariantMap();
    return true;
}

bool writeFile(const QString &path, const QVariantMap &device, QString *error)
{
    const Encoding encoding = encodingOf(path);
    if (encoding == NoEncoding) {
        if (error)
            *error = QStringLiteral("no known ending");
        return false;
    }
    return SavedFile::write(path, encode(withoutSecrets(device), encoding), SavedFile::Shared, QIODevice::NotOpen,
                            error);
}

bool readFile(const QString &path, QVariantMap *device)
{
    device->clear();
    const Encoding encoding = encodingOf(path);
    if (encoding == NoEncoding)
        return false;
    QFile file;
    if (!RegularFile::openForReading(file, path))
        return false;
    return readFile(file, device);
}

bool readFile(QFile &file, QVariantMap *device)
{
    device->clear();
    const Encoding encoding = encodingOf(file.fileName());
    if (encoding == NoEncoding || file.size() > MaxFileSize)
        return false;
    // A file that grows while it is read is still cut at the limit.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    return decode(bytes, encoding, device);
}

Plan importPlan(const QVariantMap &device, const QString &productName, const QString &partNumber,
                const QString *nfcPassword)
{
    Plan plan;
    const Family family = familyOf(productName);
    if (family == NoFamily) {
        plan.refusal = UnknownFamily;
        return plan;
    }
    if (!device.value(QStringLiteral("deviceName")).toString().contains(productName)) {
        plan.refusal = OtherModel;
        return plan;
    }
    if (family == Sensor
        && partsBeforeTheLast(device.value(QStringLiteral("pn")).toString()) != partsBeforeTheLast(partNumber)) {
        plan.refusal = OtherPartNumber;
        return plan;
    }
    const QStringList keys = requiredMaps(family);
    for (const QString &key : keys) {
        if (!isMap(device.value(key))) {
            plan.refusal = MissingMap;
            return plan;
        }
    }

    // Never a password change, whatever the file holds.
    const QVariantMap clean = withoutSecrets(device);
    // The sensor's password only over the reader; a cabled RK44-D4 logs in
    // with the connection's.
    const bool withPassword = nfcPassword && family == Sensor;
    for (const QString &key : keys) {
        Request request;
        request.key = key;
        // Whichever map a file puts them in.
        request.map = blankPresentPasswords(clean.value(key).toMap());
        if (key == QLatin1String(kApply)) {
            request.kind = ACCESS_WRITE_LORAWAN;
        } else if (family == P4) {
            request.kind = ACCESS_WRITE_P4_PAGE;
        } else {
            request.kind = ACCESS_WRITE_SENSOR_SETTINGS;
        }
        if (withPassword) {
            request.map.insert(QStringLiteral("password"), *nfcPassword);
            // The settings go into the image; the LoRaWAN request writes it.
            request.map.insert(QStringLiteral("writeToFlash"), key == QLatin1String(kApply));
        }
        plan.requests.append(request);
    }
    return plan;
}

namespace {

// "an RK44-P4", "an SV500", "a 4442": the article as the name is spoken,
// letter by letter.
QString withArticle(const QString &name)
{
    const QChar first = name.isEmpty() ? QChar() : name.at(0).toUpper();
    const bool vowelSound = QStringLiteral("AEFHILMNORSX").contains(first);
    return (vowelSound ? QStringLiteral("an ") : QStringLiteral("a ")) + name;
}

} // namespace

QString otherDeviceText(Refusal refusal, const QVariantMap &device, const QString &productName,
                        const QString &partNumber)
{
    switch (refusal) {
    case OtherModel: {
        const QString fileModel = device.value(QStringLiteral("deviceName")).toString().trimmed();
        if (fileModel.isEmpty())
            return QCoreApplication::translate("ConfigFile", "This file names no device; this device is %1.")
                .arg(withArticle(productName));
        return QCoreApplication::translate("ConfigFile", "This file is for %1; this device is %2.")
            .arg(withArticle(fileModel), withArticle(productName));
    }
    case OtherPartNumber:
        return QCoreApplication::translate("ConfigFile",
                                           "This file is for the part number %1; this device's part number is %2.")
            .arg(device.value(QStringLiteral("pn")).toString(), partNumber);
    case Accepted:
    case UnknownFamily:
    case MissingMap:
        break;
    }
    return QString();
}

} // namespace ConfigFile
