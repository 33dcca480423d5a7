#include "HttpsTestServer.h"
#include "ProgramReplacer.h"
#include "UpdateLog.h"
#include "UpdateTestSupport.h"
#include "UpdateWizard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// The information file of the platform these tests run on.
const QByteArray InfoPath = UpdateInfoPath(BuiltPlatform()).toUtf8();
// Path the server answers program downloads on; the newer-version test expects exactly two
// requests, the information file and then this one.
const char *const ProgramPath = "/apps/Tavrel/Tavrel.bin";
// About 240000 bytes, built from a four-byte prefix and a repeated phrase.
const QByteArray NewProgram =
    QByteArray::fromHex("7f454c46") + QByteArray("new program ").repeated(20000);
// Starts with MZ, the mark the log names when this file is offered as a Linux program; about
// 200000 bytes.
const QByteArray NewInstaller = "MZ" + QByteArray("installer ").repeated(20000);
// Information-file sections with CRLF lines; the wizard shows each section's body on its own page
// without the line ending.
const QByteArray Texts = "[WhatsNew]\r\nSnellere import.\r\n[License]\r\nAlleen voor DRAV.\r\n";

// Looks only at the current page, trying a label first and then a plain text edit; qFatal aborts
// the whole run when neither has that name.
QString textOf(QWizard &wizard, const char *name)
{
    if (auto *label = wizard.currentPage()->findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (auto *edit = wizard.currentPage()->findChild<QPlainTextEdit *>(QLatin1String(name)))
        return edit->toPlainText();
    qFatal("no text %s", name);
}

} // namespace

class TestUpdateWizard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void newerVersionIsDownloadedInstalledAndRestarted();
    void downloadWhoseHashDiffersReplacesNothing();
    void withoutWhatsNewAndLicenseTheCheckLeadsToTheDownload();
    void whatsNewAndLicenseOpenInTheTextViewerUntilTheWizardCloses();
    void checkWithoutANewerVersionEndsTheWizard_data();
    void checkWithoutANewerVersionEndsTheWizard();

    void downloadOfAnotherPlatformsProgramReplacesNothing();
    void programFolderThatCannotBeWrittenStopsBeforeTheDownload();
    void windowsRunsTheInstallerInPlaceOfReplacingTheProgram_data();
    void windowsRunsTheInstallerInPlaceOfReplacingTheProgram();
    void lastPageClosedWithoutRestartLeavesTheProgramAsItWas_data();
    void lastPageClosedWithoutRestartLeavesTheProgramAsItWas();
    void installThatFailsAfterAGoodDownloadSaysSo();

private:
    // State of one wizard run. The callbacks built in start capture a raw pointer to it, so they
    // must not run once the Run is gone.
    struct Run
    {
        std::unique_ptr<UpdateWizard> wizard;
        // Paths handed to the restart callback; an empty string means the program only ends and
        // nothing is started.
        QStringList restarts;
        QList<QUrl> viewed;
        QList<QStringList> installers; // file, then arguments
        // Read at call time, so a test can set it after start to make the installer callback fail
        // with the refusal message.
        bool installerStarts = true;
    };
    // An empty caFile means the test CA; the platform decides which information file the wizard
    // reads and how it installs.
    std::unique_ptr<Run> start(const QString &caFile = QString(),
                               UpdatePlatform platform = BuiltPlatform());
    // Walks from the welcome page through the check to the download and waits for its end.
    void walkToTheDownload();
    QAbstractButton *button(QWizard::WizardButton which) { return m_run->wizard->button(which); }
    void next(int expectedPage);

    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<HttpsTestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Run> m_run;
    QString m_program;
};

void TestUpdateWizard::initTestCase()
{
    m_certs = std::make_unique<TestCertificates>();
    QVERIFY2(m_certs->ok(), qPrintable(m_certs->error()));
}

void TestUpdateWizard::init()
{
    // The old wizard goes first, before the server and folder it uses are replaced.
    m_run.reset();
    m_server = std::make_unique<HttpsTestServer>(*m_certs);
    m_dir = std::make_unique<QTemporaryDir>();
    // A copy stands in for the running program.
    m_program = m_dir->filePath(QStringLiteral("tavrel"));
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::WriteOnly));
    // 'old program' lets every test tell a replaced program from an untouched one.
    program.write("old program");
}

