/*
 * Tests RaceDirectorImport, which reads a JSON document with a top-level "riders" array into the
 * rider table and the transponder link table of a WorkingTables. Most cases call ImportBytes
 * directly with a RecordingHost. The Run cases go through the host's file dialog, and a host with
 * no file set behaves as a cancelled dialog. Results are read back as text rows through riderRows
 * and linkRows. The host's recorded updates, dialogs and busy counter show how Run talks to the
 * surrounding screen, and the error wording of JsonGetText and JsonGetArray is checked as well.
 */
#include "CsvJsonTestHost.h"
#include "ImportText.h"
#include "RaceDirectorImport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Wraps comma-separated rider objects in the export's top-level object; an empty argument yields
// {"riders": []}, which the empty-array case relies on.
QByteArray export_(const QByteArray &riders)
{
    return "{\"riders\": [" + riders + "]}";
}

// Returns the text of a thrown std::exception, or the marker "<no error>" when nothing is thrown,
// so error cases compare with QCOMPARE and a missing exception shows up as a mismatch.
QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}

} // namespace

class TestRaceDirectorImport : public QObject
{
    Q_OBJECT

private slots:
    void riderElementsBecomeRidersAndLinks_data();
    void riderElementsBecomeRidersAndLinks();
    void documentWithoutRidersArrayFails_data();
    void documentWithoutRidersArrayFails();
    void readingHelpersNameTheKinds();
    void textIsDecodedByMarkOrContent_data();
    void textIsDecodedByMarkOrContent();
    void importingTwiceAddsEverythingAgain();
    void cancelledDialogChangesNothing();
    void failedImportSkipsListUpdate();
    void newRiderSkipsNumbersAlreadyInUse();
    void realExportImportsRidersAndLinks();
};

