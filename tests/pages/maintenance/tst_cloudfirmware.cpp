// The cloud firmware row's widget-free rules: the query's address, the
// reading of an answer, the version rule, the meaning of an error body, and
// the checks of an offered image's address and name.

#include "pages/maintenance/core/cloudfirmware.h"
#include "pages/maintenance/core/downloadprogress.h"
#include "pages/maintenance/core/imagedownload.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QTest>
#include <QUrlQuery>

// Checks the rules behind a firmware download with tables of inputs and expected results: progress
// text, version comparison, addresses, reading of offers and error bodies, file names and digests.
// A data slot fills a table and the slot it is named after runs once per row. Most tests call a
// function and compare its result; the digest and commit tests work on real files in temporary
// folders that are removed afterwards. Nothing is sent over the network, and the host names serve
// only as text to be parsed.
class TestCloudFirmware : public QObject
{
    Q_OBJECT

private slots:
    void versionRule_data();
    void versionRule();
    void serviceAddress_data();
    void serviceAddress();
    void queryAddress_data();
    void queryAddress();
    void offer_data();
    void offer();
    void errorBody_data();
    void errorBody();
    void fileNames_data();
    void fileNames();
    void downloadAddress_data();
    void downloadAddress();
    void digests_data();
    void digests();
    void commitKeepsTheOldImage_data();
    void commitKeepsTheOldImage();
    void progressText_data();
    void progressText();
};

// The second number is the announced size; zero or less means that it is unknown, and the text
// then has neither total nor percentage.
void TestCloudFirmware::progressText_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing yet, size unknown") << qint64(0) << qint64(-1) << "0 bytes";
    QTest::newRow("bytes, size unknown") << qint64(900) << qint64(0) << "900 bytes";
    // 2000000 * 100 / 8000000 = 25. Both amounts keep one decimal, even when it is zero.
    QTest::newRow("a quarter of 8 MB") << qint64(2000000) << qint64(8000000) << "2.0 MB of 8.0 MB (25 %)";
    // Units of 1000 under the names of 1000: an image of 8 000 000 bytes
    // said "7.6 MB", which was 8 000 000 / 1024 / 1024 under that name.
    QTest::newRow("an image of 8 000 000 bytes") << qint64(8000000) << qint64(-1) << "8.0 MB";
    // 8 << 20 is 8388608 bytes, which is 8.4 in units of 1000000.
    QTest::newRow("8 MiB") << (qint64(8) << 20) << qint64(-1) << "8.4 MB";
    // The unit is chosen for each amount separately, so kilobytes can stand next to megabytes.
    QTest::newRow("kilobytes of megabytes") << qint64(300000) << qint64(3000000) << "300.0 kB of 3.0 MB (10 %)";
    // The amount rounds up to 8.0 MB, but the percentage is cut down from 99.99 to 99, so 100 %
    // appears only once all announced bytes are there.
    QTest::newRow("one byte short is not 100") << qint64(7999999) << qint64(8000000) << "8.0 MB of 8.0 MB (99 %)";
    QTest::newRow("every byte") << qint64(8000000) << qint64(8000000) << "8.0 MB of 8.0 MB (100 %)";
    // 9 of 8 million would be 112 %; the percentage stops at 100 while the amount still shows what
    // really arrived.
    QTest::newRow("more than announced") << qint64(9000000) << qint64(8000000) << "9.0 MB of 8.0 MB (100 %)";
    // Both numbers exceed a signed 32-bit integer, so the amounts and the percentage have to be
    // worked out in 64 bits.
    QTest::newRow("gigabytes") << qint64(3000000000) << qint64(6000000000) << "3.0 GB of 6.0 GB (50 %)";
}

// What the row says while an image arrives.
void TestCloudFirmware::progressText()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(DownloadProgress::amount(received, total), text);
}