std::unique_ptr<TestUpdateWizard::Run> TestUpdateWizard::start(const QString &caFile,
                                                               UpdatePlatform platform)
{
    auto run = std::make_unique<Run>();
    // The log goes inside the temp folder, so each test reads only its own WUPDATE.LOG.
    const UpdateServer settings =
        loopbackServer(*m_server, caFile.isEmpty() ? m_certs->caFile() : caFile,
                       m_dir->filePath(QStringLiteral("WUPDATE.LOG")));
    // The unique_ptr is moved out to the caller, but the Run object keeps its address, so a raw
    // pointer stays valid for the callbacks.
    Run *raw = run.get();
    UpdateTarget target;
    target.program = m_program;
    target.platform = platform;
    // Records the installer file followed by its arguments, and returns success or sets the
    // refusal text according to installerStarts.
    target.startInstaller = [raw](const QString &file, const QStringList &arguments,
                                  QString &error) {
        raw->installers << (QStringList{file} + arguments);
        if (!raw->installerStarts)
            error =
                QStringLiteral("Windows heeft het installatieprogramma geen toestemming gegeven.");
        return raw->installerStarts;
    };
    run->wizard =
        std::make_unique<UpdateWizard>(settings, VersionNumber(1, 0, 0, 0), target,
                                       [raw](const QString &program) { raw->restarts << program; });
    // Accepts every file without opening it, only recording its URL.
    run->wizard->SetTextViewer([raw](const QUrl &file) {
        raw->viewed << file;
        return true;
    });
    run->wizard->show();
    return run;
}

void TestUpdateWizard::walkToTheDownload()
{
    next(UpdateWizard::CheckPage);
    QTRY_VERIFY_WITH_TIMEOUT(button(QWizard::NextButton)->isEnabled(), 15000);
    next(UpdateWizard::DownloadPage);
    // Accepts either the complete page or a visible Finish button, because a failed download stays
    // on the download page with Finish shown.
    QTRY_VERIFY_WITH_TIMEOUT(m_run->wizard->currentId() == UpdateWizard::CompletePage ||
                                 button(QWizard::FinishButton)->isVisible(),
                             15000);
}

// Presses Next and waits until the page has come and finished its work.
void TestUpdateWizard::next(int expectedPage)
{
    // Checks that Next is usable first, so a hidden or disabled button fails here instead of the
    // click being silently ignored.
    QVERIFY(button(QWizard::NextButton)->isVisible());
    QVERIFY(button(QWizard::NextButton)->isEnabled());
    QTest::mouseClick(button(QWizard::NextButton), Qt::LeftButton);
    // Compared straight after the click, so the page switch must happen synchronously.
    QCOMPARE(m_run->wizard->currentId(), expectedPage);
}

