// The window's side of a device connection: the connection set with the
// worker, the serial dialog's record and the worker's phase reports.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/connectphases.h"
#include "core/detachedrow.h"
#include "core/errorreports.h"
#include "app/formbaseline.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "link/timingpolicy.h"
#include "pages/useredits.h"
#include "pages/workerrows.h"
#include "worker/dvpthread.h"
#include "worker/modelflags.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

const char kBlackStatusStyle[] = "color: rgb(0, 0, 0);font-size:16px;font-family:'Arial';";
const char kPowerOnStyle[] = "font-size:13px;font-family:\"Arial\";color: rgb(0, 255, 0);";

} // namespace

void korvenaMain::makeConnectionSet()
{
    // One set, made at each connection and removed as a whole: the window's
    // own rows, then the pages' rows (see WorkerRows). It comes alive with
    // the worker's first report of its connection (connectionBegun): what
    // the worker still reports of the connection before, it reports before
    // that one.
    connectionLive = std::make_shared<bool>(false);
    const std::shared_ptr<const bool> live = connectionLive;
    connectionSet = {
        // kRequestRow: the one row that detachRequests() takes off for a while.
        connectRequests(),
        // Right after it: a request the row took to the worker waits for its end.
        connect(this, &korvenaMain::accessDevice, this, &korvenaMain::noteRequestSent),
        connect(dvpWorker, &dvpThread::commandError, this,
                [this, live](int count, int type, const QString &desc) {
                    if (*live)
                        onCommandError(count, type, desc);
                }),
        // The window keeps a new password only once the device has taken it.
        connect(dvpWorker, &dvpThread::passwordChanged, this,
                [this, live](const QString &password) {
                    if (*live)
                        acceptDevicePassword(password);
                }),
        connect(dvpWorker, &dvpThread::retConnect, this,
                [this, live](int phase, int ok) {
                    if (*live)
                        onRecvConnectRet(phase, ok);
                }),
        connect(dvpWorker, &dvpThread::waitingVisible, this,
                [this, live](bool visible) {
                    if (*live)
                        onWaitingVisible(visible);
                }),
        // The running request's wait, in its operation's words: they stand
        // until the request ends or its operation waits for something else.
        connect(dvpWorker, &dvpThread::waitingFor, this,
                [this, live](const QString &words) {
                    if (!*live || closing)
                        return;
                    if (UserOperation *op = operationOf(requestLedger.runningOperation())) {
                        op->setTask(words, std::function<void()>());
                        settleBusyWindow();
                    }
                }),
        // The running write checks the device before it writes, or the
        // check passed: what a close says while it waits follows.
        connect(dvpWorker, &dvpThread::checkingBeforeWrite, this,
                [this, live](bool checking) {
                    if (!*live || closing)
                        return;
                    if (UserOperation *op = operationOf(requestLedger.runningOperation())) {
                        op->setChecking(checking);
                        if (closeWait != CloseWait::None)
                            settleBusyWindow();
                    }
                }),
        connect(dvpWorker, &dvpThread::sensorChanged, this,
                [this, live] {
                    if (*live)
                        onSensorChanged();
                }),
        // The serial page's notice follows the port at once, before any box
        // of the request that ran meets it.
        connect(dvpWorker, &dvpThread::portGone, this,
                [this, live] {
                    if (*live)
                        showSerialStatus(QCoreApplication::translate("korvenaMain", ErrorReports::kDisconnectedText),
                                         true);
                }),
        // Before the maintenance page's row: a close that waits for the
        // upgrade ends the program before the page shows the result.
        connect(dvpWorker, &dvpThread::upgradeProgress, this,
                [this, live](int progress) {
                    if (*live)
                        onUpgradeResult(progress);
                }),
        connect(dvpWorker, &dvpThread::requestStarted, this,
                [this, live](int kind, const QVariant &readIndex) {
                    if (!*live)
                        return;
                    writesTakenInRequest = 0;
                    uncertainInRequest = false;
                    pageShared.readLedger.started(kind, readIndex);
                }),
        connect(dvpWorker, &dvpThread::writeTaken, this,
                [this, live] {
                    if (!*live)
                        return;
                    ++writesTakenInRequest;
                    // The operation's count of what the device took, which a
                    // close that waits for it says.
                    if (UserOperation *op = operationOf(requestLedger.runningOperation()))
                        op->settingTaken();
                    if (closeWait != CloseWait::None)
                        settleBusyWindow();
                }),
        // Once a connection: the line repeats answers. The last read no
        // longer stands for what the device holds.
        connect(dvpWorker, &dvpThread::lineRepeatsAnswers, this,
                [this, live] {
                    if (!*live || closing)
                        return;
                    // Before the user read any page there is nothing to read again.
                    const bool settingsRead = pageShared.readLedger.unfillLastRead();
                    const char *text = settingsRead || pageReadThisConnection ? ErrorReports::kLineRepeatsText
                                                                              : ErrorReports::kLineRepeatsNoticeText;
                    showAttention(QCoreApplication::translate("korvenaMain", text), MESSAGE_NOTICE);
                }),
        connect(dvpWorker, &dvpThread::requestDone, this,
                [this, live](int kind, bool ok) {
                    if (!*live)
                        return;
                    writesTakenInRequest = 0;
                    pageShared.readLedger.done(kind, ok);
                    // A failure the user has since overcome is no longer the news.
                    if (ok && ErrorReports::endsFailureText(kind))
                        operations.clearFailure();
                    endRequest(kind, ok);
                    if (detachWhenDone)
                        closeSerialPort();
                }),
        connect(workerThread, &QThread::finished, dvpWorker, &QObject::deleteLater),
        connect(this, &korvenaMain::deviceType, dvpWorker, &dvpThread::connectToDevice),
        connect(this, &korvenaMain::operationEnded, dvpWorker, &dvpThread::dropOperation),
        connect(workerThread, &QThread::started, dvpWorker, &dvpThread::threadStart),
    };
    WorkerRows rows(dvpWorker, this, live, [this] { return requestLedger.runningDropped(); });
    for (Page *page : qAsConst(pages))
        page->addWorkerRows(rows);
    connectionSet += rows.rows();
    reportReceivers = rows.receivers();
    reportReceivers.prepend(this);
}

