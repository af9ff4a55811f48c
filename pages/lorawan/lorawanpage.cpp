/*
 * Moves LoRaWAN settings between the device and the page's widgets. A read notes the wanted tabs
 * in loraReadIndex, and receiveLora fills those tabs from the record that arrives, except sections
 * still waiting to be written. A save gathers the widgets, has them checked, merges the user's
 * changes with the values read, and then sends the section at once or, over NFC, stores its map
 * and raises a shared flag until apply() writes all pending sections together. Device values a
 * combo cannot show live in keptDatarate, keptRx2Datarate and keptVersion, and a save prefers them
 * to the combo.
 */
#include "lorawanpage.h"

#include "core/reentrytable.h"
#include "dialogs/message.h"
#include "dialogs/scrollintoview.h"
#include "pages/lorawan/core/lorawanplans.h"
#include "pages/lorawan/core/lorawansave.h"
#include "pages/lorawan/core/lorawanview.h"
#include "pages/formindex.h"
#include "pages/pagehost.h"
#include "pages/useredits.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>

#include <algorithm>
#include <QIcon>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace LorawanView;

namespace {

// A data rate that the region's list does not name (an US915 device's 5) is
// still the device's, kept for an unedited save: the list shows its number,
// as the status page does, as an item of its own after the region's rates,
// chosen while the device holds it. Any other choice drops the item.
constexpr int kKeptRateRole = Qt::UserRole + 1;

// Keeps at most one marked item, at the end of the list: an old one is removed before a new one is
// added. A negative kept value just removes it.
void showKeptRate(QComboBox *rates, int kept)
{
    const int last = rates->count() - 1;
    if (last >= 0 && rates->itemData(last, kKeptRateRole).toBool())
        rates->removeItem(last);
    if (kept < 0)
        return;
    // The item's position is not its rate: a kept 5 behind four region rates sits at index 4.
    // Saves must therefore take the rate from the kept value and not from the combo's index.
    rates->addItem(QString::number(kept));
    rates->setItemData(rates->count() - 1, true, kKeptRateRole);
    rates->setCurrentIndex(rates->count() - 1);
}

bool isKeptRate(const QComboBox *rates, int index)
{
    return rates->itemData(index, kKeptRateRole).toBool();
}

// The pattern of the enabled-index edit: digits, ",", "-" and the letters of "all".
const char kEnabledIndexPattern[] = "^[0-9allALL,-]+$";

} // namespace

LorawanPage::LorawanPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void LorawanPage::setUp(SetUpStep step)
{
    if (step == LoraChannelBoxesStep) {
        // clicked comes from the user's clicks and not from setChecked, so filling the boxes from
        // a record does not run channelBoxClicked.
        for (QCheckBox *box : {ui.channel0_cb, ui.channel1_cb, ui.channel2_cb, ui.channel3_cb, ui.channel4_cb,
                               ui.channel5_cb, ui.channel6_cb, ui.channel7_cb})
            connect(box, &QCheckBox::clicked, this, [this, box] { channelBoxClicked(box); });
    }
    if (step == LoraAndSensorPagesStep) {
        setupLorawanPage();
        // A profile walks these pointers; every profile gives the same rows.
        const FormIndex &window = host.formIndex();
        for (const ProfileView::Row &row : profileView(DeviceProfile(), QString()).rows)
            profileRowWidgets.append(window.find<QWidget>(QLatin1String(row.name)));
        deviceTypeCombo = window.find<QComboBox>(QStringLiteral("loraDeviceType_cbx"));
        // The edits are held in the order of kAdvancedEdits. The two frame counters are not among
        // them, so saveAdvanced adds these itself.
        for (const char *name : LorawanSave::kAdvancedEdits)
            advancedEdits.append(window.find<QLineEdit>(QLatin1String(name)));
        watchPart(ReadLedger::LoraBasic, LorawanSave::basicSources());
        watchPart(ReadLedger::LoraAdvanced, LorawanSave::advancedSources());
        watchPart(ReadLedger::LoraChannel, LorawanSave::channelSources());
    }
}

void LorawanPage::addReentryOperations(ReentryTable &operations)
{
    // Entered again after a rejected password, apply() must know it is not the first question: if
    // the user then closes the dialog, the "Failed" status has to stay. The name is the one
    // apply() hands to askNfcPassword.
    operations.add(QStringLiteral("loraApply_btn"), [this] { apply(PasswordAsk::Again); });
}

void LorawanPage::setupLorawanPage()
{
    // The pattern limits which characters can be typed, not what they mean: "--,," passes it, so
    // parseFixedPlan still has to judge the text. The edit is the validator's parent and deletes
    // it.
    ui.fixedLoraChannelEnableIndex_lineedit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QLatin1String(kEnabledIndexPattern)), ui.fixedLoraChannelEnableIndex_lineedit));
    // The fixed plan's data-rate row is not offered.
    ui.frame_96->hide();

    // A value the user picks replaces the one kept from the device.
    connect(ui.datarate_cbx, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (isKeptRate(ui.datarate_cbx, index))
            return;
        // From here on saves use the combo's index again. The kept item is the last one, so its
        // removal does not shift the rate the user has just picked.
        keptDatarate = -1;
        showKeptRate(ui.datarate_cbx, keptDatarate);
    });
    connect(ui.rx2Datarate_cbx, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        if (isKeptRate(ui.rx2Datarate_cbx, index))
            return;
        keptRx2Datarate = -1;
        showKeptRate(ui.rx2Datarate_cbx, keptRx2Datarate);
    });
    // A kept version has no item of its own; the combo simply shows no selection. Any pick is
    // therefore a real version and ends the keeping.
    connect(ui.loraVersion_cbx, QOverload<int>::of(&QComboBox::activated), this, [this] { keptVersion = -1; });
}

