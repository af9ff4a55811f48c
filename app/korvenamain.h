#pragma once

// The main window. One class whose member functions are spread over one file
// per area: app/ holds construction (korvenamain.cpp), the settings file
// (settings.cpp), the connection flow (connection.cpp), error reports and the
// busy window (errors.cpp) and the window chrome (chrome.cpp).
//
// Each feature page is a class of its own in pages/<page>/ (see pages/page.h)
// that the window creates, registers and serves through PageHost. What stays
// here of a page is its block at the end of this class: the slots that the
// form or the worker bind by name, each a one-line forwarder to the page
// (defined in app/slots/<page>slots.cpp), and the pointer to the page.

#include "core/operationdesk.h"
#include "core/readerloss.h"
#include "core/reentrytable.h"
#include "core/requestledger.h"
#include "pages/page.h"
#include "pages/pagehost.h"
#include "worker/records.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <QVector>

#include <memory>

class TitleBarDrag;
class QCloseEvent;
class QDialog;
class QShowEvent;
class QEvent;
class QMoveEvent;
class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QTimer;
class Ui_korvenaMain;
class SerialPortSetting;
class UpgradeWnd;
class WaitingWnd;
class PasswordVerify;
class EmptyDelegate;
class dvpThread;
class KorvenaMainProbe;
class FormBaseline;
class FormIndex;

class korvenaMain : public QMainWindow, public PageHost
{
    Q_OBJECT

public:
    explicit korvenaMain(QWidget *parent = nullptr);
    ~korvenaMain() override;

    // ---- Shared helpers (chrome.cpp) ----
    static QString formatTime(const QString &ms, int unit);
    static QString swVerJudge(const QString &a, const QString &b);

    // ---- Settings file (settings.cpp) ----
    void loadConfig();

    // ---- Program start (korvenamain.cpp) ----
    // Puts the serial dialog, when the settings file asked for it at start,
    // above the window and activates it; shows it over the window when the
    // window is on the screen and the dialog still waits for it.
    void raiseSerialDialog();

    // ---- Action status (errors.cpp) ----
    // "Success" in blue, any other text in red; cleared after a while. Each
    // text restarts the one clearing timer, so it always stays its full time.
    // What it says is the operations' (OperationDesk::say): a failure said
    // by its cause stays over a plain "Failed", and a failure over the
    // success of a read the program made on its own.
    void showActionStatus(const QString &text) override;
    // A request the user started: one of an operation (a read the user
    // asked for among them, a write of its own). Its failure is the footer's
    // news.
    static bool startedByUser(int kind, int operation);

    // ---- Password re-entry (errors.cpp) ----
    void nfcReinputPwd() override;

    // ---- What the pages may use of the window (PageHost, korvenamain.cpp) ----
    void sendRequest(int kind, const QVariantList &list, RequestEnded ended = RequestEnded()) override;
    void showBusy(bool visible) override;
    void showBusyTask(const QString &text, std::function<void()> cancelled) override;
    void setFailureNote(const QString &note, const QString &afterWrites = QString()) override;
    int beginOperation(const QString &name = QString()) override;
    void endOperation(int operation) override;
    void operationStep(const QString &part, int number, int count) override;
    void beginRead(const char *part = nullptr) override;
    int askForConnection(QDialog *question) override;
    bool askNfcPassword(const QString &operation, QString &password) override;
    ConnectionState connectionState() const override;
    void setDeviceConnected(bool connected) override;
    void acceptDevicePassword(const QString &password) override;
    const DeviceProfile &profile() const override;
    void setProfile(const DeviceProfile &profile) override;
    PageShared &shared() override;
    QString rememberedFolder(const QString &key) const override;
    QTimer *pageTimer(PageTimer timer) override;
    void openMenuPage(int stackIndex, const QString &menuFrame) override;
    void restoreTabs() override;
    const FormIndex &formIndex() const override;
    QNetworkAccessManager *network() override;
    UpgradeWnd *upgradeWindow() override;
    void detachFromWorker() override;
    QWidget *hostWindow() override;

signals:
    // Every request of the pages to the worker.
    void accessDevice(int type, QVariantList list);
    // Starts a connection.
    void deviceType(SerialInfo type);
    // A user's operation ended: the worker takes back its queued requests.
    void operationEnded(int operation);

public slots:
    // ---- Connection flow (connection.cpp) ----
    void onSerialInfoSaveClicked(SerialInfo s);
    void closeSerialPort();
    void onRecvConnectRet(int ret, int ok);
    // A status read found another sensor on the NFC reader: the window starts
    // over for it as for a new connection.
    void onSensorChanged();
    // The worker's upgrade progress: a close that waits for a good upgrade
    // happens at once; one that waits for a failed upgrade happens once the
    // upgrade request has ended and the result's box has been answered.
    void onUpgradeResult(int progress);

