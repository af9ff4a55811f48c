#include "configfile.h"

#include "binaryjson.h"
#include "configformat.h"
#include "configcheck.h"
#include "pages/status/core/statusmodel.h"
#include "link/regularfile.h"
#include "link/savedfile.h"
#include "worker/records.h"
#include "worker/settingfields.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <sys/stat.h>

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

// The value the LoRaWAN write leaves the register with as it is.
const char kKeptAsIs[] = "NOT VISIBLE VANTIREELVARONA";

bool isMap(const QVariant &value)
{
    return value.type() == QVariant::Map;
}

// The device a file names: its "deviceName" if that is a text.
QString namedDevice(const QVariantMap &device)
{
    const QVariant name = device.value(QStringLiteral("deviceName"));
    return ConfigFormat::isText(name) ? ConfigFormat::text(name) : QString();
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
    switch (StatusModel::modelGroup(productName)) {
    case DeviceProfile::P4Group:
        return P4;
    case DeviceProfile::D4Group:
        return D4;
    case DeviceProfile::SensorGroup:
        return Sensor;
    default:
        break;
    }
    return NoFamily;
}

QString modelOf(const QString &productName)
{
    switch (familyOf(productName)) {
    case P4:
        return QStringLiteral("RK44-P4");
    case D4:
        return QStringLiteral("RK44-D4");
    case Sensor:
        return productName;
    case NoFamily:
        break;
    }
    return QString();
}

FileModel fileModel(const QString &deviceName)
{
    // The RK44 nodes' names as the window shows them carry a hyphen inside
    // the product name ("RK44-P4"): it is taken out before the product is
    // cut at the first hyphen.
    static const QRegularExpression node(QStringLiteral("^RK44-([PD]4)"));
    QString name = deviceName.trimmed();
    name.replace(node, QStringLiteral("RK44\\1"));
    FileModel m;
    m.product = name.section(QLatin1Char('-'), 0, 0);
    m.family = m.product.isEmpty() ? NoFamily : familyOf(m.product);
    m.model = m.family == NoFamily ? QString() : modelOf(m.product);
    return m;
}

bool sameSensorModel(const QString &product, const QString &otherProduct, const QString &partNumber)
{
    if (product == otherProduct)
        return true;
    // The HB sensors and the SV ones are other lines, whatever else agrees.
    auto hbLine = [](const QString &name) {
        return name.contains(QLatin1String("HB")) && !name.contains(QLatin1String("SV"));
    };
    if (hbLine(product) != hbLine(otherProduct))
        return false;
    // A tag naming its product by its probe's code is read as "SV" and the
    // code ("SVKD400"); the code stands among the part number's parts.
    const QStringList parts = partNumber.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    auto probeNamed = [&parts](const QString &name) {
        return name.startsWith(QLatin1String("SV")) && name.size() > 2 && parts.contains(name.mid(2));
    };
    return probeNamed(product) || probeNamed(otherProduct);
}

bool sameModel(const FileModel &file, const QString &productName, const QString &partNumber)
{
    if (file.family == Sensor && familyOf(productName) == Sensor)
        return sameSensorModel(file.product, productName, partNumber);
    return file.model == modelOf(productName);
}

QString shownModelName(const QString &name)
{
    static const QRegularExpression node(QStringLiteral("^RK44([PD]4)"));
    QString shown = name;
    return shown.replace(node, QStringLiteral("RK44-\\1"));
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
    // Every key in the format's type, whatever form the pages held it in.
    document.setArray(QJsonArray::fromVariantList(QVariantList{ConfigFormat::typed(device)}));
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

namespace {

bool refuse(QString *why, const char *text)
{
    if (why)
        *why = QCoreApplication::translate("ConfigFile", text);
    return false;
}

// A JSON string's text, its escapes undone; the bytes run from one quote to
// the other, both included.
QString jsonString(const QByteArray &quoted)
{
    const QJsonDocument one = QJsonDocument::fromJson('[' + quoted + ']');
    return one.array().at(0).toString();
}

// The first key that an object of the JSON text gives twice, as the path of
// keys and list positions down to it; empty when none is. The text has
// parsed: only its strings, colons, commas and brackets are looked at.
QStringList repeatedKey(const QByteArray &text)
{
    struct Container {
        bool object;
        QString key;             // the key of the value now being read
        int position = 0;        // a list's element now being read
        QSet<QString> keys;
    };
    QList<Container> open;
    auto pathTo = [&open](const QString &last) {
        QStringList path;
        for (int i = 0; i < open.size(); ++i) {
            // The root's own position says nothing: a file holds one device.
            if (i == 0 && !open.at(i).object)
                continue;
            path << (open.at(i).object ? open.at(i).key : QString::number(open.at(i).position));
        }
        path.removeLast();
        return path << last;
    };
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const int start = i;
            for (++i; i < text.size() && text.at(i) != '"'; ++i) {
                if (text.at(i) == '\\')
                    ++i;
            }
            // A string in an object where a key stands: a colon follows it.
            int next = i + 1;
            while (next < text.size() && QChar(text.at(next)).isSpace())
                ++next;
            if (!open.isEmpty() && open.last().object && next < text.size() && text.at(next) == ':') {
                const QString key = jsonString(text.mid(start, i - start + 1));
                if (open.last().keys.contains(key))
                    return pathTo(key);
                open.last().keys.insert(key);
                open.last().key = key;
            }
        } else if (c == '{' || c == '[') {
            open.append(Container{c == '{', QString(), 0, {}});
        } else if (c == '}' || c == ']') {
            if (!open.isEmpty())
                open.removeLast();
        } else if (c == ',' && !open.isEmpty() && !open.last().object) {
            ++open.last().position;
        }
    }
    return {};
}

