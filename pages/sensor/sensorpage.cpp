/*
 * Builds the sensor settings form, connects it, and shows or hides its rows and those of the main
 * window by name. Set-up looks up the widgets that the status, settings, rule and save tables
 * name, so later records work on stored pointers instead of searching. Single widgets are stored
 * under their name, row lists under the address of the list object. A device profile then picks
 * the rows for models outside the sensor group, using the same stored lists.
 */
#include "sensorpage.h"

#include "core/reentrytable.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/sensor/core/sensorrules.h"
#include "pages/sensor/core/sensorsave.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "pages/sensor/core/sensorstatusview.h"
#include "pages/workerrows.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {

// The sensor settings form's rows that the RK44-D4 does without.
const QStringList kD4HiddenFrames = {
    "loraTempUnit_frame",           "screenAutoSleep_frame",        "screenAutoSleepMode_frame",
    "dataCollectionSetting_gb",     "calibrationSetting_gb",        "thresholdSettingHumi_frame",
    "thresholdSettingSoil_frame",   "thresholdSettingLiquid_frame", "thresholdSettingDistance_frame",
    "thresholdSettingPAR_frame",    "thresholdSettingCo2_frame",    "thresholdSettingH2S_frame",
    "thresholdSettingIllumination_frame", "thresholdSettingConductivity_frame", "thresholdSettingPressure_frame",
};

// The rows the RK44-D4 has: its report switch, its report interval, its own
// temperature and humidity calibration and the temperature threshold.
const QStringList kD4ShownFrames = {
    "intelligentReport_frame", "loraReportingInterval_frame", "calibrationD4_frame", "thresholdSettingTemp_frame",
};

// The RK44-P4 has no password change and no report interval here.
const QStringList kP4HiddenFrames = {
    "channelChangePwd_frame", "channelChangePwd_frame_2", "channelChangePwd_frame_3", "loraReportingInterval_frame",
};

} // namespace

SensorPage::SensorPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

SensorPage::~SensorPage() = default;

// SensorFormStep has to come first: the later step dereferences sensorForm while connecting the
// form, and the name look-ups expect the form's widgets to exist. Steps not listed here are
// ignored.
void SensorPage::setUp(SetUpStep step)
{
    switch (step) {
    case SensorFormStep:
        sensorForm = buildSensorForm(ui.deviceSetting_stackedWidgetPage);
        break;
    case LoraAndSensorPagesStep:
        setupDeviceSettingPage();
        resolveTables();
        watchPart(ReadLedger::SensorSettings, SensorSave::sources());
        break;
    default:
        break;
    }
}

void SensorPage::addReentryOperations(ReentryTable &operations)
{
    // The stored callback holds a bare this, so the page must outlive every run of the operation.
    operations.add(QStringLiteral("nfcWriteDevSetting_btn"), [this] { writeSensorSettings(PasswordAsk::Again); });
}

void SensorPage::applyProfile(const DeviceProfile &profile)
{
    // Done before the group test, so sensors return to the first page as well.
    ui.deviceSetting_stackedWidget->setCurrentIndex(0);
    // A sensor's record is set up by the sensor view.
    if (profile.modelGroup == DeviceProfile::SensorGroup)
        return;

    sensorForm->loraDeviceType_frame->hide();
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    // A name of two characters or fewer, or one containing RK0000, ends here with just the device
    // type row hidden: "RK" stops, "RK44" goes on. The other rows then keep the visibility they
    // had.
    if (record.productName.size() <= 2 || record.productName.contains(QLatin1String("RK0000")))
        return;
    // Must precede the group branches: kD4ShownFrames contains this same frame, so hiding it later
    // would take the report switch away from the RK44-D4.
    sensorForm->intelligentReport_frame->hide();

    if (profile.modelGroup == DeviceProfile::D4Group) {
        setFormVisible(kD4HiddenFrames, false);
        setFormVisible(kD4ShownFrames, true);
    } else if (profile.modelGroup == DeviceProfile::P4Group) {
        setFormVisible(kP4HiddenFrames, false);
    }

    // Tests the LoRa flag, not the group, so a LoRa profile outside D4Group fills these labels
    // too. A str48 of "23.4" gives "Current raw value:23.4", with no space added.
    if (profile.loraDevice) {
        // The RK44-D4's calibration rows start from the record's readings.
        const QString raw = QCoreApplication::translate("korvenaMain", "Current raw value:");
        const QString final = QCoreApplication::translate("korvenaMain", "Final value:");
        sensorForm->loraTempCaliCurrent_label->setText(raw + record.str48);
        sensorForm->loraHumiCaliCurrent_label->setText(raw + record.str49);
        sensorForm->loraTempCaliFinal_label->setText(final + record.temperature);
        sensorForm->loraHumiCaliFinal_label->setText(final + record.humidity);
    }
}

