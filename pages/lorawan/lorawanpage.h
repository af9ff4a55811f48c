#pragma once

// The LoRaWAN page (stacked page 3, page_10): the node's join type and keys,
// class, data rates and ports on the Basic tab, the region's channel plan on
// the Channel tab and the receive windows, TX power and frame counters on
// the Advanced tab. Every open and every tab click re-reads the device; the
// record fills the tabs of the last read index, except tabs whose changes
// still wait for the sensor (NFC mode).

#include "pages/page.h"
#include "worker/records.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class LorawanPage : public Page
{
    Q_OBJECT

public:
    LorawanPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void applyProfile(const DeviceProfile &profile) override;

    // on_lorawan_btn_clicked: shows the page and reads all tabs once a
    // status record has arrived.
    void openPage();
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

    // The page's state, for the saves and for tests.
    int readIndex() const { return loraReadIndex; }
    int joinType() const { return loraJoinType; }
    float minFrequency() const { return loraMinFrequency; }
    float maxFrequency() const { return loraMaxFrequency; }
    QStringList defaultChannels() const { return loraDefaultChannels; }

private:
    // The one-time set-up of the fixed plan page.
    void setupLorawanPage();
    void fillBasic(const GET_LORA_GENGERAL_INFO &record);
    void fillAdvanced(const GET_LORA_GENGERAL_INFO &record);
    void resetToDefaults();
    bool statusRead() const;

    int loraReadIndex = -1;
    int loraJoinType = 0;
    // Until a plan is shown the channel range is the form's starting region,
    // EU868.
    float loraMinFrequency = 863.0f;
    float loraMaxFrequency = 870.0f;
    QStringList loraDefaultChannels;
};
