// Saving and loading the working data, a scan table of 100,000 rows. The figures hold them
// against keeping the same rows in SQLite, as comparable desktop programs do: saved in one
// transaction through a prepared insert, in WAL mode with synchronous=FULL so that the saved
// rows are on disk as they are with our save (QSaveFile syncs the file before it renames it),
// and loaded with one SELECT into the same table. Both loads end with the table's LoadRows, and
// both keep the dates as the wall-clock numbers of the image, converted by the same code.
// The bare file operations on the same bytes (one QFile::write, reading the file into memory)
// are printed beside them for reference: a copy of bytes is not a store.
#include "BenchReport.h"
#include "TableFile.h"
#include "TableImage.h"
#include "WorkingTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#ifdef TAVREL_BENCH_SQLITE
#include <sqlite3.h>

#include <stdexcept>
#endif

namespace {

void fillScans(MemTable &t, int n)
{
    const QDateTime start(QDate(2026, 6, 14), QTime(7, 30));
    t.Clear();
    t.Open();
    for (int i = 0; i < n; ++i) {
        t.Append();
        t.FieldByName("transpondercode")
            .SetAsString(QStringLiteral("TR%1").arg(i, 7, 10, QLatin1Char('0')));
        t.FieldByName("lastscan").SetAsDateTime(start.addMSecs(qint64(i) * 1700 + i % 1000));
        t.FieldByName("BatteryOK").SetAsBoolean(i % 7 != 0);
        t.FieldByName("signal").SetAsInteger(i % 250);
        t.FieldByName("hits").SetAsInteger(1 + i % 5);
        if (i % 3 != 0)
            t.FieldByName("BIB").SetAsInteger(i % 2000);
        if (i % 50 == 0)
            t.FieldByName("ScanRemark").SetAsString(QStringLiteral("New transponder"));
        t.Post();
    }
}

#ifdef TAVREL_BENCH_SQLITE

void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3 *db, const QString &sql)
{
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        check(db, sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_stmt, nullptr));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        check(m_db, rc);
        return rc == SQLITE_ROW;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

QString columnList(const QVector<ColumnDef> &columns)
{
    QStringList names;
    for (const ColumnDef &def : columns)
        names << QLatin1Char('"') + def.name + QLatin1Char('"');
    return names.join(QLatin1Char(','));
}

// The working data kept in an SQLite file: one SQL table per table, one SQL column per column.
class SqliteStore
{
public:
    SqliteStore(const QString &path, const MemTable &table)
        : m_name(table.Name()), m_columns(table.Columns())
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw std::runtime_error("cannot open the SQLite file");
        exec(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(m_db, QStringLiteral("PRAGMA synchronous=FULL"));
        QStringList defs;
        for (const ColumnDef &def : m_columns)
            defs << QStringLiteral("\"%1\" %2")
                        .arg(def.name, def.type == ColumnType::Text ? "TEXT" : "INTEGER");
        exec(m_db, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(m_name, defs.join(',')));
    }
    ~SqliteStore() { sqlite3_close(m_db); }
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;

    // Replaces the stored rows with the table's, in one transaction.
    void save(const MemTable &table)
    {
        exec(m_db, QStringLiteral("BEGIN"));
        exec(m_db, QStringLiteral("DELETE FROM \"%1\"").arg(m_name));
        QStringList marks;
        for (int c = 0; c < m_columns.size(); ++c)
            marks << QStringLiteral("?");
        Statement insert(m_db, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(m_name, columnList(m_columns), marks.join(',')));
        std::vector<QByteArray> texts(size_t(m_columns.size()));
        table.ForEachRow([&](const std::vector<Value> &values) {
            for (int c = 0; c < m_columns.size(); ++c)
                bind(insert.get(), c, values[size_t(c)], texts[size_t(c)]);
            insert.step();
            sqlite3_reset(insert.get());
        });
        exec(m_db, QStringLiteral("COMMIT"));
    }

    // Replaces the table's columns and rows with the stored ones; the table ends open on its
    // first row, as after loading a table file.
    void load(MemTable &table)
    {
        Statement select(
            m_db, QStringLiteral("SELECT %1 FROM \"%2\"").arg(columnList(m_columns), m_name));
        std::vector<std::vector<Value>> rows;
        while (select.step()) {
            std::vector<Value> row(size_t(m_columns.size()));
            for (int c = 0; c < m_columns.size(); ++c)
                row[size_t(c)] = valueOf(select.get(), c);
            rows.push_back(std::move(row));
        }
        table.Close();
        table.Clear();
        table.SetColumns(m_columns);
        table.LoadRows(std::move(rows));
        table.Open();
        table.First();
    }

private:
    static void bind(sqlite3_stmt *stmt, int c, const Value &value, QByteArray &text)
    {
        const int i = c + 1;
        if (const auto *s = std::get_if<QString>(&value)) {
            text = s->toUtf8();
            sqlite3_bind_text(stmt, i, text.constData(), int(text.size()), SQLITE_STATIC);
        } else if (const auto *n = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(stmt, i, *n);
        } else if (const auto *b = std::get_if<bool>(&value)) {
            sqlite3_bind_int(stmt, i, *b ? 1 : 0);
        } else if (const auto *moment = std::get_if<QDateTime>(&value)) {
            sqlite3_bind_int64(stmt, i, qint64(TableImage::MillisecondsOf(*moment)));
        } else {
            sqlite3_bind_null(stmt, i);
        }
    }

