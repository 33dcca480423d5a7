// Linking unknown transponders through the real window, the real dialogs and the tester
// simulator: a second unknown transponder arrives while the first question is open, opens a
// question of its own on top, and both are answered and completed on their own.
#include "HandlerGuard.h"
#include "RiderRows.h"
#include "SimulatorProcess.h"
#include "StyledButton.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Returns the first visible button among all of the dialog's descendant buttons whose text equals
// the given text exactly, or null when there is none. The keypad steps below click the result
// directly, so they rely on each digit button being present and visible.
QAbstractButton *buttonWithText(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
        // The visibility check passes over hidden buttons that carry the same text.
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

} // namespace

// Runs the real TFrmTavrel window against a simulator process that is started anew for each test
// function. Dialogs are answered by a timer that runs inside their own modal event loops.
class TestLinkWindow : public QObject
{
    Q_OBJECT

    SimulatorProcess simulator;
    // Port the simulator reports once it has started. The window's port callback offers it as the
    // only choice.
    QString port;

    // Sends one text line to the simulator, such as "on NEW-2 90 0", which makes it report that
    // code to the window.
    void command(const QByteArray &line) { simulator.command(line); }

private slots:
    // Qt Test calls this before every test function, so each test gets a fresh simulator. If the
    // simulator does not start, the test fails here and its body does not run.
    void init()
    {
        QVERIFY(simulator.start());
        port = simulator.port;
    }
    // Called after every test function, including failed ones, so no simulator outlives its test.
    void cleanup() { simulator.stop(); }

