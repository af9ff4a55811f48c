// The Device Settings page's widget-free half: its numbers and temperature
// conversions, the sensor status view's model rows and texts, a settings
// record as the page shows it, and the calibration previews.

#include "pages/sensor/core/sensornumbers.h"
#include "pages/sensor/core/sensorrules.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "pages/sensor/core/sensorstatusview.h"

#include <QtTest>

using namespace SensorNumbers;

// The functions under test take plain values and records, so the slots share no state and may run
// alone or in any order. Most slots come in pairs, a table and the body that runs once for each of
// its rows.
class TestSensorCore : public QObject
{
    Q_OBJECT

private slots:
    void unitSwitch_data();
    void unitSwitch();
    void d4Previews_data();
    void d4Previews();
    void minutesShown_data();
    void minutesShown();
    void modelNames_data();
    void modelNames();
    void modelRowByKey_data();
    void modelRowByKey();
    void readingTexts_data();
    void readingTexts();
    void devEuiLength_data();
    void devEuiLength();
    void hbRules_data();
    void hbRules();
    void displayModes();
    void unitTipFirstLine();
    void thresholdRows_data();
    void thresholdRows();
    void temperatureBounds_data();
    void temperatureBounds();
    void abnormalMaxima();
    void recordCollection();
    void calibrationValues_data();
    void calibrationValues();
};

// Fahrenheit is C * 9 / 5 + 32: 23.4 gives 42.12 + 32 = 74.12, and the next row leads back to
// 23.4.
void TestSensorCore::unitSwitch_data()
{
    QTest::addColumn<bool>("toFahrenheit");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("25 C") << true << "25" << "77";
    QTest::newRow("77 F") << false << "77" << "25";
    QTest::newRow("23.4 C") << true << "23.4" << "74.12";
    QTest::newRow("74.12 F") << false << "74.12" << "23.4";
    // 181 * 5 / 9 is 100.555..., shown as 100.6, while 0 F is -17.777..., shown as -17.78. The
    // result has four significant digits, not a fixed number of decimals.
    QTest::newRow("213 F") << false << "213" << "100.6";
    QTest::newRow("0 F") << false << "0" << "-17.78";
    // Text that is empty or not a number counts as 0 and is converted like it, so the result is 32
    // or -17.78 and not an empty text.
    QTest::newRow("empty to F") << true << "" << "32";
    QTest::newRow("empty to C") << false << "" << "-17.78";
    QTest::newRow("text to F") << true << "abc" << "32";
    QTest::newRow("-40 C") << true << "-40" << "-40";
}

void TestSensorCore::unitSwitch()
{
    QFETCH(bool, toFahrenheit);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QCOMPARE(toFahrenheit ? fahrenheitText(from) : celsiusText(from), to);
}

// The raw value is taken from the label as shown, after its colon, and the typed calibration is
// added: 23.4 + 1.5 = 24.9, then 24.9 * 9 / 5 + 32 = 76.82. A change to the label's wording or
// colon would affect this parsing.
void TestSensorCore::d4Previews_data()
{
    QTest::addColumn<bool>("temperature");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("final");
    QTest::newRow("23.4 + 1.5") << true << QString::fromUtf8("Current raw value:23.4°C (74.12 °F)") << "1.5"
                                << QString::fromUtf8("Final value:24.9°C(76.82°F)");
    // An empty edit counts as a calibration of 0, so the final value repeats the raw one.
    QTest::newRow("empty edit") << true << QString::fromUtf8("Current raw value:23.4°C (74.12 °F)") << ""
                                << QString::fromUtf8("Final value:23.4°C(74.12°F)");
    // A label without a number behind the colon, or without a colon, yields a null string. No
    // preview is built from the typed value alone.
    QTest::newRow("no value") << true << "Current raw value:" << "1.5" << QString();
    QTest::newRow("no colon") << true << "Current raw value" << "1.5" << QString();
    QTest::newRow("humidity 45 - 3") << false << "Current raw value:45%" << "-3" << "Final value:42%";
    QTest::newRow("humidity empty edit") << false << "Current raw value:45%" << "" << "Final value:45%";
    QTest::newRow("humidity no value") << false << "Current raw value:" << "-3" << QString();
}

