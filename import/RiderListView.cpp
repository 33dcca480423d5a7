/*
 * Helpers around the rider list: refreshing the count, grid and race column after a change,
 * jumping from a rider to its scan, and emptying riders and links together.
 */
#include "RiderListView.h"

void UpdateRiderListView(MemTable &riders, RiderListDisplay &display, RaceColumn raceColumn)
{
    const int n = riders.RecordCount(); // 0 while the table is closed
    display.SetRiderCount(RiderCountText(riders), n > 0);
    display.SetRiderGridVisible(n > 0);
    // RaceColumn::Unchanged touches neither the column nor the width.
    if (raceColumn == RaceColumn::Shown)
        display.SetRaceColumn(true, kRiderGridWidthWithRace);
    else if (raceColumn == RaceColumn::Hidden)
        display.SetRaceColumn(false, kRiderGridWidthWithoutRace);
    if (n > 0)
        riders.First();
}

void SelectScanOfCurrentRider(WorkingTables &tables)
{
    if (!tables.ScanTable.Active() || !tables.TableRider.Active())
        return;
    // The scan table is searched by the current rider's BIB read as an integer.
    const int bib = tables.TableRider.FieldByName(QStringLiteral("BIB")).AsInteger();
    tables.ScanTable.Locate(QStringLiteral("BIB"), bib);
}

void ClearRiders(WorkingTables &tables)
{
    tables.TableRider.Clear();
    tables.TableTransponder.Clear();
}
