/*
 * Checks the main window's start-up update check against a local HTTPS server. The status bar's
 * first panel must show the built version, and the second must show the update notice only when
 * the server offers a newer version. init gives each test a fresh server routed through
 * loopbackServer, and the update log is removed before and after each test, so whether it exists
 * shows whether the check logged anything. ErrorBoxRecorder swaps in an error-box hook so a test
 * can prove no message was shown. waitForCheck blocks on the window's UpdateCheck until it has
 * answered.
 */
#include "HandlerGuard.h"
#include "HttpsTestServer.h"
#include "UnMain.h"
#include "UpdateCheck.h"
#include "UpdateTestSupport.h"

#include "TavrelVersion.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <memory>

namespace {

// Request path of the information file for the platform this test was built for; a test that
// registers no response under it gets the 'no information file' case.
const QByteArray InfoPath = UpdateInfoPath(BuiltPlatform()).toUtf8();

// Collects the messages the error box would show.
class ErrorBoxRecorder
{
public:
    ErrorBoxRecorder()
    {
        // Keeps the hook it replaces so the destructor can put it back; recorders therefore nest
        // only when destroyed in reverse order of creation.
        m_previous = SetErrorBoxHook(
            [this](QWidget *, const QString &message) { messages.append(message); });
    }
    ~ErrorBoxRecorder() { SetErrorBoxHook(m_previous); }
    QStringList messages;

private:
    ErrorBoxHook m_previous;
};

// Finds the status bar label by object name, so index 2 reads the label named StatusPanel2.
QString panel(QWidget &w, int index)
{
    return w.findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(index))->text();
}

// Waits for the window's start-up check to answer.
bool waitForCheck(QWidget &w)
{
    // Returns false when the window has no UpdateCheck child at all.
    auto *check = w.findChild<UpdateCheck *>();
    if (!check)
        return false;
    // Returns at once if the check has already ended, because a spy created after Finished was
    // emitted would never see it.
    if (check->Result() != UpdateCheck::Outcome::Running)
        return true;
    QSignalSpy finished(check, &UpdateCheck::Finished);
    // Waits up to 15 seconds; false means the check was still running then.
    return finished.wait(15000);
}

} // namespace

class TestUpdateWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void statusBarShowsTheVersionAndANewerVersionOnTheServer();
    void noNewerVersionLeavesTheSecondPanelEmpty_data();
    void noNewerVersionLeavesTheSecondPanelEmpty();
    void windowAppearsAtOnceWhenTheServerDoesNotAnswer();
    void updateMenuOpensTheWizardInItsFont();

private:
    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<HttpsTestServer> m_server;
    QString m_logFile;
};

void TestUpdateWindow::initTestCase()
{
    // Test mode makes QStandardPaths return test locations, so the log path read below stays away
    // from the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    m_certs = std::make_unique<TestCertificates>();
    QVERIFY2(m_certs->ok(), qPrintable(m_certs->error()));
    m_logFile = UpdateServer::FromEnvironment().logFile;
    // Checked once here because later tests judge logging only by whether this file exists.
    QVERIFY(m_logFile.endsWith(QLatin1String("/WUPDATE.LOG")));
}

void TestUpdateWindow::init()
{
    // Each test starts without a log, so a log file can only come from this test's check.
    QFile::remove(m_logFile);
    m_server = std::make_unique<HttpsTestServer>(*m_certs);
    // Routes the window's update settings to the fresh server and makes the client trust the test
    // CA.
    loopbackServer(*m_server, m_certs->caFile(), QString());
}

void TestUpdateWindow::cleanup()
{
    QFile::remove(m_logFile);
}

