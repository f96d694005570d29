# The crash handler as the application uses it: dumps into a folder, then the crash reporter.
add_library(vel_crash STATIC
  ${CMAKE_CURRENT_LIST_DIR}/BreakpadQt.h ${CMAKE_CURRENT_LIST_DIR}/BreakpadQt.cpp
)
target_include_directories(vel_crash PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_crash PUBLIC vel_common vel_platform_crash Qt5::Core)
