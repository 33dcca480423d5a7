// The check overview over the working tables: which riders are still to be checked and in which
// order, the low batteries with their riders, the race filter and the counts, with the marks
// made by real scans (scan processing and rider lookup), and the overview following a rider
// list that is cleared or read in again.
#include "CheckOverview.h"
#include "FakeScanDisplay.h"
#include "RiderLinker.h"
#include "RiderListView.h"
#include "ScanProcessor.h"

#include <QtTest>

namespace {

// Links every unknown transponder, to the start number the script gives for its code.
struct KeypadByCode : Dialogs
{
    // Start number to type for each code, filled by Check::scan from a scan's third field.
    QHash<QString, QString> bibOf;
    // The code being looked up, set by the rider lookup just before LookUp so both answers below
    // are for that code.
    QString asking;
    // Returns choice 1 for a code with a scripted number and 2 for any other.
    int ShowNotification(const QString &, const QString &, int, bool) override
    {
        return bibOf.contains(asking) ? 1 : 2;
    }
    // Returns the scripted number, empty for a code without one, with the second field set to
    // true.
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {bibOf.value(asking), true};
    }
};

// "id;BIB;name;race;licence", an empty BIB left empty.
void addRiders(MemTable &t, const QStringList &riders)
{
    // Opened first, because Insert on a closed table throws.
    t.Open();
    for (const QString &r : riders) {
        const QStringList f = r.split(';');
        t.Insert();
        t.FieldByName("id").SetAsString(f[0]);
        t.FieldByName("BIB").SetAsString(f[1]);
        t.FieldByName("Ridername").SetAsString(f[2]);
        t.FieldByName("RaceName").SetAsString(f[3]);
        // value(4) gives an empty licence when the fifth field is missing, where f[4] would be out
        // of range.
        t.FieldByName("license").SetAsString(f.value(4));
        t.Post();
    }
}

// "code=riderid".
void addLinks(MemTable &t, const QStringList &links)
{
    t.Open();
    for (const QString &l : links) {
        t.Insert();
        t.FieldByName("transpondercode").SetAsString(l.section('=', 0, 0));
        // Everything after the first '=' is written as text into the integer column, which
        // converts it.
        t.FieldByName("riderid").SetAsString(l.section('=', 1));
        t.Post();
    }
}

// The tables after scanning, each "code,battery[,start number typed when asked]" as the
// tester reports it; an unknown code without a number is not linked.
struct Check
{
    // Members are built in declaration order, so the tables, display and dialogs exist before
    // processor and linker take them.
    WorkingTables tables;
    FakeScanDisplay display;
    KeypadByCode dialogs;
    ScanProcessor processor{tables, display};
    RiderLinker linker{tables, display, dialogs};

    Check(const QStringList &riders, const QStringList &links)
    {
        if (!riders.isEmpty())
            addRiders(tables.TableRider, riders);
        if (!links.isEmpty())
            addLinks(tables.TableTransponder, links);
        tables.ScanTable.Open();
        // Each unknown code reaches the linker with `asking` already set, so the keypad answers
        // for that very code.
        processor.SetRiderLookup([this](const QString &code) {
            dialogs.asking = code;
            linker.LookUp(code);
        });
    }
    void scan(const QStringList &scans)
    {
        for (const QString &s : scans) {
            const QStringList f = s.split(',');
            // Only a third field registers a start number; without it the code stays unknown and
            // unlinked.
            if (f.size() > 2)
                dialogs.bibOf.insert(f[0], f[2]);
            // Code and battery go into the third and fifth fields; the other fields are the same
            // for every scan.
            processor.ProcessTesterLine(QStringLiteral("#x,1,%1,120,%2").arg(f[0], f[1]));
        }
    }
};

// Renders each unchecked rider as race/BIB/name/licence, an absent BIB left empty, so whole lists
// compare as strings.
QStringList unchecked(const CheckOverview &o)
{
    QStringList out;
    for (const OverviewRider &r : o.Unchecked())
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(r.RaceName, r.BIB ? QString::number(*r.BIB) : QString(), r.Ridername,
                        r.license);
    return out;
}

// Renders each low-battery scan as code, BIB and rider name, with "-" for an absent BIB or rider.
QStringList lowBattery(const CheckOverview &o)
{
    QStringList out;
    for (const LowBatteryScan &s : o.LowBattery())
        out << QStringLiteral("%1 %2 %3")
                   .arg(s.transpondercode, s.BIB ? QString::number(*s.BIB) : QString("-"),
                        s.rider ? s.rider->Ridername : QString("-"));
    return out;
}

