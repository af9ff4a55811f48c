#pragma once

// What an edit that holds a device's text takes of what is typed or pasted.
// The device keeps so many bytes (and the form so many characters); a
// change that would pass them is refused whole, never cut, and a character
// as a reader sees it (a letter with its accents, a flag, an emoji family
// joined by zero-width joiners: one grapheme cluster) is taken or refused as
// one, whether it comes in one paste or one key at a time.

#include "link/devicefield.h"

#include <QString>

#include <functional>
#include <optional>

namespace TypedText {

// How a refusal names one character (a whole code point) of what was typed
// or pasted, so that an invisible one is never shown as nothing: "the
// blank", "the tab character", "the control character U+0007", "the digit
// "١" of another script", "the combining mark U+0301", "the character "😀"".
QString characterName(const QString &character);

// "The field does not take <the character named>."
QString notTaken(const QString &character);

// Whether a text can still become one a field takes (taken whole or in part:
// a validator's Intermediate or Acceptable).
using MayBecome = std::function<bool(const QString &text)>;

// Where text stops being what a field can take: the start of the first
// character (a whole code point) with which it can no longer become one the
// field takes; -1 when it can.
int firstRefused(const QString &text, const MayBecome &mayBecome);

// Why a field's own rule refused text, naming the character where the text
// went wrong. A character the field takes at another place is refused for
// where it stands or how many there are, and the refusal says which: a
// second point, a sign after the digits, a decimal past those the field
// takes, a digit that takes the number past what the field takes. A masked
// edit's refusal names no character it shows (a letter, a digit): only an
// invisible one (a line break, a tab, a control character).
QString ruleRefusal(const QString &text, const MayBecome &mayBecome, bool masked = false);

// Whether a character (a whole code point) is none a masked edit shows as
// one of its dots: a control or format character, a line or paragraph
// separator. A masked edit's refusal may name it.
bool invisible(const QString &character);

// How every number edit of the pages writes a number: blanks around it,
// an optional minus, ASCII decimal digits with at most one point among them
// ("12", "-0.5", ".5", "5."); no plus, no exponent ("1e1"), no comma, no
// digits of another script. Its value, or nothing for a text of any other
// form: a save takes a typed number only in this form, whatever a
// conversion of the language would read into it.
std::optional<double> decimalNumber(const QString &text);
// Whether a text can still become such a number as more is typed after it
// ("", "-", "1.").
bool mayBecomeNumber(const QString &text);

struct Limits {
    int maxBytes = 0;   // in the encoding; 0 for none
    int maxChars = 0;   // UTF-16 units, as a line edit counts its length; 0 for none
    DeviceField::Encoding encoding = DeviceField::Encoding::Utf8;
    bool address = false;  // a host name: visible ASCII only
};

// Why a text does not fit; None when it does.
enum class Misfit { None, ZeroCharacter, BrokenCharacter, Character, Bytes, Characters };

struct Check {
    Misfit misfit = Misfit::None;
    QString character;  // the character the encoding or an address lacks
};

Check check(const QString &text, const Limits &limits);

// The refusal as the page words it (untranslated, context "korvenaMain"),
// empty for Misfit::None. A masked edit's notice never shows a character of
// what was entered.
QString notice(const Check &check, const Limits &limits, bool masked = false);

// Whether position lies between two user-perceived characters of text (its
// ends do).
bool atCharacterBoundary(const QString &text, int position);
// The start of the user-perceived character that position lies inside, or
// position itself at a boundary.
int characterStart(const QString &text, int position);

// Follows an edit's text from change to change and says what the edit keeps
// of each: a change the limits take, or the text as it was. Keys come one
// character at a time (a base letter, then its accent; a flag's two letters;
// each person and joiner of an emoji family), so a character is whole only
// once its last piece came:
// - a piece that joins a character whose earlier piece was just refused is
//   refused too (the accent of a letter that did not fit does not land on
//   the letter before it);
// - a piece that does not fit takes the earlier pieces of its character,
//   typed just before, with it (no lone half of a flag, no joiner without
//   its people).
class WholeCharacters
{
public:
    struct Outcome {
        bool taken = false;
        QString text;  // what the edit holds after the change
        int cursor = 0;
    };

    // The text the edit holds now, when it changed other than through change().
    void sync(const QString &text);
    const QString &text() const { return held; }

    // The edit's text after a change (typing, a paste, a deletion, a text
    // set) with the cursor after it, and whether the limits take that text.
    Outcome change(const QString &proposed, int cursor, bool fits);

private:
    void endRun();

    QString held;
    // The characters typed one after the other up to the cursor, [runStart, runEnd).
    int runStart = -1;
    int runEnd = -1;
    // Where the last piece was refused, and what was refused there.
    int refusedAt = -1;
    QString refusedTail;
};

} // namespace TypedText
