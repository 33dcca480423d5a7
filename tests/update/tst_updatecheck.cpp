/*
 * Tests how version numbers are read and ordered, how the update information file is parsed, and
 * the check that fetches that file from a loopback HTTPS server and turns the answer into an
 * UpdateCheck::Outcome. The certificates are made once in initTestCase(), and init() gives each
 * test a fresh HttpsTestServer and temporary folder through LoopbackFixture. The server-facing
 * tests run a check through runCheck(), then compare the outcome, the requests the server recorded
 * and the text written to the log file in the temporary folder. Many settings come from
 * TAVREL_UPDATE_URL and TAVREL_UPDATE_CA, which are set in the process environment just before
 * UpdateServer::FromEnvironment() reads them, so a test depends on the values those variables hold
 * at that moment.
 */
#include "DataFolder.h"
#include "HttpsTestServer.h"
#include "UpdateCheck.h"
#include "UpdateInfo.h"
#include "UpdateLog.h"
#include "UpdateTestSupport.h"
#include "VersionNumber.h"

#include "TavrelVersion.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// Registers Outcome as a metatype so that checkAnswersFromTheServer_data() can use it as a column
// type, which QTest::addColumn requires.
Q_DECLARE_METATYPE(UpdateCheck::Outcome)

namespace {

// The information file of the platform these tests run on.
const QByteArray InfoPath = UpdateInfoPath(BuiltPlatform()).toUtf8();

} // namespace

// Version numbers, the information file, the check against the server and its credentials.
// The download and the install are in tst_updatedownload.
class TestUpdateCheck : public QObject, public LoopbackFixture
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

private:
    UpdateCheck::Outcome runCheck(UpdateCheck &check);
};

// Runs once before all tests; a missing TLS backend or a failed certificate step ends the whole
// program here rather than failing every test.
void TestUpdateCheck::initTestCase()
{
    makeCertificates();
}

// A new server and folder for every test, so recorded requests, set responses and the log file
// never carry over from the previous test.
void TestUpdateCheck::init()
{
    startServer();
}

// The spy is connected before Start(), so a Finished emitted during Start() is still caught. The
// wait blocks in the event loop for up to 15 seconds. A timeout or a repeated Finished only gives
// a warning, so it is the caller's comparison of Result() that fails the test.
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
    // Text() writes the missing parts out as zeros, so 1.4 reads back as 1.4.0.0.
    QTest::newRow("missing parts are zero") << "1.4" << "1.4.0.0" << "1.4.0.0" << 0;
    QTest::newRow("build counts last") << "1.4.8.1" << "1.4.8.1" << "1.4.8.0" << 1;
    QTest::newRow("numbers, not text") << "1.10.0.0" << "1.10.0.0" << "1.9.9.9" << 1;
    QTest::newRow("major first") << "1.99.99.99" << "1.99.99.99" << "2.0.0.0" << -1;
    QTest::newRow("leading zeros") << "01.002.0.0" << "1.2.0.0" << "1.2.0.0" << 0;
    // 65535 is accepted and 65536 refused, so each part fits in 16 bits.
    QTest::newRow("largest part") << "65535.0.0.0" << "65535.0.0.0" << "1.0.0.0" << 1;
    QTest::newRow("part too large") << "65536.0.0.0" << "" << "" << 0;
    QTest::newRow("five parts") << "1.2.3.4.5" << "" << "" << 0;
    QTest::newRow("empty part") << "1..3.4" << "" << "" << 0;
    QTest::newRow("sign") << "+1.0.0.0" << "" << "" << 0;
    QTest::newRow("letters") << "1.0b.0.0" << "" << "" << 0;
    QTest::newRow("empty") << "" << "" << "" << 0;
}

// All three relations are checked against `order` so that < and == agree. For order 1, other <
// version must hold, while version < other and equality must not.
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
    // Dereferenced without a check; every row that gets this far has a valid `than`.
    const VersionNumber other = *VersionNumber::Parse(than);
    QCOMPARE(other < *version, order > 0);
    QCOMPARE(*version < other, order < 0);
    QCOMPARE(*version == other, order == 0);
}

void TestUpdateCheck::runningVersionIsTheProjectVersion()
{
    // The running version must print as the same text as the TAVREL_VERSION macro.
    QCOMPARE(RunningVersion().Text(), QStringLiteral(TAVREL_VERSION));
}

