#pragma once

#include <QString>

// WUPDATE.LOG in the data folder: the program folder is often not writable (Program Files),
// the data folder is the user's. Empty when there is no data folder, which means no log.
QString UpdateLogPath();

// Appends one line, with date and time, to the log at `logFile`; an empty path or a log that
// cannot be written is skipped.
void AppendUpdateLog(const QString &logFile, const QString &line);
