// xlsx_export_vs_bare: exporting 100,000 scans against a bare libxlsxwriter loop that writes the
// same cells with the same formats from ready-made C strings and numbers.
#include "BenchReport.h"
#include "ScanExport.h"
#include "ScanSnapshot.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kScans = 100000;

struct BareRow
{
    std::string code;
    double lastscan;
    bool battery;
    int signal, hits;
    std::optional<int> bib;
    std::string remark;
};

std::vector<BareRow> makeRows()
{
    std::vector<BareRow> rows;
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < kScans; ++i) {
        const QDateTime when = start.addMSecs(qint64(i) * 1234);
        rows.push_back({QStringLiteral("T%1").arg(i, 7, 10, QLatin1Char('0')).toStdString(),
                        SpreadsheetSerial(when), i % 4 != 0, 40 + i % 200, 1 + i % 5,
                        i % 3 == 0 ? std::nullopt : std::optional<int>(i % 900 + 1),
                        i % 10 == 0 ? "New transponder" : ""});
    }
    return rows;
}

void fillTables(WorkingTables &t, const std::vector<BareRow> &rows)
{
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    std::vector<std::vector<Value>> values;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BareRow &r = rows[i];
        values.push_back({QString::fromStdString(r.code), start.addMSecs(qint64(i) * 1234),
                          r.battery, qint64(r.signal), qint64(r.hits),
                          r.bib ? Value(qint64(*r.bib)) : Value(),
                          r.remark.empty() ? Value() : Value(QString::fromStdString(r.remark))});
    }
    t.ScanTable.Open();
    t.ScanTable.LoadRows(std::move(values));
    t.TableRider.Open();
    t.TableRider.Insert();
    t.TableRider.FieldByName("BIB").SetAsInteger(7);
    t.TableRider.FieldByName("checked").SetAsString("NEW");
    t.TableRider.Post();
}

void bareExport(const std::vector<BareRow> &rows, const std::string &file)
{
    lxw_workbook *book = workbook_new(file.c_str());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Transponders");
    workbook_add_worksheet(book, "Sheet2");
    workbook_add_worksheet(book, "Sheet3");
    lxw_format *number = workbook_add_format(book);
    format_set_num_format_index(number, 1);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format_index(date, 22);
    worksheet_set_column(sheet, 0, 6, 12, nullptr);
    worksheet_write_string(sheet, 0, 1, "New Assigned Transponders for BIB:", nullptr);
    worksheet_write_string(sheet, 1, 1, "7,", nullptr);
    lxw_row_t row = 2;
    for (const BareRow &r : rows) {
        worksheet_write_string(sheet, row, 0, r.code.c_str(), nullptr);
        worksheet_write_number(sheet, row, 1, r.lastscan, date);
        worksheet_write_string(sheet, row, 2, r.battery ? "True" : "False", nullptr);
        worksheet_write_number(sheet, row, 3, r.signal, number);
        worksheet_write_number(sheet, row, 4, r.hits, number);
        if (r.bib)
            worksheet_write_number(sheet, row, 5, *r.bib, number);
        if (!r.remark.empty())
            worksheet_write_string(sheet, row, 6, r.remark.c_str(), nullptr);
        ++row;
    }
    workbook_close(book);
}

// Stands in for the progress window, so the per-cent steps are part of the figure.
struct NoProgress : ExportProgress
{
    void Begin(int) override {}
    bool Step(int, int) override { return true; }
    void End(const QString &) override {}
};

} // namespace

int main()
{
    QTemporaryDir dir;
    const std::vector<BareRow> rows = makeRows();
    WorkingTables tables;
    fillTables(tables, rows);

    const std::string bareFile = dir.filePath("bare.xlsx").toStdString();
    const QString exportFile = dir.filePath("export.xlsx");
    NoProgress progress;
    double bare = 1e30, ours = 1e30;
    auto runBare = [&] { bare = std::min(bare, bestSeconds([&] { bareExport(rows, bareFile); })); };
    auto runOurs = [&] {
        ours =
            std::min(ours, bestSeconds([&] { ScanExport(tables).Write(exportFile, &progress); }));
    };
    // Alternated, so a busy moment of the machine falls on both sides alike; the order swaps
    // each round too, because the second run of a pair starts on the heap the first has just
    // freed and is up to a fifth slower for it.
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0) {
            runBare();
            runOurs();
        } else {
            runOurs();
            runBare();
        }
    }
    report("xlsx_export_vs_bare", ours / bare, 1.5);
    return 0;
}