// The text covers what the parser must tolerate: a UTF-8 byte order mark, a comment line starting
// with ';', spaces around '=', keys in any case, an unknown key (Channel), and free-text sections
// where a line containing '=' or leading spaces stays plain text.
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
    // 01/02/2027 is read day first, which gives 1 February.
    QCOMPARE(info.date, QDate(2027, 2, 1));
    QCOMPARE(info.time, QTime(9, 5));
    QCOMPARE(info.file, QStringLiteral("/apps/Tavrel/Tavrel-1.2.exe"));
    QCOMPARE(info.size, 1234);
    // 64 hex characters 'a' decode to 32 bytes of 0xaa, so the hash is kept as raw bytes, not as
    // hex text.
    QCOMPARE(info.sha256, QByteArray(32, '\xaa'));
    // Section lines are joined with \n instead of CRLF and the trailing blank line is dropped,
    // while the two leading spaces of the second line are kept.
    QCOMPARE(info.whatsNew, QStringLiteral("Snellere import.\n  - key=value blijft tekst"));
    QCOMPARE(info.license, QStringLiteral("Gebruik door DRAV-juryleden."));
}

// Each row replaces `from` with `to` in a valid file built by infoFile() and names a word the
// error message must contain, compared without case. An empty `to` deletes the line. A `to` ending
// in "\r\nX=" moves the original value onto the unknown key X, so that only the named value
// changes: "Size=" becomes "Size=0\r\nX=", which leaves X=7 for the 7-byte program.
void TestUpdateCheck::informationFileWithoutARequiredValueIsRejected_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");

    // Removes the whole Version line, its CRLF included.
    QTest::newRow("no version") << QByteArray("Version=2.0.0.0\r\n") << QByteArray() << "version";
    QTest::newRow("bad version") << QByteArray("Version=2.0.0.0") << QByteArray("Version=2.x")
                                 << "versie";
    // A File value that carries its own host is refused, both with a scheme and, in the next row,
    // in scheme-relative form starting with //.
    QTest::newRow("file on another host")
        << QByteArray("File=/apps/Tavrel/Tavrel.bin")
        << QByteArray("File=https://elsewhere.example/Tavrel.exe") << "pad";
    QTest::newRow("file on another host, scheme-relative")
        << QByteArray("File=/apps/Tavrel/Tavrel.bin") << QByteArray("File=//elsewhere/T.exe")
        << "pad";
    // The misspelled key Sise leaves Size missing, while the value 7 stays on an unknown key.
    QTest::newRow("no size") << QByteArray("Size=") << QByteArray("Sise=") << "size";
    QTest::newRow("size zero") << QByteArray("Size=") << QByteArray("Size=0\r\nX=") << "grootte";
    QTest::newRow("short hash") << QByteArray("SHA256=") << QByteArray("SHA256=ab\r\nX=")
                                << "SHA256";
    // Read day first, 05/24/2026 has month 24, so it is refused.
    QTest::newRow("month first") << QByteArray("Date=24/05/2026") << QByteArray("Date=05/24/2026")
                                 << "datum";
    // Time takes hours and minutes; a seconds part is refused.
    QTest::newRow("seconds") << QByteArray("Time=14:30") << QByteArray("Time=14:30:00")
                             << "tijd";
    QTest::newRow("line without =") << QByteArray("Time=14:30") << QByteArray("Time 14:30")
                                    << "sleutel";
    // Replacing the section header leaves the file without an [Update] section at all.
    QTest::newRow("not an information file") << QByteArray("[Update]") << QByteArray("<html>")
                                             << "ontbreekt";
}

void TestUpdateCheck::informationFileWithoutARequiredValueIsRejected()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);
    // The QVERIFY on contains() makes sure the row still applies to what infoFile() builds; if
    // `from` no longer matched, replace() would change nothing and the row would test nothing.
    QByteArray text = infoFile("2.0.0.0", "program");
    QVERIFY(text.contains(from));
    text.replace(from, to);
    UpdateInfo info;
    QString message;
    QVERIFY(!ParseUpdateInfo(text, info, message));
    QVERIFY2(message.contains(error, Qt::CaseInsensitive), qPrintable(message));
}

// The path for each platform is fixed, and the check asks the server for the path of the platform
// it was built for. A single recorded request shows that nothing else was fetched.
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
    // The test maps version "x" to the body "garbage", a text that is no information file.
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

    // The server demands the Authorization value built from the settings' own user and password.
    // Only the rows that replace the password after this point therefore get a 401.
    UpdateServer server = settings();
    m_server->requireAuthorization(
        "Basic " + (server.user + QLatin1Char(':') + server.password).toUtf8().toBase64());
    if (wrongPassword)
        server.password = QStringLiteral("123456789");
    // When the version is empty no response is set, so the server answers the path with 404.
    if (!version.isEmpty())
        m_server->setResponse(InfoPath, status,
                              version == "x" ? QByteArray("garbage") : infoFile(version, "program"));

    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), outcome);
    // Rows that expect no log line require the log to be empty or absent. Rows that expect one
    // require exactly one newline, so a failed check writes a single line.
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

