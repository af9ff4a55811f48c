// The maintenance page's cloud firmware row through the real window,
// offscreen, against a local HTTPS server whose certificate a test authority
// issued; only this test process trusts that authority. The query and its
// header as the server received them, the outcomes of the version rule and
// of error answers, the download into the program's own folder, the digest
// check, and the upgrade request that follows, end to end on the simulator
// for a cabled sensor and a sensor behind the NFC reader.

#include "tests/support/fullfilesystem.h"
#include "tests/support/httpsserver.h"
#include "tests/support/testimages.h"
#include "tests/support/windowfixture.h"
#include "tests/support/windowprobe.h"

#include "dialogs/passwordverify.h"
#include "dialogs/upgradewnd.h"
#include "dialogs/waitingwnd.h"
#include "link/settingsfile.h"
#include "pages/maintenance/cloudrow.h"
#include "pages/maintenance/core/downloadprogress.h"
#include "pages/maintenance/maintenancepage.h"
#include "worker/settingspath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using TestSupport::child;

namespace {

const char kNoService[] = "Attention: No firmware service is set: add its https address as serviceAddress in the "
                          "[CloudFirmware] group of config.ini.";
const QString kLongDone = QStringLiteral("Validation successful! The file starts to programm into the device.When "
                                         "the ACT and System lights flicker out, the device upgrade is complete.  ");

// The image as the service stores it: enciphered with the tests' image key.
QByteArray enciphered(const QByteArray &plain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.bin");
    QFile file(path);
    if (!TestImages::writeEnciphered(plain, path) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

QByteArray offer(const QString &version, const QString &url, const QString &md5, const QString &filename)
{
    return QStringLiteral(R"({"url":"%1","md5":"%2","version":"%3","filename":"%4"})")
        .arg(url, md5, version, filename)
        .toUtf8();
}

// Every file under dir, relative, with its content's digest.
QMap<QString, QString> filesUnder(const QString &dir)
{
    QMap<QString, QString> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(dir).relativeFilePath(path), md5(file.readAll()));
    }
    return files;
}

} // namespace

class TestCloudRow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void querySent_data();
    void querySent();
    void noServiceSendsNothing_data();
    void noServiceSendsNothing();
    void versionOutcomes_data();
    void versionOutcomes();
    void errorAnswers_data();
    void errorAnswers();
    void downloadFailures_data();
    void downloadFailures();
    void digestCheck_data();
    void digestCheck();
    void hostileOffers_data();
    void hostileOffers();
    void unwritableFolderDownloadsNothing_data();
    void unwritableFolderDownloadsNothing();
    void fullDiskDuringTheDownloadSaysSo();
    void largeImageArrivesWhole_data();
    void largeImageArrivesWhole();
    void partIsNeverOpenedThroughALink();
    void downloadShowsProgressAndStops_data();
    void downloadShowsProgressAndStops();
    void silentServiceCanBeStopped();
    void busyWindowStaysForTheDevice();
    void passwordClosedStaysReady();
    void rejectedPasswordRepeatsTheCloudUpgrade();
    void upgradeOnTheSimulator_data();
    void upgradeOnTheSimulator();

private:
    WindowFixture *f = nullptr;
    korvenaMain *window = nullptr;
    HttpsServer *server = nullptr;
    QByteArray image;

    QPushButton *button() { return child<QPushButton>(window, "checkForUpdate_btn"); }
    QString tip() { return TestSupport::labelText(window, "checkUpdateTip_label"); }
    QString folder() { return SettingsFile::firmwareDownloadFolder(); }
    CloudRow *row() { return KorvenaMainProbe::maintenancePage(window)->cloudRow(); }
    // As a status record leaves it for this row.
    void showDevice(const QString &serial, const QString &firmware, const QString &hardware, const QString &model)
    {
        GET_DEVICE_INFO &info = KorvenaMainProbe::lastDeviceInfo(window);
        info.serialNumber = serial;
        info.swver = firmware;
        info.hwver = hardware;
        info.productName = model;
        child<QLabel>(window, "firmwareVerNow_label")->setText(firmware);
    }
    // Clicks the row's button and waits until its outcome has been handled
    // (nothing runs any more, and the button is enabled again).
    bool clickAndWait(int timeoutMs = 20000)
    {
        button()->click();
        return QTest::qWaitFor([this] { return !row()->transferring() && button()->isEnabled(); },
                               TestTime::ms(timeoutMs));
    }
    // A newer image offered at /files/<name> with its digest; the button
    // then shows "Upgrade Now".
    bool downloadReady(const QString &name = "fw.bin", const QString &filename = "fw")
    {
        server->serve("/files/" + name.toLatin1(), HttpsServer::Response::ok(image, "application/octet-stream"));
        server->serve("/v1/things/S1/firmware",
                      HttpsServer::Response::json(offer("v1.8", server->base() + "/files/" + name, md5(image), filename)));
        return clickAndWait() && button()->text() == "Upgrade Now";
    }
    void setNfc(bool nfc)
    {
        KorvenaMainProbe::connectionType(window) = nfc ? CONN_NFC : CONN_SERIAL;
        KorvenaMainProbe::nfcMode(window) = nfc;
    }
};

