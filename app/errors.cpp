// Error reports of the worker, the busy window and the action status.

#include "app/korvenamain.h"
#include "ui_korvenaMain.h"

#include "core/errorreports.h"
#include "core/readerloss.h"
#include "core/readnames.h"
#include "app/menustyles.h"
#include "dialogs/dialogrun.h"
#include "dialogs/message.h"
#include "dialogs/passwordreentry.h"
#include "dialogs/passwordverify.h"
#include "dialogs/serialportsetting.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/timingpolicy.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <iterator>

namespace {

const char kBlueActionStyle[] = "color: rgb(0, 0, 255);font-size:12px;font-family:'Arial'";
const char kRedActionStyle[] = "color: rgb(255, 0, 0);font-size:12px;font-family:'Arial'";
const char kRedStatusStyle[] = "color: rgb(255, 0, 0);font-size:16px;font-family:'Arial'";

} // namespace

void korvenaMain::showAttention(const QString &text, int kind)
{
    // Not over the close question: said once it is settled.
    if (closeQuestionOpen) {
        heldBoxes.append({text, kind});
        return;
    }
    // One box at a time: exec() spins its own event loop, so a report that
    // arrives while a box shows is handled inside it, and its box would
    // stand over this one. It waits for this one instead, and a text that a
    // box shows or waits with already is said once.
    if (attentionOpen) {
        const bool said = text == attentionShown
                          || std::any_of(waitingBoxes.cbegin(), waitingBoxes.cend(),
                                         [&text](const HeldBox &waiting) { return waiting.text == text; });
        if (!said)
            waitingBoxes.append({text, kind});
        return;
    }
    attentionOpen = true;
    HeldBox next{text, kind};
    for (;;) {
        attentionShown = next.text;
        // The box deletes itself once closed.
        auto *box = new Message(this, tr("Attention"), next.text, next.kind, MESSAGE_BUTTONS_OK);
        box->exec();
        if (closing || waitingBoxes.isEmpty())
            break;
        next = waitingBoxes.takeFirst();
    }
    attentionOpen = false;
    attentionShown.clear();
    waitingBoxes.clear();
}

