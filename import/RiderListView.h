#pragma once

#include "WorkingTables.h"

// The rider grid's column of race names: shown by the Orbits and Race Director imports, hidden
// by the registration CSV import, left as it is by loading and clearing.
enum class RaceColumn
{
    Shown,
    Hidden,
    Unchanged
};

// What the rider list update changes on screen.
class RiderListDisplay
{
public:
    virtual ~RiderListDisplay() = default;
    virtual void SetRiderCount(const QString &text, bool visible) = 0;
    virtual void SetRiderGridVisible(bool visible) = 0;
    // Race column visibility and the rider grid's width in pixels (490 with it, 355 without).
    virtual void SetRaceColumn(bool visible, int gridWidth) = 0;
};

constexpr int kRiderGridWidthWithRace = 490;
constexpr int kRiderGridWidthWithoutRace = 355;

// Ends every change of the rider list: counter, grid visibility, race column, first rider.
void UpdateRiderListView(MemTable &riders, RiderListDisplay &display, RaceColumn raceColumn);

// Double click on a rider: selects the first scan of that rider's start number, if any. Does
// nothing while the scan list has never been opened.
void SelectScanOfCurrentRider(WorkingTables &tables);

// Removes every rider and every transponder link; the scan list keeps its rows.
void ClearRiders(WorkingTables &tables);
