#include "TableModel.h"
#include "WorkingTables.h"

#include <QSignalSpy>
#include <QtTest>

class TestTableModel : public QObject
{
    Q_OBJECT

private slots:
    void showsColumnNamesBooleansAndDates()
    {
        WorkingTables w;
        TableModel m(&w.ScanTable);
        QCOMPARE(m.rowCount(), 0);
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
        QCOMPARE(m.data(m.index(1, 2)).toString(), QString("True"));
        QCOMPARE(m.data(m.index(0, 2)).toString(), QString("False"));
        QCOMPARE(m.data(m.index(0, 1)).toString(), QString()); // no date yet
        const QString shown = m.data(m.index(1, 1)).toString();
        QCOMPARE(shown, MemTable::FormatDateTime(when));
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
        QVERIFY(m.setData(m.index(0, 4), "7"));
        QCOMPARE(w.ScanTable.FieldByName("hits").AsInteger(), 7);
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
        t.Open();
        t.Insert();
        t.FieldByName("transpondercode").SetAsString("AB1");
        t.FieldByName("riderid").SetAsInteger(4);
        t.Post();
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        t.AddColumn({"note", ColumnType::Text, 10, 12});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QString("note"));
        QCOMPARE(m.displayWidth(2), 12);
        QCOMPARE(m.data(m.index(0, 2)).toString(), QString());
        t.SetColumns({{"riderid", ColumnType::Text, 5, 5}});
        QCOMPARE(m.columnCount(), 1);
        QCOMPARE(m.data(m.index(0, 0)).toString(), QString("4"));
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
        QVERIFY(t.Locate("BIB", 8));
        QCOMPARE(m.currentRow(), 1);
        QCOMPARE(moved.last().at(0).toInt(), 1);
        QCOMPARE(m.data(m.index(1, 0)).toString(), QString("2"));
    }
};

QTEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