void TestCloudRow::init()
{
    f = new WindowFixture;
    // Short enough for the hang cases, long against a loaded machine.
    f->timing.set(Timing::CloudReplyWait, 1500);
    TestCa::instance().trust();
    server = new HttpsServer;
    QVERIFY(server->start(TestCa::instance().serverCertificate, TestCa::instance().serverKey));
    SettingsFile().setCloudServiceAddress(server->base());
    SettingsFile().setImageKey(TestImages::testKey());
    image = enciphered(TestImages::sensorImage());
    QVERIFY(!image.isEmpty());
    window = f->open();
    showDevice("S1", "01.07", "0103", "SV500");
}

void TestCloudRow::cleanup()
{
    delete f;
    f = nullptr;
    window = nullptr;
    delete server;
    server = nullptr;
}

void TestCloudRow::querySent_data()
{
    QTest::addColumn<QStringList>("device");  // serial, firmware, hardware, model
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("ordinary values") << QStringList{"SV500G0023010027", "01.07", "0103", "SV500"}
                                     << QByteArray("/v1/things/SV500G0023010027/firmware?firmware=01.07&hardware=0103"
                                                   "&deviceType=SV500");
    QTest::newRow("no status record yet")
        << QStringList{"", "", "", ""} << QByteArray("/v1/things//firmware?firmware=&hardware=&deviceType=");
    QTest::newRow("device texts with separators")
        << QStringList{"../admin?x=1#", "01.07&hardware=9", "01 03", "SV500/../HB"}
        << QByteArray("/v1/things/..%2Fadmin%3Fx%3D1%23/firmware?firmware=01.07%26hardware%3D9&hardware=01%2003"
                      "&deviceType=SV500%2F..%2FHB");
}

void TestCloudRow::querySent()
{
    QFETCH(QStringList, device);
    QFETCH(QByteArray, target);
    showDevice(device.at(0), device.at(1), device.at(2), device.at(3));
    // Not JSON: the row only becomes idle again.
    server->serve(HttpsServer::Request{"GET", target, {}, {}}.path(), HttpsServer::Response::ok("plain", "text/plain"));
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");

    button()->click();
    // While the service is asked, the tip says so and the button stops it.
    QVERIFY(row()->transferring());
    QVERIFY(button()->isEnabled());
    QCOMPARE(button()->text(), QString("Cancel"));
    QCOMPARE(tip(), QString("Asking the firmware service for a newer firmware..."));
    QTRY_VERIFY_WITH_TIMEOUT(!row()->transferring() && button()->isEnabled(), TestTime::ms(20000));

    QCOMPARE(server->requests.size(), 1);
    const HttpsServer::Request &request = server->requests.at(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.target, target);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(request.body.isEmpty());
    QCOMPARE(request.header("Content-Length").toInt(), 0);
    QVERIFY(!request.hasHeader("Authorization"));
    QVERIFY(!request.hasHeader("Cookie"));
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(tip(), QString("earlier tip"));
    QVERIFY(f->boxes.seen.isEmpty());
    QCOMPARE(server->failedHandshakes, 0);
}

void TestCloudRow::noServiceSendsNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("absent") << QString();
    QTest::newRow("http") << "http://127.0.0.1:%1";
    QTest::newRow("no scheme") << "127.0.0.1:%1";
}

void TestCloudRow::noServiceSendsNothing()
{
    QFETCH(QString, address);
    SettingsFile().setCloudServiceAddress(QString(address).replace("%1", QString::number(server->serverPort())));
    server->serve("/v1/things/S1/firmware", HttpsServer::Response::json(offer("v1.7", "", "", "")));
    button()->click();
    QCOMPARE(f->boxes.seen, QStringList{kNoService});
    QVERIFY(button()->isEnabled());
    QCOMPARE(button()->text(), QString("Up to date"));

    // A known query afterwards is the first the server sees.
    SettingsFile().setCloudServiceAddress(server->base());
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->requests.at(0).path(), QByteArray("/v1/things/S1/firmware"));
    QCOMPARE(tip(), QString("Your device is up to date."));
}

