// The sensor settings form inside the real main window, offscreen, after the
// window's construction ran the form's set-up: the edits' input rules, focus
// and context menus, the data frames that follow a click on their switch, and
// the calibration lists.

#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/korvenaresources.h"
#include "pages/sensor/core/sensorinputrules.h"
#include "pages/sensor/core/sensorlimits.h"
#include "pages/sensor/sensorpage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

using namespace SensorInputRules;

Q_DECLARE_METATYPE(SensorInputRules::Rule)

namespace {

// The edits with an input rule; every other edit of the form takes any text.
struct EditRuleRow
{
    const char *edit;
    Rule rule;
};

const EditRuleRow kEditRules[] = {
    {"channelOldPwd_lineedit", HeldPasswordText},
    {"channelNewPwd_lineedit", PasswordText},
    {"channelReNewPwd_lineedit", PasswordText},
    {"loraTempCaliVal_lineedit", OneDecimal},
    {"loraHumiCaliVal_lineedit", SignedInteger},
    {"calibrationSettingTemp_lineedit", Decimal1},
    {"calibrationSettingHumi_lineedit", Decimal1},
    {"calibrationSettingIllumi_lineedit", SignedInteger},
    {"calibrationSettingCo2_lineedit", SignedInteger},
    {"calibrationSettingConductivity_lineedit", SignedInteger},
    {"calibrationSettingPressure_lineedit", SignedInteger},
    {"calibrationSettingTVOC_lineedit", SignedInteger},
    {"calibrationSettingBarometric_lineedit", Decimal1},
    {"calibrationSettingSoil_lineedit", Decimal2},
    {"calibrationSettingLiquid_lineedit", Decimal2},
    {"calibrationSettingDistance_lineedit", Decimal3},
    {"calibrationSettingPAR_lineedit", Decimal2},
    {"thresholdTempCollectInterval_lineedit", UnsignedDecimal},
    {"thresholdTempContinueTime_lineedit", UnsignedDecimal},
    {"thresholdTempLockTime_lineedit", UnsignedDecimal},
    {"thresholdSoilCollectInterval_lineedit", UnsignedDecimal},
    {"thresholdSoilContinueTime_lineedit", UnsignedDecimal},
    {"thresholdSoilLockTime_lineedit", UnsignedDecimal},
    {"thresholdLiquidCollectInterval_lineedit", UnsignedDecimal},
    {"thresholdLiquidContinueTime_lineedit", UnsignedDecimal},
    {"thresholdLiquidLockTime_lineedit", UnsignedDecimal},
    {"thresholdDistanceCollectInterval_lineedit", UnsignedDecimal},
    {"thresholdDistanceContinueTime_lineedit", UnsignedDecimal},
    {"thresholdDistanceLockTime_lineedit", UnsignedDecimal},
    {"thresholdPARCollectInterval_lineedit", UnsignedDecimal},
    {"thresholdPARContinueTime_lineedit", UnsignedDecimal},
    {"thresholdPARLockTime_lineedit", UnsignedDecimal},
    {"thresholdTempGrater_lineedit", Decimal1},
    {"thresholdTempLess_lineedit", Decimal1},
    {"thresholdSoilGrater_lineedit", Decimal2},
    {"thresholdSoilLess_lineedit", Decimal2},
    {"thresholdLiquidGrater_lineedit", Decimal2},
    {"thresholdLiquidLess_lineedit", Decimal2},
    {"thresholdDistanceGrater_lineedit", Decimal3},
    {"thresholdDistanceLess_lineedit", Decimal3},
    {"thresholdPARGrater_lineedit", Decimal2},
    {"thresholdPARLess_lineedit", Decimal2},
};

// A switch and the data frame under it; bound: a click shows or hides the frame.
struct BindingRow
{
    const char *box;
    const char *frame;
    bool bound = true;
};

const BindingRow kBindings[] = {
    {"calibrationSettingTemp_cb", "calibrationSettingTempData_frame"},
    {"calibrationSettingHumi_cb", "calibrationSettingHumiData_frame"},
    {"calibrationSettingIllumi_cb", "calibrationSettingIllumiData_frame"},
    {"calibrationSettingCo2_cb", "calibrationSettingCo2Data_frame"},
    {"calibrationSettingConductivity_cb", "calibrationSettingConductivityData_frame"},
    {"calibrationSettingPressure_cb", "calibrationSettingPressureData_frame"},
    {"calibrationSettingTvoc_cb", "calibrationSettingTVOCData_frame"},
    {"calibrationSettingBarometric_cb", "calibrationSettingBarometricData_frame"},
    {"calibrationSettingSoil_cb", "calibrationSettingSoilData_frame"},
    {"calibrationSettingLiquid_cb", "calibrationSettingLiquidData_frame"},
    {"calibrationSettingDistance_cb", "calibrationSettingDistanceData_frame"},
    {"calibrationSettingPAR_cb", "calibrationSettingPARData_frame"},
    {"calibrationSettingTempAbnormal_cb", "calibrationSettingTempAbnormalData_frame"},
    {"calibrationSettingSoilAbnormal_cb", "calibrationSettingSoilAbnormalData_frame"},
    {"calibrationSettingLiquidAbnormal_cb", "calibrationSettingLiquidAbnormalData_frame"},
    {"calibrationSettingDistanceAbnormal_cb", "calibrationSettingDistanceAbnormalData_frame"},
    {"calibrationSettingPARAbnormal_cb", "calibrationSettingPARAbnormalData_frame"},
    {"thresholdSettingTemp_cb", "thresholdSettingTempData_frame"},
    {"thresholdSettingSoil_cb", "thresholdSettingSoilData_frame"},
    {"thresholdSettingLiquid_cb", "thresholdSettingLiquidData_frame"},
    {"thresholdSettingDistance_cb", "thresholdSettingDistanceData_frame"},
    {"thresholdSettingPAR_cb", "thresholdSettingPARData_frame"},
    {"thresholdSettingCo2_cb", "thresholdSettingCo2Data_frame"},
    {"thresholdSettingConductivity_cb", "thresholdSettingConductivityData_frame"},
    {"thresholdSettingIllumination_cb", "thresholdSettingIlluminationData_frame"},
    {"thresholdSettingPressure_cb", "thresholdSettingPressureData_frame"},
    // Not bound: their frames stay whatever the switch says.
    {"calibrationSettingH2S_cb", "calibrationSettingH2SData_frame", false},
    {"thresholdSettingHumi_cb", "thresholdSettingHumiData_frame", false},
    {"thresholdSettingH2S_cb", "thresholdSettingH2SData_frame", false},
};

// The quantity stems of the calibration lists, by index.
const char *const calibrationStems[] = {
    "Temp", "Humi", "Illumi", "Co2", "Conductivity", "TVOC", "Barometric", "Soil", "Liquid", "Distance", "PAR",
    "Pressure",
};

// The object name without its kind: "calibrationSettingPressureCRV_label" ->
// "calibrationSettingPressure". Case is left as it is (the TVOC switch is
// spelt "Tvoc").
QString stem(const QObject *widget, const char *suffix)
{
    QString name = widget->objectName();
    const QString tail = QString::fromLatin1(suffix);
    return name.endsWith(tail) ? name.left(name.size() - tail.size()) : QString();
}

} // namespace

class SensorSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formSitsOnTheDeviceSettingsPage();
    void editRules_data();
    void editRules();
    void editsWithoutRule();
    void describedEditsShowEveryDeviceValue();
    void focusAndMenus();
    void framesFollowClicks_data();
    void framesFollowClicks();
    void listsAlignByStem();

private:
    template<typename T = QWidget>
    T *widget(const char *name) const
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no widget %s", name);
        return w;
    }

    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;
    // The looking test whose rows share the window, or empty.
    QByteArray windowOf;
};

void SensorSetupTest::initTestCase()
{
    initKorvenaResources();
}

namespace {

// The rows of a test that only looks at the form share one window: the
// main window takes about a second to build, and 42 of them made this test
// run into its time limit on a loaded machine. Every other test gets a
// fresh window.
bool onlyLooks(const char *function)
{
    return qstrcmp(function, "editRules") == 0;
}

} // namespace

void SensorSetupTest::init()
{
    const QByteArray function = QTest::currentTestFunction();
    if (f && onlyLooks(function) && windowOf == function)
        return;
    delete f;
    f = new WindowFixture;
    window = f->open();
    windowOf = onlyLooks(function) ? function : QByteArray();
}

void SensorSetupTest::cleanup()
{
    // A looking test's window stays for its next row, unless a row failed.
    if (onlyLooks(QTest::currentTestFunction()) && !QTest::currentTestFailed())
        return;
    delete f;
    f = nullptr;
    window = nullptr;
    windowOf.clear();
}

