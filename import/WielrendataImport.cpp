#include "WielrendataImport.h"

#include "ImportHost.h"
#include "LinkWriter.h"
#include "NewRiderId.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include "ImportText.h"

#include <algorithm>
#include <vector>

const QString WielrendataImport::Filter = QStringLiteral("csv-bestanden|*.csv|Alle bestanden|*.*");

namespace {

const QString kDialogTitle = QStringLiteral("Selecteer DRAV-Orbits 4 Bestand");

QString textOf(const Value &v)
{
    if (const QString *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

// Rider numbers by licence number: open addressing over a compact array of hashes and entry
// numbers (every staged row looks up its licence once, at a random place, so the array is
// kept small enough to stay in the cache); the licences themselves are kept apart.
class LicenseMap
{
public:
    explicit LicenseMap(int expected)
    {
        size_t n = 16;
        while (n < size_t(expected) * 2)
            n *= 2;
        m_slots.assign(n, 0);
        m_entries.reserve(size_t(expected));
    }
    // The rider of the licence, or nullptr. `h` is HashText(license).
    const int *Find(const QString &license, size_t h) const
    {
        const size_t i = probe(h, license);
        return m_slots[i] ? &m_entries[entryOf(m_slots[i])].rider : nullptr;
    }
    const int *Find(const QString &license) const { return Find(license, HashText(license)); }
    // Keeps the first rider of a licence.
    void Add(const QString &license, int rider, size_t h)
    {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t i = probe(h, license);
        if (m_slots[i])
            return;
        m_entries.push_back({license, rider});
        m_slots[i] = slotOf(h, m_entries.size() - 1);
    }
    void Add(const QString &license, int rider) { Add(license, rider, HashText(license)); }
    // Where a lookup of this hash starts; fetched ahead, it is in the cache when needed.
    const void *SlotOf(size_t h) const { return &m_slots[h & (m_slots.size() - 1)]; }

private:
    struct Entry
    {
        QString license;
        int rider;
    };
    // A slot holds the upper half of the hash and the entry number plus 1; 0 is free.
    static quint64 slotOf(size_t h, size_t entry)
    {
        return (quint64(h) & 0xFFFFFFFF00000000ull) | quint64(entry + 1);
    }
    static size_t entryOf(quint64 slot) { return size_t(slot & 0xFFFFFFFFu) - 1; }
    // The slot of the licence, or the free slot where it would go.
    size_t probe(size_t h, const QString &license) const
    {
        const size_t mask = m_slots.size() - 1;
        const quint64 high = quint64(h) & 0xFFFFFFFF00000000ull;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            const quint64 s = m_slots[i];
            if (!s ||
                ((s & 0xFFFFFFFF00000000ull) == high && m_entries[entryOf(s)].license == license))
                return i;
        }
    }
    void grow()
    {
        std::vector<quint64> old(m_slots.size() * 2, 0);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (size_t e = 0; e < m_entries.size(); ++e) {
            const size_t h = HashText(m_entries[e].license);
            size_t i = h & mask;
            while (m_slots[i])
                i = (i + 1) & mask;
            m_slots[i] = slotOf(h, e);
        }
    }
    std::vector<quint64> m_slots;
    std::vector<Entry> m_entries;
};

} // namespace

QString WielrendataImport::RiderName(const QString &firstName, const QString &lastName)
{
    QString name(firstName.size() + 1 + lastName.size(), Qt::Uninitialized);
    QChar *out = name.data();
    out = std::copy(firstName.cbegin(), firstName.cend(), out);
    *out++ = QLatin1Char(' ');
    for (QChar c : lastName)
        *out++ = (c >= u'a' && c <= u'z') ? QChar(c.unicode() - (u'a' - u'A')) : c;
    return name;
}

void WielrendataImport::Run()
{
    const QString fileName = m_host.ChooseOpenFile(kDialogTitle, Filter, DefaultImportFolder());
    if (!fileName.isEmpty())
        ImportFile(fileName);
    m_host.UpdateRiderListView(false);
}

void WielrendataImport::ImportFile(const QString &fileName)
{
    MemTable &staging = m_tables.TableWielrendata;
    if (!staging.Active())
        staging.Open();
    staging.Clear();
    std::vector<StagedRider> rows;
    WielrendataStager::StageFile(fileName, staging, m_progress, &rows);
    if (staging.RecordCount() == 0) {
        m_host.ShowNotification(QStringLiteral("Importeren"),
                                QStringLiteral("Er zijn geen renners geïmporteerd"), 11, false);
    } else {
        BusyScope busy(m_host);
        importRows(rows);
    }
    if (staging.Active())
        staging.Close();
}

int WielrendataImport::ImportStaged()
{
    MemTable &staging = m_tables.TableWielrendata;
    const int colNo = staging.ColumnIndex(QStringLiteral("No"));
    const int colFirst = staging.ColumnIndex(QStringLiteral("FirstName"));
    const int colLast = staging.ColumnIndex(QStringLiteral("LastName"));
    const int colLicense = staging.ColumnIndex(QStringLiteral("DriverRegistration"));
    const int colT1 = staging.ColumnIndex(QStringLiteral("Transponder1"));
    const int colT2 = staging.ColumnIndex(QStringLiteral("Transponder2"));
    std::vector<StagedRider> rows(size_t(staging.RecordCount()));
    for (int row = 0; row < int(rows.size()); ++row) {
        StagedRider &r = rows[size_t(row)];
        const Value no = staging.ValueAt(row, colNo);
        if (const qint64 *n = std::get_if<qint64>(&no))
            r.no = *n;
        r.firstName = textOf(staging.ValueAt(row, colFirst));
        r.lastName = textOf(staging.ValueAt(row, colLast));
        r.license = textOf(staging.ValueAt(row, colLicense));
        r.transponder1 = textOf(staging.ValueAt(row, colT1));
        r.transponder2 = textOf(staging.ValueAt(row, colT2));
    }
    return importRows(rows);
}

int WielrendataImport::importRows(const std::vector<StagedRider> &rows)
{
    MemTable &riders = m_tables.TableRider;
    MemTable &links = m_tables.TableTransponder;
    if (!riders.Active())
        riders.Open();
    if (!links.Active())
        links.Open();

    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rBib = riders.ColumnIndex(QStringLiteral("BIB"));
    const int rName = riders.ColumnIndex(QStringLiteral("Ridername"));
    const int rLicense = riders.ColumnIndex(QStringLiteral("license"));
    LinkWriter linkWriter(links);

    // Riders by licence number, the first in table order winning as a lookup would find it.
    // New riders only get licences that no rider has, so adding them keeps it that way.
    LicenseMap byLicense(riders.RecordCount() + int(rows.size()));
    for (int row = 0, n = riders.RecordCount(); row < n; ++row) {
        const QString license = textOf(riders.ValueAt(row, rLicense));
        if (!license.isEmpty() && !byLicense.Find(license)) {
            const Value id = riders.ValueAt(row, rId);
            const qint64 *number = std::get_if<qint64>(&id);
            byLicense.Add(license, number ? int(*number) : 0);
        }
    }

    // Licences are looked up at random places in the map: their places are fetched a few rows
    // ahead of their turn.
    std::vector<size_t> hashes(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        hashes[i] = HashText(rows[i].license);
    constexpr size_t kAhead = 8;

    NewRiderId ids(m_tables);
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);
    int added = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const StagedRider &row = rows[i];
        if (i + kAhead < rows.size())
            PrefetchForRead(byLicense.SlotOf(hashes[i + kAhead]));
        try {
            const QString &license = row.license;
            // A rider without a licence number is never the same as another rider without one:
            // matching on the empty number would hang this rider's transponders on a stranger.
            const int *found = license.isEmpty() ? nullptr : byLicense.Find(license, hashes[i]);
            int riderId = 0;
            if (found) {
                riderId = *found;
            } else {
                riderId = ids.Next();
                try {
                    riders.Insert();
                    riders.FieldAt(rId).SetAsInteger(riderId);
                    if (row.no)
                        riders.FieldAt(rBib).SetAsInteger(*row.no);
                    riders.FieldAt(rName).SetAsString(RiderName(row.firstName, row.lastName));
                    riders.FieldAt(rLicense).SetAsString(license);
                    riders.Post();
                } catch (const std::exception &) {
                    riders.Cancel();
                    // Its links would point at a number that a later rider may receive.
                    continue;
                }
                ++added;
                ids.Stored(riderId);
                if (!license.isEmpty())
                    byLicense.Add(license, riderId, hashes[i]);
            }
            if (!row.transponder1.isEmpty())
                linkWriter.Add(riderId, row.transponder1);
            if (!row.transponder2.isEmpty() && row.transponder2 != row.transponder1)
                linkWriter.Add(riderId, row.transponder2);
        } catch (const std::exception &) {
            // One bad row never stops the import.
        }
    }
    return added;
}
