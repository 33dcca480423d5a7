#include "DataFolder.h"
#include "HttpsTestServer.h"
#include "ProgramReplacer.h"
#include "UpdateError.h"
#include "UpdateCheck.h"
#include "UpdateDownload.h"
#include "UpdateInfo.h"
#include "UpdateInstall.h"
#include "UpdateLog.h"
#include "UpdateTestSupport.h"
#include "VersionNumber.h"

#include "TavrelVersion.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QSslSocket>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(UpdateCheck::Outcome)
Q_DECLARE_METATYPE(UpdatePlatform)
Q_DECLARE_METATYPE(InstallRoute)

namespace {

// The information file of the platform these tests run on.
const QByteArray InfoPath = UpdateInfoPath(BuiltPlatform()).toUtf8();

// First bytes of each platform's downloads.
const QByteArray Elf = QByteArray::fromHex("7f454c46020101");
const QByteArray Mz = QByteArray::fromHex("4d5a9000");
const QByteArray DebianArchive = "!<arch>\ndebian-binary   ";

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void versionsAreReadAndComparedPartByPart_data();
    void versionsAreReadAndComparedPartByPart();
    void runningVersionIsTheProjectVersion();
    void informationFileGivesVersionFileSizeHashAndTexts();
    void informationFileWithoutARequiredValueIsRejected_data();
    void informationFileWithoutARequiredValueIsRejected();
    void eachPlatformReadsItsOwnInformationFile();

    void checkAnswersFromTheServer_data();
    void checkAnswersFromTheServer();
    void newerVersionWithoutAFileIsNotAnnounced();
    void checkSendsBasicCredentialsAndTheUserAgent();
    void builtInCredentialsGoOnlyToTheBuiltInServer_data();
    void builtInCredentialsGoOnlyToTheBuiltInServer();
    void serverThatNeverAnswersEndsInTheTimeOut();
    void certificateFromAnUnknownCaIsRefused();
    void addressThatIsNotHttpsIsNeverAsked();
    void logThatCannotBeWrittenIsSkipped();
    void logNeverCreatesTheDataFolder();
    void checkDeletedWhileRunningStaysQuiet();

    void downloadIsKeptOnlyWhenSizeAndHashMatch_data();
    void downloadIsKeptOnlyWhenSizeAndHashMatch();
    void downloadOfAnotherPlatformsFormatIsRefused_data();
    void downloadOfAnotherPlatformsFormatIsRefused();
    void installIsPlannedBeforeTheDownload_data();
    void installIsPlannedBeforeTheDownload();
    void writableFolderIsFoundByTrying();
    void replacingRenamesTheProgramAndKeepsTheOldOneAsBackup();
    void replacingWithADamagedCopyLeavesTheProgramAsItWas();

private:
    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString logFile() const { return m_dir->filePath(QStringLiteral("WUPDATE.LOG")); }
    UpdateServer settings() const { return loopbackServer(*m_server, m_certs->caFile(), logFile()); }
    UpdateCheck::Outcome runCheck(UpdateCheck &check);
};

void TestUpdateCheck::initTestCase()
{
    if (!QSslSocket::supportsSsl())
        QFAIL("Qt has no TLS backend");
    m_certs = std::make_unique<TestCertificates>();
    QVERIFY2(m_certs->ok(), qPrintable(m_certs->error()));
}

void TestUpdateCheck::init()
{
    m_server = std::make_unique<HttpsTestServer>(*m_certs);
    m_dir = std::make_unique<QTemporaryDir>();
}

UpdateCheck::Outcome TestUpdateCheck::runCheck(UpdateCheck &check)
{
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    check.Start();
    if (!finished.wait(15000))
        qWarning("the check did not finish");
    if (finished.size() != 1)
        qWarning("Finished came %d times", int(finished.size()));
    return check.Result();
}

