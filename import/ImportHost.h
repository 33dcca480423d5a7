#pragma once

#include "BusyScope.h"
#include "Dialogs.h"
#include "RiderListView.h"

#include <QString>

// What the rider importers need from the main window. The window implements it; tests use a
// recording fake. Importers never open a window of their own except through this.
class ImportHost : public Dialogs
{
public:
    // The shared open dialog: returns the chosen file, or an empty text when cancelled.
    virtual QString ChooseOpenFile(const QString &Title, const QString &Filter,
                                   const QString &InitialDir) = 0;
    // Ends every change of the rider list (counter, grid visibility, race column, width).
    virtual void UpdateRiderListView(RaceColumn raceColumn) = 0;
    // One line in the hidden log memo.
    virtual void AppendLog(const QString &Line) = 0;
    // The hourglass; every Begin is matched by an End, also when the import fails.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
};

// Initial folder of the import dialogs: the user's Downloads folder, or Documents when that
// cannot be determined.
QString DefaultImportFolder();

