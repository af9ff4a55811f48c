// The Device Settings save without a window: the checks in their order with
// their bounds at the edges, and the settings map with its conversions.

#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "link/devicefield.h"
#include "worker/records.h"

#include <QtTest>

using namespace SensorSave;

namespace {

// A page with the given device names; widgets are added shown unless told.
struct Page {
    // The value handed to check and settingsMap, which read names, texts and flags from it and
    // need no live widget. Tests also reach into it directly for what the builders below leave
    // out, such as nfcMode, read and a spin box's value.
    PageState state;

    // Product and model stay separate because the report interval rules look at both: product
    // SVKD400 gets 1-1080 minutes though its model holds "D4". The part number matters to the
    // liquid and distance rows, whose range follows its ending, and may stay empty elsewhere.
    Page(const QString &product, const QString &model, const QString &pn = QString())
    {
        state.productName = product;
        state.modelName = model;
        state.pn = pn;
    }
    // Creates the widget on first mention and overwrites text and shown on later ones, leaving
    // checked and value as they were. Since shown defaults to true, a second call without the flag
    // brings a hidden edit back, so a test that wants it hidden must pass false again.
    Page &text(const QString &name, const QString &text, bool shown = true)
    {
        WidgetState &w = state.widgets[name];
        w.text = text;
        w.shown = shown;
        return *this;
    }
    // Sets the check mark and the visibility together, so switching a box off for a later check
    // also decides whether it counts as shown. The text of a widget of the same name is kept.
    Page &box(const QString &name, bool checked, bool shown = true)
    {
        WidgetState &w = state.widgets[name];
        w.checked = checked;
        w.shown = shown;
        return *this;
    }
    // Meant for frames, where visibility alone decides whether a group is checked or written to
    // the map; text and check mark stay at their defaults.
    Page &shown(const QString &name)
    {
        state.widgets[name].shown = true;
        return *this;
    }
    // Index 0 is Celsius and anything else gets the Fahrenheit label. Index and label are set
    // together so that they cannot contradict each other, whichever of the two the code under test
    // reads. Visibility is left alone.
    Page &unit(int index)
    {
        WidgetState &w = state.widgets["loraTempUnit_cbx"];
        w.value = index;
        w.text = index == 0 ? QString::fromUtf8("°C") : QString::fromUtf8("°F");
        return *this;
    }
    // A shown threshold row with its bounds, interval and times.
    Page &threshold(const QString &stem, const QString &over, const QString &below, const QString &interval = "5",
                    const QString &cont = "10", const QString &lock = "20", bool intervalShown = true)
    {
        // Both frames and the switch are turned on, so the row really is checked; hiding the data
        // frame afterwards is enough to have the row skipped, as thresholdBounds shows.
        shown("thresholdSetting" + stem + "_frame");
        shown("thresholdSetting" + stem + "Data_frame");
        box("thresholdSetting" + stem + "_cb", true);
        text("threshold" + stem + "Grater_lineedit", over);
        text("threshold" + stem + "Less_lineedit", below);
        // The interval's frame and its edit follow the same flag here. A test that wants just one
        // of them hidden changes the state after this call, as mapBoundsAndMode does with the
        // edit.
        state.widgets["threshold" + stem + "CollectInterval_frame"].shown = intervalShown;
        text("threshold" + stem + "CollectInterval_lineedit", interval, intervalShown);
        text("threshold" + stem + "ContinueTime_lineedit", cont);
        text("threshold" + stem + "LockTime_lineedit", lock);
        return *this;
    }
};

// The capital in "And The" belongs to the expected text, since messages are compared letter by
// letter. The temperature rows use a lower-case wording, which thresholdBounds_data spells out for
// itself.
const char kPairTail[] = ". And The first input value could not be equal to the second input value.";

// The expected messages hold a full-width colon and, for temperatures, a degree sign. Both lie
// outside ASCII, so they are decoded explicitly as UTF-8 instead of relying on the default
// conversion; an ordinary colon in a row would make its comparison fail.
QString range(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Runs the save's two halves on hand-built page states: check, which returns the first failure
// with the edits to mark, and settingsMap, which turns the page's texts into device values.
// Between them come tests of the typing rules, which must agree with the device's limits, and of
// times read and saved unedited. The object keeps no state and each test builds its own Page, so
// the tests do not depend on their order.
class TestSensorSave : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, runs it once for each
    // row given there, and fetches columns by name. A renamed slot must be renamed in both places,
    // or its test runs without rows.
    void reportInterval_data();
    void reportInterval();
    void passwords_data();
    void passwords();
    void calibrationLimits_data();
    void calibrationLimits();
    void firstFailureOnly();
    void temperatureCalibrationByUnit_data();
    void temperatureCalibrationByUnit();
    void typingStopsAtTheDevicesLimit_data();
    void typingStopsAtTheDevicesLimit();
    void everyDeviceValueShowsWhole();
    void uneditedTimesWriteTheDevicesSeconds_data();
    void uneditedTimesWriteTheDevicesSeconds();
    void thresholdPair_data();
    void thresholdPair();
    void thresholdBounds_data();
    void thresholdBounds();
    void intervalRules_data();
    void intervalRules();
    void typedInterval_data();
    void typedInterval();
    void mapTemperature_data();
    void mapTemperature();
    void mapBoundsAndMode_data();
    void mapBoundsAndMode();
    void mapSlotsAndFilter();
    void mapHandsOverPasswordsButExportDoesNot();
};

// Four ranges are told apart by name: 2-1080 for CO2, 1-30 for the D4 product, 1-1080 for the
// sensors and 5-30 for other models. Rows sit on an edge or one minute past it, so a bound moved
// by one is noticed.
void TestSensorSave::reportInterval_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    const QString d4 = range("Valid Range：1-30.");
    const QString sv = range("Valid Range：1-1080.");
    const QString co2 = range("Valid Range：2-1080.");
    QTest::newRow("D4 30") << "44D4" << "RK44-D4-KR920" << "30" << true << "";
    QTest::newRow("D4 31") << "44D4" << "RK44-D4-KR920" << "31" << true << d4;
    QTest::newRow("D4 0") << "44D4" << "RK44-D4-KR920" << "0" << true << d4;
    QTest::newRow("SV 1080") << "SV500" << "SV500-868-VF8" << "1080" << true << "";
    QTest::newRow("SV 1081") << "SV500" << "SV500-868-VF8" << "1081" << true << sv;
    QTest::newRow("SV 1") << "SV500" << "SV500-868-VF8" << "1" << true << "";
    QTest::newRow("CO2 1") << "SV500" << "SV500-868-CO2" << "1" << true << co2;
    // Product 44D4 alone would allow 1 to 30 and accept this 1. The refusal with the CO2 range
    // shows that the CO2 name is looked at first.
    QTest::newRow("CO2 wins over D4") << "44D4" << "X-CO2" << "1" << true << co2;
    QTest::newRow("HB407 2") << "HB407" << "HB407-868" << "2" << true << "";
    // A tag naming its product "KD400" is a sensor, though its name holds "D4".
    QTest::newRow("KD400 product 31") << "SVKD400" << "SVKD400-868" << "31" << true << "";
    // Together with the row above this fixes the range from both sides: 31 is past the D4 limit of
    // 30 and passes, 1081 is past the sensors' limit and fails.
    QTest::newRow("KD400 product 1081") << "SVKD400" << "SVKD400-868" << "1081" << true << sv;
    QTest::newRow("other model") << "RK4442" << "RK4442" << "4" << true << range("Valid Range：5-30.");
    // The text is no number at all and still passes, so visibility has to be decided before the
    // text is parsed.
    QTest::newRow("hidden") << "SV500" << "SV500-868-VF8" << "abc" << false << "";
    QTest::newRow("empty") << "SV500" << "SV500-868-VF8" << "" << true << sv;
    // A report interval typed by hand must be whole minutes, unlike a collecting interval, where
    // 1.5 is taken as 90 seconds. Times read from the device and left unedited are a separate
    // case, covered further down.
    QTest::newRow("not whole") << "SV500" << "SV500-868-VF8" << "1.5" << true << sv;
    QTest::newRow("not a number") << "SV500" << "SV500-868-VF8" << "ten" << true << sv;
}

