// The firmware service's answer comes over the network: whatever its body
// holds, the offer is read as the cloud row reads it (the error texts, the
// four offer keys, the version rule), and an offered image is fetched only
// over https from the service's host (or any https host when the settings
// allow others) and saved only under a plain name inside the download
// folder. Input: a flags byte (bit 0: other hosts allowed; bit 1: the
// device's version is taken from the offer itself), then the body.
#include "pages/maintenance/core/cloudfirmware.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

namespace {

const QString kService = QStringLiteral("https://fw.example.com:8443");
const QString kFolder = QStringLiteral("/home/user/korvena/firmware");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const bool otherHosts = data[0] & 1;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), int(size - 1));

    // An error answer is searched for its two texts and nothing else.
    const CloudFirmware::ErrorMeaning meaning = CloudFirmware::errorMeaning(body);
    if ((meaning == CloudFirmware::NoNewerVersion) != body.contains("VERSION_ILLEGAL"))
        std::abort();

    // A body that is not JSON leaves what the row holds as it was.
    const QVariantMap before = {{QStringLiteral("url"), QStringLiteral("kept")}};
    QVariantMap info = before;
    if (!CloudFirmware::readOffer(body, info)) {
        if (info != before)
            std::abort();
        return 0;
    }
    // Exactly the four keys, each a text.
    const QStringList keys = {QStringLiteral("filename"), QStringLiteral("md5"), QStringLiteral("url"),
                              QStringLiteral("version")};
    if (info.keys() != keys)
        std::abort();
    for (const QVariant &value : info) {
        if (value.userType() != QMetaType::QString)
            std::abort();
    }

    // No version is newer than itself.
    const QString version = info.value(QStringLiteral("version")).toString();
    const QString device = (data[0] & 2) ? version : QStringLiteral("1.02");
    const CloudFirmware::Verdict verdict = CloudFirmware::compareVersions(version, device);
    if ((data[0] & 2) && !version.contains(QLatin1Char('v')) && verdict == CloudFirmware::Newer)
        std::abort();

    // The download's address and name, as the row checks them.
    const QUrl service = CloudFirmware::serviceUrl(kService);
    if (!service.isValid())
        std::abort();
    const QUrl url(info.value(QStringLiteral("url")).toString(), QUrl::TolerantMode);
    if (CloudFirmware::downloadAllowed(url, service, otherHosts)) {
        if (url.scheme() != QLatin1String("https") || url.host().isEmpty() || !url.userInfo().isEmpty())
            std::abort();
        if (!otherHosts && url.host().compare(service.host(), Qt::CaseInsensitive) != 0)
            std::abort();
    }
    const QString name = CloudFirmware::downloadName(url);
    if (CloudFirmware::isSafeFileName(name)) {
        // A file directly in the folder, under the name given.
        const QString target = QDir(kFolder).filePath(name);
        if (QDir::cleanPath(target) != target || QFileInfo(target).dir().path() != kFolder
            || QFileInfo(target).fileName() != name)
            std::abort();
    }
    return 0;
}