    // ---- Error reports and busy window (errors.cpp) ----
    void onCommandError(int ret, int type, QString desc);
    void onWaitingVisible(bool visible);
    void onWaitingPosChanged(QPoint pos);
    void onActionStatusTimeout();

    // ---- Window chrome (chrome.cpp) ----
    void demoCloseWnd();

private slots:
    // ---- Settings file (settings.cpp) ----
    void on_serialInfobtn_clicked();
    void on_reconnectSerial_btn_clicked();

    // ---- Window chrome (chrome.cpp) ----
    void on_close_btn_pressed();
    void on_close_btn_released();
    void on_min_btn_pressed();
    void on_min_btn_released();
    void on_min_btn_2_pressed();
    void on_min_btn_2_released();
    void on_close_btn_clicked();

protected:
    // A close from the window system (Alt+F4 on the window or on the busy
    // window, a window manager's close) or from the title bar's close button
    // (after its question) ends the program at once, whatever reads or shows
    // (an open file dialog is answered as by Cancel). During a firmware
    // upgrade it waits for the upgrade's result. While a write runs it waits
    // for the write's end, saying on the busy window what it waits for and
    // how far the write is; a second close, or the busy window's Stop, ends
    // the write after the setting the device is taking, and a box says what
    // the device took before the program ends. A failure is said before the
    // end (chrome.cpp). A close() the program itself calls ends it at once.
    void closeEvent(QCloseEvent *event) override;
    // The main window's input block while another window of the program
    // shows, and the helper windows' placement (errors.cpp).
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The input block goes on the native window once it exists (errors.cpp).
    void showEvent(QShowEvent *event) override;
    // The busy window moves with the main window (errors.cpp).
    void moveEvent(QMoveEvent *event) override;
    // Tab and Shift+Tab walk keyboardCycle() (keyboard.cpp).
    bool focusNextPrevChild(bool next) override;

private:
    // Tests reach the window's state through this class (tests/support).
    friend class KorvenaMainProbe;

    // ---- Objects kept for the whole run (korvenamain.cpp) ----
    Ui_korvenaMain *ui = nullptr;
    SerialPortSetting *serialSetting = nullptr;
    UpgradeWnd *upgradeWnd = nullptr;
    WaitingWnd *waitingWnd = nullptr;
    PasswordVerify *passwordVerify = nullptr;
    QThread *workerThread = nullptr;
    dvpThread *dvpWorker = nullptr;
    QNetworkAccessManager *networkManager = nullptr;
    EmptyDelegate *emptyDelegate = nullptr;
    QTimer *statusRefreshTimer = nullptr;
    QTimer *rs232StatusTimer = nullptr;
    // The single-shot timer that clears the action status.
    QTimer *actionStatusTimer = nullptr;

    // Ends the worker thread (the destructor's first step; tests call it
    // before; later calls do nothing): queued requests are dropped, the running one is asked to stop,
    // and the window waits for the thread at most WorkerShutdownWait. True
    // when the thread has ended; the destructor then waits on without bound,
    // so the thread never outlives the window.
    bool stopWorker();
    // The program ends with the window (chrome.cpp): no worker report
    // reaches the window any more, not even one queued before the worker
    // stopped; no dialog opens any more; every other window of the program
    // goes, a dialog answered as by Cancel; then the worker is stopped.
    void endProgram();
    // Set by endProgram(): code that was under way when the window closed
    // (the steps after a box the close answered) stops there.
    bool closing = false;
    // The page asked to leave the worker while a request ran: done when that
    // request ends, so that the worker's reports of it (a port that went
    // away among them) still reach the window.
    bool detachWhenDone = false;
    // Writes the device took in the running request (dvpThread::writeTaken):
    // a failed write's box says that those before it are on the device.
    int writesTakenInRequest = 0;
    // The running request was reported uncertain: its other failures add no box.
    bool uncertainInRequest = false;
    // What the sensor had of the running request's write message when the
    // NFC reader went (LINK_LOST_WRITE_UNANSWERED, LINK_LOST_WRITE_ANSWERED).
    ReaderLoss::SensorHad lostSensorHad = ReaderLoss::SensorHad::Nothing;

