target_link_libraries(bench_store PRIVATE tavrel_store)
# The SQLite peer is for this benchmark only; the program does not link SQLite. Without it the
# benchmark prints the other figures.
find_package(SQLite3 QUIET)
if(SQLite3_FOUND)
  target_link_libraries(bench_store PRIVATE SQLite::SQLite3)
  target_compile_definitions(bench_store PRIVATE TAVREL_BENCH_SQLITE)
else()
  message(STATUS "SQLite not found: bench_store skips its SQLite figures")
endif()