void SensorSetupTest::cleanupTestCase()
{
    delete f;
    f = nullptr;
    window = nullptr;
}

void SensorSetupTest::formSitsOnTheDeviceSettingsPage()
{
    QWidget *page = widget("deviceSetting_stackedWidgetPage");
    QCOMPARE(widget<QStackedWidget>("deviceSetting_stackedWidget")->indexOf(page), 0);
    QWidget *tabs = widget("tabWidget");
    QCOMPARE(tabs->parentWidget(), page);
    QVERIFY(page->isAncestorOf(widget("deviceSettingSave_btn")));
    SensorPage *sensor = KorvenaMainProbe::sensorPage(window);
    QVERIFY(sensor->sensorForm);
    // The host kept the name it had.
    QCOMPARE(page->objectName(), QStringLiteral("deviceSetting_stackedWidgetPage"));
    QVERIFY(widget("nfcWriteDevSetting_btn")->isHidden());
}

void SensorSetupTest::editRules_data()
{
    QTest::addColumn<Rule>("rule");
    for (const EditRuleRow &row : kEditRules)
        QTest::newRow(row.edit) << row.rule;
}

void SensorSetupTest::editRules()
{
    QFETCH(Rule, rule);
    auto *edit = widget<QLineEdit>(QTest::currentDataTag());
    auto *validator = qobject_cast<const QRegExpValidator *>(edit->validator());
    QVERIFY(validator);
    QCOMPARE(validator->regExp().pattern(), pattern(rule));
    QCOMPARE(validator->regExp().caseSensitivity(), Qt::CaseSensitive);
    QCOMPARE(validator->parent(), edit);
}

// 42 edits have a rule of their own. The other edits whose value reaches the
// device take a number in the page's one form (no letter, no exponent) but
// none past what the device holds; the number edits of the rows that write
// nothing of their own take that form too; the rest have no validator.
void SensorSetupTest::editsWithoutRule()
{
    QSet<QString> ruled;
    for (const EditRuleRow &row : kEditRules)
        ruled.insert(QString::fromLatin1(row.edit));
    QCOMPARE(ruled.size(), 42);
    QWidget *form = widget("tabWidget");
    QSet<const QValidator *> validators;
    int withValidator = 0;
    int described = 0;
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        if (edit->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (ruled.contains(edit->objectName())) {
            validators.insert(edit->validator());
            ++withValidator;
            continue;
        }
        const SensorLimits::Edit *limits = SensorLimits::find(edit->objectName());
        const QValidator *v = edit->validator();
        QString letter = QStringLiteral("a");
        QString exponent = QStringLiteral("1e1");
        QString number = QStringLiteral("12");
        int pos = 0;
        const bool numberEdit = edit->objectName().startsWith(QLatin1String("threshold"))
            || edit->objectName().startsWith(QLatin1String("calibrationSetting"));
        if (!limits && !numberEdit) {
            QVERIFY2(!v, qPrintable(edit->objectName()));
            continue;
        }
        QVERIFY2(v, qPrintable(edit->objectName()));
        validators.insert(v);
        ++withValidator;
        if (limits && SensorLimits::field(*limits).isText())
            continue;
        QVERIFY2(v->validate(letter, pos) == QValidator::Invalid, qPrintable(edit->objectName()));
        QVERIFY2(v->validate(exponent, pos) == QValidator::Invalid, qPrintable(edit->objectName()));
        QVERIFY2(v->validate(number, pos) != QValidator::Invalid, qPrintable(edit->objectName()));
        if (!limits)
            continue;
        ++described;
        QString past = QString::number(SensorLimits::field(*limits).requestMaximum() + 1);
        QVERIFY2(v->validate(past, pos) == QValidator::Invalid, qPrintable(edit->objectName()));
    }
    QVERIFY(described > 0);
    // One validator object per edit.
    QCOMPARE(int(validators.size()), withValidator);
    QVERIFY(withValidator > 42 + described);
}

// The form's lengths are at least what shows any value the device holds.
void SensorSetupTest::describedEditsShowEveryDeviceValue()
{
    for (const SensorLimits::Edit &e : SensorLimits::edits()) {
        auto *edit = widget<QLineEdit>(e.edit);
        QVERIFY2(edit, e.edit);
        QVERIFY2(edit->maxLength() >= SensorLimits::displayLength(e), e.edit);
    }
}

