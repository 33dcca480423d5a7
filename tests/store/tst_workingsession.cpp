// One run of the program on its data folder: the lock, and what happens at start to the
// recovery copy the run before left.
#include "RecoveryFixtures.h"
#include "StoreError.h"
#include "WorkingSession.h"

#include <QProcess>
#include <QtTest>

namespace {

// Hands out queued answers in order and records every notification as "header|text|button type",
// so the tests can compare the exact wording and button type shown.
class ScriptedDialogs : public Dialogs
{
public:
    QList<int> answers;
    QStringList asked; // header|text|button type
    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType, bool) override
    {
        asked << QStringLiteral("%1|%2|%3").arg(Header, Tekst).arg(ButtonType);
        // An empty queue answers 2, the answer the "Nee keeps it aside" row uses, so a question
        // nobody scripted leaves the copy aside instead of restoring it.
        return answers.isEmpty() ? 2 : answers.takeFirst();
    }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
};

// busy goes up on BeginBusy and down on EndBusy, so 0 after a run means every BeginBusy was
// matched, even after an exception; riderListUpdates counts RiderListLoaded calls.
class RecordingScreen : public WorkingDataScreen
{
public:
    int busy = 0;
    int riderListUpdates = 0;
    void BeginBusy() override { ++busy; }
    void EndBusy() override { --busy; }
    void RiderListLoaded() override { ++riderListUpdates; }
};

void fillMorning(WorkingTables &t)
{
    fillRiders(t.TableRider);
    fillLinks(t.TableTransponder);
    fillScans(t.ScanTable, at(2026, 6, 14, 8, 30, 0, 250));
}

// Every file under a folder with its bytes, to see that nothing was touched.
QMap<QString, QByteArray> contentsOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files and subfolders are included, so files in nested sets and hidden files are
    // compared as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is left out. Keys are full paths, so comparing whole maps
        // also compares names and places.
        if (f.open(QIODevice::ReadOnly))
            files[f.fileName()] = f.readAll();
    }
    return files;
}

// A run of the program, with its tables, its timer and the window's two dialogs.
struct Run
{
    WorkingTables tables;
    ManualTimer timer;
    ScriptedDialogs dialogs;
    RecordingScreen screen;
    // Declared last, so the session is built after, and destroyed before, the tables, timer,
    // dialogs and screen it is given.
    WorkingSession session;

    explicit Run(const QString &folder) : session(folder) {}
    // Returns false when the folder cannot be claimed, so QVERIFY(run.start()) fails. Answers are
    // queued before Resume because Resume asks the question, and Begin must come before Resume.
    bool start(QList<int> answers = {})
    {
        if (session.ClaimFolder() != WorkingSession::Claim::Claimed)
            return false;
        dialogs.answers = answers;
        session.Begin(tables, &timer);
        session.Resume(dialogs, screen);
        timer.advance(0);
        return true;
    }
};

} // namespace