void TestSensorSave::reportInterval()
{
    QFETCH(QString, product);
    QFETCH(QString, model);
    QFETCH(QString, minutes);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    // One widget is set and no other, so a message can only come from the report interval's check.
    const Failure f = check(Page(product, model).text("loraReportingInterval_lineedit", minutes, shown).state);
    QCOMPARE(f.message, message);
    QCOMPARE(f.marked, message.isEmpty() ? QStringList() : QStringList{"loraReportingInterval_lineedit"});
}

// The rows fix an order as well as the rules: the old password's length, then whether the two new
// ones agree, then the new one's length. The first row shows the first step, since "ab" and "cd"
// differ too, yet the message is about six characters.
void TestSensorSave::passwords_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("nfc");
    QTest::addColumn<QString>("oldPwd");
    QTest::addColumn<QString>("newPwd");
    QTest::addColumn<QString>("reNewPwd");
    QTest::addColumn<QString>("message");
    const QString six = "Please enter a 6-character password.";
    const QString differ = "New Password and Confirm Password do not match.";
    QTest::newRow("cable, old of 5") << true << false << "12345" << "ab" << "cd" << six;
    // Over NFC the old password is not asked for, so an empty one passes; over the cable the same
    // empty text would fall short of six.
    QTest::newRow("nfc, no old") << true << true << "" << "abcdef" << "abcdef" << "";
    // Both new passwords are five characters long and differ from each other. The mismatch is
    // named, so the comparison comes before the length.
    QTest::newRow("differ before length") << true << false << "123456" << "abcde" << "abcdf" << differ;
    QTest::newRow("equal of 5") << true << false << "123456" << "abcde" << "abcde" << six;
    QTest::newRow("good") << true << false << "123456" << "abcdef" << "abcdef" << "";
    // With the switch off the three texts are not looked at, though none has six characters and
    // the new ones differ.
    QTest::newRow("no change") << false << false << "1" << "2" << "3" << "";
    // The device keeps six Latin-1 bytes.
    const QString omega = QString::fromUtf8("The device cannot store the character \"\u03a9\".");
    // The text has six characters, so its length is no reason to refuse it. Omega is U+03A9, past
    // Latin-1's last character U+00FF, and the message names the character itself.
    QTest::newRow("new not Latin-1") << true << true << "" << QString::fromUtf8("abcde\u03a9")
                                     << QString::fromUtf8("abcde\u03a9") << omega;
    // The old password is the device's, entered as the login enters it.
    QTest::newRow("old not Latin-1") << true << false << QString::fromUtf8("12345\u03a9") << "abcdef" << "abcdef"
                                     << "";
    // The letter is U+00E9: one byte in Latin-1 but two in UTF-8. Five plain letters and this one
    // make the six bytes the device keeps, so a new password must be counted in Latin-1.
    QTest::newRow("Latin-1 letter") << true << false << "123456" << QString::fromUtf8("abcde\u00e9")
                                    << QString::fromUtf8("abcde\u00e9") << "";
    // What the login and the password dialog take back as typed, no more.
    const QString characters = "A password holds no blank, no hyphen and no character the device cannot keep.";
    // U+00A0 is part of Latin-1 and passes, while an ordinary blank, a tab and a hyphen are
    // refused below. The rule must therefore not use a general test for white space, which would
    // catch this one too.
    QTest::newRow("non-breaking space") << true << true << "" << QString::fromUtf8("abcde\u00a0")
                                        << QString::fromUtf8("abcde\u00a0") << "";
    QTest::newRow("blank inside") << true << true << "" << "ab cde" << "ab cde" << characters;
    QTest::newRow("hyphen") << true << true << "" << "abc-de" << "abc-de" << characters;
    QTest::newRow("tab") << true << true << "" << "\tabcde" << "\tabcde" << characters;
    // The character rule covers the new password alone. An old one may already hold a blank, and
    // refusing it here would leave its owner unable to change it.
    QTest::newRow("old with a blank") << true << false << "12 456" << "abcdef" << "abcdef" << "";
    // Counted as the login counts it: Latin-1 or six bytes of UTF-8.
    QTest::newRow("old of 5, six of UTF-8") << true << false << QString::fromUtf8("abcd\u00e9") << "abcdef"
                                            << "abcdef" << "";
    // Four characters, but two plain letters and two of two bytes each make 2 + 4 = 6 bytes of
    // UTF-8, which is enough.
    QTest::newRow("old of 4, six of UTF-8") << true << false << QString::fromUtf8("ab\u00e9\u00e9") << "abcdef"
                                            << "abcdef" << "";
    // Five bytes in Latin-1 and 3 + 4 = 7 in UTF-8: neither count comes to six, so this old
    // password is refused.
    QTest::newRow("old of 5, seven of UTF-8") << true << false << QString::fromUtf8("abc\u00e9\u00e9") << "abcdef"
                                              << "abcdef" << six;
}

void TestSensorSave::passwords()
{
    QFETCH(bool, change);
    QFETCH(bool, nfc);
    QFETCH(QString, oldPwd);
    QFETCH(QString, newPwd);
    QFETCH(QString, reNewPwd);
    QFETCH(QString, message);
    Page p("SV500", "SV500-868-VF8");
    p.state.nfcMode = nfc;
    // The switch counts whether or not it is shown.
    p.box("channelChangePwd_cb", change, false)
        .text("channelOldPwd_lineedit", oldPwd)
        .text("channelNewPwd_lineedit", newPwd)
        .text("channelReNewPwd_lineedit", reNewPwd);
    const Failure f = check(p.state);
    QCOMPARE(f.message, message);
    // Password failures come with a message and no edit to mark, unlike the range checks, which
    // name theirs.
    QVERIFY(f.marked.isEmpty());
}

