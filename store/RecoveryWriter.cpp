#include "RecoveryWriter.h"

#include "RecoverySet.h"
#include "StoreError.h"

#include <QTimer>

#include <algorithm>

QtRecoveryTimer::QtRecoveryTimer() : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    // A coarse timer may fire up to a twentieth early: then two writes could come closer than
    // a second.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_clock.start();
}

QtRecoveryTimer::~QtRecoveryTimer() = default;

qint64 QtRecoveryTimer::NowMs() const
{
    return m_clock.elapsed();
}

void QtRecoveryTimer::Start(int delayMs, std::function<void()> due)
{
    if (m_timer->isActive())
        return;
    m_timer->disconnect();
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), std::move(due));
    m_timer->start(delayMs);
}

void QtRecoveryTimer::Stop()
{
    m_timer->stop();
}

RecoveryWriter::RecoveryWriter(WorkingTables &tables, QString folder, RecoveryTimer &timer)
    : m_tables(tables), m_folder(std::move(folder)), m_timer(timer)
{
    MemTable *followed[] = {&m_tables.TableRider, &m_tables.TableTransponder, &m_tables.ScanTable};
    for (int i = 0; i < 3; ++i) {
        m_listeners[i] = followed[i]->AddListener([this, i](const MemTable::Change &change) {
            // The current row and the edit state are no data.
            if (change.kind != MemTable::Change::CurrentChanged &&
                change.kind != MemTable::Change::StateChanged)
                changed(1 << i);
        });
    }
}

RecoveryWriter::~RecoveryWriter()
{
    Stop();
}

void RecoveryWriter::Start()
{
    m_started = true;
    if (m_dirty)
        schedule();
}

bool RecoveryWriter::Flush()
{
    if (!m_started || !m_dirty)
        return true;
    m_timer.Stop();
    m_scheduled = false;
    return write();
}

void RecoveryWriter::Stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    m_started = false;
    m_timer.Stop();
    m_scheduled = false;
    MemTable *followed[] = {&m_tables.TableRider, &m_tables.TableTransponder, &m_tables.ScanTable};
    for (int i = 0; i < 3; ++i)
        followed[i]->RemoveListener(m_listeners[i]);
}

void RecoveryWriter::changed(int part)
{
    m_dirty = true;
    m_changedParts |= part;
    if (m_started)
        schedule();
}

void RecoveryWriter::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    // The first change after a quiet second is written at once; changes that follow a write
    // closely wait until a second has passed since it and go together.
    const qint64 wait =
        m_hasWritten ? std::max<qint64>(0, m_lastWrite + kIntervalMs - m_timer.NowMs()) : 0;
    m_timer.Start(int(wait), [this] {
        m_scheduled = false;
        write();
    });
}

bool RecoveryWriter::write()
{
    if (!m_dirty)
        return true;
    // The first set of a run is written whole: only files this run wrote are taken over.
    const int parts = m_hasWritten ? m_changedParts : int(RecoverySet::kAll);
    m_lastWrite = m_timer.NowMs();
    m_hasWritten = true;
    m_dirty = false;
    m_changedParts = 0;
    try {
        // The set there now may come from an earlier run (brought back, or left by a write
        // that failed): the new one takes the next generation after it.
        m_generation = std::max(m_generation, RecoverySet::Generation(m_folder)) + 1;
        RecoverySet::Write(m_folder, m_tables, m_generation, parts);
        ++m_writes;
        m_failing = false;
        return true;
    } catch (const StoreError &e) {
        m_dirty = true;
        m_changedParts |= parts;
        const bool first = !m_failing;
        m_failing = true;
        schedule();
        if (first && m_onError)
            m_onError(e.message());
        return false;
    }
}
