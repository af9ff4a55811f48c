/*
 * Builds six complete configuration files, each paired with a device that holds the file's own
 * values, and judges what the import makes of a file once some of its values are replaced. bases()
 * gives the pairs, leaves() the paths that can be changed, valueOf() a replacement of a chosen
 * kind, and withValue() a copy of the file with it put in. judge() then takes the changed file,
 * the changed paths and the device: it runs the check, plans the import, and asks the worker's own
 * misfit tests about each planned request. Its answer is a list of problems in words, empty where
 * check, plan and worker agree. A path is a list of map keys and list indexes, and its first step
 * names both a map of the file and the request that carries it.
 */
#include "filekinds.h"

#include "core/deviceprofile.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/maintenance/core/configformat.h"
#include "worker/loraregisters.h"
#include "worker/records.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QSet>

#include <cmath>
#include <optional>

namespace FileKinds {

namespace {

// Stands in loraBasic() for devEui, devAddr and the three keys, so the bases carry no readable
// value there.
const char kMasked[] = "**********";

// Numbers stand here both as text ("85" for appPort) and as numbers (5 for datarate), so a value's
// stored kind does not tell what its setting holds; numberOf() reads both.
QVariantMap loraBasic()
{
    return {{"deviceName", ""},      {"devEui", kMasked},        {"appEui", "70B3D57ED0000001"},
            {"appPort", "85"},       {"rs232Port", "20"},         {"workingMode", "0"},
            {"joinType", "0"},       {"loraVersion", 1},          {"appKey", kMasked},
            {"networkId", "000000"}, {"devAddr", kMasked},        {"networkSessionkey", kMasked},
            {"appSessionKey", kMasked}, {"datarate", 5},          {"comfirmMode", "2"},
            {"adrMode", "01"},       {"linkwanFreMode", 2}};
}

// An empty channel map turns channelModify off and leaves loraChannel there as an empty map, which
// gives leaves() no paths; any other map turns it on. The advanced tab is off and empty in each
// base.
QVariantMap apply(const QVariantMap &channel)
{
    return {{"basicModify", true},    {"loraBasic", loraBasic()}, {"channelModify", !channel.isEmpty()},
            {"loraChannel", channel}, {"advancedModify", false},  {"loraAdvanced", QVariantMap()},
            {"deviceName", ""},       {"frequenceName", "EU868"}, {"frequenceIndex", 4},
            {"isBackup", "toRecoveryBackup"}};
}

// The region's name and index repeat what apply() writes one level up, and deviceOf() gives the
// device the same EU868. A change to one of them belongs in all three places.
QVariantMap listPlan()
{
    return {{"fre0", "868100000"}, {"fre1", "868300000"}, {"fre2", "868500000"}, {"fre3", "0"},
            {"fre4", "0"},         {"fre5", "0"},         {"fre6", "0"},         {"fre7", "0"},
            {"channemMask", "0007"}, {"frequenceName", "EU868"}, {"frequenceIndex", 4}, {"fixedFre", false}};
}

// Only productpn differs between models. The worker's plan of steps is looked up by it, so it has
// to be the full model name, product and pn joined, and not the product alone.
QVariantMap settings(const QString &productpn)
{
    QVariantMap m{{"productpn", productpn},
                  {"oldPwd", ""},
                  {"newPwd", ""},
                  {"reNewPwd", ""},
                  {"autoReport", "1"},
                  {"reportingInterval", 600},
                  {"tempUint", 0},
                  {"screenAutoSleep", false},
                  {"calibrationTempValue", 15},
                  {"calibrationTempValue2", 27},
                  {"calibrationHumiValue", -4},
                  {"calibrationIllumiValue", ""},
                  {"calibrationCo2Value", "-50"},
                  {"calibrationConductivityValue", ""},
                  {"calibrationPressureValue", ""},
                  {"calibrationTVOCValue", ""},
                  {"calibrationBarometricValue", 0},
                  {"calibrationSVEnable", false},
                  {"calibrationSVValue", 0},
                  {"calibrationSVValue2", 0},
                  {"abnormalEnable", false},
                  {"abnormalRange", 100},
                  {"abnormalValue", 50},
                  {"allowCalibration", "0"},
                  {"tempCalibration", 0},
                  {"humiCalibration", "0"},
                  {"humiCalibrationEnable", 0},
                  {"thresholdMode", 4},
                  {"thresholdEnable", true},
                  {"thresholdGreater", 300},
                  {"thresholdLess", 50},
                  {"thresholdGreater2", 860},
                  {"thresholdLess2", 410},
                  {"thresholdDataCollectInterval", 600},
                  {"thresholdContinue", "0"},
                  {"thresholdLock", "10"}};
    // With the calibration switches off, the file may leave values such as calibrationIllumiValue
    // empty; deviceOf() gives the device "0" for them.
    for (const char *key : {"dataCollectionTemp", "dataCollectionHumi", "dataCollectionActivity",
                            "dataCollectionIllumi", "dataCollectionCo2", "dataCollectionConductivity",
                            "dataCollectionTVOC", "dataCollectionBarometric", "calibrationTempEnable",
                            "calibrationHumiEnable", "calibrationIllumiEnable", "calibrationCo2Enable",
                            "calibrationConductivityEnable", "calibrationPressureEnable", "calibrationTVOCEnable",
                            "calibrationBarometricEnable"})
        m.insert(QLatin1String(key), false);
    return m;
}

// The one base with a list inside a map, so its paths run deepest: 44P4_serial, channelData, 1,
// addr1 leads to 40001.
QVariantMap p4File()
{
    // Row keys end in the row's index from 0, while num counts from 1: the row with num 2 holds
    // name1 and addr1. The first row writes its numbers mostly as text, the second mostly as
    // numbers.
    const QVariantList rows{
        QVariantMap{{"num", 1}, {"name0", "flow"}, {"slaveid0", "1"}, {"addr0", "0"}, {"quantity0", "2"},
                    {"type0", 0}, {"sign0", "1"}, {"value0", ""}},
        QVariantMap{{"num", 2}, {"name1", "level"}, {"slaveid1", 7}, {"addr1", 40001}, {"quantity1", 1},
                    {"type1", 3}, {"sign1", 0}, {"value1", "12"}}};
    return {{"deviceName", "RK44P4"},
            {"pn", "EU868-0000-0001"},
            {"44P4_basic", QVariantMap{{"oldPwd", ""}, {"newPwd", ""}, {"reNewPwd", ""}, {"deviecId", "node 7"},
                                       {"description", "Flow meter"}, {"reportingInterval", "600"}, {"outEn1", 1},
                                       {"outEn2", 0}, {"keepPower", 2}, {"setType", "basic"}}},
            {"44P4_ai", QVariantMap{{"ai1Enable", 1}, {"ai2Enable", 0}, {"ai1type", 0}, {"ai2type", 1},
                                    {"dataCollectInterval", 60}, {"aiPowerTime", 100}, {"setType", "ai"}}},
            {"44P4_gpio", QVariantMap{{"gpio1Enable", 1}, {"gpio2Enable", 1}, {"gpio1Type", 0}, {"gpio2Type", 2},
                                      {"gpio1Pull", 1}, {"gpio2Pull", 0}, {"gpioKeepLastValue", true},
                                      {"setType", "gpio"}}},
            {"44P4_serial",
             QVariantMap{{"serialEnable", 1}, {"baudrate", "9600"}, {"databits", "8"}, {"stopbits", "1"},
                         {"parity", "0"}, {"dataCollectInterval", 0}, {"executionInterval", 100},
                         {"maxRespTime", 500}, {"maxRetryTime", 3}, {"channelData", rows}, {"serialPower", true},
                         {"serialPowerTime", 200}, {"serialRs485BridgeEnable", 1}, {"serialRs485BridgePort", "10"},
                         {"serialType", "RS485 (Modbus Master)"}, {"setType", "serial"}}},
            {"lorawan_apply", apply(listPlan())}};
}

// The device a file came from: it holds the file's own values, as its pages
// read them.
ConfigCheck::Device deviceOf(const QVariantMap &file, const QString &modelName, const QString &firmware, bool nfc,
                             DeviceProfile::ModelGroup group)
{
    ConfigCheck::Device d;
    d.productName = file.value("deviceName").toString();
    d.pn = file.value("pn").toString();
    d.modelName = modelName;
    d.firmware = firmware;
    d.nfc = nfc;
    d.region = QStringLiteral("EU868");
    DeviceProfile profile;
    profile.modelGroup = group;
    profile.loraDevice = true;
    // Asked only after productName and modelName are set, since the answer depends on both as well
    // as on the profile.
    d.loraHidden = ConfigCheck::hiddenLoraBasic(profile, d.productName, d.modelName);
    for (auto it = file.begin(); it != file.end(); ++it) {
        // The file keeps both LoRaWAN tabs inside lorawan_apply, but the device holds them as two
        // maps of their own. Other maps go in under their own key; deviceName and pn are texts and
        // are not held.
        if (it.key() == QLatin1String("lorawan_apply")) {
            d.held.insert("loraBasic", it.value().toMap().value("loraBasic").toMap());
            d.held.insert("loraChannel", it.value().toMap().value("loraChannel").toMap());
        } else if (it.value().type() == QVariant::Map) {
            d.held.insert(it.key(), it.value().toMap());
        }
    }
    // A read brings numbers: where the file leaves a field of a group that
    // is off empty, the device holds 0.
    QVariantMap settings = d.held.value("deviceSetting");
    // Only empty texts whose key starts with "calibration" are filled: calibrationIllumiValue goes
    // from "" to "0", while newPwd stays "".
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.value().type() == QVariant::String && it.value().toString().isEmpty()
            && it.key().startsWith(QLatin1String("calibration")))
            it.value() = QStringLiteral("0");
    }
    // Without this test a file that has no deviceSetting, such as the P4 one, would give its
    // device an empty map of that name.
    if (!settings.isEmpty())
        d.held.insert("deviceSetting", settings);
    return d;
}