// The rows fix how two labels are compared: each v is dropped, the text is split at the points,
// and the first part decides before the second. A part that is no number counts as 0, and a label
// without a point gives no decision.
void TestCloudFirmware::versionRule_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("verdict");
    // The verdicts are kept as int, so the enum need not be registered as a metatype to serve as a
    // column.
    const int newer = CloudFirmware::Newer, notNewer = CloudFirmware::NotNewer, none = CloudFirmware::NoDecision;
    QTest::newRow("v1.8") << "v1.8" << "01.07" << newer;
    QTest::newRow("1.8") << "1.8" << "01.07" << newer;
    // The parts are compared as numbers, so 7 equals 07, and an equal version is not newer.
    QTest::newRow("v1.7 equal") << "v1.7" << "01.07" << notNewer;
    QTest::newRow("v1.06 older") << "v1.06" << "01.07" << notNewer;
    QTest::newRow("v2.0 major") << "v2.0" << "01.07" << newer;
    // The first part settles it: 0 is below 1, however large the 99 after it is.
    QTest::newRow("0.99 older major") << "0.99" << "01.07" << notNewer;
    QTest::newRow("1.07.9 third part ignored") << "1.07.9" << "01.07" << notNewer;
    // Only the lower-case v is dropped. "V1" is therefore no number and counts as 0, which is
    // below 1.
    QTest::newRow("V1.8 upper-case V is 0") << "V1.8" << "01.07" << notNewer;
    // Without its v's the text is "1.10", and 10 is above 7. Compared as text, "10" would come
    // before "7".
    QTest::newRow("v anywhere") << "1.v1v0" << "01.07" << newer;
    QTest::newRow("no point") << "v18" << "01.07" << none;
    QTest::newRow("empty label") << "v1.8" << "" << none;
    QTest::newRow("label without point") << "v1.8" << "0107" << none;
    QTest::newRow("empty offer") << "" << "01.07" << none;
    // The point is there, so a decision is made: 1 is above 0, and the empty second part does not
    // matter.
    QTest::newRow("empty second part") << "1." << "00.07" << newer;
    // xx and yy both count as 0, so the first parts are equal and 1 against 0 decides.
    QTest::newRow("device parts not numbers") << "0.1" << "xx.yy" << newer;
}

void TestCloudFirmware::versionRule()
{
    QFETCH(QString, offered);
    QFETCH(QString, device);
    QFETCH(int, verdict);
    QCOMPARE(int(CloudFirmware::compareVersions(offered, device)), verdict);
}

// Only an https address without credentials or query is accepted. Blanks around it are removed,
// while the port, the path and its final slash are kept.
void TestCloudFirmware::serviceAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("url");  // empty: refused
    QTest::newRow("https host") << "https://fw.example.net" << "https://fw.example.net";
    QTest::newRow("port and blanks") << "  https://127.0.0.1:8443 " << "https://127.0.0.1:8443";
    QTest::newRow("path prefix") << "https://fw.example.net/api/" << "https://fw.example.net/api/";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("http") << "http://fw.example.net" << "";
    QTest::newRow("no scheme") << "fw.example.net" << "";
    QTest::newRow("credentials") << "https://user:pw@fw.example.net" << "";
    QTest::newRow("query") << "https://fw.example.net/?a=b" << "";
}

void TestCloudFirmware::serviceAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, url);
    const QUrl service = CloudFirmware::serviceUrl(setting);
    // A refused setting must come back as an invalid URL, which is how a caller can tell it from a
    // usable one.
    QCOMPARE(service.isValid(), !url.isEmpty());
    if (!url.isEmpty())
        QCOMPARE(service.toString(), url);
}

