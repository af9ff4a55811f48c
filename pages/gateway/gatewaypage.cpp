/*
 * Drives the Basic, RS485 and RS232 tabs by moving values between their widgets and the
 * GatewayRules functions. A tab click sends a read; receiveRecord then shows the answer on the tab
 * that the shared serialTabIndex names, keeps it in shownTab and registers its values as read. A
 * save collects the widgets into an input struct, checks it and sends the resulting map merged
 * with the user's changes. Tab clicks and saves set serialTabIndex before they send. A basic save
 * also puts its cloud mode into the host's profile ahead of the answer, and writeEnded takes it
 * back when the write fails.
 */
#include "gatewaypage.h"

#include "dialogs/addressvalidator.h"
#include "dialogs/message.h"
#include "link/timingpolicy.h"
#include "pages/general/certificaterows.h"
#include "pages/general/core/generaldisplay.h"
#include "pages/general/core/saverules.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/useredits.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimer>

using namespace GatewayRules;

namespace {

const char *const kNormalEditStyle = SaveRules::kNormalLineEditStyle;
const char *const kErrorEditStyle = SaveRules::kErrorLineEditStyle;

// A text too short for index i gives a null QChar, so a missing or short model name still works as
// a table argument. resolveTables lists the null QChar among its model characters for this case.
QChar charAt(const QString &text, int i)
{
    return i < text.size() ? text.at(i) : QChar();
}

// The item whose data, read as a number, is value; -1 when none is.
int indexOfNumber(const QComboBox *combo, int value)
{
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // toInt returns 0 for text that is no number, so ok must hold too: with value 0, an item
        // whose data is "x" would otherwise match. The right side of && runs after toInt has set
        // ok.
        if (combo->itemData(i).toString().toInt(&ok) == value && ok)
            return i;
    }
    return -1;
}

// The profile with its application modes cleared: what the model widgets follow.
DeviceProfile modelPart(DeviceProfile p)
{
    // Both modes get the same fixed value, so two profiles that differ only in their modes compare
    // equal in applyProfile.
    p.deviceApplicationMode = CLOUD_MODE_NONE;
    p.currentApplicationMode = CLOUD_MODE_NONE;
    return p;
}

} // namespace

GatewayPage::GatewayPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

// Acts on two set-up steps and ignores the others. The timer is only connected here; tabBarClicked
// starts it.
void GatewayPage::setUp(SetUpStep step)
{
    if (step == TimersStep)
        connect(host.pageTimer(PageHost::Rs232StatusTimer), &QTimer::timeout, this, &GatewayPage::rs232StatusTick);
    if (step == LoraAndSensorPagesStep) {
        resolveTables();
        // Ties each tab's widgets to its ledger part. The same part is later filled by partRead in
        // receiveRecord, asked for by unread at the start of a save and merged by withUserChanges
        // before sending, so tab and part must stay paired as in partOfTab.
        watchPart(ReadLedger::GatewayBasic, GatewayRules::sources(SERIAL_TAB_BASIC));
        watchPart(ReadLedger::GatewayRs485, GatewayRules::sources(SERIAL_TAB_RS485));
        watchPart(ReadLedger::GatewayRs232, GatewayRules::sources(SERIAL_TAB_RS232));
        // The RS232 settings mean the same with the port off or on: what the
        // user typed there waits, greyed, until the port is on again.
        for (QLineEdit *edit :
             {ui.rs232ListenPort_lineeedit, ui.rs232KeepAliveInterval_lineeedit, ui.rs232KeppAliveRetryTimes_lineedit,
              ui.rs232PacketLength_lineedit, ui.rs232SerialFrameInterval_lineedit, ui.rs232ReconnectInterval_lineedit,
              ui.rs232RegisterString_lineedit, ui.rs232ServerAddr1_lineedit, ui.rs232ServerPort1_lineedit,
              ui.rs232ServerAddr2_lineedit, ui.rs232ServerPort2_lineedit})
            UserEdits::keepTypedWhileOff(edit);
    }
}

namespace {

unsigned partOfTab(int tab)
{
    switch (tab) {
    case SERIAL_TAB_BASIC:
        return ReadLedger::GatewayBasic;
    case SERIAL_TAB_RS485:
        return ReadLedger::GatewayRs485;
    case SERIAL_TAB_RS232:
        return ReadLedger::GatewayRs232;
    default:
        return ReadLedger::NoPart;
    }
}

} // namespace

// Returns a reference into the state shared through the host, so assigning to the call's result
// changes the index for everyone who reads it. receiveRecord chooses the tab to fill by this
// number alone.
int &GatewayPage::serialTabIndex()
{
    return host.shared().serialTabIndex;
}

// isVisible is false as soon as a parent is hidden, so a widget on a tab that is not current
// counts as not shown even if its own frame is visible.
bool GatewayPage::shown(const QWidget *widget) const
{
    return widget->isVisible();
}

// Both states include those of the parents: an edit in a hidden frame comes out as not visible,
// and one in a disabled frame as not enabled. Hiding or greying a frame therefore changes what the
// checks of a save see.
Field GatewayPage::field(const QLineEdit *edit) const
{
    Field f;
    f.text = edit->text();
    // A value the user did not change goes back as read: no check looks at it.
    f.visible = edit->isVisible() && userChanged(edit);
    f.enabled = edit->isEnabled();
    return f;
}

void GatewayPage::applyVisibility(const QVector<Visibility> &list)
{
    // The entries are applied in list order, so the last one wins if a name occurs twice. A name
    // for which no widget is found is skipped.
    for (const Visibility &v : list) {
        if (QWidget *w = tableWidget(v.name))
            w->setVisible(v.visible);
    }
}

// A name that set-up did not meet is looked up on its first use and kept.
QWidget *GatewayPage::tableWidget(const char *name)
{
    auto it = tableWidgets.constFind(name);
    // insert returns an iterator to the new entry, so the return below is valid on both paths. A
    // null result is kept as well, which spares a second search for a name the form does not have.
    if (it == tableWidgets.cend())
        it = tableWidgets.insert(name, host.formIndex().find<QWidget>(QLatin1String(name)));
    return *it;
}

