# The application shell and the executable. ClientServices is the composition root: it creates and
# owns every part; CommandList.h is the one list of the page's commands.
add_library(vel_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.h ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientServices.h ${CMAKE_CURRENT_LIST_DIR}/ClientServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandList.h
  ${CMAKE_CURRENT_LIST_DIR}/DesktopIntegration.h ${CMAKE_CURRENT_LIST_DIR}/DesktopIntegration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.h ${CMAKE_CURRENT_LIST_DIR}/InstanceLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PsApplication.h
  ${CMAKE_CURRENT_LIST_DIR}/InstanceProtocol.h ${CMAKE_CURRENT_LIST_DIR}/InstanceProtocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.h ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.h ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserAppDirectory.h ${CMAKE_CURRENT_LIST_DIR}/UserAppDirectory.cpp
)
# An installed client is told apart from a build tree by the folder its executable lies in.
target_compile_definitions(vel_app PRIVATE VELMORA_INSTALLED_PROGRAM_DIR="${VELMORA_INSTALLED_PROGRAM_DIR}"
                                           VELMORA_VERSION="${PROJECT_VERSION}")
target_link_libraries(vel_app PUBLIC vel_common vel_crash vel_browser vel_window vel_conf vel_profiles vel_sync vel_device vel_net
  vel_macros vel_updates vel_lookup vel_platform_launcher vel_platform_desktop vel_tray Qt5::Widgets Qt5::Network)

add_executable(Velclient ${CMAKE_CURRENT_LIST_DIR}/main.cpp ${CMAKE_SOURCE_DIR}/src/resources/resources.qrc)
target_link_libraries(Velclient PRIVATE vel_app)
set_target_properties(Velclient PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VELMORA_APP_DIR})

# The shipped settings file, copied again whenever it changes.
add_custom_command(OUTPUT ${VELMORA_APP_DIR}/Resources/profiles/conf.xml
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_APP_DIR}/Resources/profiles
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/src/resources/profiles/conf.xml
          ${VELMORA_APP_DIR}/Resources/profiles/conf.xml
  DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/profiles/conf.xml)
add_custom_target(shipped_conf ALL DEPENDS ${VELMORA_APP_DIR}/Resources/profiles/conf.xml)
add_dependencies(Velclient shipped_conf)

install(TARGETS Velclient RUNTIME DESTINATION ${VELMORA_INSTALL_PROGRAM_DIR} COMPONENT client)
install(FILES ${CMAKE_SOURCE_DIR}/src/resources/profiles/conf.xml
  DESTINATION ${VELMORA_INSTALL_PROGRAM_DIR}/Resources/profiles COMPONENT client)