void TestSensorCore::d4Previews()
{
    QFETCH(bool, temperature);
    QFETCH(QString, current);
    QFETCH(QString, typed);
    QFETCH(QString, final);
    const QString shown = temperature ? d4TemperatureFinal(current, typed) : d4HumidityFinal(current, typed);
    QCOMPARE(shown, final);
    // Qt compares a null string equal to an empty one, so the line above cannot tell them apart.
    // This one demands a null result exactly where the row expects it.
    QCOMPARE(shown.isNull(), final.isNull());
}

// The two columns treat the remainder differently: 90 seconds are 1 whole minute or exactly 1.5.
// Below a minute the whole form gives 0, and the exact form of 59 / 60 is cut to six significant
// digits.
void TestSensorCore::minutesShown_data()
{
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("exact");
    QTest::newRow("90") << "90" << "1" << "1.5";
    QTest::newRow("59") << "59" << "0" << "0.983333";
    QTest::newRow("3600") << "3600" << "60" << "60";
    QTest::newRow("600") << "600" << "10" << "10";
    QTest::newRow("empty") << "" << "0" << "0";
    QTest::newRow("not a number") << "x" << "0" << "0";
}

void TestSensorCore::minutesShown()
{
    QFETCH(QString, seconds);
    QFETCH(QString, whole);
    QFETCH(QString, exact);
    QCOMPARE(wholeMinutes(seconds), whole);
    QCOMPARE(minutes(seconds), exact);
}

// Name and part number are joined by one hyphen, which is not doubled when the part number brings
// its own. The joined key may end in hyphens; the text for the labels drops them.
void TestSensorCore::modelNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<QString>("model");  // the key the pages test and the file carries
    QTest::addColumn<QString>("shown");  // what the labels show
    QTest::newRow("no leading hyphen") << "SV500" << "868-CO2" << "SV500-868-CO2" << "SV500-868-CO2";
    QTest::newRow("leading hyphen") << "SV500" << "-868-CO2" << "SV500-868-CO2" << "SV500-868-CO2";
    // An empty part number still leaves the separator in the key, giving "SV500-". Code that
    // compares keys must expect that ending and must not use the shown text instead.
    QTest::newRow("empty") << "SV500" << "" << "SV500-" << "SV500";
    // An HB part number whose group at 64 is empty ends in "-": the shown
    // model leaves the separator that nothing follows.
    QTest::newRow("empty last group") << "HB400" << "EU868-" << "HB400-EU868-" << "HB400-EU868";
    QTest::newRow("several empty ends") << "HB400" << "EU868--" << "HB400-EU868--" << "HB400-EU868";
    // The name is put in front even when the part number already contains it; no repetition is
    // removed.
    QTest::newRow("a name already whole") << "KD400" << "EU868-KD400-868" << "KD400-EU868-KD400-868"
                                         << "KD400-EU868-KD400-868";
}

void TestSensorCore::modelNames()
{
    QFETCH(QString, name);
    QFETCH(QString, pn);
    QFETCH(QString, model);
    QFETCH(QString, shown);
    QCOMPARE(SensorStatusView::modelName(name, pn), model);
    QCOMPARE(SensorStatusView::shownModelName(name, pn), shown);
}

// A row is found by its key occurring anywhere in the model, so the order of the rows decides when
// several keys fit.
void TestSensorCore::modelRowByKey_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    QTest::newRow("VF8") << "SV500-868-VF8-868" << "VF8";
    QTest::newRow("PAR before CO2") << "SV500-CO2-PAR" << "PAR";
    // "KD400" itself contains "D4". If the D4 row were tried first, it would catch each KD400
    // model.
    QTest::newRow("KD400 before D4") << "SV800-868-KD400-868" << "KD400";
    QTest::newRow("D4") << "SV800-868-D4-868" << "D4";
    QTest::newRow("HB400") << "HB400-868" << "HB400";
    QTest::newRow("HB407") << "HB407-868" << "HB407";
    // Lower-case "co2" does not match, so callers have to pass the model in its original case.
    QTest::newRow("case matters") << "SV500-co2" << "";
    QTest::newRow("none") << "SV500-868-XYZ" << "";
}

