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

    // The number for the next new rider.
    int Next();
    // A rider with this number was stored.
    void Stored(int id);

private:
    WorkingTables &m_tables;
    std::unordered_set<qint64> m_used;
};
