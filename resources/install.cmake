# Installing Tavrel like any desktop program: the program, its desktop entry, its icon in the
# hicolor theme and its AppStream metainfo. CPack turns the same rules into a .deb
# (tools/package.sh).
include(GNUInstallDirs)

set(TAVREL_APP_ID nl.korvelin.Tavrel)
set(TAVREL_DESKTOP_FILE ${PROJECT_SOURCE_DIR}/resources/${TAVREL_APP_ID}.desktop)
# The metainfo names the release, so it takes the version from the project.
set(TAVREL_METAINFO_FILE ${PROJECT_BINARY_DIR}/generated/${TAVREL_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/${TAVREL_APP_ID}.metainfo.xml.in
               ${TAVREL_METAINFO_FILE} @ONLY)

install(TARGETS tavrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TAVREL_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TAVREL_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/${TAVREL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package: tavrel_<version>_amd64.deb. Its library dependencies are worked out by
# dpkg-shlibdeps; what the program loads at run time is named here because no linked library
# shows it: Qt's platform plugins, and libxlsxwriter, loaded on the first export (on Windows
# its xlsxwriter.dll goes beside the program).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrel)
set(CPACK_PACKAGE_VERSION ${TAVREL_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR Korvelin)
set(CPACK_PACKAGE_CONTACT "Korvelin <tavrel@korvelin.nl>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "transponder tester for the officials' table of cycling races")
set(CPACK_PACKAGE_DESCRIPTION
    "Tavrel polls a hand-held transponder tester on a serial port and shows the code, signal level and battery state of the transponder on it, with the rider it belongs to.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.korvelin.nl/tavrel/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(STRINGS ${XLSXWRITER_INCLUDE_DIR}/xlsxwriter.h _lxw_soversion REGEX "define LXW_SOVERSION ")
string(REGEX REPLACE ".*\"([0-9]+)\".*" "\\1" TAVREL_XLSXWRITER_SOVERSION "${_lxw_soversion}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libxlsxwriter${TAVREL_XLSXWRITER_SOVERSION}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-open-sans, hicolor-icon-theme, qt6-translations-l10n")
include(CPack)
