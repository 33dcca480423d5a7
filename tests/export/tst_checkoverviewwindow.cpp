// "Controle-overzicht" through the real window: the menu item, the status bar panel, scans from
// the tester simulator while the overview is open, the race filter, the double click that picks
// the rider in the rider grid, and "Exporteren…" read back by openpyxl.
#include "HandlerGuard.h"
#include "RiderRows.h"
#include "SimulatorProcess.h"
#include "StyledButton.h"
#include "UnMain.h"
#include "WindowPart.h"
#include "WorkbookReader.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Four riders in two races, given as id, start number, name and race: ids 1 and 2 with numbers 7
// and 3 for Dames, ids 3 and 4 with numbers 12 and 5 for Heren. Only id 4 gets a license, and only
// ids 1 and 3 get a transponder, so CB-12 is the one code a scan can tie to a Heren rider.
void addRiders(WorkingTables &t)
{
    t.TableRider.Open();
    addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
    addRider(t.TableRider, 2, 3, "Bea Kok", "Dames");
    addRider(t.TableRider, 3, 12, "Carl Bos", "Heren");
    addRider(t.TableRider, 4, 5, "Dirk Wit", "Heren");
    // Locate makes id 4 the current record, so the Edit and Post that follow change the license of
    // that rider only.
    t.TableRider.Locate("id", 4);
    t.TableRider.Edit();
    t.TableRider.FieldByName("license").SetAsString("H-05");
    t.TableRider.Post();
    t.TableTransponder.Open();
    // Each pair is a transponder code and the riderid it is linked to: AS-7 goes to id 1 and CB-12
    // to id 3.
    for (auto [code, rider] : {std::pair{"AS-7", 1}, std::pair{"CB-12", 3}}) {
        t.TableTransponder.Insert();
        t.TableTransponder.FieldByName("transpondercode").SetAsString(code);
        t.TableTransponder.FieldByName("riderid").SetAsInteger(rider);
        t.TableTransponder.Post();
    }
}

// Returns the display texts of one model column, top row first, so a whole list can be compared in
// one QCOMPARE.
QStringList column(QTableView *grid, int col)
{
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, col).data().toString();
    return out;
}

} // namespace

