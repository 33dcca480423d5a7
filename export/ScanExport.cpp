/*
 * Exports the scan table to an XLSX workbook, headed by the list of newly linked start numbers.
 * Write first reads the rider table, then snapshots the scans, then writes through a temporary
 * file next to the target, reporting each row to ProgressScope. The file replaces the target only
 * after the workbook is closed.
 */
#include "ScanExport.h"

#include "ScanSnapshot.h"
#include "SiblingTempFile.h"
#include "Workbook.h"
#include "XlsxWriterLibrary.h"

#include <QDir>

namespace {

constexpr double kColumnWidth = 12;

// Columns A to G hold code, time, battery as the text True or False (empty when unknown), signal,
// hits, start number and remark.
void writeScan(SheetCells &cells, lxw_row_t row, const ScanRow &scan)
{
    cells.Text(row, 0, scan.transpondercode);
    cells.DateTime(row, 1, scan.lastscan);
    if (scan.BatteryOK)
        cells.Text(row, 2, *scan.BatteryOK ? QStringLiteral("True") : QStringLiteral("False"));
    cells.WholeNumber(row, 3, scan.signal);
    cells.WholeNumber(row, 4, scan.hits);
    cells.WholeNumber(row, 5, scan.BIB);
    cells.Text(row, 6, scan.ScanRemark);
}

} // namespace

QString DefaultExportFileName(const QDateTime &now)
{
    return now.toString(QStringLiteral("'export_transponders_'yyyyMMdd'_'HHmm'.xlsx'"));
}

// Reads each row by index. An empty table returns at once, without calling First.
QString NewlyLinkedBibs(MemTable &riders)
{
    QString list;
    const int count = riders.RecordCount();
    if (count == 0)
        return list;
    const int checked = riders.ColumnIndex(QStringLiteral("checked"));
    const int bib = riders.ColumnIndex(QStringLiteral("BIB"));
    for (int row = 0; row < count; ++row) {
        if (MemTable::DisplayText(riders.ValueAt(row, checked)) == QLatin1String("NEW"))
            list += MemTable::DisplayText(riders.ValueAt(row, bib)) + QLatin1Char(',');
    }
    riders.First();
    return list;
}

int ScanExport::Write(const QString &fileName, ExportProgress *progress)
{
    const XlsxWriterLibrary &xlsx = XlsxWriter();
    const QString bibs = NewlyLinkedBibs(m_tables.TableRider);
    const std::vector<ScanRow> scans = TakeScanSnapshot(m_tables.ScanTable);
    const int total = int(scans.size());

    ProgressScope steps(progress, total);
    SiblingTempFile temp(fileName);
    Workbook book(xlsx, temp.Path());
    lxw_worksheet *sheet = book.AddSheet(FirstSheetName());
    // Sheet2 and Sheet3 stay empty; only the first sheet gets cells.
    book.AddSheet(QStringLiteral("Sheet2"));
    book.AddSheet(QStringLiteral("Sheet3"));
    SheetCells cells(xlsx, book, sheet);
    cells.ColumnWidth(0, 6, kColumnWidth);

    // With newly linked numbers, the header sits in B1, the list in B2, and scans start at row
    // index 2; otherwise scans start at row 0.
    lxw_row_t row = 0;
    if (!bibs.isEmpty()) {
        cells.Text(0, 1, HeaderText());
        cells.Text(1, 1, bibs);
        row = 2;
    }
    int written = 0;
    while (written < total) {
        writeScan(cells, row++, scans[size_t(written)]);
        ++written;
        // The row is written before Step is asked, so a cancel keeps that row and stops after it.
        if (!steps.Step(written, total))
            break;
    }

    book.Close(fileName);
    temp.Commit();
    steps.Succeeded(QStringLiteral("Het bestand  %1 is met succes gegenereerd.. (%2)")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(written));
    return written;
}
