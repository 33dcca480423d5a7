#include "WielrendataImport.h"

#include "ImportHost.h"
#include "NewRiderId.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include "ImportText.h"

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

// Rider numbers by licence number: open addressing over one array, as every staged row looks
// up its licence once and a new rider adds it.
class LicenseMap
{
public:
    explicit LicenseMap(int expected)
    {
        size_t n = 16;
        while (n < size_t(expected) * 2)
            n *= 2;
        m_slots.resize(n);
    }
    // The rider of the licence, or nullptr.
    const int *Find(const QString &license) const
    {
        const size_t h = ImportTextHash(license);
        for (size_t i = h & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot &s = m_slots[i];
            if (!s.used)
                return nullptr;
            if (s.hash == h && s.license == license)
                return &s.rider;
        }
    }
    // Keeps the first rider of a licence.
    void Add(const QString &license, int rider)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        const size_t h = ImportTextHash(license);
        if (place(h, license, rider))
            ++m_count;
    }

private:
    struct Slot
    {
        size_t hash = 0;
        QString license;
        int rider = 0;
        bool used = false;
    };
    bool place(size_t h, const QString &license, int rider)
    {
        for (size_t i = h & (m_slots.size() - 1);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot &s = m_slots[i];
            if (!s.used) {
                s = {h, license, rider, true};
                return true;
            }
            if (s.hash == h && s.license == license)
                return false;
        }
    }
    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Slot &s : old) {
            if (s.used)
                place(s.hash, s.license, s.rider);
        }
    }
    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

} // namespace

QString WielrendataImport::RiderName(const QString &firstName, const QString &lastName)
{
    QString last = lastName;
    for (QChar &c : last) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return firstName + QLatin1Char(' ') + last;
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
    WielrendataStager::StageFile(fileName, staging, m_progress);
    if (staging.RecordCount() == 0) {
        m_host.ShowNotification(QStringLiteral("Importeren"),
                                QStringLiteral("Er zijn geen renners geïmporteerd"), 11, false);
    } else {
        BusyScope busy(m_host);
        ImportStaged();
    }
    if (staging.Active())
        staging.Close();
}

int WielrendataImport::ImportStaged()
{
    MemTable &staging = m_tables.TableWielrendata;
    MemTable &riders = m_tables.TableRider;
    MemTable &links = m_tables.TableTransponder;
    if (!riders.Active())
        riders.Open();
    if (!links.Active())
        links.Open();

    const int colNo = staging.ColumnIndex(QStringLiteral("No"));
    const int colFirst = staging.ColumnIndex(QStringLiteral("FirstName"));
    const int colLast = staging.ColumnIndex(QStringLiteral("LastName"));
    const int colLicense = staging.ColumnIndex(QStringLiteral("DriverRegistration"));
    const int colT1 = staging.ColumnIndex(QStringLiteral("Transponder1"));
    const int colT2 = staging.ColumnIndex(QStringLiteral("Transponder2"));
    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rBib = riders.ColumnIndex(QStringLiteral("BIB"));
    const int rName = riders.ColumnIndex(QStringLiteral("Ridername"));
    const int rLicense = riders.ColumnIndex(QStringLiteral("license"));
    const int lCode = links.ColumnIndex(QStringLiteral("transpondercode"));
    const int lRider = links.ColumnIndex(QStringLiteral("riderid"));

    auto addLink = [&](const QString &code, int riderId) {
        try {
            links.Insert();
            links.FieldAt(lCode).SetAsString(code);
            links.FieldAt(lRider).SetAsInteger(riderId);
            links.Post();
        } catch (const std::exception &) {
            links.Cancel();
        }
    };

    // Riders by licence number, the first in table order winning as a lookup would find it.
    // New riders only get licences that no rider has, so adding them keeps it that way.
    LicenseMap byLicense(riders.RecordCount() + staging.RecordCount());
    for (int row = 0, n = riders.RecordCount(); row < n; ++row) {
        const QString license = textOf(riders.ValueAt(row, rLicense));
        if (!license.isEmpty() && !byLicense.Find(license)) {
            const Value id = riders.ValueAt(row, rId);
            const qint64 *number = std::get_if<qint64>(&id);
            byLicense.Add(license, number ? int(*number) : 0);
        }
    }

    NewRiderId ids(m_tables);
    int added = 0;
    const int rows = staging.RecordCount();
    for (int row = 0; row < rows; ++row) {
        try {
            const QString license = textOf(staging.ValueAt(row, colLicense));
            // A rider without a licence number is never the same as another rider without one:
            // matching on the empty number would hang this rider's transponders on a stranger.
            const int *found = license.isEmpty() ? nullptr : byLicense.Find(license);
            int riderId = 0;
            if (found) {
                riderId = *found;
            } else {
                riderId = ids.Next();
                try {
                    riders.Insert();
                    riders.FieldAt(rId).SetAsInteger(riderId);
                    const Value no = staging.ValueAt(row, colNo);
                    if (const qint64 *bib = std::get_if<qint64>(&no))
                        riders.FieldAt(rBib).SetAsInteger(*bib);
                    riders.FieldAt(rName).SetAsString(
                        RiderName(textOf(staging.ValueAt(row, colFirst)),
                                  textOf(staging.ValueAt(row, colLast))));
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
                    byLicense.Add(license, riderId);
            }
            const QString t1 = textOf(staging.ValueAt(row, colT1));
            const QString t2 = textOf(staging.ValueAt(row, colT2));
            if (!t1.isEmpty())
                addLink(t1, riderId);
            if (!t2.isEmpty() && t2 != t1)
                addLink(t2, riderId);
        } catch (const std::exception &) {
            // One bad row never stops the import.
        }
    }
    return added;
}
