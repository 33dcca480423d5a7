/*
 * Asks the update server for the information file over one QNetworkReply and turns the answer into
 * an Outcome that is logged and then signalled. Start builds the request from the server settings
 * and connects three reply signals. The sslErrors and downloadProgress handlers only gather state,
 * the TLS error names and the size flag, and replyFinished reads that state once the reply ends.
 * Every path ends in finish, including a request that could not be built, and finish stores the
 * outcome before emitting Finished.
 */
#include "UpdateCheck.h"

#include "UpdateError.h"
#include "UpdateLog.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>

namespace {

// An information file is a few kilobytes; anything far larger is not one.
const qint64 MaxInfoSize = 1024 * 1024;

// Gives the declared key name of a Qt-registered enum value, so log lines carry names rather than
// numbers.
template <typename Enum> QString enumName(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

} // namespace

UpdateCheck::UpdateCheck(UpdateServer server, VersionNumber current, QObject *parent)
    : QObject(parent), m_server(std::move(server)), m_current(current),
      m_network(new QNetworkAccessManager(this))
{
}

UpdateCheck::~UpdateCheck()
{
    // Disconnecting first keeps abort() from calling replyFinished on an object that is being
    // destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void UpdateCheck::Start()
{
    if (m_reply)
        return; // already asking
    m_outcome = Outcome::Running;
    m_sslErrors.clear();
    m_tooLarge = false;
    QNetworkRequest request;
    try {
        request = m_server.Request(m_server.infoPath);
    } catch (const UpdateError &e) {
        // Answered from the event loop like every other outcome.
        const QString line = QStringLiteral("Updatecontrole niet gestart: %1").arg(e.message());
        // The zero-delay timer means Finished is never emitted from inside Start, the same order a
        // network outcome has.
        QTimer::singleShot(0, this, [this, line] { finish(Outcome::CannotConnect, line); });
        return;
    }
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        for (const QSslError &error : errors)
            m_sslErrors << enumName(error.error());
    });
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // With a 2 MB reply, abort runs once as soon as received passes 1048576 bytes. The flag
        // then makes replyFinished report a size problem instead of the resulting cancellation
        // error.
        if (received > MaxInfoSize && !m_tooLarge) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &UpdateCheck::replyFinished);
}

void UpdateCheck::replyFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // deleteLater keeps the reply readable for the rest of this method. Clearing m_reply lets
    // Start run again.
    reply->deleteLater();

    // The log names what went wrong but never the address: errorString() would include it.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_tooLarge) {
        finish(Outcome::NoUpdateOnServer,
               QStringLiteral("Updatecontrole: informatiebestand groter dan 1 MB"));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        QString line = QStringLiteral("Updatecontrole mislukt: %1").arg(enumName(reply->error()));
        if (status != 0)
            line += QStringLiteral(" (HTTP %1)").arg(status);
        if (!m_sslErrors.isEmpty())
            line += QStringLiteral(" [%1]").arg(m_sslErrors.join(QStringLiteral(", ")));
        // A 404 or 410 means the server was reached but has no information file, so these count as
        // NoUpdateOnServer rather than CannotConnect.
        const bool answered = reply->error() == QNetworkReply::ContentNotFoundError ||
                              reply->error() == QNetworkReply::ContentGoneError;
        finish(answered ? Outcome::NoUpdateOnServer : Outcome::CannotConnect, line);
        return;
    }
    if (status != 200) {
        finish(Outcome::NoUpdateOnServer,
               QStringLiteral("Updatecontrole mislukt: HTTP %1").arg(status));
        return;
    }

    UpdateInfo info;
    QString error;
    if (!ParseUpdateInfo(reply->readAll(), info, error)) {
        finish(Outcome::NoUpdateOnServer,
               QStringLiteral("Updatecontrole: informatiebestand onleesbaar: %1").arg(error));
        return;
    }
    m_info = info;
    // Only a strictly greater version counts: an equal current version gives NoNewerVersion.
    if (!(m_current < info.version)) {
        finish(Outcome::NoNewerVersion, QString());
        return;
    }
    // Nothing could be installed, so the window does not announce it either.
    if (info.file.isEmpty()) {
        finish(Outcome::NoFilesFound,
               QStringLiteral("Updatecontrole: versie %1 zonder bestand").arg(info.version.Text()));
        return;
    }
    finish(Outcome::NewerVersion, QString());
}

void UpdateCheck::finish(Outcome outcome, const QString &logLine)
{
    if (!logLine.isEmpty())
        AppendUpdateLog(m_server.logFile, logLine);
    m_outcome = outcome;
    emit Finished(outcome == Outcome::NewerVersion);
}
