/*
 * Writes the check overview's two lists to an XLSX workbook through a temporary file beside the
 * target. Write copies both lists and opens a two-sheet workbook on the temporary path. It writes
 * one title row per sheet and then the rows, reporting each through ProgressScope, and finally
 * closes the workbook and commits the file over the target. On an exception the temporary file is
 * removed and End receives an empty status.
 */
#include "CheckOverviewExport.h"

#include "CheckListModel.h"
#include "ScanSnapshot.h"
#include "SiblingTempFile.h"
#include "Workbook.h"

#include <QDir>

namespace {

// Titles go in row 0, one per column, in the order CheckListModel::Titles returns for that list.
void writeTitles(SheetCells &cells, CheckListModel::List list)
{
    const QStringList titles = CheckListModel::Titles(list);
    for (int col = 0; col < titles.size(); ++col)
        cells.Text(0, lxw_col_t(col), titles[col]);
}

void writeRider(SheetCells &cells, lxw_row_t row, const OverviewRider &rider)
{
    cells.Text(row, 0, rider.RaceName);
    cells.WholeNumber(row, 1, rider.BIB);
    cells.Text(row, 2, rider.Ridername);
    cells.Text(row, 3, rider.license);
}

// The time and rider columns stay empty when the scan has no valid time or no linked rider.
void writeLowBattery(SheetCells &cells, lxw_row_t row, const LowBatteryScan &scan)
{
    cells.Text(row, 0, scan.transpondercode);
    if (scan.lastscan.isValid())
        cells.DateTime(row, 1, SpreadsheetSerial(scan.lastscan));
    cells.WholeNumber(row, 2, scan.BIB);
    if (scan.rider)
        cells.Text(row, 3, scan.rider->Ridername);
}

} // namespace

QString DefaultCheckOverviewFileName(const QDateTime &now)
{
    return now.toString(QStringLiteral("'controle_'yyyyMMdd'_'HHmm'.xlsx'"));
}

int CheckOverviewExport::Write(const QString &fileName, ExportProgress *progress)
{
    const XlsxWriterLibrary &xlsx = XlsxWriter();
    const std::vector<OverviewRider> riders = m_overview.Unchecked();
    const std::vector<LowBatteryScan> batteries = m_overview.LowBattery();
    // total counts both sheets' rows, so one bar runs across riders and then batteries: 30 riders
    // and 10 batteries give 40 steps.
    const int total = int(riders.size() + batteries.size());

    ProgressScope steps(progress, total);
    SiblingTempFile temp(fileName);
    Workbook book(xlsx, temp.Path());
    SheetCells riderCells(xlsx, book, book.AddSheet(UncheckedSheetName()));
    SheetCells batteryCells(xlsx, book, book.AddSheet(LowBatterySheetName()));
    riderCells.ColumnWidth(0, 0, 20);
    riderCells.ColumnWidth(1, 1, 8);
    riderCells.ColumnWidth(2, 2, 30);
    riderCells.ColumnWidth(3, 3, 15);
    batteryCells.ColumnWidth(0, 0, 12);
    batteryCells.ColumnWidth(1, 1, 16);
    batteryCells.ColumnWidth(2, 2, 8);
    batteryCells.ColumnWidth(3, 3, 30);
    writeTitles(riderCells, CheckListModel::List::Unchecked);
    writeTitles(batteryCells, CheckListModel::List::LowBattery);

    // Rows after the title row; cancelling keeps what was written.
    int written = 0;
    bool going = true;
    // Riders go first. A cancel during them also skips the whole battery sheet, which then keeps
    // only its title row.
    for (size_t i = 0; going && i < riders.size(); ++i) {
        writeRider(riderCells, lxw_row_t(i + 1), riders[i]);
        going = steps.Step(++written, total);
    }
    for (size_t i = 0; going && i < batteries.size(); ++i) {
        writeLowBattery(batteryCells, lxw_row_t(i + 1), batteries[i]);
        going = steps.Step(++written, total);
    }

    // The workbook is closed before Commit moves it over the target. Succeeded is set only after
    // both, so an exception in either leaves End with an empty status.
    book.Close(fileName);
    temp.Commit();
    steps.Succeeded(QStringLiteral("Het bestand  %1 is met succes gegenereerd.. (%2)")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(written));
    return written;
}
