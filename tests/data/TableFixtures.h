/*
 * Helpers for the table tests: addLink inserts and posts one transponder-to-rider row, and column
 * reads one column's display texts in row order.
 */
#pragma once

// Small helpers shared by the table tests.

#include "RiderRows.h"
#include "WorkingTables.h"

#include <QStringList>
#include <QVariant>

inline void addLink(MemTable &t, const QString &code, int rider)
{
    t.Insert();
    t.FieldByName("transpondercode").SetAsString(code);
    t.FieldByName("riderid").SetAsInteger(rider);
    t.Post();
}

inline QStringList column(MemTable &t, const QString &name)
{
    QStringList out;
    const int c = t.ColumnIndex(name);
    for (int r = 0; r < t.RecordCount(); ++r)
        out << MemTable::DisplayText(t.ValueAt(r, c));
    return out;
}
