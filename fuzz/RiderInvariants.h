#pragma once

// What every import must leave behind, whatever the bytes it was given.

#include "WorkingTables.h"

#include <QSet>

#include <variant>

// Riders with numbers of their own, links that all point at one of them, and neither table left
// in insert or edit mode.
inline bool RidersAndLinksAreSound(const WorkingTables &w)
{
    QSet<qint64> ids;
    for (int r = 0; r < w.TableRider.RecordCount(); ++r) {
        const Value id = w.TableRider.ValueAt(r, 0);
        if (!std::holds_alternative<qint64>(id))
            return false;
        ids.insert(std::get<qint64>(id));
    }
    for (int r = 0; r < w.TableTransponder.RecordCount(); ++r) {
        const Value rider = w.TableTransponder.ValueAt(r, 1);
        if (!std::holds_alternative<qint64>(rider) || !ids.contains(std::get<qint64>(rider)))
            return false;
    }
    return ids.size() == w.TableRider.RecordCount() &&
           w.TableRider.GetState() == MemTable::State::Browse &&
           w.TableTransponder.GetState() == MemTable::State::Browse;
}