// The model name is put together once and used for both the file's productpn and the device:
// "SV500" and "EU868-VF8-868" give "SV500-EU868-VF8-868". If the two differed, the file would no
// longer be one read from this device.
Base sensor(const char *name, const QString &product, const QString &pn, bool nfc)
{
    const QString model = product + QLatin1Char('-') + pn;
    const QVariantMap file{{"deviceName", product},
                           {"pn", pn},
                           {"deviceSetting", settings(model)},
                           {"lorawan_apply", apply(listPlan())}};
    return {name, file, deviceOf(file, model, QStringLiteral("01.05"), nfc, DeviceProfile::SensorGroup)};
}

// A step is an index where the node is a list and a key otherwise. A missing key or an index out
// of range gives an invalid value, and further steps from there stay invalid, so the caller tests
// isValid() instead of the path. An empty path gives the node itself.
QVariant valueAt(const QVariant &node, const QStringList &path)
{
    QVariant at = node;
    for (const QString &step : path)
        at = at.userType() == QMetaType::QVariantList ? at.toList().value(step.toInt()) : at.toMap().value(step);
    return at;
}

// Returns a changed copy and leaves node as it was: each level copies its map or list, replaces
// one entry and hands the copy up. The path must have at least one step, because takeFirst() may
// not be called on an empty list.
QVariant setAt(const QVariant &node, QStringList path, const QVariant &value)
{
    const QString head = path.takeFirst();
    if (node.userType() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        const int at = head.toInt();
        // A list never grows: an index outside it gives the list back unchanged. A map differs,
        // since a key it lacks is added.
        if (at < 0 || at >= list.size())
            return node;
        list[at] = path.isEmpty() ? value : setAt(list.at(at), path, value);
        return list;
    }
    QVariantMap map = node.toMap();
    map.insert(head, path.isEmpty() ? value : setAt(map.value(head), path, value));
    return map;
}

