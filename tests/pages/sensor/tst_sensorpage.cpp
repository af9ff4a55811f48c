// The sensor view and the Device Settings page through the real window,
// offscreen, against the simulated NFC reader with each sensor model and the
// cabled RK44-D4: what a sensor's status record sets up and shows, the
// settings record in the form, the form's rules, the unit switch and the
// RK44-D4's previews.

#include "dialogs/refusalnotice.h"
#include "link/parameterids.h"
#include "link/timingpolicy.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/core/sensorstatusview.h"
#include "pages/sensor/sensorpage.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/passwordverify.h"
#include "dialogs/waitingwnd.h"
#include "sensorimage.h"
#include "sensormodel.h"
#include "worker/records.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtEndian>
#include <QtTest>

using namespace SensorStatusView;

namespace {

// The password sensor() gives each simulated reader, and the one the tests queue for the password
// prompt when a write should be accepted. Tests of a wrong or a new password use other six-digit
// strings, so the stored password can be told apart from this one.
const char kPassword[] = "123456";

// The parameter block's offsets of the settings the page shows.
enum BlockOffset {
    // The offsets count from the start of the image's parameter block, which is what setBlockByte,
    // setBlockU16 and blockU16 take. The setters below and the read-backs in the tests add to
    // these two bases, so both sides follow a change of layout in SensorImage.
    ThresholdRuleBlock = SensorImage::BlockThreshold,
    SettingsBlock = SensorImage::BlockSensorSettings,
    // Slot n starts at SettingsBlock + 16 * n. Within a slot, byte 0 is the collection switch,
    // byte 2 the calibration switch, the word at 4 the calibration and the word at 8 its second
    // value; byte 1 is used for the temperature unit in slot 0. The calibration of slot 4
    // therefore sits at SettingsBlock + 68.
    SlotSize = 16,
};

// The one threshold rule as the sensor keeps it: bounds in tenths (or the
// quantity's own scale), times in seconds.
struct Rule {
    // The tests fill this by position, so the order of the members matters and is not the order in
    // the block, where the enable byte comes after the times. For example {4, 1, 300, -100, 0, 0,
    // 860, 140} is mode 4, enabled, over 30.0 °C and below -10.0 °C, no times, with the same
    // bounds as 86.0 °F and 14.0 °F.
    int mode, enable, greater, less, continueSeconds, lockSeconds, greater2, less2;
};

// Writes the whole 14-byte rule, so nothing of an earlier rule remains. It leaves the image's
// check sum stale; readAgain() renews it after the edit has run.
void setRule(SensorImage &image, const Rule &r)
{
    image.setBlockByte(ThresholdRuleBlock, quint8(r.mode));
    // The words follow the one-byte mode, so they lie at odd offsets: over at 1, below at 3, the
    // two times at 5 and 7. The tests read the same offsets back from the tag. A negative bound is
    // kept in two's complement, so -5 tenths is stored as 0xfffb.
    image.setBlockU16(ThresholdRuleBlock + 1, quint16(r.greater));
    image.setBlockU16(ThresholdRuleBlock + 3, quint16(r.less));
    image.setBlockU16(ThresholdRuleBlock + 5, quint16(r.continueSeconds));
    image.setBlockU16(ThresholdRuleBlock + 7, quint16(r.lockSeconds));
    image.setBlockByte(ThresholdRuleBlock + 9, quint8(r.enable));
    // The second pair of bounds, over at 10 and below at 12, holds the temperature bounds in °F,
    // also in tenths. The tests give both pairs explicitly, because the sensor does not derive one
    // from the other and the two may disagree.
    image.setBlockU16(ThresholdRuleBlock + 10, quint16(r.greater2));
    image.setBlockU16(ThresholdRuleBlock + 12, quint16(r.less2));
}

// A settings slot's calibration: switch, raw value, second raw value.
void setCalibration(SensorImage &image, int slot, bool on, qint16 raw, qint16 raw2 = 0)
{
    image.setBlockByte(SettingsBlock + SlotSize * slot + 2, on ? 1 : 0);
    image.setBlockU16(SettingsBlock + SlotSize * slot + 4, quint16(raw));
    // The temperature row's calibration in °F. It is a difference, so it scales by 1.8 without the
    // 32 of a temperature: 15 beside 27 is 1.5 °C and 2.7 °F. The other slots leave it at the
    // default 0.
    image.setBlockU16(SettingsBlock + SlotSize * slot + 8, quint16(raw2));
}

// Unit 0 is °C and 1 is °F, the same numbers as the indexes of the form's unit box. The byte
// belongs to slot 0, between its collection and calibration switches, so no slot number is taken.
void setTemperatureUnit(SensorImage &image, int unit)
{
    image.setBlockByte(SettingsBlock + 1, quint8(unit));
}

// Switches the collection of one quantity on the sensor itself. The tests use it for a combination
// the sensor reports on its own, as opposed to a click in the form, which would also run the
// form's collection rule.
void setCollection(SensorImage &image, int slot, bool on)
{
    image.setBlockByte(SettingsBlock + SlotSize * slot, on ? 1 : 0);
}

// Builds the options for connectNfc(). The identity items are written as "name=value" and override
// single fields of the simulated sensor's identity, for example "firmware=1.10" or
// "product=KD400"; with an empty list the model keeps its own.
NfcReaderOptions sensor(const QString &model, const QStringList &identity = {})
{
    NfcReaderOptions o;
    o.model = model;
    o.password = kPassword;
    // The split is at the first '=': section 0 is the name and everything from section 1 on is the
    // value, so a value that contains '=' itself would stay whole.
    for (const QString &item : identity)
        o.identity.set(item.section('=', 0, 0), item.section('=', 1));
    return o;
}

// Needed for expected texts with characters outside ASCII, such as °, μ or the full-width colon in
// the range messages, which have to be decoded from the UTF-8 source before they can equal the
// label's text.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each row of its data slot, so no test sees a device or a setting left by another. A test mostly
// connects a simulated device, edits its image or the form, then checks three places: the widgets,
// the requests the window queued and the bytes the device holds.
class TestSensorPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namesResolve();
    void sensorModelRows_data();
    void sensorModelRows();
    void readingsWithUnits_data();
    void readingsWithUnits();
    void unpoweredSensor();
    void errorReading();
    void hbRules_data();
    void hbRules();
    void settingsShown();
    void freshReadingKeepsItsValue();
    void unitSwitchBothWays();
    void untouchedBoundKeepsItsTwin_data();
    void untouchedBoundKeepsItsTwin();
    void leadingPointIsADecimalPoint_data();
    void leadingPointIsADecimalPoint();
    void celsiusRecordAfterFahrenheit();
    void collectionRules();
    void calibrationRefusedWhileCollectionOff();
    void hiddenCombinedBoxKeepsRows();
    void calibrationButton();
    void passwordRows();
    void openingOverNfcSendsNothing();
    void cabledD4();
    void cabledSensorOpensWithStatusRead();
    void nodeProfiles();
    void kd400Settings();
    void cabledD4SaveReachesTheDevice();
    void unusedThresholdBoundKept_data();
    void unusedThresholdBoundKept();
    void zeroThresholdCheckedAsAPair_data();
    void zeroThresholdCheckedAsAPair();
    void numberFormIsOneRule_data();
    void numberFormIsOneRule();
    void cabledPasswordTakenOnlyOnceAccepted_data();
    void cabledPasswordTakenOnlyOnceAccepted();
    void onlyTheFirstFailureIsMarked();
    void nfcSaveThenWrite();
    void tagNamedKD400_data();
    void tagNamedKD400();
    void goodWriteAfterAFailureClearsFailed();
    void nfcWrongPasswordAskedAgain();
    void nfcPasswordChange();

private:
    QWidget *formWidget(const char *name);
    QWidget *windowWidget(const char *name);
    // Looks at the widget's own hidden flag and not at its ancestors. A row of the Device Settings
    // form can so be checked while the Status page is the current one, where isVisible() would be
    // false for the whole form. Tests that use isVisible() open the page first.
    bool shown(QWidget *w) { return !w->isHidden(); }
    // Writes the sensor's image and reads it again through the page's Read.
    bool readAgain(NfcSimPort *reader, const std::function<void(SensorImage &)> &edit);
    // A widget of the sensor settings form.
    template <typename T>
    T *fw(const char *name)
    {
        // The search starts at the form's root and not at the window, so it cannot return a widget
        // of another page that has the same name. The Status page and the Read, Write and menu
        // buttons are reached through f->child() instead.
        return TestSupport::child<T>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), name);
    }

    // Owned by this object: made in init(), deleted in cleanup() and null between tests. The
    // device pointers that connectNfc() and connectCabled() return are not owned by the tests.
    WindowFixture *f = nullptr;
};

// The fixture is new for each test and data row, but no device is connected yet. A test can
// therefore still add a prepared device, or open the window and note how the form was built,
// before it connects.
void TestSensorPage::init()
{
    f = new WindowFixture;
}

// Also runs when a QVERIFY or QCOMPARE has failed, since those return from the test function
// early; tests need no clean-up code of their own for that path.
void TestSensorPage::cleanup()
{
    delete f;
    f = nullptr;
}

// For names that come from the view's tables at run time. The result is a plain QWidget, so a
// caller that needs the text casts it, as the calibration checks do with qobject_cast<QLabel *>.
QWidget *TestSensorPage::formWidget(const char *name)
{
    return TestSupport::child<QWidget>(f->child<QWidget>("deviceSetting_stackedWidgetPage"), name);
}

QWidget *TestSensorPage::windowWidget(const char *name)
{
    return f->child<QWidget>(name);
}

