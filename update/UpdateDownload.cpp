/*
 * Streams the file named in an UpdateInfo into a QTemporaryFile, counting, hashing and keeping the
 * first bytes as it goes, and judges the file when the reply ends. Start resets the per-run state
 * and opens the file. readChunk runs on each readyRead and once more from replyFinished, and it
 * aborts with a reason when the data grows too large or cannot be written. replyFinished checks,
 * in order, the abort reason, the network error, the HTTP status, the size, the SHA-256 and the
 * format, and only then marks the file good. Every failure goes through fail.
 */
#include "UpdateDownload.h"

#include "UpdateError.h"
#include "UpdateLog.h"

#include <QDir>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// Enough for every format FormatOf knows.
const qsizetype HeadSize = 8;

// The last part of the server's file name, in characters every file system takes.
QString localName(const QString &serverPath)
{
    // Example: "/apps/Tavrel/Tavrel 1.0.exe" becomes "Tavrel_1.0.exe". Non-ASCII letters, spaces
    // and other signs all become '_', and right(80) keeps the end of the name so the extension
    // survives.
    QString name = serverPath.section(QLatin1Char('/'), -1);
    for (QChar &c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') &&
            c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("download") : name.right(80);
}

} // namespace

UpdateDownload::UpdateDownload(UpdateServer server, UpdateInfo info, ExecutableFormat format,
                               QObject *parent)
    : QObject(parent), m_server(std::move(server)), m_info(std::move(info)),
      m_network(new QNetworkAccessManager(this)), m_format(format)
{
}

UpdateDownload::~UpdateDownload()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

QString UpdateDownload::FilePath() const
{
    return m_ok && m_file ? m_file->fileName() : QString();
}

void UpdateDownload::Keep()
{
    if (m_ok && m_file)
        m_file->setAutoRemove(false);
}

void UpdateDownload::Start(const QString &folder)
{
    m_ok = false;
    m_received = 0;
    m_abortReason.clear();
    m_hash.reset();
    m_head.clear();
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    // Assigning a new file destroys any file from an earlier Start, which removes that file from
    // disk unless Keep turned off auto-removal.
    m_file = std::make_unique<QTemporaryFile>(
        QDir(dir).filePath(QStringLiteral("Tavrel-XXXXXX-") + localName(m_info.file)));
    if (!m_file->open()) {
        const QString line = QStringLiteral("Download niet gestart: tijdelijk bestand niet te maken");
        QTimer::singleShot(0, this, [this, line] { fail(line); });
        return;
    }
    QNetworkRequest request;
    try {
        request = m_server.Request(m_info.file);
    } catch (const UpdateError &e) {
        const QString line = QStringLiteral("Download niet gestart: %1").arg(e.message());
        QTimer::singleShot(0, this, [this, line] { fail(line); });
        return;
    }
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateDownload::readChunk);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateDownload::replyFinished);
}

void UpdateDownload::readChunk()
{
    if (!m_abortReason.isEmpty())
        return;
    // An error page is not the program; replyFinished says what the server answered.
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        m_reply->readAll();
        return;
    }
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // The check comes before the write. With a size of 1000, 900 bytes already received and a
    // 200-byte chunk arriving, the total is 1100, so the download aborts without writing that
    // chunk.
    if (m_received > m_info.size) {
        m_abortReason = QStringLiteral("meer bytes dan de opgegeven grootte");
        m_reply->abort();
        return;
    }
    if (m_file->write(chunk) != chunk.size()) {
        m_abortReason = QStringLiteral("schrijven in de tijdelijke map mislukt");
        m_reply->abort();
        return;
    }
    m_hash.addData(chunk);
    // The head takes only what is still missing. Chunks of 3 and then 10 bytes contribute 3 and
    // then 5 bytes, which gives 8.
    if (m_head.size() < HeadSize)
        m_head += chunk.left(HeadSize - m_head.size());
    emit Progress(m_received, m_info.size);
}

void UpdateDownload::replyFinished()
{
    QNetworkReply *reply = m_reply;
    // Data can still wait in the reply when finished arrives. It must be read here, while m_reply
    // is still set, so that the count and the hash are complete before the checks.
    if (reply->error() == QNetworkReply::NoError && m_abortReason.isEmpty())
        readChunk();
    m_reply = nullptr;
    reply->deleteLater();

    // The abort reason comes first because the abort itself leaves a cancellation error on the
    // reply, which would otherwise hide the real cause.
    if (!m_abortReason.isEmpty()) {
        fail(QStringLiteral("Download mislukt: %1").arg(m_abortReason));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
        fail(QStringLiteral("Download mislukt: %1").arg(QString::fromLatin1(name)));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        fail(QStringLiteral("Download mislukt: HTTP %1").arg(status));
        return;
    }
    if (m_received != m_info.size) {
        fail(QStringLiteral("Download mislukt: %1 van %2 bytes ontvangen").arg(m_received).arg(m_info.size));
        return;
    }
    if (m_hash.result() != m_info.sha256) {
        fail(QStringLiteral("Download mislukt: SHA256 wijkt af"));
        return;
    }
    const ExecutableFormat format = FormatOf(m_head);
    if (format != m_format) {
        fail(QStringLiteral("Download mislukt: %1 in plaats van %2")
                 .arg(FormatName(format), FormatName(m_format)));
        return;
    }
    // flush reports a write failure that close would not. After this the file is closed but still
    // owned by m_file.
    if (!m_file->flush()) {
        fail(QStringLiteral("Download mislukt: schrijven in de tijdelijke map mislukt"));
        return;
    }
    m_file->close();
    m_ok = true;
    emit Finished(true);
}

void UpdateDownload::fail(const QString &logLine)
{
    AppendUpdateLog(m_server.logFile, logLine);
    // With auto-removal still on, destroying the QTemporaryFile deletes the partial file, and
    // FilePath then returns an empty string.
    m_file.reset(); // a file that did not pass is not kept
    m_ok = false;
    emit Finished(false);
}