void korvenaMain::onCommandError(int ret, int type, QString desc)
{
    if (closing)
        return;
    // A read the window made on its own that met a silent device: said as
    // a read the user asked for where the read has a name (its failure box
    // would show anyway), nothing otherwise.
    if (ret == READ_UNANSWERED_UNASKED) {
        if (!requestLedger.runningReadName())
            return;
        ret = READ_UNANSWERED;
    }
    ErrorReports::Reaction r = type == CMDERR_UNCERTAIN && requestLedger.runningOperation() == 0
                                   ? ErrorReports::unsureOwnRead(ret)
                                   : ErrorReports::reactionFor(type, ret, requestLedger.runningKind());
    UserOperation *op = operationOf(requestLedger.runningOperation());
    // A request the window stopped as its operation ended reports what the
    // stop cut: no one's news. Only a line that went away is still handled,
    // and a setting left unanswered counts to what a close says it wrote.
    if (requestLedger.runningStopped() && type != CMDERR_LINK_LOST) {
        if (r.mayHold && op)
            op->lastSettingUnanswered();
        return;
    }
    // A report of a request whose operation has ended (its outcome was
    // said): no box and no status of its own; a line that went away is
    // still handled.
    const bool dropped = requestLedger.runningDropped();
    if (dropped && !r.disconnect)
        return;
    // A value a read the window makes on its own (the connection's, the
    // status refresh's) meets empty or misfit is named once a connection,
    // and is no failure of anything the user did: the device answers it so
    // at every refresh.
    const bool ownRead = type == CMDERR_ANSWER_MISFIT && requestLedger.runningOperation() == 0;
    if (ownRead) {
        if (valuesNamedOnOwnReads.contains(desc))
            return;
        valuesNamedOnOwnReads.append(desc);
    }
    busyAsked = false;
    settleBusyWindow();
    // Values a unit may lack, named: no failure of the request on their own.
    const bool lackedOnly = type == CMDERR_ANSWER_MISFIT && ret == MISFIT_LACKED;
    // A message the sensor took and never answered is no failure: the
    // footer says what the sensor did, and the request's end and its page
    // say nothing over it.
    const bool takenUnanswered = ErrorReports::takenUnanswered(type, ret) && !dropped;
    if (takenUnanswered) {
        sayFooter(tr(ErrorReports::kTakenUnansweredStatus), OperationDesk::Source::Cause);
        requestLedger.footerSaidRunning();
    } else if (ret > 0 && !dropped && !ownRead && !lackedOnly) {
        sayFooter(tr(ErrorReports::kFailedStatus));
    }

    // A request that may have taken a wrong answer ends in one box, which
    // says so: what failed after it is a consequence.
    if (type == CMDERR_UNCERTAIN)
        uncertainInRequest = true;
    else if (uncertainInRequest)
        r.box = nullptr;
    // Before the box: the request's end may come while it shows.
    if (r.requestRefused)
        requestLedger.refuseRunning();
    // A read the user asked for says which part was not read: it has a box,
    // whose text is the read's failure (below). The part is the request's,
    // or the name of the read the user asked for that it belongs to (the
    // status read of "Device Settings").
    const char *readName = requestLedger.runningReadName();
    QString readFailure;
    if (readName)
        readFailure = ReadNames::failureText(readName);
    else if (op && !op->ended() && op->kind() == UserOperation::Read && !op->name().isEmpty())
        readFailure = QCoreApplication::translate("korvenaMain", "Read %1 failed.").arg(op->name());
    if (r.namesRead && !readFailure.isEmpty() && !r.box)
        r.box = "%1";
    // A silent device's read that names nothing the user asked for (the
    // status refresh) ends the connection, as it always did; the serial
    // page says that the device does not answer.
    if (ret == READ_UNANSWERED && type == CMDERR_READ_FIELD && readFailure.isEmpty()) {
        r.box = nullptr;
        r.disconnect = true;
    }
    // What the user sees of it says the running request's failure.
    if (r.box || r.disconnect || r.reenterPassword)
        requestLedger.reportRunning();
    if (r.box && !dropped) {
        requestLedger.boxRunning();
        // The failure of what the user started is the footer's news.
        if (!takenUnanswered && !lackedOnly && startedByUser(requestLedger.runningKind(), requestLedger.runningOperation()))
            sayFailed();
        // A request stopped before anything reached the device says so
        // itself; a note that tells what the operation wrote is for what
        // went out.
        // A read's failure names its part: the worker's report may not
        // know which part of a page its read was for, the request does.
        const bool unnamedRead =
            (type == CMDERR_READ_FIELD && desc.isEmpty()) || type == CMDERR_READ_FAILED || r.namesRead;
        const int operation = requestLedger.runningOperation();
        // An operation whose note says what it wrote takes the cause alone
        // before it.
        const bool noted = op && !op->ended() && op->hasNote();
        QString text = unnamedRead && !readFailure.isEmpty() ? readFailure
                       : r.noteCause && noted                 ? tr(r.noteCause)
                                                              : ErrorReports::boxText(r, desc, writesTakenInRequest > 0);
        if (r.saysNoAnswer)
            text += QLatin1Char(' ') + tr(ErrorReports::kNoAnswerText);
        // The read's own name in place of the box's: the line's part after it.
        if (r.cause && unnamedRead && !readFailure.isEmpty())
            text += QLatin1Char(' ') + tr(r.cause);
        QString said = (r.requestRefused && noted && op->noteTellsWrites()) || lackedOnly
                           ? text
                           : withNote(text, operation, writesTakenInRequest > 0 || r.mayHold || r.takenUnread);
        // A box that says itself that nothing was written needs no more.
        if (!r.requestRefused && !r.saysNothingWritten && !r.takenUnread)
            said = withNothingWritten(said);
        // The failure ends the page's operation it belongs to (an import's,
        // an export's part) before the box shows: nothing more of it
        // reaches the device meanwhile. A read the user asked for reads on
        // past a value it could not read, and shows the rest; it ends with
        // the request.
        // Values a unit may lack, named: the request goes on, and its end
        // decides.
        if (op && !op->ended() && op->kind() == UserOperation::Task && !lackedOnly)
            operations.end(op->id(), UserOperation::Failed);
        // A read the window made on its own that could not tell is said once
        // a connection: the connection's next read and the status refresh
        // meet the same line and would say the same again.
        const bool unsureOwnRead = type == CMDERR_UNCERTAIN && operation == 0;
        if (!unsureOwnRead || !unsureOwnReadTold) {
            unsureOwnReadTold = unsureOwnReadTold || unsureOwnRead;
            showAttention(said, MESSAGE_NOTICE);
        }
        // The box may have been answered by the window's close.
        if (closing)
            return;
    }
    if (r.disconnect) {
        lostSensorHad = type != CMDERR_LINK_LOST             ? ReaderLoss::SensorHad::Nothing
                        : ret == LINK_LOST_WRITE_UNANSWERED ? ReaderLoss::SensorHad::WholeUnanswered
                        : ret == LINK_LOST_WRITE_ANSWERED   ? ReaderLoss::SensorHad::Answered
                        : ret == LINK_LOST_WRITE_UNTOLD     ? ReaderLoss::SensorHad::Untold
                                                            : ReaderLoss::SensorHad::Nothing;
        disconnectDevice(r.stopStatusRefresh, r.ended);
        lostSensorHad = ReaderLoss::SensorHad::Nothing;
    } else if (r.stopStatusRefresh) {
        statusRefreshTimer->stop();
    }
    if (r.clearMenuHighlight) {
        // The menu entries whose highlight a lost connection removes, in this order.
        for (QWidget *frame : {ui->application_frame, ui->setting_frame, ui->status_frame, ui->upgrade_frame,
                               ui->general_frame, ui->channel_frame})
            frame->setStyleSheet(QLatin1String(MenuStyles::kPlain));
    }
    if (r.closeUpgradeWindow) {
        upgradeWnd->close();
        // A close that waited for the upgrade happens now.
        if (closing)
            return;
    }
    if (r.reenterPassword)
        nfcReinputPwd();
    if (r.handPassword)
        passwordVerify->setPassword(devicePassword);
    if (r.showPcTime)
        ui->nfcDeviceTime_label->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    if (r.readSensorAgain) {
        // The program's own read, as on a new connection: the operation that
        // met the other sensor has ended with its box, and takes none of it.
        onWaitingVisible(true);
        sendOwnRequest(ACCESS_READ_STATUS, QVariantList());
    }
}

