# The processes being timed: the main window as main.cpp builds it, and a bare Qt Widgets
# program with a menu bar and a table view.
add_executable(startup_tavrel ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_compile_definitions(startup_tavrel PRIVATE STARTUP_TAVREL)
target_link_libraries(startup_tavrel PRIVATE tavrel_app)
add_executable(startup_bare ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(startup_bare PRIVATE Qt6::Widgets)

target_link_libraries(${name} PRIVATE Qt6::Core)
target_compile_definitions(${name} PRIVATE STARTUP_TAVREL="$<TARGET_FILE:startup_tavrel>"
                                           STARTUP_BARE="$<TARGET_FILE:startup_bare>")
add_dependencies(${name} startup_tavrel startup_bare)
