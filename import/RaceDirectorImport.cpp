/*
 * Reads a Race Director JSON export into the rider and link tables. The bytes are made UTF-8 and
 * parsed in place. Each element of the top-level "riders" array becomes a new rider with an id
 * from NewRiderId, followed by one link per "transponder" entry that has a code. The JSON helpers
 * here turn missing members and wrong kinds into JsonImportError with readable text. That lets one
 * bad element be skipped while a bad file stops the whole import.
 */
#include "RaceDirectorImport.h"

#include "ImportHost.h"
#include "ImportText.h"
#include "NewRiderId.h"
#include "WorkingTables.h"

const QString RaceDirectorImport::Filter =
    QStringLiteral("json-bestanden|*.json|Alle bestanden|*.*");

namespace {

const QString kDialogTitle = QStringLiteral("Selecteer DRAV-Orbits 4 Bestand");

// Finds the member or throws. A non-object, such as the null document left by a failed parse,
// counts as lacking every member.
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
    // ASCII is already valid UTF-8, so the same buffer comes back with no decode and re-encode.
    if (IsAsciiText(bytes.constData(), bytes.size()))
        return bytes;
    return DecodeImportText(bytes).toUtf8();
}

// A member's value as JsonGetText reads it.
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
        // 17 significant digits let a double print back to the same value; for example, 0.1
        // becomes 0.10000000000000001.
        return QString::number(member.GetDouble(), 'g', 17);
    default:
        throw JsonImportError(QStringLiteral("Conversion from %1 to %2 is not supported")
                                  .arg(JsonKindName(member), QStringLiteral("string")));
    }
}

} // namespace

rapidjson::Document ParseJsonText(const QByteArray &utf8)
{
    rapidjson::Document doc;
    // Iterative, so deep nesting cannot exhaust the stack.
    doc.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
        utf8.constData(), size_t(utf8.size()));
    // A parse error leaves a null document, so callers see one outcome: JsonGetArray on it throws
    // "Value 'riders' not found".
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
    m_host.UpdateRiderListView(RaceColumn::Shown);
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
    // When utf8Text returned the same shared buffer, releasing this copy can leave text as its
    // only owner, so data() need not copy before the parse writes into it.
    bytes.clear();
    const rapidjson::Document doc = ParseJsonInPlace(text.data());
    // Bad JSON, a top level that is not an object, or a missing or non-array "riders" all throw
    // here, before any row is added.
    const rapidjson::Value &list = JsonGetArray(doc, "riders");
    // Declared after the parse, so a file that fails to parse starts no bulk load. Both are
    // destroyed when importOwned returns, after ImportInOrder has tried every element.
    MemTable::BulkLoad riderLoad(riders), linkLoad(links);
    return ImportInOrder(list);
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
            // The id is taken before Insert, so any failure up to Post cancels the row and leaves
            // the id free for the next element.
            riderId = ids.Next();
            riders.Insert();
            riders.FieldAt(rId).SetAsInteger(riderId);
            riders.FieldAt(rBib).SetAsString(JsonGetText(element, "bib"));
            riders.FieldAt(rName).SetAsString(JsonGetText(element, "name"));
            riders.FieldAt(rRace).SetAsString(JsonGetText(element, "race"));
            riders.Post();
        } catch (const std::exception &) {
            // A missing bib, name or race member, or one that is an object or array, drops this
            // rider and its links.
            riders.Cancel();
            continue;
        }
        ++added;
        // Only a posted rider claims its id and gets links. For example, if element 2 fails,
        // element 3 receives the id element 2 was offered.
        ids.Stored(riderId);
        AddLinks(element, riderId);
    }
    return added;
}

void RaceDirectorImport::AddLinks(const rapidjson::Value &element, int riderId)
{
    const rapidjson::Value *transponders = nullptr;
    // An element that is not an object, or has no "transponder", passes nullptr and gets no links.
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
            // A null code comes back as empty text and is still handed to the link writer. A
            // missing code, or one that is an object or array, is skipped.
            code = JsonGetText(transponder, "code");
        } catch (const std::exception &) {
            continue; // no code: no link
        }
        m_links.Add(riderId, std::move(code));
    }
}
