/*
 * Tests ScanProcessor::ProcessTesterLine on tester lines of the form
 * "#x,<n>,<code>,<signal>,<battery>", plus the "#no chipx" handshake. Scanner bundles the tables,
 * a fake display that records calls and the processor. LinkedScanner also hooks a RiderLinker in
 * through SetRiderLookup, with dialogs that always say yes. The tests cover what is shown, stored
 * and counted, and how the signal and battery fields are parsed and clamped. They also cover the
 * exception raised at each failing step, the column limits on long codes, the screen timer's reset
 * and the hits ceiling. Finally, they check a closed or cleared list and lines that arrive
 * re-entrantly during a lookup.
 */
#include "FakeScanDisplay.h"
#include "RiderLinker.h"
#include "ScanProcessor.h"
#include "TesterError.h"

#include <QtTest>

using Battery = ScanDisplay::Battery;

namespace {

// Only the scan table is opened. The rider and link tables stay closed unless a test opens them.
struct Scanner
{
    WorkingTables tables;
    FakeScanDisplay display;
    ScanProcessor processor{tables, display};

    Scanner() { tables.ScanTable.Open(); }

    // Feeds one line, exactly as received, to the processor.
    void line(const QString &text) { processor.ProcessTesterLine(text); }

    // Makes the row of the code current; false when there is none.
    bool row(const QString &code) { return tables.ScanTable.Locate("transpondercode", code); }
    // Reads a field of the scan table's current row, so it depends on the last row call.
    MemTable::Field field(const char *name) { return tables.ScanTable.FieldByName(name); }
};

// Says yes to every question and types one start number on the keypad.
struct KeypadDialogs : Dialogs
{
    // Text the keypad returns, always as confirmed.
    QString number;
    // Counts questions, so tests can tell how many times an unknown code triggered a lookup.
    int questions = 0;
    int ShowNotification(const QString &, const QString &, int, bool) override
    {
        ++questions;
        return 1;
    }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        return {number, true};
    }
};

// Scan processing with the rider lookup hooked in, as the window runs it: rider 1 (start
// number 7) owns SEVEN, rider 2 (start number 12) owns TWELVE and a code of twelve characters.
struct LinkedScanner : Scanner
{
    KeypadDialogs dialogs;
    RiderLinker linker{tables, display, dialogs};

    LinkedScanner()
    {
        // The processor hands every code it looks up to the linker. SEVEN is linked to rider 1
        // (BIB 7), and TWELVE and the twelve-character LONGLINKED12 are linked to rider 2 (BIB
        // 12).
        processor.SetRiderLookup([this](const QString &code) { linker.LookUp(code); });
        MemTable &r = tables.TableRider;
        r.Open();
        for (int id : {1, 2}) {
            r.Insert();
            r.FieldByName("id").SetAsInteger(id);
            r.FieldByName("BIB").SetAsInteger(id == 1 ? 7 : 12);
            r.FieldByName("Ridername").SetAsString(id == 1 ? "Bram Jansen" : "Cees Bakker");
            r.Post();
        }
        MemTable &l = tables.TableTransponder;
        l.Open();
        for (auto [code, rider] : {std::pair{"SEVEN", 1}, {"TWELVE", 2}, {"LONGLINKED12", 2}}) {
            l.Insert();
            l.FieldByName("transpondercode").SetAsString(code);
            l.FieldByName("riderid").SetAsInteger(rider);
            l.Post();
        }
    }

    // Every scan row as "code hits BIB remark", sorted.
    QStringList scanRows()
    {
        MemTable &t = tables.ScanTable;
        QStringList rows;
        // Reads cells by row index through ValueAt, so the table's current row is not moved. Each
        // row is trimmed, so an empty BIB or remark at the end disappears, and rows are sorted so
        // storage order does not matter.
        for (int r = 0; r < t.RecordCount(); ++r) {
            QStringList cells;
            for (const char *c : {"transpondercode", "hits", "BIB", "ScanRemark"})
                cells << MemTable::DisplayText(t.ValueAt(r, t.ColumnIndex(c)));
            rows << cells.join(' ').trimmed();
        }
        rows.sort();
        return rows;
    }
};

} // namespace