// Seven riders in three races; Gijs has no start number and Dirk and Eva share number 5 in
// different races.
const QStringList threeRaces = {
    "1;7;Anna Smit;Dames;D-07",  "2;3;Bea Kok;Dames;D-03",    "3;12;Carl Bos;Heren;H-12",
    "4;5;Dirk Wit;Heren;H-05",   "5;5;Eva Ros;Junioren;J-05", "6;9;Frank Ham;Junioren;J-09",
    "7;;Gijs Zonder;Heren;H-00",
};
// Carl (rider 3) has two transponders; Frank and Gijs have none.
const QStringList threeRacesLinks = {"A-7=1", "B-3=2", "C-12=3", "C-12B=3", "D-5=4", "E-5=5"};

} // namespace

class TestCheckOverview : public QObject
{
    Q_OBJECT

private slots:
    // In these rows a battery field of 1 is listed as low, while 0 and 2 are not; "X-2,0" is
    // therefore absent from the first row's list.
    void listsRidersToCheckAndLowBatteries_data()
    {
        QTest::addColumn<QStringList>("riders");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QString>("race"); // "*": all races
        QTest::addColumn<QStringList>("races");
        QTest::addColumn<QStringList>("unchecked");
        QTest::addColumn<QStringList>("lowBattery");
        QTest::addColumn<QString>("checkedText");

        QTest::newRow("no riders; a low battery of nobody's transponder")
            << QStringList() << QStringList() << QStringList{"X-1,1", "X-2,0"} << "*"
            << QStringList() << QStringList() << QStringList{"X-1 - -"} << QString();

        // B-3 is linked (OK); Z-9 is linked at the table to start number 9 (NEW); Carl's second
        // transponder is never scanned, his first is; W-1 is unknown and not linked.
        const QStringList scans = {"B-3,0", "Z-9,1,9", "C-12,1", "W-1,1", "E-5,2"};
        // Checked are Bea (B-3), Frank (Z-9, linked at the table), Carl (C-12) and Eva (E-5), so 4
        // of 7; Anna, Gijs and Dirk remain, Gijs before Dirk because a missing number sorts first.
        QTest::newRow("three races, OK and NEW, in rider order")
            << threeRaces << threeRacesLinks << scans << "*"
            << QStringList{"Dames", "Heren", "Junioren"}
            << QStringList{"Dames/7/Anna Smit/D-07", "Heren//Gijs Zonder/H-00",
                           "Heren/5/Dirk Wit/H-05"}
            << QStringList{"C-12 12 Carl Bos", "Z-9 9 Frank Ham", "W-1 - -"}
            << "Gecontroleerd: 4 van 7";
        // The filter drops Frank's Z-9 but keeps W-1, which belongs to no rider, and the checked
        // count still covers all seven riders.
        QTest::newRow("one race: its riders, and low batteries of no known rider")
            << threeRaces << threeRacesLinks << scans << "Heren"
            << QStringList{"Dames", "Heren", "Junioren"}
            << QStringList{"Heren//Gijs Zonder/H-00", "Heren/5/Dirk Wit/H-05"}
            << QStringList{"C-12 12 Carl Bos", "W-1 - -"} << "Gecontroleerd: 4 van 7";
        QTest::newRow("a race nobody starts in")
            << threeRaces << threeRacesLinks << scans << "Veteranen"
            << QStringList{"Dames", "Heren", "Junioren"} << QStringList() << QStringList{"W-1 - -"}
            << "Gecontroleerd: 4 van 7";
        QTest::newRow("everyone checked")
            << threeRaces.mid(0, 2) << threeRacesLinks.mid(0, 2) << QStringList{"A-7,0", "B-3,0"}
            << "*" << QStringList{"Dames"} << QStringList() << QStringList()
            << "Gecontroleerd: 2 van 2";
        // An empty race is a race of its own, listed as ""; within it the riders follow their
        // numbers, so Kees (1) comes before Piet (2).
        QTest::newRow("riders without a race")
            << QStringList{"1;2;Piet;", "2;1;Kees;"} << QStringList() << QStringList() << ""
            << QStringList{""} << QStringList{"/1/Kees/", "/2/Piet/"} << QStringList()
            << "Gecontroleerd: 0 van 2";
    }

    void listsRidersToCheckAndLowBatteries()
    {
        QFETCH(QStringList, riders);
        QFETCH(QStringList, links);
        QFETCH(QStringList, scans);
        QFETCH(QString, race);
        QFETCH(QStringList, races);
        QFETCH(QStringList, unchecked);
        QFETCH(QStringList, lowBattery);
        QFETCH(QString, checkedText);

        Check check(riders, links);
        check.scan(scans);
        CheckOverview overview(check.tables);
        // "*" becomes no filter at all; any other text, the empty string included, filters on that
        // race.
        overview.SetRaceFilter(race == "*" ? std::nullopt : std::optional<QString>(race));
        QCOMPARE(overview.Races(), races);
        QCOMPARE(::unchecked(overview), unchecked);
        QCOMPARE(::lowBattery(overview), lowBattery);
        QCOMPARE(overview.CheckedText(), checkedText);
    }