// The tests' way to put a state on the sensor and have the page show it: the edit changes the
// image, the page's Read then fetches the status and after it the settings. It returns what
// waitIdle() reports, so callers wrap it in QVERIFY. An empty edit is simply a second read.
bool TestSensorPage::readAgain(NfcSimPort *reader, const std::function<void(SensorImage &)> &edit)
{
    reader->device()->editImage([&](SensorImage &image) {
        edit(image);
        // After the edit and before the read: the stored check sum covers the bytes the edit has
        // just changed, so without this step the sensor would offer an image whose check sum does
        // not match its content.
        image.updateCrc();
    });
    QTest::mouseClick(f->child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    return f->waitIdle();
}

// Guards the name tables against the form files. Widgets are looked up by string, so a renamed
// frame still compiles and would otherwise show up as a row that stays visible or hidden. The
// names are gathered from the tables themselves, which brings a newly added row under the check at
// once.
void TestSensorPage::namesResolve()
{
    // Every row the view shows or hides exists where the view looks for it,
    // and no main window name is taken from the sensor form.
    f->open();
    QWidget *formRoot = f->child<QWidget>("deviceSetting_stackedWidgetPage");
    QStringList windowNames = hiddenStatusFrames + matchedHiddenFrames;
    QStringList formNames = hiddenFormFrames;
    for (const ModelRow &row : modelRows()) {
        windowNames += row.statusFrames;
        formNames += row.formFrames + row.formHidden;
    }
    for (const Reading &r : readings())
        windowNames << QLatin1String(r.label);
    for (const QString &name : windowNames) {
        QWidget *w = f->window->findChild<QWidget *>(name);
        // Must come before the ancestor check: it returns from the test when the lookup gives
        // null, so the next line has a widget to ask about.
        QVERIFY2(w, qPrintable(name));
        // A search from the window also descends into the sensor form. If a name of the Status
        // page existed in the form too, the lookup could find the form's widget, and the view
        // would then show or hide the wrong one.
        QVERIFY2(!formRoot->isAncestorOf(w), qPrintable(name));
    }
    for (const QString &name : formNames)
        QVERIFY2(formRoot->findChild<QWidget *>(name), qPrintable(name));
    for (const CalibrationReading &r : calibrationReadings())
        QVERIFY2(formRoot->findChild<QLabel *>(QLatin1String(r.label)), r.label);
    // What the save reads and marks.
    for (const QString &name : SensorSave::formWidgetNames())
        QVERIFY2(formRoot->findChild<QWidget *>(name), qPrintable(name));
    // Looked up as QLineEdit and not as QWidget, because a refused save marks the edit itself with
    // a style; a name that had moved to a spin box or a frame would fail here.
    for (const QString &name : SensorSave::checkedEdits())
        QVERIFY2(formRoot->findChild<QLineEdit *>(name), qPrintable(name));
}

void TestSensorPage::sensorModelRows_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("key");
    // The rows come from the simulator's own list, so a model added there is tested without a
    // change here, and fails until the view's table has a row for it.
    for (const SensorModel &m : SensorModel::all()) {
        const QString name = QLatin1String(m.name);
        QString key = QLatin1String(m.probe);
        // The row key a model should match: its probe name where it has one, else its product
        // name. The test compares this with the key of the row that modelRow() picks from the full
        // model name.
        if (key.isEmpty())
            key = QLatin1String(m.productName);
        QTest::newRow(m.name) << name << key;
    }
}

// Runs the whole connection for one model and compares the window with the model's row in the
// view's table: the requests, the model name in its several places, the frames on both pages, the
// first setting and the menu.
void TestSensorPage::sensorModelRows()
{
    QFETCH(QString, model);
    QFETCH(QString, key);
    QVERIFY(f->connectNfc(sensor(model)));

    // The status read, then the settings it asks for; the settings record
    // ends the connection step.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_SENSOR_SETTINGS}));
    // The two requests are one connection step. If the view did not ask for the settings, or their
    // record did not end the step, the waiting window would stay up over the page.
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 1);

    // The window's own record of the status read. Expected names are taken from it, so the checks
    // compare what was decoded with what is displayed and need no table of model names here.
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    QVERIFY(last.modelName.startsWith(last.productName + QLatin1Char('-')));
    QCOMPARE(fw<QComboBox>("loraDeviceType_cbx")->count(), 1);
    QCOMPARE(fw<QComboBox>("loraDeviceType_cbx")->itemText(0), last.modelName);
    QCOMPARE(f->labelText("modelValue_label_2"), last.modelName);
    QCOMPARE(f->labelText("modelNameNow_label"), last.modelName);

    const ModelRow *row = modelRow(last.modelName);
    // The row is dereferenced from here on, so a model without one has to stop the test at this
    // point.
    QVERIFY(row);
    QCOMPARE(QLatin1String(row->key), key);

    // Exactly the row's frames, on the Status page and in the form.
    QStringList statusShown = row->statusFrames;
    statusShown << "channelMask_frame";
    // The comparison runs in both directions: a listed frame that stays hidden fails, and so does
    // a frame of another model that stays visible. The list holds what the view hides before it
    // shows a model's own frames.
    for (const QString &name : hiddenStatusFrames + matchedHiddenFrames)
        QVERIFY2(shown(windowWidget(qPrintable(name))) == statusShown.contains(name), qPrintable(name));
    // The row may name frames that are in neither hidden list; the loop above does not reach
    // those, so they are checked on their own.
    for (const QString &name : row->statusFrames)
        QVERIFY2(shown(windowWidget(qPrintable(name))), qPrintable(name));
    QStringList formShown = row->formFrames;
    // formHidden wins over formFrames: a frame named in both is expected to be hidden.
    for (const QString &name : row->formHidden)
        formShown.removeAll(name);
    // The one frame that depends on the firmware as well as on the model. For this display kind it
    // joins the expected frames when the firmware has display modes; hbRules() tests the versions
    // on both sides of that limit.
    if (row->display == ModelRow::Hb400Display && hbHasDisplayModes(last.swver))
        formShown << "screenAutoSleep_frame";
    for (const QString &name : hiddenFormFrames)
        QVERIFY2(shown(formWidget(qPrintable(name))) == formShown.contains(name), qPrintable(name));
    QVERIFY(shown(fw<QWidget>("loraReportingInterval_frame")));
    // Over the reader the old password is not asked for.
    fw<QCheckBox>("channelChangePwd_cb")->click();
    QVERIFY(fw<QWidget>("channelChangePwd_frame_2")->isHidden());
    QVERIFY(!fw<QWidget>("channelChangePwd_frame_3")->isHidden());

    // The settings record: the sensor's report interval of 600 s.
    QCOMPARE(fw<QLineEdit>("loraReportingInterval_lineedit")->text(), QStringLiteral("10"));
    // The left menu of a sensor.
    QCOMPARE(TestSupport::visibleMenuFrames(f->window),
             (QStringList{"status_frame", "upgrade_frame", "lorawan_frame", "deviceSettings_frame"}));
}

void TestSensorPage::readingsWithUnits_data()
{
    // The simulated sensors' raw readings as the Status page shows them.
    QTest::addColumn<QString>("model");
    // Each item is "label name=expected text", split at the first '='. One row can so check
    // several labels, and a failure prints both texts.
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("SV500-VF8") << "SV500-VF8" << QStringList{"soilMoisture_label=46%"};
    QTest::newRow("SV500-WQN") << "SV500-WQN" << QStringList{"distanceLevel_label=1.25 m"};
    QTest::newRow("SV500-FJR") << "SV500-FJR" << QStringList{"waterLevel_label=2.35 m"};
    QTest::newRow("SV500-PAR") << "SV500-PAR" << QStringList{utf8("par_label=852 μmol·m⁻²·s⁻¹")};
    QTest::newRow("SV500-CO2") << "SV500-CO2"
                               << QStringList{utf8("temperature_label=23.6°C"), "humidity_label=49%",
                                              "co2_label=612 ppm", "barometric_label=1013.2 hPa"};
    QTest::newRow("SV500-JJ") << "SV500-JJ" << QStringList{"pressure_label=101 kPa"};
    QTest::newRow("SV800-KD400") << "SV800-KD400" << QStringList{utf8("temperature_label=18.2°C")};
    QTest::newRow("HB407") << "HB407"
                           << QStringList{utf8("temperature_label=23.1°C"), "humidity_label=48%",
                                          "activity_label=5", "luminance_label=380 lux", "co2_label=655 ppm",
                                          "barometric_label=1009.8 hPa", "tvoc_label=120 ppb"};
}

// Checks the readings on the Status page, then that the form's final values carry the same numbers
// without their units, and last the power state and the identity of a sensor that is on.
void TestSensorPage::readingsWithUnits()
{
    QFETCH(QString, model);
    QFETCH(QStringList, labels);
    QVERIFY(f->connectNfc(sensor(model)));
    for (const QString &item : labels)
        QCOMPARE(f->labelText(qPrintable(item.section('=', 0, 0))), item.section('=', 1));
    // The calibration rows' final values are the readings without unit.
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    // The loop takes in the rows this model does not measure as well: there the label has to equal
    // whatever the record's field holds, so a value left in a foreign row would fail. The table
    // pairs each label with a member pointer, which last.*r.field reads.
    for (const CalibrationReading &r : calibrationReadings())
        QCOMPARE(qobject_cast<QLabel *>(formWidget(r.label))->text(), last.*r.field);
    QCOMPARE(f->labelText("nfcDevStatus_label"), QStringLiteral("On"));
    QCOMPARE(f->labelText("devEUI_label"), devEui(last.serialNumber));
    // A DevEUI is 64 bits, written as 16 hex digits. The size is checked apart from devEui(),
    // because the comparison above would also pass if both sides were equally too short.
    QCOMPARE(f->labelText("devEUI_label").size(), 16);
    QVERIFY(f->child<QPushButton>("nfcDeviceTimeSync_btn")->isEnabled());
}

// The sensor is connected powered first and switched off by the edit, so the test covers the
// change: readings, join state and final values of the first read must all give way to the second.
void TestSensorPage::unpoweredSensor()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-CO2"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) { image.setPowerOn(false); }));
    for (const Reading &r : readings())
        QCOMPARE(f->labelText(r.label), QStringLiteral("-"));
    QCOMPARE(f->labelText("nfcDevStatus_label"), QStringLiteral("Off"));
    QVERIFY(f->child<QLabel>("nfcDevStatus_label")->styleSheet().contains("rgb(255, 0, 0)"));
    QCOMPARE(f->child<QPushButton>("nfcStatusPower_btn")->text(), QStringLiteral("Power On"));
    QCOMPARE(f->labelText("joinStatus_label"), QStringLiteral("-"));
    // The label may have had a colour from the powered read; beside the dash no style may remain.
    QVERIFY(f->child<QLabel>("joinStatus_label")->styleSheet().isEmpty());
    QCOMPARE(f->labelText("rssiSnr_label"), QStringLiteral("-"));
    // The form's final values go blank and do not show the dash of the Status page. They are the
    // numbers the calibration preview works from, so a placeholder text has no place there.
    for (const CalibrationReading &r : calibrationReadings())
        QVERIFY2(qobject_cast<QLabel *>(formWidget(r.label))->text().isEmpty(), r.label);
    QVERIFY(!f->child<QPushButton>("nfcDeviceTimeSync_btn")->isEnabled());
}

