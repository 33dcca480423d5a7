/*
 * Ties one program run to its data folder. ClaimFolder takes the folder's lock. Begin reads the
 * restart and session markers the run before left, writes this run's own session marker and builds
 * the writer. Resume then acts on what Begin noted and starts the RecoveryWriter. Begin must come
 * before Resume, RestorePrevious and bringBack, which reach the tables through the pointer it
 * stores. PrepareRestart and End flush the writer, and End removes the session marker, so only a
 * run that never reached End leaves it for the next Begin to find.
 */
#include "WorkingSession.h"

#include "BusyScope.h"
#include "RecoverySet.h"
#include "StoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// kYesNo and kNotice are passed to ShowNotification as its kind of box; kYes is the answer its
// result is compared with.
constexpr int kYesNo = 1;
constexpr int kNotice = 11;
constexpr int kYes = 1;

const QString kCrashHeader = QStringLiteral("Gegevens terugzetten");
const QString kPreviousHeader = QStringLiteral("Vorige sessie terugzetten");

} // namespace

// m_recovery and m_lock are built from m_dataFolder, not from the moved-from parameter; this works
// because m_dataFolder is declared before them in the class.
WorkingSession::WorkingSession(QString dataFolder)
    : m_dataFolder(std::move(dataFolder)), m_recovery(m_dataFolder),
      m_lock(QDir(m_dataFolder).filePath(QStringLiteral("tavrel.lock")))
{
    // A program that runs all day holds its lock all day: a lock is stale only when the
    // program that took it no longer runs, never by its age.
    m_lock.setStaleLockTime(0);
}

WorkingSession::~WorkingSession() = default;

WorkingSession::Claim WorkingSession::ClaimFolder()
{
    if (!QDir().mkpath(m_dataFolder)) {
        m_claimError = QStringLiteral("De map \"%1\" kan niet worden gemaakt.")
                           .arg(QDir::toNativeSeparators(m_dataFolder));
        return Claim::Failed;
    }
    // A wait of 0 returns at once, so a folder held by another running program gives InUse without
    // delay; only when the restart marker is present does the second try wait up to
    // kRestartWaitMs.
    bool locked = m_lock.tryLock(0);
    // Started by a program that is ending itself for its new version: it lets go soon.
    if (!locked && m_lock.error() == QLockFile::LockFailedError &&
        QFileInfo::exists(m_recovery.RestartMarker()))
        locked = m_lock.tryLock(kRestartWaitMs);
    if (locked)
        return Claim::Claimed;
    // LockFailedError means another process holds the lock; any other error means the lock file
    // itself cannot be made, and that is reported as Failed.
    if (m_lock.error() == QLockFile::LockFailedError)
        return Claim::InUse;
    m_claimError = QStringLiteral("De map \"%1\" kan niet worden vergrendeld: er mag daar niet "
                                  "geschreven worden.")
                       .arg(QDir::toNativeSeparators(m_dataFolder));
    return Claim::Failed;
}

void WorkingSession::Begin(WorkingTables &tables, RecoveryTimer *timer)
{
    m_tables = &tables;
    m_began = true;
    // Both markers are read before either changes. A restart also leaves the session marker, since
    // PrepareRestart does not remove it, so restarted is tested first: restart and session marker
    // give BringBack, the session marker alone gives Ask, and neither sets the copy aside.
    const bool restarted = QFileInfo::exists(m_recovery.RestartMarker());
    const bool crashed = QFileInfo::exists(m_recovery.SessionMarker());
    // Removed now so that a crash later in this run is not taken for a restart at the next start.
    QFile::remove(m_recovery.RestartMarker());
    if (RecoverySet::Exists(m_recovery.CurrentSet())) {
        if (restarted)
            m_pending = Pending::BringBack;
        else if (crashed)
            m_pending = Pending::Ask;
        else
            m_recovery.SetAsideCurrent(); // closed normally
    }
    // Written only after the old markers were judged; it stays until End, so finding it at the
    // next Begin means this run did not end normally.
    RecoveryFolder::WriteMarker(m_recovery.SessionMarker());

    if (!timer) {
        m_ownTimer = std::make_unique<QtRecoveryTimer>();
        timer = m_ownTimer.get();
    }
    // The writer is made here but started only in Resume, so nothing overwrites the current set
    // before it has been brought back or set aside.
    m_writer = std::make_unique<RecoveryWriter>(tables, m_recovery.CurrentSet(), *timer);
}

