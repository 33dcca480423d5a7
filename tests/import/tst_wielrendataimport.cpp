/*
 * Tests the CSV start-list import. WielrendataStager splits the decoded text into lines and fields
 * and stages each row by column position into TableWielrendata. WielrendataImport then turns the
 * staged rows into riders and transponder links. Staging stops at a bad start number or when a
 * StageProgress refuses a step, and reports staged count, cancellation and error text in a
 * StageResult. Run adds the file dialog, reading, notifications and the host list update, and
 * leaves the staging table closed when it finishes; riders are matched by licence, so a repeated
 * file adds only links.
 */
#include "CsvJsonTestHost.h"
#include "ImportText.h"
#include "WielrendataImport.h"
#include "WielrendataStager.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The header line each test text starts with; staging skips it, so a header-only text stages
// nothing.
const QString kCaption = QStringLiteral(
    "Startnummer,Categorie,Voornaam,Achternaam,Kenteken,Licentie,Transponder1,Transponder2");

QString withCaption(const QString &body)
{
    return kCaption + QStringLiteral("\r\n") + body;
}

// Copies the views into a QStringList so QCOMPARE can compare and print them.
QStringList views(const std::vector<QStringView> &v)
{
    QStringList out;
    for (QStringView s : v)
        out << s.toString();
    return out;
}

QStringList strings(const std::vector<QString> &v)
{
    return QStringList(v.begin(), v.end());
}

// Staged rows as the non-empty "Column=value" pairs of each row.
QStringList stagedRows(MemTable &t)
{
    QStringList out;
    for (int r = 0; r < t.RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.ColumnCount(); ++c) {
            // Empty cells are left out, so a blank staged row shows as an empty string.
            const QString v = MemTable::DisplayText(t.ValueAt(r, c));
            if (!v.isEmpty())
                cells << t.Columns()[c].name + QLatin1Char('=') + v;
        }
        out << cells.join(QLatin1Char(';'));
    }
    return out;
}

// Lets the first Step continue and refuses the second, so staging is cancelled on its second
// progress report; finishedWith keeps what Finish received.
class CancellingProgress : public StageProgress
{
public:
    int steps = 0;
    QString finishedWith = QStringLiteral("<not finished>");
    void Begin(qint64) override {}
    bool Step(qint64) override { return ++steps < 2; }
    void Finish(const QString &errorText) override { finishedWith = errorText; }
};

} // namespace

class TestWielrendataImport : public QObject
{
    Q_OBJECT

private slots:
    void linesEndAtLfOrCrLfOutsideQuotes_data();
    void linesEndAtLfOrCrLfOutsideQuotes();
    void fieldsAreSplitAndUnquoted_data();
    void fieldsAreSplitAndUnquoted();
    void fileTextIsDecodedByMarkOrContent_data();
    void fileTextIsDecodedByMarkOrContent();
    void stagingFillsColumnsByPosition_data();
    void stagingFillsColumnsByPosition();
    void badStartNumberStopsStagingAtThatLine();
    void cancellingTheProgressEndsStagingKeepingEarlierRows();
    void stagedRowsBecomeRidersAndLinks_data();
    void stagedRowsBecomeRidersAndLinks();
    void importingTheSameFileTwiceAddsOnlyLinks();
    void captionOnlyFileShowsNoticeAndStillUpdatesList();
    void cancelledDialogOnlyUpdatesList();
    void unreadableFileFailsBeforeStaging();
    void linksOfRefusedRiderAreNotStored();
    void newRiderSkipsNumbersAlreadyInUse();
    void realExportImportsRidersAndLinks();
};

