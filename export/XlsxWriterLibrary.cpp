#include "XlsxWriterLibrary.h"

#include "ExportError.h"

#include <QLibrary>

namespace {

// QLibrary hands back an untyped function pointer; the member's type is the declaration in
// xlsxwriter.h (decltype), so the call through it is the one the header describes.
template <typename Function>
void resolve(QLibrary &library, Function &function, const char *symbol)
{
    function = reinterpret_cast<Function>(library.resolve(symbol));
    if (!function)
        throw ExportError(QStringLiteral("De bibliotheek %1 mist de functie %2")
                             .arg(library.fileName(), QLatin1String(symbol)));
}

} // namespace

XlsxWriterLibrary LoadXlsxWriter(const QString &name, const QString &version)
{
    // Never unloaded: the functions stay in use until the program ends.
    QLibrary library(name, version);
    if (!library.load())
        throw ExportError(
            QStringLiteral("De bibliotheek %1 voor het schrijven van Excel-bestanden kan niet "
                           "worden geladen: %2")
                .arg(name, library.errorString()));
    XlsxWriterLibrary xlsx;
    resolve(library, xlsx.workbook_new, "workbook_new");
    resolve(library, xlsx.workbook_new_opt, "workbook_new_opt");
    resolve(library, xlsx.workbook_add_worksheet, "workbook_add_worksheet");
    resolve(library, xlsx.workbook_add_format, "workbook_add_format");
    resolve(library, xlsx.workbook_close, "workbook_close");
    resolve(library, xlsx.lxw_workbook_free, "lxw_workbook_free");
    resolve(library, xlsx.format_set_num_format_index, "format_set_num_format_index");
    resolve(library, xlsx.worksheet_set_column, "worksheet_set_column");
    resolve(library, xlsx.worksheet_write_string, "worksheet_write_string");
    resolve(library, xlsx.worksheet_write_number, "worksheet_write_number");
    resolve(library, xlsx.lxw_strerror, "lxw_strerror");
    return xlsx;
}

const XlsxWriterLibrary &XlsxWriter()
{
    // The version the program was built against: libxlsxwriter.so.4 on Linux; on Windows the
    // version is not part of the name (xlsxwriter.dll).
    static const XlsxWriterLibrary library =
        LoadXlsxWriter(QStringLiteral("xlsxwriter"), QStringLiteral(LXW_SOVERSION));
    return library;
}
