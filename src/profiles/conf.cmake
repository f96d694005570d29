# conf.xml: the settings map and master text, the one edit sequence, the settings commands,
# and the client identity values that join the settings map.
add_library(vel_conf STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ClientIdentity.h ${CMAKE_CURRENT_LIST_DIR}/ClientIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfStore.h ${CMAKE_CURRENT_LIST_DIR}/ConfStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfSideEffects.h
  ${CMAKE_CURRENT_LIST_DIR}/ConfCommands.h ${CMAKE_CURRENT_LIST_DIR}/ConfCommands.cpp
)
target_link_libraries(vel_conf PUBLIC vel_common Qt5::Network PkgConfig::PUGIXML)
