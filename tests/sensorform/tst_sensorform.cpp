// The sensor settings form (forms/DeviceSettingModel.ui) built on a bare host
// widget, offscreen: its widget tree, settings, texts, tool tips, initial
// state, keyboard focus order and the wheel-proof combo boxes.

#include "sensorformtable.h"

#include "forms/sensorform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>
#include <QTabBar>
#include <QXmlStreamReader>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Shared by both tables and by the code lists, so names and codes follow the same rule: blanks
// separate them, and a doubled blank yields no empty entry. Latin-1 is enough because object names
// here are plain ASCII.
QStringList splitNames(const char *names)
{
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One widget after %1 has been replaced. It is filled by position in expectedWidgets(), and three
// of its members are strings, so a change in their order would compile and quietly swap parent,
// class and name.
struct ExpectedWidget
{
    QString parent;
    QString cls;
    int maxLength;
    int flags;
    QString name;
};

// Flattens the table by row, then code, then pattern. The row with codes "Temp PAR" and the two
// bound patterns gives the Grater and Less edits of Temp first, then those of PAR.
QVector<ExpectedWidget> expectedWidgets()
{
    QVector<ExpectedWidget> all;
    for (const SensorWidgetRow &row : sensorWidgetTable) {
        // A row without codes gets a list with one null string, so the loop below still runs once
        // and the names are taken unchanged. An empty list would drop the row.
        const QStringList codes = row.codes ? splitNames(row.codes) : QStringList{QString()};
        for (const QString &code : codes) {
            for (const QString &pattern : splitNames(row.names)) {
                QString name = pattern;
                QString parent = QString::fromLatin1(row.parent);
                if (row.codes) {
                    name = name.arg(code);
                    // The parent may be a plain group box while the names vary. Calling arg() on a
                    // string without a place marker leaves it unchanged but prints a warning,
                    // hence the test.
                    if (parent.contains(QLatin1String("%1")))
                        parent = parent.arg(code);
                }
                all.push_back({parent, QString::fromLatin1(row.cls), row.maxLength, row.flags, name});
            }
        }
    }
    return all;
}

// Widgets that Qt's own classes create inside the form (the tab bar's scroll
// buttons, the scroll area's viewport and bars, the spin boxes' edits).
bool isInternal(const QWidget *w)
{
    // An empty name counts as internal too, since Qt leaves some of its helper widgets unnamed.
    // The tab bar's scroll buttons are caught through their parent, because their own names do not
    // start with "qt_". A widget without a parent passes through the cast as null and is simply
    // not internal.
    return w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))
        || qobject_cast<const QTabBar *>(w->parentWidget());
}

QString fromUtf16(const char16_t *text)
{
    // No length is given, so the text is read up to its terminating zero.
    return QString::fromUtf16(text);
}

// The abnormal-value explanation, spelt with its no-break spaces and
// full-width parentheses.
QString abnormalTip()
{
    // Adjacent literals are joined before the call, so each break falls right before an escape and
    // adds no character. The text contains no ordinary blank at all, which toolTipsByCodePoint()
    // relies on.
    return fromUtf16(
        u"<html><head/><body><p>Explanation\u00a0of\u00a0Abnormal\u00a0Value\u00a0Calculation:\u00a0Setting"
        u"\u00a0value=|\u00a0A\u00a0-B\u00a0|\u00a0/\u00a0C\u00a0*\u00a0100%.\uff08\u00a0A=current\u00a0measured"
        u"\u00a0value;\u00a0B=previous\u00a0measured\u00a0value;\u00a0C=maximum\u00a0range;\uff09If\u00a0the"
        u"\u00a0current\u00a0measured\u00a0value\u00a0exceeds\u00a0the\u00a0set\u00a0value\u00a0after"
        u"\u00a0calculation\u00a0by\u00a0the\u00a0previous\u00a0formula,\u00a0it\u00a0is\u00a0abnormal.\u00a0It"
        u"\u00a0needs\u00a0to\u00a0be\u00a0remeasured.</p></body></html>");
}

QString intelligentReportTip()
{
    // The degree signs are the single characters 2103 and 2109, unlike the unit labels, which use
    // 00b0 followed by a letter. The two no-break spaces in a row before "temperature" belong to
    // the text.
    return fromUtf16(
        u"<html><head/><body><p>When\u00a0the\u00a0temperature\u00a0has\u00a0increased\u00a0or\u00a0decreased"
        u"\u00a0by\u00a0more\u00a0than\u00a02\u2103\u00a0(35.6\u2109),<br/>the\u00a0device\u00a0will"
        u"\u00a0automatically\u00a0report\u00a0the\u00a0latest\u00a0\u00a0temperature.</p></body></html>");
}

