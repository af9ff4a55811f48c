#include "core/typedtext.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <QVector>

namespace TypedText {

namespace {

// The length in UTF-16 units of the code point at i: a surrogate pair is one.
int codePointLength(const QString &text, int i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
}

QString codeOf(uint ucs4)
{
    return QStringLiteral("U+%1").arg(ucs4, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString characterName(const QString &character)
{
    if (character.isEmpty())
        return QString();
    const QChar first = character.at(0);
    const uint ucs4 = character.size() > 1 && first.isHighSurrogate() && character.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(first, character.at(1))
        : first.unicode();
    switch (ucs4) {
    case 0x00:
        return QStringLiteral("the zero character");
    case 0x09:
        return QStringLiteral("the tab character");
    case 0x0a:
        return QStringLiteral("the line break");
    case 0x0d:
        return QStringLiteral("the carriage return character");
    case 0x20:
        return QStringLiteral("the blank");
    default:
        break;
    }
    switch (QChar::category(ucs4)) {
    case QChar::Other_Control:
        return QStringLiteral("the control character %1").arg(codeOf(ucs4));
    case QChar::Other_Format:
        return QStringLiteral("the invisible character %1").arg(codeOf(ucs4));
    case QChar::Other_Surrogate:
        return QStringLiteral("a broken character");
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return QStringLiteral("the character %1").arg(codeOf(ucs4));
    case QChar::Separator_Space:
        return QStringLiteral("the blank %1").arg(codeOf(ucs4));
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return QStringLiteral("the line break %1").arg(codeOf(ucs4));
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        // Alone between quotes it would sit on the quote.
        return QStringLiteral("the combining mark %1").arg(codeOf(ucs4));
    case QChar::Number_DecimalDigit:
        if (ucs4 > 0x7f)
            return QStringLiteral("the digit \"%1\" of another script").arg(character);
        break;
    default:
        break;
    }
    return QStringLiteral("the character \"%1\"").arg(character);
}

QString notTaken(const QString &character)
{
    return QStringLiteral("The field does not take %1.").arg(characterName(character));
}

int firstRefused(const QString &text, const MayBecome &mayBecome)
{
    if (mayBecome(text))
        return -1;
    // The starts of the code points, and the text's end.
    QVector<int> ends;
    for (int i = 0; i < text.size(); i += codePointLength(text, i))
        ends.append(i + codePointLength(text, i));
    // A text that cannot become one the field takes never can once more
    // follows it, so a long paste's first refused prefix is found by
    // halving; a short one is walked, whatever the rule.
    constexpr int kWalked = 256;
    if (ends.size() <= kWalked) {
        int start = 0;
        for (const int end : qAsConst(ends)) {
            if (!mayBecome(text.left(end)))
                return start;
            start = end;
        }
        return -1;
    }
    int low = 0;                  // ends[low - 1] is taken (the empty text is)
    int high = ends.size() - 1;   // ends[high] is refused
    while (low < high) {
        const int mid = (low + high) / 2;
        if (mayBecome(text.left(ends.at(mid))))
            low = mid + 1;
        else
            high = mid;
    }
    return high > 0 ? ends.at(high - 1) : 0;
}

bool invisible(const QString &character)
{
    if (character.isEmpty())
        return false;
    const QChar first = character.at(0);
    const uint ucs4 = character.size() > 1 && first.isHighSurrogate() && character.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(first, character.at(1))
        : first.unicode();
    switch (QChar::category(ucs4)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

namespace {

// Why a character the field takes elsewhere is refused where it stands in
// text (at: its start): the place or the count is the fault.
QString placeRefusal(const QString &text, int at, const QString &c)
{
    const QStringRef before = text.leftRef(at);
    if (c == QLatin1String(".")) {
        if (before.contains(QLatin1Char('.')))
            return QStringLiteral("The number has a second point.");
        return QStringLiteral("The field does not take the point there.");
    }
    const bool afterDigits = at > 0 && std::all_of(before.begin(), before.end(), [](QChar d) {
        return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QLatin1Char('.') || d == QLatin1Char('-');
    });
    if ((c == QLatin1String("-") || c == QLatin1String("+")) && afterDigits)
        return QStringLiteral("The field takes the sign \"%1\" only before the number.").arg(c);
    if (c.size() == 1 && c.at(0) >= QLatin1Char('0') && c.at(0) <= QLatin1Char('9')) {
        const int point = before.lastIndexOf(QLatin1Char('.'));
        const bool digitsOnly = std::all_of(before.begin() + (point < 0 ? 0 : point + 1), before.end(),
                                            [](QChar d) { return d >= QLatin1Char('0') && d <= QLatin1Char('9'); });
        if (point >= 0 && digitsOnly) {
            const int decimals = at - point - 1;
            return decimals == 1 ? QStringLiteral("The field takes at most 1 decimal.")
                                 : QStringLiteral("The field takes at most %1 decimals.").arg(decimals);
        }
        return QStringLiteral("The number is past what the field takes.");
    }
    return QStringLiteral("The field does not take %1 there.").arg(characterName(c));
}

} // namespace

QString ruleRefusal(const QString &text, const MayBecome &mayBecome, bool masked)
{
    const QString generic = QStringLiteral("The field does not take this text.");
    const QString hidden = QStringLiteral("The field does not take a character of this text.");
    const int at = firstRefused(text, mayBecome);
    if (at < 0)
        return masked ? hidden : generic;
    const QString c = text.mid(at, codePointLength(text, at));
    // A masked edit shows none of its characters; one that shows nothing
    // of itself (a line break pasted with a password) gives nothing away,
    // and is named wherever it stands, before a length the text passes.
    if (masked) {
        if (invisible(c))
            return notTaken(c);
        for (int i = 0; i < text.size(); i += codePointLength(text, i)) {
            const QString other = text.mid(i, codePointLength(text, i));
            if (invisible(other) && !mayBecome(other))
                return notTaken(other);
        }
        return hidden;
    }
    // Taken at another place of this text: the fault is where it stands, or
    // how many there are (a point before the digits, a second point, a
    // digit past the field's length), not the character.
    if (QStringView(text).left(at).contains(c))
        return placeRefusal(text, at, c);
    const QString rest = QString(text).remove(at, c.size());
    constexpr int kPlacesTried = 256;
    for (int i = 0; i <= rest.size() && i <= kPlacesTried; i += i < rest.size() ? codePointLength(rest, i) : 1) {
        if (i != at && mayBecome(rest.left(i) + c))
            return placeRefusal(text, at, c);
    }
    return notTaken(c);
}

namespace {

// The number form's text without its blanks around, when its characters
// are in the form's order; complete: at least one digit.
bool numberForm(const QString &text, bool complete)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && t.at(i) == QLatin1Char('-'))
        ++i;
    bool digit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit || !complete;
}

} // namespace

std::optional<double> decimalNumber(const QString &text)
{
    if (!numberForm(text, true))
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

bool mayBecomeNumber(const QString &text)
{
    return numberForm(text, false);
}

Check check(const QString &text, const Limits &limits)
{
    const bool latin1 = limits.encoding == DeviceField::Encoding::Latin1;
    // Entered as Latin-1: a character Latin-1 lacks goes as '?', one byte
    // for each of its UTF-16 units.
    const bool entered = limits.encoding == DeviceField::Encoding::Latin1Entered;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A zero byte would end the text early on the device.
        if (c.unicode() == 0)
            return {Misfit::ZeroCharacter, QString()};
        if (c.isSurrogate()) {
            // A pair is one character; a lone half has no encoding at all.
            if (!c.isHighSurrogate() || i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return {Misfit::BrokenCharacter, QString()};
            if (latin1 || limits.address)
                return {Misfit::Character, text.mid(i, 2)};
            bytes += entered ? 2 : 4;
            ++i;
            continue;
        }
        // An address is ASCII; blanks around it the page drops, and one
        // inside it the page refuses with its own notice.
        if (limits.address && (c.unicode() < 0x20 || c.unicode() >= 0x7f))
            return {Misfit::Character, QString(c)};
        if (latin1 && c.unicode() > 0xff)
            return {Misfit::Character, QString(c)};
        bytes += latin1 || entered || c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 ? 2 : 3;
    }
    // An entered text is so many characters (a byte each): said as such.
    if (entered && limits.maxChars > 0 && text.size() > limits.maxChars)
        return {Misfit::Characters, QString()};
    if (limits.maxBytes > 0 && bytes > limits.maxBytes)
        return {Misfit::Bytes, QString()};
    if (limits.maxChars > 0 && text.size() > limits.maxChars)
        return {Misfit::Characters, QString()};
    return {};
}

QString notice(const Check &check, const Limits &limits, bool masked)
{
    switch (check.misfit) {
    case Misfit::None:
        break;
    case Misfit::ZeroCharacter:
        return QStringLiteral("The device cannot store a zero character.");
    case Misfit::BrokenCharacter:
        return QStringLiteral("The text holds a broken character.");
    case Misfit::Character:
        if (masked)
            return QStringLiteral("The device cannot store a character of this text.");
        return QStringLiteral("The device cannot store %1.").arg(characterName(check.character));
    case Misfit::Bytes:
        return QStringLiteral("The text is too long: the device keeps at most %1 bytes.").arg(limits.maxBytes);
    case Misfit::Characters:
        return QStringLiteral("The text is too long: the field takes at most %1 characters.").arg(limits.maxChars);
    }
    return QString();
}

bool atCharacterBoundary(const QString &text, int position)
{
    if (position <= 0 || position >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

int characterStart(const QString &text, int position)
{
    if (atCharacterBoundary(text, position))
        return position;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    const int start = finder.toPreviousBoundary();
    return start < 0 ? 0 : start;
}

namespace {

// Whether the inserted text is at most one character, as one key brings it
// (a paste, an input method's word or a text set anew brings more).
bool oneCharacter(const QString &text, int from, int to)
{
    if (to - from <= 1)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    const int next = finder.toNextBoundary();
    return next < 0 || next >= to;
}

} // namespace

void WholeCharacters::sync(const QString &text)
{
    if (text == held)
        return;
    held = text;
    endRun();
    refusedAt = -1;
    refusedTail.clear();
}

void WholeCharacters::endRun()
{
    runStart = -1;
    runEnd = -1;
}

WholeCharacters::Outcome WholeCharacters::change(const QString &proposed, int cursor, bool fits)
{
    if (proposed == held)
        return {fits, held, cursor};

    // A piece put in at the cursor, the rest of the text unchanged?
    const int added = proposed.size() - held.size();
    const int at = cursor - added;
    const bool insertion = added > 0 && at >= 0 && cursor <= proposed.size()
        && QStringView(proposed).left(at) == QStringView(held).left(at)
        && QStringView(proposed).mid(cursor) == QStringView(held).mid(at);
    if (!insertion) {
        // A deletion, a selection replaced, a text set anew: taken or
        // refused as it is.
        refusedAt = -1;
        refusedTail.clear();
        endRun();
        if (!fits)
            return {false, held, cursor};
        held = proposed;
        return {true, held, cursor};
    }
    const QString piece = proposed.mid(at, added);

    // A piece of a character whose earlier pieces were refused here.
    if (refusedAt == at) {
        const QString refused = held.left(at) + refusedTail + piece;
        if (!atCharacterBoundary(refused, at + refusedTail.size())) {
            refusedTail += piece;
            return {false, held, at};
        }
    }
    refusedAt = -1;
    refusedTail.clear();

    if (fits) {
        if (!oneCharacter(proposed, at, cursor)) {
            endRun();
        } else if (runStart >= 0 && runEnd == at) {
            runEnd = cursor;
        } else {
            runStart = at;
            runEnd = cursor;
        }
        held = proposed;
        return {true, held, cursor};
    }

    // Refused. When the piece joins a character whose earlier pieces were
    // typed just before it, those go too: what stays is whole.
    const int start = characterStart(proposed, at);
    if (start < at && runStart >= 0 && start >= runStart && runEnd == at) {
        refusedTail = held.mid(start, at - start) + piece;
        refusedAt = start;
        held.remove(start, at - start);
        runEnd = start;
        if (runEnd <= runStart)
            endRun();
        return {true, held, start};
    }
    refusedAt = at;
    refusedTail = piece;
    return {false, held, at};
}

} // namespace TypedText
