#include "worker/modelflags.h"

namespace {

struct FamilyCodes {
    ControllerFamily family;
    const char *codes[8];
};

// In the order the tests run; the first that holds applies. A sensor's name
// is tried before them all: a tag whose product name holds "D4" (one naming
// its product "KD400") is a sensor, not an RK44-D4.
const FamilyCodes kFamilies[] = {
    {ControllerFamily::Analog, {"5777", "5577", "5277", "4477", "5877"}},
    {ControllerFamily::DigitalInput, {"4742", "4542", "4242", "5742", "5542", "5242", "4442", "5842"}},
    {ControllerFamily::SerialGateway, {"5787", "5587", "5287", "4487", "5887"}},
    {ControllerFamily::D4, {"D4"}},
    {ControllerFamily::P4, {"P4"}},
};

} // namespace

ModelFlags modelFlags(const QString &name)
{
    auto at = [&name](int i) { return i < name.size() ? name.at(i) : QChar(); };
    ModelFlags f;
    f.reportInterval = isSensorName(name) || at(3) == QLatin1Char('4');
    f.series5 = at(2) == QLatin1Char('5');
    f.aliyun = at(3) == QLatin1Char('8');
    f.analogInput = at(4) == QLatin1Char('7');
    return f;
}

ControllerFamily controllerFamily(const QString &productName)
{
    if (isSensorName(productName))
        return ControllerFamily::None;
    for (const FamilyCodes &row : kFamilies) {
        for (const char *code : row.codes) {
            if (code && productName.contains(QLatin1String(code)))
                return row.family;
        }
    }
    return ControllerFamily::None;
}

bool isSensorName(const QString &productName)
{
    return productName.contains(QLatin1String("SV")) || productName.contains(QLatin1String("HB"));
}

bool isRk44Node(const QString &productName)
{
    const ControllerFamily family = controllerFamily(productName);
    return family == ControllerFamily::D4 || family == ControllerFamily::P4;
}

bool namesModel(const QString &productName)
{
    return isSensorName(productName) || controllerFamily(productName) != ControllerFamily::None;
}

bool takesProductName(const QString &heldRaw, const QString &answeredRaw)
{
    if (answeredRaw.isEmpty())
        return false;
    return namesModel(answeredRaw) || !namesModel(heldRaw);
}