// The 22 characters of opening markup, 77 of text (both full stops at the end included) and 18 of
// closing markup make up the 117 that toolTipsByCodePoint() expects.
const char16_t durationTip[] = u"<html><head/><body><p>When the duration is 0, it means that the threshold is "
                               u"reported immediately..</p></body></html>";
// The quotes stay as &quot; because toolTip() returns the markup as it was set, not as it is
// displayed. The wording has to match the form letter for letter, whatever its spelling.
const char16_t lockTimeTip[] =
    u"<html><head/><body><p>Example:</p><p>Set the &quot;Lockout Time&quot; for 10s, &quot;Duration&quot; for 5s. "
    u"</p><p>The device will report the detected value immediately when the value reachs the threshold and last "
    u"for 5s.</p><p>After that, the device will check the deteced value every 10 seconds, and report the value "
    u"again if it reaches the threshold and last for 5s.</p></body></html>";

// Keyboard focus in creation order, group by group (calibration first,
// although it stands third); within a row as the row's widgets were created.
const char *const focusOrder[] = {
    // Calibration
    "calibrationSettingDistance_btn", "calibrationSettingDistance_lineedit", "calibrationSettingDistance_cb",
    "cellularTip_20", "calibrationSettingDistanceAbnormal_cb",
    "calibrationSettingPAR_lineedit", "calibrationSettingPAR_btn", "calibrationSettingPAR_cb",
    "calibrationSettingPARAbnormal_cb", "cellularTip_21",
    "calibrationSettingLiquid_lineedit", "calibrationSettingLiquid_btn", "calibrationSettingLiquid_cb",
    "calibrationSettingLiquidAbnormal_cb", "cellularTip_19",
    "calibrationSettingTvoc_cb", "calibrationSettingTVOC_lineedit", "calibrationSettingTVOC_btn",
    "calibrationSettingBarometric_cb", "calibrationSettingBarometric_lineedit", "calibrationSettingBarometric_btn",
    "calibrationSettingSoil_lineedit", "calibrationSettingSoil_btn", "calibrationSettingSoil_cb",
    "calibrationSettingSoilAbnormal_cb", "cellularTip_23",
    "calibrationSettingCo2_cb", "calibrationSettingCo2_lineedit", "calibrationSettingCo2_btn",
    "calibrationSettingTemp_cb", "calibrationSettingTemp_lineedit", "calibrationSettingTemp_btn",
    "calibrationSettingTempAbnormal_cb", "cellularTip_18",
    "calibrationSettingHumi_lineedit", "calibrationSettingHumi_btn", "calibrationSettingHumi_cb",
    "calibrationSettingConductivity_cb", "calibrationSettingConductivity_lineedit",
    "calibrationSettingConductivity_btn",
    "calibrationSettingH2S_cb", "calibrationSettingH2S_lineedit", "calibrationSettingH2S_btn",
    "calibrationSettingIllumi_cb", "calibrationSettingIllumi_lineedit", "calibrationSettingIllumi_btn",
    "calibrationSettingPressure_cb", "calibrationSettingPressure_lineedit", "calibrationSettingPressure_btn",
    // Basic settings
    "loraReportingInterval_lineedit", "adcTip_7", "loraTempUnit_cbx", "channelChangePwd_cb", "loraDeviceType_cbx",
    "channelOldPwd_lineedit", "channelReNewPwd_lineedit", "screenAutoSleep_cb", "adcTip_8",
    "channelNewPwd_lineedit", "loraAllowCalibration_cb", "loraTempCaliVal_lineedit", "loraHumiCaliVal_lineedit",
    "adcTip_9", "intelligentReport_cb", "screenAutoSleepMode_cbx",
    // Data collection
    "dataCollectionConductivity_cb", "adcTip_4", "dataCollectionTVOC_cb", "dataCollectionHumi_cb",
    "dataCollectionTemp_cb", "dataCollectionActivity_cb", "dataCollectionIllumi_cb", "dataCollectionCo2_cb",
    "dataCollectionBarometric_cb", "dataCollectionTempHumi_cb",
    // Thresholds
    "thresholdSettingTemp_cb", "thresholdTempCollectInterval_lineedit", "adcTip_33", "thresholdTempLockTime_lineedit",
    "adcTip_26", "thresholdTempContinueTime_lineedit", "thresholdTempLess_lineedit", "thresholdTempGrater_lineedit",
    "adcTip_6",
    "thresholdPARLess_lineedit", "thresholdPARLockTime_lineedit", "thresholdPARGrater_lineedit",
    "thresholdPARContinueTime_lineedit", "adcTip_13", "adcTip_12", "thresholdPARCollectInterval_lineedit",
    "thresholdSettingPAR_cb",
    "thresholdSettingSoil_cb", "thresholdSoilCollectInterval_lineedit", "thresholdSoilLess_lineedit",
    "thresholdSoilContinueTime_lineedit", "thresholdSoilLockTime_lineedit", "thresholdSoilGrater_lineedit",
    "adcTip_19", "adcTip_18",
    "thresholdSettingH2S_cb", "thresholdH2SGrater_lineedit", "thresholdH2SLess_lineedit",
    "thresholdH2SCollectInterval_lineedit", "adcTip_29", "thresholdH2SContinueTime_lineedit", "adcTip_30",
    "thresholdH2SLockTime_lineedit",
    "thresholdSettingCo2_cb", "thresholdCo2Less_lineedit", "thresholdCo2Grater_lineedit",
    "thresholdCo2CollectInterval_lineedit", "adcTip_22", "thresholdCo2ContinueTime_lineedit", "adcTip_23",
    "thresholdCo2LockTime_lineedit",
    "thresholdSettingConductivity_cb", "thresholdConductivityLess_lineedit", "thresholdConductivityGrater_lineedit",
    "thresholdConductivityCollectInterval_lineedit", "adcTip_24", "thresholdConductivityContinueTime_lineedit",
    "adcTip_25", "thresholdConductivityLockTime_lineedit",
    "thresholdSettingPressure_cb", "thresholdPressureLess_lineedit", "thresholdPressureGrater_lineedit", "adcTip_31",
    "thresholdPressureContinueTime_lineedit", "adcTip_32", "thresholdPressureLockTime_lineedit",
    "thresholdPressureCollectInterval_lineedit",
    "thresholdSettingIllumination_cb", "thresholdIlluminationLess_lineedit", "thresholdIlluminationGrater_lineedit",
    "adcTip_28", "thresholdIlluminationContinueTime_lineedit", "adcTip_27", "thresholdIlluminationLockTime_lineedit",
    "thresholdIlluminationCollectInterval_lineedit",
    "thresholdSettingDistance_cb", "thresholdDistanceLess_lineedit", "thresholdDistanceLockTime_lineedit",
    "thresholdDistanceContinueTime_lineedit", "thresholdDistanceGrater_lineedit", "adcTip_15", "adcTip_14",
    "thresholdDistanceCollectInterval_lineedit",
    "thresholdSettingLiquid_cb", "thresholdLiquidContinueTime_lineedit", "thresholdLiquidLess_lineedit",
    "thresholdLiquidGrater_lineedit", "thresholdLiquidLockTime_lineedit", "adcTip_16", "adcTip_17",
    "thresholdLiquidCollectInterval_lineedit",
    "thresholdSettingHumi_cb", "thresholdHumiGrater_lineedit", "thresholdHumiLess_lineedit",
    "thresholdHumiLockTime_lineedit", "thresholdHumiContinueTime_lineedit", "adcTip_20",
    "thresholdHumiCollectInterval_lineedit", "adcTip_21",
    "deviceSettingSave_btn",
};

} // namespace

