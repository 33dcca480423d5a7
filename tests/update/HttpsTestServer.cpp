#include "HttpsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>

TestCertificates::TestCertificates()
{
    // Each setup failure leaves its message in m_error and returns before openssl is ever run.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QFile ext(m_dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write server.ext");
        return;
    }
    ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
              "extendedKeyUsage=serverAuth\n");
    ext.close();
    // These are shared key options: a P-256 EC key, and -nodes so the key file is unencrypted and
    // serverKey can load it without a passphrase.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"),
                            QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                            QStringLiteral("-nodes")};
    // Makes a self-signed certificate valid for two days, writing name.key and name.pem relative
    // to the temporary folder.
    auto ca = [&](const QString &name, const QString &cn) {
        return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                   QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                               QStringLiteral("-out"), name + QStringLiteral(".pem"),
                               QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=") + cn});
    };
    // The && chain stops at the first failing step, so m_error keeps that step's message. Only ca
    // signs the server certificate; other-ca is created but is not part of the server chain.
    m_ok = ca(QStringLiteral("ca"), QStringLiteral("Tavrel Test CA")) &&
           ca(QStringLiteral("other-ca"), QStringLiteral("Unknown Test CA")) &&
           run(QStringList{QStringLiteral("req")} + ec +
               QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                           QStringLiteral("-out"), QStringLiteral("server.csr"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")}) &&
           run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                QStringLiteral("server.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), QStringLiteral("server.ext")});
}

bool TestCertificates::run(const QStringList &arguments)
{
    QProcess openssl;
    // Relative file names in the arguments resolve inside the temporary folder.
    openssl.setWorkingDirectory(m_dir.path());
    // Merging the channels puts openssl's error text into the readAll output used for the failure
    // message.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // A 30-second timeout, a crash or a nonzero exit code all count as failure.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2")
                      .arg(arguments.join(QLatin1Char(' ')),
                           QString::fromLocal8Bit(openssl.readAll()));
        return false;
    }
    return true;
}

QList<QSslCertificate> TestCertificates::serverChain() const
{
    // Leaf first, then the CA, which is the order a chain is presented to clients.
    return QSslCertificate::fromPath(m_dir.filePath(QStringLiteral("server.pem"))) +
           QSslCertificate::fromPath(caFile());
}

QSslKey TestCertificates::serverKey() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.key")));
    // A missing key file yields a null QSslKey instead of an error.
    if (!file.open(QIODevice::ReadOnly))
        return QSslKey();
    // Read as EC in PEM form, matching the key options used when generating it.
    return QSslKey(file.readAll(), QSsl::Ec, QSsl::Pem);
}

HttpsTestServer::HttpsTestServer(const TestCertificates &certificates)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> chain = certificates.serverChain();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(certificates.serverKey());
    // The server never asks clients for a certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several queued connections, so the loop drains all of them.
        while (m_server.hasPendingConnections()) {
            // The TLS server hands out QSslSocket objects, which is what makes this cast hold.
            auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection());
            // The socket deletes itself once the connection closes, whether the client or serve
            // closed it.
            connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { serve(socket); });
            // Served right away in case request bytes already arrived; later bytes come through
            // readyRead.
            serve(socket);
        }
    });
    // With no port given, the system picks a free one, and baseUrl reads it back.
    m_server.listen(QHostAddress::LocalHost);
}

QString HttpsTestServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
}

void HttpsTestServer::setResponse(const QByteArray &path, int status, const QByteArray &body)
{
    // Inserting replaces any earlier response registered for the same path.
    m_responses.insert(path, Response{status, body});
}

void HttpsTestServer::serve(QSslSocket *socket)
{
    // Bytes accumulate in the socket's "head" property across readyRead calls until a blank line
    // ends the headers; a request body is never parsed.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    socket->setProperty("head", head);
    const int end = head.indexOf("\r\n\r\n");
    // The "served" flag limits each connection to one answer; later bytes are appended but
    // ignored.
    if (end < 0 || socket->property("served").toBool())
        return;
    socket->setProperty("served", true);

    Request request;
    // Lines are split on \n, and trimmed() drops the \r. For example, "GET /x HTTP/1.1" gives
    // method GET and path /x.
    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        // Names are lower-cased so the lookup of "authorization" matches any case; lines without a
        // colon, or starting with one, are skipped.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    requests.append(request);
    // In silent mode the request is still recorded, but no reply is sent and the connection stays
    // open.
    if (m_silent)
        return;

    Response response{404, QByteArray("not found")};
    // The credential check comes before the path lookup, so a wrong or missing header gives 401
    // even for a registered path; an unregistered path gives 404.
    if (!m_authorization.isEmpty() && request.headers.value("authorization") != m_authorization)
        response = Response{401, QByteArray("unauthorized")};
    else if (m_responses.contains(request.path))
        response = m_responses.value(request.path);
    // The reason phrase is a fixed placeholder; only the status code varies.
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
    if (response.status == 401)
        reply += "WWW-Authenticate: Basic realm=\"update\"\r\n";
    reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    reply += "Connection: close\r\n\r\n";
    socket->write(reply + response.body);
    // disconnectFromHost waits for the written reply to be flushed before closing, which matches
    // the Connection: close header.
    socket->disconnectFromHost();
}
