# The task helper: its logic as a library (tested against a recording platform double), the
# platform layer of this system, and the program.
file(GLOB _driver_logic CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/driver/*.cpp" "${CMAKE_SOURCE_DIR}/driver/platform/*.cpp")
list(FILTER _driver_logic EXCLUDE REGEX "/Main_[a-z0-9]+\\.cpp$")
add_library(taskhelper_logic STATIC ${_driver_logic})
target_include_directories(taskhelper_logic PUBLIC "${CMAKE_SOURCE_DIR}")
target_link_libraries(taskhelper_logic PUBLIC xmlcore)
target_compile_options(taskhelper_logic PRIVATE ${QV_WARNINGS})

if(WIN32)
  file(GLOB _platform CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/driver/platform/win32/*.cpp")
  set(_main "${CMAKE_SOURCE_DIR}/driver/Main_win32.cpp")
else()
  file(GLOB _platform CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/driver/platform/posix/*.cpp")
  set(_main "${CMAKE_SOURCE_DIR}/driver/Main_posix.cpp")
endif()
add_library(taskhelper_platform STATIC ${_platform})
target_link_libraries(taskhelper_platform PUBLIC taskhelper_logic)
target_compile_options(taskhelper_platform PRIVATE ${QV_WARNINGS})
add_executable(taskhelper ${_main})
target_link_libraries(taskhelper PRIVATE taskhelper_platform)
target_compile_options(taskhelper PRIVATE ${QV_WARNINGS})
