#pragma once

// How the Device Settings page reads and writes its numbers, and the
// temperature conversions of its unit switch. Texts are read in the C locale
// with surrounding blanks ignored; a text that does not convert as a whole
// reads as 0. Computed numbers are written with at most six significant
// digits, trailing zeros dropped ("25", "1.5", "74.12").

#include <QString>

namespace SensorNumbers {

// The text as a decimal number; 0 when it is not one.
double number(const QString &text);
// The text as a base-10 integer; 0 when it is not one ("1.5" reads as 0).
int whole(const QString &text);
// The text is a base-10 integer (surrounding blanks allowed).
bool isWhole(const QString &text);

// At most six significant digits, the shorter of fixed and exponent form.
QString g6(double x);
// x rounded to four significant digits.
double r4(double x);

// A temperature in one unit as the other: x * 1.8 + 32, and back as
// (x - 32) / 1.8 kept to four significant digits of its hundredfold value.
double fahrenheit(double celsius);
double celsius(double fahrenheit);
QString fahrenheitText(const QString &celsius);
QString celsiusText(const QString &fahrenheit);

// Seconds as whole minutes, truncated toward zero ("90" gives "1").
QString wholeMinutes(const QString &seconds);
// Seconds as minutes in six significant digits ("90" gives "1.5").
QString minutes(const QString &seconds);

// The RK44-D4 previews of the final value. currentLabel is what the status
// view wrote ("Current raw value:23.4°C (74.12 °F)", "Current raw
// value:45%"); typed is the calibration edit's text. A null string when the
// label holds no value after its ":" (the final label is then cleared).
QString d4TemperatureFinal(const QString &currentLabel, const QString &typed);
QString d4HumidityFinal(const QString &currentLabel, const QString &typed);

} // namespace SensorNumbers
