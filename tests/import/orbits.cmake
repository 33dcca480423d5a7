# Orbits 4 participant file: the typed binding and the import.
tavrel_add_test(tst_orbits_binding SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_orbits_binding.cpp
                LIBS tavrel_import)
tavrel_add_test(tst_orbits_import SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_orbits_import.cpp
                LIBS tavrel_import)
