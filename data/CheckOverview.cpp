#include "CheckOverview.h"

#include <QHash>

#include <algorithm>
#include <climits>

namespace {

// The shortest time between two refreshes while changes keep coming (see tableChanged).
constexpr qint64 kRefreshIntervalMs = 100;

std::optional<qint32> wholeNumber(const Value &v)
{
    if (const auto *n = std::get_if<qint64>(&v))
        return qint32(*n);
    return std::nullopt;
}

QString text(const Value &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

bool sameRider(const OverviewRider &a, const OverviewRider &b)
{
    return a.id == b.id && a.BIB == b.BIB && a.Ridername == b.Ridername && a.license == b.license &&
           a.RaceName == b.RaceName;
}

// The rider list in rider order, as the overview shows riders.
std::vector<OverviewRider> readRiders(const MemTable &riders, std::vector<QString> *marks)
{
    const size_t id = size_t(riders.ColumnIndex(QStringLiteral("id")));
    const size_t bib = size_t(riders.ColumnIndex(QStringLiteral("BIB")));
    const size_t name = size_t(riders.ColumnIndex(QStringLiteral("Ridername")));
    const size_t checked = size_t(riders.ColumnIndex(QStringLiteral("checked")));
    const size_t license = size_t(riders.ColumnIndex(QStringLiteral("license")));
    const size_t race = size_t(riders.ColumnIndex(QStringLiteral("RaceName")));
    std::vector<OverviewRider> all;
    all.reserve(size_t(riders.RecordCount()));
    riders.ForEachRow([&](const std::vector<Value> &v) {
        all.push_back({wholeNumber(v[id]), wholeNumber(v[bib]), text(v[name]), text(v[license]),
                       text(v[race])});
        if (marks)
            marks->push_back(text(v[checked]));
    });
    return all;
}

} // namespace

CheckOverview::CheckOverview(WorkingTables &tables, QObject *parent)
    : QObject(parent), m_tables(tables)
{
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CheckOverview::Refresh);
    for (MemTable *table : {&tables.TableRider, &tables.TableTransponder, &tables.ScanTable})
        m_listeners.emplace_back(
            table, table->AddListener([this](const MemTable::Change &c) { tableChanged(c); }));
    Refresh();
}

CheckOverview::~CheckOverview()
{
    for (const auto &[table, id] : m_listeners)
        table->RemoveListener(id);
}

// A scan writes a scan row and a rider one field at a time, and an import adds riders by the
// hundred: the lists wait until the event loop is free again, so all of that costs one
// refresh, and a scan after a quiet moment is shown at once. While changes keep coming faster
// (lines quicker than the tester's two a second), refreshes are kept kRefreshIntervalMs
// apart: remaking the lists and repainting the window after every line made a scan 200 times
// slower in scan_with_overview_vs_scan (bench_scan_line); kept apart, about 1.1.
void CheckOverview::tableChanged(const MemTable::Change &change)
{
    // Moving through a table and starting an edit change no list.
    if (change.kind == MemTable::Change::CurrentChanged ||
        change.kind == MemTable::Change::StateChanged)
        return;
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start(
            int(std::max<qint64>(0, kRefreshIntervalMs - m_sinceRefresh.elapsed())));
}

void CheckOverview::SetRaceFilter(std::optional<QString> race)
{
    m_race = std::move(race);
    Refresh();
}

QString CheckOverview::CheckedText() const
{
    if (m_riderCount == 0)
        return QString();
    return QStringLiteral("Gecontroleerd: %1 van %2").arg(m_checked).arg(m_riderCount);
}

