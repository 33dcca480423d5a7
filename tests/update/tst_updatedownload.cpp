/*
 * Tests the download of a new program from the loopback HTTPS server, the check that its first
 * bytes match the format wanted, the planning of how the update is installed, and the replacement
 * of the program file with a backup kept. The download tests make an information file with
 * infoFile() for the intended bytes, so that its size and SHA256 describe exactly what should
 * arrive. They then serve a variant and watch UpdateDownload's Finished and Progress signals. A
 * failed download must leave its target folder empty, return an empty FilePath() and write one log
 * line. The planning tests give PlanInstall() invented folder facts, while the replacement tests
 * work on real files in the per-test temporary folder.
 */
#include "HttpsTestServer.h"
#include "ProgramReplacer.h"
#include "UpdateDownload.h"
#include "UpdateError.h"
#include "UpdateInfo.h"
#include "UpdateInstall.h"
#include "UpdateTestSupport.h"

#include <QSignalSpy>
#include <QTest>

// Both enums serve as column types in the data tables below, which QTest::addColumn requires.
Q_DECLARE_METATYPE(UpdatePlatform)
Q_DECLARE_METATYPE(InstallRoute)

namespace {

// First bytes of each platform's downloads.
const QByteArray Elf = QByteArray::fromHex("7f454c46020101");
const QByteArray Mz = QByteArray::fromHex("4d5a9000");
// The ar archive marker followed by the name of a Debian package's first member.
const QByteArray DebianArchive = "!<arch>\ndebian-binary   ";

} // namespace

// The download of a new version, the check of its format, the install plan and the replacement
// of the program. The check for a new version is in tst_updatecheck.
class TestUpdateDownload : public QObject, public LoopbackFixture
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void downloadIsKeptOnlyWhenSizeAndHashMatch_data();
    void downloadIsKeptOnlyWhenSizeAndHashMatch();
    void downloadOfAnotherPlatformsFormatIsRefused_data();
    void downloadOfAnotherPlatformsFormatIsRefused();
    void installIsPlannedBeforeTheDownload_data();
    void installIsPlannedBeforeTheDownload();
    void writableFolderIsFoundByTrying();
    void replacingRenamesTheProgramAndKeepsTheOldOneAsBackup();
    void replacingWithADamagedCopyLeavesTheProgramAsItWas();
};

// Certificates are made once; a failure here ends the whole program.
void TestUpdateDownload::initTestCase()
{
    makeCertificates();
}

// Each test gets a fresh server and temporary folder, so no log file or response carries over.
void TestUpdateDownload::init()
{
    startServer();
}

// Each row serves a variant of a 200000-byte program that starts with the ELF head, while the
// information file always describes the original. Cut to 150000 bytes, it must log how much of the
// 200000 arrived. One extra byte, one changed byte at offset 100, a 404 and a redirect must all
// fail as well.
void TestUpdateDownload::downloadIsKeptOnlyWhenSizeAndHashMatch_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("logged");

    // Built exactly as in the test function, where it is the program the information file
    // describes.
    const QByteArray program = Elf + QByteArray(200000 - Elf.size(), 'P');
    QTest::newRow("the file as described") << program << 200 << true << "";
    QTest::newRow("cut off") << program.left(150000) << 200 << false << "150000 van 200000";
    QTest::newRow("too long") << program + "X" << 200 << false << "meer bytes";
    // Same size as the original but a different SHA256, so only the hash check can catch it.
    QTest::newRow("altered") << QByteArray(program).replace(100, 1, "Q") << 200 << false
                             << "SHA256";
    QTest::newRow("not found") << QByteArray() << 404 << false << "ContentNotFoundError";
    QTest::newRow("redirect") << program << 302 << false << "HTTP 302";
}

void TestUpdateDownload::downloadIsKeptOnlyWhenSizeAndHashMatch()
{
    QFETCH(QByteArray, served);
    QFETCH(int, status);
    QFETCH(bool, ok);
    QFETCH(QString, logged);

    const QByteArray program = Elf + QByteArray(200000 - Elf.size(), 'P');
    UpdateInfo info;
    QString error;
    QVERIFY(ParseUpdateInfo(infoFile("2.0.0.0", program), info, error));
    // For the 404 row no response is set, so the server's own not-found answer is what gets
    // tested.
    if (status != 404)
        m_server->setResponse("/apps/Tavrel/Tavrel.bin", status, served);

    QTemporaryDir folder;
    // LinuxProgram is wanted on every row and each served file starts with the ELF head, so only
    // the size, the hash and the status decide the result.
    UpdateDownload download(settings(), info, ExecutableFormat::LinuxProgram);
    QSignalSpy finished(&download, &UpdateDownload::Finished);
    QSignalSpy progress(&download, &UpdateDownload::Progress);
    download.Start(folder.path());
    QVERIFY(finished.wait(15000));
    QCOMPARE(finished.first().first().toBool(), ok);
    if (ok) {
        // A kept file lies in the given folder and its name ends in '-' plus the last part of the
        // File= path. The last Progress reports all 200000 bytes, and nothing is logged.
        QCOMPARE(readAll(download.FilePath()), program);
        QVERIFY(download.FilePath().startsWith(folder.path()));
        QVERIFY2(download.FilePath().endsWith(QLatin1String("-Tavrel.bin")),
                 qPrintable(download.FilePath()));
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(program.size()));
        QVERIFY(!QFile::exists(logFile()));
    } else {
        QVERIFY(download.FilePath().isEmpty());
        // Even a partly written download is removed when it fails.
        QVERIFY2(QDir(folder.path()).isEmpty(), "a download that failed is not kept");
        QVERIFY2(readAll(logFile()).contains(logged.toUtf8()), readAll(logFile()).constData());
    }
}

