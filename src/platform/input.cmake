# Input and output for macros: the virtual output device (uinput, XTest), the input
# interceptor (evdev grab + uinput pass-through, or a FIFO of simulated strokes), the key
# observer (XInput 2.2), their fakes for tests, the key code tables they share, and the raised
# scheduling of the threads that capture and play.
add_library(vel_platform_input STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Set1ScanCodes.h ${CMAKE_CURRENT_LIST_DIR}/Set1ScanCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidKeyUsages.h ${CMAKE_CURRENT_LIST_DIR}/HidKeyUsages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UsLayoutText.h ${CMAKE_CURRENT_LIST_DIR}/UsLayoutText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputReport.h ${CMAKE_CURRENT_LIST_DIR}/OutputReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidReportDecoder.h ${CMAKE_CURRENT_LIST_DIR}/HidReportDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevice.h
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_Uinput.h ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_Uinput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_XTest.h ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_XTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_Fake.h ${CMAKE_CURRENT_LIST_DIR}/OutputDevice_Fake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor.h
  ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Linux.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Evdev.h ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Evdev.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EvdevStrokeReader.h ${CMAKE_CURRENT_LIST_DIR}/EvdevStrokeReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Fifo.h ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Fifo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Fake.h ${CMAKE_CURRENT_LIST_DIR}/InputInterceptor_Fake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyObserver.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyObserver_X11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyObserver_Fake.h ${CMAKE_CURRENT_LIST_DIR}/KeyObserver_Fake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadPriority.h ${CMAKE_CURRENT_LIST_DIR}/ThreadPriority_Linux.cpp
)
target_include_directories(vel_platform_input PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vel_platform_input PUBLIC vel_common vel_platform_devices Qt5::Core PRIVATE PkgConfig::X11LIBS)