class TestScanProcessor : public QObject
{
    Q_OBJECT

private slots:
    void aNewTransponderIsShownStoredAndCountedOnce()
    {
        Scanner s;
        s.display.riderName = "old";
        // The battery flag 0 gives the Good picture and BatteryOK true. The signal 120 is shown as
        // the level and stored as the signal, and the rider name left from before is cleared.
        s.line("#x,1,AB-12345,120,0");
        QCOMPARE(s.display.code, QString("AB-12345"));
        QCOMPARE(s.display.battery, Battery::Good);
        QCOMPARE(s.display.level, 120);
        QCOMPARE(s.display.riderName, QString());
        QCOMPARE(s.display.count, QString("Aantal Transponders: 1"));
        QCOMPARE(s.processor.LastTransponder(), QString("AB-12345"));
        QVERIFY(s.row("AB-12345"));
        QCOMPARE(s.field("hits").AsInteger(), 1);
        QCOMPARE(s.field("BatteryOK").AsBoolean(), true);
        QCOMPARE(s.field("signal").AsInteger(), 120);
        QVERIFY(!s.field("lastscan").IsNull());
        // Processing a scan is bracketed by stopping the screen timer first and restarting it
        // last.
        QCOMPARE(s.display.calls.first(), QString("screenTimer-"));
        QCOMPARE(s.display.calls.last(), QString("screenTimer+"));

        // The same answer 500 ms later rewrites only the code.
        s.display.calls.clear();
        s.display.code = "reset";
        s.line("#x,1,AB-12345,99,1");
        QCOMPARE(s.display.calls, QStringList({"screenTimer-", "code", "screenTimer+"}));
        QCOMPARE(s.display.code, QString("AB-12345"));
        QVERIFY(s.row("AB-12345"));
        QCOMPARE(s.field("hits").AsInteger(), 1);
        QCOMPARE(s.tables.ScanTable.RecordCount(), 1);
    }

    void aTransponderBackAfterAnotherCountsAgainAndKeepsItsFirstReadings()
    {
        Scanner s;
        s.line("#x,1,AB-12345,120,0");
        QVERIFY(s.row("AB-12345"));
        // An old lastscan is written so the later comparison proves that the return refreshed it.
        const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
        s.tables.ScanTable.Edit();
        s.field("lastscan").SetAsDateTime(old);
        s.tables.ScanTable.Post();

        // Once CD has come in between, AB counts as new again. Its display shows the new reading
        // (flag 1 gives Low, level 200), while the stored BatteryOK and signal keep the first
        // reading, true and 120.
        s.line("#x,1,CD-1,50,0");
        s.line("#x,1,AB-12345,200,1");
        QCOMPARE(s.display.battery, Battery::Low);
        QCOMPARE(s.display.level, 200);
        QCOMPARE(s.display.count, QString("Aantal Transponders: 2"));
        // The scanned row is current, so the grid marks it.
        QCOMPARE(s.field("transpondercode").AsString(), QString("AB-12345"));
        QCOMPARE(s.field("hits").AsInteger(), 2);
        QVERIFY(s.field("lastscan").AsDateTime() > old);
        QCOMPARE(s.field("BatteryOK").AsBoolean(), true);
        QCOMPARE(s.field("signal").AsInteger(), 120);
    }

    void theBatteryFlagPicksThePictureAndTheStoredState_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<Battery>("picture");
        QTest::addColumn<QVariant>("batteryOK"); // invalid: left empty

