/*
 * Copies every row of the scan table into plain ScanRow values, reading each field by column name
 * and converting it to text, a whole number or a spreadsheet date serial.
 */
#include "ScanSnapshot.h"

#include "StoreError.h"
#include "XlsxWriterLibrary.h"

namespace {

// Only a 64-bit integer gives a number, narrowed to qint32 with a plain cast. Any other variant
// gives no value.
std::optional<qint32> wholeNumber(const Value &v)
{
    if (const auto *n = std::get_if<qint64>(&v))
        return qint32(*n);
    return std::nullopt;
}

QString text(const Value &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

} // namespace

// Uses the date and time fields as they stand, passing only whole seconds, so milliseconds are
// dropped. The result is libxlsxwriter's day serial.
double SpreadsheetSerial(const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    lxw_datetime dt = {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
    return XlsxWriter().lxw_datetime_to_excel_datetime(&dt);
}

// Throws on a closed table. Column positions are looked up by name once and used for every row.
// lastscan is set only from a valid date-time and BatteryOK only from a bool; otherwise they keep
// ScanRow's defaults.
std::vector<ScanRow> TakeScanSnapshot(const MemTable &scans)
{
    if (!scans.Active())
        throw StoreError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    const int code = scans.ColumnIndex(QStringLiteral("transpondercode"));
    const int lastscan = scans.ColumnIndex(QStringLiteral("lastscan"));
    const int battery = scans.ColumnIndex(QStringLiteral("BatteryOK"));
    const int signal = scans.ColumnIndex(QStringLiteral("signal"));
    const int hits = scans.ColumnIndex(QStringLiteral("hits"));
    const int bib = scans.ColumnIndex(QStringLiteral("BIB"));
    const int remark = scans.ColumnIndex(QStringLiteral("ScanRemark"));

    std::vector<ScanRow> rows;
    rows.reserve(static_cast<size_t>(scans.RecordCount()));
    scans.ForEachRow([&](const std::vector<Value> &values) {
        ScanRow r;
        r.transpondercode = text(values[size_t(code)]);
        if (const auto *dt = std::get_if<QDateTime>(&values[size_t(lastscan)]); dt && dt->isValid())
            r.lastscan = SpreadsheetSerial(*dt);
        if (const auto *b = std::get_if<bool>(&values[size_t(battery)]))
            r.BatteryOK = *b;
        r.signal = wholeNumber(values[size_t(signal)]);
        r.hits = wholeNumber(values[size_t(hits)]);
        r.BIB = wholeNumber(values[size_t(bib)]);
        r.ScanRemark = text(values[size_t(remark)]);
        rows.push_back(std::move(r));
    });
    return rows;
}