    // ---- The user's operations (requests.cpp) ----
    // Every operation with what it owns: its requests, note, words and
    // outcome; and the footer's news.
    OperationDesk operations;
    // An operation ended: what of it the worker still holds ends with it.
    void endRequestsOf(UserOperation &op);
    // The operation of a request (0: none), while it lasts.
    UserOperation *operationOf(int id) const { return operations.find(id); }
    // What a box of a request of the operation says: text, with the
    // operation's note when it has one.
    QString withNote(const QString &text, int operation, bool writesTaken = false) const;
    // What a failure box of the running request says: text, and, for a
    // write that failed in its check before writing (which wrote nothing)
    // and whose operation has no note to say its outcome, that nothing was
    // written.
    QString withNothingWritten(const QString &text) const;
    // The footer shows what the operations decided.
    void sayFooter(const QString &text, OperationDesk::Source source = OperationDesk::Source::User);
    void sayFailed();
    void showFooter(const OperationDesk::Footer &footer);
    // The footer's style, red for a failure (errors.cpp).
    static QString footerStyle(bool failure);
    // The width the widest footer text takes in its style (screenfit.cpp).
    int footerTextWidth() const;
    // The busy window as the operations, a close and the pages want it: it
    // stands while an operation has a request open, while a close waits,
    // and while a page asked for it; it stands aside while a dialog waits.
    // Its words are those of the close, or of the operation under way.
    void settleBusyWindow();
    // The pages or the worker asked for the busy window (onWaitingVisible).
    bool busyAsked = false;

    // ---- The window's close (chrome.cpp) ----
    // A close came during a firmware upgrade.
    bool closeAfterUpgrade = false;
    // A close came while a write to the device ran or waited (a save, an
    // import, a Write): the program ends once no write is left and what the
    // last one said has been answered (Waiting); a second close ends the
    // writes after the setting on the line (Stopping).
    enum class CloseWait { None, Waiting, Stopping };
    CloseWait closeWait = CloseWait::None;
    // What the writes a second close stopped had written, said before the end.
    QStringList closedWrites;
    // The close question of the title bar's button waits for its answer. A
    // box that comes meanwhile (the failure of a write under way) does not
    // stand over it: it is held, and said once the question is settled,
    // before the close the user asked for.
    bool closeQuestionOpen = false;
    struct HeldBox {
        QString text;
        int kind;
    };
    QVector<HeldBox> heldBoxes;
    // A box of showAttention shows (its text); the reports' boxes that came
    // meanwhile wait for it, in order.
    bool attentionOpen = false;
    // A page's read began since the connection was chosen (the user opened
    // a page, or the program showed one): the line-repeats notice asks to
    // read it again.
    bool pageReadThisConnection = false;
    QString attentionShown;
    QVector<HeldBox> waitingBoxes;
    // The user's close: at once, after the upgrade, after the writes, or,
    // while a close waits already, the writes stopped.
    void requestClose();
    void stopWritesAndClose();
    // A new connection chosen by the user ends the one before.
    bool leavingDevice = false;
    // A write to the device runs or waits, or one a second close stopped
    // still answers its last setting.
    bool writeUnderWay() const;
    void closeIfWritesOver();
    // The receivers of the connection set's reports, whose queued reports a
    // close drops.
    QVector<QObject *> reportReceivers;
    // The close lets go of every source of events besides the worker: the
    // network manager's replies, the pages' own sources, the window's timers.
    void dropEventSources();