QMetaObject::Connection korvenaMain::connectRequests()
{
    // Each request goes with the operation it belongs to (sendRequest);
    // one emitted otherwise belongs to none. Posted to the worker in the
    // order emitted, behind anything queued to it before.
    return connect(this, &korvenaMain::accessDevice, this, [this](int type, const QVariantList &list) {
        dvpThread *worker = dvpWorker;
        const int operation = sendingOperation;
        QMetaObject::invokeMethod(
            worker, [worker, type, list, operation] { worker->getOperationRequest(type, list, operation); },
            Qt::QueuedConnection);
    });
}

std::unique_ptr<DetachedRow> korvenaMain::detachRequests()
{
    return std::make_unique<DetachedRow>(connectionSet, kRequestRow, [this] { return connectRequests(); });
}

void korvenaMain::removeConnectionSet()
{
    if (connectionLive)
        *connectionLive = false;
    for (const QMetaObject::Connection &c : qAsConst(connectionSet))
        disconnect(c);
    connectionSet.clear();
}

void korvenaMain::onSerialInfoSaveClicked(SerialInfo s)
{
    if (closing)
        return;
    if (workerThread->isRunning()) {
        // The user leaves this device: what ran on it ends without a word.
        leavingDevice = true;
        closeSerialPort();
        leavingDevice = false;
    }

    // Nothing of an operation on the device before goes on, and the footer
    // said an outcome of that device.
    operations.forgetAll();
    sayFooter(QString());
    pageReadThisConnection = false;
    connectionType = s.type;
    nfcMode = s.type == CONN_NFC;
    connectionPassword = s.password;
    meetNewDevice();
    onWaitingVisible(true);
    showSerialStatus(tr("Connecting to device, please wait..."), false);

    requestLedger.beginConnection();
    deviceGone = false;
    deviceEnded = nullptr;
    makeConnectionSet();
    if (!workerThread->isRunning())
        workerThread->start(QThread::InheritPriority);
    // Reaches the worker after threadStart, which creates the link.
    ++connectionsAsked;
    emit deviceType(s);
}