void TestUpdateWizard::newerVersionIsDownloadedInstalledAndRestarted()
{
    // An information file with both text sections gives the full path: welcome, check, what's new,
    // license, download, complete.
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram, Texts));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    m_run = start();
    UpdateWizard &wizard = *m_run->wizard;

    QCOMPARE(wizard.currentId(), int(UpdateWizard::WelcomePage));
    QCOMPARE(textOf(wizard, "WelcomeText"),
             QStringLiteral("Druk start om te beginnen met controleren voor applicatie updates ..."));
    QCOMPARE(button(QWizard::NextButton)->text(), QStringLiteral("Start"));
    QCOMPARE(button(QWizard::CancelButton)->text(), QStringLiteral("Annuleren"));
    QVERIFY(!button(QWizard::BackButton)->isVisible());

    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());
    QCOMPARE(textOf(wizard, "PageTitle"), QStringLiteral("Nieuwe version gevonden"));
    QCOMPARE(textOf(wizard, "CheckText"),
             QStringLiteral("Nieuwe versie beschikbaar.\n\nHuidige versie: 1.0.0.0\n"
                            "Nieuwe versie: 2.0.0.0 24/05/2026 14:30"));
    QCOMPARE(button(QWizard::NextButton)->text(), QStringLiteral("Volgende"));

    next(UpdateWizard::WhatsNewPage);
    QCOMPARE(textOf(wizard, "PageTitle"), QStringLiteral("Nieuw in update"));
    QCOMPARE(textOf(wizard, "WhatsNewText"), QStringLiteral("Snellere import."));

    next(UpdateWizard::LicensePage);
    QCOMPARE(textOf(wizard, "PageTitle"), QStringLiteral("Licentie overeenkomst"));
    QCOMPARE(textOf(wizard, "LicenseText"), QStringLiteral("Alleen voor DRAV."));
    QCOMPARE(button(QWizard::NextButton)->text(), QStringLiteral("Update"));
    // Update stays disabled until the license is accepted, and refusing it disables Update again.
    QVERIFY(!button(QWizard::NextButton)->isEnabled());
    auto *accept = wizard.currentPage()->findChild<QRadioButton *>(QStringLiteral("AcceptLicense"));
    auto *notAccept =
        wizard.currentPage()->findChild<QRadioButton *>(QStringLiteral("NotAcceptLicense"));
    QCOMPARE(accept->text(), QStringLiteral("Ik aanvaard"));
    QCOMPARE(notAccept->text(), QStringLiteral("Ik aanvaard niet"));
    accept->click();
    QVERIFY(button(QWizard::NextButton)->isEnabled());
    notAccept->click();
    QVERIFY(!button(QWizard::NextButton)->isEnabled());
    accept->click();

    next(UpdateWizard::DownloadPage);
    QCOMPARE(textOf(wizard, "PageTitle"), QStringLiteral("Downloaden bestanden"));
    QCOMPARE(textOf(wizard, "CurrentProgressText"), QStringLiteral("Vooruitgang huidig bestand"));
    QCOMPARE(textOf(wizard, "TotalProgressText"), QStringLiteral("Totale vooruitgang"));
    QTRY_COMPARE_WITH_TIMEOUT(wizard.currentId(), int(UpdateWizard::CompletePage), 15000);

    QCOMPARE(textOf(wizard, "PageTitle"), QStringLiteral("Update volledig ..."));
    QCOMPARE(textOf(wizard, "RestartText"),
             QStringLiteral("Druk Herstarten om de nieuwe versie te starten."));
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Herstarten"));
    QVERIFY(!button(QWizard::CancelButton)->isVisible());
    // Installed only on "Herstarten".
    QCOMPARE(readAll(m_program), QByteArray("old program"));
    QVERIFY(m_run->restarts.isEmpty());

    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(readAll(m_program), NewProgram);
    // The old program is kept at ProgramBackupPath, and the restart callback receives the
    // program's own path.
    QCOMPARE(readAll(ProgramBackupPath(m_program)), QByteArray("old program"));
    QCOMPARE(m_run->restarts, QStringList{m_program});
    QVERIFY(m_run->installers.isEmpty());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(m_server->requests.size(), 2); // the information file, then the program
}

void TestUpdateWizard::downloadWhoseHashDiffersReplacesNothing()
{
    QByteArray altered = NewProgram;
    // One changed byte keeps the size the same, so only the hash comparison against the
    // information file can catch it.
    altered[1000] = 'X';
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram));
    m_server->setResponse(ProgramPath, 200, altered);
    m_run = start();
    UpdateWizard &wizard = *m_run->wizard;

    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());
    next(UpdateWizard::DownloadPage);
    // The failure is reported on the download page itself, which then offers only Verlaten.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(wizard, "DownloadText"),
                              QStringLiteral("Failed to download updates"), 15000);
    QVERIFY(!button(QWizard::NextButton)->isVisible());
    QVERIFY(button(QWizard::FinishButton)->isVisible());
    QVERIFY(button(QWizard::FinishButton)->isEnabled());
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));

    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(m_run->restarts.isEmpty());
    QCOMPARE(readAll(m_program), QByteArray("old program"));
    QVERIFY(!QFile::exists(ProgramBackupPath(m_program)));
    // Only the program and the log remain, so the rejected download leaves neither a temporary
    // file nor a backup behind.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("tavrel"), QStringLiteral("WUPDATE.LOG")}));
}