void TestUpdateCheck::versionsAreReadAndComparedPartByPart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // empty: no version
    QTest::addColumn<QString>("than");
    QTest::addColumn<int>("order"); // -1 older, 0 same, 1 newer than `than`

    QTest::newRow("four parts") << "1.4.8.0" << "1.4.8.0" << "1.4.8.0" << 0;
    QTest::newRow("missing parts are zero") << "1.4" << "1.4.0.0" << "1.4.0.0" << 0;
    QTest::newRow("build counts last") << "1.4.8.1" << "1.4.8.1" << "1.4.8.0" << 1;
    QTest::newRow("numbers, not text") << "1.10.0.0" << "1.10.0.0" << "1.9.9.9" << 1;
    QTest::newRow("major first") << "1.99.99.99" << "1.99.99.99" << "2.0.0.0" << -1;
    QTest::newRow("leading zeros") << "01.002.0.0" << "1.2.0.0" << "1.2.0.0" << 0;
    QTest::newRow("largest part") << "65535.0.0.0" << "65535.0.0.0" << "1.0.0.0" << 1;
    QTest::newRow("part too large") << "65536.0.0.0" << "" << "" << 0;
    QTest::newRow("five parts") << "1.2.3.4.5" << "" << "" << 0;
    QTest::newRow("empty part") << "1..3.4" << "" << "" << 0;
    QTest::newRow("sign") << "+1.0.0.0" << "" << "" << 0;
    QTest::newRow("letters") << "1.0b.0.0" << "" << "" << 0;
    QTest::newRow("empty") << "" << "" << "" << 0;
}

void TestUpdateCheck::versionsAreReadAndComparedPartByPart()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(QString, than);
    QFETCH(int, order);
    const std::optional<VersionNumber> version = VersionNumber::Parse(text);
    if (read.isEmpty()) {
        QVERIFY(!version);
        return;
    }
    QVERIFY(version);
    QCOMPARE(version->Text(), read);
    const VersionNumber other = *VersionNumber::Parse(than);
    QCOMPARE(other < *version, order > 0);
    QCOMPARE(*version < other, order < 0);
    QCOMPARE(*version == other, order == 0);
}

void TestUpdateCheck::runningVersionIsTheProjectVersion()
{
    QCOMPARE(RunningVersion().Text(), QStringLiteral(TAVREL_VERSION));
}

void TestUpdateCheck::informationFileGivesVersionFileSizeHashAndTexts()
{
    const QByteArray text = "\xEF\xBB\xBF; made by the release script\r\n"
                            "[Update]\r\n"
                            "Version = 1.2.0.0\r\n"
                            "date=01/02/2027\r\n"
                            "TIME=09:05\r\n"
                            "File=/apps/Tavrel/Tavrel-1.2.exe\r\n"
                            "Size=1234\r\n"
                            "SHA256=" + QByteArray(64, 'a') + "\r\n"
                            "Channel=stable\r\n"
                            "\r\n"
                            "[WhatsNew]\r\n"
                            "Snellere import.\r\n"
                            "  - key=value blijft tekst\r\n"
                            "\r\n"
                            "[License]\r\n"
                            "Gebruik door DRAV-juryleden.\r\n";
    UpdateInfo info;
    QString error;
    QVERIFY2(ParseUpdateInfo(text, info, error), qPrintable(error));
    QCOMPARE(info.version.Text(), QStringLiteral("1.2.0.0"));
    QCOMPARE(info.date, QDate(2027, 2, 1));
    QCOMPARE(info.time, QTime(9, 5));
    QCOMPARE(info.file, QStringLiteral("/apps/Tavrel/Tavrel-1.2.exe"));
    QCOMPARE(info.size, 1234);
    QCOMPARE(info.sha256, QByteArray(32, '\xaa'));
    QCOMPARE(info.whatsNew, QStringLiteral("Snellere import.\n  - key=value blijft tekst"));
    QCOMPARE(info.license, QStringLiteral("Gebruik door DRAV-juryleden."));
}

