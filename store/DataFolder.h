#pragma once

#include <QString>

// The folder of the working-data files: Qt's application-data location for the organisation
// "Korvelin" and the application "Tavrel", the names main gives the application. On Windows
// that is the roaming profile's %APPDATA%\Korvelin\Tavrel, on Linux
// $XDG_DATA_HOME/Korvelin/Tavrel (~/.local/share/Korvelin/Tavrel by default).
//
// A StoreError when the location cannot be determined: the files never go to the current
// folder instead.
QString WorkingDataFolder();
