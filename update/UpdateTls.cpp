#include "UpdateTls.h"

#include "UpdateError.h"

#include <QSslCertificate>

QSslConfiguration UpdateTlsConfiguration(const QString &caFile)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> cas = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (cas.isEmpty())
            throw UpdateError(QStringLiteral("het CA-bestand bevat geen certificaat"));
        tls.setCaCertificates(cas);
    }
    return tls;
}
