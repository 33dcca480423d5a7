/*
 * Drives the working-data store, which saves the rider, link and scan tables as three files in the
 * application data folder and loads them back. A scripted dialog answers its questions, and a
 * screen counts busy periods. Each test builds a fresh store over its own WorkingTables through
 * save or load, and each of these puts exactly one answer into the script. After every test the
 * busy depth must be back at zero, so BeginBusy and EndBusy must pair up even when an error is
 * thrown. The tests check which question is asked, which files get written, that a refused file
 * leaves every table unchanged and that a broken write leaves the earlier file whole.
 */
#include "DataFolder.h"
#include "RiderRows.h"
#include "StoreError.h"
#include "StoreFixtures.h"
#include "TableImage.h"
#include "WorkingDataStore.h"

#include <QtTest>

#include <tuple>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// Answers each question with the next scripted answer and keeps what was asked.
class RecordingDialogs : public Dialogs
{
public:
    // Answers are used in order; once they run out, every question gets 2, the answer the tests
    // use for no.
    QList<int> answers;
    QStringList asked;
    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                         bool ErrorSound) override
    {
        // Header, text, button type and error sound joined into one string, so that a whole
        // question compares against one constant; false is written as 0.
        asked << QStringLiteral("%1|%2|%3|%4").arg(Header, Tekst).arg(ButtonType).arg(ErrorSound);
        return answers.isEmpty() ? 2 : answers.takeFirst();
    }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        asked << QStringLiteral("keypad");
        // The keypad records that it was shown and returns a default result.
        return {};
    }
};

class RecordingScreen : public WorkingDataScreen
{
public:
    // busy is the nesting depth, and busyCalls the number of times a busy period began.
    int busy = 0;
    int busyCalls = 0;
    int riderListUpdates = 0;
    void BeginBusy() override
    {
        ++busy;
        ++busyCalls;
    }
    void EndBusy() override { --busy; }
    void RiderListLoaded() override { ++riderListUpdates; }
};

// The exact question text, with button type 1 and no error sound.
const QString kSaveQuestion =
    QStringLiteral("Gegevens opslaan|Weet je zeker dat je de actuele gegevens?|1|0");
const QString kLoadQuestion = QStringLiteral(
    "Gegevens inlezen|Weet je zeker dat je de laatst opgeslagen gegeven wilt ophalen?|1|0");

// A missing or unreadable file reads as empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestWorkingDataStore : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QString m_dataRoot; // the folder Korvelin/Tavrel lies in
    QString m_folder;
    RecordingDialogs m_dialogs;
    RecordingScreen m_screen;

    // Makes a fresh store for each call, with one answer for its question. The dialogs and screen
    // are shared so that the test can read what was asked and shown.
    void save(WorkingTables &tables, int answer = 1)
    {
        m_dialogs.answers = {answer};
        WorkingDataStore(tables, m_dialogs, m_screen).Save();
    }
    void load(WorkingTables &tables, int answer = 1)
    {
        m_dialogs.answers = {answer};
        WorkingDataStore(tables, m_dialogs, m_screen).Load();
    }
    QString file(const QString &name) const { return QDir(m_folder).filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QCoreApplication::setOrganizationName("Korvelin");
        QCoreApplication::setApplicationName("Tavrel");
#ifdef Q_OS_WIN
        // The roaming AppData has no variable to move it; Qt's test mode keeps the test out of
        // the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        m_folder = WorkingDataFolder();
        // The application data root lies two folder levels above the organization and application
        // folders.
        m_dataRoot = QDir::cleanPath(m_folder + "/../..");
#else
        // HOME and XDG_DATA_HOME point into the temporary folder, so WorkingDataFolder is resolved
        // below it.
        m_dataRoot = m_home.path() + "/share";
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_dataRoot.toLocal8Bit());
        m_folder = WorkingDataFolder();
