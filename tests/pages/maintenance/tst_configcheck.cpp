// The values of a configuration file against what the connected device can
// hold, without a window: one well-formed device object per family passes,
// and each row changes one value of it (a wrong type, a text that is not a
// number, a value out of the page's range or past the device's field, a
// missing key) and says whether the import sends it as it is, asks about it
// first (a value the page does not offer), or refuses the file.

#include "core/deviceprofile.h"
#include "fuzz/configfile_kinds/filekinds.h"
#include "pages/maintenance/core/configcheck.h"
#include "pages/maintenance/core/configfile.h"
#include "worker/channeltable.h"
#include "worker/loraregisters.h"
#include "worker/sensorsettings.h"
#include "worker/settingfields.h"

#include <QtTest>

using namespace ConfigCheck;

namespace {

// Sv: an SV500 whose plan fills slot 0 alone and whose form shows no
// quantity's rows; Co2: an SV500-CO2, whose plan fills every slot; Kd400: an
// SV800-KD400, whose form shows the temperature's threshold row; Vf8: an
// SV500-VF8, whose form shows the soil moisture's calibration, abnormal-value
// and threshold rows.
enum Family { P4, D4, Sv, Co2, Kd400, Vf8 };

// What an import does with the file.
enum Outcome {
    Passes,   // sent as it is
    Asks,     // a value the page does not offer: the user is asked first
    Refused,  // a value the device cannot hold, or a malformed file
};

const char kMasked[] = "**********";

QVariantMap loraBasic()
{
    return {{"deviceName", ""},     {"devEui", kMasked},    {"appEui", "70B3D57ED0000001"},
            {"appPort", "85"},      {"rs232Port", "20"},     {"workingMode", "0"},
            {"joinType", "0"},      {"loraVersion", 1},      {"appKey", kMasked},
            {"networkId", "000000"}, {"devAddr", kMasked},    {"networkSessionkey", kMasked},
            {"appSessionKey", kMasked}, {"datarate", 5},     {"comfirmMode", "2"},
            {"adrMode", "01"},      {"linkwanFreMode", 2}};
}

QVariantMap listPlan()
{
    return {{"fre0", "868100000"}, {"fre1", "868300000"}, {"fre2", "868500000"}, {"fre3", "867100000"},
            {"fre4", "867300000"}, {"fre5", "867500000"}, {"fre6", "867700000"}, {"fre7", "867900000"},
            {"channemMask", "00ff"}, {"frequenceName", "EU868"}, {"frequenceIndex", 4}, {"fixedFre", false}};
}

QVariantMap apply(const QVariantMap &channel)
{
    return {{"basicModify", true},       {"loraBasic", loraBasic()}, {"channelModify", true},
            {"loraChannel", channel},    {"advancedModify", false},  {"loraAdvanced", QVariantMap()},
            {"deviceName", ""},          {"frequenceName", "EU868"}, {"frequenceIndex", 4},
            {"isBackup", "toRecoveryBackup"}};
}

QVariantMap p4Object()
{
    const QVariantList rows{
        QVariantMap{{"num", 1}, {"name0", "flow"}, {"slaveid0", "1"}, {"addr0", "0"}, {"quantity0", "2"},
                    {"type0", 0}, {"sign0", "1"}, {"value0", ""}, {"frameid", "p4Channel1_frame"}},
        QVariantMap{{"num", 2}, {"name1", "level"}, {"slaveid1", 7}, {"addr1", 40001}, {"quantity1", 1},
                    {"type1", 3}, {"sign1", 0}, {"value1", "12"}}};
    return {{"deviceName", "RK44-P4"},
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
                  {"allowCalibration", "0"},
                  {"tempCalibration", 0},
                  {"humiCalibration", ""},
                  {"thresholdMode", 4},
                  {"deviceName", ""},
                  {"frequenceName", "EU868"},
                  {"frequenceIndex", 4},
                  {"thresholdEnable", true},
                  {"thresholdGreater", 300},
                  {"thresholdLess", 50},
                  {"thresholdGreater2", 860},
                  {"thresholdLess2", 410},
                  {"thresholdDataCollectInterval", 600},
                  {"thresholdContinue", "0"},
                  {"thresholdLock", "10"}};
    for (const char *key : {"dataCollectionTemp", "dataCollectionHumi", "dataCollectionActivity",
                            "dataCollectionIllumi", "dataCollectionConductivity", "dataCollectionTVOC",
                            "dataCollectionBarometric", "calibrationTempEnable", "calibrationHumiEnable",
                            "calibrationIllumiEnable", "calibrationConductivityEnable", "calibrationPressureEnable",
                            "calibrationTVOCEnable", "calibrationBarometricEnable"})
        m.insert(QLatin1String(key), false);
    m.insert("dataCollectionCo2", true);
    m.insert("calibrationCo2Enable", true);
    return m;
}

Device identity(Family family)
{
    switch (family) {
    case P4:
        // Old enough that the analog inputs' polling field is in use.
        return {"RK44-P4", "RK44-P4-EU868-0000-0001", "EU868-0000-0001", "01.40", false};
    case D4:
        // The product name the RK44-D4 reports.
        return {"44D4", "RK44-D4-KR920-0000-0001", "KR920-0000-0001", "01.08", false};
    case Co2:
        return {"SV500", "SV500-EU868-CO2-868", "EU868-CO2-868", "01.07", false};
    case Kd400:
        return {"SV800", "SV800-EU868-KD400-868", "EU868-KD400-868", "02.03", false};
    case Vf8:
        return {"SV500", "SV500-EU868-VF8-868", "EU868-VF8-868", "01.05", false};
    case Sv:
        break;
    }
    return {"SV500", "SV500-EU868-0000-T01", "EU868-0000-T01", "01.05", false};
}

QVariantMap object(Family family)
{
    switch (family) {
    case P4:
        return p4Object();
    case D4: {
        // The part-number code "0001": no channel plan collected.
        QVariantMap apply = ::apply(QVariantMap());
        QVariantMap basic = loraBasic();
        // The RK44-D4's page hides both ports.
        basic.insert("appPort", "");
        basic.insert("rs232Port", "");
        apply.insert("loraBasic", basic);
        return {{"deviceName", "RK44-D4"}, {"pn", "KR920-0000-0001"},
                {"deviceSetting", settings("RK44-D4-KR920-0000-0001")}, {"lorawan_apply", apply}};
    }
    case Co2:
        return {{"deviceName", "SV500"}, {"pn", "EU868-CO2-868"},
                {"deviceSetting", settings("SV500-EU868-CO2-868")}, {"lorawan_apply", apply(listPlan())}};
    case Kd400:
        return {{"deviceName", "SV800"}, {"pn", "EU868-KD400-868"},
                {"deviceSetting", settings("SV800-EU868-KD400-868")}, {"lorawan_apply", apply(listPlan())}};
    case Vf8: {
        // The soil row: its calibration raw (half percents), its bounds as stored.
        QVariantMap m = settings("SV500-EU868-VF8-868");
        m.insert("calibrationSVEnable", true);
        m.insert("calibrationSVValue", 100);
        m.insert("calibrationSVValue2", 0);
        m.insert("abnormalEnable", false);
        m.insert("abnormalRange", 100);
        m.insert("abnormalValue", 50);
        m.insert("thresholdGreater", "160");
        m.insert("thresholdLess", "20");
        return {{"deviceName", "SV500"}, {"pn", "EU868-VF8-868"}, {"deviceSetting", m},
                {"lorawan_apply", apply(listPlan())}};
    }
    case Sv:
        break;
    }
    return {{"deviceName", "SV500"}, {"pn", "EU868-0000-T01"},
            {"deviceSetting", settings("SV500-EU868-0000-T01")}, {"lorawan_apply", apply(listPlan())}};
}

// The connected device of the family, holding the values of its own file
// (object()): what a row changes is what differs from the device's own.
Device connected(Family family)
{
    Device d = identity(family);
    const QVariantMap own = object(family);
    for (auto it = own.begin(); it != own.end(); ++it) {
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
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.value().type() == QVariant::String && it.value().toString().isEmpty()
            && !it.key().startsWith("threshold") && it.key().contains("alibration"))
            it.value() = "0";
    }
    if (!settings.isEmpty())
        d.held.insert("deviceSetting", settings);
    return d;
}

// The value at a "/"-separated path (list elements by position); an invalid
// value removes the key.
void setAt(QVariant &node, QStringList path, const QVariant &value)
{
    const QString head = path.takeFirst();
    if (node.userType() == QMetaType::QVariantList) {
        QVariantList list = node.toList();
        QVariant element = list.value(head.toInt());
        if (path.isEmpty())
            element = value;
        else
            setAt(element, path, value);
        list[head.toInt()] = element;
        node = list;
        return;
    }
    QVariantMap map = node.toMap();
    if (path.isEmpty()) {
        if (value.isValid())
            map.insert(head, value);
        else
            map.remove(head);
    } else {
        QVariant child = map.value(head);
        setAt(child, path, value);
        map.insert(head, child);
    }
    node = map;
}

QVariantList rows(int count)
{
    QVariantList list;
    for (int r = 0; r < count; ++r) {
        const QString n = QString::number(r);
        list.append(QVariantMap{{"num", r % 8 + 1}, {"name" + n, "c" + n}, {"slaveid" + n, "1"}, {"addr" + n, "0"},
                                {"quantity" + n, "1"}, {"type" + n, 0}, {"sign" + n, "0"}, {"value" + n, ""}});
    }
    return list;
}

QVariantMap fixedPlan(const QString &cm1, const QString &cm6)
{
    return {{"cm1", cm1},       {"cm2", "0000"},          {"cm3", "0000"},          {"cm4", "0000"},
            {"cm5", "00ff"},    {"cm6", cm6},             {"frequenceName", "US915"}, {"frequenceIndex", 7},
            {"fixedFre", true}};
}

} // namespace

Q_DECLARE_METATYPE(Family)
Q_DECLARE_METATYPE(Outcome)

class TestConfigCheck : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void failureNamesMapAndKey();
    void restoredValuesAreNamed_data();
    void restoredValuesAreNamed();
    void ownValuesAreNeverAsked();
    void whatTheFileLeavesIsTheDevicesOwn();
    void sensorImageHoldsIntervalsIn16Bits();
    void collectingIntervalUnderAMinute();
    void wrongKindsAreRefusedByName_data();
    void wrongKindsAreRefusedByName();
    void everyValueOfEveryKind_data();
    void everyValueOfEveryKind();
    void everyFamilyNeedsItsMaps_data();
    void everyFamilyNeedsItsMaps();
    void regionOfAnImport_data();
    void regionOfAnImport();
    void everySentValueAtTheDevicesEndIsAsked_data();
    void everySentValueAtTheDevicesEndIsAsked();
    void hiddenLoraRows_data();
    void hiddenLoraRows();
    void hiddenValueSaysNoPageShowsIt();
    void nothingInAnyKey_data();
    void nothingInAnyKey();
    void emptyFieldOfAGroupThatIsOff();
    void hiddenRowsInTheQuestion_data();
    void hiddenRowsInTheQuestion();
    void backupAcrossProductNames_data();
    void backupAcrossProductNames();
    void maskedKeysAreNeverShown_data();
    void maskedKeysAreNeverShown();
};

