#pragma once

#include <QtGlobal>

#include <unordered_set>

class WorkingTables;

// Numbers for riders that the registration and Race Director imports add: the number of riders
// plus 1, or, when that number is already in use, the next one that is free. A number counts
// as in use when a rider has it or a transponder link points at it (an Orbits import numbers
// riders by registration and may leave links behind), so a new rider never inherits links.
//
// The numbers in use are collected once, when the import starts; the import reports each rider
// it stores, so nothing needs to be searched in the tables per row.
class NewRiderId
{
public:
    // Both tables must be open.
    explicit NewRiderId(WorkingTables &tables);

    // The number for the next new rider. An import that stores its riders later passes how many
    // it has numbered and not yet stored, as they count towards the number of riders.
    int Next(int storedLater = 0);
    // A rider with this number was stored.
    void Stored(int id);

private:
    bool used(qint64 id) const;

    WorkingTables &m_tables;
    std::unordered_set<qint64> m_used;
    // Every number from the rider count up to this one was in use when last searched; numbers
    // only get used during an import, so they need no second search.
    qint64 m_floor = 0;
    // The number Next gave last was stored. Numbers handed out never fall below the floor, so
    // that is the only stored number a search can meet; the import needs no set of its own.
    bool m_floorStored = false;
};
