#include "core/wholecounts.h"

#include <QRegularExpression>

namespace WholeCounts {

QString keepWhole(const QString &text)
{
    const QString nbsp(QChar(0x00A0));
    const QString units = QStringLiteral("(?:%|(?:[kKMGT]i?B|bytes?|ms|s|min)\\b)");
    // A figure and the unit after it.
    static const QRegularExpression unit(QStringLiteral("(\\d) (?=%1)").arg(units));
    // "1 of 2", "3.0 MB of 8.0 MB": both figures and the word between them.
    static const QRegularExpression count(QStringLiteral("(\\d(?:\\x{00A0}%1)?) of (?=\\d)").arg(units));
    QString kept = text;
    kept.replace(unit, QStringLiteral("\\1") + nbsp);
    kept.replace(count, QStringLiteral("\\1") + nbsp + QStringLiteral("of") + nbsp);
    return kept;
}

} // namespace WholeCounts
