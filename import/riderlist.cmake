target_sources(tavrel_import PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RiderListView.cpp ${CMAKE_CURRENT_LIST_DIR}/RiderListView.h
  ${CMAKE_CURRENT_LIST_DIR}/LinkWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/LinkWriter.h)