class TestCheckOverviewWindow : public QObject
{
    Q_OBJECT

private slots:
    // One window lives through every step, so later steps rely on earlier ones: the CB-12 scan
    // makes its rider current and checked, and the Dames filter picked before closing must still
    // be set after reopening.
    void overviewFollowsScansAndPicksRidersAndExports()
    {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QStringList errors;
        // Every error box text lands in `errors` instead of a modal box, so an error fails the
        // final comparison rather than stalling the test; the old hook is put back at the end.
        const ErrorBoxHook previous =
            SetErrorBoxHook([&errors](QWidget *, const QString &m) { errors << m; });
        // The second argument lists the serial ports the window may try, here only the
        // simulator's.
        TFrmTavrel w(nullptr, [&] { return QStringList{simulator.port}; });
        // A 50 ms read interval lets scans show up well within the QTRY timeouts.
        w.findChild<QTimer *>("ReadTimer")->setInterval(50);
        auto *panel = part<QLabel>(w, "StatusPanelChecked");
        // An empty panel means no riders yet; the count text appears only once riders exist.
        QCOMPARE(panel->text(), QString()); // no riders yet
        WorkingTables &t = w.Tables();
        addRiders(t);
        w.UpdateRiderListView(RaceColumn::Shown);
        w.show();
        // QTRY waits for the panel to catch up after the rider list update: none of the four
        // riders is checked yet.
        QTRY_COMPARE(panel->text(), "Gecontroleerd: 0 van 4");
        // Between the update panel and the credit text, which keeps the rest of the bar.
        QVERIFY(panel->x() > w.StatusPanel(2)->x() && panel->x() < w.StatusPanel(3)->x());

        part<QAction>(w, "MenuItemCheckOverview")->trigger();
        auto *overview = part<QWidget>(w, "FrmCheckOverview");
        QVERIFY(overview->isVisible());
        QVERIFY(overview->isWindow());
        QCOMPARE(overview->windowTitle(), "Controle-overzicht");
        // Non-modal, so the main window and its scanning keep running while the overview is open.
        QCOMPARE(overview->windowModality(), Qt::NonModal);
        QVERIFY(!QApplication::activeModalWidget());
        // Beside the main window, or where that has no room, below its top panel.
        const QRect topPanel(part<QWidget>(w, "AdvPanel1")->mapToGlobal(QPoint()),
                             part<QWidget>(w, "AdvPanel1")->size());
        // The overview must not cover the top panel, wherever it ends up.
        QVERIFY(!overview->frameGeometry().intersects(topPanel));

        auto *unchecked = part<QTableView>(*overview, "GridUnchecked");
        auto *lowBattery = part<QTableView>(*overview, "GridLowBattery");
        auto *uncheckedHeading = part<QLabel>(*overview, "LabelUnchecked");
        QCOMPARE(uncheckedHeading->text(), "Nog niet gecontroleerd (4)");
        // The rows run race first, then start number: Dames 3 and 7, then Heren 5 and 12.
        QCOMPARE(column(unchecked, 2),
                 (QStringList{"Bea Kok", "Anna Smit", "Dirk Wit", "Carl Bos"}));
        QCOMPARE(unchecked->model()->headerData(3, Qt::Horizontal).toString(), "Licentie");
        // The overview's grid uses the same pixel size as the main rider grid.
        QCOMPARE(unchecked->font().pixelSize(), part<QTableView>(w, "DBGrid2")->font().pixelSize());

        // Scans go on while the overview is open, and it follows them.
        part<StyledButton>(w, "BtnTransponderCheck")->click();
        // The first click connects to the reader; the wait covers the simulator's start-up.
        QTRY_VERIFY_WITH_TIMEOUT(w.readerConnected(), 15000);
        part<StyledButton>(w, "BtnTransponderCheck")->click(); // start checking
        // The last field 1 marks the battery as low, which is why CB-12 lands in the low-battery
        // list as well as checking its rider.
        simulator.command("on CB-12 90 1");
        // The heading drops from 4 to 3 once the scan is processed, without the overview being
        // reopened.
        QTRY_COMPARE_WITH_TIMEOUT(uncheckedHeading->text(), "Nog niet gecontroleerd (3)", 15000);
        simulator.command("off");
        QCOMPARE(panel->text(), "Gecontroleerd: 1 van 4");
        QCOMPARE(part<QLabel>(*overview, "LabelLowBattery")->text(), "Batterij zwak (1)");
        // Low-battery columns as read here: 0 is the code, 2 the start number and 3 the name.
        QCOMPARE(column(lowBattery, 0), QStringList{"CB-12"});
        QCOMPARE(column(lowBattery, 2), QStringList{"12"});
        QCOMPARE(column(lowBattery, 3), QStringList{"Carl Bos"});

        // The race filter, by keyboard.
        auto *races = part<QComboBox>(*overview, "ComboRace");
        QCOMPARE(races->currentText(), "Alle wedstrijden");
        // "Alle wedstrijden" plus one entry for each of the two races.
        QCOMPARE(races->count(), 3);
        races->setFocus();
        // Down moves from "Alle wedstrijden" to the next entry, which filters the lists at once.
        QTest::keyClick(races, Qt::Key_Down);
        QCOMPARE(races->currentText(), "Dames");
        QCOMPARE(column(unchecked, 2), (QStringList{"Bea Kok", "Anna Smit"}));
        // The low-battery list is empty because CB-12 belongs to a Heren rider.
        QCOMPARE(column(lowBattery, 0), QStringList());

        // A double click on Anna picks her in the rider grid, as a click there does.
        const QRect annaCell = unchecked->visualRect(unchecked->model()->index(1, 2));
        QTest::mouseClick(unchecked->viewport(), Qt::LeftButton, {}, annaCell.center());
        // A single click does not move the rider table, which still stands on the rider the scan
        // made current.
        QCOMPARE(t.TableRider.FieldByName("Ridername").AsString(), "Carl Bos"); // the last scanned
        QTest::mouseDClick(unchecked->viewport(), Qt::LeftButton, {}, annaCell.center());
        QCOMPARE(t.TableRider.FieldByName("Ridername").AsString(), "Anna Smit");
        auto *riderGrid = part<QTableView>(w, "DBGrid2");
        // The rider grid's current row must follow the table's record, and QTRY allows it to catch
        // up.
        QTRY_COMPARE(riderGrid->currentIndex().row(), t.TableRider.RecNo());

        // Closed and opened again: where it was, as large as it was, with the same race.
        overview->move(overview->pos() + QPoint(30, 20));
        overview->resize(520, 480);
        const QRect placed = overview->geometry();
        // Escape closes the overview; triggering the menu item again must bring back the same
        // widget with its geometry and filter.
        QTest::keyClick(unchecked, Qt::Key_Escape);
        QVERIFY(!overview->isVisible());
        part<QAction>(w, "MenuItemCheckOverview")->trigger();
        QVERIFY(overview->isVisible());
        QCOMPARE(overview->geometry(), placed);
        QCOMPARE(races->currentText(), "Dames");

        // Both lists, as shown, in one workbook.
        QTest::keyClick(races, Qt::Key_Up);
        QCOMPARE(races->currentText(), "Alle wedstrijden");
        // Three riders remain unchecked in all races, since the CB-12 rider is checked.
        QCOMPARE(column(unchecked, 2).size(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath("controle.xlsx");
        QString defaultName;
        // Set before the click, this fires once the save dialog is up: it notes the suggested
        // name, picks the temporary file and accepts.
        QTimer::singleShot(0, overview, [&] {
            auto *dialog = overview->findChild<QFileDialog *>("SaveDialogCheckOverview");
            QTRY_VERIFY(dialog->isVisible());
            defaultName = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectFile(file);
            // done is reached through QDialog, where it is public, so the dialog closes as
            // accepted with the chosen file.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        });
        part<QPushButton>(*overview, "BtnExport")->click();
        QVERIFY(
            QRegularExpression("^controle_\\d{8}_\\d{4}\\.xlsx$").match(defaultName).hasMatch());
        // The export must leave no busy cursor set.
        QVERIFY(!QApplication::overrideCursor());
        // Read with --all-sheets, so the cells of every sheet come back named "<sheet>!<cell>".
        QStringList cells = WorkbookCells(ReadWorkbook(file, true));
        cells = cells.filter("!"); // the cells of every sheet
        // The date value changes from run to run, so each date cell is cut after its format. "
        // m/d/yy h:mm " is 13 characters long, so the first 12 keep "h:mm" and drop the space and
        // the serial.
        for (QString &c : cells)
            if (c.contains(" m/d/yy h:mm "))
                c.truncate(c.indexOf(" m/d/yy h:mm ") + 12);
        // The first fact line lists the sheets in order: unchecked riders first, then low battery.
        QCOMPARE(ReadWorkbook(file).value(0), "sheets Nog niet gecontroleerd,Batterij zwak");
        // The unchecked sheet has no Licentie cell for riders without a license; only start number
        // 5 has one, H-05, in D4.
        QCOMPARE(cells, (QStringList{
                            "Nog niet gecontroleerd!A1 s General Race",
                            "Nog niet gecontroleerd!B1 s General Nr.",
                            "Nog niet gecontroleerd!C1 s General Naam",
                            "Nog niet gecontroleerd!D1 s General Licentie",
                            "Nog niet gecontroleerd!A2 s General Dames",
                            "Nog niet gecontroleerd!B2 n 0 3",
                            "Nog niet gecontroleerd!C2 s General Bea Kok",
                            "Nog niet gecontroleerd!A3 s General Dames",
                            "Nog niet gecontroleerd!B3 n 0 7",
                            "Nog niet gecontroleerd!C3 s General Anna Smit",
                            "Nog niet gecontroleerd!A4 s General Heren",
                            "Nog niet gecontroleerd!B4 n 0 5",
                            "Nog niet gecontroleerd!C4 s General Dirk Wit",
                            "Nog niet gecontroleerd!D4 s General H-05",
                            "Batterij zwak!A1 s General Code",
                            "Batterij zwak!B1 s General Laatste scan",
                            "Batterij zwak!C1 s General Nr.",
                            "Batterij zwak!D1 s General Naam",
                            "Batterij zwak!A2 s General CB-12",
                            "Batterij zwak!B2 n m/d/yy h:mm",
                            "Batterij zwak!C2 n 0 12",
                            "Batterij zwak!D2 s General Carl Bos",
                        }));
        QCOMPARE(errors, QStringList());
        SetErrorBoxHook(previous);
        simulator.stop();
    }

    // No ports are offered, so the reader never connects; clearing the riders alone must empty the
    // panel.
    void statusPanelFollowsClearingTheRiders()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        addRiders(w.Tables());
        w.UpdateRiderListView(RaceColumn::Shown);
        auto *panel = part<QLabel>(w, "StatusPanelChecked");
        QTRY_COMPARE(panel->text(), "Gecontroleerd: 0 van 4");
        part<QAction>(w, "MenuItemRiderClear")->trigger();
        // With no riders the panel returns to empty text, not "0 van 0".
        QTRY_COMPARE(panel->text(), QString());
    }
};

QTEST_MAIN(TestCheckOverviewWindow)
#include "tst_checkoverviewwindow.moc"
