// The import reads the tree directly, with quick routes for plain names, start numbers and
// codes, and a UTF-8 file is parsed in place. These tests hold both against the slow, general
// routes: the typed binding read member by member, and a document parsed from a copy.
#include "DRAVOrbits_participant.h"
#include "Orbits4Import.h"
#include "QuietImportHost.h"
#include "SplitDelimited.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Keeps every log line so the two imports' logs can be compared line for line; the rest of the
// host behaviour comes from QuietImportHost.
class LogHost : public QuietImportHost
{
public:
    QStringList log;
    void AppendLog(const QString &Line) override { log << Line; }
};

// The import as the binding's members describe it, one typed object per element.
void importThroughBinding(WorkingTables &tables, ImportHost &host, TXMLDocument &document)
{
    // Ids already in the rider table go into the known set first, so a registration that exists
    // (such as rider 40 from openWithOneRider) gets links but no second rider row.
    MemTable &riders = tables.TableRider;
    MemTable &links = tables.TableTransponder;
    QSet<qint32> known;
    for (int row = 0; row < riders.RecordCount(); ++row) {
        const Value id = riders.ValueAt(row, riders.ColumnIndex("id"));
        // Only ids held as 64-bit integers count as known; null or otherwise typed ids are
        // skipped, and each is narrowed to 32 bits to match the registration type.
        if (const auto *v = std::get_if<qint64>(&id))
            known.insert(qint32(*v));
    }
    const auto groups = BindGroupsDocument(document);
    // One list is reused for every competitor; SplitDelimited fills it again for each transponders
    // value.
    DelimitedList codes;
    for (int i = 0; i < groups->Count(); ++i) {
        const auto group = groups->Group(i);
        // Only the run reached through Runs()->Run() is read, so competitors placed directly under
        // a group, in categories or in other runs never reach the tables.
        const auto competitors = group->Runs()->Run()->Competitors();
        const QString race = Orbits4Import::RaceName(group->Name());
        for (int j = 0; j < competitors->Count(); ++j) {
            const auto c = competitors->Competitor(j);
            try {
                // A registration that is not an integer, such as '12a', throws here and goes to
                // the outer catch, which logs it and skips the whole competitor, links included.
                const qint32 registration = c->Registration();
                // Zero and negative registrations are dropped without a log line.
                if (registration <= 0)
                    continue;
                if (!known.contains(registration)) {
                    riders.Insert();
                    // If any field fails, for example a start number of '7b' that the BIB column
                    // refuses, Cancel discards the half-filled rider; the registration is not
                    // marked known, so a later appearance tries again, and the links below are
                    // still added.
                    try {
                        riders.FieldByName("id").SetAsInteger(registration);
                        riders.FieldByName("BIB").SetAsString(c->No());
                        riders.FieldByName("Ridername")
                            .SetAsString(Orbits4Import::RiderName(c->Firstname(), c->Lastname()));
                        riders.FieldByName("RaceName").SetAsString(race);
                        riders.Post();
                        known.insert(registration);
                    } catch (const std::exception &) {
                        riders.Cancel();
                    }
                }
                // Every item becomes a link, empty items too, whether the rider was just added,
                // already existed or was cancelled.
                SplitDelimited(',', c->Transponders(), codes);
                for (const QString &code : codes.Items()) {
                    links.Insert();
                    try {
                        links.FieldByName("riderid").SetAsInteger(registration);
                        links.FieldByName("transpondercode").SetAsString(code);
                        links.Post();
                    } catch (const std::exception &) {
                        links.Cancel();
                    }
                }
            } catch (const std::exception &e) {
                // Both tables are cancelled so no pending insert outlives the failure. The log
                // line is last name, message and then i and j written side by side with no
                // separator, so group 1, competitor 12 reads 'ij:112'.
                riders.Cancel();
                links.Cancel();
                host.AppendLog(c->Lastname() + ':' + QString::fromUtf8(e.what()) +
                               " - ij:" + QString::number(i) + QString::number(j));
            }
        }
    }
}

// Every stored value of both tables in table order, null apart from empty text.
QStringList contents(const WorkingTables &tables)
{
    QStringList out;
    // Rider rows come before link rows and each row keeps its table order, so unlike a sorted
    // comparison this also catches rows inserted in a different order. Every column is listed, so
    // a difference in any field shows.
    for (const MemTable *t : {&tables.TableRider, &tables.TableTransponder}) {
        for (int row = 0; row < t->RecordCount(); ++row) {
            QStringList cells;
            for (int col = 0; col < t->ColumnCount(); ++col) {
                const Value v = t->ValueAt(row, col);
                cells << (isNull(v) ? QStringLiteral("<null>") : MemTable::DisplayText(v));
            }
            out << t->Name() + ": " + cells.join('|');
        }
    }
    return out;
}

// Both tables are opened before the import and rider 40 is already present, so the data row with
// registration '40' checks the path where only links are added.
void openWithOneRider(WorkingTables &tables)
{
    tables.TableRider.Open();
    tables.TableTransponder.Open();
    tables.TableRider.Insert();
    tables.TableRider.FieldByName("id").SetAsInteger(40);
    tables.TableRider.FieldByName("Ridername").SetAsString("Al READY");
    tables.TableRider.Post();
}