void TestConfigCheck::values_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Outcome>("outcome");
    const QVariant remove;

    QTest::newRow("p4 as written") << P4 << QString() << QVariant() << Passes;
    QTest::newRow("d4 as written") << D4 << QString() << QVariant() << Passes;
    QTest::newRow("sv as written") << Sv << QString() << QVariant() << Passes;

    // RK44-P4 Basic: the report interval 60 to 65535, above the AI polling.
    QTest::newRow("p4 report low") << P4 << "44P4_basic/reportingInterval" << QVariant("59") << Asks;
    QTest::newRow("p4 report high") << P4 << "44P4_basic/reportingInterval" << QVariant("65536") << Asks;
    QTest::newRow("p4 report text") << P4 << "44P4_basic/reportingInterval" << QVariant("ten") << Refused;
    // A file's value the device cannot hold as given is refused, never cut.
    QTest::newRow("p4 description of 300") << P4 << "44P4_basic/description" << QVariant(QString(300, 'd')) << Refused;
    QTest::newRow("p4 description of 33 bytes") << P4 << "44P4_basic/description"
                                                << QVariant(QString::fromUtf8("\u6cf5").repeated(11)) << Refused;
    QTest::newRow("p4 description of 32 bytes") << P4 << "44P4_basic/description"
                                                << QVariant(QString::fromUtf8("\u6cf5").repeated(10) + "ab") << Passes;
    QTest::newRow("p4 output 2") << P4 << "44P4_basic/keepPower" << QVariant(256) << Refused;
    QTest::newRow("p4 report empty") << P4 << "44P4_basic/reportingInterval" << QVariant("") << Refused;
    QTest::newRow("p4 report fraction") << P4 << "44P4_basic/reportingInterval" << QVariant(600.5) << Refused;
    QTest::newRow("p4 report boolean") << P4 << "44P4_basic/reportingInterval" << QVariant(true) << Refused;
    QTest::newRow("p4 report object") << P4 << "44P4_basic/reportingInterval" << QVariant(QVariantMap()) << Refused;
    QTest::newRow("p4 report missing") << P4 << "44P4_basic/reportingInterval" << remove << Refused;
    QTest::newRow("p4 report as number") << P4 << "44P4_basic/reportingInterval" << QVariant(600) << Passes;
    QTest::newRow("p4 report not above polling") << P4 << "44P4_basic/reportingInterval" << QVariant("60") << Passes;
    QTest::newRow("p4 output flag 2") << P4 << "44P4_basic/outEn1" << QVariant(2) << Asks;
    QTest::newRow("p4 keep power item 3") << P4 << "44P4_basic/keepPower" << QVariant(3) << Asks;
    QTest::newRow("p4 page of another tab") << P4 << "44P4_basic/setType" << QVariant("serial") << Refused;

    // Analog inputs: polling 5 to 3600, power time 0 to 5000.
    QTest::newRow("p4 ai polling low") << P4 << "44P4_ai/dataCollectInterval" << QVariant(4) << Asks;
    QTest::newRow("p4 ai polling negative") << P4 << "44P4_ai/dataCollectInterval" << QVariant(-60) << Refused;
    QTest::newRow("p4 ai polling text") << P4 << "44P4_ai/dataCollectInterval" << QVariant("1x") << Refused;
    QTest::newRow("p4 ai power time high") << P4 << "44P4_ai/aiPowerTime" << QVariant(5001) << Asks;
    QTest::newRow("p4 ai power off") << P4 << "44P4_ai/aiPowerTime" << QVariant(0) << Passes;
    QTest::newRow("p4 ai type item 2") << P4 << "44P4_ai/ai1type" << QVariant(2) << Asks;

    // GPIO: items of the selectors, the keep-last box a boolean.
    QTest::newRow("p4 gpio2 type item 3") << P4 << "44P4_gpio/gpio2Type" << QVariant(3) << Asks;
    QTest::newRow("p4 gpio keep last as number") << P4 << "44P4_gpio/gpioKeepLastValue" << QVariant(1) << Passes;
    QTest::newRow("p4 gpio pull missing") << P4 << "44P4_gpio/gpio1Pull" << remove << Refused;

    // Serial: the RS485 timing, the bridge port, the selectors' items, the rows.
    QTest::newRow("p4 frame interval low") << P4 << "44P4_serial/executionInterval" << QVariant(9) << Asks;
    QTest::newRow("p4 response time high") << P4 << "44P4_serial/maxRespTime" << QVariant(1001) << Asks;
    QTest::newRow("p4 retries high") << P4 << "44P4_serial/maxRetryTime" << QVariant(6) << Asks;
    QTest::newRow("p4 power time 0") << P4 << "44P4_serial/serialPowerTime" << QVariant(0) << Asks;
    QTest::newRow("p4 bridge port 85") << P4 << "44P4_serial/serialRs485BridgePort" << QVariant("85") << Asks;
    QTest::newRow("p4 baud rate unknown") << P4 << "44P4_serial/baudrate" << QVariant("9601") << Asks;
    QTest::newRow("p4 parity 3") << P4 << "44P4_serial/parity" << QVariant("3") << Asks;
    // The write tells the port's type by its text: one its list lacks
    // would turn any port into an RS485 one.
    QTest::newRow("p4 serial type unknown") << P4 << "44P4_serial/serialType" << QVariant("RS422") << Refused;
    QTest::newRow("p4 serial type odd text") << P4 << "44P4_serial/serialType" << QVariant("Zz9 \u00e9")
                                             << Refused;
    QTest::newRow("p4 serial type number") << P4 << "44P4_serial/serialType" << QVariant(42) << Refused;
    QTest::newRow("p4 serial type RS232") << P4 << "44P4_serial/serialType" << QVariant("RS232") << Passes;
    QTest::newRow("p4 rows not a list") << P4 << "44P4_serial/channelData" << QVariant("rows") << Refused;
    QTest::newRow("p4 nine rows") << P4 << "44P4_serial/channelData" << QVariant(rows(9)) << Refused;
    QTest::newRow("p4 eight rows") << P4 << "44P4_serial/channelData" << QVariant(rows(8)) << Passes;
    QTest::newRow("p4 row slave id 256") << P4 << "44P4_serial/channelData/0/slaveid0" << QVariant("256") << Refused;
    QTest::newRow("p4 row address text") << P4 << "44P4_serial/channelData/1/addr1" << QVariant("x1") << Refused;
    QTest::newRow("p4 row quantity 0") << P4 << "44P4_serial/channelData/0/quantity0" << QVariant("0") << Asks;
    QTest::newRow("p4 row name empty") << P4 << "44P4_serial/channelData/1/name1" << QVariant("") << Asks;
    QTest::newRow("p4 row type unknown") << P4 << "44P4_serial/channelData/0/type0" << QVariant(12) << Asks;
    QTest::newRow("p4 row channel id 9") << P4 << "44P4_serial/channelData/0/num" << QVariant(9) << Refused;
    QTest::newRow("p4 row keys of another position") << P4 << "44P4_serial/channelData/1"
                                                    << QVariant(rows(1).at(0)) << Refused;
    QTest::newRow("p4 row not an object") << P4 << "44P4_serial/channelData/0" << QVariant(3) << Refused;
    QTest::newRow("p4 port disabled") << P4 << "44P4_serial/serialEnable" << QVariant(0) << Passes;

    // LoRaWAN Basic: masked identifiers and keys pass; given ones are checked.
    QTest::newRow("lora app eui short") << P4 << "lorawan_apply/loraBasic/appEui" << QVariant("70B3D5") << Refused;
    QTest::newRow("lora app eui not hex") << P4 << "lorawan_apply/loraBasic/appEui" << QVariant("70B3D57ED00000ZZ")
                                          << Refused;
    // The identifiers and keys a file holds masked, which an import never
    // writes: one given is refused by its name, not passed over.
    QTest::newRow("lora device eui given") << P4 << "lorawan_apply/loraBasic/devEui" << QVariant("70B3D57ED0001234")
                                           << Refused;
    QTest::newRow("lora device eui empty") << P4 << "lorawan_apply/loraBasic/devEui" << QVariant("") << Refused;
    QTest::newRow("lora device eui short") << P4 << "lorawan_apply/loraBasic/devEui" << QVariant("70B3") << Refused;
    QTest::newRow("lora app key short") << P4 << "lorawan_apply/loraBasic/appKey" << QVariant("2B7E1516") << Refused;
    QTest::newRow("lora app port 0") << P4 << "lorawan_apply/loraBasic/appPort" << QVariant("0") << Asks;
    QTest::newRow("lora app port 224") << P4 << "lorawan_apply/loraBasic/appPort" << QVariant("224") << Asks;
    QTest::newRow("lora app port text") << P4 << "lorawan_apply/loraBasic/appPort" << QVariant("2a") << Refused;
    QTest::newRow("lora serial port empty") << P4 << "lorawan_apply/loraBasic/rs232Port" << QVariant("") << Passes;
    // The node keeps 1 minus the join type: 2 is no value its register holds.
    QTest::newRow("lora join type 2") << P4 << "lorawan_apply/loraBasic/joinType" << QVariant("2") << Refused;
    QTest::newRow("lora abp masked keys") << P4 << "lorawan_apply/loraBasic/joinType" << QVariant("1") << Passes;
    // A byte the device held that the tab's boxes cannot show goes back as
    // it was: a file of it is the tab's own; a value past the byte is not.
    QTest::newRow("lora confirm mode 7 of the device") << P4 << "lorawan_apply/loraBasic/comfirmMode" << QVariant("7") << Asks;
    QTest::newRow("lora confirm mode 256") << P4 << "lorawan_apply/loraBasic/comfirmMode" << QVariant("256") << Refused;
    QTest::newRow("lora adr 02 of the device") << P4 << "lorawan_apply/loraBasic/adrMode" << QVariant("02") << Asks;
    QTest::newRow("lora adr text") << P4 << "lorawan_apply/loraBasic/adrMode" << QVariant("on") << Refused;
    QTest::newRow("lora class B of the device") << P4 << "lorawan_apply/loraBasic/workingMode" << QVariant("1") << Asks;
    QTest::newRow("lora CN470 mode 0 of the device") << P4 << "lorawan_apply/loraBasic/linkwanFreMode" << QVariant(0)
                                                     << Asks;
    QTest::newRow("lora data rate text") << P4 << "lorawan_apply/loraBasic/datarate" << QVariant("fast") << Refused;
    QTest::newRow("lora basic not an object") << P4 << "lorawan_apply/loraBasic" << QVariant("x") << Refused;
    QTest::newRow("lora advanced") << P4 << "lorawan_apply/advancedModify" << QVariant(true) << Refused;
    QTest::newRow("lora modify as text") << P4 << "lorawan_apply/basicModify" << QVariant("true") << Passes;

    // The channel list: Hz digits, in the region's range, no repeats, one on.
    QTest::newRow("list out of region") << P4 << "lorawan_apply/loraChannel/fre0" << QVariant("870500000") << Asks;
    QTest::newRow("list megahertz") << P4 << "lorawan_apply/loraChannel/fre0" << QVariant("868.1") << Refused;
    QTest::newRow("list number") << P4 << "lorawan_apply/loraChannel/fre0" << QVariant(868100000) << Passes;
    QTest::newRow("list repeated") << P4 << "lorawan_apply/loraChannel/fre1" << QVariant("868100000") << Passes;
    QTest::newRow("list none on") << P4 << "lorawan_apply/loraChannel/channemMask" << QVariant("000") << Passes;
    QTest::newRow("list three on") << P4 << "lorawan_apply/loraChannel/channemMask" << QVariant("007") << Passes;
    QTest::newRow("list mask not hex") << P4 << "lorawan_apply/loraChannel/channemMask" << QVariant("00zz") << Refused;
    QTest::newRow("list region unknown") << P4 << "lorawan_apply/loraChannel/frequenceName" << QVariant("XX999")
                                         << Refused;
    // A frequency the file leaves out: the device's own goes (overDevice).
    QTest::newRow("list frequency missing") << P4 << "lorawan_apply/loraChannel/fre7" << remove << Passes;
    // A disabled channel: the page keeps any frequency of its 100 Hz steps
    // there, and one off them is asked about as on an enabled channel.
    const QString offChannel = "lorawan_apply/loraChannel/channemMask;lorawan_apply/loraChannel/fre7";
    QTest::newRow("list disabled channel off the steps") << P4 << offChannel << QVariant(QVariantList{"007f", "65535"})
                                                         << Asks;
    QTest::newRow("list enabled channel off the steps") << P4 << offChannel << QVariant(QVariantList{"00ff", "867900050"})
                                                        << Asks;
    QTest::newRow("list disabled channel outside the region")
        << P4 << offChannel << QVariant(QVariantList{"007f", "433175000"}) << Passes;
    QTest::newRow("list disabled channel empty") << P4 << offChannel << QVariant(QVariantList{"007f", "0"}) << Passes;
    QTest::newRow("no plan collected") << P4 << "lorawan_apply/loraChannel" << QVariant(QVariantMap()) << Passes;
    QTest::newRow("plan left as it is") << P4 << "lorawan_apply/channelModify" << QVariant(false) << Passes;
    // The fixed plan: four lower-case hex digits, no channel past the region's 72.
    QTest::newRow("fixed plan") << P4 << "lorawan_apply/loraChannel" << QVariant(fixedPlan("ffff", "0000")) << Passes;
    QTest::newRow("fixed plan channel 80") << P4 << "lorawan_apply/loraChannel"
                                           << QVariant(fixedPlan("ffff", "0001")) << Asks;
    QTest::newRow("fixed plan upper case") << P4 << "lorawan_apply/loraChannel"
                                           << QVariant(fixedPlan("FFFF", "0000")) << Passes;
    QTest::newRow("fixed plan short word") << P4 << "lorawan_apply/loraChannel"
                                           << QVariant(fixedPlan("fff", "0000")) << Passes;

    // The RK44-D4 hides both ports: empty passes, a given one must be a
    // number, and one that no page offers is asked about (the write sends it).
    QTest::newRow("d4 hidden port text") << D4 << "lorawan_apply/loraBasic/appPort" << QVariant("x") << Refused;
    QTest::newRow("d4 hidden port number") << D4 << "lorawan_apply/loraBasic/appPort" << QVariant("0") << Asks;
    QTest::newRow("d4 hidden port 223") << D4 << "lorawan_apply/loraBasic/appPort" << QVariant("223") << Passes;

    // Device settings: the report interval in whole minutes within the model's range.
    QTest::newRow("d4 report 31 min") << D4 << "deviceSetting/reportingInterval" << QVariant(1860) << Asks;
    QTest::newRow("d4 report 30 min") << D4 << "deviceSetting/reportingInterval" << QVariant(1800) << Passes;
    QTest::newRow("sv report 1080 min") << Sv << "deviceSetting/reportingInterval" << QVariant(64800) << Passes;
    QTest::newRow("sv report 1081 min") << Sv << "deviceSetting/reportingInterval" << QVariant(64860) << Asks;
    QTest::newRow("sv report part minute") << Sv << "deviceSetting/reportingInterval" << QVariant(630) << Asks;
    QTest::newRow("sv report text") << Sv << "deviceSetting/reportingInterval" << QVariant("ten") << Refused;
    QTest::newRow("sv unit item 2") << Sv << "deviceSetting/tempUint" << QVariant(2) << Asks;
    QTest::newRow("sv sleep as text") << Sv << "deviceSetting/screenAutoSleep" << QVariant("true") << Passes;
    // Only the RK44-D4 writes the automatic report, and it writes no
    // settings block: what a model's write never sends is never asked about.
    QTest::newRow("d4 auto report 2") << D4 << "deviceSetting/autoReport" << QVariant("2") << Asks;
    QTest::newRow("sv auto report 2") << Sv << "deviceSetting/autoReport" << QVariant("2") << Passes;
    QTest::newRow("d4 unit item 2") << D4 << "deviceSetting/tempUint" << QVariant(2) << Passes;
    QTest::newRow("sv other model layout") << Sv << "deviceSetting/productpn" << QVariant("HB407-IN865-0000-CO2")
                                           << Refused;
    // Calibrations: the page's limits (tenths of a degree, half percents),
    // for the slots the model's plan writes.
    QTest::newRow("co2 temp calibration 3276") << Co2 << "deviceSetting/calibrationTempValue" << QVariant(32760)
                                               << Passes;
    QTest::newRow("co2 temp calibration 3277") << Co2 << "deviceSetting/calibrationTempValue" << QVariant(32770)
                                               << Refused;
    // The RK44-D4 writes no settings block: its calibration pair is its own.
    QTest::newRow("d4 temp calibration 101") << D4 << "deviceSetting/calibrationTempValue" << QVariant(1010)
                                             << Passes;
    QTest::newRow("d4 pair temperature 101")
        << D4 << "deviceSetting/tempCalibration;deviceSetting/allowCalibration;deviceSetting/humiCalibration"
        << QVariant(QVariantList{1010, "1", "0"}) << Asks;
    QTest::newRow("co2 humi calibration 101") << Co2 << "deviceSetting/calibrationHumiValue" << QVariant(202)
                                              << Asks;
    QTest::newRow("co2 co2 calibration text") << Co2 << "deviceSetting/calibrationCo2Value" << QVariant("abc")
                                              << Refused;
    QTest::newRow("co2 co2 calibration high") << Co2 << "deviceSetting/calibrationCo2Value" << QVariant("5001")
                                              << Asks;
    QTest::newRow("co2 co2 calibration on empty") << Co2 << "deviceSetting/calibrationCo2Value" << QVariant("")
                                                  << Refused;
    QTest::newRow("co2 illumination off empty") << Co2 << "deviceSetting/calibrationIllumiValue" << QVariant("")
                                                << Passes;
    // A slot the model's plan does not write: nothing of it is sent.
    QTest::newRow("sv co2 calibration not written") << Sv << "deviceSetting/calibrationCo2Value" << QVariant("abc")
                                                    << Passes;
    QTest::newRow("sv humi calibration not written") << Sv << "deviceSetting/calibrationHumiValue" << QVariant(202)
                                                     << Passes;
    QTest::newRow("d4 pair allowed without humidity") << D4 << "deviceSetting/allowCalibration" << QVariant("1")
                                                  << Refused;
    // Thresholds: the temperature group's bounds on both scales; no rule
    // between the bounds. Several changes: paths apart by ";", their values
    // in a list.
    const QString bounds = "deviceSetting/thresholdGreater;deviceSetting/thresholdGreater2";
    QTest::newRow("kd400 threshold above 800 C") << Kd400 << bounds << QVariant(QVariantList{8010, 14738}) << Asks;
    QTest::newRow("kd400 threshold at 800 C") << Kd400 << bounds << QVariant(QVariantList{8000, 14720}) << Passes;
    QTest::newRow("kd400 threshold bounds equal") << Kd400 << bounds << QVariant(QVariantList{50, 410}) << Passes;
    QTest::newRow("kd400 threshold off bounds equal")
        << Kd400 << "deviceSetting/thresholdEnable;deviceSetting/thresholdGreater;deviceSetting/thresholdLess;"
                    "deviceSetting/thresholdGreater2;deviceSetting/thresholdLess2"
        << QVariant(QVariantList{false, "0", "0", "320", "320"}) << Passes;
    // A rule of the upper bound alone (kind 2), as the page writes it: the
    // lower bound it leaves empty is no value of the rule.
    QTest::newRow("kd400 threshold one bound")
        << Kd400 << "deviceSetting/thresholdMode;deviceSetting/thresholdLess;deviceSetting/thresholdLess2"
        << QVariant(QVariantList{2, "", ""}) << Passes;
    // An empty bound the rule (kind 4: both) uses is none at all.
    QTest::newRow("kd400 threshold bound in use left empty")
        << Kd400 << "deviceSetting/thresholdLess;deviceSetting/thresholdLess2" << QVariant(QVariantList{"", ""})
        << Refused;
    // The twin the page computes from the bound it shows.
    QTest::newRow("kd400 threshold twin off by 10")
        << Kd400 << "deviceSetting/thresholdGreater2" << QVariant(870) << Asks;
    QTest::newRow("kd400 threshold twin of a bound in use left empty")
        << Kd400 << "deviceSetting/thresholdGreater2" << QVariant("") << Refused;
    QTest::newRow("kd400 threshold in Fahrenheit")
        << Kd400 << "deviceSetting/tempUint;deviceSetting/thresholdGreater;deviceSetting/thresholdGreater2"
        << QVariant(QVariantList{1, 8000, 14720}) << Passes;
    // The RK44-D4 keeps its rule without a switch or a second scale: a
    // Fahrenheit bound edited away from its Celsius twin would be dropped
    // unsaid, so the file is refused by its name; one that agrees passes.
    QTest::newRow("d4 Fahrenheit bound edited") << D4 << "deviceSetting/thresholdGreater2" << QVariant(9999)
                                                << Refused;
    QTest::newRow("d4 Fahrenheit bound of its twin") << D4 << "deviceSetting/thresholdGreater2" << QVariant(861)
                                                     << Passes;
    QTest::newRow("d4 threshold switch not written") << D4 << "deviceSetting/thresholdEnable" << QVariant("7")
                                                     << Passes;
    QTest::newRow("kd400 threshold above 1472 F")
        << Kd400 << "deviceSetting/tempUint;deviceSetting/thresholdGreater;deviceSetting/thresholdGreater2"
        << QVariant(QVariantList{1, 8010, 14738}) << Asks;
    // A sensor whose form shows no threshold row: no page shows its bounds.
    QTest::newRow("sv threshold bounds of no row") << Sv << "deviceSetting/thresholdGreater" << QVariant(50) << Asks;
    // The single calibration value of the quantity the model shows, raw:
    // the soil moisture's in half percents, -16000 to 16000 % on the page.
    QTest::newRow("vf8 calibration -32768") << Vf8 << "deviceSetting/calibrationSVValue" << QVariant(-32768) << Asks;
    QTest::newRow("vf8 calibration -32001") << Vf8 << "deviceSetting/calibrationSVValue" << QVariant(-32001) << Asks;
    QTest::newRow("vf8 calibration -32000") << Vf8 << "deviceSetting/calibrationSVValue" << QVariant(-32000)
                                            << Passes;
    QTest::newRow("vf8 calibration -32769") << Vf8 << "deviceSetting/calibrationSVValue" << QVariant(-32769)
                                            << Refused;
    QTest::newRow("vf8 abnormal value 5") << Vf8 << "deviceSetting/abnormalValue" << QVariant(5) << Asks;
    QTest::newRow("vf8 abnormal value 90") << Vf8 << "deviceSetting/abnormalValue" << QVariant(90) << Passes;
    QTest::newRow("vf8 abnormal range of another") << Vf8 << "deviceSetting/abnormalRange" << QVariant(200) << Asks;
    // The soil bounds 0 to 100 %, stored in half percents.
    QTest::newRow("vf8 threshold 100 %") << Vf8 << "deviceSetting/thresholdGreater" << QVariant("200") << Passes;
    QTest::newRow("vf8 threshold 100.5 %") << Vf8 << "deviceSetting/thresholdGreater" << QVariant("201") << Asks;
    QTest::newRow("vf8 continue time 31") << Vf8 << "deviceSetting/thresholdContinue" << QVariant("31") << Asks;
    // The rule's duration and lock time where the page hides their rows: the
    // rule off in the file, or a row that has none (the CO2 row). The write
    // sends them: a value other than the device's own is asked about as one
    // no page shows, whatever its range; left empty with the rule off it is
    // the device's own (emptyFieldOfAGroupThatIsOff).
    const QString ruleOff = "deviceSetting/thresholdEnable;deviceSetting/";
    QTest::newRow("vf8 rule off, continue time 7") << Vf8 << ruleOff + "thresholdContinue"
                                                   << QVariant(QVariantList{false, "7"}) << Asks;
    QTest::newRow("vf8 rule off, lock time 9") << Vf8 << ruleOff + "thresholdLock"
                                               << QVariant(QVariantList{false, "9"}) << Asks;
    QTest::newRow("vf8 rule off, lock time 31") << Vf8 << ruleOff + "thresholdLock"
                                                << QVariant(QVariantList{false, "31"}) << Asks;
    QTest::newRow("vf8 rule off, lock time left empty") << Vf8 << ruleOff + "thresholdLock"
                                                        << QVariant(QVariantList{false, ""}) << Passes;
    QTest::newRow("vf8 rule off, the device's own times") << Vf8 << ruleOff + "thresholdLock"
                                                          << QVariant(QVariantList{false, "10"}) << Passes;
    QTest::newRow("vf8 rule on, continue time 7") << Vf8 << "deviceSetting/thresholdContinue" << QVariant("7")
                                                  << Passes;
    QTest::newRow("vf8 rule on, lock time 9") << Vf8 << "deviceSetting/thresholdLock" << QVariant("9") << Passes;
    QTest::newRow("kd400 rule off, continue time 7") << Kd400 << ruleOff + "thresholdContinue"
                                                     << QVariant(QVariantList{false, "7"}) << Asks;
    QTest::newRow("kd400 rule on, continue time 7") << Kd400 << "deviceSetting/thresholdContinue" << QVariant("7")
                                                    << Passes;
    QTest::newRow("co2 row without a duration, continue time 7") << Co2 << "deviceSetting/thresholdContinue"
                                                                 << QVariant("7") << Asks;
    QTest::newRow("co2 row without a lock time, lock time 9") << Co2 << "deviceSetting/thresholdLock"
                                                              << QVariant("9") << Asks;
    QTest::newRow("co2 row without times, the device's own") << Co2 << "deviceSetting/thresholdLock"
                                                             << QVariant(10) << Passes;
    QTest::newRow("d4 rule off, lock time 9") << D4 << ruleOff + "thresholdLock"
                                              << QVariant(QVariantList{false, "9"}) << Asks;
    // A group of the calibration switched off hides its value too.
    QTest::newRow("co2 illumination calibration off, value 5")
        << Co2 << "deviceSetting/calibrationIllumiValue" << QVariant("5") << Asks;
    QTest::newRow("co2 CO2 calibration on, value -40")
        << Co2 << "deviceSetting/calibrationCo2Value" << QVariant("-40") << Passes;
    QTest::newRow("vf8 hidden Fahrenheit bound") << Vf8 << "deviceSetting/thresholdGreater2" << QVariant(999)
                                                 << Asks;
    QTest::newRow("sv calibration of no row") << Sv << "deviceSetting/calibrationSVValue" << QVariant(-32768) << Asks;
    QTest::newRow("sv threshold text") << Sv << "deviceSetting/thresholdLess" << QVariant("low") << Refused;
    QTest::newRow("sv threshold continue text") << Sv << "deviceSetting/thresholdContinue" << QVariant("x")
                                                << Refused;
    QTest::newRow("sv threshold interval part minute")
        << Sv << "deviceSetting/thresholdDataCollectInterval" << QVariant(90) << Asks;
    // A cabled sensor takes no collecting interval under a minute (over the
    // reader its image does: collectingIntervalUnderAMinute); the RK44-D4's
    // write never sends one.
    QTest::newRow("sv threshold interval 59 s")
        << Sv << "deviceSetting/thresholdDataCollectInterval" << QVariant(59) << Refused;
    QTest::newRow("sv threshold interval 0")
        << Sv << "deviceSetting/thresholdDataCollectInterval" << QVariant(0) << Refused;
    QTest::newRow("d4 threshold interval 3000000002")
        << D4 << "deviceSetting/thresholdDataCollectInterval" << QVariant(3000000002.0) << Passes;
    QTest::newRow("d4 threshold interval 30 s")
        << D4 << "deviceSetting/thresholdDataCollectInterval" << QVariant(30) << Passes;
    QTest::newRow("sv hidden serial port") << Sv << "lorawan_apply/loraBasic/rs232Port" << QVariant("0") << Asks;
    QTest::newRow("sv hidden serial port 1") << Sv << "lorawan_apply/loraBasic/rs232Port" << QVariant("1") << Passes;
    QTest::newRow("sv hidden serial port text") << Sv << "lorawan_apply/loraBasic/rs232Port" << QVariant("x")
                                                << Refused;
    QTest::newRow("sv lora of the sensor") << Sv << "lorawan_apply/loraBasic/appPort" << QVariant("300") << Refused;
}

