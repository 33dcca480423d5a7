#include "Orbits4Import.h"

#include "DRAVOrbits_participant.h"
#include "SplitDelimited.h"

#include <QFileInfo>
#include <QSet>

namespace {

bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Leaves the document inactive on every way out of the import.
class DeactivateOnExit
{
public:
    explicit DeactivateOnExit(TXMLDocument &document) : m_document(document) {}
    ~DeactivateOnExit() { m_document.SetActive(false); }
    DeactivateOnExit(const DeactivateOnExit &) = delete;
    DeactivateOnExit &operator=(const DeactivateOnExit &) = delete;

private:
    TXMLDocument &m_document;
};

} // namespace

Orbits4Import::Orbits4Import(WorkingTables &tables, ImportHost &host, TXMLDocument &document)
    : m_tables(tables), m_host(host), m_document(document)
{
}

QString Orbits4Import::RaceName(const QString &groupName)
{
    const qsizetype paren = groupName.indexOf(QLatin1Char(')'));
    if (paren >= 0)
        return groupName.left(paren + 1);
    const qsizetype dash = groupName.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return groupName;
    // The character before the dash goes too (normally the space of " - ").
    QString race = groupName.left(qMax<qsizetype>(0, dash - 1));
    qsizetype start = 0, end = race.size();
    while (start < end && isTrimmed(race[start]))
        ++start;
    while (end > start && isTrimmed(race[end - 1]))
        --end;
    return race.mid(start, end - start);
}

QString Orbits4Import::RiderName(const QString &firstName, const QString &lastName)
{
    QString upper = lastName;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return firstName + QLatin1Char(' ') + upper;
}

void Orbits4Import::Run()
{
    BusyScope busy(m_host);
    const QString fileName =
        m_host.ChooseOpenFile(DialogTitle(), DialogFilter(), DefaultImportFolder());
    const QFileInfo info(fileName);
    if (!fileName.isEmpty() && info.exists() && !info.isDir())
        ImportFile(fileName);
    if (m_tables.TableRider.Active())
        m_tables.TableRider.CheckBrowseMode();
    m_host.UpdateRiderListView(true);
}

void Orbits4Import::ImportFile(const QString &fileName)
{
    // From here on an empty number in any file reads as 0, for the rest of the run.
    SetNullStrictConvert(false);
    if (!m_tables.TableRider.Active())
        m_tables.TableRider.Open();
    if (!m_tables.TableTransponder.Active())
        m_tables.TableTransponder.Open();
    DeactivateOnExit deactivate(m_document);
    m_document.SetFileName(fileName);
    m_document.SetActive(true);
    ImportDocument();
}

void Orbits4Import::ImportDocument()
{
    MemTable &riders = m_tables.TableRider;
    MemTable &links = m_tables.TableTransponder;
    const MemTable::Field riderId = riders.FieldByName(QStringLiteral("id"));
    const MemTable::Field riderBib = riders.FieldByName(QStringLiteral("BIB"));
    const MemTable::Field riderName = riders.FieldByName(QStringLiteral("Ridername"));
    const MemTable::Field riderRace = riders.FieldByName(QStringLiteral("RaceName"));
    const MemTable::Field linkRider = links.FieldByName(QStringLiteral("riderid"));
    const MemTable::Field linkCode = links.FieldByName(QStringLiteral("transpondercode"));
    // Riders already present by id, kept up to date as riders are posted: the same answer as
    // a lookup in the table, without the table's general-purpose index.
    QSet<qint32> knownIds;
    riders.CheckBrowseMode();
    for (int row = 0, n = riders.RecordCount(); row < n; ++row) {
        const Value id = riders.ValueAt(row, riderId.Index());
        if (const auto *v = std::get_if<qint64>(&id))
            knownIds.insert(qint32(*v));
    }

    const std::shared_ptr<IXMLGroupsType> groups = BindGroupsDocument(m_document);
    DelimitedList codes;
    const int groupCount = groups->Count();
    for (int i = 0; i < groupCount; ++i) {
        const std::shared_ptr<IXMLGroupType> group = groups->Group(i);
        const std::shared_ptr<IXMLCompetitorsType> competitors =
            group->Runs()->Run()->Competitors();
        const int count = competitors->Count();
        if (count == 0)
            continue;
        const QString raceName = RaceName(group->Name());
        for (int j = 0; j < count; ++j) {
            std::shared_ptr<IXMLCompetitorType> competitor;
            try {
                competitor = competitors->Competitor(j);
                const qint32 registration = competitor->Registration();
                if (registration <= 0)
                    continue;
                if (!knownIds.contains(registration)) {
                    riders.Insert();
                    try {
                        riderId.SetAsInteger(registration);
                        riderBib.SetAsString(competitor->No());
                        riderName.SetAsString(
                            RiderName(competitor->Firstname(), competitor->Lastname()));
                        riderRace.SetAsString(raceName);
                        riders.Post();
                        knownIds.insert(registration);
                    } catch (const std::exception &) {
                        riders.Cancel(); // a rider that does not fit is left out, its links not
                    }
                }
                SplitDelimited(QLatin1Char(','), competitor->Transponders(), codes);
                for (const QString &code : codes.Items()) {
                    links.Insert();
                    try {
                        linkRider.SetAsInteger(registration);
                        linkCode.SetAsString(code);
                        links.Post();
                    } catch (const std::exception &) {
                        links.Cancel();
                    }
                }
            } catch (const std::exception &e) {
                riders.Cancel();
                links.Cancel();
                const QString lastName = competitor ? competitor->Lastname() : QString();
                m_host.AppendLog(lastName + QLatin1Char(':') + QString::fromUtf8(e.what()) +
                                 QStringLiteral(" - ij:") + QString::number(i) +
                                 QString::number(j));
            }
        }
    }
}
