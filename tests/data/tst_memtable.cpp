/*
 * Tests the in-memory table behind the working tables: the column layout of the four tables,
 * column lookup without regard to case, typed writes with conversion and range errors, the open,
 * insert, edit and post cycle, row order, Locate's matching rules and the Cp1252 round trip. Each
 * test builds its own WorkingTables, so no state passes from one test to the next. Rows can be
 * added or changed only on an open table and after Insert, Append or Edit; failures raise
 * TableError, whose message the tests compare word for word.
 */
#include "Cp1252.h"
#include "TableFixtures.h"

#include <QtTest>

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    // Each column prints as name:type:size, the type as the integer of its enum; size is 0 for
    // columns that are not text.
    void theFourTablesHaveTheirColumnsInOrder()
    {
        WorkingTables w;
        auto names = [](const MemTable &t) {
            QStringList n;
            for (const auto &c : t.Columns())
                n << c.name + ':' + QString::number(int(c.type)) + ':' + QString::number(c.size);
            return n.join(' ');
        };
        QCOMPARE(names(w.ScanTable), QString("transpondercode:0:10 lastscan:5:0 BatteryOK:4:0 "
                                             "signal:3:0 hits:1:0 BIB:2:0 ScanRemark:0:20"));
        QCOMPARE(names(w.TableRider),
                 QString("id:2:0 BIB:2:0 Ridername:0:80 checked:0:10 license:0:15 RaceName:0:75"));
        QCOMPARE(names(w.TableTransponder), QString("transpondercode:0:10 riderid:2:0"));
        // The fourth table is checked only by its column count and last column name.
        QCOMPARE(w.TableWielrendata.ColumnCount(), 16);
        QCOMPARE(w.TableWielrendata.Columns().last().name, QString("Additional8"));
        // Every table starts closed and empty.
        for (MemTable *t :
             {&w.ScanTable, &w.TableRider, &w.TableTransponder, &w.TableWielrendata}) {
            QVERIFY(!t->Active());
            QCOMPARE(t->RecordCount(), 0);
        }
    }

    void columnsAreFoundWithoutRegardToCase()
    {
        WorkingTables w;
        QCOMPARE(w.TableTransponder.ColumnIndex("RiderID"), 1);
        QCOMPARE(w.ScanTable.ColumnIndex("bib"), 5);
        QCOMPARE(w.TableRider.ColumnIndex("RiderName"), 2);
        QCOMPARE(w.TableRider.ColumnIndex("ID"), 0);
        QCOMPARE(w.TableRider.ColumnIndex("License"), 4);
        // An unknown name throws rather than returning an index, so the message is checked.
        try {
            w.TableRider.ColumnIndex("Startnummer");
            QFAIL("no error");
        } catch (const TableError &e) {
            QCOMPARE(e.message(), QString("Field 'Startnummer' not found"));
        }
    }

    void typedWritesConvertOrFail_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("written");
        // The rest of a "!" value is the exact message expected.
        QTest::addColumn<QString>("readBack"); // as text; "!" + message when the write fails
        QTest::addColumn<bool>("isNull");

        // transpondercode holds 10 characters, so a 12-character value keeps its first ten.
        QTest::newRow("text is cut to its size")
            << "transpondercode" << QVariant("ABCDEFGHIJKL") << "ABCDEFGHIJ" << false;
        QTest::newRow("empty text stays text, not null")
            << "ScanRemark" << QVariant("") << "" << false;
        // Of the five characters beyond ASCII written here, the two missing from the read-back are
        // the ones the code page lacks.
        QTest::newRow("characters outside the code page are dropped")
            << "ScanRemark" << QVariant(QString::fromUtf8("Zo\u00eb \u0141\u00f3d\u017a \u20ac"))
            << QString::fromUtf8("Zo\u00eb \u00f3d \u20ac") << false;
        QTest::newRow("text to integer") << "BIB" << QVariant("12") << "12" << false;
        QTest::newRow("negative text to integer") << "BIB" << QVariant("-7") << "-7" << false;
        // Empty text into an integer column becomes null, while in a text column it stays empty
        // text.
        QTest::newRow("empty text to integer is null") << "BIB" << QVariant("") << "" << true;
        QTest::newRow("text that is no whole number")
            << "BIB" << QVariant("12a") << "!'12a' is not a valid integer value for field 'BIB'"
            << false;
        QTest::newRow("minus between digits")
            << "BIB" << QVariant("1-2") << "!'1-2' is not a valid integer value for field 'BIB'"
            << false;
        QTest::newRow("hits at its top") << "hits" << QVariant(32767) << "32767" << false;
        // hits allows -32768 to 32767 and signal 0 to 65535; one past either end fails with the
        // range in its message.
        QTest::newRow("hits past its top")
            << "hits" << QVariant(32768)
            << "!32768 is not a valid value for field 'hits'. The allowed range is -32768 to 32767"
            << false;
        QTest::newRow("signal below zero")
            << "signal" << QVariant(-1)
            << "!-1 is not a valid value for field 'signal'. The allowed range is 0 to 65535"
            << false;
        QTest::newRow("signal at its top") << "signal" << QVariant(65535) << "65535" << false;
        // Booleans read back as "True" or "False", whatever form they were written in.
        QTest::newRow("boolean true") << "BatteryOK" << QVariant(true) << "True" << false;
        QTest::newRow("boolean from text") << "BatteryOK" << QVariant("false") << "False" << false;
        QTest::newRow("boolean from garbage")
            << "BatteryOK" << QVariant("maybe")
            << "!'maybe' is not a valid boolean value for field 'BatteryOK'" << false;
        QTest::newRow("null clears") << "BIB" << QVariant() << "" << true;
    }

    void typedWritesConvertOrFail()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, written);
        QFETCH(QString, readBack);
        QFETCH(bool, isNull);
        WorkingTables w;
        MemTable &t = w.ScanTable;
        t.Open();
        t.Insert();
        const auto f = t.FieldByName(column);
        if (readBack.startsWith('!')) {
            try {
                f.SetAsVariant(written);
                QFAIL("no error");
            } catch (const TableError &e) {
                QCOMPARE(e.message(), readBack.mid(1));
            }
            QVERIFY(f.IsNull()); // the failed write changed nothing
            return;
        }
        f.SetAsVariant(written);
        t.Post();
        // Read after Post, so the stored value is checked and not only the pending one.
        QCOMPARE(t.FieldByName(column).AsString(), readBack);
        QCOMPARE(t.FieldByName(column).IsNull(), isNull);
    }

    void readsOfEmptyValues()
    {
        WorkingTables w;
        MemTable &t = w.ScanTable;
        t.Open();
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("A1");
        t.Post();
        // A null integer reads as 0 but as empty text, so AsString is what tells null from zero.
        QCOMPARE(t.FieldByName("BIB").AsInteger(), 0);
        QCOMPARE(t.FieldByName("BIB").AsString(), QString());
        QCOMPARE(t.FieldByName("BatteryOK").AsString(), QString());
        QVERIFY(!t.FieldByName("lastscan").AsDateTime().isValid());
        const QDateTime now = QDateTime::currentDateTime();
        t.Edit();
        t.FieldByName("lastscan").SetAsDateTime(now);
        t.Post();
        // The date and time come back equal to what was written, milliseconds included.
        QCOMPARE(t.FieldByName("lastscan").AsDateTime(), now);
    }

    void operationsOnClosedTables()
    {
        WorkingTables w;
        MemTable &t = w.TableRider;
        // Edit and Insert on a closed table throw, while Clear does not.
        QVERIFY_THROWS_EXCEPTION(TableError, t.Edit());
        QVERIFY_THROWS_EXCEPTION(TableError, t.Insert());
        t.Clear(); // allowed while closed
        QVERIFY(!t.Active());
        QCOMPARE(t.RecordCount(), 0);
        // TransponderCountText works on a closed table and counts it as 0.
        QCOMPARE(TransponderCountText(w.ScanTable), QString("Aantal Transponders: 0"));

        w.ScanTable.Open();
        w.ScanTable.Insert();
        w.ScanTable.FieldByName("transpondercode").SetAsString("X");
        w.ScanTable.Post();
        w.ScanTable.Close();
        // RecordCount is 0 while the table is closed.
        QCOMPARE(w.ScanTable.RecordCount(), 0);
        w.ScanTable.Open();
        QCOMPARE(w.ScanTable.RecordCount(), 1); // rows survive close and reopen
        QCOMPARE(w.ScanTable.FieldByName("transpondercode").AsString(), QString("X"));
        w.ScanTable.Clear();
        // Clear empties an open table and leaves it open.
        QVERIFY(w.ScanTable.Active());
        QCOMPARE(w.ScanTable.RecordCount(), 0);
    }

    void writingOutsideEditModeFails()
    {
        WorkingTables w;
        w.ScanTable.Open();
        // A field write without Insert, Append or Edit throws.
        QVERIFY_THROWS_EXCEPTION(TableError, w.ScanTable.FieldByName("hits").SetAsInteger(1));
    }

    // Insert puts the new row at the current row's position and leaves it current after Post, so
    // A, then B, then C stack as C, B, A.
    void insertStacksNewestFirstAtTheCurrentRow()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        t.Open();
        addLink(t, "A", 1);
        addLink(t, "B", 2);
        addLink(t, "C", 3);
        QCOMPARE(column(t, "transpondercode"), QStringList({"C", "B", "A"}));
        // Insert in the middle: the new row takes the current row's place.
        QVERIFY(t.Locate("transpondercode", "B"));
        addLink(t, "D", 4);
        QCOMPARE(column(t, "transpondercode"), QStringList({"C", "D", "B", "A"}));
        // RecNo counts from 0: D, at index 1, is current after its Post.
        QCOMPARE(t.RecNo(), 1);
        // Append goes to the end.
        t.Append();
        t.FieldByName("transpondercode").SetAsString("E");
        t.Post();
        QCOMPARE(column(t, "transpondercode"), QStringList({"C", "D", "B", "A", "E"}));
    }

    void cancelDiscardsAndPostKeepsTheRowCurrent()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        t.Open();
        addLink(t, "A", 1);
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("B");
        t.Cancel();
        QCOMPARE(t.RecordCount(), 1);
        t.Edit();
        t.FieldByName("riderid").SetAsInteger(9);
        t.Cancel();
        // Cancel undid the edit, so the posted value 1 is back.
        QCOMPARE(t.FieldByName("riderid").AsInteger(), 1);
        // An unposted insert is finished by a move: stored when something was written.
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("Z");
        t.First();
        QCOMPARE(t.RecordCount(), 2);
        t.Insert();
        t.First(); // nothing written: dropped
        QCOMPARE(t.RecordCount(), 2);
    }

    void firstNextWalksEveryRowOnce()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        t.Open();
        t.First();
        // On an empty table First leaves Eof true at once, so a First/Next loop never runs.
        QVERIFY(t.Eof());
        for (int i = 0; i < 5; ++i)
            addLink(t, QString::number(i), i);
        QStringList seen;
        for (t.First(); !t.Eof(); t.Next())
            seen << t.FieldByName("transpondercode").AsString();
        // Newest first, as each Insert stacks onto the row just posted.
        QCOMPARE(seen, QStringList({"4", "3", "2", "1", "0"}));
    }

    // Within Junioren the order is Eva (no number), then Anna and Bart (both 3, by name), then Cor
    // (12); "junioren" and "Nieuwelingen" follow by their race text.
    void riderOrderIsRaceThenBibThenName()
    {
        WorkingTables w;
        MemTable &t = w.TableRider;
        t.Open();
        addRider(t, 1, 5, "Zeger", "Nieuwelingen");
        addRider(t, 2, 3, "Bart", "Junioren");
        addRider(t, 3, 3, "Anna", "Junioren");
        addRider(t, 4, 12, "Cor", "Junioren");
        addRider(t, 5, 2, "Dirk", "junioren");         // lower case sorts after upper case
        addRider(t, 6, QVariant(), "Eva", "Junioren"); // no BIB sorts first
        addRider(t, 7, 1, "Finn", "");                 // empty race sorts first
        QCOMPARE(column(t, "Ridername"),
                 QStringList({"Finn", "Eva", "Anna", "Bart", "Cor", "Zeger", "Dirk"}));
        // A posted edit moves the row to its place at once, and it stays current.
        QVERIFY(t.Locate("id", 1));
        t.Edit();
        t.FieldByName("RaceName").SetAsString("Amateurs");
        t.Post();
        // Zeger, now in Amateurs, sorts right after Finn's empty race, at index 1, and stays
        // current.
        QCOMPARE(t.RecNo(), 1);
        QCOMPARE(t.FieldByName("Ridername").AsString(), QString("Zeger"));
        QCOMPARE(column(t, "Ridername").mid(0, 3), QStringList({"Finn", "Zeger", "Eva"}));

        // The row added last, edited at once so that it moves, also goes to its own place.
        addRider(t, 8, 99, "Gert", "Junioren");
        t.Edit();
        t.FieldByName("BIB").SetAsInteger(4);
        t.Post();
        QCOMPARE(column(t, "Ridername"),
                 QStringList({"Finn", "Zeger", "Eva", "Anna", "Bart", "Gert", "Cor", "Dirk"}));
    }

    void locateRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        // 0 means no match is expected.
        QTest::addColumn<int>("foundId"); // id of the found rider / riderid of the link; 0: none

        QTest::newRow("text finds integer") << "rider"
                                            << "BIB" << QVariant("12") << 2;
        // Number 7 is shared by Bram (Senioren) and Ada (Amateurs); Amateurs sorts first, so Ada's
        // id 4 is found.
        QTest::newRow("shared start number: first race in order") << "rider"
                                                                  << "bib" << QVariant(7) << 4;
        // Empty text matches no number, not even the rider whose number is null, unlike a null
        // value below.
        QTest::newRow("empty text never finds a start number") << "rider"
                                                               << "BIB" << QVariant("") << 0;
        QTest::newRow("minus between digits finds nothing") << "rider"
                                                            << "BIB" << QVariant("1-2") << 0;
        QTest::newRow("null finds the rider without number") << "rider"
                                                             << "BIB" << QVariant() << 5;
        QTest::newRow("name with regard to case") << "rider"
                                                  << "RiderName" << QVariant("anna") << 0;
        QTest::newRow("whole value only") << "rider"
                                          << "RiderName" << QVariant("Ann") << 0;
        QTest::newRow("exact name") << "rider"
                                    << "RiderName" << QVariant("Anna") << 3;
        QTest::newRow("long name") << "rider"
                                   << "RiderName" << QVariant("Alexander van der Westhuizen") << 6;
        // The names match up to their last character, so the whole value is compared, not a
        // prefix.
        QTest::newRow("long name differing at its end")
            << "rider"
            << "RiderName" << QVariant("Alexander van der Westhuizer") << 0;
        QTest::newRow("name beyond Latin-1")
            << "rider"
            << "RiderName" << QVariant(QString::fromUtf8("\u20acuro Renner")) << 7;
        QTest::newRow("code in other case") << "link"
                                            << "transpondercode" << QVariant("ab123") << 0;
        // The link to 22 was inserted while 21's link was current, and X later went above both, so
        // the rows run X, 30, 22, 21 and 22 comes first.
        QTest::newRow("code: first link in row order")
            << "link"
            << "transpondercode" << QVariant("AB123") << 22;
        // LONGCODE1234 was stored cut to LONGCODE12, so the full code finds nothing while the cut
        // one finds rider 30.
        QTest::newRow("twelve-character code misses its cut row")
            << "link"
            << "transpondercode" << QVariant("LONGCODE1234") << 0;
        QTest::newRow("cut code finds it") << "link"
                                           << "transpondercode" << QVariant("LONGCODE12") << 30;
    }

    void locateRules()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(int, foundId);
        WorkingTables w;
        MemTable &r = w.TableRider;
        r.Open();
        addRider(r, 1, 7, "Bram", "Senioren");
        addRider(r, 2, 12, "Cees", "Senioren");
        addRider(r, 3, 3, "Anna", "Dames");
        addRider(r, 4, 7, "Ada", "Amateurs");
        addRider(r, 5, QVariant(), "Geen", "Dames");
        addRider(r, 6, 30, "Alexander van der Westhuizen", "Senioren");
        addRider(r, 7, 31, QString::fromUtf8("\u20acuro Renner"), "Dames");
        MemTable &l = w.TableTransponder;
        l.Open();
        addLink(l, "AB123", 21);
        addLink(l, "LONGCODE1234", 30);
        l.Last();
        addLink(l, "AB123", 22); // lands before the link to 21
        l.First();
        addLink(l, "X", 1);

        MemTable &t = table == "rider" ? r : l;
        // The last row is made current first, so a failed Locate can be seen to leave the current
        // row where it was.
        t.Last();
        const int before = t.RecNo();
        const bool found = t.Locate(column, value);
        QCOMPARE(found, foundId != 0);
        if (found)
            QCOMPARE(t.FieldByName(table == "rider" ? "id" : "riderid").AsInteger(), foundId);
        else
            QCOMPARE(t.RecNo(), before); // the current row stays
    }

    void locateFinishesAPendingChangeAndFollowsLaterChanges()
    {
        WorkingTables w;
        MemTable &t = w.ScanTable;
        t.Open();
        QVERIFY(!t.Locate("transpondercode", "A")); // builds the index while empty
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("A");
        // The insert had no Post, yet the code is found.
        QVERIFY(t.Locate("transpondercode", "A")); // the pending insert was stored first
        t.Edit();
        t.FieldByName("transpondercode").SetAsString("B");
        t.Post();
        QVERIFY(!t.Locate("transpondercode", "A"));
        QVERIFY(t.Locate("transpondercode", "B"));
        // Delete removes the current row, which is B after the Locate above.
        t.Delete();
        QVERIFY(!t.Locate("transpondercode", "B"));
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("C");
        t.Post();
        // Clear also drops C from the lookup.
        t.Clear();
        QVERIFY(!t.Locate("transpondercode", "C"));
    }

    // Every byte from 0 to 255 decodes and encodes back to itself; encoding turns the
    // two-character string into two bytes and drops the middle character of the three-character
    // one.
    void codePageRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        QCOMPARE(Cp1252::encode(Cp1252::decode(all)), all);
        QCOMPARE(Cp1252::encode(QString::fromUtf8("\u20ac\u00e9")), QByteArray("\x80\xe9"));
        QCOMPARE(Cp1252::encode(QString::fromUtf8("a\u0141b")), QByteArray("ab"));
    }
};

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
