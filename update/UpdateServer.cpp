#include "UpdateServer.h"

#include "UpdateError.h"
#include "UpdateLog.h"
#include "UpdateTls.h"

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
    if (!url.isEmpty()) {
        // Our credentials are for our server only: another server gets the user and password
        // its own address carries, or none.
        const QUrl configured(url);
        server.baseUrl = configured.adjusted(QUrl::RemoveUserInfo);
        server.user = configured.userName(QUrl::FullyDecoded);
        server.password = configured.password(QUrl::FullyDecoded);
    }
    server.infoPath = UpdateInfoPath(BuiltPlatform());
    server.caFile = qEnvironmentVariable("TAVREL_UPDATE_CA");
    server.logFile = UpdateLogPath();
    return server;
}

QNetworkRequest UpdateServer::Request(const QString &path) const
{
    if (baseUrl.scheme() != QLatin1String("https") || baseUrl.host().isEmpty())
        throw UpdateError(QStringLiteral("het serveradres is geen HTTPS-adres"));

    QUrl url = baseUrl.adjusted(QUrl::RemoveUserInfo);
    QString base = url.path();
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    url.setQuery(QString());
    url.setFragment(QString());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWebUpdate"));
    // Sent with every request, so no exchange ever waits for a challenge or asks anyone.
    if (!user.isEmpty() || !password.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64());
    request.setTransferTimeout(receiveTimeoutMs);
    // A redirect would carry the credentials elsewhere; it counts as an error instead.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setSslConfiguration(UpdateTlsConfiguration(caFile));
    return request;
}