#endif
    }
    void init()
    {
        // Each test starts with no data folder and with empty dialog and screen records.
        QDir(m_dataRoot).removeRecursively();
        m_dialogs = {};
        m_screen = {};
    }
    // Every BeginBusy must have had its EndBusy, including in tests that end with an error.
    void cleanup() { QCOMPARE(m_screen.busy, 0); }

    void theDataFolderIsTheApplicationDataFolderOfKorvelinTavrel()
    {
#ifdef Q_OS_WIN
        QVERIFY2(m_folder.endsWith("/AppData/Roaming/qttest/Korvelin/Tavrel"), qPrintable(m_folder));
#else
        QCOMPARE(m_folder, m_dataRoot + "/Korvelin/Tavrel");
#endif
    }

    void aSaveAnsweredNoWritesNothingAndLeavesTheCursor()
    {
        WorkingTables tables;
        fillRiders(tables.TableRider);
        // With the answer 2, only the question is asked: no busy period starts and not even the
        // folders are made.
        save(tables, 2);
        QCOMPARE(m_dialogs.asked, QStringList{kSaveQuestion});
        QCOMPARE(m_screen.busyCalls, 0);
        QVERIFY(!QFileInfo::exists(m_dataRoot + "/Korvelin"));
    }

    void aSaveOfEmptyOrClosedTablesMakesTheFoldersOnly()
    {
        WorkingTables tables;
        fillLinks(tables.TableTransponder);
        tables.TableTransponder.Close(); // rows kept, but closed
        tables.ScanTable.Open();         // open, but empty
        save(tables);
        QCOMPARE(m_dialogs.asked, QStringList{kSaveQuestion});
        // One busy period and the folder, but here neither the closed table with rows nor the
        // open, empty one leaves a file.
        QCOMPARE(m_screen.busyCalls, 1);
        QVERIFY(QFileInfo(m_folder).isDir());
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList());
    }

    void aSaveAndALoadBringBackEveryTableExactly()
    {
        WorkingTables from;
        fillRiders(from.TableRider);
        fillLinks(from.TableTransponder);
        fillScans(from.ScanTable, at(2026, 12, 12, 21, 15, 3, 456));
        save(from);
        // One file per table, and the scans file holds exactly the image that Write produces.
        QCOMPARE(QDir(m_folder).entryList(QDir::Files, QDir::Name),
                 QStringList({"rider.xml", "scans.xml", "transponder.xml"}));
        QCOMPARE(readFile(file("scans.xml")), TableImage::Write(from.ScanTable));

        WorkingTables to;
        load(to);
        QCOMPARE(m_dialogs.asked, QStringList({kSaveQuestion, kLoadQuestion}));
        // The rider list is told once that riders were loaded.
        QCOMPARE(m_screen.riderListUpdates, 1);
        for (auto [a, b] : {std::pair{&from.TableRider, &to.TableRider},
                            std::pair{&from.TableTransponder, &to.TableTransponder},
                            std::pair{&from.ScanTable, &to.ScanTable}}) {
            QVERIFY(b->Active());
            QCOMPARE(describe(rowsOf(*b)), describe(rowsOf(*a)));
            QVERIFY(rowsOf(*b) == rowsOf(*a));
        }
    }

    void aRiderFileFromAnEarlierSaveStaysWhenTheRidersWereCleared()
    {
        WorkingTables tables;
        fillRiders(tables.TableRider);
        fillLinks(tables.TableTransponder);
        save(tables);
        tables.TableRider.Clear();
        tables.TableTransponder.Clear();
        addLink(tables.TableTransponder, "NEW1", 9);
        save(tables);

        WorkingTables fresh;
        load(fresh);
        // The second save wrote the new link, while the rider file from the first save stays and
        // still gives 2 riders.
        QCOMPARE(fresh.TableRider.RecordCount(), 2);
        QCOMPARE(describe(rowsOf(fresh.TableTransponder)), QString("\"NEW1\"|\"9\""));
    }

    void aLoadWithoutTheDataFolderAsksNothingAndChangesNothing()
    {
        WorkingTables tables;
        fillScans(tables.ScanTable);
        // Without the folder nothing is asked, but a busy period still begins and ends, and the
        // scans keep their rows.
        load(tables);
        QCOMPARE(m_dialogs.asked, QStringList());
        QCOMPARE(m_screen.busyCalls, 1);
        QCOMPARE(tables.ScanTable.RecordCount(), 2);
    }

    void aLoadAnsweredNoChangesNothing()
    {
        WorkingTables saved;
        fillScans(saved.ScanTable);
        save(saved);
        WorkingTables tables;
        load(tables, 2);
        QCOMPARE(m_dialogs.asked.last(), kLoadQuestion);
        // Answered no, so the tables stay closed.
        QVERIFY(!tables.ScanTable.Active());
    }

    void aLoadOfOnlyTheScanFileLeavesRidersAndLinks()
    {
        WorkingTables saved;
        fillScans(saved.ScanTable);
        save(saved);
        WorkingTables tables;
        fillRiders(tables.TableRider);
        fillLinks(tables.TableTransponder);
        addLink(tables.TableTransponder, "ZZ", 3);
        load(tables);
        QCOMPARE(tables.TableRider.RecordCount(), 2);
        QCOMPARE(tables.TableTransponder.RecordCount(), 3);
        // Only scans.xml exists, so only the scans are replaced. The riders and links keep their
        // rows, including the added link, and the rider list is not refreshed.
        QVERIFY(rowsOf(tables.ScanTable) == rowsOf(saved.ScanTable));
        QCOMPARE(m_screen.riderListUpdates, 0);
    }

    void aRiderFileWithoutRowsEmptiesTheRiders()
    {
        QVERIFY(QDir().mkpath(m_folder));
        WorkingTables empty;
        empty.TableRider.Open();
        writeFile(file("rider.xml"), TableImage::Write(empty.TableRider));
        WorkingTables tables;
        fillRiders(tables.TableRider);
        load(tables);
        // An image without rows empties the riders but leaves the table open, and the rider list
        // is still refreshed.
        QVERIFY(tables.TableRider.Active());
        QCOMPARE(tables.TableRider.RecordCount(), 0);
        QCOMPARE(m_screen.riderListUpdates, 1);
    }

    void aLoadWithOneBadFileChangesNoTableAndNamesTheFile_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        WorkingTables w;
        fillLinks(w.TableTransponder);
        const QByteArray links = TableImage::Write(w.TableTransponder);
        fillRiders(w.TableRider);
        // Each row names the file to spoil, its new bytes, and the part of the reason the message
        // must contain.
        QTest::newRow("links cut short")
            << "transponder.xml" << links.left(links.size() - 3) << "korter dan";
        QTest::newRow("the rider file in the links' place")
            << "transponder.xml" << TableImage::Write(w.TableRider)
            << "The persistent field FieldName does not match the FieldName of the field in the "
               "file";
        QTest::newRow("empty scans") << "scans.xml" << QByteArray() << "korter dan";
        QTest::newRow("riders in XML form")
            << "rider.xml" << QByteArray("<?xml version=\"1.0\"?>") << "XML-vorm";
        QTest::newRow("links in the riders' place")
            << "rider.xml" << links
            << "The number of persistent fields is greater than the number of fields in the file";
    }
    void aLoadWithOneBadFileChangesNoTableAndNamesTheFile()
    {
        QFETCH(QString, bad);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        WorkingTables saved;
        fillRiders(saved.TableRider);
        fillLinks(saved.TableTransponder);
        fillScans(saved.ScanTable);
        save(saved);
        // Overwrites one file of the complete save.
        writeFile(file(bad), bytes);

        // The session's own data: a load that stops half way would pair its links with the
        // file's riders.
        WorkingTables tables;
        tables.TableRider.Open();
        addRider(tables.TableRider, 1, 99, "Zoe", "Dames");
        tables.TableTransponder.Open();
        addLink(tables.TableTransponder, "ZZ", 1);
        tables.ScanTable.Open();
        const auto before = std::make_tuple(
            rowsOf(tables.TableRider), rowsOf(tables.TableTransponder), rowsOf(tables.ScanTable));
        try {
            load(tables);
            QFAIL("no error");
        } catch (const StoreError &e) {
            const QString expected = QStringLiteral("Bestand \"%1\" kan niet worden ingelezen: ")
                                         .arg(QDir::toNativeSeparators(file(bad)));
            // The message begins with the file name in native separators and then carries the
            // reason from the image reader.
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        }
        // All three tables keep their own rows, so every file is read and checked before any table
        // changes. The link table also keeps its two columns, and the rider list is not refreshed.
        QVERIFY(std::make_tuple(rowsOf(tables.TableRider), rowsOf(tables.TableTransponder),
                                rowsOf(tables.ScanTable)) == before);
        QCOMPARE(tables.TableTransponder.ColumnCount(), 2);
        QCOMPARE(m_screen.riderListUpdates, 0);
    }

    void aDataFolderWithoutAnyOfTheFilesIsLikeNoFolder()
    {
        // What a running program keeps there besides the saved files.
        QVERIFY(QDir().mkpath(m_folder + "/herstel/actueel"));
        // Entries other than the three saved files don't count: the load asks nothing and leaves
        // the scans as they were.
        writeFile(file("tavrel.lock"), "1234\n");
        writeFile(file("WUPDATE.LOG"), "log\n");
        WorkingTables tables;
        fillScans(tables.ScanTable);
        load(tables);
        QCOMPARE(m_dialogs.asked, QStringList());
        QCOMPARE(tables.ScanTable.RecordCount(), 2);
    }

    void theLinksAreSavedWithTheRiders_data()
    {
        QTest::addColumn<QString>("links");
        QTest::addColumn<bool>("written");
        QTest::newRow("open and empty: an image without rows") << "empty" << true;
        QTest::newRow("closed: skipped, the earlier file stays") << "closed" << false;
    }
    void theLinksAreSavedWithTheRiders()
    {
        QFETCH(QString, links);
        QFETCH(bool, written);
        WorkingTables earlier;
        fillRiders(earlier.TableRider);
        fillLinks(earlier.TableTransponder);
        save(earlier);
        const QByteArray earlierLinks = readFile(file("transponder.xml"));

        // A new import numbered the riders anew and brought no links.
        WorkingTables tables;
        fillRiders(tables.TableRider);
        tables.TableTransponder.Open();
        if (links == "closed")
            tables.TableTransponder.Close();
        save(tables);
        // An open, empty link table saved with the riders is written as an image without rows,
        // which on load empties the links and leaves the table open. A closed one is skipped, and
        // the earlier file stays byte for byte.
        if (written) {
            QCOMPARE(readFile(file("transponder.xml")), TableImage::Write(tables.TableTransponder));
            WorkingTables back;
            fillLinks(back.TableTransponder);
            load(back);
            QVERIFY(back.TableTransponder.Active());
            QCOMPARE(back.TableTransponder.RecordCount(), 0);
        } else {
            QCOMPARE(readFile(file("transponder.xml")), earlierLinks);
        }
    }

    void aSaveThatFailsHalfWayLeavesThePreviousFileWhole()
    {
#ifdef Q_OS_UNIX
        WorkingTables tables;
        fillLinks(tables.TableTransponder);
        save(tables);
        const QByteArray before = readFile(file("transponder.xml"));
        // 2000 extra links make the image larger than the 4 KiB limit set below.
        for (int i = 0; i < 2000; ++i)
            addLink(tables.TableTransponder, QStringLiteral("T%1").arg(i), i);

        // Files may grow to 4 KiB only: the new image breaks off in the middle.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending
        // the process.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        try {
            save(tables);
        } catch (const StoreError &e) {
            error = e.message();
        }
        // The limit and the handler are restored before any check, so a failing check cannot leave
        // them in place.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY2(error.startsWith(QStringLiteral("Bestand \"%1\" kan niet worden opgeslagen")
                                      .arg(QDir::toNativeSeparators(file("transponder.xml")))),
                 qPrintable(error));
        // The earlier file is whole, and the broken write leaves no other file in the folder.
        QCOMPARE(readFile(file("transponder.xml")), before);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files), QStringList{"transponder.xml"});
#else
        QSKIP("needs a file size limit");
#endif
    }
};

QTEST_GUILESS_MAIN(TestWorkingDataStore)
#include "tst_workingdatastore.moc"
