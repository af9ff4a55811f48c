/*
 * Makes throwaway certificates with the openssl command and answers HTTPS requests from a table of
 * prepared responses. TestCa runs openssl inside its temporary folder and loads the results into
 * Qt objects; a failure there ends the process through qFatal. start() stores one certificate and
 * key, and incomingConnection() puts them on each accepted socket. The bytes of a socket gather in
 * pending until readRequest() can cut a whole request out of them. That request is recorded and
 * signalled first, and then answer() looks its path up in responses.
 */
#include "httpsserver.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

void openssl(const QString &dir, const QStringList &arguments)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    // openssl's error text then arrives in the same stream as its output, so the readAll() in the
    // failure message below carries it.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // A program that could not be started fails here too, since waitForFinished() then returns
    // false. The exit code means something only after a normal exit, so the status is tested
    // before it.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(' ')), process.readAll().constData());
}

// An authority (prefix.ca.pem) and a server certificate it issued for
// 127.0.0.1 and localhost (prefix.server.pem, prefix.server.key), EC P-256.
void makeAuthority(const QString &dir, const QString &prefix, const QString &name)
{
    // Both key-making calls share these; -nodes leaves the private key unencrypted, so that
    // QSslKey can load it without a passphrase.
    const QStringList ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // With -x509 the request command writes a self-signed certificate instead of a signing
    // request. The file names are relative and resolve against the working directory openssl()
    // sets.
    openssl(dir, QStringList{"req", "-x509"} + ecKey
                     + QStringList{"-keyout", prefix + ".ca.key", "-out", prefix + ".ca.pem", "-days", "3650",
                                   "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
                                   "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    openssl(dir, QStringList{"req"} + ecKey
                     + QStringList{"-keyout", prefix + ".server.key", "-out", prefix + ".server.csr", "-subj",
                                   "/CN=127.0.0.1"});
    // The working directory is set for the child process only, so this file needs its full path
    // here while openssl gets the bare name.
    QFile ext(dir + "/" + prefix + ".ext");
    if (!ext.open(QIODevice::WriteOnly))
        qFatal("cannot write the certificate extensions");
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
              "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    // Closing flushes what QFile still buffers; the openssl run below could otherwise read an
    // empty or cut-off file.
    ext.close();
    openssl(dir, {"x509", "-req", "-in", prefix + ".server.csr", "-CA", prefix + ".ca.pem", "-CAkey",
                  prefix + ".ca.key", "-CAcreateserial", "-out", prefix + ".server.pem", "-days", "3650",
                  "-extfile", prefix + ".ext"});
}

} // namespace

const TestCa &TestCa::instance()
{
    // Built on the first call and kept until the process exits, when its temporary folder is
    // removed with it.
    static const TestCa ca;
    return ca;
}

TestCa::TestCa()
{
    if (!dir.isValid())
        qFatal("no temporary folder for the test authority");
    const QString d = dir.path();
    // Both sets of files lie in one folder, and only the prefix keeps them apart.
    makeAuthority(d, "test", "Korvena test CA");
    makeAuthority(d, "other", "Untrusted test CA");
    authorityFile = d + "/test.ca.pem";
    authority = QSslCertificate(readAll(authorityFile), QSsl::Pem);
    serverCertificate = QSslCertificate(readAll(d + "/test.server.pem"), QSsl::Pem);
    // QSslKey has to be told the algorithm, so this must follow the key type makeAuthority() asks
    // for; a mismatch gives a null key, which the check below catches.
    serverKey = QSslKey(readAll(d + "/test.server.key"), QSsl::Ec, QSsl::Pem);
    untrustedCertificate = QSslCertificate(readAll(d + "/other.server.pem"), QSsl::Pem);
    untrustedKey = QSslKey(readAll(d + "/other.server.key"), QSsl::Ec, QSsl::Pem);
    if (authority.isNull() || serverCertificate.isNull() || serverKey.isNull() || untrustedCertificate.isNull()
        || untrustedKey.isNull())
        qFatal("the test certificates did not load");
}

void TestCa::trust() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Calling trust() again changes nothing, because the authority is added only when it is not
    // there yet.
    if (!configuration.caCertificates().contains(authority)) {
        configuration.addCaCertificate(authority);
        // defaultConfiguration() gave a copy, so the addition counts only once it is set back.
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
}

HttpsServer::Response HttpsServer::Response::ok(const QByteArray &body, const QByteArray &contentType)
{
    Response r;
    r.body = body;
    r.contentType = contentType;
    return r;
}

