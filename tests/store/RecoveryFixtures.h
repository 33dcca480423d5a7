#pragma once

// Shared by the recovery tests: a timer moved by hand, and reading a recovery set back.

#include "RecoverySet.h"
#include "RecoveryWriter.h"
#include "StoreFixtures.h"

#include <functional>

// Time moves only when the test says so; the shot fires when its moment is passed.
class ManualTimer : public RecoveryTimer
{
public:
    qint64 now = 0;
    int delay = -1; // of the waiting shot; -1: none
    qint64 startedAt = 0;
    std::function<void()> due;
    QList<qint64> fired; // when the shots went

    qint64 NowMs() const override { return now; }
    void Start(int delayMs, std::function<void()> f) override
    {
        if (delay >= 0)
            return;
        delay = delayMs;
        startedAt = now;
        due = std::move(f);
    }
    void Stop() override
    {
        delay = -1;
        due = {};
    }
    void advance(qint64 ms)
    {
        const qint64 end = now + ms;
        while (delay >= 0 && startedAt + delay <= end) {
            now = startedAt + delay;
            delay = -1;
            fired << now;
            const std::function<void()> f = std::move(due);
            f();
        }
        now = end;
    }
};

// The set in the folder put into fresh tables.
inline void readSet(const QString &folder, WorkingTables &into)
{
    RecoverySet::Apply(RecoverySet::Read(folder), into);
}

// The three tables' rows, for comparing two sets of tables exactly.
inline QString describeTables(const WorkingTables &t)
{
    return QStringLiteral("riders%1:\n%2\nlinks%3:\n%4\nscans%5:\n%6")
        .arg(t.TableRider.Active() ? "" : " (closed)", describe(rowsOf(t.TableRider)),
             t.TableTransponder.Active() ? "" : " (closed)", describe(rowsOf(t.TableTransponder)),
             t.ScanTable.Active() ? "" : " (closed)", describe(rowsOf(t.ScanTable)));
}
