#include "bytelimitvalidator.h"

#include "link/devicetext.h"

ByteLimitValidator::ByteLimitValidator(int maxBytes, QObject *parent)
    : ByteLimitValidator(QRegularExpression(QStringLiteral("^.*$")), maxBytes, parent)
{
}

ByteLimitValidator::ByteLimitValidator(const QRegularExpression &pattern, int maxBytes, QObject *parent)
    : QRegularExpressionValidator(pattern, parent), limit(maxBytes)
{
}

ByteLimitValidator::ByteLimitValidator(const QRegularExpression &pattern, const DeviceField &field, QObject *parent)
    : QRegularExpressionValidator(pattern, parent),
      limit(field.bytes()),
      textEncoding(field.encoding()),
      addressCharacters(field.kind() == DeviceField::Kind::AddressText)
{
}

QValidator::State ByteLimitValidator::validate(QString &input, int &pos) const
{
    for (const QChar c : input) {
        // A zero character would end the text early on the device.
        if (c.unicode() == 0)
            return Invalid;
        // An address is ASCII; blanks around it the page drops, and one
        // inside it the page refuses with its own notice.
        if (addressCharacters && (c.unicode() < 0x20 || c.unicode() >= 0x7f))
            return Invalid;
        if (textEncoding == DeviceField::Encoding::Latin1 && c.unicode() > 0xff)
            return Invalid;
    }
    const int bytes = textEncoding == DeviceField::Encoding::Latin1 ? input.size() : DeviceText::utf8Size(input);
    if (bytes > limit)
        return Invalid;
    return QRegularExpressionValidator::validate(input, pos);
}

void ByteLimitValidator::fixup(QString &input) const
{
    if (textEncoding == DeviceField::Encoding::Utf8)
        input = DeviceText::within(input, limit);
}
