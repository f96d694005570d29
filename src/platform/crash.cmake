# The crash handler: signal handling on the crash path and the minidump writer behind it.
add_library(vel_platform_crash STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CrashHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/CrashHandler_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/Amd64Context.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/Amd64Context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/CrashedThread.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/DetachedSpawn.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/DetachedSpawn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/DumpFile.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/DumpFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/ElfBuildId.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/ElfBuildId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/FixedText.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/FixedText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/MinidumpFormat.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/MinidumpWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/MinidumpWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/ModuleList.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/ModuleList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/ProcessMaps.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/ProcessMaps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/ProcessMemory.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/ProcessMemory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/SystemFacts.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/SystemFacts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/crash/ThreadCapture.h
  ${CMAKE_CURRENT_LIST_DIR}/crash/ThreadCapture.cpp
)
target_include_directories(vel_platform_crash PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_crash PUBLIC Qt5::Core)