namespace {

// Returns null for an unknown name after logging it; where only words the warning and does not
// narrow the search.
QWidget *resolve(const FormIndex &index, const char *name, const char *where)
{
    QWidget *w = index.find<QWidget>(QLatin1String(name));
    if (!w)
        qWarning("%s has no %s", where, name);
    return w;
}

} // namespace

// A name that set-up did not resolve is looked up on its first use and kept:
// still once in the program's life, never once per record.
QWidget *SensorPage::formWidget(const char *name) const
{
    auto it = formWidgets.constFind(name);
    // A null result is stored too, so a missing widget is warned about once here and callers must
    // be ready for null.
    if (it == formWidgets.cend())
        it = formWidgets.insert(name, resolve(host.formIndex(), name, "sensor form"));
    return *it;
}

QWidget *SensorPage::windowWidget(const char *name) const
{
    auto it = windowWidgets.constFind(name);
    if (it == windowWidgets.cend())
        it = windowWidgets.insert(name, resolve(host.formIndex(), name, "main window"));
    return *it;
}

// The cache key is the address of names, not its contents. Pass only lists that live as long as
// the page and do not change: a temporary's address could later belong to another list, which
// would then move the wrong rows, and names added after the first call would be missed.
void SensorPage::setFormVisible(const QStringList &names, bool visible)
{
    auto it = formLists.constFind(&names);
    if (it == formLists.cend()) {
        QVector<QWidget *> widgets;
        for (const QString &name : names)
            widgets.append(resolve(host.formIndex(), name.toLatin1().constData(), "sensor form"));
        it = formLists.insert(&names, widgets);
    }
    // Null entries stand for names that were not found; skipping them lets the remaining rows
    // still follow.
    for (QWidget *w : *it) {
        if (w)
            w->setVisible(visible);
    }
}

// Same address-keyed cache as setFormVisible, with the same demand on the lifetime of names.
void SensorPage::setWindowVisible(const QStringList &names, bool visible)
{
    auto it = windowLists.constFind(&names);
    if (it == windowLists.cend()) {
        QVector<QWidget *> widgets;
        for (const QString &name : names)
            widgets.append(resolve(host.formIndex(), name.toLatin1().constData(), "main window"));
        it = windowLists.insert(&names, widgets);
    }
    for (QWidget *w : *it) {
        if (w)
            w->setVisible(visible);
    }
}