        // The flag is trimmed and then compared exactly: "0" is Good and stores true, and "1" is
        // Low and stores false. Anything else, including "01" and an empty flag, shows Unknown and
        // leaves BatteryOK null.
        QTest::newRow("0 is good") << "0" << Battery::Good << QVariant(true);
        QTest::newRow("1 is low") << "1" << Battery::Low << QVariant(false);
        QTest::newRow("spaces around count") << " 1 " << Battery::Low << QVariant(false);
        QTest::newRow("a tab before counts") << "\t0" << Battery::Good << QVariant(true);
        QTest::newRow("2 is unknown") << "2" << Battery::Unknown << QVariant();
        QTest::newRow("01 is unknown") << "01" << Battery::Unknown << QVariant();
        QTest::newRow("empty is unknown") << "" << Battery::Unknown << QVariant();
    }

    void theBatteryFlagPicksThePictureAndTheStoredState()
    {
        QFETCH(QString, flag);
        QFETCH(Battery, picture);
        QFETCH(QVariant, batteryOK);
        Scanner s;
        // The display starts at Good, so the Unknown rows show that the picture is actively reset.
        s.display.battery = Battery::Good;
        s.line("#x,1,AB," + QString("7,") + flag);
        QCOMPARE(s.display.battery, picture);
        QVERIFY(s.row("AB"));
        QCOMPARE(s.field("BatteryOK").IsNull(), !batteryOK.isValid());
        if (batteryOK.isValid())
            QCOMPARE(s.field("BatteryOK").AsBoolean(), batteryOK.toBool());
    }

    void theLevelIsClampedWhileTheSignalIsStoredAsSent_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("stored"); // -1: the row does not fit and is dropped

        // The shown level is limited to 0..230, so 250 and 70000 show 230 and -5 shows 0. The
        // stored signal is kept as sent as long as it fits 0..65535; otherwise the row is dropped.
        // Spaces and a plus sign are accepted.
        QTest::newRow("in range") << "120" << 120 << 120;
        QTest::newRow("above the bar") << "250" << 230 << 250;
        QTest::newRow("spaces around") << " 7 " << 7 << 7;
        QTest::newRow("plus sign") << "+12" << 12 << 12;
        QTest::newRow("zero") << "0" << 0 << 0;
        QTest::newRow("below zero") << "-5" << 0 << -1;
        QTest::newRow("beyond 16 bits") << "70000" << 230 << -1;
    }

    void theLevelIsClampedWhileTheSignalIsStoredAsSent()
    {
        QFETCH(QString, signal);
        QFETCH(int, level);
        QFETCH(int, stored);
        Scanner s;
        s.line("#x,1,AB," + signal + ",0");
        QCOMPARE(s.display.level, level);
        QCOMPARE(s.row("AB"), stored >= 0);
        if (stored >= 0) {
            QCOMPARE(s.field("signal").AsInteger(), stored);
            QCOMPARE(s.display.count, QString("Aantal Transponders: 1"));
        } else {
            QCOMPARE(s.display.count, QString("Aantal Transponders: ---"));
            QCOMPARE(s.tables.ScanTable.GetState(), MemTable::State::Browse);
        }
        QCOMPARE(s.processor.LastTransponder(), QString("AB"));
        QVERIFY(s.display.screenTimer);
    }

    void aBadLineFailsAtItsStepAndKeepsWhatCameBefore_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code"); // label after the failure

        // The index in each message is the first field read that is missing: 0 is the marker, 2
        // the code (field 1 is never read) and 4 the battery. The code is shown before the signal
        // is parsed, so later failures keep "AB" on the label. Signal messages quote the trimmed
        // text, which is why " " reports '' and an eleven-digit number overflows 32-bit parsing.
        QTest::newRow("empty line") << ""
                                    << "List index out of bounds (0)"
                                    << "";
        QTest::newRow("marker only") << "#x"
                                     << "List index out of bounds (2)"
                                     << "";
        QTest::newRow("no code") << "#x,1"
                                 << "List index out of bounds (2)"
                                 << "";
        QTest::newRow("no battery") << "#x,1,AB,12"
                                    << "List index out of bounds (4)"
                                    << "AB";
        QTest::newRow("signal not a number") << "#x,1,AB,twelve,0"
                                             << "'twelve' is geen geldig geheel getal"
                                             << "AB";
        QTest::newRow("empty signal") << "#x,1,AB, ,0"
                                      << "'' is geen geldig geheel getal"
                                      << "AB";
        QTest::newRow("space inside the signal") << "#x,1,AB,1 2,0"
                                                 << "'1 2' is geen geldig geheel getal"
                                                 << "AB";
        QTest::newRow("signal beyond 32 bits") << "#x,1,AB,99999999999,0"
                                               << "'99999999999' is geen geldig geheel getal"
                                               << "AB";
    }

    void aBadLineFailsAtItsStepAndKeepsWhatCameBefore()
    {
        QFETCH(QString, line);
        QFETCH(QString, message);
        QFETCH(QString, code);
        Scanner s;
        try {
            s.line(line);
            QFAIL("no error");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromStdString(e.what()), message);
        }
        QCOMPARE(s.display.code, code);
        // A failed line sets no last transponder, stores no row, and leaves the screen timer
        // stopped because the restart is never reached.
        QCOMPARE(s.processor.LastTransponder(), QString());
        QVERIFY(!s.display.screenTimer);
        QCOMPARE(s.display.calls.first(), QString("screenTimer-"));
        QCOMPARE(s.tables.ScanTable.RecordCount(), 0);
    }

    void aLineThatIsNoScanOnlyRestartsTheDisplayPeriod_data()
    {
        QTest::addColumn<QString>("line");
        // The marker must be exactly "#x", and the handshake must be the whole line "#no chipx".
        // Other lines only stop and restart the screen timer, store nothing and do not connect the
        // reader.
        QTest::newRow("marker in capitals") << "#X,1,AB,1,0";
        QTest::newRow("marker with a space") << "#x ,1,AB,1,0";
        QTest::newRow("other text") << "hello";
        QTest::newRow("two handshakes in one line") << "#no chipx\r\n#no chipx";
        QTest::newRow("handshake with more") << "#no chipx,1";
    }

    void aLineThatIsNoScanOnlyRestartsTheDisplayPeriod()
    {
        QFETCH(QString, line);
        Scanner s;
        s.line(line);
        QCOMPARE(s.display.calls, QStringList({"screenTimer-", "screenTimer+"}));
        QCOMPARE(s.tables.ScanTable.RecordCount(), 0);
        QVERIFY(!s.processor.ReaderConnected());
    }

    // The first handshake connects the reader and sets the button's caption and pressed picture,
    // without touching the screen timer. A second handshake makes no display call at all.
    void theHandshakeConnectsOnceAndIsOtherwiseIgnored()
    {
        Scanner s;
        s.line("#no chipx");
        QVERIFY(s.processor.ReaderConnected());
        QCOMPARE(s.display.calls, QStringList({"caption", "pressedPicture"}));
        QCOMPARE(s.display.caption, QString("Start controleren transponders"));
        s.display.calls.clear();
        s.line("#no chipx");
        QVERIFY(s.display.calls.isEmpty());
    }

    // Codes are not trimmed, so " AB" gets its own row and becomes the last transponder.
    void aCodeWithALeadingSpaceIsAnotherCode()
    {
        Scanner s;
        s.line("#x,1,AB,1,0");
        s.line("#x,1, AB,1,0");
        QCOMPARE(s.display.code, QString(" AB"));
        QCOMPARE(s.processor.LastTransponder(), QString(" AB"));
        QCOMPARE(s.tables.ScanTable.RecordCount(), 2);
        QVERIFY(s.row(" AB"));
    }

    // Fields are split as quoted CSV: commas inside quotes stay in the field and the quotes are
    // removed. Here "1,2" is field 1 and "A,B" is the code.
    void quotedFieldsArriveWithoutTheirQuotes()
    {
        Scanner s;
        s.line("#x,\"1,2\",\"A,B\",\"12\",\"0\"");
        QCOMPARE(s.display.code, QString("A,B"));
        QCOMPARE(s.display.level, 12);
        QCOMPARE(s.display.battery, Battery::Good);
        QVERIFY(s.row("A,B"));
    }

    // The 300-character code is shown in full, kept as the last transponder cut to 255 characters,
    // and stored in the scan list cut to 10 characters.
    void longCodesAreKeptCutToTheirLimits()
    {
        Scanner s;
        const QString longCode(300, 'C');
        s.line("#x,1," + longCode + ",1,0");
        QCOMPARE(s.display.code, longCode);
        QCOMPARE(s.processor.LastTransponder(), QString(255, 'C'));
        QVERIFY(s.row(QString(10, 'C'))); // the scan list holds ten characters
    }

    void theStartNumberGoesOnlyToTheScannedCodesRow_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("shown"); // the rider is shown whether or not the row was stored
        // TWELVE is known, so the linker writes BIB 12 to its new row. When 70000 refuses TWELVE's
        // row, rider 2 is still shown, but SEVEN's row, which is current then, keeps its own BIB
        // 7.
        QTest::newRow("stored row")
            << QStringList{"#x,1,TWELVE,10,0"} << QStringList{"TWELVE 1 12"} << "Cees Bakker";
        // A signal outside 0..65535 refuses the new row; the row current then is another's.
        QTest::newRow("refused row after another transponder")
            << QStringList{"#x,1,SEVEN,10,0", "#x,1,TWELVE,70000,0"} << QStringList{"SEVEN 1 7"}
            << "Cees Bakker";
        QTest::newRow("refused row on an empty list")
            << QStringList{"#x,1,TWELVE,70000,0"} << QStringList{} << "Cees Bakker";
    }

    void theStartNumberGoesOnlyToTheScannedCodesRow()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, rows);
        QFETCH(QString, shown);
        LinkedScanner s;
        for (const QString &l : lines)
            s.line(l);
        QCOMPARE(s.scanRows(), rows);
        QCOMPARE(s.display.riderName, shown);
        // The refused insert must not leave the scan table in an insert or edit state.
        QCOMPARE(s.tables.ScanTable.GetState(), MemTable::State::Browse);
    }

    void aCodeLongerThanTheColumnIsFoundAgainAsStored_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("typed"); // on the keypad, for an unknown code
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("questions");
        const QString code = "#x,1,ABCDEFGHIJKL,10,0";
        const QString other = "#x,1,SEVEN,10,0";
        // ABCDEFGHIJKL is stored as ABCDEFGHIJ and found again on each return, so its three
        // arrivals make one row with 3 hits. Each return after SEVEN counts as new, so the unknown
        // code triggers the question 3 times; the keypad's 12 adds BIB 12 and the remark to that
        // row.
        QTest::newRow("counted in one row")
            << QStringList{code, other, code, other, code} << "12"
            << QStringList{"ABCDEFGHIJ 3 12 New transponder", "SEVEN 2 7"}
            << "Aantal Transponders: 2" << 3;
        // The link is stored under the full twelve-character code, and it matches without a
        // question, so BIB 12 reaches the cut row LONGLINKED.
        QTest::newRow("its link matches")
            << QStringList{"#x,1,LONGLINKED12,10,0", other, "#x,1,LONGLINKED12,10,0"} << ""
            << QStringList{"LONGLINKED 2 12", "SEVEN 1 7"} << "Aantal Transponders: 2" << 0;
        QTest::newRow("a keypad link reaches its row")
            << QStringList{code} << "7" << QStringList{"ABCDEFGHIJ 1 7 New transponder"}
            << "Aantal Transponders: 1" << 1;
    }

    void aCodeLongerThanTheColumnIsFoundAgainAsStored()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, count);
        QFETCH(int, questions);
        LinkedScanner s;
        s.dialogs.number = typed;
        for (const QString &l : lines)
            s.line(l);
        QCOMPARE(s.scanRows(), rows);
        QCOMPARE(s.display.count, count);
        QCOMPARE(s.dialogs.questions, questions);
        // The label always shows the code from the last line in full, as received.
        QCOMPARE(s.display.code, lines.last().split(',')[2]); // shown as received
    }

    void theDisplayResetsAPeriodAfterTheLastScanLine()
    {
        Scanner s;
        // The fake display calls ScreenTimerTimer once the screen timer has run for 200 ms after
        // its last start.
        s.display.hookScreenTimer(200, [&] { s.processor.ScreenTimerTimer(); });
        s.line("#x,1,AB,120,0");
        s.display.riderName = "Jan";
        s.display.riderBib = "12";
        // Repeated answers keep it showing; the handshake does not.
        QTest::qWait(120);
        s.line("#x,1,AB,120,0");
        QTest::qWait(120);
        QCOMPARE(s.display.code, QString("AB"));
        s.line("#no chipx");
        QTRY_COMPARE(s.display.code, QString("Wacht op scan"));
        // The reset clears the battery picture, level, rider and BIB, stops the timer and keeps
        // the last transponder.
        QCOMPARE(s.display.battery, Battery::Unknown);
        QCOMPARE(s.display.level, 0);
        QCOMPARE(s.display.riderName, QString());
        QCOMPARE(s.display.riderBib, QString());
        QVERIFY(!s.display.screenTimer);
        QCOMPARE(s.processor.LastTransponder(), QString("AB"));

        // The last transponder back on the tester: only its code shows.
        s.line("#x,1,AB,120,0");
        QCOMPARE(s.display.code, QString("AB"));
        QCOMPARE(s.display.battery, Battery::Unknown);
        QCOMPARE(s.display.level, 0);
        QVERIFY(s.row("AB"));
        QCOMPARE(s.field("hits").AsInteger(), 1);
    }

    void hitsStopAt32767WithoutAWord()
    {
        Scanner s;
        int lookups = 0;
        // A link row for ZZ makes the link table non-empty, which the lookup needs before it runs
        // at all.
        s.tables.TableTransponder.Open();
        s.tables.TableTransponder.Insert();
        s.tables.TableTransponder.FieldByName("transpondercode").SetAsString("ZZ");
        s.tables.TableTransponder.Post();
        s.processor.SetRiderLookup([&](const QString &) { ++lookups; });
        s.line("#x,1,AB,1,0");
        QVERIFY(s.row("AB"));
        s.tables.ScanTable.Edit();
        // With hits at 32767 and CD in between, AB's return would count again. Instead hits stays
        // at 32767, the table returns to Browse, and the count label, preset to "unchanged", is
        // not rewritten.
        s.field("hits").SetAsInteger(32767);
        s.tables.ScanTable.Post();
        s.line("#x,1,CD,1,0");
        s.display.count = "unchanged";

        s.line("#x,1,AB,1,0");
        QVERIFY(s.row("AB"));
        QCOMPARE(s.field("hits").AsInteger(), 32767);
        QCOMPARE(s.tables.ScanTable.GetState(), MemTable::State::Browse);
        QCOMPARE(s.display.count, QString("unchanged"));
        // The three lookups are for AB, CD and AB.
        QCOMPARE(lookups, 3); // the lookup still runs
        QVERIFY(s.display.screenTimer);
    }

    void aClosedScanListIsLeftAlone()
    {
        Scanner s;
        // With the list closed, the code and last transponder still update, and the count shows
        // "---". Reopening the list shows that no row was added.
        s.tables.ScanTable.Close();
        s.line("#x,1,AB,1,0");
        QCOMPARE(s.display.code, QString("AB"));
        QCOMPARE(s.processor.LastTransponder(), QString("AB"));
        QCOMPARE(s.display.count, QString("Aantal Transponders: ---"));
        s.tables.ScanTable.Open();
        QCOMPARE(s.tables.ScanTable.RecordCount(), 0);
    }

    void clearingTheListKeepsTheLastTransponder()
    {
        Scanner s;
        s.line("#x,1,AB,1,0");
        s.line("#x,1,CD,1,0");
        // Clearing empties the rows but keeps the list open, and keeps both the code label and the
        // last transponder. The repeated CD is therefore not new and adds no row until AB comes in
        // between.
        s.processor.MenuItemClearScannedClick();
        QCOMPARE(s.tables.ScanTable.RecordCount(), 0);
        QVERIFY(s.tables.ScanTable.Active());
        QCOMPARE(s.display.count, QString("Aantal Transponders: 0"));
        QCOMPARE(s.display.code, QString("CD"));

        s.line("#x,1,CD,1,0"); // not new: no row
        QCOMPARE(s.tables.ScanTable.RecordCount(), 0);
        s.line("#x,1,AB,1,0");
        s.line("#x,1,CD,1,0");
        QCOMPARE(s.tables.ScanTable.RecordCount(), 2);

        // Clearing a closed list leaves it closed and still sets the count to 0.
        s.tables.ScanTable.Close();
        s.processor.MenuItemClearScannedClick();
        QVERIFY(!s.tables.ScanTable.Active());
        QCOMPARE(s.display.count, QString("Aantal Transponders: 0"));
    }

    void theRiderLookupRunsForNewTranspondersOnlyWhenLinksExist()
    {
        Scanner s;
        QStringList looked;
        s.processor.SetRiderLookup([&](const QString &code) { looked << code; });
        // The lookup needs a non-empty link table and a code different from the last one. The
        // first AB has no links, the second AB and the second CD are repeats, and only the first
        // CD qualifies.
        s.line("#x,1,AB,1,0");
        QVERIFY(looked.isEmpty()); // no links

        s.tables.TableTransponder.Open();
        s.tables.TableTransponder.Insert();
        s.tables.TableTransponder.FieldByName("transpondercode").SetAsString("AB");
        s.tables.TableTransponder.Post();
        s.line("#x,1,AB,1,0"); // repeated
        s.line("#x,1,CD,1,0");
        s.line("#x,1,CD,1,0");
        QCOMPARE(looked, QStringList({"CD"}));
    }

    // Lines processed inside the lookup for AA are complete on their own. The repeated AA only
    // rewrites the label. BB runs its own lookup, stores its row and is current when the nested
    // line returns, and the outer line's remaining steps keep that state.
    void aLineProcessedDuringTheLookupIsCompleteOnItsOwn()
    {
        // The lookup may show a dialog during which other answers arrive.
        Scanner s;
        s.tables.TableTransponder.Open();
        s.tables.TableTransponder.Insert();
        s.tables.TableTransponder.FieldByName("transpondercode").SetAsString("link");
        s.tables.TableTransponder.Post();
        QStringList looked;
        s.processor.SetRiderLookup([&](const QString &code) {
            looked << code;
            if (code == "AA") {
                s.line("#x,1,AA,1,0"); // same code: only the label
                s.line("#x,1,BB,60,1");
                QCOMPARE(s.field("transpondercode").AsString(), QString("BB"));
            }
        });
        s.line("#x,1,AA,50,0");
        QCOMPARE(looked, QStringList({"AA", "BB"}));
        QCOMPARE(s.processor.LastTransponder(), QString("BB"));
        QCOMPARE(s.tables.ScanTable.RecordCount(), 2);
        QCOMPARE(s.display.count, QString("Aantal Transponders: 2"));
        QVERIFY(s.display.screenTimer);
    }
};

// Runs without a GUI application object, which is enough because the display here is a fake.
QTEST_GUILESS_MAIN(TestScanProcessor)
#include "tst_scanprocessor.moc"
