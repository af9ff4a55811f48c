#pragma once

// The RK44-P4 node's page: page 2 of general_stackedWidget, the tabs Basic,
// Serial, GPIO and AI of tabWidget_4. It reads a whole tab (request 12) or one
// item (request 11: a GPIO level, an analog value, the pulse counter, one
// channel's value), shows every answer in the tab that was asked last, and
// writes a tab (request 13). Each save also leaves its request map in the
// shared export cache; the configuration export collects the four maps
// without sending anything.
//
// The channel table of the Serial tab is P4ChannelRows; the row widgets only
// show it, and every change the user makes to them goes through it.

#include "core/requestledger.h"
#include "pages/p4/core/p4channelrows.h"
#include "pages/page.h"
#include "worker/records.h"

#include <QList>
#include <QVariantMap>

#include <array>
#include <optional>

class QAbstractAnimation;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QParallelAnimationGroup;
class QPushButton;
class QToolButton;
class QWidget;

class P4Page : public Page
{
    Q_OBJECT

public:
    P4Page(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // The General menu entry for an RK44-P4: shows the page and reads all
    // four tabs.
    void openPage();
    // Reads every tab without showing the page (the configuration export);
    // the read ends with ended.
    void readAllTabs(RequestEnded ended);

    // on_tabWidget_4_tabBarClicked: reads the clicked tab, also the current one.
    void readTab(int index);
    // The single items of the GPIO and AI tabs and the counter's buttons.
    void fetchGpio1();
    void fetchGpio2();
    void fetchAi1();
    void fetchAi2();
    void refreshCounter();
    void startStopCounter();
    void clearCounter();

    // onRecvP4GengeralStatus.
    void receive(const GET_P4_GENGERAL_INFO &record);

    // The type combos of the GPIO tab.
    void gpio1TypeChanged(int index);
    void gpio2TypeChanged(int index);

    // The saves: true when the map was sent (and kept for the export).
    bool saveBasic();
    bool saveAi();
    bool saveGpio();
    bool saveSerial();

    void changePasswordClicked(bool checked);
    void aiPowerClicked();
    void serialTypeChanged(int index);
    void serialPowerClicked(bool checked);
    void serialEnableClicked(bool checked);

    // The configuration export: each tab's save runs with its tab in view and
    // leaves its map in the export cache under "44P4_basic", "44P4_ai",
    // "44P4_gpio" and "44P4_serial"; nothing is sent and no password changes.
    // False (after the save's own message) when a save's checks failed; the
    // tabs after it are not collected.
    bool collectForExport();

    // What the page holds, for its tests.
    int tabIndex() const { return p4TabIndex; }
    const QVariantList &channelCache() const { return channelRows.cache(); }
    enum Flash { Gpio1Flash, Gpio2Flash, Ai1Flash, Ai2Flash, CounterFlash };
    QParallelAnimationGroup *flash(Flash which) const;
    QParallelAnimationGroup *channelFlash(int row) const;

private:
    enum class Delivery { Send, Collect };

    // Widgets of one channel row.
    // The read part (ReadLedger) of a tab.
    static unsigned partOf(int tab);
    // The channel table as the serial tab's last read brought it: a table
    // added to or cut since is checked whole.
    QVariantList readChannelRows;
    // Every row widget a user edits the channel table with.
    QVector<QWidget *> channelRowWidgets() const;
    struct ChannelRow {
        QFrame *frame = nullptr;
        QComboBox *id = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *slaveId = nullptr;
        QLineEdit *address = nullptr;
        QLineEdit *quantity = nullptr;
        QComboBox *type = nullptr;
        QCheckBox *sign = nullptr;
        QLineEdit *value = nullptr;
        QToolButton *fetchFlag = nullptr;
        QPushButton *fetch = nullptr;
        QToolButton *add = nullptr;
        QToolButton *del = nullptr;
    };

    void setupP4Pages();
    void fadeWidget();
    QParallelAnimationGroup *makeFlash(QWidget *button);
    static void runFlash(QParallelAnimationGroup *group);

    void readItem(int item, const QVariantMap &extra = {}, RequestEnded ended = RequestEnded());
    void counterRequest(int item, const QVariantMap &extra = {});
    void setCounterButtonsEnabled(bool enabled);

    void showBasic(const GET_P4_GENGERAL_INFO &r);
    void showGpio(const GET_P4_GENGERAL_INFO &r);
    void showAi(const GET_P4_GENGERAL_INFO &r);
    void showSerial(const GET_P4_GENGERAL_INFO &r);
    void showItem(const GET_P4_GENGERAL_INFO &r);

    bool saveBasic(Delivery delivery);
    bool saveAi(Delivery delivery);
    bool saveGpio(Delivery delivery);
    bool saveSerial(Delivery delivery);
    // Sends the tab's map (when delivery is Send, the tab shows what the
    // node holds, the ReadLedger part, and every value fits the device) and
    // keeps it for the export; false when the send was refused.
    // tableChanged: the user changed the serial tab's channel table.
    bool deliver(Delivery delivery, const QVariantMap &map, const QString &exportKey, unsigned part,
                 bool tableChanged = false);
    void attention(const QString &text);
    bool inView(const QWidget *widget) const;
    // Whether the user changed a widget since its tab was read (a widget of
    // no tab counts as changed; one hidden or disabled by now, as unchanged).
    bool changed(const QWidget *widget) const;

    // The channel rows: the model's state shown on the widgets (with their
    // signals held, so that showing never runs a row slot), and the row slots.
    void showChannelRows();
    // The name edits' validators take the names as shown, with what the
    // node holds of each row's channel (a name in its own encoding).
    void noteShownNames();
    void onP4ChannelTypeCbxChange(int row, int index);
    void onP4ChannelIdChanged(int row, int index);
    void onP4ChannelEdited(int row, P4ChannelRows::EditField field, const QString &text);
    void onP4ChannelSignClicked(int row, bool checked);
    void onP4ChannelAddBtnClicked();
    void onP4ChannelDelBtnClicked(int row);
    void onP4ChannelFetchClicked(int row);

    int p4TabIndex = -1;
    bool p4Rs232PowerSupported = false;
    // The serial port's settings as the device last gave them: a combo that
    // lists none of them sends the device's own back.
    QString deviceBaudRate, deviceDataBits, deviceStopBits, deviceParity;
    P4ChannelRows channelRows;
    // Set while the rows are being shown: a row slot that runs then does nothing.
    bool showingChannelRows = false;
    std::array<ChannelRow, P4ChannelRows::kRows> channelWidgets;
    QList<QParallelAnimationGroup *> p4ChannelFetchFlashes;
    std::array<QParallelAnimationGroup *, 5> checkMarkFlashes{};
};
