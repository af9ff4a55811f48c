// What the pages read of the device, and a write's check before it writes:
// a save sends what its page read plus what the user changed, so what it
// sends back unedited must still be what the device holds. The check reads
// each value the write replaces, as an HTTP client sends a change only if
// the resource is still the one it read.

#include "worker/dvpthread.h"
#include "worker/loraregisters.h"
#include "worker/settingfields.h"
#include "worker/valuenames.h"

#include "link/parameterids.h"
#include "link/qdvp.h"

#include <QCoreApplication>
#include <QSet>

#include <optional>

#include <algorithm>
#include <iterator>

namespace {

// The reads that fill a page (its own, an export's or an import's, which
// read through the pages), and the writes that save one.
// A page's write and the read of the same page: what that read brought is
// what the page shows, and what its save sends back unedited. Another
// page's read of the same value says nothing of what this page shows.
struct PageKinds {
    int write;
    int read;
};
const PageKinds kPages[] = {
    {ACCESS_WRITE_COMMANDS, ACCESS_READ_COMMANDS},   {ACCESS_WRITE_GENERAL, ACCESS_READ_GENERAL},
    {ACCESS_WRITE_P4_PAGE, ACCESS_READ_P4_PAGE},     {ACCESS_WRITE_LORAWAN, ACCESS_READ_LORAWAN},
    {ACCESS_WRITE_SERIAL, ACCESS_READ_SERIAL},       {ACCESS_WRITE_CHANNELS, ACCESS_READ_CHANNELS},
    {ACCESS_WRITE_APPLICATION, ACCESS_READ_APPLICATION},
    {ACCESS_WRITE_SENSOR_SETTINGS, ACCESS_READ_SENSOR_SETTINGS},
};

// The page a request of the kind reads or writes (its read kind), or -1.
int pageOf(int kind)
{
    // The RK44-P4's single values are of its page too.
    if (kind == ACCESS_READ_P4_ITEM)
        return ACCESS_READ_P4_PAGE;
    for (const PageKinds &p : kPages) {
        if (p.write == kind || p.read == kind)
            return p.read;
    }
    return -1;
}

bool isLoraRange(const QByteArray &get)
{
    return get.size() == 3 && uint8_t(get.at(0)) == PARAM_LORA_REGISTERS;
}

// A range the page knows in part: every register it knows still as read.
bool holdsWhereKnown(const QByteArray &read, const QByteArray &known, const QByteArray &now)
{
    for (int i = 0; i < known.size(); ++i) {
        if (known.at(i) && (i >= now.size() || now.at(i) != read.at(i)))
            return false;
    }
    return true;
}

// What moved of a value the check found changed: in a range of the LoRaWAN
// registers, the setting of its first register that differs, never the
// whole block's name.
QString changedName(const QByteArray &get, const QByteArray &read, const QByteArray &now, LoraLayout layout,
                    const QString &blockName)
{
    if (!isLoraRange(get))
        return blockName;
    const int from = uint8_t(get.at(1));
    for (int i = 0; i < uint8_t(get.at(2)); ++i) {
        if (i < read.size() && i < now.size() && read.at(i) == now.at(i))
            continue;
        if (const char *setting = LoraRegisters::settingAt(from + i, layout))
            return QCoreApplication::translate("dvpThread", setting);
        break;
    }
    return blockName;
}

} // namespace

