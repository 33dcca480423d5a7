#pragma once

#include <QHash>
#include <QString>

class ImportHost;
class StageProgress;
class MemTable;
class WorkingTables;

// The registration (CSV) import: stages the chosen file into TableWielrendata, then turns each
// staged row into a rider (unless a rider with its licence number is there already) and up to
// two transponder links.
class WielrendataImport
{
public:
    WielrendataImport(WorkingTables &tables, ImportHost &host, StageProgress *progress = nullptr)
        : m_tables(tables), m_host(host), m_progress(progress)
    {
    }

    // The whole menu command. Throws when the chosen file cannot be read.
    void Run();
    // Imports the file without asking for it (the command after the dialog).
    void ImportFile(const QString &fileName);
    // Turns the staged rows into riders and links; TableRider and TableTransponder are opened
    // where they are closed. Returns the number of riders added.
    int ImportStaged();

    // FirstName, a space, and LastName with a to z raised (accented letters stay as they are).
    static QString RiderName(const QString &firstName, const QString &lastName);

    static const QString Filter;

private:
    static QHash<QString, int> ridersByLicense(const MemTable &riders);

    WorkingTables &m_tables;
    ImportHost &m_host;
    StageProgress *m_progress;
};