void TestUpdateCheck::informationFileWithoutARequiredValueIsRejected_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");

    QTest::newRow("no version") << QByteArray("Version=2.0.0.0\r\n") << QByteArray() << "version";
    QTest::newRow("bad version") << QByteArray("Version=2.0.0.0") << QByteArray("Version=2.x")
                                 << "versie";
    QTest::newRow("file on another host")
        << QByteArray("File=/apps/Tavrel/Tavrel.bin")
        << QByteArray("File=https://elsewhere.example/Tavrel.exe") << "pad";
    QTest::newRow("file on another host, scheme-relative")
        << QByteArray("File=/apps/Tavrel/Tavrel.bin") << QByteArray("File=//elsewhere/T.exe")
        << "pad";
    QTest::newRow("no size") << QByteArray("Size=") << QByteArray("Sise=") << "size";
    QTest::newRow("size zero") << QByteArray("Size=") << QByteArray("Size=0\r\nX=") << "grootte";
    QTest::newRow("short hash") << QByteArray("SHA256=") << QByteArray("SHA256=ab\r\nX=")
                                << "SHA256";
    QTest::newRow("month first") << QByteArray("Date=24/05/2026") << QByteArray("Date=05/24/2026")
                                 << "datum";
    QTest::newRow("seconds") << QByteArray("Time=14:30") << QByteArray("Time=14:30:00")
                             << "tijd";
    QTest::newRow("line without =") << QByteArray("Time=14:30") << QByteArray("Time 14:30")
                                    << "sleutel";
    QTest::newRow("not an information file") << QByteArray("[Update]") << QByteArray("<html>")
                                             << "ontbreekt";
}

void TestUpdateCheck::informationFileWithoutARequiredValueIsRejected()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    QByteArray text = infoFile("2.0.0.0", "program");
    QVERIFY(text.contains(from));
    text.replace(from, to);
    UpdateInfo info;
    QString message;
    QVERIFY(!ParseUpdateInfo(text, info, message));
    QVERIFY2(message.contains(error, Qt::CaseInsensitive), qPrintable(message));
}

void TestUpdateCheck::eachPlatformReadsItsOwnInformationFile()
{
    QCOMPARE(UpdateInfoPath(UpdatePlatform::Windows), QStringLiteral("/apps/Tavrel/Tavrel.INF"));
    QCOMPARE(UpdateInfoPath(UpdatePlatform::Linux), QStringLiteral("/apps/Tavrel/Tavrel-linux.INF"));
#ifdef Q_OS_WIN
    QCOMPARE(BuiltPlatform(), UpdatePlatform::Windows);
#else
    QCOMPARE(BuiltPlatform(), UpdatePlatform::Linux);
#endif
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", "program"));
    UpdateCheck check(settings(), VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NewerVersion);
    QCOMPARE(m_server->requests.size(), 1);
    QCOMPARE(m_server->requests.first().path, UpdateInfoPath(BuiltPlatform()).toUtf8());
}

void TestUpdateCheck::checkAnswersFromTheServer_data()
{
    QTest::addColumn<QByteArray>("version"); // empty: no information file
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<UpdateCheck::Outcome>("outcome");
    QTest::addColumn<QString>("logged"); // empty: no log line

    using O = UpdateCheck::Outcome;
    QTest::newRow("newer version") << QByteArray("1.0.1.0") << 200 << false << O::NewerVersion << "";
    QTest::newRow("same version") << QByteArray("1.0.0.0") << 200 << false << O::NoNewerVersion << "";
    QTest::newRow("older version") << QByteArray("0.9.9.9") << 200 << false << O::NoNewerVersion << "";
    QTest::newRow("wrong password") << QByteArray("2.0.0.0") << 200 << true << O::CannotConnect
                                    << "AuthenticationRequiredError";
    QTest::newRow("no information file") << QByteArray() << 404 << false << O::NoUpdateOnServer
                                         << "ContentNotFoundError";
    QTest::newRow("server error") << QByteArray("2.0.0.0") << 500 << false << O::CannotConnect
                                  << "HTTP 500";
    QTest::newRow("redirect") << QByteArray("2.0.0.0") << 302 << false << O::NoUpdateOnServer
                              << "HTTP 302";
    QTest::newRow("unreadable file") << QByteArray("x") << 200 << false << O::NoUpdateOnServer
                                     << "onleesbaar";
}

