#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>

// Test certificates made with the openssl tool: a CA, a server certificate for 127.0.0.1 signed
// by it, and a second CA that signed nothing (a CA the program does not know for this server).
class TestCertificates
{
public:
    TestCertificates();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString otherCaFile() const { return m_dir.filePath(QStringLiteral("other-ca.pem")); }
    QList<QSslCertificate> serverChain() const;
    QSslKey serverKey() const;

private:
    bool run(const QStringList &arguments);
    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};

// A small HTTPS server on loopback that answers GETs from a table of paths and records each
// request's head. A path that is not in the table gets 404; in silent mode nothing is answered.
class HttpsTestServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
    };

    explicit HttpsTestServer(const TestCertificates &certificates);
    QString baseUrl() const;
    void setResponse(const QByteArray &path, int status, const QByteArray &body);
    // Only requests carrying this Authorization header value are served; others get 401.
    void requireAuthorization(const QByteArray &value) { m_authorization = value; }
    void setSilent(bool silent) { m_silent = silent; }
    QList<Request> requests;

private:
    void serve(QSslSocket *socket);
    QSslServer m_server;
    QHash<QByteArray, Response> m_responses;
    QByteArray m_authorization;
    bool m_silent = false;
};
