/*
 * Drives a TableModel, a Qt item model over a MemTable, and checks what a view would see: headers,
 * widths, text for booleans and dates, edits made through setData, and the order and row counts of
 * the model's insert, remove and reset signals. It also checks that the model follows the table's
 * current row. In two tests QAbstractItemModelTester watches for any break of the item model
 * contract while the table is inserted into, edited, deleted from, bulk loaded, given new columns,
 * closed and cleared.
 */
#include "TableModel.h"
#include "WorkingTables.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Insert and Post one rider; TableRider then places it by its sort order.
void addRider(MemTable &t, int id, int bib, const QString &race)
{
    t.Insert();
    t.FieldByName("id").SetAsInteger(id);
    t.FieldByName("BIB").SetAsInteger(bib);
    t.FieldByName("RaceName").SetAsString(race);
    t.Post();
}

} // namespace

class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void showsColumnNamesBooleansAndDates()
    {
        WorkingTables w;
        TableModel m(&w.ScanTable);
        QCOMPARE(m.rowCount(), 0);
        // Column names and widths are known before the table is opened.
        QCOMPARE(m.columnCount(), 7);
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("BatteryOK"));
        QCOMPARE(m.displayWidth(0), 17);

        const QDateTime when(QDate(2026, 5, 1), QTime(9, 30, 15));
        MemTable &t = w.ScanTable;
        t.Open();
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("AB1");
        t.FieldByName("lastscan").SetAsDateTime(when);
        t.FieldByName("BatteryOK").SetAsBoolean(true);
        t.Post();
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("AB2");
        t.FieldByName("BatteryOK").SetAsBoolean(false);
        t.Post();
        QCOMPARE(m.rowCount(), 2);
        // The second insert went in before the first, so row 0 is AB2 with false and row 1 is AB1
        // with true.
        QCOMPARE(m.data(m.index(1, 2)).toString(), QString("True"));
        QCOMPARE(m.data(m.index(0, 2)).toString(), QString("False"));
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString()); // no date yet
        const QString shown = m.data(m.index(1, 1)).toString();
        QCOMPARE(shown, MemTable::FormatDateTime(when));
        // Besides matching FormatDateTime, the shown text must keep minutes and seconds.
        QVERIFY(shown.contains("30") && shown.contains("15"));
        t.Close();
        QCOMPARE(m.rowCount(), 0);
    }

    void editsGoThroughTypedWrites()
    {
        WorkingTables w;
        TableModel m(&w.ScanTable);
        m.setEditable(true);
        w.ScanTable.Open();
        w.ScanTable.Insert();
        w.ScanTable.FieldByName("transpondercode").SetAsString("AB1");
        w.ScanTable.FieldByName("hits").SetAsInteger(3);
        w.ScanTable.Post();
        QSignalSpy failed(&m, &TableModel::editFailed);
        // setData writes the text through the typed field, so 7 is stored as an integer.
        QVERIFY(m.setData(m.index(0, 4), "7"));
        QCOMPARE(w.ScanTable.FieldByName("hits").AsInteger(), 7);
        // 40000 is out of the column's allowed range, so setData returns false, emits editFailed
        // once naming the range, and leaves the value and the Browse state as they were.
        QVERIFY(!m.setData(m.index(0, 4), "40000"));
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.at(0).at(0).toString().contains("allowed range"));
        QCOMPARE(w.ScanTable.FieldByName("hits").AsInteger(), 7);
        QCOMPARE(w.ScanTable.GetState(), MemTable::State::Browse);
    }

    void showsNewColumnsAfterAColumnChange()
    {
        WorkingTables w;
        MemTable &t = w.TableTransponder;
        TableModel m(&t);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.Open();
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("AB1");
        t.FieldByName("riderid").SetAsInteger(4);
        t.Post();
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        t.AddColumn({"note", ColumnType::Text, 10, 12});
        // A column change resets the model once, under the tester's checks.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("note"));
        QCOMPARE(m.displayWidth(2), 12);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QString());
        // Redefining riderid as text keeps its value 4 as text.
        t.SetColumns({{"riderid", ColumnType::Text, 5, 5}});
        QCOMPARE(m.columnCount(), 1);
        QCOMPARE(m.data(m.index(0, 0)).toString(), QString("4"));
    }

    // Views are told before the rows change and again after: the row count a view reads in
    // between is the old one before and the new one after.
    void viewsHearOfRowChangesBeforeAndAfter()
    {
        WorkingTables w;
        MemTable &t = w.TableRider;
        TableModel m(&t);
        t.Open();
        QStringList heard;
        // Each entry records the signal and the row count the model reports at that moment.
        auto log = [&](const char *what) {
            return [&heard, &m, what] {
                heard << QStringLiteral("%1:%2").arg(what).arg(m.rowCount());
            };
        };
        connect(&m, &QAbstractItemModel::rowsAboutToBeInserted, this, log("+?"));
        connect(&m, &QAbstractItemModel::rowsInserted, this, log("+"));
        connect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, this, log("-?"));
        connect(&m, &QAbstractItemModel::rowsRemoved, this, log("-"));
        connect(&m, &QAbstractItemModel::modelAboutToBeReset, this, log("r?"));
        connect(&m, &QAbstractItemModel::modelReset, this, log("r"));
        QList<int> insertedAt;
        connect(&m, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [&insertedAt](const QModelIndex &, int first) { insertedAt << first; });
        QString removedShown;
        connect(&m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [&](const QModelIndex &, int first) {
                    removedShown = m.data(m.index(first, 0)).toString();
                });

        addRider(t, 1, 5, "A");
        addRider(t, 2, 3, "A");
        addRider(t, 3, 9, "A");
        // Bibs 5, 3 and 9 in race A go in at rows 0, 0 and 2, while the count rises from 0 to 3.
        QCOMPARE(heard, QStringList({"+?:0", "+:1", "+?:1", "+:2", "+?:2", "+:3"}));
        QCOMPARE(insertedAt, QList<int>({0, 0, 2})); // each where the sort order puts it
        heard.clear();

        QVERIFY(t.Locate("id", 2)); // bib 3 becomes 7: from the first row to the second
        t.Edit();
        t.FieldByName("BIB").SetAsInteger(7);
        t.Post();
        // Here the move arrives as a remove and then an insert, and the row goes back in at 1.
        QCOMPARE(heard, QStringList({"-?:3", "-:2", "+?:2", "+:3"}));
        QCOMPARE(insertedAt.last(), 1);
        heard.clear();

        t.Delete();
        QCOMPARE(heard, QStringList({"-?:3", "-:2"}));
        // The removed row is rider 2, current after the Locate, and its data is still readable
        // during the remove notice.
        QCOMPARE(removedShown, QString("2"));
        heard.clear();

        {
            MemTable::BulkLoad load(t);
            addRider(t, 4, 1, "B");
            addRider(t, 5, 2, "B");
        }
        // The bulk load turns both inserts into one reset, from 2 rows to 4.
        QCOMPARE(heard, QStringList({"r?:2", "r:4"}));
        heard.clear();

        t.Close();
        t.Open();
        t.Clear();
        // Close resets to 0, Open resets back to the 4 kept rows, and Clear resets to 0.
        QCOMPARE(heard, QStringList({"r?:4", "r:0", "r?:0", "r:4", "r?:4", "r:0"}));
    }

    void theModelKeepsTheModelContractThroughEveryKindOfChange()
    {
        WorkingTables w;
        MemTable &t = w.TableRider;
        TableModel m(&t);
        m.setEditable(true);
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t.Open();
        for (int i = 0; i < 30; ++i)
            addRider(t, i, (i * 7) % 11, i % 3 ? "A" : "B");
        for (int i = 0; i < 10; ++i) {
            t.MoveTo((i * 5) % t.RecordCount());
            t.Edit();
            t.FieldByName("BIB").SetAsInteger(i);
            t.Post();
        }
        // Column 5 is RaceName, the last of six, so this edit changes the sort key of row 3.
        QVERIFY(m.setData(m.index(3, 5), "C"));
        for (int i = 0; i < 5; ++i) {
            t.MoveTo(i);
            t.Delete();
        }
        {
            MemTable::BulkLoad load(t);
            addRider(t, 100, 1, "A");
            t.MoveTo(0);
            t.Delete();
        }
        {
            // An empty bulk load must still leave the model in order.
            MemTable::BulkLoad nothing(t);
        }
        t.AddColumn({"Team", ColumnType::Text, 10, 10});
        t.LoadRows({{qint64(1), qint64(2)}, {qint64(3), qint64(1)}});
        t.Close();
        t.Open();
        t.Clear();
        QCOMPARE(m.rowCount(), 0);
    }

    void followsTheCurrentRow()
    {
        WorkingTables w;
        TableModel m(&w.TableRider);
        QSignalSpy moved(&m, &TableModel::currentRowChanged);
        MemTable &t = w.TableRider;
        t.Open();
        for (int i = 1; i <= 3; ++i) {
            t.Insert();
            t.FieldByName("id").SetAsInteger(i);
            t.FieldByName("BIB").SetAsInteger(10 - i);
            t.Post();
        }
        // Bibs 9, 8 and 7 sort ids as 3, 2, 1, so bib 8 is row 1, and both currentRow and
        // currentRowChanged follow it there.
        QVERIFY(t.Locate("BIB", 8));
        QCOMPARE(m.currentRow(), 1);
        QCOMPARE(moved.last().at(0).toInt(), 1);
        QCOMPARE(m.data(m.index(1, 0)).toString(), QString("2"));
    }
};

QTEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
