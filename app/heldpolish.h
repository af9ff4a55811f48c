#pragma once

// Styling of the main window's widgets held back until they are shown.
//
// Building the form polishes most of its widgets on the way (a scroll area
// shows its contents when it gets them, a stack shows its current page) with
// the plain style, as the application style sheet comes once the window is
// built; setting the sheet then polishes every one of them again, and a
// widget under a sheet of its own once more for each such ancestor. Held
// back, a widget is polished once, with the sheet, when it is first to be
// shown: what the window shows when the window is first polished, a page of
// a stack just before the stack shows it. Once the window is shown, what Qt
// would polish on a page that its stack does not show waits as well. Each gets what Qt's own repolish
// sends, in Qt's order: a parent, then each child's whole branch, then the
// parent told of its polished child; and after its polish the style-change
// event, which drops the sizes it had worked out before.
//
// Dialogs are never held. A window that is not shown is polished, and what
// it shows with it, once the event loop runs.

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

class HeldPolish : public QObject
{
public:
    // Holds back the polishing of window's widgets; window owns it.
    explicit HeldPolish(QWidget *window);
    ~HeldPolish() override;

    // Whether a widget's polish is still held back.
    bool isHeld(const QWidget *widget) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void releaseWindow(QEvent *windowPolish);
    void polishShown(QWidget *widget);
    void polishBranch(QWidget *widget, bool skipHiddenPages);
    bool onHiddenPage(const QWidget *widget) const;
    bool takeHeld(const QWidget *widget);
    void stopFiltering();

    QWidget *const window;
    bool building = true;   // the window has not been polished yet
    bool filtering = true;
    // By address, with a guard: a widget deleted while it waited leaves an
    // entry that a new widget at the same address must not inherit.
    QHash<const QWidget *, QPointer<QWidget>> held;
};
