/*
 * Exercises the whole participant import as a user run would see it: a fake host answers the file
 * dialog with a prepared path and records dialogs, log lines, rider list updates and busy nesting.
 * Each test drives Orbits4Import::Run with that path and then reads the rider and link tables back
 * as text rows through the helpers below. Participant files are either a shared fixture or small
 * documents written into a temporary folder owned by the test object. The cases cover the fixture
 * file, repeated imports, runs without a file, each competitor attribute, log lines, race names,
 * faulty files and a windows-1252 file.
 */
#include "DRAVOrbits_participant.h"
#include "Orbits4Import.h"

#include <QtTest>

namespace {

// Records what the import asks of its host: each file dialog as title|filter|folder, each rider
// list update, every log line and how deeply busy states nest.
class FakeHost : public ImportHost
{
public:
    QString fileToChoose;
    QStringList dialogs; // title|filter|folder
    QList<bool> views;   // race column of each rider list update
    QStringList log;
    // busy goes up on BeginBusy and down on EndBusy; maxBusy keeps its highest value, so tests can
    // check that busy states are balanced and not nested.
    int busy = 0;
    int maxBusy = 0;

    int ShowNotification(const QString &, const QString &, int, bool) override { return 2; }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {};
    }
    // Returns whatever path the test put into fileToChoose; an empty string plays a cancelled
    // dialog.
    QString ChooseOpenFile(const QString &Title, const QString &Filter,
                           const QString &InitialDir) override
    {
        dialogs << Title + "|" + Filter + "|" + InitialDir;
        return fileToChoose;
    }
    void UpdateRiderListView(RaceColumn raceColumn) override
    {
        views << (raceColumn == RaceColumn::Shown);
    }
    void AppendLog(const QString &Line) override { log << Line; }
    void BeginBusy() override { maxBusy = qMax(maxBusy, ++busy); }
    void EndBusy() override { --busy; }
};

// Display text of one named column in one row.
QString cell(const MemTable &t, int row, const char *column)
{
    return MemTable::DisplayText(t.ValueAt(row, t.ColumnIndex(column)));
}

// Riders in table order as "id|BIB|Ridername|RaceName|checked|license".
QStringList riders(const WorkingTables &tables)
{
    // Rows come out in table order, so these lists also check the order in which riders were
    // added.
    QStringList out;
    const MemTable &t = tables.TableRider;
    for (int r = 0; r < t.RecordCount(); ++r) {
        out << QStringList{cell(t, r, "id"),       cell(t, r, "BIB"),     cell(t, r, "Ridername"),
                           cell(t, r, "RaceName"), cell(t, r, "checked"), cell(t, r, "license")}
                   .join('|');
    }
    return out;
}

// Links as "code>riderid", sorted: the table keeps no order of its own.
QStringList links(const WorkingTables &tables)
{
    QStringList out;
    const MemTable &t = tables.TableTransponder;
    for (int r = 0; r < t.RecordCount(); ++r)
        out << cell(t, r, "transpondercode") + ">" + cell(t, r, "riderid");
    out.sort();
    return out;
}

QString fixture(const char *name)
{
    // The data root comes from the TAVREL_TEST_DATA macro set for the build.
    return QString(TAVREL_TEST_DATA) + "/fixtures/orbits/" + name;
}

// A participant file with one group and one run holding the given competitor elements.
QByteArray oneRun(const QByteArray &competitors, const QByteArray &groupName = "Race")
{
    // The group name defaults to 'Race', whose race name is again 'Race', as the expected rider
    // rows show.
    return "<groups><group name='" + groupName + "'><runs><run><competitors>" + competitors +
           "</competitors></run></runs></group></groups>";
}

} // namespace

class TestOrbitsImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Truncate lets a test reuse a name; a file that cannot be written ends the test run. The file
    // is closed when f leaves scope, before the import reads it.
    QString write(const QByteArray &bytes, const QString &name = "import.xml")
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

    // Whatever happens during Run, the document must be inactive afterwards.
    void run(WorkingTables &tables, FakeHost &host, const QString &file)
    {
        TXMLDocument doc;
        host.fileToChoose = file;
        Orbits4Import(tables, host, doc).Run();
        QVERIFY(!doc.Active());
    }