void korvenaMain::connectionBegun()
{
    ++connectionsBegun;
    // The worker has begun the connection the set was made for: everything
    // it reports from now on is of this one.
    if (connectionLive && !connectionSet.isEmpty() && connectionsBegun == connectionsAsked)
        *connectionLive = true;
}

void korvenaMain::closeSerialPort()
{
    // The worker and its open port stay as they are; only their reports stop
    // reaching the window, and no page asks anything of the device any more.
    // After a close the worker is gone and the set with it.
    detachWhenDone = false;
    const bool wasLive = !connectionSet.isEmpty();
    if (workerThread && workerThread->isRunning())
        removeConnectionSet();
    if (wasLive && connectionSet.isEmpty()) {
        deviceGone = true;
        // What waits for this connection's answers ends now: no report of
        // the worker reaches the window any more.
        closeConnectionDialogs();
        endAllRequests(closing ? RequestEnd::Closing : RequestEnd::Lost);
    }
    statusRefreshTimer->stop();
    rs232StatusTimer->stop();
    showSerialPageIdle();
}

void korvenaMain::forgetDevice()
{
    // The form put back as built is no one's change; what the user did on
    // the previous device counts no more.
    UserEdits::ProgramChange program;
    UserEdits::forgetAll();
    statusRefreshTimer->stop();
    rs232StatusTimer->stop();
    // The connection's label takes the black of a new connection straight
    // away, not the form's style first.
    formBaseline->restore({{ui->serialStatus_label, QLatin1String(kBlackStatusStyle)}});
    // The footer says what the operations said: another sensor met on the
    // reader leaves the outcome of the operation that met it.
    if (!operations.footer().text.isEmpty())
        showFooter(operations.footer());
    // The NFC password dialog offers the configured default again, not the
    // password a previous sensor took.
    passwordVerify->setPassword(SettingsFile().defaultPassword());
    deviceProfile = DeviceProfile();
    pageShared = PageShared();
    deviceConnected = false;
    for (Page *page : qAsConst(pages))
        page->forgetDevice();
}

void korvenaMain::meetNewDevice()
{
    forgetDevice();
    // The NFC controls in the title bars of the status, LoRaWAN and sensor pages.
    ui->nfcStatus_frame->setVisible(nfcMode);
    ui->nfcLora_frame->setVisible(nfcMode);
    ui->nfcLora_frame_2->setVisible(nfcMode);

    ui->rs232ServerStatus1_label->clear();
    ui->rs232ServerStatus2_label->clear();
    ui->upgrade_btn->setEnabled(true);

    // Its style is the black one, from forgetDevice().
    ui->serialStatus_label->setText(tr(" PC Serial port is connected."));
    valuesNamedOnOwnReads.clear();
    unsureOwnReadTold = false;

    initCommandTable();

    devicePassword = connectionPassword;
}

void korvenaMain::onSensorChanged()
{
    // The worker sends it before the new sensor's phase report and record,
    // which then set the window up as on a first connection.
    meetNewDevice();
}

void korvenaMain::onUpgradeResult(int progress)
{
    // A good upgrade ends the program at once, before the page says it. A
    // failed one is said first: the close follows the upgrade request's end
    // once its box has been answered (closeIfUpgradeOver).
    if (closeAfterUpgrade && progress == UPGRADE_DONE)
        close();
}

