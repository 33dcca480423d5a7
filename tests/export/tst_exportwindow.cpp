// "Gescande transponders exporteren" through the real window: transponders scanned and linked
// with the tester simulator, the save dialog, the progress window (scans arriving meanwhile,
// cancelling) and the error box, with the workbook read back by openpyxl.
#include "HandlerGuard.h"
#include "RiderRows.h"
#include "SimulatorProcess.h"
#include "StyledButton.h"
#include "UnMain.h"
#include "WindowPart.h"
#include "WorkbookReader.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// What the save dialog offered when it came up.
struct SaveDialogSeen
{
    // The file name part of the dialog's first selected file when it came up.
    QString defaultName;
    QStringList filters;
    QString suffix;
    // Filled from the DontConfirmOverwrite option, so false means replacing a file is not
    // confirmed first.
    bool asksBeforeReplacing = true;
};

// Answers the save dialog once it is up: picks `file`, or cancels when it is empty.
void answerSaveDialog(TFrmTavrel &w, const QString &file, SaveDialogSeen *seen = nullptr)
{
    // The file is captured by value because the timer fires after this function has returned.
    // `seen` must still exist when the dialog is answered.
    QTimer::singleShot(0, &w, [&w, file, seen] {
        auto *dialog = w.findChild<QFileDialog *>("SaveDialog1");
        // Waits inside the timer callback until the dialog started by the menu action is visible.
        QTRY_VERIFY(dialog->isVisible());
        if (seen) {
            *seen = {QFileInfo(dialog->selectedFiles().value(0)).fileName(), dialog->nameFilters(),
                     dialog->defaultSuffix(),
                     !dialog->testOption(QFileDialog::DontConfirmOverwrite)};
        }
        if (file.isEmpty()) {
            // Reject stands for the user cancelling the dialog.
            dialog->reject();
        } else {
            dialog->selectFile(file);
            // done is called through QDialog, where it is public, so the dialog closes as accepted
            // with the chosen file.
            static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
        }
    });
}

// Collects the information boxes, answering each with OK.
struct InformationBoxes
{
    // One line per box: "information" or "other" for the icon, "OK" or "other buttons" for the
    // buttons, then the box text.
    QStringList texts;
    QTimer hand;
    InformationBoxes()
    {
        // Polls every 20 ms for a modal message box for as long as this object lives, so a box
        // that would block the test is answered and recorded.
        hand.setInterval(20);
        QObject::connect(&hand, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Other modal widgets, such as the save dialog, are left alone.
            if (!box)
                return;
            texts << QStringLiteral("%1 %2 %3")
                         .arg(box->icon() == QMessageBox::Information ? "information" : "other")
                         .arg(box->standardButtons() == QMessageBox::Ok ? "OK" : "other buttons")
                         .arg(box->text());
            // Clicks OK to close the box so the export can go on.
            box->button(QMessageBox::Ok)->click();
        });
        hand.start();
    }
};

// Builds `count` scan rows at once through LoadRows, with codes T0, T1 and so on and the same
// other values in every row. This is faster than Append and Post for the 40000 rows used below.
void fillScans(MemTable &scans, int count)
{
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {QStringLiteral("T%1").arg(i), Value(), true, qint64(50), qint64(1), Value(), Value()});
    scans.Open();
    scans.LoadRows(std::move(rows));
}

// Counts the cells in column A. Every exported scan row here has a code there, and the header
// lines sit in column B, so the count is the number of scan rows.
int dataRows(const QStringList &facts)
{
    return facts.filter(QRegularExpression("^A\\d+ ")).size();
}

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT

