#include "dialogs/clickarea.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

ClickArea::ClickArea(QWidget *area, QAbstractButton *button)
    : QObject(area), area(area), button(button)
{
    area->setCursor(button->cursor());
    area->installEventFilter(this);
}

bool ClickArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != area)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Reaches the area itself, or through a child that took no mouse
        // (a gap between the icon and the words, a margin, a label).
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressed = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !pressed)
            return false;
        pressed = false;
        // Let go outside the area: no click, as a button takes it.
        if (area->rect().contains(mouse->pos()) && button && button->isEnabled())
            button->click();
        return true;
    }
    case QEvent::Hide:
    case QEvent::EnabledChange:
        pressed = false;
        return false;
    default:
        return false;
    }
}
