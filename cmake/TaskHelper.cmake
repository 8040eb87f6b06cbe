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
target_compile_options(taskhelper_platform PRIVATE ${QV_WARNINGS})
add_executable(taskhelper ${_main})
target_link_libraries(taskhelper PRIVATE taskhelper_platform)
target_compile_options(taskhelper PRIVATE ${QV_WARNINGS})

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
endif()
