#include "app/pagepolish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

PagePolish::PagePolish(QWidget *window)
    : QObject(window)
    , window(window)
{
    qApp->installEventFilter(this);
}

PagePolish::~PagePolish()
{
    qApp->removeEventFilter(this);
}

void PagePolish::formsBuilt()
{
    buildingForms = false;
}

bool PagePolish::isDeferred(const QWidget *widget) const
{
    return deferred.contains(widget);
}

// Whether a widget belongs to the window and, unless anywhere is asked for,
// is on a hidden page: one of its ancestors (or itself) is a page of a stack
// that shows another page. A tab widget's pages are those of its inner stack.
bool PagePolish::inWindow(const QWidget *widget, bool anywhere) const
{
    bool hidden = anywhere;
    const QWidget *w = widget;
    for (; w->parentWidget(); w = w->parentWidget()) {
        const auto *stack = qobject_cast<const QStackedWidget *>(w->parentWidget());
        if (stack && stack->currentWidget() != w)
            hidden = true;
    }
    return hidden && w == window;
}

bool PagePolish::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish: {
        if (!watched->isWidgetType())
            break;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget == window) {
            if (!windowPolished) {
                // The window's first polish, as it is about to be shown: the
                // window, then what it shows, parents first.
                windowPolished = true;
                QCoreApplication::sendEvent(window, event);
                polishTree(window);
                polishOutside();
                return true;
            }
            break;
        }
        // Qt marks the widget polished before it sends this; the widget is
        // polished here, later, with the event Qt would have sent.
        if ((buildingForms && !windowPolished) || inWindow(widget, !windowPolished)) {
            if (!deferred.contains(widget)) {
                deferred.insert(widget);
                connect(widget, &QObject::destroyed, this, [this, widget] { deferred.remove(widget); });
            }
            return true;
        }
        break;
    }
    case QEvent::ZOrderChange:
        // A stack raises the page it is about to show, then shows it: the
        // page is polished before it is laid out and shown.
        if (windowPolished && !deferred.isEmpty() && watched->isWidgetType())
            polishShownPage(static_cast<QWidget *>(watched));
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        // A widget shown or moved some other way than by its stack.
        if (windowPolished && !deferred.isEmpty() && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (deferred.contains(widget) && !inWindow(widget, false))
                polishTree(widget);
        }
        break;
    default:
        break;
    }
    return false;
}

void PagePolish::polishShownPage(QWidget *page)
{
    const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
    if (stack && stack->currentWidget() == page && !inWindow(page, false))
        polishTree(page);
}

// Parents before their children, each child's whole branch before the next
// child, the parent told of each polished child: as QWidget::ensurePolished()
// does. A page of an inner stack that stays hidden waits for its own turn.
void PagePolish::polishTree(QWidget *widget)
{
    const bool wasDeferred = deferred.remove(widget);
    if (wasDeferred) {
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
    } else if (!widget->testAttribute(Qt::WA_WState_Polished)) {
        // Never polished yet: Qt's own pass, which puts off what is hidden.
        widget->ensurePolished();
    }
    const auto *stack = qobject_cast<const QStackedWidget *>(widget);
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        if (!child->isWidgetType() || (stack && stack->currentWidget() != child))
            continue;
        polishTree(static_cast<QWidget *>(child));
    }
    if (wasDeferred) {
        if (QWidget *parent = widget->parentWidget()) {
            QChildEvent polished(QEvent::ChildPolished, widget);
            QCoreApplication::sendEvent(parent, &polished);
        }
    }
}

// What waited while the forms were built but did not end up in the window is
// polished with it, parents first.
void PagePolish::polishOutside()
{
    QList<QWidget *> outside;
    for (const QWidget *widget : qAsConst(deferred)) {
        const QWidget *top = widget;
        while (top->parentWidget())
            top = top->parentWidget();
        if (top != window)
            outside.append(const_cast<QWidget *>(widget));
    }
    const auto depth = [](const QWidget *w) {
        int d = 0;
        for (; w->parentWidget(); w = w->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(outside.begin(), outside.end(),
                     [&depth](const QWidget *a, const QWidget *b) { return depth(a) < depth(b); });
    for (QWidget *widget : qAsConst(outside)) {
        deferred.remove(widget);
        QEvent polish(QEvent::Polish);
        QCoreApplication::sendEvent(widget, &polish);
    }
}
