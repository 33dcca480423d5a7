# Orbits 4 participant file: the XML document, its typed binding and the import.
find_package(pugixml REQUIRED)
target_sources(tavrel_import PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/XMLDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/XMLDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/DRAVOrbits_participant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DRAVOrbits_participant.h
  ${CMAKE_CURRENT_LIST_DIR}/Orbits4Import.cpp ${CMAKE_CURRENT_LIST_DIR}/Orbits4Import.h
)
target_link_libraries(tavrel_import PUBLIC $<IF:$<TARGET_EXISTS:pugixml::static>,pugixml::static,pugixml::pugixml>)
