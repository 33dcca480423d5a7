#pragma once

#include "TableFile.h"
#include "WorkingTables.h"

#include <QDateTime>
#include <QString>

// The recovery copy of the working data: the rider list, the links and the scan list, each as a
// table image in one folder, and a list file that names the three files of the set.
//
// A write puts the tables that changed in new files (a new generation in their names, each
// through a QSaveFile) and then replaces the list, also through a QSaveFile; files the new list
// no longer names are removed after that. A reader trusts only the files the list names, with the sizes
// it gives. So a write that is cut off at any moment leaves the whole set before it or the
// whole new one, never a mix.
namespace RecoverySet {

// How many rows a set holds, and when it was written; read from its list only.
struct Summary
{
    int scans = 0;
    int links = 0;
    int riders = 0;
    QDateTime written; // local time of the list's last write
    bool Empty() const { return scans == 0 && links == 0 && riders == 0; }
};

// One table of a set, read and checked.
struct Table
{
    bool open = false; // the table was closed (never opened) when the set was written
    CheckedTableImage checked;
};

// A whole set, read and checked, that can be put into the tables without failing.
struct Tables
{
    Table riders;
    Table links;
    Table scans;
};

constexpr char kListFile[] = "inhoud.txt";

// The tables of a set, as bits.
enum Part
{
    kRiders = 1,
    kLinks = 2,
    kScans = 4,
    kAll = 7,
};

// Writes the tables' present rows as a new set in `folder` (made if missing) under
// `generation`, which must differ from the generation of the set there. Only the tables among
// `parts` are written; the others keep their files from the set there (and are written too
// when it has none). A StoreError names the file that failed; the set before then stays whole.
void Write(const QString &folder, const WorkingTables &tables, quint64 generation,
           int parts = kAll);

// True when `folder` holds a set's list.
bool Exists(const QString &folder);
// The generation of the set in `folder`; 0 when there is none or its list cannot be read.
quint64 Generation(const QString &folder);
// The counts of the set in `folder`; a StoreError when its list is missing or damaged.
Summary ReadSummary(const QString &folder);

// Reads and checks the whole set; a StoreError names the file that is missing or damaged.
Tables Read(const QString &folder);
// Puts the set into the tables: each table gets the set's columns and rows, in their order,
// and is open or closed as it was; the staging table of the CSV import is left alone.
void Apply(Tables &&set, WorkingTables &tables);

} // namespace RecoverySet
