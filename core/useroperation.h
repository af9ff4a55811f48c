#pragma once

// One user's operation, from the click that starts it to its one outcome: a
// save, an import, an export, a Write, a reset, an upgrade, or a read the
// user asked for. It is what the busy window, the footer and a close of the
// window read: what it waits for and how far it is, what the device took of
// it, how it ended, and what a failure box of one of its requests ends with.
//
//     UserOperation import(7, UserOperation::Task, tr("the import"));
//     import.requestSent(ACCESS_WRITE_P4_PAGE, true);
//     import.setStep(tr("the serial settings"), 4, 6);
//     import.settingTaken();                  // the device took a SET of it
//     import.requestEnded(RequestEnd::Done);
//     import.end(UserOperation::Done);        // once; later ends change nothing
//
// Its requests are the window's (RequestLedger, tagged with the operation's
// id): the operation counts those not ended yet, and the window ends them
// with it: taken back unrun, a read stopped at once, a write let finish the
// setting on the line.

#include "core/requestledger.h"

#include <QString>
#include <QStringList>

#include <functional>

class UserOperation
{
public:
    enum Kind {
        // A page's operation of one or more requests (beginOperation): it
        // ends when its page says so.
        Task,
        // A read the user asked for: it ends with its last request, or at the
        // first that fails.
        Read,
        // A write a page sends on its own (a save, a Write, a switch): it ends
        // with its one request.
        Write,
    };
    enum Outcome {
        Running,
        Done,
        Failed,
        // Ended before it said an outcome: by its page (a Cancel), by a newer
        // operation, or by a new connection.
        Cancelled,
        // A second close of the window ended it after the setting on the line.
        Closed,
    };

    UserOperation(int id, Kind kind, const QString &name = QString());

    // What a write of the kind writes, as its operation's name ("the LoRaWAN
    // settings"); empty for a kind that writes nothing.
    static QString writeName(int requestKind);

    int id() const { return opId; }
    Kind kind() const { return opKind; }
    // What it is, in the window's words: "the import", "the save of the
    // LoRaWAN settings"; for a read, what it reads ("LoRaWAN"). Empty when
    // nobody named it.
    QString name() const { return opName; }
    void setName(const QString &name) { opName = name; }

    // ---- Its requests ----
    // A request of it went to the worker; write: it changes the device.
    void requestSent(bool write);
    // One of its requests ended, as how.
    void requestEnded(bool write, RequestEnd how);
    // Its requests not ended yet, and its writes among them.
    int openRequests() const { return open; }
    bool writing() const { return openWrites > 0; }
    // It has sent a write.
    bool hasWritten() const { return writesSent > 0; }

    // ---- What a failure box of its requests ends with ----
    // note ends every failure box of its requests ("Nothing was imported.");
    // afterWrites, when given, ends the box of a request that had writes the
    // device took, and then tells what the operation wrote. An empty note
    // ends both.
    void setNote(const QString &note, const QString &afterWrites = QString());
    bool hasNote() const { return !note.isEmpty(); }
    bool noteTellsWrites() const { return tellsWrites; }
    // text with the note after it (the one for writes taken, when some were);
    // the note alone for an empty text; text itself without a note.
    QString withNote(const QString &text, bool writesTaken = false) const;

    // ---- What it waits for, and how far it is ----
    // The words the busy window shows under its animation while it waits
    // ("Reading the LoRaWAN settings ... (2 of 3)..."), and what its Cancel
    // does; a Cancel is offered only with one.
    void setTask(const QString &words, std::function<void()> cancelled);
    QString taskWords() const { return task; }
    bool cancellable() const { return bool(cancel); }
    // The Cancel, taken: it runs once.
    std::function<void()> takeCancel();
    // The part written now, number of count ("the serial settings", 4 of 6).
    void setStep(const QString &part, int number, int count);
    // The device took one more setting of it (a SET answered well).
    void settingTaken() { ++taken; }
    int settingsTaken() const { return taken; }
    // The setting the device was taking when a close stopped it got no
    // answer: it reached the device whole, which may hold it.
    void lastSettingUnanswered() { unanswered = true; }
    // Over the NFC reader a write is one message the sensor takes whole, not
    // settings a device takes one by one: its words count none.
    void setCountsSettings(bool counts) { countsSettings = counts; }

    // ---- Its check before writing ----
    // The running write of it reads the device to check it before anything
    // of that write goes (the worker's checkingBeforeWrite), or the check
    // passed and its writes begin. A write that ends ends its check.
    void setChecking(bool checking) { inCheck = checking; }
    bool checking() const { return inCheck; }
    // Its last write that ended ended in its check: nothing of it was written.
    bool endedInCheck() const { return lastWriteInCheck; }

    // ---- A close of the window while it writes ----
    // (While its write checks the device, the words say that check: nothing
    // is being written yet.)
    // The busy window's words while the close waits for it.
    QString closeWaitText() const;
    // ... once a second close has asked it to stop after the setting the
    // device is taking.
    QString stoppingText() const;
    // The box once it stopped so: what the device took of it, and what was
    // not sent. A write that ended whole before it could stop says so.
    QString closedText() const;

    // ---- Its outcome ----
    // The first end counts: false when it had ended already.
    bool end(Outcome how);
    Outcome outcome() const { return how; }
    bool ended() const { return how != Running; }

private:
    // "the serial settings (4 of 6)", or empty.
    QString stepText() const;
    // "12 settings", "1 setting".
    QString settingsText(int count) const;
    QString whatText() const;
    // The device, or over the reader the sensor.
    QString deviceText() const;
    // Something of it is on the device already: a write of it ended well, or
    // the device took a setting of it.
    bool wroteBefore() const { return writesDone > 0 || taken > 0; }

    int opId;
    Kind opKind;
    QString opName;
    int open = 0;
    int openWrites = 0;
    int writesSent = 0;
    // The last of its writes that ended ran to its end.
    bool lastWriteDone = false;
    // Its writes that ran to their end.
    int writesDone = 0;
    bool inCheck = false;
    bool lastWriteInCheck = false;
    QString note;
    QString noteAfterWrites;
    bool tellsWrites = false;
    QString task;
    std::function<void()> cancel;
    QString stepPart;
    int stepNumber = 0;
    int stepCount = 0;
    // The settings the device had taken when the step began.
    int takenBeforeStep = 0;
    int taken = 0;
    bool unanswered = false;
    bool countsSettings = true;
    Outcome how = Running;
};
