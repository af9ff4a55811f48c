#pragma once

// The Status page (stacked page 1, status_page): the status reads (the menu
// entry with its refresh, Read, the clock and the power button) and the
// status record, which tells the window which device is connected. Each
// record makes the device profile that every page applies to its own
// widgets; this page sets up the left menu, its own two views, the version
// labels of the status area and of the maintenance page, and the maintenance
// tab that the model does without, and asks for what the model needs next.

#include "pages/page.h"
#include "worker/records.h"

#include <array>
#include <functional>
#include <vector>

class QWidget;

namespace StatusModel {
struct RecordSetup;
}

class StatusPage : public Page
{
    Q_OBJECT

public:
    StatusPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void addReentryOperations(ReentryTable &operations) override;

    // on_status_btn_clicked: on a cabled device reads the status at once and
    // then at every refresh; over the NFC reader only shows the page.
    void openPage();
    // The refresh timer's timeout: one status read.
    void refresh();
    // on_nfcReadStatus_btn_clicked: one status read with the busy window; the
    // LoRaWAN changes not yet written to the sensor are discarded.
    void readStatus();
    // on_nfcDeviceTimeSync_btn_clicked: sets the device clock from the PC's.
    void timeSync();
    // on_nfcStatusPower_btn_clicked: switches the device on or off, the
    // opposite of what the button shows.
    void powerSwitch();

    // onRecvDeviceStatus.
    void receiveStatus(const GET_DEVICE_INFO &record);

    // The sensor status view: a sensor's record, its part number as the view
    // shows it, goes there instead of this page's views.
    using SensorView = std::function<void(const GET_DEVICE_INFO &record)>;
    void setSensorView(SensorView view);

private:
    void showMenu(int entries);
    void showFrames(const StatusModel::RecordSetup &setup, const QString &productName);
    void showValues(const GET_DEVICE_INFO &shown, const StatusModel::RecordSetup &setup);
    void showLorawanView(const GET_DEVICE_INFO &shown);
    void showCellularView(const GET_DEVICE_INFO &shown);
    void removeTabs(const StatusModel::RecordSetup &setup);
    void followUp(const StatusModel::RecordSetup &setup);
    void endConnectionStep();

    SensorView sensorView;
    // The menu frames (StatusModel::menuFrames) and the rows of
    // StatusModel::statusFrames, resolved once at set-up, row for row.
    std::array<QWidget *, 8> menuFrameWidgets {};
    std::vector<QWidget *> statusFrameWidgets;
};