void TestCloudRow::versionOutcomes_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("requests");
    QTest::newRow("newer, v kept in the tip") << "v1.8" << "Upgrade Now" << "New Version Available: v1.8" << 2;
    QTest::newRow("newer major") << "2.0" << "Upgrade Now" << "New Version Available: 2.0" << 2;
    QTest::newRow("equal") << "v1.7" << "Up to date" << "Your device is up to date." << 1;
    QTest::newRow("third part ignored") << "1.07.9" << "Up to date" << "Your device is up to date." << 1;
    QTest::newRow("upper-case V") << "V1.8" << "Up to date" << "Your device is up to date." << 1;
    QTest::newRow("no point: no decision") << "v18" << "Check" << "earlier tip" << 1;
}

void TestCloudRow::versionOutcomes()
{
    QFETCH(QString, version);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    QFETCH(int, requests);
    button()->setText("Check");
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");
    server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer(version, server->base() + "/files/fw.bin", md5(image), "fw")));
    QVERIFY(clickAndWait());
    QCOMPARE(button()->text(), caption);
    QCOMPARE(this->tip(), tip);
    QCOMPARE(server->requests.size(), requests);
    QCOMPARE(row()->firmwareInfo().value("version").toString(), version);
    if (requests == 2) {
        QCOMPARE(server->requests.at(1).target, QByteArray("/files/fw.bin"));
        // The download carries no header of the program's own.
        QVERIFY(!server->requests.at(1).hasHeader("Content-Type"));
        QCOMPARE(filesUnder(folder()), (QMap<QString, QString>{{"fw.bin.part", md5(image)}}));
    } else {
        QVERIFY(!QDir(folder()).exists() || QDir(folder()).isEmpty());
    }
    QVERIFY(f->boxes.seen.isEmpty());
    QCOMPARE(f->requests.size(), 0);
}

void TestCloudRow::errorAnswers_data()
{
    QTest::addColumn<int>("status");  // 0: the server hangs
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("untrusted");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("tip");
    const QByteArray html = HttpsServer::Response::notFound().body;
    QTest::newRow("VERSION_ILLEGAL") << 400 << QByteArray(R"({"code":"VERSION_ILLEGAL"})") << false << ""
                                     << "Your device is up to date.";
    QTest::newRow("Error downloading") << 500 << QByteArray("Error downloading firmware") << false
                                       << "Image download failed" << "earlier tip";
    QTest::newRow("404 HTML page") << 404 << html << false << "Network connection error!" << "earlier tip";
    QTest::newRow("503 without body") << 503 << QByteArray() << false << "Network connection error!"
                                      << "earlier tip";
    QTest::newRow("certificate of another authority") << 200 << QByteArray(R"({"version":"v9.9"})") << true
                                                      << "Network connection error!" << "earlier tip";
    QTest::newRow("hang") << 0 << QByteArray() << false << "Network connection error!" << "earlier tip";
}

void TestCloudRow::errorAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, untrusted);
    QFETCH(QString, box);
    QFETCH(QString, tip);
    HttpsServer other;
    if (untrusted) {
        QVERIFY(other.start(TestCa::instance().untrustedCertificate, TestCa::instance().untrustedKey));
        SettingsFile().setCloudServiceAddress(other.base());
    }
    HttpsServer &answering = untrusted ? other : *server;
    HttpsServer::Response response = HttpsServer::Response::error(status, "Error", body, "text/html");
    if (status == 0)
        response.mode = HttpsServer::Response::Hang;
    if (status == 200)
        response = HttpsServer::Response::json(body);
    answering.serve("/v1/things/S1/firmware", response);
    button()->setText("Check");
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");

    QVERIFY(clickAndWait());
    QCOMPARE(f->boxes.seen, box.isEmpty() ? QStringList() : QStringList{"Attention: " + box});
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(this->tip(), tip);
    // The certificate was refused: no request was read.
    QCOMPARE(answering.requests.size(), untrusted ? 0 : 1);
    QVERIFY(row()->firmwareInfo().isEmpty());
}

void TestCloudRow::downloadFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("box");
    const QByteArray html = HttpsServer::Response::notFound().body;
    QTest::newRow("404 HTML page") << 404 << html << int(HttpsServer::Response::Complete)
                                   << "Network connection error!";
    QTest::newRow("Error downloading") << 500 << QByteArray("<html>Error downloading</html>")
                                       << int(HttpsServer::Response::Complete) << "Image download failed";
    QTest::newRow("broken off") << 200 << QByteArray() << int(HttpsServer::Response::BreakOff)
                                << "Network connection error!";
    QTest::newRow("hang midway") << 200 << QByteArray() << int(HttpsServer::Response::HangMidway)
                                 << "Network connection error!";
}

