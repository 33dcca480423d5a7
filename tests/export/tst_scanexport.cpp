// The scan export without a window: what the workbook holds (read back with openpyxl), the
// progress calls, cancelling, errors, and the file on disk replaced only by a whole workbook.
#include "ScanExport.h"
#include "ExportError.h"
#include "ScanSnapshot.h"
#include "WorkbookReader.h"
#include "XlsxWriterLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Riders as "race;bib;name;checked" and scans as "code;lastscan;battery;signal;hits;bib;remark";
// appended in order; an empty field stays null, "''" is an empty text.
void addRows(MemTable &table, const QStringList &rows, const QStringList &columns)
{
    // Parses the fields in this order: "''" sets an empty text, "true" or "false" a boolean in any
    // column, a non-empty lastscan an ISO date with milliseconds, any other non-empty field a
    // text, and an empty field sets nothing, so it stays null.
    table.Open();
    for (const QString &row : rows) {
        // split keeps empty parts, so "CD-777;;;;;;" gives seven fields that line up with the
        // seven columns.
        const QStringList fields = row.split(';');
        table.Append();
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i] == QLatin1String("''"))
                table.FieldByName(columns[i]).SetAsString(QString());
            else if (fields[i] == QLatin1String("true") || fields[i] == QLatin1String("false"))
                table.FieldByName(columns[i]).SetAsBoolean(fields[i] == QLatin1String("true"));
            else if (columns[i] == QLatin1String("lastscan") && !fields[i].isEmpty())
                table.FieldByName(columns[i])
                    .SetAsDateTime(QDateTime::fromString(fields[i], Qt::ISODateWithMs));
            else if (!fields[i].isEmpty())
                table.FieldByName(columns[i]).SetAsString(fields[i]);
        }
        // Each row is posted as it is appended, in input order.
        table.Post();
    }
}

void addRiders(WorkingTables &t, const QStringList &riders)
{
    addRows(t.TableRider, riders, {"RaceName", "BIB", "Ridername", "checked"});
}

void addScans(WorkingTables &t, const QStringList &scans)
{
    addRows(t.ScanTable, scans,
            {"transpondercode", "lastscan", "BatteryOK", "signal", "hits", "BIB", "ScanRemark"});
}

// Records the progress calls; `onStep` may stop the export or change the tables meanwhile.
struct RecordingProgress : ExportProgress
{
    QStringList calls;
    std::function<bool(int done)> onStep;

    void Begin(int total) override { calls << QStringLiteral("begin %1").arg(total); }
    bool Step(int done, int total) override
    {
        calls << QStringLiteral("step %1/%2").arg(done).arg(total);
        // Without onStep every step continues.
        return onStep ? onStep(done) : true;
    }
    void End(const QString &status) override { calls << QStringLiteral("end ") + status; }
};

// 12:00 is half a day, and the 750 ms are dropped, so the date cell is 45413.5.
const QString kScan =
    QStringLiteral("AB-12345;2024-05-01T12:00:00.750;true;120;3;7;New transponder");
// Each cell is "<cell> <type> <number format> <value>", with %1 standing for the row.
const QStringList kScanCells = {"A%1 s General AB-12345",
                                "B%1 n m/d/yy h:mm 45413.5",
                                "C%1 s General True",
                                "D%1 n 0 120",
                                "E%1 n 0 3",
                                "F%1 n 0 7",
                                "G%1 s General New transponder"};

QStringList scanCells(int row)
{
    QStringList cells;
    for (const QString &c : kScanCells)
        cells << c.arg(row);
    return cells;
}

// The bibs text is given as the export writes it, for example "7,12,".
QStringList headerCells(const QString &bibs)
{
    return {"B1 s General New Assigned Transponders for BIB:", "B2 s General " + bibs};
}

