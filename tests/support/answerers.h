#pragma once

// Answerers for the modal things a page opens. A box or dialog run with
// exec() spins its own event loop, in which an answerer's timer keeps firing:
// it finds the open box, notes what it said and answers it as a user would.
// Create them before the action that opens the box; they watch every
// top-level window, so one of each serves a whole test.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class PasswordVerify;

// Message boxes: OK (or Cancel for a question), noting "title: text". With
// PressReturn the box gets the Return key at its focused widget, as a user
// at the keyboard answers it; a box that Return leaves open is noted in
// notClosedByReturn and then closed with its Cancel (or OK), so that a test
// fails instead of waiting.
class BoxAnswerer : public QObject
{
    Q_OBJECT

public:
    // LeaveOpen notes the box and answers nothing: a test does something
    // else while it shows (a close of the main window, say).
    enum Answer { PressOk, PressCancel, LeaveOpen, PressReturn };

    explicit BoxAnswerer(QObject *parent = nullptr);

    // While held, a box is left open for the caller (to picture it).
    void setHeld(bool held);

    // Texts of the boxes answered so far, in order ("title: text").
    QStringList seen;
    // The answers for the next questions, taken one per question; once they
    // are used up every question gets `answer`. A box with only OK gets OK,
    // or stays open while `answer` is LeaveOpen.
    QList<Answer> next;
    Answer answer = PressOk;
    QStringList notClosedByReturn;

private:
    void answerOpenBoxes();
    QTimer poll;
};

// The NFC password dialog (PasswordVerify): types a password and presses
// its enter button, presses its close button, or closes its window.
//
//   PasswordAnswerer password;
//   password.enter("654321");        // the next time it opens
//   ... the page action ...
//   QCOMPARE(password.asked.size(), 1);
class PasswordAnswerer : public QObject
{
    Q_OBJECT

public:
    enum Action { Enter, PressClose, CloseWindow, LeaveOpen };

    struct Step {
        Action action = PressClose;
        QString password;
        // The step waits, the dialog open, until this holds (a user who
        // takes a while); none: at once.
        std::function<bool()> when;
    };

    // What the dialog showed each time it was answered.
    struct Asked {
        QString operation;      // the object name of the asking operation's button
        QString field;          // the password field's text as it opened
        bool wrongPassword;     // "Wrong Password" was shown
        Action answer;
    };

    explicit PasswordAnswerer(QObject *parent = nullptr);

    // While held, the dialog is left open for the caller (to picture it).
    void setHeld(bool held);

    // The answers for the next times the dialog opens, one each. With none
    // left, an opened dialog is closed with its close button (and noted),
    // so that a dialog nobody expected ends the test's wait instead of
    // hanging it.
    void enter(const QString &password) { steps.append({Enter, password}); }
    void pressClose() { steps.append({PressClose, QString()}); }
    // Presses the close button once ready() holds: whatever the window does
    // meanwhile (the end of the request that asked again) runs while the
    // dialog shows, as it does for a user who closes it late.
    void pressCloseWhen(std::function<bool()> ready) { steps.append({PressClose, QString(), std::move(ready)}); }
    void closeWindow() { steps.append({CloseWindow, QString()}); }
    void leaveOpen() { steps.append({LeaveOpen, QString()}); }

    QList<Asked> asked;
    QList<Step> steps;

private:
    void answerOpenDialog();
    QTimer poll;
};
