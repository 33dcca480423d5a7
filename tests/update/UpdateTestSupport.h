#pragma once

#include "HttpsTestServer.h"
#include "UpdateServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

// The user and password the loopback server's address carries in loopbackServer().
const char *const LoopbackUser = "jury";
const char *const LoopbackPassword = "t0p:Geheim";

// The server settings of TAVREL_UPDATE_URL pointed at a loopback test server, with the loopback
// credentials in its address, trusting `caFile`, logging into `logFile`.
inline UpdateServer loopbackServer(const HttpsTestServer &server, const QString &caFile,
                                   const QString &logFile)
{
    QUrl url(server.baseUrl());
    url.setUserName(QString::fromLatin1(LoopbackUser));
    url.setPassword(QString::fromLatin1(LoopbackPassword));
    qputenv("TAVREL_UPDATE_URL", url.toString().toUtf8());
    qputenv("TAVREL_UPDATE_CA", caFile.toUtf8());
    UpdateServer settings = UpdateServer::FromEnvironment();
    settings.logFile = logFile;
    return settings;
}

inline QByteArray infoFile(const QByteArray &version, const QByteArray &program,
                           const QByteArray &extra = QByteArray())
{
    return "[Update]\r\nVersion=" + version + "\r\nDate=24/05/2026\r\nTime=14:30\r\n"
           "File=/apps/Tavrel/Tavrel.bin\r\nSize=" + QByteArray::number(program.size()) +
           "\r\nSHA256=" + QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex() +
           "\r\n" + extra;
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
