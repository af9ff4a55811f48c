#include "imagecode.h"

#include "worker/modelflags.h"

#include <QCoreApplication>

namespace {

// The position that carries the LoRaWAN digit, replaced by "X" without LoRaWAN.
constexpr int kLoraDigit = 3;

// How the code is cut from the (possibly marked) model name: the first rule
// that applies to it, the sensors' or the last, which applies to every name.
struct CodeRule {
    bool sensorsOnly;
    int from;
    int length;
};

const CodeRule kRules[] = {
    {true, 0, 2},   // sensors: the family letters
    {false, 2, 4},  // controllers: series and model digits
};

bool ruleApplies(const CodeRule &rule, const QString &name)
{
    return !rule.sensorsOnly || isSensorName(name);
}

} // namespace

namespace ImageCode {

QString codeFor(const QString &productName, bool loraCapable)
{
    QString name = productName;
    if (!loraCapable && name.size() > kLoraDigit)
        name[kLoraDigit] = QLatin1Char('X');
    for (const CodeRule &rule : kRules) {
        if (!ruleApplies(rule, name))
            continue;
        // A name too short for the rule's positions gives no code at all;
        // a shorter piece of it would match far too many files.
        if (name.size() < rule.from + rule.length)
            return QString();
        return name.mid(rule.from, rule.length);
    }
    return QString();
}

Verdict check(const QString &fieldText, const QString &productName, bool loraCapable, bool statusShown)
{
    const QString path = fieldText.trimmed();
    if (path.isEmpty())
        return NoImageChosen;
    if (!statusShown)
        return Accepted;
    const QString code = codeFor(productName, loraCapable);
    if (code.isEmpty() || !path.contains(code, Qt::CaseSensitive))
        return NotForModel;
    return Accepted;
}

QString refusalText(Verdict verdict)
{
    switch (verdict) {
    case NoImageChosen:
        return QCoreApplication::translate("ImageCode", "Please choose image");
    case NotForModel:
        return QCoreApplication::translate("ImageCode", "The image file is not available!");
    case Accepted:
        break;
    }
    return QString();
}

} // namespace ImageCode
