/*
 * Stateless helpers around a firmware query: they build its address, read the answer, compare
 * versions and vet the offered image. No request is sent here; the caller supplies the reply that
 * failed() inspects and limitIdleTime() guards. The texts readOffer() stores feed the later steps:
 * the version goes to compareVersions(), the address to downloadAllowed() and downloadName(), and
 * the digest to digestMatches(). Those texts are stored unchecked, so each check has to be made
 * separately.
 */
#include "cloudfirmware.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QUrlQuery>

namespace CloudFirmware {

namespace {

QString encoded(const QString &text)
{
    // Percent-encoding yields pure ASCII, so the Latin-1 conversion loses nothing; "A/B" becomes
    // "A%2FB".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A version part as the rule reads it: decimal, leading zeros allowed,
// anything else 0.
int versionPart(const QString &part)
{
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

QUrl serviceUrl(const QString &setting)
{
    // Strict mode makes a malformed address invalid instead of quietly repairing it.
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() || url.hasQuery()
        || url.hasFragment() || !url.userInfo().isEmpty())
        return QUrl();
    return url;
}

QUrl queryUrl(const QUrl &service, const QString &serialNumber, const QString &firmware, const QString &hardware,
              const QString &model)
{
    QUrl url = service;
    // The path is taken encoded so that escapes already in the service's path survive being set
    // again below.
    QString base = service.path(QUrl::FullyEncoded);
    // A service path of "/api/" would otherwise give "/api//v1/things/...".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The text is already encoded: strict mode keeps "%2F" as an escape, where decoded mode would
    // turn its "%" into "%25".
    url.setPath(base + QStringLiteral("/v1/things/") + encoded(serialNumber) + QStringLiteral("/firmware"),
                QUrl::StrictMode);
    QUrlQuery query;
    // QUrlQuery expects encoded values; a raw "&" in a device text would start another item.
    query.addQueryItem(QStringLiteral("firmware"), encoded(firmware));
    query.addQueryItem(QStringLiteral("hardware"), encoded(hardware));
    query.addQueryItem(QStringLiteral("deviceType"), encoded(model));
    url.setQuery(query);
    return url;
}

bool readOffer(const QByteArray &body, QVariantMap &info)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return false;
    const QJsonObject object = doc.object();
    for (const char *key : {"url", "md5", "version", "filename"}) {
        const QJsonValue value = object.value(QLatin1String(key));
        // All four keys are written on each successful read, so no value of an earlier offer
        // lingers in info.
        info.insert(QLatin1String(key), value.isString() ? value.toString() : QString());
    }
    return true;
}

Verdict compareVersions(const QString &offered, const QString &device)
{
    QString offer = offered;
    offer.remove(QLatin1Char('v'));
    const QStringList offerParts = offer.split(QLatin1Char('.'));
    const QStringList deviceParts = device.split(QLatin1Char('.'));
    if (offerParts.size() < 2 || deviceParts.size() < 2)
        return NoDecision;
    const int offerMajor = versionPart(offerParts.at(0));
    const int deviceMajor = versionPart(deviceParts.at(0));
    // The minor part counts only between equal majors, and as a number: "v1.10" against "1.9" is
    // Newer. Later parts are ignored, so "1.2.9" against "1.2.3" is NotNewer.
    if (offerMajor != deviceMajor)
        return offerMajor > deviceMajor ? Newer : NotNewer;
    return versionPart(offerParts.at(1)) > versionPart(deviceParts.at(1)) ? Newer : NotNewer;
}

ErrorMeaning errorMeaning(const QByteArray &body)
{
    if (body.contains("VERSION_ILLEGAL"))
        return NoNewerVersion;
    if (body.contains("Error downloading"))
        return DownloadFailed;
    return ConnectionFailed;
}

bool failed(const QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return true;
    // A reply without an HTTP status reads as 0 here and so counts as failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status < 200 || status > 299;
}

QString downloadName(const QUrl &url)
{
    // Splitting before decoding keeps an encoded slash in the name: "/fw/a%2Fb.bin" gives
    // "a/b.bin", which isSafeFileName() then refuses. A path ending in "/" gives an empty name,
    // refused as well.
    const QString path = url.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    return QUrl::fromPercentEncoding(segment.toLatin1());
}

bool isSafeFileName(const QString &name)
{
    // "." names the folder itself, not a file in it.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        // Explicit ASCII ranges, since QChar's own letter test would also accept letters of other
        // scripts.
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                             || u == '.' || u == '_' || u == '-';
        if (!allowed)
            return false;
    }
    return true;
}

bool downloadAllowed(const QUrl &url, const QUrl &service, bool otherHostsAllowed)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return false;
    return otherHostsAllowed || url.host().compare(service.host(), Qt::CaseInsensitive) == 0;
}

QString fileMd5(const QString &path)
{
    QFile file(path);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
}

bool digestMatches(const QString &computed, const QString &offered)
{
    return computed == offered.toLower();
}

void limitIdleTime(QNetworkReply *reply, int ms)
{
    // The reply owns the timer, so the two are destroyed together.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning())
            reply->abort();
    });
    // start() without an argument begins the interval again with the ms set by the last line.
    // Upload progress restarts it too, so a long request that keeps moving is not cut off.
    const auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    // Started at once, so a server that never answers also runs into the limit.
    timer->start(ms);
}

} // namespace CloudFirmware