void LorawanPage::applyProfile(const DeviceProfile &profile)
{
    const ProfileView view = profileView(profile, host.shared().lastDeviceInfo.productName);
    if (view.setDataRates) {
        for (QComboBox *combo : {ui.datarate_cbx, ui.rx2Datarate_cbx}) {
            // clear() takes the marked kept item away with the region's rates, which is why
            // showKeptRate runs again once the new list is in place.
            combo->clear();
            combo->addItems(view.dataRates);
        }
        showKeptRate(ui.datarate_cbx, keptDatarate);
        showKeptRate(ui.rx2Datarate_cbx, keptRx2Datarate);
    }

    const QString classA = QStringLiteral("Class A");
    // The search decides whether there is anything to do: the item is removed where it is found
    // but not offered, and put back at the top where it is offered but not found.
    const int classAIndex = ui.loraWorkingMode_cbx->findText(classA);
    if (!view.classAOffered && classAIndex >= 0)
        ui.loraWorkingMode_cbx->removeItem(classAIndex);
    else if (view.classAOffered && classAIndex < 0)
        ui.loraWorkingMode_cbx->insertItem(0, QCoreApplication::translate("korvenaMain", "Class A"));

    // Rows and widgets are paired by index alone, so profileView's order must match the one setUp
    // resolved. A name that found no widget is skipped, and a row that does not apply keeps its
    // visibility.
    for (int i = 0; i < view.rows.size() && i < profileRowWidgets.size(); ++i) {
        if (QWidget *widget = profileRowWidgets[i]; widget && view.rows[i].applies)
            widget->setVisible(view.rows[i].visible);
    }

    // Sensors have no Advanced tab.
    if (profile.modelGroup == DeviceProfile::SensorGroup
        && ui.tabWidget_2->tabText(2) == QCoreApplication::translate("korvenaMain", "Advanced"))
        ui.tabWidget_2->removeTab(2);
}

bool LorawanPage::statusRead() const
{
    return host.shared().lastDeviceInfo.statusRead;
}

void LorawanPage::openPage()
{
    // The page opens even when no device status has been read; just the read below is left out
    // then.
    host.openMenuPage(3, QStringLiteral("lorawan_frame"));
    if (!statusRead())
        return;
    host.showBusy(true);
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), int(TabAll));
    // Has to be set before the record arrives, because receiveLora chooses the tabs to fill by
    // this member and not by anything in the record.
    loraReadIndex = TabAll;
    host.beginRead();
    host.sendRequest(ACCESS_READ_LORAWAN, QVariantList{map});
}

// Requests the same record as openPage, but without the busy display and beginRead; the caller
// learns how the request went through the callback.
void LorawanPage::readAllTabs(RequestEnded ended)
{
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), int(TabAll));
    loraReadIndex = TabAll;
    host.sendRequest(ACCESS_READ_LORAWAN, QVariantList{map}, std::move(ended));
}

void LorawanPage::tabBarClicked(int index)
{
    QVariantMap map;
    // The tab positions equal the ReadIndex values 0 to 2, so the clicked index serves as the
    // request's value directly. An index outside them leaves loraReadIndex as it was and sends a
    // map without "readIndex".
    if (index >= TabBasic && index <= TabAdvanced) {
        map.insert(QStringLiteral("readIndex"), index);
        loraReadIndex = index;
    }
    if (!statusRead())
        return;
    host.showBusy(true);
    host.beginRead();
    host.sendRequest(ACCESS_READ_LORAWAN, QVariantList{map});
}

void LorawanPage::resetToDefaults()
{
    ui.joinType_cbx->setCurrentIndex(0);
    // Called directly because a combo reports no change when it already stands on item 0; the
    // version list and the visible rows must be reset in that case too.
    joinTypeChanged(0);
    loraJoinType = 0;
    regionChosen(QStringLiteral("EU868"));
}

void LorawanPage::receiveLora(const GET_LORA_GENGERAL_INFO &record)
{
    // Without a status read there is no device to show, so the record is ignored and the page goes
    // back to OTAA and EU868.
    if (!statusRead()) {
        resetToDefaults();
        return;
    }
    const PageShared &shared = host.shared();
    // Sections saved over the reader and not yet written keep Apply; the
    // sensor settings' Write stays until those are written.
    ui.loraApply_btn->setVisible(shared.loraBasicModify || shared.loraChannelModify || shared.loraAdvancedModify);
    // Taken from every record of a read device, whichever tab was asked for, since saveAdvanced
    // needs the region's band even if the channel tab has not been filled.
    deviceRegion = LorawanPlans::regionIndex(record.frequenceIndex);
    // A section saved but not yet written is left alone. Filling it would put the device's old
    // values over edits that still wait for Apply.
    if ((loraReadIndex == TabAll || loraReadIndex == TabBasic) && !shared.loraBasicModify)
        fillBasic(record);
    if ((loraReadIndex == TabAll || loraReadIndex == TabAdvanced) && !host.shared().loraAdvancedModify)
        fillAdvanced(record);
    if ((loraReadIndex == TabAll || loraReadIndex == TabChannel) && !host.shared().loraChannelModify) {
        setLoraChannelData(record);
        // Must follow setLoraChannelData: the region's text and index are read from
        // supportFre_cbx, which that call has just refilled for this record.
        partRead(ReadLedger::LoraChannel,
                 LorawanSave::channelValues(record, ui.supportFre_cbx->currentText(), ui.supportFre_cbx->currentIndex()));
    }
}

