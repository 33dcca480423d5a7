/*
 * Copies the scan table into plain ScanRow values and converts date-times to spreadsheet serials.
 * Each Value is read by the type it holds. A field of another type becomes empty text or an empty
 * optional rather than an error.
 */
#include "ScanSnapshot.h"

#include "ExportError.h"

namespace {

// Only a qint64 counts as a whole number and is cast to 32 bits; any other kind, including a null
// field, gives no value.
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

double SpreadsheetSerial(const QDateTime &value)
{
    // Spreadsheets count 1900 as a leap year: their day 60 is 29 February 1900, so the days
    // before 1 March 1900 are one lower than a count from 30 December 1899 gives.
    static const QDate dayZero(1899, 12, 30);
    // For example, 1 January 1900 is 2 days after day zero and becomes 1, while 1 March 1900 is 61
    // days after and stays 61, leaving 60 for the spreadsheets' 29 February. A time of 12:00:00
    // adds 0.5.
    qint64 day = dayZero.daysTo(value.date());
    if (day < 61)
        --day;
    const QTime t = value.time();
    return double(day) + double(t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
}

std::vector<ScanRow> TakeScanSnapshot(const MemTable &scans)
{
    // The closed-table check comes before any column lookup.
    if (!scans.Active())
        throw ExportError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Column indexes are looked up once and used for every row in the loop.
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
