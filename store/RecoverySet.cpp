/*
 * Saves and restores the three working tables as one recovery set: a list file that names one
 * image file per table, with its open state, byte size and row count. Write saves the tables that
 * changed under generation-named files, saves the list last, and then deletes every file that list
 * does not name. readList parses and bounds-checks the list for Generation, ReadSummary and Read.
 * Read verifies all three files against the list before Apply changes any working table.
 */
#include "RecoverySet.h"

#include "StoreError.h"
#include "TableImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace RecoverySet {

namespace {

// The list, line by line:
//   Tavrel herstel 1
//   generatie <n>
//   <table> <open|gesloten> <file> <bytes> <rows>     one line per table
const QString kHeading = QStringLiteral("Tavrel herstel 1");

// A table's position in kEntries is its index everywhere here. It matches tableOf, the Part bit 1
// << i (riders 1, links 2, scans 4), the List slots and Read's fixed columns.
struct Entry
{
    const char *table;
    const char *baseName;
};
constexpr Entry kEntries[] = {
    {"TableRider", "rider"},
    {"TableTransponder", "transponder"},
    {"ScanTable", "scans"},
};

const MemTable &tableOf(const WorkingTables &tables, int i)
{
    const MemTable *all[] = {&tables.TableRider, &tables.TableTransponder, &tables.ScanTable};
    return *all[i];
}

QString listPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(kListFile));
}

