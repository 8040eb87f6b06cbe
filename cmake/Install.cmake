# What `cmake --install` puts under the prefix, for programs that use the library:
#   lib/libquorvane-xml.a                  the library
#   include/quorvane/xml/...               its headers (the include path of its users)
#   lib/cmake/Quorvane/                    find_package(Quorvane CONFIG) -> target Quorvane::xml
#   lib/pkgconfig/quorvane-xml.pc          pkg-config --cflags --libs quorvane-xml
#   bin/xmltool                            the library's command-line front end
include(CMakePackageConfigHelpers)

set_target_properties(xmlcore PROPERTIES EXPORT_NAME xml OUTPUT_NAME quorvane-xml)
install(TARGETS xmlcore EXPORT QuorvaneTargets ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
# Every header of xml/: the public ones include the others.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/xml/" DESTINATION "${QV_INSTALL_INCLUDEDIR}/xml"
        FILES_MATCHING PATTERN "*.h")
include("${CMAKE_CURRENT_LIST_DIR}/LegacyHeaders.cmake")
install(TARGETS xmltool RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The CMake package.
set(_cmake_dir "${CMAKE_INSTALL_LIBDIR}/cmake/Quorvane")
install(EXPORT QuorvaneTargets NAMESPACE Quorvane:: DESTINATION "${_cmake_dir}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/QuorvaneConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake" INSTALL_DESTINATION "${_cmake_dir}")
write_basic_package_version_file("${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/QuorvaneConfig.cmake"
              "${PROJECT_BINARY_DIR}/QuorvaneConfigVersion.cmake"
        DESTINATION "${_cmake_dir}")

# The pkg-config module. Its paths start from the folder the .pc file lies in, so that it stays
# right under whatever prefix `cmake --install --prefix` chooses.
set(_pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(IS_ABSOLUTE "${_pc_dir}")
  set(QV_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH QV_PC_PREFIX "/prefix/${_pc_dir}" "/prefix")
  string(REGEX REPLACE "/$" "" QV_PC_PREFIX "${QV_PC_PREFIX}")
  set(QV_PC_PREFIX "\${pcfiledir}/${QV_PC_PREFIX}")
endif()
function(qv_pc_path OUT_VAR PATH)
  if(IS_ABSOLUTE "${PATH}")
    set(${OUT_VAR} "${PATH}" PARENT_SCOPE)
  else()
    set(${OUT_VAR} "\${prefix}/${PATH}" PARENT_SCOPE)
  endif()
endfunction()
qv_pc_path(QV_PC_INCLUDEDIR "${QV_INSTALL_INCLUDEDIR}")
qv_pc_path(QV_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/quorvane-xml.pc.in"
               "${PROJECT_BINARY_DIR}/quorvane-xml.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/quorvane-xml.pc" DESTINATION "${_pc_dir}")
