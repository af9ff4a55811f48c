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
    reader.setReads(sources.reads);
}

ConfigExport::Outcome ConfigExport::run()
{
    // An export from its press to its outcome: what an earlier attempt left
    // with the worker is no part of it.
    operation = host.beginOperation();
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
        return ends(Cancelled);

    const ExportPlan::Steps steps = ExportPlan::steps(productName, host.profile().oemVersion);
    if (!steps.none() && host.connectionState().nfcMode()) {
        // The pages show the sensor they were read from; the tag on the
        // reader must still be that sensor, as for a write.
        pendingPath = path;
        outcome = Reading;
        host.setFailureNote(tr("Nothing was exported."));
        const int wait = ++waitNumber;
        host.sendRequest(ACCESS_NONE, QVariantList{QVariantMap{{QStringLiteral("checkSensor"), true}}},
                         [this, wait](RequestEnd end) { sensorChecked(wait, end); });
        showWait(tr("Checking the sensor on the NFC reader for the export..."));
        return Reading;
    }
    return readFirst(path, steps);
}

ConfigExport::Outcome ConfigExport::readFirst(const QString path, const ExportPlan::Steps &steps)
{
    // Every value comes from the device: the parts no read has brought yet
    // are read first.
    if (!steps.none()
        && reader.readMissing(ExportPlan::partsCollected(steps), host.shared().readLedger,
                              [this](RequestEnd end) { readsEnded(end); }, [this] { showReading(); })) {
        pendingPath = path;
        outcome = Reading;
        host.setFailureNote(tr("Nothing was exported."));
        showReading();
        return Reading;
    }
    pendingPath.clear();
    endWait();
    return ends(finish(path, steps));
}

void ConfigExport::showWait(const QString &text)
{
    host.showBusyTask(text, [this] { stopWaiting(); });
}

void ConfigExport::showReading()
{
    showWait(tr("Reading %1 from the device for the export (%2 of %3)...")
                 .arg(reader.reading())
                 .arg(reader.readingNumber())
                 .arg(reader.readCount()));
}

void ConfigExport::stopWaiting()
{
    if (pendingPath.isEmpty())
        return;
    // What the worker runs still ends, and the pages show what it reads;
    // the export hears none of it.
    pendingPath.clear();
    ++waitNumber;
    reader.forget();
    endWait();
    emit ended(ends(Cancelled));
}

void ConfigExport::endWait()
{
    host.setFailureNote(QString());
}

void ConfigExport::sensorChecked(int ofWait, RequestEnd end)
{
    if (ofWait != waitNumber || pendingPath.isEmpty())
        return;
    if (end == RequestEnd::Done) {
        const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
        const Outcome how = readFirst(pendingPath, ExportPlan::steps(device.productName, host.profile().oemVersion));
        if (how != Reading)
            emit ended(how);
        return;
    }
    // Another sensor, or none, on the reader: its box said so, and that
    // nothing was exported; a new sensor is being read.
    pendingPath.clear();
    endWait();
    if (end == RequestEnd::Closing)
        return;
    if (end != RequestEnd::Lost && end != RequestEnd::NotSent)
        host.showActionStatus(tr("Failed"));
    emit ended(ends(Unread));
}

void ConfigExport::readsEnded(RequestEnd end)
{
    if (pendingPath.isEmpty())
        return;
    const QString path = pendingPath;
    pendingPath.clear();
    endWait();
    // The window is closing: nothing is to be written or shown any more.
    if (end == RequestEnd::Closing)
        return;
    // The device went on the way: the serial page says so, and nothing is
    // written.
    if (end == RequestEnd::Lost || end == RequestEnd::NotSent) {
        host.showActionStatus(tr("Failed"));
        emit ended(ends(Unread));
        return;
    }
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    const ExportPlan::Steps steps = ExportPlan::steps(device.productName, host.profile().oemVersion);
    host.showBusy(false);
    // A read that failed has said why; nothing is written then. A part the
    // device lacks was named by its read, and the file holds the others.
    const ReadLedger &ledger = host.shared().readLedger;
    if (end != RequestEnd::Done || !ledger.filled(ExportPlan::partsCollected(steps) & ~ledger.lacked())) {
        host.showActionStatus(tr("Failed"));
        emit ended(ends(Unread));
        return;
    }
    emit ended(ends(finish(path, steps)));
}

void ConfigExport::forgetPending()
{
    pendingPath.clear();
    ++waitNumber;
    reader.forget();
    endWait();
    host.endOperation(std::exchange(operation, 0));
}

ConfigExport::Outcome ConfigExport::ends(Outcome how)
{
    outcome = how;
    if (how != Reading)
        host.endOperation(std::exchange(operation, 0));
    return how;
}

ConfigExport::Outcome ConfigExport::finish(const QString &path, const ExportPlan::Steps &steps)
{
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    const QString productName = device.productName;
    const QString partNumber = device.pn;
    QVariantMap &cache = host.shared().exportCache;
    cache.clear();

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
    // What the file does not hold, the user hears: the device lacked it.
    if (ExportPlan::partsCollected(steps) & host.shared().readLedger.lacked() & ReadLedger::P4Ai) {
        auto *box = new Message(host.hostWindow(), tr("Attention"),
                                tr("The configuration file was saved without the AI tab's settings: the device "
                                   "does not have them."),
                                MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
        box->show();
    }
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
    // The region the device holds, as the Channel tab read it (or as the
    // user changed it there), not what a region combo shows now.
    const QVariantMap channel = cache.value(QLatin1String(kLorawanChannel)).toMap();
    const QVariantMap region = channel.isEmpty() ? host.shared().readBaseline.values(ReadLedger::LoraChannel) : channel;
    const QString regionName =
        region.contains(QStringLiteral("frequenceName")) ? region.value(QStringLiteral("frequenceName")).toString()
                                                          : ui.supportFre_cbx->currentText();
    const int regionIndex = region.contains(QStringLiteral("frequenceIndex"))
        ? region.value(QStringLiteral("frequenceIndex")).toInt()
        : ui.supportFre_cbx->currentIndex();
    const QVariantMap apply =
        ExportPlan::applyMap(cache.value(QLatin1String(kLorawanBasic)).toMap(), channel,
                             deviceType ? deviceType->currentText() : QString(), regionName, regionIndex);
    cache.insert(QLatin1String(kLorawanApply), apply);
    cache.remove(QLatin1String(kLorawanBasic));
    cache.remove(QLatin1String(kLorawanChannel));
    cache.remove(QLatin1String(kLorawanAdvanced));
    return true;
}
