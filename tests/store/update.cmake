# Version number, update check, download and install, against an HTTPS server on loopback.
add_library(tavrel_update_testserver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HttpsTestServer.cpp ${CMAKE_CURRENT_LIST_DIR}/HttpsTestServer.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTestSupport.h)
target_include_directories(tavrel_update_testserver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavrel_update_testserver PUBLIC tavrel_store Qt6::Network)

tavrel_add_test(tst_updatecheck
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatecheck.cpp
  LIBS tavrel_update_testserver tavrel_version)
tavrel_add_test(tst_updatewindow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatewindow.cpp
  LIBS tavrel_update_testserver tavrel_app)
tavrel_add_test(tst_updatewizard
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatewizard.cpp
  LIBS tavrel_update_testserver tavrel_update_ui)
