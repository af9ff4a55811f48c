#include "scrollintoview.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

namespace ScrollIntoView {

void now(QWidget *widget)
{
    // Room kept around the widget, as far as the view has it.
    constexpr int kMargin = 20;
    for (QWidget *w = widget->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        // A widget larger than the view (a whole row) shows from its top
        // left, where a user reads and types first; centred, its start
        // would lie past the view's edge.
        const QSize view = area->viewport()->size();
        const int marginX = qMax(0, qMin(kMargin, (view.width() - widget->width()) / 2));
        const int marginY = qMax(0, qMin(kMargin, (view.height() - widget->height()) / 2));
        const QSize shown = widget->size().boundedTo(view);
        const QPoint at = widget->mapTo(area->widget(), QPoint());
        area->ensureVisible(at.x() + shown.width() / 2, at.y() + shown.height() / 2, shown.width() / 2 + marginX,
                            shown.height() / 2 + marginY);
    }
}

void soon(QWidget *widget)
{
    QPointer<QWidget> guard(widget);
    QTimer::singleShot(0, widget, [guard] {
        if (guard && guard->isVisible())
            now(guard);
    });
}

} // namespace ScrollIntoView
