/*
 * Turns a device status record into the state of the main window and sends the requests that bring
 * such records in. openPage, refresh and readStatus ask for a record; receiveStatus takes each one
 * through a fixed order: tabs put back, profile made and handed to the host, then menu, frames,
 * values, tab removal and the next read. A sensor record leaves that path early for the sensorView
 * callback, and a bare model stops after the frames. setUp has to run before the first record,
 * because showMenu and showFrames work on the two widget lists it fills, matched by index.
 */
#include "statuspage.h"

#include "core/reentrytable.h"
#include "link/timingpolicy.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/status/core/statusmodel.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Removes every tab of tabs whose title is title, wherever it stands.
void removeTab(QTabWidget *tabs, const QString &title)
{
    // Counts down because removeTab shifts the later tabs one place forward: with matches at 1 and
    // 2, an upward loop would remove 1 and then step over the second match.
    for (int i = tabs->count() - 1; i >= 0; --i) {
        if (tabs->tabText(i) == title)
            tabs->removeTab(i);
    }
}

} // namespace

StatusPage::StatusPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void StatusPage::setUp(SetUpStep step)
{
    if (step == TimersStep)
        connect(host.pageTimer(PageHost::StatusRefreshTimer), &QTimer::timeout, this, &StatusPage::refresh);
    if (step == LoraAndSensorPagesStep) {
        // A record walks these pointers; the rows come in the same order for
        // every record.
        const FormIndex &window = host.formIndex();
        // Slot i must hold the widget of menuFrames[i], since showMenu pairs the two by index. A
        // null entry is skipped there.
        for (size_t i = 0; i < menuFrameWidgets.size(); ++i)
            menuFrameWidgets[i] = window.find<QWidget>(QLatin1String(StatusModel::menuFrames[i].frame));
        // Just the row names count at this point; the visible flags are worked out again from each
        // real record in showFrames.
        for (const StatusModel::FrameVisibility &row : StatusModel::statusFrames(StatusModel::RecordSetup(), QString()))
            statusFrameWidgets.push_back(window.find<QWidget>(QLatin1String(row.name)));
    }
}

void StatusPage::addReentryOperations(ReentryTable &operations)
{
    // The key is the same string that timeSync passes to askNfcPassword, and the one below matches
    // powerSwitch, so a renamed button has to change in both places.
    operations.add(QStringLiteral("nfcDeviceTimeSync_btn"), [this] { timeSync(); });
    operations.add(QStringLiteral("nfcStatusPower_btn"), [this] { powerSwitch(); });
}

void StatusPage::setSensorView(SensorView view)
{
    sensorView = std::move(view);
}

void StatusPage::openPage()
{
    host.openMenuPage(1, QStringLiteral("status_frame"));
    if (!host.connectionState().nfcMode()) {
        // The refresh runs without the busy window; a running one restarts.
        // The read the user opened the page for names itself when it fails
        // (the cable pulled under it); a line lost under a later refresh says
        // so on the serial page alone.
        host.beginRead(QT_TRANSLATE_NOOP("korvenaMain", "Status"));
        host.sendRequest(ACCESS_READ_STATUS, QVariantList());
        host.pageTimer(PageHost::StatusRefreshTimer)->start(Timing::ms(Timing::StatusRefresh));
    }
}

void StatusPage::refresh()
{
    host.sendRequest(ACCESS_READ_STATUS, QVariantList());
}

void StatusPage::readStatus()
{
    PageShared &shared = host.shared();
    shared.loraBasicModify = false;
    shared.loraChannelModify = false;
    shared.loraAdvancedModify = false;
    host.showBusy(true);
    // The Read buttons of the LoRaWAN and Device Settings pages press this
    // one: a failure names the page the user read.
    static const struct {
        int page;
        const char *name;
    } kReadPages[] = {
        {3, QT_TRANSLATE_NOOP("korvenaMain", "LoRaWAN")},
        {4, QT_TRANSLATE_NOOP("korvenaMain", "Device Settings")},
    };
    // Stays "Status" unless a row of kReadPages matches: with stacked page 4 in view the loop sets
    // "Device Settings".
    const char *name = QT_TRANSLATE_NOOP("korvenaMain", "Status");
    for (const auto &p : kReadPages) {
        if (ui.stackedWidget->currentIndex() == p.page)
            name = p.name;
    }
    host.beginRead(name);
    host.sendRequest(ACCESS_READ_STATUS, QVariantList());
}

void StatusPage::timeSync()
{
    const bool nfc = host.connectionState().nfcMode();
    QString password;
    if (nfc && !host.askNfcPassword(QStringLiteral("nfcDeviceTimeSync_btn"), password))
        return;
    const QVariantList request =
        StatusModel::clockRequest(nfc, password, host.shared().lastDeviceInfo.productName);
    // Has to follow the building of the request. QString detaches when it is filled, so text that
    // the request shares with this variable is left as it was.
    password.fill(QChar());
    host.showBusy(true);
    host.sendRequest(ACCESS_SYNC_TIME, request);
}

