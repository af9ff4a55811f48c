#pragma once

// How big the main window opens and where. The form is drawn for one size;
// on a screen whose free area (the screen without its panels and task bar,
// in the toolkit's scaled pixels) is smaller, the window takes the free area
// instead and lets its page area and its menu scroll, so that the title bar
// with its buttons, the menu and the status strip stay on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace WindowFit {

// The form's own size, which the window keeps wherever it fits.
inline constexpr QSize kFormSize{1225, 740};
// Below this the window shrinks no further: the title bar's buttons and a
// strip of page still need their room.
inline constexpr QSize kSmallest{480, 360};

struct Plan {
    QSize size = kFormSize;
    // Smaller than the form: the page area and the menu scroll, the title
    // bar and the status strip take the window's width, and the window is
    // placed inside the free area at topLeft.
    bool reduced = false;
    QPoint topLeft;
    // The form's width less the window's, and its height less the window's;
    // below zero where the window is wider or taller than the form.
    int narrower = 0;
    int shorter = 0;
};

// The window for a screen whose free area is available. An empty area (no
// screen) keeps the form's size. scrollBar is the width of a scroll bar:
// where the window is only lower than the form, it is that much wider when
// the screen has the room, so that the page area needs no horizontal scroll
// bar beside its vertical one (and the other way round).
Plan plan(const QRect &available, int scrollBar);

// The free area the window fits itself into: the screen's own, unless a
// test set another (tests on the offscreen platform, whose one screen is
// 800 x 600). An invalid rectangle restores the screen's.
void setScreenArea(const QRect &area);
QRect screenArea();

} // namespace WindowFit
