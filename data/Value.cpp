/*
 * Orders two cell values for sorted tables. Nulls come first. Values of different kinds sort by
 * their order in the Value variant: text, whole number, boolean, then date and time. Values of one
 * kind compare by their own order, reduced to -1, 0 or 1.
 */
#include "Value.h"

int CompareValues(const Value &a, const Value &b)
{
    const bool an = isNull(a), bn = isNull(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    if (const auto *s = std::get_if<QString>(&a)) {
        // Code-unit order is code-point order here: every character of the code page is in
        // the basic plane.
        const int r = QStringView(*s).compare(std::get<QString>(b), Qt::CaseSensitive);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    if (const auto *i = std::get_if<qint64>(&a)) {
        const qint64 j = std::get<qint64>(b);
        return *i < j ? -1 : (*i > j ? 1 : 0);
    }
    if (const auto *x = std::get_if<bool>(&a)) {
        const bool y = std::get<bool>(b);
        return *x == y ? 0 : (*x ? 1 : -1);
    }
    const QDateTime &x = std::get<QDateTime>(a), &y = std::get<QDateTime>(b);
    return x < y ? -1 : (y < x ? 1 : 0);
}
