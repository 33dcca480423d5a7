/*
 * Maps column values to the rows holding them; remove needs the value a row was added under and
 * erases one matching entry.
 */
#include "LocateIndex.h"

#include <QHash>

void LocateIndex::add(const Value &value, Row *row)
{
    m_rows.emplace(value, row);
}

void LocateIndex::remove(const Value &value, Row *row)
{
    const auto [from, to] = m_rows.equal_range(value);
    for (auto it = from; it != to; ++it) {
        if (it->second == row) {
            m_rows.erase(it);
            return;
        }
    }
}

// Hashes are seeded with the alternative index; other alternatives hash to that index alone.
size_t LocateIndex::Hash::operator()(const Value &value) const noexcept
{
    const size_t kind = value.index();
    switch (kind) {
    case 1:
        return qHash(std::get<QString>(value), kind);
    case 2:
        return qHash(std::get<qint64>(value), kind);
    case 3:
        return qHash(std::get<bool>(value), kind);
    case 4:
        return qHash(std::get<QDateTime>(value).toMSecsSinceEpoch(), kind);
    default:
        return kind;
    }
}
