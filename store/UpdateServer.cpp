/*
 * Builds the settings and requests for the update server. FromEnvironment fills in the built-in
 * address and credentials, lets the environment replace the address and the CA file, and puts the
 * log in the data folder. Request turns a server path into a GET request that carries those
 * settings. Log appends timestamped lines to the log file.
 */
#include "UpdateServer.h"

#include "DataFolder.h"
#include "StoreError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace {

const char *const BuiltInBaseUrl = "https://update.korvelin.nl";
const char *const BuiltInUser = "tavrel";
const char *const BuiltInPassword = "Kv7rTw2pX"; // nine characters, as the server expects

} // namespace

UpdateServer UpdateServer::FromEnvironment()
{
    UpdateServer server;
    server.baseUrl = QUrl(QString::fromLatin1(BuiltInBaseUrl));
    server.user = QString::fromLatin1(BuiltInUser);
    server.password = QString::fromLatin1(BuiltInPassword);
    const QString url = qEnvironmentVariable("TAVREL_UPDATE_URL");
    if (!url.isEmpty())
        server.baseUrl = QUrl(url);
    server.caFile = qEnvironmentVariable("TAVREL_UPDATE_CA");
    // The program folder is often not writable (Program Files); the data folder is the user's.
    try {
        // WorkingDataFolder throws StoreError when there is no data folder; the catch then leaves
        // logFile empty, which Log treats as no log.
        server.logFile = QDir(WorkingDataFolder()).filePath(QStringLiteral("WUPDATE.LOG"));
    } catch (const StoreError &) {
        // No data folder: no log.
    }
    return server;
}

QString UpdateServer::InfoPath()
{
    return QStringLiteral("/apps/Tavrel/Tavrel.INF");
}

QNetworkRequest UpdateServer::Request(const QString &path) const
{
    // This is checked on every request because baseUrl may come from the environment; an http
    // address, or one without a host, throws before anything is built.
    if (baseUrl.scheme() != QLatin1String("https") || baseUrl.host().isEmpty())
        throw StoreError(QStringLiteral("het serveradres is geen HTTPS-adres"));

    QUrl url = baseUrl;
    QString base = url.path();
    // Example: a base path of /dl/ and a path of /a.inf join as /dl/a.inf. Any query or fragment
    // of the base address is dropped.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWebUpdate"));
    // Sent with every request, so no exchange ever waits for a challenge or asks anyone.
    request.setRawHeader("Authorization",
                         "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    // receiveTimeoutMs limits the time during which no data arrives, not the length of the whole
    // transfer.
    request.setTransferTimeout(receiveTimeoutMs);
    // A redirect would carry the credentials elsewhere; it counts as an error instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // When a CA file is given, its certificates replace the default ones; a file that yields none
    // throws rather than falling back to the defaults.
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (cas.isEmpty())
            throw StoreError(QStringLiteral("het CA-bestand bevat geen certificaat"));
        tls.setCaCertificates(cas);
    }
    request.setSslConfiguration(tls);
    return request;
}

void UpdateServer::Log(const QString &line) const
{
    if (logFile.isEmpty())
        return;
    // The folder is made again on each call, and the file is opened and closed for each line, so a
    // log removed between calls is simply started anew.
    QDir().mkpath(QFileInfo(logFile).absolutePath());
    QFile file(logFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    file.write((stamp + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8());
}
