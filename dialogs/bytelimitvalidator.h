#pragma once

// A line edit's validator that also holds the text to what a device keeps
// for it: at most so many bytes in the encoding the device is written in
// (UTF-8, or Latin-1), only characters that encoding carries, and at most
// the characters the form gives the edit. A change that would pass them is
// refused whole, and a character as a reader sees it (a letter with its
// accent, a flag, an emoji family) is taken or refused as one, whether
// pasted or typed piece by piece (core/typedtext.h). The edit never
// shows more than the device will hold, and never holds a text cut short.

#include "core/typedtext.h"
#include "dialogs/refusalsource.h"
#include "link/devicefield.h"

#include <QRegularExpressionValidator>

class QLineEdit;

class ByteLimitValidator : public QRegularExpressionValidator, public RefusalSource
{
    Q_OBJECT

public:
    // Any text up to maxBytes of UTF-8.
    ByteLimitValidator(int maxBytes, QObject *parent);
    // Texts the pattern accepts, up to maxBytes of UTF-8.
    ByteLimitValidator(const QRegularExpression &pattern, int maxBytes, QObject *parent);
    // Texts the pattern accepts that the device's text field holds (a text
    // or an address as text).
    ByteLimitValidator(const QRegularExpression &pattern, const DeviceField &field, QObject *parent);

    // Gives the edit the validator. The edit's own length becomes the
    // validator's, and the edit takes any length: a line edit cuts a paste
    // at its length before any validator sees it, so a paste a character too
    // long would lose its end (an accent, the second half of a flag) and
    // pass as another text.
    static void install(QLineEdit *edit, ByteLimitValidator *validator);
    // The program showed a text in the edit with its signals held (a
    // table's rows shown anew), which the validator cannot see: it takes
    // the edit's text as shown, and held as what the device holds of it
    // (setHeld). Nothing for an edit without such a validator.
    static void noteShown(QLineEdit *edit, const QVariant &held);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    QString refusal() const override { return lastRefusal; }

    int maxBytes() const { return limits.maxBytes; }
    // Whether text is the one set from outside last (a value the program
    // showed), which the edit takes whole, whatever its width.
    bool isShown(const QString &text) const { return !shownText.isNull() && text == shownText; }
    DeviceField::Encoding encoding() const { return limits.encoding; }
    // The characters the form gives the edit; 0 when only the bytes hold it.
    int maxCharacters() const { return limits.maxChars; }
    void setMaxCharacters(int count) { limits.maxChars = count; }
    // What the device holds of the edit's text, as a read keeps it (a text
    // as its bytes): a text typed over held bytes that are not UTF-8 is
    // judged in their 8-bit encoding wherever it keeps it, as its save
    // writes it (DeviceField::keepsHeldEncoding). Nothing: no held text.
    void setHeld(const QVariant &value) { held = value; }
    const QVariant &heldValue() const { return held; }

private:
    QString patternRefusal(const QString &text, bool masked) const;
    // What the device holds of the edit's text, as an edit shows it; empty
    // without a held text.
    QString heldText() const;
    // Whether text is the text shown, or the held text whole; and whether
    // it is the start of either (the held text typed back key by key).
    bool heldWhole(const QString &text) const;
    bool heldTypedBack(const QString &text) const;
    // The held text (as shown, or as read) that text starts with, the
    // longer of the two; empty for none.
    QString heldStart(const QString &text) const;
    // Why the text does not fit: a text shown from outside (a device's
    // value, which may fill its field past what is typed) fits whole, so
    // that what the program shows can be typed back.
    TypedText::Check fit(const QString &text) const;
    // The edit's text changed: typed (the text validate() took last), or
    // set from outside, a value shown.
    void follow(const QString &text);

    TypedText::Limits limits;
    QVariant held;
    // The text set from outside last, and the text validate() took last.
    mutable QString shownText;
    mutable QString lastTaken;
    mutable TypedText::WholeCharacters typing;
    mutable QString lastRefusal;
};
