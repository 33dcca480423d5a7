#pragma once

#include "MemTable.h"

#include <QString>
#include <QVector>

// One table to and from its file. Every error is a StoreError that names the file.

// Writes the table's image through a QSaveFile: the file of that name is replaced only once
// the new one is complete.
void SaveTableFile(const MemTable &table, const QString &path);

// Reads and checks the whole file against the table's fixed fields before the table is
// touched; a file that fails leaves the table as it was.
void LoadTableFile(MemTable &table, const QString &path, const QVector<ColumnDef> &fixedFields);
