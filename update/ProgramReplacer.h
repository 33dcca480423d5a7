#pragma once

#include <QByteArray>
#include <QString>

// Puts a downloaded program in place of the running one by renaming, which works while it runs
// (also on Windows). The old program stays next to it as "<name>.bak" until the new one has
// started, so a failed update can be undone by hand.

// Copies `newFile` next to `program`, checks the copy against `sha256`, renames `program` to its
// backup and the copy to `program`. On any failure the program is left, or put back, as it was
// and a UpdateError says what failed.
void ReplaceProgram(const QString &program, const QString &newFile, const QByteArray &sha256);

QString ProgramBackupPath(const QString &program);

// The SHA-256 of a file; empty when it cannot be read.
QByteArray FileSha256(const QString &path);

// Called by a program that has started: the update that put it there worked, so the backup
// of the version before goes. Quietly does nothing when there is none or it is still in use.
void RemoveProgramBackup(const QString &program);
