#include "RaceDirectorImport.h"

#include "ImportHost.h"
#include "ImportText.h"
#include "NewRiderId.h"
#include "WorkingTables.h"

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

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The export as UTF-8 for the parser; plain ASCII needs no decoding.
QByteArray utf8Text(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return bytes;
    return DecodeImportText(bytes).toUtf8();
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
    const rapidjson::Value &member = findMember(value, name);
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
    ImportBytes(ReadImportFile(fileName));
}

int RaceDirectorImport::ImportBytes(const QByteArray &bytes)
{
    MemTable &riders = m_tables.TableRider;
    MemTable &links = m_tables.TableTransponder;
    if (!riders.Active())
        riders.Open();
    if (!links.Active())
        links.Open();

    const rapidjson::Document doc = ParseJsonText(utf8Text(bytes));
    const rapidjson::Value &list = JsonGetArray(doc, "riders");

    const int rId = riders.ColumnIndex(QStringLiteral("id"));
    const int rBib = riders.ColumnIndex(QStringLiteral("BIB"));
    const int rName = riders.ColumnIndex(QStringLiteral("Ridername"));
    const int rRace = riders.ColumnIndex(QStringLiteral("RaceName"));
    const int lCode = links.ColumnIndex(QStringLiteral("transpondercode"));
    const int lRider = links.ColumnIndex(QStringLiteral("riderid"));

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
        try {
            for (const rapidjson::Value &transponder :
                 JsonGetArray(element, "transponder").GetArray()) {
                try {
                    links.Insert();
                    links.FieldAt(lRider).SetAsInteger(riderId);
                    links.FieldAt(lCode).SetAsString(JsonGetText(transponder, "code"));
                    links.Post();
                } catch (const std::exception &) {
                    links.Cancel();
                }
            }
        } catch (const std::exception &) {
            // No usable "transponder": the rider stays without links.
        }
    }
    return added;
}
