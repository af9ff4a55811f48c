#include "core/windowfit.h"

#include <QtGlobal>

namespace WindowFit {

namespace {

QRect givenArea;

} // namespace

Plan plan(const QRect &available, int scrollBar)
{
    Plan p;
    if (!available.isValid())
        return p;
    int width = qMax(kSmallest.width(), qMin(kFormSize.width(), available.width()));
    int height = qMax(kSmallest.height(), qMin(kFormSize.height(), available.height()));
    if (width == kFormSize.width() && height == kFormSize.height())
        return p;
    if (height < kFormSize.height() && width == kFormSize.width())
        width = qMax(width, qMin(available.width(), kFormSize.width() + scrollBar));
    else if (width < kFormSize.width() && height == kFormSize.height())
        height = qMax(height, qMin(available.height(), kFormSize.height() + scrollBar));
    p.size = QSize(width, height);
    p.reduced = true;
    p.narrower = kFormSize.width() - width;
    p.shorter = kFormSize.height() - height;
    // In the middle of the free area; a window larger than the area (a
    // screen below the smallest size) keeps its title bar at the area's top
    // left.
    p.topLeft = QPoint(available.x() + qMax(0, (available.width() - width) / 2),
                       available.y() + qMax(0, (available.height() - height) / 2));
    return p;
}

void setScreenArea(const QRect &area)
{
    givenArea = area;
}

QRect screenArea()
{
    return givenArea;
}

} // namespace WindowFit