void TestSensorCore::modelRowByKey()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    const SensorStatusView::ModelRow *row = SensorStatusView::modelRow(model);
    // A model without a row gives a null pointer, which is turned into an empty key here; callers
    // have to test for it before reading the row.
    QCOMPARE(row ? QString::fromLatin1(row->key) : QString(), key);
}

// Only the status "1" counts as powered among those tried; "2" and "on" do not. Without power the
// reading is a single hyphen without its unit.
void TestSensorCore::readingTexts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("powerStatus");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("calibration");
    QTest::newRow("on") << "23.6" << QString::fromUtf8("°C") << "1" << QString::fromUtf8("23.6°C") << "23.6";
    // The word error is shown with the unit like a reading, but gives an empty calibration value,
    // so it is never offered as a number to calibrate.
    QTest::newRow("error") << "error" << "%" << "1" << "error%" << "";
    QTest::newRow("off") << "23.6" << " ppm" << "0" << "-" << "";
    QTest::newRow("power 2 is off") << "23.6" << " ppm" << "2" << "-" << "";
    QTest::newRow("power text") << "23.6" << " ppm" << "on" << "-" << "";
}

void TestSensorCore::readingTexts()
{
    QFETCH(QString, value);
    QFETCH(QString, unit);
    QFETCH(QString, powerStatus);
    QFETCH(QString, shown);
    QFETCH(QString, calibration);
    // Both texts depend on the same power flag, so a reading shown as off cannot come with a
    // calibration value.
    const bool on = SensorStatusView::powered(powerStatus);
    QCOMPARE(SensorStatusView::readingText(value, unit, on), shown);
    QCOMPARE(SensorStatusView::calibrationValueText(value, on), calibration);
}

// The result is the prefix 5CF09B followed by up to ten characters of the serial, starting at its
// second: 6A21C0F4B5930017 skips the 6 and contributes A21C0F4B59, 16 characters in all.
void TestSensorCore::devEuiLength_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("eui");
    QTest::newRow("16") << "6A21C0F4B5930017" << "5CF09BA21C0F4B59";
    // A short serial gives what it has, here A21, without padding; an empty one leaves the prefix
    // alone. The result is then shorter than 16 characters and raises no error.
    QTest::newRow("short") << "6A21" << "5CF09BA21";
    QTest::newRow("empty") << "" << "5CF09B";
}

void TestSensorCore::devEuiLength()
{
    QFETCH(QString, serial);
    QFETCH(QString, eui);
    QCOMPARE(SensorStatusView::devEui(serial), eui);
}

// The two features have separate conditions. Display modes begin at version 01.15. Power control
// is there at 02.00, and already at 01.10 when the oem is 0001.
void TestSensorCore::hbRules_data()
{
    QTest::addColumn<QString>("oem");
    QTest::addColumn<QString>("swver");
    QTest::addColumn<bool>("powerControl");
    QTest::addColumn<bool>("displayModes");
    QTest::newRow("1.10") << "0000" << "01.10" << false << false;
    QTest::newRow("1.14") << "0000" << "01.14" << false << false;
    QTest::newRow("1.15") << "0000" << "01.15" << false << true;
    QTest::newRow("2.00") << "0000" << "02.00" << true << true;
    QTest::newRow("1.10 oem 0001") << "0001" << "01.10" << true << false;
}

void TestSensorCore::hbRules()
{
    QFETCH(QString, oem);
    QFETCH(QString, swver);
    QFETCH(bool, powerControl);
    QFETCH(bool, displayModes);
    QCOMPARE(SensorStatusView::hbShowsPowerControl(oem, swver), powerControl);
    QCOMPARE(SensorStatusView::hbHasDisplayModes(swver), displayModes);
}