void TestConfigCheck::values()
{
    QFETCH(Family, family);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(Outcome, outcome);
    QVariant device = object(family);
    const QStringList paths = path.isEmpty() ? QStringList() : path.split(QLatin1Char(';'));
    for (int i = 0; i < paths.size(); ++i)
        setAt(device, paths.at(i).split(QLatin1Char('/')), paths.size() > 1 ? value.toList().at(i) : value);
    const Verdict verdict = check(device.toMap(), connected(family));
    QStringList asked;
    for (const Unoffered &u : verdict.unoffered)
        asked << u.map + QLatin1Char('/') + u.key;
    const Outcome got = verdict.refusal ? Refused : verdict.unoffered.isEmpty() ? Passes : Asks;
    if (got != outcome)
        QFAIL(qPrintable(QStringLiteral("outcome %1; refused at %2 %3: %4; asked about %5")
                             .arg(int(got))
                             .arg(verdict.refusal ? verdict.refusal->map : QString(),
                                  verdict.refusal ? verdict.refusal->key : QString(),
                                  verdict.refusal ? verdict.refusal->reason : QString(), asked.join(' '))));
    if (got == Refused && !path.isEmpty())
        QCOMPARE(verdict.refusal->map, path.section(QLatin1Char('/'), 0, 0));
    // A question names the value the row changed, and nothing else.
    if (got == Asks) {
        QCOMPARE(verdict.unoffered.size(), 1);
        bool named = false;
        for (const QString &p : paths)
            named = named || p.startsWith(asked.first()) || asked.first().startsWith(p);
        QVERIFY2(named, qPrintable(asked.first()));
    }
}

