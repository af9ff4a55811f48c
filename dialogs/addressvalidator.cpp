#include "addressvalidator.h"

#include "core/editfields.h"
#include "core/typedtext.h"
#include "dialogs/bytelimitvalidator.h"
#include "link/dottedaddress.h"

#include <QLineEdit>
#include <QRegularExpression>

AddressValidator::AddressValidator(QObject *parent)
    : QValidator(parent)
{
}

int AddressValidator::maxCharacters()
{
    // As long as the longest address a device keeps as text: room for any
    // blanks and zeros a person puts around the parts.
    const DeviceField *text = EditFields::fieldOf(QStringLiteral("serverAddr1_lineedit"), true);
    return text ? text->bytes() : 63;
}

QValidator::State AddressValidator::validate(QString &input, int &) const
{
    for (const QChar c : input) {
        // Line ends and tabs come with pasted lines; they are blanks here.
        if (c.category() == QChar::Other_Control && !c.isSpace()) {
            lastRefusal = TypedText::notTaken(QString(c));
            return Invalid;
        }
    }
    if (input.size() > maxCharacters()) {
        lastRefusal = QStringLiteral("The text is too long: the field takes at most %1 characters.").arg(maxCharacters());
        return Invalid;
    }
    return DottedAddress::parse(input) ? Acceptable : Intermediate;
}

void AddressValidator::install(QLineEdit *edit, bool hostNames)
{
    const QValidator *previous = edit->validator();
    if (hostNames) {
        const DeviceField *field = EditFields::fieldOf(edit->objectName(), true);
        auto *validator = field && field->isText()
            ? new ByteLimitValidator(QRegularExpression(QStringLiteral(".*")), *field, edit)
            : new ByteLimitValidator(maxCharacters(), edit);
        ByteLimitValidator::install(edit, validator);
    } else {
        edit->setMaxLength(32767);
        edit->setValidator(new AddressValidator(edit));
    }
    // The edit's own; a validator of the form's baseline is watched there.
    if (previous && previous->parent() == edit)
        delete previous;
}
