#pragma once

#include "MemTable.h"

#include <QStringList>

// Fields of a delimited text. Reading an index the list does not have is an error naming it.
class DelimitedList
{
public:
    int Count() const { return int(m_items.size()); }
    const QString &operator[](int index) const;
    const QStringList &Items() const { return m_items; }
    void Clear() { m_items.clear(); }
    void Add(const QString &item) { m_items.append(item); }

private:
    QStringList m_items;
};

// Splits Text at Delimiter into List (emptied first). Only the delimiter separates fields, so
// spaces and control characters stay in them; an empty text gives no fields; a field that
// starts with a double quote runs to the next undoubled quote (doubled quotes stand for one,
// delimiters inside belong to the value, a missing closing quote runs to the end), and
// characters after its closing quote form a field of their own.
void SplitDelimited(QChar Delimiter, const QString &Text, DelimitedList &List);
