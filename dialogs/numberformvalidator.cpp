#include "dialogs/numberformvalidator.h"

#include "core/typedtext.h"

NumberFormValidator::NumberFormValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State NumberFormValidator::validate(QString &input, int &) const
{
    if (!TypedText::mayBecomeNumber(input))
        return Invalid;
    return TypedText::decimalNumber(input) ? Acceptable : Intermediate;
}