void korvenaMain::showSerialPageIdle()
{
    ui->stackedWidget->setCurrentIndex(0);
    hideMenuFrames();
}

void korvenaMain::failurePath()
{
    busyAsked = false;
    settleBusyWindow();
    statusRefreshTimer->stop();
    rs232StatusTimer->stop();
    sayFooter(tr("Fail"), OperationDesk::Source::Cause);
    // The request that failed so may end after this (its box answered
    // first): its end does not say "Failed" over this.
    requestLedger.footerSaidRunning();
}

void korvenaMain::onRecvConnectRet(int ret, int ok)
{
    if (closing)
        return;
    requestLedger.connectionHeard();
    // What a request the window stopped reports of the stop is no one's
    // news.
    if (ok != 0 && requestLedger.runningStopped())
        return;
    const bool onSerialPage = ui->stackedWidget->currentIndex() == 0;
    const ConnectPhases::Outcome out = ConnectPhases::outcome(ret, ok, nfcMode, onSerialPage);
    if (out.requestRefused)
        requestLedger.refuseRunning();
    if (ok != 0 && out.text)
        requestLedger.reportRunning();

    if (out.closePort)
        closeSerialPort();
    // A phase of a read the program made on its own (a new sensor's) says
    // its success only where it takes the place of no failure.
    if (out.actionStatus)
        sayFooter(tr(out.actionStatus), requestLedger.runningOperation() == 0 ? OperationDesk::Source::Program
                                                                              : OperationDesk::Source::User);
    if (out.text) {
        const QString text = QCoreApplication::translate(ConnectPhases::kContext, out.text);
        if (out.shown == ConnectPhases::Shown::Box) {
            if (ok != 0)
                requestLedger.boxRunning();
            // A request stopped before anything reached the device says so
            // itself (see onCommandError).
            const UserOperation *op = operationOf(requestLedger.runningOperation());
            const bool noted = ok != 0 && !(out.requestRefused && op && op->noteTellsWrites());
            QString said = noted ? withNote(text, requestLedger.runningOperation()) : text;
            // A phase that failed in a write's check before writing: nothing
            // was written.
            if (ok != 0)
                said = withNothingWritten(said);
            showAttention(said, MESSAGE_RESULT);
            // The box may have been answered by the window's close.
            if (closing)
                return;
        } else {
            showSerialStatus(text, out.style == ConnectPhases::LabelStyle::Red);
        }
    }
    if (out.connected >= 0)
        deviceConnected = out.connected == 1;
    if (out.clearModelHints) {
        ui->templateModelHint_label->clear();
        ui->templateModelHint_label_2->clear();
    }
    // The connection's own requests, no user's operation.
    for (const int kind : out.requests)
        sendOwnRequest(kind, QVariantList());
    if (out.powerStep)
        powerStep();
    if (out.failurePath)
        failurePath();
    ui->serialInfobtn->setEnabled(true);
}

void korvenaMain::powerStep()
{
    deviceConnected = true;
    const bool p4OrD4 = isRk44Node(pageShared.lastDeviceInfo.productName);
    if (!ui->nfcStatusPower_btn->text().contains(QLatin1String("Off"))) {
        // Just switched on.
        if (p4OrD4)
            statusRefreshTimer->start(Timing::ms(Timing::StatusRefreshAfterPowerOn));
        ui->nfcStatusPower_btn->setText(tr("Power Off"));
        ui->nfcDevStatus_label->setText(tr("On"));
        ui->nfcDevStatus_label->setStyleSheet(QLatin1String(kPowerOnStyle));
        busyAsked = false;
        settleBusyWindow();
    } else {
        sendOwnRequest(ACCESS_READ_STATUS, QVariantList());
    }
    if (p4OrD4)
        sendOwnRequest(ACCESS_READ_STATUS, QVariantList());
}
