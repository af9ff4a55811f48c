#include "pages/p4/core/p4writewatch.h"

void P4WriteWatch::sent(const std::optional<QString> &newPassword)
{
    waiting.enqueue(newPassword);
}

void P4WriteWatch::started()
{
    if (!waiting.isEmpty())
        running = waiting.dequeue();
}

std::optional<QString> P4WriteWatch::ended()
{
    if (!running)
        return std::nullopt;
    const std::optional<QString> password = *running;
    running.reset();
    return password;
}

void P4WriteWatch::failed()
{
    // The running write did not complete; whatever it set is not taken, and
    // the busy window's hiding that may follow belongs to no write.
    if (running) {
        running.reset();
        return;
    }
    // An error outside a write: a log-in that failed before a queued write
    // could start, or a read that failed ahead of it. Which request it ended
    // cannot be told, so no write queued so far may set a password.
    waiting.clear();
}

void P4WriteWatch::reset()
{
    waiting.clear();
    running.reset();
}
