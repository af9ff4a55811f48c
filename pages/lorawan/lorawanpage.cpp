#include "lorawanpage.h"

#include "app/korvenamain.h"
#include "pages/lorawan/core/lorawanplans.h"
#include "pages/lorawan/core/lorawanview.h"
#include "pages/pagehost.h"
#include "pages/workerrows.h"
#include "ui_korvenaMain.h"
#include "worker/dvpthread.h"

#include <QCoreApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

using namespace LorawanView;

namespace {

// The pattern of the enabled-index edit: digits, ",", "-" and the letters of "all".
const char kEnabledIndexPattern[] = "^[0-9allALL,-]+$";

} // namespace

LorawanPage::LorawanPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent)
    : Page(ui, host, parent)
{
}

void LorawanPage::setUp(SetUpStep step)
{
    if (step == LoraAndSensorPagesStep)
        setupLorawanPage();
}

void LorawanPage::setupLorawanPage()
{
    ui.fixedLoraChannelEnableIndex_lineedit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QLatin1String(kEnabledIndexPattern)), ui.fixedLoraChannelEnableIndex_lineedit));
    // The fixed plan's data-rate row is not offered.
    ui.frame_96->hide();
}

void LorawanPage::addWorkerRows(WorkerRows &rows)
{
    rows.fromWorker(&dvpThread::getLoraGengeralStatus, &korvenaMain::onRecvLoraGengeralStatus);
}

