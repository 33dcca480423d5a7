// The recovery copy of the working data: written after every kind of change and at most once a
// second, read back whole or not at all.
#include "QuietImportHost.h"
#include "RaceDirectorImport.h"
#include "RecoveryFixtures.h"
#include "RiderLinker.h"
#include "RiderListView.h"
#include "ScanProcessor.h"
#include "StoreError.h"
#include "TableImage.h"
#include "WorkingDataStore.h"

#include "FakeScanDisplay.h"
#include "RiderRows.h"

#include <QtTest>

namespace {

// Says yes to every question and types the start number on the keypad.
class YesDialogs : public Dialogs
{
public:
    int ShowNotification(const QString &, const QString &, int, bool) override { return 1; }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        // 7 is the start number that the Locate on BIB 7 further down relies on fillMorning
        // giving, so a link made at the table finds an existing rider to attach the unknown code
        // to.
        return {QStringLiteral("7"), true};
    }
};

// WorkingDataStore needs a screen for Load; this one ignores every call, so a load runs with no
// window.
class QuietScreen : public WorkingDataScreen
{
public:
    void BeginBusy() override {}
    void EndBusy() override {}
    void RiderListLoaded() override {}
};

// A morning at the table: riders with links, and two scans.
void fillMorning(WorkingTables &t)
{
    fillRiders(t.TableRider);
    // A third rider next to fillRiders' two, so the morning has a rider with start number 7.
    addRider(t.TableRider, 3, 7, QStringLiteral("Kees"), QStringLiteral("Elite"));
    fillLinks(t.TableTransponder);
    fillScans(t.ScanTable);
}

// One value per data row of eachKindOfChangeIsWrittenWithinASecond; make turns each value into a
// real change of the tables.
enum class Change
{
    NewScan,
    CountedScan,
    LinkAtTheTable,
    Import,
    ClearRiders,
    ClearScans,
    Load,
};

// The change, made through the class that makes it in the program.
void make(Change change, WorkingTables &t, const QString &dataFolder)
{
    FakeScanDisplay display;
    YesDialogs dialogs;
    ScanProcessor scans(t, display);
    scans.ProcessTesterLine(QStringLiteral("#no chipx"));
    switch (change) {
    case Change::NewScan:
        // NEW-1 is in neither the links nor the scans, so the scan list gets a new row.
        scans.ProcessTesterLine(QStringLiteral("#x,1,NEW-1,80,0"));
        break;
    case Change::CountedScan:
        // AB12 is already in the scans from fillScans, so this scan meets a code the table has
        // seen before.
        scans.ProcessTesterLine(QStringLiteral("#x,1,AB12,80,0"));
        break;
    case Change::LinkAtTheTable: {
        RiderLinker linker(t, display, dialogs);
        // Unknown codes go to the linker, which asks YesDialogs and so gets start number 7 back.
        scans.SetRiderLookup([&linker](const QString &code) { linker.LookUp(code); });
        scans.ProcessTesterLine(QStringLiteral("#x,1,UNKNOWN,80,0"));
        break;
    }
    case Change::Import: {
        QuietImportHost host;
        RaceDirectorImport(t, host).ImportBytes(
            R"({"riders": [{"bib": 40, "name": "Lotte", "race": "Dames",
                            "transponder": [{"code": "RD40"}]}]})");
        break;
    }
    case Change::ClearRiders:
        ClearRiders(t);
        break;
    case Change::ClearScans:
        scans.MenuItemClearScannedClick();
        break;
    case Change::Load: {
        WorkingTables saved;
        // A date other than fillScans' default, so the loaded scans differ from the morning's and
        // the check that the tables changed holds.
        fillScans(saved.ScanTable, at(2026, 1, 2, 3, 4, 5));
        // The test passes the folder under the XDG data home from initTestCase, named after the
        // organisation and application; the scan file must be there before Load runs.
        QDir().mkpath(dataFolder);
        SaveTableFile(saved.ScanTable, QDir(dataFolder).filePath(WorkingDataStore::ScanFile));
        QuietScreen screen;
        WorkingDataStore(t, dialogs, screen).Load();
        break;
    }
    }
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a Change.
Q_DECLARE_METATYPE(Change)

