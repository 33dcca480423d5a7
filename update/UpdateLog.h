#pragma once

#include <QString>

// WUPDATE.LOG in the user's cache folder, never in the data folder or the program folder.
// Empty when the system names no such folder, which means no log.
QString UpdateLogPath();

// Appends one line, with date and time, to the log at `logFile`; an empty path or a log that
// cannot be written is skipped.
void AppendUpdateLog(const QString &logFile, const QString &line);
