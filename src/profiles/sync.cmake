# Cloud configuration sync: the "synchronizeConf" command, the exchange with the vendor server and
# the sync package.
add_library(vel_sync STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SyncPackage.h ${CMAKE_CURRENT_LIST_DIR}/SyncPackage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/synchronizeConf.h ${CMAKE_CURRENT_LIST_DIR}/synchronizeConf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SyncCommand.h ${CMAKE_CURRENT_LIST_DIR}/SyncCommand.cpp
)
target_link_libraries(vel_sync PUBLIC vel_conf vel_net vel_device vel_package)
