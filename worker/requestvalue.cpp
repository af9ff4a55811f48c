/*
 * Turns a request value into a qint64, trying text as an integer before going through double, so
 * that large integers keep every digit.
 */
#include "worker/requestvalue.h"

#include <cmath>

namespace RequestValue {

qint64 whole(const QVariant &value)
{
    bool ok = false;
    if (value.type() == QVariant::String) {
        const QString text = value.toString().trimmed();
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return v;
        const double d = text.toDouble(&ok);
        // "2.5" gives 3 and "1e3" gives 1000; the bound keeps qRound64 within qint64.
        return ok && std::isfinite(d) && std::fabs(d) < 9.0e18 ? qRound64(d) : 0;
    }
    if (value.type() == QVariant::Double || int(value.type()) == int(QMetaType::Float)) {
        const double d = value.toDouble();
        return std::isfinite(d) && std::fabs(d) < 9.0e18 ? qRound64(d) : 0;
    }
    return value.toLongLong();
}

} // namespace RequestValue