// Rows take the last value allowed and the first one past it. A value can be refused for two
// reasons, lying outside the range or falling between two steps the device stores, and both give
// the same range message.
void TestSensorSave::calibrationLimits_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // In Celsius the device keeps the offset in Fahrenheit tenths as well,
    // which holds 1820.4 at most: its limit is named instead of the page's.
    const QString temp = range("Temperature Valid Range：-1820.4-1820.4.");
    // The D4 range is narrower than what the device can hold, so here the page's own limit is the
    // one that is named.
    const QString tempD4 = range("Temperature Valid Range：-100-100.");
    const QString sv = "SV500-868-VF8";
    // An offset converts by 1.8 without the 32: 1820.4 becomes 3276.72, or 32767 tenths after
    // rounding, the most a signed 16-bit number holds. One step more, 1820.5, becomes 3276.9,
    // which is 32769 tenths and no longer fits.
    QTest::newRow("temp 1820.4") << sv << "calibrationSettingTemp_lineedit" << "1820.4" << "";
    QTest::newRow("temp -1820.4") << sv << "calibrationSettingTemp_lineedit" << "-1820.4" << "";
    QTest::newRow("temp 1820.5") << sv << "calibrationSettingTemp_lineedit" << "1820.5" << temp;
    // Inside the page's own range of 3276, which applies in Fahrenheit, yet refused here: no unit
    // is set on this page, and that counts as Celsius.
    QTest::newRow("temp 3276") << sv << "calibrationSettingTemp_lineedit" << "3276" << temp;
    QTest::newRow("temp 3276.5") << sv << "calibrationSettingTemp_lineedit" << "3276.5" << temp;
    QTest::newRow("temp D4 100") << "SV800-868-D4-868" << "calibrationSettingTemp_lineedit" << "100" << "";
    QTest::newRow("temp D4 -100.5") << "SV800-868-D4-868" << "calibrationSettingTemp_lineedit" << "-100.5" << tempD4;
    // For the calibration range it is enough that the model holds "D4", and "KD400" does. The
    // report interval and the threshold bounds treat KD400 apart from D4, so the three name rules
    // cannot be merged.
    QTest::newRow("temp KD400 is D4") << "SV800-868-KD400-868" << "calibrationSettingTemp_lineedit" << "101" << tempD4;
    // The name is matched with its case. A lower-case "d4" does not get the range of 100, so 101
    // passes under the wider one.
    QTest::newRow("temp d4 lower case") << "SV800-868-d4" << "calibrationSettingTemp_lineedit" << "101" << "";
    QTest::newRow("temp comma") << sv << "calibrationSettingTemp_lineedit" << "12,5" << temp;
    // A shown edit must hold a number; an empty one is not taken as an offset of zero.
    QTest::newRow("temp empty") << sv << "calibrationSettingTemp_lineedit" << "" << temp;
    QTest::newRow("humi 100.5") << sv << "calibrationSettingHumi_lineedit" << "100.5"
                                << range("Humidity Valid Range：-100-100.");
    QTest::newRow("illumi 30001") << sv << "calibrationSettingIllumi_lineedit" << "30001"
                                  << range("Illumination Valid Range：-30000-30000.");
    QTest::newRow("co2 -5000") << sv << "calibrationSettingCo2_lineedit" << "-5000" << "";
    QTest::newRow("co2 -5001") << sv << "calibrationSettingCo2_lineedit" << "-5001"
                               << range("CO2 Valid Range：-5000-5000.");
    QTest::newRow("conductivity 20000") << sv << "calibrationSettingConductivity_lineedit" << "20000" << "";
    QTest::newRow("conductivity 20001") << sv << "calibrationSettingConductivity_lineedit" << "20001"
                                        << range("Conductivity Valid Range：-20000-20000.");
    // The value is 2 to the power of 32. Cut to 32 bits it would become 0 and pass, so the range
    // has to be compared before any narrowing.
    QTest::newRow("conductivity past 32 bits") << sv << "calibrationSettingConductivity_lineedit" << "4294967296"
                                               << range("Conductivity Valid Range：-20000-20000.");
    QTest::newRow("pressure 1601") << sv << "calibrationSettingPressure_lineedit" << "1601"
                                   << range("Pressure Valid Range：-1600-1600.");
    QTest::newRow("pressure past 32 bits") << sv << "calibrationSettingPressure_lineedit" << "-99999999999"
                                           << range("Pressure Valid Range：-1600-1600.");
    // The range is that of a signed 16-bit number and so uneven: -32768 passes while 32768 does
    // not.
    QTest::newRow("tvoc -32768") << sv << "calibrationSettingTVOC_lineedit" << "-32768" << "";
    QTest::newRow("tvoc 32767") << sv << "calibrationSettingTVOC_lineedit" << "32767" << "";
    QTest::newRow("tvoc 32768") << sv << "calibrationSettingTVOC_lineedit" << "32768"
                                << range("TVOC Valid Range：-32768-32767.");
    QTest::newRow("barometric 1000.1") << sv << "calibrationSettingBarometric_lineedit" << "1000.1"
                                       << range("Barometric Pressure Valid Range：-1000-1000.");
    QTest::newRow("soil 16000") << sv << "calibrationSettingSoil_lineedit" << "16000" << "";
    QTest::newRow("liquid 327.01") << sv << "calibrationSettingLiquid_lineedit" << "327.01"
                                   << range("Liquid Level Valid Range：-327-327.");
    // Thousandths of a metre in 16 bits: the device's limit is named.
    const QString distance = range("Distance/Level Valid Range：-32.768-32.767.");
    // In thousandths this is -32768, the lowest 16-bit value. The same figure without the sign,
    // two rows down, would be 32768 and is one past the top.
    QTest::newRow("distance -32.768") << sv << "calibrationSettingDistance_lineedit" << "-32.768" << "";
    QTest::newRow("distance 32.767") << sv << "calibrationSettingDistance_lineedit" << "32.767" << "";
    QTest::newRow("distance 32.768") << sv << "calibrationSettingDistance_lineedit" << "32.768" << distance;
    QTest::newRow("distance -327") << sv << "calibrationSettingDistance_lineedit" << "-327" << distance;
    QTest::newRow("distance -327.001") << sv << "calibrationSettingDistance_lineedit" << "-327.001" << distance;
    // Values between the device's steps: halves of a percent, tenths.
    QTest::newRow("humi 0.5") << sv << "calibrationSettingHumi_lineedit" << "0.5" << "";
    // Well inside the range, but 0.3 of a percent is 0.6 of a half step. The device cannot hold
    // it, and it is refused rather than rounded.
    QTest::newRow("humi 0.3") << sv << "calibrationSettingHumi_lineedit" << "0.3"
                              << range("Humidity Valid Range：-100-100.");
    QTest::newRow("soil 0.25") << sv << "calibrationSettingSoil_lineedit" << "0.25"
                               << range("Soil Valid Range：-16000-16000.");
    QTest::newRow("par 0.05") << sv << "calibrationSettingPAR_lineedit" << "0.05"
                              << range("PAR Valid Range：-3276-3276.");
    QTest::newRow("par 3276.01") << sv << "calibrationSettingPAR_lineedit" << "3276.01"
                                 << range("PAR Valid Range：-3276-3276.");
    QTest::newRow("D4 temperature 70") << "RK44-D4" << "loraTempCaliVal_lineedit" << "70" << "";
    QTest::newRow("D4 temperature 70.1") << "RK44-D4" << "loraTempCaliVal_lineedit" << "70.1"
                                         << range("Valid Range：-70-70.");
    // The second minus makes the text no number. It must not be read as 5.0 or -5.0, both of which
    // would be in range.
    QTest::newRow("D4 temperature --5.0") << "RK44-D4" << "loraTempCaliVal_lineedit" << "--5.0"
                                          << range("Valid Range：-70-70.");
    QTest::newRow("D4 humidity -91") << "RK44-D4" << "loraHumiCaliVal_lineedit" << "-91"
                                     << range("Valid Range：-90-90.");
}

void TestSensorSave::calibrationLimits()
{
    QFETCH(QString, model);
    QFETCH(QString, edit);
    QFETCH(QString, value);
    QFETCH(QString, message);
    // The edit's name tells which of two groups a row belongs to: the "lora" pair hangs on its own
    // switch, the other calibration edits on their own visibility.
    const bool d4Pair = edit.startsWith("lora");
    Page p("SV500", model);
    if (d4Pair) {
        // The pair is checked while its switch is shown and on, its edits
        // shown or not; the other edit holds a good value.
        p.box("loraAllowCalibration_cb", true).text("loraTempCaliVal_lineedit", "0.0", false);
        p.text("loraHumiCaliVal_lineedit", "0", false);
        // Has to come after the two good values, because it overwrites one of them. Set earlier,
        // it would be wiped by the default, and the rows that expect a message would fail.
        p.text(edit, value, false);
    } else {
        p.text(edit, value);
    }
    Failure f = check(p.state);
    QCOMPARE(f.message, message);
    QCOMPARE(f.marked, message.isEmpty() ? QStringList() : QStringList{edit});

    // Hidden, or the RK44-D4's switch off: never checked.
    if (d4Pair)
        p.box("loraAllowCalibration_cb", false);
    else
        p.text(edit, value, false);
    // The text under test is still in the state, so a pass shows that visibility or the switch
    // gates the check, and not the value.
    QVERIFY(check(p.state).passed());
}

// The page holds three failures at once: the PAR offset, the temperature offset and a threshold
// row with no bound. The temperature is reported alone although PAR was set before it, so the
// order is that of the checks, not that in which the page was filled.
void TestSensorSave::firstFailureOnly()
{
    Page p("SV500", "SV500-868-PAR");
    p.text("calibrationSettingPAR_lineedit", "5000").text("calibrationSettingTemp_lineedit", "5000");
    p.text("loraReportingInterval_lineedit", "10").threshold("PAR", "", "");
    const Failure f = check(p.state);
    QCOMPARE(f.marked, QStringList{"calibrationSettingTemp_lineedit"});
    QCOMPARE(f.message, range("Temperature Valid Range：-1820.4-1820.4."));
}

// The offset is stored in both units, and the unit in which it is typed decides which stored
// number is the larger. Typed in Celsius, the Fahrenheit number runs out first; typed in
// Fahrenheit, the page's limit is reached first.
void TestSensorSave::temperatureCalibrationByUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    const QString celsius = range("Temperature Valid Range：-1820.4-1820.4.");
    const QString page = range("Temperature Valid Range：-3276-3276.");
    QTest::newRow("C 1820.4") << 0 << "1820.4" << "";
    QTest::newRow("C -1820.5") << 0 << "-1820.5" << celsius;
    // In Fahrenheit the Celsius twin is the smaller one: the page's range.
    QTest::newRow("F 3276") << 1 << "3276" << "";
    QTest::newRow("F -3276") << 1 << "-3276" << "";
    // 3276.5 is 32765 tenths and would still fit 16 bits. It is the page's limit of 3276 that
    // refuses it, hence the other message.
    QTest::newRow("F 3276.5") << 1 << "3276.5" << page;
}

