// The worker object: its thread start, the connection, the wait routine and
// the queue that keeps one request from running inside another's waits.

#include "worker/dvpthread.h"
#include "worker/settingfields.h"
#include "worker/valuenames.h"

#include "link/nfcmessage.h"
#include "link/qdvp.h"
#include "link/timingpolicy.h"
#include "worker/aescipher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The login's result for a password the device does not hold.
constexpr int DVP_LOGIN_REFUSED = 1;
// An NFC command's result for a password the sensor refused.
constexpr int NFC_PASSWORD_REFUSED = NFC_STATUS_REJECTED;

// retConnect(CONNECT_PORT, ...) for a port that would not open.
constexpr int kPortOpenFailed = 6;

// The report types of a write that failed at a setting.
bool setFailure(int type)
{
    return type == CMDERR_SET_FIELD || type == CMDERR_SET_APPLICATION || type == CMDERR_SET_COMMAND
           || type == CMDERR_WRITE_ITEM;
}

// The request kinds that only read the device.
bool onlyReads(int kind)
{
    static const int reads[] = {
        ACCESS_READ_STATUS,   ACCESS_READ_COMMANDS,      ACCESS_READ_GENERAL,     ACCESS_READ_P4_ITEM,
        ACCESS_READ_P4_PAGE,  ACCESS_READ_LORAWAN,       ACCESS_READ_SERVER_STATUS, ACCESS_READ_SERIAL,
        ACCESS_READ_DTU_STATUS, ACCESS_READ_CHANNELS,    ACCESS_READ_CHANNEL_VALUE, ACCESS_READ_APPLICATION,
        ACCESS_READ_SENSOR_SETTINGS,
    };
    return std::find(std::begin(reads), std::end(reads), kind) != std::end(reads);
}

// The reads of a page's settings (and an export's, made through them): a
// GET of them the device refused is named. Not the status read, the
// connection's own (a refusal there is the device's word on the connection),
// nor the live values a page polls on its own, nor a write's GETs (a
// refusal there is the write's failure).
bool readsSettings(int kind)
{
    static const int reads[] = {
        ACCESS_READ_GENERAL,  ACCESS_READ_COMMANDS, ACCESS_READ_P4_PAGE,  ACCESS_READ_LORAWAN,
        ACCESS_READ_SERIAL,   ACCESS_READ_CHANNELS, ACCESS_READ_APPLICATION, ACCESS_READ_SENSOR_SETTINGS,
    };
    return std::find(std::begin(reads), std::end(reads), kind) != std::end(reads);
}

} // namespace

dvpThread::dvpThread()
{
    // Direct: the reports are emitted on this thread, in the middle of the
    // request that makes them.
    connect(this, &dvpThread::commandError, this,
            [this](int count, int type) {
                const bool nfcResult = type == CMDERR_NFC_WRITE || type == CMDERR_NFC_TIME_SYNC;
                tellLostReaderFirst(type != CMDERR_LINK_LOST && !(nfcResult && count == 0));
                noteReport(count, type);
            },
            Qt::DirectConnection);
    // An upgrade or reset that failed is reported through the progress.
    connect(this, &dvpThread::upgradeProgress, this,
            [this](int progress) {
                switch (progress) {
                case UPGRADE_BEGIN_FAILED:
                case UPGRADE_TRANSFER_FAILED:
                case UPGRADE_NO_MEMORY:
                case UPGRADE_FILE_ERROR:
                case UPGRADE_NOT_STARTED:
                case UPGRADE_UNANSWERED:
                case RESET_FAILED:
                    tellLostReaderFirst(true);
                    failRunning();
                    break;
                default:
                    break;
                }
            },
            Qt::DirectConnection);
    connect(this, &dvpThread::retConnect, this,
            [this](int phase, int result) {
                if (phase != CONNECT_PORT && result != 0) {
                    tellLostReaderFirst(true);
                    failRunning();
                }
            },
            Qt::DirectConnection);
}