// `head` is the start of the served file, and `wanted` is the format asked for. The log line names
// both the format found and the format wanted; heads it does not recognise are reported as an
// unknown format.
void TestUpdateDownload::downloadOfAnotherPlatformsFormatIsRefused_data()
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
    // A single byte is too short to be recognised as any format.
    QTest::newRow("one byte") << QByteArray("M") << F::WindowsProgram << "onbekend formaat";
}

void TestUpdateDownload::downloadOfAnotherPlatformsFormatIsRefused()
{
    QFETCH(QByteArray, head);
    QFETCH(ExecutableFormat, wanted);
    QFETCH(QString, logged);
    // The head is padded with 70000 more bytes, except in the one-byte row. The information file
    // is made from these exact bytes, so size and hash match and the format alone decides.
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
    // Finished carries true exactly when no log text is expected.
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

// Each row gives the platform, the program's path, whether its folder is writable, the free MB on
// the program's disk and on the temporary disk (-1 when unknown), whether these are one disk, the
// expected route, and part of the reason the plan is blocked.
void TestUpdateDownload::installIsPlannedBeforeTheDownload_data()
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
    // The Windows installer needs room only in the temporary folder: 5 MB there blocks the 10 MB
    // download, while 1 MB free in Program Files in the first row does not.
    QTest::newRow("Windows, temporary folder full")
        << P::Windows << programFiles << false << qint64(100) << qint64(5) << false
        << R::RunInstaller << "te weinig vrije schijfruimte voor de update in \\tmp: 10 MB nodig";
    QTest::newRow("Linux, own folder") << P::Linux << home << true << qint64(100) << qint64(100)
                                       << false << R::ReplaceProgram << "";
    // Unknown free space on either disk does not block the plan.
    QTest::newRow("Linux, free space unknown") << P::Linux << home << true << qint64(-1)
                                               << qint64(-1) << false << R::ReplaceProgram << "";
    QTest::newRow("Linux, folder the user cannot write")
        << P::Linux << "/opt/tavrel/tavrel" << false << qint64(100) << qint64(100) << false
        << R::PackageManager
        << "Tavrel staat in een map die alleen het systeem kan wijzigen (/opt/tavrel), zoals bij "
           "een geïnstalleerd pakket. De nieuwe versie komt via het pakketbeheer van het systeem.";
    // A program in /usr/bin goes to the package manager even when its folder is writable.
    QTest::newRow("Linux, package even for an administrator")
        << P::Linux << "/usr/bin/tavrel" << true << qint64(100) << qint64(100) << true
        << R::PackageManager << "pakketbeheer";
    QTest::newRow("Linux, program folder full")
        << P::Linux << home << true << qint64(5) << qint64(100) << false << R::ReplaceProgram
        << "in /home/jury/Tavrel: 10 MB nodig, 5 MB vrij.";
    // With one disk for both, the download and its copy take 10 MB each, so 20 MB is needed
    // against 15 MB free.
    QTest::newRow("Linux, one disk holds the download and its copy")
        << P::Linux << home << true << qint64(15) << qint64(15) << true << R::ReplaceProgram
        << "20 MB nodig, 15 MB vrij.";
}

void TestUpdateDownload::installIsPlannedBeforeTheDownload()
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
    // MB are scaled by 1024 * 1024 while -1 stays unknown; for example 15 becomes 15728640 bytes.
    folders.programFolderFree = programFree < 0 ? -1 : programFree * mb;
    folders.tempFolder = QStringLiteral("/tmp");
    folders.tempFree = tempFree < 0 ? -1 : tempFree * mb;
    folders.sameDisk = sameDisk;
    // Whatever the route, the format of the plan follows the platform alone.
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

// ReadInstallFolders() finds out whether the folder is writable by trying it, so it must leave no
// file behind, hidden ones included. The program file itself does not have to exist.
void TestUpdateDownload::writableFolderIsFoundByTrying()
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

// The old program is made executable and replaced with a download whose SHA256 matches. The
// program must then hold the new bytes and keep the executable bit, the old bytes must sit at
// ProgramBackupPath(), and no .new file may remain.
void TestUpdateDownload::replacingRenamesTheProgramAndKeepsTheOldOneAsBackup()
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

    // Removing the backup must leave the program itself untouched.
    RemoveProgramBackup(program);
    QVERIFY(!QFile::exists(ProgramBackupPath(program)));
    QCOMPARE(readAll(program), QByteArray("new program"));
}

// Two replacements that must fail: one from a download that does not exist, and one that uses the
// program as its own download with a hash of 32 'x' bytes that does not match. Both must throw
// UpdateError, keep the old bytes and leave only the program file in the folder, with no backup or
// partial copy.
void TestUpdateDownload::replacingWithADamagedCopyLeavesTheProgramAsItWas()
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
// Runs the tests inside a QCoreApplication event loop, which the downloads and the signal spies'
// waits need.
QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
