#include "NewRiderId.h"

#include "WorkingTables.h"

#include <algorithm>

bool NewRiderId::inUse(int id)
{
    return m_tables.TableRider.Locate(QStringLiteral("id"), id) ||
           m_tables.TableTransponder.Locate(QStringLiteral("riderid"), id);
}

int NewRiderId::Next()
{
    int id = std::max(m_tables.TableRider.RecordCount() + 1, m_floor);
    while (inUse(id))
        ++id;
    m_floor = id;
    return id;
}
