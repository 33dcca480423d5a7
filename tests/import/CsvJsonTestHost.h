/*
 * Provides an ImportHost double that records each dialog, notification and rider-list update an
 * importer asks for, instead of showing anything. It also provides helpers that seed the rider and
 * transponder tables and read them back as sorted text rows. A test sets fileToChoose before
 * running an importer. It then compares the recorded lists, the busy balance and the row strings
 * with expected values. The row helpers sort their output, so the table's own record order never
 * affects a comparison.
 */
#pragma once

#include "ImportHost.h"
#include "WorkingTables.h"

#include <QStringList>

#include <algorithm>

// Records what an importer asks of the main window.
class RecordingHost : public ImportHost
{
public:
    QString fileToChoose;
    QStringList dialogs;       // title, filter and folder on three lines
    QStringList notifications; // "header|text|buttons|sound"
    QList<bool> updates;       // race column shown, per rider list update
    // BeginBusy raises busy and EndBusy lowers it, so 0 after a run means every begin was paired
    // with an end; busyCalls only counts begins.
    int busy = 0;
    int busyCalls = 0;

    int ShowNotification(const QString &header, const QString &text, int buttons,
                         bool sound) override
    {
        notifications << QStringLiteral("%1|%2|%3|%4").arg(header, text).arg(buttons).arg(sound);
        // Answers 1 to every notification, whatever buttons were offered.
        return 1;
    }
    TNumericInPutResult ShowNumericInput(const QString &, bool, bool, const QString &) override
    {
        // Numeric input is not recorded; a default-constructed result is returned.
        return {};
    }
    QString ChooseOpenFile(const QString &title, const QString &filter,
                           const QString &folder) override
    {
        dialogs << QStringList{title, filter, folder}.join(QLatin1Char('\n'));
        // Returns fileToChoose, which stays empty unless the test set it.
        return fileToChoose;
    }
    void UpdateRiderListView(RaceColumn raceColumn) override
    {
        updates << (raceColumn == RaceColumn::Shown);
    }
    void AppendLog(const QString &) override {}
    void BeginBusy() override
    {
        ++busy;
        ++busyCalls;
    }
    void EndBusy() override { --busy; }
};

// Riders as "id|BIB|Ridername|license|RaceName", sorted by id.
inline QStringList riderRows(MemTable &t)
{
    // Each row is paired with its numeric id so the sort is by number: ids 10 and 2 come out as 2
    // then 10, not in text order.
    QList<QPair<qint64, QString>> rows;
    for (int r = 0; r < t.RecordCount(); ++r) {
        QStringList cells;
        for (const char *c : {"id", "BIB", "Ridername", "license", "RaceName"})
            cells << MemTable::DisplayText(t.ValueAt(r, t.ColumnIndex(QLatin1String(c))));
        const Value id = t.ValueAt(r, t.ColumnIndex(QStringLiteral("id")));
        // std::get throws if the id cell does not hold a qint64, so a rider without an integer id
        // fails the test instead of being sorted.
        rows.append({std::get<qint64>(id), cells.join(QLatin1Char('|'))});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList out;
    for (const auto &r : rows)
        out << r.second;
    return out;
}

// Links as "code>riderid", sorted (the table keeps them newest first).
inline QStringList linkRows(MemTable &t)
{
    QStringList out;
    for (int r = 0; r < t.RecordCount(); ++r)
        out << MemTable::DisplayText(t.ValueAt(r, 0)) + QLatin1Char('>') +
                   MemTable::DisplayText(t.ValueAt(r, 1));
    // This is a text sort, so "T10>1" comes before "T2>1"; the first two columns are read by
    // position.
    out.sort();
    return out;
}

inline void addRider(MemTable &t, int id, const QString &name, const QString &license = {})
{
    // Opens the table on first use so callers need not.
    if (!t.Active())
        t.Open();
    t.Insert();
    t.FieldByName("id").SetAsInteger(id);
    t.FieldByName("Ridername").SetAsString(name);
    // An empty license leaves the field unset; like the never-set BIB and RaceName, it then reads
    // back as an empty cell, as in "1||Jan|L1|".
    if (!license.isEmpty())
        t.FieldByName("license").SetAsString(license);
    t.Post();
}

inline void addLink(MemTable &t, const QString &code, int rider)
{
    if (!t.Active())
        t.Open();
    t.Insert();
    t.FieldByName("transpondercode").SetAsString(code);
    t.FieldByName("riderid").SetAsInteger(rider);
    t.Post();
}
