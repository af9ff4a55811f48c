/*
 * Turns the page's typed values into a request list and a folder name, working on strings alone.
 */
#include "maintenancerequests.h"

#include <QVariantMap>

namespace MaintenanceRequests {

QVariantList factoryReset(const QString &password)
{
    QVariantMap request;
    request.insert(QStringLiteral("password"), password);
    return QVariantList{request};
}

QString folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // The slash at index 9 cuts "C:/images/fw.bin" to "C:/images".
    return slash < 0 ? QString() : path.left(slash);
}

bool noFileChosen(const QString &fieldText)
{
    return fieldText.trimmed().isEmpty();
}

} // namespace MaintenanceRequests