void dvpThread::tellLostReaderFirst(bool failure)
{
    // Runs inside the failure's emit, before its queued delivery: the loss
    // reaches the window first.
    if (!failure || !nfcSession || !qdvp || !qdvp->isPortLost() || lostReaderTold)
        return;
    lostReaderTold = true;
    portLostInCall = false;
    emit commandError(qdvp->isWriteUnanswered() ? LINK_LOST_WRITE_UNANSWERED
                      : qdvp->isWriteUntold()   ? LINK_LOST_WRITE_UNTOLD
                                                : -1,
                      CMDERR_LINK_LOST);
}

void dvpThread::noteReport(int count, int type)
{
    // The NFC operations report their success through the same signal.
    const bool nfcResult = type == CMDERR_NFC_WRITE || type == CMDERR_NFC_TIME_SYNC;
    // Values a unit may lack, named: the handler has said whether its read
    // failed.
    if (type == CMDERR_ANSWER_MISFIT && tellingLackable)
        return;
    if (!(nfcResult && count == 0)) {
        failRunning();
        failureReported = true;
    }
}

void dvpThread::failRunning()
{
    if (planning) {
        planFailed = true;
        return;
    }
    requestFailed = true;
    // Whatever failed ends the user's operation it belongs to, here and
    // now, before the failure is told: its requests still queued are taken
    // back at their turn, so none of them reaches the device after the
    // failure, however soon the window hears of it. No operation goes on
    // past a failed request of its own: an import sends its next part only
    // once the last one ended well, and a page's read that meets a value
    // the device answered empty reads on inside its request, which has
    // failed all the same. A read the window makes on its own belongs to
    // no operation.
    QMutexLocker lock(&stopMutex);
    if (runningOperation != 0)
        droppedOperations.insert(runningOperation);
}

bool dvpThread::failedOnSilence(int type) const
{
    // The status read tells any failed read as a lost line; with the port
    // still open, it was the device that fell silent.
    const bool read = type == CMDERR_READ_FIELD || type == CMDERR_READ_ITEM || type == CMDERR_READ_FAILED
                      || type == CMDERR_READ_COMMAND || type == CMDERR_LINK_LOST;
    return read && qdvp && !nfcSession && qdvp->isGetUnanswered() && !qdvp->isPortLost() && qdvp->serialPort()
           && qdvp->serialPort()->isOpen();
}

bool dvpThread::portStays() const
{
    return qdvp && !nfcSession && !qdvp->isPortLost() && qdvp->serialPort() && qdvp->serialPort()->isOpen();
}

int dvpThread::loginFailureCount() const
{
    // A port still there that carried no answer to the login, or the
    // login's refusal: the device is on the line. A port that went on the
    // way is a pulled cable.
    if (!portStays())
        return -1;
    return qdvp->replyHasArrived() ? DISCONNECTED_LOGIN_REFUSED : DISCONNECTED_LOGIN_UNANSWERED;
}

bool dvpThread::setRefused(int result, const QString &desc)
{
    if (result == 0)
        return false;
    report(-1, CMDERR_SET_FIELD, desc);
    return true;
}

