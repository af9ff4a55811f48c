#include "core/operationdesk.h"

#include <algorithm>

UserOperation &OperationDesk::add(UserOperation::Kind kind, const QString &name)
{
    ops.push_back(std::make_unique<UserOperation>(++lastId, kind, name));
    return *ops.back();
}

UserOperation &OperationDesk::beginTask(const QString &name)
{
    // One at a time: one that never said its end ends here.
    if (under)
        end(under->id(), UserOperation::Cancelled);
    under = &add(UserOperation::Task, name);
    // The footer says the outcome of the last operation, and this one has
    // none yet.
    show(Footer());
    return *under;
}

UserOperation &OperationDesk::beginRead(const QString &name, bool programChanging)
{
    // A read begun while a page's operation runs belongs to it; one the
    // program begins as it shows a read's record (the LoRaWAN page read on
    // after a sensor's settings) belongs to that read.
    if (under && (under->kind() != UserOperation::Read || programChanging)) {
        if (under->name().isEmpty() && under->kind() == UserOperation::Read)
            under->setName(name);
        return *under;
    }
    if (under)
        end(under->id(), UserOperation::Cancelled);
    under = &add(UserOperation::Read, name);
    // The user's read has no outcome yet; one the program begins as it
    // shows a record of its own read leaves what the footer says.
    if (!programChanging)
        show(Footer());
    return *under;
}

UserOperation *OperationDesk::current() const
{
    return under;
}

UserOperation *OperationDesk::find(int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto &op : ops) {
        if (op->id() == id)
            return op.get();
    }
    return nullptr;
}

void OperationDesk::end(int id, UserOperation::Outcome how)
{
    UserOperation *op = find(id);
    if (!op || !op->end(how))
        return;
    if (op == under)
        under = nullptr;
    if (ended)
        ended(*op);
    dropFinished();
}

QVector<UserOperation *> OperationDesk::writing() const
{
    QVector<UserOperation *> out;
    for (const auto &op : ops) {
        if (!op->ended() && op->writing())
            out.append(op.get());
    }
    return out;
}

bool OperationDesk::holdsBusyWindow() const
{
    return std::any_of(ops.begin(), ops.end(),
                       [](const auto &op) { return !op->ended() && op->openRequests() > 0; });
}

void OperationDesk::forgetAll()
{
    QVector<int> running;
    for (const auto &op : ops) {
        if (!op->ended())
            running.append(op->id());
    }
    for (int id : running)
        end(id, UserOperation::Cancelled);
    ops.clear();
    under = nullptr;
}

int OperationDesk::requestSent(bool write, bool own, const QString &writeName)
{
    if (own)
        return 0;
    UserOperation *to = under;
    // A write is never part of a read: it says its own outcome, and a read
    // that fails does not take it back.
    if (write && (!to || to->kind() == UserOperation::Read)) {
        to = &add(UserOperation::Write, writeName);
        // It has no outcome yet: the footer said the one before.
        show(Footer());
    }
    if (!to)
        return 0;
    to->requestSent(write);
    return to->id();
}

void OperationDesk::requestEnded(int id, bool write, RequestEnd how)
{
    UserOperation *op = find(id);
    if (!op)
        return;
    op->requestEnded(write, how);
    if (!op->ended()) {
        const bool good = how == RequestEnd::Done;
        switch (op->kind()) {
        case UserOperation::Write:
            end(id, good ? UserOperation::Done : UserOperation::Failed);
            break;
        case UserOperation::Read:
            // A read ends with its last request, or with the first that
            // failed: that one's report is the read's, and what is left of
            // it ends with it.
            if (!good)
                end(id, how == RequestEnd::Dropped ? UserOperation::Cancelled : UserOperation::Failed);
            else if (op->openRequests() == 0)
                end(id, UserOperation::Done);
            break;
        case UserOperation::Task:
            break;
        }
    }
    dropFinished();
}

void OperationDesk::endReadIfIdle(int id)
{
    UserOperation *op = find(id);
    if (op && op->kind() == UserOperation::Read && !op->ended() && op->openRequests() == 0)
        end(id, UserOperation::Done);
}

void OperationDesk::dropFinished()
{
    const auto done = [this](const std::unique_ptr<UserOperation> &op) {
        return op->ended() && op->openRequests() == 0 && op.get() != under;
    };
    // Taken out first: the finish function may begin or end another.
    std::vector<std::unique_ptr<UserOperation>> gone;
    for (auto &op : ops) {
        if (done(op))
            gone.push_back(std::move(op));
    }
    ops.erase(std::remove(ops.begin(), ops.end(), nullptr), ops.end());
    if (finished) {
        for (const auto &op : gone)
            finished(*op);
    }
}

bool OperationDesk::say(const QString &text, Source source)
{
    const bool success = text == QLatin1String("Success");
    if (text.isEmpty()) {
        show(Footer());
        return true;
    }
    // What the program read on its own is no news over a failure the user
    // has not seen go.
    if (source == Source::Program && success && shown.failure)
        return false;
    // "Failed" says less than the cause that said it first.
    if (!success && shown.cause && causeHeld && source != Source::Cause)
        return false;
    Footer footer;
    footer.text = text;
    footer.failure = !success;
    footer.cause = source == Source::Cause;
    show(footer);
    return true;
}

bool OperationDesk::sayFailed()
{
    if (shown.failure)
        return false;
    return say(QStringLiteral("Failed"));
}

bool OperationDesk::clearFailure()
{
    if (!shown.failure)
        return false;
    show(Footer());
    return true;
}

void OperationDesk::show(const Footer &footer)
{
    shown = footer;
    if (footerShows)
        footerShows(shown);
}
