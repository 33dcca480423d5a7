#pragma once

#include "Dialogs.h"
#include "RecoveryFolder.h"
#include "RecoveryWriter.h"
#include "WorkingDataStore.h"

#include <QLockFile>
#include <QString>

#include <memory>

// One run of the program on its data folder: it holds the folder's lock, keeps the recovery
// copy of the working tables up to date (RecoveryWriter), and at start decides what happens to
// the copy the run before left:
//
//   - the run before ended itself to start its new version: the copy comes back without a
//     question;
//   - it ended without being closed (a crash, a kill, a power cut): the official is asked,
//     and the copy comes back or is kept aside;
//   - it was closed normally: the copy is kept aside at once; "Vorige sessie terugzetten"
//     brings back the newest kept copy.
//
// A kept copy is never removed, except the oldest beyond the last ten.
class WorkingSession
{
public:
    enum class Claim
    {
        Claimed,
        InUse,  // another program holds the folder
        Failed, // the folder or its lock cannot be made (ClaimError says why)
    };

    // After a restart the old program may still be ending: the new one waits this long for
    // its lock.
    static constexpr int kRestartWaitMs = 30000;

    explicit WorkingSession(QString dataFolder);
    ~WorkingSession();
    WorkingSession(const WorkingSession &) = delete;
    WorkingSession &operator=(const WorkingSession &) = delete;

    // Makes the data folder if needed and takes its lock; a lock left by a program that no
    // longer runs is taken over. Nothing else in the folder is touched.
    Claim ClaimFolder();
    QString ClaimError() const { return m_claimError; }
    const QString &DataFolder() const { return m_dataFolder; }
    const RecoveryFolder &Recovery() const { return m_recovery; }

    // Notes what the run before left and marks this run as open; a copy of a normal close is
    // kept aside here. Then follows the tables; nothing is written before Resume. `timer` is
    // the program's QTimer when null.
    void Begin(WorkingTables &tables, RecoveryTimer *timer = nullptr);
    // Once the window shows: brings the copy back or asks (see above), then starts writing.
    // A copy that cannot be read is kept aside and its StoreError thrown.
    void Resume(Dialogs &dialogs, WorkingDataScreen &screen);
    // "Vorige sessie terugzetten": the newest kept copy, after a question.
    void RestorePrevious(Dialogs &dialogs, WorkingDataScreen &screen);

    // The program is about to end itself to start its new version: everything is written and
    // the next start brings it back without a question. CancelRestart when the new version
    // did not start after all.
    void PrepareRestart();
    void CancelRestart();
    // A normal close: the last changes are written and the run is marked as closed.
    void End();

    RecoveryWriter *Writer() const { return m_writer.get(); }
    // For the window's error box.
    void SetWriteErrorHandler(std::function<void(const QString &)> onError);

    // The question after a crash, with the counts filled in.
    static QString CrashQuestion(int scans, int links, int riders);

private:
    enum class Pending
    {
        Nothing,
        BringBack, // after a restart
        Ask,       // after a crash
    };

    void bringBack(const QString &set, WorkingDataScreen &screen);

    QString m_dataFolder;
    RecoveryFolder m_recovery;
    QLockFile m_lock;
    QString m_claimError;
    bool m_began = false;
    Pending m_pending = Pending::Nothing;
    WorkingTables *m_tables = nullptr;
    std::unique_ptr<RecoveryTimer> m_ownTimer;
    std::unique_ptr<RecoveryWriter> m_writer;
};
