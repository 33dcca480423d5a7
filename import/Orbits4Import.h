#pragma once

#include "ImportHost.h"
#include "WorkingTables.h"
#include "XMLDocument.h"

#include <QString>

// Adds the competitors of an Orbits 4 participant file to the rider and link tables. Nothing
// is cleared first: riders already present are kept and their links are added again.
class Orbits4Import
{
public:
    Orbits4Import(WorkingTables &tables, ImportHost &host, TXMLDocument &document);

    // The whole menu command: asks for the file, imports it and updates the rider list view.
    // A file that cannot be read or is not a participant file ends it with an XMLError.
    void Run();

    // Steps after the dialog for a chosen, existing file.
    void ImportFile(const QString &fileName);
    // Reads the groups of the document (activated if need be) into the open rider and link
    // tables.
    void ImportDocument();

    // "Heren Elite (H1) - Ronde 1" -> "Heren Elite (H1)", "Dames - Junioren" -> "Dames".
    static QString RaceName(const QString &groupName);
    // First name, a space, and the last name with only a to z in upper case.
    static QString RiderName(const QString &firstName, const QString &lastName);

    static QString DialogTitle() { return QStringLiteral("Selecteer DRAV-Orbits 4 Bestand"); }
    static QString DialogFilter()
    {
        return QStringLiteral("xml-bestanden|*.xml|Alle bestanden|*.*");
    }

private:
    WorkingTables &m_tables;
    ImportHost &m_host;
    TXMLDocument &m_document;
};