// Lines end at LF or CRLF outside double quotes, while a lone CR and any break inside quotes stay
// in the line; a final line end adds no empty line, but an empty line between two ends is kept.
void TestWielrendataImport::linesEndAtLfOrCrLfOutsideQuotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << "a\r\nb\r\nc" << QStringList{"a", "b", "c"};
    QTest::newRow("final crlf ends the last line") << "a\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("blank line kept") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("lf ends a line") << "a\nb\nc\n" << QStringList{"a", "b", "c"};
    QTest::newRow("mixed ends") << "a\r\nb\nc\r\n\nd" << QStringList{"a", "b", "c", "", "d"};
    QTest::newRow("lone cr stays in the line") << "a\rb\nc" << QStringList{"a\rb", "c"};
    QTest::newRow("lf inside quotes") << "1,\"x\ny\"\n2" << QStringList{"1,\"x\ny\"", "2"};
    QTest::newRow("crlf inside quotes") << "1,\"x\r\ny\"\r\n2" << QStringList{"1,\"x\r\ny\"", "2"};
    // A quote after a backslash neither opens nor closes quotes, so the CRLF after it ends the
    // line here and stays inside the still-open quotes in the next case.
    QTest::newRow("backslash quote does not open") << "1,\\\"x\r\n2" << QStringList{"1,\\\"x", "2"};
    QTest::newRow("backslash quote does not close")
        << "1,\"a\\\"\r\nb\"\r\n2" << QStringList{"1,\"a\\\"\r\nb\"", "2"};
    QTest::newRow("empty text") << "" << QStringList{};
}

void TestWielrendataImport::linesEndAtLfOrCrLfOutsideQuotes()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(views(WielrendataStager::SplitLines(text)), lines);
}

// Fields split on commas outside quotes, doubled quotes in a quoted field yield one quote, and at
// most fifteen fields come back.
void TestWielrendataImport::fieldsAreSplitAndUnquoted_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "1,a,b" << QStringList{"1", "a", "b"};
    QTest::newRow("empty fields") << ",,x," << QStringList{"", "", "x", ""};
    QTest::newRow("quoted comma") << "1,\"Jansen, Piet\",x"
                                  << QStringList{"1", "Jansen, Piet", "x"};
    QTest::newRow("doubled quotes") << "\"zei \"\"hoi\"\"\"" << QStringList{"zei \"hoi\""};
    // Trace: the quoted field holds a, four quotes, b; the whole run comes out as one quote,
    // giving a"b.
    QTest::newRow("run of quotes becomes one") << "\"a\"\"\"\"b\"" << QStringList{"a\"b"};
    QTest::newRow("empty quoted") << "\"\",x" << QStringList{"", "x"};
    // A quote starting mid-field protects the following comma; the expected value keeps that inner
    // quote but not the final one.
    QTest::newRow("quote in the middle protects comma") << "ab\"c,d\"" << QStringList{"ab\"c,d"};
    QTest::newRow("blank line is one empty field") << "" << QStringList{""};
    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen << QString::number(i);
    // Sixteen fields go in and the first fifteen come out.
    QTest::newRow("fields after the fifteenth ignored")
        << sixteen.join(QLatin1Char(',')) << sixteen.mid(0, 15);
}

void TestWielrendataImport::fieldsAreSplitAndUnquoted()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(strings(WielrendataStager::SplitFields(line)), fields);
}

// UTF-8 and UTF-16 are taken from the byte order mark; without one, the two-byte UTF-8 form of ü
// and the single byte 0xFC both decode to ü, and 0x80, 0x93 and 0x94 follow Windows-1252.
void TestWielrendataImport::fileTextIsDecodedByMarkOrContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString name = QStringLiteral("Müller");
    QTest::newRow("utf-8 mark") << QByteArray("\xEF\xBB\xBFM\xC3\xBCller") << name;
    // The explicit length 14 keeps the embedded zero bytes, where the char-pointer constructor
    // alone would stop.
    QTest::newRow("utf-16 le mark") << QByteArray("\xFF\xFEM\0\xFC\0l\0l\0e\0r\0", 14) << name;
    QTest::newRow("utf-16 be mark") << QByteArray("\xFE\xFF\0M\0\xFC\0l\0l\0e\0r", 14) << name;
    QTest::newRow("utf-8 without mark") << QByteArray("M\xC3\xBCller") << name;
    QTest::newRow("windows-1252 without mark") << QByteArray("M\xFCller") << name;
    QTest::newRow("windows-1252 euro and quotes")
        << QByteArray("\x80 \x93x\x94") << QStringLiteral("€ “x”");
    QTest::newRow("ascii") << QByteArray("Jansen") << QStringLiteral("Jansen");
}

void TestWielrendataImport::fileTextIsDecodedByMarkOrContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeImportText(bytes), text);
}