void TestSensorSave::temperatureCalibrationByUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, value);
    QFETCH(QString, message);
    Page p("SV500", "SV500-868-VF8");
    p.unit(unit).text("calibrationSettingTemp_lineedit", value);
    QCOMPARE(check(p.state).message, message);
}

// A text that more typing can still mend is intermediate, one that cannot be mended is invalid,
// and the rest is acceptable. The rows keep these answers in line with the limits the save checks,
// so that a key is not refused on the way to a good value.
void TestSensorSave::typingStopsAtTheDevicesLimit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typing");
    // The states travel as int because the columns are declared so; a column of the enum type
    // would need it declared to Qt's meta type system.
    const int invalid = int(SensorLimits::Typing::Invalid);
    const int intermediate = int(SensorLimits::Typing::Intermediate);
    const int acceptable = int(SensorLimits::Typing::Acceptable);
    QTest::newRow("PAR bound at the limit") << "thresholdPARGrater_lineedit" << "3276.7" << acceptable;
    QTest::newRow("PAR bound a tenth past") << "thresholdPARGrater_lineedit" << "3276.8" << invalid;
    // In range but half a step off. Typing lets it stand as unfinished, while the save refuses the
    // same 0.05 in thresholdBounds.
    QTest::newRow("PAR bound between tenths") << "thresholdPARGrater_lineedit" << "0.05" << intermediate;
    QTest::newRow("minus alone") << "thresholdPARLess_lineedit" << "-" << intermediate;
    // -3276.8 is the lowest value in signed 16-bit tenths; this is -32769 tenths, one past it.
    QTest::newRow("PAR bound below the limit") << "thresholdPARLess_lineedit" << "-3276.9" << invalid;
    QTest::newRow("distance calibration") << "calibrationSettingDistance_lineedit" << "32.768" << invalid;
    QTest::newRow("humidity between halves") << "calibrationSettingHumi_lineedit" << "0.3" << intermediate;
    // A bound takes a number in the page's one form, whatever the device
    // holds of it.
    QTest::newRow("CO2 bound, a letter") << "thresholdCo2Grater_lineedit" << "abc" << invalid;
    QTest::newRow("CO2 bound, an exponent") << "thresholdCo2Grater_lineedit" << "1e1" << invalid;
    QTest::newRow("CO2 bound, a minus so far") << "thresholdCo2Grater_lineedit" << "-" << intermediate;
    QTest::newRow("conductivity bound, an exponent") << "thresholdConductivityGrater_lineedit" << "1e1" << invalid;
    // 1093 minutes are 65580 seconds, more than the 65535 an unsigned 16-bit number holds. The
    // next row is exactly that limit: 65535 / 60 = 1092.25.
    QTest::newRow("lock time past 16 bits of seconds") << "thresholdTempLockTime_lineedit" << "1093" << invalid;
    QTest::newRow("lock time 1092.25") << "thresholdTempLockTime_lineedit" << "1092.25" << acceptable;
    QTest::newRow("password Latin-1") << "channelNewPwd_lineedit" << QString::fromUtf8("abc\u00e9") << acceptable;
    QTest::newRow("password omega") << "channelNewPwd_lineedit" << QString::fromUtf8("abc\u03a9") << invalid;
    // Six characters is the most the device keeps, so a seventh is stopped while typing, though
    // fewer than six is left for the save to refuse.
    QTest::newRow("password of 7") << "channelNewPwd_lineedit" << "abcdefg" << invalid;
}

void TestSensorSave::typingStopsAtTheDevicesLimit()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, typing);
    // A null result means the edit has no entry. The check below it ends the test there, before
    // the pointer is followed.
    const SensorLimits::Edit *e = SensorLimits::find(edit);
    QVERIFY(e);
    QCOMPARE(int(SensorLimits::typing(*e, text)), typing);
}

// Every value the device can hold shows whole in its edit's length, and its
// text goes back to the same device units.
void TestSensorSave::everyDeviceValueShowsWhole()
{
    // Goes through the table itself instead of naming edits, so an edit added later is covered
    // without a change here.
    for (const SensorLimits::Edit &e : SensorLimits::edits()) {
        const DeviceField f = SensorLimits::field(e);
        // Without integer units there is no lowest or highest value to step through, so such
        // fields are passed over.
        if (!f.isInteger())
            continue;
        const int length = SensorLimits::displayLength(e);
        // The ends, and the units next to them and to zero, where a unit no
        // decimal shows takes the most digits.
        for (const qint64 u : {f.minimum(), f.minimum() + 1, qint64(-1), qint64(1), qint64(7), f.maximum() - 1,
                               f.maximum()}) {
            // The list has fixed values next to the field's own ends, and -1 lies below the
            // minimum of an unsigned field. Skipping those keeps one list usable for both kinds.
            if (u < f.minimum() || u > f.maximum())
                continue;
            const QString shown = SensorLimits::text(e, u);
            // Too short a length would cut the shown text in its edit, and saving would then send
            // another value than the device had. In seconds shown as minutes, 7 is 0.11666...,
            // which shows how many digits a single small unit may take.
            QVERIFY2(shown.size() <= length, qPrintable(QLatin1String(e.edit) + " " + shown));
            // Text and units must be exact opposites: the digits shown have to be enough to find
            // the same unit again. The optional also tells a text that gives no units from one
            // that gives the wrong ones.
            QCOMPARE(f.units(shown), std::optional<qint64>(u));
        }
    }
}

// The rows must pass the save's own rules besides: the continue time is a whole multiple of the
// interval, as 160 = 2 x 80, and not above the lock time. The lock time stays under the
// temperature row's 30 minutes, as 1780 seconds do with 1800 as the limit.
void TestSensorSave::uneditedTimesWriteTheDevicesSeconds_data()
{
    QTest::addColumn<QString>("report");    // device seconds
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("cont");
    QTest::addColumn<QString>("lock");
    QTest::newRow("whole minutes") << "600" << "300" << "600" << "1200";
    QTest::newRow("seconds between minutes") << "90" << "90" << "90" << "150";
    QTest::newRow("thirds of a minute") << "100" << "80" << "160" << "1780";
}