QString korvenaMain::withNothingWritten(const QString &text) const
{
    const UserOperation *op = operationOf(requestLedger.runningOperation());
    if (!op || !op->checking() || op->hasNote() || !ErrorReports::endsFailureText(requestLedger.runningKind()))
        return text;
    const char *nothing = nfcMode ? ErrorReports::kNothingWrittenToSensorText : ErrorReports::kNothingWrittenText;
    // A cause said without a full stop (the reader's) gets one first.
    const QString trimmed = text.trimmed();
    const bool stopped = trimmed.endsWith(QLatin1Char('.')) || trimmed.endsWith(QLatin1Char('!'))
                         || trimmed.endsWith(QLatin1Char('?'));
    return trimmed + QLatin1String(stopped ? " " : ". ") + QCoreApplication::translate("korvenaMain", nothing);
}

void korvenaMain::disconnectDevice(bool stopStatusRefresh, const char *ended)
{
    deviceEnded = ended;
    closeSerialPort();
    // The footer shows no versions of a device that is gone.
    ui->swver->clear();
    ui->hwver->clear();
    if (stopStatusRefresh)
        statusRefreshTimer->stop();
    ui->serialInfobtn->hide();
    ui->reconnect_frame->show();
    // "Disconnected" only for a port that went: a device that stopped
    // answering or refused, its cable still in, is said as that.
    showSerialStatus(QCoreApplication::translate("korvenaMain", ended ? ended : ErrorReports::kDisconnectedText),
                     true);
}

