#pragma once

// Follows the page's writes (request kind 13) through the worker's reports,
// so that a new password is taken only once the device accepted the write
// that carried it.
//
// The worker runs requests one at a time, in the order sent. A page write
// starts with the busy window shown (waitingVisible true) and ends either with
// the busy window hidden (accepted) or with an error report (refused, or the
// link failed); the error may come before the busy window is hidden, and a
// refused password ends the write with the error alone. Writes of this page
// are matched to those reports in order. When an error cannot be matched to a
// running write, the writes still queued are given up: a password is rather
// kept than taken from a write that may have failed.

#include <QQueue>
#include <QString>

#include <optional>

class P4WriteWatch
{
public:
    // A write was sent; newPassword is the password it sets, if it sets one.
    void sent(const std::optional<QString> &newPassword);

    // The worker's reports.
    void started();                                // busy window shown
    std::optional<QString> ended();                // busy window hidden: the accepted password, if any
    void failed();                                 // an error report

    // A new connection: nothing sent before it counts.
    void reset();

    bool idle() const { return waiting.isEmpty() && !running; }

private:
    QQueue<std::optional<QString>> waiting;
    std::optional<std::optional<QString>> running;
};