    void followsScansClearingAndReadingInAgain()
    {
        Check check(threeRaces, threeRacesLinks);
        CheckOverview overview(check.tables);
        overview.SetRaceFilter(QStringLiteral("Dames"));
        QCOMPARE(::unchecked(overview),
                 (QStringList{"Dames/3/Bea Kok/D-03", "Dames/7/Anna Smit/D-07"}));

        check.scan({"A-7,1"});
        // The overview follows the tables on a later event pass, so its lists are waited for.
        QTRY_COMPARE(::unchecked(overview), QStringList{"Dames/3/Bea Kok/D-03"});
        QCOMPARE(::lowBattery(overview), QStringList{"A-7 7 Anna Smit"});
        // The count covers all seven riders although only Dames is shown.
        QCOMPARE(overview.CheckedText(), "Gecontroleerd: 1 van 7");

        ClearRiders(check.tables);
        QTRY_COMPARE(overview.CheckedText(), QString());
        QCOMPARE(::unchecked(overview), QStringList());
        QCOMPARE(overview.Races(), QStringList());
        // Nobody's now: the scan stays, without its rider.
        QCOMPARE(::lowBattery(overview), QStringList{"A-7 7 -"});

        // Read in again as an import does; the chosen race still applies.
        {
            // The BulkLoad lives only for this block, so it has ended before the links are added.
            MemTable::BulkLoad bulk(check.tables.TableRider);
            addRiders(check.tables.TableRider, threeRaces);
        }
        addLinks(check.tables.TableTransponder, threeRacesLinks);
        // The re-read riders start unchecked, yet the surviving A-7 scan finds Anna again through
        // the re-added link.
        QTRY_COMPARE(overview.CheckedText(), "Gecontroleerd: 0 van 7");
        QCOMPARE(overview.RaceFilter(), std::optional<QString>("Dames"));
        QCOMPARE(::unchecked(overview),
                 (QStringList{"Dames/3/Bea Kok/D-03", "Dames/7/Anna Smit/D-07"}));
        QCOMPARE(::lowBattery(overview), QStringList{"A-7 7 Anna Smit"});
    }

    // 180 inserts and a move give no Changed signal while they happen and exactly one afterwards;
    // the 250 ms waits give any late refresh time to show.
    void manyChangesAtOnceAreOneRefresh()
    {
        WorkingTables tables;
        tables.TableRider.Open();
        CheckOverview overview(tables);
        int refreshes = 0;
        connect(&overview, &CheckOverview::Changed, [&] { ++refreshes; });
        QStringList riders;
        for (int i = 1; i <= 180; ++i)
            riders << QStringLiteral("%1;%1;Renner %1;Heren").arg(i);
        addRiders(tables.TableRider, riders);
        tables.TableRider.First();
        QCOMPARE(refreshes, 0); // nothing is made inside the changes
        QTRY_COMPARE(overview.RiderCount(), 180);
        QTest::qWait(250);
        QCOMPARE(refreshes, 1);

        // Moving through the riders changes no list.
        tables.TableRider.Locate("BIB", 12);
        tables.TableRider.Last();
        QTest::qWait(250);
        QCOMPARE(refreshes, 1);
    }

    void aRiderChosenInTheListBecomesTheCurrentRider()
    {
        Check check(threeRaces, threeRacesLinks);
        CheckOverview overview(check.tables);
        // With no filter and no scans the unchecked list runs Bea, Anna, Gijs, Dirk, so index 3 is
        // Dirk.
        const OverviewRider dirk = overview.Unchecked()[3];
        QCOMPARE(dirk.Ridername, "Dirk Wit");
        // The cursor starts on row 0, so SelectRider has to move it.
        check.tables.TableRider.First();

        // A rider inserted before him moves him one row down; he is found all the same.
        addRiders(check.tables.TableRider, {"8;1;Aart Vos;Heren"});
        // Dirk is found and made current even though his row index changed after the list was
        // built.
        QVERIFY(overview.SelectRider(dirk));
        QCOMPARE(check.tables.TableRider.FieldByName("Ridername").AsString(), "Dirk Wit");

        ClearRiders(check.tables);
        // With the riders gone there is no row to select, so SelectRider returns false.
        QVERIFY(!overview.SelectRider(dirk));
    }
};

QTEST_MAIN(TestCheckOverview)
#include "tst_checkoverview.moc"