void TestConfigCheck::failureNamesMapAndKey()
{
    QVariant device = object(P4);
    setAt(device, {"44P4_serial", "channelData", "1", "slaveid1"}, "300");
    const std::optional<Failure> failure = check(device.toMap(), connected(P4)).refusal;
    QVERIFY(failure);
    QCOMPARE(failure->map, QStringLiteral("44P4_serial"));
    QCOMPARE(failure->key, QStringLiteral("channelData/1/slaveid1"));
    QCOMPARE(failure->caption, QStringLiteral("Serial: channel row 2, Slave ID"));
    QVERIFY2(failure->reason.contains("300"), qPrintable(failure->reason));
    QCOMPARE(refusalText(*failure),
             QStringLiteral("Failed Import! Serial: channel row 2, Slave ID: %1. Nothing was imported.")
                 .arg(failure->reason));
    QCOMPARE(partName(failure->map), QStringLiteral("the serial settings"));
    QCOMPARE(partName("lorawan_apply"), QStringLiteral("the LoRaWAN settings"));
}

// The rows of the table: values the device takes and the page does
// not offer are asked about with the caption, the value and the page's
// offer; a value past what the device holds is refused with the same.
void TestConfigCheck::restoredValuesAreNamed_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("said");  // the question's line or the refusal's text

    QTest::newRow("D4 report interval 45 min")
        << D4 << "deviceSetting/reportingInterval" << QVariant(2700)
        << "Device Settings: Reporting Interval: 45 min (the page offers 1 to 30 min)";
    QTest::newRow("P4 report interval 3000000000 s")
        << P4 << "44P4_basic/reportingInterval" << QVariant("3000000000")
        << "Basic: Reporting Interval (s): \"3000000000\" (the page offers 60 to 65535 s)";
    QTest::newRow("P4 report interval past 32 bits")
        << P4 << "44P4_basic/reportingInterval" << QVariant("4294967296")
        << "Failed Import! Basic: Reporting Interval (s): 4294967296 is outside 0 - 4294967295. Nothing was imported.";
    QTest::newRow("data rate past the list")
        << P4 << "lorawan_apply/loraBasic/datarate" << QVariant(9)
        << "LoRaWAN Basic: Datarate: 9 (the page offers one of its 6 items)";
    QTest::newRow("a hand-edited number")
        << Sv << "deviceSetting/thresholdContinue" << QVariant("ten")
        << "Failed Import! Threshold: Continue Time (min): \"ten\" is not a number. Nothing was imported.";
    QTest::newRow("a part missing")
        << P4 << "44P4_gpio" << QVariant()
        << "Failed Import! The GPIO settings: missing from the file. Nothing was imported.";
    // The channel table as a whole: each row names a channel of the device,
    // and each channel takes one row.
    QTest::newRow("two rows for channel 1")
        << P4 << "44P4_serial/channelData/1/num" << QVariant(1)
        << "Failed Import! Serial: channel row 2, Channel ID: 1, the channel of row 1 as well: a channel takes one "
           "row. Nothing was imported.";
    QTest::newRow("a row for channel 0")
        << P4 << "44P4_serial/channelData/0/num" << QVariant(0)
        << "Failed Import! Serial: channel row 1, Channel ID: 0 is no channel of the device, which has channels 1 "
           "to 8. Nothing was imported.";
    // A restore writes the timing of a port the page shows off.
    QTest::newRow("timing of a disabled port")
        << P4 << "44P4_serial/serialEnable;44P4_serial/executionInterval" << QVariant(QVariantList{0, 5})
        << "Serial: Execution Interval (ms): 5 (the page offers 10 to 1000 ms)";
    QTest::newRow("timing of an RS232 port")
        << P4 << "44P4_serial/serialType;44P4_serial/maxRetryTime" << QVariant(QVariantList{"RS232", 6})
        << "Serial: Max Retry Times: 6 (the page offers 0 to 5)";
    QTest::newRow("a channel row of an RS232 port")
        << P4 << "44P4_serial/serialType;44P4_serial/channelData/0/quantity0" << QVariant(QVariantList{"RS232", 10})
        << "Serial: channel row 1, Quantity: 10 (the page offers 1 to 9)";
    // The single calibration value, at the end of what the device holds.
    QTest::newRow("the soil calibration at -32768")
        << Vf8 << "deviceSetting/calibrationSVValue" << QVariant(-32768)
        << "Calibration: value: -32768 (the page offers -32000 to 32000)";
    // The RK44-D4's humidity switch, which the page's one box sets with the
    // temperature's, by its own caption.
    QTest::newRow("the humidity's own calibration switch")
        << D4 << "deviceSetting/humiCalibrationEnable" << QVariant(1)
        << "Device Settings: Calibration of the humidity: 1 (the page offers the same as Device Settings: "
           "Calibration)";
    // The row's interval field offers 1 to 30 min: a backup's hour, which
    // the sensor holds, is asked about by the field's own range, not the
    // reporting interval's, and never refuses the file.
    QTest::newRow("the soil row's collecting interval of an hour")
        << Vf8 << "deviceSetting/thresholdDataCollectInterval" << QVariant(3600)
        << "Threshold: Data Collecting Interval: 60 min (the page offers 1 to 30 min)";
    QTest::newRow("the soil row's collecting interval of 90 s")
        << Vf8 << "deviceSetting/thresholdDataCollectInterval" << QVariant(90)
        << "Threshold: Data Collecting Interval: 90 s (the page offers 1 to 30 min)";
    // The RK44-D4 keeps its bounds in degrees Celsius alone.
    QTest::newRow("the RK44-D4's Fahrenheit bound edited")
        << D4 << "deviceSetting/thresholdGreater2" << QVariant(1000)
        << "Failed Import! Threshold: greater than (\u00b0F): 1000, where Threshold: greater than holds 300: the "
           "\u00b0F and \u00b0C values disagree, and the device keeps only Threshold: greater than. Nothing was "
           "imported.";
    // A settings block's switch is named, not the block.
    QTest::newRow("a text in a slot's collection switch")
        << Co2 << "deviceSetting/dataCollectionCo2" << QVariant("on")
        << "Failed Import! Data Collection: CO2: \"on\" is not a number. Nothing was imported.";
    QTest::newRow("-1 in a slot's calibration switch")
        << Co2 << "deviceSetting/calibrationTempEnable" << QVariant(-1)
        << "Failed Import! Calibration: Temperature: -1 is outside 0 - 255. Nothing was imported.";
    QTest::newRow("another model's settings")
        << D4 << "deviceSetting/productpn" << QVariant("RK44P4-EU868-0000-0001")
        << "Failed Import! Device Settings: the model the settings are for: \"RK44P4-EU868-0000-0001\", another "
           "model than this RK44-D4-KR920-0000-0001. Nothing was imported.";
}