    // ---- The requests' ends (requests.cpp) ----
    // The requests of the connection that have not ended yet.
    RequestLedger requestLedger;
    // The end function of the request sendRequest is emitting, and whether
    // the connection set took it to the worker (noteRequestSent).
    RequestEnded sendingEnded;
    const char *sendingReadName = nullptr;
    bool sendingTaken = false;
    int sendingOperation = 0;
    // A request the window sends on its own (a new sensor's read, the
    // connection's first requests): it belongs to no user's operation.
    void sendOwnRequest(int kind, const QVariantList &list);
    void send(int kind, const QVariantList &list, RequestEnded ended, bool own);
    // Requests that reached no worker, ending once sendRequest has returned.
    struct UnsentRequest {
        int kind;
        RequestEnded ended;
        int operation;
    };
    QVector<UnsentRequest> unsentRequests;
    // A connection of the window went away (closeSerialPort with the set in
    // place); a new one clears it. A request made meanwhile says so.
    bool deviceGone = false;
    // ... while its port is still there: why, in the words the serial page
    // said it (ErrorReports::Reaction::ended); null when the port went.
    const char *deviceEnded = nullptr;
    // The questions of the connection that show (askForConnection).
    QVector<QPointer<QDialog>> connectionQuestions;
    // The connection set's row after the request row: the request the
    // window just emitted went to the worker.
    void noteRequestSent(int kind);
    // The worker's requestDone: the oldest request's end.
    void endRequest(int kind, bool ok);
    // Ends every request of the connection that has not ended, as how.
    void endAllRequests(RequestEnd how);
    // The requests that reached no worker end, and the window says once that
    // the device is gone.
    void endUnsentRequests();
    // After a request's end: the busy window goes once nothing waits any
    // more, and a close that waited for an upgrade happens once it ended.
    void afterRequestEnd(int kind);
    // The connection went: its password dialog and questions close as by
    // Cancel.
    void closeConnectionDialogs();
    // A close that waited for an upgrade happens once no upgrade runs any
    // more and what it said has been answered.
    void closeIfUpgradeOver();
    // True while another window of the program shows over the main window:
    // the busy window, a box, a dialog (not a drop-down list or a tool tip).
    bool inputBlocked() const;
    // The window the main window waits for while its input is blocked: a
    // box or file dialog over it, else the password dialog, the serial
    // dialog, the upgrade window, the busy window; null when none shows.
    QWidget *blockingWindow() const;
    // A press or release of the title bar's close button while the upgrade
    // window or the busy window alone waits: the window's own close, which
    // then does what a close from the window system does (chrome.cpp).
    bool reachesCloseButton(QEvent *event) const;
    // A close during a firmware upgrade waits for the upgrade's result, and
    // the upgrade window says so.
    void closeAfterTheUpgrade();
    // Puts the blocking window in front and gives it the keyboard: a click
    // or a key that the main window drops, and the main window's own
    // activation (a click on it, the task bar), bring forward what it waits
    // for, so that the window never looks hung behind its own dialog.
    void bringBlockingWindowForward();
    // With a settings file the serial dialog opens with the window, over it,
    // once the window is on the screen where the window manager put it.
    bool serialDialogAtExpose = false;

    // The form as the constructor left it; a new connection puts it back.
    std::unique_ptr<FormBaseline> formBaseline;
    // The forms' widgets by name, made once the sensor settings form exists.
    std::unique_ptr<FormIndex> formWidgets;
    // A new connection begins: the form as built, the pages' kept state
    // dropped, the page timers stopped (connection.cpp).
    void forgetDevice();
    // A new device meets the window as on a first connection of the type
    // chosen: forgetDevice(), then the window set up for the connection.
    void meetNewDevice();
    // Puts the busy window over the whole main window and the upgrade window
    // in its middle (errors.cpp).
    void placeOverWindow(QWidget *helper);
    // Shows the serial dialog over the window; before the window is on the
    // screen, once it is (settings.cpp).
    void showSerialDialog();

    // ---- Screen (screenfit.cpp) ----
    // The free area of the window's screen (WindowFit::screenArea() when a
    // test set one).
    QRect screenArea() const;
    // Gives the window the form's size, or, where the free area is smaller,
    // the area's size with the page area and the menu in scroll areas and the
    // window inside the area. Once, by the constructor.
    void fitToScreen(const QRect &available);
    // ... where it is smaller: the window narrower by dx and lower by dy than
    // the form, height high.
    void fitReduced(int dx, int dy, int height);
    // ---- Keyboard (keyboard.cpp) ----
    // The widgets Tab walks, in order: the shown page's fields as a reader
    // meets them, its Save buttons, its tab bars, the menu's entries and the
    // title bar's buttons; each shown and enabled.
    QVector<QWidget *> keyboardCycle() const;

