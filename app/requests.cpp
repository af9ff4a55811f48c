// The window's side of the pages' requests: each one ends exactly once, and
// its page hears how (RequestLedger). The worker's end of a request, a
// connection that goes, a request that finds no connection and the window's
// close all end requests here; the busy window, the questions of a
// connection and a close that waits for an upgrade follow those ends.

#include "app/korvenamain.h"

#include "core/errorreports.h"
#include "core/readnames.h"
#include "dialogs/dialogrun.h"
#include "dialogs/message.h"
#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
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
    emit accessDevice(kind, list);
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
    requestLedger.sent(kind, std::exchange(sendingEnded, RequestEnded()), std::exchange(sendingReadName, nullptr));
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
    if (how == RequestEnd::Failed && !entry.reported && entry.readName && !closing) {
        waitingWnd->hide();
        showAttention(withFailureNote(ReadNames::failureText(entry.readName)), MESSAGE_NOTICE);
    }
    if (entry.ended)
        entry.ended(closing ? RequestEnd::Closing : how);
    afterRequestEnd(kind);
}

void korvenaMain::endAllRequests(RequestEnd how)
{
    // Taken out first: an end function may make a new request, or end the
    // connection itself.
    const QVector<RequestLedger::Entry> ended = requestLedger.takeAll();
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
