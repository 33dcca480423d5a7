// Saving and loading the working data against the bare file operations on the same bytes:
// a scan table of 100,000 rows saved through the store against one QFile::write of as many
// bytes, and loaded back against reading the file into memory.
#include "BenchReport.h"
#include "TableFile.h"
#include "TableImage.h"
#include "WorkingTables.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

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
    report("store_save_vs_write", save / write, 3);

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
    report("store_load_vs_read", load / read, 3);
    if (loaded.ScanTable.RecordCount() != 100000)
        return 1;

    // Where the time goes: building the image in memory, and parsing it without a table.
    const double image = bestSeconds([&] { TableImage::Write(tables.ScanTable); }, 5);
    const double parse = bestSeconds([&] { TableImage::Read(bytes); }, 3);
    std::printf("  (%lld bytes; save %.1f ms of which image %.1f ms, plain write %.1f ms;"
                " load %.1f ms of which parse %.1f ms, plain read %.1f ms)\n",
                static_cast<long long>(bytes.size()), save * 1e3, image * 1e3, write * 1e3,
                load * 1e3, parse * 1e3, read * 1e3);
    return 0;
}