// The expected addresses are given in encoded form, because the rows are about which characters of
// the device's values get escaped.
void TestCloudFirmware::queryAddress_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("device");  // serial, firmware, hardware, model
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("ordinary values unchanged")
        << "https://fw.example.net" << QStringList{"SV500G0023010027", "01.07", "0103", "SV500"}
        << QByteArray("https://fw.example.net/v1/things/SV500G0023010027/firmware?firmware=01.07&hardware=0103"
                      "&deviceType=SV500");
    // Empty values keep their places: the path has two slashes in a row and all three keys are
    // still present.
    QTest::newRow("no status yet") << "https://fw.example.net:8443" << QStringList{"", "", "", ""}
                                   << QByteArray("https://fw.example.net:8443/v1/things//firmware?firmware=&hardware="
                                                 "&deviceType=");
    // The service path ends in a slash and the added path is joined to it without doubling that
    // slash.
    QTest::newRow("service path") << "https://fw.example.net/api/" << QStringList{"S1", "1.0", "01", "HB407"}
                                  << QByteArray("https://fw.example.net/api/v1/things/S1/firmware?firmware=1.0"
                                                "&hardware=01&deviceType=HB407");
    // The slashes, question mark and hash are escaped, so the whole serial stays one path segment
    // and can neither climb to another path nor start a query or fragment.
    QTest::newRow("separators in the serial")
        << "https://h" << QStringList{"../../admin?x=1#", "01.07", "0103", "SV500"}
        << QByteArray("https://h/v1/things/..%2F..%2Fadmin%3Fx%3D1%23/firmware?firmware=01.07&hardware=0103"
                      "&deviceType=SV500");
    // An unescaped & would begin another deviceType. The plus is escaped too, since servers that
    // decode queries as form data read a bare + as a blank.
    QTest::newRow("query keys in the values")
        << "https://h" << QStringList{"S1", "1.0&deviceType=RK", "a b+c", "SV500#x=é"}
        << QByteArray("https://h/v1/things/S1/firmware?firmware=1.0%26deviceType%3DRK&hardware=a%20b%2Bc"
                      "&deviceType=SV500%23x%3D%C3%A9");
}

void TestCloudFirmware::queryAddress()
{
    QFETCH(QString, service);
    QFETCH(QStringList, device);
    QFETCH(QByteArray, encoded);
    const QUrl url = CloudFirmware::queryUrl(CloudFirmware::serviceUrl(service), device.at(0), device.at(1),
                                             device.at(2), device.at(3));
    // Compares the encoded bytes; a decoded form would hide whether a separator had been escaped.
    QCOMPARE(url.toEncoded(), encoded);
    // A server decodes each value back to the device's text.
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue("firmware", QUrl::FullyDecoded), device.at(1));
    QCOMPARE(query.queryItemValue("hardware", QUrl::FullyDecoded), device.at(2));
    QCOMPARE(query.queryItemValue("deviceType", QUrl::FullyDecoded), device.at(3));
    // Exactly three items, so no value has broken out into a parameter of its own.
    QCOMPARE(query.queryItems().size(), 3);
}

// Tells two failures apart: a body that is JSON but lacks usable fields empties the values, while
// a body that is no JSON leaves the old ones alone.
void TestCloudFirmware::offer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QStringList>("values");  // url, md5, version, filename
    QTest::newRow("all four") << QByteArray(R"({"url":"https://h/fw.bin","md5":"AB","version":"v1.8",)"
                                            R"("filename":"fw","size":3})")
                              << true << QStringList{"https://h/fw.bin", "AB", "v1.8", "fw"};
    // A number, a null and a list are not turned into text; like the missing filename they give an
    // empty string.
    QTest::newRow("missing and other types") << QByteArray(R"({"url":7,"md5":null,"version":["1.8"]})") << true
                                             << QStringList{"", "", "", ""};
    // An array is valid JSON, so the result is true, but the url inside its first object is not
    // looked for.
    QTest::newRow("array") << QByteArray(R"([{"url":"x"}])") << true << QStringList{"", "", "", ""};
    QTest::newRow("empty body") << QByteArray() << false << QStringList{"old", "old", "old", "old"};
    QTest::newRow("HTML") << QByteArray("<html>ok</html>") << false << QStringList{"old", "old", "old", "old"};
}

void TestCloudFirmware::offer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, json);
    QFETCH(QStringList, values);
    // Filled with old values so that the test can see whether a field was overwritten, emptied or
    // left as it was.
    QVariantMap info{{"url", "old"}, {"md5", "old"}, {"version", "old"}, {"filename", "old"}};
    QCOMPARE(CloudFirmware::readOffer(body, info), json);
    // Still four entries: the unknown "size" of the first row must not be copied into the map.
    QCOMPARE(info.size(), 4);
    QCOMPARE(info.value("url").toString(), values.at(0));
    QCOMPARE(info.value("md5").toString(), values.at(1));
    QCOMPARE(info.value("version").toString(), values.at(2));
    QCOMPARE(info.value("filename").toString(), values.at(3));
}