void StatusPage::powerSwitch()
{
    // The wanted state comes from the button's text, which showValues writes from the last power
    // status, so powerButtonText and powerOnWanted must agree on the wording. It is read before
    // the password is asked for, so that a record arriving meanwhile cannot turn the choice round.
    const bool powerOn = StatusModel::powerOnWanted(ui.nfcStatusPower_btn->text());
    host.pageTimer(PageHost::StatusRefreshTimer)->stop();
    const bool nfc = host.connectionState().nfcMode();
    QString password;
    if (nfc && !host.askNfcPassword(QStringLiteral("nfcStatusPower_btn"), password))
        return;
    const QVariantList request = StatusModel::powerRequest(powerOn, nfc, password);
    password.fill(QChar());
    host.sendRequest(ACCESS_POWER, request);
    host.showBusy(true);
}

void StatusPage::receiveStatus(const GET_DEVICE_INFO &record)
{
    // The model takes away the tabs it lacks from the form's full set, not
    // from what an earlier device left.
    host.restoreTabs();
    host.shared().lastDeviceInfo = record;
    // Works from the profile as it was before this record, so it has to run ahead of setProfile,
    // which replaces that profile.
    const StatusModel::RecordSetup setup = StatusModel::setUp(record, host.profile());
    // Every page adapts its own widgets to the new profile.
    host.setProfile(setup.profile);

    if (setup.sensor) {
        // The sensor status view decides the menu and its own rows.
        if (!setup.capabilityApplied)
            ui.upgrade_frame->show();
        GET_DEVICE_INFO shown = record;
        shown.pn = setup.sensorPn;
        // An empty std::function throws when called, so a record that arrives before setSensorView
        // is simply not shown.
        if (sensorView)
            sensorView(shown);
        return;
    }

    ui.checkForUpdate_frame->hide();
    showMenu(setup.menu);
    showFrames(setup, record.productName);
    // A bare model gets its menu and frames but no values and no further read, so the connection
    // step that followUp would end has to end here.
    if (setup.bareModel) {
        endConnectionStep();
        return;
    }

    // A node without power control is always on.
    GET_DEVICE_INFO shown = record;
    // Changes the copy before showValues reads it: a P4 device then passes the test for 1 and
    // shows its counter instead of the dash.
    if (setup.forcePowerOn)
        shown.powerStatus = QStringLiteral("1");
    ui.general_stackedWidget->setCurrentIndex(setup.generalView);
    ui.status_stackedWidget->setCurrentIndex(setup.statusView);
    showValues(shown, setup);
    removeTabs(setup);
    followUp(setup);
}

void StatusPage::showMenu(int entries)
{
    for (size_t i = 0; i < menuFrameWidgets.size(); ++i) {
        // entries is a bit set: for entries 5, a frame whose entry is 4 shows (5 & 4 = 4) and one
        // whose entry is 2 hides (5 & 2 = 0).
        if (QWidget *frame = menuFrameWidgets[i])
            frame->setVisible(entries & StatusModel::menuFrames[i].entry);
    }
}

void StatusPage::showFrames(const StatusModel::RecordSetup &setup, const QString &productName)
{
    const QVector<StatusModel::FrameVisibility> rows = StatusModel::statusFrames(setup, productName);
    for (int i = 0; i < rows.size() && size_t(i) < statusFrameWidgets.size(); ++i) {
        if (QWidget *widget = statusFrameWidgets[size_t(i)])
            widget->setVisible(rows[i].visible);
    }
    // With the power button in view, Read has nothing to do: the refresh reads.
    ui.nfcReadStatus_btn->setVisible(!setup.powerControl);
    const bool node = setup.profile.modelGroup == DeviceProfile::D4Group
        || setup.profile.modelGroup == DeviceProfile::P4Group;
    ui.updateReset_frame->setVisible(!node);
}

void StatusPage::showValues(const GET_DEVICE_INFO &shown, const StatusModel::RecordSetup &setup)
{
    // A null string means that there is no text for this status, and the label keeps what it
    // shows; an empty but non-null string would be written.
    const QString registration = StatusModel::registrationText(shown.gsmStatus);
    if (!registration.isNull())
        ui.gsmStatus_label->setText(registration);

    if (setup.profile.loraDevice)
        showLorawanView(shown);
    else
        showCellularView(shown);

    if (setup.profile.modelGroup == DeviceProfile::AnalogGroup) {
        ui.analog1Status_label->setText(shown.analog1Status);
        ui.analog2Status_label->setText(shown.analog2Status);
        if (setup.profile.loraDevice) {
            ui.analog1Status_label_2->setText(shown.analog1Status);
            ui.analog2Status_label_2->setText(shown.analog2Status);
        }
    }
    if (setup.profile.modelGroup == DeviceProfile::P4Group)
        ui.counterValue_label->setText(StatusModel::number(shown.powerStatus) == 1 ? shown.counterValue
                                                                                  : QStringLiteral("-"));

    ui.nfcStatusPower_btn->setText(StatusModel::powerButtonText(shown.powerStatus));
    // The device ID fields of the General page and the serial-gateway basic tab.
    ui.deviceName_lineEdit->setText(shown.serialNumber);
    // Worker reports arrive inside a UserEdits::ProgramChange (WorkerRows), so filling these edits
    // does not count as a change by the user.
    ui.mudbusDeviceName_lineEdit->setText(shown.serialNumber);
    ui.swver->setText(shown.swver);
    ui.hwver->setText(shown.hwver);
    ui.firmwareVerNow_label->setText(shown.swver);
    ui.hardwareVerNow_label->setText(shown.hwver);
}