class TestRecovery : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Inside the temporary home, so init's wipe removes it before each test.
    QString m_set; // the recovery set's folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Points per-user data paths into the temporary folder, so no test reads or writes the
        // real home.
        qputenv("XDG_DATA_HOME", (m_home.path() + "/share").toLocal8Bit());
        QCoreApplication::setOrganizationName("Korvelin");
        QCoreApplication::setApplicationName("Tavrel");
        m_set = m_home.filePath("herstel/actueel");
    }
    void init()
    {
        // Every test starts with no set and no data folder; movingAboutTheTablesWritesNothing
        // relies on the set folder not existing.
        QDir(m_home.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_home.path()));
    }

    // The first write, generation 1, stores all three tables; the change's write is generation 2
    // and only the tables it touched get a -2 file. Example: a new scan gives scans-2.xml, while
    // rider-1.xml and transponder-1.xml stay.
    void eachKindOfChangeIsWrittenWithinASecond_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QStringList>("files"); // the set's files after it
        const QString r1 = "rider-1.xml", r2 = "rider-2.xml", s1 = "scans-1.xml",
                      s2 = "scans-2.xml", t1 = "transponder-1.xml", t2 = "transponder-2.xml";
        QTest::newRow("a new scan") << Change::NewScan << QStringList{r1, s2, t1};
        QTest::newRow("a counted scan") << Change::CountedScan << QStringList{r1, s2, t1};
        QTest::newRow("a link at the table") << Change::LinkAtTheTable << QStringList{r2, s2, t1};
        QTest::newRow("an import") << Change::Import << QStringList{r2, s1, t2};
        QTest::newRow("clearing the riders") << Change::ClearRiders << QStringList{r2, s1, t2};
        QTest::newRow("clearing the scans") << Change::ClearScans << QStringList{r1, s2, t1};
        QTest::newRow("a load") << Change::Load << QStringList{r1, s2, t1};
    }
    void eachKindOfChangeIsWrittenWithinASecond()
    {
        QFETCH(Change, change);
        QFETCH(QStringList, files);
        WorkingTables t;
        ManualTimer timer;
        RecoveryWriter writer(t, m_set, timer);
        writer.Start();
        fillMorning(t);
        // ManualTimer fires a shot whose moment is not later than the end, so a delay of 0 fires
        // on advance(0).
        timer.advance(0); // the first change after a quiet time goes at once
        QCOMPARE(writer.Writes(), 1);
        // Five quiet seconds, so the change below counts as the first after a quiet time and must
        // get delay 0.
        timer.advance(5000);

        const QString before = describeTables(t);
        make(change, t, m_home.filePath("share/Korvelin/Tavrel"));
        QVERIFY(describeTables(t) != before);
        QCOMPARE(timer.delay, 0);
        timer.advance(0);
        QCOMPARE(writer.Writes(), 2);
        WorkingTables back;
        readSet(m_set, back);
        // Reading into fresh tables must give back exactly the tables in memory, closed state
        // included.
        QCOMPARE(describeTables(back), describeTables(t));
        // The tables that changed get files of the new generation; the others keep theirs,
        // and nothing else stays behind.
        QCOMPARE(QDir(m_set).entryList(QDir::Files, QDir::Name), QStringList{"inhoud.txt"} + files);
    }

    // Traced: the scan at 0 gets delay 0 and fires at 0; the scans at 100 to 900 find one shot
    // waiting, and Start ignores further calls, so that shot fires at 1000; likewise 2000; the
    // last scan, at 2900, is written at 3000. That makes four writes holding all 30 scans.
    void changesComingFastAreWrittenAtMostOnceASecond()
    {
        WorkingTables t;
        t.ScanTable.Open();
        ManualTimer timer;
        RecoveryWriter writer(t, m_set, timer);
        writer.Start();
        FakeScanDisplay display;
        ScanProcessor scans(t, display);
        scans.ProcessTesterLine(QStringLiteral("#no chipx"));
        // A new transponder every 100 ms for three seconds: the first goes at once, the
        // others wait for the second since the write before to be over.
        for (int i = 0; i < 30; ++i) {
            scans.ProcessTesterLine(QStringLiteral("#x,1,C%1,80,0").arg(i));
            timer.advance(100);
        }
        QCOMPARE(timer.fired, QList<qint64>({0, 1000, 2000, 3000}));
        QCOMPARE(writer.Writes(), 4);
        WorkingTables back;
        readSet(m_set, back);
        QCOMPARE(back.ScanTable.RecordCount(), 30);
        // No changes after the write at 3000, so ten seconds bring no fifth write.
        timer.advance(10000);
        QCOMPARE(writer.Writes(), 4); // nothing changed since
        // After a quiet time a change goes at once again.
        scans.ProcessTesterLine(QStringLiteral("#x,1,LATE,80,0"));
        QCOMPARE(timer.delay, 0);
    }

    // fillMorning runs before Start and no write follows from it; the navigation and the cancelled
    // edit after Start are not changes either.
    void movingAboutTheTablesWritesNothing()
    {
        WorkingTables t;
        fillMorning(t);
        ManualTimer timer;
        RecoveryWriter writer(t, m_set, timer);
        writer.Start();
        t.ScanTable.First();
        t.ScanTable.Next();
        t.TableRider.Locate("BIB", 7);
        t.TableRider.Edit();
        t.TableRider.FieldByName("checked").SetAsString("OK");
        t.TableRider.Cancel();
        timer.advance(5000);
        QCOMPARE(writer.Writes(), 0);
        QVERIFY(!QFileInfo::exists(m_set));
    }

    void aFlushWritesAtOnceAndAStoppedWriterNoMore()
    {
        WorkingTables t;
        ManualTimer timer;
        RecoveryWriter writer(t, m_set, timer);
        fillMorning(t);
        // Before Start, Flush reports success and writes nothing.
        QVERIFY(writer.Flush()); // not started: the set of the run before is not written over
        QCOMPARE(writer.Writes(), 0);
        writer.Start();
        timer.advance(0);
        addLink(t.TableTransponder, "LAST", 3);
        QVERIFY(writer.Flush());
        // Flush writes at once and drops the waiting shot, so the delay is back at -1.
        QCOMPARE(writer.Writes(), 2);
        QCOMPARE(timer.delay, -1);
        writer.Stop();
        addLink(t.TableTransponder, "AFTER", 3);
        timer.advance(5000);
        QCOMPARE(writer.Writes(), 2);
        WorkingTables back;
        readSet(m_set, back);
        // The two links from fillLinks plus LAST; AFTER came after Stop and is not in the set.
        QCOMPARE(back.TableTransponder.RecordCount(), 3);
    }

    // A file at the set's own path makes the folder impossible to create, so every write fails
    // until it is removed.
    void aFailingWriteIsTriedAgainAndReportedOnce()
    {
        WorkingTables t;
        ManualTimer timer;
        RecoveryWriter writer(t, m_set, timer);
        QStringList errors;
        writer.SetErrorHandler([&errors](const QString &m) { errors << m; });
        writer.Start();
        // A file where the folder should be: the folder cannot be made.
        QVERIFY(QDir().mkpath(m_home.filePath("herstel")));
        QFile blocker(m_set);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        fillMorning(t);
        timer.advance(0);
        timer.advance(3000);
        QCOMPARE(writer.Writes(), 0);
        // Several failed tries within three seconds, yet a single error that names the set's path
        // in native separators.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QDir::toNativeSeparators(m_set)), qPrintable(errors[0]));
        QVERIFY(writer.Dirty());

        QVERIFY(QFile::remove(m_set));
        // With the blocker gone, the next try in a second writes the set that is still dirty, and
        // no new error is added.
        timer.advance(1000);
        QCOMPARE(writer.Writes(), 1);
        QCOMPARE(errors.size(), 1);
        WorkingTables back;
        readSet(m_set, back);
        QCOMPARE(describeTables(back), describeTables(t));
    }

    // fillRiders posts id 2 before id 1, so comparing rowsOf checks that row order comes back as
    // written, not sorted.
    void aSetComesBackExactlyWithNullsOrderAndClosedTables()
    {
        WorkingTables t;
        fillRiders(t.TableRider);
        fillScans(t.ScanTable, at(2026, 12, 12, 21, 15, 3, 456));
        t.ScanTable.Append(); // a row of nulls only, and an empty text
        t.ScanTable.FieldByName("ScanRemark").SetAsString(QString(""));
        t.ScanTable.Post();
        // The links were never opened: they come back closed.
        RecoverySet::Write(m_set, t, 1);

        WorkingTables back;
        fillLinks(back.TableTransponder);
        // back's links are filled first and must come back closed and empty, so Apply replaces
        // tables instead of merging into them.
        readSet(m_set, back);
        QCOMPARE(describeTables(back), describeTables(t));
        QVERIFY(!back.TableTransponder.Active());
        QVERIFY(rowsOf(back.ScanTable) == rowsOf(t.ScanTable));
        QVERIFY(rowsOf(back.TableRider) == rowsOf(t.TableRider));
        const RecoverySet::Summary summary = RecoverySet::ReadSummary(m_set);
        QCOMPARE(summary.riders, 2);
        QCOMPARE(summary.links, 0);
        // The two scans from fillScans plus the row of nulls.
        QCOMPARE(summary.scans, 3);
    }

    void aSetThatIsNotWholeIsNotReadAndNamesTheFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no list") << "remove inhoud.txt"
                                 << "inhoud.txt"
                                 << "";
        QTest::newRow("a named file missing") << "remove scans-4.xml"
                                              << "scans-4.xml"
                                              << "ontbreekt";
        QTest::newRow("a named file of another size") << "cut rider-4.xml"
                                                      << "rider-4.xml"
                                                      << "bytes in plaats van";
        QTest::newRow("a list cut short") << "cut inhoud.txt"
                                          << "inhoud.txt"
                                          << "beschadigd";
        QTest::newRow("a list naming a file outside the set") << "outside"
                                                              << "inhoud.txt"
                                                              << "beschadigd";
    }
    void aSetThatIsNotWholeIsNotReadAndNamesTheFile()
    {
        QFETCH(QString, damage);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        WorkingTables t;
        fillMorning(t);
        // Generation 4, so the table files are named -4 and the damage rows can refer to them.
        RecoverySet::Write(m_set, t, 4);
        // The word after the action is the file; "outside" has none and leaves path unused.
        const QString path = QDir(m_set).filePath(damage.section(' ', 1));
        if (damage.startsWith("remove")) {
            QVERIFY(QFile::remove(path));
        } else if (damage.startsWith("cut")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() - 20));
        } else {
            QFile f(QDir(m_set).filePath("inhoud.txt"));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The list then names a file one folder up, out of the set.
            const QByteArray list = f.readAll().replace("scans-4.xml", "../scans-4.xml");
            f.close();
            SaveWholeFile(f.fileName(), list);
        }

        WorkingTables back;
        fillLinks(back.TableTransponder);
        const QString linksBefore = describe(rowsOf(back.TableTransponder));
        try {
            readSet(m_set, back);
            QFAIL("no error");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(QDir(m_set).filePath(file))),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // A failed read leaves the tables it was given untouched.
        QCOMPARE(describe(rowsOf(back.TableTransponder)), linksBefore);
    }

    void aWriteCutOffBeforeItsListLeavesTheSetBeforeIt()
    {
        WorkingTables t;
        fillMorning(t);
        RecoverySet::Write(m_set, t, 1);
        const QString before = describeTables(t);
        // What a write of generation 2 leaves when it is killed before its list: new table
        // files, one of them half written by its QSaveFile.
        addLink(t.TableTransponder, "LATE", 3);
        SaveTableFile(t.TableRider, QDir(m_set).filePath("rider-2.xml"));
        SaveTableFile(t.TableTransponder, QDir(m_set).filePath("transponder-2.xml"));
        // The name imitates a half-written QSaveFile temporary, with no list of generation 2
        // written yet.
        SaveWholeFile(QDir(m_set).filePath("scans-2.xml.Ab12Cd"), "\x04\x00\x07");

        WorkingTables back;
        readSet(m_set, back);
        // The list still names generation 1, so its files are read and the -2 files are ignored.
        QCOMPARE(describeTables(back), before);
        QCOMPARE(RecoverySet::Generation(m_set), quint64(1));

        // The next write cleans up after it.
        RecoverySet::Write(m_set, t, 3);
        QCOMPARE(QDir(m_set).entryList(QDir::Files, QDir::Name),
                 QStringList({"inhoud.txt", "rider-3.xml", "scans-3.xml", "transponder-3.xml"}));
    }
};

// The tests need no GUI; a QCoreApplication is enough for the writer and the tables.
QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
