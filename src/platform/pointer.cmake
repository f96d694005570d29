# The pointer's speed and acceleration where the X server drives pointing devices through libinput.
add_library(vel_platform_pointer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LibinputPointer.h
  ${CMAKE_CURRENT_LIST_DIR}/LibinputPointer_X11.cpp
)
target_include_directories(vel_platform_pointer PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_pointer PUBLIC vel_common Qt5::Core PRIVATE PkgConfig::X11LIBS)