    Value valueOf(sqlite3_stmt *stmt, int c) const
    {
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
            return Value();
        switch (m_columns[c].type) {
        case ColumnType::Text:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                     sqlite3_column_bytes(stmt, c));
        case ColumnType::Boolean:
            return sqlite3_column_int(stmt, c) != 0;
        case ColumnType::DateTime: {
            QDateTime moment;
            if (!TableImage::DateTimeOf(double(sqlite3_column_int64(stmt, c)), &moment))
                throw std::runtime_error("a stored date is out of range");
            return moment;
        }
        default:
            return qint64(sqlite3_column_int64(stmt, c));
        }
    }

    QString m_name;
    QVector<ColumnDef> m_columns;
    sqlite3 *m_db = nullptr;
};

// True when both tables hold the same rows: equal values of the same type, and dates that are
// also both local time or both UTC (QDateTime::timeSpec).
bool sameRows(const MemTable &a, const MemTable &b)
{
    if (a.RecordCount() != b.RecordCount() || a.ColumnCount() != b.ColumnCount())
        return false;
    for (int r = 0; r < a.RecordCount(); ++r) {
        for (int c = 0; c < a.ColumnCount(); ++c) {
            const Value x = a.ValueAt(r, c), y = b.ValueAt(r, c);
            if (x.index() != y.index() || CompareValues(x, y) != 0)
                return false;
            if (const auto *dx = std::get_if<QDateTime>(&x);
                dx && dx->timeSpec() != std::get<QDateTime>(y).timeSpec())
                return false;
        }
    }
    return true;
}

#endif

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("scans.xml"));
    const QString plain = dir.filePath(QStringLiteral("plain.bin"));

    WorkingTables tables;
    fillScans(tables.ScanTable, 100000);

    const double save = bestSeconds([&] { SaveTableFile(tables.ScanTable, saved); }, 5);
    QFile file(saved);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.close();
    const double write = bestSeconds(
        [&] {
            QFile out(plain);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
        },
        5);

    WorkingTables loaded;
    const double load = bestSeconds(
        [&] { LoadTableFile(loaded.ScanTable, saved, WorkingTables::ScanColumns()); }, 5);
    const double read = bestSeconds(
        [&] {
            QFile in(saved);
            if (in.open(QIODevice::ReadOnly))
                in.readAll();
        },
        5);
    if (loaded.ScanTable.RecordCount() != 100000)
        return 1;

#ifdef TAVREL_BENCH_SQLITE
    // Our side and SQLite's run in turn, so that a busy moment of a shared machine falls on
    // both rather than on one side's runs.
    double ourSave = 1e30, sqliteSave = 1e30, ourLoad = 1e30, sqliteLoad = 1e30;
    try {
        SqliteStore sqlite(dir.filePath(QStringLiteral("scans.sqlite")), tables.ScanTable);
        WorkingTables fromSqlite;
        for (int i = 0; i < 5; ++i) {
            ourSave =
                std::min(ourSave, bestSeconds([&] { SaveTableFile(tables.ScanTable, saved); }));
            sqliteSave = std::min(sqliteSave, bestSeconds([&] { sqlite.save(tables.ScanTable); }));
        }
        for (int i = 0; i < 5; ++i) {
            ourLoad =
                std::min(ourLoad, bestSeconds([&] {
                             LoadTableFile(loaded.ScanTable, saved, WorkingTables::ScanColumns());
                         }));
            sqliteLoad =
                std::min(sqliteLoad, bestSeconds([&] { sqlite.load(fromSqlite.ScanTable); }));
        }
        if (!sameRows(fromSqlite.ScanTable, loaded.ScanTable)) {
            std::fprintf(stderr, "the rows loaded from SQLite differ from the table file's\n");
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "SQLite: %s\n", e.what());
        return 1;
    }
    report("store_save_vs_sqlite", ourSave / sqliteSave, 1);
    report("store_load_vs_sqlite", ourLoad / sqliteLoad, 1);
#else
    std::printf("store_save_vs_sqlite, store_load_vs_sqlite: skipped, built without SQLite\n");
#endif

    // Where the time goes: building the image in memory, and parsing it without a table.
    const double image = bestSeconds([&] { TableImage::Write(tables.ScanTable); }, 5);
    const double parse = bestSeconds([&] { TableImage::Read(bytes); }, 3);
    std::printf("  (%lld bytes; save %.1f ms of which image %.1f ms, plain write %.1f ms;"
                " load %.1f ms of which parse %.1f ms, plain read %.1f ms)\n",
                static_cast<long long>(bytes.size()), save * 1e3, image * 1e3, write * 1e3,
                load * 1e3, parse * 1e3, read * 1e3);
#ifdef TAVREL_BENCH_SQLITE
    std::printf(
        "  (in turn with SQLite: save %.1f ms against %.1f ms, load %.1f ms against %.1f ms)\n",
        ourSave * 1e3, sqliteSave * 1e3, ourLoad * 1e3, sqliteLoad * 1e3);
#endif
    return 0;
}
