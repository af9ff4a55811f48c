// The window's side of the pages' requests: each one ends exactly once, and
// its page hears how (RequestLedger). The worker's end of a request, a
// connection that goes, a request that finds no connection and the window's
// close all end requests here; the busy window, the questions of a
// connection and a close that waits for an upgrade follow those ends.

#include "app/korvenamain.h"

#include "core/errorreports.h"
#include "core/readerloss.h"
#include "core/readnames.h"
#include "dialogs/dialogrun.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "pages/useredits.h"
#include "ui_korvenaMain.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <utility>

void korvenaMain::sendRequest(int kind, const QVariantList &list, RequestEnded ended)
{
    sendingEnded = std::move(ended);
    sendingReadName = ReadNames::name(kind, list.value(0).toMap());
    sendingTaken = false;
    sendingOperation = currentOperation;
    // A write is never part of a read: it says its own outcome, and a read
    // that fails does not take it back.
    if (currentIsRead && ErrorReports::endsFailureText(kind))
        sendingOperation = 0;
    // A write of no larger operation is one of its own: the footer said the
    // outcome of the one before.
    if (sendingOperation == 0 && ErrorReports::endsFailureText(kind)) {
        ui->actionStatus->clear();
        actionStatusTimer->stop();
    }
    emit accessDevice(kind, list);
    sendingOperation = 0;
    if (sendingTaken)
        return;
    // No connection carried it (none made yet, gone, or the export holding
    // the requests back): it ends once the page's code after the send has
    // run, as an end from the worker would.
    unsentRequests.append({kind, std::exchange(sendingEnded, RequestEnded())});
    if (unsentRequests.size() == 1)
        QTimer::singleShot(0, this, &korvenaMain::endUnsentRequests);
}

void korvenaMain::noteRequestSent(int kind)
{
    // The export takes the request row off for a while: what it emits then
    // reaches no worker, and no end of it will come.
    if (!connectionSet.value(kRequestRow))
        return;
    sendingTaken = true;
    // A request emitted other than by sendRequest (a test's own) ends unheard.
    requestLedger.sent(kind, std::exchange(sendingEnded, RequestEnded()), std::exchange(sendingReadName, nullptr),
                       sendingOperation);
}

int korvenaMain::beginOperation()
{
    // One operation at a time: one that never said its end ends here.
    if (currentOperation != 0)
        endOperation(currentOperation);
    currentOperation = ++lastOperation;
    currentIsRead = false;
    // The footer says the outcome of the last operation, and this one has
    // none yet.
    ui->actionStatus->clear();
    actionStatusTimer->stop();
    return currentOperation;
}

void korvenaMain::endOperation(int operation)
{
    if (operation == 0)
        return;
    if (operation == currentOperation) {
        currentOperation = 0;
        currentIsRead = false;
    }
    if (operation == failureNoteOperation) {
        failureNote.clear();
        failureNoteAfterWrites.clear();
        failureNoteOperation = 0;
    }
    // What of it the worker still holds is no one's news any more.
    if (requestLedger.dropOperation(operation))
        emit operationEnded(operation);
}

void korvenaMain::beginRead()
{
    // A read begun while a user's operation runs belongs to it; one the
    // program begins as it shows a read's record (the LoRaWAN page read on
    // after a sensor's settings) belongs to that read.
    if (currentOperation != 0 && (!currentIsRead || UserEdits::programChanging()))
        return;
    const int operation = beginOperation();
    currentIsRead = true;
    // A read that sent nothing (none was due, or no connection took it)
    // ends once the code that began it has run.
    QTimer::singleShot(0, this, [this, operation] {
        if (operation == currentOperation)
            endReadIfOver();
    });
}

void korvenaMain::endReadIfOver()
{
    if (currentIsRead && !requestLedger.holdsOperation(currentOperation))
        endOperation(currentOperation);
}

