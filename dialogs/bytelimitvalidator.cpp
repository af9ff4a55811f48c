#include "bytelimitvalidator.h"

#include "dialogs/refusalnotice.h"

#include <QLineEdit>

ByteLimitValidator::ByteLimitValidator(int maxBytes, QObject *parent)
    : ByteLimitValidator(QRegularExpression(QStringLiteral("^.*$")), maxBytes, parent)
{
}

namespace {

// A pattern's closing "$" is the end of the text, as the form's rules mean
// it: a regular expression's "$" also matches before a last line break, so
// that a password pasted with its line end would pass the rule and be
// refused for its length alone.
QRegularExpression toTheEnd(const QRegularExpression &pattern)
{
    QString text = pattern.pattern();
    if (text.endsWith(QLatin1Char('$')) && !text.endsWith(QLatin1String("\\$")))
        text.replace(text.size() - 1, 1, QStringLiteral("\\z"));
    return QRegularExpression(text, pattern.patternOptions());
}

} // namespace

ByteLimitValidator::ByteLimitValidator(const QRegularExpression &pattern, int maxBytes, QObject *parent)
    : QRegularExpressionValidator(toTheEnd(pattern), parent)
{
    limits.maxBytes = maxBytes;
}

ByteLimitValidator::ByteLimitValidator(const QRegularExpression &pattern, const DeviceField &field, QObject *parent)
    : QRegularExpressionValidator(toTheEnd(pattern), parent)
{
    limits.maxBytes = field.bytes();
    limits.encoding = field.encoding();
    limits.address = field.kind() == DeviceField::Kind::AddressText;
}

void ByteLimitValidator::install(QLineEdit *edit, ByteLimitValidator *validator)
{
    constexpr int kAnyLength = 32767;
    int characters = edit->maxLength() < kAnyLength ? edit->maxLength() : 0;
    // A validator put in place again (a new device's address form) keeps
    // the length the form gave the edit.
    if (auto *previous = qobject_cast<const ByteLimitValidator *>(edit->validator()); previous && characters == 0)
        characters = previous->maxCharacters();
    if (validator->maxCharacters() == 0)
        validator->setMaxCharacters(characters);
    edit->setMaxLength(kAnyLength);
    edit->setValidator(validator);
    // The typing follows the edit's text however it changed (a device's
    // value shown, a clear), so a piece typed next is judged against it.
    connect(edit, &QLineEdit::textChanged, validator, [validator](const QString &text) { validator->follow(text); });
    validator->follow(edit->text());
}

void ByteLimitValidator::noteShown(QLineEdit *edit, const QVariant &held)
{
    auto *validator = qobject_cast<ByteLimitValidator *>(const_cast<QValidator *>(edit->validator()));
    if (!validator)
        return;
    validator->setHeld(held);
    validator->follow(edit->text());
}

void ByteLimitValidator::follow(const QString &text)
{
    typing.sync(text);
    // A text set from outside: a value shown, which may be wider than what
    // is typed (a device's name filling its field). A save sends the
    // device's own bytes for a text typed back to it.
    if (text != lastTaken)
        shownText = text;
}

QString ByteLimitValidator::heldText() const
{
    return held.isValid() && !held.isNull() ? DeviceField::shownText(held) : QString();
}

bool ByteLimitValidator::heldWhole(const QString &text) const
{
    return isShown(text) || (!text.isEmpty() && text == heldText());
}

QString ByteLimitValidator::heldStart(const QString &text) const
{
    QString start;
    for (const QString &heldForm : {shownText, heldText()}) {
        if (!heldForm.isEmpty() && heldForm.size() > start.size() && text.startsWith(heldForm))
            start = heldForm;
    }
    return start;
}

bool ByteLimitValidator::heldTypedBack(const QString &text) const
{
    if (text.isEmpty())
        return false;
    const QString device = heldText();
    return (!shownText.isNull() && shownText.startsWith(text)) || (!device.isEmpty() && device.startsWith(text));
}

