#pragma once

// A small HTTPS server on 127.0.0.1 for the cloud firmware tests and the
// download benchmark. It answers each GET by the path of its target (the
// query left out) with what the test put there, and keeps every request it
// was sent. One request per connection ("Connection: close").
//
//   const TestCa &ca = TestCa::instance();       // made once per process with openssl
//   ca.trust();                                  // this process's TLS configuration only
//   HttpsServer server;
//   QVERIFY(server.start(ca.serverCertificate, ca.serverKey));
//   server.serve("/fw/SV500.bin", HttpsServer::Response::ok(image, "application/octet-stream"));
//   ... server.base() is "https://127.0.0.1:<port>"
//   QCOMPARE(server.requests.at(0).target, QByteArray("/v1/things/..."));
//
// A path nobody served answers 404 with an HTML body.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

class QSslSocket;

// A certificate authority made for the tests, and a server certificate it
// issued for 127.0.0.1 and localhost; a second, untrusted authority issued
// another server certificate for the same names. Nothing here is used by the
// program itself.
class TestCa
{
public:
    // Made on the first call (openssl on the path); fatal when that fails.
    static const TestCa &instance();

    // Adds the test authority to this process's default TLS configuration,
    // which the program's network access manager uses. Nothing is ignored:
    // a certificate it did not issue still fails.
    void trust() const;

    QSslCertificate authority;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    // Issued by an authority nobody trusts.
    QSslCertificate untrustedCertificate;
    QSslKey untrustedKey;
    // The test authority's certificate as a PEM file (for curl).
    QString authorityFile;

private:
    TestCa();
    QTemporaryDir dir;
};

class HttpsServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Response {
        enum Mode {
            Complete,  // headers and the whole body, then the connection closes
            BreakOff,  // the full Content-Length announced, breakAfter bytes sent, then closed
            Hang,      // nothing at all, the connection stays open
            HangMidway // headers and breakAfter bytes, then nothing more
        };
        int status = 200;
        QByteArray reason = "OK";
        QByteArray contentType;
        QByteArray body;
        Mode mode = Complete;
        qint64 breakAfter = 0;

        static Response ok(const QByteArray &body, const QByteArray &contentType);
        static Response json(const QByteArray &body) { return ok(body, "application/json"); }
        static Response error(int status, const QByteArray &reason, const QByteArray &body,
                              const QByteArray &contentType = "text/plain");
        static Response notFound();
    };

    struct Request {
        QByteArray method;
        QByteArray target;  // as sent: path and query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The value of the header (case-insensitive name); empty when absent.
        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        QByteArray path() const;
    };

    explicit HttpsServer(QObject *parent = nullptr);
    ~HttpsServer() override;

    // Listens on 127.0.0.1 on a free port.
    bool start(const QSslCertificate &certificate, const QSslKey &key);
    // "https://127.0.0.1:<port>".
    QString base() const;

    void serve(const QByteArray &path, const Response &response);

    QList<Request> requests;
    // TLS handshakes that failed (a client that refused the certificate).
    int failedHandshakes = 0;

signals:
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QSslSocket *socket);
    void answer(QSslSocket *socket, const Request &request);

    QSslCertificate certificate;
    QSslKey key;
    QHash<QByteArray, Response> responses;
    QHash<QSslSocket *, QByteArray> pending;
};
