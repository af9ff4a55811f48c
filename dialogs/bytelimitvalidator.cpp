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

QValidator::State ByteLimitValidator::validate(QString &input, int &pos) const
{
    if (DeviceText::utf8Size(input) > limit)
        return Invalid;
    return QRegularExpressionValidator::validate(input, pos);
}

void ByteLimitValidator::fixup(QString &input) const
{
    input = DeviceText::within(input, limit);
}
