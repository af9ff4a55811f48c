/*
 * Converts between the page's texts and numbers, and does the arithmetic shown beside them.
 * Reading goes through number() and computed results go out through g6(), so an unreadable text
 * counts as 0 and raises no error; a caller that must tell "0" from a bad whole number asks
 * isWhole(). The two RK44-D4 previews parse the status label's wording, so they depend on its ":"
 * and unit signs.
 */
#include "pages/sensor/core/sensornumbers.h"

#include <QStringList>

#include <cmath>

namespace SensorNumbers {

double number(const QString &text)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    return ok ? x : 0;
}

int whole(const QString &text)
{
    bool ok = false;
    const int x = text.toInt(&ok, 10);
    return ok ? x : 0;
}

bool isWhole(const QString &text)
{
    bool ok = false;
    text.toInt(&ok, 10);
    return ok;
}

QString g6(double x)
{
    // A computed zero may come out negative (0 - 0); it reads as "0".
    if (x == 0)
        x = 0;
    return QString::number(x, 'g', 6);
}

double r4(double x)
{
    // The trip through text rounds by significant digits, not by decimal places.
    return QString::number(x, 'G', 4).toDouble();
}

double fahrenheit(double celsius)
{
    return celsius * 1.8 + 32;
}

double celsius(double fahrenheit)
{
    // 100 °F is 37.777..., times 100 rounds to 3778 and gives 37.78; from 100 °C up one decimal is
    // lost, so 300 °F gives 148.9.
    return r4((fahrenheit - 32) / 1.8 * 100) / 100;
}

QString fahrenheitText(const QString &celsius)
{
    return g6(fahrenheit(number(celsius)));
}

QString celsiusText(const QString &fahrenheit)
{
    return g6(celsius(number(fahrenheit)));
}

QString wholeMinutes(const QString &seconds)
{
    // Printing an integer avoids the exponent form g6() takes from a million up.
    return QString::number(qint64(std::trunc(number(seconds) / 60)));
}

QString minutes(const QString &seconds)
{
    return g6(number(seconds) / 60);
}

namespace {

// The text after the label's first ":" and before its second; null when
// there is none or it is empty.
QString labelValue(const QString &label)
{
    const QStringList pieces = label.split(QLatin1Char(':'));
    if (pieces.size() < 2 || pieces.at(1).isEmpty())
        return QString();
    return pieces.at(1);
}

} // namespace

QString d4TemperatureFinal(const QString &currentLabel, const QString &typed)
{
    QString value = labelValue(currentLabel);
    if (value.isNull())
        return QString();
    value = value.section(QLatin1Char('('), 0, 0);
    value.remove(QStringLiteral("\u00b0C"));
    // "23.4°C (74.12 °F)" is down to "23.4 " here, and number() ignores the blank; typed "1.5"
    // gives "24.9", hence 76.82 °F.
    const QString c = g6(number(typed) + number(value));
    // The Fahrenheit value follows the rounded Celsius text.
    const QString f = g6(number(c) * 9 / 5 + 32);
    return QStringLiteral("Final value:%1\u00b0C(%2\u00b0F)").arg(c, f);
}

QString d4HumidityFinal(const QString &currentLabel, const QString &typed)
{
    QString value = labelValue(currentLabel);
    if (value.isNull())
        return QString();
    value.remove(QLatin1Char('%'));
    return QStringLiteral("Final value:%1").arg(g6(number(typed) + number(value))) + QLatin1Char('%');
}

} // namespace SensorNumbers