void StatusPage::showLorawanView(const GET_DEVICE_INFO &shown)
{
    const StatusModel::LorawanView v = StatusModel::lorawanView(shown);
    ui.modelValue_label_2->setText(v.model);
    ui.modelNameNow_label->setText(v.model);
    ui.pnValue_label_2->setText(v.partNumber);
    ui.serialNumberValue_label_2->setText(shown.serialNumber);
    ui.localTimeValue_label_2->setText(shown.localTime);
    ui.firmwareVer_label_2->setText(shown.swver);
    ui.hardVer_label_2->setText(shown.hwver);
    ui.inputStatusValue_label_2->setText(shown.inputStatus);
    ui.outputStatus_label_2->setText(shown.outputStatus);

    ui.joinStatus_label->setText(v.joinStatus);
    ui.joinStatus_label->setStyleSheet(StatusModel::styleSheet(v.joinStyle));
    ui.nfcDevStatus_label->setText(v.deviceState);
    ui.nfcDevStatus_label->setStyleSheet(StatusModel::styleSheet(v.deviceStateStyle));
    ui.rssiSnr_label->setText(v.rssiSnr);
    ui.channel_label->setText(v.channel);
    ui.datarate_label->setText(v.datarate);
    ui.rx2dr_label->setText(v.rx2Datarate);
    ui.uplinkCounter_label->setText(v.uplinkCounter);
    ui.downlinkCounter_label->setText(v.downlinkCounter);
    ui.temperature_label->setText(v.temperature);
    ui.humidity_label->setText(v.humidity);
    ui.battery_label->setText(v.battery);
    ui.channelMask_label->setText(v.channelMask);
}

void StatusPage::showCellularView(const GET_DEVICE_INFO &shown)
{
    ui.modelValue_label->setText(shown.productName);
    ui.modelNameNow_label->setText(shown.productName);
    ui.serialNumberValue_label->setText(shown.serialNumber);
    ui.localTimeValue_label->setText(shown.localTime);
    ui.pnValue_label->setText(shown.pn);
    ui.signalLevelValue_label->setText(shown.signalLevel.trimmed());
    ui.inputStatusValue_label->setText(shown.inputStatus);
    ui.outputStatus_label->setText(shown.outputStatus);
    ui.firmwareVer_label->setText(shown.swver);
    ui.hardVer_label->setText(shown.hwver);
}

void StatusPage::removeTabs(const StatusModel::RecordSetup &setup)
{
    // By title: an earlier removal may have moved the tab.
    if (setup.removeLorawanAdvancedTab)
        removeTab(ui.tabWidget_2, QCoreApplication::translate("korvenaMain", "Advanced"));
    // The title is compared in the current language, so source text and context have to match
    // those the form was translated with; without a match nothing is removed.
    if (setup.removeLorawanChannelTab)
        removeTab(ui.tabWidget_2, QCoreApplication::translate("korvenaMain", "Channel"));
    if (setup.removeBackupResetTab)
        removeTab(ui.tabWidget_5, QCoreApplication::translate("korvenaMain", "Backup and Reset"));
}

void StatusPage::followUp(const StatusModel::RecordSetup &setup)
{
    if (setup.readChannels) {
        // The channel page's record ends the connection step.
        host.sendRequest(ACCESS_READ_CHANNELS, StatusModel::channelReadRequest());
    } else {
        endConnectionStep();
    }
    // Comes after endConnectionStep, which may close the busy window: the other order would close
    // it over this second read. Page 3 is the LoRaWAN page of kReadPages.
    if (setup.profile.loraDevice && ui.stackedWidget->currentIndex() == 3) {
        host.showBusy(true);
        host.sendRequest(ACCESS_READ_LORAWAN, QVariantList());
    }
}

void StatusPage::endConnectionStep()
{
    // The flag marks a connection step that is still open. Clearing it makes later calls, such as
    // those from refresh records, return here and leave the busy window alone.
    if (!host.connectionState().deviceConnected)
        return;
    host.setDeviceConnected(false);
    host.showBusy(false);
}