// Why a file that gives a key twice is refused: the key's caption and its
// place in the file, as the import names its values; the place alone for a
// key no caption names.
QString repeatedKeyText(const QStringList &repeated)
{
    const QString map = repeated.size() > 1 ? repeated.first() : QString();
    const QString key = repeated.mid(repeated.size() > 1 ? 1 : 0).join(QLatin1Char('/'));
    const QString caption = ConfigCheck::captionAt(map, key);
    const QString place = repeated.join(QLatin1Char('/'));
    return caption.startsWith(QLatin1String("a value of"))
        ? QCoreApplication::translate("ConfigFile", "it gives \"%1\" twice").arg(place)
        : QCoreApplication::translate("ConfigFile", "it gives %1 (\"%2\") twice").arg(caption, place);
}

} // namespace

bool decode(const QByteArray &bytes, Encoding encoding, QVariantMap *device, QString *why)
{
    device->clear();
    if (bytes.size() > MaxFileSize)
        return refuse(why, "the file is larger than 1 MiB");
    if (bytes.isEmpty())
        return refuse(why, "the file is empty");
    QJsonDocument document;
    switch (encoding) {
    case Text: {
        QJsonParseError error;
        document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError) {
            if (why)
                *why = QCoreApplication::translate("ConfigFile", "it is not JSON text (%1 at byte %2)")
                           .arg(error.errorString())
                           .arg(error.offset);
            return false;
        }
        // The document keeps the last of two values of one key: which of
        // them the file means, it does not say.
        const QStringList repeated = repeatedKey(bytes);
        if (!repeated.isEmpty()) {
            if (why)
                *why = repeatedKeyText(repeated);
            return false;
        }
        break;
    }
    case Binary: {
        // Not Qt's own reader of this form: crafted sizes crash it. A key
        // given twice is the same doubt as in the text form, and said so.
        BinaryJson::Error error = BinaryJson::NoError;
        QStringList repeated;
        document = BinaryJson::read(bytes, &error, &repeated);
        if (error == BinaryJson::RepeatedKey) {
            if (why)
                *why = repeatedKeyText(repeated);
            return false;
        }
        if (document.isNull())
            return refuse(why, "it is not a configuration in the binary form, or it is damaged");
        break;
    }
    case NoEncoding:
        return refuse(why, "its name ends in neither \"json\" nor \"dat\"");
    }
    if (!document.isArray())
        return refuse(why, "it holds no list of devices");
    const QJsonArray root = document.array();
    if (root.isEmpty())
        return refuse(why, "its list of devices is empty");
    if (!root.at(0).isObject())
        return refuse(why, "its first device is not an object");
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

bool readFile(QFile &file, QVariantMap *device, QString *why)
{
    device->clear();
    const Encoding encoding = encodingOf(file.fileName());
    if (encoding == NoEncoding)
        return refuse(why, "its name ends in neither \"json\" nor \"dat\"");
    if (file.size() > MaxFileSize)
        return refuse(why, "the file is larger than 1 MiB");
    // A file that grows while it is read is still cut at the limit.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    return decode(bytes, encoding, device, why);
}

