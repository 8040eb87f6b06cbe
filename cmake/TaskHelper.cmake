# The task helper: its logic as a library (tested against a recording platform double), the
# platform layer of this system, and the program.
file(GLOB _driver_logic CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/driver/*.cpp" "${CMAKE_SOURCE_DIR}/driver/platform/*.cpp")
list(FILTER _driver_logic EXCLUDE REGEX "/Main_[a-z0-9]+\\.cpp$")
add_library(taskhelper_logic STATIC ${_driver_logic})
target_link_libraries(taskhelper_logic PUBLIC xmlcore)
qv_own_code(taskhelper_logic)

if(WIN32)
  enable_language(RC)
  file(GLOB _platform CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/driver/platform/win32/*.cpp")
  set(_main "${CMAKE_SOURCE_DIR}/driver/Main_win32.cpp"
            "${CMAKE_SOURCE_DIR}/driver/platform/win32/taskhelper.rc")
else()
  file(GLOB _platform CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/driver/platform/posix/*.cpp")
  set(_main "${CMAKE_SOURCE_DIR}/driver/Main_posix.cpp")
endif()
add_library(taskhelper_platform STATIC ${_platform})
target_link_libraries(taskhelper_platform PUBLIC taskhelper_logic)
qv_own_code(taskhelper_platform)
add_executable(taskhelper ${_main})
target_link_libraries(taskhelper PRIVATE taskhelper_platform)
qv_own_code(taskhelper)

if(WIN32)
  target_link_libraries(taskhelper_platform PUBLIC wtsapi32 shell32 advapi32 user32)
  # The last-chance report names where an error was thrown: every throw goes through its hook.
  target_link_options(taskhelper_platform INTERFACE "-Wl,--wrap=__cxa_throw")
  # A GUI-subsystem program (no console window) entered through wWinMain.
  set_target_properties(taskhelper PROPERTIES WIN32_EXECUTABLE ON)
  target_compile_options(taskhelper PRIVATE -municode)
  target_link_options(taskhelper PRIVATE -municode)
  set_source_files_properties("${CMAKE_SOURCE_DIR}/driver/platform/win32/taskhelper.rc"
    PROPERTIES OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/driver/platform/win32/taskhelper.manifest")
  # The shipped file carries no symbols (a Debug or RelWithDebInfo build keeps them).
  target_link_options(taskhelper PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
  include(${CMAKE_CURRENT_LIST_DIR}/HelperPayload.cmake)
endif()
