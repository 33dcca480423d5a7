#pragma once

#include "UpdateInfo.h"
#include "UpdateServer.h"
#include "VersionNumber.h"

#include <QObject>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the information file and tells whether it names a newer version than `current`.
// Asynchronous: Start() returns at once and Finished follows, also when the server cannot be
// reached (then with false). Nothing here throws or shows anything; failures are written to the
// server's log, without the address. Deleting the check while it runs cancels it quietly.
class UpdateCheck : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Running,
        NewerVersion,
        NoNewerVersion,
        CannotConnect,    // no answer, refused credentials, TLS failure, time-out
        NoUpdateOnServer, // the server answered, but without a readable information file
        NoFilesFound,     // a newer version is named, but no file to download
    };

    UpdateCheck(UpdateServer server, VersionNumber current, QObject *parent = nullptr);
    ~UpdateCheck() override;

    void Start();
    Outcome Result() const { return m_outcome; }
    // The information file; filled when Result() is NewerVersion, NoNewerVersion or NoFilesFound.
    const UpdateInfo &Info() const { return m_info; }
    VersionNumber Current() const { return m_current; }

signals:
    void Finished(bool newerVersion);

private:
    void replyFinished();
    void finish(Outcome outcome, const QString &logLine);

    UpdateServer m_server;
    VersionNumber m_current;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkReply *m_reply = nullptr;
    QStringList m_sslErrors;
    bool m_tooLarge = false;
    Outcome m_outcome = Outcome::Running;
    UpdateInfo m_info;
};