TypedText::Check ByteLimitValidator::fit(const QString &text) const
{
    TypedText::Limits in = limits;
    if (in.encoding == DeviceField::Encoding::Utf8 && !in.address && DeviceField::keepsHeldEncoding(text, held))
        in.encoding = DeviceField::Encoding::Latin1;
    const TypedText::Check check = TypedText::check(text, in);
    const bool length = check.misfit == TypedText::Misfit::Bytes || check.misfit == TypedText::Misfit::Characters;
    // The held text, or its start typed back, fits as the device held it.
    return length && (heldWhole(text) || heldTypedBack(text)) ? TypedText::Check() : check;
}

QValidator::State ByteLimitValidator::validate(QString &input, int &pos) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(parent());
    // A text the program sets (a device's value shown) is judged before the
    // edit says it changed: it is taken as shown then, whatever its width.
    // Refused there, the line edit would wave every later change of it
    // through, a key past the device's bytes among them.
    if (edit && edit->text() == input && RefusalNotice::watching(edit) && !RefusalNotice::delivering(edit))
        shownText = input;
    const TypedText::Check check = fit(input);
    State state = check.misfit == TypedText::Misfit::None ? QRegularExpressionValidator::validate(input, pos) : Invalid;
    // The rule for new text does not judge what the device holds: the text
    // shown, or the held text typed or pasted back (key by key, its start).
    // Refused as shown, the edit would wave every later key through.
    if (state == Invalid && check.misfit == TypedText::Misfit::None && heldTypedBack(input))
        state = heldWhole(input) ? Acceptable : Intermediate;
    // A password's notice names none of its characters.
    const bool masked = edit && edit->echoMode() != QLineEdit::Normal;
    auto refused = [&] {
        // A piece refused only because it joins a character whose earlier
        // piece was refused (a joiner after an emoji that did not fit) keeps
        // that piece's reason.
        const bool joinedOnly = check.misfit == TypedText::Misfit::None && state != Invalid;
        // A text too long that also holds a character the rule refuses (a
        // password pasted with its line end) is refused for the character:
        // a shorter text would be refused all the same.
        const bool length = check.misfit == TypedText::Misfit::Bytes || check.misfit == TypedText::Misfit::Characters;
        // What follows a held text is judged alone: the held text is the
        // device's, whatever the rule for new text says of it.
        const QString added = input.mid(heldStart(input).size());
        QString whole = added;
        int end = whole.size();
        const bool ruleRefuses = length && QRegularExpressionValidator::validate(whole, end) == Invalid;
        if (!joinedOnly || lastRefusal.isEmpty())
            lastRefusal = check.misfit != TypedText::Misfit::None && !ruleRefuses
                ? TypedText::notice(check, limits, masked)
                : patternRefusal(added, masked);
        return Invalid;
    };
    // Only a change of the edit's own text moves the typing on; a look at
    // another text (a test's, a caller's) leaves it where it is.
    if (edit && edit->text() != input)
        return state == Invalid ? refused() : state;
    const TypedText::WholeCharacters::Outcome outcome = typing.change(input, pos, state != Invalid);
    if (!outcome.taken)
        return refused();
    if (outcome.text != input) {
        // The earlier pieces of a character that did not fit went with it.
        refused();
        input = outcome.text;
        pos = outcome.cursor;
        state = QRegularExpressionValidator::validate(input, pos);
    }
    if (state != Invalid)
        lastTaken = input;
    return state;
}

void ByteLimitValidator::fixup(QString &input) const
{
    // Only a text set from outside can be past the limit; what stays of it
    // ends between two whole characters.
    auto tooLong = [this](const QString &text) {
        const TypedText::Misfit m = fit(text).misfit;
        return m == TypedText::Misfit::Bytes || m == TypedText::Misfit::Characters;
    };
    while (!input.isEmpty() && tooLong(input))
        input.truncate(TypedText::characterStart(input, input.size() - 1));
}

QString ByteLimitValidator::patternRefusal(const QString &text, bool masked) const
{
    return TypedText::ruleRefusal(
        text,
        [this](const QString &prefix) {
            QString copy = prefix;
            int pos = copy.size();
            return QRegularExpressionValidator::validate(copy, pos) != Invalid;
        },
        masked);
}
