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
}

bool ScrollEnd::eventFilter(QObject *, QEvent *event)
{
    // After the layout has placed its rows; once for a burst of changes.
    if (event->type() == QEvent::LayoutRequest && !fitQueued) {
        fitQueued = true;
        QTimer::singleShot(0, this, [this] {
            fitQueued = false;
            fit();
        });
    }
    return false;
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