void SensorSetupTest::focusAndMenus()
{
    for (const char *name : {"channelOldPwd_lineedit", "channelNewPwd_lineedit", "channelReNewPwd_lineedit"})
        QCOMPARE(widget(name)->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(widget("loraReportingInterval_lineedit")->contextMenuPolicy(), Qt::DefaultContextMenu);
    QWidget *form = widget("tabWidget");
    const QList<QSpinBox *> spins = form->findChildren<QSpinBox *>();
    QCOMPARE(spins.size(), 5);
    for (QSpinBox *spin : spins)
        QCOMPARE(spin->focusPolicy(), Qt::NoFocus);
}

void SensorSetupTest::framesFollowClicks_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("bound");
    for (const BindingRow &row : kBindings)
        QTest::newRow(row.box) << QString::fromLatin1(row.frame) << row.bound;
}

// A click that checks a switch shows its frame, one that unchecks it hides
// it; a check state set by code moves nothing.
void SensorSetupTest::framesFollowClicks()
{
    QFETCH(QString, frame);
    QFETCH(bool, bound);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    widget<QStackedWidget>("stackedWidget")->setCurrentWidget(widget("page_13"));
    auto *box = widget<QCheckBox>(QTest::currentDataTag());
    // The page refuses a calibration or a threshold whose data it does not
    // collect; here every quantity is collected.
    for (QCheckBox *collect : window->findChildren<QCheckBox *>(QRegularExpression("^dataCollection.*_cb$")))
        collect->setChecked(true);
    widget<QScrollArea>("deviceSetting_ScrollArea")->ensureWidgetVisible(box);
    auto *data = window->findChild<QFrame *>(frame);
    QVERIFY(data);
    // The switches have no text: only their indicator takes a click.
    QStyleOptionButton option;
    option.initFrom(box);
    const QPoint inBox = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    auto click = [&] { QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, inBox); };

    QVERIFY(!data->isHidden());
    click();
    QVERIFY(box->isChecked());
    QVERIFY(!data->isHidden());
    click();
    QVERIFY(!box->isChecked());
    QCOMPARE(data->isHidden(), bound);

    box->setChecked(true);
    QCOMPARE(data->isHidden(), bound);
    click();
    QVERIFY(!box->isChecked());
    click();
    QVERIFY(box->isChecked());
    QVERIFY(!data->isHidden());
    box->setChecked(false);
    QVERIFY(!data->isHidden());
}

void SensorSetupTest::listsAlignByStem()
{
    SensorPage *page = KorvenaMainProbe::sensorPage(window);
    const int rows = int(std::size(calibrationStems));
    QCOMPARE(page->calibrationCbList.size(), rows);
    QCOMPARE(page->calibrationLineeditList.size(), rows);
    QCOMPARE(page->calibrationBtnList.size(), rows);
    QCOMPARE(page->calibrationCrvLabelList.size(), rows);
    QCOMPARE(page->calibrationFvLabelList.size(), rows);
    QWidget *form = widget("tabWidget");
    for (int i = 0; i < rows; ++i) {
        const QString expected = QStringLiteral("calibrationSetting") + QLatin1String(calibrationStems[i]);
        const QString at = QStringLiteral(" at %1").arg(i);
        QCOMPARE(stem(page->calibrationLineeditList[i], "_lineedit"), expected);
        QCOMPARE(stem(page->calibrationBtnList[i], "_btn"), expected);
        QCOMPARE(stem(page->calibrationCrvLabelList[i], "CRV_label"), expected);
        QCOMPARE(stem(page->calibrationFvLabelList[i], "FV_label"), expected);
        QVERIFY2(stem(page->calibrationCbList[i], "_cb").compare(expected, Qt::CaseInsensitive) == 0,
                 qPrintable(page->calibrationCbList[i]->objectName() + at));
        for (QWidget *w : std::initializer_list<QWidget *>{page->calibrationCbList[i], page->calibrationLineeditList[i],
                                                           page->calibrationBtnList[i], page->calibrationCrvLabelList[i],
                                                           page->calibrationFvLabelList[i]})
            QVERIFY2(form->isAncestorOf(w), qPrintable(w->objectName() + at));
    }
    QCOMPARE(page->calibrationCbList[5]->objectName(), QStringLiteral("calibrationSettingTvoc_cb"));
    QCOMPARE(page->calibrationCbList[11]->objectName(), QStringLiteral("calibrationSettingPressure_cb"));
}

QTEST_MAIN(SensorSetupTest)
#include "tst_sensorsetup.moc"
