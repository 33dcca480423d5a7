#include "WielrendataImport.h"

#include "ImportHost.h"
#include "LinkWriter.h"
#include "NewRiderId.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include <QHash>

#include <optional>

const QString WielrendataImport::Filter = QStringLiteral("csv-bestanden|*.csv|Alle bestanden|*.*");

// The fields of a staged row that become a rider and its links.
struct StagedRider
{
    std::optional<qint64> no;
    QString firstName;
    QString lastName;
    QString license;
    QString transponder1;
    QString transponder2;
};

namespace {

const QString kDialogTitle = QStringLiteral("Selecteer DRAV-Orbits 4 Bestand");

QString textOf(const Value &v)
{
    if (const QString *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

} // namespace

QString WielrendataImport::RiderName(const QString &firstName, const QString &lastName)
{
    // Built in one go: one text made, not a raised copy of the last name and then the sum.
    QString name;
    name.reserve(firstName.size() + 1 + lastName.size());
    name.append(firstName);
    name.append(QLatin1Char(' '));
    for (QChar c : lastName)
        name.append(c >= u'a' && c <= u'z' ? QChar(c.unicode() - (u'a' - u'A')) : c);
    return name;
}

void WielrendataImport::Run()
{
    const QString fileName = m_host.ChooseOpenFile(kDialogTitle, Filter, DefaultImportFolder());
    if (!fileName.isEmpty())
        ImportFile(fileName);
    m_host.UpdateRiderListView(RaceColumn::Hidden);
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
    const MemTable::Field no = staging.FieldByName(QStringLiteral("No"));
    const MemTable::Field firstName = staging.FieldByName(QStringLiteral("FirstName"));
    const MemTable::Field lastName = staging.FieldByName(QStringLiteral("LastName"));
    const MemTable::Field license = staging.FieldByName(QStringLiteral("DriverRegistration"));
    const MemTable::Field transponder1 = staging.FieldByName(QStringLiteral("Transponder1"));
    const MemTable::Field transponder2 = staging.FieldByName(QStringLiteral("Transponder2"));
    // Each staged row is read as its turn comes, into the same StagedRider: no copy of the
    // whole staging table is made first.
    staging.First();
    const auto next = [&](StagedRider &r) {
        if (staging.Eof())
            return false;
        r.no.reset();
        if (!no.IsNull())
            r.no = no.AsInteger();
        r.firstName = firstName.AsString();
        r.lastName = lastName.AsString();
        r.license = license.AsString();
        r.transponder1 = transponder1.AsString();
        r.transponder2 = transponder2.AsString();
        staging.Next();
        return true;
    };
    return importRows(next, staging.RecordCount());
}

int WielrendataImport::importRows(const std::function<bool(StagedRider &)> &next, int count)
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
    QHash<QString, int> byLicense;
    byLicense.reserve(riders.RecordCount() + qsizetype(count));
    for (int row = 0, n = riders.RecordCount(); row < n; ++row) {
        const QString license = textOf(riders.ValueAt(row, rLicense));
        if (!license.isEmpty() && !byLicense.contains(license)) {
            const Value id = riders.ValueAt(row, rId);
            const qint64 *number = std::get_if<qint64>(&id);
            byLicense.insert(license, number ? int(*number) : 0);
        }
    }

    NewRiderId ids(m_tables);
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);
    int added = 0;
    StagedRider row;
    while (next(row)) {
        try {
            const QString &license = row.license;
            // A rider without a licence number is never the same as another rider without one:
            // matching on the empty number would hang this rider's transponders on a stranger.
            // One look-up both finds a known licence and makes the place for a new one.
            const qsizetype known = byLicense.size();
            int *slot = license.isEmpty() ? nullptr : &byLicense[license];
            int riderId = 0;
            if (slot && byLicense.size() == known) {
                riderId = *slot;
            } else {
                try {
                    riderId = ids.Next();
                    riders.Insert();
                    riders.FieldAt(rId).SetAsInteger(riderId);
                    if (row.no)
                        riders.FieldAt(rBib).SetAsInteger(*row.no);
                    riders.FieldAt(rName).SetAsString(RiderName(row.firstName, row.lastName));
                    riders.FieldAt(rLicense).SetAsString(license);
                    riders.Post();
                } catch (const std::exception &) {
                    riders.Cancel();
                    if (slot)
                        byLicense.remove(license);
                    // Its links would point at a number that a later rider may receive.
                    continue;
                }
                ++added;
                ids.Stored(riderId);
                if (slot)
                    *slot = riderId;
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