void TestSensorCore::displayModes()
{
    using SensorStatusView::ModelRow;
    // The parentheses around the list are needed, since the preprocessor would otherwise take the
    // commas inside the braces as separators between macro arguments.
    QCOMPARE(SensorStatusView::displayModeItems(ModelRow::Hb407Display),
             (QStringList{"Mode1(display time,temperature,humidity)",
                          "Mode2(display time,CO2,temperature,humidity,TVOC,luminance)",
                          "Mode3(display CO2,temperature,humidity,TVOC,luminance)"}));
    // The same position means different things on the two models: the second mode here has neither
    // CO2 nor TVOC. A mode number is only meaningful together with its model.
    QCOMPARE(SensorStatusView::displayModeItems(ModelRow::Hb400Display).at(1),
             QStringLiteral("Mode2(display time,temperature,humidity,luminance)"));
    QVERIFY(SensorStatusView::displayModeItems(ModelRow::NoDisplay).isEmpty());
}

void TestSensorCore::unitTipFirstLine()
{
    const QStringList sv = SensorStatusView::unitTip(QStringLiteral("SV500-868-CO2")).split(QLatin1Char('\n'));
    // The size is checked first because at() must not be called with an index outside the list.
    QCOMPARE(sv.size(), 4);
    QCOMPARE(sv.at(0), QStringLiteral("Set the temperature unit displayed on the status page. "));
    QCOMPARE(sv.at(2), QString::fromUtf8("1. The temperature reported by the device is mainly the value of °C. "));
    // An HB model names the screen as well as the status page. The blank at the end of the line is
    // part of the text and is compared too.
    QCOMPARE(SensorStatusView::unitTip(QStringLiteral("HB400-868")).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Set the temperature unit displayed on the screen and status page. "));
}

namespace {

// One pair of bounds fills both the first and the second set, so a test that needs a separate
// Fahrenheit pair must overwrite greater2 and less2 afterwards. The interval is in seconds: 90 is
// later shown as 1.5 minutes.
GET_DEVICE_SETTING_INFO ruleRecord(const QString &mode, const QString &greater, const QString &less)
{
    GET_DEVICE_SETTING_INFO r;
    r.threshold.mode = mode;
    r.threshold.enable = QStringLiteral("1");
    r.threshold.greater = greater;
    r.threshold.less = less;
    r.threshold.greater2 = greater;
    r.threshold.less2 = less;
    r.thresholdDataCollectInterval = QStringLiteral("90");
    return r;
}

QStringList nine(const QString &text)
{
    QStringList list;
    for (int i = 0; i < 9; ++i)
        list << text;
    return list;
}

} // namespace

// One raw number is scaled per row: 300 gives 150 for humidity and soil (half), 3 for liquid (a
// hundredth), 0.3 for distance (a thousandth), 30 for PAR (a tenth) and 300 unchanged for the
// other four.
void TestSensorCore::thresholdRows_data()
{
    // Rows in the page's order: humidity, soil, liquid, distance, PAR, CO2,
    // conductivity, pressure, illumination.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("greater");
    QTest::addColumn<QString>("less");
    QTest::addColumn<QStringList>("over");
    QTest::addColumn<QStringList>("below");
    QTest::newRow("mode 4") << "4" << "300" << "100"
                            << QStringList{"150", "150", "3", "0.3", "30", "300", "300", "300", "300"}
                            << QStringList{"50", "50", "1", "0.1", "10", "100", "100", "100", "100"};
    // Mode 1 uses just the lower bound. The upper texts are empty even though the record holds
    // 300, so a stored value that the mode ignores is not shown.
    QTest::newRow("mode 1 has no over bound") << "1" << "300" << "100" << nine(QString())
                                              << QStringList{"50", "50", "1", "0.1", "10", "100", "100", "100", "100"};
    QTest::newRow("mode 2 has no below bound") << "2" << "300" << "100"
                                               << QStringList{"150", "150", "3", "0.3", "30", "300", "300", "300", "300"}
                                               << nine(QString());
    // In mode 3 the record's greater and less change places: greater 100 and less 300 still show
    // 300 as over and 100 as below.
    QTest::newRow("mode 3 exchanges") << "3" << "100" << "300"
                                      << QStringList{"150", "150", "3", "0.3", "30", "300", "300", "300", "300"}
                                      << QStringList{"50", "50", "1", "0.1", "10", "100", "100", "100", "100"};
    // 9999 is scaled like an ordinary number in these rows, for example 9999 / 2 = 4999.5. Only
    // the temperature treats it as a missing bound.
    QTest::newRow("9999 stays outside temperature") << "4" << "9999" << "0"
                                                    << QStringList{"4999.5", "4999.5", "99.99", "9.999", "999.9",
                                                                   "9999", "9999", "9999", "9999"}
                                                    << nine(QStringLiteral("0"));
}

void TestSensorCore::thresholdRows()
{
    QFETCH(QString, mode);
    QFETCH(QString, greater);
    QFETCH(QString, less);
    QFETCH(QStringList, over);
    QFETCH(QStringList, below);
    const SensorSettingsView::Shown s = SensorSettingsView::show(ruleRecord(mode, greater, less));
    QCOMPARE(s.over, over);
    QCOMPARE(s.below, below);
    QCOMPARE(s.collectInterval, QStringLiteral("1.5"));
    QVERIFY(s.thresholdEnabled);
}

// The list holds the over bound first, then the below bound, in tenths of a degree: 300 is shown
// as 30. Mode 3 exchanges them here as well, giving 10 and 30.
void TestSensorCore::temperatureBounds_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("bounds");
    QTest::addColumn<bool>("checked");
    QTest::newRow("mode 3, Celsius") << "3" << 0 << QStringList{"10", "30"} << true;
    QTest::newRow("mode 3, Fahrenheit") << "3" << 1 << QStringList{"50", "86"} << true;
    QTest::newRow("mode 4, Fahrenheit") << "4" << 1 << QStringList{"86", "50"} << true;
    // Mode 0 fills both edits but leaves the box unchecked, so filled bounds do not mean that the
    // rule is active.
    QTest::newRow("mode 0 fills both") << "0" << 0 << QStringList{"30", "10"} << false;
    QTest::newRow("mode 1") << "1" << 0 << QStringList{"", "10"} << true;
    QTest::newRow("mode 2") << "2" << 0 << QStringList{"30", ""} << true;
}