// An information file whose File= is empty still parses. The check must end with NoFilesFound and
// a Finished carrying false, write the version to the log, and request nothing after the
// information file.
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
    // A second spy next to the one in runCheck(), because runCheck() does not return Finished's
    // argument.
    QSignalSpy finished(&check, &UpdateCheck::Finished);
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::NoFilesFound);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toBool(), false);
    QVERIFY(readAll(logFile()).contains("2.0.0.0 zonder bestand"));
    QCOMPARE(m_server->requests.size(), 1);
}

// The one request must be a GET for the platform's path, with user agent TWebUpdate and Basic
// credentials taken from the user and password in TAVREL_UPDATE_URL. Header names are looked up in
// lower case because the test server stores them that way.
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
    // With TAVREL_UPDATE_URL unset, FromEnvironment() gives the built-in server. The test only
    // inspects the Authorization header of the request that Request() builds.
    const QByteArray builtIn =
        UpdateServer::FromEnvironment().Request(QStringLiteral("/x")).rawHeader("Authorization");
    QVERIFY(builtIn.startsWith("Basic "));
    // mid(6) skips "Basic "; the decoded text must split on ':' into exactly two parts, with a
    // non-empty user.
    const QList<QByteArray> credentials = QByteArray::fromBase64(builtIn.mid(6)).split(':');
    QCOMPARE(credentials.size(), 2);
    QVERIFY(!credentials[0].isEmpty());
    QCOMPARE(credentials[1].size(), 9);
}

// `userInfo` goes into the test server's address in percent-encoded form, so %40 decodes to '@'
// and the password arrives as w8@rd. A user without a password is sent with an empty password
// after the colon. An address without credentials sends no Authorization header at all.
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
    // replace() works on the copy that baseUrl() returns and puts userInfo directly after the
    // scheme.
    const QString url = m_server->baseUrl().replace(QLatin1String("https://"),
                                                    QStringLiteral("https://") + userInfo);
    qputenv("TAVREL_UPDATE_URL", url.toUtf8());
    // The address is built here by hand instead of with loopbackServer(), which would add the
    // loopback credentials, so the CA variable is set here as well.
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

// The silent server records the request but never answers. With receiveTimeoutMs cut from its
// default of 7500 to 300, the check must give up as CannotConnect well within 5 seconds and log
// the failure.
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

// The settings trust the second CA, which did not sign the server's certificate, so the TLS
// handshake fails. The server records no request, and the log names SslHandshakeFailedError
// followed by a bracketed detail.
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

// Changing the scheme to http must end the check as CannotConnect with no request recorded, and
// the log line must mention HTTPS.
void TestUpdateCheck::addressThatIsNotHttpsIsNeverAsked()
{
    UpdateServer server = settings();
    server.baseUrl = QUrl(m_server->baseUrl().replace(QLatin1String("https"), QLatin1String("http")));
    UpdateCheck check(server, VersionNumber(1, 0, 0, 0));
    QCOMPARE(runCheck(check), UpdateCheck::Outcome::CannotConnect);
    QVERIFY(m_server->requests.isEmpty());
    QVERIFY(readAll(logFile()).contains("HTTPS"));
}

// The log path leads through an existing file as if it were a folder, so the log cannot be
// written. The check must still reach its outcome: NoUpdateOnServer, because no response is set
// and the server answers 404.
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

// In QStandardPaths test mode the data folder lies under a .qttest path. The check logs to
// UpdateLogPath() after the data folder has been removed, and the log line must be written without
// the data folder being created again.
void TestUpdateCheck::logNeverCreatesTheDataFolder()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString dataFolder = WorkingDataFolder();
    // Guards the removeRecursively() below, so it only runs on a path that test mode placed under
    // .qttest.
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

// The check is deleted while it waits on a silent server. The 50 ms wait lets pending events run,
// and no log file may appear, so deleting a running check must not report or log a failure.
void TestUpdateCheck::checkDeletedWhileRunningStaysQuiet()
{
    m_server->setSilent(true);
    auto *check = new UpdateCheck(settings(), VersionNumber(1, 0, 0, 0));
    QSignalSpy finished(check, &UpdateCheck::Finished);
    check->Start();
    // QTRY_COMPARE keeps polling, so the delete comes only after the request has reached the
    // server.
    QTRY_COMPARE(m_server->requests.size(), 1);
    delete check;
    QTest::qWait(50);
    QVERIFY(!QFile::exists(logFile()));
}
// Runs the tests inside a QCoreApplication event loop, which the signal spies' waits and the
// network requests need.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
