#pragma once

// One firmware image download: a GET of the offered URL, written in large
// blocks as it arrives into "<name>.part" in the download folder. An error
// answer's body is never written there: it stays in the reply, for the
// search of the service's texts. Only a complete download is kept; the image
// takes its own name only once its digest has been checked (commit()).
//
//   ImageDownload download;
//   if (download.start(manager, url, folder, "fw.bin", idleMs)) {
//       connect(download.reply(), &QNetworkReply::readyRead, ... download.takeData() ...);
//       ... when the reply has finished:
//       QByteArray errorBody;
//       if (download.finish(&errorBody)) ... download.partPath() holds the image
//   }

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
#include <QNetworkReply>

class ImageDownload
{
public:
    ImageDownload() = default;
    ~ImageDownload();
    ImageDownload(const ImageDownload &) = delete;
    ImageDownload &operator=(const ImageDownload &) = delete;

    // Creates the folder when needed, creates "<folder>/<name>.part" anew (an
    // old one, or a link of that name, is removed first; the new file is
    // never opened through a link someone put there meanwhile) and sends the
    // GET, with no header set, given up after idleMs without data. False,
    // with nothing sent and storeError() set, when the file cannot be made.
    bool start(QNetworkAccessManager *manager, const QUrl &url, const QString &folder, const QString &name,
               int idleMs);

    // The running download's reply; null before start() and after finish().
    QNetworkReply *reply() const { return running; }

    // How much of the answer has arrived: what went to the file and what
    // the reply still holds. And how much the answer said it would bring;
    // -1 when it did not say (or before its headers).
    qint64 arrived() const;
    qint64 expected() const;

    // Writes what the reply holds to the file, in arrival order, while the
    // answer is a success, once a block of it is there (all of it once the
    // reply has finished); an error answer is left in the reply.
    void takeData();

    // Once the reply has finished: takes the rest, closes the file and lets
    // the reply go (deleted later). True when the whole image is in
    // partPath(). Otherwise the partial file is removed and errorBody holds
    // the error answer's body (when given).
    bool finish(QByteArray *errorBody = nullptr);

    // Why the image could not be stored (the folder or file not made, a
    // write or the final flush failed, as on a full disk), in the system's
    // words; empty when nothing went wrong on the disk.
    QString storeError() const { return storeWhy; }

    // Where the download is written: "<folder>/<name>.part".
    QString partPath() const { return part; }
    // The name the image takes after its check: "<folder>/<name>".
    QString finalPath() const { return final; }

    // Gives a checked image its name: partPath() replaces any file at
    // finalPath(). False when that failed; an image already at finalPath()
    // is then left as it was.
    static bool commit(const QString &partPath, const QString &finalPath);

private:
    QPointer<QNetworkReply> running;
    QFile file;
    QString part;
    QString final;
    bool writeFailed = false;
    // Bytes taken from the reply so far.
    qint64 taken = 0;
    QString storeWhy;
};
