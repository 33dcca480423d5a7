#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// Where and how the update server is asked: base address, credentials, receive time-out, the
// certificates that are trusted, and the log file. The operator is never asked for any of it.
struct UpdateServer
{
    QUrl baseUrl;
    QString user;
    QString password;
    int receiveTimeoutMs = 7500;
    // A PEM file with the only certificate authorities trusted; empty means the system's.
    QString caFile;
    // Where failures are written; empty means no log.
    QString logFile;

    // The built-in server, with TAVREL_UPDATE_URL (base address) and TAVREL_UPDATE_CA (CA file)
    // from the environment when they are set, and the log in the data folder.
    static UpdateServer FromEnvironment();

    // Path of the information file on the server.
    static QString InfoPath();

    // A GET of `path` on the server with the user agent, the Basic credentials, the time-out
    // and the certificate settings. Throws StoreError when the address is not HTTPS or the CA
    // file cannot be used: nothing is then sent.
    QNetworkRequest Request(const QString &path) const;

    // Appends one line to the log file; a log that cannot be written is skipped.
    void Log(const QString &line) const;
};
