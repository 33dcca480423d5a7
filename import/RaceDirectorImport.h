#pragma once

#include <QByteArray>
#include <QString>

#include "LinkWriter.h"

#include <rapidjson/document.h>

#include <stdexcept>

class ImportHost;
class WorkingTables;

// An error of reading the Race Director export. The message is shown as it stands.
class JsonImportError : public std::runtime_error
{
public:
    explicit JsonImportError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Parses an export as UTF-8. Numbers stay as written (as strings), so a bib of 12.5 stays 12.5
// instead of turning into 12. Text that is no JSON gives a null document.
rapidjson::Document ParseJsonText(const QByteArray &utf8);
// The same, parsed in place as the import does it: the texts stay in the buffer (which the
// parse changes and which must outlive the document) instead of being copied.
// Never inlined: the import and its benchmark's bare parse run this one copy of the parser.
Q_NEVER_INLINE rapidjson::Document ParseJsonInPlace(char *utf8);

// The kind of a JSON value as the error messages name it: object, array, string, boolean, null.
// Numbers are kept as written, so they count as strings.
QString JsonKindName(const rapidjson::Value &value);
// The first member of the name (case counts) as an array. Throws "Value '%s' not found" when
// there is none (also when value is no object) and an invalid-typecast error for another kind.
const rapidjson::Value &JsonGetArray(const rapidjson::Value &value, const char *name);
// The first member of the name as text: a string's characters, a number as written, null as
// an empty text, true or false as those words. An object or array cannot be text.
QString JsonGetText(const rapidjson::Value &value, const char *name);

// The Race Director (JSON) import: one new rider per element of "riders", one link per element
// of its "transponder".
class RaceDirectorImport
{
public:
    RaceDirectorImport(WorkingTables &tables, ImportHost &host);

    // The whole menu command; a cancelled dialog changes nothing. Throws when the file cannot
    // be read, is no JSON, or has no array "riders" at the top.
    void Run();
    // The command after the dialog, without the rider list update.
    void ImportFile(const QString &fileName);
    // Imports the raw bytes of an export. Returns the number of riders added.
    int ImportBytes(const QByteArray &bytes);

    static const QString Filter;

private:
    int importOwned(QByteArray bytes);
    int ImportInOrder(const rapidjson::Value &list);
    void AddLinks(const rapidjson::Value &element, int riderId);
    void addLinks(const rapidjson::Value *transponders, int riderId);

    WorkingTables &m_tables;
    ImportHost &m_host;
    LinkWriter m_links;
};
