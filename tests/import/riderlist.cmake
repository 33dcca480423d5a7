tavrel_add_test(tst_riderlistview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_riderlistview.cpp LIBS tavrel_import)
