#pragma once

// A line edit's validator that also holds the text to what a device keeps
// for it: at most so many bytes in the encoding the device is written in
// (UTF-8, or Latin-1), and only characters that encoding carries. A
// character that would not fit is not taken, so the edit never shows more
// than the device will hold.

#include "link/devicefield.h"

#include <QRegularExpressionValidator>

class ByteLimitValidator : public QRegularExpressionValidator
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

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    int maxBytes() const { return limit; }
    DeviceField::Encoding encoding() const { return textEncoding; }

private:
    int limit;
    DeviceField::Encoding textEncoding = DeviceField::Encoding::Utf8;
    bool addressCharacters = false;
};
