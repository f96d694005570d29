# The profile cache and the XML profile commands of the page.
add_library(vel_profiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProfileStore.h
  ${CMAKE_CURRENT_LIST_DIR}/ProfileText.h ${CMAKE_CURRENT_LIST_DIR}/ProfileText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileChanges.h ${CMAKE_CURRENT_LIST_DIR}/ProfileChanges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileRoundTrip.h ${CMAKE_CURRENT_LIST_DIR}/ProfileRoundTrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileCache.h ${CMAKE_CURRENT_LIST_DIR}/ProfileCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileXPath.h ${CMAKE_CURRENT_LIST_DIR}/ProfileXPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileSelection.h
  ${CMAKE_CURRENT_LIST_DIR}/XPathThread.h ${CMAKE_CURRENT_LIST_DIR}/XPathThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileQueryRunner.h ${CMAKE_CURRENT_LIST_DIR}/ProfileQueryRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileEdits.h ${CMAKE_CURRENT_LIST_DIR}/ProfileEdits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileHexCode.h ${CMAKE_CURRENT_LIST_DIR}/ProfileHexCode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileExportFile.h ${CMAKE_CURRENT_LIST_DIR}/ProfileExportFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProfileCommands.h ${CMAKE_CURRENT_LIST_DIR}/ProfileCommands.cpp
)
target_link_libraries(vel_profiles PUBLIC vel_common PkgConfig::PUGIXML)