// One invalid reading must not affect its neighbours. The Status page shows "error" with the unit
// still attached, the humidity row of the form gets no final value, and the CO2 reading of the
// same record is shown as usual.
void TestSensorPage::errorReading()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-CO2"));
    QVERIFY(reader);
    // The sensor's invalid marker in the humidity word.
    QVERIFY(readAgain(reader, [](SensorImage &image) { image.setReading(1, 255); }));
    QCOMPARE(f->labelText("humidity_label"), QStringLiteral("error%"));
    QCOMPARE(fw<QLabel>("calibrationSettingHumiFV_label")->text(), QString());
    QCOMPARE(f->labelText("co2_label"), QStringLiteral("612 ppm"));
}

// The rows stand on both sides of each limit. Power control is there from firmware 2.00, or on the
// HB400 row with OEM code 0001 at an older version; display modes begin with 1.15, so 1.14 and
// 1.15 differ in that column alone.
void TestSensorPage::hbRules_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("oem");
    QTest::addColumn<bool>("powerControl");
    QTest::addColumn<bool>("displayModes");
    QTest::newRow("HB400 1.10") << "HB400" << "1.10" << "0000" << false << false;
    QTest::newRow("HB400 1.10 oem 0001") << "HB400" << "1.10" << "0001" << true << false;
    QTest::newRow("HB400 1.14") << "HB400" << "1.14" << "0000" << false << false;
    QTest::newRow("HB400 1.15") << "HB400" << "1.15" << "0000" << false << true;
    QTest::newRow("HB400 2.00") << "HB400" << "2.00" << "0000" << true << true;
    QTest::newRow("HB407 1.14") << "HB407" << "1.14" << "0000" << false << false;
    QTest::newRow("HB407 1.15") << "HB407" << "1.15" << "0000" << false << true;
    QTest::newRow("HB407 2.00") << "HB407" << "2.00" << "0000" << true << true;
}

void TestSensorPage::hbRules()
{
    QFETCH(QString, model);
    QFETCH(QString, firmware);
    QFETCH(QString, oem);
    QFETCH(bool, powerControl);
    QFETCH(bool, displayModes);
    // The window is opened without a device so that the state the form was built with can be
    // noted. Where a rule does not apply, that state is the expected one, and it is not written
    // down here as a constant.
    f->open();
    // The frames the rule may leave alone are as the form built them: a new
    // connection puts back whatever an earlier device left.
    const bool statusFrameBuilt = shown(f->child<QWidget>("nfcDevStatus_frame"));
    const bool readButtonBuilt = shown(f->child<QPushButton>("nfcReadStatus_btn"));
    // Reads the box anew at each call, so the same lambda gives the items before the connection
    // and after it.
    const auto modeItems = [this] {
        QStringList items;
        for (int i = 0; i < fw<QComboBox>("screenAutoSleepMode_cbx")->count(); ++i)
            items << fw<QComboBox>("screenAutoSleepMode_cbx")->itemText(i);
        return items;
    };
    const QStringList itemsBuilt = modeItems();

    NfcSimPort *reader = f->connectNfc(sensor(model, {"firmware=" + firmware, "oem=" + oem}));
    QVERIFY(reader);
    // The record's version has one character in front of the number, which mid(1) drops. The check
    // makes sure the identity override arrived, without which the row would be testing the model's
    // default firmware.
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(f->window).swver.mid(1), firmware);
    QCOMPARE(shown(f->child<QWidget>("nfcDevStatus_frame")), powerControl || statusFrameBuilt);
    // With power control the status frame is shown and this Read button hidden. Without it both
    // stay as they were built, hence the two expressions with the noted states.
    QCOMPARE(shown(f->child<QPushButton>("nfcReadStatus_btn")), !powerControl && readButtonBuilt);
    const ModelRow::Display display = model == "HB400" ? ModelRow::Hb400Display : ModelRow::Hb407Display;
    QCOMPARE(modeItems(), displayModes ? displayModeItems(display) : itemsBuilt);
    // An HB407 shows the row at any of the tested versions; an HB400 does so when its firmware has
    // display modes. The items in the box are a separate matter, checked above.
    QCOMPARE(shown(fw<QWidget>("screenAutoSleep_frame")), displayModes || model == "HB407");

    // Without power control the sensor reads as on, whatever it says.
    QVERIFY(readAgain(reader, [](SensorImage &image) { image.setPowerOn(false); }));
    QCOMPARE(f->labelText("nfcDevStatus_label"), powerControl ? QStringLiteral("Off") : QStringLiteral("On"));
    // The dash is expected exactly when power control is there: a sensor that counts as on keeps
    // showing its readings even though its power flag was cleared by the edit.
    QCOMPARE(f->labelText("humidity_label") == QLatin1String("-"), powerControl);
}

// Puts one value into each kind of setting and checks how the form scales it. The raw times are
// seconds and the form shows minutes; distances are in thousandths of a metre.
void TestSensorPage::settingsShown()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-WQN"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        image.setBlockU16(SensorImage::BlockReportInterval, 3600);
        // 90 s is chosen because it is not a whole number of minutes: the form must show 1.5 and
        // not round it to 1 or 2.
        image.setBlockU16(SensorImage::BlockCollectInterval, 90);
        // Mode 3 keeps the over bound below the below bound: shown exchanged.
        setRule(image, {3, 1, 1500, 3000, 600, 1200, 0, 0});
        // In the distance row a calibration of 250 is 0.25 m. With the simulated reading of 1.25 m
        // this leaves a raw value of 1 m.
        setCalibration(image, 0, true, 250);
        image.setBlockByte(SensorImage::BlockAbnormal, 1);
        // The abnormal-value record has its switch in byte 0, a word for the limit at 2 and a
        // count at 4. The limit of 2 appears as 0.2, and the count of 30 goes to the spin box
        // unscaled.
        image.setBlockU16(SensorImage::BlockAbnormal + 2, 2);
        image.setBlockByte(SensorImage::BlockAbnormal + 4, 30);
    }));
    QCOMPARE(fw<QLineEdit>("loraReportingInterval_lineedit")->text(), QStringLiteral("60"));
    QVERIFY(fw<QCheckBox>("thresholdSettingDistance_cb")->isChecked());
    QVERIFY(shown(fw<QWidget>("thresholdSettingDistanceData_frame")));
    QCOMPARE(fw<QLineEdit>("thresholdDistanceGrater_lineedit")->text(), QStringLiteral("3"));
    QCOMPARE(fw<QLineEdit>("thresholdDistanceLess_lineedit")->text(), QStringLiteral("1.5"));
    QCOMPARE(fw<QLineEdit>("thresholdDistanceCollectInterval_lineedit")->text(), QStringLiteral("1.5"));
    // The times are 600 s and 1200 s, shown as 10 and 20 minutes.
    QCOMPARE(fw<QLineEdit>("thresholdDistanceContinueTime_lineedit")->text(), QStringLiteral("10"));
    QCOMPARE(fw<QLineEdit>("thresholdDistanceLockTime_lineedit")->text(), QStringLiteral("20"));
    // The SV500 shows its collect-interval rows.
    QVERIFY(shown(fw<QWidget>("thresholdDistanceCollectInterval_frame")));
    QVERIFY(fw<QCheckBox>("calibrationSettingDistance_cb")->isChecked());
    QVERIFY(shown(fw<QWidget>("calibrationSettingDistanceData_frame")));
    QCOMPARE(fw<QLineEdit>("calibrationSettingDistance_lineedit")->text(), QStringLiteral("0.25"));
    // Raw value: the reading less the calibration.
    QCOMPARE(fw<QLabel>("calibrationSettingDistanceFV_label")->text(), QStringLiteral("1.25"));
    QCOMPARE(fw<QLabel>("calibrationSettingDistanceCRV_label")->text(), QStringLiteral("1"));
    QVERIFY(fw<QCheckBox>("calibrationSettingDistanceAbnormal_cb")->isChecked());
    QCOMPARE(fw<QLabel>("calibrationSettingDistanceAbnormalMax_label")->text(), QStringLiteral("0.2"));
    QCOMPARE(fw<QSpinBox>("calibrationSettingDistanceAbnormalValue_sb")->value(), 30);
    // The temperature row follows the mode.
    QVERIFY(fw<QCheckBox>("thresholdSettingTemp_cb")->isChecked());
    // There is one rule on the sensor, and the rows read the same bytes at their own scales: 3000
    // is 3 m in the distance row and 300 degrees here, where the bounds are tenths. Both rows show
    // the bounds exchanged.
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("300"));
    QCOMPARE(fw<QLineEdit>("thresholdTempLess_lineedit")->text(), QStringLiteral("150"));
}

// The calibration is already contained in the reading the sensor sends. A record that brings a new
// calibration must therefore not be treated like a calibration typed into the edit, which would
// add it to the final value a second time.
void TestSensorPage::freshReadingKeepsItsValue()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-CO2"));
    QVERIFY(reader);
    QCOMPARE(fw<QLabel>("calibrationSettingCo2FV_label")->text(), QStringLiteral("612"));
    QCOMPARE(fw<QLabel>("calibrationSettingCo2CRV_label")->text(), QStringLiteral("612"));
    // A new calibration of 5 arrives with the same reading: the final value
    // is the sensor's reading, the raw value the reading less 5.
    QVERIFY(readAgain(reader, [](SensorImage &image) { setCalibration(image, 4, true, 5); }));
    QCOMPARE(fw<QLineEdit>("calibrationSettingCo2_lineedit")->text(), QStringLiteral("5"));
    QCOMPARE(fw<QLabel>("calibrationSettingCo2FV_label")->text(), QStringLiteral("612"));
    QCOMPARE(fw<QLabel>("calibrationSettingCo2CRV_label")->text(), QStringLiteral("607"));
    QCOMPARE(f->labelText("co2_label"), QStringLiteral("612 ppm"));
    // Typing previews again.
    fw<QLineEdit>("calibrationSettingCo2_lineedit")->setText(QStringLiteral("-7"));
    // The preview starts from the raw value, not from the last final value: 607 - 7 = 600. The
    // Status page follows the preview, as the next check shows.
    QCOMPARE(fw<QLabel>("calibrationSettingCo2FV_label")->text(), QStringLiteral("600"));
    QCOMPARE(f->labelText("co2_label"), QStringLiteral("600 ppm"));
}

