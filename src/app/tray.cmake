# The tray icon with its two-entry menu.
add_library(vel_tray STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SystemTray.h ${CMAKE_CURRENT_LIST_DIR}/SystemTray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemTray.qrc
)
target_include_directories(vel_tray PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_tray PUBLIC Qt5::Widgets)
