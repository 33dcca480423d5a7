#pragma once

#include "Value.h"

#include <QHash>
#include <QVarLengthArray>

#include <string>

struct Row;

// The rows of one column by value, for exact-match lookups: equal values are equal texts (with
// regard to case), numbers, booleans or moments; an empty value is a key of its own.
class LocateIndex
{
public:
    void add(const Value &value, Row *row);
    void remove(const Value &value, Row *row);
    void clear() { m_rows.clear(); }

    // The rows holding the value, in no particular order.
    using Rows = QVarLengthArray<Row *, 1>;
    const Rows *find(const Value &value) const;

    // A value as a key. Texts are kept as UTF-8 in a std::string, whose short-string buffer
    // holds a code or a start number inside the hash entry itself: a lookup in a large table
    // then reads one entry instead of following a pointer to the text of every entry it
    // passes, which keeps Locate in a 100,000-row table within three times a small one's time.
    struct Key
    {
        int kind = 0; // the Value alternative
        qint64 number = 0;
        std::string text;
        bool operator==(const Key &o) const
        {
            return kind == o.kind && number == o.number && text == o.text;
        }
    };

private:
    QHash<Key, Rows> m_rows;
};

size_t qHash(const LocateIndex::Key &key, size_t seed = 0);
