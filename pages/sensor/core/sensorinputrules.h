#pragma once

// The input rules of the sensor settings form's line edits. Each rule is a
// regular expression in QRegExp syntax; an edit with a validator over it takes
// every text that can still grow into a match and refuses a keystroke that
// cannot. The decimal separator is always a point, and a number may start
// with it (".5" is 0.5).

#include <QString>

namespace SensorInputRules {

enum Rule {
    PasswordText,     // a device password's characters (FieldRules::passwordPattern)
    HeldPasswordText, // a password the device holds (FieldRules::heldPasswordPattern)
    OneDecimal,       // "-12.5": an optional minus, digits, a point and one digit, all required
    SignedInteger,    // "-12"
    UnsignedInteger,  // "12"
    Decimal1,         // "-12" or "-12.5"
    Decimal2,         // "-12" or "-12.25"
    Decimal3,         // "-12" or "-12.125"
    UnsignedDecimal,  // "12" or "12.125": a number of the page's unit that counts several of the device's
};

QString pattern(Rule rule);

} // namespace SensorInputRules
