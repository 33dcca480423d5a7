#include "WorkingDataStore.h"

#include "DataFolder.h"
#include "TableFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kYesNo = 1;
constexpr int kYes = 1;

class BusyScope
{
public:
    explicit BusyScope(WorkingDataScreen &screen) : m_screen(screen) { m_screen.BeginBusy(); }
    ~BusyScope() { m_screen.EndBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    WorkingDataScreen &m_screen;
};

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
    const std::pair<const MemTable *, QString> files[] = {
        {&m_tables.TableRider, RiderFile},
        {&m_tables.TableTransponder, TransponderFile},
        {&m_tables.ScanTable, ScanFile},
    };
    for (const auto &[table, name] : files) {
        if (table->Active() && table->RecordCount() > 0)
            SaveTableFile(*table, dir.filePath(name));
    }
}

void WorkingDataStore::Load()
{
    BusyScope busy(m_screen);
    const QString folder = WorkingDataFolder();
    if (!QFileInfo(folder).isDir())
        return;
    if (m_dialogs.ShowNotification(
            QStringLiteral("Gegevens inlezen"),
            QStringLiteral("Weet je zeker dat je de laatst opgeslagen gegeven wilt ophalen?"),
            kYesNo, false) != kYes)
        return;

    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(RiderFile))) {
        LoadTableFile(m_tables.TableRider, dir.filePath(RiderFile), WorkingTables::RiderColumns());
        m_screen.RiderListLoaded();
    }
    if (QFileInfo::exists(dir.filePath(TransponderFile)))
        LoadTableFile(m_tables.TableTransponder, dir.filePath(TransponderFile),
                      WorkingTables::TransponderColumns());
    if (QFileInfo::exists(dir.filePath(ScanFile)))
        LoadTableFile(m_tables.ScanTable, dir.filePath(ScanFile), WorkingTables::ScanColumns());
}