// One group holding one run; the group name yields a race name through RaceName, so RaceName is
// part of every comparison.
QByteArray groupsOf(const QByteArray &competitors)
{
    return "<groups><group name='Heren (H1) - Ronde 1'><runs><run><competitors>" + competitors +
           "</competitors></run></runs></group></groups>";
}

} // namespace

class TestOrbitsDirect : public QObject
{
    Q_OBJECT

private slots:
    // importMatchesTheBinding switches strict null conversion off in its second pass; this puts it
    // back on before the next test.
    void cleanup() { SetNullStrictConvert(true); }

    // Each row is one small document that the direct import and the binding must turn into the
    // same rows and log. The rows vary start numbers (empty, leading zeros, ten and eleven digits,
    // spaces, signs, letters, a non-ASCII digit), transponder lists (empty items, quotes, spaces,
    // entities, long codes), registrations (empty, zero, negative, spaced, past the 32-bit range,
    // an existing id) and missing attributes.
    void importMatchesTheBinding_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const auto c = [](const QByteArray &attributes) {
            return groupsOf("<competitor " + attributes + "/>");
        };
        QTest::newRow("plain") << c("registration='1' firstname='Jan' lastname='de Vries' no='12' "
                                    "transponders='1001,1002'");
        QTest::newRow("names outside ASCII") << c(
            "registration='1' firstname='Zo\xC3\xAB' lastname='M\xC3\xBCller \xC5\x81\xC3\xA9' "
            "no='1' transponders='1'");
        QTest::newRow("names missing") << c("registration='1' no='1'");
        // Registration, first name and start number each appear twice with different values; both
        // routes must pick the same one.
        QTest::newRow("first of twice-named attributes")
            << c("no='1' registration='3' firstname='A' registration='4' no='2' firstname='B'");
        for (const char *no : {"", "0", "007", "123456789", "1234567890", "99999999999", " 12",
                               "12 ", "+5", "-3", "7b", "\xEF\xBC\x91"}) {
            QTest::addRow("no '%s'", no)
                << c(QByteArray("registration='1' lastname='X' transponders='9' no='") + no + "'");
        }
        QTest::newRow("no missing") << c("registration='1' lastname='X' transponders='9'");
        for (const char *codes :
             {"", ",", ",1", "1,", "1,,2", "\"1,2\",3", "a\"b", " 1, 2 ", "12345678901234",
              "1\xC3\xA9"
              "2,3",
              "&quot;1&quot;"}) {
            QTest::addRow("transponders '%s'", codes) << c(
                QByteArray("registration='2' lastname='X' no='2' transponders='") + codes + "'");
        }
        QTest::newRow("transponders missing") << c("registration='2' lastname='X' no='2'");
        for (const char *registration : {"", "0", "-1", "12a", " 7 ", "2147483648", "40"}) {
            QTest::addRow("registration '%s'", registration)
                << c(QByteArray("lastname='Y' no='3' transponders='5,6' registration='") +
                     registration + "'");
        }
        QTest::newRow("registration missing") << c("lastname='Y' transponders='5'");
        // Two competitors share a registration near the 32-bit limit: the second must only add its
        // link.
        QTest::newRow("large registration, twice")
            << groupsOf("<competitor registration='2000000000' lastname='A' transponders='1'/>"
                        "<competitor registration='2000000000' lastname='B' transponders='2'/>");
        // Competitors under the group itself, inside categories, under a second run or tagged as
        // rider must all be ignored, as must an element that is not a group, a group with no runs,
        // a group with an empty runs element and a group with no name.
        QTest::newRow("only the first run, its own competitors, item tags only")
            << QByteArray("<groups>"
                          "<group name='G1 - x'><competitors><competitor registration='9'/>"
                          "</competitors><runs><run><categories><category><competitors>"
                          "<competitor registration='8'/></competitors></category></categories>"
                          "<competitors><rider registration='7'/><competitor registration='6' "
                          "transponders='66'/></competitors></run><run><competitors>"
                          "<competitor registration='5'/></competitors></run></runs></group>"
                          "<other/><group name='G2'/>"
                          "<group name='G3'><runs/></group>"
                          "<group><runs><run><competitors><competitor registration='4' "
                          "lastname='z'/></competitors></run></runs></group></groups>");
    }

    void importMatchesTheBinding()
    {
        QFETCH(QByteArray, xml);
        // Both modes of null conversion are run, since it decides how missing or empty attributes
        // read on both routes.
        for (const bool strict : {true, false}) {
            SetNullStrictConvert(strict);
            // Separate tables, hosts and documents keep the two imports apart; both documents are
            // parsed from the same bytes.
            WorkingTables expected, actual;
            openWithOneRider(expected);
            openWithOneRider(actual);
            LogHost expectedHost, actualHost;
            TXMLDocument first, second;
            first.LoadFromXML(xml);
            second.LoadFromXML(xml);
            importThroughBinding(expected, expectedHost, first);
            Orbits4Import(actual, actualHost, second).ImportDocument();
            QCOMPARE(contents(actual), contents(expected));
            QCOMPARE(actualHost.log, expectedHost.log);
        }
    }

    // A file is parsed where it was read; what it gives must not differ from a parse of the
    // same bytes from a copy, neither the tree nor the position in a message.
    void fileReadsAsItsBytes_data()
    {
        // The prolog mixes CRLF and bare LF line ends across an XML declaration, a comment, a
        // processing instruction and a DOCTYPE, so line and column counts of an in-place parse are
        // tested against a parse from memory.
        QTest::addColumn<QByteArray>("xml");
        const QByteArray prolog =
            "<?xml version=\"1.0\"\r\n encoding=\"utf-8\"?>\r\n<!-- a\r\n comment -->\r\n"
            "<?pi some\r\n data?>\n<!DOCTYPE groups [\n<!ELEMENT groups ANY>\n]>\r\n  ";
        const QByteArray body = "<group name='A &amp; B\r\n C'><runs><run><competitors>"
                                "<competitor registration='1' lastname='x'/></competitors>"
                                "</run></runs></group>";
        QTest::newRow("prolog") << prolog + "<groups>" + body + "</groups>";
        QTest::newRow("prolog, other element") << prolog + "<riders>" + body + "</riders>";
        QTest::newRow("long prolog, other element")
            << "<!--" + QByteArray(70000, '\n') + "-->\r\n  <riders/>";
        // The closing tag does not match, so both parses must fail with the same message and
        // position after entity escapes and CRLF line ends.
        QTest::newRow("fault after escapes and line ends")
            << prolog + "<groups>" + body + "\r\n<group name='&lt;\r\n'>\r\n  </groupx></groups>";
        QTest::newRow("two top elements") << prolog + "<groups/>\r\n\r\n  <groups/>";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no element") << prolog;
        QTest::newRow("mark") << QByteArray("\xEF\xBB\xBF\n<riders/>");
        // Declares windows-1252 and holds a non-ASCII byte and an unclosed element, so the
        // non-UTF-8 route must fail the same way too.
        QTest::newRow("windows-1252")
            << QByteArray("<?xml version='1.0' encoding='windows-1252'?>\n<groups><group "
                          "name='\xE9'/>\n<oops></groups>");
    }

    void fileReadsAsItsBytes()
    {
        QFETCH(QByteArray, xml);
        // The file lives in a temporary folder that is removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("participants.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xml);
        file.close();

        // Gives either the document element's line and column followed by each group's name and
        // the competitor count of its run, or the XMLError message, so successes and failures are
        // compared the same way.
        const auto outcome = [](TXMLDocument &document, const auto &load) {
            try {
                load();
                const auto groups = BindGroupsDocument(document);
                QStringList out{QString::number(document.DocumentElementLine()),
                                QString::number(document.DocumentElementColumn())};
                for (int i = 0; i < groups->Count(); ++i) {
                    const auto run = groups->Group(i)->Runs()->Run();
                    out << groups->Group(i)->Name() << QString::number(run->Competitors()->Count());
                }
                return out;
            } catch (const XMLError &e) {
                return QStringList{e.message()};
            }
        };
        TXMLDocument fromFile, fromBytes;
        fromFile.SetFileName(path);
        // With a file name set, SetActive(true) reads the file itself; the other document parses a
        // copy of the same bytes.
        const QStringList viaFile = outcome(fromFile, [&] { fromFile.SetActive(true); });
        const QStringList viaBytes = outcome(fromBytes, [&] { fromBytes.LoadFromXML(xml); });
        QCOMPARE(viaFile, viaBytes);
    }

    // Names and values of a tree parsed in place live in the text that was read; writing must
    // still give each value exactly what was written and leave its neighbours alone.
    void writesIntoATreeParsedInPlace()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("participants.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The competitor's values are short and the group has an id after its name, so the writes
        // below replace values next to text that must stay as it is.
        file.write("<groups><group name='Heren' id='7'><runs><run><competitors>"
                   "<competitor registration='12' lastname='Peeters' no='3'/>"
                   "</competitors></run></runs></group></groups>");
        file.close();
        TXMLDocument document;
        document.SetFileName(path);
        document.SetActive(true);
        const auto group = BindGroupsDocument(document)->Group(0);
        const auto competitor = group->Runs()->Run()->Competitors()->Competitor(0);
        // The new values are shorter ('Li' for 'Peeters') or longer ('12345678901' for '3') than
        // the text they replace.
        competitor->SetLastname("Li");
        competitor->SetNo("12345678901");
        competitor->SetRegistration(5);
        group->SetAttribute("name", "Dames - Elite");
        QCOMPARE(competitor->Lastname(), QString("Li"));
        QCOMPARE(competitor->No(), QString("12345678901"));
        QCOMPARE(competitor->Registration(), 5);
        QCOMPARE(group->Name(), QString("Dames - Elite"));
        // The id sits right after the rewritten name attribute and must still read 7.
        QCOMPARE(group->Id(), 7);
    }
};

QTEST_GUILESS_MAIN(TestOrbitsDirect)
#include "tst_orbits_direct.moc"
