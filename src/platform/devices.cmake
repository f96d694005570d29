# Device notifications, HID enumeration and the access check of device nodes (libudev), with fakes
# for tests.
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
  ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptor.h
  ${CMAKE_CURRENT_LIST_DIR}/HidReportDescriptor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidrawDevices.h
  ${CMAKE_CURRENT_LIST_DIR}/HidrawDevices_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdevUsb.h
  ${CMAKE_CURRENT_LIST_DIR}/UdevUsb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceAccess.h
  ${CMAKE_CURRENT_LIST_DIR}/DeviceAccess_Linux.cpp
)
target_compile_definitions(vel_platform_devices PRIVATE VELMORA_USB_VENDOR_ID=0x${VELMORA_USB_VENDOR_ID}
  VELMORA_BOOT_VENDOR_ID=0x${VELMORA_BOOT_VENDOR_ID} VELMORA_BOOT_PRODUCT_ID=0x${VELMORA_BOOT_PRODUCT_ID})
target_include_directories(vel_platform_devices PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_devices PUBLIC vel_common Qt5::Core PRIVATE PkgConfig::UDEV)
