#include "app/heldpolish.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

namespace {

// Whether the widget is a page of a stack that shows another page.
bool isHiddenPage(const QWidget *widget)
{
    const auto *stack = qobject_cast<const QStackedWidget *>(widget->parentWidget());
    return stack && stack->currentWidget() != widget && stack->indexOf(const_cast<QWidget *>(widget)) >= 0;
}

} // namespace

HeldPolish::HeldPolish(QWidget *window)
    : QObject(window)
    , window(window)
{
    qApp->installEventFilter(this);
    // A window is polished on its first show, or else once the event loop
    // runs.
    QTimer::singleShot(0, this, [this] { this->window->ensurePolished(); });
}

HeldPolish::~HeldPolish()
{
    stopFiltering();
}

bool HeldPolish::isHeld(const QWidget *widget) const
{
    const auto it = held.constFind(widget);
    return it != held.constEnd() && !it.value().isNull();
}

// Whether the widget was held; it is not any longer.
bool HeldPolish::takeHeld(const QWidget *widget)
{
    const auto it = held.find(widget);
    if (it == held.end())
        return false;
    const bool alive = !it.value().isNull();
    held.erase(it);
    return alive;
}

void HeldPolish::stopFiltering()
{
    if (filtering) {
        filtering = false;
        qApp->removeEventFilter(this);
    }
}

bool HeldPolish::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Polish:
        if (building && widget == window) {
            releaseWindow(event);
            return true;
        }
        // While the window is built, anything but a dialog waits; once it is
        // shown, what is on a page its stack does not show (Qt polishes a
        // hidden page when it works out the stack's size).
        if ((building || onHiddenPage(widget)) && !qobject_cast<QDialog *>(widget->window())) {
            // Qt has marked the widget polished before sending this; it gets
            // the event again when it is to be shown.
            held.insert(widget, widget);
            return true;
        }
        break;
    case QEvent::StyleChange:
        // A held widget is told of its style once it is polished; told now,
        // it would work out its sizes from a style it does not have yet.
        return isHeld(widget);
    case QEvent::ZOrderChange:
        // A stack raises the page it is about to show, then shows it: the
        // page is polished before it is laid out and shown.
        if (!building && !held.isEmpty()) {
            if (qobject_cast<QStackedWidget *>(widget->parentWidget()) && !onHiddenPage(widget))
                polishShown(widget);
        }
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        // A held widget shown or moved some other way than by its stack.
        if (!building && isHeld(widget) && !onHiddenPage(widget))
            polishShown(widget);
        break;
    default:
        break;
    }
    return false;
}

// The window is about to be shown: the window first, then what it shows; Qt
// then goes on with whatever was never polished. The pages its stacks do
// not show stay held.
void HeldPolish::releaseWindow(QEvent *windowPolish)
{
    building = false;
    QCoreApplication::sendEvent(window, windowPolish);
    polishBranch(window, true);
    // Windows of their own that were held: the popup lists of the boxes
    // (those of hidden pages too), anything built apart from the window.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (top != window && !held.isEmpty())
            polishBranch(top, false);
    }
    if (held.isEmpty())
        stopFiltering();
}

// A branch of the window that is about to be shown; once nothing waits, the
// filter goes.
void HeldPolish::polishShown(QWidget *widget)
{
    polishBranch(widget, true);
    if (held.isEmpty())
        stopFiltering();
}

// As QWidget::ensurePolished() does, with the style-change event a repolish
// sends: the widget, then each child's whole branch, then the parent told
// that its child is polished. Only widgets found in a live tree are sent
// anything.
void HeldPolish::polishBranch(QWidget *widget, bool skipHiddenPages)
{
    const bool wasHeld = takeHeld(widget);
    if (wasHeld) {
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
        QEvent change(QEvent::StyleChange);
        QCoreApplication::sendEvent(widget, &change);
    }
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (childWidget && !(skipHiddenPages && isHiddenPage(childWidget)))
            polishBranch(childWidget, skipHiddenPages);
    }
    if (wasHeld) {
        if (QWidget *parent = widget->parentWidget()) {
            QChildEvent polished(QEvent::ChildPolished, widget);
            QCoreApplication::sendEvent(parent, &polished);
        }
    }
}

// Whether the widget or one of its ancestors is a page that its stack does
// not show.
bool HeldPolish::onHiddenPage(const QWidget *widget) const
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (isHiddenPage(w))
            return true;
    }
    return false;
}