// Goes down through maps and lists and records the path of each plain value, maps in key order and
// lists by index. An empty map or list yields no path, so loraAdvanced is passed over.
void collectLeaves(const QVariant &node, const QStringList &at, QList<QStringList> *out)
{
    if (node.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = node.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            collectLeaves(it.value(), at + QStringList{it.key()}, out);
    } else if (node.userType() == QMetaType::QVariantList) {
        const QVariantList list = node.toList();
        for (int i = 0; i < list.size(); ++i)
            collectLeaves(list.at(i), at + QStringList{QString::number(i)}, out);
    } else if (at.size() > 1) {
        // Values at the top of the file, deviceName and pn, are left out. judge() drops a path's
        // first step before it calls setAt(), which needs one step to be left.
        out->append(at);
    }
}

// The file format's place of the map a path's value stands in.
QString formatPlace(const QStringList &path)
{
    // Row index and key are dropped, so the rows share one place: 44P4_serial/channelData/0/addr0
    // gives 44P4_serial/channelData.
    if (path.value(1) == QLatin1String("channelData"))
        return QStringLiteral("44P4_serial/channelData");
    // A value inside a tab has three steps: lorawan_apply/loraBasic/adrMode gives
    // lorawan_apply/loraBasic. A tab's flag such as basicModify has only two and belongs to
    // lorawan_apply itself.
    if (path.first() == QLatin1String("lorawan_apply") && path.size() > 2)
        return QStringLiteral("lorawan_apply/") + path.at(1);
    return path.first();
}

