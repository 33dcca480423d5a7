tavrel_add_fuzzer(fuzz_orbits SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_orbits.cpp LIBS tavrel_import)
