# Registration (CSV) and Race Director (JSON) imports.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
target_sources(tavrel_import PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ImportText.cpp ${CMAKE_CURRENT_LIST_DIR}/ImportText.h
  ${CMAKE_CURRENT_LIST_DIR}/NewRiderId.cpp ${CMAKE_CURRENT_LIST_DIR}/NewRiderId.h
  ${CMAKE_CURRENT_LIST_DIR}/WielrendataStager.cpp ${CMAKE_CURRENT_LIST_DIR}/WielrendataStager.h
  ${CMAKE_CURRENT_LIST_DIR}/WielrendataImport.cpp ${CMAKE_CURRENT_LIST_DIR}/WielrendataImport.h
  ${CMAKE_CURRENT_LIST_DIR}/RaceDirectorImport.cpp ${CMAKE_CURRENT_LIST_DIR}/RaceDirectorImport.h
)
target_include_directories(tavrel_import SYSTEM PUBLIC ${RAPIDJSON_INCLUDE_DIR})
# RapidJSON 1.1's parse stack starts as a null pointer and adds to it before growing, which
# UBSan reports although nothing is read or written there. Only this file instantiates the
# parser (through ParseJsonText), so the check is left out here and nowhere else.
if(TAVREL_SANITIZE AND NOT MSVC)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/RaceDirectorImport.cpp
    PROPERTIES COMPILE_OPTIONS "-fno-sanitize=pointer-overflow")
endif()

# The staging progress window; only the main window links it.
add_library(tavrel_import_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CsvImportProgress.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvImportProgress.h)
target_link_libraries(tavrel_import_ui PUBLIC tavrel_import Qt6::Widgets)
