#pragma once

// Small tables and hand-written images shared by the store tests.

#include "WorkingTables.h"

#include <QByteArray>
#include <QDateTime>

// Bytes written out by hand: pairs of hex digits, and 'quoted' text taken byte for byte.
// Spaces, line breaks and '|' only separate.
inline QByteArray bytes(const char *layout)
{
    QByteArray out;
    for (const char *p = layout; *p;) {
        if (*p == '\'') {
            const char *end = p + 1;
            while (*end && *end != '\'')
                ++end;
            out.append(p + 1, end - p - 1);
            p = *end ? end + 1 : end;
        } else if (std::isxdigit(static_cast<unsigned char>(*p)) && p[1]) {
            out.append(char(QByteArray(p, 2).toInt(nullptr, 16)));
            p += 2;
        } else {
            ++p;
        }
    }
    return out;
}

inline QDateTime at(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// Two riders: one with no start number, an empty "checked" and a name with é.
inline void fillRiders(MemTable &t)
{
    t.Open();
    t.Insert();
    t.FieldByName("id").SetAsInteger(2);
    t.FieldByName("BIB").SetAsInteger(5);
    t.FieldByName("Ridername").SetAsString(QStringLiteral("Anna"));
    t.FieldByName("checked").SetAsString(QStringLiteral("OK"));
    t.FieldByName("RaceName").SetAsString(QStringLiteral("Elite"));
    t.Post();
    t.Insert();
    t.FieldByName("id").SetAsInteger(1);
    t.FieldByName("Ridername").SetAsString(QStringLiteral("Jos\u00e9"));
    t.FieldByName("checked").SetAsString(QString(""));
    t.FieldByName("license").SetAsString(QStringLiteral("L-7"));
    t.FieldByName("RaceName").SetAsString(QStringLiteral("Amateurs"));
    t.Post();
}

inline void addLink(MemTable &t, const QString &code, QVariant rider)
{
    t.Append();
    t.FieldByName("transpondercode").SetAsString(code);
    t.FieldByName("riderid").SetAsVariant(rider);
    t.Post();
}

inline void fillLinks(MemTable &t)
{
    t.Open();
    addLink(t, QStringLiteral("AB12"), 1);
    addLink(t, QStringLiteral("CD34"), 300000);
}

// Two scans: a known rider's transponder with a good battery, and one linked at the table.
inline void fillScans(MemTable &t, const QDateTime &first = at(2024, 5, 1, 12, 0, 0))
{
    t.Open();
    t.Append();
    t.FieldByName("transpondercode").SetAsString(QStringLiteral("AB12"));
    t.FieldByName("lastscan").SetAsDateTime(first);
    t.FieldByName("BatteryOK").SetAsBoolean(true);
    t.FieldByName("signal").SetAsInteger(300);
    t.FieldByName("hits").SetAsInteger(1);
    t.Post();
    t.Append();
    t.FieldByName("transpondercode").SetAsString(QStringLiteral("X9"));
    t.FieldByName("BatteryOK").SetAsBoolean(false);
    t.FieldByName("signal").SetAsInteger(0);
    t.FieldByName("hits").SetAsInteger(-1);
    t.FieldByName("BIB").SetAsInteger(12);
    t.FieldByName("ScanRemark").SetAsString(QStringLiteral("New transponder"));
    t.Post();
}

// Every value of every row, for comparing two tables exactly.
inline std::vector<std::vector<Value>> rowsOf(const MemTable &t)
{
    std::vector<std::vector<Value>> rows;
    for (int r = 0; r < t.RecordCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.ColumnCount(); ++c)
            rows.back().push_back(t.ValueAt(r, c));
    }
    return rows;
}

inline QString describe(const std::vector<std::vector<Value>> &rows)
{
    QStringList lines;
    for (const auto &row : rows) {
        QStringList cells;
        for (const Value &v : row) {
            if (isNull(v))
                cells << QStringLiteral("<null>");
            else if (const auto *d = std::get_if<QDateTime>(&v))
                cells << d->toString(Qt::ISODateWithMs);
            else
                cells << '"' + MemTable::DisplayText(v) + '"';
        }
        lines << cells.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}