// A settings record's times shown on the page and saved unedited: the map
// carries the device's seconds, whatever minutes the page shows them in.
void TestSensorSave::uneditedTimesWriteTheDevicesSeconds()
{
    QFETCH(QString, report);
    QFETCH(QString, interval);
    QFETCH(QString, cont);
    QFETCH(QString, lock);
    GET_DEVICE_SETTING_INFO r;
    r.reportingInterval = report;
    r.thresholdDataCollectInterval = interval;
    r.threshold.mode = "4";
    r.threshold.enable = "1";
    // Bounds in the record are tenths, so 300 and 100 are the 30 and 10 degrees given to the page
    // further down.
    r.threshold.greater = "300";
    r.threshold.less = "100";
    // As the worker gives them: minutes of the device's seconds, exactly.
    const DeviceField minutes = DeviceField::unsignedInt(2, 60);
    r.threshold.continueTime = minutes.requestText(cont.toLongLong());
    r.threshold.lockTime = minutes.requestText(lock.toLongLong());
    const SensorSettingsView::Shown shown = SensorSettingsView::show(r);

    Page p("SV500", "SV500-868-VF8");
    // The values as read have to be in the state before check and settingsMap run, since they
    // carry the exact seconds behind the shown texts. A report of 90 seconds could not survive as
    // a typed number: reportInterval shows that 1.5 is refused there.
    p.state.read = readValues(r);
    p.text("loraReportingInterval_lineedit", shown.reportMinutes);
    p.threshold("Temp", "30", "10", shown.collectInterval, shown.rule.continueTime, shown.rule.lockTime);
    const Failure f = check(p.state);
    QVERIFY2(f.passed(), qPrintable(f.message));
    QVariantMap m = settingsMap(p.state);
    // The report and collecting intervals stand in the map as seconds and are compared directly.
    // The continue and lock times stand there as minutes, which is why the next two go back
    // through the field to reach seconds.
    QCOMPARE(m.value("reportingInterval").toLongLong(), report.toLongLong());
    QCOMPARE(m.value("thresholdDataCollectInterval").toLongLong(), interval.toLongLong());
    QCOMPARE(minutes.units(m.value("thresholdContinue")), std::optional<qint64>(cont.toLongLong()));
    QCOMPARE(minutes.units(m.value("thresholdLock")), std::optional<qint64>(lock.toLongLong()));

    // Typed over, the page's own whole minutes hold again.
    p.text("loraReportingInterval_lineedit", "7").text("thresholdTempCollectInterval_lineedit", "2");
    // The new times satisfy the rules together: 4 is twice the interval of 2, and 6 is not below
    // 4.
    p.text("thresholdTempContinueTime_lineedit", "4").text("thresholdTempLockTime_lineedit", "6");
    QVERIFY2(check(p.state).passed(), qPrintable(check(p.state).message));
    m = settingsMap(p.state);
    // The read values are still in the state, but the text no longer matches them, so the typed
    // number wins: 7 x 60 = 420, and 2 x 60 = 120 for the interval.
    QCOMPARE(m.value("reportingInterval").toLongLong(), 420);
    QCOMPARE(m.value("thresholdDataCollectInterval").toLongLong(), 120);
    // An interval typed with the decimals it shows goes as those seconds.
    p.text("thresholdTempCollectInterval_lineedit", "1.5").text("thresholdTempContinueTime_lineedit", "3");
    QVERIFY2(check(p.state).passed(), qPrintable(check(p.state).message));
    // 1.5 minutes are 90 seconds. The continue time was moved to 3 along with it, because 4
    // minutes are 240 seconds and no multiple of 90.
    QCOMPARE(settingsMap(p.state).value("thresholdDataCollectInterval").toLongLong(), 90);
    p.text("thresholdTempCollectInterval_lineedit", "2");
    p.text("thresholdTempContinueTime_lineedit", "1.5");
    // 90 seconds are no multiple of the interval's 120. The multiple rule is therefore applied in
    // seconds, and a continue time with decimals is held to it like any other.
    QCOMPARE(check(p.state).message, range("Invalid value! Valid: 0 or integer multiple of collecting interval."));
}

// At least one bound must be set, what is set must be a number within the limits, and the two must
// differ. The limits themselves are allowed, and an empty side is left out of the comparison.
void TestSensorSave::thresholdPair_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("passes");
    QTest::newRow("both empty") << "" << "" << false;
    QTest::newRow("one set, inside") << "50" << "" << true;
    QTest::newRow("other set, inside") << "" << "0" << true;
    QTest::newRow("equal") << "50" << "50" << false;
    QTest::newRow("bounds themselves") << "100" << "0" << true;
    QTest::newRow("above") << "100.1" << "" << false;
    QTest::newRow("below") << "" << "-0.1" << false;
    QTest::newRow("blanks are no number") << "  " << "" << false;
    // The 5 alone would pass, so a good value on one side does not make up for an unreadable one
    // on the other.
    QTest::newRow("text") << "ten" << "5" << false;
}

void TestSensorSave::thresholdPair()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, passes);
    // The upper limit is passed before the lower one, in the same order as the two bounds.
    QCOMPARE(checkThresholdPair(first, second, "100", "0"), passes);
}

// The range follows the row's stem, and then the model for temperature or the part number for
// liquid and distance. When a row passes, its message is empty and no edit may be marked; when it
// fails, both bounds are, even if one of them is good.
void TestSensorSave::thresholdBounds_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("pn");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("below");
    QTest::addColumn<QString>("message");  // empty: passes
    const QString tail = QString::fromLatin1(kPairTail);
    // Differs from kPairTail by its small letters, and the temperature rows expect exactly this
    // form.
    const QString tempTail = ". And the first input value could not be equal to the second input value.";
    QTest::newRow("KD400 C 800") << "SV800-868-KD400-868" << "" << 0 << "Temp" << "800" << "-200" << "";
    QTest::newRow("KD400 C 800.1") << "SV800-868-KD400-868" << "" << 0 << "Temp" << "800.1" << ""
                                   << range("Valid Range：-200-800 °C") + tempTail;
    // 800 and -200 degrees Celsius are 1472 and -328 in Fahrenheit. The D4 limit of 158 would
    // refuse the first, so KD400 has to be tested before the "D4" its name contains.
    QTest::newRow("KD400 before D4") << "SV800-868-KD400-868" << "" << 1 << "Temp" << "1472" << "-328" << "";
    // 158 degrees Fahrenheit are 70 Celsius, and the limit is typed and named in the unit chosen
    // on the page.
    QTest::newRow("D4 F 158") << "SV800-868-D4-868" << "" << 1 << "Temp" << "158" << "" << "";
    QTest::newRow("D4 F 158.1") << "SV800-868-D4-868" << "" << 1 << "Temp" << "158.1" << ""
                                << range("Valid Range：-40-158 °F") + tempTail;
    QTest::newRow("D4 C -40") << "SV800-868-D4-868" << "" << 0 << "Temp" << "" << "-40" << "";
    QTest::newRow("HB C -20.1") << "HB400-868" << "" << 0 << "Temp" << "" << "-20.1"
                                << range("Valid Range：-20-70 °C") + tempTail;
    QTest::newRow("HB F -4") << "HB400-868" << "" << 1 << "Temp" << "158" << "-4" << "";
    QTest::newRow("humidity equal") << "HB400-868" << "" << 0 << "Humi" << "50" << "50"
                                    << range("Valid Range：0-100%") + tail;
    // The part number's ending gives the upper limit in metres: 3 for L003, 5 for L005 and 10 for
    // L010. The model is the same in all of these rows.
    QTest::newRow("L003 3") << "SV500-FJR" << "868-FJR-L003" << 0 << "Liquid" << "3" << "" << "";
    QTest::newRow("L003 3.01") << "SV500-FJR" << "868-FJR-L003" << 0 << "Liquid" << "3.01" << ""
                               << range("Valid Range：0-3 m") + tail;
    QTest::newRow("L005 5") << "SV500-FJR" << "868-FJR-L005" << 0 << "Liquid" << "5" << "" << "";
    // The value sits in the lower edit this time, so that bound too is held to the upper limit.
    QTest::newRow("L005 5.01") << "SV500-FJR" << "868-FJR-L005" << 0 << "Liquid" << "" << "5.01"
                               << range("Valid Range：0-5 m") + tail;
    QTest::newRow("L010 10") << "SV500-FJR" << "868-FJR-L010" << 0 << "Liquid" << "10" << "0" << "";
    // Distance has a least value as well, and it differs by part number: 0.3 for W050 and 0.5 for
    // W100. A bound of 0 is therefore no valid distance, though it is a valid liquid level.
    QTest::newRow("W050 0.3") << "SV500-WQN" << "868-WQN-W050" << 0 << "Distance" << "" << "0.3" << "";
    QTest::newRow("W050 0.299") << "SV500-WQN" << "868-WQN-W050" << 0 << "Distance" << "" << "0.299"
                                << range("Valid Range：0.3-5 m") + tail;
    QTest::newRow("W050 5.001") << "SV500-WQN" << "868-WQN-W050" << 0 << "Distance" << "5.001" << ""
                                << range("Valid Range：0.3-5 m") + tail;
    QTest::newRow("W100 0.5 and 10") << "SV500-WQN" << "868-WQN-W100" << 0 << "Distance" << "10" << "0.5" << "";
    QTest::newRow("W100 0.49") << "SV500-WQN" << "868-WQN-W100" << 0 << "Distance" << "" << "0.49"
                               << range("Valid Range：0.5-10 m") + tail;
    QTest::newRow("CO2 400 and 5000") << "SV500-CO2" << "" << 0 << "Co2" << "5000" << "400" << "";
    QTest::newRow("CO2 399") << "SV500-CO2" << "" << 0 << "Co2" << "" << "399"
                             << range("Valid Range：400-5000") + tail;
    // Tenths in 16 bits: the device's 3276.7 is named for the page's 4000.
    QTest::newRow("PAR 3276.7") << "SV500-PAR" << "" << 0 << "PAR" << "3276.7" << "" << "";
    QTest::newRow("PAR 3276.8") << "SV500-PAR" << "" << 0 << "PAR" << "3276.8" << ""
                                << range("Valid Range：0-3276.7") + tail;
    QTest::newRow("PAR 4000.5") << "SV500-PAR" << "" << 0 << "PAR" << "4000.5" << ""
                                << range("Valid Range：0-3276.7") + tail;
    QTest::newRow("PAR 0.05") << "SV500-PAR" << "" << 0 << "PAR" << "" << "0.05"
                              << range("Valid Range：0-3276.7") + tail;
    // Within 400 to 5000 but not whole, so it is refused with the range message, like a value that
    // lies outside.
    QTest::newRow("CO2 450.5") << "SV500-CO2" << "" << 0 << "Co2" << "450.5" << ""
                               << range("Valid Range：400-5000") + tail;
    QTest::newRow("illumination 32767") << "SV500-BXH" << "" << 0 << "Illumination" << "32767" << "" << "";
    // A row that is shown and switched on needs at least one bound; leaving both empty does not
    // count as switching it off.
    QTest::newRow("both empty") << "SV500-JJ" << "" << 0 << "Pressure" << "" << ""
                                << range("Valid Range：0-1600") + tail;
}