void TestUpdateWizard::withoutWhatsNewAndLicenseTheCheckLeadsToTheDownload()
{
    // Without text sections, Next on the check page is already labelled Update and leads straight
    // to the download.
    m_server->setResponse(InfoPath, 200, infoFile("1.0.0.1", NewProgram));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    m_run = start();
    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());
    QCOMPARE(button(QWizard::NextButton)->text(), QStringLiteral("Update"));
    next(UpdateWizard::DownloadPage);
    QTRY_COMPARE_WITH_TIMEOUT(m_run->wizard->currentId(), int(UpdateWizard::CompletePage), 15000);
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(readAll(m_program), NewProgram);
}

void TestUpdateWizard::whatsNewAndLicenseOpenInTheTextViewerUntilTheWizardCloses()
{
    m_server->setResponse(InfoPath, 200,
                          infoFile("2.0.0.0", NewProgram,
                                   "[WhatsNew]\r\nSnellere import.\r\nRennernummers met één klik.\r\n"
                                   "[License]\r\nAlleen voor DRAV.\r\n"));
    m_run = start();
    UpdateWizard &wizard = *m_run->wizard;
    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());

    // Notepad shows accents only with the byte order mark, and lines only with CRLF.
    const QByteArray bom = "\xEF\xBB\xBF";
    // Expected bytes of each viewer file: the byte order mark, then the section body with CRLF
    // between lines and the trailing line end dropped.
    const struct
    {
        int page;
        const char *button;
        QByteArray text;
    } pages[] = {
        {UpdateWizard::WhatsNewPage, "WhatsNewPopup",
         bom + "Snellere import.\r\nRennernummers met één klik."},
        {UpdateWizard::LicensePage, "LicensePopup", bom + "Alleen voor DRAV."},
    };
    QStringList files;
    for (const auto &page : pages) {
        next(page.page);
        auto *view = wizard.currentPage()->findChild<QAbstractButton *>(QLatin1String(page.button));
        QVERIFY(view);
        QCOMPARE(view->text(), QStringLiteral("Bekijken in kladblok"));
        // Exactly one viewer call must follow each click.
        const qsizetype before = m_run->viewed.size();
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(m_run->viewed.size(), before + 1);
        const QUrl url = m_run->viewed.last();
        QVERIFY(url.isLocalFile());
        files << url.toLocalFile();
        QVERIFY(files.last().endsWith(QLatin1String(".txt")));
        QCOMPARE(readAll(files.last()), page.text);
    }
    // Distinct paths, so opening the license does not overwrite the what's-new file.
    QVERIFY(files[0] != files[1]);

    m_run.reset(); // the wizard closes
    // The temporary text files must be deleted together with the wizard.
    for (const QString &file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

void TestUpdateWizard::checkWithoutANewerVersionEndsTheWizard_data()
{
    QTest::addColumn<QByteArray>("info"); // empty: no information file
    QTest::addColumn<bool>("unknownCa");
    QTest::addColumn<QString>("text");

    // Every row must end on the check page with its own text; the row with only a Version line
    // shows that a newer version without a file is not offered.
    QTest::newRow("same version") << infoFile("1.0.0.0", NewProgram) << false
                                  << "Geen nieuwe versie beschikbaar.\n\nHuidige versie: 1.0.0.0";
    QTest::newRow("no information file") << QByteArray() << false
                                         << "geen update gevonden op server ...";
    QTest::newRow("newer version without a file")
        << QByteArray("[Update]\r\nVersion=2.0.0.0\r\n") << false
        << "Geen bestanden gevonden voor update\n\nHuidige versie: 1.0.0.0";
    QTest::newRow("certificate from an unknown CA")
        << infoFile("2.0.0.0", NewProgram) << true
        << "Er kan geen verbinding met de update server tot stand gebracht worden of\n"
           "geen update gevonden op server ...";
}

void TestUpdateWizard::checkWithoutANewerVersionEndsTheWizard()
{
    QFETCH(QByteArray, info);
    QFETCH(bool, unknownCa);
    QFETCH(QString, text);
    if (!info.isEmpty())
        m_server->setResponse(InfoPath, 200, info);
    m_run = start(unknownCa ? m_certs->otherCaFile() : QString());
    next(UpdateWizard::CheckPage);
    // Next is disabled at once, before the check has answered.
    QVERIFY(!button(QWizard::NextButton)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button(QWizard::FinishButton)->isVisible(), 15000);
    QCOMPARE(textOf(*m_run->wizard, "CheckText"), text);
    QVERIFY(button(QWizard::FinishButton)->isEnabled());
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    QVERIFY(!button(QWizard::NextButton)->isVisible());
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(m_run->restarts.isEmpty());
    // Verlaten closes the wizard without any restart.
    QVERIFY(!m_run->wizard->isVisible());
    QCOMPARE(readAll(m_program), QByteArray("old program"));
}

void TestUpdateWizard::downloadOfAnotherPlatformsProgramReplacesNothing()
{
    // A Windows installer whose size and hash are right, offered to Linux.
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewInstaller));
    // Size and hash match, so only the platform check on the file's content can reject it.
    m_server->setResponse(ProgramPath, 200, NewInstaller);
    m_run = start(QString(), UpdatePlatform::Linux);
    walkToTheDownload();
    QCOMPARE(m_run->wizard->currentId(), int(UpdateWizard::DownloadPage));
    QCOMPARE(textOf(*m_run->wizard, "DownloadText"), QStringLiteral("Failed to download updates"));
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);

    QVERIFY(m_run->restarts.isEmpty());
    QCOMPARE(readAll(m_program), QByteArray("old program"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("tavrel"), QStringLiteral("WUPDATE.LOG")}));
    const QString log = QString::fromUtf8(readAll(m_dir->filePath(QStringLiteral("WUPDATE.LOG"))));
    // Exactly one log line, and it must name the wrong kind of program.
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
    QVERIFY2(log.contains(QLatin1String("Windows-programma (MZ) in plaats van Linux-programma")),
             qPrintable(log));
}