// Meant to run once: the map entries would merely be replaced by a second run, but saveWidgets and
// checkedEdits are appended to and would hold everything twice.
void SensorPage::resolveTables()
{
    // One walk of the window and one of the sensor form for all the tables
    // that a status or settings record shows.
    const FormIndex &window = host.formIndex();
    // Both names refer to the host's one index, so the form and window look-ups differ just in the
    // map they fill and the warning text.
    const FormIndex &sensor = window;
    auto found = [](QWidget *w, const char *name, const char *where) {
        if (!w)
            qWarning("%s has no %s", where, name);
        return w;
    };
    auto inForm = [&](const char *name) {
        formWidgets.insert(name, found(sensor.find<QWidget>(QLatin1String(name)), name, "sensor form"));
    };
    auto inWindow = [&](const char *name) {
        windowWidgets.insert(name, found(window.find<QWidget>(QLatin1String(name)), name, "main window"));
    };
    // Keeps a null for a missing name without a warning, unlike the lists resolved on first use.
    auto listIn = [](const FormIndex &index, const QStringList &names) {
        QVector<QWidget *> widgets;
        for (const QString &name : names)
            widgets.append(index.find<QWidget>(name));
        return widgets;
    };

    using namespace SensorStatusView;
    using namespace SensorSettingsView;
    windowLists.insert(&hiddenStatusFrames, listIn(window, hiddenStatusFrames));
    windowLists.insert(&matchedHiddenFrames, listIn(window, matchedHiddenFrames));
    formLists.insert(&hiddenFormFrames, listIn(sensor, hiddenFormFrames));
    // The keys are addresses inside the table's own rows. Callers must pass the lists of these
    // very rows; a copied ModelRow has other addresses and would be resolved afresh.
    for (const ModelRow &row : modelRows()) {
        windowLists.insert(&row.statusFrames, listIn(window, row.statusFrames));
        formLists.insert(&row.formFrames, listIn(sensor, row.formFrames));
        formLists.insert(&row.formHidden, listIn(sensor, row.formHidden));
    }
    for (const QStringList *list : {&kD4HiddenFrames, &kD4ShownFrames, &kP4HiddenFrames})
        formLists.insert(list, listIn(sensor, *list));
    for (const Reading &r : readings())
        inWindow(r.label);
    for (const CalibrationReading &r : calibrationReadings())
        inForm(r.label);
    for (const CollectionRow &row : collectionRows()) {
        inForm(row.box);
        inWindow(row.statusLabel);
    }
    for (const CalibrationRow &row : calibrationRows()) {
        for (const char *name : {row.box, row.dataFrame, row.edit, row.finalLabel, row.rawLabel})
            inForm(name);
    }
    for (const AbnormalRow &row : abnormalRows()) {
        for (const char *name : {row.box, row.dataFrame, row.maxLabel, row.spin})
            inForm(name);
    }
    for (const ThresholdRow &row : thresholdRows()) {
        for (const char *name : {row.box, row.dataFrame, row.over, row.below, row.interval, row.duration, row.lock})
            inForm(name);
    }
    // The rules that follow the form's switches.
    for (const SensorRules::Mirror &m : SensorRules::mirrors())
        inWindow(m.statusLabel);
    for (const SensorRules::CollectionDependency &d : SensorRules::collectionDependencies()) {
        // A dependency may leave some of its names null, hence the test before the look-up.
        for (const char *name : {d.box, d.frame, d.thresholdBox, d.thresholdFrame}) {
            if (name)
                inForm(name);
        }
    }
    // Resolves the guards of both variants, so either can be applied later without a search.
    for (bool combined : {false, true}) {
        for (const SensorRules::CalibrationGuard &g : SensorRules::calibrationGuards(combined)) {
            inForm(g.frame);
            inForm(g.box);
        }
    }
    for (const SensorRules::ThresholdGuard &g : SensorRules::thresholdGuards()) {
        for (const char *name : {g.collectionFrame, g.collectionBox, g.thresholdBox, g.thresholdFrame})
            inForm(name);
    }
    for (const char *name : SensorRules::svCollectIntervalFrames)
        inForm(name);
    for (const char *name : SensorRules::hiddenDurationFrames)
        inForm(name);
    for (const char *name : SensorRules::sv500DurationFrames)
        inForm(name);
    // Name and widget are kept together, and a widget that was not found stays in the list as
    // null.
    for (const QString &name : SensorSave::formWidgetNames())
        saveWidgets.append({name, sensor.find<QWidget>(name)});
    // Looked up as QLineEdit, so users of the list need no cast, but an edit that was not found is
    // still appended as null.
    for (const QString &name : SensorSave::checkedEdits())
        checkedEdits.append(sensor.find<QLineEdit>(name));
}