void LorawanPage::fillBasic(const GET_LORA_GENGERAL_INFO &record)
{
    const BasicView v = basicView(record, isSensor(host.shared().lastDeviceInfo.productName), host.profile().oemVersion);
    ui.appKey_lineEdit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.deviceEUI_lineedit->setText(v.devEui);
    ui.appEUI_lineedit->setText(v.appEui);
    ui.ApplicationPort_lineedit->setText(v.appPort);
    // The kept item of an earlier record has to go before the index is set. With four region rates
    // and an old kept 5 at index 4, a new rate 4 would otherwise select that item and look like a
    // listed rate.
    showKeptRate(ui.datarate_cbx, -1);
    ui.datarate_cbx->setCurrentIndex(v.datarateIndex);
    // Setting an index the list lacks leaves the combo without a selection, and the comparison
    // notices that: rate 5 in a list of four gives -1, not 5, so 5 is kept and shown as an extra
    // item.
    keptDatarate = ui.datarate_cbx->currentIndex() == v.datarateIndex ? -1 : v.datarateIndex;
    showKeptRate(ui.datarate_cbx, keptDatarate);
    ui.loraRs232Port_lineedit->setText(v.rs232Port);
    ui.adrMode_cb->setChecked(v.adr);
    ui.appKey_lineEdit->setText(v.appKey);
    ui.networkID_lineEdit->setText(v.networkId);
    ui.devAddr_lineEdit->setText(v.devAddr);
    ui.networkSessionKey_lineEdit->setText(v.networkSessionKey);
    ui.appSessionKey_lineEdit->setText(v.appSessionKey);
    ui.loraRegularConfirmed_cb->setChecked(v.regularConfirmed);
    ui.loraAlarmConfirm_cb->setChecked(v.alarmConfirmed);
    // A join type the page does not know leaves the combo, the version list and the visible rows
    // as they are.
    if (v.joinTypeIndex >= 0) {
        ui.joinType_cbx->setCurrentIndex(v.joinTypeIndex);
        // Comes before the version is selected below, as it rebuilds the version list and sets
        // keptVersion back to -1.
        joinTypeChanged(v.joinTypeIndex);
        loraJoinType = v.joinTypeIndex;
    }
    // When the list lacks the record's mode, as for Class A on a model that works in Class C only,
    // findText gives -1 and the combo shows no item.
    ui.loraWorkingMode_cbx->setCurrentIndex(ui.loraWorkingMode_cbx->findText(v.workingModeText));
    if (v.cn470ModeIndex >= 0)
        ui.freCN470_cbx->setCurrentIndex(v.cn470ModeIndex);
    if (v.showVersion) {
        // The search goes by the item's value, not its label. Version 2 under ABP is not found,
        // because that list holds 1 and 3, so the combo stays empty and keptVersion becomes 2.
        ui.loraVersion_cbx->setCurrentIndex(ui.loraVersion_cbx->findData(v.version));
        keptVersion = ui.loraVersion_cbx->currentIndex() < 0 ? v.version : -1;
    }
    // Comes last, when the widgets already show the record; the device's values are handed over
    // for comparison with later edits.
    partRead(ReadLedger::LoraBasic, LorawanSave::basicValues(record));
}

void LorawanPage::fillAdvanced(const GET_LORA_GENGERAL_INFO &record)
{
    const AdvancedView v = advancedView(record);
    // Remembered for saveAdvanced, which needs both the exact Hz and the MHz text shown for it to
    // tell an unedited RX2 frequency.
    shownAdvanced = v;
    ui.txPower_lineedit->setText(v.txPower);
    ui.receDelay1_lineedit->setText(v.receiveDelay1);
    ui.receDelay2_lineedit->setText(v.receiveDelay2);
    ui.joinDelay_lineedit->setText(v.joinDelay);
    ui.joinTrials_lineedit->setText(v.joinTrials);
    ui.retx_lineedit->setText(v.retx);
    ui.rx2ChannelFreq_lineedit->setText(v.rx2Frequency);
    showKeptRate(ui.rx2Datarate_cbx, -1);
    if (v.setRx2Datarate)
        ui.rx2Datarate_cbx->setCurrentIndex(v.rx2DatarateIndex);
    // Both conditions count. A rate of 7 is not put on the combo at all, and a rate of 4 is put
    // there but not taken by a list of four; each is then kept and gets its own item.
    const bool rx2Shown = v.setRx2Datarate && ui.rx2Datarate_cbx->currentIndex() == v.rx2DatarateIndex;
    keptRx2Datarate = rx2Shown ? -1 : v.rx2DatarateIndex;
    showKeptRate(ui.rx2Datarate_cbx, keptRx2Datarate);
    ui.ackTimeout_lineedit->setText(v.ackTimeout);
    ui.dutyCycleSwitch_cb->setChecked(v.dutyCycleSwitch);
    ui.dutyCycle_lineedit->setText(v.dutyCycle);
    ui.uplinkFrameCounter_lineEdit->setText(v.uplinkFrameCounter);
    ui.downlinkFrameCounter_lineEdit->setText(v.downlinkFrameCounter);
    partRead(ReadLedger::LoraAdvanced, LorawanSave::advancedValues(record));
}

