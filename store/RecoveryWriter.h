#pragma once

#include "WorkingTables.h"

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

// The recovery writer's sense of time: a steady clock and one single-shot timer. The program's
// runs on QTimer; tests move time by hand, so they need no sleeps.
class RecoveryTimer
{
public:
    virtual ~RecoveryTimer() = default;
    // Milliseconds of a steady clock.
    virtual qint64 NowMs() const = 0;
    // Calls `due` once, `delayMs` from now; a timer already running is left as it is.
    virtual void Start(int delayMs, std::function<void()> due) = 0;
    virtual void Stop() = 0;
};

// QTimer and QElapsedTimer, on the thread of the caller.
class QtRecoveryTimer : public RecoveryTimer
{
public:
    QtRecoveryTimer();
    ~QtRecoveryTimer() override;
    qint64 NowMs() const override;
    void Start(int delayMs, std::function<void()> due) override;
    void Stop() override;

private:
    std::unique_ptr<QTimer> m_timer;
    QElapsedTimer m_clock;
};

// Keeps the recovery copy of the working tables (RecoverySet) up to date: each change of the
// rider list, the links or the scan list is written within a second, and the set is written at
// most once a second however fast changes come, so a busy tester never waits for the disk on
// every scan. Moving the current row or starting an edit is no change; a change is written
// once it is posted.
//
// Until Start the writer only notes that something changed (the program first decides what
// happens to the set an earlier run left). A write that fails is tried again a second later;
// `onError` hears the first failure of a run of failures.
class RecoveryWriter
{
public:
    static constexpr int kIntervalMs = 1000;

    RecoveryWriter(WorkingTables &tables, QString folder, RecoveryTimer &timer);
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter &) = delete;
    RecoveryWriter &operator=(const RecoveryWriter &) = delete;

    void SetErrorHandler(std::function<void(const QString &message)> onError)
    {
        m_onError = std::move(onError);
    }

    // Begins writing: at once when something changed since the writer was made.
    void Start();
    // Writes now when something is not yet written (at the end of a run, before a restart).
    // Returns false when that write failed (onError has heard why).
    bool Flush();
    // Stops listening and writing; what is not yet written stays unwritten.
    void Stop();

    bool Dirty() const { return m_dirty; }
    int Writes() const { return m_writes; }
    const QString &Folder() const { return m_folder; }

private:
    void changed(int part);
    void schedule();
    bool write();

    WorkingTables &m_tables;
    QString m_folder;
    RecoveryTimer &m_timer;
    std::function<void(const QString &)> m_onError;
    int m_listeners[3] = {};
    bool m_started = false;
    bool m_listening = true;
    bool m_dirty = false;
    int m_changedParts = 0; // RecoverySet::Part bits of the tables changed since the last write
    bool m_scheduled = false;
    bool m_failing = false;
    bool m_hasWritten = false;
    qint64 m_lastWrite = 0;
    quint64 m_generation = 0;
    int m_writes = 0;
};
