# Desktop integration: the autostart entry and system-wide shortcuts (X11).
add_library(vel_platform_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Autostart.h
  ${CMAKE_CURRENT_LIST_DIR}/Autostart_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcut.h
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcutKeys.h
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcutKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcutX11.h
  ${CMAKE_CURRENT_LIST_DIR}/QxtGlobalShortcutX11.cpp
)
target_include_directories(vel_platform_desktop PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_desktop PUBLIC vel_common Qt5::Gui PRIVATE Qt5::X11Extras PkgConfig::X11LIBS)
