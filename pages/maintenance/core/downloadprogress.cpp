#include "downloadprogress.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString size(qint64 bytes)
{
    // The C locale: one way of writing numbers whatever the system's. Units
    // of 1000, named as such ("kB", "MB"): an image of 8 000 000 bytes is
    // 8.0 MB, as the service and the file's size say.
    return QLocale::c().formattedDataSize(qMax<qint64>(bytes, 0), 1, QLocale::DataSizeSIFormat);
}

} // namespace

namespace DownloadProgress {

QString amount(qint64 received, qint64 total)
{
    if (total <= 0)
        return size(received);
    // Rounded down: 100 only once every byte has come.
    const qint64 percent = received >= total ? 100 : qMax<qint64>(received, 0) * 100 / total;
    return QCoreApplication::translate("DownloadProgress", "%1 of %2 (%3 %)")
        .arg(size(received), size(total), QString::number(percent));
}

} // namespace DownloadProgress
