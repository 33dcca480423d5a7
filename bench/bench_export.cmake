target_link_libraries(bench_export PRIVATE tavrel_export)
target_link_libraries(bench_export PRIVATE ${XLSXWRITER_LIBRARY})