void TestUpdateCheck::checkAnswersFromTheServer()
{
    QFETCH(QByteArray, version);
    QFETCH(int, status);
    QFETCH(bool, wrongPassword);
    QFETCH(UpdateCheck::Outcome, outcome);
    QFETCH(QString, logged);

    UpdateServer server = settings();
    m_server->requireAuthorization(
        "Basic " + (server.user + QLatin1Char(':') + server.password).toUtf8().toBase64());
    if (wrongPassword)
        server.password = QStringLiteral("123456789");
    if (!version.isEmpty())
        m_server->setResponse(InfoPath, status,
                              version == "x" ? QByteArray("garbage") : infoFile(version, "program"));

    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), outcome);
    const QString log = QString::fromUtf8(readAll(logFile()));
    if (logged.isEmpty()) {
        QVERIFY2(log.isEmpty(), qPrintable(log));
    } else {
        QVERIFY2(log.contains(logged), qPrintable(log));
        QCOMPARE(log.count(QLatin1Char('\n')), 1);
        // The address stays out of the log.
        QVERIFY2(!log.contains(QLatin1String("127.0.0.1")) && !log.contains(QLatin1String("/apps")),
                 qPrintable(log));
    }
}

void TestUpdateCheck::newerVersionWithoutAFileIsNotAnnounced()
{
    const QByteArray text = "[Update]\r\nVersion=2.0.0.0\r\nFile=\r\n[WhatsNew]\r\nBinnenkort.\r\n";
    UpdateInfo info;
    QString error;
    QVERIFY2(ParseUpdateInfo(text, info, error), qPrintable(error));
    QVERIFY(info.file.isEmpty());
    QCOMPARE(info.whatsNew, QStringLiteral("Binnenkort."));

    m_server->setResponse(InfoPath, 200, text);
    UpdateCheck check(settings(), VersionNumber(1, 0, 0, 0));
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NoFilesFound);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toBool(), false);
    QVERIFY(readAll(logFile()).contains("2.0.0.0 zonder bestand"));
    QCOMPARE(m_server->requests.size(), 1);
}

void TestUpdateCheck::checkSendsBasicCredentialsAndTheUserAgent()
{
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", "program"));
    UpdateCheck check(settings(), VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NewerVersion);
    QCOMPARE(m_server->requests.size(), 1);
    const HttpsTestServer::Request &request = m_server->requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, InfoPath);
    QCOMPARE(request.headers.value("user-agent"), QByteArray("TWebUpdate"));
    QCOMPARE(request.headers.value("authorization"),
             "Basic " + QByteArray(LoopbackUser).append(':').append(LoopbackPassword).toBase64());
    QCOMPARE(check.Info().version.Text(), QStringLiteral("2.0.0.0"));

    // The built-in server's password is nine characters.
    qunsetenv("TAVREL_UPDATE_URL");
    const QByteArray builtIn =
        UpdateServer::FromEnvironment().Request(QStringLiteral("/x")).rawHeader("Authorization");
    QVERIFY(builtIn.startsWith("Basic "));
    const QList<QByteArray> credentials = QByteArray::fromBase64(builtIn.mid(6)).split(':');
    QCOMPARE(credentials.size(), 2);
    QVERIFY(!credentials[0].isEmpty());
    QCOMPARE(credentials[1].size(), 9);
}