// Runs the visibility tables over their possible arguments only to collect the widget names; the
// show or hide values are ignored. Doing this at set-up means later mode and protocol changes find
// their widgets in tableWidgets without searching the form.
void GatewayPage::resolveTables()
{
    const FormIndex &window = host.formIndex();
    auto resolve = [&](const char *name) {
        // The tables repeat many names over the combinations, so a name already met is not
        // searched for again.
        if (!tableWidgets.contains(name))
            tableWidgets.insert(name, window.find<QWidget>(QLatin1String(name)));
    };
    auto resolveAll = [&](const QVector<Visibility> &list) {
        for (const Visibility &v : list)
            resolve(v.name);
    };
    // Every model character, cloud mode and protocol that the tables tell apart.
    const QChar models[] = {QChar(), QLatin1Char('4'), QLatin1Char('5'), QLatin1Char('7'), QLatin1Char('8')};
    // Walks the mode codes as plain integers from CLOUD_MODE_NONE to CLOUD_MODE_AZURE. A code
    // outside that range needs no change here to work: tableWidget looks up its names on first
    // use.
    for (int mode = CLOUD_MODE_NONE; mode <= CLOUD_MODE_AZURE; ++mode) {
        for (QChar model3 : models) {
            resolveAll(modeFrames(mode, model3, false));
            resolveAll(modeFrames(mode, model3, true));
        }
    }
    for (int protocol = 0; protocol <= 4; ++protocol) {
        for (QChar model3 : models)
            resolveAll(protocolFrames(protocol, model3));
    }
    // Builds a model name for each pair of characters at positions 2 and 3. With '4' and '5' the
    // name is "RK457", whose character 3, counted from 0, is '5'. Each name is tried both as a
    // serial gateway and as another model.
    for (QChar c2 : models) {
        for (QChar c3 : models) {
            const QString name = QStringLiteral("RK") + c2 + c3 + QStringLiteral("7");
            resolveAll(modelFrames(name, false));
            resolveAll(modelFrames(name, true));
        }
    }
    for (const char *name : kRs232Marked)
        resolve(name);
    for (const char *name : kBasicMarked)
        resolve(name);
}

// ---- Profile ----

void GatewayPage::applyProfile(const DeviceProfile &profile)
{
    // A save or a display that changed only an application mode changes
    // nothing here.
    const DeviceProfile model = modelPart(profile);
    // profileApplied lets the first profile through even if it equals a default DeviceProfile.
    // Without that flag such a profile would never reach the widgets.
    if (profileApplied && model == appliedProfile)
        return;
    appliedProfile = model;
    profileApplied = true;
    applyModelWidgets(profile);
}

// Fits the combos, frames and address validators to the connected model. The model name comes from
// the shared device info and not from the profile, so it has to be in place before the profile is
// applied.
void GatewayPage::applyModelWidgets(const DeviceProfile &profile)
{
    const QString name = host.shared().lastDeviceInfo.productName;

    // Cloud modes offered on the basic tab; none is current until a record
    // of the tab selects the device's.
    QVector<DeviceProfile::CloudMode> listed;
    // Reads the combo back into a list so that it is refilled only when the offered modes really
    // differ. An unchanged list keeps its current item.
    for (int i = 0; i < ui.mudbusApplicationMode_cbx->count(); ++i)
        listed.append({ui.mudbusApplicationMode_cbx->itemText(i), ui.mudbusApplicationMode_cbx->itemData(i).toInt()});
    const QVector<DeviceProfile::CloudMode> modes = profile.cloudModes(true);
    if (listed != modes) {
        {
            // Silences the combo while it is emptied and filled, since clear and the first addItem
            // each change the current index and would run the mode's slots on a half-built list.
            const QSignalBlocker blocker(ui.mudbusApplicationMode_cbx);
            ui.mudbusApplicationMode_cbx->clear();
            for (const DeviceProfile::CloudMode &m : modes)
                ui.mudbusApplicationMode_cbx->addItem(m.text, m.code);
            ui.mudbusApplicationMode_cbx->setCurrentIndex(0);
        }
        // Outside the blocker, the step from 0 to -1 is a real index change and is signalled once,
        // so listeners learn that no mode is current. Setting -1 inside the block would leave
        // nothing to signal here.
        ui.mudbusApplicationMode_cbx->setCurrentIndex(-1);
        // The earlier unlisted mode belonged to the old list. With the flag cleared and no current
        // item, selectedMode gives CLOUD_MODE_NONE until showBasic shows a record.
        deviceModeUnlisted = false;
    }

    // Network types, the same items as the General page's.
    QVector<DeviceProfile::NetworkType> types;
    for (int i = 0; i < ui.mudbusNetworkType_cbx->count(); ++i)
        types.append({ui.mudbusNetworkType_cbx->itemText(i), ui.mudbusNetworkType_cbx->itemData(i).toInt()});
    // The wanted texts are translated before the comparison because the combo holds translated
    // texts. A different translation thus counts as a change and refills the combo too.
    QVector<DeviceProfile::NetworkType> wanted;
    for (const DeviceProfile::NetworkType &t : profile.networkTypes)
        wanted.append({QCoreApplication::translate("korvenaMain", t.text.toUtf8().constData()), t.code});
    if (types != wanted) {
        ui.mudbusNetworkType_cbx->clear();
        for (const DeviceProfile::NetworkType &t : wanted)
            ui.mudbusNetworkType_cbx->addItem(t.text, t.code);
        // After the refill the first item is current, so the index remembered by showBasic is put
        // back. With -1 there is nothing to restore and the first item stays.
        if (host.shared().networkTypeIndex != -1)
            ui.mudbusNetworkType_cbx->setCurrentIndex(host.shared().networkTypeIndex);
    }

    applyVisibility(modelFrames(name, profile.modelGroup == DeviceProfile::SerialGatewayGroup));

    // Server addresses: host names only above protocol version 18, four
    // bytes as people write them up to it.
    for (QLineEdit *edit : {ui.rs232ServerAddr1_lineedit, ui.rs232ServerAddr2_lineedit, ui.mudbusServerAddr1_lineedit,
                            ui.mudbusServerAddr2_lineedit})
        AddressValidator::install(edit, profile.hostNameAddresses);
}

// ---- Tabs and reads ----

void GatewayPage::tabBarClicked(int index)
{
    // A click on the bar beside the tabs reads nothing and leaves the timer.
    if (index < SERIAL_TAB_BASIC || index > SERIAL_TAB_RS232)
        return;
    QTimer *timer = host.pageTimer(PageHost::Rs232StatusTimer);
    // Stopped for every tab first and started again below only for RS232 on a device that is not
    // LoRa. Leaving the RS232 tab thereby ends the status reads, and clicking it again starts a
    // fresh interval.
    timer->stop();
    const bool lora = host.profile().loraDevice;
    if (index == SERIAL_TAB_BASIC && lora)
        hideLoraBasicFrames();
    if (index == SERIAL_TAB_RS232) {
        if (!lora)
            timer->start(Timing::ms(Timing::DtuStatusRefresh));
        else
            hideLoraRs232Frames();
    }
    // Must be set before the request goes out: when the record arrives, receiveRecord fills the
    // tab named here.
    serialTabIndex() = index;
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), index);
    host.showBusy(true);
    host.beginRead();
    host.sendRequest(ACCESS_READ_SERIAL, QVariantList{map});
}