void TestConfigCheck::restoredValuesAreNamed()
{
    QFETCH(Family, family);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QString, said);
    QVariant device = object(family);
    const QStringList paths = path.split(QLatin1Char(';'));
    for (int i = 0; i < paths.size(); ++i)
        setAt(device, paths.at(i).split('/'), paths.size() > 1 ? value.toList().at(i) : value);
    const Verdict verdict = check(device.toMap(), connected(family));
    if (verdict.refusal) {
        QCOMPARE(refusalText(*verdict.refusal), said);
        return;
    }
    QCOMPARE(verdict.unoffered.size(), 1);
    QVERIFY2(questionText(verdict.unoffered).contains(said), qPrintable(questionText(verdict.unoffered)));
}

// What the connected device holds is never asked about, nor judged by a
// rule between two fields: its own export restores onto it as it is (an
// RK44-P4 on firmware 1.44 reporting every 300 s and polling every 600 s,
// which the page would not let anyone type).
void TestConfigCheck::ownValuesAreNeverAsked()
{
    QVariant device = object(P4);
    setAt(device, {"44P4_basic", "reportingInterval"}, "300");
    setAt(device, {"44P4_ai", "dataCollectInterval"}, 600);
    setAt(device, {"44P4_serial", "maxRetryTime"}, 9);
    Device p4 = connected(P4);
    p4.firmware = "01.44";
    const Verdict before = check(device.toMap(), p4);
    QVERIFY(!before.refusal);
    QCOMPARE(before.unoffered.size(), 1);
    QCOMPARE(before.unoffered.first().key, QStringLiteral("maxRetryTime"));
    // The device holds 9 retries, as its page read them (a text).
    QVariantMap serial = p4.held.value("44P4_serial");
    serial.insert("maxRetryTime", "9");
    p4.held.insert("44P4_serial", serial);
    const Verdict after = check(device.toMap(), p4);
    QVERIFY(!after.refusal);
    QVERIFY(after.unoffered.isEmpty());
}

// The import sends the file over what the device holds: a value that stands
// for the device's own goes as the device's bytes (a switch it keeps as 231,
// a text whose bytes are not UTF-8), a key the file leaves out goes as the
// device holds it, never as 0; a plan the file did not collect stays empty.
void TestConfigCheck::whatTheFileLeavesIsTheDevicesOwn()
{
    QVariantMap device = object(Sv);
    QVariantMap settings = device.value("deviceSetting").toMap();
    settings.remove("thresholdDataCollectInterval");
    settings.insert("screenAutoSleep", true);
    settings.insert("dataCollectionCo2", false);
    settings.insert("reportingInterval", 1200);
    device.insert("deviceSetting", settings);
    QVariantMap apply = device.value("lorawan_apply").toMap();
    QVariantMap basic = apply.value("loraBasic").toMap();
    basic.insert("appEui", QString::fromLatin1("70b3d57ed0000001"));
    apply.insert("loraBasic", basic);
    apply.insert("loraChannel", QVariantMap());
    device.insert("lorawan_apply", apply);

    Device sv = connected(Sv);
    sv.held.insert("deviceSetting", {{"thresholdDataCollectInterval", "900"}, {"screenAutoSleep", "231"},
                                     {"dataCollectionCo2", 17},
                                     {"reportingInterval", "600"}, {"description", QByteArray("S\xfc" "d")}});
    sv.held.insert("loraBasic", {{"appEui", QByteArray("70B3D57ED0000001")}, {"datarate", "5"}});
    sv.held.insert("loraChannel", {{"fre0", "868100000"}});
    const QVariantMap sent = overDevice(device, sv);
    const QVariantMap s = sent.value("deviceSetting").toMap();
    QCOMPARE(s.value("thresholdDataCollectInterval"), QVariant("900"));
    QCOMPARE(s.value("screenAutoSleep"), QVariant("231"));
    // Off in the file, on on the device: the file's.
    QCOMPARE(s.value("dataCollectionCo2"), QVariant(false));
    QCOMPARE(s.value("reportingInterval"), QVariant(1200));
    QCOMPARE(s.value("description"), QVariant(QByteArray("S\xfc" "d")));
    const QVariantMap a = sent.value("lorawan_apply").toMap();
    // A text that differs goes as the file holds it.
    QCOMPARE(a.value("loraBasic").toMap().value("appEui"), QVariant(QString::fromLatin1("70b3d57ed0000001")));
    QCOMPARE(a.value("loraBasic").toMap().value("datarate"), QVariant("5"));
    QCOMPARE(a.value("loraChannel").toMap(), QVariantMap());
}

// Over the NFC reader the sensor's image keeps the report and collecting
// intervals in 16 bits, where a cable carries 32: the worker's write and the
// import's check refuse a wider value there, and take it on a cable.
void TestConfigCheck::sensorImageHoldsIntervalsIn16Bits()
{
    for (const char *key : {"reportingInterval", "thresholdDataCollectInterval"}) {
        QVariantMap settings = object(Sv).value("deviceSetting").toMap();
        settings.insert(key, 65520 + 60);
        const SensorSettings::ModelPlan &plan = SensorSettings::planFor(settings.value("productpn").toString());
        const QVector<SensorSettings::Step> steps{SensorSettings::Step::ReportInterval,
                                                  SensorSettings::Step::CollectInterval};
        QVERIFY(!SensorSettings::misfit(settings, steps, plan, nullptr, false));
        QVERIFY(SensorSettings::misfit(settings, steps, plan, nullptr, true));
        settings.insert(key, 65520);
        QVERIFY(!SensorSettings::misfit(settings, steps, plan, nullptr, true));
    }
    QVariant device = object(Sv);
    setAt(device, {"deviceSetting", "reportingInterval"}, 65580);
    Device sensor = connected(Sv);
    QVERIFY(!check(device.toMap(), sensor).refusal);
    sensor.nfc = true;
    const std::optional<Failure> failure = check(device.toMap(), sensor).refusal;
    QVERIFY(failure);
    QCOMPARE(failure->key, QStringLiteral("reportingInterval"));
    QCOMPARE(failure->reason, QStringLiteral("65580 is outside 0 - 65535"));
}

// A collecting interval is judged by what the device holds, as held values
// are: over the reader a sensor's image keeps any 16-bit interval, so a
// backup's 30 s goes onto another sensor of its model (asked about, since no
// page offers it) and back onto its own unasked; a cabled sensor takes none
// under a minute, and the file is refused by the interval's name.
void TestConfigCheck::collectingIntervalUnderAMinute()
{
    QVariant device = object(Vf8);
    setAt(device, {"deviceSetting", "thresholdDataCollectInterval"}, 30);
    Device sensor = connected(Vf8);
    sensor.nfc = true;
    const Verdict other = check(device.toMap(), sensor);
    QVERIFY(!other.refusal);
    QCOMPARE(other.unoffered.size(), 1);
    QCOMPARE(other.unoffered.first().key, QStringLiteral("thresholdDataCollectInterval"));
    QCOMPARE(other.unoffered.first().value, QStringLiteral("30 s"));
    QVariantMap settings = sensor.held.value("deviceSetting");
    settings.insert("thresholdDataCollectInterval", "30");
    sensor.held.insert("deviceSetting", settings);
    const Verdict own = check(device.toMap(), sensor);
    QVERIFY(!own.refusal);
    QVERIFY(own.unoffered.isEmpty());
    sensor.nfc = false;
    const std::optional<Failure> cabled = check(device.toMap(), sensor).refusal;
    QVERIFY(cabled);
    QCOMPARE(cabled->key, QStringLiteral("thresholdDataCollectInterval"));
}