void TestSensorCore::temperatureBounds()
{
    QFETCH(QString, mode);
    QFETCH(int, unit);
    QFETCH(QStringList, bounds);
    QFETCH(bool, checked);
    GET_DEVICE_SETTING_INFO r = ruleRecord(mode, QStringLiteral("300"), QStringLiteral("100"));
    // The helper has put 300 and 100 here too. 860 and 500 are 86 and 50 degrees Fahrenheit, the
    // same temperatures as 30 and 10 Celsius, so both units describe one rule.
    r.threshold.greater2 = QStringLiteral("860");
    r.threshold.less2 = QStringLiteral("500");
    const SensorSettingsView::Shown s = SensorSettingsView::show(r);
    QCOMPARE(SensorSettingsView::temperatureBounds(s, unit), bounds);
    QCOMPARE(s.temperatureChecked, checked);
}

void TestSensorCore::abnormalMaxima()
{
    GET_DEVICE_SETTING_INFO r;
    r.abnormal.enable = QStringLiteral("1");
    r.abnormal.range = QStringLiteral("2");
    r.abnormal.value = QStringLiteral("30");
    const SensorSettingsView::Shown s = SensorSettingsView::show(r);
    QCOMPARE(s.abnormalMax, (QStringList{"20", "100", "2", "0.2", "20"}));
    QCOMPARE(s.abnormalValue, 30);
    QVERIFY(s.abnormalEnabled);

    // 9999 in tenths is the temperature's "no bound"; it is cleared.
    GET_DEVICE_SETTING_INFO unbounded = ruleRecord(QStringLiteral("4"), QStringLiteral("9999"), QStringLiteral("0"));
    // The upper bound of 9999 becomes empty, while the lower bound of 0 stays "0": zero degrees is
    // a real limit and must not be taken for a missing one.
    QCOMPARE(SensorSettingsView::temperatureBounds(SensorSettingsView::show(unbounded), 0), (QStringList{"", "0"}));
}