void dvpThread::report(int count, int type, const QString &desc)
{
    // A write's plan reports nothing: the write itself says what it refuses.
    if (planning) {
        planFailed = true;
        return;
    }
    // A request the window stopped fails where the stop cut it: that is no
    // one's news (a line that went away is told on its own, by portLost),
    // but the request did not run whole.
    if (requestStop.load()) {
        noteReport(count, type);
        return;
    }
    // The NFC operations report their success through the same signal.
    const bool failure = !((type == CMDERR_NFC_WRITE || type == CMDERR_NFC_TIME_SYNC) && count == 0);
    // A line that has just shown it repeats says so before the failure,
    // which stays the operation's last word.
    if (failure)
        noteLineRepeats();
    // A read that failed because the device left one of its GETs
    // unanswered says that, once: the device is silent, not gone, and the
    // window names the read (the failures after the first unanswered GET
    // come of it).
    QString said = desc;
    // A GET a write asks on its way (what a record holds before a SET
    // changes part of it, a read-back) that the device left unanswered
    // stopped the write there: said as the device not answering, the same
    // at every such GET, whatever the handler called its failure.
    const bool writeType = setFailure(type);
    // A SET the device answered as taken whose read-back it left
    // unanswered: said as taken and not read back, not as a write that
    // never reached it.
    const bool takenUnread = failure && writeType && qdvp && !nfcSession && qdvp->isTakenUnread() && portStays();
    if (takenUnread) {
        silenceTold = true;
        count = SET_TAKEN_UNREAD;
    }
    const bool silentInWrite = !takenUnread && failure && runningKind >= 0 && !onlyReads(runningKind) && qdvp
                               && !nfcSession && qdvp->isGetUnanswered() && portStays()
                               && (writeType || failedOnSilence(type));
    if (silentInWrite) {
        if (silenceTold) {
            failRunning();
            return;
        }
        silenceTold = true;
        if (!writeType) {
            type = CMDERR_SET_FIELD;
            said.clear();
        }
        count = READ_UNANSWERED;
    }
    const bool silent = !takenUnread && !silentInWrite && failure && failedOnSilence(type);
    if (silent) {
        if (silenceTold) {
            failRunning();
            return;
        }
        silenceTold = true;
        if (type != CMDERR_READ_COMMAND)
            type = CMDERR_READ_FIELD;
        count = unaskedSilence && type == CMDERR_READ_FIELD ? READ_UNANSWERED_UNASKED : READ_UNANSWERED;
        said.clear();
    }
    // A read told as a lost line (the status read's) that failed on a port
    // still there, the device heard on it: it refused the GET, or answered
    // with a frame that is none of its answers. The device is on the line.
    if (failure && !silent && type == CMDERR_LINK_LOST && count == -1 && portStays())
        count = READ_REFUSED;
    // A read that failed where the line carried noise, or a reply of another
    // kind, in place of an answer: the cause is said, and the device, which
    // is on the line, stays connected.
    if (failure && !silent && count == -1
        && (type == CMDERR_READ_FIELD || type == CMDERR_READ_COMMAND || type == CMDERR_READ_ITEM
            || type == CMDERR_READ_FAILED)
        && portStays()) {
        const LineJudge::Cause cause = qdvp->operationCause();
        if (cause == LineJudge::Cause::Noise)
            count = READ_NOISE;
        else if (cause == LineJudge::Cause::OtherKind)
            count = READ_OTHER_KIND;
    }
    if (operationRunning && failure && type != CMDERR_UNCERTAIN) {
        // A failure may come of an answer another request took: the
        // operation is settled first, and an uncertain one is told as that
        // alone, the connection kept (a status read's failure on a port
        // still there among them). A line that went away is told all the
        // same (the window lets it go without a box of its own).
        const bool lineGone =
            (type == CMDERR_LINK_LOST && count != READ_REFUSED) || type == CMDERR_DISCONNECTED;
        if (reportedUncertain() && !lineGone)
            return;
        failureTold = failureTold || !lineGone;
    }
    // A failed write whose SET went whole, on a port that stayed, and got no
    // answer: the device may hold the value, and the count says so.
    const bool writeFailure = setFailure(type) || type == CMDERR_PASSWORD;
    if (writeFailure && count == -1 && !nfcSession && qdvp && qdvp->isSetUnanswered() && !qdvp->isPortLost())
        count = setFailure(type) && qdvp->operationCause() == LineJudge::Cause::OtherKind ? SET_OTHER_KIND
                                                                                          : SET_UNANSWERED;
    // A failure that comes of GETs the device answered at a length no form
    // of the value has is told as those answers, each once: the box names
    // the value, and says whether the device has none of it or answered
    // what does not fit.
    // A silence after such answers is told after them: the device answered
    // those, then fell silent.
    const bool ofTheLine = type == CMDERR_LINK_LOST || type == CMDERR_DISCONNECTED || type == CMDERR_UNCERTAIN
                           || type == CMDERR_UNANSWERED || type == CMDERR_ANSWER_MISFIT;
    if (failure && !ofTheLine && answersToTell()) {
        tellLacking();
        if (!silent)
            return;
    }
    emit commandError(count, type, said);
}

namespace {

QString listed(const QStringList &names)
{
    if (names.size() < 2)
        return names.value(0);
    return QCoreApplication::translate("dvpThread", "%1 and %2")
        .arg(QStringList(names.mid(0, names.size() - 1)).join(QLatin1String(", ")), names.last());
}

void addOnce(QStringList *names, const QString &name)
{
    if (!names->contains(name))
        names->append(name);
}

} // namespace

