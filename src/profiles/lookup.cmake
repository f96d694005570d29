# The product-information lookup: product records in conf.xml and the devices' page packages.
add_library(vel_lookup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ProductRecord.h ${CMAKE_CURRENT_LIST_DIR}/ProductRecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Register.h ${CMAKE_CURRENT_LIST_DIR}/Register.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProductLookup.h ${CMAKE_CURRENT_LIST_DIR}/ProductLookup.cpp
)
target_link_libraries(vel_lookup PUBLIC vel_conf vel_device vel_updates vel_net)