// Each test function, and each row of a data-driven one, gets a fresh form from init() and loses
// it in cleanup(), so a test may change the form without touching the next. The functions ending
// in _data run before init() for their rows, when host is still null; they must work from the
// tables alone.
class SensorFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formCountsAsStated();
    void hostName();
    void widgets_data();
    void widgets();
    void everyNamedWidgetIsListed();
    void texts_data();
    void texts();
    void toolTips_data();
    void toolTips();
    void toolTipsByCodePoint();
    void helpButtonsAndPushButtons();
    void sizes_data();
    void sizes();
    void startsAsBuilt();
    void focusFollowsCreationOrder();
    void wheelOverComboChangesNothing_data();
    void wheelOverComboChangesNothing();

private:
    template<typename T = QWidget>
    T *widget(const QString &name) const
    {
        // The search goes through all levels below the host but does not include the host itself.
        // The result is null if the name is missing or belongs to a widget of another class than
        // T, so callers that are not sure of the name check it first.
        return host->findChild<T *>(name);
    }

    // Owned by the fixture: it has no parent widget that would delete it. All widgets of the form
    // hang below it.
    QWidget *host = nullptr;
    // What buildSensorForm() returned for host. It must be released before host is deleted, which
    // is the order cleanup() keeps.
    SensorFormRecord form;
};

// The host is left unnamed and gets no size here. hostName() depends on the first, and the tests
// that need a real layout resize and show the host themselves.
void SensorFormTest::init()
{
    host = new QWidget;
    form = buildSensorForm(host);
}

void SensorFormTest::cleanup()
{
    // Released while the host and its children still exist; after the delete below, anything the
    // record refers to in them would be gone.
    form.reset();
    delete host;
    // Keeps a stale pointer from being used in the _data functions that run before the next
    // init().
    host = nullptr;
}