void TestUpdateWizard::programFolderThatCannotBeWrittenStopsBeforeTheDownload()
{
#ifdef Q_OS_WIN
    QSKIP("Windows updates through its installer, whatever folder the program is in");
#endif
    // Nobody can create a file in /proc, an administrator neither: like /usr/bin for a user.
    m_program = QStringLiteral("/proc/tavrel");
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram, Texts));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    // The folder is judged during the check, so the program is never requested.
    m_run = start();
    next(UpdateWizard::CheckPage);
    // The Finish button takes Next's place when the folder cannot be written.
    QTRY_VERIFY_WITH_TIMEOUT(button(QWizard::FinishButton)->isVisible(), 15000);
    QCOMPARE(textOf(*m_run->wizard, "PageTitle"), QStringLiteral("Nieuwe version gevonden"));
    QCOMPARE(textOf(*m_run->wizard, "CheckText"),
             QStringLiteral("Nieuwe versie beschikbaar.\n\nHuidige versie: 1.0.0.0\n"
                            "Nieuwe versie: 2.0.0.0 24/05/2026 14:30\n\n"
                            "Tavrel staat in een map die alleen het systeem kan wijzigen (/proc), "
                            "zoals bij een geïnstalleerd pakket. De nieuwe versie komt via het "
                            "pakketbeheer van het systeem."));
    QVERIFY(!button(QWizard::NextButton)->isVisible());
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(m_run->restarts.isEmpty());
    QCOMPARE(m_server->requests.size(), 1); // the information file only: nothing downloaded
}

void TestUpdateWizard::windowsRunsTheInstallerInPlaceOfReplacingTheProgram_data()
{
    QTest::addColumn<bool>("installerStarts");
    QTest::newRow("the installer runs") << true;
    QTest::newRow("the user refuses administrator rights") << false;
}