class TestWorkingSession : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_folder;

    QString recovery(const QString &name = QString()) const
    {
        // An empty name gives the recovery folder itself, which the ten-copies test creates with
        // mkpath.
        return QDir(m_folder + "/herstel").filePath(name);
    }
    // A run that worked a morning and then ended as `end` says.
    void morningThatEnded(const QString &end)
    {
        Run run(m_folder);
        QVERIFY(run.start());
        fillMorning(run.tables);
        // Lets the timer run after the tables are filled, so the copy in "actueel" holds the
        // morning before the run ends.
        run.timer.advance(0);
        // Any value other than "crash" or "restart" is a normal close: End alone.
        if (end == "crash")
            return; // the session marker stays, as after a kill
        if (end == "restart")
            run.session.PrepareRestart();
        run.session.End();
    }

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    void init()
    {
        m_folder = m_home.filePath("Tavrel");
        // m_home lives for the whole test case, so each test starts with no lock, copy or kept
        // sets only because of this removal.
        QDir(m_folder).removeRecursively();
    }

    void afterACrashTheOfficialIsAsked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Ja brings everything back") << 1;
        QTest::newRow("Nee keeps it aside") << 2;
    }
    void afterACrashTheOfficialIsAsked()
    {
        QFETCH(int, answer);
        morningThatEnded("crash");
        WorkingTables morning;
        fillMorning(morning);
        // Taken before the next run moves or replaces the crash copy, to check later that its
        // bytes come through unchanged.
        const auto kept = contentsOf(recovery("actueel"));

        {
            Run run(m_folder);
            QVERIFY(run.start({answer}));
            QCOMPARE(run.dialogs.asked,
                     QStringList{"Gegevens terugzetten|Tavrel is de vorige keer niet normaal "
                                 "afgesloten. Er zijn 2 gescande transponders, 2 koppelingen "
                                 "en 2 renners bewaard. Wilt u deze gegevens terugzetten?|1"});
            // Balanced even though the question was asked in the middle of Resume.
            QCOMPARE(run.screen.busy, 0);
            const QStringList aside = run.session.Recovery().KeptSets();
            if (answer == 1) {
                QCOMPARE(describeTables(run.tables), describeTables(morning));
                QCOMPARE(run.screen.riderListUpdates, 1);
                QCOMPARE(aside, QStringList());
                // The new run writes the tables it was given back, as its own.
                WorkingTables written;
                readSet(recovery("actueel"), written);
                // Reading "actueel" back shows the restored tables were written again under the
                // new run.
                QCOMPARE(describeTables(written), describeTables(morning));
            } else {
                QVERIFY(!run.tables.TableRider.Active());
                QCOMPARE(run.tables.ScanTable.RecordCount(), 0);
                QCOMPARE(run.screen.riderListUpdates, 0);
                QCOMPARE(aside.size(), 1);
                // Moved whole, byte for byte, into a folder named by its last write.
                QCOMPARE(contentsOf(aside[0]).values(), kept.values());
                QVERIFY2(QDir(aside[0]).dirName().startsWith(
                             QDateTime::currentDateTime().toString("yyyy-MM-dd_")),
                         qPrintable(aside[0]));
            }
            run.session.End();
        }
        // Asked once: the next start, after a normal close, asks nothing.
        Run next(m_folder);
        // Answer 1 restored the copy and answer 2 moved it aside, so either way no copy is left to
        // ask about.
        QVERIFY(next.start());
        QCOMPARE(next.dialogs.asked, QStringList());
    }

    void afterARestartTheDataComesBackWithoutAQuestion()
    {
        morningThatEnded("restart");
        // PrepareRestart followed by End leaves the "herstart" marker; the next start restores
        // without asking and removes it.
        QVERIFY(QFileInfo::exists(recovery("herstart")));
        Run run(m_folder);
        QVERIFY(run.start());
        QCOMPARE(run.dialogs.asked, QStringList());
        WorkingTables morning;
        fillMorning(morning);
        QCOMPARE(describeTables(run.tables), describeTables(morning));
        QCOMPARE(run.screen.riderListUpdates, 1);
        QVERIFY(!QFileInfo::exists(recovery("herstart")));
    }

    void aCancelledRestartIsANormalClose()
    {
        {
            Run run(m_folder);
            QVERIFY(run.start());
            fillMorning(run.tables);
            run.session.PrepareRestart();
            // After CancelRestart, End acts as a normal close: the next start restores nothing and
            // finds one kept set.
            run.session.CancelRestart();
            run.session.End();
        }
        Run run(m_folder);
        QVERIFY(run.start());
        QCOMPARE(run.tables.ScanTable.RecordCount(), 0);
        QCOMPARE(run.session.Recovery().KeptSets().size(), 1);
    }

    void afterANormalCloseTheCopyIsKeptAsideAndComesBackOnRequest()
    {
        morningThatEnded("close");
        Run run(m_folder);
        QVERIFY(run.start());
        QCOMPARE(run.dialogs.asked, QStringList());
        QCOMPARE(run.tables.ScanTable.RecordCount(), 0);
        QCOMPARE(run.session.Recovery().KeptSets().size(), 1);
        // The normal close moved "actueel" aside as the one kept set, so nothing is asked and the
        // tables start empty.
        QVERIFY(!QFileInfo::exists(recovery("actueel")));

        // Something new, then "Vorige sessie terugzetten", first with Nee, then with Ja.
        run.tables.TableTransponder.Open();
        addLink(run.tables.TableTransponder, "NOW", 1);
        // The first RestorePrevious gets 2 and leaves the scans at 0; the second gets 1 and brings
        // the morning back over the new link.
        run.dialogs.answers = {2, 1};
        run.session.RestorePrevious(run.dialogs, run.screen);
        QCOMPARE(run.tables.ScanTable.RecordCount(), 0);
        run.session.RestorePrevious(run.dialogs, run.screen);
        QCOMPARE(run.dialogs.asked.size(), 2);
        QVERIFY2(run.dialogs.asked[1].startsWith("Vorige sessie terugzetten|In de sessie van "),
                 qPrintable(run.dialogs.asked[1]));
        QVERIFY2(run.dialogs.asked[1].contains("zijn 2 gescande transponders, 2 koppelingen en "
                                               "2 renners bewaard. Wilt u deze gegevens "
                                               "terugzetten?"),
                 qPrintable(run.dialogs.asked[1]));
        WorkingTables morning;
        fillMorning(morning);
        QCOMPARE(describeTables(run.tables), describeTables(morning));
        QCOMPARE(run.screen.riderListUpdates, 1);
        // Restoring from a kept set does not use it up.
        QCOMPARE(run.session.Recovery().KeptSets().size(), 1); // still kept
    }

    void withNothingKeptTheMenuItemSaysSo()
    {
        Run run(m_folder);
        QVERIFY(run.start());
        run.session.RestorePrevious(run.dialogs, run.screen);
        // With nothing kept, the notice is shown with button type 11 and nothing else happens.
        QCOMPARE(run.dialogs.asked,
                 QStringList{"Vorige sessie terugzetten|Er is geen vorige sessie bewaard.|11"});
    }

    void theLastTenCopiesAreKeptAndEmptyOnesAreNot()
    {
        QVERIFY(QDir().mkpath(recovery("")));
        // Eleven kept sets of earlier days.
        for (int day = 1; day <= 11; ++day) {
            // Day 1 gives "2026-05-01_09-00-00": the width of 2 with '0' as fill keeps the names
            // in date order.
            const QString name = QStringLiteral("2026-05-%1_09-00-00").arg(day, 2, 10, QChar('0'));
            WorkingTables t;
            fillScans(t.ScanTable);
            RecoverySet::Write(recovery(name), t, 1);
        }
        morningThatEnded("close");
        {
            Run run(m_folder);
            QVERIFY(run.start());
            const QStringList kept = run.session.Recovery().KeptSets();
            QCOMPARE(kept.size(), 10);
            QVERIFY(QDir(kept[0]).dirName().startsWith(
                QDateTime::currentDateTime().toString("yyyy-MM-dd_")));
            // Eleven old sets plus today's make twelve. Newest first, today's is kept[0] and 05-03
            // is kept[9], so 05-01 and 05-02 were removed.
            QCOMPARE(QDir(kept[9]).dirName(), QString("2026-05-03_09-00-00"));
            // This run writes nothing, so the next start finds no new set: still ten, and 05-03 is
            // still the oldest.
            run.tables.ScanTable.Open(); // a run that opened a table but kept nothing
            run.timer.advance(0);
            run.session.End();
        }
        Run run(m_folder);
        QVERIFY(run.start());
        QCOMPARE(run.session.Recovery().KeptSets().size(), 10);
        QVERIFY(QDir(run.session.Recovery().KeptSets()[9]).dirName() == "2026-05-03_09-00-00");
    }

    void aDamagedCopyIsKeptAsideAndNamed()
    {
        morningThatEnded("crash");
        const QString scans = QDir(recovery("actueel")).filePath("scans-1.xml");
        QFile f(scans);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cut to 10 bytes so the set exists but can no longer be read.
        QVERIFY(f.resize(10));
        f.close();

        // Started by hand instead of through Run::start, so the exception from Resume can be
        // caught here.
        Run run(m_folder);
        QCOMPARE(run.session.ClaimFolder(), WorkingSession::Claim::Claimed);
        run.session.Begin(run.tables, &run.timer);
        run.dialogs.answers = {1};
        QString error;
        try {
            run.session.Resume(run.dialogs, run.screen);
        } catch (const StoreError &e) {
            error = e.message();
        }
        // The message names the damaged file by its native path.
        QVERIFY2(error.contains(QDir::toNativeSeparators(scans)), qPrintable(error));
        QCOMPARE(run.screen.busy, 0);
        QVERIFY(!run.tables.TableRider.Active());
        const QStringList kept = run.session.Recovery().KeptSets();
        QCOMPARE(kept.size(), 1);
        // The damaged set was moved aside whole, bad file included, and the tables were left
        // closed.
        QVERIFY(QFileInfo::exists(QDir(kept[0]).filePath("scans-1.xml")));
        // The run goes on with a copy of its own.
        run.tables.TableTransponder.Open();
        addLink(run.tables.TableTransponder, "NEW", 1);
        run.timer.advance(1000);
        // After the failure the session still writes its own new copy once the timer runs.
        QVERIFY(RecoverySet::Exists(recovery("actueel")));
    }

    void aSecondProgramIsRefusedAndADeadOnesLockIsTakenOver()
    {
#ifdef Q_OS_UNIX
        morningThatEnded("close");
        QProcess first;
        // The child prints "claimed" only after it holds the lock, so the refusal below is tested
        // against a live holder.
        first.start(RECOVERY_DRIVER, {"lock", m_folder});
        QVERIFY(first.waitForReadyRead(10000));
        QCOMPARE(first.readLine().trimmed(), QByteArray("claimed"));

        const auto before = contentsOf(m_folder);
        {
            WorkingSession second(m_folder);
            QCOMPARE(second.ClaimFolder(), WorkingSession::Claim::InUse);
        }
        // A refused claim changes no file in the folder.
        QCOMPARE(contentsOf(m_folder), before);

        // Killed: its lock stays behind, and the next program takes it over.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        // The lock file outlives the killed holder, yet the next Run claims the folder, and a
        // third session is refused while that Run holds it.
        QVERIFY(QFileInfo::exists(QDir(m_folder).filePath("tavrel.lock")));
        Run run(m_folder);
        QVERIFY(run.start());
        WorkingSession third(m_folder);
        QCOMPARE(third.ClaimFolder(), WorkingSession::Claim::InUse);
#else
        QSKIP("needs a program that can be killed");
#endif
    }

    void aFolderThatCannotBeMadeFailsTheClaim()
    {
        QFile blocker(m_folder);
        // A plain file where the parent folder should be makes the session folder impossible to
        // create.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        WorkingSession session(m_folder + "/Tavrel");
        QCOMPARE(session.ClaimFolder(), WorkingSession::Claim::Failed);
        // ClaimError names the blocking path in native form.
        QVERIFY2(session.ClaimError().contains(QDir::toNativeSeparators(m_folder)),
                 qPrintable(session.ClaimError()));
        // Removed so later tests can create the folder.
        QFile::remove(m_folder);
    }
};

QTEST_GUILESS_MAIN(TestWorkingSession)
#include "tst_workingsession.moc"