// A value of another kind than its setting's (true for a number, a list or
// an object for one value, a port type no list has) is no value of it: the
// import refuses the file by the setting's caption before anything is sent,
// as it goes (over what the device holds, which once took true for any
// number but 0 and wrote the device's own). A switch takes true.
void TestConfigCheck::wrongKindsAreRefusedByName_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("caption");  // empty: the file passes
    const QVariant yes(true);
    const QVariant list(QVariantList{1, 2});
    const QVariant object(QVariantMap{{"a", 1}});
    QTest::newRow("true for the P4 report interval") << P4 << "44P4_basic/reportingInterval" << yes
                                                     << "Basic: Reporting Interval (s)";
    QTest::newRow("true for the app port") << P4 << "lorawan_apply/loraBasic/appPort" << yes
                                           << "LoRaWAN Basic: Application Port";
    QTest::newRow("true for a slave id") << P4 << "44P4_serial/channelData/1/slaveid1" << yes
                                         << "Serial: channel row 2, Slave ID";
    QTest::newRow("true for the description") << P4 << "44P4_basic/description" << yes << "Basic: Description";
    QTest::newRow("true for a channel's frequency") << P4 << "lorawan_apply/loraChannel/fre0" << yes
                                                    << "LoRaWAN Channel: Channel 0 frequency";
    QTest::newRow("true for a hidden data rate") << Vf8 << "lorawan_apply/loraBasic/datarate" << yes
                                                 << "LoRaWAN Basic: Datarate";
    QTest::newRow("true for a sensor's report interval") << Sv << "deviceSetting/reportingInterval" << yes
                                                         << "Device Settings: Reporting Interval";
    QTest::newRow("true for a hidden threshold bound") << Sv << "deviceSetting/thresholdGreater" << yes
                                                       << "Threshold: greater than";
    QTest::newRow("a list for the P4 report interval") << P4 << "44P4_basic/reportingInterval" << list
                                                       << "Basic: Reporting Interval (s)";
    QTest::newRow("a list for a hidden frequency") << P4 << "lorawan_apply/loraChannel/fre5" << list
                                                   << "LoRaWAN Channel: Channel 5 frequency";
    QTest::newRow("an object for a calibration") << Co2 << "deviceSetting/calibrationCo2Value" << object
                                                 << "Calibration: CO2 value";
    QTest::newRow("an object for a hidden port") << Sv << "lorawan_apply/loraBasic/rs232Port" << object
                                                 << "LoRaWAN Basic: RS232 Port";
    QTest::newRow("a number past a byte") << P4 << "44P4_gpio/gpio2Type" << QVariant(256)
                                          << "GPIO: GPIO2 Interface Type";
    QTest::newRow("a port type no list has") << P4 << "44P4_serial/serialType" << QVariant("Zz9 \u00e9")
                                             << "Serial: Interface Type";
    QTest::newRow("a number for the port type") << P4 << "44P4_serial/serialType" << QVariant(42)
                                                << "Serial: Interface Type";
    QTest::newRow("a list for the D4's humidity switch") << D4 << "deviceSetting/humiCalibrationEnable" << list
                                                         << "Device Settings: Calibration of the humidity";
    // Switches take true and false, whatever form of them the format keeps.
    QTest::newRow("true for the keep-last switch") << P4 << "44P4_gpio/gpioKeepLastValue" << yes << QString();
    QTest::newRow("true for an output switch") << P4 << "44P4_basic/outEn2" << yes << QString();
    QTest::newRow("true for the threshold switch") << Kd400 << "deviceSetting/thresholdEnable" << yes << QString();
    QTest::newRow("true for a row's sign") << P4 << "44P4_serial/channelData/0/sign0" << yes << QString();
    QTest::newRow("true for the D4's humidity switch") << D4 << "deviceSetting/humiCalibrationEnable" << yes
                                                       << QString();
    // A number no byte holds is no switch's value, whatever the device holds.
    QTest::newRow("256 for the keep-last switch") << P4 << "44P4_gpio/gpioKeepLastValue" << QVariant(256)
                                                  << "GPIO: keep last value when power off";
    QTest::newRow("garbage for which tabs are written") << D4 << "lorawan_apply/channelModify" << QVariant("Zz9")
                                                        << "LoRaWAN: whether the Channel tab is written";
}

void TestConfigCheck::wrongKindsAreRefusedByName()
{
    QFETCH(Family, family);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(QString, caption);
    QVariant file = object(family);
    setAt(file, path.split('/'), value);
    // The device holds the file's own values: most keys changed here hold a
    // number but 0, which true once stood for.
    const Device device = connected(family);
    const Verdict verdict = check(overDevice(file.toMap(), device), device);
    if (caption.isEmpty()) {
        QVERIFY2(!verdict.refusal, qPrintable(verdict.refusal ? refusalText(*verdict.refusal) : QString()));
        return;
    }
    QVERIFY2(verdict.refusal, qPrintable(path));
    QCOMPARE(verdict.refusal->caption, caption);
    QVERIFY(verdict.unoffered.isEmpty());
    const QString said = refusalText(*verdict.refusal);
    QVERIFY2(said.startsWith("Failed Import! " + caption + ": "), qPrintable(said));
}

void TestConfigCheck::everyValueOfEveryKind_data()
{
    QTest::addColumn<int>("base");
    for (int b = 0; b < FileKinds::bases().size(); ++b)
        QTest::newRow(FileKinds::bases().at(b).name) << b;
}

// Every value of a model's own file, given each other kind in turn: the
// import refuses the file by a value's name, or writes it whole with the
// value as the file holds it, and asks only about what it writes. No value
// is skipped without a word (filekinds.h).
void TestConfigCheck::everyValueOfEveryKind()
{
    QFETCH(int, base);
    const FileKinds::Base &b = FileKinds::bases().at(base);
    QVERIFY2(FileKinds::judge(b.file, {}, b.device).isEmpty(), "the model's own file");
    QVERIFY(!check(b.file, b.device).refusal);
    QStringList problems;
    int refused = 0;
    int tried = 0;
    for (const QStringList &path : FileKinds::leaves(b.file)) {
        for (int k = 0; k < int(FileKinds::Kind::KindCount); ++k) {
            const QVariant value = FileKinds::valueOf(FileKinds::Kind(k));
            const QVariantMap file = FileKinds::withValue(b.file, path, value);
            ++tried;
            if (check(overDevice(file, b.device), b.device).refusal)
                ++refused;
            for (const QString &p : FileKinds::judge(file, {path}, b.device))
                problems << QStringLiteral("%1 = %2: %3").arg(path.join('/'), value.toString(), p);
        }
    }
    QVERIFY(tried > 100);
    QVERIFY(refused > tried / 4);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

void TestConfigCheck::everyFamilyNeedsItsMaps_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QString>("map");
    QTest::newRow("p4 basic") << P4 << "44P4_basic";
    QTest::newRow("p4 ai") << P4 << "44P4_ai";
    QTest::newRow("p4 gpio") << P4 << "44P4_gpio";
    QTest::newRow("p4 serial") << P4 << "44P4_serial";
    QTest::newRow("p4 lora") << P4 << "lorawan_apply";
    QTest::newRow("d4 settings") << D4 << "deviceSetting";
    QTest::newRow("d4 lora") << D4 << "lorawan_apply";
    QTest::newRow("sv settings") << Sv << "deviceSetting";
    QTest::newRow("sv lora") << Sv << "lorawan_apply";
}

void TestConfigCheck::everyFamilyNeedsItsMaps()
{
    QFETCH(Family, family);
    QFETCH(QString, map);
    for (const QVariant &replacement : {QVariant(), QVariant(QVariantList()), QVariant(QStringLiteral("{}"))}) {
        QVariantMap device = object(family);
        if (replacement.isValid())
            device.insert(map, replacement);
        else
            device.remove(map);
        const std::optional<Failure> failure = check(device, connected(family)).refusal;
        QVERIFY(failure);
        QCOMPARE(failure->map, map);
    }
    // A connected model of no family takes no file at all.
    Device other = connected(family);
    other.productName = QStringLiteral("RK5277");
    QVERIFY(check(object(family), other).refusal);
}

void TestConfigCheck::regionOfAnImport_data()
{
    QTest::addColumn<QString>("deviceRegion");
    QTest::addColumn<bool>("resets");     // the device resets on a region change
    QTest::addColumn<QVariant>("planRegion");  // the channel plan's region; an invalid one: no plan
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("name");

    using R = ConfigCheck::RegionPlan;
    QTest::newRow("no channel plan") << "EU868" << true << QVariant() << int(R::NoChange) << QString();
    QTest::newRow("own region") << "EU868" << true << QVariant("EU868") << int(R::NoChange) << "EU868";
    QTest::newRow("own region, trailing blank") << "EU868" << true << QVariant("EU868 ") << int(R::NoChange)
                                                << "EU868";
    QTest::newRow("own region, small letters and blanks") << "EU868" << true << QVariant(" eu868\t")
                                                          << int(R::NoChange) << "EU868";
    QTest::newRow("offered, no reset") << "EU868" << false << QVariant("RU864") << int(R::Change) << "RU864";
    QTest::newRow("offered, in other letters") << "EU868" << false << QVariant("ru864") << int(R::Change) << "RU864";
    QTest::newRow("offered, but it resets") << "EU868" << true << QVariant("IN865") << int(R::NeedsReset) << "IN865";
    QTest::newRow("never offered this device") << "EU868" << false << QVariant("AS923") << int(R::NotOffered)
                                               << "AS923";
    QTest::newRow("KR920 device, EU868 plan") << "KR920" << false << QVariant("EU868") << int(R::NotOffered)
                                              << "EU868";
    QTest::newRow("no known region in the file") << "EU868" << false << QVariant("EU86") << int(R::NotOffered)
                                                 << "EU86";
    QTest::newRow("an empty name") << "EU868" << false << QVariant("") << int(R::NotOffered) << "";
    QTest::newRow("device of no known region") << "XX999" << false << QVariant("EU868") << int(R::NotOffered)
                                               << "EU868";
    QTest::newRow("within a name") << "EU868" << false << QVariant("EU868X") << int(R::NotOffered) << "EU868X";
}

void TestConfigCheck::regionOfAnImport()
{
    QFETCH(QString, deviceRegion);
    QFETCH(bool, resets);
    QFETCH(QVariant, planRegion);
    QFETCH(int, change);
    QFETCH(QString, name);

    ConfigCheck::Device device;
    device.region = deviceRegion;
    device.regionChangeResets = resets;
    QVariantMap apply{{"channelModify", planRegion.isValid()}, {"frequenceName", planRegion}};
    if (planRegion.isValid())
        apply.insert("loraChannel", QVariantMap{{"frequenceName", planRegion}, {"fixedFre", false}});
    const QVariantMap file{{"lorawan_apply", apply}};
    const ConfigCheck::RegionPlan plan = ConfigCheck::importRegion(file, device);
    QCOMPARE(int(plan.change), change);
    QCOMPARE(plan.name, name);

    // Spelled as the page spells it, in both places the write reads it.
    if (plan.change != ConfigCheck::RegionPlan::NotOffered && !plan.name.isEmpty()) {
        const QVariantMap renamed = ConfigCheck::withRegionName(file, plan.name).value("lorawan_apply").toMap();
        QCOMPARE(renamed.value("frequenceName").toString(), name);
        QCOMPARE(renamed.value("loraChannel").toMap().value("frequenceName").toString(), name);
    }
}

namespace {

// What the device holds of a key of the file, where its write sends it as a
// whole number; null for a key no such write sends. sent: whether the
// family's write sends it at all.
const DeviceField *describedNumber(const QString &top, const QString &key, const QVariantMap &map, Family family,
                                   bool *sent)
{
    *sent = false;
    const DeviceField *field = nullptr;
    if (top.startsWith(QLatin1String("44P4_"))) {
        const QVariantMap restored = ConfigFile::restoring(map);
        *sent = SettingFields::p4Sends(restored, key, true);
        const RequestField *row = key == QLatin1String("dataCollectInterval") ? &SettingFields::P4PollInterval
                                                                              : SettingFields::find(key);
        field = row ? &row->field : nullptr;
    } else if (top == QLatin1String("channelData")) {
        QString stem = key;
        while (!stem.isEmpty() && stem.back().isDigit())
            stem.chop(1);
        for (const RequestField &f : ChannelTable::rowFields()) {
            if (stem == QLatin1String(f.key))
                field = &f.field;
        }
        *sent = field != nullptr;
    } else if (top == QLatin1String("deviceSetting")) {
        const SensorSettings::ModelPlan &plan = SensorSettings::planFor(map.value("productpn").toString());
        const QVector<SensorSettings::Step> steps = family == D4 ? SensorSettings::d4Steps() : plan.steps;
        *sent = SensorSettings::writes(steps, plan, key);
        const RequestField *row = SensorSettings::requestField(key);
        bool slotValue = false;
        for (const SensorSettings::SlotFill &fill : plan.slotFills)
            slotValue = slotValue || (fill.value.key && key == QLatin1String(fill.value.key))
                || (fill.value2.key && key == QLatin1String(fill.value2.key));
        field = row ? &row->field : slotValue ? &SensorSettings::calibrationValueField().field : nullptr;
    } else if (top == QLatin1String("loraBasic")) {
        const LoraRegisters::Field *f = LoraRegisters::field(key);
        *sent = f && f->write != LoraRegisters::WriteForm::None;
        field = f ? &f->device : nullptr;
    }
    return field && field->isInteger() ? field : nullptr;
}

} // namespace