void TestSensorSave::thresholdBounds()
{
    QFETCH(QString, model);
    QFETCH(QString, pn);
    QFETCH(int, unit);
    QFETCH(QString, stem);
    QFETCH(QString, over);
    QFETCH(QString, below);
    QFETCH(QString, message);
    Page p("SV500", model, pn);
    // The times are picked to stay silent: 5 minutes fits CO2's range of 2-30 as well as the 1-30
    // of the others, and 0 is allowed for both continue and lock. What fails is then a matter of
    // the bounds.
    p.unit(unit).threshold(stem, over, below, stem == "Co2" ? "5" : "5", "0", "0");
    const Failure f = check(p.state);
    QCOMPARE(f.message, message);
    if (!message.isEmpty())
        QCOMPARE(f.marked, (QStringList{"threshold" + stem + "Grater_lineedit", "threshold" + stem + "Less_lineedit"}));

    // A row whose data frame is hidden is skipped whole.
    p.state.widgets["thresholdSetting" + stem + "Data_frame"].shown = false;
    // The bad bounds are still in the widgets; hiding the frame around them is what makes the page
    // pass.
    QVERIFY(check(p.state).passed());
}

// What the collecting interval's edit makes of a text typed key by key:
// taken, partial on the way to a number, or refused with the save's words.
void TestSensorSave::typedInterval_data()
{
    // The words come with a refusal that has a range or whole seconds to explain. A partial text
    // stays silent, for the user may still be typing, and so does a character that has no place in
    // a number.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typing");
    QTest::addColumn<QString>("why");
    const QString temp = "thresholdTempCollectInterval_lineedit";
    const QString co2 = "thresholdCo2CollectInterval_lineedit";
    const int taken = int(IntervalTyping::Taken);
    const int partial = int(IntervalTyping::Partial);
    const int refused = int(IntervalTyping::Refused);
    const QString one = range("Valid Range：1-30.");
    const QString two = range("Valid Range：2-30.");
    const QString seconds = range("Valid Range：1-30, whole seconds only.");
    QTest::newRow("nothing") << temp << "" << partial << "";
    QTest::newRow("0") << temp << "0" << partial << "";
    QTest::newRow("0.") << temp << "0." << partial << "";
    // No further digit can lift 0.5 to 1, so it is refused at once instead of being treated as a
    // start.
    QTest::newRow("0.5, 30 s") << temp << "0.5" << refused << one;
    QTest::newRow("0.1, 6 s") << temp << "0.1" << refused << one;
    QTest::newRow("0.99") << temp << "0.99" << refused << one;
    QTest::newRow("1") << temp << "1" << taken << "";
    QTest::newRow("1.") << temp << "1." << partial << "";
    QTest::newRow("1.0") << temp << "1.0" << taken << "";
    QTest::newRow("1.5, 90 s") << temp << "1.5" << taken << "";
    // 1.05 minutes are exactly 63 seconds. What counts is a whole number of seconds, not how many
    // decimals are typed.
    QTest::newRow("1.05, 63 s") << temp << "1.05" << taken << "";
    QTest::newRow("1.50") << temp << "1.50" << taken << "";
    // 1.01 minutes are 60.6 seconds: inside the range, but no whole second, and the words say so.
    // The next row, 1.333, gives 79.98 seconds and fails the same way.
    QTest::newRow("1.01") << temp << "1.01" << refused << seconds;
    QTest::newRow("1.333") << temp << "1.333" << refused << seconds;
    QTest::newRow("30") << temp << "30" << taken << "";
    QTest::newRow("30.0") << temp << "30.0" << taken << "";
    // 1803 seconds, a whole number but above the 1800 of 30 minutes, so the range is named and not
    // the seconds.
    QTest::newRow("30.05") << temp << "30.05" << refused << one;
    QTest::newRow("31") << temp << "31" << refused << one;
    QTest::newRow("300") << temp << "300" << refused << one;
    QTest::newRow("a letter") << temp << "1a" << refused << "";
    QTest::newRow("a minus") << temp << "-1" << refused << "";
    // Below CO2's least of 2, yet it may be the beginning of 10 to 19, so it stays partial. With a
    // decimal typed, as in 1.5, nothing can bring it to 2 any more and it is refused.
    QTest::newRow("CO2 1") << co2 << "1" << partial << "";
    QTest::newRow("CO2 1.") << co2 << "1." << partial << "";
    QTest::newRow("CO2 1.5") << co2 << "1.5" << refused << two;
    QTest::newRow("CO2 2.25") << co2 << "2.25" << taken << "";
}

void TestSensorSave::typedInterval()
{
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, typing);
    QFETCH(QString, why);
    // A starting text that no row expects shows that the function writes its answer even when it
    // has nothing to say; a value left over from an earlier call would otherwise stay on display.
    QString said = "unset";
    const std::optional<IntervalTyping> judged = SensorSave::typedInterval(edit, text, &said);
    // An empty optional ends the test here, before the next line reads through it.
    QVERIFY(judged);
    QCOMPARE(int(*judged), typing);
    QCOMPARE(said, why);
    // Another edit is none of the intervals.
    QVERIFY(!SensorSave::typedInterval("thresholdTempContinueTime_lineedit", text, &said));
}