// Asks for the link status at each timeout. While the RS232 tab is current the request names that
// tab and the shared index is set to it; on another tab the map goes out empty and the index keeps
// its value.
void GatewayPage::rs232StatusTick()
{
    // Only a serial gateway has the link whose status this reads.
    if (host.profile().modelGroup != DeviceProfile::SerialGatewayGroup) {
        // The device can change while the timer runs, so the tick checks the model group itself
        // and ends the timer rather than relying on a tab click to do so.
        host.pageTimer(PageHost::Rs232StatusTimer)->stop();
        return;
    }
    QVariantMap map;
    if (ui.tabWidget_3->currentIndex() == SERIAL_TAB_RS232) {
        map.insert(QStringLiteral("readIndex"), int(SERIAL_TAB_RS232));
        serialTabIndex() = SERIAL_TAB_RS232;
        if (host.profile().loraDevice)
            hideLoraRs232Frames();
    }
    host.sendRequest(ACCESS_READ_DTU_STATUS, QVariantList{map});
}

// Hides the frames whatever protocolFrames says, so it has to run after rs232ProtocolChanged, as
// in showRs232. Fields inside hidden frames reach the save as not visible, and destinationsVisible
// becomes false with destIpAddr_frame.
void GatewayPage::hideLoraRs232Frames()
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui.rs232KeepAliveInterval_frame, ui.rs232KeepAliveRetryTimes_frame,
                                                        ui.reconnectionInterval_frame, ui.rs232RegisterString_frame,
                                                        ui.destIpAddr_frame})
        w->hide();
}

// Hides the server address, certificate, network type, PIN and APN frames. It runs on a click on
// the Basic tab, before the record arrives, and again after an RS232 record has been shown.
void GatewayPage::hideLoraBasicFrames()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.mudbusAwsServerAddr_frame, ui.mudbusBasic1_frame, ui.mudbusAwsCAFile_frame, ui.mudbusAwsCliCerFile_frame,
             ui.mudbusAwsCliKeyFile_frame, ui.mudbusNetType_frame, ui.MudbusPinCode_frame, ui.mudbusApn_frame,
             ui.mudbusAPNPwd_frame, ui.mudbusAPNUser_frame})
        w->hide();
}

// ---- Display ----

void GatewayPage::receiveRecord(const GET_MUDBUS_GENGERAL_INFO &record)
{
    // A status-only record updates the two link labels and nothing else. Returning here keeps it
    // out of shownTab and partRead, so a periodic status read can neither replace the values a
    // save falls back on nor overwrite an edit in progress.
    if (record.rs232StatusOnly) {
        ui.rs232ServerStatus1_label->setText(record.rs232ServerStatus1);
        ui.rs232ServerStatus1_label->setStyleSheet(linkStatusStyle(record.rs232ServerStatus1));
        ui.rs232ServerStatus2_label->setText(record.rs232ServerStatus2);
        ui.rs232ServerStatus2_label->setStyleSheet(linkStatusStyle(record.rs232ServerStatus2));
        return;
    }
    // The tab comes from the shared index, not from the record. An index outside the three tabs
    // drops the record before anything is displayed or remembered.
    const int tab = serialTabIndex();
    switch (tab) {
    case SERIAL_TAB_BASIC:
        showBasic(record);
        break;
    case SERIAL_TAB_RS485:
        showRs485(record);
        break;
    case SERIAL_TAB_RS232:
        showRs232(record);
        break;
    default:
        return;
    }
    // The saves hand this copy to the rules as "shown", the source of values for combos without a
    // current item. It is kept per tab, so reading one tab does not disturb what another falls
    // back on.
    shownTab[tab] = record;
    tabShown[tab] = true;
    // Comes after showBasic because the fields to offer depend on selectedMode, which reads the
    // combo and the unlisted mode that showBasic has just set.
    if (tab == SERIAL_TAB_BASIC)
        offerOnlyWritten();
    // Registers the record's values as read once the widgets show them. The save of the same tab
    // asks unread for this part before anything else.
    partRead(partOfTab(tab), GatewayRules::readValues(tab, record));
    if (host.profile().loraDevice) {
        applicationModeChanged();
        // Only the basic tab's record carries the report interval.
        if (tab == SERIAL_TAB_BASIC)
            ui.mudbusReportInterval_lineedit->setText(decimalText(record.reportingInterval));
    }
}

void GatewayPage::setAwsFramesEnabled(bool enabled)
{
    CertificateRows::setFramesEnabled(host.hostWindow(), CertificateFiles::GatewayAwsRows, enabled);
}

void GatewayPage::setTlsFramesEnabled(bool enabled)
{
    CertificateRows::setFramesEnabled(host.hostWindow(), CertificateFiles::GatewayMqttTlsRows, enabled);
}

// Changes a copy of the profile and hands it back whole, because the profile belongs to the host.
// applyProfile treats a change of modes alone as no change, so the model's widgets are not
// rebuilt.
void GatewayPage::setCurrentApplicationMode(int mode, bool deviceModeToo)
{
    DeviceProfile p = host.profile();
    p.currentApplicationMode = mode;
    if (deviceModeToo)
        p.deviceApplicationMode = mode;
    host.setProfile(p);
}

