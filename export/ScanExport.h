#pragma once

#include "ExportProgress.h"
#include "WorkingTables.h"

#include <QDateTime>
#include <QString>

// "export_transponders_YYYYMMDD_HHMM.xlsx" for the given local time.
QString DefaultExportFileName(const QDateTime &now);

// The start numbers of the riders marked exactly "NEW", each followed by a comma, in the rider
// order ("7,12,"); a rider without a start number adds a lone comma. Leaves the table on its
// first row.
QString NewlyLinkedBibs(MemTable &riders);

// Writes the scan list to an XLSX workbook: on the first of three sheets, the newly linked start
// numbers in B1:B2 when there are any, then one row per scan in columns A-G. The rows are
// taken from the table when Write starts, so scans processed while the progress window runs
// do not change the export. The chosen file is replaced only by a complete workbook.
class ScanExport
{
public:
    explicit ScanExport(WorkingTables &tables) : m_tables(tables) {}

    // Returns the number of scan rows written; errors are ExportError or TableError.
    int Write(const QString &fileName, ExportProgress *progress = nullptr);

    static QString FirstSheetName() { return QStringLiteral("Transponders"); }
    static QString HeaderText() { return QStringLiteral("New Assigned Transponders for BIB:"); }

private:
    WorkingTables &m_tables;
};
