#pragma once

// Which widgets of the window the user has changed. A watched widget's
// value that changes while no ProgramChange lives is the user's change:
// typed, picked, ticked, or set by the page in answer to one of those (a
// region picked fills its channels). What the program does on its own -
// showing a record, applying a device profile, putting the form back for a
// new connection, opening a page - runs inside a ProgramChange and changes
// nothing of what the user did.
//
// The pages ask it which of a part's values the user changed, so that a
// save sends the device's own value for every other one (ReadBaseline), and
// forget a part's changes when the part is read anew.

#include <QVector>

class QLineEdit;
class QWidget;

namespace UserEdits {

// While one lives (they nest), widget changes are the program's.
class ProgramChange
{
public:
    ProgramChange();
    ~ProgramChange();
    ProgramChange(const ProgramChange &) = delete;
    ProgramChange &operator=(const ProgramChange &) = delete;
};
bool programChanging();

// Starts watching the widget (line edits, combo boxes, buttons that can be
// checked, spin boxes, text edits); watching it again does nothing.
void watch(QWidget *widget);
// Whether the user changed the widget since it was last forgotten.
bool changed(const QWidget *widget);
bool watching(const QWidget *widget);
// The program shows the edit's text, set with the edit's signals blocked (a
// table's rows shown anew), which the watch cannot see: a take-back gives
// it back, never a text the edit held before. An edit the user changed
// keeps what it took back to.
void noteShown(QLineEdit *edit);
// Whether a watched edit shows the text the program showed in it last (a
// device's value, typed back to it after an edit): what a save sends of it
// is the device's own.
bool showsWhatWasShown(const QLineEdit *edit);
void forget(const QVector<QWidget *> &widgets);
// A new connection: nothing the user did counts any more.
void forgetAll();

// Whether the widget is offered for editing now: enabled (and an edit not
// read-only), and shown up to the window's page stack (pages, whichever
// page is current). A row the page has hidden or disabled is not offered,
// nor is a page of a stack the page switches by model or mode that is not
// current; a tab the user can click is offered whichever tab is current.
//
// A value typed into a widget that is not offered when a save runs is not
// the user's any more: it goes back as the device held it. A watched line
// edit that stops being offered after the user typed into it takes back
// the text the program showed in it (under the page stack set here), and
// counts as unchanged again.
bool offered(const QWidget *widget, const QWidget *pages);
void setPageStack(const QWidget *pages);
// A table row's edit whose text the page itself moves to another row (a
// deleted row's successor moves up before the last row hides): it keeps
// its text when hidden; the table is sent from its shown rows alone.
void keepWhenGone(const QWidget *widget);
// An edit whose value depends on none of the switches that grey or hide it
// (a serial port's settings under the port's own switch): a text the user
// typed into it stays there while it is not offered, goes back as read in
// any save meanwhile, and is the user's change again once the edit is
// offered again, as a picked item of a list beside it is.
void keepTypedWhileOff(const QWidget *widget);
// changed(), but for what the user's own hand typed, pasted, clicked or
// picked into a widget that is not offered now (pages as for offered()).
// A value the page set there in answer to the user (a region picked fills
// its default channels into disabled edits) stays a change.
bool changedInView(const QWidget *widget, const QWidget *pages);

} // namespace UserEdits