void GatewayPage::showBasic(const GET_MUDBUS_GENGERAL_INFO &r)
{
    const DeviceProfile &profile = host.profile();
    ui.mudbusAwsServerAddr_lineEdit->clear();
    if (profile.cloudModel) {
        // Comes first because the TLS step further down asks the host's profile for the current
        // mode and has to find this record's, not an earlier one.
        setCurrentApplicationMode(r.applicationMode, false);
        const int mode = r.applicationMode;
        const int item = ui.mudbusApplicationMode_cbx->findData(mode);
        // A mode the combo does not list shows no mode at all rather than
        // an earlier one, so that a save keeps the device's.
        deviceModeUnlisted = item < 0;
        // The flag and the mode are stored before the index changes, so a slot that the change
        // sets off and that reaches selectedMode already gets this record's mode.
        deviceMode = mode;
        ui.mudbusApplicationMode_cbx->setCurrentIndex(item);
        ui.mudbusApplicationMode_cbx->setPlaceholderText(
            deviceModeUnlisted ? GeneralDisplay::unlistedModeText(mode) : QString());
        // Enables the certificate rows that belong to the mode. For MQTT the TLS rows are switched
        // on here and then follow the record's TLS switch further down. A mode without a case
        // leaves both sets of rows as they were.
        switch (mode) {
        case CLOUD_MODE_TCP:
        case CLOUD_MODE_UDP:
        case CLOUD_MODE_IOT_CLOUD:
        case CLOUD_MODE_ALIYUN:
            setAwsFramesEnabled(false);
            setTlsFramesEnabled(false);
            break;
        case CLOUD_MODE_AWS:
            ui.mudbusAwsServerAddr_lineEdit->setText(r.awsServerAddr);
            setAwsFramesEnabled(true);
            setTlsFramesEnabled(false);
            break;
        case CLOUD_MODE_MQTT:
            setTlsFramesEnabled(true);
            setAwsFramesEnabled(false);
            break;
        default:
            break;
        }
        ui.mudbusKeepAliveInterval_lineedit->setText(decimalText(r.keepAliveInterval));
        ui.mudbusReportInterval_lineedit->setText(decimalText(r.reportingInterval));
        ui.mudbusApn_lineEdit->setText(r.apn);
        ui.mudbusAPNUser_lineEdit->setText(r.apnUser);
        ui.mudbusAPNPwd_lineEdit->setText(r.apnPwd);
        ui.mudbusDescription_lineEdit->setText(r.description);
        ui.mudbusTcpkeepAlive_lineedit->setText(r.tcpKeepAlive);
        ui.mudbusBrokerAddr_lineEdit->setText(r.brokerAddr);
        ui.mudbusBrokerPort_lineEdit->setText(r.brokerPort);
        ui.mudbusClientID_lineEdit->setText(r.clientID);
        ui.mudbusConnectTimeout_lineEdit->setText(r.connectTimeout);
        ui.mudbusMqttKeepAliveInterval_lineEdit->setText(r.mqttKeepAliveInterval);

        // The text "0" or an empty one switches the heartbeat off, any other number on. This step
        // has to precede the response box below, because switching the heartbeat off also unchecks
        // that box.
        customHeartbeatClicked(decimal(r.customHeartbeatMode) != 0);
        const bool heartbeat = ui.mudbusCustomHeartbeat_cb->isChecked();
        ui.mudbusCustomHeartbeat_frame->setVisible(heartbeat);
        ui.mudbusRequireResponseCb_frame->setVisible(heartbeat);
        ui.mudbusResponseContent_frame->setVisible(heartbeat && ui.mudbusRequireResponse_cb->isChecked());
        ui.mudbusCustomContent_lineEdit->setText(r.customContent);
        ui.mudbusHeartbeatInterval_lineEdit->setText(r.heartbeatInterval);

        // Set after the heartbeat so that the record's own value stands. The content frame was
        // placed above from the box's earlier state and is set again here from the new one.
        ui.mudbusRequireResponse_cb->setChecked(decimal(r.requireResponse) != 0);
        requireResponseClicked(ui.mudbusRequireResponse_cb->isChecked());
        ui.mudbusResponseContent_frame->setVisible(ui.mudbusRequireResponse_cb->isChecked());

        ui.mudbusResponseContent_lineEdit->setText(r.responseContent);
        ui.mudbusServerAddr1_lineedit->setText(r.serverAddr1);
        ui.mudbusServerPort1_lineedit->setText(r.serverPort1);
        ui.mudbusServerAddr2_lineedit->setText(r.serverAddr2);
        ui.mudbusServerPort2_lineedit->setText(r.serverPort2);
        ui.mudbusServerStatus1_label->setText(r.serverStatus1);
        ui.mudbusServerStatus1_label->setStyleSheet(linkStatusStyle(r.serverStatus1));
        ui.mudbusServerStatus2_label->setText(r.serverStatus2);
        ui.mudbusServerStatus2_label->setStyleSheet(linkStatusStyle(r.serverStatus2));

        const bool userCre = decimal(r.mqttUserCre) != 0;
        ui.mudbusMqttUserCreEnable_cb->setChecked(userCre);
        // setChecked emits no clicked(), so the handler is called directly to enable or grey the
        // user name and password frames.
        mqttUserCreClicked(userCre);
        ui.mudbusMqttUserCreUsername_linEdit->setText(r.mqttUsername);
        ui.mudbusMqttUserCrePwdlinEdit->setText(r.mqttPwd);

        const bool tls = decimal(r.mqttTlsEnable) != 0;
        ui.mudbusMqttTlsEnable_cb->setChecked(tls);
        // Only MQTT ties the TLS rows to this switch. In the other modes the result of the switch
        // statement above has to stand.
        if (host.profile().currentApplicationMode == CLOUD_MODE_MQTT)
            setTlsFramesEnabled(tls);

        ui.modbusAliyunClientID_lineEdit->setText(r.aliyunClientID);
        ui.modbusAliyunProductKey_lineEdit->setText(r.aliyunProductKey);
        ui.modbusAliyunDeviceSecret_lineEdit->setText(r.aliyunDeviceSecret);
        ui.modbusAliyunKeepAliveInterval_lineEdit->setText(r.aliyunKeepAliveInterval);
        bool ok = false;
        const int qos = decimal(r.aliyunQoS, &ok);
        // The number is used as the item's index, so it has to be a valid one. With three items
        // "2" selects the last, while "3", "-1" or "abc" selects none.
        ui.modbusAliyunQoS_cbx->setCurrentIndex(ok && qos >= 0 && qos < ui.modbusAliyunQoS_cbx->count() ? qos : -1);
    }

    // From here on the fields are filled for every model, not only for those with cloud modes. A
    // network type the combo lacks gives -1, which saveBasic reports as networkTypeShown = false.
    ui.mudbusNetworkType_cbx->setCurrentIndex(ui.mudbusNetworkType_cbx->findData(r.networkType));
    ui.mudbusDataPollingInterval_lineedit->setText(QString::number(r.dataCollectInterval));
    ui.mudbusPinNum_lineEdit->setText(r.pinCode);
    // applyModelWidgets uses this index to select the same item again after refilling the combo.
    // It is -1 when the record's type is not listed.
    host.shared().networkTypeIndex = ui.mudbusNetworkType_cbx->currentIndex();
    if (profile.awsSupported || profile.dataSupported) {
        // The names of the files stored on the device, for the eye only:
        // Import sends only a file the user chose.
        CertificateRows::showStoredNames(host.hostWindow(), CertificateFiles::GatewayAwsRows,
                                         CertificateFiles::GatewayMqttTlsRows, r.caFilePath, r.cliCerFilePath,
                                         r.cliKeyFilePath);
    }
}

