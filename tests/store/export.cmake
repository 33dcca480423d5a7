# The scan export; workbooks are read back with Python's openpyxl (tools/deps.sh installs it).
tavrel_add_test(tst_scanexport SOURCES tst_scanexport.cpp WorkbookReader.h LIBS tavrel_store)

# Through the window, with the tester simulator (Linux only, like the simulator).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  tavrel_add_test(tst_exportwindow SOURCES tst_exportwindow.cpp WorkbookReader.h LIBS tavrel_app)
  target_include_directories(tst_exportwindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/tester)
  target_compile_definitions(tst_exportwindow PRIVATE TESTER_SIM="$<TARGET_FILE:tester-sim>")
  add_dependencies(tst_exportwindow tester-sim)
endif()
