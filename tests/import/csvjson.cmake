# Registration (CSV) and Race Director (JSON) imports.
tavrel_add_test(tst_wielrendataimport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wielrendataimport.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvJsonTestHost.h
  LIBS tavrel_import)
tavrel_add_test(tst_racedirectorimport
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_racedirectorimport.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvJsonTestHost.h
  LIBS tavrel_import)
tavrel_add_test(tst_csvimportprogress
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_csvimportprogress.cpp LIBS tavrel_import_ui)