// Switches an HB400 to °F and back and expects the same texts as before. Then it types a bound in
// °F, whose °C value has to be computed because the sensor has none for it.
void TestSensorPage::unitSwitchBothWays()
{
    NfcSimPort *reader = f->connectNfc(sensor("HB400"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        // The bounds' twins as the sensor sets them: 415.4 °F and 32 °F.
        setRule(image, {4, 1, 2130, 0, 0, 0, 4154, 320});
        // Slot 0 with 1.5 °C and its twin of 2.7 °F. The form shows one of the two by unit, so the
        // switch need not compute the calibration from the displayed text.
        setCalibration(image, 0, true, 15, 27);
    }));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("1.5"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("22.8"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempCRV_label")->text(), QStringLiteral("21.3"));
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("213"));

    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(1);
    // 22.8 * 1.8 + 32 = 73.04. Two decimals are kept in °F; rounded to one, the value would not
    // lead back to 22.8 °C.
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("73.04"));
    // 73.04 - 2.7 = 70.34, which is also 21.3 °C converted. The row stays consistent: raw value
    // plus calibration is the final value in either unit.
    QCOMPARE(fw<QLabel>("calibrationSettingTempCRV_label")->text(), QStringLiteral("70.34"));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("2.7"));
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("415.4"));
    QCOMPARE(fw<QLineEdit>("thresholdTempLess_lineedit")->text(), QStringLiteral("32"));
    // The unit is written in several labels of the calibration and threshold rows. They are all
    // listed, since a single one left at °C would put a wrong unit beside a converted number.
    for (QLabel *l : {fw<QLabel>("calibrationSettingTempUnit_label_1"), fw<QLabel>("calibrationSettingTempUnit_label2"),
                      fw<QLabel>("calibrationSettingTempUnit_label_3"), fw<QLabel>("calibrationSettingTempUnit_label_4"),
                      fw<QLabel>("thresholdTemGraterUnit_label"), fw<QLabel>("thresholdTemLessUnit_label")})
        QCOMPARE(l->text(), utf8("°F"));
    QCOMPARE(f->labelText("temperature_label"), utf8("73.04°F"));

    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(0);
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("22.8"));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("1.5"));
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("213"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempUnit_label2")->text(), utf8("°C"));
    QCOMPARE(f->labelText("temperature_label"), utf8("22.8°C"));

    // 213 °F is 100.6 °C.
    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(1);
    fw<QLineEdit>("thresholdTempGrater_lineedit")->setText(QStringLiteral("213"));
    // A blank bound means that there is none. It must come back blank from the switch and not be
    // converted as 0, which would give -17.8.
    fw<QLineEdit>("thresholdTempLess_lineedit")->clear();
    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(0);
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("100.6"));
    QCOMPARE(fw<QLineEdit>("thresholdTempLess_lineedit")->text(), QString());
}

// The sensor keeps each temperature bound in both units, and the two need
// not agree (a sensor fresh from the factory holds 0 in both). A bound the
// user leaves as read keeps its own pair through saves, writes and a switch
// of the unit: the page shows the sensor's own value in each unit, and its
// twin is computed only from a bound the user typed.
void TestSensorPage::untouchedBoundKeepsItsTwin_data()
{
    QTest::addColumn<QString>("model");
    // Models of both families that have the temperature threshold row. The SV800-D4 is here as a
    // sensor on the reader, not to be confused with the cabled RK44-D4 of other tests.
    for (const char *model : {"HB400", "HB407", "SV800-KD400", "SV800-D4"})
        QTest::newRow(model) << QString::fromLatin1(model);
}

// The zero bound makes an unwanted conversion visible. Had the page computed a twin for the
// untouched bound, 0 °C would have become 32 °F, and 0 °F would have become -17.8 °C, in the edits
// or on the tag.
void TestSensorPage::untouchedBoundKeepsItsTwin()
{
    QFETCH(QString, model);
    NfcSimPort *reader = f->connectNfc(sensor(qPrintable(model)));
    QVERIFY(reader);
    // Over 30.0 °C (86.0 °F), below 0 °C held with a twin of 0 °F.
    QVERIFY(readAgain(reader, [](SensorImage &image) { setRule(image, {4, 1, 300, 0, 0, 0, 860, 0}); }));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    auto *over = fw<QLineEdit>("thresholdTempGrater_lineedit");
    auto *below = fw<QLineEdit>("thresholdTempLess_lineedit");
    auto *unit = fw<QComboBox>("loraTempUnit_cbx");
    QVERIFY(below->isVisible());
    QCOMPARE(unit->currentIndex(), 0);
    QCOMPARE(below->text(), QStringLiteral("0"));
    // Reads the word from the device's image, so the checks are on what the write left on the tag
    // and not on what the page shows. Offsets 1 and 3 are the °C bounds, 10 and 12 their °F twins.
    const auto held = [&](int offset) { return reader->device()->image().blockU16(ThresholdRuleBlock + offset); };
    // Does one full round: Save checks the form and keeps the settings, Write sends them to the
    // tag. A refused save leaves the Write button hidden, and the lambda then returns false before
    // a password is queued that nobody would ask for.
    const auto saveAndWrite = [&] {
        QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
        if (f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden())
            return false;
        // The answer has to be queued before the click, because the click is what makes the window
        // ask for the password.
        f->password.enter(kPassword);
        QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
        return f->waitIdle() && f->boxes.seen.isEmpty();
    };

    // The other bound typed, saved and written in °C.
    over->setText(QStringLiteral("35"));
    QVERIFY2(saveAndWrite(), qPrintable(f->boxes.seen.join(" / ")));
    // 35 °C is 350 tenths; its computed twin is 35 * 1.8 + 32 = 95 °F, stored as 950. The bound
    // below keeps 0 in both units.
    QCOMPARE(held(1), quint16(350));
    QCOMPARE(held(10), quint16(950));
    QCOMPARE(held(3), quint16(0));
    QCOMPARE(held(12), quint16(0));

    // In °F the untouched bound shows what the sensor holds in °F.
    unit->setCurrentIndex(1);
    QCOMPARE(below->text(), QStringLiteral("0"));
    QCOMPARE(over->text(), QStringLiteral("95"));
    // A bound typed in °F: its °C twin is computed, the untouched pair kept.
    over->setText(QStringLiteral("100"));
    QVERIFY2(saveAndWrite(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(held(10), quint16(1000));
    // (100 - 32) / 1.8 = 37.78, rounded to 37.8 °C and stored as 378.
    QCOMPARE(held(1), quint16(378));
    QCOMPARE(held(3), quint16(0));
    QCOMPARE(held(12), quint16(0));

    // Read again, the page shows what it showed.
    QTest::mouseClick(f->child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // The unit was part of the writes too: the sensor now reports °F, so a fresh read opens the
    // form in °F and not in the °C it began with.
    QCOMPARE(unit->currentIndex(), 1);
    QCOMPARE(below->text(), QStringLiteral("0"));
    QCOMPARE(over->text(), QStringLiteral("100"));
}

// A number typed with its point first is that number: ".5" is 0.5, in a
// field that takes decimals, typed key by key.
void TestSensorPage::leadingPointIsADecimalPoint_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("offset");   // the bound's offset in the rule
    QTest::addColumn<int>("held");     // its tenths on the tag after the write
    QTest::newRow("over, .5") << "thresholdTempGrater_lineedit" << ".5" << 1 << 5;
    // -0.5 is -5 tenths, which as an unsigned 16-bit word is 65536 - 5 = 0xfffb. The expected
    // value is given as that word because the test compares the unsigned value read from the tag.
    QTest::newRow("below, -.5") << "thresholdTempLess_lineedit" << "-.5" << 3 << 0xfffb;
}

// Follows the typed text all the way to the tag, since a text that looks right in the edit could
// still be read as a different number by the save.
void TestSensorPage::leadingPointIsADecimalPoint()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(int, offset);
    QFETCH(int, held);
    NfcSimPort *reader = f->connectNfc(sensor("HB400"));
    QVERIFY(reader);
    // The bounds start at 30.0 and -10.0, far from the typed values, so a write that changed
    // nothing cannot pass. The °F twins agree with them: 86.0 and 14.0.
    QVERIFY(readAgain(reader, [](SensorImage &image) { setRule(image, {4, 1, 300, -100, 0, 0, 860, 140}); }));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    auto *field = fw<QLineEdit>(qPrintable(edit));
    QVERIFY(field->isVisible());
    field->setFocus();
    field->clear();
    // Sends single key events, so whatever check the edit makes while typing sees the lone "." or
    // "-." on the way. setText() would skip those intermediate texts.
    QTest::keyClicks(field, typed);
    // The edit keeps the text as typed and does not rewrite it to "0.5"; the meaning is checked on
    // the tag below.
    QCOMPARE(field->text(), typed);
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join(" / ")));
    QCOMPARE(int(reader->device()->image().blockU16(ThresholdRuleBlock + offset)), held);
}

// A record decides the unit each time, in both directions. After a °F record, one in °C has to set
// the box, the unit labels and the numbers back, and not assume that the form is still as it was
// built.
void TestSensorPage::celsiusRecordAfterFahrenheit()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-CO2"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) { setTemperatureUnit(image, 1); }));
    QCOMPARE(fw<QComboBox>("loraTempUnit_cbx")->currentIndex(), 1);
    QCOMPARE(fw<QLabel>("calibrationSettingTempUnit_label2")->text(), utf8("°F"));
    // 23.6 * 1.8 + 32 = 74.48.
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("74.48"));

    QVERIFY(readAgain(reader, [](SensorImage &image) { setTemperatureUnit(image, 0); }));
    QCOMPARE(fw<QComboBox>("loraTempUnit_cbx")->currentIndex(), 0);
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("23.6"));
    for (QLabel *l : {fw<QLabel>("calibrationSettingTempUnit_label_1"), fw<QLabel>("calibrationSettingTempUnit_label2"),
                      fw<QLabel>("calibrationSettingTempUnit_label_3"), fw<QLabel>("calibrationSettingTempUnit_label_4"),
                      fw<QLabel>("thresholdTemGraterUnit_label"), fw<QLabel>("thresholdTemLessUnit_label")})
        QCOMPARE(l->text(), utf8("°C"));
    QCOMPARE(f->labelText("temperature_label"), utf8("23.6°C"));
}

