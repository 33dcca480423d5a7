#include "RaceDirectorImport.h"

#include "ImportHost.h"
#include "ImportText.h"
#include "NewRiderId.h"
#include "WorkingTables.h"

#include "Cp1252.h"

#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

#include <algorithm>
#include <vector>

const QString RaceDirectorImport::Filter =
    QStringLiteral("json-bestanden|*.json|Alle bestanden|*.*");

namespace {

const QString kDialogTitle = QStringLiteral("Selecteer DRAV-Orbits 4 Bestand");

const rapidjson::Value &findMember(const rapidjson::Value &value, const char *name)
{
    if (value.IsObject()) {
        const auto it = value.FindMember(name);
        if (it != value.MemberEnd())
            return it->value;
    }
    throw JsonImportError(QStringLiteral("Value '%1' not found").arg(QString::fromUtf8(name)));
}

// The export as UTF-8 for the parser; plain ASCII needs no decoding.
QByteArray utf8Text(const QByteArray &bytes)
{
    if (IsAsciiText(bytes.constData(), bytes.size()))
        return bytes;
    return DecodeImportText(bytes).toUtf8();
}

// A member's value as JsonGetText reads it.
QString memberText(const rapidjson::Value &member);

// The members a rider element is read by, each the first of its name as FindMember finds it,
// gathered in one pass over the element.
struct RiderMembers
{
    const rapidjson::Value *bib = nullptr;
    const rapidjson::Value *name = nullptr;
    const rapidjson::Value *race = nullptr;
    const rapidjson::Value *transponder = nullptr;
};

RiderMembers riderMembers(const rapidjson::Value &element)
{
    RiderMembers m;
    if (!element.IsObject())
        return m;
    for (auto it = element.MemberBegin(); it != element.MemberEnd(); ++it) {
        const char *s = it->name.GetString();
        const rapidjson::SizeType n = it->name.GetStringLength();
        auto is = [&](const char *want, rapidjson::SizeType length) {
            return n == length && memcmp(s, want, length) == 0;
        };
        const rapidjson::Value **slot = nullptr;
        if (is("bib", 3))
            slot = &m.bib;
        else if (is("name", 4))
            slot = &m.name;
        else if (is("race", 4))
            slot = &m.race;
        else if (is("transponder", 11))
            slot = &m.transponder;
        if (slot && !*slot)
            *slot = &it->value;
    }
    return m;
}

// memberText, with strings that come back often (race names) shared through a cache.
QString sharedText(const rapidjson::Value &member, RecentTexts &recent)
{
    if (member.IsString())
        return recent.GetUtf8(member.GetString(), member.GetStringLength());
    return memberText(member);
}

// The bib member read as memberText reads it (a string read in place, without making a text
// of it first): empty means none, plain digits a number. False for anything else, which is
// left to the table's conversion.
bool bibOf(const rapidjson::Value &member, std::optional<qint64> *bib)
{
    const QString text = member.IsString() ? QString() : memberText(member);
    const bool empty = member.IsString() ? member.GetStringLength() == 0 : text.isEmpty();
    if (empty) {
        bib->reset();
        return true;
    }
    qint64 v = 0;
    const bool plain = member.IsString() ? ParsePlainDigits(member.GetString(),
                                                            qsizetype(member.GetStringLength()), &v)
                                         : ParsePlainDigits(QStringView(text), &v);
    if (plain)
        *bib = v;
    return plain;
}

// A text as a text column of the given size keeps it.
QString asStored(const QString &text, int size)
{
    // Plain ASCII that fits is kept as it is; the code page holds all of it.
    if (size <= 0 || text.size() <= size) {
        char16_t any = 0;
        for (QChar c : text)
            any |= c.unicode();
        if (any < 0x80)
            return text;
    }
    QString out = Cp1252::restrict(text);
    if (size > 0 && out.size() > size)
        out.truncate(size);
    return out;
}

struct TextHash
{
    size_t operator()(const QString &text) const noexcept { return HashText(text); }
};

// A rider's place in the rider list's order, and its place in the file.
struct RiderKey
{
    quint64 order;
    quint32 rider;
};

// Stable radix sort on the order, a byte at a time; bytes that are the same for every key are
// skipped, which leaves two or three passes for a real file.
void sortKeepingFileOrder(std::vector<RiderKey> &keys)
{
    std::array<std::array<size_t, 256>, 8> count{};
    for (const RiderKey &k : keys) {
        for (int b = 0; b < 8; ++b)
            ++count[size_t(b)][(k.order >> (8 * b)) & 0xFF];
    }
    std::vector<RiderKey> other(keys.size());
    for (int b = 0; b < 8; ++b) {
        std::array<size_t, 256> &c = count[size_t(b)];
        if (std::find(c.begin(), c.end(), keys.size()) != c.end())
            continue; // one value for all
        size_t at = 0;
        for (size_t &n : c) {
            const size_t here = n;
            n = at;
            at += here;
        }
        for (const RiderKey &k : keys)
            other[c[(k.order >> (8 * b)) & 0xFF]++] = k;
        keys.swap(other);
    }
}

// Stable: binary insertion for the short runs of a real file, merging for long ones.
template <typename Less> void sortRunByName(RiderKey *first, RiderKey *last, Less less)
{
    if (last - first > 32) {
        std::stable_sort(first, last, less);
        return;
    }
    for (RiderKey *i = first + 1; i < last; ++i) {
        const RiderKey k = *i;
        RiderKey *at = std::upper_bound(first, i, k, less);
        std::move_backward(at, i, i + 1);
        *at = k;
    }
}

// Sort order of stored texts: by code unit, a shared copy being equal at once.
int compareTexts(const QString &a, const QString &b)
{
    if (a.constData() == b.constData() && a.size() == b.size())
        return 0;
    const auto *x = reinterpret_cast<const char16_t *>(a.constData());
    const auto *y = reinterpret_cast<const char16_t *>(b.constData());
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    // Names of one field share long beginnings: pass over them four characters at a time.
    for (; i + 4 <= n; i += 4) {
        quint64 u, v;
        memcpy(&u, x + i, sizeof u);
        memcpy(&v, y + i, sizeof v);
        if (u != v)
            break;
    }
    for (; i < n; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

rapidjson::Document ParseJsonText(const QByteArray &utf8)
{
    rapidjson::Document doc;
    // Iterative, so deep nesting cannot exhaust the stack.
    doc.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
        utf8.constData(), size_t(utf8.size()));
    if (doc.HasParseError())
        doc.SetNull();
    return doc;
}

Q_NEVER_INLINE rapidjson::Document ParseJsonInPlace(char *utf8)
{
    rapidjson::Document doc;
    doc.ParseInsitu<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag |
                    rapidjson::kParseInsituFlag>(utf8);
    if (doc.HasParseError())
        doc.SetNull();
    return doc;
}

QString JsonKindName(const rapidjson::Value &value)
{
    switch (value.GetType()) {
    case rapidjson::kNullType:
        return QStringLiteral("null");
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return QStringLiteral("boolean");
    case rapidjson::kObjectType:
        return QStringLiteral("object");
    case rapidjson::kArrayType:
        return QStringLiteral("array");
    case rapidjson::kStringType:
        return QStringLiteral("string");
    case rapidjson::kNumberType:
        return QStringLiteral("number");
    }
    return QStringLiteral("unknown");
}

const rapidjson::Value &JsonGetArray(const rapidjson::Value &value, const char *name)
{
    const rapidjson::Value &member = findMember(value, name);
    if (!member.IsArray())
        throw JsonImportError(QStringLiteral("Invalid typecast: '%1' is of kind %2, not array")
                                  .arg(QString::fromUtf8(name), JsonKindName(member)));
    return member;
}

QString JsonGetText(const rapidjson::Value &value, const char *name)
{
    return memberText(findMember(value, name));
}

namespace {

QString memberText(const rapidjson::Value &member)
{
    switch (member.GetType()) {
    case rapidjson::kStringType:
        return QString::fromUtf8(member.GetString(), qsizetype(member.GetStringLength()));
    case rapidjson::kNullType:
        return QStringLiteral("");
    case rapidjson::kTrueType:
        return QStringLiteral("true");
    case rapidjson::kFalseType:
        return QStringLiteral("false");
    case rapidjson::kNumberType: // only without numbers-as-strings parsing
        return QString::number(member.GetDouble(), 'g', 17);
    default:
        throw JsonImportError(QStringLiteral("Conversion from %1 to %2 is not supported")
                                  .arg(JsonKindName(member), QStringLiteral("string")));
    }
}

} // namespace

RaceDirectorImport::RaceDirectorImport(WorkingTables &tables, ImportHost &host)
    : m_tables(tables), m_host(host), m_links(tables.TableTransponder)
{
}

void RaceDirectorImport::Run()
{
    const QString fileName = m_host.ChooseOpenFile(kDialogTitle, Filter, DefaultImportFolder());
    if (fileName.isEmpty())
        return;
    ImportFile(fileName);
    m_host.UpdateRiderListView(true);
}

void RaceDirectorImport::ImportFile(const QString &fileName)
{
    BusyScope busy(m_host);
    if (!m_tables.TableRider.Active())
        m_tables.TableRider.Open();
    if (!m_tables.TableTransponder.Active())
        m_tables.TableTransponder.Open();
    importOwned(ReadImportFile(fileName));
}

int RaceDirectorImport::ImportBytes(const QByteArray &bytes)
{
    return importOwned(bytes);
}

int RaceDirectorImport::importOwned(QByteArray bytes)
{
    MemTable &riders = m_tables.TableRider;
    MemTable &links = m_tables.TableTransponder;
    if (!riders.Active())
        riders.Open();
    if (!links.Active())
        links.Open();

    // Parsed in place: the texts stay where they are in the buffer instead of being copied,
    // so the buffer lives as long as the document.
    QByteArray text = utf8Text(bytes);
    bytes.clear();
    const rapidjson::Document doc = ParseJsonInPlace(text.data());
    const rapidjson::Value &list = JsonGetArray(doc, "riders");
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);
    const int added = ImportSorted(list);
    return added >= 0 ? added : ImportInOrder(list);
}

int RaceDirectorImport::ImportInOrder(const rapidjson::Value &list)
{
    MemTable &riders = m_tables.TableRider;
    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rBib = riders.ColumnIndex(QStringLiteral("BIB"));
    const int rName = riders.ColumnIndex(QStringLiteral("Ridername"));
    const int rRace = riders.ColumnIndex(QStringLiteral("RaceName"));

    NewRiderId ids(m_tables);
    int added = 0;
    for (const rapidjson::Value &element : list.GetArray()) {
        int riderId = 0;
        try {
            riderId = ids.Next();
            riders.Insert();
            riders.FieldAt(rId).SetAsInteger(riderId);
            riders.FieldAt(rBib).SetAsString(JsonGetText(element, "bib"));
            riders.FieldAt(rName).SetAsString(JsonGetText(element, "name"));
            riders.FieldAt(rRace).SetAsString(JsonGetText(element, "race"));
            riders.Post();
        } catch (const std::exception &) {
            riders.Cancel();
            continue;
        }
        ++added;
        ids.Stored(riderId);
        AddLinks(element, riderId);
    }
    return added;
}

void RaceDirectorImport::AddLinks(const rapidjson::Value &element, int riderId)
{
    const rapidjson::Value *transponders = nullptr;
    if (element.IsObject()) {
        const auto it = element.FindMember("transponder");
        if (it != element.MemberEnd())
            transponders = &it->value;
    }
    addLinks(transponders, riderId);
}

void RaceDirectorImport::addLinks(const rapidjson::Value *transponders, int riderId)
{
    // No usable "transponder": the rider stays without links.
    if (!transponders || !transponders->IsArray())
        return;
    for (const rapidjson::Value &transponder : transponders->GetArray()) {
        QString code;
        try {
            code = JsonGetText(transponder, "code");
        } catch (const std::exception &) {
            continue; // no code: no link
        }
        m_links.Add(riderId, std::move(code));
    }
}

// The same riders and links as ImportInOrder, with the riders stored in the rider list's
// order: a sorted table places a row added after the one before it in one step, where a row
// out of order costs a search from the top. Riders keep the numbers of their places in the
// file and rows of one key keep their file order, so the tables end up exactly the same.
// Returns -1, having stored nothing, when a bib needs the table's own conversion (which may
// refuse it); ImportInOrder then does the work.
int RaceDirectorImport::ImportSorted(const rapidjson::Value &list)
{
    MemTable &riders = m_tables.TableRider;
    const QVector<ColumnDef> &columns = riders.Columns();
    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rBib = riders.ColumnIndex(QStringLiteral("BIB"));
    const int rName = riders.ColumnIndex(QStringLiteral("Ridername"));
    const int rRace = riders.ColumnIndex(QStringLiteral("RaceName"));
    // The order this relies on; any other table keeps the plain way.
    const QStringList order = riders.SortColumns();
    if (order.size() != 3 || riders.FindColumn(order[0]) != rRace ||
        riders.FindColumn(order[1]) != rBib || riders.FindColumn(order[2]) != rName ||
        columns[rRace].type != ColumnType::Text || columns[rName].type != ColumnType::Text ||
        columns[rBib].type != ColumnType::Int32)
        return -1;

    struct Rider
    {
        const rapidjson::Value *transponders; // the member, when there is one
        int id;
        std::optional<qint64> bib;
        QString name;
        QString race;
        quint32 raceId; // which of the distinct races
    };
    std::vector<Rider> list_;
    list_.reserve(list.Size());
    RecentTexts recentRaces;
    // Races by their shared copy first (one pointer to hash), by text when the copy is new.
    struct Copy
    {
        const QChar *data;
        qsizetype size;
        bool operator==(const Copy &o) const { return data == o.data && size == o.size; }
    };
    struct CopyHash
    {
        size_t operator()(const Copy &c) const noexcept
        {
            return std::hash<const void *>()(c.data) ^ size_t(c.size);
        }
    };
    std::unordered_map<Copy, quint32, CopyHash> raceOfCopy;
    std::unordered_map<QString, quint32, TextHash> raceOfText;
    // In front of the maps, a few copies by their address: this answers nearly every rider.
    // Every copy stays alive in list_, so an address is never taken by another text.
    struct Seen
    {
        Copy copy{nullptr, 0};
        quint32 race = 0;
    };
    std::array<Seen, 64> seen{};
    std::vector<QString> races;
    for (const rapidjson::Value &element : list.GetArray()) {
        const RiderMembers m = riderMembers(element);
        Rider r{m.transponder, 0, {}, {}, {}, 0};
        // A missing member, or one that is no text, leaves the element without a rider.
        if (!m.bib || !m.name || !m.race)
            continue;
        try {
            if (!bibOf(*m.bib, &r.bib))
                return -1;
            r.name = asStored(memberText(*m.name), columns[rName].size);
            r.race = asStored(sharedText(*m.race, recentRaces), columns[rRace].size);
        } catch (const std::exception &) {
            continue; // no rider, and no number used
        }
        const Copy copy{r.race.constData(), r.race.size()};
        Seen &hint = seen[(quintptr(copy.data) >> 4) & (seen.size() - 1)];
        if (!(hint.copy == copy)) {
            auto known = raceOfCopy.find(copy);
            if (known == raceOfCopy.end()) {
                const auto text = raceOfText.emplace(r.race, quint32(races.size()));
                if (text.second)
                    races.push_back(r.race);
                known = raceOfCopy.emplace(copy, text.first->second).first;
            }
            hint = {copy, known->second};
        }
        r.raceId = hint.race;
        list_.push_back(std::move(r));
    }

    NewRiderId ids(m_tables);
    for (size_t i = 0; i < list_.size(); ++i) {
        list_[i].id = ids.Next(int(i));
        ids.Stored(list_[i].id);
    }

    // A file has few races and many riders in each: rank the races once, so that ordering
    // the riders compares numbers.
    std::vector<quint32> rankOfRace(races.size());
    {
        std::vector<quint32> byText(races.size());
        for (size_t i = 0; i < byText.size(); ++i)
            byText[i] = quint32(i);
        std::sort(byText.begin(), byText.end(),
                  [&](quint32 a, quint32 b) { return compareTexts(races[a], races[b]) < 0; });
        for (size_t i = 0; i < byText.size(); ++i)
            rankOfRace[byText[i]] = quint32(i);
    }

    // Race rank above, bib plus 1 below (bibs are never negative; no bib is 0 and sorts first).
    // The last rider is stored last, so the table ends on it as it would in file order.
    std::vector<RiderKey> keys;
    keys.reserve(list_.size());
    for (size_t i = 0; i + 1 < list_.size(); ++i) {
        const quint64 bib = list_[i].bib ? quint64(*list_[i].bib) + 1 : 0;
        keys.push_back({(quint64(rankOfRace[list_[i].raceId]) << 32) | bib, quint32(i)});
    }
    sortKeepingFileOrder(keys);
    // Names only decide among riders of one race and bib.
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].order == keys[i].order)
            ++j;
        if (j - i > 1) {
            sortRunByName(keys.data() + i, keys.data() + j,
                          [&](const RiderKey &a, const RiderKey &b) {
                              return compareTexts(list_[a.rider].name, list_[b.rider].name) < 0;
                          });
        }
        i = j;
    }
    std::vector<const Rider *> sorted;
    sorted.reserve(list_.size());
    for (const RiderKey &k : keys)
        sorted.push_back(&list_[k.rider]);
    if (!list_.empty())
        sorted.push_back(&list_.back());

    std::vector<char> stored(list_.size(), 0);
    // The riders are visited out of file order, all over memory: each rider, and then its
    // name, is fetched a few turns before it is stored.
    constexpr size_t kRiderAhead = 16, kNameAhead = 8;
    for (size_t k = 0; k < sorted.size(); ++k) {
        const Rider *r = sorted[k];
        if (k + kRiderAhead < sorted.size())
            PrefetchForRead(sorted[k + kRiderAhead]);
        if (k + kNameAhead < sorted.size())
            PrefetchForRead(sorted[k + kNameAhead]->name.constData());
        try {
            riders.Insert();
            riders.FieldAt(rId).SetAsInteger(r->id);
            if (r->bib)
                riders.FieldAt(rBib).SetAsInteger(*r->bib);
            riders.FieldAt(rName).SetAsString(r->name);
            riders.FieldAt(rRace).SetAsString(r->race);
            riders.Post();
            stored[size_t(r - list_.data())] = 1;
        } catch (const std::exception &) {
            riders.Cancel();
        }
    }
    int added = 0;
    for (size_t i = 0; i < list_.size(); ++i) {
        if (!stored[i])
            continue; // its number may be given again: no links to it
        ++added;
        addLinks(list_[i].transponders, list_[i].id);
    }
    return added;
}
