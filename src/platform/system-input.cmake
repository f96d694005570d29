# The system's mouse settings (X11 core pointer control and libinput device properties, the user's
# settings file) and the keyboard layout (XKB), each with a fake for tests.
add_library(vel_platform_system_input STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PointerSettings.h
  ${CMAKE_CURRENT_LIST_DIR}/PointerSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerSettings_X11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerSettings_Fake.h
  ${CMAKE_CURRENT_LIST_DIR}/PointerSettings_Fake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLayout_X11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLayout_Fake.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardLayout_Fake.cpp
)
target_include_directories(vel_platform_system_input PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_system_input PUBLIC vel_common Qt5::Core PRIVATE vel_platform_pointer PkgConfig::X11LIBS PkgConfig::XKBFILE)
