/*
 * Fits the General and Application settings pages to the connected controller, fills them from the
 * records it sends, and turns them back into write requests. A profile first decides which widgets
 * and list items exist for the model; opening a page then requests a record, whose arrival fills
 * the fields and registers the values as read. A save collects the fields, leaves out of the
 * checks what the user did not change, marks a refused field red, or sends the request. Values the
 * lists cannot show are held aside and written back unless the user picks another. The widget
 * tables have to be resolved in setUp before a mode change or a save can work.
 */
#include "generalpage.h"

#include "link/devicefield.h"

#include "dialogs/addressvalidator.h"
#include "dialogs/settingsnotice.h"

#include "dialogs/message.h"
#include "link/settingsfile.h"
#include "pages/general/core/applicationsave.h"
#include "pages/general/core/generaldisplay.h"
#include "pages/general/core/generalsave.h"
#include "pages/general/core/saverules.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"
#include "worker/generalwrites.h"
#include "worker/modelflags.h"

#include <QCoreApplication>

using CertificateFiles::AwsRows;
using CertificateFiles::MqttTlsRows;

namespace {

// Looks up a source text in the "korvenaMain" context, the one the save rules mark their notices
// with.
QString translated(const char *text)
{
    return QCoreApplication::translate("korvenaMain", text);
}

// For source texts that travel as QString, such as a Failure's message. The lookup key is the
// text's UTF-8 bytes, and a text without a translation comes back unchanged, so the caller must
// pass the source text and not one already translated.
QString translated(const QString &text)
{
    return QCoreApplication::translate("korvenaMain", text.toUtf8().constData());
}

// Tests the model name by position, counted from 0: in "RK44-P4" both index 2 and index 3 hold
// '4'. A name too short for the index matches no character, so an empty name takes neither the '4'
// nor the '5' branch of the callers.
bool charAtIs(const QString &text, int i, char c)
{
    return i < text.size() && text.at(i) == QLatin1Char(c);
}

// A combo's current item data as an int; 0 without a current item.
int currentCode(const QComboBox *combo)
{
    // An invalid QVariant converts to 0, which is how a combo with no current item ends up with
    // code 0.
    return combo->currentData(Qt::UserRole).toInt();
}

// Reads a record's flag text: "1" or "2" is on, "0" and an empty text are off, and a text that is
// no number has no value and so counts as off too.
bool flagOn(const QString &text)
{
    return SaveRules::number(text).value_or(0) != 0;
}

// The profile without what the pages write between records.
DeviceProfile recordPart(DeviceProfile p)
{
    // These fields are changed by receiveGeneral and saveGeneral through setProfile. Blanked on
    // both sides of the comparison in applyProfile, they cannot make an otherwise equal profile
    // look new. A further field that the pages write themselves has to be blanked here as well.
    p.deviceApplicationMode = CLOUD_MODE_NONE;
    p.currentApplicationMode = CLOUD_MODE_NONE;
    p.analogLow1.clear();
    p.analogHigh1.clear();
    p.analogLow2.clear();
    p.analogHigh2.clear();
    return p;
}

} // namespace

GeneralPage::GeneralPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent), certificateRows(host, this)
{
}

// Called once for each set-up step; steps other than the two tested here pass without effect.
void GeneralPage::setUp(SetUpStep step)
{
    if (step == CertificateButtonsStep)
        certificateRows.connectButtons();
    if (step == LoraAndSensorPagesStep) {
        // Fills the widget lists that cloudModeChanged, generalFields and saveGeneral walk
        // through. Until this has run they are empty, and a mode change would show or hide no mode
        // frame.
        resolveTables();
        watchPart(ReadLedger::General, GeneralSave::sources());
        watchPart(ReadLedger::Application, ApplicationSave::sources());
        // QComboBox emits activated only when the user picks an item, not on setCurrentIndex.
        // Filling the combo from a record therefore leaves the kept mode alone, while a choice by
        // the user drops it and lets the combo's own item be sent. The Application combo below
        // works the same way.
        connect(ui.cloudApplicationMode_cbx, QOverload<int>::of(&QComboBox::activated), this,
                [this] { keptCloudMode.reset(); });
        connect(ui.applicationMode_cbx, QOverload<int>::of(&QComboBox::activated), this,
                [this] { keptApplicationMode.reset(); });
    }
}

// Turns the object names of the rule tables into widget pointers once, so that mode changes and
// saves need no search by name.
void GeneralPage::resolveTables()
{
    const FormIndex &window = host.formIndex();
    // Names without a widget are dropped, because setShown and the style reset use each pointer
    // without testing it.
    auto resolve = [&window](const QStringList &names) {
        QWidgetList widgets;
        for (const QString &name : names) {
            if (QWidget *w = window.find<QWidget>(name))
                widgets.append(w);
        }
        return widgets;
    };
    modeFrameWidgets = resolve(GeneralDisplay::modeFrames());
    // Takes the mode codes as one unbroken range with both ends included. A mode outside it has no
    // entry, and cloudModeChanged then gets an empty list and shows no mode frame.
    for (int mode = CLOUD_MODE_NONE; mode <= CLOUD_MODE_AZURE; ++mode)
        modeShownWidgets.insert(mode, resolve(GeneralDisplay::shownForMode(mode)));
    // Unlike the lists above, this one keeps a name whose widget is not found, with a null
    // pointer; generalFields tests for it and treats such a widget as not visible.
    for (const QString &name : GeneralSave::gatingWidgets())
        gatingWidgets.append({name, window.find<QWidget>(name)});
    resetEditWidgets = resolve(GeneralSave::resetEdits());
    namedEdits = window.all<QLineEdit>();
}

QWidget *GeneralPage::widget(const QString &name) const
{
    return host.formIndex().find<QWidget>(name);
}

// Sets the widgets' own visible flag, so the last call for a widget wins. Several methods here
// rely on that: they hide or show a broad group first and correct single members afterwards.
void GeneralPage::setShown(const QWidgetList &widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}

// The mode of the item selected in the combo, which is 0 while none is. A mode the device holds
// but the list lacks is in keptCloudMode, so code that needs the mode a save would send has to ask
// that first.
int GeneralPage::cloudMode() const
{
    return currentCode(ui.cloudApplicationMode_cbx);
}

