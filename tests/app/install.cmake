# What installing Tavrel puts on a desktop: the desktop entry and metainfo pass the validators
# the distributions use, and the .deb unpacks into a program that runs.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
add_test(NAME desktop_entry_passes_desktop_file_validate
         COMMAND ${DESKTOP_FILE_VALIDATE} ${TAVREL_DESKTOP_FILE})
add_test(NAME metainfo_passes_appstreamcli_validate
         COMMAND ${APPSTREAMCLI} validate --no-net ${TAVREL_METAINFO_FILE})

# cpack packs the whole install of this build. In the sanitizer build the packed program is the
# sanitised one, which runs as well (its leak check takes the suite's suppressions).
add_test(NAME package_unpacks_into_a_running_program
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${PROJECT_BINARY_DIR}
                 ${TAVREL_VERSION_TEXT})
set_tests_properties(package_unpacks_into_a_running_program PROPERTIES
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp"
  TIMEOUT 600)
