#include "core/rangenotice.h"

#include <QRegularExpression>

#include <optional>

namespace RangeNotice {

namespace {

// A decimal as typed: a sign, digits, a point and digits, blanks around.
struct Decimal {
    double value = 0;
    QString fraction;  // the digits after the point, trailing zeros dropped
};

std::optional<Decimal> decimal(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*[+-]?([0-9]*)(?:\\.([0-9]*))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        return std::nullopt;
    Decimal d;
    bool ok = false;
    d.value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    d.fraction = m.captured(2);
    while (d.fraction.endsWith(QLatin1Char('0')))
        d.fraction.chop(1);
    return d;
}

// Whether the fraction is a whole number of steps of 1 / stepsPerUnit.
bool onStep(const QString &fraction, qint64 stepsPerUnit)
{
    if (fraction.isEmpty())
        return true;
    if (fraction.size() > 18)
        return false;
    // fraction / 10^k × steps is whole.
    __int128 f = fraction.toLongLong();
    __int128 p = 1;
    for (int i = 0; i < fraction.size(); ++i)
        p *= 10;
    return (f * stepsPerUnit) % p == 0;
}

bool inside(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

QString stepText(qint64 stepsPerUnit)
{
    if (stepsPerUnit <= 1)
        return QStringLiteral("1");
    // 1 / n has a finite decimal only when n has no prime factor but 2 and 5.
    qint64 n = stepsPerUnit;
    int twos = 0;
    int fives = 0;
    while (n % 2 == 0) {
        n /= 2;
        ++twos;
    }
    while (n % 5 == 0) {
        n /= 5;
        ++fives;
    }
    if (n != 1)
        return QString();
    const int decimals = qMax(twos, fives);
    return QString::number(1.0 / double(stepsPerUnit), 'f', decimals);
}

Miss miss(const QString &text, double low, double high, qint64 stepsPerUnit)
{
    if (const std::optional<Decimal> d = decimal(text)) {
        if (!inside(d->value, low, high) || onStep(d->fraction, stepsPerUnit))
            return Miss::None;
        if (stepsPerUnit <= 1)
            return Miss::NotWhole;
        return stepText(stepsPerUnit).isEmpty() ? Miss::None : Miss::BetweenSteps;
    }
    // "869,525": the page reads a point where many people write a comma.
    if (text.count(QLatin1Char(',')) == 1 && !text.contains(QLatin1Char('.'))) {
        QString pointed = text;
        pointed.replace(QLatin1Char(','), QLatin1Char('.'));
        const std::optional<Decimal> d = decimal(pointed);
        if (d && !d->fraction.isEmpty() && inside(d->value, low, high))
            return Miss::DecimalComma;
    }
    return Miss::None;
}

QString explained(const QString &notice, const QString &text, qint64 stepsPerUnit)
{
    // Both ways the pages write a range: "Valid Range：-100-100" (the
    // full-width colon) and "Valid Range: 0 - 20".
    static const QRegularExpression range(QStringLiteral(
        "Valid Range\\s*[\\x{FF1A}:]\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*-\\s*(-?[0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = range.match(notice);
    if (!m.hasMatch())
        return notice;
    const double low = m.captured(1).toDouble();
    const double high = m.captured(2).toDouble();
    QString said;
    switch (miss(text, low, high, stepsPerUnit)) {
    case Miss::None:
        return notice;
    case Miss::NotWhole:
        said = QStringLiteral(", whole numbers only");
        break;
    case Miss::BetweenSteps:
        said = QStringLiteral(", in steps of %1").arg(stepText(stepsPerUnit));
        break;
    case Miss::DecimalComma:
        said = QStringLiteral(", with a point before the decimals");
        break;
    }
    // After the range and the unit that follows it ("0-100%", "-20-80 °C"),
    // where its sentence ends.
    int end = notice.indexOf(QLatin1Char('.'), m.capturedEnd(2));
    if (end < 0)
        end = notice.size();
    QString out = notice;
    out.insert(end, said);
    // That sentence would be wrong here: the value lies inside.
    static const QString outOfRange = QStringLiteral("The value you entered is out of the valid range.");
    if (out.startsWith(outOfRange))
        out.remove(0, outOfRange.size());
    return out;
}

} // namespace RangeNotice