void LorawanPage::joinTypeChanged(int index)
{
    // A version number belongs to the join type it was read with, so it is dropped with the old
    // list. fillBasic sets it again afterwards if the record needs it.
    keptVersion = -1;
    ui.loraVersion_cbx->clear();
    // The number to send is stored as the item's data, where saveBasic picks it up with
    // currentData(); the position in the list is not sent.
    for (const VersionItem &item : versionItems(index))
        ui.loraVersion_cbx->addItem(QIcon(), item.text, item.value);
    ui.loraVersion_cbx->setCurrentIndex(0);

    // OTAA leaves the application key row, any other index the network ID, device address and
    // session key rows. Hiding a row also takes its edit out of saveBasic's checks, since these
    // ask isVisible().
    const bool otaa = index == 0;
    ui.devAddr_lineEdit->setEnabled(!otaa);
    ui.appSessionKey_lineEdit->setEnabled(!otaa);
    ui.networkSessionKey_lineEdit->setEnabled(!otaa);
    ui.appKey_frame->setVisible(otaa);
    for (QWidget *frame : {static_cast<QWidget *>(ui.networkId_frame), static_cast<QWidget *>(ui.devAddr_frame),
                           static_cast<QWidget *>(ui.networkSessionKey_frame),
                           static_cast<QWidget *>(ui.appSessionKey_frame)})
        frame->setVisible(!otaa);
}

LorawanPage::ChannelBoxes LorawanPage::channelBoxes() const
{
    // Position n is channel n, in step with channelEdits(), with "fre0" to "fre7" and with the
    // record's fields. Callers index the arrays together.
    return {ui.channel0_cb, ui.channel1_cb, ui.channel2_cb, ui.channel3_cb,
            ui.channel4_cb, ui.channel5_cb, ui.channel6_cb, ui.channel7_cb};
}

LorawanPage::ChannelEdits LorawanPage::channelEdits() const
{
    return {ui.frequency0_lineedit, ui.frequency1_lineedit, ui.frequency2_lineedit, ui.frequency3_lineedit,
            ui.frequency4_lineedit, ui.frequency5_lineedit, ui.frequency6_lineedit, ui.frequency7_lineedit};
}

// Serves both a device's record and the default record of a region just chosen. Refilling the
// region combos in step 3 can lead back into this method with a default record, so the steps after
// it put the device's own channels over whatever that nested call left behind.
void LorawanPage::setLoraChannelData(GET_LORA_GENGERAL_INFO record)
{
    using namespace LorawanPlans;
    const ChannelBoxes boxes = channelBoxes();
    const ChannelEdits edits = channelEdits();

    // 1. Every list channel off, at 0, its edit locked.
    for (int n = 0; n < 8; ++n) {
        boxes[n]->setChecked(false);
        boxes[n]->setEnabled(true);
        edits[n]->setText(QStringLiteral("0"));
        edits[n]->setEnabled(false);
    }
    loraDefaultChannels.clear();

    // 2. The record's region: range, default channels, page, table and note.
    const Region *region = LorawanPlans::region(regionIndex(record.frequenceIndex));
    QStringList group;
    // A region the table does not know leaves the frequency range and the visible page as they
    // were, with no default channels; the group stays empty, so a device record then empties both
    // region combos.
    if (region) {
        group = region->group;
        loraMinFrequency = region->minFrequency;
        loraMaxFrequency = region->maxFrequency;
        loraDefaultChannels = region->defaultChannels;
        if (region->page == ListPage) {
            ui.loraChannel_stackedWidget->setCurrentIndex(ListPage);
        } else {
            ui.loraFixedChannelNote_label->setText(region->note);
            ui.loraChannel_stackedWidget->setCurrentIndex(FixedPlanPage);
            fillFixedPlanTable(fixedPlanTable(*region), region->index == RegionCN470);
        }
    }

    // 3. A device record refills both region combos with its region group.
    // Each combo reports its changes as they happen, and their handlers show
    // the defaults of the region they now show.
    if (statusRead() && !isDefaultRecord(record)) {
        // Limited to device records, so that a default record set by the combos' own handlers does
        // not start another refill while this one is under way.
        ui.supportFre_cbx->clear();
        ui.supportFre2_cbx->clear();
        ui.supportFre_cbx->addItems(group);
        ui.supportFre2_cbx->addItems(group);
    }

    // The page is asked here and not remembered from step 2, because the combos' handlers may have
    // switched it in between.
    if (ui.loraChannel_stackedWidget->currentIndex() != ListPage) {
        // 4. The fixed plan: the enabled channels as index text.
        ui.fixedLoraChannelEnableIndex_lineedit->setText(enabledIndexText(enabledChannels(record)));
        return;
    }

    // 5. The list: the record's channels on (a default channel checked by
    // the region defaults stays checked), their frequencies, and the default
    // channels locked.
    const QVector<bool> on = listChannels(record.channemMask);
    // Pointers let the loop below address the eight separate fields by channel number; they point
    // into this call's own copy of the record.
    const QString *frequencies[8] = {&record.fre0, &record.fre1, &record.fre2, &record.fre3,
                                     &record.fre4, &record.fre5, &record.fre6, &record.fre7};
    for (int n = 0; n < 8; ++n) {
        if (on.at(n))
            boxes[n]->setChecked(true);
    }
    for (int n = 0; n < 8; ++n)
        edits[n]->setText(listFrequencyText(*frequencies[n]));
    // Runs after the texts are set, because a default channel is recognised by its text in
    // whichever row it stands. The match is exact, so the region's list has to spell a frequency
    // as listFrequencyText does.
    for (int n = 0; n < 8; ++n) {
        const bool fixed = loraDefaultChannels.contains(edits[n]->text());
        boxes[n]->setEnabled(!fixed);
        edits[n]->setEnabled(!fixed && boxes[n]->isChecked());
    }
}