QString notOpenedText(const QString &path, const QString &openWhy)
{
    if (path.isEmpty())
        return QCoreApplication::translate("ConfigFile",
                                           "Config file open failed: no file is named. Choose one with Browse.");
    QString cause = openWhy;
    const QByteArray native = QFile::encodeName(path);
    struct stat looked {};
    if (::stat(native.constData(), &looked) == 0) {
        if (S_ISDIR(looked.st_mode))
            cause = QCoreApplication::translate("ConfigFile", "it is a folder, not a file");
        else if (S_ISFIFO(looked.st_mode))
            cause = QCoreApplication::translate("ConfigFile", "it is a named pipe, not a file");
        else if (!S_ISREG(looked.st_mode))
            cause = QCoreApplication::translate("ConfigFile", "it is a device or a socket, not a file");
    }
    return QCoreApplication::translate("ConfigFile", "Config file open failed: %1: %2.").arg(path, cause);
}

QVariantMap sentApply(QVariantMap apply)
{
    apply = normalisedApply(apply);
    const QString basicKey = QStringLiteral("loraBasic");
    if (apply.value(basicKey).type() != QVariant::Map)
        return apply;
    QVariantMap basic = apply.value(basicKey).toMap();
    for (const char *key : {"appPort", "rs232Port", "workingMode", "joinType", "loraVersion", "datarate",
                            "comfirmMode", "adrMode"}) {
        const QVariant v = basic.value(QLatin1String(key));
        if ((v.type() == QVariant::String || v.type() == QVariant::ByteArray) && v.toString().trimmed().isEmpty())
            basic.insert(QLatin1String(key), QLatin1String(kKeptAsIs));
    }
    apply.insert(basicKey, basic);
    return apply;
}

QVariantMap restoring(QVariantMap page)
{
    page.insert(QLatin1String(SettingFields::RestoreKey), true);
    return page;
}

Plan importPlan(const QVariantMap &device, const QString &productName, const QString &partNumber,
                const QString *nfcPassword, const QStringList &lacked)
{
    Plan plan;
    const Family family = familyOf(productName);
    if (family == NoFamily) {
        plan.refusal = UnknownFamily;
        return plan;
    }
    // The file's model by what it says it is, through the same table: never
    // a name found inside another. A file that names the connected device's
    // product name whole is for its model, as the export wrote it: a
    // product name that holds a hyphen (a tag naming its product "RK44-D4",
    // read "SVRK44-"; a cabled RK44-D4 named "SV800-D") is no model name to
    // cut at its first hyphen.
    const QString named = namedDevice(device).trimmed();
    const bool ownProduct = !named.isEmpty() && named == productName.trimmed();
    const FileModel file = fileModel(named);
    if (!ownProduct && file.family == NoFamily) {
        plan.refusal = UnknownModel;
        return plan;
    }
    if (!ownProduct && !sameModel(file, productName, partNumber)) {
        plan.refusal = OtherModel;
        return plan;
    }
    if (family == Sensor
        && partsBeforeTheLast(device.value(QStringLiteral("pn")).toString()) != partsBeforeTheLast(partNumber)) {
        plan.refusal = OtherPartNumber;
        return plan;
    }
    QStringList keys = requiredMaps(family);
    for (const QString &part : lacked)
        keys.removeAll(part);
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
        // Every write of a restore is marked so: it writes what its file
        // carries, and the import's own read and question stand for the
        // check a page's save makes before it writes.
        if (key == QLatin1String(kApply)) {
            request.kind = ACCESS_WRITE_LORAWAN;
            request.map = restoring(sentApply(request.map));
        } else if (family == P4) {
            request.kind = ACCESS_WRITE_P4_PAGE;
            request.map = restoring(request.map);
        } else {
            request.kind = ACCESS_WRITE_SENSOR_SETTINGS;
            request.map = restoring(request.map);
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
    case UnknownModel:
    case OtherModel: {
        const QString named = namedDevice(device).trimmed();
        if (named.isEmpty())
            return QCoreApplication::translate("ConfigFile", "This file names no device; this device is %1.")
                .arg(withArticle(shownModelName(productName)));
        if (refusal == UnknownModel)
            return QCoreApplication::translate("ConfigFile",
                                               "This file is for \"%1\", which is no model whose configuration a "
                                               "file restores; this device is %2.")
                .arg(named, withArticle(shownModelName(productName)));
        return QCoreApplication::translate("ConfigFile", "This file is for %1; this device is %2.")
            .arg(withArticle(shownModelName(named)), withArticle(shownModelName(productName)));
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
