/*
 * Tests the binary table image by itself, without files or windows. Each working table is filled
 * from the fixtures and written, and the result is compared byte for byte. The image is then read
 * back into a table that already has rows, and a long list of damaged or foreign images must be
 * refused with a recognisable message. Every load goes through the same three steps as the load
 * helper: Read, then CheckFields against the fixed columns, then Apply. Older versions, images
 * whose fields differ from the fixed ones, and the conversion of dates to milliseconds are checked
 * as well.
 */
#include "StoreFixtures.h"
#include "TableImage.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace TableImage;

namespace {

// Selects one of the three working tables, so that a data-driven test can run the same steps on
// each.
enum class Which
{
    Riders,
    Links,
    Scans
};

// Maps the choice to the table inside a given WorkingTables. fixedOf and fill must keep the same
// pairing.
MemTable &tableOf(WorkingTables &w, Which which)
{
    return which == Which::Riders  ? w.TableRider
           : which == Which::Links ? w.TableTransponder
                                   : w.ScanTable;
}

// The fixed column definitions that an image for the same choice is checked against.
QVector<ColumnDef> fixedOf(Which which)
{
    return which == Which::Riders  ? WorkingTables::RiderColumns()
           : which == Which::Links ? WorkingTables::TransponderColumns()
                                   : WorkingTables::ScanColumns();
}

// Fills the chosen table with the fixture rows. The read-back test calls it twice on its target to
// give the load rows to replace.
void fill(WorkingTables &w, Which which)
{
    which == Which::Riders  ? fillRiders(w.TableRider)
    : which == Which::Links ? fillLinks(w.TableTransponder)
                            : fillScans(w.ScanTable);
}

// Reads an image into the table as a load does.
void load(MemTable &table, const QByteArray &image, const QVector<ColumnDef> &fixed)
{
    // Read parses the bytes, and CheckFields compares the parsed fields with the fixed ones and
    // returns the columns to use. Only after both succeed does Apply change the table, taking the
    // parsed image by move.
    Image parsed = Read(image);
    const QVector<ColumnDef> columns = CheckFields(parsed, fixed);
    Apply(table, std::move(parsed), columns);
}

// Loads into the rider table of a fresh WorkingTables, whatever fixed columns are passed. It
// returns the FormatError message, or a marker when nothing was thrown, so a data row can test the
// text with contains.
QString loadError(const QByteArray &image, const QVector<ColumnDef> &fixed)
{
    WorkingTables w;
    try {
        load(w.TableRider, image, fixed);
    } catch (const FormatError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A link image header followed by its field list, shared by rows that append only their own row
// data.
const char *kLinkHeader = "04 00 02 00"
                          "0F 00 'transpondercode' 01 00 0A 00 00 00 00 00"
                          "07 00 'riderid' 03 00 00 00 00 00 00 00"
                          "02 00"
                          "0F 00 'transpondercode' 00 00 01 00 0A 00"
                          "07 00 'riderid' 00 00 03 00 00 00";

// Builds a link image from the caller's field list and rows, so that a single field description
// can be altered while everything before it stays as written.
QByteArray linkImage(const char *fields, const char *rows)
{
    return bytes("04 00 02 00"
                 "0F 00 'transpondercode' 01 00 0A 00 00 00 00 00"
                 "07 00 'riderid' 03 00 00 00 00 00 00 00") +
           bytes(fields) + bytes(rows);
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry the enum.
Q_DECLARE_METATYPE(Which)

class TestTableImage : public QObject
{
    Q_OBJECT

private slots:
    // Each expected image is spelt out in full, so any change to the written layout, the field
    // order or the encoding of a value shows up as a byte difference.
    void eachTableIsWrittenByteForByte_data()
    {
        QTest::addColumn<Which>("which");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("riders, in race order, with a null BIB, an empty text and an e-acute")
            << Which::Riders
            << bytes("04 00 06 00"
                     "02 00 'id' 03 00 00 00 00 00 00 00"
                     "03 00 'BIB' 03 00 00 00 00 00 00 00"
                     "09 00 'Ridername' 01 00 50 00 00 00 00 00"
                     "07 00 'checked' 01 00 0A 00 00 00 00 00"
                     "07 00 'license' 01 00 0F 00 00 00 00 00"
                     "08 00 'RaceName' 01 00 4B 00 00 00 00 00"
                     "06 00"
                     "02 00 'id' 00 00 03 00 00 00"
                     "03 00 'BIB' 00 00 03 00 00 00"
                     "09 00 'Ridername' 00 00 01 00 50 00"
                     "07 00 'checked' 00 00 01 00 0A 00"
                     "07 00 'license' 00 00 01 00 0F 00"
                     "08 00 'RaceName' 00 00 01 00 4B 00"
                     "02 00 00 00"
                     "04 00 00 00 01 00 00 00 | 00 00 00 00 | 04 00 00 00 'Jos' E9"
                     "01 00 00 00 00 | 03 00 00 00 'L-7' | 08 00 00 00 'Amateurs'"
                     "04 00 00 00 02 00 00 00 | 04 00 00 00 05 00 00 00 | 04 00 00 00 'Anna'"
                     "02 00 00 00 'OK' | 00 00 00 00 | 05 00 00 00 'Elite'");

        QTest::newRow("transponder links, in the order they were added")
            << Which::Links
            << bytes(kLinkHeader) + bytes("02 00 00 00"
                                          "04 00 00 00 'AB12' | 04 00 00 00 01 00 00 00"
                                          "04 00 00 00 'CD34' | 04 00 00 00 E0 93 04 00");

        QTest::newRow("scans, with the example date, booleans, 16-bit numbers and a null BIB")
            << Which::Scans
            << bytes("04 00 07 00"
                     "0F 00 'transpondercode' 01 00 0A 00 00 00 00 00"
                     "08 00 'lastscan' 0B 00 00 00 00 00 00 00"
                     "09 00 'BatteryOK' 05 00 00 00 00 00 00 00"
                     "06 00 'signal' 04 00 00 00 00 00 00 00"
                     "04 00 'hits' 02 00 00 00 00 00 00 00"
                     "03 00 'BIB' 03 00 00 00 00 00 00 00"
                     "0A 00 'ScanRemark' 01 00 14 00 00 00 00 00"
                     "07 00"
                     "0F 00 'transpondercode' 00 00 01 00 0A 00"
                     "08 00 'lastscan' 00 00 0B 00 00 00"
                     "09 00 'BatteryOK' 00 00 05 00 00 00"
                     "06 00 'signal' 00 00 04 00 00 00"
                     "04 00 'hits' 00 00 02 00 00 00"
                     "03 00 'BIB' 00 00 03 00 00 00"
                     "0A 00 'ScanRemark' 00 00 01 00 14 00"
                     "02 00 00 00"
                     "04 00 00 00 'AB12' | 08 00 00 00 00 00 E9 AC 25 09 CD 42 | 02 00 00 00 01 00"
                     "02 00 00 00 2C 01 | 02 00 00 00 01 00 | 00 00 00 00 | 00 00 00 00"
                     "02 00 00 00 'X9' | 00 00 00 00 | 02 00 00 00 00 00"
                     "02 00 00 00 00 00 | 02 00 00 00 FF FF | 04 00 00 00 0C 00 00 00"
                     "0F 00 00 00 'New transponder'");
    }
    // Comparing hex with spaces gives a readable byte-by-byte difference on failure.
    void eachTableIsWrittenByteForByte()
    {
        QFETCH(Which, which);
        QFETCH(QByteArray, expected);
        WorkingTables w;
        fill(w, which);
        QCOMPARE(Write(tableOf(w, which)).toHex(' '), expected.toHex(' '));
    }

    void eachTableReadsBackExactly_data()
    {
        QTest::addColumn<Which>("which");
        QTest::newRow("riders") << Which::Riders;
        QTest::newRow("transponder links") << Which::Links;
        QTest::newRow("scans") << Which::Scans;
    }
    // Writes a filled table, loads that image into another table, and checks that the rows, nulls
    // included, come back exactly.
    void eachTableReadsBackExactly()
    {
        QFETCH(Which, which);
        WorkingTables from;
        fill(from, which);
        // The first scan gets a time with milliseconds, which the round trip must keep.
        if (which == Which::Scans) {
            // Milliseconds, and a row with no date at all.
            MemTable &t = from.ScanTable;
            t.First();
            t.Edit();
            t.FieldByName("lastscan").SetAsDateTime(at(2026, 12, 31, 23, 59, 59, 999));
            t.Post();
        }
        WorkingTables to;
        fill(to, which);
        // The target already holds rows, so a load that appended instead of replacing would fail
        // the comparison.
        fill(to, which); // rows the load replaces
        load(tableOf(to, which), Write(tableOf(from, which)), fixedOf(which));

        MemTable &loaded = tableOf(to, which);
        QVERIFY(loaded.Active());
        // After a load, the record pointer stands at the first row.
        QCOMPARE(loaded.RecNo(), 0);
        QCOMPARE(describe(rowsOf(loaded)), describe(rowsOf(tableOf(from, which))));
        QVERIFY(rowsOf(loaded) == rowsOf(tableOf(from, which)));
        if (which == Which::Riders) {
            // A null BIB and an empty checked text must stay distinct after the round trip.
            QVERIFY(isNull(loaded.ValueAt(0, loaded.ColumnIndex("BIB"))));
            QCOMPARE(loaded.ValueAt(0, loaded.ColumnIndex("checked")), Value(QString("")));
        }
    }

    void theExampleDateIsItsDayNumberTimesADay()
    {
        // 63850248000000 ms divided by 86400000 ms per day is 739007.5: a whole day number plus
        // half a day for noon. The 1899-12-30 date is day 693594 exactly, with no fraction.
        QCOMPARE(MillisecondsOf(at(2024, 5, 1, 12, 0, 0)), 63850248000000.0);
        QCOMPARE(MillisecondsOf(at(1899, 12, 30, 0, 0, 0)), 693594.0 * 86400000.0);
        QDateTime back;
        // 123 ms past that same noon reads back with its milliseconds.
        QVERIFY(DateTimeOf(63850248000123.0, &back));
        QCOMPARE(back, at(2024, 5, 1, 12, 0, 0, 123));
        // Zero, negative, far too large, NaN and infinite values are each refused instead of being
        // turned into a date.
        for (double bad : {0.0, -1.0, 1e300, std::nan(""), std::numeric_limits<double>::infinity()})
            QVERIFY2(!DateTimeOf(bad, &back), qPrintable(QString::number(bad)));
    }

    void badFilesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QByteArray>("image");
        // "riders" and "links" select those fixed columns; any other value gives no fixed columns,
        // so only the image's own structure is checked.
        QTest::addColumn<QString>("fixedTable"); // fixed fields the file is checked against
        QTest::addColumn<QString>("message");

        WorkingTables w;
        fillLinks(w.TableTransponder);
        // A valid link image, used below both as a wrong file and cut short.
        const QByteArray links = Write(w.TableTransponder);

        // A link image has fewer fields than the rider table fixes, so the field count check
        // refuses it.
        QTest::newRow("a transponder file as the rider file")
            << links << "riders"
            << "The number of persistent fields is greater than the number of fields in the file";
        // Field names are compared with their letter case.
        QTest::newRow("a field name in other letter case")
            << linkImage("02 00 0F 00 'TransponderCode' 00 00 01 00 0A 00"
                         "07 00 'riderid' 00 00 03 00 00 00",
                         "00 00 00 00")
            << "links"
            << "The persistent field FieldName does not match the FieldName of the field in the "
               "file";
        QTest::newRow("a field of another type")
            << linkImage("02 00 0F 00 'transpondercode' 00 00 01 00 0A 00"
                         "07 00 'riderid' 00 00 02 00 00 00",
                         "00 00 00 00")
            << "links"
            << "The persistent field Type does not match the Type of the field in the file";
        // The file's text size may not be larger than the fixed one; the last test shows that a
        // smaller one is accepted.
        QTest::newRow("a text field larger than the table's")
            << linkImage("02 00 0F 00 'transpondercode' 00 00 01 00 0B 00"
                         "07 00 'riderid' 00 00 03 00 00 00",
                         "00 00 00 00")
            << "links"
            << "The persistent field Size smaller then the Size of the field in the file";
        // An empty image, a truncation, and a count or length larger than the bytes that follow
        // are all reported as a file that is too short.
        QTest::newRow("an empty file") << QByteArray() << "links"
                                       << "korter dan";
        QTest::newRow("a header cut short") << bytes("04 00 02") << "links"
                                            << "korter dan";
        QTest::newRow("a row cut short") << links.left(links.size() - 1) << "links"
                                         << "korter dan";
        QTest::newRow("a row count far beyond the file")
            << bytes(kLinkHeader) + bytes("FF FF FF 7F 04 00 00 00 'AB12'") << "links"
            << "korter dan";
        QTest::newRow("a value length far beyond the file")
            << bytes(kLinkHeader) + bytes("01 00 00 00 FF FF FF 7F 'AB12'") << "links"
            << "korter dan";
        // A negative count or length gets its own message, quoting the value read.
        QTest::newRow("a negative row count")
            << bytes(kLinkHeader) + bytes("FF FF FF FF") << "links"
            << "ongeldig aantal rijen (-1)";
        QTest::newRow("a negative value length")
            << bytes(kLinkHeader) + bytes("01 00 00 00 FE FF FF FF 00 00 00 00") << "links"
            << "ongeldige lengte van een waarde (-2)";
        QTest::newRow("rows without columns") << bytes("04 00 00 00 00 00 FF FF FF 7F") << "links"
                                              << "rijen maar geen kolommen";
        // An integer value must have the integer's length, and the message names the column.
        QTest::newRow("an integer of three bytes")
            << bytes(kLinkHeader) + bytes("01 00 00 00 00 00 00 00 03 00 00 00 01 02 03") << "links"
            << "kolom riderid heeft een ongeldige lengte (3)";
        // With no fixed columns, the reader alone must refuse a date value that is not a number.
        QTest::newRow("a date that is not a number")
            << bytes("04 00 01 00 01 00 'd' 0B 00 00 00 00 00 00 00 00 00"
                     "01 00 00 00 08 00 00 00 00 00 00 00 00 00 F8 7F")
            << "none"
            << "kolom d is geen geldige datum en tijd";
        QTest::newRow("an unknown version") << bytes("05 00 00 00 00 00 00 00 00 00") << "none"
                                            << "onbekende versie 5";
        QTest::newRow("a numbered field")
            << bytes("04 00 00 00 01 00 02 00 'id' 00 00 2B 02 00 00") << "none"
            << "veld id is automatisch genummerd";
        // The XML form is recognised and refused, also after a byte-order mark and in capitals.
        QTest::newRow("the XML form")
            << QByteArray("<?xml version=\"1.0\"?><DATAPACKET/>") << "links"
            << "XML-vorm";
        QTest::newRow("the XML form after a byte-order mark, in capitals")
            << QByteArray("\xEF\xBB\xBF<XML>") << "links"
            << "XML-vorm";
        // The row section and the field list disagree on the type of riderid.
        QTest::newRow("a column of another type than its field")
            << bytes("04 00 02 00"
                     "0F 00 'transpondercode' 01 00 0A 00 00 00 00 00"
                     "07 00 'riderid' 01 00 0A 00 00 00 00 00") +
                   bytes("02 00 0F 00 'transpondercode' 00 00 01 00 0A 00"
                         "07 00 'riderid' 00 00 03 00 00 00 00 00 00 00")
            << "links"
            << "kolom riderid heeft in het bestand een ander type";
        // A further field whose name differs from another only in letter case counts as a
        // duplicate.
        QTest::newRow("an extra field that is there already in other case")
            << linkImage("03 00 0F 00 'transpondercode' 00 00 01 00 0A 00"
                         "07 00 'riderid' 00 00 03 00 00 00"
                         "07 00 'RIDERID' 00 00 03 00 00 00",
                         "00 00 00 00")
            << "links"
            << "veld RIDERID staat twee keer in het bestand";
    }
    void badFilesAreRefusedWithTheirReason()
    {
        QFETCH(QByteArray, image);
        QFETCH(QString, fixedTable);
        QFETCH(QString, message);
        // Picks the fixed columns named in the data row. The message only has to be contained in
        // the error, so text before or after it may vary.
        const QVector<ColumnDef> fixed = fixedTable == "riders" ? WorkingTables::RiderColumns()
                                         : fixedTable == "links"
                                             ? WorkingTables::TransponderColumns()
                                             : QVector<ColumnDef>();
        const QString error = loadError(image, fixed);
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // A refused image must leave the rider table's rows and all six of its columns as they were.
    void aFailedImageLeavesTheTableAsItWas()
    {
        WorkingTables w;
        fillRiders(w.TableRider);
        const auto before = rowsOf(w.TableRider);
        WorkingTables other;
        fillLinks(other.TableTransponder);
        QVERIFY_THROWS_EXCEPTION(FormatError, load(w.TableRider, Write(other.TableTransponder),
                                                   WorkingTables::RiderColumns()));
        QVERIFY(rowsOf(w.TableRider) == before);
        QCOMPARE(w.TableRider.Columns().size(), 6);
    }

    void olderVersionsAreRead_data()
    {
        QTest::addColumn<QByteArray>("image");
        // Version 1: no precision, 16-bit value lengths. Version 2: no precision, 32-bit.
        QTest::newRow("version 1") << bytes("01 00 02 00"
                                            "0F 00 'transpondercode' 01 00 0A 00"
                                            "07 00 'riderid' 03 00 00 00"
                                            "02 00 0F 00 'transpondercode' 00 00 01 00 0A 00"
                                            "07 00 'riderid' 00 00 03 00 00 00"
                                            "02 00 00 00"
                                            "04 00 'AB12' 04 00 01 00 00 00"
                                            "01 00 E9 00 00");
        QTest::newRow("version 2") << bytes("02 00 02 00"
                                            "0F 00 'transpondercode' 01 00 0A 00"
                                            "07 00 'riderid' 03 00 00 00"
                                            "02 00 0F 00 'transpondercode' 00 00 01 00 0A 00"
                                            "07 00 'riderid' 00 00 03 00 00 00"
                                            "02 00 00 00"
                                            "04 00 00 00 'AB12' 04 00 00 00 01 00 00 00"
                                            "01 00 00 00 E9 00 00 00 00");
    }
    // Both versions hold the same two rows, the second with an e-acute text and a null riderid,
    // and the current reader must give them back unchanged.
    void olderVersionsAreRead()
    {
        QFETCH(QByteArray, image);
        WorkingTables w;
        load(w.TableTransponder, image, WorkingTables::TransponderColumns());
        QCOMPARE(describe(rowsOf(w.TableTransponder)),
                 QString("\"AB12\"|\"1\"\n\"\u00e9\"|<null>"));
    }

    void theFileDecidesSizesFurtherFieldsAndWhichValuesAreKept()
    {
        // The file gives transpondercode a size of 4, lists a further field "note", has a
        // column the fields do not name (its values are dropped), and a text with a zero byte.
        const QByteArray image = bytes("04 00 04 00"
                                       "07 00 'RIDERID' 03 00 00 00 00 00 00 00"
                                       "04 00 'gone' 03 00 00 00 00 00 00 00"
                                       "0F 00 'transpondercode' 01 00 04 00 00 00 00 00"
                                       "04 00 'note' 01 00 0C 00 00 00 00 00"
                                       "03 00"
                                       "0F 00 'transpondercode' 00 00 01 00 04 00"
                                       "07 00 'riderid' 00 00 03 00 00 00"
                                       "04 00 'note' 00 00 01 00 0C 00"
                                       "01 00 00 00"
                                       "04 00 00 00 07 00 00 00 | 04 00 00 00 09 00 00 00"
                                       "07 00 00 00 'ABCDEFG' | 05 00 00 00 'hi' 00 'xy'");
        WorkingTables w;
        load(w.TableTransponder, image, WorkingTables::TransponderColumns());
        MemTable &t = w.TableTransponder;
        // Three columns: the file's transpondercode, riderid and note, without the column that no
        // field names.
        QCOMPARE(t.ColumnCount(), 3);
        // The file's size of 4 replaces the fixed size, so the seven-letter value comes back as
        // ABCD.
        QCOMPARE(t.Columns()[0].size, 4);
        QCOMPARE(t.Columns()[2].name, QString("note"));
        // The text with the zero byte comes back as hi.
        QCOMPARE(describe(rowsOf(t)), QString("\"ABCD\"|\"7\"|\"hi\""));

        // A later load is still checked against the table's own fields, and a new insert
        // follows the size the file gave.
        QCOMPARE(loadError(Write(t), WorkingTables::RiderColumns()),
                 QString("The number of persistent fields is greater than the number of fields "
                         "in the file"));
        // Reloading the table's own image keeps its three columns and the same row.
        load(t, Write(t), WorkingTables::TransponderColumns());
        QCOMPARE(t.ColumnCount(), 3);
        QCOMPARE(describe(rowsOf(t)), QString("\"ABCD\"|\"7\"|\"hi\""));
    }
};

QTEST_GUILESS_MAIN(TestTableImage)
#include "tst_tableimage.moc"
