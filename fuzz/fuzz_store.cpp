// Any bytes as a saved table file: reading must end without a crash and without allocating
// more than the bytes can hold. A refused file leaves the table exactly as it was; an accepted
// one leaves the table open with its own fields first, and saving it again reads back the same.
#include "TableImage.h"
#include "WorkingTables.h"

#include <cstdint>
#include <cstdlib>

namespace {

std::vector<std::vector<Value>> rowsOf(const MemTable &t)
{
    std::vector<std::vector<Value>> rows;
    for (int r = 0; r < t.RecordCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < t.ColumnCount(); ++c)
            rows.back().push_back(t.ValueAt(r, c));
    }
    return rows;
}

// True when the image was accepted.
bool load(MemTable &table, const QByteArray &bytes, const QVector<ColumnDef> &fixed)
{
    try {
        TableImage::Image image = TableImage::Read(bytes);
        const QVector<ColumnDef> columns = TableImage::CheckFields(image, fixed);
        TableImage::Apply(table, std::move(image), columns);
        return true;
    } catch (const TableImage::FormatError &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the table the file is loaded into.
    WorkingTables tables;
    MemTable *table = nullptr;
    QVector<ColumnDef> fixed;
    switch (data[0] % 3) {
    case 0:
        table = &tables.TableRider;
        fixed = WorkingTables::RiderColumns();
        break;
    case 1:
        table = &tables.TableTransponder;
        fixed = WorkingTables::TransponderColumns();
        break;
    default:
        table = &tables.ScanTable;
        fixed = WorkingTables::ScanColumns();
        break;
    }
    table->Open();
    table->Append();
    table
        ->FieldByName(QStringLiteral("transpondercode") == fixed[0].name
                          ? QStringLiteral("transpondercode")
                          : QStringLiteral("Ridername"))
        .SetAsString(QStringLiteral("before"));
    table->Post();
    const auto before = rowsOf(*table);

    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!load(*table, bytes, fixed)) {
        if (rowsOf(*table) != before || table->Columns().size() != fixed.size())
            std::abort();
        return 0;
    }
    if (!table->Active() || table->ColumnCount() < fixed.size())
        std::abort();
    for (int c = 0; c < fixed.size(); ++c) {
        if (table->Columns()[c].name != fixed[c].name || table->Columns()[c].type != fixed[c].type)
            std::abort();
    }

    // What was loaded saves and loads again unchanged.
    WorkingTables again;
    MemTable &copy = &tables.TableRider == table         ? again.TableRider
                     : &tables.TableTransponder == table ? again.TableTransponder
                                                         : again.ScanTable;
    if (!load(copy, TableImage::Write(*table), fixed) || rowsOf(copy) != rowsOf(*table))
        std::abort();
    return 0;
}