// Uses the same wording as TableFile's load errors, so every read failure names its file in the
// same way.
QString damaged(const QString &path, const QString &reason)
{
    return QStringLiteral("Bestand \"%1\" kan niet worden ingelezen: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

struct ListLine
{
    bool open = false;
    QString file;
    qint64 bytes = 0;
    int rows = 0;
};

// lines holds the tables by kEntries position, whatever order they had in the file.
struct List
{
    quint64 generation = 0;
    ListLine lines[3];
};

// Text mode turns CRLF into LF, and empty lines are skipped. So a trailing newline does not count
// toward the five lines required.
List readList(const QString &folder)
{
    const QString path = listPath(folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw StoreError(damaged(path, file.errorString()));
    // A list is a few lines; anything much longer is not one.
    const QStringList lines =
        QString::fromUtf8(file.read(4096)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto bad = [&path] {
        return StoreError(damaged(path, QStringLiteral("de inhoudslijst van de herstelgegevens "
                                                       "is beschadigd")));
    };
    if (lines.size() != 5 || lines[0] != kHeading)
        throw bad();

    List list;
    const QStringList generation = lines[1].split(QLatin1Char(' '));
    // Example: "generatie 12" gives 12. A line with "generatie" alone, another first word or a
    // non-number leaves ok false and throws.
    bool ok = generation.size() == 2 && generation[0] == QLatin1String("generatie");
    list.generation = ok ? generation[1].toULongLong(&ok) : 0;
    if (!ok)
        throw bad();

    static const QRegularExpression fileName(QStringLiteral("^[a-z]+-[0-9]+\\.xml$"));
    bool seen[3] = {};
    // Table lines may come in any order. With exactly three lines and no name allowed twice, all
    // three slots are always filled.
    for (int l = 2; l < 5; ++l) {
        const QStringList f = lines[l].split(QLatin1Char(' '));
        if (f.size() != 5)
            throw bad();
        int i = 0;
        while (i < 3 && f[0] != QLatin1String(kEntries[i].table))
            ++i;
        if (i == 3 || seen[i])
            throw bad();
        seen[i] = true;
        ListLine &line = list.lines[i];
        if (f[1] != QLatin1String("open") && f[1] != QLatin1String("gesloten"))
            throw bad();
        line.open = f[1] == QLatin1String("open");
        line.file = f[2];
        bool bytesOk = false;
        bool rowsOk = false;
        line.bytes = f[3].toLongLong(&bytesOk);
        line.rows = f[4].toInt(&rowsOk);
        // Only a plain file name of a set: the list never leads out of its folder.
        if (!fileName.match(line.file).hasMatch() || !bytesOk || !rowsOk || line.bytes < 0 ||
            line.rows < 0)
            throw bad();
    }
    return list;
}

} // namespace

void Write(const QString &folder, const WorkingTables &tables, quint64 generation, int parts)
{
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw StoreError(QStringLiteral("De map \"%1\" kan niet worden gemaakt.")
                             .arg(QDir::toNativeSeparators(folder)));
    // A table that did not change keeps its file: while scans come in, only the scan list is
    // written each second, not the riders and links with it (bench_recovery).
    List before;
    // Files are reused only in a partial write, and only when the old list parses. Otherwise all
    // three tables are written anew.
    bool reuse = parts != kAll && Exists(folder);
    if (reuse) {
        try {
            before = readList(folder);
        } catch (const StoreError &) {
            reuse = false;
        }
    }

    QStringList list{kHeading, QStringLiteral("generatie %1").arg(generation)};
    QStringList names{QLatin1String(kListFile)};
    for (int i = 0; i < 3; ++i) {
        ListLine line;
        // Example: parts is kScans (4), generation is 8, and the old list names rider-5.xml,
        // transponder-5.xml and scans-7.xml. The first two lines are copied unchanged and
        // scans-8.xml is written. A table whose old file has gone is written even when it is not
        // in parts.
        if (reuse && !(parts & (1 << i)) && QFileInfo::exists(dir.filePath(before.lines[i].file))) {
            line = before.lines[i];
        } else {
            const MemTable &table = tableOf(tables, i);
            line.file = QStringLiteral("%1-%2.xml")
                            .arg(QLatin1String(kEntries[i].baseName))
                            .arg(generation);
            const QByteArray image = TableImage::Write(table);
            SaveWholeFile(dir.filePath(line.file), image);
            // These values go into the list so that Read can check the file's size and row count.
            line.open = table.Active();
            line.bytes = image.size();
            line.rows = table.RecordCount();
        }
        // Example line: "ScanTable open scans-8.xml 5120 42".
        list << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(QLatin1String(kEntries[i].table),
                         line.open ? QStringLiteral("open") : QStringLiteral("gesloten"), line.file)
                    .arg(line.bytes)
                    .arg(line.rows);
        // names collects the list file and the three table files. The cleanup below keeps only
        // these.
        names << line.file;
    }
    // The list last: until it is in place, the set before stays the set.
    SaveWholeFile(listPath(folder), (list.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());

    // The folder holds one set: whatever the list does not name is a file of a set before, or
    // one a cut-off write left behind.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden)) {
        // This runs only after the new list is saved, so files of the set before are never removed
        // while that set is still the one in effect.
        if (!names.contains(file))
            QFile::remove(dir.filePath(file));
    }
}

// Only checks that the list file is present; a damaged list still counts.
bool Exists(const QString &folder)
{
    return QFileInfo::exists(listPath(folder));
}

// A missing list and an unreadable one both give 0, so RecoveryWriter's next generation after it
// starts at 1.
quint64 Generation(const QString &folder)
{
    if (!Exists(folder))
        return 0;
    try {
        return readList(folder).generation;
    } catch (const StoreError &) {
        return 0;
    }
}

// The counts come from the list alone; no table file is opened. written is the list file's
// modification time, which each Write renews.
Summary ReadSummary(const QString &folder)
{
    const List list = readList(folder);
    Summary summary;
    summary.riders = list.lines[0].rows;
    summary.links = list.lines[1].rows;
    summary.scans = list.lines[2].rows;
    summary.written = QFileInfo(listPath(folder)).lastModified();
    return summary;
}

// Each file must exist, must have the list's byte size and, once parsed against its fixed columns,
// must hold the list's row count. The first failure throws before any working table is touched.
Tables Read(const QString &folder)
{
    const List list = readList(folder);
    const QDir dir(folder);
    const QVector<ColumnDef> fixed[] = {WorkingTables::RiderColumns(),
                                        WorkingTables::TransponderColumns(),
                                        WorkingTables::ScanColumns()};
    Tables set;
    Table *tables[] = {&set.riders, &set.links, &set.scans};
    for (int i = 0; i < 3; ++i) {
        const ListLine &line = list.lines[i];
        const QString path = dir.filePath(line.file);
        const QFileInfo info(path);
        if (!info.exists())
            throw StoreError(damaged(path, QStringLiteral("het bestand ontbreekt")));
        if (info.size() != line.bytes)
            throw StoreError(damaged(path, QStringLiteral("het bestand is %1 bytes in plaats van "
                                                          "%2")
                                               .arg(info.size())
                                               .arg(line.bytes)));
        tables[i]->open = line.open;
        tables[i]->checked = ReadTableFile(path, fixed[i]);
        // Example: the list says 42 rows and the parsed file has 41, so a StoreError names that
        // file.
        if (tables[i]->checked.image.rows.size() != size_t(line.rows))
            throw StoreError(damaged(path, QStringLiteral("het bestand heeft %1 rijen in plaats "
                                                          "van %2")
                                               .arg(tables[i]->checked.image.rows.size())
                                               .arg(line.rows)));
    }
    return set;
}

// Fills riders, links and scans in that order. Each table gets its checked image moved in and is
// then closed if it was closed when the set was written.
void Apply(Tables &&set, WorkingTables &tables)
{
    const std::pair<Table *, MemTable *> pairs[] = {
        {&set.riders, &tables.TableRider},
        {&set.links, &tables.TableTransponder},
        {&set.scans, &tables.ScanTable},
    };
    for (const auto &[from, to] : pairs) {
        ApplyTableFile(*to, std::move(from->checked));
        if (!from->open)
            to->Close();
    }
}

} // namespace RecoverySet
