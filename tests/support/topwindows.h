#pragma once

// The top-level windows the program has shown, for the tests' pollers.
// QApplication::topLevelWidgets() walks every widget the application has (a
// main window has thousands), and the answerers ask for it every few
// milliseconds: in a fault test that walk was most of the test's CPU time,
// which on a small machine is the suite's. A filter on the application notes
// each window as it is first shown instead; what it lists is the same set of
// windows a poller can find visible.

#include <QList>

class QWidget;

namespace TopWindows {

// Every top-level widget shown since the first call (and every one visible
// then), in the order they were first shown, deleted ones left out. One
// hidden since is still listed: a poller checks isVisible() as before.
QList<QWidget *> shown();

} // namespace TopWindows
