tavrel_add_fuzzer(fuzz_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_store.cpp LIBS tavrel_store)
