#pragma once

// An edit's validator for a number in the one form every number edit of the
// pages takes (TypedText::decimalNumber): digits, one point and a minus
// where the field has them; no exponent, no plus, no comma. For a number
// edit that has no rule of its own: the save judges its range.

#include <QValidator>

class NumberFormValidator : public QValidator
{
    Q_OBJECT

public:
    // negative: the field holds numbers below zero (a leading minus);
    // decimals: it holds fractions (a point).
    NumberFormValidator(bool negative, bool decimals, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    bool negative;
    bool decimals;
};
