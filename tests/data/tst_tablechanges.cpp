// A table under many changes: random operations against a plain list, bulk loads, listeners,
// and new column definitions.
#include "TableFixtures.h"

#include <QtTest>

class TestTableChanges : public QObject
{
    Q_OBJECT

private slots:
    // Random inserts, edits, deletes and lookups against a plain list kept by hand: the tree,
    // its sorted inserts and the lookup index must agree with it at every step. With bulk loads
    // on and off at random (nested at times), rows posted in between wait and are placed later;
    // every answer must still be the same.
    void randomOperationsAgreeWithAPlainList_data()
    {
        QTest::addColumn<bool>("bulk");
        QTest::newRow("one row at a time") << false;
        QTest::newRow("with bulk loads") << true;
    }

    void randomOperationsAgreeWithAPlainList()
    {
        QFETCH(bool, bulk);
        WorkingTables w;
        // TableRider keeps its rows sorted, so model is kept in the same order with upper_bound;
        // TableTransponder is not sorted, so linkModel follows where each new row lands beside the
        // current one.
        MemTable &riders = w.TableRider;
        MemTable &links = w.TableTransponder;
        riders.Open();
        links.Open();
        struct Rider
        {
            int id;
            int bib;
            QString race;
        };
        std::vector<Rider> model;
        QStringList linkModel;
        int linkCurrent = -1; // where the links' current row stands in linkModel
        int bulkDepth = 0;
        // Race compares case-sensitively, ties fall to bib, and upper_bound puts a new rider after
        // any with the same key, as the table must for the id checks at the end to hold.
        auto less = [](const Rider &a, const Rider &b) {
            if (a.race != b.race)
                return QString::compare(a.race, b.race, Qt::CaseSensitive) < 0;
            return a.bib < b.bib;
        };
        quint32 seed = 12345;
        auto rnd = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % unsigned(n));
        };
        for (int step = 0; step < 6000; ++step) {
            // With bulk off only ops 0 to 9 occur; with it on, op 10 starts a bulk load and op 11
            // ends one, or starts one when none is open.
            const int op = rnd(bulk ? 12 : 10);
            // Ops 0 to 4 add a rider with a bib from 0 to 19 and one of four races.
            if (op < 5) {
                const Rider r{step, rnd(20), QStringLiteral("R%1").arg(rnd(4))};
                addRider(riders, r.id, r.bib, "x", r.race);
                model.insert(std::upper_bound(model.begin(), model.end(), r, less), r);
            } else if (op < 6 && !model.empty()) {
                const int at = rnd(int(model.size()));
                riders.MoveTo(at);
                // The record number must match the model index in both runs, whether or not a bulk
                // load is open.
                QCOMPARE(riders.FieldByName("id").AsInteger(), model[at].id);
                Rider r = model[at];
                r.bib = rnd(20);
                riders.Edit();
                riders.FieldByName("BIB").SetAsInteger(r.bib);
                riders.Post();
                const bool moved = r.bib != model[at].bib;
                if (moved) {
                    model.erase(model.begin() + at);
                    model.insert(std::upper_bound(model.begin(), model.end(), r, less), r);
                }
            } else if (op < 7 && !model.empty()) {
                const int at = rnd(int(model.size()));
                riders.MoveTo(at);
                riders.Delete();
                model.erase(model.begin() + at);
            } else if (op < 9) {
                const QString code = QStringLiteral("C%1").arg(rnd(200));
                const int how = rnd(8);
                // how 0 first moves the current link row; 1 appends; 2 inserts and cancels, adding
                // nothing; any other value inserts through addLink at the current row.
                if (!linkModel.isEmpty() && how == 0) {
                    linkCurrent = rnd(int(linkModel.size()));
                    links.MoveTo(linkCurrent);
                }
                if (how == 1) { // appended at the end
                    links.Append();
                    links.FieldByName("transpondercode").SetAsString(code);
                    links.Post();
                    linkCurrent = int(linkModel.size());
                } else if (how == 2) { // an insert that is cancelled
                    links.Insert();
                    links.FieldByName("transpondercode").SetAsString(code);
                    links.Cancel();
                    // continue skips the model update, since a cancelled insert must leave the
                    // count as it was.
                    continue;
                } else {
                    // With no row yet, linkCurrent is -1, and an insert into an empty table lands
                    // at 0.
                    linkCurrent = std::max(linkCurrent, 0);
                    addLink(links, code, step);
                }
                // In every branch that reaches here the new row is current at linkCurrent, so the
                // field read below must show its code.
                linkModel.insert(linkCurrent, code);
                QCOMPARE(links.RecordCount(), int(linkModel.size()));
                QCOMPARE(links.FieldByName("transpondercode").AsString(), code);
            } else if (op < 10) {
                const QString code = QStringLiteral("C%1").arg(rnd(200));
                // Codes repeat among 200 choices, so Locate must find and make current the first
                // matching row, as indexOf does.
                const int expected = int(linkModel.indexOf(code));
                QCOMPARE(links.Locate("transpondercode", code), expected >= 0);
                if (expected >= 0) {
                    QCOMPARE(links.RecNo(), expected);
                    linkCurrent = expected;
                }
                // Bib lookups must land on the first row in table order with that bib, though rows
                // sort by race first.
                const int bib = rnd(20);
                int first = -1;
                for (int i = 0; i < int(model.size()); ++i) {
                    if (model[i].bib == bib) {
                        first = i;
                        break;
                    }
                }
                QCOMPARE(riders.Locate("BIB", bib), first >= 0);
                if (first >= 0)
                    QCOMPARE(riders.RecNo(), first);
            } else if (op < 11 || bulkDepth == 0) {
                // Both tables begin and end together so their depths stay equal; op 10 coming
                // twice before an end nests them.
                riders.BeginBulkLoad();
                links.BeginBulkLoad();
                ++bulkDepth;
            } else {
                riders.EndBulkLoad();
                links.EndBulkLoad();
                --bulkDepth;
            }
        }
        // Closes the bulk loads still open, so the waiting rows are placed before the final
        // comparison.
        for (; bulkDepth > 0; --bulkDepth) {
            riders.EndBulkLoad();
            links.EndBulkLoad();
        }
        QCOMPARE(riders.RecordCount(), int(model.size()));
        for (int i = 0; i < int(model.size()); ++i)
            QCOMPARE(MemTable::DisplayText(riders.ValueAt(i, 0)), QString::number(model[i].id));
        QCOMPARE(column(links, "transpondercode"), linkModel);
    }

    // Listeners hear nothing while a bulk load runs and one reset when it ends, after which
    // every row is in its place and the last posted row is current.
    void bulkLoadTellsListenersOnceAtTheEnd()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        t.Open();
        addLink(t, "OLD", 1);
        QList<MemTable::Change::Kind> heard;
        QStringList seenAtReset;
        // Snapshots the column at the reset, showing the rows are already in place when listeners
        // hear of them.
        t.AddListener([&](const MemTable::Change &c) {
            heard << c.kind;
            if (c.kind == MemTable::Change::Reset)
                seenAtReset = column(t, "transpondercode");
        });
        {
            MemTable::BulkLoad load(t);
            // Two guards nest; the test expects one Reset from the pair.
            MemTable::BulkLoad nested(t);
            addLink(t, "A", 2);
            addLink(t, "B", 3);
            // RecordCount already counts rows posted during the load, though listeners have heard
            // nothing.
            QCOMPARE(t.RecordCount(), 3);
            // A cancelled insert in the middle must add no row.
            t.Insert();
            t.Cancel();
            addLink(t, "C", 4);
        }
        QCOMPARE(heard.count(MemTable::Change::Reset), 1);
        QCOMPARE(heard.count(MemTable::Change::RowInserted), 0);
        // Each addLink inserts before the current row and the new row becomes current, so later
        // codes come first.
        QCOMPARE(seenAtReset, QStringList({"C", "B", "A", "OLD"}));
        QCOMPARE(t.RecNo(), 0);
        QCOMPARE(t.FieldByName("transpondercode").AsString(), QString("C"));

        // Clearing and closing in the middle lose nothing that should stay.
        {
            MemTable::BulkLoad load(t);
            addLink(t, "D", 5);
            // Clear drops D, but E survives Close and Open; F then goes in before E.
            t.Clear();
            addLink(t, "E", 6);
            t.Close();
            t.Open();
            addLink(t, "F", 7);
        }
        QCOMPARE(column(t, "transpondercode"), QStringList({"F", "E"}));
    }

    void listenersNeverSeeAFreedCurrentRow()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        QList<int> seen;
        // The listener reads RecNo on each change, so each notice must come after the current row
        // has moved off a row that is gone.
        t.AddListener([&t, &seen](const MemTable::Change &) { seen << t.RecNo(); });
        t.Open();
        addLink(t, "A", 1);
        addLink(t, "B", 2);
        t.Delete(); // current row B goes; A becomes current
        QCOMPARE(seen.last(), 0);
        QCOMPARE(t.FieldByName("transpondercode").AsString(), QString("A"));
        // With no row left, RecNo is -1 and the table is at Eof.
        t.Clear();
        QCOMPARE(seen.last(), -1);
        QVERIFY(t.Eof());
    }

    // A column kept by name keeps its values, converted as a write would convert them; what
    // does not convert becomes empty; new columns are empty; the Locate index follows.
    void newColumnDefinitionsKeepTheRows()
    {
        WorkingTables w;
        MemTable &t = w.ScanTable;
        t.Open();
        const QDateTime when(QDate(2026, 5, 1), QTime(9, 30, 15));
        auto add = [&t](const QString &code, int signal, bool battery, const QString &remark,
                        const QDateTime &at) {
            t.Append();
            t.FieldByName("transpondercode").SetAsString(code);
            t.FieldByName("signal").SetAsInteger(signal);
            t.FieldByName("BatteryOK").SetAsBoolean(battery);
            t.FieldByName("ScanRemark").SetAsString(remark);
            t.FieldByName("lastscan").SetAsDateTime(at);
            t.FieldByName("BIB").SetAsInteger(7);
            t.Post();
        };
        add("ABCDEF", 65535, true, "12", when);
        add("XYZ", 40, false, "abc", QDateTime());
        QVERIFY(t.Locate("transpondercode", "XYZ")); // builds an index before the change
        QVERIFY(t.Locate("BIB", 7));
        t.MoveTo(1);
        int resets = 0;
        t.AddListener(
            [&resets](const MemTable::Change &c) { resets += c.kind == MemTable::Change::Reset; });
        t.Insert(); // a pending insert is cancelled, not stored
        t.FieldByName("transpondercode").SetAsString("NEW");

        // Names match regardless of case, so TRANSPONDERCODE keeps transpondercode; BIB, left out,
        // goes. Each value converts to its new type and size, so ABCDEF is cut to four characters.
        t.SetColumns({
            {"TRANSPONDERCODE", ColumnType::Text, 4, 4},
            {"signal", ColumnType::Int16, 0, 5},
            {"BatteryOK", ColumnType::Text, 5, 5},
            {"ScanRemark", ColumnType::Int32, 0, 5},
            {"lastscan", ColumnType::Text, 40, 40},
            {"Extra", ColumnType::Int32, 0, 5},
        });
        // One Reset tells listeners the table changed shape; the pending NEW insert is gone and
        // the state is Browse again.
        QCOMPARE(resets, 1);
        QCOMPARE(t.GetState(), MemTable::State::Browse);
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(t.ColumnCount(), 6);
        QCOMPARE(t.RecNo(), 1); // the current row stays current
        QCOMPARE(t.FindColumn("BIB"), -1);
        QCOMPARE(column(t, "TRANSPONDERCODE"), QStringList({"ABCD", "XYZ"}));
        // signal becomes Int16, whose range 65535 exceeds, so that value becomes empty while 40
        // stays.
        QCOMPARE(column(t, "signal"), QStringList({"", "40"})); // 65535 is out of range
        // Booleans kept as text read True and False; remark 12 converts to Int32, but abc does
        // not.
        QCOMPARE(column(t, "BatteryOK"), QStringList({"True", "False"}));
        QCOMPARE(column(t, "ScanRemark"), QStringList({"12", ""}));
        // A date kept as text takes the FormatDateTime form; the row with no date stays empty.
        QCOMPARE(column(t, "lastscan"), QStringList({MemTable::FormatDateTime(when), ""}));
        QCOMPARE(column(t, "Extra"), QStringList({"", ""}));
        QVERIFY(t.FieldByName("Extra").IsNull());

        // The index built before the change must follow it: the new ABCD is found and the old
        // ABCDEF is not.
        QVERIFY(t.Locate("transpondercode", "ABCD"));
        QCOMPARE(t.RecNo(), 0);
        QVERIFY(!t.Locate("transpondercode", "ABCDEF"));
        QVERIFY(t.Locate("ScanRemark", 12));
        // A null QVariant finds the first row whose new column is empty.
        QVERIFY(t.Locate("Extra", QVariant()));
        QCOMPARE(t.RecNo(), 0);
        t.Edit();
        t.FieldByName("Extra").SetAsInteger(5);
        t.Post();
        // The lower-case name still matches, and the index sees the posted 5.
        QVERIFY(t.Locate("extra", 5));
        QCOMPARE(t.RecNo(), 0);
    }

    void aSortedTableStaysInOrderAndKeepsItsSortColumns()
    {
        WorkingTables w;
        MemTable &t = w.TableRider;
        t.Open();
        addRider(t, 1, 9, "A", "R1");
        addRider(t, 2, 10, "B", "R1");
        addRider(t, 3, 1, "C", "R0");
        // Rows sort by race and then bib: R0 with bib 1 first, then R1 with bibs 9 and 10.
        QCOMPARE(column(t, "id"), QStringList({"3", "1", "2"}));

        QVector<ColumnDef> noRace = t.Columns();
        // Leaving out RaceName, the last column, throws, and the failed call must leave all six
        // columns.
        noRace.removeLast();
        try {
            t.SetColumns(noRace);
            QFAIL("no error");
        } catch (const TableError &e) {
            QCOMPARE(e.message(), QString("Field 'RaceName' not found"));
        }
        try {
            // A name that differs from an existing one only in case is refused.
            t.AddColumn({"ridername", ColumnType::Text, 5, 5});
            QFAIL("no error");
        } catch (const TableError &) {
        }
        QCOMPARE(t.ColumnCount(), 6);
        QCOMPARE(column(t, "Ridername"), QStringList({"C", "A", "B"}));

        // Numbers become texts and sort as texts: "10" before "9".
        QVector<ColumnDef> textBib = t.Columns();
        textBib[1].type = ColumnType::Text;
        textBib[1].size = 5;
        t.SetColumns(textBib);
        // As texts, 10 sorts before 9 within R1, so ids 2 and 1 swap.
        QCOMPARE(column(t, "id"), QStringList({"3", "2", "1"}));
        t.AddColumn({"Team", ColumnType::Text, 30, 30});
        QCOMPARE(t.Columns().last().name, QString("Team"));
        // Locate on the text column takes a text value.
        QVERIFY(t.Locate("BIB", "9"));
        QCOMPARE(t.FieldByName("id").AsInteger(), 1);
        // As text, bib 2 sorts between 10 and 9, so rider 4 lands between ids 2 and 1.
        addRider(t, 4, "2", "D", "R1");
        QCOMPARE(column(t, "id"), QStringList({"3", "2", "4", "1"}));
        QVERIFY(t.FieldByName("Team").IsNull());
    }

    void aClosedTableTakesNewColumnsToo()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        t.Open();
        addLink(t, "A", 1);
        t.Close();
        // Columns can change while closed; on Open the kept row comes back with the new column
        // empty.
        t.AddColumn({"note", ColumnType::Text, 10, 10});
        t.Open();
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(column(t, "transpondercode"), QStringList({"A"}));
        QCOMPARE(column(t, "note"), QStringList({""}));
    }
};

QTEST_GUILESS_MAIN(TestTableChanges)
#include "tst_tablechanges.moc"