// Switches collection off and on with real clicks. Calibration and threshold need the quantity to
// be collected, so they go off with it, but the user has to switch them on again himself.
void TestSensorPage::collectionRules()
{
    NfcSimPort *reader = f->connectNfc(sensor("HB400"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        setRule(image, {4, 1, 300, 100, 0, 0, 860, 500});
        setCalibration(image, 0, true, 10);
        // A second calibration, for illumination, is the control: it must survive the click on the
        // temperature's collection.
        setCalibration(image, 3, true, 10);
    }));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    QVERIFY(fw<QCheckBox>("thresholdSettingTemp_cb")->isChecked());

    // Unchecking the temperature collection takes its calibration and its
    // threshold along; checking it again brings neither back.
    fw<QCheckBox>("dataCollectionTemp_cb")->click();
    QVERIFY(!fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    QVERIFY(fw<QWidget>("calibrationSettingTempData_frame")->isHidden());
    QVERIFY(!fw<QCheckBox>("thresholdSettingTemp_cb")->isChecked());
    QVERIFY(fw<QWidget>("thresholdSettingTempData_frame")->isHidden());
    QVERIFY(fw<QCheckBox>("calibrationSettingIllumi_cb")->isChecked());
    fw<QCheckBox>("dataCollectionTemp_cb")->click();
    QVERIFY(!fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    QVERIFY(!fw<QCheckBox>("thresholdSettingTemp_cb")->isChecked());
    // The duration rows of CO2, conductivity, pressure and illumination go
    // once the threshold rule has run; an HB model has no collect intervals.
    QVERIFY(fw<QWidget>("thresholdIlluminationDuration_frame")->isHidden());
    QVERIFY(fw<QWidget>("thresholdTempCollectInterval_frame")->isHidden());
    QVERIFY(f->boxes.seen.isEmpty());
}

// Tries the calibration box of a quantity that is not collected, then one that is. A refusal has
// to leave the row as it was, while an accepted click starts it from 0.
void TestSensorPage::calibrationRefusedWhileCollectionOff()
{
    QVERIFY(f->connectNfc(sensor("SV500-CO2")));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QCheckBox>("dataCollectionCo2_cb")->setChecked(false);
    fw<QLineEdit>("calibrationSettingCo2_lineedit")->setText(QStringLiteral("4"));
    fw<QCheckBox>("calibrationSettingCo2_cb")->click();
    // The message is waited for and not expected right after the click, so the test does not
    // depend on whether the window shows it at once or from the event loop.
    QVERIFY(QTest::qWaitFor([&] { return !f->boxes.seen.isEmpty(); }, TestTime::ms(5000)));
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Please enable the collection of this data first."});
    QVERIFY(!fw<QCheckBox>("calibrationSettingCo2_cb")->isChecked());
    QVERIFY(fw<QWidget>("calibrationSettingCo2Data_frame")->isHidden());
    // The refused click takes back its tick but leaves the typed value; setting the value to 0
    // belongs to the accepted click alone.
    QCOMPARE(fw<QLineEdit>("calibrationSettingCo2_lineedit")->text(), QStringLiteral("4"));

    // An allowed click sets the row's calibration to 0 and hides the
    // distance, PAR and soil Calibration buttons.
    fw<QCheckBox>("calibrationSettingHumi_cb")->click();
    QVERIFY(fw<QCheckBox>("calibrationSettingHumi_cb")->isChecked());
    QCOMPARE(fw<QLineEdit>("calibrationSettingHumi_lineedit")->text(), QStringLiteral("0"));
    // With a calibration of 0 the final value equals the raw value, so the two labels are compared
    // with each other and no number is needed.
    QCOMPARE(fw<QLabel>("calibrationSettingHumiFV_label")->text(), fw<QLabel>("calibrationSettingHumiCRV_label")->text());
    QVERIFY(fw<QPushButton>("calibrationSettingSoil_btn")->isHidden());
    // Still the one message from the refused click: the accepted one raised none.
    QCOMPARE(f->boxes.seen.size(), 1);
}

// The combined temperature and humidity box is unchecked here because the two differ, not because
// the user switched them off. If the collection rule took its state at face value, it would clear
// a calibration that is in use.
void TestSensorPage::hiddenCombinedBoxKeepsRows()
{
    // An HB400 collecting temperature but not humidity: its combined box is
    // hidden and unchecked.
    NfcSimPort *reader = f->connectNfc(sensor("HB400"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        // Slot 1 is humidity; the temperature in slot 0 stays collected and gets a calibration of
        // 1.0, the row at risk.
        setCollection(image, 1, false);
        setCalibration(image, 0, true, 10);
    }));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(fw<QWidget>("dataCollectionTempHumi_frame")->isHidden());
    QVERIFY(!fw<QCheckBox>("dataCollectionTempHumi_cb")->isChecked());
    QVERIFY(fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    // Any collection click runs the rule: the temperature row, whose own
    // collection is on, stays.
    fw<QCheckBox>("dataCollectionIllumi_cb")->click();
    // The second click restores the illumination's collection, so the rule has run for both states
    // of a box that has nothing to do with temperature.
    fw<QCheckBox>("dataCollectionIllumi_cb")->click();
    QVERIFY(fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    QVERIFY(!fw<QWidget>("calibrationSettingTempData_frame")->isHidden());
}

// The button sets the calibration to the negative of the raw value, which makes the final value 0.
// Typed values afterwards again start from the raw 23.6, so 1.5 gives 25.1.
void TestSensorPage::calibrationButton()
{
    QVERIFY(f->connectNfc(sensor("SV500-CO2")));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QCheckBox>("calibrationSettingTemp_cb")->click();
    QVERIFY(fw<QCheckBox>("calibrationSettingTemp_cb")->isChecked());
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("0"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempCRV_label")->text(), QStringLiteral("23.6"));
    QTest::mouseClick(fw<QPushButton>("calibrationSettingTemp_btn"), Qt::LeftButton);
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("-23.6"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("0"));
    QCOMPARE(f->labelText("temperature_label"), utf8("0°C"));
    fw<QLineEdit>("calibrationSettingTemp_lineedit")->setText(QStringLiteral("1.5"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("25.1"));
    // With the sensor off only the form changes.
    f->child<QLabel>("nfcDevStatus_label")->setText(QStringLiteral("Off"));
    // The preview takes the power state from the status label, which is why the test can switch it
    // by changing that text.
    fw<QLineEdit>("calibrationSettingTemp_lineedit")->setText(QStringLiteral("2"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("25.6"));
    // Still the value of the previous edit, 23.6 + 1.5, while the form has moved on to 25.6: a
    // sensor that is off shows no previewed reading on the Status page.
    QCOMPARE(f->labelText("temperature_label"), utf8("25.1°C"));
}

// Over the cable the old password has its own row, unlike over the reader. Opening the page anew
// must clear what was typed, so that a half-entered password change is not sent with a later save.
void TestSensorPage::passwordRows()
{
    CabledDevice *d4 = f->connectCabled("RK44-D4");
    QVERIFY(d4);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    fw<QCheckBox>("channelChangePwd_cb")->click();
    QVERIFY(shown(fw<QWidget>("channelChangePwd_frame_2")));
    QVERIFY(shown(fw<QWidget>("channelChangePwd_frame_3")));
    QVERIFY(shown(fw<QWidget>("channelChangePwd_frame")));
    fw<QLineEdit>("channelNewPwd_lineedit")->setText(QStringLiteral("abcdef"));
    // Opening the page again resets the rows.
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(!fw<QCheckBox>("channelChangePwd_cb")->isChecked());
    QVERIFY(fw<QWidget>("channelChangePwd_frame_2")->isHidden());
    QVERIFY(fw<QLineEdit>("channelNewPwd_lineedit")->text().isEmpty());
}

// A sensor on the reader already delivered its settings while connecting, so opening the page
// needs no request. A cabled device is read again on opening; cabledD4() and
// cabledSensorOpensWithStatusRead() cover that side.
void TestSensorPage::openingOverNfcSendsNothing()
{
    QVERIFY(f->connectNfc(sensor("SV500-VF8")));
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 4);
    // The marker is recorded as ACCESS_NONE. Finding it as the single entry shows that nothing was
    // queued before it; an empty list alone could also mean that a request was still on its way.
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    // The page's own Read reads the status, whose view asks for the settings;
    // the page stays current.
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("nfcReadDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_SENSOR_SETTINGS}));
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 4);
}

// Covers the node's variant of the form: its own calibration rows in place of the sensors' group
// boxes, the read on opening the page, and previews that are worked out from the text of the
// labels.
void TestSensorPage::cabledD4()
{
    CabledDevice *d4 = f->connectCabled("RK44-D4");
    QVERIFY(d4);
    // The D4 rows of the form.
    QVERIFY(fw<QWidget>("loraDeviceType_frame")->isHidden());
    QVERIFY(shown(fw<QWidget>("intelligentReport_frame")));
    QVERIFY(shown(fw<QWidget>("calibrationD4_frame")));
    QVERIFY(fw<QWidget>("calibrationSetting_gb")->isHidden());
    QVERIFY(fw<QWidget>("dataCollectionSetting_gb")->isHidden());
    QVERIFY(fw<QLabel>("loraTempCaliCurrent_label")->text().startsWith(QStringLiteral("Current raw value:")));

    // The connection made requests of its own; the list is emptied so that the check below sees
    // just those of the page's opening.
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_SENSOR_SETTINGS}));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    // A D4 record leaves the page where it is.
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 4);

    // The previews from the status record's raw values.
    fw<QLabel>("loraTempCaliCurrent_label")->setText(utf8("Current raw value:23.4°C (74.12 °F)"));
    fw<QLineEdit>("loraTempCaliVal_lineedit")->setText(QStringLiteral("1.5"));
    // 23.4 + 1.5 = 24.9 °C, and 24.9 * 1.8 + 32 = 76.82 °F. The preview takes the raw value out of
    // the label's text, so the label's form, caption and unit included, is part of what the code
    // relies on.
    QCOMPARE(fw<QLabel>("loraTempCaliFinal_label")->text(), utf8("Final value:24.9°C(76.82°F)"));
    fw<QLabel>("loraHumiCaliCurrent_label")->setText(QStringLiteral("Current raw value:45%"));
    fw<QLineEdit>("loraHumiCaliVal_lineedit")->setText(QStringLiteral("-3"));
    QCOMPARE(fw<QLabel>("loraHumiCaliFinal_label")->text(), QStringLiteral("Final value:42%"));

    // The allow switch shows and hides the two rows.
    fw<QCheckBox>("loraAllowCalibration_cb")->setChecked(true);
    // The box is set to ticked beforehand, so this click is known to untick it whatever the
    // device's record had set.
    fw<QCheckBox>("loraAllowCalibration_cb")->click();
    QVERIFY(fw<QWidget>("loraTempCalibration_frame")->isHidden());
    fw<QCheckBox>("loraAllowCalibration_cb")->click();
    QVERIFY(shown(fw<QWidget>("loraTempCalibration_frame")));
    QVERIFY(shown(fw<QWidget>("loraHumiCalibration_frame")));
}