// 705 objects: 582 widgets besides the host, 118 layouts and 5 spacers.
void SensorFormTest::formCountsAsStated()
{
    // Reads the form file itself rather than the built widgets, so the numbers hold for the source
    // that the form has to reproduce. The macro must expand to a string literal, because
    // QStringLiteral accepts nothing else.
    QFile file(QStringLiteral(KORVENA_SENSOR_FORM));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int widgets = 0, layouts = 0, spacers = 0;
    QSet<QString> names;
    // atEnd() also becomes true when the XML is broken, so the loop ends in that case as well;
    // hasError() below tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only these three element names are counted. Declarations of custom classes, properties
        // and layout items have other names and fall through to the continue, so they do not reach
        // the set of names either.
        const QString element = xml.name().toString();
        if (element == QLatin1String("widget"))
            ++widgets;
        else if (element == QLatin1String("layout"))
            ++layouts;
        else if (element == QLatin1String("spacer"))
            ++spacers;
        else
            continue;
        names.insert(xml.attributes().value(QLatin1String("name")).toString());
    }
    QVERIFY(!xml.hasError());
    // One less because the outermost widget element is the form itself, which the host widget
    // takes the place of.
    QCOMPARE(widgets - 1, 582);
    QCOMPARE(layouts, 118);
    QCOMPARE(spacers, 5);
    // 706 different names for 706 elements: the 705 objects and the form. A name used twice, or
    // missing on more than one element, would make the set smaller. The other tests look widgets
    // up by name and depend on this.
    QCOMPARE(names.size(), 582 + 1 + 118 + 5);
}

void SensorFormTest::hostName()
{
    // init() gave the host no name, so this one was set by buildSensorForm(). The second half of
    // the test shows that a name already present is kept.
    QCOMPARE(host->objectName(), QStringLiteral("DeviceSettingModel"));
    QWidget named;
    named.setObjectName(QStringLiteral("deviceSetting_stackedWidgetPage"));
    // Declared after named and therefore destroyed before it, the same order as in cleanup().
    SensorFormRecord other = buildSensorForm(&named);
    QCOMPARE(named.objectName(), QStringLiteral("deviceSetting_stackedWidgetPage"));
    // Makes sure that the host with its own name really received the form and was not just left
    // alone.
    QVERIFY(named.findChild<QTabWidget *>(QStringLiteral("tabWidget")));
}

void SensorFormTest::widgets_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("flags");
    // Guards the table against itself: the name serves as the row's tag and as the search key, so
    // a second entry would mean two possibly different demands on one widget.
    QSet<QString> seen;
    for (const ExpectedWidget &w : expectedWidgets()) {
        // QVERIFY2 leaves the function at the first duplicate, and the message gives its name.
        QVERIFY2(!seen.contains(w.name), qPrintable(w.name + QLatin1String(" listed twice")));
        seen.insert(w.name);
        QTest::newRow(qPrintable(w.name)) << w.parent << w.cls << w.maxLength << w.flags;
    }
}

void SensorFormTest::widgets()
{
    QFETCH(QString, parent);
    QFETCH(QString, cls);
    QFETCH(int, maxLength);
    QFETCH(int, flags);
    // The tag is the widget's name, so no column is needed for it.
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    // findChildren() instead of findChild(), because the latter would return the first match and
    // hide a second widget of the same name.
    const QList<QWidget *> found = host->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *w = found.first();
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), cls);
    // Checked on its own so that a missing parent is reported as a failure instead of crashing in
    // the next line.
    QVERIFY(w->parentWidget());
    QCOMPARE(w->parentWidget()->objectName(), parent);
    // The limit and the echo mode exist only on line edits; for other classes the two columns are
    // ignored. The edits inside the spin boxes do not come by here, as the table does not list
    // them.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        QCOMPARE(edit->maxLength(), maxLength);
        QCOMPARE(edit->echoMode(), (flags & PasswordEcho) ? QLineEdit::Password : QLineEdit::Normal);
    }
    if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        // The same numbers hold for all five spin boxes in the table, so they stand here and not
        // in columns. From 10 in steps of 10 a box offers 10, 20 and so on up to 90.
        QCOMPARE(spin->minimum(), 10);
        QCOMPARE(spin->maximum(), 90);
        QCOMPARE(spin->singleStep(), 10);
        QCOMPARE(spin->value(), 10);
        QCOMPARE(spin->prefix(), QString());
        QCOMPARE(spin->suffix(), QString());
    }
}