    // The scroll areas of a window smaller than its form; null otherwise.
    class QScrollArea *pageArea = nullptr;
    class QScrollArea *menuArea = nullptr;

    // ---- Window state ----
    QPoint windowPos;          // after the last drag of the window or the busy window; (0, 0): never
    TitleBarDrag *titleDrag = nullptr;  // the drag of the window by its title bar
    bool deviceConnected = false;
    bool nfcMode = false;
    int connectionType = CONN_SERIAL;
    QString devicePassword;
    // The password the connection was made with (the serial dialog's).
    QString connectionPassword;
    QString configFilePath;
    // Folders of the file last chosen in each file dialog ("ImageFilePath").
    QString imageFilePath;
    QString ubootFilePath;
    QString caFilePath;
    QString cliCerFilePath;
    QString cliKeyFilePath;

    // ---- What the pages share (PageHost) ----
    DeviceProfile deviceProfile;
    PageShared pageShared;

    // ---- The pages (korvenamain.cpp) ----
    // Registers a page: keeps it for the set-up steps, the connection set and
    // the profile, and takes its password re-entry operations.
    template <typename P>
    P *addPage(P *page)
    {
        registerPage(page);
        return page;
    }
    void registerPage(Page *page);
    void setUpPages(Page::SetUpStep step);
    QVector<Page *> pages;
    ReentryTable reentryOperations;

    // The connection set between the window and the worker (connection.cpp).
    void makeConnectionSet();
    void removeConnectionSet();
    void showSerialPageIdle();
    // Hides the eight menu frames (korvenamain.cpp).
    void hideMenuFrames();
    void failurePath();
    void powerStep();
    // The disconnect handling of the error reports (errors.cpp).
    // ended: the port is still there, and the words of how the device ended
    // the connection (ErrorReports::Reaction::ended); null: the port went.
    void disconnectDevice(bool stopStatusRefresh, const char *ended = nullptr);
    void showSerialStatus(const QString &text, bool red);
    void showAttention(const QString &text, int kind);

    QVector<QMetaObject::Connection> connectionSet;
    // True from the worker's first report of the set's own connection until
    // the set is removed; its rows pass a report on only while it holds, so
    // that a report queued before the set was removed (the failure a pulled
    // reader caused, told after the loss), or one the worker made for the
    // connection before (a tag read that ran on as the user chose another
    // device), reaches no one.
    std::shared_ptr<bool> connectionLive;
    // The connections asked of the worker, and those it has begun (its
    // CONNECT_PORT report, heard by a row that outlives every set): the set
    // is live once the worker has begun the last one asked.
    int connectionsAsked = 0;
    int connectionsBegun = 0;
    void connectionBegun();
    // The values a read the window made on its own named on this connection
    // (the device has none, or answered what does not fit): the status
    // refresh that meets them again names them no more.
    QStringList valuesNamedOnOwnReads;
    // A read the window made on its own could not tell on this connection,
    // and its box was shown.
    bool unsureOwnReadTold = false;
    // The set's row that carries the requests to the worker, and a guard that
    // takes it off until the guard goes (the configuration export collects
    // with it off). Without a set the guard does nothing.
    static constexpr int kRequestRow = 0;
    QMetaObject::Connection connectRequests();
    std::unique_ptr<class DetachedRow> detachRequests();

    // ==== The feature pages: name-bound slots, one-line forwarders ====
    // Each page keeps its block; a new page adds its own block below. The
    // page's pointer names its class ("class XPage *"), which declares it, so
    // that a block needs no line elsewhere in this file.

    // ---- Status page (pages/status/) ----
public slots:
    void onRecvDeviceStatus(GET_DEVICE_INFO get_device_info);
private slots:
    void on_status_btn_clicked();
    void on_nfcReadStatus_btn_clicked();
    void on_nfcDeviceTimeSync_btn_clicked();
    void on_nfcStatusPower_btn_clicked();

private:
    class StatusPage *statusPage = nullptr;

