#pragma once

// How the program's dialogs wait for their answer, and the end of the program.
//
// A dialog that waits for the user is not modal: while a modal window shows,
// the platform drops a close of the main window that the window system
// delivers (Alt+F4, a window manager's close), so the program could not be
// ended. The main window drops its own input instead while one of the
// program's other windows shows, and until a dialog's answer has reached the
// code that waited for it (korvenaMain::eventFilter).
//
// Once the main window has closed, the program is ending and no dialog opens
// any more: a box asked for by code still under way (a report handled before
// the close, the steps after a box that the close answered) is not shown, and
// its run answers as a Cancel does.

#include <functional>

class QDialog;
class QObject;

namespace DialogRun {

// Shows the dialog and waits in a local event loop until it is answered or
// hidden, as QDialog::exec() does, but without making it modal. Returns the
// dialog's result; QDialog::Rejected, without showing it, once the program
// is ending. A dialog that deletes itself on close is deleted before the
// return, as exec() does.
int exec(QDialog *dialog);

// Runs then, on context's thread, once no dialog waits for its answer in
// exec(): soon when none waits, otherwise soon after the last wait has ended
// and the code that waited for it has gone on. Dropped when context goes.
void whenNoneWaits(QObject *context, std::function<void()> then);

// True while a dialog waits for its answer in exec().
bool waiting();
// Runs changed on context's thread, at once, each time a dialog begins to
// wait while none waited, and each time the last wait has ended (the busy
// window stands aside for a question). Dropped when context goes.
void watchWaits(QObject *context, std::function<void()> changed);

// The main window has closed: the program is ending.
void endProgram();
// A main window is made: the program runs (tests make several in one run).
void startProgram();
bool programEnding();

} // namespace DialogRun