private slots:
    void importsARealLookingParticipantFile()
    {
        // Strict conversion is switched on here so the check below shows that the import leaves it
        // off.
        SetNullStrictConvert(true);
        WorkingTables tables;
        FakeHost host;
        run(tables, host, fixture("participants.xml"));

        // The filter is pairs of label and pattern joined with '|'; the folder is
        // DefaultImportFolder().
        QCOMPARE(host.dialogs, QStringList{"Selecteer DRAV-Orbits 4 Bestand|xml-bestanden|*.xml|"
                                           "Alle bestanden|*.*|" +
                                           DefaultImportFolder()});
        // Only the first run of each group is read; the group's own competitors, later runs
        // and categories are not.
        QCOMPARE(riders(tables), (QStringList{
                                     "202||Eva SMIT|Dames||",
                                     "201|21|Anna VAN DEN BERG|Dames||",
                                     "101|1|Jan DE VRIES|Heren Elite (H1)||",
                                     "102|2|Piet MüLLER|Heren Elite (H1)||",
                                     "103|3|Klaas BAKKER|Heren Elite (H1)||",
                                     "401|41|Lars PEETERS|Jeugd - U15 (A)||",
                                 }));
        // 102 stands in two groups: one rider, its links once per appearance. 301 has no
        // valid start number: no rider, but its link.
        QCOMPARE(links(tables),
                 (QStringList{"1234567>101", "2345678>102", "2345678>102", "2345679>102",
                              "3456789>201", "3456790>202", "4567890>301", "5678901>401"}));
        // The two digits after 'ij:' are the group index and the competitor index written side by
        // side.
        QCOMPARE(host.log, QStringList{"Nummer:'12a' is not a valid integer value for attribute "
                                       "'registration' - ij:21"});
        // Exactly one list update with the race column shown, busy states balanced and never
        // nested, and both tables left open.
        QCOMPARE(host.views, QList<bool>{true});
        QCOMPARE(host.busy, 0);
        QCOMPARE(host.maxBusy, 1);
        QVERIFY(!NullStrictConvert());
        QVERIFY(tables.TableRider.Active());
        QVERIFY(tables.TableTransponder.Active());
    }

    void importingTwiceAddsOnlyTheLinksAgain()
    {
        WorkingTables tables;
        FakeHost host;
        run(tables, host, fixture("participants.xml"));
        const QStringList once = riders(tables);
        const QStringList linksOnce = links(tables);
        // The second run finds every registration known, so riders stay as they were while each
        // link is added again; the same bad registration is logged once more.
        run(tables, host, fixture("participants.xml"));
        QCOMPARE(riders(tables), once);
        QStringList twice = linksOnce + linksOnce;
        twice.sort();
        QCOMPARE(links(tables), twice);
        QCOMPARE(host.log.size(), 2);
        QCOMPARE(host.views, (QList<bool>{true, true}));
    }

    void noFileStillUpdatesTheRiderListView_data()
    {
        QTest::addColumn<QString>("file");
        // Three ways to end up without a readable file: a cancelled dialog, a path that does not
        // exist and a folder.
        QTest::newRow("cancelled") << QString();
        QTest::newRow("missing file") << m_dir.filePath("nothing-here.xml");
        QTest::newRow("a folder") << m_dir.path();
    }

    void noFileStillUpdatesTheRiderListView()
    {
        QFETCH(QString, file);
        WorkingTables tables;
        FakeHost host;
        run(tables, host, file);
        // Even without a file the rider list is updated, the tables are not opened and nothing is
        // logged.
        QCOMPARE(host.views, QList<bool>{true});
        QCOMPARE(host.busy, 0);
        QVERIFY(!tables.TableRider.Active());
        QVERIFY(!tables.TableTransponder.Active());
        QVERIFY(host.log.isEmpty());
    }

    void eachCompetitorContributesRidersAndLinks_data()
    {
        QTest::addColumn<QByteArray>("competitor");
        QTest::addColumn<QStringList>("riders");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("log");

        // Missing, empty, zero and negative registrations give no rider, no link and no log line;
        // only a value that is not a number is logged, as the next row shows with 'ij:00'.
        QTest::newRow("no registration")
            << QByteArray("<competitor lastname='A' no='1' transponders='X1'/>") << QStringList()
            << QStringList() << QStringList();
        QTest::newRow("empty registration")
            << QByteArray("<competitor registration='' no='1' transponders='X1'/>") << QStringList()
            << QStringList() << QStringList();
        QTest::newRow("registration 0")
            << QByteArray("<competitor registration='0' no='1' transponders='X1'/>")
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("negative registration")
            << QByteArray("<competitor registration='-4' no='1' transponders='X1'/>")
            << QStringList() << QStringList() << QStringList();
        QTest::newRow("registration 12a is logged")
            << QByteArray("<competitor registration='12a' lastname='Smit' transponders='X1'/>")
            << QStringList() << QStringList()
            << QStringList{"Smit:'12a' is not a valid integer value for attribute "
                           "'registration' - ij:00"};
        // An empty start number leaves BIB empty; the last name is upper-cased, giving 'Ab CD'.
        QTest::newRow("empty no gives a rider without BIB")
            << QByteArray("<competitor registration='5' firstname='Ab' lastname='Cd' no=''/>")
            << QStringList{"5||Ab CD|Race||"} << QStringList() << QStringList();
        // A start number that is not a number loses the rider but still gives its link.
        QTest::newRow("no 7b gives links but no rider")
            << QByteArray("<competitor registration='5' no='7b' transponders='X1'/>")
            << QStringList() << QStringList{"X1>5"} << QStringList();
        // With no names the rider name is a single space; codes are not trimmed, so ' B2' keeps
        // its leading space.
        QTest::newRow("two codes, untrimmed")
            << QByteArray("<competitor registration='5' no='1' transponders='A1, B2'/>")
            << QStringList{"5|1| |Race||"} << QStringList{" B2>5", "A1>5"} << QStringList();
        QTest::newRow("empty items are links too")
            << QByteArray("<competitor registration='5' no='1' transponders='A1,'/>")
            << QStringList{"5|1| |Race||"} << QStringList{">5", "A1>5"} << QStringList();
        // Codes are cut to ten characters: '123456789012' is stored as '1234567890'.
        QTest::newRow("long code is cut to the column")
            << QByteArray("<competitor registration='5' no='1' transponders='123456789012'/>")
            << QStringList{"5|1| |Race||"} << QStringList{"1234567890>5"} << QStringList();
        // Only ASCII letters are upper-cased: 'de Vries-Müller é' becomes 'DE VRIES-MüLLER é'.
        QTest::newRow("particle and accent")
            << QByteArray("<competitor registration='5' no='1' firstname='Éva' "
                          "lastname='de Vries-Müller é'/>")
            << QStringList{QString::fromUtf8("5|1|Éva DE VRIES-MüLLER é|Race||")} << QStringList()
            << QStringList();
        // A letter the code page cannot hold is dropped from 'Jiří', while 'Ž' is kept.
        QTest::newRow("name outside the code page")
            << QByteArray("<competitor registration='5' no='1' firstname='Jiří' lastname='Ž'/>")
            << QStringList{QString::fromUtf8("5|1|Jií Ž|Race||")} << QStringList() << QStringList();
    }

    void eachCompetitorContributesRidersAndLinks()
    {
        QFETCH(QByteArray, competitor);
        QFETCH(QStringList, riders);
        QFETCH(QStringList, links);
        QFETCH(QStringList, log);
        WorkingTables tables;
        FakeHost host;
        run(tables, host, write(oneRun(competitor)));
        // The leading :: reaches the helpers, which the fetched lists of the same names hide.
        QCOMPARE(::riders(tables), riders);
        QCOMPARE(::links(tables), links);
        QCOMPARE(host.log, log);
    }

    void logLineJoinsGroupAndCompetitorIndexes()
    {
        QByteArray second;
        // Twelve good competitors fill indexes 0 to 11 of the second group, so the bad one sits at
        // group 1, index 12 and its log line ends in 'ij:' followed by '1' and '12'.
        for (int j = 0; j < 12; ++j)
            second += "<competitor registration='" + QByteArray::number(100 + j) + "'/>";
        second += "<competitor registration='x' lastname='Laatste'/>";
        const QByteArray xml = "<groups><group><runs><run><competitors><competitor "
                               "registration='1'/></competitors></run></runs></group>"
                               "<group><runs><run><competitors>" +
                               second + "</competitors></run></runs></group></groups>";
        WorkingTables tables;
        FakeHost host;
        run(tables, host, write(xml));
        QCOMPARE(host.log.size(), 1);
        QVERIFY2(host.log[0].startsWith("Laatste:'x' is not"), qPrintable(host.log[0]));
        QVERIFY2(host.log[0].endsWith(" - ij:112"), qPrintable(host.log[0]));
        // One rider from the first group and twelve from the second.
        QCOMPARE(tables.TableRider.RecordCount(), 13);
    }

    // Rider 1 comes from another importer with BIB 50 and a license; the XML import must leave
    // that row as it is, race name still empty, and only add link C1.
    void riderOfAnotherImporterReceivesTheLinks()
    {
        WorkingTables tables;
        tables.TableRider.Open();
        tables.TableRider.Insert();
        tables.TableRider.FieldByName("id").SetAsInteger(1);
        tables.TableRider.FieldByName("BIB").SetAsInteger(50);
        tables.TableRider.FieldByName("Ridername").SetAsString("Csv RENNER");
        tables.TableRider.FieldByName("license").SetAsString("L1");
        tables.TableRider.Post();
        FakeHost host;
        run(tables, host,
            write(oneRun("<competitor registration='1' no='9' firstname='Xml' lastname='Renner' "
                         "transponders='C1'/>")));
        QCOMPARE(riders(tables), QStringList{"1|50|Csv RENNER|||L1"});
        QCOMPARE(links(tables), QStringList{"C1>1"});
    }

    void raceNameFollowsTheGroupName_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("race");
        // The text up to and including the first closing bracket wins even when a dash comes
        // earlier, as the next row shows.
        QTest::newRow("bracket wins") << "Heren Elite (H1) - Ronde 1"
                                      << "Heren Elite (H1)";
        QTest::newRow("dash before bracket") << "Jeugd - U15 (A)"
                                             << "Jeugd - U15 (A)";
        // Without a bracket the name ends before the character in front of the first dash and is
        // trimmed: 'Dames - Junioren' gives 'Dames', but 'U17-2023' loses the '7' and gives 'U1',
        // and a dash in first or second place leaves nothing.
        QTest::newRow("dash with spaces") << "Dames - Junioren"
                                          << "Dames";
        QTest::newRow("dash without spaces") << "U17-2023"
                                             << "U1";
        QTest::newRow("neither") << "Nieuwelingen"
                                 << "Nieuwelingen";
        QTest::newRow("dash first") << "-Open"
                                    << "";
        QTest::newRow("dash second") << "A-Open"
                                     << "";
        QTest::newRow("trimmed both ends") << "\t Masters  - 40+"
                                           << "Masters";
        // A closing bracket with nothing before it still counts: ')x' gives ')'.
        QTest::newRow("bracket only") << ")x"
                                      << ")";
        QTest::newRow("empty") << ""
                               << "";
    }

    void raceNameFollowsTheGroupName()
    {
        QFETCH(QString, group);
        QFETCH(QString, race);
        QCOMPARE(Orbits4Import::RaceName(group), race);
    }

    void raceNameComesFromTheFirstGroupOfARider()
    {
        WorkingTables tables;
        FakeHost host;
        run(tables, host,
            write("<groups><group name='Dames - Elite'><runs><run><competitors><competitor "
                  "registration='3' no='1'/></competitors></run></runs></group>"
                  "<group name='Heren'><runs><run><competitors><competitor registration='3' "
                  "no='1' transponders='T'/></competitors></run></runs></group></groups>"));
        // Rider 3 appears in two groups: its race name comes from the first, and the second
        // appearance only adds link T.
        QCOMPARE(riders(tables), QStringList{"3|1| |Dames||"});
        QCOMPARE(links(tables), QStringList{"T>3"});
    }

    void faultyFileEndsTheImportAndKeepsEarlierRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // Plain text, a different document element and a document cut off in a start tag each end
        // the import with an XMLError carrying its position.
        QTest::newRow("not xml") << QByteArray("Naam,Nummer\nJan,1\n")
                                 << "No document element found at line 3, column 1";
        QTest::newRow("other document element")
            << QByteArray("<riders><rider/></riders>")
            << "The document element is \"riders\", not \"groups\" at line 1, column 1";
        QTest::newRow("broken halfway")
            << QByteArray("<groups><group><runs><run><competitors>\n<competitor registration='7' "
                          "transponders='Z'/>\n<competitor registration='8'")
            << "Error parsing start element tag at line 3, column 28";
    }

    void faultyFileEndsTheImportAndKeepsEarlierRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        WorkingTables tables;
        FakeHost host;
        // A good import first, so there are earlier rows and one list update that the faulty
        // import must keep.
        run(tables, host, fixture("participants.xml"));
        const QStringList before = riders(tables);
        const QStringList linksBefore = links(tables);

        TXMLDocument doc;
        host.fileToChoose = write(bytes, "faulty.xml");
        try {
            // Run passes the XMLError on to its caller; reaching the next line means no error was
            // raised.
            Orbits4Import(tables, host, doc).Run();
            QFAIL("no error");
        } catch (const XMLError &e) {
            QCOMPARE(e.message(), error);
        }
        // After the failure the document is closed, busy states are balanced, no second list
        // update happened and no rows from the faulty file remain.
        QVERIFY(!doc.Active());
        QCOMPARE(host.busy, 0);
        QCOMPARE(host.views.size(), 1); // the view stays as the first import left it
        QCOMPARE(riders(tables), before);
        QCOMPARE(links(tables), linksBefore);
    }

    void windows1252FileGivesTheSameNames()
    {
        WorkingTables tables;
        FakeHost host;
        run(tables, host,
            write("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<groups><group "
                  "name='Z\xFCrich - Open'><runs><run><competitors><competitor registration='4' "
                  "no='8' firstname='Ren\xE9' lastname='M\xFCller \x80'/></competitors></run>"
                  "</runs></group></groups>"));
        // The names must match what the same text would give from a UTF-8 file, accents and the
        // euro sign included.
        QCOMPARE(riders(tables), QStringList{QString::fromUtf8("4|8|René MüLLER €|Zürich||")});
    }
};

QTEST_GUILESS_MAIN(TestOrbitsImport)
#include "tst_orbits_import.moc"