void korvenaMain::showSerialStatus(const QString &text, bool red)
{
    ui->serialStatus_label->setText(text);
    if (red)
        ui->serialStatus_label->setStyleSheet(QLatin1String(kRedStatusStyle));
}

void korvenaMain::nfcReinputPwd()
{
    if (closing)
        return;
    // The operations are the pages' own (Page::addReentryOperations).
    reenterPassword(passwordVerify, reentryOperations);
}

void korvenaMain::onWaitingVisible(bool visible)
{
    if (visible && closing)
        return;
    busyAsked = visible;
    // What the operation waited for is over: its words and its Cancel go,
    // and a later wait of it says its own.
    if (!visible) {
        if (UserOperation *op = operations.current())
            op->setTask(QString(), std::function<void()>());
    }
    settleBusyWindow();
}

void korvenaMain::settleBusyWindow()
{
    if (closing) {
        waitingWnd->hide();
        return;
    }
    const bool wanted = closeWait != CloseWait::None || busyAsked || operations.holdsBusyWindow();
    // A question or a box waits for the user: the busy window would cover
    // it. It comes back once the answer is in, if still wanted.
    if (!wanted || DialogRun::waiting()) {
        waitingWnd->hide();
        return;
    }
    // The words: what a close waits for, or what the operation under way
    // waits for, with its Cancel.
    QString words;
    bool button = false;
    QString buttonText;
    if (closeWait != CloseWait::None) {
        const QVector<UserOperation *> writing = operations.writing();
        const UserOperation *op = !writing.isEmpty() ? writing.first() : nullptr;
        if (closeWait == CloseWait::Stopping) {
            words = op ? op->stoppingText()
                       : tr("The program closes once the device has answered the setting it is taking now.");
        } else {
            words = op ? op->closeWaitText()
                       : tr("The program closes once the device has taken what is being written to it...");
            button = true;
            buttonText = tr("Stop");
        }
    } else {
        // A write of its own beside the page's operation (a power switch)
        // says its own wait while it runs.
        const UserOperation *running = operationOf(requestLedger.runningOperation());
        const UserOperation *op =
            running && !running->ended() && !running->taskWords().isEmpty() ? running : operations.current();
        if (op) {
            words = op->taskWords();
            button = op->cancellable();
        }
    }
    if (!waitingWnd->isVisible()) {
        // Input that the window system delivers to the main window is
        // dropped while the busy window shows (eventFilter); a close still
        // gets through.
        show();
        placeOverWindow(waitingWnd);
        waitingWnd->show();
        waitingWnd->raise();
    }
    waitingWnd->setTask(words, button, buttonText);
}

void korvenaMain::placeOverWindow(QWidget *helper)
{
    if (helper == waitingWnd) {
        helper->setGeometry(geometry());
        // The title bar's close button shows through it, where the user
        // clicks it.
        waitingWnd->setCloseArea(QRect(ui->close_btn->mapTo(this, QPoint(0, 0)), ui->close_btn->size()));
    } else {
        QRect r = helper->frameGeometry();
        r.moveCenter(frameGeometry().center());
        helper->move(r.topLeft());
    }
    // A window manager keeps a transient window above its parent.
    helper->winId();
    if (QWindow *own = windowHandle())
        helper->windowHandle()->setTransientParent(own);
}

void korvenaMain::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Moved by the window manager while a request runs: the busy window
    // stays over it.
    if (waitingWnd && waitingWnd->isVisible())
        placeOverWindow(waitingWnd);
}

void korvenaMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Input that the window system delivers to the main window is dropped
    // while another window of the program shows (eventFilter). A modal
    // window would block input too, but the platform would also drop a
    // window-system close of the main window for as long as it shows.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
}