void TestCloudRow::downloadFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, mode);
    QFETCH(QString, box);
    HttpsServer::Response response = HttpsServer::Response::error(status, "Error", body, "text/html");
    if (status == 200) {
        response = HttpsServer::Response::ok(image, "application/octet-stream");
        response.breakAfter = image.size() / 2;
    }
    response.mode = HttpsServer::Response::Mode(mode);
    server->serve("/files/fw.bin", response);
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", md5(image), "fw")));
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");

    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + box});
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(tip(), QString("earlier tip"));
    // Neither the error page nor a part of the image is kept.
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>()));

    // Idle: the next click asks the service again rather than checking a file.
    server->serve("/v1/things/S1/firmware", HttpsServer::Response::json(offer("v1.7", "", "", "")));
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(server->requests.at(2).path(), QByteArray("/v1/things/S1/firmware"));
    QCOMPARE(f->boxes.seen.size(), 1);
    QCOMPARE(f->requests.size(), 0);
}

void TestCloudRow::digestCheck_data()
{
    QTest::addColumn<QString>("offered");  // %1: the image's digest
    QTest::addColumn<bool>("changeFile");
    QTest::addColumn<bool>("matches");
    QTest::newRow("lower case") << "%1" << false << true;
    QTest::newRow("upper case") << "%1" << false << true;
    QTest::newRow("trailing blank") << "%1 " << false << false;
    QTest::newRow("another digest") << "0123456789abcdef0123456789abcdef" << false << false;
    QTest::newRow("image changed after the download") << "%1" << true << false;
}

void TestCloudRow::digestCheck()
{
    QFETCH(QString, offered);
    QFETCH(bool, changeFile);
    QFETCH(bool, matches);
    QString digest = QString(offered).replace("%1", md5(image));
    if (QByteArray(QTest::currentDataTag()) == "upper case")
        digest = digest.toUpper();
    // An older image of the same name, from an earlier download.
    QVERIFY(QDir().mkpath(folder()));
    QFile old(folder() + "/fw.bin");
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older image");
    old.close();
    server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", digest, "fw")));
    QVERIFY(clickAndWait());
    QCOMPARE(button()->text(), QString("Upgrade Now"));
    QByteArray onDisk = image;
    if (changeFile) {
        QFile part(folder() + "/fw.bin.part");
        QVERIFY(part.open(QIODevice::Append));
        part.write("x");
        onDisk += "x";
    }

    button()->click();
    // A known request afterwards shows what the click sent before it.
    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    if (!matches) {
        QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_READ_STATUS});
        QCOMPARE(f->boxes.seen, QStringList{"Attention: fw MD5 verification failed! " + md5(onDisk)});
        QCOMPARE(button()->text(), QString("Up to date"));
        QVERIFY(tip().isEmpty());
        QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
        // The unchecked download is gone; the older image stays.
        QCOMPARE(filesUnder(folder()), (QMap<QString, QString>{{"fw.bin", md5("older image")}}));
        return;
    }
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_READ_STATUS}));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"imageName", QDir(folder()).filePath("fw.bin")}}));
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>{{"fw.bin", md5(image)}}));
    QVERIFY(f->boxes.seen.isEmpty());
    QCOMPARE(button()->text(), QString("Upgrade Now"));
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isVisible());
    KorvenaMainProbe::upgradeWnd(window)->close();
}

void TestCloudRow::hostileOffers_data()
{
    QTest::addColumn<QString>("url");  // %1: the server's port
    QTest::addColumn<QString>("filename");
    QTest::addColumn<bool>("otherHosts");
    QTest::addColumn<QString>("saved");  // the image's name in the download folder; empty: refused
    QTest::newRow("encoded separator in the name") << "https://127.0.0.1:%1/files/..%2Fx" << "x" << false << "";
    QTest::newRow("another host") << "https://localhost:%1/files/fw.bin" << "fw" << false << "";
    QTest::newRow("another host, allowed") << "https://localhost:%1/files/fw.bin" << "fw" << true << "fw.bin";
    QTest::newRow("plain http") << "http://127.0.0.1:%1/files/fw.bin" << "fw" << false << "";
    QTest::newRow("config.ini as the download's name") << "https://127.0.0.1:%1/files/config.ini" << "config" << false
                                                       << "config.ini";
    QTest::newRow("filename ../x") << "https://127.0.0.1:%1/files/fw.bin" << "../x" << false << "fw.bin";
    QTest::newRow("filename config.ini") << "https://127.0.0.1:%1/files/fw.bin" << "config.ini" << false
                                         << "fw.bin";
}

