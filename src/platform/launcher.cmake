# Starting other programs, plainly or elevated (pkexec), with a recording fake for tests.
add_library(vel_platform_launcher STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncher.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncher_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncher_Fake.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgramLauncher_Fake.cpp
)
target_include_directories(vel_platform_launcher PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_launcher PUBLIC Qt5::Core)
