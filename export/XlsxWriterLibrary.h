#pragma once

#include <QString>

#include <xlsxwriter.h>

// libxlsxwriter, loaded when the first export needs it instead of when the program starts: it
// brings OpenSSL's libcrypto along, which cost every start about two milliseconds for a
// command used now and then. The members carry the library's own names and types.
struct XlsxWriterLibrary
{
    decltype(&::workbook_new) workbook_new;
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::workbook_close) workbook_close;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::format_set_num_format_index) format_set_num_format_index;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::lxw_strerror) lxw_strerror;
};

// The library, loaded on the first call and kept for the rest of the run. Throws ExportError
// when it cannot be loaded; a later call tries again.
const XlsxWriterLibrary &XlsxWriter();

// Loads the library from the given name (as QLibrary looks it up) with every function above.
// Throws ExportError naming the library when it is missing or lacks one of them.
XlsxWriterLibrary LoadXlsxWriter(const QString &name, const QString &version);