// Whatever the service answers, the program writes only into its download
// folder, under a plain name, and sends the image it checked there.
void TestCloudRow::hostileOffers()
{
    QFETCH(QString, url);
    QFETCH(QString, filename);
    QFETCH(bool, otherHosts);
    QFETCH(QString, saved);
    SettingsFile().setCloudAllowOtherDownloadHosts(otherHosts);
    const QString settingsDir = f->settingsDir.path();
    const QMap<QString, QString> before = filesUnder(settingsDir);
    const bool besideBefore = QFile::exists(settingsDir + "/../x");
    const QString target = url.arg(server->serverPort());
    for (const QByteArray path : {QByteArray("/files/fw.bin"), QByteArray("/files/..%2Fx"), QByteArray("/files/config.ini"),
                                  QByteArray("/x")})
        server->serve(path, HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware", HttpsServer::Response::json(offer("v1.8", target, md5(image), filename)));
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");

    QVERIFY(clickAndWait());
    if (saved.isEmpty()) {
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(f->boxes.seen, QStringList{"Attention: Image download failed"});
        QCOMPARE(button()->text(), QString("Up to date"));
        QCOMPARE(tip(), QString("earlier tip"));
        QCOMPARE(filesUnder(settingsDir), before);
        return;
    }
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(button()->text(), QString("Upgrade Now"));
    button()->click();
    window->sendRequest(ACCESS_READ_STATUS, QVariantList());
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_READ_STATUS}));
    QCOMPARE(f->requests.map(0).value("imageName").toString(), QDir(folder()).filePath(saved));
    QMap<QString, QString> expected = before;
    expected.insert("firmware/" + saved, md5(image));
    QCOMPARE(filesUnder(settingsDir), expected);
    // Nor where "../x" would lead from the download folder or from the
    // settings folder.
    QVERIFY(!QFile::exists(settingsDir + "/x"));
    QCOMPARE(QFile::exists(settingsDir + "/../x"), besideBefore);
    KorvenaMainProbe::upgradeWnd(window)->close();
}

void TestCloudRow::unwritableFolderDownloadsNothing_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file of the folder's name") << "file" << "a file holds the folder's name";
    QTest::newRow("the program on a read-only disk") << "read-only" << "Read-only file system";
}

// The download folder cannot be made or written: nothing is fetched, and a
// box says why; the button went back to "Up to date" without a word, which
// reads as "nothing newer". The row is ready for another query.
void TestCloudRow::unwritableFolderDownloadsNothing()
{
    QFETCH(QString, blocked);
    QFETCH(QString, reason);
    std::unique_ptr<SmallFileSystem> disk;
    if (blocked == "file") {
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
    } else {
        // The settings file beside the program, on a disk that turns
        // read-only once it is there.
        disk = std::make_unique<SmallFileSystem>();
        if (!disk->mounted())
            QSKIP(qPrintable(disk->reason()));
        QVERIFY(QFile::copy(SettingsPath::filePath(), disk->filePath("config.ini")));
        SettingsPath::setDirectory(disk->path());
        QVERIFY(disk->makeReadOnly());
    }
    server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", md5(image), "fw")));
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");
    QVERIFY(clickAndWait());
    // The offer was asked for; the image was not.
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).startsWith("Attention: The firmware image could not be stored in the download "
                                            "folder (" + QDir::toNativeSeparators(folder()) + "): "),
             qPrintable(f->boxes.seen.at(0)));
    QVERIFY2(f->boxes.seen.at(0).endsWith(reason), qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(tip(), QString("earlier tip"));
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(server->requests.at(1).path(), QByteArray("/v1/things/S1/firmware"));
    // The fixture's folder again before the disk goes.
    SettingsPath::setDirectory(f->settingsDir.path());
}

// The disk fills while the image arrives: the box says the image could not
// be stored, and why, rather than blaming the network; nothing of it stays.
void TestCloudRow::fullDiskDuringTheDownloadSaysSo()
{
    QVERIFY(image.size() > 64);
    server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", md5(image), "fw")));
    {
        FileSizeLimit limit(image.size() / 2);
        QVERIFY(limit.active());
        QVERIFY(clickAndWait());
    }
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).startsWith("Attention: The firmware image could not be stored in the download "
                                            "folder ("),
             qPrintable(f->boxes.seen.at(0)));
    QVERIFY2(f->boxes.seen.at(0).endsWith("): File too large"), qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>()));
}