    void twoUnknownTranspondersAreLinkedOneInsideTheOther()
    {
        QStringList errors;
        // Messages that would appear in an error box are collected instead. The test ends by
        // requiring the list to be empty, and the previous hook is kept so it can be put back.
        const ErrorBoxHook previous =
            SetErrorBoxHook([&errors](QWidget *, const QString &m) { errors << m; });
        // The callback supplies the port list the window can choose from; here it holds only the
        // simulator's port.
        TFrmTavrel w(nullptr, [this] { return QStringList{port}; });
        // A 50 ms read interval lets the window pick up simulator lines quickly enough for the
        // QTRY waits below.
        w.findChild<QTimer *>("ReadTimer")->setInterval(50);
        WorkingTables &t = w.Tables();
        t.TableRider.Open();
        // Anna has BIB 7 and Bert has BIB 12; the keypad answers below type these numbers. The
        // KNOWN-1 link keeps the link table non-empty, and the rider linker asks no question when
        // that table is empty.
        addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
        addRider(t.TableRider, 2, 12, "Bert Jansen", "Heren");
        t.TableTransponder.Open();
        t.TableTransponder.Insert();
        t.TableTransponder.FieldByName("transpondercode").SetAsString("KNOWN-1");
        t.TableTransponder.FieldByName("riderid").SetAsInteger(1);
        t.TableTransponder.Post();
        w.UpdateRiderListView(RaceColumn::Shown);
        w.show();

        // The first click connects the reader, and the test waits for the connection before the
        // second click starts checking.
        part<StyledButton>(w, "BtnTransponderCheck")->click();
        QTRY_VERIFY(w.readerConnected());
        part<StyledButton>(w, "BtnTransponderCheck")->click(); // start checking

        // The operator's side, played by a timer inside the dialogs' own event loops.
        QStringList seen; // what the operator saw, in order
        QWidget *firstQuestion = nullptr;
        int step = 0;
        // Because QTimer timeouts are delivered by whatever event loop is running, this timer
        // keeps firing inside each modal dialog's exec(). Every 30 ms it inspects the active modal
        // widget and advances step only when the expected dialog is on top; any other tick does
        // nothing.
        QTimer operatorHand;
        operatorHand.setInterval(30);
        connect(&operatorHand, &QTimer::timeout, [&] {
            QWidget *top = QApplication::activeModalWidget();
            if (!top)
                return;
            const QString kind = top->objectName();
            // Step 0 remembers the first question's widget so its later return can be recognised.
            // It then sends NEW-2, whose question must open while this one is still waiting.
            if (step == 0 && kind == "FrmNotification") {
                firstQuestion = top;
                seen << "question";
                command("on NEW-2 90 0"); // another rider lays theirs on meanwhile
                step = 1;
            } else if (step == 1 && kind == "FrmNotification" && top != firstQuestion) {
                seen << "second question";
                top->findChild<QAbstractButton *>("BtnOk")->click();
                step = 2;
            } else if (step == 2 && kind == "FrmNumericInput") {
                seen << "keypad";
                // Pressing "1" and then "2" enters 12, Bert's BIB, so NEW-2 is linked to rider 2.
                buttonWithText(top, "1")->click();
                buttonWithText(top, "2")->click();
                top->findChild<QAbstractButton *>("BtnOk")->click();
                step = 3;
            } else if (step == 3 && top == firstQuestion) {
                seen << "first question again";
                top->findChild<QAbstractButton *>("BtnOk")->click();
                step = 4;
            } else if (step == 4 && kind == "FrmNumericInput") {
                seen << "keypad";
                // Entering 7 links NEW-1 to Anna.
                buttonWithText(top, "7")->click();
                top->findChild<QAbstractButton *>("BtnOk")->click();
                step = 5;
            }
        });
        operatorHand.start();

        // The first unknown code starts the sequence. The test allows up to 15 s for all five
        // steps and then waits until no modal dialog remains.
        command("on NEW-1 100 0");
        QTRY_COMPARE_WITH_TIMEOUT(step, 5, 15000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        operatorHand.stop();

        // This order shows that the second question was answered and completed entirely inside the
        // first one.
        QCOMPARE(seen, QStringList({"question", "second question", "keypad", "first question again",
                                    "keypad"}));
        // Locate moves the rider table's cursor to the given id as a side effect. Later checks
        // depend on where this leaves the cursor.
        auto checked = [&t](int id) {
            t.TableRider.Locate("id", id);
            return t.TableRider.FieldByName("checked").AsString();
        };
        // Returns "-" when the code has no scan row, and otherwise "BIB/ScanRemark".
        auto scanRow = [&t](const QString &code) {
            if (!t.ScanTable.Locate("transpondercode", code))
                return QString("-");
            return t.ScanTable.FieldByName("BIB").AsString() + "/" +
                   t.ScanTable.FieldByName("ScanRemark").AsString();
        };
        QCOMPARE(checked(1), QString("NEW"));
        QCOMPARE(checked(2), QString("NEW"));
        QCOMPARE(scanRow("NEW-1"), QString("7/New transponder"));
        QCOMPARE(scanRow("NEW-2"), QString("12/New transponder"));
        // The first question was answered last: its rider is the one shown.
        QCOMPARE(part<QLabel>(w, "RiderName")->text(), QString("Anna Smit"));
        QCOMPARE(part<QLabel>(w, "RiderBIB")->text(), QString("7"));

        // A linked transponder marks its rider OK, and the rider grid follows that rider.
        command("on KNOWN-1 80 0");
        QTRY_COMPARE(checked(1), QString("OK"));
        // The last checked(1) call left the rider table on rider 1. The grid's current row must
        // match that record number.
        QTRY_COMPARE(part<QTableView>(w, "DBGrid2")->currentIndex().row(), t.TableRider.RecNo());
        QVERIFY(errors.isEmpty());
        SetErrorBoxHook(previous);
    }

    // Needs no reader, so the port list is empty. init still starts and stops the simulator around
    // this test.
    void riderGridDoubleClickSelectsTheScanAndClearingHidesTheList()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        WorkingTables &t = w.Tables();
        t.ScanTable.Open();
        // Scans are inserted in the order C, B, A with BIBs 5, 7, 9. The test later expects B, the
        // only scan with Anna's BIB 7, at row 1 of DBGrid1.
        for (const auto &[code, bib] : {std::pair{"C", 5}, {"B", 7}, {"A", 9}}) {
            t.ScanTable.Insert();
            t.ScanTable.FieldByName("transpondercode").SetAsString(code);
            t.ScanTable.FieldByName("BIB").SetAsInteger(bib);
            t.ScanTable.Post();
        }
        t.TableRider.Open();
        addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
        addRider(t.TableRider, 2, 12, "Bert Jansen", "Heren");
        w.UpdateRiderListView(RaceColumn::Shown);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(part<QTableView>(w, "DBGrid2")->isVisible());
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QString("Aantal renners: 2"));
        // With the race column shown the grid is 490 wide; hiding the column gives 355, and
        // Unchanged keeps that width.
        QCOMPARE(part<QTableView>(w, "DBGrid2")->width(), 490);
        w.UpdateRiderListView(RaceColumn::Hidden);
        QCOMPARE(part<QTableView>(w, "DBGrid2")->width(), 355);
        w.UpdateRiderListView(RaceColumn::Unchanged);
        QCOMPARE(part<QTableView>(w, "DBGrid2")->width(), 355);

        // Double click on Anna (BIB 7): the scan of BIB 7 becomes the selected scan.
        QApplication::processEvents();
        const QRect cell = part<QTableView>(w, "DBGrid2")
                               ->visualRect(part<QTableView>(w, "DBGrid2")->model()->index(0, 2));
        QTest::mouseClick(part<QTableView>(w, "DBGrid2")->viewport(), Qt::LeftButton, {},
                          cell.center());
        QTest::mouseDClick(part<QTableView>(w, "DBGrid2")->viewport(), Qt::LeftButton, {},
                           cell.center());
        QCOMPARE(t.TableRider.FieldByName("id").AsInteger(), 1);
        QCOMPARE(t.ScanTable.FieldByName("transpondercode").AsString(), QString("B"));
        QTRY_COMPARE(part<QTableView>(w, "DBGrid1")->currentIndex().row(), 1);

        // Clearing removes every rider but keeps all 3 scans. It also hides the grid and the count
        // label, and the label's text still drops to 0.
        part<QAction>(w, "MenuItemRiderClear")->trigger();
        QCOMPARE(t.TableRider.RecordCount(), 0);
        QCOMPARE(t.ScanTable.RecordCount(), 3);
        QVERIFY(!part<QTableView>(w, "DBGrid2")->isVisible());
        QVERIFY(!part<QLabel>(w, "RiderCount")->isVisible());
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QString("Aantal renners: 0"));
    }
};

QTEST_MAIN(TestLinkWindow)
#include "tst_linkwindow.moc"