// A cabled sensor goes through the same pair of requests as the node does, and the settings record
// that follows must neither move the user off the page nor leave the waiting window up.
void TestSensorPage::cabledSensorOpensWithStatusRead()
{
    QVERIFY(f->connectCabled("SV500"));
    f->requests.clear();
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // The status read; its sensor view asks for the settings.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_READ_STATUS, ACCESS_READ_SENSOR_SETTINGS}));
    QCOMPARE(f->child<QStackedWidget>("stackedWidget")->currentIndex(), 4);
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
}

// The threshold here has an over bound alone and the calibration is negative, which the HB400's
// unit test does not cover. The numbers go to °F and back, and the Calibration button is tried at
// the end.
void TestSensorPage::kd400Settings()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV800-KD400"));
    QVERIFY(reader);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        // The bound's twin as the sensor sets it: 932 °F.
        setRule(image, {2, 1, 5000, 0, 0, 0, 9320, 0});
        // -1.2 °C as a difference is -2.16 °F, which the sensor keeps rounded as -22 tenths.
        setCalibration(image, 0, true, -12, -22);
    }));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(shown(fw<QWidget>("calibrationSettingTempData_frame")));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("-1.2"));
    // Subtracting a negative calibration raises the value: 18.2 + 1.2 = 19.4. The Calibration
    // button later turns exactly this number round to -19.4.
    QCOMPARE(fw<QLabel>("calibrationSettingTempCRV_label")->text(), QStringLiteral("19.4"));
    QVERIFY(fw<QWidget>("thresholdSettingTempData_frame")->isVisible());
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("500"));
    // In mode 2 the below bound is not in use. The stored word is 0, but the edit has to be blank,
    // since 0 would read as a bound of 0 degrees.
    QCOMPARE(fw<QLineEdit>("thresholdTempLess_lineedit")->text(), QString());

    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(1);
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("64.76"));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("-2.2"));
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("932"));
    QCOMPARE(f->labelText("temperature_label"), utf8("64.76°F"));
    fw<QComboBox>("loraTempUnit_cbx")->setCurrentIndex(0);
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("18.2"));
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("-1.2"));
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QStringLiteral("500"));

    // The Calibration button brings the final value to 0.
    fw<QPushButton>("calibrationSettingTemp_btn")->click();
    QCOMPARE(fw<QLineEdit>("calibrationSettingTemp_lineedit")->text(), QStringLiteral("-19.4"));
    QCOMPARE(fw<QLabel>("calibrationSettingTempFV_label")->text(), QStringLiteral("0"));
}

// One window, three devices in turn. The form is shared, so each record has to hide the rows of
// the device before it as well as show its own; a test with a fresh window for each device would
// not notice a row left behind.
void TestSensorPage::nodeProfiles()
{
    // A sensor first: its rows are what the nodes' records must undo.
    QVERIFY(f->connectNfc(sensor("SV500-CO2")));
    QVERIFY(!fw<QWidget>("loraDeviceType_frame")->isHidden());
    QVERIFY(fw<QWidget>("calibrationD4_frame")->isHidden());

    CabledDevice *d4 = f->connectCabled("RK44-D4");
    QVERIFY(d4);
    const GET_DEVICE_INFO &last = KorvenaMainProbe::lastDeviceInfo(f->window);
    QVERIFY(fw<QWidget>("loraDeviceType_frame")->isHidden());
    for (const char *frame : {"intelligentReport_frame", "loraReportingInterval_frame", "calibrationD4_frame",
                              "thresholdSettingTemp_frame"})
        QVERIFY2(!fw<QWidget>(frame)->isHidden(), frame);
    for (const char *frame : {"loraTempUnit_frame", "dataCollectionSetting_gb", "calibrationSetting_gb",
                              "thresholdSettingCo2_frame"})
        QVERIFY2(fw<QWidget>(frame)->isHidden(), frame);
    // Current and final values come from different fields of the status record, the raw texts from
    // str48 and str49. Both are compared with the record, so the test holds whatever reading the
    // simulated node has.
    QCOMPARE(fw<QLabel>("loraTempCaliCurrent_label")->text(), "Current raw value:" + last.str48);
    QCOMPARE(fw<QLabel>("loraHumiCaliCurrent_label")->text(), "Current raw value:" + last.str49);
    QCOMPARE(fw<QLabel>("loraTempCaliFinal_label")->text(), "Final value:" + last.temperature);
    QCOMPARE(fw<QLabel>("loraHumiCaliFinal_label")->text(), "Final value:" + last.humidity);
    // Without this the comparison above would also pass for an empty raw value, with nothing but
    // the caption in the label.
    QVERIFY(!last.str48.isEmpty());

    CabledDevice *p4 = f->connectCabled("RK44-P4");
    QVERIFY(p4);
    // The P4 has none of these rows, so the password, interval and report rows that the D4 just
    // used must be hidden again.
    for (const char *frame : {"channelChangePwd_frame", "channelChangePwd_frame_2", "channelChangePwd_frame_3",
                              "loraReportingInterval_frame", "intelligentReport_frame", "loraDeviceType_frame"})
        QVERIFY2(fw<QWidget>(frame)->isHidden(), frame);
}

namespace {

// The style a refused save puts on the edit at fault. It is compared as a whole string, so a
// change of the page's style text has to be made here too.
const char kErrorStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

// The form in which the cabled device keeps a 32-bit parameter, lowest byte first: 1200 is 0x4b0
// and becomes b0 04 00 00.
QByteArray u32le(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

// Over the cable Save sends the settings itself. The test first has a save refused by the rule
// between the two times, then follows a good one through the request, the device's parameter and
// the export's copy.
void TestSensorPage::cabledD4SaveReachesTheDevice()
{
    CabledDevice *d4 = f->connectCabled("RK44-D4");
    QVERIFY(d4);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("20");
    fw<QCheckBox>("intelligentReport_cb")->setChecked(true);
    // The device's rule, in the D4 order on the wire: an alarm after 2
    // minutes, checked again after 10.
    QCOMPARE(fw<QLineEdit>("thresholdTempContinueTime_lineedit")->text(), QString("2"));
    QCOMPARE(fw<QLineEdit>("thresholdTempLockTime_lineedit")->text(), QString("10"));
    // A continue time above the lock time is refused until it is put right.
    fw<QLineEdit>("thresholdTempContinueTime_lineedit")->setText("12");
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !f->boxes.seen.isEmpty(); }, TestTime::ms(5000)));
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Temperature Threshold: Duration: Invalid value! Valid value: "
                                        "continue time <= lock time"});
    // Emptied so that the later check for no message concerns the second save and not this
    // expected refusal.
    f->boxes.seen.clear();
    fw<QLineEdit>("thresholdTempContinueTime_lineedit")->setText("2");
    f->requests.clear();
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join("|")));
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS}));
    // The interval is typed in minutes and travels in seconds: 20 * 60 = 1200. The device's
    // parameter 0x28 and the export's copy below hold the same number.
    const QVariantMap sent = f->requests.map(0);
    QCOMPARE(sent.value("reportingInterval").toInt(), 1200);
    QCOMPARE(sent.value("autoReport").toString(), QString("1"));
    QCOMPARE(d4->param(0x28), u32le(1200));
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QVERIFY(f->boxes.seen.isEmpty());
    // The cable needs no Write button.
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    QCOMPARE(f->window->shared().exportCache.value("deviceSetting").toMap().value("reportingInterval").toInt(), 1200);
}

void TestSensorPage::unusedThresholdBoundKept_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("threshold unticked") << "untick";
    QTest::newRow("lower bound typed") << "type lower";
}

// An RK44-D4 rule with only a lower bound (mode 1) shows the device's unused
// upper bound blank; an edit of the rule keeps every byte of it that the
// user did not change.
void TestSensorPage::unusedThresholdBoundKept()
{
    QFETCH(QString, action);
    // The device is added and prepared by hand and connected afterwards, so that the very first
    // read already finds the rule. connectCabled() with a name would connect it before the rule
    // could be set.
    CabledDevice *device = f->sim->addCabledDevice("RK44-D4");
    QVERIFY(device);
    device->setPassword("123456");
    ThresholdRule held;
    held.mode = 1;
    held.greater = 300;   // 30.0 °C, unused in mode 1
    held.less = 50;
    held.continueTime = 120;
    held.lockTime = 600;
    // Parameter 0x52 is addressed with an index; the same byte is used to set the rule and to read
    // it back, so both concern the same rule.
    const QByteArray index(1, '\x01');
    device->setParam(0x52, ParamCodec::encodeThresholdRule(held, true), index);
    QVERIFY(f->connectCabled(device, "123456"));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY(fw<QCheckBox>("thresholdSettingTemp_cb")->isChecked());
    QCOMPARE(fw<QLineEdit>("thresholdTempGrater_lineedit")->text(), QString());
    QCOMPARE(fw<QLineEdit>("thresholdTempLess_lineedit")->text(), QString("5"));

    // Starts as a copy of what the device holds and is changed in the one field the user's action
    // stands for. Everything else, the unused upper bound included, is thereby expected to be
    // unchanged.
    ThresholdRule expected = held;
    if (action == QLatin1String("untick")) {
        fw<QCheckBox>("thresholdSettingTemp_cb")->click();
        // Unticking is expressed by mode 0 alone; the bounds and times stay in the rule.
        expected.mode = 0;
    } else {
        fw<QLineEdit>("thresholdTempLess_lineedit")->setText("6");
        expected.less = 60;
    }
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join("|")));
    // The unused upper bound stays 2c 01.
    const QByteArray rule = ParamCodec::encodeThresholdRule(expected, true);
    // Compares as many bytes as the encoded rule has, so anything the device keeps after them does
    // not matter. Hex text makes a failure readable.
    QCOMPARE(device->param(0x52, index).left(rule.size()).toHex(), rule.toHex());
}

