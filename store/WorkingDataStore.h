#pragma once

#include "Dialogs.h"
#include "WorkingTables.h"

#include <QString>

// What the two working-data commands need from the main window besides its question dialog.
class WorkingDataScreen
{
public:
    virtual ~WorkingDataScreen() = default;
    // The hourglass; every Begin is matched by an End, also when the command fails.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // The rider list was loaded: the window updates its rider list view, with the race column
    // left as it is.
    virtual void RiderListLoaded() = 0;
};

// "Gegevens Opslaan" and "Gegevens Openen": the rider list, the transponder links and the scan
// list to and from "rider.xml", "transponder.xml" and "scans.xml" in the data folder.
// Errors are StoreErrors naming the file; a command stops at the first file that fails.
class WorkingDataStore
{
public:
    WorkingDataStore(WorkingTables &tables, Dialogs &dialogs, WorkingDataScreen &screen);

    // Asks first. Writes each open table that has rows, and the links whenever the riders are
    // written (also when no link is left); a closed or empty table is skipped otherwise and a
    // file an earlier save left under its name stays.
    void Save();
    // Does nothing while the data folder holds none of the three files, else asks first.
    // Reads and checks every present file before it replaces the rows of their tables: one
    // file that fails leaves all three tables as they were.
    void Load();

    static const QString RiderFile;
    static const QString TransponderFile;
    static const QString ScanFile;

private:
    WorkingTables &m_tables;
    Dialogs &m_dialogs;
    WorkingDataScreen &m_screen;
};
