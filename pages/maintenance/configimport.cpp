#include "configimport.h"

#include "core/reentrytable.h"
#include "dialogs/filechooser.h"
#include "dialogs/message.h"
#include "link/regularfile.h"
#include "pages/lorawan/core/lorawansave.h"
#include "pages/lorawan/core/lorawanview.h"
#include "pages/maintenance/core/configcheck.h"
#include "pages/maintenance/core/exportplan.h"
#include "pages/pagehost.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <utility>

namespace {

const char kOperation[] = "importConfig_btn";
// The file's part of the RK44-P4's analog inputs.
const char kP4AiKey[] = "44P4_ai";

} // namespace

ConfigImport::ConfigImport(Ui_korvenaMain &ui, PageHost &host, QObject *parent) : Page(ui, host, parent) {}

void ConfigImport::addReentryOperations(ReentryTable &operations)
{
    operations.add(QLatin1String(kOperation), [this] {
        // The rejected write ended the chain that asked; the import starts
        // over from the file, and what the user answered for it stands.
        stopChain();
        reentering = true;
        import();
    });
}

void ConfigImport::forgetDevice()
{
    // A new connection, or another sensor on the reader, ends an import of
    // the device before: its parts belong to the device it was started for.
    // The import's own read of the tag that met another sensor says so, as
    // a write that meets one does: nothing of the file was sent.
    const bool metAnotherSensor = readingFirst && tagReading;
    stopChain();
    host.endOperation(std::exchange(operation, 0));
    confirmedFile.clear();
    if (metAnotherSensor)
        QMetaObject::invokeMethod(
            this,
            [this] {
                notice(QCoreApplication::translate("korvenaMain", "The sensor on the NFC reader has changed. Nothing was "
                                                                  "written to it; the new sensor is read now."));
                // The read that met it belonged to the import, which has
                // ended: the new sensor is read again, as on a new
                // connection.
                host.showBusy(true);
                host.sendRequest(ACCESS_READ_STATUS, QVariantList());
            },
            Qt::QueuedConnection);
}

void ConfigImport::ended(bool success)
{
    host.endOperation(std::exchange(operation, 0));
    host.showActionStatus(success ? tr("Success") : tr("Failed"));
}

void ConfigImport::stopChain()
{
    chainRunning = false;
    waiting.clear();
    ++chainNumber;
    readingFirst = false;
    heldReadNow = false;
    tagReading = false;
    ++tagRound;
    reader.forget();
    host.setFailureNote(QString());
}

void ConfigImport::browse()
{
    const QString path = FileChooser::current().openFileName(host.hostWindow(), tr("Open file"), QStringLiteral("./"),
                                                             tr("File (*.json);; File (*.dat);; ALL (*.*)"));
    if (!path.isEmpty())
        ui.importConfigFile_lineEdit->setText(path);
}

