# The size limit that all three importers share.
tavrel_add_test(tst_importfilesize
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_importfilesize.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvJsonTestHost.h
  LIBS tavrel_import)