// Hidden files are listed too, so a leftover temporary file from the export would show up.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestScanExport : public QObject
{
    Q_OBJECT

private slots:
    void workbookHoldsTheHeaderLinesAndOneRowPerScan_data()
    {
        QTest::addColumn<QStringList>("riders");
        QTest::addColumn<bool>("ridersOpen");
        QTest::addColumn<QStringList>("scans");
        QTest::addColumn<QStringList>("cells");

        // With no rider marked NEW the header lines are left out and the scans start in row 1.
        QTest::newRow("no rider marked NEW: data from row 1")
            << QStringList{"A;7;Jan;OK"} << true << QStringList{kScan} << scanCells(1);
        // Only the exact text "NEW" counts: "new", "New" and "NEW " with a trailing space do not.
        // Start numbers are listed lowest first, each with a comma after it.
        QTest::newRow("riders 7 and 12 NEW: B1, B2 then data from row 3")
            << QStringList{"A;12;Piet;NEW", "A;9;Kees;OK", "A;7;Jan;NEW",
                           "A;3;Bas;new",   "A;4;Tim;New", "A;5;Wim;NEW "}
            << true << QStringList{kScan} << headerCells("7,12,") + scanCells(3);
        // Race A comes before race B. Within A the missing start number sorts before 30 and gives
        // an empty entry, so the text is ",30,1,".
        QTest::newRow("rider order is race first, a missing start number a lone comma")
            << QStringList{"B;1;Ad;NEW", "A;;Bo;NEW", "A;30;Cor;NEW"} << true << QStringList{}
            << headerCells(",30,1,");
        QTest::newRow("empty scan table: only the header lines")
            << QStringList{"A;7;Jan;NEW"} << true << QStringList{} << headerCells("7,");
        QTest::newRow("empty scan table and no riders: an empty sheet")
            << QStringList{} << true << QStringList{} << QStringList{};
        // A closed rider table gives no header lines, even though its rider is marked NEW.
        QTest::newRow("closed rider table counts as empty")
            << QStringList{"A;7;Jan;NEW"} << false << QStringList{kScan} << scanCells(1);
        // Null fields and the empty remark give no cell, but False, 0 and -2 do. A 06:00 date is a
        // quarter day, so .25.
        QTest::newRow("empty values give no cell")
            << QStringList{} << true
            << QStringList{"CD-777;;;;;;", "EF-1;;false;0;-2;;''", ";2024-05-01T06:00:00;;;;;"}
            << QStringList{"A1 s General CD-777", "A2 s General EF-1",
                           "C2 s General False",  "D2 n 0 0",
                           "E2 n 0 -2",           "B3 n m/d/yy h:mm 45413.25"};
        // 18:00:00.999 gives exactly .75, not the next second.
        QTest::newRow("milliseconds are dropped, never rounded up")
            << QStringList{} << true << QStringList{"GH-2;2024-05-01T18:00:00.999;;;;;"}
            << QStringList{"A1 s General GH-2", "B1 n m/d/yy h:mm 45413.75"};
    }

    void workbookHoldsTheHeaderLinesAndOneRowPerScan()
    {
        QFETCH(QStringList, riders);
        QFETCH(bool, ridersOpen);
        QFETCH(QStringList, scans);
        QFETCH(QStringList, cells);

        WorkingTables t;
        addRiders(t, riders);
        if (!ridersOpen)
            t.TableRider.Close();
        addScans(t, scans);
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        // Write returns the number of scan rows written.
        QCOMPARE(ScanExport(t).Write(file), int(scans.size()));

        const QStringList facts = ReadWorkbook(file);
        QCOMPARE(WorkbookCells(facts), cells);
        // The workbook has three sheets, and the scans go on the first one.
        QCOMPARE(facts.first(), QStringLiteral("sheets Transponders,Sheet2,Sheet3"));
        QStringList widths;
        // Each of columns A to G has width 12.7109375, and no other column has a width.
        for (const char *col : {"A", "B", "C", "D", "E", "F", "G"})
            widths << QStringLiteral("width %1 12.7109375").arg(col);
        for (const QString &w : widths)
            QVERIFY2(facts.contains(w), qPrintable(w));
        QCOMPARE(facts.filter(QRegularExpression("^width ")).size(), 7);
        const QStringList fonts = facts.filter(QRegularExpression("^font "));
        // A font line is allowed to be missing, but if there is one it must be Calibri 11.
        QVERIFY(fonts.size() <= 1);
        if (!fonts.isEmpty())
            QCOMPARE(fonts.first(), QStringLiteral("font Calibri 11"));
        // Nothing but the workbook is left in the folder.
        QCOMPARE(entriesOf(dir.path()), QStringList{"export.xlsx"});
    }

    void collectingTheStartNumbersLeavesTheRidersOnTheFirstRow()
    {
        WorkingTables t;
        addRiders(t, {"A;7;Jan;NEW", "B;8;Piet;NEW"});
        t.TableRider.Last();
        QCOMPARE(NewlyLinkedBibs(t.TableRider), QStringLiteral("7,8,"));
        // Whatever record was current before, the rider table ends on its first record, which is
        // 0.
        QCOMPARE(t.TableRider.RecNo(), 0);
    }

    void defaultNameIsTheLocalDateAndTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("name");
        // The seconds are dropped: 09:05:59 gives 0905.
        QTest::newRow("1 May 2024 09:05") << QDateTime(QDate(2024, 5, 1), QTime(9, 5, 59))
                                          << "export_transponders_20240501_0905.xlsx";
        QTest::newRow("24-hour clock") << QDateTime(QDate(2025, 12, 31), QTime(23, 0))
                                       << "export_transponders_20251231_2300.xlsx";
    }

    void defaultNameIsTheLocalDateAndTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, name);
        QCOMPARE(DefaultExportFileName(now), name);
    }

    void anExistingFileIsReplacedWithoutATrace()
    {
        WorkingTables t;
        addScans(t, {kScan});
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older export");
        old.close();
        // Permissions limited to the owner, so a replacement that lost or widened them would fail
        // the comparison below.
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        const QFile::Permissions before = QFile::permissions(file);

        ScanExport(t).Write(file);
        QCOMPARE(WorkbookCells(ReadWorkbook(file)), scanCells(1));
        // The new workbook keeps the old file's permissions.
        QCOMPARE(QFile::permissions(file), before);
        QCOMPARE(entriesOf(dir.path()), QStringList{"export.xlsx"});
    }

    void progressIsShownPerCentAndAtTheLastRow()
    {
        WorkingTables t;
        QStringList scans;
        for (int i = 0; i < 250; ++i)
            scans << QStringLiteral("T%1;;;;;;").arg(i);
        addScans(t, scans);
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        RecordingProgress progress;
        QCOMPARE(ScanExport(t).Write(file, &progress), 250);

        // 250 rows: a step at every full per cent (every 2.5 rows), the last at row 250.
        QCOMPARE(progress.calls.first(), QStringLiteral("begin 250"));
        // One begin, 100 per cent steps and one end. The first full per cent falls at 2.5 rows, so
        // the first step is at row 3; the hundredth step is the last row, 250.
        QCOMPARE(progress.calls.size(), 1 + 100 + 1);
        QCOMPARE(progress.calls[1], QStringLiteral("step 3/250"));
        QCOMPARE(progress.calls[100], QStringLiteral("step 250/250"));
        // The success text includes two spaces after "bestand" and the number of rows written.
        QCOMPARE(progress.calls.last(), "end Het bestand  " + QDir::toNativeSeparators(file) +
                                            " is met succes gegenereerd.. (250)");
    }

    void cancelKeepsTheRowsWrittenSoFarAsTheWorkbook()
    {
        WorkingTables t;
        addRiders(t, {"A;7;Jan;NEW"});
        addScans(t, {"A-1;;;;;;", "A-2;;;;;;", "A-3;;;;;;"});
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        RecordingProgress progress;
        // With three rows every row is a per cent step. The step at row 2 returns false, so the
        // export stops after writing two rows.
        progress.onStep = [](int done) { return done < 2; };
        QCOMPARE(ScanExport(t).Write(file, &progress), 2);
        const QStringList written = {"A3 s General A-1", "A4 s General A-2"};
        // The two written rows follow the header lines, at A3 and A4.
        QCOMPARE(WorkbookCells(ReadWorkbook(file)), headerCells("7,") + written);
        QVERIFY(progress.calls.last().endsWith("gegenereerd.. (2)"));
    }

    void scansDuringTheExportDoNotChangeIt()
    {
        WorkingTables t;
        QStringList scans;
        for (int i = 0; i < 300; ++i)
            scans << QStringLiteral("T%1;;;;1;;").arg(i);
        addScans(t, scans);
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        RecordingProgress progress;
        // What scan processing does to the table while the progress window runs the loop:
        // a new row at the current position, counting hits on a row, clearing the list.
        progress.onStep = [&t](int done) {
            MemTable &s = t.ScanTable;
            if (done == 30) {
                s.First();
                s.Insert();
                s.FieldByName("transpondercode").SetAsString("NEW-1");
                s.Post();
            } else if (done == 150) {
                s.Locate("transpondercode", "T299");
                s.Edit();
                s.FieldByName("hits").SetAsInteger(2);
                s.FieldByName("transpondercode").SetAsString("CHANGED");
                s.Post();
            } else if (done == 240) {
                s.Clear();
            }
            return true;
        };
        QCOMPARE(ScanExport(t).Write(file, &progress), 300);
        // The clearing really took place in the table.
        QCOMPARE(t.ScanTable.RecordCount(), 0);

        QStringList expected;
        for (int i = 0; i < 300; ++i)
            expected << QStringLiteral("A%1 s General T%2").arg(i + 1).arg(i)
                     << QStringLiteral("E%1 n 0 1").arg(i + 1);
        // The workbook holds the 300 rows as they were when the export began: no NEW-1, T299
        // unchanged, and nothing missing after the clear.
        QCOMPARE(WorkbookCells(ReadWorkbook(file)), expected);
    }

    void failedExportKeepsTheOldFileAndLeavesNoTemporaryFile()
    {
        WorkingTables t;
        addScans(t, {kScan, kScan});
        QTemporaryDir dir;
        const QString file = dir.filePath("export.xlsx");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the good export");
        old.close();

        RecordingProgress progress;
        // The exception comes from the first step, after the temporary workbook has been started.
        progress.onStep = [](int) -> bool { throw ExportError(QStringLiteral("disk full")); };
        QVERIFY_THROWS_EXCEPTION(ExportError, ScanExport(t).Write(file, &progress));
        // End is called with an empty status even when the export throws.
        QCOMPARE(progress.calls.last(), QStringLiteral("end "));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the good export"));
        // No temporary file is left beside the old file.
        QCOMPARE(entriesOf(dir.path()), QStringList{"export.xlsx"});
    }

    void errorsNameWhatWentWrong_data()
    {
        QTest::addColumn<bool>("scansOpen");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("the scan table was never opened")
            << false << "export.xlsx"
            << "Cannot perform this operation on a closed dataset";
        // %1 stands for the file's native path, filled in by the test.
        QTest::newRow("the folder does not exist")
            << true << "missing/export.xlsx"
            << "Het bestand %1 kan niet worden aangemaakt: No such file or directory";
        // taken.xlsx is made as a folder in every row, so only this row writes to it.
        QTest::newRow("a folder stands in the file's place")
            << true << "taken.xlsx"
            << "Het bestand %1 kan niet worden vervangen: Is a directory";
    }

    void errorsNameWhatWentWrong()
    {
        QFETCH(bool, scansOpen);
        QFETCH(QString, name);
        QFETCH(QString, message);
        WorkingTables t;
        if (scansOpen)
            addScans(t, {kScan});
        QTemporaryDir dir;
        // Made for every row, so the folder listing at the end always holds just this entry.
        QVERIFY(QDir(dir.path()).mkdir("taken.xlsx"));
        const QString file = dir.filePath(name);
        RecordingProgress progress;
        try {
            ScanExport(t).Write(file, &progress);
            QFAIL("no error");
        } catch (const std::exception &e) {
            if (message.contains("%1"))
                message = message.arg(QDir::toNativeSeparators(file));
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        // A failure before Begin makes no calls; a later failure ends with an empty status.
        QVERIFY(progress.calls.isEmpty() || progress.calls.last() == QStringLiteral("end "));
        QCOMPARE(entriesOf(dir.path()), QStringList{"taken.xlsx"});
    }

    // The workbook library is loaded when the first export runs; without it the export is a
    // clear error, never a crash.
    // The serials a spreadsheet gives these moments (openpyxl's to_excel agrees), worked out
    // without the workbook library, so a snapshot does not depend on it being loadable.
    void snapshotDatesAreTheSpreadsheetsSerials_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<double>("serial");
        // 06:00 on the day before day 1 is a quarter day, so 0.25.
        QTest::newRow("the day before day 1") << QDateTime(QDate(1899, 12, 31), QTime(6, 0)) << 0.25;
        QTest::newRow("day 1") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 1.0;
        // Spreadsheet serials count a 29 February 1900 that never existed, so 28 February is day
        // 59 and 1 March is day 61.
        QTest::newRow("before the false leap day") << QDateTime(QDate(1900, 2, 28), QTime(12, 0)) << 59.5;
        QTest::newRow("after the false leap day") << QDateTime(QDate(1900, 3, 1), QTime(0, 0)) << 61.0;
        // 07:30:15 is 27015 seconds into the day. The 999 ms are dropped rather than rounded up.
        QTest::newRow("a race morning, milliseconds dropped")
            << QDateTime(QDate(2026, 6, 14), QTime(7, 30, 15, 999)) << 46187.0 + 27015.0 / 86400.0;
    }

    void snapshotDatesAreTheSpreadsheetsSerials()
    {
        QFETCH(QDateTime, moment);
        QFETCH(double, serial);
        // QCOMPARE on doubles allows a tiny relative difference.
        QCOMPARE(SpreadsheetSerial(moment), serial);
    }

    void aLibraryThatCannotBeLoadedIsAClearError_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("message");
        // A library that cannot be found: the message names it, and only its start is compared
        // because the loader's own reason follows.
        QTest::newRow("missing") << "tavrel-no-such-library" << "4"
                                 << "De bibliotheek tavrel-no-such-library voor het schrijven van "
                                    "Excel-bestanden kan niet worden geladen: ";
#ifdef Q_OS_LINUX
        // A library that loads but is not libxlsxwriter.
        QTest::newRow("without its functions") << "z" << "1" << "mist de functie workbook_new";
#endif
    }

    void aLibraryThatCannotBeLoadedIsAClearError()
    {
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, message);
        try {
            LoadXlsxWriter(name, version);
            QFAIL("loaded");
        } catch (const ExportError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
        }
        // The failed loads leave the library that is already loaded usable.
        QVERIFY(XlsxWriter().workbook_new != nullptr);
    }
};

QTEST_GUILESS_MAIN(TestScanExport)
#include "tst_scanexport.moc"
