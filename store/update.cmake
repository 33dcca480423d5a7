# Version number, update check, download and install.
target_sources(tavrel_store PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VersionNumber.cpp ${CMAKE_CURRENT_LIST_DIR}/VersionNumber.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateInfo.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateServer.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateServer.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateDownload.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateDownload.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramReplacer.cpp ${CMAKE_CURRENT_LIST_DIR}/ProgramReplacer.h
)
target_link_libraries(tavrel_store PUBLIC Qt6::Network PRIVATE tavrel_version)

# The update wizard; only the main window links it.
add_library(tavrel_update_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/UpdateWizard.cpp ${CMAKE_CURRENT_LIST_DIR}/UpdateWizard.h)
target_link_libraries(tavrel_update_ui PUBLIC tavrel_store Qt6::Widgets)