bool korvenaMain::inputBlocked() const
{
    // Once a close waits, nothing the user does starts anything any more.
    if (closeWait != CloseWait::None)
        return true;
    // A dialog's answer goes to the code that asked before any other input:
    // a click that comes as the dialog goes (its wait not yet over) would
    // start something before what the answer starts.
    if (DialogRun::waiting())
        return true;
    const QWindow *own = windowHandle();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *w : windows) {
        if (w == own || !w->isVisible())
            continue;
        // The window's own drop-down lists, menus and tool tips.
        const Qt::WindowType type = w->type();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        return true;
    }
    return false;
}

QWidget *korvenaMain::blockingWindow() const
{
    // What the main window waits for first: a box or file dialog asked over
    // it (they come over these helpers too), then the helpers in this order.
    const QWidget *const helpers[] = {passwordVerify, serialSetting, upgradeWnd, waitingWnd};
    const int helperCount = int(std::size(helpers));
    QWidget *found = nullptr;
    int foundRank = helperCount + 1;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w == this || !w->isVisible())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        int rank = helperCount;
        if (w->parentWidget() == this)
            rank = -1;
        for (int i = 0; i < helperCount; ++i) {
            if (w == helpers[i])
                rank = i;
        }
        if (rank < foundRank) {
            found = w;
            foundRank = rank;
        }
    }
    return found;
}

void korvenaMain::bringBlockingWindowForward()
{
    if (closing)
        return;
    QWidget *blocking = blockingWindow();
    if (!blocking)
        return;
    if (blocking->isMinimized())
        blocking->showNormal();
    blocking->raise();
    blocking->activateWindow();
}

bool korvenaMain::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == waitingWnd || watched == upgradeWnd) && event->type() == QEvent::Show) {
        // Sent before the window is mapped: the window manager gets the
        // position with the window, not after it placed the window itself.
        placeOverWindow(static_cast<QWidget *>(watched));
        return false;
    }
    if (watched == windowHandle()) {
        switch (event->type()) {
        case QEvent::Expose:
            if (serialDialogAtExpose && windowHandle()->isExposed())
                showSerialDialog();
            break;
        case QEvent::FocusIn:
            // The window manager activated the main window (a click on it,
            // the task bar) while it waits for another window: that one
            // comes forward with the keyboard, once this activation is over.
            if (inputBlocked())
                QMetaObject::invokeMethod(this, &korvenaMain::bringBlockingWindowForward, Qt::QueuedConnection);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            if (reachesCloseButton(event))
                break;
            if (inputBlocked()) {
                QMetaObject::invokeMethod(this, &korvenaMain::bringBlockingWindowForward, Qt::QueuedConnection);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (reachesCloseButton(event))
                break;
            if (inputBlocked())
                return true;
            break;
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TabletMove:
        case QEvent::ContextMenu:
            if (inputBlocked())
                return true;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void korvenaMain::onWaitingPosChanged(QPoint pos)
{
    move(pos);
    windowPos = this->pos();
}

void korvenaMain::showActionStatus(const QString &text)
{
    sayFooter(text);
}

void korvenaMain::sayFooter(const QString &text, OperationDesk::Source source)
{
    operations.say(text, source);
}

void korvenaMain::sayFailed()
{
    operations.sayFailed();
}

void korvenaMain::showFooter(const OperationDesk::Footer &footer)
{
    if (footer.text.isEmpty()) {
        ui->actionStatus->clear();
        actionStatusTimer->stop();
        return;
    }
    ui->actionStatus->setText(footer.text);
    ui->actionStatus->setStyleSheet(footerStyle(footer.failure));
    // One timer for every text: a newer text restarts it, so an earlier
    // text's timer never clears it early.
    actionStatusTimer->start(Timing::ms(Timing::StatusTextClear));
}

QString korvenaMain::footerStyle(bool failure)
{
    return QLatin1String(failure ? kRedActionStyle : kBlueActionStyle);
}

void korvenaMain::onActionStatusTimeout()
{
    operations.footerCleared();
    ui->actionStatus->clear();
}
