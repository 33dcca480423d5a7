#pragma once

#include "UpdatePlatform.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

// Where and how the update server is asked: base address, credentials, receive time-out, the
// certificates that are trusted, and the log file. The operator is never asked for any of it.
// The certificate rules are in UpdateTls, the log in UpdateLog.
struct UpdateServer
{
    QUrl baseUrl;
    // Sent as HTTP Basic authentication; with neither, no Authorization header is sent.
    QString user;
    QString password;
    int receiveTimeoutMs = 7500;
    // A PEM file with the only certificate authorities trusted; empty means the system's.
    QString caFile;
    // Where failures are written (AppendUpdateLog); empty means no log.
    QString logFile;

    // The built-in server and this platform's information file, with the built-in credentials, or
    // the server TAVREL_UPDATE_URL names with only the user and password that address carries
    // (https://user:password@host); TAVREL_UPDATE_CA (CA file) from the environment when set, and
    // the log in its usual place.
    static UpdateServer FromEnvironment();

    // Path of the information file on the server: the one of the platform built for.
    QString infoPath;

    // A GET of `path` on the server with the user agent, the Basic credentials, the time-out
    // and the certificate settings. Throws UpdateError when the address is not HTTPS or the CA
    // file cannot be used: nothing is then sent.
    QNetworkRequest Request(const QString &path) const;
};
