#include "Orbits4Import.h"

#include "DRAVOrbits_participant.h"
#include "LinkWriter.h"
#include "SplitDelimited.h"
#include "TextRules.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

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

bool named(const char *name, const char *expected)
{
    while (*name && *name == *expected) {
        ++name;
        ++expected;
    }
    return *name == *expected;
}

// The attributes the import reads, as the first attribute of each name holds them; nullptr
// for a missing one. One pass over the attributes instead of a search per name.
struct CompetitorAttributes
{
    const char *registration = nullptr;
    const char *firstname = nullptr;
    const char *lastname = nullptr;
    const char *no = nullptr;
    const char *transponders = nullptr;

    explicit CompetitorAttributes(pugi::xml_node competitor)
    {
        int missing = 5;
        for (pugi::xml_attribute a = competitor.first_attribute(); missing > 0;
             a = a.next_attribute()) {
            // The end of the list reads as an empty name; only then is it worth asking.
            const char *name = a.name();
            if (!*name && !a)
                break;
            const char **slot = nullptr;
            switch (name[0]) {
            case 'r':
                slot = named(name, "registration") ? &registration : nullptr;
                break;
            case 'f':
                slot = named(name, "firstname") ? &firstname : nullptr;
                break;
            case 'l':
                slot = named(name, "lastname") ? &lastname : nullptr;
                break;
            case 'n':
                slot = named(name, "no") ? &no : nullptr;
                break;
            case 't':
                slot = named(name, "transponders") ? &transponders : nullptr;
                break;
            default:
                break;
            }
            if (slot && !*slot) {
                *slot = a.value();
                --missing;
            }
        }
    }
};

// An attribute's text as the binding reads it: a missing attribute is a null text.
QString textOf(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// UTF-8 text of a known length; plain ASCII is widened here, which is much quicker for the
// short texts of a participant file than the general decoder.
QString textOf(const char *text, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype k = 0; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if (c >= 0x80)
            return QString::fromUtf8(text, length);
        to[k] = c;
    }
    return out;
}

QString attributeText(pugi::xml_attribute a)
{
    return a ? QString::fromUtf8(a.value()) : QString();
}

// Appends UTF-8 text decoded; plain ASCII is widened here, which is quicker for short texts.
QChar *appendUtf8(QChar *out, const char *text, size_t length)
{
    size_t k = 0;
    for (; k < length && static_cast<unsigned char>(text[k]) < 0x80; ++k)
        *out++ = QLatin1Char(text[k]);
    if (k < length) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        out = utf8.appendToBuffer(out, QByteArrayView(text + k, qsizetype(length - k)));
    }
    return out;
}

// Orbits4Import::RiderName of the two attributes, decoded straight into the one text.
QString riderNameOf(const char *firstName, const char *lastName)
{
    const char *first = firstName ? firstName : "";
    const char *last = lastName ? lastName : "";
    const size_t firstLength = std::strlen(first), lastLength = std::strlen(last);
    // No character takes less than a byte: room enough.
    QString name(qsizetype(firstLength + 1 + lastLength), Qt::Uninitialized);
    QChar *const begin = name.data();
    QChar *out = appendUtf8(begin, first, firstLength);
    *out++ = QLatin1Char(' ');
    QChar *const upper = out;
    out = appendUtf8(out, last, lastLength);
    for (QChar *c = upper; c < out; ++c) {
        if (*c >= u'a' && *c <= u'z')
            *c = QChar(c->unicode() - u'a' + u'A');
    }
    name.truncate(out - begin);
    return name;
}

// The start number into the number column, as SetAsString would convert it; plain digits are
// converted here without the detour through a text.
void setBib(const MemTable::Field &bib, const char *no)
{
    qint64 v = 0;
    if (no && ParsePlainDigits(no, qsizetype(std::strlen(no)), &v))
        bib.SetAsInteger(v);
    else
        bib.SetAsString(textOf(no));
}

// SplitDelimited at ',' for the common case of non-empty codes without quotes, each code handed
// to add as it is found; false (and nothing handed on) for any other text, which then takes
// the general route.
template <class Add> bool splitPlainCodes(const char *text, Add &&add)
{
    if (!text || !*text)
        return false;
    for (const char *p = text;; ++p) {
        const char c = *p;
        if (c == '"')
            return false;
        if (c == ',' && (p == text || p[1] == ',' || p[1] == 0))
            return false;
        if (c == 0)
            break;
    }
    const char *start = text;
    for (const char *p = text;; ++p) {
        if (*p == ',' || *p == 0) {
            add(textOf(start, p - start));
            if (*p == 0)
                return true;
            start = p + 1;
        }
    }
}

