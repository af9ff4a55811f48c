/*
 * Judges a line edit's text as hex digits while letting through unchanged a text the program put
 * there. validate() notes in lastTaken what it accepted; the textChanged handler records any other
 * text in shownText, which validate() then tolerates.
 */
#include "dialogs/hexdigitsvalidator.h"

#include "core/typedtext.h"
#include "dialogs/refusalnotice.h"

#include <QLineEdit>

namespace {

bool hexDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

HexDigitsValidator::HexDigitsValidator(QLineEdit *edit)
    : QValidator(edit)
{
    // A typed text is judged before this signal comes, so it equals lastTaken and is not mistaken
    // for a shown one.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != lastTaken)
            shownText = text;
    });
}

QValidator::State HexDigitsValidator::validate(QString &input, int &) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(parent());
    const bool own = edit && edit->text() == input;
    // A text the program sets is judged before the edit says it changed.
    if (own && RefusalNotice::watching(edit) && !RefusalNotice::delivering(edit))
        shownText = input;
    for (int i = 0; i < input.size(); ++i) {
        if (hexDigit(input.at(i)))
            continue;
        // Shown, it stands for what the device holds.
        if (!shownText.isNull() && input == shownText)
            return Intermediate;
        // A surrogate pair is passed on as one character, not as half of one.
        const int length = input.at(i).isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
        why = TypedText::notTaken(input.mid(i, length));
        return Invalid;
    }
    if (own)
        lastTaken = input;
    return input.isEmpty() ? Intermediate : Acceptable;
}