void korvenaMain::endRequest(int kind, bool ok)
{
    RequestLedger::Entry entry;
    RequestEnd how = RequestEnd::Done;
    if (!requestLedger.end(kind, ok, &entry, &how))
        return;
    // A read that failed with no report of its own (a value the device
    // refused or left unanswered among several) is said here, once, before
    // its page hears the end: a task waiting on it says its outcome in the
    // same box.
    // A request of an operation that failed so says the operation's note.
    const bool noted = !failureNote.isEmpty() && entry.operation != 0 && entry.operation == failureNoteOperation;
    if (how == RequestEnd::Failed && !entry.reported && (entry.readName || noted) && !closing) {
        waitingWnd->hide();
        showFailedStatus();
        const QString text = entry.readName ? ReadNames::failureText(entry.readName) : QString();
        showAttention(withFailureNote(text, entry.operation), MESSAGE_NOTICE);
    }
    // A write of no larger operation says its own outcome in the footer;
    // an operation's writes leave that to the operation.
    if (entry.operation == 0 && ErrorReports::endsFailureText(kind) && !closing) {
        if (how == RequestEnd::Done)
            showActionStatus(QStringLiteral("Success"));
        else if ((how == RequestEnd::Failed || how == RequestEnd::Refused) && !entry.footerSaid)
            showActionStatus(tr(ErrorReports::kFailedStatus));
    }
    if (entry.ended) {
        footerHeld = entry.footerSaid && how != RequestEnd::Done;
        entry.ended(closing ? RequestEnd::Closing : how);
        footerHeld = false;
    }
    // A read ends with its last request, or with the first that failed:
    // that one's report is the read's, and what is left of it drops.
    if (currentIsRead && entry.operation == currentOperation) {
        if (how == RequestEnd::Done)
            endReadIfOver();
        else
            endOperation(entry.operation);
    }
    afterRequestEnd(kind);
}

bool korvenaMain::startedByUser(int kind, int operation)
{
    return operation != 0 || ErrorReports::endsFailureText(kind);
}

void korvenaMain::endAllRequests(RequestEnd how)
{
    // A request of an operation with a note, lost with the connection
    // before anything said how it went: the operation's outcome is said once,
    // beside the serial page's notice, with what the running one wrote.
    QString lostOutcome;
    // Over the reader, what went is the reader.
    const QString lostCause = nfcMode ? QCoreApplication::translate("korvenaMain", ReaderLoss::kCauseText)
                                      : tr("The connection to the device was lost.");
    if (how == RequestEnd::Lost && !leavingDevice && !failureNote.isEmpty()) {
        for (const RequestLedger::Entry &entry : requestLedger.waiting()) {
            if (entry.operation == failureNoteOperation && !entry.dropped && !entry.boxed) {
                lostOutcome = withFailureNote(lostCause, entry.operation, writesTakenInRequest > 0);
                break;
            }
            // One that said its failure in a box said the outcome with it.
            if (entry.operation == failureNoteOperation && entry.boxed)
                break;
        }
    }
    // A request over the reader that changes the sensor says what the loss
    // meant for it; the one that ran may have reached it whole.
    if (how == RequestEnd::Lost && !leavingDevice && nfcMode && lostOutcome.isEmpty()) {
        bool running = true;
        for (const RequestLedger::Entry &entry : requestLedger.waiting()) {
            if (entry.dropped)
                continue;
            if (!entry.boxed)
                lostOutcome = ReaderLoss::boxText(entry.kind, running && lostWriteUnanswered);
            if (!lostOutcome.isEmpty() || entry.boxed)
                break;
            running = false;
        }
    }
    // What the user started (an operation, a read asked for, a write) and
    // lost with the connection failed; the status refresh's reads are no
    // one's outcome.
    if (how == RequestEnd::Lost && !leavingDevice) {
        for (const RequestLedger::Entry &entry : requestLedger.waiting()) {
            if (!entry.dropped && startedByUser(entry.kind, entry.operation)) {
                showFailedStatus();
                break;
            }
        }
    }
    // Taken out first: an end function may make a new request, or end the
    // connection itself.
    const QVector<RequestLedger::Entry> ended = requestLedger.takeAll();
    // Nothing of a read is left to wait for.
    endReadIfOver();
    if (!lostOutcome.isEmpty()) {
        // Once the connection's end has run its course, not inside it.
        QTimer::singleShot(0, this, [this, lostOutcome] {
            if (!closing)
                showAttention(lostOutcome, MESSAGE_NOTICE);
        });
    }
    bool upgrade = false;
    for (const RequestLedger::Entry &entry : ended) {
        upgrade = upgrade || entry.kind == ACCESS_UPGRADE;
        if (entry.ended)
            entry.ended(how);
    }
    if (how == RequestEnd::Closing)
        return;
    if (!ended.isEmpty())
        afterRequestEnd(upgrade ? ACCESS_UPGRADE : ended.last().kind);
}