// The body is searched for known phrases wherever they stand, whether it is JSON, HTML or plain
// text. With no match the meaning falls back to ConnectionFailed.
void TestCloudFirmware::errorBody_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("meaning");
    QTest::newRow("version illegal") << QByteArray(R"({"error":"VERSION_ILLEGAL"})") << int(CloudFirmware::NoNewerVersion);
    QTest::newRow("both: version wins") << QByteArray("Error downloading VERSION_ILLEGAL")
                                        << int(CloudFirmware::NoNewerVersion);
    QTest::newRow("download") << QByteArray("<p>Error downloading image</p>") << int(CloudFirmware::DownloadFailed);
    // The search is case-sensitive, so neither phrase is found here.
    QTest::newRow("lower case") << QByteArray("version_illegal error downloading")
                                << int(CloudFirmware::ConnectionFailed);
    QTest::newRow("empty") << QByteArray() << int(CloudFirmware::ConnectionFailed);
}

void TestCloudFirmware::errorBody()
{
    QFETCH(QByteArray, body);
    QFETCH(int, meaning);
    QCOMPARE(int(CloudFirmware::errorMeaning(body)), meaning);
}

// Each row gives the name taken from an address and whether that name may be used for a file.
// Taking the name does not clean it; refusing it is left to the second check.
void TestCloudFirmware::fileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "https://h/files/SV500_v1.8-b.bin" << "SV500_v1.8-b.bin" << true;
    // The slash in the query must not count as the last separator, which would make the name "2".
    QTest::newRow("query ignored") << "https://h/files/fw.bin?sig=1/2" << "fw.bin" << true;
    QTest::newRow("config.ini is a plain name") << "https://h/config.ini" << "config.ini" << true;
    // The last segment is chosen before %2F is decoded, so the decoded name can itself contain a
    // slash. That is why the name has to be checked after decoding.
    QTest::newRow("encoded separator") << "https://h/files/..%2Fx" << "../x" << false;
    QTest::newRow("encoded backslash") << "https://h/files/..%5Cx" << "..\\x" << false;
    QTest::newRow("dot dot") << "https://h/files/.." << ".." << false;
    QTest::newRow("dot: the folder itself") << "https://h/files/." << "." << false;
    QTest::newRow("a name starting with a dot") << "https://h/files/.fw.bin" << ".fw.bin" << true;
    // Two dots in a row are refused wherever they stand, not just as a whole name; the single
    // leading dot in the row above is allowed.
    QTest::newRow("dots inside") << "https://h/files/a..b" << "a..b" << false;
    QTest::newRow("folder only") << "https://h/files/" << "" << false;
    QTest::newRow("blank") << "https://h/files/a%20b" << "a b" << false;
    QTest::newRow("not ASCII") << "https://h/files/%C3%A9.bin" << QString::fromUtf8("é.bin") << false;
    QTest::newRow("colon") << "https://h/files/c:x" << "c:x" << false;
}

void TestCloudFirmware::fileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(CloudFirmware::downloadName(QUrl(url, QUrl::TolerantMode)), name);
    // Uses the expected name from the table, which the comparison above has just shown to equal
    // the extracted one.
    QCOMPARE(CloudFirmware::isSafeFileName(name), safe);
}

