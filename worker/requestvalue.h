#pragma once

// Reading request-map values that stand for whole numbers.

#include <QVariant>

namespace RequestValue {

// A whole number from a number or its text. A float, or a text with a
// fraction or in exponent form, is rounded to the nearest; anything else
// (a missing key, a text that is no number) reads 0.
qint64 whole(const QVariant &value);

} // namespace RequestValue