// A sensor whose threshold block is all zeros (a rule never set): the rule
// switched on is judged as the pair of bounds it is, the bounds left as
// read too. Both at 0, or one outside the row's range, the save is refused
// naming the bound at fault, and nothing is kept for the Write; a typed
// bound that mends the pair is saved.
void TestSensorPage::zeroThresholdCheckedAsAPair_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("stem");
    QTest::addColumn<QString>("typedOver");   // typed into Over first; empty: nothing typed
    QTest::addColumn<QString>("refusedBound");  // the bound the refusal names; empty: saved
    QTest::newRow("CO2, switched on, nothing typed") << "SV500-CO2" << "Co2" << "" << "Over";
    QTest::newRow("CO2, Over typed, Below still 0") << "SV500-CO2" << "Co2" << "1000" << "Below";
    QTest::newRow("conductivity, switched on, nothing typed") << "SV500-TYW70" << "Conductivity" << "" << "Over";
    // The counterpart of the CO2 row above: for conductivity a Below of 0 is a permitted bound, so
    // typing Over is enough to mend the pair, whereas CO2 still has its Below refused.
    QTest::newRow("conductivity, Over typed") << "SV500-TYW70" << "Conductivity" << "100" << "";
}

// The rule is switched on in the form and not on the sensor, so the bounds were never typed by the
// user. The save still has to judge them, otherwise a pair that makes no sense would be kept and
// could be written.
void TestSensorPage::zeroThresholdCheckedAsAPair()
{
    QFETCH(QString, model);
    QFETCH(QString, stem);
    QFETCH(QString, typedOver);
    QFETCH(QString, refusedBound);
    NfcSimPort *reader = f->connectNfc(sensor(model));
    QVERIFY(reader);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(readAgain(reader, [](SensorImage &image) {
        // 14 bytes is the full length of the rule: the last word begins at offset 12.
        for (int i = 0; i < 14; ++i)
            image.setBlockByte(ThresholdRuleBlock + i, 0);
    }));
    auto *rule = fw<QCheckBox>(qPrintable("thresholdSetting" + stem + "_cb"));
    auto *over = fw<QLineEdit>(qPrintable("threshold" + stem + "Grater_lineedit"));
    QVERIFY(!rule->isChecked());
    // Clicks near the left edge, on the box itself. The default is the centre of the widget, which
    // in a wide check box can lie beyond its text, where a click has no effect.
    QTest::mouseClick(rule, Qt::LeftButton, {}, QPoint(6, rule->height() / 2));
    QVERIFY(rule->isChecked());
    if (!typedOver.isEmpty()) {
        over->setFocus();
        over->selectAll();
        QTest::keyClicks(over, typedOver);
    }
    f->boxes.seen.clear();
    f->requests.clear();
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(f->sendMarker());
    // Over the reader Save sends nothing in either outcome. What tells the two apart is the
    // message and whether the Write button appears.
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    if (refusedBound.isEmpty()) {
        QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join("|")));
        QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        return;
    }
    QCOMPARE(f->boxes.seen.size(), 1);
    const QString caption = QStringLiteral("Threshold: %1: ").arg(refusedBound);
    QVERIFY2(f->boxes.seen.at(0).contains(caption), qPrintable(f->boxes.seen.at(0)));
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
}

// Every number edit of the page takes a number in one form: no exponent,
// no plus, no decimal comma, whether a rule of its own or only what the
// device holds limits it. Typed or pasted, such a text is refused at the
// edit, naming the field and the character.
void TestSensorPage::numberFormIsOneRule_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("character");
    const struct {
        const char *box;
        const char *edit;
        const char *caption;
    } edits[] = {
        {"thresholdSettingConductivity_cb", "thresholdConductivityGrater_lineedit", "Conductivity Threshold: Over"},
        {"thresholdSettingConductivity_cb", "thresholdConductivityLess_lineedit", "Conductivity Threshold: Below"},
        {"calibrationSettingConductivity_cb", "calibrationSettingConductivity_lineedit",
         "Conductivity Calibration Value"},
    };
    for (const auto &e : edits) {
        // Both ways of entry are needed, because a paste reaches the edit as one text while typing
        // offers it key by key.
        for (bool pasted : {false, true}) {
            const QString how = pasted ? QStringLiteral("pasted") : QStringLiteral("typed");
            // Typed, the key at fault is the last: a key after it would
            // take its notice away.
            QTest::addRow("%s, 1e1 %s", e.edit, qPrintable(how))
                << e.box << e.edit << e.caption << (pasted ? "1e1" : "1e") << pasted << "\"e\"";
            QTest::addRow("%s, +5 %s", e.edit, qPrintable(how))
                << e.box << e.edit << e.caption << (pasted ? "+5" : "+") << pasted << "\"+\"";
        }
    }
}

// Checks the refusal at the edit itself, before any save: the text does not get in, and a notice
// names the field and the character in quotes.
void TestSensorPage::numberFormIsOneRule()
{
    QFETCH(QString, box);
    QFETCH(QString, edit);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, character);
    NfcSimPort *reader = f->connectNfc(sensor("SV500-TYW70"));
    QVERIFY(reader);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    // Nothing is changed on the sensor; the read fills the page again now that it is open.
    QVERIFY(readAgain(reader, [](SensorImage &) {}));
    auto *rule = fw<QCheckBox>(qPrintable(box));
    if (!rule->isChecked())
        QTest::mouseClick(rule, Qt::LeftButton, {}, QPoint(6, rule->height() / 2));
    auto *field = fw<QLineEdit>(qPrintable(edit));
    QVERIFY(field->isVisible());
    field->setFocus();
    // Selected so that the entry replaces what the sensor had put there; the digits of an old
    // value would otherwise be part of the text under test.
    field->selectAll();
    if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(field, QKeySequence::Paste);
    } else {
        QTest::keyClicks(field, text);
    }
    // The refused character is left out and what came before it may stay: after typing "1e" the
    // edit may hold "1", but not the two together.
    QVERIFY2(!field->text().contains(text), qPrintable(field->text()));
    const QLabel *notice = RefusalNotice::noticeOf(f->window);
    QVERIFY(notice && notice->isVisible());
    QVERIFY2(notice->text().startsWith(caption + QStringLiteral(": ")) && notice->text().contains(character),
             qPrintable(notice->text()));
}

void TestSensorPage::cabledPasswordTakenOnlyOnceAccepted_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("accepted") << false;
    QTest::newRow("refused") << true;
}

// The window uses its stored password for the next login. If it took over the new one on sending
// and the device then refused, the window would be left with a password the device does not know.
void TestSensorPage::cabledPasswordTakenOnlyOnceAccepted()
{
    QFETCH(bool, refused);
    CabledDevice *d4 = f->connectCabled("RK44-D4");
    QVERIFY(d4);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    if (refused)
        QVERIFY(d4->addFault("refuse-set@set:0x11"));
    fw<QLineEdit>("thresholdTempLockTime_lineedit")->setText("10");
    fw<QCheckBox>("channelChangePwd_cb")->click();
    fw<QLineEdit>("channelOldPwd_lineedit")->setText("123456");
    fw<QLineEdit>("channelNewPwd_lineedit")->setText("654321");
    fw<QLineEdit>("channelReNewPwd_lineedit")->setText("654321");
    QVERIFY(KorvenaMainProbe::waitingWnd(f->window)->isHidden());
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    // Sent, not yet answered: the window still logs in with the old password.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("123456"));
    // The answer arrives during this wait. The password is therefore checked on both sides of it:
    // still the old one before, the outcome's after.
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.map(f->requests.size() - 1).value("newPwd").toString(), QString("654321"));
    if (refused) {
        QCOMPARE(f->boxes.seen, QStringList{"Attention: Password Error"});
        QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("123456"));
        QCOMPARE(QString::fromLatin1(d4->password()), QString("123456"));
    } else {
        QVERIFY(f->boxes.seen.isEmpty());
        // Window and device are checked as a pair, here and in the refused branch: whichever way
        // the change ends, both must hold the same password.
        QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("654321"));
        QCOMPARE(QString::fromLatin1(d4->password()), QString("654321"));
    }
    // The export keeps the keys, not the passwords.
    const QVariantMap kept = f->window->shared().exportCache.value("deviceSetting").toMap();
    // The keys stay so that the exported settings keep their shape, while the values are blank; a
    // password must not end up in an export.
    for (const char *key : {"oldPwd", "newPwd", "reNewPwd"}) {
        QVERIFY2(kept.contains(key), key);
        QVERIFY2(kept.value(key).toString().isEmpty(), key);
    }
}

// Two fields are wrong at once. The first save reports and marks the interval alone, and the
// calibration gets its turn once the interval is right, so the user has one message and one marked
// edit at a time.
void TestSensorPage::onlyTheFirstFailureIsMarked()
{
    QVERIFY(f->connectNfc(sensor("SV500-CO2")));
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("5000");
    fw<QCheckBox>("calibrationSettingCo2_cb")->click();
    // Typed after the click on the calibration box, because that click sets the value to 0 and
    // would wipe out an earlier entry.
    fw<QLineEdit>("calibrationSettingCo2_lineedit")->setText("9999");
    f->requests.clear();
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return !f->boxes.seen.isEmpty(); }, TestTime::ms(5000)));
    QCOMPARE(f->boxes.seen, QStringList{QString::fromUtf8("Attention: Reporting Interval: Valid Range：2-1080.")});
    QCOMPARE(fw<QLineEdit>("loraReportingInterval_lineedit")->styleSheet(), QString(kErrorStyle));
    QVERIFY(fw<QLineEdit>("calibrationSettingCo2_lineedit")->styleSheet() != QString(kErrorStyle));
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    // A refused save keeps nothing, so neither the Write button nor the export can pick up
    // settings that did not pass the check.
    QVERIFY(!f->window->shared().exportCache.contains("deviceSetting"));

    // The next save clears the mark and reports the next failure.
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("10");
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return f->boxes.seen.size() == 2; }, TestTime::ms(5000)));
    QCOMPARE(f->boxes.seen.at(1), QString::fromUtf8("Attention: CO2 Calibration Value: CO2 Valid Range：-5000-5000."));
    QVERIFY(fw<QLineEdit>("loraReportingInterval_lineedit")->styleSheet() != QString(kErrorStyle));
    QCOMPARE(fw<QLineEdit>("calibrationSettingCo2_lineedit")->styleSheet(), QString(kErrorStyle));
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
}