// Takes off all the digits at the end, so addr1 gives addr; a key of digits alone gives an empty
// text.
QString rowStem(QString key)
{
    while (!key.isEmpty() && key.back().isDigit())
        key.chop(1);
    return key;
}

// The settings whose values are on and off: true and false are of their
// kind (the format keeps some of them as numbers).
bool isSwitch(const QStringList &path)
{
    static const QSet<QString> switches{
        "outEn1", "outEn2", "ai1Enable", "ai2Enable", "gpio1Enable", "gpio2Enable", "gpio1Pull", "gpio2Pull",
        "serialEnable", "serialRs485BridgeEnable", "sign", "autoReport", "allowCalibration",
        "humiCalibrationEnable", "basicModify", "channelModify", "advancedModify", "fixedFre"};
    // Only row keys lose their digits, so sign0 and sign1 both match "sign". Elsewhere the digit
    // is part of the name: outEn1 cut to outEn would not be found in the set.
    const QString key = path.value(1) == QLatin1String("channelData") ? rowStem(path.last()) : path.last();
    return switches.contains(key)
        || ConfigFormat::typeOf(formatPlace(path), path.last()) == ConfigFormat::Type::Boolean;
}

// Whether the worker's write of the request sends the value at path (in the
// request's map): a value no description takes there refuses the write.
bool writes(const ConfigFile::Request &request, const QStringList &path, const ConfigCheck::Device &device)
{
    // The LoRaWAN write leaves a register whose value is hidden or masked
    // as it is.
    const QString text = valueAt(request.map, path).toString();
    if (request.kind == ACCESS_WRITE_LORAWAN
        && (text == QLatin1String(LoraRegisters::HiddenValue) || text.contains(QLatin1String(LoraRegisters::MaskedMark))))
        return false;
    // Which tabs the write sends: what they hold is judged by the tabs' own.
    if (path.size() == 1 && path.first().endsWith(QLatin1String("Modify")))
        return false;
    // Finds out whether the write reads this value by spoiling it: 4096 letters are no number and
    // too long for a text field, so a misfit means the value is looked at. This tells something
    // only if the request fits without the probe; judge() reports a request that does not before
    // it gets here.
    const QVariantMap probe = setAt(request.map, path, QString(4096, QLatin1Char('x'))).toMap();
    switch (request.kind) {
    case ACCESS_WRITE_P4_PAGE:
        return SettingFields::p4Misfit(probe, device.p4Rs232Power) != nullptr;
    case ACCESS_WRITE_SENSOR_SETTINGS: {
        const SensorSettings::ModelPlan &plan =
            SensorSettings::planFor(request.map.value(QStringLiteral("productpn")).toString());
        // A 44D4 takes its own steps whatever the plan for its productpn says. workerRefuses()
        // makes the same choice, and the two must stay alike, or judge() would compare values by
        // other steps than those it tested the request with.
        const QVector<SensorSettings::Step> &steps =
            device.productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps;
        return SensorSettings::misfit(probe, steps, plan, nullptr, device.nfc) != nullptr;
    }
    case ACCESS_WRITE_LORAWAN:
        return LoraRegisters::misfit(probe, LoraRegisters::layoutFor(device.productName)) != nullptr;
    default:
        break;
    }
    // A request of another kind counts as sending nothing, so judge() compares none of its values.
    return false;
}

// What the worker refuses of a whole request, or null.
const char *workerRefuses(const ConfigFile::Request &request, const ConfigCheck::Device &device)
{
    switch (request.kind) {
    case ACCESS_WRITE_P4_PAGE:
        return SettingFields::p4Misfit(request.map, device.p4Rs232Power);
    case ACCESS_WRITE_SENSOR_SETTINGS: {
        const SensorSettings::ModelPlan &plan =
            SensorSettings::planFor(request.map.value(QStringLiteral("productpn")).toString());
        const QVector<SensorSettings::Step> &steps =
            device.productName.contains(QLatin1String("44D4")) ? SensorSettings::d4Steps() : plan.steps;
        return SensorSettings::misfit(request.map, steps, plan, nullptr, device.nfc);
    }
    case ACCESS_WRITE_LORAWAN:
        return LoraRegisters::misfit(request.map, LoraRegisters::layoutFor(device.productName));
    default:
        break;
    }
    return nullptr;
}