void TestUpdateWindow::statusBarShowsTheVersionAndANewerVersionOnTheServer()
{
    m_server->setResponse(InfoPath, 200, infoFile("99.0.0.0", "program"));
    TFrmTavrel w;
    // Compared before any event loop runs, so the first panel must be filled while the window is
    // constructed.
    QCOMPARE(panel(w, 1), QStringLiteral("Versie " TAVREL_VERSION));
    QTRY_COMPARE(panel(w, 2), QStringLiteral("Update beschikbaar"));
    // The extra wait checks that the notice stays rather than being cleared by a later answer; the
    // single request then shows the window checks only once.
    QTest::qWait(100);
    QCOMPARE(panel(w, 2), QStringLiteral("Update beschikbaar"));
    QCOMPARE(m_server->requests.size(), 1);
}

void TestUpdateWindow::noNewerVersionLeavesTheSecondPanelEmpty_data()
{
    QTest::addColumn<QByteArray>("version"); // empty: no information file
    QTest::addColumn<bool>("unknownCa");
    QTest::addColumn<bool>("logged");

    // Same and older versions must pass silently without a log, while a missing file and a TLS
    // failure must pass silently but write the log.
    QTest::newRow("same version") << QByteArray(TAVREL_VERSION) << false << false;
    QTest::newRow("older version") << QByteArray("0.1") << false << false;
    QTest::newRow("no information file") << QByteArray() << false << true;
    QTest::newRow("certificate from an unknown CA") << QByteArray("99.0.0.0") << true << true;
}

void TestUpdateWindow::noNewerVersionLeavesTheSecondPanelEmpty()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, unknownCa);
    QFETCH(bool, logged);
    if (!version.isEmpty())
        m_server->setResponse(InfoPath, 200, infoFile(version, "program"));
    if (unknownCa)
        loopbackServer(*m_server, m_certs->otherCaFile(), QString());

    ErrorBoxRecorder boxes;
    TFrmTavrel w;
    w.show();
    QVERIFY(waitForCheck(w));
    // A short pause lets any panel change or box that follows Finished arrive before the checks
    // below.
    QTest::qWait(50);
    QVERIFY(panel(w, 2).isEmpty());
    QVERIFY(boxes.messages.isEmpty());
    // A failing start-up check must not leave any modal dialog open.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QFile::exists(m_logFile), logged);
}

void TestUpdateWindow::windowAppearsAtOnceWhenTheServerDoesNotAnswer()
{
    // The silent server accepts connections but never answers, so the check stays running.
    m_server->setSilent(true);
    QElapsedTimer clock;
    clock.start();
    {
        auto w = std::make_unique<TFrmTavrel>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The window must be exposed within 3 seconds, which shows construction does not wait on
        // the network.
        QVERIFY2(clock.elapsed() < 3000, "the window waited for the server");
        QTRY_COMPARE(m_server->requests.size(), 1);
        QVERIFY(panel(*w, 2).isEmpty());
        // Closed while the request still runs: nothing is left to answer into the window.
    }
    // Runs the event loop after the window is gone so any late outcome could surface; no log file
    // shows the abandoned check reported nothing.
    QTest::qWait(100);
    QVERIFY(!QFile::exists(m_logFile));
}

void TestUpdateWindow::updateMenuOpensTheWizardInItsFont()
{
    m_server->setResponse(InfoPath, 200, infoFile(TAVREL_VERSION, "program"));
    TFrmTavrel w;
    QWizard *seen = nullptr;
    QFont font;
    // Queued before trigger so it runs inside the modal loop the wizard starts; it records the
    // wizard and its font and rejects it so trigger can return.
    QTimer::singleShot(0, &w, [&] {
        seen = qobject_cast<QWizard *>(QApplication::activeModalWidget());
        if (seen) {
            font = seen->font();
            seen->reject();
        }
    });
    w.findChild<QAction *>(QStringLiteral("MenuitemUpdate"))->trigger();
    QVERIFY(seen);
    // The wizard must carry its own font: 12 pixels, bold, from the Verdana family.
    QCOMPARE(font.pixelSize(), 12);
    QVERIFY(font.bold());
    QVERIFY(font.families().contains(QStringLiteral("Verdana")));
}

QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