QString dvpThread::misfitText(bool empty, const QString &name)
{
    return (empty ? tr("The device does not have %1: it answered the read of it empty.")
                  : tr("The device's answer to %1 did not fit: the program reads no answer of that length there."))
        .arg(name);
}

bool dvpThread::namesRefusals() const
{
    return readsSettings(runningKind);
}

bool dvpThread::answersToTell() const
{
    return !nfcSession && qdvp
           && (qdvp->hasAnswerMisfits() || (namesRefusals() && qdvp->hasRefusedGets()) || !shortAnswers.isEmpty()
               || !refusalsToTell.isEmpty());
}

void dvpThread::noteRefusal(const QByteArray &get)
{
    if (!refusalsToTell.contains(get))
        refusalsToTell.append(get);
}

void dvpThread::noteShortAnswer(const QByteArray &get)
{
    if (!shortAnswers.contains(get))
        shortAnswers.append(get);
    failRunning();
}

void dvpThread::tellLacking()
{
    QStringList empty;
    QStringList misfit;
    QStringList refused;
    bool allLackable = true;
    if (qdvp) {
        for (const ::qdvp::AnswerMisfit &m : qdvp->takeAnswerMisfits()) {
            addOnce(m.empty() ? &empty : &misfit, ValueNames::ofRead(m.id, m.args));
            allLackable = allLackable && lackableReads.contains(char(m.id) + m.args);
        }
        for (const QByteArray &get : std::exchange(shortAnswers, QVector<QByteArray>())) {
            addOnce(&misfit, ValueNames::ofRead(uint8_t(get.at(0)), get.mid(1)));
            allLackable = false;
        }
        for (const QByteArray &get : std::exchange(refusalsToTell, QVector<QByteArray>())) {
            addOnce(&refused, ValueNames::ofRead(uint8_t(get.at(0)), get.mid(1)));
            allLackable = false;
        }
        const QVector<QByteArray> refusals = qdvp->takeRefusedGets();
        if (namesRefusals()) {
            for (const QByteArray &get : refusals) {
                addOnce(&refused, ValueNames::ofRead(uint8_t(get.at(0)), get.mid(1)));
                allLackable = allLackable && lackableReads.contains(get);
            }
        }
    }
    if (empty.isEmpty() && misfit.isEmpty() && refused.isEmpty())
        return;
    // One box for the request, however many of its values the device lacks:
    // each said once, by its name, the kinds of answer apart.
    QStringList said;
    if (!empty.isEmpty())
        said << (empty.size() == 1 ? misfitText(true, empty.first())
                                   : tr("The device does not have %1: it answered the reads of them empty.")
                                         .arg(listed(empty)));
    if (!misfit.isEmpty())
        said << (misfit.size() == 1 ? misfitText(false, misfit.first())
                                    : tr("The device's answers to %1 did not fit: the program reads no answer of "
                                         "those lengths there.")
                                          .arg(listed(misfit)));
    if (!refused.isEmpty())
        said << (refused.size() == 1 ? tr("The device refused the read of %1: it may not have it.")
                                     : tr("The device refused the reads of %1: it may not have them."))
                    .arg(listed(refused));
    tellingLackable = allLackable;
    const int kind = allLackable                            ? MISFIT_LACKED
                     : misfit.isEmpty() && refused.isEmpty() ? MISFIT_EMPTY
                                                             : MISFIT_LENGTH;
    emit commandError(kind, CMDERR_ANSWER_MISFIT, said.join(QLatin1Char(' ')));
    tellingLackable = false;
}

