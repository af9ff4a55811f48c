/*
 * Watches the events of the whole application and turns some keys and wheel steps into clicks on
 * buttons and tabs. eventFilter() sends the wheel to turnTabByWheel(), and a key press first to
 * pressFocusedButton(), then to turnTab() if the button did not take it. Both tab methods find
 * their target with tabAfter(), emit tabBarClicked and then set the current index. An event
 * answered with true goes no further; one answered with false reaches its widget as usual.
 */
#include "keyboardclicks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The tab that step tabs away from the current one lands on, skipping the
// hidden and disabled ones; -1 when there is none. Ctrl's keys go round, the
// arrows stop at the ends, as Qt's own handling does.
int tabAfter(const QTabBar *bar, int step, bool wrap)
{
    const int count = bar->count();
    int index = bar->currentIndex();
    for (int tried = 0; tried < count; ++tried) {
        index += step;
        if (index < 0 || index >= count) {
            if (!wrap)
                return -1;
            // With 4 tabs, a step back from 0 gives -1 and so 3, and a step on from 3 gives 4 and
            // so 0.
            index = (index + count) % count;
        }
        // A full round has found no other tab to turn to.
        if (index == bar->currentIndex())
            return -1;
        if (bar->isTabEnabled(index) && bar->isTabVisible(index))
            return index;
    }
    return -1;
}

// The nearest tab widget holding w, or w itself. The search ends at the window, so a dialog's keys
// do not turn the tabs of the window behind it.
QTabWidget *enclosingTabWidget(QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            return tabs;
    }
    return nullptr;
}

} // namespace

KeyboardClicks::KeyboardClicks(QObject *owner)
    : QObject(owner)
{
    QCoreApplication::instance()->installEventFilter(this);
}

KeyboardClicks::~KeyboardClicks()
{
    // Needs the application object, so the owner must be destroyed before it.
    QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyboardClicks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel)
        return turnTabByWheel(watched, static_cast<const QWheelEvent *>(event));
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    return pressFocusedButton(watched, key) || turnTab(watched, key);
}

bool KeyboardClicks::pressFocusedButton(QObject *watched, const QKeyEvent *key)
{
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier here.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button)))
        return false;
    if (!button->hasFocus() || !button->isEnabled() || !button->isVisible())
        return false;
    // Repeats of a held key are swallowed without a click.
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

bool KeyboardClicks::turnTabByWheel(QObject *watched, const QWheelEvent *wheel)
{
    auto *bar = qobject_cast<QTabBar *>(watched);
    auto *tabs = bar ? qobject_cast<QTabWidget *>(bar->parentWidget()) : nullptr;
    // A bar of no tab widget keeps Qt's own handling.
    if (!tabs || !bar->isEnabled())
        return false;
    const QPoint angle = wheel->angleDelta();
    // The axis turned further decides, the vertical one on a tie: (0, -120) gives -120, one tab
    // on.
    const int delta = qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
    if (delta != 0) {
        const int index = tabAfter(bar, delta > 0 ? -1 : 1, false);
        if (index >= 0) {
            emit bar->tabBarClicked(index);
            tabs->setCurrentIndex(index);
        }
    }
    // Taken even at the last tab, or Qt's bar would handle the wheel as well.
    return true;
}

bool KeyboardClicks::turnTab(QObject *watched, const QKeyEvent *key)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only where the key first arrives: the focused widget.
    if (!widget || !widget->hasFocus())
        return false;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    QTabWidget *tabs = nullptr;
    int step = 0;
    bool wrap = false;
    if (auto *bar = qobject_cast<QTabBar *>(widget); bar && modifiers == Qt::NoModifier
        && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
        tabs = qobject_cast<QTabWidget *>(bar->parentWidget());
        // In a right-to-left layout the two keys swap: Left then steps on, by 1.
        const bool back = (key->key() == Qt::Key_Left) != (bar->layoutDirection() == Qt::RightToLeft);
        step = back ? -1 : 1;
    } else if (modifiers & Qt::ControlModifier) {
        const bool shift = modifiers & Qt::ShiftModifier;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            step = (shift || key->key() == Qt::Key_Backtab) ? -1 : 1;
        else if (key->key() == Qt::Key_PageDown && !shift)
            step = 1;
        else if (key->key() == Qt::Key_PageUp && !shift)
            step = -1;
        wrap = true;
        // Other Ctrl keys leave step at 0 and tabs null, and so pass through untouched.
        if (step != 0)
            tabs = enclosingTabWidget(widget);
    }
    if (!tabs)
        return false;
    const int index = tabAfter(tabs->tabBar(), step, wrap);
    if (index >= 0) {
        // In the order of a click: the bar reports the click, then turns.
        emit tabs->tabBar()->tabBarClicked(index);
        tabs->setCurrentIndex(index);
    }
    return true;
}
