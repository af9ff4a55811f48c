#pragma once

// The user's operations of one window (UserOperation), and the footer that
// says their outcomes. The window asks it which operation a request belongs
// to, tells it how each request ended, and applies what it decides: which
// operations ended (their requests end with them), what the busy window and
// a close wait for, and what the footer shows. It keeps no widget.
//
// One page's operation or user's read runs at a time (current()); a newer one
// ends it. A write a page sends on its own, outside a page's operation, is an
// operation of its own beside it, which ends with its request. An operation
// that ended is kept until its last request has ended too: the setting on
// the line when a close stopped it still counts.

#include "core/useroperation.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class OperationDesk
{
public:
    // ---- Operations ----
    // A page's operation; the one under way ends first (Cancelled).
    UserOperation &beginTask(const QString &name = QString());
    // A read the user asked for. Begun while a page's operation runs, or as
    // the program shows a read's record (programChanging), it belongs to the
    // operation under way, which it returns; otherwise it ends the one under
    // way and is a new one.
    UserOperation &beginRead(const QString &name, bool programChanging);
    // The page's operation or user's read under way; null when none.
    UserOperation *current() const;
    // An operation by its id while it or one of its requests lasts.
    UserOperation *find(int id) const;
    // Ends the operation, how (the first end counts); the end function runs
    // for it. Nothing for an id of none, or of one that ended.
    void end(int id, UserOperation::Outcome how);
    // What the window does as an operation ends: its requests end with it.
    void setEndFunction(std::function<void(UserOperation &)> function) { ended = std::move(function); }
    // ... and once an operation that ended has no request left: it goes
    // after this.
    void setFinishFunction(std::function<void(UserOperation &)> function) { finished = std::move(function); }
    // Operations that have not ended, with a write of them open.
    QVector<UserOperation *> writing() const;
    // An operation that runs has a request open: the busy window stands.
    bool holdsBusyWindow() const;
    // A new connection: every operation ends (Cancelled), and none of their
    // requests counts any more.
    void forgetAll();

    // ---- Their requests ----
    // The operation a request of the kind sent now belongs to: none (0) for
    // one the program sends on its own (own); the page's operation or read
    // under way, but never a read for a write; a write of no page's
    // operation is an operation of its own (named writeName). The request
    // is counted to it.
    int requestSent(bool write, bool own, const QString &writeName = QString());
    // A request of operation id ended, as how: a read ends at its first
    // failure or with its last request, a write of its own with its request.
    void requestEnded(int id, bool write, RequestEnd how);
    // A read whose code sent nothing (or all of it ended already): it ends
    // now.
    void endReadIfIdle(int id);

    // ---- The footer ----
    // What the footer shows: the outcome of the last operation ("Success",
    // "Failed"), a failed connection step's cause ("Fail"), or nothing.
    struct Footer {
        QString text;
        bool failure = false;
        // The failure is said by its cause: a later "Failed" says less.
        bool cause = false;
    };
    enum class Source {
        User,     // an outcome of the user's operation, or of a page
        Cause,    // a failure said by its cause
        Program,  // an outcome of a read the program made on its own
    };
    const Footer &footer() const { return shown; }
    // What the window does each time the footer is to show something new
    // (a text, or nothing as an operation begins).
    void setFooterFunction(std::function<void(const Footer &)> function) { footerShows = std::move(function); }
    // Asked to say text (an empty text clears it): true when the footer is
    // to show it. While the cause is held, a failure said by its cause stays
    // over a plain failure; a failure stays over the success of a read the
    // program made on its own.
    bool say(const QString &text, Source source = Source::User);
    // The end of a request whose failure the footer said by its cause runs:
    // its page's "Failed" says the same failure again.
    void holdCause(bool held) { causeHeld = held; }
    // "Failed", unless the footer says a failure already.
    bool sayFailed();
    // A failure shown goes (a write the user tried again ended well): true
    // when the footer is to be cleared.
    bool clearFailure();
    // The footer's time ran out: it shows nothing.
    void footerCleared() { shown = Footer(); }

private:
    void show(const Footer &footer);
    UserOperation &add(UserOperation::Kind kind, const QString &name);
    // Ended operations whose requests have all ended go.
    void dropFinished();

    std::vector<std::unique_ptr<UserOperation>> ops;
    UserOperation *under = nullptr;
    int lastId = 0;
    std::function<void(UserOperation &)> ended;
    std::function<void(UserOperation &)> finished;
    std::function<void(const Footer &)> footerShows;
    Footer shown;
    bool causeHeld = false;
};