void LorawanPage::fillFixedPlanTable(const QVariantMap &table, bool sixthBand)
{
    ui.freFre_gb_6->setVisible(sixthBand);
    QLabel *const frequency[6] = {ui.fixedFrequency_lineedit,   ui.fixedFrequency_lineedit_2,
                                  ui.fixedFrequency_lineedit_3, ui.fixedFrequency_lineedit_4,
                                  ui.fixedFrequency_lineedit_5, ui.fixedFrequency_lineedit_6};
    QLabel *const spacing[6] = {ui.fixedInterval_lineedit,   ui.fixedInterval_lineedit_2,
                                ui.fixedInterval_lineedit_3, ui.fixedInterval_lineedit_4,
                                ui.fixedInterval_lineedit_5, ui.fixedInterval_lineedit_6};
    QLabel *const bandwidth[6] = {ui.fixedBW_lineedit,   ui.fixedBW_lineedit_2, ui.fixedBW_lineedit_3,
                                  ui.fixedBW_lineedit_4, ui.fixedBW_lineedit_5, ui.fixedBW_lineedit_6};
    // The keys are numbered from 1, as in "fixFre1". A key the table lacks gives an empty text, so
    // a region with fewer bands clears what the previous one left in the labels.
    for (int i = 0; i < 6; ++i) {
        const QString n = QString::number(i + 1);
        frequency[i]->setText(table.value(QStringLiteral("fixFre") + n).toString());
        spacing[i]->setText(table.value(QStringLiteral("fixInt") + n).toString());
        bandwidth[i]->setText(table.value(QStringLiteral("fixBW") + n).toString());
    }
    ui.label_299->setText(table.value(QStringLiteral("fixIndex5")).toString());
}

void LorawanPage::regionChosen(const QString &name)
{
    // Shows the chosen region's defaults first and then moves the other combo to the same name. If
    // that combo already shows it, nothing changes and its handler does not run again, which ends
    // the exchange between the two.
    setLoraChannelData(LorawanPlans::defaultRecord(name));
    ui.supportFre2_cbx->setCurrentIndex(ui.supportFre2_cbx->findText(name));
}

void LorawanPage::region2Chosen(const QString &name)
{
    regionChosen(name);
    // The mirror of regionChosen: that call leaves supportFre2_cbx where it is, since the choice
    // came from there, and this line brings the list's combo into step. apply() relies on this
    // when it reads supportFre_cbx for either plan.
    ui.supportFre_cbx->setCurrentIndex(ui.supportFre_cbx->findText(name));
}

// ---- Saves ----

QString LorawanPage::deviceName() const
{
    // The combo is looked up by name in setUp and may not have been found; the saves then get an
    // empty device name.
    return deviceTypeCombo ? deviceTypeCombo->currentText() : QString();
}

void LorawanPage::showAttention(const QString &message)
{
    auto *box = new Message(host.hostWindow(), tr("Attention"), message, MESSAGE_NOTICE, MESSAGE_BUTTONS_OK);
    box->show();
}

void LorawanPage::refuse(const QString &message, const QStringList &fields)
{
    // Every named edit gets the red border, but the user gets one notice. A name that is no line
    // edit is skipped.
    for (const QString &name : fields) {
        if (auto *edit = host.formIndex().find<QLineEdit>(name))
            edit->setStyleSheet(QLatin1String(kErrorEditStyle));
    }
    // The checks return untranslated text, so it is translated here. A refusal without fields
    // gives an empty name through value(0), where first() would not be allowed on an empty list.
    showAttention(explainedNotice(QCoreApplication::translate("korvenaMain", message.toUtf8().constData()),
                                  fields.value(0), LorawanSave::typedSteps(fields.value(0))));
}

// Returns true when the save must stop. Item 0 stands for no change of region, so it passes
// without a question.
bool LorawanPage::regionChangeDeclined(QComboBox *regionCombo)
{
    if (regionCombo->currentIndex() == 0)
        return false;
    const GET_DEVICE_INFO &device = host.shared().lastDeviceInfo;
    if (!LorawanSave::asksBeforeRegionChange(device.productName, device.swver))
        return false;
    auto *box = new Message(host.hostWindow(), tr("Attention"),
                            tr("To make changes of frequency take effect，the module will automatically reset."),
                            MESSAGE_NOTICE, MESSAGE_BUTTONS_OK_CANCEL);
    // Only the answer 1 lets the save go on; any other result counts as declined and puts the
    // combo back on item 0.
    if (host.askForConnection(box) == 1)
        return false;
    regionCombo->setCurrentIndex(0);
    return true;
}

// Over NFC nothing is sent and sectionMap is not used. The caller must have stored the same map in
// its member beforehand, because apply() takes it from there once the flag is up.
void LorawanPage::sendOrDefer(int section, const QVariantMap &sectionMap, bool *modify)
{
    if (host.connectionState().nfcMode()) {
        *modify = true;
        ui.loraApply_btn->setVisible(true);
        // Apply is what the user presses next: where the page scrolls, it
        // comes into view.
        ScrollIntoView::soon(ui.loraApply_btn);
        return;
    }
    host.showBusy(true);
    host.sendRequest(ACCESS_WRITE_LORAWAN,
                     QVariantList{LorawanSave::writeMap(LorawanSave::Section(section), sectionMap)});
}

// The save and collect names share one body each. Collecting leaves out the unread test, the
// region question and the sending, but still runs the checks and fills the export cache.
bool LorawanPage::saveBasic() { return saveBasic(Delivery::Send); }
bool LorawanPage::saveChannelList() { return saveChannelList(Delivery::Send); }
bool LorawanPage::saveFixedPlan() { return saveFixedPlan(Delivery::Send); }
bool LorawanPage::collectBasic() { return saveBasic(Delivery::Collect); }
bool LorawanPage::collectChannelList() { return saveChannelList(Delivery::Collect); }
bool LorawanPage::collectFixedPlan() { return saveFixedPlan(Delivery::Collect); }

