#include "ScanExport.h"

#include "ScanSnapshot.h"
#include "SiblingTempFile.h"
#include "ExportError.h"
#include "WriterPath.h"
#include "XlsxWriterLibrary.h"

#include <QDir>

namespace {

// Built-in number formats of the spreadsheet.
constexpr int kFormatWholeNumber = 1; // "0"
constexpr int kFormatDateTime = 22;   // "m/d/yy h:mm"
constexpr double kColumnWidth = 12;

void check(const XlsxWriterLibrary &xlsx, lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw ExportError(QString::fromUtf8(xlsx.lxw_strerror(error)));
}

// The folder for the library's own temporary files, spelt so that it can open it. Left to
// itself it takes TMP in the ANSI code page on Windows, and then the current folder, often the
// program's own, which the user cannot write.
QByteArray libraryTempFolder()
{
    try {
        return WriterPath(QDir::tempPath());
    } catch (const ExportError &) {
        return QByteArray(); // the library's own choice
    }
}

// The workbook of one export; freed unless it was written.
class Workbook
{
public:
    Workbook(const XlsxWriterLibrary &xlsx, const QString &path)
        : m_xlsx(xlsx), m_tempFolder(libraryTempFolder())
    {
        lxw_workbook_options options = {};
        options.tmpdir = m_tempFolder.isEmpty() ? nullptr : m_tempFolder.data();
        m_book = xlsx.workbook_new_opt(WriterPath(path).constData(), &options);
        if (!m_book)
            throw ExportError(QStringLiteral("Het werkboek kan niet worden aangemaakt"));
    }
    ~Workbook()
    {
        if (m_book)
            m_xlsx.lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_worksheet *AddSheet(const QString &name)
    {
        lxw_worksheet *sheet = m_xlsx.workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!sheet)
            throw ExportError(
                QStringLiteral("Het werkblad %1 kan niet worden aangemaakt").arg(name));
        return sheet;
    }
    lxw_format *BuiltInFormat(int index)
    {
        lxw_format *format = m_xlsx.workbook_add_format(m_book);
        m_xlsx.format_set_num_format_index(format, uint8_t(index));
        return format;
    }
    void Close(const QString &fileName)
    {
        lxw_workbook *book = m_book;
        m_book = nullptr; // closing frees it, also when writing fails
        const lxw_error error = m_xlsx.workbook_close(book);
        if (error != LXW_NO_ERROR)
            throw ExportError(QStringLiteral("Het bestand %1 kan niet worden geschreven: %2")
                                 .arg(QDir::toNativeSeparators(fileName),
                                      QString::fromUtf8(m_xlsx.lxw_strerror(error))));
    }

private:
    const XlsxWriterLibrary &m_xlsx;
    QByteArray m_tempFolder;
    lxw_workbook *m_book = nullptr;
};

// The sheet's cells; an empty value gets no cell at all.
class SheetWriter
{
public:
    SheetWriter(const XlsxWriterLibrary &xlsx, lxw_worksheet *sheet, lxw_format *wholeNumber,
                lxw_format *dateTime)
        : m_xlsx(xlsx), m_sheet(sheet), m_wholeNumber(wholeNumber), m_dateTime(dateTime)
    {
    }