bool dvpThread::reportedUncertain(bool goingOn)
{
    if (uncertainReported)
        return true;
    if (!qdvp || nfcSession || planning)
        return false;
    // A line that went away is the operation's one cause: a check it cut
    // short tells nothing more.
    if (qdvp->isPortLost())
        return false;
    // On a line that repeats, a failure may come of an answer another
    // request took: the operation is settled before the failure is named.
    if (goingOn ? qdvp->settleWhatCame() : qdvp->settleOperation())
        return false;
    uncertainReported = true;
    // A failure told before the line showed the operation uncertain was
    // its one report.
    if (failureTold) {
        failRunning();
        return true;
    }
    // Which box: a setting read back as another value is named as a refused
    // one is; a value asked again that came back otherwise is named;
    // otherwise the line could not tell. A read's, or a write's when the
    // operation wrote or was about to.
    const qdvp::Finding &found = qdvp->operationFinding();
    const QString name = found.key.isEmpty() ? QString() : ValueNames::ofRead(uint8_t(found.key.at(0)), found.key.mid(1));
    const bool wrote = qdvp->operationWrites() > 0;
    if (found.kind == qdvp::Finding::NotWritten)
        emit commandError(-1, CMDERR_SET_FIELD, name);
    else if (found.kind == qdvp::Finding::Differs)
        emit commandError(wrote ? UNCERTAIN_WRITE_DIFFERS : UNCERTAIN_READ_DIFFERS, CMDERR_UNCERTAIN, name);
    else
        emit commandError(wrote ? UNCERTAIN_WRITE : UNCERTAIN_READ, CMDERR_UNCERTAIN);
    return true;
}

bool dvpThread::operationCertain()
{
    if (!qdvp || nfcSession || planning)
        return true;
    // A write about to end well is checked once more on a line that never
    // repeated (qdvp::settleOperation); a failed one sends nothing after
    // its failure.
    // A read that goes on past a value the device answered with none (said
    // as the request ends) is checked so too before it shows the rest.
    const bool readPastNoValue = onlyReads(runningKind) && answersToTell();
    if ((!requestFailed || readPastNoValue) && !uncertainReported && !qdvp->isPortLost())
        qdvp->settleOperation(true);
    return !reportedUncertain();
}

bool dvpThread::callWaiting()
{
    // The calls posted to this object meanwhile join the queue (runQueued
    // only queues them while a call runs).
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return !pending.isEmpty();
}

void dvpThread::noteRead(int result)
{
    if (result == 0)
        return;
    // A value the device answered at no length of it is said by its name as
    // the request ends, with the others of its read; the read goes on.
    failRunning();
}

bool dvpThread::readFails(int result, int type, const QString &desc)
{
    if (result == 0)
        return false;
    // A value the device answered with no value of it (empty, at no form
    // of it, or refused) is said by its name with the others of the read as
    // the request ends, and the read goes on: only silence or a line that
    // went ends it.
    if (answeredNoValue()) {
        // A refusal on a line that has shown a stray may be another
        // request's answer: the operation is settled first, as any failure's
        // report settles it, and one found uncertain ends the read there.
        if (qdvp->isGetRefused() && reportedUncertain(true))
            return true;
        failRunning();
        return false;
    }
    report(-1, type, desc);
    return true;
}

bool dvpThread::answeredNoValue() const
{
    return qdvp && !nfcSession && portStays() && !qdvp->isGetUnanswered() && qdvp->replyHasArrived()
           && (qdvp->answerMisfit().valid || (namesRefusals() && qdvp->isGetRefused()));
}

int dvpThread::readUartConfig(uint8_t port, UartConfig *cfg)
{
    const int result = qdvp->dvp_get_uartcfg(port, cfg);
    // The link takes any reply longer than the byte form as the text form;
    // one that ends inside the text form's fields lacks what the page
    // shows of them.
    if (result == 0 && cfg->textForm && qdvp->lastReplyLength() < UART_CONFIG_TEXT_FORM)
        noteShortAnswer(QByteArray(1, char(PARAM_UART_CONFIG)) + char(port));
    return result;
}

bool dvpThread::readLackable(const std::function<int()> &ask, uint8_t id, const QByteArray &args, bool *lacking)
{
    const QByteArray get = char(id) + args;
    for (int asked = 1;; ++asked) {
        if (ask() == 0) {
            // Whole at the second ask: the first answer was no word of the
            // unit's, and no box names it.
            if (asked > 1)
                qdvp->forgetOddAnswers(get);
            return true;
        }
        // Silence, or a line that went: the read ends here, said as any
        // read's.
        if (!answeredNoValue()) {
            report(-1, qdvp && qdvp->isPortLost() ? CMDERR_LINK_LOST : CMDERR_READ_FIELD);
            return false;
        }
        if (asked == 2)
            break;
    }
    // Twice empty, at no form or refused: the unit lacks it. The answers are
    // the link's to tell.
    *lacking = true;
    lackableReads.insert(get);
    return true;
}