// Follows settings over the reader in their two steps. Save checks them and keeps them in the
// export cache; Write asks for the password, sends them and hides its button once the sensor has
// them.
void TestSensorPage::nfcSaveThenWrite()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-VF8"));
    QVERIFY(reader);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("30");
    fw<QCheckBox>("calibrationSettingSoil_cb")->click();
    fw<QLineEdit>("calibrationSettingSoil_lineedit")->setText("2.5");
    f->requests.clear();
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    // Kept, not sent: the Write button sends it.
    QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE}));
    const QVariantMap kept = f->window->shared().exportCache.value("deviceSetting").toMap();
    QCOMPARE(kept.value("reportingInterval").toInt(), 1800);

    f->requests.clear();
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // One asking, opened on behalf of the Write button, whose name the prompt gets as its
    // operation.
    QCOMPARE(f->password.asked.size(), 1);
    QCOMPARE(f->password.asked.at(0).operation, QString("nfcWriteDevSetting_btn"));
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS}));
    const QVariantMap sent = f->requests.map(0);
    QCOMPARE(sent.value("writeToFlash").toBool(), true);
    QCOMPARE(sent.value("password").toString(), QString(kPassword));
    // The request is what was kept plus these two keys. With them removed the maps must be equal,
    // which shows that nothing was changed or lost between Save and Write.
    QVariantMap settings = sent;
    settings.remove("writeToFlash");
    settings.remove("password");
    QCOMPARE(settings, kept);
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    QVERIFY(f->boxes.seen.isEmpty());

    // The sensor holds the new values under a valid check sum.
    const SensorImage image = [&] {
        SensorImage copy;
        reader->device()->editImage([&](SensorImage &i) { copy = i; });
        return copy;
    }();
    QCOMPARE(int(image.reportInterval()), 1800);
    // Soil moisture calibration is stored in halves of a percent, so the typed 2.5 becomes 5. The
    // word at offset 4 is the calibration of slot 0.
    QCOMPARE(qint16(image.blockU16(SensorImage::BlockSensorSettings + 4)), qint16(5));
    // The write has to renew the check sum together with the values, as the sensor's image is
    // judged by it on the next read.
    QCOMPARE(image.storedCrc(), image.computedCrc());
}

// A tag may name its product "KD400" alone; the window then reads it as the
// sensor "SVKD400", whose name holds "D4" as the RK44-D4's does. The sensor
// keeps the sensors' limits and writes: the same sensor named "SV800" is the
// reference.
void TestSensorPage::tagNamedKD400_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("refusal");
    const QString sensorRange = utf8("Attention: Reporting Interval: Valid Range：1-1080.");
    // The accepted rows reach up to the upper limit of 1080 and the refused ones begin right after
    // it at 1081. Together they fix the limit to the minute.
    QTest::newRow("named KD400, report interval 31") << "KD400" << "31" << "";
    QTest::newRow("named KD400, report interval 1080") << "KD400" << "1080" << "";
    QTest::newRow("named KD400, report interval 1081") << "KD400" << "1081" << sensorRange;
    QTest::newRow("named SV800, report interval 31") << "SV800" << "31" << "";
    QTest::newRow("named SV800, report interval 1081") << "SV800" << "1081" << sensorRange;
}

// The name matters because code that looks for "D4" in it would take this sensor for the node and
// apply the node's interval limits and its way of writing. The same steps run for both product
// names.
void TestSensorPage::tagNamedKD400()
{
    QFETCH(QString, product);
    QFETCH(QString, minutes);
    QFETCH(QString, refusal);
    NfcSimPort *reader = f->connectNfc(sensor("SV800-KD400", {"product=" + product}));
    QVERIFY(reader);
    QCOMPARE(KorvenaMainProbe::lastDeviceInfo(f->window).productName,
             product == QLatin1String("KD400") ? QStringLiteral("SVKD400") : product);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText(minutes);
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    if (!refusal.isEmpty()) {
        QVERIFY(QTest::qWaitFor([&] { return !f->boxes.seen.isEmpty(); }, TestTime::ms(5000)));
        QCOMPARE(f->boxes.seen, QStringList{refusal});
        QCOMPARE(fw<QLineEdit>("loraReportingInterval_lineedit")->styleSheet(), QString(kErrorStyle));
        QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
        // A refused interval leaves nothing to write, so this row ends here.
        return;
    }
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join("|")));
    QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    f->requests.clear();
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS}));
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join("|")));
    int held = 0;
    reader->device()->editImage([&](SensorImage &i) { held = i.reportInterval(); });
    // Stored in seconds. The largest accepted interval, 1080 minutes, is 64800 s and just fits the
    // 16-bit word, whose limit is 65535.
    QCOMPARE(held, minutes.toInt() * 60);
}

// A write that failed marks the action status "Failed"; the good write that
// follows takes it away at once, where it stayed beside the written values
// until its timer ran out.
void TestSensorPage::goodWriteAfterAFailureClearsFailed()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-VF8"));
    QVERIFY(reader);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("30");
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    // Set between Save and Write, so the settings are already checked and kept and the failure
    // falls into the transfer itself.
    QVERIFY(reader->device()->setFault("tagRemovedMidWrite"));
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QCOMPARE(f->labelText("actionStatus"), QString("Failed"));
    // After a failed write the kept settings remain and so does the button. The second attempt
    // below sends them again without another Save.
    QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());

    // The tag back on the reader.
    reader->device()->setTagPresent(true);
    f->boxes.seen.clear();
    // The prompt comes up for each write, so the second one needs its own queued answer.
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    QVERIFY2(f->boxes.seen.isEmpty(), qPrintable(f->boxes.seen.join('\n')));
    QVERIFY(f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    // The clearing timer is a minute long in the fixture: only the good
    // write can have taken the text, and it says its own good end.
    QCOMPARE(f->labelText("actionStatus"), QString("Success"));
    int interval = 0;
    reader->device()->editImage([&](SensorImage &i) { interval = i.reportInterval(); });
    QCOMPARE(interval, 1800);
}

// A password the sensor refuses leads to a second prompt and a second request, without the user
// pressing Write again. The settings sent must be the same both times.
void TestSensorPage::nfcWrongPasswordAskedAgain()
{
    NfcSimPort *reader = f->connectNfc(sensor("HB400"));
    QVERIFY(reader);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QLineEdit>("loraReportingInterval_lineedit")->setText("45");
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    f->requests.clear();
    // Both answers are queued before the click, in the order of the prompts: the wrong one for the
    // first, the right one for the second.
    f->password.enter("654321");
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    // Waits for the second request first and for the idle state after it, so that a pause between
    // the refusal and the new prompt is not taken for the end.
    QVERIFY(QTest::qWaitFor([&] { return f->requests.size() == 2; }, TestTime::ms(30000)));
    QVERIFY(f->waitIdle());
    QCOMPARE(f->password.asked.size(), 2);
    QVERIFY(f->password.asked.at(1).wrongPassword);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_WRITE_SENSOR_SETTINGS}));
    QVariantMap first = f->requests.map(0);
    QVariantMap second = f->requests.map(1);
    // take() returns the password and removes it from the map, so the comparison below covers all
    // the other keys of the two requests.
    QCOMPARE(first.take("password").toString(), QString("654321"));
    QCOMPARE(second.take("password").toString(), QString(kPassword));
    QCOMPARE(first, second);
    int interval = 0;
    reader->device()->editImage([&](SensorImage &i) { interval = i.reportInterval(); });
    QCOMPARE(interval, 2700);
}

// The new password passes through three states: kept by Save, refused in a write with the wrong
// password, accepted in a write with the right one. The window's own password may change in the
// last alone.
void TestSensorPage::nfcPasswordChange()
{
    NfcSimPort *reader = f->connectNfc(sensor("SV500-PAR"));
    QVERIFY(reader);
    const QString before = KorvenaMainProbe::devicePassword(f->window);
    QTest::mouseClick(f->child<QPushButton>("deviceSetting_btn"), Qt::LeftButton);
    fw<QCheckBox>("channelChangePwd_cb")->click();
    fw<QLineEdit>("channelNewPwd_lineedit")->setText("654321");
    fw<QLineEdit>("channelReNewPwd_lineedit")->setText("654321");
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    QVERIFY(!f->child<QPushButton>("nfcWriteDevSetting_btn")->isHidden());
    // Checked and kept, not yet written: nothing changes the password.
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), before);
    const QVariantMap kept = f->window->shared().exportCache.value("deviceSetting").toMap();
    QVERIFY(kept.contains("newPwd"));
    // The kept copy shows that a new password is set but not what it is. The real value still has
    // to reach the write, which the request at the end confirms.
    QVERIFY(kept.value("newPwd").toString().isEmpty());

    // A refused write, whose second asking is closed, takes nothing.
    f->password.enter("000000");
    // Closes the second prompt, which appears because the first password was wrong, and so ends
    // the write without another attempt.
    f->password.pressClose();
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return f->password.asked.size() == 2; }, TestTime::ms(30000)));
    QVERIFY(f->waitIdle());
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), before);
    QByteArray stored;
    reader->device()->editImage([&](SensorImage &i) { stored = i.password(); });
    QCOMPARE(stored, QByteArray(kPassword));

    // Saved again and written with the sensor's password.
    QTest::mouseClick(fw<QPushButton>("deviceSettingSave_btn"), Qt::LeftButton);
    // Emptied so that entry 0 is the request of the good write and not one of the refused attempt.
    f->requests.clear();
    f->password.enter(kPassword);
    QTest::mouseClick(f->child<QPushButton>("nfcWriteDevSetting_btn"), Qt::LeftButton);
    QVERIFY(f->waitIdle());
    // The request carries two passwords: the new one to store and the sensor's present one as
    // proof that the write is allowed.
    QCOMPARE(f->requests.map(0).value("newPwd").toString(), QString("654321"));
    QCOMPARE(f->requests.map(0).value("password").toString(), QString(kPassword));
    reader->device()->editImage([&](SensorImage &i) { stored = i.password(); });
    QCOMPARE(stored, QByteArray("654321"));
    QCOMPARE(KorvenaMainProbe::devicePassword(f->window), QString("654321"));
    // The next write offers the new password.
    QCOMPARE(KorvenaMainProbe::passwordVerify(f->window)->password, QString("654321"));
}

// Supplies main() with a QApplication, which the window needs, and runs the slots. The class is
// declared in this .cpp, so its moc output has to be included after it for the meta-object code to
// be compiled.
QTEST_MAIN(TestSensorPage)
#include "tst_sensorpage.moc"