void TestCloudRow::largeImageArrivesWhole_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("diskLimit");  // bytes the disk takes; 0: no limit
    // The image reaches the disk in large blocks while it arrives, the rest
    // once the reply has finished.
    QTest::newRow("less than a block") << (100 << 10) << 0;
    QTest::newRow("one block exactly") << (256 << 10) << 0;
    QTest::newRow("blocks and a rest") << ((2 << 20) + 777) << 0;
    QTest::newRow("disk full after the first blocks") << ((2 << 20) + 777) << (600 << 10);
    QTest::newRow("disk full in the rest") << ((1 << 20) + 4000) << ((1 << 20) + 10);
}

// An image of many network pieces is stored byte for byte, and a disk that
// fills on the way says so, whichever write meets it.
void TestCloudRow::largeImageArrivesWhole()
{
    QFETCH(int, size);
    QFETCH(int, diskLimit);
    image.resize(size);
    quint32 x = 2463534242u;
    for (int i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        image[i] = char(x);
    }
    if (diskLimit == 0) {
        QVERIFY(downloadReady());
        QCOMPARE(filesUnder(folder()), (QMap<QString, QString>{{"fw.bin.part", md5(image)}}));
        QVERIFY(f->boxes.seen.isEmpty());
        return;
    }
    server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", md5(image), "fw")));
    {
        FileSizeLimit limit(diskLimit);
        QVERIFY(limit.active());
        QVERIFY(clickAndWait());
    }
    QCOMPARE(f->boxes.seen.size(), 1);
    QVERIFY2(f->boxes.seen.at(0).endsWith("): File too large"), qPrintable(f->boxes.seen.at(0)));
    QCOMPARE(button()->text(), QString("Up to date"));
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>()));
}

// Whatever holds the part's name (here a link someone planted, pointing at
// another file) is not written through: the download makes its part anew,
// and the file the link pointed at keeps its content.
void TestCloudRow::partIsNeverOpenedThroughALink()
{
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QVERIFY(QDir().mkpath(folder()));
    QVERIFY(QFile::link(victim, folder() + "/fw.bin.part"));
    QVERIFY(downloadReady());
    QCOMPARE(QFile(victim).size(), qint64(12));
    QFile victimAgain(victim);
    QVERIFY(victimAgain.open(QIODevice::ReadOnly));
    QCOMPARE(victimAgain.readAll(), QByteArray("not an image"));
    const QFileInfo part(folder() + "/fw.bin.part");
    QVERIFY(!part.isSymLink());
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>{{"fw.bin.part", md5(image)}}));
}

void TestCloudRow::downloadShowsProgressAndStops_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("arrived");  // bytes the server sends before it stalls
    QTest::newRow("an image of 8 MB, a quarter come") << 8000000 << 2000000;
    QTest::newRow("an image of 600 kB, half come") << (600 << 10) << (300 << 10);
}

// A large image takes its time: the tip says how much of it has come and of
// how much, and the button stops the download; nothing of the image stays,
// and the row is idle again, ready to ask the service anew.
void TestCloudRow::downloadShowsProgressAndStops()
{
    QFETCH(int, size);
    QFETCH(int, arrived);
    // The image stalls for as long as the test needs.
    f->timing.set(Timing::CloudReplyWait, 60000);
    image = QByteArray(size, 'i');
    HttpsServer::Response stalled = HttpsServer::Response::ok(image, "application/octet-stream");
    stalled.mode = HttpsServer::Response::HangMidway;
    stalled.breakAfter = arrived;
    server->serve("/files/fw.bin", stalled);
    server->serve("/v1/things/S1/firmware",
                  HttpsServer::Response::json(offer("v1.8", server->base() + "/files/fw.bin", md5(image), "fw")));
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");

    button()->click();
    // Every byte that came is counted, the last piece before the stall too.
    QTRY_COMPARE_WITH_TIMEOUT(tip(), "Downloading v1.8: " + DownloadProgress::amount(arrived, size),
                              TestTime::ms(20000));
    QCOMPARE(server->requests.size(), 2);
    QVERIFY(row()->transferring());
    QVERIFY(button()->isEnabled());
    QCOMPARE(button()->text(), QString("Cancel"));
    QVERIFY(QFile::exists(folder() + "/fw.bin.part"));

    button()->click();
    QVERIFY(!row()->transferring());
    // Cancelled is not up to date: the row says what was stopped and what
    // the device runs, and the button asks the service again. It said "Up
    // to date" before.
    QCOMPARE(button()->text(), QString("Check for Update"));
    QVERIFY(button()->isEnabled());
    const QString firmware = TestSupport::labelText(window, "firmwareVerNow_label");
    QVERIFY(!firmware.isEmpty());
    QCOMPARE(tip(), "Download cancelled. The device runs " + firmware + ".");
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>()));

    // The stopped reply's end reaches the row no more: the next query's
    // outcome is all that shows, and no box.
    server->serve("/v1/things/S1/firmware", HttpsServer::Response::json(offer("v1.7", "", "", "")));
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(server->requests.at(2).path(), QByteArray("/v1/things/S1/firmware"));
    QCOMPARE(tip(), QString("Your device is up to date."));
    QVERIFY(f->boxes.seen.isEmpty());
    QCOMPARE(filesUnder(folder()), (QMap<QString, QString>()));
    QCOMPARE(f->requests.size(), 0);
}

