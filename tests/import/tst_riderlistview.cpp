/*
 * Tests the rider list helpers against a FakeDisplay that records what UpdateRiderListView sends:
 * the count text, the grid visibility and the race column width. UpdateRiderListView reads the
 * rider table and pushes its results to the display. SelectScanOfCurrentRider moves the scan table
 * to the first scan of the current rider's start number. ClearRiders empties riders and links
 * while keeping scans.
 */
#include "RiderListView.h"

#include <QtTest>

namespace {

// Starts from values an update would overwrite, so each check proves the field was set; raceCalls
// counts how often the race column was changed.
struct FakeDisplay : RiderListDisplay
{
    QString count = "Aantal renners: ---";
    bool countVisible = false;
    bool gridVisible = false;
    bool raceVisible = true;
    int width = 0;
    int raceCalls = 0;
    void SetRiderCount(const QString &text, bool visible) override
    {
        count = text;
        countVisible = visible;
    }
    void SetRiderGridVisible(bool visible) override { gridVisible = visible; }
    void SetRaceColumn(bool visible, int gridWidth) override
    {
        raceVisible = visible;
        width = gridWidth;
        ++raceCalls;
    }
};

// Posts one rider; bib is a QVariant so a null start number can be stored.
void addRider(MemTable &t, int id, QVariant bib, const QString &race)
{
    t.Insert();
    t.FieldByName("id").SetAsInteger(id);
    t.FieldByName("BIB").SetAsVariant(bib);
    t.FieldByName("RaceName").SetAsString(race);
    t.Post();
}

void addScan(MemTable &t, const QString &code, QVariant bib)
{
    t.Insert();
    t.FieldByName("transpondercode").SetAsString(code);
    t.FieldByName("BIB").SetAsVariant(bib);
    t.Post();
}

} // namespace

class TestRiderListView : public QObject
{
    Q_OBJECT

private slots:
    // Width 490 means the race column is shown, 355 hidden, and 0 that no call was made; count and
    // grid show only with at least one rider, and a never-opened table counts 0.
    void updateFollowsTheRowCount_data()
    {
        QTest::addColumn<int>("riders"); // -1: table never opened
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("width"); // 0: untouched

        QTest::newRow("never opened, race shown")
            << -1 << int(RaceColumn::Shown) << "Aantal renners: 0" << false << 490;
        QTest::newRow("empty, race hidden")
            << 0 << int(RaceColumn::Hidden) << "Aantal renners: 0" << false << 355;
        QTest::newRow("three riders, race shown")
            << 3 << int(RaceColumn::Shown) << "Aantal renners: 3" << true << 490;
        QTest::newRow("three riders, unchanged")
            << 3 << int(RaceColumn::Unchanged) << "Aantal renners: 3" << true << 0;
    }

    void updateFollowsTheRowCount()
    {
        QFETCH(int, riders);
        QFETCH(int, mode);
        QFETCH(QString, count);
        QFETCH(bool, visible);
        QFETCH(int, width);
        WorkingTables w;
        if (riders >= 0)
            w.TableRider.Open();
        for (int i = 0; i < riders; ++i)
            addRider(w.TableRider, i + 1, 10 - i, "R");
        FakeDisplay d;
        UpdateRiderListView(w.TableRider, d, RaceColumn(mode));
        QCOMPARE(d.count, count);
        QCOMPARE(d.countVisible, visible);
        QCOMPARE(d.gridVisible, visible);
        QCOMPARE(d.width, width);
        QCOMPARE(d.raceCalls, width ? 1 : 0);
        if (width)
            QCOMPARE(d.raceVisible, width == 490);
        // The update leaves the table on its first record.
        if (riders > 0)
            QCOMPARE(w.TableRider.RecNo(), 0); // moved to the first rider
    }

    // Rows in the scan list count from 0, and the scan table keeps its records ordered by code.
    void doubleClickSelectsTheFirstScanOfTheStartNumber_data()
    {
        QTest::addColumn<QVariant>("riderBib");
        QTest::addColumn<int>("selectedScan"); // row in the scan list; -1: stays where it was

        QTest::newRow("first of two scans") << QVariant(7) << 1;
        QTest::newRow("no scan of that number") << QVariant(99) << -1;
        // A null start number searches for 0, which matches scan A at row 0.
        QTest::newRow("rider without number looks for 0") << QVariant() << 0;
    }

    void doubleClickSelectsTheFirstScanOfTheStartNumber()
    {
        QFETCH(QVariant, riderBib);
        QFETCH(int, selectedScan);
        WorkingTables w;
        w.ScanTable.Open();
        addScan(w.ScanTable, "C", 7);
        addScan(w.ScanTable, "B", 7);
        addScan(w.ScanTable, "A", 0); // order now A, B, C
        // Starting on the last scan, row 2, makes a miss visible: the position must stay there.
        w.ScanTable.Last();
        w.TableRider.Open();
        addRider(w.TableRider, 1, riderBib, "R");
        addRider(w.TableRider, 2, 5, "A");
        const int riderRow = w.TableRider.RecNo();
        QVERIFY(w.TableRider.Locate("id", 1));
        SelectScanOfCurrentRider(w);
        QCOMPARE(w.ScanTable.RecNo(), selectedScan < 0 ? 2 : selectedScan);
        QCOMPARE(w.TableRider.FieldByName("id").AsInteger(), 1); // the rider stays current
        Q_UNUSED(riderRow);
    }

    // When the scan table is not open, the lookup must not open it.
    void doubleClickWithoutScanListDoesNothing()
    {
        WorkingTables w;
        w.TableRider.Open();
        addRider(w.TableRider, 1, 7, "R");
        SelectScanOfCurrentRider(w);
        QVERIFY(!w.ScanTable.Active());
    }

    void clearingRemovesRidersAndLinksButKeepsScans()
    {
        WorkingTables w;
        w.TableRider.Open();
        addRider(w.TableRider, 1, 7, "R");
        w.TableRider.Edit();
        // The rider is left in edit state with an unposted change, which ClearRiders must drop
        // without posting.
        w.TableRider.FieldByName("checked").SetAsString("NEW"); // pending edit is dropped
        w.TableTransponder.Open();
        w.TableTransponder.Insert();
        w.TableTransponder.FieldByName("transpondercode").SetAsString("AB");
        w.TableTransponder.Post();
        w.ScanTable.Open();
        addScan(w.ScanTable, "AB", 7);
        ClearRiders(w);
        FakeDisplay d;
        d.countVisible = d.gridVisible = true;
        UpdateRiderListView(w.TableRider, d, RaceColumn::Unchanged);
        QCOMPARE(w.TableRider.RecordCount(), 0);
        QVERIFY(w.TableRider.Active());
        QCOMPARE(w.TableTransponder.RecordCount(), 0);
        // The scan with start number 7 survives even though its rider and link are gone.
        QCOMPARE(w.ScanTable.RecordCount(), 1);
        QCOMPARE(w.ScanTable.FieldByName("BIB").AsInteger(), 7);
        QCOMPARE(d.count, QString("Aantal renners: 0"));
        QVERIFY(!d.countVisible && !d.gridVisible);
    }
};

QTEST_GUILESS_MAIN(TestRiderListView)
#include "tst_riderlistview.moc"