void TestUpdateCheck::builtInCredentialsGoOnlyToTheBuiltInServer_data()
{
    QTest::addColumn<QString>("userInfo"); // put in TAVREL_UPDATE_URL before the host
    QTest::addColumn<QByteArray>("sent");  // the credentials the server gets; empty: none

    QTest::newRow("address without credentials") << "" << QByteArray();
    QTest::newRow("address with its own") << "ploeg:w8%40rd@" << QByteArray("ploeg:w8@rd");
    QTest::newRow("address with a user only") << "ploeg@" << QByteArray("ploeg:");
}

void TestUpdateCheck::builtInCredentialsGoOnlyToTheBuiltInServer()
{
    QFETCH(QString, userInfo);
    QFETCH(QByteArray, sent);
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", "program"));
    const QString url = m_server->baseUrl().replace(QLatin1String("https://"),
                                                    QStringLiteral("https://") + userInfo);
    qputenv("TAVREL_UPDATE_URL", url.toUtf8());
    qputenv("TAVREL_UPDATE_CA", m_certs->caFile().toUtf8());
    UpdateServer server = UpdateServer::FromEnvironment();
    server.logFile = logFile();
    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NewerVersion);
    QCOMPARE(m_server->requests.size(), 1);
    const QByteArray authorization = m_server->requests.first().headers.value("authorization");
    if (sent.isEmpty())
        QVERIFY2(authorization.isEmpty(), authorization.constData());
    else
        QCOMPARE(QByteArray::fromBase64(authorization.mid(6)), sent);
}

void TestUpdateCheck::serverThatNeverAnswersEndsInTheTimeOut()
{
    m_server->setSilent(true);
    UpdateServer server = settings();
    QCOMPARE(server.receiveTimeoutMs, 7500);
    server.receiveTimeoutMs = 300;
    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::CannotConnect);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(m_server->requests.size(), 1);
    QVERIFY(readAll(logFile()).contains("Updatecontrole mislukt"));
}

void TestUpdateCheck::certificateFromAnUnknownCaIsRefused()
{
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", "program"));
    UpdateCheck check(loopbackServer(*m_server, m_certs->otherCaFile(), logFile()),
                      VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::CannotConnect);
    QVERIFY(m_server->requests.isEmpty());
    const QByteArray log = readAll(logFile());
    QVERIFY2(log.contains("SslHandshakeFailedError ["), log.constData());
}

void TestUpdateCheck::addressThatIsNotHttpsIsNeverAsked()
{
    UpdateServer server = settings();
    server.baseUrl = QUrl(m_server->baseUrl().replace(QLatin1String("https"), QLatin1String("http")));
    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::CannotConnect);
    QVERIFY(m_server->requests.isEmpty());
    QVERIFY(readAll(logFile()).contains("HTTPS"));
}

void TestUpdateCheck::logThatCannotBeWrittenIsSkipped()
{
    UpdateServer server = settings();
    server.logFile = m_dir->filePath(QStringLiteral("missing.txt")); // a file, then used as folder
    QFile blocker(server.logFile);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    server.logFile += QStringLiteral("/WUPDATE.LOG");
    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NoUpdateOnServer);
}

void TestUpdateCheck::logNeverCreatesTheDataFolder()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString dataFolder = WorkingDataFolder();
    QVERIFY(dataFolder.contains(QLatin1String(".qttest")));
    QDir(dataFolder).removeRecursively();
    UpdateServer server = settings();
    server.logFile = UpdateLogPath();
    QVERIFY(!server.logFile.isEmpty());
    QFile::remove(server.logFile);

    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NoUpdateOnServer);
    QVERIFY2(readAll(server.logFile).contains("ContentNotFoundError"), qPrintable(server.logFile));
    QVERIFY2(!QFileInfo::exists(dataFolder), qPrintable(dataFolder));
    QFile::remove(server.logFile);
    QStandardPaths::setTestModeEnabled(false);
}