// In a rider row the first field is the rider number given by the import, the second the start
// number and the last the race; a link reads code>rider number, and the expected link lists are in
// text order, so ">1" sorts between digits and letters.
void TestRaceDirectorImport::riderElementsBecomeRidersAndLinks_data()
{
    QTest::addColumn<QString>("riders");
    QTest::addColumn<QStringList>("riderRows");
    QTest::addColumn<QStringList>("links");
    const QString tr = R"("transponder": [{"code": "T1"}])";
    QTest::newRow("bib as string and as number")
        << R"({"bib": "12", "name": "A", "race": "R", )" + tr + R"(},
              {"bib": 13, "name": "B", "race": "R", "transponder": [{"code": "T2"}]})"
        << QStringList{"1|12|A||R", "2|13|B||R"} << QStringList{"T1>1", "T2>2"};
    // 12.5, "12a" and 1e1 are all refused even though 1e1 equals 10, so only D is stored, and it
    // still gets rider number 1: refused riders use up no number.
    QTest::newRow("bib 12.5 or with letters skips the rider")
        << R"({"bib": 12.5, "name": "A", "race": "R", )" + tr + R"(},
              {"bib": "12a", "name": "B", "race": "R", )" +
               tr + R"(},
              {"bib": 1e1, "name": "C", "race": "R", )" +
               tr + R"(},
              {"bib": 4, "name": "D", "race": "R"})"
        << QStringList{"1|4|D||R"} << QStringList{};
    QTest::newRow("bib empty or null leaves it empty")
        << R"({"bib": "", "name": "A", "race": "R"}, {"bib": null, "name": "B", "race": "R"})"
        << QStringList{"1||A||R", "2||B||R"} << QStringList{};
    // A lacks race, the second lacks name and C lacks bib; D is the only rider kept, so the T1
    // link is D's, under number 1.
    QTest::newRow("missing race, name or bib skips the rider")
        << R"({"bib": 1, "name": "A", )" + tr + R"(}, {"bib": 2, "race": "R"},
              {"name": "C", "race": "R"}, {"bib": 4, "name": "D", "race": "R", )" +
               tr + "}"
        << QStringList{"1|4|D||R"} << QStringList{"T1>1"};
    QTest::newRow("missing, empty or non-array transponder: rider without links")
        << R"({"bib": 1, "name": "A", "race": "R"},
              {"bib": 2, "name": "B", "race": "R", "transponder": []},
              {"bib": 3, "name": "C", "race": "R", "transponder": {"code": "X"}})"
        << QStringList{"1|1|A||R", "2|2|B||R", "3|3|C||R"} << QStringList{};
    // Trace: "kode" gives no code and is skipped, the object code and the bare 7 are skipped, the
    // number 123456789012 becomes text cut to ten characters, and null becomes an empty code that
    // is still linked.
    QTest::newRow("bad transponder elements skipped, others linked")
        << R"({"bib": 1, "name": "A", "race": "R", "transponder": [{"kode": "X"}, {"code": "T1"},
              {"code": {"a": 1}}, 7, {"code": 123456789012}, {"code": null}]})"
        << QStringList{"1|1|A||R"} << QStringList{"1234567890>1", ">1", "T1>1"};
    QTest::newRow("member names in other case not found")
        << R"({"Bib": 1, "name": "A", "race": "R"}, {"bib": 2, "Name": "B", "race": "R"},
              {"bib": 3, "name": "C", "race": "R", "Transponder": [{"code": "T"}]})"
        << QStringList{"1|3|C||R"} << QStringList{};
    // Duplicate keys are accepted, and the first value of each is the one used.
    QTest::newRow("first of two members wins")
        << R"({"bib": 1, "bib": 2, "name": "A", "name": "B", "race": "R"})"
        << QStringList{"1|1|A||R"} << QStringList{};
    QTest::newRow("object or array as text skips the rider")
        << R"({"bib": 1, "name": ["A"], "race": "R"}, {"bib": 2, "name": "B", "race": {}},
              {"bib": 3, "name": "C", "race": "R"})"
        << QStringList{"1|3|C||R"} << QStringList{};
    QTest::newRow("booleans and numbers as text") << R"({"bib": 1, "name": true, "race": 2026})"
                                                  << QStringList{"1|1|true||2026"} << QStringList{};
    QTest::newRow("elements that are no object are skipped")
        << R"(1, "x", null, [], {"bib": 5, "name": "E", "race": "R"})" << QStringList{"1|5|E||R"}
        << QStringList{};
    // Name 90 characters to 80, race 80 to 75, code 12 to 10: each value is cut to its column's
    // width instead of refusing the rider.
    QTest::newRow("values cut to their columns")
        << R"({"bib": 1, "name": ")" + QString(90, 'n') + R"(", "race": ")" + QString(80, 'r') +
               R"(", "transponder": [{"code": "ABCDEFGHIJKL"}]})"
        << QStringList{"1|1|" + QString(80, 'n') + "||" + QString(75, 'r')}
        << QStringList{"ABCDEFGHIJ>1"};
    // 99999999999 does not fit the start number, so the whole rider is dropped, not stored without
    // a number.
    QTest::newRow("bib out of range skips the rider")
        << R"({"bib": 99999999999, "name": "A", "race": "R"})" << QStringList{} << QStringList{};
    QTest::newRow("empty riders array") << QString() << QStringList{} << QStringList{};
}

void TestRaceDirectorImport::riderElementsBecomeRidersAndLinks()
{
    QFETCH(QString, riders);
    QFETCH(QStringList, riderRows);
    QFETCH(QStringList, links);
    WorkingTables w;
    RecordingHost host;
    RaceDirectorImport(w, host).ImportBytes(export_(riders.toUtf8()));
    QCOMPARE(::riderRows(w.TableRider), riderRows);
    QCOMPARE(linkRows(w.TableTransponder), links);
    // Both tables must be back in Browse after the import, so no insert is left unposted.
    QCOMPARE(w.TableRider.GetState(), MemTable::State::Browse);
    QCOMPARE(w.TableTransponder.GetState(), MemTable::State::Browse);
}

// Parse failures (bad JSON, empty input, trailing text, 100000 levels of nesting) all give the
// same message as a document that merely lacks the member; only a riders value of the wrong kind
// gets the typecast message.
void TestRaceDirectorImport::documentWithoutRidersArrayFails_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("error");
    const QString notFound = QStringLiteral("Value 'riders' not found");
    QTest::newRow("invalid json") << QByteArray(R"({"riders": [)") << notFound;
    QTest::newRow("empty file") << QByteArray() << notFound;
    QTest::newRow("trailing text") << QByteArray(R"({"riders": []} x)") << notFound;
    QTest::newRow("top-level array") << QByteArray(R"([{"riders": []}])") << notFound;
    QTest::newRow("Riders with capital") << QByteArray(R"({"Riders": []})") << notFound;
    QTest::newRow("riders an object")
        << QByteArray(R"({"riders": {}})")
        << QStringLiteral("Invalid typecast: 'riders' is of kind object, not array");
    QTest::newRow("riders a string")
        << QByteArray(R"({"riders": "x"})")
        << QStringLiteral("Invalid typecast: 'riders' is of kind string, not array");
    QTest::newRow("deep nesting") << QByteArray(100000, '[') << notFound;
}

