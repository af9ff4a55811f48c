#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

// A click anywhere on an area presses one button: the left menu's entries
// are highlighted whole (the entry's frame), and a click on any pixel of that
// highlight opens the entry's page, not only one on the icon or the words.
// A press and a release inside the area make the click, as on a button;
// whatever a child button of the area takes itself is left to it. The area
// shows the button's cursor. A disabled button is not pressed. Owned by the
// area.
class ClickArea : public QObject
{
    Q_OBJECT

public:
    ClickArea(QWidget *area, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *area;
    QPointer<QAbstractButton> button;
    bool pressed = false;
};
