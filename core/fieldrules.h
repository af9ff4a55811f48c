#pragma once

// The values and input rules that the main window gives its form's fields once,
// after the form exists: the value stored with each item of the combo boxes
// whose items stand for codes (read back from Qt::UserRole), the regular
// expressions of the line edits' validators, and the fields that offer no
// context menu. The four blocks are applied at their places in the main
// window's construction; within a block the rows are applied in table order.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace FieldRules {

enum Block {
    CommandAndSmsCodes,      // command levels, conditions and actions, SMS coding, application mode
    SerialLineCodes,         // Modbus status and the RS485/RS232 line settings
    TimeUnitsAndInputRules,  // time units, then most validators
    SecretsAndPhoneNumbers,  // no context menu on PIN and passwords, then phone numbers and intervals
};

struct ComboValues {
    QString combo;         // object name
    QVariantList values;   // the value of item 0, 1, 2 ...
    bool showFirstItem;    // the combo is made to show its first item before
    bool translated;       // string values pass through the main window's translation
};

struct ValidatorRule {
    QString pattern;       // for QRegExp, case-sensitive, default syntax
    QStringList fields;    // object names, in the order applied
};

// The translation context of the translated values.
inline constexpr const char *kTranslationContext = "korvenaMain";

const QVector<ComboValues> &comboValues(Block block);

// The fields of SecretsAndPhoneNumbers that get Qt::NoContextMenu, before its validators.
const QStringList &noContextMenuFields(Block block);

const QVector<ValidatorRule> &validatorRules(Block block);
// The bytes (UTF-8) a device keeps for a field's text, which its validator
// also holds it to; 0 for a field without such a limit.
int byteLimit(const QString &field);

// The patterns by name, for the dialogs that share them.
QString digitsPattern();         // "^[0-9]+$"
// A device's password, as every page that sets one and every dialog that asks
// for one takes it: characters of Latin-1 (one byte each, as the devices keep
// and compare them) that can be typed and seen, but no blank and no hyphen
// (so none of the ideographs U+4E00..U+9FA5 either); may be empty while typed.
QString passwordPattern();
// A password a device already holds, as a user must be able to enter it
// (the login, the NFC password dialog, an old password): any character, a
// line break pasted with the rest too, for a device may hold what another
// program, or an earlier rule, let it take;
// what is sent of it is worker/settingfields.h's HeldPasswordField.
QString heldPasswordPattern();
// The password dialog's refusal of a password that is not one the device
// can hold (untranslated, context "korvenaMain").
const char *passwordLengthNotice();
// The characters a device's password has; the login may give fewer.
inline constexpr int kPasswordLength = 6;
// Whether every character of text is one a password may hold.
bool passwordCharacters(const QString &text);
// The notice of a password with a character no password may hold
// (untranslated, context "korvenaMain").
const char *passwordCharactersNotice();
QString decimalPattern();        // digits, optionally one point followed by digits; ".5" too
QString safeTextPattern();       // none of " < > # ' ^ % { } | !; may be empty

} // namespace FieldRules