void TestUpdateCheck::checkDeletedWhileRunningStaysQuiet()
{
    m_server->setSilent(true);
    auto *check = new UpdateCheck(settings(), VersionNumber(1, 0, 0, 0));
    QSignalSpy finished(check, &UpdateCheck::Finished);
    check->Start();
    QTRY_COMPARE(m_server->requests.size(), 1);
    delete check;
    QTest::qWait(50);
    QVERIFY(!QFile::exists(logFile()));
}

void TestUpdateCheck::downloadIsKeptOnlyWhenSizeAndHashMatch_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("logged");

    const QByteArray program = Elf + QByteArray(200000 - Elf.size(), 'P');
    QTest::newRow("the file as described") << program << 200 << true << "";
    QTest::newRow("cut off") << program.left(150000) << 200 << false << "150000 van 200000";
    QTest::newRow("too long") << program + "X" << 200 << false << "meer bytes";
    QTest::newRow("altered") << QByteArray(program).replace(100, 1, "Q") << 200 << false
                             << "SHA256";
    QTest::newRow("not found") << QByteArray() << 404 << false << "ContentNotFoundError";
    QTest::newRow("redirect") << program << 302 << false << "HTTP 302";
}

void TestUpdateCheck::downloadIsKeptOnlyWhenSizeAndHashMatch()
{
    QFETCH(QByteArray, served);
    QFETCH(int, status);
    QFETCH(bool, ok);
    QFETCH(QString, logged);

    const QByteArray program = Elf + QByteArray(200000 - Elf.size(), 'P');
    UpdateInfo info;
    QString error;
    QVERIFY(ParseUpdateInfo(infoFile("2.0.0.0", program), info, error));
    if (status != 404)
        m_server->setResponse("/apps/Tavrel/Tavrel.bin", status, served);

    QTemporaryDir folder;
    UpdateDownload download(settings(), info, ExecutableFormat::LinuxProgram);
    QSignalSpy finished(&download, &UpdateDownload::Finished);
    QSignalSpy progress(&download, &UpdateDownload::Progress);
    download.Start(folder.path());
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), ok);
    if (ok) {
        QCOMPARE(readAll(download.FilePath()), program);
        QVERIFY(download.FilePath().startsWith(folder.path()));
        QVERIFY2(download.FilePath().endsWith(QLatin1String("-Tavrel.bin")),
                 qPrintable(download.FilePath()));
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(program.size()));
        QVERIFY(!QFile::exists(logFile()));
    } else {
        QVERIFY(download.FilePath().isEmpty());
        QVERIFY2(QDir(folder.path()).isEmpty(), "a download that failed is not kept");
        QVERIFY2(readAll(logFile()).contains(logged.toUtf8()), readAll(logFile()).constData());
    }
}

void TestUpdateCheck::downloadOfAnotherPlatformsFormatIsRefused_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<ExecutableFormat>("wanted");
    QTest::addColumn<QString>("logged"); // empty: the download is kept

    using F = ExecutableFormat;
    QTest::newRow("Linux program for Linux") << Elf << F::LinuxProgram << "";
    QTest::newRow("Windows installer for Windows") << Mz << F::WindowsProgram << "";
    QTest::newRow("Windows installer for Linux")
        << Mz << F::LinuxProgram << "Windows-programma (MZ) in plaats van Linux-programma (ELF)";
    QTest::newRow("Debian package for a program in its own folder")
        << DebianArchive << F::LinuxProgram << "Debian-pakket in plaats van Linux-programma (ELF)";
    QTest::newRow("Linux program for Windows")
        << Elf << F::WindowsProgram << "Linux-programma (ELF) in plaats van Windows-programma (MZ)";
    QTest::newRow("web page for Windows")
        << QByteArray("<html>") << F::WindowsProgram << "onbekend formaat in plaats van Windows";
    QTest::newRow("one byte") << QByteArray("M") << F::WindowsProgram << "onbekend formaat";
}

