/*
 * Defines the column layouts of the four working tables and builds the tables from them. Only the
 * rider table is given a sort order. Two free functions turn a table's row count into the main
 * window's counter texts. The column functions are static and return fresh vectors, so a layout
 * can be read or rebuilt without a WorkingTables object.
 */
#include "WorkingTables.h"

QVector<ColumnDef> WorkingTables::ScanColumns()
{
    return {
        {QStringLiteral("transpondercode"), ColumnType::Text, 10, 17},
        {QStringLiteral("lastscan"), ColumnType::DateTime, 0, 20},
        {QStringLiteral("BatteryOK"), ColumnType::Boolean, 0, 13},
        {QStringLiteral("signal"), ColumnType::UInt16, 0, 11},
        {QStringLiteral("hits"), ColumnType::Int16, 0, 10},
        {QStringLiteral("BIB"), ColumnType::Int32, 0, 10},
        {QStringLiteral("ScanRemark"), ColumnType::Text, 20, 20},
    };
}

QVector<ColumnDef> WorkingTables::RiderColumns()
{
    return {
        {QStringLiteral("id"), ColumnType::Int32, 0, 10},
        {QStringLiteral("BIB"), ColumnType::Int32, 0, 10},
        {QStringLiteral("Ridername"), ColumnType::Text, 80, 80},
        {QStringLiteral("checked"), ColumnType::Text, 10, 10},
        {QStringLiteral("license"), ColumnType::Text, 15, 15},
        {QStringLiteral("RaceName"), ColumnType::Text, 75, 75},
    };
}

QVector<ColumnDef> WorkingTables::TransponderColumns()
{
    return {
        {QStringLiteral("transpondercode"), ColumnType::Text, 10, 10},
        {QStringLiteral("riderid"), ColumnType::Int32, 0, 10},
    };
}

QVector<ColumnDef> WorkingTables::WielrendataColumns()
{
    QVector<ColumnDef> cols = {
        {QStringLiteral("No"), ColumnType::Int32, 0, 10},
        {QStringLiteral("Class"), ColumnType::Text, 50, 50},
        {QStringLiteral("FirstName"), ColumnType::Text, 40, 40},
        {QStringLiteral("LastName"), ColumnType::Text, 80, 80},
        {QStringLiteral("CarRegistration"), ColumnType::Text, 10, 10},
        // As long as the rider's licence: riders are found by it, and a shorter cut would
        // merge riders whose long licence numbers share their start.
        {QStringLiteral("DriverRegistration"), ColumnType::Text, 15, 15},
        {QStringLiteral("Transponder1"), ColumnType::Text, 10, 10},
        {QStringLiteral("Transponder2"), ColumnType::Text, 10, 10},
    };
    // Appends Additional1 to Additional8, all of the same text shape, after the eight fixed
    // columns, for sixteen columns in all.
    for (int i = 1; i <= 8; ++i)
        cols.push_back({QStringLiteral("Additional%1").arg(i), ColumnType::Text, 60, 60});
    return cols;
}

QStringList WorkingTables::RiderSortOrder()
{
    return {QStringLiteral("RaceName"), QStringLiteral("BIB"), QStringLiteral("RiderName")};
}

// Each table gets its name and its column function's layout. RiderSortOrder goes to TableRider
// alone; the other three tables are built without a sort order.
WorkingTables::WorkingTables()
    : ScanTable(QStringLiteral("ScanTable"), ScanColumns()),
      TableRider(QStringLiteral("TableRider"), RiderColumns(), RiderSortOrder()),
      TableTransponder(QStringLiteral("TableTransponder"), TransponderColumns()),
      TableWielrendata(QStringLiteral("TableWielrendata"), WielrendataColumns())
{
}

// The table's RecordCount is appended to a Dutch label, e.g. "Aantal Transponders: 12" for twelve
// rows.
QString TransponderCountText(const MemTable &scans)
{
    return QStringLiteral("Aantal Transponders: %1").arg(scans.RecordCount());
}

// Same form for the rider table, e.g. "Aantal renners: 40" for forty rows.
QString RiderCountText(const MemTable &riders)
{
    return QStringLiteral("Aantal renners: %1").arg(riders.RecordCount());
}