void TestRaceDirectorImport::documentWithoutRidersArrayFails()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, error);
    WorkingTables w;
    RecordingHost host;
    QCOMPARE(errorOf([&] { RaceDirectorImport(w, host).ImportBytes(json); }), error);
    // A refused document must leave the rider table empty.
    QCOMPARE(w.TableRider.RecordCount(), 0);
}

// Checks the wording of the helper errors and how scalar kinds become text: numbers keep their
// written form, 1.50 and not 1.5, and booleans read as true and false.
void TestRaceDirectorImport::readingHelpersNameTheKinds()
{
    const rapidjson::Document doc = ParseJsonText(
        R"({"o": {}, "a": [], "s": "x", "n": null, "t": true, "f": false, "d": 1.50})");
    QCOMPARE(errorOf([&] { JsonGetText(doc, "o"); }),
             QStringLiteral("Conversion from object to string is not supported"));
    QCOMPARE(errorOf([&] { JsonGetText(doc, "a"); }),
             QStringLiteral("Conversion from array to string is not supported"));
    QCOMPARE(errorOf([&] { JsonGetText(doc, "missing"); }),
             QStringLiteral("Value 'missing' not found"));
    QCOMPARE(errorOf([&] { JsonGetArray(doc, "n"); }),
             QStringLiteral("Invalid typecast: 'n' is of kind null, not array"));
    QCOMPARE(JsonGetText(doc, "s"), QStringLiteral("x"));
    QCOMPARE(JsonGetText(doc, "d"), QStringLiteral("1.50"));
    // null reads as an empty text, which the tables keep apart from an unset value
    QVERIFY(!JsonGetText(doc, "n").isNull() && JsonGetText(doc, "n").isEmpty());
    QCOMPARE(JsonGetText(doc, "t") + JsonGetText(doc, "f"), QStringLiteral("truefalse"));
    QCOMPARE(JsonGetArray(doc, "a").Size(), rapidjson::SizeType(0));
}

// The same document in five encodings must give the same rider row, so decoding picks UTF-8 or
// UTF-16 from the byte order mark and still reads ö and ü correctly without one.
void TestRaceDirectorImport::textIsDecodedByMarkOrContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString json = QStringLiteral(R"({"riders": [{"bib": 1, "name": "Jörg Müller", )"
                                        R"("race": "Masters 40+"}]})");
    QTest::newRow("utf-8 without mark") << json.toUtf8();
    QTest::newRow("utf-8 mark") << "\xEF\xBB\xBF" + json.toUtf8();
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    // Builds UTF-16 by hand by splitting each QChar into its low and high byte; this works because
    // every character here is a single UTF-16 unit.
    for (QChar c : json) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16 le mark") << le;
    QTest::newRow("utf-16 be mark") << be;
    // toLatin1 gives one byte per character, and Windows-1252 reads those bytes for ö and ü the
    // same way.
    QTest::newRow("windows-1252 without mark") << json.toLatin1();
}

void TestRaceDirectorImport::textIsDecodedByMarkOrContent()
{
    QFETCH(QByteArray, bytes);
    WorkingTables w;
    RecordingHost host;
    RaceDirectorImport(w, host).ImportBytes(bytes);
    QCOMPARE(riderRows(w.TableRider), QStringList{"1|1|Jörg Müller||Masters 40+"});
}

