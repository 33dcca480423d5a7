#pragma once

#include <QStringView>

#include <cstddef>

// Small text rules shared by the tables, the tester line and the importers.

// FNV-1a: far cheaper than the library's keyed string hash for short keys (codes, licences,
// race names), and plenty for tables that only ever hold the program's own data.
inline size_t HashText(QStringView text)
{
    quint64 h = 1469598103934665603ull;
    for (QChar c : text)
        h = (h ^ c.unicode()) * 1099511628211ull;
    return size_t(h ^ (h >> 29));
}

inline size_t HashText(const char *bytes, size_t size)
{
    quint64 h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return size_t(h ^ (h >> 29));
}

// A whole number as the operator types it: optional leading blanks, an optional sign, digits
// (64 bits at most). False for anything else, the value is then left alone.
bool ParseWholeNumber(QStringView text, qint64 *out);
