#pragma once

#include <optional>

// The General page of the plain RK controllers (stacked page 2, inner page 0
// of general_stackedWidget) and the Application page (stacked page 8): the
// cellular, cloud, password and analog settings with their TLS file rows,
// and the SMS control and report settings. The General menu entry also
// starts the reads of the RK44-P4 and serial-gateway pages, whose records
// those pages show.

#include "core/requestledger.h"
#include "pages/general/certificaterows.h"
#include "pages/page.h"
#include "worker/records.h"

#include <QHash>
#include <QPair>
#include <QVector>
#include <QWidgetList>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace GeneralSave {
struct Fields;
}

class GeneralPage : public Page
{
    Q_OBJECT

public:
    GeneralPage(Ui_korvenaMain &ui, PageHost &host, QObject *parent);

    void setUp(SetUpStep step) override;
    void addWorkerRows(WorkerRows &rows) override;
    void applyProfile(const DeviceProfile &profile) override;
    void forgetDevice() override;

    // The TLS file rows of the General page and of the serial-gateway basic tab.
    CertificateRows &certificates() { return certificateRows; }

    // ---- General page ----
    // on_general_btn_clicked: the menu entry; the read that fits the model.
    // The RK44-P4 and serial-gateway pages open through the entries given
    // here; without one the entry sends the family's read itself.
    void openGeneral();
    void setP4Entry(std::function<void()> entry) { p4Entry = std::move(entry); }
    void setSerialGatewayEntry(std::function<void()> entry) { serialGatewayEntry = std::move(entry); }
    // onRecvGengeralStatus: shows a controller's general record.
    void receiveGeneral(const GET_GENGERAL_INFO &record);
    // on_cloudApplicationMode_cbx_currentIndexChanged: the frames of the mode.
    void cloudModeChanged();
    // The check boxes' slots (also run by the page itself).
    void changePasswordClicked(bool checked);
    void requireResponseClicked(bool checked);
    void customHeartbeatClicked(bool checked);
    void mqttUserCredentialsClicked(bool checked);
    void mqttTlsClicked(bool checked);
    // The three MQTT TLS file frames on or off.
    void setMqttTlsFramesEnabled(bool enabled);
    // on_generalSave_btn_clicked.
    void saveGeneral();

    // ---- Application page ----
    // on_application_btn_clicked.
    void openApplication();
    // onRecvApplicatonStatus.
    void receiveApplication(const GET_APPLICATION_INFO &record);
    // on_applicationMode_cbx_currentIndexChanged.
    void applicationModeChanged();
    void controlBySmsClicked(bool checked);
    void regularReportClicked(bool checked);
    void reportBySmsClicked(bool checked);
    void ackRequestClicked(bool checked);
    // on_applicationSave_btn_clicked.
    void saveApplication();

private:
    // The end of a general write: one that did not end well did not change
    // the device's mode (the mode is its last SET); the profile gets its mode
    // back.
    void writeEnded(RequestEnd end, int modeBefore);

    // A widget by name, for the names a refused save gives back.
    QWidget *widget(const QString &name) const;
    void setShown(const QWidgetList &widgets, bool shown);
    void resolveTables();
    int cloudMode() const;
    void setCurrentApplicationMode(int mode);
    void showCloudFields(const GET_GENGERAL_INFO &record);
    void readAnalogUnits();
    GeneralSave::Fields generalFields() const;
    // A save's notice; a range notice says what is wrong with the marked edit's number.
    void showAttention(const QString &message, const QString &marked = QString());
    void applyGeneralProfile(const DeviceProfile &profile);
    void applyApplicationProfile(const DeviceProfile &profile);
    void showRegularReport(const QString &time);
    void refitApplication();
    void scrollApplicationToTop();
    // Leaves editable only the values the General write sends for the model
    // and the mode shown (worker/generalwrites.h); any other shows the
    // device's value read-only (an edit) or disabled.
    void offerOnlyWritten();

    CertificateRows certificateRows;
    std::function<void()> p4Entry;
    std::function<void()> serialGatewayEntry;
    // The network type and SMS coding of the last record shown: a save sends
    // them when the model's list has no item for them.
    int shownNetworkType = 0;
    int shownSmsCodeType = 0;
    // The report content format the device last gave (-1: none read); sent
    // back while the combo lists no item for it.
    int shownContentFormat = -1;
    // The cloud mode and SMS application mode of the last records when the
    // mode lists do not show them (a mode the list lacks, such as Azure):
    // the saves write them back until the user picks a mode.
    std::optional<int> keptCloudMode;
    std::optional<int> keptApplicationMode;
    // The profile whose model widgets were applied last. The application
    // modes and analog values in it change between records (saves and
    // displays write them) and do not count.
    DeviceProfile appliedProfile;
    bool profileApplied = false;
    // Resolved once at set-up: the cloud modes' frames (GeneralDisplay), the
    // widgets a save reads or resets (GeneralSave) and the window's named
    // edits, so that a click or a save walks pointers.
    QWidgetList modeFrameWidgets;
    QHash<int, QWidgetList> modeShownWidgets;
    QVector<QPair<QString, QWidget *>> gatingWidgets;
    QWidgetList resetEditWidgets;
    QList<QLineEdit *> namedEdits;
};