void TestUpdateCheck::downloadOfAnotherPlatformsFormatIsRefused()
{
    QFETCH(QByteArray, head);
    QFETCH(ExecutableFormat, wanted);
    QFETCH(QString, logged);
    const QByteArray program = head + QByteArray(head.size() > 1 ? 70000 : 0, 'p');
    UpdateInfo info;
    QString error;
    QVERIFY(ParseUpdateInfo(infoFile("2.0.0.0", program), info, error));
    m_server->setResponse("/apps/Tavrel/Tavrel.bin", 200, program);

    QTemporaryDir folder;
    UpdateDownload download(settings(), info, wanted);
    QSignalSpy finished(&download, &UpdateDownload::Finished);
    download.Start(folder.path());
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), logged.isEmpty());
    if (logged.isEmpty()) {
        QCOMPARE(readAll(download.FilePath()), program);
        return;
    }
    QVERIFY(download.FilePath().isEmpty());
    QVERIFY2(QDir(folder.path()).isEmpty(), "a refused download is not kept");
    const QString log = QString::fromUtf8(readAll(logFile()));
    QVERIFY2(log.contains(logged), qPrintable(log));
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
}

void TestUpdateCheck::installIsPlannedBeforeTheDownload_data()
{
    QTest::addColumn<UpdatePlatform>("platform");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<qint64>("programFree"); // MB, -1 unknown
    QTest::addColumn<qint64>("tempFree");    // MB, -1 unknown
    QTest::addColumn<bool>("sameDisk");
    QTest::addColumn<InstallRoute>("route");
    QTest::addColumn<QString>("blocked"); // part of the reason; empty: it can go on

    using P = UpdatePlatform;
    using R = InstallRoute;
    const QString home = QStringLiteral("/home/jury/Tavrel/tavrel");
    const QString programFiles = QStringLiteral("C:/Program Files/Tavrel/tavrel.exe");
    // A download of 10 MB.
    QTest::newRow("Windows, Program Files: the installer")
        << P::Windows << programFiles << false << qint64(1) << qint64(100) << false
        << R::RunInstaller << "";
    QTest::newRow("Windows, own folder: the installer too, for the libraries beside it")
        << P::Windows << "D:/Tavrel/tavrel.exe" << true << qint64(100) << qint64(100) << false
        << R::RunInstaller << "";
    QTest::newRow("Windows, temporary folder full")
        << P::Windows << programFiles << false << qint64(100) << qint64(5) << false
        << R::RunInstaller << "te weinig vrije schijfruimte voor de update in \\tmp: 10 MB nodig";
    QTest::newRow("Linux, own folder") << P::Linux << home << true << qint64(100) << qint64(100)
                                       << false << R::ReplaceProgram << "";
    QTest::newRow("Linux, free space unknown") << P::Linux << home << true << qint64(-1)
                                               << qint64(-1) << false << R::ReplaceProgram << "";
    QTest::newRow("Linux, folder the user cannot write")
        << P::Linux << "/opt/tavrel/tavrel" << false << qint64(100) << qint64(100) << false
        << R::PackageManager
        << "Tavrel staat in een map die alleen het systeem kan wijzigen (/opt/tavrel), zoals bij "
           "een geïnstalleerd pakket. De nieuwe versie komt via het pakketbeheer van het systeem.";
    QTest::newRow("Linux, package even for an administrator")
        << P::Linux << "/usr/bin/tavrel" << true << qint64(100) << qint64(100) << true
        << R::PackageManager << "pakketbeheer";
    QTest::newRow("Linux, program folder full")
        << P::Linux << home << true << qint64(5) << qint64(100) << false << R::ReplaceProgram
        << "in /home/jury/Tavrel: 10 MB nodig, 5 MB vrij.";
    QTest::newRow("Linux, one disk holds the download and its copy")
        << P::Linux << home << true << qint64(15) << qint64(15) << true << R::ReplaceProgram
        << "20 MB nodig, 15 MB vrij.";
}

