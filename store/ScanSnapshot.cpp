#include "ScanSnapshot.h"

#include "StoreError.h"

#include <xlsxwriter.h>

namespace {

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
    const QDate d = value.date();
    const QTime t = value.time();
    lxw_datetime dt = {d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
    return lxw_datetime_to_excel_datetime(&dt);
}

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

    const int count = scans.RecordCount();
    std::vector<ScanRow> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ScanRow &r = rows[size_t(i)];
        r.transpondercode = text(scans.ValueAt(i, code));
        const Value when = scans.ValueAt(i, lastscan);
        if (const auto *dt = std::get_if<QDateTime>(&when); dt && dt->isValid())
            r.lastscan = SpreadsheetSerial(*dt);
        const Value good = scans.ValueAt(i, battery);
        if (const auto *b = std::get_if<bool>(&good))
            r.BatteryOK = *b;
        r.signal = wholeNumber(scans.ValueAt(i, signal));
        r.hits = wholeNumber(scans.ValueAt(i, hits));
        r.BIB = wholeNumber(scans.ValueAt(i, bib));
        r.ScanRemark = text(scans.ValueAt(i, remark));
    }
    return rows;
}
