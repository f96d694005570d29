# Device notifications and HID enumeration (libudev), with fakes for tests.
add_library(vel_platform_devices STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNotifier.h
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNotifier_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNotifier_Fake.h
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNotifier_Fake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsbIds.h
  ${CMAKE_CURRENT_LIST_DIR}/UsbIds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidEnumerator.h
  ${CMAKE_CURRENT_LIST_DIR}/HidEnumerator_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidEnumerator_Fake.h
  ${CMAKE_CURRENT_LIST_DIR}/HidEnumerator_Fake.cpp
)
target_include_directories(vel_platform_devices PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_devices PUBLIC Qt5::Core PRIVATE PkgConfig::UDEV)