bool dvpThread::readLive(int result, uint8_t id, const QByteArray &args)
{
    if (result == 0)
        return true;
    if (answeredNoValue()) {
        // Named by the link's record as the request ends; no save or export
        // waits for it.
        lackableReads.insert(char(id) + args);
        return false;
    }
    if (portStays() && !qdvp->isGetUnanswered() && qdvp->isGetRefused())
        return false;
    noteRead(result);
    return false;
}

dvpThread::~dvpThread()
{
    delete qdvp;
}

void dvpThread::threadStart()
{
    if (qdvp)
        return;
    qdvp = new ::qdvp();
    // The window may stop the running request alone (stopOperation).
    Timing::watchWorkStop(&requestStop);
    // Both objects live on the worker thread: the progress slot runs directly
    // inside the image stream.
    connect(qdvp, &::qdvp::getImageSize, this, &dvpThread::getImageProgress);
    connect(qdvp, &::qdvp::writeTaken, this, &dvpThread::writeTaken);
    // A port that went away (its own hang-up or read error, or the port
    // monitor) is told at once, whether a request runs or not: otherwise a
    // window that asks nothing of the device (the maintenance page) would
    // look connected until its next request failed. Told after a running
    // call, whose own reports come first.
    connect(qdvp, &::qdvp::portLost, this, [this] {
        // What the window's serial page says follows the port at once: no
        // box of the running request shows beside a port said connected.
        emit portGone();
        if (callRunning)
            portLostInCall = true;
        else
            emit commandError(-1, CMDERR_LINK_LOST);
    });
}

void dvpThread::connectToDevice(SerialInfo s)
{
    PendingCall call;
    call.isConnect = true;
    call.serial = s;
    runQueued(call);
}

void dvpThread::getInfo(int type, QVariantList commamdList)
{
    PendingCall call;
    call.type = type;
    call.list = commamdList;
    runQueued(call);
}

void dvpThread::getOperationRequest(int type, QVariantList commamdList, int operation)
{
    PendingCall call;
    call.type = type;
    call.list = commamdList;
    call.operation = operation;
    runQueued(call);
}

void dvpThread::dropOperation(int operation)
{
    stopOperation(operation, false);
}

void dvpThread::stopOperation(int operation, bool running)
{
    if (operation == 0)
        return;
    QMutexLocker lock(&stopMutex);
    droppedOperations.insert(operation);
    if (running && runningOperation == operation)
        requestStop.store(true);
}

bool dvpThread::operationDropped(int operation)
{
    QMutexLocker lock(&stopMutex);
    return operation != 0 && droppedOperations.contains(operation);
}

void dvpThread::beginRun(int operation)
{
    QMutexLocker lock(&stopMutex);
    runningOperation = operation;
    requestStop.store(false);
}

void dvpThread::endRun()
{
    QMutexLocker lock(&stopMutex);
    runningOperation = 0;
    requestStop.store(false);
}