void TestConfigCheck::everySentValueAtTheDevicesEndIsAsked_data()
{
    QTest::addColumn<Family>("family");
    QTest::newRow("RK44-P4") << P4;
    QTest::newRow("RK44-D4") << D4;
    QTest::newRow("SV500-VF8") << Vf8;
    QTest::newRow("SV800-KD400") << Kd400;
    QTest::newRow("SV500-CO2") << Co2;
}

// Every whole number of a file that its write sends, set to either end of
// what the device holds where that end lies outside what the page offers,
// is asked about (or refused, where the file cannot be written as it is):
// one rule for every key, none written unasked. A key the write does not
// send is never asked about. The few values a page takes over the device's
// whole range are named.
void TestConfigCheck::everySentValueAtTheDevicesEndIsAsked()
{
    QFETCH(Family, family);
    // Values whose page takes every value the device holds (a channel's
    // slave id, the TVOC calibration, the times of a threshold row that
    // keeps no range of its own), and switches the device keeps as any byte
    // but 0 for on, as the file's true: 255 is the page's "on".
    static const QStringList wholeRange{"slaveid", "calibrationTVOCValue", "thresholdContinue", "thresholdLock"};
    static const QStringList switches{"gpioKeepLastValue", "serialPower", "thresholdEnable"};
    const QVariantMap base = object(family);
    QStringList unasked;
    QStringList askedUnsent;
    int tried = 0;
    auto tryKey = [&](const QStringList &path, const QString &top, const QVariantMap &map, const QString &key) {
        bool sent = false;
        const DeviceField *field = describedNumber(top, key, map, family, &sent);
        if (!field)
            return;
        for (const qint64 end : {field->minimum(), field->maximum()}) {
            const QString name = path.join('/') + QLatin1Char('/') + key;
            QString stem = key;
            while (!stem.isEmpty() && stem.back().isDigit())
                stem.chop(1);
            if (wholeRange.contains(stem) || switches.contains(stem))
                continue;
            QVariant device(base);
            setAt(device, path + QStringList{key}, QVariant(end));
            const Verdict verdict = check(device.toMap(), connected(family));
            ++tried;
            const bool said = verdict.refusal || !verdict.unoffered.isEmpty();
            // An end the page offers is no test of the rule.
            if (sent && !said && !(end == 0 || end == 1 || end == field->minimum()))
                unasked << QStringLiteral("%1 = %2").arg(name).arg(end);
            // A value no write sends is never asked about; where the file
            // changed it away from a twin the write does send (the RK44-D4's
            // Fahrenheit bounds), the file is refused by that value's name.
            if (!sent && !verdict.unoffered.isEmpty())
                askedUnsent << QStringLiteral("%1 = %2").arg(name).arg(end);
            if (!sent && verdict.refusal
                && (verdict.refusal->key != key || !verdict.refusal->reason.contains(QLatin1String("disagree"))))
                askedUnsent << QStringLiteral("%1 = %2 (%3)").arg(name).arg(end).arg(refusalText(*verdict.refusal));
        }
    };
    for (auto it = base.begin(); it != base.end(); ++it) {
        if (it.value().type() != QVariant::Map)
            continue;
        const QVariantMap map = it.value().toMap();
        if (it.key() == QLatin1String("lorawan_apply")) {
            const QVariantMap basic = map.value("loraBasic").toMap();
            for (auto k = basic.begin(); k != basic.end(); ++k)
                tryKey({"lorawan_apply", "loraBasic"}, "loraBasic", basic, k.key());
            continue;
        }
        for (auto k = map.begin(); k != map.end(); ++k) {
            if (k.value().type() == QVariant::List) {
                const QVariantList rows = k.value().toList();
                for (int r = 0; r < rows.size(); ++r) {
                    const QVariantMap row = rows.at(r).toMap();
                    for (auto c = row.begin(); c != row.end(); ++c) {
                        if (c.key() != QLatin1String("num"))
                            tryKey({it.key(), k.key(), QString::number(r)}, "channelData", row, c.key());
                    }
                }
                continue;
            }
            tryKey({it.key()}, it.key(), map, k.key());
        }
    }
    QVERIFY(tried > 10);
    QVERIFY2(unasked.isEmpty(), qPrintable("written unasked: " + unasked.join("; ")));
    QVERIFY2(askedUnsent.isEmpty(), qPrintable("asked, not written: " + askedUnsent.join("; ")));
}

// The Basic tab's rows the LoRaWAN page hides, by the device's profile and
// names (a sensor's model row hides its own).
void TestConfigCheck::hiddenLoraRows_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("modelName");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("RK44-D4") << int(DeviceProfile::D4Group) << "RK44D4" << "RK44D4-KR920-0000-D4"
                             << QStringList{"appPort", "rs232Port", "datarate", "networkId", "workingMode"}
                             << QStringList();
    QTest::newRow("RK44-P4") << int(DeviceProfile::P4Group) << "RK44P4" << "RK44P4-EU868-0000-0001"
                             << QStringList{"datarate", "networkId"} << QStringList{"appPort", "rs232Port"};
    QTest::newRow("SV500-VF8") << int(DeviceProfile::SensorGroup) << "SV500" << "SV500-EU868-VF8-868"
                               << QStringList{"rs232Port", "datarate", "networkId", "workingMode", "loraVersion"}
                               << QStringList{"appPort"};
    QTest::newRow("HB400") << int(DeviceProfile::SensorGroup) << "HB400" << "HB400-EU868-0000-0000-0000-0000"
                           << QStringList{"rs232Port"} << QStringList{"appPort", "loraVersion"};
}

void TestConfigCheck::hiddenLoraRows()
{
    QFETCH(int, group);
    QFETCH(QString, productName);
    QFETCH(QString, modelName);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, shown);
    DeviceProfile profile;
    profile.modelGroup = DeviceProfile::ModelGroup(group);
    profile.loraDevice = true;
    const QStringList got = hiddenLoraBasic(profile, productName, modelName);
    for (const QString &key : hidden)
        QVERIFY2(got.contains(key), qPrintable(key + " shown; hidden: " + got.join(' ')));
    for (const QString &key : shown)
        QVERIFY2(!got.contains(key), qPrintable(key + " hidden"));
}

// A value of a row the connected device's page does not show is asked about
// as such, not with a range of a page the user cannot see.
void TestConfigCheck::hiddenValueSaysNoPageShowsIt()
{
    QVariant device = object(D4);
    setAt(device, {"lorawan_apply", "loraBasic", "appPort"}, "250");
    Device d4 = connected(D4);
    DeviceProfile profile;
    profile.modelGroup = DeviceProfile::D4Group;
    d4.loraHidden = hiddenLoraBasic(profile, d4.productName, d4.modelName);
    const Verdict verdict = check(device.toMap(), d4);
    QVERIFY(!verdict.refusal);
    QCOMPARE(verdict.unoffered.size(), 1);
    const QString question = questionText(verdict.unoffered);
    QVERIFY2(question.contains("LoRaWAN Basic: Application Port: \"250\" (no page shows this value)"),
             qPrintable(question));
    QVERIFY2(!question.contains("the page offers"), qPrintable(question));
    // Its own value is never asked about.
    setAt(device, {"lorawan_apply", "loraBasic", "appPort"}, "");
    QVERIFY(check(device.toMap(), d4).unoffered.isEmpty());
}

void TestConfigCheck::nothingInAnyKey_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QVariant>("nothing");
    const QList<QPair<const char *, QVariant>> nothings{{"null", QVariant::fromValue(nullptr)},
                                                         {"empty text", QVariant(QString())},
                                                         {"[]", QVariant(QVariantList())},
                                                         {"{}", QVariant(QVariantMap())}};
    for (int b = 0; b < FileKinds::bases().size(); ++b) {
        for (const auto &n : nothings)
            QTest::addRow("%s, %s", FileKinds::bases().at(b).name, n.first) << b << n.second;
    }
}

