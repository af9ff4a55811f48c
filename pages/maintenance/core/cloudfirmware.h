#pragma once

// The widget-free rules of the cloud firmware row: the firmware query's
// address, the reading of its answer, the version rule, what an error answer
// means, and the checks an offered image must pass before it is downloaded
// and before it is handed to the device.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class QNetworkReply;

namespace CloudFirmware {

// The service's address from the settings file: an https URL with a host
// (and perhaps a port); anything else, an empty text included, gives an
// invalid URL, and no query is sent.
QUrl serviceUrl(const QString &setting);

// The firmware query on the service: path "/v1/things/<serial>/firmware"
// after the service's own path, and the query keys "firmware", "hardware" and
// "deviceType", in that order. Every device text is percent-encoded (the path
// segment and each query value), so that no device text can add a path
// segment, a query key or a fragment; ordinary values go out unchanged.
QUrl queryUrl(const QUrl &service, const QString &serialNumber, const QString &firmware, const QString &hardware,
              const QString &model);

// The answer of a successful query, as the row keeps it: "url", "md5",
// "version" and "filename", each a text; a key that is missing or of another
// type reads as an empty text. False, and info unchanged, when the body is
// not JSON (an empty body included). A document holding an array gives four
// empty texts.
bool readOffer(const QByteArray &body, QVariantMap &info);

// The version rule: is the offered version newer than the device's?
enum Verdict {
    NoDecision,  // either side has fewer than two parts
    NotNewer,
    Newer,
};
// Every lower-case "v" is dropped from the offer; both sides are split at
// "." and their first two parts compared as decimal numbers (a part that is
// not a number counts as 0).
Verdict compareVersions(const QString &offered, const QString &device);

// What an error answer's body says, searched byte for byte, case-sensitively.
enum ErrorMeaning {
    NoNewerVersion,   // "VERSION_ILLEGAL": the service has nothing newer
    DownloadFailed,   // "Error downloading"
    ConnectionFailed, // anything else: HTTP error, no network, TLS failure, time-out
};
ErrorMeaning errorMeaning(const QByteArray &body);

// A reply that failed: a network, TLS or time-out error, or an HTTP status
// outside 200..299.
bool failed(const QNetworkReply *reply);

// The name an offered image is saved under: the last segment of the URL's
// path, decoded (an encoded "/" stays inside the segment).
QString downloadName(const QUrl &url);

// A name the program will write in its download folder: only ASCII letters,
// digits, ".", "_" and "-", not empty, not ".", and no "..".
bool isSafeFileName(const QString &name);

// Whether an offered image may be fetched from url: https, and on the
// service's host unless other hosts are allowed.
bool downloadAllowed(const QUrl &url, const QUrl &service, bool otherHostsAllowed);

// The MD5 digest of the file's whole content as 32 lower-case hexadecimal
// digits; a file that cannot be read counts as empty.
QString fileMd5(const QString &path);

// The offered digest matches when, turned to lower case, it equals the
// computed one exactly (no trimming).
bool digestMatches(const QString &computed, const QString &offered);

// Gives up a reply (abort(): it ends as an error) once it has received
// nothing for ms milliseconds.
void limitIdleTime(QNetworkReply *reply, int ms);

} // namespace CloudFirmware