void TestWielrendataImport::stagingFillsColumnsByPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("caption only") << kCaption + "\r\n" << QStringList{};
    QTest::newRow("caption without line end") << kCaption << QStringList{};
    // Positions 9 to 12 fill Additional1 to Additional4 and position 13 goes to Additional6, so
    // Additional5 gets no field, and the sixteenth field x is dropped.
    QTest::newRow("fifteen fields, Additional5 skipped")
        << withCaption("7,A,Jan,Smit,K,L1,T1,T2,a1,a2,a3,a4,a6,a7,a8,x\r\n")
        << QStringList{"No=7;Class=A;FirstName=Jan;LastName=Smit;CarRegistration=K;"
                       "DriverRegistration=L1;Transponder1=T1;Transponder2=T2;Additional1=a1;"
                       "Additional2=a2;Additional3=a3;Additional4=a4;Additional6=a6;"
                       "Additional7=a7;Additional8=a8"};
    QTest::newRow("blank line between rows")
        << withCaption("1,,A\r\n\r\n2,,B\r\n")
        << QStringList{"No=1;FirstName=A", "", "No=2;FirstName=B"};
    // Transponder ABCDEFGHIJKL is cut to ABCDEFGHIJ; the licence column holds fifteen characters,
    // so the eleven-digit licences stay whole and the 17-character LIC-1234567890123 becomes
    // LIC-12345678901.
    QTest::newRow("codes cut to ten, licences kept whole to fifteen")
        << withCaption("1,,,,,10012345671,ABCDEFGHIJKL\r\n2,,,,,10012345672\r\n"
                       "3,,,,,LIC-1234567890123\r\n")
        << QStringList{"No=1;DriverRegistration=10012345671;Transponder1=ABCDEFGHIJ",
                       "No=2;DriverRegistration=10012345672",
                       "No=3;DriverRegistration=LIC-12345678901"};
    // The 0x1A and 0x1B bytes at the end of the text are removed before the last field is stored.
    QTest::newRow("end-of-file marks dropped")
        << withCaption("1,,A\x1A\x1B") << QStringList{"No=1;FirstName=A"};
    QTest::newRow("name with break inside quotes")
        << withCaption("3,,\"Jan\r\nPiet\",\"de Vries, jr\"\r\n")
        << QStringList{"No=3;FirstName=Jan\r\nPiet;LastName=de Vries, jr"};
    QTest::newRow("lf line ends") << kCaption + "\n1,,A\n2,,B\n"
                                  << QStringList{"No=1;FirstName=A", "No=2;FirstName=B"};
    QTest::newRow("mixed line ends")
        << withCaption("1,,A,,,,T1\n2,,B,,,,T2\r\n3,,\"C\nD\",,,,T3")
        << QStringList{"No=1;FirstName=A;Transponder1=T1", "No=2;FirstName=B;Transponder1=T2",
                       "No=3;FirstName=C\nD;Transponder1=T3"};
    // Leading blanks and a plus sign are accepted: " 12" becomes 12 and "+3" becomes 3.
    QTest::newRow("start number with blanks and sign")
        << withCaption(" 12,\r\n+3,\r\n") << QStringList{"No=12", "No=3"};
}

void TestWielrendataImport::stagingFillsColumnsByPosition()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    WorkingTables w;
    const StageResult r = WielrendataStager::StageText(text, w.TableWielrendata);
    QCOMPARE(stagedRows(w.TableWielrendata), rows);
    // staged counts every stored row, blank ones included, and a run that ends normally leaves
    // error empty.
    QCOMPARE(r.staged, rows.size());
    QVERIFY(r.error.isEmpty());
}

