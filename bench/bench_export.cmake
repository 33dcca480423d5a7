target_link_libraries(bench_export PRIVATE tavrel_store)
target_link_libraries(bench_export PRIVATE ${XLSXWRITER_LIBRARY})