    // ---- General and Application pages (pages/general/) ----
public slots:
    void onRecvGengeralStatus(GET_GENGERAL_INFO info);
    void onRecvApplicatonStatus(GET_APPLICATION_INFO info);

private slots:
    void on_general_btn_clicked();
    void on_cloudApplicationMode_cbx_currentIndexChanged(int index);
    void on_changePwd_cb_clicked(bool checked);
    void on_requireResponse_cb_clicked(bool checked);
    void on_customHeartbeat_cb_clicked(bool checked);
    void on_mqttUserCreEnable_cb_clicked(bool checked);
    void on_mqttTlsEnable_cb_clicked(bool checked);
    void on_generalSave_btn_clicked();
    void on_awsCASelectFile_btn_clicked();
    void on_awsCAImportFile_btn_clicked();
    void on_awsCADelFile_btn_clicked();
    void on_awsCliCerSelectFile_btn_clicked();
    void on_awsCliCerImportFile_btn_clicked();
    void on_awsCliCerDelFile_btn_clicked();
    void on_awsCliKeySelectFile_btn_clicked();
    void on_awsCliKeyImportFile_btn_clicked();
    void on_awsCliKeyDelFile_btn_clicked();
    void on_application_btn_clicked();
    void on_applicationMode_cbx_currentIndexChanged(int index);
    void on_controllBySms_cb_clicked(bool checked);
    void on_regularlyReport_cb_clicked(bool checked);
    void on_ReportBySMS_cb_clicked(bool checked);
    void on_ackRequest_cb_clicked(bool checked);
    void on_applicationSave_btn_clicked();

private:
    class GeneralPage *generalPage = nullptr;
    // ---- LoRaWAN page (pages/lorawan/) ----
public slots:
    void onRecvLoraGengeralStatus(GET_LORA_GENGERAL_INFO get_device_info);
    void onCheckChannelAllClicked();
    // The saves also run for the configuration export, which reads their result.
    bool on_generalBasicSave_btn_clicked();
    bool on_generalJTNSave_btn_clicked();
    bool on_generalChannelSave_btn_clicked();
    bool on_fixedFreSave_btn_clicked();
private slots:
    void on_channelAll_cb_clicked(bool checked);
    void on_loraApply_btn_clicked();
    void on_lorawan_btn_clicked();
    void on_tabWidget_2_tabBarClicked(int index);
    void on_joinType_cbx_currentIndexChanged(int index);
    void on_supportFre_cbx_currentIndexChanged(const QString &name);
    void on_supportFre2_cbx_currentIndexChanged(const QString &name);

private:
    class LorawanPage *lorawanPage = nullptr;

    // ---- Device Settings page (pages/sensor/) ----
public slots:
    void onRecvDeviceSettingStatus(GET_DEVICE_SETTING_INFO get_device_setting_info);
private slots:
    void on_deviceSetting_btn_clicked();
    void on_nfcWriteDevSetting_btn_clicked();

private:
    class SensorPage *sensorPage = nullptr;

    // ---- Maintenance page (pages/maintenance/) ----
public slots:
    void onUpgradePregressChanged(int progress);
    void onProcessFinished(QNetworkReply *reply);

private slots:
    void on_upgrade_btn_clicked();
    void on_brows_btn_clicked();
    void on_upgradeFirmware_btn_clicked();
    void on_reset_btn_clicked();
    void on_browsUboot_btn_clicked();
    void on_upgradeUboot_btn_clicked();
    void on_reboot_btn_clicked();
    void on_checkForUpdate_btn_clicked();
    void on_exportConfig_btn_clicked();

private:
    class MaintenancePage *maintenancePage = nullptr;

    // ---- Command list and command files (pages/commands/) ----
public slots:
    void onRecvDeviceCommand(QVariantList dev_device_info);
    void onGetSmsTxt(QString txt);
private slots:
    void on_readFromDevice_btn_clicked();
    void on_saveToDevice_btn_clicked();
    void on_openFromFile_btn_clicked();
    void on_saveToFile_btn_clicked();

private:
    void initCommandTable();
    class CommandsPage *commandsPage = nullptr;

