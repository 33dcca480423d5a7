# Scan export to an XLSX workbook, written with libxlsxwriter. The program loads the library
# when it first exports (XlsxWriterLibrary), so it is not linked; XLSXWRITER_LIBRARY is for
# whatever calls it directly (the export benchmark's bare loop).
find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
target_include_directories(tavrel_store SYSTEM PUBLIC ${XLSXWRITER_INCLUDE_DIR})

target_sources(tavrel_store PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/XlsxWriterLibrary.cpp ${CMAKE_CURRENT_LIST_DIR}/XlsxWriterLibrary.h
  ${CMAKE_CURRENT_LIST_DIR}/ScanSnapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanSnapshot.h
  ${CMAKE_CURRENT_LIST_DIR}/SiblingTempFile.cpp ${CMAKE_CURRENT_LIST_DIR}/SiblingTempFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ScanExport.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanExport.h
)

# The export's progress window; only the main window links it.
add_library(tavrel_store_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ExportProgressDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportProgressDialog.h)
target_link_libraries(tavrel_store_ui PUBLIC tavrel_store Qt6::Widgets)
