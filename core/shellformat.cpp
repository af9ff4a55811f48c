/*
 * Turns millisecond counts into short decimal figures, where formatTime checks the text and picks
 * the factor for exactFigure, and separately orders version texts by their numbers.
 */
#include "core/shellformat.h"

#include <QStringList>

#include <cmath>

namespace ShellFormat {

QString exactFigure(qint64 ms, qint64 factor)
{
    const double figure = double(ms) / double(factor);
    QString text;
    for (int decimals = 0; decimals <= 9; ++decimals) {
        text = QString::number(figure, 'f', decimals);
        // For 1500 ms in seconds, "2" reads back as 2000 and is passed over; "1.5" reads back as
        // 1500 and ends the loop.
        if (std::llround(text.toDouble() * double(factor)) == ms)
            break;
    }
    // Without a point the zeros belong to the whole number: "10" must not become "1".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString formatTime(const QString &ms, int unit)
{
    // A text that is no whole number stays as it is.
    bool whole = false;
    const qint64 value = ms.toLongLong(&whole, 10);
    if (!whole || value < 1)
        return ms;
    switch (unit) {
    case UnitSeconds:
        return exactFigure(value, 1000);
    case UnitMilliseconds:
        return ms;
    case UnitMinutes:
        return exactFigure(value, 60000);
    default:
        return QString();
    }
}

QString swVerJudge(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (pa.size() < 2)
        return QStringLiteral("false");
    const QStringList pb = b.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (pb.size() < 2)
        return QStringLiteral("false");

    // Compared as numbers, "1.10" is above "1.9"; "1.2.3" equals "1.2", as later parts are not
    // read.
    const int a0 = pa.at(0).toInt(nullptr, 10);
    const int a1 = pa.at(1).toInt(nullptr, 10);
    const int b0 = pb.at(0).toInt(nullptr, 10);
    const int b1 = pb.at(1).toInt(nullptr, 10);
    if (a0 != b0)
        return a0 > b0 ? QStringLiteral(">") : QStringLiteral("<");
    if (a1 == b1)
        return QStringLiteral("=");
    return a1 > b1 ? QStringLiteral(">") : QStringLiteral("<");
}

} // namespace ShellFormat