// null, an empty text, [] or {} in any key of any model's own file: the
// import refuses the file by that key's caption, or sends what the file
// holds (an empty text where the setting takes a text or the format means
// one), or the device's own value where the format leaves the key empty on
// purpose (and says so); never 0 or off for want of a value.
void TestConfigCheck::nothingInAnyKey()
{
    QFETCH(int, base);
    QFETCH(QVariant, nothing);
    const FileKinds::Base &b = FileKinds::bases().at(base);
    QStringList problems;
    int refused = 0;
    for (const QStringList &path : FileKinds::leaves(b.file)) {
        const QVariantMap file = FileKinds::withValue(b.file, path, nothing);
        const QString at = path.join('/');
        const Verdict verdict = check(overDevice(file, b.device), b.device);
        if (verdict.refusal) {
            ++refused;
            const QString key = path.mid(1).join('/');
            // By the key's own caption: or, for a part or a tab of the
            // LoRaWAN map that is no single value, by that.
            if (verdict.refusal->map != path.first()
                || (verdict.refusal->key != key && !key.startsWith(verdict.refusal->key + '/')
                    && !verdict.refusal->key.isEmpty() && path.first() != QLatin1String("lorawan_apply")))
                problems << QStringLiteral("%1: refused at %2/%3").arg(at, verdict.refusal->map, verdict.refusal->key);
            if (verdict.refusal->caption.startsWith(QLatin1String("a value of")))
                problems << QStringLiteral("%1: refused without a caption: %2").arg(at, refusalText(*verdict.refusal));
        }
        for (const QString &p : FileKinds::judge(file, {path}, b.device))
            problems << QStringLiteral("%1: %2").arg(at, p);
    }
    QVERIFY(refused > 0);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

// A field of a group the file has off, left empty as the form leaves it:
// the device keeps its own, which the write sends and the question says;
// with the group on the same empty text is refused by its name.
void TestConfigCheck::emptyFieldOfAGroupThatIsOff()
{
    QVariantMap file = object(Co2);
    Device device = connected(Co2);
    QVariantMap held = device.held.value("deviceSetting");
    held.insert("calibrationIllumiValue", "-7");
    device.held.insert("deviceSetting", held);

    const QVariantMap sent = overDevice(file, device);
    QCOMPARE(sent.value("deviceSetting").toMap().value("calibrationIllumiValue"), QVariant("-7"));
    QVERIFY(!check(sent, device).refusal);
    const QList<Unoffered> kept = keptAsTheDeviceHolds(file, device);
    QStringList keys;
    for (const Unoffered &k : kept)
        keys << k.key;
    QVERIFY2(keys.contains("calibrationIllumiValue"), qPrintable(keys.join(' ')));
    // The CO2 calibration is on in the file: its value is no kept one.
    QVERIFY(!keys.contains("calibrationCo2Value"));
    const QString question = questionText({}, "EU868", "RU864", kept);
    QVERIFY2(question.contains("The file leaves these values empty; the import writes them as the device holds "
                               "them:\nCalibration: Illumination value: -7"),
             qPrintable(question));

    // The device's own value not read: nothing to keep, and nothing is sent as 0.
    held.remove("calibrationIllumiValue");
    device.held.insert("deviceSetting", held);
    std::optional<Failure> failure = check(overDevice(file, device), device).refusal;
    QVERIFY(failure);
    QCOMPARE(failure->key, QStringLiteral("calibrationIllumiValue"));

    // The group on: the empty text is no value at all.
    QVariant on = file;
    setAt(on, {"deviceSetting", "calibrationIllumiEnable"}, true);
    held.insert("calibrationIllumiValue", "-7");
    device.held.insert("deviceSetting", held);
    failure = check(overDevice(on.toMap(), device), device).refusal;
    QVERIFY(failure);
    QCOMPARE(failure->key, QStringLiteral("calibrationIllumiValue"));
    QCOMPARE(failure->caption, QStringLiteral("Calibration: Illumination value"));
}

void TestConfigCheck::hiddenRowsInTheQuestion_data()
{
    QTest::addColumn<Family>("family");
    QTest::addColumn<QVariantMap>("edits");       // in the device-settings map
    QTest::addColumn<QStringList>("asked");       // the question's lines of values written as the file holds them
    QTest::addColumn<QStringList>("kept");        // its lines of values written as the device holds them
    const QString continued = "Threshold: Continue Time (min): \"%1\" (no page shows this value)";
    const QString locked = "Threshold: Lock Time (min): \"%1\" (no page shows this value)";
    QTest::newRow("the rule off, a duration and a lock time")
        << Vf8 << QVariantMap{{"thresholdEnable", false}, {"thresholdContinue", "7"}, {"thresholdLock", "9"}}
        << QStringList{continued.arg(7), locked.arg(9)} << QStringList();
    QTest::newRow("the rule off, times past the page's range")
        << Kd400 << QVariantMap{{"thresholdEnable", false}, {"thresholdContinue", "45"}, {"thresholdLock", "60"}}
        << QStringList{continued.arg(45), locked.arg(60)} << QStringList();
    QTest::newRow("the rule off, a lock time left empty")
        << Vf8 << QVariantMap{{"thresholdEnable", false}, {"thresholdContinue", "7"}, {"thresholdLock", ""}}
        << QStringList{continued.arg(7)} << QStringList{"Threshold: Lock Time (min): 10"};
    QTest::newRow("the rule on: the page shows both")
        << Vf8 << QVariantMap{{"thresholdEnable", true}, {"thresholdContinue", "7"}, {"thresholdLock", "9"}}
        << QStringList() << QStringList();
    // The CO2 file leaves the illumination's and the TVOC's calibration
    // values empty, with their calibration off.
    const QString illumination = "Calibration: Illumination value: 0";
    const QString tvoc = "Calibration: TVOC value: 0";
    QTest::newRow("a row without times, the rule on")
        << Co2 << QVariantMap{{"thresholdContinue", "7"}, {"thresholdLock", "9"}}
        << QStringList{continued.arg(7), locked.arg(9)} << QStringList{illumination, tvoc};
    QTest::newRow("the RK44-D4's rule off, a lock time")
        << D4 << QVariantMap{{"thresholdEnable", false}, {"thresholdLock", "9"}} << QStringList{locked.arg(9)}
        << QStringList{"Device Settings: Humidity Calibration: 0"};
    QTest::newRow("a calibration off, its value")
        << Co2 << QVariantMap{{"calibrationIllumiValue", "5"}}
        << QStringList{"Calibration: Illumination value: \"5\" (no page shows this value)"} << QStringList{tvoc};
}

// Where the page hides a row, the question lists its value as the write
// sends it, as one no page shows, whatever range the row would offer; what
// the file leaves empty there is said as the device's own. Every line is a
// value the import sends as the line says.
void TestConfigCheck::hiddenRowsInTheQuestion()
{
    QFETCH(Family, family);
    QFETCH(QVariantMap, edits);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, kept);
    QVariant file = object(family);
    for (auto it = edits.begin(); it != edits.end(); ++it)
        setAt(file, {"deviceSetting", it.key()}, it.value());
    const Device device = connected(family);
    const QList<Unoffered> keptValues = keptAsTheDeviceHolds(file.toMap(), device);
    const QVariantMap sent = overDevice(file.toMap(), device);
    const Verdict verdict = check(sent, device);
    QVERIFY2(!verdict.refusal, qPrintable(verdict.refusal ? refusalText(*verdict.refusal) : QString()));
    const SensorSettings::ModelPlan &plan =
        SensorSettings::planFor(sent.value("deviceSetting").toMap().value("productpn").toString());
    const QVector<SensorSettings::Step> steps = family == D4 ? SensorSettings::d4Steps() : plan.steps;
    QStringList lines;
    for (const Unoffered &u : verdict.unoffered) {
        lines << (u.offer.isEmpty() ? QStringLiteral("%1: %2 (no page shows this value)").arg(u.caption, u.value)
                                    : QStringLiteral("%1: %2 (the page offers %3)").arg(u.caption, u.value, u.offer));
        // Sent, as the file holds it.
        QVERIFY2(SensorSettings::writes(steps, plan, u.key), qPrintable(u.key));
        QCOMPARE(sent.value(u.map).toMap().value(u.key), edits.value(u.key));
    }
    QCOMPARE(lines, asked);
    QStringList keptLines;
    for (const Unoffered &k : keptValues) {
        keptLines << k.caption + ": " + k.value;
        // Sent as the device holds it.
        QCOMPARE(sent.value(k.map).toMap().value(k.key), device.held.value(k.map).value(k.key));
    }
    QVERIFY2(keptLines == kept, qPrintable(keptLines.join(" / ")));
    if (asked.isEmpty())
        return;
    const QString question = questionText(verdict.unoffered, "EU868", QString(), keptValues);
    QVERIFY2(question.contains("This file holds values that the pages do not offer. The device can hold them, and "
                               "the import writes them as the file holds them:\n" + asked.join('\n') + '\n'),
             qPrintable(question));
    if (!kept.isEmpty())
        QVERIFY2(question.contains("The file leaves these values empty; the import writes them as the device holds "
                                   "them:\n" + kept.join('\n') + '\n'),
                 qPrintable(question));
}

void TestConfigCheck::backupAcrossProductNames_data()
{
    QTest::addColumn<QString>("fileProduct");
    QTest::addColumn<QString>("deviceProduct");
    QTest::addColumn<bool>("restores");
    // What follows the product in the settings' model name and in the
    // connected one: the window's model name ("SV800-868-KD400-868", as
    // exports write it), or the part number as the status read gives it.
    QTest::addColumn<QString>("rest");
    for (const char *rest : {"868-KD400-868", "EU868-KD400-868"}) {
        QTest::addRow("SV800's backup onto a tag named KD400, %s", rest) << "SV800" << "SVKD400" << true << rest;
        QTest::addRow("a KD400 tag's backup onto an SV800, %s", rest) << "SVKD400" << "SV800" << true << rest;
        QTest::addRow("SV800's backup onto an SV800, %s", rest) << "SV800" << "SV800" << true << rest;
        QTest::addRow("SV500's backup onto an SV800, %s", rest) << "SV500" << "SV800" << false << rest;
    }
}

// A backup restores onto any unit of its model and part number, whatever
// its tag calls the product: the model's identity is its part number's.
void TestConfigCheck::backupAcrossProductNames()
{
    QFETCH(QString, fileProduct);
    QFETCH(QString, deviceProduct);
    QFETCH(bool, restores);
    QFETCH(QString, rest);
    const QString pn = "EU868-KD400-868";
    QVariantMap file = object(Kd400);
    file.insert("deviceName", fileProduct);
    QVariantMap settings = file.value("deviceSetting").toMap();
    settings.insert("productpn", fileProduct + '-' + rest);
    file.insert("deviceSetting", settings);
    Device device = connected(Kd400);
    device.productName = deviceProduct;
    device.modelName = deviceProduct + '-' + rest;

    const ConfigFile::Plan plan = ConfigFile::importPlan(file, device.productName, device.pn);
    QCOMPARE(plan.refusal == ConfigFile::Accepted, restores);
    if (!restores) {
        QCOMPARE(int(plan.refusal), int(ConfigFile::OtherModel));
        return;
    }
    const Verdict verdict = check(overDevice(file, device), device);
    QVERIFY2(!verdict.refusal, qPrintable(verdict.refusal ? refusalText(*verdict.refusal) : QString()));
    QVERIFY(verdict.unoffered.isEmpty());
}

void TestConfigCheck::maskedKeysAreNeverShown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("inFile");  // invalid: the file leaves the line out
    QTest::addColumn<bool>("refused");
    for (const char *key : {"devEui", "appKey", "devAddr", "networkSessionkey", "appSessionKey"}) {
        QTest::addRow("%s left out", key) << key << QVariant() << false;
        QTest::addRow("%s masked", key) << key << QVariant(QString(ConfigFile::kMasked)) << false;
        QTest::addRow("%s in the clear, the device's own", key) << key << QVariant("5572404c696e6b4c") << true;
        QTest::addRow("%s in the clear, another", key) << key << QVariant("00112233aabbccdd") << true;
        QTest::addRow("%s as a number", key) << key << QVariant(5572404) << true;
    }
}

// The LoRaWAN identifiers and keys the pages show masked: a file that
// leaves one out or holds it masked goes with the device keeping its own;
// one that holds a value is refused by the key's name, and neither its
// value nor the device's is in the text.
void TestConfigCheck::maskedKeysAreNeverShown()
{
    QFETCH(QString, key);
    QFETCH(QVariant, inFile);
    QFETCH(bool, refused);
    const QString own = "5572404c696e6b4c";
    QVariantMap file = object(Vf8);
    QVariantMap apply = file.value("lorawan_apply").toMap();
    QVariantMap basic = apply.value("loraBasic").toMap();
    if (inFile.isValid())
        basic.insert(key, inFile);
    else
        basic.remove(key);
    apply.insert("loraBasic", basic);
    file.insert("lorawan_apply", apply);
    Device device = connected(Vf8);
    QVariantMap held = device.held.value("loraBasic");
    held.insert(key, own);
    device.held.insert("loraBasic", held);

    const QVariantMap sent = overDevice(file, device);
    const Verdict verdict = check(sent, device);
    QCOMPARE(bool(verdict.refusal), refused);
    if (!refused) {
        QCOMPARE(sent.value("lorawan_apply").toMap().value("loraBasic").toMap().value(key).toString(),
                 QString(ConfigFile::kMasked));
        return;
    }
    const QString text = refusalText(*verdict.refusal);
    QCOMPARE(verdict.refusal->key, "loraBasic/" + key);
    QVERIFY2(text.contains("a value in the clear, where a configuration file holds it masked"), qPrintable(text));
    for (const QString &value : {own, inFile.toString()})
        QVERIFY2(!text.contains(value, Qt::CaseInsensitive), qPrintable(text));
}

QTEST_GUILESS_MAIN(TestConfigCheck)
#include "tst_configcheck.moc"
