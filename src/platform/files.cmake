# Whether a file is protected against change by anyone but the administrator or the installation's
# owner (the package key file).
add_library(vel_platform_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProtectedFile.h
  ${CMAKE_CURRENT_LIST_DIR}/ProtectedFile_Linux.cpp
)
target_include_directories(vel_platform_files PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_files PUBLIC Qt5::Core)