void GatewayPage::showRs485(const GET_MUDBUS_GENGERAL_INFO &r)
{
    ui.rs485Enabel_cb->setChecked(r.rs485Enable == 1);
    // The rate is matched against the item's text, the other three settings against the item's
    // data. An unlisted value clears the selection instead of leaving an earlier device's, and the
    // save then falls back on the record in "shown".
    ui.rs485BaudRate_cbx->setCurrentIndex(ui.rs485BaudRate_cbx->findText(QString::number(r.rs485BaudRate)));
    ui.rs485Databit_cbx->setCurrentIndex(indexOfNumber(ui.rs485Databit_cbx, r.rs485Databit));
    ui.rs485Stopbit_cbx->setCurrentIndex(indexOfNumber(ui.rs485Stopbit_cbx, r.rs485Stopbit));
    ui.rs485Parity_cbx->setCurrentIndex(indexOfNumber(ui.rs485Parity_cbx, r.rs485Parity));
    ui.rs485Bridge_cb->setChecked(r.bridgeLoraWanEnable != 0);
    ui.rs485BridgePort_lineedit->setText(r.bridgeLoraWanPort);
    const bool bridge = ui.rs485Bridge_cb->isChecked();
    // A LoRa device gets the bridge switch at all times, another device only when its record has
    // the bridge on. The port appears only with the bridge on.
    ui.rs485BridgeEnable_frame->setVisible(host.profile().loraDevice || bridge);
    ui.rs485BridgePort_frame->setVisible(bridge);
    // Called by hand because setChecked emits no clicked(); without it the settings could stay
    // greyed, or editable, from the previous record.
    rs485EnableClicked(ui.rs485Enabel_cb->isChecked());
}

void GatewayPage::showRs232(const GET_MUDBUS_GENGERAL_INFO &r)
{
    const bool lora = host.profile().loraDevice;
    if (lora)
        ui.rs232Protocol_frame->hide();
    ui.rs232Enable_cb->setChecked(r.rs232Enable == 1);
    ui.rs232BaudRate_cbx->setCurrentIndex(ui.rs232BaudRate_cbx->findText(QString::number(r.rs232BaudRate)));
    ui.rs232Databit_cbx->setCurrentIndex(indexOfNumber(ui.rs232Databit_cbx, r.rs232Databit));
    ui.rs232Stopbit_cbx->setCurrentIndex(indexOfNumber(ui.rs232Stopbit_cbx, r.rs232Stopbit));
    ui.rs232Parity_cbx->setCurrentIndex(indexOfNumber(ui.rs232Parity_cbx, r.rs232Parity));
    const int protocolIndex = ui.rs232Protocol_cbx->findData(r.rs232Protocol);
    // A protocol that is not listed leaves no current item. rs232ProtocolChanged then uses -1, and
    // the save passes the index -1 along.
    ui.rs232Protocol_cbx->setCurrentIndex(protocolIndex);

    ui.rs232KeepAliveInterval_lineeedit->setText(QString::number(r.rs232KeepAliveInterval));
    ui.rs232KeppAliveRetryTimes_lineedit->setText(QString::number(r.rs232KeppAliveRetryTimes));
    ui.rs232PacketLength_lineedit->setText(QString::number(r.rs232PacketLength));
    ui.rs232SerialFrameInterval_lineedit->setText(QString::number(r.rs232SerialFrameInterval));
    ui.rs232ReconnectInterval_lineedit->setText(QString::number(r.rs232ReconnectInterval));
    ui.rs232RegisterString_lineedit->setText(r.rs232RegisterString);

    ui.rs232ServerStatus1_label->setText(r.rs232ServerStatus1);
    ui.rs232ServerStatus1_label->setStyleSheet(linkStatusStyle(r.rs232ServerStatus1));
    ui.rs232ServerStatus2_label->setText(r.rs232ServerStatus2);
    ui.rs232ServerStatus2_label->setStyleSheet(linkStatusStyle(r.rs232ServerStatus2));

    ui.rs232ServerAddr1_lineedit->setText(r.rs232ServerAddr1);
    ui.rs232ServerPort1_lineedit->setText(r.rs232ServerPort1);
    ui.rs232ServerAddr2_lineedit->setText(r.rs232ServerAddr2);
    ui.rs232ServerPort2_lineedit->setText(r.rs232ServerPort2);
    // The listen port of the server protocols is the device's first port.
    ui.rs232ListenPort_lineeedit->setText(r.rs232ServerPort1);

    rs232EnableClicked(ui.rs232Enable_cb->isChecked());
    // Called even when the index stayed the same, since setCurrentIndex signals nothing then and
    // the frames also depend on the model name.
    rs232ProtocolChanged();

    // Has to follow rs232ProtocolChanged, whose table may show frames that a LoRa device keeps
    // hidden.
    if (lora) {
        hideLoraRs232Frames();
        hideLoraBasicFrames();
    }
}

// ---- Combos and check boxes ----

void GatewayPage::applicationModeChanged()
{
    const QVariant data = ui.mudbusApplicationMode_cbx->currentData();
    // Without a current item currentData is invalid, and the frames are those of CLOUD_MODE_NONE.
    const int mode = data.isValid() ? data.toInt() : CLOUD_MODE_NONE;
    const DeviceProfile &profile = host.profile();
    applyVisibility(modeFrames(mode, charAt(host.shared().lastDeviceInfo.productName, 3), false));
    if (mode == CLOUD_MODE_TCP || mode == CLOUD_MODE_UDP) {
        customHeartbeatClicked(false);
        requireResponseClicked(false);
    }
    // Runs after the table and the heartbeat handlers so that the LoRa choices override whatever
    // those showed or hid.
    if (profile.loraDevice) {
        ui.mudbusCellularSetting_gb->hide();
        ui.mudbusDeviceName_frame->hide();
        ui.mudbusReporting_frame->show();
        ui.frame_34->show();
    }
    changePasswordClicked(ui.mudbusChangePwd_cb->isChecked());
    offerOnlyWritten();
}

// Uses selectedMode rather than the combo's data, so for a mode the combo cannot list the fields
// are judged by the device's own mode and not by CLOUD_MODE_NONE.
void GatewayPage::offerOnlyWritten()
{
    // A field the Basic write skips for this model or mode would take a
    // value and the save would say "saved" without sending it.
    Page::offerOnlyWritten(GatewayRules::sources(SERIAL_TAB_BASIC), GeneralWrites::Write::SerialBasic, selectedMode());
}

void GatewayPage::rs232ProtocolChanged()
{
    const QVariant data = ui.rs232Protocol_cbx->currentData();
    // -1 stands for "no protocol" because 0 is itself one of the protocol codes, as the loop in
    // resolveTables shows.
    const int protocol = data.isValid() ? data.toInt() : -1;
    applyVisibility(protocolFrames(protocol, charAt(host.shared().lastDeviceInfo.productName, 3)));
}

