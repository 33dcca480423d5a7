target_sources(tavrel_store PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TableImage.h
  ${CMAKE_CURRENT_LIST_DIR}/TableImageWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableImageReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableImageCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableImageApply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableFile.cpp ${CMAKE_CURRENT_LIST_DIR}/TableFile.h
  ${CMAKE_CURRENT_LIST_DIR}/DataFolder.cpp ${CMAKE_CURRENT_LIST_DIR}/DataFolder.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkingDataStore.cpp ${CMAKE_CURRENT_LIST_DIR}/WorkingDataStore.h
)
