#pragma once

// The LoRaWAN page (stacked page 3, page_10): the node's join type and keys,
// class, data rates and ports on the Basic tab, the region's channel plan on
// the Channel tab and the receive windows, TX power and frame counters on
// the Advanced tab. Every open and every tab click re-reads the device; the
// record fills the tabs of the last read index, except tabs whose changes
// still wait for the sensor (NFC mode).

#include "core/requestledger.h"
#include "pages/page.h"
#include "pages/lorawan/core/lorawanview.h"
#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;

class LorawanPage : public Page
{
    Q_OBJECT

public:
    LorawanPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void addReentryOperations(ReentryTable &operations) override;
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // on_lorawan_btn_clicked: shows the page and reads all tabs once a
    // status record has arrived.
    void openPage();
    // Reads every tab without showing the page (the configuration export);
    // the read ends with ended.
    void readAllTabs(RequestEnded ended);
    // on_tabWidget_2_tabBarClicked: every click re-reads; index 0..2 also
    // decides which tab the answer fills.
    void tabBarClicked(int index);
    // onRecvLoraGengeralStatus.
    void receiveLora(const GET_LORA_GENGERAL_INFO &record);
    // on_joinType_cbx_currentIndexChanged: OTAA or ABP fields and the
    // LoRaWAN version items of the join type.
    void joinTypeChanged(int index);

    // The Channel tab from a record read from the device or a region's
    // default record.
    void setLoraChannelData(GET_LORA_GENGERAL_INFO record);
    // The fixed plan's sub-band texts; sixthBand shows the sixth row.
    void fillFixedPlanTable(const QVariantMap &table, bool sixthBand);
    // on_supportFre_cbx_currentIndexChanged / on_supportFre2_cbx_...: a
    // region combo shows the named region's defaults; both show one region.
    void regionChosen(const QString &name);
    void region2Chosen(const QString &name);

    // on_generalBasicSave_btn_clicked / on_generalJTNSave_btn_clicked: check
    // the tab, keep its map and the export's copy, and write it at once on a
    // cable or leave it for Apply through the NFC reader. False when a check
    // refused the tab.
    bool saveBasic();
    bool saveAdvanced();
    // on_channelAll_cb_clicked: every channel that is not a default one.
    void checkAllChannels(bool checked);
    // A channel box of the list plan was clicked.
    void channelBoxClicked(QObject *box);
    // on_generalChannelSave_btn_clicked / on_fixedFreSave_btn_clicked: the
    // channel section in list or fixed-plan form. False when refused or when
    // the user kept the region.
    bool saveChannelList();
    bool saveFixedPlan();
    // The configuration export: the same checks and the same maps in the
    // export cache, with nothing else happening. Nothing is sent or kept for
    // Apply, the busy window and the Apply button stay as they are, no
    // pending flag is set, and a region other than the device's is taken as
    // shown, without the question and without touching the selector. False
    // (after the save's own message) when a check refused the tab.
    bool collectBasic();
    bool collectChannelList();
    bool collectFixedPlan();
    // on_loraApply_btn_clicked: the sections saved through the NFC reader,
    // written to the sensor with the password asked for; asked again
    // (PasswordAsk::Again) after the sensor rejected one.
    void apply(PasswordAsk ask = PasswordAsk::First);

    // The page's state, for the saves and for tests.
    int readIndex() const { return loraReadIndex; }
    int joinType() const { return loraJoinType; }
    float minFrequency() const { return loraMinFrequency; }
    float maxFrequency() const { return loraMaxFrequency; }
    QStringList defaultChannels() const { return loraDefaultChannels; }

    QVariantMap basicMap() const { return loraBasicMap; }
    QVariantMap channelMap() const { return loraChannelMap; }
    QVariantMap advancedMap() const { return loraAdvancedMap; }

private:
    // The list plan's eight channel boxes and frequency fields, channel 0
    // first.
    using ChannelBoxes = std::array<QCheckBox *, 8>;
    using ChannelEdits = std::array<QLineEdit *, 8>;
    ChannelBoxes channelBoxes() const;
    ChannelEdits channelEdits() const;

    enum class Delivery { Send, Collect };
    bool saveBasic(Delivery delivery);
    bool saveChannelList(Delivery delivery);
    bool saveFixedPlan(Delivery delivery);

    // The one-time set-up of the fixed plan page.
    void setupLorawanPage();
    void fillBasic(const GET_LORA_GENGERAL_INFO &record);
    void fillAdvanced(const GET_LORA_GENGERAL_INFO &record);
    void resetToDefaults();
    bool statusRead() const;
    // A refused save: the box, and the red border on the fields it names.
    void refuse(const QString &message, const QStringList &fields);
    void showAttention(const QString &message);
    // The region combo is off the device's region and the user keeps it.
    bool regionChangeDeclined(QComboBox *regionCombo);
    // A save's section: kept for the export and for Apply, then written at
    // once on a cable or left for Apply.
    void sendOrDefer(int section, const QVariantMap &sectionMap, bool *modify);
    QString deviceName() const;
    // The end of an Apply; the saved sections stay pending, and Apply with
    // them, until the sensor has taken them.
    void applyEnded(RequestEnd end);

    // The Basic tab's rows of LorawanView::profileView, row for row, and the
    // sensor form's device type; resolved once at set-up.
    QVector<QWidget *> profileRowWidgets;
    QComboBox *deviceTypeCombo = nullptr;
    // LorawanSave::kAdvancedEdits, edit for edit.
    QVector<QLineEdit *> advancedEdits;

    int loraReadIndex = -1;
    int loraJoinType = 0;
    // Until a plan is shown the channel range is the form's starting region,
    // EU868.
    float loraMinFrequency = 863.0f;
    float loraMaxFrequency = 870.0f;
    QStringList loraDefaultChannels;

    // The sections last saved, sent by Apply.
    QVariantMap loraBasicMap;
    QVariantMap loraChannelMap;
    QVariantMap loraAdvancedMap;

    // The device's values that its record asked for but a combo has no item
    // for (a version, a data rate of another region, an RX2 data rate of DR8
    // and up): the saves send these back unchanged until the user picks an
    // item. -1: the combo shows the value.
    int keptVersion = -1;
    int keptDatarate = -1;
    int keptRx2Datarate = -1;
    // The region index of the last device record, whose band the RX2
    // frequency must lie in; -1 before the first.
    int deviceRegion = -1;

    // The Advanced tab as the last record showed it.
    LorawanView::AdvancedView shownAdvanced;
};
