#include "saverules.h"

#include "core/fieldrules.h"
#include "link/dottedaddress.h"
#include "worker/cloudsettings.h"
#include "worker/settingfields.h"

#include <QtGlobal>

namespace SaveRules {

const char kNormalLineEditStyle[] =
    "QLineEdit\n{\n\tbackground-color:#ffffff;\n\tborder: 1px solid #a1a1a1;font-size:13px;font-family:'Arial'\n}\n\n"
    "QLineEdit:hover\n{\n\tborder: 1px solid rgb(58, 65, 70);\n}\n"
    "QLineEdit:focus\n{\n\t border: 1px solid rgb(94, 154, 234);\n}";
const char kErrorLineEditStyle[] = "border:2px solid rgb(225,0,0);font-size:13px;font-family:'Arial'";

std::optional<qint64> number(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

QString sentAddress(const QString &text, int protocolVersion)
{
    const QString trimmed = text.trimmed();
    const bool textForm = CloudSettings::textAddressForm(protocolVersion);
    if (trimmed.isEmpty())
        return textForm ? QString(QLatin1String("")) : QStringLiteral("0.0.0.0");
    if (textForm)
        return trimmed;
    const QString canonical = DottedAddress::canonical(trimmed);
    return canonical.isEmpty() ? trimmed : canonical;
}

bool noAddress(const QString &text)
{
    const std::optional<DottedAddress::Bytes> bytes = DottedAddress::parse(text);
    return text.trimmed().isEmpty() || (bytes && *bytes == DottedAddress::Bytes{});
}

bool inRange(const QString &text, qint64 low, qint64 high)
{
    const std::optional<qint64> v = number(text);
    return v && *v >= low && *v <= high;
}

std::optional<double> decimal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || qIsNaN(v) || qIsInf(v))
        return std::nullopt;
    return v;
}

PasswordVerdict checkPasswordChange(const QString &oldPassword, const QString &newPassword,
                                    const QString &confirmation)
{
    // The old one counts as the login counts it: "abcdé" is the six bytes
    // of a device that holds it as UTF-8.
    if (!SettingFields::enteredPasswordWhole(oldPassword))
        return OldPasswordLength;
    if (newPassword != confirmation)
        return PasswordsDiffer;
    if (newPassword.size() != FieldRules::kPasswordLength)
        return NewPasswordLength;
    // What the connection's login and the sensor's password dialog take as
    // typed: a password that neither could give back is not set. The old
    // one is the device's, entered as those dialogs enter it.
    if (!FieldRules::passwordCharacters(newPassword))
        return PasswordCharacters;
    if (!SettingFields::HeldPasswordField.accepts(oldPassword))
        return OldPasswordCharacters;
    return PasswordAccepted;
}

const char *passwordMessage(PasswordVerdict verdict)
{
    // Each names the field it is about, as the page shows it.
    switch (verdict) {
    case PasswordAccepted:
        return "";
    case PasswordsDiffer:
        return QT_TRANSLATE_NOOP("korvenaMain", "New Password and Confirm Password do not match.");
    case PasswordCharacters:
        return QT_TRANSLATE_NOOP("korvenaMain", "New Password: A password holds no blank, no hyphen and no character "
                                                "the device cannot keep.");
    case OldPasswordCharacters:
        return QT_TRANSLATE_NOOP("korvenaMain", "Old Password: The field does not take the zero character.");
    case OldPasswordLength:
        return QT_TRANSLATE_NOOP("korvenaMain", "Old Password: Please enter a 6-character password.");
    case NewPasswordLength:
        break;
    }
    return QT_TRANSLATE_NOOP("korvenaMain", "New Password: Please enter a 6-character password.");
}

} // namespace SaveRules