// The rows walk through the time rules: the interval's range, then the continue time as its
// multiple, then the order of the times, and last the limits on the temperature row. The order
// matters because a row may break several and just one message comes back.
void TestSensorSave::intervalRules_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("cont");
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("intervalShown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("marked");
    const QStringList intervalOnly{"thresholdHumiCollectInterval_lineedit"};
    // The lists are compared in order, so a rule that marks the same edits the other way round
    // fails its row.
    const QStringList multiple{"thresholdHumiContinueTime_lineedit", "thresholdHumiCollectInterval_lineedit"};
    const QStringList order{"thresholdHumiCollectInterval_lineedit", "thresholdHumiContinueTime_lineedit",
                            "thresholdHumiLockTime_lineedit"};
    const QString multipleText = "Invalid value! Valid: 0 or integer multiple of collecting interval.";
    // Continue time 3 is three times the interval of 1 and stays below the lock time of 4, so the
    // row passes each rule it meets.
    QTest::newRow("interval 1") << "Humi" << "1" << "3" << "4" << true << "" << QStringList();
    QTest::newRow("interval 30") << "Humi" << "30" << "0" << "0" << true << "" << QStringList();
    QTest::newRow("interval 0") << "Humi" << "0" << "0" << "0" << true << range("Valid Range：1-30.") << intervalOnly;
    QTest::newRow("interval 31") << "Humi" << "31" << "0" << "0" << true << range("Valid Range：1-30.")
                                 << intervalOnly;
    QTest::newRow("interval empty") << "Humi" << "" << "0" << "0" << true << range("Valid Range：1-30.")
                                    << intervalOnly;
    QTest::newRow("CO2 interval 1") << "Co2" << "1" << "0" << "0" << true << range("Valid Range：2-30.")
                                    << QStringList{"thresholdCo2CollectInterval_lineedit"};
    // 12 leaves 2 over when divided by 5. The order rule has nothing against 5, 12 and 20, so the
    // message can come from the multiple rule alone.
    QTest::newRow("not a multiple") << "Humi" << "5" << "12" << "20" << true << multipleText << multiple;
    QTest::newRow("a multiple") << "Humi" << "5" << "10" << "20" << true << "" << QStringList();
    // 1.5 minutes divides 3 (90 s, 180 s), not 4.
    QTest::newRow("interval 1.5, continue 3") << "Humi" << "1.5" << "3" << "20" << true << "" << QStringList();
    QTest::newRow("interval 1.5, continue 4") << "Humi" << "1.5" << "4" << "20" << true << multipleText << multiple;
    QTest::newRow("interval 1.5, continue 0") << "Humi" << "1.5" << "0" << "20" << true << "" << QStringList();
    // Minutes kept as whole seconds: under the least is the range's fault,
    // a number inside that is no whole second is said to be that.
    QTest::newRow("interval 0.5") << "Humi" << "0.5" << "0" << "0" << true << range("Valid Range：1-30.")
                                  << intervalOnly;
    QTest::newRow("interval 0.1") << "Humi" << "0.1" << "0" << "0" << true << range("Valid Range：1-30.")
                                  << intervalOnly;
    QTest::newRow("interval 0.") << "Humi" << "0." << "0" << "0" << true << range("Valid Range：1-30.")
                                 << intervalOnly;
    QTest::newRow("interval 1.01") << "Humi" << "1.01" << "0" << "0" << true
                                   << range("Valid Range：1-30, whole seconds only.") << intervalOnly;
    QTest::newRow("CO2 interval 2.001") << "Co2" << "2.001" << "0" << "0" << true
                                        << range("Valid Range：2-30, whole seconds only.")
                                        << QStringList{"thresholdCo2CollectInterval_lineedit"};
    QTest::newRow("CO2 interval 1.5") << "Co2" << "1.5" << "0" << "0" << true << range("Valid Range：2-30.")
                                      << QStringList{"thresholdCo2CollectInterval_lineedit"};
    QTest::newRow("interval 1.05, continue 0") << "Humi" << "1.05" << "0" << "0" << true << "" << QStringList();
    QTest::newRow("interval 30.5") << "Humi" << "30.5" << "0" << "0" << true << range("Valid Range：1-30.")
                                   << intervalOnly;
    // 20 is a proper multiple of 5, so the multiple rule lets it through, and the lock time of 10
    // below it is what is left to refuse.
    QTest::newRow("continue above lock") << "Humi" << "5" << "20" << "10" << true
                                         << "Invalid value! Valid value: data collecting interval <= continue "
                                            "time <= lock time"
                                         << order;
    // A lock time of 0 is exempt from the order rule; otherwise any continue time above 0 would
    // fail against it.
    QTest::newRow("lock 0 passes") << "Humi" << "5" << "20" << "0" << true << "" << QStringList();
    // With the interval hidden the message leaves it out, but the marks stay the same three edits.
    QTest::newRow("interval hidden") << "Humi" << "5" << "20" << "10" << false
                                     << "Invalid value! Valid value: continue time <= lock time" << order;
    // 40 minutes pass for humidity, while the temperature row below refuses them; the limit of 30
    // on continue and lock belongs to the temperature.
    QTest::newRow("humidity 40 of 60") << "Humi" << "10" << "40" << "60" << true << "" << QStringList();
    // The same 5, 20 and 10 fail for humidity above, so the order rule has to ask which row it is
    // looking at.
    QTest::newRow("CO2 has no order") << "Co2" << "5" << "20" << "10" << true << "" << QStringList();
    // 40 is a multiple of 10 and equals the lock time, so the earlier rules are content. The lock
    // time of 40 is past 30 as well, but the continue time is looked at first.
    QTest::newRow("temperature 40 fails last") << "Temp" << "10" << "40" << "40" << true
                                               << range("Continue Time: Valid Range：0-30.")
                                               << QStringList{"thresholdTempContinueTime_lineedit"};
    QTest::newRow("temperature lock 31") << "Temp" << "10" << "0" << "31" << true
                                         << range("Lock Time: Valid Range：0-30.")
                                         << QStringList{"thresholdTempLockTime_lineedit"};
}

void TestSensorSave::intervalRules()
{
    QFETCH(QString, stem);
    QFETCH(QString, interval);
    QFETCH(QString, cont);
    QFETCH(QString, lock);
    QFETCH(bool, intervalShown);
    QFETCH(QString, message);
    QFETCH(QStringList, marked);
    Page p("HB400", stem == "Co2" ? "SV500-CO2" : "HB400-868");
    // The bounds must pass, or their message would hide the one about the times: 800 and 500 lie
    // within CO2's 400 to 5000, and 50 and 10 suit both temperature and humidity.
    p.unit(0).threshold(stem, stem == "Co2" ? "800" : "50", stem == "Co2" ? "500" : "10", interval, cont, lock,
                        intervalShown);
    const Failure f = check(p.state);
    QCOMPARE(f.message, message);
    QCOMPARE(f.marked, marked);
}

void TestSensorSave::mapTemperature_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("calibration");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("value2");
    // 0.5 degrees are 5 tenths, and as an offset 0.9 degrees Fahrenheit, so 9. The 32 of an
    // absolute temperature must not be added, or the second value would be 329.
    QTest::newRow("0.5 C") << 0 << "0.5" << 5.0 << 9.0;
    QTest::newRow("1 F") << 1 << "1" << 6.0 << 10.0;  // the Celsius tenths of 1 F, the nearest the device keeps
}

void TestSensorSave::mapTemperature()
{
    QFETCH(int, unit);
    QFETCH(QString, calibration);
    QFETCH(double, value);
    QFETCH(double, value2);
    Page p("SV500", "SV800-868-KD400-868");
    // The frame is shown as well as the edit, because the calibrationSV entries below depend on
    // it; a page without a shown frame has none of them, as mapSlotsAndFilter checks.
    p.unit(unit).text("calibrationSettingTemp_lineedit", calibration).shown("calibrationSettingTemp_frame");
    const QVariantMap m = settingsMap(p.state);
    QCOMPARE(m.value("calibrationTempValue").toDouble(), value);
    QCOMPARE(m.value("calibrationTempValue2").toDouble(), value2);
    QCOMPARE(m.value("calibrationSVValue").toDouble(), value);
    QCOMPARE(m.value("calibrationSVValue2").toDouble(), value2);
    // The key is spelled this way in the map, and its value is the unit's index on the page, not
    // the label.
    QCOMPARE(m.value("tempUint").toInt(), unit);
}

void TestSensorSave::mapBoundsAndMode_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("below");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantList>("bounds");  // greater, less, greater2, less2 as stored (absent: invalid)
    // Bounds are absolute temperatures, so here the 32 does count: 25 degrees are 77 Fahrenheit,
    // or 770 tenths, and -20 are -4, or -40. Both bounds set with the upper one larger give mode
    // 4.
    QTest::newRow("C 25 / -20") << "Temp" << 0 << "25" << "-20" << 4
                                << QVariantList{250.0, -200.0, 770.0, -40.0};
    // 80 degrees Fahrenheit are 26.67 Celsius, stored as 267 tenths after rounding to the nearest.
    // The first pair of keys holds Celsius and the second Fahrenheit, whichever unit was typed. An
    // upper bound alone gives mode 2, a lower one alone mode 1.
    QTest::newRow("F 80 over") << "Temp" << 1 << "80" << "" << 2 << QVariantList{267.0, QString(), 800.0, QString()};
    // The upper edit holds the smaller number. The map swaps the two, so greater gets 30 and less
    // gets 10, and mode 3 in place of 4 keeps the knowledge of how they were typed.
    QTest::newRow("C 10 / 30 exchanged") << "Temp" << 0 << "10" << "30" << 3
                                         << QVariantList{300.0, 100.0, 860.0, 500.0};
    QTest::newRow("empty over") << "Temp" << 0 << "" << "10" << 1
                                << QVariantList{QString(), 100.0, QString(), 500.0};
    // CO2 has no second unit, and its second pair is written as zeros. That differs from distance
    // and liquid, where those two keys are missing.
    QTest::newRow("CO2 500 / 800") << "Co2" << 0 << "500" << "800" << 3 << QVariantList{800.0, 500.0, 0.0, 0.0};
    // 1.5 metres go out as the text 1500, in thousandths; the liquid row counts in hundredths, so
    // 0.25 becomes 25. An empty QString here means a key present with no text, and an invalid
    // QVariant means no key at all.
    QTest::newRow("distance 1.5 m") << "Distance" << 0 << "1.5" << "" << 2
                                    << QVariantList{QString("1500"), QString(), QVariant(), QVariant()};
    QTest::newRow("liquid 0.25 m") << "Liquid" << 0 << "" << "0.25" << 1
                                   << QVariantList{QString(), QString("25"), QVariant(), QVariant()};
}