void ConfigImport::notice(const QString &text)
{
    // Every box of the import says its end: the import is over once it shows.
    ended(false);
    auto *box = new Message(host.hostWindow(), tr("Attention"), text, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->exec();
}

void ConfigImport::import()
{
    // A new press of Import asks again; the import going on after its
    // reads, or run again for a rejected password, does not.
    if (!reentering && !heldReadNow)
        confirmedFile.clear();
    const bool reenteredNow = std::exchange(reentering, false);
    // An import from its press to its outcome: what an earlier attempt left
    // with the worker is no part of it.
    operation = host.beginOperation(tr("the import"));
    const QString path = ui.importConfigFile_lineEdit->text().trimmed();
    QFile file;
    QString why;
    // Only a regular file: a named pipe would hold the window until
    // something wrote to it.
    if (!RegularFile::openForReading(file, path, &why)) {
        notice(ConfigFile::notOpenedText(path, why));
        return;
    }
    QVariantMap device;
    const bool read = ConfigFile::readFile(file, &device, &why);
    file.close();
    if (!read) {
        notice(tr("Failed Import! %1 is not a configuration file: %2. Nothing was imported.")
                   .arg(QFileInfo(path).fileName(), why));
        return;
    }
    // A model that no file configures says so, whatever the file holds.
    if (ConfigFile::familyOf(host.shared().lastDeviceInfo.productName) == ConfigFile::NoFamily) {
        notice(tr("Failed Import! This device has no configuration that a file restores. Nothing was imported."));
        return;
    }
    // A file written for another model says so first: its settings, its
    // region among them, mean nothing to this device.
    if (!forThisDevice(device))
        return;
    // The file is held against what the device holds: the parts it writes
    // that no page has read yet are read first, and the import goes on from
    // the file once they have.
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    const ExportPlan::Steps steps = ExportPlan::steps(record.productName, host.profile().oemVersion);
    // Over the reader the file is held against what the sensor's tag holds
    // now: what the pages read (or the last import wrote) is the image the
    // program keeps, and the tag may have been changed since by anything
    // else that writes it. The tag is read again, then every part the file
    // writes, and the import goes on from the file.
    // Run again for a rejected password, the import holds the file against
    // the tag as it read it moments before.
    const bool readNow = std::exchange(heldReadNow, false) || reenteredNow;
    if (!steps.none() && host.connectionState().nfcMode() && !readNow) {
        readTagFirst(ExportPlan::partsCollected(steps));
        return;
    }
    // On a cable too, every part the file writes is read again first, read
    // before on this connection or not: what a page read earlier may have
    // been changed since (by the unit's own panel, another program), and a
    // value the file holds that is no longer the unit's own is asked about
    // rather than written back over it unasked.
    if (!steps.none() && !readNow
        && reader.readAll(ExportPlan::partsCollected(steps), [this](RequestEnd end) { readsEnded(end); },
                          [this] { showReading(); })) {
        readingFirst = true;
        // A read that fails says so, and that nothing was imported, in one box.
        host.setFailureNote(tr("Nothing was imported."));
        showReading();
        return;
    }
    // The file over what the device holds: what it does not change, or
    // leaves out, is the device's own.
    // A part the device does not have: a file that holds it is refused by
    // it, and one that leaves it out (the export of such a unit) writes the
    // rest.
    const ConfigCheck::Device connected = connectedDevice();
    if (connected.lacked.contains(QLatin1String(kP4AiKey)) && device.contains(QLatin1String(kP4AiKey))) {
        notice(tr("Failed Import! The file holds the AI tab's settings, which this device does not have: it "
                  "answered their reads empty or refused them. Nothing was imported."));
        return;
    }
    const QList<ConfigCheck::Unoffered> kept = ConfigCheck::keptAsTheDeviceHolds(device, connected);
    device = ConfigCheck::overDevice(device, connected);
    // Then the region: a file that would change it where the LoRaWAN page
    // would not, or in a way that resets the device, is refused whole.
    QString regionTo;
    if (!regionAccepted(device, &regionTo))
        return;
    // Every family's file is checked whole before anything is asked or sent:
    // what the device cannot hold refuses it, what the pages do not offer is
    // asked about once.
    if (!acceptable(device, regionTo, kept))
        return;
    bool accepted = false;
    switch (ConfigFile::familyOf(record.productName)) {
    case ConfigFile::P4:
        accepted = importP4(device);
        break;
    case ConfigFile::D4:
        accepted = importD4(device);
        break;
    case ConfigFile::Sensor:
        accepted = importHB_SV(device);
        break;
    case ConfigFile::NoFamily:
        break;
    }
    // Nothing has been sent when a file is refused.
    if (!accepted)
        notice(tr("Failed Import! This device has no configuration that a file restores. Nothing was imported."));
}

bool ConfigImport::importP4(const QVariantMap &device)
{
    return start(device, nullptr);
}

bool ConfigImport::importD4(const QVariantMap &device)
{
    // A cabled RK44-D4 logs in with the connection's password.
    return start(device, nullptr);
}

bool ConfigImport::importHB_SV(const QVariantMap &device)
{
    if (!host.connectionState().nfcMode())
        return start(device, nullptr);
    // The file was checked before: a refused file asks nothing.
    QString password;
    if (!host.askNfcPassword(QLatin1String(kOperation), password))
        return true;
    const bool started = start(device, &password);
    password.fill(QChar());
    return started;
}

ConfigCheck::Device ConfigImport::connectedDevice() const
{
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    ConfigCheck::Device connected;
    connected.productName = record.productName;
    connected.modelName = record.modelName;
    connected.pn = record.pn;
    connected.firmware = record.swver;
    connected.p4Rs232Power = host.profile().p4Rs232PowerSupported;
    connected.nfc = host.connectionState().nfcMode();
    // The LoRaWAN page's data-rate list for this device (the form's own six
    // when the profile sets none).
    const QStringList dataRates = LorawanView::profileView(host.profile(), record.productName).dataRates;
    if (!dataRates.isEmpty())
        connected.dataRates = dataRates.size();
    connected.regionChangeResets = LorawanSave::asksBeforeRegionChange(record.productName, record.swver);
    connected.loraHidden = ConfigCheck::hiddenLoraBasic(host.profile(), record.productName, record.modelName);
    const ReadBaseline &read = host.shared().readBaseline;
    // The region the device reports (its region register, as the LoRaWAN
    // page's channel read names it), not a guess at its part number.
    if (read.holds(ReadLedger::LoraChannel))
        connected.region = read.values(ReadLedger::LoraChannel).value(QStringLiteral("frequenceName")).toString();
    const struct {
        const char *key;
        unsigned part;
    } parts[] = {
        {"44P4_basic", ReadLedger::P4Basic},   {"44P4_ai", ReadLedger::P4Ai},
        {"44P4_gpio", ReadLedger::P4Gpio},     {"44P4_serial", ReadLedger::P4Serial},
        {"deviceSetting", ReadLedger::SensorSettings}, {"loraBasic", ReadLedger::LoraBasic},
        {"loraChannel", ReadLedger::LoraChannel},
    };
    for (const auto &p : parts) {
        if (host.shared().readLedger.lacked() & p.part)
            connected.lacked.append(QLatin1String(p.key));
        else if (read.holds(p.part))
            connected.held.insert(QLatin1String(p.key), read.values(p.part));
    }
    return connected;
}

bool ConfigImport::forThisDevice(const QVariantMap &device)
{
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    const ConfigFile::Refusal refusal =
        ConfigFile::importPlan(device, record.productName, record.pn, nullptr, connectedDevice().lacked).refusal;
    const QString text = ConfigFile::otherDeviceText(refusal, device, record.productName, record.pn);
    if (text.isEmpty())
        return true;
    notice(text + QLatin1Char(' ') + tr("Nothing was imported."));
    return false;
}

bool ConfigImport::regionAccepted(QVariantMap &device, QString *changedTo)
{
    const ConfigCheck::Device connected = connectedDevice();
    const ConfigCheck::RegionPlan region = ConfigCheck::importRegion(device, connected);
    switch (region.change) {
    case ConfigCheck::RegionPlan::NotOffered:
        notice(tr("The configuration file is for the LoRaWAN region \"%1\", which this device cannot be set to. "
                  "Nothing was imported.")
                   .arg(region.name));
        return false;
    case ConfigCheck::RegionPlan::NeedsReset:
        notice(tr("The configuration file is for the LoRaWAN region %1; the device is set to %2. Changing the region "
                  "resets the device, which would discard the imported settings. Change the region on the LoRaWAN "
                  "page first, then import the file again. Nothing was imported.")
                   .arg(region.name, connected.region));
        return false;
    case ConfigCheck::RegionPlan::Change:
    case ConfigCheck::RegionPlan::NoChange:
        // A change is asked about with the rest of the file.
        if (region.change == ConfigCheck::RegionPlan::Change)
            *changedTo = region.name;
        // Written as the LoRaWAN page names it: "EU868 " is the device's
        // own EU868, not a change.
        if (!region.name.isEmpty())
            device = ConfigCheck::withRegionName(device, region.name);
        return true;
    }
    return false;
}

bool ConfigImport::acceptable(const QVariantMap &device, const QString &regionTo,
                              const QList<ConfigCheck::Unoffered> &kept)
{
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    const ConfigCheck::Device connected = connectedDevice();
    const ConfigFile::Refusal refusal =
        ConfigFile::importPlan(device, record.productName, record.pn, nullptr, connected.lacked).refusal;
    const ConfigCheck::Verdict verdict = ConfigCheck::check(device, connected);
    if (verdict.refusal) {
        notice(ConfigCheck::refusalText(*verdict.refusal));
        return false;
    }
    if (refusal != ConfigFile::Accepted) {
        notice(tr("Failed Import! The file lacks a part this device needs. Nothing was imported."));
        return false;
    }
    // An empty threshold bound the device keeps is said, even alone: the
    // user learns that the file's empty field did not go as written.
    if (verdict.unoffered.isEmpty() && regionTo.isEmpty()
        && std::none_of(kept.begin(), kept.end(), ConfigCheck::saidAlone))
        return true;
    // Asked once: a password the sensor rejects runs the import again with
    // the same file, and what was answered for it stands.
    const QByteArray digest = fileDigest(device);
    if (digest == confirmedFile)
        return true;
    auto *box = new Message(host.hostWindow(), tr("Attention"),
                            ConfigCheck::questionText(verdict.unoffered, connected.region, regionTo, kept),
                            MESSAGE_NOTICE, MESSAGE_BUTTONS_OK_CANCEL);
    if (host.askForConnection(box) != 1)
        return false;
    confirmedFile = digest;
    return true;
}

QByteArray ConfigImport::fileDigest(const QVariantMap &device)
{
    return QCryptographicHash::hash(ConfigFile::encode(device, ConfigFile::Text), QCryptographicHash::Sha256);
}

bool ConfigImport::start(const QVariantMap &device, const QString *nfcPassword)
{
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    // What the file does not change goes back as the device holds it.
    const ConfigCheck::Device connected = connectedDevice();
    const ConfigFile::Plan plan = ConfigFile::importPlan(ConfigCheck::overDevice(device, connected),
                                                         record.productName, record.pn, nfcPassword, connected.lacked);
    if (plan.refusal != ConfigFile::Accepted)
        return false;
    stopChain();
    waiting = plan.requests;
    partCount = waiting.size();
    chainRunning = true;
    partsWritten = 0;
    sendNext();
    return true;
}

void ConfigImport::sendNext()
{
    if (waiting.isEmpty()) {
        chainRunning = false;
        ended(true);
        // The pages show what the device holds now, and their saves start
        // from it.
        const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
        reader.readAgain(ExportPlan::partsCollected(ExportPlan::steps(record.productName, host.profile().oemVersion)));
        reader.forget();
        return;
    }
    running = waiting.takeFirst();
    // A part that fails says in its own box what the import wrote and what
    // it did not send; a close that waits for the import says how far it is.
    const QString part = tr(ConfigCheck::partName(running.key).toUtf8().constData());
    host.operationStep(part, partCount - waiting.size(), partCount);
    // Over the reader the part that writes the sensor's image carries the
    // whole file: a sensor that took it and did not answer may hold it all.
    const bool writesImage = running.map.value(QStringLiteral("writeToFlash")).toBool();
    if (partsWritten == 0)
        host.setFailureNote(tr("Import stopped: %1 could not be written. Nothing was written to the device; the parts "
                               "after it were not sent.")
                                .arg(part),
                            writesImage
                                ? tr("Import stopped: the sensor did not confirm that it took the imported settings.")
                                : tr("Import stopped: %1 could not be written; the parts after it were not sent.")
                                      .arg(part));
    else
        host.setFailureNote(tr("Import stopped: %1 could not be written. The parts before it were written; the parts "
                               "after it were not sent.")
                                .arg(part),
                            tr("Import stopped: %1 could not be written. The parts before it were written; the parts "
                               "after it were not sent.")
                                .arg(part));
    const int chain = chainNumber;
    host.sendRequest(running.kind, QVariantList{running.map}, [this, chain](RequestEnd end) { partEnded(chain, end); });
}

void ConfigImport::readTagFirst(unsigned parts)
{
    readingFirst = true;
    // A read that fails says so, and that nothing was imported, in one box.
    host.setFailureNote(tr("Nothing was imported."));
    const int round = ++tagRound;
    tagReading = true;
    host.showBusyTask(tr("Reading the sensor before the import..."), [this] { cancelReads(); });
    host.sendRequest(ACCESS_READ_STATUS, QVariantList(), [this, round, parts](RequestEnd end) {
        if (round != tagRound || !readingFirst)
            return;
        tagReading = false;
        if (end != RequestEnd::Done) {
            readsEnded(end);
            return;
        }
        if (reader.readAll(parts, [this](RequestEnd partsEnd) { readsEnded(partsEnd); }, [this] { showReading(); }))
            showReading();
        else
            readsEnded(RequestEnd::Done);
    });
}

void ConfigImport::cancelReads()
{
    // What the worker runs still ends; the import hears none of it and
    // sends nothing.
    readingFirst = false;
    tagReading = false;
    ++tagRound;
    reader.forget();
    host.setFailureNote(QString());
    host.endOperation(std::exchange(operation, 0));
}

void ConfigImport::showReading()
{
    host.showBusyTask(tr("Reading %1 from the device before the import (%2 of %3)...")
                          .arg(reader.reading())
                          .arg(reader.readingNumber())
                          .arg(reader.readCount()),
                      [this] { cancelReads(); });
}

void ConfigImport::readsEnded(RequestEnd end)
{
    if (!readingFirst)
        return;
    readingFirst = false;
    host.setFailureNote(QString());
    // The window is closing, or the serial page says the device is gone.
    if (end == RequestEnd::Closing || end == RequestEnd::Lost || end == RequestEnd::NotSent) {
        ended(false);
        return;
    }
    host.showBusy(false);
    // A read that failed has said which, and that nothing was imported.
    if (end != RequestEnd::Done) {
        ended(false);
        return;
    }
    const GET_DEVICE_INFO &record = host.shared().lastDeviceInfo;
    const ExportPlan::Steps steps = ExportPlan::steps(record.productName, host.profile().oemVersion);
    const ReadLedger &ledger = host.shared().readLedger;
    if (!ledger.filled(ExportPlan::partsCollected(steps) & ~ledger.lacked())) {
        notice(tr("Failed Import! The device's settings could not be read first, so the file could not be held "
                  "against them. Nothing was imported."));
        return;
    }
    // What the file is held against was read for this import.
    heldReadNow = true;
    import();
}

void ConfigImport::partEnded(int chain, RequestEnd end)
{
    if (!chainRunning || chain != chainNumber)
        return;
    if (end == RequestEnd::Done) {
        // Over the reader a part without "writeToFlash" only edits the
        // sensor's image; the part that writes it carries them all.
        if (!host.connectionState().nfcMode() || running.map.value(QStringLiteral("writeToFlash")).toBool())
            ++partsWritten;
        sendNext();
        return;
    }
    // Its report has said it all, with what it means for the import (the
    // failure note): the serial page, the window's box or the device's own.
    stopChain();
    // A part that failed, stopped before anything reached the device, lost
    // with the connection, never sent, or cut by the close: its own box or
    // the window's (with what the import wrote) has said it all.
    ended(false);
}
