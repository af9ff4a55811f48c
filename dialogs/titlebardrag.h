#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Moves a frameless window with the left button: a press in its title band
// starts the drag, every move follows the pointer, any release ends it. The
// band runs between the top and bottom edges of a band widget (both edges
// excluded), at any x; without a band widget the whole window drags. Presses
// that a child takes for itself (an enabled button) never reach the window,
// so they never start a drag. The filter watches and never swallows an event.
class TitleBarDrag : public QObject
{
    Q_OBJECT

public:
    explicit TitleBarDrag(QWidget *window, QWidget *band = nullptr);

    bool isDragging() const { return dragging; }

signals:
    // The window's new position after each step of a drag.
    void moved(QPoint pos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inBand(const QPoint &pos) const;

    QWidget *window;
    QWidget *band;
    QPoint offset;  // pointer on the screen minus the window's position at the press
    bool dragging = false;
};