// A service that takes the query and never answers holds it for the whole
// reply wait: the button stops it, and the row is as the click found it.
void TestCloudRow::silentServiceCanBeStopped()
{
    f->timing.set(Timing::CloudReplyWait, 60000);
    HttpsServer::Response silent;
    silent.mode = HttpsServer::Response::Hang;
    server->serve("/v1/things/S1/firmware", silent);
    button()->setText("Check");
    child<QLabel>(window, "checkUpdateTip_label")->setText("earlier tip");
    QSignalSpy received(server, &HttpsServer::requestReceived);

    button()->click();
    QCOMPARE(button()->text(), QString("Cancel"));
    QCOMPARE(tip(), QString("Asking the firmware service for a newer firmware..."));
    QVERIFY(received.wait(TestTime::ms(20000)));
    QVERIFY(row()->transferring());

    button()->click();
    QVERIFY(!row()->transferring());
    QCOMPARE(button()->text(), QString("Check"));
    QCOMPARE(tip(), QString("earlier tip"));
    QVERIFY(button()->isEnabled());
    QVERIFY(f->boxes.seen.isEmpty());

    server->serve("/v1/things/S1/firmware", HttpsServer::Response::json(offer("v1.7", "", "", "")));
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(tip(), QString("Your device is up to date."));
    QCOMPARE(button()->text(), QString("Up to date"));
    QVERIFY(f->boxes.seen.isEmpty());
}

// The busy window belongs to device requests: a cloud answer leaves it as it is.
void TestCloudRow::busyWindowStaysForTheDevice()
{
    window->onWaitingVisible(true);
    server->serve("/v1/things/S1/firmware", HttpsServer::Response::error(500, "Error", "Error downloading"));
    QVERIFY(clickAndWait());
    QCOMPARE(f->boxes.seen, QStringList{"Attention: Image download failed"});
    QVERIFY(downloadReady());
    QCOMPARE(server->requests.size(), 3);
    QVERIFY(KorvenaMainProbe::waitingWnd(window)->isVisible());
    window->onWaitingVisible(false);
}

void TestCloudRow::passwordClosedStaysReady()
{
    setNfc(true);
    QVERIFY(downloadReady());
    f->password.pressClose();
    button()->click();
    QVERIFY(f->sendMarker());
    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_NONE});
    QCOMPARE(button()->text(), QString("Upgrade Now"));
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());

    // The answerer takes each showing once: let it see the dialog closed.
    QTRY_VERIFY(!KorvenaMainProbe::passwordVerify(window)->property("answeredByTest").toBool());
    f->password.enter("123456");
    button()->click();
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_NONE, ACCESS_UPGRADE}));
    QCOMPARE(f->requests.map(1),
             (QVariantMap{{"imageName", QDir(folder()).filePath("fw.bin")}, {"password", "123456"}}));
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(1).operation, QString("checkForUpdate_btn"));
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isVisible());
    QVERIFY(child<QLabel>(KorvenaMainProbe::upgradeWnd(window), "label")
                ->text()
                .startsWith("Upgrading. Please keep the device close to the NFC reader"));
    KorvenaMainProbe::upgradeWnd(window)->close();
}

