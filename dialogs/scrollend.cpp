#include "dialogs/scrollend.h"

#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QWidget>

ScrollEnd::ScrollEnd(QWidget *content, const QList<QWidget *> &fitted, int bottomMargin)
    : QObject(content)
    , content(content)
    , fitted(fitted)
    , bottomMargin(bottomMargin)
{
    for (QWidget *w : fitted)
        w->installEventFilter(this);
    content->installEventFilter(this);
}

bool ScrollEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched != content) {
        // A content the window does not show waits until it does: a fit
        // lays out, and so styles, the whole hidden page (at start-up every
        // page but the first is hidden).
        if (content->isVisible())
            queueFit();
        else
            fitWhenShown = true;
    } else if (event->type() == QEvent::Show && watched == content && fitWhenShown) {
        fitWhenShown = false;
        queueFit();
    }
    return false;
}

void ScrollEnd::queueFit()
{
    // After the layout has placed its rows; once for a burst of changes.
    if (fitQueued)
        return;
    fitQueued = true;
    QTimer::singleShot(0, this, [this] {
        fitQueued = false;
        fit();
    });
}

// The lowest edge of what the widget shows, in its own coordinates: for a
// fitted widget that of its lowest shown child, for any other its height.
int ScrollEnd::shownBottom(const QWidget *widget) const
{
    if (!fitted.contains(const_cast<QWidget *>(widget)) && widget != content)
        return widget->height();
    int bottom = 0;
    for (const QObject *child : widget->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (w && !w->isHidden() && !w->isWindow())
            bottom = qMax(bottom, w->y() + shownBottom(w));
    }
    return bottom;
}

void ScrollEnd::fit()
{
    // Innermost first: a box's new height moves what follows it in the
    // layout around it.
    for (auto it = fitted.crbegin(); it != fitted.crend(); ++it) {
        QWidget *w = *it;
        if (QLayout *layout = w->layout()) {
            layout->activate();
            continue;   // placed by its layout; its rows say where it ends
        }
        const int height = shownBottom(w) + bottomMargin;
        if (height != w->height()) {
            w->setFixedHeight(height);
            if (QWidget *parent = w->parentWidget()) {
                if (parent->layout())
                    parent->layout()->activate();
            }
        }
    }
    const int height = shownBottom(content) + bottomMargin;
    if (height != content->height())
        content->resize(content->width(), height);
}
