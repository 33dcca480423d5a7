/*
 * Tests RiderLinker::LookUp with in-memory tables, a fake display and scripted dialogs. Fixture
 * fills in riders and links, and its scan method adds the scan row before the lookup, as scan
 * processing does. A known code marks its rider OK, shows the rider and writes the BIB to the scan
 * row without asking anything. An unknown code asks a question and then opens a keypad; a valid
 * start number marks the matching rider NEW and writes the BIB and "New transponder" to the code's
 * own row, but stores no link. whileQuestionOpen lets a test add scans while the question is open.
 */
#include "FakeScanDisplay.h"
#include "RiderLinker.h"

#include <QtTest>

namespace {

// Answers the question and the keypad from a script, and can run "nested" work while a dialog
// is open, the way lines arriving during a modal dialog do.
struct ScriptedDialogs : Dialogs
{
    // Value returned by the question. As unknownCode_data shows, 1 leads on to the keypad and 2
    // ends the lookup with nothing changed.
    int answer = 1;
    // Keypad result, holding the typed text and whether it was confirmed; false plays a cancelled
    // keypad.
    TNumericInPutResult number{QString(), true};
    // Work run while the question is "open". std::exchange clears it before the call, so it runs
    // at most once even if the nested work asks another question.
    std::function<void()> whileQuestionOpen;
    // One entry per dialog call, with all its arguments joined by colons. Booleans appear as 1 or
    // 0, as the expected strings show.
    QStringList calls;

    int ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                         bool ErrorSound) override
    {
        calls << QStringLiteral("question:%1:%2:%3:%4")
                     .arg(Header, Tekst)
                     .arg(ButtonType)
                     .arg(ErrorSound);
        if (whileQuestionOpen)
            std::exchange(whileQuestionOpen, nullptr)();
        return answer;
    }
    TNumericInPutResult ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                         bool CurrencyInput, const QString &Header) override
    {
        calls << QStringLiteral("keypad:%1:%2:%3:%4")
                     .arg(DefaultText)
                     .arg(MaskInput)
                     .arg(CurrencyInput)
                     .arg(Header);
        return number;
    }
};

// Adds and posts one rider row. The BIB is a QVariant, and checked is written only when a
// non-empty value is given.
void addRider(MemTable &t, int id, QVariant bib, const QString &name, const QString &race,
              const QString &checked = QString())
{
    t.Insert();
    t.FieldByName("id").SetAsInteger(id);
    t.FieldByName("BIB").SetAsVariant(bib);
    t.FieldByName("Ridername").SetAsString(name);
    t.FieldByName("RaceName").SetAsString(race);
    if (!checked.isEmpty())
        t.FieldByName("checked").SetAsString(checked);
    t.Post();
}

// Adds one scan row with a single hit, the state of a freshly scanned code.
void addScan(MemTable &t, const QString &code)
{
    t.Insert();
    t.FieldByName("transpondercode").SetAsString(code);
    t.FieldByName("hits").SetAsInteger(1);
    t.Post();
}

struct Fixture
{
    WorkingTables tables;
    FakeScanDisplay display;
    ScriptedDialogs dialogs;
    // Members are built in declaration order, so the tables, display and dialogs exist before the
    // linker takes them by reference.
    RiderLinker linker{tables, display, dialogs};

    Fixture()
    {
        MemTable &r = tables.TableRider;
        r.Open();
        // Riders 1 and 2 share BIB 7 in different races, and rider 3, BIB 12, is already marked
        // NEW. For 7, unknownCode_data expects Ada de Vries of race Amateurs.
        addRider(r, 1, 7, "Bram Jansen", "Senioren");
        addRider(r, 2, 7, "Ada de Vries", "Amateurs");
        addRider(r, 3, 12, "Cees Bakker", "Senioren", "NEW");
        MemTable &l = tables.TableTransponder;
        l.Open();
        l.Insert();
        l.FieldByName("transpondercode").SetAsString("KNOWN1");
        l.FieldByName("riderid").SetAsInteger(3);
        l.Post();
        l.Insert();
        // ORPHAN points at rider 99, which is not in the rider table.
        l.FieldByName("transpondercode").SetAsString("ORPHAN");
        l.FieldByName("riderid").SetAsInteger(99);
        l.Post();
        tables.ScanTable.Open();
    }

    // Scans a code the way scan processing does: its row is current when the lookup runs.
    void scan(const QString &code)
    {
        // The row is appended first, so it is the current row when LookUp runs.
        addScan(tables.ScanTable, code);
        linker.LookUp(code);
    }

    QString checked(int id)
    {
        tables.TableRider.Locate("id", id);
        return tables.TableRider.FieldByName("checked").AsString();
    }

    QString scanRow(const QString &code)
    {
        MemTable &s = tables.ScanTable;
        // Returns "-" when the list is closed or the code has no row. A row with neither BIB nor
        // remark reads "/".
        if (!s.Active() || !s.Locate("transpondercode", code))
            return "-";
        return s.FieldByName("BIB").AsString() + "/" + s.FieldByName("ScanRemark").AsString();
    }
};

} // namespace

class TestRiderLinker : public QObject
{
    Q_OBJECT

private slots:
    // Rider 3 starts as NEW, so this also shows that a known code turns NEW into OK. The scan row
    // gets the BIB but no remark, and no dialog is shown.
    void knownCodeMarksItsRiderOk()
    {
        Fixture f;
        f.scan("KNOWN1");
        QCOMPARE(f.checked(3), QString("OK")); // also when it was NEW
        QCOMPARE(f.display.riderName, QString("Cees Bakker"));
        QCOMPARE(f.display.riderBib, QString("12"));
        QCOMPARE(f.scanRow("KNOWN1"), QString("12/"));
        QVERIFY(f.dialogs.calls.isEmpty());
    }

