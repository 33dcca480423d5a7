#pragma once

#include "MemTable.h"
#include "TableImage.h"

#include <QString>
#include <QVector>

// One table to and from its file. Every error is a StoreError that names the file.

// Writes the table's image through a QSaveFile: the file of that name is replaced only once
// the new one is complete.
void SaveTableFile(const MemTable &table, const QString &path);

// Writes the bytes through a QSaveFile, as SaveTableFile does.
void SaveWholeFile(const QString &path, const QByteArray &bytes);

// A table's file read whole and checked against the table's fixed fields: applying it to the
// table cannot fail.
struct CheckedTableImage
{
    TableImage::Image image;
    QVector<ColumnDef> columns; // the table's columns after the load
};

// Reads and checks the whole file without touching any table.
CheckedTableImage ReadTableFile(const QString &path, const QVector<ColumnDef> &fixedFields);

// Replaces the table's columns and rows with the checked image's; the table ends open on its
// first row.
void ApplyTableFile(MemTable &table, CheckedTableImage &&checked);

// Reads and checks the whole file against the table's fixed fields before the table is
// touched; a file that fails leaves the table as it was.
void LoadTableFile(MemTable &table, const QString &path, const QVector<ColumnDef> &fixedFields);
