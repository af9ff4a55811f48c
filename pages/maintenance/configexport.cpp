#include "configexport.h"

#include "core/detachedrow.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "link/savedfile.h"
#include "pages/maintenance/core/configfile.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "ui_korvenaMain.h"

#include <QComboBox>
#include <QDate>

#include <utility>

namespace {

// Pages of stackedWidget and general_stackedWidget that the export shows.
enum StackPage { LorawanStackPage = 3, DeviceSettingsStackPage = 4, MaintenanceStackPage = 9 };
enum LorawanTab { LorawanBasicTab = 0, LorawanChannelTab = 1 };
enum ChannelPlanPage { ListPlanPage = 0, FixedPlanPage = 1 };

const char kLorawanBasic[] = "lorawan_basic";
const char kLorawanChannel[] = "lorawan_channel";
const char kLorawanAdvanced[] = "lorawan_advance";
const char kLorawanApply[] = "lorawan_apply";

// A page's collection, false when the window gave none.
bool accepts(const std::function<bool()> &collection)
{
    return collection && collection();
}

} // namespace

ConfigExport::ConfigExport(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : QObject(parent), ui(ui), host(host)
{
}

ConfigExport::~ConfigExport() = default;

void ConfigExport::setSources(Sources s)
{
    sources = std::move(s);
}

ConfigExport::Outcome ConfigExport::run()
{
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    const QString productName = device.productName;
    const QString partNumber = device.pn;

    const QString name = ExportPlan::defaultName(productName, partNumber, QDate::currentDate());
    const QString filters = tr("File (*.json);; File (*.dat);; ALL (*.*)");
    QString chosenFilter;
    // The suggested name has no extension; the chosen filter's is added.
    const QString path = SavedFile::withFilterSuffix(
        FileChooser::current().saveFileNameAndFilter(host.hostWindow(), tr("Save File"), QStringLiteral("./") + name,
                                                     filters, &chosenFilter),
        filters, chosenFilter);
    if (path.isEmpty())
        return Cancelled;

    QVariantMap &cache = host.shared().exportCache;
    cache.clear();

    const ExportPlan::Steps steps = ExportPlan::steps(productName, host.profile().oemVersion);
    bool collected = false;
    {
        // The saves send nothing in collect mode; with the request row off as
        // well, nothing they might emit could reach the device.
        std::unique_ptr<DetachedRow> detached;
        if (sources.detachRequests)
            detached = sources.detachRequests();
        collected = !steps.none() && collect(steps);
    }
    if (!collected) {
        host.showActionStatus(tr("Failed"));
        return steps.none() ? NoDevice : Refused;
    }

    ui.stackedWidget->setCurrentIndex(MaintenanceStackPage);
    cache.insert(QStringLiteral("deviceName"), productName);
    cache.insert(QStringLiteral("pn"), partNumber);

    if (ConfigFile::encodingOf(path) == ConfigFile::NoEncoding) {
        host.showActionStatus(tr("Failed"));
        return NoEnding;
    }
    QString why;
    if (!ConfigFile::writeFile(path, cache, &why)) {
        host.showActionStatus(tr("Failed"));
        // The file as it was is kept; the user is told what stood in the
        // way (a folder that cannot be written, a full disk).
        auto *box = new Message(host.hostWindow(), tr("Attention"),
                                tr("The configuration file was not saved: %1.").arg(why), MESSAGE_NOTICE,
                                MESSAGE_BUTTONS_OK);
        box->show();
        return WriteFailed;
    }
    host.showActionStatus(tr("Success"));
    return Written;
}

bool ConfigExport::collect(const ExportPlan::Steps &steps)
{
    if (steps.p4Tabs && !accepts(sources.p4Tabs))
        return false;
    if (steps.lorawan && !collectLorawanConfig(steps.lorawanChannel))
        return false;
    if (steps.deviceSettings) {
        ui.stackedWidget->setCurrentIndex(DeviceSettingsStackPage);
        if (!accepts(sources.deviceSettings))
            return false;
    }
    return true;
}

bool ConfigExport::collectLorawanConfig(bool withChannel)
{
    ui.stackedWidget->setCurrentIndex(LorawanStackPage);
    ui.tabWidget_2->setCurrentIndex(LorawanBasicTab);
    if (!accepts(sources.lorawanBasic))
        return false;

    if (withChannel) {
        ui.tabWidget_2->setCurrentIndex(LorawanChannelTab);
        bool accepted = false;
        if (ui.loraChannel_stackedWidget->currentIndex() == FixedPlanPage) {
            accepted = accepts(sources.lorawanFixedPlan);
        } else {
            ui.loraChannel_stackedWidget->setCurrentIndex(ListPlanPage);
            accepted = accepts(sources.lorawanChannelList);
        }
        if (!accepted)
            return false;
    }

    QVariantMap &cache = host.shared().exportCache;
    // The device-type selector of the device-settings form: a sensor's model
    // name, empty for the RK44 nodes.
    const auto *deviceType = host.formIndex().find<QComboBox>(QStringLiteral("loraDeviceType_cbx"));
    const QVariantMap apply = ExportPlan::applyMap(
        cache.value(QLatin1String(kLorawanBasic)).toMap(), cache.value(QLatin1String(kLorawanChannel)).toMap(),
        deviceType ? deviceType->currentText() : QString(), ui.supportFre_cbx->currentText(),
        ui.supportFre_cbx->currentIndex());
    cache.insert(QLatin1String(kLorawanApply), apply);
    cache.remove(QLatin1String(kLorawanBasic));
    cache.remove(QLatin1String(kLorawanChannel));
    cache.remove(QLatin1String(kLorawanAdvanced));
    return true;
}