private slots:
    // One known and one newly linked transponder, exported through the menu, with every cell of
    // both rows checked.
    void scannedAndLinkedTranspondersAreExported()
    {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        QStringList errors;
        const ErrorBoxHook previous =
            SetErrorBoxHook([&errors](QWidget *, const QString &m) { errors << m; });
        TFrmTavrel w(nullptr, [&] { return QStringList{simulator.port}; });
        w.findChild<QTimer *>("ReadTimer")->setInterval(50);
        WorkingTables &t = w.Tables();
        // Rider id 2 has start number 12 and is linked to KNOWN-12; the rider with start number 7
        // has no transponder yet.
        t.TableRider.Open();
        addRider(t.TableRider, 1, 7, "Anna Smit", "Dames");
        addRider(t.TableRider, 2, 12, "Bert Jansen", "Heren");
        t.TableTransponder.Open();
        t.TableTransponder.Insert();
        t.TableTransponder.FieldByName("transpondercode").SetAsString("KNOWN-12");
        t.TableTransponder.FieldByName("riderid").SetAsInteger(2);
        t.TableTransponder.Post();
        w.UpdateRiderListView(RaceColumn::Shown);
        w.show();
        part<StyledButton>(w, "BtnTransponderCheck")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.readerConnected(), 15000);
        part<StyledButton>(w, "BtnTransponderCheck")->click(); // start checking

        // A known transponder, then an unknown one that the operator links to start number 7.
        simulator.command("on KNOWN-12 80 0");
        // A known code is stored without asking the operator anything.
        QTRY_COMPARE_WITH_TIMEOUT(t.ScanTable.RecordCount(), 1, 15000);
        // Answers the modal windows an unknown code brings up: the notification is confirmed, and
        // in the numeric input the key "7" is pressed before OK.
        QTimer hand;
        hand.setInterval(30);
        connect(&hand, &QTimer::timeout, [] {
            QWidget *top = QApplication::activeModalWidget();
            if (top && top->objectName() == "FrmNotification") {
                top->findChild<QAbstractButton *>("BtnOk")->click();
            } else if (top && top->objectName() == "FrmNumericInput") {
                for (QAbstractButton *b : top->findChildren<QAbstractButton *>())
                    if (b->text() == "7")
                        b->click();
                top->findChild<QAbstractButton *>("BtnOk")->click();
            }
        });
        hand.start();
        simulator.command("on NEW-1 100 1");
        QTRY_COMPARE_WITH_TIMEOUT(t.ScanTable.RecordCount(), 2, 15000);
        // Linking marks the rider with start number 7 as checked "NEW", which is what puts "7,"
        // into the workbook's header lines.
        QTRY_VERIFY_WITH_TIMEOUT(t.TableRider.Locate("BIB", 7) &&
                                     t.TableRider.FieldByName("checked").AsString() == "NEW",
                                 15000);
        // Stopped before the export, so this hand does not click in the windows the export opens.
        hand.stop();
        simulator.command("off");

        QTemporaryDir dir;
        const QString file = dir.filePath("controle.xlsx");
        SaveDialogSeen seen;
        InformationBoxes boxes;
        answerSaveDialog(w, file, &seen);
        part<QAction>(w, "MenuItemExport")->trigger();
        // The suggested name is export_transponders_, eight date digits, an underscore and four
        // time digits.
        QVERIFY(QRegularExpression("^export_transponders_\\d{8}_\\d{4}\\.xlsx$")
                    .match(seen.defaultName)
                    .hasMatch());
        QCOMPARE(seen.filters, (QStringList{"Excel bestanden (*.xlsx)", "Alle bestanden (*.*)"}));
        QCOMPARE(seen.suffix, QString("xlsx"));
        // The dialog does not confirm replacing an existing file.
        QVERIFY(!seen.asksBeforeReplacing);
        QVERIFY(!QApplication::overrideCursor());
        // The progress window is gone once the export returns.
        QVERIFY(!w.findChild<QProgressDialog *>("ExportProgress"));

        // Rows in the scan list's order; the date cells are checked without their values.
        QStringList expected = {"B1 s General New Assigned Transponders for BIB:",
                                "B2 s General 7,"};
        // The order of the two scan rows is read from the scan table rather than assumed. A
        // battery flag of 1 shows as False, and only the linked code carries a remark in column G.
        for (int row = 0; row < 2; ++row) {
            const bool linked = t.ScanTable.ValueAt(row, 0) == Value(QString("NEW-1"));
            const QString r = QString::number(row + 3);
            expected << "A" + r + " s General " + (linked ? "NEW-1" : "KNOWN-12")
                     << "B" + r + " n m/d/yy h:mm"
                     << "C" + r + " s General " + (linked ? "False" : "True")
                     << "D" + r + " n 0 " + (linked ? "100" : "80") << "E" + r + " n 0 1"
                     << "F" + r + " n 0 " + (linked ? "7" : "12");
            if (linked)
                expected << "G" + r + " s General New transponder";
        }
        // Date cells are cut after their format, so their run-dependent values are left out of the
        // comparison.
        QStringList cells = WorkbookCells(ReadWorkbook(file));
        for (QString &c : cells)
            if (c.contains(" m/d/yy h:mm "))
                c.truncate(c.indexOf(" m/d/yy h:mm ") + 12);
        QCOMPARE(cells, expected);
        // A successful export shows no information box.
        QCOMPARE(boxes.texts, QStringList());
        QCOMPARE(errors, QStringList());
        SetErrorBoxHook(previous);
        simulator.stop();
    }

    void scansDuringTheProgressWindowAreProcessedButNotExported()
    {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        TFrmTavrel w(nullptr, [&] { return QStringList{simulator.port}; });
        // A 20 ms read interval lets the late scan be read quickly while the export runs.
        w.findChild<QTimer *>("ReadTimer")->setInterval(20);
        WorkingTables &t = w.Tables();
        w.show();
        part<StyledButton>(w, "BtnTransponderCheck")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.readerConnected(), 15000);
        part<StyledButton>(w, "BtnTransponderCheck")->click();
        // Enough rows to keep the progress window up long enough to act on it.
        const int total = 40000;
        fillScans(t.ScanTable, total);

        // Once the progress window is up, a rider lays a transponder on the tester.
        bool scannedDuringExport = false;
        QStringList statusTexts;
        QTimer hand;
        hand.setInterval(5);
        // Every 5 ms this looks for the visible progress window and records its label text.
        connect(&hand, &QTimer::timeout, [&] {
            auto *progress = w.findChild<QProgressDialog *>("ExportProgress");
            if (!progress || !progress->isVisible())
                return;
            statusTexts << progress->labelText();
            if (statusTexts.size() == 1) {
                // The export waits in its progress window while the scan is processed, however
                // slowly the machine answers.
                simulator.command("on LATE-1 70 0");
                // qWaitFor keeps handling events, so the read timer keeps running and the scan is
                // processed while the export is still in its progress loop.
                scannedDuringExport =
                    QTest::qWaitFor([&] { return t.ScanTable.RecordCount() == total + 1; }, 15000);
            }
        });
        hand.start();
        QTemporaryDir dir;
        const QString file = dir.filePath("groot.xlsx");
        answerSaveDialog(w, file);
        part<QAction>(w, "MenuItemExport")->trigger();
        hand.stop();

        QVERIFY(scannedDuringExport);
        // The late scan is in the scan table but not in the workbook, which holds the rows present
        // when the export began.
        QCOMPARE(t.ScanTable.RecordCount(), total + 1);
        // The first label seen reads "Exporteren... (n/40000)", so the count is of the original
        // rows.
        QVERIFY(QRegularExpression("^Exporteren\\.\\.\\. \\(\\d+/40000\\)$")
                    .match(statusTexts.first())
                    .hasMatch());
        const QStringList facts = ReadWorkbook(file);
        QCOMPARE(dataRows(facts), total);
        QVERIFY(!facts.join('\n').contains("LATE-1"));
        simulator.stop();
    }

    void cancellingTheProgressWindowSavesTheRowsWrittenSoFar()
    {
        // No ports are offered; cancelling needs no reader.
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        WorkingTables &t = w.Tables();
        const int total = 40000;
        fillScans(t.ScanTable, total);
        w.show();
        QTimer hand;
        hand.setInterval(5);
        // Clicks the progress window's first button as soon as it shows, which cancels the export
        // partway.
        connect(&hand, &QTimer::timeout, [&] {
            auto *progress = w.findChild<QProgressDialog *>("ExportProgress");
            if (progress && progress->isVisible())
                progress->findChild<QAbstractButton *>()->click();
        });
        hand.start();
        QTemporaryDir dir;
        const QString file = dir.filePath("half.xlsx");
        InformationBoxes boxes;
        answerSaveDialog(w, file);
        part<QAction>(w, "MenuItemExport")->trigger();
        hand.stop();

        const int written = dataRows(ReadWorkbook(file));
        // Some rows but not all are written, and the file is still a readable workbook.
        QVERIFY2(written > 0 && written < total, qPrintable(QString::number(written)));
        // Cancelling shows no information box.
        QCOMPARE(boxes.texts, QStringList());
    }

    void errorsEndInOneInformationBox_data()
    {
        QTest::addColumn<bool>("scansOpen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // A scan table that was never opened fails with the dataset's own message after the fixed
        // prefix.
        QTest::newRow("the scan table was never opened")
            << false << "export.xlsx"
            << "Fout bij het exporteren.: Cannot perform this operation on a closed dataset";
        // %1 stands for the file's native path and is filled in by the test, because the temporary
        // folder differs on each run.
        QTest::newRow("the file cannot be created")
            << true << "missing/export.xlsx"
            << "Fout bij het exporteren.: Het bestand %1 kan niet worden aangemaakt: No such "
               "file or directory";
    }

    void errorsEndInOneInformationBox()
    {
        QFETCH(bool, scansOpen);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QStringList errors;
        const ErrorBoxHook previous =
            SetErrorBoxHook([&errors](QWidget *, const QString &m) { errors << m; });
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        // Without this call the scan table stays closed.
        if (scansOpen)
            fillScans(w.Tables().ScanTable, 3);
        w.show();
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        InformationBoxes boxes;
        answerSaveDialog(w, file);
        part<QAction>(w, "MenuItemExport")->trigger();
        if (text.contains("%1"))
            text = text.arg(QDir::toNativeSeparators(file));
        // Exactly one box, with the information icon and only OK, carries the prefixed message.
        QTRY_COMPARE(boxes.texts, QStringList{"information OK " + text});
        // A failed export leaves no file at the chosen name.
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!QApplication::overrideCursor());
        // The error goes to the information box, not to the error box hook.
        QCOMPARE(errors, QStringList());
        SetErrorBoxHook(previous);
    }

    void cancelledSaveDialogWritesNothing()
    {
        TFrmTavrel w(nullptr, [] { return QStringList(); });
        fillScans(w.Tables().ScanTable, 3);
        w.show();
        InformationBoxes boxes;
        // An empty file makes the helper reject the dialog.
        answerSaveDialog(w, QString());
        part<QAction>(w, "MenuItemExport")->trigger();
        // Cancelling the dialog ends the export before any progress window is made.
        QVERIFY(!w.findChild<QProgressDialog *>("ExportProgress"));
        QCOMPARE(boxes.texts, QStringList());
    }
};

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
