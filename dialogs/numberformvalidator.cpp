#include "dialogs/numberformvalidator.h"

#include "core/typedtext.h"

NumberFormValidator::NumberFormValidator(bool negative, bool decimals, QObject *parent)
    : QValidator(parent), negative(negative), decimals(decimals)
{
}

QValidator::State NumberFormValidator::validate(QString &input, int &) const
{
    if (!TypedText::mayBecomeNumber(input) || (!negative && input.contains(QLatin1Char('-')))
        || (!decimals && input.contains(QLatin1Char('.'))))
        return Invalid;
    return TypedText::decimalNumber(input) ? Acceptable : Intermediate;
}
