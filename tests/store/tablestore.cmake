tavrel_add_test(tst_tableimage SOURCES tst_tableimage.cpp StoreFixtures.h LIBS tavrel_store)
tavrel_add_test(tst_workingdatastore SOURCES tst_workingdatastore.cpp StoreFixtures.h LIBS tavrel_store)

# The window against the tester simulator (Linux only, like the simulator).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  tavrel_add_test(tst_storewindow SOURCES tst_storewindow.cpp StoreFixtures.h LIBS tavrel_app)
  target_include_directories(tst_storewindow PRIVATE ${PROJECT_SOURCE_DIR}/tests/tester)
  target_compile_definitions(tst_storewindow PRIVATE TESTER_SIM="$<TARGET_FILE:tester-sim>")
  add_dependencies(tst_storewindow tester-sim)
endif()
