#pragma once

#include <QObject>

class QKeyEvent;
class QWheelEvent;
class QTabWidget;

// The keyboard does what a click does, in every window of the program.
// - Return (or Enter) presses the push or tool button that has the focus, as
//   Space does. Qt's buttons take Return only as a dialog's default button,
//   and the program's frameless forms make none: without this a keyboard
//   user reaches Save with Tab and nothing happens. A key held down presses
//   once.
// - The keys that turn a tab widget's page (Left and Right on its bar,
//   Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp inside it) choose
//   the next tab as a click on it does: the pages read a tab's values from
//   the device when its tab is clicked, and a tab turned without that read
//   would show, and save, values the device never sent.
// - The mouse wheel over a tab widget's bar turns its tab the same way: one
//   tab back for the wheel turned up (or left), one on for down (or right),
//   skipping hidden and disabled tabs and stopping at the ends, as Qt's own
//   bar turns it.
// Made once, by the main window, for the application; it goes with its owner.
class KeyboardClicks : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardClicks(QObject *owner);
    ~KeyboardClicks() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressFocusedButton(QObject *watched, const QKeyEvent *key);
    bool turnTab(QObject *watched, const QKeyEvent *key);
    bool turnTabByWheel(QObject *watched, const QWheelEvent *wheel);
};