void LorawanPage::applyProfile(const DeviceProfile &profile)
{
    const ProfileView view = profileView(profile, host.shared().lastDeviceInfo.productName);
    if (view.setDataRates) {
        for (QComboBox *combo : {ui.datarate_cbx, ui.rx2Datarate_cbx}) {
            combo->clear();
            combo->addItems(view.dataRates);
        }
    }

    const QString classA = QStringLiteral("Class A");
    const int classAIndex = ui.loraWorkingMode_cbx->findText(classA);
    if (!view.classAOffered && classAIndex >= 0)
        ui.loraWorkingMode_cbx->removeItem(classAIndex);
    else if (view.classAOffered && classAIndex < 0)
        ui.loraWorkingMode_cbx->insertItem(0, QCoreApplication::translate("korvenaMain", "Class A"));

    for (const ProfileView::Row &row : view.rows) {
        if (QWidget *widget = host.hostWindow()->findChild<QWidget *>(QLatin1String(row.name)))
            widget->setVisible(row.visible);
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
    host.openMenuPage(3, QStringLiteral("lorawan_frame"));
    if (!statusRead())
        return;
    host.showBusy(true);
    QVariantMap map;
    map.insert(QStringLiteral("readIndex"), int(TabAll));
    loraReadIndex = TabAll;
    host.sendRequest(ACCESS_READ_LORAWAN, QVariantList{map});
}

void LorawanPage::tabBarClicked(int index)
{
    QVariantMap map;
    if (index >= TabBasic && index <= TabAdvanced) {
        map.insert(QStringLiteral("readIndex"), index);
        loraReadIndex = index;
    }
    if (!statusRead())
        return;
    host.showBusy(true);
    host.sendRequest(ACCESS_READ_LORAWAN, QVariantList{map});
}

void LorawanPage::resetToDefaults()
{
    ui.joinType_cbx->setCurrentIndex(0);
    joinTypeChanged(0);
    loraJoinType = 0;
    regionChosen(QStringLiteral("EU868"));
}

void LorawanPage::receiveLora(const GET_LORA_GENGERAL_INFO &record)
{
    if (!statusRead()) {
        resetToDefaults();
        return;
    }
    ui.loraApply_btn->hide();
    ui.nfcWriteDevSetting_btn->hide();
    const PageShared &shared = host.shared();
    if ((loraReadIndex == TabAll || loraReadIndex == TabBasic) && !shared.loraBasicModify)
        fillBasic(record);
    if ((loraReadIndex == TabAll || loraReadIndex == TabAdvanced) && !host.shared().loraAdvancedModify)
        fillAdvanced(record);
    if ((loraReadIndex == TabAll || loraReadIndex == TabChannel) && !host.shared().loraChannelModify)
        setLoraChannelData(record);
}

void LorawanPage::fillBasic(const GET_LORA_GENGERAL_INFO &record)
{
    const BasicView v = basicView(record, isSensor(host.shared().lastDeviceInfo.productName), host.profile().oemVersion);
    ui.appKey_lineEdit->setStyleSheet(QLatin1String(kNormalEditStyle));
    ui.deviceEUI_lineedit->setText(v.devEui);
    ui.appEUI_lineedit->setText(v.appEui);
    ui.ApplicationPort_lineedit->setText(v.appPort);
    ui.datarate_cbx->setCurrentIndex(v.datarateIndex);
    ui.loraRs232Port_lineedit->setText(v.rs232Port);
    ui.adrMode_cb->setChecked(v.adr);
    ui.appKey_lineEdit->setText(v.appKey);
    ui.networkID_lineEdit->setText(v.networkId);
    ui.devAddr_lineEdit->setText(v.devAddr);
    ui.networkSessionKey_lineEdit->setText(v.networkSessionKey);
    ui.appSessionKey_lineEdit->setText(v.appSessionKey);
    ui.loraRegularConfirmed_cb->setChecked(v.regularConfirmed);
    ui.loraAlarmConfirm_cb->setChecked(v.alarmConfirmed);
    if (v.joinTypeIndex >= 0) {
        ui.joinType_cbx->setCurrentIndex(v.joinTypeIndex);
        joinTypeChanged(v.joinTypeIndex);
        loraJoinType = v.joinTypeIndex;
    }
    ui.loraWorkingMode_cbx->setCurrentIndex(ui.loraWorkingMode_cbx->findText(v.workingModeText));
    if (v.cn470ModeIndex >= 0)
        ui.freCN470_cbx->setCurrentIndex(v.cn470ModeIndex);
    if (v.showVersion)
        ui.loraVersion_cbx->setCurrentIndex(ui.loraVersion_cbx->findData(v.version));
}

void LorawanPage::fillAdvanced(const GET_LORA_GENGERAL_INFO &record)
{
    const AdvancedView v = advancedView(record);
    ui.txPower_lineedit->setText(v.txPower);
    ui.receDelay1_lineedit->setText(v.receiveDelay1);
    ui.receDelay2_lineedit->setText(v.receiveDelay2);
    ui.joinDelay_lineedit->setText(v.joinDelay);
    ui.joinTrials_lineedit->setText(v.joinTrials);
    ui.retx_lineedit->setText(v.retx);
    ui.rx2ChannelFreq_lineedit->setText(v.rx2Frequency);
    if (v.setRx2Datarate)
        ui.rx2Datarate_cbx->setCurrentIndex(v.rx2DatarateIndex);
    ui.ackTimeout_lineedit->setText(v.ackTimeout);
    ui.dutyCycleSwitch_cb->setChecked(v.dutyCycleSwitch);
    ui.dutyCycle_lineedit->setText(v.dutyCycle);
    ui.uplinkFrameCounter_lineEdit->setText(v.uplinkFrameCounter);
    ui.downlinkFrameCounter_lineEdit->setText(v.downlinkFrameCounter);
}

void LorawanPage::joinTypeChanged(int index)
{
    ui.loraVersion_cbx->clear();
    for (const VersionItem &item : versionItems(index))
        ui.loraVersion_cbx->addItem(QIcon(), item.text, item.value);
    ui.loraVersion_cbx->setCurrentIndex(0);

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

void LorawanPage::setLoraChannelData(GET_LORA_GENGERAL_INFO record)
{
    using namespace LorawanPlans;
    QCheckBox *const boxes[8] = {ui.channel0_cb, ui.channel1_cb, ui.channel2_cb, ui.channel3_cb,
                                 ui.channel4_cb, ui.channel5_cb, ui.channel6_cb, ui.channel7_cb};
    QLineEdit *const edits[8] = {ui.frequency0_lineedit, ui.frequency1_lineedit, ui.frequency2_lineedit,
                                 ui.frequency3_lineedit, ui.frequency4_lineedit, ui.frequency5_lineedit,
                                 ui.frequency6_lineedit, ui.frequency7_lineedit};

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
        ui.supportFre_cbx->clear();
        ui.supportFre2_cbx->clear();
        ui.supportFre_cbx->addItems(group);
        ui.supportFre2_cbx->addItems(group);
    }

    if (ui.loraChannel_stackedWidget->currentIndex() != ListPage) {
        // 4. The fixed plan: the enabled channels as index text.
        ui.fixedLoraChannelEnableIndex_lineedit->setText(enabledIndexText(enabledChannels(record)));
        return;
    }

    // 5. The list: the record's channels on (a default channel checked by
    // the region defaults stays checked), their frequencies, and the default
    // channels locked.
    const QVector<bool> on = listChannels(record.channemMask);
    const QString *frequencies[8] = {&record.fre0, &record.fre1, &record.fre2, &record.fre3,
                                     &record.fre4, &record.fre5, &record.fre6, &record.fre7};
    for (int n = 0; n < 8; ++n) {
        if (on.at(n))
            boxes[n]->setChecked(true);
    }
    for (int n = 0; n < 8; ++n)
        edits[n]->setText(listFrequencyText(*frequencies[n]));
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
    setLoraChannelData(LorawanPlans::defaultRecord(name));
    ui.supportFre2_cbx->setCurrentIndex(ui.supportFre2_cbx->findText(name));
}

void LorawanPage::region2Chosen(const QString &name)
{
    regionChosen(name);
    ui.supportFre_cbx->setCurrentIndex(ui.supportFre_cbx->findText(name));
}
