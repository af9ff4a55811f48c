// A 2 MiB firmware image downloaded by the program's image download (the
// same code the maintenance page runs: a GET through a network access manager,
// written in large blocks into its ".part" file) side by side with curl
// fetching the same file from the same local HTTPS server in the same run.
// The server runs on a thread of its own, with a certificate of the tests'
// authority that both clients trust (curl through --cacert). Each round is a
// new connection with its own TLS handshake for both; medians.
//
// Both clients start each timed round alike: neither file of the last round
// is left (a download does not meet an old image under its ".part" name, and
// curl would cut its old output down inside its own time), and the disk has
// taken in what came before, so that one client's writes and removals are
// not paid inside the other's time. The rounds go program, curl, curl,
// program, and so on, so that each client follows itself as often as it
// follows the other.
//
// curl's time is its own time_total (from its start of the transfer to the
// last byte), so its process start is not counted against it.
//
// Printed: program / curl (goal <= 1.2).
//
// Run: build/bench/cloud_download/bench_cloud_download [rounds (41)]

#include "pages/maintenance/core/imagedownload.h"
#include "tests/support/httpsserver.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

constexpr int kImageBytes = 2 * 1024 * 1024;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray md5Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
}

// Milliseconds from the request to the closed file; negative on failure.
double programRound(QNetworkAccessManager &manager, const QUrl &url, const QString &folder)
{
    ImageDownload download;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    if (!download.start(&manager, url, folder, QStringLiteral("fw.bin"), 30000))
        return -1;
    QObject::connect(download.reply(), &QNetworkReply::readyRead, [&download] { download.takeData(); });
    QObject::connect(download.reply(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = download.finish();
    const double ms = clock.nsecsElapsed() / 1e6;
    return ok ? ms : -1;
}

// curl's own time_total in milliseconds; negative on failure.
double curlRound(const QUrl &url, const QString &caFile, const QString &out)
{
    QProcess curl;
    QEventLoop loop;
    QObject::connect(&curl, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
    curl.start(QStringLiteral("curl"), {"--silent", "--show-error", "--fail", "--cacert", caFile, "--output", out,
                                         "--write-out", "%{time_total}", url.toString()});
    if (!curl.waitForStarted(10000))
        return -1;
    loop.exec();
    if (curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    bool ok = false;
    const double seconds = QString::fromLatin1(curl.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? seconds * 1000.0 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;

    const TestCa &ca = TestCa::instance();
    ca.trust();
    QByteArray image(kImageBytes, Qt::Uninitialized);
    for (int i = 0; i < kImageBytes; i += 4) {
        const quint32 word = QRandomGenerator::global()->generate();
        std::memcpy(image.data() + i, &word, 4);
    }
    const QByteArray expected = QCryptographicHash::hash(image, QCryptographicHash::Md5);

    // The server on its own thread.
    QThread serverThread;
    QObject context;
    context.moveToThread(&serverThread);
    serverThread.start();
    HttpsServer *server = nullptr;
    QMetaObject::invokeMethod(&context, [&] {
        server = new HttpsServer;
        server->serve("/files/fw.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
        if (!server->start(ca.serverCertificate, ca.serverKey)) {
            delete server;
            server = nullptr;
        }
    }, Qt::BlockingQueuedConnection);
    if (!server) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const QUrl url(server->base() + QStringLiteral("/files/fw.bin"));

    QTemporaryDir dir;
    // One manager for the whole run, as the window keeps one; the server
    // closes every connection, so each round has its own handshake.
    QNetworkAccessManager manager;
    std::vector<double> program, curl;
    const QString part = dir.filePath("fw.bin.part"), curlOut = dir.filePath("curl.bin");
    // A round's time, or -1 when it failed or its file is not the image.
    const auto settled = [&](auto round, const QString &out) {
        QFile::remove(part);
        QFile::remove(curlOut);
        ::sync();
        const double ms = round();
        return ms >= 0 && md5Of(out) == expected ? ms : -1;
    };
    const auto programTime = [&] {
        return settled([&] { return programRound(manager, url, dir.path()); }, part);
    };
    const auto curlTime = [&] { return settled([&] { return curlRound(url, ca.authorityFile, curlOut); }, curlOut); };
    for (int i = 0; i < rounds; ++i) {
        double p = -1, c = -1;
        if (i % 2 == 0) {
            p = programTime();
            c = curlTime();
        } else {
            c = curlTime();
            p = programTime();
        }
        if (p < 0 || c < 0) {
            std::fprintf(stderr, "round %d failed (program %.1f ms, curl %.1f ms)\n", i + 1, p, c);
            return 1;
        }
        program.push_back(p);
        curl.push_back(c);
    }

    QMetaObject::invokeMethod(&context, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    const double p = median(program), c = median(curl);
    std::printf("2 MiB image over HTTPS from 127.0.0.1, medians of %d rounds: program %.1f ms, curl %.1f ms\n",
                rounds, p, c);
    std::printf("ratio program / curl: %.3f (goal <= 1.2)\n", p / c);
    return 0;
}