void TestUpdateCheck::installIsPlannedBeforeTheDownload()
{
    QFETCH(UpdatePlatform, platform);
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(qint64, programFree);
    QFETCH(qint64, tempFree);
    QFETCH(bool, sameDisk);
    QFETCH(InstallRoute, route);
    QFETCH(QString, blocked);
    const qint64 mb = 1024 * 1024;
    InstallFolders folders;
    folders.programFolderWritable = writable;
    folders.programFolderFree = programFree < 0 ? -1 : programFree * mb;
    folders.tempFolder = QStringLiteral("/tmp");
    folders.tempFree = tempFree < 0 ? -1 : tempFree * mb;
    folders.sameDisk = sameDisk;
    const InstallPlan plan = PlanInstall(platform, program, 10 * mb, folders);
    QCOMPARE(plan.route, route);
    QCOMPARE(plan.format, platform == UpdatePlatform::Windows ? ExecutableFormat::WindowsProgram
                                                              : ExecutableFormat::LinuxProgram);
    if (blocked.isEmpty())
        QVERIFY2(plan.blocked.isEmpty(), qPrintable(plan.blocked));
    else
        QVERIFY2(plan.blocked.contains(blocked), qPrintable(plan.blocked));
    // Silent, as an update, into the program's own folder (NSIS wants /D= unquoted and last).
    if (program.startsWith(QLatin1String("C:/Program Files")))
        QCOMPARE(InstallerArguments(program),
                 (QStringList{"/S", "/UPDATE", "/D=C:\\Program Files\\Tavrel"}));
}

void TestUpdateCheck::writableFolderIsFoundByTrying()
{
    const InstallFolders own = ReadInstallFolders(m_dir->filePath("tavrel"), QDir::tempPath());
    QVERIFY(own.programFolderWritable);
    QVERIFY(own.programFolderFree > 0);
    QVERIFY(own.tempFree > 0);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
#ifndef Q_OS_WIN
    // Nobody can make a file in /proc, an administrator neither, whatever its mode says.
    QVERIFY(!ReadInstallFolders(QStringLiteral("/proc/tavrel"), QDir::tempPath()).programFolderWritable);
#endif
}

void TestUpdateCheck::replacingRenamesTheProgramAndKeepsTheOldOneAsBackup()
{
    const QString program = m_dir->filePath(QStringLiteral("tavrel"));
    const QString download = m_dir->filePath(QStringLiteral("download"));
    QFile old(program);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QFile fresh(download);
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    fresh.write("new program");
    fresh.close();

    ReplaceProgram(program, download,
                   QCryptographicHash::hash("new program", QCryptographicHash::Sha256));
    QCOMPARE(readAll(program), QByteArray("new program"));
    QCOMPARE(readAll(ProgramBackupPath(program)), QByteArray("old program"));
    QVERIFY(QFile::permissions(program) & QFile::ExeOwner);
    QVERIFY(!QFile::exists(program + QStringLiteral(".new")));

    // A second update replaces the backup of the first.
    ReplaceProgram(program, download,
                   QCryptographicHash::hash("new program", QCryptographicHash::Sha256));
    QCOMPARE(readAll(ProgramBackupPath(program)), QByteArray("new program"));

    RemoveProgramBackup(program);
    QVERIFY(!QFile::exists(ProgramBackupPath(program)));
    QCOMPARE(readAll(program), QByteArray("new program"));
}

void TestUpdateCheck::replacingWithADamagedCopyLeavesTheProgramAsItWas()
{
    const QString program = m_dir->filePath(QStringLiteral("tavrel"));
    QFile old(program);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    QVERIFY_THROWS_EXCEPTION(UpdateError, ReplaceProgram(program, m_dir->filePath("missing"), {}));
    QVERIFY_THROWS_EXCEPTION(UpdateError, ReplaceProgram(program, program, QByteArray(32, 'x')));
    QCOMPARE(readAll(program), QByteArray("old program"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("tavrel")});
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
