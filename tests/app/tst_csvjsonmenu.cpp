// The Wielrendata and Race Director menu items through the window: open dialog, import, rider
// list, errors.
#include "HandlerGuard.h"
#include "UnMain.h"
#include "WindowPart.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Answers the open dialog once it is up: picks `file`, or cancels when it is empty.
void answerOpenDialog(TFrmTavrel &w, const QString &file, QStringList *filters = nullptr)
{
    // The lambda is queued with a zero timer, so it runs inside the event loop the modal dialog
    // starts when the menu is triggered; QTRY_VERIFY waits until the dialog is shown. file and
    // filters are captured by value but w by reference, so the window must outlive the trigger.
    QTimer::singleShot(0, &w, [&w, file, filters] {
        auto *dialog = part<QFileDialog>(w, "OpenDialog1");
        QTRY_VERIFY(dialog->isVisible());
        if (filters)
            *filters = dialog->nameFilters();
        if (file.isEmpty()) {
            dialog->reject();
        } else {
            // The file is selected before accept, so the dialog hands that file back to the
            // import.
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        }
    });
}

// The fixtures lie under import/fixtures beside the folder that the test data macro names.
const QString kFixtures = QStringLiteral(TAVREL_TEST_DATA "/../import/fixtures");

} // namespace

class TestCsvJsonMenu : public QObject
{
    Q_OBJECT

private slots:
    // The fixture holds 5 riders and 7 transponder rows. Beyond the counts, the checks show that
    // the import hides the race column, sets the width to 355, closes TableWielrendata again, and
    // leaves no busy cursor and no visible progress dialog.
    void wielrendataExportBecomesRidersWithoutRaceColumn()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.resize(1200, 700);
        w.show();
        QStringList filters;
        answerOpenDialog(w, kFixtures + "/csv/wielrendata_export.csv", &filters);
        part<QAction>(w, "MenuItemImportRiderWielrendata")->trigger();
        QCOMPARE(filters, (QStringList{"csv-bestanden (*.csv)", "Alle bestanden (*.*)"}));
        QCOMPARE(w.Tables().TableRider.RecordCount(), 5);
        QCOMPARE(w.Tables().TableTransponder.RecordCount(), 7);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 5"));
        QVERIFY(part<QLabel>(w, "RiderCount")->isVisible());
        QVERIFY(part<QTableView>(w, "DBGrid2")->isVisible());
        QVERIFY(!w.RaceColumnVisible());
        QCOMPARE(w.RiderGridWidth(), 355);
        QVERIFY(!w.Tables().TableWielrendata.Active());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!w.findChild<QDialog *>("CsvImportProgress") ||
                !w.findChild<QDialog *>("CsvImportProgress")->isVisible());
    }

    // Even when the dialog is cancelled, this item hides the race column, sets the width to 355
    // and shows a count of 0. The Race Director item, cancelled, leaves all three as they were.
    void cancelledWielrendataDialogStillHidesTheRaceColumn()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.show();
        w.SetRaceColumnVisible(true);
        w.SetRiderGridWidth(490);
        answerOpenDialog(w, QString());
        part<QAction>(w, "MenuItemImportRiderWielrendata")->trigger();
        QVERIFY(!w.RaceColumnVisible());
        QCOMPARE(w.RiderGridWidth(), 355);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 0"));
    }

    // The test starts from the opposite state, so the checks show that the import itself showed
    // the column and widened the grid to 490.
    void raceDirectorExportBecomesRidersWithRaceColumn()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.resize(1200, 700);
        w.show();
        w.SetRaceColumnVisible(false);
        w.SetRiderGridWidth(355);
        QStringList filters;
        answerOpenDialog(w, kFixtures + "/json/racedirector_export.json", &filters);
        part<QAction>(w, "MenuItemImportRiderRaceDirector")->trigger();
        QCOMPARE(filters, (QStringList{"json-bestanden (*.json)", "Alle bestanden (*.*)"}));
        QCOMPARE(w.Tables().TableRider.RecordCount(), 5);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: 5"));
        QVERIFY(part<QTableView>(w, "DBGrid2")->isVisible());
        QVERIFY(w.RaceColumnVisible());
        QCOMPARE(w.RiderGridWidth(), 490);
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelledRaceDirectorDialogChangesNothing()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.show();
        w.SetRaceColumnVisible(false);
        w.SetRiderGridWidth(355);
        answerOpenDialog(w, QString());
        part<QAction>(w, "MenuItemImportRiderRaceDirector")->trigger();
        QVERIFY(!w.RaceColumnVisible());
        QCOMPARE(w.RiderGridWidth(), 355);
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: ---"));
    }

    void raceDirectorFileWithoutRidersEndsInTheErrorBox()
    {
        // The start list has one entry whose riders array is empty; importing it must raise
        // exactly the one error message checked below.
        QTemporaryDir dir;
        const QString file = dir.filePath("startlijst.json");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[{\"riders\": []}]");
        f.close();
        QStringList messages;
        // The hook collects messages instead of opening a box. The previous hook is put back right
        // after the trigger, so the change does not outlive this test.
        const ErrorBoxHook previous =
            SetErrorBoxHook([&](QWidget *, const QString &m) { messages << m; });
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        w.show();
        answerOpenDialog(w, file);
        part<QAction>(w, "MenuItemImportRiderRaceDirector")->trigger();
        SetErrorBoxHook(previous);
        QCOMPARE(messages, QStringList{"Value 'riders' not found"});
        // After the error the count keeps its "---", and no busy cursor is left.
        QCOMPARE(part<QLabel>(w, "RiderCount")->text(), QStringLiteral("Aantal renners: ---"));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestCsvJsonMenu)
#include "tst_csvjsonmenu.moc"
