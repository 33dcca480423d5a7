# Scan export to an XLSX workbook, written with libxlsxwriter.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(XLSXWRITER QUIET IMPORTED_TARGET xlsxwriter)
endif()
if(TARGET PkgConfig::XLSXWRITER)
  set(TAVREL_XLSXWRITER PkgConfig::XLSXWRITER)
else()
  find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
  find_library(XLSXWRITER_LIBRARY xlsxwriter REQUIRED)
  set(TAVREL_XLSXWRITER ${XLSXWRITER_LIBRARY})
  target_include_directories(tavrel_store SYSTEM PUBLIC ${XLSXWRITER_INCLUDE_DIR})
endif()

target_sources(tavrel_store PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ScanSnapshot.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanSnapshot.h
  ${CMAKE_CURRENT_LIST_DIR}/SiblingTempFile.cpp ${CMAKE_CURRENT_LIST_DIR}/SiblingTempFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ScanExport.cpp ${CMAKE_CURRENT_LIST_DIR}/ScanExport.h
)
target_link_libraries(tavrel_store PUBLIC ${TAVREL_XLSXWRITER})

# The export's progress window; only the main window links it.
add_library(tavrel_store_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ExportProgressDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/ExportProgressDialog.h)
target_link_libraries(tavrel_store_ui PUBLIC tavrel_store Qt6::Widgets)