void WorkingSession::Resume(Dialogs &dialogs, WorkingDataScreen &screen)
{
    if (!m_writer)
        return;
    // The decision is taken once; a second Resume finds Nothing.
    const Pending pending = std::exchange(m_pending, Pending::Nothing);
    const QString current = m_recovery.CurrentSet();
    try {
        if (pending == Pending::BringBack) {
            bringBack(current, screen);
        } else if (pending == Pending::Ask) {
            const RecoverySet::Summary summary = RecoverySet::ReadSummary(current);
            // A crash copy with no scans, links or riders is set aside without a question.
            if (summary.Empty())
                m_recovery.SetAsideCurrent(); // nothing to ask about
            else if (dialogs.ShowNotification(
                         kCrashHeader, CrashQuestion(summary.scans, summary.links, summary.riders),
                         kYesNo, false) == kYes)
                bringBack(current, screen);
            else
                m_recovery.SetAsideCurrent();
        }
    } catch (const StoreError &) {
        // A copy that cannot be read stays, aside, for whoever wants to look at it; the new
        // copy must not take its place.
        try {
            // Exists is checked again because the copy may already have been set aside before the
            // failure; the original StoreError is rethrown afterwards, even when starting the
            // writer fails and it is stopped.
            if (RecoverySet::Exists(current))
                m_recovery.SetAsideCurrent();
            m_writer->Start();
        } catch (const StoreError &) {
            m_writer->Stop();
        }
        throw;
    }
    m_writer->Start();
}

void WorkingSession::RestorePrevious(Dialogs &dialogs, WorkingDataScreen &screen)
{
    const QStringList kept = m_recovery.KeptSets();
    if (kept.isEmpty()) {
        dialogs.ShowNotification(
            kPreviousHeader, QStringLiteral("Er is geen vorige sessie bewaard."), kNotice, false);
        return;
    }
    // The first entry of KeptSets is the copy offered; with none, only a notice is shown and
    // nothing changes.
    const RecoverySet::Summary summary = RecoverySet::ReadSummary(kept.first());
    // The d-M-yyyy format gives day and month without leading zeros.
    const QString question =
        QStringLiteral("In de sessie van %1 zijn %2 gescande transponders, %3 koppelingen en %4 "
                       "renners bewaard. Wilt u deze gegevens terugzetten? De huidige gegevens "
                       "worden daardoor vervangen.")
            .arg(summary.written.toString(QStringLiteral("d-M-yyyy HH:mm")))
            .arg(summary.scans)
            .arg(summary.links)
            .arg(summary.riders);
    if (dialogs.ShowNotification(kPreviousHeader, question, kYesNo, false) != kYes)
        return;
    bringBack(kept.first(), screen);
}

void WorkingSession::bringBack(const QString &set, WorkingDataScreen &screen)
{
    BusyScope busy(screen);
    // Read and checked whole before any table changes.
    RecoverySet::Tables tables = RecoverySet::Read(set);
    // Apply works on the tables Begin stored; RiderListLoaded is called only when Apply returns.
    RecoverySet::Apply(std::move(tables), *m_tables);
    screen.RiderListLoaded();
}

void WorkingSession::PrepareRestart()
{
    // Flushed before the marker is written, so the marker never stands for a copy that lags behind
    // the tables.
    if (m_writer)
        m_writer->Flush();
    try {
        RecoveryFolder::WriteMarker(m_recovery.RestartMarker());
    } catch (const StoreError &) {
        // Then the next start keeps the copy aside, and "Vorige sessie terugzetten" brings it
        // back: nothing is lost, only a question more.
    }
}

void WorkingSession::CancelRestart()
{
    QFile::remove(m_recovery.RestartMarker());
}

void WorkingSession::End()
{
    if (m_writer) {
        m_writer->Flush();
        m_writer->Stop();
    }
    // Only a run that went through Begin wrote the session marker; a run that stopped at
    // ClaimFolder, for example with InUse, must not remove the marker of the program that holds
    // the folder.
    if (m_began)
        QFile::remove(m_recovery.SessionMarker());
}

void WorkingSession::SetWriteErrorHandler(std::function<void(const QString &)> onError)
{
    if (m_writer)
        m_writer->SetErrorHandler(std::move(onError));
}

QString WorkingSession::CrashQuestion(int scans, int links, int riders)
{
    // The counts are filled in the order scans, links, riders.
    return QString::asprintf("Tavrel is de vorige keer niet normaal afgesloten. Er zijn %d "
                             "gescande transponders, %d koppelingen en %d renners bewaard. Wilt "
                             "u deze gegevens terugzetten?",
                             scans, links, riders);
}
