#include "core/filefilters.h"

#include <QStringList>

namespace FileFilters {

QString forDialog(const QString &list)
{
    QStringList filters;
    for (QString filter : list.split(QStringLiteral(";;"))) {
        filter = filter.trimmed();
        while (filter.endsWith(QLatin1Char(';')))
            filter = filter.chopped(1).trimmed();
        if (!filter.isEmpty())
            filters.append(filter);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace FileFilters
