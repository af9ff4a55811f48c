// The configuration export without a window: the name it proposes, which
// pages it collects for each family, and the LoRaWAN apply map it builds.

#include "pages/maintenance/core/exportplan.h"

#include <QtTest>

using namespace ExportPlan;

// Checks the name, step and apply-map functions of ExportPlan with fixed inputs, so no window,
// device or clock takes part. A slot ending in _data fills a table, and Qt Test runs the slot of
// the same name once for each row. QFETCH finds a column by its name and type, so both slots must
// change together. The rows share no state, so one can run alone.
class TestExportPlan : public QObject
{
    Q_OBJECT

private slots:
    void proposedName_data();
    void proposedName();
    void stepsByFamily_data();
    void stepsByFamily();
    void applyMap_data();
    void applyMap();
};

void TestExportPlan::proposedName_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("partNumber");
    QTest::addColumn<QString>("name");

    // The slash is dropped, not replaced: "A12/3" gives "A123", so the proposed name can't be
    // taken for a folder and a file.
    QTest::newRow("slash in the part number") << "RK44-P4" << "A12/3" << "RK44-P4-A123_2026-03-05";
    // This part number brings its own dash, so none is added: a second one would give
    // "SV500--EU868-01".
    QTest::newRow("part number begins with a dash") << "SV500" << "-EU868-01" << "SV500-EU868-01_2026-03-05";
    QTest::newRow("backslashes anywhere") << "RK44\\D4" << "EU\\868" << "RK44D4-EU868_2026-03-05";
    // With both parts empty the separators and the date remain, so the proposal isn't an empty
    // name.
    QTest::newRow("no device read") << "" << "" << "-_2026-03-05";
}

void TestExportPlan::proposedName()
{
    QFETCH(QString, product);
    QFETCH(QString, partNumber);
    QFETCH(QString, name);
    // The date is an argument, which lets the expected names hold on whatever day the test runs.
    QCOMPARE(defaultName(product, partNumber, QDate(2026, 3, 5)), name);
}

void TestExportPlan::stepsByFamily_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("oemCode");
    QTest::addColumn<int>("family");
    // p4Tabs, lorawan, lorawanChannel, deviceSettings
    QTest::addColumn<QList<bool>>("steps");

    const QList<bool> p4{true, true, true, false};
    const QList<bool> node{false, true, true, true};
    const QList<bool> nodeWithoutChannels{false, true, false, true};
    const QList<bool> nothing{false, false, false, false};
    QTest::newRow("RK44-P4") << "RK44-P4" << "0000" << int(ConfigFile::P4) << p4;
    QTest::newRow("RK44-P4, code 0001") << "RK44-P4" << "0001" << int(ConfigFile::P4) << p4;
    QTest::newRow("RK44-D4") << "RK44-D4" << "0000" << int(ConfigFile::D4) << node;
    // Code 0001 takes the channel step away from this family alone: the P4 row with the same code
    // and the sensor rows below keep it.
    QTest::newRow("RK44-D4, code 0001") << "RK44-D4" << "0001" << int(ConfigFile::D4) << nodeWithoutChannels;
    // The window's table of models: a tag naming its product "KD400" is
    // read as "SVKD400", a sensor; a name holding D4 and no sensor's mark is
    // the RK44-D4's, whichever else it holds.
    QTest::newRow("a KD400 tag is a sensor") << "SVKD400" << "0001" << int(ConfigFile::Sensor) << node;
    QTest::newRow("D4 alone is an RK44-D4") << "KD400" << "0001" << int(ConfigFile::D4) << nodeWithoutChannels;
    QTest::newRow("SV500, code 0001") << "SV500" << "0001" << int(ConfigFile::Sensor) << node;
    QTest::newRow("HB400") << "HB400" << "" << int(ConfigFile::Sensor) << node;
    QTest::newRow("D4 before P4") << "D4-P4" << "0001" << int(ConfigFile::D4) << nodeWithoutChannels;
    QTest::newRow("lower case is no family") << "rk44-p4" << "0000" << int(ConfigFile::NoFamily) << nothing;
    QTest::newRow("a controller") << "RK4487" << "0000" << int(ConfigFile::NoFamily) << nothing;
    QTest::newRow("no device read") << "" << "" << int(ConfigFile::NoFamily) << nothing;
}

void TestExportPlan::stepsByFamily()
{
    QFETCH(QString, product);
    QFETCH(QString, oemCode);
    QFETCH(int, family);
    QFETCH(QList<bool>, steps);
    const Steps s = ExportPlan::steps(product, oemCode);
    QCOMPARE(int(s.family), family);
    // none() has to agree with the family: true for NoFamily, false once a family is recognised.
    QCOMPARE(s.none(), family == ConfigFile::NoFamily);
    // The flags must stand in the order of the steps column. The outer parentheses keep the commas
    // in the braces from splitting the macro's arguments.
    QCOMPARE((QList<bool>{s.p4Tabs, s.lorawan, s.lorawanChannel, s.deviceSettings}), steps);
}

void TestExportPlan::applyMap_data()
{
    QTest::addColumn<QVariantMap>("channel");
    QTest::addColumn<bool>("channelModify");

    QTest::newRow("list plan") << QVariantMap{{"fre0", "868100000"}, {"channemMask", "007"}, {"fixedFre", false}}
                               << true;
    QTest::newRow("fixed plan") << QVariantMap{{"cm1", "00ff"}, {"fixedFre", true}} << true;
    // channelModify follows the channel map: with no entries it is false, though loraChannel is
    // still present as an empty map.
    QTest::newRow("no channel settings") << QVariantMap() << false;
}

void TestExportPlan::applyMap()
{
    QFETCH(QVariantMap, channel);
    QFETCH(bool, channelModify);
    const QVariantMap basic{{"devEui", "**********"}, {"appEui", "24E124C0002A0001"}};
    // Both names come with stray blanks, one with a newline as well, and must arrive trimmed.
    const QVariantMap m = ExportPlan::applyMap(basic, channel, " SV500-EU868 ", " EU868\n", 1);
    // The whole map is compared, so an extra key fails as surely as a lost one. The masked devEui
    // passes through as it is.
    const QVariantMap expected{{"basicModify", true},
                               {"loraBasic", basic},
                               {"channelModify", channelModify},
                               {"loraChannel", channel},
                               {"advancedModify", false},
                               {"loraAdvanced", QVariantMap()},
                               {"deviceName", "SV500-EU868"},
                               {"frequenceName", "EU868"},
                               {"frequenceIndex", 1},
                               {"isBackup", "toRecoveryBackup"}};
    QCOMPARE(m, expected);
}

QTEST_GUILESS_MAIN(TestExportPlan)
#include "tst_exportplan.moc"
