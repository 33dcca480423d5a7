#pragma once

#include "HttpsTestServer.h"
#include "UpdateServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

// The built-in server settings pointed at a loopback test server, trusting `caFile`, logging
// into `logFile`.
inline UpdateServer loopbackServer(const HttpsTestServer &server, const QString &caFile,
                                   const QString &logFile)
{
    qputenv("TAVREL_UPDATE_URL", server.baseUrl().toUtf8());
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
