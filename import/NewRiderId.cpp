/*
 * Hands out ids for new riders: the constructor gathers every integer id in the rider table and
 * every rider id in the link table once, and Next counts up from the rider count plus one past
 * those.
 */
#include "NewRiderId.h"

#include "WorkingTables.h"

namespace {

void collect(const MemTable &table, const QString &column, std::unordered_set<qint64> &into)
{
    const size_t col = size_t(table.ColumnIndex(column));
    table.ForEachRow([&](const std::vector<Value> &values) {
        if (const qint64 *id = std::get_if<qint64>(&values[col]))
            into.insert(*id);
    });
}

} // namespace

NewRiderId::NewRiderId(WorkingTables &tables) : m_tables(tables)
{
    collect(m_tables.TableRider, QStringLiteral("id"), m_used);
    collect(m_tables.TableTransponder, QStringLiteral("riderid"), m_used);
}

int NewRiderId::Next()
{
    // For example, with 3 riders and 4 and 5 in use, 6 is returned. Next reserves nothing, so each
    // stored id must reach Stored before the next call.
    qint64 id = qint64(m_tables.TableRider.RecordCount()) + 1;
    while (m_used.count(id) != 0)
        ++id;
    return int(id);
}

void NewRiderId::Stored(int id)
{
    m_used.insert(id);
}
