#include "radiusprogressbar.h"

#include <QPainter>
#include <QPixmap>

RadiusProgressBar::RadiusProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
}

void RadiusProgressBar::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int half = height() / 2;
    const int span = maximum() - minimum();
    const int filled = span > 0 ? int(double(w) * (value() - minimum()) / span) : 0;
    const QString percent = QStringLiteral("%1%").arg(value());
    const QRect track(0, 0, w, half);

    QPainter painter(this);
    painter.drawPixmap(track, QPixmap(QStringLiteral(":/new/image/1.png")));
    if (filled > 0) {
        // The fill is scaled exactly like the track and cut at the filled
        // width, so that 100 % covers the whole track.
        painter.save();
        painter.setClipRect(QRect(0, 0, filled, half));
        painter.drawPixmap(track, QPixmap(QStringLiteral(":/new/image/2.png")));
        painter.restore();
    }

    QFont font(QStringLiteral("Microsoft YaHei"), 15);
    font.setBold(true);
    font.setItalic(false);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#555555")));
    painter.drawText(QRect(QPoint(0, half), QPoint(w - 1, 2 * half - 1)), Qt::AlignHCenter | Qt::AlignVCenter,
                     percent);
}