// The sensor rejected the password of a cloud upgrade: asked again, the
// same downloaded image goes out, not the file of the row above.
void TestCloudRow::rejectedPasswordRepeatsTheCloudUpgrade()
{
    setNfc(true);
    child<QLineEdit>(window, "browse_lineedit")->setText("/elsewhere/SV500-local.bin");
    QVERIFY(downloadReady());
    f->password.enter("111111");
    f->password.enter("222222");
    button()->click();
    QTRY_VERIFY(!KorvenaMainProbe::passwordVerify(window)->property("answeredByTest").toBool());
    window->onCommandError(3, CMDERR_NFC_WRITE, QString());

    const QString downloaded = QDir(folder()).filePath("fw.bin");
    QCOMPARE(f->password.asked.size(), 2);
    QCOMPARE(f->password.asked.at(1).operation, QString("checkForUpdate_btn"));
    QVERIFY(f->password.asked.at(1).wrongPassword);
    QCOMPARE(f->requests.kinds(), (QList<int>{ACCESS_UPGRADE, ACCESS_UPGRADE}));
    QCOMPARE(f->requests.map(0), (QVariantMap{{"imageName", downloaded}, {"password", "111111"}}));
    QCOMPARE(f->requests.map(1), (QVariantMap{{"imageName", downloaded}, {"password", "222222"}}));
    KorvenaMainProbe::upgradeWnd(window)->close();
}

void TestCloudRow::upgradeOnTheSimulator_data()
{
    QTest::addColumn<bool>("nfc");
    QTest::newRow("cabled SV500") << false;
    QTest::newRow("SV500 behind the NFC reader") << true;
}

// End to end: the query with the device's own identity, the download, the
// check, and the upgrade through the worker to the simulated sensor.
void TestCloudRow::upgradeOnTheSimulator()
{
    QFETCH(bool, nfc);
    // What init() showed goes: the device's own record fills these.
    KorvenaMainProbe::lastDeviceInfo(window) = GET_DEVICE_INFO();
    child<QLabel>(window, "firmwareVerNow_label")->clear();
    CabledDevice *cabled = nullptr;
    NfcSimPort *reader = nullptr;
    if (nfc) {
        reader = f->connectNfc();
        QVERIFY(reader);
    } else {
        cabled = f->connectCabled("SV500");
        QVERIFY(cabled);
    }
    const GET_DEVICE_INFO device = KorvenaMainProbe::lastDeviceInfo(window);
    QVERIFY(!device.serialNumber.isEmpty());
    QVERIFY2(device.swver.contains('.'), qPrintable(device.swver));
    // The sensor status view fills this label from the record; until it
    // exists, the test does it with the record's own value.
    auto *label = child<QLabel>(window, "firmwareVerNow_label");
    if (label->text().isEmpty())
        label->setText(device.swver);
    QCOMPARE(label->text(), device.swver);
    const QString newer = QString("v%1.0").arg(device.swver.section('.', 0, 0).toInt() + 1);

    const QByteArray query = "/v1/things/" + QUrl::toPercentEncoding(device.serialNumber) + "/firmware";
    server->serve("/files/SV500.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
    server->serve(query, HttpsServer::Response::json(
                             offer(newer, server->base() + "/files/SV500.bin", md5(image), "SV500")));
    f->requests.clear();
    QVERIFY(clickAndWait());
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(server->requests.at(0).target,
             query + "?firmware=" + QUrl::toPercentEncoding(device.swver) + "&hardware="
                 + QUrl::toPercentEncoding(device.hwver) + "&deviceType=" + QUrl::toPercentEncoding(device.productName));
    QCOMPARE(button()->text(), QString("Upgrade Now"));
    QCOMPARE(tip(), "New Version Available: " + newer);

    if (nfc)
        f->password.enter("123456");
    button()->click();
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isVisible());
    QVERIFY(f->waitIdle(TestTime::ms(60000)));
    QTRY_COMPARE_WITH_TIMEOUT(f->boxes.seen.size(), 1, TestTime::ms(30000));

    QCOMPARE(f->requests.kinds(), QList<int>{ACCESS_UPGRADE});
    QVariantMap expected{{"imageName", QDir(folder()).filePath("SV500.bin")}};
    if (nfc)
        expected.insert("password", "123456");
    QCOMPARE(f->requests.map(0), expected);
    QCOMPARE(f->boxes.seen, QStringList{"Attention: " + kLongDone});
    if (nfc)
        QCOMPARE(reader->device()->firmwareCount(), 1);
    else
        QVERIFY(cabled->imageComplete());
    // The upgrade completed: the row is idle again.
    QCOMPARE(button()->text(), QString("Up to date"));
    QVERIFY(tip().isEmpty());
    QVERIFY(KorvenaMainProbe::upgradeWnd(window)->isHidden());
}

QTEST_MAIN(TestCloudRow)
#include "tst_cloudrow.moc"
