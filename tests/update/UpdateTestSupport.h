#pragma once

#include "HttpsTestServer.h"
#include "UpdateServer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

// What the update test programs share: the certificates, made once, and for each test a fresh
// loopback server and temporary folder. A test class derives from QObject and from this.
class LoopbackFixture
{
protected:
    // For initTestCase(); a failure here stops the test program.
    void makeCertificates()
    {
        if (!QSslSocket::supportsSsl())
            QFAIL("Qt has no TLS backend");
        m_certs = std::make_unique<TestCertificates>();
        QVERIFY2(m_certs->ok(), qPrintable(m_certs->error()));
    }

    // For init().
    void startServer()
    {
        m_server = std::make_unique<HttpsTestServer>(*m_certs);
        m_dir = std::make_unique<QTemporaryDir>();
    }

    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString logFile() const { return m_dir->filePath(QStringLiteral("WUPDATE.LOG")); }
    UpdateServer settings() const { return loopbackServer(*m_server, m_certs->caFile(), logFile()); }
};
