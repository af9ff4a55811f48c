#pragma once

// What a feature page may ask of the main window. korvenaMain implements it;
// a page gets it at construction together with the form (Ui_korvenaMain) and
// touches nothing else of the window.

#include "core/deviceprofile.h"
#include "core/readbaseline.h"
#include "core/readledger.h"
#include "core/requestledger.h"
#include "worker/records.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class FormIndex;
class QDialog;
class QNetworkAccessManager;
class QTimer;
class QWidget;
class UpgradeWnd;

// The state of the current connection, as the connection flow keeps it.
struct ConnectionState {
    int type = CONN_SERIAL;   // SerialInfo::type of the current connection
    bool deviceConnected = false;  // a connection step is under way whose record has not arrived yet
    QString devicePassword;   // the device password as last accepted
    // The window listens to a device connection: a request made now reaches
    // the worker. False before the first connection and once it has gone.
    bool live = false;

    bool nfcMode() const { return type == CONN_NFC; }
};

// Data that more than one page reads or writes.
struct PageShared {
    // A copy of the last status record (the status page writes it first thing
    // on every record; the other pages read its model name and serial number).
    GET_DEVICE_INFO lastDeviceInfo;
    // The network-type item last shown by the General or serial-gateway page;
    // -1 until one has been shown. The status page selects it again.
    int networkTypeIndex = -1;
    // The serial-gateway tab (0 Basic, 1 RS485, 2 RS232) that the next full
    // record of a serial-gateway read fills: whoever sends that read (the
    // General menu entry, a tab click, a tab's save) sets it first.
    int serialTabIndex = 0;
    // The request maps that the settings saves leave for the configuration
    // export, under the configuration file's keys.
    QVariantMap exportCache;
    // LoRaWAN tabs saved in NFC mode and not yet written to the sensor; a new
    // NFC status read discards them.
    bool loraBasicModify = false;
    bool loraChannelModify = false;
    bool loraAdvancedModify = false;
    // Which parts of the settings pages show what the device holds; the
    // window feeds it the worker's request starts and ends.
    ReadLedger readLedger;
    // What the pages read of each part, as request values: what a save or
    // an export sends for every value the user did not change.
    ReadBaseline readBaseline;
};

class PageHost
{
public:
    virtual ~PageHost() = default;

    // Sends a request to the worker: emits korvenaMain::accessDevice(kind,
    // list), which the connection set carries to dvpThread::getInfo. While
    // the configuration export collects the pages' maps the signal reaches
    // nobody.
    //
    // Every request ends exactly once, however it ends (see RequestEnd), and
    // ended, when given, hears how: whatever the page took away until the
    // answer (a button, a pending Write) comes back there. A request that
    // reaches no worker (the connection is gone) ends at once, after
    // sendRequest has returned, and the window says that the device is gone.
    // The busy window goes once no request of the connection waits any more.
    // With RequestEnd::Closing and RequestEnd::Lost, ended shows nothing: the
    // window is closing, or the serial page already says the device is gone.
    virtual void sendRequest(int kind, const QVariantList &list, RequestEnded ended = RequestEnded()) = 0;

    // Shows or hides the busy window (korvenaMain::onWaitingVisible). While
    // a user's operation (below) has a request open, and while a close waits
    // for a write, the busy window stands whatever is asked here; it stands
    // aside while a question or a box of the program waits for its answer.
    virtual void showBusy(bool visible) = 0;
    // Shows the busy window for a wait that may be stopped (an export's or
    // an import's first reads): text says under the animation what it waits
    // for, and a Cancel button (Esc too) runs cancelled once and hides the
    // busy window. A later call changes the text. The words belong to the
    // operation under way and go with it.
    virtual void showBusyTask(const QString &text, std::function<void()> cancelled) = 0;
    // Every failure box that the window shows from now on for a request
    // (its own reports, a read that failed without one) ends with note, so
    // that a task waiting on the request says its outcome in the same box
    // ("Nothing was exported."); an empty note ends that. The note belongs
    // to the operation under way (beginOperation): a box of another
    // request does not end with it. When the failed request had writes the
    // device took, its box ends with afterWrites instead, when given; a
    // note given with afterWrites tells what the operation wrote, and the
    // report of a request stopped before anything reached the device (which
    // says so itself) does not end with it. A request of the operation that
    // fails without a report of its own says the note alone.
    virtual void setFailureNote(const QString &note, const QString &afterWrites = QString()) = 0;

