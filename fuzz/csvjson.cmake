tavrel_add_fuzzer(fuzz_wielrendata SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_wielrendata.cpp LIBS tavrel_import)
tavrel_add_fuzzer(fuzz_racedirector SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_racedirector.cpp LIBS tavrel_import)