    // ---- Command editor (pages/commandeditor/) ----
private slots:
    void on_setting_btn_clicked();
    void on_tableView_clicked(const QModelIndex &index);
    void on_settingEditSave_btn_clicked();
    void on_settingEditCancel_btn_clicked();
    void on_if_cbx_currentIndexChanged(int index);
    void on_inputLevel_cbx_currentIndexChanged(int index);
    void on_analogStatus_cbx_currentIndexChanged(int index);
    void on_mudbusStatus_cbx_currentIndexChanged(int index);
    void on_mudbusChannelStatus_cbx_currentIndexChanged(int index);
    void on_setLockouTime_cb_stateChanged(int state);
    void on_setLockouTimeAnalog_cb_stateChanged(int state);
    void on_setLockouTimeMudbus_cb_clicked(bool checked);
    void on_timeisDay_cbx_currentIndexChanged(const QString &day);
    void on_timeisTime_tde_timeChanged(const QTime &time);
    void on_then1_cbx_currentIndexChanged(int index);
    void on_then2_cbx_currentIndexChanged(int index);
    void on_then3_cbx_currentIndexChanged(int index);
    void on_level1_cbx_currentIndexChanged(int index);
    void on_level2_cbx_currentIndexChanged(int index);
    void on_level3_cbx_currentIndexChanged(int index);
    void on_thenAdd1_btn_clicked();
    void on_thenAdd2_btn_clicked();
    void on_thenDel2_btn_clicked();
    void on_thenDel3_btn_clicked();

private:
    class CommandEditorPage *commandEditorPage = nullptr;

    // ---- Serial-gateway page (pages/gateway/) ----
public slots:
    void onRecvMudbusGengeralStatus(GET_MUDBUS_GENGERAL_INFO info);
    void onRs232DTUExitSlot();
private slots:
    void on_tabWidget_3_tabBarClicked(int index);
    void on_mudbusApplicationMode_cbx_currentIndexChanged(int index);
    void on_rs232Protocol_cbx_currentIndexChanged(int index);
    void on_mudbusAzureMode_cbx_currentIndexChanged(int index);
    void on_mudbusChangePwd_cb_clicked(bool checked);
    void on_mudbusRequireResponse_cb_clicked(bool checked);
    void on_mudbusCustomHeartbeat_cb_clicked(bool checked);
    void on_mudbusMqttUserCreEnable_cb_clicked(bool checked);
    void on_mudbusMqttTlsEnable_cb_clicked(bool checked);
    void on_rs485Enabel_cb_clicked(bool checked);
    void on_rs232Enable_cb_clicked(bool checked);
    void on_mudbusBasicSave_btn_clicked();
    void on_rs485Save_btn_clicked();
    void on_rs232Save_btn_clicked();

private:
    class GatewayPage *gatewayPage = nullptr;

    // ---- RK44-P4 tabs (pages/p4/) ----
public slots:
    void onRecvP4GengeralStatus(GET_P4_GENGERAL_INFO get_device_info);
private slots:
    void on_tabWidget_4_tabBarClicked(int index);
    void on_p4GPIOFetch1_btn_clicked();
    void on_p4GPIOFetch2_btn_clicked();
    void on_p4AIFetch1_btn_clicked();
    void on_p4AIFetch2_btn_clicked();
    void on_p4GPIOCounterRefresh2_btn_clicked();
    void on_p4GPIOCounterStart2_btn_clicked();
    void on_p4GPIOCounterClear2_btn_clicked();
    void on_p4GPIOType1_cbx_currentIndexChanged(int index);
    void on_p4GPIOType2_cbx_currentIndexChanged(int index);
    bool on_p4BasicSave_btn_clicked();
    bool on_p4AISave_btn_clicked();
    bool on_p4GPIOSave_btn_clicked();
    void on_p4ChangePwd_cb_clicked(bool checked);
    void on_p4AIPower_cb_clicked();
    void on_p4SerialType_cbx_currentIndexChanged(int index);
    void on_p4SerialPower_cb_clicked(bool checked);
    void on_p4SerialEnable_cb_clicked(bool checked);
    bool on_modbusChannelSave_btn_2_clicked();
    void on_p4Rs232Save_btn_clicked();

private:
    class P4Page *p4Page = nullptr;

    // ---- Modbus channel page (pages/modbus/) ----
public slots:
    void onRecvMudbusChannelStatus(GET_CHANNEL_MUDBUS get_device_info);
private slots:
    void on_channel_btn_clicked();
    void on_modbusChannelSave_btn_clicked();

private:
    class ModbusChannelPage *modbusChannelPage = nullptr;

    // ---- Configuration import (pages/maintenance/configimport.*) ----
private slots:
    void on_importConfigBrowse_btn_clicked();
    void on_importConfig_btn_clicked();

private:
    class ConfigImport *configImport = nullptr;
};
