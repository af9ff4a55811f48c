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
#include "worker/dvpthread.h"
#include "worker/records.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>

#include <utility>

void korvenaMain::sendRequest(int kind, const QVariantList &list, RequestEnded ended)
{
    send(kind, list, std::move(ended), false);
}

void korvenaMain::sendOwnRequest(int kind, const QVariantList &list)
{
    send(kind, list, RequestEnded(), true);
}

void korvenaMain::send(int kind, const QVariantList &list, RequestEnded ended, bool own)
{
    sendingEnded = std::move(ended);
    sendingReadName = ReadNames::name(kind, list.value(0).toMap());
    sendingTaken = false;
    const bool write = ErrorReports::endsFailureText(kind);
    sendingOperation = operations.requestSent(write, own, UserOperation::writeName(kind));
    if (UserOperation *op = operationOf(sendingOperation))
        op->setCountsSettings(!nfcMode);
    emit accessDevice(kind, list);
    const int operation = std::exchange(sendingOperation, 0);
    if (sendingTaken) {
        // An operation's request holds the busy window from now on, between
        // its parts too.
        if (operation != 0)
            settleBusyWindow();
        return;
    }
    // No connection carried it (none made yet, gone, or the export holding
    // the requests back): it ends once the page's code after the send has
    // run, as an end from the worker would.
    unsentRequests.append({kind, std::exchange(sendingEnded, RequestEnded()), operation});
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

int korvenaMain::beginOperation(const QString &name)
{
    UserOperation &op = operations.beginTask(name);
    op.setCountsSettings(!nfcMode);
    return op.id();
}

void korvenaMain::endOperation(int operation)
{
    operations.end(operation, UserOperation::Done);
}

void korvenaMain::operationStep(const QString &part, int number, int count)
{
    if (UserOperation *op = operations.current())
        op->setStep(part, number, count);
    if (closeWait != CloseWait::None)
        settleBusyWindow();
}

void korvenaMain::beginRead(const char *part)
{
    pageReadThisConnection = true;
    const int before = operations.current() ? operations.current()->id() : 0;
    UserOperation &op = operations.beginRead(part ? QCoreApplication::translate("korvenaMain", part) : QString(),
                                             UserEdits::programChanging());
    if (op.id() == before)
        return;
    op.setCountsSettings(!nfcMode);
    // A read that sent nothing (none was due, or no connection took it)
    // ends once the code that began it has run.
    const int id = op.id();
    QTimer::singleShot(0, this, [this, id] { operations.endReadIfIdle(id); });
}

void korvenaMain::endRequestsOf(UserOperation &op)
{
    const int id = op.id();
    // What of it the worker still holds is no one's news any more: the
    // queued requests are taken back, and the running one sends nothing
    // more once the exchange on the line has ended (a write's setting is
    // answered; a read's answer is taken or its wait runs out, so that no
    // late answer of it meets the next request). An upgrade has a close of
    // its own and runs to its end.
    if (requestLedger.dropOperation(id)) {
        const bool running = requestLedger.runningOperation() == id && requestLedger.runningKind() != ACCESS_UPGRADE;
        if (running)
            requestLedger.stopRunning();
        if (dvpWorker)
            dvpWorker->stopOperation(id, running);
        emit operationEnded(id);
    }
    QTimer::singleShot(0, this, [this] {
        settleBusyWindow();
        if (closeWait != CloseWait::None)
            closeIfWritesOver();
    });
}

QString korvenaMain::withNote(const QString &text, int operation, bool writesTaken) const
{
    // "Nothing was imported." is the import's word: a box of a request of
    // no operation, or of another, says its own failure alone.
    const UserOperation *op = operationOf(operation);
    if (!op || op->ended())
        return text;
    return op->withNote(text, writesTaken);
}

void korvenaMain::endRequest(int kind, bool ok)
{
    RequestLedger::Entry entry;
    RequestEnd how = RequestEnd::Done;
    if (!requestLedger.end(kind, ok, &entry, &how))
        return;
    const bool write = ErrorReports::endsFailureText(kind);
    UserOperation *op = operationOf(entry.operation);
    const bool opRuns = op && !op->ended();
    // A read that failed with no report of its own (a value the device
    // refused or left unanswered among several) is said here, once, before
    // its page hears the end: a task waiting on it says its outcome in the
    // same box. A request of an operation that failed so says the
    // operation's note.
    QString box;
    if (how == RequestEnd::Failed && !entry.reported && (entry.readName || (opRuns && op->hasNote())) && !closing) {
        const QString text = entry.readName ? ReadNames::failureText(entry.readName) : QString();
        box = withNote(text, entry.operation);
    }
    // The request counts no more to its operation; a write of its own ends
    // with it, a read with its last request or its first failure. A failure
    // ends a page's operation before its box shows, so that nothing more of
    // it reaches the device meanwhile.
    const RequestEnd own = ok ? RequestEnd::Done : entry.refused ? RequestEnd::Refused : RequestEnd::Failed;
    if (op) {
        if (opRuns && op->kind() == UserOperation::Write && !closing) {
            // A write of its own says its outcome in the footer.
            if (own == RequestEnd::Done)
                sayFooter(QStringLiteral("Success"));
            else if (!entry.footerSaid)
                sayFooter(tr(ErrorReports::kFailedStatus));
        }
        const int id = op->id();
        operations.requestEnded(id, write, own);
        if (!box.isEmpty())
            operations.end(id, UserOperation::Failed);
    } else if (entry.operation == 0 && write && !closing) {
        // A write the program sent on its own (the connection's clock) says
        // its outcome too.
        if (how == RequestEnd::Done)
            sayFooter(QStringLiteral("Success"));
        else if ((how == RequestEnd::Failed || how == RequestEnd::Refused) && !entry.footerSaid)
            sayFooter(tr(ErrorReports::kFailedStatus));
    }
    if (!box.isEmpty()) {
        busyAsked = false;
        sayFailed();
        showAttention(box, MESSAGE_NOTICE);
    }
    if (entry.ended) {
        operations.holdCause(entry.footerSaid && how != RequestEnd::Done);
        entry.ended(closing ? RequestEnd::Closing : how);
        operations.holdCause(false);
    }
    afterRequestEnd(kind);
}

bool korvenaMain::startedByUser(int kind, int operation)
{
    return operation != 0 || ErrorReports::endsFailureText(kind);
}

void korvenaMain::endAllRequests(RequestEnd how)
{
    const bool lost = how == RequestEnd::Lost && !leavingDevice;
    // A request of an operation with a note, lost with the connection
    // before anything said how it went: the operation's outcome is said once,
    // beside the serial page's notice, with what the running one wrote.
    QString lostOutcome;
    // Over the reader, what went is the reader.
    const QString lostCause = nfcMode ? QCoreApplication::translate("korvenaMain", ReaderLoss::kCauseText)
                                      : tr("The connection to the device was lost.");
    if (lost) {
        const QVector<RequestLedger::Entry> &waiting = requestLedger.waiting();
        for (int i = 0; i < waiting.size(); ++i) {
            const RequestLedger::Entry &entry = waiting.at(i);
            const UserOperation *op = operationOf(entry.operation);
            if (!op || op->ended() || !op->hasNote())
                continue;
            // One that said its failure in a box said the outcome with it.
            if (entry.boxed)
                break;
            if (entry.dropped)
                continue;
            // Over the reader, the running request's write message may have
            // reached the sensor before the reader went (an import's image
            // write): what the sensor had of it is said, as for a page's
            // Write, never the note's "nothing written". A request whose
            // message reached nothing, or that writes nothing (an export's
            // reads), says the note.
            const bool running = i == 0;
            if (nfcMode && running && lostSensorHad != ReaderLoss::SensorHad::Nothing)
                lostOutcome = ReaderLoss::boxText(entry.kind, lostSensorHad);
            if (lostOutcome.isEmpty())
                lostOutcome = op->withNote(lostCause, writesTakenInRequest > 0);
            break;
        }
    }
    // A request over the reader that changes the sensor says what the loss
    // meant for it; the one that ran may have reached it whole.
    if (lost && nfcMode && lostOutcome.isEmpty()) {
        bool running = true;
        for (const RequestLedger::Entry &entry : requestLedger.waiting()) {
            if (entry.dropped)
                continue;
            if (!entry.boxed)
                lostOutcome = ReaderLoss::boxText(entry.kind, running ? lostSensorHad : ReaderLoss::SensorHad::Nothing);
            if (!lostOutcome.isEmpty() || entry.boxed)
                break;
            running = false;
        }
    }
    // A read the user asked for says which part it did not read, as a read
    // that fails on a line that stays does; over the reader after the cause.
    if (lost && lostOutcome.isEmpty()) {
        for (const RequestLedger::Entry &entry : requestLedger.waiting()) {
            const UserOperation *op = operationOf(entry.operation);
            if (entry.dropped || !op || op->ended())
                continue;
            if (entry.boxed || op->kind() != UserOperation::Read)
                break;
            const QString text = entry.readName ? ReadNames::failureText(entry.readName)
                                 : op->name().isEmpty()
                                     ? QString()
                                     : QCoreApplication::translate("korvenaMain", "Read %1 failed.").arg(op->name());
            if (!text.isEmpty())
                lostOutcome = nfcMode ? lostCause + QLatin1Char(' ') + text : text;
            break;
        }
    }
    // What the user started (an operation, a read asked for, a write) and
    // lost with the connection failed; the status refresh's reads are no
    // one's outcome.
    // Over the reader, the running request's message may have reached the
    // sensor: one it answered says "Success" beside its box ("its power was
    // switched"), never a failure.
    if (lost) {
        const QVector<RequestLedger::Entry> &waiting = requestLedger.waiting();
        for (int i = 0; i < waiting.size(); ++i) {
            const RequestLedger::Entry &entry = waiting.at(i);
            if (entry.dropped || !startedByUser(entry.kind, entry.operation))
                continue;
            const bool sensorHad = nfcMode && i == 0 && lostSensorHad != ReaderLoss::SensorHad::Nothing
                                   && ReaderLoss::outcome(entry.kind, lostSensorHad);
            if (sensorHad && lostSensorHad == ReaderLoss::SensorHad::Answered)
                sayFooter(tr(ReaderLoss::footerText(lostSensorHad)), OperationDesk::Source::Cause);
            else
                sayFailed();
            break;
        }
    }
    // Taken out first: an end function may make a new request, or end the
    // connection itself.
    const QVector<RequestLedger::Entry> ended = requestLedger.takeAll();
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
        operations.requestEnded(entry.operation, ErrorReports::endsFailureText(entry.kind), how);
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
        operations.requestEnded(request.operation, ErrorReports::endsFailureText(request.kind), RequestEnd::NotSent);
        if (request.ended)
            request.ended(closing ? RequestEnd::Closing : RequestEnd::NotSent);
    }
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
        sayFailed();
        showAttention(QCoreApplication::translate("korvenaMain",
                                                  deviceEnded ? deviceEnded : ErrorReports::kDisconnectedText)
                          .trimmed(),
                      MESSAGE_NOTICE);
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
        busyAsked = false;
    settleBusyWindow();
    if (kind == ACCESS_UPGRADE && closeAfterUpgrade)
        closeIfUpgradeOver();
    if (closeWait != CloseWait::None)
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
    // A write the worker was asked to stop still has its setting on the
    // line: the program ends once the device has answered it.
    const auto waitsFor = nfcMode ? &closeWaitsForNfc : &closeWaitsForCabled;
    return requestLedger.holdsWhere(waitsFor)
           || (requestLedger.runningStopped() && waitsFor(requestLedger.runningKind()));
}

void korvenaMain::closeIfWritesOver()
{
    // What the last write said is answered first; a write the operation
    // sent after it (an import's next part) is waited for too.
    DialogRun::whenNoneWaits(this, [this] {
        if (closeWait == CloseWait::None || closing || writeUnderWay())
            return;
        // What a second close stopped is said while the program still runs.
        while (!closedWrites.isEmpty()) {
            showAttention(closedWrites.takeFirst(), MESSAGE_NOTICE);
            if (closing)
                return;
        }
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
