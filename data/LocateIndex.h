#pragma once

#include "Value.h"

#include <unordered_map>

struct Row;

// The rows of one column by value, for exact-match lookups: equal values are equal texts (with
// regard to case), numbers, booleans or moments; an empty value is a key of its own.
class LocateIndex
{
public:
    void add(const Value &value, Row *row);
    void remove(const Value &value, Row *row);
    void clear() { m_rows.clear(); }

    // Calls `visit(row)` for every row holding the value, in no particular order.
    template <typename Visit> void forEach(const Value &value, Visit visit) const
    {
        const auto [from, to] = m_rows.equal_range(value);
        for (auto it = from; it != to; ++it)
            visit(it->second);
    }
    // The number of rows holding the value.
    size_t count(const Value &value) const { return m_rows.count(value); }

private:
    struct Hash
    {
        size_t operator()(const Value &value) const noexcept;
    };
    std::unordered_multimap<Value, Row *, Hash> m_rows;
};
