#pragma once

#include "XlsxWriterLibrary.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One workbook being written with the writer library; freed unless it was closed. Errors are
// ExportError.
class Workbook
{
public:
    // Built-in number formats of the spreadsheet.
    static constexpr int FormatWholeNumber = 1; // "0"
    static constexpr int FormatDateTime = 22;   // "m/d/yy h:mm"

    Workbook(const XlsxWriterLibrary &xlsx, const QString &path);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_worksheet *AddSheet(const QString &name);
    lxw_format *BuiltInFormat(int index);
    // Writes the file; `fileName` is the name the error gives.
    void Close(const QString &fileName);

private:
    const XlsxWriterLibrary &m_xlsx;
    QByteArray m_tempFolder;
    lxw_workbook *m_book = nullptr;
};

// The cells of one sheet; an empty value gets no cell at all.
class SheetCells
{
public:
    SheetCells(const XlsxWriterLibrary &xlsx, Workbook &book, lxw_worksheet *sheet);

    void Text(lxw_row_t row, lxw_col_t col, const QString &text);
    void WholeNumber(lxw_row_t row, lxw_col_t col, std::optional<qint32> value);
    // A spreadsheet serial date and time (see SpreadsheetSerial).
    void DateTime(lxw_row_t row, lxw_col_t col, std::optional<double> serial);
    void ColumnWidth(lxw_col_t first, lxw_col_t last, double width);

private:
    void check(lxw_error error) const;

    const XlsxWriterLibrary &m_xlsx;
    lxw_worksheet *m_sheet;
    lxw_format *m_wholeNumber;
    lxw_format *m_dateTime;
};
