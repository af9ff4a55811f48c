#pragma once

// A line edit's validator that also holds the text to the bytes a device
// keeps for it (UTF-8, as the device stores it): a character that would not
// fit is not taken, so the edit never shows more than the device will hold.

#include <QRegularExpressionValidator>

class ByteLimitValidator : public QRegularExpressionValidator
{
    Q_OBJECT

public:
    // Any text up to maxBytes.
    ByteLimitValidator(int maxBytes, QObject *parent);
    // Texts the pattern accepts, up to maxBytes.
    ByteLimitValidator(const QRegularExpression &pattern, int maxBytes, QObject *parent);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    int maxBytes() const { return limit; }

private:
    int limit;
};