void TestSensorSave::mapBoundsAndMode()
{
    QFETCH(QString, stem);
    QFETCH(int, unit);
    QFETCH(QString, over);
    QFETCH(QString, below);
    QFETCH(int, mode);
    QFETCH(QVariantList, bounds);
    Page p("SV500", "SV500-868");
    p.unit(unit).text("loraReportingInterval_lineedit", "10").threshold(stem, over, below, "3", "6", "9");
    const QVariantMap m = settingsMap(p.state);
    QCOMPARE(m.value("thresholdMode").toInt(), mode);
    const char *keys[] = {"thresholdGreater", "thresholdLess", "thresholdGreater2", "thresholdLess2"};
    for (int i = 0; i < 4; ++i) {
        const QVariant want = bounds.at(i);
        const QVariant got = m.value(keys[i]);
        QVERIFY2(got.isValid() == want.isValid(), keys[i]);
        // The type of the expected value picks the comparison: numbers as doubles, the rest as
        // text. For a new row it therefore matters whether a bound is written as 1500.0 or as a
        // string.
        if (want.type() == QVariant::Double)
            QCOMPARE(got.toDouble(), want.toDouble());
        else if (want.isValid())
            QCOMPARE(got.toString(), want.toString());
    }
    // The 3 minutes become 180 seconds and the report interval's 10 become 600, while the continue
    // time just below goes through as typed, in minutes.
    QCOMPARE(m.value("thresholdDataCollectInterval").toInt(), 180);
    QCOMPARE(m.value("thresholdContinue").toString(), QString("6"));
    QCOMPARE(m.value("reportingInterval").toInt(), 600);

    // A row whose interval is hidden takes the report interval.
    p.state.widgets["threshold" + stem + "CollectInterval_lineedit"].shown = false;
    // The edit alone is hidden, its frame is still shown and the 3 is still in it. The report
    // interval's 600 shows that the edit's own visibility decides.
    QCOMPARE(settingsMap(p.state).value("thresholdDataCollectInterval").toInt(), 600);
}

// Temperature and soil frames are both shown and compete for one calibrationSV slot, which is what
// this page is built for. The other edits check that each conversion uses its own step.
void TestSensorSave::mapSlotsAndFilter()
{
    Page p("SV500", "SV500-868-VF8");
    p.shown("calibrationSettingTemp_frame").text("calibrationSettingTemp_lineedit", "1");
    // The box is checked but hidden, and the slot still comes out enabled: the map takes the check
    // mark and does not ask whether the box is visible.
    p.shown("calibrationSettingSoil_frame").box("calibrationSettingSoil_cb", true, false);
    p.text("calibrationSettingSoil_lineedit", "2.5").text("calibrationSettingHumi_lineedit", "1.5");
    p.text("calibrationSettingBarometric_lineedit", "2.5").text("calibrationSettingCo2_lineedit", "-7");
    p.shown("calibrationSettingSoilAbnormal_frame").box("calibrationSettingSoilAbnormal_cb", true);
    p.text("calibrationSettingSoilAbnormalMax_label", "100");
    // A spin box keeps a number and no builder sets one, so it is written into the state directly.
    p.state.widgets["calibrationSettingSoilAbnormalValue_sb"].value = 30;
    p.text("loraTempCaliVal_lineedit", "-1.5", false).text("loraHumiCaliVal_lineedit", "3", false);
    const QVariantMap m = settingsMap(p.state);
    // The soil frame's slot replaces the temperature's, but its second value.
    QCOMPARE(m.value("calibrationSVEnable").toBool(), true);
    // Soil is stored in halves, so 2.5 gives 5; the temperature's own value would have been 10
    // tenths.
    QCOMPARE(m.value("calibrationSVValue").toDouble(), 5.0);
    // Left over from the temperature: 1 degree Celsius as an offset is 1.8 Fahrenheit, or 18
    // tenths. Writing the slots in another order would change the value and this one with it.
    QCOMPARE(m.value("calibrationSVValue2").toDouble(), 18.0);
    // Steps differ by quantity: 1.5 percent of humidity are 3 halves, 2.5 of barometric pressure
    // are 25 tenths, and the CO2 offset goes through as the text typed.
    QCOMPARE(m.value("calibrationHumiValue").toDouble(), 3.0);
    QCOMPARE(m.value("calibrationBarometricValue").toDouble(), 25.0);
    QCOMPARE(m.value("calibrationCo2Value").toString(), QString("-7"));
    QCOMPARE(m.value("abnormalEnable").toBool(), true);
    QCOMPARE(m.value("abnormalRange").toDouble(), 2.0);
    QCOMPARE(m.value("abnormalValue").toInt(), 30);
    // Both RK44-D4 edits are hidden and their switch is not set, yet their values are in the map:
    // -1.5 as -15 tenths and the humidity as text. What the checks skip, the map may still carry.
    QCOMPARE(m.value("tempCalibration").toDouble(), -15.0);
    QCOMPARE(m.value("humiCalibration").toString(), QString("3"));
    // No threshold row is on this page, so the mode is 0 and the bounds are left out entirely
    // rather than sent empty.
    QCOMPARE(m.value("thresholdMode").toInt(), 0);
    QVERIFY(!m.contains("thresholdGreater"));

    // Nothing of the filter or the slot without a shown frame.
    Page bare("SV500", "SV500-868-PM25");
    // Absence is what counts here, so the keys are looked up with contains; reading them would
    // give a default for a key that is not there.
    const QVariantMap none = settingsMap(bare.state);
    for (const char *key : {"abnormalEnable", "abnormalRange", "abnormalValue", "calibrationSVEnable",
                            "calibrationSVValue", "calibrationSVValue2", "thresholdEnable"})
        QVERIFY2(!none.contains(key), key);
    QCOMPARE(none.value("reportingInterval").toInt(), 0);
}

// The map for the device needs the passwords and the copy for export must not have them. Both are
// taken from the same page, so that the blanking is shown to touch the three password entries and
// nothing else.
void TestSensorSave::mapHandsOverPasswordsButExportDoesNot()
{
    Page p("44D4", "RK44-D4-KR920");
    p.box("channelChangePwd_cb", true)
        .text("channelOldPwd_lineedit", "123456")
        .text("channelNewPwd_lineedit", "654321")
        .text("channelReNewPwd_lineedit", "654321");
    // The blanks around the name are there to show that it is trimmed on its way into deviceName.
    p.state.widgets["loraDeviceType_cbx"].text = " RK44-D4 ";
    p.state.widgets[regionCombo].text = "EU868";
    p.state.widgets[regionCombo].value = 0;
    const QVariantMap m = settingsMap(p.state);
    QCOMPARE(m.value("oldPwd").toString(), QString("123456"));
    QCOMPARE(m.value("newPwd").toString(), QString("654321"));
    QCOMPARE(m.value("reNewPwd").toString(), QString("654321"));
    // The entry named productpn gets the page's model name. The part number was left empty on this
    // page, so the two cannot be confused.
    QCOMPARE(m.value("productpn").toString(), QString("RK44-D4-KR920"));
    QCOMPARE(m.value("deviceName").toString(), QString("RK44-D4"));
    QCOMPARE(m.value("frequenceName").toString(), QString("EU868"));

    const QVariantMap kept = exportCopy(m);
    // The passwords are blanked, not removed: the copy keeps the same set of keys, so anything
    // that goes by the keys finds them complete.
    QCOMPARE(kept.keys(), m.keys());
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        QVERIFY2(kept.contains(key), key);
        QVERIFY2(kept.value(key).toString().isEmpty(), key);
    }
    // Works on copies of both maps, takes the three password entries out of each and compares the
    // remainder, so a value changed by accident in the export shows up whatever its key.
    QVariantMap rest = kept;
    QVariantMap sent = m;
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        rest.remove(key);
        sent.remove(key);
    }
    QCOMPARE(rest, sent);
}

QTEST_APPLESS_MAIN(TestSensorSave)
#include "tst_sensorsave.moc"
