/*
 * Wraps one libxlsxwriter workbook and the cells of its sheets, calling the library only through
 * the XlsxWriterLibrary function table that each object keeps a reference to. The constructor
 * opens the workbook with a temporary folder the library can open. AddSheet and BuiltInFormat hand
 * out sheets and formats that the workbook owns. Close writes and frees the workbook, and the
 * destructor frees it only when Close was never reached. SheetCells writes into one sheet, skips
 * empty values and turns every library error code into an ExportError.
 */
#include "Workbook.h"

#include "ExportError.h"
#include "WriterPath.h"

#include <QDir>

namespace {

// The folder for the library's own temporary files, spelt so that it can open it. Left to
// itself it takes TMP in the ANSI code page on Windows, and then the current folder, often the
// program's own, which the user cannot write.
QByteArray libraryTempFolder()
{
    try {
        // WriterPath throws when the temporary folder has no spelling the narrow fopen can open;
        // that is caught here so it does not fail the whole export.
        return WriterPath(QDir::tempPath());
    } catch (const ExportError &) {
        // An empty array makes the constructor pass a null tmpdir.
        return QByteArray(); // the library's own choice
    }
}

} // namespace

Workbook::Workbook(const XlsxWriterLibrary &xlsx, const QString &path)
    : m_xlsx(xlsx), m_tempFolder(libraryTempFolder())
{
    lxw_workbook_options options = {};
    // The pointer refers to the member's bytes, so they stay valid for as long as this Workbook
    // exists.
    options.tmpdir = m_tempFolder.isEmpty() ? nullptr : m_tempFolder.data();
    // If WriterPath or the library fails here, no workbook exists yet, and the destructor does not
    // run for a constructor that throws.
    m_book = xlsx.workbook_new_opt(WriterPath(path).constData(), &options);
    if (!m_book)
        throw ExportError(QStringLiteral("Het werkboek kan niet worden aangemaakt"));
}

Workbook::~Workbook()
{
    if (m_book)
        m_xlsx.lxw_workbook_free(m_book);
}

lxw_worksheet *Workbook::AddSheet(const QString &name)
{
    // The returned sheet belongs to the workbook and is only usable until Close or destruction.
    lxw_worksheet *sheet = m_xlsx.workbook_add_worksheet(m_book, name.toUtf8().constData());
    if (!sheet)
        throw ExportError(QStringLiteral("Het werkblad %1 kan niet worden aangemaakt").arg(name));
    return sheet;
}

lxw_format *Workbook::BuiltInFormat(int index)
{
    lxw_format *format = m_xlsx.workbook_add_format(m_book);
    // The index is narrowed to uint8_t, so only 0..255 pass unchanged; FormatDateTime, 22, stays
    // 22.
    m_xlsx.format_set_num_format_index(format, uint8_t(index));
    return format;
}

void Workbook::Close(const QString &fileName)
{
    lxw_workbook *book = m_book;
    m_book = nullptr; // closing frees it, also when writing fails
    // After this call the book is gone in every case, so the destructor sees null and does
    // nothing; an error only becomes an ExportError naming fileName and the library's message.
    const lxw_error error = m_xlsx.workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("Het bestand %1 kan niet worden geschreven: %2")
                              .arg(QDir::toNativeSeparators(fileName),
                                   QString::fromUtf8(m_xlsx.lxw_strerror(error))));
}

// Both formats are created once per SheetCells and shared by every number cell written through it.
SheetCells::SheetCells(const XlsxWriterLibrary &xlsx, Workbook &book, lxw_worksheet *sheet)
    : m_xlsx(xlsx), m_sheet(sheet), m_wholeNumber(book.BuiltInFormat(Workbook::FormatWholeNumber)),
      m_dateTime(book.BuiltInFormat(Workbook::FormatDateTime))
{
}

void SheetCells::check(lxw_error error) const
{
    if (error != LXW_NO_ERROR)
        throw ExportError(QString::fromUtf8(m_xlsx.lxw_strerror(error)));
}

void SheetCells::Text(lxw_row_t row, lxw_col_t col, const QString &text)
{
    // Empty text writes no cell at all, so the cell stays blank rather than holding an empty
    // string.
    if (!text.isEmpty())
        check(m_xlsx.worksheet_write_string(m_sheet, row, col, text.toUtf8().constData(), nullptr));
}

void SheetCells::WholeNumber(lxw_row_t row, lxw_col_t col, std::optional<qint32> value)
{
    if (value)
        check(m_xlsx.worksheet_write_number(m_sheet, row, col, *value, m_wholeNumber));
}

void SheetCells::DateTime(lxw_row_t row, lxw_col_t col, std::optional<double> serial)
{
    if (serial)
        check(m_xlsx.worksheet_write_number(m_sheet, row, col, *serial, m_dateTime));
}

void SheetCells::ColumnWidth(lxw_col_t first, lxw_col_t last, double width)
{
    // The width covers the inclusive column range first..last, with no format attached.
    check(m_xlsx.worksheet_set_column(m_sheet, first, last, width, nullptr));
}
