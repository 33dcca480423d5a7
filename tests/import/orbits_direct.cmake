# Orbits 4 import: the direct reading of the tree and the in-place parse against the general routes.
tavrel_add_test(tst_orbits_direct SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_orbits_direct.cpp
                LIBS tavrel_import)