bool LorawanPage::saveBasic(Delivery delivery)
{
    if (delivery == Delivery::Send && unread(ReadLedger::LoraBasic))
        return false;
    QLineEdit *const edits[] = {ui.deviceEUI_lineedit, ui.appEUI_lineedit,           ui.ApplicationPort_lineedit,
                                ui.loraRs232Port_lineedit, ui.appKey_lineEdit,         ui.devAddr_lineEdit,
                                ui.networkID_lineEdit,     ui.networkSessionKey_lineEdit, ui.appSessionKey_lineEdit};
    for (QLineEdit *edit : edits)
        edit->setStyleSheet(QLatin1String(kNormalEditStyle));

    // Only what the user changed is checked; the rest goes back as read.
    auto field = [this](QLineEdit *edit) {
        // An unchanged edit is passed as not visible, which keeps the checks away from it while
        // its text still goes into the input.
        return LorawanSave::Field{edit->text(), edit->isVisible() && userChanged(edit)};
    };
    LorawanSave::BasicInput in;
    in.deviceName = deviceName();
    in.devEui = field(ui.deviceEUI_lineedit);
    in.appEui = field(ui.appEUI_lineedit);
    in.appPort = field(ui.ApplicationPort_lineedit);
    in.rs232Port = field(ui.loraRs232Port_lineedit);
    in.appKey = field(ui.appKey_lineEdit);
    in.networkId = field(ui.networkID_lineEdit);
    in.devAddr = field(ui.devAddr_lineEdit);
    in.networkSessionKey = field(ui.networkSessionKey_lineEdit);
    in.appSessionKey = field(ui.appSessionKey_lineEdit);
    in.workingModeText = ui.loraWorkingMode_cbx->currentText();
    in.joinTypeIndex = ui.joinType_cbx->currentIndex();
    // The kept numbers come first because the combos cannot supply them: the version combo has no
    // selection then, and the kept data rate's item stands at an index that is not its rate.
    in.loraVersion = keptVersion >= 0 ? keptVersion : ui.loraVersion_cbx->currentData().toInt();
    in.datarate = keptDatarate >= 0 ? keptDatarate : ui.datarate_cbx->currentIndex();
    in.regularConfirmed = ui.loraRegularConfirmed_cb->isChecked();
    in.alarmConfirmed = ui.loraAlarmConfirm_cb->isChecked();
    in.adr = ui.adrMode_cb->isChecked();
    in.cn470ModeText = ui.freCN470_cbx->currentText();
    // Translated the same way as the page, so that the mode text can be compared with it in
    // whatever language the combo shows.
    in.sameFrequencyText = QCoreApplication::translate("korvenaMain", "同频");

    const QList<LorawanSave::Refusal> refusals = LorawanSave::checkBasic(in);
    // Just the first refusal is shown, so the user corrects one field at a time.
    if (!refusals.isEmpty()) {
        refuse(refusals.first().message, refusals.first().fields);
        return false;
    }
    if (delivery == Delivery::Send && refusedByDevice())
        return false;
    const QVariantMap section =
        withUserChanges(ReadLedger::LoraBasic, ACCESS_WRITE_LORAWAN, LorawanSave::basicSection(in));
    if (delivery == Delivery::Send) {
        // What goes to the device can be smaller than the section: values the module moves by
        // itself are left out unless the user changed them. The result is stored first, since
        // apply() reads the member later.
        loraBasicMap = LorawanSave::sentSection(section, changedKeys(ReadLedger::LoraBasic));
        sendOrDefer(LorawanSave::Basic, loraBasicMap, &host.shared().loraBasicModify);
    }
    // Takes the whole section and not the reduced one, because an export keeps the module's own
    // values too; exportCopy puts asterisks in place of the device EUI and the keys.
    host.shared().exportCache.insert(QStringLiteral("lorawan_basic"), LorawanSave::exportCopy(section));
    return true;
}

bool LorawanPage::saveAdvanced()
{
    if (unread(ReadLedger::LoraAdvanced))
        return false;
    for (QLineEdit *edit : advancedEdits)
        edit->setStyleSheet(QLatin1String(kNormalEditStyle));

    LorawanSave::AdvancedInput in;
    in.txPower = ui.txPower_lineedit->text();
    in.joinDelay = ui.joinDelay_lineedit->text();
    in.receiveDelay1 = ui.receDelay1_lineedit->text();
    in.receiveDelay2 = ui.receDelay2_lineedit->text();
    in.joinTrials = ui.joinTrials_lineedit->text();
    in.retx = ui.retx_lineedit->text();
    in.rx2Frequency = ui.rx2ChannelFreq_lineedit->text();
    in.ackTimeout = ui.ackTimeout_lineedit->text();
    in.dutyCycle = ui.dutyCycle_lineedit->text();
    in.uplinkFrameCounter = ui.uplinkFrameCounter_lineEdit->text();
    in.downlinkFrameCounter = ui.downlinkFrameCounter_lineEdit->text();
    // The same rule as for the Basic tab's rate: with a kept rate the combo's index is a position
    // and not the rate to send.
    in.rx2Datarate = keptRx2Datarate >= 0 ? keptRx2Datarate : ui.rx2Datarate_cbx->currentIndex();
    in.dutyCycleSwitch = ui.dutyCycleSwitch_cb->isChecked();
    // The MHz text is rounded to 100 Hz, so the device's own Hz goes along. If the text still
    // equals the one shown, the exact value can be sent back.
    in.deviceRx2Hz = shownAdvanced.rx2Hz;
    in.shownRx2Frequency = shownAdvanced.rx2Frequency;
    // The frame counters are joined to the checked edits here, so that an unchanged counter is
    // also marked as the device's own.
    for (QLineEdit *edit : advancedEdits + QVector<QLineEdit *>{ui.uplinkFrameCounter_lineEdit, ui.downlinkFrameCounter_lineEdit}) {
        if (!userChanged(edit->objectName()))
            in.untouched.insert(edit->objectName());
    }
    // The region comes from the last record and not from the combo: a region chosen but not yet
    // written does not change the band. The range in the input starts empty, which allows any
    // positive frequency.
    LorawanSave::regionBand(deviceRegion, &in.bandLow, &in.bandHigh);

    const QList<LorawanSave::Refusal> refusals = LorawanSave::checkAdvanced(in);
    // Unlike the other saves this shows every refusal, so several empty edits bring up one notice
    // each.
    for (const LorawanSave::Refusal &r : refusals)
        refuse(r.message, r.fields);
    // The device is asked only once the tab's own checks have passed.
    if (!refusals.isEmpty() || refusedByDevice())
        return false;
    const QVariantMap section =
        withUserChanges(ReadLedger::LoraAdvanced, ACCESS_WRITE_LORAWAN, LorawanSave::advancedSection(in));
    loraAdvancedMap = LorawanSave::sentSection(section, changedKeys(ReadLedger::LoraAdvanced));
    sendOrDefer(LorawanSave::Advanced, loraAdvancedMap, &host.shared().loraAdvancedModify);
    // The export gets the whole section, including the frame counters that loraAdvancedMap may
    // lack.
    host.shared().exportCache.insert(QStringLiteral("lorawan_advance"), section);
    return true;
}

