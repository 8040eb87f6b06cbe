# Unit tests of the task helper: the driver against a recording platform double, and the
# platform layer of this system against a sandbox.
file(GLOB _driver_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*.cpp")
if(WIN32)
  file(GLOB _platform_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/win32/*.cpp")
else()
  file(GLOB _platform_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/posix/*.cpp")
endif()
add_executable(driver_tests ${_driver_tests} ${_platform_tests}
               "${CMAKE_CURRENT_LIST_DIR}/../support/TempDir.cpp")
target_link_libraries(driver_tests PRIVATE taskhelper_platform GTest::gtest GTest::gtest_main)
target_include_directories(driver_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}"
                                                "${CMAKE_CURRENT_LIST_DIR}/..")
qv_own_code(driver_tests)
target_compile_definitions(driver_tests PRIVATE
  QV_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
qv_add_test_program(driver_tests)