// Each change empties the connection string, as text typed for one choice is not carried to the
// other. Index 0 needs the string alone, index 1 also shows the three certificate rows and the
// tip. Another index, such as -1, leaves the frames as they are.
void GatewayPage::azureModeChanged(int index)
{
    ui.modbusConnectStr_lineEdit->clear();
    if (index == 0) {
        ui.modbusConnectStr_frame->show();
        ui.mudbusAwsCAFile_frame->hide();
        ui.mudbusAwsCliCerFile_frame->hide();
        ui.mudbusAwsCliKeyFile_frame->hide();
        ui.connectStrTip->hide();
    } else if (index == 1) {
        ui.modbusConnectStr_frame->show();
        ui.mudbusAwsCAFile_frame->show();
        ui.mudbusAwsCliCerFile_frame->show();
        ui.mudbusAwsCliKeyFile_frame->show();
        ui.connectStrTip->show();
    }
}

// The three password fields are emptied on every call, not only when the box changes. The mode,
// heartbeat and response handlers call this too, so a password typed before one of those changes
// has to be entered again.
void GatewayPage::changePasswordClicked(bool checked)
{
    ui.mudbusOldPwd_lineedit->clear();
    ui.mudbusNewPwd_lineedit->clear();
    ui.mudbusReNewPwd_lineedit->clear();
    ui.mudbusChannelChangePwd_frame->setVisible(checked);
}

// Serves both the user's click and calls from code, hence the setChecked, which does nothing when
// the box already has that state.
void GatewayPage::requireResponseClicked(bool checked)
{
    ui.mudbusRequireResponse_cb->setChecked(checked);
    ui.mudbusResponseContent_frame->setVisible(checked);
    const QVariant data = ui.mudbusApplicationMode_cbx->currentData();
    const bool udp = data.isValid() && data.toInt() == CLOUD_MODE_UDP;
    // Only UDP without a required response hides the status labels: unchecked with UDP gives
    // false, unchecked with TCP gives true, and checked gives true in each mode.
    const bool labels = checked || !udp;
    ui.mudbusServerStatusTitle_label->setVisible(labels);
    ui.mudbusServerStatus1_label->setVisible(labels);
    ui.mudbusServerStatus2_label->setVisible(labels);
    changePasswordClicked(ui.mudbusChangePwd_cb->isChecked());
}

// Ties the response settings to the heartbeat. Switching it on leaves the response box as it is,
// and the content frame appears only if that box is checked too; switching it off also unchecks
// the box through requireResponseClicked.
void GatewayPage::customHeartbeatClicked(bool checked)
{
    ui.mudbusCustomHeartbeat_cb->setChecked(checked);
    ui.mudbusCustomHeartbeat_frame->setVisible(checked);
    ui.mudbusRequireResponseCb_frame->setVisible(checked);
    ui.mudbusResponseContent_frame->setVisible(checked && ui.mudbusRequireResponse_cb->isChecked());
    if (!checked)
        requireResponseClicked(false);
    changePasswordClicked(ui.mudbusChangePwd_cb->isChecked());
}

// Disables the frames rather than the edits. The edits inherit that state, so field() reports them
// as not enabled when the box is off.
void GatewayPage::mqttUserCreClicked(bool checked)
{
    ui.mudbusMqttUserCreUsername_frame->setEnabled(checked);
    ui.mudbusMqttUserCrePwd_frame->setEnabled(checked);
}

void GatewayPage::mqttTlsClicked(bool checked)
{
    // Follows the profile's current mode, which showBasic and saveBasic set, not the item just
    // picked in the combo.
    if (host.profile().currentApplicationMode == CLOUD_MODE_MQTT)
        setTlsFramesEnabled(checked);
}

void GatewayPage::rs485EnableClicked(bool checked)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ui.rs485BaudRate_cbx, ui.rs485Databit_cbx, ui.rs485Stopbit_cbx,
                                                        ui.rs485Parity_cbx, ui.rs485Bridge_cb,
                                                        ui.rs485BridgePort_lineedit})
        w->setEnabled(checked);
}

// Greys the settings without hiding or emptying them, so the frames stay as the protocol set them.
// The watched edits among them are registered with keepTypedWhileOff in setUp.
void GatewayPage::rs232EnableClicked(bool checked)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui.rs232BaudRate_cbx, ui.rs232Databit_cbx, ui.rs232Stopbit_cbx, ui.rs232Parity_cbx,
             ui.rs232ListenPort_lineeedit, ui.rs232Protocol_cbx, ui.rs232KeepAliveInterval_lineeedit,
             ui.rs232KeppAliveRetryTimes_lineedit, ui.rs232PacketLength_lineedit, ui.rs232SerialFrameInterval_lineedit,
             ui.rs232ReconnectInterval_lineedit, ui.rs232RegisterString_lineedit, ui.frame_25, ui.frame_30})
        w->setEnabled(checked);
}

// ---- Saves ----

void GatewayPage::showVerdict(const Verdict &verdict)
{
    QWidget *window = host.hostWindow();
    // Mark and message are independent: a verdict may colour an edit without a notice, or show a
    // notice without pointing at an edit. The focus is only moved together with a mark that was
    // found.
    if (!verdict.mark.isEmpty()) {
        if (auto *edit = host.formIndex().find<QLineEdit>(verdict.mark)) {
            edit->setStyleSheet(QLatin1String(kErrorEditStyle));
            if (verdict.focus)
                edit->setFocus();
        }
    }
    if (!verdict.message.isEmpty()) {
        // The texts are the window's own, in its translation context.
        const QByteArray text = verdict.message.toUtf8();
        const QString notice = explainedNotice(QCoreApplication::translate("korvenaMain", text.constData()), verdict.mark);
        // Created on the heap because show() returns at once and the box has to outlive this
        // function. The save that called it is abandoned right afterwards and does not wait for
        // the user.
        auto *box = new Message(window, QCoreApplication::translate("korvenaMain", "Attention"), notice, MESSAGE_NOTICE,
                                MESSAGE_BUTTONS_OK);
        box->show();
    }
}

// Sends the map and leaves the outcome to writeEnded, which may run long after the save has
// returned; the lambda therefore holds its own copy of modeBefore. A negative modeBefore means
// there is no mode to put back.
void GatewayPage::sendWrite(const QVariantMap &map, int modeBefore)
{
    host.showBusy(true);
    host.sendRequest(ACCESS_WRITE_SERIAL, QVariantList{map},
                     [this, modeBefore](RequestEnd end) { writeEnded(end, modeBefore); });
}