void LorawanPage::checkAllChannels(bool checked)
{
    const ChannelBoxes boxes = channelBoxes();
    const ChannelEdits edits = channelEdits();
    for (int n = 0; n < 8; ++n) {
        // A default channel stays as the region has it.
        if (!boxes[n]->isEnabled())
            continue;
        // setChecked does not raise clicked, so channelBoxClicked will not run for these boxes and
        // the edits are switched here as well.
        boxes[n]->setChecked(checked);
        edits[n]->setEnabled(checked);
    }
}

// Recounts all eight boxes rather than trusting the clicked one, so the "all" box is ticked
// exactly when every channel is on. A null box updates just that and leaves the edits alone.
void LorawanPage::channelBoxClicked(QObject *box)
{
    const ChannelBoxes boxes = channelBoxes();
    const ChannelEdits edits = channelEdits();
    int checked = 0;
    for (QCheckBox *b : boxes)
        checked += b->isChecked() ? 1 : 0;
    ui.channelAll_cb->setChecked(checked == 8);
    if (!box)
        return;
    for (int n = 0; n < 8; ++n) {
        if (box->objectName() == boxes[n]->objectName()) {
            edits[n]->setEnabled(boxes[n]->isChecked());
            break;
        }
    }
}

bool LorawanPage::saveChannelList(Delivery delivery)
{
    if (delivery == Delivery::Send && unread(ReadLedger::LoraChannel))
        return false;
    const ChannelBoxes boxes = channelBoxes();
    const ChannelEdits edits = channelEdits();
    LorawanSave::ListInput in;
    // The key of a channel's frequency answers for the whole channel: "fre3" counts as changed for
    // its box and its region too, and decides whether channel 3 is range-checked.
    const QSet<QString> changed = changedKeys(ReadLedger::LoraChannel);
    for (int n = 0; n < 8; ++n)
        in.channels.append({boxes[n]->isChecked(), edits[n]->text(), changed.contains(QStringLiteral("fre%1").arg(n))});
    in.minFrequency = loraMinFrequency;
    in.maxFrequency = loraMaxFrequency;

    // A channel an earlier save marked takes the list's own look again.
    for (QLineEdit *edit : edits) {
        if (edit->styleSheet() == QLatin1String(kErrorEditStyle))
            edit->setStyleSheet(QStringLiteral(
                "background-color:#ffffff;border: 1px solid #e9e9e9;font-size:13px;font-family:\"Arial\""));
    }
    const QList<LorawanSave::Refusal> refusals = LorawanSave::checkList(in);
    if (!refusals.isEmpty()) {
        refuse(refusals.first().message, refusals.first().fields);
        return false;
    }
    // Asked after the range checks, so the user is not warned of a module reset for a save that
    // would be refused anyway.
    if (delivery == Delivery::Send && regionChangeDeclined(ui.supportFre_cbx))
        return false;
    // Filled in after the question, for listSection; the range checks above work with the minimum
    // and maximum alone.
    in.regionName = ui.supportFre_cbx->currentText();
    in.regionIndex = ui.supportFre_cbx->currentIndex();
    // The channel values read from the device hold both plans' keys, so merging them in brings the
    // fixed plan's words along and they have to be taken out again.
    QVariantMap section = withUserChanges(ReadLedger::LoraChannel, ACCESS_WRITE_LORAWAN, LorawanSave::listSection(in));
    // The fixed plan's words are not this plan's.
    for (int k = 1; k <= 6; ++k)
        section.remove(QStringLiteral("cm%1").arg(k));
    if (delivery == Delivery::Send) {
        loraChannelMap = section;
        sendOrDefer(LorawanSave::Channel, section, &host.shared().loraChannelModify);
    }
    // Both channel plans use this one key, so the plan saved or collected last is the one the
    // export holds.
    host.shared().exportCache.insert(QStringLiteral("lorawan_channel"), section);
    return true;
}

