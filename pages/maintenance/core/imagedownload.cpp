#include "imagedownload.h"

#include "cloudfirmware.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

ImageDownload::~ImageDownload()
{
    if (running) {
        running->abort();
        running->deleteLater();
    }
    if (file.isOpen()) {
        file.close();
        file.remove();
    }
}

bool ImageDownload::start(QNetworkAccessManager *manager, const QUrl &url, const QString &folder,
                          const QString &name, int idleMs)
{
    final = QDir(folder).filePath(name);
    part = final + QStringLiteral(".part");
    writeFailed = false;
    if (!QDir().mkpath(folder))
        return false;
    file.setFileName(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    running = manager->get(QNetworkRequest(url));
    CloudFirmware::limitIdleTime(running, idleMs);
    return true;
}

void ImageDownload::takeData()
{
    if (!running || !file.isOpen())
        return;
    // Written only once the answer is known to be a success.
    const int status = running->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299 || running->error() != QNetworkReply::NoError)
        return;
    const QByteArray data = running->readAll();
    if (file.write(data) != data.size())
        writeFailed = true;
}

bool ImageDownload::finish(QByteArray *errorBody)
{
    if (!running)
        return false;
    const bool ok = !CloudFirmware::failed(running);
    if (ok)
        takeData();
    QNetworkReply *reply = running;
    running = nullptr;
    const QByteArray rest = (ok || !reply->isOpen()) ? QByteArray() : reply->readAll();
    reply->deleteLater();
    const bool written = ok && !writeFailed && file.flush();
    file.close();
    if (!written) {
        file.remove();
        if (errorBody)
            *errorBody = rest;
        return false;
    }
    return true;
}

bool ImageDownload::commit(const QString &partPath, const QString &finalPath)
{
    if (!QFile::exists(partPath))
        return false;
    if (!QFile::exists(finalPath))
        return QFile::rename(partPath, finalPath);
    // The image already there is set aside, not removed, until the new one
    // has its name: a rename that fails puts it back.
    const QString kept = finalPath + QStringLiteral(".old");
    QFile::remove(kept);
    if (!QFile::rename(finalPath, kept))
        return false;
    if (!QFile::rename(partPath, finalPath)) {
        QFile::rename(kept, finalPath);
        return false;
    }
    QFile::remove(kept);
    return true;
}