    // A user's operation (a save, an import, an export, a Write, an upgrade)
    // from its click to its report, named as the window says it ("the
    // import"). The requests sent from now until it ends belong to it, and
    // the failure note and the busy window's words set meanwhile are its
    // own. The first of its requests that fails ends it, before its box
    // shows (a read of it that the device answered in part included). Once
    // it ends (endOperation, its first failure, a newer
    // beginOperation, a new connection, a second close of the window),
    // whatever of it the worker still holds queued is taken back unrun; a
    // read of it on the line is stopped at once, a write of it is let end
    // the setting on the line and sends nothing after it; what of it still
    // runs ends as RequestEnd::Dropped, with no box of its own: the
    // operation has said its outcome. The action status is cleared as an
    // operation begins, so that it says only the last operation's outcome.
    // A write a page sends outside an operation is an operation of its own,
    // which ends with it.
    virtual int beginOperation(const QString &name = QString()) = 0;
    virtual void endOperation(int operation) = 0;
    // The part of the operation under way that is written now, number of
    // count ("the serial settings", 4 of 6): the busy window says it while a
    // close waits for the operation, and the close's box says what was
    // written and what was not.
    virtual void operationStep(const QString &part, int number, int count) = 0;
    // A read the user asked for (a page, a tab, a value, a Read button) is
    // an operation that ends by itself: with the last of its requests (a
    // read its records send on belongs to it), or at the first that fails,
    // whose report is the read's one report; what of it is left then drops,
    // as do the requests of a read begun before it. Begun while a user's
    // operation runs (beginOperation), the read belongs to that operation;
    // begun as a read's record is shown, it belongs to that read. A write is
    // never part of a read. part (a source text of the context
    // "korvenaMain") names what it reads where its requests do not (the
    // status read of a page): a failure that nothing else says, a pulled
    // line among them, says "Read <part> failed.".
    virtual void beginRead(const char *part = nullptr) = 0;

    // Runs a question that belongs to the device connection (a reset's or a
    // region change's question before its request) as a dialog run
    // (DialogRun::exec) and returns its answer. Should the connection go
    // while it shows, it closes as by Cancel. The NFC password dialog
    // (askNfcPassword) follows the connection the same way.
    virtual int askForConnection(QDialog *question) = 0;

    // The action status beside the version labels: "Success" in blue, any
    // other text in red, cleared after a while.
    virtual void showActionStatus(const QString &text) = 0;

    // Asks for the NFC sensor's password on behalf of the button named
    // operation (its object name, which the password re-entry looks up), as a
    // modal run of the window's one password dialog. True when the user
    // confirmed a password; it is then in password. False when the dialog
    // was closed, also by the connection going.
    virtual bool askNfcPassword(const QString &operation, QString &password) = 0;

    // The sensor rejected the password: the dialog shakes and the operation
    // that asked last runs again (see ReentryTable).
    virtual void nfcReinputPwd() = 0;

    // The current connection.
    virtual ConnectionState connectionState() const = 0;
    // A record that ends a connection step clears it (and hides the busy
    // window itself).
    virtual void setDeviceConnected(bool connected) = 0;
    // The device accepted a write that carried a new password: from now on
    // the window logs in with it. Only call this once the device accepted the
    // write; a refused write, a failed check or an export collection leaves
    // the password as it was.
    virtual void acceptDevicePassword(const QString &password) = 0;

    // The connected device's profile. setProfile() keeps a new one and hands
    // it to every page's applyProfile(), in the order the pages were
    // registered.
    virtual const DeviceProfile &profile() const = 0;
    virtual void setProfile(const DeviceProfile &profile) = 0;

    // Data shared between pages.
    virtual PageShared &shared() = 0;

    // The folder that the settings file remembered at program start for a
    // file dialog ("ImageFilePath" key: "imageFilePath", "ubootFilePath",
    // "caFilePath", "cliCerFilePath", "cliKeyFilePath"); empty when none.
    virtual QString rememberedFolder(const QString &key) const = 0;

    // The window's two page timers, both repeating and idle at start: the
    // status refresh and the RS232 link-status re-read. A menu entry stops
    // both. They exist from Page::TimersStep on.
    enum PageTimer { StatusRefreshTimer, Rs232StatusTimer };
    virtual QTimer *pageTimer(PageTimer timer) = 0;

    // A left-menu entry: stops both page timers, shows page stackIndex of
    // stackedWidget, gives the entry's frame menuFrame the chosen look and
    // the seven other menu frames the plain one.
    virtual void openMenuPage(int stackIndex, const QString &menuFrame) = 0;

    // Puts every tab of the window's tab widgets back where the form built
    // it, with its title; the current tab stays when it is still there. A
    // status record does this first, so that the model removes the tabs it
    // lacks from the full set, whatever an earlier device removed.
    virtual void restoreTabs() = 0;

    // The widgets of the window's forms (the main form and the sensor
    // settings form) by object name, indexed once as the window is built,
    // right after the sensor settings form exists: for set-up code that
    // resolves its tables, and for the field names a refused check returns.
    virtual const FormIndex &formIndex() const = 0;

    // The window's network access manager (the cloud firmware requests),
    // made at the first call; its replies reach the maintenance page.
    virtual QNetworkAccessManager *network() = 0;

    // The main window, as the parent of the page's message boxes and dialogs.
    virtual QWidget *hostWindow() = 0;

    // The window's one upgrade window (application-modal, a text and a bar).
    virtual UpgradeWnd *upgradeWindow() = 0;

    // korvenaMain::closeSerialPort: the window stops listening to the worker
    // (the whole connection set goes), shows the serial page and hides the
    // menu; the worker and its port stay as they are. Asked while a request
    // runs, it is done when that request ends, so that the request's last
    // reports (a port that went away) still reach the window.
    virtual void detachFromWorker() = 0;
};