std::optional<dvpThread::PageAnswer> dvpThread::pageAnswerOf(int page, const QByteArray &get) const
{
    const auto read = pageAnswers.constFind(page);
    if (read == pageAnswers.constEnd())
        return std::nullopt;
    const QHash<QByteArray, PageAnswer> &answers = *read;
    const auto exact = answers.constFind(get);
    if (exact != answers.constEnd())
        return *exact;
    // A range of the LoRaWAN registers, from the reads (and the writes) of
    // ranges it lies in or across: each register where one of them holds
    // it; a register none holds is unknown, and compares with nothing.
    if (!isLoraRange(get))
        return std::nullopt;
    const int from = uint8_t(get.at(1));
    const int count = uint8_t(get.at(2));
    PageAnswer composed;
    composed.payload = QByteArray(count, '\0');
    composed.known = QByteArray(count, '\0');
    bool any = false;
    for (auto it = answers.constBegin(); it != answers.constEnd(); ++it) {
        if (!isLoraRange(it.key()))
            continue;
        const int start = uint8_t(it.key().at(1));
        for (int i = 0; i < count; ++i) {
            const int at = from + i - start;
            if (at < 0 || at >= it->payload.size() || composed.known.at(i))
                continue;
            composed.payload[i] = it->payload.at(at);
            composed.known[i] = 1;
            composed.lineRepeatedSince = composed.lineRepeatedSince || it->lineRepeatedSince;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    if (!composed.known.contains('\0'))
        composed.known.clear();
    return composed;
}

bool dvpThread::checkBeforeWrite(int type, const QVariantList &list)
{
    // A restore writes what its file carries: the import's own read and
    // question stand for this check.
    const int page = pageOf(type);
    if (nfcSession || !qdvp || page < 0 || type == page || !pageAnswers.contains(page)
        || SettingFields::restoring(requestMap(list)))
        return true;
    const KindHandler handler = handlerFor(type);
    if (!handler)
        return true;

    // The plan: the write as it would go, with nothing sent and nothing
    // told; a read of it gets what a page read. A handler changes nothing
    // of the worker while it plans (what it learns of the device, a new
    // password, the LoRaWAN join type and frequency mode it writes): those
    // are what the write itself finds.
    planning = true;
    planFailed = false;
    const bool wasBlocked = blockSignals(true);
    qdvp->beginPlan([this, page](const QByteArray &get) {
        const std::optional<PageAnswer> answer = pageAnswerOf(page, get);
        return answer ? answer->payload : QByteArray();
    });
    (this->*handler)(list);
    const QVector<QByteArray> sets = qdvp->endPlan();
    blockSignals(wasBlocked);
    planning = false;
    // A write that refuses what it was given says so itself, sending nothing.
    if (planFailed)
        return true;

    // Each value the write replaces that a page read: the device must still
    // hold what the page read.
    QSet<QByteArray> asked;
    const LoraLayout layout = LoraRegisters::layoutFor(productName);
    for (const QByteArray &set : sets) {
        const QByteArray get = ParameterIds::heldValueOf(set);
        if (get.isEmpty() || asked.contains(get))
            continue;
        // A value the module moves by itself goes only where the user set
        // it: whatever the module made of it since the read is no change
        // behind the page.
        if (isLoraRange(get) && LoraRegisters::movesItself(uint8_t(get.at(1)), uint8_t(get.at(2)), layout))
            continue;
        const std::optional<PageAnswer> answer = pageAnswerOf(page, get);
        if (!answer)
            continue;
        const QByteArray &read = answer->payload;
        asked.insert(get);
        QString name = ValueNames::ofRead(uint8_t(get.at(0)), get.mid(1));
        if (answer->lineRepeatedSince) {
            report(CHANGED_LINE_REPEATED, CMDERR_CHANGED, name);
            return false;
        }
        // The device is read now, and nothing of the write has gone yet.
        beginWriteCheck();
        QByteArray now;
        const int r = qdvp->readCurrent(get, &now);
        if (qdvp->operationUncertain()) {
            reportedUncertain();
            return false;
        }
        if (r != 0 && (qdvp->isGetUnanswered() || !qdvp->replyHasArrived())) {
            // The device did not answer: the read says so, and nothing is written.
            report(-1, CMDERR_READ_FIELD, name);
            return false;
        }
        // The program's own write, taken but never read back, is no
        // change behind the page.
        const bool holds = answer->known.isEmpty()
                               ? ParameterIds::stillHolds(get, read, now)
                                     || (!answer->written.isEmpty() && ParameterIds::stillHolds(get, answer->written, now))
                               : holdsWhereKnown(read, answer->known, now);
        if (r != 0 || !holds) {
            // The line's first stray may have come only now, behind the
            // page's read or with this check: a read it shifted by one
            // answer shows another value than the device holds, and nothing
            // changed the device. Said as the line's doing, never as a
            // change behind the page.
            noteLineRepeats();
            const std::optional<PageAnswer> marked = pageAnswerOf(page, get);
            if (marked && marked->lineRepeatedSince) {
                report(CHANGED_LINE_REPEATED, CMDERR_CHANGED, name);
                return false;
            }
            if (r == 0)
                name = changedName(get, read, now, layout, name);
            report(CHANGED_ON_DEVICE, CMDERR_CHANGED, name);
            return false;
        }
    }
    // The checks are settled before the write's first SET; a first stray
    // on the line among them makes the last page read, whose values they
    // were compared with, no longer stand.
    noteLineRepeats();
    for (const QByteArray &get : qAsConst(asked)) {
        const std::optional<PageAnswer> answer = pageAnswerOf(page, get);
        if (answer && answer->lineRepeatedSince) {
            report(CHANGED_LINE_REPEATED, CMDERR_CHANGED, ValueNames::ofRead(uint8_t(get.at(0)), get.mid(1)));
            return false;
        }
    }
    writeCheckPassed();
    return true;
}

void dvpThread::noteLineRepeats()
{
    if (lineRepeatTold || nfcSession || !qdvp || !qdvp->lineJudge().repeats())
        return;
    lineRepeatTold = true;
    // The stray may be the own answer of the last read's last request, which
    // then took another's: nothing that read brought counts for a write.
    QHash<QByteArray, PageAnswer> &answers = pageAnswers[lastReadPage];
    for (const QByteArray &key : qAsConst(lastReadKeys)) {
        const auto it = answers.find(key);
        if (it != answers.end())
            it->lineRepeatedSince = true;
    }
    emit lineRepeatsAnswers();
}

void dvpThread::keepAnswer(int page, const QByteArray &get, const QByteArray &payload)
{
    QHash<QByteArray, PageAnswer> &answers = pageAnswers[page];
    // LoRaWAN registers are read and written in ranges: a range answered
    // now holds for every kept range it overlaps.
    if (get.size() == 3 && uint8_t(get.at(0)) == PARAM_LORA_REGISTERS) {
        const int from = uint8_t(get.at(1));
        for (auto it = answers.begin(); it != answers.end(); ++it) {
            const QByteArray &key = it.key();
            if (key == get || key.size() != 3 || uint8_t(key.at(0)) != PARAM_LORA_REGISTERS)
                continue;
            const int start = uint8_t(key.at(1));
            for (int i = 0; i < payload.size(); ++i) {
                const int at = from + i - start;
                if (at >= 0 && at < it->payload.size())
                    it->payload[at] = payload.at(i);
            }
        }
    }
    answers.insert(get, PageAnswer{payload, false, {}, {}});
}

void dvpThread::keepAnswers(int type, bool certain)
{
    const int page = pageOf(type);
    if (!certain || page < 0)
        return;
    if (type != page && type != ACCESS_READ_P4_ITEM) {
        // A page's write: what it left on the device is what that page
        // shows now.
        for (const QPair<QByteArray, QByteArray> &written : qdvp->writtenAnswers())
            keepAnswer(page, written.first, written.second);
        // A value no read-back compares with (the serial-port block, the
        // threshold rule): what the device said it took, over what the page
        // knew of the rest of it, is what the page knows the device holds;
        // its next save is checked against that.
        // (A SET that writes part of a record the page never read leaves
        // the rest unknown: nothing is kept of it.)
        for (const QPair<QByteArray, QByteArray> &written : qdvp->writtenUnread()) {
            QHash<QByteArray, PageAnswer> &answers = pageAnswers[page];
            const auto it = answers.find(written.first);
            if (it != answers.end())
                it->payload = written.second + it->payload.mid(written.second.size());
            else if (ParameterIds::wholeRecord(written.first, written.second))
                answers.insert(written.first, PageAnswer{written.second, false, {}, {}});
        }
        for (const QPair<QByteArray, QByteArray> &written : qdvp->writtenUnconfirmed()) {
            QHash<QByteArray, PageAnswer> &answers = pageAnswers[page];
            const auto it = answers.find(written.first);
            if (it == answers.end())
                answers.insert(written.first, PageAnswer{written.second, false, written.second, {}});
            else
                it->written = written.second;
        }
        return;
    }
    lastReadPage = page;
    lastReadKeys.clear();
    for (const QPair<QByteArray, QByteArray> &answer : qdvp->operationAnswers()) {
        keepAnswer(page, answer.first, answer.second);
        lastReadKeys.append(answer.first);
    }
}
