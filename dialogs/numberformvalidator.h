#pragma once

// An edit's validator for a number in the one form every number edit of the
// pages takes (TypedText::decimalNumber): an optional minus, digits, one
// point; no exponent, no plus, no comma. For a number edit whose value no
// description limits: the save judges its range.

#include <QValidator>

class NumberFormValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NumberFormValidator(QObject *parent);

    State validate(QString &input, int &pos) const override;
};
