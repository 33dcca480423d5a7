#include "WorkingDataStore.h"

#include "BusyScope.h"
#include "DataFolder.h"
#include "TableFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

constexpr int kYesNo = 1;
constexpr int kYes = 1;

} // namespace

const QString WorkingDataStore::RiderFile = QStringLiteral("rider.xml");
const QString WorkingDataStore::TransponderFile = QStringLiteral("transponder.xml");
const QString WorkingDataStore::ScanFile = QStringLiteral("scans.xml");

WorkingDataStore::WorkingDataStore(WorkingTables &tables, Dialogs &dialogs,
                                   WorkingDataScreen &screen)
    : m_tables(tables), m_dialogs(dialogs), m_screen(screen)
{
}

void WorkingDataStore::Save()
{
    if (m_dialogs.ShowNotification(QStringLiteral("Gegevens opslaan"),
                                   QStringLiteral("Weet je zeker dat je de actuele gegevens?"),
                                   kYesNo, false) != kYes)
        return;
    BusyScope busy(m_screen);

    // The organisation's folder (and any missing folder above it), then the program's.
    const QString folder = WorkingDataFolder();
    const QString parent = QFileInfo(folder).path();
    if (!QFileInfo::exists(parent))
        QDir().mkpath(parent);
    if (!QFileInfo::exists(folder))
        QDir().mkdir(folder);

    const QDir dir(folder);
    // Links point at rider ids, which every import numbers anew: a link file is only right next
    // to the rider file it was saved with. So the links are saved with the riders even when
    // none are left, and an older link file never stays behind a new rider file.
    const bool ridersSaved = m_tables.TableRider.Active() && m_tables.TableRider.RecordCount() > 0;
    if (ridersSaved)
        SaveTableFile(m_tables.TableRider, dir.filePath(RiderFile));
    if (m_tables.TableTransponder.Active() &&
        (m_tables.TableTransponder.RecordCount() > 0 || ridersSaved))
        SaveTableFile(m_tables.TableTransponder, dir.filePath(TransponderFile));
    if (m_tables.ScanTable.Active() && m_tables.ScanTable.RecordCount() > 0)
        SaveTableFile(m_tables.ScanTable, dir.filePath(ScanFile));
}

void WorkingDataStore::Load()
{
    BusyScope busy(m_screen);
    const QDir dir(WorkingDataFolder());
    struct TableFileOf
    {
        MemTable *table;
        QString path;
        QVector<ColumnDef> fixedFields;
    };
    const TableFileOf files[] = {
        {&m_tables.TableRider, dir.filePath(RiderFile), WorkingTables::RiderColumns()},
        {&m_tables.TableTransponder, dir.filePath(TransponderFile),
         WorkingTables::TransponderColumns()},
        {&m_tables.ScanTable, dir.filePath(ScanFile), WorkingTables::ScanColumns()},
    };
    bool present[3];
    for (int i = 0; i < 3; ++i)
        present[i] = QFileInfo::exists(files[i].path);
    // A folder without any of the files (only the recovery copy or the lock in it) has nothing
    // to load: no question that would then do nothing.
    if (!present[0] && !present[1] && !present[2])
        return;
    if (m_dialogs.ShowNotification(
            QStringLiteral("Gegevens inlezen"),
            QStringLiteral("Weet je zeker dat je de laatst opgeslagen gegeven wilt ophalen?"),
            kYesNo, false) != kYes)
        return;

    // Every present file is read and checked before any table changes: a bad file leaves all
    // three tables as they were, so riders from one save never meet links from another.
    std::optional<CheckedTableImage> read[3];
    for (int i = 0; i < 3; ++i) {
        if (present[i])
            read[i] = ReadTableFile(files[i].path, files[i].fixedFields);
    }
    for (int i = 0; i < 3; ++i) {
        if (read[i])
            ApplyTableFile(*files[i].table, std::move(*read[i]));
    }
    if (read[0])
        m_screen.RiderListLoaded();
}

