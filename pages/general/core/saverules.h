#pragma once

// Rules that every settings save of the controller pages follows: reading a
// field as a number, the password change checks and the two line-edit looks.
//
// Numbers: a field's value is its text read as a base-10 integer, and an
// empty field reads 0. A text that is not a number (a validator such as
// "^[0-9+]+$" lets "1+2" through) has no value at all: every range check
// refuses it with its range message, so nothing is ever sent as 0 for it.

#include <QString>

#include <optional>

namespace SaveRules {

// The value of a numeric field: empty (or only blanks) is 0; a text that is
// not a base-10 integer has none.
std::optional<qint64> number(const QString &text);

// The field's value lies in [low, high]; a text without a value does not.
bool inRange(const QString &text, qint64 low, qint64 high);

// The value of a decimal field (the analog scales, which the device sends as
// "%.2f"): empty (or only blanks) is 0; a text that is no decimal number has
// none.
std::optional<double> decimal(const QString &text);

// A server address as a save sends it: without the blanks around it, and
// where the device keeps four bytes (protocol version 18 and below) in the
// device's own form when it is an address ("192.168.001.010" and
// " 192 . 168.1.10" go as "192.168.1.10"); a text that is no address goes as
// typed, for the device check to refuse. An empty address is the device's
// "none": "0.0.0.0" in four bytes, an empty text otherwise.
QString sentAddress(const QString &text, int protocolVersion);
// Whether the address stands for no destination: empty, or 0.0.0.0 in any
// of its forms.
bool noAddress(const QString &text);

// A password change: old password, new password, its confirmation.
enum PasswordVerdict {
    PasswordAccepted,
    OldPasswordLength,   // the old password is not 6 characters
    PasswordsDiffer,     // new and confirmation differ
    NewPasswordLength,   // the new password is not 6 characters
    PasswordCharacters,  // the new password holds a character FieldRules::passwordPattern refuses
    OldPasswordCharacters,  // the old one holds one no device password holds (a zero character)
};
PasswordVerdict checkPasswordChange(const QString &oldPassword, const QString &newPassword,
                                    const QString &confirmation);
// The notice for a refusal, naming the field ("New Password: Please enter a
// 6-character password." ...); untranslated, in the "korvenaMain" context.
const char *passwordMessage(PasswordVerdict verdict);

// The normal line-edit look, which a save gives its checked fields first, and
// the look of a refused field.
extern const char kNormalLineEditStyle[];
extern const char kErrorLineEditStyle[];

} // namespace SaveRules