    void Text(lxw_row_t row, lxw_col_t col, const QString &text)
    {
        if (!text.isEmpty())
            check(m_xlsx, m_xlsx.worksheet_write_string(m_sheet, row, col,
                                                        text.toUtf8().constData(), nullptr));
    }
    void WholeNumber(lxw_row_t row, lxw_col_t col, std::optional<qint32> value)
    {
        if (value)
            check(m_xlsx, m_xlsx.worksheet_write_number(m_sheet, row, col, *value, m_wholeNumber));
    }
    void Scan(lxw_row_t row, const ScanRow &scan)
    {
        Text(row, 0, scan.transpondercode);
        if (scan.lastscan)
            check(m_xlsx, m_xlsx.worksheet_write_number(m_sheet, row, 1, *scan.lastscan, m_dateTime));
        if (scan.BatteryOK)
            check(m_xlsx, m_xlsx.worksheet_write_string(m_sheet, row, 2,
                                                        *scan.BatteryOK ? "True" : "False", nullptr));
        WholeNumber(row, 3, scan.signal);
        WholeNumber(row, 4, scan.hits);
        WholeNumber(row, 5, scan.BIB);
        Text(row, 6, scan.ScanRemark);
    }

private:
    const XlsxWriterLibrary &m_xlsx;
    lxw_worksheet *m_sheet;
    lxw_format *m_wholeNumber;
    lxw_format *m_dateTime;
};

// Ends the progress window on every way out of the export.
class ProgressScope
{
public:
    ProgressScope(ExportProgress *progress, int total) : m_progress(progress)
    {
        if (m_progress)
            m_progress->Begin(total);
    }
    ~ProgressScope()
    {
        if (m_progress)
            m_progress->End(m_status);
    }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // Shown at most once per per cent and at the last row, so a long export stays fast.
    bool Step(int done, int total)
    {
        if (!m_progress)
            return true;
        const int percent = int(qint64(done) * 100 / total);
        if (percent == m_lastPercent && done != total)
            return true;
        m_lastPercent = percent;
        return m_progress->Step(done, total);
    }
    void Succeeded(const QString &status) { m_status = status; }

private:
    ExportProgress *m_progress;
    int m_lastPercent = 0;
    QString m_status;
};

} // namespace

QString DefaultExportFileName(const QDateTime &now)
{
    return now.toString(QStringLiteral("'export_transponders_'yyyyMMdd'_'HHmm'.xlsx'"));
}

QString NewlyLinkedBibs(MemTable &riders)
{
    QString list;
    const int count = riders.RecordCount();
    if (count == 0)
        return list;
    const int checked = riders.ColumnIndex(QStringLiteral("checked"));
    const int bib = riders.ColumnIndex(QStringLiteral("BIB"));
    for (int row = 0; row < count; ++row) {
        if (MemTable::DisplayText(riders.ValueAt(row, checked)) == QLatin1String("NEW"))
            list += MemTable::DisplayText(riders.ValueAt(row, bib)) + QLatin1Char(',');
    }
    riders.First();
    return list;
}

int ScanExport::Write(const QString &fileName, ExportProgress *progress)
{
    const XlsxWriterLibrary &xlsx = XlsxWriter();
    const QString bibs = NewlyLinkedBibs(m_tables.TableRider);
    const std::vector<ScanRow> scans = TakeScanSnapshot(m_tables.ScanTable);
    const int total = int(scans.size());

    ProgressScope steps(progress, total);
    SiblingTempFile temp(fileName);
    Workbook book(xlsx, temp.Path());
    lxw_worksheet *sheet = book.AddSheet(FirstSheetName());
    book.AddSheet(QStringLiteral("Sheet2"));
    book.AddSheet(QStringLiteral("Sheet3"));
    check(xlsx, xlsx.worksheet_set_column(sheet, 0, 6, kColumnWidth, nullptr));
    SheetWriter cells(xlsx, sheet, book.BuiltInFormat(kFormatWholeNumber),
                      book.BuiltInFormat(kFormatDateTime));

    lxw_row_t row = 0;
    if (!bibs.isEmpty()) {
        cells.Text(0, 1, HeaderText());
        cells.Text(1, 1, bibs);
        row = 2;
    }
    int written = 0;
    while (written < total) {
        cells.Scan(row++, scans[size_t(written)]);
        ++written;
        if (!steps.Step(written, total))
            break;
    }

    book.Close(fileName);
    temp.Commit();
    steps.Succeeded(QStringLiteral("Het bestand  %1 is met succes gegenereerd.. (%2)")
                        .arg(QDir::toNativeSeparators(fileName))
                        .arg(written));
    return written;
}