void dvpThread::runQueued(const PendingCall &call)
{
    // A wait of the running call spins a local event loop, which delivers the
    // next queued slot call right here. Such a call waits its turn, so a
    // request never runs on a port that the running one has closed, and the
    // running one never finds the link state changed under it.
    pending.enqueue(call);
    if (callRunning)
        return;
    callRunning = true;
    while (!pending.isEmpty()) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            pending.clear();
            break;
        }
        const PendingCall next = pending.dequeue();
        if (next.isConnect) {
            runConnect(next.serial);
        } else if (operationDropped(next.operation)) {
            // Its operation ended before its turn: nothing of it reaches the
            // device, and the window, which knows it dropped, says nothing.
            emit requestDone(next.type, false);
        } else {
            requestFailed = false;
            failureReported = false;
            silenceTold = false;
            lackableReads.clear();
            shortAnswers.clear();
            refusalsToTell.clear();
            runningKind = next.type;
            uncertainReported = false;
            failureTold = false;
            writeCheckOpen = false;
            operationRunning = true;
            beginRun(next.operation);
            emit requestStarted(next.type, requestMap(next.list).value(QStringLiteral("readIndex")));
            // A read of no operation of the user's is one the window makes on
            // its own (its timers, what a status record reads on).
            const bool ownRead = next.operation == 0 && onlyReads(next.type);
            if (qdvp && !nfcSession) {
                qdvp->beginOperation();
                noteLineRepeats();
            }
            runRequest(next.type, next.list);
            // A value the device answered at no length of it, which the
            // request's own words did not tell, is told by its name.
            if (answersToTell())
                report(-1, CMDERR_READ_FIELD);
            // A read that met a silent device, and said nothing yet, says
            // so: the device did not answer. One the window made on its own
            // is told only where it failed (a value it shows as unread is
            // no failure), and apart: the window says it only where the
            // read has a name.
            if (onlyReads(next.type) && !failureReported && (!ownRead || requestFailed) && qdvp && !nfcSession
                && qdvp->isGetUnanswered()) {
                unaskedSilence = ownRead;
                report(-1, CMDERR_READ_FIELD);
                unaskedSilence = false;
            }
            // A read the user asked for that failed where the line carried
            // noise, or a reply of another kind, in place of an answer, and
            // said nothing yet: its box says the cause (report() takes it
            // from the link), naming the read.
            if (onlyReads(next.type) && !failureReported && requestFailed && !ownRead && qdvp && !nfcSession
                && qdvp->operationCause() != LineJudge::Cause::None)
                report(-1, CMDERR_READ_FIELD);
            // Once per operation, after its last answer: on a line that
            // repeats, what it took is settled before anything of it counts.
            const bool certain = operationCertain();
            if (qdvp && !nfcSession) {
                noteLineRepeats();
                keepAnswers(next.type, certain);
            }
            operationRunning = false;
            runningKind = -1;
            endRun();
            // A port lost on the way is told before the request's end, which
            // a window may wait for to leave the worker.
            if (portLostInCall) {
                portLostInCall = false;
                emit commandError(-1, CMDERR_LINK_LOST);
            }
            emit requestDone(next.type, !requestFailed);
        }
        if (portLostInCall) {
            portLostInCall = false;
            emit commandError(-1, CMDERR_LINK_LOST);
        }
    }
    callRunning = false;
}

void dvpThread::runConnect(const SerialInfo &s)
{
    if (!qdvp)
        threadStart();
    if (!qdvp->initSerialPort(s)) {
        emit retConnect(CONNECT_PORT, kPortOpenFailed);
        return;
    }
    emit retConnect(CONNECT_PORT, 0);
    // A new connection holds no sensor's image and nothing of the last device.
    forgetDevice();
    lostReaderTold = false;
    heldTagUid.clear();
    heldSensor.clear();
    connectionType = s.type;
    if (s.type == CONN_NFC) {
        qdvp->dvp_set_mode(DVP_MODE_LOOPBACK);
        nfcSession = true;
        emit retConnect(CONNECT_LOGIN, 0);
        return;
    }
    loginPassword = s.password;
    nfcSession = false;
    qdvp->dvp_set_mode(DVP_MODE_SERIAL);
    emit retConnect(CONNECT_LOGIN, loginAgain());
}

void dvpThread::forgetDevice()
{
    productName.clear();
    regionName.clear();
    firmwareVersion.clear();
    hasAnalogInput = hasReportInterval = isSeries5 = hasAliyun = false;
    digitalIoCount = 0;
    supportUssd = supportSms = supportData = supportElaws = supportAws = false;
    hasSerialPower = false;
    applicationMode = kUnknown;
    protocolVersion = kUnknown;
    nodeSerialType = kUnknown;
    // Which form of a password the last device took says nothing of this one.
    loginForm.clear();
    sensorPasswordForm.clear();
    // The link's own model tests follow the name it read last: none yet.
    if (qdvp)
        qdvp->restoreProductNameText(QString());
    pageAnswers.clear();
    lastReadPage = -1;
    lastReadKeys.clear();
    lineRepeatTold = false;
    lastJoinType.clear();
    lastLinkwanFreMode.clear();
    sensorRegion = -1;
}

