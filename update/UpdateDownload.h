#pragma once

#include "UpdateInfo.h"
#include "UpdateInstall.h"
#include "UpdateServer.h"

#include <QCryptographicHash>
#include <QObject>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// Downloads the program file that an information file names into the temporary folder and
// checks it: Finished(true) only when its size and SHA-256 are exactly those of the information
// file and its first bytes show the format this platform installs (a Windows installer is no
// program for Linux). A file that is cut off, too long, altered or of another platform is
// removed and never offered for install. The downloaded file lives as long as this object,
// unless it is kept.
class UpdateDownload : public QObject
{
    Q_OBJECT
public:
    UpdateDownload(UpdateServer server, UpdateInfo info, ExecutableFormat format,
                   QObject *parent = nullptr);
    ~UpdateDownload() override;

    // Downloads into `folder` (the system's temporary folder when empty).
    void Start(const QString &folder = QString());
    // The checked file after Finished(true). Its name ends in the server file's name, so that
    // an installer keeps its ".exe".
    QString FilePath() const;
    // Leaves the checked file in place after this object is gone: an installer started from it
    // runs on after the program has ended.
    void Keep();

signals:
    void Progress(qint64 received, qint64 total);
    void Finished(bool ok);

private:
    void readChunk();
    void replyFinished();
    void fail(const QString &logLine);

    UpdateServer m_server;
    UpdateInfo m_info;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QTemporaryFile> m_file;
    ExecutableFormat m_format;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_head; // the first bytes, for the format
    qint64 m_received = 0;
    QString m_abortReason;
    bool m_ok = false;
};
