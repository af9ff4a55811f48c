#pragma once

// The serial-gateway page: the three tabs of tabWidget_3 on page_7 of the
// General page (Basic: cellular and cloud settings; RS485: the port and its
// bridge to LoRaWAN; RS232: the port as a transparent link to up to two
// servers). A click on a tab reads that tab; the record fills the tab that
// was asked for last (PageShared::serialTabIndex); while the RS232 tab is in
// use a timer re-reads its two link states. Each tab saves on its own.

#include "core/requestledger.h"
#include "pages/gateway/core/gatewayrules.h"
#include "pages/page.h"
#include "worker/records.h"

#include <QHash>
#include <QString>

class QWidget;

class GatewayPage : public Page
{
    Q_OBJECT

public:
    GatewayPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // on_tabWidget_3_tabBarClicked: reads the clicked tab.
    void tabBarClicked(int index);
    // onRecvMudbusGengeralStatus.
    void receiveRecord(const GET_MUDBUS_GENGERAL_INFO &record);
    // onRs232DTUExitSlot, the RS232 status timer's tick.
    void rs232StatusTick();

    // The tabs' combos and check boxes.
    void applicationModeChanged();
    void rs232ProtocolChanged();
    void azureModeChanged(int index);
    void changePasswordClicked(bool checked);
    void requireResponseClicked(bool checked);
    void customHeartbeatClicked(bool checked);
    void mqttUserCreClicked(bool checked);
    void mqttTlsClicked(bool checked);
    void rs485EnableClicked(bool checked);
    void rs232EnableClicked(bool checked);
    // The three MQTT TLS file rows.
    void setTlsFramesEnabled(bool enabled);

    // The tabs' Save buttons.
    void saveBasic();
    void saveRs485();
    void saveRs232();

private:
    // The end of a write: a Basic write that did not end well did not change
    // the device's mode (the mode is its last SET); the profile gets its
    // mode back. modeBefore is -1 for a tab that writes no mode.
    void writeEnded(RequestEnd end, int modeBefore);

    void showBasic(const GET_MUDBUS_GENGERAL_INFO &r);
    void showRs485(const GET_MUDBUS_GENGERAL_INFO &r);
    void showRs232(const GET_MUDBUS_GENGERAL_INFO &r);
    void hideLoraRs232Frames();
    void hideLoraBasicFrames();
    void setAwsFramesEnabled(bool enabled);
    void applyVisibility(const QVector<GatewayRules::Visibility> &list);
    // A widget named by a row of GatewayRules' tables; see tableWidgets.
    QWidget *tableWidget(const char *name);
    void resolveTables();
    void applyModelWidgets(const DeviceProfile &profile);
    int selectedMode() const;
    // Leaves editable on the Basic tab only what the Basic write sends for
    // the model and the mode shown (worker/generalwrites.h).
    void offerOnlyWritten();
    void setCurrentApplicationMode(int mode, bool deviceMode);
    void showVerdict(const GatewayRules::Verdict &verdict);
    // Sends a tab's write; modeBefore is the device's mode a failed Basic
    // write gives back to the profile (-1: a tab that writes no mode).
    void sendWrite(const QVariantMap &map, int modeBefore = -1);
    bool shown(const QWidget *widget) const;
    GatewayRules::Field field(const class QLineEdit *edit) const;
    int &serialTabIndex();

    // The last full record shown on each tab.
    GET_MUDBUS_GENGERAL_INFO shownTab[3];
    bool tabShown[3] = {};
    // The device's mode as last read when the mode combo has no item for it
    // (the combo then shows none): a save that picks no mode keeps it.
    bool deviceModeUnlisted = false;
    int deviceMode = CLOUD_MODE_NONE;
    // The profile whose model widgets were applied last (application modes
    // aside, which the pages change between records).
    DeviceProfile appliedProfile;
    bool profileApplied = false;
    // The widgets that GatewayRules' tables name, resolved at set-up and
    // kept under the row's own name pointer (the tables' names are static),
    // so that a click or a save walks pointers, not the window.
    QHash<const char *, QWidget *> tableWidgets;
};
