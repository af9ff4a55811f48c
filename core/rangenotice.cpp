#include "core/rangenotice.h"

#include "core/typedtext.h"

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

namespace {

int codePointLength(const QString &text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

// The first character of a number's text that no number holds: anything but
// the digits 0-9, one sign before them, a point, and the one comma the
// decimal comma rule reads as a point.
QString strangeCharacter(const QString &number)
{
    const bool commaAsPoint = number.count(QLatin1Char(',')) == 1 && !number.contains(QLatin1Char('.'));
    for (int i = 0; i < number.size(); i += codePointLength(number, i)) {
        const QChar c = number.at(i);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            continue;
        if (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')))
            continue;
        if (c == QLatin1Char(',') && commaAsPoint)
            continue;
        return number.mid(i, codePointLength(number, i));
    }
    return QString();
}

} // namespace

Finding find(const QString &text, double low, double high, qint64 stepsPerUnit)
{
    // Blanks and line ends around a number many pages drop; inside it, or
    // any other character no number holds, is a fault wherever it stands.
    const QString number = text.trimmed();
    const QString strange = strangeCharacter(number);
    if (!strange.isEmpty())
        return {Miss::Character, strange};

    // A plus sign many pages read; a number with it is judged by its range
    // and steps first.
    const bool plus = number.startsWith(QLatin1Char('+'));
    const QString withoutPlus = plus ? number.mid(1) : number;
    if (const std::optional<Decimal> d = decimal(withoutPlus)) {
        if (!inside(d->value, low, high))
            return {};
        if (!onStep(d->fraction, stepsPerUnit)) {
            if (stepsPerUnit <= 1)
                return {Miss::NotWhole, QString()};
            return {stepText(stepsPerUnit).isEmpty() ? Miss::None : Miss::BetweenSteps, QString()};
        }
        // A number on a step inside the range that the page still refused:
        // what is left is its sign, or what stands around it.
        if (plus || (low >= 0 && number.startsWith(QLatin1Char('-'))))
            return {Miss::Sign, number.left(1)};
        if (number != text) {
            const int at = text.at(0).isSpace() ? 0 : number.size() + text.indexOf(number);
            return {Miss::Around, text.mid(at, codePointLength(text, at))};
        }
        // "2.0" where the page takes whole numbers: the point it wrote.
        if (stepsPerUnit <= 1 && number.contains(QLatin1Char('.')))
            return {Miss::Point, QStringLiteral(".")};
        return {};
    }
    // "869,525": the page reads a point where many people write a comma.
    if (number.count(QLatin1Char(',')) == 1 && !number.contains(QLatin1Char('.'))) {
        QString pointed = withoutPlus;
        pointed.replace(QLatin1Char(','), QLatin1Char('.'));
        const std::optional<Decimal> d = decimal(pointed);
        if (d && !d->fraction.isEmpty() && inside(d->value, low, high))
            return {Miss::DecimalComma, QString()};
    }
    return {};
}

Miss miss(const QString &text, double low, double high, qint64 stepsPerUnit)
{
    return find(text, low, high, stepsPerUnit).miss;
}

QString explained(const QString &notice, const QString &text, qint64 stepsPerUnit)
{
    // The ways the pages write a range: "Valid Range：-100-100" (the
    // full-width colon) and "Valid Range: 0 - 20", or with the setting's
    // name before it ("Report Interval Range：1-86400.", "Range：5-30."),
    // and "Valid value: 1 - 1400.".
    static const QRegularExpression range(QStringLiteral(
        "(?:Range|Valid value)\\s*[\\x{FF1A}:]\\s*(-?[0-9]+(?:\\.[0-9]+)?)\\s*-\\s*(-?[0-9]+(?:\\.[0-9]+)?)"));
    const QRegularExpressionMatch m = range.match(notice);
    if (!m.hasMatch())
        return notice;
    const double low = m.captured(1).toDouble();
    const double high = m.captured(2).toDouble();
    // After the range and the unit that follows it ("0-100%", "-20-80 °C"),
    // where its sentence ends.
    int end = notice.indexOf(QLatin1Char('.'), m.capturedEnd(2));
    if (end < 0)
        end = notice.size();
    QString said;
    const Finding found = find(text, low, high, stepsPerUnit);
    switch (found.miss) {
    case Miss::None:
        return notice;
    case Miss::Character:
        // The range is not what is wrong: the character is.
        return TypedText::notTaken(found.character);
    case Miss::Sign:
    case Miss::Around:
    case Miss::Point:
        // A number the range takes, refused all the same: its sign or what
        // stands around it is to blame, unless the notice names another
        // rule too (two values that must differ), which is the one broken.
        if (!notice.mid(end + 1).trimmed().isEmpty())
            return notice;
        if (found.miss == Miss::Around || found.miss == Miss::Point)
            return TypedText::notTaken(found.character);
        return QStringLiteral("The field does not take the sign \"%1\".").arg(found.character);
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
    QString out = notice;
    out.insert(end, said);
    // That sentence would be wrong here: the value lies inside.
    static const QString outOfRange = QStringLiteral("The value you entered is out of the valid range.");
    if (out.startsWith(outOfRange))
        out.remove(0, outOfRange.size());
    return out;
}

} // namespace RangeNotice
