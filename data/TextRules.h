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

// A start number as files write it: one to nine digits and nothing else, short enough for any
// whole-number column. False for anything else (which the caller leaves to the table's own
// conversion and its errors); the value is then left alone.
template <typename Char> bool ParsePlainDigits(const Char *text, qsizetype length, qint64 *out)
{
    if (length <= 0 || length > 9)
        return false;
    qint64 v = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const auto c = static_cast<char16_t>(text[i]);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    *out = v;
    return true;
}

inline bool ParsePlainDigits(QStringView text, qint64 *out)
{
    return ParsePlainDigits(text.utf16(), text.size(), out);
}

// A whole number as the operator types it: optional leading blanks, an optional sign, digits
// (64 bits at most). False for anything else, the value is then left alone.
bool ParseWholeNumber(QStringView text, qint64 *out);