// The order is the same in all three saves: stop if the tab is unread, clear old error marks,
// collect the widgets, run the rules, ask refusedByDevice, and only then set the tab index and
// send. An early return leaves the index and the device untouched.
void GatewayPage::saveRs485()
{
    if (unread(ReadLedger::GatewayRs485))
        return;
    ui.rs485BridgePort_lineedit->setStyleSheet(QLatin1String(kNormalEditStyle));
    Rs485Input in;
    in.enabled = ui.rs485Enabel_cb->isChecked();
    in.baudrate = ui.rs485BaudRate_cbx->currentText();
    in.databits = ui.rs485Databit_cbx->currentData().toString();
    in.stopbits = ui.rs485Stopbit_cbx->currentData().toString();
    in.parity = ui.rs485Parity_cbx->currentData().toString();
    in.bridge = ui.rs485Bridge_cb->isChecked();
    in.bridgePort = field(ui.rs485BridgePort_lineedit);
    // For a combo without a current item currentText and currentData are empty, and the map takes
    // the value from this record instead.
    in.shown = shownTab[SERIAL_TAB_RS485];
    const Verdict verdict = checkRs485(in);
    if (verdict.failed) {
        showVerdict(verdict);
        return;
    }
    // The last check: every value as the device holds it.
    if (refusedByDevice())
        return;
    serialTabIndex() = SERIAL_TAB_RS485;
    sendWrite(withUserChanges(ReadLedger::GatewayRs485, ACCESS_WRITE_SERIAL, rs485Map(in)));
}

void GatewayPage::saveRs232()
{
    if (unread(ReadLedger::GatewayRs232))
        return;
    // Clears the marks of an earlier failed save, so that only the edit named by this verdict is
    // coloured. Every name in kRs232Marked has to exist on the form, as its widget is used
    // directly.
    for (const char *name : kRs232Marked)
        tableWidget(name)->setStyleSheet(QLatin1String(kNormalEditStyle));
    Rs232Input in;
    in.enabled = ui.rs232Enable_cb->isChecked();
    in.baudrate = ui.rs232BaudRate_cbx->currentText();
    in.databits = ui.rs232Databit_cbx->currentData().toString();
    in.stopbits = ui.rs232Stopbit_cbx->currentData().toString();
    in.parity = ui.rs232Parity_cbx->currentData().toString();
    // The index goes along with the protocol because toInt on missing data gives 0, which is also
    // a real protocol code. Only the index -1 tells "none selected" apart from protocol 0.
    in.protocolIndex = ui.rs232Protocol_cbx->currentIndex();
    in.protocol = ui.rs232Protocol_cbx->currentData().toInt();
    in.keepAlive = field(ui.rs232KeepAliveInterval_lineeedit);
    in.retryTimes = field(ui.rs232KeppAliveRetryTimes_lineedit);
    in.listenPort = field(ui.rs232ListenPort_lineeedit);
    in.packetLength = field(ui.rs232PacketLength_lineedit);
    in.frameInterval = field(ui.rs232SerialFrameInterval_lineedit);
    in.reconnect = field(ui.rs232ReconnectInterval_lineedit);
    in.registerString = field(ui.rs232RegisterString_lineedit);
    // False both when the protocol hides the frame and when hideLoraRs232Frames does. loraDevice
    // on the next line lets the rules tell these apart and keep a LoRa device's stored
    // destinations.
    in.destinationsVisible = ui.destIpAddr_frame->isVisible();
    in.loraDevice = host.profile().loraDevice;
    in.addr1 = field(ui.rs232ServerAddr1_lineedit);
    in.port1 = field(ui.rs232ServerPort1_lineedit);
    in.addr2 = field(ui.rs232ServerAddr2_lineedit);
    in.port2 = field(ui.rs232ServerPort2_lineedit);
    in.protocolVersion = host.shared().lastDeviceInfo.int28;
    in.shown = shownTab[SERIAL_TAB_RS232];
    const Verdict verdict = checkRs232(in);
    if (verdict.failed) {
        showVerdict(verdict);
        return;
    }
    // The last check: every value as the device holds it.
    if (refusedByDevice())
        return;
    serialTabIndex() = SERIAL_TAB_RS232;
    sendWrite(withUserChanges(ReadLedger::GatewayRs232, ACCESS_WRITE_SERIAL, rs232Map(in)));
}

// The combo's item wins as soon as there is one, even if the device's mode is unlisted. Example:
// the device reports mode 9 and the combo has no such item, so 9 is returned and a save keeps it;
// once the user picks a listed mode, that one is returned.
int GatewayPage::selectedMode() const
{
    const QVariant data = ui.mudbusApplicationMode_cbx->currentData();
    if (data.isValid())
        return data.toInt();
    // Nothing picked while the device's mode is one the combo cannot show.
    return deviceModeUnlisted ? deviceMode : CLOUD_MODE_NONE;
}