// Whether the setting at path holds a number or a switch: the write takes
// no text there.
bool takesNumber(const ConfigFile::Request &request, const QStringList &path, const ConfigCheck::Device &device)
{
    // The probe is a single letter, unlike the long one in writes(): a text setting has room for
    // it, so a refusal points to the kind of value and not to its length.
    ConfigFile::Request probe = request;
    probe.map = setAt(request.map, path, QStringLiteral("x")).toMap();
    return workerRefuses(probe, device) != nullptr;
}

// A threshold bound the format leaves empty on purpose: no bound.
bool emptyBound(const QStringList &path)
{
    // A key the format has no type for gives no value here and so is not taken for a bound.
    const std::optional<ConfigFormat::Type> type = ConfigFormat::typeOf(formatPlace(path), path.last());
    return path.first() == QLatin1String("deviceSetting") && type
        && (*type == ConfigFormat::Type::NumberOrEmpty || *type == ConfigFormat::Type::TextOrNumber);
}

// Reads a number from a number or from a text that holds one, so "1e1" gives 10 and " 7" gives 7.
// An empty text or a word gives nothing, and standsFor() then compares the texts.
std::optional<double> numberOf(const QVariant &v)
{
    bool ok = false;
    double d = 0;
    if (ConfigFormat::isNumber(v))
        d = v.toDouble(&ok);
    else if (ConfigFormat::isText(v))
        d = ConfigFormat::text(v).trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" as valid doubles; they are turned away here, so they are compared
    // as texts.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// What goes stands for the file's value: the same number, the same text (a
// text as the device's bytes of it), or the device's byte of a switch.
bool standsFor(const QVariant &file, const QVariant &goes, bool isSwitchKey)
{
    if (file == goes)
        return true;
    if (isSwitchKey) {
        // On is any byte but 0.
        const std::optional<double> x = file.userType() == QMetaType::Bool ? std::optional<double>(file.toBool())
                                                                          : numberOf(file);
        const std::optional<double> y = goes.userType() == QMetaType::Bool ? std::optional<double>(goes.toBool())
                                                                          : numberOf(goes);
        // A whole number from 0 to 255 in the file is compared only as on or off, so 2 that goes
        // as 1 is right. 256 or 1.5 is no such byte and falls through to the exact comparison
        // below, where going as 1 is a difference.
        if (x && y && *x >= 0 && *x <= 255 && *x == std::floor(*x))
            return (*x != 0) == (*y != 0);
    }
    // Comparing as numbers comes before comparing as text, so "600" in the file and 600 in the
    // request are the same.
    const std::optional<double> x = numberOf(file);
    const std::optional<double> y = numberOf(goes);
    if (x && y)
        return *x == *y;
    const QString text = ConfigFormat::text(file);
    return ConfigFormat::text(goes) == text
        || (goes.userType() == QMetaType::QByteArray && QString::fromLatin1(goes.toByteArray()) == text);
}

// The pointer leads into plan.requests and is good only while the plan lives unchanged. Null means
// that the plan sends nothing for this map, which callers must test for.
const ConfigFile::Request *requestFor(const ConfigFile::Plan &plan, const QString &key)
{
    for (const ConfigFile::Request &r : plan.requests) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

// Truth values are written bare and texts and numbers in quotes, so a message tells true from the
// text "true".
QString shown(const QVariant &v)
{
    if (v.userType() == QMetaType::QVariantList)
        return QStringLiteral("a list");
    if (v.userType() == QMetaType::QVariantMap)
        return QStringLiteral("an object");
    if (v.userType() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QLatin1Char('"') + ConfigFormat::text(v) + QLatin1Char('"');
}

} // namespace

// The list is built on the first call and kept for the program's life, so a reference to it stays
// good.
const QList<Base> &bases()
{
    static const QList<Base> all = [] {
        QList<Base> b;
        const QVariantMap p4 = p4File();
        b.append({"RK44-P4", p4,
                  deviceOf(p4, QStringLiteral("RK44P4-EU868-0000-0001"), QStringLiteral("02.01"), false,
                           DeviceProfile::P4Group)});
        // Its empty channel map leaves channelModify off, so this base covers an import that
        // brings no channels.
        QVariantMap d4{{"deviceName", "44D4"},
                       {"pn", "KR920-0000-0001"},
                       {"deviceSetting", settings(QStringLiteral("44D4-KR920-0000-0001"))},
                       {"lorawan_apply", apply(QVariantMap())}};
        b.append({"RK44-D4", d4,
                  deviceOf(d4, QStringLiteral("44D4-KR920-0000-0001"), QStringLiteral("02.01"), false,
                           DeviceProfile::D4Group)});
        // The last argument says whether the device is read over NFC. It decides whether judge()
        // hands importPlan() a password, and it is passed on to the worker's sensor test.
        b.append(sensor("SV500-VF8 over the reader", QStringLiteral("SV500"), QStringLiteral("EU868-VF8-868"), true));
        b.append(sensor("a tag naming its product KD400", QStringLiteral("SVKD400"),
                        QStringLiteral("EU868-KD400-868"), true));
        b.append(sensor("SV500-CO2 on a cable", QStringLiteral("SV500"), QStringLiteral("EU868-CO2-868"), false));
        b.append(sensor("HB407 over the reader", QStringLiteral("HB407"), QStringLiteral("IN865-0000-CO2"), true));
        return b;
    }();
    return all;
}

QVariant valueOf(Kind kind, unsigned payload)
{
    // Several of these look like numbers or switches without being plainly one, such as "0x05",
    // "1e1", " 7" and "true"; the first holds a letter that takes two bytes in UTF-8.
    static const char *const texts[] = {"Zz9 \xc3\xa9", "x", "0x05", "1e1", " 7", "true", "RS232", "-"};
    switch (kind) {
    case Kind::Text:
        // Any payload is in range, since it wraps at the table's size: with eight texts, 9 gives
        // "x".
        return QString::fromUtf8(texts[payload % (sizeof texts / sizeof *texts)]);
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::List:
        return payload % 2 ? QVariantList{} : QVariantList{1, 2};
    case Kind::Object:
        return QVariantMap{{QStringLiteral("a"), 1}};
    case Kind::PastWidth:
        // A power of two from 256 (payload 0) to 2 to the 64th (payload 56), the least being one
        // more than a byte holds. A double holds each of them exactly.
        return std::ldexp(1.0, int(8 + payload % 57));
    case Kind::Negative:
        // The payload becomes a double before the subtraction, so nothing wraps: 0 gives -1 and 3
        // gives -4.
        return -1.0 - double(payload);
    case Kind::Fraction:
        return 1.5 + double(payload);
    case Kind::Empty:
    case Kind::KindCount:
        break;
    }
    // Kind::Empty, and KindCount or a number outside the enum, give an empty text that is still a
    // valid value.
    return QString();
}

QList<QStringList> leaves(const QVariantMap &file)
{
    QList<QStringList> out;
    collectLeaves(file, {}, &out);
    return out;
}

// The path must not be empty, as setAt() requires; those from leaves() have at least two steps.
QVariantMap withValue(const QVariantMap &file, const QStringList &path, const QVariant &value)
{
    return setAt(file, path, value).toMap();
}

// The device must be the one the unchanged file belongs to, and changed must name the replaced
// paths, since only these are compared with what goes out.
QStringList judge(const QVariantMap &file, const QList<QStringList> &changed, const ConfigCheck::Device &device)
{
    QStringList problems;
    const QVariantMap sent = ConfigCheck::overDevice(file, device);
    const ConfigCheck::Verdict verdict = ConfigCheck::check(sent, device);
    // A refusal is a right outcome for a changed file and ends the judging, as long as it has a
    // caption and a reason and comes without questions.
    if (verdict.refusal) {
        if (verdict.refusal->caption.isEmpty() || verdict.refusal->reason.isEmpty())
            problems << QStringLiteral("refused without a name or a reason: %1").arg(ConfigCheck::refusalText(*verdict.refusal));
        if (!verdict.unoffered.isEmpty())
            problems << QStringLiteral("refused, and asked about values as well");
        return problems;
    }
    const QString password = QStringLiteral("123456");
    // The plan is made from the file as laid over the device, the same map the check saw, while
    // the comparisons further down go back to the file as written.
    const ConfigFile::Plan plan =
        ConfigFile::importPlan(sent, device.productName, device.pn, device.nfc ? &password : nullptr);
    // Having passed the check, the file must lead to at least one request. Without one there is
    // nothing to compare, so the judging stops here.
    if (plan.refusal != ConfigFile::Accepted || plan.requests.isEmpty()) {
        problems << QStringLiteral("checked whole, then no write planned");
        return problems;
    }
    // The import is checked whole before the first request: the worker
    // refuses none of them half-way.
    for (const ConfigFile::Request &r : plan.requests) {
        if (const char *setting = workerRefuses(r, device))
            problems << QStringLiteral("the worker refuses %1 at %2").arg(r.key, QLatin1String(setting));
    }
    // An empty text the format leaves on purpose goes as the device holds
    // it, and the question names it so.
    const QList<ConfigCheck::Unoffered> kept = ConfigCheck::keptAsTheDeviceHolds(file, device);
    // True only if the file's text is blank, the place is listed in kept, and the request carries
    // just what the device holds. With calibrationIllumiValue "" in the file and "0" on the
    // device, "0" may go out, though standsFor() finds the two different.
    auto keptAsHeld = [&](const QStringList &path) {
        const QVariant value = valueAt(file, path);
        const ConfigFile::Request *r = requestFor(plan, path.first());
        if (!r || !ConfigFormat::isText(value) || !ConfigFormat::text(value).trimmed().isEmpty())
            return false;
        for (const ConfigCheck::Unoffered &k : kept) {
            if (k.map == path.first() && k.key == path.mid(1).join(QLatin1Char('/')))
                return valueAt(r->map, path.mid(1)) == device.held.value(path.first()).value(k.key);
        }
        return false;
    };
    // Each path gets at most one problem, and the order of the tests matters: lists, objects and
    // misplaced truth values are named for what they are before the values are compared. So true
    // at reportingInterval is reported as no switch, while true at outEn1 goes on to standsFor(),
    // where 1 matches it.
    for (const QStringList &path : changed) {
        const ConfigFile::Request *r = requestFor(plan, path.first());
        if (!r || !writes(*r, path.mid(1), device))
            continue;
        const QVariant value = valueAt(file, path);
        // The request's map is what stands under the path's first step, so that step is dropped
        // here.
        const QVariant goes = valueAt(r->map, path.mid(1));
        const int type = value.userType();
        const QString at = path.join(QLatin1Char('/'));
        if (type == QMetaType::QVariantList || type == QMetaType::QVariantMap)
            problems << QStringLiteral("%1 at %2 went unrefused").arg(shown(value), at);
        else if (type == QMetaType::Bool && !isSwitch(path))
            problems << QStringLiteral("%1 at %2, no switch, went unrefused").arg(shown(value), at);
        else if (!goes.isValid() || goes.userType() == QMetaType::Nullptr)
            problems << QStringLiteral("%1 goes as nothing, which the device takes for 0").arg(at);
        else if (ConfigFormat::isText(goes) && ConfigFormat::text(goes).trimmed().isEmpty() && takesNumber(*r, path.mid(1), device)
                 && !emptyBound(path))
            problems << QStringLiteral("%1 goes as an empty text, which the device takes for 0").arg(at);
        else if (!standsFor(value, goes, isSwitch(path)) && !keptAsHeld(path))
            problems << QStringLiteral("%1 goes as %2, the file holds %3").arg(at, shown(goes), shown(value));
    }
    // A question makes sense only for a value that goes out, so each one is put to writes() as the
    // changed paths were. Splitting the key at "/" gives at least one step, as setAt() needs.
    for (const ConfigCheck::Unoffered &u : verdict.unoffered) {
        const ConfigFile::Request *r = requestFor(plan, u.map);
        if (!r || !writes(*r, u.key.split(QLatin1Char('/')), device))
            problems << QStringLiteral("asked about %1/%2, which the write does not send").arg(u.map, u.key);
        // Each value in its own caption, as any other place names it.
        if (u.caption != ConfigCheck::captionAt(u.map, u.key) || u.caption.startsWith(QLatin1String("a value of")))
            problems << QStringLiteral("asked about %1/%2 as \"%3\"").arg(u.map, u.key, u.caption);
    }
    return problems;
}

} // namespace FileKinds