void TestWielrendataImport::badStartNumberStopsStagingAtThatLine()
{
    WorkingTables w;
    // Rows from an earlier staging must go: the staging is a fresh copy of the file.
    WielrendataStager::StageText(withCaption("99,,Old\r\n"), w.TableWielrendata);
    CancellingProgress progress;
    const StageResult r = WielrendataStager::StageText(
        withCaption("1,,A\r\n2,,B\r\n3b,,C\r\n4,,D\r\n"), w.TableWielrendata, &progress);
    QCOMPARE(stagedRows(w.TableWielrendata), (QStringList{"No=1;FirstName=A", "No=2;FirstName=B"}));
    QVERIFY(r.error.startsWith("Error tijdens het importeren van data.\n"));
    QVERIFY2(r.error.contains("3b"), qPrintable(r.error));
    QCOMPARE(progress.finishedWith, r.error);
    // The table is left in Browse, so the refused row is not left half inserted.
    QCOMPARE(w.TableWielrendata.GetState(), MemTable::State::Browse);

    // A bad number on the first line leaves nothing, and the import says so.
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(withCaption("x,,A\r\n1,,B\r\n").toUtf8());
    f.close();
    RecordingHost host;
    host.fileToChoose = file;
    WielrendataImport(w, host).Run();
    // With the first line refused no rider is imported, and Run reports this through one
    // notification instead of throwing.
    QCOMPARE(host.notifications, QStringList{"Importeren|Er zijn geen renners geïmporteerd|11|0"});
    QCOMPARE(w.TableRider.RecordCount(), 0);
}

void TestWielrendataImport::cancellingTheProgressEndsStagingKeepingEarlierRows()
{
    QString body;
    for (int i = 1; i <= 1000; ++i)
        body += QStringLiteral("%1,,R%1,,,L%1\r\n").arg(i);
    WorkingTables w;
    CancellingProgress progress;
    // 1000 rows give the progress at least two Step calls, and the second returns false.
    const StageResult r =
        WielrendataStager::StageText(withCaption(body), w.TableWielrendata, &progress);
    QVERIFY(r.cancelled);
    QVERIFY(r.staged > 0 && r.staged < 1000);
    QCOMPARE(progress.steps, 2);
    // The last staged row's start number equals the staged count, so the rows kept are the first
    // ones in file order, without a gap.
    QCOMPARE(MemTable::DisplayText(w.TableWielrendata.ValueAt(r.staged - 1, 0)),
             QString::number(r.staged));
}

// Names are the first name, a space and the last name with only a to z raised, so ü stays lower
// case; riders match on licence compared with case, a repeat adds its codes to the earlier rider,
// and Transponder2 is linked unless it equals Transponder1 exactly.
void TestWielrendataImport::stagedRowsBecomeRidersAndLinks_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("riders");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("name raised a to z only")
        << "5,,Jan,de Vries-Müller,,L1,T1\r\n"
        << QStringList{"1|5|Jan DE VRIES-MüLLER|L1|"} << QStringList{"T1>1"};
    QTest::newRow("same licence twice: second adds links only")
        << "1,,Jan,Smit,,L1,A\r\n2,,Piet,Bos,,L1,B,C\r\n"
        << QStringList{"1|1|Jan SMIT|L1|"} << QStringList{"A>1", "B>1", "C>1"};
    QTest::newRow("licence compared with case")
        << "1,,A,,,l1\r\n2,,B,,,L1\r\n"
        << QStringList{"1|1|A |l1|", "2|2|B |L1|"} << QStringList{};
    QTest::newRow("transponder2 equal to transponder1")
        << "1,,A,,,L1,T1,T1\r\n"
        << QStringList{"1|1|A |L1|"} << QStringList{"T1>1"};
    QTest::newRow("transponder2 without transponder1")
        << "1,,A,,,L1,,T2\r\n"
        << QStringList{"1|1|A |L1|"} << QStringList{"T2>1"};
    QTest::newRow("transponder2 differs in case only")
        << "1,,A,,,L1,ab,AB\r\n"
        << QStringList{"1|1|A |L1|"} << QStringList{"AB>1", "ab>1"};
    QTest::newRow("no start number") << ",,A,,,L1,T1\r\n"
                                     << QStringList{"1||A |L1|"} << QStringList{"T1>1"};
    // The blank line is still staged and becomes a rider with empty fields and a one-space name,
    // taking number 2.
    QTest::newRow("blank line becomes an empty rider")
        << "1,,A,,,L1\r\n\r\n2,,B,,,L2\r\n"
        << QStringList{"1|1|A |L1|", "2|| ||", "3|2|B |L2|"} << QStringList{};
    // Both licences share their first ten digits; comparing all eleven keeps the riders apart.
    QTest::newRow("eleven-digit licences sharing ten stay apart")
        << "1,,A,,,10012345671,T1\r\n2,,B,,,10012345672,T2\r\n"
        << QStringList{"1|1|A |10012345671|", "2|2|B |10012345672|"} << QStringList{"T1>1", "T2>2"};
    // An empty licence never matches another rider.
    QTest::newRow("riders without licence stay apart")
        << "1,,A,,,,T1\r\n2,,B,,,,T2\r\n"
        << QStringList{"1|1|A ||", "2|2|B ||"} << QStringList{"T1>1", "T2>2"};
    QTest::newRow("quoted name with comma")
        << "1,,\"Piet, jr\",\"Bos\"\"je\",,L1\r\n"
        << QStringList{"1|1|Piet, jr BOS\"JE|L1|"} << QStringList{};
}