// Registration numbers above zero. Real files number their competitors from 1 upwards, so
// these are bits in a list that grows with the largest number; a number far beyond any
// ordinary file goes to a hash set instead.
class RegistrationSet
{
public:
    bool contains(qint32 id) const
    {
        if (id <= 0)
            return false;
        if (id < kDense) {
            const size_t word = size_t(id) >> 6;
            return word < m_bits.size() && (m_bits[word] >> (id & 63)) & 1;
        }
        return m_sparse.count(id) != 0;
    }
    // Ids of zero or below are never looked up, so they need no place.
    void insert(qint32 id)
    {
        if (id <= 0)
            return;
        if (id < kDense) {
            const size_t word = size_t(id) >> 6;
            if (word >= m_bits.size())
                m_bits.resize(std::max(word + 1, m_bits.size() * 2), 0);
            m_bits[word] |= quint64(1) << (id & 63);
            return;
        }
        m_sparse.insert(id);
    }

private:
    static constexpr qint32 kDense = 1 << 24; // at most 2 MB of bits

    std::vector<quint64> m_bits;
    std::unordered_set<qint32> m_sparse;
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
    m_host.UpdateRiderListView(RaceColumn::Shown);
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
    LinkWriter linkWriter(links);
    // Riders already present by id, kept up to date as riders are posted: the same answer as
    // a lookup in the table, without the table's general-purpose index.
    RegistrationSet knownIds;
    riders.CheckBrowseMode();
    riders.ForEachRow([&](const std::vector<Value> &values) {
        if (const auto *v = std::get_if<qint64>(&values[size_t(riderId.Index())]))
            knownIds.insert(qint32(*v));
    });

    // Rows join the tables in one go at the end (or when the import fails half-way).
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);

    // The typed binding checks the document; the loops below read the same elements and
    // attributes from the tree directly, which spares a typed object per element read.
    const std::shared_ptr<IXMLGroupsType> groups = BindGroupsDocument(m_document);
    const auto *groupsBase = dynamic_cast<const TXMLNodeBase *>(groups.get());
    const pugi::xml_node root = groupsBase ? groupsBase->DOMNode() : pugi::xml_node();
    DelimitedList codes;
    int i = 0;
    for (pugi::xml_node group = root.child("group"); group;
         group = group.next_sibling("group"), ++i) {
        // Only the first run, and only its own competitors, as the binding gives them.
        const pugi::xml_node first =
            group.child("runs").child("run").child("competitors").child("competitor");
        if (!first)
            continue;
        const QString raceName = RaceName(attributeText(group.attribute("name")));
        int j = 0;
        for (pugi::xml_node competitor = first; competitor;
             competitor = competitor.next_sibling("competitor"), ++j) {
            const CompetitorAttributes a(competitor);
            try {
                const qint32 registration = AttributeToInt32("registration", a.registration);
                if (registration <= 0)
                    continue;
                if (!knownIds.contains(registration)) {
                    riders.Insert();
                    try {
                        riderId.SetAsInteger(registration);
                        setBib(riderBib, a.no);
                        riderName.SetAsString(riderNameOf(a.firstname, a.lastname));
                        riderRace.SetAsString(raceName);
                        riders.Post();
                        knownIds.insert(registration);
                    } catch (const std::exception &) {
                        riders.Cancel(); // a rider that does not fit is left out, its links not
                    }
                }
                const auto addLink = [&](QString code) {
                    linkWriter.Add(registration, std::move(code));
                };
                if (!splitPlainCodes(a.transponders, addLink)) {
                    SplitDelimited(QLatin1Char(','), textOf(a.transponders), codes);
                    for (const QString &code : codes.Items())
                        addLink(code);
                }
            } catch (const std::exception &e) {
                riders.Cancel();
                links.Cancel();
                m_host.AppendLog(textOf(a.lastname) + QLatin1Char(':') +
                                 QString::fromUtf8(e.what()) + QStringLiteral(" - ij:") +
                                 QString::number(i) + QString::number(j));
            }
        }
    }
}