// The profile is set as a whole, so the current one is copied and only the mode in it replaced.
void GeneralPage::setCurrentApplicationMode(int mode)
{
    DeviceProfile p = host.profile();
    p.currentApplicationMode = mode;
    host.setProfile(p);
}

// Takes the untranslated message and the object name of the field it is about, which may be empty.
// The translation happens here.
void GeneralPage::showAttention(const QString &message, const QString &marked)
{
    auto *box = new Message(host.hostWindow(), translated("Attention"), explainedNotice(translated(message), marked),
                            MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->show();
}

// ---- Profile ----

void GeneralPage::applyProfile(const DeviceProfile &profile)
{
    // A profile that differs only in the pages' own fields is stored without touching the widgets.
    // Applying it in full would clear the selected cloud mode and rebuild the network list under
    // the user's hands. The first profile after forgetDevice is applied whatever it holds, since
    // profileApplied is false then.
    if (profileApplied && recordPart(profile) == recordPart(appliedProfile)) {
        appliedProfile = profile;
        return;
    }
    appliedProfile = profile;
    profileApplied = true;
    applyGeneralProfile(profile);
    applyApplicationProfile(profile);
}

// Works from the general to the particular: SMS support, the name's characters, the Aliyun models,
// then the model group. Later steps overrule earlier ones for the same widget, so the order of the
// blocks is part of the rules.
void GeneralPage::applyGeneralProfile(const DeviceProfile &profile)
{
    const QString name = host.shared().lastDeviceInfo.productName;

    // The feature mask: the SMS widgets and the cloud modes on offer.
    setShown({ui.smsCenterNum_label, ui.msgCenterNum_lineEdit, ui.smsCodeType_cbx, ui.smsCodeType_label},
             profile.smsSupported);
    // Only modes whose exact text is not yet in the list are added, so applying another profile
    // gives no duplicate items; items already there stay.
    QComboBox *modes = ui.cloudApplicationMode_cbx;
    for (const DeviceProfile::CloudMode &mode : profile.cloudModes(false)) {
        if (modes->findText(mode.text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            modes->addItem(mode.text, mode.code);
    }
    // Leaves no mode selected until receiveGeneral picks the one in the record; cloudMode() gives
    // 0 in the meantime.
    modes->setCurrentIndex(-1);

    // The model name's characters.
    setShown({ui.awsServerAddr_frame, ui.awsCAFile_frame, ui.awsCliCerFile_frame, ui.awsCliKeyFile_frame,
              ui.cloudMode_frame, ui.inputSetting_gb},
             false);
    const QWidgetList cellularData{ui.apn_label,     ui.apn_lineEdit,  ui.pinPwd_label, ui.apnPwd_lineEdit,
                                   ui.pinUser_label, ui.apnUser_lineEdit};
    // The name's third character decides: '4' hides the cloud, interval and APN widgets, '5' shows
    // them. Any other character leaves them as they are, apart from cloudMode_frame, which was
    // hidden just above.
    if (charAtIs(name, 2, '4')) {
        setShown({ui.cloudMode_frame, ui.generalKeepAliveInterval_frame, ui.generalReportingIntl_frame}, false);
        setShown(cellularData, false);
    } else if (charAtIs(name, 2, '5')) {
        setShown({ui.cloudMode_frame, ui.generalKeepAliveInterval_frame, ui.generalReportingIntl_frame}, true);
        setShown(cellularData, true);
    }
    // Server addresses: host names only above protocol version 18, four
    // bytes as people write them up to it.
    for (QLineEdit *edit : {ui.serverAddr1_lineedit, ui.serverAddr2_lineedit})
        AddressValidator::install(edit, profile.hostNameAddresses);
    // Has to follow the SMS step at the top: an Aliyun model hides the SMS widgets even where the
    // profile says SMS is supported.
    const QWidgetList cellular{ui.networkType_cbx, ui.label_184, ui.pinNum_label, ui.pinNum_lineEdit};
    if (profile.aliyunModel) {
        setShown(cellular, false);
        setShown({ui.smsCenterNum_label, ui.msgCenterNum_lineEdit, ui.smsCodeType_label, ui.smsCodeType_cbx}, false);
    } else {
        setShown(cellular, true);
    }
    // cloudModeChanged hides this group for a LoRa device; showing it here brings it back when
    // another model follows.
    ui.cellularSetting_gb->show();

    // The model groups.
    const QWidgetList analogWidgets{ui.adcSetting_gb, ui.adcSetting_gb_2, ui.dataPollInterval_frame, ui.adcTip};
    // Groups not named here leave the analog widgets as they stand. For an analog model with "44"
    // as third and fourth characters, the third has already hidden the reporting interval and the
    // fourth shows it again, so this block must come after the name test.
    switch (profile.modelGroup) {
    case DeviceProfile::AnalogGroup:
        setShown(analogWidgets, true);
        if (charAtIs(name, 3, '4'))
            ui.generalReportingIntl_frame->show();
        break;
    case DeviceProfile::DigitalInputGroup:
    case DeviceProfile::SerialGatewayGroup:
        setShown(analogWidgets, false);
        break;
    default:
        break;
    }

    // The network types of the model.
    ui.networkType_cbx->clear();
    // The list was just emptied, and Qt makes the first item added to an empty combo the current
    // one. That item stays selected if no earlier index is remembered.
    for (const DeviceProfile::NetworkType &type : profile.networkTypes)
        ui.networkType_cbx->addItem(translated(type.text), type.code);
    // Restores the position that receiveGeneral stored, as clearing the list lost it. It is a
    // position and not a type code, so it only fits a list built from the same network types.
    if (host.shared().networkTypeIndex != -1)
        ui.networkType_cbx->setCurrentIndex(host.shared().networkTypeIndex);
}

// Uses the name's third character as the General page does: '4' shows the change report, '5' hides
// it, others leave it alone. The layout below is for the analog group only.
void GeneralPage::applyApplicationProfile(const DeviceProfile &profile)
{
    const QString name = host.shared().lastDeviceInfo.productName;
    if (charAtIs(name, 2, '4'))
        ui.anyChangeReportCb_frame->show();
    else if (charAtIs(name, 2, '5'))
        ui.anyChangeReportCb_frame->hide();
    if (profile.modelGroup != DeviceProfile::AnalogGroup)
        return;
    ui.reportBySmsCb_frame->setVisible(charAtIs(name, 2, '4'));
    const QRect report = ui.reportStatus_gb->geometry();
    // Puts the Save button 30 pixels under the report group: a group at y 200 with a height of 381
    // gives 200 + 381 + 30 = 611. The group's geometry is read at this moment, so a later change
    // of its height does not move the button by this line.
    ui.applicationSave_btn->move(ui.applicationSave_btn->x(), report.y() + report.height() + 30);
    ui.ussdPrefix_frame->hide();
}

// ---- General page ----

void GeneralPage::openGeneral()
{
    // Opens the page and starts one of three reads, tried in this order: the P4 page, the serial
    // gateway page, the plain General record. The first two return early, so the password reset
    // and the General request at the end are reached by the other models only.
    host.openMenuPage(2, QStringLiteral("general_frame"));
    host.beginRead();
    const DeviceProfile &p = host.profile();
    // Without a cloud the interval frames are hidden first; a LoRa device then gets the reporting
    // interval back, so the inner step has to come second.
    if (!p.cloudModel) {
        setShown({ui.mudbusBasic1_frame, ui.generalKeepAliveInterval_frame, ui.generalReportingIntl_frame}, false);
        if (p.loraDevice)
            setShown({ui.generalReportingIntl_frame, ui.mudbusReporting_frame}, true);
    }
    // The RK44-P4 first, whatever its other flags: all of its tabs.
    if (controllerFamily(host.shared().lastDeviceInfo.productName) == ControllerFamily::P4) {
        // With an entry handler set, the request is left to it; otherwise this page sends the read
        // and shows the busy state itself. The serial gateway branch below follows the same
        // pattern.
        if (p4Entry) {
            p4Entry();
        } else {
            host.sendRequest(ACCESS_READ_P4_PAGE, QVariantList{QVariantMap{{QStringLiteral("readIndex"), -1}}});
            host.showBusy(true);
        }
        return;
    }
    ui.scrollArea_2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui.scrollArea_2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (p.modbusModelA || p.modbusModelB) {
        if (serialGatewayEntry) {
            serialGatewayEntry();
        } else {
            host.showBusy(true);
            // The serial-gateway page fills the tab asked for with the record.
            const int tab = ui.tabWidget_3->currentIndex();
            // The index is read once and used for both the shared state and the request, so the
            // two name the same tab.
            host.shared().serialTabIndex = tab;
            host.sendRequest(ACCESS_READ_SERIAL, QVariantList{QVariantMap{{QStringLiteral("readIndex"), tab}}});
        }
        return;
    }
    // isVisibleTo asks whether the field would be on screen with the window showing, so a hidden
    // frame around it counts but the window's own state does not. The units are read only where
    // the analog fields are offered.
    if (ui.unit_lineEdit->isVisibleTo(host.hostWindow()))
        readAnalogUnits();
    ui.changePwd_cb->setChecked(false);
    ui.changePwd_frame->hide();
    // Also empties the three password fields, so nothing typed on an earlier visit is left when
    // the page opens again.
    changePasswordClicked(false);
    host.showBusy(true);
    host.sendRequest(ACCESS_READ_GENERAL, QVariantList());
}

// The units come from the settings file and not from the device, stored by input number and serial
// number. An input without a stored unit shows "mA"; saveGeneral writes them back.
void GeneralPage::readAnalogUnits()
{
    const SettingsFile settings;
    const QString serial = host.shared().lastDeviceInfo.serialNumber;
    const QString a = settings.aiUnit(1, serial);
    const QString b = settings.aiUnit(2, serial);
    ui.unit_lineEdit->setText(a.isEmpty() ? QStringLiteral("mA") : a);
    ui.unit2_lineEdit->setText(b.isEmpty() ? QStringLiteral("mA") : b);
}

void GeneralPage::cloudModeChanged()
{
    const int mode = cloudMode();
    const DeviceProfile &p = host.profile();
    // Hides the frames of all modes, then shows those of the selected one. The model rules below
    // correct that result and so have to stay after it.
    setShown(modeFrameWidgets, false);
    setShown(modeShownWidgets.value(mode), true);
    if (mode == CLOUD_MODE_TCP || mode == CLOUD_MODE_UDP) {
        // Unchecks the custom heartbeat and the required response and hides their frames. A
        // record's own heartbeat state therefore has to be filled in after the mode change, as
        // showCloudFields does.
        customHeartbeatClicked(false);
        requireResponseClicked(false);
        if (mode == CLOUD_MODE_TCP && charAtIs(host.shared().lastDeviceInfo.productName, 3, '8'))
            ui.tcpkeepAlive_frame->hide();
    }
    // A device flagged both analog and LoRa ends with the poll interval shown, since the LoRa
    // block runs second.
    if (p.analogModel)
        ui.dataPollInterval_frame->hide();
    if (p.loraDevice) {
        ui.deviceName_frame->hide();
        setShown({ui.generalReportingIntl_frame, ui.dataPollInterval_frame}, true);
        ui.cellularSetting_gb->hide();
    }
    if (!p.cloudModel)
        ui.deviceName_frame->hide();
    // Keeps the password frame as the checkbox has it, but empties the typed passwords: changing
    // the mode discards a password change that was begun.
    changePasswordClicked(ui.changePwd_cb->isChecked());
    offerOnlyWritten();
}

// The kept mode goes before the combo's, as in generalFields, so the fields on offer match the
// mode a save would send.
void GeneralPage::offerOnlyWritten()
{
    // A field the write skips for this model or mode would take a value and
    // the save would say "saved" without sending it.
    Page::offerOnlyWritten(GeneralSave::sources(), GeneralWrites::Write::General, keptCloudMode.value_or(cloudMode()));
}

// Clears the three fields whether the box was checked or unchecked. Other handlers call this with
// the box's present state, and that still discards what was typed.
void GeneralPage::changePasswordClicked(bool checked)
{
    ui.oldPwd_lineEdit->clear();
    ui.newPwd_lineEdit->clear();
    ui.reNewPwd_lineEdit->clear();
    ui.changePwd_frame->setVisible(checked);
}

void GeneralPage::requireResponseClicked(bool checked)
{
    // Sets the box as well, because this is also called from code with a state the box does not
    // have yet.
    ui.requireResponse_cb->setChecked(checked);
    ui.responseContent_frame->setVisible(checked);
    // The server status is hidden in one case only, UDP without a required response. UDP with a
    // response and TCP with or without one show it.
    const bool hideStatus = !checked && cloudMode() == CLOUD_MODE_UDP;
    setShown({ui.serverStatusTitle_label, ui.serverStatus1_label, ui.serverStatus2_label}, !hideStatus);
    changePasswordClicked(ui.changePwd_cb->isChecked());
}

// The required response hangs on the custom heartbeat. Switching the heartbeat off also switches
// the response off; switching it on shows the response box in the state it already had.
void GeneralPage::customHeartbeatClicked(bool checked)
{
    ui.customHeartbeat_cb->setChecked(checked);
    ui.customHeartbeat_frame->setVisible(checked);
    ui.requireResponseCb_frame->setVisible(checked);
    ui.responseContent_frame->setVisible(ui.requireResponse_cb->isChecked() && checked);
    if (!checked)
        requireResponseClicked(false);
    changePasswordClicked(ui.changePwd_cb->isChecked());
}

// The frames are disabled but stay on screen, so a save finds them in its visible set and not in
// its enabled set.
void GeneralPage::mqttUserCredentialsClicked(bool checked)
{
    ui.mattUserCreUsername_frame->setEnabled(checked);
    ui.mattUserCrePwd_frame->setEnabled(checked);
}

void GeneralPage::mqttTlsClicked(bool checked)
{
    // Goes by the mode of the last record or save, not by the item selected in the combo. With
    // MQTT picked but not yet saved, the certificate rows do not react to this box.
    if (host.profile().currentApplicationMode == CLOUD_MODE_MQTT)
        setMqttTlsFramesEnabled(checked);
}

void GeneralPage::setMqttTlsFramesEnabled(bool enabled)
{
    CertificateRows::setFramesEnabled(host.hostWindow(), MqttTlsRows, enabled);
}

void GeneralPage::receiveGeneral(const GET_GENGERAL_INFO &r)
{
    // Emptied first because only the AWS case below fills it; otherwise the address of an earlier
    // record would remain.
    ui.awsServerAddr_lineEdit->clear();
    // A copy, since the mode is written into the host's profile a few lines below; the model flags
    // tested here stay those from the start of the method.
    const DeviceProfile p = host.profile();
    QWidget *window = host.hostWindow();
    if (p.cloudModel) {
        setShown({ui.cloudMode_frame, ui.generalKeepAliveInterval_frame, ui.generalReportingIntl_frame}, true);
        // Has to come before showCloudFields, which looks at this mode to decide whether the TLS
        // flag governs the certificate rows.
        setCurrentApplicationMode(r.applicationMode);
        // A mode the list does not show is written back as the device holds it.
        const bool listed = GeneralDisplay::shownMode(r.applicationMode)
            && ui.cloudApplicationMode_cbx->findData(r.applicationMode) >= 0;
        // Holds the device's mode only when the list has no item for it. generalFields then sends
        // this value in place of the combo's 0, until the user picks an item.
        keptCloudMode = listed ? std::nullopt : std::optional<int>(r.applicationMode);
        // Shown as what it is while no item stands for it.
        ui.cloudApplicationMode_cbx->setPlaceholderText(
            listed ? QString() : GeneralDisplay::unlistedModeText(r.applicationMode));
        if (GeneralDisplay::shownMode(r.applicationMode)) {
            // For a displayable mode that this model's list lacks, findData gives -1: nothing is
            // selected and the placeholder text shows the mode. cloudModeChanged then works with
            // mode 0.
            ui.cloudApplicationMode_cbx->setCurrentIndex(ui.cloudApplicationMode_cbx->findData(r.applicationMode));
            cloudModeChanged();
            // Sets which certificate rows can be used in the record's mode. In MQTT mode this is
            // not final: showCloudFields sets the TLS rows again from the record's TLS flag.
            switch (GeneralDisplay::certificateFramesForRecord(r.applicationMode)) {
            case GeneralDisplay::BothDisabled:
                CertificateRows::setFramesEnabled(window, AwsRows, false);
                CertificateRows::setFramesEnabled(window, MqttTlsRows, false);
                break;
            case GeneralDisplay::AwsEnabled:
                ui.awsServerAddr_lineEdit->setText(r.awsServerAddr);
                CertificateRows::setFramesEnabled(window, AwsRows, true);
                CertificateRows::setFramesEnabled(window, MqttTlsRows, false);
                break;
            case GeneralDisplay::TlsEnabled:
                CertificateRows::setFramesEnabled(window, AwsRows, false);
                CertificateRows::setFramesEnabled(window, MqttTlsRows, true);
                break;
            case GeneralDisplay::FramesUnchanged:
                break;
            }
        }
        if (p.awsSupported || p.dataSupported)
            CertificateRows::showStoredNames(window, AwsRows, MqttTlsRows, r.caFilePath, r.cliCerFilePath,
                                             r.cliKeyFilePath);
        // Comes after cloudModeChanged, which unchecks the heartbeat options in the TCP and UDP
        // modes and would wipe the record's values if it ran last.
        showCloudFields(r);
        if (p.loraDevice) {
            cloudModeChanged();
            ui.cloudReportInterval_lineedit->setText(r.reportingInterval);
        }
    } else {
        setShown({ui.awsServerAddr_frame, ui.awsCAFile_frame, ui.awsCliCerFile_frame, ui.awsCliKeyFile_frame,
                  ui.cloudMode_frame},
                 false);
        if (p.loraDevice) {
            cloudModeChanged();
            ui.cloudReportInterval_lineedit->setText(r.reportingInterval);
        }
        cloudModeChanged();
    }

    ui.changePwd_cb->setChecked(false);
    ui.changePwd_frame->hide();
    // Kept for a code that the model's list does not offer. The combo is then at -1, and
    // generalFields takes this value instead.
    shownNetworkType = r.networkType;
    shownSmsCodeType = r.smsCodeType;
    ui.networkType_cbx->setCurrentIndex(ui.networkType_cbx->findData(r.networkType));
    ui.smsCodeType_cbx->setCurrentIndex(ui.smsCodeType_cbx->findData(r.smsCodeType));
    ui.msgCenterNum_lineEdit->setText(r.msgCenterNum);
    ui.pinNum_lineEdit->setText(r.pinCode);
    // Remembered so that applyGeneralProfile can select the same entry after it has rebuilt the
    // list.
    host.shared().networkTypeIndex = ui.networkType_cbx->currentIndex();
    ui.dataPollInterval_lineEdit->setText(QString::number(r.dataCollectInterval));

    // The scales go into the profile as well as into the fields. recordPart leaves them out of its
    // comparison, so storing them does not count as a new profile.
    if (host.profile().analogModel) {
        ui.osh_lineEdit->setText(r.osh);
        ui.osl_lineEdit->setText(r.osl);
        ui.osh2_lineEdit->setText(r.osh2);
        ui.osl2_lineEdit->setText(r.osl2);
        DeviceProfile shown = host.profile();
        shown.analogLow1 = r.osl;
        shown.analogLow2 = r.osl2;
        shown.analogHigh1 = r.osh;
        shown.analogHigh2 = r.osh2;
        host.setProfile(shown);
    }
    offerOnlyWritten();
    // Registers the record's values under the request's keys, now that the fields show them.
    // saveGeneral refuses to run for a part not yet read, and what the user leaves alone goes back
    // with these values.
    partRead(ReadLedger::General,
             GeneralSave::readValues(r, host.shared().lastDeviceInfo.productName, host.profile().smsSupported));
    host.showBusy(false);
}

void GeneralPage::showCloudFields(const GET_GENGERAL_INFO &r)
{
    ui.cloudKeepAliveInterval_lineedit->setText(GeneralDisplay::numberText(r.keepAliveInterval));
    ui.cloudReportInterval_lineedit->setText(GeneralDisplay::numberText(r.reportingInterval));
    ui.apn_lineEdit->setText(r.apn);
    ui.apnUser_lineEdit->setText(r.apnUser);
    ui.apnPwd_lineEdit->setText(r.apnPwd);
    ui.description_lineEdit->setText(r.description);
    ui.tcpkeepAlive_lineedit->setText(r.tcpKeepAlive);
    ui.brokerAddr_lineEdit->setText(r.brokerAddr);
    ui.brokerPort_lineEdit->setText(r.brokerPort);
    ui.clientID_lineEdit->setText(r.clientID);
    ui.connectTimeout_lineEdit->setText(r.connectTimeout);
    ui.mqttKeepAliveInterval_lineEdit->setText(r.mqttKeepAliveInterval);
    // Goes through the click handler so that the dependent frames follow the box. The heartbeat
    // comes before the response: with the heartbeat off this call unchecks the response too, and
    // the record's own response flag is applied afterwards.
    customHeartbeatClicked(flagOn(r.customHeartbeatMode));
    ui.customContent_lineEdit->setText(r.customContent);
    ui.heartbeatInterval_lineEdit->setText(r.heartbeatInterval);
    requireResponseClicked(flagOn(r.requireResponse));
    ui.responseContent_lineEdit->setText(r.responseContent);
    ui.serverAddr1_lineedit->setText(r.serverAddr1);
    ui.serverPort1_lineedit->setText(r.serverPort1);
    ui.serverAddr2_lineedit->setText(r.serverAddr2);
    ui.serverPort2_lineedit->setText(r.serverPort2);
    const bool userCredentials = flagOn(r.mqttUserCre);
    ui.mqttUserCreEnable_cb->setChecked(userCredentials);
    mqttUserCredentialsClicked(userCredentials);
    ui.mattUserCreUsername_linEdit->setText(r.mqttUsername);
    ui.mattUserCrePwdlinEdit->setText(r.mqttPwd);
    const bool tls = flagOn(r.mqttTlsEnable);
    ui.mqttTlsEnable_cb->setChecked(tls);
    // Outside MQTT mode the rows keep the state that the mode switch in receiveGeneral gave them.
    if (host.profile().currentApplicationMode == CLOUD_MODE_MQTT)
        setMqttTlsFramesEnabled(tls);
    ui.serverStatus1_label->setText(r.serverStatus1);
    ui.serverStatus1_label->setStyleSheet(GeneralDisplay::linkStatusStyle(r.serverStatus1));
    ui.serverStatus2_label->setText(r.serverStatus2);
    ui.serverStatus2_label->setStyleSheet(GeneralDisplay::linkStatusStyle(r.serverStatus2));
    ui.aliyunClientID_lineEdit->setText(r.aliyunClientID);
    ui.aliyunProductKey_lineEdit->setText(r.aliyunProductKey);
    ui.aliyunDeviceSecret_lineEdit->setText(r.aliyunDeviceSecret);
    ui.aliyunKeepAliveInterval_lineEdit->setText(r.aliyunKeepAliveInterval);
    // The level doubles as the item's index. "0", "1" and "2" select their item and an empty text
    // reads as 0; "3" or a text that is no number selects nothing.
    const std::optional<qint64> qos = SaveRules::number(r.aliyunQoS);
    ui.aliyunQoS_cbx->setCurrentIndex(qos && *qos >= 0 && *qos <= 2 ? int(*qos) : -1);
}

GeneralSave::Fields GeneralPage::generalFields() const
{
    GeneralSave::Fields f;
    // The kept mode wins over the combo, so a save made without picking a mode sends the device's
    // own one back.
    f.mode = keptCloudMode.value_or(cloudMode());
    // Takes the text of each line edit in the index, on screen or not; what is hidden is sorted
    // out through the sets built below.
    for (QLineEdit *edit : namedEdits) {
        f.text.insert(edit->objectName(), edit->text());
        if (edit->isReadOnly())
            f.readOnly.insert(edit->objectName());
    }
    // The enabled set is filled only from visible widgets and so is a subset of the visible set.
    // Qt's isEnabled already counts a disabled frame around the widget.
    for (const auto &gating : gatingWidgets) {
        if (gating.second && gating.second->isVisibleTo(host.hostWindow())) {
            f.visible.insert(gating.first);
            if (gating.second->isEnabled())
                f.enabled.insert(gating.first);
        }
    }
    f.changePassword = ui.changePwd_cb->isChecked();
    // A box left checked in a frame that the present mode hides does not count, so its dependent
    // fields are not asked for.
    f.customHeartbeat = ui.customHeartbeat_cb->isVisibleTo(host.hostWindow()) && ui.customHeartbeat_cb->isChecked();
    f.requireResponse = ui.requireResponse_cb->isVisibleTo(host.hostWindow()) && ui.requireResponse_cb->isChecked();
    f.mqttTls = ui.mqttTlsEnable_cb->isChecked();
    f.mqttUserCredentials = ui.mqttUserCreEnable_cb->isChecked();
    // A value the device holds that the model's list does not offer is
    // written back as read, not as 0.
    f.networkType = ui.networkType_cbx->currentIndex() < 0 ? shownNetworkType : currentCode(ui.networkType_cbx);
    f.smsCodeType = ui.smsCodeType_cbx->currentIndex() < 0 ? shownSmsCodeType : currentCode(ui.smsCodeType_cbx);
    f.aliyunQoS = ui.aliyunQoS_cbx->currentText();
    const DeviceProfile &p = host.profile();
    f.productName = host.shared().lastDeviceInfo.productName;
    f.protocolVersion = host.shared().lastDeviceInfo.int28;
    f.analogModel = p.analogModel;
    f.aliyunModel = p.aliyunModel;
    // What the user did not change goes back as read, unchecked.
    for (const ReadBaseline::Source &source : GeneralSave::sources()) {
        for (const QString &name : source.widgets) {
            if (!userChanged(name))
                f.untouched.insert(name);
        }
    }
    // Some checks look at the frame around a field instead of the field. Such a frame is marked
    // untouched along with its field, which needs the loop above to have finished; otherwise the
    // check would still look at a value the user never changed.
    for (const auto &frame : GeneralSave::framesOfFields()) {
        if (f.untouched.contains(QLatin1String(frame.second)))
            f.untouched.insert(QLatin1String(frame.first));
    }
    return f;
}

void GeneralPage::saveGeneral()
{
    // Without a read there are no values to send back for the untouched fields, so nothing is
    // checked or sent.
    if (unread(ReadLedger::General))
        return;
    // Takes off the red marks of an earlier refusal before the new checks set their own.
    for (QWidget *w : resetEditWidgets)
        w->setStyleSheet(QLatin1String(SaveRules::kNormalLineEditStyle));
    const GeneralSave::Fields fields = generalFields();
    if (const std::optional<GeneralSave::Failure> failure = GeneralSave::validate(fields)) {
        for (const QString &name : failure->red) {
            if (QWidget *w = widget(name))
                w->setStyleSheet(QLatin1String(SaveRules::kErrorLineEditStyle));
        }
        // The notice explains the first marked field; value(0) gives an empty name when the
        // failure marks none.
        showAttention(failure->message, failure->red.value(0));
        if (!failure->focus.isEmpty())
            widget(failure->focus)->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Asked only once the page's own checks have passed, and before anything is stored or changed.
    if (refusedByDevice())
        return;
    // The new password, if any, becomes the window's once the device has
    // taken it (the worker reports that).
    const QVariantMap map = GeneralSave::withoutUnshown(
        withUserChanges(ReadLedger::General, ACCESS_WRITE_GENERAL, GeneralSave::request(fields)), fields);
    // Taken from the finished map and not from the combo, so the profile follows the mode actually
    // sent.
    const int mode = map.value(QStringLiteral("applicationMode")).toInt();
    DeviceProfile p = host.profile();
    if (p.analogModel) {
        // A scale left as read is the device's four bytes: shown as its float.
        auto scaleText = [&map](const char *key) { return DeviceField::float32().shown(map.value(QLatin1String(key))); };
        p.analogLow1 = scaleText("osl");
        p.analogHigh1 = scaleText("osh");
        p.analogLow2 = scaleText("osl2");
        p.analogHigh2 = scaleText("osh2");
        SettingsFile settings;
        const QString serial = host.shared().lastDeviceInfo.serialNumber;
        bool stored = true;
        // The call stands left of "&& stored" so that it runs whatever happened before. If the
        // first unit cannot be stored, the second is still tried, and true && false keeps the
        // failure for a single notice. An empty field leaves the stored unit as it was.
        if (!ui.unit_lineEdit->text().isEmpty())
            stored = settings.setAiUnit(1, serial, ui.unit_lineEdit->text().trimmed()) && stored;
        if (!ui.unit2_lineEdit->text().isEmpty())
            stored = settings.setAiUnit(2, serial, ui.unit2_lineEdit->text().trimmed()) && stored;
        if (!stored)
            SettingsNotice::notStored(host.hostWindow(), tr("The analog input units are not remembered"));
    }
    // The page follows the saved mode at once; should the write fail, the
    // device's own mode comes back (writeEnded).
    const int modeBefore = p.deviceApplicationMode;
    p.deviceApplicationMode = mode;
    host.showBusy(true);
    // The earlier mode is captured by value, because the profile already holds the new one by the
    // time the write ends.
    host.sendRequest(ACCESS_WRITE_GENERAL, QVariantList{map},
                     [this, modeBefore](RequestEnd end) { writeEnded(end, modeBefore); });

    // From here on mqttTlsClicked judges by the saved mode, and the certificate rows are set to
    // match it.
    p.currentApplicationMode = mode;
    host.setProfile(p);
    CertificateRows::applySavedMode(host.hostWindow(), AwsRows, MqttTlsRows, mode, ui.mqttTlsEnable_cb->isChecked());
}

// ---- Application page ----

void GeneralPage::openApplication()
{
    host.openMenuPage(8, QStringLiteral("application_frame"));
    host.showBusy(true);
    host.beginRead();
    host.sendRequest(ACCESS_READ_APPLICATION, QVariantList());
}

// Only the exact text "0" means no regular report. Any other text, an empty one included, checks
// the box and shows the interval.
void GeneralPage::showRegularReport(const QString &time)
{
    const bool off = time == QLatin1String("0");
    ui.regularlyReport_cb->setChecked(!off);
    ui.reportInterval_frame->setVisible(!off);
    ui.regularlyReport_lineedit->setText(time);
}

void GeneralPage::receiveApplication(const GET_APPLICATION_INFO &r)
{
    ui.applicationMode_cbx->setCurrentIndex(0);
    ui.applicationMode_cbx->setCurrentIndex(ui.applicationMode_cbx->findData(r.applicationMode));
    // Same rule as for the cloud mode: a mode without an item is held for the save and shown as
    // placeholder text.
    keptApplicationMode = ui.applicationMode_cbx->currentIndex() < 0 ? std::optional<int>(r.applicationMode)
                                                                    : std::nullopt;
    ui.applicationMode_cbx->setPlaceholderText(
        keptApplicationMode ? GeneralDisplay::unlistedModeText(r.applicationMode) : QString());
    // Runs before the checkboxes are filled, because on an SMS or USSD device without a mode it
    // checks both SMS options itself; run later it would overwrite the record.
    applicationModeChanged();
    const DeviceProfile &p = host.profile();
    if (p.ussdSupported || p.smsSupported) {
        ui.ussdPrefix_lineedit->setText(r.ussdPrefix);
        ui.controllBySms_cb->setChecked(r.ControlledBySMS);
        // Sets the success reply to the same state and clears the failure reply, so the record's
        // two reply flags have to be applied after it.
        controlBySmsClicked(r.ControlledBySMS);
        ui.controlCenterNum1->setText(r.ControlCenterNum1);
        ui.controlCenterNum2->setText(r.ControlCenterNum2);
        ui.replyControlSucc_cb->setChecked(r.replyControlSucc);
        ui.replyControlFail_cb->setChecked(r.replyControlFail);
        showRegularReport(r.regularlyReportTime);
        ui.anyChangeReport_cb->setChecked(r.anyChangeReport);
        ui.keepAliveInterval_lineedit->setText(QString::number(r.keepAliveInterval));
        ui.ReportBySMS_cb->setChecked(r.reportBySMS);
        reportBySmsClicked(r.reportBySMS);
        // Remembered for a format the list does not offer; saveApplication sends it back while
        // nothing is selected.
        shownContentFormat = r.contentFormat;
        ui.contentFormat_cbx->setCurrentIndex(ui.contentFormat_cbx->findData(r.contentFormat));
        const QString numbers[] = {r.reportNum1, r.reportNum2, r.reportNum3, r.reportNum4, r.reportNum5, r.reportNum6};
        QLineEdit *const edits[] = {ui.reportNumber1, ui.reportNumber2, ui.reportNumber3,
                                    ui.reportNumber4, ui.reportNumber5, ui.reportNumber6};
        for (int i = 0; i < 6; ++i)
            edits[i]->setText(numbers[i]);
    }
    // A device reporting by its own channel may have neither SMS nor USSD, and then this is the
    // only part of the record shown.
    if (p.elawsSupported)
        showRegularReport(r.regularlyReportTime);
    // The SMS models without USSD read (and write) the same SMS settings.
    partRead(ReadLedger::Application,
             ApplicationSave::readValues(r, p.ussdSupported || p.smsSupported, p.elawsSupported));
    host.showBusy(false);
}

void GeneralPage::refitApplication()
{
    QWidget *contents = ui.scrollAreaWidgetContents;
    const QRect g = contents->geometry();
    const QRect save = ui.applicationSave_btn->geometry();
    // Sizes the scrolled contents to end 30 pixels under the Save button: a button at y 700 with
    // height 32 gives 762. Whatever moves the button or changes the height of the groups calls
    // this again.
    contents->setGeometry(g.x(), g.y(), g.width(), save.y() + save.height() + 30);
}

void GeneralPage::scrollApplicationToTop()
{
    QWidget *contents = ui.scrollAreaWidgetContents;
    QRect g = contents->geometry();
    g.moveTop(0);
    contents->setGeometry(g);
    // While the area is resizable it fits its contents to the viewport, which changes their size.
    // The rectangle noted before is therefore set once more afterwards.
    ui.scrollArea->setWidgetResizable(true);
    ui.scrollArea->setWidgetResizable(false);
    contents->setGeometry(g);
}

void GeneralPage::applicationModeChanged()
{
    const int mode = currentCode(ui.applicationMode_cbx);
    const DeviceProfile &p = host.profile();
    if (mode == CLOUD_MODE_USSD) {
        ui.keepAliveInterval_frame->hide();
        ui.ussdPrefix_frame->show();
        ui.regularlyReport_cb->setEnabled(true);
        setShown({ui.ackRequest_frame, ui.ackTimeout_frame, ui.maxRetries_frame}, false);
    } else if (mode == CLOUD_MODE_NONE && (p.ussdSupported || p.smsSupported)) {
        ui.keepAliveInterval_frame->hide();
        ui.ussdPrefix_frame->hide();
        // Switches both SMS options on along with the frames that belong to them. The handlers are
        // called directly so that the frames and heights are right before the groups are placed
        // below.
        ui.controllBySms_cb->setChecked(true);
        ui.regularlyReport_cb->setEnabled(true);
        controlBySmsClicked(true);
        ui.ReportBySMS_cb->setChecked(true);
        reportBySmsClicked(true);
        QWidget *basic = ui.basicSettingApp_gb;
        // Stacks the groups with 30 pixels between them, top down since each position needs the
        // one before: with the basic group at y 10 and 81 high, the control group starts at 10 +
        // 81 + 30 = 121.
        basic->setGeometry(basic->x(), basic->y(), basic->width(), 81);
        QWidget *control = ui.controlDevice_gb;
        control->move(control->x(), basic->y() + basic->height() + 30);
        QWidget *report = ui.reportStatus_gb;
        report->move(report->x(), control->y() + control->height() + 30);
    }
    // Offered is what the Application write sends: the keep-alive interval
    // in the IoT cloud mode and the USSD prefix in the USSD mode, on a
    // device with SMS or USSD; the SMS rows only there; the regular report
    // there and on the devices that report by their own channel.
    const bool sms = p.ussdSupported || p.smsSupported;
    // These two lines have the last word on both frames, whatever the branches above did: in USSD
    // mode on a device without SMS or USSD the prefix frame is hidden again.
    ui.keepAliveInterval_frame->setVisible(sms && mode == CLOUD_MODE_IOT_CLOUD);
    ui.ussdPrefix_frame->setVisible(sms && mode == CLOUD_MODE_USSD);
    if (!sms)
        setShown({ui.ackRequest_frame, ui.ackTimeout_frame, ui.maxRetries_frame}, false);
    ui.controlDevice_gb->setEnabled(sms);
    // For a device that only reports by its own channel the group stays enabled while the three
    // SMS frames in it are disabled, which leaves the regular report usable.
    ui.reportStatus_gb->setEnabled(sms || p.elawsSupported);
    for (QWidget *w : {ui.reportBySmsCb_frame, ui.anyChangeReportCb_frame, ui.reportBySMS_frame})
        w->setEnabled(sms);
    refitApplication();
}

void GeneralPage::controlBySmsClicked(bool checked)
{
    ui.ctrlCenterNum_frame->setVisible(checked);
    // The replies are reset to a default at each click: success follows the box, failure is off.
    // Code that shows stored values has to set them after this call.
    ui.replyControlSucc_cb->setChecked(checked);
    ui.replyControlFail_cb->setChecked(false);
    refitApplication();
}

void GeneralPage::regularReportClicked(bool checked)
{
    ui.reportInterval_frame->setVisible(checked);
}

void GeneralPage::reportBySmsClicked(bool checked)
{
    ui.reportBySMS_frame->setVisible(checked);
    QWidget *report = ui.reportStatus_gb;
    // The group is 381 pixels high with the SMS frame and shorter by that frame's height without
    // it: a frame of 200 leaves 181. Hiding a widget does not change its height(), so the
    // subtraction still works after the line above.
    const int height = checked ? 381 : 381 - ui.reportBySMS_frame->height();
    report->setGeometry(report->x(), report->y(), report->width(), height);
    ui.regularlyReport_cb->setEnabled(true);
    refitApplication();
}

void GeneralPage::ackRequestClicked(bool checked)
{
    // The timeout and retry frames belong to the USSD mode; in another mode the click changes
    // nothing.
    if (currentCode(ui.applicationMode_cbx) != CLOUD_MODE_USSD || ui.applicationMode_cbx->currentIndex() < 0)
        return;
    setShown({ui.ackTimeout_frame, ui.maxRetries_frame}, checked);
    refitApplication();
}

void GeneralPage::saveApplication()
{
    if (unread(ReadLedger::Application))
        return;
    ApplicationSave::Fields f;
    const QVariant mode = ui.applicationMode_cbx->currentData(Qt::UserRole);
    // Without a selected item the mode keeps the default of Fields, unless a kept mode replaces it
    // just below.
    if (mode.isValid())
        f.mode = mode.toInt();
    if (keptApplicationMode)
        f.mode = *keptApplicationMode;
    f.ussdPrefix = ui.ussdPrefix_lineedit->text();
    f.keepAliveInterval = ui.keepAliveInterval_lineedit->text();
    f.ackRequest = ui.ackRequest_cb->isChecked();
    f.ackTimeout = ui.ackTimeout_lineEdit->text();
    f.ackTimeoutShown = ui.ackTimeout_lineEdit->isVisibleTo(host.hostWindow());
    f.maxRetries = ui.maxRetries_lineEdit->text();
    f.maxRetriesShown = ui.maxRetries_lineEdit->isVisibleTo(host.hostWindow());
    f.controlledBySms = ui.controllBySms_cb->isChecked();
    f.controlCenter1 = ui.controlCenterNum1->text();
    f.controlCenter2 = ui.controlCenterNum2->text();
    f.replySuccess = ui.replyControlSucc_cb->isChecked();
    f.replyFailure = ui.replyControlFail_cb->isChecked();
    f.regularReport = ui.regularlyReport_cb->isChecked();
    f.regularReportTime = ui.regularlyReport_lineedit->text();
    f.regularReportShown = ui.regularlyReport_lineedit->isVisibleTo(host.hostWindow());
    f.anyChangeReport = ui.anyChangeReport_cb->isChecked();
    f.reportBySms = ui.ReportBySMS_cb->isChecked();
    f.contentFormat = ui.contentFormat_cbx->currentData(Qt::UserRole);
    // Nothing is selected when the list lacks the device's format, so the format that was read
    // goes back. A negative value means there is none to send.
    if (ui.contentFormat_cbx->currentIndex() < 0 && shownContentFormat >= 0)
        f.contentFormat = shownContentFormat;
    for (QLineEdit *edit : {ui.reportNumber1, ui.reportNumber2, ui.reportNumber3, ui.reportNumber4, ui.reportNumber5,
                            ui.reportNumber6})
        f.reportNumbers << edit->text();
    f.analogModel = host.profile().analogModel;
    for (const ReadBaseline::Source &source : ApplicationSave::sources()) {
        for (const QString &name : source.widgets) {
            if (!userChanged(name))
                f.untouched.insert(name);
        }
    }

    if (const std::optional<ApplicationSave::Failure> failure = ApplicationSave::validate(f)) {
        // A failure may come without a field to mark; styling and focus are then skipped, and the
        // notice appears if there is a text for it.
        QWidget *red = failure->red.isEmpty() ? nullptr : widget(failure->red);
        if (red)
            red->setStyleSheet(QLatin1String(SaveRules::kErrorLineEditStyle));
        if (red && failure->focus)
            red->setFocus(Qt::OtherFocusReason);
        if (failure->scrollToTop)
            scrollApplicationToTop();
        if (!failure->message.isEmpty())
            showAttention(failure->message, failure->red);
        return;
    }
    for (QLineEdit *edit : {ui.ussdPrefix_lineedit, ui.regularlyReport_lineedit, ui.ackTimeout_lineEdit,
                            ui.maxRetries_lineEdit})
        edit->setStyleSheet(QLatin1String(SaveRules::kNormalLineEditStyle));
    if (refusedByDevice())
        return;
    host.showBusy(true);
    // No end handler is needed as for the General write, since this save changes nothing in the
    // profile that a failure would have to undo.
    host.sendRequest(ACCESS_WRITE_APPLICATION,
                     QVariantList{withUserChanges(ReadLedger::Application, ACCESS_WRITE_APPLICATION,
                                                  ApplicationSave::request(f))});
}

void GeneralPage::forgetDevice()
{
    // Drops what belongs to the device that has gone, so that a mode or code kept from it is not
    // written to the next one. With profileApplied false the next profile is applied in full, even
    // if it equals the last.
    certificateRows.forgetChoices();
    shownNetworkType = 0;
    shownSmsCodeType = 0;
    keptCloudMode.reset();
    keptApplicationMode.reset();
    forgetUnwritten();
    appliedProfile = DeviceProfile();
    profileApplied = false;
}

void GeneralPage::writeEnded(RequestEnd end, int modeBefore)
{
    // The window is closing, or the device has gone with its profile.
    if (end == RequestEnd::Done || end == RequestEnd::Closing || !host.connectionState().live)
        return;
    // Starts from the profile as it is now and puts back only the device's mode, so other changes
    // made since the save are kept.
    DeviceProfile p = host.profile();
    p.deviceApplicationMode = modeBefore;
    host.setProfile(p);
}
