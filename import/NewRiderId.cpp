#include "NewRiderId.h"

#include "WorkingTables.h"

#include <algorithm>

namespace {

void collect(const MemTable &table, const QString &column, std::unordered_set<qint64> &into)
{
    const int col = table.ColumnIndex(column);
    for (int row = 0, n = table.RecordCount(); row < n; ++row) {
        const Value v = table.ValueAt(row, col);
        if (const qint64 *id = std::get_if<qint64>(&v))
            into.insert(*id);
    }
}

} // namespace

NewRiderId::NewRiderId(WorkingTables &tables) : m_tables(tables)
{
    collect(m_tables.TableRider, QStringLiteral("id"), m_used);
    collect(m_tables.TableTransponder, QStringLiteral("riderid"), m_used);
}

int NewRiderId::Next(int storedLater)
{
    qint64 id =
        std::max<qint64>(qint64(m_tables.TableRider.RecordCount()) + storedLater + 1, m_floor);
    while (used(id))
        ++id;
    m_floor = id;
    m_floorStored = false;
    return int(id);
}

void NewRiderId::Stored(int id)
{
    if (id == m_floor)
        m_floorStored = true;
    else
        m_used.insert(id);
}

bool NewRiderId::used(qint64 id) const
{
    if (id == m_floor && m_floorStored)
        return true;
    return !m_used.empty() && m_used.count(id) != 0;
}