// Besides sending the Basic tab's values, this moves the profile to the new mode before the device
// has answered, so the certificate rows and channel edits below follow it at once.
void GatewayPage::saveBasic()
{
    if (unread(ReadLedger::GatewayBasic))
        return;
    for (const char *name : kBasicMarked)
        tableWidget(name)->setStyleSheet(QLatin1String(kNormalEditStyle));

    const DeviceProfile &profile = host.profile();
    BasicInput in;
    in.mode = selectedMode();
    in.productName = host.shared().lastDeviceInfo.productName;
    in.protocolVersion = host.shared().lastDeviceInfo.int28;
    in.aliyunModel = profile.aliyunModel;
    in.changePassword = ui.mudbusChangePwd_cb->isChecked();
    in.oldPwd = ui.mudbusOldPwd_lineedit->text();
    in.newPwd = ui.mudbusNewPwd_lineedit->text();
    in.reNewPwd = ui.mudbusReNewPwd_lineedit->text();
    in.networkType = ui.mudbusNetworkType_cbx->currentData().toInt();
    // False only when a record has been shown and its network type was not in the combo. An index
    // of -1 before the first record still counts as shown, because there is no record value to
    // fall back on.
    in.networkTypeShown = ui.mudbusNetworkType_cbx->currentIndex() >= 0 || !tabShown[SERIAL_TAB_BASIC];
    in.pinCode = ui.mudbusPinNum_lineEdit->text();
    in.apn = ui.mudbusApn_lineEdit->text();
    in.apnUser = ui.mudbusAPNUser_lineEdit->text();
    in.apnPwd = ui.mudbusAPNPwd_lineEdit->text();
    in.connectString = field(ui.modbusConnectStr_lineEdit);
    in.awsServerAddr = field(ui.mudbusAwsServerAddr_lineEdit);
    in.description = ui.mudbusDescription_lineEdit->text();
    in.keepAlive = field(ui.mudbusKeepAliveInterval_lineedit);
    in.reporting = field(ui.mudbusReportInterval_lineedit);
    in.dataPolling = field(ui.mudbusDataPollingInterval_lineedit);
    in.tcpKeepAlive = field(ui.mudbusTcpkeepAlive_lineedit);
    in.customHeartbeat = ui.mudbusCustomHeartbeat_cb->isChecked();
    in.customHeartbeatVisible = ui.mudbusCustomHeartbeat_cb->isVisible();
    in.customContent = ui.mudbusCustomContent_lineEdit->text();
    in.heartbeatInterval = field(ui.mudbusHeartbeatInterval_lineEdit);
    in.requireResponse = ui.mudbusRequireResponse_cb->isChecked();
    in.requireResponseVisible = ui.mudbusRequireResponse_cb->isVisible();
    in.responseContent = ui.mudbusResponseContent_lineEdit->text();
    in.brokerAddr = ui.mudbusBrokerAddr_lineEdit->text();
    in.clientId = ui.mudbusClientID_lineEdit->text();
    in.brokerPort = field(ui.mudbusBrokerPort_lineEdit);
    in.connectTimeout = field(ui.mudbusConnectTimeout_lineEdit);
    in.mqttKeepAlive = field(ui.mudbusMqttKeepAliveInterval_lineEdit);
    in.mqttTls = ui.mudbusMqttTlsEnable_cb->isChecked();
    in.mqttUserCre = ui.mudbusMqttUserCreEnable_cb->isChecked();
    in.mqttUsername = field(ui.mudbusMqttUserCreUsername_linEdit);
    in.mqttPassword = field(ui.mudbusMqttUserCrePwdlinEdit);
    in.aliyunClientId = field(ui.modbusAliyunClientID_lineEdit);
    in.aliyunProductKey = field(ui.modbusAliyunProductKey_lineEdit);
    in.aliyunDeviceSecret = field(ui.modbusAliyunDeviceSecret_lineEdit);
    in.aliyunKeepAlive = field(ui.modbusAliyunKeepAliveInterval_lineEdit);
    in.aliyunQoS = ui.modbusAliyunQoS_cbx->currentText();
    in.serverAddr1 = ui.mudbusServerAddr1_lineedit->text();
    in.serverPort1 = ui.mudbusServerPort1_lineedit->text();
    in.serverAddr2 = ui.mudbusServerAddr2_lineedit->text();
    in.serverPort2 = ui.mudbusServerPort2_lineedit->text();
    in.serverPortsVisible = ui.mudbusTcpDestIpAddr_frame->isVisible();
    // Address and port are one destination: changing either has both checked, while a destination
    // left alone goes back as the device gave it.
    in.server1Changed = userChanged(QStringLiteral("mudbusServerAddr1_lineedit"))
        || userChanged(QStringLiteral("mudbusServerPort1_lineedit"));
    in.server2Changed = userChanged(QStringLiteral("mudbusServerAddr2_lineedit"))
        || userChanged(QStringLiteral("mudbusServerPort2_lineedit"));
    in.shown = shownTab[SERIAL_TAB_BASIC];

    const Verdict verdict = checkBasic(in);
    if (verdict.failed) {
        showVerdict(verdict);
        return;
    }
    // The last check: every value as the device holds it.
    if (refusedByDevice())
        return;

    const QVariantMap map = withUserChanges(ReadLedger::GatewayBasic, ACCESS_WRITE_SERIAL, basicMap(in));
    // Read from the finished map rather than from in.mode, because basicMap and withUserChanges
    // have the last word on what is sent. The profile must match the request.
    const int mode = map.value(QStringLiteral("applicationMode")).toInt();
    DeviceProfile withMode = profile;
    // Taken before setProfile, since profile is a reference and may already show the new mode
    // afterwards. This is the value writeEnded restores.
    const int modeBefore = profile.deviceApplicationMode;
    withMode.deviceApplicationMode = mode;
    host.setProfile(withMode);
    serialTabIndex() = SERIAL_TAB_BASIC;
    // A new password becomes the window's once the device has taken it (the
    // worker's report), not here.
    // Should the write fail, the device's own mode comes back (writeEnded).
    sendWrite(map, modeBefore);

    // The file rows follow the saved mode.
    setCurrentApplicationMode(mode, false);
    // Azure IoT Hub, which only this tab offers, takes its certificates on
    // the AWS rows.
    CertificateRows::applySavedMode(host.hostWindow(), CertificateFiles::GatewayAwsRows,
                                    CertificateFiles::GatewayMqttTlsRows,
                                    mode == CLOUD_MODE_AZURE ? CLOUD_MODE_AWS : mode,
                                    ui.mudbusMqttTlsEnable_cb->isChecked());
    // The maker's cloud runs the channel table itself.
    for (QLineEdit *edit : {ui.modbusChannelNum_lineedit, ui.modbusChannelNum2_lineedit, ui.modbusChannelNum3_lineedit,
                            ui.modbusChannelNum4_lineedit, ui.modbusChannelNum5_lineedit, ui.modbusChannelNum6_lineedit,
                            ui.modbusChannelNum7_lineedit, ui.modbusChannelNum8_lineedit})
        edit->setEnabled(mode != CLOUD_MODE_IOT_CLOUD);
}

// Drops what is remembered about the device but does not empty the widgets. Clearing
// profileApplied makes the next profile run through applyModelWidgets even if it equals the last
// one, and the empty records keep one device's values out of another's save.
void GatewayPage::forgetDevice()
{
    for (int tab = 0; tab < 3; ++tab) {
        shownTab[tab] = GET_MUDBUS_GENGERAL_INFO();
        tabShown[tab] = false;
    }
    deviceModeUnlisted = false;
    deviceMode = CLOUD_MODE_NONE;
    forgetUnwritten();
    appliedProfile = DeviceProfile();
    profileApplied = false;
}

// Puts the old mode back only after a write that really failed on a live connection. Example: the
// mode was 1 and the save set 3; Done leaves 3, a failure restores 1, and a negative modeBefore
// changes nothing.
void GatewayPage::writeEnded(RequestEnd end, int modeBefore)
{
    // The window is closing, or the device has gone with its profile.
    if (end == RequestEnd::Done || modeBefore < 0 || end == RequestEnd::Closing || !host.connectionState().live)
        return;
    // Starts from the host's present profile, not from one captured at the save, so other changes
    // made to it while the write was under way are kept.
    DeviceProfile p = host.profile();
    p.deviceApplicationMode = modeBefore;
    host.setProfile(p);
}
