#include "worker/modelflags.h"

ModelFlags modelFlags(const QString &name)
{
    auto at = [&name](int i) { return i < name.size() ? name.at(i) : QChar(); };
    ModelFlags f;
    f.reportInterval =
        name.contains(QLatin1String("SV")) || name.contains(QLatin1String("HB")) || at(3) == QLatin1Char('4');
    f.series5 = at(2) == QLatin1Char('5');
    f.aliyun = at(3) == QLatin1Char('8');
    f.analogInput = at(4) == QLatin1Char('7');
    return f;
}
