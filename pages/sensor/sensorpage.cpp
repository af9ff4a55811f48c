#include "sensorpage.h"

#include "app/core/reentrytable.h"
#include "app/korvenamain.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_DeviceSettingModel.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>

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

void SensorPage::setUp(SetUpStep step)
{
    switch (step) {
    case SensorFormStep:
        sensorForm = buildSensorForm(ui.deviceSetting_stackedWidgetPage);
        break;
    case LoraAndSensorPagesStep:
        setupDeviceSettingPage();
        break;
    default:
        break;
    }
}

void SensorPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getDeviceSettingStatus, &korvenaMain::onRecvDeviceSettingStatus);
}

void SensorPage::addReentryOperations(ReentryTable &operations)
{
    operations.add(QStringLiteral("nfcWriteDevSetting_btn"), [this] { writeSensorSettings(); });
}

void SensorPage::applyProfile(const DeviceProfile &profile)
{
    ui.deviceSetting_stackedWidget->setCurrentIndex(0);
    // A sensor's record is set up by the sensor view.
    if (profile.modelGroup == DeviceProfile::SensorGroup)
        return;

    sensorForm->loraDeviceType_frame->hide();
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    if (record.productName.size() <= 2 || record.productName.contains(QLatin1String("RK0000")))
        return;
    sensorForm->intelligentReport_frame->hide();

    if (profile.modelGroup == DeviceProfile::D4Group) {
        setFormVisible(kD4HiddenFrames, false);
        setFormVisible(kD4ShownFrames, true);
    } else if (profile.modelGroup == DeviceProfile::P4Group) {
        setFormVisible(kP4HiddenFrames, false);
    }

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

QWidget *SensorPage::formWidget(const char *name) const
{
    QWidget *w = ui.deviceSetting_stackedWidgetPage->findChild<QWidget *>(QLatin1String(name));
    if (!w)
        qWarning("sensor form has no %s", name);
    return w;
}

QWidget *SensorPage::windowWidget(const char *name) const
{
    QWidget *w = host.hostWindow()->findChild<QWidget *>(QLatin1String(name));
    if (!w)
        qWarning("main window has no %s", name);
    return w;
}

void SensorPage::setFormVisible(const QStringList &names, bool visible)
{
    for (const QString &name : names) {
        if (QWidget *w = formWidget(name.toLatin1().constData()))
            w->setVisible(visible);
    }
}

void SensorPage::setWindowVisible(const QStringList &names, bool visible)
{
    for (const QString &name : names) {
        if (QWidget *w = windowWidget(name.toLatin1().constData()))
            w->setVisible(visible);
    }
}
