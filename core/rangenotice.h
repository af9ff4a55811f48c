#pragma once

// A range notice that says what is wrong. The pages refuse a number they
// cannot take with the range it must lie in ("Valid Range：1-1080.", "The
// value you entered is out of the valid range.Valid Range: 0 - 20."). That
// is the fault only when the number lies outside the range; otherwise the
// range does not tell the user what to change, and explained() names what
// does:
// - a character no number of the page holds, wherever it stands: a letter,
//   an emoji, a digit of another script, a blank or a control character
//   inside the number ("The field does not take the digit "١" of another
//   script.", "The field does not take the tab character.");
// - a number inside the range that is not whole, lies between the device's
//   steps, or has a decimal comma where the page reads a point: the page's
//   notice with that said after the range ("Valid Range：1-1080, whole
//   numbers only.", "Humidity Valid Range：-100-100, in steps of 0.5.",
//   "Valid Range: 863 - 870, with a point before the decimals"); a notice
//   that began by saying the value is out of range loses that sentence;
// - a number on a step inside the range with a sign the page does not take
//   ("+866"), or a blank or control character around it: that character;
// - a whole number inside the range written with a point ("2.0") where the
//   page takes whole numbers: the point.

#include <QString>

namespace RangeNotice {

// How a typed text misses a range [low, high] of steps of 1 / stepsPerUnit.
enum class Miss {
    None,          // a number on a step inside the range, or one outside it, or no number at all
    NotWhole,      // inside, not a whole number (whole steps)
    BetweenSteps,  // inside, between two steps
    DecimalComma,  // a number inside once its comma is a point
    Character,     // a character no number holds, anywhere in the text
    Sign,          // a sign before a number on a step inside the range
    Around,        // a blank or a control character around a number on a step inside the range
    Point,         // a whole number inside the range written with a point, whole steps
};

struct Finding {
    Miss miss = Miss::None;
    QString character;  // for Character, Sign and Around: the one to name (a whole code point)
};

Finding find(const QString &text, double low, double high, qint64 stepsPerUnit = 1);
Miss miss(const QString &text, double low, double high, qint64 stepsPerUnit = 1);

// The notice with the miss said, or the refusal of the character at fault,
// when the notice names a range ("Valid Range：L-H", "Valid Range: L - H",
// "Report Interval Range：L-H", "Valid value: L - H") and text misses it in one of the ways
// above; otherwise the notice as it is. stepsPerUnit: 1 for whole numbers,
// 2 for halves, 10 for tenths (a step whose decimal is not exact, such as a
// third, is not named).
QString explained(const QString &notice, const QString &text, qint64 stepsPerUnit = 1);

// The step of stepsPerUnit as a decimal ("0.5", "0.01"); empty where no
// decimal writes it exactly.
QString stepText(qint64 stepsPerUnit);

} // namespace RangeNotice
