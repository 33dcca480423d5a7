#pragma once

#include "MemTable.h"

// The four working tables of the program, with their columns, types and sizes in one place.
// Every table starts closed and empty.
class WorkingTables
{
public:
    WorkingTables();

    // Scans since the list was last cleared or loaded; one row per transponder code.
    MemTable ScanTable;
    // Riders, always in the order RaceName, BIB, Ridername.
    MemTable TableRider;
    // Links of transponder codes to riders (riderid = TableRider.id).
    MemTable TableTransponder;
    // Staging rows of the registration CSV import.
    MemTable TableWielrendata;

    static QVector<ColumnDef> ScanColumns();
    static QVector<ColumnDef> RiderColumns();
    static QVector<ColumnDef> TransponderColumns();
    static QVector<ColumnDef> WielrendataColumns();
    static QStringList RiderSortOrder(); // "RaceName;BIB;RiderName"
};

// Counter texts of the main window.
QString TransponderCountText(const MemTable &scans);
QString RiderCountText(const MemTable &riders);