// Every widget of the form that has a name of its own is in the widget table or,
// for captions and units, in the text table.
void SensorFormTest::everyNamedWidgetIsListed()
{
    // Looks in the opposite direction to widgets(): that test goes from the table to the form,
    // this one from the form to the tables. Together they catch both a widget that disappeared and
    // one that was added without an entry.
    QSet<QString> listed;
    for (const ExpectedWidget &w : expectedWidgets())
        listed.insert(w.name);
    for (const SensorTextRow &row : sensorTextTable) {
        for (const QString &name : splitNames(row.names))
            listed.insert(name);
    }
    // Collects the names before judging, so one run shows all gaps at once.
    QStringList missing;
    for (QWidget *w : host->findChildren<QWidget *>()) {
        if (!isInternal(w) && !listed.contains(w->objectName()))
            missing << w->objectName();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

void SensorFormTest::texts_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    for (const SensorTextRow &row : sensorTextTable) {
        for (const QString &name : splitNames(row.names))
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(row.property) << fromUtf16(row.text);
    }
    // The captions' companions that show no text of their own.
    const char *const empty = "calibrationSetting%1CRV_label calibrationSetting%1FV_label";
    // Thirteen codes and two patterns, so 26 rows. The expected null string compares equal to an
    // empty one.
    for (const QString &code : splitNames(CAL_ALL)) {
        for (const QString &pattern : splitNames(empty))
            QTest::newRow(qPrintable(pattern.arg(code))) << QStringLiteral("text") << QString();
    }
    // The Max labels exist for five quantities only, hence the shorter list.
    for (const QString &code : splitNames(CAL_ABNORMAL)) {
        const QString name = QStringLiteral("calibrationSetting%1AbnormalMax_label").arg(code);
        QTest::newRow(qPrintable(name)) << QStringLiteral("text") << QString();
    }
    for (const QString &code : splitNames(CAL_ALL)) {
        const QString name = QStringLiteral("calibrationSetting%1_btn").arg(code);
        QTest::newRow(qPrintable(name)) << QStringLiteral("text") << QStringLiteral("Calibration");
    }
}

void SensorFormTest::texts()
{
    QFETCH(QString, property);
    QFETCH(QString, text);
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // The host needs its own branch for the windowTitle row, as a search among its children would
    // not find it.
    QObject *object = name == host->objectName() ? host : widget(name);
    QVERIFY(object);
    // Reads the property by name, so one function serves label texts, group titles and the window
    // title alike.
    QCOMPARE(object->property(qPrintable(property)).toString(), text);
}

void SensorFormTest::toolTips_data()
{
    QTest::addColumn<QString>("tip");
    QTest::newRow("adcTip_4") << QStringLiteral("When disabled, the device will no longer collect the data.");
    QTest::newRow("adcTip_6") << QStringLiteral("<html><head/><body><p>When the value meets the threshold,the device "
                                                "will report the value immediately.</p></body></html>");
    QTest::newRow("adcTip_7") << fromUtf16(
        u"<html><head/><body><p>Set the temperature unit displayed on the screen and status page. </p><p>Note: "
        u"</p><p>1. The temperature reported by the device is mainly the value of \u00b0C. </p><p>2. After changing "
        u"the temperature unit, it is necessary to modify the value of relevant threshold setting.</p></body></html>");
    QTest::newRow("adcTip_8") << QStringLiteral(
        "<html><head/><body><p>Screen display stops updating data for power saving.</p><p>When Activity Level (PIR) "
        "= 0 and lasts for 20 minutes,screen will go to sleep mode until detected Activity Level (PIR) &gt; "
        "0.</p></body></html>");
    QTest::newRow("adcTip_9") << intelligentReportTip();
    // One text for all five cellularTip buttons. The numbers have a gap at 22, so they are listed
    // and not counted up.
    for (int n : {18, 19, 20, 21, 23})
        QTest::newRow(qPrintable(QStringLiteral("cellularTip_%1").arg(n))) << abnormalTip();
    // The eleven buttons that explain the duration, one for each threshold quantity. This list and
    // the next run in the same order of quantities: 26 and 33 belong to Temp, 13 and 12 to PAR.
    // The numbers follow no rule (28 is the duration and 27 the lock time of Illumination), so
    // each must be taken from the form.
    for (int n : {26, 13, 18, 29, 22, 24, 31, 28, 14, 16, 21})
        QTest::newRow(qPrintable(QStringLiteral("adcTip_%1").arg(n))) << fromUtf16(durationTip);
    // With the five adcTip rows and the five cellularTip rows above, the two lists of eleven make
    // 32, the number of buttons that helpButtonsAndPushButtons() counts.
    for (int n : {33, 12, 19, 30, 23, 25, 32, 27, 15, 17, 20})
        QTest::newRow(qPrintable(QStringLiteral("adcTip_%1").arg(n))) << fromUtf16(lockTimeTip);
}

void SensorFormTest::toolTips()
{
    QFETCH(QString, tip);
    // Asks for a QToolButton, so a widget of another class under this name gives null and fails in
    // the next line.
    QToolButton *button = widget<QToolButton>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(button);
    QCOMPARE(button->toolTip(), tip);
}

// The tool tips that carry characters beyond ASCII, counted character by
// character, so that an ordinary blank or bracket in their place is caught
// even if the expected texts above were mistyped the same way.
void SensorFormTest::toolTipsByCodePoint()
{
    // One of the five buttons is enough here, since toolTips() compares all five with the same
    // text.
    const QString abnormal = widget(QStringLiteral("cellularTip_20"))->toolTip();
    QCOMPARE(abnormal.count(QChar(0x00a0)), 43);
    // Counts over the whole string, markup included; the tags in it contain no blank either.
    QCOMPARE(abnormal.count(QLatin1Char(' ')), 0);
    QCOMPARE(abnormal.count(QChar(0xff08)), 1);
    QCOMPARE(abnormal.count(QChar(0xff09)), 1);
    QVERIFY(!abnormal.contains(QLatin1Char('(')) && !abnormal.contains(QLatin1Char(')')));
    // Looks at one position where a no-break space is easily lost: directly before the minus sign
    // of the formula.
    QVERIFY(abnormal.contains(QString(QChar(0x00a0)) + QStringLiteral("-B")));

    const QString report = widget(QStringLiteral("adcTip_9"))->toolTip();
    // 19 includes both of the spaces in front of "temperature". The last check below pins that
    // pair down, because the total alone would not show where it stands.
    QCOMPARE(report.count(QChar(0x00a0)), 19);
    QCOMPARE(report.count(QLatin1Char(' ')), 0);
    QCOMPARE(report.count(QChar(0x2103)), 1);
    QCOMPARE(report.count(QChar(0x2109)), 1);
    QVERIFY(report.contains(QStringLiteral("latest") + QChar(0x00a0) + QChar(0x00a0) + QStringLiteral("temperature")));

    // Lengths in characters with the markup counted as written: each &quot; in the second text
    // adds six.
    QCOMPARE(widget(QStringLiteral("adcTip_26"))->toolTip().size(), 117);
    QCOMPARE(widget(QStringLiteral("adcTip_33"))->toolTip().size(), 387);
}

void SensorFormTest::helpButtonsAndPushButtons()
{
    // The pattern matches anywhere in the name and so finds both adcTip_ and cellularTip_ buttons.
    // A new help button that keeps to this naming raises the count even if no table mentions it.
    const QList<QToolButton *> tips = host->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("Tip_")));
    QCOMPARE(tips.size(), 32);
    for (QToolButton *tip : tips) {
        const QString name = tip->objectName();
        QVERIFY2(tip->isEnabled(), qPrintable(name));
        QCOMPARE(tip->text(), QString());
        // A dynamic property, read by name; if it were not set, the string would be empty and the
        // comparison would fail.
        QCOMPARE(tip->property("tipType").toString(), QStringLiteral("questionMark"));
        QCOMPARE(tip->cursor().shape(), Qt::WhatsThisCursor);
        if (name.startsWith(QLatin1String("cellularTip_"))) {
            // The two families of buttons differ here: cellularTip buttons have an explicit 0,
            // while the others keep -1, Qt's default, with which the display time depends on the
            // length of the text.
            QCOMPARE(tip->toolTipDuration(), 0);
            QCOMPARE(tip->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
            QCOMPARE(tip->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        } else {
            QCOMPARE(tip->toolTipDuration(), -1);
        }
    }
    const QList<QPushButton *> buttons = host->findChildren<QPushButton *>();
    // Thirteen calibration buttons, one for each code in CAL_ALL, and the Save button.
    QCOMPARE(buttons.size(), 14);
    for (QPushButton *button : buttons)
        QVERIFY2(button->property("ul_pushbutton").toBool(), qPrintable(button->objectName()));
}

void SensorFormTest::sizes_data()
{
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<int>("minHeight");
    QTest::addColumn<int>("maxHeight");
    // The value Qt uses for "no upper limit". In the rows below, 0 as a minimum likewise means
    // that no limit was set.
    const int U = QWIDGETSIZE_MAX;
    // Equal minimum and maximum fix a dimension: this button is always 70 wide, while its height
    // may grow from 20 upwards.
    QTest::newRow("deviceSettingSave_btn") << 70 << 70 << 20 << U;
    QTest::newRow("groupBox_2") << 491 << U << 0 << U;
    QTest::newRow("widget_195") << 0 << U << 37 << 37;
    QTest::newRow("widget_196") << 0 << U << 37 << 37;
    QTest::newRow("widget_200") << 0 << U << 27 << 27;
    QTest::newRow("widget_201") << 0 << U << 37 << 37;
    QTest::newRow("loraReportingInterval_frame") << 0 << U << 30 << 30;
    QTest::newRow("intelligentReport_frame") << 0 << U << 42 << 42;
    QTest::newRow("loraTempCalibration_frame") << 0 << U << 50 << 50;
    QTest::newRow("loraTempCaliVal_lineedit") << 0 << 60 << 0 << U;
    QTest::newRow("loraHumiCaliVal_lineedit") << 0 << 60 << 0 << U;
    QTest::newRow("label_103") << 180 << 180 << 0 << U;
    // Differs from label_103 in its minimum only, so it may shrink by 5 pixels. Near misses like
    // this are the reason for listing single labels.
    QTest::newRow("label_104") << 175 << 180 << 0 << U;
    QTest::newRow("label_404") << 155 << 155 << 0 << U;
    QTest::newRow("label_431") << 186 << 186 << 0 << U;
    QTest::newRow("thresholdSettingName_label") << 186 << 186 << 0 << U;
    QTest::newRow("label_435") << 0 << 186 << 0 << U;
    QTest::newRow("calibrationSettingPARData_frame") << 186 << U << 0 << U;
    QTest::newRow("calibrationSettingTempData_frame") << 0 << U << 0 << U;
    QTest::newRow("calibrationSettingTemp_btn") << 80 << U << 20 << U;
    QTest::newRow("label_476") << 182 << U << 0 << U;
    QTest::newRow("label_515") << 160 << U << 0 << U;
    QTest::newRow("label_546") << 183 << U << 22 << U;
    // Compare with the next row: the same kind of frame has a minimum height of 22 for Temp and
    // none for Soil, so a size must not be carried over from one quantity to another.
    QTest::newRow("thresholdTempCollectInterval_frame") << 0 << U << 22 << U;
    QTest::newRow("thresholdSoilCollectInterval_frame") << 0 << U << 0 << U;
    QTest::newRow("thresholdCo2Duration_frame") << 0 << U << 22 << U;
}

void SensorFormTest::sizes()
{
    QFETCH(int, minWidth);
    QFETCH(int, maxWidth);
    QFETCH(int, minHeight);
    QFETCH(int, maxHeight);
    QWidget *w = widget(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // minimumSize() and maximumSize() return the limits set on the widget, not the hints of its
    // layout, so the host need not be shown for this test.
    QCOMPARE(w->minimumSize(), QSize(minWidth, minHeight));
    QCOMPARE(w->maximumSize(), QSize(maxWidth, maxHeight));
}

// Before any device is read: tab "Basic", every row and data frame shown,
// every switch off, every edit and value label empty, the unit list "°C", "°F".
void SensorFormTest::startsAsBuilt()
{
    host->resize(943, 512);
    host->show();
    // Waits until the window is really on display, so that the checks below see a form that has
    // been laid out and not one with its events still pending.
    QVERIFY(QTest::qWaitForWindowExposed(host));

    auto *tabs = widget<QTabWidget>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Basic"));
    // Wider than the host, which was resized to 943 by 512: the tab widget keeps the fixed place
    // from the form and does not follow the host's size.
    QCOMPARE(tabs->geometry(), QRect(0, 0, 950, 510));
    QVERIFY(widget<QScrollArea>(QStringLiteral("deviceSetting_ScrollArea"))->widgetResizable());

    for (QWidget *w : host->findChildren<QWidget *>()) {
        // Qt's helpers are left out because it hides and disables some of them by itself, such as
        // the scroll buttons of a tab bar that has room enough.
        if (isInternal(w))
            continue;
        // isVisibleTo() is false as soon as the widget or a parent below the host is hidden
        // explicitly. Being scrolled out of view does not matter, so rows far down the page pass
        // as well.
        QVERIFY2(w->isVisibleTo(host), qPrintable(w->objectName()));
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
    for (QCheckBox *box : host->findChildren<QCheckBox *>()) {
        QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        QCOMPARE(box->text(), QString());
    }
    for (QLineEdit *edit : host->findChildren<QLineEdit *>()) {
        // The edit inside a spin box is a QLineEdit too and shows the value 10. Its name starts
        // with "qt_", which keeps it out of the check for empty texts.
        if (!edit->objectName().startsWith(QLatin1String("qt_")))
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    }
    auto *unit = widget<QComboBox>(QStringLiteral("loraTempUnit_cbx"));
    QCOMPARE(unit->count(), 2);
    QCOMPARE(unit->itemText(0), fromUtf16(u"\u00b0C"));
    QCOMPARE(unit->itemText(1), fromUtf16(u"\u00b0F"));
    QCOMPARE(unit->currentIndex(), 0);
    for (const char *name : {"loraDeviceType_cbx", "screenAutoSleepMode_cbx"}) {
        auto *box = widget<QComboBox>(QString::fromLatin1(name));
        QCOMPARE(box->count(), 0);
        // An empty combo box has no current item, and Qt reports that as -1. A first item added to
        // the form by mistake would turn this into 0.
        QCOMPARE(box->currentIndex(), -1);
    }
}

// The form sets no tab order: Tab follows creation order, which runs through
// the calibration group before the basic settings that stand above it.
void SensorFormTest::focusFollowsCreationOrder()
{
    QStringList chain;
    QWidget *w = host;
    do {
        // The focus chain is a ring, so starting at the host and stepping until the host comes
        // round again visits each widget once. The step comes first; otherwise the loop would end
        // before it began.
        w = w->nextInFocusChain();
        const QString name = w->objectName();
        // Keeps what Tab can reach and the list names. Scroll areas, the tab widget and the spin
        // boxes accept the focus as well, but focusOrder leaves them out, so they are dropped here
        // and their place in the chain is not tested.
        if (w != host && host->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !isInternal(w)
            && !qobject_cast<QSpinBox *>(w)
            && !qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QTabWidget *>(w))
            chain << name;
    } while (w != host);

    QStringList expected;
    for (const char *name : focusOrder)
        expected << QString::fromLatin1(name);
    // Compares the lists entry by entry, so a widget created too early or too late shows up at the
    // first position where the two part.
    QCOMPARE(chain, expected);
}

void SensorFormTest::wheelOverComboChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("delta");
    for (const char *name : {"loraTempUnit_cbx", "loraDeviceType_cbx", "screenAutoSleepMode_cbx"}) {
        // 120 is one notch of an ordinary wheel, positive when turned away from the user. Each box
        // is tried in both directions, which makes six rows. The tag carries the direction, so
        // here the name needs a column of its own.
        QTest::newRow(qPrintable(QString::fromLatin1(name) + QLatin1String(" up"))) << QString::fromLatin1(name)
                                                                                     << 120;
        QTest::newRow(qPrintable(QString::fromLatin1(name) + QLatin1String(" down"))) << QString::fromLatin1(name)
                                                                                       << -120;
    }
}

// A wheel turn over a combo box neither changes its item nor scrolls the page;
// the same turn over a caption beside it does scroll the page.
void SensorFormTest::wheelOverComboChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(int, delta);
    host->resize(943, 512);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host));

    auto *box = widget<QComboBox>(name);
    // Two of the three boxes start empty, and an empty box could not change its item whatever it
    // did with the wheel. Three items leave a neighbour on either side of index 1.
    if (box->count() == 0)
        box->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    box->setCurrentIndex(1);
    auto *area = widget<QScrollArea>(QStringLiteral("deviceSetting_ScrollArea"));
    // Scrolls only as far as needed to bring the box into view, so the position afterwards depends
    // on where the box stands on the page.
    area->ensureWidgetVisible(box);
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(bar->value() + 50);   // room to scroll either way
    const int scrolled = bar->value();
    // A precondition for the rest: at either end of the bar a turn in that direction could not
    // scroll, and an unchanged value would prove nothing. setValue() cuts the 50 off at the
    // maximum, so this could happen.
    QVERIFY(scrolled > bar->minimum() && scrolled < bar->maximum());

    auto turn = [delta](QWidget *target) {
        // In the target's own coordinates, as the event expects them; the global position is
        // derived from the same point so that the two agree.
        const QPointF centre = QRectF(target->rect()).center();
        QWheelEvent event(centre, target->mapToGlobal(centre.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered as the window system's turns are (sendEvent() would make
        // it Qt's own): only such a turn travels on to the widgets around a
        // target that leaves it.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // Returns only after delivery has finished, so the event may live on the stack and the
        // scroll bar already has its new value when the caller looks.
        qApp->notify(target, &event);
        return event.isAccepted();
    };
    // Accepted means that some widget took the turn. The two checks after it show that this
    // happened without effect: if the box had left the event to its parents, the scroll area would
    // have taken it and moved the bar.
    QVERIFY(turn(box));
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(bar->value(), scrolled);

    // The counter-check with the caption of the device type, which does nothing with the wheel
    // itself. It shows that the same event can scroll the page in this setup, so the unchanged
    // value above is the doing of the combo box and not of an event that never arrived.
    QWidget *caption = widget(QStringLiteral("label_399"));
    turn(caption);
    // Any move will do, in either direction and of any size, as the step depends on the wheel
    // settings of the platform.
    QVERIFY(bar->value() != scrolled);
}

// Provides main() with a QApplication, which has to exist before init() creates the first widget.
// The include below brings in the meta-object code for the class; it is needed because the class
// with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(SensorFormTest)
#include "tst_sensorform.moc"