// A second Run of the same file does not merge: the rider and its link are added again under the
// next number, 2.
void TestRaceDirectorImport::importingTwiceAddsEverythingAgain()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("startlijst.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(export_(R"({"bib": 7, "name": "A", "race": "R", "transponder": [{"code": "T"}]})"));
    f.close();
    WorkingTables w;
    RecordingHost host;
    host.fileToChoose = file;
    RaceDirectorImport(w, host).Run();
    RaceDirectorImport(w, host).Run();
    QCOMPARE(riderRows(w.TableRider), (QStringList{"1|7|A||R", "2|7|A||R"}));
    QCOMPARE(linkRows(w.TableTransponder), (QStringList{"T>1", "T>2"}));
    // Each successful Run asks the host for one list update with true, and busy ends at 0, so
    // every busy start is matched by an end.
    QCOMPARE(host.updates, (QList<bool>{true, true}));
    QCOMPARE(host.busy, 0);
    // The dialog request is recorded as caption, filter pairs and start folder joined by line
    // breaks.
    QCOMPARE(host.dialogs.value(0),
             QStringLiteral(
                 "Selecteer DRAV-Orbits 4 Bestand\njson-bestanden|*.json|Alle bestanden|*.*\n") +
                 DefaultImportFolder());
}

// Only the dialog request is recorded: no table is opened, busy is never called and no list update
// is requested.
void TestRaceDirectorImport::cancelledDialogChangesNothing()
{
    WorkingTables w;
    RecordingHost host;
    RaceDirectorImport(w, host).Run();
    QCOMPARE(host.dialogs.size(), 1);
    QVERIFY(host.updates.isEmpty());
    QVERIFY(!w.TableRider.Active());
    QCOMPARE(host.busyCalls, 0);
}

// Two failures: a file that is not JSON ends with the riders-not-found message, and a missing file
// with an error naming that file.
void TestRaceDirectorImport::failedImportSkipsListUpdate()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("kapot.json");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html>niet gevonden</html>");
    f.close();
    for (const QString &name : {file, dir.filePath("bestaat-niet.json")}) {
        WorkingTables w;
        RecordingHost host;
        host.fileToChoose = name;
        const QString error = errorOf([&] { RaceDirectorImport(w, host).Run(); });
        QVERIFY2(error == "Value 'riders' not found" || error.contains("bestaat-niet.json"),
                 qPrintable(error));
        QVERIFY(host.updates.isEmpty());
        // The tables are open when the failure happens, so they are opened before the file is
        // read; still no list update is requested and busy ends balanced.
        QVERIFY(w.TableRider.Active() && w.TableTransponder.Active());
        QCOMPARE(host.busy, 0);
    }
}

// Rider 2 and a link to number 3 already exist; the new riders get 4 and 5, above the highest
// number in either table, leaving 1 unused.
void TestRaceDirectorImport::newRiderSkipsNumbersAlreadyInUse()
{
    WorkingTables w;
    addRider(w.TableRider, 2, "Orbits Twee", "X2");
    addLink(w.TableTransponder, "OLD3", 3);
    RecordingHost host;
    RaceDirectorImport(w, host).ImportBytes(
        export_(R"({"bib": 1, "name": "A", "race": "R", "transponder": [{"code": "TA"}]},
                   {"bib": 2, "name": "B", "race": "R", "transponder": [{"code": "TB"}]})"));
    QCOMPARE(riderRows(w.TableRider), (QStringList{"2||Orbits Twee|X2|", "4|1|A||R", "5|2|B||R"}));
    QCOMPARE(linkRows(w.TableTransponder), (QStringList{"OLD3>3", "TA>4", "TB>5"}));
}

// Runs the whole Run path on an export fixture, with accented names and a rider holding two
// transponders, CD-67890 and CD-67891, both on number 3.
void TestRaceDirectorImport::realExportImportsRidersAndLinks()
{
    WorkingTables w;
    RecordingHost host;
    host.fileToChoose = QStringLiteral(TAVREL_TEST_DATA "/fixtures/json/racedirector_export.json");
    RaceDirectorImport(w, host).Run();
    QCOMPARE(riderRows(w.TableRider),
             (QStringList{"1|1|Sanne de Jong||Elite Dames", "2|2|Anouk Visser||Elite Dames",
                          "3|41|Jörg Müller||Masters 40+", "4|42|Kees van Dijk||Masters 40+",
                          "5|7|Émile van 't Hof||Junioren"}));
    QCOMPARE(linkRows(w.TableTransponder),
             (QStringList{"AB-12345>1", "CD-67890>3", "CD-67891>3", "GH-22222>5", "ZZ-00001>2"}));
    QCOMPARE(host.updates, QList<bool>{true});
}

QTEST_GUILESS_MAIN(TestRaceDirectorImport)
#include "tst_racedirectorimport.moc"