void TestWielrendataImport::stagedRowsBecomeRidersAndLinks()
{
    QFETCH(QString, body);
    QFETCH(QStringList, riders);
    QFETCH(QStringList, links);
    WorkingTables w;
    WielrendataStager::StageText(withCaption(body), w.TableWielrendata);
    RecordingHost host;
    WielrendataImport(w, host).ImportStaged();
    QCOMPARE(riderRows(w.TableRider), riders);
    QCOMPARE(linkRows(w.TableTransponder), links);
}

// The second Run finds both licences and adds no rider, but links every code again, so each link
// appears twice.
void TestWielrendataImport::importingTheSameFileTwiceAddsOnlyLinks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("export.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(withCaption("1,,A,,,L1,T1\r\n2,,B,,,L2,T2,T3\r\n").toUtf8());
    f.close();
    WorkingTables w;
    RecordingHost host;
    host.fileToChoose = file;
    WielrendataImport(w, host).Run();
    WielrendataImport(w, host).Run();
    QCOMPARE(riderRows(w.TableRider), (QStringList{"1|1|A |L1|", "2|2|B |L2|"}));
    QCOMPARE(linkRows(w.TableTransponder),
             (QStringList{"T1>1", "T1>1", "T2>2", "T2>2", "T3>2", "T3>2"}));
    // Each Run requests a list update with false, and no notification when riders were imported.
    QCOMPARE(host.updates, (QList<bool>{false, false}));
    QVERIFY(host.notifications.isEmpty());
    // Run leaves the staging table closed and busy balanced.
    QVERIFY(!w.TableWielrendata.Active());
    QCOMPARE(host.busy, 0);
    QCOMPARE(host.dialogs.value(0),
             QStringLiteral(
                 "Selecteer DRAV-Orbits 4 Bestand\ncsv-bestanden|*.csv|Alle bestanden|*.*\n") +
                 DefaultImportFolder());
}

// No staged rows: Run shows the no-riders notice yet still requests the list update.
void TestWielrendataImport::captionOnlyFileShowsNoticeAndStillUpdatesList()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("leeg.csv");
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kCaption.toUtf8() + "\r\n");
    f.close();
    WorkingTables w;
    RecordingHost host;
    host.fileToChoose = file;
    WielrendataImport(w, host).Run();
    QCOMPARE(host.notifications, QStringList{"Importeren|Er zijn geen renners geïmporteerd|11|0"});
    QCOMPARE(host.updates, QList<bool>{false});
    QVERIFY(!w.TableWielrendata.Active());
}

// Unlike RaceDirectorImport, a cancelled dialog here still requests one list update, with false,
// without opening any table.
void TestWielrendataImport::cancelledDialogOnlyUpdatesList()
{
    WorkingTables w;
    RecordingHost host;
    WielrendataImport(w, host).Run();
    QCOMPARE(host.dialogs.size(), 1);
    QCOMPARE(host.updates, QList<bool>{false});
    QVERIFY(host.notifications.isEmpty());
    QVERIFY(!w.TableRider.Active());
    QVERIFY(!w.TableWielrendata.Active());
}

// After the failed Run the staging table is still open but holds none of the earlier rows; the
// ImportFileError names the path, and no update or notification follows.
void TestWielrendataImport::unreadableFileFailsBeforeStaging()
{
    WorkingTables w;
    WielrendataStager::StageText(withCaption("1,,A\r\n"), w.TableWielrendata);
    RecordingHost host;
    host.fileToChoose = QStringLiteral("/nonexistent/renners.csv");
    try {
        WielrendataImport(w, host).Run();
        QFAIL("no error");
    } catch (const ImportFileError &e) {
        QVERIFY2(e.message().contains("/nonexistent/renners.csv"), e.what());
    }
    QVERIFY(host.updates.isEmpty());
    QVERIFY(host.notifications.isEmpty());
    QVERIFY(w.TableWielrendata.Active());
    QCOMPARE(w.TableWielrendata.RecordCount(), 0);
}

