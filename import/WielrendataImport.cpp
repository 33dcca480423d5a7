/*
 * Imports a registration CSV. WielrendataStager fills the staging table, then ImportStaged walks
 * it row by row. Each row is matched to an existing rider by licence number, or becomes a new
 * rider with an id from NewRiderId, and then gets up to two transponder codes linked. The licence
 * map starts from the rider table and grows as riders are added, so two rows with one licence end
 * up on one rider.
 */
#include "WielrendataImport.h"

#include "ImportHost.h"
#include "LinkWriter.h"
#include "NewRiderId.h"
#include "WielrendataStager.h"
#include "WorkingTables.h"

#include <QHash>

const QString WielrendataImport::Filter = QStringLiteral("csv-bestanden|*.csv|Alle bestanden|*.*");

namespace {

const QString kDialogTitle = QStringLiteral("Selecteer DRAV-Orbits 4 Bestand");

QString textOf(const Value &v)
{
    // A licence stored as anything other than text reads as empty, so that rider stays out of the
    // licence map.
    if (const QString *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

} // namespace

QString WielrendataImport::RiderName(const QString &firstName, const QString &lastName)
{
    QString upper = lastName;
    for (QChar &c : upper) {
        // Only ASCII a to z is raised: "Jan", "de Vries" gives "Jan DE VRIES", while a letter such
        // as é is kept as it is.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return firstName + QLatin1Char(' ') + upper;
}

void WielrendataImport::Run()
{
    const QString fileName = m_host.ChooseOpenFile(kDialogTitle, Filter, DefaultImportFolder());
    if (!fileName.isEmpty())
        ImportFile(fileName);
    // Runs after a cancelled dialog too, hiding the race column either way.
    m_host.UpdateRiderListView(RaceColumn::Hidden);
}

void WielrendataImport::ImportFile(const QString &fileName)
{
    MemTable &staging = m_tables.TableWielrendata;
    if (!staging.Active())
        staging.Open();
    // Emptied first, so rows staged from an earlier file are not imported again with this one.
    staging.Clear();
    WielrendataStager::StageFile(fileName, staging, m_progress);
    // Nothing staged ends in a notice, and the rider and link tables are left untouched.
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

// Riders by licence number, the first in table order winning as a lookup would find it.
QHash<QString, int> WielrendataImport::ridersByLicense(const MemTable &riders)
{
    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rLicense = riders.ColumnIndex(QStringLiteral("license"));
    QHash<QString, int> byLicense;
    riders.ForEachRow([&](const std::vector<Value> &values) {
        const QString license = textOf(values[size_t(rLicense)]);
        if (!license.isEmpty() && !byLicense.contains(license)) {
            // A rider whose id is not an integer maps to 0.
            const qint64 *number = std::get_if<qint64>(&values[size_t(rId)]);
            byLicense.insert(license, number ? int(*number) : 0);
        }
    });
    return byLicense;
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

    const MemTable::Field no = staging.FieldByName(QStringLiteral("No"));
    const MemTable::Field firstName = staging.FieldByName(QStringLiteral("FirstName"));
    const MemTable::Field lastName = staging.FieldByName(QStringLiteral("LastName"));
    const MemTable::Field licenseField = staging.FieldByName(QStringLiteral("DriverRegistration"));
    const MemTable::Field transponder1 = staging.FieldByName(QStringLiteral("Transponder1"));
    const MemTable::Field transponder2 = staging.FieldByName(QStringLiteral("Transponder2"));
    const MemTable::Field riderId = riders.FieldByName(QStringLiteral("id"));
    const MemTable::Field riderBib = riders.FieldByName(QStringLiteral("BIB"));
    const MemTable::Field riderName = riders.FieldByName(QStringLiteral("Ridername"));
    const MemTable::Field riderLicense = riders.FieldByName(QStringLiteral("license"));
    LinkWriter linkWriter(links);

    // New riders only get licences that no rider has, so adding them keeps the first-wins rule.
    QHash<QString, int> byLicense = ridersByLicense(riders);
    // At most one new entry per staged row, so reserving this much avoids rehashing during the
    // loop.
    byLicense.reserve(byLicense.size() + staging.RecordCount());
    NewRiderId ids(m_tables);
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);
    int added = 0;
    for (staging.First(); !staging.Eof(); staging.Next()) {
        try {
            const QString license = licenseField.AsString();
            // A rider without a licence number is never the same as another rider without one:
            // matching on the empty number would hang this rider's transponders on a stranger.
            const auto found = license.isEmpty() ? byLicense.cend() : byLicense.constFind(license);
            int id = 0;
            if (found != byLicense.cend()) {
                id = *found;
            } else {
                id = ids.Next();
                try {
                    riders.Insert();
                    riderId.SetAsInteger(id);
                    // A null No leaves the new rider's BIB unset instead of writing 0.
                    if (!no.IsNull())
                        riderBib.SetAsInteger(no.AsInteger());
                    riderName.SetAsString(RiderName(firstName.AsString(), lastName.AsString()));
                    riderLicense.SetAsString(license);
                    riders.Post();
                } catch (const std::exception &) {
                    riders.Cancel();
                    // Its links would point at a number that a later rider may receive.
                    continue;
                }
                ++added;
                ids.Stored(id);
                // Empty licences stay out of the map, so each later row without a licence again
                // gets a rider of its own.
                if (!license.isEmpty())
                    byLicense.insert(license, id);
            }
            const QString code1 = transponder1.AsString();
            const QString code2 = transponder2.AsString();
            if (!code1.isEmpty())
                linkWriter.Add(id, code1);
            // A row with the same code twice, such as "A1" and "A1", gets one link, not two; empty
            // codes give none.
            if (!code2.isEmpty() && code2 != code1)
                linkWriter.Add(id, code2);
        } catch (const std::exception &) {
            // One bad row never stops the import.
        }
    }
    // Counts only new riders; rows matched to an existing rider by licence add links but are not
    // counted.
    return added;
}