void TestSensorCore::recordCollection()
{
    GET_DEVICE_SETTING_INFO r;
    r.reportingInterval = QStringLiteral("90");
    r.dataCollectionTemp = QStringLiteral("1");
    r.dataCollectionHumi = QStringLiteral("0");
    r.dataCollectionCo2 = QStringLiteral("1");
    r.tempCalibration = QStringLiteral("-15");
    r.humiCalibration = QStringLiteral("3");
    r.calibrationTemp.value = QStringLiteral("1.5");
    r.calibrationTemp.value2 = QStringLiteral("2.7");
    r.tempUint = QStringLiteral("1");
    const SensorSettingsView::Shown s = SensorSettingsView::show(r);
    // The reporting interval drops the remainder, so 90 seconds show as 1. The threshold's collect
    // interval keeps it and shows 1.5 for the same number.
    QCOMPARE(s.reportMinutes, QStringLiteral("1"));
    // Temperature is the first flag, humidity the second and CO2 the fifth. Fields that the record
    // leaves unset count as not collected.
    QCOMPARE(s.collected, (QVector<bool>{true, false, false, false, true, false, false, false}));
    // Temperature is on and humidity off, so one of the two is not enough for the combined flag.
    QVERIFY(!s.tempHumiCollected);
    // The temperature calibration is stored in tenths, so -15 shows as -1.5, while the humidity
    // calibration of 3 is taken as it is.
    QCOMPARE(s.d4TempCalibration, QStringLiteral("-1.5"));
    QCOMPARE(s.d4HumiCalibration, QStringLiteral("3"));
    QCOMPARE(s.calibrationC, 1.5);
    // A calibration is a difference, so it converts without the offset of 32: 1.5 * 9 / 5 = 2.7.
    QCOMPARE(s.calibrationF, 2.7);
    QCOMPARE(s.tempUnit, 1);
    // A sensor whose name holds "D4" keeps the sensors' rows.
    QVERIFY(SensorSettingsView::isD4(QStringLiteral("44D4")));
    QVERIFY(SensorSettingsView::isD4(QStringLiteral("RK44-D4")));
    // "SVKD400" contains the letters D4, and "SV800-D4" even ends in them, yet neither counts. A
    // plain search for D4 in the name would therefore be wrong.
    QVERIFY(!SensorSettingsView::isD4(QStringLiteral("SVKD400")));
    QVERIFY(!SensorSettingsView::isD4(QStringLiteral("SV800-D4")));
    QVERIFY(!SensorSettingsView::isD4(QStringLiteral("SV500")));
}

// The final value is raw plus typed, and the zeroing calibration is the raw value negated. Typing
// that calibration brings the final value to 0, as the 23.45 row shows.
void TestSensorCore::calibrationValues_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("zeroing");
    QTest::newRow("20.1 + 1.5") << "20.1" << "1.5" << "21.6" << "-20.1";
    QTest::newRow("23.45") << "23.45" << "-23.45" << "0" << "-23.45";
    // A lone minus is what the edit holds while a negative number is being typed. It counts as 0,
    // so the preview stays at the raw value.
    QTest::newRow("typing a minus") << "20.1" << "-" << "20.1" << "-20.1";
    // An empty raw value counts as 0, and its zeroing calibration is written "0", without a minus
    // sign.
    QTest::newRow("empty raw") << "" << "3" << "3" << "0";
}

void TestSensorCore::calibrationValues()
{
    QFETCH(QString, raw);
    QFETCH(QString, typed);
    QFETCH(QString, final);
    QFETCH(QString, zeroing);
    // The typed calibration comes first and the raw value second. Both are strings, so the
    // compiler would not notice an exchange.
    QCOMPARE(SensorRules::finalValue(typed, raw), final);
    QCOMPARE(SensorRules::zeroingCalibration(raw), zeroing);
    // The raw value of a shown record is the final value less the calibration.
    QCOMPARE(SensorSettingsView::rawValue(QString(), QStringLiteral("1.5")), QStringLiteral("-1.5"));
}

// No application object is created at all, so code tested here must not rely on an event loop or
// on a QCoreApplication instance. The moc include has to follow the class definition.
QTEST_APPLESS_MAIN(TestSensorCore)
#include "tst_sensorcore.moc"