// The service is always fw.example.net over https. The flag lifts only the rule that the host must
// be the same; the rules on scheme and credentials stay in force.
void TestCloudFirmware::downloadAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("otherHosts");
    QTest::addColumn<bool>("allowed");
    // The service address names no port, so 9443 differs from it and is still accepted: hosts are
    // compared, ports are not.
    QTest::newRow("service host") << "https://fw.example.net:9443/f/fw.bin" << false << true;
    QTest::newRow("host case") << "https://FW.Example.NET/f/fw.bin" << false << true;
    QTest::newRow("other host") << "https://cdn.example.org/fw.bin" << false << false;
    QTest::newRow("other host allowed") << "https://cdn.example.org/fw.bin" << true << true;
    QTest::newRow("http") << "http://fw.example.net/fw.bin" << false << false;
    QTest::newRow("http, other hosts allowed") << "http://cdn.example.org/fw.bin" << true << false;
    QTest::newRow("file") << "file:///etc/passwd" << true << false;
    // The host is the service's own and the scheme is https, so the user name and password alone
    // cause the refusal.
    QTest::newRow("credentials") << "https://a:b@fw.example.net/fw.bin" << false << false;
    QTest::newRow("empty") << "" << true << false;
}

void TestCloudFirmware::downloadAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, otherHosts);
    QFETCH(bool, allowed);
    QCOMPARE(CloudFirmware::downloadAllowed(QUrl(url, QUrl::TolerantMode),
                                            CloudFirmware::serviceUrl("https://fw.example.net"), otherHosts),
             allowed);
}

// Upper and lower case are equal in a digest, but nothing is trimmed, and an empty digest never
// matches. An offer without a digest therefore fails the check.
void TestCloudFirmware::digests_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("matches");
    // MD5 of "abc".
    QTest::newRow("lower") << "900150983cd24fb0d6963f7d28e17f72" << true;
    QTest::newRow("upper") << "900150983CD24FB0D6963F7D28E17F72" << true;
    QTest::newRow("trailing blank") << "900150983cd24fb0d6963f7d28e17f72 " << false;
    QTest::newRow("other") << "900150983cd24fb0d6963f7d28e17f73" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCloudFirmware::digests()
{
    QFETCH(QString, offered);
    QFETCH(bool, matches);
    QTemporaryDir dir;
    QFile file(dir.filePath("fw.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing writes out the buffered bytes; fileMd5 opens the file by name and might otherwise
    // find it still empty.
    file.close();
    const QString computed = CloudFirmware::fileMd5(file.fileName());
    QCOMPARE(computed, QString("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(CloudFirmware::digestMatches(computed, offered), matches);
    // A missing file counts as empty.
    QCOMPARE(CloudFirmware::fileMd5(dir.filePath("missing.bin")), QString("d41d8cd98f00b204e9800998ecf8427e"));
}

// The rows cover success and two ways to fail: there is nothing to put in place, or the old image
// cannot be moved aside.
void TestCloudFirmware::commitKeepsTheOldImage_data()
{
    QTest::addColumn<bool>("partThere");
    QTest::addColumn<bool>("folderInTheWay");
    QTest::newRow("checked image replaces the old one") << true << false;
    QTest::newRow("no downloaded image") << false << false;
    QTest::newRow("the name cannot be taken") << true << true;
}

// A downloaded image takes its name whole, or the image already there stays.
void TestCloudFirmware::commitKeepsTheOldImage()
{
    QFETCH(bool, partThere);
    QFETCH(bool, folderInTheWay);
    QTemporaryDir dir;
    const QString final = dir.filePath("fw.bin");
    const QString part = final + ".part";
    // True only if the file opens and takes all bytes, so a failed setup stops the test instead of
    // looking like a failed commit. The file closes when the lambda returns, before commit touches
    // it.
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(put(final, "old image"));
    if (partThere)
        QVERIFY(put(part, "new image"));
    // A folder where the old image is set aside makes the renames fail.
    if (folderInTheWay)
        QVERIFY(QDir(dir.path()).mkpath("fw.bin.old/inside"));
    const bool replaced = ImageDownload::commit(part, final);
    QCOMPARE(replaced, partThere && !folderInTheWay);
    QFile f(final);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The content is read back as well as the result, so a commit that reports failure after
    // losing or altering the old image is caught.
    QCOMPARE(f.readAll(), replaced ? QByteArray("new image") : QByteArray("old image"));
}

// Runs the tests with a core application object but no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestCloudFirmware)
#include "tst_cloudfirmware.moc"