HttpsServer::Response HttpsServer::Response::error(int status, const QByteArray &reason, const QByteArray &body,
                                                   const QByteArray &contentType)
{
    Response r;
    r.status = status;
    r.reason = reason;
    r.body = body;
    r.contentType = contentType;
    return r;
}

HttpsServer::Response HttpsServer::Response::notFound()
{
    return error(404, "Not Found",
                 "<!DOCTYPE html>\n<html><head><title>404 Not Found</title></head>"
                 "<body><h1>Not Found</h1><p>The requested URL was not found on this server.</p></body></html>\n",
                 "text/html; charset=utf-8");
}

// Searches in the order sent, so the first of several headers with the same name wins. A header
// sent with an empty value looks like a missing one here; hasHeader() tells them apart.
QByteArray HttpsServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.toLower() == name.toLower())
            return h.second;
    }
    return QByteArray();
}

bool HttpsServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.toLower() == name.toLower())
            return true;
    }
    return false;
}

// The target up to the first question mark: "/fw/a.bin?x=1" gives "/fw/a.bin", and a target
// without a query comes back whole.
QByteArray HttpsServer::Request::path() const
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

HttpsServer::HttpsServer(QObject *parent) : QTcpServer(parent) {}

HttpsServer::~HttpsServer()
{
    close();
    // Aborting a connected socket emits disconnected, whose handler removes it from pending;
    // keys() returns a separate list, so the loop is not disturbed.
    for (QSslSocket *socket : pending.keys())
        socket->abort();
}

bool HttpsServer::start(const QSslCertificate &cert, const QSslKey &privateKey)
{
    // Stored before listening, so that the first connection already finds them.
    certificate = cert;
    key = privateKey;
    // Port 0 lets the system pick a free port, which base() then reads back.
    return listen(QHostAddress::LocalHost, 0);
}

QString HttpsServer::base() const
{
    // Gives a usable address only while listening, as serverPort() is 0 otherwise. The host is one
    // the generated server certificate names.
    return QStringLiteral("https://127.0.0.1:%1").arg(serverPort());
}

// A second call for the same path replaces the first response. The key is compared with
// Request::path(), so it must be given without a query.
void HttpsServer::serve(const QByteArray &path, const Response &response)
{
    responses.insert(path, response);
}

void HttpsServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setLocalCertificate(certificate);
    socket->setPrivateKey(key);
    socket->setProtocol(QSsl::TlsV1_2OrLater);
    // This entry marks the socket as live; readRequest() ignores a socket that has none.
    pending.insert(socket, QByteArray());
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // Only TLS failures are counted; other errors, such as the client closing the connection,
        // are left out.
        if (error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError)
            ++failedHandshakes;
        (void)socket;
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        pending.remove(socket);
        // The socket is still emitting this signal, so it must not be deleted directly here.
        socket->deleteLater();
    });
    // Comes last, after the certificate, the key and the signal handlers are in place, since the
    // handshake needs them.
    socket->startServerEncryption();
}

void HttpsServer::readRequest(QSslSocket *socket)
{
    if (!pending.contains(socket))
        return;
    QByteArray &buffer = pending[socket];
    buffer += socket->readAll();
    // A request may arrive in several pieces; until the blank line that ends the headers is there,
    // the bytes stay buffered for the next readyRead.
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // trimmed() removes the carriage return that splitting at the newline leaves. value() gives an
    // empty array for a missing item, so a malformed first line leads to an empty method or
    // target.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Without the header this converts an empty array, which gives 0: a request with no body.
    const int length = request.header("Content-Length").toInt();
    // The 4 is the blank-line marker itself. With end at 60 and a length of 10, the request is
    // whole at 74 bytes.
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    // Drops bytes past the body as well, as one connection carries one request.
    buffer.clear();
    // Recorded before the signal and the answer, so a slot, or a client that has its answer, finds
    // the request in the list.
    requests.append(request);
    emit requestReceived();
    answer(socket, request);
}

void HttpsServer::answer(QSslSocket *socket, const Request &request)
{
    const Response response = responses.value(request.path(), Response::notFound());
    // The socket stays open and in pending until the client leaves or the server is destroyed.
    if (response.mode == Response::Hang)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    // Announces the whole body even when less is sent: with 1000 bytes and a breakAfter of 400,
    // the client is told 1000 and gets 400.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (response.mode == Response::Complete) {
        socket->write(response.body);
        // Closes only after the bytes written above have gone out, unlike abort().
        socket->disconnectFromHost();
        return;
    }
    socket->write(response.body.left(response.breakAfter));
    // HangMidway passes this by, which leaves the connection open with the body unfinished.
    if (response.mode == Response::BreakOff)
        socket->disconnectFromHost();
}
