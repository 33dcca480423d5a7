/*
 * Implements the bounds-checked list and the split the header describes. Each pass of the loop
 * reads one field, quoted or plain, and returns as soon as the text is used up.
 */
#include "SplitDelimited.h"

const QString &DelimitedList::operator[](int index) const
{
    if (index < 0 || index >= m_items.size())
        throw TableError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[index];
}

void SplitDelimited(QChar Delimiter, const QString &Text, DelimitedList &List)
{
    List.Clear();
    const int n = Text.size();
    if (n == 0)
        return;
    int i = 0;
    for (;;) {
        QString field;
        if (i < n && Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // Inside quotes two quotes give one: "a""b" yields a"b.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        field.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                field.append(Text[i++]);
            }
            List.Add(field);
            if (i >= n)
                return;
            if (Text[i] == Delimiter) {
                ++i;
                // A delimiter right after a quoted field at the end adds an empty last field.
                if (i == n) {
                    List.Add(QString()); // delimiter at the very end
                    return;
                }
                continue;
            }
            // Text between the closing quote and the next delimiter: a field of its own.
            field.clear();
        }
        // A plain field, or the rest after a closing quote, runs to the next delimiter or the end.
        qsizetype end = Text.indexOf(Delimiter, i);
        if (end < 0)
            end = n;
        List.Add(Text.mid(i, end - i));
        i = int(end);
        if (i >= n)
            return;
        ++i; // the delimiter
        // "a," gives two fields, a and an empty one.
        if (i == n) {
            List.Add(QString());
            return;
        }
    }
}
