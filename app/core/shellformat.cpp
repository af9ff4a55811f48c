/*
 * Converts millisecond texts to a chosen unit and orders two dotted version texts by their first
 * two numbers; both answer as text.
 */
#include "app/core/shellformat.h"

#include <QStringList>

namespace ShellFormat {

QString formatTime(const QString &ms, int unit)
{
    // A text that is no 32-bit integer (3000000000 among them) reads as 0 and
    // so stays as it is.
    if (ms.toInt(nullptr, 10) < 1)
        return ms;
    switch (unit) {
    case UnitSeconds:
        // %lg keeps six significant digits and drops trailing zeros: "1500" gives "1.5", "1234567"
        // gives "1234.57".
        return QString::asprintf("%lg", ms.toDouble() / 1000.0);
    case UnitMilliseconds:
        return ms;
    case UnitMinutes:
        return QString::asprintf("%lg", ms.toDouble() / 60000.0);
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

    // Compared as numbers, so "1.10.3" against "1.9" gives ">" (10 over 9); later parts are
    // ignored, and a part that is no number counts as 0.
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
