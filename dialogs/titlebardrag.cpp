/*
 * Turns the window's own mouse events into moves: a left press in the band arms the drag, and each
 * move until a release sets the window's position from the pointer's place on the screen.
 */
#include "dialogs/titlebardrag.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

TitleBarDrag::TitleBarDrag(QWidget *window, QWidget *band)
    : QObject(window)
    , window(window)
    , band(band)
{
    window->installEventFilter(this);
}

bool TitleBarDrag::inBand(const QPoint &pos) const
{
    if (!band)
        return true;
    const int top = band->mapTo(window, QPoint(0, 0)).y();
    // Strict on both sides: a band at y 0 that is 40 high takes 1 to 39.
    return pos.y() > top && pos.y() < top + band->height();
}

bool TitleBarDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && inBand(mouse->pos()))
            dragging = true;
        // With the pointer at (500, 300) and the window at (400, 280) the offset is (100, 20); a
        // move to (510, 305) then puts the window at (410, 285).
        offset = mouse->globalPos() - window->pos();
        break;
    }
    case QEvent::MouseMove:
        if (dragging) {
            window->move(static_cast<QMouseEvent *>(event)->globalPos() - offset);
            emit moved(window->pos());
        }
        break;
    case QEvent::MouseButtonRelease:
        dragging = false;
        break;
    default:
        break;
    }
    return false;
}