int dvpThread::loginAgain()
{
    // A password another program set may be held as its UTF-8 bytes, and
    // only the device can tell: a refusal of one form tries the other,
    // anything else (no answer) ends the login as it is.
    return withPasswordForms(loginPassword, &loginForm, DVP_LOGIN_REFUSED, [this](const QByteArray &form) {
        return qdvp->dvp_login(reinterpret_cast<const uint8_t *>(form.constData()), uint16_t(form.size()));
    });
}

int dvpThread::withPasswordForms(const QString &password, QByteArray *taken, int refused,
                                 const std::function<int(const QByteArray &)> &command)
{
    int r = refused;
    for (const QByteArray &form : SettingFields::enteredPasswordForms(password, *taken)) {
        r = command(form);
        if (r == 0)
            *taken = form;
        if (r != refused)
            break;
    }
    return r;
}

int dvpThread::setPasswordFromHeld(const QString &oldPassword, const QByteArray &newPassword)
{
    // The device compares the old password with the bytes it holds: the
    // form the login took is the likely one.
    const QByteArray known = oldPassword == loginPassword ? loginForm : QByteArray();
    int r = 1;
    for (const QByteArray &form : SettingFields::enteredPasswordForms(oldPassword, known)) {
        r = qdvp->dvp_set_password(form, newPassword);
        if (r == 0)
            break;
        // Only the device's refusal of this form asks for the other: a SET
        // whose answer never came may have been taken, and the new password
        // be the one the device holds now; the failure is said as it came.
        if (!qdvp->replyHasArrived() || qdvp->isSetUnanswered() || qdvp->operationUncertain())
            break;
    }
    return r;
}

int dvpThread::withSensorPassword(const QString &password, const std::function<int(const QByteArray &)> &command)
{
    return withPasswordForms(password, &sensorPasswordForm, NFC_PASSWORD_REFUSED, command);
}

bool dvpThread::delayMs(int ms)
{
    // A write's plan waits for nothing: nothing went out.
    if (planning)
        return true;
    // A coarse single shot may end a long wait up to 5 % early: precise
    // steps of at most Timing::StepMs run until the monotonic deadline has
    // passed, each looking at the thread's stop request.
    const QDeadlineTimer until = Timing::deadline(ms);
    QEventLoop loop;
    QTimer step;
    step.setTimerType(Qt::PreciseTimer);
    step.setSingleShot(true);
    connect(&step, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (;;) {
        if (QThread::currentThread()->isInterruptionRequested())
            return false;
        const int next = Timing::stepMs(until);
        if (next <= 0)
            return true;
        step.start(next);
        // -1: the thread's own loop is ending, and every wait with it.
        if (loop.exec() < 0)
            return false;
    }
}

bool dvpThread::pauseFor(WorkerPauses::Pause pause)
{
    if (planning)
        return true;
    const WorkerPauses::Row &row = WorkerPauses::row(pause);
    waitTrace.append(row.wait);
    if (WorkerPauses::saysWords(row.wait))
        emit waitingFor(WorkerPauses::words(pause));
    const int ms = Timing::ms(row.wait);
    if (row.portLoss == WorkerPauses::RunsItsTime)
        return delayMs(ms);
    // What the device is given time for needs its line: once the port is
    // gone, nothing is waited for any more, and the request goes on to say
    // so.
    const QDeadlineTimer until = Timing::deadline(ms);
    while (!qdvp || !qdvp->isPortLost()) {
        const int step = Timing::stepMs(until);
        if (step <= 0)
            return true;
        if (!delayMs(step))
            return false;
    }
    return true;
}

QVector<Timing::Wait> dvpThread::takeWaitTrace()
{
    return std::exchange(waitTrace, QVector<Timing::Wait>());
}

void dvpThread::getImageProgress(uint32_t pktsize)
{
    QMutexLocker lock(&progressMutex);
    if (imageSize == 0)
        return;
    const uint64_t percent = uint64_t(pktsize) * 100 / imageSize;
    if (percent >= 4 && percent <= 98)
        emit upgradeProgress(int(percent));
}