    // The three marks are concatenated, so "NEW" means only rider 3's original mark is present and
    // no rider changed.
    void knownCodeOfAMissingRiderChangesNothing()
    {
        Fixture f;
        f.scan("ORPHAN");
        QCOMPARE(f.display.riderName, QString());
        QCOMPARE(f.scanRow("ORPHAN"), QString("/"));
        QCOMPARE(f.checked(1) + f.checked(2) + f.checked(3), QString("NEW"));
    }

    void unknownCode_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("marks");   // checked of riders 1, 2, 3
        QTest::addColumn<QString>("scanRow"); // BIB/remark of the code's scan row
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("dialogs");

        // Answer 1 with 7 confirmed gives two dialogs, marks rider 2 NEW and writes "7/New
        // transponder". Every other row leaves all marks and the scan row unchanged: answering 2
        // stops after the question, while a cancelled keypad, an empty entry, the unmatched number
        // 55 and the non-number "1-2" stop after the keypad.
        QTest::newRow("shared start number: first race in order") << 1 << "7" << true << "|NEW|NEW"
                                                                  << "7/New transponder"
                                                                  << "Ada de Vries" << 2;
        QTest::newRow("answered no") << 2 << "7" << true << "||NEW"
                                     << "/"
                                     << "" << 1;
        QTest::newRow("keypad cancelled") << 1 << "7" << false << "||NEW"
                                          << "/"
                                          << "" << 2;
        QTest::newRow("empty entry") << 1 << "" << true << "||NEW"
                                     << "/"
                                     << "" << 2;
        QTest::newRow("no rider with that number") << 1 << "55" << true << "||NEW"
                                                   << "/"
                                                   << "" << 2;
        QTest::newRow("not a number") << 1 << "1-2" << true << "||NEW"
                                      << "/"
                                      << "" << 2;
    }

    void unknownCode()
    {
        QFETCH(int, answer);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(QString, marks);
        QFETCH(QString, scanRow);
        QFETCH(QString, shown);
        QFETCH(int, dialogs);
        Fixture f;
        f.dialogs.answer = answer;
        f.dialogs.number = {typed, confirmed};
        f.scan("NEWCODE");
        QCOMPARE(f.dialogs.calls.size(), dialogs);
        // The question carries its header, text, button type 1 and error sound on, whatever the
        // answer will be.
        QCOMPARE(f.dialogs.calls[0],
                 QString("question:Onbekende transponder:Deze transponder is niet gekoppeld aan "
                         "een renner.\r\n Wil je deze koppelen?:1:1"));
        if (dialogs > 1)
            QCOMPARE(f.dialogs.calls[1], QString("keypad::0:0:Rugnummer"));
        QCOMPARE(f.checked(1) + "|" + f.checked(2) + "|" + f.checked(3), marks);
        QCOMPARE(f.scanRow("NEWCODE"), scanRow);
        QCOMPARE(f.display.riderName, shown);
        // The link itself is not stored.
        QVERIFY(!f.tables.TableTransponder.Locate("transpondercode", "NEWCODE"));
    }

    // With the link table empty, an unknown code is dropped without any dialog.
    void noLinksMeansNoQuestion()
    {
        Fixture f;
        f.tables.TableTransponder.Clear();
        f.scan("NEWCODE");
        QVERIFY(f.dialogs.calls.isEmpty());
    }

    // While the question is open, OTHER is appended and becomes the current scan row. The typed 12
    // must still reach NEWCODE's row, so the linker has to find that row again by its code rather
    // than write to whatever row is current.
    void theCodesRowIsFoundAgainAfterNestedScans()
    {
        Fixture f;
        f.dialogs.number = {"12", true};
        // While the question is open another transponder is scanned and becomes current.
        f.dialogs.whileQuestionOpen = [&f] { addScan(f.tables.ScanTable, "OTHER"); };
        f.scan("NEWCODE");
        QCOMPARE(f.scanRow("NEWCODE"), QString("12/New transponder"));
        QCOMPARE(f.scanRow("OTHER"), QString("/"));
        // Rider 3, BIB 12, was already NEW, and the link leaves it that way.
        QCOMPARE(f.checked(3), QString("NEW"));
    }

    void closedScanList_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rider");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("shown");
        // A known rider is shown before the scan row is touched; a linked one is not.
        QTest::newRow("known") << "KNOWN1" << 3 << "OK"
                               << "Cees Bakker";
        QTest::newRow("linked") << "NEWCODE" << 2 << "NEW"
                                << "";
    }

    // LookUp is called directly, without adding a scan row, while the scan list is closed. Both a
    // known code and a keypad link still update the rider's mark.
    void closedScanList()
    {
        QFETCH(QString, code);
        QFETCH(int, rider);
        QFETCH(QString, mark);
        QFETCH(QString, shown);
        Fixture f;
        f.tables.ScanTable.Close();
        f.dialogs.number = {"7", true};
        f.linker.LookUp(code);
        QCOMPARE(f.checked(rider), mark);
        QCOMPARE(f.display.riderName, shown);
    }
};

QTEST_MAIN(TestRiderLinker)
#include "tst_riderlinker.moc"
