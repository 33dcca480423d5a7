#pragma once

#include "MemTable.h"

#include <QString>

#include <optional>
#include <vector>

// One scan row as the export writes it. The texts share their data with the table, so a
// snapshot of many rows costs little more than the numbers.
struct ScanRow
{
    QString transpondercode;
    std::optional<double> lastscan; // spreadsheet serial day number, whole seconds
    std::optional<bool> BatteryOK;
    std::optional<qint32> signal;
    std::optional<qint32> hits;
    std::optional<qint32> BIB;
    QString ScanRemark;
};

// The rows of the scan list in table order, as they are now. Scans processed afterwards change
// the table, never the snapshot. A closed table is an error.
std::vector<ScanRow> TakeScanSnapshot(const MemTable &scans);

// A date and time as a spreadsheet serial (days since 30 December 1899 with the time as the
// fraction, and the spreadsheets' 29 February 1900), milliseconds dropped. Plain arithmetic, so
// a snapshot never needs the workbook library.
double SpreadsheetSerial(const QDateTime &value);