void TestUpdateWizard::windowsRunsTheInstallerInPlaceOfReplacingTheProgram()
{
    QFETCH(bool, installerStarts);
    // Windows reads its own information file, which names the installer.
    m_server->setResponse(UpdateInfoPath(UpdatePlatform::Windows).toUtf8(), 200,
                          infoFile("2.0.0.0", NewInstaller));
    m_server->setResponse(ProgramPath, 200, NewInstaller);
    m_run = start(QString(), UpdatePlatform::Windows);
    m_run->installerStarts = installerStarts;
    UpdateWizard &wizard = *m_run->wizard;
    walkToTheDownload();
    QCOMPARE(wizard.currentId(), int(UpdateWizard::CompletePage));
    QVERIFY(m_run->installers.isEmpty());

    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(m_run->installers.size(), 1);
    const QStringList installer = m_run->installers.first();
    // The installer receives /S and /UPDATE, then a /D= argument; the file it runs is the
    // download, named after the served file.
    QCOMPARE(installer.mid(1, 2), (QStringList{"/S", "/UPDATE"}));
    QVERIFY2(installer.value(3).startsWith(QLatin1String("/D=")), qPrintable(installer.value(3)));
    QVERIFY2(installer.first().endsWith(QLatin1String("Tavrel.bin")), qPrintable(installer.first()));
    // Never the program file alone: the installer replaces the whole folder.
    QCOMPARE(readAll(m_program), QByteArray("old program"));
    QVERIFY(!QFile::exists(ProgramBackupPath(m_program)));

    if (installerStarts) {
        // The installer starts the new version; the program only ends.
        QCOMPARE(m_run->restarts, QStringList{QString()});
        QVERIFY(!wizard.isVisible());
        m_run.reset();
        QCOMPARE(readAll(installer.first()), NewInstaller); // still there for the installer
        // Removed by the test because a successful start leaves the installer file in place.
        QFile::remove(installer.first());
        return;
    }
    // A refused installer keeps the wizard open with the reason and turns Finish into Verlaten.
    QVERIFY(m_run->restarts.isEmpty());
    QVERIFY(wizard.isVisible());
    QCOMPARE(textOf(wizard, "RestartText"),
             QStringLiteral("De update is gedownload maar kon niet worden geïnstalleerd: Windows "
                            "heeft het installatieprogramma geen toestemming gegeven."));
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(!wizard.isVisible());
    QCOMPARE(m_run->installers.size(), 1);
    QVERIFY(m_run->restarts.isEmpty());
    m_run.reset();
    // After a failed start the downloaded installer is deleted along with the wizard.
    QVERIFY(!QFile::exists(installer.first()));
}

void TestUpdateWizard::lastPageClosedWithoutRestartLeavesTheProgramAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("the window's close button") << "close";
}

void TestUpdateWizard::lastPageClosedWithoutRestartLeavesTheProgramAsItWas()
{
    QFETCH(QString, how);
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    m_run = start();
    walkToTheDownload();
    QCOMPARE(m_run->wizard->currentId(), int(UpdateWizard::CompletePage));
    // Esc and the window's close button must both count as choosing not to restart.
    if (how == QLatin1String("esc"))
        QTest::keyClick(m_run->wizard.get(), Qt::Key_Escape);
    else
        m_run->wizard->close();
    QVERIFY(!m_run->wizard->isVisible());
    QVERIFY(m_run->restarts.isEmpty());
    QCOMPARE(readAll(m_program), QByteArray("old program"));
    QVERIFY(!QFile::exists(ProgramBackupPath(m_program)));
    // Not even a log is written: a good download that is never installed leaves only the program.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("tavrel")});
}

void TestUpdateWizard::installThatFailsAfterAGoodDownloadSaysSo()
{
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    m_run = start();
    walkToTheDownload();
    QCOMPARE(m_run->wizard->currentId(), int(UpdateWizard::CompletePage));
    QVERIFY(QFile::remove(m_program)); // gone by the time "Herstarten" is pressed

    // The program file is gone, so renaming it fails; the wizard stays open and shows the reason.
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(m_run->wizard->isVisible());
    QCOMPARE(textOf(*m_run->wizard, "RestartText"),
             QStringLiteral("De update is gedownload maar kon niet worden geïnstalleerd: Het "
                            "programma kan niet hernoemd worden."));
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    // The failed installation is logged.
    QVERIFY(readAll(m_dir->filePath(QStringLiteral("WUPDATE.LOG"))).contains("Installeren mislukt"));
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(!m_run->wizard->isVisible());
    QVERIFY(m_run->restarts.isEmpty());
    // Only the log remains, since the test deleted the program and the wizard removed the
    // download.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("WUPDATE.LOG")});
}

QTEST_MAIN(TestUpdateWizard)
#include "tst_updatewizard.moc"
