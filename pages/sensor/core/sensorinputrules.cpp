/*
 * Turns a rule into its regular expression: the password rules defer to FieldRules, the number
 * rules are spelled out here, anchored at both ends.
 */
#include "sensorinputrules.h"

#include "core/fieldrules.h"

namespace SensorInputRules {

QString pattern(Rule rule)
{
    switch (rule) {
    case PasswordText:
        return FieldRules::passwordPattern();
    case HeldPasswordText:
        return FieldRules::heldPasswordPattern();
    case OneDecimal:
        return QStringLiteral("^-?[0-9]*[.][0-9]$");
    case SignedInteger:
        return QStringLiteral("^-?[0-9]+$");
    case UnsignedInteger:
        return QStringLiteral("^[0-9]+$");
    case Decimal1:
        return QStringLiteral("^-?([0-9]+|[0-9]*[.][0-9])$");
    case Decimal2:
        // Two decimals or none: "12" and "12.25" match, while "12.5" stays incomplete until
        // another digit follows.
        return QStringLiteral("^-?([0-9]+|[0-9]*[.][0-9]{2})$");
    case Decimal3:
        return QStringLiteral("^-?([0-9]+|[0-9]*[.][0-9]{3})$");
    case UnsignedDecimal:
        return QStringLiteral("^([0-9]+|[0-9]*[.][0-9]+)$");
    }
    // Reached only by a value outside the enum.
    return QString();
}

} // namespace SensorInputRules
