tavrel_add_fuzzer(fuzz_tester_line SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_tester_line.cpp LIBS tavrel_tester)
