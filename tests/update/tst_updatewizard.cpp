#include "HttpsTestServer.h"
#include "ProgramReplacer.h"
#include "UpdateTestSupport.h"
#include "UpdateWizard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

const char *const InfoPath = "/apps/Tavrel/Tavrel.INF";
const char *const ProgramPath = "/apps/Tavrel/Tavrel.bin";
const QByteArray NewProgram = QByteArray("new program ").repeated(20000);
const QByteArray Texts = "[WhatsNew]\r\nSnellere import.\r\n[License]\r\nAlleen voor DRAV.\r\n";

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

private:
    struct Run
    {
        std::unique_ptr<UpdateWizard> wizard;
        QStringList restarts;
        QList<QUrl> viewed;
    };
    std::unique_ptr<Run> start(const QString &caFile = QString());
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
    m_run.reset();
    m_server = std::make_unique<HttpsTestServer>(*m_certs);
    m_dir = std::make_unique<QTemporaryDir>();
    // A copy stands in for the running program.
    m_program = m_dir->filePath(QStringLiteral("tavrel"));
    QFile program(m_program);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write("old program");
}

std::unique_ptr<TestUpdateWizard::Run> TestUpdateWizard::start(const QString &caFile)
{
    auto run = std::make_unique<Run>();
    const UpdateServer settings =
        loopbackServer(*m_server, caFile.isEmpty() ? m_certs->caFile() : caFile,
                       m_dir->filePath(QStringLiteral("WUPDATE.LOG")));
    Run *raw = run.get();
    run->wizard = std::make_unique<UpdateWizard>(
        settings, VersionNumber(1, 0, 0, 0), m_program,
        [raw](const QString &program) { raw->restarts << program; });
    run->wizard->SetTextViewer([raw](const QUrl &file) {
        raw->viewed << file;
        return true;
    });
    run->wizard->show();
    return run;
}

// Presses Next and waits until the page has come and finished its work.
void TestUpdateWizard::next(int expectedPage)
{
    QVERIFY(button(QWizard::NextButton)->isVisible());
    QVERIFY(button(QWizard::NextButton)->isEnabled());
    QTest::mouseClick(button(QWizard::NextButton), Qt::LeftButton);
    QCOMPARE(m_run->wizard->currentId(), expectedPage);
}

void TestUpdateWizard::newerVersionIsDownloadedInstalledAndRestarted()
{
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
    QCOMPARE(readAll(m_program), NewProgram);
    QCOMPARE(readAll(ProgramBackupPath(m_program)), QByteArray("old program"));
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Herstarten"));
    QVERIFY(!button(QWizard::CancelButton)->isVisible());
    QVERIFY(m_run->restarts.isEmpty());

    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QCOMPARE(m_run->restarts, QStringList{m_program});
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    QCOMPARE(m_server->requests.size(), 2); // the information file, then the program
}

void TestUpdateWizard::downloadWhoseHashDiffersReplacesNothing()
{
    QByteArray altered = NewProgram;
    altered[1000] = 'X';
    m_server->setResponse(InfoPath, 200, infoFile("2.0.0.0", NewProgram));
    m_server->setResponse(ProgramPath, 200, altered);
    m_run = start();
    UpdateWizard &wizard = *m_run->wizard;

    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());
    next(UpdateWizard::DownloadPage);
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
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("tavrel"), QStringLiteral("WUPDATE.LOG")}));
}

void TestUpdateWizard::withoutWhatsNewAndLicenseTheCheckLeadsToTheDownload()
{
    m_server->setResponse(InfoPath, 200, infoFile("1.0.0.1", NewProgram));
    m_server->setResponse(ProgramPath, 200, NewProgram);
    m_run = start();
    next(UpdateWizard::CheckPage);
    QTRY_VERIFY(button(QWizard::NextButton)->isEnabled());
    QCOMPARE(button(QWizard::NextButton)->text(), QStringLiteral("Update"));
    next(UpdateWizard::DownloadPage);
    QTRY_COMPARE_WITH_TIMEOUT(m_run->wizard->currentId(), int(UpdateWizard::CompletePage), 15000);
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
        const qsizetype before = m_run->viewed.size();
        QTest::mouseClick(view, Qt::LeftButton);
        QCOMPARE(m_run->viewed.size(), before + 1);
        const QUrl url = m_run->viewed.last();
        QVERIFY(url.isLocalFile());
        files << url.toLocalFile();
        QVERIFY(files.last().endsWith(QLatin1String(".txt")));
        QCOMPARE(readAll(files.last()), page.text);
    }
    QVERIFY(files[0] != files[1]);

    m_run.reset(); // the wizard closes
    for (const QString &file : files)
        QVERIFY2(!QFile::exists(file), qPrintable(file));
}

void TestUpdateWizard::checkWithoutANewerVersionEndsTheWizard_data()
{
    QTest::addColumn<QByteArray>("info"); // empty: no information file
    QTest::addColumn<bool>("unknownCa");
    QTest::addColumn<QString>("text");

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
    QVERIFY(!button(QWizard::NextButton)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(button(QWizard::FinishButton)->isVisible(), 15000);
    QCOMPARE(textOf(*m_run->wizard, "CheckText"), text);
    QVERIFY(button(QWizard::FinishButton)->isEnabled());
    QCOMPARE(button(QWizard::FinishButton)->text(), QStringLiteral("Verlaten"));
    QVERIFY(!button(QWizard::NextButton)->isVisible());
    QTest::mouseClick(button(QWizard::FinishButton), Qt::LeftButton);
    QVERIFY(m_run->restarts.isEmpty());
    QVERIFY(!m_run->wizard->isVisible());
    QCOMPARE(readAll(m_program), QByteArray("old program"));
}

QTEST_MAIN(TestUpdateWizard)
#include "tst_updatewizard.moc"