void TestWielrendataImport::linksOfRefusedRiderAreNotStored()
{
    WorkingTables w;
    w.TableRider.Open();
    // A rider table that refuses the second new rider.
    int inserts = 0;
    // Throws only when the second insert is posted, so rider B is refused while A and C are
    // stored.
    w.TableRider.SetBeforePost([&] {
        if (w.TableRider.GetState() == MemTable::State::Insert && ++inserts == 2)
            throw TableError(QStringLiteral("refused"));
    });
    WielrendataStager::StageText(withCaption("1,,A,,,L1,TA\r\n2,,B,,,L2,TB1,TB2\r\n"
                                             "3,,C,,,L3,TC\r\n"),
                                 w.TableWielrendata);
    RecordingHost host;
    // ImportStaged returns the count of riders stored, 2; C takes number 2 because the refused
    // insert used none, and B's TB1 and TB2 are not linked.
    QCOMPARE(WielrendataImport(w, host).ImportStaged(), 2);
    QCOMPARE(riderRows(w.TableRider), (QStringList{"1|1|A |L1|", "2|3|C |L3|"}));
    // B's codes would otherwise hang on number 2, which C received.
    QCOMPARE(linkRows(w.TableTransponder), (QStringList{"TA>1", "TC>2"}));
    // The refused insert is cancelled, leaving the table in Browse.
    QCOMPARE(w.TableRider.GetState(), MemTable::State::Browse);
}

void TestWielrendataImport::newRiderSkipsNumbersAlreadyInUse()
{
    WorkingTables w;
    // As an Orbits import leaves them: riders numbered by registration, and a link whose
    // rider could not be stored.
    addRider(w.TableRider, 2, "Orbits Twee", "X2");
    addRider(w.TableRider, 3, "Orbits Drie", "X3");
    // Riders 2 and 3 exist and a link points at 4; the new riders get 5 and 6, one above the
    // highest number in either table.
    addLink(w.TableTransponder, "OLD4", 4);
    WielrendataStager::StageText(withCaption("1,,A,,,L1,TA\r\n2,,B,,,L2,TB\r\n"),
                                 w.TableWielrendata);
    RecordingHost host;
    WielrendataImport(w, host).ImportStaged();
    QCOMPARE(riderRows(w.TableRider),
             (QStringList{"2||Orbits Twee|X2|", "3||Orbits Drie|X3|", "5|1|A |L1|", "6|2|B |L2|"}));
    QCOMPARE(linkRows(w.TableTransponder), (QStringList{"OLD4>4", "TA>5", "TB>6"}));
}

// Runs the whole Run path on the CSV fixture: rider 1 ends with two codes, AB-12345 and GH-22223,
// and rider 5 has no licence yet is still imported.
void TestWielrendataImport::realExportImportsRidersAndLinks()
{
    WorkingTables w;
    RecordingHost host;
    host.fileToChoose = QStringLiteral(TAVREL_TEST_DATA "/fixtures/csv/wielrendata_export.csv");
    WielrendataImport(w, host).Run();
    QVERIFY(host.notifications.isEmpty());
    QCOMPARE(riderRows(w.TableRider),
             (QStringList{"1|101|Sanne DE JONG|10012345|", "2|102|Jörg MüLLER|10023456|",
                          "3|103|Piet JANSEN, JR|10034567|", "4|104|Émile VAN 'T HOF|10045678|",
                          "5|205|Lotte BAKKER||"}));
    QCOMPARE(linkRows(w.TableTransponder),
             (QStringList{"AB-12345>1", "CD-67890>2", "CD-67891>2", "EF-11111>3", "GH-22222>4",
                          "GH-22223>1", "KL-33333>5"}));
}

QTEST_GUILESS_MAIN(TestWielrendataImport)
#include "tst_wielrendataimport.moc"
