#pragma once

class WorkingTables;

// Numbers for riders that the registration and Race Director imports add: the number of riders
// plus 1, or, when that number is already in use, the next one that is free. A number counts
// as in use when a rider has it or a transponder link points at it (an Orbits import numbers
// riders by registration and may leave links behind), so a new rider never inherits links.
class NewRiderId
{
public:
    explicit NewRiderId(WorkingTables &tables) : m_tables(tables) {}

    // The number for the next new rider; both tables must be open.
    int Next();

private:
    bool inUse(int id);

    WorkingTables &m_tables;
    // Every number below this was found in use during this import; riders are only added
    // meanwhile, so it saves searching the same numbers again.
    int m_floor = 0;
};