bool LorawanPage::saveFixedPlan(Delivery delivery)
{
    if (delivery == Delivery::Send && unread(ReadLedger::LoraChannel))
        return false;
    const QString text = ui.fixedLoraChannelEnableIndex_lineedit->text();
    // A plan the user did not change goes back as the device holds it.
    const bool planChanged = changedKeys(ReadLedger::LoraChannel).contains(QStringLiteral("cm1"));
    // "cm1" can stand for all six words because they come from one text. An empty text is refused
    // only if the user emptied it.
    if (planChanged && text.isEmpty()) {
        showAttention(tr("Please enable at least one channel."));
        return false;
    }
    if (delivery == Delivery::Send && regionChangeDeclined(ui.supportFre2_cbx))
        return false;
    // Stays empty when the plan was not changed: parsing is skipped, and the merge with the values
    // read supplies the six words instead.
    LorawanSave::FixedPlan plan;
    const QList<LorawanSave::Refusal> refusals =
        planChanged ? LorawanSave::parseFixedPlan(text, ui.supportFre2_cbx->currentText(), &plan)
                    : QList<LorawanSave::Refusal>();
    if (!refusals.isEmpty()) {
        // Shown without refuse(), so the index edit gets no red border and there is no style to
        // restore at the next save.
        showAttention(QCoreApplication::translate("korvenaMain", refusals.first().message.toUtf8().constData()));
        return false;
    }
    // As in saveChannelList, the merge brings in the keys of both plans, so the list plan's mask
    // and frequencies are removed before the section is stored or exported.
    QVariantMap section = withUserChanges(
        ReadLedger::LoraChannel, ACCESS_WRITE_LORAWAN,
        LorawanSave::fixedPlanSection(plan, ui.supportFre2_cbx->currentText(), ui.supportFre2_cbx->currentIndex()));
    // The list plan's channels are not this plan's.
    section.remove(QStringLiteral("channemMask"));
    for (int n = 0; n < 8; ++n)
        section.remove(QStringLiteral("fre%1").arg(n));
    if (delivery == Delivery::Send) {
        loraChannelMap = section;
        sendOrDefer(LorawanSave::Channel, section, &host.shared().loraChannelModify);
    }
    host.shared().exportCache.insert(QStringLiteral("lorawan_channel"), section);
    return true;
}

void LorawanPage::apply(PasswordAsk ask)
{
    PageShared &shared = host.shared();
    // A new status read dropped what was pending: nothing to write.
    if (!shared.loraBasicModify && !shared.loraChannelModify && !shared.loraAdvancedModify) {
        ui.loraApply_btn->hide();
        return;
    }
    // The flags and maps are copied before the password dialog opens, so the write carries what
    // was pending when the button was pressed.
    LorawanSave::Pending pending;
    pending.basic = shared.loraBasicModify;
    pending.channel = shared.loraChannelModify;
    pending.advanced = shared.loraAdvancedModify;
    pending.basicMap = loraBasicMap;
    pending.channelMap = loraChannelMap;
    pending.advancedMap = loraAdvancedMap;
    // The list's region combo serves both plans, since regionChosen and region2Chosen keep the two
    // combos on the same name.
    QVariantMap map = LorawanSave::applyMap(pending, deviceName(), ui.supportFre_cbx->currentText(),
                                            ui.supportFre_cbx->currentIndex());
    QString password;
    // A false result covers a dialog the user closed as well as a reader that went away. In both
    // cases nothing is sent and the flags stay up.
    if (!host.askNfcPassword(QStringLiteral("loraApply_btn"), password)) {
        // The reader went away while the dialog showed: the serial page says
        // so, and there is no Apply to press any more.
        if (!host.connectionState().live)
            return;
        // The saved sections are still pending: Apply stays for them. Closed
        // at first, the footer no longer says how an earlier operation went;
        // closed when asked again, the rejected Write's "Failed" stays.
        if (ask == PasswordAsk::First)
            host.showActionStatus(QString());
        showAttention(tr("The LoRaWAN settings were not written to the sensor. Press Write to write them."));
        return;
    }
    // As the dialog took it: a password may end in a non-breaking space.
    map.insert(QStringLiteral("password"), password);
    map.insert(QStringLiteral("writeToFlash"), true);
    // Comes after the insert: QString copies on write, so the map keeps the password for the
    // request while this variable is overwritten.
    password.fill(QChar());
    host.showBusy(true);
    // The flags are not lowered here but in applyEnded, when the outcome is known; until then a
    // record that arrives does not overwrite the saved sections.
    host.sendRequest(ACCESS_WRITE_LORAWAN, QVariantList{map}, [this](RequestEnd end) { applyEnded(end); });
}

void LorawanPage::applyEnded(RequestEnd end)
{
    // A write that failed has told the user why; what was saved stays
    // pending for the next Apply.
    if (end != RequestEnd::Done)
        return;
    PageShared &shared = host.shared();
    ui.loraApply_btn->hide();
    // With the flags down, receiveLora fills these tabs from records again. The stored maps stay
    // as they are, since a section counts as pending by its flag.
    shared.loraBasicModify = false;
    shared.loraChannelModify = false;
    shared.loraAdvancedModify = false;
}

void LorawanPage::forgetDevice()
{
    // Back to the value of TabAll, so that a record arriving before the next tab request fills
    // every tab.
    loraReadIndex = -1;
    loraJoinType = 0;
    loraMinFrequency = 863.0f;
    loraMaxFrequency = 870.0f;
    loraDefaultChannels.clear();
    loraBasicMap.clear();
    loraChannelMap.clear();
    loraAdvancedMap.clear();
    keptVersion = -1;
    keptDatarate = -1;
    keptRx2Datarate = -1;
    // The numbers are reset first; passing -1 then takes the old device's extra item out of each
    // combo, leaving the region's rates.
    showKeptRate(ui.datarate_cbx, keptDatarate);
    showKeptRate(ui.rx2Datarate_cbx, keptRx2Datarate);
    // No region is known until the next record, so an RX2 frequency is not held to the band of the
    // device that has gone.
    deviceRegion = -1;
    shownAdvanced = AdvancedView();
}
