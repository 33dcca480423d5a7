#pragma once

// A rider row for tests that need a few riders in the rider table.

#include "MemTable.h"

#include <QVariant>

// A null `id` or `bib` (QVariant()) leaves the field empty.
inline void addRider(MemTable &t, QVariant id, QVariant bib, const QString &name,
                     const QString &race)
{
    t.Insert();
    t.FieldByName("id").SetAsVariant(id);
    t.FieldByName("BIB").SetAsVariant(bib);
    t.FieldByName("Ridername").SetAsString(name);
    t.FieldByName("RaceName").SetAsString(race);
    t.Post();
}