void CheckOverview::Refresh()
{
    m_refreshTimer.stop();
    m_sinceRefresh.start();
    const auto shown = [this](const QString &race) { return !m_race || *m_race == race; };

    // Riders: the race names, the count of checked riders and the ones still to come.
    std::vector<QString> marks;
    const std::vector<OverviewRider> riders = readRiders(m_tables.TableRider, &marks);
    m_races.clear();
    m_unchecked.clear();
    m_checked = 0;
    m_riderCount = int(riders.size());
    for (size_t i = 0; i < riders.size(); ++i) {
        const OverviewRider &r = riders[i];
        if (m_races.isEmpty() || m_races.last() != r.RaceName) // the list is sorted by race
            m_races << r.RaceName;
        if (marks[i] == QLatin1String("OK") || marks[i] == QLatin1String("NEW"))
            ++m_checked;
        else if (marks[i].isEmpty() && shown(r.RaceName))
            m_unchecked.push_back(r);
    }

    // Low batteries, each with its rider: the one its code is linked to (the first link, as a
    // scan finds it), else the first rider in rider order with the scan's start number (a
    // transponder linked at the table).
    const MemTable &scans = m_tables.ScanTable;
    const size_t code = size_t(scans.ColumnIndex(QStringLiteral("transpondercode")));
    const size_t lastscan = size_t(scans.ColumnIndex(QStringLiteral("lastscan")));
    const size_t battery = size_t(scans.ColumnIndex(QStringLiteral("BatteryOK")));
    const size_t scanBib = size_t(scans.ColumnIndex(QStringLiteral("BIB")));
    std::vector<std::pair<LowBatteryScan, int>> low; // with the rider's place in rider order
    scans.ForEachRow([&](const std::vector<Value> &v) {
        const bool *good = std::get_if<bool>(&v[battery]);
        if (!good || *good)
            return;
        LowBatteryScan scan;
        scan.transpondercode = text(v[code]);
        if (const auto *dt = std::get_if<QDateTime>(&v[lastscan]))
            scan.lastscan = *dt;
        scan.BIB = wholeNumber(v[scanBib]);
        low.emplace_back(std::move(scan), INT_MAX);
    });
    if (!low.empty()) {
        QHash<qint32, int> byId;
        QHash<qint32, int> byBib;
        for (int i = int(riders.size()) - 1; i >= 0; --i) { // backwards: the first one stays
            if (riders[size_t(i)].id)
                byId.insert(*riders[size_t(i)].id, i);
            if (riders[size_t(i)].BIB)
                byBib.insert(*riders[size_t(i)].BIB, i);
        }
        QHash<QString, qint32> linkedRider;
        const MemTable &links = m_tables.TableTransponder;
        const size_t linkCode = size_t(links.ColumnIndex(QStringLiteral("transpondercode")));
        const size_t linkRider = size_t(links.ColumnIndex(QStringLiteral("riderid")));
        links.ForEachRow([&](const std::vector<Value> &v) {
            const QString c = text(v[linkCode]);
            if (!linkedRider.contains(c))
                linkedRider.insert(c, wholeNumber(v[linkRider]).value_or(0));
        });
        for (auto &[scan, place] : low) {
            const auto link = linkedRider.constFind(scan.transpondercode);
            if (link != linkedRider.constEnd() && byId.contains(*link))
                place = byId.value(*link);
            else if (scan.BIB && byBib.contains(*scan.BIB))
                place = byBib.value(*scan.BIB);
            if (place == INT_MAX)
                continue;
            scan.rider = riders[size_t(place)];
            if (!scan.BIB)
                scan.BIB = scan.rider->BIB;
        }
        std::stable_sort(low.begin(), low.end(),
                         [](const auto &a, const auto &b) { return a.second < b.second; });
    }
    m_lowBattery.clear();
    for (auto &[scan, place] : low) {
        if (!scan.rider || shown(scan.rider->RaceName))
            m_lowBattery.push_back(std::move(scan));
    }
    emit Changed();
}

bool CheckOverview::SelectRider(const OverviewRider &rider)
{
    MemTable &riders = m_tables.TableRider;
    if (!riders.Active())
        return false;
    // The list may be a moment behind the table: the rider is looked for, not taken by place.
    const std::vector<OverviewRider> all = readRiders(riders, nullptr);
    const auto found = std::find_if(all.begin(), all.end(),
                                    [&](const OverviewRider &r) { return sameRider(r, rider); });
    if (found == all.end())
        return false;
    riders.MoveTo(int(found - all.begin()));
    return true;
}