void korvenaMain::endUnsentRequests()
{
    const QVector<UnsentRequest> ended = std::exchange(unsentRequests, QVector<UnsentRequest>());
    for (const UnsentRequest &request : ended) {
        if (request.ended)
            request.ended(closing ? RequestEnd::Closing : RequestEnd::NotSent);
    }
    endReadIfOver();
    if (closing || ended.isEmpty())
        return;
    // A page timer started on the way (the status page's refresh) would
    // only ask again.
    if (connectionSet.isEmpty()) {
        statusRefreshTimer->stop();
        rs232StatusTimer->stop();
    }
    afterRequestEnd(ended.last().kind);
    // One box for what was asked of a device that went away; before the
    // first connection there was none to lose. The serial page, with its
    // Connect.., is where the user goes on from.
    if (deviceGone && connectionSet.isEmpty()) {
        showFailedStatus();
        showAttention(QCoreApplication::translate("korvenaMain", ErrorReports::kDisconnectedText), MESSAGE_NOTICE);
        if (!closing && connectionSet.isEmpty())
            showSerialPageIdle();
    }
}

void korvenaMain::afterRequestEnd(int kind)
{
    if (closing)
        return;
    // Nothing of the connection is awaited any more: the busy window would
    // cover the window for nothing.
    if (requestLedger.idle() && unsentRequests.isEmpty())
        waitingWnd->hide();
    if (kind == ACCESS_UPGRADE && closeAfterUpgrade)
        closeIfUpgradeOver();
    if (closeAfterWrites)
        closeIfWritesOver();
}

namespace {

// The writes a close waits for: those that send several values, where a cut
// leaves the device with a part of them. A cabled reset or reboot is one
// frame and then a wait; an upgrade has a close of its own.
bool closeWaitsForCabled(int kind)
{
    return ErrorReports::endsFailureText(kind) && kind != ACCESS_UPGRADE && kind != ACCESS_FACTORY_RESET
           && kind != ACCESS_REBOOT;
}

// Over the reader the reset, too, is an exchange with the tag.
bool closeWaitsForNfc(int kind)
{
    return ErrorReports::endsFailureText(kind) && kind != ACCESS_UPGRADE && kind != ACCESS_REBOOT;
}

} // namespace

bool korvenaMain::writeUnderWay() const
{
    return requestLedger.holdsWhere(nfcMode ? &closeWaitsForNfc : &closeWaitsForCabled);
}

void korvenaMain::closeIfWritesOver()
{
    // What the last write said is answered first; a write the operation
    // sent after it (an import's next part) is waited for too.
    DialogRun::whenNoneWaits(this, [this] {
        if (!closeAfterWrites || closing || writeUnderWay())
            return;
        close();
    });
}

void korvenaMain::closeIfUpgradeOver()
{
    // The upgrade's result is said in a box: the program ends once it has
    // been answered, not while it shows.
    DialogRun::whenNoneWaits(this, [this] {
        if (!closeAfterUpgrade || closing)
            return;
        // A sensor's upgrade asked for its password again and runs anew.
        if (requestLedger.holds(ACCESS_UPGRADE) || upgradeWnd->isVisible())
            return;
        close();
    });
}

int korvenaMain::askForConnection(QDialog *question)
{
    const QPointer<QDialog> asked(question);
    connectionQuestions.append(asked);
    const int answer = question->exec();
    // A box deletes itself once answered: only the guard still tells.
    connectionQuestions.removeAll(QPointer<QDialog>());
    if (asked)
        connectionQuestions.removeAll(asked);
    return answer;
}

void korvenaMain::closeConnectionDialogs()
{
    if (passwordVerify->isVisible())
        passwordVerify->cancel();
    const QVector<QPointer<QDialog>> questions = connectionQuestions;
    for (const QPointer<QDialog> &question : questions) {
        if (question && question->isVisible())
            question->reject();
    }
}
