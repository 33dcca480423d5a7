target_link_libraries(${name} PRIVATE tavrel_tester tavrel_app)
